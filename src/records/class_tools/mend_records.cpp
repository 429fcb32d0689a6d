// pemberic-class mend-records FOLDER: the class's RECORDS.DAT made the folder owner's again,
// every record kept.
//
// A RECORDS.DAT that a student made (a classmate's login found it before the teacher's), one with
// a second name, one a student made unreadable to the class, one made too long, a link or a pipe
// at the name, the name in several spellings, or none at all: the program refuses to use such a
// file, and removing it would lose the class's records. The folder's owner runs this instead,
// with no help from root: in the class folder, sticky and the teacher's, the folder's owner may
// move any file aside. The mend is a few steps:
//
//  1. It walks the folder as the program walks a class folder, to what is at the name, never
//     through a link there. Where the folder holds the name in several spellings, the class's
//     file is picked (this account's, of one name, before any other) and the others go aside,
//     each said with its owner, length and names.
//  2. It holds the old file: opened (never a link, a pipe or a file with a second name, which may
//     be another class's), locked with the writers' lock (the readers' lock where it may only
//     read it) before anything is measured, and found still at the name, of one name, once the
//     lock is had. A save that held the lock finishes first; a save that comes later waits until
//     the old file is aside, then finds the new one. A lock nobody lets go of within the one
//     wait stops nothing: the records the file holds then are read, and the file goes aside with
//     its lock. A file of this account's, of one name and the class's mode, holding records
//     alone, needs no mending: the mend says so and changes nothing.
//  3. A sealed journal of this account's own beside it is finished first.
//  4. The new file is born this account's alone under a scratch name, locked, given every whole
//     record (and nothing that is no record), flushed, and only then widened to the class.
//  5. The two names are swapped in one step, so that the name never stands free. What the swap
//     takes off the name is the old file, or, where the old file left the name while it was
//     held, a file made there meanwhile. Its records are taken in only where the writers' lock
//     kept other mends out; otherwise it may be another mend's new file, holding the old file's
//     records again, and the names are swapped back and the mend starts again. Where they cannot
//     be swapped back, or on the last try (other files kept taking the name, or one wait for a
//     lock ran out and the name then went to another file), the new file keeps the name and what
//     came is not read: it goes aside, with the take-in that brings its records in once.
//  6. The old file goes aside under a name nobody could make first, and what the message names
//     there is what the mend finds there; an old file of this account's is closed to the class's
//     writes. A file of several names is said with the other names the mend finds in the folder;
//     a link, with where it led and what is there.
//  7. The folder is flushed, and the message says what was done.
//
// Records kept aside unread (a file the teacher could not read, once its owner has opened it)
// come in with `mend-records FOLDER --take-in NAME`: under the lock of RECORDS.DAT the file is
// looked up on the list of what was taken in (TakenInList), renamed, put on the list, and only
// then are its records appended, so that they come in once, whatever the file is called later.
// Nothing is deleted.

#include "platform/file_io.h"
#include "platform/file_kind.h"
#include "platform/file_replace.h"
#include "platform/file_trust.h"
#include "platform/journal.h"
#include "platform/process.h"
#include "platform/recordfile.h"
#include "records/activity_record.h"
#include "records/class_tools/class_tools.h"
#include "records/record_files.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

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

// A name in a folder others may write, as a message shows it: one shell word, quoted where it
// needs to be.
QString Quoted(const QString &text)
{
    return pf::ShellWord(text);
}

// Calls `each` with the name and description of every entry of the open folder `folder`, never
// following a link, until it returns false or pf::EachEntryIn has looked at as many as it looks
// at: the number looked at, or -1 (errno set) when the folder could not be listed.
template <typename Each> int EachEntry(int folder, const Each &each)
{
    return pf::EachEntryIn(folder, [&](const QByteArray &name) {
        struct stat info;
        return ::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
               each(name, info);
    });
}

// The other names of the file `info` describes in the open folder `folder`, beside `except`:
// *looked says how many entries were looked at (-1: the folder could not be listed).
QList<QByteArray> OtherNamesIn(int folder, const struct stat &info, const QByteArray &except,
                               int *looked)
{
    QList<QByteArray> names;
    *looked = EachEntry(folder, [&](const QByteArray &name, const struct stat &entry) {
        if (name != except && pf::SameFile(entry, info))
            names.append(name);
        return qsizetype(names.size()) + 1 < qsizetype(info.st_nlink);
    });
    return names;
}

// One spelling of RECORDS.DAT in the class folder.
struct Spelling {
    QByteArray name;
    struct stat info;
};

// The spellings of `name` in the open folder `folder` (names equal to it without regard to ASCII
// case), the class's file first: a regular file of this account's (or root's) with one name
// before any other, then the spelling the program makes, then the longer file. At most
// kMostSpellings; *tooMany when there were more.
std::vector<Spelling> SpellingsIn(int folder, const QByteArray &name, bool *tooMany)
{
    constexpr int kMostSpellings = 16;
    std::vector<Spelling> found;
    *tooMany = false;
    EachEntry(folder, [&](const QByteArray &entry, const struct stat &info) {
        if (entry.size() != name.size() || entry.compare(name, Qt::CaseInsensitive) != 0)
            return true;
        if (found.size() == size_t(kMostSpellings)) {
            *tooMany = true;
            return false;
        }
        found.push_back({entry, info});
        return true;
    });
    const auto rank = [&](const Spelling &s) {
        const bool ours = s.info.st_uid == ::geteuid() || s.info.st_uid == 0;
        const bool plain = S_ISREG(s.info.st_mode) && !pf::HasSecondName(s.info);
        return std::make_tuple(ours && plain, plain, s.name == name, qint64(s.info.st_size));
    };
    std::sort(found.begin(), found.end(), [&](const Spelling &a, const Spelling &b) {
        return rank(a) != rank(b) ? rank(a) > rank(b) : a.name < b.name;
    });
    return found;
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

// The identity of the open file `info` describes, for the list of what was taken in: its device,
// its inode and its birth time, which no account sets (a freed inode number comes back, with
// another birth time); "dev:ino:0.0" where the file system keeps no birth time.
QByteArray IdentityOf(int fd, const struct stat &info)
{
    struct statx extended;
    qint64 born = 0;
    qint64 bornNs = 0;
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &extended) == 0 &&
        (extended.stx_mask & STATX_BTIME)) {
        born = extended.stx_btime.tv_sec;
        bornNs = extended.stx_btime.tv_nsec;
    }
    return QByteArray::number(quint64(info.st_dev)) + ':' +
           QByteArray::number(quint64(info.st_ino)) + ':' + QByteArray::number(born) + '.' +
           QByteArray::number(bornNs);
}

