/*
 * Teaches and quizzes the constant-factor rule on integrals of ax^b, in the letters a and b of the
 * code. DrawMonomial draws the coefficient and the exponent, and DrawProblem builds five answer
 * choices on top of them. The Lesson class keeps the two numbers in a_ and b_, which PrintProblem
 * reads, so they must be set before it runs. The worked solution then moves pieces of that printed
 * statement by row and column, so its positions hold only for the layout PrintProblem leaves on
 * the screen.
 */
#include "lessons/unit4/Integration_of_Monomials_II.h"

#include "engine/boxes/wiper_box.h"
#include "engine/boxes/wiper_box2.h"
#include "engine/graphics/arrows.h"
#include "engine/graphics/cell_drawing.h"
#include "engine/graphics/marks.h"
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

namespace Integration_of_Monomials_II
{

namespace
{

using IntegrationTerms::Explain;
using IntegrationTerms::Slide;
using IntegrationTerms::Term;

const QString kTimesDot = QString(QChar(248));

// The statement: the integral sign in column 10 of row 8, the coefficient (w columns) from
// column 11, x in column 11 + w and the "?" in column 18 + w.
constexpr double kStatementRow = 8;

// The constant-factor rule in the second wiper box, its top on lesson row `top`.
void ShowFactorRule(float top)
{
    int16_t columns = 26;
    wb2Prepare(top, columns, 5.4f, IntegrationTerms::RuleBoxColour(), pf::vbBlack);
    wb2Show();
    wb2PrintNiceHeading(QStringLiteral("Integral of a") + QChar(183) + QStringLiteral("f(x)"), 1, 9,
                        QStringLiteral("Arial"), -1, 0, 16, pf::vbBlue, pf::vbBlue, 0);
    wb2Locate(3, 5);
    // From column 5 the text puts the second "a" in column 16 and leaves column 17 blank for the
    // second integral sign, while the first sign stands in column 4, just before the text. A
    // change of wording has to shift both signs with it.
    wb2WordWraps(QStringLiteral("a") + kTimesDot + QStringLiteral("f(x)dx = a f(x)dx"));
    wb2kbIntegralSign(3, 4, 1);
    wb2kbIntegralSign(3, 17, 1);
    wb2PrintNiceHeading(QStringLiteral("where ~a~ is a constant"), 5.2f, 9, QStringLiteral("Arial"),
                        -1, 0, 12, pf::vbBlack, pf::vbBlack, 0);
}

class Lesson final : public IntegrationTerms::TermChoicesLesson
{
  protected:
    QString title() const override { return kTitle; }
    int16_t screenCount() const override { return 1; }

    void conceptScreen(int16_t) override
    {
        LessonLocate(3, 1);
        WordWrap38(QStringLiteral("The next rule of integration is shown below."));
        ShowFactorRule(6);
        LessonContinue();
        // The feeds carry the text past the rule box, which starts at row 6 and is 5.4 rows high.
        kbLineFeed(8);
        WordWrap38(QStringLiteral("This rule tells us that we may move a constant term outside "
                                  "of the integral."));
        LessonContinue();
        kbLineFeed();
        WordWrap38(QStringLiteral("Now let's look at some examples that will help us learn to "
                                  "apply this rule."));
        LessonContinue();
    }

    void problem() override
    {
        const Problem p = DrawProblem();
        a_ = p.a;
        b_ = p.b;
        PrintProblem();
        // The answer in the fourth argument is worked out again from a and b, so it stays the true
        // one even when DrawProblem has swapped a wrong term into choice 1.
        AskTermChoices(IntegrationTerms::OneTermEach(p.choice), p.order, p.correct,
                       {IntegrationTerms::Reduced({p.a, p.b + 1, p.b + 1})},
                       {3, 23, 15, 5, false, 4.2});
    }

