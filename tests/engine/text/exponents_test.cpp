#include "lesson_window_fixture.h"

#include "engine/text/exponents.h"
#include "platform/fatal.h"
#include "platform/runtime.h"
#include "support/scripted_questions.h"

#include <QRect>

namespace
{

using pf::Chr;

// The bounding box of everything that is not the lesson window's blue.
QRect inkBox()
{
    const QImage &img = frmPR->pnlLesson->image();
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (pf::FromQRgb(img.pixel(x, y)) != pf::vbBlue)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Where a character drawn plainly at the size lands, from the cell at row 4, column 5.
QRect plainInk(const QString &ch, int16_t size)
{
    frmPR->pnlLesson->Cls();
    SetFontSize(size);
    Locate(4, 5);
    kbPrints(ch);
    RestoreFontSize();
    const QRect box = inkBox();
    frmPR->pnlLesson->Cls();
    return box;
}

struct Placement {
    const char *ch;
    int16_t size;
    bool subscript;
    int dx; // pixels from the cell, as Locate rounds the offsets
    int dy;
};

using ExponentTest = LessonWindowTest;

TEST_F(ExponentTest, EachSizeMovesTheCharacterByItsOffsets)
{
    // Pixels from the cell at row 4, column 5 (x 80, y 55), as Locate rounds the offsets.
    const Placement cases[] = {
        {"2", 10, false, 1, 1},  // +0.05 row, +0.05 column
        {"2", 12, false, 0, -7}, // 0.3 row up: y 47.5 rounds to 48
        {"2", 14, false, 0, 0},  // top-left corner on the cell's
        {"2", 15, false, 0, -3}, // 0.1 row up: y 52.5 rounds to 52
        {".", 14, false, 1, -3}, // a full stop sits higher and further right
        {".", 10, false, 1, -3}, // the same at size 10
        {"p", 14, false, 3, 0},  // 0.2 column right
        {"p", 10, false, 4, 1},  // 0.25 column right
        {"p", 12, false, 3, -7}, // 0.3 row up, 0.2 column right
        {"2", 14, true, 2, 17},  // subscript: 0.7 row down, 0.1 column right
        {"2", 10, true, 1, 19},  // 0.75 row down
        {"2", 12, true, 0, 10},  // 0.4 row down
        {"2", 15, true, 0, 15},  // 0.6 row down
        {".", 14, true, 1, 15},  // a full stop 0.6 row down
    };
    for (const Placement &c : cases) {
        SCOPED_TRACE(testing::Message() << c.ch << " at " << c.size << (c.subscript ? " sub" : ""));
        const QRect plain = plainInk(QString::fromLatin1(c.ch), c.size);
        Locate(4, 5);
        if (c.subscript)
            kbPrintSubscript1(QString::fromLatin1(c.ch), c.size);
        else
            kbPrintExponent1(QString::fromLatin1(c.ch), c.size);
        EXPECT_EQ(inkBox(), plain.translated(c.dx, c.dy));
        // One cell further on the starting row, and the lesson size again.
        EXPECT_EQ(gPrintX, 16 + 16 * 5);
        EXPECT_EQ(gPrintY, 55);
        EXPECT_EQ(panel().FontSize(), 20);
        panel().Cls();
    }
}

TEST_F(ExponentTest, RaiseMovesEveryCharacterDownAndTheRowIsKept)
{
    const QRect plain = plainInk(QStringLiteral("2"), 14);
    Locate(4, 5);
    kbPrintExponent1(QStringLiteral("22"), 14, 0.5);
    const QRect ink = inkBox();
    EXPECT_EQ(ink.top(), plain.top() + 13); // y 67.5 rounds to 68
    EXPECT_EQ(ink.left(), plain.left());
    // The second 2 follows at the small font's own advance (11 pixels), not a whole cell on,
    // while the print position still moves a cell per character.
    EXPECT_EQ(ink.right(), plain.right() + 11);
    EXPECT_EQ(gPrintX, 16 + 16 * 6);
    EXPECT_EQ(gPrintY, 55);
}

TEST_F(ExponentTest, AnExpressionPrintsItsRunsOneCellPerCharacter)
{
    Locate(3, 1);
    kbPrintExponentExpression(QStringLiteral("a^2+3^ = b^3^x") + Chr(250) + "1" + Chr(250), 14);
    // Eleven visible characters: a 2 + 3 blank = blank b 3 x 1.
    EXPECT_EQ(gPrintX, 16 + 16 * 11);
    EXPECT_EQ(gPrintY, 30);
    // The raised 2 stands higher than the plain a; the lowered 1 reaches below it.
    const QPoint a = cellOrigin(3, 1);
    auto inkTop = [&](int col) {
        const QPoint o = cellOrigin(3, col);
        for (int y = o.y(); y < o.y() + 50; ++y)
            for (int x = o.x(); x < o.x() + 16; ++x)
                if (pixel(x, y) != pf::vbBlue)
                    return y - a.y();
        return -1;
    };
    EXPECT_LT(inkTop(2), inkTop(1) + 4);
    EXPECT_GT(inkTop(11), inkTop(1) + 10);

    // An empty text prints nothing; a text without markers prints as kbPrints does.
    Locate(5, 1);
    kbPrintExponentExpression(QString(), 14);
    EXPECT_EQ(gPrintX, 16);
    kbPrintExponentExpression(QStringLiteral("^-^"), 14);
    EXPECT_EQ(gPrintX, 32);
}

TEST_F(ExponentTest, UnbalancedMarkersShowTheMessageAndEnd)
{
    const QString message =
        QStringLiteral("An incorrect number of ^ or Chr$(250) characters appears "
                       "in the string \r\nsupplied to SUB "
                       "kbPrintExponentExpression");
    EXPECT_EXIT(
        {
            pf::test::ScriptedQuestions questions;
            questions.expectMessage(message);
            kbPrintExponentExpression(QStringLiteral("a^2"), 14);
        },
        testing::ExitedWithCode(pf::kFatalExitCode), "supplied to SUB kbPrintExponentExpression");
    EXPECT_EXIT(kbPrintExponentExpression("a^" + Chr(250) + "1" + Chr(250) + "^", 14),
                testing::ExitedWithCode(pf::kFatalExitCode), "An incorrect number");
}

TEST_F(ExponentTest, EmptyRunsAndBadSizesEndWithoutAMessage)
{
    // An exponent followed at once by a subscript leaves an empty run between them.
    EXPECT_EXIT(kbPrintExponentExpression("x^2^" + Chr(250) + "1" + Chr(250), 14),
                testing::ExitedWithCode(pf::kFatalExitCode), "");
    EXPECT_EXIT(kbPrintExponentExpression(QStringLiteral("a^^b"), 14),
                testing::ExitedWithCode(pf::kFatalExitCode), "");
    EXPECT_EXIT(kbPrintExponent1(QStringLiteral("2"), 16),
                testing::ExitedWithCode(pf::kFatalExitCode), "");
    EXPECT_EXIT(kbPrintSubscript1(QStringLiteral("2"), 9),
                testing::ExitedWithCode(pf::kFatalExitCode), "");
}

} // namespace
