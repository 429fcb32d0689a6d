/*
 * Draws on the 32-bit pixels of a QImage. Lines, ellipses, polygons and rounded rectangles go
 * through two stages: one function lists the pixels of the shape, then raster::Apply drops
 * duplicates and combines the list with the image in a pen mode. Boxes, block copies, text and
 * flood fill write to the rows directly. The PictureBox overloads hand the box's image to the same
 * code and then call update(). Rows are read and written as QRgb, so an image passed in must have
 * four bytes a pixel.
 */
#include "platform/gdi.h"

#include "platform/colors.h"
#include "platform/fatal.h"
#include "platform/fonts.h"
#include "platform/surface.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace pf
{

namespace raster
{

namespace
{

constexpr QRgb kColourBits = 0x00FFFFFF;
constexpr QRgb kOpaque = 0xFF000000;

// The sixteen binary raster operations of a pen on the 24 colour bits.
QRgb Combine(QRgb dst, QRgb pen, int penMode)
{
    QRgb r = 0;
    switch (penMode) {
    case 1: // black
        r = 0;
        break;
    case 2: // not merge pen
        r = ~(pen | dst);
        break;
    case 3: // mask not pen
        r = ~pen & dst;
        break;
    case 4: // not copy pen
        r = ~pen;
        break;
    case 5: // mask pen not
        r = pen & ~dst;
        break;
    case 6: // invert
        r = ~dst;
        break;
    case 7: // xor pen
        r = pen ^ dst;
        break;
    case 8: // not mask pen
        r = ~(pen & dst);
        break;
    case 9: // mask pen
        r = pen & dst;
        break;
    case 10: // not xor pen
        r = ~(pen ^ dst);
        break;
    case 11: // nop
        r = dst;
        break;
    case 12: // merge not pen
        r = ~pen | dst;
        break;
    case 13: // copy pen
        r = pen;
        break;
    case 14: // merge pen not
        r = pen | ~dst;
        break;
    case 15: // merge pen
        r = pen | dst;
        break;
    case 16: // white
        r = kColourBits;
        break;
    default:
        EndWithMessage(QStringLiteral("Invalid property value"));
    }
    // The inverting modes also flip the top byte, so it is masked off and set back to opaque. For
    // example, mode 6 on 0xFF0000FF gives 0x00FFFF00 before this line and 0xFFFFFF00 after it.
    return (r & kColourBits) | kOpaque;
}

// Row by row, then left to right. Equal points end up next to each other, which std::unique in
// SortUnique relies on.
bool PointLess(const QPoint &a, const QPoint &b)
{
    return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x();
}

void SortUnique(PixelList &pixels)
{
    std::sort(pixels.begin(), pixels.end(), PointLess);
    pixels.erase(std::unique(pixels.begin(), pixels.end()), pixels.end());
}

QRgb *Row(QImage &image, int y)
{
    return reinterpret_cast<QRgb *>(image.scanLine(y));
}

} // namespace

void Apply(QImage &image, PixelList pixels, int32_t colour, int penMode)
{
    // A pixel listed twice would be combined twice, and in mode 7 the second pass would undo the
    // first: 0 ^ 0xFF is 0xFF, then 0xFF ^ 0xFF is 0 again. The list is taken by value, so the
    // sorting does not disturb the caller's copy.
    SortUnique(pixels);
    const QRgb pen = ToQRgb(colour);
    const QRect bounds = image.rect();
    for (const QPoint &p : pixels) {
        // This test must come before Row(), because a point outside the image would address memory
        // outside its rows.
        if (!bounds.contains(p))
            continue;
        QRgb &px = Row(image, p.y())[p.x()];
        px = Combine(px, pen, penMode);
    }
}

void FillBox(QImage &image, int x1, int y1, int x2, int y2, int32_t colour, int penMode)
{
    // The corners may come in any order. A QRect built from two points includes both of them, so
    // equal corners give a box of one pixel.
    const QRect box = QRect(QPoint(std::min(x1, x2), std::min(y1, y2)),
                            QPoint(std::max(x1, x2), std::max(y1, y2))) &
                      image.rect();
    if (box.isEmpty())
        return;
    const QRgb pen = ToQRgb(colour);
    for (int y = box.top(); y <= box.bottom(); ++y) {
        QRgb *row = Row(image, y);
        for (int x = box.left(); x <= box.right(); ++x)
            row[x] = Combine(row[x], pen, penMode);
    }
}

PixelList LinePixels(QPoint a, QPoint b, bool includeEnd, const QRect &clip)
{
    PixelList pixels;
    // The differences are taken in 64 bits, because two int coordinates far apart can differ by
    // more than an int holds.
    const int64_t dx = int64_t(b.x()) - a.x();
    const int64_t dy = int64_t(b.y()) - a.y();
    const int64_t adx = std::llabs(dx);
    const int64_t ady = std::llabs(dy);
    const int sx = dx < 0 ? -1 : 1;
    const int sy = dy < 0 ? -1 : 1;
    const int64_t steps = std::max(adx, ady);
    // Both ends are the same pixel. Returning here also keeps major, a divisor in the loop below,
    // from being zero.
    if (steps == 0) {
        if (includeEnd && clip.contains(a))
            pixels.push_back(a);
        return pixels;
    }
    // Steps run from 0 at a to steps at b, so leaving out b means stopping one step earlier.
    const int64_t last = includeEnd ? steps : steps - 1;
    const bool xMajor = adx >= ady;
    // Only the steps whose major coordinate lies within the clip are walked, so a line that
    // runs far outside the image costs no more than one across it.
    const int64_t start = xMajor ? a.x() : a.y();
    const int64_t lo = xMajor ? clip.left() : clip.top();
    const int64_t hi = xMajor ? clip.right() : clip.bottom();
    const int s = xMajor ? sx : sy;
    // Turns the clip's range on the major axis into a range of steps. Going left from x = 10 with
    // a clip of 0 to 4, first is 10 - 4 = 6 and stop is 10 - 0 = 10, so the walk covers x = 4 down
    // to 0. When the line misses the range, first ends up above stop and the loop does not run.
    int64_t first = s > 0 ? lo - start : start - hi;
    int64_t stop = s > 0 ? hi - start : start - lo;
    first = std::max<int64_t>(first, 0);
    stop = std::min<int64_t>(stop, last);
    const int64_t major = xMajor ? adx : ady;
    const int64_t minor = xMajor ? ady : adx;
    // From (0, 0) to (4, 2) the offsets for i = 0 to 4 are 0, 1, 1, 2, 2. Halves round away from
    // a, so the same line drawn from b to a can take other pixels: it passes (3, 1) where this one
    // passes (3, 2).
    for (int64_t i = first; i <= stop; ++i) {
        // The minor coordinate is i * minor / major rounded to the nearest, a half onwards.
        const int64_t offset = (2 * i * minor + major) / (2 * major);
        const int64_t px = xMajor ? a.x() + sx * i : a.x() + sx * offset;
        const int64_t py = xMajor ? a.y() + sy * offset : a.y() + sy * i;
        const QPoint p{int(px), int(py)};
        // The range of steps limits the major coordinate alone; the minor one can still be outside
        // the clip.
        if (clip.contains(p))
            pixels.push_back(p);
    }
    return pixels;
}

PixelList WidenPen(const PixelList &pixels, int width)
{
    // Widths of zero and below are treated as 1. For wider pens the result reaches beyond the
    // given pixels, so a line clipped to the image before widening lacks the part of the pen that
    // would reach in from outside.
    if (width <= 1)
        return pixels;
    // A round pen: the pixels whose centres lie within width / 2 of the pen's centre.
    const int low = -(width - 1) / 2;
    // An even width has no middle pixel, so the centre falls between two. Width 4 gives offsets -1
    // to 2 about 0.5 and drops the four corners (1.5² + 1.5² = 4.5 > 4), leaving 12 pixels. Width
    // 3 gives -1 to 1 about 0 and keeps all 9, since 1 + 1 <= 2.25.
    const double centre = low + (width - 1) / 2.0;
    const double radius2 = (width / 2.0) * (width / 2.0);
    PixelList pen;
    for (int oy = low; oy < low + width; ++oy) {
        for (int ox = low; ox < low + width; ++ox) {
            const double ex = ox - centre;
            const double ey = oy - centre;
            if (ex * ex + ey * ey <= radius2)
                pen.emplace_back(ox, oy);
        }
    }
    PixelList wide;
    wide.reserve(pixels.size() * pen.size());
    for (const QPoint &p : pixels) {
        for (const QPoint &o : pen)
            wide.push_back(p + o);
    }
    // The pens stamped at neighbouring pixels overlap heavily, so most lists shrink here.
    SortUnique(wide);
    return wide;
}

PixelList EllipsePixels(QPoint centre, int radiusX, int radiusY, const QRect &clip)
{
    PixelList pixels;
    // The sign of a radius is ignored.
    const int64_t a = std::abs(radiusX);
    const int64_t b = std::abs(radiusY);
    const QRect box(QPoint(centre.x() - int(a), centre.y() - int(b)),
                    QPoint(centre.x() + int(a), centre.y() + int(b)));
    // An ellipse whose bounding box misses the clip is skipped whole. Otherwise the full quarter
    // is walked, so the cost follows the radii and not the clip.
    if (!box.intersects(clip))
        return pixels;
    // The algorithm walks one quarter of the ellipse and mirrors it. On the axes the mirrored
    // points coincide, which is why the list goes through SortUnique before it is returned.
    auto plot4 = [&](int64_t x, int64_t y) {
        for (const QPoint &p : {QPoint(centre.x() + int(x), centre.y() + int(y)),
                                QPoint(centre.x() - int(x), centre.y() + int(y)),
                                QPoint(centre.x() + int(x), centre.y() - int(y)),
                                QPoint(centre.x() - int(x), centre.y() - int(y))}) {
            if (clip.contains(p))
                pixels.push_back(p);
        }
    };
    // With one radius zero the ellipse is a straight segment through the centre, and with both
    // zero it is a single pixel.
    if (a == 0 || b == 0) {
        for (int64_t i = 0; i <= std::max(a, b); ++i)
            plot4(a == 0 ? 0 : i, b == 0 ? 0 : i);
        SortUnique(pixels);
        return pixels;
    }
    // Midpoint algorithm in two regions: steps in x while the slope is flatter than 1, then in y.
    const double a2 = double(a) * a;
    // Doubles, because a² * b² below would overflow 64-bit integers once both radii reach about
    // 55,000.
    const double b2 = double(b) * b;
    int64_t x = 0;
    int64_t y = b;
    // d1 is the ellipse equation at (x + 1, y - 0.5), midway between the two candidate pixels.
    // Below zero the midpoint is inside and y stays. With radii 4 and 3 it starts at 9 - 48 + 4 =
    // -35, and this region plots (0, 3), (1, 3), (2, 3) and (3, 2).
    double d1 = b2 - a2 * b + 0.25 * a2;
    while (b2 * x < a2 * y) {
        plot4(x, y);
        if (d1 < 0) {
            ++x;
            d1 += b2 * (2 * x + 1);
        } else {
            ++x;
            --y;
            d1 += b2 * (2 * x + 1) - 2 * a2 * y;
        }
    }
    // The same equation at (x + 0.5, y - 1), worked out afresh from where the first region
    // stopped. Above zero the midpoint is outside and x stays. With radii 4 and 3 it starts at (4,
    // 1) with 38.25 and plots (4, 1) and (4, 0).
    double d2 = b2 * (x + 0.5) * (x + 0.5) + a2 * double(y - 1) * (y - 1) - a2 * b2;
    // The walk includes y = 0, the row through the centre, where the leftmost and rightmost pixels
    // lie.
    while (y >= 0) {
        plot4(x, y);
        if (d2 > 0) {
            --y;
            d2 += a2 * (1 - 2 * y);
        } else {
            --y;
            ++x;
            d2 += b2 * (2 * x) + a2 * (1 - 2 * y);
        }
    }
    SortUnique(pixels);
    return pixels;
}

void DrawText(QImage &image, int x, int y, const QString &text, const QFont &font, int32_t colour,
              int escapement)
{
    if (text.isEmpty())
        return;
    const QFontMetrics metrics(MetricsFont(font));
    const int advance = metrics.horizontalAdvance(text);
    const int height = metrics.height();
    const InkRows band = InkBand(font);
    // Room for glyphs that reach beyond their advance (italics, bold overhang, accents).
    const int pad = height;
    const QRectF cell(-pad, -pad, advance + 2 * pad, height + 2 * pad);
    QTransform place;
    // QTransform applies the later call first: the text is turned about its own origin and then
    // moved to (x, y). Qt turns clockwise for positive angles on a y-down image, hence the minus;
    // an escapement of 900 makes the text run upwards.
    place.translate(x, y);
    place.rotate(-escapement / 10.0);
    // The upright rectangle around the turned cell, grown to whole pixels and cut to the image.
    // The copy loop at the end relies on it lying inside the image.
    const QRect bounds = place.mapRect(cell).toAlignedRect() & image.rect();
    if (bounds.isEmpty())
        return;

    // The glyphs are rendered into a mask first, so that only the pixels they cover change.
    QImage mask(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so the mask must be cleared before its alpha is
    // read as coverage.
    mask.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the mask before the
        // mask's pixels are read.
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        // Shifts image coordinates to mask coordinates after placing the text. With bounds
        // starting at (44, 34), a point that belongs at (50, 40) in the image lands at (6, 6) in
        // the mask.
        painter.setTransform(place * QTransform::fromTranslate(-bounds.x(), -bounds.y()));
        painter.setFont(font);
        painter.setPen(Qt::black);
        // The lowest int as the first row marks a font without a band; its text is drawn in one
        // go. Drawing takes the baseline as its y, so the ascent puts the cell's top at 0.
        if (band.first == std::numeric_limits<int>::min()) {
            painter.drawText(QPointF(0, metrics.ascent()), text);
        } else {
            // Each glyph inks only its own cell's band, so that repainting the cells it was
            // printed in takes all of it away.
            int left = 0;
            for (const QChar ch : text) {
                const int width = metrics.horizontalAdvance(ch);
                // The clip is set in the text's own coordinates, so it turns with the text, and
                // each call replaces the previous character's clip. The band's last row is
                // included: rows 2 to 13 make a height of 12.
                painter.setClipRect(QRect(left, band.first, width, band.last - band.first + 1));
                painter.drawText(QPointF(left, metrics.ascent()), QString(ch));
                left += width;
            }
        }
    }
    const QRgb pen = ToQRgb(colour);
    for (int my = 0; my < mask.height(); ++my) {
        const QRgb *source = reinterpret_cast<const QRgb *>(mask.constScanLine(my));
        QRgb *row = Row(image, bounds.y() + my);
        for (int mx = 0; mx < mask.width(); ++mx) {
            // A pixel is either replaced by the pen colour or left alone, with no blending, so
            // text drawn again in the background colour leaves no fringe of mixed shades.
            if (qAlpha(source[mx]) >= 128)
                row[bounds.x() + mx] = pen;
        }
    }
}

} // namespace raster

namespace
{

using raster::PixelList;

bool SameColour(QRgb a, QRgb b)
{
    return ((a ^ b) & 0x00FFFFFF) == 0;
}

// The part of a w x h block at (x, y) of dest, taken from (sx, sy) of src, that lies inside
// both images. Returns false when nothing is left.
bool ClipBlock(const QImage &dest, int &x, int &y, int &w, int &h, const QImage &src, int &sx,
               int &sy)
{
    if (w <= 0 || h <= 0)
        return false;
    const QRect wanted(x, y, w, h);
    // The source block is cut to its image first and then moved into destination coordinates, so
    // that one intersection settles both limits.
    const QRect fromSource = QRect(sx, sy, w, h).intersected(src.rect()).translated(x - sx, y - sy);
    const QRect done = wanted & fromSource & dest.rect();
    if (done.isEmpty())
        return false;
    // The source corner moves by as much as the destination corner, so this must happen before x
    // and y are overwritten. With x = -3, sx = 0 and w = 10 in images wide enough, the result is x
    // = 0, sx = 3 and w = 7.
    sx += done.x() - x;
    sy += done.y() - y;
    x = done.x();
    y = done.y();
    w = done.width();
    h = done.height();
    return true;
}

void PolygonOn(QImage &image, const std::vector<QPoint> &points, int32_t pen,
               std::optional<int32_t> brush, int penMode)
{
    if (points.empty())
        return;
    const size_t n = points.size();
    // Fewer than three points enclose nothing, so just the outline is drawn.
    if (brush && n >= 3) {
        int top = points[0].y();
        int bottom = points[0].y();
        for (const QPoint &p : points) {
            top = std::min(top, p.y());
            bottom = std::max(bottom, p.y());
        }
        top = std::max(top, 0);
        bottom = std::min(bottom, image.height() - 1);
        PixelList inside;
        std::vector<double> crossings;
        for (int y = top; y <= bottom; ++y) {
            // Vertices have whole coordinates and the scan line runs at a half, so it cannot pass
            // through a vertex. Crossings therefore come in pairs, and a horizontal edge fails
            // both tests below, which keeps the division from meeting a zero.
            const double yc = y + 0.5;
            crossings.clear();
            for (size_t i = 0; i < n; ++i) {
                const QPointF p = points[i];
                const QPointF q = points[(i + 1) % n];
                if ((p.y() <= yc && yc < q.y()) || (q.y() <= yc && yc < p.y()))
                    crossings.push_back(p.x() + (yc - p.y()) * (q.x() - p.x()) / (q.y() - p.y()));
            }
            std::sort(crossings.begin(), crossings.end());
            for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
                // Pixels whose centres lie between the two crossings.
                const int from = std::max(0, int(std::ceil(crossings[i] - 0.5)));
                // The right end is excluded. Crossings at 2.0 and 5.0 give from = 2 and to = 5, so
                // pixels 2, 3 and 4 are filled, with centres 2.5 to 4.5. A centre exactly on a
                // crossing belongs to the span that starts there.
                const int to = std::min(image.width(), int(std::ceil(crossings[i + 1] - 0.5)));
                for (int x = from; x < to; ++x)
                    inside.emplace_back(x, y);
            }
        }
        // The interior goes first and the outline over it. Where they share pixels, the pen
        // combines with what the brush left, which matters in modes other than copy.
        raster::Apply(image, std::move(inside), *brush, penMode);
    }
    PixelList outline;
    for (size_t i = 0; i < n; ++i) {
        // An edge leaves out its end because the next edge starts there. A single point has no
        // next edge, so it asks for its end and yields one pixel.
        const PixelList edge =
            raster::LinePixels(points[i], points[(i + 1) % n], n == 1, image.rect());
        outline.insert(outline.end(), edge.begin(), edge.end());
    }
    // The edges are applied as one list, so pixels where they cross or retrace each other are
    // combined once. With two points the line is walked both ways and still survives an xor pen.
    raster::Apply(image, std::move(outline), pen, penMode);
}

void RoundRectOn(QImage &image, int left, int top, int right, int bottom, int ellipseWidth,
                 int ellipseHeight, int32_t pen, std::optional<int32_t> brush, int penMode)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (right - left < 1 || bottom - top < 1)
        return;
    // The rounding cannot exceed the side it sits on: an ellipse width of 10 on a rectangle 6 wide
    // gives a radius of 3.
    const double a = std::min(std::abs(ellipseWidth), right - left) / 2.0;
    const double b = std::min(std::abs(ellipseHeight), bottom - top) / 2.0;
    // A pixel belongs to the shape when its centre lies inside the rounded rectangle.
    auto inside = [&](int x, int y) {
        if (x < left || x >= right || y < top || y >= bottom)
            return false;
        // Without a radius in either direction the corners are square, and the divisions by a and
        // b are avoided.
        if (a <= 0 || b <= 0)
            return true;
        const double px = x + 0.5;
        const double py = y + 0.5;
        // Takes the nearest point of the inner rectangle that joins the corner centres; along the
        // straight sides one of the differences is zero. With left and top 0 and both radii 4,
        // pixel (0, 0) gives 0.766 + 0.766 = 1.53 and is outside, while (1, 1) gives 0.39 + 0.39 =
        // 0.78 and is inside.
        const double cx = px < left + a ? left + a : (px > right - a ? right - a : px);
        const double cy = py < top + b ? top + b : (py > bottom - b ? bottom - b : py);
        const double ex = (px - cx) / a;
        const double ey = (py - cy) / b;
        return ex * ex + ey * ey <= 1.0;
    };
    PixelList outline;
    PixelList interior;
    const QRect area = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) & image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!inside(x, y))
                continue;
            // A pixel is outline when one of its four neighbours is outside the shape. The
            // neighbours are tested against the shape and not the image, so a shape cut off by the
            // image's border gets no line along the cut.
            const bool edge =
                !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            (edge ? outline : interior).emplace_back(x, y);
        }
    }
    // The two lists share no pixel, so each pixel is combined once in whatever pen mode; the order
    // of the two calls does not matter.
    if (brush)
        raster::Apply(image, std::move(interior), *brush, penMode);
    raster::Apply(image, std::move(outline), pen, penMode);
}

} // namespace

