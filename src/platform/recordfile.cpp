#include "platform/recordfile.h"

#include "platform/fatal.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

QByteArray NativePath(const QString &path)
{
    return QFile::encodeName(path);
}

FileError ErrorFromErrno(int error)
{
    return error == ENOENT || error == ENOTDIR ? FileError::NotFound : FileError::Io;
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

} // namespace

RecordFile::~RecordFile()
{
    close();
}

FileError RecordFile::fail(FileError error)
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    return setError(error);
}

FileError RecordFile::open(const QString &path, int recordLength, OpenMode mode, Sharing sharing)
{
    if (recordLength < 1)
        EndWithMessage(QStringLiteral("Bad record length"));
    if (isOpen())
        EndWithMessage(QStringLiteral("File already open"));

    path_ = ResolvePathCaseInsensitive(path);
    length_ = recordLength;
    canRead_ = mode == OpenMode::ForReading || mode == OpenMode::ForReadWrite;
    canWrite_ = mode != OpenMode::ForReading;
    const bool exclusive = sharing != Sharing::Shared;
    const QByteArray native = NativePath(path_);

    // The descriptor is opened read-write whenever it can be: a read lock needs read access and
    // an exclusive lock write access, whatever the program means to do with the file.
    const int create = mode == OpenMode::ForReading ? 0 : O_CREAT;
    int fd;
    do {
        fd = ::open(native.constData(), O_RDWR | O_CLOEXEC | create, 0666);
    } while (fd < 0 && errno == EINTR);
    bool readOnly = false;
    if (fd < 0 && (errno == EACCES || errno == EROFS) && mode != OpenMode::ForWriting &&
        mode != OpenMode::Append) {
        // A file this user may only read can still be read, under a shared lock at most.
        do {
            fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
        readOnly = true;
    }
    if (fd < 0)
        return setError(ErrorFromErrno(errno));
    fd_ = fd;
    if (readOnly)
        canWrite_ = false;

    if (!TakeLock(fd_, exclusive && !readOnly ? F_WRLCK : F_RDLCK)) {
        const int error = errno;
        return fail(error == EAGAIN || error == EACCES ? FileError::LockConflict : FileError::Io);
    }
    // A file that another copy replaced by a rename between this open and its lock is no
    // longer the file of that name; writing to it would be lost. Report a conflict, so that the
    // caller's retry opens the file that now bears the name.
    struct stat opened;
    struct stat named;
    if (fstat(fd_, &opened) == 0 &&
        (stat(native.constData(), &named) != 0 || opened.st_ino != named.st_ino ||
         opened.st_dev != named.st_dev))
        return fail(FileError::LockConflict);
    exitHook_ = AddExitHook([this] { close(); });
    return setError(FileError::None);
}

void RecordFile::requireOpen(bool forWriting) const
{
    if (!isOpen())
        EndWithMessage(QStringLiteral("Bad file name or number"));
    if (forWriting ? !canWrite_ : !canRead_)
        EndWithMessage(QStringLiteral("Bad file mode"));
}

qint64 RecordFile::count()
{
    if (!isOpen())
        EndWithMessage(QStringLiteral("Bad file name or number"));
    struct stat info;
    if (fstat(fd_, &info) != 0) {
        setError(FileError::Io);
        return -1;
    }
    setError(FileError::None);
    return info.st_size / length_;
}

QByteArray RecordFile::readRecord(qint64 n)
{
    requireOpen(false);
    if (n < 1)
        EndWithMessage(QStringLiteral("Bad record number"));
    QByteArray bytes(length_, '\0');
    qsizetype done = 0;
    const off_t start = static_cast<off_t>(n - 1) * length_;
    while (done < length_) {
        const ssize_t got = pread(fd_, bytes.data() + done, length_ - done, start + done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            setError(FileError::Io);
            return QByteArray(length_, '\0');
        }
        if (got == 0)
            break; // past the end: the rest stays NUL
        done += got;
    }
    setError(FileError::None);
    return bytes;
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
            return setError(FileError::Io);
        done += put;
    }
    return setError(FileError::None);
}

FileError RecordFile::append(const QByteArray &bytes)
{
    requireOpen(true);
    const qint64 records = count();
    if (records < 0)
        return error_;
    return writeRecord(records + 1, bytes);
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
    return setError(result == 0 ? FileError::None : FileError::Io);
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
    return setError(result == 0 || errno == EINTR ? FileError::None : FileError::Io);
}

QString ResolveFileCaseInsensitive(const QString &folder, const QString &name)
{
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QString exact = dir.filePath(name);
    if (QFileInfo::exists(exact))
        return folder.isEmpty() ? name : exact;
    const QStringList entries = dir.entryList(
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries) {
        if (SameNameIgnoringAsciiCase(entry, name))
            return folder.isEmpty() ? entry : dir.filePath(entry);
    }
    return folder.isEmpty() ? name : exact;
}

QString ResolvePathCaseInsensitive(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return ResolveFileCaseInsensitive(QString(), path);
    return ResolveFileCaseInsensitive(path.left(slash + 1), path.mid(slash + 1));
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
