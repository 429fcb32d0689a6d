/*
 * Keeps the lesson window's print position in pixels and converts it to and from rows and columns.
 * Text runs through a shared line printer, which reaches the window through a small adapter that
 * reports the width and column and draws, feeds lines and advances. Colours and fonts are set on
 * the panel itself, while gForeColor remembers the colour to return to after a temporary change.
 */
#include "engine/text/grid.h"

#include "engine/text/draw_target.h"
#include "engine/text/line_printer.h"
#include "engine/text/text_out.h"
#include "engine/text/text_state.h"
#include "platform/colors.h"
#include "platform/fatal.h"
#include "platform/runtime.h"
#include "platform/surface.h"

namespace
{

pf::PictureBox &panel()
{
    return LessonPanel();
}

// Moves only the print position; the gNPPenX and gNPPenY pair stays where it was.
void newLine()
{
    gPrintX = gLeftMargin;
    gPrintY = pf::CInt(static_cast<double>(gPrintY) + gCellHeight);
}

// The lesson window as the line printer sees it, drawing every glyph glyphShift pixels right of
// its cell.
class LessonWindowLines final : public LinePrinterTarget
{
  public:
    explicit LessonWindowLines(int glyphShift = 0) : glyphShift_(glyphShift) {}

    int16_t columns() const override { return gNumCols; }
    // Worked out afresh from the pixel position, so it follows each advance; it also overwrites
    // gCurRow and gCurCol.
    double column() override
    {
        GetCursorRowCol();
        return gCurCol;
    }
    void textOut(const QString &piece) override { kbTextOut(piece, glyphShift_); }
    void lineFeed() override { newLine(); }
    // Leaves the glyph shift out, so shifted glyphs do not displace the cells after them.
    void advance(int cells) override
    {
        gPrintX = pf::CInt(static_cast<double>(gPrintX) + cells * gCellWidth);
    }

  private:
    int glyphShift_;
};

} // namespace

// Row 3, column 5 gives x = 16 + 16 * 4 = 80 and y = 5 + 25 * 1 = 30.
void Locate(double rp, double cp)
{
    const int16_t x = pf::CInt(gCellWidth * (cp - 1) + gLeftMargin);
    const int16_t y = pf::CInt(gCellHeight * (rp - 2) + gTopMargin);
    gPrintX = x;
    gPrintY = y;
    gNPPenX = x;
    gNPPenY = y;
}

// Reads back the rounded pixel, not the value given to Locate: column 1.1 is stored as x = 18 and
// returns as 1.125.
void GetCursorRowCol()
{
    gCurCol = static_cast<float>(static_cast<double>(gPrintX - gLeftMargin) / gCellWidth + 1);
    gCurRow = static_cast<float>(static_cast<double>(gPrintY - gTopMargin) / gCellHeight + 2);
}

void TabRight(double n)
{
    GetCursorRowCol();
    Locate(gCurRow, gCurCol + n);
}

void kbPrint()
{
    newLine();
}

void kbPrint(const QString &text)
{
    LessonWindowLines target;
    RunLinePrinter(target, text);
}

// The old gStayOnLine is put back rather than cleared, so a caller that had set it keeps it.
void kbPrints(const QString &s, int glyphShift)
{
    const int16_t saved = gStayOnLine;
    gStayOnLine = 1;
    LessonWindowLines target(glyphShift);
    RunLinePrinter(target, s);
    gStayOnLine = saved;
}

void kbLineFeed(std::optional<double> n)
{
    if (!n) {
        kbPrint(QString());
        return;
    }
    gPrintX = gLeftMargin;
    gPrintY = pf::CInt(gPrintY + *n * gCellHeight);
}

// Leaves gForeColor alone, which is what lets RestoreColor bring the earlier colour back.
void kbColorPrint(const QString &s, int32_t colr)
{
    panel().setForeColor(colr);
    kbPrint(s);
    RestoreColor();
}

void SetColor(int32_t colr)
{
    panel().setForeColor(colr);
    gForeColor = colr;
}

void RestoreColor()
{
    panel().setForeColor(gForeColor);
}

void SetLessonFont(const QString &name, int16_t bold, int16_t size)
{
    panel().setFontName(name);
    panel().setFontBold(bold != 0);
    panel().setFontSize(size);
}

void SetFontSize(int16_t size)
{
    panel().setFontSize(size);
}

// Goes to a fixed 20, not to the size in use before SetFontSize.
void RestoreFontSize()
{
    panel().setFontSize(20);
}

void RestorePelkoFont()
{
    pf::PictureBox &box = panel();
    box.setFontName(QStringLiteral("Courier New"));
    box.setFontBold(true);
    box.setFontItalic(false);
    box.setFontSize(20);
    box.setForeColor(pf::vbWhite);
    box.setFontUnderline(false);
    box.setFontStrikethru(false);
    // Without this a later RestoreColor would bring back the colour from before the reset.
    gForeColor = pf::vbWhite;
}

void SetDontEraseBackground()
{
    gDontEraseBackground = 1;
}

// The flag is not a count: one call ends the effect of several SetDontEraseBackground calls.
void RestoreEraseBackground()
{
    gDontEraseBackground = 0;
}

void RestoreEraseColor()
{
    gEraseColor = pf::vbBlue;
}