// The digest of the records the open file holds within the bound (what is no record left out, as
// the take-in leaves it out), in hex; "-" where it holds none. False, errno set, when reading
// fails.
bool DigestOfRecords(int fd, qint64 size, QByteArray *digest)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 records = 0;
    if (!ScanPieces(fd, size, [&](const char *piece) {
            if (IsActivityRecord(piece)) {
                hash.addData(QByteArrayView(piece, kActivityRecordLength));
                ++records;
            }
            return true;
        }))
        return false;
    *digest = records == 0 ? QByteArray("-") : hash.result().toHex();
    return true;
}

// The list of the files whose records were taken in: a file of this account's alone beside
// RECORDS.DAT (0600, one name), a line for each file taken in, its identity and the digest of its
// records. A file whose identity or records are on it is not taken in again, whatever its name
// now; a student, who cannot write the list, can neither add a file to it nor take one off. It
// is read and written under the writers' lock of RECORDS.DAT.
class TakenInList
{
  public:
    static constexpr char kName[] = "RECORDS.DAT-taken-in";
    // Its bound: some 8,000 files taken in.
    static constexpr qint64 kMostBytes = qint64(1) << 20;

    // Opens it in the open folder `folder`, made where there is none: empty, or why it may not be
    // used, for a message.
    QString open(int folder)
    {
        struct stat seen;
        for (int tries = 0; tries < 2 && fd_.fd < 0; ++tries) {
            if (::fstatat(folder, kName, &seen, AT_SYMLINK_NOFOLLOW) == 0) {
                QString problem;
                fd_.reset(pf::OpenOneNamed(folder, kName, seen, O_RDWR, &problem));
                if (fd_.fd < 0)
                    return QStringLiteral("%1: %2").arg(pf::DescribeWhatIsAt(seen), problem);
            } else if (errno != ENOENT) {
                return SystemReason(errno);
            } else {
                // Another run of this account's may make it first: it is looked at again.
                fd_.reset(pf::OpenInFolder(folder, kName, O_RDWR | O_CREAT | O_EXCL, 0600));
                if (fd_.fd < 0 && errno != EEXIST)
                    return SystemReason(errno);
            }
        }
        struct stat info;
        if (fd_.fd < 0 || ::fstat(fd_.fd, &info) != 0)
            return SystemReason(fd_.fd < 0 ? EEXIST : errno);
        if (info.st_uid != ::geteuid() || (info.st_mode & 0022) != 0)
            return QStringLiteral("it is %1, mode %2, not a file this account alone writes")
                .arg(pf::DescribeWhatIsAt(info), pf::OctalMode(info.st_mode));
        // Two runs of this account's at once (a mend beside a take-in) each add their line whole;
        // nobody else may open it to hold it.
        if (!pf::WaitForLock([this] { return ::flock(fd_.fd, LOCK_EX | LOCK_NB) == 0; }) ||
            ::fstat(fd_.fd, &info) != 0)
            return SystemReason(errno);
        if (info.st_size > kMostBytes)
            return QStringLiteral("it is %1 bytes long, past its bound of %2")
                .arg(info.st_size)
                .arg(kMostBytes);
        text_.resize(info.st_size);
        if (!pf::ReadAll(fd_.fd, text_.data(), text_.size(), 0))
            return SystemReason(errno);
        return QString();
    }

    // Whether a file of this identity, or with these very records, was taken in.
    bool holds(const QByteArray &identity, const QByteArray &digest) const
    {
        for (const QByteArray &line : text_.split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() == 2 &&
                (fields[0] == identity || (digest != "-" && fields[1] == digest)))
                return true;
        }
        return false;
    }

    // Adds the file, on disk before its records are taken in. False, errno set, when it failed.
    bool add(const QByteArray &identity, const QByteArray &digest)
    {
        const QByteArray line = identity + ' ' + digest + '\n';
        if (text_.size() + line.size() > kMostBytes) {
            errno = EFBIG;
            return false;
        }
        if (!pf::WriteAll(fd_.fd, line.constData(), line.size(), text_.size()) ||
            ::fsync(fd_.fd) != 0)
            return undo() && false;
        return true;
    }

    // Takes the file added off again: its records were not taken in. False when it could not be.
    bool undo()
    {
        const int error = errno;
        const bool done = ::ftruncate(fd_.fd, text_.size()) == 0 && ::fsync(fd_.fd) == 0;
        errno = error;
        return done;
    }

  private:
    Fd fd_;
    QByteArray text_;
};

