#include "records/record_files.h"

#include "records/frm_students.h"
#include "records/record_lines.h"

#include "as_account.h"
#include "platform/recordfile.h"
#include "platform/test_hooks.h"
#include "records_fixture.h"
#include "support/hang_limit.h"
#include "support/processor_time.h"
#include "support/scripted_questions.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace records_test
{
namespace
{

TEST(RecordFormatTest, PadFieldCutsOrFillsWithBlanks)
{
    EXPECT_EQ(PadField("abc", 2), QStringLiteral("ab"));
    EXPECT_EQ(PadField("", 3), QStringLiteral("   "));
    EXPECT_EQ(PadField("ab", 4), QStringLiteral("ab  "));
}

TEST(RecordFormatTest, StudentRecordHoldsNameNumberAndTheSingleComputerClass)
{
    EXPECT_EQ(MakeStudentRecord("Ann", 7), QStringLiteral("Ann") + QString(18, u' ') + "7 99");
    EXPECT_EQ(MakeStudentRecord("Bartholomew Zimmermann", 12),
              QStringLiteral("Bartholomew Zimmerman1299"));
    EXPECT_EQ(NameFromRecord(MakeStudentRecord("Ann", 7)),
              QStringLiteral("Ann") + QString(18, u' '));
}

TEST(RecordFormatTest, FieldNumberReadsTheLeadingDigits)
{
    struct Case {
        const char *field;
        int value;
    } cases[] = {{"07", 7}, {" 5", 5}, {"5 ", 5},  {"12", 12},
                 {"  ", 0}, {"x1", 0}, {"3a4", 3}, {"", 0}};
    for (const Case &c : cases) {
        EXPECT_EQ(FieldNumber(QString::fromLatin1(c.field)), c.value) << c.field;
        EXPECT_EQ(FieldNumber(c.field, int(qstrlen(c.field))), c.value) << c.field;
    }
}

TEST(RecordFormatTest, ActivityRecordsReadTheirTestMarksByProductFamily)
{
    // As the records windows read a record: its line carries the code, the unit and lesson with
    // a test's mark taken off, and the mark as T (lesson test) or U (unit test).
    struct Case {
        const char *record;
        const char *code;
        const char *unit;
        const char *lesson;
        QChar mark;
    } cases[] = {
        {"K699071214250302003002001", "K6", "03", "02", u' '},
        {"K699071214250254005003001", "K6", "02", "04", u'T'},
        {"K699071214255503010007001", "K6", "05", "03", u'U'},
        {"M112041214255557005003001", "M1", "55", "07", u'T'},
        {"T112041214250357005003001", "K7", "03", "07", u'T'}, // legacy code
        {"X112041214250357005003001", "X1", "03", "57", u' '},
    };
    const QString name = MakeStudentRecord(QStringLiteral("Ann"), 7).left(21);
    for (const Case &c : cases) {
        const QString line = MakeRecordLine(QString::fromLatin1(c.record), name);
        ASSERT_EQ(line.size(), kRecordLineLength) << c.record;
        EXPECT_EQ(line.mid(27, 2), QString::fromLatin1(c.code)) << c.record;
        EXPECT_EQ(line.mid(29, 2), QString::fromLatin1(c.unit)) << c.record;
        EXPECT_EQ(line.mid(31, 2), QString::fromLatin1(c.lesson)) << c.record;
        EXPECT_EQ(line.at(42), c.mark) << c.record;
    }
    // Year, month and day, then attempted, correct and minutes.
    EXPECT_EQ(MakeRecordLine("K699071214250302003002001", name).mid(21, 21),
              QStringLiteral("251214K60302003002001"));
}

// A record of student `student` with a distinguishing lesson field.
QByteArray Record(int classNum, int student, int lesson, const char *code = "K6")
{
    return QByteArray(code) + QByteArray::number(classNum).rightJustified(2, '0') +
           QByteArray::number(student).rightJustified(2, '0') + "121425" + "01" +
           QByteArray::number(lesson).rightJustified(2, '0') + "003002001";
}

class RecordFilesTest : public RecordsTest
{
  protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        // The appends here are a program's that nobody logged in to: no class list is looked up
        // (saves_keep_their_student_test looks at that).
        gRecordKeepingEnabled = 0;
    }
    // Holds a data file locked the way another copy's append does, until released.
    void LockRecordsFile(const char *name = "RECORDS.DAT")
    {
        ASSERT_EQ(foreignLock_.open(DataFile(name), kActivityRecordLength, pf::OpenMode::ForWriting,
                                    pf::Sharing::LockReadWrite),
                  pf::FileError::None);
    }

    // Releases the foreign lock once `seconds` of virtual time have passed in the program's
    // waits (checked each time the waits let events run).
    void ReleaseLockAfter(double seconds)
    {
        releaseAt_ = seconds;
        watcher_.setInterval(0);
        QObject::connect(&watcher_, &QTimer::timeout, [this] {
            if (foreignLock_.isOpen() && pf::VirtualClock::Elapsed() >= releaseAt_) {
                releasedAt_ = pf::VirtualClock::Elapsed();
                foreignLock_.close();
            }
        });
        watcher_.start();
    }

    pf::RecordFile foreignLock_;
    QTimer watcher_;
    double releaseAt_ = 0;
    double releasedAt_ = -1;
};

TEST_F(RecordFilesTest, AppendGoesAfterTheLastWholeRecord)
{
    AppendRecord("K699071214250302003002001");
    EXPECT_EQ(ReadData("RECORDS.DAT"), QByteArray("K699071214250302003002001"));

    // Two records and a 10-byte fragment: the next append overwrites the fragment.
    const QByteArray two = Record(99, 1, 1) + Record(99, 2, 2);
    WriteData("RECORDS.DAT", two + "FRAGMENT!!");
    AppendRecord(Record(99, 3, 3));
    EXPECT_EQ(ReadData("RECORDS.DAT"), two + Record(99, 3, 3));
}

TEST_F(RecordFilesTest, AppendFindsTheFileWhateverItsCase)
{
    WriteData("records.dat", Record(99, 1, 1));
    AppendRecord(Record(99, 2, 2));
    EXPECT_EQ(ReadData("records.dat"), Record(99, 1, 1) + Record(99, 2, 2));
    EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files), QStringList{"records.dat"});
}

