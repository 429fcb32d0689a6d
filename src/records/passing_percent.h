#pragma once
// The test passing percent and the one rule every part of the record keeping judges a test by:
// the records display and printout, the record writers and the lesson-status grid.

#include "records/records_state.h"

#include <cstdint>

// A test is passed when 100 x correct is at least the passing percent x attempted: 7 of 10
// passes at 70, 2 of 3 does not pass at 67.
// Inline: the status load judges every test record of a large file by it.
inline bool TestPassed(int attempted, int correct)
{
    return 100.0 * correct >= gTestPassingPercent * attempted;
}

// Sets the test passing percent for the rest of the run, shows it on the main menu, judges the
// tests behind the progress codes again by it and redraws the codes of the selected unit.
void SetTestPassingPercent(int16_t percent);

// Rebuilds the lesson-status grid at the percent in effect: from the records file for a logged-in
// student, otherwise from this run's session list, then rolls the units up.
void RecomputeLessonStatus();