// How the old file is held.
enum class Held {
    Nothing,  // nothing at the name
    Writers,  // the writers' lock: no save and no other mend beside it
    Readers,  // the readers' lock (this account may only read it): no save beside it
    Unfound,  // another held its lock all the while: read as it stood
    Unopened, // not read: no regular file, a second name, or a file this account may not read
    Replaced, // not read: on the last try, the name went to another file while it was looked at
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
    int copyIn(int records, int aside, TakenInList &list, const QByteArray &identity,
               const QByteArray &digest, const QByteArray &asideName, const QByteArray &taken,
               bool quiet);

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
    Step spellingsAside();
    Step holdOld();
    Step settleJournal();
    Step makeNew();
    Step swap();
    Step putAside();
    bool healthy();
    int reportHealthy();
    int report();
    QString unreadSaid(const QString &where) const;
    QString secondNameSaid(const struct stat &info, const QByteArray &aside) const;
    QString linkSaid() const;
    QString newcomerSaid(const struct stat &info, const QString &where) const;
    void closeAside();
    void listRead();
    QString listTaken(int fd, const struct stat &info);
    Step giveUp(const QString &why);

    const QString folderPath_;
    const QString command_;
    const QString me_;
    QString refusal_;

    pf::TrustedPath walk_;
    QString shown_; // RECORDS.DAT as messages name it
    // The spellings of RECORDS.DAT the folder held, the class's first, where it held several, and
    // what the mend said of those it put aside.
    std::vector<Spelling> spellings_;
    QString spellingsSaid_;
    // The last try: whatever is at the name then gives it to the new file, unread where the mend
    // did not read it, with no wait for a lock once one wait ran out.
    bool forced_ = false;
    bool waited_ = false; // a wait for the old file's lock ran out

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
    bool newcomerUnread_ = false;
    Fd newcomerRead_; // open on what came to the name meanwhile, where its records were read
    struct stat newcomerInfo_ = {};
    QStringList asides_;
    QString unreadAside_;
};

// Step 1: the walk the program takes to its records, ending on what is at the name, never
// through a link there.
Step Mend::walk()
{
    const QString given = QDir(folderPath_).filePath(QLatin1String(kRecordsName));
    // Where the folder holds the name in several spellings, the class's file is picked, and the
    // others go aside (spellingsAside); one spelling is the program's own pick.
    spellings_.clear();
    const auto pick = [this](int folder, const struct stat &info, const QByteArray &name,
                             QString *refusal) {
        bool tooMany = false;
        std::vector<Spelling> found = SpellingsIn(folder, name, &tooMany);
        if (tooMany)
            return pf::RecordFileSpellingPicker(folderPath_)(folder, info, name, refusal);
        refusal->clear();
        if (found.size() < 2)
            return found.empty() ? name : found.front().name;
        spellings_ = std::move(found);
        return spellings_.front().name;
    };
    walk_ = pf::WalkTrustedPath(given, pf::kNoOtherOwner, pf::MissingFolders::Leave, false,
                                pf::WalkRule::LinksInSharedFolders, pick);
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
    // The name went to another file while it was looked at: the mend starts again, but on its last
    // try it goes on, and what the swap takes off the name then goes aside unread.
    const auto replaced = [this] {
        if (!forced_)
            return Step::Again;
        old_.reset();
        pin_.reset();
        held_ = Held::Replaced;
        return Step::Done;
    };
    pin_.reset(pf::OpenInFolder(walk_.folder, walk_.name, O_PATH));
    if (pin_.fd < 0 || !pf::IsWhatTheWalkFound(pin_.fd, walk_.info, &oldInfo_))
        return replaced();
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
            return replaced();
        if (error == EMLINK || error == EACCES) {
            unopened_ = problem;
            return Step::Done;
        }
        return refuse(QStringLiteral("%1 could not be opened (%2). Nothing was changed.")
                          .arg(shown_, problem));
    }
    // The lock first, then the measure: a save that holds the lock now is in what is read. The
    // mend waits for a lock once: once a wait ran out, a lock held is not waited for again.
    bool locked = false;
    if (!waited_) {
        locked = MendWaitOutLock(old_.fd, writable, &holder_);
    } else if (!(locked = pf::TryRecordFileLock(old_.fd, writable)) &&
               (errno == EAGAIN || errno == EACCES)) {
        holder_ = pf::DescribeLockHolder(old_.fd, writable);
        locked = true;
    }
    if (!locked)
        return refuse(QStringLiteral("%1 could not be locked (%2). Nothing was changed.")
                          .arg(shown_, SystemReason(errno)));
    waited_ = waited_ || !holder_.isEmpty();
    held_ = !holder_.isEmpty() ? Held::Unfound : writable ? Held::Writers : Held::Readers;
    if (!pf::NameLeadsTo(walk_.folder, walk_.name, old_.fd))
        return replaced();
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
// the names are swapped back and the mend starts again. On the last try, or where the names
// could not be swapped back, it is not read: it goes aside, and the take-in brings its records
// in once.
Step Mend::swap()
{
    swapped_ = false;
    newcomer_ = false;
    newcomerUnread_ = false;
    const QString notSwapped = MendSwapIn(walk_.folder, scratch_.name, walk_.name, &swapped_,
                                          QStringLiteral("file"), shown_, me_, command_);
    if (!notSwapped.isEmpty())
        return giveUp(notSwapped);
    if (!swapped_ || (pin_.fd >= 0 && pf::NameLeadsTo(walk_.folder, scratch_.name, pin_.fd)))
        return Step::Done;
    struct stat thereInfo;
    if (::fstatat(walk_.folder, scratch_.name.constData(), &thereInfo, AT_SYMLINK_NOFOLLOW) != 0)
        return Step::Done; // gone already: its owner took it away
    newcomer_ = true;
    if (held_ != Held::Writers) {
        bool back = false;
        if (!forced_ &&
            pf::PutInPlace(walk_.folder, scratch_.name, walk_.name, pf::PutRule::Exchange, &back) ==
                0 &&
            back && pf::NameLeadsTo(walk_.folder, scratch_.name, fresh_.fd)) {
            if (const int left = pf::RemoveScratch(walk_.folder, scratch_.name, fresh_.fd))
                return refuse(QStringLiteral("The records in %1 were not mended: another file "
                                             "came to the name meanwhile; nothing was changed.")
                                  .arg(folderPath_) +
                              ScratchLeft(pathOf(scratch_.name), left));
            fresh_.reset();
            return Step::Again;
        }
        newcomerUnread_ = true;
        return Step::Done;
    }
    // A newcomer: its records are taken in as the old file's were.
    QString problem;
    Fd &newcomer = newcomerRead_;
    newcomer.reset(
        pf::OpenOneNamed(walk_.folder, scratch_.name, thereInfo, O_RDONLY, &problem, &thereInfo));
    bool readFailed = false;
    if (newcomer.fd >= 0 && pf::WaitForRecordFileLock(newcomer.fd, false) &&
        ::fstat(newcomer.fd, &thereInfo) == 0 &&
        CopyRecords(newcomer.fd, thereInfo.st_size, fresh_.fd, &written_, kMostMendedBytes,
                    &fromNewcomer_, &readFailed) &&
        ::fsync(fresh_.fd) == 0) {
        newcomerInfo_ = thereInfo;
        return Step::Done;
    }
    newcomer.reset();
    if (S_ISREG(thereInfo.st_mode))
        unreadAside_ = QStringLiteral(" None of the records of the file that came to the name "
                                      "while it was mended are in the new file: they are kept "
                                      "in it, aside.");
    fromNewcomer_ = Copied();
    return Step::Done;
}

