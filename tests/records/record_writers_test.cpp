/*
 * Checks what saving a practice visit, a test or a diagnostic leaves in the data folder, the
 * status grid and the session list. A typical test fills the lesson globals through Visit, calls a
 * writer and compares the file with literal bytes. An activity record has 25 characters: K6,
 * class, student, date, unit and lesson, then attempted, correct and minutes in three digits each.
 * The base fixture's fixed clock and its student 7 of class 99 make those bytes predictable.
 */
#include "records/record_writers.h"
#include "support/named_student.h"

#include "lesson/lesson_records.h"
#include "login_fixture.h"
#include "records/lesson_status.h"
#include "records/record_files.h"
#include "records_fixture.h"
#include "support/scripted_questions.h"

#include <functional>

namespace records_test
{
namespace
{

class RecordWritersTest : public RecordsTest
{
  protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        // The base set-up has to come first: it points gDataPath at the empty folder and logs Ann
        // in.
        ASSERT_TRUE(pf::test::NameTheLoggedInStudent());
    }

    // A visit to (unit, lesson) that began `seconds` before now.
    void Visit(int unit, int lesson, int attempted, int correct, int seconds = 20)
    {
        gChapter = static_cast<int16_t>(unit);
        gLesson = static_cast<int16_t>(lesson);
        gProbsAttempted = static_cast<int16_t>(attempted);
        gProbsCorrect = static_cast<int16_t>(correct);
        // At the fixture's 10:00:00 the timer reads 36000, so the default of 20 seconds gives a
        // start of 35980, stored as minute 001. A test that needs another start must set it after
        // this call.
        gActivityStartTime = static_cast<int32_t>(pf::Timer()) - seconds;
    }

