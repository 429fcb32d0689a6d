/*
 * Maps fine-grid points to lesson-window pixels through FineGridX and FineGridY and draws points,
 * lines, boxes, arcs and curves there. The curve routine also remembers its last kept polyline in
 * the gCurve globals, so that the next call can take it off the screen before drawing another.
 */
#include "engine/graphics/fine_grid.h"

#include "engine/text/draw_target.h"
#include "engine/text/text_state.h"
#include "platform/colors.h"
#include "platform/fatal.h"
#include "platform/gdi.h"
#include "platform/runtime.h"
#include "platform/surface.h"

#include <algorithm>
#include <cmath>

double gCurveCount = 0;
double gCurveMode = 0;
pf::FixedArray<double, 0, 10> gCurveX;
pf::FixedArray<double, 0, 10> gCurveY;

namespace
{

pf::PictureBox &Window()
{
    return *LessonSurface().box;
}

int Sign(double v)
{
    return (v > 0) - (v < 0);
}

// A polyline of fine-grid points, segment by segment as plain lines.
void Polyline(pf::PictureBox &box, const std::vector<fine_grid_internal::FinePoint> &points,
              int32_t colour)
{
    // Plain lines leave out their end point, so a joint is painted by one segment only; in
    // exclusive-or, painting it twice would cancel it. Fewer than two points draw nothing.
    for (std::size_t i = 1; i < points.size(); ++i)
        box.Line(FineGridX(points[i - 1].x), FineGridY(points[i - 1].y), FineGridX(points[i].x),
                 FineGridY(points[i].y), colour);
}

} // namespace

int16_t FineGridX(double x)
{
    return pf::CInt(std::floor(std::max(0.0, x * (gCellWidth / 7.0) + gLeftMargin)) + 1);
}

int16_t FineGridY(double y)
{
    // One cell height is taken off because grid row 2 is the first text row: y = 8 lands on the
    // top margin itself, plus the 1 added at the end.
    return pf::CInt(std::floor(std::max(0.0, y * (gCellHeight / 8.0) - gCellHeight + gTopMargin)) +
                    1);
}

void FineGridPSet(double x, double y, double)
{
    Window().PSet(FineGridX(x), FineGridY(y));
}

void FineGridLine(double x1, double y1, double x2, double y2, double)
{
    Window().Line(FineGridX(x1), FineGridY(y1), FineGridX(x2), FineGridY(y2));
}

void FineGridBoxOutline(double x1, double y1, double x2, double y2, double)
{
    Window().LineBox(FineGridX(x1), FineGridY(y1), FineGridX(x2), FineGridY(y2));
}

void FineGridBoxFilled(double x1, double y1, double x2, double y2, double mode)
{
    pf::PictureBox &box = Window();
    if (mode == 1) {
        // On the glyph cells, 4 pixels below the plain box.
        box.setDrawMode(pf::vbXorPen);
        box.LineBox(FineGridX(x1), FineGridY(y1) + 4, FineGridX(x2), FineGridY(y2) + 4,
                    pf::vbYellow, true);
        box.setDrawMode(pf::vbCopyPen);
    } else {
        box.LineBox(FineGridX(x1), FineGridY(y1), FineGridX(x2), FineGridY(y2), pf::vbWhite, true);
    }
}

void FineGridArc(double x, double y, double r, double, double, double &startDeg, double &endDeg)
{
    // Both angles drop together, which keeps the sweep: 350 and 400 become -10 and 40, and the
    // code below then draws from 350 through 0 to 40.
    while (startDeg > 360 || endDeg > 360) {
        startDeg -= 360;
        endDeg -= 360;
    }
    double a = startDeg;
    double b = endDeg;
    bool wrapped = false;
    // Angles of the same sign are put in rising order, so 90 and 30 draw from 30 to 90. With
    // different signs the order is settled below.
    if (a > b && Sign(a) == Sign(b))
        std::swap(a, b);
    if (a < 0) {
        a += 360;
        wrapped = true;
    }
    if (b < 0) {
        b += 360;
        // If only the end was negative, it becomes the start: 90 and -30 turn into 90 and 330,
        // then swap to run from 330 through 0 to 90.
        if (!wrapped)
            std::swap(a, b);
    }
    // 1.8 pixels per fine unit; the surface takes the radius as a 32-bit float.
    const float radius = static_cast<float>(1.05 * (480 * r / 280));
    Window().Circle(FineGridX(x), FineGridY(y), radius, pf::vbWhite, a * gPi / 180, b * gPi / 180);
}

namespace fine_grid_internal
{

void DrawCurve(const std::vector<FinePoint> &points, double keep, double mode)
{
    pf::PictureBox &box = Window();
    // The old curve must go before the new one is drawn, since painting it over in blue afterwards
    // would cut into the new lines.
    if (gCurveCount != 0) {
        std::vector<FinePoint> kept;
        for (int i = 1; i <= gCurveCount; ++i)
            kept.push_back({gCurveX(i), gCurveY(i)});
        if (gCurveMode == 0) {
            // Painted over in the window's blue, which takes whatever lay under it too.
            box.setDrawMode(pf::vbCopyPen);
            Polyline(box, kept, pf::vbBlue);
        } else {
            // Drawing the same lines in yellow exclusive-or a second time brings back the pixels
            // that were there before the first.
            box.setDrawMode(pf::vbXorPen);
            Polyline(box, kept, pf::vbYellow);
            box.setDrawMode(pf::vbCopyPen);
        }
    }

    if (mode == 0) {
        box.setDrawMode(pf::vbCopyPen);
        Polyline(box, points, pf::vbWhite);
    } else if (mode == 1) {
        box.setDrawMode(pf::vbXorPen);
        Polyline(box, points, pf::vbYellow);
    }
    box.setDrawMode(pf::vbCopyPen);
    // Cleared before the keep test, so a curve drawn without keep leaves nothing for the next call
    // to remove.
    gCurveCount = 0;

    if (keep == 1) {
        for (std::size_t i = 0; i < points.size(); ++i) {
            // The vector counts from 0 and the arrays from 1. The count is set only after all
            // points are stored.
            gCurveX(static_cast<int>(i) + 1) = points[i].x;
            gCurveY(static_cast<int>(i) + 1) = points[i].y;
        }
        gCurveCount = static_cast<double>(points.size());
        gCurveMode = mode;
    }
    box.Refresh();
}

// Lets the template bodies in the header end the program without the header including
// platform/fatal.h.
void StopProgram()
{
    pf::EndProgram();
}

} // namespace fine_grid_internal
