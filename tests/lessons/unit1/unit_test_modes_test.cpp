// Both lessons as problems of the unit test: the problem of a seed, its review (the review form
// over the problem as it was asked, no answer) and its explanation, each rebuilt from the seed.
// The review form leaves a two-column problem in sight.

#include "lesson/frm_pr.h"
#include "lesson/lesson_fixture.h"
#include "lesson/lesson_state.h"
#include "lesson/test_forms.h"
#include "lessons/unit1/Evaluating_Functions.h"
#include "lessons/unit1/Review_of_Powers_and_Exponents.h"
#include "lessons/unit1/The_Coordinate_System.h"
#include "platform/surface.h"
#include "support/scripted_questions.h"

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
    ExpectUnitTestReviewAndExplanationRebuildTheProblem(GetParam().run, GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(
    Unit1, UnitTestModesTest,
    ::testing::Values(LessonCase{"EvaluatingFunctions", &Evaluating_Functions::RunLesson,
                                 Evaluating_Functions::kTitle},
                      LessonCase{"TheCoordinateSystem", &The_Coordinate_System::RunLesson,
                                 The_Coordinate_System::kTitle}),
    [](const auto &info) { return std::string(info.param.name); });

// Five boxes in two columns, where the centred review dialog hid the right column: the dialog
// stands clear of the boxes and the problem.
TEST_F(LessonRunTest, ReviewDialogLeavesTheFiveBoxesAndTheProblemInSight)
{
    const QString title = QStringLiteral("Review of Powers and Exponents");
    RunUnitTestPass(Review_of_Powers_and_Exponents::RunLesson, title, 7);
    pf::test::ScriptedQuestions questions;
    questions.expectForm(QStringLiteral("frmTestProbReview"), [](QDialog &dialog) {
        for (int i = 1; i <= 5; ++i)
            EXPECT_TRUE(frmPR->picAnswer(i)->isVisible()) << i;
        ExpectReviewClearOfTheProblem(dialog, QStringLiteral("unit1_unit_test_review"));
        static_cast<FrmTestProbReview &>(dialog).cmdContinue->click();
    });
    RunUnitTestPass(Review_of_Powers_and_Exponents::RunLesson, title, 7, UnitTestMode::Review);
    EXPECT_EQ(questions.unanswered(), 0);
}

} // namespace
