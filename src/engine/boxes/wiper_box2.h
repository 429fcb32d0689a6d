#pragma once
// The second wiper box (frmPR.picWiperBox2): a rule box shown beside or above the first wiper
// box while that one explains, typically light cyan with a shadowed heading and a formula with
// integral signs, fractions and brackets. It is the same box text engine bound to its own
// picture box and its own print state, the globals below; rows count from 1 inside the box (row
// 1 at y = 5), columns from 1 (column 1 at x = 16).
//
// What it does differently from the first wiper box: its word wrap reads no text macros (only
// "~" becomes a double quote), its exponents print characters above 128 as they are, its
// renderer takes infinity, pi, alpha, beta and approximately-equal from the glyph sheet and
// prints the two arrows as plain characters, and its heading turns "~" into a double quote. It
// is never wiped, and a zero height is not turned into "down to row 25".

#include "engine/text/wiper_box_state.h"

#include <QString>
#include <cstdint>
#include <optional>

class BoxTextEngine;

// ---- The second wiper box's print state ------------------------------------------------------
// (Its margins gwb2LeftMargin and gwb2TopMargin, 16 and 5, are set with the lesson grid.)
extern WiperBoxPrintState gWiperBox2State;
extern int16_t &gwb2PrintX;
extern int16_t &gwb2PrintY;
extern int16_t &gwb2Cols;
extern int16_t &gwb2Rows;
extern float &gwb2CurCol;
extern float &gwb2CurRow;
extern int32_t &gwb2ForeColor;
extern int32_t &gwb2BackColor;
extern int16_t &gwb2DontEraseBackground;
extern int16_t &gwb2ExtraLineSpacing;

// The engine bound to the second wiper box.
BoxTextEngine &WiperBox2();

// ---- The box -------------------------------------------------------------------------------
// Top on lesson-grid row rp, ncols text columns plus a column of margin on each side, ht rows
// high (0 is no height): centred on the lesson panel, or (At) with its left edge on lesson-grid
// column cp. Coloured, cleared, print position at row 1, column 1; the visibility does not
// change. ncols is returned as the box's width in columns (ncols + 2).
void wb2Prepare(float rp, int16_t &ncols, float ht, int32_t backColr, int32_t foreColr);
void wb2PrepareAt(float rp, float cp, int16_t &ncols, float ht, int32_t backColr, int32_t foreColr);
void wb2Show(); // cleared, visible, print position at row 1, column 1
void wb2Hide(); // invisible; contents and state stay
void wb2SetColor(int32_t colr);
void wb2SetBackColor(int32_t colr); // also clears the box
void wb2RestoreEraseBackground();
void wb2SetFontSize(int16_t size);
void wb2RestoreFontSize();
void wb2RestorePelkoFont(); // Courier New bold 20, black text

// ---- Position and printing ---------------------------------------------------------------------
void wb2Locate(double rp, double cp);
void wb2GetCursorRowCol();
void wb2kbPrint();
void wb2kbPrint(const QString &s);
void wb2kbPrints(const QString &s);
void wb2WordWrap(const QString &s);
void wb2WordWraps(const QString &s);
void wb2kbTextOut(const QString &s);
void wb2kbPrintExponent1(const QString &s, int16_t size);
void wb2kbPrintExponentExpression(const QString &s, int16_t size);

// ---- Fractions, heading and signs --------------------------------------------------------------
void wb2kbDrawHorizLine(float rp, float col1, float col2, int16_t thickness);
void wb2PrintFraction(const QString &num, const QString &den,
                      std::optional<double> minWid = std::nullopt,
                      std::optional<double> barShift = std::nullopt,
                      std::optional<double> gap = std::nullopt);
// s has every "~" replaced by a double quote first, in the caller's variable too.
void wb2PrintNiceHeading(QString &s, float rp, float cp, const QString &font, int16_t bold,
                         int16_t italic, int16_t size, int32_t frontColr, int32_t shadowColr,
                         int16_t thick, int16_t unused = 0);
// For a heading that is not kept in a variable.
void wb2PrintNiceHeading(const QString &s, float rp, float cp, const QString &font, int16_t bold,
                         int16_t italic, int16_t size, int32_t frontColr, int32_t shadowColr,
                         int16_t thick, int16_t unused = 0);
// In the box's current fore colour.
void wb2Bracket2(float rp, float cp, float ht, float wd, const QString &direc);
void wb2kbIntegralSign(double rp, double cp, double ht);
