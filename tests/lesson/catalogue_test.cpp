/*
 * Checks the course catalogue that SetPackageData writes into global tables, indexed from 1 by
 * unit and by lesson. Each test loads it again before reading, so the tests can run in any order.
 */
#include "lesson/lesson_state.h"
#include "resources/catalogue.h"

#include <gtest/gtest.h>

namespace
{

TEST(Catalogue, HoldsSevenUnitsEachEndingWithItsUnitTest)
{
    SetPackageData();
    EXPECT_EQ(gNumChapters, 7);
    // The counts include the closing "Unit Test" entry: unit 1 has 5 entries, which are four
    // lessons and the test.
    const int entries[] = {5, 6, 6, 6, 3, 6, 4};
    for (int u = 1; u <= 7; ++u) {
        EXPECT_FALSE(gChapterName(u).isEmpty());
        ASSERT_EQ(gNumLessons(u), entries[u - 1]) << u;
        EXPECT_EQ(gLessonFullTitle(u, gNumLessons(u)), QStringLiteral("Unit Test"));
        EXPECT_EQ(gLessonShortTitle(u, gNumLessons(u)), QStringLiteral("Unit Test"));
        // An empty title just past the last entry shows that the count and the filled titles
        // agree.
        EXPECT_TRUE(gLessonFullTitle(u, gNumLessons(u) + 1).isEmpty());
    }
    for (int u = 8; u <= 20; ++u) {
        EXPECT_TRUE(gChapterName(u).isEmpty());
        EXPECT_EQ(gNumLessons(u), 0);
    }
}

TEST(Catalogue, KeepsTheTitlesAsTheMenuShowsThem)
{
    SetPackageData();
    EXPECT_EQ(gChapterName(6), QStringLiteral("Trig., Exponential, Log Functions"));
    EXPECT_EQ(gLessonFullTitle(6, 1), QStringLiteral("Derivative of Trig Functions:Proofs"));
    EXPECT_EQ(gLessonShortTitle(6, 2), QStringLiteral("Deriv. Trig Functions:Probs"));
    EXPECT_EQ(gLessonShortTitle(7, 3), QStringLiteral("Convergence/Divergence"));
    EXPECT_EQ(gLessonFullTitle(7, 2), QStringLiteral("L'Hospital's Rule"));
    EXPECT_EQ(gLessonShortTitle(4, 5), QStringLiteral("Integ. of du/u"));
}

TEST(Catalogue, LeavesTheConceptOnlyLessonsOutOfUnitTests)
{
    SetPackageData();
    int excluded = 0;
    // The sum runs over unused slots too, so a stray mark outside the seven units would also push
    // it past 3.
    for (int u = 1; u <= 20; ++u)
        for (int l = 1; l <= 20; ++l)
            excluded += gNotInChapterTest(u, l);
    EXPECT_EQ(excluded, 3);
    EXPECT_EQ(gNotInChapterTest(2, 1), 1);
    EXPECT_EQ(gNotInChapterTest(4, 1), 1);
    EXPECT_EQ(gNotInChapterTest(6, 1), 1);
}

} // namespace
