#pragma once
// What the unit 3 lesson tests share: the fixture that runs the lessons as unit 3's, and a
// problem drawn from a seed as a pass of the lesson draws it.

#include "lesson/lesson_fixture.h"
#include "platform/random.h"

#include <QString>
#include <QStringList>
#include <functional>

class Unit3LessonTest : public LessonRunTest
{
  protected:
    void SetUp() override
    {
        LessonRunTest::SetUp();
        unit = 3;
    }
};

// The generator restarted from the seed as the section set-up does, then draw() (a lesson's
// DrawProblem).
template <typename Draw> auto DrawFromSeed(int seed, Draw draw)
{
    pf::Rnd(-2.0f);
    pf::Randomize(seed);
    return draw();
}
