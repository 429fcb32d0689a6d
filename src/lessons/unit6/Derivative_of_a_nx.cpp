#include "lessons/unit6/Derivative_of_a_nx.h"

#include "engine/boxes/wiper_box.h"
#include "engine/graphics/animation.h"
#include "engine/graphics/arrows.h"
#include "engine/graphics/cell_drawing.h"
#include "engine/text/fractions.h"
#include "engine/text/grid.h"
#include "engine/text/text_macros.h"
#include "engine/text/utilities.h"
#include "engine/text/word_wrap.h"
#include "lesson/answer_boxes.h"
#include "lesson/dispatcher.h"
#include "lesson/kit/kit.h"
#include "lesson/lesson_template.h"
#include "platform/colors.h"

namespace Derivative_of_a_nx
{

namespace
{

constexpr int32_t kRuleBoxColour = 0xFFFFC0; // pale cyan

// a to the power n, exactly (at most 15^9).
long long Power(int a, int n)
{
    long long p = 1;
    for (int i = 0; i < n; ++i)
        p *= a;
    return p;
}

// n·a^nx·ln a, with the raised n and x.
QString DerivativeText(int a, int n)
{
    return NumStr(n) + kit::kTimesDot + NumStr(a) + QChar(143 + n) + QChar(220) + kit::kTimesDot +
           QStringLiteral("ln ") + NumStr(a);
}

// The base (2 to 15, drawn again while it is 11) and the multiplier (2 to 9).
void DrawBaseAndMultiplier(int &a, int &n)
{
    do {
        a = kit::Draw(14, 2);
    } while (a == 11);
    n = kit::Draw(8, 2);
}

// The answer and three distractors of fresh bases (11 allowed) and multipliers, all drawn again
// while two texts repeat or two choices have one value: n·a^nx·ln a is ln(a^n)·(a^n)^x, so two
// choices are one function exactly when their a^n agree (6·2^(6x)·ln 2 is 3·4^(3x)·ln 4).
void MakeChoices(int a, int n, ChoiceTexts &choices, std::array<int, 5> &base,
                 std::array<int, 5> &multiplier)
{
    for (;;) {
        base[1] = a;
        multiplier[1] = n;
        choices(1) = DerivativeText(a, n);
        bool sameValue = false;
        for (int k = 2; k <= 4; ++k) {
            base[k] = kit::Draw(14, 2);
            multiplier[k] = kit::Draw(8, 2);
            choices(k) = DerivativeText(base[k], multiplier[k]);
            for (int j = 1; j < k; ++j)
                sameValue =
                    sameValue || Power(base[k], multiplier[k]) == Power(base[j], multiplier[j]);
        }
        if (!HasDuplicates(4, choices) && !sameValue)
            return;
    }
}

class Lesson final : public LessonTemplate
{
  protected:
    QString title() const override { return kTitle; }
    int16_t screenCount() const override { return 1; }

    void conceptScreen(int16_t) override
    {
        Locate(3, 1);
        WordWrap38(QStringLiteral("Look at the function below:"));
        kbLineFeed();
        WordWrap(QString(14, QLatin1Char(' ')) + QStringLiteral("y = 6^3x^"));
        LessonContinue();
        kbLineFeed();
        WordWrap38(QStringLiteral("Notice that the base is a constant and the exponent contains "
                                  "a variable."));
        LessonContinue();
        kbLineFeed();
        WordWrap38(QStringLiteral("Here is the rule for differentiating a function of this type:"));
        kbLineFeed();
        kbLineFeed();
        kbLineFeed();
        RuleBox(13.3f, 6, 16.5f, 33);
        LessonContinue();
        Locate(19, 1);
        WordWrap38(QStringLiteral("Now let's look at some examples."));
        LessonContinue();
    }

    void problem() override
    {
        DrawBaseAndMultiplier(a_, n_);
        PrintProblem();
        std::array<int, 5> base{}, multiplier{};
        MakeChoices(a_, n_, choices, base, multiplier);
        correct = 1;
        choiceMode = 2;
        picAnswerSetParameters(2, 15, 2, 22, 0, 18, 50, 27);
        LessonShowChoices();
    }

