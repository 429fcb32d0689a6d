// The unit test of unit 5 from the main menu with the real lessons: two problems of each of its
// two lessons, the results form, the review of an Area Under a Curve problem and the explanation
// of an Integration by Parts problem, rebuilt from their seeds.

#include "lesson/lesson_fixture.h"
#include "lessons/unit5/Area_Under_a_Curve.h"
#include "lessons/unit5/Integration_by_Parts.h"

namespace
{

class Unit5UnitTest : public LessonRunTest
{
  protected:
    void SetUp() override
    {
        LessonRunTest::SetUp();
        unit = 5;
    }
};

TEST_F(Unit5UnitTest, ProblemsOfEveryLessonAreAskedScoredReviewedAndExplained)
{
    const auto run = RunUnitTestFromMenu(Area_Under_a_Curve::kTitle, Integration_by_Parts::kTitle);

    EXPECT_EQ(run.problems, 4);
    EXPECT_EQ(run.lessons.size(), 2u);
    EXPECT_EQ(run.answerWaits, 4);
    ASSERT_GT(run.explainedRow, 0);
    ASSERT_FALSE(run.explanation.isEmpty());
    // The explanation works out the very integral that was asked: its statement is the asked one's,
    // from the row after the heading (the answer boxes left out).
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
