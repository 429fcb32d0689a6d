// A rectangle taken along a move string, and the wipes that clear rows. Runs on the virtual
// clock at the "Turbo" speed, so the steps take no wall time.

#include "engine/graphics/drawing_fixture.h"
#include "engine/graphics/path_animation.h"
#include "engine/text/text_state.h"
#include "engine/text/transcript.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_state.h"
#include "platform/clock.h"
#include "platform/fatal.h"

#include <QCoreApplication>
#include <vector>

namespace
{

constexpr int32_t kMarker = pf::vbYellow;

class PathAnimationTest : public DrawingTest
{
  protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        gEraseColor = pf::vbBlue;
        frmPR->optAnimSpeed_Click(3);
        frmPR->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        frmPR->optAnimSpeed_Click(1);
        DrawingTest::TearDown();
    }

    // The rectangle a move takes for one cell: 16 x 25 pixels, 4 below the row's print position.
    static QRect cell(int row, int col)
    {
        return QRect(16 + 16 * (col - 1), 5 + 25 * (row - 2) + 4, 16, 25);
    }
    // Marks a cell's rectangle, all but its last column and last row: those stay blue, as the
    // edges of the glyph cells are, because an erasing step leaves the last pixel of the strip
    // it uncovers as it was.
    static void mark(int row, int col)
    {
        const QRect area = marked(row, col);
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                panel().image().setPixel(x, y, pf::ToQRgb(kMarker));
    }
    static QRect marked(int row, int col) { return cell(row, col).adjusted(0, 0, -1, -1); }
    static constexpr int kMarkedPixels = 15 * 24;
    // The band of rows first to last that the full-width wipes cover: x = 8 to 663.
    static QRect band(int first, int last, int left = 8, int right = 663)
    {
        return QRect(QPoint(left, 5 + 25 * (first - 2) + 4),
                     QPoint(right, 5 + 25 * (last - 2) + 28));
    }
    // Every pixel of the area is of the colour.
    static bool all(const QRect &area, int32_t colour)
    {
        return Count(image(), colour, area) == area.width() * area.height();
    }
    // Lesson text on every row from first to last, across the whole width.
    static void printRows(int first, int last)
    {
        for (int r = first; r <= last; ++r) {
            Locate(r, 1);
            kbPrint(QStringLiteral("%1 row of text across the window....").arg(r));
        }
    }

    pf::VirtualClock clock_;
};

TEST_F(PathAnimationTest, CopiedCellTravelsTheRestOfItsPath)
{
    mark(7, 12);
    MultiAnim(7, 12, 1, 1, QStringLiteral("U01R07D02"), 100, 0, 0);
    // The first leg copies upwards, so the cell stays; the copy goes 7 right and 2 down.
    EXPECT_TRUE(all(marked(7, 12), kMarker));
    EXPECT_TRUE(all(marked(8, 19), kMarker));
    EXPECT_EQ(Count(image(), kMarker), 2 * kMarkedPixels);
    EXPECT_EQ(gAnimActive, 0);
}

TEST_F(PathAnimationTest, StepLettersInEitherCaseAndShiftsWithoutMoving)
{
    // Lower case reads as upper case; every leg after the first erases.
    mark(10, 5);
    MultiAnim(10, 5, 1, 1, QStringLiteral("u02r03"), 0, 1, 0);
    EXPECT_TRUE(all(marked(8, 8), kMarker));
    EXPECT_EQ(Count(image(), kMarker), kMarkedPixels);

    // A leg of distance -1 moves nothing but starts the next leg one row lower.
    panel().Cls();
    mark(8, 12);
    MultiAnim(7, 12, 1, 1, QStringLiteral("U-1R02"), 0, 1, 0);
    EXPECT_TRUE(all(marked(8, 14), kMarker));
    EXPECT_EQ(Count(image(), kMarker), kMarkedPixels);

    // er = -1 makes the first, vertical, leg do nothing; the next one still erases.
    panel().Cls();
    mark(7, 12);
    MultiAnim(9, 12, 1, 1, QStringLiteral("U02R03"), 0, -1, 0);
    EXPECT_TRUE(all(marked(7, 15), kMarker));
    EXPECT_EQ(Count(image(), kMarker), kMarkedPixels);

    // Fractional distances: half a row down is 12 pixels.
    panel().Cls();
    mark(7, 12);
    MultiAnim(7, 12, 1, 1, QStringLiteral("D.5"), 0, 1, 0);
    EXPECT_TRUE(all(marked(7, 12).translated(0, 12), kMarker));
}

