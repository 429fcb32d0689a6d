/*
 * Checks where the grid's print functions put text and where they leave the print position. Most
 * tests set a start with Locate, print, and then compare the columns that show ink, or gPrintX and
 * gPrintY, with the expected cells. The position carries over from one print to the next, so the
 * order of calls within a test matters. Cells are 16 by 25 pixels, lines wrap after column 40, and
 * positions between cells are rounded to whole pixels.
 */
#include "lesson_window_fixture.h"

#include "lesson/header.h"
#include "lesson/lesson_state.h"
#include "platform/runtime.h"
#include "support/scripted_questions.h"

namespace
{

struct LocateCase {
    double row;
    double col;
    int x;
    int y;
};

TEST_F(LessonWindowTest, LocateMapsCellsToPixelsRoundingHalvesToEven)
{
    // Row 1 lies above the window's first text row and gives a negative y, 5 - 25 = -20, which is
    // passed on unchanged.
    const LocateCase cases[] = {
        {2, 1, 16, 5},    {24, 40, 640, 555}, {1, 1, 16, -20}, {2.5, 1.5, 24, 18}, // 17.5 -> 18
        {3.5, 1, 16, 42},                                                          // 42.5 -> 42
    };
    for (const LocateCase &c : cases) {
        Locate(c.row, c.col);
        EXPECT_EQ(gPrintX, c.x) << c.row << "," << c.col;
        EXPECT_EQ(gPrintY, c.y) << c.row << "," << c.col;
        // Locate also moves the separate pen of the proportional word wrap, so both kinds of text
        // start at the same place.
        EXPECT_EQ(gNPPenX, c.x);
        EXPECT_EQ(gNPPenY, c.y);
    }
}

TEST_F(LessonWindowTest, GetCursorRowColAndTabRightWorkInFractionalCells)
{
    Locate(4, 10);
    TabRight(2.5);
    EXPECT_EQ(gPrintX, 16 + 16 * 11 + 8);
    // gCurRow and gCurCol are worked out from the pixel position on request, so this call must
    // come before they are read: x 200 gives (200 - 16) / 16 + 1 = 12.5.
    GetCursorRowCol();
    EXPECT_FLOAT_EQ(gCurCol, 12.5f);
    EXPECT_FLOAT_EQ(gCurRow, 4.0f);
}

TEST_F(LessonWindowTest, PrintCutsALongLineAtTheLastColumn)
{
    Locate(3, 1);
    kbPrint(QString(45, QLatin1Char('X')));
    EXPECT_EQ(inkedColumns(3), range(1, 40));
    EXPECT_EQ(inkedColumns(4), range(1, 5));
    EXPECT_EQ(gPrintX, 16);
    EXPECT_EQ(gPrintY, cellOrigin(5, 1).y());
}

TEST_F(LessonWindowTest, PrintFromColumn35WrapsAfterSixCharacters)
{
    Locate(3, 35);
    kbPrint(QString(10, QLatin1Char('X')));
    EXPECT_EQ(inkedColumns(3), range(35, 40));
    EXPECT_EQ(inkedColumns(4), range(1, 4));
}

TEST_F(LessonWindowTest, PrintFromOnePastTheWrapWidthStartsOnTheNextRow)
{
    // Column 41 has no room left, so the whole text moves to column 1 of the next row.
    Locate(3, 41);
    kbPrint(QStringLiteral("XYZ"));
    EXPECT_TRUE(inkedColumns(3).empty());
    EXPECT_EQ(inkedColumns(4), range(1, 3));
    // Further right is treated the same way rather than cutting a negative piece.
    Locate(6, 45);
    kbPrint(QStringLiteral("XY"));
    EXPECT_EQ(inkedColumns(7), range(1, 2));
}

TEST_F(LessonWindowTest, EmptyPrintFillsNothingAndStartsANewLine)
{
    // On a green window, blue in the cell would reveal that the print had filled a background.
    panel().setBackColor(pf::vbGreen);
    Locate(3, 7);
    kbPrint(QString());
    EXPECT_FALSE(cellHas(3, 7, pf::vbBlue));
    EXPECT_EQ(gPrintX, 16);
    EXPECT_EQ(gPrintY, cellOrigin(4, 1).y());
    kbPrint();
    EXPECT_EQ(gPrintY, cellOrigin(5, 1).y());
}

TEST_F(LessonWindowTest, CarriageReturnsSplitTheTextIntoLines)
{
    Locate(3, 5);
    kbPrint(QStringLiteral("ab") + QChar(13));
    EXPECT_EQ(inkedColumns(3), range(5, 6));
    EXPECT_EQ(gPrintX, 16);
    EXPECT_EQ(gPrintY, cellOrigin(5, 1).y()); // two line breaks

    Locate(8, 3);
    // Only the first piece starts at column 3; those after a carriage return start at column 1,
    // and the empty one still takes up row 9.
    kbPrint(QStringLiteral("ab") + QChar(13) + QChar(13) + QStringLiteral("cd"));
    EXPECT_EQ(inkedColumns(8), range(3, 4));
    EXPECT_TRUE(inkedColumns(9).empty());
    EXPECT_EQ(inkedColumns(10), range(1, 2));
}

TEST_F(LessonWindowTest, PrintsStaysOnTheLine)
{
    Locate(3, 5);
    kbPrints(QStringLiteral("abc"));
    GetCursorRowCol();
    EXPECT_FLOAT_EQ(gCurCol, 8);
    EXPECT_FLOAT_EQ(gCurRow, 3);
    // The flag has to be back at 0, or a later kbPrint would stay on its line too.
    EXPECT_EQ(gStayOnLine, 0);

    Locate(5, 1);
    // Here the carriage return neither breaks the line nor takes up a column, so the letters stand
    // side by side.
    kbPrints(QStringLiteral("ab") + QChar(13) + QStringLiteral("cd"));
    EXPECT_EQ(inkedColumns(5), range(1, 4));
    EXPECT_TRUE(inkedColumns(6).empty());

    // A text longer than the room left still breaks where it is cut.
    Locate(8, 38);
    kbPrints(QStringLiteral("ABCDEF"));
    EXPECT_EQ(inkedColumns(8), range(38, 40));
    EXPECT_EQ(inkedColumns(9), range(1, 3));
    GetCursorRowCol();
    EXPECT_FLOAT_EQ(gCurCol, 4);
    EXPECT_FLOAT_EQ(gCurRow, 9);
}

TEST_F(LessonWindowTest, LineFeedByAFractionRoundsHalfToEven)
{
    gPrintX = 100;
    gPrintY = 30;
    // Half a row is 12.5 pixels: 30 + 12.5 = 42.5 rounds to 42. The next full feed adds 25 to that
    // rounded value and gives 67.
    kbLineFeed(0.5);
    EXPECT_EQ(gPrintX, 16);
    EXPECT_EQ(gPrintY, 42);
    kbLineFeed();
    EXPECT_EQ(gPrintY, 67);
}

TEST_F(LessonWindowTest, ColorPrintReturnsToTheDefaultColour)
{
    SetColor(pf::vbYellow);
    Locate(3, 1);
    kbColorPrint(QStringLiteral("RED"), pf::vbRed);
    EXPECT_TRUE(cellHas(3, 1, pf::vbRed));
    EXPECT_FALSE(cellHas(3, 1, pf::vbYellow));
    EXPECT_EQ(panel().ForeColor(), pf::vbYellow);
    EXPECT_EQ(gForeColor, pf::vbYellow);
}

TEST_F(LessonWindowTest, MoreThanTenLinesInOnePrintIsAProgrammingError)
{
    // Ten carriage returns split the text into eleven lines, one too many.
    Locate(2, 1);
    EXPECT_DEATH(
        {
            pf::test::ScriptedQuestions questions;
            questions.expectMessage(QStringLiteral("Subscript out of range"));
            kbPrint(QString(10, QChar(13)));
        },
        "Subscript out of range");
}

TEST_F(LessonWindowTest, InitLessonGridClearsTheWindowFlags)
{
    // The flags start at 1 so that the zeros below can only come from InitLessonGrid.
    gContinue = gReturnToMenu = gRunLessonAgain = gAnswerChoice = 1;
    InitLessonGrid();
    EXPECT_EQ(gContinue, 0);
    EXPECT_EQ(gReturnToMenu, 0);
    EXPECT_EQ(gRunLessonAgain, 0);
    EXPECT_EQ(gAnswerChoice, 0);
    EXPECT_EQ(panel().FontName(), QStringLiteral("Courier New"));
    EXPECT_TRUE(panel().FontBold());
    EXPECT_EQ(panel().FontSize(), 20);
}

} // namespace
