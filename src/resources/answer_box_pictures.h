#pragma once
// The background pictures of the answer boxes, drawn by the program: 133 x 33 pixels of the box
// colour with the box's letter badge at the right end, inside x 100 to 132 and y 0 to 32 (a
// black ring, a white disc and a bold black capital, A for box 1 to E for box 5). The layout
// moves the badge to the left edge of the box.

#include <QImage>
#include <cstdint>

// The colour of the answer boxes, RGB(128, 255, 255).
inline constexpr int32_t kAnswerBoxColour = 0xFFFF80;

// Where the badge lies in the picture, and its size.
inline constexpr int kBadgeLeft = 100;
inline constexpr int kBadgeSize = 33;

// The picture of box 1 to 5.
QImage AnswerBoxPicture(int box);
