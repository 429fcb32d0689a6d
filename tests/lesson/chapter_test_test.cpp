#include "lesson/chapter_test.h"
#include "support/named_student.h"
#include "support/test_paths.h"

#include "engine/text/grid.h"
#include "engine/text/text_state.h"
#include "engine/text/utilities.h"
#include "lesson/dispatcher.h"
#include "lesson/frm_pr.h"
#include "lesson/header.h"
#include "lesson/lesson_records.h"
#include "lesson/lesson_state.h"
#include "lesson/problem_heading.h"
#include "lesson/sections.h"
#include "platform/clock.h"
#include "platform/fatal.h"
#include "platform/random.h"
#include "platform/recordfile.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "platform/surface.h"
#include "records/record_files.h"
#include "records/record_writers.h"
#include "records/records_state.h"
#include "resources/catalogue.h"
#include "shell/frm_menu.h"
#include "support/desktop_close.h"
#include "support/menu_fixture.h"
#include "support/scripted_questions.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <vector>

namespace
{

using pf::test::ScriptedQuestions;

// A lesson with one kind of problem, shaped as every lesson is in unit-test mode: it rebuilds
// its problem from the seed SetupSection applied, waits for the student to click an answer
// button of the lesson window and scores the answer into the problem's row; in a review it
// draws the problem again and takes the review dialog's choice; at the end of an explanation it
// clears the review. Every path asks to be run again.
class TestLesson
{
  public:
    struct Pass {
        int row = 0;
        int mode = 0;
        int a = 0, b = 0;   // the problem's numbers
        int correctBox = 0; // where the right choice stands
        QImage screen;      // the lesson window once the problem is drawn
    };

    // The box the student clicks for a problem, given the box of the right choice.
    std::function<int(int row, int correctBox)> answer = [](int, int correctBox) {
        return correctBox;
    };
    // The review dialog's choice for a reviewed row: true for See Explanation, false for
    // Continue.
    std::function<bool(int row)> explainInReview = [](int) { return false; };

    std::vector<Pass> passes;

    void run()
    {
        while (gLessonWindowReady == 0)
            pf::WaitForEvents();
        gPi = 3.14159265359;
        gLessonTitle = gLessonName;
        pf::RandomizeFromClock();
        SetupSection();

        Pass pass;
        pass.mode = static_cast<int>(gProblemMode);
        pass.row = pass.mode == 10 ? gChapterTestProbNum : gChapterTestReviewNum;
        Header(gLessonTitle);
        PrintProblemHeading();
        pass.a = static_cast<int>(Rand(2, 99));
        pass.b = static_cast<int>(Rand(2, 99));
        pass.correctBox = static_cast<int>(Rand(1, 5));
        Locate(6, 3);
        kbPrint(NumStr(pass.a) + QStringLiteral(" + ") + NumStr(pass.b) + QStringLiteral(" = ?"));
        pass.screen = frmPR->pnlLesson->image().copy();
        passes.push_back(pass);

        switch (pass.mode) {
        case 10:
            askAndScore(pass);
            break;
        case 11: // the review dialog of the answered problem
            if (explainInReview(pass.row)) {
                gChapterTestReviewExplain = 1;
            } else {
                gChapterTestReviewNum = 0;
                gChapterTestReviewExplain = 0;
            }
            break;
        case 12: // the end of the worked explanation
            gChapterTestReviewNum = 0;
            gChapterTestReviewExplain = 0;
            break;
        default:
            ADD_FAILURE() << "the lesson ran in problem mode " << pass.mode;
        }
        gRunLessonAgain = 1;
        ReleasegCtrl();
    }

