#pragma once
// One pixel step of a sliding rectangle: the animations move a rectangle of a picture box by
// copying it onto the same picture one pixel further, step after step, and treat the one-pixel
// strip it uncovers each time.

#include <cstdint>

namespace pf
{
class PictureBox;
}

// How the strip a moving rectangle uncovers is treated.
enum class SlideKind {
    Erasing, // painted in the erase colour: the rectangle moves away
    Copying, // rebuilt from the moved copy while the copy still overlaps the source, so the
             // source picture stays where it was; painted in the erase colour afterwards
};

// The kind of move an animation's erase mode er and direction dr (1 up, 2 down, 3 left,
// 4 right) ask for: er 1 erases in every direction; er 0 copies vertically and erases
// sideways; er -1 copies sideways. Every other pair moves nothing (false).
bool SlideKindFor(int er, int dr, SlideKind &kind);

// Step k (counted from 1) of the w x h rectangle at (x, y) of the box in direction dr (1 to 4):
// copies it one pixel on, treats the uncovered strip, shows the box, and advances x or y.
void SlideStep(pf::PictureBox &box, int k, int &x, int &y, int w, int h, int dr, SlideKind kind,
               int32_t eraseColour);
