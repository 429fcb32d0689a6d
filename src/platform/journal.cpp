#include "platform/journal.h"

#include "platform/clean_up.h"
#include "platform/fatal.h"
#include "platform/file_io.h"
#include "platform/file_trust.h"
#include "platform/test_hooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace pf
{

namespace
{

// The journal: a heading, the new content, and, once that is on disk, a closing mark. The
// heading holds a mark, the number of bytes of the file kept as they are, and the file it was
// written for: its device, its inode and its length then. The closing mark is followed by the
// content's length. Only a journal with both marks and the length they promise is sealed.
// Numbers are stored least significant byte first, whatever machine wrote them.
constexpr char kJournalMark[8] = {'P', 'M', 'B', 'J', 'R', 'N', 'L', '2'};
constexpr char kJournalEndMark[8] = {'P', 'M', 'B', 'J', 'D', 'O', 'N', 'E'};
constexpr qint64 kJournalHeadBytes = 40;
constexpr qint64 kJournalEndBytes = 16;
constexpr char kOlderJournalMark[8] = {'P', 'M', 'B', 'J', 'R', 'N', 'L', '1'};
constexpr qint64 kOlderHeadBytes = 16;
// Copies move about a megabyte at a time.
constexpr qint64 kCopyBlockBytes = 1 << 20;

void (*gRewriteStepHook)(RewriteStep) = nullptr;
int (*gRetireFault)(RetireStep) = nullptr;

// The failure a test puts in place of a step that takes a journal out of use: true, errno set,
// where there is one.
bool Faulted(RetireStep step)
{
    const int error = gRetireFault ? gRetireFault(step) : 0;
    if (error != 0)
        errno = error;
    return error != 0;
}

void Reached(RewriteStep step)
{
    if (gRewriteStepHook)
        gRewriteStepHook(step);
}

void PutNumber(char *to, quint64 value)
{
    for (int i = 0; i < 8; ++i)
        to[i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

quint64 GetNumber(const char *from)
{
    quint64 value = 0;
    for (int i = 0; i < 8; ++i)
        value |= quint64(static_cast<unsigned char>(from[i])) << (8 * i);
    return value;
}

// Copies length bytes of one file into another, block by block, inside the kernel where it can.
bool CopyBetween(int from, off_t fromAt, int to, off_t toAt, qint64 length)
{
    bool inKernel = true;
    QByteArray buffer;
    while (length > 0) {
        const qint64 block = std::min(length, kCopyBlockBytes);
        if (inKernel) {
            loff_t in = fromAt, out = toAt;
            const ssize_t copied =
                ::copy_file_range(from, &in, to, &out, static_cast<size_t>(block), 0);
            if (copied > 0) {
                fromAt += copied;
                toAt += copied;
                length -= copied;
                Reached(RewriteStep::FileBlockWritten);
                continue;
            }
            if (copied < 0 && errno == EINTR)
                continue;
            if (copied < 0 && errno != EXDEV && errno != ENOSYS && errno != EINVAL &&
                errno != EOPNOTSUPP && errno != EBADF)
                return false;
            inKernel = false; // not between these files: copy through memory
            buffer.resize(kCopyBlockBytes);
        }
        if (!ReadAll(from, buffer.data(), block, fromAt) ||
            !WriteAll(to, buffer.constData(), block, toAt))
            return false;
        fromAt += block;
        toAt += block;
        length -= block;
        Reached(RewriteStep::FileBlockWritten);
    }
    return true;
}

bool SyncFile(int fd)
{
    int result;
    do {
        result = ::fsync(fd);
    } while (result < 0 && errno == EINTR);
    return result == 0;
}

// Where a journal is: the folder the file was found in, held open since, and the journal's name
// there. Nothing about a journal is looked up through the folder's path, which another account
// could have steered elsewhere meanwhile.
struct JournalPlace {
    int folder = -1;
    QByteArray name;
};

JournalPlace PlaceOf(int folderFd, const QString &journalPath)
{
    return {folderFd, NativePath(QFileInfo(journalPath).fileName())};
}

// Makes a removal or a creation in the folder last: true once it is on disk.
bool SyncFolder(const JournalPlace &journal)
{
    return FlushFolder(journal.folder) == 0;
}

int OpenJournal(const JournalPlace &journal, int access)
{
    return OpenInFolder(journal.folder, journal.name, access);
}

bool RemoveJournal(const JournalPlace &journal)
{
    return !Faulted(RetireStep::Remove) &&
           ::unlinkat(journal.folder, journal.name.constData(), 0) == 0;
}

// Whether a journal counts for the file: the file's owner or root wrote it, and nobody else may
// write it (the one answer of OthersWhoMayChange, asked of the open journal `journalFd`, for its
// access list). Only they may rewrite the file, so a journal anyone else wrote, moved in or let
// others write grants nothing.
bool Trusted(const struct stat &journal, int journalFd, const struct stat &file)
{
    return (journal.st_uid == 0 || journal.st_uid == file.st_uid) &&
           OthersWhoMayChange(journal, journal.st_uid, journalFd).nobody();
}

// Who can finish a change kept in a journal of that owner, for a message.
QString Finisher(uid_t owner)
{
    return owner == 0 ? QStringLiteral("root") : AccountName(owner) + QStringLiteral(" or root");
}

struct Heading {
    qint64 headBytes = kJournalHeadBytes;
    bool older = false; // the previous build's form, which names no file and no old length
    qint64 kept = 0;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 oldLength = 0;
    qint64 contentLength = 0;
};

// Whether the open journal is sealed, with its heading. The previous build's journals
// (PMBJRNL1) have a 16-byte heading: the mark and the bytes kept.
bool ReadSealed(int fd, qint64 size, Heading *heading)
{
    char head[kJournalHeadBytes];
    char end[kJournalEndBytes];
    if (size < kOlderHeadBytes + kJournalEndBytes || !ReadAll(fd, head, kOlderHeadBytes, 0) ||
        !ReadAll(fd, end, kJournalEndBytes, size - kJournalEndBytes) ||
        std::memcmp(end, kJournalEndMark, 8) != 0)
        return false;
    if (std::memcmp(head, kOlderJournalMark, 8) == 0) {
        heading->headBytes = kOlderHeadBytes;
        heading->older = true;
        heading->kept = qint64(GetNumber(head + 8));
        heading->contentLength = qint64(GetNumber(end + 8));
        return heading->kept >= 0 &&
               heading->contentLength == size - kOlderHeadBytes - kJournalEndBytes;
    }
    if (size < kJournalHeadBytes + kJournalEndBytes || !ReadAll(fd, head, kJournalHeadBytes, 0) ||
        std::memcmp(head, kJournalMark, 8) != 0)
        return false;
    heading->kept = qint64(GetNumber(head + 8));
    heading->device = GetNumber(head + 16);
    heading->inode = GetNumber(head + 24);
    heading->oldLength = qint64(GetNumber(head + 32));
    heading->contentLength = qint64(GetNumber(end + 8));
    return heading->kept >= 0 && heading->oldLength >= heading->kept &&
           heading->contentLength == size - kJournalHeadBytes - kJournalEndBytes;
}

// Whether the file is the one the journal was written for, in a state its rewrite can leave:
// untouched or overwritten part-way (its old length; a longer new content grows it on the way)
// or finished (its new length).
bool LeftByThisRewrite(const Heading &heading, const struct stat &file)
{
    if (quint64(file.st_dev) != heading.device || quint64(file.st_ino) != heading.inode)
        return false;
    // No rewrite of a record file that could be opened makes one longer than any class writes.
    if (heading.kept > kMaxRecordFileBytes || heading.contentLength > kMaxRecordFileBytes)
        return false;
    const qint64 newLength = heading.kept + heading.contentLength;
    const qint64 length = file.st_size;
    return length == heading.oldLength || length == newLength ||
           (length > heading.oldLength && length < newLength);
}

// Whether the file already holds what a journal of the previous build would leave in it: its
// length is the new one and its bytes after the kept ones are the journal's. Such a journal
// names no file and no old length, so that is the only state in which it is known to be safe to
// retire it; a file at any other length may be torn, or added to since.
bool OlderJournalDone(int journalFd, const Heading &heading, int fileFd, const struct stat &file)
{
    if (file.st_size != heading.kept + heading.contentLength)
        return false;
    QByteArray journalBlock, fileBlock;
    for (qint64 at = 0; at < heading.contentLength; at += kCopyBlockBytes) {
        const qint64 block = std::min(kCopyBlockBytes, heading.contentLength - at);
        journalBlock.resize(block);
        fileBlock.resize(block);
        if (!ReadAll(journalFd, journalBlock.data(), block, heading.headBytes + at) ||
            !ReadAll(fileFd, fileBlock.data(), block, heading.kept + at) ||
            journalBlock != fileBlock)
            return false;
    }
    return true;
}

// Takes a sealed journal out of use for good: zeros over its closing mark.
bool Unseal(int fd, qint64 size)
{
    const char zeros[8] = {};
    return size >= kJournalEndBytes && !Faulted(RetireStep::Unseal) &&
           WriteAll(fd, zeros, 8, size - kJournalEndBytes) && SyncFile(fd);
}

// Whether this user may remove the journal from its folder (a sticky folder keeps others'
// files from anyone but their owner, the folder's owner and root).
bool MayRemove(const JournalPlace &journal, const struct stat &info)
{
    struct stat place;
    if (::fstat(journal.folder, &place) != 0 ||
        ::faccessat(journal.folder, ".", W_OK | X_OK, AT_EACCESS) != 0)
        return false;
    const uid_t self = ::geteuid();
    return !(place.st_mode & S_ISVTX) || self == 0 || self == info.st_uid || self == place.st_uid;
}

// Copies the content of a sealed journal into the file and cuts the file to its new length.
bool Apply(int journalFd, const Heading &heading, int fileFd)
{
    if (!CopyBetween(journalFd, heading.headBytes, fileFd, heading.kept, heading.contentLength))
        return false;
    int result;
    do {
        result = ::ftruncate(fileFd, heading.kept + heading.contentLength);
    } while (result < 0 && errno == EINTR);
    if (result != 0 || !SyncFile(fileFd))
        return false;
    Reached(RewriteStep::FileCut);
    return true;
}

// Removes an applied journal, or, where that is not allowed, unseals it through writeFd. Where
// it could be neither, the journal stays sealed, and a later open would apply it again over
// whatever was written since: the failed step is returned, to be said (`journalPath` names it).
CleanUpFailure Retire(const JournalPlace &journal, int writeFd, qint64 size,
                      const QString &journalPath)
{
    CleanUpFailure failure;
    // The folder's flush only makes the removal last: a removal the disk loses finds the journal
    // unsealed or applied again, both harmless, so its failure is not said.
    if (RemoveJournal(journal))
        (void)SyncFolder(journal);
    else if (writeFd < 0)
        failure = {QStringLiteral("unlinkat"), journalPath, errno};
    else if (!Unseal(writeFd, size))
        failure = {QStringLiteral("pwrite"), journalPath, errno};
    Reached(RewriteStep::JournalRemoved);
    return failure;
}

// What a journal applied but left sealed means, its failed step said (Retire).
QString LeftSealed(const CleanUpFailure &failure)
{
    return QStringLiteral("the change was made, but its journal %1 could not be put out of use "
                          "(%2), and the next open of the file would make the change again over "
                          "whatever was written since")
        .arg(failure.path, CleanUpFailed(failure));
}

struct Inspection {
    JournalFound found = JournalFound::None;
    int fd = -1; // the journal, open for reading
    struct stat info = {};
    Heading heading;
};

Inspection Inspect(int fileFd, const JournalPlace &journal)
{
    Inspection result;
    struct stat named;
    struct stat file;
    if (::fstatat(journal.folder, journal.name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(named.st_mode) || ::fstat(fileFd, &file) != 0)
        return result; // the usual case: no journal (and never a link followed)
    int fd = OpenJournal(journal, O_RDONLY);
    const bool unreadable = fd < 0 && errno == EACCES;
    if (unreadable) // looked at without reading it: who wrote it, and who may change it
        fd = ::openat(journal.folder, journal.name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return result;
    if (::fstat(fd, &result.info) != 0 || !S_ISREG(result.info.st_mode) ||
        !Trusted(result.info, fd, file)) {
        ::close(fd);
        return result;
    }
    if (unreadable) {
        // It counts, but what it holds cannot be known here: the file may be torn.
        ::close(fd);
        result.found = JournalFound::Unreadable;
        return result;
    }
    result.fd = fd;
    if (!ReadSealed(fd, result.info.st_size, &result.heading))
        result.found = JournalFound::Leftover;
    else if (result.heading.older)
        result.found = OlderJournalDone(fd, result.heading, fileFd, file) ? JournalFound::Sealed
                                                                          : JournalFound::Older;
    else if (LeftByThisRewrite(result.heading, file))
        result.found = JournalFound::Sealed;
    return result; // a sealed journal of another file (one restored, or put in its place) stays
}

} // namespace

JournalFound InspectJournal(int fileFd, int folderFd, const QString &journalPath, QString *detail)
{
    const JournalPlace journal = PlaceOf(folderFd, journalPath);
    const Inspection inspection = Inspect(fileFd, journal);
    if (inspection.fd >= 0)
        ::close(inspection.fd);
    if (detail && inspection.found == JournalFound::Unreadable) {
        const QString owner = AccountName(inspection.info.st_uid);
        *detail = QStringLiteral("a change to it was interrupted, and this account may not read "
                                 "%1, which holds the rest of that change and belongs to the "
                                 "account %2; nothing can be added to the file until %3 opens "
                                 "it, which finishes the change")
                      .arg(journalPath, owner, Finisher(inspection.info.st_uid));
    } else if (detail && inspection.found == JournalFound::Older) {
        *detail = QStringLiteral("%1 was left by an erase that an earlier version of the program "
                                 "did not finish, and this version cannot tell whether the file "
                                 "was half changed; put back the file from a backup made before "
                                 "that erase and remove %1, or remove %1 to keep the file as it "
                                 "is")
                      .arg(journalPath);
    }
    return inspection.found;
}

bool SettleJournal(int fileFd, int folderFd, const QString &journalPath, QString *detail)
{
    const JournalPlace journal = PlaceOf(folderFd, journalPath);
    const Inspection inspection = Inspect(fileFd, journal);
    if (inspection.found == JournalFound::Leftover) {
        // Left where it cannot be removed: it is never applied, so it never stops an open.
        if (RemoveJournal(journal)) {
            Reached(RewriteStep::JournalRemoved);
            // Its flush only makes the removal last: a leftover found again is removed again, so
            // a failure is not said.
            (void)SyncFolder(journal);
        }
    }
    if (inspection.found != JournalFound::Sealed) {
        if (inspection.fd >= 0)
            ::close(inspection.fd);
        return true;
    }
    // Once applied, the journal must go out of use, or a later open would apply it over
    // whatever was written since: it is applied only when it can be removed or unsealed.
    int writeFd = OpenJournal(journal, O_RDWR);
    struct stat same;
    if (writeFd >= 0 && (::fstat(writeFd, &same) != 0 || same.st_ino != inspection.info.st_ino ||
                         same.st_dev != inspection.info.st_dev)) {
        ::close(writeFd);
        writeFd = -1;
    }
    bool done = writeFd >= 0 || MayRemove(journal, inspection.info);
    int error = EACCES;
    if (done) {
        done = Apply(inspection.fd, inspection.heading, fileFd);
        error = errno;
        if (done) {
            const CleanUpFailure left =
                Retire(journal, writeFd, inspection.info.st_size, journalPath);
            if (left.error != 0) {
                done = false;
                error = left.error;
                if (detail)
                    *detail = LeftSealed(left);
            }
        }
    } else if (detail) {
        const QString owner = AccountName(inspection.info.st_uid);
        *detail = QStringLiteral("a change to it was interrupted, and this account may neither "
                                 "remove nor close %1, which holds the rest of that change and "
                                 "belongs to the account %2; nothing can be added to the file "
                                 "until %3 opens it, which finishes the change")
                      .arg(journalPath, owner, Finisher(inspection.info.st_uid));
    }
    ::close(inspection.fd);
    if (writeFd >= 0)
        ::close(writeFd);
    errno = error;
    return done;
}

FileError JournalledRewrite::fail(FileError error, int systemError)
{
    systemError_ = systemError;
    error_ = error;
    detail_.clear();
    abandon();
    return error_;
}

FileError JournalledRewrite::begin(qint64 keptBytes)
{
    abandon();
    error_ = FileError::None;
    systemError_ = 0;
    detail_.clear();
    nameTaken_ = false;
    file_.requireOpen(true);
    if (file_.rewrites_ != Rewrites::Journalled)
        EndWithMessage(QStringLiteral("Bad file mode"));
    // Only the owner's (or root's) journal counts after a crash, so only they may begin one.
    // The refusal is this rewrite's own: the file's outcome stays as it was.
    struct stat file;
    if (::fstat(file_.fd_, &file) != 0)
        return fail(FileError::Io, errno);
    QString refusal;
    if (!file_.mayRewrite(file, &refusal)) {
        fail(FileError::Untrusted, 0);
        detail_ = refusal;
        return error_;
    }
    // In the folder the file was found in, held open since the file was opened.
    JournalPlace journal =
        PlaceOf(::fcntl(file_.folderFd_, F_DUPFD_CLOEXEC, 0), file_.journalPath());
    if (journal.folder < 0)
        return fail(FileError::Io, errno);
    // Exclusively: a name that exists already, a link included, is never used.
    int fd;
    do {
        fd = ::openat(journal.folder, journal.name.constData(),
                      O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int error = errno;
        ::close(journal.folder);
        nameTaken_ = error == EEXIST;
        return fail(error == ENOENT ? FileError::NotFound : FileError::Io, error);
    }
    fd_ = fd;
    folderFd_ = journal.folder;
    journalName_ = journal.name;
    // Whoever may write the file may have to finish the rewrite after a crash, and must be able
    // to read the journal for that: it is readable as the file is (with the file's group, where
    // this user may give it), and written by its owner alone, with no access list inherited from
    // the folder, so that it counts.
    if (file.st_gid != ::getegid())
        (void)::fchown(fd_, static_cast<uid_t>(-1), file.st_gid);
    (void)::fremovexattr(fd_, "system.posix_acl_access");
    struct stat info;
    if (::fstat(fd_, &info) != 0)
        return fail(FileError::Io, errno);
    (void)::fchmod(fd_,
                   S_IRUSR | S_IWUSR | (file.st_mode & (info.st_gid == file.st_gid ? 0044 : 0004)));
    // A journal that would not count after a crash is no journal: the change is not begun.
    if (::fstat(fd_, &info) != 0)
        return fail(FileError::Io, errno);
    if (!Trusted(info, fd_, file))
        return fail(FileError::Io, EPERM);
    char head[kJournalHeadBytes];
    std::memcpy(head, kJournalMark, 8);
    PutNumber(head + 8, static_cast<quint64>(keptBytes));
    PutNumber(head + 16, static_cast<quint64>(file.st_dev));
    PutNumber(head + 24, static_cast<quint64>(file.st_ino));
    PutNumber(head + 32, static_cast<quint64>(file.st_size));
    if (!WriteAll(fd_, head, kJournalHeadBytes, 0))
        return fail(FileError::Io, errno);
    kept_ = keptBytes;
    written_ = 0;
    Reached(RewriteStep::JournalBegun);
    return error_;
}

FileError JournalledRewrite::write(const char *bytes, qsizetype size)
{
    if (fd_ < 0 || decided_)
        EndWithMessage(QStringLiteral("Bad file name or number"));
    if (!WriteAll(fd_, bytes, size, kJournalHeadBytes + written_))
        return fail(FileError::Io, errno);
    written_ += size;
    Reached(RewriteStep::JournalWritten);
    return error_;
}

FileError JournalledRewrite::seal()
{
    if (fd_ < 0 || decided_)
        EndWithMessage(QStringLiteral("Bad file name or number"));
    // A file moved from its name while the change was being readied (a mend puts the class's file
    // aside, with its lock, once a wait for that lock runs out) is no longer the one the class
    // reads and saves to: the change is not made, rather than made where nobody would see it and
    // said to be done.
    if (!file_.stillAtItsName()) {
        fail(FileError::Io, 0);
        detail_ = QStringLiteral("the file was moved from its name while the change was being "
                                 "readied (another program put it aside), so the change was not "
                                 "made; open the file again and make it there");
        return error_;
    }
    // The journal's name reaches the disk before its seal does, or a power cut could leave the
    // file half rewritten with no journal to finish it from.
    if (!SyncFolder({folderFd_, journalName_}) || !SyncFile(fd_))
        return fail(FileError::Io, errno);
    Reached(RewriteStep::JournalFlushed);
    char end[kJournalEndBytes];
    std::memcpy(end, kJournalEndMark, 8);
    PutNumber(end + 8, static_cast<quint64>(written_));
    if (!WriteAll(fd_, end, kJournalEndBytes, kJournalHeadBytes + written_) || !SyncFile(fd_))
        return fail(FileError::Io, errno);
    decided_ = true;
    Reached(RewriteStep::JournalComplete);
    return error_;
}

FileError JournalledRewrite::finish()
{
    if (fd_ < 0 || !decided_)
        EndWithMessage(QStringLiteral("Bad file name or number"));
    // From here on the new content is safe in the journal: should the file not be finished now,
    // the journal stays, and the next open finishes it.
    Heading heading;
    heading.kept = kept_;
    heading.contentLength = written_;
    if (Apply(fd_, heading, file_.fd_)) {
        const CleanUpFailure left =
            Retire({folderFd_, journalName_}, fd_, kJournalHeadBytes + written_ + kJournalEndBytes,
                   QDir::toNativeSeparators(file_.journalPath()));
        if (left.error != 0) {
            systemError_ = left.error;
            error_ = FileError::Io;
            detail_ = LeftSealed(left);
        }
    } else {
        systemError_ = errno;
        error_ = FileError::Io;
    }
    forget();
    return error_;
}

FileError JournalledRewrite::commit()
{
    return seal() == FileError::None ? finish() : error_;
}

void JournalledRewrite::abandon()
{
    if (fd_ < 0)
        return;
    // A sealed journal that can be neither removed nor unsealed is finished from by the next
    // open, as after a power cut once it was sealed: the file then ends whole, as this rewrite
    // had decided, so the failure is not said.
    if (!RemoveJournal({folderFd_, journalName_}) && decided_)
        (void)Unseal(fd_, kJournalHeadBytes + written_ + kJournalEndBytes);
    forget();
    decided_ = false;
}

void JournalledRewrite::forget()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (folderFd_ >= 0)
        ::close(folderFd_);
    fd_ = -1;
    folderFd_ = -1;
    journalName_.clear();
}

QString JournalledRewrite::reason() const
{
    if (nameTaken_)
        return QStringLiteral("the file %1 is in the way (an interrupted change, or a file put "
                              "there); move it out of that folder, or ask the folder's owner to, "
                              "and try again")
            .arg(QDir::toNativeSeparators(file_.journalPath()));
    if (!detail_.isEmpty())
        return detail_;
    return DescribeFileError(error_, systemError_);
}

void SetRewriteStepHookForTest(void (*hook)(RewriteStep))
{
    gRewriteStepHook = hook;
}

void SetRetireFaultForTest(int (*fault)(RetireStep step))
{
    gRetireFault = fault;
}

} // namespace pf
