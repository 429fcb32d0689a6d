/*
 * Reduces fractions and lays them out over the rows around the print position, with every place
 * computed from the row and column read at the start. A signed number is reduced first, because
 * the choice of sign, whole part and stacked part depends on lowest terms. What is left of it then
 * goes through the same stacked layout that plain strings use. The lesson window's printers fill
 * in defaults and pass on its grid, except the small fraction, which works directly on the
 * window's print position, font size and erase flag.
 */
#include "engine/text/fractions.h"

#include "engine/text/grid.h"
#include "engine/text/markup.h"
#include "engine/text/text_grid.h"
#include "engine/text/text_out.h"
#include "engine/text/text_state.h"
#include "engine/text/transcript.h"
#include "engine/text/utilities.h"
#include "platform/fatal.h"
#include "platform/runtime.h"
#include "platform/surface.h"

#include <algorithm>
#include <cmath>
#include <optional>

// Each round replaces the pair (x, y) by (y, x % y) until nothing remains. For -8 and 12 the
// remainders are -8, 4 and 0, so the result is 4.
int32_t GCD(double a, double b)
{
    if (a == 0 || b == 0)
        return 0;
    // 64 bits for the remainders, so that the smallest 32-bit number over -1 cannot overflow.
    int64_t x = pf::CLng(a);
    int64_t y = pf::CLng(b);
    for (;;) {
        const int64_t r = x % y; // the sign of the dividend
        if (r == 0)
            return static_cast<int32_t>(y);
        x = y;
        y = r;
    }
}

// The divisor may be negative, which flips both parts, so the sign is worked out after the
// division. 4 over -6 has divisor -2 and becomes -2 over 3.
void ReduceFraction(double &num, double &den)
{
    const int32_t g = GCD(num, den);
    // A zero numerator also clears the denominator: 0 over 5 comes back as 0 over 0. A caller that
    // must tell a zero denominator apart has to test it before this call.
    if (g == 0) {
        num = 0;
        den = 0;
        return;
    }
    num /= g;
    den /= g;
    const double sign = (num < 0) != (den < 0) ? -1 : 1;
    num = std::fabs(num) * sign;
    den = std::fabs(den);
}

// Markers take no cell: "x^2^" has four characters but fills two cells.
int TextCells(const QString &s)
{
    return static_cast<int>(s.size() - s.count(kExponentMarker));
}

void PrintFractionOn(TextGrid &grid, const QString &num, const QString &den, double minWidth,
                     double barShift, double squeeze, std::optional<double> partDistance)
{
    const int ln = TextCells(num);
    const int ld = TextCells(den);
    // The position as the 32-bit row and column the grids keep.
    const float r = static_cast<float>(grid.row());
    const float c = static_cast<float>(grid.column());
    double w = ln > ld ? ln : ld;
    if (w < minWidth)
        w = minWidth;

    // Only the cleared and reported width is rounded. With a minWidth of 1.4 and one-character
    // parts, one cell is cleared while the bar and the centring use 1.4.
    const int cells = pf::CInt(w);
    // Lives until the function returns, so that it spans the printing of both parts; 1 over 2
    // reads as (1)/(2).
    const TranscriptComposite reported(grid,
                                       QLatin1Char('(') + TranscriptFromMarkup(num) +
                                           QStringLiteral(")/(") + TranscriptFromMarkup(den) +
                                           QLatin1Char(')'),
                                       cells);
    // All three rows are cleared before anything is drawn, since clearing later would wipe the bar
    // or a part.
    grid.clearFractionCells(r - 1, c, cells);
    grid.clearFractionCells(r, c, cells);
    grid.clearFractionCells(r + 1, c, cells);

    grid.drawBar(static_cast<float>(r + grid.fractionBarOffset() + barShift), c,
                 static_cast<float>(c + w - 1), 3);

    // The shorter part is centred: "1" over "12" starts half a column in. A partDistance replaces
    // squeeze altogether; 0.8 gives the same rows as a squeeze of 0.2.
    grid.locate(partDistance ? r - *partDistance : r - 1 + squeeze, c + (w - ln) / 2);
    grid.printFractionPart(num);
    grid.locate(partDistance ? r + *partDistance : r + 1 - squeeze, c + (w - ld) / 2);
    grid.printFractionPart(den);
    grid.locate(r, c + w);
}

