#pragma once
// A line of display text in any font and size, with an optional drop shadow and caret
// exponents, at a grid position or centred, in the lesson window, the wiper box or a comment
// box. It prints with the surface's own proportional text output, measuring in pixels, and puts
// the target's standard font back afterwards. The print position of the lesson window is
// neither used nor changed.

#include "engine/text/transcript.h"

#include <QString>
#include <cstdint>

namespace pf
{
class PictureBox;
}

// target: 0 the lesson window, negative the wiper box, 1 to 5 comment box n.
// s: the heading; every "~" becomes a double quote, in the caller's variable as well; text
//    between two "^" is an exponent (0.66 of the size, a "." in it 0.8), top-aligned.
// row, column: the grid cell of the top-left corner; column -1 centres the heading in the
//    whole width of the target (a heading with exponents then lands one cell to the right).
// fontName: "" is Times New Roman. bold, italic: -1 or 0. size: points.
// thickness: 0 to 3 shadow copies in shadowColour, each one pixel up and right of the next,
//    under the heading in frontColour.
// boxStyle: 1 restores the target as a comment box (Courier New bold, the size and colour of
//    its row of gpicCommentBoxPrintInfo); anything else restores the target's own font.
// A column outside 1 to 40 (other than -1) or a thickness outside 0 to 3 ends the program.
void PrintNiceHeading(int16_t target, QString &s, float row, float column, const QString &fontName,
                      int16_t bold, int16_t italic, int16_t size, int32_t frontColour,
                      int32_t shadowColour, int16_t thickness, int16_t boxStyle);
// For a heading that is not kept in a variable.
void PrintNiceHeading(int16_t target, const QString &s, float row, float column,
                      const QString &fontName, int16_t bold, int16_t italic, int16_t size,
                      int32_t frontColour, int32_t shadowColour, int16_t thickness,
                      int16_t boxStyle);

// The heading itself, on any surface: its top-left corner at (x, y) pixels (rounded to the
// nearest, a half to the even one), or centred across the surface when column is -1; the
// column is only checked, as above. The heading's font stays set: the caller puts the surface's
// own font back. Returns where it set each character, for the transcript.
SetInFont DrawNiceHeading(pf::PictureBox &box, double x, double y, float column, const QString &s,
                          const QString &fontName, int16_t bold, int16_t italic, int16_t size,
                          int32_t frontColour, int32_t shadowColour, int16_t thickness);

// The column a heading drawn by DrawNiceHeading (as `set` says) begins in, for the column asked
// for and the pixel x that column begins at: that column, or, for a centred heading (-1), the
// column of the pixel where the centred heading was drawn.
double HeadingColumn(const SetInFont &set, float column, double x);
