#include "platform/recordfile.h"

#include "platform/clock.h"
#include "platform/fatal.h"
#include "platform/file_io.h"
#include "platform/file_kind.h"
#include "platform/file_trust.h"
#include "platform/journal.h"
#include "platform/message_words.h"
#include "platform/stop_signals.h"
#include "platform/test_hooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <time.h>
#include <unistd.h>
#include <utility>
#include <vector>

#ifndef F_OFD_SETLK
#error "open-file-description locks (F_OFD_SETLK) are needed for record files"
#endif

namespace pf
{

namespace
{

FileError ErrorFromErrno(int error)
{
    return error == ENOENT || error == ENOTDIR ? FileError::NotFound : FileError::Io;
}

// A write past the user's file-size limit would otherwise end the program by a signal, with no
// word to the user: ignored, the write fails with EFBIG and is reported like any other failure.
void IgnoreFileSizeSignal()
{
    static const bool ignored = [] {
        ::signal(SIGXFSZ, SIG_IGN);
        return true;
    }();
    (void)ignored;
}

bool TakeLock(int fd, short type)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0; // to the end of the file, however long it grows
    int result;
    do {
        result = fcntl(fd, F_OFD_SETLK, &lock);
    } while (result < 0 && errno == EINTR);
    if (result != 0)
        return false;
    NoteRecordFileLock(fd, type != F_UNLCK);
    return true;
}

// A process, for a message: its number, the name it gave itself and the account it runs as,
// where the system says them.
QString ProcessSaid(pid_t pid)
{
    const QByteArray process = "/proc/" + QByteArray::number(pid);
    struct stat info;
    const QString account =
        ::stat(process.constData(), &info) == 0
            ? QStringLiteral(", run by the account %1").arg(AccountName(info.st_uid))
            : QString();
    // The name the process gave itself (the system keeps at most 15 bytes of it, and ends it
    // with a line break): its own words, any bytes at all, so shown quoted with its control
    // characters spelled out, never as lines of the message.
    QByteArray name;
    const int comm = ::open((process + "/comm").constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (comm >= 0) {
        char bytes[64];
        const ssize_t got = ::read(comm, bytes, sizeof bytes);
        ::close(comm);
        if (got > 0)
            name = QByteArray(bytes, got);
        if (name.endsWith('\n'))
            name.chop(1);
    }
    return QStringLiteral("process %1%2%3")
        .arg(QString::number(pid),
             name.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(ShownName(name)), account);
}

// The processes that hold a lock per open file (as this program takes them) on the open file
// `fd`, other than this one, as far as the system lets this account see: /proc/locks gives no
// process for such a lock, but each open file's entry under /proc/PID/fdinfo lists its locks,
// and those of this account's own processes (every process's, for root) may be read. Only the
// holders of a writers' lock where `writersOnly`. Reading them never waits.
std::vector<pid_t> OpenFileLockHolders(int fd, bool writersOnly = false)
{
    std::vector<pid_t> holders;
    struct stat file;
    if (::fstat(fd, &file) != 0)
        return holders;
    // A lock line names the file as "major:minor:inode", the device numbers in two hex digits.
    const QByteArray named =
        QByteArrayLiteral(" ") + QByteArray::number(major(file.st_dev), 16).rightJustified(2, '0') +
        ':' + QByteArray::number(minor(file.st_dev), 16).rightJustified(2, '0') + ':' +
        QByteArray::number(quint64(file.st_ino)) + ' ';
    const pid_t self = ::getpid();
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : pids) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number || pid <= 0 || pid == self)
            continue;
        const QString fdinfo = QStringLiteral("/proc/%1/fdinfo").arg(pid);
        for (const QString &open : QDir(fdinfo).entryList(QDir::Files)) {
            const int info = ::open(QFile::encodeName(fdinfo + u'/' + open).constData(),
                                    O_RDONLY | O_CLOEXEC | O_NONBLOCK);
            if (info < 0)
                continue;
            QByteArray text;
            ReadUpTo(info, 1 << 16, &text);
            ::close(info);
            bool holds = false;
            for (const QByteArray &line : text.split('\n'))
                holds =
                    holds || (line.startsWith("lock:") && line.contains(" OFDLCK ") &&
                              line.contains(named) && (!writersOnly || line.contains(" WRITE ")));
            if (holds) {
                holders.push_back(pid);
                break;
            }
        }
    }
    return holders;
}

// Who holds the lock that kept `type` from being taken on the open file, in words for a message.
// The system names the process behind a lock taken per process (as most programs and scripts
// take them); a lock of the kind this program takes, per open file, it does not name
// (OpenFileLockHoldersSaid looks further, where a tool may take the time).
QString LockHolder(int fd, short type)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    if (fcntl(fd, F_OFD_GETLK, &lock) != 0 || lock.l_type == F_UNLCK)
        return QStringLiteral("another program held it locked for a moment");
    if (lock.l_pid <= 0)
        return QStringLiteral("another program holds it locked (another copy of this program, "
                              "or a program that locks files the way it does; the system does "
                              "not say which)");
    return QStringLiteral("another program, not a copy of this one, holds it locked: %1")
        .arg(ProcessSaid(lock.l_pid));
}

struct Opened {
    int fd = -1;
    FileError error = FileError::None;
    int systemError = 0;
    bool readOnly = false; // opened for reading only, the file being read-only to this user
    struct stat info = {};
    bool measured = false; // `info` describes what is at the name, also when it was refused
    QString refusal;       // why a link, a folder or a spelling at the path was not used
    // The folder the file was found in (at the end of the links followed), or where a missing
    // file would be made; whether other accounts may change it.
    int folderFd = -1;
    bool folderKnown = false; // the walk reached that folder, which `folderInfo` describes
    struct stat folderInfo = {};
    bool folderShared = false;
    QString path;    // the path with the name as the folder holds it
    QString ignored; // other spellings of the name beside it, with whose each is, not used
    QByteArray name; // the opened file's name in folderFd
};

// A byte of a name without regard to ASCII case.
char FoldedAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool SameNameIgnoringAsciiCase(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (FoldedAscii(a[i]) != FoldedAscii(b[i]))
            return false;
    return true;
}

} // namespace

QString AccountWord(uid_t uid)
{
    const QString number = QString::number(uid);
    const QString suffix = QStringLiteral(" (%1)").arg(number);
    const QString named = AccountName(uid);
    // A name a message had to quote (one the system's own tools would not make) is given by its
    // number, which every command reads as the same account.
    if (!named.endsWith(suffix) || named.startsWith(u'"'))
        return number;
    return ShellWord(named.chopped(suffix.size()));
}

