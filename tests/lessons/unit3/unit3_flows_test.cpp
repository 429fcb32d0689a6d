// Each unit 3 lesson as a student takes it from the menu: the concept screens and an example (a
// picture of every screen), a practice problem tried again and explained, the lesson test with
// its results, review and explanation; and its problems as unit-test problems, reviewed and
// explained from their seeds.

#include "lesson/dispatcher.h"
#include "lesson/frm_correct.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_state.h"
#include "lesson/test_forms.h"
#include "lessons/unit3/Higher_Order_Differentiation.h"
#include "lessons/unit3/Implicit_Differentiation.h"
#include "lessons/unit3/Min_Max_Word_Problems.h"
#include "lessons/unit3/Min_Max_of_Quadratic_Functions.h"
#include "lessons/unit3/The_Chain_Rule.h"
#include "shell/frm_menu.h"
#include "support/scripted_questions.h"
#include "unit3_test.h"

#include <QPushButton>

namespace
{

struct LessonCase {
    const char *name;
    void (*run)();
    QString title;
    int conceptWaits; // the waits of the concept screens
};

void PrintTo(const LessonCase &lesson, std::ostream *os)
{
    *os << lesson.name;
}

class Unit3FlowsTest : public Unit3LessonTest, public ::testing::WithParamInterface<LessonCase>
{
  protected:
    // The statement: the window's text at the answer wait without its heading.
    static QString Statement(const QString &window) { return window.section('\n', 1); }
};

TEST_P(Unit3FlowsTest, ConceptScreensAndAnExampleFromTheMenu)
{
    const LessonCase &lesson = GetParam();
    SelectInMenu(lesson.title);
    const ConceptWalk walk = WalkConceptScreensAndOneExample(QString::fromLatin1(lesson.name));
    EXPECT_EQ(walk.screens.size(), lesson.conceptWaits);
    EXPECT_GE(walk.exampleWaits, 10);
}

TEST_P(Unit3FlowsTest, PracticeRetryShowsTheSameProblemAndTheExplanationExplainsIt)
{
    SelectInMenu(GetParam().title);
    const PracticeRun run = RunPracticeRetryAndExplanation(1);
    EXPECT_EQ(run.answerWaits, 2);
    ASSERT_FALSE(run.problem.isEmpty());
    EXPECT_TRUE(run.explanation.startsWith(QStringLiteral("Explanation of previous problem")));
    EXPECT_EQ(Statement(run.explanation), Statement(run.problem));
}

TEST_P(Unit3FlowsTest, LessonTestScoresFiveProblemsAndReviewsOneWithItsExplanation)
{
    SelectInMenu(GetParam().title);
    const LessonTestRun run = RunLessonTestWithReview(3, true);
    ASSERT_EQ(run.problems.size(), 5);
    EXPECT_EQ(Statement(run.review), Statement(run.problems[2]));
    EXPECT_TRUE(run.explanation.startsWith(QStringLiteral("Explanation: Lesson Test Problem 3")));
}

TEST_P(Unit3FlowsTest, UnitTestProblemReviewAndExplanationRebuildTheProblemOfTheSeed)
{
    ExpectUnitTestReviewAndExplanationRebuildTheProblem(GetParam().run, GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(
    Unit3, Unit3FlowsTest,
    ::testing::Values(LessonCase{"chain_rule", &The_Chain_Rule::RunLesson, The_Chain_Rule::kTitle,
                                 5},
                      LessonCase{"higher_order", &Higher_Order_Differentiation::RunLesson,
                                 Higher_Order_Differentiation::kTitle, 11},
                      LessonCase{"implicit", &Implicit_Differentiation::RunLesson,
                                 Implicit_Differentiation::kTitle, 10},
                      LessonCase{"min_max_quadratic", &Min_Max_of_Quadratic_Functions::RunLesson,
                                 Min_Max_of_Quadratic_Functions::kTitle, 4},
                      LessonCase{"min_max_word_problems", &Min_Max_Word_Problems::RunLesson,
                                 Min_Max_Word_Problems::kTitle, 2}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
