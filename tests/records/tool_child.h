#pragma once
// A class tool run in a forked child, as the tool's main sets it up, as an account: it may wait
// at a moment of a mend (a step of the records mend, or a new file made) for the test to let it
// go on or to stop it by a signal, and it may be told to wait less for another run's lock.

#include "as_account.h"

#include "platform/file_replace.h"
#include "platform/folder_run_lock.h"
#include "platform/process.h"
#include "platform/test_hooks.h"
#include "records/class_tools/class_tools.h"
#include "records/class_tools/test_hooks.h"
#include "support/hang_limit.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

namespace records_test
{

// A moment of a mend at which a child may wait: a step of the records mend, the first new
// file the mend makes, the run lock's new file made before the run holds the folder (where
// something else is at the lock's name), that file just swapped in for what was there, or the
// folder's lock just taken, before the run looks at anything in the folder; the change on disk
// and its locks let go, before a word is said; the sweep begun. Swapping is the swap's own step
// (a mend's or a take-in's), about to be taken: nothing between it and the swap.
enum class MendMoment {
    Walked,
    Copied,
    Swapping,
    Swapped,
    ScratchMade,
    Aside,
    LockScratchMade,
    LockSwapped,
    Locked,
    Landed,
    Sweeping
};

struct ToolChildSetup {
    Account account;                      // as the test runs, by default
    QString programFolder;                // the folder the tool counts as the program's
    std::optional<MendMoment> waitAt;     // where it waits for the test, when set
    double lockWait = -1;                 // how long it waits for another run, when set (seconds)
    std::optional<MendMoment> thenWaitAt; // where it waits next, once it went on from waitAt
    void (*inChild)() = nullptr;          // called in the child before the run (a test's hooks)
};

namespace tool_child_detail
{
inline int gTell = -1;
inline int gGoOn = -1;
inline std::optional<MendMoment> gWaitAt;
inline std::optional<MendMoment> gThenWaitAt;

inline void Wait(MendMoment moment)
{
    if (!gWaitAt || *gWaitAt != moment)
        return;
    gWaitAt = gThenWaitAt;
    gThenWaitAt.reset();
    (void)!::write(gTell, "w", 1);
    char word = 0;
    while (::read(gGoOn, &word, 1) < 0 && errno == EINTR) {
    }
}

inline void AtStep(class_tools::MendStep step)
{
    switch (step) {
    case class_tools::MendStep::Walked:
        return Wait(MendMoment::Walked);
    case class_tools::MendStep::Copied:
        return Wait(MendMoment::Copied);
    case class_tools::MendStep::Swapped:
        return Wait(MendMoment::Swapped);
    case class_tools::MendStep::Aside:
        return Wait(MendMoment::Aside);
    case class_tools::MendStep::Landed:
        return Wait(MendMoment::Landed);
    case class_tools::MendStep::Sweeping:
        return Wait(MendMoment::Sweeping);
    }
}

// The mend's own scratch file is a moment of the mend; the run lock's, made while the run takes
// the folder (where a classmate's file was at the lock's name), is a moment of its own, before the
// run holds the folder.
inline void AtScratchMade(const QByteArray &name)
{
    Wait(pf::IsScratchNameOf(name, pf::kFolderRunLockName) ? MendMoment::LockScratchMade
                                                           : MendMoment::ScratchMade);
}

// The swap's step is taken as it would be: the moment only waits before it.
inline int AtPutStep(pf::PutStep step)
{
    if (step == pf::PutStep::Swap)
        Wait(MendMoment::Swapping);
    return 0;
}

inline void AtRunStep(pf::FolderRunStep step)
{
    if (step == pf::FolderRunStep::Swapped)
        Wait(MendMoment::LockSwapped);
    if (step == pf::FolderRunStep::Locked)
        Wait(MendMoment::Locked);
}
} // namespace tool_child_detail

// How a child's run ended.
struct ToolEnded {
    int status = -1; // as waitpid gives it
    QString said;    // its output and error output
    bool exited(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
};

class ToolChild
{
  public:
    ToolChild(const QStringList &arguments, const ToolChildSetup &setup)
    {
        int tell[2];
        int goOn[2];
        if (::pipe2(tell, O_CLOEXEC) != 0 || ::pipe2(goOn, O_CLOEXEC) != 0 ||
            ::pipe2(output_, O_CLOEXEC) != 0)
            return;
        pid_ = ForkWithoutPoolThreads();
        if (pid_ == 0) {
            // A group of its own, whose parent (the test) stays in another group of the session:
            // never an orphaned group, to which the system would send a hang-up the moment one
            // stopped (as a test stops a run with SIGSTOP) was left in it.
            ::setpgid(0, 0);
            pf::test::StopsAsFromAShell();
            ::dup2(output_[1], STDOUT_FILENO);
            ::dup2(output_[1], STDERR_FILENO);
            BecomeOrExit(setup.account);
            tool_child_detail::gTell = tell[1];
            tool_child_detail::gGoOn = goOn[0];
            tool_child_detail::gWaitAt = setup.waitAt;
            tool_child_detail::gThenWaitAt = setup.thenWaitAt;
            pf::CleanUpScratchOnStop(pf::OnStop::Say, "pemberic-class");
            if (!setup.programFolder.isEmpty())
                pf::SetProgramFolderForTest(setup.programFolder);
            if (setup.lockWait >= 0)
                pf::SetFolderRunWaitForTest(setup.lockWait);
            class_tools::SetMendStepHookForTest(&tool_child_detail::AtStep);
            // A test's own failures of the steps (set by inChild) take the place of this wait.
            if (setup.waitAt == MendMoment::Swapping || setup.thenWaitAt == MendMoment::Swapping)
                pf::SetPutFaultForTest(&tool_child_detail::AtPutStep);
            if (setup.inChild)
                setup.inChild();
            pf::SetScratchMadeHookForTest(&tool_child_detail::AtScratchMade);
            pf::SetFolderRunStepHookForTest(&tool_child_detail::AtRunStep);
            const int code = class_tools::Run(QStringLiteral("pemberic-class"), arguments);
            std::fflush(stdout);
            std::fflush(stderr);
            ::_exit(code);
        }
        ::close(tell[1]);
        ::close(goOn[0]);
        ::close(output_[1]);
        tell_ = tell[0];
        goOn_ = goOn[1];
    }
    ToolChild(const ToolChild &) = delete;
    ToolChild &operator=(const ToolChild &) = delete;
    ~ToolChild()
    {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        for (const int fd : {tell_, goOn_, output_[0]})
            if (fd >= 0)
                ::close(fd);
    }

