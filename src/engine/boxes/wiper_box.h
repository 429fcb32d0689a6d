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
// (Its margins gwbLeftMargin and gwbTopMargin, 16 and 5, are set with the lesson grid.)
extern int16_t gwbPrintX; // pixels of the box's client area
extern int16_t gwbPrintY;
extern int16_t gwbCols; // the last column of a line
extern int16_t gwbRows; // the box's height in whole rows: the extent of the wipe
extern float gwbCurCol; // set by wbGetCursorRowCol only
extern float gwbCurRow;
extern int32_t gwbForeColor; // the normal text colour: "\z" returns to it
extern int32_t gwbBackColor; // what text cells are filled with
extern int16_t gwbDontEraseBackground;
extern int16_t gwbExtraLineSpacing; // pixels added to every line feed of the word wrap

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
