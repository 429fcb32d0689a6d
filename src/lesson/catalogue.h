#pragma once
// The units of the course and the lessons of each unit, with the full titles the main menu lists
// (and the dispatcher runs) and the short titles of the records and unit-test lists.

// Fills the catalogue arrays of lesson_state.h; called once at start-up.
void SetPackageData();
