#include "platform/launcher.h"

#include "platform/dialogs.h"
#include "platform/fatal.h"
#include "platform/file_kind.h"
#include "platform/file_trust.h"
#include "platform/process.h"
#include "platform/settings.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Why the launcher at path is not to be started, or empty when it is: it must be a regular file
// of its own (no link, no second name, so that it is no other program under another name), and
// nobody but root, this account and the program's owner may change it, its folder or the folders
// above (on a network the folder above the program is the class's shared folder: with the
// sticky bit, only what root or those accounts put there counts). *there says whether anything
// is at the name.
QString WhyNotStarted(const QString &path, uid_t installer, bool *there)
{
    const pf::TrustedPath place =
        pf::WalkTrustedPath(path, installer, pf::MissingFolders::Leave, false);
    *there = place.exists || (place.error != 0 && place.error != ENOENT) ||
             (!place.refused.isEmpty() && place.name.isEmpty());
    if (!place.refused.isEmpty())
        return place.refused + (place.mend.isEmpty()
                                    ? QString()
                                    : QStringLiteral(" (to mend it, %1 runs: %2)")
                                          .arg(pf::MendRunner(place.mendBy), place.mend));
    if (!place.exists)
        return QString();
    if (S_ISLNK(place.info.st_mode))
        return QStringLiteral("it is a link, not the launcher itself");
    if (!S_ISREG(place.info.st_mode))
        return pf::DescribeNotRegular(place.info.st_mode);
    if (pf::HasSecondName(place.info))
        return QStringLiteral("it has a second name, so it may be another program");
    return QString();
}

} // namespace

QString SiblingLauncherPath()
{
    // The parent of the folder the program really is in. These looks by path (here and at the
    // setting's folder below) only make the name to start: they decide nothing about trust. The
    // program's folder is the system's record of where it was started from, already free of links,
    // and the name made here is walked part by part before anything is started (WhyNotStarted):
    // nothing is, unless nobody but root, this account and the program's owner could change it or
    // any folder on the way, so that what the walk looked at is what is started by that name.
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

QString LauncherToStart(QString *whyNot)
{
    const QString launcher = SiblingLauncherPath();
    QString why;
    bool there = false;
    if (launcher.isEmpty())
        why = QStringLiteral("the launcher setting names a file outside the folder above the "
                             "program's");
    else if (why = WhyNotStarted(launcher, pf::ProgramOwner(), &there); why.isEmpty() && !there)
        why = QStringLiteral("there is no ") + launcher;
    if (whyNot)
        *whyNot = why;
    return why.isEmpty() ? launcher : QString();
}

void ExitThroughSiblingLauncher()
{
    const QString launcher = SiblingLauncherPath();
    if (!launcher.isEmpty()) {
        const uid_t installer = pf::ProgramOwner();
        bool there = false;
        QString why = WhyNotStarted(launcher, installer, &there);
        qint64 pid = 0;
        // Started by its path, which nobody else can now change, so that it sees itself as $0.
        if (why.isEmpty() && there && pf::StartProgram(launcher, {}, &pid, &why, installer))
            pf::ActivateProgramWindow(pid);
        if (!why.isEmpty() && there)
            pf::MsgBox(QStringLiteral("The launcher\r\n") + launcher +
                           QStringLiteral("\r\nwas not started: ") + why +
                           QStringLiteral(". Another account could have put a program of its own "
                                          "there, which would run as this account.\r\n\r\nThe "
                                          "program ends without it."),
                       pf::vbExclamation);
    }
    pf::EndProgram(0);
}
