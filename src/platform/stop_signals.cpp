#include "platform/stop_signals.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <sys/stat.h>
#include <vector>

namespace pf
{

namespace
{

// The hold of the terminal's stop signals (StopSignalsHeldWhileLocked): the record files the run
// holds a lock on, each by its descriptor and the file it was on, so that a descriptor closed and
// opened again on another file is never counted as locked.
struct LockedFile {
    int fd;
    dev_t dev;
    ino_t ino;
};
struct StopHold {
    int runs = 0; // the StopSignalsHeldWhileLocked alive
    std::vector<LockedFile> locked;
    bool blocked = false;
    sigset_t letThrough; // the stop signals the hold blocked, which were not blocked before it
};
StopHold gStopHold;

sigset_t TerminalStopSignals()
{
    sigset_t signals;
    ::sigemptyset(&signals);
    for (const int signal : {SIGTSTP, SIGTTIN, SIGTTOU})
        ::sigaddset(&signals, signal);
    return signals;
}

// Blocks the stop signals while a lock is held, and lets through those it blocked once none is:
// a stop that came meanwhile takes effect then. A descriptor closed without a word (its lock gone
// with it) is forgotten at the next look.
void HoldStopsWhileLocked()
{
    StopHold &hold = gStopHold;
    std::erase_if(hold.locked, [](const LockedFile &file) {
        struct stat now;
        return ::fstat(file.fd, &now) != 0 || now.st_dev != file.dev || now.st_ino != file.ino;
    });
    const bool held = hold.runs > 0 && !hold.locked.empty();
    if (held && !hold.blocked) {
        const sigset_t stops = TerminalStopSignals();
        sigset_t before;
        if (::pthread_sigmask(SIG_BLOCK, &stops, &before) != 0)
            return;
        hold.blocked = true;
        ::sigemptyset(&hold.letThrough);
        for (const int signal : {SIGTSTP, SIGTTIN, SIGTTOU})
            if (::sigismember(&before, signal) == 0)
                ::sigaddset(&hold.letThrough, signal);
    } else if (!held && hold.blocked) {
        hold.blocked = false;
        ::pthread_sigmask(SIG_UNBLOCK, &hold.letThrough, nullptr);
    }
}

} // namespace

void NoteRecordFileLock(int fd, bool held)
{
    StopHold &hold = gStopHold;
    if (hold.runs == 0)
        return;
    const int saved = errno; // the caller's, which a look at the descriptors leaves as it was
    std::erase_if(hold.locked, [fd](const LockedFile &file) { return file.fd == fd; });
    struct stat info;
    if (held && ::fstat(fd, &info) == 0)
        hold.locked.push_back({fd, info.st_dev, info.st_ino});
    HoldStopsWhileLocked();
    errno = saved;
}

StopSignalsHeldWhileLocked::StopSignalsHeldWhileLocked()
{
    ++gStopHold.runs;
}

StopSignalsHeldWhileLocked::~StopSignalsHeldWhileLocked()
{
    if (--gStopHold.runs == 0)
        gStopHold.locked.clear();
    HoldStopsWhileLocked();
}

void LocksClosedWith(int fd)
{
    if (fd >= 0)
        NoteRecordFileLock(fd, false);
}

} // namespace pf
