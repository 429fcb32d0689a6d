#include "platform/folder_run_lock.h"

#include "platform/clean_up.h"
#include "platform/file_io.h"
#include "platform/file_replace.h"
#include "platform/file_trust.h"
#include "platform/message_words.h"
#include "platform/recordfile.h"
#include "platform/test_hooks.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace pf
{

namespace
{

double gWaitForTest = -1;
void (*gStepHook)(FolderRunStep) = nullptr;

// The most of a holder's description that is read: it is the owner's own file, but a bound
// costs nothing.
constexpr qsizetype kMostDescription = 4096;
// The most of this run's command line that is written into it.
constexpr qsizetype kMostCommandLine = 2048;

const QByteArray kName(kFolderRunLockName);

// A lock file of the owner's: a plain file no other account may open.
bool IsLockFile(const struct stat &info, uid_t owner)
{
    return S_ISREG(info.st_mode) && info.st_uid == owner && (info.st_mode & 07777) == 0600;
}

// Reads at most `most` bytes of a file of the system's (/proc) or the owner's.
QByteArray ReadSmall(int fd, qsizetype most)
{
    QByteArray bytes(most, '\0');
    qsizetype got = 0;
    while (got < most) {
        const ssize_t part = ::pread(fd, bytes.data() + got, size_t(most - got), got);
        if (part < 0 && errno == EINTR)
            continue;
        if (part <= 0)
            break;
        got += part;
    }
    bytes.truncate(got);
    return bytes;
}

QByteArray ReadProc(const QByteArray &path, qsizetype most)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return QByteArray();
    QByteArray bytes = ReadSmall(fd, most);
    ::close(fd);
    return bytes;
}

// What /proc says of a process: its state letter and its start (clock ticks after boot), or an
// empty state where there is no such process here.
struct ProcessState {
    char state = 0;
    QByteArray start;
};

ProcessState StateOf(pid_t pid)
{
    const QByteArray stat = ReadProc("/proc/" + QByteArray::number(pid) + "/stat", 1024);
    // The name in parentheses is the process's own: the fields are counted after its last ')'.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return {};
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    // After the name: state (field 3), ..., starttime (field 22).
    if (fields.size() < 20 || fields[0].isEmpty())
        return {};
    return {fields[0][0], fields[19]};
}

QByteArray HostName()
{
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0)
        return QByteArray();
    return QByteArray(host);
}

// Says in the lock's file which run holds it: its process, the process's start (so that a
// number reused after a killed run is told apart), the computer, since when and its command.
void WriteDescription(int fd)
{
    QByteArray command = ReadProc("/proc/self/cmdline", kMostCommandLine);
    const QByteArray text = QByteArray::number(::getpid()) + '\n' + StateOf(::getpid()).start +
                            '\n' + HostName() + '\n' +
                            QByteArray::number(QDateTime::currentSecsSinceEpoch()) + '\n' + command;
    if (::ftruncate(fd, 0) == 0)
        (void)!::pwrite(fd, text.constData(), size_t(text.size()), 0);
}

// The run that holds the lock, as its file describes it.
struct Holder {
    pid_t pid = 0;     // 0: unknown (it has not said yet, or what it says is not read)
    bool here = false; // on this computer
    bool seen = false; // its process is there, the very one that wrote it
    bool stopped = false;
    uid_t account = uid_t(-1);
    QByteArray start; // its process's start, as /proc gives it
    QString text;     // in words, for a message
};