QString GroupWord(gid_t gid)
{
    std::vector<char> buffer(16384);
    struct group entry;
    struct group *found = nullptr;
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return ShellWord(QString::fromLocal8Bit(found->gr_name));
    return QString::number(gid);
}

QString RealPathOf(int fd)
{
    QByteArray target(PATH_MAX, '\0');
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t length = ::readlink(link.constData(), target.data(), size_t(target.size()));
    if (length <= 0 || length >= target.size() || target[0] != '/')
        return QString();
    target.truncate(length);
    return pf::PathOfNative(target);
}

namespace
{

void (*gOpenStepHook)(RecordOpenStep) = nullptr;

void Reached(RecordOpenStep step)
{
    if (gOpenStepHook)
        gOpenStepHook(step);
}

} // namespace

bool IsClassFolder(const struct stat &folder)
{
    return (folder.st_mode & (S_IWGRP | S_ISGID)) != 0;
}

mode_t ClassFileMode(const struct stat &folder, gid_t fileGroup, Writers writers)
{
    const bool written = writers == Writers::Class;
    // Everyone may write the folder: everyone is the class.
    if (folder.st_mode & S_IWOTH)
        return written ? 0666 : 0644;
    if (IsClassFolder(folder) && fileGroup == folder.st_gid)
        return written ? 0660 : 0640;
    return 0600;
}

mode_t WidenToClass(int fd, int folder, Writers writers)
{
    struct stat place;
    struct stat file;
    if (::fstat(folder, &place) != 0 || ::fstat(fd, &file) != 0)
        return mode_t(-1);
    // The class is the folder's group: the file takes it, where this account may give it.
    if (IsClassFolder(place) && file.st_gid != place.st_gid &&
        ::fchown(fd, uid_t(-1), place.st_gid) == 0 && ::fstat(fd, &file) != 0)
        return mode_t(-1);
    const mode_t mode = ClassFileMode(place, file.st_gid, writers);
    if (mode != (file.st_mode & 07777) && ::fchmod(fd, mode) != 0)
        return mode_t(-1);
    return mode;
}

