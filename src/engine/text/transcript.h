#pragma once
// A transcript of what the text printers have put on each surface, as plain text per row, so
// that tests and the lesson probe can read a screen's content without looking at pixels. The
// printers report what they draw; nothing is kept unless a Transcript is alive.
//
// The text follows one fixed convention:
//   - an exponent run as ^(...), a subscript run as _(...);
//   - a stacked fraction as (num)/(den), on the row of its bar; a mixed number as w (num)/(den);
//   - a radical as sqrt(...);
//   - the special characters as what they mean in Unicode (π, ∞, →, ·, ≤, √, ...).
// The transcript keeps each printed character in the cell it was drawn in: a fraction's numerator
// and denominator in their rows, each character of an exponent run in its cell. A composite (a
// fraction, a radical, a mixed number) reads in the convention above, on the row it was printed
// from, while all of its characters are there and have moved alike; once a move, a wipe or a
// print has taken part of it, what is left reads as the characters in their cells. A print that
// clears its cells replaces what they held; one that does not keeps it beside the new character
// (both show, and both read), unless it is the same character drawn again. A move takes the cells
// it moves along, a wipe forgets the cells it wipes, and clearing a surface (Cls) forgets
// everything on it.

#include "engine/text/draw_target.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

class QObject;
class TextGrid;
namespace pf
{
class PictureBox;
}

enum class PrintedAs { Text, Exponent, Subscript };

// ---- For the printers ---------------------------------------------------------------------------
// Reports s (characters as printed, special codes included), drawn from the grid's print position.
void NotePrinted(TextGrid &grid, const QString &s, PrintedAs kind = PrintedAs::Text);

// Reports s (characters as printed) drawn by the cell renderer with its first cell's print
// position at pixel (x, y) of the surface. A surface that prints in cells of its own size (a
// comment box's font) gives them; 0 takes the surface's grid. glyphShift: the glyphs are drawn
// that many pixels right of their cells (they still read in their cells).
// clears: the print clears its cells first; a print that does not leaves the characters it
// prints over showing beside its own, and they read on (the same character drawn again over
// itself takes its place, its old glyph kept as drawing).
void NotePrintedAtPixel(pf::PictureBox &surface, int x, int y, const QString &s, int cellWidth = 0,
                        int lineHeight = 0, int glyphShift = 0, bool clears = true);

// Reports that the cell renderer draws the characters s (as printed) from pixel (x, y), as a line
// of the surface's font (asText), or otherwise (lines, a glyph sheet): the glyphs of the cells of
// the print reported last, in turn. The ink check draws a
// cell's character in that font where it was drawn to compare it with the screen.
// clears: whether the renderer cleared the cells first; if not, what they held still shows.
void NoteGlyphs(pf::PictureBox &surface, int x, int y, const QString &s, bool asText,
                bool clears = true);

// Reports s (characters as printed, one line) printed by the surface's own Print from its print
// position in its own font, a proportional one: each character where that font puts it, blanks
// included, so that it reads with its blanks however narrow they are.
void NotePrintedInFont(pf::PictureBox &surface, const QString &s, PrintedAs kind = PrintedAs::Text);

// While one lives, what the cell renderer reports (NotePrintedAtPixel) are characters of an
// exponent or subscript run: the boxes' raised printers draw each raised character through the
// renderer, which knows nothing of runs.
class TranscriptRaised
{
  public:
    explicit TranscriptRaised(PrintedAs kind);
    ~TranscriptRaised();
    TranscriptRaised(const TranscriptRaised &) = delete;
    TranscriptRaised &operator=(const TranscriptRaised &) = delete;

  private:
    PrintedAs previous_;
};

// Where a printer that sets a line in a font of its own (a heading) put its characters: the
// pixels the pen advanced over each character, markup left out and blanks included, in turn,
// and the height of the font's line in pixels. Nothing given: a cell each, a row high.
struct SetInFont {
    std::vector<double> advances;
    double height = 0;
    // Where the glyphs were drawn, when the printer says: the print position of the first
    // character in pixels; the font of each character and the character drawn for it; whether
    // the line was drawn whole in one font (each glyph where that font sets it in the line) or
    // each character on its own at the advances; and how many shadow copies lie under the line,
    // each one pixel right of and above the next, the line itself drawn last.
    std::optional<QPoint> from;
    std::vector<QFont> fonts;
    QString glyphs;
    bool whole = false;
    int shadows = 0;
};

