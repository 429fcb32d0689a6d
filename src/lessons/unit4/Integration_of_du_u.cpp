/*
 * Teaches the integral of du/u through one concept screen, a four-choice question and a worked
 * solution. A random draw yields an integrand of kind 1 or kind 3, and the question adds four
 * coefficients of ln|u| and a box order to it. The problem last drawn is kept in the lesson
 * object, and the printing, choice and explanation steps read it, so it has to be drawn before the
 * statement is printed. The worked solution then branches on the kind and builds the answer on the
 * statement row by printing below it and sliding the result up.
 */
#include "lessons/unit4/Integration_of_du_u.h"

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
#include "lessons/unit4/integration_terms.h"
#include "platform/colors.h"

namespace Integration_of_du_u
{

namespace
{

using IntegrationTerms::Explain;
using IntegrationTerms::Slide;

const QString kBar = QString(QChar(219)); // the vertical bar of ln|u|
// The slides below use literal rows that end here: a result printed on 11.6 goes up 4.2 to 7.4 and
// down 1.6 to 9. Changing this row means changing those literals, the brackets and the final boxes
// with it.
constexpr double kStatementRow = 9;
constexpr double kAnswerRow = 15;

// The rule in the second wiper box: centred with its top on row 11.5 on the concept screen, at
// the right edge from row 14 in a worked solution.
void ShowLogRule(bool worked)
{
    int16_t columns = 20;
    if (worked)
        wb2PrepareAt(14, 19, columns, 5, IntegrationTerms::RuleBoxColour(), pf::vbBlack);
    else
        wb2Prepare(11.5f, columns, 5, IntegrationTerms::RuleBoxColour(), pf::vbBlack);
    wb2Show();
    wb2PrintNiceHeading(QStringLiteral("Integral of du / u"), 1, 6.5f, QStringLiteral("Arial"), -1,
                        0, 14, pf::vbBlack, pf::vbBlack, 0);
    wb2kbIntegralSign(3.4, 4, 2);
    wb2Locate(3.3, 5);
    wb2PrintFraction(QStringLiteral("du"), QStringLiteral("u"), 0, 0, 0.2);
    wb2kbPrints(QStringLiteral(" = ln") + kBar + QStringLiteral("u") + kBar +
                QStringLiteral(" + C"));
}

// The texts of a problem's integrand, raised characters as they print.
struct Texts {
    QString numerator;   // x^(n-1), or n in kind 3
    QString denominator; // u: a x^n + b, or x
};

// For kind 1 with a = 4, n = 5 and b = 2 the texts are x⁴ and 4x⁵+2. A factor a of 1 is left out,
// so a = 1 gives x⁵+2. The exponents are raised characters here; callers that print through the
// caret notation convert them with ExponentCharsToCarets.
Texts TextsOf(const Problem &p)
{
    if (p.kind == 3)
        return {NumStr(p.n), QStringLiteral("x")};
    return {QStringLiteral("x") + kit::RaisedDigits(p.n - 1),
            (p.a == 1 ? QString() : NumStr(p.a)) + QStringLiteral("x") + kit::RaisedDigits(p.n) +
                QStringLiteral("+") + NumStr(p.b)};
}

// Both problem() and workedSolution() store a new draw in p_ before calling PrintProblem, which
// reads it. PrintProblem in turn sets question_, which WorkKindOne needs to know where the rest of
// the line starts.
class Lesson final : public LessonTemplate
{
  protected:
    QString title() const override { return kTitle; }
    int16_t screenCount() const override { return 1; }

    void conceptScreen(int16_t) override
    {
        LessonLocate(3, 1);
        WordWrap38(QStringLiteral("In this lesson we'll learn to recognize and solve integration "
                                  "problems in which the expression inside the integral sign is "
                                  "of the form du/u."));
        LessonContinue();
        kbLineFeed();
        WordWrap38(QStringLiteral("The rule we will use is the following:"));
        ShowLogRule(false);
        LessonContinue();
        kbLineFeed(8);
        WordWrap38(QStringLiteral("Now let's look at some examples."));
        LessonContinue();
    }

