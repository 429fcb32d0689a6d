/*
 * Draws brackets, arrows, filled triangles and bullets from row and column positions, on the
 * lesson window except where a surface is passed in. The two- and three-segment arrows are built
 * from kbDrawArrow1Segment, which draws its heads through DrawHead and kbDrawFilledTriangle. The
 * corners travel between those last two in the gTri globals, so they must be set before the
 * triangle is drawn. Several routines also change the box's colour, fill or line width and leave
 * fixed values behind, not the earlier ones.
 */
#include "engine/graphics/arrows.h"

#include "engine/graphics/cell_drawing.h"
#include "engine/graphics/graphics_internal.h"
#include "engine/text/draw_target.h"
#include "engine/text/grid.h"
#include "engine/text/text_state.h"
#include "engine/text/transcript.h"
#include "platform/colors.h"
#include "platform/fatal.h"
#include "platform/gdi.h"
#include "platform/runtime.h"
#include "platform/surface.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using graphics_internal::Nearest;

// Only -1 selects the narrower arrowheads; any other value gives the normal ones.
int16_t gSmallArrowheads = 0;
// Corners read by kbDrawFilledTriangle. Each arrowhead overwrites them, and they keep the last
// head's values afterwards.
int16_t gTriX1 = 0, gTriY1 = 0, gTriX2 = 0, gTriY2 = 0, gTriX3 = 0, gTriY3 = 0;
// Hold the second corner as it stood just before a start head replaced it.
int16_t gTriTemp1 = 0, gTriTemp2 = 0;

namespace
{

// Tip to base of a head along a row, and along a column.
constexpr int kHorizontalHeadLength = 23;
constexpr int kVerticalHeadLength = 24;

// Half the base of a head: the base corners lie 6 or 8 pixels to either side of the shaft's centre
// line.
int HeadHalfWidth()
{
    return gSmallArrowheads == -1 ? 6 : 8;
}

void DrawHead(int tipX, int tipY, int x2, int y2, int x3, int y3, int32_t colr)
{
    gTriX1 = pf::CInt(tipX);
    gTriY1 = pf::CInt(tipY);
    gTriX2 = pf::CInt(x2);
    gTriY2 = pf::CInt(y2);
    gTriX3 = pf::CInt(x3);
    gTriY3 = pf::CInt(y3);
    kbDrawFilledTriangle(colr);
}

} // namespace

// Draws a horizontal brace wd columns wide with a point in the middle. The point faces down when
// dir is absent or 2, and up for any other value; the upward form mirrors the vertical offsets
// around y0.
void Bracket(float rp, float cp, float wd, int16_t th, std::optional<double> dir)
{
    const DrawSurface s = LessonSurface();
    pf::PictureBox &box = *s.box;
    const int t = th - 1;
    if (th == 4)
        box.setDrawWidth(3); // widens the strokes of the point
    const int y0 = Nearest(s.T(rp) + 4);
    const int xl = Nearest(s.L(cp));
    const int xr = Nearest(s.L(double(cp) + wd) - 1);
    // The point is centred 4 pixels left of xm. With the left edge at 100, 16-pixel columns and wd
    // 5, the middle is 140, xm is 144 and the left half starts at xm - 8 = 136.
    const int xm = pf::CInt(std::floor(s.L(cp) + s.cellWidth * wd / 2)) + 4;
    const double left = s.L(cp);
    const bool pointDown = !dir.has_value() || *dir == 2;
    if (pointDown) {
        box.LineBox(xl, y0, xl + t, y0 + 3, std::nullopt, true);
        box.LineBox(xr, y0, xr - t, y0 + 3, std::nullopt, true);
        box.LineBox(xr, y0 + 3 + t, xm, y0 + 3, std::nullopt, true);
        // One slanting stroke for each pixel row of the bar's thickness. These run down and left
        // from xm, the next loop's run down and right from xm - 8, and they cross to form the
        // point.
        for (int i = y0 + 3; i <= y0 + 3 + t; ++i)
            box.Line(xm, i, xm - 5, i + 5);
        for (int i = y0 + 3; i <= y0 + 3 + t; ++i)
            box.Line(xm - 8, i, xm - 3, i + 5);
        box.LineBox(xm - 8, y0 + 3, left, y0 + 3 + t, std::nullopt, true);
    } else {
        box.LineBox(xl, y0, xl + t, y0 - 3, std::nullopt, true);
        box.LineBox(xr, y0, xr - t, y0 - 3, std::nullopt, true);
        box.LineBox(xr, y0 - 3 - t, xm, y0 - 3, std::nullopt, true);
        for (int i = y0 - 3 - t; i <= y0 - 3; ++i)
            box.Line(xm, i, xm - 5, i - 5);
        for (int i = y0 - 3 - t; i <= y0 - 3; ++i)
            box.Line(xm - 8, i, xm - 3, i - 5);
        box.LineBox(xm - 8, y0 - 3, left, y0 - 3 - t, std::nullopt, true);
    }
    // Later lines on this box start from width 1, whatever width was set on entry.
    box.setDrawWidth(1);
}

