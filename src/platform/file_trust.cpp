#include "platform/file_trust.h"

#include "platform/file_io.h"
#include "platform/recordfile.h"

#include "platform/file_kind.h"
#include "platform/message_words.h"
#include "platform/test_hooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace pf
{

namespace
{

// The accounts a judgement trusts: root and one or two more.
struct Trust {
    uid_t account;
    uid_t also = kNoOtherOwner;
    bool has(uid_t uid) const
    {
        return uid == 0 || uid == account || (also != kNoOtherOwner && uid == also);
    }
};

} // namespace

bool IsTrustedAccount(uid_t uid, uid_t alsoTrusted)
{
    return Trust{::geteuid(), alsoTrusted}.has(uid);
}

QString AccountName(uid_t uid)
{
    std::vector<char> buffer(16384);
    struct passwd entry;
    struct passwd *found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QStringLiteral("%1 (%2)").arg(ShownAccountName(QByteArray(found->pw_name)),
                                             QString::number(uid));
    return QString::number(uid);
}

QString GroupName(gid_t gid)
{
    std::vector<char> buffer(16384);
    struct group entry;
    struct group *found = nullptr;
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QStringLiteral("%1 (%2)").arg(ShownAccountName(QByteArray(found->gr_name)),
                                             QString::number(gid));
    return QString::number(gid);
}

QString MendRunner(uid_t mendBy)
{
    if (mendBy == 0 || mendBy == kNoOtherOwner)
        return QStringLiteral("root");
    return QStringLiteral("the account %1, who owns it,").arg(AccountName(mendBy));
}

namespace
{

// Whether the open file or folder has an access list of its own; an answer that cannot be had
// counts as a list. A descriptor that only names it (O_PATH) is read through its entry in /proc.
bool HasAccessList(int fd)
{
    constexpr const char *kList = "system.posix_acl_access";
    ssize_t size = ::fgetxattr(fd, kList, nullptr, 0);
    if (size < 0 && errno == EBADF) {
        const QByteArray named = "/proc/self/fd/" + QByteArray::number(fd);
        size = ::getxattr(named.constData(), kList, nullptr, 0);
    }
    return size >= 0 || (errno != ENODATA && errno != EOPNOTSUPP);
}

// The longest account or group entry the program reads; a longer one is an entry it cannot read.
constexpr size_t kLargestAccountEntry = 1 << 20;

// Calls `lookup(buffer, size)` (a *_r call of the account lists) with a buffer large enough for
// the entry, and gives its result: 0, ENOENT at the end of a list, or another error.
template <typename Lookup> int WithEntryBuffer(std::vector<char> &buffer, const Lookup &lookup)
{
    for (;;) {
        const int error = lookup(buffer.data(), buffer.size());
        if (error != ERANGE)
            return error;
        if (buffer.size() >= kLargestAccountEntry)
            return ERANGE;
        buffer.resize(buffer.size() * 2);
    }
}

// Whether the account `owner` is the group's one member: the system knows one group entry with
// that number, no other name is in its member list, and no other account has it as its primary
// group. A second group entry with the same number (made with "groupadd -o") lends the number to
// its members, so the group is then theirs too. The group and account lists are read through to
// their end; a list that cannot be, an account or group the system does not know, and a group
// with no member at all, make the answer no.
bool IsOwnersOwnGroup(gid_t gid, uid_t owner)
{
    std::vector<char> buffer(16384);
    struct passwd account;
    struct passwd *foundAccount = nullptr;
    if (WithEntryBuffer(buffer,
                        [&](char *data, size_t size) {
                            return ::getpwuid_r(owner, &account, data, size, &foundAccount);
                        }) != 0 ||
        !foundAccount)
        return false;
    const std::string ownerName = account.pw_name;

    int entries = 0;
    int members = 0;
    bool others = false;
    int error = 0;
    ::setgrent();
    while (!others) {
        struct group group;
        struct group *found = nullptr;
        error = WithEntryBuffer(buffer, [&](char *data, size_t size) {
            return ::getgrent_r(&group, data, size, &found);
        });
        if (error != 0 || !found)
            break;
        if (group.gr_gid != gid)
            continue;
        ++entries;
        for (char **member = group.gr_mem; *member; ++member) {
            if (ownerName != *member)
                others = true;
            ++members;
        }
    }
    ::endgrent();
    if (others || error != ENOENT || entries != 1)
        return false;

    ::setpwent();
    while (!others) {
        struct passwd *found = nullptr;
        error = WithEntryBuffer(buffer, [&](char *data, size_t size) {
            return ::getpwent_r(&account, data, size, &found);
        });
        if (error != 0 || !found)
            break;
        if (account.pw_gid != gid)
            continue;
        if (account.pw_uid != owner)
            others = true;
        ++members;
    }
    ::endpwent();
    return !others && error == ENOENT && members > 0;
}

} // namespace

namespace
{

Others OnTheWay(Others others, const QString &part)
{
    others.where = Others::Where::OnTheWay;
    others.part = part;
    return others;
}

Others Judged(Others::Who who, uid_t owner = uid_t(-1))
{
    Others others;
    others.who = who;
    others.owner = owner;
    return others;
}

// The one judgement of who else could change what `info` describes.
Others OthersUnder(const Trust &trust, const struct stat &info, int fd)
{
    if (!trust.has(info.st_uid))
        return Judged(Others::Who::ItsOwner, info.st_uid);
    if (info.st_mode & S_IWOTH)
        return Judged(Others::Who::EveryAccount);
    if ((info.st_mode & S_IWGRP) &&
        (fd < 0 || HasAccessList(fd) || !IsOwnersOwnGroup(info.st_gid, info.st_uid)))
        return Judged(Others::Who::ItsGroup);
    return Others();
}

// Who else could put something else at a name in the folder, the entry being `entryOwner`'s.
Others ReplaceableUnder(const Trust &trust, const struct stat &folder, uid_t entryOwner,
                        int folderFd)
{
    Others others = OthersUnder(trust, folder, folderFd);
    if (others.nobody())
        return others;
    const bool sticky = (folder.st_mode & S_ISVTX) != 0;
    if (sticky && trust.has(folder.st_uid) && trust.has(entryOwner))
        return Others();
    others.where = Others::Where::ItsFolder;
    others.noStickyBit = !sticky && trust.has(folder.st_uid);
    return others;
}

} // namespace

Others Others::alone() const
{
    return Judged(who, owner);
}

QString OthersWords(const Others &others)
{
    QString reason;
    switch (others.who) {
    case Others::Who::Nobody:
        return QString();
    case Others::Who::ItsOwner:
        reason = QStringLiteral("it belongs to the account %1").arg(AccountName(others.owner));
        break;
    case Others::Who::ItsGroup:
        reason = QStringLiteral("its group may change it");
        break;
    case Others::Who::EveryAccount:
        reason = QStringLiteral("every account may change it");
        break;
    case Others::Who::ALink:
        reason = QStringLiteral("it is a link");
        break;
    case Others::Who::Unseen:
        reason = QStringLiteral("it could not be looked at");
        break;
    }
    const QString sticky =
        others.noStickyBit ? QStringLiteral(", and it has no sticky bit") : QString();
    switch (others.where) {
    case Others::Where::Itself:
        return reason;
    case Others::Where::ItsFolder:
        return QStringLiteral("its folder may be changed by another account (%1%2)")
            .arg(reason, sticky);
    case Others::Where::OnTheWay:
        if (others.who == Others::Who::ALink)
            return QStringLiteral("it is reached through the link %1").arg(others.part);
        if (others.who == Others::Who::Unseen)
            return QStringLiteral("%1, on the way to it, could not be looked at").arg(others.part);
        return QStringLiteral("the folder %1 above it may be changed by another account (%2%3)")
            .arg(others.part, reason, sticky);
    }
    return reason;
}

Others OthersWhoMayChange(const struct stat &info, uid_t alsoTrusted, int fd)
{
    return OthersUnder(Trust{::geteuid(), alsoTrusted}, info, fd);
}

Others OthersWhoMayReplaceIn(const struct stat &folder, uid_t entryOwner, uid_t alsoTrusted,
                             int folderFd)
{
    return ReplaceableUnder(Trust{::geteuid(), alsoTrusted}, folder, entryOwner, folderFd);
}

TrustedPath::TrustedPath(TrustedPath &&other) noexcept
{
    *this = std::move(other);
}

TrustedPath &TrustedPath::operator=(TrustedPath &&other) noexcept
{
    if (this != &other) {
        if (folder >= 0)
            ::close(folder);
        refused = std::move(other.refused);
        refusedPart = std::move(other.refusedPart);
        mend = std::move(other.mend);
        mendBy = other.mendBy;
        error = other.error;
        folder = std::exchange(other.folder, -1);
        name = std::move(other.name);
        exists = other.exists;
        throughLink = other.throughLink;
        info = other.info;
        folderInfo = other.folderInfo;
    }
    return *this;
}

TrustedPath::~TrustedPath()
{
    if (folder >= 0)
        ::close(folder);
}

namespace
{

// A folder of the walk, open, with what it is and the path it was reached by.
struct WalkedFolder {
    int fd;
    struct stat info;
    QString path;
};

// The folders from "/" to the one the walk stands in, each kept open.
class FolderChain
{
  public:
    ~FolderChain() { clear(); }
    void clear()
    {
        for (const WalkedFolder &folder : folders_)
            ::close(folder.fd);
        folders_.clear();
    }
    void push(WalkedFolder folder) { folders_.push_back(std::move(folder)); }
    void pop()
    {
        ::close(folders_.back().fd);
        folders_.pop_back();
    }
    size_t size() const { return folders_.size(); }
    const WalkedFolder &back() const { return folders_.back(); }
    // Gives the innermost folder's descriptor away.
    int takeBack()
    {
        const int fd = folders_.back().fd;
        folders_.pop_back();
        return fd;
    }

  private:
    std::vector<WalkedFolder> folders_;
};

QString Joined(const QString &folder, const QByteArray &name)
{
    return (folder.endsWith(u'/') ? folder : folder + u'/') + pf::PathOfNative(name);
}

// Whether the folder is in this account's home (or is it), by its path.
bool OwnHomeFolder(const QString &path)
{
    const QString home = HomeFolder();
    return home != QLatin1String("/") && (path == home || path.startsWith(home + u'/'));
}

int OpenNoFollow(int folder, const QByteArray &name)
{
    int fd;
    do {
        fd = ::openat(folder, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// A second name of someone's link (which anyone may give where hard links are not protected) is
// no act of its owner: why such a link is not followed, or empty when it has one name.
QString SecondNameOfLink(const struct stat &link, const QString &where)
{
    if (link.st_nlink <= 1)
        return QString();
    return QStringLiteral("it is a link with more than one name, in a folder other accounts "
                          "may write, where a second name of a link may have been given by "
                          "anyone; remove the link %1, or ask the folder's owner to")
        .arg(where);
}

// Why the folder or link `part`, met at `where` once the walk is in or past a folder that another
// account may change (`shared`, of the account `sharedOwner`; `many` where others than its owner
// may too), is not followed; empty when it is. Whoever may write that folder may make folders and
// links there, and in them, that lead this account's reads and writes anywhere it may write. The
// folder is said as what it is (one account's own, a home say, is no shared folder), and the way
// on is the folder given by its own path: a folder met there is its owner's (another teacher's
// live class, say), which no words here ask anyone to remove.
QString PartRefusedBelowSharedFolder(const struct stat &part, const QString &where,
                                     const QString &shared, uid_t sharedOwner, bool many,
                                     uid_t alsoTrusted)
{
    const bool link = S_ISLNK(part.st_mode);
    if (!IsTrustedAccount(part.st_uid, sharedOwner) && !IsTrustedAccount(part.st_uid, alsoTrusted))
        return QStringLiteral("it is %1 that the account %2 made, %3, under the folder %4 %5, "
                              "where only folders and links of this account, of that folder's "
                              "owner or of root are followed; the folder meant is given by its "
                              "own path, not through %4%6")
            .arg(link ? QStringLiteral("a link") : QStringLiteral("reached through a folder"),
                 AccountName(part.st_uid), where, shared,
                 many ? QStringLiteral("that other accounts share")
                      : QStringLiteral("of the account %1's").arg(AccountName(sharedOwner)),
                 link ? QStringLiteral(" (only the link's owner, or the owner of %1, may remove "
                                       "the link)")
                            .arg(shared)
                      : QString());
    return link ? SecondNameOfLink(part, where) : QString();
}

// One walk of WalkTrustedPath: the folders it holds open from "/" to where it stands, the names
// still to take, and what it has found so far.
class TrustedWalk
{
  public:
    TrustedWalk(uid_t alsoTrusted, MissingFolders missing, bool followLast, WalkRule rule,
                const LastNamePicker &pickLast)
        : alsoTrusted_(alsoTrusted), missing_(missing), followLast_(followLast),
          everyPart_(rule == WalkRule::EveryPart),
          sharedFolders_(rule == WalkRule::LinksInSharedFolders),
          trustedLinks_(rule == WalkRule::TrustedLinks), pickLast_(pickLast)
    {
    }

    TrustedPath run(const QString &path);
    // After a run that ended on no name in a folder it opened: the real path of the folder it
    // stood in and the name it was taking, followed by every name still to take, as given, where
    // `withRest`.
    QString wayLeft(bool withRest) const;

  private:
    // What taking one name led to: nothing while the walk goes on, the walk's answer once it ends.
    using Taken = std::optional<TrustedPath>;

    TrustedPath refuse(const QString &why, const QString &part, const QString &mend,
                       uid_t mendBy = 0);
    TrustedPath refuseFolder(const WalkedFolder &folder, const Others &others);
    TrustedPath fail(int error);
    void queue(const QByteArray &text);
    bool startAtRoot();
    void noteSharedFolder(const WalkedFolder &here);
    Taken take(QByteArray name, bool last);
    Taken atMissingName(const QByteArray &name, bool last);
    Taken refusedForItsOwner(const struct stat &info, const QString &partPath, bool end);
    Taken judgePart(int fd, const struct stat &info, const QString &partPath, bool end);
    Taken followLink(int fd, const struct stat &info, const QString &partPath, bool last);
    TrustedPath endOn(int fd, const struct stat &info, const QByteArray &name,
                      const QString &partPath);

    const uid_t alsoTrusted_;
    const MissingFolders missing_;
    const bool followLast_;
    const bool everyPart_;
    const bool sharedFolders_;
    const bool trustedLinks_;
    const LastNamePicker &pickLast_;
    TrustedPath result_;
    FolderChain chain_;
    std::deque<QByteArray> parts_;
    QByteArray taking_; // the name being taken
    int linksFollowed_ = 0;
    // Under the rule for shared folders: the folder other accounts share whose owner is, beside
    // root, this account and `alsoTrusted`, the one account whose folders and links are followed,
    // and that owner. On the path's own folders (no link followed yet), named by the caller, it
    // is the folder the walk stands in when others share it (for the path's own last part, the
    // class folder), and it judges only the links in that folder. Once a link has been followed
    // it is the first folder others share that the walk has met, wherever that is, and it judges
    // every folder and link from there on: the folder the walk started from being this account's
    // own makes no shared folder further on trusted.
    QString shared_;
    uid_t sharedOwner_ = kNoOtherOwner;
    bool sharedByMany_ = false; // others than its owner may change it too
    bool ownPath_ = true;
};

TrustedPath TrustedWalk::refuse(const QString &why, const QString &part, const QString &mend,
                                uid_t mendBy)
{
    result_.refused = why;
    result_.refusedPart = part;
    result_.mend = mend;
    result_.mendBy = mend.isEmpty() ? uid_t(-1) : mendBy;
    return std::move(result_);
}

// The folder lets another account put something else at a name in it, as `others` says.
TrustedPath TrustedWalk::refuseFolder(const WalkedFolder &folder, const Others &others)
{
    const bool ownersOwn = IsTrustedAccount(folder.info.st_uid, alsoTrusted_);
    return refuse(OthersWords(OnTheWay(others, folder.path)), folder.path,
                  // One command, which runs as printed: a folder of this account's home, and a
                  // class's folder anywhere (setgid: only its owner makes names there), is its
                  // owner's alone to write; any other folder others write is kept with the sticky
                  // bit, which keeps each name its owner's.
                  ownersOwn ? QStringLiteral("chmod %1 %2")
                                  .arg(OwnHomeFolder(folder.path) || (folder.info.st_mode & S_ISGID)
                                           ? QStringLiteral("go-w")
                                           : QStringLiteral("+t"),
                                       ShellWord(folder.path))
                            : QString(), // another account's folder is given to nobody
                  ownersOwn ? folder.info.st_uid : 0);
}

TrustedPath TrustedWalk::fail(int error)
{
    result_.error = error;
    return std::move(result_);
}

void TrustedWalk::queue(const QByteArray &text)
{
    QList<QByteArray> split = text.split('/');
    for (auto part = split.crbegin(); part != split.crend(); ++part)
        if (!part->isEmpty() && *part != ".")
            parts_.push_front(*part);
}

// Back to "/", which must be nobody else's to change.
bool TrustedWalk::startAtRoot()
{
    chain_.clear();
    const int fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat info;
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        result_.error = errno;
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    chain_.push({fd, info, QStringLiteral("/")});
    const Others others = everyPart_ ? OthersWhoMayChange(info, alsoTrusted_, fd) : Others();
    if (!others.nobody()) {
        result_.refused = OthersWords(OnTheWay(others, QStringLiteral("/")));
        result_.refusedPart = QStringLiteral("/");
        return false;
    }
    return true;
}

TrustedPath TrustedWalk::run(const QString &path)
{
    if (path.isEmpty())
        return fail(ENOENT);
    QByteArray native = pf::NativePath(path);
    if (!native.startsWith('/'))
        native = pf::NativePath(WorkingFolder()) + '/' + native;
    if (!startAtRoot())
        return std::move(result_);
    queue(native);
    while (!parts_.empty()) {
        const QByteArray name = parts_.front();
        parts_.pop_front();
        const bool last = parts_.empty();
        taking_ = name;
        if (name == "..") {
            if (chain_.size() > 1)
                chain_.pop();
            continue;
        }
        if (Taken ended = take(name, last))
            return std::move(*ended);
    }
    // The path named a folder by "/", "." or "..": the walk ends on it, as no name in a folder.
    taking_.clear();
    return fail(EISDIR);
}

QString TrustedWalk::wayLeft(bool withRest) const
{
    if (chain_.size() == 0)
        return QString();
    QByteArray way = pf::NativePath(RealPathOf(chain_.back().fd));
    if (way.isEmpty())
        return QString();
    if (!taking_.isEmpty())
        way += '/' + taking_;
    for (const QByteArray &name : withRest ? parts_ : std::deque<QByteArray>())
        way += '/' + name;
    return QDir::cleanPath(pf::PathOfNative(way));
}

// Whether the folder the walk stands in is the shared folder that judges what comes next.
void TrustedWalk::noteSharedFolder(const WalkedFolder &here)
{
    if (!sharedFolders_ || !(ownPath_ || shared_.isEmpty()))
        return;
    if (!OthersWhoMayChange(here.info, alsoTrusted_, here.fd).nobody()) {
        shared_ = here.path;
        sharedOwner_ = here.info.st_uid;
        sharedByMany_ = !OthersWhoMayChange(here.info, here.info.st_uid, here.fd).nobody();
    } else if (ownPath_) {
        shared_.clear();
        sharedOwner_ = kNoOtherOwner;
    }
}

// One name in the folder the walk stands in: opened without following it, judged, and then
// followed (a link), entered (a folder) or ended on.
TrustedWalk::Taken TrustedWalk::take(QByteArray name, bool last)
{
    const WalkedFolder &here = chain_.back();
    noteSharedFolder(here);
    // The path's own last part (no link at it followed yet).
    if (last && !result_.throughLink && pickLast_) {
        QString why;
        name = pickLast_(here.fd, here.info, name, &why);
        if (name.isEmpty())
            return refuse(why, here.path, QString());
    }
    const QString partPath = Joined(here.path, name);
    int fd = OpenNoFollow(here.fd, name);
    if (fd < 0 && errno == ENOENT) {
        if (Taken ended = atMissingName(name, last))
            return ended;
        fd = OpenNoFollow(here.fd, name);
    }
    if (fd < 0)
        return fail(errno);
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(error);
    }
    const bool link = S_ISLNK(info.st_mode);
    const bool end = last && (!link || !followLast_);
    if (Taken refused = judgePart(fd, info, partPath, end))
        return refused;
    if (link && !end)
        return followLink(fd, info, partPath, last);
    if (end)
        return endOn(fd, info, name, partPath);
    if (!S_ISDIR(info.st_mode)) {
        ::close(fd);
        return fail(ENOTDIR);
    }
    chain_.push({fd, info, partPath});
    return std::nullopt;
}

// Nothing at the name: what would be put there is this account's, and must stay. The walk ends
// in its folder at the last name; a missing folder on the way ends it, or is made.
TrustedWalk::Taken TrustedWalk::atMissingName(const QByteArray &name, bool last)
{
    const WalkedFolder &here = chain_.back();
    if (last)
        result_.name = name;
    if (const Others others =
            everyPart_ ? OthersWhoMayReplaceIn(here.info, ::geteuid(), alsoTrusted_, here.fd)
                       : Others();
        !others.nobody())
        return refuseFolder(here, others);
    if (last) {
        result_.folderInfo = here.info;
        result_.name = name;
        result_.folder = chain_.takeBack();
        return std::move(result_);
    }
    if (missing_ == MissingFolders::Leave)
        return fail(ENOENT);
    if (::mkdirat(here.fd, name.constData(), 0700) != 0 && errno != EEXIST)
        return fail(errno);
    return std::nullopt;
}

// Who made it: a folder or a link of another account could be changed by that account.
TrustedWalk::Taken TrustedWalk::refusedForItsOwner(const struct stat &info, const QString &partPath,
                                                   bool end)
{
    const bool judged = everyPart_ || (trustedLinks_ && S_ISLNK(info.st_mode));
    if (!judged || IsTrustedAccount(info.st_uid, alsoTrusted_))
        return std::nullopt;
    const QString owner = AccountName(info.st_uid);
    if (S_ISLNK(info.st_mode))
        return refuse(QStringLiteral("it is reached through the link %1, which the "
                                     "account %2 made")
                          .arg(partPath, owner),
                      partPath, QString());
    // Another account's folder is never given to this one, nor anyone's file (which may be a
    // second name of any file): where the folder stands in a folder of this account's, this
    // account moves it aside (the name alone, never over a name that is taken); anywhere else it
    // is its owner's, who may have made it on purpose, and no command is given.
    const uid_t me = ::geteuid();
    const bool inMine = me != 0 && chain_.back().info.st_uid == me && S_ISDIR(info.st_mode);
    const QString mend =
        inMine ? QStringLiteral("mv -n -T %1 %2")
                     .arg(ShellWord(partPath), ShellWord(partPath + QStringLiteral(".moved-aside")))
               : QString();
    if (end)
        return refuse(QStringLiteral("it belongs to the account %1").arg(owner), partPath, mend,
                      me);
    return refuse(
        QStringLiteral("the folder %1 above it belongs to the account %2").arg(partPath, owner),
        partPath, mend, me);
}

// Whether the part the walk opened (`fd`) may be followed, entered or ended on: its owner, the
// folder that keeps it there, and the shared folder above it. The part is closed when it is not.
TrustedWalk::Taken TrustedWalk::judgePart(int fd, const struct stat &info, const QString &partPath,
                                          bool end)
{
    const WalkedFolder &here = chain_.back();
    Taken refused = refusedForItsOwner(info, partPath, end);
    // Whether the folder keeps it there.
    if (const Others others = refused || !everyPart_ ? Others()
                                                     : OthersWhoMayReplaceIn(here.info, info.st_uid,
                                                                             alsoTrusted_, here.fd);
        !others.nobody())
        refused = refuseFolder(here, others);
    if (!refused && !end && !shared_.isEmpty() && (S_ISLNK(info.st_mode) || !ownPath_)) {
        const QString why = PartRefusedBelowSharedFolder(info, partPath, shared_, sharedOwner_,
                                                         sharedByMany_, alsoTrusted_);
        if (!why.isEmpty())
            refused = refuse(why, partPath, QString());
    }
    // A link to follow in a folder nobody else may change now, that neither root, this account
    // nor the folder's owner made: it was put there while others could (a class folder before it
    // was closed) or given away by root, and where it leads is its owner's choice.
    if (!refused && !end && sharedFolders_ && shared_.isEmpty() && S_ISLNK(info.st_mode) &&
        !IsTrustedAccount(info.st_uid, alsoTrusted_) && info.st_uid != here.info.st_uid)
        refused =
            refuse(QStringLiteral("it is reached through the link %1, which the account %2 "
                                  "made in a folder of the account %3's, where only links "
                                  "of this account, of that folder's owner or of root are "
                                  "followed")
                       .arg(partPath, AccountName(info.st_uid), AccountName(here.info.st_uid)),
                   partPath, QString());
    if (refused)
        ::close(fd);
    return refused;
}

// The link `fd`, not the end of the walk: what it says is walked next.
TrustedWalk::Taken TrustedWalk::followLink(int fd, const struct stat &info, const QString &partPath,
                                           bool last)
{
    ownPath_ = false;
    // A second name of a link is no act of the link's owner: anyone may make one of a
    // link they can reach, where hard links are not protected.
    if ((everyPart_ || trustedLinks_) && info.st_nlink > 1) {
        ::close(fd);
        return refuse(QStringLiteral("it is reached through the link %1, which has a "
                                     "second name")
                          .arg(partPath),
                      partPath, QString());
    }
    if (++linksFollowed_ > 40) {
        ::close(fd);
        return fail(ELOOP);
    }
    char target[PATH_MAX];
    const ssize_t length = ::readlinkat(fd, "", target, sizeof target);
    const int error = errno;
    ::close(fd);
    if (length < 0)
        return fail(error);
    if (length == 0 || size_t(length) >= sizeof target)
        return fail(ENOENT);
    const QByteArray said(target, length);
    if (last)
        result_.throughLink = true;
    if (said.startsWith('/') && !startAtRoot())
        return std::move(result_);
    queue(said);
    return std::nullopt;
}

// The walk ends on the part `fd`, which nobody else may change.
TrustedPath TrustedWalk::endOn(int fd, const struct stat &info, const QByteArray &name,
                               const QString &partPath)
{
    const Others others = S_ISLNK(info.st_mode) || !everyPart_
                              ? Others()
                              : OthersWhoMayChange(info, alsoTrusted_, fd);
    ::close(fd);
    if (!others.nobody())
        return refuse(OthersWords(others), partPath,
                      QStringLiteral("chmod go-w %1").arg(ShellWord(partPath)), info.st_uid);
    result_.exists = true;
    result_.info = info;
    result_.folderInfo = chain_.back().info;
    result_.name = name;
    result_.folder = chain_.takeBack();
    return std::move(result_);
}

} // namespace

TrustedPath WalkTrustedPath(const QString &path, uid_t alsoTrusted, MissingFolders missing,
                            bool followLast, WalkRule rule, const LastNamePicker &pickLast)
{
    return TrustedWalk(alsoTrusted, missing, followLast, rule, pickLast).run(path);
}

TrustedPath WalkOnInFolder(const TrustedPath &folderWalk, const QByteArray &fileName,
                           const LastNamePicker &pick)
{
    TrustedPath walk;
    struct stat folderInfo;
    if (::fstat(folderWalk.folder, &folderInfo) != 0) {
        walk.error = errno;
        return walk;
    }
    QString why;
    const QByteArray name = pick ? pick(folderWalk.folder, folderInfo, fileName, &why) : fileName;
    if (name.isEmpty()) {
        // As the walk names the folder where it refuses its last part: by the way it reached it.
        walk.refused = why;
        walk.refusedPart = RealPathOf(folderWalk.folder);
        return walk;
    }
    struct stat there;
    walk.exists = ::fstatat(folderWalk.folder, name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0;
    if (!walk.exists && errno != ENOENT) {
        walk.error = errno;
        return walk;
    }
    if (walk.exists)
        walk.info = there;
    walk.folder = ::fcntl(folderWalk.folder, F_DUPFD_CLOEXEC, 0);
    if (walk.folder < 0)
        walk.error = errno;
    walk.folderInfo = folderInfo;
    walk.name = name;
    return walk;
}

WalkedWay WhereTheWalkLeads(const QString &path)
{
    TrustedWalk walk(kNoOtherOwner, MissingFolders::Leave, true, WalkRule::TrustedLinks, {});
    const TrustedPath place = walk.run(path);
    // Only a link, at the name the walk was taking, is refused under this rule.
    if (!place.refused.isEmpty()) {
        const QString link = walk.wayLeft(false);
        return {link.isEmpty() ? place.refusedPart : link, true};
    }
    if (place.folder >= 0) {
        const QString folder = RealPathOf(place.folder);
        if (!folder.isEmpty())
            return {QDir::cleanPath(folder + u'/' + pf::PathOfNative(place.name)), false};
    }
    const QString left = walk.wayLeft(true);
    return {left.isEmpty() ? QDir::cleanPath(path) : left, false};
}

QString NoRoomWords(const QString &shownFile, uid_t fileOwner, const QString &folder, int error)
{
    struct statvfs room;
    const bool measured = ::statvfs(pf::NativePath(folder).constData(), &room) == 0;
    struct stat holder;
    const bool seen = ::stat(pf::NativePath(folder).constData(), &holder) == 0;
    const QString left = measured ? QStringLiteral(" (%1 bytes left for this account)")
                                        .arg(quint64(room.f_bavail) * quint64(room.f_frsize))
                                  : QString();
    const QString full =
        error == EDQUOT
            ? QStringLiteral("the disk quota of the file's owner is used up")
            : QStringLiteral("the disk that holds %1 is full%2").arg(ShellWord(folder), left);
    return QStringLiteral("The file is %1, the account %2's, and %3: nothing was changed. Once "
                          "room is made there (the account %4, who owns the folder, removes "
                          "what it no longer needs, such as the files kept aside that "
                          "docs/teachers.md, Files kept aside, says may go), the same change "
                          "is made again.")
        .arg(shownFile, AccountName(fileOwner), full,
             seen ? AccountName(holder.st_uid) : QStringLiteral("that owns it"));
}

bool NoRoomAt(const QString &path)
{
    struct statvfs room;
    // Less than a few blocks: what a record or a journal needs.
    return ::statvfs(pf::NativePath(path).constData(), &room) == 0 &&
           quint64(room.f_bavail) * quint64(room.f_frsize) < 64 * 1024;
}

TrustedPath WalkToOwnFile(const QString &path, MissingFolders missing)
{
    TrustedPath walk = WalkTrustedPath(path, kNoOtherOwner, missing);
    const QString holder = QFileInfo(QDir::cleanPath(path)).absolutePath();
    if (walk.refused.isEmpty() || walk.refusedPart != holder)
        return walk;
    // Looked at by name only to learn whom to ask about: the second walk judges every part
    // again, and counts only if it ends in a sticky folder of that very account.
    struct stat folder;
    if (::lstat(pf::NativePath(holder).constData(), &folder) != 0 || !S_ISDIR(folder.st_mode) ||
        !(folder.st_mode & S_ISVTX) || IsTrustedAccount(folder.st_uid))
        return walk;
    TrustedPath kept = WalkTrustedPath(path, folder.st_uid, missing);
    const bool sameFolder =
        kept.refused.isEmpty() && kept.folder >= 0 && kept.folderInfo.st_uid == folder.st_uid &&
        (kept.folderInfo.st_mode & S_ISVTX) &&
        QFileInfo(QDir::cleanPath(path)).fileName().toUtf8() == kept.name && !kept.throughLink;
    if (sameFolder && (!kept.exists || kept.info.st_uid == ::geteuid()))
        return kept;
    return walk;
}

int OpenInFolder(int folder, const QByteArray &name, int flags, mode_t mode)
{
    // No file is born writable by anyone but its owner, whatever the caller asks and whatever the
    // umask: from the moment it has a name until a later fchmod, another account could open it
    // for writing and keep that descriptor. A file others must write is widened once made.
    mode &= kMostCreatedMode;
    int fd;
    do {
        fd = ::openat(folder, name.constData(),
                      flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool IsWhatTheWalkFound(int fd, const struct stat &walked, struct stat *info)
{
    // A name removed and made anew may get the freed inode number back, so the kind and the owner
    // must match too: a pipe or another account's file in the old one's place is not it.
    return ::fstat(fd, info) == 0 && SameFile(*info, walked) &&
           (info->st_mode & S_IFMT) == (walked.st_mode & S_IFMT) && info->st_uid == walked.st_uid;
}

int OpenWhatTheWalkFound(const TrustedPath &place, int flags, QString *problem)
{
    return OpenWhatWasSeen(place.folder, place.name, place.info, flags, problem);
}

int OpenWhatWasSeen(int folder, const QByteArray &name, const struct stat &seen, int flags,
                    QString *problem, struct stat *opened)
{
    QString ignored;
    QString &why = problem ? *problem : ignored;
    // What was seen decides first: anything but a regular file (or a folder, where one is
    // asked for) is never opened.
    const bool wantsFolder = flags & O_DIRECTORY;
    if (wantsFolder ? !S_ISDIR(seen.st_mode) : !S_ISREG(seen.st_mode)) {
        why = wantsFolder ? QStringLiteral("it is not a folder") : DescribeNotRegular(seen.st_mode);
        // What opening it would have said: a link is not followed, a folder not opened as a
        // file, and nothing else is waited on.
        errno = S_ISLNK(seen.st_mode)   ? ELOOP
                : S_ISDIR(seen.st_mode) ? EISDIR
                : wantsFolder           ? ENOTDIR
                                        : ENXIO;
        return -1;
    }
    const int fd = OpenInFolder(folder, name, flags);
    if (fd < 0) {
        const int error = errno;
        why = error == ENXIO ? QStringLiteral("it is not a regular file") : SystemReason(error);
        errno = error;
        return -1;
    }
    struct stat info;
    if (IsWhatTheWalkFound(fd, seen, opened ? opened : &info))
        return fd;
    ::close(fd);
    why = QStringLiteral("another file was put at its name while it was looked at");
    errno = ESTALE;
    return -1;
}

bool NameLeadsTo(int folder, const QByteArray &name, int fd, struct stat *there)
{
    struct stat own;
    struct stat &atName = there ? *there : own;
    struct stat file;
    return ::fstatat(folder, name.constData(), &atName, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstat(fd, &file) == 0 && SameFile(atName, file);
}

namespace
{
int (*gListFault)(int looked) = nullptr;
} // namespace

void SetListFaultForTest(int (*fault)(int looked))
{
    gListFault = fault;
}

int EachEntryIn(int folder, const std::function<bool(const QByteArray &name)> &each)
{
    const int listFd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!dir) {
        const int error = errno;
        if (listFd >= 0)
            ::close(listFd);
        errno = error;
        return -1;
    }
    int looked = 0;
    int error = 0;
    while (error == 0) {
        // readdir says the end and a failure alike with nullptr: only errno tells them apart.
        errno = 0;
        const int fault = gListFault ? gListFault(looked) : 0;
        const struct dirent *entry = fault == 0 ? ::readdir(dir) : nullptr;
        if (!entry) {
            error = fault != 0 ? fault : errno;
            break;
        }
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        ++looked;
        if (!each(name))
            break;
    }
    ::closedir(dir);
    if (error != 0) {
        errno = error;
        return -1;
    }
    return looked;
}

bool SameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

namespace
{

// A part of a path, open, closed when it goes.
struct HeldPart {
    explicit HeldPart(int opened) : fd(opened) {}
    HeldPart(const HeldPart &) = delete;
    HeldPart &operator=(const HeldPart &) = delete;
    HeldPart &operator=(HeldPart &&other) noexcept
    {
        std::swap(fd, other.fd);
        return *this;
    }
    ~HeldPart()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int fd;
};

} // namespace

Others OthersWhoMayChangeTheWayTo(const QString &path, uid_t account, bool judgeTheEnd)
{
    const Trust trust{account};
    const QByteArray native = NativePath(path);
    if (!native.startsWith('/'))
        return OnTheWay(Judged(Others::Who::Unseen), path);
    HeldPart folder(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat folderInfo;
    QString folderPath = QStringLiteral("/");
    if (folder.fd < 0 || ::fstat(folder.fd, &folderInfo) != 0)
        return OnTheWay(Judged(Others::Who::Unseen), folderPath);
    if (!trust.has(folderInfo.st_uid))
        return OnTheWay(Judged(Others::Who::ItsOwner, folderInfo.st_uid), folderPath);
    const QList<QByteArray> parts = native.split('/');
    qsizetype left = 0;
    for (const QByteArray &part : parts)
        left += part.isEmpty() ? 0 : 1;
    if (left == 0)
        return OnTheWay(Judged(Others::Who::Unseen), path);
    for (const QByteArray &part : parts) {
        if (part.isEmpty())
            continue;
        const bool last = --left == 0;
        const QString partPath = Joined(folderPath, part);
        HeldPart next(part == "." || part == ".."
                          ? -1
                          : ::openat(folder.fd, part.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat info {
        };
        if (next.fd < 0 || ::fstat(next.fd, &info) != 0)
            return OnTheWay(Judged(Others::Who::Unseen), partPath);
        if (S_ISLNK(info.st_mode))
            return OnTheWay(Judged(Others::Who::ALink), partPath);
        if (!trust.has(info.st_uid))
            return last ? Judged(Others::Who::ItsOwner, info.st_uid)
                        : OnTheWay(Judged(Others::Who::ItsOwner, info.st_uid), partPath);
        if (!last && !S_ISDIR(info.st_mode))
            return OnTheWay(Judged(Others::Who::Unseen), partPath);
        // Others may write the folder: only its sticky bit keeps the part where it is, and only
        // while the folder and the part are root's or the account's.
        if (const Others replaceable = ReplaceableUnder(trust, folderInfo, info.st_uid, folder.fd);
            !replaceable.nobody())
            return OnTheWay(replaceable, folderPath);
        if (last)
            return judgeTheEnd ? OthersUnder(trust, info, next.fd) : Others();
        folder = std::move(next);
        folderInfo = info;
        folderPath = partPath;
    }
    return Others();
}

bool HasSecondName(const struct stat &info)
{
    return !S_ISDIR(info.st_mode) && info.st_nlink > 1;
}

QString SecondNameReason(const struct stat &info)
{
    return QStringLiteral("it has %1 names (hard links): another name may be another account's "
                          "or another class's file, so it is never read or changed here, whoever "
                          "owns it")
        .arg(info.st_nlink);
}

int OpenOneNamed(int folder, const QByteArray &name, const struct stat &seen, int flags,
                 QString *problem, struct stat *opened)
{
    struct stat own;
    struct stat &info = opened ? *opened : own;
    int fd = -1;
    if (!HasSecondName(seen)) {
        fd = OpenWhatWasSeen(folder, name, seen, flags, problem, &info);
        if (fd < 0 || !HasSecondName(info))
            return fd;
        ::close(fd);
    }
    if (problem)
        *problem = SecondNameReason(fd < 0 ? seen : info);
    errno = EMLINK;
    return -1;
}

int FlushFolder(int folder)
{
    int fd;
    do {
        fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno;
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    const int error = result == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

QString DescribeWhatIsAt(const struct stat &info)
{
    const QString kind = S_ISREG(info.st_mode)    ? QStringLiteral("a file")
                         : S_ISLNK(info.st_mode)  ? QStringLiteral("a symbolic link")
                         : S_ISDIR(info.st_mode)  ? QStringLiteral("a folder")
                         : S_ISFIFO(info.st_mode) ? QStringLiteral("a pipe")
                         : S_ISSOCK(info.st_mode) ? QStringLiteral("a socket")
                         : S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)
                             ? QStringLiteral("a device")
                             : QStringLiteral("something other than a file");
    return QStringLiteral("%1 of the account %2").arg(kind, AccountName(info.st_uid));
}

} // namespace pf