  private:
    // Waits for a click on an answer button and stores the letters, moving to the next problem;
    // the last answer totals the test and saves its record.
    void askAndScore(const Pass &pass)
    {
        for (int i = 0; i <= 4; ++i)
            frmPR->cmdAnswer(i)->show();
        const int box = answer(pass.row, pass.correctBox);
        QTimer::singleShot(0,
                           [box] { QTest::mouseClick(frmPR->cmdAnswer(box - 1), Qt::LeftButton); });
        gAnswerChoice = 0;
        gRunLessonAgain = 0;
        gReturnToMenu = 0;
        while (gAnswerChoice == 0 && gRunLessonAgain == 0 && gReturnToMenu == 0)
            pf::WaitForEvents();
        ASSERT_EQ(gAnswerChoice, box);

        const QString letters = QStringLiteral("ABCDE");
        gChapterTestProbs(gChapterTestProbNum, 3) = letters.mid(pass.correctBox - 1, 1);
        gChapterTestProbs(gChapterTestProbNum, 4) = letters.mid(gAnswerChoice - 1, 1);
        ++gChapterTestProbNum;
        if (gChapterTestProbNum > gChapterTestNumProbs) {
            gProbsAttempted = gChapterTestNumProbs;
            gChapterTestStatus = 3;
            gProbsCorrect = 0;
            for (int row = 1; row <= gChapterTestNumProbs; ++row)
                if (gChapterTestProbs(row, 3) == gChapterTestProbs(row, 4))
                    ++gProbsCorrect;
            SaveTestRecord();
        }
    }
};

// The main menu with "Unit Test" of a unit selected, a student logged in on a single computer
// with an empty records folder, and every lesson of the catalogue run by one test lesson.
class UnitTestRun : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        pf::test::OpenMenuForLessons();
        gChapterTestType = 1;
        gChapterTestProbs.fill(QString());
        gDataPath = folder_.path() + u'/';
        gversion = 2;
        gRecordKeepingEnabled = 1;
        gClassName.clear();
        gClassNum = 0;
        gStudentName = QStringLiteral("Ann");
        gStudentNum = 7;
        gTestPassingPercent = 60;
        ASSERT_TRUE(pf::test::NameTheLoggedInStudent());
        gLessonStatus.fill(QString());
        gSessionRecords.clear();
        for (int unit = 1; unit <= gNumChapters; ++unit) {
            for (int lesson = 1; lesson < gNumLessons(unit); ++lesson) {
                RegisterLessonProcedure(gLessonFullTitle(unit, lesson), [this] { lesson_.run(); });
                registered_ << gLessonFullTitle(unit, lesson);
            }
        }
    }
    void TearDown() override
    {
        for (const QString &title : registered_)
            RegisterLessonProcedure(title, nullptr);
        pf::test::CloseMenu();
        gRecordKeepingEnabled = 0;
        gStudentName.clear();
    }

    // Selects the unit's "Unit Test" entry as the main menu lists it.
    void selectUnitTest(int unit)
    {
        frmMenu->lstChapter->clear();
        for (int u = 1; u <= gNumChapters; ++u)
            frmMenu->lstChapter->addItem(gChapterName(u));
        frmMenu->lstChapter->setCurrentRow(unit - 1);
        frmMenu->lstLesson->clear();
        for (int l = 1; l <= gNumLessons(unit); ++l)
            frmMenu->lstLesson->addItem(gLessonFullTitle(unit, l));
        frmMenu->lstLesson->setCurrentRow(gNumLessons(unit) - 1);
    }

    // The records file's records, 25 characters each.
    QStringList savedRecords() const
    {
        QFile file(
            pf::ResolvePathCaseInsensitive(folder_.filePath(QString::fromUtf16(kRecordsFileName))));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QString text = QString::fromLatin1(file.readAll());
        QStringList records;
        for (int i = 0; i + kActivityRecordLength <= text.size(); i += kActivityRecordLength)
            records << text.mid(i, kActivityRecordLength);
        return records;
    }

    // Chooses the number of problems per lesson (option 1, 2 or 3) and begins the test.
    static std::function<void(QDialog &)> beginWith(int option)
    {
        return [option](QDialog &form) {
            auto &start = dynamic_cast<FrmChapterTestStart &>(form);
            QTest::mouseClick(start.optNumProbs(option), Qt::LeftButton);
            QTest::mouseClick(start.cmdStart, Qt::LeftButton);
        };
    }

    static FrmChapterTestResults &results(QDialog &form)
    {
        return dynamic_cast<FrmChapterTestResults &>(form);
    }

    QTemporaryDir folder_;
    QStringList registered_;
    TestLesson lesson_;
    pf::VirtualClock clock_{QDateTime(QDate(2025, 12, 14), QTime(10, 0, 0))};
};

