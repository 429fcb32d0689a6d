#pragma once
// Pixel drawing on a surface's image in the manner of the Windows drawing calls the program was
// written against: rectangles with exclusive right and bottom edges, block transfers with raster
// operations, text at a top-left point, polygons, rounded rectangles, flood fill and rotated
// text. The raster helpers underneath are shared with the picture box's own drawing methods.
//
// Images are QImage::Format_RGB32; colours are 00BBGGRR values (colors.h). Every call clips to
// the image; the PictureBox overloads schedule a repaint of the box.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class QFont;

namespace pf
{

class PictureBox;

// Pen modes (a surface's DrawMode); every mode works on the 24 colour bits.
inline constexpr int vbCopyPen = 13;   // dst = pen
inline constexpr int vbXorPen = 7;     // dst = dst ^ pen
inline constexpr int vbNotXorPen = 10; // dst = ~(dst ^ pen)

// Raster operations of BitBlt.
inline constexpr uint32_t SRCCOPY = 0x00CC0020;   // dst = src
inline constexpr uint32_t SRCPAINT = 0x00EE0086;  // dst = dst | src
inline constexpr uint32_t SRCAND = 0x008800C6;    // dst = dst & src
inline constexpr uint32_t SRCINVERT = 0x00660046; // dst = dst ^ src

// A rectangle as the drawing calls take it: right and bottom are the first column and row
// outside it.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Fills the rectangle with a solid colour (pen mode ignored, as a brush fill).
void FillRect(QImage &image, const Rect &rect, int32_t colour);
void FillRect(PictureBox &box, const Rect &rect, int32_t colour);

// Copies the w x h block at (sx, sy) of src to (x, y) of dest with the raster operation.
// Source and destination may be the same image, overlapping in any direction: the block is
// read whole before anything is written. Returns false for an unknown operation.
bool BitBlt(QImage &dest, int x, int y, int w, int h, const QImage &src, int sx, int sy,
            uint32_t rop);
bool BitBlt(PictureBox &dest, int x, int y, int w, int h, const QImage &src, int sx, int sy,
            uint32_t rop);

// Copies the block like BitBlt's SRCCOPY, except that source pixels of the key colour (white
// unless told) leave the destination as it is.
void TransparentBlt(QImage &dest, int x, int y, int w, int h, const QImage &src, int sx, int sy,
                    int32_t keyColour = 0xFFFFFF);
void TransparentBlt(PictureBox &dest, int x, int y, int w, int h, const QImage &src, int sx, int sy,
                    int32_t keyColour = 0xFFFFFF);

// Text with the top-left corner of its first character cell at (x, y), in the box's font and
// ForeColor, on a transparent background. The text holds single-byte codes (fonts.h).
void TextOut(PictureBox &box, int x, int y, const QString &text);

// Text turned by escapement tenths of a degree anticlockwise about the top-left corner of its
// first character cell at (x, y), in a font of the given character height in pixels, in the
// box's ForeColor.
void TextOutRotated(PictureBox &box, int x, int y, const QString &text, const QString &fontName,
                    int pixelHeight, bool bold, int escapement);

// A closed polygon: the interior (even-odd rule, pixel centres) in the brush colour, or left
// alone without a brush, then the outline through every vertex in the pen colour.
// The box overload draws in the box's pen mode.
void Polygon(QImage &image, const std::vector<QPoint> &points, int32_t pen,
             std::optional<int32_t> brush);
void Polygon(PictureBox &box, const std::vector<QPoint> &points, int32_t pen,
             std::optional<int32_t> brush);

// A rectangle from (left, top) to (right - 1, bottom - 1) with corners rounded by an ellipse of
// ellipseWidth x ellipseHeight: a one-pixel outline in the pen colour around an interior in
// the brush colour (none: left alone). The box overload draws in the box's pen mode.
void RoundRect(QImage &image, int left, int top, int right, int bottom, int ellipseWidth,
               int ellipseHeight, int32_t pen, std::optional<int32_t> brush);
void RoundRect(PictureBox &box, int left, int top, int right, int bottom, int ellipseWidth,
               int ellipseHeight, int32_t pen, std::optional<int32_t> brush);

// Fills the 4-connected region around (x, y) that the border colour encloses. A seed on the
// border colour or outside the image paints nothing and returns false.
bool FloodFill(QImage &image, int x, int y, int32_t border, int32_t fill);
bool FloodFill(PictureBox &box, int x, int y, int32_t border, int32_t fill);

// The pixel work shared by the calls above and the picture box's drawing methods.
namespace raster
{

using PixelList = std::vector<QPoint>;

// Sets each listed pixel once (duplicates are dropped) in the pen mode; pixels outside the
// image are skipped. A pen mode outside 1 to 16 ends the program.
void Apply(QImage &image, PixelList pixels, int32_t colour, int penMode);

// Sets every pixel of the box with corners (x1, y1) and (x2, y2), both included.
void FillBox(QImage &image, int x1, int y1, int x2, int y2, int32_t colour, int penMode);

// The pixels of the line from a to b, with or without b; only those inside clip are listed.
PixelList LinePixels(QPoint a, QPoint b, bool includeEnd, const QRect &clip);

// Each pixel widened to a round pen of the given width (width 1 lists them as they are).
PixelList WidenPen(const PixelList &pixels, int width);

// The outline of the ellipse with the given radii about the centre (midpoint algorithm);
// only pixels inside clip are listed.
PixelList EllipsePixels(QPoint centre, int radiusX, int radiusY, const QRect &clip);

// Draws text (already in Unicode, GlyphText) with the top-left corner of its first character
// cell at (x, y), turned by escapement tenths of a degree anticlockwise, in copy mode.
void DrawText(QImage &image, int x, int y, const QString &text, const QFont &font, int32_t colour,
              int escapement = 0);

// The image format of every surface.
inline constexpr QImage::Format kFormat = QImage::Format_RGB32;

} // namespace raster

} // namespace pf
