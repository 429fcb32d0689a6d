/*
 * Compares drawn fractions and radicals pixel by pixel with the same picture built from simpler
 * steps such as Locate, kbPrints and LineBox. The fixture's drawn helper starts both pictures from
 * a cleared window and returns a copy, so the second drawing cannot disturb the first. The print
 * position is global state: Locate sets it, the print functions start from it, and the tests read
 * gPrintX and gPrintY to see where it ended. The arithmetic behind the fractions is tested first,
 * without a window. Input that ends the program is tested in child processes.
 */
#include "lesson_window_fixture.h"

#include "engine/graphics/radicals.h"
#include "engine/text/fractions.h"
#include "engine/text/text_grid.h"
#include "engine/text/word_wrap.h"
#include "platform/fatal.h"
#include "platform/gdi.h"
#include "platform/runtime.h"
#include "support/scripted_questions.h"

#include <functional>

namespace
{

using pf::Chr;

class FractionTest : public LessonWindowTest
{
  protected:
    // The lesson window's image after the drawing steps on a cleared window.
    static QImage drawn(const std::function<void()> &draw)
    {
        // The font and the erase flag outlive a drawing, so both are reset here; otherwise a
        // setting left by one picture would show up as a difference in the next.
        panel().Cls();
        RestorePelkoFont();
        RestoreEraseBackground();
        draw();
        // image() refers to the live window, which the next call repaints. The deep copy lets a
        // test hold two pictures at once.
        return image().copy();
    }
    static void printAt(double row, double col, const QString &s)
    {
        Locate(row, col);
        kbPrints(s);
    }
    // Whether the pixel rows y1 to y2 are white (the window's text colour) from x1 to x2 and
    // blue just outside both ends.
    static void expectBar(int x1, int x2, int y1, int y2)
    {
        // A failed ASSERT_EQ leaves this helper but not the calling test, which goes on with its
        // next statement.
        for (int y = y1; y <= y2; ++y) {
            for (int x = x1; x <= x2; ++x)
                ASSERT_EQ(pixel(x, y), pf::vbWhite) << x << "," << y;
            EXPECT_EQ(pixel(x1 - 1, y), pf::vbBlue) << y;
            EXPECT_EQ(pixel(x2 + 1, y), pf::vbBlue) << y;
        }
        // Above and below, one pixel at the middle is enough to catch a bar that is too thick: for
        // x 80 to 127 that is x 103.
        EXPECT_EQ(pixel((x1 + x2) / 2, y1 - 1), pf::vbBlue);
        EXPECT_EQ(pixel((x1 + x2) / 2, y2 + 1), pf::vbBlue);
    }
};

// ---- GCD and reduction ------------------------------------------------------------------------

TEST(Gcd, KeepsTheSignTheRemaindersLeave)
{
    struct Case {
        double a, b;
        int32_t gcd;
    };
    // The signs are those of Euclid's method with C++ remainders, which take the sign of the
    // dividend: 4 and -6 leave 4, then -2, then 0, so the result is -2. A zero on either side
    // gives 0. The last row matters because -2147483648 % -1 is undefined in 32-bit arithmetic.
    const Case cases[] = {
        {-4, 6, 2},
        {4, -6, -2},
        {-6, 4, -2},
        {-12, -18, -6},
        {6, -3, -3},
        {12, 18, 6},
        {0, 5, 0},
        {5, 0, 0},
        {7, 1, 1},
        {2.5, 6, 2},             // 2.5 -> 2
        {-2147483648.0, -1, -1}, // no overflow
    };
    for (const Case &c : cases)
        EXPECT_EQ(GCD(c.a, c.b), c.gcd) << c.a << ", " << c.b;
}

TEST(ReduceFraction, PutsTheSignOnTheNumerator)
{
    struct Case {
        double num, den, rnum, rden;
    };
    // 6/-8 becomes -3/4 when both parts are divided by -2. A zero in either part turns both into
    // 0, so 0/5 loses its denominator.
    const Case cases[] = {
        {6, -8, -3, 4}, {-6, -8, 3, 4}, {12, 18, 2, 3}, {8, -4, -2, 1},
        {-6, 8, -3, 4}, {0, 5, 0, 0},   {5, 0, 0, 0},
    };
    for (const Case &c : cases) {
        // ReduceFraction writes its result into its arguments; the copies keep the table's values
        // for the failure message.
        double n = c.num;
        double d = c.den;
        ReduceFraction(n, d);
        EXPECT_EQ(n, c.rnum) << c.num << "/" << c.den;
        EXPECT_EQ(d, c.rden) << c.num << "/" << c.den;
    }
}

// ---- Stacked fractions in the lesson window ---------------------------------------------------

TEST_F(FractionTest, BarAndPartsOfASimpleFraction)
{
    // Red cells around the fraction show what is cleared: w blanks on each of the three rows.
    const QImage actual = drawn([] {
        // Columns 5 and 6 start at x 80 and 96. The fill reaches 4 pixels past the 25 of a row
        // because a cell's cleared band hangs that far below it, into the next row.
        for (int row = 9; row <= 11; ++row)
            pf::FillRect(panel(), pf::Rect{80, 5 + 25 * (row - 2), 112, 30 + 25 * (row - 2) + 4},
                         pf::vbRed);
        Locate(10, 5);
        PrintFraction(QStringLiteral("1"), QStringLiteral("2"));
        EXPECT_EQ(gPrintX, 96); // row 10, column 6
        EXPECT_EQ(gPrintY, 205);
    });
    // The bar from x 80 to 95, y 219 to 221; column 6 keeps its red.
    for (int y = 218; y <= 222; ++y) {
        // Rows 218 and 222 lie just outside the bar, so the loop also proves that it is exactly
        // three pixels thick.
        const bool inBar = y >= 219 && y <= 221;
        EXPECT_EQ(pixel(79, y), pf::vbBlue) << y;
        EXPECT_EQ(pixel(80, y) == pf::vbWhite, inBar) << y;
        EXPECT_EQ(pixel(95, y) == pf::vbWhite, inBar) << y;
        EXPECT_EQ(pixel(96, y), pf::vbRed) << y;
    }
    // Column 5 is cleared on rows 9 to 11 (the band from T + 4 to T + 28); column 6 is not.
    EXPECT_EQ(pixel(81, 184), pf::vbBlue);
    EXPECT_EQ(pixel(111, 184), pf::vbRed);

    const QImage expected = drawn([] {
        for (int row = 9; row <= 11; ++row)
            pf::FillRect(panel(), pf::Rect{80, 5 + 25 * (row - 2), 112, 30 + 25 * (row - 2) + 4},
                         pf::vbRed);
        // The blanks must come before the bar: the one on row 10 clears y 209 to 233, which would
        // wipe out the bar at 219 to 221.
        printAt(9, 5, QStringLiteral(" "));
        printAt(10, 5, QStringLiteral(" "));
        printAt(11, 5, QStringLiteral(" "));
        panel().LineBox(80, 219, 95, 221, pf::vbWhite, true);
        printAt(9, 5, QStringLiteral("1"));
        printAt(11, 5, QStringLiteral("2"));
    });
    EXPECT_EQ(actual, expected);
}

TEST_F(FractionTest, MinimumWidthAndSqueeze)
{
    drawn([] {
        Locate(10, 5);
        PrintFraction(QStringLiteral("1"), QStringLiteral("2"), 3);
        EXPECT_EQ(gPrintX, 16 + 16 * 7);
    });
    // The picture returned by drawn is dropped here; expectBar reads the live window, which still
    // shows it.
    expectBar(80, 127, 219, 221); // 48 pixels long

    // x^2 over 3, squeezed by 0.2 row: the numerator 5 pixels lower at column 5, the
    // denominator 5 pixels higher at column 5.5.
    const QImage actual = drawn([] {
        Locate(10, 5);
        // The carets take no room, so x^2^ is two columns wide and sets the bar's length. The 3 is
        // centred under it, (2 - 1) / 2 = 0.5 column further right.
        PrintFraction(QStringLiteral("x^2^"), QStringLiteral("3"), 0, 0, 0.2);
        EXPECT_EQ(gPrintX, 16 + 16 * 6);
    });
    const QImage expected = drawn([] {
        printAt(9, 5, QStringLiteral("  "));
        printAt(10, 5, QStringLiteral("  "));
        printAt(11, 5, QStringLiteral("  "));
        panel().LineBox(80, 219, 111, 221, pf::vbWhite, true);
        Locate(9.2, 5);
        WordWraps(QStringLiteral("x^2^"));
        Locate(10.8, 5.5);
        WordWraps(QStringLiteral("3"));
    });
    EXPECT_EQ(actual, expected);
}

// One table row for both print functions: mixed selects PrintMixedNumber, otherwise
// PrintReducedFraction runs. The end column can be fractional because a mixed number has a gap of
// 0.1 column before its fraction.
struct SignedCase {
    const char *name;
    double num, den;
    bool mixed;
    double rnum, rden; // the caller's variables afterwards
    double endCol;     // where the print position ends, from column 10
    std::function<void()> expected;
};

TEST_F(FractionTest, ReducedFractionsAndMixedNumbersWithTheirSigns)
{
    const SignedCase cases[] = {
        {"6/-8 reduced", 6, -8, false, -3, 4, 12,
         [] {
             // The minus is drawn half a column to the left but still uses up column 10, so the
             // fraction stands at 11 and the position ends at 12.
             printAt(10, 9.5, QStringLiteral("-")); // drawn clear of the bar
             Locate(10, 11);
             PrintFraction(QStringLiteral("3"), QStringLiteral("4"));
         }},
        {"8/-4 reduced", 8, -4, false, -2, 1, 12,
         [] {
             // A denominator reduced to 1 gives a whole number without a bar, and the minus then
             // stays in its own column.
             printAt(10, 10, QStringLiteral("-"));
             printAt(10, 11, QStringLiteral("2"));
         }},
        {"0/5 reduced", 0, 5, false, 0, 0, 11, [] { printAt(10, 10, QStringLiteral("0")); }},
        {"7/2 mixed", 7, 2, true, 7, 2, 12.1,
         [] {
             // 7/2 is 3 with 1 left over: the 3 fills column 10, the gap moves the fraction to
             // 11.1, and its one column ends at 12.1.
             printAt(10, 10, QStringLiteral("3"));
             Locate(10, 11.1);
             PrintFraction(QStringLiteral("1"), QStringLiteral("2"));
         }},
        {"-7/2 mixed", -7, 2, true, -7, 2, 13.1,
         [] {
             printAt(10, 10, QStringLiteral("-")); // an improper fraction: not shifted
             printAt(10, 11, QStringLiteral("3"));
             Locate(10, 12.1);
             PrintFraction(QStringLiteral("1"), QStringLiteral("2"));
         }},
        {"-1/2 mixed", -1, 2, true, -1, 2, 12,
         [] {
             // Without a whole part there is neither a 0 nor a gap, and the result looks like that
             // of PrintReducedFraction.
             printAt(10, 9.5, QStringLiteral("-"));
             Locate(10, 11);
             PrintFraction(QStringLiteral("1"), QStringLiteral("2"));
         }},
        {"14/-4 mixed", 14, -4, true, -7, 2, 13.1,
         [] {
             // 14/-4 is first reduced to -7/2, and the caller's variables keep that reduced form.
             printAt(10, 10, QStringLiteral("-"));
             printAt(10, 11, QStringLiteral("3"));
             Locate(10, 12.1);
             PrintFraction(QStringLiteral("1"), QStringLiteral("2"));
         }},
    };
    for (const SignedCase &c : cases) {
        SCOPED_TRACE(c.name);
        double n = c.num;
        double d = c.den;
        // Captured by reference, n and d hold what the print function wrote back by the time they
        // are checked below.
        const QImage actual = drawn([&] {
            Locate(10, 10);
            if (c.mixed)
                PrintMixedNumber(n, d, 0.1);
            else
                PrintReducedFraction(n, d);
            // The end is rounded to a whole pixel: column 12.1 is 16 + 16 * 11.1 = 193.6, so 194.
            EXPECT_EQ(gPrintX, pf::CInt(16 + 16 * (c.endCol - 1)));
            EXPECT_EQ(gPrintY, 205);
        });
        EXPECT_EQ(n, c.rnum);
        EXPECT_EQ(d, c.rden);
        EXPECT_EQ(actual, drawn(c.expected));
    }
}

TEST_F(FractionTest, AZeroDenominatorIsAProgrammingError)
{
    Locate(10, 10);
    // The statement runs in a child process, so the expected message has to be scripted inside it,
    // and this process lives on for the second check.
    EXPECT_DEATH(
        {
            pf::test::ScriptedQuestions questions;
            questions.expectMessage(
                QStringLiteral("Zero denominator passed to PrintReducedFraction"));
            double n = 5;
            double d = 0;
            PrintReducedFraction(n, d);
        },
        "Zero denominator passed to PrintReducedFraction");
    // A zero numerator does not excuse the zero denominator. Variables that ReduceFraction has
    // turned into 0/0 therefore cannot be passed on to PrintMixedNumber.
    EXPECT_DEATH(
        {
            pf::test::ScriptedQuestions questions;
            questions.expectMessage(QStringLiteral("Zero denominator passed to PrintMixedNumber"));
            double n = 0;
            double d = 0;
            PrintMixedNumber(n, d, 0.1);
        },
        "Zero denominator passed to PrintMixedNumber");
}

TEST_F(FractionTest, SmallFractionAboveTheRow)
{
    panel().setForeColor(pf::vbWhite);
    const QImage actual = drawn([] {
        printAt(22.4, 1, QStringLiteral("a"));
        Locate(22.4, 2);
        kbPrintSmallFraction(QStringLiteral("m"), QStringLiteral("n"), 14);
        EXPECT_EQ(gPrintX, 16 + 32);
        EXPECT_EQ(gPrintY, pf::CInt(5 + 25 * 20.4));
        // The smaller font and the switched-off erasing must both be undone, or they would carry
        // over into whatever is printed next.
        EXPECT_EQ(gDontEraseBackground, 0);
        EXPECT_EQ(panel().FontSize(), 20);
    });
    const QImage expected = drawn([] {
        printAt(22.4, 1, QStringLiteral("a"));
        // The three characters overlap: the underscore's cell starts about one pixel below that of
        // the m. With erasing on, it would wipe out the m.
        SetDontEraseBackground();
        SetFontSize(14);
        printAt(21.4, 2, QStringLiteral("m"));
        printAt(21.45, 2, QStringLiteral("_"));
        printAt(22.3, 2, QStringLiteral("n"));
        RestoreFontSize();
    });
    EXPECT_EQ(actual, expected);

    EXPECT_EXIT(kbPrintSmallFraction(QStringLiteral("m"), QStringLiteral("n"), 9),
                ::testing::ExitedWithCode(pf::kFatalExitCode), "");
    EXPECT_EXIT(kbPrintSmallFraction(QStringLiteral("m"), QStringLiteral("n"), 16),
                ::testing::ExitedWithCode(pf::kFatalExitCode), "");
}

// ---- Radicals ---------------------------------------------------------------------------------

TEST_F(FractionTest, TheOverbarSpansTheRadicand)
{
    const QImage actual = drawn([] {
        Locate(10, 5);
        kbPrintWithRadicals(QStringLiteral("y=`x+1`"));
        // Two characters, the sign and three characters of radicand fill columns 5 to 10; the
        // backquotes take no room.
        EXPECT_EQ(gPrintX, 16 + 16 * 10); // column 11
        EXPECT_EQ(gPrintY, 205);
    });
    // From 0.9 column into the sign's cell (column 7) to the right edge of column 10, its top
    // 2.5 pixels above the row's top, rounded to the even 202.
    for (int y = 202; y <= 204; ++y) {
        for (int x = 130; x <= 175; ++x)
            ASSERT_EQ(pixel(x, y), pf::vbWhite) << x << "," << y;
        EXPECT_EQ(pixel(176, y), pf::vbBlue);
    }
    EXPECT_EQ(pixel(150, 201), pf::vbBlue);
    EXPECT_EQ(pixel(150, 205), pf::vbBlue);
    // The left end is 16 + 16 * 6.9 = 126.4, rounded to 126.
    EXPECT_EQ(pixel(126, 202), pf::vbWhite);
    EXPECT_EQ(pixel(125, 202), pf::vbBlue);

    const QImage expected = drawn([] {
        printAt(10, 5, QStringLiteral("y="));
        printAt(10, 7, Chr(133));
        // The bar lies in the band of row 9, above y 209 where row 10's cells begin, so printing
        // the radicand afterwards leaves it whole.
        panel().LineBox(126, 202, 175, 204, pf::vbWhite, true);
        printAt(10, 8, QStringLiteral("x+1"));
    });
    EXPECT_EQ(actual, expected);
}

TEST_F(FractionTest, RadicalsShiftedAndSideBySide)
{
    // A single letter with shift 0.3: the sign 0.3 column left, the bar from column c + 0.6.
    const QImage shifted = drawn([] {
        Locate(10, 5);
        kbPrintWithRadicals(QStringLiteral("`a`"), 0.3);
    });
    const QImage shiftedExpected = drawn([] {
        // The third argument grows by the same 0.3 that the sign moves left, which keeps the bar's
        // right end at the edge of column 6, x 111.
        kbSquareRootSign(10, 4.7f, 1.3f);
        printAt(10, 6, QStringLiteral("a"));
    });
    EXPECT_EQ(shifted, shiftedExpected);
    // Read from the saved picture, since the window now shows the expected one. Row 203 is the
    // middle of the bar.
    EXPECT_EQ(pf::FromQRgb(shifted.pixel(pf::CInt(16 + 16 * 4.6), 203)), pf::vbWhite);
    EXPECT_EQ(pf::FromQRgb(shifted.pixel(16 + 16 * 5 + 15, 203)), pf::vbWhite);
    EXPECT_EQ(pf::FromQRgb(shifted.pixel(16 + 16 * 5 + 16, 203)), pf::vbBlue);

    // Two radicands with nothing between them: the second sign right after the first radicand.
    const QImage pair = drawn([] {
        Locate(10, 5);
        kbPrintWithRadicals(QStringLiteral("`2``3`"));
        EXPECT_EQ(gPrintX, 16 + 16 * 8);
    });
    const QImage pairExpected = drawn([] {
        kbSquareRootSign(10, 5, 1);
        printAt(10, 6, QStringLiteral("2"));
        kbSquareRootSign(10, 7, 1);
        printAt(10, 8, QStringLiteral("3"));
    });
    EXPECT_EQ(pair, pairExpected);

    // Without backquotes the text is what the word wrap prints; carets do not count in the
    // radicand's width.
    const QImage plain = drawn([] {
        Locate(10, 5);
        kbPrintWithRadicals(QStringLiteral("x^2^ + 1"));
    });
    EXPECT_EQ(plain, drawn([] {
                  Locate(10, 5);
                  WordWraps(QStringLiteral("x^2^ + 1"));
              }));
    drawn([] {
        Locate(10, 5);
        kbPrintWithRadicals(QStringLiteral("`x^2^+1`"));
        // The sign and the four visible characters x, 2, + and 1 fill columns 5 to 9, so the
        // position ends at column 10.
        EXPECT_EQ(gPrintX, 16 + 16 * 9);
    });
    expectBar(pf::CInt(16 + 16 * 4.9), 16 + 16 * 8 + 15, 202, 204);

    // A backquote without its partner ends the program.
    EXPECT_EXIT(kbPrintWithRadicals(QStringLiteral("`a")),
                ::testing::ExitedWithCode(pf::kFatalExitCode), "");
}

} // namespace
