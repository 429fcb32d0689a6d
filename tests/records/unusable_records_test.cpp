// A records file that a classmate made unusable (longer than any class writes, held locked for
// as long as the classmate likes, something else at its name) ends nobody's login: the student
// is told that progress can be neither shown nor saved now and to tell the teacher, waits a few
// seconds at most, and works on with nothing saved; the teacher's tools name the file and what
// mends it.

#include "as_account.h"
#include "login_fixture.h"
#include "support/test_paths.h"

#include "platform/clock.h"
#include "platform/file_trust.h"
#include "platform/process.h"
#include "platform/recordfile.h"
#include "records/class_tools/class_tools.h"
#include "records/frm_login.h"
#include "records/lesson_status.h"
#include "records/login.h"
#include "records/record_files.h"
#include "records/record_lines.h"
#include "records/record_writers.h"
#include "support/scripted_questions.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace records_test
{
namespace
{

constexpr gid_t kClassGroup = 61300;
const Account kStudentA{61301, 61301, {kClassGroup}}; // the one who spoils the file
const Account kStudentB{61302, 61302, {kClassGroup}}; // the one who logs in

enum class Spoiled { TooLong, HeldLocked, Pipe };

class UnusableRecordsTest : public LoginTest
{
  protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        gRecordsFileUsable = true;
        root_ = ::geteuid() == 0;
        if (root_) {
            // An old class folder of one computer, shared by the students' accounts (sticky,
            // the class group's to write): the program saves there as before, whatever a
            // classmate does.
            const QByteArray folder = QFile::encodeName(folder_.path());
            ASSERT_EQ(::chown(folder.constData(), 0, kClassGroup), 0);
            ASSERT_EQ(::chmod(folder.constData(), 03775), 0);
        }
        writeClassFiles();
    }

    void TearDown() override
    {
        releaseLock();
        gRecordsFileUsable = true;
        LoginTest::TearDown();
    }

    // The class list and a records file the class writes, with Ann's practice of lesson 1.2.
    void writeClassFiles()
    {
        const QByteArray records = native("RECORDS.DAT");
        ::unlink(records.constData());
        WriteData("STUDENTS.DAT", RosterRecord("Ann", 3));
        WriteData("RECORDS.DAT", Activity("K6", 99, 3));
        if (root_) {
            ASSERT_EQ(::chown(records.constData(), 0, kClassGroup), 0);
        }
        ASSERT_EQ(::chmod(records.constData(), 0666), 0);
    }

    void releaseLock()
    {
        if (holder_ > 0) {
            ::kill(holder_, SIGKILL);
            ::waitpid(holder_, nullptr, 0);
        }
        holder_ = -1;
    }

    QByteArray native(const char *name) const
    {
        return QFile::encodeName(folder_.filePath(QString::fromLatin1(name)));
    }

    // The accounts as they are where the test may act as them (root), else this account.
    Account as(const Account &account) const { return root_ ? account : Account{}; }

    // Student A spoils the records file as a classmate can.
    void spoil(Spoiled how)
    {
        const QByteArray path = native("RECORDS.DAT");
        switch (how) {
        case Spoiled::TooLong: {
            const ChildReport grown = RunInChild(
                [&] { return ::truncate(path.constData(), pf::kMaxRecordFileBytes + 1) == 0; },
                as(kStudentA));
            ASSERT_EQ(grown.output.toStdString(), "result:done\n");
            break;
        }
        case Spoiled::HeldLocked: {
            // A write lock of the kind the program takes, held until the test ends.
            holder_ = HoldWriteLockAs(as(kStudentA), path);
            ASSERT_GT(holder_, 0) << "the lock was not taken";
            break;
        }
        case Spoiled::Pipe:
            // Before the first record, any student may make something else at the name.
            ASSERT_EQ(::unlink(path.constData()), 0);
            ASSERT_EQ(
                RunInChild([&] { return ::mkfifo(path.constData(), 0666) == 0; }, as(kStudentA))
                    .output.toStdString(),
                "result:done\n");
            break;
        }
    }

    bool root_ = false;
    pid_t holder_ = -1;
};

// Student B logs in (the login form itself answered by the recorder) and works a practice
// visit. The login goes on after a few seconds at most; the student hears once, in plain words,
// that progress can be neither shown nor saved now and to tell the teacher; the menu's marks show
// nothing saved; the visit reaches the session list and not the file.
TEST_F(UnusableRecordsTest, ALoginGoesOnWithoutRecordsWhateverAClassmateDidToTheFile)
{
    const struct {
        Spoiled how;
        const char *said;
    } cases[] = {
        {Spoiled::TooLong, "it is 67108865 bytes long, more than any class writes"},
        {Spoiled::HeldLocked, "another program holds it locked"},
        {Spoiled::Pipe, "it is not a regular file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.said);
        writeClassFiles();
        spoil(c.how);
        struct stat before;
        ASSERT_EQ(::stat(native("RECORDS.DAT").constData(), &before), 0);
        const ChildReport report = RunInChild(
            [] {
                gStudentNum = 3;
                gClassNum = 99;
                gStudentName = QStringLiteral("Ann");
                RunLogin(pf::kRecordModeSingleComputer);
                // The virtual clock shows how long the login waited.
                pf::MsgBox(pf::VirtualClock::Elapsed() < 10 ? QStringLiteral("waited briefly")
                                                            : QStringLiteral("waited long"));
                RecordPracticeVisit(ActivityCounts{1, 2, 5, 4, 0});
                return gRecordKeepingEnabled == 1 && !gRecordsFileUsable &&
                       gLessonStatus(1, 2).isEmpty() && gSessionRecords.count() == 1;
            },
            as(kStudentB));
        EXPECT_TRUE(report.finished);
        EXPECT_TRUE(report.output.endsWith(QStringLiteral("result:done\n")))
            << report.output.toStdString();
        EXPECT_EQ(report.output.count(QStringLiteral("Your progress cannot be shown or saved now: "
                                                     "the records file ") +
                                      QDir::toNativeSeparators(folder_.path()) +
                                      QStringLiteral("/RECORDS.DAT cannot be read (")),
                  1)
            << report.output.toStdString();
        EXPECT_TRUE(report.output.contains(QLatin1String(c.said))) << report.output.toStdString();
        EXPECT_TRUE(report.output.contains(QStringLiteral("Please tell your teacher.")));
        EXPECT_TRUE(report.output.contains(QStringLiteral("message:waited briefly")))
            << report.output.toStdString();
        struct stat after;
        ASSERT_EQ(::stat(native("RECORDS.DAT").constData(), &after), 0);
        EXPECT_EQ(after.st_size, before.st_size);
        releaseLock();
    }
    if (!root_)
        GTEST_SKIP() << "the files were spoiled and read by this one account: acting as a "
                        "classmate needs root";
}

// A lock another copy holds for a moment (an append) is waited out at the login, as before: the
// progress is shown and nothing is said.
TEST_F(UnusableRecordsTest, ALockHeldForAMomentIsWaitedOutAtTheLogin)
{
    const MomentaryLock appender(DataFile("RECORDS.DAT"), kActivityRecordLength, 3);
    ASSERT_TRUE(appender.held());
    pf::test::ScriptedQuestions questions;
    questions.expectForm("frmLogo", [](QDialog &splash) { splash.accept(); })
        .expectForm("frmLogin", [](QDialog &form) {
            auto &login = static_cast<FrmLogin &>(form);
            Pick(login.lstStudents, "Ann");
            login.cmdLogin->click();
        });
    RunLogin(pf::kRecordModeSingleComputer);
    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_EQ(questions.asked().size(), 2u); // the two forms, no message
    EXPECT_TRUE(gRecordsFileUsable);
    EXPECT_EQ(gLessonStatus(1, 2), QStringLiteral("W"));
}

// The teacher's tools name the file and what mends it: for a file longer than any class writes,
// the mend its folder's owner runs, which keeps the records the bound holds in a new file and
// puts the old one aside; for a file held locked all the while, how root finds the program that
// holds it.
TEST_F(UnusableRecordsTest, TheTeachersToolsNameTheFileAndTheMend)
{
    const QString path = QDir::toNativeSeparators(folder_.path()) + QStringLiteral("/RECORDS.DAT");
    // What Display Records for All Students tells the teacher, which begins with `reason`.
    const auto told = [](const QString &reason) {
        pf::test::ScriptedQuestions questions;
        questions.expectMessage("Failed in attempt to read file RECORDS.DAT: " + reason);
        EXPECT_EQ(SelectRecordLines(kAllStudents, kSortByName), 0);
        EXPECT_EQ(questions.unanswered(), 0);
        return questions.asked().empty() ? QString() : questions.asked().back().prompt;
    };
    // The class tool beside the program, as the install puts it: the build's.
    pf::SetProgramFolderForTest(pf::test::BinaryDir(u"/.."));
    struct Reset {
        ~Reset() { pf::SetProgramFolderForTest(QString()); }
    } reset;
    const qint64 records = QFileInfo(path).size();
    spoil(Spoiled::TooLong);
    const QString tooLong = told(QStringLiteral("it is 67108865 bytes long"));
    const QString command = class_tools::MendRecordsCommand(pf::ProgramFolder(), folder_.path());
    for (const QString &part :
         {QStringLiteral("The file %1 is a file of the account %2.")
              .arg(path, pf::AccountName(::geteuid())),
          QStringLiteral("The account %1, who owns the folder, keeps every record")
              .arg(pf::AccountName(::geteuid())),
          QStringLiteral("with:\r\n\r\n    ") + command})
        EXPECT_TRUE(tooLong.contains(part)) << part.toStdString() << "\n" << tooLong.toStdString();
    // The class tools take no class folder others may make names in: the command that closes
    // the old one root made comes first (a plain account's own folder needs none). Run as
    // named, they keep the records and leave out the bytes the truncate added, which are no
    // records.
    QString close;
    if (root_) {
        close = QStringLiteral("chmod 2750 ") + pf::ShellWord(folder_.path());
        EXPECT_TRUE(
            tooLong.contains(QStringLiteral("\r\n\r\n    ") + close + QStringLiteral("\r\n")))
            << tooLong.toStdString();
        EXPECT_LT(tooLong.indexOf(close), tooLong.indexOf(command)) << tooLong.toStdString();
    } else {
        EXPECT_FALSE(tooLong.contains(QStringLiteral("chmod"))) << tooLong.toStdString();
    }
    QProcess mend;
    mend.start(QStringLiteral("/bin/sh"),
               {QStringLiteral("-c"),
                (close.isEmpty() ? QString() : close + QStringLiteral(" && ")) + command});
    ASSERT_TRUE(mend.waitForFinished(pf::test::kHangLimitMs));
    EXPECT_EQ(mend.exitCode(), 0) << mend.readAllStandardError().toStdString();
    EXPECT_GT(records, 0);
    EXPECT_EQ(QFileInfo(path).size(), records);

    ASSERT_EQ(::truncate(native("RECORDS.DAT").constData(), kActivityRecordLength), 0);
    spoil(Spoiled::HeldLocked);
    const QString locked =
        told(QStringLiteral("another program holds it locked (another copy of this program"));
    // The folder's owner's mend, which no lock stops, in place of root's search for the holder.
    EXPECT_TRUE(locked.contains(QStringLiteral("with:\r\n\r\n    ") + command))
        << locked.toStdString();
    EXPECT_FALSE(locked.contains(QStringLiteral("fuser"))) << locked.toStdString();
}

} // namespace
} // namespace records_test
