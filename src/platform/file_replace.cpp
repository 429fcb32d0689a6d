#include "platform/file_replace.h"

#include "platform/clean_up.h"
#include "platform/file_io.h"
#include "platform/file_trust.h"
#include "platform/message_words.h"
#include "platform/recordfile.h"
#include "platform/stop_signals.h"
#include "platform/test_hooks.h"

#include <QDateTime>
#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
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
char gAdvice[2048] = {};
// What the run has changed, as a stop says it: written only while stops wait.
char gChanged[4096] = {};
std::atomic<size_t> gChangedLength{0};
// Each change: the name it is about, and its words.
QList<std::pair<QByteArray, QByteArray>> gChanges;

// How many steps a stop waits for now (StopsWait, and swaps whose put-out old file is still at a
// scratch name, listed in gPutOut), and the signals the first of them blocked.
int gWaiting = 0;
bool gBlocked = false;
sigset_t gLetIn; // the stop signals the first hold blocked, which were not blocked before it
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
        sigset_t before;
        gBlocked = ::pthread_sigmask(SIG_BLOCK, &signals, &before) == 0;
        // Only these signals are let in again, so that another hold (the terminal's stop signals
        // held off under a lock) that began or ended meanwhile is kept as it stands.
        gLetIn = signals;
        for (const int signal : {SIGINT, SIGTERM, SIGHUP})
            if (::sigismember(&before, signal) == 1)
                ::sigdelset(&gLetIn, signal);
    }
    return true;
}