    void workedSolution() override
    {
        // Only the monomial is needed here, so the choices are not built and the chance draw of
        // DrawProblem is not made.
        const Problem p = DrawMonomial();
        a_ = p.a;
        b_ = p.b;
        PrintProblem();
        LessonContinue();

        // The coefficient runs from 2 to 15, so w is 1 or 2, and every later column is counted
        // from it. With a = 12, w is 2: the "?" is in column 20, the dot in 22 and the integral
        // sign in 23.
        const double w = NumStr(a_).size();
        const double p1 = 18 + w; // the "?"
        const double p2 = p1 + w; // the times dot after the coefficient
        const double p3 = p2 + 1; // the integral sign left
        IntegrationTerms::OpenExplanationBox();
        wbWordWrap(QStringLiteral("The integrand in this problem is ") + NumStr(a_) +
                   QStringLiteral("x^") + NumStr(b_) +
                   QStringLiteral("^.  Since it is in the form ~a") + kTimesDot +
                   QStringLiteral("f(x)~ we can use the rule shown above."));
        ShowFactorRule(13.5f);
        LessonContinue();
        Explain(QStringLiteral("The rule above tells us that we can re-write the integral with "
                               "the constant outside."));
        LessonContinue();

        // A copy of the coefficient rises, crosses and settles over the "?"; a dot and the
        // integral of x^b follow it.
        LessonMoveFine(Slide(kStatementRow, 11, w, 1, kit::Up, 1.4, 0));
        // The shift of 7 + w takes the copy from column 11 to 18 + w, exactly the column of the
        // "?", which it replaces.
        LessonMoveFine(Slide(6.6, 11, w, 1, kit::Right, 7 + w, 1));
        LessonMoveFine(Slide(6.6, p1, w, 1, kit::Down, 1.4, 1));
        Pause();
        LessonLocate(kStatementRow, p2);
        kbPrints(kTimesDot);
        Pause();
        kbIntegralSign(kStatementRow, p3, 1);
        LessonLocate(kStatementRow, p3 + 1);
        WordWraps(QStringLiteral("x^") + NumStr(b_) + QStringLiteral("^dx"));
        LessonContinue();

        Explain(QStringLiteral("We can evaluate the integral using the rule learned in the "
                               "previous lesson:"));
        wbSetColor(pf::vbRed);
        wbkbIntegralSign(4.2, 11, 1);
        wbLocate(4.2, 12);
        wbWordWraps(QStringLiteral("x^n^dx = "));
        wbPrintFraction(QStringLiteral("x^n+1^"), QStringLiteral("n+1"), 0, 0, 0.3);
        wbWordWraps(QStringLiteral(" + C"));
        wbSetColor(pf::vbBlack);
        LessonContinue();

        // The integral of x^b worked out under it, then put in its place.
        Bracket(9.4f, float(p3), 5, 2);
        // The bracket above spans five columns: the integral sign, x, its exponent and "dx". The
        // fraction needs only two, since b + 1 is at most 8 and so a single digit, and the offset
        // of 1.5 centres it under them.
        LessonLocate(10.8, p3 + 1.5);
        PrintFraction(QStringLiteral("x^") + NumStr(b_ + 1) + QStringLiteral("^"), NumStr(b_ + 1),
                      0, 0, 0.3);
        LessonContinue();
        // The fraction goes from row 10.8 up by 3.4 and down by 0.6, ending on statement row 8,
        // then left by 1.5 to column p3, where the integral sign stood. The first move takes all
        // five columns, the full width of the integral it replaces.
        LessonMoveFine(Slide(9.8, p3, 5, 3, kit::Up, 3.4, 1));
        LessonMoveFine(Slide(6.6, p3 + 1.5, 2, 3, kit::Down, 0.6, 1));
        LessonMoveFine(Slide(7.2, p3 + 1.5, 2, 3, kit::Left, 1.5, 1));
        LessonContinue();

        Explain(QStringLiteral("We must not forget to include the constant of integration."));
        LessonContinue();
        LessonLocate(kStatementRow, p3 + 3);
        kbPrints(QStringLiteral("+ C"));
        LessonContinue();

        // The answer ends as the answer boxes write it: the coefficient in the numerator of
        // one fraction, in lowest terms (a whole number or 1 standing without a fraction).
        const Term answer = IntegrationTerms::Reduced({a_, b_ + 1, b_ + 1});
        // The denominator changes only if a and b + 1 share a factor. For a = 6 and b = 3, 6/4
        // reduces to 3/2; for a = 12 and b = 3, 12/4 reduces to 3, which ratio writes without
        // "/1"; for a = 5 and b = 3, 5/4 stays and the other sentence is shown.
        if (answer.den != b_ + 1) {
            const auto ratio = [](int num, int den) {
                return NumStr(num) + (den == 1 ? QString() : QStringLiteral("/") + NumStr(den));
            };
            Explain(QStringLiteral("We can simplify our answer: the coefficient ") +
                    ratio(a_, b_ + 1) + QStringLiteral(" reduces to ") +
                    ratio(answer.num, answer.den) + QStringLiteral("."));
        } else {
            Explain(QStringLiteral("We can write our answer as a single fraction."));
        }
        LessonContinue();
        LessonLocate(kStatementRow, p3 + 6);
        kbPrints(QStringLiteral(" = "));
        const double frameLeft = p3 + 8.5;
        const QString den = IntegrationTerms::DenominatorText(answer);
        if (den.isEmpty()) {
            WordWraps(IntegrationTerms::NumeratorText(answer) + QStringLiteral(" + C"));
        } else {
            PrintFraction(IntegrationTerms::NumeratorText(answer), den, 0, 0, 0.3);
            kbPrints(QStringLiteral(" + C"));
        }
        // The answer's width varies with its digits and with whether it has a fraction, so the
        // frame's right edge is read from the cursor right after printing.
        GetCursorRowCol();
        const double frameRight = gCurCol;
        LessonContinue();
        Explain(QStringLiteral("This is our final answer."));
        kbDrawBox(7, float(frameLeft), 9.3f, float(frameRight), pf::vbCyan, 3);
        LessonContinue();
    }

