// The unit test of unit 3 from the main menu with the real lessons: two problems of each of its
// five lessons, the results form, the review of a Min/Max of Quadratic Functions problem and the
// explanation of a Min/Max Word Problems problem, rebuilt from their seeds.

#include "lesson/lesson_fixture.h"
#include "lessons/unit3/Min_Max_Word_Problems.h"
#include "lessons/unit3/Min_Max_of_Quadratic_Functions.h"

namespace
{

class Unit3UnitTest : public LessonRunTest
{
  protected:
    void SetUp() override
    {
        LessonRunTest::SetUp();
        unit = 3;
    }
};

TEST_F(Unit3UnitTest, ProblemsOfEveryLessonAreAskedScoredReviewedAndExplained)
{
    const auto run =
        RunUnitTestFromMenu(Min_Max_of_Quadratic_Functions::kTitle, Min_Max_Word_Problems::kTitle);

    EXPECT_EQ(run.problems, 10);
    EXPECT_EQ(run.lessons.size(), 5u);
    EXPECT_EQ(run.answerWaits, 10);
    ASSERT_GT(run.explainedRow, 0);
    ASSERT_FALSE(run.explanation.isEmpty());
    // The explanation works out the very word problem that was asked: its statement is the asked
    // one's, from the row after the heading (the answer boxes left out).
    const QString explained = run.explanation.first();
    EXPECT_TRUE(explained.startsWith(QStringLiteral("Explanation: Unit Test Problem ") +
                                     QString::number(run.explainedRow)))
        << explained.toStdString();
    const QString window = run.askedWindow.at(run.explainedRow);
    const QString statement = Flat(window.section('\n', 1, 3)).simplified();
    EXPECT_FALSE(statement.isEmpty());
    EXPECT_TRUE(Flat(explained).simplified().contains(statement))
        << explained.toStdString() << "\nasked:\n"
        << window.toStdString();
}

} // namespace