    void workedSolution() override
    {
        DrawBaseAndMultiplier(a_, n_);
        PrintProblem();
        LessonContinue();
        const int W = a_ > 9 ? 2 : 1;

        int16_t columns = 38;
        float height = 4.5f;
        wbPrepare(20.5f, columns, height, pf::vbWhite, pf::vbBlack);
        wbShow();
        wbWipe();
        wbWordWrap(QStringLiteral("To differentiate this function, let's use the rule shown "
                                  "above."));
        Locate(17.7, 1);
        RuleBox(16.6f, 9, 19, 30.5f);
        LessonContinue();

        // d/dx of the power, in brackets.
        Locate(11, 11);
        PrintFraction(QStringLiteral("d"), QStringLiteral("dx"), 0, 0, 0.2);
        WordWraps(ExponentCharsToCarets(QStringLiteral(" ") + NumStr(a_) + QChar(143 + n_) +
                                        QChar(220) + QStringLiteral("  =")));
        Bracket2(11, 13, 2, 0.4f, QStringLiteral("L"));
        Bracket2(11, 16 + W, 2, 0.4f, QStringLiteral("R"));
        LessonContinue();

        // n comes down in front, lowered from where the slide left it (0.2 of a column into the
        // next cell, which a lowering from the whole column would leave behind).
        Anim2(11, 14 + W, 1, 1, 1, 1.6, 100, 0);
        Anim2(9.4, 14 + W, 1, 1, 4, 6.2, 100, 1);
        Anim2(9.4, 20.2 + W, 1, 1, 2, 1.6, 100, 1);
        Locate(11, 20 + W);
        kbPrints(NumStr(n_) + kit::kTimesDot);
        LessonContinue();

        // The power itself.
        Anim2(11, 14, W + 2, 1, 1, 1.6, 100, 0);
        Anim2(9.4, 14, W + 2, 1, 4, 8 + W, 100, 1);
        Anim2(9.4, 22 + W, W + 2, 1, 2, 1.6, 100, 1);
        Locate(11, 24 + 2 * W);
        kbPrints(kit::kTimesDot);
        LessonContinue();

        // ln a.
        Anim2(11, 14, W, 1, 1, 1.6, 100, 0);
        Anim2(9.4, 14, W, 1, 4, 14 + 2 * W, 100, 1);
        Anim2(9.4, 28 + 2 * W, W, 1, 2, 1.6, 100, 1);
        Locate(11, 25 + 2 * W);
        kbPrints(QStringLiteral("ln "));
        LessonContinue();

        wbWipe();
        wbWordWrap(QStringLiteral("This is our final answer."));
        kbDrawBox(10.5f, 19.5f + W, 11.5f, 28 + 3 * W, pf::vbCyan, 3);
        LessonContinue();
    }

  private:
    void PrintProblem()
    {
        Locate(4.5, 1);
        kbPrint(QStringLiteral("Find the derivative of the following:"));
        Locate(6.5, 17);
        WordWrap(ExponentCharsToCarets(NumStr(a_) + QChar(143 + n_) + QChar(220)));
    }

    // The rule d(a^nx)/dx = n·a^nx·ln a in black on a pale cyan box over the given cells, on
    // the print position's row from column 11.
    static void RuleBox(float r1, float c1, float r2, float c2)
    {
        DrawBoxBeveled(r1, c1, r2, c2, kRuleBoxColour);
        SetDontEraseBackground();
        SetColor(pf::vbBlack);
        kbPrints(QString(10, QLatin1Char(' ')));
        PrintFraction(QStringLiteral("d(a^nx^)"), QStringLiteral("dx"), 0, 0, 0.2);
        WordWrap(QStringLiteral(" = n") + kit::kTimesDot + QStringLiteral("a^nx^") +
                 kit::kTimesDot + QStringLiteral("ln a"));
        SetColor(pf::vbWhite);
        RestoreEraseBackground();
    }

    int a_ = 0, n_ = 0;
};

} // namespace

void RunLesson()
{
    Lesson().RunLesson();
}

Problem DrawProblem()
{
    Problem p;
    DrawBaseAndMultiplier(p.a, p.n);
    MakeChoices(p.a, p.n, p.choices, p.base, p.multiplier);
    return p;
}

const LessonRegistration kRegistration{kTitle, &RunLesson};

} // namespace Derivative_of_a_nx
