// The documentation browser's topics on animation and on moving controls, run from the menu in
// the real lesson window: what each live demonstration leaves on the lesson window, read from its
// pixels at the waits around it.

#include "devtools/browser_fixture.h"
#include "engine/graphics/animation.h"
#include "lesson/frm_pr.h"
#include "platform/clock.h"
#include "platform/colors.h"
#include "platform/surface.h"

#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <vector>

namespace
{

const QRgb kBlue = pf::ToQRgb(pf::vbBlue);
const QRgb kWhite = pf::ToQRgb(pf::vbWhite);
const QRgb kCyan = pf::ToQRgb(pf::vbCyan);

// The cells from (row, col), cols wide and rows high, in lesson-window pixels.
QRect Cells(int row, int col, int cols = 1, int rows = 1)
{
    return {16 + 16 * (col - 1), 5 + 25 * (row - 2), 16 * cols, 25 * rows};
}

int PixelsOf(const QImage &image, const QRect &area, QRgb colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return count;
}

// The scanlines of the area (as y) that are white from edge to edge.
std::vector<int> WhiteLines(const QImage &image, const QRect &area)
{
    std::vector<int> lines;
    for (int y = area.top(); y <= area.bottom(); ++y)
        if (PixelsOf(image, QRect(area.left(), y, area.width(), 1), kWhite) == area.width())
            lines.push_back(y);
    return lines;
}

// How many pixels of the area are not the lesson window's blue.
int InkIn(const QImage &image, const QRect &area)
{
    return area.width() * area.height() - PixelsOf(image, area, kBlue);
}

// The colour a list entry (at most 24 columns from column 1) is printed in, read where no
// descender of the row above reaches.
std::string EntryColour(const QImage &image, int row)
{
    const QRect entry = Cells(row, 1, 24).adjusted(0, 4, 0, 0);
    const int cyan = PixelsOf(image, entry, kCyan);
    const int white = PixelsOf(image, entry, kWhite);
    if (cyan > 0 && white == 0)
        return "cyan";
    if (white > 0 && cyan == 0)
        return "white";
    return "mixed or empty";
}

// The top-left corner of a box lying over the lesson window, in the window's pixels.
QPoint OverLesson(const QWidget &box)
{
    return box.mapToGlobal(QPoint()) - frmPR->pnlLesson->mapToGlobal(QPoint());
}

// A rectangle move of the lesson window and the virtual time at which it began and ended.
struct TimedMove {
    QRect from, to;
    bool erasing = false;
    double began = 0, ended = 0;
};

class AnimationTopicsTest : public DocumentationBrowserTest
{
  protected:
    void TearDown() override
    {
        SetMoveWitness({});
        DocumentationBrowserTest::TearDown();
    }

    // From now on every move of the lesson window is kept in `moves`.
    void WatchMoves()
    {
        moves.clear();
        SetMoveWitness([this](const MoveSeen &m) {
            if (!m.ended)
                moves.push_back({m.from, m.from, m.erasing, pf::VirtualClock::Elapsed(), 0});
            else if (!moves.empty()) {
                moves.back().to = m.to;
                moves.back().ended = pf::VirtualClock::Elapsed();
            }
        });
    }

    // Runs the topic keeping the lesson window's pixels and the text of every row at each wait;
    // atWait may add its own look.
    TopicRun Run(const QString &entry, const QString &prefix,
                 const std::function<void(int)> &atWait = {}, int leaveAtWait = -1)
    {
        return RunTopic(
            entry, prefix,
            [&](int n) {
                panel[n] = frmPR->pnlLesson->image().copy();
                rows[n] = transcript.rows(*frmPR->pnlLesson);
                if (atWait)
                    atWait(n);
            },
            leaveAtWait);
    }

