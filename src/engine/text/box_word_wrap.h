#pragma once
// Word wrap in pixels and in any font, into any picture box: headings and labels in Arial in the
// lesson window and the wiper box, and single Symbol-font characters. Words are separated by
// single blanks; Chr(13) forces a new line and Chr(255) is a blank that does not split its word.
// No other markup is read. The box's own colour and font are the same afterwards.

#include <QString>
#include <cstdint>

namespace pf
{
class PictureBox;
}

// Prints text into box at (x, y), the first line from x and every later line from contX, lines
// lineHeight apart, wrapping where a word would pass the box's scale width less rightMargin.
//
// In/out: text receives the prepared text (a blank on each side of every Chr(13), no double
// blanks). Without centring, x = y = -1 continues at the stored print position of the lesson
// window (gPrintX, gPrintY) or the wiper box (gwbPrintX, gwbPrintY) and hands it back in x and
// y (any other box ends the program); a negative x other than -1 with a negative y starts a new
// line Int(lineHeight x |y|) below the box's current y, at contX, and hands that back. A negative
// rightMargin counts columns of 16 pixels in those two boxes and is handed back in pixels.
//
// centre = -1 centres the block of lines vertically in the box (plus centreOffset), measuring it
// first with a pass in the box's back colour; x and y are then taken as they are and the stored
// print positions are left alone. Otherwise the stored print position of the lesson window or
// the wiper box is set to where the text ended.
void BoxWordWrap(pf::PictureBox &box, QString &text, double &x, double &y, double &rightMargin,
                 double contX, double lineHeight, int16_t centre, double centreOffset,
                 int32_t colour, const QString &fontName, int16_t bold, int16_t size);
