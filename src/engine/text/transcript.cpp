#include "engine/text/transcript.h"

#include "engine/text/draw_target.h"
#include "engine/text/markup.h"
#include "engine/text/text_grid.h"
#include "engine/text/text_state.h"
#include "platform/colors.h"
#include "platform/cp1252.h"
#include "platform/fatal.h"
#include "platform/fonts.h"
#include "platform/gdi.h"
#include "platform/runtime.h"
#include "platform/surface.h"

#include <QFontMetrics>
#include <QObject>
#include <QPainter>
#include <QRectF>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace
{

// One cell of a surface as the transcript knows it. A character takes one cell; a mark is ink
// that reads as nothing (a fraction's bar), kept so that a move or a wipe treats it as the
// screen does.
struct Cell {
    double row;
    double col;
    QString text; // what the cell reads; empty for a mark
    PrintedAs kind = PrintedAs::Text;
    int group = 0; // the composite it was printed in, 0 for none
    // How far the cell has moved since it was printed: a composite reads as one piece while all
    // of its cells are there and have moved alike.
    double rowShift = 0;
    double colShift = 0;
    bool inCells = true;   // false for text in a font of its own (a heading), not drawn in its cell
    double glyphShift = 0; // how far right of the cell its glyph is drawn, in columns
    double width = 1;      // the columns it takes (a proportional font's character: its advance)
    double height = 1;     // the rows its font takes
    // The font its glyph was drawn in when it was drawn as a character of a font, none for a
    // glyph drawn otherwise; and where it was drawn (the print position, in pixels from the
    // cell's corner).
    std::optional<QFont> font;
    QPointF glyphAt;
    int id = 0;
    // A subscript set in a font of its own: how far below the row of the character it hangs from
    // it was printed (it reads in that row), 0 for any other.
    double hangs = 0;
    int shadows = 0; // copies of the glyph under it, each a pixel right of and above the next
    // Ink that is not text was laid over its glyph since it was printed (a picture, a filled
    // box): it still reads, but the screen need not show it.
    bool covered = false;
    // A glyph drawn otherwise whose drawing was watched: the pixels it set in its own cell, from
    // its print position (glyphAt).
    std::vector<ShapePixel> shape = {};
    // How it was drawn (TranscriptCell::drawnAs), while its glyph is whole.
    QString drawnAs = {};
};

// A composite (a fraction, a radical, a mixed number) as printed: what it reads while it is
// whole, where it reads, and how many character cells it was printed with.
struct Group {
    QString text;
    double row;
    double col;
    int cells;
    int members = 0; // its cells, marks included
};

struct Surface {
    std::vector<Cell> cells; // in the order printed
    std::map<int, Group> groups;
    QRegion drawing; // the pixels of ink that is not text (lines, boxes, pictures)
};

struct State {
    QObject context; // owns the connections to the surfaces' signals
    std::map<const QObject *, Surface> surfaces;
    int lastGroup = 0;
    int lastId = 0;
    // The cells of the last print reported, in order (0 for a blank), whose glyphs the renderer
    // is about to draw (NoteGlyphs).
    const QObject *pendingBox = nullptr;
    std::deque<int> pending;
    // Beside each, what it replaced: a print reported before it is drawn (a raised run) learns
    // only then whether it cleared its cells (NoteGlyphs).
    std::deque<std::vector<Cell>> replaced;
    // The cell whose glyph is about to be drawn (NoteGlyphs, NoteDrawnCharacter), 0 for none;
    // and, while a TranscriptDrawnGlyph lives, the cell being drawn, its pixels, and the pixels
    // of them the surface's drawing calls set.
    const QObject *glyphBox = nullptr;
    int glyphCell = 0;
    const QObject *watchedBox = nullptr;
    int watchedCell = 0;
    QRect watchedPixels;
    std::vector<QPoint> strokes;
};

State *gState = nullptr;

// The composites being printed, outermost first. A composite with no text only keeps the prints
// it makes quiet (they are reported otherwise); the cells printed inside one with text belong to
// the outermost such.
struct OpenComposite {
    pf::PictureBox *box;
    int group; // 0 for a quiet one
    double row;
    double col;
    int cells;
};
std::vector<OpenComposite> gOpen;
PrintedAs gRaised = PrintedAs::Text; // what the renderer's prints are (TranscriptRaised)

int rowKey(double row)
{
    return pf::CInt(row);
}

// The row a line of text reads in: the one that holds the middle of its height, so that a line
// printed half a row down reads in the row below, where its letters stand, and a small line
// lowered into a row reads in that row.
int readingRow(double row, double height)
{
    return static_cast<int>(std::floor(row + height / 2 + 1e-9));
}

// The transcript of a surface, null when nothing was printed on it (or no transcript is kept).
Surface *known(pf::PictureBox &surface)
{
    if (!gState)
        return nullptr;
    const auto it = gState->surfaces.find(&surface);
    return it == gState->surfaces.end() ? nullptr : &it->second;
}

// A band of a surface's grid, in rows and columns (fractional), the far edges excluded.
struct Band {
    double rowTop;
    double rowBottom;
    double colLeft;
    double colRight;
};

// The band of the surface's grid that a pixel rectangle covers.
Band bandOf(const DrawSurface &frame, const QRectF &pixels)
{
    const auto row = [&](double y) {
        return (y - frame.originY) / frame.cellHeight + frame.firstRow;
    };
    const auto col = [&](double x) { return (x - frame.originX) / frame.cellWidth + 1; };
    return {row(pixels.top()), row(pixels.top() + pixels.height()), col(pixels.left()),
            col(pixels.left() + pixels.width())};
}

// Takes what lies in the band out of the surface's transcript and returns it: the cells whose
// row's middle and whose own middle lie strictly inside it. What the band covers only half of
// stays.
std::vector<Cell> takeOut(Surface &surface, const Band &band)
{
    std::vector<Cell> kept;
    std::vector<Cell> taken;
    for (Cell &cell : surface.cells) {
        const double rowMiddle = cell.row + 0.5;
        const double colMiddle = cell.col + 0.5;
        const bool inside = rowMiddle > band.rowTop && rowMiddle < band.rowBottom &&
                            colMiddle > band.colLeft && colMiddle < band.colRight;
        (inside ? taken : kept).push_back(std::move(cell));
    }
    surface.cells = std::move(kept);
    return taken;
}

Surface &surfaceOf(pf::PictureBox *box)
{
    const auto [it, inserted] = gState->surfaces.try_emplace(box);
    if (inserted) {
        QObject::connect(box, &pf::PictureBox::cleared, &gState->context,
                         [box] { gState->surfaces[box] = Surface(); });
        QObject::connect(box, &QObject::destroyed, &gState->context,
                         [box] { gState->surfaces.erase(box); });
    }
    return it->second;
}

DrawSurface frameOf(pf::PictureBox *box);
QRegion regionOf(const std::vector<QRect> &pixels);

// The pixels the glyph of `text` in the font inks, drawn with its print position at `at`, and
// its shadow copies, each one pixel right of and above the next.
std::vector<QRect> glyphInk(const QPointF &at, const QString &text, const QFont &font, int shadows)
{
    const QFontMetrics metrics(pf::MetricsFont(font));
    const int pad = metrics.height();
    const QPoint corner(static_cast<int>(std::floor(at.x())) - pad - shadows,
                        static_cast<int>(std::floor(at.y())) - pad - shadows);
    QImage glyph(metrics.maxWidth() + 3 * pad + 2 * shadows, 3 * pad + 2 * shadows,
                 pf::raster::kFormat);
    glyph.fill(Qt::white);
    for (int k = 0; k <= shadows; ++k)
        DrawGlyph(glyph, at - QPointF(corner) + QPointF(k, -k), text, font);
    std::vector<QRect> ink;
    for (int y = 0; y < glyph.height(); ++y)
        for (int x = 0; x < glyph.width(); ++x)
            if ((glyph.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                ink.emplace_back(corner + QPoint(x, y), QSize(1, 1));
    return ink;
}

// A character drawn again over itself without its cell being cleared is read once, as the new
// one; the old glyph still shows under it (perhaps a pixel off): its ink is drawing.
void keepGlyph(pf::PictureBox *box, Surface &surface, const Cell &cell)
{
    if (cell.text.trimmed().isEmpty())
        return;
    const DrawSurface frame = frameOf(box);
    if (!cell.font) {
        // A glyph drawn otherwise (lines, the sheet) is the ink its cell shows now.
        const QImage &image = box->image();
        QRect glyph(static_cast<int>(std::lround(frame.L(cell.col) + cell.glyphAt.x())),
                    static_cast<int>(std::lround(frame.T(cell.row) + cell.glyphAt.y())) + 4,
                    static_cast<int>(frame.cellWidth), static_cast<int>(frame.cellHeight));
        if (cell.kind == PrintedAs::Exponent)
            glyph.adjust(0, -12, 0, 0);
        glyph &= image.rect();
        const QRgb background = pf::ToQRgb(box->BackColor()) & 0xFFFFFF;
        std::vector<QRect> ink;
        for (int y = glyph.top(); y <= glyph.bottom(); ++y)
            for (int x = glyph.left(); x <= glyph.right(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) != background)
                    ink.emplace_back(QPoint(x, y), QSize(1, 1));
        if (!ink.empty())
            surface.drawing += regionOf(ink);
        return;
    }
    const QPointF at = QPointF(frame.L(cell.col), frame.T(cell.row)) + cell.glyphAt;
    const std::vector<QRect> ink = glyphInk(at, cell.text, *cell.font, cell.shadows);
    if (!ink.empty())
        surface.drawing += regionOf(ink);
}

// Whether a character printed over `old` without clearing its cell stands for it: the same
// character drawn again over itself. Any other leaves both showing, and both read.
bool drawnAgain(const Cell &old, const QString &text)
{
    return !text.trimmed().isEmpty() && old.text == text;
}

// What is printed over a cell takes its place. A print that does not clear its cells (`text`,
// what it prints there) takes only the same character drawn again, whose glyph stays as drawing
// where it shows beside the new one: the characters that share the cell are both kept, and read
// in the order a reader reads them (the higher first, then the one printed first). Only cells up
// to `last` (by id) are taken: a print set in a font of its own does not take its own characters,
// however close it sets them.
std::vector<Cell> freeCell(pf::PictureBox *box, Surface &surface, double row, double col,
                           bool clears, int last = std::numeric_limits<int>::max(),
                           const QString &text = QString())
{
    const int key = rowKey(row);
    std::vector<Cell> gone;
    std::erase_if(surface.cells, [&](const Cell &old) {
        const bool over = old.id <= last && rowKey(old.row) == key &&
                          std::abs(old.row - row) < 0.5 && std::abs(old.col - col) < 0.5;
        if (!over)
            return false;
        if (clears) {
            gone.push_back(old);
            return true;
        }
        if (!drawnAgain(old, text))
            return false;
        keepGlyph(box, surface, old);
        return true;
    });
    return gone;
}

// Whether what is printed now is kept, and in which composite.
bool quiet()
{
    return !gState || std::any_of(gOpen.begin(), gOpen.end(),
                                  [](const OpenComposite &open) { return open.group == 0; });
}

int currentGroup()
{
    return gOpen.empty() ? 0 : gOpen.front().group;
}

// A printed character per cell from (row, col): a blank only clears its cell.
struct Printed {
    QString text;
    PrintedAs kind;
};

void record(pf::PictureBox *box, double row, double col, const std::vector<Printed> &printed,
            bool inCells = true, double glyphShift = 0, bool clears = true)
{
    if (quiet())
        return;
    Surface &surface = surfaceOf(box);
    const int group = currentGroup();
    gState->glyphCell = 0;
    gState->pendingBox = box;
    gState->pending.clear();
    gState->replaced.clear();
    for (std::size_t i = 0; i < printed.size(); ++i) {
        const double c = col + static_cast<double>(i);
        gState->replaced.push_back(freeCell(box, surface, row, c, clears,
                                            std::numeric_limits<int>::max(), printed[i].text));
        if (printed[i].text.trimmed().isEmpty()) {
            gState->pending.push_back(0);
            continue;
        }
        Cell cell{
            row, c, printed[i].text, printed[i].kind, group, 0, 0, inCells, glyphShift, 1, 1, {},
            {},  0};
        cell.id = ++gState->lastId;
        gState->pending.push_back(cell.id);
        surface.cells.push_back(std::move(cell));
    }
}

QString meaning(int code)
{
    switch (code) {
    case 127:
        return QStringLiteral("Δ");
    case 129:
        return QStringLiteral("θ");
    case 130:
        return QStringLiteral("⁻");
    case 131:
        return QStringLiteral("≥");
    case 132:
        return QStringLiteral("≤");
    case 133:
        return QStringLiteral("√");
    case 134:
        return QStringLiteral("÷");
    case 135:
        return QStringLiteral("←");
    case 136:
        return QStringLiteral("→");
    case 141:
        return QStringLiteral("×");
    case 157:
        return QStringLiteral("⁺");
    case 161:
        return QStringLiteral("⊙");
    case 162:
        return QStringLiteral("a\u0304");
    case 163:
        return QStringLiteral("b\u0304");
    case 164:
        return QStringLiteral("c\u0304");
    case 165:
        return QStringLiteral("d\u0304");
    case 166:
        return QStringLiteral("e\u0304");
    case 167:
        return QStringLiteral("o\u0304");
    case 168:
        return QStringLiteral("≅");
    case 169:
        return QStringLiteral("∥");
    case 170:
        return QStringLiteral("⊥");
    case 171:
        return QStringLiteral("▱");
    case 173:
        return QStringLiteral("□");
    case 174:
        return QStringLiteral("⏢");
    case 176:
        return QStringLiteral("p\u0304");
    case 177:
        return QStringLiteral("∼");
    case 191:
        return QStringLiteral("±");
    case 216:
        return QStringLiteral("°");
    case 217:
        return QStringLiteral("∠");
    case 218:
        return QStringLiteral("∞");
    case 219:
        return QStringLiteral("|");
    case 221:
        return QStringLiteral("≠");
    case 226:
        return QStringLiteral("≈");
    case 230:
        return QStringLiteral("α");
    case 231:
        return QStringLiteral("β");
    case 248:
        return QStringLiteral("·");
    case 249:
        return QStringLiteral("π");
    case 253:
        return QStringLiteral("■");
    case 255:
        return QStringLiteral(" ");
    default:
        return QString(QChar(pf::Cp1252ToUnicode(code)));
    }
}

// The frame of a surface's cells: the lesson window and the wiper box as the drawing targets
// know them, the second wiper box from its own margins, an answer box (and any other surface)
// with row 1 and column 1 at its corner.
DrawSurface frameOf(pf::PictureBox *box)
{
    if (box != nullptr && box == Surfaces().panel)
        return LessonSurface();
    if (Surfaces().panel) {
        const DrawSurface wiper = DrawTargetSurface(-1);
        if (wiper.box == box)
            return wiper;
    }
    if (box != nullptr && box == Surfaces().wiperBox2) {
        // The second explanation box numbers its cells from its own margins, as its engine does.
        DrawSurface second;
        second.box = box;
        second.frame = CellFrame::WiperBox;
        second.originX = gwb2LeftMargin;
        second.originY = gwb2TopMargin;
        second.firstRow = 1;
        second.cellWidth = gCellWidth;
        second.cellHeight = gCellHeight;
        return second;
    }
    DrawSurface corner;
    corner.box = box;
    corner.firstRow = 1;
    corner.cellWidth = gCellWidth;
    corner.cellHeight = gCellHeight;
    return corner;
}

// What a character reads as a character of its kind. The exponent printers raise a full stop
// to the middle of the exponent's digits: a raised "." is the product dot (a^m^ ^.^ a^n^, b^6.4^
// for b to the 6 times 4).
QString meaningAs(QChar ch, PrintedAs kind)
{
    if (kind == PrintedAs::Exponent && ch == QLatin1Char('.'))
        return QStringLiteral("·");
    return ch == QLatin1Char('~') ? QStringLiteral("\"") : meaning(ch.unicode());
}

// The characters of s as printed, one cell each, all of one kind.
std::vector<Printed> printedFromCodes(const QString &s, PrintedAs kind = PrintedAs::Text)
{
    std::vector<Printed> out;
    for (const QChar ch : s)
        out.push_back({kind == PrintedAs::Exponent && ch == QLatin1Char('.')
                           ? meaningAs(ch, kind)
                           : meaning(ch.unicode()),
                       kind});
    return out;
}

// Lesson text with its markup, one cell per character: the markers of exponent and subscript
// runs and the colour codes take no cell.
std::vector<Printed> printedFromMarkup(const QString &s)
{
    std::vector<Printed> out;
    PrintedAs kind = PrintedAs::Text;
    for (int i = 0; i < s.size(); ++i) {
        const QChar ch = s.at(i);
        if (ch == QLatin1Char('\\') && i + 1 < s.size()) {
            ++i; // a colour code
            continue;
        }
        if (ch == kExponentMarker || ch == kSubscriptMarker) {
            const PrintedAs run =
                ch == kExponentMarker ? PrintedAs::Exponent : PrintedAs::Subscript;
            kind = kind == PrintedAs::Text ? run : PrintedAs::Text;
            continue;
        }
        out.push_back({meaningAs(ch, kind), kind});
    }
    return out;
}

// Whether each composite of the surface is still whole: all the cells it was printed with (its
// characters and its marks) are there, each moved as the others.
std::map<int, bool> wholeGroups(const Surface &surface)
{
    std::map<int, int> present;
    std::map<int, std::pair<double, double>> shift;
    std::map<int, bool> whole;
    for (const Cell &cell : surface.cells) {
        if (cell.group == 0)
            continue;
        const auto [it, first] = shift.try_emplace(cell.group, cell.rowShift, cell.colShift);
        if (!first && (std::abs(it->second.first - cell.rowShift) > 1e-6 ||
                       std::abs(it->second.second - cell.colShift) > 1e-6))
            whole[cell.group] = false;
        ++present[cell.group];
    }
    for (const auto &[id, group] : surface.groups) {
        const auto it = whole.find(id);
        whole[id] =
            (it == whole.end() || it->second) && group.members > 0 && present[id] == group.members;
    }
    return whole;
}

// The pixels of a band of the surface's grid.
QRect pixelsOf(const DrawSurface &frame, const Band &band)
{
    const auto y = [&](double row) {
        return pf::CInt(frame.originY + (row - frame.firstRow) * frame.cellHeight);
    };
    const auto x = [&](double col) {
        return pf::CInt(frame.originX + (col - 1) * frame.cellWidth);
    };
    return QRect(QPoint(x(band.colLeft), y(band.rowTop)),
                 QPoint(x(band.colRight) - 1, y(band.rowBottom) - 1));
}

// The pixels (rectangles one pixel high, or one filled box) as a region: each row's pixels are
// gathered into runs first, as a region is built from rows of rectangles.
QRegion regionOf(const std::vector<QRect> &pixels)
{
    if (pixels.size() == 1)
        return QRegion(pixels.front());
    std::vector<QPoint> points;
    points.reserve(pixels.size());
    for (const QRect &p : pixels)
        points.push_back(p.topLeft());
    std::sort(points.begin(), points.end(), [](const QPoint &a, const QPoint &b) {
        return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x();
    });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    std::vector<QRect> runs;
    for (const QPoint &p : points) {
        if (!runs.empty() && runs.back().top() == p.y() && runs.back().right() + 1 == p.x())
            runs.back().setRight(p.x());
        else
            runs.emplace_back(p, QSize(1, 1));
    }
    QRegion region;
    region.setRects(runs.data(), static_cast<int>(runs.size()));
    return region;
}

// Ink that is not text laid over the surface: the characters of the transcript whose glyphs it
// reaches are covered by it (they read on; the screen shows the drawing over them). A glyph
// drawn as a character of a font is reached where its line's box is; any other, its cell.
void addDrawing(pf::PictureBox *box, Surface &surface, const QRegion &pixels)
{
    if (pixels.isEmpty())
        return;
    surface.drawing += pixels;
    const DrawSurface frame = frameOf(box);
    const QRect bounds = pixels.boundingRect();
    for (Cell &cell : surface.cells) {
        // A drawn character's own lines are not laid over it.
        if (cell.covered || (box == gState->watchedBox && cell.id == gState->watchedCell))
            continue;
        const QPointF corner(frame.L(cell.col), frame.T(cell.row));
        // Far enough round the cell for any glyph set from it; only a glyph near the drawing is
        // measured.
        const QRectF near(corner - QPointF(2 * frame.cellWidth, 2 * frame.cellHeight),
                          QSizeF((std::max(1.0, cell.width) + 4) * frame.cellWidth,
                                 (std::max(1.0, cell.height) + 4) * frame.cellHeight));
        if (!near.toAlignedRect().intersects(bounds))
            continue;
        QRect glyph;
        if (cell.font) {
            const QPointF at = corner + cell.glyphAt;
            const int height = QFontMetrics(pf::MetricsFont(*cell.font)).height();
            glyph = QRect(static_cast<int>(std::floor(at.x())),
                          static_cast<int>(std::floor(at.y())) - cell.shadows,
                          static_cast<int>(std::ceil(std::max(1.0, cell.width) * frame.cellWidth)) +
                              cell.shadows + 1,
                          height + cell.shadows + 1);
        } else {
            glyph = QRect(static_cast<int>(std::floor(corner.x())),
                          static_cast<int>(std::floor(corner.y())),
                          static_cast<int>(std::ceil(frame.cellWidth)),
                          static_cast<int>(std::ceil(frame.cellHeight)) + 4);
        }
        if (glyph.intersects(bounds) && pixels.intersects(glyph))
            cell.covered = true;
    }
}

// What the surfaces draw themselves: a box filled in the background colour (painted over, not
// mixed in) wipes; otherwise each pixel is drawing if the pen leaves it in another colour than
// the background, and no longer drawing if it leaves the background (an erasing pen, a line in
// the background colour, a second XOR). The observer hears of the pixels before they are set:
// what the pen mode makes of them is worked out on a copy of them.
void observeDrawing(pf::PictureBox &box, const std::vector<QRect> &pixels, int32_t colour,
                    bool filled)
{
    if (!gState || pixels.empty())
        return;
    if (&box == gState->watchedBox && colour != box.BackColor())
        for (const QRect &r : pixels) {
            const QRect in = r & gState->watchedPixels;
            for (int y = in.top(); y <= in.bottom(); ++y)
                for (int x = in.left(); x <= in.right(); ++x)
                    gState->strokes.emplace_back(x, y);
        }
    Surface &surface = surfaceOf(&box);
    const int mode = box.DrawMode();
    if (filled && colour == box.BackColor() && mode == pf::vbCopyPen) {
        takeOut(surface, bandOf(frameOf(&box), QRectF(pixels.front())));
        surface.drawing -= pixels.front();
        return;
    }
    if (mode == pf::vbCopyPen) {
        if (colour == box.BackColor())
            surface.drawing -= regionOf(pixels);
        else
            addDrawing(&box, surface, regionOf(pixels));
        return;
    }
    const QImage &image = box.image();
    pf::raster::PixelList points;
    for (const QRect &r : pixels) {
        const QRect on = r & image.rect();
        for (int y = on.top(); y <= on.bottom(); ++y)
            for (int x = on.left(); x <= on.right(); ++x)
                points.emplace_back(x, y);
    }
    if (points.empty())
        return;
    QImage copy(static_cast<int>(points.size()), 1, pf::raster::kFormat);
    pf::raster::PixelList along;
    for (int i = 0; i < static_cast<int>(points.size()); ++i) {
        copy.setPixel(i, 0, image.pixel(points[std::size_t(i)]));
        along.emplace_back(i, 0);
    }
    pf::raster::Apply(copy, along, colour, mode);
    const QRgb background = pf::ToQRgb(box.BackColor()) & 0xFFFFFF;
    std::vector<QRect> inked;
    std::vector<QRect> cleared;
    for (int i = 0; i < static_cast<int>(points.size()); ++i) {
        const QPoint p = points[std::size_t(i)];
        const bool wasBackground = (image.pixel(p) & 0xFFFFFF) == background;
        const bool isBackground = (copy.pixel(i, 0) & 0xFFFFFF) == background;
        // A drawing's pixel the pen takes back to the background is drawing no more; text the
        // pen turns to the background colour (inverted) is drawing over it, as any other ink.
        if (isBackground && (wasBackground || surface.drawing.contains(p)))
            cleared.emplace_back(p, QSize(1, 1));
        else if (!isBackground || !wasBackground)
            inked.emplace_back(p, QSize(1, 1));
    }
    if (!cleared.empty())
        surface.drawing -= regionOf(cleared);
    if (!inked.empty())
        addDrawing(&box, surface, regionOf(inked));
}

// The pixels of the rectangle of the image that differ from `before`, a copy of it taken earlier.
std::vector<QRect> changedPixels(const QImage &image, const QRect &rect, const QImage &before)
{
    std::vector<QRect> out;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (image.pixel(rect.x() + x, rect.y() + y) != before.pixel(x, y))
                out.emplace_back(QPoint(rect.x() + x, rect.y() + y), QSize(1, 1));
    return out;
}

} // namespace

// Draws text in the font with its print position at `at`, as the surfaces draw it: a typewriter
// face in its cells' bands, any other font at the fractional place its line sets the glyph.
void DrawGlyph(QImage &image, const QPointF &at, const QString &text, const QFont &font)
{
    if (pf::InkBand(font).first != std::numeric_limits<int>::min() ||
        at.x() == std::floor(at.x())) {
        pf::raster::DrawText(image, static_cast<int>(std::lround(at.x())),
                             static_cast<int>(std::lround(at.y())), text, font, pf::vbBlack);
        return;
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(at.x(), std::lround(at.y()) + QFontMetrics(font).ascent()), text);
}

void NoteCleared(pf::PictureBox &surface, const QRect &pixels)
{
    Surface *s = known(surface);
    if (s == nullptr)
        return;
    s->drawing -= pixels;
}

void NoteDrawn(pf::PictureBox &surface, const QRect &pixels)
{
    if (gState)
        addDrawing(&surface, surfaceOf(&surface), QRegion(pixels));
}

TranscriptDrawing::TranscriptDrawing(pf::PictureBox &surface, const QRect &pixels)
    : surface_(surface), rect_(pixels & surface.image().rect())
{
    if (gState && !rect_.isEmpty())
        before_ = surface.image().copy(rect_);
}

TranscriptDrawing::~TranscriptDrawing()
{
    if (!gState || before_.isNull())
        return;
    const QImage &image = surface_.image();
    if (image.size().width() < rect_.right() + 1 || image.size().height() < rect_.bottom() + 1)
        return;
    const std::vector<QRect> changed = changedPixels(image, rect_, before_);
    if (changed.empty())
        return;
    const QRgb background = pf::ToQRgb(surface_.BackColor()) & 0xFFFFFF;
    std::vector<QRect> inked;
    std::vector<QRect> cleared;
    for (const QRect &p : changed)
        ((image.pixel(p.topLeft()) & 0xFFFFFF) == background ? cleared : inked).push_back(p);
    Surface &surface = surfaceOf(&surface_);
    if (!cleared.empty())
        surface.drawing -= regionOf(cleared);
    if (!inked.empty())
        addDrawing(&surface_, surface, regionOf(inked));
}

TranscriptDrawnGlyph::TranscriptDrawnGlyph(pf::PictureBox &surface, const QRect &cell,
                                           const QString &family)
    : surface_(surface), cell_(cell & surface.image().rect()),
      family_(QStringLiteral("%1, cell %2x%3")
                  .arg(family, QString::number(cell.width()), QString::number(cell.height())))
{
    // One character at a time: a drawing inside another's is part of that one.
    if (!gState || gState->watchedBox != nullptr || gState->glyphBox != &surface ||
        gState->glyphCell == 0 || cell_.isEmpty())
        return;
    id_ = std::exchange(gState->glyphCell, 0);
    before_ = surface.image().copy(cell_);
    gState->watchedBox = &surface;
    gState->watchedCell = id_;
    gState->watchedPixels = cell_;
    gState->strokes.clear();
}

TranscriptDrawnGlyph::~TranscriptDrawnGlyph()
{
    if (!gState || id_ == 0)
        return;
    std::vector<QPoint> strokes = std::move(gState->strokes);
    gState->watchedBox = nullptr;
    gState->watchedCell = 0;
    gState->strokes.clear();
    Surface *s = known(surface_);
    const QImage &image = surface_.image();
    if (s == nullptr || !image.rect().contains(cell_))
        return;
    const auto cell =
        std::find_if(s->cells.begin(), s->cells.end(), [&](const Cell &c) { return c.id == id_; });
    if (cell == s->cells.end() || cell->font)
        return;
    const DrawSurface frame = frameOf(&surface_);
    const QPointF at = QPointF(frame.L(cell->col), frame.T(cell->row)) + cell->glyphAt;
    const QPoint origin(static_cast<int>(std::lround(at.x())),
                        static_cast<int>(std::lround(at.y())));
    // The character drawn is the one the cell's print position is on.
    if (std::abs(origin.x() - cell_.left()) > cell_.width() ||
        std::abs(origin.y() + 4 - cell_.top()) > cell_.height())
        return;
    std::vector<bool> stroked(std::size_t(cell_.width()) * cell_.height(), false);
    for (const QPoint &p : strokes)
        stroked[std::size_t(p.y() - cell_.top()) * cell_.width() + (p.x() - cell_.left())] = true;
    const QRgb background = pf::ToQRgb(surface_.BackColor()) & 0xFFFFFF;
    std::vector<ShapePixel> shape;
    for (int y = cell_.top(); y <= cell_.bottom(); ++y) {
        for (int x = cell_.left(); x <= cell_.right(); ++x) {
            const QRgb now = image.pixel(x, y) & 0xFFFFFF;
            const QRgb was = before_.pixel(x - cell_.left(), y - cell_.top()) & 0xFFFFFF;
            const bool set =
                stroked[std::size_t(y - cell_.top()) * cell_.width() + (x - cell_.left())];
            if ((set || now != was) && now != background)
                shape.push_back({QPoint(x, y) - origin, now});
        }
    }
    cell->shape = std::move(shape);
    cell->drawnAs = family_;
}

void NoteCopied(pf::PictureBox &source, const QRect &from, pf::PictureBox &target, const QPoint &to)
{
    if (!gState)
        return;
    const DrawSurface sourceFrame = frameOf(&source);
    const DrawSurface targetFrame = frameOf(&target);
    std::vector<Cell> copied;
    QRegion drawing;
    if (Surface *s = known(source)) {
        copied = takeOut(*s, bandOf(sourceFrame, QRectF(from)));
        s->cells.insert(s->cells.end(), copied.begin(), copied.end());
        drawing = s->drawing.intersected(from).translated(to - from.topLeft());
    }
    Surface &t = surfaceOf(&target);
    takeOut(t, bandOf(targetFrame, QRectF(QRect(to, from.size()))));
    t.drawing -= QRect(to, from.size());
    t.drawing += drawing;
    std::map<int, int> groups;
    for (Cell cell : copied) {
        // From the source's cells to its pixels, and on to the target's cells.
        const double x = sourceFrame.L(cell.col) - from.x() + to.x();
        const double y = sourceFrame.T(cell.row) - from.y() + to.y();
        const double row =
            (y - targetFrame.originY) / targetFrame.cellHeight + targetFrame.firstRow;
        const double col = (x - targetFrame.originX) / targetFrame.cellWidth + 1;
        cell.rowShift += row - cell.row;
        cell.colShift += col - cell.col;
        cell.row = row;
        cell.col = col;
        if (cell.group != 0) {
            auto [it, first] = groups.try_emplace(cell.group, 0);
            if (first) {
                it->second = ++gState->lastGroup;
                t.groups[it->second] = known(source)->groups[cell.group];
            }
            cell.group = it->second;
        }
        t.cells.push_back(std::move(cell));
    }
}

void NotePrintedAtPixel(pf::PictureBox &surface, int x, int y, const QString &s, int cellWidth,
                        int lineHeight, int glyphShift, bool clears)
{
    if (quiet() || s.isEmpty())
        return;
    const DrawSurface frame = frameOf(&surface);
    const double width = cellWidth > 0 ? cellWidth : frame.cellWidth;
    const double height = lineHeight > 0 ? lineHeight : frame.cellHeight;
    const double row = (y - frame.originY) / height + frame.firstRow;
    const double col = (x - frame.originX) / width + 1;
    record(&surface, row, col, printedFromCodes(s, gRaised), true, glyphShift / width, clears);
    // Each character is drawn one cell of the printer's width further than the one before:
    // on a surface whose printer keeps a grid of its own (a comment box's font size) that is
    // not the corner of the surface's cell, and a glyph drawn with lines or from the sheet
    // shows its ink from there.
    Surface &target = surfaceOf(&surface);
    for (std::size_t i = 0; i < gState->pending.size(); ++i) {
        const int id = gState->pending[i];
        const auto cell = std::find_if(target.cells.rbegin(), target.cells.rend(),
                                       [&](const Cell &c) { return c.id == id; });
        if (id == 0 || cell == target.cells.rend())
            continue;
        cell->glyphAt =
            QPointF(x + glyphShift + width * static_cast<double>(i) - frame.L(cell->col),
                    y - frame.T(cell->row));
    }
}

namespace
{

// How far right of a line's print position the font draws the glyph of its character k: the
// typewriter face steps whole advances, glyph by glyph; any other font sets them at its
// fractional advances.
double glyphOffset(const QFont &font, const QString &line, int k)
{
    const QFont metrics = pf::MetricsFont(font);
    if (pf::InkBand(font).first != std::numeric_limits<int>::min()) {
        const QFontMetrics whole(metrics);
        int x = 0;
        for (int i = 0; i < k; ++i)
            x += whole.horizontalAdvance(line.at(i));
        return x;
    }
    return QFontMetricsF(metrics).horizontalAdvance(line.left(k));
}

} // namespace

void NoteGlyphs(pf::PictureBox &surface, int x, int y, const QString &s, bool asText, bool clears)
{
    if (gState)
        gState->glyphCell = 0;
    if (!gState || gState->pendingBox != &surface)
        return;
    Surface *target = known(surface);
    const DrawSurface frame = frameOf(&surface);
    for (int k = 0; k < s.size() && !gState->pending.empty(); ++k) {
        const int id = gState->pending.front();
        gState->pending.pop_front();
        gState->glyphBox = &surface;
        gState->glyphCell = id;
        const std::vector<Cell> replaced = std::move(gState->replaced.front());
        gState->replaced.pop_front();
        if (!clears && target != nullptr) {
            // The renderer drew over the cells without clearing them: what they held still shows
            // and still reads, kept before the new character in the order printed, unless it is
            // the same character drawn again.
            const auto printedNow = std::find_if(target->cells.begin(), target->cells.end(),
                                                 [&](const Cell &c) { return c.id == id; });
            const QString text = printedNow == target->cells.end() ? QString() : printedNow->text;
            std::vector<Cell> kept;
            for (const Cell &old : replaced) {
                if (drawnAgain(old, text))
                    keepGlyph(&surface, *target, old);
                else
                    kept.push_back(old);
            }
            target->cells.insert(printedNow, kept.begin(), kept.end());
        }
        if (id == 0 || target == nullptr || !asText)
            continue;
        const auto cell = std::find_if(target->cells.begin(), target->cells.end(),
                                       [&](const Cell &c) { return c.id == id; });
        // A glyph that is not the character the cell reads (a font of symbols) is not taken.
        if (cell == target->cells.end() ||
            cell->text != pf::GlyphText(s.mid(k, 1), surface.FontName()))
            continue;
        cell->font = surface.textFont();
        cell->glyphAt = QPointF(x + glyphOffset(*cell->font, s, k) - frame.L(cell->col),
                                y - frame.T(cell->row));
    }
}

void NotePrintedInFont(pf::PictureBox &surface, const QString &s, PrintedAs kind)
{
    if (quiet() || s.isEmpty())
        return;
    const DrawSurface frame = frameOf(&surface);
    const QFont font = surface.textFont();
    const QFontMetricsF metrics(pf::MetricsFont(font));
    const double x = surface.PixelX(surface.CurrentX());
    const double y = surface.PixelY(surface.CurrentY());
    const double row = (y - frame.originY) / frame.cellHeight + frame.firstRow;
    Surface &target = surfaceOf(&surface);
    const int group = currentGroup();
    gState->pendingBox = nullptr;
    gState->pending.clear();
    gState->replaced.clear();
    const int before = gState->lastId;
    // The surface's own Print draws every code as the font's glyph for it (the Symbol font's
    // arrow and Σ, a code page's letters), not as the engine's special characters.
    const QString shown = pf::GlyphText(s, surface.FontName());
    for (int i = 0; i < shown.size(); ++i) {
        const QChar ch = shown.at(i);
        const double left = x + glyphOffset(font, shown, i);
        const double width = glyphOffset(font, shown, i + 1) - (left - x);
        const double col = (left - frame.originX) / frame.cellWidth + 1;
        const QString text(ch);
        // What was there before reads no more where a character of this print now stands.
        const double right = col + width / frame.cellWidth;
        // A blank draws nothing: it takes nothing away.
        std::erase_if(target.cells, [&](const Cell &old) {
            if (text == QLatin1String(" "))
                return false;
            const double overlap = std::min(right, old.col + old.width) - std::max(col, old.col);
            const bool over = old.id <= before && std::abs(old.row - row) < 0.5 &&
                              overlap > 0.5 * std::min(old.width, right - col);
            if (over)
                keepGlyph(&surface, target, old);
            return over;
        });
        Cell cell{row, col, text, kind, group, 0, 0, false, 0, 1, 1, {}, {}, 0};
        cell.width = width / frame.cellWidth;
        cell.height = metrics.height() / frame.cellHeight;
        cell.font = font;
        cell.glyphAt = QPointF(left - frame.L(col), y - frame.T(row));
        cell.id = ++gState->lastId;
        target.cells.push_back(std::move(cell));
    }
}

TranscriptRaised::TranscriptRaised(PrintedAs kind) : previous_(std::exchange(gRaised, kind)) {}

TranscriptRaised::~TranscriptRaised()
{
    gRaised = previous_;
}

void NoteWiped(pf::PictureBox &surface, double rowTop, double rowBottom, double colLeft,
               double colRight)
{
    if (Surface *s = known(surface)) {
        const Band band{rowTop, rowBottom, colLeft, colRight};
        takeOut(*s, band);
        s->drawing -= pixelsOf(frameOf(&surface), band);
    }
}

void NoteMoved(pf::PictureBox &surface, const QRect &from, const QRect &to, bool copying)
{
    Surface *s = known(surface);
    if (s == nullptr || from == to)
        return;
    const DrawSurface frame = frameOf(&surface);
    const Band source = bandOf(frame, QRectF(from));
    const double rows = (to.y() - from.y()) / frame.cellHeight;
    const double cols = (to.x() - from.x()) / frame.cellWidth;
    std::vector<Cell> moved = takeOut(*s, source);
    QRegion drawing = s->drawing.intersected(from).translated(to.topLeft() - from.topLeft());
    // A glyph the rectangle cuts through (a move of half a row) stays in its cell as what it
    // reads; the part that went is ink that reads as nothing, and what is left is no longer its
    // glyph whole.
    for (Cell &cell : s->cells) {
        const QRect glyph(static_cast<int>(std::lround(frame.L(cell.col))),
                          static_cast<int>(std::lround(frame.T(cell.row))) + 4,
                          static_cast<int>(frame.cellWidth), static_cast<int>(frame.cellHeight));
        const QRect cut = glyph & from;
        if (cut.isEmpty() || cut.width() * cut.height() * 5 < glyph.width() * glyph.height())
            continue;
        cell.font.reset();
        cell.shape.clear();
        cell.drawnAs.clear();
        drawing += cut.translated(to.topLeft() - from.topLeft());
    }
    if (copying) {
        s->cells.insert(s->cells.end(), moved.begin(), moved.end());
        // The copy of a composite is a composite of its own, whole when all of it was copied.
        std::map<int, int> copies;
        for (Cell &cell : moved) {
            if (cell.group == 0)
                continue;
            auto [it, first] = copies.try_emplace(cell.group, 0);
            if (first) {
                it->second = ++gState->lastGroup;
                s->groups[it->second] = s->groups[cell.group];
            }
            cell.group = it->second;
        }
    }
    // What the rectangle passed over is blank: all of it after an erasing move; after a copying
    // one, from the source's far edge (or the copy's near edge, when they overlap) onwards.
    Band passed = bandOf(frame, QRectF(from).united(QRectF(to)));
    if (copying) {
        const Band target = bandOf(frame, QRectF(to));
        if (rows > 0)
            passed.rowTop = std::min(source.rowBottom, target.rowTop);
        else if (rows < 0)
            passed.rowBottom = std::max(source.rowTop, target.rowBottom);
        else if (cols > 0)
            passed.colLeft = std::min(source.colRight, target.colLeft);
        else
            passed.colRight = std::max(source.colLeft, target.colRight);
    }
    takeOut(*s, passed);
    s->drawing -= pixelsOf(frame, passed);
    s->drawing += drawing;
    for (Cell &cell : moved) {
        cell.row += rows;
        cell.col += cols;
        cell.rowShift += rows;
        cell.colShift += cols;
        s->cells.push_back(std::move(cell));
    }
}

void NoteDrawnCharacter(pf::PictureBox &surface, double row, double col, const QString &text)
{
    const int before = gState ? gState->lastId : 0;
    record(&surface, row, col, {{text, PrintedAs::Text}});
    if (gState && gState->lastId != before) {
        gState->glyphBox = &surface;
        gState->glyphCell = gState->lastId;
    }
}

void NotePrintedAt(pf::PictureBox &surface, double row, double col, const QString &text,
                   const SetInFont &set)
{
    std::vector<Printed> printed = printedFromMarkup(text);
    if (set.advances.size() != printed.size()) {
        record(&surface, row, col, printed, false);
        return;
    }
    // The glyphs are known when the printer says where it drew them and in which fonts.
    const qsizetype count = qsizetype(printed.size());
    const bool drawn =
        set.from && qsizetype(set.fonts.size()) == count && set.glyphs.size() == count;
    // Where the printer drew the glyph of character i, in pixels from the first one's print
    // position.
    std::vector<double> glyphX;
    double pen = 0;
    for (qsizetype i = 0; drawn && i < count; ++i) {
        glyphX.push_back(set.whole ? glyphOffset(set.fonts[i], set.glyphs, int(i)) : pen);
        pen += set.advances[std::size_t(i)];
    }
    if (quiet()) {
        // A line printed inside a composite that reads it otherwise (a large exponent printed
        // as a heading) shows its ink as drawing.
        if (gState && drawn) {
            std::vector<QRect> ink;
            for (qsizetype i = 0; i < count; ++i) {
                const std::vector<QRect> glyph =
                    glyphInk(QPointF(set.from->x() + glyphX[i], set.from->y()),
                             QString(set.glyphs.at(i)), set.fonts[i], set.shadows);
                ink.insert(ink.end(), glyph.begin(), glyph.end());
            }
            if (!ink.empty())
                surfaceOf(&surface).drawing += regionOf(ink);
        }
        return;
    }
    const DrawSurface frame = frameOf(&surface);
    const double height = set.height > 0 ? set.height / frame.cellHeight : 1;
    Surface &target = surfaceOf(&surface);
    // A line smaller than a row whose top lies well down a row of text, right after a character
    // of that row, hangs from that character's foot: its subscript, read in its row.
    double hangs = 0;
    for (const Cell &c : target.cells) {
        const double drop = row - c.row;
        const double gap = col - (c.col + c.width);
        if (height < 1 && c.height >= 1 && !c.text.trimmed().isEmpty() &&
            c.kind == PrintedAs::Text && drop > 0.25 && drop < 1 && gap > -0.25 && gap < 0.5)
            hangs = row - c.row;
    }
    const int group = currentGroup();
    gState->pendingBox = nullptr;
    gState->pending.clear();
    gState->replaced.clear();
    const int before = gState->lastId;
    double left = col;
    for (std::size_t i = 0; i < printed.size(); ++i) {
        const double width = set.advances[i] / frame.cellWidth;
        freeCell(&surface, target, row, left, true, before);
        PrintedAs kind = printed[i].kind;
        if (hangs > 0 && kind == PrintedAs::Text)
            kind = PrintedAs::Subscript;
        Cell cell{row,   left, printed[i].text, kind,   group, 0,  0,
                  false, 0,    width,           height, {},    {}, 0};
        cell.hangs = hangs;
        // A glyph that is not the character the cell reads (a raised full stop read as the
        // product dot) is checked for ink only.
        if (drawn && QString(set.glyphs.at(qsizetype(i))) == printed[i].text) {
            cell.font = set.fonts[i];
            cell.glyphAt =
                QPointF(set.from->x() + glyphX[i] - frame.L(left), set.from->y() - frame.T(row));
            cell.shadows = set.shadows;
        }
        cell.id = ++gState->lastId;
        target.cells.push_back(std::move(cell));
        left += width;
    }
}

void NotePrinted(TextGrid &grid, const QString &s, PrintedAs kind)
{
    if (s.isEmpty())
        return;
    record(&grid.surface(), grid.row(), grid.column(), printedFromCodes(s, kind));
}

TranscriptComposite::TranscriptComposite(TextGrid &grid, const QString &text, int cells)
{
    int group = 0;
    if (!quiet() && !text.isEmpty()) {
        group = ++gState->lastGroup;
        surfaceOf(&grid.surface()).groups[group] = {text, grid.row(), grid.column(), cells};
    }
    gOpen.push_back({&grid.surface(), group, grid.row(), grid.column(), cells});
}

TranscriptComposite::~TranscriptComposite()
{
    const OpenComposite open = gOpen.back();
    gOpen.pop_back();
    if (open.group == 0 || !gState)
        return;
    const int group = currentGroup() != 0 ? currentGroup() : open.group;
    Surface &surface = surfaceOf(open.box);
    // What the composite draws on its own row between the characters (a fraction's bar) is a
    // mark of it.
    for (int i = 0; i < open.cells; ++i) {
        const double col = open.col + i;
        const bool taken =
            std::any_of(surface.cells.begin(), surface.cells.end(), [&](const Cell &c) {
                return rowKey(c.row) == rowKey(open.row) && std::abs(c.col - col) < 0.5;
            });
        if (!taken)
            surface.cells.push_back(
                {open.row, col, QString(), PrintedAs::Text, group, 0, 0, true, 0, 1, 1, {}, {}, 0});
    }
    if (group == open.group) {
        // A nested composite is read as part of the outer one.
        std::erase_if(surface.groups, [&](const auto &entry) {
            return entry.first > open.group &&
                   std::none_of(surface.cells.begin(), surface.cells.end(),
                                [&](const Cell &c) { return c.group == entry.first; });
        });
        surface.groups[group].members =
            static_cast<int>(std::count_if(surface.cells.begin(), surface.cells.end(),
                                           [&](const Cell &c) { return c.group == group; }));
    }
}

QString TranscriptFromCodes(const QString &s)
{
    QString out;
    for (const QChar ch : s)
        out += meaning(ch.unicode());
    return out;
}

QString TranscriptFromMarkup(const QString &s)
{
    QString out;
    PrintedAs open = PrintedAs::Text; // the raised run being written
    for (const Printed &cell : printedFromMarkup(s)) {
        if (cell.kind != open) {
            if (open != PrintedAs::Text)
                out += QLatin1Char(')');
            if (cell.kind != PrintedAs::Text)
                out +=
                    cell.kind == PrintedAs::Exponent ? QStringLiteral("^(") : QStringLiteral("_(");
            open = cell.kind;
        }
        out += cell.text;
    }
    if (open != PrintedAs::Text)
        out += QLatin1Char(')');
    return out;
}

Transcript::Transcript()
{
    if (gState)
        pf::EndWithMessage(QStringLiteral("Only one transcript can be kept at a time"));
    gState = new State;
    pf::PictureBox::setDrawObserver(&observeDrawing);
}

Transcript::~Transcript()
{
    pf::PictureBox::setDrawObserver(nullptr);
    delete gState;
    gState = nullptr;
}

std::map<int, QString> Transcript::rows(const pf::PictureBox &surface) const
{
    std::map<int, QString> out;
    const auto it = gState->surfaces.find(&surface);
    if (it == gState->surfaces.end())
        return out;
    const Surface &known = it->second;
    const std::map<int, bool> whole = wholeGroups(known);

    // What each row reads, piece by piece: a character, or a whole composite, each from the top
    // of its line (`at`, a fraction of a row for a line printed between the rows) and in the row
    // that holds the middle of its line.
    struct Piece {
        double col;
        double cells;
        QString text;
        PrintedAs kind;
        double at;
        int row;
    };
    std::vector<Piece> all;
    std::map<int, bool> placed;
    for (const Cell &cell : known.cells) {
        const auto w = whole.find(cell.group);
        if (cell.group != 0 && w != whole.end() && w->second) {
            if (!std::exchange(placed[cell.group], true)) {
                const Group &group = known.groups.at(cell.group);
                const double at = group.row + cell.rowShift;
                all.push_back({group.col + cell.colShift, double(group.cells), group.text,
                               PrintedAs::Text, at, readingRow(at, 1)});
            }
            continue;
        }
        if (cell.text.isEmpty())
            continue;
        // A subscript set in a font of its own reads in the row of the character it hangs from.
        const double at = cell.row - cell.hangs;
        all.push_back({cell.col, cell.width, cell.text, cell.kind, at,
                       readingRow(at, cell.hangs > 0 ? 1 : cell.height)});
    }
    // The pieces that stand side by side, less than half a row above or below the topmost of
    // them, are one line of the screen (a listing and the notes printed beside it a pixel or two
    // lower), and one line reads in one row: the row its topmost piece reads in. Lines printed
    // most of a row apart are lines of their own on the screen, and so rows of their own: a line
    // half a row down from one that reads in its row reads in the row below (a heading half a
    // row up and the text right under it, each on a line of its own), and so the lines below it
    // that come as close.
    std::stable_sort(all.begin(), all.end(),
                     [](const Piece &a, const Piece &b) { return a.at < b.at; });
    std::map<int, std::vector<Piece>> byRow;
    const Piece *lineAbove = nullptr; // the topmost piece of the line above
    for (std::size_t first = 0, next = 0; first < all.size(); first = next) {
        Piece &top = all[first];
        if (lineAbove != nullptr) {
            const bool ownLine = top.at - lineAbove->at >= 0.75;
            top.row = std::max(top.row, lineAbove->row + (ownLine ? 1 : 0));
        }
        for (next = first; next < all.size() && all[next].at - top.at < 0.5; ++next) {
            all[next].row = top.row;
            byRow[top.row].push_back(all[next]);
        }
        lineAbove = &top;
    }
    for (auto &[row, pieces] : byRow) {
        std::stable_sort(pieces.begin(), pieces.end(),
                         [](const Piece &a, const Piece &b) { return a.col < b.col; });
        QString line;
        double cursor = 1;                // the column after what the line holds so far
        PrintedAs open = PrintedAs::Text; // the raised run being read
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const Piece &piece = pieces[i];
            // A blank of a proportional font that what follows was printed over shows nothing.
            if (piece.text == QLatin1String(" ") && i + 1 < pieces.size() &&
                pieces[i + 1].col < piece.col + piece.cells - 1e-6)
                continue;
            const double gap = piece.col - cursor;
            if (open != PrintedAs::Text && (piece.kind != open || gap >= 0.5)) {
                line += QLatin1Char(')');
                open = PrintedAs::Text;
            }
            // A gap of half a column or more between two characters shows as a blank.
            if (gap >= 0.5)
                line += QString(line.isEmpty() ? pf::CInt(gap) : std::max<int>(1, pf::CInt(gap)),
                                QLatin1Char(' '));
            if (piece.kind != open) {
                line +=
                    piece.kind == PrintedAs::Exponent ? QStringLiteral("^(") : QStringLiteral("_(");
                open = piece.kind;
            }
            line += piece.text;
            cursor = piece.col + piece.cells;
        }
        if (open != PrintedAs::Text)
            line += QLatin1Char(')');
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        if (!line.isEmpty())
            out[row] = line;
    }
    return out;
}

QRegion Transcript::drawing(const pf::PictureBox &surface) const
{
    const auto it = gState->surfaces.find(&surface);
    return it == gState->surfaces.end() ? QRegion() : it->second.drawing;
}

std::vector<TranscriptCell> Transcript::cells(const pf::PictureBox &surface) const
{
    std::vector<TranscriptCell> out;
    const auto it = gState->surfaces.find(&surface);
    if (it == gState->surfaces.end())
        return out;
    const DrawSurface frame = frameOf(const_cast<pf::PictureBox *>(&surface));
    for (const Cell &cell : it->second.cells)
        out.push_back({cell.row, cell.col, cell.text, cell.kind, cell.inCells, cell.glyphShift,
                       cell.width, cell.height, cell.font,
                       QPointF(frame.L(cell.col), frame.T(cell.row)) + cell.glyphAt, cell.shadows,
                       cell.covered, cell.shape, cell.drawnAs});
    return out;
}

DrawSurface TranscriptFrame(const pf::PictureBox &surface)
{
    return frameOf(const_cast<pf::PictureBox *>(&surface));
}

QString Transcript::row(const pf::PictureBox &surface, int row) const
{
    const auto all = rows(surface);
    const auto it = all.find(row);
    return it == all.end() ? QString() : it->second;
}

QString Transcript::text(const pf::PictureBox &surface) const
{
    QStringList lines;
    for (const auto &[row, line] : rows(surface))
        lines << line.trimmed();
    return lines.join(QLatin1Char('\n'));
}

void Transcript::clear()
{
    gState->surfaces.clear();
}
