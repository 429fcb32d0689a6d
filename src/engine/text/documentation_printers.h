#pragma once
// Two printers that the developer documentation demonstrates live; no lesson calls them.

#include <QString>
#include <cstdint>
#include <optional>

namespace pf
{
class PictureBox;
}

// Prints s into any picture box from (x, y) in the box's own scale, which is expected to have an
// upward y axis (as the graph panels have): y is the top of the line. Delta (127), theta (129),
// the radical (133), the degree sign (216), the angle (217) and pi (249) are drawn with lines
// sized from the width and height of "A" in the box's font; the codes 143 to 152 print the
// digits 0 to 9 three points smaller, raised to the text's top; every other character prints
// itself. The caller's x ends after the text. A colour or a size, when given, holds for this
// call only.
void BoxTextOutSpecials(pf::PictureBox &box, const QString &s, double &x, double y,
                        std::optional<int32_t> colour = {}, std::optional<double> size = {});

// Prints s on row `row` of the lesson window, y offset pixels lower, in the font, weight, size
// and colour given, so that it ends at the right edge of column col; then the suffix. A text
// between two carets is an exponent, 4 points smaller and 4 pixels higher (the alignment counts
// it at full size, carets included). In the caller's s, "~" becomes a double quote and the
// macros "\215\" and "\255\" their characters (Chr(255) prints as a blank). The print position
// ends after the suffix; the window's font and colour are restored.
void PrintInFontWithExponents(QString &s, double row, double col, double yOffset, int32_t colour,
                              const QString &fontName, int16_t bold, int16_t size,
                              const QString &suffix = QString());
