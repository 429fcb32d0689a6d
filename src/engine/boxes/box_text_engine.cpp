/*
 * Prints text into one picture box by keeping a pixel print position in its BoxTextState and
 * drawing each piece there. Print, Prints and the word wraps pass the string to RunLinePrinter or
 * RunWordWrap, which call back through the two adapters below. TextOut draws without moving the
 * position, so Advance, NewLine or wrapLineFeed must move it. Options such as staying on the line
 * travel in globals set just around a call. CurCol and CurRow are derived from the pixels, so
 * GetCursorRowCol has to run before they are read.
 */
#include "engine/boxes/box_text_engine.h"

#include "engine/text/draw_target.h"
#include "engine/text/exponents.h"
#include "engine/text/line_printer.h"
#include "engine/text/text_state.h"
#include "engine/text/transcript.h"
#include "platform/colors.h"
#include "platform/fatal.h"
#include "platform/forms.h"
#include "platform/runtime.h"
#include "platform/surface.h"

#include <vector>

namespace
{

constexpr int16_t kNormalFontSize = 20;
// PrintExponent1 lowers high codes only at 14 points, so another value here would switch that off
// for wrapped text.
constexpr int16_t kWrapExponentSize = 14;

// The word wrap's view of a box.
class BoxWrapTarget final : public WrapTarget
{
  public:
    BoxWrapTarget(BoxTextEngine &engine, WrapMacros macros) : engine_(engine), macros_(macros) {}

    WrapMacros macros() const override { return macros_; }
    WrapBreaks breaks() const override { return WrapBreaks::SegmentJoins; }
    double columns() const override { return engine_.state().Cols; }
    int32_t normalColour() const override { return engine_.state().ForeColor; }
    void setColour(int32_t colour) override { engine_.box().setForeColor(colour); }
    double column() override
    {
        engine_.GetCursorRowCol();
        return engine_.state().CurCol;
    }
    void wrapLineFeed() override
    {
        BoxTextState &s = engine_.state();
        // Unlike NewLine, this starts at the wrap's own line start, which can be indented, and
        // adds the extra spacing.
        s.PrintX = WrapLineStartX(s.LeftMargin, gCellWidth);
        s.PrintY = static_cast<int16_t>(s.PrintY + gCellHeight + s.ExtraLineSpacing);
    }
    void printPlain(const QString &piece) override { engine_.TextOut(piece); }
    void printExponent(const QString &piece, bool joinsRun) override
    {
        engine_.PrintExponent1(piece, kWrapExponentSize, joinsRun);
    }
    void advance(int cells) override { engine_.Advance(cells); }

  private:
    BoxTextEngine &engine_;
    WrapMacros macros_;
};

// A box as the line printer sees it, drawing every glyph glyphShift pixels right of its cell.
class BoxLines final : public LinePrinterTarget
{
  public:
    explicit BoxLines(BoxTextEngine &engine, int glyphShift = 0)
        : engine_(engine), glyphShift_(glyphShift)
    {
    }

    int16_t columns() const override { return engine_.state().Cols; }
    double column() override
    {
        engine_.GetCursorRowCol();
        return engine_.state().CurCol;
    }
    void textOut(const QString &piece) override { engine_.TextOut(piece, glyphShift_); }
    void lineFeed() override { engine_.NewLine(); }
    void advance(int cells) override { engine_.Advance(cells); }

  private:
    BoxTextEngine &engine_;
    int glyphShift_;
};

} // namespace

BoxTextEngine::BoxTextEngine(std::function<pf::PictureBox &()> surface, BoxTextState state,
                             const BoxTextStyle &style)
    : surface_(std::move(surface)), state_(state), style_(style)
{
}

// ---- The box itself ------------------------------------------------------------------------

