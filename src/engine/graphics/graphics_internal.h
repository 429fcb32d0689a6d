#pragma once
// Pixel rules shared by the drawing routines of this folder.

#include "engine/text/draw_target.h"

#include <cstdint>

namespace graphics_internal
{

// The nearest whole pixel, a half to the even one; beyond 16 bits is an overflow.
int16_t Nearest(double v);

struct PixelBox {
    int x1 = 0; // upper left
    int y1 = 0;
    int x2 = 0; // lower right, included
    int y2 = 0;
};

// The pixel rectangle of the cells (rp1, cp1) to (rp2, cp2) as an outlined box covers it: the
// cells' own frame in the lesson window and the wiper box, the inset box in a comment box.
PixelBox BoxRect(const DrawSurface &s, double rp1, double cp1, double rp2, double cp2);
// The same cells as a filled box covers them: the glyph cells, 4 pixels lower, in the lesson
// window and the wiper box; the inset box in a comment box.
PixelBox FilledBoxRect(const DrawSurface &s, double rp1, double cp1, double rp2, double cp2);

} // namespace graphics_internal
