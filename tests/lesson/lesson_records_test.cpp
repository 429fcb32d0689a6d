// A practice visit and a lesson test, made through the real windows by a logged-in student, leave
// their records in the records file and their marks on the main menu.

#include "engine/text/transcript.h"
#include "lesson/dispatcher.h"
#include "lesson/frm_correct.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_driver.h"
#include "lesson/lesson_state.h"
#include "lesson/template_test_lesson.h"
#include "lesson/test_forms.h"
#include "platform/clock.h"
#include "platform/colors.h"
#include "platform/file_trust.h"
#include "platform/message_words.h"
#include "platform/recordfile.h"
#include "platform/surface.h"
#include "records/lesson_status.h"
#include "records/record_files.h"
#include "records/records_state.h"
#include "shell/frm_menu.h"
#include "shell/shell_state.h"
#include "support/menu_fixture.h"
#include "support/named_student.h"
#include "support/scripted_questions.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{

// The test lesson stands in for a lesson of the catalogue, so its records name a real entry of
// unit 1 and the menu has a row for its marks.
const QString kTitle = QStringLiteral("Evaluating Functions");

class LessonRecordsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        pf::test::OpenMenuForLessons();
        pf::test::SelectLesson(kTitle);
        RegisterLessonProcedure(kTitle, Template_Test_Lesson::RunLesson);
        Template_Test_Lesson::whileDrawingProblem = nullptr;
        // The progress columns' user scales, as start-up sets them.
        frmMenu->picProgress1->Scale(0, 0, 1, 14);
        frmMenu->picProgress2->Scale(0, 0, 1, 10);
        gSessionRecords = SessionList();
        gDataPath = folder_.path() + u'/';
        gversion = 2;
        gRecordKeepingEnabled = 1;
        gClassName.clear();
        gClassNum = 99;
        gStudentName = QStringLiteral("Ann");
        gStudentNum = 7;
        gTestPassingPercent = 60;
        ASSERT_TRUE(pf::test::NameTheLoggedInStudent());
        gLessonStatus.fill(QString());
        gShowProgressCodes = -1;
    }
    void TearDown() override
    {
        RegisterLessonProcedure(kTitle, nullptr);
        pf::test::CloseMenu();
        gRecordKeepingEnabled = 0;
        gStudentName.clear();
        gStudentNum = 0;
        gClassNum = 0;
        gLessonStatus.fill(QString());
    }

    // The box of the right sum of the problem on screen.
    int rightBox() const
    {
        const auto match = QRegularExpression(QStringLiteral("What is (\\d) \\+ (\\d)\\?"))
                               .match(transcript.row(*frmPR->pnlLesson, 4));
        EXPECT_TRUE(match.hasMatch());
        const int sum = match.captured(1).toInt() + match.captured(2).toInt();
        return LessonDriver::boxShowing(transcript, QString::number(sum));
    }
    // A practice visit: one problem answered right, then the student leaves the lesson.
    void practiceOneProblem(pf::test::ScriptedQuestions &questions)
    {
        driver.onContinue = [&](int) {
            if (gProblemMode == 9)
                LessonDriver::clickSection(3);
            else
                LessonDriver::clickContinue();
        };
        driver.onAnswer = [&](int) { LessonDriver::clickAnswerBox(rightBox()); };
        questions.expectForm(QStringLiteral("frmCorrect"), [](QDialog &dialog) {
            static_cast<FrmCorrect &>(dialog).cmdOption(4)->click(); // Leave Lesson
        });
    }
    QByteArray records() const
    {
        QFile file(folder_.filePath(QStringLiteral("RECORDS.DAT")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Whether the lesson column of the menu shows any pixel of the colour in row `row`.
    static bool progressRowShows(int row, int32_t colour)
    {
        const pf::PictureBox &box = *frmMenu->picProgress2;
        const int top = box.PixelY(row - 1);
        const int bottom = box.PixelY(row);
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < box.image().width(); ++x)
                if (pf::FromQRgb(box.image().pixel(x, y)) == colour)
                    return true;
        return false;
    }

    QTemporaryDir folder_;
    pf::VirtualClock clock;
    Transcript transcript;
    LessonDriver driver;
};

TEST_F(LessonRecordsTest, APracticeVisitAndALessonTestAreRecordedAndMarkedOnTheMenu)
{
    const int lesson = frmMenu->lstLesson->currentRow() + 1; // the test lesson's entry in unit 1

    {
        pf::test::ScriptedQuestions questions;
        practiceOneProblem(questions);
        DispatchLesson();
        EXPECT_EQ(questions.unanswered(), 0);
    }
    QByteArray file = records();
    ASSERT_EQ(file.size(), 25);
    EXPECT_EQ(file.left(6), QByteArray("K69907"));
    EXPECT_EQ(file.mid(12, 10), QByteArray("01") +
                                    QByteArray::number(lesson).rightJustified(2, '0') +
                                    QByteArray("001001"));
    EXPECT_EQ(gLessonStatus(1, lesson), QStringLiteral("W"));
    EXPECT_TRUE(progressRowShows(lesson, pf::vbRed));

    // The lesson test: three of five right passes at 60 percent.
    bool testDone = false;
    driver.onContinue = [&](int) {
        if (gProblemMode == 9 && !testDone && gInLessonTest == 0)
            LessonDriver::clickSection(4);
        else if (gProblemMode == 9)
            LessonDriver::clickNavigate(3);
        else
            LessonDriver::clickContinue();
    };
    int answered = 0;
    driver.onAnswer = [&](int) {
        const int right = rightBox();
        LessonDriver::clickAnswerBox(answered++ < 3 ? right : (right == 1 ? 2 : 1));
    };
    {
        pf::test::ScriptedQuestions questions;
        questions.expectForm(QStringLiteral("frmLessonTestResults"), [&](QDialog &dialog) {
            testDone = true;
            static_cast<FrmLessonTestResults &>(dialog).cmdContinue->click();
        });
        DispatchLesson();
        EXPECT_EQ(questions.unanswered(), 0);
    }
    file = records();
    ASSERT_EQ(file.size(), 50);
    EXPECT_EQ(file.mid(25, 6), QByteArray("K69907"));
    EXPECT_EQ(file.mid(37, 10), QByteArray("01") +
                                    QByteArray::number(lesson + 50).rightJustified(2, '0') +
                                    QByteArray("005003"));
    EXPECT_EQ(gLessonStatus(1, lesson), QStringLiteral("C"));
    EXPECT_TRUE(progressRowShows(lesson, pf::vbBlue));
    EXPECT_FALSE(progressRowShows(lesson, pf::vbRed));
}

// A records file with no room left below the bound every open judges: the visit is worked through
// the real windows, its save writes nothing, and the student is told that the class's records
// file is full, whose it is and the teacher's mend; the file stays as it was, one the program
// still opens, and the menu shows nothing that was not saved.
TEST_F(LessonRecordsTest, AVisitToAFullRecordsFileIsNotSavedAndTheStudentHearsTheTeachersMend)
{
    const int lesson = frmMenu->lstLesson->currentRow() + 1;
    constexpr qint64 kFullest =
        pf::kMaxRecordFileBytes / kActivityRecordLength * kActivityRecordLength;
    const QString path = folder_.filePath(QStringLiteral("RECORDS.DAT"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(kFullest - kActivityRecordLength)); // sparse
        ASSERT_TRUE(file.seek(kFullest - kActivityRecordLength));
        ASSERT_EQ(file.write("K699070102050254005003004"), kActivityRecordLength);
    }
    // The folder's owner runs the mend. Root's folder is no class's (root runs no class tool),
    // so as root the folder is given to an account of the test's.
    const uid_t teacher = ::geteuid() == 0 ? uid_t(61811) : ::geteuid();
    ASSERT_EQ(::chown(QFile::encodeName(folder_.path()).constData(), teacher, gid_t(-1)), 0);
    struct stat before;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);

    {
        pf::test::ScriptedQuestions questions;
        practiceOneProblem(questions);
        questions.expectMessage(QStringLiteral("is full"), pf::vbNo);
        DispatchLesson();
        EXPECT_EQ(questions.unanswered(), 0);
        const auto &asked = questions.asked();
        ASSERT_EQ(asked.size(), 2u);
        const QString said = asked[1].prompt;
        const QString folder = QDir::cleanPath(folder_.path());
        EXPECT_TRUE(said.contains(QStringLiteral("the class's records file %1, a file of the "
                                                 "account %2, is full")
                                      .arg(pf::ShownPath(path), pf::AccountName(::geteuid()))))
            << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("%1 bytes long").arg(kFullest)))
            << said.toStdString();
        EXPECT_TRUE(said.contains(
            QStringLiteral("The account %1, who owns the folder").arg(pf::AccountName(teacher))))
            << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("pemberic-class mend-records ") +
                                  pf::ShellWord(folder) + QStringLiteral("\r\n")))
            << said.toStdString();
        EXPECT_EQ(pf::ButtonSet(asked[1].buttons), pf::vbYesNo);
    }

    struct stat after;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    pf::RecordFile file;
    ASSERT_EQ(file.open(path, kActivityRecordLength, pf::OpenMode::ForReading), pf::FileError::None)
        << file.reason().toStdString();
    EXPECT_EQ(file.count(), kFullest / kActivityRecordLength);
    EXPECT_EQ(file.readRecord(file.count()), QByteArray("K699070102050254005003004"));
    file.close();
    // The visit is in the session's list, not on the menu: nothing was saved.
    EXPECT_EQ(gSessionRecords.count(), 1);
    EXPECT_EQ(gLessonStatus(1, lesson), QString());
    EXPECT_FALSE(progressRowShows(lesson, pf::vbRed));
}

} // namespace
