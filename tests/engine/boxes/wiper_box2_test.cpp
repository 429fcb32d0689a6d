// The second wiper box: its own place, print state and renderer differences, beside the first.

#include "wiper_box_fixture.h"

#include "engine/boxes/wiper_box2.h"
#include "lesson/header.h"
#include "lesson/lesson_state.h"
#include "platform/runtime.h"
#include "resources/glyph_sheet.h"

namespace
{

using pf::Chr;

const int32_t kLightCyan = pf::Rgb(192, 255, 255);

// Adds the second box to the fixture of the first. Each box has its own log, pieces and pieces2,
// so a test can show that drawing on one leaves the other alone.
class WiperBox2Test : public WiperBoxTest
{
  protected:
    void SetUp() override
    {
        WiperBoxTest::SetUp();
        // The print state is global and outlives a test, so it is put back before the box is
        // prepared.
        gwb2ExtraLineSpacing = 0;
        wb2RestoreEraseBackground();
        wb2RestorePelkoFont();
        int16_t ncols = 20;
        wb2PrepareAt(14, 19, ncols, 5, kLightCyan, pf::vbBlack);
        wb2Show();
        // Installed last, so that preparing and showing the box leave nothing in pieces2. The
        // position is read from the box's globals at the moment a piece is drawn.
        WiperBox2().setTextOutObserver([this](const BoxTextEngine &e, const QString &s) {
            pieces2.push_back({gwb2PrintX, gwb2PrintY, s, e.box().ForeColor(), e.box().FontSize()});
        });
    }
    void TearDown() override
    {
        // The observer captures this fixture and must be gone before the fixture is.
        WiperBox2().setTextOutObserver(nullptr);
        WiperBoxTest::TearDown();
    }

    static pf::PictureBox &box2() { return *frmPR->picWiperBox2; }
    static int32_t pixel2(int x, int y) { return pf::FromQRgb(box2().image().pixel(x, y)); }
    QStringList transcript2() const
    {
        QStringList lines;
        // A piece reads "x,y:text" at the usual 20 points and "x,y@size:text" at any other size,
        // such as "16,30@14:" for an exponent.
        for (const DrawnPiece &p : pieces2)
            lines << QStringLiteral("%1,%2%3:%4")
                         .arg(p.x)
                         .arg(p.y)
                         .arg(p.size == 20 ? QString() : QStringLiteral("@%1").arg(p.size))
                         .arg(p.text);
        return lines;
    }
    // Whether the 16 x 25 cell of box 2 whose print position is (x, y) equals the glyph sheet's
    // black-on-white cell of the code.
    static bool showsSheetGlyph(int code, int x, int y)
    {
        // The glyph's cell starts 4 pixels below the print position, and for code 249 the sheet is
        // read one row further down. Both sides are brought to one format because QImage equality
        // also compares formats.
        const QImage cell = box2().image().copy(x, y + 4, 16, 25);
        const QPoint at = GlyphSheetCell(2, code);
        const QImage sheet =
            SpecialCharGlyphSheet().copy(at.x(), at.y() + (code == 249 ? 1 : 0), 16, 25);
        return cell.convertToFormat(QImage::Format_RGB32) ==
               sheet.convertToFormat(QImage::Format_RGB32);
    }

