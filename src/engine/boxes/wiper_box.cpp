/*
 * Gives lessons plain functions for the wiper box, each passing its arguments to the single
 * BoxTextEngine that WiperBox() returns. Layout and printing are done in that engine; what is
 * added here is the box's style, its link to the shared print state and the default height in
 * wbPrepare.
 */
#include "engine/boxes/wiper_box.h"

#include "engine/boxes/box_text_engine.h"
#include "engine/text/draw_target.h"
#include "engine/text/text_state.h"
#include "platform/surface.h"

// These names are references to the fields of gWiperBoxState, not copies, so a lesson that assigns
// to one changes the record itself.
int16_t &gwbCols = gWiperBoxState.Cols;
int16_t &gwbRows = gWiperBoxState.Rows;
float &gwbCurCol = gWiperBoxState.CurCol;
float &gwbCurRow = gWiperBoxState.CurRow;
int32_t &gwbForeColor = gWiperBoxState.ForeColor;
int32_t &gwbBackColor = gWiperBoxState.BackColor;
int16_t &gwbDontEraseBackground = gWiperBoxState.DontEraseBackground;
int16_t &gwbExtraLineSpacing = gWiperBoxState.ExtraLineSpacing;

namespace
{

const BoxTextStyle kWiperBoxStyle{WrapMacros::Full, kWiperBoxChars, true};

} // namespace

// The engine is built at the first call and kept, so all the functions below work on one object.
// It is given a function that finds the picture box rather than the box itself, which leaves the
// lookup until the engine asks for it.
BoxTextEngine &WiperBox()
{
    // The drawing-target registry is the one place that says which picture box is the wiper box.
    static BoxTextEngine engine([]() -> pf::PictureBox & { return *DrawTargetSurface(-1).box; },
                                WiperBoxTextState(gWiperBoxState, gwbLeftMargin, gwbTopMargin),
                                kWiperBoxStyle);
    return engine;
}

void wbPrepare(float rp, int16_t &ncols, float &ht, int32_t backColr, int32_t foreColr)
{
    // The height has to be filled in before Place uses it: rp 18 gives 7 rows. Both variables are
    // changed for the caller, so reset them before preparing again: an ncols of 30 comes back as
    // 32 and would widen the next box, and a filled-in ht no longer follows a new rp.
    if (ht == 0)
        ht = 25 - rp;
    WiperBox().Place(rp, ncols, ht, backColr, foreColr);
}

void wbShow()
{
    WiperBox().Show();
}

void wbHide()
{
    WiperBox().Hide();
}

void wbSetColor(int32_t colr)
{
    WiperBox().SetColor(colr);
}

// Since this clears the box, call it before printing the text that is to stay.
void wbSetBackColor(int32_t colr)
{
    WiperBox().SetBackColor(colr);
}

void wbRestoreEraseBackground()
{
    WiperBox().RestoreEraseBackground();
}

void wbSetFontSize(int16_t size)
{
    WiperBox().SetFontSize(size);
}

void wbRestoreFontSize()
{
    WiperBox().RestoreFontSize();
}

void wbRestorePelkoFont()
{
    WiperBox().RestorePelkoFont();
}

// Later prints start from here; the Symbol-font routines also use it to reach their cell.
void wbLocate(double rp, double cp)
{
    WiperBox().Locate(rp, cp);
}

void wbGetCursorRowCol()
{
    WiperBox().GetCursorRowCol();
}

// Passes no text at all, which the engine can tell apart from an empty string.
void wbkbPrint()
{
    WiperBox().Print(std::nullopt);
}

void wbkbPrint(const QString &s)
{
    WiperBox().Print(s);
}

void wbkbPrints(const QString &s)
{
    WiperBox().Prints(s);
}

void wbkbLineFeed(std::optional<double> n)
{
    WiperBox().LineFeed(n);
}

void wbWordWrap(const QString &s)
{
    WiperBox().WordWrap(s);
}

void wbWordWraps(const QString &s)
{
    WiperBox().WordWraps(s);
}

void wbWordWrapIndent(const QString &s, float col)
{
    WiperBox().WordWrapIndent(s, col);
}

void wbWordWrapNarrow(const QString &s, int16_t wid)
{
    WiperBox().WordWrapNarrow(s, wid);
}

void wbkbTextOut(const QString &s)
{
    WiperBox().TextOut(s);
}

void wbkbPrintExponent1(const QString &s, int16_t size)
{
    WiperBox().PrintExponent1(s, size);
}

void wbkbPrintExponentExpression(const QString &s, int16_t size)
{
    WiperBox().PrintExponentExpression(s, size);
}

void wbkbDrawHorizLine(float rp, float col1, float col2, int16_t thickness)
{
    WiperBox().DrawHorizLine(rp, col1, col2, thickness);
}

// Optional values are handed on still empty, so their defaults are the engine's to choose.
void wbPrintFraction(const QString &num, const QString &den, std::optional<double> minWid,
                     std::optional<double> barShift, std::optional<double> gap)
{
    WiperBox().PrintFraction(num, den, minWid, barShift, gap);
}

void wbPrintFraction2(const QString &num, const QString &den, double dist,
                      std::optional<double> minWid)
{
    WiperBox().PrintFraction2(num, den, dist, minWid);
}

// The caller's numbers are rewritten: 6 and 8 come back as 3 and 4. Pass copies if the unreduced
// values are needed later. The routine's name goes along because the engine cannot otherwise know
// which function was called.
void wbPrintReducedFraction(double &num, double &den, double sep, std::optional<double> minWid)
{
    WiperBox().PrintReducedFraction(num, den, sep, minWid, "wbPrintReducedFraction");
}

// The last parameter has no name because its value is dropped; callers may still pass it.
void wbPrintNiceHeading(const QString &s, float rp, float cp, const QString &font, int16_t bold,
                        int16_t italic, int16_t size, int32_t frontColr, int32_t shadowColr,
                        int16_t thick, int16_t)
{
    WiperBox().PrintNiceHeading(s, rp, cp, font, bold, italic, size, frontColr, shadowColr, thick);
}

void wbBracket2(float rp, float cp, float ht, float wd, const QString &direc,
                std::optional<int32_t> colr)
{
    WiperBox().Bracket2(rp, cp, ht, wd, direc, colr);
}

// At ht 3 the sign is 24 pixels longer at each end, 48 in all, than at ht 1.
void wbkbIntegralSign(double rp, double cp, double ht)
{
    WiperBox().IntegralSign(rp, cp, ht);
}

void wbTabRight(double n)
{
    WiperBox().TabRight(n);
}
