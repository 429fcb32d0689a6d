/*
 * Draws character codes into the lesson window through kbTextOut and kbPrint and checks the result
 * by reading pixels back. A drawing test places the print position with Locate, draws, then looks
 * at pixels or cells of that row and column. Colours, line width, font size and the print position
 * are state that outlives a drawing call, so several tests first set a value that differs from the
 * one they expect afterwards. Calls that end the program run as death tests, in a process of their
 * own.
 */
#include "lesson_window_fixture.h"
#include "support/test_paths.h"

#include "engine/text/text_out.h"
#include "platform/runtime.h"
#include "resources/glyph_sheet.h"
#include "support/scripted_questions.h"

#include <QDir>

namespace
{

using pf::Chr;

TEST_F(LessonWindowTest, TextOutFillsTheCellBandFromYPlus4ToYPlus28)
{
    // The panel turns green while the text fill stays blue, so a pixel shows whether the fill
    // reached it.
    panel().setBackColor(pf::vbGreen);
    Locate(4, 3);
    const QPoint o = cellOrigin(4, 3);
    kbTextOut(QStringLiteral("  ") + Chr(141));
    // Three cells wide (the special character included), 25 rows high.
    for (int x = o.x(); x < o.x() + 48; ++x) {
        EXPECT_EQ(pixel(x, o.y() + 3), pf::vbGreen) << x;
        EXPECT_EQ(pixel(x, o.y() + 4), pf::vbBlue) << x;
        EXPECT_EQ(pixel(x, o.y() + 28), pf::vbBlue) << x;
        EXPECT_EQ(pixel(x, o.y() + 29), pf::vbGreen) << x;
    }
    // The pixels just left and right of the band stay green: three cells of 16 pixels end at
    // offset 47.
    EXPECT_EQ(pixel(o.x() - 1, o.y() + 10), pf::vbGreen);
    EXPECT_EQ(pixel(o.x() + 48, o.y() + 10), pf::vbGreen);
    // The renderer never moves the print position.
    EXPECT_EQ(gPrintX, o.x());
    EXPECT_EQ(gPrintY, o.y());
}

TEST_F(LessonWindowTest, NothingIsFilledWhenTheBackgroundIsKept)
{
    panel().setBackColor(pf::vbGreen);
    SetDontEraseBackground();
    Locate(3, 1);
    kbTextOut(QStringLiteral("  ") + Chr(255));
    EXPECT_FALSE(cellHas(3, 1, pf::vbBlue));
    EXPECT_FALSE(cellHas(3, 3, pf::vbBlue));
    // A glyph from the sheet still brings its own blue cell.
    kbTextOut(Chr(230));
    // The print position has not moved since the first call, so this glyph lands in the cell just
    // found free of blue.
    EXPECT_TRUE(cellHas(3, 1, pf::vbBlue));
}

// One pixel, relative to the cell's print position, that each drawn code must cover.
struct SpecialCase {
    int code;
    int dx;
    // Counted from the print position, not from the text band that starts 4 pixels lower: code 162
    // is probed at 3, one pixel above the band.
    int dy;
};

TEST_F(LessonWindowTest, SpecialCodesAreDrawnInTheirCells)
{
    const SpecialCase cases[] = {
        {127, 8, 22}, {129, 8, 14}, {130, 9, 10}, {131, 7, 21}, {132, 7, 21}, {133, 5, 12},
        {134, 8, 15}, {141, 7, 15}, {157, 8, 8},  {161, 8, 15}, {162, 8, 3},  {168, 7, 16},
        {169, 5, 14}, {170, 7, 14}, {171, 10, 7}, {173, 4, 15}, {174, 8, 10}, {191, 7, 12},
        {217, 6, 21}, {219, 8, 15}, {221, 7, 11}, {253, 7, 15},
    };
    int col = 1;
    int row = 3;
    for (const SpecialCase &c : cases) {
        Locate(row, col);
        kbTextOut(Chr(c.code));
        const QPoint o = cellOrigin(row, col);
        EXPECT_EQ(pixel(o.x() + c.dx, o.y() + c.dy), pf::vbWhite) << "code " << c.code;
        // A free column between two codes keeps a stroke that leaves its cell from meeting the
        // next check. Columns 1 to 39 hold 20 codes, so the last two, 221 and 253, go to row 5.
        col += 2;
        if (col > 39) {
            col = 1;
            row += 2;
        }
    }
}

TEST_F(LessonWindowTest, SheetGlyphsAreCopiedWithTheirBackground)
{
    const QImage &sheet = SpecialCharGlyphSheet();
    int col = 1;
    for (int code : {135, 226, 230, 231}) {
        Locate(3, col);
        SetColor(pf::vbRed); // the sheet's colours win over the text colour
        kbTextOut(Chr(code));
        const QPoint o = cellOrigin(3, col);
        const QPoint s = GlyphSheetCell(1, code);
        bool anyWhite = false;
        for (int dy = 0; dy < 25; ++dy)
            for (int dx = 0; dx < 16; ++dx) {
                // Row 0 of the sheet cell lands 4 pixels below the print position, at the top of
                // the text band. ASSERT leaves the test at the first wrong pixel instead of
                // reporting up to 400 for one glyph.
                ASSERT_EQ(pixel(o.x() + dx, o.y() + 4 + dy),
                          pf::FromQRgb(sheet.pixel(s.x() + dx, s.y() + dy)))
                    << "code " << code;
                anyWhite = anyWhite || pixel(o.x() + dx, o.y() + 4 + dy) == pf::vbWhite;
            }
        // An empty sheet cell would also copy without a difference, so the glyph must hold at
        // least one white pixel.
        EXPECT_TRUE(anyWhite) << "code " << code << " has no glyph on the sheet";
        col += 2;
    }
}

TEST_F(LessonWindowTest, SymbolFontCharacterResetsTheColourToWhite)
{
    SetColor(pf::vbRed);
    Locate(3, 1);
    // A takes column 1, pi column 2, the blank column 3 and B column 4, so the change of colour is
    // looked for in column 4.
    kbPrint(QStringLiteral("A") + Chr(249) + QStringLiteral(" B"));
    EXPECT_TRUE(cellHas(3, 1, pf::vbRed));
    EXPECT_FALSE(cellHas(3, 1, pf::vbWhite));
    EXPECT_TRUE(cellHas(3, 2, pf::vbRed)); // pi itself in the colour of the text before it
    EXPECT_FALSE(cellHas(3, 2, pf::vbWhite));
    EXPECT_TRUE(cellHas(3, 4, pf::vbWhite));
    EXPECT_FALSE(cellHas(3, 4, pf::vbRed));
    EXPECT_EQ(gForeColor, pf::vbWhite);
    EXPECT_EQ(panel().FontName(), QStringLiteral("Courier New"));
    EXPECT_EQ(panel().FontSize(), 20);
}

TEST_F(LessonWindowTest, LineWidthAndFontSizeAfterSpecialCodes)
{
    Locate(3, 1);
    panel().setDrawWidth(3);
    kbTextOut(Chr(129)); // theta ends with width 1
    EXPECT_EQ(panel().DrawWidth(), 1);
    // Theta left width 1, so the width is set again to tell an untouched width from a reset one.
    panel().setDrawWidth(3);
    kbTextOut(Chr(130)); // the raised minus leaves the width alone
    EXPECT_EQ(panel().DrawWidth(), 3);
    SetFontSize(10);
    kbTextOut(Chr(216)); // the degree sign leaves size 20
    EXPECT_EQ(panel().FontSize(), 20);
}

TEST_F(LessonWindowTest, CodesOutsideTheTableArePlainCharacters)
{
    for (int code : {128, 189, 200, 233})
        EXPECT_FALSE(IsSpecialCharCode(code)) << code;
    // The sweep covers the full byte range, so one code entering or leaving the table changes the
    // total even when it is not among the four above.
    int count = 0;
    for (int code = 0; code <= 255; ++code)
        count += IsSpecialCharCode(code) ? 1 : 0;
    EXPECT_EQ(count, 39);
    Locate(3, 1);
    kbTextOut(Chr(189));
    EXPECT_TRUE(cellHas(3, 1, pf::vbWhite));
}

TEST_F(LessonWindowTest, MoreThanThirtyRunsIsAProgrammingError)
{
    QString s;
    // A plain letter and a special code alternate, so 16 rounds make 32 runs of one character, two
    // past the limit.
    for (int i = 0; i < 16; ++i)
        s += QStringLiteral("a") + Chr(141);
    Locate(2, 1);
    // The block runs in a child process, so the expected message has to be registered inside it.
    EXPECT_DEATH(
        {
            pf::test::ScriptedQuestions questions;
            questions.expectMessage(QStringLiteral("Subscript out of range"));
            kbTextOut(s);
        },
        "Subscript out of range");
}

TEST_F(LessonWindowTest, GlyphCopyRejectsUnknownTargetsAndCodes)
{
    // Code 230 is on the sheet, so the target 4 is what gets refused here; the second call keeps
    // target 1 and fails on code 126. The empty pattern accepts whatever the child writes to
    // stderr.
    EXPECT_EXIT(DrawSpecialCharGlyph(230, 16, 5, 4, 0),
                ::testing::ExitedWithCode(pf::kFatalExitCode), "");
    EXPECT_EXIT(DrawSpecialCharGlyph(126, 16, 5, 1, 0),
                ::testing::ExitedWithCode(pf::kFatalExitCode), "");
}

TEST_F(LessonWindowTest, PictureOfTheSpecialCharacters)
{
    // Every drawn code in a row with its number above it, for a person to look at.
    frmPR->show();
    Locate(2, 1);
    kbPrint(QStringLiteral("Special characters of the lesson window"));
    int row = 4;
    int col = 1;
    for (int code = 127; code <= 255; ++code) {
        if (!IsSpecialCharCode(code))
            continue;
        Locate(row, col);
        kbPrints(Chr(code));
        col += 3;
        // Columns 1 to 37 in steps of 3 hold 13 codes, so 39 codes fill rows 4, 6 and 8 and leave
        // row at 10.
        if (col > 38) {
            col = 1;
            row += 2;
        }
    }
    Locate(row + 2, 1);
    SetColor(pf::vbYellow);
    kbPrint(QStringLiteral("x") + Chr(131) + QStringLiteral("2, ") + Chr(230) + Chr(221) +
            Chr(231) + QStringLiteral(", ") + Chr(249) + QStringLiteral("r") + Chr(216));
    // Saving an image does not create directories, so the path has to exist first.
    QDir().mkpath(pf::test::OutputDir());
    EXPECT_TRUE(frmPR->grab().save(pf::test::OutputDir() +
                                   QStringLiteral("/lesson_window_special_chars.png")));
    EXPECT_TRUE(
        SpecialCharGlyphSheet().save(pf::test::OutputDir() + QStringLiteral("/glyph_sheet.png")));
}

} // namespace