    std::vector<DrawnPiece> pieces2;
};

TEST_F(WiperBox2Test, PrepareAtPutsTheLeftEdgeOnALessonColumn)
{
    int16_t ncols = 20;
    float ht = 5;
    wb2PrepareAt(14, 19, ncols, ht, kLightCyan, pf::vbBlack);
    // All four are in twips, 15 to a pixel: 22 columns * 16 * 15 = 5280 wide and 5 rows * 25 * 15
    // = 1875 high.
    EXPECT_EQ(box2().Left(), 6060);
    EXPECT_EQ(box2().Top(), 4635);
    EXPECT_EQ(box2().Width(), 5280);
    EXPECT_EQ(box2().Height(), 1875);
    // Two margin columns are added to the caller's variable, while gwb2Cols keeps the 20 that can
    // be printed on.
    EXPECT_EQ(ncols, 22);
    EXPECT_EQ(gwb2Cols, 20);
    EXPECT_EQ(gwb2Rows, 5);
    EXPECT_EQ(gwb2BackColor, kLightCyan);
    EXPECT_EQ(pixel2(5, 5), kLightCyan);
    // Lesson column 19 starts at 16 + 16 * 18 = 304, measured from the panel's left edge.
    EXPECT_EQ(box2().pixelLeft() - frmPR->pnlLesson->pixelLeft(), 16 + 16 * 18);
}

TEST_F(WiperBox2Test, PrepareCentresAndKeepsAZeroHeight)
{
    int16_t ncols = 18;
    float ht = 5.4f;
    wb2Prepare(13.5, ncols, ht, kLightCyan, pf::vbBlack);
    EXPECT_EQ(ncols, 20);
    EXPECT_EQ(box2().Left(), 4140);
    EXPECT_EQ(box2().pixelTop(), pf::TwipsToPixels(4447.5));
    // 5.4 rows * 25 = 135 pixels; gwb2Rows counts only the whole rows.
    EXPECT_EQ(box2().pixelHeight(), 135);
    EXPECT_EQ(gwb2Rows, 5);
    EXPECT_TRUE(box2().Visible()) << "preparing keeps the box visible";

    // Set again because the first call raised it to 20, and another call would add two more.
    ncols = 18;
    ht = 0;
    wb2Prepare(13.5, ncols, ht, kLightCyan, pf::vbBlack);
    EXPECT_EQ(ht, 0);
    EXPECT_EQ(box2().pixelHeight(), 0);
    EXPECT_EQ(gwb2Rows, 0);
}

TEST_F(WiperBox2Test, ItsWrapReadsQuotesButNoTextMacros)
{
    // The tildes turn into quotes, but code 250 and the digit after it reach the box unchanged and
    // in the same piece.
    wb2WordWrap(QStringLiteral("say ~x~ and ") + Chr(250) + QStringLiteral("2"));
    EXPECT_EQ(transcript2(), QStringList({QStringLiteral("16,5:say \"x\" and ") + Chr(250) +
                                          QStringLiteral("2")}));
    EXPECT_EQ(gwb2PrintY, 30);
    EXPECT_EQ(gwbPrintY, 5) << "the first box's print position does not move";
    EXPECT_TRUE(pieces.empty());
}

TEST_F(WiperBox2Test, ExponentsPrintHighCodesAsTheyAre)
{
    // Both boxes start from row 2, whose print position is y = 5 + 25 = 30. The first box's
    // exponent then lands at 30 + 15 = 45.
    wb2Locate(2, 1);
    wb2kbPrintExponent1(QString(Chr(178)), 14);
    wbLocate(2, 1);
    wbkbPrintExponent1(QString(Chr(178)), 14);
    // The second box prints the character itself, raised by its smaller size; the first prints
    // code 50 ("2") 0.6 row lower.
    EXPECT_EQ(transcript2(), QStringList({QStringLiteral("16,30@14:") + Chr(178)}));
    EXPECT_EQ(transcript(), QStringList({QStringLiteral("(17,45):2@14")}));
}

TEST_F(WiperBox2Test, TheRendererDrawsItsOwnSpecialCharacters)
{
    // "a", the multiplication dot as a small square, "b": all three cells filled first.
    wb2kbPrint(QStringLiteral("a") + Chr(248) + QStringLiteral("b"));
    // The middle cell starts at x = 32, so the square covers x 37 to 40 and y 19 to 22.
    for (int y = 14; y <= 17; ++y)
        for (int x = 5; x <= 8; ++x)
            EXPECT_EQ(pixel2(32 + x, 5 + y), pf::vbBlack) << x << "," << y;
    // One pixel left of the square and two right of it the background shows, so the cell was
    // filled and the dot is no wider than four pixels.
    EXPECT_EQ(pixel2(32 + 4, 5 + 15), kLightCyan);
    EXPECT_EQ(pixel2(32 + 10, 5 + 15), kLightCyan);

    // The arrows are plain characters in the run around them.
    pieces2.clear();
    wb2kbPrint(QStringLiteral("x") + Chr(135) + Chr(136) + QStringLiteral("y"));
    // A single piece means that the arrow codes did not split the run.
    EXPECT_EQ(pieces2.size(), 1u);

    // Pi from the glyph sheet; the first wiper box is untouched.
    const QImage firstBefore = image().copy();
    wb2Locate(3, 4);
    wb2kbPrints(QString(Chr(249)));
    // Row 3, column 4 prints at x = 16 + 3 * 16 = 64 and y = 5 + 2 * 25 = 55.
    EXPECT_TRUE(showsSheetGlyph(249, 16 + 48, 55));
    EXPECT_EQ(image(), firstBefore);

    // A colour chosen by the markup stays in force behind a sheet character.
    wb2Locate(4, 1);
    wb2WordWraps(QStringLiteral("\\r") + Chr(218) + QStringLiteral("x"));
    EXPECT_TRUE(showsSheetGlyph(218, 16, 80));
    // The last piece is the "x" after the sheet character. The glyph itself stays black on white,
    // yet the red is still the text colour.
    EXPECT_EQ(pieces2.back().colour, pf::vbRed);
}

TEST_F(WiperBox2Test, HeadingsTurnQuotesAndRestoreTheBoxFont)
{
    // A named string, since the quotes are written back into it.
    QString heading = QStringLiteral("The ~Power~ Rule");
    wb2PrintNiceHeading(heading, 1, -1, QStringLiteral("Arial"), -1, 0, 16, pf::vbBlue, pf::vbRed,
                        1);
    EXPECT_EQ(heading, QStringLiteral("The \"Power\" Rule"));
    EXPECT_EQ(box2().FontName(), QStringLiteral("Courier New"));
    EXPECT_EQ(box2().FontSize(), 20);
    EXPECT_EQ(box2().ForeColor(), pf::vbBlack);
    EXPECT_EQ(gwb2ForeColor, pf::vbBlack);
    // Column 41 is one past the last column a heading may start in.
    EXPECT_DEATH(wb2PrintNiceHeading(QStringLiteral("x"), 1, 41, QString(), 0, 0, 16, 0, 0, 0), "");
}

TEST_F(WiperBox2Test, HeaderHidesItAndWb2ShowBringsItBackCleared)
{
    // Everything Header is expected to reset is first moved off its default; otherwise the checks
    // below would pass without a reset.
    wb2kbPrint(QStringLiteral("rule"));
    wb2SetFontSize(14);
    wb2SetColor(pf::vbRed);
    gwb2ExtraLineSpacing = 2;
    gwb2DontEraseBackground = 1;
    gProblemMode = 9;
    Header(QStringLiteral("Next"));
    EXPECT_FALSE(box2().Visible());
    EXPECT_EQ(box2().FontName(), QStringLiteral("Courier New"));
    EXPECT_EQ(box2().FontSize(), 20);
    EXPECT_EQ(gwb2ForeColor, pf::vbBlack);
    EXPECT_EQ(gwb2ExtraLineSpacing, 0);
    EXPECT_EQ(gwb2DontEraseBackground, 0);
    // The background colour and the column count belong to the prepared box and are kept, which is
    // why wb2Show can bring it back without another wb2PrepareAt.
    EXPECT_EQ(gwb2BackColor, kLightCyan);
    EXPECT_EQ(gwb2Cols, 20);

    wb2Show();
    EXPECT_TRUE(box2().Visible());
    EXPECT_EQ(box2().Left(), 6060);
    EXPECT_EQ(pixel2(20, 20), kLightCyan) << "cleared";
    // Showing also takes the print position back to the left margin.
    EXPECT_EQ(gwb2PrintX, 16);
}

TEST_F(WiperBox2Test, FractionsBracketsAndIntegralSignsUseTheBoxsOwnState)
{
    const QImage firstBefore = image().copy();
    wb2Locate(3, 5);
    wb2PrintFraction(QStringLiteral("1"), QStringLiteral("n+1"));
    // Row 3, column 5 is (80, 55). The numerator goes one row up and the denominator one row down.
    // "n+1" fills three cells from x = 80, and the single "1" is centred over them at 96.
    EXPECT_EQ(transcript2(), QStringList({"96,30:1", "80,80:n", "96,80:+", "112,80:1"}));
    // The print position moves past the wider part, three cells on from column 5, and stays on the
    // fraction's own row.
    EXPECT_EQ(gwb2PrintX, 16 + 16 * 7);
    EXPECT_EQ(gwb2PrintY, 55);
    // The bar reaches from the first pixel of the three cells, 80, to the last, 127.
    EXPECT_EQ(pixel2(80, 70), pf::vbBlack);
    EXPECT_EQ(pixel2(127, 72), pf::vbBlack);
    EXPECT_EQ(gwbPrintX, 16);
    EXPECT_EQ(gwbPrintY, 5);

    wb2SetColor(pf::vbBlue);
    wb2Bracket2(2, 12, 3, 0.5f, QStringLiteral("R"));
    EXPECT_EQ(pixel2(16 + 16 * 11 + 12, 40), pf::vbBlue);
    wb2kbIntegralSign(3, 15, 2);
    EXPECT_EQ(pixel2(16 + 16 * 14 + 8, 55 - 2 - 12), pf::vbBlue);
    // From the left edge of column 17, x = 272, to the right edge of column 18, x = 303. Rows 92
    // and 93 are drawn and row 94 is not.
    wb2kbDrawHorizLine(4, 17, 18, 2);
    // Hanging from the middle of row 4 (80 + 12.5 to the even 92), two pixels thick.
    EXPECT_EQ(pixel2(16 + 16 * 16, 92), pf::vbBlue);
    EXPECT_EQ(pixel2(16 + 16 * 17 + 15, 93), pf::vbBlue);
    EXPECT_NE(pixel2(16 + 16 * 17 + 15, 94), pf::vbBlue);
    EXPECT_EQ(image(), firstBefore) << "nothing was drawn on the first box";
}

} // namespace
