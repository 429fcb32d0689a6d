// Raised runs read as one number on every surface that prints them: the glyphs of a run such as
// the 16 of m^16 are drawn close together, a blank still parts two runs plainly, and every
// raised character keeps its own cell.

#include "answer_box_fixture.h"
#include "support/test_paths.h"

#include "engine/boxes/box_print_info.h"
#include "engine/boxes/comment_box.h"
#include "engine/boxes/wiper_box.h"
#include "engine/text/exponents.h"
#include "engine/text/grid.h"
#include "engine/text/text_state.h"
#include "engine/text/word_wrap.h"
#include "lesson/answer_boxes.h"
#include "lesson/frm_pr.h"
#include "platform/colors.h"
#include "platform/surface.h"
#include "support/image_ink.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace
{

// Two raised runs parted by a blank: five cells. They are the same, so that the second, a new
// run, must show the same ink in its cells as the first.
const QString kRuns = QStringLiteral("^16^ ^16^");
constexpr int kCells = 5;

// Prints the runs with `print` from row 2, column 3 of a fresh wiper box, and gives the
// rectangle of their cells on the box.
QRect InWiperBox(const std::function<void()> &print)
{
    int16_t ncols = 30;
    float ht = 4;
    wbPrepare(20, ncols, ht, pf::vbWhite, pf::vbBlack);
    wbShow();
    wbRestorePelkoFont();
    wbLocate(2, 3);
    print();
    return QRect(16 + 16 * 2, 5 + 25, 16 * kCells, 30);
}

// The same in comment box 1.
QRect InCommentBox(const std::function<void()> &print)
{
    picCommentBoxPrepare2(1, 3, 2, 15, 3, pf::vbWhite, pf::vbBlack, 15, 0);
    picCommentBoxLocate(1, 2, 3);
    print();
    return QRect(4 + 12 * 2, 12, 12 * kCells, 26);
}

struct Surface {
    const char *name;
    std::function<pf::PictureBox &()> box;
    // Prints kRuns; gives the pixel rectangle of the five cells the text takes (its row's full
    // height) and where the print position ends, as x.
    std::function<QRect()> print;
    std::function<int()> endX;
};

class RaisedRunsTest : public AnswerBoxTest
{
};

TEST_F(RaisedRunsTest, TheGlyphsOfARunStandCloseAndABlankPartsTwoRunsOnEverySurface)
{
    const std::vector<Surface> surfaces = {
        {"lesson window, word wrap", []() -> pf::PictureBox & { return *frmPR->pnlLesson; },
         [] {
             frmPR->pnlLesson->Cls();
             RestorePelkoFont();
             Locate(5, 3);
             WordWraps(kRuns);
             return QRect(16 + 16 * 2, 5 + 25 * 3, 16 * kCells, 30);
         },
         [] { return int(gPrintX); }},
        {"answer box", []() -> pf::PictureBox & { return *frmPR->picAnswer(1); },
         [] {
             layoutTwo();
             picAnswerLocate(1, 2, 6);
             picAnswerkbPrintExponentExpression(1, kRuns, 14);
             return QRect(16 * 5, 20, 16 * kCells, 30);
         },
         [] { return int(gpicAnswerX(1)); }},
        {"wiper box, word wrap", []() -> pf::PictureBox & { return *frmPR->picWiperBox; },
         [] { return InWiperBox([] { wbWordWraps(kRuns); }); }, [] { return int(gwbPrintX); }},
        {"wiper box, exponent expression", []() -> pf::PictureBox & { return *frmPR->picWiperBox; },
         [] { return InWiperBox([] { wbkbPrintExponentExpression(kRuns, 14); }); },
         [] { return int(gwbPrintX); }},
        {"comment box, word wrap", []() -> pf::PictureBox & { return *frmPR->picCommentBox(1); },
         [] { return InCommentBox([] { picCommentBoxWordWraps(1, kRuns); }); },
         [] { return int(gpicCommentBoxPrintInfo(1, 6)); }},
        {"comment box, exponent expression",
         []() -> pf::PictureBox & { return *frmPR->picCommentBox(1); },
         [] { return InCommentBox([] { picCommentBoxkbPrintExponentExpression(1, kRuns, 10); }); },
         [] { return int(gpicCommentBoxPrintInfo(1, 6)); }},
    };

    std::vector<QImage> shots;
    for (const Surface &s : surfaces) {
        SCOPED_TRACE(s.name);
        const QRect cells = s.print();
        // Every character keeps its cell: the print position ends after the five cells.
        EXPECT_EQ(s.endX(), cells.right() + 1);

        const QImage image = s.box().image();
        const std::vector<pf::test::InkRun> runs = pf::test::InkRuns(image, cells);
        const std::vector<int> gaps = pf::test::InkGaps(runs);
        ASSERT_FALSE(gaps.empty());
        // One wide gap, the blank between the runs; every other gap lies inside a run and is
        // no wider than the space between two letters of a word.
        const auto widest = std::max_element(gaps.begin(), gaps.end());
        EXPECT_GE(*widest, 8);
        for (auto g = gaps.begin(); g != gaps.end(); ++g)
            if (g != widest)
                EXPECT_LE(*g, 3) << "a gap inside a run";
        // The second run begins afresh in its own cells: its ink is the first's, three cells on.
        const auto split = runs.begin() + (widest - gaps.begin()) + 1;
        const int cell = cells.width() / kCells;
        std::vector<std::pair<int, int>> first;
        std::vector<std::pair<int, int>> second;
        for (auto r = runs.begin(); r != split; ++r)
            first.push_back({r->first + 3 * cell, r->last + 3 * cell});
        for (auto r = split; r != runs.end(); ++r)
            second.push_back({r->first, r->last});
        EXPECT_EQ(first, second);
        shots.push_back(image.copy(cells.adjusted(-16, -4, 16, 4))
                            .scaled((cells.width() + 32) * 4, (cells.height() + 8) * 4));
    }

    // The runs as each surface shows them, four times enlarged, one above the other.
    int height = 0;
    int width = 0;
    for (const QImage &shot : shots) {
        height += shot.height() + 4;
        width = std::max(width, shot.width());
    }
    QImage sheet(width, height, QImage::Format_RGB32);
    sheet.fill(Qt::gray);
    QPainter painter(&sheet);
    int y = 0;
    for (const QImage &shot : shots) {
        painter.drawImage(0, y, shot);
        y += shot.height() + 4;
    }
    painter.end();
    QDir().mkpath(pf::test::OutputDir());
    EXPECT_TRUE(sheet.save(pf::test::OutputDir(u"/raised_runs_on_every_surface.png")));
}

// A glyph drawn closer to the raised run before it stays inside its own cell: the minus of
// x^2^-5 shows all of its ink in its cell, and printing over the raised 2's cell, as a later
// step does, leaves it whole.
TEST_F(RaisedRunsTest, TheGlyphAfterARaisedRunKeepsItsInkInItsOwnCell)
{
    pf::PictureBox &panel = *frmPR->pnlLesson;
    panel.Cls();
    RestorePelkoFont();
    const auto cellLeft = [](int col) { return int(gLeftMargin) + 16 * (col - 1); };
    const auto cellTop = [](int row) { return int(gTopMargin) + 25 * (row - 2); };
    // The ink of the columns [firstCol, lastCol] of a row, in the middle band where a minus lies
    // and raised glyphs do not reach.
    const auto inkAcross = [&](int row, int firstCol, int lastCol) {
        const QRect band(cellLeft(firstCol), cellTop(row) + 14, 16 * (lastCol - firstCol + 1), 9);
        return pf::test::InkRuns(panel.image(), band, pf::ToQRgb(panel.BackColor()));
    };
    // The minus after a plain letter, for its width.
    Locate(4, 3);
    kbPrint(QStringLiteral("x-5"));
    const auto plain = inkAcross(4, 4, 4);
    ASSERT_EQ(plain.size(), 1u);
    const int width = plain.front().width();

    Locate(7, 3);
    kbPrintExponentExpression(QStringLiteral("x^2^-5"), 14);
    const auto shown = [&] {
        const auto runs = inkAcross(7, 4, 5);
        return runs.empty() ? pf::test::InkRun{0, -1} : runs.back();
    };
    const pf::test::InkRun minus = shown();
    EXPECT_EQ(minus.width(), width);
    EXPECT_GE(minus.first, cellLeft(5));
    EXPECT_LT(minus.last, cellLeft(6));

    // The raised 2's cell printed over with a blank.
    Locate(7, 4);
    kbPrint(QStringLiteral(" "));
    const pf::test::InkRun after = shown();
    EXPECT_EQ(after.first, minus.first);
    EXPECT_EQ(after.width(), width);
    panel.image()
        .copy(cellLeft(2), cellTop(7), 16 * 5, 30)
        .scaled(16 * 5 * 4, 30 * 4)
        .save(pf::test::OutputDir(u"/minus_after_raised_run.png"));
}

} // namespace
