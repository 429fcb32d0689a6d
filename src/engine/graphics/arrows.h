#pragma once
// Brackets, arrows and bullets in the lesson window, in cell coordinates: a curly bracket under
// or over a group of cells, a tall square bracket beside several rows, short arrows whose head is
// a printed "<" or ">", arrows of one to three straight segments with filled triangular heads,
// and filled disc bullets. They ignore gDrawTarget, except that the shafts of the two short
// arrows are drawn by kbDrawHorizLineWithColor, which honours it.

#include <QString>
#include <cstdint>
#include <optional>

namespace pf
{
class PictureBox;
}
struct DrawSurface;

// -1 draws the filled arrowheads narrower (half a base of 6 pixels, not 8); each visit starts
// with 0.
extern int16_t gSmallArrowheads;

// Corners of the next filled triangle, in lesson-window pixels: the tip (1) and the two corners
// of the base (2, 3). The segmented arrows write them; kbDrawFilledTriangle reads them.
extern int16_t gTriX1, gTriY1, gTriX2, gTriY2, gTriX3, gTriY3;
// The first head's base corner while the second head of a double-headed arrow is set up.
extern int16_t gTriTemp1, gTriTemp2;

// A horizontal curly bracket across wd columns from column cp of row rp, th pixels thick, in
// the lesson window's foreground colour; dir 2 (or none) points down, anything else up. The pen
// width is 1 afterwards.
void Bracket(float rp, float cp, float wd, int16_t th, std::optional<double> dir = std::nullopt);
// A square bracket ht rows high centred on row rp, its end strokes wd columns long; direc "L"
// opens (strokes to the right), anything else closes. colr defaults to the foreground colour.
void Bracket2(float rp, float cp, float ht, float wd, const QString &direc,
              std::optional<int32_t> colr = std::nullopt);
// The same bracket on any surface, in the cells of its frame.
void Bracket2On(const DrawSurface &s, float rp, float cp, float ht, float wd, const QString &direc,
                std::optional<int32_t> colr = std::nullopt);

// An arrow whose head is a ">" printed in cell (rp, col) and whose shaft reaches length - 1
// columns to the left. The lesson window's foreground colour is white afterwards.
void kbDrawArrowPointingRightWithColor(double rp, double col, int32_t colr, double length = 2);
// The mirror image: "<" in cell (rp, col), the shaft to the right.
void kbDrawArrowPointingLeftWithColor(double rp, double col, int32_t colr, double length = 2);

// A horizontal or vertical arrow between the centres of two cells, with a filled head at the
// start and/or the end ("A" a head, "NA" none, in any case). A slanting or empty segment, or
// other codes, end the program.
void kbDrawArrow1Segment(double rp1, double cp1, double rp2, double cp2, int32_t colr,
                         const QString &startPointArrow, const QString &endPointArrow);
// Two segments turning at (rp1, cp2), or at (rp2, cp1) when direction is "V" (any case).
void kbDrawArrow2Segment(double rp1, double cp1, double rp2, double cp2, int32_t colr,
                         const QString &startPointArrow, const QString &endPointArrow,
                         const QString &direction);
// Three segments through four points.
void kbDrawArrow3Segment(double rp1, double cp1, double rp2, double cp2, double rp3, double cp3,
                         double rp4, double cp4, int32_t colr, const QString &startPointArrow,
                         const QString &endPointArrow);
// Fills the triangle gTriX1..gTriY3 in colr on the surface (the lesson window by default).
void kbDrawFilledTriangle(int32_t colr, pf::PictureBox *surface = nullptr);

// A filled disc in colr centred in the glyph cell (rp, cp), 6 pixels in radius unless a radius
// of 1 or more is given. Leaves the fill colour black and the fill style transparent.
void kbDrawBullet(double rp, double cp, int32_t colr, std::optional<double> radius = std::nullopt);