// A file's kind, owner, length and number of names, for a message.
QString Described(const struct stat &info)
{
    return QStringLiteral("%1, %2 bytes, %3")
        .arg(pf::DescribeWhatIsAt(info))
        .arg(qint64(info.st_size))
        .arg(info.st_nlink == 1 ? QStringLiteral("1 name")
                                : QStringLiteral("%1 names").arg(qint64(info.st_nlink)));
}

// What the message says of an old file that was not read, once it is aside at `where`: why, and
// the commands that bring its records in, each with the account that runs it. Root is given
// none: a file in a folder others may change may be a second name of any file.
QString Mend::unreadSaid(const QString &where) const
{
    const QString word = Quoted(where);
    const QByteArray asideName = QFile::encodeName(QFileInfo(where).fileName());
    const QString takeIn = takeInCommand(asideName);
    const QString owner = pf::AccountName(oldInfo_.st_uid);
    if (S_ISLNK(oldInfo_.st_mode))
        return linkSaid();
    if (!S_ISREG(oldInfo_.st_mode))
        return QString();
    if (pf::HasSecondName(oldInfo_))
        return QStringLiteral(" It has %1 names (hard links), so none of its records were read.")
                   .arg(qint64(oldInfo_.st_nlink)) +
               secondNameSaid(oldInfo_, asideName);
    const uid_t self = ::geteuid();
    if (oldInfo_.st_uid == 0)
        return QStringLiteral(" The account %1 may not read it, and it belongs to the system's "
                              "own account, so none of its records is in the new file: they "
                              "are kept in %2, unread.")
            .arg(me_, word);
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
        .arg(me_, word, owner, open, takeIn);
}

