/*
 * Draws geometry marks, rounded boxes, polygons, random dots and flood fills, mostly on the lesson
 * panel, after turning cell coordinates into pixels. Rounded boxes share one path that finds the
 * corners, sets pen and colour, draws through off-screen masks and then puts the printing colour
 * and pen width 1 back. Both flood fills end in one pixel routine. The dots read the shared
 * drawing target and reset it to 0, while the polygon takes its corners from the shared array,
 * which must be filled before the call.
 */
#include "engine/graphics/marks.h"

#include "engine/graphics/cell_drawing.h"
#include "engine/graphics/graphics_internal.h"
#include "engine/text/draw_target.h"
#include "engine/text/grid.h"
#include "engine/text/text_out.h"
#include "engine/text/transcript.h"
#include "engine/text/utilities.h"
#include "platform/colors.h"
#include "platform/fatal.h"
#include "platform/gdi.h"
#include "platform/runtime.h"
#include "platform/surface.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <utility>

using graphics_internal::BoxRect;
using graphics_internal::Nearest;
using graphics_internal::PixelBox;

pf::FixedArray2<double, 1, 10, 1, 2> gPoly;

namespace
{

// The program's value of pi, as the lessons store it.
constexpr double kPi = 3.14159265359;

// The arrowhead characters of the rays, by direction 1 to 8.
constexpr int kRayHeadCodes[8] = {136, 135, 138, 137, 215, 212, 214, 213};
constexpr int kRayLabelCode = 216;

// A rounded rectangle whose edge is drawn with a pen `width` pixels wide, centred on the
// one-pixel outline as a wide pen draws a figure's edge; the inside in the brush colour, or left
// alone.
void WideRoundRect(pf::PictureBox &box, int left, int top, int right, int bottom, int corner,
                   int width, int32_t pen, std::optional<int32_t> brush)
{
    // Half the pen width plus one spare pixel, so the rectangle handed to the transcript encloses
    // the part of the edge that lies outside the outline.
    const int half = width / 2 + 1;
    const TranscriptDrawing drawn(
        box, QRect(QPoint(left - half, top - half), QPoint(right + half, bottom + half)));
    if (width <= 1) {
        pf::RoundRect(box, left, top, right, bottom, corner, corner, pen, brush);
        return;
    }
    // The outline pixel itself counts as one of the width: width 4 gives 2 pixels outside, 1
    // inside and the outline, width 3 gives 1, 1 and the outline.
    const int outside = width / 2;
    const int inside = width - 1 - outside;
    const QSize size = box.image().size();
    // The whole figure of the outer edge, and the interior of the inner edge.
    QImage outer(size, pf::raster::kFormat);
    outer.fill(Qt::black);
    // The corner size is the full diameter of the corner ellipse, so moving the edge out by n
    // pixels adds 2n to it and keeps the curves concentric.
    pf::RoundRect(outer, left - outside, top - outside, right + outside, bottom + outside,
                  corner + 2 * outside, corner + 2 * outside, pf::vbWhite, pf::vbWhite);
    QImage inner(size, pf::raster::kFormat);
    inner.fill(Qt::black);
    // The black pen keeps the innermost edge pixels out of the white interior, so they fall to the
    // ring. The corner size is held at 0 or more, because a wide pen on a small corner would make
    // it negative.
    pf::RoundRect(inner, left + inside, top + inside, right - inside, bottom - inside,
                  std::max(0, corner - 2 * inside), std::max(0, corner - 2 * inside), pf::vbBlack,
                  pf::vbWhite);
    pf::raster::PixelList ring;
    pf::raster::PixelList interior;
    const QRgb white = qRgb(255, 255, 255);
    // The outer mask is white over the interior too, so the inner mask must be tested first;
    // otherwise the interior would be painted in the pen colour.
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            if (inner.pixel(x, y) == white)
                interior.emplace_back(x, y);
            else if (outer.pixel(x, y) == white)
                ring.emplace_back(x, y);
        }
    }
    // Both lists go through the panel's draw mode and share no pixel, so a combining mode such as
    // Xor acts once on each.
    if (brush)
        pf::raster::Apply(box.image(), std::move(interior), *brush, box.DrawMode());
    pf::raster::Apply(box.image(), std::move(ring), pen, box.DrawMode());
    box.update();
}

void RoundRectOfCells(double rp1, double cp1, double rp2, double cp2, int16_t drawwid,
                      int32_t colr1, std::optional<int32_t> colr2, double cornerSize)
{
    const DrawSurface s = LessonSurface();
    pf::PictureBox &box = *s.box;
    const PixelBox r = BoxRect(s, rp1, cp1, rp2, cp2);
    box.setForeColor(colr1);
    box.setDrawWidth(drawwid);
    WideRoundRect(box, r.x1, r.y1, r.x2, r.y2, pf::CInt(cornerSize), box.DrawWidth(),
                  box.ForeColor(), colr2);
    box.Refresh();
    RestoreColor();
    box.setDrawWidth(1);
}

