/*
 * Exercises the wiper box's placement, colours, font resets, cursor arithmetic and plain line
 * printer through the globals and picture box they update. Tests typically set a position or
 * prepare the box, print, then read back the print position, a pixel, or the recorded pieces
 * written as row:column:text. The geometry behind the numbers is 16 pixels per column and 25 per
 * row, with column 1, row 1 at pixel (16, 5). Several tests reuse one box, so the recorded pieces
 * are cleared and the cursor set again between steps.
 */
#include "wiper_box_fixture.h"

#include "platform/runtime.h"

#include <cmath>

namespace
{

// One wbPrepare call and the box it should give. The fields ending in After hold what the
// by-reference arguments contain on return.
struct Placement {
    float rp;
    int16_t ncols;
    float ht;
    int16_t ncolsAfter;
    float htAfter;
    int16_t rows;
    double left; // twips
    double top;  // twips
    int widthPixels;
    int heightPixels;
};

TEST_F(WiperBoxTest, PrepareCentresTheBoxOnThePanelFromGridCells)
{
    const Placement cases[] = {
        // Row 20, 38 columns, down to row 25: 40 columns wide, 16 pixels inside the panel.
        {20, 38, 0, 40, 5, 5, 1740, 6885, 640, 125},
        {20, 39, 5, 41, 5, 5, 1620, 6885, 656, 125},
        // 4.5 rows: whole rows to the even neighbour, the height itself to the pixel.
        {19.5, 36, 4.5, 38, 4.5, 4, 1500 + (10080 - 38 * 16 * 15) / 2.0, 60 + 442.5 * 15, 608, 112},
        {19.5, 36, 5.5, 38, 5.5, 6, 1500 + (10080 - 38 * 16 * 15) / 2.0, 60 + 442.5 * 15, 608, 138},
        {21.2, 37, 3.9, 39, 3.9, 4, 1500 + (10080 - 39 * 16 * 15) / 2.0, 60 + 485 * 15, 624, 98},
    };
    for (const Placement &c : cases) {
        // Both are copied because wbPrepare writes them back: the column count grows by 2, and a
        // height of 0 becomes the height it settled on.
        int16_t ncols = c.ncols;
        float ht = c.ht;
        wbPrepare(c.rp, ncols, ht, pf::vbWhite, pf::vbBlack);
        EXPECT_EQ(ncols, c.ncolsAfter) << c.rp << " " << c.ncols;
        EXPECT_EQ(ht, c.htAfter);
        // The global keeps the requested text width, not the widened one: 38 stays 38 although
        // ncols returns as 40 and the box is 40 * 16 = 640 pixels wide.
        EXPECT_EQ(gwbCols, c.ncols);
        EXPECT_EQ(gwbRows, c.rows) << c.ht;
        // The expected twips go through whole pixels first, since the box sits on a pixel boundary
        // even where the centring or a fractional row does not.
        EXPECT_EQ(box().Left(), pf::kTwipsPerPixel * pf::TwipsToPixels(c.left));
        EXPECT_EQ(box().pixelTop(), pf::TwipsToPixels(c.top));
        EXPECT_EQ(box().pixelWidth(), c.widthPixels);
        EXPECT_EQ(box().pixelHeight(), c.heightPixels) << c.ht;
    }
    // Row 20 is 455 pixels down the panel: the box's top lies on the top of that row.
    int16_t ncols = 38;
    float ht = 0;
    wbPrepare(20, ncols, ht, pf::vbWhite, pf::vbBlack);
    EXPECT_EQ(box().Left(), 1740);
    EXPECT_EQ(box().Top(), 6885);
    EXPECT_EQ(box().Width(), 9600);
    EXPECT_EQ(box().Height(), 1875);
    // The panel is 10080 / 15 = 672 pixels wide, so a 640 pixel box leaves 32, half of it on each
    // side.
    EXPECT_EQ(box().pixelLeft() - frmPR->pnlLesson->pixelLeft(), 16);
}

TEST_F(WiperBoxTest, PrepareColoursAndClearsWithoutChangingVisibility)
{
    // Black ink has to be there beforehand, or the check that preparing clears the box would pass
    // without proving anything.
    wbkbPrint(QStringLiteral("something"));
    ASSERT_TRUE(cellHas(16, 5, pf::vbBlack));
    int16_t ncols = 18;
    float ht = 5;
    const int32_t lightCyan = pf::Rgb(192, 255, 255);
    wbPrepare(15, ncols, ht, lightCyan, pf::vbRed);
    EXPECT_TRUE(box().Visible());
    EXPECT_FALSE(cellHas(16, 5, pf::vbBlack));
    EXPECT_EQ(pixel(20, 20), lightCyan);
    EXPECT_EQ(gwbBackColor, lightCyan);
    EXPECT_EQ(gwbForeColor, pf::vbRed);
    EXPECT_EQ(box().ForeColor(), pf::vbRed);
    EXPECT_EQ(gwbPrintX, 16);
    EXPECT_EQ(gwbPrintY, 5);

    wbHide();
    // ncols still holds the value written back by the first call, so this box comes out wider.
    // That does not matter here, where only visibility is checked.
    wbPrepare(15, ncols, ht, pf::vbWhite, pf::vbBlack);
    EXPECT_FALSE(box().Visible());
    wbShow();
    EXPECT_TRUE(box().Visible());
}

TEST_F(WiperBoxTest, ShowHideAndColours)
{
    wbkbPrints(QStringLiteral("abc"));
    wbHide();
    EXPECT_FALSE(box().Visible());
    EXPECT_TRUE(cellHas(16, 5, pf::vbBlack)); // the contents stay while hidden
    EXPECT_EQ(gwbPrintX, 16 + 48);
    // Showing is more than making visible: it also clears the contents and returns the print
    // position to the top left margin, so text has to be printed after wbShow, not before.
    wbShow();
    EXPECT_TRUE(box().Visible());
    EXPECT_FALSE(cellHas(16, 5, pf::vbBlack));
    EXPECT_EQ(gwbPrintX, 16);
    EXPECT_EQ(gwbPrintY, 5);

    wbkbPrints(QStringLiteral("abc"));
    wbSetBackColor(pf::vbYellow); // clears the box
    EXPECT_FALSE(cellHas(16, 5, pf::vbBlack));
    EXPECT_EQ(pixel(20, 20), pf::vbYellow);
    EXPECT_EQ(gwbBackColor, pf::vbYellow);

    wbSetColor(pf::vbGreen);
    EXPECT_EQ(gwbForeColor, pf::vbGreen);
    EXPECT_EQ(box().ForeColor(), pf::vbGreen);
}

TEST_F(WiperBoxTest, RestorePelkoFontPutsBackCourierBoldTwentyInBlack)
{
    // Name, italic, underline, strikethrough, size and colour are moved off their defaults so that
    // the restore has something to undo. Bold is not touched, so its check shows just that the
    // restore leaves it on.
    box().setFontName(QStringLiteral("Arial"));
    box().setFontItalic(true);
    box().setFontUnderline(true);
    box().setFontStrikethru(true);
    wbSetFontSize(12);
    EXPECT_EQ(box().FontSize(), 12);
    wbSetColor(pf::vbRed);
    wbRestorePelkoFont();
    EXPECT_EQ(box().FontName(), QStringLiteral("Courier New"));
    EXPECT_TRUE(box().FontBold());
    EXPECT_FALSE(box().FontItalic());
    EXPECT_FALSE(box().FontUnderline());
    EXPECT_FALSE(box().FontStrikethru());
    EXPECT_EQ(box().FontSize(), 20);
    EXPECT_EQ(gwbForeColor, pf::vbBlack);
    EXPECT_EQ(box().ForeColor(), pf::vbBlack);
    wbSetFontSize(14);
    wbRestoreFontSize();
    EXPECT_EQ(box().FontSize(), 20);

    gwbDontEraseBackground = 1;
    wbRestoreEraseBackground();
    EXPECT_EQ(gwbDontEraseBackground, 0);
}

// Uses no fixture, so it loads and unloads the form itself and sees the control's state before any
// wbPrepare call.
TEST(WiperBoxControl, IsHiddenWhiteOnBlackUntilPrepared)
{
    LoadFrmPR();
    pf::PictureBox &b = *frmPR->picWiperBox;
    EXPECT_FALSE(b.Visible());
    EXPECT_EQ(b.BackColor(), pf::vbWhite);
    EXPECT_EQ(b.ForeColor(), pf::vbBlack);
    EXPECT_EQ(b.ScaleMode(), pf::vbPixels);
    EXPECT_EQ(b.BorderStyle(), 1);
    EXPECT_EQ(gwbLeftMargin, 16);
    EXPECT_EQ(gwbTopMargin, 5);
    UnloadFrmPR();
}

struct LocateCase {
    double rp;
    double cp;
    int x;
    int y;
    float row;
    float col;
};

// wbLocate turns a row and column into whole pixels, and the query works back from those pixels,
// so a fractional row can return changed. Row 2.5 gives 5 + 1.5 * 25 = 42.5, stored as 42, which
// reads back as 1 + 37 / 25 = 2.48.
TEST_F(WiperBoxTest, LocateAndTheCursorQuery)
{
    const LocateCase cases[] = {
        {1, 1, 16, 5, 1, 1},       {2.5, 3, 48, 42, 2.48f, 3}, // 42.5 rounds to the even 42
        {1, 1.5, 24, 5, 1, 1.5},   {3, 7, 112, 55, 3, 7},
        {1.1, 1, 16, 8, 1.12f, 1}, // 7.5 rounds to 8
    };
    for (const LocateCase &c : cases) {
        wbLocate(c.rp, c.cp);
        EXPECT_EQ(gwbPrintX, c.x) << c.rp << "," << c.cp;
        EXPECT_EQ(gwbPrintY, c.y) << c.rp << "," << c.cp;
        wbGetCursorRowCol();
        EXPECT_FLOAT_EQ(gwbCurRow, c.row) << c.rp << "," << c.cp;
        EXPECT_FLOAT_EQ(gwbCurCol, c.col) << c.rp << "," << c.cp;
    }
}

TEST_F(WiperBoxTest, TheLinePrinterCutsAtTheLastColumn)
{
    const QString text45 = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHI");
    wbkbPrint(text45);
    // The 45 characters split into 38 and 7, and the closing line feed leaves y two rows down.
    EXPECT_EQ(transcript(), QStringList({"1:1:" + text45.left(38), "2:1:" + text45.mid(38)}));
    EXPECT_EQ(gwbPrintX, 16);
    EXPECT_EQ(gwbPrintY, 5 + 50);

    pieces.clear();
    wbLocate(1, 30);
    wbkbPrint(text45.left(20));
    // From column 30, 38 - 30 + 1 = 9 characters still fit; the other 11 continue at column 1 of
    // the next row.
    EXPECT_EQ(transcript(), QStringList({"1:30:" + text45.left(9), "2:1:" + text45.mid(9, 11)}));

    pieces.clear();
    wbLocate(2, 5);
    wbkbPrints(QStringLiteral("abc"));
    // wbkbPrints feeds no line, so x stays behind the text: 4 columns to reach column 5 plus 3
    // characters makes 7.
    EXPECT_EQ(gwbPrintX, 16 + 16 * 7);
    EXPECT_EQ(gwbPrintY, 30);

    // One column past the last: the first piece is empty, the text starts on the next row.
    pieces.clear();
    wbLocate(1, 39);
    wbkbPrint(QStringLiteral("xy"));
    EXPECT_EQ(transcript(), QStringList({"1:39:", "2:1:xy"}));

    // A box too narrow for any character still ends: one character a line.
    pieces.clear();
    gwbCols = 0;
    wbLocate(1, 1);
    wbkbPrint(QStringLiteral("ab"));
    EXPECT_EQ(transcript(), QStringList({"1:1:a", "2:1:b", "3:1:"}));
    EXPECT_EQ(gwbPrintY, 5 + 75);
}

TEST_F(WiperBoxTest, LineBreaksMarkupAndLineFeedsOfTheLinePrinter)
{
    const QChar cr(13);
    wbkbPrint(QStringLiteral("a") + cr);
    // The carriage return ends the first line and leaves an empty piece on the second, whose own
    // feed brings y to 55.
    EXPECT_EQ(transcript(), QStringList({"1:1:a", "2:1:"}));
    EXPECT_EQ(gwbPrintY, 5 + 50);

    pieces.clear();
    wbLocate(1, 1);
    wbkbPrints(QStringLiteral("a") + cr + QStringLiteral("b"));
    // In the variant that stays on the line, a carriage return splits the text into two pieces but
    // moves neither down nor back to the margin.
    EXPECT_EQ(transcript(), QStringList({"1:1:a", "1:2:b"}));
    EXPECT_EQ(gwbPrintX, 48);

    // No markup here: "\r", "^" and "~" print as they are.
    pieces.clear();
    wbLocate(1, 1);
    wbkbPrint(QStringLiteral("\\r^2^ ~"));
    EXPECT_EQ(transcript(), QStringList({"1:1:\\r^2^ ~"}));

    // A plain line feed is 25 pixels whatever the wrap's extra spacing.
    gwbExtraLineSpacing = 2;
    wbLocate(2, 4);
    wbkbPrint();
    EXPECT_EQ(gwbPrintX, 16);
    EXPECT_EQ(gwbPrintY, 55);
    wbkbLineFeed();
    EXPECT_EQ(gwbPrintY, 80);
    // An empty string prints nothing but still feeds one full row.
    wbkbPrint(QString());
    EXPECT_EQ(gwbPrintY, 105);

    // Half a row: 12.5 pixels to the even neighbour, 13 from an odd y and 12 from an even one.
    wbLocate(1, 3);
    // It is the resulting y that gets rounded, not the 12.5 step: 5 + 12.5 = 17.5 becomes 18, and
    // 30 + 12.5 = 42.5 becomes 42.
    wbkbLineFeed(0.5);
    EXPECT_EQ(gwbPrintX, 16);
    EXPECT_EQ(gwbPrintY, 18);
    wbLocate(2, 3);
    wbkbLineFeed(0.5);
    EXPECT_EQ(gwbPrintY, 42);
}

} // namespace