void LetStopsIn()
{
    if (gWaiting > 0 && --gWaiting == 0 && gBlocked) {
        gBlocked = false;
        // A stop that came meanwhile takes effect here.
        ::pthread_sigmask(SIG_UNBLOCK, &gLetIn, nullptr);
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
        Write(gAdvice);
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

// A scratch file made without a name (O_TMPFILE), until PutInPlace gives it one: the name it
// stands for in the caller's hands, and the file, by the caller's descriptor and its identity,
// so that a descriptor closed and reused for another file is never named.
struct Unnamed {
    QByteArray name;
    int fd = -1;
    struct stat info = {};
};
QList<Unnamed> gUnnamed;
// How many unnamed scratch files are waiting for their names at once, at most: the oldest is
// forgotten beyond (its descriptor then gets no name, and the file goes when it is closed).
constexpr int kMostUnnamed = 64;

qsizetype UnnamedIndex(const QByteArray &scratch)
{
    for (qsizetype i = 0; i < gUnnamed.size(); ++i)
        if (gUnnamed[i].name == scratch)
            return i;
    return -1;
}

void ForgetUnnamed(const QByteArray &scratch)
{
    const qsizetype at = UnnamedIndex(scratch);
    if (at >= 0)
        gUnnamed.removeAt(at);
}

// Gives the unnamed file the name `to` in the folder, never over anything there (EEXIST then),
// while its descriptor is still the file that was made.
int NameUnnamed(const Unnamed &file, int folder, const char *to)
{
    struct stat info;
    if (::fstat(file.fd, &info) != 0 || !SameFile(info, file.info)) {
        errno = EBADF;
        return -1;
    }
    return NameUnnamedFile(file.fd, folder, to);
}

// Removes `name` in the folder while it is the file open as `fd`: 0 once the name no longer
// holds that file, else the errno of the removal that failed.
int RemoveWhileItIs(int folder, const QByteArray &name, int fd)
{
    if (!NameLeadsTo(folder, name, fd))
        return 0;
    return Step(PutStep::Remove, [&] { return ::unlinkat(folder, name.constData(), 0); }) == 0
               ? 0
               : errno;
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
            // Where even that fails, the file is at both names, and that failure is said.
            struct stat atName;
            struct stat atScratch;
            if (::fstatat(folder, to, &atName, AT_SYMLINK_NOFOLLOW) == 0 &&
                ::fstatat(folder, from, &atScratch, AT_SYMLINK_NOFOLLOW) == 0 &&
                SameFile(atName, atScratch) && ::unlinkat(folder, to, 0) != 0)
                return errno;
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

// PutInPlace's step for a file made without a name. Only where free: it is given the name
// itself, which fails where anything is there. The other rules need two names: it is given the
// scratch name first. Where the step then fails, the file keeps that name, as a file made with
// it would (a file that had a name cannot be given one again once it has none), removed at a
// stop until it takes its name or is removed.
int PutUnnamed(int folder, const Unnamed &file, const QByteArray &scratch, const QByteArray &name,
               PutRule rule, bool *swapped)
{
    if (rule == PutRule::OnlyWhereFree)
        return NameUnnamed(file, folder, name.constData()) == 0 ? 0 : errno;
    if (NameUnnamed(file, folder, scratch.constData()) != 0)
        return errno;
    const int fd = file.fd;
    const int error = Put(folder, scratch.constData(), name.constData(), rule, swapped);
    if (error != 0) {
        ForgetUnnamed(scratch);
        RemoveOnStop(folder, scratch, fd);
    }
    return error;
}

// Makes the scratch file under `made->name` where the file system cannot make it without a name:
// exclusively, never through a link, and registered for a stop before a stop could leave it.
void MakeNamed(int folder, ScratchFile *made, int flags, mode_t mode)
{
    made->fd = OpenInFolder(folder, made->name, flags | O_CREAT | O_EXCL, mode);
    made->error = made->fd < 0 ? errno : 0;
    if (made->fd >= 0)
        RemoveOnStop(folder, made->name, made->fd);
}

// Makes the scratch file without a name, to stand for `made->name` until it is put in place:
// false, with nothing made, where the file system cannot (then it is made with the name).
bool MakeUnnamed(int folder, ScratchFile *made, int flags, mode_t mode)
{
    made->fd = MakeUnnamedFile(folder, flags, mode);
    if (made->fd < 0) {
        made->error = errno;
        return made->error != EOPNOTSUPP;
    }
    struct stat info;
    if (::fstat(made->fd, &info) != 0) {
        ::close(made->fd);
        made->fd = -1;
        return false;
    }
    // The name it will take for a swap is one nothing is at now: nobody else knows it.
    struct stat there;
    if (::fstatat(folder, made->name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0 ||
        errno != ENOENT) {
        ::close(made->fd);
        made->fd = -1;
        made->error = EEXIST;
        return true;
    }
    if (gUnnamed.size() >= kMostUnnamed)
        gUnnamed.removeFirst();
    gUnnamed.append({made->name, made->fd, info});
    made->error = 0;
    return true;
}

} // namespace

int MakeUnnamedFile(int folder, int flags, mode_t mode)
{
    const int fd = Step(PutStep::MakeUnnamed, [&] {
        return OpenInFolder(folder, ".", (flags & ~(O_CREAT | O_EXCL)) | O_TMPFILE, mode);
    });
    if (fd < 0) {
        if (errno == EISDIR || errno == EINVAL)
            errno = EOPNOTSUPP;
        return -1;
    }
    // Named only through its descriptor's link in /proc, which a system without /proc lacks.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    struct stat link;
    if (::fstatat(AT_FDCWD, self.constData(), &link, AT_SYMLINK_NOFOLLOW) != 0) {
        ::close(fd);
        errno = EOPNOTSUPP;
        return -1;
    }
    return fd;
}

int NameUnnamedFile(int fd, int folder, const QByteArray &name)
{
    return Step(PutStep::Name, [&] {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        return ::linkat(AT_FDCWD, self.constData(), folder, name.constData(), AT_SYMLINK_FOLLOW);
    });
}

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
    ScratchFile made;
    made.error = EEXIST;
    for (int tries = 0; tries < kMostScratchTries; ++tries) {
        made.name = ScratchPrefix(name) + RandomNamePart(kScratchRandomLength);
        if (gScratchNameHook)
            gScratchNameHook(made.name);
        // Made and registered before a stop could leave it behind.
        const StopsWait wait;
        if (!MakeUnnamed(folder, &made, flags, mode))
            MakeNamed(folder, &made, flags, mode);
        if (made.fd >= 0 || made.error != EEXIST)
            break;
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
    const qsizetype unnamed = UnnamedIndex(scratch);
    const int error = unnamed >= 0
                          ? PutUnnamed(folder, gUnnamed[unnamed], scratch, name, rule, &swappedNow)
                          : Put(folder, scratch.constData(), name.constData(), rule, &swappedNow);
    if (swapped)
        *swapped = swappedNow;
    if (error != 0)
        return error;
    ForgetUnnamed(scratch);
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
    if (!scratch.isEmpty())
        if (const int error = RemoveWhileItIs(folder, scratch, fd))
            return error;
    ForgetUnnamed(scratch);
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

void SetStopAdvice(const QByteArray &text)
{
    // Written while stops wait, so that a stop never writes half of it.
    const StopsWait waiting;
    const size_t length = std::min(size_t(text.size()), sizeof gAdvice - 1);
    std::memcpy(gAdvice, text.constData(), length);
    gAdvice[length] = '\0';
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

void HeldFd::reset(int opened)
{
    if (fd_ >= 0) {
        ::close(fd_);
        LocksClosedWith(fd_);
    }
    fd_ = opened;
}

namespace
{

// Says, as every failed clean-up is said, what a new file no caller gave up left at its scratch
// name where it could not be removed (`error`, from giveUp()). Root is given no command in a
// folder the class shares.
void SayScratchLeft(int folder, const QByteArray &scratch, int error)
{
    if (error == 0)
        return;
    const QString shown = ShellWord(PathOfNative(PathOf(folder, scratch)));
    Print(stderr, LeftAfterCleanUp({QStringLiteral("unlinkat"), shown, error},
                                   QStringLiteral("A new file this run had begun"), ::geteuid(),
                                   ::geteuid() != 0 ? RemoveCommand(shown) : QString(),
                                   QStringLiteral("It holds nothing but copies.")));
}

} // namespace

Replacement::~Replacement()
{
    // A new file its owner neither named nor gave up (an owner that gave it up has said what
    // was left): given up here, and what could not be removed said.
    if (fd_.isOpen() && !named_)
        SayScratchLeft(folder_, scratch_, giveUp());
}

int Replacement::fail(Stage stage, int error)
{
    stage_ = stage;
    errno = error;
    return error;
}

int Replacement::make(int folder, const QByteArray &name)
{
    // A new file begun before and neither named nor given up goes first; an owner that gave it
    // up has said what was left already.
    if (fd_.isOpen() && !named_)
        SayScratchLeft(folder_, scratch_, giveUp());
    left_ = 0;
    folder_ = folder;
    name_ = name;
    size_ = 0;
    named_ = false;
    stage_ = Stage::None;
    ScratchFile made = MakeScratchFile(folder, name, O_RDWR, 0600);
    if (made.fd < 0)
        return fail(Stage::Make, made.error);
    fd_.reset(made.fd);
    scratch_ = made.name;
    // Locked before it has a name others see: a save that finds it at the name waits for it.
    if (!TryRecordFileLock(fd_.get(), true)) {
        const int error = errno;
        // What the removal left is kept for the owner's giveUp(), which says it.
        giveUp();
        return fail(Stage::Lock, error);
    }
    return 0;
}

bool Replacement::append(const char *data, qint64 length)
{
    if (length == 0)
        return true;
    if (!WriteAll(fd_.get(), data, length, size_)) {
        fail(Stage::Fill, errno);
        return false;
    }
    size_ += length;
    return true;
}

bool Replacement::cutBack(qint64 length)
{
    if (::ftruncate(fd_.get(), length) != 0)
        return false;
    size_ = length;
    return true;
}

int Replacement::flush()
{
    return ::fsync(fd_.get()) == 0 ? 0 : fail(Stage::Flush, errno);
}

int Replacement::seal(Writers writers)
{
    if (const int error = flush())
        return error;
    if (WidenToClass(fd_.get(), folder_, writers) == mode_t(-1))
        return fail(Stage::Widen, errno);
    return 0;
}

int Replacement::swapIn(bool *swapped)
{
    const int error = PutInPlace(folder_, scratch_, name_, PutRule::Exchange, swapped);
    if (error != 0)
        return fail(Stage::Name, error);
    named_ = true;
    return 0;
}

int Replacement::takeFreeName()
{
    const int error = PutInPlace(folder_, scratch_, name_, PutRule::OnlyWhereFree);
    if (error != 0)
        return fail(Stage::Name, error);
    named_ = true;
    return 0;
}

int Replacement::swapBack(bool *back)
{
    *back = false;
    const int error = PutInPlace(folder_, scratch_, name_, PutRule::Exchange, back);
    if (error == 0 && *back && NameLeadsTo(folder_, scratch_, fd_.get()))
        named_ = false;
    else
        *back = false;
    return error;
}

QByteArray Replacement::putAside(const QByteArray &nameOf)
{
    return MoveAside(folder_, scratch_, nameOf);
}

int Replacement::removeSwappedOut(int fd)
{
    return RemoveScratch(folder_, scratch_, fd);
}

int Replacement::giveUp()
{
    if (!fd_.isOpen() || named_)
        return left_;
    left_ = RemoveScratch(folder_, scratch_, fd_.get());
    fd_.reset();
    return left_;
}

} // namespace pf
