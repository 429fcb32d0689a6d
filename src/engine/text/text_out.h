#pragma once
// The lowest text output of the lesson window. Plain characters are drawn in the window's font
// and colour; 39 codes from 127 to 255 stand for mathematical symbols that are drawn here, one
// cell each, with lines, the Symbol font or a bitmap from the glyph sheet.

#include <QString>

class TextGrid;

// Whether kbTextOut draws the code itself rather than as the font's own character.
bool IsSpecialCharCode(int code);

// Draws s at the print position of a grid, one cell per character: runs of plain characters in
// the grid's font, each special code drawn in its own cell. Grids that advance (the answer
// boxes) are left with the print position after the text.
void GridTextOut(TextGrid &grid, const QString &s);

// Draws s at the print position of the lesson window, filling its cells with blue first unless
// gDontEraseBackground is 1. The print position does not move.
void kbTextOut(const QString &s);

// Where DrawSpecialCharGlyph copies to.
inline constexpr int kGlyphTargetLesson = 1; // frmPR.pnlLesson
inline constexpr int kGlyphTargetWiper = 2;  // frmPR.picWiperBox
inline constexpr int kGlyphTargetAnswer = 3; // frmPR.picAnswer(boxIndex)

// Copies the 16 x 25 glyph of code from the glyph sheet block of the target, background
// included, to the cell whose print position is (x, y).
void DrawSpecialCharGlyph(int code, int x, int y, int target, int boxIndex);