void Bracket2(float rp, float cp, float ht, float wd, const QString &direc,
              std::optional<int32_t> colr)
{
    Bracket2On(LessonSurface(), rp, cp, ht, wd, direc, colr);
}

// Draws a square bracket centred on row rp and ht rows high, with arms wd columns long. Exactly
// "L" gives the left bracket; any other text, a lower-case "l" included, gives the right one.
// Without colr the box's fore colour is used.
void Bracket2On(const DrawSurface &s, float rp, float cp, float ht, float wd, const QString &direc,
                std::optional<int32_t> colr)
{
    pf::PictureBox &box = *s.box;
    const int h = pf::CInt(std::floor(double(wd) * s.cellWidth));
    const int32_t colour = colr.value_or(box.ForeColor());
    // Rows added above and below the basic three. For ht 3 it is 0 and the bracket spans rp - 1 to
    // rp + 1; for ht 5 it is 1 and the span is rp - 2 to rp + 2.
    const double half = (double(ht) - 3) / 2;
    const int ytop = Nearest(s.T(rp - 1 - half));
    const int ybot = Nearest(s.T(rp + 1 + half) + s.cellHeight);
    if (direc == QLatin1String("L")) {
        const int x = Nearest(s.L(cp) + s.cellWidth / 4);
        box.LineBox(x, ytop, x + h, ytop + 2, colour, true);
        box.LineBox(x, ytop, x + 2, ybot, colour, true);
        box.LineBox(x, ybot, x + h, ybot + 2, colour, true);
    } else {
        const int x = Nearest(s.L(cp) + 3 * s.cellWidth / 4);
        box.LineBox(x, ytop, x - h, ytop + 2, colour, true);
        box.LineBox(x, ytop, x - 2, ybot, colour, true);
        box.LineBox(x, ybot, x - h, ybot + 2, colour, true);
    }
}

void kbDrawArrowPointingRightWithColor(double rp, double col, int32_t colr, double length)
{
    pf::PictureBox &box = *LessonSurface().box;
    box.setForeColor(colr);
    Locate(rp - 0.09, col - 0.05);
    kbPrints(QStringLiteral(">"));
    kbDrawHorizLineWithColor(float(rp), float(col - 0.7 - (length - 2)), float(col - 0.35), 3,
                             colr);
    // The fore colour ends as white, not as the caller had it, so a caller printing in another
    // colour must set it again.
    box.setForeColor(pf::vbWhite);
}

// Mirror of the right-pointing arrow: at col 10 with length 5 the shaft runs from column 10.35 to
// 13.7.
void kbDrawArrowPointingLeftWithColor(double rp, double col, int32_t colr, double length)
{
    pf::PictureBox &box = *LessonSurface().box;
    box.setForeColor(colr);
    Locate(rp - 0.09, col + 0.05);
    kbPrints(QStringLiteral("<"));
    kbDrawHorizLineWithColor(float(rp), float(col + 0.35), float(col + 0.7 + (length - 2)), 3,
                             colr);
    box.setForeColor(pf::vbWhite);
}

// Draws one straight segment with an optional head at each end, "A" for a head and "NA" for none,
// in either case. The ends must share exactly the same row or column, as the doubles are compared
// without tolerance.
void kbDrawArrow1Segment(double rp1, double cp1, double rp2, double cp2, int32_t colr,
                         const QString &startPointArrow, const QString &endPointArrow)
{
    QString startCode = pf::UCase(startPointArrow);
    QString endCode = pf::UCase(endPointArrow);

    // Rightward and upward segments only: the others are turned round with their codes.
    bool horizontal = false;
    if (rp1 == rp2 && cp2 > cp1) {
        horizontal = true;
    } else if (rp1 == rp2 && cp2 < cp1) {
        horizontal = true;
        std::swap(cp1, cp2);
        // The codes change places with the points, so a head stays at the end the caller asked
        // for.
        std::swap(startCode, endCode);
    } else if (cp1 == cp2 && rp2 < rp1) {
        // Rows grow downwards, so a smaller rp2 means the segment already runs upward.
        horizontal = false;
    } else if (cp1 == cp2 && rp2 > rp1) {
        std::swap(rp1, rp2);
        std::swap(startCode, endCode);
    } else {
        pf::EndProgram(); // slanting, or no length at all
    }

    const QString a = QStringLiteral("A");
    const QString na = QStringLiteral("NA");
    // Checked before anything is drawn, so an unknown code leaves no partial segment.
    const bool codesKnown = (startCode == a || startCode == na) && (endCode == a || endCode == na);
    if (!codesKnown)
        pf::EndProgram();
    const bool startHead = startCode == a;
    const bool endHead = endCode == a;

    const int x1 = CellCenterX(cp1);
    const int y1 = CellCenterY(rp1);
    const int x2 = CellCenterX(cp2);
    const int y2 = CellCenterY(rp2);
    const int b = HeadHalfWidth();
    pf::PictureBox &box = *LessonSurface().box;

    if (horizontal) {
        const int y = y1;
        const int hl = kHorizontalHeadLength;
        if (endHead)
            DrawHead(x2, y, x2 - hl, y - b, x2 - hl, y + b, colr);
        if (startHead) {
            gTriTemp1 = gTriX2;
            gTriTemp2 = gTriY2;
            DrawHead(x1, y, x1 + hl, y - b, x1 + hl, y + b, colr);
        }
        // The shaft, 3 pixels thick, stops at the base of each head so that it does not blunt the
        // tip. From x 100 to 200 with two heads it covers 123 to 177.
        box.LineBox(startHead ? x1 + hl : x1, y - 1, endHead ? x2 - hl : x2, y + 1, colr, true);
    } else {
        const int x = x1;
        const int hl = kVerticalHeadLength;
        if (endHead)
            DrawHead(x, y2, x - b, y2 + hl, x + b, y2 + hl, colr);
        if (startHead) {
            gTriTemp1 = gTriX2;
            gTriTemp2 = gTriY2;
            DrawHead(x, y1, x - b, y1 - hl, x + b, y1 - hl, colr);
        }
        // After the normalising above y1 is the lower end, so its head extends upward and the
        // other downward. From y 300 to 200 with two heads the shaft covers 276 to 224.
        box.LineBox(x - 1, startHead ? y1 - hl : y1, x + 1, endHead ? y2 + hl : y2, colr, true);
    }
}

