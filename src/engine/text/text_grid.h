#pragma once
// A text grid: a picture box that text is printed on cell by cell, in cells of gCellWidth x
// gCellHeight pixels, from a stored print position. The lesson window and the answer boxes are
// text grids; they differ in the frame of their cells (draw_target.h), in their fonts and in a
// few details of printing, and nothing else. The exponent printers (exponents.h) and the
// fraction printers (fractions.h) work on any grid through this interface, so each surface keeps
// only what is its own.

#include "engine/text/draw_target.h"

#include <QPoint>
#include <QString>
#include <cstdint>

namespace pf
{
class PictureBox;
}

class TextGrid
{
  public:
    virtual ~TextGrid() = default;

    // The surface and the frame of its cells: where column 1 and the first row lie.
    virtual DrawSurface frame() const = 0;
    pf::PictureBox &surface() const { return *frame().box; }

    // ---- Print position ---------------------------------------------------------------------
    virtual QPoint position() const = 0;
    // Puts the print position at exactly this pixel.
    virtual void setPosition(int x, int y) = 0;
    // The moves of the exponent printers: the lesson window places exactly, an answer box adds
    // its text y-offset.
    virtual void moveTo(int x, int y) { setPosition(x, y); }

    // ---- Fonts ------------------------------------------------------------------------------
    virtual void setFontSize(int16_t size) = 0;
    // Back to 20 points.
    virtual void restoreFontSize() = 0;

    // ---- The exponent printers --------------------------------------------------------------
    // Whether Chr(250) marks subscripts here (otherwise it is a plain character).
    virtual bool readsSubscripts() const = 0;
    // Whether two markers in a row (an empty run) are a programming error here.
    virtual bool emptyRunIsError() const = 0;
    // Prints a text on the line; the print position ends after it.
    void printText(const QString &s) { printShifted(s, 0); }
    // The same with every glyph drawn glyphShift pixels right of the cell it takes
    // (CellTextTarget).
    virtual void printShifted(const QString &s, int glyphShift) = 0;
    // Prints a run of plain characters between exponents.
    virtual void printPlainRun(const QString &s) { printText(s); }
    // Sets the font size and moves the print position for one raised (or lowered) character of
    // the size, by the grid's own table; sizes without a placement leave both alone.
    virtual void placeRaised(int16_t size, QChar ch, bool subscript, double raise) = 0;

    // ---- Fractions --------------------------------------------------------------------------
    // Clears the cells a fraction is about to take, where the grid does.
    virtual void clearFractionCells(double row, double col, int cells) = 0;
    // Prints a numerator or a denominator, on the line, in the markup the grid reads there.
    virtual void printFractionPart(const QString &s) = 0;
    // How far below the print row's top the fraction bar's row begins, in rows.
    virtual double fractionBarOffset() const { return 0.05; }
    // A bar hanging from the middle of row rp from the left edge of col1 to the right edge of
    // col2, in the grid's text colour.
    void drawBar(double rp, double col1, double col2, int16_t thickness);

    // ---- Cell geometry ----------------------------------------------------------------------
    // The print position at the top left of cell (row, col), rounded half to even.
    void locate(double row, double col);
    // The print position as a fractional row and column.
    double row() const;
    double column() const;
};

// The lesson window's grid (frmPR.pnlLesson): column 1 at x 16, row 2 at y 5.
TextGrid &LessonGrid();
