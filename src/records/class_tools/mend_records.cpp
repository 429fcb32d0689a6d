// pemberic-class mend-records FOLDER: the class's RECORDS.DAT made the folder owner's again,
// every record kept.
//
// A RECORDS.DAT that a student made (a classmate's login found it before the teacher's), one with
// a second name, one a student made unreadable to the class, one made too long, a link or a pipe
// at the name, or none at all: the program refuses to use such a file, and removing it would
// lose the class's records. The folder's owner runs this instead, with no help from root: in the
// class folder, sticky and the teacher's, the folder's owner may move any file aside. The mend
// is a few steps:
//
//  1. It walks the folder as the program walks a class folder, to what is at the name, never
//     through a link there.
//  2. It holds the old file: opened (never a link, a pipe or a file with a second name, which may
//     be another class's), locked with the writers' lock (the readers' lock where it may only
//     read it) before anything is measured, and found still at the name once the lock is had. A
//     save that held the lock finishes first; a save that comes later waits until the old file
//     is aside, then finds the new one. A lock nobody lets go of within the wait stops nothing:
//     the records the file holds then are read, and the file goes aside with its lock.
//  3. A sealed journal of this account's own beside it is finished first.
//  4. The new file is born this account's alone under a scratch name, locked, given every whole
//     record (and nothing that is no record), flushed, and only then widened to the class.
//  5. The two names are swapped in one step, so that the name never stands free. What the swap
//     takes off the name is the old file, or, where the old file left the name while it was
//     held, a file made there meanwhile, whose records are taken in too. A mend that could not
//     keep other mends out (it holds no writers' lock) swaps back and starts again, so that no
//     record is taken in twice.
//  6. The old file goes aside under a name nobody could make first, and what the message names
//     there is what the mend finds there.
//  7. The folder is flushed, and the message says what was done.
//
// Records kept aside unread (a file the teacher could not read, once its owner has opened it)
// come in with `mend-records FOLDER --take-in NAME`: the file named is renamed first, under the
// lock of RECORDS.DAT, so that its records come in once. Nothing is deleted.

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
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace class_tools
{

namespace
{

constexpr char kRecordsName[] = "RECORDS.DAT";
constexpr char kTakeIn[] = "--take-in";
// The most the mended file holds, so that the class has room to save: 4 MiB below the bound
// is some 167,000 records.
constexpr qint64 kMostMendedBytes = pf::kMaxRecordFileBytes - (qint64(4) << 20);
constexpr qint64 kBlock = qint64(1) << 20;
// How often the mend starts again when the name went to another file while it looked.
constexpr int kMostTries = 8;

void (*gStepHook)(MendStep) = nullptr;

void Reached(MendStep step)
{
    if (gStepHook)
        gStepHook(step);
}

// "1 record", "3 records".
QString Records(qint64 count)
{
    return count == 1 ? QStringLiteral("1 record") : QStringLiteral("%1 records").arg(count);
}

// A descriptor closed when it goes.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int opened) : fd(opened) {}
    Fd(Fd &&other) noexcept : fd(std::exchange(other.fd, -1)) {}
    Fd &operator=(Fd &&other) noexcept
    {
        reset(std::exchange(other.fd, -1));
        return *this;
    }
    ~Fd() { reset(); }
    void reset(int opened = -1)
    {
        if (fd >= 0)
            ::close(fd);
        fd = opened;
    }
};

// Whether the name in the folder leads to the open file (any descriptor of it, O_PATH too),
// without following a link; `there`, when given, receives what is at the name.
bool AtName(int folder, const QByteArray &name, int fd, struct stat *there = nullptr)
{
    struct stat own;
    struct stat &atName = there ? *there : own;
    struct stat file;
    return ::fstatat(folder, name.constData(), &atName, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstat(fd, &file) == 0 && pf::SameFile(atName, file);
}

// Calls `each` on every 25-byte piece of the open file within the bound (the program never
// writes past it) until it returns false. False, errno set, when reading fails.
template <typename Each> bool ScanPieces(int from, qint64 size, const Each &each)
{
    const qint64 bytes = std::min<qint64>(size, pf::kMaxRecordFileBytes) / kActivityRecordLength *
                         kActivityRecordLength;
    const qint64 block = kBlock / kActivityRecordLength * kActivityRecordLength;
    QByteArray buffer;
    for (qint64 at = 0; at < bytes; at += block) {
        const qint64 length = std::min(block, bytes - at);
        buffer.resize(length);
        if (!pf::ReadAll(from, buffer.data(), length, at))
            return false;
        for (qint64 i = 0; i < length; i += kActivityRecordLength)
            if (!each(buffer.constData() + i))
                return true;
    }
    return true;
}

// What one copy took from a file.
struct Copied {
    qint64 records = 0;    // records copied
    qint64 notRecords = 0; // 25-byte pieces that are no record, left out
    qint64 oldest = 0;     // records left out, the oldest, for want of room
};

// Appends the whole records of the open file `from` (of `size` bytes) to `to` at *written: what
// is no record is left out, and so are the oldest records where they would not all fit below
// `most` bytes. False, errno set, when reading (*readFailed) or writing fails.
bool CopyRecords(int from, qint64 size, int to, qint64 *written, qint64 most, Copied *copied,
                 bool *readFailed)
{
    qint64 found = 0;
    qint64 pieces = 0;
    *readFailed = true;
    if (!ScanPieces(from, size, [&](const char *piece) {
            ++pieces;
            found += IsActivityRecord(piece);
            return true;
        }))
        return false;
    const qint64 room = std::max<qint64>(0, most - *written) / kActivityRecordLength;
    const qint64 skip = std::max<qint64>(0, found - room);
    qint64 seen = 0;
    qint64 kept = 0;
    QByteArray out;
    bool wrote = true;
    const auto flush = [&] {
        wrote = pf::WriteAll(to, out.constData(), out.size(), *written);
        if (wrote)
            *written += out.size();
        out.clear();
        return wrote;
    };
    if (!ScanPieces(from, size, [&](const char *piece) {
            if (!IsActivityRecord(piece) || seen++ < skip)
                return true;
            if (kept == room)
                return false;
            out.append(piece, kActivityRecordLength);
            ++kept;
            return out.size() < kBlock || flush();
        }))
        return false;
    *readFailed = false;
    if (!wrote || !flush())
        return false;
    copied->records += kept;
    copied->notRecords += pieces - found;
    copied->oldest += found - kept;
    return true;
}

// How the old file is held.
enum class Held {
    Nothing,  // nothing at the name
    Writers,  // the writers' lock: no save and no other mend beside it
    Readers,  // the readers' lock (this account may only read it): no save beside it
    Unfound,  // another held its lock all the while: read as it stood
    Unopened, // not read: no regular file, a second name, or a file this account may not read
};

// How a step ended.
enum class Step { Done, Again, Refused };

class Mend
{
  public:
    Mend(const QString &folderPath, const QString &command)
        : folderPath_(folderPath), command_(command), me_(pf::AccountName(::geteuid()))
    {
    }

    int mend();
    int takeIn(const QByteArray &asideName);

  private:
    QString pathOf(const QByteArray &entry) const
    {
        return QDir(folderPath_).filePath(QFile::decodeName(entry));
    }
    QString takeInCommand(const QByteArray &aside) const
    {
        return QStringLiteral("%1 %2 %3")
            .arg(command_, QLatin1String(kTakeIn), pf::ShellWord(QFile::decodeName(aside)));
    }
    Step refuse(const QString &text)
    {
        refusal_ = text;
        return Step::Refused;
    }

    Step walk();
    Step holdOld();
    Step settleJournal();
    Step makeNew();
    Step swap();
    Step putAside();
    int report();
    QString unreadSaid(const QString &where) const;
    Step giveUp(const QString &why);

    const QString folderPath_;
    const QString command_;
    const QString me_;
    QString refusal_;

    pf::TrustedPath walk_;
    QString shown_; // RECORDS.DAT as messages name it

    // The old file.
    Held held_ = Held::Nothing;
    Fd pin_; // what the walk found at the name (O_PATH), held so that it keeps its identity
    Fd old_; // open on it, when it is read
    struct stat oldInfo_ = {};
    QString unopened_; // why it was not read
    QString holder_;   // who held it locked all the while, in words

    // Its journal.
    QByteArray journalName_;
    bool journalAside_ = false;
    struct stat journalInfo_ = {};
    QString finished_;

    // The new file.
    pf::ScratchFile scratch_;
    Fd fresh_;
    qint64 written_ = 0;
    Copied fromOld_;
    Copied fromNewcomer_;

    // What the swap and the put-aside did.
    bool swapped_ = false;
    bool newcomer_ = false;
    QStringList asides_;
    QString unreadAside_;
};

// Step 1: the walk the program takes to its records, ending on what is at the name, never
// through a link there.
Step Mend::walk()
{
    const QString given = QDir(folderPath_).filePath(QLatin1String(kRecordsName));
    walk_ = pf::WalkTrustedPath(given, pf::kNoOtherOwner, pf::MissingFolders::Leave, false,
                                pf::WalkRule::LinksInSharedFolders,
                                pf::RecordFileSpellingPicker(folderPath_));
    if (walk_.folder < 0)
        return refuse(
            MendWalkRefusal(QStringLiteral("The records in %1 were not mended").arg(folderPath_),
                            walk_, folderPath_));
    shown_ = pathOf(walk_.name);
    if (walk_.folderInfo.st_uid != ::geteuid())
        return refuse(MendNotFolderOwner(folderPath_, walk_.folderInfo.st_uid,
                                         QStringLiteral("records"), QStringLiteral("file"),
                                         command_));
    return Step::Done;
}

// Step 2: the old file opened and locked before it is measured, and still at the name once the
// lock is had; Again when the name went to another file meanwhile.
Step Mend::holdOld()
{
    held_ = Held::Nothing;
    old_.reset();
    pin_.reset();
    unopened_.clear();
    holder_.clear();
    if (!walk_.exists)
        return Step::Done;
    pin_.reset(pf::OpenInFolder(walk_.folder, walk_.name, O_PATH));
    if (pin_.fd < 0 || !pf::IsWhatTheWalkFound(pin_.fd, walk_.info, &oldInfo_))
        return Step::Again;
    held_ = Held::Unopened;
    if (!S_ISREG(oldInfo_.st_mode)) {
        unopened_ = pf::DescribeNotRegular(oldInfo_.st_mode);
        return Step::Done;
    }
    QString problem;
    bool writable = true;
    old_.reset(pf::OpenOneNamed(walk_.folder, walk_.name, oldInfo_, O_RDWR, &problem));
    if (old_.fd < 0 && (errno == EACCES || errno == EROFS)) {
        writable = false;
        old_.reset(pf::OpenOneNamed(walk_.folder, walk_.name, oldInfo_, O_RDONLY, &problem));
    }
    if (old_.fd < 0) {
        const int error = errno;
        if (error == ESTALE || error == ENOENT || error == ELOOP)
            return Step::Again;
        if (error == EMLINK || error == EACCES) {
            unopened_ = problem;
            return Step::Done;
        }
        return refuse(QStringLiteral("%1 could not be opened (%2). Nothing was changed.")
                          .arg(shown_, problem));
    }
    // The lock first, then the measure: a save that holds the lock now is in what is read.
    if (MendWaitOutLock(old_.fd, writable, &holder_))
        held_ = !holder_.isEmpty() ? Held::Unfound : writable ? Held::Writers : Held::Readers;
    else
        return refuse(QStringLiteral("%1 could not be locked (%2). Nothing was changed.")
                          .arg(shown_, SystemReason(errno)));
    if (!AtName(walk_.folder, walk_.name, old_.fd))
        return Step::Again;
    if (::fstat(old_.fd, &oldInfo_) != 0)
        return refuse(QStringLiteral("%1 could not be measured (%2). Nothing was changed.")
                          .arg(shown_, SystemReason(errno)));
    if (pf::HasSecondName(oldInfo_)) { // given its second name while the lock was waited for
        unopened_ = pf::SecondNameReason(oldInfo_);
        held_ = Held::Unopened;
        old_.reset();
    }
    return Step::Done;
}

// Step 3: the journal beside it. One of this account's for this very file holds a change of its
// own that was interrupted: a sealed one is finished here first, under the writers' lock, as the
// program's next open would finish it. Anything else there (another account's, one for another
// file, one never sealed, or one that cannot be finished while another holds the file) is no
// unfinished change of this account's to finish now, and goes aside with the file.
Step Mend::settleJournal()
{
    journalName_ = walk_.name + "-journal";
    finished_.clear();
    journalAside_ =
        ::fstatat(walk_.folder, journalName_.constData(), &journalInfo_, AT_SYMLINK_NOFOLLOW) == 0;
    if (!journalAside_ || journalInfo_.st_uid != ::geteuid() || old_.fd < 0)
        return Step::Done;
    const QString journalShown = pathOf(journalName_);
    QString detail;
    const pf::JournalFound journal =
        pf::InspectJournal(old_.fd, walk_.folder, journalShown, &detail);
    if (journal == pf::JournalFound::Unreadable || journal == pf::JournalFound::Older)
        return refuse(QStringLiteral("%1: %2. Nothing was changed. Then the account %3 runs the "
                                     "mend again:\n\n    %4")
                          .arg(shown_, detail, me_, command_));
    if (journal != pf::JournalFound::Sealed || held_ == Held::Unfound)
        return Step::Done;
    if (held_ != Held::Writers || !pf::SettleJournal(old_.fd, walk_.folder, journalShown, &detail))
        return refuse(QStringLiteral("A change to %1 was interrupted, and its journal %2 could "
                                     "not be finished (%3). Nothing was changed; the account %4 "
                                     "runs the mend again:\n\n    %5")
                          .arg(shown_, journalShown,
                               detail.isEmpty() ? QStringLiteral("this account may not write the "
                                                                 "file")
                                                : detail,
                               me_, command_));
    if (::fstat(old_.fd, &oldInfo_) != 0)
        return refuse(QStringLiteral("%1 could not be measured (%2). Nothing was changed.")
                          .arg(shown_, SystemReason(errno)));
    finished_ =
        QStringLiteral(" The interrupted change in %1 was finished first.").arg(journalShown);
    journalAside_ = false;
    return Step::Done;
}

Step Mend::giveUp(const QString &why)
{
    const int left = fresh_.fd >= 0 ? pf::RemoveScratch(walk_.folder, scratch_.name, fresh_.fd) : 0;
    fresh_.reset();
    return refuse(QStringLiteral("The records in %1 were not mended: %2.").arg(folderPath_, why) +
                  ScratchLeft(pathOf(scratch_.name), left));
}

// Step 4: the new file, born this account's alone (0600) under a scratch name, held with the
// writers' lock before it has a name others see, so that a save that finds it at the name waits
// for the mend; the records in it, on disk, and only then widened to the class.
Step Mend::makeNew()
{
    written_ = 0;
    fromOld_ = Copied();
    fromNewcomer_ = Copied();
    scratch_ = pf::MakeScratchFile(walk_.folder, walk_.name, O_RDWR, 0600);
    fresh_.reset(scratch_.fd);
    if (fresh_.fd < 0)
        return refuse(QStringLiteral("No new file could be made in %1 (%2). Nothing was changed.")
                          .arg(folderPath_, SystemReason(scratch_.error)));
    if (!pf::TryRecordFileLock(fresh_.fd, true))
        return giveUp(QStringLiteral("the new file could not be locked (%1); nothing was changed")
                          .arg(SystemReason(errno)));
    bool readFailed = false;
    if (old_.fd >= 0 && !CopyRecords(old_.fd, oldInfo_.st_size, fresh_.fd, &written_,
                                     kMostMendedBytes, &fromOld_, &readFailed))
        return giveUp(readFailed ? QStringLiteral("%1 could not be read (%2); nothing was changed")
                                       .arg(shown_, SystemReason(errno))
                                 : QStringLiteral("the new file could not be written in %1 (%2); "
                                                  "nothing was changed")
                                       .arg(folderPath_, SystemReason(errno)));
    if (::fsync(fresh_.fd) != 0)
        return giveUp(QStringLiteral("the new file could not be written (%1); nothing was changed")
                          .arg(SystemReason(errno)));
    if (pf::WidenToClass(fresh_.fd, walk_.folder, pf::Writers::Class) == mode_t(-1))
        return giveUp(QStringLiteral("the new file could not be given the class's mode (%1); "
                                     "nothing was changed")
                          .arg(SystemReason(errno)));
    Reached(MendStep::Copied);
    return Step::Done;
}

// Step 5: the new file and whatever is at the name swap names in one step. What came to the
// name after the old file left it is taken in where the writers' lock kept every other mend
// out; otherwise it may be another mend's new file, holding the old file's records again, so
// the names are swapped back and the mend starts again.
Step Mend::swap()
{
    swapped_ = false;
    newcomer_ = false;
    const QString notSwapped = MendSwapIn(walk_.folder, scratch_.name, walk_.name, &swapped_,
                                          QStringLiteral("file"), shown_, me_, command_);
    if (!notSwapped.isEmpty())
        return giveUp(notSwapped);
    if (!swapped_ || (pin_.fd >= 0 && AtName(walk_.folder, scratch_.name, pin_.fd)))
        return Step::Done;
    struct stat thereInfo;
    if (::fstatat(walk_.folder, scratch_.name.constData(), &thereInfo, AT_SYMLINK_NOFOLLOW) != 0)
        return Step::Done; // gone already: its owner took it away
    if (held_ != Held::Writers) {
        bool back = false;
        if (pf::PutInPlace(walk_.folder, scratch_.name, walk_.name, pf::PutRule::Exchange, &back) ==
                0 &&
            back && AtName(walk_.folder, scratch_.name, fresh_.fd)) {
            if (const int left = pf::RemoveScratch(walk_.folder, scratch_.name, fresh_.fd))
                return refuse(QStringLiteral("The records in %1 were not mended: another file "
                                             "came to the name meanwhile; nothing was changed.")
                                  .arg(folderPath_) +
                              ScratchLeft(pathOf(scratch_.name), left));
            fresh_.reset();
            return Step::Again;
        }
    }
    // A newcomer: its records are taken in as the old file's were.
    newcomer_ = true;
    QString problem;
    Fd newcomer(
        pf::OpenOneNamed(walk_.folder, scratch_.name, thereInfo, O_RDONLY, &problem, &thereInfo));
    bool readFailed = false;
    if (newcomer.fd >= 0 && pf::WaitForRecordFileLock(newcomer.fd, false) &&
        ::fstat(newcomer.fd, &thereInfo) == 0 &&
        CopyRecords(newcomer.fd, thereInfo.st_size, fresh_.fd, &written_, kMostMendedBytes,
                    &fromNewcomer_, &readFailed) &&
        ::fsync(fresh_.fd) == 0)
        return Step::Done;
    if (S_ISREG(thereInfo.st_mode))
        unreadAside_ = QStringLiteral(" None of the records of the file that came to the name "
                                      "while it was mended are in the new file: they are kept "
                                      "in it, aside.");
    fromNewcomer_ = Copied();
    return Step::Done;
}

// What the message says of an old file that was not read, once it is aside at `where`: why, and
// the commands that bring its records in, each with the account that runs it. Root is given
// none: a file in a folder others may change may be a second name of any file.
QString Mend::unreadSaid(const QString &where) const
{
    const QString word = pf::ShellWord(where);
    const QString takeIn = takeInCommand(QFile::encodeName(QFileInfo(where).fileName()));
    const QString owner = pf::AccountName(oldInfo_.st_uid);
    if (!S_ISREG(oldInfo_.st_mode))
        return QString();
    if (pf::HasSecondName(oldInfo_))
        return QStringLiteral(
                   " It has %1 names (hard links), so none of its records were read: its other "
                   "name may be another class's RECORDS.DAT, linked in here by a student of both "
                   "classes. While it has a second name, the class whose file it is cannot save "
                   "to it. Where it is another class's file, the account %2 removes this name "
                   "alone, which leaves the file and its records under its other name:\n\n    "
                   "rm -- %3\n\nWhere it is this class's own, whoever gave it its other name "
                   "removes that name; then the account %2 takes its records in:\n\n    %4\n")
            .arg(oldInfo_.st_nlink)
            .arg(me_, word, takeIn);
    const uid_t self = ::geteuid();
    if (oldInfo_.st_uid == 0)
        return QStringLiteral(" The account %1 may not read it, and it belongs to the system's "
                              "own account, so none of its records is in the new file: they "
                              "are kept in %2, unread.")
            .arg(me_, where);
    // Only its owner may open it to the class's group, of which the owner is a member (a file
    // made in the class folder has that group already).
    const QString open = oldInfo_.st_uid == self ? QStringLiteral("chmod u+r %1").arg(word)
                         : oldInfo_.st_gid == walk_.folderInfo.st_gid
                             ? QStringLiteral("chmod 640 %1").arg(word)
                             : QStringLiteral("chgrp %1 %2 && chmod 640 %2")
                                   .arg(pf::GroupWord(walk_.folderInfo.st_gid), word);
    return QStringLiteral(" This account, %1, may not read it, so none of its records is in the "
                          "new file: they are kept in %2, unread. Its owner, the account %3, "
                          "alone can let this account read them: the account %3 runs\n\n    "
                          "%4\n\nand then the account %1 takes its records in, once:\n\n    %5\n")
        .arg(me_, where, owner, open, takeIn);
}

// Step 6: what the swap put on the scratch name goes aside under a name nobody could make first.
// The old file's owner may have taken it off the scratch name and put another file there in the
// moment between: the message says what the mend finds at the name it put aside, never more.
Step Mend::putAside()
{
    asides_.clear();
    if (!swapped_) {
        if (held_ != Held::Nothing)
            asides_.append(
                QStringLiteral("The old %1 was gone from its name when the new file took it")
                    .arg(shown_));
    } else {
        Reached(MendStep::Swapped);
        const QByteArray aside = pf::MoveAside(walk_.folder, scratch_.name, walk_.name);
        struct stat there;
        if (aside.isEmpty())
            return refuse(QStringLiteral("The new %1 has its name, but what was at it could not "
                                         "be moved aside from %2 (%3): it stays under that name, "
                                         "and no record is lost.")
                              .arg(shown_, pathOf(scratch_.name), SystemReason(errno)));
        const QString where = pathOf(aside);
        const bool isOld = !newcomer_ && pin_.fd >= 0 && AtName(walk_.folder, aside, pin_.fd);
        if (isOld) {
            asides_.append(QStringLiteral("The old %1 (%2) is kept aside as %3")
                               .arg(shown_, pf::DescribeWhatIsAt(oldInfo_), where));
            if (held_ == Held::Unopened)
                unreadAside_ = unreadSaid(where);
            if (held_ == Held::Unfound)
                unreadAside_ = MendLockedAllTheWhile(QStringLiteral("file"),
                                                     QStringLiteral("records"), holder_, where);
        } else if (::fstatat(walk_.folder, aside.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
            asides_.append(
                QStringLiteral("%1 (%2) is now at %3")
                    .arg(newcomer_
                             ? QStringLiteral("What came to %1 while it was mended").arg(shown_)
                             : QStringLiteral("What its owner put in the old %1's place "
                                              "once it was off the name")
                                   .arg(shown_),
                         pf::DescribeWhatIsAt(there), where));
        } else {
            asides_.append(QStringLiteral("What was at %1 went aside as %2 and is no longer there")
                               .arg(shown_, where));
        }
    }
    if (journalAside_)
        asides_.append(MendPutJournalAside(walk_.folder, journalName_, journalInfo_, folderPath_));
    return Step::Done;
}

// Step 7: the names on disk, the new file still at its name, and the message.
int Mend::report()
{
    const int flushed = pf::FlushFolder(walk_.folder);
    struct stat made;
    if (::fstat(fresh_.fd, &made) != 0)
        return Refuse(QStringLiteral("The new %1 could not be measured (%2).")
                          .arg(shown_, SystemReason(errno)));
    // Where the class may rename any name (a folder without the sticky bit), another account may
    // have moved the new file off the name by now: that is said, not a mend.
    if (!AtName(walk_.folder, walk_.name, fresh_.fd))
        return Refuse(QStringLiteral("The records of %1 were copied into a new file, but another "
                                     "account put something else at its name meanwhile: the "
                                     "folder %2 lets its group rename any file in it. %3. The "
                                     "account %4 makes the folder keep each file's name for its "
                                     "owner and runs the mend again:\n\n    chmod +t %5\n    %6")
                          .arg(shown_, folderPath_, asides_.join(QStringLiteral(". ")), me_,
                               pf::ShellWord(folderPath_), command_));
    QString text =
        QStringLiteral("%1 is now a file of the account %2, mode %3, group %4, with %5 kept "
                       "from the old one")
            .arg(shown_, pf::AccountName(made.st_uid))
            .arg(pf::OctalMode(made.st_mode))
            .arg(pf::GroupWord(made.st_gid))
            .arg(Records(fromOld_.records));
    if (held_ == Held::Nothing && !swapped_)
        text = QStringLiteral("There was no %1: it is now an empty file of the account %2, mode "
                              "%3, group %4, where the class's records go")
                   .arg(shown_, pf::AccountName(made.st_uid))
                   .arg(pf::OctalMode(made.st_mode))
                   .arg(pf::GroupWord(made.st_gid));
    if (fromNewcomer_.records > 0)
        text +=
            QStringLiteral(" and %1 saved while it was mended").arg(Records(fromNewcomer_.records));
    text += QStringLiteral(".") + finished_;
    if (!asides_.isEmpty())
        text += u' ' + asides_.join(QStringLiteral(". ")) + u'.';
    const qint64 notRecords = fromOld_.notRecords + fromNewcomer_.notRecords;
    if (notRecords > 0)
        text += QStringLiteral(" %1 pieces of 25 bytes that are no record (the program never "
                               "writes them) were left out.")
                    .arg(notRecords);
    const qint64 oldest = fromOld_.oldest + fromNewcomer_.oldest;
    if (oldest > 0)
        text += QStringLiteral(" The oldest %1 were left out, so that the class has room to "
                               "save; they are only in the file kept aside.")
                    .arg(Records(oldest));
    if (old_.fd >= 0 && oldInfo_.st_size > pf::kMaxRecordFileBytes)
        text += QStringLiteral(" The old file was %1 bytes long; what lies past %2 bytes, "
                               "which the program never writes, is only in the file kept aside.")
                    .arg(oldInfo_.st_size)
                    .arg(pf::kMaxRecordFileBytes);
    text += unreadAside_;
    // An owner outside the class folder's group cannot give the file the group.
    if (!pf::ClassMayWrite(walk_.folderInfo, made))
        text +=
            MendNotInClassGroup(QStringLiteral("write"), me_, walk_.folderInfo.st_gid, command_);
    if (flushed != 0) {
        Print(stdout, text);
        return Refuse(MendNotFlushed(folderPath_, flushed, shown_, me_, command_));
    }
    Print(stdout, text);
    return 0;
}

int Mend::mend()
{
    for (int tries = 0; tries < kMostTries; ++tries) {
        unreadAside_.clear();
        if (walk() == Step::Refused)
            return Refuse(refusal_);
        Reached(MendStep::Walked);
        Step step = holdOld();
        if (step == Step::Done)
            step = settleJournal();
        if (step == Step::Done)
            step = makeNew();
        if (step == Step::Done)
            step = swap();
        if (step == Step::Again)
            continue;
        if (step == Step::Done)
            step = putAside();
        if (step == Step::Refused)
            return Refuse(refusal_);
        return report();
    }
    return Refuse(QStringLiteral("Other files took the place of %1 each time it was mended. "
                                 "Nothing was changed; the account %2 runs the mend again:\n\n"
                                 "    %3")
                      .arg(shown_, me_, command_));
}

// Takes into RECORDS.DAT the records of a file kept aside in the folder, once: under the
// writers' lock of RECORDS.DAT the file is renamed first, so that no second run finds it under
// the name it was given, and its whole records (no file with a second name, no file of another
// folder) are appended. A failure puts the name back.
int Mend::takeIn(const QByteArray &asideName)
{
    if (walk() == Step::Refused)
        return Refuse(refusal_);
    const QString asideShown = pathOf(asideName);
    const QString notTaken =
        QStringLiteral("The records of %1 were not taken in: ").arg(asideShown);
    if (asideName.isEmpty() || asideName.contains('/') || asideName == "." || asideName == ".." ||
        asideName.compare(walk_.name, Qt::CaseInsensitive) == 0 ||
        asideName.compare(QByteArray(kRecordsName), Qt::CaseInsensitive) == 0)
        return Refuse(notTaken + QStringLiteral("it is to be the name of a file in %1 other than "
                                                "%2. Nothing was changed.")
                                     .arg(folderPath_, QLatin1String(kRecordsName)));
    // RECORDS.DAT: the folder owner's own, one name, held with the writers' lock.
    QString problem;
    Fd records(walk_.exists
                   ? pf::OpenOneNamed(walk_.folder, walk_.name, walk_.info, O_RDWR, &problem)
                   : -1);
    struct stat recordsInfo;
    const bool usable = records.fd >= 0 && pf::WaitForRecordFileLock(records.fd, true) &&
                        AtName(walk_.folder, walk_.name, records.fd, &recordsInfo) &&
                        recordsInfo.st_uid == ::geteuid() && !pf::HasSecondName(recordsInfo);
    if (!usable)
        return Refuse(notTaken + QStringLiteral("%1 is not a file of the account %2's own that "
                                                "it may lock now. Nothing was changed. The "
                                                "account %2 mends it first, then runs this "
                                                "command again:\n\n    %3")
                                     .arg(shown_, me_, command_));
    struct stat seen;
    if (::fstatat(walk_.folder, asideName.constData(), &seen, AT_SYMLINK_NOFOLLOW) != 0)
        return Refuse(notTaken + QStringLiteral("there is nothing at that name (%1; a file whose "
                                                "records were taken in has its name followed "
                                                "by .taken-in- and six letters and digits). "
                                                "Nothing was changed.")
                                     .arg(SystemReason(errno)));
    struct stat asideInfo;
    Fd aside(pf::OpenOneNamed(walk_.folder, asideName, seen, O_RDONLY, &problem, &asideInfo));
    if (aside.fd < 0)
        return Refuse(notTaken + QStringLiteral("%1 (%2). Nothing was changed.")
                                     .arg(problem, pf::DescribeWhatIsAt(seen)));
    // A lock held on it all the while stops nothing: no save goes to a file aside.
    const bool quiet = pf::WaitForRecordFileLock(aside.fd, false);
    // The name goes first, so that its records are taken in once.
    QByteArray taken;
    for (int tries = 0; tries < 100 && taken.isEmpty(); ++tries) {
        const QByteArray name = asideName + ".taken-in-" + pf::RandomNamePart(6);
        if (::renameat2(walk_.folder, asideName.constData(), walk_.folder, name.constData(),
                        RENAME_NOREPLACE) == 0)
            taken = name;
        else if (errno != EEXIST)
            break;
    }
    if (taken.isEmpty())
        return Refuse(notTaken + QStringLiteral("it could not be renamed (%1). Nothing was "
                                                "changed.")
                                     .arg(SystemReason(errno)));
    const auto putBack = [&](const QString &why) {
        ::renameat2(walk_.folder, taken.constData(), walk_.folder, asideName.constData(),
                    RENAME_NOREPLACE);
        return Refuse(notTaken + why + QStringLiteral(" Nothing was changed."));
    };
    if (!AtName(walk_.folder, taken, aside.fd))
        return putBack(QStringLiteral("another file was put at its name while it was opened."));
    if (::fstat(aside.fd, &asideInfo) != 0 || ::fstat(records.fd, &recordsInfo) != 0)
        return putBack(QStringLiteral("it could not be measured (%1).").arg(SystemReason(errno)));
    const qint64 before = recordsInfo.st_size / kActivityRecordLength * kActivityRecordLength;
    qint64 written = before;
    Copied copied;
    bool readFailed = false;
    if (!CopyRecords(aside.fd, asideInfo.st_size, records.fd, &written, pf::kMaxRecordFileBytes,
                     &copied, &readFailed) ||
        ::fsync(records.fd) != 0) {
        const int error = errno;
        if (::ftruncate(records.fd, recordsInfo.st_size) != 0)
            return Refuse(notTaken + QStringLiteral("writing %1 failed (%2), and it could not be "
                                                    "cut back to its %3 bytes (%4): the records "
                                                    "of %5 may be in it in part.")
                                         .arg(shown_, SystemReason(error))
                                         .arg(recordsInfo.st_size)
                                         .arg(SystemReason(errno), pathOf(taken)));
        return putBack(QStringLiteral("%1 could not be %2 (%3).")
                           .arg(readFailed ? asideShown : shown_,
                                readFailed ? QStringLiteral("read") : QStringLiteral("written"),
                                SystemReason(error)));
    }
    const int flushed = pf::FlushFolder(walk_.folder);
    QString text = QStringLiteral("%1 of %2 went into %3, which now holds %4. %2 is now named "
                                  "%5, so that its records are taken in once.")
                       .arg(Records(copied.records), asideShown, shown_,
                            Records(written / kActivityRecordLength), pathOf(taken));
    if (copied.notRecords > 0)
        text += QStringLiteral(" %1 pieces of 25 bytes that are no record were left out.")
                    .arg(copied.notRecords);
    if (copied.oldest > 0)
        text += QStringLiteral(" The oldest %1 were left out, for want of room; they are only "
                               "in %2.")
                    .arg(Records(copied.oldest), pathOf(taken));
    if (!quiet)
        text += QStringLiteral(" Another program held %1 locked all the while; its records as "
                               "they stood were taken in.")
                    .arg(asideShown);
    Print(stdout, text);
    if (flushed != 0)
        return Refuse(QStringLiteral("The folder %1 could not be flushed (%2): after a power cut "
                                     "the new name of %3 may be lost.")
                          .arg(folderPath_, SystemReason(flushed), asideShown));
    return 0;
}

} // namespace

void SetMendStepHookForTest(void (*hook)(MendStep))
{
    gStepHook = hook;
}

int MendRecords(const QStringList &arguments)
{
    const bool takeIn = arguments.size() == 3 && arguments[1] == QLatin1String(kTakeIn);
    if ((arguments.size() != 1 && !takeIn) || arguments.front().isEmpty()) {
        Print(stderr, QStringLiteral("Usage: %1 mend-records FOLDER [%2 NAME]")
                          .arg(QLatin1String(kToolName), QLatin1String(kTakeIn)));
        return 2;
    }
    const QString folderPath = QDir::cleanPath(QDir::current().absoluteFilePath(arguments.front()));
    Mend mend(folderPath, MendRecordsCommand(pf::ProgramFolder(), folderPath));
    return takeIn ? mend.takeIn(QFile::encodeName(arguments[2])) : mend.mend();
}

} // namespace class_tools
