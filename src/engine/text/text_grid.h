#pragma once
// A text grid: a picture box that text is printed on cell by cell, in cells of gCellWidth x
// gCellHeight pixels, from a stored print position. The lesson window and the answer boxes are
// text grids; they differ in where their first cell lies, in their fonts and in a few details of
// drawing, and nothing else. The character renderer (text_out.h), the exponent printers
// (exponents.h) and the bars of fractions and radicals work on any grid through this interface,
// so each surface keeps only what is its own.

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

    virtual pf::PictureBox &surface() = 0;

    // ---- Geometry ---------------------------------------------------------------------------
    // The pixel of column 1 on the first text row, and that row's number.
    virtual int leftMargin() const = 0;
    virtual int topMargin() const = 0;
    virtual int firstRow() const = 0;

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
    // The grid's standard font, "Courier New" bold 20 (the lesson window also turns white).
    virtual void restoreStandardFont() = 0;

    // ---- The renderer -----------------------------------------------------------------------
    // Called once before a text of `cells` characters is drawn at (x, y).
    virtual void eraseUnder(int x, int y, int cells) = 0;
    // Whether the code's glyph is copied from the glyph sheet (otherwise it is drawn).
    virtual bool glyphFromSheet(int code) const = 0;
    // Copies the code's glyph from the grid's block of the sheet to the cell at (x, y).
    virtual void drawSheetGlyph(int code, int x, int y) = 0;
    // Pi is the Symbol font's character 112 at this size, this many pixels below the position.
    virtual int piFontSize() const = 0;
    virtual int piOffsetY() const = 0;
    // Whether the renderer leaves the print position after what it drew.
    virtual bool rendererAdvances() const = 0;

    // ---- The exponent printers --------------------------------------------------------------
    // Whether Chr(250) marks subscripts here (otherwise it is a plain character).
    virtual bool readsSubscripts() const = 0;
    // Whether two markers in a row (an empty run) are a programming error here.
    virtual bool emptyRunIsError() const = 0;
    // Prints a text on the line; the print position ends after it.
    virtual void printText(const QString &s) = 0;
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

    // ---- Cell geometry ----------------------------------------------------------------------
    // The pixel of a fractional row's top and a fractional column's left edge, unrounded.
    double rowTop(double row) const;
    double columnLeft(double col) const;
    // The print position at the top left of cell (row, col), rounded half to even.
    void locate(double row, double col);
    // The print position as a fractional row and column.
    double row() const;
    double column() const;
};

// The lesson window's grid (frmPR.pnlLesson): column 1 at x 16, row 2 at y 5.
TextGrid &LessonGrid();

// A filled bar from the left edge of column col1 to the right edge of column col2, hanging
// thickness pixels down from the middle of row rp: both corners included, in the colour.
void DrawGridBar(TextGrid &grid, double rp, double col1, double col2, int16_t thickness,
                 int32_t colour);
