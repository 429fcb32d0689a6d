#include "platform/launcher.h"

#include "platform/fatal.h"
#include "platform/process.h"
#include "platform/settings.h"

#include <QDir>
#include <QFileInfo>

QString SiblingLauncherPath()
{
    // The parent of the folder the program really is in.
    QString folder = QFileInfo(pf::ProgramFolder()).canonicalFilePath();
    if (folder.isEmpty())
        folder = pf::ProgramFolder();
    const QString parent = QDir::cleanPath(folder + QStringLiteral("/.."));
    QString setting = pf::LauncherPath();
    if (setting.isEmpty())
        setting = QStringLiteral("OrvantaMenu.exe");
    const QFileInfo named(setting);
    if (setting.contains(QLatin1Char('/')) && QDir::cleanPath(named.absolutePath()) != parent &&
        QFileInfo(named.absolutePath()).canonicalFilePath() != parent)
        return QString();
    const QString name = named.fileName();
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return QString();
    return parent + QLatin1Char('/') + name;
}

void ExitThroughSiblingLauncher()
{
    const QString launcher = SiblingLauncherPath();
    if (!launcher.isEmpty() && QFileInfo(launcher).isFile()) {
        qint64 pid = 0;
        if (pf::StartProgram(launcher, {}, &pid))
            pf::ActivateProgramWindow(pid);
    }
    pf::EndProgram(0);
}