TEST_F(RecordFilesTest, TenSecondForeignLockEndsInSilentSuccess)
{
    pf::test::ScriptedQuestions questions; // no question may be asked
    LockRecordsFile();
    ReleaseLockAfter(10);
    AppendRecord(Record(99, 7, 1));
    EXPECT_EQ(ReadData("RECORDS.DAT"), Record(99, 7, 1));
    EXPECT_GE(releasedAt_, 10.0);
    EXPECT_LT(pf::VirtualClock::Elapsed(), 10.1);
    EXPECT_EQ(gDelayActive, 0);
}

// Only a lock is worth waiting for: a failure of any other kind is reported at once with its
// reason, and declining to try again goes on without the record.
TEST_F(RecordFilesTest, AFailureOtherThanALockIsReportedAtOnceWithItsReason)
{
    ASSERT_TRUE(QDir(folder_.path()).mkdir("RECORDS.DAT"));
    pf::test::ScriptedQuestions questions;
    questions
        .expectMessage("We could not save your data in the file RECORDS.DAT: it is not a "
                       "regular file.",
                       pf::vbYes)
        .expectMessage("RECORDS.DAT: it is not a regular file.", pf::vbNo);
    AppendRecord(Record(99, 7, 1));
    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_LT(pf::VirtualClock::Elapsed(), 0.1);
    EXPECT_TRUE(QFileInfo(DataFile("RECORDS.DAT")).isDir());
}