// What the message says of a file of several names kept aside as `aside` in the folder: where its
// other names are, looked for in the class folder (never waiting, a bounded number of names),
// and the commands for what was found. No command removes a name unless the file keeps another
// name the mend found: a name elsewhere may be the last of another class's records.
QString Mend::secondNameSaid(const struct stat &info, const QByteArray &aside) const
{
    int looked = 0;
    const QList<QByteArray> others = OtherNamesIn(walk_.folder, info, aside, &looked);
    const QString asideWord = Quoted(pathOf(aside));
    if (!others.isEmpty()) {
        QStringList shown;
        QStringList commands;
        for (const QByteArray &name : others) {
            shown.append(Quoted(pathOf(name)));
            commands.append(QStringLiteral("rm -- ") + Quoted(pathOf(name)));
        }
        if (qint64(others.size()) + 1 >= qint64(info.st_nlink))
            return QStringLiteral(" Its other %1 in this folder: %2, the same file as %3. The "
                                  "account %4 removes %5, which leaves the file and its records "
                                  "under %3 alone, and then takes its records in, once:\n\n    "
                                  "%6\n    %7\n")
                .arg(others.size() == 1 ? QStringLiteral("name is") : QStringLiteral("names are"),
                     shown.join(QStringLiteral(", ")), asideWord, me_,
                     others.size() == 1 ? QStringLiteral("that name") : QStringLiteral("them"),
                     commands.join(QStringLiteral("\n    ")), takeInCommand(aside));
        return QStringLiteral(" Of its other names, %1 %2 in this folder, the same file as %3; "
                              "the others are in another folder, which the mend does not look "
                              "in. Nothing is removed here.")
            .arg(shown.join(QStringLiteral(", ")),
                 others.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"), asideWord);
    }
    const QString where =
        looked < 0
            ? QStringLiteral("%1, which could not be listed (%2)")
                  .arg(folderPath_, SystemReason(errno))
            : QStringLiteral("%1, where the mend looked at %2 names").arg(folderPath_).arg(looked);
    return QStringLiteral(
               " None of its other names is in %1: its other name is in another folder, maybe "
               "another class's RECORDS.DAT, linked in here by a student of both classes. While "
               "it has a second name, the class whose file it is cannot save to it. Nothing is "
               "removed here: a name elsewhere may be the last of that class's records. The "
               "account %2 finds its other names with\n\n    find %3 -xdev -samefile %4 "
               "2>/dev/null\n\nand once one is found, that name holds its records, and %4 is a "
               "name the class needs no more. Where it is this class's own file, whoever gave it "
               "its other name removes that name; then the account %2 takes its records in, "
               "once:\n\n    %5\n")
        .arg(where, me_, Quoted(QFileInfo(folderPath_).path()), asideWord, takeInCommand(aside));
}

// What the message says of a symbolic link kept aside: where it led and what is there, looked at
// and never opened, and how the records there come in: the owner of the file there moves it into
// the class folder, under a name nobody could make first, and this account takes it in.
QString Mend::linkSaid() const
{
    char target[4096];
    const ssize_t length = pin_.fd >= 0 ? ::readlinkat(pin_.fd, "", target, sizeof target) : -1;
    if (length <= 0 || size_t(length) == sizeof target)
        return QString();
    const QByteArray led(target, int(length));
    const QString ledPath = QDir(folderPath_).filePath(QFile::decodeName(led));
    struct stat there;
    if (::fstatat(walk_.folder, led.constData(), &there, AT_SYMLINK_NOFOLLOW) != 0)
        return QStringLiteral(" It led to %1, where there is nothing (%2).")
            .arg(Quoted(QFile::decodeName(led)), SystemReason(errno));
    QString text = QStringLiteral(" It led to %1, %2 (%3), which the mend did not read: it is "
                                  "in a folder the mend does not trust.")
                       .arg(Quoted(QFile::decodeName(led)), Quoted(ledPath), Described(there));
    if (!S_ISREG(there.st_mode) || pf::HasSecondName(there) || there.st_uid == 0)
        return text;
    const QByteArray into = QByteArray(kRecordsName) + ".from-link-" + pf::RandomNamePart(6);
    return text + QStringLiteral(" Its records come in once its owner, the account %1, has moved "
                                 "it into the class folder:\n\n    mv -n -T -- %2 %3\n\nand then "
                                 "the account %4 takes them in, once:\n\n    %5\n")
                      .arg(pf::AccountName(there.st_uid), Quoted(ledPath), Quoted(pathOf(into)),
                           me_, takeInCommand(into));
}

// What the message says of a file that came to the name while it was mended and was not read,
// now aside at `where`: whose it is, and the take-in that brings its records in once.
QString Mend::newcomerSaid(const struct stat &info, const QString &where) const
{
    QString text = QStringLiteral(" None of the records of %1 (%2) were read")
                       .arg(Quoted(where), Described(info));
    if (held_ == Held::Replaced || forced_)
        text += QStringLiteral(": other files took the name each time the mend looked, so the new "
                               "file took it from whatever was there, a file of the account %1")
                    .arg(Quoted(pf::AccountName(info.st_uid)));
    if (!S_ISREG(info.st_mode) || pf::HasSecondName(info))
        return text + u'.';
    return text + QStringLiteral(". Where its records are the class's, the account %1 takes them "
                                 "in, once:\n\n    %2\n")
                      .arg(me_, takeInCommand(QFile::encodeName(QFileInfo(where).fileName())));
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
        const bool isOld =
            !newcomer_ && pin_.fd >= 0 && pf::NameLeadsTo(walk_.folder, aside, pin_.fd);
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
            if (newcomerUnread_)
                unreadAside_ = newcomerSaid(there, where);
        } else {
            asides_.append(QStringLiteral("What was at %1 went aside as %2 and is no longer there")
                               .arg(shown_, where));
        }
    }
    if (journalAside_)
        asides_.append(MendPutJournalAside(walk_.folder, journalName_, journalInfo_, folderPath_));
    return Step::Done;
}

