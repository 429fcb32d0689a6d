/*
 * Converts between cells and pixels for a text grid, and connects the lesson window to the
 * TextGrid interface. The shared part reads the surface's frame afresh on each call and goes
 * through the virtual position methods, so it works for other grids too. The lesson window's grid
 * holds no data of its own: its print position lives in gPrintX and gPrintY, which other lesson
 * printing code such as kbTextOut also reads.
 */
#include "engine/text/text_grid.h"

#include "engine/text/exponents.h"
#include "engine/text/grid.h"
#include "engine/text/text_state.h"
#include "engine/text/word_wrap.h"
#include "platform/runtime.h"
#include "platform/surface.h"

#include <optional>

namespace
{

class LessonWindowGrid final : public TextGrid
{
  public:
    DrawSurface frame() const override { return LessonSurface(); }

    QPoint position() const override { return QPoint(gPrintX, gPrintY); }
    void setPosition(int x, int y) override
    {
        gPrintX = static_cast<int16_t>(x);
        gPrintY = static_cast<int16_t>(y);
        // The proportional word wrap's pen moves along, so that it starts from the last place set
        // here. Coordinates have to fit in 16 bits.
        gNPPenX = gPrintX;
        gNPPenY = gPrintY;
    }

    void setFontSize(int16_t size) override { SetFontSize(size); }
    void restoreFontSize() override { RestoreFontSize(); }

    bool readsSubscripts() const override { return true; }
    bool emptyRunIsError() const override { return true; }
    void printShifted(const QString &s, int glyphShift) override { kbPrints(s, glyphShift); }
    void placeRaised(int16_t size, QChar ch, bool subscript, double raise) override
    {
        GetCursorRowCol();
        const std::optional<RaisedPlacement> place =
            subscript ? SubscriptPlacement(size, ch) : ExponentPlacement(size, ch);
        // Checked before the font is touched, so a size without a placement changes neither font
        // nor position.
        if (!place)
            return;
        SetFontSize(size);
        Locate(gCurRow + place->rowOffset + raise, gCurCol + place->colOffset);
    }

    // Blanks fill the cells with the window's blue (unless the background is kept).
    void clearFractionCells(double row, double col, int cells) override
    {
        // Printing the blanks moves the print position, so a caller has to locate again before it
        // prints in these cells.
        locate(row, col);
        kbPrints(QString(cells, QChar(' ')));
    }
    void printFractionPart(const QString &s) override { WordWraps(s); }
};

} // namespace

void TextGrid::drawBar(double rp, double col1, double col2, int16_t thickness)
{
    const DrawSurface f = frame();
    DrawHorizBar(f, rp, col1, col2, thickness, f.box->ForeColor());
}

void TextGrid::locate(double row, double col)
{
    const DrawSurface f = frame();
    // Uses setPosition, not moveTo, so a grid's extra text offset is not added. Rounding to whole
    // pixels means row() and column() may differ slightly from the values given here.
    setPosition(pf::CInt(f.L(col)), pf::CInt(f.T(row)));
}

// The inverse of locate: in the lesson window y 5 gives row 2, and half a cell lower gives 2.5.
double TextGrid::row() const
{
    const DrawSurface f = frame();
    return (position().y() - f.originY) / f.cellHeight + f.firstRow;
}

double TextGrid::column() const
{
    const DrawSurface f = frame();
    return (position().x() - f.originX) / f.cellWidth + 1;
}

TextGrid &LessonGrid()
{
    // Built on the first call and shared by all callers.
    static LessonWindowGrid grid;
    return grid;
}
