#pragma once
// The one answer to "may an account other than this one change this?", and the walk that asks it
// of every part of a path. The files the program reads and writes by a name that others could
// reach go through it, opened or removed in the folder the walk opened: the record files and
// their journals, the class lists, the settings, the benchmark's first-paint marker, a printed
// file taken back. What is used by its path once the walk has looked at it is used only when
// nobody else could change it or any folder on the way, so that nobody else can put anything else
// at that path: the program and its folder, and the launcher, when nobody but root, this account
// and the program's owner could; the program's fonts when nobody but root and this account could.
// Left to the system are what it loads itself (Qt, its libraries and plugins, the system's font
// configuration, all in root's folders) and the file the person printing names in the print
// dialog, which Qt writes by that name.
//
// Only root and the account running the program count, and, where a caller says so, one more
// owner (the owner of a shared folder, for the links in it and, past it, for every folder and
// link; the account that installed the program, for the program and its launcher). Everyone else
// is "another account".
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

// Who, beside the accounts trusted, could change something, and where on the way the reason
// lies: the one decision of "nobody else may change it", returned as a value for the caller to
// act on and worded apart (OthersWords) for a message.
struct Others {
    enum class Who {
        Nobody,       // nobody but the accounts trusted
        ItsOwner,     // it belongs to another account, `owner`
        ItsGroup,     // its group may change it (a group of others, or an access list's entries)
        EveryAccount, // every account may change it
        ALink,        // it is a link, which says nothing of what it leads to (the way to a path)
        Unseen,       // it could not be looked at, or is not what the way needs (the way to a path)
    };
    enum class Where {
        Itself,    // what was judged
        ItsFolder, // the folder that holds it: another account could put something else at its name
        OnTheWay,  // `part`, a folder or link on the way to it
    };
    Who who = Who::Nobody;
    Where where = Where::Itself;
    uid_t owner = uid_t(-1);  // ItsOwner: the account
    QString part;             // OnTheWay: the folder or link the reason speaks of, as a path
    bool noStickyBit = false; // a folder of a trusted owner, which the sticky bit would keep
    bool nobody() const { return who == Who::Nobody; }
    // The same reason, said of what it is about itself ("its group may change it").
    Others alone() const;
};

// The words of the decision, for a message: "it belongs to the account jo (1002)", "its group may
// change it", "every account may change it", "its folder may be changed by another account (its
// group may change it)", "the folder /srv/x above it may be changed by another account (every
// account may change it, and it has no sticky bit)"; empty for Nobody.
QString OthersWords(const Others &others);

// Who, beside root, this account and `alsoTrusted`, could change what the file or folder `info`
// describes holds (a file's bytes, a folder's names). `fd` is open on it (O_PATH will do), for its
// access list; without one (-1) the list is unknown, and a group's write bit always counts.
Others OthersWhoMayChange(const struct stat &info, uid_t alsoTrusted = kNoOtherOwner, int fd = -1);

// Who could put something else at a name in the folder (rename, remove or replace an entry), as
// Where::ItsFolder: nobody when nobody but root, this account and `alsoTrusted` could change the
// folder, or when it has the sticky bit and `entryOwner` and the folder's owner are trusted (only
// the entry's owner, the folder's owner and root may then remove or rename it).
Others OthersWhoMayReplaceIn(const struct stat &folder, uid_t entryOwner,
                             uid_t alsoTrusted = kNoOtherOwner, int folderFd = -1);

// Who could change what the absolute `path` leads to or the way to it, trusting only root and
// `account` (the account running this one counts for nothing here: a command printed for another
// account may come from a refused run). Every folder from the root down and what the path ends on
// must be root's or that account's, none a link, and none changeable by others (what the path
// ends on not at all; a folder only where its sticky bit keeps the next part in its place). The
// first part that fails says why, as Where::OnTheWay naming it, or Where::Itself for the end.
// Without `judgeTheEnd`, what the path ends on is judged only as a part of the way is (root's or
// the account's, no link, kept in its place): who else may change what it holds is not asked (a
// folder whose own mode a command printed for the account is to change).
Others OthersWhoMayChangeTheWayTo(const QString &path, uid_t account, bool judgeTheEnd = true);

// An account as a message names it: its name and number ("jo (1002)"), or the number alone.
QString AccountName(uid_t uid);

// A group as a message names it in its prose, as AccountName names an account: "class7 (1500)",
// or the number alone. A command names it by GroupWord.
QString GroupName(gid_t gid);

// Who runs a mend (TrustedPath::mendBy), as the subject of a sentence: "root", or "the account jo
// (1002), who owns it,".
QString MendRunner(uid_t mendBy);

} // namespace pf