TEST_F(PathAnimationTest, PauseFollowsEveryLeg)
{
    const double start = pf::VirtualClock::Elapsed();
    MultiAnim(7, 12, 1, 1, QStringLiteral("R01L01"), 0, 1, 0);
    const double plain = pf::VirtualClock::Elapsed() - start;
    const double second = pf::VirtualClock::Elapsed();
    MultiAnim(7, 12, 1, 1, QStringLiteral("R01L01"), 0, 1, 0.25);
    const double paused = pf::VirtualClock::Elapsed() - second;
    // Each of the 32 one-pixel steps and 2 pauses may overshoot its wait by one quantum.
    EXPECT_NEAR(paused - plain, 0.5, 34 * pf::kVirtualDoEventsQuantum);
}

TEST_F(PathAnimationTest, BrokenMoveStringsEndTheProgram)
{
    EXPECT_EXIT(MultiAnim(7, 12, 1, 1, QStringLiteral("U0"), 0, 1, 0),
                ::testing::ExitedWithCode(pf::kFatalExitCode), "");
    EXPECT_EXIT(MultiAnim(7, 12, 1, 1, QStringLiteral("x01U01"), 0, 1, 0),
                ::testing::ExitedWithCode(pf::kFatalExitCode), "");
    EXPECT_EXIT(WipeAndErase(QStringLiteral("L"), 10, 1, 0),
                ::testing::ExitedWithCode(pf::kFatalExitCode), "");
    EXPECT_EXIT(WipeAndEraseWithLine(QStringLiteral("up"), 10, 1, 0),
                ::testing::ExitedWithCode(pf::kFatalExitCode), "");
}

TEST_F(PathAnimationTest, WipeCarriesItsRowAndLeavesBlue)
{
    printRows(17, 22);
    const QImage carried = image().copy(band(18, 18));
    WipeAndErase(QStringLiteral("d"), 18, 4, 0);
    EXPECT_TRUE(all(band(18, 21), pf::vbBlue));
    EXPECT_EQ(image().copy(band(22, 22)), carried);
    EXPECT_FALSE(all(band(17, 17), pf::vbBlue)); // the row above is left alone
}

TEST_F(PathAnimationTest, WipeWithLineBlanksEveryRowItPasses)
{
    Transcript transcript;
    printRows(14, 21);
    WipeAndEraseWithLine(QStringLiteral("U"), 20, 5, 0);
    EXPECT_TRUE(all(band(15, 20), pf::vbBlue));
    EXPECT_FALSE(all(band(14, 14), pf::vbBlue));
    EXPECT_FALSE(all(band(21, 21), pf::vbBlue));
    EXPECT_EQ(Count(image(), pf::vbWhite, band(15, 20)), 0); // no trace of the bar
    // The transcript holds only the rows the screen still shows.
    std::vector<int> rows;
    for (const auto &[row, text] : transcript.rows(panel()))
        rows.push_back(row);
    EXPECT_EQ(rows, (std::vector<int>{14, 21}));
}

TEST_F(PathAnimationTest, ColumnWipeClearsOnlyItsColumns)
{
    printRows(10, 14);
    const QImage before = image().copy();
    WipeAndEraseColumnsWithLine(QStringLiteral("D"), 10, 5, 10, 3, 0);
    // Columns 5 to 14 with half a column each side: x = 72 to 247.
    EXPECT_TRUE(all(band(10, 13, 72, 247), pf::vbBlue));
    const QRect leftOfIt = band(10, 13, 0, 71);
    EXPECT_EQ(image().copy(leftOfIt), before.copy(leftOfIt));
    const QRect rightOfIt = band(10, 13, 248, 671);
    EXPECT_EQ(image().copy(rightOfIt), before.copy(rightOfIt));
    EXPECT_FALSE(all(band(14, 14, 72, 247), pf::vbBlue));
}

// What the column wipe blanked is gone from the transcript; the columns beside it are still read.
TEST_F(PathAnimationTest, ColumnWipeTakesItsColumnsOutOfTheTranscript)
{
    Transcript transcript;
    printRows(10, 14);
    const QString full = transcript.row(panel(), 14);
    WipeAndEraseColumnsWithLine(QStringLiteral("D"), 10, 5, 10, 3, 0);
    for (int r = 10; r <= 13; ++r) {
        const QString line = QStringLiteral("%1 row of text across the window....").arg(r);
        EXPECT_EQ(transcript.row(panel(), r), line.left(4) + QString(10, ' ') + line.mid(14)) << r;
    }
    EXPECT_EQ(transcript.row(panel(), 14), full);
}

} // namespace
