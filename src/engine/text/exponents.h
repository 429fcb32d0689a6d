#pragma once
// Exponents and subscripts on the lesson window's fixed grid: each raised or lowered character
// is printed in a smaller font, one full cell per character, nudged from its cell by a fraction
// of a row and a column that depends on the size. The placement tables are shared with the
// boxes' own exponent printers.

#include <QFont>
#include <QString>
#include <cstdint>
#include <optional>

class TextGrid;

// Where one character of an exponent or subscript is drawn, in rows and columns from its own
// cell (positive rows move down, positive columns right).
struct RaisedPlacement {
    double rowOffset;
    double colOffset;
};

// The placement of ch at a size of 10, 12, 14 or 15; nothing at 11 and 13, which print the
// character in place without changing the font.
std::optional<RaisedPlacement> ExponentPlacement(int16_t size, QChar ch);
std::optional<RaisedPlacement> SubscriptPlacement(int16_t size, QChar ch);

// The glyphs of one raised run sit closer together than its cells. Every raised character keeps
// its full cell (columns, the print position and what a transcript reads do not change), but
// each glyph after the first is drawn at the small font's own advance after the one before it,
// so that the 16 of m^16 reads as one number and not as "1 6". A character that a surface draws
// itself (a code from 127 up) keeps a whole cell. Subscripts keep one glyph per cell.
class RaisedRun
{
  public:
    // How far right (in pixels, zero or less) to draw the glyph of the cell whose left edge is
    // at (x, y): the run's shift when that cell follows the run's last glyph on its row; any
    // other cell begins a new run.
    int shiftAt(double x, double y);
    // Takes the glyph of ch, drawn in font on cells cellWidth pixels wide, into the run.
    void take(const QFont &font, QChar ch, double cellWidth);
    // The next glyph begins a new run wherever it stands.
    void end() { open_ = false; }
    // The pixels of the run's cells left unused after its last glyph.
    double unused() const { return open_ ? pull_ : 0; }

  private:
    bool open_ = false;
    double cellX_ = 0;
    double cellY_ = 0;
    double nextX_ = 0;
    double pull_ = 0;
};

// Where the ink of ch drawn in font begins, in pixels right of its print position (negative when
// it begins left of it; 0 for a glyph with no ink).
int InkLeftOf(const QFont &font, QChar ch);

// Print s raised (or lowered) at the print position; afterwards the print position is on the
// starting row, one column further per character, and the font size is 20. A size outside 10
// to 15 ends the program. raise (rows, positive down) is added to every character's row.
void kbPrintExponent1(const QString &s, int16_t size, double raise = 0);
void kbPrintSubscript1(const QString &s, int16_t size, double raise = 0);

// Prints s with its plain, exponent ("^") and subscript (Chr(250)) runs; the print position
// ends right after the text. Unbalanced or nested markers show a message and end the program;
// an empty run ends it without a word.
void kbPrintExponentExpression(const QString &s, int16_t size, double raise = 0);

// The same printers on any text grid, with the grid's own placements, fonts and markers: an
// answer box reads no subscripts, prints the plain characters between exponents one cell each
// and lets an empty exponent pass.
void PrintExponentOn(TextGrid &grid, const QString &s, int16_t size, double raise = 0);
void PrintExponentExpressionOn(TextGrid &grid, const QString &s, int16_t size, double raise = 0);
