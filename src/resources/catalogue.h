#pragma once
// The units of the course and the lessons of each unit, with the full titles the main menu lists
// (and the dispatcher runs) and the short titles of the records and unit-test lists.

#include "platform/fixed_array.h"

#include <QString>
#include <cstdint>

// Unit and lesson catalogue, filled once by SetPackageData.
extern pf::FixedArray<QString, 1, 20> gChapterName;
extern pf::FixedArray<int16_t, 1, 20> gNumLessons;
extern pf::FixedArray2<QString, 1, 20, 1, 20> gLessonFullTitle;
extern pf::FixedArray2<QString, 1, 20, 1, 20> gLessonShortTitle;
extern pf::FixedArray2<int16_t, 1, 20, 1, 20> gNotInChapterTest;
extern int16_t gNumChapters;

// Fills the catalogue arrays; called once at start-up.
void SetPackageData();
