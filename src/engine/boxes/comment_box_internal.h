#pragma once
// What the comment-box routines share: the row of the print-info table an indx names, the
// surface of that row and the checks on box numbers.

#include "engine/boxes/box_print_info.h"

#include <cstdint>
#include <optional>

namespace pf
{
class PictureBox;
}

namespace comment_box
{

// Named fields of a print-info row.
enum Field : int {
    kFontSize = 1,
    kCharWidth = 2,
    kLineHeight = 3,
    kReserved = 4,
    kLineChars = 5,
    kX = 6,
    kY = 7,
    kColour = 8,
    kMaxX = 9,
    kMaxY = 10,
    kExponentSize = 11,
    kLeftMargin = 12,
};

// The row of indx: 1 to 5 the comment boxes, 0 the lesson window, -1 for any negative indx.
// An indx above 5 ends the program.
int Row(int16_t indx);
// A field of the row of indx.
double &Info(int16_t indx, int field);
// The surface of the row of indx.
pf::PictureBox &Surface(int16_t indx);
// Comment box indx (1 to 5 only; anything else ends the program).
pf::PictureBox &Box(int16_t indx);

// Places an overlay of the lesson window at pixel offsets from the lesson panel's top-left
// corner; a missing size stays as it is.
void PlaceOverPanel(pf::PictureBox &box, double left, double top,
                    std::optional<double> width = std::nullopt,
                    std::optional<double> height = std::nullopt);
// The top of lesson-grid row rp (row 2 is the first text row), in pixels from the panel's top.
double GridRowTop(double rp);

} // namespace comment_box
