// The fine grid: its mapping to lesson-window pixels and its drawing routines, read back from the
// lesson window's picture.

#include "engine/graphics/drawing_fixture.h"
#include "engine/graphics/fine_grid.h"
#include "lesson/lesson_state.h"

#include <cmath>

namespace
{

class FineGridTest : public DrawingTest
{
  protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        gPi = 3.14159265359;
        gCurveCount = 0;
        gCurveMode = 0;
    }

    // The angle in degrees (0 to 360, anticlockwise from 3 o'clock) of a pixel seen from c.
    static double AngleOf(QPoint p, QPoint c)
    {
        double a = std::atan2(double(c.y() - p.y()), double(p.x() - c.x())) * 180 / M_PI;
        return a < 0 ? a + 360 : a;
    }
    // The angles of every white pixel around the centre.
    static std::vector<double> WhiteAngles(QPoint c)
    {
        std::vector<double> angles;
        for (int y = 0; y < image().height(); ++y)
            for (int x = 0; x < image().width(); ++x)
                if (pixel(x, y) == pf::vbWhite)
                    angles.push_back(AngleOf(QPoint(x, y), c));
        return angles;
    }
};

} // namespace

TEST(FineGridMapping, LandsOnePixelInsideTheCellEdgeAndClampsAtTheWindowEdge)
{
    const struct {
        double fine;
        int x;
        int y;
    } cases[] = {
        {0, 17, 1},   // the left edge of column 1; the top of grid row 1, above the window
        {6, 30, 1},   // still above the window: clamped
        {7, 33, 2},   // column 2
        {8, 35, 6},   // row 2, the first text row, starts at 5
        {16, 53, 31}, // row 3
        {-8, 1, 1},   // left of the window: clamped
        {192, 455, 581}, {280, 657, 856}, {3.5, 25, 1}, // fractions are cut down
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FineGridX(c.fine), c.x) << c.fine;
        EXPECT_EQ(FineGridY(c.fine), c.y) << c.fine;
    }
}

TEST_F(FineGridTest, PointLineAndOutlineUseTheForegroundColourAtTheMappedPixels)
{
    panel().setForeColor(pf::vbYellow);
    FineGridPSet(7, 16);
    EXPECT_EQ(Extent(image(), pf::vbYellow), Box(33, 31, 33, 31));

    panel().Cls();
    FineGridLine(0, 16, 14, 16); // x 17 to 49, the end pixel left out
    EXPECT_EQ(Extent(image(), pf::vbYellow), Box(17, 31, 48, 31));

    panel().Cls();
    FineGridBoxOutline(14, 24, 0, 16); // corners in any order, both included
    EXPECT_EQ(Extent(image(), pf::vbYellow), Box(17, 31, 49, 56));
    EXPECT_EQ(Count(image(), pf::vbYellow), 2 * 33 + 2 * 24);
}

TEST_F(FineGridTest, AFilledBoxIsWhiteOnTheGridCells)
{
    FineGridBoxFilled(7, 16, 14, 24, 0);
    EXPECT_EQ(Extent(image(), pf::vbWhite), Box(33, 31, 49, 56));
    EXPECT_EQ(Count(image(), pf::vbWhite), 17 * 26);
}

TEST_F(FineGridTest, AHighlightSwapsBlueAndWhiteOnTheGlyphCellsAndASecondOneRestoresThem)
{
    // Some white under part of the highlight.
    panel().LineBox(40, 40, 60, 45, pf::vbWhite, true);
    const QImage before = image().copy();

    FineGridBoxFilled(7, 16, 14, 24, 1);
    const QRect lit = Box(33, 35, 49, 60); // 4 pixels lower than the plain box
    for (int y = 0; y < image().height(); ++y)
        for (int x = 0; x < image().width(); ++x) {
            const int32_t was = pf::FromQRgb(before.pixel(x, y));
            const int32_t expected =
                lit.contains(x, y) ? (was == pf::vbBlue ? pf::vbWhite : pf::vbBlue) : was;
            ASSERT_EQ(pixel(x, y), expected) << x << "," << y;
        }
    EXPECT_EQ(panel().DrawMode(), 13);

    FineGridBoxFilled(7, 16, 14, 24, 1);
    EXPECT_TRUE(image() == before);
    EXPECT_EQ(panel().DrawMode(), 13);
}

TEST_F(FineGridTest, ArcRadiusIsOnePointEightPixelsPerUnit)
{
    double from = 0;
    double to = 359;
    FineGridArc(140, 96, 10, 0, 0, from, to);
    // Centre (337, 281), radius 18.
    EXPECT_EQ(Extent(image(), pf::vbWhite), Box(337 - 18, 281 - 18, 337 + 18, 281 + 18));
}

