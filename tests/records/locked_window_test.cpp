// A class tool's locked window, from its first measure of the class's file to its swap and flush,
// seen from the classmates who save meanwhile: a save that comes while the window is open waits
// for it and then lands in the file at the name; Ctrl+Z (or a background run's SIGTTIN or
// SIGTTOU) pressed inside it stops the run only once it has let go, so that no stopped run keeps
// a save out; and a save that opened the class's file before a mend's swap, where a student's
// script holds the old file locked, goes to the new file rather than waiting on the old one.

#include "as_account.h"
#include "login_fixture.h"
#include "owned_files.h"
#include "platform/recordfile.h"
#include "records/record_files.h"
#include "records/records_state.h"
#include "support/hang_limit.h"
#include "tool_child.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using records_test::Account;
using records_test::MendMoment;
using records_test::RosterRecord;
using records_test::ToolChild;
using records_test::ToolChildSetup;
using records_test::ToolEnded;

constexpr gid_t kClass = 61950;
const Account kTeacher{61951, 61951, {kClass}};
const Account kAnn{61952, 61952, {kClass}};
const Account kBen{61953, 61953, {kClass}};

const QByteArray kRecords = "K612010102050254005003004"
                            "K612020102050254005003004";
const QByteArray kKept = "K612030102050254005003004";
const QByteArray kSaved = "K612040102050254005003004";

using Clock = std::chrono::steady_clock;

QByteArray Read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Whether the process `pid` holds the file `file` open (as root sees its descriptors).
bool HoldsOpen(pid_t pid, const struct stat &file)
{
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString &entry : QDir(fds).entryList(QDir::System | QDir::Files)) {
        struct stat open;
        if (::stat(QFile::encodeName(fds + u'/' + entry).constData(), &open) == 0 &&
            open.st_dev == file.st_dev && open.st_ino == file.st_ino)
            return true;
    }
    return false;
}

// Ann's save of `record` through the program's own save, in a child of its own, which waits for
// the lock as long as any save does (45 seconds) and then gives up.
class AnnSaving
{
  public:
    AnnSaving(const QString &folder, const QByteArray &record)
    {
        pid_ = records_test::ForkWithoutPoolThreads();
        if (pid_ == 0) {
            records_test::BecomeOrExit(kAnn);
            gDataPath = folder + u'/';
            records_test::MessageRecorder messages(STDERR_FILENO);
            ::_exit(AppendRecord(QString::fromLatin1(record)) ? 0 : 1);
        }
    }
    AnnSaving(const AnnSaving &) = delete;
    AnnSaving &operator=(const AnnSaving &) = delete;
    ~AnnSaving() { stop(); }

    // Waits until the save has tried the file `file` (it holds it open, waiting for its lock) or
    // has ended: false when neither came within the hang limit.
    bool tried(const struct stat &file)
    {
        const auto until = Clock::now() + std::chrono::milliseconds(pf::test::kHangLimitMs);
        while (!ended() && !HoldsOpen(pid_, file)) {
            if (Clock::now() > until)
                return false;
            ::usleep(2000);
        }
        return true;
    }
    // Whether the save landed, waiting for it to end for at most `seconds`: one still waiting
    // then is stopped, and has not landed.
    bool landedWithin(double seconds)
    {
        const auto until = Clock::now() + std::chrono::duration<double>(seconds);
        while (!ended() && Clock::now() < until)
            ::usleep(2000);
        stop();
        return WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
    }
    // Whether it is still waiting (it has not ended).
    bool waiting() { return !ended(); }
    void stop()
    {
        if (ended())
            return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status_, 0);
        done_ = true;
    }

  private:
    bool ended()
    {
        if (!done_ && pid_ > 0 && ::waitpid(pid_, &status_, WNOHANG) == pid_)
            done_ = true;
        return done_ || pid_ <= 0;
    }
    pid_t pid_ = -1;
    int status_ = -1;
    bool done_ = false;
};

// Waits for the run to stop (true) or end (false, its status kept for end()), within the hang
// limit, past which it is killed.
bool StopsBy(const ToolChild &run)
{
    const auto until = Clock::now() + std::chrono::milliseconds(pf::test::kHangLimitMs);
    for (;;) {
        int status = 0;
        const pid_t got = ::waitpid(run.pid(), &status, WNOHANG | WUNTRACED);
        if (got == run.pid())
            return WIFSTOPPED(status);
        if (got < 0 || Clock::now() > until) {
            run.signal(SIGKILL);
            return false;
        }
        ::usleep(2000);
    }
}

// Whether another program may take the writers' lock on the file at `path` now, without waiting:
// nobody holds any lock on it.
bool FreeToLock(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    const bool free = fd >= 0 && pf::TryRecordFileLock(fd, true);
    if (fd >= 0)
        ::close(fd);
    return free;
}

