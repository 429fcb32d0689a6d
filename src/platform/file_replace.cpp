#include "platform/file_replace.h"

#include "platform/file_trust.h"

#include <QDateTime>
#include <QList>
#include <QRandomGenerator>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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
constexpr int kScratchRandomLength = 10;
// How many scratch files of dead runs one sweep removes at most: each is opened and locked.
constexpr int kMostSweptFiles = 64;

void (*gScratchNameHook)(const QByteArray &) = nullptr;
void (*gAsideNameHook)(const QByteArray &) = nullptr;
void (*gScratchMadeHook)(const QByteArray &) = nullptr;
int (*gPutFault)(PutStep) = nullptr;

// A step of PutInPlace: the system call, or the failure a test puts in its place.
template <typename Call> int Step(PutStep step, Call call)
{
    if (gPutFault)
        if (const int error = gPutFault(step)) {
            errno = error;
            return -1;
        }
    return call();
}

bool Unsupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// What a stop removes. The signal handler reads these, so they are fixed slots, each published
// by its state once its other fields are written, and taken back by clearing the state first.
enum SlotState { kFree = 0, kFile = 1, kFolder = 2 };
struct ToRemove {
    std::atomic<int> state{kFree};
    int folder = -1; // a descriptor of the folder of the slot's own
    dev_t dev = 0;
    ino_t ino = 0;
    char name[NAME_MAX + 1] = {};
};
constexpr int kMostToRemove = 32;
ToRemove gToRemove[kMostToRemove];

// 0 until CleanUpScratchOnStop, then 1 + the OnStop asked for.
std::atomic<int> gOnStop{0};
char gWho[64] = {};
// What the run has changed, as a stop says it: written only while stops wait.
char gChanged[4096] = {};
std::atomic<size_t> gChangedLength{0};
// Each change: the name it is about, and its words.
QList<std::pair<QByteArray, QByteArray>> gChanges;

// How many steps a stop waits for now (StopsWait, and swaps whose put-out old file is still at a
// scratch name, listed in gPutOut), and the signal mask from before the first.
int gWaiting = 0;
bool gBlocked = false;
sigset_t gMaskBefore;
QList<QByteArray> gPutOut;

sigset_t StopSignals()
{
    sigset_t signals;
    ::sigemptyset(&signals);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaddset(&signals, signal);
    return signals;
}

// Makes a stop wait, where a stop is caught at all: whether it does.
bool HoldStops()
{
    if (gOnStop.load() == 0)
        return false;
    if (gWaiting++ == 0) {
        const sigset_t signals = StopSignals();
        gBlocked = ::pthread_sigmask(SIG_BLOCK, &signals, &gMaskBefore) == 0;
    }
    return true;
}

void LetStopsIn()
{
    if (gWaiting > 0 && --gWaiting == 0 && gBlocked) {
        gBlocked = false;
        // A stop that came meanwhile takes effect here.
        ::pthread_sigmask(SIG_SETMASK, &gMaskBefore, nullptr);
    }
}

// The path of an open folder, for a stop's message: the folder's name where the system gives it.
QByteArray PathOf(int folder, const QByteArray &name)
{
    char path[PATH_MAX];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(folder);
    const ssize_t length = ::readlink(link.constData(), path, sizeof path);
    if (length <= 0 || length >= ssize_t(sizeof path) || path[0] != '/')
        return name;
    const QByteArray at(path, length);
    return at.endsWith('/') ? at + name : at + '/' + name;
}

void ShowChanges()
{
    QByteArray text;
    for (const auto &change : std::as_const(gChanges))
        text += (text.isEmpty() ? "" : "; ") + change.second;
    const size_t length = std::min(size_t(text.size()), sizeof gChanged);
    std::memcpy(gChanged, text.constData(), length);
    gChangedLength.store(length);
}

// Notes a change for a stop's message (only where a stop says them); called while stops wait.
void NoteChange(const QByteArray &about, const QByteArray &words)
{
    if (gOnStop.load() != 1 + int(OnStop::Say))
        return;
    gChanges.append({about, words});
    ShowChanges();
}

void ForgetChange(const QByteArray &about)
{
    for (qsizetype i = gChanges.size() - 1; i >= 0; --i)
        if (gChanges[i].first == about) {
            gChanges.removeAt(i);
            break;
        }
    ShowChanges();
}