    pid_t pid() const { return pid_; }

    // Whether it reached the moment it waits at (false: it ended first, or hung elsewhere).
    bool waiting()
    {
        pollfd ready = {tell_, POLLIN, 0};
        char word = 0;
        return ::poll(&ready, 1, pf::test::kHangLimitMs) == 1 && ::read(tell_, &word, 1) == 1;
    }
    // Lets a run that waits at its moment go on. A run the test has just killed may be gone
    // already, its end of the pipe closed: the write then fails with EPIPE, and the SIGPIPE it
    // raises is held and taken back rather than ending the test.
    void goOn()
    {
        sigset_t pipe;
        sigset_t before;
        ::sigemptyset(&pipe);
        ::sigaddset(&pipe, SIGPIPE);
        ::pthread_sigmask(SIG_BLOCK, &pipe, &before);
        if (::write(goOn_, "g", 1) < 0 && errno == EPIPE) {
            const timespec none = {0, 0};
            while (::sigtimedwait(&pipe, nullptr, &none) < 0 && errno == EINTR) {
            }
        }
        ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }
    void signal(int signal) const { ::kill(pid_, signal); }

    // Reads its output until it has said `text` (true), or it ends or the hang limit passes.
    bool saysSoon(const QString &text)
    {
        const QByteArray bytes = text.toUtf8();
        while (!said_.contains(bytes))
            if (!readSome())
                return false;
        return true;
    }

    // Its output until it ends, and how it ended (killed once the hang limit passes).
    ToolEnded end()
    {
        while (readSome()) {
        }
        ToolEnded ended;
        pf::test::WaitForChild(pid_, &ended.status);
        ended_ = true;
        ended.said = QString::fromUtf8(said_);
        return ended;
    }

  private:
    pid_t pid_ = -1;
    bool ended_ = false;
    int tell_ = -1;
    int goOn_ = -1;
    int output_[2] = {-1, -1};
    QByteArray said_; // its output read so far

    // Reads what it wrote next into said_: false once it has ended (its output closed), or
    // killed once the hang limit passes without a word.
    bool readSome()
    {
        pollfd ready = {output_[0], POLLIN, 0};
        if (::poll(&ready, 1, pf::test::kHangLimitMs) != 1) {
            ::kill(pid_, SIGKILL);
            return false;
        }
        char buffer[4096];
        ssize_t got;
        while ((got = ::read(output_[0], buffer, sizeof buffer)) < 0 && errno == EINTR) {
        }
        if (got <= 0)
            return false;
        said_.append(buffer, got);
        return true;
    }
};

} // namespace records_test
