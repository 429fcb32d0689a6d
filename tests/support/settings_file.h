#pragma once
// Writing a setting into the settings file for a test, as Qt's own INI writer writes it (the form
// users' existing settings files have), and having the program read the file again.

#include "platform/settings.h"

#include <QSettings>
#include <QString>
#include <QVariant>

namespace pf::test
{

inline void WriteSetting(const QString &key, const QVariant &value)
{
    {
        QSettings file(pf::SettingsPath(), QSettings::IniFormat);
        file.setValue(key, value);
        file.sync();
    }
    pf::SetSettingsPath(pf::SettingsPath());
}

} // namespace pf::test
