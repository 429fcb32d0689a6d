// The comment boxes' frame and print engine: preparation and the print-info table, locate, the
// word wrap and plain printers in the row's own units, the drawn codes and the exponents.

#include "comment_box_fixture.h"

#include "engine/boxes/wiper_box.h"
#include "engine/text/transcript.h"
#include "platform/runtime.h"
#include "support/scripted_questions.h"

#include <cmath>

namespace
{

using pf::Chr;

struct SizeCase {
    int16_t size;
    int charWidth;
    int lineHeight;
    int exponentSize;
    int lineChars; // with wd 15: the whole part of 14 x 16 / charWidth
};

TEST_F(CommentBoxTest, Prepare2FillsTheRowFromTheSizeTable)
{
    const SizeCase cases[] = {
        {9, 7, 11, 8, 32},   {10, 8, 12, 8, 28},   {11, 9, 13, 8, 24},   {12, 10, 14, 10, 22},
        {13, 10, 15, 8, 22}, {14, 11, 17, 10, 20}, {15, 12, 18, 10, 18}, {20, 16, 25, 14, 14},
    };
    for (const SizeCase &c : cases) {
        picCommentBoxPrepare2(2, 3, 2, 15, 2, pf::vbWhite, pf::vbRed, c.size, 0);
        EXPECT_EQ(info(2, 1), c.size);
        EXPECT_EQ(info(2, 2), c.charWidth) << c.size;
        EXPECT_EQ(info(2, 3), c.lineHeight) << c.size;
        EXPECT_EQ(info(2, 4), 14) << c.size;
        EXPECT_EQ(info(2, 5), c.lineChars) << c.size;
        EXPECT_EQ(info(2, 6), 4) << c.size; // row 1, column 1
        EXPECT_EQ(info(2, 7), 2) << c.size;
        EXPECT_EQ(info(2, 8), pf::vbRed) << c.size;
        EXPECT_EQ(info(2, 9), 0) << c.size;
        EXPECT_EQ(info(2, 10), 0) << c.size;
        EXPECT_EQ(info(2, 11), c.exponentSize) << c.size;
        EXPECT_EQ(info(2, 12), 4) << c.size;
        EXPECT_EQ(box(2).FontName(), QStringLiteral("Courier New"));
        EXPECT_TRUE(box(2).FontBold());
        EXPECT_EQ(box(2).FontSize(), c.size);
        EXPECT_EQ(box(2).ForeColor(), pf::vbRed);
    }

    // Extra spacing goes into the line height only.
    picCommentBoxPrepare2(2, 3, 2, 36, 2, pf::vbWhite, pf::vbBlack, 15, 3);
    EXPECT_EQ(info(2, 3), 21);
    EXPECT_EQ(info(2, 2), 12);
    EXPECT_EQ(info(2, 5), 46);
}

TEST_F(CommentBoxTest, Prepare2PlacesTheBoxOnTheLessonGridAndKeepsItsVisibility)
{
    box(1).Cls();
    box(1).PSet(3, 3, pf::vbRed);
    picCommentBoxPrepare2(1, 5, 1, 15, 4.5, pf::vbCyan, pf::vbBlack, 12, 0);
    EXPECT_EQ(offset(box(1)), QPoint(16, 80));
    EXPECT_EQ(box(1).width(), 240);
    EXPECT_EQ(box(1).height(), 112); // 112.5 pixels, a half to the even one
    EXPECT_EQ(box(1).BackColor(), pf::vbCyan);
    EXPECT_EQ(pixel(1, 3, 3), pf::vbCyan); // cleared
    EXPECT_EQ(QPoint(info(1, 6), info(1, 7)), QPoint(4, 2));
    EXPECT_FALSE(box(1).isVisible());

    // Shown, it stays shown through another preparation.
    frmPR->show();
    picCommentBoxShow(1);
    picCommentBoxPrepare2(1, 5, 1, 15, 4.5, pf::vbWhite, pf::vbBlack, 12, 0);
    EXPECT_TRUE(box(1).isVisible());
    picCommentBoxHide(1);
    EXPECT_FALSE(box(1).isVisible());

    // Column 0 or -1 centres the box on the 40 columns.
    for (float cp : {0.0f, -1.0f}) {
        picCommentBoxPrepare2(3, 2, cp, 36, 2, pf::vbWhite, pf::vbBlack, 15, 0);
        EXPECT_EQ(offset(box(3)).x(), 48) << cp;
    }

    // Prepare1 puts the same row and column one column further right.
    picCommentBoxPrepare1(4, 5, 3, 10, 2, pf::vbYellow, pf::vbBlue, QStringLiteral(" Arial "), true,
                          true, 14);
    picCommentBoxPrepare2(5, 5, 3, 10, 2, pf::vbYellow, pf::vbBlue, 14, 0);
    EXPECT_EQ(offset(box(4)).x() - offset(box(5)).x(), 16);
    EXPECT_EQ(offset(box(4)).y(), offset(box(5)).y());
    EXPECT_EQ(box(4).FontName(), QStringLiteral("Arial"));
    EXPECT_TRUE(box(4).FontItalic());
    EXPECT_EQ(box(4).FontSize(), 14);
    picCommentBoxPrepare1(4, 5, 3, 10, 2, pf::vbYellow, pf::vbBlue, QString(), false, false, 10);
    EXPECT_EQ(box(4).FontName(), QStringLiteral("MS Sans Serif"));
}

TEST_F(CommentBoxTest, TheLessonWindowAndTheWiperBoxAreRowsOfTheirOwn)
{
    const QRect panelPlace = panel().geometry();
    panel().PSet(30, 30, pf::vbRed);
    gPrintX = 99;
    picCommentBoxPrepare2(0, 9, 9, 12, 3, pf::vbRed, pf::vbYellow, 20, 0);
    EXPECT_EQ(panel().geometry(), panelPlace);
    EXPECT_EQ(panel().BackColor(), pf::vbBlue);
    EXPECT_EQ(pf::FromQRgb(panel().image().pixel(30, 30)), pf::vbBlue);
    EXPECT_EQ(panel().FontName(), QStringLiteral("Courier New"));
    EXPECT_EQ(info(0, 5), 39);
    EXPECT_EQ(info(0, 12), 16);
    EXPECT_EQ(gPrintX, 99); // the lesson window's own print position is not the row's
    picCommentBoxLocate(0, 2, 1);
    EXPECT_EQ(QPoint(info(0, 6), info(0, 7)), QPoint(16, 2));

    picCommentBoxPrepare2(-1, 20, 1, 38, 4, pf::vbWhite, pf::vbBlack, 15, 0);
    EXPECT_EQ(offset(*frmPR->picWiperBox), QPoint(16, 455));
    EXPECT_EQ(info(-1, 12), 16);
    picCommentBoxLocate(-1, 2, 2);
    EXPECT_EQ(QPoint(info(-1, 6), info(-1, 7)), QPoint(28, 20));
    picCommentBoxLocate(-7, 1, 1); // any negative number is the wiper box
    EXPECT_EQ(QPoint(info(-1, 6), info(-1, 7)), QPoint(16, 2));

    picCommentBoxPrepare2(2, 3, 2, 15, 2, pf::vbWhite, pf::vbBlack, 15, 0);
    picCommentBoxLocate(2, 1.5, 3);
    EXPECT_EQ(QPoint(info(2, 6), info(2, 7)), QPoint(28, 11));
}

TEST_F(CommentBoxTest, SizesAndBoxNumbersOutsideTheTablesEndTheProgram)
{
    for (int16_t size : {8, 21, 17}) {
        EXPECT_EXIT(picCommentBoxPrepare2(1, 5, 1, 15, 4, pf::vbWhite, pf::vbBlack, size, 0),
                    ::testing::ExitedWithCode(pf::kFatalExitCode), "")
            << size;
    }
    EXPECT_EXIT(picCommentBoxShow(0), ::testing::ExitedWithCode(pf::kFatalExitCode), "");
    EXPECT_EXIT(picCommentBoxSetColor(-1, pf::vbRed), ::testing::ExitedWithCode(pf::kFatalExitCode),
                "");
    EXPECT_EXIT(picCommentBoxLocate(6, 1, 1), ::testing::ExitedWithCode(pf::kFatalExitCode), "");
}

TEST_F(CommentBoxTest, SetColorAndFontSizeWorkOnTheRow)
{
    prepareSize12();
    picCommentBoxSetColor(1, pf::vbMagenta);
    EXPECT_EQ(info(1, 8), pf::vbMagenta);
    EXPECT_EQ(box(1).ForeColor(), pf::vbMagenta);

    picCommentBoxSetFontSize(1, 8);
    EXPECT_EQ(box(1).FontSize(), 8);
    EXPECT_EQ(info(1, 1), 12);
    box(1).setFontSize(30); // other code changed it meanwhile
    picCommentBoxRestoreFontSize(1);
    EXPECT_EQ(box(1).FontSize(), 12);
}

// ---- Word wrap and printers ------------------------------------------------------------------

TEST_F(CommentBoxTest, WordWrapBreaksAtTheRowsWidthInItsOwnUnits)
{
    prepareSize12();
    // Exactly 22 characters fit on one line.
    picCommentBoxWordWrap(1, QStringLiteral("abcdefghij klmnopqrstu"));
    EXPECT_EQ(info(1, 9), 4 + 220);
    EXPECT_EQ(info(1, 10), 16);
    EXPECT_EQ(QPoint(info(1, 6), info(1, 7)), QPoint(4, 16));

    // 23 characters whose only blank is the 20th: 19 on the line, 3 on the next.
    prepareSize12();
    picCommentBoxWordWrap(1, QStringLiteral("abcdefghijklmnopqrs uvw"));
    EXPECT_EQ(info(1, 9), 4 + 190);
    EXPECT_EQ(info(1, 10), 30);
    EXPECT_EQ(QPoint(info(1, 6), info(1, 7)), QPoint(4, 30));
    // (The middle of the second line, below the descenders of the first.)
    const QRect secondLine = extent(box(1).image(), pf::vbBlack, QRect(0, 21, 230, 6));
    EXPECT_GE(secondLine.left(), 4);
    EXPECT_LT(secondLine.right(), 34);

    // Staying on the line, and indenting every new line of the call.
    prepareSize12();
    picCommentBoxWordWraps(1, QStringLiteral("ab "));
    EXPECT_EQ(QPoint(info(1, 6), info(1, 7)), QPoint(34, 2));
    picCommentBoxWordWrapIndent(1, QStringLiteral("the rest of this text runs on"), 5);
    EXPECT_EQ(QPoint(info(1, 6), info(1, 7)), QPoint(44, 30));
    EXPECT_EQ(gWrapIndent, 0);
}

TEST_F(CommentBoxTest, TheTranscriptReadsABoxLineByLineInItsOwnFontSize)
{
    // Small fonts put two or more lines of the box into one 25-pixel grid row; each is a row of
    // the transcript all the same, its words where the wrap put them.
    const struct {
        int16_t size;
        int16_t spacing;
    } cases[] = {{10, 0}, {12, 3}, {15, 0}, {20, 0}};
    for (const auto &c : cases) {
        Transcript transcript;
        picCommentBoxPrepare2(1, 5, 1, 20, 6, pf::vbWhite, pf::vbBlack, c.size, c.spacing);
        picCommentBoxWordWrap(1, QStringLiteral("one two"));
        picCommentBoxWordWrapIndent(1,
                                    QStringLiteral("three four five six seven eight nine ten "
                                                   "eleven twelve thirteen"),
                                    3);
        const std::map<int, QString> rows = transcript.rows(box(1));
        ASSERT_GE(rows.size(), 3u) << c.size;
        EXPECT_EQ(rows.at(1), QStringLiteral("one two")) << c.size;
        EXPECT_TRUE(rows.at(2).startsWith(QStringLiteral("three four"))) << c.size;
        EXPECT_TRUE(rows.at(3).startsWith(QStringLiteral("  "))) << c.size;
        QStringList words;
        for (const auto &[row, text] : rows)
            words << text.simplified();
        EXPECT_EQ(words.join(QLatin1Char(' ')),
                  QStringLiteral("one two three four five six seven eight nine ten eleven "
                                 "twelve thirteen"))
            << c.size;
    }
}

TEST_F(CommentBoxTest, ColourCodesExponentsAndLineBreaks)
{
    prepareSize12();
    picCommentBoxWordWrap(1, QStringLiteral("The \\rPythagorean Theorem\\z states it"));
    // "The " joins "Pythagorean", which ends line 1 at column 15; "Theorem" starts line 2.
    const QImage &img = box(1).image();
    const QRect redOnLine1 = extent(img, pf::vbRed, QRect(0, 4, 230, 10));
    EXPECT_GE(redOnLine1.left(), 44); // column 5
    EXPECT_LT(redOnLine1.right(), 4 + 150);
    const QRect redOnLine2 = extent(img, pf::vbRed, QRect(0, 21, 230, 6));
    EXPECT_GE(redOnLine2.left(), 4);
    EXPECT_LT(redOnLine2.right(), 4 + 70);
    EXPECT_TRUE(extent(img, pf::vbBlack, QRect(4 + 70, 21, 100, 6)).isValid());
    EXPECT_EQ(box(1).ForeColor(), pf::vbBlack);

    // Every raised character takes one column; the row's exponent size is 10.
    prepareSize12();
    picCommentBoxWordWraps(1, QStringLiteral("x^a+b^=y"));
    EXPECT_EQ(info(1, 6), 4 + 60);
    EXPECT_EQ(box(1).FontSize(), 12);

    // Two breaks leave an empty line; a final break and the call's own line feed both count.
    prepareSize12();
    picCommentBoxWordWrap(1, QStringLiteral("one") + QChar(13) + QChar(13) + QStringLiteral("two") +
                                 QChar(13));
    EXPECT_EQ(info(1, 7), 2 + 4 * 14);
    EXPECT_EQ(info(1, 10), 2 + 3 * 14);

    // "~" is a quote; a colour letter outside the set ends the program before anything prints.
    prepareSize12();
    picCommentBoxWordWraps(1, QStringLiteral("~q~"));
    EXPECT_EQ(info(1, 9), 4 + 30);
    EXPECT_EXIT(picCommentBoxWordWrap(1, QStringLiteral("ab\\qcd")),
                ::testing::ExitedWithCode(pf::kFatalExitCode), "");
}

TEST_F(CommentBoxTest, TranscriptReadsTheBoxInItsOwnLinesAndColumns)
{
    // A box's lines are 14 pixels apart and its characters 10 wide: the transcript keeps each
    // line on a row of its own and the coloured word in its place, not squeezed into the
    // lesson grid's 25 x 16 cells.
    Transcript transcript;
    prepareSize12();
    picCommentBoxWordWrap(1, QStringLiteral("The \\rPythagorean Theorem\\z states it") + QChar(13) +
                                 QStringLiteral("Second paragraph."));
    EXPECT_EQ(transcript.text(box(1)), QStringLiteral("The Pythagorean\n"
                                                      "Theorem states it\n"
                                                      "Second paragraph."));
}

TEST_F(CommentBoxTest, WordWrap0FitsTheBoxToItsText)
{
    prepareSize12();
    picCommentBoxWordWrap0(1, QStringLiteral("Hello"));
    EXPECT_EQ(box(1).width(), 63);
    EXPECT_EQ(box(1).height(), 27);
    EXPECT_EQ(offset(box(1)), QPoint(16, 80));
}

TEST_F(CommentBoxTest, PlainPrinterCutsLinesAtTheLastColumn)
{
    prepareSize12();
    picCommentBoxkbPrint(1, QStringLiteral("abcdefghijklmnopqrstuvwxyz1234"));
    EXPECT_EQ(info(1, 9), 4 + 220);
    EXPECT_EQ(info(1, 10), 30);
    EXPECT_EQ(QPoint(info(1, 6), info(1, 7)), QPoint(4, 30));

    prepareSize12();
    picCommentBoxkbPrints(1, QStringLiteral("ab") + QChar(13) + QStringLiteral("cd"));
    EXPECT_EQ(QPoint(info(1, 6), info(1, 7)), QPoint(44, 2));

    picCommentBoxkbPrint(1);
    EXPECT_EQ(QPoint(info(1, 6), info(1, 7)), QPoint(4, 16));
    EXPECT_EXIT(
        {
            gpicCommentBoxPrintInfo(5, 2) = 0; // a row never prepared
            picCommentBoxkbPrint(5, QStringLiteral("x"));
        },
        ::testing::ExitedWithCode(pf::kFatalExitCode), "");
}

// ---- Characters and exponents ----------------------------------------------------------------

TEST_F(CommentBoxTest, TheMultiplicationDotAtSize12)
{
    prepareSize12();
    picCommentBoxkbTextOut(1, Chr(248));
    for (int y : {11, 12, 13})
        for (int x : {7, 8, 9})
            EXPECT_EQ(pixel(1, x, y), pf::vbBlack) << x << "," << y;
    for (QPoint p : {QPoint(6, 12), QPoint(10, 12), QPoint(8, 10), QPoint(8, 14)})
        EXPECT_EQ(pixel(1, p.x(), p.y()), pf::vbWhite) << p.x() << "," << p.y();
    EXPECT_EQ(extent(box(1).image(), pf::vbBlack), QRect(7, 11, 3, 3));
    EXPECT_EQ(QPoint(info(1, 6), info(1, 7)), QPoint(4, 2)); // the renderer does not move
}

struct DrawnCase {
    int16_t size;
    int code;
    QRect ink; // relative to the cell's top-left corner
};

TEST_F(CommentBoxTest, DrawnCodesFollowTheRowsSize)
{
    const DrawnCase cases[] = {
        {15, 130, QRect(4, 8, 6, 2)},  {12, 130, QRect(3, 7, 5, 2)}, {10, 130, QRect(2, 5, 5, 2)},
        {15, 248, QRect(4, 11, 3, 3)}, {10, 248, QRect(3, 7, 2, 2)}, {15, 249, QRect(0, 7, 12, 11)},
        {12, 249, QRect(0, 6, 9, 8)},  {10, 249, QRect(0, 5, 9, 7)},
    };
    for (const DrawnCase &c : cases) {
        picCommentBoxPrepare2(2, 3, 2, 15, 3, pf::vbWhite, pf::vbBlue, c.size, 0);
        picCommentBoxLocate(2, 2, 3);
        const QPoint cell(int(info(2, 6)), int(info(2, 7)));
        picCommentBoxkbTextOut(2, Chr(c.code));
        EXPECT_EQ(extent(box(2).image(), pf::vbBlue), c.ink.translated(cell))
            << c.code << " at " << c.size;
    }

    // The cross has a pen two pixels wide, which is set back afterwards.
    picCommentBoxPrepare2(2, 3, 2, 15, 3, pf::vbWhite, pf::vbBlue, 15, 0);
    picCommentBoxkbTextOut(2, Chr(141));
    EXPECT_GT(extent(box(2).image(), pf::vbBlue).width(), 6);
    EXPECT_EQ(box(2).DrawWidth(), 1);
}

// A box's grid is its font's (12 x 18 pixels at size 15, 8 x 12 at size 10), not the surface's
// 16 x 25 cells: the transcript keeps each character drawn with lines, plain or raised, at the
// pixel it was drawn from, and its drawing's ink is there.
TEST_F(CommentBoxTest, TheTranscriptKeepsDrawnCodesWhereTheirLinesAre)
{
    const struct {
        int16_t size;
        int16_t exponentSize;
        int charWidth;
        int lineHeight;
        QRect minus, dot, pi; // each drawing's ink from its cell's top-left corner
    } cases[] = {
        {15, 12, 12, 18, QRect(4, 8, 6, 2), QRect(4, 11, 3, 3), QRect(0, 7, 12, 11)},
        {15, 10, 12, 18, QRect(4, 8, 6, 2), QRect(4, 11, 3, 3), QRect(0, 7, 12, 11)},
        {12, 10, 10, 14, QRect(3, 7, 5, 2), QRect(3, 9, 3, 3), QRect(0, 6, 9, 8)},
        {10, 8, 8, 12, QRect(2, 5, 5, 2), QRect(3, 7, 2, 2), QRect(0, 5, 9, 7)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size) + ", raised at " +
                     std::to_string(c.exponentSize));
        Transcript transcript;
        picCommentBoxPrepare2(1, 4, 1, 30, 4, pf::vbWhite, pf::vbBlue, c.size, 0);
        picCommentBoxLocate(1, 2.2, 3);
        // A plain dot, a raised minus, a raised pi and a plain pi, blanks between them.
        picCommentBoxkbPrintExponentExpression(
            1,
            QStringLiteral("x ") + Chr(248) + QStringLiteral(" ^") + Chr(130) +
                QStringLiteral("^ ^") + Chr(249) + QStringLiteral("^ ") + Chr(249),
            c.exponentSize);
        struct Seen {
            QString text;
            double y;
        };
        std::vector<Seen> seen;
        for (const TranscriptCell &cell : transcript.cells(box(1))) {
            if (cell.font)
                continue;
            const QRect ink = cell.text == QStringLiteral("⁻")   ? c.minus
                              : cell.text == QStringLiteral("·") ? c.dot
                                                                 : c.pi;
            const QPoint at(static_cast<int>(cell.glyphAt.x()), static_cast<int>(cell.glyphAt.y()));
            EXPECT_EQ(QPointF(at), cell.glyphAt) << cell.text.toStdString();
            const QRect own(at, QSize(c.charWidth + 1, c.lineHeight));
            EXPECT_EQ(extent(box(1).image(), pf::vbBlue, own), ink.translated(at))
                << cell.text.toStdString() << " kept at " << at.x() << "," << at.y();
            // Read on the line of the box's own grid it was printed on.
            EXPECT_EQ(std::lround(cell.row), 2) << cell.text.toStdString();
            seen.push_back({cell.text, cell.glyphAt.y()});
        }
        ASSERT_EQ(seen.size(), 4u);
        EXPECT_EQ(seen[0].text + seen[1].text + seen[2].text + seen[3].text,
                  QStringLiteral("·⁻ππ"));
        // Raised a part of a line above the plain ones (at size 8 less than a pixel).
        EXPECT_EQ(seen[0].y, seen[3].y);
        EXPECT_EQ(seen[1].y, seen[2].y);
        if (c.exponentSize > 8)
            EXPECT_LT(seen[1].y, seen[0].y);
        else
            EXPECT_LE(seen[1].y, seen[0].y);
    }
}

