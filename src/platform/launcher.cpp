#include "platform/launcher.h"

#include "platform/fatal.h"
#include "platform/process.h"
#include "platform/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Whether the launcher open at fd could not have been put there by anyone who may merely write
// the folder (on a network the folder above the program is the class's shared folder): a
// regular file of its own, not a link, owned by root, by the account running the program or by
// whoever installed the program (the owner of its own file), that nobody but its owner may
// change (with an access list the group bits are its mask, so they cover the list too), and
// with no other name, so that it is no hard link to some other program. The open file is
// looked at, not its name: the name may lead elsewhere a moment later.
bool InstalledWithTheProgram(int fd)
{
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        (info.st_mode & (S_IWGRP | S_IWOTH)) != 0 || info.st_nlink != 1)
        return false;
    if (info.st_uid == 0 || info.st_uid == ::geteuid())
        return true;
    struct stat program;
    return ::stat(QFile::encodeName(QCoreApplication::applicationFilePath()).constData(),
                  &program) == 0 &&
           info.st_uid == program.st_uid;
}

} // namespace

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
    if (!launcher.isEmpty()) {
        // Opened once, never through a link (O_PATH opens a link itself, which is then no
        // regular file), checked, and that very file started: whoever may write the folder can
        // swap names between the check and the start, but not what the descriptor holds.
        const int fd =
            ::open(QFile::encodeName(launcher).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            qint64 pid = 0;
            if (InstalledWithTheProgram(fd) && pf::StartProgramFile(fd, launcher, {}, &pid))
                pf::ActivateProgramWindow(pid);
            ::close(fd);
        }
    }
    pf::EndProgram(0);
}
