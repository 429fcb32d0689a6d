/*
 * Places bars, lines and boxes by asking a DrawSurface for the left edge of a column (L) and the
 * top of a row (T), adjusting by parts of a cell, and handing the resulting corners to the
 * surface's picture box. Surfaces are fetched inside the routines and not kept, so a change of
 * margins or cell size takes effect at the next call. gDrawTarget lasts for a single drawing: the
 * routines that read it clear it on their way out, and a caller has to set it again before the
 * next one. Pen mode and pen width belong to the box and outlive a call, so routines that change
 * them put them back.
 */
#include "engine/graphics/cell_drawing.h"

#include "engine/graphics/graphics_internal.h"
#include "engine/text/draw_target.h"
#include "platform/colors.h"
#include "platform/fatal.h"
#include "platform/gdi.h"
#include "platform/runtime.h"
#include "platform/surface.h"

#include <cmath>

using graphics_internal::BoxRect;
using graphics_internal::FilledBoxRect;
using graphics_internal::Nearest;
using graphics_internal::PixelBox;

namespace
{

// The converters of the lesson-window frame.
double CellPixel(int16_t mode, double edge, double size)
{
    // Only the middle goes through Nearest; the two edges come back as they are and are made whole
    // by CInt in RowToPixel and ColToPixel.
    switch (mode) {
    case 1:
        return Nearest(edge + size / 2);
    case 2:
        return edge;
    case 3:
        return edge + size;
    default:
        pf::EndProgram();
    }
}

void VerticalBar(double col, double rp1, double rp2, int thickness, int32_t colr)
{
    const DrawSurface s = LessonSurface();
    const int x = Nearest(s.L(col) + s.cellWidth / 2);
    const int y1 = Nearest(s.T(rp1));
    // The bar stops 4 pixels short of the cell height. LineBox includes its corners, hence the
    // thickness - 1 below: 3 pixels from x = 24 cover 24 to 26.
    const int y2 = Nearest(s.T(rp2) + s.cellHeight - 4);
    s.box->LineBox(x, y1, x + thickness - 1, y2, colr, true);
}

} // namespace

int16_t RowToPixel(int16_t mode, int16_t row)
{
    const DrawSurface s = LessonSurface();
    return pf::CInt(CellPixel(mode, s.T(row), s.cellHeight));
}

int16_t ColToPixel(int16_t mode, int16_t col)
{
    const DrawSurface s = LessonSurface();
    return pf::CInt(CellPixel(mode, s.L(col), s.cellWidth));
}

int16_t CellCenterX(double col)
{
    const DrawSurface s = LessonSurface();
    // Floor takes a centre that falls on half a pixel down to the lower one, so the result can
    // differ from ColToPixel with mode 1, which goes through Nearest.
    return pf::CInt(std::floor(s.L(col) + s.cellWidth / 2));
}

int16_t CellCenterY(double row)
{
    const DrawSurface s = LessonSurface();
    return pf::CInt(std::floor(s.T(row) + 4 + s.cellHeight / 2));
}

void kbDrawHorizLine(float rp, float col1, float col2, int16_t thickness)
{
    const DrawSurface s = LessonSurface();
    DrawHorizBar(s, rp, col1, col2, thickness, s.box->ForeColor());
}

void kbDrawHorizLineWithColor(float rp, float col1, float col2, int16_t thickness, int32_t colr)
{
    const DrawSurface s = DrawTargetSurface(gDrawTarget);
    if (s.frame == CellFrame::CommentBox) {
        // Comment boxes draw their lines in the plain frame, without the inset of their boxes.
        const int y = Nearest(s.cellHeight * (rp - 1) + s.cellHeight / 2);
        // The last column counts in full, less 1 because the box includes its corner: with cells
        // 12 pixels wide, columns 2 to 3 run from x = 12 to 35.
        const int x1 = Nearest(s.cellWidth * (col1 - 1));
        const int x2 = Nearest(s.cellWidth * (col2 - 1) + s.cellWidth - 1);
        s.box->LineBox(x1, y, x2, y + thickness - 1, colr, true);
    } else {
        DrawHorizBar(s, rp, col1, col2, thickness, colr);
    }
    // Reached from both branches, so a target chosen for this bar can't leak into the next
    // drawing.
    gDrawTarget = 0;
}

void kbDrawVertLine(float col, float rp1, float rp2, int16_t thickness)
{
    VerticalBar(col, rp1, rp2, thickness, LessonSurface().box->ForeColor());
}