// Reports lesson text (with its markup) printed by a printer that works outside the grids'
// cells, such as a shadowed heading, as starting at (row, col) of the surface's grid, its
// characters where `set` says. A line set smaller than a row and lowered in it, right after a
// character of that row, is that character's subscript (m with "tan" below its foot).
void NotePrintedAt(pf::PictureBox &surface, double row, double col, const QString &text,
                   const SetInFont &set = {});

// Reports a character drawn with lines in the cell (row, col) of the surface's grid (an integral
// sign): it reads as `text` there, and its lines stay drawing. Reported before its lines are
// drawn, under a TranscriptDrawnGlyph, they are its shape too.
void NoteDrawnCharacter(pf::PictureBox &surface, double row, double col, const QString &text);

// While one lives, the character reported last (by NoteGlyphs, one drawn otherwise than as a
// character of a font, or by NoteDrawnCharacter) is being drawn on the surface: the pixels of its
// cell `cell` (the pixels a print there clears) that the drawing sets, the lines' pixels and those
// the drawing changes (a font of symbols, the glyph sheet), are its shape, each with the colour
// it shows once drawn. The ink check looks for that shape where the character stands. Its own
// lines do not count as a drawing laid over it.
// `family` names how the character is drawn (the way of drawing and what it depends on, such as
// the surface's font), so that the ink check can find the shape the character must show apart
// from what this drawing set.
class TranscriptDrawnGlyph
{
  public:
    TranscriptDrawnGlyph(pf::PictureBox &surface, const QRect &cell, const QString &family);
    ~TranscriptDrawnGlyph();
    TranscriptDrawnGlyph(const TranscriptDrawnGlyph &) = delete;
    TranscriptDrawnGlyph &operator=(const TranscriptDrawnGlyph &) = delete;

  private:
    pf::PictureBox &surface_;
    QRect cell_;
    QString family_;
    QImage before_;
    int id_ = 0;
};

// A printer that builds one thing out of several prints (a fraction, a radical) gives what it
// reads whole, already in the transcript's convention and taking `cells` cells from the grid's
// print position; the prints it makes while the object lives are kept in their cells as its
// parts, and the cells of that row that no print takes are its marks (a bar). An empty text
// reports nothing and only keeps the inner prints quiet.
class TranscriptComposite
{
  public:
    TranscriptComposite(TextGrid &grid, const QString &text, int cells);
    ~TranscriptComposite();
    TranscriptComposite(const TranscriptComposite &) = delete;
    TranscriptComposite &operator=(const TranscriptComposite &) = delete;
};

// Reports that the band from (rowTop, colLeft) to (rowBottom, colRight) of the surface's grid was
// painted over by a wipe: what the transcript holds there goes. Rows and columns may be
// fractional, and what the band covers only half of stays: a cell goes when the middle of its row
// and its own middle lie strictly inside the band.
void NoteWiped(pf::PictureBox &surface, double rowTop, double rowBottom, double colLeft,
               double colRight);

// Reports that the pixels of `from` on the surface have moved to `to`, a rectangle of the same
// size along one axis, as the animations move them: what the transcript holds in `from` (by the
// rule of NoteWiped) moves along. An erasing move leaves blank all it passed over; a copying
// move leaves `from` as it was and blanks what lies beyond it up to `to`'s far edge.
void NoteMoved(pf::PictureBox &surface, const QRect &from, const QRect &to, bool copying);

// Reports ink that is not text (a picture laid over the surface) in the pixels `pixels`: it moves
// and goes as text does. The surfaces' own drawing calls (PSet, Line, LineBox, Circle) are
// reported without this; a box they fill in the surface's background colour wipes what it covers.
void NoteDrawn(pf::PictureBox &surface, const QRect &pixels);

// While one lives, what changes in the pixels `pixels` of the surface is drawing (a polygon, a
// picture laid over it, dots): only the pixels that really change are taken, and one left in the
// background colour is drawing no more.
class TranscriptDrawing
{
  public:
    TranscriptDrawing(pf::PictureBox &surface, const QRect &pixels);
    ~TranscriptDrawing();
    TranscriptDrawing(const TranscriptDrawing &) = delete;
    TranscriptDrawing &operator=(const TranscriptDrawing &) = delete;

  private:
    pf::PictureBox &surface_;
    QRect rect_;
    QImage before_;
};