namespace pf
{

// A path walked part by part under the rule above: from "/" (or the working folder), each part
// opened without following a link (O_PATH | O_NOFOLLOW) and looked at as it is reached through
// the folder before it, each folder kept open and used for the next part, never looked up again
// by its path. A link is followed only when the walk's rule allows it (below): the link looked at
// is the one whose text is read, and what it says is walked the same way, link by link, up to 40
// links. The walk ends on the last folder it opened and a name in it: the caller opens that name
// in that folder (OpenInFolder), which looks the last name up once more; where what is there
// decides anything, the caller compares what it opened with `info` (device and inode).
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
    uid_t mendBy = uid_t(-1); // the account that runs `mend`: the owner of what it changes
    int error = 0;            // errno of a failure that ended the walk, or 0
    int folder = -1;          // the folder that holds the last part (O_PATH), when trusted so far
    QByteArray name;          // the last part's name in that folder, after links
    // Something was at that name when the walk looked: `info` describes it, as the walk saw it
    // through a descriptor of its own (O_PATH, without following it); a link only when the walk
    // was told not to follow one at the last part. False with `folder` open: nothing was there.
    bool exists = false;
    bool throughLink = false; // the path's own last part was a link, followed
    struct stat info = {};
    struct stat folderInfo = {}; // the folder `folder`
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
    // For a folder that other accounts share by design (a class's data folder): folders others
    // may write are walked through, and only the accounts behind the links and folders met from
    // such a folder on are judged, so that whoever may write a shared folder cannot point this
    // account's reads and writes at this account's own files. Below a folder that other accounts
    // may change, only root, this account, `alsoTrusted` and that folder's owner are trusted:
    //  - on the path's own folders (no link followed yet), named by the caller, a link in such a
    //    folder is followed only when one of them made it and it has this one name (the rule the
    //    kernel applies in sticky folders everyone may write); so is a link in a folder nobody
    //    else may change (one that other accounts shared once, a class folder closed since);
    //  - once a link has been followed, the first such folder met (the one the link is in, or any
    //    one after it, below it or wherever a link leads) decides: every folder and link from
    //    there on must be one of theirs (and a link must have this one name), or the walk is
    //    refused, naming it and its owner. The folder the walk started from being this account's
    //    own does not make a shared folder further on trusted.
    // What the walk ends on is the caller's to judge.
    LinksInSharedFolders,
    // Only the links on the way are judged, as under EveryPart: a link is followed only when
    // root, this account or `alsoTrusted` made it and it has no second name, and any other link
    // ends the walk, refused. Folders are walked through whoever's they are, and what the walk
    // ends on is the caller's to judge: the way as this account's own links make it
    // (WhereTheWalkLeads), for a caller that judges the folders on it itself.
    TrustedLinks,
};

// Chooses the name to look up for the path's own last part, in the folder the walk reached
// (`folder`, open, described by `info`): the name to use, or an empty name and a reason in
// *refusal to end the walk there, refused.
using LastNamePicker = std::function<QByteArray(int folder, const struct stat &info,
                                                const QByteArray &name, QString *refusal)>;

// Walks the path as above. The last part is followed when it is a link, unless `followLast` is
// false: the walk then ends on the link itself (`exists`, with `info` describing the link; under
// WalkRule::EveryPart its owner and its folder are judged as any part's, its mode, which means
// nothing for a link, is not), and a link on the way is still followed or refused as any other.
// Under WalkRule::EveryPart what the walk ends on is looked at as every other part is: a file or
// folder that another account may change is refused; under the rule for shared folders it is
// the caller's to judge. A missing last part ends the walk in its folder, `exists` false; a missing
// folder ends it with ENOENT unless `missing` makes it. `pickLast`, when given, chooses the name
// the path's own last part is looked up by.
TrustedPath WalkTrustedPath(const QString &path, uid_t alsoTrusted = kNoOtherOwner,
                            MissingFolders missing = MissingFolders::Leave, bool followLast = true,
                            WalkRule rule = WalkRule::EveryPart,
                            const LastNamePicker &pickLast = {});

// The last step of a walk to a name in a shared folder (WalkTrustedPath, under
// WalkRule::LinksInSharedFolders, not following the last part), taken in the folder an earlier
// walk opened and judged (`folderWalk`): the name's spelling chosen there by `pick`, and what is
// at it looked at without following it, which is the caller's to judge. The folder is looked at
// again as it is now, through the one open, never by its path.
TrustedPath WalkOnInFolder(const TrustedPath &folderWalk, const QByteArray &name,
                           const LastNamePicker &pick);

// Where the path leads as the walk follows it under WalkRule::TrustedLinks: the real path of
// what the walk opened (the folder it ended in and the last name, as the system resolves the
// folder's descriptor). Where a part is not there, or may not be looked at, the walk's real path
// so far and the rest of the path as given, untouched. Where a link the rule does not follow
// stops the walk, `stopped` and the path of that link, reached as the walk reached it.
struct WalkedWay {
    QString path;
    bool stopped = false;
};
WalkedWay WhereTheWalkLeads(const QString &path);

// What a change that failed for want of room says (ENOSPC, or EDQUOT for the owner's quota):
// the file `shownFile` and its owner `fileOwner`, that the file system holding the folder
// `folder` is full (with the room left on it), that nothing was changed, and the way on: the
// folder's owner makes room there (the files kept aside, which docs/teachers.md says when they
// may go, or anything else on that disk), and then the same change is made again.
QString NoRoomWords(const QString &shownFile, uid_t fileOwner, const QString &folder, int error);