    // The choices are numbered 1 to 4 by what they mean, and p_.order says which of them each box
    // shows. The right answer is passed on as a choice number, not as a box number.
    void problem() override
    {
        p_ = DrawProblem();
        PrintProblem();
        correct = p_.correct;
        std::array<kit::Choice, 6> shown;
        for (int k = 1; k <= 4; ++k) {
            order(k) = p_.order[size_t(k)];
            const Coefficient &c = p_.choice[size_t(k)];
            // Indexed by choice, not by box. A missing coefficient has an empty text but counts as
            // the value 1, since ln|u| alone is 1 times ln|u|.
            shown[size_t(k)] = {CoefficientText(c),
                                c.num == 0 ? kit::Exact(1) : kit::Exact::fraction(c.num, c.den)};
        }
        kit::FiveChoices::Checked(1, correct, shown);
        gChoiceCount = 4;
        picAnswerSetParameters(2, kAnswerRow, 1, 21, 0, 19, 75, 15);
        picAnswerLayout();
        // The boxes share this logarithm argument and differ only in the coefficient before it.
        const QString u = ExponentCharsToCarets(TextsOf(p_).denominator);
        // Here i is a box: if order[2] is 4, box 2 shows the choice without a coefficient.
        for (int16_t i = 1; i <= 4; ++i)
            PrintChoice(i, p_.choice[size_t(p_.order[size_t(i)])], u);
        choiceMode = 1;
        LessonReviewCheck();
    }

    void workedSolution() override
    {
        // No choices are shown here, so only the integrand is drawn; choice, order and correct
        // keep their defaults and must not be read on this path.
        p_ = DrawIntegrand();
        PrintProblem();
        LessonContinue();
        IntegrationTerms::OpenExplanationBox();
        wbWordWrap(QStringLiteral("Since the expression inside the integral sign is of the form "
                                  "du/u, we can use the rule shown above."));
        ShowLogRule(true);
        LessonContinue();
        Explain(QStringLiteral("First, let's identify ~u~ and its derivative."));
        LessonContinue();
        if (p_.kind == 3)
            WorkKindThree();
        else
            WorkKindOne();
    }

  private:
    // The fraction branch writes the numerator as 1 without looking at num, so a coefficient with
    // den above 1 must have num 1. {1, 20} gives 1/20, {20, 1} gives 20 and {0, 1} gives an empty
    // text.
    static QString CoefficientText(const Coefficient &c)
    {
        if (c.num == 0)
            return QString();
        if (c.den == 1)
            return NumStr(c.num);
        return QStringLiteral("1/") + NumStr(c.den);
    }

    static void PrintChoice(int16_t i, const Coefficient &c, const QString &u)
    {
        const QString log = QStringLiteral("ln") + kBar + u + kBar;
        picAnswerLocate(i, 1.9, 4.1);
        // Half a column between a coefficient and the logarithm it multiplies, so that
        // 1/48 ln|u| does not read as 1/(48 ln|u|), nor 42 ln|u| as 421n|u|.
        if (c.num != 0) {
            if (c.den != 1)
                picAnswerPrintFraction(i, QStringLiteral("1"), NumStr(c.den), 2, 0, 0.3);
            else
                picAnswerkbPrintExponentExpression(i, NumStr(c.num), 14);
            picAnswerTabRight(i, 0.5);
        }
        picAnswerkbPrintExponentExpression(i, log, 14);
        picAnswerTabRight(i, 0.5);
        picAnswerkbPrints(i, QStringLiteral("+"));
        picAnswerTabRight(i, 0.5);
        picAnswerkbPrints(i, QStringLiteral("C"));
    }

    void PrintProblem()
    {
        IntegrationTerms::PrintEvaluatePrompt(4.5);
        kbIntegralSign(kStatementRow, 8, 2.3);
        LessonLocate(kStatementRow, 9);
        const Texts t = TextsOf(p_);
        PrintFraction(ExponentCharsToCarets(t.numerator), ExponentCharsToCarets(t.denominator),
                      p_.kind == 3 ? 2 : 0, 0, 0.2);
        TabRight(0.5);
        kbPrints(QStringLiteral("dx = ?"));
        GetCursorRowCol();
        // The cursor stands just past the "?", so one column back is the "?" itself. In kind 3 the
        // fraction takes columns 9 and 10, half a column follows, and "dx = ?" starts at 11.5,
        // which puts the "?" at 16.5, the column WorkKindThree uses as a literal.
        question_ = gCurCol - 1;
    }

    void Say(const QString &s)
    {
        Explain(s);
        LessonContinue();
    }