struct stat Measured(const QString &path)
{
    struct stat info = {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info;
}

class LockedWindowTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "the teacher's tools run while students save, accounts only root may "
                            "act as";
        ASSERT_TRUE(base_.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(base_.path()).constData(), 0755), 0);
        // The saves here are a program's that nobody logged in to: no class list to look at.
        gRecordKeepingEnabled = 0;
        network_ = base_.path() + QStringLiteral("/maths");
        computer_ = base_.path() + QStringLiteral("/computer");
        records_test::MakeClassesOfBothKinds(network_, computer_, kTeacher.uid, kClass);
    }

    QString records() const { return network_ + QStringLiteral("/RECORDS.DAT"); }
    QString kept() const { return network_ + QStringLiteral("/kept"); }
    // What of the class's records is aside, under the names a mend puts the old file aside by.
    QByteArray aside() const
    {
        QByteArray all;
        for (const QString &name : QDir(network_).entryList({QStringLiteral("RECORDS.DAT.old-*")},
                                                            QDir::Files | QDir::Hidden))
            all += Read(network_ + u'/' + name);
        return all;
    }
    // RECORDS.DAT as the class's file a take-in adds to (0660), or one a mend gives a new file
    // (0664: others may read it), and a file of Ann's to take in.
    void freshRecords(mode_t mode)
    {
        for (const QString &name : QDir(network_).entryList(
                 {QStringLiteral("RECORDS.DAT*"), QStringLiteral("kept")}, QDir::Files))
            QFile::remove(network_ + u'/' + name);
        records_test::PutFile(records(), kRecords, kTeacher.uid, kClass, mode);
        records_test::PutFile(kept(), kKept, kAnn.uid, kClass, 0640);
    }

    QTemporaryDir base_{QStringLiteral("/tmp/locked-window-XXXXXX")};
    QString network_;
    QString computer_;
};

// The run (a take-in, a mend, a move of a class) waits at its swap, holding the class's file
// locked, while Ann saves and, in most cases, the teacher presses Ctrl+Z (or the run, in the
// background, meets SIGTTIN or SIGTTOU). The save
// waits for the window and lands in the file at the name, whose records are all there once; the
// stop takes effect only once the run has let go (the save lands while the run is stopped), and
// the run, continued, ends as it would have. A take-in that let go before its swap would let
// the save into the file the swap then removes.
TEST_F(LockedWindowTest, ASaveAtTheSwapLandsAndAStopWaitsForTheLocksToGo)
{
    const QStringList takeIn = {QStringLiteral("mend-records"), network_,
                                QStringLiteral("--take-in"), QStringLiteral("kept")};
    const QStringList mend = {QStringLiteral("mend-records"), network_};
    // A one-computer class moved in, whose record goes into RECORDS.DAT under its new number,
    // under the records' lock, held until both lists are in place (the student list's swap is
    // the moment).
    const QString one = base_.path() + QStringLiteral("/one");
    const QStringList moveClass = {
        QStringLiteral("move-class"),    one,     QStringLiteral("13"), QStringLiteral("60"),
        QStringLiteral("Ones Period 5"), network_};
    const auto oneComputerClass = [&] {
        records_test::MakeFolder(one, kTeacher.uid, kClass, 0750);
        records_test::PutFile(one + QStringLiteral("/STUDENTS.DAT"), RosterRecord("Cy Dow", 1),
                              kTeacher.uid, kClass, 0640);
        records_test::PutFile(one + QStringLiteral("/RECORDS.DAT"),
                              records_test::Activity("K6", 99, 1), kTeacher.uid, kClass, 0660);
        records_test::PutFile(network_ + QStringLiteral("/classes.dat"),
                              records_test::ClassRecord("Algebra", "70", 7), kTeacher.uid, kClass,
                              0640);
        records_test::PutFile(network_ + QStringLiteral("/students.dat"),
                              records_test::NetworkStudent("Ida", 3, 7, ""), kTeacher.uid, kClass,
                              0640);
    };
    const struct {
        const char *what;
        QStringList arguments;
        int signal; // 0: none
        mode_t mode;
        QByteArray held;
        QString said;
        std::function<void()> prepare = {};
    } cases[] = {
        {"a take-in", takeIn, 0, 0660, kRecords + kKept, QStringLiteral("1 record of")},
        {"a take-in, Ctrl+Z", takeIn, SIGTSTP, 0660, kRecords + kKept,
         QStringLiteral("1 record of")},
        {"a take-in, SIGTTIN", takeIn, SIGTTIN, 0660, kRecords + kKept,
         QStringLiteral("1 record of")},
        {"a take-in, SIGTTOU", takeIn, SIGTTOU, 0660, kRecords + kKept,
         QStringLiteral("1 record of")},
        {"a mend", mend, 0, 0664, kRecords, QStringLiteral("with 2 records kept from the old one")},
        {"a mend, Ctrl+Z", mend, SIGTSTP, 0664, kRecords,
         QStringLiteral("with 2 records kept from the old one")},
        {"a mend, SIGTTOU", mend, SIGTTOU, 0664, kRecords,
         QStringLiteral("with 2 records kept from the old one")},
        {"move-class, Ctrl+Z", moveClass, SIGTSTP, 0660,
         kRecords + records_test::Activity("K6", 13, 1), QStringLiteral("Added class 13"),
         oneComputerClass},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        freshRecords(c.mode);
        if (c.prepare)
            c.prepare();
        const struct stat old = Measured(records());
        ToolChild run(c.arguments, ToolChildSetup{kTeacher, network_ + QStringLiteral("/Program"),
                                                  MendMoment::Swapping});
        ASSERT_TRUE(run.waiting());
        if (c.signal != 0)
            run.signal(c.signal);
        AnnSaving save(network_, kSaved);
        ASSERT_TRUE(save.tried(old)) << "the save never reached the class's file";
        EXPECT_TRUE(save.waiting()) << "the save went in while the run was at its swap";
        run.goOn();
        if (c.signal != 0) {
            ASSERT_TRUE(StopsBy(run)) << "the run ended, or hung, instead of stopping";
        }
        // Stopped or not, the run holds nothing the save waits for: it lands while the run is
        // stopped, long before the 45 seconds a save waits.
        EXPECT_TRUE(save.landedWithin(30)) << "the save waited for the run";
        if (c.signal != 0)
            run.signal(SIGCONT);
        const ToolEnded ended = run.end();
        EXPECT_TRUE(ended.exited(0)) << ended.said.toStdString();
        EXPECT_TRUE(ended.said.contains(c.said)) << ended.said.toStdString();
        EXPECT_EQ(Read(records()), c.held + kSaved);
    }
}

