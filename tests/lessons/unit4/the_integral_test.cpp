// The Integral from the main menu: its two concept screens with the section bar hidden, the
// integral sign drawn before f(x)dx, the way back to the menu after the last screen, entering
// at screen 2, and its absence from the unit test. A picture of every wait goes to the test
// output folder.

#include "lesson/dispatcher.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_fixture.h"
#include "lesson/lesson_state.h"
#include "lessons/unit4/The_Integral.h"
#include "platform/surface.h"
#include "shell/frm_menu.h"
#include "support/menu_fixture.h"

namespace
{

using The_Integral::kTitle;

class TheIntegralTest : public LessonRunTest
{
  protected:
    TheIntegralTest() { unit = 4; }
};

TEST_F(TheIntegralTest, TwoScreensWithoutSectionBarThenBackToTheMenu)
{
    pf::test::SelectLesson(kTitle, 4);
    QStringList screens; // the window's text at the last wait of each screen
    QList<int> screenOfWait;
    bool navHidden = true;
    bool signDrawn = false;
    QString formula; // row 7 of screen 2
    driver.onContinue = [&](int n) {
        EXPECT_EQ(gProblemMode, 9);
        navHidden = navHidden && gHideNav == -1 && !frmPR->picNav(1)->isVisible();
        if (screenOfWait.isEmpty() || screenOfWait.back() != gScreenNum)
            screens << QString();
        screens.back() = WindowText();
        screenOfWait << gScreenNum;
        SaveScreenshot(QStringLiteral("the_integral-concept-%1").arg(n, 2, 10, QChar('0')));
        if (gScreenNum == 2) {
            formula = transcript.row(*frmPR->pnlLesson, 7).trimmed();
            // The sign's stem, white about x = 16 + 16 * 13.8 + 8, in the middle of row 7.
            const QImage &image = frmPR->pnlLesson->image();
            for (int x = 240; x < 250; ++x)
                signDrawn = signDrawn || (image.pixel(x, 5 + 25 * 5 + 12) & 0xFFFFFF) == 0xFFFFFF;
        }
        LessonDriver::clickContinue();
    };
    driver.onAnswer = [&](int) { ADD_FAILURE() << "The Integral asks nothing"; };

    DispatchLesson();

    EXPECT_TRUE(frmMenu->isVisible());
    EXPECT_EQ(gHideNav, 0);
    EXPECT_TRUE(navHidden);
    ASSERT_EQ(screens.size(), 2);
    EXPECT_TRUE(Flat(screens[0]).contains(QStringLiteral("the DERIVATIVE.")));
    EXPECT_TRUE(Flat(screens[0]).contains(QStringLiteral("Another key concept is the INTEGRAL.")));
    EXPECT_TRUE(Flat(screens[0]).contains(QStringLiteral("thought of as the anti-derivative.")));
    EXPECT_TRUE(Flat(screens[0]).contains(QStringLiteral("whose derivative is the first")));
    EXPECT_TRUE(Flat(screens[1]).contains(QStringLiteral("generally shown as follows:")));
    EXPECT_EQ(formula, QStringLiteral("∫f(x)dx"));
    EXPECT_TRUE(Flat(screens[1]).contains(QStringLiteral("how integrals are used to solve")));
    EXPECT_EQ(screenOfWait, (QList<int>{1, 1, 1, 1, 2, 2}));
    EXPECT_TRUE(signDrawn);
}

TEST_F(TheIntegralTest, EnteringAtScreenTwoEndsTheLessonAfterItAndTheUnitTestSkipsIt)
{
    pf::test::SelectLesson(kTitle, 4);
    QList<int> screens;
    driver.onContinue = [&](int n) {
        if (n == 0) {
            pf::VirtualClock::Advance(0.11); // past the settle guard of a new wait
            frmPR->picScreenNum_Click(2);
            return;
        }
        EXPECT_FALSE(frmPR->picNav(1)->isVisible());
        screens << gScreenNum;
        LessonDriver::clickContinue();
    };
    DispatchLesson();
    EXPECT_EQ(screens, (QList<int>{2, 2}));
    EXPECT_TRUE(frmMenu->isVisible());
    EXPECT_EQ(gNotInChapterTest(4, 1), 1);
}

TEST_F(TheIntegralTest, ReturnToMenuDuringAWaitLeavesAtOnce)
{
    pf::test::SelectLesson(kTitle, 4);
    int waits = 0;
    driver.onContinue = [&](int) {
        ++waits;
        EXPECT_FALSE(Flat(WindowText()).contains(QStringLiteral("INTEGRAL")));
        LessonDriver::clickNavigate(3);
    };
    DispatchLesson();
    EXPECT_EQ(waits, 1);
    EXPECT_TRUE(frmMenu->isVisible());
}

} // namespace