TEST_F(CommentBoxTest, RunsAdvanceByTheCharacterWidth)
{
    picCommentBoxPrepare2(2, 3, 2, 15, 3, pf::vbWhite, pf::vbBlack, 15, 0);
    // A pi between two words: three runs, the pi one character wide.
    picCommentBoxkbTextOut(2, QStringLiteral("ab") + Chr(249) + QStringLiteral("cd"));
    EXPECT_EQ(info(2, 9), 4 + 5 * 12);
    const QRect pi = extent(box(2).image(), pf::vbBlack, QRect(28, 0, 12, 30));
    EXPECT_EQ(pi.left(), 28);

    // A trailing blank does not count; a hard space is a blank cell.
    picCommentBoxPrepare2(2, 3, 2, 15, 3, pf::vbWhite, pf::vbBlack, 15, 0);
    picCommentBoxkbTextOut(2, QStringLiteral("a") + Chr(255) + QStringLiteral("b "));
    EXPECT_EQ(info(2, 9), 4 + 3 * 12);
    EXPECT_TRUE(extent(box(2).image(), pf::vbBlack, QRect(16, 0, 12, 30)).isNull());

    // Plain text prints at every size; a drawn code only at 15, 12 and 10.
    picCommentBoxPrepare2(2, 3, 2, 15, 3, pf::vbWhite, pf::vbBlack, 13, 0);
    picCommentBoxkbTextOut(2, QStringLiteral("plain"));
    EXPECT_EXIT(picCommentBoxkbTextOut(2, QStringLiteral("a") + Chr(130)),
                ::testing::ExitedWithCode(pf::kFatalExitCode), "");
}

