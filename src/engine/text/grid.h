#pragma once
// The lesson window's character-cell grid: 40 columns of 16 x 25-pixel cells on pnlLesson.
// Row r, column c is the pixel point x = 16 + 16 (c - 1), y = 5 + 25 (r - 2); rows and columns
// may be fractional, and the point is rounded to the nearest pixel, a half to the even one.
// The line printers below move the print position (gPrintX, gPrintY); the renderer under them,
// kbTextOut, never does.

#include <QString>
#include <cstdint>
#include <optional>

// Puts the print position (and the proportional pen) at row rp, column cp.
void Locate(double rp, double cp);
// Moves the print position n columns to the right on the same row.
void TabRight(double n);
// Computes gCurCol and gCurRow from the print position.
void GetCursorRowCol();

// Prints s at the print position and starts a new line (or stays on the line while
// gStayOnLine is set). Chr(13) splits s into lines; a line longer than the room left is cut at
// the last column (a hard wrap). Without s, only starts a new line.
void kbPrint();
void kbPrint(const QString &s);
// Prints s and leaves the print position right after it on the same row; its glyphs are drawn
// glyphShift pixels right of the cells they take (CellTextTarget).
void kbPrints(const QString &s, int glyphShift = 0);
// Without n: kbPrint of the empty text. With n: column 1, n rows further down.
void kbLineFeed(std::optional<double> n = std::nullopt);
// Prints s in colour colr, then returns the window to gForeColor.
void kbColorPrint(const QString &s, int32_t colr);

void SetColor(int32_t colr);
void RestoreColor();
void SetLessonFont(const QString &name, int16_t bold, int16_t size);
void SetFontSize(int16_t size);
void RestoreFontSize();
// Courier New bold 20 in white, and gForeColor white.
void RestorePelkoFont();
void SetDontEraseBackground();
void RestoreEraseBackground();
void RestoreEraseColor();