// The old file a swap put at `scratch` is dealt with: a stop need not wait for it any longer.
bool SettlePutOut(const QByteArray &scratch)
{
    if (!gPutOut.removeOne(scratch))
        return false;
    LetStopsIn();
    return true;
}

void Write(const char *text)
{
    size_t length = 0;
    while (text[length])
        ++length;
    (void)!::write(STDERR_FILENO, text, length);
}

void OnStopSignal(int signal)
{
    const int saved = errno;
    int removed = 0;
    // The files first, then the folders they may be in.
    for (const int kind : {kFile, kFolder})
        for (ToRemove &slot : gToRemove) {
            if (slot.state.load(std::memory_order_acquire) != kind)
                continue;
            struct stat there;
            if (::fstatat(slot.folder, slot.name, &there, AT_SYMLINK_NOFOLLOW) == 0 &&
                there.st_dev == slot.dev && there.st_ino == slot.ino &&
                ::unlinkat(slot.folder, slot.name, kind == kFolder ? AT_REMOVEDIR : 0) == 0)
                ++removed;
        }
    if (gOnStop.load() == 1 + int(OnStop::Say)) {
        Write(gWho);
        Write(signal == SIGINT    ? " was stopped by Ctrl+C (SIGINT)"
              : signal == SIGTERM ? " was stopped by SIGTERM"
                                  : " was stopped by SIGHUP (its terminal went away)");
        const size_t changed = gChangedLength.load();
        if (changed == 0) {
            Write(" before it changed anything: nothing was changed");
            Write(removed > 0 ? ", and the unfinished files it had begun are removed.\n" : ".\n");
        } else {
            Write(" after it had changed files: ");
            (void)!::write(STDERR_FILENO, gChanged, changed);
            Write(". The rest of what it was asked to do was not done.\n");
        }
        ::_exit(128 + signal);
    }
    ::signal(signal, SIG_DFL);
    sigset_t only;
    ::sigemptyset(&only);
    ::sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    errno = saved;
}

// Whether anyone holds a record lock (fcntl's, of a process or of an open file) on any part of
// the open file: a run that swapped an old file out to its scratch name holds it so until the
// file goes aside.
bool RecordLocked(int fd)
{
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_GETLK, &probe) != 0 || probe.l_type != F_UNLCK;
}

// Removes the file at `entry` if it is the scratch file of a run of this account that died: a
// regular file of this account's with no second name, that nobody holds locked.
void RemoveIfDead(int folder, const QByteArray &entry)
{
    struct stat seen;
    if (::fstatat(folder, entry.constData(), &seen, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(seen.st_mode) || seen.st_uid != ::geteuid() || seen.st_nlink != 1)
        return;
    const int fd = OpenInFolder(folder, entry, O_RDWR);
    if (fd < 0)
        return;
    struct stat held;
    if (IsWhatTheWalkFound(fd, seen, &held) && held.st_nlink == 1 && !RecordLocked(fd) &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0)
        (void)RemoveScratch(folder, entry, fd);
    ::close(fd);
}

// Removes the scratch files of `name` that dead runs of this account left in the folder.
void SweepDeadScratch(int folder, const QByteArray &name)
{
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (listing < 0)
        return;
    DIR *dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return;
    }
    QList<QByteArray> found;
    for (int looked = 0; looked < kMostEntriesSwept && found.size() < kMostSweptFiles; ++looked) {
        const dirent *entry = ::readdir(dir);
        if (!entry)
            break;
        const QByteArray entryName(entry->d_name);
        if (IsScratchNameOf(entryName, name))
            found.append(entryName);
    }
    ::closedir(dir);
    for (const QByteArray &entry : std::as_const(found))
        RemoveIfDead(folder, entry);
}

QByteArray ScratchPrefix(const QByteArray &name)
{
    return '.' + name.left(64) + ".new-";
}

