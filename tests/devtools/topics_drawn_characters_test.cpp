// Documentation topics 12 (the four drawn special characters) and 13 (the ways of printing
// exponents), walked in the real lesson window.

#include "devtools/browser_fixture.h"
#include "lesson/frm_pr.h"
#include "platform/colors.h"
#include "platform/surface.h"
#include "support/image_ink.h"

#include <QRect>
#include <gtest/gtest.h>
#include <map>

namespace
{

using pf::test::AllOf;
using pf::test::InkExtent;

const QString kSpecialTitle = QStringLiteral("How i Print 4 Special Characters");
const QString kExponentTitle = QStringLiteral("Ways of Printing Exponents");
constexpr int32_t kCodePanel = pf::Rgb(128, 255, 255);

// The print position of row r, column c of the lesson window's grid.
QPoint PrintPoint(int row, int col)
{
    return QPoint(16 + 16 * (col - 1), 5 + 25 * (row - 2));
}

// The pixels a character printed there inks: its cell begins 4 pixels below the print position.
QRect Cell(int row, int col)
{
    return QRect(PrintPoint(row, col) + QPoint(0, 4), QSize(16, 25));
}

QRect Cells(int row, int firstCol, int lastCol)
{
    return Cell(row, firstCol) | Cell(row, lastCol);
}

const QImage &Panel()
{
    return frmPR->pnlLesson->image();
}

// What the panel's own Print draws of s at pixel (x, y), in the panel's current font and
// colour, on a blue box of the panel's size.
QImage FontGlyphs(const QString &s, int x, int y)
{
    const pf::PictureBox &panel = *frmPR->pnlLesson;
    pf::PictureBox scratch;
    scratch.resize(panel.size());
    scratch.setFontName(panel.FontName());
    scratch.setFontSize(panel.FontSize());
    scratch.setFontBold(panel.FontBold());
    scratch.setBackColor(pf::vbBlue);
    scratch.setForeColor(panel.ForeColor());
    scratch.setCurrentX(x);
    scratch.setCurrentY(y);
    scratch.Print(s);
    return scratch.image().copy();
}

// The row of the window whose text starts with `start`, or 0.
int RowStartingWith(const std::map<int, QString> &rows, const QString &start)
{
    for (const auto &[row, text] : rows)
        if (text.startsWith(start))
            return row;
    return 0;
}

class SpecialCharactersTopicsTest : public DocumentationBrowserTest
{
  protected:
    // The window's rows at each wait of a whole run of the topic, which shows its title on
    // every screen, waits `waits` times and brings the topic menu back.
    std::map<int, std::map<int, QString>> WalkTopic(const QString &entry, const QString &prefix,
                                                    const QString &title, int waits)
    {
        std::map<int, std::map<int, QString>> rows;
        const TopicRun run =
            RunTopic(entry, prefix, [&](int n) { rows[n] = transcript.rows(*frmPR->pnlLesson); });
        EXPECT_EQ(run.waits, waits);
        EXPECT_TRUE(run.menuAgain);
        EXPECT_TRUE(run.backAtMainMenu);
        for (const auto &[n, screen] : rows)
            EXPECT_EQ(screen.at(3), title) << "wait " << n;
        return rows;
    }
};

TEST_F(SpecialCharactersTopicsTest, SpecialCharactersShowsFourScreensAndComesBackToTheMenu)
{
    auto rows =
        WalkTopic(QStringLiteral("12"), QStringLiteral("topic12-special-chars"), kSpecialTitle, 9);

    // The list of the four codes: the narrow one hangs its lines at column 13, within 38
    // columns; the others at 15.
    const std::map<int, QString> &list = rows[1];
    const int first = RowStartingWith(list, QStringLiteral("CHR$(130) - a raised minus"));
    ASSERT_GT(first, 0);
    EXPECT_TRUE(list.at(first + 1).startsWith(QString(12, ' ') + QStringLiteral("use")))
        << list.at(first + 1).toStdString();
    for (int r = first; list.at(r).startsWith(QStringLiteral("CHR$(130)")) ||
                        list.at(r).startsWith(QString(12, ' '));
         ++r)
        EXPECT_LE(list.at(r).size(), 38) << list.at(r).toStdString();
    EXPECT_EQ(RowStartingWith(list, QStringLiteral("CHR$(141) - multiplication \"x\"")), first + 3);
    EXPECT_EQ(RowStartingWith(list, QStringLiteral("CHR$(248) - multiplication dot")), first + 4);
    EXPECT_EQ(RowStartingWith(list, QStringLiteral("CHR$(249) - pi")), first + 5);

    const std::map<int, QString> &renderers = rows[4];
    for (const char *name : {"SUB kbTextOut", "SUB wbkbTextOut", "SUB picCommentBoxkbTextOut"})
        EXPECT_GT(RowStartingWith(renderers, QString::fromLatin1(name)), 0) << name;

    // The engine reports the new way's four characters by their meaning; the old way, printed
    // by the panel itself, is not the engine's text.
    const std::map<int, QString> &last = rows[8];
    EXPECT_GT(RowStartingWith(last, QStringLiteral("Old way:")), 0);
    EXPECT_GT(RowStartingWith(last, QStringLiteral("New way: ⁻ × · π")), 0);
    EXPECT_GT(RowStartingWith(last, QStringLiteral("To print the \"old way\" i used")), 0);
}

// The old way is the font's own glyphs at a fixed pixel place; the new way's four cells are
// drawn by the engine, not taken from the font.
TEST_F(SpecialCharactersTopicsTest, SpecialCharactersComparesTheFontsGlyphsWithTheDrawnOnes)
{
    const QString four =
        QString(QChar(130)) + ' ' + QChar(141) + ' ' + QChar(248) + ' ' + QChar(249);
    bool checked = false;
    RunTopic(QStringLiteral("12"), QStringLiteral("topic12-old-and-new"), [&](int n) {
        if (n != 7)
            return;
        checked = true;
        const QImage font = FontGlyphs(four, 120, 310);
        const QRect oldArea(120, 310, 16 * 7, 25);
        int glyphPixels = 0;
        for (int y = oldArea.top(); y <= oldArea.bottom(); ++y)
            for (int x = oldArea.left(); x <= oldArea.right(); ++x)
                if (pf::FromQRgb(font.pixel(x, y)) != pf::vbBlue) {
                    ++glyphPixels;
                    ASSERT_EQ(Panel().pixel(x, y), font.pixel(x, y)) << x << "," << y;
                }
        EXPECT_GT(glyphPixels, 20);

        const int row =
            RowStartingWith(transcript.rows(*frmPR->pnlLesson), QStringLiteral("New way:"));
        ASSERT_GT(row, 0);
        for (int i = 0; i < 4; ++i) {
            const QRect cell = Cell(row, 10 + 2 * i);
            const QPoint at = PrintPoint(row, 10 + 2 * i);
            const QImage glyph = FontGlyphs(four.mid(2 * i, 1), at.x(), at.y());
            EXPECT_FALSE(AllOf(Panel(), cell, pf::vbBlue)) << "code " << int(four[2 * i].unicode());
            EXPECT_NE(Panel().copy(cell), glyph.copy(cell))
                << "code " << int(four[2 * i].unicode());
        }
    });
    EXPECT_TRUE(checked);
}

TEST_F(SpecialCharactersTopicsTest, ExponentsShowsEachWayWithTheCodeThatPrintedIt)
{
    auto rows =
        WalkTopic(QStringLiteral("13"), QStringLiteral("topic13-exponents"), kExponentTitle, 20);

    const struct {
        int wait;
        int row;
        const char *text;
    } cases[] = {
        // The original way: the degree sign drawn, the raised digits 1 to 9 left to the font.
        {3, 13, "     x°\u0090‘’“”•–—˜"},
        // kbPrintExponent1: one expression at size 12, then at size 10.
        {4, 11, "     x^(23)     x^(23)"},
        {5, 16, "kbPrints \"     x\""},
        {5, 17, "kbPrintExponent1 \"23\", 12"},
        // kbPrintExponentExpression: the example reads its exponents, the listing shows its carets.
        {7, 10, "     x^(a)x^(b) = x^(a+b)"},
        {7, 16, "kbPrintExponentExpression \"x^a^x^b^=x^a+"},
        {7, 17, "b^\", 12"},
        {7, 20, "(a) Put a \"^\" before and after"},
        // WordWrap: the listing shows the colour markup unchanged.
        {8, 11, "Pythagorean Theorem: a^(2) + b^(2) = c^(2)"},
        {9, 16, "WordWrap \"\\rPythagorean Theorem:\\z a^2^"},
        {9, 17, "+ b^2^ = c^2^\""},
        {9, 21, "font size 10."},
        {11, 11, "Wiper Box SUBs"},
        {12, 16, "picCommentBox() SUBs"},
        {12, 19, "- picCommentBoxWordWrap"},
        // Texts ending in a carriage return leave an empty line.
        {13, 5, "When using these variations of WordWrap:"},
        {13, 6, ""},
        {13, 7, "- WordWrap"},
        {13, 10, ""},
        {17, 15, "- picCommentBoxkbPrintExponentExpression"},
        {18, 17, "In the case of the first two, there's no"},
    };
    for (const auto &c : cases) {
        const std::map<int, QString> &screen = rows[c.wait];
        const auto it = screen.find(c.row);
        EXPECT_EQ(it == screen.end() ? QString() : it->second, QString::fromUtf8(c.text))
            << "wait " << c.wait << ", row " << c.row;
    }

    // The last paragraph takes the wiped one's place at row 17.
    EXPECT_TRUE(rows[19][17].startsWith(QStringLiteral("For the third one")))
        << rows[19][17].toStdString();
}

TEST_F(SpecialCharactersTopicsTest, ExponentsDrawsItsExamplesAndCodePanelsAsTheyAreMeant)
{
    std::map<int, QImage> at;
    int lastParagraphEnd = 0;
    RunTopic(QStringLiteral("13"), QStringLiteral("topic13-pixels"), [&](int n) {
        at[n] = Panel().copy();
        if (n == 19) {
            for (const auto &[row, text] : transcript.rows(*frmPR->pnlLesson))
                if (row >= 17 && text.endsWith(QStringLiteral("is best.")))
                    lastParagraphEnd = row;
        }
    });
    ASSERT_EQ(at.size(), 20u);

    // kbPrintExponent1: both exponents are raised above the x, and the size-12 one is the taller.
    const QImage &way2 = at[4];
    const QRect x1 = InkExtent(way2, pf::vbWhite, Cell(11, 6));
    const QRect size12 = InkExtent(way2, pf::vbWhite, Cells(11, 7, 8).adjusted(0, -25, 0, 0));
    const QRect size10 = InkExtent(way2, pf::vbWhite, Cells(11, 15, 16).adjusted(0, -25, 0, 0));
    ASSERT_FALSE(x1.isNull() || size12.isNull() || size10.isNull());
    EXPECT_LT(size12.top(), x1.top());
    EXPECT_LT(size10.top(), x1.top());
    EXPECT_GT(size12.height(), size10.height());

    // The code panels: light cyan over rows 13 to 23, the code in black on it, a black rule at
    // row 18 and the note in red.
    for (int n : {5, 7, 9}) {
        const QImage &img = at[n];
        EXPECT_EQ(pf::FromQRgb(img.pixel(Cell(22, 39).center())), kCodePanel) << "wait " << n;
        EXPECT_EQ(pf::FromQRgb(img.pixel(Cell(14, 39).center())), kCodePanel) << "wait " << n;
        EXPECT_FALSE(InkExtent(img, pf::vbBlack, Cells(16, 1, 8)).isNull()) << "wait " << n;
        EXPECT_TRUE(InkExtent(img, pf::vbWhite, Cells(13, 1, 40).united(Cells(17, 1, 40))).isNull())
            << "wait " << n;
        // Right of the listing, so that only the rule is black there.
        const QRect rule = InkExtent(img, pf::vbBlack, Cells(18, 30, 40));
        EXPECT_EQ(rule.height(), 2) << "wait " << n;
        EXPECT_GE(InkExtent(img, pf::vbBlack, QRect(0, rule.top(), 672, 2)).width(), 620)
            << "wait " << n;
        EXPECT_FALSE(InkExtent(img, pf::vbRed, Cells(19, 1, 5)).isNull()) << "wait " << n;
    }

    // The page after a code panel is white on blue again: its colour and its cells' erasing
    // end with the screen.
    for (int n : {6, 8}) {
        EXPECT_FALSE(InkExtent(at[n], pf::vbWhite, Cells(5, 1, 3)).isNull()) << "wait " << n;
        EXPECT_TRUE(InkExtent(at[n], pf::vbRed, Cells(5, 1, 40) | Cells(9, 1, 40)).isNull())
            << "wait " << n;
        EXPECT_EQ(pf::FromQRgb(at[n].pixel(Cell(4, 20).center())), pf::vbBlue) << "wait " << n;
    }

    // WordWrap: the heading of the example is red, its formula white; the listing of the same
    // text has no red at all.
    EXPECT_FALSE(InkExtent(at[8], pf::vbRed, Cells(11, 1, 11)).isNull());
    EXPECT_FALSE(InkExtent(at[8], pf::vbWhite, Cells(11, 22, 26)).isNull());
    EXPECT_TRUE(InkExtent(at[9], pf::vbRed, Cells(16, 1, 40).united(Cells(17, 1, 40))).isNull());

    // The last screen: the wipe leaves blue under the shorter paragraph that replaced the old one.
    ASSERT_GE(lastParagraphEnd, 17);
    ASSERT_LT(lastParagraphEnd, 21);
    EXPECT_FALSE(InkExtent(at[18], pf::vbWhite, Cells(21, 1, 40)).isNull());
    EXPECT_TRUE(AllOf(at[19], Cells(lastParagraphEnd + 1, 1, 40) | Cells(21, 1, 40), pf::vbBlue));
}

TEST_F(SpecialCharactersTopicsTest, ExponentsLeftAtACodePanelEndsTheBrowser)
{
    const TopicRun run = RunTopic(QStringLiteral("13"), QStringLiteral("topic13-left"), {}, 5);
    EXPECT_EQ(run.waits, 6);
    EXPECT_FALSE(run.menuAgain);
    EXPECT_TRUE(run.backAtMainMenu);
}

} // namespace
