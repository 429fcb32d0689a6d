#include "platform/settings.h"

#include <QStandardPaths>
#include <memory>

namespace pf
{

namespace
{

QString &explicitPath()
{
    static QString path;
    return path;
}

std::unique_ptr<QSettings> &settingsInstance()
{
    static std::unique_ptr<QSettings> settings;
    return settings;
}

int intSetting(const QString &key, int defaultValue)
{
    bool ok = false;
    const int value = Settings().value(key).toInt(&ok);
    return ok ? value : defaultValue;
}

} // namespace

QString SettingsPath()
{
    if (!explicitPath().isEmpty())
        return explicitPath();
    const QString fromEnvironment = qEnvironmentVariable("PEMBERIC_SETTINGS");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/pemberic.ini");
}

QSettings &Settings()
{
    auto &settings = settingsInstance();
    if (!settings)
        settings = std::make_unique<QSettings>(SettingsPath(), QSettings::IniFormat);
    return *settings;
}

void SetSettingsPath(const QString &path)
{
    explicitPath() = path;
    settingsInstance().reset(); // writes what was set in the old file, opens the new one lazily
}

int RecordKeepingMode()
{
    const int mode = intSetting(QStringLiteral("records/mode"), kRecordModeSingleComputer);
    return mode == kRecordModeNetwork ? kRecordModeNetwork : kRecordModeSingleComputer;
}

int DocumentationKeyCode()
{
    const int code =
        intSetting(QStringLiteral("shell/documentationKey"), kDefaultDocumentationKeyCode);
    return code >= 1 && code <= 255 ? code : kDefaultDocumentationKeyCode;
}

int PasswordOffset(int defaultOffset)
{
    return intSetting(QStringLiteral("records/passwordOffset"), defaultOffset);
}

QString LauncherPath()
{
    return Settings().value(QStringLiteral("shell/launcher")).toString();
}

} // namespace pf
