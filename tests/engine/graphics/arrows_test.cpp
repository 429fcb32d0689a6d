#include "drawing_fixture.h"

#include "engine/graphics/arrows.h"
#include "lesson/lesson_state.h"
#include "platform/fatal.h"

namespace
{

constexpr int32_t kYellow = pf::vbYellow;

TEST_F(DrawingTest, BracketPointingDownHasItsTicksBarAndPointInPlace)
{
    panel().setForeColor(kYellow);
    Bracket(19, 28, 5, 2);
    const QImage &img = image();
    // y0 = 434; ticks (448, 434)-(449, 437) and (527, 434)-(526, 437).
    EXPECT_EQ(Extent(img, kYellow).left(), 448);
    EXPECT_EQ(Extent(img, kYellow).right(), 527);
    EXPECT_EQ(Extent(img, kYellow).top(), 434);
    EXPECT_EQ(Count(img, kYellow, Box(448, 434, 449, 436)), 6);
    EXPECT_EQ(Count(img, kYellow, Box(526, 434, 527, 436)), 6);
    EXPECT_EQ(At(img, 450, 434), pf::vbBlue);
    // The bar: rows 437 and 438, from 448 to 484 and from 492 to 527, open between.
    EXPECT_EQ(Count(img, kYellow, Box(448, 437, 484, 438)), 2 * 37);
    EXPECT_EQ(Count(img, kYellow, Box(492, 437, 527, 438)), 2 * 36);
    EXPECT_EQ(At(img, 486, 437), pf::vbBlue);
    EXPECT_EQ(At(img, 450, 439), pf::vbBlue);
    // The point strokes cross at x = 488 below the bar.
    EXPECT_EQ(At(img, 488, 441), kYellow);
    EXPECT_GE(Extent(img, kYellow).bottom(), 442);
    EXPECT_EQ(panel().DrawWidth(), 1);
}

TEST_F(DrawingTest, BracketPointingUpMirrorsAboutTheGlyphTop)
{
    panel().setForeColor(kYellow);
    Bracket(19, 28, 5, 1, 1);
    const QImage &img = image();
    EXPECT_EQ(Extent(img, kYellow).bottom(), 434);
    EXPECT_EQ(Count(img, kYellow, Box(448, 431, 448, 434)), 4); // a one-pixel tick
    EXPECT_EQ(Count(img, kYellow, Box(449, 432, 449, 433)), 0);
    EXPECT_EQ(Count(img, kYellow, Box(448, 431, 484, 431)), 37); // one-pixel bar
    EXPECT_EQ(At(img, 488, 427), kYellow); // the strokes cross above, short of their ends
    EXPECT_EQ(Extent(img, kYellow).top(), 427);
}

TEST_F(DrawingTest, ThickBracketWidensThePointAndLeavesPenWidthOne)
{
    panel().setForeColor(kYellow);
    panel().setDrawWidth(2);
    Bracket(19, 28, 5, 4);
    EXPECT_EQ(panel().DrawWidth(), 1);
    EXPECT_EQ(Count(image(), kYellow, Box(448, 434, 451, 437)), 16); // 4-pixel ticks
    EXPECT_EQ(Count(image(), kYellow, Box(448, 437, 448, 440)), 4);  // 4-pixel bar
}

TEST_F(DrawingTest, TallBracketsStandBesideTheirRows)
{
    Bracket2(21, 28, 3, 0.4f, QStringLiteral("L"), pf::vbRed);
    EXPECT_EQ(Extent(image(), pf::vbRed), Box(452, 455, 458, 532));
    EXPECT_EQ(Count(image(), pf::vbRed, Box(452, 455, 458, 457)), 7 * 3);  // top stroke
    EXPECT_EQ(Count(image(), pf::vbRed, Box(452, 458, 454, 529)), 3 * 72); // the upright
    EXPECT_EQ(At(image(), 455, 500), pf::vbBlue);

    panel().Cls();
    panel().setForeColor(kYellow);
    Bracket2(21, 34, 4, 0.8f, QStringLiteral("R"));
    EXPECT_EQ(Extent(image(), kYellow), Box(544, 442, 556, 544));
    EXPECT_EQ(Count(image(), kYellow, Box(554, 445, 556, 540)), 3 * 96);
}

TEST_F(DrawingTest, SegmentArrowHeadsSitOnTheCellCentres)
{
    // Rightward with a head at the end: centres (24, 21) to (88, 21) in row 2.
    kbDrawArrow1Segment(2, 1, 2, 5, pf::vbRed, QStringLiteral("NA"), QStringLiteral("A"));
    EXPECT_EQ(gTriX1, 88);
    EXPECT_EQ(gTriY1, 21);
    EXPECT_EQ(gTriX2, 65);
    EXPECT_EQ(gTriY2, 13);
    EXPECT_EQ(gTriY3, 29);
    EXPECT_EQ(At(image(), 87, 21), pf::vbRed);                         // next to the tip
    EXPECT_EQ(At(image(), 66, 14), pf::vbRed);                         // next to a base corner
    EXPECT_EQ(Count(image(), pf::vbRed, Box(24, 20, 64, 22)), 3 * 41); // the shaft
    EXPECT_EQ(At(image(), 24, 23), pf::vbBlue);
    EXPECT_EQ(Extent(image(), pf::vbRed), Box(24, 13, 88, 29));

    // Downward is drawn upward with the head at the start: the tip is the lower centre.
    panel().Cls();
    kbDrawArrow1Segment(18, 25, 23, 25, pf::vbRed, QStringLiteral("na"), QStringLiteral("a"));
    const int x = 408;
    const int yBottom = 546; // CellCenterY(23)
    EXPECT_EQ(gTriX1, x);
    EXPECT_EQ(gTriY1, yBottom);
    EXPECT_EQ(gTriY2, yBottom - 24);
    EXPECT_EQ(gTriX2, x - 8);
    EXPECT_EQ(gTriX3, x + 8);
    EXPECT_EQ(Extent(image(), pf::vbRed), Box(x - 8, 421, x + 8, yBottom));
}

TEST_F(DrawingTest, DoubleHeadedArrowAndSmallHeads)
{
    gSmallArrowheads = -1;
    kbDrawArrow1Segment(10, 5, 10, 15, pf::vbRed, QStringLiteral("A"), QStringLiteral("A"));
    gSmallArrowheads = 0;
    // The start head is drawn last: tip at the left centre, base 23 to the right, 6 each side.
    EXPECT_EQ(gTriX1, 88);
    EXPECT_EQ(gTriX2, 111);
    EXPECT_EQ(gTriY3 - gTriY2, 12);
    EXPECT_EQ(gTriTemp1, 248 - 23); // the end head's base
    const QRect r = Extent(image(), pf::vbRed);
    EXPECT_EQ(r.left(), 88);
    EXPECT_EQ(r.right(), 248);
    EXPECT_EQ(r.height(), 13);
}

TEST_F(DrawingTest, SegmentArrowsRefuseSlantsPointsAndUnknownCodes)
{
    auto ends = ::testing::ExitedWithCode(pf::kFatalExitCode);
    const QString na = QStringLiteral("NA");
    const QString a = QStringLiteral("A");
    EXPECT_EXIT(kbDrawArrow1Segment(20, 10, 20, 10, pf::vbRed, na, a), ends, "");
    EXPECT_EXIT(kbDrawArrow1Segment(20, 10, 22, 12, pf::vbRed, na, a), ends, "");
    EXPECT_EXIT(kbDrawArrow1Segment(20, 10, 20, 12, pf::vbRed, a, QStringLiteral("X")), ends, "");
}

TEST_F(DrawingTest, TwoAndThreeSegmentArrowsTurnAtTheirCorners)
{
    kbDrawArrow2Segment(22.5, 24, 18.5, 34, pf::vbRed, QStringLiteral("NA"), QStringLiteral("A"),
                        QStringLiteral("H"));
    // Corner (22.5, 34): x = 552, y = floor(5 + 25 * 20.5 + 16.5) = 534.
    EXPECT_EQ(At(image(), 552, 534), pf::vbRed);
    EXPECT_EQ(At(image(), 400, 534), pf::vbRed);
    EXPECT_EQ(gTriX1, 552);
    EXPECT_EQ(gTriY1, 434); // the head at (18.5, 34)

    panel().Cls();
    kbDrawArrow2Segment(22.5, 24, 18.5, 34, pf::vbRed, QStringLiteral("NA"), QStringLiteral("A"),
                        QStringLiteral("v"));
    // Corner (18.5, 24): up the column, then right to the head.
    EXPECT_EQ(At(image(), 392, 434), pf::vbRed);
    EXPECT_EQ(At(image(), 392, 500), pf::vbRed);
    EXPECT_EQ(At(image(), 552, 534), pf::vbBlue);
    EXPECT_EQ(gTriX1, 552);
    EXPECT_EQ(gTriY1, 434);

    panel().Cls();
    kbDrawArrow3Segment(4, 2, 4, 10, 8, 10, 8, 20, pf::vbRed, QStringLiteral("A"),
                        QStringLiteral("A"));
    EXPECT_EQ(Extent(image(), pf::vbRed).left(), 40);   // the start tip
    EXPECT_EQ(Extent(image(), pf::vbRed).right(), 328); // the end tip
    EXPECT_EQ(At(image(), 168, 100), pf::vbRed);        // the middle segment
}

TEST_F(DrawingTest, BulletIsADiscCentredInTheGlyphCell)
{
    kbDrawBullet(20, 30, pf::vbCyan);
    // Centre (488, 469.5) -> (488, 470), radius 6.
    EXPECT_EQ(Extent(image(), pf::vbCyan), Box(482, 464, 494, 476));
    EXPECT_EQ(At(image(), 488, 470), pf::vbCyan);
    EXPECT_EQ(panel().FillStyle(), pf::vbFSTransparent);
    EXPECT_EQ(panel().FillColor(), pf::vbBlack);

    panel().Cls();
    kbDrawBullet(20, 30, pf::vbCyan, 0);
    EXPECT_EQ(Extent(image(), pf::vbCyan), Box(482, 464, 494, 476));
    panel().Cls();
    kbDrawBullet(20, 30, pf::vbCyan, 7);
    EXPECT_EQ(Extent(image(), pf::vbCyan), Box(481, 463, 495, 477));
}

TEST_F(DrawingTest, ShortArrowsPrintTheirHeadAndLeaveTheForegroundWhite)
{
    kbDrawArrowPointingRightWithColor(10, 10, kYellow);
    EXPECT_EQ(panel().ForeColor(), pf::vbWhite);
    // The shaft: row 10, from column 9.3 to 9.65 (x 148.8 -> 149 to 169.4 -> 169), 3 pixels
    // from y = 217.5 -> 218.
    EXPECT_EQ(Count(image(), kYellow, Box(149, 218, 169, 220)), 21 * 3);
    EXPECT_EQ(Count(image(), kYellow, Box(140, 218, 148, 220)), 0);
    EXPECT_GT(Count(image(), kYellow, Box(160, 205, 175, 230)), 20); // the ">" glyph

    kbDrawArrowPointingLeftWithColor(12, 10, kYellow, 3);
    EXPECT_EQ(panel().ForeColor(), pf::vbWhite);
    // From column 10.35 to 11.7: x 165.6 -> 166 to 202.2 -> 202.
    EXPECT_EQ(Count(image(), kYellow, Box(166, 268, 202, 270)), 37 * 3);
    EXPECT_EQ(Count(image(), kYellow, Box(203, 268, 210, 270)), 0);
}

} // namespace