// Reports that a print cleared the pixels to the surface's background: drawings there are gone.
void NoteCleared(pf::PictureBox &surface, const QRect &pixels);

// Reports that the pixels `from` of one surface were copied to `to` of another, or of the same
// one (a picture of part of the window kept and put back): what the transcript holds there is
// copied along, over what the target held there.
void NoteCopied(pf::PictureBox &source, const QRect &from, pf::PictureBox &target,
                const QPoint &to);

// Lesson text (with its markup: colour codes, "^" exponent runs, Chr(250) subscript runs, "~")
// in the transcript's convention.
QString TranscriptFromMarkup(const QString &s);
// The characters of s as printed (special codes as their meaning), without markup.
QString TranscriptFromCodes(const QString &s);

// Draws text in the font with its print position at `at`, as the surfaces draw it: a typewriter
// face glyph by glyph in its cells' bands, any other font at the fractional place its line sets
// the glyph.
void DrawGlyph(QImage &image, const QPointF &at, const QString &text, const QFont &font);

// ---- For tests and the lesson probe -------------------------------------------------------------
// A pixel of a drawn character's shape: where it is from the character's print position, and its
// colour as drawn (0xRRGGBB).
struct ShapePixel {
    QPoint offset;
    QRgb colour;
};

// One cell of a surface: where it is in the surface's cells (fractional for text printed between
// them), and the character it reads, or an empty text for ink that reads as nothing (a fraction's
// bar, the bar of a radical).
struct TranscriptCell {
    double row;
    double col;
    QString text;
    PrintedAs kind;
    bool inCells;      // false for text drawn in a font of its own (a heading) from this cell on
    double glyphShift; // how far right of its cell the glyph is drawn, in columns
    double width;      // the columns it takes
    double height;     // the rows its font takes
    // The font its glyph was drawn in as a character, no font for a glyph drawn otherwise
    // (lines, a glyph sheet); and the pixel of the surface it was drawn from (the print
    // position), which a printer with a grid of its own (a comment box's) puts off the corner of
    // the cell numbered here.
    std::optional<QFont> font;
    QPointF glyphAt;
    // Copies of the glyph drawn under it, each one pixel right of and above the next (a shadowed
    // heading's): the glyph's ink is that of every copy, from glyphAt + (shadows, -shadows) to
    // glyphAt.
    int shadows = 0;
    // Ink that is not text (a picture, a filled box) was laid over the glyph since it was
    // printed: the character still reads, but the screen shows the drawing over it.
    bool covered = false;
    // A glyph drawn otherwise whose drawing was watched (TranscriptDrawnGlyph): the pixels it
    // set in its own cell, from glyphAt. Empty for any other, and once a move cut the glyph.
    std::vector<ShapePixel> shape = {};
    // How a glyph drawn otherwise whose drawing was watched was drawn: its family and its cell's
    // size ("..., cell 16x25"), kept while its glyph is whole (a move that cut it forgets it).
    // Empty for any other.
    QString drawnAs = {};
};

// The frame of the surface's cells the transcript numbers its rows and columns in: the lesson
// window's and the wiper box's as the drawing targets know them, the second wiper box's from its
// own margins, row 1 and column 1 at the corner of any other surface.
DrawSurface TranscriptFrame(const pf::PictureBox &surface);

class Transcript
{
  public:
    // Keeps the transcript of every surface from now on (one Transcript at a time).
    Transcript();
    ~Transcript();
    Transcript(const Transcript &) = delete;
    Transcript &operator=(const Transcript &) = delete;

    // The surface's rows that hold text, by row number of its grid; each row's text from
    // column 1, blanks where nothing is printed, without trailing blanks.
    std::map<int, QString> rows(const pf::PictureBox &surface) const;
    // One row ("" when nothing is on it).
    QString row(const pf::PictureBox &surface, int row) const;
    // All rows that hold text, top to bottom, each trimmed, joined with "\n".
    QString text(const pf::PictureBox &surface) const;
    // The pixels of the surface that show ink which is not text: what its drawing calls, pictures
    // laid over it and cells cleared in a colour of their own drew, less what was wiped or
    // printed over since, moved and copied as the screen moved them.
    QRegion drawing(const pf::PictureBox &surface) const;
    // Every cell the transcript holds on the surface.
    std::vector<TranscriptCell> cells(const pf::PictureBox &surface) const;
    // Forgets everything.
    void clear();
};
