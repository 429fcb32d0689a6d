/*
 * Holds the text engine's shared globals, each with a start value that stands until other code
 * assigns it.
 */
#include "engine/text/text_state.h"

int16_t gCellWidth = 16;
int16_t gCellHeight = 25;
int16_t gLeftMargin = 16;
int16_t gTopMargin = 5;
int16_t gwbLeftMargin = 16;
int16_t gwbTopMargin = 5;
int16_t gwb2LeftMargin = 16;
int16_t gwb2TopMargin = 5;
int16_t gpicUtilityLeftMargin = 16;
int16_t gpicUtilityTopMargin = 5;

int16_t gNumCols = 40;

int16_t gPrintX = 0;
int16_t gPrintY = 0;
WiperBoxPrintState gWiperBoxState;
// Both names are references into gWiperBoxState, so a write through either route is seen by the
// other.
int16_t &gwbPrintX = gWiperBoxState.PrintX;
int16_t &gwbPrintY = gWiperBoxState.PrintY;
float gCurCol = 0;
float gCurRow = 0;
int16_t gNPPenX = 0;
int16_t gNPPenY = 0;

int16_t gStayOnLine = 0;
int16_t gDontEraseBackground = 0;
int32_t gForeColor = 0xFFFFFF;
// Blue, because red is the lowest byte: 0xBBGGRR.
int32_t gEraseColor = 0xFF0000;

pf::FixedArray<double, 1, 2> gCtrlCenter;
int16_t gNPSetupDone = 0;

int16_t gDelayActive = 0;
int16_t gAnimActive = 0;
double gAnimDelay = 0.005;
double gPi = 0;
