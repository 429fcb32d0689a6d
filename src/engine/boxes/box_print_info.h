#pragma once
// The print state of the explanation boxes that routines outside them read: the print-info
// table of the comment boxes (and, through the wiper box's header, its standard font).

#include "engine/boxes/wiper_box.h"
#include "platform/fixed_array.h"

#include <cstdint>

// Print state per box: rows -1 the wiper box, 0 the lesson window, 1 to 5 the comment boxes;
// columns 1 font size, 2 character width, 3 line height, 4 width, 5 characters per line, 6 x,
// 7 y, 8 text colour, 9 maximum x, 10 maximum y, 11 exponent size, 12 left margin.
extern pf::FixedArray2<double, -1, 5, 1, 12> gpicCommentBoxPrintInfo;
