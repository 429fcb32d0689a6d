#include "platform/file_kind.h"

#include <QFile>
#include <cerrno>
#include <sys/stat.h>

namespace pf
{

QString DescribeNotRegular(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("it is a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("it is a pipe");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("it is a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("it is a socket");
    return QStringLiteral("it is not a regular file");
}

QString DescribeNotRegularAt(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info;
    if (::stat(native.constData(), &info) == 0)
        return S_ISREG(info.st_mode) ? QString() : DescribeNotRegular(info.st_mode);
    if (errno == ENOENT && ::lstat(native.constData(), &info) == 0)
        return QStringLiteral("it is a link that leads nowhere");
    return QString();
}

} // namespace pf
