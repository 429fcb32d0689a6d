#include "records/class_tools/class_tools.h"
#include "records/class_tools/test_hooks.h"

#include "platform/clean_up.h"
#include "platform/file_io.h"
#include "platform/file_kind.h"
#include "platform/file_replace.h"
#include "platform/file_trust.h"
#include "platform/journal.h"
#include "platform/message_words.h"
#include "platform/process.h"
#include "platform/recordfile.h"
#include "platform/stop_signals.h"
#include "records/record_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <utility>

namespace class_tools
{

namespace
{

void PrintUsage(const QString &program)
{
    Print(stderr, QStringLiteral("Usage: %1 make-files [--offset N] [--drop] [--rename "
                                 "CLASS:STUDENT]... LIST FOLDER\n"
                                 "       %1 copy FOLDER CLASS COPY\n"
                                 "       %1 mend-records FOLDER [--take-in NAME]\n"
                                 "       %1 mend-list FOLDER [--take-in NAME]\n"
                                 "       %1 install [--check] FOLDER\n"
                                 "       %1 move-class [--name NUMBER NAME]... FROM CLASS PERCENT "
                                 "NAME TO\n"
                                 "       %1 network-mode\n"
                                 "       %1 open-to-class FOLDER NAME")
                      .arg(program));
}

// Where the search for the other names of a file on the file system `device` starts: the highest
// folder on the way to the class folder (open as `folder`, named `folderPath`; where the walk came
// through a link, the folder it led to) that is still on it. A hard link is never on
// another file system, and every other name is somewhere on this one: in a student's home beside
// the class's folder, or anywhere below a class folder that is itself a mount (/mnt/maths), which
// the folder above it, on another file system, would never lead into. A link on the way stops the
// climb, for find does not follow a link it starts from.
QString SearchTopFor(int folder, const QString &folderPath, dev_t device)
{
    const auto onDevice = [&](const QString &path) {
        struct stat info;
        return ::lstat(pf::NativePath(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
               info.st_dev == device;
    };
    const QString real = pf::RealPathOf(folder);
    QString top = real.startsWith(u'/') ? real : folderPath;
    if (!onDevice(top))
        return folderPath;
    while (top != QLatin1String("/")) {
        const QString above = QFileInfo(top).path();
        if (!onDevice(above))
            break;
        top = above;
    }
    return top;
}

} // namespace

int Run(const QString &program, const QStringList &arguments)
{
    // Ctrl+Z while a run holds a class file locked stops it only once it lets go: stopped there,
    // it would keep every classmate's save out.
    const pf::StopSignalsHeldWhileLocked stops;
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
    if (mode == QLatin1String(kOpenToClass))
        return OpenToClass(rest);
    PrintUsage(program);
    return 2;
}

namespace
{
// The tool beside the program in `programFolder`, in the mode `mode`, on `folder`.
QString FolderCommand(const QString &programFolder, const char *mode, const QString &folder)
{
    const QString tool = QDir::cleanPath(programFolder + u'/' + QLatin1String(kToolName));
    if (const QString none = UnprintableCommand({QDir::cleanPath(folder), tool}); !none.isEmpty())
        return none;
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
                           const QString &made, const QString &command, const QString &wrongKind)
{
    if (owner == 0)
        return QStringLiteral("The folder %1 belongs to the system, not to a teacher, and only a "
                              "folder's owner mends its %2 (the new %3 must be the folder "
                              "owner's). Nothing was changed.")
            .arg(pf::ShellWord(folderPath), what, made);
    if (!wrongKind.isEmpty())
        return QStringLiteral("The folder %1 belongs to the account %2, and only its owner mends "
                              "its %3 (the new %4 must be the folder owner's); nothing was "
                              "changed. Nor is it a folder that account's own mend takes: %5")
            .arg(pf::ShellWord(folderPath), pf::AccountName(owner), what, made, wrongKind);
    if (IsWithheld(command))
        return QStringLiteral("The folder %1 belongs to the account %2, and only its owner mends "
                              "its %3 (the new %4 must be the folder owner's). %5 Nothing was "
                              "changed.")
            .arg(pf::ShellWord(folderPath), pf::AccountName(owner), what, made,
                 WithheldWords(command));
    return QStringLiteral("The folder %1 belongs to the account %2, and only its owner mends its "
                          "%3 (the new %4 must be the folder owner's): the account %2 runs\n\n"
                          "    %5\n\nNothing was changed.")
        .arg(pf::ShellWord(folderPath), pf::AccountName(owner), what, made, command);
}

namespace
{
void (*gStepHook)(MendStep) = nullptr;
} // namespace

void ReachedMendStep(MendStep step)
{
    if (gStepHook)
        gStepHook(step);
}

void SetMendStepHookForTest(void (*hook)(MendStep))
{
    gStepHook = hook;
}

QString MendWalk(const pf::TrustedPath &folderWalk, const QString &folderPath, const char *fileName,
                 const pf::LastNamePicker &pick, const QString &lead, const QString &what,
                 const QString &made, const CommandForOwner &ownersCommand, pf::TrustedPath *walk)
{
    if (folderWalk.folder < 0)
        return MendWalkRefusal(lead, folderWalk, folderPath);
    *walk = pf::WalkOnInFolder(folderWalk, QByteArray(fileName), pick);
    if (walk->folder < 0)
        return MendWalkRefusal(lead, *walk, folderPath);
    if (walk->folderInfo.st_uid != ::geteuid())
        return MendNotFolderOwner(folderPath, walk->folderInfo.st_uid, what, made,
                                  ownersCommand(walk->folderInfo.st_uid));
    return QString();
}

int StartMend(const MendOf &of, const QStringList &arguments, const MendBody &body)
{
    const bool takeIn = arguments.size() == 3 && arguments[1] == QLatin1String(kTakeIn);
    if ((arguments.size() != 1 && !takeIn) || arguments.front().isEmpty()) {
        Print(stderr,
              QStringLiteral("Usage: %1 %2 FOLDER [%3 NAME]")
                  .arg(QLatin1String(kToolName), QLatin1String(of.mode), QLatin1String(kTakeIn)));
        return 2;
    }
    const QString folderPath = FolderAsJudged(arguments.front());
    // Refused, a mend is given to the folder's owner as the plain mend, whatever this run was
    // asked to take in: the owner's own mend names every file it should take in, and a name
    // this run was given is none of the owner's choosing.
    const CommandForOwner plainMend = [&](uid_t owner) {
        return CommandFor(owner, folderPath, of.mode, {folderPath});
    };
    const NotOwnersRun notOwner = [&](uid_t owner, const QString &wrongKind) {
        return MendNotFolderOwner(folderPath, owner, QLatin1String(of.mended),
                                  QLatin1String(of.made), plainMend(owner), wrongKind);
    };
    pf::FolderRun run;
    pf::TrustedPath folderWalk;
    if (const QString refused =
            StartFolderRun(of.use, folderPath, plainMend, notOwner, &run, &folderWalk);
        !refused.isEmpty())
        return Refuse(refused);
    const QString command = of.command(pf::ProgramFolder(), folderPath);
    const QByteArray name = takeIn ? pf::NativePath(arguments[2]) : QByteArray();
    // A stop says what it left; what the folder then holds, the next mend finds and says.
    pf::SetStopAdvice(pf::NativePath(
        QStringLiteral("Then the account %1 runs the mend, which names every file that holds "
                       "%2 %3 lacks, with its take-in:\n\n    %4\n")
            .arg(pf::AccountName(::geteuid()), QLatin1String(of.held),
                 QDir(folderPath).filePath(QLatin1String(of.fileName)), command)));
    return body(folderPath, command, plainMend, takeIn ? &name : nullptr, folderWalk);
}

QString MendAnotherFileCame(const QString &shown, const QString &me, const QString &command)
{
    return QStringLiteral("Another file was put at %1 while it was looked at. Nothing was "
                          "changed; the account %2 runs the mend again:\n\n    %3")
        .arg(shown, me, command);
}

QString TakeInNameRefusal(const QByteArray &asideName, const QByteArray &walkName,
                          const QByteArray &ownName, const QString &folderPath)
{
    // A name in the class folder, or in a folder directly in it (a student's folder from before
    // the class folder was closed): never a way out of the class folder, nor the class's file.
    const QList<QByteArray> parts = asideName.split('/');
    const bool plain = std::all_of(parts.begin(), parts.end(), [](const QByteArray &part) {
        return !part.isEmpty() && part != "." && part != "..";
    });
    if (plain && parts.size() <= 2 && asideName.compare(walkName, Qt::CaseInsensitive) != 0 &&
        asideName.compare(ownName, Qt::CaseInsensitive) != 0)
        return QString();
    return QStringLiteral("it is to be the name of a file in %1 other than %2, or of a file in a "
                          "folder directly in it. Nothing was changed.")
        .arg(pf::ShellWord(folderPath), QLatin1String(ownName));
}

QString CloseToClassWrites(int folder, const QByteArray &aside, const struct stat &seen,
                           gid_t classGroup)
{
    if (!S_ISREG(seen.st_mode) || seen.st_uid != ::geteuid() ||
        (seen.st_mode & 07777 & ~kAsideKeeps) == 0 ||
        (pf::HasSecondName(seen) && seen.st_gid != classGroup))
        return QString();
    QString problem;
    const pf::HeldFd held(pf::OpenWhatWasSeen(folder, aside, seen, O_RDONLY, &problem));
    if (!held.isOpen())
        return problem;
    if (::fchmod(held.get(), seen.st_mode & kAsideKeeps) != 0)
        return SystemReason(errno);
    return QString();
}

QString MendOtherNamesSaid(int folder, const QString &folderPath, const struct stat &info,
                           const QByteArray &aside, const QString &me, const QString &takeIn,
                           const QString &fileName, const QString &held, const QString &bringIn,
                           bool allHeld)
{
    // Written from the name's own bytes: a name that is not UTF-8 (a student's
    // ln RECORDS.DAT $'n\xff\xfe') decoded would print a stand-in character, and the rm would
    // miss the very name it is for.
    const auto word = [&](const QByteArray &entry) {
        QByteArray path = pf::NativePath(folderPath);
        if (!path.endsWith('/'))
            path += '/';
        return pf::ShellWord(path + entry);
    };
    // The names of the class's own files among them stay: no command here removes one.
    QList<QByteArray> others;
    QList<QByteArray> classNames;
    const int looked = pf::EachEntryIn(folder, [&](const QByteArray &name) {
        struct stat entry;
        if (name != aside &&
            ::fstatat(folder, name.constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
            pf::SameFile(entry, info))
            (IsClassFileName(name) ? classNames : others).append(name);
        return qsizetype(others.size() + classNames.size()) + 1 < qsizetype(info.st_nlink);
    });
    const int listError = errno;
    const QString asideWord = word(aside);
    // Names as the message shows them, and the rm of each.
    const auto shownAndRemoved = [&](const QList<QByteArray> &names) {
        std::pair<QStringList, QStringList> said;
        for (const QByteArray &name : names) {
            said.first.append(word(name));
            said.second.append(QStringLiteral("rm -- ") + word(name));
        }
        return said;
    };
    // Every record it holds is in the class's file: any of its other names here may go, a class
    // file's own name too (the file is the class's old one, judged by what it holds, and another
    // name would make it count for what it is not); a name elsewhere keeps the old file for
    // whoever holds it.
    if (allHeld) {
        const QList<QByteArray> here = others + classNames;
        QString text = QStringLiteral(" Every %1 it holds is in %2 now.")
                           .arg(held.endsWith(u's') ? held.chopped(1) : held, fileName);
        if (!here.isEmpty()) {
            const auto [shown, commands] = shownAndRemoved(here);
            text += QStringLiteral(" Its other %1 in this folder: %2. The account %3 removes "
                                   "%4, which leaves the old file under %5 alone:\n\n    %6\n")
                        .arg(here.size() == 1 ? QStringLiteral("name") : QStringLiteral("names"),
                             shown.join(QStringLiteral(", ")), me,
                             here.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"),
                             asideWord, commands.join(QStringLiteral("\n    ")));
        }
        const qint64 elsewhere = qint64(info.st_nlink) - 1 - here.size();
        if (elsewhere > 0)
            text += QStringLiteral(" Its %1 elsewhere (a classmate's own, in a home on this disk, "
                                   "say) keep the old file for whoever holds them; the account %2 "
                                   "finds them, in each folder it may enter, with\n\n    find %3 "
                                   "-xdev -samefile %4 2>/dev/null\n")
                        .arg(CountOf(elsewhere, QStringLiteral("other name"),
                                     QStringLiteral("other names")),
                             me, pf::ShellWord(SearchTopFor(folder, folderPath, info.st_dev)),
                             asideWord);
        return text;
    }
    if (!classNames.isEmpty()) {
        QStringList shown;
        for (const QByteArray &name : classNames)
            shown.append(word(name));
        return QStringLiteral(" It is also at %1, the name of one of the class's own files, which "
                              "stays as it is: nothing is removed here, and %2 is another name "
                              "of that file, none of %3 of its own.")
            .arg(shown.join(QStringLiteral(", ")), asideWord, fileName);
    }
    if (!others.isEmpty()) {
        const auto [shown, commands] = shownAndRemoved(others);
        if (qint64(others.size()) + 1 >= qint64(info.st_nlink))
            return QStringLiteral(" Its other %1 in this folder: %2, the same file as %3. The "
                                  "account %4 removes %5, which leaves the file and its %6 "
                                  "under %3 alone, and then %7:\n\n    %8\n    %9\n")
                .arg(others.size() == 1 ? QStringLiteral("name is") : QStringLiteral("names are"),
                     shown.join(QStringLiteral(", ")), asideWord, me,
                     others.size() == 1 ? QStringLiteral("that name") : QStringLiteral("them"),
                     held, bringIn, commands.join(QStringLiteral("\n    ")), takeIn);
        return QStringLiteral(" Of its other names, %1 %2 in this folder, the same file as %3; "
                              "the others are in another folder, which the mend does not look "
                              "in. Nothing is removed here.")
            .arg(shown.join(QStringLiteral(", ")),
                 others.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"), asideWord);
    }
    const QString where = looked < 0 ? QStringLiteral("%1, which could not be listed (%2)")
                                           .arg(pf::ShellWord(folderPath), SystemReason(listError))
                                     : QStringLiteral("%1, where the mend looked at %2 names")
                                           .arg(pf::ShellWord(folderPath), QString::number(looked));
    return QStringLiteral(
               " None of its other names is in %1: its other name is in another folder, maybe "
               "another class's %2, linked in here by a student of both classes. While it has a "
               "second name, the class whose file it is cannot use it. Nothing is removed here: "
               "a name elsewhere may be the last of that class's %3. The account %4 finds its "
               "other names, all on the file system that holds %6, in each folder of it that "
               "account may enter, with\n\n    find %5 -xdev -samefile %6 2>/dev/null\n\nand "
               "%9 "
               "Where it is this class's own file, whoever gave it its other name removes that "
               "name; then the account %4 %7:\n\n    %8\n")
        .arg(where, fileName, held, me,
             pf::ShellWord(SearchTopFor(folder, folderPath, info.st_dev)), asideWord, bringIn,
             takeIn,
             // A name of the class's own files is never one the class needs no more.
             IsClassFileName(aside)
                 ? QStringLiteral("%1 is one of the class's own names, which stays whatever is "
                                  "found: only the other name goes.")
                       .arg(asideWord)
                 : QStringLiteral("once one is found, that name holds its %1, and %2 is a name "
                                  "the class needs no more.")
                       .arg(held, asideWord));
}

QString MendOpenToReadCommand(const struct stat &info, const QString &folderPath,
                              const QByteArray &name)
{
    // The folder and the name are plain words, not paths judged for the runner: the folder's
    // owner may always rename in it, so no path there could be, and the tool itself walks the
    // folder and changes only the runner's own file of one name that is at the name, never
    // through a link.
    return CommandFor(info.st_uid, folderPath, kOpenToClass,
                      {CommandWord::Plain(folderPath), CommandWord::Plain(pf::PathOfNative(name))});
}

QString ScratchLeft(const QString &where, int error)
{
    const QString shown = pf::ShellWord(where);
    const QString left = pf::LeftAfterCleanUp({QStringLiteral("unlinkat"), shown, error},
                                              QStringLiteral("The new file it had begun"),
                                              ::geteuid(), pf::RemoveCommandFor(::geteuid(), shown),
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
                              const QString &where, bool waited)
{
    const QString how =
        waited ? QStringLiteral(" The old %1 was held locked all the while the mend waited (%2 "
                                "seconds): %3.")
                     .arg(file, QString::number(pf::kToolLockWaitSeconds), holder)
               : QStringLiteral(" The old %1 was held with a lock that keeps the class's "
                                "changes out, though the mend's own reading was let in at once: "
                                "%2.")
                     .arg(file, holder);
    return how + QStringLiteral(" The %1 it held then are in the new %2, and anything written to "
                                "the old %2 from now on is only in %3, aside with its lock.")
                     .arg(held, file, where);
}

UnfinishedChange SettleUnfinishedChange(int folder, const QByteArray &name,
                                        const QString &folderPath, int fd, HeldAs held)
{
    using Kind = UnfinishedChange::Kind;
    UnfinishedChange change;
    struct stat file;
    if (::fstat(fd, &file) == 0)
        change.fileOwner = file.st_uid;
    // The program holds the writers' lock from before it measures the file until its change is
    // made: a program of this account's that held it all the while is making one now, whether
    // or not its journal is there yet.
    if (held == HeldAs::LockedElsewhere) {
        if (const std::vector<pid_t> own = pf::OwnWritersOf(fd); !own.empty()) {
            change.kind = Kind::Running;
            change.holders = pf::ProcessesSaid(own);
            return change;
        }
    }
    const QByteArray journalName = pf::JournalNameOf(name);
    change.journal = QDir(folderPath).filePath(pf::PathOfNative(journalName));
    struct stat journal;
    if (::fstatat(folder, journalName.constData(), &journal, AT_SYMLINK_NOFOLLOW) != 0 ||
        (journal.st_uid != ::geteuid() && journal.st_uid != 0))
        return change;
    change.journalOwner = journal.st_uid;
    switch (pf::InspectJournal(fd, folder, change.journal, &change.detail)) {
    case pf::JournalFound::None:
    case pf::JournalFound::Leftover:
        // None for this file, or never sealed: the file is as it was. A program still writing one
        // gives its change up at its seal once the file has left its name.
        return change;
    case pf::JournalFound::Unreadable:
    case pf::JournalFound::Older:
        change.kind = Kind::Unknown;
        return change;
    case pf::JournalFound::Sealed:
        break;
    }
    if (held == HeldAs::LockedElsewhere) {
        // The program that sealed it may be writing the file now: only the lock tells when it
        // is done.
        change.kind = Kind::Held;
        change.holders = pf::DescribeLockHolder(fd, true);
        if (const QString seen = pf::OpenFileLockHoldersSaid(fd); !seen.isEmpty())
            change.holders += QStringLiteral("; this account sees such a lock held by ") + seen;
        return change;
    }
    if (held != HeldAs::Writers) {
        change.kind = Kind::NotHeldToWrite;
        return change;
    }
    if (!pf::SettleJournal(fd, folder, change.journal, &change.detail)) {
        change.kind = Kind::NotFinished;
        if (change.detail.isEmpty())
            change.detail = SystemReason(errno);
        return change;
    }
    change.kind = Kind::Finished;
    return change;
}

QString UnfinishedChangeSaid(const UnfinishedChange &change, const QString &shown,
                             const QString &me, const QString &again, const QString &finisher,
                             const QString &mend)
{
    using Kind = UnfinishedChange::Kind;
    const QString journal = pf::ShellWord(change.journal);
    const QString owner = pf::AccountName(change.journalOwner);
    const QString waited = QString::number(pf::kToolLockWaitSeconds);
    switch (change.kind) {
    case Kind::None:
        return QString();
    case Kind::Finished:
        return QStringLiteral("The change to %1 that its journal %2 held, cut short, was finished "
                              "first, as the program's next open of the file would finish it.")
            .arg(shown, journal);
    case Kind::Running:
        return QStringLiteral("%1, a file of the account %2, is being changed by a program of "
                              "the account %3's own, which held it locked all the while this run "
                              "waited (%4 seconds): %5. Read as it stands now, the file could "
                              "hold that change (an Erase in Manage Student Records, say) half "
                              "made, so nothing was read or changed. Once that program has "
                              "finished (one stopped part way is ended, and its change is "
                              "finished the next time the file is opened), the account %3 runs "
                              "this command again:\n\n    %6")
            .arg(shown, pf::AccountName(change.fileOwner), me, waited, change.holders, again);
    case Kind::Held:
        return QStringLiteral("A change of the account %1's to %2 is not finished: its journal %3 "
                              "is sealed, and another program held the file locked all the while "
                              "this run waited (%4 seconds): %5. Read as it stands now, the file "
                              "could hold that change half made, so nothing was read or changed. "
                              "Once that program has let go of the file, the account %6 runs this "
                              "command again:\n\n    %7")
            .arg(owner, shown, journal, waited, change.holders, me, again);
    case Kind::NotHeldToWrite:
        if (again == mend)
            return QStringLiteral("A change of the account %1's to %2 was cut short: its journal "
                                  "%3 holds the rest of it, sealed, and this run may not write "
                                  "the file to finish it. Read as it stands, the file could hold "
                                  "that change half made, so nothing was read or changed. Once "
                                  "the account %4 may write it, it runs this command again, "
                                  "which finishes the change first:\n\n    %5")
                .arg(owner, shown, journal, me, again);
        return QStringLiteral("A change of the account %1's to %2 was cut short: its journal %3 "
                              "holds the rest of it, sealed. Read as it stands, the file could "
                              "hold that change half made, so nothing was read or changed. The "
                              "mend finishes it first, as the program's next open of the file "
                              "would: the account %4 runs\n\n    %5\n\nand then the account %6 "
                              "runs this command again:\n\n    %7")
            .arg(owner, shown, journal, finisher, mend, me, again);
    case Kind::NotFinished:
        return QStringLiteral("A change to %1 was cut short, and its journal %2 could not be "
                              "finished (%3). Nothing was read or changed; the account %4 runs "
                              "this command again:\n\n    %5")
            .arg(shown, journal, change.detail, me, again);
    case Kind::Unknown:
        return QStringLiteral("%1: %2. Nothing was read or changed. Then the account %3 runs this "
                              "command again:\n\n    %4")
            .arg(shown, change.detail, me, again);
    }
    return QString();
}

JournalAside MendPutJournalAside(int folder, const QByteArray &journalName)
{
    JournalAside moved;
    moved.aside = pf::MoveAside(folder, journalName, journalName);
    if (moved.aside.isEmpty())
        moved.error = errno;
    return moved;
}

QString JournalAsideSaid(const JournalAside &moved, const QByteArray &journalName,
                         const struct stat &journalInfo, const QString &folderPath)
{
    const auto pathOf = [&](const QByteArray &entry) {
        return QDir(folderPath).filePath(pf::PathOfNative(entry));
    };
    if (moved.aside.isEmpty())
        return QStringLiteral("%1 could not be moved aside (%2)")
            .arg(pathOf(journalName), SystemReason(moved.error));
    return QStringLiteral("%1 (%2), which is no unfinished change of this account's to finish "
                          "now, is kept aside as %3")
        .arg(pathOf(journalName), pf::DescribeWhatIsAt(journalInfo), pathOf(moved.aside));
}

QString MendNotInClassGroup(const QString &use, const QString &me, gid_t group,
                            const QString &command)
{
    return QStringLiteral(" The class cannot %1 it yet: the account %2 is not in the folder's "
                          "group %3. Once it is, the account %2 logs in again and runs the mend "
                          "once more:\n\n    %4")
        .arg(use, me, pf::GroupName(group), command);
}

QString CountOf(qint64 count, const QString &one, const QString &many)
{
    return QStringLiteral("%1 %2").arg(QString::number(count), count == 1 ? one : many);
}

QString Described(const struct stat &info)
{
    return QStringLiteral("%1, %2 bytes, %3")
        .arg(pf::DescribeWhatIsAt(info), QString::number(qint64(info.st_size)),
             CountOf(qint64(info.st_nlink), QStringLiteral("name"), QStringLiteral("names")));
}

QString MendNotFlushed(const QString &folderPath, int error, const QString &shown,
                       const QString &me, const QString &command)
{
    return QStringLiteral("The folder %1 could not be flushed (%2): after a power cut the new %3 "
                          "may not be at its name. The account %4 runs the mend again:\n\n    %5")
        .arg(pf::ShellWord(folderPath), SystemReason(error), shown, me, command);
}

namespace
{

// One file the sweep found, with each of its names in the folder.
struct SweptFile {
    struct stat info;
    QList<QByteArray> names;
};

// What the sweep says of one file: empty where it holds nothing the class's file lacks; whether
// it was judged by what it holds (read), or may hold what the class lacks unread.
struct SweptSaid {
    QString text;
    bool judged = true;
};

// Whether `entry` is a name like `name` that is not the name itself nor one of its spellings: a
// name the tools put aside or make (`RECORDS.DAT.old-…`, `.RECORDS.DAT.new-…`,
// `RECORDS.DAT-journal`), the old ledger's (`RECORDS.DAT-taken-in`), or one a student chose
// (`records.dat.mine`). It orders what is judged first, never what is looked at.
bool LikeName(const QByteArray &entry, const QByteArray &name)
{
    return pf::IsScratchNameOf(entry, name) ||
           (entry.size() > name.size() &&
            entry.left(name.size()).compare(name, Qt::CaseInsensitive) == 0);
}

// The bytes one sweep reads of the files it judges, at the most: a folder others fill with large
// files would keep the mend reading for hours. Past it, a file is named unread, with its take-in,
// which judges it alone.
constexpr qint64 kMostSweptBytes = qint64(1) << 30;

// How the sweep ranks the names of one file, to say the first: a mend's own aside of the file,
// the name the mend that put it there kept, so that the `rm` of one message never takes the name
// another keeps; else another aside; else a name a student chose; else a scratch name or the
// journal's.
int SweptNameRank(const QByteArray &name, const SweepWords &words)
{
    return name.startsWith(words.name + ".old-")                                             ? 0
           : name.contains(".old-")                                                          ? 1
           : !pf::IsScratchNameOf(name, words.name) && name != pf::JournalNameOf(words.name) ? 2
                                                                                             : 3;
}

// What the sweep did to one file before it says it (SettleSweptFile).
struct SweptSettled {
    QByteArray kept;        // the name it is said by
    bool classFile = false; // kept is the name of one of the class's own files (IsClassFileName)
    QByteArray movedFrom;   // the scratch name it was moved aside from (empty: not moved)
    QString notClosed;      // why it could not be closed to the class's writes, or empty
};

// What the sweep does to one file it found before it says it: a file at the name of one of the
// class's own files keeps that name, and is neither moved nor closed, whatever other names it
// has, so that the other names are the ones removed and the class's file stays as the class
// uses it; a file of this account's of several names at a scratch name, and at no aside (the old
// file of a mend killed just after its swap), goes aside where `mayMove`, under a name the
// take-in is given, so that the names a student gave it are the ones removed; a file of several
// names that may hold what the class's file lacks is closed to the class's writes
// (CloseToClassWrites).
SweptSettled SettleSweptFile(int folder, const struct stat &folderInfo, const SweepWords &words,
                             SweptFile &file, qint64 recordLength, bool mayMove)
{
    const struct stat &info = file.info;
    SweptSettled settled;
    std::sort(file.names.begin(), file.names.end());
    const auto own = std::find_if(file.names.begin(), file.names.end(), IsClassFileName);
    if (own != file.names.end()) {
        settled.kept = *own;
        settled.classFile = true;
        return settled;
    }
    settled.kept = *std::min_element(file.names.begin(), file.names.end(),
                                     [&](const QByteArray &a, const QByteArray &b) {
                                         return SweptNameRank(a, words) < SweptNameRank(b, words);
                                     });
    const auto scratch =
        std::find_if(file.names.begin(), file.names.end(),
                     [&](const QByteArray &n) { return pf::IsScratchNameOf(n, words.name); });
    if (mayMove && pf::HasSecondName(info) && info.st_uid == ::geteuid() &&
        SweptNameRank(settled.kept, words) >= 2 && scratch != file.names.end()) {
        const QByteArray aside = pf::MoveAside(folder, *scratch, words.name);
        if (!aside.isEmpty()) {
            settled.movedFrom = *scratch;
            settled.kept = aside;
        }
    }
    if (info.st_size >= recordLength && info.st_uid != 0 && pf::HasSecondName(info) &&
        settled.kept != pf::JournalNameOf(words.name))
        settled.notClosed = CloseToClassWrites(folder, settled.kept, info, folderInfo.st_gid);
    return settled;
}

// What the sweep says of a file it read (`file`, as SettleSweptFile left it, shown as `shown`)
// that holds nothing the class's file lacks but what the teacher erased (`found.erased`): that
// no take-in brings them back and that it may go, with who removes it. The command is printed only
// for a file of this account's own, at a name that is no class file's, for this account: a name
// another account may move a file of its own to is said in words. Empty where nothing was erased.
QString ErasedOnlySaid(const QString &folderPath, const SweepWords &words, const SweptFile &file,
                       const SweptSettled &settled, const QString &shown, const SweepLook &found)
{
    const QString &erased = found.erased;
    if (erased.isEmpty())
        return QString();
    const struct stat &info = file.info;
    // The rm is written from the name's own bytes, so that it removes that very name; a name a
    // shell reads only through $'...' (which dash takes for another name) is said in words.
    QByteArray path = pf::NativePath(folderPath);
    if (!path.endsWith('/'))
        path += '/';
    const QString word = pf::ShellWord(path + settled.kept);
    const QString said =
        QStringLiteral(" %1 (%2) holds only records the teacher erased: %3 %4 lacks, each erased "
                       "in the program (Delete or Clear in Manage Student Names, Erase in Manage "
                       "Student Records), which no take-in brings back.%5%6 It may go")
            .arg(shown, Described(info), erased, words.fileName, LeftOutSaid(found.judged),
                 TornSaid(found.judged, shown));
    if (info.st_uid == ::geteuid() && !settled.classFile && !word.contains(QStringLiteral("$'")))
        return said + QStringLiteral(": the account %1 removes it with\n\n    rm -- %2\n")
                          .arg(words.me, word);
    return said + QStringLiteral(": its owner, the account %1, or the account %2, who owns the "
                                 "folder, removes it.")
                      .arg(pf::AccountName(info.st_uid), words.me);
}

// Once a file another account made in the class folder (before it was closed) has been taken in,
// the folder's owner moves it out, never to be judged again: the class folder is its owner's alone
// to change now. Its new name is one this run composed, in the owner's own home, so that nothing
// of the student's choosing becomes a name there; the file keeps what it holds. Said only to the
// folder's owner, and only where the way to the folder is the owner's alone.
QString MoveOutSaid(const QString &folderPath, const struct stat &folderInfo,
                    const QByteArray &kept, const struct stat &info, const SweepWords &words)
{
    const uid_t me = ::geteuid();
    if (kept.contains('/') || info.st_uid == folderInfo.st_uid || info.st_uid == 0 ||
        me != folderInfo.st_uid || !PathPrintableFor(me, folderPath))
        return QString();
    const QString from = QDir(folderPath).filePath(pf::PathOfNative(kept));
    if (!pf::PrintableWord(from))
        return QString();
    const QString to = QStringLiteral("pemberic-moved-out-") +
                       QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                       u'-' + QString::fromLatin1(pf::RandomNamePart(6));
    return QStringLiteral(" Then, as the file is the account %1's, made in the class folder while "
                          "others could make names there, the account %2 moves it out of the "
                          "class folder into its own home, where it stays as it is:\n\n    %3\n")
        .arg(
            pf::AccountName(info.st_uid), words.me,
            pf::ShownCommand(
                QStringLiteral("mv -n -T -- %1 ~/%2").arg(pf::ShellWord(from), pf::ShellWord(to))));
}

// Why a file the sweep found could not be opened to read (`error`, and `problem` as the open said
// it), and who may let this account read it: root's in words, a file below the class folder in
// words for its owner, any other with its owner's command; then how what it holds comes in
// (`bring`).
QString UnopenedSaid(int error, const struct stat &info, const QByteArray &kept,
                     const QString &shown, const QString &problem, const QString &folderPath,
                     const SweepWords &words, const QString &bring)
{
    const QString owner = pf::AccountName(info.st_uid);
    // Root is given no command on a name in the class folder: it may be another name of any
    // file by the time root runs it. What root does is said in words.
    if (error == EACCES && info.st_uid == 0)
        return QStringLiteral(" %1 (%2) was not read: this account, %3, may not read "
                              "it, so it may hold %4 %5 lacks. It is root's, and only "
                              "root can let this account read it (no command is "
                              "given to root for a file in the class folder). Once "
                              "root has, %6")
            .arg(shown, Described(info), words.me, words.held, words.fileName, bring);
    // Below the class folder, in its owner's folder, open-to-class (which opens a file of
    // the class folder to its group) has nothing to act on: its owner decides in words.
    if (error == EACCES && kept.contains('/'))
        return QStringLiteral(" %1 (%2) was not read: this account, %3, may not read "
                              "it, so it may hold %4 %5 lacks. Its owner, the account "
                              "%6, alone can let this account read it (the class's "
                              "group reading it, in a folder it may enter); then the "
                              "mend names it with its take-in where it holds what %5 "
                              "lacks.")
            .arg(shown, Described(info), words.me, words.held, words.fileName, owner);
    if (error == EACCES)
        return QStringLiteral(" %1 (%2) was not read: this account, %3, may not read "
                              "it, so it may hold %4 %5 lacks. Its owner, the account "
                              "%6, alone can let this account read it: the account %6 "
                              "runs\n\n    %7\n\nand then %8")
            .arg(shown, Described(info), words.me, words.held, words.fileName, owner,
                 MendOpenToReadCommand(info, folderPath, kept), bring);
    return QStringLiteral(" %1 (%2) could not be read (%3), so it may hold %4 %5 "
                          "lacks. Once it can be, %6")
        .arg(shown, Described(info), problem, words.held, words.fileName, bring);
}

// What the sweep says of one file it found (as SettleSweptFile left it), having `budget` bytes
// left to read; `classFileThere` where the folder holds the class's file in some spelling.
SweptSaid SweptFileSaid(int folder, const QString &folderPath, const struct stat &folderInfo,
                        const SweepWords &words, const SweptFile &file, const SweptSettled &settled,
                        bool classFileThere, qint64 recordLength,
                        const std::function<SweepLook(int, const struct stat &)> &look,
                        qint64 *budget)
{
    const struct stat &info = file.info;
    const QByteArray journal = pf::JournalNameOf(words.name);
    const auto pathOf = [&](const QByteArray &entry) {
        return pf::ShellWord(QDir(folderPath).filePath(pf::PathOfNative(entry)));
    };
    const QByteArray &kept = settled.kept;
    const QString movedSaid =
        settled.movedFrom.isEmpty()
            ? QString()
            : QStringLiteral(
                  ", left at %1 by a mend that was stopped, is now kept aside as %2, and")
                  .arg(pathOf(settled.movedFrom), pathOf(kept));
    // A file shorter than one record holds none: it needs no reading to tell.
    if (info.st_size < recordLength)
        return {};
    const QString shown = pathOf(kept);
    const QString takeIn = IsWithheld(words.command)
                               ? words.command
                               : words.command + u' ' + QLatin1String(kTakeIn) + u' ' +
                                     pf::ShellWord(pf::PathOfNative(kept));
    // How what it holds comes in: a take-in; for a file at the journal's name, which keeps every
    // take-in out while it is there, the mend, which puts it aside and names its take-in.
    // Beside no class file, a file at the journal's name is the journal of no change: the mend
    // has nothing to put it aside from, and would only name it again.
    const bool journalsName = kept == journal;
    const bool atJournal = journalsName && classFileThere;
    const QString bring =
        atJournal ? QStringLiteral("the account %1 runs the mend, which puts it aside and names "
                                   "its take-in:\n\n    %2\n")
                        .arg(words.me, words.command)
                  : QStringLiteral("the account %1 takes in those %2 lacks, once:\n\n    %3\n")
                        .arg(words.me, words.fileName, takeIn);
    const auto unread = [](const QString &text) { return SweptSaid{text, false}; };
    // A file of several names is read, never changed, to be judged by what it holds; no take-in
    // reads it (another name may be another class's), so what it holds that the class's file
    // lacks comes in once it has one name. Its other names, where they are, come with it.
    const bool several = pf::HasSecondName(info);
    const auto namesSaid = [&] {
        return settled.classFile
                   ? MendOtherNamesSaid(folder, folderPath, info, kept, words.me, words.command,
                                        words.fileName, words.held,
                                        QStringLiteral("runs the mend again, which judges it by "
                                                       "what it holds"))
                   : MendOtherNamesSaid(folder, folderPath, info, kept, words.me, takeIn,
                                        words.fileName, words.held,
                                        QStringLiteral("takes in those of its %1 %2 lacks")
                                            .arg(words.held, words.fileName));
    };
    const auto severalSaid = [&] {
        QString text = QStringLiteral(" It has %1 names (hard links), and no take-in reads a file "
                                      "of several names.")
                           .arg(qint64(info.st_nlink)) +
                       namesSaid();
        if (!settled.notClosed.isEmpty())
            text += QStringLiteral(" The class may still write %1: it could not be closed to the "
                                   "class (%2).")
                        .arg(shown, settled.notClosed);
        return text;
    };
    if (several && atJournal)
        return unread(QStringLiteral(" %1 (%2)%3, at the name of the journal of %4, has %5 names "
                                     "(hard links). To bring in what it holds, ")
                          .arg(shown, Described(info), movedSaid, words.fileName,
                               QString::number(qint64(info.st_nlink))) +
                      bring);
    const qint64 cost = std::min<qint64>(info.st_size, pf::kMaxRecordFileBytes);
    if (cost > *budget)
        return unread(QStringLiteral(" %1 (%2) was not read: one mend reads at most %3 bytes of "
                                     "the files beside %4, and the files before it took them, so "
                                     "it may hold %5 %4 lacks. Its take-in reads it alone: %6")
                          .arg(shown, Described(info), QString::number(kMostSweptBytes),
                               words.fileName, words.held, bring));
    *budget -= cost;
    QString problem;
    struct stat seen;
    const pf::HeldFd opened(
        several ? pf::OpenWhatWasSeen(folder, kept, info, O_RDONLY | O_NONBLOCK, &problem, &seen)
                : pf::OpenOneNamed(folder, kept, info, O_RDONLY | O_NONBLOCK, &problem, &seen));
    if (!opened.isOpen() && several)
        return unread(
            QStringLiteral(" %1 (%2)%3 could not be read (%4), so it may hold %5 %6 "
                           "lacks.")
                .arg(shown, Described(info), movedSaid, problem, words.held, words.fileName) +
            severalSaid());
    if (!opened.isOpen())
        return unread(UnopenedSaid(errno, info, kept, shown, problem, folderPath, words, bring));
    const SweepLook found = look(opened.get(), seen);
    if (!found.read)
        return unread(QStringLiteral(" %1 (%2) could not be read (%3), so it may hold %4 %5 "
                                     "lacks. Once it can be, %6")
                          .arg(shown, Described(seen), SystemReason(errno), words.held,
                               words.fileName, bring));
    // A program, or a file with no entry the program writes, holds nothing: said only of a name
    // like the class's file's (an aside, a copy a student named so), where the teacher would look
    // for what it lacks; a journal holds a change, never the class's file. A file with some such
    // entries holds the rest, which count.
    if (const QString none = HoldsNoneSaid(found.judged, shown, words.held); !none.isEmpty()) {
        if (!LikeName(kept, words.name) || journalsName)
            return {};
        return {u' ' + none.left(1).toUpper() + none.mid(1)};
    }
    if (found.lacks.isEmpty() && found.more.isEmpty())
        return {several ? QString()
                        : ErasedOnlySaid(folderPath, words, file, settled, shown, found)};
    QString text =
        QStringLiteral(" %1 (%2)%3 holds %4.")
            .arg(shown, Described(seen), movedSaid,
                 found.lacks.isEmpty()
                     ? QStringLiteral("nothing within the bound that %1 lacks").arg(words.fileName)
                     : QStringLiteral("%1 %2 lacks").arg(found.lacks, words.fileName));
    text += LeftOutSaid(found.judged) + TornSaid(found.judged, shown) + found.more;
    if (!found.erased.isEmpty())
        text += QStringLiteral(" It also holds %1 the teacher erased, which no take-in brings "
                               "back.")
                    .arg(found.erased);
    if (several)
        return {text + severalSaid()};
    if (found.lacks.isEmpty() || found.noRoom)
        return {text};
    return {text + QStringLiteral(" Where they are the class's, ") + bring +
            (journalsName ? QString() : MoveOutSaid(folderPath, folderInfo, kept, info, words))};
}

// Looks into each folder another account made in the class folder (`below`, while the class could
// make names there), one level, through the folder it opened: every regular file in it that may
// hold records, none the class folder's `said` ones, goes into *found by its name from the class
// folder (`sub/x`). A folder this account may not look into may hold what the class lacks: each
// is said so, never taken for an empty one.
QStringList LookIntoOthersFolders(int folder, const QString &folderPath,
                                  const std::vector<QByteArray> &below, const SweepWords &words,
                                  const std::vector<struct stat> &said, qint64 recordLength,
                                  std::vector<SweptFile> *found)
{
    QStringList unlooked;
    for (const QByteArray &one : below) {
        const pf::HeldFd inside(
            ::openat(folder, one.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat oneInfo;
        if (!inside.isOpen()) {
            if (::fstatat(folder, one.constData(), &oneInfo, AT_SYMLINK_NOFOLLOW) == 0)
                unlooked.append(
                    QStringLiteral(" %1 (%2, made in the class folder while others could make "
                                   "names there) could not be looked into (%3), so files in it may "
                                   "hold %4 %5 lacks. Its owner, the account %6, alone can let "
                                   "this account look; then the mend names each, with its take-in.")
                        .arg(pf::ShellWord(QDir(folderPath).filePath(pf::PathOfNative(one))),
                             pf::DescribeWhatIsAt(oneInfo), SystemReason(errno), words.held,
                             words.fileName, pf::AccountName(oneInfo.st_uid)));
            continue;
        }
        pf::EachEntryIn(inside.get(), [&](const QByteArray &entry) {
            struct stat info;
            if (::fstatat(inside.get(), entry.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISREG(info.st_mode) || info.st_size < recordLength ||
                IsProgramAt(inside.get(), entry, info) ||
                std::any_of(said.begin(), said.end(),
                            [&](const struct stat &other) { return pf::SameFile(other, info); }))
                return true;
            found->push_back({info, {one + '/' + entry}});
            return true;
        });
    }
    return unlooked;
}

} // namespace

QString SweepFolder(int folder, const QString &folderPath, const struct stat &folderInfo,
                    const SweepWords &words, const std::vector<struct stat> &said,
                    qint64 recordLength, bool mayMove,
                    const std::function<SweepLook(int fd, const struct stat &seen)> &look,
                    bool *moved, bool *judgedAll)
{
    bool movedAny = false;
    if (moved)
        *moved = false;
    if (judgedAll)
        *judgedAll = true;
    // Every regular file of the folder is looked at, whatever its name and however many lie
    // beside it; what bounds the sweep is what it reads (kMostSweptBytes) and how many files one
    // message names (kMostSaid), and each bound is said.
    constexpr int kMostSaid = 24;
    std::vector<SweptFile> found;
    // Files of several names, by file, to gather their names: a file of one name is found once.
    std::map<std::pair<dev_t, ino_t>, size_t> severalNames;
    // The class's file, in whichever spelling: a file of several names that is also at the class's
    // name is the mend's to put aside, never one whose other names the sweep would have removed.
    std::vector<struct stat> classFiles;
    // A folder another account made in the class folder (while the class could make names
    // there): every regular file directly in it is judged as one of the class folder's, by its
    // name from the class folder (`sub/x`), which its take-in reads; nothing in it is the class's
    // file. Its own folders are not looked into: a take-in reads no deeper.
    std::vector<QByteArray> othersFolders;
    const int looked = pf::EachEntryIn(folder, [&](const QByteArray &entry) {
        struct stat info;
        if (::fstatat(folder, entry.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            return true;
        if (S_ISDIR(info.st_mode) && info.st_uid != folderInfo.st_uid && info.st_uid != 0)
            othersFolders.push_back(entry);
        if (!S_ISREG(info.st_mode))
            return true;
        if (entry.compare(words.name, Qt::CaseInsensitive) == 0) {
            classFiles.push_back(info);
            return true;
        }
        // A file of one name too short to hold a record needs nothing more: there are as many
        // of those as a student cares to make. A program holds none either.
        if ((info.st_size < recordLength && !pf::HasSecondName(info)) ||
            IsProgramAt(folder, entry, info))
            return true;
        const auto same = [&](const struct stat &other) { return pf::SameFile(other, info); };
        if (std::any_of(said.begin(), said.end(), same))
            return true;
        if (pf::HasSecondName(info)) {
            const auto [at, added] =
                severalNames.emplace(std::make_pair(info.st_dev, info.st_ino), found.size());
            if (!added) {
                found[at->second].names.append(entry);
                return true;
            }
        }
        found.push_back({info, {entry}});
        return true;
    });
    const int listError = errno;
    const QStringList unlooked =
        LookIntoOthersFolders(folder, folderPath, othersFolders, words, said, recordLength, &found);
    found.erase(std::remove_if(found.begin(), found.end(),
                               [&](const SweptFile &f) {
                                   return std::any_of(classFiles.begin(), classFiles.end(),
                                                      [&](const struct stat &c) {
                                                          return pf::SameFile(c, f.info);
                                                      });
                               }),
                found.end());
    // Names like the class's file's are judged first, the likeliest to hold what it lacks; then
    // the rest, each in the order of its names.
    for (SweptFile &file : found)
        std::sort(file.names.begin(), file.names.end());
    const auto like = [&](const SweptFile &f) {
        return std::any_of(f.names.begin(), f.names.end(),
                           [&](const QByteArray &n) { return LikeName(n, words.name); });
    };
    std::sort(found.begin(), found.end(), [&](const SweptFile &a, const SweptFile &b) {
        const bool aLike = like(a);
        const bool bLike = like(b);
        return aLike != bLike ? aLike : a.names.front() < b.names.front();
    });
    qint64 budget = kMostSweptBytes;
    // What is said, files that hold what the class's file lacks before those that may.
    QStringList holding;
    QStringList unread;
    for (SweptFile &file : found) {
        const SweptSettled settled =
            SettleSweptFile(folder, folderInfo, words, file, recordLength, mayMove);
        movedAny = movedAny || !settled.movedFrom.isEmpty();
        const SweptSaid one = SweptFileSaid(folder, folderPath, folderInfo, words, file, settled,
                                            !classFiles.empty(), recordLength, look, &budget);
        if (!one.judged && judgedAll)
            *judgedAll = false;
        if (!one.text.isEmpty())
            (one.judged ? holding : unread).append(one.text);
    }
    unread += unlooked;
    if (!unlooked.isEmpty() && judgedAll)
        *judgedAll = false;
    const qsizetype namedHolding = std::min<qsizetype>(holding.size(), kMostSaid);
    const qsizetype namedUnread = std::min<qsizetype>(unread.size(), kMostSaid - namedHolding);
    QString text =
        holding.mid(0, namedHolding).join(QString()) + unread.mid(0, namedUnread).join(QString());
    const qsizetype restHolding = holding.size() - namedHolding;
    const qsizetype restUnread = unread.size() - namedUnread;
    if (restHolding + restUnread > 0) {
        const auto more = [](qsizetype count) {
            return QStringLiteral("%1 more %2")
                .arg(QString::number(count),
                     count == 1 ? QStringLiteral("file that") : QStringLiteral("files that"));
        };
        QStringList rest;
        if (restHolding > 0)
            rest.append(
                QStringLiteral("%1 %2 %3 %4 lacks")
                    .arg(more(restHolding),
                         restHolding == 1 ? QStringLiteral("holds") : QStringLiteral("hold"),
                         words.held, words.fileName));
        if (restUnread > 0)
            rest.append(QStringLiteral("%1 %2 not read and may hold %3 it lacks")
                            .arg(more(restUnread),
                                 restUnread == 1 ? QStringLiteral("was") : QStringLiteral("were"),
                                 words.held));
        text += QStringLiteral(" One message names %1 files, and the folder holds %2: they are "
                               "not named here. Once those above are taken in (a file taken in "
                               "is named no more), the account %3 runs the mend again, which "
                               "names the next:\n\n    %4\n")
                    .arg(QString::number(kMostSaid), rest.join(QStringLiteral(" and ")), words.me,
                         words.command);
    }
    if (looked < 0) {
        if (judgedAll)
            *judgedAll = false;
        text += QStringLiteral(" The folder %1 could not be listed to its end (%2): a file in it "
                               "that was not looked at may hold %3 %4 lacks. Once it can be "
                               "listed, the account %5 runs the mend again, which looks at every "
                               "file in it:\n\n    %6\n")
                    .arg(pf::ShellWord(folderPath), SystemReason(listError), words.held,
                         words.fileName, words.me, words.command);
    }
    if (moved)
        *moved = movedAny;
    return text;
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
