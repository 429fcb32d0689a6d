#pragma once
// The runtime's pseudo-random generator. Problems are rebuilt from stored seeds, so its
// sequence must be exactly reproducible: a 24-bit linear congruential generator
//     x' = (x * 0x43FD43FD + 0xC39EC3) mod 2^24,  value = x' / 2^24  (a float in [0, 1))
// starting from x = 0x50000 when the program starts.
//
// Restarting a sequence is done in two steps, as the lessons' SeedRandom does:
//     Rnd(-2);          // fixes the whole state from the argument
//     Randomize(seed);  // then mixes the seed into the middle 16 bits
// after which every draw depends on the seed alone, whatever was drawn before.

#include <cstdint>

namespace pf
{

// The next value.
float Rnd();
// n > 0: the next value. n == 0: the value drawn last, again (no step).
// n < 0: restarts the generator from the bit pattern of the 32-bit float n, steps once and
// returns that value; the same n always gives the same sequence.
float Rnd(float n);

// Mixes the seed into the generator: only bits 8 to 23 of the state change, taken from the high
// 32 bits of the 64-bit float's bit pattern. The same state and seed give the same new state.
void Randomize(double seed);
// Randomize with the time of day (Timer()), for a sequence nobody can predict.
void RandomizeFromClock();

// The 24-bit state, for tests and for code that must save and restore the generator.
uint32_t RandomState();
void SetRandomState(uint32_t state);

} // namespace pf
