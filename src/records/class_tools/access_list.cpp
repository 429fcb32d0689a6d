/*
 * Copies the attribute as raw bytes from one open file to another, changing only permission
 * fields, and does so in memory before the single set. One pass over the entries looks for a mask;
 * a second closes entries according to that answer.
 */
#include "records/class_tools/access_list.h"

#include <QByteArray>
#include <QtEndian>
#include <cerrno>
#include <sys/xattr.h>

namespace class_tools
{

namespace
{

// Entry tags and the write permission, in the kernel's layout of the attribute: a 4-byte header,
// then entries of a 2-byte tag, a 2-byte permission and a 4-byte id.
constexpr quint16 kAclGroupObject = 0x04;
constexpr quint16 kAclMask = 0x10;
constexpr quint16 kAclOther = 0x20;
constexpr quint16 kAclWrite = 0x02;
constexpr char kAccessList[] = "system.posix_acl_access";
constexpr qsizetype kHeaderBytes = 4;
constexpr qsizetype kEntryBytes = 8;

} // namespace

bool CopyAccessListClosed(int from, int to)
{
    // A zero size asks for the length alone.
    const ssize_t size = ::fgetxattr(from, kAccessList, nullptr, 0);
    if (size < 0)
        return errno == ENODATA || errno == EOPNOTSUPP;
    if (size == 0)
        return true;
    QByteArray entries(size, '\0');
    const ssize_t got = ::fgetxattr(from, kAccessList, entries.data(), size_t(size));
    // A list that grew or shrank since the sizing call is refused; 28 bytes pass as 4 + 3 * 8.
    if (got != size || got < kHeaderBytes || (got - kHeaderBytes) % kEntryBytes != 0) {
        errno = got < 0 ? errno : EINVAL;
        return false;
    }
    const auto tagAt = [&](qsizetype at) {
        return qFromLittleEndian<quint16>(entries.constData() + at);
    };
    bool hasMask = false;
    // The mask follows the owning group's entry, so it must be known beforehand.
    for (qsizetype at = kHeaderBytes; at < got; at += kEntryBytes)
        hasMask = hasMask || tagAt(at) == kAclMask;
    for (qsizetype at = kHeaderBytes; at < got; at += kEntryBytes) {
        const quint16 tag = tagAt(at);
        if (tag != kAclMask && tag != kAclOther && (hasMask || tag != kAclGroupObject))
            continue;
        // Read and write, 6, becomes 4.
        const quint16 permission =
            tag == kAclOther
                ? 0
                : qFromLittleEndian<quint16>(entries.constData() + at + 2) & ~kAclWrite;
        qToLittleEndian<quint16>(permission, entries.data() + at + 2);
    }
    // Setting the list also changes the mode bits of `to` to match.
    return ::fsetxattr(to, kAccessList, entries.constData(), size_t(got), 0) == 0;
}

} // namespace class_tools
