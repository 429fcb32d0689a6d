#pragma once
// Lines and boxes in the coordinates of the character-cell grid. A row and a column, either of
// them fractional, name a place; the routines turn it into pixels of the surface's frame
// (draw_target.h). Plain lines leave out their end point; outlined and filled boxes include both
// corners.
//
// kbDrawHorizLineWithColor, kbDrawBox and kbDrawBoxFilled draw where gDrawTarget says and set
// it back to 0; everything else here draws into the lesson window.

#include <cstdint>

// Pixel of the middle (mode 1), the top or left edge (mode 2) or the first pixel past the cell
// (mode 3) of a lesson-window row or column. Any other mode ends the program.
int16_t RowToPixel(int16_t mode, int16_t row);
int16_t ColToPixel(int16_t mode, int16_t col);
// Centre of a lesson-window glyph cell (4 pixels lower than the cell's frame), cut down to a
// whole pixel: column 1 gives 24, row 2 gives 21.
int16_t CellCenterX(double col);
int16_t CellCenterY(double row);

// A bar thickness pixels high from the left edge of col1 to the right edge of col2, hanging from
// the middle of row rp, in the lesson window's foreground colour.
void kbDrawHorizLine(float rp, float col1, float col2, int16_t thickness);
// The same bar in colr, on the surface gDrawTarget selects.
void kbDrawHorizLineWithColor(float rp, float col1, float col2, int16_t thickness, int32_t colr);
// A bar thickness pixels wide from the middle of column col to the right, from the top of row
// rp1 to 21 pixels below the top of row rp2.
void kbDrawVertLine(float col, float rp1, float rp2, int16_t thickness);
void kbDrawVertLineWithColor(float col, float rp1, float rp2, int16_t thickness, int32_t colr);
// A line thickness pixels wide between the middles of two cells.
void kbDrawDiagonalLineWithColor(double rp1, double col1, double rp2, double col2, double thickness,
                                 int32_t colr);

// An outline around the cells (rp1, cp1) to (rp2, cp2), thickness pixels growing inwards, on the
// surface gDrawTarget selects.
void kbDrawBox(float rp1, float cp1, float rp2, float cp2, int32_t colr, int16_t thickness);
// The glyph cells (rp1, cp1) to (rp2, cp2) filled with colr, on the surface gDrawTarget
// selects. Blue erases that part of the lesson window.
void kbDrawBoxFilled(float rp1, float cp1, float rp2, float cp2, int32_t colr);
// The cells filled with colr and edged so that they look set into the screen.
void DrawBoxBeveled(float rp1, float cp1, float rp2, float cp2, int32_t colr);
// Swaps blue and white over the glyph cells (rp1, cp1) to (rp2, cp2); a second call restores
// them.
void kbDrawBoxInverse(double rp1, double cp1, double rp2, double cp2);