// Works from left to right, with c as the column of the next piece. For -14 over 4, mixed, with a
// gap of 0.1 and AtPosition at column 5, the reduced -7 over 2 puts the sign at 5, the whole part
// 3 at 6 and 1 over 2 at 7.1.
void PrintSignedFractionOn(TextGrid &grid, double &num, double &den, bool mixed, double wholeGap,
                           double minWidth, double barShift, MinusSign sign, const char *routine)
{
    // Must come before the reduction, which turns a zero numerator into 0 over 0 as well.
    if (den == 0)
        pf::EndWithMessage(QStringLiteral("Zero denominator passed to ") +
                           QString::fromLatin1(routine));
    const float r = static_cast<float>(grid.row());
    double c = static_cast<float>(grid.column());

    ReduceFraction(num, den);
    double a = std::fabs(num);
    const double d = std::fabs(den);
    if (a == 0) {
        grid.locate(r, c);
        grid.printText(QStringLiteral("0"));
        return;
    }

    if (num < 0) {
        // Right before a stacked fraction the sign keeps clear of the bar; an answer box puts it
        // a tenth of a column left also before a whole part.
        const double column = sign == MinusSign::AtPosition ? c : c - 1;
        // True when the stacked fraction comes directly after the sign; otherwise a whole number
        // or whole part follows and the sign is printed as ordinary text.
        if (d != 1 && (!mixed || a < d)) {
            grid.locate(r, column);
            PrintSignBeforeFractionOn(grid, QStringLiteral("-"));
        } else {
            grid.locate(r, column - (sign == MinusSign::BeforePosition && d != 1 ? 0.1 : 0));
            grid.printText(QStringLiteral("-"));
        }
        if (sign == MinusSign::AtPosition)
            c += 1;
        grid.locate(r, c);
    }

    if (d == 1) {
        grid.locate(r, c);
        grid.printText(NumStr(a));
        return;
    }

    // Declared outside the branch so that it lasts until the stacked part is printed and the mixed
    // number is reported as one.
    std::optional<TranscriptComposite> reported;
    if (mixed && a > d) {
        const QString whole = NumStr(std::floor(a / d));
        grid.locate(r, c);
        const double rest = std::fmod(a, d);
        reported.emplace(
            grid,
            whole + QStringLiteral(" (") + NumStr(rest) + QStringLiteral(")/(") + NumStr(d) +
                QLatin1Char(')'),
            pf::CInt(whole.size() + wholeGap + std::max(NumStr(rest).size(), NumStr(d).size())));
        grid.printText(whole);
        c += whole.size() + wholeGap;
        // Only the local copy becomes the remainder; the caller's num and den keep the reduced
        // improper fraction.
        a = std::fmod(a, d);
        grid.locate(r, c);
    }
    PrintFractionOn(grid, NumStr(a), NumStr(d), minWidth, barShift, 0);
}

// The shift is in columns and becomes pixels to the left: 0.5 of a 16-pixel cell is 8.
void PrintSignBeforeFractionOn(TextGrid &grid, const QString &sign, double shift)
{
    grid.printShifted(sign, -pf::CInt(shift * grid.frame().cellWidth));
}

void kbPrintSignBeforeFraction(const QString &sign, double shift)
{
    PrintSignBeforeFractionOn(LessonGrid(), sign, shift);
}

void PrintFraction(const QString &num, const QString &den, std::optional<double> minWidth,
                   std::optional<double> barShift, std::optional<double> squeeze)
{
    PrintFractionOn(LessonGrid(), num, den, minWidth.value_or(0), barShift.value_or(0),
                    squeeze.value_or(0));
}

void PrintReducedFraction(double &num, double &den, std::optional<double> minWidth,
                          std::optional<double> barShift)
{
    PrintSignedFractionOn(LessonGrid(), num, den, false, 0, minWidth.value_or(0),
                          barShift.value_or(0), MinusSign::AtPosition, "PrintReducedFraction");
}

void PrintMixedNumber(double &num, double &den, double gap, std::optional<double> minWidth,
                      std::optional<double> barShift)
{
    PrintSignedFractionOn(LessonGrid(), num, den, true, gap, minWidth.value_or(0),
                          barShift.value_or(0), MinusSign::AtPosition, "PrintMixedNumber");
}

void kbPrintSmallFraction(const QString &num, const QString &den, int16_t size,
                          std::optional<double> rowShift)
{
    if (size < 10 || size > 15)
        pf::EndProgram();
    const double s = rowShift.value_or(0);
    // Copied to locals because the line printer's column query recomputes gCurRow and gCurCol.
    GetCursorRowCol();
    const float r = gCurRow;
    const float c = gCurCol;

    // The three parts overlap in one column, so erasing behind one would damage those already
    // drawn.
    gDontEraseBackground = 1;
    // Sizes 11 and 13 have no placement: their parts are printed over each other in place.
    const bool placed = size != 11 && size != 13;
    const QString parts[] = {num, QStringLiteral("_"), den};
    // Row offsets of numerator, bar and denominator: from row 5 without a shift they land on 4,
    // 4.05 and 4.9.
    const double rows[] = {-1, -0.95, -0.1};
    for (int k = 0; k < 3; ++k) {
        if (placed) {
            SetFontSize(size);
            Locate(r + rows[k] + s, c);
        }
        kbPrints(parts[k]);
        RestoreFontSize();
        Locate(r, c);
    }
    Locate(r, c + 1);
    gDontEraseBackground = 0;
}
