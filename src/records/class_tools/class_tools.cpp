#include "records/class_tools/class_tools.h"

#include "platform/clean_up.h"
#include "platform/file_replace.h"
#include "platform/message_words.h"
#include "platform/recordfile.h"
#include "records/record_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdio>

namespace class_tools
{

namespace
{

void PrintUsage(const QString &program)
{
    Print(stderr, QStringLiteral("Usage: %1 make-files [--offset N] LIST FOLDER\n"
                                 "       %1 copy FOLDER CLASS COPY\n"
                                 "       %1 mend-records FOLDER [--take-in NAME]\n"
                                 "       %1 mend-list FOLDER [--take-in NAME]\n"
                                 "       %1 install [--check] FOLDER\n"
                                 "       %1 move-class FROM CLASS PERCENT NAME TO\n"
                                 "       %1 network-mode")
                      .arg(program));
}

} // namespace

int Run(const QString &program, const QStringList &arguments)
{
    if (arguments.isEmpty()) {
        PrintUsage(program);
        return 2;
    }
    const QString mode = arguments.front();
    const QStringList rest = arguments.mid(1);
    if (mode == QLatin1String("make-files"))
        return MakeClassFiles(rest);
    if (mode == QLatin1String("copy"))
        return CopyNetworkClass(rest);
    if (mode == QLatin1String("mend-records"))
        return MendRecords(rest);
    if (mode == QLatin1String("mend-list"))
        return MendList(rest);
    if (mode == QLatin1String("install"))
        return InstallProgram(rest);
    if (mode == QLatin1String("move-class"))
        return MoveClass(rest);
    if (mode == QLatin1String("network-mode"))
        return NetworkMode(rest);
    PrintUsage(program);
    return 2;
}

namespace
{
// The tool beside the program in `programFolder`, in the mode `mode`, on `folder`.
QString FolderCommand(const QString &programFolder, const char *mode, const QString &folder)
{
    const QString tool = QDir::cleanPath(programFolder + u'/' + QLatin1String(kToolName));
    return pf::ShellWord(tool) + u' ' + QLatin1String(mode) + u' ' +
           pf::ShellWord(QDir::cleanPath(folder));
}
} // namespace

QString MendRecordsCommand(const QString &programFolder, const QString &recordsFolder)
{
    return FolderCommand(programFolder, "mend-records", recordsFolder);
}

QString MendListCommand(const QString &programFolder, const QString &listFolder)
{
    return FolderCommand(programFolder, "mend-list", listFolder);
}

QString MendWalkRefusal(const QString &lead, const pf::TrustedPath &walk, const QString &folderPath)
{
    QString why = walk.refused.isEmpty() ? SystemReason(walk.error) : walk.refused;
    if (!walk.refusedPart.isEmpty() && walk.refusedPart != folderPath)
        why = QStringLiteral("%1: %2").arg(walk.refusedPart, why);
    const bool mendable =
        !walk.mend.isEmpty() && walk.mendBy != 0 && walk.mendBy != pf::kNoOtherOwner;
    return QStringLiteral("%1: %2.%3 Nothing was changed.")
        .arg(lead, why,
             mendable ? QStringLiteral(" The account %1 mends it with:\n\n    %2\n\n")
                            .arg(pf::AccountName(walk.mendBy), walk.mend)
                      : QString());
}

QString MendNotFolderOwner(const QString &folderPath, uid_t owner, const QString &what,
                           const QString &made, const QString &command)
{
    if (owner == 0)
        return QStringLiteral("The folder %1 belongs to the system, not to a teacher, and only a "
                              "folder's owner mends its %2 (the new %3 must be the folder "
                              "owner's). Nothing was changed.")
            .arg(folderPath, what, made);
    return QStringLiteral("The folder %1 belongs to the account %2, and only its owner mends its "
                          "%3 (the new %4 must be the folder owner's): the account %2 runs\n\n"
                          "    %5\n\nNothing was changed.")
        .arg(folderPath, pf::AccountName(owner), what, made, command);
}

QString MendAnotherFileCame(const QString &shown, const QString &me, const QString &command)
{
    return QStringLiteral("Another file was put at %1 while it was looked at. Nothing was "
                          "changed; the account %2 runs the mend again:\n\n    %3")
        .arg(shown, me, command);
}

QString MendSwapIn(int folder, const QByteArray &scratch, const QByteArray &name, bool *swapped,
                   const QString &made, const QString &shown, const QString &me,
                   const QString &command)
{
    const int put = pf::PutInPlace(folder, scratch, name, pf::PutRule::Exchange, swapped);
    if (put == EOPNOTSUPP)
        return QStringLiteral(
                   "the file system that holds it cannot swap two names in one step (a "
                   "network file system such as NFS cannot), and without that the name "
                   "would stand free for a moment, for another account to take; nothing "
                   "was changed. The account %1 runs the mend on the computer whose disk "
                   "holds the folder, naming the folder as that computer does:\n\n    %2")
            .arg(me, command);
    if (put != 0)
        return QStringLiteral("the new %1 could not take the name %2 (%3); nothing was changed")
            .arg(made, shown, SystemReason(put));
    return QString();
}

QString ScratchLeft(const QString &where, int error)
{
    // Root is given no command in a folder the class shares.
    const QString shown = pf::ShellWord(where);
    const QString left = pf::LeftAfterCleanUp(
        {QStringLiteral("unlinkat"), shown, error}, QStringLiteral("The new file it had begun"),
        ::geteuid(), ::geteuid() != 0 ? pf::RemoveCommand(shown) : QString(),
        QStringLiteral("It holds nothing but copies."));
    return left.isEmpty() ? left : u' ' + left;
}

bool MendWaitOutLock(int fd, bool exclusive, QString *holder)
{
    holder->clear();
    if (pf::WaitForRecordFileLock(fd, exclusive))
        return true;
    // Only a lock held all the while the wait lasted is the holder's; any other failure is the
    // caller's to tell as the error it is.
    if (!pf::IsLockHeldElsewhere(errno))
        return false;
    *holder = pf::DescribeLockHolder(fd, exclusive);
    return true;
}

QString MendLockedAllTheWhile(const QString &file, const QString &held, const QString &holder,
                              const QString &where)
{
    return QStringLiteral(" The old %1 was held locked all the while the mend waited (%2 "
                          "seconds): %3. The %4 it held then are in the new %1, and anything "
                          "written to the old %1 from now on is only in %5, aside with its lock.")
        .arg(file)
        .arg(pf::kToolLockWaitSeconds)
        .arg(holder, held, where);
}

QString MendPutJournalAside(int folder, const QByteArray &journalName,
                            const struct stat &journalInfo, const QString &folderPath)
{
    const auto pathOf = [&](const QByteArray &entry) {
        return QDir(folderPath).filePath(QFile::decodeName(entry));
    };
    const QByteArray aside = pf::MoveAside(folder, journalName, journalName);
    if (aside.isEmpty())
        return QStringLiteral("%1 could not be moved aside (%2)")
            .arg(pathOf(journalName), SystemReason(errno));
    return QStringLiteral("%1 (%2), which is no unfinished change of this account's to finish "
                          "now, is kept aside as %3")
        .arg(pathOf(journalName), pf::DescribeWhatIsAt(journalInfo), pathOf(aside));
}

QString MendNotInClassGroup(const QString &use, const QString &me, gid_t group,
                            const QString &command)
{
    return QStringLiteral(" The class cannot %1 it yet: the account %2 is not in the folder's "
                          "group %3. Once it is, the account %2 logs in again and runs the mend "
                          "once more:\n\n    %4")
        .arg(use, me, pf::GroupName(group), command);
}

QString MendNotFlushed(const QString &folderPath, int error, const QString &shown,
                       const QString &me, const QString &command)
{
    return QStringLiteral("The folder %1 could not be flushed (%2): after a power cut the new %3 "
                          "may not be at its name. The account %4 runs the mend again:\n\n    %5")
        .arg(folderPath, SystemReason(error), shown, me, command);
}

int Refuse(const QString &text)
{
    Print(stderr, text);
    return 1;
}

} // namespace class_tools

QString MoveNameAsideCommand(const QString &path)
{
    const QString aside = path + QStringLiteral(".old-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    return pf::ShownCommand(
        QStringLiteral("mv -n -T %1 %2").arg(pf::ShellWord(path), pf::ShellWord(aside)));
}