Holder DescribeHolder(int fd)
{
    Holder holder;
    holder.text = QStringLiteral("another run of the class tools (it has not said which yet)");
    const QByteArray bytes = ReadSmall(fd, kMostDescription);
    QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() < 5)
        return holder;
    bool sound = false;
    const pid_t pid = lines[0].toInt(&sound);
    const QByteArray start = lines[1];
    const QByteArray host = lines[2];
    const qint64 since = lines[3].toLongLong();
    if (!sound || pid <= 0)
        return holder;
    QByteArray command =
        bytes.mid(lines[0].size() + lines[1].size() + lines[2].size() + lines[3].size() + 4);
    command.replace('\0', ' ');
    command = command.trimmed();
    holder.here = host == HostName();
    if (holder.here) {
        const ProcessState state = StateOf(pid);
        // Another process under a number a killed run had: not the holder, which has not said
        // who it is yet.
        if (state.state == 0 || state.start != start)
            return holder;
        holder.seen = true;
        holder.start = start;
        holder.stopped = state.state == 'T' || state.state == 't';
        struct stat info;
        if (::stat(("/proc/" + QByteArray::number(pid)).constData(), &info) == 0)
            holder.account = info.st_uid;
    }
    holder.pid = pid;
    const QString when =
        QDateTime::fromSecsSinceEpoch(since).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    holder.text =
        QStringLiteral("process %1 (%2)%3, since %4")
            .arg(QString::number(pid), ShownName(command),
                 holder.here
                     ? (holder.account == uid_t(-1)
                            ? QString()
                            : QStringLiteral(" of the account %1").arg(AccountName(holder.account)))
                     : QStringLiteral(" on the computer %1").arg(ShownName(host)),
                 when);
    return holder;
}

