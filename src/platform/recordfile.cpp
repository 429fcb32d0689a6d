#include "platform/recordfile.h"

#include "platform/fatal.h"
#include "platform/file_io.h"
#include "platform/file_trust.h"
#include "platform/journal.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#ifndef F_OFD_SETLK
#error "open-file-description locks (F_OFD_SETLK) are needed for record files"
#endif

namespace pf
{

namespace
{

bool SameNameIgnoringAsciiCase(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x >= u'A' && x <= u'Z')
            x += u'a' - u'A';
        if (y >= u'A' && y <= u'Z')
            y += u'a' - u'A';
        if (x != y)
            return false;
    }
    return true;
}

FileError ErrorFromErrno(int error)
{
    return error == ENOENT || error == ENOTDIR ? FileError::NotFound : FileError::Io;
}

// A write past the user's file-size limit would otherwise end the program by a signal, with no
// word to the user: ignored, the write fails with EFBIG and is reported like any other failure.
void IgnoreFileSizeSignal()
{
    static const bool ignored = [] {
        ::signal(SIGXFSZ, SIG_IGN);
        return true;
    }();
    (void)ignored;
}

bool TakeLock(int fd, short type)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0; // to the end of the file, however long it grows
    int result;
    do {
        result = fcntl(fd, F_OFD_SETLK, &lock);
    } while (result < 0 && errno == EINTR);
    return result == 0;
}

struct Opened {
    int fd = -1;
    FileError error = FileError::None;
    int systemError = 0;
    bool readOnly = false; // opened for reading only, the file being read-only to this user
    struct stat info = {};
    QString refusal;   // why a link at the path was not followed
    int folderFd = -1; // the folder the file was found in (at the end of the links followed)
};

} // namespace

QString AccountName(uid_t uid)
{
    std::vector<char> buffer(16384);
    struct passwd entry;
    struct passwd *found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QStringLiteral("%1 (%2)").arg(QString::fromLocal8Bit(found->pw_name)).arg(uid);
    return QString::number(uid);
}

