// Each unit 6 lesson as a student takes it from the menu: the concept screen and an example (a
// picture of every wait), a practice problem tried again and explained, the lesson test with
// its results, review and explanation; and its problems as unit-test problems, reviewed and
// explained from their seeds.

#include "lesson/lesson_fixture.h"
#include "lesson/lesson_state.h"
#include "lessons/unit6/Derivative_of_Trig_Functions_Probs.h"
#include "lessons/unit6/Derivative_of_a_nx.h"
#include "lessons/unit6/Differentiation_Integration_of_e_u.h"
#include "lessons/unit6/Integration_of_Trig_Functions.h"
#include "shell/frm_menu.h"

namespace
{

struct LessonCase {
    const char *name;
    void (*run)();
    QString title;
    int conceptWaits; // the waits of the concept screens
    int exampleWaits; // the fewest waits of an example
};

void PrintTo(const LessonCase &lesson, std::ostream *os)
{
    *os << lesson.name;
}

class Unit6FlowsTest : public LessonRunTest, public ::testing::WithParamInterface<LessonCase>
{
  protected:
    void SetUp() override
    {
        LessonRunTest::SetUp();
        unit = 6;
    }
    // The statement: the window's text without its heading.
    static QString Statement(const QString &window) { return window.section('\n', 1); }
};

TEST_P(Unit6FlowsTest, ConceptScreensAndAnExampleFromTheMenu)
{
    const LessonCase &lesson = GetParam();
    SelectInMenu(lesson.title);
    const ConceptWalk walk = WalkConceptScreensAndOneExample(QString::fromLatin1(lesson.name));
    EXPECT_EQ(walk.screens.size(), lesson.conceptWaits);
    EXPECT_GE(walk.exampleWaits, lesson.exampleWaits);
}

TEST_P(Unit6FlowsTest, PracticeRetryShowsTheSameProblemAndTheExplanationExplainsIt)
{
    const LessonCase &lesson = GetParam();
    SelectInMenu(lesson.title);
    const PracticeRun run = RunPracticeRetryAndExplanation(1);
    EXPECT_EQ(run.answerWaits, 2);
    EXPECT_TRUE(run.explanation.startsWith(QStringLiteral("Explanation of previous problem")));
    EXPECT_EQ(Statement(run.explanation).section('\n', 0, 0),
              Statement(run.problem).section('\n', 0, 0));
    EXPECT_TRUE(frmMenu->isVisible());
}

TEST_P(Unit6FlowsTest, LessonTestScoresFiveProblemsAndReviewsOneWithItsExplanation)
{
    const LessonCase &lesson = GetParam();
    SelectInMenu(lesson.title);
    const LessonTestRun run = RunLessonTestWithReview(3, true);
    ASSERT_EQ(run.problems.size(), 5);
    EXPECT_EQ(run.review, run.problems[2]);
    EXPECT_TRUE(run.explanation.startsWith(QStringLiteral("Explanation: Lesson Test Problem 3")));
    EXPECT_EQ(Statement(run.explanation).section('\n', 0, 0),
              Statement(run.problems[2]).section('\n', 0, 0));
    EXPECT_TRUE(frmMenu->isVisible());
}

TEST_P(Unit6FlowsTest, UnitTestProblemReviewAndExplanationRebuildTheProblemOfTheSeed)
{
    const LessonCase &lesson = GetParam();
    ExpectUnitTestRowsRebuildTheirProblem(
        lesson.run, lesson.title, Statement, [](const Pass &problem) {
            ASSERT_FALSE(problem.correct.isEmpty());
            EXPECT_EQ(gChapterTestProbs(1, 4), QStringLiteral("A"));
        });
}

INSTANTIATE_TEST_SUITE_P(
    Unit6, Unit6FlowsTest,
    ::testing::Values(LessonCase{"derivative_of_trig_problems",
                                 &Derivative_of_Trig_Functions_Probs::RunLesson,
                                 Derivative_of_Trig_Functions_Probs::kTitle, 2, 16},
                      LessonCase{"derivative_of_a_nx", &Derivative_of_a_nx::RunLesson,
                                 Derivative_of_a_nx::kTitle, 4, 7},
                      LessonCase{"e_u", &Differentiation_Integration_of_e_u::RunLesson,
                                 Differentiation_Integration_of_e_u::kTitle, 3, 12},
                      LessonCase{"integration_of_trig", &Integration_of_Trig_Functions::RunLesson,
                                 Integration_of_Trig_Functions::kTitle, 2, 12}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
