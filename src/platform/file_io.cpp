#include "platform/file_io.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace pf
{

QByteArray NativePath(const QString &path)
{
    return QFile::encodeName(path);
}

bool WriteAll(int fd, const char *bytes, qint64 size, off_t at)
{
    while (size > 0) {
        const ssize_t put = ::pwrite(fd, bytes, static_cast<size_t>(size), at);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            if (put == 0)
                errno = ENOSPC;
            return false;
        }
        bytes += put;
        size -= put;
        at += put;
    }
    return true;
}

bool ReadAll(int fd, char *bytes, qint64 size, off_t at)
{
    while (size > 0) {
        const ssize_t got = ::pread(fd, bytes, static_cast<size_t>(size), at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got == 0)
                errno = EIO; // shorter than it said
            return false;
        }
        bytes += got;
        size -= got;
        at += got;
    }
    return true;
}

bool ReadUpTo(int fd, qint64 most, QByteArray *into)
{
    // Grown as the file proves long, so that a short file costs no buffer of the bound's size.
    into->resize(qsizetype(std::min<qint64>(most, qint64(64) << 10)));
    qint64 done = 0;
    while (done < most) {
        if (done == into->size())
            into->resize(qsizetype(std::min<qint64>(most, done * 2)));
        const ssize_t got = ::pread(fd, into->data() + done, size_t(into->size() - done), done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        done += got;
    }
    into->truncate(qsizetype(done));
    return true;
}

} // namespace pf
