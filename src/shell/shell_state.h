#pragma once
// What the program shell keeps for the run: the menu's progress-code setting. (The product's
// fixed texts are in resources/product.h.)

#include <QString>
#include <cstdint>

// -1 shows the progress codes, their legend and the passing percent on the menu, 0 hides them.
extern int16_t gShowProgressCodes;
