#pragma once
// The answer boxes picAnswer(1) to picAnswer(5) of the lesson window: their layout beside the
// lesson panel, their letter badges, their own cell grid (16 x 25-pixel cells, row 1 and
// column 1 at pixel (0, 0)) with a stored print position per box, their fonts, and the printers
// that draw choices into them. The printers are the lesson window's own renderer, exponent and
// fraction code working on a box's grid (text_grid.h).
//
// A box index i is 1 to 5. The layout parameters and print positions are the gChoice... and
// gpicAnswer... globals of lesson_state.h.

#include <QString>
#include <cstdint>
#include <optional>

class TextGrid;

// ---- Layout -------------------------------------------------------------------------------
// Stores the arrangement of the boxes for the screen: layout 1 (one column of five), 2 (two
// columns, box 5 under column 1), 3 (as 2, box 5 centred) or 4 (three and two); the lesson row
// of the first row of boxes; the lesson columns of the box columns; the width in columns; the
// height and the gap between rows in pixels; the font ("TNR" is "Times New Roman") and size of
// the choices; the pixels added to y by picAnswerLocatePixel.
void picAnswerSetParameters(int16_t layout, double row, double col1, double col2, double col3,
                            double width, double height, double gap,
                            std::optional<QString> fontName = {},
                            std::optional<double> fontSize = {},
                            std::optional<double> textYOffset = {});
// The twips position on the lesson window of lesson row n (axis "R") or lesson column n ("C").
double RowOrColumnInTwips(const QString &axis, double n);
// Places and sizes all five boxes; clears, badges, shows and sets the font of boxes 1 to
// gChoiceCount.
void picAnswerLayout();

// ---- Fonts --------------------------------------------------------------------------------
void picAnswerSetFont(int16_t i, const QString &name, int16_t bold, int16_t size);
void picAnswerSetFontSize(int16_t i, int16_t size);
void picAnswerRestoreFontSize(int16_t i);
// "Courier New", bold, 20: the standard answer font.
void picAnswerRestorePelkoFont(int16_t i);

// ---- Print position -----------------------------------------------------------------------
// (x, y + the text y-offset).
void picAnswerLocatePixel(int16_t i, int16_t y, int16_t x);
// The top left of cell (row, col) of the box's grid.
void picAnswerLocate(int16_t i, double row, double col);
// n columns to the right (left when negative).
void picAnswerTabRight(int16_t i, double n);
// Computes gpicAnswerCol(i) and gpicAnswerRow(i) from the pixel position.
void picAnswerGetCursorRowCol(int16_t i);

// The grid of box i, for the text engine's printers.
TextGrid &AnswerBoxGrid(int16_t i);

// ---- Printers: each starts at the stored position and leaves it after what it printed --------
// Special codes are drawn, every other character is printed as it is; one cell per character,
// every glyph glyphShift pixels right of its cell (CellTextTarget).
void picAnswerkbPrint(int16_t i, const QString &s, int glyphShift = 0);
void picAnswerkbPrints(int16_t i, const QString &s, int glyphShift = 0);
void picAnswerkbTextOut(int16_t i, const QString &s, int glyphShift = 0);
// The parts between two "^" as exponents of the size (10 to 15); with carets every character
// takes its own cell.
void picAnswerkbPrintExponentExpression(int16_t i, const QString &s, int16_t size);
void picAnswerkbPrintExponent1(int16_t i, const QString &s, int16_t size);
// A filled bar hanging thickness pixels from the middle of the row, from the left edge of col1
// to the right edge of col2, in the box's text colour.
void picAnswerkbDrawHorizLine(int16_t i, float row, float col1, float col2, int16_t thickness);
// The stacked fraction centred on the print position's row; gap squeezes the parts towards the
// bar.
void picAnswerPrintFraction(int16_t i, const QString &num, const QString &den,
                            std::optional<double> minWidth = {},
                            std::optional<double> barShift = {}, std::optional<double> gap = {});
// A text "numerator / denominator"; a text without a slash or with an empty side ends the
// program with "Fraction format incorrect: " and the text.
void picAnswerPrintFractionString(int16_t i, const QString &text,
                                  std::optional<double> minWidth = {});
// The texts' numbers reduced: "0", a whole number, or a proper fraction after the whole part
// (wholeGap columns between them); a minus sign in the column before the print position.
void picAnswerPrintMixedNumber(int16_t i, const QString &num, const QString &den, double wholeGap,
                               std::optional<double> minWidth = {});
