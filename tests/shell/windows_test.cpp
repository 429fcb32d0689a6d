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
#include "records/teacher_access.h"
#include "shell/frm_tour.h"
#include "shell/screen_checks.h"
#include "support/desktop_close.h"
#include "support/hang_limit.h"
#include "support/param_names.h"
#include "support/scripted_questions.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>
#include <functional>
#include <map>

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

// Shows each form as the program does (the desktop's own handler, which keeps a box on the
// screen), and runs the script's action for it once it is shown. A message nobody expected fails
// the test.
class RealFormsByScript final : public pf::QuestionHandler
{
  public:
    RealFormsByScript()
    {
        previous_ = pf::CurrentQuestionHandler();
        pf::SetQuestionHandler(nullptr);
        real_ = pf::CurrentQuestionHandler();
        pf::SetQuestionHandler(this);
    }
    ~RealFormsByScript() override { pf::SetQuestionHandler(previous_); }

    std::map<QString, std::function<void(QDialog &)>> acts;

    int message(const QString &prompt, int, const QString &) override
    {
        ADD_FAILURE() << "Unexpected message: " << prompt.toStdString();
        return pf::vbCancel;
    }
    QString input(const QString &prompt, const QString &, const QString &) override
    {
        ADD_FAILURE() << "Unexpected input box: " << prompt.toStdString();
        return {};
    }
    int modalForm(QDialog *dialog) override
    {
        const auto act = acts.find(dialog->objectName());
        if (act == acts.end()) {
            ADD_FAILURE() << "Unexpected form " << dialog->objectName().toStdString();
            return QDialog::Rejected;
        }
        QTimer::singleShot(0, dialog, [dialog, act = act->second] { act(*dialog); });
        return real_->modalForm(dialog);
    }
    void beep() override {}

  private:
    pf::QuestionHandler *previous_ = nullptr;
    pf::QuestionHandler *real_ = nullptr;
};

// Runs what a minimise set going, then what that ran.
void SettleTheDesktop()
{
    for (int turn = 0; turn < 2; ++turn) {
        bool ran = false;
        QTimer::singleShot(0, [&ran] { ran = true; });
        QElapsedTimer waited;
        waited.start();
        while (!ran && waited.elapsed() < pf::test::kHangLimitMs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
}

bool OnTheScreen(const QWidget *window)
{
    return window->isVisible() && !window->isMinimized();
}

enum class Minimised { Under, WindowThenUnder, UnderThenWindow };

struct OverCase {
    const char *form;  // the window minimised with the one under it
    const char *under; // frmMenu, or the window it was opened over
    std::function<void()> open;
    Minimised order;
};

class WindowUnderTest : public ShellTest, public ::testing::WithParamInterface<OverCase>
{
};

// Each window the Records menu opens, and Edit Student Name over the name manager, belongs to the
// window under it (its transient parent, which the window system reads): minimised, the window
// under it alone or both in either order, the two come back together; closed, it leaves the menu
// on the screen.
TEST_P(WindowUnderTest, TheWindowAndTheOneUnderItComeBackTogether)
{
    const OverCase c = GetParam();
    startUp();
    ASSERT_EQ(SetTeacherPassword(QStringLiteral("Owl-17")), TeacherPasswordSaved::Saved);
    frmMenu->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frmMenu));
    const QString target = QString::fromLatin1(c.form);
    bool reached = false;
    const auto minimiseAndClose = [&](QDialog &window) {
        reached = true;
        QWidget *under = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String(c.under) && top->isVisible())
                under = top;
        ASSERT_NE(under, nullptr);
        EXPECT_EQ(window.parentWidget() ? window.parentWidget()->window() : nullptr, under);
        ASSERT_NE(window.windowHandle(), nullptr);
        EXPECT_EQ(window.windowHandle()->transientParent(), under->windowHandle())
            << "the window belongs to no window of the program's, or to another";
        QWidget *first =
            c.order == Minimised::WindowThenUnder ? static_cast<QWidget *>(&window) : under;
        QWidget *next = c.order == Minimised::WindowThenUnder   ? under
                        : c.order == Minimised::UnderThenWindow ? &window
                                                                : nullptr;
        pf::test::MinimiseFromTheDesktop(first);
        QCoreApplication::processEvents();
        if (next)
            pf::test::MinimiseFromTheDesktop(next);
        SettleTheDesktop();
        EXPECT_TRUE(OnTheScreen(&window)) << "the window stayed minimised";
        EXPECT_TRUE(OnTheScreen(under)) << "the window under it stayed minimised";
        window.reject();
    };
    RealFormsByScript forms;
    forms.acts[target] = minimiseAndClose;
    if (target != QLatin1String("frmTeacherPassword"))
        forms.acts[QStringLiteral("frmTeacherPassword")] = [](QDialog &dialog) {
            auto &guard = static_cast<FrmTeacherPassword &>(dialog);
            guard.txtPassword->setText(QStringLiteral("Owl-17"));
            guard.cmdOK->click();
        };
    if (target == QLatin1String("frmAddStudent"))
        forms.acts[QStringLiteral("frmStudents")] = [](QDialog &dialog) {
            auto &names = static_cast<FrmStudents &>(dialog);
            names.lstStudents->setCurrentRow(0);
            names.cmdStudent[2]->click(); // Edit Selected Student's Name
            dialog.reject();
        };
    c.open();
    EXPECT_TRUE(reached) << c.form << " never opened";
    SettleTheDesktop();
    EXPECT_TRUE(OnTheScreen(frmMenu)) << "the menu stayed minimised after the window closed";
}

std::vector<OverCase> OverCases()
{
    const struct {
        const char *form;
        const char *under;
        std::function<void()> open;
    } windows[] = {
        {"frmRecords", "frmMenu", [] { frmMenu->mnuRecordsRecords->trigger(); }},
        {"frmStudents", "frmMenu", [] { frmMenu->mnuRecordsStudents->trigger(); }},
        {"frmTeacherPassword", "frmMenu", [] { frmMenu->mnuRecordsRecords->trigger(); }},
        {"frmDisplaySession", "frmMenu", [] { frmMenu->mnuRecordsSessionSee->trigger(); }},
        {"frmAddStudent", "frmStudents", [] { frmMenu->mnuRecordsStudents->trigger(); }},
    };
    std::vector<OverCase> cases;
    for (const auto &w : windows)
        for (const Minimised order :
             {Minimised::Under, Minimised::WindowThenUnder, Minimised::UnderThenWindow})
            cases.push_back({w.form, w.under, w.open, order});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(
    RecordsMenu, WindowUnderTest, ::testing::ValuesIn(OverCases()),
    pf::test::NamedBy([](const OverCase &c) {
        const char *orders[] = {"under minimised", "window then under", "under then window"};
        return std::string(c.form) + " " + orders[static_cast<int>(c.order)];
    }));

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
