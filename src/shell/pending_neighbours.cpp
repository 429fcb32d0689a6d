/*
 * Defines four zero-initialised globals and two functions with empty bodies.
 */
#include "shell/pending_neighbours.h"

int16_t gAnimSpeedOption = 0;
double gAnimDelay = 0;
int16_t gNumCols = 0;
int16_t gOurDocumentation = 0;

void SetPackageData() {}
void DispatchLesson() {}
