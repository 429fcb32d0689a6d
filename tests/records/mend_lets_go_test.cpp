// A mend or take-in holds the class's file locked only while it changes it: from its first measure
// to its swap and flush. Its words and its sweep of the folder, which may read a gigabyte of
// students' files, come after the lock is let go, so that a classmate's save made meanwhile lands
// at once, and in the class's file.

#include "as_account.h"
#include "login_fixture.h"
#include "owned_files.h"
#include "platform/recordfile.h"
#include "platform/test_hooks.h"
#include "records/class_tools/class_tools.h"
#include "records/record_files.h"
#include "records/records_state.h"
#include "support/hang_limit.h"
#include "tool_child.h"

#include <QFile>
#include <QTemporaryDir>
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

constexpr gid_t kClass = 61900;
const Account kTeacher{61901, 61901, {kClass}};
const Account kAnn{61902, 61902, {kClass}};

const QByteArray kRecords = "K612010102050254005003004"
                            "K612020102050254005003004";
const QByteArray kKept = "K612030102050254005003004";
const QByteArray kSaved = "K612040102050254005003004";

QByteArray Read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Ann's save of `record` through the program's own save, which waits for the lock as long as any
// save does (45 seconds) and then gives up: whether it landed.
bool AnnSaves(const QString &folder, const QByteArray &record)
{
    const pid_t save = records_test::ForkWithoutPoolThreads();
    if (save == 0) {
        records_test::BecomeOrExit(kAnn);
        gDataPath = folder + u'/';
        records_test::MessageRecorder messages(STDERR_FILENO);
        ::_exit(AppendRecord(QString::fromLatin1(record)) ? 0 : 1);
    }
    int status = -1;
    pf::test::WaitForChild(save, &status);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// In the mend's child: every name the old file could go aside under is made just before the mend
// tries it, so that the old file stays where the swap left it and the mend refuses.
QByteArray gPlantIn;
void PlantAtAsideName(const QByteArray &name)
{
    const int fd =
        ::open((gPlantIn + '/' + name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

// The teacher's change to the list (Manage Student Names) takes the list's writers' lock, waiting
// as long as a save does: whether it had it.
bool TeacherLocksTheList(const QString &list)
{
    const int fd = ::open(QFile::encodeName(list).constData(), O_RDWR | O_CLOEXEC);
    const bool locked = fd >= 0 && pf::WaitForRecordFileLock(fd, true, 45.0);
    if (fd >= 0)
        ::close(fd);
    return locked;
}

class MendLetsGoTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "the teacher mends while a student saves, accounts only root may act "
                            "as";
        ASSERT_TRUE(base_.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(base_.path()).constData(), 0755), 0);
        // The saves here are a program's that nobody logged in to: no class list to look at.
        gRecordKeepingEnabled = 0;
        network_ = base_.path() + QStringLiteral("/maths");
        computer_ = base_.path() + QStringLiteral("/computer");
        records_test::MakeClassesOfBothKinds(network_, computer_, kTeacher.uid, kClass);
    }

    QString records() const { return network_ + QStringLiteral("/RECORDS.DAT"); }
    QString list() const { return computer_ + QStringLiteral("/STUDENTS.DAT"); }

    QTemporaryDir base_{QStringLiteral("/tmp/mend-lets-go-XXXXXX")};
    QString network_;
    QString computer_;
};

// Each run waits, once its change is on disk (or, where it makes none, once its sweep has
// begun), until a classmate's save or the teacher's change to the list has gone through: it
// must, while the run is held there. The save lands in the class's file, and the run then ends
// as it would have.
TEST_F(MendLetsGoTest, ASaveLandsWhileTheRunSaysAndSweeps)
{
    struct Case {
        const char *what;
        QStringList arguments;
        std::function<void()> prepare;
        MendMoment waitAt;
        int status;
        QString said;
        void (*inChild)() = nullptr;
    };
    gPlantIn = QFile::encodeName(network_);
    const Case cases[] = {
        {"a mend that finds RECORDS.DAT needs no mending",
         {QStringLiteral("mend-records"), network_},
         [&] { records_test::PutFile(records(), kRecords, kTeacher.uid, kClass, 0660); },
         MendMoment::Sweeping,
         0,
         QStringLiteral("needs no mending")},
        {"a mend that mends RECORDS.DAT",
         {QStringLiteral("mend-records"), network_},
         [&] { records_test::PutFile(records(), kRecords, kTeacher.uid, kClass, 0664); },
         MendMoment::Landed,
         0,
         QStringLiteral("with 2 records kept from the old one")},
        {"a take-in into RECORDS.DAT",
         {QStringLiteral("mend-records"), network_, QStringLiteral("--take-in"),
          QStringLiteral("kept")},
         [&] {
             records_test::PutFile(records(), kRecords, kTeacher.uid, kClass, 0660);
             records_test::PutFile(network_ + QStringLiteral("/kept"), kKept, kAnn.uid, kClass,
                                   0640);
         },
         MendMoment::Landed,
         0,
         QStringLiteral("1 record of")},
        {"a take-in that refuses what it was given",
         {QStringLiteral("mend-records"), network_, QStringLiteral("--take-in"),
          QStringLiteral("kept")},
         [&] {
             records_test::PutFile(records(), kRecords, kTeacher.uid, kClass, 0660);
             records_test::PutFile(network_ + QStringLiteral("/kept"), QByteArray(50, 'x'),
                                   kAnn.uid, kClass, 0640);
         },
         MendMoment::Sweeping,
         1,
         QStringLiteral("were not taken in")},
        {"a mend whose new file has the name and whose old file cannot go aside",
         {QStringLiteral("mend-records"), network_},
         [&] { records_test::PutFile(records(), kRecords, kTeacher.uid, kClass, 0664); },
         MendMoment::Sweeping,
         1,
         QStringLiteral("could not be moved aside"),
         [] { pf::SetAsideNameHookForTest(&PlantAtAsideName); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink(QFile::encodeName(records()).constData());
        ::unlink(QFile::encodeName(network_ + QStringLiteral("/kept")).constData());
        c.prepare();
        ToolChildSetup setup{kTeacher, network_ + QStringLiteral("/Program"), c.waitAt};
        setup.inChild = c.inChild;
        ToolChild run(c.arguments, setup);
        ASSERT_TRUE(run.waiting());
        EXPECT_TRUE(AnnSaves(network_, kSaved)) << "the save waited for the run's words or sweep";
        run.goOn();
        const ToolEnded ended = run.end();
        EXPECT_TRUE(ended.exited(c.status)) << ended.said.toStdString();
        EXPECT_TRUE(ended.said.contains(c.said)) << ended.said.toStdString();
        EXPECT_TRUE(Read(records()).endsWith(kSaved)) << Read(records()).toStdString();
    }
}

// The same for the list: its mend holds the readers' lock and its take-in the writers', each
// only until its change is on disk.
TEST_F(MendLetsGoTest, TheTeachersChangeToTheListWaitsForNoSweep)
{
    const QByteArray students = RosterRecord("Eve Two", 3) + RosterRecord("Ann", 1);
    const struct {
        const char *what;
        QStringList arguments;
        MendMoment waitAt;
        QString said;
    } cases[] = {
        {"a mend that finds STUDENTS.DAT needs no mending",
         {QStringLiteral("mend-list"), computer_},
         MendMoment::Sweeping,
         QStringLiteral("nothing needs mending")},
        {"a take-in into STUDENTS.DAT",
         {QStringLiteral("mend-list"), computer_, QStringLiteral("--take-in"),
          QStringLiteral("kept")},
         MendMoment::Landed,
         QStringLiteral("went into")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink(QFile::encodeName(list()).constData());
        ::unlink(QFile::encodeName(computer_ + QStringLiteral("/kept")).constData());
        records_test::PutFile(list(), students, kTeacher.uid, kClass, 0640);
        records_test::PutFile(computer_ + QStringLiteral("/kept"), RosterRecord("Ben", 2),
                              kTeacher.uid, kClass, 0600);
        ToolChildSetup setup{kTeacher, computer_, c.waitAt};
        ToolChild run(c.arguments, setup);
        ASSERT_TRUE(run.waiting());
        EXPECT_TRUE(TeacherLocksTheList(list())) << "the change waited for the run's sweep";
        run.goOn();
        const ToolEnded ended = run.end();
        EXPECT_TRUE(ended.exited(0)) << ended.said.toStdString();
        EXPECT_TRUE(ended.said.contains(c.said)) << ended.said.toStdString();
    }
}

} // namespace