// Joins two points by a right-angled path. From (5, 10) to (8, 20), "V" puts the corner at (8, 10)
// and any other direction at (5, 20). Rows and columns must both differ, because a leg without
// length ends the program.
void kbDrawArrow2Segment(double rp1, double cp1, double rp2, double cp2, int32_t colr,
                         const QString &startPointArrow, const QString &endPointArrow,
                         const QString &direction)
{
    const QString na = QStringLiteral("NA");
    const bool verticalFirst = pf::UCase(direction) == QLatin1String("V");
    const double cornerRow = verticalFirst ? rp2 : rp1;
    const double cornerCol = verticalFirst ? cp1 : cp2;
    kbDrawArrow1Segment(rp1, cp1, cornerRow, cornerCol, colr, pf::UCase(startPointArrow), na);
    kbDrawArrow1Segment(cornerRow, cornerCol, rp2, cp2, colr, na, pf::UCase(endPointArrow));
}

// Each pair of neighbouring points must meet the rule for one segment. The inner joints get "NA",
// so heads can appear only at the first and last points.
void kbDrawArrow3Segment(double rp1, double cp1, double rp2, double cp2, double rp3, double cp3,
                         double rp4, double cp4, int32_t colr, const QString &startPointArrow,
                         const QString &endPointArrow)
{
    const QString na = QStringLiteral("NA");
    kbDrawArrow1Segment(rp1, cp1, rp2, cp2, colr, startPointArrow, na);
    kbDrawArrow1Segment(rp2, cp2, rp3, cp3, colr, na, na);
    kbDrawArrow1Segment(rp3, cp3, rp4, cp4, colr, na, endPointArrow);
}

void kbDrawFilledTriangle(int32_t colr, pf::PictureBox *surface)
{
    pf::PictureBox &box = surface != nullptr ? *surface : *LessonSurface().box;
    const std::vector<QPoint> corners{QPoint(gTriX1, gTriY1), QPoint(gTriX2, gTriY2),
                                      QPoint(gTriX3, gTriY3)};
    {
        // The rectangle is the bounding box of the three corners, in whatever order they come. The
        // inner block ends this object's life once the polygon is drawn, before the refresh.
        const TranscriptDrawing drawn(
            box,
            QRect(QPoint(std::min({gTriX1, gTriX2, gTriX3}), std::min({gTriY1, gTriY2, gTriY3})),
                  QPoint(std::max({gTriX1, gTriX2, gTriX3}), std::max({gTriY1, gTriY2, gTriY3}))));
        pf::Polygon(box, corners, colr, colr);
    }
    box.Refresh();
}

void kbDrawBullet(double rp, double cp, int32_t colr, std::optional<double> radius)
{
    const DrawSurface s = LessonSurface();
    pf::PictureBox &box = *s.box;
    double r = radius.value_or(0);
    // An absent radius arrives as 0, so it and anything below 1 become 6.
    if (r < 1)
        r = 6;
    box.setFillColor(colr);
    box.setFillStyle(pf::vbFSSolid);
    box.Circle(s.L(cp) + s.cellWidth / 2, s.T(rp) + 2 + s.cellHeight / 2, r, colr);
    // Puts the fill back to transparent, so that later shapes on this box are not filled with the
    // bullet's colour.
    box.setFillColor(pf::vbBlack);
    box.setFillStyle(pf::vbFSTransparent);
}
