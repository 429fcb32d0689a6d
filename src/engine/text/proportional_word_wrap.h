#pragma once
// Word wrap of lesson text in an ordinary proportional font (Times New Roman unless the setup
// names another) on the lesson window: text is measured in pixels and broken at blanks between
// a left and a right pixel margin, from a pen of its own that Locate places. It reads the colour
// escapes, Chr(13) line breaks and "^" exponents of the lesson-text markup, and nothing else:
// no text macros, no "~", no subscripts, no special character codes.
//
// On every screen: Header (which clears the setup), Locate, NonPelkoWordWrapSetup, then the
// wraps. The routines change pnlLesson's font; a grid printer needs RestorePelkoFont after them.

#include "platform/fixed_array.h"

#include <QString>
#include <cstdint>

extern int16_t gNPLeftX;      // left margin, pixels of pnlLesson
extern int16_t gNPRightX;     // right limit, pixels of pnlLesson
extern int16_t gNPLineHeight; // line advance: the gap plus the height of "A", rounded
// Font sizes in points: 1 the normal size, 2 an exponent (0.66 x normal), 3 a "." in an
// exponent (0.8 x normal).
extern pf::FixedArray<int16_t, 1, 3> gNPFontSize;

// Chooses the font (an empty name means Times New Roman), the margins and the line spacing.
void NonPelkoWordWrapSetup(const QString &fontName, int16_t bold, int16_t size, int16_t leftX,
                           int16_t rightX, int16_t gap);
// Prints s from the pen, wrapping greedily at blanks; afterwards the pen is at the left margin
// of the next line and the text colour is gForeColor. Without a setup on this screen the
// program ends with a message. A word wider than the margins is cut where the line is full.
void NonPelkoWordWrap(const QString &s);
// The same, but the pen stays right after the text.
void NonPelkoWordWraps(const QString &s);
