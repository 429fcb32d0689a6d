#include "transcript_ink.h"

#include "lesson/drawn_shapes.h"
#include "lesson/frm_pr.h"
#include "platform/colors.h"
#include "platform/gdi.h"
#include "platform/surface.h"

#include <QColor>
#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <tuple>

namespace
{

// A yes/no per pixel of the picture.
class Mask
{
  public:
    explicit Mask(const QSize &size)
        : width_(size.width()), bits_(std::size_t(size.width()) * size.height(), 0)
    {
    }
    bool at(int x, int y) const { return bits_[std::size_t(y) * width_ + x] != 0; }
    void set(int x, int y, bool on = true) { bits_[std::size_t(y) * width_ + x] = on ? 1 : 0; }
    void fill(const QRect &r, const QRect &bounds)
    {
        const QRect c = r & bounds;
        for (int y = c.top(); y <= c.bottom(); ++y)
            for (int x = c.left(); x <= c.right(); ++x)
                set(x, y);
    }

  private:
    int width_;
    std::vector<unsigned char> bits_;
};

// The pixels of a cell of the grid where a print draws its character (the cell a print clears).
QRect cellPixels(const DrawSurface &frame, double row, double col)
{
    return QRect(static_cast<int>(std::lround(frame.L(col))),
                 static_cast<int>(std::lround(frame.T(row))) + 4, static_cast<int>(frame.cellWidth),
                 static_cast<int>(frame.cellHeight));
}

// Where a character of the transcript may show ink: its cell (a raised one a little above it),
// or, for one of a font of its own, the cells its advance and its font's height take. A glyph
// drawn otherwise in a cell (lines, the sheet) is drawn from the pixel the transcript keeps,
// which a printer with a grid of its own (a comment box's) puts off the surface's grid.
QRect reach(const DrawSurface &frame, const TranscriptCell &cell)
{
    QRect box = cellPixels(frame, cell.row, cell.col + cell.glyphShift);
    if (!cell.font && cell.inCells)
        box.moveTopLeft(QPoint(static_cast<int>(std::lround(cell.glyphAt.x())),
                               static_cast<int>(std::lround(cell.glyphAt.y())) + 4));
    if (cell.kind == PrintedAs::Exponent)
        box.adjust(0, -12, 0, 0);
    if (!cell.inCells) {
        const double w = std::max(1.0, cell.width) * frame.cellWidth;
        const double h = std::max(1.0, cell.height) * frame.cellHeight;
        box = QRect(box.topLeft(), QSize(static_cast<int>(std::ceil(w)), static_cast<int>(h)));
        if (!cell.font) // a heading's characters are set in a font wider than the cells
            box.adjust(-static_cast<int>(frame.cellWidth), -static_cast<int>(frame.cellHeight / 2),
                       static_cast<int>(frame.cellWidth), static_cast<int>(frame.cellHeight));
    }
    return box;
}

// The drawing under a cell's text where the drawing is a fill that text is printed on (a filled
// box, cells cleared in a colour of their own): its colour, the most common of the cell's drawn
// pixels outside the glyphs, covering at least a third of the cell and not the background's; and
// the colour of the glyphs' ink on it. On a fill the text reads as on the background: a pixel
// shows ink where it is not the fill's colour, at a glyph's pixel, and, beside the glyphs, where
// it is of the glyphs' colour and not on a line a cell long (lines and pictures of other colours
// over the fill stay drawing). A cell is not read on its drawing where a glyph of the transcript
// there was covered by a drawing laid over it since, or where a glyph drawn otherwise (a radical,
// the sheet) reaches it, whose lines are drawing beside it.
struct FillUnderText {
    QRgb fill;
    std::optional<QRgb> ink;

