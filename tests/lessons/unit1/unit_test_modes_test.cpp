// Both lessons as problems of the unit test: the problem of a seed, its review (the review form
// over the problem as it was asked, no answer) and its explanation, each rebuilt from the seed.

#include "lesson/frm_pr.h"
#include "lesson/lesson_fixture.h"
#include "lesson/lesson_state.h"
#include "lesson/test_forms.h"
#include "lessons/unit1/Evaluating_Functions.h"
#include "lessons/unit1/The_Coordinate_System.h"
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

} // namespace
