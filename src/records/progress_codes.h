#pragma once
// The progress marks of the main menu.

// Clears and redraws the progress marks of the unit's lessons and of the units.
void ShowProgressCodes(int unit);