    bool showsInk(QRgb pixel, bool atGlyph) const
    {
        pixel &= 0xFFFFFF;
        if (pixel == fill)
            return false;
        return atGlyph || (ink && pixel == *ink);
    }
};

// Whether the pixel lies on a line of its colour at least a cell wide across or a cell high down
// (a fraction's bar, a box's edge): drawing, however it crosses a cell of text.
bool onALine(const QImage &image, int x, int y, int across, int down)
{
    const QRgb colour = image.pixel(x, y);
    const auto same = [&](int px, int py) {
        return image.rect().contains(px, py) && image.pixel(px, py) == colour;
    };
    const auto run = [&](int dx, int dy, int enough) {
        int length = 1;
        for (int d = 1; length < enough && same(x - d * dx, y - d * dy); ++d)
            ++length;
        for (int d = 1; length < enough && same(x + d * dx, y + d * dy); ++d)
            ++length;
        return length >= enough;
    };
    return run(1, 0, across) || run(0, 1, down);
}

template <typename Expected, typename Covered>
std::optional<FillUnderText>
fillUnderText(const QImage &image, const QRect &cell, const Mask &drawn, const Mask &opaque,
              const Expected &expected, const Covered &covered, QRgb background)
{
    std::map<QRgb, int> beside; // the drawn pixels' colours outside the glyphs
    bool glyphs = false;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            // A glyph drawn otherwise (a radical, the sheet) draws lines round it that are
            // drawing; a glyph the drawing may cover is not read there.
            if (opaque.at(x, y) || (drawn.at(x, y) && covered(x, y)))
                return std::nullopt;
            if (!drawn.at(x, y))
                continue;
            if (expected(x, y))
                glyphs = true;
            else
                ++beside[image.pixel(x, y) & 0xFFFFFF];
        }
    }
    // Only the cells of the transcript's characters: elsewhere the drawing is a picture.
    if (!glyphs || beside.empty())
        return std::nullopt;
    const auto most =
        std::max_element(beside.begin(), beside.end(),
                         [](const auto &a, const auto &b) { return a.second < b.second; });
    // Drawing in the background's colour is no fill: what shows there is taken as drawing.
    if (most->second * 3 < cell.width() * cell.height() || most->first == background)
        return std::nullopt;
    FillUnderText fill{most->first, std::nullopt};
    std::map<QRgb, int> atGlyphs;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (drawn.at(x, y) && !opaque.at(x, y) && expected(x, y) &&
                (image.pixel(x, y) & 0xFFFFFF) != fill.fill)
                ++atGlyphs[image.pixel(x, y) & 0xFFFFFF];
    if (!atGlyphs.empty())
        fill.ink =
            std::max_element(atGlyphs.begin(), atGlyphs.end(), [](const auto &a, const auto &b) {
                return a.second < b.second;
            })->first;
    return fill;
}

// How much of a shape (its pixels from `at`) a picture shows: its pixels inside the picture, and
// of them those in another colour than the ground round the shape (the most common colour of the
// pixels round it, apart from its own and those next to them: the background, a box's fill, a
// glyph's own background from the sheet), the shape taken where it shows most within `slack`
// pixels each way. Nothing shown where nothing is round it.
struct ShapeSeen {
    int total = 0;
    int shown = 0;
};
ShapeSeen shapeSeen(const QImage &image, QPoint at, const DrawnShape &shape, int slack)
{
    QRect round;
    for (const QPoint &p : shape)
        round |= QRect(at + p, QSize(1, 1));
    round = round.adjusted(-2, -2, 2, 2) & image.rect();
    std::set<std::pair<int, int>> near; // the shape's pixels and those next to them
    for (const QPoint &p : shape)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                near.emplace(at.x() + p.x() + dx, at.y() + p.y() + dy);
    std::map<QRgb, int> around;
    for (int y = round.top(); y <= round.bottom(); ++y)
        for (int x = round.left(); x <= round.right(); ++x)
            if (!near.count({x, y}))
                ++around[image.pixel(x, y) & 0xFFFFFF];
    if (around.empty())
        return {};
    const QRgb ground =
        std::max_element(around.begin(), around.end(), [](const auto &a, const auto &b) {
            return a.second < b.second;
        })->first;
    ShapeSeen seen;
    for (int dy = -slack; dy <= slack; ++dy) {
        for (int dx = -slack; dx <= slack; ++dx) {
            int in = 0;
            int shown = 0;
            for (const QPoint &p : shape) {
                const QPoint pixel = at + p + QPoint(dx, dy);
                if (!image.rect().contains(pixel))
                    continue;
                ++in;
                shown += (image.pixel(pixel) & 0xFFFFFF) != ground;
            }
            if (dx == 0 && dy == 0)
                seen.total = in;
            seen.shown = std::max(seen.shown, shown);
        }
    }
    return seen;
}