namespace
{

// Why a file of that length is not used, for a message.
QString TooLargeReason(qint64 length)
{
    return QStringLiteral("it is %1 bytes long, more than any class writes (at most %2 bytes, "
                          "%3 MiB), so it is not used; put back a backup of it, or move it out of "
                          "the folder")
        .arg(QString::number(length), QString::number(kMaxRecordFileBytes),
             QString::number(kMaxRecordFileBytes >> 20));
}

// Why records of `bytes` bytes were not appended to a file of that length, for a message.
QString PastBoundReason(qint64 length, qint64 bytes)
{
    return QStringLiteral("it is %1 bytes long, and %2 more would take it past the %3 bytes "
                          "(%4 MiB) that any records file may hold, after which it could not be "
                          "opened again; nothing was written to it")
        .arg(QString::number(length), QString::number(bytes), QString::number(kMaxRecordFileBytes),
             QString::number(kMaxRecordFileBytes >> 20));
}

// At most this many spellings of a name are looked at: a folder that holds more is refused as
// one that holds two.
constexpr int kMaxSpellings = 16;

// The spelling of a name that the program uses, as chosen in the open folder the walk reached.
struct Spelling {
    QByteArray name; // the name to look up; empty when none may be used
    QString refusal; // why none may be used
    QString ignored; // the spellings beside it that do not count, with whose each is
};

// Chooses among the names in the folder that equal `name` without regard to ASCII case, listed
// through the open folder. One spelling, or none, is used as it is. Of several, only those that
// belong to root, to this account or to the folder's owner count: whoever else may write the
// folder could have made theirs beside the right one. When exactly one counts it is used and the
// others are ignored; when none or more than one does, none is used. `shownFolder` is the
// folder as messages name it.
Spelling PickSpelling(int folder, const struct stat &place, const QByteArray &name,
                      const QString &shownFolder)
{
    Spelling result;
    result.name = name;
    struct Found {
        QByteArray name;
        uid_t owner;
        bool counts;
        struct stat info;
    };
    std::vector<Found> found;
    bool tooMany = false;
    // A folder this account may not list gives no spelling: the name is used as it is given.
    // One whose listing failed part-way may hold spellings that were not seen: none is used.
    const int looked = EachEntryIn(folder, [&](const QByteArray &entryName) {
        if (!SameNameIgnoringAsciiCase(entryName, name))
            return true;
        if (found.size() == size_t(kMaxSpellings)) {
            tooMany = true;
            return false;
        }
        Found spelling{entryName, kNoOtherOwner, false, {}};
        if (::fstatat(folder, entryName.constData(), &spelling.info, AT_SYMLINK_NOFOLLOW) == 0) {
            spelling.owner = spelling.info.st_uid;
            spelling.counts = IsTrustedAccount(spelling.owner, place.st_uid);
        }
        found.push_back(spelling);
        return true;
    });
    if (looked < 0 && !found.empty()) {
        const int error = errno;
        result.name.clear();
        result.refusal = QStringLiteral("the folder %1 could not be read to its end (%2), so "
                                        "which spelling of the name counts is not known")
                             .arg(QDir::toNativeSeparators(shownFolder), SystemReason(error));
        return result;
    }
    if (found.empty())
        return result;
    std::sort(found.begin(), found.end(),
              [](const Found &a, const Found &b) { return a.name < b.name; });
    const QDir shown(QDir::toNativeSeparators(shownFolder));
    // A spelling is the name itself in other letter cases: nothing in it is read into a message.
    const auto named = [](const Found &spelling) {
        return spelling.owner == kNoOtherOwner
                   ? pf::PathOfNative(spelling.name)
                   : QStringLiteral("%1 (of the account %2)")
                         .arg(pf::PathOfNative(spelling.name), AccountName(spelling.owner));
    };
    if (found.size() == 1) {
        result.name = found.front().name;
        return result;
    }
    // The mend of a spelling is a move aside by the folder's owner, who may move any name in
    // it: a move deletes nothing, whichever spelling held the class's file, and never replaces
    // a name (-n). Root is given nothing in a folder others share.
    // The name itself, as the program makes it, is the one the class's file is at: of several
    // that count, it stays, and only the others are moved (a student's second name of another
    // class file, `Students.Dat` beside `students.dat`, counts as that file's owner's).
    const bool itself = std::any_of(found.begin(), found.end(),
                                    [&](const Found &spelling) { return spelling.name == name; });
    const auto asideCommands = [&](bool ignoredOnly) {
        QString commands;
        for (const Found &spelling : found) {
            if ((ignoredOnly && spelling.counts) || (!ignoredOnly && spelling.name == name))
                continue;
            const QString path = shown.filePath(pf::PathOfNative(spelling.name));
            commands +=
                QStringLiteral("\n\n    mv -n -T -- %1 %2")
                    .arg(ShellWord(path), ShellWord(path + QStringLiteral(".old-spelling")));
        }
        return commands;
    };
    const bool rootsShared = place.st_uid == 0 && (place.st_mode & (S_IWGRP | S_IWOTH));
    const QString mover =
        rootsShared ? QStringLiteral("the folder is root's, and root puts the others aside")
                    : QStringLiteral("the folder's owner %1 puts the others aside (nothing is "
                                     "deleted) with")
                          .arg(AccountName(place.st_uid));
    const auto counting =
        std::count_if(found.begin(), found.end(), [](const Found &f) { return f.counts; });
    if (counting == 1 && !tooMany) {
        QString used;
        QStringList ignored;
        for (const Found &spelling : found) {
            if (spelling.counts) {
                result.name = spelling.name;
                used = named(spelling);
            } else {
                ignored.append(named(spelling));
            }
        }
        result.ignored =
            QStringLiteral("the folder %1 holds it as %2, which is used, and also as %3, which "
                           "%4 not: where a folder holds a name in several spellings, only one "
                           "of root, of the account using it or of the folder's owner counts; "
                           "%5")
                .arg(QDir::toNativeSeparators(shownFolder), used,
                     ignored.join(QStringLiteral(", ")),
                     ignored.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"),
                     rootsShared ? mover
                                 : mover + u':' + asideCommands(true) +
                                       QStringLiteral("\n\nThe one used stays as it is"));
        return result;
    }
    QStringList files;
    for (const Found &spelling : found)
        files.append(named(spelling));
    if (tooMany)
        files.append(QStringLiteral("and more"));
    result.name.clear();
    result.refusal =
        QStringLiteral("the folder %1 holds this name in %2 spellings, %3, and whoever may write "
                       "the folder may have put one there beside the right one, so none of "
                       "them is used; %4: %5")
            .arg(QDir::toNativeSeparators(shownFolder),
                 tooMany ? QStringLiteral("more than %1").arg(kMaxSpellings)
                         : QString::number(found.size()),
                 files.join(QStringLiteral(", ")),
                 itself ? QStringLiteral("%1, the name itself, stays where it is")
                              .arg(pf::PathOfNative(name))
                        : QStringLiteral("keep the one that holds the class's file"),
                 rootsShared ? mover
                             : mover +
                                   QStringLiteral(" the one of these commands for each of "
                                                  "the others:") +
                                   asideCommands(false) +
                                   (itself ? QStringLiteral("\n\nThe program then uses %1")
                                                 .arg(pf::PathOfNative(name))
                                           : QStringLiteral("\n\nThe program then uses the one "
                                                            "left")));
    return result;
}

// Opens the regular file at a path, walked under the rule for shared folders (a link in a folder
// other accounts may write is followed only when root, this account or the folder's owner made
// it; below a class folder others may write, only folders and links of root, this account or
// the class folder's owner are), its last name looked up in the spelling PickSpelling chooses,
// then opened in the folder the walk ends on, by its name there and without following anything.
// Never blocking: a pipe or a device planted at the path must not hold the program in open();
// whatever the walk found that is not a regular file is refused without being opened, and what
// is opened must be the very file the walk found (its device and inode), so that nothing put at
// the name after the walk is used; what is opened is refused before anything is read or
// written when it is no regular file, and so is a
// file with a second name, wherever it is (anyone may give a file a second name where hard links
// are not protected: a file of someone else's that this account would then write or empty, or
// another class's records). The descriptor is opened read-write whenever it can be (a read lock
// needs read access and an exclusive lock write access); a file this user may only read is
// opened for reading when `forWriting` is false and refused as ReadOnly when it is true. A
// missing file is created when `create` is true: exclusively and never through a link, so that a
// link leading nowhere is refused rather than followed to make a file where it points; when it
// is not, the folder it would be made in is kept (folderFd) where no link led. What changed
// between the walk and the open (a file made by another copy meanwhile, or put in place of the
// name) is walked again, a few times at most.
// What the tries of OpenRegular reached: the last walk, the spelling its last name was looked up
// in, and the file opened there or why none was.
struct OpenAttempt {
    TrustedPath walk;
    Spelling spelling;
    int fd = -1;
    int error = 0;
    int writeRefused = 0;  // errno of an open for writing refused where one for reading was not
    bool replaced = false; // what the open found was not what the walk found
};

// Measures the file just opened into result->info; closes it when it cannot be measured.
void MeasureOpened(OpenAttempt &attempt, Opened *result)
{
    if (::fstat(attempt.fd, &result->info) == 0)
        return;
    attempt.error = errno;
    ::close(attempt.fd);
    attempt.fd = -1;
}

// Opens the regular file the walk found, read-write whenever it can be, else for reading: true
// when the path is to be walked again, as what the open found was not what the walk found.
bool OpenTheFileFound(OpenAttempt &attempt, Opened *result)
{
    QString problem;
    attempt.fd = OpenWhatTheWalkFound(attempt.walk, O_RDWR, &problem);
    attempt.error = errno;
    if (attempt.fd < 0 && (attempt.error == EACCES || attempt.error == EROFS)) {
        attempt.writeRefused = attempt.error;
        attempt.fd = OpenWhatTheWalkFound(attempt.walk, O_RDONLY, &problem);
        attempt.error = errno;
    }
    if (attempt.fd < 0 && attempt.error == ESTALE) {
        attempt.replaced = true;
        return true;
    }
    if (attempt.fd < 0)
        return attempt.error == ELOOP || attempt.error == ENOENT; // replaced meanwhile
    MeasureOpened(attempt, result);
    if (attempt.fd >= 0)
        result->name = attempt.walk.name;
    return false;
}

// Makes the file missing at the name the walk reached, when `create` says to and no link led
// there: true when the path is to be walked again, as another copy made it meanwhile.
bool MakeTheMissingFile(OpenAttempt &attempt, bool create, Writers writers, Opened *result)
{
    attempt.error = ENOENT;
    if (!create || attempt.walk.throughLink)
        return false;
    // Born its owner's alone, so that nobody else can open it before WidenToClass has
    // looked at its folder.
    attempt.fd =
        OpenInFolder(attempt.walk.folder, attempt.walk.name, O_RDWR | O_CREAT | O_EXCL, 0600);
    attempt.error = errno;
    if (attempt.fd < 0)
        return attempt.error == EEXIST; // another copy made it meanwhile, or a link
    result->name = attempt.walk.name;
    (void)WidenToClass(attempt.fd, attempt.walk.folder, writers);
    MeasureOpened(attempt, result);
    return false;
}

// Walks the path and opens (or makes) the file it reaches, walking again a few times at most
// while what is opened turns out to be other than what the walk found.
void OpenThroughTheWalk(OpenAttempt &attempt, const QString &given, const QString &shownFolder,
                        bool create, Writers writers, Opened *result)
{
    const LastNamePicker pick = [&](int folder, const struct stat &place, const QByteArray &name,
                                    QString *refusal) {
        attempt.spelling = PickSpelling(folder, place, name, shownFolder);
        *refusal = attempt.spelling.refusal;
        return attempt.spelling.name;
    };
    for (int tries = 0; tries < 3 && attempt.fd < 0; ++tries) {
        attempt.spelling = Spelling();
        attempt.writeRefused = 0;
        attempt.replaced = false;
        attempt.walk = WalkTrustedPath(given, kNoOtherOwner, MissingFolders::Leave, true,
                                       WalkRule::LinksInSharedFolders, pick);
        if (attempt.walk.folder < 0)
            return;
        Reached(RecordOpenStep::Walked);
        if (attempt.walk.exists && !S_ISREG(attempt.walk.info.st_mode))
            return; // known from the walk: never opened
        const bool again = attempt.walk.exists
                               ? OpenTheFileFound(attempt, result)
                               : MakeTheMissingFile(attempt, create, writers, result);
        if (!again)
            return;
    }
}

// Why the walk ended in no folder: what it refused, or the error it met.
void SayWhyTheWalkEnded(const OpenAttempt &attempt, Opened *result)
{
    const TrustedPath &walk = attempt.walk;
    result->systemError = walk.error;
    result->refusal = walk.refused;
    if (!attempt.spelling.refusal.isEmpty())
        result->error = FileError::TwoSpellings;
    else if (!walk.refused.isEmpty())
        result->error = FileError::UntrustedLink;
    else if (walk.throughLink && (walk.error == ENOENT || walk.error == ELOOP))
        result->error = FileError::NotRegular; // a link that leads nowhere, or in circles
    else if (walk.error == EISDIR)
        result->error = FileError::NotRegular;
    else
        result->error = ErrorFromErrno(walk.error);
}

// Why nothing was opened in the folder the walk reached.
void SayWhyNothingWasOpened(OpenAttempt &attempt, Opened *result)
{
    const int error = attempt.error;
    result->systemError = error;
    if ((error == ENOENT && attempt.walk.throughLink) || error == ELOOP)
        result->error = FileError::NotRegular; // a link that leads nowhere, or in circles
    else if (error == EISDIR || error == ENXIO)
        result->error = FileError::NotRegular;
    else
        result->error = ErrorFromErrno(error);
    if (error == ENOENT && !attempt.walk.throughLink) // where the file would be made
        result->folderFd = std::exchange(attempt.walk.folder, -1);
    if (attempt.walk.exists && error != ENOENT) { // what the walk found there (a folder, say)
        result->info = attempt.walk.info;
        result->measured = true;
    }
}

// The file opened, given to the caller unless it is no regular file, too large, or has a second
// name; `info` describes it: the one the walk found, or the one just made.
void TakeTheOpenedFile(OpenAttempt &attempt, Opened *result)
{
    result->measured = true;
    const struct stat &info = result->info;
    const RecordFileFault fault = JudgeRecordFile(info);
    if (fault != RecordFileFault::None) {
        result->error = fault == RecordFileFault::NotRegular   ? FileError::NotRegular
                        : fault == RecordFileFault::SecondName ? FileError::UntrustedLink
                                                               : FileError::TooLarge;
        if (result->error == FileError::TooLarge)
            result->refusal = TooLargeReason(info.st_size);
        if (fault == RecordFileFault::SecondName)
            result->refusal = SecondNameReason(info);
        ::close(attempt.fd);
        return;
    }
    fcntl(attempt.fd, F_SETFL, fcntl(attempt.fd, F_GETFL) & ~O_NONBLOCK);
    result->fd = attempt.fd;
    result->name = attempt.walk.name;
    result->folderFd = std::exchange(attempt.walk.folder, -1); // the journal's folder
}

// Opens the regular file at a path, walked under the rule for shared folders (a link in a folder
// other accounts may write is followed only when root, this account or the folder's owner made
// it; below a class folder others may write, only folders and links of root, this account or
// the class folder's owner are), its last name looked up in the spelling PickSpelling chooses,
// then opened in the folder the walk ends on, by its name there and without following anything.
// Never blocking: a pipe or a device planted at the path must not hold the program in open();
// whatever the walk found that is not a regular file is refused without being opened, and what
// is opened must be the very file the walk found (its device and inode), so that nothing put at
// the name after the walk is used; what is opened is refused before anything is read or
// written when it is no regular file, and so is a
// file with a second name, wherever it is (anyone may give a file a second name where hard links
// are not protected: a file of someone else's that this account would then write or empty, or
// another class's records). The descriptor is opened read-write whenever it can be (a read lock
// needs read access and an exclusive lock write access); a file this user may only read is
// opened for reading when `forWriting` is false and refused as ReadOnly when it is true. A
// missing file is created when `create` is true: exclusively and never through a link, so that a
// link leading nowhere is refused rather than followed to make a file where it points; when it
// is not, the folder it would be made in is kept (folderFd) where no link led. What changed
// between the walk and the open (a file made by another copy meanwhile, or put in place of the
// name) is walked again, a few times at most.
Opened OpenRegular(const QByteArray &native, bool forWriting, bool create,
                   Writers writers = Writers::Owner)
{
    Opened result;
    const QString given = pf::PathOfNative(native);
    const QString shownFolder = QFileInfo(given).absolutePath();
    OpenAttempt attempt;
    OpenThroughTheWalk(attempt, given, shownFolder, create, writers, &result);
    const TrustedPath &walk = attempt.walk;
    const Spelling &spelling = attempt.spelling;
    result.path = spelling.name.isEmpty() || !spelling.refusal.isEmpty()
                      ? given
                      : QDir(shownFolder).filePath(pf::PathOfNative(spelling.name));
    result.ignored = spelling.ignored;
    if (walk.folder < 0) {
        SayWhyTheWalkEnded(attempt, &result);
        return result;
    }
    result.folderKnown = true;
    result.folderInfo = walk.folderInfo;
    result.folderShared = !OthersWhoMayChange(walk.folderInfo, kNoOtherOwner, walk.folder).nobody();
    // A pipe is no read-only file.
    if (attempt.fd < 0 && walk.exists && !S_ISREG(walk.info.st_mode)) {
        result.error = FileError::NotRegular;
        result.info = walk.info;
        result.measured = true;
        return result;
    }
    if (attempt.replaced) {
        result.error = FileError::Io;
        result.refusal = QStringLiteral("another file took its place each time it was opened, "
                                        "so none of them is used; try again in a moment");
        return result;
    }
    if (attempt.fd >= 0 && attempt.writeRefused != 0) {
        if (forWriting) {
            result.error = FileError::ReadOnly;
            result.systemError = attempt.writeRefused;
            result.measured = true;
            ::close(attempt.fd);
            return result;
        }
        result.readOnly = true;
    }
    if (attempt.fd < 0)
        SayWhyNothingWasOpened(attempt, &result);
    else
        TakeTheOpenedFile(attempt, &result);
    return result;
}

} // namespace