namespace
{

// Gives a file just made (with 0666 less the umask) its mode: written by its owner alone,
// whatever the umask, so that no other account may change what the owner alone writes. A file
// the class writes, made in a folder its group shares, is its group's to read and write too, with
// the folder's group (only where this user may give it that group); in a folder anyone may
// write, anyone's: every account that may make the file may then write it afterwards.
void GiveMadeFileItsMode(int fd, int dirFd, Writers writers)
{
    struct stat place;
    struct stat file;
    if (::fstat(dirFd, &place) != 0 || ::fstat(fd, &file) != 0)
        return;
    mode_t mode = file.st_mode & 0777 & ~mode_t(S_IWGRP | S_IWOTH);
    if (writers == Writers::Class) {
        if (place.st_mode & (S_IWGRP | S_ISGID)) {
            if (file.st_gid != place.st_gid)
                (void)::fchown(fd, static_cast<uid_t>(-1), place.st_gid);
            if (::fstat(fd, &file) == 0 && file.st_gid == place.st_gid)
                mode |= S_IRGRP | S_IWGRP;
        }
        if (place.st_mode & S_IWOTH)
            mode |= S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;
    }
    if (mode != (file.st_mode & 07777))
        (void)::fchmod(fd, mode);
}

// Why a file of that length is not used, for a message.
QString TooLargeReason(qint64 length)
{
    return QStringLiteral("it is %1 bytes long, more than any class writes (at most %2 bytes, "
                          "%3 MiB), so it is not used; put back a backup of it, or move it out of "
                          "the folder")
        .arg(length)
        .arg(kMaxRecordFileBytes)
        .arg(kMaxRecordFileBytes >> 20);
}

// Opens the regular file at a path, walked under the rule for shared folders (a link in a folder
// other accounts may write is followed only when root, this account or the folder's owner made
// it), then opened in the folder the walk ends on, by its name there and without following
// anything. Never blocking: a pipe or a device planted at the path must not hold the program in
// open(); whatever is not a regular file is refused before anything is read or written. The
// descriptor is opened read-write whenever it can be (a read lock needs read access and an
// exclusive lock write access); a file this user may only read is opened for reading when
// `forWriting` is false and refused as ReadOnly when it is true. A missing file is created when
// `create` is true: exclusively and never through a link, so that a link leading nowhere is
// refused rather than followed to make a file where it points. What changed between the walk and
// the open (a file made by another copy meanwhile, or put in place of the name) is walked again.
Opened OpenRegular(const QByteArray &native, bool forWriting, bool create,
                   Writers writers = Writers::Owner)
{
    Opened result;
    TrustedPath walk;
    int fd = -1;
    int error = 0;
    for (int tries = 0; tries < 3 && fd < 0; ++tries) {
        walk = WalkTrustedPath(QFile::decodeName(native), kNoOtherOwner, MissingFolders::Leave,
                               true, WalkRule::LinksInSharedFolders);
        if (walk.folder < 0)
            break;
        if (walk.exists) {
            fd = OpenInFolder(walk.folder, walk.name, O_RDWR);
            error = errno;
            if (fd >= 0 || (error != ELOOP && error != ENOENT)) // else: replaced meanwhile
                break;
            continue;
        }
        error = ENOENT;
        if (!create || walk.throughLink)
            break;
        fd = OpenInFolder(walk.folder, walk.name, O_RDWR | O_CREAT | O_EXCL, 0666);
        error = errno;
        if (fd >= 0)
            GiveMadeFileItsMode(fd, walk.folder, writers);
        else if (error != EEXIST) // EEXIST: another copy made it meanwhile, or a link
            break;
    }
    if (walk.folder < 0) {
        result.systemError = walk.error;
        result.refusal = walk.refused;
        if (!walk.refused.isEmpty())
            result.error = FileError::UntrustedLink;
        else if (walk.throughLink && (walk.error == ENOENT || walk.error == ELOOP))
            result.error = FileError::NotRegular; // a link that leads nowhere, or in circles
        else if (walk.error == EISDIR)
            result.error = FileError::NotRegular;
        else
            result.error = ErrorFromErrno(walk.error);
        return result;
    }
    if (fd < 0 && (error == EACCES || error == EROFS)) {
        const int refused = error;
        fd = OpenInFolder(walk.folder, walk.name, O_RDONLY);
        error = errno;
        struct stat kind;
        const bool notRegular = fd >= 0 ? ::fstat(fd, &kind) == 0 && !S_ISREG(kind.st_mode)
                                        : ::fstatat(walk.folder, walk.name.constData(), &kind,
                                                    AT_SYMLINK_NOFOLLOW) == 0 &&
                                              !S_ISREG(kind.st_mode) && !S_ISLNK(kind.st_mode);
        if (notRegular) { // a pipe is no read-only file
            if (fd >= 0)
                ::close(fd);
            result.error = FileError::NotRegular;
            return result;
        }
        if (forWriting) {
            // "Read-only" only of a file that is there to be read.
            result.error = fd >= 0 ? FileError::ReadOnly : FileError::Io;
            result.systemError = refused;
            if (fd >= 0)
                ::close(fd);
            return result;
        }
        result.readOnly = true;
    }
    if (fd < 0) {
        result.systemError = error;
        if ((error == ENOENT && walk.throughLink) || error == ELOOP)
            result.error = FileError::NotRegular; // a link that leads nowhere, or in circles
        else if (error == EISDIR || error == ENXIO)
            result.error = FileError::NotRegular;
        else
            result.error = ErrorFromErrno(error);
        return result;
    }
    const bool measured = ::fstat(fd, &result.info) == 0;
    if (!measured || !S_ISREG(result.info.st_mode) || result.info.st_size > kMaxRecordFileBytes) {
        result.systemError = measured ? 0 : errno;
        result.error = !measured                       ? FileError::Io
                       : !S_ISREG(result.info.st_mode) ? FileError::NotRegular
                                                       : FileError::TooLarge;
        if (result.error == FileError::TooLarge)
            result.refusal = TooLargeReason(result.info.st_size);
        ::close(fd);
        return result;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    result.fd = fd;
    result.folderFd = std::exchange(walk.folder, -1); // the journal's folder
    return result;
}

// The path of the file an open descriptor is on, as the system resolved it; empty when unknown.
QString RealPathOf(int fd)
{
    QByteArray target(PATH_MAX, '\0');
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t length = ::readlink(link.constData(), target.data(), size_t(target.size()));
    if (length <= 0 || length >= target.size() || target[0] != '/')
        return QString();
    target.truncate(length);
    return QFile::decodeName(target);
}

} // namespace

bool MayRewrite(const struct stat &file, QString *refusal)
{
    const uid_t self = ::geteuid();
    if (self == 0 || self == file.st_uid)
        return true;
    *refusal = QStringLiteral("it belongs to the account %1, and only that account or root may "
                              "erase from it; ask its owner to make this change")
                   .arg(AccountName(file.st_uid));
    return false;
}

namespace
{

// A name as the folder holds it: the path to use, and every entry whose name is the same
// ignoring ASCII case.
struct Spelled {
    QString path;
    QStringList spellings;
};

Spelled SpellName(const QString &folder, const QString &name)
{
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    Spelled result;
    const QStringList entries = dir.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries) {
        if (SameNameIgnoringAsciiCase(entry, name))
            result.spellings.append(entry);
    }
    const QString found = result.spellings.contains(name) || result.spellings.isEmpty()
                              ? name
                              : result.spellings.first();
    result.path = folder.isEmpty() ? found : dir.filePath(found);
    return result;
}

Spelled SpellPath(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return SpellName(QString(), path);
    return SpellName(path.left(slash + 1), path.mid(slash + 1));
}

// Why a name that the folder holds in more than one spelling is not used: the files and whose
// each is. Empty when there is one spelling or none.
QString TwoSpellingsReason(const QString &path, const Spelled &spelled)
{
    if (spelled.spellings.size() < 2)
        return QString();
    const QString folder = QFileInfo(path).absolutePath();
    QStringList files;
    for (const QString &spelling : spelled.spellings) {
        struct stat info;
        const QByteArray native = NativePath(QDir(folder).filePath(spelling));
        files.append(
            ::lstat(native.constData(), &info) == 0
                ? QStringLiteral("%1 (of the account %2)").arg(spelling, AccountName(info.st_uid))
                : spelling);
    }
    return QStringLiteral(
               "the folder %1 holds this name in %2 spellings, %3, and whoever may write "
               "the folder may have put one there beside the right one, so none of "
               "them is used; the folder's owner or the teacher keeps the right one "
               "and removes the others")
        .arg(QDir::toNativeSeparators(folder))
        .arg(spelled.spellings.size())
        .arg(files.join(QStringLiteral(", ")));
}

} // namespace

