#pragma once
// The state of the lesson text engine: the geometry of the character-cell grid, the print
// position of the lesson window and the settings that printing reads.

#include "engine/text/wiper_box_state.h"
#include "platform/fixed_array.h"

#include <cstdint>

// Grid geometry, set by InitLessonGrid when the lesson window loads.
extern int16_t gCellWidth;  // pixel width of a column in every grid: 16
extern int16_t gCellHeight; // pixel height of a row in every grid: 25
extern int16_t gLeftMargin; // x of column 1 in pnlLesson: 16
extern int16_t gTopMargin;  // y of row 2 (the first text row) in pnlLesson: 5
// The same origin in the wiper boxes and the utility box, whose rows count from 1.
extern int16_t gwbLeftMargin;
extern int16_t gwbTopMargin;
extern int16_t gwb2LeftMargin;
extern int16_t gwb2TopMargin;
extern int16_t gpicUtilityLeftMargin;
extern int16_t gpicUtilityTopMargin;

// The wrap width in columns: the last column kbPrint fills. Set to 40 at start-up.
extern int16_t gNumCols;

// The print position in pixels: where the next character's cell begins.
extern int16_t gPrintX;
extern int16_t gPrintY;
// The wiper box's print position, in pixels of the box's client area.
extern WiperBoxPrintState gWiperBoxState;
extern int16_t &gwbPrintX;
extern int16_t &gwbPrintY;
// The print position as a fractional column and row, computed on demand by GetCursorRowCol.
extern float gCurCol;
extern float gCurRow;
// The pen of the proportional word wrap; Locate moves it with the print position.
extern int16_t gNPPenX;
extern int16_t gNPPenY;

extern int16_t gStayOnLine;          // 1: kbPrint stays on the line after the text
extern int16_t gDontEraseBackground; // 1: characters are drawn without filling their cells
extern int32_t gForeColor;           // the lesson window's default text colour
extern int32_t gEraseColor;          // what the animations erase with: always blue

// Row (1) and column (2) of the cell under a control's centre, written by ctrlGetCenter.
extern pf::FixedArray<double, 1, 2> gCtrlCenter;
extern int16_t gNPSetupDone; // 0: the proportional word wrap must be set up again

// The lesson window drops its input while one of the engine's waits runs: a Delay
// (gDelayActive) or a move (gAnimActive), each 1 meanwhile.
extern int16_t gDelayActive;
extern int16_t gAnimActive;
// The wait of one animation step in seconds, set by the lesson window's speed options.
extern double gAnimDelay;
// Pi as the lessons set it before they draw circles and arcs.
extern double gPi;