// A mend whose old RECORDS.DAT a student's script holds locked waits its while, reads it as it
// stands and swaps a new file in. Ann's save opened the old file before the swap and waits for
// its lock: once the new file has the name, the save goes to it, long before the 45 seconds a
// save waits, and nothing goes into the old file, aside.
TEST_F(LockedWindowTest, ASaveWaitingOnAFileSwappedOutGoesToTheNewOne)
{
    const struct {
        const char *what;
        int command;
    } cases[] = {
        {"a script's lock of the process (F_SETLK)", F_SETLK},
        {"a lock of the open file, as the program takes (F_OFD_SETLK)", F_OFD_SETLK},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        freshRecords(0664);
        const struct stat old = Measured(records());
        const pid_t script =
            records_test::HoldWriteLockAs(kBen, QFile::encodeName(records()), c.command);
        ASSERT_GT(script, 0);
        ToolChild run(
            {QStringLiteral("mend-records"), network_},
            ToolChildSetup{kTeacher, network_ + QStringLiteral("/Program"), MendMoment::Swapping});
        const bool atSwap = run.waiting();
        AnnSaving save(network_, kSaved);
        const bool tried = atSwap && save.tried(old);
        run.goOn();
        // A save waits 45 seconds; the mend is done in a moment once it goes on.
        const bool landed = tried && save.landedWithin(30);
        const ToolEnded ended = run.end();
        ::kill(script, SIGKILL);
        ::waitpid(script, nullptr, 0);
        ASSERT_TRUE(atSwap) << ended.said.toStdString();
        ASSERT_TRUE(tried) << "the save never reached the old file";
        EXPECT_TRUE(landed) << "the save waited on the old file, off the name";
        EXPECT_TRUE(ended.said.contains(QStringLiteral("locked all the while")))
            << ended.said.toStdString();
        EXPECT_EQ(Read(records()), kRecords + kSaved);
        EXPECT_EQ(aside(), kRecords);
    }
}

// Once its change is on disk, a take-in holds nothing of the file it took in: its words and the
// sweep of the folder, which may take long, keep nobody from locking it.
TEST_F(LockedWindowTest, ATakeInLetsGoOfTheFileTakenInOnceItsChangeIsOnDisk)
{
    const QString list = computer_ + QStringLiteral("/STUDENTS.DAT");
    const QString listKept = computer_ + QStringLiteral("/kept");
    const struct {
        const char *what;
        QStringList arguments;
        QString program;
        QString takenIn;
    } cases[] = {
        {"into RECORDS.DAT",
         {QStringLiteral("mend-records"), network_, QStringLiteral("--take-in"),
          QStringLiteral("kept")},
         network_ + QStringLiteral("/Program"),
         kept()},
        {"into STUDENTS.DAT",
         {QStringLiteral("mend-list"), computer_, QStringLiteral("--take-in"),
          QStringLiteral("kept")},
         computer_,
         listKept},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        freshRecords(0660);
        QFile::remove(list);
        QFile::remove(listKept);
        records_test::PutFile(list, RosterRecord("Ann", 1), kTeacher.uid, kClass, 0640);
        records_test::PutFile(listKept, RosterRecord("Ben", 2), kTeacher.uid, kClass, 0600);
        ToolChild run(c.arguments, ToolChildSetup{kTeacher, c.program, MendMoment::Landed});
        ASSERT_TRUE(run.waiting());
        EXPECT_TRUE(FreeToLock(c.takenIn)) << "the take-in still holds the file it took in";
        run.goOn();
        const ToolEnded ended = run.end();
        EXPECT_TRUE(ended.exited(0)) << ended.said.toStdString();
    }
}

} // namespace