    std::vector<TimedMove> moves;
    std::map<int, QImage> panel;
    std::map<int, std::map<int, QString>> rows;
};

// ---- Types of animation -------------------------------------------------------------------------

// Waits of topic 9, by page: what an animation is (0-2), the example (3-8), the arguments (9-16),
// the routines (17-34).
constexpr int kEquationShown = 5, kEquationCopied = 6, kCopyNoted = 7;
constexpr int kArgumentNames = 10, kImportantPoint = 16;
constexpr int kRoutineList = 17, kFirstHighlight = 18, kSplitTextShown = 20, kTextSplit = 21;
constexpr int kLettersShown = 24, kLettersSwapped = 25, kSwapNoted = 26;
constexpr int kPathStart = 28, kPathEnd = 29, kLineDrawn = 33, kLineSwept = 34;

TEST_F(AnimationTopicsTest, Topic9ShowsItsExampleAndTheArgumentsAndComesBackToTheMenu)
{
    std::map<int, QString> note;
    std::map<int, QPoint> notePlace;
    std::map<int, bool> boxShown;
    const TopicRun run = Run(QStringLiteral("9"), QStringLiteral("topic09"), [&](int n) {
        if (frmPR->picNotes(1)->isVisible()) {
            note[n] = frmPR->lblNotes(1)->text();
            notePlace[n] = OverLesson(*frmPR->picNotes(1));
        }
        boxShown[n] = frmPR->picCommentBox(1)->isVisible();
    });
    ASSERT_EQ(run.waits, 35);
    EXPECT_TRUE(run.menuAgain);
    EXPECT_TRUE(run.backAtMainMenu);

    // Each of the four pages carries the title, inverted over its 18 cells (the inverted box
    // reaches one pixel into the next cell).
    for (int n : {0, 3, 9, kRoutineList}) {
        EXPECT_EQ(rows[n][3], QStringLiteral("Types of animation")) << "wait " << n;
        EXPECT_GT(PixelsOf(panel[n], Cells(3, 18), kWhite), 100) << "wait " << n;
        EXPECT_EQ(InkIn(panel[n], Cells(3, 19, 22).adjusted(1, 0, 0, 0)), 0) << "wait " << n;
    }

    // The example: a copying move down keeps the equation and lays a full copy two rows lower.
    const QRect equation = Cells(15, 14, 14);
    const QImage &shown = panel[kEquationShown];
    const QImage &copied = panel[kEquationCopied];
    EXPECT_GT(InkIn(shown, equation), 100);
    EXPECT_EQ(copied.copy(equation), shown.copy(equation));
    EXPECT_EQ(copied.copy(equation.translated(0, 50)), shown.copy(equation));
    EXPECT_EQ(InkIn(copied, Cells(16, 14, 14)), 0);
    // The note beside the copy, its holder one cell right of column 1 on row 16, and the cyan
    // arrow from it.
    EXPECT_EQ(note[kCopyNoted].split(u'\n'),
              QStringList({QStringLiteral(" We kept the "), QStringLiteral("  original and "),
                           QStringLiteral("  brought down  "), QStringLiteral("  a copy ")}));
    EXPECT_EQ(notePlace[kCopyNoted], QPoint(32, 355));
    EXPECT_GT(PixelsOf(panel[kCopyNoted], Cells(17, 5, 6), kCyan), 0);

    // The arguments: eight names in cyan, one a row from row 8, then notes beside them and the
    // important point in its comment box.
    const char *names[] = {"rp", "cp", "wd", "ht", "dr", "ds", "sp", "er"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(rows[kArgumentNames][8 + i], QString::fromLatin1(names[i])) << "row " << 8 + i;
        EXPECT_GT(PixelsOf(panel[kArgumentNames], Cells(8 + i, 1, 2), kCyan), 0) << names[i];
    }
    EXPECT_EQ(rows[kImportantPoint][9].mid(9), QStringLiteral("These define the"));
    EXPECT_EQ(rows[kImportantPoint][10].mid(9), QStringLiteral("rectangular area"));
    EXPECT_EQ(rows[kImportantPoint][15].mid(9), QStringLiteral("Erase flag: 1=erase, 0=no erase"));
    EXPECT_FALSE(boxShown[kImportantPoint - 1]);
    EXPECT_TRUE(boxShown[kImportantPoint]);
}

TEST_F(AnimationTopicsTest, Topic9WalksItsListPassingOverTwoEntriesAndKeepsTheRule)
{
    const TopicRun run = Run(QStringLiteral("9"), QStringLiteral("topic09-walk"));
    ASSERT_EQ(run.waits, 35);

    const char *routines[] = {"- Anim",      "- Anim2",        "- Anim3",       "- Anim4",
                              "- MultiAnim", "- AnimGenlCase", "- WipeAndErase"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(rows[kRoutineList][6 + i], QString::fromLatin1(routines[i]));

    // Which entry (its row) is highlighted from each wait on; "- Anim4" (row 9) and
    // "- AnimGenlCase" (row 11) never are.
    const std::map<int, int> highlightFrom = {{kRoutineList, 0}, {18, 6},  {19, 7},
                                              {23, 8},           {27, 10}, {30, 12}};
    int cyanRow = 0;
    for (int n = kRoutineList; n < run.waits; ++n) {
        if (highlightFrom.count(n))
            cyanRow = highlightFrom.at(n);
        for (int row = 6; row <= 12; ++row)
            EXPECT_EQ(EntryColour(panel[n], row), row == cyanRow ? "cyan" : "white")
                << "wait " << n << ", row " << row;
    }

    // Every wipe of the walk ends on row 14: the rule under the list stays as it was drawn, and
    // the explanation area holds only what was printed since.
    const QRect rule = Cells(13, 1, 40);
    const std::vector<int> ruleLines = WhiteLines(panel[kFirstHighlight], rule);
    EXPECT_EQ(ruleLines.size(), 2u);
    for (int n = kFirstHighlight; n <= kLineDrawn; ++n)
        EXPECT_EQ(WhiteLines(panel[n], rule), ruleLines) << "wait " << n;
    for (int n : {19, 23, 27, 30})
        EXPECT_EQ(InkIn(panel[n], Cells(20, 1, 40, 3)), 0) << "wait " << n;
    // "Like that!": the demonstration wipe left only the line printed after it.
    EXPECT_TRUE(rows[31][14].startsWith(QStringLiteral("Like that!")));
    EXPECT_EQ(InkIn(panel[31], Cells(15, 1, 40, 8)), 0);

    // The last sweep carries the white line up over the text to just under the list: the list is
    // untouched, a single line lies where the rule was, and nothing is left below it.
    EXPECT_EQ(WhiteLines(panel[kLineDrawn], Cells(21, 1, 40)).size(), 2u);
    const QRect list = Cells(6, 1, 40, 7);
    EXPECT_EQ(panel[kLineSwept].copy(list), panel[kLineDrawn].copy(list));
    EXPECT_EQ(WhiteLines(panel[kLineSwept], rule).size(), 2u);
    EXPECT_EQ(InkIn(panel[kLineSwept], Cells(14, 1, 40, 9)), 0);
}

TEST_F(AnimationTopicsTest, Topic9DemonstrationsSplitSwapAndCarryTheirTextLeavingNothing)
{
    double pathEndTime = 0;
    const TopicRun run = Run(QStringLiteral("9"), QStringLiteral("topic09-moves"), [&](int n) {
        if (n == kPathStart)
            WatchMoves();
        if (n == kPathEnd) {
            pathEndTime = pf::VirtualClock::Elapsed();
            SetMoveWitness({});
        }
    });
    ASSERT_EQ(run.waits, 35);

    // Anim2 from half-way down row 18 (y = 5 + 25 x 16.5 + 4, 421.5, rounds to 422) by half a
    // row in whole steps: "x+y" splits, its upper part in place, its lower part 12 pixels lower.
    {
        const QImage &before = panel[kSplitTextShown];
        const QImage &after = panel[kTextSplit];
        const QRect upper(16, 400, 48, 22), lower(16, 422, 48, 25);
        EXPECT_GT(InkIn(before, upper), 0);
        EXPECT_GT(InkIn(before, lower), 0);
        EXPECT_EQ(after.copy(upper), before.copy(upper));
        EXPECT_EQ(after.copy(lower.translated(0, 12)), before.copy(lower));
        EXPECT_EQ(InkIn(after, QRect(16, 422, 48, 12)), 0);
    }

    // Three Anim3 calls swap the letters of "a + b" on row 21; the "+" and everything around
    // them is as before.
    {
        QImage expected = panel[kLettersShown].copy();
        const QImage a = expected.copy(Cells(21, 18));
        const QImage b = expected.copy(Cells(21, 22));
        EXPECT_GT(InkIn(a, a.rect()), 0);
        EXPECT_NE(a, b);
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 16; ++x) {
                expected.setPixel(Cells(21, 18).x() + x, Cells(21, 18).y() + y, b.pixel(x, y));
                expected.setPixel(Cells(21, 22).x() + x, Cells(21, 22).y() + y, a.pixel(x, y));
            }
        const QRect around = Cells(19, 1, 40, 4);
        EXPECT_EQ(panel[kLettersSwapped].copy(around), expected.copy(around));
        // The note's arrow points at the "a" from the right, its head in column 24.
        EXPECT_EQ(PixelsOf(panel[kSwapNoted], Cells(21, 1, 23), kCyan), 0);
        EXPECT_GT(PixelsOf(panel[kSwapNoted], Cells(21, 24, 7), kCyan), 0);
    }

    // MultiAnim takes "a + b" up 2 rows, right 5 columns and down 2 rows, erasing each trail,
    // and pauses 0.1 s after each of the three legs.
    {
        ASSERT_EQ(moves.size(), 3u);
        const QPoint legs[] = {{0, -50}, {80, 0}, {0, 50}};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(moves[i].to.topLeft() - moves[i].from.topLeft(), legs[i]) << "leg " << i;
            EXPECT_TRUE(moves[i].erasing) << "leg " << i;
        }
        const double pauses[] = {moves[1].began - moves[0].ended, moves[2].began - moves[1].ended,
                                 pathEndTime - moves[2].ended};
        for (double pause : pauses)
            EXPECT_NEAR(pause, 0.1, 0.002);

        const QImage &before = panel[kPathStart];
        const QImage &after = panel[kPathEnd];
        EXPECT_EQ(after.copy(Cells(22, 23, 5)), before.copy(Cells(22, 18, 5)));
        EXPECT_EQ(InkIn(after, Cells(20, 1, 40, 2)), 0);
        EXPECT_EQ(InkIn(after, Cells(22, 1, 22)), 0);
    }
}