    // Works out kind 1: names u and du, supplies the missing factor a n, balances it with 1/(a n)
    // outside the integral, and applies the rule. For a = 4 and n = 5 the factor is 20, du is
    // 20x^4 dx and the result is 1/20 ln|u| + C.
    void WorkKindOne()
    {
        // The raised form has one character per printed column, so its size gives the width of the
        // strip to slide. The caret form in u holds extra marks and would give too wide a strip.
        const Texts t = TextsOf(p_);
        const QString u = ExponentCharsToCarets(t.denominator);
        const QString factor = NumStr(p_.a * p_.n);
        const QString dudx = factor + QStringLiteral("x^") + NumStr(p_.n - 1) + QStringLiteral("^");
        // The leading blank lines this label up with "du = ?", so both question marks stand in
        // column 9, where the denominator also starts and where the du text is printed later.
        LessonLocate(13, 4);
        kbPrint(QStringLiteral(" u = ?"));
        LessonLocate(15, 4);
        kbPrint(QStringLiteral("du = ?"));
        LessonContinue();
        // A copy of the denominator comes down onto the "?" of "u = ?".
        LessonMoveFine(Slide(9.8, 9, t.denominator.size(), 1, kit::Down, 3.2, 0));
        LessonContinue();
        Say(QStringLiteral("Given that ~u~ is equal to ~") + u +
            QStringLiteral("~, we can use our knowledge of differentiation to find ~du~."));
        LessonLocate(15, 9);
        WordWrap(dudx + QStringLiteral("dx"));
        LessonContinue();
        Say(QStringLiteral("Now we must decide if the expression inside the integral above is in "
                           "the form ~du/u~."));
        Say(QStringLiteral("The expression inside the integral above \\ris not quite\\z in the "
                           "form ~du/u~.  However, if we multiply the numerator by ") +
            factor + QStringLiteral(" it will be in the form du/u."));
        Say(QStringLiteral("To compensate for multiplying the numerator by ") + factor +
            QStringLiteral(", we need to multiply the integral by 1/") + factor +
            QStringLiteral("."));
        Say(QStringLiteral("Let's re-write the integral so it is in the form du/u."));

        // 1/(a n) times the integral of a n x^(n-1) / u in place of the "?".
        LessonLocate(kStatementRow, question_);
        kbPrints(QStringLiteral(" "));
        GetCursorRowCol();
        // The blank has replaced the "?" and moved the cursor one column on, so q2 is question_ +
        // 0.5. Every later column is counted from q2: the fraction 1/(a n) at q2, the integral
        // sign at q2 + 2 and the new integrand at q2 + 3.
        const double q2 = gCurCol - 0.5;
        LessonLocate(kStatementRow, q2);
        PrintFraction(QStringLiteral("1"), factor, 2, 0, 0.2);
        kbIntegralSign(kStatementRow, q2 + 2, 2.3);
        LessonLocate(kStatementRow, q2 + 3);
        PrintFraction(dudx, u, 2, 0, 0.2);
        TabRight(0.5);
        kbPrints(QStringLiteral("dx"));
        GetCursorRowCol();
        const double e = gCurCol;
        LessonContinue();
        Say(QStringLiteral("We can now apply the rule for the integral of du/u."));

        // The bracket spans only the new integral, from its sign to the end of "dx"; the factor
        // 1/(a n) stays outside because it remains in the answer.
        Bracket(11, float(q2 + 2), float(e - (q2 + 2)), 2);
        LessonLocate(11.6, q2 + 3);
        WordWraps(QStringLiteral("ln") + kBar + u + kBar + QStringLiteral(" + C"));
        GetCursorRowCol();
        const double f = gCurCol;
        LessonContinue();
        // The strip starts at the integral sign's column, one to the left of the logarithm, and
        // runs to column 39, so it covers the integral's columns when it arrives.
        LessonMoveFine(Slide(11.6, q2 + 2, 39 - (q2 + 2), 1, kit::Up, 4.2, 1));
        // The coefficient and the logarithm stand a blank apart, as the answer boxes write them.
        LessonMoveFine(Slide(7.4, q2 + 2, 39 - (q2 + 2), 1, kit::Down, 1.6, 1));
        LessonContinue();
        Explain(QStringLiteral("This is our final answer."));
        // The left edge, q2 - 0.5, is the old column of the "?", and the right edge is where the
        // text ended before it slid, as the slides are vertical.
        kbDrawBox(7.5f, float(q2 - 0.5), 10.5f, float(f), pf::vbCyan, 3);
        LessonContinue();
    }

