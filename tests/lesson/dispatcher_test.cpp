/*
 * Checks how the dispatcher finds a lesson by its title, runs it, repeats it on request and
 * returns to the menu. The tests register their own procedures, select the title in the menu's
 * lists and call DispatchLesson, which returns when the visit is over. Checks on the lesson window
 * therefore sit inside the procedures, while those after the call look at what the visit left
 * behind. The last tests look at the registration table itself.
 */
#include "lesson/dispatcher.h"
#include "support/test_paths.h"

#include "engine/text/grid.h"
#include "engine/text/text_state.h"
#include "lesson/chapter_test.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_state.h"
#include "platform/clock.h"
#include "platform/colors.h"
#include "platform/fatal.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "platform/surface.h"
#include "resources/catalogue.h"
#include "shell/frm_menu.h"
#include "support/menu_fixture.h"
#include "support/scripted_questions.h"

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

// The main menu with a unit and a lesson selected, as Start Lesson finds it.
class DispatcherTest : public ::testing::Test
{
  protected:
    void SetUp() override { pf::test::OpenMenuForLessons(); }
    void TearDown() override
    {
        // The registered lambdas refer to local variables of the test, so they must leave the
        // table before another test can reach them.
        for (const QString &title : registered_)
            RegisterLessonProcedure(title, nullptr);
        pf::test::CloseMenu();
    }

    // Selects entry `lesson` of unit `unit`, listing the unit's titles as the menu does.
    void select(int unit, int lesson, const QStringList &titles)
    {
        frmMenu->lstChapter->clear();
        for (int u = 1; u <= gNumChapters; ++u)
            frmMenu->lstChapter->addItem(gChapterName(u));
        // Units and lessons count from 1 but list rows from 0, so select(3, 2, ...) marks row 2 of
        // the units and row 1 of the lessons.
        frmMenu->lstChapter->setCurrentRow(unit - 1);
        frmMenu->lstLesson->clear();
        frmMenu->lstLesson->addItems(titles);
        frmMenu->lstLesson->setCurrentRow(lesson - 1);
    }
    void registerProcedure(const QString &title, std::function<void()> procedure)
    {
        RegisterLessonProcedure(title, std::move(procedure));
        // Each title is noted so that TearDown can release it.
        registered_ << title;
    }

    QStringList registered_;
};

TEST_F(DispatcherTest, RunsTheProcedureAgainWhileItAsksAndThenReturnsToTheMenu)
{
    select(3, 2, {QStringLiteral("Other"), QStringLiteral("Test Lesson")});
    int passes = 0;
    bool windowShownAndMenuHidden = true;
    registerProcedure(QStringLiteral("Test Lesson"), [&] {
        ++passes;
        // The result is accumulated, so one pass with the wrong window showing keeps it false to
        // the end.
        windowShownAndMenuHidden =
            windowShownAndMenuHidden && frmPR && frmPR->isVisible() && !frmMenu->isVisible();
        // Checked on the first pass only, as these are the values a visit starts with.
        if (passes == 1) {
            EXPECT_EQ(gChapter, 3);
            EXPECT_EQ(gLesson, 2);
            EXPECT_EQ(gLessonPart, 0);
            EXPECT_EQ(gScreenNum, 0);
            EXPECT_EQ(gLessonName, QStringLiteral("Test Lesson"));
        }
        // Passes 1 and 2 ask for another run and pass 3 does not, which gives the three passes
        // expected below.
        if (passes <= 2)
            gRunLessonAgain = 1;
    });
    DispatchLesson();
    EXPECT_EQ(passes, 3);
    EXPECT_TRUE(windowShownAndMenuHidden);
    EXPECT_EQ(frmPR, nullptr);
    EXPECT_EQ(gLessonWindowReady, 0);
    EXPECT_TRUE(frmMenu->isVisible());
}

