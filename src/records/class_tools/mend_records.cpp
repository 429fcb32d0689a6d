// pemberic-class mend-records FOLDER: the class's RECORDS.DAT made the folder owner's again,
// every record kept.
//
// A RECORDS.DAT that a student made (a classmate's login found it before the teacher's), one with
// a second name, one a student made unreadable to the class, one made too long, a link or a pipe
// at the name: the program refuses to use such a file, and removing it would lose the class's
// records. The folder's owner runs this instead, with no help from root: in the class folder,
// sticky and the teacher's, the folder's owner may move any file aside. It walks the folder as
// the program walks a class folder and opens what it finds at the name without following a link
// (a link or a pipe there is read from not at all). On that file it takes the lock the program's
// readers take, which no writer can hold beside it, so that no save lands in the old file while
// its records are copied. Every record (and nothing that is no record) goes into a new file of
// its own under a scratch name, born closed and then widened to the class as the program widens
// its own; then the two names are swapped in one step, so that the name never stands free: the
// new file takes it, and whatever was at it goes aside under a name nobody could make first.
// A file the teacher cannot read, and another account's file with a second name (it may be
// another class's), go aside unread. Nothing is deleted.

#include "platform/file_io.h"
#include "platform/file_kind.h"
#include "platform/file_replace.h"
#include "platform/file_trust.h"
#include "platform/journal.h"
#include "platform/process.h"
#include "platform/recordfile.h"
#include "records/activity_record.h"
#include "records/class_tools/class_tools.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace class_tools
{

namespace
{

constexpr char kRecordsName[] = "RECORDS.DAT";
// How long a lock another program holds is waited out: a save holds it for a moment.
constexpr double kLockWaitSeconds = 5.0;
// The most the mended file holds, so that the class has room to save: 4 MiB below the bound
// is some 167,000 records.
constexpr qint64 kMostMendedBytes = pf::kMaxRecordFileBytes - (qint64(4) << 20);
constexpr qint64 kBlock = qint64(1) << 20;

void (*gStepHook)(MendStep) = nullptr;

int Refuse(const QString &text)
{
    Print(stderr, text);
    return 1;
}

void Pause(double seconds)
{
    struct timespec wait = {time_t(seconds), long((seconds - time_t(seconds)) * 1e9)};
    while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

// Takes the readers' (shared) or writers' (exclusive) lock on the open file; a conflict is tried
// again for a few seconds at most.
bool LockWithin(int fd, double seconds, bool exclusive = false)
{
    for (double waited = 0;; waited += 0.05) {
        if (pf::TryRecordFileLock(fd, exclusive))
            return true;
        if ((errno != EAGAIN && errno != EACCES) || waited >= seconds)
            return false;
        Pause(0.05);
    }
}

// "1 record", "3 records".
QString Records(qint64 count)
{
    return count == 1 ? QStringLiteral("1 record") : QStringLiteral("%1 records").arg(count);
}

// What sits at a name, for a message: "a file of the account jo (1002)", "a pipe of ...".
QString Described(const struct stat &info)
{
    const QString kind = S_ISREG(info.st_mode)    ? QStringLiteral("a file")
                         : S_ISLNK(info.st_mode)  ? QStringLiteral("a symbolic link")
                         : S_ISDIR(info.st_mode)  ? QStringLiteral("a folder")
                         : S_ISFIFO(info.st_mode) ? QStringLiteral("a pipe")
                                                  : QStringLiteral("something other than a file");
    return QStringLiteral("%1 of the account %2").arg(kind, pf::AccountName(info.st_uid));
}

// What one copy took from a file.
struct Copied {
    qint64 records = 0;    // records copied
    qint64 notRecords = 0; // 25-byte pieces that are no record, left out
    qint64 oldest = 0;     // records left out, the oldest, for want of room
};

// The mend in progress: the walked folder and the new file.
struct Mend {
    int folder = -1;
    QString folderPath;
    int fresh = -1; // the new file
    qint64 written = 0;
    QStringList asides; // what was moved aside, in words
    QString problem;

    QString pathOf(const QByteArray &entry) const
    {
        return QDir(folderPath).filePath(QFile::decodeName(entry));
    }

    // Calls `each` on every 25-byte piece of the open file within the bound (the program never
    // writes past it). False, with `problem` said, when reading fails.
    template <typename Each>
    bool scan(int from, qint64 size, const QString &shown, const Each &each)
    {
        const qint64 bytes = std::min<qint64>(size, pf::kMaxRecordFileBytes) /
                             kActivityRecordLength * kActivityRecordLength;
        const qint64 block = kBlock / kActivityRecordLength * kActivityRecordLength;
        QByteArray buffer;
        for (qint64 at = 0; at < bytes; at += block) {
            const qint64 length = std::min(block, bytes - at);
            buffer.resize(length);
            if (!pf::ReadAll(from, buffer.data(), length, at)) {
                problem = QStringLiteral("%1 could not be read (%2); nothing was changed")
                              .arg(shown, SystemReason(errno));
                return false;
            }
            for (qint64 i = 0; i < length; i += kActivityRecordLength)
                if (!each(buffer.constData() + i))
                    return true;
        }
        return true;
    }

    // Copies the records of the open file to the new file's end: what is no record is left out,
    // and so are the oldest records where they would not all fit in kMostMendedBytes. False, with
    // `problem` said, when reading or writing fails.
    bool copyFrom(int from, qint64 size, const QString &shown, Copied *copied)
    {
        qint64 found = 0;
        qint64 pieces = 0;
        if (!scan(from, size, shown, [&](const char *piece) {
                ++pieces;
                found += IsActivityRecord(piece);
                return true;
            }))
            return false;
        const qint64 room = std::max<qint64>(0, kMostMendedBytes - written) / kActivityRecordLength;
        const qint64 skip = std::max<qint64>(0, found - room);
        qint64 seen = 0;
        qint64 kept = 0;
        QByteArray out;
        bool wrote = true;
        const auto flush = [&] {
            wrote = pf::WriteAll(fresh, out.constData(), out.size(), written);
            if (wrote)
                written += out.size();
            out.clear();
            return wrote;
        };
        const bool read = scan(from, size, shown, [&](const char *piece) {
            if (!IsActivityRecord(piece) || seen++ < skip)
                return true;
            if (kept == room)
                return false;
            out.append(piece, kActivityRecordLength);
            ++kept;
            return out.size() < kBlock || flush();
        });
        if (!read)
            return false;
        if (!wrote || !flush()) {
            problem = QStringLiteral("the new file could not be written in %1 (%2); nothing was "
                                     "changed")
                          .arg(folderPath, SystemReason(errno));
            return false;
        }
        copied->records += kept;
        copied->notRecords += pieces - found;
        copied->oldest += found - kept;
        return true;
    }

    // Moves what is at `entry` aside under a name made from `nameOf`, saying so in `asides` with
    // what it is (`what`), its new path in *where; false, with `problem` said, when it cannot.
    bool moveAside(const QByteArray &entry, const QByteArray &nameOf, const QString &what,
                   QString *where = nullptr)
    {
        const QByteArray aside = pf::MoveAside(folder, entry, nameOf);
        if (aside.isEmpty()) {
            problem = QStringLiteral("%1 could not be moved aside (%2)")
                          .arg(pathOf(entry), SystemReason(errno));
            return false;
        }
        asides.append(QStringLiteral("%1 is kept aside as %2").arg(what, pathOf(aside)));
        if (where)
            *where = pathOf(aside);
        return true;
    }
};

} // namespace

void SetMendStepHookForTest(void (*hook)(MendStep))
{
    gStepHook = hook;
}

int MendRecords(const QStringList &arguments)
{
    if (arguments.size() != 1 || arguments.front().isEmpty()) {
        Print(stderr, QStringLiteral("Usage: %1 mend-records FOLDER").arg(kToolName));
        return 2;
    }
    const QString toolFolder = pf::ProgramFolder();
    const QString folderPath = QDir::cleanPath(QDir::current().absoluteFilePath(arguments.front()));
    const QString command = MendRecordsCommand(toolFolder, folderPath);
    const QString given = QDir(folderPath).filePath(QLatin1String(kRecordsName));

    // The walk the program takes to its records, ending on what is at the name, never through a
    // link there.
    pf::TrustedPath walk = pf::WalkTrustedPath(given, pf::kNoOtherOwner, pf::MissingFolders::Leave,
                                               false, pf::WalkRule::LinksInSharedFolders,
                                               pf::RecordFileSpellingPicker(folderPath));
    if (walk.folder < 0) {
        QString why = walk.refused.isEmpty() ? SystemReason(walk.error) : walk.refused;
        if (!walk.refusedPart.isEmpty() && walk.refusedPart != folderPath)
            why = QStringLiteral("%1: %2").arg(walk.refusedPart, why);
        return Refuse(QStringLiteral("The records in %1 were not mended: %2.%3 Nothing was "
                                     "changed.")
                          .arg(folderPath, why,
                               walk.mend.isEmpty()
                                   ? QString()
                                   : QStringLiteral(" The mend: %1.").arg(walk.mend)));
    }
    Mend mend;
    mend.folder = walk.folder;
    mend.folderPath = folderPath;
    const QString shown = mend.pathOf(walk.name);
    const uid_t self = ::geteuid();
    const QString me = pf::AccountName(self);
    if (walk.folderInfo.st_uid != self) {
        return Refuse(QStringLiteral("The folder %1 belongs to the account %2, and only its owner "
                                     "mends its records (the new file must be the folder "
                                     "owner's): the account %2 runs\n\n    %3\n\nNothing was "
                                     "changed.")
                          .arg(folderPath, pf::AccountName(walk.folderInfo.st_uid), command));
    }
    if (!walk.exists) {
        Print(stdout, QStringLiteral("There is no %1: nothing to mend. The program makes a new "
                                     "one at the first save.")
                          .arg(shown));
        return 0;
    }
    if (gStepHook)
        gStepHook(MendStep::Walked);

    // The old file: read only when it is the regular file the walk found, reached without
    // following a link, that this account may read and that is no other account's with a second
    // name (that may be another class's file, whose records never go into this class's).
    int old = -1;
    struct stat oldInfo = walk.info;
    bool unread = false;         // this account may not read it
    bool anotherClasses = false; // another account's, with a second name
    if (S_ISREG(walk.info.st_mode)) {
        QString problem;
        old = pf::OpenWhatTheWalkFound(walk, O_RDONLY, &problem);
        const int error = errno;
        if (old < 0 && error == ESTALE)
            return Refuse(QStringLiteral("Another file was put at %1 while it was looked at. "
                                         "Nothing was changed; the account %2 runs the mend "
                                         "again:\n\n    %3")
                              .arg(shown, me, command));
        // A file with a second name is never one to hand a command that changes its mode: that
        // would change the file behind every other name too.
        if (old < 0 && error == EACCES && walk.info.st_nlink > 1 && walk.info.st_uid != self)
            anotherClasses = true;
        else if (old < 0 && error == EACCES)
            unread = true;
        else if (old < 0)
            return Refuse(QStringLiteral("%1 could not be opened (%2). Nothing was changed.")
                              .arg(shown, problem));
        if (old >= 0 &&
            (::fstat(old, &oldInfo) != 0 || (oldInfo.st_nlink > 1 && oldInfo.st_uid != self))) {
            ::close(old);
            old = -1;
            anotherClasses = true;
        }
    }
    if (old >= 0 && !LockWithin(old, kLockWaitSeconds)) {
        ::close(old);
        return Refuse(QStringLiteral("Another program has held %1 locked for %2 seconds. "
                                     "Nothing was changed. Root sees which programs hold it, "
                                     "and as which accounts, with\n\n    fuser -v %3\n\nand "
                                     "that account (or root) ends the one that holds it; "
                                     "then the account %4 runs the mend again:\n\n    %5")
                          .arg(shown)
                          .arg(kLockWaitSeconds)
                          .arg(pf::ShellWord(shown), me, command));
    }

    // The journal beside it. One of this account's for this very file holds a change of its own
    // that was interrupted: a sealed one is finished here first, as the program's next open
    // would finish it. Anything else there (another account's, one for another file, one never
    // sealed) is no unfinished change of this account's and goes aside with the file.
    const QByteArray journalName = walk.name + "-journal";
    const QString journalShown = mend.pathOf(journalName);
    struct stat journalInfo;
    bool journalAside =
        ::fstatat(walk.folder, journalName.constData(), &journalInfo, AT_SYMLINK_NOFOLLOW) == 0;
    QString finished;
    if (journalAside && journalInfo.st_uid == self && old >= 0) {
        QString detail;
        const pf::JournalFound journal =
            pf::InspectJournal(old, walk.folder, journalShown, &detail);
        if (journal == pf::JournalFound::Unreadable || journal == pf::JournalFound::Older) {
            ::close(old);
            return Refuse(QStringLiteral("%1: %2. Nothing was changed. Then the account %3 runs "
                                         "the mend again:\n\n    %4")
                              .arg(shown, detail, me, command));
        }
        if (journal == pf::JournalFound::Sealed) {
            // The writers' lock, on the file opened for writing: the readers' lock goes first.
            ::close(old);
            QString problem;
            old = pf::OpenWhatTheWalkFound(walk, O_RDWR, &problem);
            const bool settled = old >= 0 && LockWithin(old, kLockWaitSeconds, true) &&
                                 pf::SettleJournal(old, walk.folder, journalShown, &detail);
            if (!settled) {
                const QString why = !detail.isEmpty()    ? detail
                                    : !problem.isEmpty() ? problem
                                                         : SystemReason(errno);
                if (old >= 0)
                    ::close(old);
                return Refuse(QStringLiteral("A change to %1 was interrupted, and its journal %2 "
                                             "could not be finished (%3). Nothing was changed; "
                                             "the account %4 runs the mend again:\n\n    %5")
                                  .arg(shown, journalShown, why, me, command));
            }
            (void)::fstat(old, &oldInfo);
            finished = QStringLiteral(" The interrupted change in %1 was finished first.")
                           .arg(journalShown);
            journalAside = false;
        }
    }

    // The new file: born the owner's alone under a scratch name, the records in it, on disk,
    // then widened, and held with the writers' lock until it is done, so that a save waits for
    // the records of a file that comes to the name meanwhile.
    pf::ScratchFile scratch = pf::MakeScratchFile(walk.folder, walk.name, O_RDWR, 0644);
    mend.fresh = scratch.fd;
    if (mend.fresh < 0) {
        if (old >= 0)
            ::close(old);
        return Refuse(QStringLiteral("No new file could be made in %1 (%2). Nothing was changed.")
                          .arg(folderPath, SystemReason(scratch.error)));
    }
    const auto giveUp = [&](const QString &why) {
        pf::RemoveScratch(walk.folder, scratch.name, mend.fresh);
        ::close(mend.fresh);
        if (old >= 0)
            ::close(old);
        return Refuse(
            QStringLiteral("The records in %1 were not mended: %2.").arg(folderPath, why));
    };
    Copied fromOld;
    if (old >= 0 && !mend.copyFrom(old, oldInfo.st_size, shown, &fromOld))
        return giveUp(mend.problem);
    if (::fsync(mend.fresh) != 0)
        return giveUp(QStringLiteral("the new file could not be written (%1); nothing was changed")
                          .arg(SystemReason(errno)));
    pf::WidenRecordFileToClass(mend.fresh, walk.folder);
    (void)pf::TryRecordFileLock(mend.fresh, true);
    if (gStepHook)
        gStepHook(MendStep::Copied);

    // The new file and whatever is at the name swap names in one step.
    bool swapped = false;
    const int put =
        pf::PutInPlace(walk.folder, scratch.name, walk.name, pf::PutRule::Exchange, &swapped);
    if (put == EOPNOTSUPP)
        return giveUp(
            QStringLiteral("the file system that holds it cannot swap two names in one step (a "
                           "network file system such as NFS cannot), and without that the name "
                           "would stand free for a moment, for another account to take; nothing "
                           "was changed. The account %1 runs the mend on the computer whose disk "
                           "holds the folder, naming the folder as that computer does:\n\n    %2")
                .arg(me, command));
    if (put != 0)
        return giveUp(QStringLiteral("the new file could not take the name %1 (%2); nothing was "
                                     "changed")
                          .arg(shown, SystemReason(put)));
    if (old >= 0)
        ::close(old); // its lock goes: a save waiting for it finds the name on the new file

    // What the swap put on the scratch name: the old file, or what came to the name after it was
    // read (its owner removed or renamed it, and a classmate's save or the owner made another).
    QString unreadAside;
    Copied fromNewcomer;
    if (swapped) {
        const int there = pf::OpenInFolder(walk.folder, scratch.name, O_PATH);
        struct stat thereInfo = {};
        const bool same = there >= 0 && pf::IsWhatTheWalkFound(there, oldInfo, &thereInfo);
        if (there >= 0 && !same) {
            // A newcomer: its records are taken in as the old file's were.
            QString problem;
            const int newcomer =
                thereInfo.st_nlink > 1 && thereInfo.st_uid != self
                    ? -1
                    : pf::OpenWhatWasSeen(walk.folder, scratch.name, thereInfo, O_RDONLY, &problem);
            if (newcomer >= 0 && LockWithin(newcomer, kLockWaitSeconds) &&
                mend.copyFrom(newcomer, thereInfo.st_size, shown, &fromNewcomer))
                (void)::fsync(mend.fresh);
            else if (S_ISREG(thereInfo.st_mode))
                unreadAside = QStringLiteral(" None of the records of the file that came to the "
                                             "name while it was mended are in the new file: "
                                             "they are kept in it, aside.");
            if (newcomer >= 0)
                ::close(newcomer);
        }
        if (there >= 0)
            ::close(there);
        const QString what = same ? QStringLiteral("The old %1 (%2)").arg(shown, Described(oldInfo))
                                  : QStringLiteral("What came to %1 while it was mended (%2)")
                                        .arg(shown, Described(thereInfo));
        QString where;
        if (!mend.moveAside(scratch.name, walk.name, what, same ? &where : nullptr)) {
            ::close(mend.fresh);
            return Refuse(QStringLiteral("The new %1 has its name, but %2: it stays under that "
                                         "name, and no record is lost.")
                              .arg(shown, mend.problem));
        }
        const QString owner = pf::AccountName(oldInfo.st_uid);
        if (same && anotherClasses) {
            unreadAside = QStringLiteral(" It is the account %1's and has a second name "
                                         "elsewhere, so it may be another class's file: none of "
                                         "its records went into the new file, and it is kept "
                                         "aside as it is, unread.")
                              .arg(owner);
        } else if (same && unread) {
            // Only its owner may open it to the class's group, of which the owner is a member
            // (a file made in the class folder has that group already).
            const QString word = pf::ShellWord(where);
            const QString chmod = oldInfo.st_gid == walk.folderInfo.st_gid
                                      ? QStringLiteral("chmod 640 %1").arg(word)
                                      : QStringLiteral("chgrp %1 %2 && chmod 640 %2")
                                            .arg(pf::GroupWord(walk.folderInfo.st_gid), word);
            unreadAside = QStringLiteral(" This account, %1, may not read it, so none of its "
                                         "records is in the new file: they are kept in %2, "
                                         "unread. Its owner, the account %3, alone can let this "
                                         "account read them: the account %3 runs\n\n    %4\n")
                              .arg(me, where, owner, chmod);
        }
    } else {
        mend.asides.append(QStringLiteral("The old %1 was gone from its name when the new file "
                                          "took it")
                               .arg(shown));
    }
    if (journalAside && !mend.moveAside(journalName, journalName,
                                        QStringLiteral("%1 (%2), which is no "
                                                       "unfinished change of this "
                                                       "account's to this file,")
                                            .arg(journalShown, Described(journalInfo))))
        mend.asides.append(mend.problem);
    (void)::fsync(walk.folder);

    struct stat made;
    (void)::fstat(mend.fresh, &made);
    // Where the class may rename any name (a folder without the sticky bit), another account may
    // have moved the new file off the name by now: that is said, not a mend.
    struct stat atName;
    const bool holds =
        ::fstatat(walk.folder, walk.name.constData(), &atName, AT_SYMLINK_NOFOLLOW) == 0 &&
        atName.st_dev == made.st_dev && atName.st_ino == made.st_ino;
    ::close(mend.fresh);
    if (!holds)
        return Refuse(QStringLiteral("The records of %1 were copied into a new file, but another "
                                     "account put something else at its name meanwhile: the "
                                     "folder %2 lets its group rename any file in it. %3. The "
                                     "account %4 makes the folder keep each file's name for its "
                                     "owner and runs the mend again:\n\n    chmod +t %5\n    %6")
                          .arg(shown, folderPath, mend.asides.join(QStringLiteral(". ")), me,
                               pf::ShellWord(folderPath), command));
    QString text =
        QStringLiteral("%1 is now a file of the account %2, mode %3, group %4, with %5 kept "
                       "from the old one")
            .arg(shown, pf::AccountName(made.st_uid))
            .arg(pf::OctalMode(made.st_mode))
            .arg(pf::GroupWord(made.st_gid))
            .arg(Records(fromOld.records));
    if (fromNewcomer.records > 0)
        text +=
            QStringLiteral(" and %1 saved while it was mended").arg(Records(fromNewcomer.records));
    text += QStringLiteral(".") + finished + u' ' + mend.asides.join(QStringLiteral(". ")) + u'.';
    const qint64 notRecords = fromOld.notRecords + fromNewcomer.notRecords;
    if (notRecords > 0)
        text += QStringLiteral(" %1 pieces of 25 bytes that are no record (the program never "
                               "writes them) were left out.")
                    .arg(notRecords);
    const qint64 oldest = fromOld.oldest + fromNewcomer.oldest;
    if (oldest > 0)
        text += QStringLiteral(" The oldest %1 were left out, so that the class has room to "
                               "save; they are only in the file kept aside.")
                    .arg(Records(oldest));
    if (oldInfo.st_size > pf::kMaxRecordFileBytes)
        text += QStringLiteral(" The old file was %1 bytes long; what lies past %2 bytes, "
                               "which the program never writes, is only in the file kept aside.")
                    .arg(oldInfo.st_size)
                    .arg(pf::kMaxRecordFileBytes);
    text += unreadAside;
    // The class writes it where the folder's group (or every account) does, as the program
    // counts a class folder: an owner outside that group cannot give the file the group, and is
    // told how to join it.
    const bool classFolder = walk.folderInfo.st_mode & (S_IWGRP | S_ISGID | S_IWOTH);
    if (classFolder && !(made.st_gid == walk.folderInfo.st_gid && (made.st_mode & S_IWGRP))) {
        const QString groupWord = pf::GroupWord(walk.folderInfo.st_gid);
        text += QStringLiteral(" The class cannot write it yet: the account %1 is not in the "
                               "folder's group %2. Root puts it there:\n\n    usermod -a -G %2 "
                               "%3\n\nand, logged in again, the account %1 runs the mend once "
                               "more:\n\n    %4")
                    .arg(me, groupWord, pf::AccountWord(self), command);
    }
    Print(stdout, text);
    return 0;
}

} // namespace class_tools