// Whether the file system that holds `path` has no room left for this account: the look that
// tells a full disk from another failure after the fact.
bool NoRoomAt(const QString &path);

// Walks to a file that is this account's own alone (its settings), under WalkRule::EveryPart, with
// one more folder kept: a sticky folder of another account that holds the file itself (a class
// folder, 3770, of the teacher's) keeps each name in it its owner's, so the file counts there
// when nothing else on the way is refused and the file is this account's own, or not there yet.
// That folder's owner, who may rename in it anyway, is trusted for that folder alone.
TrustedPath WalkToOwnFile(const QString &path, MissingFolders missing = MissingFolders::Leave);

// The widest mode a file is made with: no group or other write, whatever the umask. A file that
// others must write is made with at most this and widened afterwards, once it is there.
inline constexpr mode_t kMostCreatedMode = 0644;

// Opens a name in a folder such a walk ended in (or any open folder): never through a link at the
// name, never waiting on what is there (a pipe or a device), and never as the controlling
// terminal. A file it creates (O_CREAT in `flags`) gets `mode` within kMostCreatedMode (no
// execute bits, nor the group's or others' write bits, whatever `mode` asks), less the umask. -1
// with errno set when it fails.
int OpenInFolder(int folder, const QByteArray &name, int flags, mode_t mode = 0600);

// Whether the open descriptor `fd` is on the file a walk found (`walked`: the same device and
// inode, and the same kind of file and owner, since a freed inode number comes back), its own
// description then in *info. The walk opens the folder, not the file, so the name
// is looked up once more when the file is opened: this is what makes sure the file opened is the
// one the walk looked at, and not one put at its name meanwhile.
bool IsWhatTheWalkFound(int fd, const struct stat &walked, struct stat *info);

// Opens, with `flags`, the file a walk ended on (`place.exists`): only a regular file as the walk
// saw it (a folder where `flags` holds O_DIRECTORY), and never waiting. The walk opened the folder,
// not the file, so the name is looked up once more there, and what opens must be the very file the
// walk looked at (the same device and inode): a file put in its place meanwhile is refused (errno
// ESTALE). -1, errno set and the reason, for a message, when it is refused or fails; what the walk
// saw as no regular file is never opened, with errno ELOOP for a link, EISDIR for a folder, ENOTDIR
// for a file where a folder is asked for, and ENXIO for anything else.
int OpenWhatTheWalkFound(const TrustedPath &place, int flags, QString *problem);

// The same for a name in an open folder and what was seen at it (through a descriptor of its own,
// O_PATH, or fstatat without following a link) before it is opened: what opens must be that very
// file. OpenWhatTheWalkFound is this with the walk's folder, name and description.
// `problem` may be null; `opened`, when given, receives the opened file's own description.
int OpenWhatWasSeen(int folder, const QByteArray &name, const struct stat &seen, int flags,
                    QString *problem, struct stat *opened = nullptr);

// Whether two descriptions are of one file (the same device and inode): the one test of "is
// this still the file that was looked at".
bool SameFile(const struct stat &a, const struct stat &b);

// Whether the name in the open folder leads to the open file `fd` (any descriptor of it, O_PATH
// too), without following a link; `there`, when given, receives what is at the name.
bool NameLeadsTo(int folder, const QByteArray &name, int fd, struct stat *there = nullptr);

// The second-name rule. A file with more than one name (a hard link) may have been given its
// name here by another account, and its other name may be another account's or another class's
// file: it is never read or changed, whoever owns it. A folder's own links ("." and its folders'
// "..") are no second names.
bool HasSecondName(const struct stat &info);

// Why a file with a second name is not used, in words for a message ("it has 3 names (hard
// links), ...").
QString SecondNameReason(const struct stat &info);

// OpenWhatWasSeen under the second-name rule: a file seen with a second name is never opened,
// and one found with a second name once open is closed again; -1 with errno EMLINK (and the
// reason in *problem) then.
int OpenOneNamed(int folder, const QByteArray &name, const struct stat &seen, int flags,
                 QString *problem, struct stat *opened = nullptr);

// Makes the names changed in the open folder (an O_PATH descriptor will do) reach the disk: the
// folder is opened for reading through it and flushed. 0, or the errno of the failure.
int FlushFolder(int folder);

// Lists the open folder `folder` (an O_PATH descriptor will do): calls `each` with the name of
// every entry but "." and "..", until it returns false. No count stops the listing: a caller that
// judges a folder by what is in it sees every entry, however many others put there. The number
// looked at, or -1 with errno set when the folder could not be listed, or could
// not be read to the end (readdir failed part-way: `each` has seen only some of the entries, and
// the caller may not take what it saw for the whole folder). Listing reads only the folder
// itself: it never opens, follows or waits on what is in it.
int EachEntryIn(int folder, const std::function<bool(const QByteArray &name)> &each);

// What is at a name, for a message: "a file of the account jo (1002)", "a symbolic link of the
// account root (0)", "a pipe of ...", "a folder of ...".
QString DescribeWhatIsAt(const struct stat &info);

} // namespace pf
