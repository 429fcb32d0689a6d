#pragma once
// The sheet of special-character glyphs that the renderers copy cell by cell: 921 x 455 pixels,
// three blocks (lesson window white on blue at y 200, wiper box black on white at y 285, answer
// boxes black on light blue at y 370), each of three bands of 43 cells of 16 x 25 pixels
// (codes 127-169, 170-212, 213-255) starting at x 20. It is drawn by the program at first use.

#include <QImage>

// The sheet, drawn once.
const QImage &SpecialCharGlyphSheet();

// The top-left corner of a code's cell in a block (1 to 3), before the one-pixel offset with
// which the renderers read code 249.
QPoint GlyphSheetCell(int block, int code);