void FillRect(QImage &image, const Rect &rect, int32_t colour)
{
    // An empty or reversed rectangle paints nothing. Without this test FillBox would swap the
    // corners and fill it.
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    // FillBox includes both corners, so the exclusive edges move in by one: left 0 and right 10
    // fill columns 0 to 9.
    raster::FillBox(image, rect.left, rect.top, rect.right - 1, rect.bottom - 1, colour, vbCopyPen);
}

void FillRect(PictureBox &box, const Rect &rect, int32_t colour)
{
    FillRect(box.image(), rect, colour);
    box.update();
}

bool BitBlt(QImage &dest, int x, int y, int w, int h, const QImage &src, int sx, int sy,
            uint32_t rop)
{
    // Checked before clipping, so an unknown operation is reported even when the block lies wholly
    // outside. A known operation with nothing left to copy still returns true.
    if (rop != SRCCOPY && rop != SRCPAINT && rop != SRCAND && rop != SRCINVERT)
        return false;
    if (!ClipBlock(dest, x, y, w, h, src, sx, sy))
        return true;
    // Reading the block whole first makes a copy within one image behave like memmove.
    const QImage block = src.copy(sx, sy, w, h).convertToFormat(raster::kFormat);
    for (int row = 0; row < h; ++row) {
        const QRgb *from = reinterpret_cast<const QRgb *>(block.constScanLine(row));
        QRgb *to = reinterpret_cast<QRgb *>(dest.scanLine(y + row)) + x;
        for (int col = 0; col < w; ++col) {
            QRgb v = from[col];
            switch (rop) {
            case SRCPAINT:
                v = to[col] | v;
                break;
            case SRCAND:
                v = to[col] & v;
                break;
            case SRCINVERT:
                v = to[col] ^ v;
                break;
            default:
                break;
            }
            // The operations work on the top byte too, and xor of two opaque pixels clears it, so
            // it is set back to opaque here.
            to[col] = (v & 0x00FFFFFF) | 0xFF000000;
        }
    }
    return true;
}

