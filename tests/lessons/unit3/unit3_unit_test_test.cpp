// The unit test of unit 3 from the main menu with the real lessons: two problems of each of its
// five lessons, the results form, the review of a Min/Max of Quadratic Functions problem and the explanation of
// a Min/Max Word Problems problem, rebuilt from their seeds.

#include "lesson/frm_pr.h"
#include "lesson/lesson_fixture.h"
#include "lessons/unit3/Min_Max_Word_Problems.h"
#include "lessons/unit3/Min_Max_of_Quadratic_Functions.h"
#include "shell/frm_menu.h"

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
    const UnitTestRun run = RunUnitTestWithReviewAndExplanation(
        3, Min_Max_of_Quadratic_Functions::kTitle, Min_Max_Word_Problems::kTitle, QStringLiteral("unit3_unit_test"));
    EXPECT_EQ(run.problems, 10);
    EXPECT_EQ(run.lessons, 5);
    ASSERT_GT(run.reviewRow, 0);
    ASSERT_GT(run.explainRow, 0);
    EXPECT_EQ(run.review, run.asked.at(run.reviewRow));
    // The explanation works out the very problem that was asked: its statement is the asked
    // one's, from the row after the heading.
    EXPECT_TRUE(run.explanation.startsWith(QStringLiteral("Explanation: Unit Test Problem ") +
                                           QString::number(run.explainRow)))
        << run.explanation.toStdString();
    const QString statement = Flat(run.asked.at(run.explainRow).section('\n', 1, 3)).simplified();
    EXPECT_FALSE(statement.isEmpty());
    EXPECT_TRUE(Flat(run.explanation).simplified().contains(statement))
        << run.explanation.toStdString();
    EXPECT_TRUE(frmMenu->isVisible());
}

} // namespace
