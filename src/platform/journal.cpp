#include "platform/journal.h"

#include "platform/fatal.h"
#include "platform/file_io.h"

#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace pf
{

namespace
{

// The journal: a heading (a mark and the number of bytes of the file kept as they are), the new
// content that follows them, and, once that is on disk, a closing mark with the content's length.
// Only a journal with both marks and the length they promise is complete. Numbers are stored
// least significant byte first, whatever machine wrote them.
constexpr char kJournalMark[8] = {'P', 'M', 'B', 'J', 'R', 'N', 'L', '1'};
constexpr char kJournalEndMark[8] = {'P', 'M', 'B', 'J', 'D', 'O', 'N', 'E'};
constexpr qint64 kJournalHeadBytes = 16;
constexpr qint64 kJournalEndBytes = 16;
// Copies move about a megabyte at a time.
constexpr qint64 kCopyBlockBytes = 1 << 20;

void (*gRewriteStepHook)(RewriteStep) = nullptr;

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

// Makes a removal or a creation in a folder last.
void SyncFolderOf(const QByteArray &native)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(native)).absolutePath());
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace

// Finishes the rewrite of the file open at fd from a complete journal, and removes the journal
// whether or not it was complete. Whatever else sits under the journal's name (a link, a pipe, a
// folder) is not the program's: it is neither followed nor removed. False, with errno set, when
// the file could not be finished (the journal then stays for the next open).
bool FinishFromJournal(int fd, const QByteArray &journal)
{
    int journalFd;
    do {
        journalFd = ::open(journal.constData(),
                           O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (journalFd < 0 && errno == EINTR);
    if (journalFd < 0) // nothing there, or a link: never followed
        return errno == ENOENT || errno == ELOOP;
    struct stat info;
    struct stat file;
    if (::fstat(journalFd, &info) != 0 || ::fstat(fd, &file) != 0) {
        const int error = errno;
        ::close(journalFd);
        errno = error;
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(journalFd);
        return true;
    }
    char head[kJournalHeadBytes];
    char end[kJournalEndBytes];
    const qint64 size = info.st_size;
    bool complete = size >= kJournalHeadBytes + kJournalEndBytes &&
                    ReadAll(journalFd, head, kJournalHeadBytes, 0) &&
                    ReadAll(journalFd, end, kJournalEndBytes, size - kJournalEndBytes) &&
                    std::memcmp(head, kJournalMark, 8) == 0 &&
                    std::memcmp(end, kJournalEndMark, 8) == 0;
    const qint64 kept = complete ? qint64(GetNumber(head + 8)) : 0;
    const qint64 length = complete ? qint64(GetNumber(end + 8)) : 0;
    // The file was at least as long as the part kept: a shorter one is not the file this
    // journal was written for (it was replaced meanwhile), and is left alone.
    complete = complete && kept >= 0 && length == size - kJournalHeadBytes - kJournalEndBytes &&
               file.st_size >= kept;
    if (complete) {
        int result;
        if (!CopyBetween(journalFd, kJournalHeadBytes, fd, kept, length)) {
            const int error = errno;
            ::close(journalFd);
            errno = error;
            return false;
        }
        do {
            result = ::ftruncate(fd, kept + length);
        } while (result < 0 && errno == EINTR);
        if (result != 0 || !SyncFile(fd)) {
            const int error = errno;
            ::close(journalFd);
            errno = error;
            return false;
        }
        Reached(RewriteStep::FileCut);
    }
    ::close(journalFd);
    if (::unlink(journal.constData()) != 0 && errno != ENOENT)
        return false;
    Reached(RewriteStep::JournalRemoved);
    SyncFolderOf(journal);
    return true;
}

FileError JournalledRewrite::fail(int systemError)
{
    systemError_ = systemError;
    error_ = systemError == ENOENT ? FileError::NotFound : FileError::Io;
    abandon();
    return error_;
}

FileError JournalledRewrite::begin(qint64 keptBytes)
{
    abandon();
    error_ = FileError::None;
    systemError_ = 0;
    decided_ = false;
    file_.requireOpen(true);
    struct stat file;
    if (::fstat(file_.fd_, &file) != 0)
        return fail(errno);
    const QByteArray journal = NativePath(JournalPathOf(file_.path()));
    // Exclusively: a name that exists already, a link included, is never used.
    int fd;
    do {
        fd = ::open(journal.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return fail(errno);
    fd_ = fd;
    journal_ = journal;
    // Whoever may change the file may have to finish the rewrite after a crash: the journal
    // takes the file's group (where this user may give it) and its permissions.
    if (file.st_gid != ::getegid())
        (void)::fchown(fd_, static_cast<uid_t>(-1), file.st_gid);
    (void)::fchmod(fd_, file.st_mode & 0666);
    char head[kJournalHeadBytes];
    std::memcpy(head, kJournalMark, 8);
    PutNumber(head + 8, static_cast<quint64>(keptBytes));
    if (!WriteAll(fd_, head, kJournalHeadBytes, 0))
        return fail(errno);
    kept_ = keptBytes;
    written_ = 0;
    Reached(RewriteStep::JournalBegun);
    return error_;
}

FileError JournalledRewrite::write(const char *bytes, qsizetype size)
{
    if (fd_ < 0)
        EndWithMessage(QStringLiteral("Bad file name or number"));
    if (!WriteAll(fd_, bytes, size, kJournalHeadBytes + written_))
        return fail(errno);
    written_ += size;
    Reached(RewriteStep::JournalWritten);
    return error_;
}

FileError JournalledRewrite::commit()
{
    if (fd_ < 0)
        EndWithMessage(QStringLiteral("Bad file name or number"));
    SyncFolderOf(journal_);
    if (!SyncFile(fd_))
        return fail(errno);
    Reached(RewriteStep::JournalFlushed);
    char end[kJournalEndBytes];
    std::memcpy(end, kJournalEndMark, 8);
    PutNumber(end + 8, static_cast<quint64>(written_));
    if (!WriteAll(fd_, end, kJournalEndBytes, kJournalHeadBytes + written_) || !SyncFile(fd_))
        return fail(errno);
    decided_ = true;
    Reached(RewriteStep::JournalComplete);
    // From here on the new content is safe in the journal: should the file not be finished now,
    // the journal stays, and the next open finishes it.
    ::close(fd_);
    fd_ = -1;
    const QByteArray journal = std::exchange(journal_, QByteArray());
    if (!FinishFromJournal(file_.fd_, journal)) {
        systemError_ = errno;
        error_ = FileError::Io;
    }
    return error_;
}

void JournalledRewrite::abandon()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!journal_.isEmpty()) {
        ::unlink(journal_.constData());
        journal_.clear();
    }
}

QString JournalledRewrite::reason() const
{
    return DescribeFileError(error_, systemError_);
}

QString JournalPathOf(const QString &path)
{
    const QString found = ResolvePathCaseInsensitive(path);
    const QFileInfo info(found);
    const QString real = info.canonicalFilePath();
    return (real.isEmpty() ? info.absoluteFilePath() : real) + QStringLiteral("-journal");
}

void SetRewriteStepHookForTest(void (*hook)(RewriteStep))
{
    gRewriteStepHook = hook;
}

} // namespace pf