// Adding a student waits out another copy's lock on the roster like an append, and takes the
// free number only once it holds the lock: the copy that held it may have taken a number.
TEST_F(RecordFilesTest, AddingAStudentWaitsForTheLockAndTakesTheNumberUnderIt)
{
    WriteData("STUDENTS.DAT", MakeStudentRecord("Ann", 1).toLatin1());
    pf::test::ScriptedQuestions questions; // no question may be asked
    LockRecordsFile("STUDENTS.DAT");
    // While the lock is held, the other copy adds its own student 2.
    foreignLock_.append(MakeStudentRecord("Bob", 2).toLatin1().left(kActivityRecordLength));
    ReleaseLockAfter(10);
    EXPECT_TRUE(FileAddStudent("Cy"));
    EXPECT_GE(releasedAt_, 10.0);
    EXPECT_EQ(ReadData("STUDENTS.DAT"), (MakeStudentRecord("Ann", 1) + MakeStudentRecord("Bob", 2) +
                                         MakeStudentRecord("Cy", 3))
                                            .toLatin1());
}

TEST_F(RecordFilesTest, AfterFortyFiveSecondsAcrossMidnightTheUserMayTryAgain)
{
    StartClock(QDateTime(QDate(2025, 12, 14), QTime(23, 59, 50)));
    pf::test::ScriptedQuestions questions;
    questions.expectMessage("We have tried to save your data, \r\n"
                            "but after 45 seconds it is still not possible.",
                            pf::vbYes);
    LockRecordsFile();
    ReleaseLockAfter(50); // gone during the second window
    AppendRecord(Record(99, 7, 1));

    ASSERT_EQ(questions.asked().size(), 1u);
    EXPECT_EQ(questions.asked()[0].buttons, pf::vbYesNo);
    EXPECT_EQ(ReadData("RECORDS.DAT"), Record(99, 7, 1));
    EXPECT_GE(releasedAt_, 50.0);
}

TEST_F(RecordFilesTest, TheFirstWindowEndsAtFortyFiveSeconds)
{
    StartClock(QDateTime(QDate(2025, 12, 14), QTime(23, 59, 50)));
    pf::test::ScriptedQuestions questions;
    questions.expectMessage("still not possible", pf::vbYes);
    LockRecordsFile();
    double askedAt = -1;
    QTime askedTime;
    // Release the lock at the moment the question comes.
    watcher_.setInterval(0);
    QObject::connect(&watcher_, &QTimer::timeout, [&] {
        if (!questions.asked().empty() && foreignLock_.isOpen()) {
            askedAt = pf::VirtualClock::Elapsed();
            askedTime = pf::Now();
            foreignLock_.close();
        }
    });
    watcher_.start();
    AppendRecord(Record(99, 7, 1));
    EXPECT_NEAR(askedAt, 45.0, 0.02);
    EXPECT_EQ(askedTime.toString("hh:mm:ss"), QStringLiteral("00:00:35"));
}

bool PointerIsBusy()
{
    const QCursor *pointer = QGuiApplication::overrideCursor();
    return pointer && pointer->shape() == Qt::WaitCursor;
}

// Answers the 45-second question with Yes, noting whether the pointer was the busy one then.
class PointerAtQuestion final : public pf::QuestionHandler
{
  public:
    PointerAtQuestion() : previous_(pf::CurrentQuestionHandler()) { pf::SetQuestionHandler(this); }
    ~PointerAtQuestion() override { pf::SetQuestionHandler(previous_); }
    int message(const QString &, int, const QString &) override
    {
        busyAtQuestion.push_back(PointerIsBusy());
        if (onQuestion)
            onQuestion();
        return pf::vbYes;
    }
    QString input(const QString &, const QString &, const QString &) override { return {}; }
    int modalForm(QDialog *) override { return 0; }
    void beep() override {}

    std::vector<bool> busyAtQuestion;
    std::function<void()> onQuestion;

  private:
    pf::QuestionHandler *previous_;
};

