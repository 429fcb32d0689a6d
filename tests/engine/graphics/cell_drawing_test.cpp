/*
 * Checks the cell-drawing routines by reading their pixels back. Each test starts from a blue
 * lesson window, draws by row and column, then compares the bounding box of a colour, pixel counts
 * or single pixels with coordinates worked out by hand. The global gDrawTarget is shared state: it
 * redirects one drawing call to the wiper or a comment box and is 0 again afterwards, so it has to
 * be set before each redirected call.
 */
#include "drawing_fixture.h"

#include "engine/graphics/cell_drawing.h"
#include "lesson/header.h"
#include "platform/fatal.h"

namespace
{

constexpr int32_t kYellow = pf::vbYellow;

TEST_F(DrawingTest, ConvertersTurnLessonCellsIntoPixels)
{
    // Mode 1 gives the middle of a cell, 2 its near edge and 3 its far edge. Cells are 16 by 25
    // pixels and row 2 starts at y = 5, so its middle is 5 + 12.5 = 17.5, which goes to the even
    // 18.
    EXPECT_EQ(RowToPixel(1, 2), 18);
    EXPECT_EQ(RowToPixel(1, 3), 42); // 42.5 goes to the even 42
    EXPECT_EQ(RowToPixel(2, 2), 5);
    EXPECT_EQ(RowToPixel(3, 2), 30);
    EXPECT_EQ(ColToPixel(1, 1), 24);
    EXPECT_EQ(ColToPixel(2, 1), 16);
    EXPECT_EQ(ColToPixel(3, 1), 32);
    EXPECT_EQ(CellCenterX(1), 24);
    EXPECT_EQ(CellCenterY(2), 21);
    EXPECT_EQ(CellCenterY(3), 46); // floor of 46.5
}

TEST_F(DrawingTest, ConverterModeOutsideOneToThreeEndsTheProgram)
{
    // The exit happens in a child process, so the test itself runs on. 4 and 0 lie just outside
    // either end of the valid modes.
    EXPECT_EXIT(RowToPixel(4, 2), ::testing::ExitedWithCode(pf::kFatalExitCode), "");
    EXPECT_EXIT(ColToPixel(0, 2), ::testing::ExitedWithCode(pf::kFatalExitCode), "");
}

TEST_F(DrawingTest, HorizontalLineHangsFromTheMiddleOfTheRowWithHalvesGoingToEven)
{
    struct Case {
        float row;
        int top;
    };
    // The exact middles are 17.5, 42.5, 67.5 and 92.5; rounding each to even makes the gaps
    // between lines alternate between 24 and 26 pixels.
    for (const Case c : {Case{2, 18}, Case{3, 42}, Case{4, 68}, Case{5, 92}}) {
        panel().Cls();
        panel().setForeColor(kYellow);
        kbDrawHorizLine(c.row, 27, 37, 1);
        EXPECT_EQ(Extent(image(), kYellow), Box(432, c.top, 607, c.top)) << "row " << c.row;
    }
    panel().Cls();
    kbDrawHorizLineWithColor(3, 1, 2, 3, pf::vbRed);
    EXPECT_EQ(Extent(image(), pf::vbRed), Box(16, 42, 47, 44));
}

TEST_F(DrawingTest, VerticalLineGrowsRightFromTheMiddleOfTheColumn)
{
    kbDrawVertLineWithColor(1, 2, 3, 3, pf::vbRed);
    EXPECT_EQ(Extent(image(), pf::vbRed), Box(24, 5, 26, 51)); // 21 below the top of row 3
    panel().setForeColor(kYellow);
    kbDrawVertLine(5, 4, 4, 1);
    // Column 5 has its middle at 16 * 5 + 8 = 88. Row 4 starts at 55, and the line stops 21 below
    // that, at 76.
    EXPECT_EQ(Extent(image(), kYellow), Box(88, 55, 88, 76));
}

TEST_F(DrawingTest, DiagonalLineJoinsCellMiddlesAndKeepsThePenWidth)
{
    panel().setDrawWidth(2);
    kbDrawDiagonalLineWithColor(2, 1, 4, 3, 1, pf::vbRed);
    EXPECT_EQ(panel().DrawWidth(), 2);
    // From (24, 17.5) to (56, 67.5): a one-pixel line that leaves out its end point.
    const QRect r = Extent(image(), pf::vbRed);
    EXPECT_EQ(r.topLeft(), QPoint(24, 18));
    EXPECT_LE(r.bottom(), 68);
    EXPECT_GE(r.bottom(), 66);
    EXPECT_EQ(At(image(), 40, 43), pf::vbRed);
}

TEST_F(DrawingTest, BoxesOfTheFirstCellCoverTheirOwnRectangles)
{
    kbDrawBox(2, 1, 2, 1, kYellow, 1);
    EXPECT_EQ(Extent(image(), kYellow), Box(16, 5, 31, 29));
    EXPECT_EQ(At(image(), 20, 10), pf::vbBlue); // an outline only

    panel().Cls();
    kbDrawBoxFilled(2, 1, 2, 1, kYellow);
    // The fill has the outline's size but sits 4 pixels lower, on the glyph cell.
    EXPECT_EQ(Extent(image(), kYellow), Box(16, 9, 31, 33));
    EXPECT_EQ(Count(image(), kYellow), 16 * 25);

    panel().Cls();
    kbDrawBoxInverse(2, 1, 2, 1);
    // The inverse box is one pixel column wider than the fill, ending at x = 32.
    EXPECT_EQ(Extent(image(), pf::vbWhite), Box(16, 9, 32, 33));
    EXPECT_EQ(panel().DrawMode(), 13);
}

TEST_F(DrawingTest, BoxThicknessGrowsInwardsAndZeroDrawsNothing)
{
    gDrawTarget = kCommentBox;
    kbDrawBox(2, 1, 3, 3, kYellow, 0);
    EXPECT_TRUE(Extent(image(), kYellow).isNull());
    // A call that draws nothing still uses up the target.
    EXPECT_EQ(gDrawTarget, 0);

    kbDrawBox(2, 1, 3, 3, kYellow, 3);
    EXPECT_EQ(Extent(image(), kYellow), Box(16, 5, 63, 54));
    EXPECT_EQ(At(image(), 18, 30), kYellow); // the innermost outline, 2 pixels in
    EXPECT_EQ(At(image(), 19, 30), pf::vbBlue);
}

TEST_F(DrawingTest, DrawTargetSendsOneCallToTheWiperOrACommentBox)
{
    gDrawTarget = -1;
    kbDrawBox(1, 1, 1, 1, pf::vbRed, 1);
    EXPECT_EQ(Extent(wiper->image(), pf::vbRed), Box(16, 5, 31, 29));
    EXPECT_EQ(gDrawTarget, 0);

    gDrawTarget = kCommentBox;
    kbDrawBox(1, 1, 1, 1, pf::vbRed, 1);
    EXPECT_EQ(Extent(comment->image(), pf::vbRed), Box(4, 2, 15, 26));
    EXPECT_EQ(gDrawTarget, 0);

    // Without a new assignment the next box goes to the lesson window.
    kbDrawBox(2, 1, 2, 1, pf::vbRed, 1);
    // Row 2 of the lesson window starts at y = 5, where row 1 of the wiper does.
    EXPECT_EQ(Extent(image(), pf::vbRed), Box(16, 5, 31, 29));

    comment->Cls();
    gDrawTarget = kCommentBox;
    kbDrawHorizLineWithColor(1, 1, 2, 1, pf::vbGreen);
    EXPECT_EQ(Extent(comment->image(), pf::vbGreen), Box(0, 12, 31, 12));

    gDrawTarget = kCommentBox;
    kbDrawBoxFilled(1, 1, 1, 1, pf::vbGreen);
    EXPECT_EQ(Extent(comment->image(), pf::vbGreen), Box(0, 2, 31, 26)); // with the line

    wiper->Cls();
    // The fixture registers only -1, yet -3 reaches the same wiper box.
    gDrawTarget = -3;
    kbDrawBoxFilled(1, 1, 1, 2, pf::vbGreen);
    EXPECT_EQ(Extent(wiper->image(), pf::vbGreen), Box(16, 9, 47, 33));
    EXPECT_EQ(gDrawTarget, 0);
}

TEST_F(DrawingTest, TargetsWithoutABoxEndTheProgramWithAMessage)
{
    // The null registration and the changed target stay in the child process, so later checks
    // still find the fixture's boxes.
    EXPECT_DEATH(
        {
            pf::test::ScriptedQuestions questions;
            questions.expectMessage(QStringLiteral("comment box 4 is not built"));
            RegisterDrawTargetBox(4, nullptr); // the lesson window builds all five
            gDrawTarget = 4;
            kbDrawBox(1, 1, 1, 1, pf::vbRed, 1);
        },
        "");
    EXPECT_DEATH(
        {
            pf::test::ScriptedQuestions questions;
            questions.expectMessage(QStringLiteral("only comment boxes 1 to 5"));
            gDrawTarget = 6;
            kbDrawBoxFilled(1, 1, 1, 1, pf::vbRed);
        },
        "");
}

TEST_F(DrawingTest, InverseBoxDrawnTwiceRestoresEveryPixel)
{
    Locate(20, 25);
    kbPrint(QStringLiteral("hello there..."));
    kbDrawBox(21, 24, 22, 30, pf::vbRed, 2);
    const QImage before = image().copy();
    // The fractional cells reach a tenth of a column past each end of the 14 characters in columns
    // 25 to 38.
    kbDrawBoxInverse(20.4, 24.9, 21.6, 38.1);
    // Without this check, a routine that drew nothing would pass the restore test.
    EXPECT_NE(image(), before);
    EXPECT_EQ(At(image(), 610, 515), pf::vbWhite); // blue background inside the margin
    kbDrawBoxInverse(20.4, 24.9, 21.6, 38.1);
    EXPECT_EQ(image(), before);
}

TEST_F(DrawingTest, BevelledBoxIsSetIntoTheScreen)
{
    DrawBoxBeveled(2, 1, 3, 4, pf::vbCyan);
    // (16, 5) to (79, 54)
    EXPECT_EQ(At(image(), 16, 5), pf::Rgb(132, 132, 132));
    EXPECT_EQ(At(image(), 79, 54), pf::vbWhite);
    // The top right corner belongs to the white right edge, not to the grey top edge.
    EXPECT_EQ(At(image(), 79, 5), pf::vbWhite);
    EXPECT_EQ(At(image(), 17, 6), pf::vbBlack);
    EXPECT_EQ(At(image(), 78, 53), pf::Rgb(198, 198, 198));
    EXPECT_EQ(At(image(), 40, 30), pf::vbCyan);
    EXPECT_EQ(At(image(), 80, 54), pf::vbBlue);
}

} // namespace

namespace
{

TEST_F(DrawingTest, EveryNewScreenDrawsInTheLessonWindowAgain)
{
    // A target left over from an earlier screen must not divert the first drawing on the new one.
    gDrawTarget = kCommentBox;
    Header(QStringLiteral("Lesson"));
    EXPECT_EQ(gDrawTarget, 0);
}

} // namespace
