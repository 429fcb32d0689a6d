// Two rules of a record file's lock, seen from outside: a retry of an open whose file left the
// name while another held it locked goes to the file now at the name, never waiting on the old
// one; and a class tool's run holds the terminal's stop signals off while it holds any such lock,
// letting a stop through only once the last is let go, however it is let go.

#include "platform/file_replace.h"
#include "platform/recordfile.h"
#include "platform/stop_signals.h"
#include "support/hang_limit.h"

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using pf::FileError;
using pf::OpenMode;
using pf::RecordFile;
using pf::Sharing;

const QByteArray kOld = "K612010102050254005003004";
const QByteArray kNew = "K612020102050254005003004";
const QByteArray kSaved = "K612030102050254005003004";

QByteArray Read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

void Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A save opened RECORDS.DAT while another program held it locked, and keeps trying. The file then
// leaves the name, still held: the next try goes to what is at the name now (a new file put there
// in one step, or none, which it makes), and what it writes lands there; the old file, off the
// name, is left as it was.
TEST(RecordFileLockTest, ARetryGoesToTheFileNowAtTheNameNotTheOneThatLeftIt)
{
    const struct {
        const char *what;
        std::function<void(const QString &path, const QString &folder)> leave;
        QByteArray atName; // what the name holds before the save's record
    } cases[] = {
        {"a new file put at the name in one step",
         [](const QString &path, const QString &folder) {
             Write(folder + QStringLiteral("/new"), kNew);
             ASSERT_EQ(::rename(QFile::encodeName(folder + QStringLiteral("/new")).constData(),
                                QFile::encodeName(path).constData()),
                       0);
         },
         kNew},
        {"the old file moved aside, the name left free",
         [](const QString &path, const QString &folder) {
             ASSERT_EQ(::rename(QFile::encodeName(path).constData(),
                                QFile::encodeName(folder + QStringLiteral("/aside")).constData()),
                       0);
         },
         QByteArray()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("RECORDS.DAT"));
        Write(path, kOld);
        // Another program's lock, on its own open of the old file, held all the while.
        const int other = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(other, 0);
        ASSERT_TRUE(pf::TryRecordFileLock(other, true));
        RecordFile file;
        const auto open = [&] {
            return file.open(path, 25, OpenMode::Append, Sharing::LockReadWrite);
        };
        EXPECT_EQ(open(), FileError::LockConflict);
        EXPECT_EQ(open(), FileError::LockConflict);
        c.leave(path, dir.path());
        ASSERT_EQ(open(), FileError::None) << file.reason().toStdString();
        EXPECT_EQ(file.append(kSaved), FileError::None);
        file.close();
        EXPECT_EQ(Read(path), c.atName + kSaved);
        QByteArray old(kOld.size() + 1, '\0');
        EXPECT_EQ(::pread(other, old.data(), old.size(), 0), kOld.size());
        ::close(other);
    }
}

// In a child of its own (a run of one thread, as a class tool's is): a run holding two locks is
// sent SIGTSTP. It stops only once both are let go, whichever way the second goes (let go, its
// descriptor closed, its record file closed), and goes on when continued. The child says "1"
// where the stop was still held off after the first lock went.
TEST(RecordFileLockTest, AStopWaitsUntilTheRunHoldsNoLock)
{
    const struct {
        const char *what;
        int signal;
        std::function<void(int fd, RecordFile &file)> letGoOfTheLast;
    } cases[] = {
        {"Ctrl+Z, the last lock let go", SIGTSTP,
         [](int fd, RecordFile &) { pf::LetGoOfRecordFileLock(fd); }},
        {"SIGTTIN, the last lock's descriptor closed", SIGTTIN,
         [](int fd, RecordFile &) { pf::HeldFd closing(fd); }},
        {"SIGTTOU, the last lock's record file closed", SIGTTOU,
         [](int, RecordFile &file) { file.close(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString first = dir.filePath(QStringLiteral("RECORDS.DAT"));
        const QString second = dir.filePath(QStringLiteral("STUDENTS.DAT"));
        Write(first, kOld);
        Write(second, kOld);
        int said[2];
        ASSERT_EQ(::pipe2(said, O_CLOEXEC), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            // A group of its own, never an orphaned one, whose stops the system would drop.
            ::setpgid(0, 0);
            const pf::StopSignalsHeldWhileLocked stops;
            RecordFile file;
            const int fd = ::open(QFile::encodeName(first).constData(), O_RDWR | O_CLOEXEC);
            if (fd < 0 || !pf::TryRecordFileLock(fd, true) ||
                file.open(second, 25, OpenMode::ForReadWrite, Sharing::LockReadWrite) !=
                    FileError::None)
                ::_exit(2);
            const bool byFile = c.signal == SIGTTOU;
            ::raise(c.signal);
            // The first of the two goes: the stop is still held off.
            if (byFile)
                pf::LetGoOfRecordFileLock(fd);
            else
                file.close();
            sigset_t pending;
            ::sigpending(&pending);
            (void)!::write(said[1], ::sigismember(&pending, c.signal) == 1 ? "1" : "0", 1);
            c.letGoOfTheLast(fd, file);
            (void)!::write(said[1], "2", 1);
            ::_exit(0);
        }
        ::close(said[1]);
        ASSERT_GT(child, 0);
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(pf::test::kHangLimitMs);
        int status = 0;
        pid_t got = 0;
        while ((got = ::waitpid(child, &status, WNOHANG | WUNTRACED)) == 0 &&
               std::chrono::steady_clock::now() < until)
            ::usleep(2000);
        if (got == 0)
            ::kill(child, SIGKILL);
        EXPECT_TRUE(got == child && WIFSTOPPED(status)) << "the run never stopped";
        // What it said before it stopped: nothing, where it stopped at once.
        pollfd ready = {said[0], POLLIN, 0};
        char before = 0;
        if (::poll(&ready, 1, 0) == 1) {
            EXPECT_EQ(::read(said[0], &before, 1), 1);
        }
        EXPECT_EQ(before, '1') << "the stop came while a lock was still held";
        ::kill(child, SIGCONT);
        ::waitpid(child, &status, 0);
        char after = 0;
        EXPECT_EQ(::read(said[0], &after, 1), 1);
        EXPECT_EQ(after, '2');
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ::close(said[0]);
    }
}

} // namespace