// The spellings of RECORDS.DAT beside the class's file go aside, each said with its owner, length
// and names, so that the class's saves find one file (the program refuses a name it finds in
// several spellings it trusts). The class's file is picked as SpellingsIn orders them; the one
// the class saves to is said. A spelling that is the class's own file under another name is not
// moved: its name goes, by the command given, which leaves the file under the class's name.
Step Mend::spellingsAside()
{
    if (spellings_.size() < 2)
        return Step::Done;
    const Spelling &kept = spellings_.front();
    QStringList said;
    said.append(QStringLiteral("The folder held %1 in %2 spellings. %3 (%4) is the class's "
                               "file, the one the class saves to.")
                    .arg(QLatin1String(kRecordsName))
                    .arg(spellings_.size())
                    .arg(Quoted(pathOf(kept.name)), Described(kept.info)));
    for (size_t i = 1; i < spellings_.size(); ++i) {
        const Spelling &other = spellings_[i];
        const QString shown = Quoted(pathOf(other.name));
        if (pf::SameFile(other.info, kept.info))
            return refuse(QStringLiteral("%1 %2 is another name of that very file: the account "
                                         "%3 removes that name, which leaves the file and its "
                                         "records under %4, and runs the mend again:\n\n    rm -- "
                                         "%2\n    %5\n\nNothing was changed.")
                              .arg(said.front(), shown, me_, Quoted(pathOf(kept.name)), command_));
        struct stat now;
        if (::fstatat(walk_.folder, other.name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
            !pf::SameFile(now, other.info)) {
            said.append(
                QStringLiteral("%1 changed while the mend looked, and was left.").arg(shown));
            continue;
        }
        const QByteArray aside = pf::MoveAside(walk_.folder, other.name, other.name);
        if (aside.isEmpty()) {
            said.append(QStringLiteral("%1 (%2) could not be moved aside (%3).")
                            .arg(shown, Described(other.info), SystemReason(errno)));
            continue;
        }
        QString text = QStringLiteral("%1 (%2) is not, and is kept aside as %3.")
                           .arg(shown, Described(other.info), Quoted(pathOf(aside)));
        // One of this account's own, of one name, is closed to the class's writes there.
        if (S_ISREG(other.info.st_mode) && other.info.st_uid == ::geteuid() &&
            !pf::HasSecondName(other.info)) {
            QString problem;
            const Fd held(pf::OpenOneNamed(walk_.folder, aside, other.info, O_RDONLY, &problem));
            if (held.fd < 0 || ::fchmod(held.fd, other.info.st_mode & 0740) != 0)
                text += QStringLiteral(" The class may still write it: it could not be closed to "
                                       "the class (%1).")
                            .arg(held.fd < 0 ? problem : SystemReason(errno));
        }
        if (S_ISREG(other.info.st_mode) && pf::HasSecondName(other.info))
            text += secondNameSaid(other.info, aside);
        else if (S_ISREG(other.info.st_mode))
            text += QStringLiteral(" Where its records are the class's, the account %1 takes "
                                   "them in, once:\n\n    %2\n")
                        .arg(me_, takeInCommand(aside));
        said.append(text);
    }
    spellingsSaid_ = u' ' + said.join(u' ');
    spellings_.clear();
    return Step::Done;
}

// Whether the old file needs no mending: this account's, of one name, the class's to write as the
// program makes it, every piece of it a record, within the room the mend leaves, and no journal
// beside it.
bool Mend::healthy()
{
    if (held_ != Held::Writers || old_.fd < 0 || journalAside_ || !finished_.isEmpty() ||
        oldInfo_.st_uid != ::geteuid() || pf::HasSecondName(oldInfo_) ||
        oldInfo_.st_size > kMostMendedBytes || oldInfo_.st_size % kActivityRecordLength != 0 ||
        !pf::ClassMayWrite(walk_.folderInfo, oldInfo_) ||
        (oldInfo_.st_mode & 07777) !=
            pf::ClassFileMode(walk_.folderInfo, oldInfo_.st_gid, pf::Writers::Class))
        return false;
    bool records = true;
    return ScanPieces(old_.fd, oldInfo_.st_size,
                      [&](const char *piece) { return records = IsActivityRecord(piece); }) &&
           records;
}

// The old file, once the swap took it off the name and where it is this account's own with one
// name, is closed to the class's writes, through the descriptor the mend holds: nothing the class
// writes goes to a file aside. Empty, or what the message says when it could not be.
void Mend::closeAside()
{
    if (!swapped_ || newcomer_ || old_.fd < 0 || oldInfo_.st_uid != ::geteuid() ||
        pf::HasSecondName(oldInfo_))
        return;
    if (::fchmod(old_.fd, oldInfo_.st_mode & 0740) != 0)
        unreadAside_ += QStringLiteral(" The class may still write the old file aside: it could "
                                       "not be closed to the class (%1).")
                            .arg(SystemReason(errno));
}

// The files whose records the mend read into the new file, now that it has the name, go on the
// list of what was taken in, so that no take-in brings their records in again, whatever the files
// are called later.
void Mend::listRead()
{
    if (old_.fd >= 0 && fromOld_.records > 0)
        unreadAside_ += listTaken(old_.fd, oldInfo_);
    if (newcomerRead_.fd >= 0 && fromNewcomer_.records > 0)
        unreadAside_ += listTaken(newcomerRead_.fd, newcomerInfo_);
    newcomerRead_.reset();
}

// Puts the open file `info` describes on the list of what was taken in: empty, or what the
// message says when it could not.
QString Mend::listTaken(int fd, const struct stat &info)
{
    TakenInList list;
    QString problem = list.open(walk_.folder);
    QByteArray digest;
    if (problem.isEmpty() && !DigestOfRecords(fd, info.st_size, &digest))
        problem = SystemReason(errno);
    const QByteArray identity = IdentityOf(fd, info);
    if (problem.isEmpty() && !list.holds(identity, digest) && !list.add(identity, digest))
        problem = SystemReason(errno);
    if (problem.isEmpty())
        return QString();
    return QStringLiteral(" The list of what was taken in, %1, could not be given the file "
                          "whose records were read (%2): a take-in of that file would bring "
                          "them in again.")
        .arg(pathOf(TakenInList::kName), problem);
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
    if (!pf::NameLeadsTo(walk_.folder, walk_.name, fresh_.fd))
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
    if (held_ == Held::Replaced)
        text = QStringLiteral("%1 is now a file of the account %2, mode %3, group %4")
                   .arg(shown_, pf::AccountName(made.st_uid))
                   .arg(pf::OctalMode(made.st_mode))
                   .arg(pf::GroupWord(made.st_gid));
    if (held_ == Held::Nothing && !swapped_)
        text = QStringLiteral("There was no %1: it is now an empty file of the account %2, mode "
                              "%3, group %4, where the class's records go")
                   .arg(shown_, pf::AccountName(made.st_uid))
                   .arg(pf::OctalMode(made.st_mode))
                   .arg(pf::GroupWord(made.st_gid));
    if (fromNewcomer_.records > 0)
        text +=
            QStringLiteral(" and %1 saved while it was mended").arg(Records(fromNewcomer_.records));
    text += QStringLiteral(".") + finished_ + spellingsSaid_;
    // The last try went on whatever was at the name: whose it was is said.
    if (forced_ && held_ != Held::Nothing && held_ != Held::Replaced)
        text += QStringLiteral(" Other files took the name while the mend looked, so the new file "
                               "took it from what was there then, a file of the account %1.")
                    .arg(Quoted(pf::AccountName(oldInfo_.st_uid)));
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

// Says that the old file needs no mending, and what else was done.
int Mend::reportHealthy()
{
    Print(stdout, QStringLiteral("%1 needs no mending: it is a file of the account %2 of one name, "
                                 "mode %3, group %4, holding %5, which the class saves to.%6%7")
                      .arg(shown_, pf::AccountName(oldInfo_.st_uid))
                      .arg(pf::OctalMode(oldInfo_.st_mode))
                      .arg(pf::GroupWord(oldInfo_.st_gid))
                      .arg(Records(oldInfo_.st_size / kActivityRecordLength))
                      .arg(spellingsSaid_, spellingsSaid_.isEmpty()
                                               ? QStringLiteral(" Nothing was changed.")
                                               : QStringLiteral(" Nothing else was changed.")));
    return 0;
}

int Mend::mend()
{
    spellingsSaid_.clear();
    // A refusal says first what was put aside before it.
    const auto refused = [this] {
        if (!spellingsSaid_.isEmpty())
            Print(stdout, spellingsSaid_.trimmed());
        return Refuse(refusal_);
    };
    for (int tries = 0; tries < kMostTries; ++tries) {
        unreadAside_.clear();
        // One wait for a lock ran out and the name then went to another file, or this is the
        // last try: the name goes to the new file whatever is there.
        forced_ = waited_ || tries == kMostTries - 1;
        if (walk() == Step::Refused || spellingsAside() == Step::Refused)
            return refused();
        Reached(MendStep::Walked);
        Step step = holdOld();
        if (step == Step::Done)
            step = settleJournal();
        if (step == Step::Done && healthy())
            return reportHealthy();
        if (step == Step::Done)
            step = makeNew();
        if (step == Step::Done)
            step = swap();
        if (step == Step::Again)
            continue;
        if (step == Step::Done)
            step = putAside();
        if (step == Step::Refused)
            return refused();
        closeAside();
        listRead();
        return report();
    }
    return Refuse(QStringLiteral("The records in %1 were not mended. Nothing was changed.")
                      .arg(folderPath_)); // the last try goes on whatever is at the name
}

// Takes into RECORDS.DAT the records of a file kept aside in the folder, once: under the
// writers' lock of RECORDS.DAT the file is looked up on the list of what was taken in, which
// keeps its identity and the digest of its records, so that it is never taken in again, whatever
// it is called by then; it is renamed first, under a name nobody could make first, and put on the
// list; its whole records (no file with a second name, no file of another folder) are then
// appended. A failure takes it off the list again and puts the name back, and says where it is.
int Mend::takeIn(const QByteArray &asideName)
{
    if (walk() == Step::Refused)
        return Refuse(refusal_);
    const QString asideShown = Quoted(pathOf(asideName));
    const QString notTaken =
        QStringLiteral("The records of %1 were not taken in: ").arg(asideShown);
    if (asideName.isEmpty() || asideName.contains('/') || asideName == "." || asideName == ".." ||
        asideName.compare(walk_.name, Qt::CaseInsensitive) == 0 ||
        asideName.compare(QByteArray(kRecordsName), Qt::CaseInsensitive) == 0 ||
        asideName == TakenInList::kName)
        return Refuse(notTaken + QStringLiteral("it is to be the name of a file in %1 other than "
                                                "%2 and %3. Nothing was changed.")
                                     .arg(folderPath_, QLatin1String(kRecordsName),
                                          QLatin1String(TakenInList::kName)));
    // RECORDS.DAT: the folder owner's own, one name, held with the writers' lock.
    QString problem;
    Fd records(walk_.exists
                   ? pf::OpenOneNamed(walk_.folder, walk_.name, walk_.info, O_RDWR, &problem)
                   : -1);
    struct stat recordsInfo;
    const bool usable = records.fd >= 0 && pf::WaitForRecordFileLock(records.fd, true) &&
                        pf::NameLeadsTo(walk_.folder, walk_.name, records.fd, &recordsInfo) &&
                        recordsInfo.st_uid == ::geteuid() && !pf::HasSecondName(recordsInfo);
    if (!usable)
        return Refuse(notTaken + QStringLiteral("%1 is not a file of the account %2's own, of one "
                                                "name, that it may lock now. Nothing was changed. "
                                                "The account %2 mends it first, then runs this "
                                                "command again:\n\n    %3")
                                     .arg(shown_, me_, command_));
    TakenInList list;
    const QString listProblem = list.open(walk_.folder);
    if (!listProblem.isEmpty())
        return Refuse(notTaken + QStringLiteral("the list of what was taken in, %1, may not be "
                                                "used (%2). Nothing was changed. The account %3 "
                                                "moves it aside, and runs the take-in again:\n\n"
                                                "    %4")
                                     .arg(pathOf(TakenInList::kName), listProblem, me_,
                                          MoveNameAsideCommand(pathOf(TakenInList::kName))));
    struct stat seen;
    if (::fstatat(walk_.folder, asideName.constData(), &seen, AT_SYMLINK_NOFOLLOW) != 0)
        return Refuse(notTaken + QStringLiteral("there is nothing at that name (%1). Nothing was "
                                                "changed.")
                                     .arg(SystemReason(errno)));
    struct stat asideInfo;
    Fd aside(pf::OpenOneNamed(walk_.folder, asideName, seen, O_RDONLY, &problem, &asideInfo));
    if (aside.fd < 0)
        return Refuse(notTaken + QStringLiteral("%1 (%2). Nothing was changed.")
                                     .arg(problem, pf::DescribeWhatIsAt(seen)));
    // A lock held on it all the while stops nothing: no save goes to a file aside.
    const bool quiet = pf::WaitForRecordFileLock(aside.fd, false);
    QByteArray digest;
    if (::fstat(aside.fd, &asideInfo) != 0 ||
        !DigestOfRecords(aside.fd, asideInfo.st_size, &digest))
        return Refuse(notTaken + QStringLiteral("it could not be read (%1). Nothing was changed.")
                                     .arg(SystemReason(errno)));
    const QByteArray identity = IdentityOf(aside.fd, asideInfo);
    if (list.holds(identity, digest))
        return Refuse(notTaken + QStringLiteral("they were taken in already, once (%1 keeps what "
                                                "was taken in, whatever it is called now). "
                                                "Nothing was changed.")
                                     .arg(pathOf(TakenInList::kName)));
    // The name goes first, so that no second run finds it under the name it was given.
    const QByteArray taken = pf::MoveAside(walk_.folder, asideName, asideName + ".taken-in");
    if (taken.isEmpty())
        return Refuse(notTaken + QStringLiteral("it could not be renamed (%1). Nothing was "
                                                "changed.")
                                     .arg(SystemReason(errno)));
    return copyIn(records.fd, aside.fd, list, identity, digest, asideName, taken, quiet);
}

// The rest of the take-in, once the file is renamed `taken`: put on the list, its records
// appended to RECORDS.DAT (open as `records`, locked), and what was done said.
int Mend::copyIn(int records, int aside, TakenInList &list, const QByteArray &identity,
                 const QByteArray &digest, const QByteArray &asideName, const QByteArray &taken,
                 bool quiet)
{
    const QString asideShown = Quoted(pathOf(asideName));
    const QString notTaken =
        QStringLiteral("The records of %1 were not taken in: ").arg(asideShown);
    // Nothing was taken in: the file gets its name back, and the message says where it is.
    const auto putBack = [&](const QString &why) {
        if (::renameat2(walk_.folder, taken.constData(), walk_.folder, asideName.constData(),
                        RENAME_NOREPLACE) == 0)
            return Refuse(notTaken + why + QStringLiteral(" Nothing was changed."));
        return Refuse(notTaken + why +
                      QStringLiteral(" It could not be given its name back (%1): it is now named "
                                     "%2, and holds its records as before; nothing else was "
                                     "changed.")
                          .arg(SystemReason(errno), Quoted(pathOf(taken))));
    };
    struct stat asideInfo;
    struct stat recordsInfo;
    if (!pf::NameLeadsTo(walk_.folder, taken, aside))
        return putBack(QStringLiteral("another file was put at its name while it was opened."));
    if (::fstat(aside, &asideInfo) != 0 || ::fstat(records, &recordsInfo) != 0)
        return putBack(QStringLiteral("it could not be measured (%1).").arg(SystemReason(errno)));
    if (!list.add(identity, digest))
        return putBack(QStringLiteral("the list of what was taken in, %1, could not be written "
                                      "(%2).")
                           .arg(pathOf(TakenInList::kName), SystemReason(errno)));
    const qint64 before = recordsInfo.st_size / kActivityRecordLength * kActivityRecordLength;
    qint64 written = before;
    Copied copied;
    bool readFailed = false;
    if (!CopyRecords(aside, asideInfo.st_size, records, &written, pf::kMaxRecordFileBytes, &copied,
                     &readFailed) ||
        ::fsync(records) != 0) {
        const int error = errno;
        if (::ftruncate(records, recordsInfo.st_size) != 0)
            return Refuse(notTaken + QStringLiteral("writing %1 failed (%2), and it could not be "
                                                    "cut back to its %3 bytes (%4): the records "
                                                    "of %5 may be in it in part.")
                                         .arg(shown_, SystemReason(error))
                                         .arg(recordsInfo.st_size)
                                         .arg(SystemReason(errno), Quoted(pathOf(taken))));
        if (!list.undo())
            return Refuse(notTaken +
                          QStringLiteral("%1 could not be %2 (%3), and %4 could not be "
                                         "taken off the list of what was taken in (%5): "
                                         "it is now named %4, and its records are in it "
                                         "alone; the account %6 copies them by hand.")
                              .arg(readFailed ? asideShown : shown_,
                                   readFailed ? QStringLiteral("read") : QStringLiteral("written"),
                                   SystemReason(error), Quoted(pathOf(taken)), SystemReason(errno),
                                   me_));
        return putBack(QStringLiteral("%1 could not be %2 (%3).")
                           .arg(readFailed ? asideShown : shown_,
                                readFailed ? QStringLiteral("read") : QStringLiteral("written"),
                                SystemReason(error)));
    }
    const int flushed = pf::FlushFolder(walk_.folder);
    QString text = QStringLiteral("%1 of %2 went into %3, which now holds %4. %2 is now named "
                                  "%5, and is on the list of what was taken in, so that its "
                                  "records are taken in once, whatever it is called.")
                       .arg(Records(copied.records), asideShown, shown_,
                            Records(written / kActivityRecordLength), Quoted(pathOf(taken)));
    if (copied.notRecords > 0)
        text += QStringLiteral(" %1 pieces of 25 bytes that are no record were left out.")
                    .arg(copied.notRecords);
    if (copied.oldest > 0)
        text += QStringLiteral(" The oldest %1 were left out, for want of room; they are only "
                               "in %2.")
                    .arg(Records(copied.oldest), Quoted(pathOf(taken)));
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
    if (const QString wrong =
            WrongFolder(FolderUse::Records, folderPath,
                        ToolCommand("mend-records", QStringList{folderPath} + arguments.mid(1)));
        !wrong.isEmpty())
        return Refuse(wrong);
    Mend mend(folderPath, MendRecordsCommand(pf::ProgramFolder(), folderPath));
    return takeIn ? mend.takeIn(QFile::encodeName(arguments[2])) : mend.mend();
}

} // namespace class_tools