TEST_F(DispatcherTest, EachPassStartsFromACleanWindow)
{
    select(1, 1, {QStringLiteral("Test Lesson")});
    int passes = 0;
    // Registered in lower case while the menu shows capitals, so the lookup has to ignore case.
    registerProcedure(QStringLiteral("test lesson"), [&] {
        ++passes;
        // These checks matter on the second pass, when they show that the traces left by the first
        // one are gone.
        EXPECT_EQ(gChoiceCount, 0);
        EXPECT_EQ(gRunLessonAgain, 0);
        EXPECT_EQ(frmPR->pnlLesson->Point(300, 300), pf::vbBlue);
        EXPECT_FALSE(frmPR->picAnswer(1)->isVisible());
        // The red box covers the point (300, 300) tested above, so finding blue there on the next
        // pass proves that the panel was repainted.
        frmPR->pnlLesson->LineBox(0, 0, 600, 500, pf::vbRed, true);
        frmPR->picAnswer(1)->show();
        gChoiceCount = 5;
        if (passes == 1)
            gRunLessonAgain = 1;
    });
    DispatchLesson();
    EXPECT_EQ(passes, 2);
}

TEST_F(DispatcherTest, ATitleThatMatchesNothingEndsTheVisit)
{
    select(1, 1, {QStringLiteral("No Such Lesson")});
    DispatchLesson();
    EXPECT_EQ(frmPR, nullptr);
    EXPECT_TRUE(frmMenu->isVisible());
}

TEST_F(DispatcherTest, ConceptOnlyLessonsRunWithTheSectionBarHidden)
{
    select(2, 1, {QStringLiteral("The Derivative")});
    // Starts at 0 so that the test also fails if the procedure is not called at all.
    int16_t during = 0;
    registerProcedure(QStringLiteral("The Derivative"), [&] { during = gHideNav; });
    DispatchLesson();
    EXPECT_EQ(during, -1);
    EXPECT_EQ(gHideNav, 0);
}

TEST_F(DispatcherTest, UnitTestBuildsItsListAndRunsEachProblemsLesson)
{
    QStringList titles;
    for (int l = 1; l <= gNumLessons(2); ++l)
        titles << gLessonFullTitle(2, l);
    // The unit test is the last entry of its unit, hence the lesson count as the selected number.
    select(2, gNumLessons(2), titles);
    gChapterTestType = 1; // as the main menu's Start Lesson sets it
    QStringList ran;
    pf::test::ScriptedQuestions questions;
    // The forms are expected in this order: set-up before the first problem, results after the
    // last. Both handlers write to ran, which puts them in sequence with the lessons.
    questions
        .expectForm("frmChapterTestStart",
                    [&](QDialog &form) {
                        ran << QStringLiteral("set-up nav %1").arg(gHideNav);
                        EXPECT_EQ(gInChapterTest, 1);
                        auto &start = dynamic_cast<FrmChapterTestStart &>(form);
                        start.optNumProbs(1)->click(); // 2 problems per lesson
                        start.cmdStart->click();
                    })
        .expectForm("frmChapterTestResults", [&](QDialog &form) {
            ran << QStringLiteral("results nav %1").arg(gHideNav);
            EXPECT_EQ(gInChapterTest, 1);
            dynamic_cast<FrmChapterTestResults &>(form).cmdContinue->click();
        });
    // Lesson 1 is registered too, although no problem is expected from it; if it were run, it
    // would show up in ran.
    for (int l = 1; l <= 5; ++l) {
        registerProcedure(gLessonFullTitle(2, l), [&, l] {
            ran << QStringLiteral("lesson %1 problem %2").arg(l).arg(gChapterTestProbNum);
            // Two problems from each of lessons 2 to 5 make 8. At the eighth the status is set to
            // 3 in place of a further advance, and the results form follows.
            if (gChapterTestProbNum < 8)
                ++gChapterTestProbNum;
            else
                gChapterTestStatus = 3;
            gRunLessonAgain = 1;
        });
    }
    DispatchLesson();
    const QStringList expected = {
        QStringLiteral("set-up nav -1"),      QStringLiteral("lesson 2 problem 1"),
        QStringLiteral("lesson 2 problem 2"), QStringLiteral("lesson 3 problem 3"),
        QStringLiteral("lesson 3 problem 4"), QStringLiteral("lesson 4 problem 5"),
        QStringLiteral("lesson 4 problem 6"), QStringLiteral("lesson 5 problem 7"),
        QStringLiteral("lesson 5 problem 8"), QStringLiteral("results nav -1"),
    };
    EXPECT_EQ(ran, expected);
    for (int row = 1; row <= 8; ++row) {
        const QString seed = gChapterTestProbs(row, 2);
        // Seeds are stored as text and differ between runs, so only their range from 0 to 32766 is
        // checked.
        EXPECT_GE(pf::Val(seed), 0);
        EXPECT_LT(pf::Val(seed), 32767);
        // Integer division pairs the rows: rows 1 and 2 give lesson 2, rows 7 and 8 give lesson 5.
        EXPECT_EQ(gChapterTestProbs(row, 5), gLessonShortTitle(2, 2 + (row - 1) / 2));
    }
    EXPECT_EQ(gHideNav, 0);
}

