#pragma once
// The text engine of the explanation boxes: the wiper box, the second wiper box and the
// geometry box print with the same operations, each on its own picture box and its own print
// state. Rows and columns count from 1 inside a box: the cell at row r, column c has its
// top-left corner at x = LeftMargin + 16 (c - 1), y = TopMargin + 25 (r - 1) pixels of the box's
// client area; rows and columns may be fractional, and pixel positions are rounded to the
// nearest pixel, a half to the even one.
//
// The markup word wrap, the special-character renderer and the exponent placements are those
// of the lesson window, given the box's parameters; what a box does differently is held in its
// BoxTextStyle.

#include "engine/text/draw_target.h"
#include "engine/text/exponents.h"
#include "engine/text/text_out.h"
#include "engine/text/wiper_box_state.h"
#include "engine/text/word_wrap.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace pf
{
class PictureBox;
}

// The print state of one box. Each field refers to the box's own global, so lessons keep
// reading and setting them by name (gwbPrintX, gwbExtraLineSpacing, ...).
struct BoxTextState {
    int16_t &PrintX; // pixels: the left edge of the next character's cell
    int16_t &PrintY; // pixels: the top of the current row
    int16_t &Cols;   // the last column a line may use
    int16_t *Rows;   // the box's height in whole rows; the geometry box has none
    int16_t &LeftMargin;
    int16_t &TopMargin;
    float &CurCol; // the print position as a fractional column and row, on request only
    float &CurRow;
    int32_t &ForeColor; // the box's normal text colour: markup "\z" returns to it
    int32_t &BackColor; // what text cells are filled with
    int16_t &DontEraseBackground;
    int16_t &ExtraLineSpacing; // pixels added to every line feed of the word wrap
};

// The engine's view of a wiper box's record and its margins.
inline BoxTextState WiperBoxTextState(WiperBoxPrintState &s, int16_t &leftMargin,
                                      int16_t &topMargin)
{
    return BoxTextState{s.PrintX,
                        s.PrintY,
                        s.Cols,
                        &s.Rows,
                        leftMargin,
                        topMargin,
                        s.CurCol,
                        s.CurRow,
                        s.ForeColor,
                        s.BackColor,
                        s.DontEraseBackground,
                        s.ExtraLineSpacing};
}

// What one box does differently from the others.
struct BoxTextStyle {
    WrapMacros macros;             // the wiper box reads the text macros, the others only "~"
    const SpecialCharStyle &chars; // how its special characters are drawn
    bool exponentLowersHighCodes;  // at 14 points a code above 128 prints as the code 128
                                   // lower, 0.6 row down and 0.05 column right
};

class BoxTextEngine
{
  public:
    BoxTextEngine(std::function<pf::PictureBox &()> surface, BoxTextState state,
                  const BoxTextStyle &style);

    pf::PictureBox &box() const { return surface_(); }
    BoxTextState &state() { return state_; }

    // ---- The box itself ------------------------------------------------------------------
    // Places the box with its top on lesson-grid row rp, ncols + 2 columns wide (one column of
    // margin on each side of the text) and ht rows high: centred on the lesson panel, or with
    // its left edge on lesson-grid column cp. Then colours it, clears it and puts the print
    // position at row 1, column 1. ncols is returned as the box's width in columns. The
    // visibility does not change.
    void Place(double rp, int16_t &ncols, double ht, int32_t backColr, int32_t foreColr,
               std::optional<double> cp = std::nullopt);
    // Cleared, visible, the print position at row 1, column 1.
    void Show();
    // Invisible; contents and state stay.
    void Hide();
    void SetColor(int32_t colr);
    // Also clears the box.
    void SetBackColor(int32_t colr);
    void RestoreEraseBackground();
    void SetFontSize(int16_t size);
    void RestoreFontSize();
    // Courier New bold 20, black text (ForeColor 0), no italic, underline or strike-through.
    void RestorePelkoFont();

    // ---- Print position --------------------------------------------------------------------
    void Locate(double rp, double cp);
    // Computes CurCol and CurRow from the print position.
    void GetCursorRowCol();

