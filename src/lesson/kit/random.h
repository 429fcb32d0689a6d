#pragma once
// The random draws of the lessons. Every helper takes a fixed number of values from the
// generator (said with each), so a problem drawn after SeedRandom is rebuilt exactly from its
// seed: never draw "just to see" and never skip a draw a generator once made.

#include <QString>
#include <cstdint>

namespace kit
{

// A problem seed from 0 to 32766: the whole part of the next value times 32767, multiplied in
// single precision as the runtime does. One draw.
int16_t DrawSeed();

// A whole number from lo to lo + count - 1: Int(Rnd x count) + lo. One draw.
int Draw(int count, int lo = 0);

// True with the given chance: Rnd < chance. One draw.
bool Chance(double chance);

// One character of `letters`, each equally likely. One draw.
QString DrawLetter(const QString &letters);

// A whole number from lo to lo + count - 1 other than `other`: Draw again until it differs.
int DrawOtherThan(int count, int lo, int other);

} // namespace kit
