#pragma once
// The lesson-status grid behind the main menu's progress codes: loaded from the records file
// at login, changed by the record writers, rolled up per unit and drawn beside the menu's
// lesson and unit lists. The grid is gLessonStatus (records_state.h).

#include "records/record_files.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace pf
{
class PictureBox;
}

// The progress codes a lesson or unit can show.
inline constexpr char16_t kWorkInProgress[] = u"W"; // practised, no test recorded
inline constexpr char16_t kTestNotPassed[] = u"T";  // the latest test was not passed
inline constexpr char16_t kTestPassed[] = u"C";     // the latest test was passed

// Rebuilds the lesson cells of the grid from the records file for that login (class 99 is the
// single-computer login), then rolls the units up. Records that name no lesson of the grid are
// skipped. A file that another copy holds locked is waited for `lockWaitSeconds`. A file that
// cannot be read leaves every cell empty and the result false, with the reason in *problem and
// what kept it from being read in *failure, each when given; nothing is shown to the user.
bool LoadLessonStatus(int16_t classNum, int16_t studentNum, QString *problem = nullptr,
                      double lockWaitSeconds = kLockRetrySeconds, pf::FileError *failure = nullptr);

// Recomputes each unit's roll-up (column 0): empty when nothing is recorded, "C" when every
// entry that has a test (the lessons and the unit test) is passed, "W" otherwise.
void UpdateUnitStatus();

// Empties the lesson cells of every unit (the roll-up column is left to UpdateUnitStatus).
void ClearLessonStatusCells();
// Marks the cell of one activity record: unit and lesson as the record holds them (50 added
// for a test), the counts of a test. Records that name no cell, and tests with nothing
// attempted, are skipped.
void MarkLessonStatus(int unit, int lesson, int attempted, int correct);

// Clears both progress boxes and draws the marks of the unit's lessons into lessonBox and the
// marks of all units into unitBox. The boxes carry the menu's scales: lessonBox (0,0)-(1,10),
// unitBox (0,0)-(1,14), one unit of height per list row.
void DrawProgressCodes(pf::PictureBox &unitBox, pf::PictureBox &lessonBox, int unit);

// The records draw on no window. Whoever shows the progress codes (the main menu) listens for
// the changes a teacher makes while it shows them (records erased, another passing percent);
// the menu registers itself when it is built. After a visit the menu redraws by itself.
void SetLessonStatusListener(std::function<void()> listener);
// Tells the listener, if there is one, that the grid or the passing percent has changed.
void LessonStatusChanged();
