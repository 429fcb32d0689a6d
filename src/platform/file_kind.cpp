/*
 * Puts a file's mode into words and octal digits for messages.
 */
#include "platform/file_kind.h"

#include <sys/stat.h>

namespace pf
{

QString DescribeNotRegular(mode_t mode)
{
    const QString notRegular = QStringLiteral("it is not a regular file");
    if (S_ISDIR(mode))
        return notRegular + QStringLiteral(" but a folder");
    if (S_ISFIFO(mode))
        return notRegular + QStringLiteral(" but a pipe");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return notRegular + QStringLiteral(" but a device");
    if (S_ISSOCK(mode))
        return notRegular + QStringLiteral(" but a socket");
    return notRegular;
}

QString OctalMode(mode_t mode)
{
    // The mask keeps the set-uid, set-gid and sticky bits with the permissions and drops the file
    // type: 0100644 comes out as "0644".
    return QStringLiteral("%1").arg(mode & 07777, 4, 8, QLatin1Char('0'));
}

} // namespace pf
