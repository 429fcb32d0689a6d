#pragma once
// The stored pictures that lessons lay over the lesson window, drawn by the program: rule cards
// (order of operations, exponents, fractions, derivatives), arrows and marks, geometry and angle
// diagrams, the two small round buttons and the unit note. Index 19 is the special-character
// glyph sheet; 34 and 35 hold no picture.

#include <QImage>

inline constexpr int kGalleryFirst = 0;
inline constexpr int kGalleryLast = 35;

// The picture of a gallery index, drawn once; a null image for 34 and 35. An index outside 0 to
// 35 ends the program.
const QImage &GalleryPicture(int index);
