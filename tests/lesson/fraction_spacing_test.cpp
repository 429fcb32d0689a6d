// A minus sign in front of a stacked fraction stands clear of the bar on every surface that
// prints signed fractions, so that -1/4 never reads as a double dash.

#include "answer_box_fixture.h"

#include "engine/boxes/wiper_box.h"
#include "engine/text/fractions.h"
#include "engine/text/grid.h"
#include "engine/text/text_state.h"
#include "lesson/answer_boxes.h"
#include "lesson/frm_pr.h"
#include "platform/colors.h"
#include "platform/surface.h"

#include <QDir>
#include <QImage>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace
{

// The inked columns of the rows top to bottom between x1 and x2 (ink: not the background at
// (x1, top)), as runs [first, last].
std::vector<std::pair<int, int>> InkRuns(const QImage &image, int x1, int x2, int top, int bottom)
{
    top = std::max(top, 0);
    bottom = std::min(bottom, image.height() - 1);
    const QRgb back = image.pixel(x1, top);
    std::vector<std::pair<int, int>> runs;
    bool open = false;
    for (int x = x1; x <= x2; ++x) {
        bool any = false;
        for (int y = top; y <= bottom && !any; ++y)
            any = image.pixel(x, y) != back;
        if (any && !open)
            runs.push_back({x, x});
        if (any)
            runs.back().second = x;
        open = any;
    }
    return runs;
}

// The rows of the widest horizontal stretch of ink between x1 and x2: the fraction bar.
std::pair<int, int> BarRows(const QImage &image, int x1, int x2)
{
    const QRgb back = image.pixel(x1, 0);
    int best = 0;
    std::pair<int, int> rows{-1, -1};
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        int longest = 0;
        for (int x = x1; x <= x2; ++x) {
            run = image.pixel(x, y) != back ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        if (longest > best) {
            best = longest;
            rows = {y, y};
        } else if (longest == best && rows.second == y - 1) {
            rows.second = y;
        }
    }
    return rows;
}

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
        const auto [barTop, barBottom] = BarRows(image, x1, x2);
        ASSERT_GE(barTop, 0);
        // Across the bar's rows and a few rows either side: the sign, then the bar.
        const auto runs = InkRuns(image, x1, x2, barTop - 4, barBottom + 4);
        ASSERT_EQ(runs.size(), 2u);
        const int sign = runs[0].second - runs[0].first + 1;
        const int bar = runs[1].second - runs[1].first + 1;
        EXPECT_EQ(bar, 16); // one column
        EXPECT_LT(sign, bar);
        // A gap a reader sees (before, two or three pixels).
        EXPECT_GE(runs[1].first - runs[0].second - 1, 8);
    }
    QDir().mkpath(QStringLiteral(PEMBERIC_TEST_OUTPUT_DIR));
    EXPECT_TRUE(frmPR->picAnswer(1)->image().save(PEMBERIC_TEST_OUTPUT_DIR
                                                  "/signed_fraction_answer_box.png"));
    EXPECT_TRUE(frmPR->picWiperBox->image().save(PEMBERIC_TEST_OUTPUT_DIR
                                                 "/signed_fraction_wiper_box.png"));
    EXPECT_TRUE(frmPR->pnlLesson->image()
                    .copy(0, 180, 320, 100)
                    .save(PEMBERIC_TEST_OUTPUT_DIR "/signed_fraction_lesson_window.png"));
}

} // namespace
