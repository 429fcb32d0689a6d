#pragma once
// The one answer to "may an account other than this one change this?", for every file and folder
// the program runs, reads or writes: the record files and their journals, the class lists, the
// settings, the program itself and the programs it starts.
//
// Only root and the account running the program count, and, where a caller says so, one more
// owner (the owner of a shared folder, for the links in it; the account that installed the
// program, for the program and its launcher). Everyone else is "another account".
//
// The answer comes from the owner and the mode alone. With an access list, the group bits of the
// mode are the list's mask, which bounds every entry of the list but the owner's, so a mode with
// no group or other write bit also says that no entry of the list lets anyone else write.

#include <QString>
#include <sys/stat.h>
#include <sys/types.h>

namespace pf
{

// No owner beyond root and this account.
inline constexpr uid_t kNoOtherOwner = uid_t(-1);

// Whether the account is root, the account running the program, or `alsoTrusted`.
bool IsTrustedAccount(uid_t uid, uid_t alsoTrusted = kNoOtherOwner);

// Why an account other than root, this account and `alsoTrusted` could change what the file or
// folder `info` describes holds (a file's bytes, a folder's names), in words for a message ("it
// belongs to the account jo (1002)", "its group may change it", "every account may change it"),
// or an empty text when none could.
QString WhoElseMayChange(const struct stat &info, uid_t alsoTrusted = kNoOtherOwner);

// The same for the entry `entry` of the folder `folder`, as reached through it: the entry itself
// as above, and the folder, where another account could put something else at the entry's name.
// A folder that others may write still keeps the entry in place when it has the sticky bit and
// the entry's owner is trusted (only the entry's owner, the folder's owner and root may then
// remove or rename it; the folder's owner must itself be trusted).
QString WhoElseMayChangeEntry(const struct stat &folder, const struct stat &entry,
                              uid_t alsoTrusted = kNoOtherOwner);

// Whether another account could put something else at a name in the folder (rename, remove or
// replace an entry): empty when nobody but root, this account and `alsoTrusted` could, or when
// the folder has the sticky bit and `entryOwner` and the folder's owner are trusted.
QString WhoElseMayReplaceIn(const struct stat &folder, uid_t entryOwner,
                            uid_t alsoTrusted = kNoOtherOwner);

} // namespace pf