// Takes the run's lock on the open file, never waiting: whether it holds it.
bool LockForRun(int fd)
{
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Makes the lock's file, whole (the owner's, 0600) and locked before it has its name, where
// nothing is at it, so that no other run ever finds it at the name unheld: the open file, or -1
// with errno set (EEXIST when something came to the name). A file made at the name that could not
// be made the owner's and then not removed is said, as every failed clean-up is (`shownLock` the
// lock's path as messages show it).
int MakeLockFile(int folder, uid_t owner, const QString &shownLock)
{
    int fd = MakeUnnamedFile(folder, O_RDWR, 0600);
    const bool unnamed = fd >= 0;
    // A file system that cannot make a file without a name: made at the name, exclusively, and
    // locked the moment after (a run that locks it first holds it, and this one waits).
    if (!unnamed && errno == EOPNOTSUPP)
        fd = OpenInFolder(folder, kName, O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return -1;
    // Root that may not give the file to the owner (a file system that maps root to nobody)
    // makes no lock of its own: EPERM, whatever the system said.
    int error = 0;
    if (::geteuid() != owner && ::fchown(fd, owner, gid_t(-1)) != 0)
        error = EPERM;
    else if (::fchmod(fd, 0600) != 0 || (!LockForRun(fd) && unnamed) ||
             (unnamed && NameUnnamedFile(fd, folder, kName) != 0))
        error = errno;
    if (error != 0) {
        // Left there, it is no lock of the owner's, or one nobody holds: the next run moves it
        // aside or takes it as its lock. Said all the same; root is given no command in a class
        // folder.
        if (const int left = unnamed ? 0 : RemoveScratch(folder, kName, fd))
            Print(stderr,
                  LeftAfterCleanUp({QStringLiteral("unlinkat"), shownLock, left},
                                   QStringLiteral("The lock file this run had begun"), ::geteuid(),
                                   ::geteuid() != 0 ? RemoveCommand(shownLock) : QString(),
                                   QStringLiteral("The next run of the class tools takes it as its "
                                                  "lock, or moves it aside where it is none.")));
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// What was found at the lock's name.
struct Found {
    enum Kind { Opened, Again, HeldUnread, NoLock, Failed } kind = Again;
    int fd = -1;
    QString failure;
};

// Makes the lock whole and swaps it in for what is at the name, in one step: the name is never
// free, so a classmate who makes a file there again and again cannot take it back. What was there
// (`seen`, or whatever came since) is kept aside, as it is, and said. Another run's lock that came
// to the name meanwhile goes back to it, and this run's goes. Nothing where the file system cannot
// make such a file or swap two names: the caller moves what is there aside instead.
std::optional<Found> SwapLockIn(int folder, uid_t owner, const struct stat &seen,
                                const QString &shownFolder)
{
    const QString shown = ShellWord(shownFolder + u'/' + QLatin1String(kFolderRunLockName));
    ScratchFile made = MakeScratchFile(folder, kName, O_RDWR, 0600);
    if (made.fd < 0)
        return made.error == EOPNOTSUPP ? std::nullopt
                                        : std::optional<Found>(Found{
                                              Found::Failed, -1,
                                              QStringLiteral("the file that keeps the class tools' "
                                                             "runs one at a time could not be "
                                                             "made beside %1 (%2)")
                                                  .arg(shown, SystemReason(made.error))});
    // Gives up the scratch file, saying any failure as every failed clean-up is said.
    const auto giveUp = [&] {
        const QString scratch = ShellWord(shownFolder + u'/' + PathOfNative(made.name));
        if (const int left = RemoveScratch(folder, made.name, made.fd))
            Print(stderr,
                  LeftAfterCleanUp({QStringLiteral("unlinkat"), scratch, left},
                                   QStringLiteral("The lock file this run had begun"), ::geteuid(),
                                   ::geteuid() != 0 ? RemoveCommand(scratch) : QString()));
        ::close(made.fd);
    };
    // Root that may not give the file to the owner makes no lock of its own.
    if ((::geteuid() != owner && ::fchown(made.fd, owner, gid_t(-1)) != 0) ||
        ::fchmod(made.fd, 0600) != 0) {
        giveUp();
        return Found{Found::NoLock, -1, {}};
    }
    // Locked before it takes the name: a run that finds it there, in the moment before it goes
    // back (below), waits for it rather than take it while another run holds the folder.
    if (!LockForRun(made.fd)) {
        const int lockError = errno;
        giveUp();
        return Found{Found::Failed, -1,
                     QStringLiteral("the file that keeps the class tools' runs one at a time "
                                    "could not be locked beside %1 (%2)")
                         .arg(shown, SystemReason(lockError))};
    }
    bool swapped = false;
    const int error = PutInPlace(folder, made.name, kName, PutRule::Exchange, &swapped);
    if (gStepHook && error == 0 && swapped)
        gStepHook(FolderRunStep::Swapped);
    if (error == EOPNOTSUPP) {
        giveUp();
        return std::nullopt;
    }
    if (error != 0) {
        giveUp();
        return Found{Found::Failed, -1,
                     QStringLiteral("%1 (%2) is no lock of the class tools', and the lock could "
                                    "not take its place (%3)")
                         .arg(shown, DescribeWhatIsAt(seen), SystemReason(error))};
    }
    if (!swapped)
        return Found{Found::Opened, made.fd, {}};
    // What was at the name is now at the scratch name.
    struct stat moved;
    if (::fstatat(folder, made.name.constData(), &moved, AT_SYMLINK_NOFOLLOW) == 0 &&
        !SameFile(moved, seen) && IsLockFile(moved, owner)) {
        // Another run made its lock at the name meanwhile: it goes back, and this run's goes.
        const int back = PutInPlace(folder, made.name, kName, PutRule::Exchange, &swapped);
        if (back != 0) {
            const QString scratch = ShellWord(shownFolder + u'/' + PathOfNative(made.name));
            ::close(made.fd);
            return Found{
                Found::Failed, -1,
                QStringLiteral("another run of the class tools holds its lock at %1, "
                               "where this run had swapped it, and it could not go back "
                               "to its name (%2); once that run has ended")
                    .arg(scratch, CleanUpFailed({QStringLiteral("renameat2"), scratch, back}))};
        }
        giveUp();
        return Found{Found::Again, -1, {}};
    }
    const QByteArray aside = MoveAside(folder, made.name, kName);
    if (gStepHook && !aside.isEmpty())
        gStepHook(FolderRunStep::MovedAside);
    if (aside.isEmpty()) {
        const QString scratch = ShellWord(shownFolder + u'/' + PathOfNative(made.name));
        Print(stderr, QStringLiteral("%1 (%2) was no lock of the class tools' runs: it is kept, as "
                                     "it was, as %3, since it could not be given a name of its "
                                     "own beside it (%4).")
                          .arg(shown, DescribeWhatIsAt(moved), scratch, SystemReason(errno)));
        return Found{Found::Opened, made.fd, {}};
    }
    Print(stderr, QStringLiteral("%1 (%2) was no lock of the class tools' runs: it is kept, as it "
                                 "was, as %3.")
                      .arg(shown, DescribeWhatIsAt(moved),
                           ShellWord(shownFolder + u'/' + PathOfNative(aside))));
    return Found{Found::Opened, made.fd, {}};
}

Found OpenLockFile(int folder, uid_t owner, const QString &shownFolder)
{
    const QString shown = ShellWord(shownFolder + u'/' + QLatin1String(kFolderRunLockName));
    struct stat seen;
    if (::fstatat(folder, kName.constData(), &seen, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            return {
                Found::Failed, -1,
                QStringLiteral("%1 could not be looked at (%2)").arg(shown, SystemReason(errno))};
        const int fd = MakeLockFile(folder, owner, shown);
        if (fd >= 0)
            return {Found::Opened, fd, {}};
        // A folder its owner may not write is one no run of the class tools changes; root that
        // may not give a file to the owner makes none of its own. On a full disk nothing can
        // be changed either: the tool's own words say so, naming what it could not write.
        if (errno == EACCES || errno == EPERM || errno == EROFS || errno == ENOSPC ||
            errno == EDQUOT)
            return {Found::NoLock, -1, {}};
        if (errno == EEXIST)
            return {Found::Again, -1, {}};
        return {Found::Failed, -1,
                QStringLiteral("%1, the file that keeps the class tools' runs one at a time, could "
                               "not be made (%2)")
                    .arg(shown, SystemReason(errno))};
    }
    if (IsLockFile(seen, owner)) {
        // A second name may be a classmate's link to any file of the owner's: never written.
        // Where a run holds it all the same, that run is waited for, unread.
        const bool oneName = !HasSecondName(seen);
        const int fd = OpenWhatWasSeen(folder, kName, seen, oneName ? O_RDWR : O_RDONLY, nullptr);
        if (fd < 0)
            return errno == ESTALE || errno == ENOENT || errno == ELOOP
                       ? Found{Found::Again, -1, {}}
                       : Found{Found::Failed, -1,
                               QStringLiteral("%1 could not be opened (%2)")
                                   .arg(shown, SystemReason(errno))};
        if (oneName)
            return {Found::Opened, fd, {}};
        const bool held = AnotherHoldsLock(fd, true);
        ::close(fd);
        if (held)
            return {Found::HeldUnread, -1, {}};
    }
    // Not the lock of a run: a classmate's file, link, pipe or folder, or a file with a second
    // name that no run holds. It is kept, aside, as it is.
    if (std::optional<Found> swapped = SwapLockIn(folder, owner, seen, shownFolder))
        return std::move(*swapped);
    // A file system that cannot swap two names: moved aside first, and the lock made at the name
    // on the next turn.
    const QByteArray aside = MoveAside(folder, kName, kName);
    if (gStepHook && !aside.isEmpty())
        gStepHook(FolderRunStep::MovedAside);
    if (aside.isEmpty()) {
        if (errno == ENOENT)
            return {Found::Again, -1, {}};
        // A folder its owner may not write is one no run of the class tools changes.
        if (errno == EACCES || errno == EROFS)
            return {Found::NoLock, -1, {}};
        return {Found::Failed, -1,
                QStringLiteral("%1 (%2) is no lock of the class tools', and it could not be moved "
                               "aside (%3)")
                    .arg(shown, DescribeWhatIsAt(seen), SystemReason(errno))};
    }
    // Another run may have put the thing aside and made its lock in the meantime: what went aside
    // is then that lock, which goes back to its name while the name is free.
    struct stat moved;
    if (::fstatat(folder, aside.constData(), &moved, AT_SYMLINK_NOFOLLOW) == 0 &&
        !SameFile(moved, seen)) {
        if (::renameat2(folder, aside.constData(), folder, kName.constData(), RENAME_NOREPLACE) ==
            0)
            return {Found::Again, -1, {}};
        // That run still holds its lock, now under the aside name: a lock made anew at the name
        // would let this run work beside it, so this run stops, changing nothing.
        const int error = errno;
        const QString asideShown = ShellWord(shownFolder + u'/' + pf::PathOfNative(aside));
        return {
            Found::Failed, -1,
            QStringLiteral("another run of the class tools holds its lock at %1, where this "
                           "run had moved it, and it could not go back to its name (%2); "
                           "once that run has ended")
                .arg(asideShown, CleanUpFailed({QStringLiteral("renameat2"), asideShown, error}))};
    }
    Print(stderr, QStringLiteral("%1 (%2) was no lock of the class tools' runs: it is kept, as it "
                                 "was, as %3.")
                      .arg(shown, DescribeWhatIsAt(seen),
                           ShellWord(shownFolder + u'/' + pf::PathOfNative(aside))));
    return {Found::Again, -1, {}};
}

QString StillHeld(const QString &shownFolder, const Holder &holder, double bound, uid_t owner)
{
    const QString lead =
        QStringLiteral("The class tools run on the folder %1 one at a time, and another run still "
                       "holds it after the %2 seconds this run waited: %3. Nothing was read or "
                       "changed.")
            .arg(shownFolder, QString::number(bound), holder.text);
    const QString account = AccountName(holder.account == uid_t(-1) ? owner : holder.account);
    // A process number is used again once its process has ended: the command signals the number
    // only while it is still that very run, started when the lock's file says (the 22nd field of
    // /proc/PID/stat, counted after the name's last parenthesis), never a process that took the
    // number since.
    const QString stillThatRun =
        QStringLiteral("[ \"$(sed 's/.*) //' /proc/%1/stat | cut -d' ' -f20)\" = %2 ] && ")
            .arg(QString::number(holder.pid), QString::fromLatin1(holder.start));
    const QString checked =
        QStringLiteral(" (the line signals process %1 only while it is still that run, not a "
                       "process that took its number after it ended)")
            .arg(holder.pid);
    if (holder.pid > 0 && holder.seen && holder.stopped)
        return lead + QStringLiteral(" That run is stopped (Ctrl+Z, say): the account %1 goes on "
                                     "with it with fg in the terminal it was started in, or ends "
                                     "it%4 with:\n\n    %3kill %2 && kill -CONT %2\n\nand then "
                                     "runs this command again.")
                          .arg(account, QString::number(holder.pid), stillThatRun, checked);
    if (holder.pid > 0 && holder.seen)
        return lead + QStringLiteral(" That run is still at work (on a large file or a slow disk, "
                                     "say): the account %1 lets it end and runs this command "
                                     "again, or ends it%4 with:\n\n    %3kill %2\n\nand then "
                                     "runs this command again.")
                          .arg(account, QString::number(holder.pid), stillThatRun, checked);
    if (holder.pid > 0 && !holder.here)
        return lead + QStringLiteral(" The account %1 lets that run end on that computer, or ends "
                                     "it there, and then runs this command again.")
                          .arg(account);
    return lead + QStringLiteral(" The account %1 lets that run end, or ends it where it was "
                                 "started, and then runs this command again.")
                      .arg(account);
}

} // namespace

FolderRun::~FolderRun()
{
    if (fd_ >= 0)
        ::close(fd_);
}

namespace
{

// The entries of the folder's access list, beside its owner's, that give write, as setfacl's
// -m takes them with the write taken away ("u:1002:r-x", "g::r-x"); none where it has no list,
// or none with a mask (where the group bits are the owning group's own entry, which the chmod
// sets). The attribute's layout is the kernel's: a 4-byte header, then entries of a 2-byte tag,
// a 2-byte permission and a 4-byte id.
QStringList AccessListWriters(int fd)
{
    constexpr char kList[] = "system.posix_acl_access";
    constexpr quint16 kNamedUser = 0x02, kGroupObject = 0x04, kNamedGroup = 0x08, kMask = 0x10;
    constexpr quint16 kRead = 4, kWrite = 2, kRun = 1;
    const QByteArray through = "/proc/self/fd/" + QByteArray::number(fd);
    // A list is a few entries; one longer than this is read as none, and the chmod alone closes
    // the folder all the same (it sets the mask, which bounds every entry).
    constexpr ssize_t kMostBytes = 4 + 8 * 4096;
    const ssize_t size = ::getxattr(through.constData(), kList, nullptr, 0);
    if (size < 4 || size > kMostBytes)
        return {};
    QByteArray entries(size, '\0');
    const ssize_t got = ::getxattr(through.constData(), kList, entries.data(), size_t(size));
    if (got < 4 || got > size || (got - 4) % 8 != 0)
        return {};
    const auto at = [&](ssize_t offset, int bytes) {
        quint32 value = 0;
        for (int i = bytes - 1; i >= 0; --i)
            value = value << 8 | quint8(entries.at(qsizetype(offset + i)));
        return value;
    };
    bool hasMask = false;
    for (ssize_t entry = 4; entry < got; entry += 8)
        hasMask = hasMask || at(entry, 2) == kMask;
    QStringList writers;
    for (ssize_t entry = 4; hasMask && entry < got; entry += 8) {
        const quint32 tag = at(entry, 2);
        const quint32 permission = at(entry + 2, 2);
        if ((tag != kNamedUser && tag != kGroupObject && tag != kNamedGroup) ||
            !(permission & kWrite))
            continue;
        const QString kept = QLatin1String(permission & kRead ? "r-" : "--") +
                             QLatin1String(permission & kRun ? "x" : "-");
        const QString id = tag == kGroupObject ? QString() : QString::number(at(entry + 4, 4));
        writers.append(QLatin1String(tag == kNamedUser ? "u:" : "g:") + id + u':' + kept);
    }
    return writers;
}

} // namespace

OpenClassFolder JudgeClassFolderNames(const struct stat &folder, int fd, const QString &given)
{
    OpenClassFolder judged;
    judged.owner = folder.st_uid;
    // Only its owner and root count: whether the account running the tool may write it says
    // nothing of who else may.
    judged.others = OthersWhoMayChange(folder, folder.st_uid, fd);
    if (judged.others.who == Others::Who::ItsOwner)
        judged.others = Others();
    const QString real = RealPathOf(fd);
    judged.path = real.startsWith(u'/') ? real : QDir::cleanPath(given);
    if (!judged.open())
        return judged;
    // The command names the folder only where nobody but its owner and root could change the way
    // to it: otherwise, by the time it is pasted, the path might lead to another folder.
    if (!PrintableWord(judged.path) || judged.path == QLatin1String("/") ||
        !OthersWhoMayChangeTheWayTo(judged.path, judged.owner, false).nobody())
        return judged;
    const QString word = ShellWord(judged.path);
    judged.command = QStringLiteral("chmod 2750 ") + word;
    if (const QStringList writers = AccessListWriters(fd); !writers.isEmpty())
        judged.command += QStringLiteral(" && setfacl -m %1 %2").arg(writers.join(u','), word);
    return judged;
}

QString OpenClassFolderSaid(const OpenClassFolder &judged, const QString &meanwhile)
{
    if (!judged.open())
        return QString();
    const QString shown = ShellWord(judged.path);
    const QString owner = AccountName(judged.owner);
    const QString lead =
        QStringLiteral("The class folder %1 lets accounts other than its owner, %2, and root "
                       "make names in it (%3): any of them could put a file or a link of their "
                       "own at a name the class's files or the tools use, or give a class file a "
                       "name of their own. %4 Its owner, %2, closes it to everyone else, as "
                       "docs/teachers.md, Network mode, lays a class folder out (the class still "
                       "reads the lists and writes RECORDS.DAT)")
            .arg(shown, owner, OthersWords(judged.others.alone()), meanwhile);
    if (judged.command.isEmpty())
        return lead + QStringLiteral(", naming it by a way only it and root may change (the way "
                                     "to %1 passes through a folder another account may change, "
                                     "or its name cannot stand in a command): mode 2750, with "
                                     "no access-list entry that gives anyone else write.")
                          .arg(shown);
    return lead + QStringLiteral(", with:\n\n    %1\n").arg(ShownCommand(judged.command));
}

QString ClassFolderOpenToOthers(const struct stat &folder, int fd, const QString &shownFolder)
{
    const OpenClassFolder judged = JudgeClassFolderNames(folder, fd, shownFolder);
    if (!judged.open())
        return QString();
    return OpenClassFolderSaid(judged, QStringLiteral("So the class tools take no such folder: "
                                                      "nothing was read or changed.")) +
           QStringLiteral("\nOnce it is closed, this command may run again.");
}

QString HoldFolderForRun(const QString &folderPath, FolderRun *run)
{
    const TrustedPath walk = WalkTrustedPath(
        QDir::cleanPath(folderPath) + u'/' + QLatin1String(kFolderRunLockName), kNoOtherOwner,
        MissingFolders::Leave, false, WalkRule::LinksInSharedFolders);
    return HoldWalkedFolderForRun(walk, folderPath, run);
}

QString HoldWalkedFolderForRun(const TrustedPath &walk, const QString &folderPath, FolderRun *run)
{
    const QString cleaned = QDir::cleanPath(folderPath);
    if (!walk.refused.isEmpty() || walk.folder < 0)
        return QString();
    const QString shown = ShellWord(cleaned);
    if (const QString open = ClassFolderOpenToOthers(walk.folderInfo, walk.folder, cleaned);
        !open.isEmpty())
        return open;
    const uid_t owner = walk.folderInfo.st_uid;
    if (::geteuid() != owner && ::geteuid() != 0)
        return QString();

    const double bound = gWaitForTest >= 0 ? gWaitForTest : kToolLockWaitSeconds;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const auto waited = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    bool told = false;
    int pauseMs = 2;
    Holder holder;
    for (;;) {
        Found found = OpenLockFile(walk.folder, owner, cleaned);
        if (found.kind == Found::Failed)
            return QStringLiteral("The class tools' runs on the folder %1 were not kept one at a "
                                  "time: %2. Nothing was read or changed; the account %3 runs "
                                  "this command again.")
                .arg(shown, found.failure, AccountName(owner));
        if (found.kind == Found::NoLock)
            return QString();
        if (found.kind == Found::Opened) {
            // A lock this run made is held already: its own lock is taken again.
            if (LockForRun(found.fd)) {
                if (gStepHook)
                    gStepHook(FolderRunStep::Locked);
                // Still the one file at the name: a run that put a classmate's second name aside
                // meanwhile made a new one, which is the lock from then on.
                struct stat now;
                if (NameLeadsTo(walk.folder, kName, found.fd) && ::fstat(found.fd, &now) == 0 &&
                    !HasSecondName(now)) {
                    WriteDescription(found.fd);
                    run->fd_ = found.fd;
                    if (told)
                        Print(stderr, QStringLiteral("That run has ended; this one goes on."));
                    return QString();
                }
                ::close(found.fd);
                found.kind = Found::Again;
            }
        }
        if (found.kind == Found::Opened) {
            const int error = errno;
            if (error != EAGAIN && error != EACCES) {
                ::close(found.fd);
                return QStringLiteral("The class tools' runs on the folder %1 were not kept one "
                                      "at a time: its lock could not be taken (%2). Nothing was "
                                      "read or changed; the account %3 runs this command again.")
                    .arg(shown, SystemReason(error), AccountName(owner));
            }
            holder = DescribeHolder(found.fd);
            ::close(found.fd);
        } else if (found.kind == Found::HeldUnread) {
            holder = Holder();
            holder.text = QStringLiteral("another run of the class tools, whose lock file a "
                                         "classmate gave a second name (so what it says of "
                                         "itself is not read)");
        }
        const double now = waited();
        // Said once, as soon as the holder has said who it is (or after a moment all the same).
        if (!told && found.kind != Found::Again && (holder.pid > 0 || now >= 1.0)) {
            Print(stderr, QStringLiteral("The class tools run on the folder %1 one at a time, and "
                                         "another run holds it: %2. This run waits for it to "
                                         "end, up to %3 seconds.")
                              .arg(shown, holder.text, QString::number(bound)));
            told = true;
        }
        if (now >= bound) {
            if (found.kind == Found::Again)
                return QStringLiteral("The class tools' runs on the folder %1 were not kept one at "
                                      "a time: something else kept coming to the name of its "
                                      "lock, %2, for %3 seconds. Nothing was read or changed; "
                                      "the account %4 runs this command again.")
                    .arg(shown, ShellWord(cleaned + u'/' + QLatin1String(kFolderRunLockName)),
                         QString::number(bound), AccountName(owner));
            return StillHeld(shown, holder, bound, owner);
        }
        if (found.kind != Found::Again || now > 0.05) {
            const double left = std::max(0.0, bound - now);
            ::usleep(useconds_t(std::min(double(pauseMs), left * 1000.0 + 1.0) * 1000.0));
            pauseMs = std::min(pauseMs * 2, 100);
        }
    }
}

void SetFolderRunStepHookForTest(void (*hook)(FolderRunStep))
{
    gStepHook = hook;
}

void SetFolderRunWaitForTest(double seconds)
{
    gWaitForTest = seconds;
}

} // namespace pf