bool BitBlt(PictureBox &dest, int x, int y, int w, int h, const QImage &src, int sx, int sy,
            uint32_t rop)
{
    const bool done = BitBlt(dest.image(), x, y, w, h, src, sx, sy, rop);
    dest.update();
    return done;
}

void TransparentBlt(QImage &dest, int x, int y, int w, int h, const QImage &src, int sx, int sy,
                    int32_t keyColour)
{
    if (!ClipBlock(dest, x, y, w, h, src, sx, sy))
        return;
    // As in BitBlt, the copy lets source and destination be the same image, and the conversion
    // lets the rows be read as QRgb whatever format src has.
    const QImage block = src.copy(sx, sy, w, h).convertToFormat(raster::kFormat);
    const QRgb key = ToQRgb(keyColour);
    for (int row = 0; row < h; ++row) {
        const QRgb *from = reinterpret_cast<const QRgb *>(block.constScanLine(row));
        QRgb *to = reinterpret_cast<QRgb *>(dest.scanLine(y + row)) + x;
        for (int col = 0; col < w; ++col) {
            // Both sides of the comparison have been through 32-bit colour, and the match is
            // exact: a shade one step away from the key is copied.
            if (!SameColour(from[col], key))
                to[col] = from[col] | 0xFF000000;
        }
    }
}

