// Each unit 4 lesson with problems as a student takes it from the menu: the concept screens and
// an example (a picture of every wait), a practice problem tried again and explained, the lesson
// test with its results, review and explanation and the menu's mark for it; and its problems as
// unit-test problems, reviewed and explained from their seeds.

#include "lesson/frm_pr.h"
#include "lesson/lesson_fixture.h"
#include "lesson/lesson_state.h"
#include "lessons/unit4/Integration_of_Monomials_I.h"
#include "lessons/unit4/Integration_of_Monomials_II.h"
#include "lessons/unit4/Integration_of_Sum_of_Monomials.h"
#include "lessons/unit4/Integration_of_du_u.h"
#include "records/records_state.h"
#include "support/menu_fixture.h"
#include "support/scripted_questions.h"

#include <QDialog>
#include <limits>

namespace
{

struct LessonCase {
    const char *name;
    void (*run)();
    QString title;
    int lesson;       // its place in unit 4
    int conceptWaits; // the waits of the concept screens
    // The fewest and the most waits of an example: they depend on the problem's kind in
    // Integration of du/u.
    int exampleWaits;
    int exampleWaitsMost;
};

void PrintTo(const LessonCase &lesson, std::ostream *os)
{
    *os << lesson.name;
}

class Unit4FlowsTest : public LessonRunTest, public ::testing::WithParamInterface<LessonCase>
{
  protected:
    void SetUp() override
    {
        LessonRunTest::SetUp();
        unit = 4;
        pf::test::SelectLesson(GetParam().title, 4);
    }
    // The statement: the window's row that ends in "dx = ?".
    static QString Statement(const QString &window)
    {
        for (const QString &row : window.split('\n'))
            if (row.endsWith(QStringLiteral("dx = ?")))
                return row;
        return QString();
    }
};

TEST_P(Unit4FlowsTest, ConceptScreensAndAnExampleFromTheMenu)
{
    const LessonCase &lesson = GetParam();
    const ConceptWalk walk = WalkConceptScreensAndOneExample(QString::fromLatin1(lesson.name));
    EXPECT_EQ(walk.screens.size(), lesson.conceptWaits);
    EXPECT_GE(walk.exampleWaits, lesson.exampleWaits);
    EXPECT_LE(walk.exampleWaits, lesson.exampleWaitsMost);
    EXPECT_TRUE(
        Flat(walk.screens.back()).contains(QStringLiteral("Now let's look at some examples")));
}

TEST_P(Unit4FlowsTest, PracticeRetryShowsTheSameProblemAndTheExplanationExplainsIt)
{
    const PracticeRun run = RunPracticeRetryAndExplanation(5);
    EXPECT_EQ(run.answerWaits, 2);
    EXPECT_TRUE(run.problem.contains(QStringLiteral("dx = ?")));
    EXPECT_TRUE(run.explanation.startsWith(QStringLiteral("Explanation of previous problem")));
    EXPECT_FALSE(Statement(run.problem).isEmpty());
    EXPECT_EQ(Statement(run.explanation), Statement(run.problem));
}

TEST_P(Unit4FlowsTest, LessonTestScoresFiveProblemsReviewsOneWithItsExplanationAndIsMarked)
{
    const LessonCase &lesson = GetParam();
    const LessonTestRun run = RunLessonTestWithReview(3, true);
    ASSERT_EQ(run.problems.size(), 5);
    EXPECT_EQ(run.review.section('\n', 1), run.problems[2].section('\n', 1));
    EXPECT_TRUE(run.explanation.startsWith(QStringLiteral("Explanation: Lesson Test Problem 3")));
    EXPECT_EQ(Statement(run.explanation), Statement(run.problems[2]));
    EXPECT_FALSE(gLessonStatus(4, lesson.lesson).isEmpty());
}

TEST_P(Unit4FlowsTest, UnitTestProblemReviewAndExplanationRebuildTheProblemOfTheSeed)
{
    const LessonCase &lesson = GetParam();
    for (int seed : {7, 1234, 32000}) {
        SCOPED_TRACE(seed);
        const Pass problem = RunUnitTestPass(lesson.run, lesson.title, seed);
        EXPECT_EQ(gChapterTestProbNum, 2); // answered: the test moved on
        ASSERT_FALSE(problem.correct.isEmpty());
        EXPECT_EQ(gChapterTestProbs(1, 4), QStringLiteral("A"));

        // The review shows the same window and boxes.
        EXPECT_EQ(RunUnitTestReview(lesson.run, lesson.title, seed),
                  problem.window + '\n' + problem.boxes.join('|'));

        const Pass explanation =
            RunUnitTestPass(lesson.run, lesson.title, seed, UnitTestMode::Explanation);
        ASSERT_FALSE(explanation.waits.isEmpty());
        EXPECT_EQ(Statement(explanation.waits[0]), Statement(problem.window));
        EXPECT_EQ(gRunLessonAgain, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Unit4, Unit4FlowsTest,
    ::testing::Values(
        LessonCase{"integration_of_monomials_i", &Integration_of_Monomials_I::RunLesson,
                   Integration_of_Monomials_I::kTitle, 2, 4, 14, 14},
        LessonCase{"integration_of_monomials_ii", &Integration_of_Monomials_II::RunLesson,
                   Integration_of_Monomials_II::kTitle, 3, 3, 12, 12},
        LessonCase{"integration_of_sum_of_monomials", &Integration_of_Sum_of_Monomials::RunLesson,
                   Integration_of_Sum_of_Monomials::kTitle, 4, 3, 14, 14},
        LessonCase{"integration_of_du_u", &Integration_of_du_u::RunLesson,
                   Integration_of_du_u::kTitle, 5, 3, 15, std::numeric_limits<int>::max()}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
