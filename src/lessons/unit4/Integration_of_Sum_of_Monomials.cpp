#include "lessons/unit4/Integration_of_Sum_of_Monomials.h"

#include "engine/boxes/wiper_box.h"
#include "engine/boxes/wiper_box2.h"
#include "engine/graphics/arrows.h"
#include "engine/graphics/cell_drawing.h"
#include "engine/graphics/marks.h"
#include "engine/text/exponents.h"
#include "engine/text/fractions.h"
#include "engine/text/grid.h"
#include "engine/text/text_macros.h"
#include "engine/text/text_state.h"
#include "engine/text/utilities.h"
#include "engine/text/word_wrap.h"
#include "lesson/answer_boxes.h"
#include "lesson/answer_cycle.h"
#include "lesson/dispatcher.h"
#include "lesson/lesson_state.h"
#include "lesson/lesson_template.h"
#include "platform/colors.h"

namespace Integration_of_Sum_of_Monomials
{

namespace
{

using IntegrationTerms::Explain;
using IntegrationTerms::Slide;
using IntegrationTerms::Term;

// The statement on row 8: the integral sign in column 10, "(" in 11, the first term in columns
// 12 to 14, " + " in 15 to 17, the second term in 18 to 20 and ")dx = ?" in 21 to 27.
constexpr double kStatementRow = 8;

// The sum rule in the second wiper box, its top on lesson row `top`.
void ShowSumRule(float top)
{
    int16_t columns = 32;
    wb2Prepare(top, columns, 4.8f, IntegrationTerms::RuleBoxColour(), pf::vbBlack);
    wb2Show();
    wb2PrintNiceHeading(QStringLiteral("Integral of f(x) + g(x)"), 1, 9, QStringLiteral("Arial"),
                        -1, 0, 16, pf::vbBlue, pf::vbBlue, 0);
    wb2Locate(3.2, 1.5);
    wb2WordWraps(QStringLiteral("[f(x)+g(x)]dx = f(x)dx + g(x)dx"));
    for (double column : {0.8, 16.6, 25.7})
        wb2kbIntegralSign(3.3, column, 1.4);
}

// Where a term's result goes: its width in columns and how far it stands in from the left of
// the six columns its bracket spans.
struct Placed {
    double width;
    double offset;
};

class Lesson final : public IntegrationTerms::TermChoicesLesson
{
  protected:
    QString title() const override { return kTitle; }
    int16_t screenCount() const override { return 1; }

    void conceptScreen(int16_t) override
    {
        LessonLocate(3, 1);
        WordWrap38(QStringLiteral("The next rule of integration is shown below."));
        ShowSumRule(6);
        LessonContinue();
        kbLineFeed(7);
        WordWrap38(QStringLiteral("This rule tells us that if we are finding the integral of a "
                                  "sum of functions, it can be re-written as a sum of "
                                  "integrals."));
        LessonContinue();
        kbLineFeed();
        WordWrap38(QStringLiteral("Now let's look at some examples that will help us learn to "
                                  "apply this rule."));
        LessonContinue();
    }

    void problem() override
    {
        p_ = DrawProblem();
        PrintProblem();
        AskTermChoices(p_.choice, p_.order, p_.correct, p_.answer, {1, 21, 19.5, 4.5, true, 5});
    }

    void workedSolution() override
    {
        p_ = DrawProblem();
        PrintProblem();
        LessonContinue();

        IntegrationTerms::OpenExplanationBox();
        wbWordWrap(QStringLiteral("The integrand in this problem is ") + QChar(13) + u'~' +
                   NumStr(p_.a) + QStringLiteral("x^") + NumStr(p_.m) + QStringLiteral("^ + ") +
                   NumStr(p_.b) + QStringLiteral("x^") + NumStr(p_.n) +
                   QStringLiteral("^~.  Since it is a sum of two functions we can use the rule "
                                  "shown above."));
        ShowSumRule(14);
        LessonContinue();
        Explain(QStringLiteral("Let's re-write the integral as the sum of two integrals."));
        LessonContinue();

        // The integral slides left; two empty integrals follow it, and the terms move in.
        LessonMoveFine(Slide(7, 10, 18, 3, kit::Left, 7, 1));
        LessonContinue();
        LessonLocate(kStatementRow, 20);
        kbPrint(QStringLiteral("    dx +     dx"));
        kbIntegralSign(kStatementRow, 20, 1);
        kbIntegralSign(kStatementRow, 29, 1);
        LessonContinue();
        LessonMoveFine(Slide(8, 5, 3, 1, kit::Down, 1.6, 0));
        LessonMoveFine(Slide(9.6, 5, 3, 1, kit::Right, 16, 1));
        LessonMoveFine(Slide(9.6, 21, 3, 1, kit::Up, 1.6, 1));
        LessonMoveFine(Slide(8, 11, 3, 1, kit::Down, 1.6, 0));
        LessonMoveFine(Slide(9.6, 11, 3, 1, kit::Right, 19, 1));
        LessonMoveFine(Slide(9.6, 30, 3, 1, kit::Up, 1.6, 1));
        LessonContinue();
        Explain(QStringLiteral("We can now evaluate each integral using the rules we have "
                               "learned in the previous lessons."));
        LessonContinue();

        // The first integral worked out under its bracket and put in its place; the rest of the
        // line closes up one blank after it.
        const Placed first = WorkOutUnder(20, p_.answer[0]);
        LessonContinue();
        PutInPlace(20, first, 18);
        const double c = 20 + first.width + 1;
        LessonMoveFine(Slide(7.2, 27 - first.offset, 8, 3, kit::Left, (27 - first.offset) - c, 1));
        const double c2 = c + 2;
        LessonContinue();
        const Placed second = WorkOutUnder(c2, p_.answer[1]);
        LessonContinue();
        PutInPlace(c2, second, 6);
        LessonContinue();

        Explain(QStringLiteral("We must not forget to include the constant of integration."));
        LessonContinue();
        LessonLocate(kStatementRow, c2 + second.width);
        kbPrints(QStringLiteral(" + C"));
        LessonContinue();
        Explain(QStringLiteral("This is our final answer."));
        GetCursorRowCol();
        kbDrawBox(7, 19.5f, 9.3f, gCurCol, pf::vbCyan, 3);
        LessonContinue();
    }