void TransparentBlt(PictureBox &dest, int x, int y, int w, int h, const QImage &src, int sx, int sy,
                    int32_t keyColour)
{
    TransparentBlt(dest.image(), x, y, w, h, src, sx, sy, keyColour);
    dest.update();
}

void TextOut(PictureBox &box, int x, int y, const QString &text)
{
    // The text is converted for the same font name that the box draws with, because DrawText
    // expects Unicode.
    raster::DrawText(box.image(), x, y, GlyphText(text, box.FontName()), box.textFont(),
                     box.ForeColor());
    box.update();
}

void TextOutRotated(PictureBox &box, int x, int y, const QString &text, const QString &fontName,
                    int pixelHeight, bool bold, int escapement)
{
    // The font is built from the arguments, so the box's own font plays no part; the box supplies
    // the colour.
    const QFont font = MakeFontPixels(fontName, pixelHeight, bold);
    raster::DrawText(box.image(), x, y, GlyphText(text, fontName), font, box.ForeColor(),
                     escapement);
    box.update();
}

void Polygon(QImage &image, const std::vector<QPoint> &points, int32_t pen,
             std::optional<int32_t> brush)
{
    PolygonOn(image, points, pen, brush, vbCopyPen);
}

void Polygon(PictureBox &box, const std::vector<QPoint> &points, int32_t pen,
             std::optional<int32_t> brush)
{
    // The image overload uses copy mode, while this one follows the box's DrawMode, for interior
    // and outline alike.
    PolygonOn(box.image(), points, pen, brush, box.DrawMode());
    box.update();
}

