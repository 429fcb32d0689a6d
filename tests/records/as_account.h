#pragma once
// Running part of a test in a forked child, as another account when asked: a hang shows as a
// timeout rather than a stuck test, a kill -9 ends the child only, and the child may give up
// root to meet files as a student would. Every message the program shows in the child comes
// back as a line of its output.

#include "platform/dialogs.h"
#include "support/hang_limit.h"

#include <QByteArray>
#include <QString>
#include <QThreadPool>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <optional>
#include <poll.h>
#include <pwd.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace records_test
{

// An account to act as: uid -1 stays as the test runs (root).
struct Account {
    uid_t uid = uid_t(-1);
    gid_t gid = 0;
    std::vector<gid_t> groups;
};

// Writes every message the program shows into a pipe, one line each ("message:" and the text),
// and answers No to a yes-or-no question, OK to anything else.
class MessageRecorder final : public pf::QuestionHandler
{
  public:
    explicit MessageRecorder(int fd) : fd_(fd) { pf::SetQuestionHandler(this); }
    ~MessageRecorder() override { pf::SetQuestionHandler(nullptr); }

    int message(const QString &prompt, int buttons, const QString &) override
    {
        send(QStringLiteral("message:") + QString(prompt).replace(u'\n', u' ') + u'\n');
        return (buttons & 7) == pf::vbYesNo ? pf::vbNo : pf::vbOK;
    }
    QString input(const QString &, const QString &, const QString &) override { return {}; }
    int modalForm(QDialog *) override { return 0; }
    void beep() override {}

    void send(const QString &line)
    {
        const QByteArray bytes = line.toUtf8();
        (void)!::write(fd_, bytes.constData(), static_cast<size_t>(bytes.size()));
    }

  private:
    int fd_;
};

// In a forked child: becomes the account (nothing changes for uid -1), or ends the child with
// status 3.
inline void BecomeOrExit(const Account &account)
{
    if (account.uid != uid_t(-1) &&
        (::setgroups(account.groups.size(), account.groups.data()) != 0 ||
         ::setresgid(account.gid, account.gid, account.gid) != 0 ||
         ::setresuid(account.uid, account.uid, account.uid) != 0))
        ::_exit(3);
}

// A program of the account's that runs `take` (which takes a lock, true once it has it) and then
// keeps what it took until it is killed: its process, once `take` succeeded, or -1.
inline pid_t HoldAs(const Account &account, const std::function<bool()> &take)
{
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0)
        return -1;
    const pid_t holder = ::fork();
    if (holder == 0) {
        BecomeOrExit(account);
        if (!take())
            ::_exit(4);
        (void)!::write(ready[1], "x", 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char got = 0;
    const bool taken = holder > 0 && ::read(ready[0], &got, 1) == 1;
    ::close(ready[0]);
    if (holder > 0 && !taken) {
        ::kill(holder, SIGKILL);
        ::waitpid(holder, nullptr, 0);
    }
    return taken ? holder : -1;
}

// A program of the account's that holds a write lock of the kind the program takes on the whole
// file at `path` (or, with `command` F_SETLK, one of the process, as most other programs and
// scripts take), until it is killed: its process, once the lock is taken, or -1 when it could
// not be taken.
inline pid_t HoldWriteLockAs(const Account &account, const QByteArray &path,
                             int command = F_OFD_SETLK)
{
    return HoldAs(account, [path, command] {
        const int fd = ::open(path.constData(), O_RDWR);
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        return fd >= 0 && ::fcntl(fd, command, &lock) == 0;
    });
}

struct ChildReport {
    bool finished = false; // the child ended by itself within the time allowed
    int status = 0;        // as waitpid gives it
    QString output;        // its messages, then "result:done" or "result:refused"
};

// Forks a child that paints as a process of its own would. Qt paints a large area in parts on
// the threads of its pool, and waits for them. A child has none of this process's threads, yet
// the pool would count the ones still idle here and hand them the parts, and the child would wait
// forever on its first large paint: they are ended first, so that the child starts threads of its
// own. A pool thread is taken off the pool's count before it has quite ended, and a fork in that
// moment may copy a lock it still holds, on which the child would wait forever: the fork waits
// until the pool's threads are gone from this process too (a thread a test started itself is
// not waited for longer than a few seconds).
inline pid_t ForkWithoutPoolThreads()
{
    QThreadPool::globalInstance()->waitForDone();
    const auto othersLeft = [] {
        int tasks = 0;
        if (DIR *folder = ::opendir("/proc/self/task")) {
            while (const dirent *entry = ::readdir(folder))
                tasks += entry->d_name[0] != '.';
            ::closedir(folder);
        }
        return tasks > 1;
    };
    for (int waited = 0; waited < 5000 && othersLeft(); waited += 5)
        ::usleep(5000);
    return ::fork();
}

// Runs `action` in a child as the account. The wait ends when the child closes its end of the
// pipe, which it does as it ends (the pipe is closed in any program it starts), or once the child
// has ended: a process it forked and left running (which holds a copy of that end) keeps no test
// waiting. A child that stays silent for `silentMs` is taken for hung and killed.
inline ChildReport RunInChild(const std::function<bool()> &action, const Account &account = {},
                              int silentMs = pf::test::kHangLimitMs)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return {};
    const pid_t child = ForkWithoutPoolThreads();
    if (child == 0) {
        ::close(fds[0]);
        BecomeOrExit(account);
        MessageRecorder recorder(fds[1]);
        recorder.send(action() ? QStringLiteral("result:done\n")
                               : QStringLiteral("result:refused\n"));
        ::_exit(0);
    }
    ::close(fds[1]);
    ChildReport report;
    QByteArray output;
    for (int waited = 0; waited < silentMs;) {
        pollfd poll = {fds[0], POLLIN, 0};
        const int ready = ::poll(&poll, 1, 100);
        if (ready > 0) {
            char buffer[4096];
            const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            output.append(buffer, got);
            waited = 0;
        } else if (ready == 0) {
            waited += 100;
            // Ended: what it wrote is in the pipe already.
            if (::waitpid(child, &report.status, WNOHANG) == child) {
                report.finished = true;
                const int flags = ::fcntl(fds[0], F_GETFL);
                ::fcntl(fds[0], F_SETFL, flags | O_NONBLOCK);
                char buffer[4096];
                for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;)
                    output.append(buffer, got);
                break;
            }
        }
    }
    ::close(fds[0]);
    // The pipe closes as the child ends: it is gone in a moment, however busy the machine.
    for (int waited = 0; waited < silentMs && !report.finished; waited += 10) {
        report.finished = ::waitpid(child, &report.status, WNOHANG) == child;
        if (!report.finished)
            ::usleep(10000);
    }
    if (!report.finished) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &report.status, 0);
    }
    report.output = QString::fromUtf8(output);
    return report;
}

