// A minus sign in front of a stacked fraction stands clear of the bar on every surface that
// prints signed fractions, so that -1/4 never reads as a double dash.

#include "answer_box_fixture.h"
#include "support/test_paths.h"

#include "engine/boxes/wiper_box.h"
#include "engine/text/fractions.h"
#include "engine/text/grid.h"
#include "engine/text/text_state.h"
#include "lesson/answer_boxes.h"
#include "lesson/frm_pr.h"
#include "platform/colors.h"
#include "platform/surface.h"
#include "support/image_ink.h"

#include <QDir>
#include <QImage>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace
{

struct SignedFraction {
    const char *name;
    std::function<pf::PictureBox &()> box;
    // Prints -1/4 (a one-column bar, the narrowest) and gives the x range from the cell before
    // the sign's to the end of the fraction.
    std::function<std::pair<int, int>()> print;
};

class FractionSpacingTest : public AnswerBoxTest
{
};

TEST_F(FractionSpacingTest, AMinusBeforeAStackedFractionStandsClearOfTheBar)
{
    const std::vector<SignedFraction> cases = {
        {"lesson window", []() -> pf::PictureBox & { return *frmPR->pnlLesson; },
         [] {
             frmPR->pnlLesson->Cls();
             RestorePelkoFont();
             Locate(10, 3);
             kbPrints(QStringLiteral("x = "));
             double num = 1;
             double den = -4;
             PrintMixedNumber(num, den, 0.1);
             return std::pair{16 + 16 * 5, 16 + 16 * 8 - 1}; // columns 6 to 8
         }},
        {"wiper box", []() -> pf::PictureBox & { return *frmPR->picWiperBox; },
         [] {
             int16_t ncols = 30;
             float ht = 5;
             wbPrepare(20, ncols, ht, pf::vbWhite, pf::vbBlack);
             wbShow();
             wbRestorePelkoFont();
             wbLocate(3, 3);
             wbkbPrints(QStringLiteral("x = "));
             double num = -1;
             double den = 4;
             wbPrintReducedFraction(num, den, 0.1);
             return std::pair{16 + 16 * 5, 16 + 16 * 8 - 1};
         }},
        {"answer box", []() -> pf::PictureBox & { return *frmPR->picAnswer(1); },
         [] {
             picAnswerSetParameters(2, 14, 1, 21, 0, 15, 80, 27); // as tall as a lesson's
             picAnswerLayout();
             picAnswerLocate(1, 2.1, 6);
             picAnswerPrintMixedNumber(1, QStringLiteral("-1"), QStringLiteral("4"), 0, 1);
             return std::pair{16 * 3, 16 * 6 - 1}; // the sign's cell is column 5
         }},
    };
    for (const SignedFraction &c : cases) {
        SCOPED_TRACE(c.name);
        const auto [x1, x2] = c.print();
        const QImage image = c.box().image();
        const pf::test::InkBar bar = pf::test::LongestInkBar(image, x1, x2, image.pixel(x1, 0));
        ASSERT_GE(bar.top, 0);
        // Across the bar's rows and a few rows either side: the sign, then the bar.
        const auto runs =
            pf::test::InkRuns(image, QRect(QPoint(x1, bar.top - 4), QPoint(x2, bar.bottom + 4)));
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(runs[1].width(), 16); // one column
        EXPECT_LT(runs[0].width(), runs[1].width());
        // A gap a reader sees (before, two or three pixels).
        EXPECT_GE(pf::test::InkGaps(runs).front(), 8);
    }
    QDir().mkpath(pf::test::OutputDir());
    EXPECT_TRUE(
        frmPR->picAnswer(1)->image().save(pf::test::OutputDir(u"/signed_fraction_answer_box.png")));
    EXPECT_TRUE(
        frmPR->picWiperBox->image().save(pf::test::OutputDir(u"/signed_fraction_wiper_box.png")));
    EXPECT_TRUE(frmPR->pnlLesson->image()
                    .copy(0, 180, 320, 100)
                    .save(pf::test::OutputDir(u"/signed_fraction_lesson_window.png")));
}

} // namespace
