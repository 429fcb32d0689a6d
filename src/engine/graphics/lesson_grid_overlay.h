#pragma once
// Guides over the lesson window that show where the rows and columns of its character grid lie,
// for an author placing text and drawings by row and column. They draw over whatever the window
// holds; the next screen's Header clears them away.

#include <cstdint>

// Mode 1: the last digit of each row number 2 to 23 at the left edge with a tick at the row's
// top, and column rulers along the top and bottom (yellow at every tenth column edge, cyan
// elsewhere). Mode 2: a yellow outline around every cell of rows 2 to 22 and columns 1 to 39.
// Any other mode draws nothing.
void ShowLessonGrid(int16_t mode = 0);