// What is wrong where a character drawn otherwise whose drawing was watched whole stands,
// against the shape kept for it (drawn_shapes.h), apart from what its own drawing set: the cell
// must show at least three quarters of that shape's pixels (shapeSeen). The shape may stand a
// pixel off the kept one each way (a character drawn from a place between pixels). Nothing when
// it shows, or when no shape is kept for the character as drawn.
QString lessThanItsKeptShape(const QImage &image, const TranscriptCell &cell)
{
    const auto kept = KeptDrawnShapes().find({cell.text, cell.drawnAs});
    if (kept == KeptDrawnShapes().end() || kept->second.empty())
        return QString();
    const QPoint at(static_cast<int>(std::lround(cell.glyphAt.x())),
                    static_cast<int>(std::lround(cell.glyphAt.y())));
    const ShapeSeen seen = shapeSeen(image, at, kept->second, 1);
    if (seen.total < 3 || seen.shown * 4 >= seen.total * 3)
        return QString();
    if (seen.shown < 3)
        return QStringLiteral("\"%1\" is in the transcript but not on the screen").arg(cell.text);
    return QStringLiteral("the screen shows %1 of the %2 pixels of the shape kept for \"%3\"")
        .arg(seen.shown)
        .arg(seen.total)
        .arg(cell.text);
}