// PutInPlace's step itself: `swapped` is always given.
int Put(int folder, const char *from, const char *to, PutRule rule, bool *swapped)
{
    if (rule == PutRule::Replace)
        return ::renameat(folder, from, folder, to) == 0 ? 0 : errno;
    if (rule == PutRule::OnlyWhereFree) {
        if (Step(PutStep::RenameWhereFree,
                 [&] { return ::renameat2(folder, from, folder, to, RENAME_NOREPLACE); }) == 0)
            return 0;
        const int error = errno;
        if (!Unsupported(error))
            return error;
        // A second name is never made over another; the scratch name then goes.
        if (Step(PutStep::Link, [&] { return ::linkat(folder, from, folder, to, 0); }) != 0)
            return errno;
        if (Step(PutStep::UnlinkScratch, [&] { return ::unlinkat(folder, from, 0); }) != 0) {
            // The file would stay at both names: the new one goes again while it is this file,
            // so that, as with any failure, the scratch name alone holds it.
            const int unlinkError = errno;
            struct stat atName;
            struct stat atScratch;
            if (::fstatat(folder, to, &atName, AT_SYMLINK_NOFOLLOW) == 0 &&
                ::fstatat(folder, from, &atScratch, AT_SYMLINK_NOFOLLOW) == 0 &&
                SameFile(atName, atScratch))
                (void)::unlinkat(folder, to, 0);
            return unlinkError;
        }
        return 0;
    }
    for (int tries = 0; tries < kMostSwaps; ++tries) {
        if (Step(PutStep::Swap,
                 [&] { return ::renameat2(folder, from, folder, to, RENAME_EXCHANGE); }) == 0) {
            *swapped = true;
            return 0;
        }
        if (Unsupported(errno))
            return EOPNOTSUPP;
        if (errno != ENOENT)
            return errno;
        // Nothing at the name (the scratch name is this account's, and stays): take it while it
        // is free, or swap what came to it meanwhile.
        if (Step(PutStep::RenameWhereFree,
                 [&] { return ::renameat2(folder, from, folder, to, RENAME_NOREPLACE); }) == 0)
            return 0;
        if (Unsupported(errno))
            return EOPNOTSUPP;
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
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

bool IsScratchNameOf(const QByteArray &entry, const QByteArray &name)
{
    const QByteArray prefix = ScratchPrefix(name);
    if (entry.size() != prefix.size() + kScratchRandomLength || !entry.startsWith(prefix))
        return false;
    for (qsizetype i = prefix.size(); i < entry.size(); ++i)
        if (!((entry[i] >= 'a' && entry[i] <= 'z') || (entry[i] >= '0' && entry[i] <= '9')))
            return false;
    return true;
}

ScratchFile MakeScratchFile(int folder, const QByteArray &name, int flags, mode_t mode)
{
    SweepDeadScratch(folder, name);
    ScratchFile made;
    made.error = EEXIST;
    for (int tries = 0; tries < kMostScratchTries; ++tries) {
        made.name = ScratchPrefix(name) + RandomNamePart(kScratchRandomLength);
        if (gScratchNameHook)
            gScratchNameHook(made.name);
        // Made, locked and registered before a stop could leave it behind.
        const StopsWait wait;
        made.fd = OpenInFolder(folder, made.name, flags | O_CREAT | O_EXCL, mode);
        if (made.fd < 0) {
            made.error = errno;
            if (made.error == EEXIST)
                continue;
            break;
        }
        // A sweep may have found it in the moment before the lock: then the sweep holds it
        // (the lock fails) or removed it (the name holds it no longer), and another name is
        // tried. Where the file system takes no such lock, no sweep can take one either, and
        // the file is used unlocked.
        const bool locked = ::flock(made.fd, LOCK_EX | LOCK_NB) == 0;
        const int lockError = errno;
        struct stat mine;
        struct stat there;
        if ((locked || lockError != EWOULDBLOCK) && ::fstat(made.fd, &mine) == 0 &&
            ::fstatat(folder, made.name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
            SameFile(mine, there)) {
            RemoveOnStop(folder, made.name, made.fd);
            made.error = 0;
            break;
        }
        (void)RemoveScratch(folder, made.name, made.fd);
        ::close(made.fd);
        made.fd = -1;
        made.error = EEXIST;
    }
    if (made.fd < 0) {
        made.name.clear();
        return made;
    }
    if (gScratchMadeHook)
        gScratchMadeHook(made.name);
    return made;
}

void SetScratchNameHookForTest(void (*hook)(const QByteArray &name))
{
    gScratchNameHook = hook;
}

void SetPutFaultForTest(int (*fault)(PutStep step))
{
    gPutFault = fault;
}

void SetScratchMadeHookForTest(void (*hook)(const QByteArray &name))
{
    gScratchMadeHook = hook;
}

int PutInPlace(int folder, const QByteArray &scratch, const QByteArray &name, PutRule rule,
               bool *swapped)
{
    const StopsWait wait;
    bool swappedNow = false;
    const int error = Put(folder, scratch.constData(), name.constData(), rule, &swappedNow);
    if (swapped)
        *swapped = swappedNow;
    if (error != 0)
        return error;
    KeepOnStop(scratch);
    // Putting back what a swap put out undoes that swap.
    if (SettlePutOut(scratch))
        ForgetChange(name);
    else
        NoteChange(name, "put the new " + PathOf(folder, name) + " in place");
    if (swappedNow && HoldStops())
        gPutOut.append(scratch);
    return 0;
}

int RemoveScratch(int folder, const QByteArray &scratch, int fd)
{
    struct stat there;
    struct stat mine;
    if (!scratch.isEmpty() &&
        ::fstatat(folder, scratch.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
        ::fstat(fd, &mine) == 0 && SameFile(there, mine) &&
        ::unlinkat(folder, scratch.constData(), 0) != 0)
        return errno;
    KeepOnStop(scratch);
    SettlePutOut(scratch);
    return 0;
}

QByteArray MoveAside(int folder, const QByteArray &entry, const QByteArray &nameOf)
{
    const StopsWait wait;
    const QByteArray stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")).toLatin1();
    for (int tries = 0; tries < kMostAsideTries; ++tries) {
        const QByteArray aside = nameOf + ".old-" + stamp + '-' + RandomNamePart(6);
        if (gAsideNameHook)
            gAsideNameHook(aside);
        if (::renameat2(folder, entry.constData(), folder, aside.constData(), RENAME_NOREPLACE) ==
            0) {
            SettlePutOut(entry);
            NoteChange(aside, "moved what was at " + nameOf + " aside as " + PathOf(folder, aside));
            return aside;
        }
        if (errno != EEXIST)
            return QByteArray();
    }
    errno = EEXIST;
    return QByteArray();
}

void SetAsideNameHookForTest(void (*hook)(const QByteArray &name))
{
    gAsideNameHook = hook;
}

void CleanUpScratchOnStop(OnStop how, const QByteArray &who)
{
    const size_t length = std::min(size_t(who.size()), sizeof gWho - 1);
    std::memcpy(gWho, who.constData(), length);
    gWho[length] = '\0';
    gOnStop.store(1 + int(how));
    struct sigaction action = {};
    action.sa_handler = &OnStopSignal;
    action.sa_mask = StopSignals();
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // A stop this run was started to ignore (nohup, a background job) stays ignored.
        struct sigaction before = {};
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
}

void RemoveOnStop(int folder, const QByteArray &name, int fd)
{
    struct stat info;
    if (gOnStop.load() == 0 || name.isEmpty() || name.size() > NAME_MAX || ::fstat(fd, &info) != 0)
        return;
    for (ToRemove &slot : gToRemove) {
        if (slot.state.load() != kFree)
            continue;
        slot.folder = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
        if (slot.folder < 0)
            return;
        slot.dev = info.st_dev;
        slot.ino = info.st_ino;
        std::memcpy(slot.name, name.constData(), size_t(name.size()));
        slot.name[name.size()] = '\0';
        slot.state.store(S_ISDIR(info.st_mode) ? kFolder : kFile, std::memory_order_release);
        return;
    }
}

void KeepOnStop(const QByteArray &name)
{
    for (ToRemove &slot : gToRemove)
        if (slot.state.load() != kFree && name == slot.name) {
            slot.state.store(kFree, std::memory_order_release);
            ::close(slot.folder);
            slot.folder = -1;
        }
}

void NoteChangedForStop(int folder, const QByteArray &name)
{
    const StopsWait wait;
    NoteChange(name, "changed " + PathOf(folder, name));
}

StopsWait::StopsWait() : held_(HoldStops()) {}

StopsWait::~StopsWait()
{
    if (held_)
        LetStopsIn();
}

} // namespace pf
