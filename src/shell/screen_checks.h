#pragma once
// The screen checks of the main menu's first activation. The lesson window assumes 96 dots per
// inch and a screen at least 1024 pixels wide; with a larger DPI setting its characters overlap,
// with a narrower screen the windows are cut off. The checks only warn: the program goes on.

#include <QString>
#include <cstdint>

extern int32_t gScreenDPI;     // horizontal logical DPI; -1 when it cannot be measured
extern QString gOSVersion;     // "XP", "VISTA", "7" or "NOTA" (none of these)
extern int16_t gMenuActivated; // 0 until the menu's first activation has run the checks, then -1

// The screen's horizontal logical DPI, or -1 without a screen.
int32_t GetScreenDPI();
// Stores the running system's version in gOSVersion: only Windows XP, Vista and 7 get their
// names, every other system (Windows or not) is "NOTA".
void GetOSVersion();
// The width of the primary screen in pixels.
int32_t GetScreenWidth();

// The message shown when the screen is 800 pixels wide or less.
QString ScreenResolutionMessage();

// The checks: a DPI above 100 shows the DPI warning modally; then a screen 800 pixels wide or
// less shows the resolution message.
void RunScreenChecks();

// What every activation of the main menu does: the first one runs the checks (an activation
// that comes while they run, as when the warning closes, does not start them again); every one
// ends with gMenuActivated at -1.
void MenuActivated();