    // ---- Printers --------------------------------------------------------------------------
    // Plain text (no markup but Chr(13), which starts a new line), cut at column Cols whatever
    // stands there; ends at column 1 of the next row unless gStayOnLine is 1. Without s: a
    // line feed only (to column 1, one row down, no extra spacing).
    void Print(std::optional<QString> s);
    // Print that leaves the print position right after the text; its glyphs are drawn
    // glyphShift pixels right of the cells they take (CellTextTarget).
    void Prints(const QString &s, int glyphShift = 0);
    // Without n: Print of the empty text. With n: column 1, n rows (fractions allowed) down.
    void LineFeed(std::optional<double> n);
    // Marked-up text with word wrap at Cols (or gWrapNarrowWidth while gWrapNarrow is 1); ends
    // at the start of the next line unless gStayOnLine is 1.
    void WordWrap(const QString &s);
    void WordWraps(const QString &s);
    // Continuation lines start at column col; afterwards x is back at column 1.
    void WordWrapIndent(const QString &s, float col);
    // Wraps at wid columns.
    void WordWrapNarrow(const QString &s, int16_t wid);
    // Draws s at the print position, which does not move, its glyphs glyphShift pixels right of
    // its cells.
    void TextOut(const QString &s, int glyphShift = 0);
    // Every character of s raised at size points (10 to 15, else the program ends), one column
    // each; the print position ends on the starting row and the font size is 20. The glyphs of
    // s are drawn close together (RaisedRun); with joinsRun, also to the raised glyph printed
    // just before, when s starts in the cell after it.
    void PrintExponent1(const QString &s, int16_t size, bool joinsRun = false);
    // s with its "^" runs raised at size points and the rest at the current size.
    void PrintExponentExpression(const QString &s, int16_t size);

    // ---- Fractions, headings and signs ------------------------------------------------------
    // These draw with the lesson window's routines, given the box's surface and cell frame.
    DrawSurface surface();
    // A bar thickness pixels high from the left edge of col1 to the right edge of col2, hanging
    // from the middle of row rp, in the box's current fore colour.
    void DrawHorizLine(float rp, float col1, float col2, int16_t thickness);
    // The stacked fraction at the print position: its width the longer part without carets (at
    // least minWid), the bar 3 pixels thick a tenth of a row below the middle of the print row
    // (moved by barShift rows), the parts with their exponents at 14 points on the rows above
    // and below (gap rows nearer the bar), centred. The print position ends on its row right
    // of the fraction.
    void PrintFraction(const QString &num, const QString &den, std::optional<double> minWid,
                       std::optional<double> barShift, std::optional<double> gap);
    // The same with the parts dist rows above and below the print row.
    void PrintFraction2(const QString &num, const QString &den, double dist,
                        std::optional<double> minWid);
    // num over den reduced (num and den are left so): "0", a whole number, or a fraction, an
    // improper one as a whole number, sep columns of room and a proper fraction; a minus sign
    // in front of a negative one. routine names the caller when den is 0, which ends the
    // program.
    void PrintReducedFraction(double &num, double &den, double sep, std::optional<double> minWid,
                              const char *routine);
    // The shadowed heading with its top on row rp, from column cp (1 to 40, or -1 centred);
    // afterwards the box is back to its own font and black text.
    void PrintNiceHeading(const QString &s, float rp, float cp, const QString &font, int16_t bold,
                          int16_t italic, int16_t size, int32_t frontColr, int32_t shadowColr,
                          int16_t thick);
    void Bracket2(float rp, float cp, float ht, float wd, const QString &direc,
                  std::optional<int32_t> colr);
    void IntegralSign(double rp, double cp, double ht);
    // The print position n columns to the right on its row (left when negative).
    void TabRight(double n);

    // Called with every piece the renderer draws, before it is drawn, for the tests' transcript.
    using TextOutObserver = std::function<void(const BoxTextEngine &, const QString &)>;
    void setTextOutObserver(TextOutObserver observer) { observer_ = std::move(observer); }

    // The steps the printers share: the print position n cells to the right, or to column 1
    // of the next row (25 pixels down, no extra spacing).
    void Advance(int cells);
    void NewLine();

  private:
    std::function<pf::PictureBox &()> surface_;
    BoxTextState state_;
    const BoxTextStyle &style_;
    TextOutObserver observer_;
    RaisedRun raised_;
};
