// The unit test of unit 4 from the main menu with the real lessons: two problems of each of its
// four tested lessons (the concept-only The Integral is left out), the results form, the review
// of an Integration of Monomials I problem and the explanation of an Integration of Sum of
// Monomials or an Integration of du/u problem, rebuilt from their seeds.

#include "lesson/lesson_fixture.h"
#include "lessons/unit4/Integration_of_Monomials_I.h"
#include "lessons/unit4/Integration_of_Sum_of_Monomials.h"
#include "lessons/unit4/Integration_of_du_u.h"

namespace
{

class Unit4UnitTest : public LessonRunTest
{
  protected:
    void SetUp() override
    {
        LessonRunTest::SetUp();
        unit = 4;
    }

    // Runs the unit test, reviews an Integration of Monomials I problem and explains a problem of
    // `explainedLesson`, whose explanation must work out the very integral that was asked.
    void RunAndExplain(const QString &explainedLesson)
    {
        const auto run = RunUnitTestFromMenu(Integration_of_Monomials_I::kTitle, explainedLesson);

        EXPECT_EQ(run.problems, 8);
        EXPECT_EQ(run.lessons.size(), 4u);
        EXPECT_EQ(run.answerWaits, 8);
        ASSERT_GT(run.explainedRow, 0);
        ASSERT_FALSE(run.explanation.isEmpty());
        // Its statement is the asked one's, from the row after the heading (the answer boxes left
        // out).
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
};

TEST_F(Unit4UnitTest, ProblemsOfEveryLessonAreAskedScoredReviewedAndExplained)
{
    RunAndExplain(Integration_of_Sum_of_Monomials::kTitle);
}

// The du/u explanation draws only the integrand, the asked problem its choices and boxes as well:
// the explanation (mode 12) must still show the integral asked in mode 10, of either kind.
TEST_F(Unit4UnitTest, ADuOverUProblemIsExplainedAsItWasAsked)
{
    RunAndExplain(Integration_of_du_u::kTitle);
}

} // namespace
