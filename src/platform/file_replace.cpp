#include "platform/file_replace.h"

#include "platform/file_trust.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pf
{

namespace
{

// How often a name taken by another account is tried again with a new random part: a student
// who makes names ahead of this account guesses one of 36^6 each time.
constexpr int kMostScratchTries = 100;
constexpr int kMostAsideTries = 1000;
// How often a name that something keeps coming to is swapped again.
constexpr int kMostSwaps = 16;

void (*gScratchNameHook)(const QByteArray &) = nullptr;

bool Unsupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

} // namespace

QByteArray RandomNamePart(int length)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray part(length, '0');
    for (char &c : part)
        c = kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters - 1))];
    return part;
}

ScratchFile MakeScratchFile(int folder, const QByteArray &name, int flags, mode_t mode)
{
    ScratchFile made;
    for (int tries = 0; tries < kMostScratchTries; ++tries) {
        made.name = '.' + name.left(64) + ".new-" + RandomNamePart(10);
        if (gScratchNameHook)
            gScratchNameHook(made.name);
        made.fd = OpenInFolder(folder, made.name, flags | O_CREAT | O_EXCL, mode);
        if (made.fd >= 0)
            return made;
        if (errno != EEXIST)
            break;
    }
    made.error = errno;
    made.name.clear();
    return made;
}

void SetScratchNameHookForTest(void (*hook)(const QByteArray &name))
{
    gScratchNameHook = hook;
}

int PutInPlace(int folder, const QByteArray &scratch, const QByteArray &name, PutRule rule,
               bool *swapped)
{
    if (swapped)
        *swapped = false;
    const char *from = scratch.constData();
    const char *to = name.constData();
    if (rule == PutRule::Replace)
        return ::renameat(folder, from, folder, to) == 0 ? 0 : errno;
    if (rule == PutRule::OnlyWhereFree) {
        if (::renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0)
            return 0;
        const int error = errno;
        if (!Unsupported(error))
            return error;
        // A second name is never made over another; the scratch name then goes.
        if (::linkat(folder, from, folder, to, 0) != 0)
            return errno;
        ::unlinkat(folder, from, 0);
        return 0;
    }
    for (int tries = 0; tries < kMostSwaps; ++tries) {
        if (::renameat2(folder, from, folder, to, RENAME_EXCHANGE) == 0) {
            if (swapped)
                *swapped = true;
            return 0;
        }
        if (Unsupported(errno))
            return EOPNOTSUPP;
        if (errno != ENOENT)
            return errno;
        // Nothing at the name (the scratch name is this account's, and stays): take it while it
        // is free, or swap what came to it meanwhile.
        if (::renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0)
            return 0;
        if (Unsupported(errno))
            return EOPNOTSUPP;
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

int RemoveScratch(int folder, const QByteArray &scratch, int fd)
{
    struct stat there;
    struct stat mine;
    if (!scratch.isEmpty() &&
        ::fstatat(folder, scratch.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
        ::fstat(fd, &mine) == 0 && there.st_dev == mine.st_dev && there.st_ino == mine.st_ino &&
        ::unlinkat(folder, scratch.constData(), 0) != 0)
        return errno;
    return 0;
}

QByteArray MoveAside(int folder, const QByteArray &entry, const QByteArray &nameOf)
{
    const QByteArray stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")).toLatin1();
    for (int tries = 0; tries < kMostAsideTries; ++tries) {
        const QByteArray aside = nameOf + ".old-" + stamp + '-' + RandomNamePart(6);
        if (::renameat2(folder, entry.constData(), folder, aside.constData(), RENAME_NOREPLACE) ==
            0)
            return aside;
        if (errno != EEXIST)
            return QByteArray();
    }
    errno = EEXIST;
    return QByteArray();
}

} // namespace pf