bool MayRewrite(const struct stat &file, QString *refusal, const struct stat *folder)
{
    const uid_t self = ::geteuid();
    if (self == 0 || self == file.st_uid)
        return true;
    // A file of someone else's in a folder of the teacher's (a student made the records): what
    // makes it the folder owner's again depends on the file, and the caller that knows it names
    // the mend.
    if (folder && folder->st_uid != file.st_uid && folder->st_uid != 0) {
        *refusal = QStringLiteral("it belongs to the account %1, not to the account %2 who owns "
                                  "its folder, and only the account %1 or root may erase from it")
                       .arg(AccountName(file.st_uid), AccountName(folder->st_uid));
    } else {
        *refusal = QStringLiteral("it belongs to the account %1, and only that account or root "
                                  "may erase from it; ask its owner to make this change")
                       .arg(AccountName(file.st_uid));
    }
    return false;
}

RecordFile::~RecordFile()
{
    close();
}

void RecordFile::closeFolder()
{
    if (folderFd_ >= 0)
        ::close(folderFd_);
    folderFd_ = -1;
}

FileError RecordFile::setError(FileError error, int systemError, const QString &detail)
{
    systemError_ = error == FileError::None ? 0 : systemError;
    detail_ = error == FileError::None ? QString() : detail;
    return error_ = error;
}