TEST_F(FineGridTest, ArcAnglesRunAnticlockwiseAndNegativeOnesAreCarriedRoundThroughZero)
{
    const struct {
        double start;
        double end;
        double from; // the arc drawn, anticlockwise from..to
        double to;
        double callerStart; // the caller's variables afterwards
        double callerEnd;
    } cases[] = {
        {60, 30, 30, 60, 60, 30},      // same sign: smaller to larger
        {30, 0, 30, 360, 30, 0},       // 0 has its own sign: from 30 round to 0
        {-30, 30, 330, 390, -30, 30},  // through 0
        {30, -30, 330, 390, 30, -30},  // the same arc
        {350, 370, 350, 370, -10, 10}, // above 360: both brought down, in the caller too
    };
    const QPoint c(FineGridX(140), FineGridY(96));
    // Radius 36 pixels: the pixels nearest an end of the arc lie within about two degrees of it.
    const double tolerance = 3;
    for (const auto &k : cases) {
        panel().Cls();
        double start = k.start;
        double end = k.end;
        FineGridArc(140, 96, 20, 0, 0, start, end);
        EXPECT_EQ(start, k.callerStart);
        EXPECT_EQ(end, k.callerEnd);
        const std::vector<double> angles = WhiteAngles(c);
        ASSERT_FALSE(angles.empty());
        double lowest = 720;
        double highest = -1;
        for (double a : angles) {
            // Angles on the arc, unwrapped to the range from..to.
            const double u = a + 1 < k.from ? a + 360 : a;
            EXPECT_GE(u, k.from - tolerance) << k.start << " to " << k.end << ": pixel at " << a;
            EXPECT_LE(u, k.to + tolerance) << k.start << " to " << k.end << ": pixel at " << a;
            lowest = std::min(lowest, u);
            highest = std::max(highest, u);
        }
        EXPECT_NEAR(lowest, k.from, tolerance) << k.start << " to " << k.end;
        EXPECT_NEAR(highest, k.to, tolerance) << k.start << " to " << k.end;
    }
}

TEST_F(FineGridTest, AKeptExclusiveOrPolylineIsRemovedExactlyByTheNextOne)
{
    panel().LineBox(100, 100, 300, 200, pf::vbWhite, true); // white under the curves too
    const QImage before = image().copy();
    pf::FixedArray<double, 1, 4> xs;
    pf::FixedArray<double, 1, 4> ys;
    pf::FixedArray<double, 1, 4> ys2;
    const double points[][2] = {{20, 20}, {60, 40}, {100, 20}, {140, 70}};
    for (int i = 1; i <= 4; ++i) {
        xs(i) = points[i - 1][0];
        ys(i) = points[i - 1][1];
        ys2(i) = ys(i) + 10; // crosses the first one
    }
    // What the second curve alone looks like.
    FineGridCurve(4, xs, ys2, 0, 1);
    const QImage secondAlone = image().copy();
    panel().image() = before.copy();

    FineGridCurve(4, xs, ys, 1, 1);
    EXPECT_FALSE(image() == before);
    EXPECT_EQ(gCurveCount, 4);
    EXPECT_EQ(gCurveMode, 1);
    FineGridCurve(4, xs, ys2, 1, 1);
    EXPECT_TRUE(image() == secondAlone);
    FineGridCurve(0, xs, ys, 0, 0);
    EXPECT_TRUE(image() == before);
    EXPECT_EQ(gCurveCount, 0);
    EXPECT_EQ(panel().DrawMode(), 13);
}

TEST_F(FineGridTest, AKeptCopyModePolylineIsPaintedOverInBlue)
{
    pf::FixedArray<double, 1, 3> xs;
    pf::FixedArray<double, 1, 3> ys;
    const double points[][2] = {{0, 16}, {14, 16}, {14, 40}};
    for (int i = 1; i <= 3; ++i) {
        xs(i) = points[i - 1][0];
        ys(i) = points[i - 1][1];
    }
    FineGridCurve(3, xs, ys, 1, 0);
    EXPECT_EQ(Extent(image(), pf::vbWhite), Box(17, 31, 49, 105));

    // Blue over the old place takes what lay under it as well.
    panel().LineBox(20, 31, 22, 31, pf::vbYellow, true);
    pf::FixedArray<double, 1, 1> none;
    FineGridCurve(1, none, none, 0, 0);
    EXPECT_EQ(Count(image(), pf::vbWhite), 0);
    EXPECT_EQ(Count(image(), pf::vbYellow), 0);
    EXPECT_EQ(gCurveCount, 0);
}

TEST_F(FineGridTest, ASinglePointDrawsNothingAndLeavesNothingToRemove)
{
    pf::FixedArray<double, 1, 1> xs;
    pf::FixedArray<double, 1, 1> ys;
    xs(1) = 50;
    ys(1) = 50;
    FineGridCurve(1, xs, ys, 1, 0);
    EXPECT_EQ(gCurveCount, 1);
    EXPECT_EQ(Count(image(), pf::vbWhite), 0);
    panel().LineBox(0, 0, 671, 588, pf::vbWhite, true);
    FineGridCurve(1, xs, ys, 0, 1);
    EXPECT_EQ(Count(image(), pf::vbBlue), 0);
}

TEST_F(FineGridTest, KeepingMoreThanTenPointsIsASubscriptError)
{
    pf::FixedArray<double, 1, 11> xs;
    pf::FixedArray<double, 1, 11> ys;
    EXPECT_DEATH(
        {
            pf::test::ScriptedQuestions questions;
            questions.expectMessage(QStringLiteral("Subscript out of range"));
            FineGridCurve(11, xs, ys, 1, 0);
        },
        "Subscript out of range");
}

TEST_F(FineGridTest, RescalingAlwaysEndsTheProgram)
{
    pf::FixedArray<double, 1, 2> xs;
    pf::FixedArray<double, 1, 2> ys;
    double v = 100;
    EXPECT_EXIT(FineGridRescale(2, xs, ys, 0, 0, v), ::testing::ExitedWithCode(3), "");
    EXPECT_EXIT(FineGridRescale(2, xs, ys, 1, 0, v), ::testing::ExitedWithCode(3), "");
}