// The whole road: the set-up form, eight problems answered in the lesson window, one record,
// the results form, a review with its explanation, a review left with Continue, and the results
// form's Continue back to the main menu.
TEST_F(UnitTestRun, RunsFromTheSetUpFormThroughTheProblemsToTheResultsAndItsReviews)
{
    selectUnitTest(2);
    lesson_.answer = [](int row, int correctBox) {
        return row == 5 ? correctBox % 5 + 1 : correctBox; // problem 5 is answered wrongly
    };
    lesson_.explainInReview = [](int row) { return row == 5; };

    QString lessonsShown, problemsShown, percentShown;
    ScriptedQuestions questions;
    questions
        .expectForm("frmChapterTestStart",
                    [&](QDialog &form) {
                        auto &start = dynamic_cast<FrmChapterTestStart &>(form);
                        QTest::mouseClick(start.optNumProbs(1), Qt::LeftButton);
                        lessonsShown = start.lblNum1->text();
                        problemsShown = start.lblNum2->text();
                        QDir().mkpath(pf::test::OutputDir());
                        form.grab().save(pf::test::OutputDir() +
                                         QStringLiteral("/unit_test_start.png"));
                        QTest::mouseClick(start.cmdStart, Qt::LeftButton);
                    })
        .expectForm("frmChapterTestResults",
                    [&](QDialog &form) {
                        FrmChapterTestResults &r = results(form);
                        percentShown = r.lblPercent->text();
                        // 1585 and 745 twips right of and below the lesson window's corner.
                        EXPECT_EQ(form.pos(), frmPR->frameGeometry().topLeft() + QPoint(106, 50));
                        for (int i = 1; i <= 8; ++i) {
                            EXPECT_TRUE(r.cmdReview(i)->isVisible()) << i;
                            EXPECT_EQ(r.lblTestProbNo(i)->text(), QString::number(i));
                            EXPECT_EQ(r.lblLessonDesc(i)->text(), gChapterTestProbs(i, 5));
                            EXPECT_EQ(r.lblCorrectAns(i)->text(), gChapterTestProbs(i, 3));
                            EXPECT_EQ(r.lblYourAns(i)->text(), gChapterTestProbs(i, 4));
                            EXPECT_EQ(r.lblIsCorrect(i)->text(),
                                      i == 5 ? QStringLiteral("N") : QStringLiteral("Y"));
                        }
                        for (int i = 9; i <= 20; ++i)
                            EXPECT_FALSE(r.cmdReview(i)->isVisible()) << i;
                        // The button that holds the focus is drawn as the default.
                        auto *focused = qobject_cast<QPushButton *>(form.focusWidget());
                        ASSERT_NE(focused, nullptr);
                        EXPECT_TRUE(focused->isDefault());
                        QDir().mkpath(pf::test::OutputDir());
                        form.grab().save(pf::test::OutputDir() +
                                         QStringLiteral("/unit_test_results.png"));
                        QTest::mouseClick(r.cmdReview(5), Qt::LeftButton);
                    })
        .expectForm("frmChapterTestResults",
                    [&](QDialog &form) {
                        // Return presses the focused Review Problem.
                        // A button takes the focus as the desktop gives it: in the active box.
                        form.activateWindow();
                        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
                        QPushButton *review = results(form).cmdReview(2);
                        review->setFocus(Qt::TabFocusReason);
                        EXPECT_TRUE(review->isDefault());
                        QTest::keyClick(review, Qt::Key_Return);
                    })
        .expectForm("frmChapterTestResults", [&](QDialog &form) {
            EXPECT_EQ(results(form).lblPercent->text(), percentShown);
            // Enter presses the focused Continue.
            results(form).cmdContinue->setFocus(Qt::TabFocusReason);
            QTest::keyClick(results(form).cmdContinue, Qt::Key_Enter, Qt::KeypadModifier);
        });
    DispatchLesson();

    EXPECT_EQ(lessonsShown, QStringLiteral("5"));
    EXPECT_EQ(problemsShown, QStringLiteral("8"));
    EXPECT_EQ(percentShown, QStringLiteral(" Percent Correct: 88% (7 out of 8)"));

    // Eight problems, then row 5 reviewed and explained, then row 2 reviewed.
    std::vector<std::pair<int, int>> ran; // row, mode
    for (const TestLesson::Pass &pass : lesson_.passes)
        ran.emplace_back(pass.row, pass.mode);
    const std::vector<std::pair<int, int>> expected = {{1, 10}, {2, 10}, {3, 10}, {4, 10},
                                                       {5, 10}, {6, 10}, {7, 10}, {8, 10},
                                                       {5, 11}, {5, 12}, {2, 11}};
    EXPECT_EQ(ran, expected);

    // The reviews and the explanation rebuilt the very problems that were answered.
    const auto &p = lesson_.passes;
    ASSERT_EQ(p.size(), expected.size());
    for (const auto &[review, answered] : {std::pair{8, 4}, std::pair{9, 4}, std::pair{10, 1}}) {
        EXPECT_EQ(p[review].a, p[answered].a);
        EXPECT_EQ(p[review].b, p[answered].b);
        EXPECT_EQ(p[review].correctBox, p[answered].correctBox);
    }
    EXPECT_EQ(p[8].screen, p[4].screen); // the review shows the problem exactly as it was
    EXPECT_EQ(p[10].screen, p[1].screen);

    // One test record: unit 2 marked as a unit test, its "Unit Test" entry, 8 attempted, 7 right.
    const QStringList records = savedRecords();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].mid(12, 4), QStringLiteral("5206"));
    EXPECT_EQ(records[0].mid(16, 6), QStringLiteral("008007"));
    EXPECT_EQ(gSessionRecords.count(), 1);

    // Back at the menu with the test state cleared and the section bar restored.
    EXPECT_EQ(gInChapterTest, 0);
    EXPECT_EQ(gChapterTestProbNum, 0);
    EXPECT_EQ(gLessonPart, 0);
    EXPECT_EQ(gHideNav, 0);
    EXPECT_EQ(frmPR, nullptr);
    EXPECT_TRUE(frmMenu->isVisible());
    EXPECT_EQ(questions.unanswered(), 0);
}

