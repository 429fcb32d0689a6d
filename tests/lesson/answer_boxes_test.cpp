/*
 * Checks the answer boxes by reading their geometry, their print positions and their pixels.
 * Layout runs in two steps: picAnswerSetParameters stores the numbers and fonts, then
 * picAnswerLayout applies them to the boxes. Printing tests first set a position with
 * picAnswerLocate or picAnswerLocatePixel, print, and then look at gpicAnswerX and gpicAnswerY,
 * which the printers move along. Many of them draw the same result twice through the fixture's
 * drawn(), once with the printer under test and once from simpler steps, and require equal images.
 * Wrong input is run in death tests, whose child process keeps its changes to the shared globals
 * to itself.
 */
#include "answer_box_fixture.h"

#include "lesson/answer_boxes.h"
#include "lesson/header.h"

#include "engine/text/text_state.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_state.h"
#include "platform/colors.h"
#include "platform/fatal.h"
#include "platform/gdi.h"
#include "platform/runtime.h"
#include "platform/surface.h"
#include "resources/answer_box_pictures.h"
#include "resources/glyph_sheet.h"
#include "support/scripted_questions.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

namespace
{

using pf::Chr;

// ---- Layout ---------------------------------------------------------------------------------

struct LayoutCase {
    const char *name;
    int16_t layout;
    // The row and the columns count grid cells from 1 and may be fractions; the width is in
    // columns, while the height and the gap are in pixels.
    double row, col1, col2, col3, width, height, gap;
    // Expected corners in twips, with entry i - 1 for box i.
    double left[5];
    double top[5];
};

// Positions follow from 15 twips to a pixel and cells of 16 by 25 pixels, so a column is 240 twips
// and a row 375. In layout 2, row 14 gives 135 + 375 * 12 = 4635, and the next row of boxes lies
// 50 + 27 = 77 pixels, or 1155 twips, lower at 5790.
TEST_F(AnswerBoxTest, LayoutsPlaceAndSizeTheBoxesInTwips)
{
    // Layout 3 centres its fifth box at column 1 + (40 - 18.5) / 2 = 11.75, which is 1740 + 240 *
    // 10.75 = 4320 twips.
    const LayoutCase cases[] = {
        // Two columns of two rows, box 5 under column 1.
        {"layout 2",
         2,
         14,
         1,
         21,
         0,
         15,
         50,
         27,
         {1740, 6540, 1740, 6540, 1740},
         {4635, 4635, 5790, 5790, 6945}},
        // Box 5 centred across the 40 columns: column 11.75.
        {"layout 3",
         3,
         14,
         1,
         21,
         0,
         18.5,
         50,
         27,
         {1740, 6540, 1740, 6540, 4320},
         {4635, 4635, 5790, 5790, 6945}},
        // Three and two, 110 pixels from row to row; the third column is read only here.
        {"layout 4",
         4,
         14,
         3,
         16,
         29,
         10,
         90,
         20,
         {2220, 5340, 8460, 2220, 5340},
         {4635, 4635, 4635, 6285, 6285}},
        // One column of five; the second and third columns are ignored.
        {"layout 1",
         1,
         12,
         4,
         30,
         35,
         20,
         50,
         15,
         {2460, 2460, 2460, 2460, 2460},
         {3885, 4860, 5835, 6810, 7785}},
        // Layout 2 ignores a third column.
        {"layout 2 with col3",
         2,
         14,
         1,
         21,
         33,
         15,
         50,
         27,
         {1740, 6540, 1740, 6540, 1740},
         {4635, 4635, 5790, 5790, 6945}},
    };
    for (const LayoutCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case stores a full set of parameters before the layout, so no number is carried
        // over from the case before.
        picAnswerSetParameters(c.layout, c.row, c.col1, c.col2, c.col3, c.width, c.height, c.gap);
        picAnswerLayout();
        for (int16_t i = 1; i <= 5; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(box(i).Left(), c.left[i - 1]);
            EXPECT_EQ(box(i).Top(), c.top[i - 1]);
            // Columns become pixels and then twips: a width of 18.5 columns is 18.5 * 16 * 15 =
            // 4440 twips.
            EXPECT_EQ(box(i).Width(), c.width * 16 * 15);
            EXPECT_EQ(box(i).Height(), c.height * 15);
            EXPECT_TRUE(box(i).Visible());
        }
    }
}

// Column 1 starts at 1740 twips and row 2 at 135, and both scales accept fractions: row 17.3 is
// 135 + 375 * 15.3 = 5872.5. The letter that picks the scale works in either case.
TEST_F(AnswerBoxTest, RowsAndColumnsInTwipsOfTheLessonWindow)
{
    EXPECT_EQ(RowOrColumnInTwips(QStringLiteral("C"), 1), 1740);
    EXPECT_EQ(RowOrColumnInTwips(QStringLiteral("c"), 21), 1740 + 240 * 20);
    EXPECT_EQ(RowOrColumnInTwips(QStringLiteral("R"), 2), 135);
    EXPECT_EQ(RowOrColumnInTwips(QStringLiteral("r"), 17.3), 135 + 375 * 15.3);
}

TEST_F(AnswerBoxTest, WithFourChoicesBoxFiveIsPlacedButNotShown)
{
    gChoiceCount = 4;
    box(5).Cls();
    // A red mark put on box 5 before the layout shows whether the layout repaints a box that it
    // does not show.
    box(5).PSet(50, 20, pf::vbRed);
    layoutTwo();
    EXPECT_EQ(box(5).Top(), 6945);
    EXPECT_FALSE(box(5).Visible());
    EXPECT_EQ(pixel(5, 50, 20), pf::vbRed); // not cleared either
    EXPECT_TRUE(box(4).Visible());
}

TEST_F(AnswerBoxTest, ParametersKeepTheirDefaultsAndReadTnr)
{
    // The call leaves out the font name, size and y-offset, so the checks below see the default
    // arguments.
    picAnswerSetParameters(2, 17.3, 2, 22, 0, 19.5, 80, 17);
    EXPECT_EQ(gChoiceFontName, QStringLiteral("Courier New"));
    EXPECT_EQ(gChoiceFontSize, 20);
    EXPECT_EQ(gChoiceTextYOffset, 0);
    EXPECT_EQ(gpicAnswerParamsSet, 1);

    // The short name is given in lower case here and in capitals in other tests; both select Times
    // New Roman.
    picAnswerSetParameters(2, 14, 1, 21, 0, 15, 50, 27, QStringLiteral("tnr"), 18);
    EXPECT_EQ(gChoiceFontName, QStringLiteral("Times New Roman"));
    picAnswerLayout();
    for (int16_t i = 1; i <= 5; ++i) {
        EXPECT_EQ(box(i).FontName(), QStringLiteral("Times New Roman"));
        EXPECT_EQ(box(i).FontSize(), 18);
        EXPECT_TRUE(box(i).FontBold());
    }
}

TEST_F(AnswerBoxTest, ANewScreenAsksForTheParametersAgainAndRestoresTheFonts)
{
    // The layout has to run first, so that the boxes really carry Times New Roman at 16 and Header
    // has something to put back.
    picAnswerSetParameters(2, 14, 1, 21, 0, 15, 50, 27, QStringLiteral("TNR"), 16);
    picAnswerLayout();
    Header(QStringLiteral("Next screen"));
    EXPECT_EQ(gpicAnswerParamsSet, 0);
    for (int16_t i = 1; i <= 5; ++i) {
        EXPECT_EQ(box(i).FontName(), QStringLiteral("Courier New"));
        EXPECT_EQ(box(i).FontSize(), 20);
        EXPECT_TRUE(box(i).FontBold());
    }
}

TEST_F(AnswerBoxTest, LayoutErrorsEndTheProgram)
{
    // Storing layout number 7 raises no error; the number is refused only when picAnswerLayout
    // uses it. The empty pattern accepts whatever the program prints, so the exit code alone
    // decides.
    picAnswerSetParameters(7, 14, 1, 21, 0, 15, 50, 27);
    EXPECT_EXIT(picAnswerLayout(), ::testing::ExitedWithCode(pf::kFatalExitCode), "");

    picAnswerSetParameters(2, 14, 1, 21, 0, 15, 50, 27);
    // The count is set to 0 inside the death statement, which runs in a child process, so the
    // fixture's five choices still stand afterwards in this one.
    EXPECT_DEATH(
        {
            pf::test::ScriptedQuestions questions;
            questions.expectMessage(QStringLiteral("gChoiceCount% hasn't been set!"));
            gChoiceCount = 0;
            picAnswerLayout();
        },
        "hasn't been set");
    // Only R and C, in either case, name a scale; the letter X ends the program with a message.
    EXPECT_DEATH(
        {
            pf::test::ScriptedQuestions questions;
            questions.expectMessage(
                QStringLiteral("Function RowOrColumnInTwips: Improper parameter"));
            RowOrColumnInTwips(QStringLiteral("X"), 3);
        },
        "Improper parameter");
}

// ---- Badges ---------------------------------------------------------------------------------

TEST_F(AnswerBoxTest, TheBadgeMovesToTheLeftEdgeCentredInHeight)
{
    // The box height in pixels, border included, and the y at which the top of the badge is
    // expected inside the border.
    struct Case {
        double height;
        int badgeY;
    };
    // Inside heights 46 and 71 (a 2-pixel border each side): 6, and 18.5 to the even 18.
    for (const Case c : {Case{50, 6}, Case{75, 18}}) {
        SCOPED_TRACE(c.height);
        // Layout 1 puts the boxes in one column, 20 columns or 320 pixels wide, so the old badge
        // place at x 100 to 134 lies well inside each box and can be scanned.
        picAnswerSetParameters(1, 12, 4, 0, 0, 20, c.height, 15);
        picAnswerLayout();
        for (int16_t i = 1; i <= 5; ++i) {
            SCOPED_TRACE(i);
            // The source picture has its badge at x 100, y 0. Comparing that area with the one at
            // x 5 proves that the badge was moved without being scaled or redrawn.
            const QImage picture = AnswerBoxPicture(i);
            const QImage &image = box(i).image();
            // The whole 33 x 33 badge, pixel for pixel.
            EXPECT_EQ(image.copy(5, c.badgeY, 33, 33), picture.copy(100, 0, 33, 33));
            // Its old place holds only the box colour, corners included.
            for (int y = 0; y <= 34; ++y)
                for (int x = 100; x <= 134; ++x)
                    ASSERT_EQ(pixel(i, x, y), kAnswerBoxColour) << x << "," << y;
            // Above and left of the badge: box colour.
            EXPECT_EQ(pixel(i, 4, c.badgeY + 16), kAnswerBoxColour);
            // The badge is 33 pixels wide from x 5, so x 21 is its middle column and badgeY + 16
            // its middle row. One pixel outside the ring on these lines must still be box colour.
            EXPECT_EQ(pixel(i, 21, c.badgeY - 1), kAnswerBoxColour);
            // A black ring round a white disc.
            EXPECT_EQ(pixel(i, 5, c.badgeY + 16), pf::vbBlack);
            // Three pixels in from the left edge, the middle row has already left the black ring.
            EXPECT_EQ(pixel(i, 8, c.badgeY + 16), pf::vbWhite);
        }
    }
}

// Every pair of the five pictures is compared, so two choices with the same letter would fail
// here.
TEST_F(AnswerBoxTest, EachBadgeCarriesItsLetter)
{
    for (int i = 1; i <= 5; ++i)
        for (int j = i + 1; j <= 5; ++j)
            EXPECT_NE(AnswerBoxPicture(i), AnswerBoxPicture(j)) << i << " " << j;
    // The letter is black ink inside the white disc.
    const QImage a = AnswerBoxPicture(1);
    // The square from 106 to 126 across and 6 to 26 down keeps six pixels away from each side of
    // the 33 pixel badge, so that the black ring does not count as ink of the letter.
    int ink = 0;
    for (int y = 6; y <= 26; ++y)
        for (int x = 106; x <= 126; ++x)
            ink += pf::FromQRgb(a.pixel(x, y)) == pf::vbBlack;
    EXPECT_GT(ink, 20);
}

// ---- Print position and fonts ---------------------------------------------------------------

TEST_F(AnswerBoxTest, PrintPositionsOnTheBoxGrid)
{
    picAnswerSetParameters(2, 14, 1, 21, 0, 15, 50, 27);
    // Row 1.6 gives y = 0.6 * 25 = 15, and column 4.2 gives x = 3.2 * 16 = 51.2, rounded to 51.
    picAnswerLocate(5, 1.6, 4.2);
    EXPECT_EQ(gpicAnswerX(5), 51);
    EXPECT_EQ(gpicAnswerY(5), 15);

    // The pixel call takes y before x, as picAnswerLocate takes the row before the column. The
    // globals and the box's own CurrentX and CurrentY must agree afterwards.
    picAnswerLocatePixel(2, 12, 55);
    EXPECT_EQ(gpicAnswerX(2), 55);
    EXPECT_EQ(gpicAnswerY(2), 12);
    EXPECT_EQ(box(2).CurrentX(), 55);
    EXPECT_EQ(box(2).CurrentY(), 12);
    picAnswerGetCursorRowCol(2);
    // Back from pixels to the grid: 55 / 16 + 1 = 4.4375 and 12 / 25 + 1 = 1.48.
    EXPECT_FLOAT_EQ(gpicAnswerCol(2), 4.4375f);
    EXPECT_FLOAT_EQ(gpicAnswerRow(2), 1.48f);

    // The distance is in columns and may be negative: half a column moves 55 to 63, and one column
    // back gives 47. The row stays as it was.
    picAnswerTabRight(2, 0.5);
    EXPECT_EQ(gpicAnswerX(2), 63);
    picAnswerTabRight(2, -1);
    EXPECT_EQ(gpicAnswerX(2), 47);
    EXPECT_EQ(box(2).CurrentX(), 47);
    EXPECT_EQ(gpicAnswerY(2), 12);

    // The text y-offset is added by the pixel positioning only.
    picAnswerSetParameters(2, 14, 1, 21, 0, 15, 50, 27, QStringLiteral("Courier New"), 20, 3);
    // With an offset of 3, y 12 becomes 15, while the grid position below still gives 0 for row 1.
    picAnswerLocatePixel(2, 12, 55);
    EXPECT_EQ(gpicAnswerY(2), 15);
    picAnswerLocate(2, 1, 1);
    EXPECT_EQ(gpicAnswerY(2), 0);
}

// Printing pi or the degree sign changes the box's font, and the change stays after the print.
// Code that goes on printing in Times New Roman or at size 18 must set its font again.
TEST_F(AnswerBoxTest, PiAndDegreeLeaveTheirFonts)
{
    layoutTwo();
    picAnswerSetFont(1, QStringLiteral("TNR"), -1, 18);
    picAnswerLocatePixel(1, 12, 55);
    picAnswerkbPrint(1, QStringLiteral("2") + Chr(249));
    EXPECT_EQ(box(1).FontName(), QStringLiteral("Courier New"));
    EXPECT_EQ(box(1).FontSize(), 20);
    // Pi takes one cell like the digit before it, so two characters advance 32 pixels.
    EXPECT_EQ(gpicAnswerX(1), 55 + 32);

    picAnswerSetFontSize(2, 18);
    picAnswerLocatePixel(2, 12, 55);
    picAnswerkbPrint(2, QStringLiteral("90") + Chr(216));
    EXPECT_EQ(box(2).FontSize(), 20);
}

// ---- Printers -------------------------------------------------------------------------------

TEST_F(AnswerBoxTest, PlainTextAdvancesSixteenPixelsACharacterWhateverTheFont)
{
    picAnswerSetParameters(2, 14, 1, 21, 0, 15, 50, 27, QStringLiteral("TNR"), 18);
    layoutTwo();
    // layoutTwo passes no font, so the proportional font is set on box 5 after it, just before
    // printing.
    picAnswerSetFont(5, QStringLiteral("TNR"), -1, 18);
    picAnswerLocatePixel(5, 12, 55);
    const QImage before = box(5).image().copy();
    picAnswerkbPrint(5, QStringLiteral("None of the above"));
    // The text has 17 characters, and 17 * 16 = 272, although the proportional letters drawn have
    // other widths.
    EXPECT_EQ(gpicAnswerX(5), 55 + 272);
    EXPECT_EQ(gpicAnswerY(5), 12);
    // Drawn as one run in the proportional font, over the box as it was.
    QImage expected = before;
    {
        // A separate box of the same size starts from the picture taken before printing and gets
        // one direct TextOut at the same point. Equal images then show that the text was drawn in
        // one piece and that nothing else was touched.
        pf::PictureBox reference;
        reference.setBackColor(kAnswerBoxColour);
        reference.resize(box(5).size());
        reference.image() = before;
        reference.setFontName(QStringLiteral("Times New Roman"));
        reference.setFontBold(true);
        reference.setFontSize(18);
        pf::TextOut(reference, 55, 12, QStringLiteral("None of the above"));
        expected = reference.image();
    }
    EXPECT_EQ(box(5).image(), expected);
}

// The x takes the cell from 55 to 70, so the raised 2 starts at 71, or at 72 for size 10, and its
// height depends on the size. Whatever the size, the position ends two full cells on, at 87, on
// the old row and with font size 20 restored.
TEST_F(AnswerBoxTest, ExponentRunInABox)
{
    struct Case {
        int16_t size;
        QPoint two; // where the raised 2 is drawn
    };
    for (const Case c :
         {Case{14, {71, 12}}, Case{12, {71, 5}}, Case{10, {72, 13}}, Case{15, {71, 9}}}) {
        SCOPED_TRACE(c.size);
        const QImage actual = drawn([&] {
            picAnswerLocatePixel(1, 12, 55);
            picAnswerkbPrintExponentExpression(1, QStringLiteral("x^2^"), c.size);
            EXPECT_EQ(gpicAnswerX(1), 87);
            EXPECT_EQ(gpicAnswerY(1), 12);
            EXPECT_EQ(box(1).FontSize(), 20);
        });
        // The reference places each character by hand at its expected pixel, so it does not depend
        // on the exponent printer.
        const QImage expected = drawn([&] {
            pf::TextOut(box(1), 55, 12, QStringLiteral("x"));
            box(1).setFontSize(c.size);
            pf::TextOut(box(1), c.two.x(), c.two.y(), QStringLiteral("2"));
            box(1).setFontSize(20);
        });
        EXPECT_EQ(actual, expected);
    }
}

TEST_F(AnswerBoxTest, CaretsInABoxBalanceOrEndTheProgram)
{
    layoutTwo();
    // An empty exponent prints the letters on either side as plain characters.
    const QImage actual = drawn([] {
        picAnswerLocatePixel(1, 12, 55);
        picAnswerkbPrintExponentExpression(1, QStringLiteral("a^^b"), 14);
        EXPECT_EQ(gpicAnswerX(1), 87);
    });
    const QImage expected = drawn([] {
        picAnswerLocatePixel(1, 12, 55);
        picAnswerkbPrint(1, QStringLiteral("ab"));
    });
    EXPECT_EQ(actual, expected);

    // One caret opens an exponent that is never closed. The backslashes in the pattern below keep
    // the caret from being read as the start of a line.
    EXPECT_DEATH(
        {
            pf::test::ScriptedQuestions questions;
            questions.expectMessage(
                QStringLiteral("An incorrect number of ^ characters appears in the string \r\n"
                               "supplied to SUB kbPrintExponentExpression"));
            picAnswerkbPrintExponentExpression(1, QStringLiteral("a^b"), 14);
        },
        "incorrect number of \\^ characters");
    // An exponent size of 16 ends the program with the fatal exit code; the sizes drawn above are
    // 10, 12, 14 and 15.
    EXPECT_EXIT(picAnswerkbPrintExponent1(1, QStringLiteral("2"), 16),
                ::testing::ExitedWithCode(pf::kFatalExitCode), "");
}

TEST_F(AnswerBoxTest, SheetGlyphsAreCopiedOnePixelDown)
{
    layoutTwo();
    picAnswerLocatePixel(1, 12, 55);
    picAnswerkbPrint(1, Chr(218)); // infinity: a glyph of the sheet in a box
    EXPECT_EQ(gpicAnswerX(1), 71);
    // Requiring some ink first keeps the comparison below from passing on two blank cells.
    EXPECT_GT(inkIn(1, QRect(55, 13, 16, 25)), 5);
    // The whole cell of the sheet's answer-box block, one pixel below the print position.
    const QPoint cell = GlyphSheetCell(3, 218);
    EXPECT_EQ(box(1).image().copy(55, 13, 16, 25),
              SpecialCharGlyphSheet().copy(cell.x(), cell.y(), 16, 25));
}

// Row 2, column 5 is pixel 64, 25. The numerator is two characters wide, so the bar covers 32
// pixels, 64 to 95, and the position ends at 96. The one-character denominator is centred by half
// a cell, at 64 + 8 = 72.
TEST_F(AnswerBoxTest, FractionBarAndPartsInABox)
{
    layoutTwo();
    picAnswerLocate(1, 2, 5);
    picAnswerPrintFraction(1, QStringLiteral("x^2^"), QStringLiteral("3"));
    // The bar: x 64 to 95, y 39 to 41.
    for (int y = 38; y <= 42; ++y) {
        // The rows just above and below the bar are scanned too, so a bar that is too thick fails
        // as well.
        const bool inBar = y >= 39 && y <= 41;
        EXPECT_EQ(pixel(1, 63, y), kAnswerBoxColour) << y;
        EXPECT_EQ(pixel(1, 64, y) == pf::vbBlack, inBar) << y;
        EXPECT_EQ(pixel(1, 95, y) == pf::vbBlack, inBar) << y;
        EXPECT_EQ(pixel(1, 96, y), kAnswerBoxColour) << y;
    }
    // The position ends right of the bar on its row: row 2, column 7.
    EXPECT_EQ(gpicAnswerX(1), 96);
    EXPECT_EQ(gpicAnswerY(1), 25);

    // The parts: x^2 from column 5 on row 1, the 3 centred at x 72 on row 3.
    const QImage actual = box(1).image().copy();
    const QImage expected = drawn([] {
        picAnswerkbDrawHorizLine(1, 2.05f, 5, 6, 3);
        picAnswerLocate(1, 1, 5);
        picAnswerkbPrintExponentExpression(1, QStringLiteral("x^2^"), 14);
        picAnswerLocatePixel(1, 50, 72);
        picAnswerkbPrint(1, QStringLiteral("3"));
    });
    EXPECT_EQ(actual, expected);
}

TEST_F(AnswerBoxTest, FractionStringsSplitAtTheSlash)
{
    // Spaces around either part are dropped, so this string must draw the same picture as the two
    // bare digits.
    const QImage actual = drawn([] {
        picAnswerLocate(1, 2, 5);
        picAnswerPrintFractionString(1, QStringLiteral(" 3 / 4 "));
    });
    const QImage expected = drawn([] {
        picAnswerLocate(1, 2, 5);
        picAnswerPrintFraction(1, QStringLiteral("3"), QStringLiteral("4"));
    });
    EXPECT_EQ(actual, expected);

    // A missing denominator, a missing numerator and a missing slash each end the program with the
    // text in the message.
    for (const char *bad : {"3/", "/4", "34"}) {
        EXPECT_DEATH(
            {
                pf::test::ScriptedQuestions questions;
                questions.expectMessage(QStringLiteral("Fraction format incorrect: ") +
                                        QString::fromLatin1(bad));
                picAnswerPrintFractionString(1, QString::fromLatin1(bad));
            },
            "Fraction format incorrect");
    }
}

TEST_F(AnswerBoxTest, MixedNumbersPutTheMinusSignInTheColumnBefore)
{
    // -7/2 with minimum width 2 from column 5.5: "-" at 4.4, 3 at 5.5, 1 over 2 at column 7.
    const QImage actual = drawn([] {
        picAnswerLocate(1, 2, 5.5);
        // The value is split into -3 and 1/2. The last argument widens the bar to two columns, 6.5
        // and 7.5, so the position ends at column 8.5, which is pixel 120.
        picAnswerPrintMixedNumber(1, QStringLiteral("-7"), QStringLiteral("2"), 0, 2);
        EXPECT_EQ(gpicAnswerX(1), pf::CInt(16 * 7.5));
        EXPECT_EQ(gpicAnswerY(1), 25);
    });
    const QImage expected = drawn([] {
        picAnswerLocate(1, 2, 4.4);
        picAnswerkbPrint(1, QStringLiteral("-"));
        picAnswerLocate(1, 2, 5.5);
        picAnswerkbPrint(1, QStringLiteral("3"));
        picAnswerkbDrawHorizLine(1, 2.05f, 6.5f, 7.5f, 3);
        picAnswerLocate(1, 1, 7);
        picAnswerkbPrint(1, QStringLiteral("1"));
        picAnswerLocate(1, 3, 7);
        picAnswerkbPrint(1, QStringLiteral("2"));
    });
    EXPECT_EQ(actual, expected);

    // 4 over -8: "-" drawn a column and a half before, clear of the bar, then 1 over 2 at the
    // position.
    const QImage half = drawn([] {
        // The fraction is reduced and its sign taken from the denominator: 4 over -8 becomes minus
        // 1 over 2 with no whole part. The minus goes to column 5 - 1.5 = 3.5.
        picAnswerLocate(1, 2, 5);
        picAnswerPrintMixedNumber(1, QStringLiteral("4"), QStringLiteral("-8"), 0);
    });
    const QImage halfExpected = drawn([] {
        picAnswerLocate(1, 2, 3.5);
        picAnswerkbPrint(1, QStringLiteral("-"));
        picAnswerLocate(1, 2, 5);
        picAnswerPrintFraction(1, QStringLiteral("1"), QStringLiteral("2"));
    });
    EXPECT_EQ(half, halfExpected);

    // A whole number: the sign a full column before.
    const QImage whole = drawn([] {
        picAnswerLocate(1, 2, 5);
        // -6 over 3 leaves no fraction, so "-2" is printed as one run from column 4, which puts
        // the 2 in column 5, where the caller asked for the number.
        picAnswerPrintMixedNumber(1, QStringLiteral("-6"), QStringLiteral("3"), 0);
    });
    const QImage wholeExpected = drawn([] {
        picAnswerLocate(1, 2, 4);
        picAnswerkbPrint(1, QStringLiteral("-2"));
    });
    EXPECT_EQ(whole, wholeExpected);

    // A zero numerator prints a bare 0 at the position, with no bar and no sign.
    const QImage zero = drawn([] {
        picAnswerLocate(1, 2, 5);
        picAnswerPrintMixedNumber(1, QStringLiteral("0"), QStringLiteral("5"), 0);
    });
    const QImage zeroExpected = drawn([] {
        picAnswerLocate(1, 2, 5);
        picAnswerkbPrint(1, QStringLiteral("0"));
    });
    EXPECT_EQ(zero, zeroExpected);
}

TEST_F(AnswerBoxTest, AZeroDenominatorIsAProgrammingError)
{
    layoutTwo();
    picAnswerLocate(1, 2, 5);
    EXPECT_DEATH(
        {
            pf::test::ScriptedQuestions questions;
            questions.expectMessage(
                QStringLiteral("Zero denominator passed to picAnswerPrintMixedNumber"));
            picAnswerPrintMixedNumber(1, QStringLiteral("3"), QStringLiteral("0"), 0);
        },
        "Zero denominator passed to picAnswerPrintMixedNumber");
}

} // namespace
