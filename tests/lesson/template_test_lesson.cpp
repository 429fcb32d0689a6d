/*
 * Gives the lesson template a simple addition lesson to run. Register ties the title to the free
 * RunLesson, which builds a fresh Lesson and hands control to the RunLesson inherited from the
 * template; the overrides supply the screens. The worked example and the problem each generate new
 * operands before printing, and keep them in a_ and b_ so that the text and the sum agree.
 */
#include "lesson/template_test_lesson.h"

#include "engine/text/exponents.h"
#include "engine/text/grid.h"
#include "engine/text/utilities.h"
#include "lesson/answer_boxes.h"
#include "lesson/dispatcher.h"
#include "lesson/lesson_template.h"

namespace Template_Test_Lesson
{

std::function<void()> whileDrawingProblem;

namespace
{

class Lesson final : public LessonTemplate
{
  protected:
    QString title() const override { return kTitle; }
    int16_t screenCount() const override { return 2; }

    void conceptScreen(int16_t k) override
    {
        Locate(3, 1);
        if (k == 1) {
            kbPrint(QStringLiteral("Concept one"));
        } else {
            kbPrint(QStringLiteral("Concept two"));
            Locate(5, 1);
            kbPrintExponentExpression(QStringLiteral("x^2^ grows"), 14);
        }
        LessonContinue();
    }

    void workedSolution() override
    {
        generate();
        Locate(4, 1);
        kbPrint(QStringLiteral("Add ") + NumStr(a_) + QStringLiteral(" and ") + NumStr(b_) +
                QStringLiteral("."));
        LessonContinue();
        Locate(6, 1);
        kbPrint(NumStr(a_) + QStringLiteral(" + ") + NumStr(b_) + QStringLiteral(" = ") +
                NumStr(a_ + b_));
        LessonContinue();
    }

    void problem() override
    {
        generate();
        LessonLocate(4, 1);
        kbPrint(QStringLiteral("What is ") + NumStr(a_) + QStringLiteral(" + ") + NumStr(b_) +
                QStringLiteral("?"));
        // Through the kit's checks (these four never break a rule).
        kit::FiveChoices checked(1, 1);
        const int sum = static_cast<int>(a_ + b_);
        // Offset 0 makes choice 1 the right one, and the offsets differ so that no two choices are
        // equal: 4 and 5 give 9, 10, 11 and 19.
        const int offsets[] = {0, 1, 2, 10};
        for (int k = 1; k <= 4; ++k)
            checked.set(k, {NumStr(sum + offsets[k - 1]), kit::Exact(sum + offsets[k - 1])});
        checked.finish();
        LessonUseChoices(checked);
        answerRow = 7;
        picAnswerSetParameters(1, answerRow, 10, 0, 0, 12, 40, 6);
        // Calling an empty std::function throws, hence the check. The hook runs once the question
        // is printed and the choices are handed over.
        if (whileDrawingProblem)
            whileDrawingProblem();
        LessonShowChoices();
    }

  private:
    void generate()
    {
        a_ = Rand(2, 9);
        b_ = Rand(2, 9);
    }
    double a_ = 0;
    double b_ = 0;
};

} // namespace

void RunLesson()
{
    Lesson().RunLesson();
}

void Register()
{
    RegisterLessonProcedure(kTitle, RunLesson);
}

} // namespace Template_Test_Lesson