FileError RecordFile::fail(FileError error, int systemError, const QString &detail)
{
    if (fd_ >= 0) {
        ::close(fd_);
        LocksClosedWith(std::exchange(fd_, -1));
        closeFolder();
    }
    return setError(error, systemError, detail);
}

QString RecordFile::reason() const
{
    if (error_ == FileError::None)
        return QString();
    return detail_.isEmpty() ? DescribeFileError(error_, systemError_) : detail_;
}

QByteArray JournalNameOf(const QByteArray &name)
{
    return name + "-journal";
}

QString JournalNameOf(const QString &name)
{
    return name + QStringLiteral("-journal");
}

QString RecordFile::journalPath() const
{
    const QFileInfo info(path_);
    return JournalNameOf(realPath_.isEmpty() ? info.absoluteFilePath() : realPath_);
}

FileError RecordFile::checkMayRewrite()
{
    requireOpen(true);
    struct stat info;
    if (::fstat(fd_, &info) != 0)
        return setError(FileError::Io, errno);
    QString refusal;
    if (!mayRewrite(info, &refusal))
        return setError(FileError::Untrusted, 0, refusal);
    return setError(FileError::None);
}

bool RecordFile::mayRewrite(const struct stat &file, QString *refusal) const
{
    struct stat folder;
    const bool folderKnown = folderFd_ >= 0 && ::fstat(folderFd_, &folder) == 0;
    return MayRewrite(file, refusal, folderKnown ? &folder : nullptr);
}