// Unit 3 at 4 problems per lesson: 20 rows, its five lessons four consecutive rows each, and
// problems 11 to 20 in the right-hand panel.
TEST_F(UnitTestRun, FourPerLessonOfUnitThreeFillsBothPanels)
{
    selectUnitTest(3);
    ScriptedQuestions questions;
    questions.expectForm("frmChapterTestStart", beginWith(3))
        .expectForm("frmChapterTestResults", [&](QDialog &form) {
            FrmChapterTestResults &r = results(form);
            EXPECT_EQ(r.lblPercent->text(),
                      QStringLiteral(" Percent Correct: 100% (20 out of 20)"));
            for (int i = 1; i <= 20; ++i) {
                EXPECT_TRUE(r.cmdReview(i)->isVisible()) << i;
                EXPECT_EQ(r.cmdReview(i)->parentWidget(), i <= 10 ? r.picLeft : r.picRight);
            }
            // Rows 40 pixels apart, the same places in both panels.
            EXPECT_EQ(r.lblCorrectAns(1)->geometry().topLeft(), QPoint(152, 15));
            EXPECT_EQ(r.lblCorrectAns(20)->geometry().topLeft(), QPoint(152, 375));
            EXPECT_EQ(r.cmdReview(10)->geometry().topLeft(), QPoint(245, 370));
            EXPECT_EQ(r.cmdReview(11)->geometry().topLeft(), QPoint(246, 10));
            form.grab().save(pf::test::OutputDir() + QStringLiteral("/unit_test_results_20.png"));
            QTest::mouseClick(r.cmdContinue, Qt::LeftButton);
        });
    DispatchLesson();

    ASSERT_EQ(lesson_.passes.size(), 20u);
    for (int row = 1; row <= 20; ++row) {
        const int lesson = (row - 1) / 4 + 1;
        EXPECT_EQ(gChapterTestProbs(row, 1), gLessonFullTitle(3, lesson)) << row;
        EXPECT_EQ(gChapterTestProbs(row, 5), gLessonShortTitle(3, lesson)) << row;
        EXPECT_EQ(lesson_.passes[row - 1].row, row);
    }
    EXPECT_EQ(savedRecords().size(), 1);
}

// The lessons without test problems get no rows: the problems of the other lessons follow one
// another in lesson order.
TEST_F(UnitTestRun, ConceptOnlyLessonsAreLeftOut)
{
    for (int unit : {2, 4, 6}) {
        SCOPED_TRACE(unit);
        selectUnitTest(unit);
        gChapterTestProbs.fill(QString());
        ScriptedQuestions questions;
        questions.expectForm("frmChapterTestStart", beginWith(1))
            .expectForm("frmChapterTestResults", [](QDialog &form) {
                QTest::mouseClick(results(form).cmdContinue, Qt::LeftButton);
            });
        DispatchLesson();
        ASSERT_EQ(gChapterTestNumProbs, 8);
        for (int row = 1; row <= 8; ++row)
            EXPECT_EQ(gChapterTestProbs(row, 1), gLessonFullTitle(unit, 2 + (row - 1) / 2));
        EXPECT_TRUE(gChapterTestProbs(9, 1).isEmpty());
    }
}

