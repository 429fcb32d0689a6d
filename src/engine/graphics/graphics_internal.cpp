/*
 * Turns a block of cells into inclusive pixel corners for outlined and filled boxes. Both kinds
 * share one helper and differ only in a downward offset, and the surface's frame decides whether
 * the cell geometry or the comment-box inset applies.
 */
#include "engine/graphics/graphics_internal.h"

#include "platform/runtime.h"

namespace graphics_internal
{

int16_t Nearest(double v)
{
    return pf::CInt(v);
}

namespace
{

PixelBox CommentBoxInset(const DrawSurface &s, double rp1, double cp1, double rp2, double cp2)
{
    // The box's text starts 4 pixels in and 2 down; the right edge stays 4 pixels left of the
    // inset cell's right edge.
    const double w = s.cellWidth;
    const double h = s.cellHeight;
    // The cell width enters only through the column offset, so with cp1 = cp2 = 1 the box runs
    // from x = 4 to x = 15 at every width.
    return {Nearest(w * (cp1 - 1) + 4), Nearest(h * (rp1 - 1) + 2), Nearest(w * (cp2 - 1) + 4 + 11),
            Nearest(h * (rp2 - 1) + 2 + (h - 1))};
}

PixelBox CellsRect(const DrawSurface &s, double rp1, double cp1, double rp2, double cp2,
                   double down)
{
    if (s.frame == CellFrame::CommentBox)
        return CommentBoxInset(s, rp1, cp1, rp2, cp2);
    return {Nearest(s.L(cp1)), Nearest(s.T(rp1) + down), Nearest(s.L(cp2) + s.cellWidth - 1),
            Nearest(s.T(rp2) + down + s.cellHeight - 1)};
}

} // namespace

PixelBox BoxRect(const DrawSurface &s, double rp1, double cp1, double rp2, double cp2)
{
    return CellsRect(s, rp1, cp1, rp2, cp2, 0);
}

PixelBox FilledBoxRect(const DrawSurface &s, double rp1, double cp1, double rp2, double cp2)
{
    return CellsRect(s, rp1, cp1, rp2, cp2, 4);
}

} // namespace graphics_internal