void BoxTextEngine::Place(double rp, int16_t &ncols, double ht, int32_t backColr, int32_t foreColr,
                          std::optional<double> cp)
{
    state_.Cols = ncols;
    if (state_.Rows)
        *state_.Rows = pf::CInt(ht);
    // Cols has already taken the text width. The caller's variable is widened, so passing it in
    // again grows the box: 30 becomes 32, then 34.
    ncols = static_cast<int16_t>(ncols + 2);

    const pf::PictureBox &panel = LessonPanel();
    const double tx = pf::kTwipsPerPixel;
    const double ty = pf::kTwipsPerPixel;
    const int16_t widthPixels = static_cast<int16_t>(ncols * gCellWidth);
    // The panel's position is in twips and the grid in pixels, hence the factor tx. With 30 text
    // columns the box is 32 x 16 = 512 pixels wide, and centring halves what the panel has left
    // over.
    const double left = cp ? panel.Left() + ((*cp - 1) * gCellWidth + gLeftMargin) * tx
                           : panel.Left() + (panel.Width() - widthPixels * tx) / 2;
    const double top = panel.Top() + ((rp - 2) * gCellHeight + gTopMargin) * ty;
    box().Move(left, top, widthPixels * tx, gCellHeight * ht * ty);

    SetBackColor(backColr);
    SetColor(foreColr);
    box().Cls();
    Locate(1, 1);
}

void BoxTextEngine::Show()
{
    box().Cls();
    box().show();
    Locate(1, 1);
}

void BoxTextEngine::Hide()
{
    box().hide();
}

void BoxTextEngine::SetColor(int32_t colr)
{
    state_.ForeColor = colr;
    box().setForeColor(colr);
}

void BoxTextEngine::SetBackColor(int32_t colr)
{
    state_.BackColor = colr;
    box().setBackColor(colr);
}

void BoxTextEngine::RestoreEraseBackground()
{
    state_.DontEraseBackground = 0;
}

void BoxTextEngine::SetFontSize(int16_t size)
{
    box().setFontSize(size);
}

void BoxTextEngine::RestoreFontSize()
{
    box().setFontSize(kNormalFontSize);
}

void BoxTextEngine::RestorePelkoFont()
{
    pf::PictureBox &b = box();
    b.setFontName(QStringLiteral("Courier New"));
    b.setFontBold(true);
    b.setFontItalic(false);
    b.setFontSize(kNormalFontSize);
    // The normal colour goes back to black too, so a box in another colour needs SetColor again
    // afterwards.
    state_.ForeColor = pf::vbBlack;
    b.setForeColor(pf::vbBlack);
    b.setFontUnderline(false);
    b.setFontStrikethru(false);
}

// ---- Print position ------------------------------------------------------------------------

void BoxTextEngine::Locate(double rp, double cp)
{
    // Each sum is rounded once: with a zero top margin, row 1.5 gives 25 x 0.5 = 12.5, which
    // becomes 12.
    state_.PrintX = pf::CInt(gCellWidth * (cp - 1) + state_.LeftMargin);
    state_.PrintY = pf::CInt(gCellHeight * (rp - 1) + state_.TopMargin);
}

void BoxTextEngine::GetCursorRowCol()
{
    const int16_t dx = static_cast<int16_t>(state_.PrintX - state_.LeftMargin);
    const int16_t dy = static_cast<int16_t>(state_.PrintY - state_.TopMargin);
    // Works back from rounded pixels, so a fractional position may return slightly changed: row
    // 1.5 stored as 12 pixels reads as 12 / 25 + 1 = 1.48.
    state_.CurCol = static_cast<float>(static_cast<double>(dx) / gCellWidth + 1);
    state_.CurRow = static_cast<float>(static_cast<double>(dy) / gCellHeight + 1);
}

// ---- Printers ------------------------------------------------------------------------------

void BoxTextEngine::Advance(int cells)
{
    state_.PrintX = static_cast<int16_t>(state_.PrintX + gCellWidth * cells);
}

void BoxTextEngine::NewLine()
{
    state_.PrintX = state_.LeftMargin;
    state_.PrintY = static_cast<int16_t>(state_.PrintY + gCellHeight);
}

void BoxTextEngine::Print(std::optional<QString> text)
{
    // A missing text moves down even while gStayOnLine is 1; an empty one goes through the line
    // printer, which heeds that flag.
    if (!text) {
        NewLine();
        return;
    }
    BoxLines target(*this);
    RunLinePrinter(target, *text);
}

void BoxTextEngine::Prints(const QString &s, int glyphShift)
{
    // The old value is put back rather than 0, so a caller that had already set the flag keeps it.
    const int16_t saved = gStayOnLine;
    gStayOnLine = 1;
    BoxLines target(*this, glyphShift);
    RunLinePrinter(target, s);
    gStayOnLine = saved;
}

void BoxTextEngine::LineFeed(std::optional<double> n)
{
    if (!n) {
        Print(QString());
        return;
    }
    state_.PrintX = state_.LeftMargin;
    state_.PrintY = pf::CInt(state_.PrintY + gCellHeight * *n);
}