TEST_F(DispatcherTest, DiagnosticTestEndsWithoutCallingAnythingOnceFinished)
{
    select(1, 1, {QStringLiteral("Test Lesson")});
    // With this flag set, the title comes from the diagnostic list and the selected "Test Lesson"
    // is passed over.
    gInDiagTest = 1;
    gDiagTestProbNum = 1;
    gDiagTestStatus = 2; // left from an earlier diagnostic visit: the entry starts it afresh
    int passes = 0;
    // The first question of the diagnostic list.
    registerProcedure(QStringLiteral("REVIEW OF POWERS AND EXPONENTS"), [&] {
        ++passes;
        EXPECT_EQ(gLessonPart, 6);
        gDiagTestStatus = 2; // the last question was answered
        // Asking for another run must have no effect once the status is 2, so the count stays at
        // one pass.
        gRunLessonAgain = 1;
    });
    DispatchLesson();
    // Cleared so that the flag does not carry over into the next test.
    gInDiagTest = 0;
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(frmPR, nullptr);
    EXPECT_TRUE(frmMenu->isVisible());
}

// The whole road: a lesson prints special characters at chosen cells, waits for CONTINUE in
// the real window and returns.
TEST_F(DispatcherTest, TestLessonPrintsSpecialCharactersAndWaitsForContinue)
{
    pf::VirtualClock clock;
    select(1, 1, {QStringLiteral("Test Lesson")});
    bool earlyClickIgnored = false;
    bool returned = false;
    registerProcedure(QStringLiteral("Test Lesson"), [&] {
        while (gLessonWindowReady != 1)
            pf::WaitForEvents();
        // Printing starts in column 5, so Chr(131) lands in column 6 and the y in column 13, the
        // cells examined below.
        Locate(3, 5);
        SetColor(pf::vbYellow);
        kbPrint(QStringLiteral("x") + pf::Chr(131) + QStringLiteral("2 and y") + pf::Chr(221) +
                QStringLiteral("0"));
        Locate(5, 10);
        // Printing after this call is expected in white, so it ends the yellow set above.
        RestorePelkoFont();
        kbPrints(pf::Chr(230) + QStringLiteral(" + ") + pf::Chr(231) + QStringLiteral(" = ") +
                 pf::Chr(249) + QStringLiteral("/2"));
        Locate(7, 1);
        kbPrint(QStringLiteral("40") + pf::Chr(216) + QStringLiteral(" ") + pf::Chr(191) +
                QStringLiteral(" 5") + pf::Chr(216));

        // Wait for CONTINUE as a lesson does.
        frmPR->cmdNavigate(2)->show();
        // The flag is cleared and the start time taken before any click, as the button judges a
        // click by the time passed since the wait began.
        gContinue = 0;
        gWaitStartTime = pf::HighResCounterSeconds();
        // The clicks are queued so that they arrive while the loop below is processing events, as
        // a student's would.
        QTimer::singleShot(0, [&] {
            QTest::mouseClick(frmPR->cmdNavigate(2), Qt::LeftButton);
            // No virtual time has passed at the first click, so it must not count; the one made
            // 0.11 seconds later does.
            earlyClickIgnored = gContinue == 0;
            QDir().mkpath(pf::test::OutputDir());
            frmPR->grab().save(pf::test::OutputDir() + QStringLiteral("/test_lesson_waiting.png"));
            pf::VirtualClock::Advance(0.11);
            QTest::mouseClick(frmPR->cmdNavigate(2), Qt::LeftButton);
        });
        while (gContinue == 0)
            pf::WaitForEvents();

        // The marked cells hold their characters: yellow >= at row 3 column 6, white after pi.
        auto inked = [](int row, int col, int32_t colour) {
            // Cells are 16 pixels wide and rows 25 apart. Row 3, column 6 starts at x = 96, y =
            // 30, and the scan covers x 96 to 111 and y 34 to 58.
            const int x = 16 + 16 * (col - 1);
            const int y = 5 + 25 * (row - 2);
            for (int dy = 4; dy <= 28; ++dy)
                for (int dx = 0; dx < 16; ++dx)
                    if (frmPR->pnlLesson->Point(x + dx, y + dy) == colour)
                        return true;
            return false;
        };
        EXPECT_TRUE(inked(3, 6, pf::vbYellow));
        EXPECT_TRUE(inked(3, 13, pf::vbYellow));
        // Column 4 lies just left of the printed text; finding no ink there shows that the scan
        // tells neighbouring cells apart.
        EXPECT_FALSE(inked(3, 4, pf::vbYellow));
        EXPECT_TRUE(inked(5, 10, pf::vbWhite));
        EXPECT_TRUE(inked(5, 18, pf::vbWhite));
        EXPECT_TRUE(inked(7, 3, pf::vbWhite));
        // Shows that the procedure ran to its end, which the return of DispatchLesson alone would
        // not prove.
        returned = true;
    });
    DispatchLesson();
    EXPECT_TRUE(earlyClickIgnored);
    EXPECT_TRUE(returned);
    EXPECT_EQ(frmPR, nullptr);
    EXPECT_TRUE(frmMenu->isVisible());
}

