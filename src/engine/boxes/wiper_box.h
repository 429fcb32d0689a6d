#pragma once
// The wiper box: the white explanation box a lesson places over the lower part of the lesson
// window (frmPR.picWiperBox). The lesson prints its running explanation into it, one text after
// another. These are the box's own operations: the box text engine bound to the wiper box and
// its print state, the globals below. Rows count from 1 inside the box (row 1 at y = 5),
// columns from 1 (column 1 at x = 16); rows and columns may be fractional.
//
// A screen that explains in the box calls wbPrepare, then wbShow, then for each text a
// word-wrapped print. Header hides the box at every screen and puts its font and flags back
// (wbRestoreEraseBackground, wbRestorePelkoFont, gwbExtraLineSpacing = 0, wbHide), leaving its
// place, size, colours and print position alone, so wbShow alone brings it back cleared.

#include <QString>
#include <cstdint>
#include <optional>

class BoxTextEngine;

// ---- The wiper box's print state ---------------------------------------------------------
// One record, gWiperBoxState; it, the margins gwbLeftMargin and gwbTopMargin (16 and 5, set with
// the lesson grid) and the print position gwbPrintX, gwbPrintY are in text_state.h.
extern int16_t &gwbCols; // the last column of a line
extern int16_t &gwbRows; // the box's height in whole rows: the extent of the wipe
extern float &gwbCurCol; // set by wbGetCursorRowCol only
extern float &gwbCurRow;
extern int32_t &gwbForeColor; // the normal text colour: "\z" returns to it
extern int32_t &gwbBackColor; // what text cells are filled with
extern int16_t &gwbDontEraseBackground;
extern int16_t &gwbExtraLineSpacing; // pixels added to every line feed of the word wrap

// The engine bound to the wiper box.
BoxTextEngine &WiperBox();

// ---- The box -------------------------------------------------------------------------------
// Places the box's top on lesson-grid row rp (row 2 first), ncols text columns wide plus one
// column of margin on each side, centred on the lesson panel, ht rows high; a height of exactly
// 0 means down to row 25. Colours it, clears it, print position at row 1, column 1; the
// visibility does not change. On return ncols holds the box's width in columns (ncols + 2) and
// a zero ht holds 25 - rp.
void wbPrepare(float rp, int16_t &ncols, float &ht, int32_t backColr, int32_t foreColr);
void wbShow(); // cleared, visible, print position at row 1, column 1
void wbHide(); // invisible; contents and state stay
void wbSetColor(int32_t colr);
void wbSetBackColor(int32_t colr); // also clears the box
void wbRestoreEraseBackground();
void wbSetFontSize(int16_t size);
void wbRestoreFontSize();
// Courier New bold 20, black text; gwbForeColor is 0 again.
void wbRestorePelkoFont();

// ---- Position and plain printing -----------------------------------------------------------
void wbLocate(double rp, double cp);
void wbGetCursorRowCol();
// Plain text: only Chr(13) is read, lines are cut at column gwbCols whatever stands there.
// Without s: a line feed only.
void wbkbPrint();
void wbkbPrint(const QString &s);
void wbkbPrints(const QString &s);
// Without n: a plain line feed. With n: column 1, n rows further down.
void wbkbLineFeed(std::optional<double> n = std::nullopt);

// ---- Marked-up text --------------------------------------------------------------------------
// Colour codes, "^" exponents, Chr(13), "~", the hard space Chr(255) and the text macros, with
// word wrap at gwbCols (or gWrapNarrowWidth while gWrapNarrow is 1).
void wbWordWrap(const QString &s);
void wbWordWraps(const QString &s);
void wbWordWrapIndent(const QString &s, float col);
void wbWordWrapNarrow(const QString &s, int16_t wid);

// ---- Characters and exponents ----------------------------------------------------------------
void wbkbTextOut(const QString &s);
void wbkbPrintExponent1(const QString &s, int16_t size);
void wbkbPrintExponentExpression(const QString &s, int16_t size);

// ---- The wipe --------------------------------------------------------------------------------
// A black bar across the top of the box slides down below its bottom edge, one pixel per step,
// leaving the back colour behind; then the box is cleared and the print position is row 1,
// column 1. Each step waits gAnimDelay x (1 + Int(speed / 50)) seconds (speed 50 when missing),
// at least 0.002 s; gAnimActive is 1 and the speed options are disabled meanwhile.
void wbWipe(std::optional<double> speed = std::nullopt);
// The same over wd columns from column cp, the bar starting on row rp: only the band of columns
// cp - 1 to cp + wd below the bar is wiped; the box is not cleared.
void wbWipeFrom(float rp, float cp, float wd, std::optional<double> speed = std::nullopt);
// Moves the rectangle of cells (rp, cp), wd x ht, ds rows (directions 1 up, 2 down) or columns
// (3 left, 4 right) one pixel per step, treating what it leaves behind by the mode er (1 the
// box's back colour; 0 copy vertically, back colour sideways; -1 copy sideways; other pairs
// move nothing); speed sp as for the wipe. The hourglass shows meanwhile.
void wbAnim(float &rp, float &cp, float &wd, float &ht, int16_t &dr, float &ds, int16_t &er,
            int16_t &sp);

// ---- Fractions ---------------------------------------------------------------------------------
// A bar thickness pixels high from the left edge of col1 to the right edge of col2, hanging from
// the middle of row rp, in the box's current fore colour.
void wbkbDrawHorizLine(float rp, float col1, float col2, int16_t thickness);
// num over den at the print position: the bar as wide as the longer part without its carets
// (at least minWid columns), 3 pixels thick a tenth of a row below the middle of the print row
// (barShift rows lower); the parts centred on the rows above and below (gap rows nearer the
// bar), their exponents at 14 points. The print position ends on its row right of the fraction.
void wbPrintFraction(const QString &num, const QString &den,
                     std::optional<double> minWid = std::nullopt,
                     std::optional<double> barShift = std::nullopt,
                     std::optional<double> gap = std::nullopt);
// The parts dist rows above and below the print row.
void wbPrintFraction2(const QString &num, const QString &den, double dist,
                      std::optional<double> minWid = std::nullopt);
// num over den reduced, as "0", a whole number, a fraction or a mixed number (the whole number
// sep columns before its fraction), with a minus sign in front when negative; num and den are
// left reduced, the sign on num. A zero den ends the program with a message.
void wbPrintReducedFraction(double &num, double &den, double sep,
                            std::optional<double> minWid = std::nullopt);

// ---- Heading, bracket, integral sign and tab ---------------------------------------------------
// The heading s (exponents between "^") with its top on row rp from column cp (1 to 40, or -1
// centred), in font ("" Times New Roman), under thick (0 to 3) shadow copies one pixel apart
// on a diagonal; "~" stays as it is. Afterwards the box is back to Courier New bold 20, black.
// Any other column or thickness ends the program. The last argument is not used.
void wbPrintNiceHeading(const QString &s, float rp, float cp, const QString &font, int16_t bold,
                        int16_t italic, int16_t size, int32_t frontColr, int32_t shadowColr,
                        int16_t thick, int16_t unused = 0);
// A square bracket ht rows high centred on row rp in column cp, its ticks wd columns long;
// direc "L" opens it, anything else closes it; in colr or the box's fore colour.
void wbBracket2(float rp, float cp, float ht, float wd, const QString &direc,
                std::optional<int32_t> colr = std::nullopt);
// An integral sign through the middle of column cp of row rp; each unit of ht above 1 makes it
// 12 pixels longer at each end.
void wbkbIntegralSign(double rp, double cp, double ht);
// The print position n columns to the right on its row.
void wbTabRight(double n);
