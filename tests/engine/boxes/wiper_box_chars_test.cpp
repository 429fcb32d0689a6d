#include "wiper_box_fixture.h"

#include "platform/fatal.h"
#include "platform/runtime.h"
#include "resources/glyph_sheet.h"
#include "support/scripted_questions.h"

namespace
{

using pf::Chr;

TEST_F(WiperBoxTest, TheRendererFillsTheCellsInTheBoxColourAndDoesNotMove)
{
    gwbBackColor = pf::vbGreen; // differs from the cleared box, to show the filled band
    wbLocate(2, 1);
    wbkbTextOut(QStringLiteral("ace"));
    for (int x = 16; x < 16 + 48; ++x) {
        EXPECT_EQ(pixel(x, 33), pf::vbWhite) << x;
        EXPECT_NE(pixel(x, 34), pf::vbWhite) << x;
        EXPECT_NE(pixel(x, 58), pf::vbWhite) << x;
        EXPECT_EQ(pixel(x, 59), pf::vbWhite) << x;
    }
    EXPECT_EQ(pixel(15, 40), pf::vbWhite);
    EXPECT_EQ(pixel(64, 40), pf::vbWhite);
    EXPECT_TRUE(cellHas(16, 30, pf::vbBlack));
    EXPECT_EQ(gwbPrintX, 16);
    EXPECT_EQ(gwbPrintY, 30);

    // Kept background: nothing is filled.
    gwbDontEraseBackground = 1;
    wbLocate(4, 1);
    wbkbTextOut(QStringLiteral("abc") + Chr(255));
    EXPECT_FALSE(cellHas(16, 80, pf::vbGreen));
    EXPECT_FALSE(cellHas(64, 80, pf::vbGreen));

    // An empty piece fills and draws nothing.
    gwbDontEraseBackground = 0;
    wbLocate(3, 1);
    wbkbTextOut(QString());
    EXPECT_FALSE(cellHas(16, 55, pf::vbGreen));
}

// A pixel, relative to the cell's print position, that each drawn code covers.
struct StrokeCase {
    int code;
    int dx;
    int dy;
};

TEST_F(WiperBoxTest, SpecialCodesAreDrawnInTheBoxTextColour)
{
    const StrokeCase cases[] = {
        {127, 8, 22}, {129, 8, 14}, {130, 9, 10}, {131, 7, 21}, {132, 7, 21}, {133, 5, 12},
        {134, 8, 15}, {141, 7, 15}, {157, 8, 8},  {161, 8, 15}, {162, 8, 3},  {168, 7, 16},
        {169, 5, 14}, {170, 7, 14}, {171, 10, 7}, {173, 4, 15}, {174, 8, 10}, {191, 7, 12},
        {217, 6, 21}, {219, 8, 15}, {221, 7, 11}, {253, 7, 15},
    };
    const int32_t colour = pf::Rgb(0, 128, 0);
    const int32_t back = pf::Rgb(192, 255, 255);
    wbSetBackColor(back);
    gwbBackColor = back;
    int col = 1;
    int row = 1;
    for (const StrokeCase &c : cases) {
        wbSetColor(colour);
        wbLocate(row, col);
        wbkbTextOut(Chr(c.code));
        EXPECT_EQ(pixel(gwbPrintX + c.dx, gwbPrintY + c.dy), colour) << "code " << c.code;
        EXPECT_EQ(pixel(gwbPrintX + 15, gwbPrintY + 27), back) << "code " << c.code;
        col += 3;
        if (col > 36) {
            col = 1;
            row += 1;
        }
    }
}

TEST_F(WiperBoxTest, SheetGlyphsComeFromTheBlackOnWhiteBlock)
{
    const QImage &sheet = SpecialCharGlyphSheet();
    wbSetColor(pf::vbRed); // the sheet's colours win over the text colour
    int col = 1;
    for (int code : {135, 226, 230, 231}) {
        wbLocate(2, col);
        wbkbTextOut(Chr(code));
        const QPoint s = GlyphSheetCell(2, code);
        bool anyBlack = false;
        for (int dy = 0; dy < 25; ++dy)
            for (int dx = 0; dx < 16; ++dx) {
                const int32_t p = pixel(gwbPrintX + dx, gwbPrintY + 4 + dy);
                ASSERT_EQ(p, pf::FromQRgb(sheet.pixel(s.x() + dx, s.y() + dy))) << code;
                anyBlack = anyBlack || p == pf::vbBlack;
            }
        EXPECT_TRUE(anyBlack) << "code " << code;
        col += 2;
    }
}

TEST_F(WiperBoxTest, SymbolFontCharactersAndTheDotSetTheBoxBackToBlack)
{
    // Infinity at 16 points at the print y, in the colour of the text before it; after it the
    // box is Courier New bold 20 in black.
    for (int code : {136, 218, 249}) {
        wbSetColor(pf::vbRed);
        wbSetFontSize(14);
        wbLocate(2, 1);
        wbkbTextOut(QStringLiteral("a") + Chr(code) + QStringLiteral("bb"));
        EXPECT_TRUE(cellHas(cell(2, 1).x(), cell(2, 1).y(), pf::vbRed)) << code;
        EXPECT_TRUE(cellHas(cell(2, 2).x(), cell(2, 2).y(), pf::vbRed)) << code;
        // (A wide Symbol glyph may reach into the next cell: the one after is looked at.)
        EXPECT_FALSE(cellHas(cell(2, 4).x(), cell(2, 4).y(), pf::vbRed)) << code;
        EXPECT_TRUE(cellHas(cell(2, 4).x(), cell(2, 4).y(), pf::vbBlack)) << code;
        EXPECT_EQ(gwbForeColor, pf::vbBlack);
        EXPECT_EQ(box().FontName(), QStringLiteral("Courier New"));
        EXPECT_EQ(box().FontSize(), 20);
    }
    // "a", the font's middle dot two pixels lower, "b": three cells.
    wbLocate(3, 1);
    wbkbTextOut(QStringLiteral("a") + Chr(248) + QStringLiteral("b"));
    EXPECT_TRUE(cellHas(cell(3, 2).x(), cell(3, 2).y(), pf::vbBlack));
    EXPECT_TRUE(cellHas(cell(3, 3).x(), cell(3, 3).y(), pf::vbBlack));
    // The degree sign leaves the size at 20.
    wbSetFontSize(12);
    wbkbTextOut(Chr(216));
    EXPECT_EQ(box().FontSize(), 20);
}

TEST_F(WiperBoxTest, MoreThanThirtyRunsIsAProgrammingError)
{
    QString s;
    for (int i = 0; i < 16; ++i)
        s += QStringLiteral("a") + Chr(141);
    EXPECT_DEATH(
        {
            pf::test::ScriptedQuestions questions;
            questions.expectMessage(QStringLiteral("Subscript out of range"));
            wbkbTextOut(s);
        },
        "Subscript out of range");
}

struct ExponentCase {
    int16_t size;
    QString s;
    QStringList drawn;
};

TEST_F(WiperBoxTest, ExponentsArePlacedBySize)
{
    const ExponentCase cases[] = {
        {10, QStringLiteral("2"), {"(17,31):2@10"}},
        {12, QStringLiteral("2"), {"(16,22):2@12"}},
        {14, QStringLiteral("2"), {"2:1:2@14"}},
        {15, QStringLiteral("2"), {"(16,27):2@15"}},
        {14, QStringLiteral("p"), {"(19,30):p@14"}},
        {14, QStringLiteral("xy"), {"2:1:x@14", "2:2:y@14"}},
        {14, QStringLiteral("."), {"2:1:.@14"}},
        // A raised-character code prints its plain character lowered onto the exponent row.
        {14, Chr(178), {"(17,45):2@14"}},
    };
    for (const ExponentCase &c : cases) {
        pieces.clear();
        wbLocate(2, 1);
        wbkbPrintExponent1(c.s, c.size);
        EXPECT_EQ(transcript(), c.drawn) << c.size;
        EXPECT_EQ(gwbPrintX, 16 + 16 * c.s.size()) << c.size;
        EXPECT_EQ(gwbPrintY, 30) << c.size;
        EXPECT_EQ(box().FontSize(), 20);
    }

    // 13: the current size and place, then 20 and one column on.
    pieces.clear();
    wbSetFontSize(17);
    wbLocate(2, 1);
    wbkbPrintExponent1(QStringLiteral("2"), 13);
    EXPECT_EQ(transcript(), QStringList({"2:1:2@17"}));
    EXPECT_EQ(box().FontSize(), 20);
    EXPECT_EQ(gwbPrintX, 32);

    // Nothing to print changes nothing, not even the size.
    wbSetFontSize(12);
    wbkbPrintExponent1(QString(), 14);
    EXPECT_EQ(box().FontSize(), 12);
    EXPECT_EQ(gwbPrintX, 32);
}

TEST_F(WiperBoxTest, AnExponentSizeOutsideTenToFifteenStopsTheProgram)
{
    EXPECT_EXIT(wbkbPrintExponent1(QStringLiteral("2"), 9),
                testing::ExitedWithCode(pf::kFatalExitCode), "");
    EXPECT_EXIT(wbkbPrintExponent1(QStringLiteral("2"), 16),
                testing::ExitedWithCode(pf::kFatalExitCode), "");
}

TEST_F(WiperBoxTest, AnExponentExpressionPrintsCharacterByCharacter)
{
    wbLocate(2, 1);
    wbkbPrintExponentExpression(QStringLiteral("a^m-n^"), 14);
    EXPECT_EQ(transcript(), QStringList({"2:1:a", "2:2:m@14", "2:3:-@14", "2:4:n@14"}));
    EXPECT_EQ(gwbPrintX, 16 + 64);
    EXPECT_EQ(gwbPrintY, 30);
    // Without "^" the size is never looked at.
    pieces.clear();
    wbkbPrintExponentExpression(QStringLiteral("b"), 99);
    EXPECT_EQ(transcript(), QStringList({"2:5:b"}));
}

} // namespace
