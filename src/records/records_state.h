#pragma once
// Who is working and where the records live.

#include "platform/fixed_array.h"

#include <QString>
#include <cstdint>

extern int16_t gversion;              // record-keeping mode: 2 single computer, 3 network
extern int16_t gRecordKeepingEnabled; // 1 while records are written
extern QString gDataPath;             // folder of the record files, with a trailing separator
extern QString gClassName;
extern int16_t gClassNum;
extern QString gStudentName;
extern int16_t gStudentNum;
extern double gTestPassingPercent;
// Per unit (1 to 20) and lesson (0 to 20): "", "W", "T" or "C"; column 0 is the unit's roll-up.
extern pf::FixedArray2<QString, 1, 20, 0, 20> gLessonStatus;
