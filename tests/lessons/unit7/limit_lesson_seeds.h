#pragma once
// The seeds of the unit-7 limit lessons' problems: the problem a seed draws, and the first seed
// that draws a given numerator over a given denominator.

#include "platform/random.h"

template <class DrawProblem> auto ProblemOfSeed(int seed, DrawProblem draw)
{
    pf::Rnd(-2.0f);
    pf::Randomize(seed);
    return draw();
}

// 32767 when no seed draws the pair.
template <class DrawProblem> int SeedOfPair(DrawProblem draw, int numerator, int denominator)
{
    int seed = 0;
    for (; seed < 32767; ++seed) {
        const auto p = ProblemOfSeed(seed, draw);
        if (p.numerator == numerator && p.denominator == denominator)
            break;
    }
    return seed;
}
