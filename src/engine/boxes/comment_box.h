#pragma once
// The comment boxes: five small picture boxes (frmPR.picCommentBox(1) to (5)) that a lesson
// places over the lesson grid for a heading, a rule or a remark. Their print engine keeps its
// state in the print-info table gpicCommentBoxPrintInfo (box_print_info.h), one row per surface,
// and prints with the program's markup word wrap, line printer and cell renderer in the row's own
// units: a character width, a line height, a wrap width and a left margin that follow from the
// font size. Row 0 lets the same engine print into the lesson window and row -1 into the wiper
// box, each with a print position of its own in the table.
//
// indx: 1 to 5 a comment box, 0 the lesson window, any negative number the wiper box, for the
// routines that accept every row; only 1 to 5 for the others. Anything else ends the program.
// Rows and columns of a box's own text grid count from 1 (row 1 at y = 2 pixels, column 1 at
// x = 4); the lesson window's text rows count from 2, as on its own grid. Fractions are allowed.

#include <QString>
#include <cstdint>
#include <optional>

// ---- The boxes ---------------------------------------------------------------------------------
// Prepares a surface for the print engine: Courier New bold at fontSize (9 to 15 or 20; other
// sizes end the program), n extra pixels per line, the print position at the first row and
// column. A comment box or the wiper box is placed over the lesson grid with its top-left corner
// at row rp, column cp (cp <= 0 centres it on the 40 columns), wd x ht cells in size, and filled
// with backColr; the lesson window (indx 0) keeps its place, size and colour and is taken as 40
// cells wide. The surface is cleared; its visibility does not change.
void picCommentBoxPrepare2(int16_t indx, float rp, float cp, float wd, float ht, int32_t backColr,
                           int32_t foreColr, int16_t fontSize, int16_t n);
// A comment box for the caller's own drawing in any font ("" is MS Sans Serif): placed like
// Prepare2 but one column further right (its left edge on column cp + 1, no centring), coloured
// and cleared. The print-info table is not touched.
void picCommentBoxPrepare1(int16_t indx, float rp, float cp, float wd, float ht, int32_t backColr,
                           int32_t foreColr, const QString &font, bool bold, bool italic,
                           double size);
void picCommentBoxShow(int16_t indx);
void picCommentBoxHide(int16_t indx);
// The box's normal text colour (what markup "\z" returns to) and its current text colour.
void picCommentBoxSetColor(int16_t indx, int32_t colr);
void picCommentBoxLocate(int16_t indx, double rp, double cp);
// The surface's font size; the table keeps the row's own size, which Restore puts back.
void picCommentBoxSetFontSize(int16_t indx, int16_t size);
void picCommentBoxRestoreFontSize(int16_t indx);

// ---- Printing ----------------------------------------------------------------------------------
// Marked-up text with word wrap at the row's wrap width (or gWrapNarrowWidth while gWrapNarrow is
// 1): colour codes, "^" exponents in the row's exponent size, Chr(13) and "~". Ends at the start
// of the next line unless gStayOnLine is 1.
void picCommentBoxWordWrap(int16_t indx, const QString &s);
// WordWrap that leaves the print position right after the text.
void picCommentBoxWordWraps(int16_t indx, const QString &s);
// Every new line the call makes, the final one too, starts at column ind.
void picCommentBoxWordWrapIndent(int16_t indx, const QString &s, float ind);
// WordWrap into a comment box, which then ends 9 pixels right of and 11 pixels below the text
// it printed; its top-left corner stays.
void picCommentBoxWordWrap0(int16_t indx, const QString &s);
// Plain text, only Chr(13) read, cut at the last column; ends at the left margin of the next
// line unless gStayOnLine is 1. Without s: a new line only.
void picCommentBoxkbPrint(int16_t indx);
void picCommentBoxkbPrint(int16_t indx, const QString &s);
// kbPrint that stays on the line, its glyphs glyphShift pixels right of their cells
// (CellTextTarget).
void picCommentBoxkbPrints(int16_t indx, const QString &s, int glyphShift = 0);

// ---- Characters and exponents ------------------------------------------------------------------
// Draws s at the print position, one character width per character, in the surface's font and
// text colour without filling behind it; Chr(130), Chr(141), Chr(248) and Chr(249) are drawn
// with lines at the row's font size (15, 12 or 10; another size ends the program when one is
// reached). Every glyph is drawn glyphShift pixels right of its cell (CellTextTarget). Raises the
// row's extent (fields 9 and 10); the print position does not move.
void picCommentBoxkbTextOut(int16_t indx, const QString &s, int glyphShift = 0);
// Every character of s raised in font size size (8, 10, 12 or 14, else the program ends), one
// column each; the print position ends after the last one, on the starting line.
void picCommentBoxkbPrintExponent1(int16_t indx, const QString &s, int16_t size);
// s with the characters between "^" marks raised (an unmatched "^" raises the rest).
void picCommentBoxkbPrintExponentExpression(int16_t indx, const QString &s, int16_t size);

// ---- The heading box ---------------------------------------------------------------------------
// A comment box sized to one line of text in any font ("" is Times New Roman) plus hPad and vPad
// pixels on each side, its top on lesson-grid row rp and its left edge on column cp + 1 (cp -1
// centres it; otherwise cp lies in 0 to 40). The text is printed thick + 1 times (0 to 3 shadow
// copies in shadowColr, each the next one pixel left and down, the last in frontColr), vOffset
// pixels lower than the padding puts it. The box stays hidden.
void picCommentBoxWithNiceHeadingPrepare(int16_t indx, int32_t backColr, const QString &text,
                                         float rp, float cp, const QString &font, bool bold,
                                         bool italic, double size, int32_t frontColr,
                                         int32_t shadowColr, int16_t thick, int16_t hPad,
                                         int16_t vPad, double vOffset = 0);
void picCommentBoxWithNiceHeadingShow(int16_t indx);

// ---- Moving a box ------------------------------------------------------------------------------
// Slides a comment box one pixel per step across the lesson window: rows x 25 pixels (negative
// up) and cols x 16 pixels (negative left), each rounded to whole pixels, one direction after
// the other ("H" horizontal first, "V" vertical first, either case; read only when both move).
// Every step waits gAnimDelay x (1 + the whole part of speed / 50) seconds, at least 0.002 s,
// with the event loop running. No movement, or a first other than H or V when both move, ends
// the program.
void picCommentBoxMove(int16_t indx, float rows, float cols, const QString &first, double speed);