void RoundRect(QImage &image, int left, int top, int right, int bottom, int ellipseWidth,
               int ellipseHeight, int32_t pen, std::optional<int32_t> brush)
{
    RoundRectOn(image, left, top, right, bottom, ellipseWidth, ellipseHeight, pen, brush,
                vbCopyPen);
}

void RoundRect(PictureBox &box, int left, int top, int right, int bottom, int ellipseWidth,
               int ellipseHeight, int32_t pen, std::optional<int32_t> brush)
{
    RoundRectOn(box.image(), left, top, right, bottom, ellipseWidth, ellipseHeight, pen, brush,
                box.DrawMode());
    box.update();
}

bool FloodFill(QImage &image, int x, int y, int32_t border, int32_t fill)
{
    if (!image.rect().contains(x, y))
        return false;
    const QRgb edge = ToQRgb(border);
    const int w = image.width();
    const int h = image.height();
    auto at = [&](int px, int py) {
        return reinterpret_cast<const QRgb *>(image.constScanLine(py))[px];
    };
    // A seed on the border has no region to fill.
    if (SameColour(at(x, y), edge))
        return false;
    // The region is found first and painted afterwards, so that a fill colour that is already
    // inside the region does not stop the search.
    std::vector<uint8_t> seen(size_t(w) * size_t(h), 0);
    PixelList region;
    // An explicit stack instead of recursion, so a large region cannot exhaust the call stack.
    PixelList stack{QPoint(x, y)};
    // Pixels are marked when pushed, not when popped. A pixel thus enters the stack once at most,
    // and neither the stack nor the region outgrows the image.
    seen[size_t(y) * w + x] = 1;
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        region.push_back(p);
        for (const QPoint &q : {QPoint(p.x() + 1, p.y()), QPoint(p.x() - 1, p.y()),
                                QPoint(p.x(), p.y() + 1), QPoint(p.x(), p.y() - 1)}) {
            if (q.x() < 0 || q.y() < 0 || q.x() >= w || q.y() >= h)
                continue;
            uint8_t &mark = seen[size_t(q.y()) * w + q.x()];
            // Border pixels are not marked, just tested again from other neighbours. Diagonal
            // neighbours are not visited, so a border whose pixels touch at corners alone still
            // holds the fill.
            if (mark || SameColour(at(q.x(), q.y()), edge))
                continue;
            mark = 1;
            stack.push_back(q);
        }
    }
    const QRgb colour = ToQRgb(fill);
    // The region holds unique points inside the image, so they are written straight away without
    // Apply's sorting and bounds test, and no pen mode is involved.
    for (const QPoint &p : region)
        reinterpret_cast<QRgb *>(image.scanLine(p.y()))[p.x()] = colour;
    return true;
}

bool FloodFill(PictureBox &box, int x, int y, int32_t border, int32_t fill)
{
    const bool done = FloodFill(box.image(), x, y, border, fill);
    box.update();
    return done;
}

} // namespace pf
