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

// The five boxes of a problem screen against the problem's key: box E reads "None of the above";
// isKey(text) says whether a box of A to D shows the key's value (it fails the test itself when
// the text cannot be read). The key stands in exactly one box, the recorded right letter, unless
// "None of the above" is right: then in none, and the right letter is E.
inline void ExpectBoxesAgainstKey(const QStringList &boxes, const QString &correctLetter,
                                  bool noneOfTheAbove,
                                  const std::function<bool(const QString &)> &isKey)
{
    ASSERT_EQ(boxes.size(), 5);
    EXPECT_EQ(boxes[4], QStringLiteral("None of the above"));
    int keyBoxes = 0;
    for (int box = 0; box < 4; ++box) {
        if (isKey(boxes[box])) {
            ++keyBoxes;
            EXPECT_EQ(correctLetter, QString(QChar('A' + box)));
        }
    }
    EXPECT_EQ(keyBoxes, noneOfTheAbove ? 0 : 1);
    if (noneOfTheAbove) {
        EXPECT_EQ(correctLetter, QStringLiteral("E"));
    }
}