void BoxTextEngine::WordWrap(const QString &s)
{
    BoxWrapTarget target(*this, style_.macros);
    RunWordWrap(target, s);
}

void BoxTextEngine::WordWraps(const QString &s)
{
    const int16_t saved = gStayOnLine;
    gStayOnLine = 1;
    WordWrap(s);
    gStayOnLine = saved;
}

void BoxTextEngine::WordWrapIndent(const QString &s, float col)
{
    // The flag is cleared to 0 afterwards, not restored, so an indent set by a caller does not
    // outlast this call.
    gWrapIndent = 1;
    gWrapIndentCol = col;
    WordWrap(s);
    gWrapIndent = 0;
    // The wrap's closing line feed also starts at the indent, so x is set back by hand.
    state_.PrintX = state_.LeftMargin;
}

void BoxTextEngine::WordWrapNarrow(const QString &s, int16_t wid)
{
    gWrapNarrow = 1;
    gWrapNarrowWidth = wid;
    WordWrap(s);
    gWrapNarrow = 0;
}

void BoxTextEngine::TextOut(const QString &s, int glyphShift)
{
    if (observer_)
        observer_(*this, s);
    DrawCellText({.box = box(),
                  .x = state_.PrintX,
                  .y = state_.PrintY,
                  .eraseBackground = state_.DontEraseBackground != 1,
                  .backColour = state_.BackColor,
                  .chars = style_.chars,
                  .restoreFont = [this] { RestorePelkoFont(); },
                  .glyphShift = glyphShift},
                 s);
}

void BoxTextEngine::PrintExponent1(const QString &s, int16_t size, bool joinsRun)
{
    if (size < 10 || size > 15)
        pf::EndProgram();
    if (s.isEmpty())
        return;
    // Closes the run of an earlier call, so that the first glyph here is not drawn close to an
    // older one.
    if (!joinsRun)
        raised_.end();
    GetCursorRowCol();
    const float r0 = state_.CurRow;
    const float c0 = state_.CurCol;
    for (int i = 1; i <= s.size(); ++i) {
        QChar ch = s.at(i - 1);
        GetCursorRowCol();
        const float r = state_.CurRow;
        const float c = state_.CurCol;
        // The cell's corner is taken before Locate raises the position, since the run's shift is
        // looked up by the unraised cell.
        const int cellX = state_.PrintX;
        const int cellY = state_.PrintY;
        if (size == 14 && ch.unicode() > 128 && style_.exponentLowersHighCodes) {
            // A raised-character code: its plain character, lowered onto the exponent's row.
            SetFontSize(size);
            // Code 178, for example, prints as 50, the digit 2, with its top 15 pixels below that
            // of the starting row.
            Locate(r + 0.6, c + 0.05);
            ch = QChar(ch.unicode() - 128);
        } else {
            // The boxes place a "." like any other character.
            const QChar placed = ch == QChar('.') ? QChar('0') : ch;
            // Without a placement the character prints at the current size, on the row itself.
            if (const std::optional<RaisedPlacement> p = ExponentPlacement(size, placed)) {
                SetFontSize(size);
                Locate(r + p->rowOffset, c + p->colOffset);
            }
        }
        {
            const TranscriptRaised asExponent(PrintedAs::Exponent);
            Prints(QString(ch), raised_.shiftAt(cellX, cellY));
        }
        // Must come before RestoreFontSize, because the run is handed the font the glyph was drawn
        // in.
        raised_.take(box().textFont(), ch, gCellWidth);
        RestoreFontSize();
        // Counting from the start keeps the raised offsets and their rounding from adding up: "12"
        // from column 4 goes on to 5, then 6.
        Locate(r0, c0 + i);
    }
}

void BoxTextEngine::PrintExponentExpression(const QString &s, int16_t size)
{
    bool raised = false;
    bool joinsRun = false; // the character before was raised in the same run
    for (const QChar ch : s) {
        // The mark only toggles and is never printed: "x^2^y" raises the 2 alone, and an unmatched
        // mark raises the rest.
        if (ch == QChar('^')) {
            raised = !raised;
            joinsRun = false;
        } else if (raised) {
            PrintExponent1(QString(ch), size, joinsRun);
            joinsRun = true;
        } else {
            Prints(QString(ch));
            joinsRun = false;
        }
    }
}
