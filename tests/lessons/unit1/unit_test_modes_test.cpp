// Both lessons as problems of the unit test: the problem of a seed, its review (the review form
// over the problem as it was asked, no answer) and its explanation, each rebuilt from the seed.

#include "lesson/frm_pr.h"
#include "lesson/lesson_state.h"
#include "lesson/test_forms.h"
#include "lessons/unit1/Evaluating_Functions.h"
#include "lessons/unit1/The_Coordinate_System.h"
#include "support/scripted_questions.h"
#include "lesson/lesson_fixture.h"

#include <QPushButton>

namespace
{

struct LessonCase {
    const char *name;
    void (*run)();
    QString title;
};

class UnitTestModesTest : public LessonRunTest, public ::testing::WithParamInterface<LessonCase>
{
};

TEST_P(UnitTestModesTest, ReviewAndExplanationRebuildTheProblemOfTheSeed)
{
    const LessonCase &lesson = GetParam();
    for (int seed : {7, 1234, 32000}) {
        SCOPED_TRACE(seed);
        const Pass problem = RunUnitTestPass(lesson.run, lesson.title, seed);
        EXPECT_EQ(gChapterTestProbNum, 2); // answered: the test moved on
        ASSERT_FALSE(problem.correct.isEmpty());
        EXPECT_EQ(gChapterTestProbs(1, 4), QStringLiteral("A"));

        QString reviewWindow;
        QStringList reviewBoxes;
        pf::test::ScriptedQuestions questions;
        questions.expectForm(QStringLiteral("frmTestProbReview"), [&](QDialog &dialog) {
            EXPECT_EQ(gProblemMode, 11);
            reviewWindow = WindowText();
            reviewBoxes = BoxTexts();
            dialog.reject();
        });
        const Pass review = RunUnitTestPass(lesson.run, lesson.title, seed, UnitTestMode::Review);
        EXPECT_EQ(questions.unanswered(), 0);
        EXPECT_EQ(reviewWindow, problem.window);
        EXPECT_EQ(reviewBoxes, problem.boxes);
        EXPECT_TRUE(review.correct.isEmpty()); // a review scores nothing
        EXPECT_EQ(gRunLessonAgain, 1);

        const Pass explanation =
            RunUnitTestPass(lesson.run, lesson.title, seed, UnitTestMode::Explanation);
        ASSERT_FALSE(explanation.waits.isEmpty());
        EXPECT_EQ(explanation.waits[0].section('\n', 1), problem.window.section('\n', 1));
        EXPECT_EQ(gRunLessonAgain, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Unit1, UnitTestModesTest,
    ::testing::Values(LessonCase{"EvaluatingFunctions", &Evaluating_Functions::RunLesson,
                                 Evaluating_Functions::kTitle},
                      LessonCase{"TheCoordinateSystem", &The_Coordinate_System::RunLesson,
                                 The_Coordinate_System::kTitle}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
