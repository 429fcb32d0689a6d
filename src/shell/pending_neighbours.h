#pragma once
// What the menu calls in the lesson runner, the lesson engine and the record keeping, declared
// here until their own headers are part of the program. The bodies in pending_neighbours.cpp do
// nothing (or the least that keeps a run going); they give way to the real ones.

#include <QImage>
#include <cstdint>

// Lesson engine and lesson runner.
extern int16_t gAnimSpeedOption;
extern double gAnimDelay;
extern int16_t gNumCols;
extern int16_t gOurDocumentation;
void SetPackageData();
void DispatchLesson();

// Record keeping.
void LoadLessonStatus(int16_t classNum, int16_t studentNum);
void UpdateUnitStatus();
void ShowProgressCodes(int unit);
QImage ProgressLegendPicture();