// A group of other accounts that this account may give its files to, for a test of what such a
// group may change: as root, `unnamed`, a group no entry names (the file rule trusts no group it
// cannot see the members of), where root may give a file without changing the system; otherwise
// one of the account's own groups that has another member (named in its member list, or another
// account's primary group). None when the account has no such group: the test skips.
inline std::optional<gid_t> GroupOfOthers(gid_t unnamed)
{
    if (::geteuid() == 0)
        return unnamed;
    const passwd *self = ::getpwuid(::geteuid());
    if (!self)
        return std::nullopt;
    const std::string selfName = self->pw_name;
    std::vector<gid_t> groups(size_t(std::max(::getgroups(0, nullptr), 0)) + 1);
    const int count = ::getgroups(int(groups.size()), groups.data());
    groups.resize(size_t(std::max(count, 0)));
    groups.push_back(::getegid());
    for (const gid_t gid : groups) {
        const group *entry = ::getgrgid(gid);
        if (!entry)
            return gid; // no entry lists who is in it
        for (char **member = entry->gr_mem; *member; ++member)
            if (selfName != *member)
                return gid;
        bool othersPrimary = false;
        ::setpwent();
        while (const passwd *account = ::getpwent())
            othersPrimary =
                othersPrimary || (account->pw_gid == gid && selfName != account->pw_name);
        ::endpwent();
        if (othersPrimary)
            return gid;
    }
    return std::nullopt;
}

// The reason a test that needs GroupOfOthers gives when there is none.
inline constexpr char kNoGroupOfOthers[] =
    "this account is in no group with another member to give a file to (root may give it any)";

// Starts a child that, as the account (no supplementary groups but `gid`), exchanges the two
// names over and over with one atomic rename until it is killed. It ends by itself with status 4
// as soon as an exchange fails (3 when it could not become the account).
inline pid_t StartSwapping(const QByteArray &a, const QByteArray &b, uid_t uid, gid_t gid)
{
    const pid_t swapper = ::fork();
    if (swapper == 0) {
        const gid_t groups[] = {gid};
        if (::setgroups(1, groups) != 0 || ::setresgid(gid, gid, gid) != 0 ||
            ::setresuid(uid, uid, uid) != 0)
            ::_exit(3);
        for (;;)
            if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE) != 0)
                ::_exit(4);
    }
    return swapper;
}

} // namespace records_test