namespace
{

// Whether the name `name` in the open folder `folder` still leads to the open file `fd`, unchanged
// in what the walk judged (its names, its length).
bool StillAtName(int fd, int folder, const QByteArray &name)
{
    struct stat file;
    struct stat atName;
    if (::fstat(fd, &file) != 0 || folder < 0 ||
        ::fstatat(folder, name.constData(), &atName, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    return SameFile(atName, file) && JudgeRecordFile(file) == RecordFileFault::None;
}

} // namespace

FileError RecordFile::open(const QString &path, int recordLength, OpenMode mode, Sharing sharing,
                           Rewrites rewrites, Writers writers)
{
    if (recordLength < 1)
        EndWithMessage(QStringLiteral("Bad record length"));
    if (isOpen())
        EndWithMessage(QStringLiteral("File already open"));
    IgnoreFileSizeSignal();

    length_ = recordLength;
    canRead_ = mode == OpenMode::ForReading || mode == OpenMode::ForReadWrite;
    canWrite_ = mode != OpenMode::ForReading;
    rewrites_ = rewrites;
    const bool exclusive = sharing != Sharing::Shared;
    bool again = waiting_.fd >= 0 && waiting_.given == path && waiting_.mode == mode &&
                 waiting_.sharing == sharing && waiting_.rewrites == rewrites &&
                 waiting_.writers == writers;
    // A file that left its name while its lock was waited for (a mend swapped a new file in,
    // and another still holds the old one locked) is never waited on again: the name is walked
    // afresh, to the file a save there now reaches.
    if (again && !StillAtName(waiting_.fd, waiting_.folderFd, waiting_.name)) {
        forgetWaiting();
        again = false;
    }
    bool readOnly = false;
    if (again) {
        // The file the walk found when another held it: only its lock is tried again.
        fd_ = std::exchange(waiting_.fd, -1);
        folderFd_ = std::exchange(waiting_.folderFd, -1);
        name_ = waiting_.name;
        path_ = waiting_.path;
        realPath_ = waiting_.realPath;
        ignored_ = waiting_.ignored;
        readOnly = waiting_.readOnly;
    } else {
        forgetWaiting();
        const Opened opened = OpenRegular(NativePath(path), canWrite_, canWrite_, writers);
        path_ = opened.path;
        ignored_ = opened.ignored;
        if (opened.fd < 0) {
            if (opened.folderFd >= 0)
                ::close(opened.folderFd);
            return setError(opened.error, opened.systemError, opened.refusal);
        }
        fd_ = opened.fd;
        folderFd_ = opened.folderFd;
        name_ = opened.name;
        realPath_ = RealPathOf(fd_);
        readOnly = opened.readOnly;
        Reached(RecordOpenStep::Opened);
    }
    if (readOnly)
        canWrite_ = false;

    if (!TakeLock(fd_, exclusive && !readOnly ? F_WRLCK : F_RDLCK)) {
        const int error = errno;
        if (!IsLockHeldElsewhere(error))
            return fail(FileError::Io, error);
        // Kept for the caller's next try, which then costs no walk.
        waiting_ = Waiting{std::exchange(fd_, -1),
                           std::exchange(folderFd_, -1),
                           name_,
                           path,
                           mode,
                           sharing,
                           rewrites,
                           writers,
                           readOnly,
                           path_,
                           realPath_,
                           ignored_};
        return setError(FileError::LockConflict, error,
                        LockHolder(waiting_.fd, exclusive && !readOnly ? F_WRLCK : F_RDLCK));
    }
    // A file that was removed, or replaced by a rename, between the walk and its lock has no
    // name left, or another file has its name; writing to it would be lost. Report a conflict,
    // so that the caller's retry walks to the file that now bears the name. Measured on the open
    // file: the path is not walked a second time.
    struct stat locked;
    if (::fstat(fd_, &locked) != 0)
        return fail(FileError::Io, errno);
    // So is a file moved aside under another name meanwhile (the teacher's mend of the records
    // moves the old file aside, under its lock, once its records are in the new one), and one
    // found again after a wait that another file has replaced. Looked up in the folder the open
    // found it in, without following anything.
    if (locked.st_nlink == 0 || !stillAtItsName())
        return fail(FileError::LockConflict, 0);
    Reached(RecordOpenStep::Locked);
    if (rewrites_ == Rewrites::Journalled) {
        const FileError finished = finishInterruptedRewrite(exclusive && !readOnly);
        if (finished != FileError::None)
            return finished;
    }
    exitHook_ = AddExitHook([this] { close(); });
    return setError(FileError::None);
}

RecordFileFault JudgeRecordFile(const struct stat &info, qint64 recordLength)
{
    if (!S_ISREG(info.st_mode))
        return RecordFileFault::NotRegular;
    if (HasSecondName(info))
        return RecordFileFault::SecondName;
    if (info.st_size > kMaxRecordFileBytes)
        return RecordFileFault::TooLarge;
    if (recordLength > 0 && info.st_size % recordLength != 0)
        return RecordFileFault::PartRecord;
    return RecordFileFault::None;
}

bool RecordFile::stillAtItsName() const
{
    return StillAtName(fd_, folderFd_, name_);
}

void RecordFile::forgetWaiting()
{
    if (waiting_.fd >= 0)
        ::close(waiting_.fd);
    if (waiting_.folderFd >= 0)
        ::close(waiting_.folderFd);
    waiting_ = Waiting();
}

FileError RecordFile::finishInterruptedRewrite(bool exclusive)
{
    const QString journal = journalPath();
    QString detail;
    const JournalFound found = InspectJournal(fd_, folderFd_, journal, &detail);
    if (found == JournalFound::None)
        return FileError::None; // the usual case
    // A change that this account can neither see nor finish: nothing is written over the file
    // meanwhile (reading it changes nothing).
    if (found == JournalFound::Unreadable || found == JournalFound::Older)
        return canWrite_ ? fail(FileError::Unfinished, 0, detail) : FileError::None;
    const bool finish = found == JournalFound::Sealed;
    if (finish && (fcntl(fd_, F_GETFL) & O_ACCMODE) != O_RDWR) // this user may only read the file
        return fail(FileError::Unfinished, 0);
    if (finish && !exclusive && !TakeLock(fd_, F_WRLCK)) {
        const int error = errno;
        return fail(IsLockHeldElsewhere(error) ? FileError::LockConflict : FileError::Io, error);
    }
    if (!SettleJournal(fd_, folderFd_, journal, &detail)) {
        const int error = errno;
        return fail(error == EACCES || error == EPERM ? FileError::Unfinished : FileError::Io,
                    error, detail);
    }
    if (finish && !exclusive && !TakeLock(fd_, F_RDLCK))
        return fail(FileError::Io, errno);
    return FileError::None;
}

void RecordFile::requireOpen(bool forWriting) const
{
    if (!isOpen())
        EndWithMessage(QStringLiteral("Bad file name or number"));
    if (forWriting ? !canWrite_ : !canRead_)
        EndWithMessage(QStringLiteral("Bad file mode"));
}

qint64 RecordFile::size()
{
    if (!isOpen())
        EndWithMessage(QStringLiteral("Bad file name or number"));
    struct stat info;
    if (fstat(fd_, &info) != 0) {
        setError(FileError::Io, errno);
        return -1;
    }
    setError(FileError::None);
    return info.st_size;
}

qint64 RecordFile::count()
{
    const qint64 bytes = size();
    return bytes < 0 ? -1 : bytes / length_;
}

QByteArray RecordFile::readRecord(qint64 n)
{
    QByteArray bytes(length_, '\0');
    if (readRecordInto(n, bytes.data()) < 0)
        return QByteArray(length_, '\0');
    return bytes; // past the end, the rest stays NUL
}

qsizetype RecordFile::readRecordInto(qint64 n, char *into)
{
    return qsizetype(readRecordsInto(n, 1, into));
}

qint64 RecordFile::readRecordsInto(qint64 n, qint64 count, char *into)
{
    requireOpen(false);
    if (n < 1 || count < 0)
        EndWithMessage(QStringLiteral("Bad record number"));
    qint64 done = 0;
    const qint64 length = count * length_;
    const off_t start = static_cast<off_t>(n - 1) * length_;
    while (done < length) {
        const ssize_t got = pread(fd_, into + done, size_t(length - done), start + done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            setError(FileError::Io, errno);
            return -1;
        }
        if (got == 0)
            break; // past the end
        done += got;
    }
    setError(FileError::None);
    return done;
}

FileError RecordFile::writeRecord(qint64 n, const QByteArray &bytes)
{
    requireOpen(true);
    if (n < 1)
        EndWithMessage(QStringLiteral("Bad record number"));
    QByteArray record = bytes.left(length_);
    if (record.size() < length_)
        record.append(QByteArray(length_ - record.size(), ' '));
    qsizetype done = 0;
    const off_t start = static_cast<off_t>(n - 1) * length_;
    while (done < length_) {
        const ssize_t put = pwrite(fd_, record.constData() + done, length_ - done, start + done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return setError(FileError::Io, put < 0 ? errno : ENOSPC);
        done += put;
    }
    return setError(FileError::None);
}

FileError RecordFile::append(const QByteArray &bytes)
{
    return appendRecords(bytes.leftJustified(length_, ' ', true));
}

FileError RecordFile::appendRecords(const QByteArray &records)
{
    requireOpen(true);
    if (records.size() % length_ != 0)
        EndWithMessage(QStringLiteral("Records of the wrong length"));
    struct stat info;
    if (fstat(fd_, &info) != 0)
        return setError(FileError::Io, errno);
    const off_t oldLength = info.st_size;
    if (RoomToAppend(oldLength, length_, records.size()) != AppendRoom::Fits)
        return setError(FileError::TooLarge, 0, PastBoundReason(oldLength, records.size()));
    const qint64 whole = oldLength / length_;
    // The new records go over a trailing fragment: its bytes are kept to be put back.
    QByteArray fragment(qsizetype(oldLength - whole * length_), '\0');
    if (!fragment.isEmpty() && !ReadAll(fd_, fragment.data(), fragment.size(), whole * length_))
        return setError(FileError::Io, errno);
    if (WriteAll(fd_, records.constData(), records.size(), whole * length_))
        return setError(FileError::None);
    const int writeError = errno;
    const FileError error = FileError::Io;
    // Part of the records may be written (the disk filled up, the file-size limit was reached):
    // the file goes back to what it was before the failure is reported. The fragment is no
    // record (every reader takes whole records only), so one not put back loses nothing: the
    // cut to the old length leaves no more than a fragment there either way, and its failure is
    // not said.
    (void)WriteAll(fd_, fragment.constData(), fragment.size(), whole * length_);
    int result;
    do {
        result = ftruncate(fd_, oldLength);
    } while (result < 0 && errno == EINTR);
    return setError(error, writeError);
}

AppendRoom RoomToAppend(qint64 size, qint64 recordLength, qint64 bytes)
{
    const qint64 after = size / recordLength * recordLength + bytes;
    return after <= kMaxRecordFileBytes ? AppendRoom::Fits : AppendRoom::PastBound;
}

bool RecordFile::describe(struct stat *file, struct stat *folder) const
{
    if (!isOpen() || folderFd_ < 0) {
        errno = EBADF;
        return false;
    }
    return ::fstat(fd_, file) == 0 && ::fstat(folderFd_, folder) == 0;
}

FileError RecordFile::truncate(qint64 count)
{
    requireOpen(true);
    if (count < 0)
        EndWithMessage(QStringLiteral("Bad record number"));
    int result;
    do {
        result = ftruncate(fd_, static_cast<off_t>(count) * length_);
    } while (result < 0 && errno == EINTR);
    return setError(result == 0 ? FileError::None : FileError::Io, errno);
}

FileError RecordFile::flush()
{
    requireOpen(true);
    int result;
    do {
        result = ::fdatasync(fd_);
    } while (result < 0 && errno == EINTR);
    return setError(result == 0 ? FileError::None : FileError::Io, errno);
}

FileError RecordFile::close()
{
    forgetWaiting();
    if (!isOpen())
        return setError(FileError::None);
    RemoveExitHook(exitHook_);
    exitHook_ = 0;
    // A network file system may report a failed write only now.
    const int result = ::close(fd_);
    LocksClosedWith(std::exchange(fd_, -1)); // errno as the close left it
    closeFolder();
    return setError(result == 0 || errno == EINTR ? FileError::None : FileError::Io, errno);
}
QString DescribeFileError(FileError error, int systemError)
{
    switch (error) {
    case FileError::None:
        return QString();
    case FileError::LockConflict:
        return QStringLiteral("another program holds it locked");
    case FileError::NotFound:
        return QStringLiteral("it or its folder does not exist");
    case FileError::NotRegular:
        return QStringLiteral("it is not a regular file");
    case FileError::ReadOnly:
        return QStringLiteral("it is read-only");
    case FileError::Unfinished:
        return QStringLiteral("a change to it was interrupted, and only a user who may change "
                              "it can finish it");
    case FileError::Untrusted:
        return QStringLiteral("only its owner or root may erase from it");
    case FileError::UntrustedLink:
        return QStringLiteral("it is reached through a link or a folder that another account "
                              "made where other accounts may write, or has a second name");
    case FileError::TooLarge:
        return QStringLiteral("it is longer than any class writes");
    case FileError::TwoSpellings:
        return QStringLiteral("its folder holds its name in more than one spelling");
    case FileError::Io:
        break;
    }
    if (systemError == 0)
        return QStringLiteral("the system refused it");
    return SystemReason(systemError);
}

namespace
{

// What RecordFile::open would find at the path, with nothing left open.
Opened LookedAt(const QString &path, bool forWriting)
{
    Opened opened = OpenRegular(NativePath(path), forWriting, false);
    if (opened.fd >= 0)
        ::close(opened.fd);
    opened.fd = -1;
    return opened;
}

} // namespace

SpellingChoice ChooseSpelling(int folder, const struct stat &info, const QByteArray &name,
                              const QString &shownFolder)
{
    const Spelling spelling = PickSpelling(folder, info, name, shownFolder);
    return {spelling.name, spelling.refusal, spelling.ignored};
}

QString ResolvePathCaseInsensitive(const QString &path)
{
    Opened opened = LookedAt(path, false);
    if (opened.folderFd >= 0)
        ::close(opened.folderFd);
    return opened.path;
}

RecordFileFound LookAtRecordFile(const QString &path, LookFor look)
{
    Opened opened = LookedAt(path, look != LookFor::Reading);
    RecordFileFound found;
    found.error = opened.error;
    found.systemError = opened.systemError;
    found.detail = opened.refusal;
    found.exists = opened.measured;
    found.info = opened.info;
    found.readOnly = opened.readOnly || opened.error == FileError::ReadOnly;
    found.path = opened.path;
    found.folderKnown = opened.folderKnown;
    found.folderInfo = opened.folderInfo;
    found.folderShared = opened.folderShared;
    found.ignored = opened.ignored;
    if (found.detail.isEmpty() && found.exists && !S_ISREG(found.info.st_mode))
        found.detail = DescribeNotRegular(found.info.st_mode); // "... but a pipe"
    // The journal of a rewrite is made in the folder the real file was found in, which the open
    // holds (folderFd); nothing at the name yet: the file could be made when the folder the walk
    // reached may be written.
    const int folder = opened.folderFd;
    if (look == LookFor::Rewrite && found.error == FileError::None) {
        QString refusal;
        if (!MayRewrite(found.info, &refusal, &found.folderInfo)) {
            found.error = FileError::Untrusted;
            found.detail = refusal;
        } else if (::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) != 0) {
            found.error = FileError::Io;
            found.systemError = errno;
        }
    } else if (look != LookFor::Reading && found.error == FileError::NotFound && folder >= 0) {
        if (::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) == 0) {
            found.error = FileError::None;
            found.systemError = 0;
        } else {
            found.systemError = errno;
            found.error = ErrorFromErrno(found.systemError);
        }
    }
    if (folder >= 0)
        ::close(folder);
    return found;
}

LastNamePicker RecordFileSpellingPicker(const QString &shownFolder, QString *ignored)
{
    return [shownFolder, ignored](int folder, const struct stat &info, const QByteArray &name,
                                  QString *refusal) {
        SpellingChoice spelling = ChooseSpelling(folder, info, name, shownFolder);
        *refusal = spelling.refusal;
        if (ignored)
            *ignored = spelling.ignored;
        return spelling.name;
    };
}

bool TryRecordFileLock(int fd, bool exclusive)
{
    return TakeLock(fd, exclusive ? F_WRLCK : F_RDLCK);
}

void LetGoOfRecordFileLock(int fd)
{
    if (fd >= 0)
        TakeLock(fd, F_UNLCK);
}

bool IsLockHeldElsewhere(int error)
{
    // A lock taken through fcntl says a conflict as EAGAIN or EACCES (either, by the system);
    // one taken through flock as EWOULDBLOCK, which is EAGAIN here.
    static_assert(EWOULDBLOCK == EAGAIN);
    return error == EAGAIN || error == EACCES;
}

bool WaitForLock(const std::function<bool()> &attempt, double seconds,
                 const std::function<void(double seconds)> &pause)
{
    const auto now = [&pause] {
        if (pause)
            return HighResCounterSeconds();
        struct timespec at;
        ::clock_gettime(CLOCK_MONOTONIC, &at);
        return double(at.tv_sec) + double(at.tv_nsec) / 1e9;
    };
    const double start = now();
    double pauseSeconds = 0.002;
    for (;;) {
        if (attempt())
            return true;
        if (!IsLockHeldElsewhere(errno))
            return false;
        const double waited = now() - start;
        if (waited >= seconds) {
            errno = EAGAIN;
            return false;
        }
        const double next = std::min(pauseSeconds, seconds - waited);
        if (pause) {
            pause(next);
        } else {
            struct timespec left = {time_t(next), long((next - double(time_t(next))) * 1e9) + 1};
            while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
            }
        }
        pauseSeconds = std::min(pauseSeconds * 2, 0.1);
    }
}

