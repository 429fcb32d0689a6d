#include "engine/text/text_grid.h"

#include "engine/text/exponents.h"
#include "engine/text/grid.h"
#include "engine/text/text_out.h"
#include "engine/text/text_state.h"
#include "engine/text/word_wrap.h"
#include "lesson/frm_pr.h"
#include "platform/colors.h"
#include "platform/gdi.h"
#include "platform/runtime.h"
#include "platform/surface.h"

#include <optional>

namespace
{

class LessonWindowGrid final : public TextGrid
{
  public:
    pf::PictureBox &surface() override { return *frmPR->pnlLesson; }

    int leftMargin() const override { return gLeftMargin; }
    int topMargin() const override { return gTopMargin; }
    int firstRow() const override { return 2; }

    QPoint position() const override { return QPoint(gPrintX, gPrintY); }
    void setPosition(int x, int y) override
    {
        gPrintX = static_cast<int16_t>(x);
        gPrintY = static_cast<int16_t>(y);
        gNPPenX = gPrintX;
        gNPPenY = gPrintY;
    }

    void setFontSize(int16_t size) override { SetFontSize(size); }
    void restoreFontSize() override { RestoreFontSize(); }
    void restoreStandardFont() override { RestorePelkoFont(); }

    // The lesson window fills the cells of a text with its blue before drawing it.
    void eraseUnder(int x, int y, int cells) override
    {
        if (gDontEraseBackground == 1 || cells == 0)
            return;
        const int top = y + 4;
        pf::FillRect(surface(),
                     pf::Rect{x, top, pf::CInt(x + double(cells) * gCellWidth), top + gCellHeight},
                     pf::vbBlue);
    }
    bool glyphFromSheet(int code) const override
    {
        return code == 135 || code == 226 || code == 230 || code == 231;
    }
    void drawSheetGlyph(int code, int x, int y) override
    {
        DrawSpecialCharGlyph(code, x, y, kGlyphTargetLesson, 0);
    }
    int piFontSize() const override { return 18; }
    int piOffsetY() const override { return -1; }
    bool rendererAdvances() const override { return false; }

    bool readsSubscripts() const override { return true; }
    bool emptyRunIsError() const override { return true; }
    void printText(const QString &s) override { kbPrints(s); }
    void placeRaised(int16_t size, QChar ch, bool subscript, double raise) override
    {
        GetCursorRowCol();
        const std::optional<RaisedPlacement> place =
            subscript ? SubscriptPlacement(size, ch) : ExponentPlacement(size, ch);
        if (!place)
            return;
        SetFontSize(size);
        Locate(gCurRow + place->rowOffset + raise, gCurCol + place->colOffset);
    }

    // Blanks fill the cells with the window's blue (unless the background is kept).
    void clearFractionCells(double row, double col, int cells) override
    {
        locate(row, col);
        kbPrints(QString(cells, QChar(' ')));
    }
    void printFractionPart(const QString &s) override { WordWraps(s); }
};

} // namespace

double TextGrid::rowTop(double row) const
{
    return topMargin() + gCellHeight * (row - firstRow());
}

double TextGrid::columnLeft(double col) const
{
    return leftMargin() + gCellWidth * (col - 1);
}

void TextGrid::locate(double row, double col)
{
    setPosition(pf::CInt(columnLeft(col)), pf::CInt(rowTop(row)));
}

double TextGrid::row() const
{
    return static_cast<double>(position().y() - topMargin()) / gCellHeight + firstRow();
}

double TextGrid::column() const
{
    return static_cast<double>(position().x() - leftMargin()) / gCellWidth + 1;
}

TextGrid &LessonGrid()
{
    static LessonWindowGrid grid;
    return grid;
}

void DrawGridBar(TextGrid &grid, double rp, double col1, double col2, int16_t thickness,
                 int32_t colour)
{
    const int y = pf::CInt(grid.rowTop(rp) + gCellHeight / 2.0);
    const int x1 = pf::CInt(grid.columnLeft(col1));
    const int x2 = pf::CInt(grid.columnLeft(col2) + gCellWidth - 1);
    grid.surface().LineBox(x1, y, x2, y + thickness - 1, colour, true);
}