RecordFile::~RecordFile()
{
    close();
}

void RecordFile::closeFolder()
{
    if (folderFd_ >= 0)
        ::close(folderFd_);
    folderFd_ = -1;
}

FileError RecordFile::setError(FileError error, int systemError, const QString &detail)
{
    systemError_ = error == FileError::None ? 0 : systemError;
    detail_ = error == FileError::None ? QString() : detail;
    return error_ = error;
}

FileError RecordFile::fail(FileError error, int systemError, const QString &detail)
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
        closeFolder();
    }
    return setError(error, systemError, detail);
}

QString RecordFile::reason() const
{
    if (error_ == FileError::None)
        return QString();
    return detail_.isEmpty() ? DescribeFileError(error_, systemError_) : detail_;
}

QString RecordFile::journalPath() const
{
    const QFileInfo info(path_);
    return (realPath_.isEmpty() ? info.absoluteFilePath() : realPath_) + QStringLiteral("-journal");
}

FileError RecordFile::checkMayRewrite()
{
    requireOpen(true);
    struct stat info;
    if (::fstat(fd_, &info) != 0)
        return setError(FileError::Io, errno);
    QString refusal;
    if (!MayRewrite(info, &refusal))
        return setError(FileError::Untrusted, 0, refusal);
    return setError(FileError::None);
}

