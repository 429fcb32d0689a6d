#pragma once
// The print state of a wiper box. The first and the second wiper box keep one record each
// (gWiperBoxState in text_state.h, as the text printers move its print position;
// gWiperBox2State in engine/boxes/wiper_box2.h); their fields keep their own names as
// references (gwbPrintX is gWiperBoxState.PrintX, gwb2PrintX is gWiperBox2State.PrintX, ...).

#include <cstdint>

struct WiperBoxPrintState {
    int16_t PrintX = 0; // pixels of the box's client area
    int16_t PrintY = 0;
    int16_t Cols = 0; // the last column of a line
    int16_t Rows = 0; // the box's height in whole rows: the extent of the wipe
    float CurCol = 0; // set by the box's GetCursorRowCol only
    float CurRow = 0;
    int32_t ForeColor = 0; // the normal text colour: "\z" returns to it
    int32_t BackColor = 0; // what text cells are filled with
    int16_t DontEraseBackground = 0;
    int16_t ExtraLineSpacing = 0; // pixels added to every line feed of the word wrap
};