QString DescribeLockHolder(int fd, bool exclusive)
{
    return LockHolder(fd, exclusive ? F_WRLCK : F_RDLCK);
}

QString OpenFileLockHoldersSaid(int fd)
{
    return ProcessesSaid(OpenFileLockHolders(fd));
}

std::vector<pid_t> OwnWritersOf(int fd)
{
    std::vector<pid_t> own;
    const uid_t self = ::geteuid();
    for (const pid_t holder : OpenFileLockHolders(fd, true)) {
        // The account a process runs as owns its entry under /proc.
        struct stat process;
        if (::stat(("/proc/" + QByteArray::number(holder)).constData(), &process) == 0 &&
            process.st_uid == self)
            own.push_back(holder);
    }
    return own;
}

QString ProcessesSaid(const std::vector<pid_t> &processes)
{
    QStringList said;
    for (const pid_t process : processes)
        said.append(ProcessSaid(process));
    return said.join(QStringLiteral("; "));
}

bool AnotherHoldsLock(int fd, bool exclusive)
{
    struct flock lock = {};
    lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    return fcntl(fd, F_OFD_GETLK, &lock) != 0 || lock.l_type != F_UNLCK;
}

bool WaitForRecordFileLock(int fd, bool exclusive, double seconds)
{
    return WaitForLock([&] { return TryRecordFileLock(fd, exclusive); }, seconds);
}

