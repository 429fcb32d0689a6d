// The unit test of unit 2 from the main menu with the real lessons: two problems of each lesson
// but the concept-only The Derivative, the results form, and the review of a Product Rule
// problem and the explanation of a Quotient Rule problem, rebuilt from their seeds.

#include "lesson/lesson_fixture.h"
#include "lessons/unit2/Product_Rule.h"
#include "lessons/unit2/Quotient_Rule.h"

namespace
{

class Unit2UnitTest : public LessonRunTest
{
  protected:
    void SetUp() override
    {
        LessonRunTest::SetUp();
        unit = 2;
    }
};

TEST_F(Unit2UnitTest, ProblemsOfEveryLessonAreAskedScoredReviewedAndExplained)
{
    const auto run = RunUnitTestFromMenu(Product_Rule::kTitle, Quotient_Rule::kTitle);

    EXPECT_EQ(run.problems, 8);
    EXPECT_EQ(run.lessons.size(), 4u);
    EXPECT_EQ(run.answerWaits, 8);
    ASSERT_GT(run.explainedRow, 0);
    ASSERT_FALSE(run.explanation.isEmpty());
    // The explanation works out the very quotient of the problem.
    const QString explained = run.explanation.last();
    const QString statement =
        run.asked.at(run.explainedRow).section(QStringLiteral("y = ("), 1).section('\n', 0, 0);
    EXPECT_FALSE(statement.isEmpty());
    EXPECT_TRUE(explained.contains(QStringLiteral("Explanation: Unit Test Problem ") +
                                   QString::number(run.explainedRow)))
        << explained.toStdString();
    EXPECT_TRUE(explained.contains(QStringLiteral("y = (") + statement)) << explained.toStdString();
}

} // namespace