// The pixels the cell's text sets drawn alone in its font, from the pixel its glyph was drawn
// from (rounded): the glyph as the font draws it, which no drawing under test made.
DrawnShape fontShape(const TranscriptCell &cell)
{
    const QFontMetrics metrics(*cell.font);
    const QPoint at(static_cast<int>(std::lround(cell.glyphAt.x())),
                    static_cast<int>(std::lround(cell.glyphAt.y())));
    const QPoint corner(2 * metrics.maxWidth() + 4, 4);
    QImage alone(4 * metrics.maxWidth() + 8, metrics.height() + 8, QImage::Format_RGB32);
    alone.fill(Qt::white);
    DrawGlyph(alone, cell.glyphAt - QPointF(at) + QPointF(corner), cell.text, *cell.font);
    DrawnShape shape;
    for (int y = 0; y < alone.height(); ++y)
        for (int x = 0; x < alone.width(); ++x)
            if ((alone.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                shape.push_back(QPoint(x, y) - corner);
    return shape;
}

// The pixel row a character printed in a font stands on: its glyph's baseline.
double baselineOf(const TranscriptCell &cell)
{
    return std::lround(cell.glyphAt.y()) + QFontMetrics(*cell.font).ascent();
}

// What is wrong where a character of the transcript drawn otherwise (lines, the glyph sheet, a
// font of symbols) stands, or nothing. With its shape known and no drawing laid over it since,
// it shows that shape as the renderer set it in its cell, the pixels in their colours, not only
// some ink nearby, which a neighbour may give; otherwise it shows ink in its reach.
QString drawnCharacterMissing(const QImage &image, const Mask &screen, const DrawSurface &frame,
                              const TranscriptCell &cell)
{
    const QString gone =
        QStringLiteral("\"%1\" is in the transcript but not on the screen").arg(cell.text);
    if (!cell.covered && !cell.drawnAs.isEmpty()) {
        const QString less = lessThanItsKeptShape(image, cell);
        if (!less.isEmpty())
            return less;
    }
    if (cell.shape.empty() || cell.covered) {
        const QRect box = reach(frame, cell).adjusted(-2, -2, 2, 2) & image.rect();
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (screen.at(x, y))
                    return QString();
        return gone;
    }
    const QPoint at(static_cast<int>(std::lround(cell.glyphAt.x())),
                    static_cast<int>(std::lround(cell.glyphAt.y())));
    int total = 0;
    int missing = 0;
    for (const ShapePixel &p : cell.shape) {
        const QPoint pixel = at + p.offset;
        if (!image.rect().contains(pixel))
            continue;
        ++total;
        missing += (image.pixel(pixel) & 0xFFFFFF) != p.colour;
    }
    if (total >= 3 && total - missing < 3)
        return gone;
    if (missing > std::max(3, total / 8))
        return QStringLiteral("the screen shows %1 of the %2 pixels \"%3\" of the transcript "
                              "was drawn with")
            .arg(total - missing)
            .arg(total)
            .arg(cell.text);
    return QString();
}

// The first and last pixel rows of some ink, none when bottom is above top.
struct InkRows {
    int top = 0;
    int bottom = -1;
    bool any() const { return bottom >= top; }
};

// The rows the text drawn alone in the cell's font where the cell's glyph was drawn sets, when
// `screen` is given only those where the screen shows ink. Nothing when fewer than three pixels.
InkRows inkRows(const Mask *screen, const QSize &size, const TranscriptCell &cell,
                const QString &text)
{
    const QFontMetrics metrics(*cell.font);
    const int margin = 4;
    const QPoint corner(static_cast<int>(std::floor(cell.glyphAt.x())) - 2 * metrics.maxWidth(),
                        static_cast<int>(std::floor(cell.glyphAt.y())) - margin);
    QImage alone(4 * metrics.maxWidth() + 8, metrics.height() + 3 * margin + 8,
                 QImage::Format_RGB32);
    alone.fill(Qt::white);
    DrawGlyph(alone, cell.glyphAt - QPointF(corner), text, *cell.font);
    InkRows rows{std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    int shown = 0;
    for (int y = 0; y < alone.height(); ++y) {
        for (int x = 0; x < alone.width(); ++x) {
            const QPoint at = corner + QPoint(x, y);
            if ((alone.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF || at.x() < 0 || at.y() < 0 ||
                at.x() >= size.width() || at.y() >= size.height() ||
                (screen && !screen->at(at.x(), at.y())))
                continue;
            ++shown;
            rows.top = std::min(rows.top, at.y());
            rows.bottom = std::max(rows.bottom, at.y());
        }
    }
    return shown >= 3 ? rows : InkRows{};
}

// The screen's ink of the cell's own glyph.
InkRows glyphInkRows(const Mask &screen, const QSize &size, const TranscriptCell &cell)
{
    return inkRows(&screen, size, cell, cell.text);
}

// Where another text would set its ink, drawn as the cell's glyph was.
InkRows glyphRows(const QSize &size, const TranscriptCell &cell, const QString &text)
{
    return inkRows(nullptr, size, cell, text);
}

// The character an exponent's character is raised from: the character of the transcript just
// left of its run on its line, printed in a font and not raised or lowered itself. None where
// the run follows a blank, a drawn character or a composite (a fraction, a radical).
const TranscriptCell *baseOf(const std::vector<TranscriptCell> &cells, const TranscriptCell &raised)
{
    const TranscriptCell *at = &raised;
    for (int step = 0; step < 16; ++step) {
        const TranscriptCell *left = nullptr;
        for (const TranscriptCell &c : cells) {
            if (&c == at || c.text.trimmed().isEmpty() || std::abs(c.row - raised.row) >= 0.75 ||
                c.col >= at->col - 0.2 || c.col < at->col - 1.6)
                continue;
            if (!left || c.col > left->col)
                left = &c;
        }
        if (!left || left->kind == PrintedAs::Subscript)
            return nullptr;
        if (left->kind == PrintedAs::Exponent) {
            at = left;
            continue;
        }
        return left->font && !left->covered ? left : nullptr;
    }
    return nullptr;
}

// The character an exponent's character stands raised beside: its base (baseOf); where the run
// has none, as a raised minus before a number after a blank, the character just right of the
// run on its line, printed in a font and not raised or lowered itself.
const TranscriptCell *besideOf(const std::vector<TranscriptCell> &cells,
                               const TranscriptCell &raised)
{
    if (const TranscriptCell *base = baseOf(cells, raised))
        return base;
    const TranscriptCell *at = &raised;
    for (int step = 0; step < 16; ++step) {
        const TranscriptCell *right = nullptr;
        for (const TranscriptCell &c : cells) {
            if (&c == at || c.text.trimmed().isEmpty() || std::abs(c.row - raised.row) >= 0.75 ||
                c.col <= at->col + 0.2 || c.col > at->col + 1.6)
                continue;
            if (!right || c.col < right->col)
                right = &c;
        }
        if (!right || right->kind == PrintedAs::Subscript)
            return nullptr;
        if (right->kind == PrintedAs::Exponent) {
            at = right;
            continue;
        }
        return right->font && !right->covered ? right : nullptr;
    }
    return nullptr;
}

} // namespace

std::vector<InkMismatch> InkMismatches(const QImage &picture, const DrawSurface &frame,
                                       const std::vector<TranscriptCell> &cells,
                                       const QRegion &drawing, int32_t background)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QRect bounds = image.rect();
    const QRgb bg = pf::ToQRgb(background) & 0xFFFFFF;

    // The screen's ink that is not drawing; the transcript's characters drawn in their fonts
    // where they were drawn (a shadowed heading's with its shadows); and where the transcript
    // holds ink it cannot draw in a font (lines and glyph sheets of special characters, bars, a
    // comment box's heading), which is compared with the shape the renderer drew, or, with none
    // known, by whether it has ink.
    Mask screen(image.size());
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            screen.set(x, y, (line[x] & 0xFFFFFF) != bg);
    }
    Mask drawn(image.size());
    for (const QRect &r : drawing)
        drawn.fill(r, bounds);
    QImage glyphs(image.size(), QImage::Format_RGB32);
    glyphs.fill(Qt::white);
    // The glyphs a drawing laid over them since (a picture, a filled box) may hide.
    QImage coveredGlyphs(image.size(), QImage::Format_RGB32);
    coveredGlyphs.fill(Qt::white);
    Mask opaque(image.size());
    for (const TranscriptCell &cell : cells) {
        if (cell.text.trimmed().isEmpty() && !cell.text.isEmpty())
            continue;  // a blank of a font of its own
        if (cell.font) // with the shadow copies under it, if any
            for (int k = 0; k <= cell.shadows; ++k)
                DrawGlyph(cell.covered ? coveredGlyphs : glyphs, cell.glyphAt + QPointF(k, -k),
                          cell.text, *cell.font);
        else // drawn glyphs (lines, the sheet, a font of symbols) may pass their cell a little
            opaque.fill(reach(frame, cell).adjusted(-4, -2, 4, 2), bounds);
    }
    const auto covered = [&](int x, int y) {
        return (coveredGlyphs.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    };
    const auto expected = [&](int x, int y) {
        return (glyphs.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF || covered(x, y);
    };

    std::vector<InkMismatch> out;
    std::set<std::tuple<int, int, QString>> named;
    const auto report = [&](int row, int col, const QString &what) {
        if (named.emplace(row, col, what).second)
            out.push_back({row, col, what});
    };
    // The characters of the transcript whose glyphs may reach the rectangle.
    const auto charactersAt = [&](const QRect &r) {
        QString text;
        for (const TranscriptCell &cell : cells)
            if (!cell.text.trimmed().isEmpty() && reach(frame, cell).intersects(r))
                text += cell.text;
        return text;
    };

    // A character of the transcript that cannot be drawn in a font shows where it stands.
    for (const TranscriptCell &cell : cells) {
        if (cell.text.trimmed().isEmpty() || cell.font || !cell.inCells)
            continue;
        const QString missing = drawnCharacterMissing(image, screen, frame, cell);
        if (!missing.isEmpty())
            report(static_cast<int>(std::lround(cell.row)), static_cast<int>(std::lround(cell.col)),
                   missing);
    }

    // An exponent stands raised: the ink of its run ends above the line its base stands on. The
    // transcript reads a character as an exponent by the printer that printed it, wherever it
    // stands, and the glyphs are compared where they were drawn: only the ink of the two says
    // whether the exponent stands where an exponent does. The run's letters and digits are
    // measured (a raised minus or dot stands higher than they do in any case), and the base's
    // line is where its font's x stands on it, so that a base's descender (the tail of a
    // parenthesis, of a y) does not count.
    std::map<const TranscriptCell *, std::pair<int, const TranscriptCell *>> runs; // lowest ink
    for (const TranscriptCell &cell : cells) {
        if (cell.kind != PrintedAs::Exponent || !cell.font || cell.covered ||
            cell.text.size() != 1 || !cell.text.at(0).isLetterOrNumber())
            continue;
        const TranscriptCell *base = baseOf(cells, cell);
        if (!base)
            continue;
        const InkRows raised = glyphInkRows(screen, image.size(), cell);
        if (!raised.any())
            continue;
        auto [at, added] = runs.try_emplace(base, raised.bottom, &cell);
        if (!added && raised.bottom > at->second.first)
            at->second = {raised.bottom, &cell};
    }
    for (const auto &[base, lowest] : runs) {
        if (!glyphInkRows(screen, image.size(), *base).any())
            continue; // the base is not on the screen: the cell check names it
        const InkRows x = glyphRows(image.size(), *base, QStringLiteral("x"));
        if (!x.any())
            continue;
        const int line = x.bottom;
        const int enough = std::max(2, (x.bottom - x.top + 1) / 4);
        if (lowest.first > line - enough)
            report(static_cast<int>(std::lround(lowest.second->row)),
                   static_cast<int>(std::lround(lowest.second->col)),
                   QStringLiteral("the exponent \"%1\" is not raised: its ink reaches down to "
                                  "pixel row %2, and its base \"%3\" stands on row %4")
                       .arg(lowest.second->text)
                       .arg(lowest.first)
                       .arg(base->text)
                       .arg(line));
    }

    // Each character of an exponent (its letters and digits, and a raised minus or dot, whose ink
    // is too little to tell a cell apart) shows where the transcript says it was drawn: its glyph,
    // drawn again there in its font by this check, is on the screen, three quarters of its pixels
    // at least. And it stands raised: its baseline is above its base's by three quarters at least
    // of the rise a glyph of its font printed level with its base's top gets (how far the
    // renderer raises exponents), so that one drawn on its base's line, or half as high as it
    // should be, is found, whatever its ink. Its base is found as for the run above, or, where
    // the run has none (a raised minus after a blank), it is the character right of the run.
    for (const TranscriptCell &cell : cells) {
        if (cell.kind != PrintedAs::Exponent || !cell.font || cell.covered ||
            cell.text.trimmed().isEmpty())
            continue;
        const int row = static_cast<int>(std::lround(cell.row));
        const int col = static_cast<int>(std::lround(cell.col));
        const QPoint at(static_cast<int>(std::lround(cell.glyphAt.x())),
                        static_cast<int>(std::lround(cell.glyphAt.y())));
        const ShapeSeen seen = shapeSeen(image, at, fontShape(cell), 0);
        if (seen.total >= 1 && seen.shown * 4 < seen.total * 3) {
            report(row, col,
                   seen.shown == 0
                       ? QStringLiteral("the exponent \"%1\" is in the transcript but not on the "
                                        "screen")
                             .arg(cell.text)
                       : QStringLiteral("the screen shows %1 of the %2 pixels of the exponent "
                                        "\"%3\" where it was drawn")
                             .arg(seen.shown)
                             .arg(seen.total)
                             .arg(cell.text));
            continue;
        }
        const TranscriptCell *base = besideOf(cells, cell);
        if (!base)
            continue;
        const double rise = baselineOf(*base) - baselineOf(cell);
        const double full = QFontMetrics(*base->font).ascent() - QFontMetrics(*cell.font).ascent();
        if (full > 0 && rise * 4 < full * 3)
            report(row, col,
                   QStringLiteral("the exponent \"%1\" is not raised: it stands %2 pixels above "
                                  "its base \"%3\"'s line, less than three quarters of %4")
                       .arg(cell.text)
                       .arg(rise)
                       .arg(base->text)
                       .arg(full));
    }

    // Every cell of the grid, pixel by pixel: the screen's ink where it is not drawing and not
    // ink the transcript cannot draw is the ink of the transcript's characters drawn in their
    // fonts. A cell whose middle shows ink besides has a character or a mark of the transcript
    // over it.
    // The cells the picture cuts at its right and bottom edges too: a box need not be a whole
    // number of cells.
    const int lastRow =
        static_cast<int>(std::ceil((image.height() - frame.originY) / frame.cellHeight)) +
        frame.firstRow - 1;
    const int lastCol =
        static_cast<int>(std::ceil((image.width() - frame.originX) / frame.cellWidth));
    for (int row = frame.firstRow; row <= lastRow; ++row) {
        for (int col = 1; col <= lastCol; ++col) {
            const QRect whole = cellPixels(frame, row, col) & bounds;
            const std::optional<FillUnderText> fill =
                fillUnderText(image, whole, drawn, opaque, expected, covered, bg);
            int shown = 0;
            int meant = 0;
            int differ = 0;
            for (int y = whole.top(); y <= whole.bottom(); ++y) {
                for (int x = whole.left(); x <= whole.right(); ++x) {
                    if (opaque.at(x, y) || (drawn.at(x, y) && !fill))
                        continue;
                    const bool e = expected(x, y);
                    const bool s =
                        drawn.at(x, y)
                            ? fill->showsInk(image.pixel(x, y), e) &&
                                  (e || !onALine(image, x, y, static_cast<int>(frame.cellWidth),
                                                 static_cast<int>(frame.cellHeight)))
                            : screen.at(x, y);
                    shown += s;
                    meant += e;
                    differ += s != e;
                }
            }
            if (differ > std::max(3, std::max(shown, meant) / 8)) {
                if (meant < 3 && shown >= 3)
                    report(row, col, QStringLiteral("ink the transcript does not hold"));
                else if (shown < 3)
                    report(row, col,
                           QStringLiteral("\"%1\" is in the transcript but not on the screen")
                               .arg(charactersAt(whole)));
                else
                    report(row, col,
                           QStringLiteral("the screen shows other ink than \"%1\" of the "
                                          "transcript (%2 of %3 pixels differ)")
                               .arg(charactersAt(whole))
                               .arg(differ)
                               .arg(std::max(shown, meant)));
            }

            // Ink in the middle that neither the drawing nor a drawn glyph accounts for needs a
            // character of the transcript over it.
            const QRect middle = whole.adjusted(3, 4, -3, -4);
            int ink = 0;
            for (int y = middle.top(); y <= middle.bottom(); ++y)
                for (int x = middle.left(); x <= middle.right(); ++x)
                    ink += screen.at(x, y) && !drawn.at(x, y) && !expected(x, y);
            if (ink < 3)
                continue;
            const bool held = std::any_of(cells.begin(), cells.end(), [&](const TranscriptCell &c) {
                return reach(frame, c).adjusted(-2, -2, 2, 2).intersects(middle);
            });
            if (!held)
                report(row, col, QStringLiteral("ink the transcript does not hold"));
        }
    }
    return out;
}

std::vector<InkMismatch> SurfaceInkMismatches(const pf::PictureBox &surface,
                                              const std::vector<TranscriptCell> &cells,
                                              const QRegion &drawing)
{
    return InkMismatches(surface.image(), TranscriptFrame(surface), cells, drawing,
                         surface.BackColor());
}

std::vector<InkSurface> InkSurfaces(const Transcript &transcript)
{
    std::vector<InkSurface> out;
    if (!frmPR)
        return out;
    // A surface made for text is checked whenever it shows; one made for pictures (a graph, a
    // menu box) when the transcript holds text on it.
    const auto add = [&](const QString &name, const pf::PictureBox *box, bool forText = true) {
        if (box && box->isVisible() && (forText || !transcript.cells(*box).empty()))
            out.push_back({name, box});
    };
    add(QStringLiteral("lesson window"), frmPR->pnlLesson);
    for (int i = 1; i <= 5; ++i)
        add(QStringLiteral("answer box ") + QChar('A' + i - 1), frmPR->picAnswer(i));
    add(QStringLiteral("explanation box 1"), frmPR->picWiperBox);
    add(QStringLiteral("explanation box 2"), frmPR->picWiperBox2);
    for (int i = 1; i <= 5; ++i)
        add(QStringLiteral("comment box %1").arg(i), frmPR->picCommentBox(i));
    for (int i = 1; i <= 5; ++i)
        add(QStringLiteral("note %1").arg(i), frmPR->picNotes(i));
    for (int i = 1; i <= 5; ++i)
        add(QStringLiteral("graph panel %1").arg(i), frmPR->picGraph2D(i), false);
    for (int i = 1; i <= 8; ++i)
        add(QStringLiteral("menu box %1").arg(i), frmPR->picTrigFunctions(i), false);
    return out;
}

std::vector<NamedInkMismatch> WindowInkMismatches(const Transcript &transcript)
{
    std::vector<NamedInkMismatch> out;
    for (const InkSurface &surface : InkSurfaces(transcript))
        for (const InkMismatch &m : SurfaceInkMismatches(
                 *surface.box, transcript.cells(*surface.box), transcript.drawing(*surface.box)))
            out.push_back({surface.name, m});
    return out;
}