  private:
    void PrintProblem()
    {
        IntegrationTerms::PrintEvaluatePrompt(4.5);
        const QString text = QStringLiteral("(") + NumStr(p_.a) + QStringLiteral("x") +
                             kit::RaisedDigits(p_.m) + QStringLiteral(" + ") + NumStr(p_.b) +
                             QStringLiteral("x") + kit::RaisedDigits(p_.n) +
                             QStringLiteral(")dx = ?");
        kbIntegralSign(kStatementRow, 10, 1);
        LessonLocate(kStatementRow, 11);
        WordWrap(ExponentCharsToCarets(text));
    }

    // The integral whose sign stands in column `col` worked out under a bracket: the term's
    // result centred in the six columns from col, a fraction three columns wide.
    Placed WorkOutUnder(double col, const Term &t)
    {
        Bracket(9.4f, float(col), 6, 2);
        const QString num = IntegrationTerms::NumeratorText(t);
        const QString den = IntegrationTerms::DenominatorText(t);
        if (den.isEmpty()) {
            const double w = QString(num).remove(QLatin1Char('^')).size();
            const double off = (6 - w) / 2;
            LessonLocate(10.8, col + off);
            kbPrintExponentExpression(num, 14);
            return {w, off};
        }
        LessonLocate(10.8, col + 1.5);
        PrintFraction(num, den, 3, 0, 0.3);
        return {3, 1.5};
    }

    // The result rises over the integral, settles on its row and slides left to column col,
    // with the `width` columns right of it.
    void PutInPlace(double col, const Placed &r, double width)
    {
        LessonMoveFine(Slide(10, col, 6, 3, kit::Up, 3.4, 1));
        LessonMoveFine(Slide(6.6, col, 6, 3, kit::Down, 0.6, 1));
        LessonMoveFine(Slide(7.2, col + r.offset, width, 3, kit::Left, r.offset, 1));
    }

    Problem p_;
};

} // namespace

void RunLesson()
{
    Lesson().RunLesson();
}

Problem DrawProblem()
{
    Problem p;
    do {
        p.a = kit::Draw(8, 2);
        p.m = kit::Draw(7, 2);
        p.b = kit::Draw(8, 2);
        p.n = kit::Draw(7, 2);
    } while (p.a == p.b || p.m == p.n || p.a == p.m || p.b == p.n);
    p.order = IntegrationTerms::DrawBoxOrder();

    const int a = p.a, m = p.m, b = p.b, n = p.n;
    p.choice[1] = {{a, m + 1, m + 1}, {b, n + 1, n + 1}}; // the power rule on both terms
    p.choice[2] = {{a, m + 1, m + 1}, {b, n, n}};         // the second term's power not raised
    p.choice[3] = {{a, m, m}, {b, n + 1, n + 1}};         // the first term's power not raised
    p.choice[4] = {{a * m, 1, m - 1}, {b, 1, n}};         // the first differentiated
    p.choice[5] = {{a * m, 1, m - 1}, {b * n, 1, n - 1}}; // both differentiated
    for (auto &terms : p.choice)
        for (Term &t : terms)
            t = IntegrationTerms::Reduced(t);
    p.answer = p.choice[1];
    p.correct = 1;
    if (kit::Chance(0.2)) {
        std::swap(p.choice[1], p.choice[5]);
        p.correct = 5;
    }
    return p;
}

const LessonRegistration kRegistration{kTitle, &RunLesson};

} // namespace Integration_of_Sum_of_Monomials