void FloodFromPixel(int x, int y, int32_t paintColor, int32_t boundaryColor)
{
    pf::PictureBox &box = *LessonSurface().box;
    const TranscriptDrawing drawn(box, box.image().rect());
    // The fill takes the boundary colour before the paint colour, the reverse of this routine's
    // own parameters.
    pf::FloodFill(box, x, y, boundaryColor, paintColor);
    box.Refresh();
}

} // namespace

void kbIntegralSign(double rp, double col, double ht)
{
    IntegralSignOn(LessonSurface(), rp, col, ht);
}

void IntegralSignOn(const DrawSurface &s, double rp, double col, double ht)
{
    pf::PictureBox &box = *s.box;
    // Its lines in its own cell are its shape.
    NoteDrawnCharacter(box, rp, col, QStringLiteral("∫"));
    // At ht = 1 nothing is added; at ht = 3 both ends move out by 24 pixels.
    const double g = 12 * (ht - 1);
    const double ytop = s.T(rp) - 2 - g;
    const double ybot = s.T(rp) + s.cellHeight + 2 + g;
    // In its own cell the sign is its stem and what of its hooks reaches the cell: a sign taller
    // than its row is the stem alone, whatever its height.
    const int cellTop = pf::CInt(s.T(rp)) + 4;
    const int cellHeight = pf::CInt(s.cellHeight);
    // The hook positions are clamped to just outside the cell, so taller signs share one
    // description. With whole-pixel cells the lower hook is at cellHeight - 2 for ht = 1 and is
    // reported as such; for ht = 2 it is at cellHeight + 10 and becomes cellHeight.
    const TranscriptDrawnGlyph shape(
        box, QRect(pf::CInt(s.L(col)), cellTop, pf::CInt(s.cellWidth), cellHeight),
        QStringLiteral("integral sign, its hooks from %1 and %2 of its cell")
            .arg(QString::number(std::max(pf::CInt(ytop) - cellTop, -1)),
                 QString::number(std::min(pf::CInt(ybot) - cellTop, cellHeight))));
    const int keptWidth = box.DrawWidth();
    DrawWithTestFault(box, QStringLiteral("∫"), [&] {
        box.setDrawWidth(2);
        const double x = s.L(col) + s.cellWidth / 2;
        box.LineBox(x, ytop, x + 1, ybot, std::nullopt, true);
        box.setDrawWidth(3);
        // The top hook curls up and to the right, the bottom one down and to the left.
        box.Line(x, ytop, x + 1, ytop - 2);
        box.Line(x + 1, ytop - 2, x + 4, ytop - 2);
        box.Line(x + 4, ytop - 2, x + 5, ytop);
        box.Line(x, ybot, x - 1, ybot + 2);
        box.Line(x - 1, ybot + 2, x - 4, ybot + 2);
        box.Line(x - 4, ybot + 2, x - 5, ybot);
    });
    box.setDrawWidth(keptWidth);
}

void kbDrawArcLabel(double rp, double cp, double wd)
{
    const DrawSurface s = LessonSurface();
    pf::PictureBox &box = *s.box;
    const double w = s.cellWidth;
    const double h = s.cellHeight;
    double cx = 0, cy = 0, radius = 0, from = 0, to = 0;
    // The centre lies one radius below the arc's top, so both sizes peak at the same height, h *
    // (rp - 2). The angles are symmetric about half of pi, which centres the arc: it spans about
    // 27 pixels for two letters and 43 for three.
    if (wd == 2) {
        cx = w * cp + s.originX; // between the two letters
        cy = h * (rp - 2) + 22;
        radius = 22;
        from = 0.29 * kPi;
        to = 0.71 * kPi;
    } else if (wd == 3) {
        cx = w * cp + s.originX + w / 2; // over the middle letter
        cy = h * (rp - 2) + 42;
        radius = 42;
        from = 0.33 * kPi;
        to = 0.67 * kPi;
    } else {
        pf::EndProgram();
    }
    const int keptWidth = box.DrawWidth();
    box.setDrawWidth(2);
    box.Circle(cx, cy, radius, std::nullopt, from, to);
    box.setDrawWidth(keptWidth);
}

void kbDrawRay(double rayDir, double rp1, double cp1, double rp2, double cp2, double /*endpt*/)
{
    // Rounding goes to the even number on a half, so 8.5 becomes 8 and is accepted while 0.5
    // becomes 0 and is refused. The check comes before the table is indexed with dir - 1.
    const int dir = pf::CInt(rayDir);
    if (dir < 1 || dir > 8)
        pf::SubscriptOutOfRange();
    Locate(rp2, cp2);
    kbPrints(pf::Chr(kRayHeadCodes[dir - 1]));
    // The ray runs from the middle of the first cell to the middle of the head's cell.
    pf::PictureBox &box = *LessonSurface().box;
    box.Line(CellCenterX(cp1), CellCenterY(rp1), CellCenterX(cp2), CellCenterY(rp2));
}