  private:
    void PrintProblem()
    {
        IntegrationTerms::PrintEvaluatePrompt(4.5);
        kbIntegralSign(kStatementRow, 10, 1);
        LessonLocate(kStatementRow, 11);
        // The "?" must stay seven columns after the x, because workedSolution computes its column
        // instead of looking for it.
        WordWrap(ExponentCharsToCarets(NumStr(a_) + QStringLiteral("x") + kit::RaisedDigits(b_) +
                                       QStringLiteral("dx = ?")));
    }

    static void Pause()
    {
        double seconds = 0.3;
        Delay(seconds);
    }

    int a_ = 0;
    int b_ = 0;
};

} // namespace

void RunLesson()
{
    Lesson().RunLesson();
}

Problem DrawMonomial()
{
    Problem p;
    // A rejected pair repeats the whole round, the two extra draws and the box order included, so
    // the order kept belongs to the accepted round. What remains is a from 2 to 15 and b from 2 to
    // 7, never equal.
    do {
        p.a = kit::Draw(15, 1);
        p.b = kit::Draw(7, 1);
        kit::Draw(15, 1); // two draws that later draws depend on
        kit::Draw(9, 1);
        p.order = IntegrationTerms::DrawBoxOrder();
    } while (p.a == 1 || p.b == 1 || p.a == p.b);
    return p;
}

Problem DrawProblem()
{
    Problem p = DrawMonomial();
    const int a = p.a, b = p.b;
    // Each term is numerator, denominator, power. For a = 6 and b = 3 the reduced choices are
    // 3x^4/2, 6x^4, 2x^3, 3x^3/2 and 24x^4. No two can coincide: choices 1, 2 and 5 share a power
    // but have the coefficients a/(b + 1), a and a(b + 1), and choices 3 and 4 have a/b and a/(b +
    // 1).
    p.choice[1] = {a, b + 1, b + 1}; // the answer
    p.choice[2] = {a, 1, b + 1};     // the power raised, not divided by
    p.choice[3] = {a, b, b};         // divided by the power, not raised
    p.choice[4] = {a, b + 1, b};     // divided by b + 1, the power not raised
    p.choice[5] = {a * (b + 1), 1, b + 1};
    for (Term &t : p.choice)
        t = IntegrationTerms::Reduced(t);
    p.correct = 1;
    if (kit::Chance(0.2)) {
        // The swap puts the product a(b + 1) among the first four choices and the answer in slot
        // 5, so correct has to change with it.
        std::swap(p.choice[1], p.choice[5]);
        p.correct = 5;
    }
    return p;
}

const LessonRegistration kRegistration{kTitle, &RunLesson};

} // namespace Integration_of_Monomials_II
