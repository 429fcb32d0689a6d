#pragma once
// Moves built on the fractional rectangle move Anim2: a rectangle of the lesson window taken
// along a path of straight legs, and the wipes that clear a band of rows by sliding a row over
// it. All of them draw on the lesson window.
//
// A move string is a run of three-character steps: a direction letter U, D, L or R (either case)
// and a two-character distance in rows (U, D) or columns (L, R), read as a number ("05" is 5,
// ".5" is 0.5, "7 " is 7, letters are 0): "U02R05D02" goes up 2 rows, right 5 columns, down 2.

#include <QString>
#include <optional>

// Moves the rectangle (rows and columns as Anim2 takes them) along the move string. The first
// leg uses the erase mode er, every later leg erases its trail (er = 1). After every leg, the
// last included, a pause other than 0 waits that long through Delay. A leg of distance 0 or less
// moves nothing but still shifts the place the next leg starts from. A move string whose length
// is not a multiple of 3, or a step letter other than U, D, L or R, ends the program.
void MultiAnim(double rp, double cp, double wd, double ht, const QString &moves, double sp,
               double er, double pause);

// Slides the full-width band (column 0.5 to 40.5, ht rows, 1 when not given) at row up ("U") or
// down ("D", either case) by dist rows, leaving blue behind it. Any other direction ends the
// program.
void WipeAndErase(const QString &dir, float row, float dist, double sp,
                  std::optional<double> ht = std::nullopt);

// Draws a white wiper bar across columns 1 to 40 of the row, slides the row's band dist rows up
// or down, and blanks the band where it arrives: every row it passed over ends blue.
void WipeAndEraseWithLine(const QString &dir, float row, float dist, double sp);

// The same limited to columns col to col + wid - 1 (the band half a column wider on each side).
void WipeAndEraseColumnsWithLine(const QString &dir, float row, float col, float wid, float dist,
                                 double sp);