// While another copy holds the file the pointer is the busy one; it is the normal pointer again
// once the record is written, and when the user is asked after 45 seconds.
TEST_F(RecordFilesTest, ThePointerIsBusyOnlyWhileALockIsWaitedFor)
{
    PointerAtQuestion questions;
    int busyWhileLocked = 0;
    int normalWhileLocked = 0;
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (foreignLock_.isOpen())
            ++(PointerIsBusy() ? busyWhileLocked : normalWhileLocked);
    });
    probe.start();

    LockRecordsFile();
    ReleaseLockAfter(10);
    AppendRecord(Record(99, 7, 1));
    EXPECT_GE(releasedAt_, 10.0);
    EXPECT_GT(busyWhileLocked, 0);
    EXPECT_EQ(normalWhileLocked, 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(questions.busyAtQuestion.empty());

    // A lock held past the window: the question comes with the normal pointer, and the wait
    // that follows it is busy again.
    watcher_.stop();
    busyWhileLocked = 0;
    LockRecordsFile();
    const double askedFrom = pf::VirtualClock::Elapsed();
    questions.onQuestion = [&] { releaseAt_ = pf::VirtualClock::Elapsed() + 5; };
    releaseAt_ = 1e9;
    watcher_.start();
    AppendRecord(Record(99, 8, 1));
    ASSERT_EQ(questions.busyAtQuestion.size(), 1u);
    EXPECT_FALSE(questions.busyAtQuestion[0]);
    EXPECT_GE(releasedAt_, askedFrom + 50.0);
    EXPECT_GT(busyWhileLocked, 0);
    EXPECT_EQ(normalWhileLocked, 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(ReadData("RECORDS.DAT"), Record(99, 7, 1) + Record(99, 8, 1));
}

// A classmate reading the records (a process of its own) holds a read lock for as long as they
// like, and a save waits the whole window for it. The wait sleeps between tries that back off,
// and every try reuses what the first walk found: the whole window costs a few walks and well
// under a second of processor time.
TEST_F(RecordFilesTest, AWholeWindowWaitedForAClassmatesReadLockCostsLittle)
{
    WriteData("RECORDS.DAT", Record(99, 6, 1));
    const QByteArray path = QFile::encodeName(DataFile("RECORDS.DAT"));
    int ready[2];
    int hold[2];
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(hold, O_CLOEXEC), 0);
    const pid_t classmate = ::fork();
    if (classmate == 0) {
        ::close(ready[0]);
        ::close(hold[1]);
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        struct flock lock = {};
        lock.l_type = F_RDLCK;
        lock.l_whence = SEEK_SET;
        if (fd < 0 || ::fcntl(fd, F_OFD_SETLK, &lock) != 0)
            ::_exit(1);
        (void)!::write(ready[1], "r", 1);
        char end;
        while (::read(hold[0], &end, 1) < 0 && errno == EINTR) {
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(hold[0]);
    char held = 0;
    while (::read(ready[0], &held, 1) < 0 && errno == EINTR) {
    }
    ::close(ready[0]);
    // The classmate ends when its pipe closes, however the test ends.
    const auto release = [&] {
        ::close(hold[1]);
        EXPECT_TRUE(pf::test::WaitForChild(classmate));
    };
    if (held != 'r') {
        release();
        FAIL() << "the classmate could not take its read lock";
    }

    static int walks;
    walks = 0;
    pf::SetRecordOpenStepHookForTest([](pf::RecordOpenStep step) {
        if (step == pf::RecordOpenStep::Walked)
            ++walks;
    });
    pf::test::ScriptedQuestions questions;
    questions.expectMessage("still not possible", pf::vbNo);
    const double from = pf::VirtualClock::Elapsed();
    const double processorFrom = pf::test::ProcessorSeconds();
    const bool saved = AppendRecord(Record(99, 7, 1));
    const double processor = pf::test::ProcessorSeconds() - processorFrom;
    pf::SetRecordOpenStepHookForTest(nullptr);
    release();
    EXPECT_FALSE(saved);
    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_GE(pf::VirtualClock::Elapsed() - from, 45.0);
    EXPECT_LT(processor, 0.5);
    // The first walk, and the fresh look before the file is said to be still locked.
    EXPECT_LE(walks, 2);
    EXPECT_EQ(ReadData("RECORDS.DAT"), Record(99, 6, 1));
}

// The same wait on the real clock: the pauses between the tries are real sleeps, so a wait of a
// few seconds on a lock another program holds costs the processor a small part of them. A wait
// that spun (no pause, or one the clock does not really wait) would use about all of them.
TEST_F(RecordFilesTest, AWaitOnTheRealClockSleepsBetweenItsTries)
{
    clock_.reset(); // the real clock from here on
    WriteData("RECORDS.DAT", Record(99, 6, 1));
    const pid_t holder = HoldWriteLockAs({}, QFile::encodeName(DataFile("RECORDS.DAT")));
    ASSERT_GT(holder, 0) << "the other program could not take its lock";
    constexpr double kWait = 3.0;
    QElapsedTimer wall;
    wall.start();
    const double processorFrom = pf::test::ProcessorSeconds();
    QString problem;
    pf::FileError failure = pf::FileError::None;
    const bool read = ReadRecordBlocks(
        QStringLiteral("RECORDS.DAT"), kActivityRecordLength, [](const char *, qsizetype) {},
        &problem, {}, kWait, &failure);
    const double processor = pf::test::ProcessorSeconds() - processorFrom;
    const double seconds = wall.elapsed() / 1000.0;
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    EXPECT_FALSE(read);
    EXPECT_EQ(failure, pf::FileError::LockConflict) << problem.toStdString();
    EXPECT_GE(seconds, kWait);
    EXPECT_LT(processor, seconds * 0.1)
        << "the wait used the processor for " << processor << " s of " << seconds << " s";
}

// The file that was locked is no longer at the name once the window ends (a backup was put in
// its place, and the classmate holds the old one): before the user is told it is still locked,
// the name is looked at afresh, and the record goes into the file that bears it now.
TEST_F(RecordFilesTest, TheFileIsLookedAtAfreshBeforeItIsSaidToBeStillLocked)
{
    pf::test::ScriptedQuestions questions; // no question may be asked
    WriteData("RECORDS.DAT", Record(99, 6, 1));
    LockRecordsFile();
    QFile backup(folder_.filePath("backup.dat"));
    ASSERT_TRUE(backup.open(QIODevice::WriteOnly));
    backup.write(Record(99, 5, 1));
    backup.close();
    watcher_.setInterval(0);
    bool replaced = false;
    QObject::connect(&watcher_, &QTimer::timeout, [&] {
        if (!replaced && pf::VirtualClock::Elapsed() >= 10) {
            replaced = std::rename(QFile::encodeName(backup.fileName()).constData(),
                                   QFile::encodeName(DataFile("RECORDS.DAT")).constData()) == 0;
        }
    });
    watcher_.start();
    EXPECT_TRUE(AppendRecord(Record(99, 7, 1)));
    EXPECT_TRUE(replaced);
    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_EQ(ReadData("RECORDS.DAT"), Record(99, 5, 1) + Record(99, 7, 1));
}

// The lock may be a classmate's, held for as long as they like: declining to wait again goes on
// without the record, and the next save, once the lock is gone, is written as usual.
TEST_F(RecordFilesTest, DecliningToTryAgainGoesOnWithoutTheRecord)
{
    pf::test::ScriptedQuestions questions;
    questions.expectMessage("still not possible", pf::vbNo);
    WriteData("RECORDS.DAT", Record(99, 6, 1));
    LockRecordsFile();
    AppendRecord(Record(99, 7, 1));
    ASSERT_EQ(questions.asked().size(), 1u);
    EXPECT_TRUE(questions.asked()[0].prompt.contains(
        QStringLiteral("the program goes on without saving this record")));
    foreignLock_.close();
    AppendRecord(Record(99, 8, 1));
    EXPECT_EQ(ReadData("RECORDS.DAT"), Record(99, 6, 1) + Record(99, 8, 1));
}

TEST_F(RecordFilesTest, EraseKeepsExactlyTheOtherStudentsRecordsInOrder)
{
    const QByteArray all = Record(99, 12, 1) + Record(99, 3, 2) + Record(14, 12, 3, "M1") +
                           Record(99, 4, 4) + Record(12, 12, 5, "T1") + Record(99, 3, 6);
    WriteData("RECORDS.DAT", all + "tail");
    EXPECT_TRUE(EraseStudentRecords(12, 1));
    EXPECT_EQ(ReadData("RECORDS.DAT"), Record(99, 3, 2) + Record(99, 4, 4) + Record(99, 3, 6));

    // A number without records leaves the file as it is.
    const QByteArray before = ReadData("RECORDS.DAT");
    EXPECT_TRUE(EraseStudentRecords(50, 1));
    EXPECT_EQ(ReadData("RECORDS.DAT"), before);
    // Other erase cases touch nothing; case 2 empties the file.
    EXPECT_TRUE(EraseStudentRecords(3, 7));
    EXPECT_EQ(ReadData("RECORDS.DAT"), before);
    EXPECT_TRUE(EraseStudentRecords(0, 2));
    EXPECT_TRUE(DataExists("RECORDS.DAT"));
    EXPECT_EQ(ReadData("RECORDS.DAT"), QByteArray());
}

TEST_F(RecordFilesTest, FailedEraseLeavesTheFileIntactAndSaysSo)
{
    const QByteArray all = Record(99, 12, 1) + Record(99, 3, 2);
    WriteData("RECORDS.DAT", all);
    // The new file cannot be written: the file-size limit is below the one record kept (the
    // signal a write past the limit raises is ignored, so the write fails and is reported).
    struct rlimit wasLimit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &wasLimit), 0);
    struct rlimit limit = wasLimit;
    limit.rlim_cur = 10;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    pf::test::ScriptedQuestions questions;
    questions.expectMessage("Failed in attempt to erase records");
    const bool erased = EraseStudentRecords(12, 1);
    setrlimit(RLIMIT_FSIZE, &wasLimit);
    EXPECT_FALSE(erased);
    EXPECT_EQ(ReadData("RECORDS.DAT"), all);
    EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files), QStringList{"RECORDS.DAT"});
}

