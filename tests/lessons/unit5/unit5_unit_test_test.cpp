// The unit test of unit 5 from the main menu with the real lessons: two problems of each of its
// two lessons, the results form, the review of an Area Under a Curve problem and the explanation of
// an Integration by Parts problem, rebuilt from their seeds.

#include "lesson/frm_pr.h"
#include "lesson/lesson_fixture.h"
#include "lessons/unit5/Area_Under_a_Curve.h"
#include "lessons/unit5/Integration_by_Parts.h"
#include "shell/frm_menu.h"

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
    const UnitTestRun run = RunUnitTestWithReviewAndExplanation(
        5, Area_Under_a_Curve::kTitle, Integration_by_Parts::kTitle, QStringLiteral("unit5_unit_test"));
    EXPECT_EQ(run.problems, 4);
    EXPECT_EQ(run.lessons, 2);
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
