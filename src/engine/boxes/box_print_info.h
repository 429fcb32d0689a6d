#pragma once
// The print state of the explanation boxes that routines outside them read: the print-info
// table of the comment boxes and the wiper box's standard font.

#include "platform/fixed_array.h"

#include <cstdint>

// Print state per box: rows -1 the wiper box, 0 the lesson window, 1 to 5 the comment boxes;
// columns 1 font size, 2 character width, 3 line height, 4 width, 5 characters per line, 6 x,
// 7 y, 8 text colour, 9 maximum x, 10 maximum y, 11 exponent size, 12 left margin.
extern pf::FixedArray2<double, -1, 5, 1, 12> gpicCommentBoxPrintInfo;

// The wiper box's default text colour.
extern int32_t gwbForeColor;

// The wiper box back to its own font: Courier New bold 20, black, plain.
void wbRestorePelkoFont();
