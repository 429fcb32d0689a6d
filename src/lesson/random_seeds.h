#pragma once
// The seeds of the lesson test's five problems.

// Draws five pairwise different seeds (0 to 32766) into gLessonTestSeeds, after reseeding the
// generator from the clock.
void MakeRandomSeeds();
