#include "lessons/unit4/Integration_of_Monomials_I.h"

#include "engine/boxes/wiper_box.h"
#include "engine/boxes/wiper_box2.h"
#include "engine/graphics/arrows.h"
#include "engine/graphics/cell_drawing.h"
#include "engine/graphics/marks.h"
#include "engine/text/grid.h"
#include "engine/text/text_state.h"
#include "engine/text/utilities.h"
#include "engine/text/word_wrap.h"
#include "lesson/answer_boxes.h"
#include "lesson/answer_cycle.h"
#include "lesson/dispatcher.h"
#include "lesson/lesson_state.h"
#include "lesson/lesson_template.h"
#include "platform/colors.h"

namespace Integration_of_Monomials_I
{

namespace
{

using IntegrationTerms::Explain;
using IntegrationTerms::Slide;
using IntegrationTerms::Term;

// The statement: the integral sign in column 10 of row 9, x in column 11, the exponent in 12,
// "dx" in 13 and 14 and the "?" in 18.
constexpr double kStatementRow = 9;

// The power rule in the second wiper box, its top on lesson row `top`.
void ShowPowerRule(float top)
{
    int16_t columns = 18;
    wb2Prepare(top, columns, 5.4f, IntegrationTerms::RuleBoxColour(), pf::vbBlack);
    wb2Show();
    wb2PrintNiceHeading(QStringLiteral("Integral of x^n^"), 1, 6, QStringLiteral("Arial"), -1, 0,
                        16, pf::vbBlue, pf::vbBlue, 0);
    wb2Locate(3, 3);
    wb2WordWraps(QStringLiteral("x^n^dx = "));
    wb2PrintFraction(QStringLiteral("x^n+1^"), QStringLiteral("n+1"), 0, 0, 0.3);
    wb2WordWraps(QStringLiteral(" + C"));
    wb2kbIntegralSign(3, 2, 1);
    wb2PrintNiceHeading(QStringLiteral("where n is not -1"), 5.2f, 6, QStringLiteral("Arial"), -1,
                        0, 12, pf::vbBlack, pf::vbBlack, 0);
}

class Lesson final : public IntegrationTerms::TermChoicesLesson
{
  protected:
    QString title() const override { return kTitle; }
    int16_t screenCount() const override { return 2; }

    void conceptScreen(int16_t k) override
    {
        LessonLocate(3, 1);
        if (k == 1) {
            WordWrap38(QStringLiteral("In this lesson we'll learn the first of several important "
                                      "\\crules of integration\\z."));
            LessonContinue();
            kbLineFeed();
            WordWrap38(QStringLiteral("The first rule is also called the ~\\cpower rule\\z~, and "
                                      "is shown below."));
            ShowPowerRule(10.5f);
            LessonContinue();
            kbLineFeed(8);
            WordWrap38(QStringLiteral("The C in the rule is an arbitrary constant called the "
                                      "\\cconstant of integration\\z.  It belongs to each of the "
                                      "rules of integration."));
            LessonContinue();
            return;
        }
        WordWrap38(QStringLiteral("Now let's look at some examples."));
        LessonContinue();
    }

    void problem() override
    {
        const Problem p = DrawProblem();
        n_ = p.n;
        PrintProblem();
        AskTermChoices(IntegrationTerms::OneTermEach(p.choice), p.order, p.correct,
                       {{1, p.n + 1, p.n + 1}}, {4, 24, 13, 5, false, 4.2});
    }