    // Works out kind 3, where u is x and du is dx, so moving n outside is enough. The columns are
    // literals because the statement n/x has a fixed width, n being a single digit.
    void WorkKindThree()
    {
        const QString n = NumStr(p_.n);
        LessonLocate(13, 4.5);
        kbPrint(QStringLiteral(" u = ?"));
        LessonLocate(15, 4.5);
        kbPrint(QStringLiteral("du = ?"));
        LessonContinue();
        // The x is centred in a fraction two columns wide starting at column 9, hence 9.5. Row 9.8
        // plus 3.2 lands on row 13, on the "?" of "u = ?".
        LessonMoveFine(Slide(9.8, 9.5, 1, 1, kit::Down, 3.2, 0));
        LessonContinue();
        Say(QStringLiteral("Since ~u~ is equal to ~x~, ~du~ is equal to ~dx~."));
        LessonLocate(15, 9.5);
        kbPrint(QStringLiteral("dx"));
        LessonContinue();
        Say(QStringLiteral("Now we must decide if the expression inside the integral above is in "
                           "the form ~du/u~."));
        Say(QStringLiteral("The expression inside the integral above \\ris not quite\\z in the "
                           "form ~du/u~.  However, if we move the coefficient ~") +
            n + QStringLiteral("~ outside the integral it will be in the form du/u."));
        Say(QStringLiteral("Let's re-write the integral with the coefficient ~") + n +
            QStringLiteral("~ outside the integral."));

        // n times the integral of 1/x in place of the "?".
        LessonLocate(kStatementRow, 16.5);
        kbPrints(QStringLiteral(" "));
        LessonLocate(kStatementRow, 17);
        kbPrints(n);
        kbIntegralSign(kStatementRow, 18, 2.3);
        LessonLocate(kStatementRow, 19);
        PrintFraction(QStringLiteral("1"), QStringLiteral("x"), 2, 0, 0.2);
        TabRight(0.5);
        kbPrints(QStringLiteral("dx"));
        LessonContinue();
        Say(QStringLiteral("We can now apply the rule for the integral of du/u."));

        Bracket(11, 18, 6, 2);
        LessonLocate(11.6, 18);
        // With its leading blank this text is ten columns wide, 18 to 28, which sets the width of
        // both slides and the right edge of the final box. The blank lands on the integral sign's
        // column.
        kbPrints(QStringLiteral(" ln") + kBar + QStringLiteral("x") + kBar +
                 QStringLiteral(" + C"));
        LessonContinue();
        LessonMoveFine(Slide(11.6, 18, 10, 1, kit::Up, 4.2, 1));
        LessonMoveFine(Slide(7.4, 18, 10, 1, kit::Down, 1.6, 1));
        LessonContinue();
        Explain(QStringLiteral("This is our final answer."));
        kbDrawBox(7.5f, 16.5f, 10.5f, 28, pf::vbCyan, 3);
        LessonContinue();
    }

    Problem p_;
    double question_ = 0; // the column of the "?"
};

} // namespace

// Each pass builds a new Lesson, so no problem or column carries over from an earlier one.
void RunLesson()
{
    Lesson().RunLesson();
}

// Draws are repeated until they fit, so the number of random draws varies.
Problem DrawIntegrand()
{
    Problem p;
    ChoiceOrder picked;
    // A kind 1 problem with a of 2 or more is kept only if a n is at least 10: a = 2, n = 4 gives
    // 8 and is drawn again, kind included, while a = 2, n = 5 gives 10 and stays. With a = 1 any n
    // from 3 up is accepted.
    do {
        do {
            RandomOrder(3, 1, picked);
            p.kind = int(picked(1));
        } while (p.kind == 2);
        // With n at least 3, n - 1 is at least 2, so 1/(n-1) is a proper fraction when DrawProblem
        // needs it as a replacement choice.
        do {
            RandomOrder(9, 3, picked);
            // Kind 3 makes the same three picks but fixes a at 1, so that a n is simply n.
            p.a = p.kind == 3 ? 1 : int(picked(1));
            p.n = int(picked(2));
            p.b = int(picked(3));
        } while (p.n < 3);
    } while (p.kind == 1 && p.a >= 2 && p.a * p.n <= 9);
    return p;
}

// The four coefficients always differ. Kind 1 with a = 4, n = 5 gives 1/20, 20, 1/5 and none; with
// a = 1, n = 5 it gives 1/5, 5, 1/4 and none. Kind 3 with n = 7 gives 1/7, 7, 1/6 and none.
Problem DrawProblem()
{
    Problem p = DrawIntegrand();
    const int a = p.a, n = p.n;
    p.choice[1] = {1, a * n}; // the reciprocal of the missing factor
    p.choice[2] = {a * n, 1}; // the factor itself
    p.choice[3] = {1, n};     // the reciprocal of the exponent
    p.choice[4] = {0, 1};     // no coefficient
    if (p.kind == 3)
        p.choice[3] = {1, a}; // the reciprocal of a
    // 1/n is the answer itself when a is 1 in kind 1, and 1/1 in kind 3 is ln|x| again: the
    // numerator's exponent instead.
    if (p.choice[3] == p.choice[1] || p.choice[3].den == 1)
        p.choice[3] = {1, n - 1};
    // In kind 3 the constant n multiplies the logarithm, so a n, which is n there, is right and
    // its reciprocal is a wrong choice.
    p.correct = p.kind == 3 ? 2 : 1;
    p.order = IntegrationTerms::DrawBoxOrder();
    return p;
}

// Constructed during static initialisation. The inline kTitle is defined earlier in the same
// translation unit, so it is ready by then.
const LessonRegistration kRegistration{kTitle, &RunLesson};

} // namespace Integration_of_du_u
