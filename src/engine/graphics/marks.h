#pragma once
// Marks and shapes of the lesson window in cell coordinates: the integral sign, the arc mark of
// geometry, rays and their labels, rectangles with rounded corners, a polygon through gPoly's
// corners, a rectangle sprinkled with random dots (on the surface gDrawTarget selects) and the
// flood fills.

#include "platform/fixed_array.h"

#include <cstdint>
#include <optional>

struct DrawSurface;

// Polygon corners for kbDrawPoly: gPoly(i, 1) is the row and gPoly(i, 2) the column of corner i.
extern pf::FixedArray2<double, 1, 10, 1, 2> gPoly;

// An integral sign through the middle of column col of row rp, in the foreground colour; each
// unit of ht above 1 makes it 12 pixels longer at each end.
void kbIntegralSign(double rp, double col, double ht);
// The same sign on any surface, in the cells of its frame.
void IntegralSignOn(const DrawSurface &s, double rp, double col, double ht);
// The arc mark of geometry over the wd (2 or 3) letters starting in cell (rp, cp).
void kbDrawArcLabel(double rp, double cp, double wd);
// A ray from cell (rp1, cp1) to an arrowhead character at (rp2, cp2) whose direction rayDir
// (1 to 8) gives; endpt is not read.
void kbDrawRay(double rayDir, double rp1, double cp1, double rp2, double cp2, double endpt);
// The ray mark of geometry over the wd letters starting in cell (rp, cp).
void kbDrawRayLabel(double rp, double cp, double wd);

// A rectangle with rounded corners (15 x 15) around the cells, drawwid pixels wide in colr1.
// The foreground colour goes back to the printing colour and the pen width to 1.
void kbDrawRoundRect(double rp1, double cp1, double rp2, double cp2, int16_t drawwid,
                     int32_t colr1);
// The same with a corner ellipse of cornerSize (15 when missing) and the inside filled in colr2.
void kbDrawRoundRectFilled(double rp1, double cp1, double rp2, double cp2, int16_t drawwid,
                           int32_t colr1, int32_t colr2,
                           std::optional<double> cornerSize = std::nullopt);

// A closed outline through the centres of the cells gPoly(1) to gPoly(np), np from 3 to 10.
void kbDrawPoly(int16_t np, int32_t colr);

// count dots (5000 when missing) of dotColour at random pixels of the box around the cells,
// on the surface gDrawTarget selects; with borderFlag -1 the box's outline too.
void kbDrawRandomDots(float rp1, float cp1, float rp2, float cp2, int32_t borderColour,
                      int16_t borderThickness, int16_t borderFlag, int32_t dotColour,
                      std::optional<double> count = std::nullopt);

// Flood fills of the lesson window up to pixels of boundaryColor: from the middle of cell
// (rp, cp), or from a pixel.
void Paint2(double rp, double cp, int32_t paintColor, int32_t boundaryColor);
void kbPaint(double pixelRow, double pixelCol, int32_t paintColor, int32_t boundaryColor);