    void workedSolution() override
    {
        n_ = DrawExponent();
        PrintProblem();
        LessonContinue();

        IntegrationTerms::OpenExplanationBox();
        wbWordWrap(QStringLiteral("The integrand in this problem is x^") + NumStr(n_) +
                   QStringLiteral("^.  Since it is in the form ~x^n^~ we can use the rule shown "
                                  "above."));
        ShowPowerRule(13.5f);
        LessonContinue();
        Explain(QStringLiteral("We can find the answer by applying the rule above."));
        LessonContinue();

        // The x rises, crosses to the "?" and settles over a fraction bar.
        LessonMoveFine(Slide(9, 11, 1, 1, kit::Up, 1.4, 0));
        LessonMoveFine(Slide(7.6, 11, 1, 1, kit::Right, 7, 1));
        LessonLocate(kStatementRow, 18);
        kbPrints(QStringLiteral(" "));
        LessonMoveFine(Slide(7.6, 18, 1, 1, kit::Down, 0.8, 1));
        kbDrawHorizLine(9.1f, 18, 21, 3);
        LessonContinue();
        // The exponent n follows it as the numerator's exponent, and gets its "+1".
        LessonMoveFine(Slide(9, 12, 1, 1, kit::Up, 1.4, 0));
        LessonMoveFine(Slide(7.6, 12, 1, 1, kit::Right, 7, 1));
        LessonMoveFine(Slide(7.6, 19, 1, 1, kit::Down, 0.8, 1));
        LessonContinue();
        LessonLocate(8.4, 20);
        WordWraps(QStringLiteral("^+1^"));
        LessonContinue();
        // n goes under the bar at full size, and becomes n+1.
        LessonMoveFine(Slide(9, 12, 1, 1, kit::Down, 1.6, 0));
        LessonMoveFine(Slide(10.6, 12, 1, 1, kit::Right, 6.5, 1));
        LessonMoveFine(Slide(10.6, 18.5, 1, 1, kit::Up, 0.8, 1));
        LessonLocate(9.8, 18.5);
        kbPrints(NumStr(n_));
        LessonContinue();
        kbPrints(QStringLiteral("+1"));
        LessonContinue();
        // The exponent's value comes down over "n+1" and beside the x.
        LessonLocate(7, 20);
        WordWraps(QStringLiteral("^") + NumStr(n_ + 1) + QStringLiteral("^"));
        Bracket(8, 19, 3, 2, 1);
        LessonContinue();
        LessonMoveFine(Slide(6.6, 19, 3, 1, kit::Down, 1.4, 1));
        LessonMoveFine(Slide(8.4, 20, 1, 1, kit::Left, 1, 1));
        // The bracket's tip came down with the value: what is left of it right of the new
        // exponent goes.
        kbDrawBoxFilled(8, 20, 8, 21, gEraseColor);
        LessonContinue();
        // The denominator's value comes up over "n+1", and the bar is shortened to two columns.
        Bracket(10.8f, 18.5f, 3, 2, 2);
        LessonLocate(11.4, 19.5);
        kbPrints(NumStr(n_ + 1));
        LessonContinue();
        LessonMoveFine(Slide(11.4, 18.5, 3, 1, kit::Up, 1.6, 1));
        LessonMoveFine(Slide(9.8, 19.5, 1, 1, kit::Left, 1, 1));
        kbDrawHorizLineWithColor(9.1f, 20, 21, 3, pf::vbBlue);
        LessonContinue();
        LessonLocate(kStatementRow, 21);
        kbPrints(QStringLiteral("+ C"));
        LessonContinue();
        Explain(QStringLiteral("This is our final answer."));
        kbDrawBox(8, 17.5f, 10.5f, 24, pf::vbCyan, 3);
        LessonContinue();
    }

  private:
    void PrintProblem()
    {
        IntegrationTerms::PrintEvaluatePrompt(4.5);
        kbIntegralSign(kStatementRow, 10, 1);
        LessonLocate(kStatementRow, 11);
        WordWrap(QStringLiteral("x^") + NumStr(n_) + QStringLiteral("^dx = ?"));
    }

    int n_ = 0;
};

} // namespace

void RunLesson()
{
    Lesson().RunLesson();
}

int DrawExponent()
{
    int n = 0;
    do
        n = kit::Draw(8, 1);
    while (n == 1);
    return n;
}

Problem DrawProblem()
{
    Problem p;
    p.n = DrawExponent();
    const int n = p.n;
    p.choice[1] = {1, n + 1, n + 1}; // the answer
    p.choice[2] = {n, 1, n - 1};     // the derivative instead
    p.choice[3] = {1, 1, n + 1};     // the power raised but not divided by
    p.choice[4] = {1, n + 1, n};     // divided, but the power not raised
    p.choice[5] = {n + 1, 1, n + 1}; // multiplied instead of divided
    p.order = IntegrationTerms::DrawBoxOrder();
    p.correct = 1;
    if (kit::Chance(0.2)) {
        p.correct = 5;
        p.choice[1] = p.choice[5];
    }
    return p;
}

const LessonRegistration kRegistration{kTitle, &RunLesson};

} // namespace Integration_of_Monomials_I
