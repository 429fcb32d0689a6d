#pragma once
// The fine grid: a coordinate space of 280 x 192 units laid over the lesson window's cell grid,
// 7 units per column across and 8 units per row down. Fine x = 7(c - 1) is the left edge of
// column c, fine y = 8(r - 1) the top of grid row r (row 2 is the first text row). The routines
// here draw on the lesson window whatever gDrawTarget holds; those that change the pen mode set
// it back to copy.
//
// Arguments that the lesson template hands on but a routine does not use are kept in the
// signatures, so every routine takes the same five values where the template passes them.

#include "platform/fixed_array.h"

#include <cstdint>
#include <vector>

// The polyline kept by FineGridCurve (points at 1 to gCurveCount), which the next call removes.
extern double gCurveCount; // 0: none kept
extern double gCurveMode;  // the mode it was drawn in
extern pf::FixedArray<double, 0, 10> gCurveX;
extern pf::FixedArray<double, 0, 10> gCurveY;

// Pixel column and row of a fine-grid point: one pixel right of and below the cell edge it
// names; values left of or above the window are clamped to pixel 1.
int16_t FineGridX(double x);
int16_t FineGridY(double y);

// A pixel in the lesson window's foreground colour.
void FineGridPSet(double x, double y, double unused = 0);
// A plain line (its end point left out) in the foreground colour.
void FineGridLine(double x1, double y1, double x2, double y2, double unused = 0);
// A box outline with both corners in the foreground colour.
void FineGridBoxOutline(double x1, double y1, double x2, double y2, double unused = 0);
// Mode 1: an exclusive-or highlight in yellow, 4 pixels lower, on the glyph cells: blue and white
// change places, and a second identical call restores the area. Any other mode: a white box.
void FineGridBoxFilled(double x1, double y1, double x2, double y2, double mode);
// A white arc about (x, y) of radius r fine units (1.8 pixels each), anticlockwise from startDeg
// to endDeg. Angles above 360 are first brought down by 360 together, in the caller's variables;
// a negative angle is carried round through 0.
void FineGridArc(double x, double y, double r, double unused1, double unused2, double &startDeg,
                 double &endDeg);
inline void FineGridArc(double x, double y, double r, double unused1, double unused2,
                        double &&startDeg, double &&endDeg)
{
    FineGridArc(x, y, r, unused1, unused2, startDeg, endDeg);
}

// Removes the kept polyline (mode 0 painted over in blue, mode 1 drawn again in exclusive-or),
// then draws points 1 to n of xs and ys as a polyline: mode 0 white, mode 1 yellow in
// exclusive-or, any other mode nothing. With keep = 1 the new polyline is kept (at most 10
// points; more is a subscript error).
template <typename Xs, typename Ys>
void FineGridCurve(double n, Xs &xs, Ys &ys, double keep, double mode);
// Not in service: rescales ys(1 .. n) and v from a 200-unit to the 192-unit vertical scale and
// then ends the program, as it always has (at once when a and b are both 0).
template <typename Xs, typename Ys>
[[noreturn]] void FineGridRescale(double n, Xs &unused1, Ys &ys, double a, double b, double &v,
                                  double unused2 = 0);

// ---- The template bodies -----------------------------------------------------------------------

namespace fine_grid_internal
{
struct FinePoint {
    double x;
    double y;
};
void DrawCurve(const std::vector<FinePoint> &points, double keep, double mode);
[[noreturn]] void StopProgram();
} // namespace fine_grid_internal

template <typename Xs, typename Ys>
void FineGridCurve(double n, Xs &xs, Ys &ys, double keep, double mode)
{
    // Points 1 to n, read through the arrays' own bounds.
    std::vector<fine_grid_internal::FinePoint> points;
    for (int i = 1; i <= n; ++i)
        points.push_back({static_cast<double>(xs(i)), static_cast<double>(ys(i))});
    fine_grid_internal::DrawCurve(points, keep, mode);
}

template <typename Xs, typename Ys>
void FineGridRescale(double n, Xs &, Ys &ys, double a, double b, double &v, double)
{
    if (a == 0 && b == 0)
        fine_grid_internal::StopProgram();
    for (int i = 1; i <= n; ++i)
        ys(i) = 192 * (ys(i) / 200);
    v = 192 * (v / 200);
    fine_grid_internal::StopProgram();
}
