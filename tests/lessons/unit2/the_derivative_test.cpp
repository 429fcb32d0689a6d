// The Derivative from the main menu: its seven concept screens with the section bar hidden, the
// secant closing in on the tangent in the graph panel, and the way back to the menu after the
// last screen. A picture of every wait goes to the test output folder.

#include "lesson/dispatcher.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_fixture.h"
#include "lesson/lesson_state.h"
#include "lessons/unit2/The_Derivative.h"
#include "platform/colors.h"
#include "platform/surface.h"
#include "shell/frm_menu.h"
#include "support/menu_fixture.h"

#include <QWidget>
#include <map>

namespace
{

using The_Derivative::kTitle;

class TheDerivativeTest : public LessonRunTest
{
  protected:
    TheDerivativeTest() { unit = 2; }

    // The colour under the panel point (x, y) of the graph's own scale.
    static int32_t PanelColour(double x, double y) { return frmPR->picGraph2D(1)->Point(x, y); }
};

double Curve(double x)
{
    return (x - 2) * (x - 2) / 8 + 1;
}

// The height at x of the secant from a = (3, 1.05) through the curve's point at 3 + step.
double Secant(double step, double x)
{
    const double m = (Curve(3 + step) - 1.05) / step;
    return 1.05 + (x - 3) * m;
}

TEST_F(TheDerivativeTest, SevenScreensWithoutSectionBarThenBackToTheMenu)
{
    pf::test::SelectLesson(kTitle, 2);
    QStringList screens;                      // the window's text at the last wait of each screen
    QList<std::map<int, QString>> screenRows; // and its rows
    QList<int> screenOfWait;
    int16_t lastScreen = 0;
    bool navHidden = true;
    bool firstSecantShown = false, lastSecantShown = false, firstSecantGone = false;
    driver.onContinue = [&](int n) {
        EXPECT_EQ(gProblemMode, 9);
        navHidden = navHidden && gHideNav == -1 && !frmPR->picNav(1)->isVisible();
        if (gScreenNum != lastScreen) {
            screens << QString();
            screenRows.append(std::map<int, QString>());
        }
        lastScreen = gScreenNum;
        screens.back() = WindowText();
        screenRows.back() = transcript.rows(*frmPR->pnlLesson);
        screenOfWait << gScreenNum;
        SaveScreenshot(QStringLiteral("the_derivative-concept-%1").arg(n, 2, 10, QChar('0')));
        if (gScreenNum == 4 && frmPR->picGraph2D(1)->isVisible()) {
            // Sampled half way along the secants, where no label or curve point lies.
            if (PanelColour(8.5, Secant(4, 8.5)) == pf::vbRed)
                firstSecantShown = true;
            if (PanelColour(8.5, Secant(0.9, 8.5)) == pf::vbRed) {
                lastSecantShown = true;
                firstSecantGone = PanelColour(8.5, Secant(4, 8.5)) == pf::vbWhite;
            }
        }
        LessonDriver::clickContinue();
    };
    driver.onAnswer = [&](int) { ADD_FAILURE() << "The Derivative asks nothing"; };

    DispatchLesson();

    EXPECT_TRUE(frmMenu->isVisible());
    EXPECT_EQ(gHideNav, 0);
    EXPECT_TRUE(navHidden);
    ASSERT_EQ(screens.size(), 7);
    EXPECT_TRUE(Flat(screens[0]).contains(QStringLiteral("the DERIVATIVE, one of the most")));
    EXPECT_TRUE(Flat(screens[0]).contains(QStringLiteral("by an amount Δy.")));
    EXPECT_TRUE(Flat(screens[1]).contains(QStringLiteral("(change in y)/(change in x)")));
    EXPECT_TRUE(Flat(screens[1]).contains(QStringLiteral("(Δy)/(Δx)")));
    EXPECT_TRUE(Flat(screens[3]).contains(QStringLiteral("(f(a+Δx)-f(a))/(Δx)")));
    EXPECT_TRUE(Flat(screens[3]).contains(QStringLiteral("approaches zero\".")));
    // The slope's "tan" is set smaller, hanging from the m: its subscript, in the m's row, and
    // the row under it reads as it shows.
    const auto row = [&](int screen, int r) { return screenRows[screen - 1][r]; };
    EXPECT_EQ(row(4, 14).trimmed(), QStringLiteral("m_(tan) = lim (f(a+Δx)-f(a))/(Δx)"));
    EXPECT_EQ(row(4, 15).trimmed(), QStringLiteral("Δx→0"));
    EXPECT_EQ(row(4, 17), QStringLiteral("In this definition, m_(tan) refers to the"));
    EXPECT_EQ(row(4, 18), QStringLiteral("slope of the tangent to the curve"));
    EXPECT_EQ(row(4, 19), QStringLiteral("at x = a."));
    EXPECT_EQ(row(5, 5).trimmed(), QStringLiteral("m_(tan) = lim (f(x+Δx)-f(x))/(Δx)"));
    EXPECT_TRUE(Flat(screens[4]).contains(QStringLiteral("(f(x+Δx)-f(x))/(Δx)")));
    EXPECT_TRUE(Flat(screens[4]).contains(QStringLiteral("THE DERIVATIVE.")));
    EXPECT_TRUE(Flat(screens[5]).contains(QStringLiteral("y'")));
    EXPECT_TRUE(Flat(screens[5]).contains(QStringLiteral("f'(x)")));
    EXPECT_TRUE(Flat(screens[5]).contains(QStringLiteral("(d)/(dx)(y)")));
    EXPECT_TRUE(Flat(screens[6])
                    .endsWith(QStringLiteral("uses of the derivative in solving "
                                             "problems.")));
    // The waits per screen: 3, 4, 2, 13, 3, 6, 2.
    EXPECT_EQ(screenOfWait.count(1), 3);
    EXPECT_EQ(screenOfWait.count(4), 13);
    EXPECT_EQ(screenOfWait.size(), 33);
    EXPECT_TRUE(firstSecantShown);
    EXPECT_TRUE(lastSecantShown);
    EXPECT_TRUE(firstSecantGone);
}

TEST_F(TheDerivativeTest, EnteringAtTheSecantScreenRunsOnToTheLastAndTheUnitTestSkipsTheLesson)
{
    pf::test::SelectLesson(kTitle, 2);
    QList<int> screens;
    driver.onContinue = [&](int n) {
        if (n == 0) {
            pf::VirtualClock::Advance(0.11); // past the settle guard of a new wait
            frmPR->picScreenNum_Click(4);
            return;
        }
        screens << gScreenNum;
        LessonDriver::clickContinue();
    };
    DispatchLesson();
    ASSERT_FALSE(screens.isEmpty());
    EXPECT_EQ(screens.front(), 4);
    EXPECT_EQ(screens.back(), 7);
    EXPECT_EQ(screens.size(), 13 + 3 + 6 + 2);
    EXPECT_EQ(gNotInChapterTest(2, 1), 1);
}

} // namespace
