// Fractions, headings, brackets and integral signs of the boxes: the lesson window's routines
// drawn on the box's surface, in its cell frame, with its print position.

#include "engine/boxes/box_text_engine.h"

#include "engine/boxes/nice_heading.h"
#include "engine/graphics/arrows.h"
#include "engine/graphics/cell_drawing.h"
#include "engine/graphics/marks.h"
#include "engine/text/exponents.h"
#include "engine/text/fractions.h"
#include "engine/text/text_grid.h"
#include "engine/text/text_state.h"
#include "engine/text/transcript.h"
#include "platform/surface.h"

namespace
{

constexpr int16_t kFractionPartSize = 14;

// A box as the fraction printers see it.
class BoxGrid final : public TextGrid
{
  public:
    // Keeps only a reference, so the engine must outlive the grid; each grid here is a local of
    // one printing call.
    explicit BoxGrid(BoxTextEngine &engine) : engine_(engine) {}

    DrawSurface frame() const override { return engine_.surface(); }

    QPoint position() const override
    {
        // The position lives in the engine's own state, so printing a fraction moves the box's
        // print position and nothing has to be copied back.
        return QPoint(engine_.state().PrintX, engine_.state().PrintY);
    }
    void setPosition(int x, int y) override
    {
        // The cast narrows to 16 bits; a coordinate above 32767 would not survive it.
        engine_.state().PrintX = static_cast<int16_t>(x);
        engine_.state().PrintY = static_cast<int16_t>(y);
    }

    void setFontSize(int16_t size) override { engine_.SetFontSize(size); }
    void restoreFontSize() override { engine_.RestoreFontSize(); }

    bool readsSubscripts() const override { return false; }
    bool emptyRunIsError() const override { return false; }
    void printShifted(const QString &s, int glyphShift) override { engine_.Prints(s, glyphShift); }
    void placeRaised(int16_t size, QChar ch, bool subscript, double raise) override
    {
        // Subscripts are dropped before anything changes, so neither font size nor position moves.
        if (subscript)
            return;
        // The boxes place a "." like any other character.
        const QChar placed = ch == QChar('.') ? QChar('0') : ch;
        const std::optional<RaisedPlacement> p = ExponentPlacement(size, placed);
        // Without a placement for this size and character the box stays as it was, which is why
        // the font size is set only after this test.
        if (!p)
            return;
        // The size stays set on return, ready for the raised character; restoreFontSize() takes it
        // back.
        engine_.SetFontSize(size);
        locate(static_cast<float>(row()) + p->rowOffset + raise,
               static_cast<float>(column()) + p->colOffset);
    }

    // A box prints its fractions over what is there.
    void clearFractionCells(double, double, int) override {}
    void printFractionPart(const QString &s) override
    {
        engine_.PrintExponentExpression(s, kFractionPartSize);
    }
    double fractionBarOffset() const override { return 0.1; }

  private:
    BoxTextEngine &engine_;
};

} // namespace

// Describes the box as a cell grid for the shared drawing routines. It is filled from the margins
// and cell size of the moment, so take a new one after these change rather than keep an old one.
DrawSurface BoxTextEngine::surface()
{
    DrawSurface s;
    s.box = &box();
    s.frame = CellFrame::WiperBox;
    s.originX = state_.LeftMargin;
    s.originY = state_.TopMargin;
    s.firstRow = 1;
    s.cellWidth = gCellWidth;
    s.cellHeight = gCellHeight;
    return s;
}

void BoxTextEngine::DrawHorizLine(float rp, float col1, float col2, int16_t thickness)
{
    DrawHorizBar(surface(), rp, col1, col2, thickness, box().ForeColor());
}

void BoxTextEngine::PrintFraction(const QString &num, const QString &den,
                                  std::optional<double> minWid, std::optional<double> barShift,
                                  std::optional<double> gap)
{
    BoxGrid grid(*this);
    PrintFractionOn(grid, num, den, minWid.value_or(0), barShift.value_or(0), gap.value_or(0));
}

void BoxTextEngine::PrintFraction2(const QString &num, const QString &den, double dist,
                                   std::optional<double> minWid)
{
    BoxGrid grid(*this);
    PrintFractionOn(grid, num, den, minWid.value_or(0), 0, 0, dist);
}

// Takes num and den by reference and hands them on, so the caller's variables can come back
// changed.
void BoxTextEngine::PrintReducedFraction(double &num, double &den, double sep,
                                         std::optional<double> minWid, const char *routine)
{
    BoxGrid grid(*this);
    PrintSignedFractionOn(grid, num, den, true, sep, minWid.value_or(0), 0, MinusSign::AtPosition,
                          routine);
}

void BoxTextEngine::PrintNiceHeading(const QString &s, float rp, float cp, const QString &font,
                                     int16_t bold, int16_t italic, int16_t size, int32_t frontColr,
                                     int32_t shadowColr, int16_t thick)
{
    const DrawSurface f = surface();
    // The heading is set in its own font. The returned details give NotePrintedAt() the column to
    // record the text at, and RestorePelkoFont() must follow so that later printing doesn't go on
    // in the heading's font.
    const SetInFont set = DrawNiceHeading(box(), f.L(cp), f.T(rp), cp, s, font, bold, italic, size,
                                          frontColr, shadowColr, thick);
    NotePrintedAt(box(), rp, HeadingColumn(set, cp, f.L(cp)), s, set);
    RestorePelkoFont();
}

void BoxTextEngine::Bracket2(float rp, float cp, float ht, float wd, const QString &direc,
                             std::optional<int32_t> colr)
{
    Bracket2On(surface(), rp, cp, ht, wd, direc, colr);
}

void BoxTextEngine::IntegralSign(double rp, double cp, double ht)
{
    IntegralSignOn(surface(), rp, cp, ht);
}

void BoxTextEngine::TabRight(double n)
{
    // Refreshes CurRow and CurCol first; without it the step would start from an older position.
    // With CurCol 5 and n 2.5, printing goes on at column 7.5 of the same row.
    GetCursorRowCol();
    Locate(state_.CurRow, state_.CurCol + n);
}
