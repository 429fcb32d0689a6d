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
        Locate(4, 1);
        kbPrint(QStringLiteral("What is ") + NumStr(a_) + QStringLiteral(" + ") + NumStr(b_) +
                QStringLiteral("?"));
        choices(1) = NumStr(a_ + b_);
        choices(2) = NumStr(a_ + b_ + 1);
        choices(3) = NumStr(a_ + b_ + 2);
        choices(4) = NumStr(a_ + b_ + 10);
        choiceMode = 1;
        correct = 1;
        answerRow = 7;
        picAnswerSetParameters(1, answerRow, 10, 0, 0, 12, 40, 6);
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