TEST_F(CommentBoxTest, ExponentsAreRaisedByTheirSize)
{
    picCommentBoxPrepare2(1, 3, 2, 15, 3, pf::vbWhite, pf::vbBlack, 15, 0);
    picCommentBoxLocate(1, 2, 5);
    picCommentBoxkbPrintExponent1(1, QStringLiteral("ab"), 10);
    EXPECT_EQ(QPoint(info(1, 6), info(1, 7)), QPoint(4 + 6 * 12, 20)); // column 7, row 2
    EXPECT_EQ(box(1).FontSize(), 15);
    // Drawn at (53, 18) and (65, 18): nothing left of x 53, nothing right of 65 + one cell.
    const QRect ink = extent(box(1).image(), pf::vbBlack);
    EXPECT_GE(ink.left(), 53);
    EXPECT_LT(ink.right(), 77);
    EXPECT_EQ(info(1, 10), 18 + 18);

    // An expression raises the runs between carets, one column a character.
    picCommentBoxPrepare2(1, 3, 2, 15, 3, pf::vbWhite, pf::vbBlack, 15, 0);
    picCommentBoxkbPrintExponentExpression(1, QStringLiteral("x^a+b^"), 10);
    EXPECT_EQ(info(1, 6), 4 + 4 * 12);
    EXPECT_EQ(info(1, 7), 2);

    EXPECT_EXIT(picCommentBoxkbPrintExponent1(1, QStringLiteral("a"), 9),
                ::testing::ExitedWithCode(pf::kFatalExitCode), "");
}

} // namespace
