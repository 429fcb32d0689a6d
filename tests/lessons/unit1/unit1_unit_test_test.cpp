// The unit test of unit 1 from the main menu with the real lessons: two problems of each lesson,
// the results form, and the review of a The Coordinate System problem and the review and
// explanation of an Evaluating Functions problem, rebuilt from their seeds.

#include "lesson/lesson_fixture.h"
#include "lessons/unit1/Evaluating_Functions.h"
#include "lessons/unit1/The_Coordinate_System.h"

namespace
{

using Unit1UnitTest = LessonRunTest;

TEST_F(Unit1UnitTest, ProblemsOfBothLessonsAreAskedScoredReviewedAndExplained)
{
    const auto run =
        RunUnitTestFromMenu(The_Coordinate_System::kTitle, Evaluating_Functions::kTitle);

    EXPECT_EQ(run.problems, 8);
    EXPECT_EQ(run.answerWaits, 8);
    ASSERT_GT(run.explainedRow, 0);
    ASSERT_FALSE(run.explanation.isEmpty());
    // The explanation works out the very function of the problem.
    const QString explained = run.explanation.last();
    const QString function =
        run.asked.at(run.explainedRow).section(QStringLiteral("f(x) = "), 1).section('\n', 0, 0);
    EXPECT_FALSE(function.isEmpty());
    EXPECT_TRUE(explained.contains(QStringLiteral("Explanation: Unit Test Problem ") +
                                   QString::number(run.explainedRow)))
        << explained.toStdString();
    EXPECT_TRUE(explained.contains(QStringLiteral("f(x) = ") + function))
        << explained.toStdString();
}

} // namespace