    // Always five problems, so `correct` picks the score: 3 gives 60%, 4 gives 80%. gInLessonTest
    // stays 1 afterwards, and a test that goes on to practice clears it itself.
    void LessonTest(int unit, int lesson, int correct)
    {
        Visit(unit, lesson, 5, correct);
        gInLessonTest = 1;
        gInChapterTest = 0;
        SaveTestRecord();
    }
};

TEST_F(RecordWritersTest, PracticeVisitWritesTheRecordBytesAndASessionEntry)
{
    Visit(3, 2, 3, 2, 20);
    SavePracticeRecord();

    EXPECT_EQ(ReadData("RECORDS.DAT"), QByteArray("K699071214250302003002001"));
    ASSERT_EQ(gSessionRecords.count(), 1);
    // The session entry is the file's record plus a letter, P for practice or T for a test, and
    // the time in seconds since midnight: 10 * 3600 = 36000.
    EXPECT_EQ(gSessionRecords(1), QStringLiteral("K699071214250302003002001P36000"));
    EXPECT_EQ(gLessonStatus(3, 2), QStringLiteral("W"));
    // Column 0 of the unit's row is marked along with the lesson's own column.
    EXPECT_EQ(gLessonStatus(3, 0), QStringLiteral("W"));
    EXPECT_EQ(gProbsAttempted, 0);
    EXPECT_EQ(gProbsCorrect, 0);
}

TEST_F(RecordWritersTest, VisitWithNothingAttemptedLeavesEverythingAsItWas)
{
    // One correct with none attempted cannot come from real work; the 1 is there so that a reset
    // of the counters would show.
    Visit(3, 2, 0, 1);
    SavePracticeRecord();
    gInLessonTest = 1;
    SaveTestRecord();

    EXPECT_FALSE(DataExists("RECORDS.DAT"));
    EXPECT_EQ(gSessionRecords.count(), 0);
    EXPECT_TRUE(gLessonStatus(3, 2).isEmpty());
    EXPECT_EQ(gProbsCorrect, 1); // counters untouched
}

TEST(ActivityMinutesTest, CountsWholeMinutesPlusOneAcrossMidnight)
{
    // The clock is rounded to whole seconds before the start is subtracted, and a negative
    // difference gains a day of 86400 s. For 190 and 86310 that is -86120 + 86400 = 280 s, four
    // whole minutes plus one. Twenty hours would be 1201 minutes, so the three-digit field's 999
    // is expected.
    struct Case {
        double now;
        int32_t start;
        int minutes;
    } cases[] = {
        {1000.0, 1000, 1},             // left in the second it began
        {1059.0, 1000, 1},             // 59 s
        {1059.4, 1000, 1},             // rounds to 59 s
        {1059.5, 1000, 2},             // rounds to 60 s (half to even)
        {1060.0, 1000, 2},             // 60 s
        {1119.0, 1000, 2},             // 119 s
        {1120.0, 1000, 3},             // 120 s
        {190.0, 86310, 5},             // 23:58:30 to 00:03:10
        {0.0, 86399, 1},               // one second across midnight
        {1000.0 + 72000.0, 1000, 999}, // open for 20 hours
        {1000.6, 1001, 1},             // start rounded up past the moment it was left
        {999.1, 1001, 999},            // earlier by more than a second: a day later
    };
    for (const Case &c : cases)
        EXPECT_EQ(ActivityMinutes(c.now, c.start), c.minutes)
            << "now " << c.now << ", start " << c.start;
}

TEST_F(RecordWritersTest, VisitAcrossMidnightCountsItsMinutes)
{
    StartClock(QDateTime(QDate(2025, 12, 15), QTime(0, 3, 10)));
    Visit(1, 1, 1, 1);
    // Set after Visit, which would overwrite it. This is second 86310 of the day before, 280 s
    // before the clock's 00:03:10.
    gActivityStartTime = 23 * 3600 + 58 * 60 + 30;
    SavePracticeRecord();
    EXPECT_EQ(ReadData("RECORDS.DAT"), QByteArray("K699071215250101001001005"));
}

TEST_F(RecordWritersTest, LessonTestMarksTheLessonFieldAndTheGrid)
{
    // Three of five is exactly 60%, so the first case shows that reaching the passing percent is
    // enough for C. At 70 the same score gives T.
    struct Case {
        double percent;
        const char *code;
    } cases[] = {{60, "C"}, {70, "T"}};
    for (const Case &c : cases) {
        gTestPassingPercent = c.percent;
        // Saves append, so the file of the previous case must go before the whole content can be
        // compared with one record.
        QFile::remove(DataFile("RECORDS.DAT"));
        LessonTest(2, 4, 3);
        // A lesson test adds 50 to the lesson field: lesson 4 of unit 2 is stored as 02 and 54.
        EXPECT_EQ(ReadData("RECORDS.DAT"), QByteArray("K699071214250254005003001"));
        EXPECT_EQ(gLessonStatus(2, 4), QString::fromLatin1(c.code)) << "at " << c.percent;
        EXPECT_EQ(gSessionRecords(gSessionRecords.count()).mid(25, 1), QStringLiteral("T"));
    }
}

TEST_F(RecordWritersTest, UnitTestMarksTheUnitFieldAndItsUnitTestEntry)
{
    gTestPassingPercent = 70;
    // Unit 5 has three entries in the fixture's catalogue, so entry 3 is its unit test. Here the
    // 50 is added to the unit, giving 55 and 03, and 7 of 10 just meets the 70 percent.
    Visit(5, 3, 10, 7);
    gInChapterTest = 1;
    SaveTestRecord();
    EXPECT_EQ(ReadData("RECORDS.DAT"), QByteArray("K699071214255503010007001"));
    EXPECT_EQ(gLessonStatus(5, 3), QStringLiteral("C"));
}

TEST_F(RecordWritersTest, TheLatestTestDecidesAndPracticeKeepsATestMark)
{
    LessonTest(3, 2, 4);
    EXPECT_EQ(gLessonStatus(3, 2), QStringLiteral("C"));
    LessonTest(3, 2, 1);
    EXPECT_EQ(gLessonStatus(3, 2), QStringLiteral("T"));
    // Practice alone would mark W, as in the first test; the T from the failed test must outlast
    // it.
    gInLessonTest = 0;
    Visit(3, 2, 2, 2);
    SavePracticeRecord();
    EXPECT_EQ(gLessonStatus(3, 2), QStringLiteral("T"));
}

TEST_F(RecordWritersTest, CountsAboveNineHundredNinetyNineAreStoredAsTheMost)
{
    Visit(1, 2, 1500, 1200);
    SavePracticeRecord();
    EXPECT_EQ(ReadData("RECORDS.DAT"), QByteArray("K699071214250102999999001"));
}

TEST_F(RecordWritersTest, WithoutALoggedInStudentOnlyTheSessionAndTheGridChange)
{
    struct Case {
        int16_t mode;
        int16_t enabled;
        const char *className;
        const char *studentName;
    } cases[] = {
        {2, 0, "", ""},         // skipped login
        {2, 1, "", ""},         // no student name
        {3, 1, "", "Ann"},      // network without a class
        {1, 1, "Class", "Ann"}, // the edition without record keeping
    };
    for (const Case &c : cases) {
        gversion = c.mode;
        gRecordKeepingEnabled = c.enabled;
        gClassName = QString::fromLatin1(c.className);
        gStudentName = QString::fromLatin1(c.studentName);
        // The base fixture logs in student 7 of class 99; both numbers are zeroed so that the
        // session entry starts with K6, 00 and 00.
        gClassNum = 0;
        gStudentNum = 0;
        // Emptied for each case, or the W of the case before would satisfy the check below.
        gLessonStatus(4, 3).clear();
        Visit(4, 3, 2, 1);
        SavePracticeRecord();
        EXPECT_FALSE(DataExists("RECORDS.DAT")) << "mode " << c.mode;
        EXPECT_EQ(gLessonStatus(4, 3), QStringLiteral("W"));
        EXPECT_TRUE(gSessionRecords(gSessionRecords.count()).startsWith(u"K60000"));
    }
}

TEST_F(RecordWritersTest, NetworkLoginWritesItsClassNumber)
{
    gversion = 3;
    gClassName = QStringLiteral("Period 3");
    gClassNum = 12;
    // The network lists that name Ann, student 7 of class 12.
    WriteData("classes.dat", records_test::ClassRecord("Period 3", "60 ", 12));
    WriteData("students.dat", records_test::NetworkStudent("Ann", 7, 12, ""));
    Visit(7, 1, 1, 0);
    SavePracticeRecord();
    EXPECT_EQ(ReadData("RECORDS.DAT"), QByteArray("K612071214250701001000001"));
}

TEST_F(RecordWritersTest, TheSessionListKeepsEveryEntryOfALongRun)
{
    for (int visit = 1; visit <= 150; ++visit) {
        Visit(1, 1, 1, 1);
        SavePracticeRecord();
    }
    EXPECT_EQ(gSessionRecords.count(), 150);
    EXPECT_EQ(gSessionRecords(150).size(), kSessionEntryLength);
    EXPECT_EQ(ReadData("RECORDS.DAT").size(), 150 * kActivityRecordLength);
    gSessionRecords.clear();
    EXPECT_EQ(gSessionRecords.count(), 0);
}

TEST_F(RecordWritersTest, DiagnosticRecordReplacesTheStudentsEarlierResult)
{
    for (int problem = 1; problem <= 30; ++problem) {
        // Problems 1 to 5 give B, C, D, E, A, and the pattern repeats six times over the 30
        // problems. Column 3 fills the first 30 characters after the 12 of the heading, column 4
        // the last 30.
        gDiagTestProbs(problem, 3) = QString(QChar(u'A' + problem % 5));
        gDiagTestProbs(problem, 4) = QStringLiteral("B");
    }
    // An index of -1 adds a record at the end, so two saves leave two equal records.
    int32_t index = -1;
    gProbsAttempted = 30;
    SaveDiagnosticRecord(index);
    SaveDiagnosticRecord(index);
    const QByteArray expected =
        "K69907121425" + QByteArray("BCDEA").repeated(6) + QByteArray("B").repeated(30);
    EXPECT_EQ(ReadData("Diag.dat"), expected + expected);
    // Record indexes count from 1: this rewrites the first record in place and leaves the second
    // alone. Byte 12 is the first answer after the heading, the only one that changes.
    index = 1;
    gDiagTestProbs(1, 3) = QStringLiteral("E");
    SaveDiagnosticRecord(index);
    QByteArray changed = expected;
    changed[12] = 'E';
    EXPECT_EQ(ReadData("Diag.dat"), changed + expected);
    EXPECT_EQ(gProbsAttempted, 0);
    EXPECT_EQ(gSessionRecords.count(), 0);
}

using RecordWritersDeathTest = RecordWritersTest;

// Runs `action`, which must end the program with `message` shown as a message box.
void ExpectEndWithMessage(const std::function<void()> &action, const QString &message)
{
    // The action runs in a child process, so its exit leaves this process and its globals as they
    // were, and one test can check several endings in turn. The script is built inside the child
    // because the message box appears there.
    EXPECT_EXIT(
        {
            pf::test::ScriptedQuestions questions;
            questions.expectMessage(message);
            action();
        },
        ::testing::ExitedWithCode(pf::kFatalExitCode), message.toStdString());
}

TEST_F(RecordWritersDeathTest, ImpossibleStatesEndTheProgram)
{
    // Something must have been attempted, since a save with nothing attempted returns before it
    // reaches these checks.
    Visit(1, 1, 1, 1);
    const QString unclear = QStringLiteral("Not clear if you are doing a test or not");
    gInLessonTest = 0;
    gInChapterTest = 0;
    ExpectEndWithMessage(SaveTestRecord, unclear);
    gInLessonTest = 1;
    gInChapterTest = 1;
    ExpectEndWithMessage(SaveTestRecord, unclear);
    gversion = 5;
    ExpectEndWithMessage(SavePracticeRecord, "Incorrect version number detected!");
    // Back to a valid mode, or the version message would end the program before the length is
    // checked.
    gversion = 2;
    gStudentNum = 100; // three digits: the record would be too long
    ExpectEndWithMessage(SavePracticeRecord, "Incorrect Record Length.");
}

} // namespace
} // namespace records_test
