#include "platform/file_trust.h"

#include "platform/recordfile.h"

#include <unistd.h>

namespace pf
{

bool IsTrustedAccount(uid_t uid, uid_t alsoTrusted)
{
    return uid == 0 || uid == ::geteuid() || (alsoTrusted != kNoOtherOwner && uid == alsoTrusted);
}

QString WhoElseMayChange(const struct stat &info, uid_t alsoTrusted)
{
    if (!IsTrustedAccount(info.st_uid, alsoTrusted))
        return QStringLiteral("it belongs to the account %1").arg(AccountName(info.st_uid));
    if (info.st_mode & S_IWOTH)
        return QStringLiteral("every account may change it");
    if (info.st_mode & S_IWGRP)
        return QStringLiteral("its group may change it");
    return QString();
}

QString WhoElseMayReplaceIn(const struct stat &folder, uid_t entryOwner, uid_t alsoTrusted)
{
    const QString folderOthers = WhoElseMayChange(folder, alsoTrusted);
    if (folderOthers.isEmpty())
        return QString();
    const bool keptBySticky = (folder.st_mode & S_ISVTX) != 0 &&
                              IsTrustedAccount(folder.st_uid, alsoTrusted) &&
                              IsTrustedAccount(entryOwner, alsoTrusted);
    if (keptBySticky)
        return QString();
    return QStringLiteral("its folder may be changed by another account (%1)").arg(folderOthers);
}

QString WhoElseMayChangeEntry(const struct stat &folder, const struct stat &entry,
                              uid_t alsoTrusted)
{
    const QString itself = WhoElseMayChange(entry, alsoTrusted);
    if (!itself.isEmpty())
        return itself;
    return WhoElseMayReplaceIn(folder, entry.st_uid, alsoTrusted);
}

} // namespace pf