// Cancel in the set-up form returns to the menu without a problem, a record or a hidden bar.
// Cancel, or the desktop's close of the set-up box (its close button, Alt+F4), which does what
// Cancel does (Escape is Begin Unit Test).
class UnitTestCancel : public UnitTestRun, public ::testing::WithParamInterface<bool>
{
};

TEST_P(UnitTestCancel, CancelReturnsToTheMenuWithoutARecord)
{
    const bool byTheDesktop = GetParam();
    selectUnitTest(1);
    ScriptedQuestions questions;
    questions.expectForm("frmChapterTestStart", [&](QDialog &form) {
        auto &start = dynamic_cast<FrmChapterTestStart &>(form);
        EXPECT_TRUE(start.windowFlags() & Qt::WindowCloseButtonHint);
        QTest::mouseClick(start.optNumProbs(2), Qt::LeftButton);
        if (byTheDesktop)
            pf::test::CloseFromTheDesktop(&start);
        else
            QTest::mouseClick(start.cmdCancel, Qt::LeftButton);
        if (start.isVisible()) {
            ADD_FAILURE() << "the set-up box stayed open";
            start.cmdCancel->click();
        }
    });
    DispatchLesson();
    EXPECT_TRUE(lesson_.passes.empty());
    EXPECT_TRUE(savedRecords().isEmpty());
    EXPECT_EQ(gInChapterTest, 0);
    EXPECT_EQ(gReturnToMenu, 1);
    EXPECT_EQ(gHideNav, 0);
    EXPECT_TRUE(frmMenu->isVisible());
}

INSTANTIATE_TEST_SUITE_P(ByButtonOrDesktop, UnitTestCancel, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? "ClosedByTheDesktop" : "CancelClicked";
                         });

// A lesson's concept screen left the screen-number label up; the unit test's set-up screen does
// not show it.
TEST_F(UnitTestRun, SetUpScreenShowsNoConceptScreenNumber)
{
    gProblemMode = 9;
    gScreenNum = 0;
    gScreenCount = 2;
    LoadFrmPR()->show();
    Header(QStringLiteral("A concept screen"));
    ASSERT_TRUE(frmPR->lblScreenNumber->isVisible());
    selectUnitTest(1);
    bool labelShown = true;
    ScriptedQuestions questions;
    questions.expectForm("frmChapterTestStart", [&](QDialog &form) {
        labelShown = frmPR->lblScreenNumber->isVisible();
        QDir().mkpath(pf::test::OutputDir());
        frmPR->grab().save(pf::test::OutputDir() +
                           QStringLiteral("/unit_test_start_lesson_window.png"));
        QTest::mouseClick(dynamic_cast<FrmChapterTestStart &>(form).cmdCancel, Qt::LeftButton);
    });
    DispatchLesson();
    EXPECT_FALSE(labelShown);
}

// Begin Unit Test (or Esc) before a number is chosen warns and keeps the form open.
TEST_F(UnitTestRun, BeginningWithoutANumberWarnsAndKeepsTheForm)
{
    selectUnitTest(5);
    bool stayedOpen = false;
    ScriptedQuestions questions;
    questions
        .expectForm("frmChapterTestStart",
                    [&](QDialog &form) {
                        auto &start = dynamic_cast<FrmChapterTestStart &>(form);
                        EXPECT_EQ(start.lblNum2->text(), QStringLiteral("0"));
                        QTest::mouseClick(start.cmdStart, Qt::LeftButton);
                        QTest::keyClick(&start, Qt::Key_Escape);
                        stayedOpen = start.isVisible() && gChapterTestStatus == 0;
                        QTest::mouseClick(start.optNumProbs(1), Qt::LeftButton);
                        QTest::keyClick(&start, Qt::Key_Escape); // now it begins the test
                    })
        .expectMessage("You must select the number of problems from each lesson\r\nthat will "
                       "appear on the test.")
        .expectMessage("You must select the number of problems")
        .expectForm("frmChapterTestResults", [](QDialog &form) {
            QTest::keyClick(&form, Qt::Key_Escape); // Continue
        });
    DispatchLesson();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(lesson_.passes.size(), 4u);
    ASSERT_EQ(questions.asked().size(), 4u);
    EXPECT_EQ(questions.asked()[1].buttons, pf::vbExclamation);
    EXPECT_EQ(gInChapterTest, 0);
}

