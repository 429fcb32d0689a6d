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
#include "support/hang_limit.h"
#include "support/menu_fixture.h"
#include "support/scripted_questions.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

namespace
{

using Template_Test_Lesson::kTitle;

// What the window system hands the window for the desktop's close request (WM_DELETE_WINDOW on
// X11): a spontaneous close event on the window, which asks the widget and hides it when the
// widget accepts. (QWindow::close() would be the program's own close, not the desktop's.)
void CloseFromTheDesktop(QWidget *window)
{
    ASSERT_NE(window->windowHandle(), nullptr);
    QCloseEvent request;
    QSpontaneKeyEvent::setSpontaneous(&request);
    QCoreApplication::instance()->notify(window->windowHandle(), &request);
}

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

TEST_F(LessonWindowClose, ClosingMidLessonReturnsToTheMenu)
{
    // Where the student is when the desktop closes the window: a concept screen, an example, a
    // practice problem waiting for its answer.
    enum class Where { Concept, Example, Practice };
    for (const Where where : {Where::Concept, Where::Example, Where::Practice}) {
        SCOPED_TRACE(static_cast<int>(where));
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
}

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
    EXPECT_EQ(questions.asked()[0].buttons, pf::vbYesNo + pf::vbExclamation);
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
