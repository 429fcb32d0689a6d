// The program's windows as the desktop treats them: a close request from the desktop (its close
// button, Alt+F4, the taskbar's Close), sent through the window system as the desktop sends it,
// never leaves the program running with no window; and on a screen smaller than a window the
// window is moved in so that its title and menu bars can be reached.
//
// SmallScreen runs on the offscreen screen of the test run (800 x 800) and once more on a screen
// of 800 x 600 (tests/CMakeLists.txt), the smallest a school has.

#include "shell_fixture.h"

#include "lesson/frm_pr.h"
#include "platform/clock.h"
#include "records/frm_display_session.h"
#include "records/frm_students.h"
#include "shell/frm_tour.h"
#include "shell/screen_checks.h"
#include "support/desktop_close.h"
#include "support/hang_limit.h"
#include "support/scripted_questions.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <functional>

namespace
{

using pf::test::CloseFromTheDesktop;

using WindowsTest = ShellTest;

// Each window the menu opens, closed by the desktop: it closes into the menu as its own Close,
// OK or Return to Menu does; the menu is on the screen after it.
TEST_F(WindowsTest, NoWindowClosesIntoAProgramWithoutAWindow)
{
    startUp();
    const struct {
        const char *form;
        std::function<void()> open;
        bool closes;                          // false: the form refuses the close and stays
        std::function<void(QDialog &)> leave; // how the test leaves a form that stayed
    } cases[] = {
        {"frmHelp", [] { frmMenu->mnuHelpProgramOverview->trigger(); }, true, {}},
        {"frmTechSupport", [] { frmMenu->mnuHelpTechSupport->trigger(); }, true, {}},
        {"frmAbout", [] { frmMenu->mnuHelpAbout->trigger(); }, true, {}},
        {"frmStudents", [] { ShowStudentNameManager(); }, true, {}},
        {"FrmDisplaySession", [] { frmMenu->mnuRecordsSessionSee->trigger(); }, true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        bool visibleAfterClose = false;
        pf::test::ScriptedQuestions questions;
        questions.expectForm(QString::fromLatin1(c.form), [&](QDialog &form) {
            CloseFromTheDesktop(&form);
            visibleAfterClose = form.isVisible();
            if (visibleAfterClose && c.leave)
                c.leave(form);
        });
        c.open();
        EXPECT_EQ(questions.unanswered(), 0);
        EXPECT_EQ(visibleAfterClose, !c.closes);
        EXPECT_TRUE(frmMenu->isVisible());
    }

    // The tour stands in for the menu: closed, it brings the menu back.
    frmMenu->mnuHelpProgramTour_Click();
    ASSERT_NE(frmTour, nullptr);
    EXPECT_FALSE(frmMenu->isVisible());
    CloseFromTheDesktop(frmTour);
    EXPECT_EQ(frmTour, nullptr);
    EXPECT_TRUE(frmMenu->isVisible());
    pf::DoEvents();
}

class SmallScreen : public ShellTest
{
  protected:
    // The window's frame, and its menu bar if it has one, start on the screen; a window that
    // fits lies wholly on it.
    static void ExpectReachable(const QWidget &window)
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect frame = window.frameGeometry();
        SCOPED_TRACE(testing::Message()
                     << window.objectName().toStdString() << " at " << frame.x() << "," << frame.y()
                     << " on " << area.width() << " x " << area.height());
        EXPECT_TRUE(area.contains(frame.topLeft()));
        if (frame.width() <= area.width()) {
            EXPECT_LE(frame.right(), area.right());
        }
        if (frame.height() <= area.height()) {
            EXPECT_LE(frame.bottom(), area.bottom());
        }
        if (const auto *main = qobject_cast<const QMainWindow *>(&window)) {
            const QMenuBar *bar = main->menuBar();
            EXPECT_TRUE(area.contains(bar->mapToGlobal(QPoint(0, 0))));
        }
    }
};

// On a screen narrower or lower than the menu, start-up still says the screen is too small, and
// the menu, the lesson window and the tour, each larger than such a screen, are moved in.
TEST_F(SmallScreen, TheLargeWindowsAreMovedOntoTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    pf::SetScreenFactsForTest(96, area.width(), pf::OsVersion{6, 1, pf::kPlatformWindowsNt});
    pf::test::ScriptedQuestions questions;
    if (area.width() <= 800)
        questions.expectMessage(QStringLiteral("The screen resolution setting for your monitor"));
    startUp();
    waitForTheScreenChecks();
    ASSERT_GT(frmMenu->frameGeometry().width(), area.width())
        << "the screen is as wide as the menu: nothing to move in";
    ExpectReachable(*frmMenu);

    LoadFrmPR()->show();
    ExpectReachable(*frmPR);
    UnloadFrmPR();

    frmMenu->mnuHelpProgramTour_Click();
    ASSERT_NE(frmTour, nullptr);
    ExpectReachable(*frmTour);
    frmTour->cmdNav(3)->click();
    pf::DoEvents();
}

} // namespace