FileError RecordFile::open(const QString &path, int recordLength, OpenMode mode, Sharing sharing,
                           Rewrites rewrites, Writers writers)
{
    if (recordLength < 1)
        EndWithMessage(QStringLiteral("Bad record length"));
    if (isOpen())
        EndWithMessage(QStringLiteral("File already open"));
    IgnoreFileSizeSignal();

    const Spelled spelled = SpellPath(path);
    path_ = spelled.path;
    length_ = recordLength;
    canRead_ = mode == OpenMode::ForReading || mode == OpenMode::ForReadWrite;
    canWrite_ = mode != OpenMode::ForReading;
    rewrites_ = rewrites;
    const bool exclusive = sharing != Sharing::Shared;
    const QString twoSpellings = TwoSpellingsReason(path_, spelled);
    if (!twoSpellings.isEmpty())
        return setError(FileError::TwoSpellings, 0, twoSpellings);
    const Opened opened = OpenRegular(NativePath(path_), canWrite_, canWrite_, writers);
    if (opened.fd < 0)
        return setError(opened.error, opened.systemError, opened.refusal);
    fd_ = opened.fd;
    folderFd_ = opened.folderFd;
    realPath_ = RealPathOf(fd_);
    const bool readOnly = opened.readOnly;
    if (readOnly)
        canWrite_ = false;

    if (!TakeLock(fd_, exclusive && !readOnly ? F_WRLCK : F_RDLCK)) {
        const int error = errno;
        return fail(error == EAGAIN || error == EACCES ? FileError::LockConflict : FileError::Io,
                    error);
    }
    // A file that was removed, or replaced by a rename, between this open and its lock has no
    // name left; writing to it would be lost. Report a conflict, so that the caller's retry opens
    // the file that now bears the name. Measured on the open file: the name is not looked up a
    // second time.
    struct stat locked;
    if (::fstat(fd_, &locked) != 0)
        return fail(FileError::Io, errno);
    if (locked.st_nlink == 0)
        return fail(FileError::LockConflict, 0);
    if (rewrites_ == Rewrites::Journalled) {
        const FileError finished = finishInterruptedRewrite(exclusive && !readOnly);
        if (finished != FileError::None)
            return finished;
    }
    exitHook_ = AddExitHook([this] { close(); });
    return setError(FileError::None);
}

FileError RecordFile::finishInterruptedRewrite(bool exclusive)
{
    const QString journal = journalPath();
    QString detail;
    const JournalFound found = InspectJournal(fd_, folderFd_, journal, &detail);
    if (found == JournalFound::None)
        return FileError::None; // the usual case
    // A change that this account can neither see nor finish: nothing is written over the file
    // meanwhile (reading it changes nothing).
    if (found == JournalFound::Unreadable || found == JournalFound::Older)
        return canWrite_ ? fail(FileError::Unfinished, 0, detail) : FileError::None;
    const bool finish = found == JournalFound::Sealed;
    if (finish && (fcntl(fd_, F_GETFL) & O_ACCMODE) != O_RDWR) // this user may only read the file
        return fail(FileError::Unfinished, 0);
    if (finish && !exclusive && !TakeLock(fd_, F_WRLCK)) {
        const int error = errno;
        return fail(error == EAGAIN || error == EACCES ? FileError::LockConflict : FileError::Io,
                    error);
    }
    if (!SettleJournal(fd_, folderFd_, journal, &detail)) {
        const int error = errno;
        return fail(error == EACCES || error == EPERM ? FileError::Unfinished : FileError::Io,
                    error, detail);
    }
    if (finish && !exclusive && !TakeLock(fd_, F_RDLCK))
        return fail(FileError::Io, errno);
    return FileError::None;
}

void RecordFile::requireOpen(bool forWriting) const
{
    if (!isOpen())
        EndWithMessage(QStringLiteral("Bad file name or number"));
    if (forWriting ? !canWrite_ : !canRead_)
        EndWithMessage(QStringLiteral("Bad file mode"));
}

uid_t RecordFile::owner()
{
    if (!isOpen())
        EndWithMessage(QStringLiteral("Bad file name or number"));
    struct stat info;
    if (::fstat(fd_, &info) != 0) {
        setError(FileError::Io, errno);
        return uid_t(-1);
    }
    setError(FileError::None);
    return info.st_uid;
}

qint64 RecordFile::size()
{
    if (!isOpen())
        EndWithMessage(QStringLiteral("Bad file name or number"));
    struct stat info;
    if (fstat(fd_, &info) != 0) {
        setError(FileError::Io, errno);
        return -1;
    }
    setError(FileError::None);
    return info.st_size;
}

