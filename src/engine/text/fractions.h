#pragma once
// Fractions written the way they are by hand: the numerator on the row above, a bar 3 pixels
// thick across the middle of the row, the denominator on the row below, all from the print
// position. The layout is shared by every text grid; the lesson window clears the three rows
// first and prints the parts with its word wrap, an answer box prints them with its exponent
// printer.
//
// The printers of numbers reduce them first and put a minus sign in front of a negative
// fraction. A zero denominator given to them is a programming error in a lesson: the program
// ends with a message that names the routine.

#include <QString>
#include <cstdint>
#include <optional>

class TextGrid;

// The greatest common divisor by Euclid's rule on 32-bit integers (the arguments rounded half to
// even), with the sign the remainders leave: GCD(-4, 6) = 2, GCD(4, -6) = -2. 0 when a or b is 0.
int32_t GCD(double a, double b);

// Divides num and den by their GCD, puts the sign on num and makes den positive; 0 over 0 when
// either is 0.
void ReduceFraction(double &num, double &den);

// How many cells a numerator or denominator takes: its characters without the carets.
int TextCells(const QString &s);

// ---- Any grid ---------------------------------------------------------------------------------
// The stacked fraction at the grid's print position, at least minWidth columns wide; the bar
// moved down by barShift rows, the parts squeezed towards it by squeeze rows, or, with
// partDistance, printed that many rows above and below the print row. The print position ends
// on the bar's row right of the fraction.
void PrintFractionOn(TextGrid &grid, const QString &num, const QString &den, double minWidth = 0,
                     double barShift = 0, double squeeze = 0,
                     std::optional<double> partDistance = std::nullopt);

// A sign in front of a stacked fraction: it takes the cell at the print position (which it
// clears, and where a transcript reads it) but is drawn half a column left, into the blank before
// it. The bar runs to the left edge of the fraction's first column, so a sign drawn in its own
// cell would nearly touch it and, before a bar one column long, read as a double dash; moved so,
// it stands about as far from the bar as from the "=" before it. A caller whose sign follows ink
// rather than a blank (a bracket) gives a smaller shift, one that centres the sign between the
// two. The print position ends one column on.
inline constexpr double kSignBeforeStackedFraction = 0.5;
void PrintSignBeforeFractionOn(TextGrid &grid, const QString &sign,
                               double shift = kSignBeforeStackedFraction);

// Where a signed number's minus sign goes: in the lesson window at the print position with the
// number one column right of it; in an answer box in the column before the print position.
enum class MinusSign { AtPosition, BeforePosition };

// Prints num over den reduced, at the print position: "0", a whole number, or a stacked fraction
// (with mixed, an improper one as a whole part, wholeGap columns of room and a proper fraction),
// with a minus sign in front when negative. num and den are left reduced. routine names the
// caller in the message about a zero denominator.
void PrintSignedFractionOn(TextGrid &grid, double &num, double &den, bool mixed, double wholeGap,
                           double minWidth, double barShift, MinusSign sign, const char *routine);

// ---- The lesson window ------------------------------------------------------------------------
void kbPrintSignBeforeFraction(const QString &sign, double shift = kSignBeforeStackedFraction);
void PrintFraction(const QString &num, const QString &den, std::optional<double> minWidth = {},
                   std::optional<double> barShift = {}, std::optional<double> squeeze = {});
// num and den are in/out: they are left reduced, the sign on num.
void PrintReducedFraction(double &num, double &den, std::optional<double> minWidth = {},
                          std::optional<double> barShift = {});
// gap: columns between the whole part and the fraction (lessons pass 0.1).
void PrintMixedNumber(double &num, double &den, double gap, std::optional<double> minWidth = {},
                      std::optional<double> barShift = {});
// A fraction in a small font (size 10 to 15) over the row, as a fractional exponent: the
// numerator, an underscore as the bar and the denominator, all from the left edge of the print
// position's column and drawn over what is there. The print position ends one column right.
void kbPrintSmallFraction(const QString &num, const QString &den, int16_t size,
                          std::optional<double> rowShift = {});
