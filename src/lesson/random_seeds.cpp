#include "lesson/random_seeds.h"

#include "lesson/lesson_state.h"
#include "platform/random.h"
#include "platform/runtime.h"

#include <cmath>

namespace
{

// The whole part of the next random number times 32767, in single precision as the runtime
// multiplies a single by an integer.
int16_t drawSeed()
{
    const float scaled = pf::Rnd() * 32767.0f;
    return static_cast<int16_t>(std::floor(scaled));
}

} // namespace

void MakeRandomSeeds()
{
    pf::RandomizeFromClock();
    bool allDifferent = false;
    while (!allDifferent) {
        for (int i = 1; i <= 5; ++i)
            gLessonTestSeeds(i) = drawSeed();
        allDifferent = true;
        for (int i = 1; i <= 4 && allDifferent; ++i)
            for (int j = i + 1; j <= 5; ++j)
                if (gLessonTestSeeds(i) == gLessonTestSeeds(j))
                    allDifferent = false;
    }
}
