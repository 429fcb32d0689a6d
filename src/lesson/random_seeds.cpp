/*
 * Redraws the whole set of five until no two seeds match, so the test cannot pose one seed twice.
 */
#include "lesson/random_seeds.h"

#include "lesson/kit/random.h"
#include "lesson/lesson_state.h"
#include "platform/random.h"

void MakeRandomSeeds()
{
    pf::RandomizeFromClock();
    bool allDifferent = false;
    while (!allDifferent) {
        for (int i = 1; i <= 5; ++i)
            gLessonTestSeeds(i) = kit::DrawSeed();
        // Holds until a pair disproves it; a match also ends the outer comparison.
        allDifferent = true;
        for (int i = 1; i <= 4 && allDifferent; ++i)
            for (int j = i + 1; j <= 5; ++j)
                if (gLessonTestSeeds(i) == gLessonTestSeeds(j))
                    allDifferent = false;
    }
}