qint64 RecordFile::count()
{
    const qint64 bytes = size();
    return bytes < 0 ? -1 : bytes / length_;
}

QByteArray RecordFile::readRecord(qint64 n)
{
    QByteArray bytes(length_, '\0');
    if (readRecordInto(n, bytes.data()) < 0)
        return QByteArray(length_, '\0');
    return bytes; // past the end, the rest stays NUL
}

qsizetype RecordFile::readRecordInto(qint64 n, char *into)
{
    requireOpen(false);
    if (n < 1)
        EndWithMessage(QStringLiteral("Bad record number"));
    qsizetype done = 0;
    const off_t start = static_cast<off_t>(n - 1) * length_;
    while (done < length_) {
        const ssize_t got = pread(fd_, into + done, length_ - done, start + done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            setError(FileError::Io, errno);
            return -1;
        }
        if (got == 0)
            break; // past the end
        done += got;
    }
    setError(FileError::None);
    return done;
}

FileError RecordFile::writeRecord(qint64 n, const QByteArray &bytes)
{
    requireOpen(true);
    if (n < 1)
        EndWithMessage(QStringLiteral("Bad record number"));
    QByteArray record = bytes.left(length_);
    if (record.size() < length_)
        record.append(QByteArray(length_ - record.size(), ' '));
    qsizetype done = 0;
    const off_t start = static_cast<off_t>(n - 1) * length_;
    while (done < length_) {
        const ssize_t put = pwrite(fd_, record.constData() + done, length_ - done, start + done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return setError(FileError::Io, put < 0 ? errno : ENOSPC);
        done += put;
    }
    return setError(FileError::None);
}

FileError RecordFile::append(const QByteArray &bytes)
{
    requireOpen(true);
    struct stat info;
    if (fstat(fd_, &info) != 0)
        return setError(FileError::Io, errno);
    const off_t oldLength = info.st_size;
    const qint64 records = oldLength / length_;
    // The new record goes over a trailing fragment: its bytes are kept to be put back.
    QByteArray fragment(qsizetype(oldLength - records * length_), '\0');
    if (!fragment.isEmpty() && !ReadAll(fd_, fragment.data(), fragment.size(), records * length_))
        return setError(FileError::Io, errno);
    if (writeRecord(records + 1, bytes) == FileError::None)
        return error_;
    // Part of the record may be written (the disk filled up, the file-size limit was reached):
    // the file goes back to what it was before the failure is reported.
    const FileError error = error_;
    const int systemError = systemError_;
    (void)WriteAll(fd_, fragment.constData(), fragment.size(), records * length_);
    int result;
    do {
        result = ftruncate(fd_, oldLength);
    } while (result < 0 && errno == EINTR);
    return setError(error, systemError);
}

FileError RecordFile::truncate(qint64 count)
{
    requireOpen(true);
    if (count < 0)
        EndWithMessage(QStringLiteral("Bad record number"));
    int result;
    do {
        result = ftruncate(fd_, static_cast<off_t>(count) * length_);
    } while (result < 0 && errno == EINTR);
    return setError(result == 0 ? FileError::None : FileError::Io, errno);
}

FileError RecordFile::close()
{
    if (!isOpen())
        return setError(FileError::None);
    RemoveExitHook(exitHook_);
    exitHook_ = 0;
    // A network file system may report a failed write only now.
    const int result = ::close(fd_);
    fd_ = -1;
    closeFolder();
    return setError(result == 0 || errno == EINTR ? FileError::None : FileError::Io, errno);
}
QString DescribeFileError(FileError error, int systemError)
{
    switch (error) {
    case FileError::None:
        return QString();
    case FileError::LockConflict:
        return QStringLiteral("another copy of the program is using it");
    case FileError::NotFound:
        return QStringLiteral("it or its folder does not exist");
    case FileError::NotRegular:
        return QStringLiteral("it is not a regular file");
    case FileError::ReadOnly:
        return QStringLiteral("it is read-only");
    case FileError::Unfinished:
        return QStringLiteral("a change to it was interrupted, and only a user who may change "
                              "it can finish it");
    case FileError::Untrusted:
        return QStringLiteral("only its owner or root may erase from it");
    case FileError::UntrustedLink:
        return QStringLiteral("it is a link that another account made in a folder other "
                              "accounts may write");
    case FileError::TooLarge:
        return QStringLiteral("it is longer than any class writes");
    case FileError::TwoSpellings:
        return QStringLiteral("its folder holds its name in more than one spelling");
    case FileError::Io:
        break;
    }
    if (systemError == 0)
        return QStringLiteral("the system refused it");
    return QString::fromLocal8Bit(std::strerror(systemError));
}

QString ResolveFileCaseInsensitive(const QString &folder, const QString &name)
{
    return SpellName(folder, name).path;
}

QString ResolvePathCaseInsensitive(const QString &path)
{
    return SpellPath(path).path;
}

bool FileExists(const QString &path)
{
    return QFileInfo(ResolvePathCaseInsensitive(path)).isFile();
}

qint64 FileLen(const QString &path)
{
    const QFileInfo info(ResolvePathCaseInsensitive(path));
    return info.isFile() ? info.size() : -1;
}

FileError StatRecordFile(const QString &path, struct stat *info, QString *detail)
{
    const Spelled spelled = SpellPath(path);
    QString reason = TwoSpellingsReason(spelled.path, spelled);
    FileError error = FileError::TwoSpellings;
    if (reason.isEmpty()) {
        const Opened opened = OpenRegular(NativePath(spelled.path), false, false);
        error = opened.error;
        reason = opened.refusal;
        if (opened.fd >= 0) {
            *info = opened.info;
            ::close(opened.fd);
            ::close(opened.folderFd);
        }
    }
    if (detail)
        *detail = reason;
    return error;
}

FileError CheckChangeable(const QString &path, int *systemError, bool rewrite, QString *detail)
{
    const Spelled spelled = SpellPath(path);
    const QString twoSpellings = TwoSpellingsReason(spelled.path, spelled);
    if (!twoSpellings.isEmpty()) {
        if (systemError)
            *systemError = 0;
        if (detail)
            *detail = twoSpellings;
        return FileError::TwoSpellings;
    }
    const QByteArray native = NativePath(spelled.path);
    const Opened opened = OpenRegular(native, true, false);
    int error = opened.systemError;
    FileError result = opened.error;
    QString refusal = opened.refusal;
    if (opened.fd >= 0) {
        ::close(opened.fd);
        // The journal of a rewrite is made in the folder the real file was found in.
        if (rewrite && !MayRewrite(opened.info, &refusal)) {
            error = 0;
            result = FileError::Untrusted;
        } else if (rewrite && ::faccessat(opened.folderFd, ".", W_OK | X_OK, AT_EACCESS) != 0) {
            error = errno;
            result = FileError::Io;
        }
        ::close(opened.folderFd);
    } else if (result == FileError::NotFound) {
        // Nothing there yet: the file could be made when its folder may be written.
        const QByteArray folder =
            QFile::encodeName(QFileInfo(QFile::decodeName(native)).absolutePath());
        if (::access(folder.constData(), W_OK | X_OK) == 0) {
            result = FileError::None;
            error = 0;
        } else {
            error = errno;
            result = ErrorFromErrno(error);
        }
    }
    if (systemError)
        *systemError = error;
    if (detail)
        *detail = result == FileError::None ? QString() : refusal;
    return result;
}

FileError Kill(const QString &path)
{
    const QByteArray native = NativePath(ResolvePathCaseInsensitive(path));
    if (::unlink(native.constData()) != 0)
        return ErrorFromErrno(errno);
    return FileError::None;
}

FileError Name(const QString &oldPath, const QString &newPath)
{
    const QString from = ResolvePathCaseInsensitive(oldPath);
    const QString existing = ResolvePathCaseInsensitive(newPath);
    // Renaming a file to another spelling of its own name is allowed; over another file is not.
    if (QFileInfo::exists(existing) && QFileInfo(existing) != QFileInfo(from))
        return FileError::Io;
    if (::rename(NativePath(from).constData(), NativePath(newPath).constData()) != 0)
        return ErrorFromErrno(errno);
    return FileError::None;
}

} // namespace pf
