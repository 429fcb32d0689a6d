#pragma once
// The one answer to "may an account other than this one change this?", for every file and folder
// the program runs, reads or writes: the record files and their journals, the class lists, the
// settings, the program itself and the programs it starts.
//
// Only root and the account running the program count, and, where a caller says so, one more
// owner (the owner of a shared folder, for the links in it and, for a class folder, for every
// folder and link past it; the account that installed the program, for the program and its
// launcher). Everyone else is "another account".
//
// The answer comes from the owner and the mode. With an access list, the group bits of the mode
// are the list's mask, which bounds every entry of the list but the owner's, so a mode with no
// group or other write bit also says that no entry of the list lets anyone else write.
//
// A group whose one member is the owner (the group of its own that systems of user-private groups
// give each account, whose umask 002 then gives every new file and folder group write) is no
// other account: its write bit is the owner's own. Only where the descriptor shows no access
// list, though: with one, the group bits are the list's mask and may let a listed account write.

#include <QByteArray>
#include <QString>
#include <functional>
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
// or an empty text when none could. `fd` is open on it (O_PATH will do), for its access list;
// without one (-1) the list is unknown, and a group's write bit always counts.
QString WhoElseMayChange(const struct stat &info, uid_t alsoTrusted = kNoOtherOwner, int fd = -1);

// The same for the entry `entry` of the folder `folder`, as reached through it: the entry itself
// as above, and the folder, where another account could put something else at the entry's name.
// A folder that others may write still keeps the entry in place when it has the sticky bit and
// the entry's owner is trusted (only the entry's owner, the folder's owner and root may then
// remove or rename it; the folder's owner must itself be trusted).
QString WhoElseMayChangeEntry(const struct stat &folder, const struct stat &entry,
                              uid_t alsoTrusted = kNoOtherOwner, int folderFd = -1,
                              int entryFd = -1);

// Whether another account could put something else at a name in the folder (rename, remove or
// replace an entry): empty when nobody but root, this account and `alsoTrusted` could, or when
// the folder has the sticky bit and `entryOwner` and the folder's owner are trusted.
QString WhoElseMayReplaceIn(const struct stat &folder, uid_t entryOwner,
                            uid_t alsoTrusted = kNoOtherOwner, int folderFd = -1);

} // namespace pf

namespace pf
{

// A path walked part by part under the rule above: from "/" (or the working folder), each part
// opened without following a link (O_PATH | O_NOFOLLOW) and looked at as it is reached through
// the folder before it. A link is followed only when the walk's rule allows it (below); what it
// says is walked the same way, link by link, up to 40 links. A name looked up once is never looked
// up again: what the walk ends on is the folder it opened and a name in it.
struct TrustedPath {
    TrustedPath() = default;
    TrustedPath(TrustedPath &&other) noexcept;
    TrustedPath &operator=(TrustedPath &&other) noexcept;
    ~TrustedPath();

    // Why another account could change what the path leads to, or put something else there, in
    // words for a message ("its group may change it", "the folder /srv/x above it may be changed
    // by another account (its group may change it)"); empty when nobody could.
    QString refused;
    QString refusedPart;      // the file, folder or link that the refusal speaks of
    QString mend;             // a command that would mend it ("chmod go-w /srv/x"), or empty
    int error = 0;            // errno of a failure that ended the walk, or 0
    int folder = -1;          // the folder that holds the last part (O_PATH), when trusted so far
    QByteArray name;          // the last part's name in that folder, after links
    bool exists = false;      // something is at that name: `info` describes it (a link only when
                              // the walk was told not to follow one at the last part)
    bool throughLink = false; // the last part was reached through a link
    struct stat info = {};
    struct stat folderInfo = {};
};

// Whether to make the missing folders of the path (each readable by its owner alone) as the walk
// reaches them, or to end the walk at the first one missing (error ENOENT, folder -1, unless
// only the last part is missing).
enum class MissingFolders { Leave, Make };

// What the walk refuses.
enum class WalkRule {
    // Every part, and what the walk ends on, must be nobody else's to change, as above; a link
    // is followed only when root, this account or `alsoTrusted` made it, it has no second name
    // and its folder keeps it.
    EveryPart,
    // Only links are looked at, for a folder that other accounts share by design (a class's
    // data folder): folders others may write are walked through, and a link in one is followed
    // only when root, this account or that folder's owner made it and it has this one name (the
    // rule the kernel applies in sticky folders everyone may write), so that whoever may write a
    // shared folder cannot point this account's writes at this account's own files. A link in a
    // folder nobody else may change is followed whoever made it.
    //
    // The folder the path's own last part is in is the class folder. When other accounts may
    // change it, its owner is from then on the one account trusted beyond root, this account and
    // `alsoTrusted`: every folder and link after it, below it or wherever a link leads, must be
    // one of theirs (and a link must have this one name), or the walk is refused, naming it and
    // its owner. What the walk ends on is the caller's to judge.
    LinksInSharedFolders,
};

// Chooses the name to look up for the path's own last part, in the folder the walk reached
// (`folder`, open, described by `info`): the name to use, or an empty name and a reason in
// *refusal to end the walk there, refused.
using LastNamePicker = std::function<QByteArray(int folder, const struct stat &info,
                                                const QByteArray &name, QString *refusal)>;

// Walks the path as above. The last part is followed when it is a link, unless `followLast` is
// false: the walk then ends on the link itself (`exists`, with `info` describing the link). What
// the walk ends on is looked at as every other part is: a file or folder that another account
// may change is refused (under WalkRule::EveryPart). `pickLast`, when given, chooses the name
// the path's own last part is looked up by.
TrustedPath WalkTrustedPath(const QString &path, uid_t alsoTrusted = kNoOtherOwner,
                            MissingFolders missing = MissingFolders::Leave, bool followLast = true,
                            WalkRule rule = WalkRule::EveryPart,
                            const LastNamePicker &pickLast = {});

// Opens a name in a folder such a walk ended in (or any open folder): never through a link at the
// name, never waiting on what is there (a pipe or a device), and never as the controlling
// terminal. A file it creates (O_CREAT in `flags`) gets `mode`, less the umask. -1 with errno set
// when it fails.
int OpenInFolder(int folder, const QByteArray &name, int flags, mode_t mode = 0600);

} // namespace pf