bool ClassMayWrite(const struct stat &folder, const struct stat &file)
{
    if (ClassFileMode(folder, folder.st_gid, Writers::Class) == 0600)
        return true;
    const mode_t given = ClassFileMode(folder, file.st_gid, Writers::Class);
    return given != 0600 && (file.st_mode & given) == given;
}

bool ClassMayRead(const struct stat &folder, const struct stat &file)
{
    // Only a class's folder has a class to read it.
    if (!IsClassFolder(folder))
        return false;
    const mode_t read = ClassFileMode(folder, file.st_gid, Writers::Owner) & 0044;
    return read != 0 && (file.st_mode & read) == read;
}

bool ClassShutOutOf(const struct stat &folder, const struct stat &file)
{
    return IsClassFolder(folder) && !ClassMayRead(folder, file);
}

bool AccountMayRead(uid_t account, const struct stat &file, gid_t unknownAccountGroup)
{
    if (account == 0)
        return true;
    if (file.st_uid == account)
        return (file.st_mode & S_IRUSR) != 0;
    if (file.st_mode & S_IROTH)
        return true;
    if (!(file.st_mode & S_IRGRP))
        return false;
    const struct passwd *entry = ::getpwuid(account);
    if (!entry)
        return file.st_gid == unknownAccountGroup;
    const QByteArray name(entry->pw_name);
    const gid_t primary = entry->pw_gid;
    int count = 64;
    std::vector<gid_t> groups(size_t(count), 0);
    while (::getgrouplist(name.constData(), primary, groups.data(), &count) < 0) {
        if (count <= int(groups.size()) || count > (1 << 16)) // no more, or an absurd count
            return primary == file.st_gid;
        groups.resize(size_t(count));
    }
    return std::find(groups.begin(), groups.begin() + count, file.st_gid) != groups.begin() + count;
}

void SetRecordOpenStepHookForTest(void (*hook)(RecordOpenStep))
{
    gOpenStepHook = hook;
}

} // namespace pf