void kbDrawVertLineWithColor(float col, float rp1, float rp2, int16_t thickness, int32_t colr)
{
    VerticalBar(col, rp1, rp2, thickness, colr);
}

void kbDrawDiagonalLineWithColor(double rp1, double col1, double rp2, double col2, double thickness,
                                 int32_t colr)
{
    const DrawSurface s = LessonSurface();
    pf::PictureBox &box = *s.box;
    // The pen width stays with the box, so it is kept here and put back after the line; otherwise
    // later lines there would come out this thick.
    const int keptWidth = box.DrawWidth();
    box.setDrawWidth(pf::CInt(thickness));
    const double w2 = s.cellWidth / 2;
    const double h2 = s.cellHeight / 2;
    box.Line(s.L(col1) + w2, s.T(rp1) + h2, s.L(col2) + w2, s.T(rp2) + h2, colr);
    box.setDrawWidth(keptWidth);
}

void kbDrawBox(float rp1, float cp1, float rp2, float cp2, int32_t colr, int16_t thickness)
{
    const DrawSurface s = DrawTargetSurface(gDrawTarget);
    const PixelBox r = BoxRect(s, rp1, cp1, rp2, cp2);
    // Each pass draws a one-pixel outline one pixel further in: corners (10, 10) and (50, 40) with
    // thickness 2 also give (11, 11) to (49, 39). A thickness of 0 draws nothing but still resets
    // the target.
    for (int i = 0; i < thickness; ++i)
        s.box->LineBox(r.x1 + i, r.y1 + i, r.x2 - i, r.y2 - i, colr);
    gDrawTarget = 0;
}

void kbDrawBoxFilled(float rp1, float cp1, float rp2, float cp2, int32_t colr)
{
    const DrawSurface s = DrawTargetSurface(gDrawTarget);
    const PixelBox r = FilledBoxRect(s, rp1, cp1, rp2, cp2);
    s.box->LineBox(r.x1, r.y1, r.x2, r.y2, colr, true);
    gDrawTarget = 0;
}

void DrawBoxBeveled(float rp1, float cp1, float rp2, float cp2, int32_t colr)
{
    const DrawSurface s = LessonSurface();
    pf::PictureBox &box = *s.box;
    const PixelBox r = BoxRect(s, rp1, cp1, rp2, cp2);
    const int x1 = r.x1, y1 = r.y1, x2 = r.x2, y2 = r.y2;
    constexpr int32_t kShadow = pf::Rgb(132, 132, 132);
    constexpr int32_t kLight = pf::Rgb(198, 198, 198);
    // The fill has to come first, as the edge lines are drawn on top of it.
    box.LineBox(x1, y1, x2, y2, colr, true);
    // Both shadow lines leave out their end points, the top right and bottom left corners, which
    // the white lines then take.
    box.Line(x1, y1, x2, y1, kShadow);
    box.Line(x1, y1, x1, y2, kShadow);
    // The outer bottom and right edges reach one pixel further, into the corner.
    box.Line(x1, y2, x2 + 1, y2, pf::vbWhite);
    box.Line(x2, y1, x2, y2 + 1, pf::vbWhite);
    box.Line(x1 + 1, y1 + 1, x2 - 1, y1 + 1, pf::vbBlack);
    box.Line(x1 + 1, y1 + 1, x1 + 1, y2 - 1, pf::vbBlack);
    // The light inner lines end at x2 and y2, which are left out, so they meet at (x2 - 1, y2 - 1)
    // without touching the white edge.
    box.Line(x1 + 1, y2 - 1, x2, y2 - 1, kLight);
    box.Line(x2 - 1, y1 + 1, x2 - 1, y2, kLight);
}

void kbDrawBoxInverse(double rp1, double cp1, double rp2, double cp2)
{
    const DrawSurface s = LessonSurface();
    pf::PictureBox &box = *s.box;
    // This mode writes NOT (pen XOR screen). With a blue pen, blue on blue gives 0 and inverts to
    // white, while white gives yellow and inverts to blue.
    box.setDrawMode(pf::vbNotXorPen);
    box.LineBox(s.L(cp1), s.T(rp1) + 4, s.L(cp2) + s.cellWidth, s.T(rp2) + s.cellHeight + 3,
                pf::vbBlue, true);
    // Without this, later drawing on the lesson window would go on mixing with what is already
    // there.
    box.setDrawMode(pf::vbCopyPen);
}
