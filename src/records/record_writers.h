#pragma once
// The activity record writers: one record per practice visit and per test.

#include <QString>
#include <cstdint>

// Records the practice visit in progress (nothing when no problem was attempted).
void SavePracticeRecord();
// Records the lesson test or unit test just finished.
void SaveTestRecord();
// Records the diagnostic test's answers over record `index`, or appends when index is -1.
void SaveDiagnosticRecord(int16_t &index);

// The minutes an activity begun at `startSeconds` (seconds since midnight) has taken at `now`:
// whole minutes plus one, across midnight, 999 at most.
int16_t ActivityMinutes(double now, int32_t startSeconds);

// The 25-character activity record of the current student with the given fields; unit and
// lesson already carry their test marks. Counts above 999 are stored as 999.
QString BuildActivityRecord(int unitField, int lessonField, int attempted, int correct,
                            int minutes);