TEST(LessonRegistrationTest, EveryWrittenLessonIsInTheDispatchTable)
{
    // The lessons register themselves; nothing in the dispatcher names them.
    for (const char *title : {"Review of Powers and Exponents", "Evaluating Functions",
                              "The Coordinate System", "The Slope of a Line", "The Derivative"})
        EXPECT_TRUE(FindLessonProcedure(QString::fromLatin1(title))) << title;
    // An unknown title gives a result that tests as false, so callers can check it before calling.
    EXPECT_FALSE(FindLessonProcedure(QStringLiteral("No Such Lesson")));
}

// Gives the registrations below a valid procedure, so that the title is the only ground for
// refusing them.
void aProcedure() {}

TEST(LessonRegistrationDeathTest, ATitleRegisteredTwiceEndsTheProgram)
{
    // The statement runs in a child process, so the exit does not stop the test program. The
    // lower-case spelling still clashes with the registered "The Slope of a Line".
    EXPECT_EXIT(LessonRegistration(QStringLiteral("the slope of a line"), &aProcedure),
                ::testing::ExitedWithCode(pf::kFatalExitCode), "");
    // "Unit Test" counts as taken as well, so a lesson cannot claim the title under which the
    // dispatcher runs unit tests.
    EXPECT_EXIT(LessonRegistration(QStringLiteral("Unit Test"), &aProcedure),
                ::testing::ExitedWithCode(pf::kFatalExitCode), "");
}

} // namespace