// The set-up form's counts for every unit of the catalogue, and the option rule that keeps a
// test within the 20 rows of the results form.
TEST_F(UnitTestRun, SetUpFormCountsTheProblemsOfEveryUnit)
{
    const int lessons[] = {4, 5, 5, 5, 2, 5, 3};
    const int perTwo[] = {8, 8, 10, 8, 4, 8, 6};
    for (int unit = 1; unit <= 7; ++unit) {
        SCOPED_TRACE(unit);
        gChapter = static_cast<int16_t>(unit);
        FrmChapterTestStart form;
        EXPECT_EQ(form.lblChapterName->text(), gChapterName(unit));
        EXPECT_EQ(form.lblNum1->text(), QString::number(lessons[unit - 1]));
        for (int option = 1; option <= 3; ++option) {
            EXPECT_TRUE(form.optNumProbs(option)->isEnabled());
            form.optNumProbs_Click(option);
            EXPECT_EQ(form.lblNum2->text(), QString::number(perTwo[unit - 1] / 2 * (option + 1)));
            EXPECT_EQ(gChapterTestProbsPerLesson, option + 1);
        }
    }

    gChapter = 1;
    gNumLessons(1) = 7; // six lessons: 2 or 3 per lesson
    {
        FrmChapterTestStart form;
        EXPECT_TRUE(form.optNumProbs(2)->isEnabled());
        EXPECT_FALSE(form.optNumProbs(3)->isEnabled());
    }
    gNumLessons(1) = 8; // seven lessons: 2 per lesson only
    {
        FrmChapterTestStart form;
        EXPECT_TRUE(form.optNumProbs(1)->isEnabled());
        EXPECT_FALSE(form.optNumProbs(2)->isEnabled());
        EXPECT_FALSE(form.optNumProbs(3)->isEnabled());
    }
    SetPackageData();
}

TEST(UnitTestPercent, RoundsTheShareOfRightAnswersHalfUp)
{
    const struct {
        int correct, count;
        const char *line;
    } cases[] = {
        {7, 8, " Percent Correct: 88% (7 out of 8)"},
        {1, 3, " Percent Correct: 33% (1 out of 3)"},
        {2, 3, " Percent Correct: 67% (2 out of 3)"},
        {1, 2, " Percent Correct: 50% (1 out of 2)"},
        {0, 20, " Percent Correct: 0% (0 out of 20)"},
        {20, 20, " Percent Correct: 100% (20 out of 20)"},
        {1, 8, " Percent Correct: 13% (1 out of 8)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UnitTestPercentLine(c.correct, c.count), QLatin1String(c.line));
}

// Writes every message box to the error output, where a death test can read it.
class MessagesToStderr final : public pf::QuestionHandler
{
  public:
    MessagesToStderr() { pf::SetQuestionHandler(this); }
    int message(const QString &prompt, int, const QString &title) override
    {
        std::cerr << title.toStdString() << ": " << prompt.toStdString() << std::endl;
        return pf::vbOK;
    }
    QString input(const QString &, const QString &, const QString &) override { return {}; }
    int modalForm(QDialog *) override { return 0; }
    void beep() override {}
};

// The unit test's own procedure runs only before the problems and after them; any other state
// is a programming error that names itself and ends the program.
TEST_F(UnitTestRun, RunUnitTestInAnotherStateStopsWithItsStopPoint)
{
    selectUnitTest(1);
    gChapter = 1;
    const struct {
        int16_t status, type;
        const char *message;
    } cases[] = {
        {2, 1, "Error: Stop Point 5\r\ngChapterTestStatus% = 2gChapterTestType% = 1"},
        {1, 1, "Error: Stop Point 5\r\ngChapterTestStatus% = 1gChapterTestType% = 1"},
        {0, 2, "Error: Stop Point 4\r\ngChapterTestStatus% = 0gChapterTestType% = 2"},
    };
    for (const auto &c : cases) {
        EXPECT_EXIT(
            {
                MessagesToStderr messages;
                LoadFrmPR();
                gLessonWindowReady = 1;
                gChapterTestStatus = c.status;
                gChapterTestType = c.type;
                Chapter_Test::RunUnitTest();
            },
            ::testing::ExitedWithCode(pf::kFatalExitCode), c.message);
    }
}

} // namespace