void kbDrawRayLabel(double rp, double cp, double wd)
{
    const DrawSurface s = LessonSurface();
    // The head goes over the last letter: for rp = 5, cp = 10, wd = 3 it is printed in row 4,
    // column 12.
    Locate(rp - 1, cp + wd - 1);
    kbPrints(pf::Chr(kRayLabelCode));
    const double y = s.cellHeight * (rp - 2) + 1;
    const double x = s.cellWidth * (cp - 1) + 13;
    s.box->Line(x, y, x + s.cellWidth * (wd - 1) + 6, y);
}

void kbDrawRoundRect(double rp1, double cp1, double rp2, double cp2, int16_t drawwid, int32_t colr1)
{
    RoundRectOfCells(rp1, cp1, rp2, cp2, drawwid, colr1, std::nullopt, 15);
}

void kbDrawRoundRectFilled(double rp1, double cp1, double rp2, double cp2, int16_t drawwid,
                           int32_t colr1, int32_t colr2, std::optional<double> cornerSize)
{
    RoundRectOfCells(rp1, cp1, rp2, cp2, drawwid, colr1, colr2, cornerSize.value_or(15));
}

void kbDrawPoly(int16_t np, int32_t colr)
{
    if (np < 3)
        pf::EndProgram();
    auto corner = [](int i) {
        // Corners are rounded to whole cells, a half to the even one, so a fractional row or
        // column cannot place a corner between cells.
        const int16_t row = pf::CInt(gPoly(i, 1));
        const int16_t col = pf::CInt(gPoly(i, 2));
        return QPoint(ColToPixel(1, col), RowToPixel(1, row));
    };
    pf::PictureBox &box = *LessonSurface().box;
    const QPoint first = corner(1);
    const QPoint second = corner(2);
    box.Line(first.x(), first.y(), second.x(), second.y(), colr);
    // Each side starts where the previous line left the current position, so nothing may move that
    // position between the calls. With np = 3 the first line joins corners 1 and 2, i = 2 goes on
    // to corner 3 and i = 3 returns to corner 1.
    for (int i = 2; i <= np; ++i) {
        const QPoint next = i < np ? corner(i + 1) : first;
        box.Line(box.CurrentX(), box.CurrentY(), next.x(), next.y(), colr);
    }
}

void kbDrawRandomDots(float rp1, float cp1, float rp2, float cp2, int32_t borderColour,
                      int16_t borderThickness, int16_t borderFlag, int32_t dotColour,
                      std::optional<double> count)
{
    const DrawSurface s = DrawTargetSurface(gDrawTarget);
    pf::PictureBox &box = *s.box;
    PixelBox r = BoxRect(s, rp1, cp1, rp2, cp2);
    // Corners given in reverse order are swapped, so the random ranges and the border's inward
    // steps start from the upper left.
    if (r.x2 < r.x1)
        std::swap(r.x1, r.x2);
    if (r.y2 < r.y1)
        std::swap(r.y1, r.y2);
    const int32_t n = pf::CLng(count.value_or(5000));
    {
        const TranscriptDrawing drawn(box, QRect(QPoint(r.x1, r.y1), QPoint(r.x2, r.y2)));
        // Pixels are drawn independently and may repeat, so fewer than n distinct dots can appear.
        // A count of 0 or less draws none.
        for (int32_t i = 1; i <= n; ++i) {
            const int x = pf::CInt(Rand(r.x1, r.x2));
            const int y = pf::CInt(Rand(r.y1, r.y2));
            pf::raster::Apply(box.image(), {QPoint(x, y)}, dotColour, box.DrawMode());
        }
    }
    box.update();
    if (borderFlag == -1) {
        // The border thickens inwards: thickness 3 draws the box and two more, inset by 1 and 2
        // pixels.
        for (int i = 0; i < borderThickness; ++i)
            box.LineBox(r.x1 + i, r.y1 + i, r.x2 - i, r.y2 - i, borderColour);
    }
    // The target choice lasts for this one call; a lesson that wants another surface again must
    // set it anew.
    gDrawTarget = 0;
}

void Paint2(double rp, double cp, int32_t paintColor, int32_t boundaryColor)
{
    const DrawSurface s = LessonSurface();
    // Flooring first avoids rounding a half to the even pixel: a middle at 13.5 gives 13, where
    // rounding alone would give 14.
    const int x = pf::CInt(std::floor(s.L(cp) + s.cellWidth / 2));
    const int y = pf::CInt(std::floor(s.T(rp) + s.cellHeight / 2));
    FloodFromPixel(x, y, paintColor, boundaryColor);
}

void kbPaint(double pixelRow, double pixelCol, int32_t paintColor, int32_t boundaryColor)
{
    // The row is the vertical pixel and the column the horizontal one, so the two swap places
    // here.
    FloodFromPixel(pf::CInt(pixelCol), pf::CInt(pixelRow), paintColor, boundaryColor);
}
