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

#include "engine/text/text_out.h"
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
    // Print that leaves the print position right after the text.
    void Prints(const QString &s);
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
    // Draws s at the print position, which does not move.
    void TextOut(const QString &s);
    // Every character of s raised at size points (10 to 15, else the program ends), one column
    // each; the print position ends on the starting row and the font size is 20.
    void PrintExponent1(const QString &s, int16_t size);
    // s with its "^" runs raised at size points and the rest at the current size.
    void PrintExponentExpression(const QString &s, int16_t size);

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
};
