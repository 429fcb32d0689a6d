#pragma once
// Running part of a test in a forked child, as another account when asked: a hang shows as a
// timeout rather than a stuck test, a kill -9 ends the child only, and the child may give up
// root to meet files as a student would. Every message the program shows in the child comes
// back as a line of its output.

#include "platform/dialogs.h"

#include <QByteArray>
#include <QString>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <poll.h>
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

struct ChildReport {
    bool finished = false; // the child ended by itself within the time allowed
    int status = 0;        // as waitpid gives it
    QString output;        // its messages, then "result:done" or "result:refused"
};

// Runs `action` in a child as the account; a child that stays silent for `silentMs` is killed.
inline ChildReport RunInChild(const std::function<bool()> &action, const Account &account = {},
                              int silentMs = 5000)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        if (account.uid != uid_t(-1) &&
            (::setgroups(account.groups.size(), account.groups.data()) != 0 ||
             ::setresgid(account.gid, account.gid, account.gid) != 0 ||
             ::setresuid(account.uid, account.uid, account.uid) != 0))
            ::_exit(3);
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
            if (got <= 0)
                break;
            output.append(buffer, got);
        } else {
            waited += 100;
        }
    }
    ::close(fds[0]);
    // The pipe closes as the child ends; give it a moment to be gone.
    for (int tries = 0; tries < 200 && !report.finished; ++tries) {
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
