// Both wiper boxes on one lesson screen: a rule in the second box beside a worked step in the
// first, each with a heading, a fraction and an integral sign; then the first box is wiped.
// The screen is saved as a picture before and after the wipe.

#include "support/test_paths.h"
#include "wiper_box_fixture.h"

#include "engine/boxes/wiper_box2.h"
#include "engine/text/grid.h"
#include "lesson/header.h"
#include "lesson/lesson_state.h"
#include "platform/clock.h"
#include "platform/runtime.h"

#include <QDir>

namespace
{

using pf::Chr;

const int32_t kLightCyan = pf::Rgb(192, 255, 255);

class WiperBoxesScreenTest : public WiperBoxTest
{
  protected:
    void SetUp() override
    {
        WiperBoxTest::SetUp();
        gHideNav = 0;
        gProblemMode = 9;
        gScreenNum = 1;
        gScreenCount = 1;
        gAnimDelay = 0.005;
        frmPR->show();
    }

    static QImage grab() { return frmPR->grab().toImage(); }
    static void save(const QImage &screen, const char *name)
    {
        QDir().mkpath(pf::test::OutputDir());
        EXPECT_TRUE(screen.save(pf::test::OutputDir(u"/") + QString::fromLatin1(name)));
    }
    // Counts the pixels of a colour inside a box's client area on the screenshot.
    static int count(const QImage &screen, pf::PictureBox *box, int32_t colour)
    {
        const QPoint o = box->mapTo(frmPR, QPoint(0, 0)) +
                         QPoint(pf::PictureBox::kBorderPixels, pf::PictureBox::kBorderPixels);
        int n = 0;
        for (int y = 0; y < box->clientHeight(); ++y)
            for (int x = 0; x < box->clientWidth(); ++x)
                if (pf::FromQRgb(screen.pixel(o.x() + x, o.y() + y)) == colour)
                    ++n;
        return n;
    }
};

TEST_F(WiperBoxesScreenTest, TwoBoxesSideBySideAndTheFirstIsWiped)
{
    Header(QStringLiteral("Integration of Monomials"));
    Locate(3, 1);
    WordWrap(QStringLiteral("Integrate each term with the power rule."));

    // The worked step, 17 columns wide; the lessons only centre the first box, so the test
    // moves it to the left edge of lesson column 1 to make room for the rule beside it.
    int16_t ncols = 17;
    float ht = 7;
    wbPrepare(13, ncols, ht, pf::vbWhite, pf::vbBlack);
    wbShow();
    WiperBox().box().Move(frmPR->pnlLesson->Left() + 16 * pf::kTwipsPerPixel,
                          WiperBox().box().Top());
    wbPrintNiceHeading(QStringLiteral("Example"), 1, 2, QStringLiteral("Arial"), -1, 0, 16,
                       pf::vbBlue, pf::vbRed, 1);
    wbkbIntegralSign(3, 1, 1);
    wbLocate(3, 2);
    wbWordWraps(QStringLiteral("x^3^dx = "));
    wbPrintFraction(QStringLiteral("x^4^"), QStringLiteral("4"));
    wbkbPrints(QStringLiteral(" + C"));
    wbLocate(5, 1);
    double num = -7;
    double den = 2;
    wbWordWraps(QStringLiteral("and "));
    wbPrintReducedFraction(num, den, 0.1);

    // The rule, in the light-cyan second box from lesson column 21.
    int16_t ncols2 = 17;
    wb2PrepareAt(13, 21, ncols2, 7, kLightCyan, pf::vbBlack);
    wb2Show();
    QString rule = QStringLiteral("~Power~ Rule");
    wb2PrintNiceHeading(rule, 1, -1, QStringLiteral("Arial"), -1, 0, 16, pf::vbBlue, pf::vbRed, 1);
    wb2kbIntegralSign(3, 1, 1);
    wb2Locate(3, 2);
    wb2WordWraps(QStringLiteral("x^n^dx = "));
    wb2PrintFraction(QStringLiteral("x^n+1^"), QStringLiteral("n+1"));
    wb2Locate(5, 2);
    wb2WordWraps(QStringLiteral("for n ") + Chr(221) + QStringLiteral(" -1"));
    wb2Bracket2(5, 1, 1, 0.4f, QStringLiteral("L"));
    wb2Bracket2(5, 12, 1, 0.4f, QStringLiteral("R"));

    const QImage both = grab();
    save(both, "wiper_boxes_side_by_side.png");

    pf::PictureBox *first = frmPR->picWiperBox;
    pf::PictureBox *second = frmPR->picWiperBox2;
    // Side by side on one row, the second box to the right of the first.
    EXPECT_EQ(first->pixelTop(), second->pixelTop());
    EXPECT_LE(first->pixelLeft() + first->pixelWidth(), second->pixelLeft());
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    // Text, bars and signs in black, headings in blue over red shadows, in both boxes.
    for (pf::PictureBox *box : {first, second}) {
        EXPECT_GT(count(both, box, pf::vbBlack), 300) << box->objectName().toStdString();
        EXPECT_GT(count(both, box, pf::vbBlue), 50) << box->objectName().toStdString();
        EXPECT_GT(count(both, box, pf::vbRed), 10) << box->objectName().toStdString();
    }
    EXPECT_GT(count(both, second, kLightCyan), 10000);
    EXPECT_EQ(rule, QStringLiteral("\"Power\" Rule"));

    pf::VirtualClock clock;
    wbWipe();
    const QImage wiped = grab();
    save(wiped, "wiper_boxes_after_wipe.png");
    const int firstArea = first->clientWidth() * first->clientHeight();
    EXPECT_EQ(count(wiped, first, pf::vbWhite), firstArea) << "the first box is empty";
    EXPECT_EQ(count(wiped, second, pf::vbBlack), count(both, second, pf::vbBlack))
        << "the second box is never wiped";
    // Seven rows: 187 steps of 0.010 s at "Slower".
    EXPECT_NEAR(pf::VirtualClock::Elapsed(), 187 * 0.010, 0.02);
}

} // namespace
