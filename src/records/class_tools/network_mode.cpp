// pemberic-class network-mode: sets network record keeping (records/mode=3) in the settings file
// of the account that runs it, through the program's own settings code, which walks to the file,
// trusts it only where nobody else could change it, and adds the line in place: every other
// setting (the teacher password's hash among them), comment and line stays as it was. Run by each
// student's account, once, as docs/teachers.md says.

#include "records/class_tools/class_tools.h"

#include "platform/file_io.h"
#include "platform/file_trust.h"
#include "platform/process.h"
#include "platform/recordfile.h"
#include "platform/settings.h"
#include "records/class_tools/test_hooks.h"
#include "records/record_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>

namespace class_tools
{

namespace
{
// The mend of a settings file others could change, with who runs it, and this command run again
// after it; nothing when no mend is known.
QString MendThenAgain(const QString &mend, uid_t mendBy, const QString &again)
{
    if (mend.isEmpty())
        return QString();
    return QStringLiteral(" To mend it, %1 runs:\n\n    %2\n\nand then this account runs "
                          "again, which adds the line only where it is missing:\n\n    %3")
        .arg(pf::MendRunner(mendBy), mend, again);
}

// What mends a settings file the line could not be added to, where the settings code names no
// mend: a link or anything else than a file at its name in this account's own folder is moved
// aside by this account (the name alone, never replacing a taken one), and the command run again;
// a failure that passes (another copy changing the file, a full disk) needs this command run
// again only.
QString OwnMendThenAgain(const QString &path, const QString &again)
{
    struct stat info = {};
    // A folder of the path that is not there, and this account may not make (PEMBERIC_SETTINGS
    // naming a folder that does not exist): no wait passes that. The program started with the
    // same name would not read the line either, so the way on is a name in a folder of this
    // account's own, or none.
    const QString folder = QFileInfo(path).absolutePath();
    if (::stat(pf::NativePath(folder).constData(), &info) != 0 && errno == ENOENT) {
        QString missing = folder;
        while (QFileInfo(missing).absolutePath() != missing &&
               ::stat(pf::NativePath(QFileInfo(missing).absolutePath()).constData(), &info) != 0)
            missing = QFileInfo(missing).absolutePath();
        const QString holder = QFileInfo(missing).absolutePath();
        const bool named = !pf::EnvironmentPath("PEMBERIC_SETTINGS").isEmpty();
        return QStringLiteral(" Its folder %1 does not exist, and this account may not make %2 "
                              "in %3, the account %4's.%5")
            .arg(pf::ShellWord(folder), pf::ShellWord(missing), pf::ShellWord(holder),
                 ::stat(pf::NativePath(holder).constData(), &info) == 0
                     ? pf::AccountName(info.st_uid)
                     : QStringLiteral("unknown"),
                 named ? QStringLiteral(" PEMBERIC_SETTINGS names it: this account names a file "
                                        "in a folder of its own there (and starts the program "
                                        "with the same), or sets no PEMBERIC_SETTINGS, for "
                                        "its own settings file, and runs:\n\n    env -u "
                                        "PEMBERIC_SETTINGS %1")
                             .arg(again)
                       : QString());
    }
    // A file, or the folder it would be made in, of another account's (PEMBERIC_SETTINGS naming
    // the teacher's settings file, say): no wait passes that either. This account's settings are
    // a file of its own.
    // Where the way is closed to this account (a home of the teacher's, 0700), the folder that
    // closes it is whose the settings are: no wait passes that either, and the same command would
    // fail the same way.
    const bool there = ::lstat(pf::NativePath(path).constData(), &info) == 0;
    QString whose = there ? path : QString();
    for (QString up = folder; !there; up = QFileInfo(up).absolutePath()) {
        if (::stat(pf::NativePath(up).constData(), &info) == 0) {
            whose = up;
            break;
        }
        if (errno != EACCES || QFileInfo(up).absolutePath() == up)
            break;
    }
    if (!whose.isEmpty() && info.st_uid != ::geteuid())
        return QStringLiteral(" %1 is the account %2's, not this account's (%3): the settings this "
                              "account changes are in a file of its own.%4")
            .arg(pf::ShellWord(whose), pf::AccountName(info.st_uid), pf::AccountName(::geteuid()),
                 !pf::EnvironmentPath("PEMBERIC_SETTINGS").isEmpty()
                     ? QStringLiteral(" PEMBERIC_SETTINGS names it: this account names a file of "
                                      "its own there (and starts the program with the same), or "
                                      "sets no PEMBERIC_SETTINGS, for its own settings file, and "
                                      "runs:\n\n    env -u PEMBERIC_SETTINGS %1")
                           .arg(again)
                     : QString());
    // A class's own file's name (a student's link at a class folder's RECORDS.DAT, say) is the
    // class's: no command moves what is there off it, whoever's it is now.
    if (there && !S_ISREG(info.st_mode) &&
        IsClassFileName(pf::NativePath(QFileInfo(path).fileName())))
        return QStringLiteral(" %1 is at the name of one of a class's own files, which no "
                              "command here moves: the settings this account changes are in a "
                              "file of its own, in a folder of its own. This account names such "
                              "a file in PEMBERIC_SETTINGS (and starts the program with the "
                              "same), or sets no PEMBERIC_SETTINGS, for its own settings file, "
                              "and runs:\n\n    env -u PEMBERIC_SETTINGS %2")
            .arg(pf::ShellWord(path), again);
    if (there && !S_ISREG(info.st_mode))
        return QStringLiteral(" This account moves what is at that name aside, the name alone "
                              "(nothing it leads to is touched), with:\n\n    %1\n\nand then "
                              "runs again, which makes the file anew:\n\n    %2")
            .arg(MoveNameAsideCommand(path), again);
    return QStringLiteral(" Once that has passed, this account runs again:\n\n    %1").arg(again);
}

// The test's hook between the add and the read that follows it.
void (*gAddedHook)() = nullptr;
} // namespace

void SetNetworkModeAddedHookForTest(void (*hook)())
{
    gAddedHook = hook;
}

int NetworkMode(const QStringList &arguments)
{
    if (!arguments.isEmpty()) {
        Print(stderr, QStringLiteral("network-mode takes no arguments: it sets the settings of "
                                     "the account that runs it."));
        return 2;
    }
    // The settings folder the program names (~/.config/Pemberic), as the program sets its name.
    QCoreApplication::setApplicationName(QStringLiteral("Pemberic"));
    const QString path = pf::SettingsPath();
    const QString named = pf::EnvironmentPath("PEMBERIC_SETTINGS");
    // A name that ends in / names a folder: the walk to it would take its last part for the
    // file's name, and make a file where a folder was meant.
    // A folder already at the name is one too (looked at by its name only, to word the message:
    // nothing is made or changed here).
    struct stat seen;
    const bool folderThere = !named.isEmpty() &&
                             ::lstat(pf::NativePath(named).constData(), &seen) == 0 &&
                             S_ISDIR(seen.st_mode);
    if (named.endsWith(u'/') || folderThere ||
        (!named.isEmpty() && QFileInfo(named).fileName() == u"..") ||
        (!named.isEmpty() && QFileInfo(named).fileName() == u".")) {
        Print(stderr,
              QStringLiteral("PEMBERIC_SETTINGS names %1, a folder, not a settings file: "
                             "nothing was made or changed. This account names a file "
                             "(such as %2, in a folder of its own that is there, and "
                             "starts the program with the same), or sets no "
                             "PEMBERIC_SETTINGS, for its own settings file, and runs:\n\n"
                             "    env -u PEMBERIC_SETTINGS %3")
                  .arg(pf::ShellWord(named),
                       pf::ShellWord(QDir::cleanPath(named) + QStringLiteral("/pemberic.ini")),
                       pf::ShellWord(
                           QDir::cleanPath(pf::ProgramFolder() + u'/' + QLatin1String(kToolName))) +
                           QStringLiteral(" network-mode")));
        return 1;
    }
    const QString key = QStringLiteral("records/mode");
    const auto isNetwork = [&](const QByteArray &content) {
        const pf::SettingsCopy settings(content);
        return settings.value(key).toString().trimmed() ==
                   QString::number(pf::kRecordModeNetwork) &&
               !settings.damagedAround(key);
    };
    const pf::SettingAddResult added = pf::AddSettingLine(
        QStringLiteral("records"), QStringLiteral("mode"), QString::number(pf::kRecordModeNetwork),
        false, [&](const QByteArray &content) { return !isNetwork(content); });
    // Run again once mended: it adds the line only where it is missing.
    const QString again =
        pf::ShellWord(QDir::cleanPath(pf::ProgramFolder() + u'/' + QLatin1String(kToolName))) +
        QStringLiteral(" network-mode");
    if (added.outcome == pf::SettingAdded::Failed) {
        Print(stderr,
              QStringLiteral("The settings file %1 was not changed: %2.%3")
                  .arg(path, added.problem,
                       added.mend.isEmpty() ? OwnMendThenAgain(path, again)
                                            : MendThenAgain(added.mend, added.mendBy, again)));
        if (!added.left.isEmpty())
            Print(stderr, added.left);
        return 1;
    }
    if (gAddedHook)
        gAddedHook();
    // What the program will read: a line of the same key further down, in a second [records]
    // section, would count over the one added.
    const pf::SettingsFileContent now = pf::ReadSettingsFile();
    if (!isNetwork(now.bytes)) {
        if (now.problem.isEmpty() && !now.othersMayChange.isEmpty()) {
            Print(stderr,
                  QStringLiteral("The settings file %1 is not used: %2.%3")
                      .arg(path, now.othersMayChange, MendThenAgain(now.mend, now.mendBy, again)));
            return 1;
        }
        // A damaged line around the key keeps the program from trusting any mode line there,
        // the one just added too: say that, not that another mode line counts over it.
        QString why = now.problem;
        if (why.isEmpty())
            why = pf::SettingsCopy(now.bytes).damagedAround(key)
                      ? QStringLiteral("its [records] section holds a line that is no setting, "
                                       "so no mode line there counts")
                      : QStringLiteral("another line of records/mode counts over it");
        Print(stderr,
              QStringLiteral("The settings file %1 still does not give network record keeping: "
                             "%2. This account opens it, a file of its own, in an editor:\n\n"
                             "    sensible-editor %3\n\nleaves one line mode=3 in its [records] "
                             "section, no other mode line and no line that is no setting there, "
                             "and then runs again:\n\n    %4")
                  .arg(path, why, pf::ShellWord(path), again));
        return 1;
    }
    Print(stdout, added.outcome == pf::SettingAdded::Added
                      ? QStringLiteral("Network record keeping (records/mode=3) is set in %1; "
                                       "every other setting in it is kept.")
                            .arg(path)
                      : QStringLiteral("Network record keeping (records/mode=3) was set in %1 "
                                       "already; nothing was changed.")
                            .arg(path));
    return 0;
}

} // namespace class_tools
