#pragma once
// What the menu calls in the lesson runner and the lesson engine, declared here until their own
// headers are part of the program. The bodies in pending_neighbours.cpp do nothing; they give
// way to the real ones.

#include <cstdint>

extern int16_t gAnimSpeedOption;
extern double gAnimDelay;
extern int16_t gNumCols;
extern int16_t gOurDocumentation;
void SetPackageData();
void DispatchLesson();
