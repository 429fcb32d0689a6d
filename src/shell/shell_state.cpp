/*
 * Holds the menu's progress-code switch, which starts at 0, hidden.
 */
#include "shell/shell_state.h"

int16_t gShowProgressCodes = 0;
