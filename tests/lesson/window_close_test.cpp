// The desktop closing the lesson window (its close button, Alt+F4, the taskbar's Close), sent
// through the window system as the desktop sends it, in the middle of a real visit started from
// the menu: the visit ends as Return to Menu ends it, or a running test asks first.

#include "lesson/dispatcher.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_driver.h"
#include "lesson/lesson_state.h"
#include "lesson/template_test_lesson.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "records/records_state.h"
#include "shell/frm_menu.h"
#include "support/desktop_close.h"
#include "support/hang_limit.h"
#include "support/menu_fixture.h"
#include "support/scripted_questions.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace
{

using Template_Test_Lesson::kTitle;

using pf::test::CloseFromTheDesktop;

class LessonWindowClose : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        pf::test::OpenMenuForLessons();
        gTestingCounter = 0;
        pf::test::SelectLesson(kTitle);
        Template_Test_Lesson::Register();
        gSessionRecords = SessionList();
    }
    void TearDown() override
    {
        hangGuard_.stop();
        RegisterLessonProcedure(kTitle, nullptr);
        pf::test::CloseMenu();
    }

    // The desktop's close, in the middle of the visit. A visit the close does not end hangs in
    // the lesson's wait: past the hang limit the test says so and leaves the lesson itself.
    void closeFromTheDesktop()
    {
        CloseFromTheDesktop(frmPR);
        if (hangGuard_.isActive())
            return;
        hangGuard_.setSingleShot(true);
        hangGuard_.callOnTimeout([] {
            if (!frmPR)
                return;
            ADD_FAILURE() << "the close did not end the visit";
            frmPR->mnuFileReturn_Click();
        });
        hangGuard_.start(pf::test::kHangLimitMs);
    }

    pf::VirtualClock clock;
    LessonDriver driver;
    QTimer hangGuard_;
};

// Where the student is when the desktop closes the window: a concept screen, an example, a
// practice problem waiting for its answer. Each place is a test of its own, so that a close that
// does not end the visit fails by its own hang limit, well inside ctest's limit for one test,
// naming the place where it hung.
enum class Where { Concept, Example, Practice };

class LessonWindowCloseAt : public LessonWindowClose, public ::testing::WithParamInterface<Where>
{
};

TEST_P(LessonWindowCloseAt, ClosingMidLessonReturnsToTheMenu)
{
    const Where where = GetParam();
    bool windowStayedUntilTheVisitEnded = false;
    auto close = [&] {
        closeFromTheDesktop();
        windowStayedUntilTheVisitEnded = frmPR && frmPR->isVisible();
    };
    driver.onContinue = [&](int n) {
        if (where == Where::Concept && n == 1)
            close();
        else if (where == Where::Example && gProblemMode == 4)
            close();
        else if (where == Where::Practice && gProblemMode == 9)
            LessonDriver::clickSection(3);
        else
            LessonDriver::clickContinue();
    };
    driver.onAnswer = [&](int) {
        if (where == Where::Practice)
            close();
        else
            ADD_FAILURE() << "the lesson went on to a problem";
    };
    pf::test::ScriptedQuestions questions; // nothing asks: no test runs
    DispatchLesson();
    EXPECT_TRUE(windowStayedUntilTheVisitEnded);
    EXPECT_EQ(frmPR, nullptr);
    EXPECT_TRUE(frmMenu->isVisible());
    EXPECT_EQ(gReturnToMenu, 1);
}

INSTANTIATE_TEST_SUITE_P(OnEachScreen, LessonWindowCloseAt,
                         ::testing::Values(Where::Concept, Where::Example, Where::Practice),
                         [](const ::testing::TestParamInfo<Where> &info) {
                             switch (info.param) {
                             case Where::Concept:
                                 return "OnAConceptScreen";
                             case Where::Example:
                                 return "InAnExample";
                             case Where::Practice:
                                 return "AtAPracticeProblem";
                             }
                             return "Unknown";
                         });

// In a lesson test the desktop's close asks as Return to Menu does: No keeps the student in the
// test, on the same problem; Yes ends the test and the visit.
TEST_F(LessonWindowClose, ClosingDuringALessonTestAsksFirst)
{
    int stayedOnProblem = 0;
    driver.onContinue = [&](int) {
        if (gInLessonTest == 0)
            LessonDriver::clickSection(4);
        else
            LessonDriver::clickContinue();
    };
    driver.onAnswer = [&](int n) {
        ASSERT_EQ(n, 0) << "the close left the test running";
        closeFromTheDesktop(); // answered No
        if (frmPR && frmPR->isVisible() && gInLessonTest == 1 && gLessonTestProbNum == 1 &&
            gReturnToMenu == 0)
            ++stayedOnProblem;
        closeFromTheDesktop(); // answered Yes
    };
    pf::test::ScriptedQuestions questions;
    questions.expectMessage(QStringLiteral("You are doing a Lesson Test."), pf::vbNo)
        .expectMessage(QStringLiteral("You are doing a Lesson Test."), pf::vbYes);
    DispatchLesson();
    EXPECT_EQ(stayedOnProblem, 1);
    EXPECT_EQ(questions.unanswered(), 0);
    ASSERT_FALSE(questions.asked().empty());
    EXPECT_EQ(questions.asked()[0].buttons, pf::vbYesNo + pf::vbExclamation + pf::vbDefaultButton2);
    EXPECT_EQ(frmPR, nullptr);
    EXPECT_TRUE(frmMenu->isVisible());
    EXPECT_EQ(gInLessonTest, 0);
}

// The diagnostic test asks too, and a Yes marks it ended, as Esc does; the window itself stays
// for the dispatcher to unload.
TEST_F(LessonWindowClose, TheDiagnosticTestIsMarkedEndedByTheClose)
{
    LoadFrmPR()->show();
    ClearTestState();
    gInDiagTest = 1;
    gDiagTestAborted = 0;
    gReturnToMenu = 0;
    pf::test::ScriptedQuestions questions;
    questions.expectMessage(QStringLiteral("You are doing a Diagnostic Test."), pf::vbYes);
    CloseFromTheDesktop(frmPR);
    EXPECT_TRUE(frmPR->isVisible());
    EXPECT_EQ(gDiagTestAborted, 1);
    EXPECT_EQ(gReturnToMenu, 1);
    gInDiagTest = 0;
    UnloadFrmPR();
}

} // namespace
