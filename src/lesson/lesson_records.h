#pragma once
// What the running lesson records: it hands the counts of the lesson context to the record
// writers and starts counting again.

#include <cstdint>

// Records the practice visit in progress (nothing when no problem was attempted).
void SavePracticeRecord();
// Records the lesson test or unit test just finished.
void SaveTestRecord();
// Records the diagnostic test's answers over record `index`, or appends when index is -1.
void SaveDiagnosticRecord(int32_t &index);
