#include "records/record_writers.h"

#include "lesson/lesson_state.h"

// Placeholder bodies: the counters are reset as the real writers do, so callers behave the same.
void SavePracticeRecord()
{
    if (gProbsAttempted <= 0)
        return;
    gProbsAttempted = 0;
    gProbsCorrect = 0;
}

void SaveTestRecord()
{
    gProbsAttempted = 0;
    gProbsCorrect = 0;
}

void SaveDiagnosticRecord(int16_t &)
{
    gProbsAttempted = 0;
    gProbsCorrect = 0;
}
