#pragma once
// The stored hint pictures of the hints window, drawn by the program.

#include <QImage>

// Hint picture 1 to 3. Picture 1 is 120 x 60 pixels: a red heading "Hint 1" over a blue formula
// line on white; pictures 2 and 3 hold nothing (a null image). Any other number ends the program.
QImage RulesGalleryPicture(int index);
