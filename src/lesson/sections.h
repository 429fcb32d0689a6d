#pragma once
// What a lesson shows on this pass. A lesson is entered again from the top for every section
// change, new problem, explanation and test problem; SetupSection turns the section into the
// problem mode the lesson jumps on and reseeds the random generator from the stored seed of the
// problem to be shown, so a retried, explained or reviewed problem is rebuilt exactly.

#include <cstdint>

// Called by every lesson after its prologue: section bar, practice line, the practice record of
// a visit that has just left the practice section, the problem mode and the seed.
void SetupSection();
// Whether this pass poses a problem and waits for its answer (problem modes 1, 2, 6, 7, 10, 11
// and 13: practice, lesson test, unit test, their reviews and the diagnostic test) rather than
// showing the concept screens or a worked solution.
bool IsProblemKindGroupA();
// A new seed for an example or practice problem, drawn after reseeding from the clock.
void NewProblemSeed();
// Restarts the generator so that the draws that follow depend on the seed alone.
void SeedRandom(int16_t &seed);

// The practice line under the lesson window, sized to its text: attempted and correct counts.
void SetPracticeLine(int attempted, int correct);