TEST_F(RecordFilesTest, EraseRefreshesTheLoggedInStudentsStatus)
{
    gRecordKeepingEnabled = 1;
    gStudentNum = 3;
    WriteData("RECORDS.DAT", Record(99, 3, 2) + Record(99, 4, 3));
    gLessonStatus(1, 2) = QStringLiteral("W");
    EXPECT_TRUE(EraseStudentRecords(3, 1));
    EXPECT_TRUE(gLessonStatus(1, 2).isEmpty());
    EXPECT_TRUE(gLessonStatus(1, 0).isEmpty());
}

TEST_F(RecordFilesTest, StudentNumberExistsReadsTheRoster)
{
    EXPECT_FALSE(StudentNumberExists(5));
    WriteData("STUDENTS.DAT",
              (MakeStudentRecord("Ann", 5) + MakeStudentRecord("Bob", 12)).toLatin1());
    EXPECT_TRUE(StudentNumberExists(5));
    EXPECT_TRUE(StudentNumberExists(12));
    EXPECT_FALSE(StudentNumberExists(1));
}

TEST_F(RecordFilesTest, RecordsAreWrittenInTheWindowsCodePage)
{
    // Code 233 is e acute in Windows-1252: one byte.
    AppendRecord(QStringLiteral("K6") + QChar(233) + QStringLiteral("9071214250302003002001"));
    const QByteArray bytes = ReadData("RECORDS.DAT");
    ASSERT_EQ(bytes.size(), kActivityRecordLength);
    EXPECT_EQ(static_cast<unsigned char>(bytes[2]), 233);
}

} // namespace
} // namespace records_test
