#pragma once
// How long a test waits for a process, a child or an event that comes in seconds before it calls
// the wait a hang. Only a hang reaches it: it is minutes, far from what even a machine kept busy
// by other builds and a disk that keeps flushing takes, and below ctest's limit for one test
// (tests/CMakeLists.txt), so that a hang fails the test that names what hung. Every wait under it
// ends on the event it waits for, never by waiting the limit out, and one that gives up kills what
// it waited for: a child that ignores the signal a test stops it with (a runner that ignores
// SIGINT hands that on) fails the test at the limit, never holds it past.

#include <cerrno>
#include <csignal>
#include <initializer_list>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pf::test
{

inline constexpr int kHangLimitMs = 4 * 60 * 1000;

// Waits for the child `pid` to end, for at most `limitMs`: where it has not ended by then it is
// killed (SIGKILL). Either way it is reaped, its status as waitpid gives it in *status (when
// given). True where it ended of itself, false where it was killed at the limit or is no child.
inline bool WaitForChild(pid_t pid, int *status = nullptr, int limitMs = kHangLimitMs)
{
    bool ended = false;
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd >= 0) {
        // The pidfd is readable once the child has ended: the wait ends on that event.
        pollfd ready = {fd, POLLIN, 0};
        int polled;
        while ((polled = ::poll(&ready, 1, limitMs)) < 0 && errno == EINTR) {
        }
        ended = polled == 1;
        ::close(fd);
    } else {
        // A system without pidfds: asked every few milliseconds.
        int seen = 0;
        for (int waited = 0; waited < limitMs; waited += 5) {
            const pid_t got = ::waitpid(pid, &seen, WNOHANG);
            if (got == pid) {
                if (status)
                    *status = seen;
                return true;
            }
            if (got < 0 && errno != EINTR)
                return false;
            ::usleep(5000);
        }
    }
    if (!ended)
        ::kill(pid, SIGKILL);
    int seen = 0;
    pid_t got;
    while ((got = ::waitpid(pid, &seen, 0)) < 0 && errno == EINTR) {
    }
    if (status)
        *status = seen;
    return ended && got == pid;
}

// In a child a test will stop with a signal: the stops a teacher's shell lets reach what it
// starts, SIGINT, SIGTERM and SIGHUP, as they are by default, whatever the test's runner ignores
// (a runner that ignores SIGINT hands that on, and a tool keeps ignoring a stop it was started
// ignoring), so that the stop the test sends reaches it and the wait for it ends on that.
inline void StopsAsFromAShell()
{
    for (const int stop : {SIGINT, SIGTERM, SIGHUP})
        ::signal(stop, SIG_DFL);
}

} // namespace pf::test