// ---- Moving controls smoothly -------------------------------------------------------------------

// Waits of topic 10: the controls (0-2), the movers (3-10).
constexpr int kMoverList = 3, kBoxShown = 5, kBoxMoved = 6, kThreeMovers = 7, kCtrlMove = 9,
              kExampleCall = 10;

TEST_F(AnimationTopicsTest, Topic10SlidesTheCommentBoxAndOnlyShowsTheGeneralMover)
{
    std::map<int, bool> boxShown;
    std::map<int, QPoint> boxPlace;
    std::map<int, int> notesShown;
    const TopicRun run = Run(QStringLiteral("10"), QStringLiteral("topic10"), [&](int n) {
        boxShown[n] = frmPR->picCommentBox(1)->isVisible();
        boxPlace[n] = OverLesson(*frmPR->picCommentBox(1));
        for (int i = 1; i <= 5; ++i)
            notesShown[n] += frmPR->picNotes(i)->isVisible();
    });
    ASSERT_EQ(run.waits, 11);
    EXPECT_TRUE(run.menuAgain);
    EXPECT_TRUE(run.backAtMainMenu);

    for (int n : {0, kMoverList}) {
        EXPECT_EQ(rows[n][3], QStringLiteral("Moving controls smoothly")) << "wait " << n;
        EXPECT_GT(PixelsOf(panel[n], Cells(3, 24), kWhite), 100) << "wait " << n;
        EXPECT_EQ(InkIn(panel[n], Cells(3, 25, 16).adjusted(1, 0, 0, 0)), 0) << "wait " << n;
    }
    EXPECT_EQ(rows[2][15], QStringLiteral("- picWiperBox"));

    const char *movers[] = {"- picCommentBoxMove", "- picGraph2DMove", "- picPrintCellBoxMove",
                            "- wbMove", "- ctrlMove"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(rows[kMoverList][8 + i], QString::fromLatin1(movers[i]));
    const struct {
        int wait;
        std::set<int> cyanRows;
    } walk[] = {{kMoverList, {}},
                {4, {8}},
                {kBoxShown, {8}},
                {kBoxMoved, {8}},
                {kThreeMovers, {9, 10, 11}},
                {8, {9, 10, 11}},
                {kCtrlMove, {12}},
                {kExampleCall, {12}}};
    for (const auto &w : walk)
        for (int row = 8; row <= 12; ++row)
            EXPECT_EQ(EntryColour(panel[w.wait], row), w.cyanRows.count(row) ? "cyan" : "white")
                << "wait " << w.wait << ", row " << row;

    // The box appears at row 18, column 10, slides 5 columns right and 2 rows down over the
    // lesson window without drawing on it, and is hidden at the next step.
    EXPECT_TRUE(boxShown[kBoxShown]);
    EXPECT_EQ(boxPlace[kBoxShown], QPoint(160, 405));
    EXPECT_TRUE(boxShown[kBoxMoved]);
    EXPECT_EQ(boxPlace[kBoxMoved], QPoint(160 + 80, 405 + 50));
    EXPECT_EQ(panel[kBoxMoved], panel[kBoxShown]);
    EXPECT_FALSE(boxShown[kThreeMovers]);

    // The general mover is only shown as a call: no note label appears or moves.
    EXPECT_EQ(rows[kExampleCall][20], QStringLiteral("   ctrlMove lblNotes(2),-3,4,\"V\",50"));
    for (int n = 0; n < run.waits; ++n)
        EXPECT_EQ(notesShown[n], 0) << "wait " << n;
}

TEST_F(AnimationTopicsTest, ReturnToMenuWhileTheMovedBoxIsShownLeavesTheBrowser)
{
    const TopicRun run = Run(QStringLiteral("10"), QStringLiteral("topic10-leave"), {}, kBoxMoved);
    EXPECT_EQ(run.waits, kBoxMoved + 1);
    EXPECT_FALSE(run.menuAgain);
    EXPECT_TRUE(run.backAtMainMenu);
}

} // namespace
