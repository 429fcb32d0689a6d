/*
 * Draws a quotient of two table rows, finds its limit by repeated differentiation, and presents it
 * as a five-choice question or as a stepwise solution. A term is handled as a signed row number of
 * kTable, which LimitOf, Derivative and SignedForm turn into a limit, the next row and display
 * text. SequenceWork holds the drawn pair and picks the right choice, Lesson does the screen work,
 * and DrawProblem repeats the draws without a screen. A pair must be drawn before it is printed or
 * graded. LimitOfQuotient and the worked solution walk the derivative chain separately and meet in
 * Evaluate, so their stopping rules must stay alike.
 */
#include "lessons/unit7/Convergence_Divergence_of_Sequences.h"

#include "engine/boxes/wiper_box.h"
#include "engine/text/fractions.h"
#include "engine/text/grid.h"
#include "engine/text/text_macros.h"
#include "engine/text/text_state.h"
#include "engine/text/utilities.h"
#include "engine/text/word_wrap.h"
#include "lesson/answer_boxes.h"
#include "lesson/dispatcher.h"
#include "lesson/kit/kit.h"
#include "lesson/lesson_state.h"
#include "lesson/lesson_template.h"
#include "lessons/unit7/limit_lines.h"
#include "platform/colors.h"

#include <array>
#include <cmath>

namespace Convergence_Divergence_of_Sequences
{

namespace
{

// Rows 6, 7 and 9 are never drawn; rows 10 to 15 appear only as derivatives. Every drawn row
// grows without bound, and the derivative steps always reach a finite limit before a row without
// a derivative would be differentiated.
constexpr std::array<Term, kTerms + 1> kTable{{
    {"", 0, "", 0},
    {"n^2", 10, "I", kInfinite},
    {"n^2-1", 10, "I", kInfinite},
    {"n^2+1", 10, "I", kInfinite},
    {"n", 12, "I", kInfinite},
    {"n+3", 12, "I", kInfinite},
    {"(-1)^n", 0, "I", kInfinite},
    {"3^n", 14, "I", kInfinite},
    {"ln n", 13, "I", kInfinite},
    {"n!", 0, "I", kInfinite},
    {"2n", 11, "I", kInfinite},
    {"2", 0, "0", 2},
    {"1", 0, "0", 1},
    {"1/n", 0, "0", 0},
    {"3^n ln 3", 15, "I", kInfinite},
    {"3^nln^23", 0, "I", kInfinite},
}};

// The same character code that DisplayForm puts in place of "I"; change both together.
const QString kInfinity = QString(QChar(218));

// Ignores the sign of the index, so a negated infinite row also gives kInfinite. That value is a
// marker to compare with, not a number to calculate with. The index must lie within -15 to 15, as
// the array access is unchecked.
int LimitOf(int index)
{
    return kTable[size_t(std::abs(index))].limit;
}

// The derivative of -f is -(f'), so a negative index flips the sign of the stored row. A row
// without a derivative gives 0, the blank row, whose limit reads as 0.
int Derivative(int index)
{
    const int d = kTable[size_t(std::abs(index))].derivative;
    return index < 0 ? -d : d;
}

// Looks up the row by magnitude, converts its text with DisplayForm and then puts the raised minus
// in front for a negative index.
QString SignedForm(int index)
{
    const QString form = DisplayForm(QString::fromLatin1(kTable[size_t(std::abs(index))].text));
    if (index >= 0)
        return form;
    if (index == -6 || index == -8 || index == -13)
        return kit::kRaisedMinus + QLatin1Char('(') + form + QLatin1Char(')');
    return kit::kRaisedMinus + form;
}

// The limit of p/q once one of them is finite: which rule decided, and the value when it
// converges.
struct Outcome {
    int rule = 0; // 1 and 2 diverge, 3 is 0, 4 the quotient
    // Meaningful only when diverges() is false; rules 1 and 2 leave it at 0.
    double value = 0;
    bool diverges() const { return rule <= 2; }
};

// The order of the tests matters: rule 1 looks at p alone, so infinity over infinity would be
// reported as divergent. Callers must therefore differentiate until at least one of the two limits
// is finite.
Outcome Evaluate(int p, int q)
{
    if (LimitOf(p) == kInfinite)
        return {1};
    // Here p is finite. 0/0 would also end here, but it cannot arise from a drawn pair: only ln n
    // leads to the limit 0 (through 1/n), and the two drawn rows differ.
    if (LimitOf(q) == 0)
        return {2};
    if (LimitOf(q) == kInfinite)
        return {3, 0};
    // LimitOf drops the sign, so it is put back here. The cast keeps the division from being an
    // integer one: limits 1 and 2 give 0.5, not 0.
    return {4, double(LimitOf(p) * (p < 0 ? -1 : 1)) / (LimitOf(q) * (q < 0 ? -1 : 1))};
}

// One derivative step, then more while both are still infinite, then the evaluation.
Outcome LimitOfQuotient(int a, int b)
{
    // The first step needs no test, because each row that can be drawn has an infinite limit.
    int p = Derivative(a), q = Derivative(b);
    // For n^2 over n^2+1 the first step gives 2n over 2n, both infinite, so the loop runs once
    // more and reaches 2 over 2, which is 1. For n over n^2 it gives 1 over 2n and the loop is
    // skipped.
    while (LimitOf(p) == kInfinite && LimitOf(q) == kInfinite) {
        p = Derivative(p);
        q = Derivative(q);
    }
    return Evaluate(p, q);
}

// The drawn pair and its answer key. SequenceDrawProblem must run before SequenceSetChoices, which
// reads a and b.
struct SequenceWork {
    int a = 0, b = 0;
    QString approach;
    // Numbered from 1 like the answer boxes; element 0 stays empty.
    std::array<kit::Choice, 6> choice{};
    int correct = 0;

    // Two different rows with a derivative, neither with a raised n.
    void SequenceDrawProblem()
    {
        // Each rejected pair starts over with a new a as well, so the number of draws varies.
        // Reordering the tests or draws would change which problem a given seed yields.
        for (;;) {
            do
                a = kit::Draw(9, 1);
            while (kTable[size_t(a)].derivative == 0);
            do
                b = kit::Draw(9, 1);
            // The printed limit has a single point for n to approach, so both rows must share it.
            // qstrcmp compares the characters, not the pointers.
            while (qstrcmp(kTable[size_t(b)].approach, kTable[size_t(a)].approach) != 0 ||
                   kTable[size_t(b)].derivative == 0);
            if (b == a)
                continue;
            // The test reads the raw table text, since DisplayForm replaces "^n" with a single
            // character. It is what keeps out 3^n, which does have a derivative row.
            if (QString::fromLatin1(kTable[size_t(a)].text).contains(QStringLiteral("^n")) ||
                QString::fromLatin1(kTable[size_t(b)].text).contains(QStringLiteral("^n")))
                continue;
            approach = DisplayForm(QString::fromLatin1(kTable[size_t(a)].approach));
            return;
        }
    }

    // The five texts are fixed; only the number of the right one depends on the pair.
    void SequenceSetChoices()
    {
        choice[1] = {QStringLiteral("1/2"), kit::Exact::fraction(1, 2)};
        choice[2] = {QStringLiteral("-1/2"), kit::Exact::fraction(-1, 2)};
        choice[3] = {QStringLiteral("1"), kit::Exact(1)};
        choice[4] = {QStringLiteral("0"), kit::Exact(0)};
        choice[5] = {QStringLiteral("Expression does not converge"), std::nullopt};
        const Outcome o = LimitOfQuotient(a, b);
        if (o.diverges()) {
            correct = 5;
            return;
        }
        // Rounds to one decimal, halves away from zero. The tenths 0.5, 1 and 0 are exact in a
        // double, so the comparisons with == below are reliable.
        const double v = (o.value < 0 ? -1 : 1) * std::floor(std::abs(o.value) * 10 + 0.5) / 10;
        // Pairs that converge give 1 or 0: n over n+3 leads to 1/1 and choice 3, ln n over n to
        // 0/1 and choice 4. A value matching none of the four would leave 0.
        correct = v == 0.5 ? 1 : v == -0.5 ? 2 : v == 1 ? 3 : v == 0 ? 4 : 0;
    }
};

// The lesson's screens as overrides of LessonTemplate. problem() and workedSolution() each draw a
// fresh pair into work_, so the solution does not explain the question shown before it.
class Lesson final : public LessonTemplate
{
  protected:
    QString title() const override { return kTitle; }
    int16_t screenCount() const override { return 3; }
    void conceptScreen(int16_t k) override;
    void workedSolution() override;

    void problem() override
    {
        work_.SequenceDrawProblem();
        SequencePrintProblem();
        work_.SequenceSetChoices();
        LessonUseChoices(kit::FiveChoices::Checked(-3, work_.correct, work_.choice));
        picAnswerSetParameters(3, 15, 1, 21, 0, 19, 50, 27, QStringLiteral("TNR"), 18);
        // The fifth choice is a whole phrase while the others have at most four characters, so it
        // gets its own font size, set before the boxes are shown.
        gpicAnswer5FontSize = 14;
        LessonShowChoices();
    }

  private:
    void SequencePrintProblem()
    {
        Locate(4, 1);
        WordWrap38(QStringLiteral("To what value does the following expression converge as n "
                                  "approaches infinity?"));
        Locate(9, 10);
        // PrintFraction is given raised parts in caret form, like the "n^2^" of the second concept
        // screen, so the raised-character codes are converted first.
        PrintFraction(ExponentCharsToCarets(SignedForm(work_.a)),
                      ExponentCharsToCarets(SignedForm(work_.b)), 0, 0, 0.2);
        row = 9;
    }

    // Prints the limit of p_ over q_ at row and col, which the caller must set beforehand, and
    // records where the chain of limits goes on.
    void SequencePrintLimitStep()
    {
        PrintLimitLine(row, col, QStringLiteral("n"), work_.approach,
                       ExponentCharsToCarets(SignedForm(p_)), ExponentCharsToCarets(SignedForm(q_)),
                       pf::vbWhite);
        row += 1;
        kbPrints(QStringLiteral(" = ?"));
        GetCursorRowCol();
        // The cursor stands just after the "?", so one column back is the "?" itself. The next
        // limit, or the final answer, starts there and overwrites it.
        answerCol_ = gCurCol - 1;
    }

    // Replaces the text in the explanation box. The box must already have been prepared and shown.
    void Explain(const QString &s)
    {
        wbWipe();
        wbWordWrap(s);
        LessonContinue();
    }

    // A fraction after three blanks, as the concept screens show a term.
    static void Term(const QString &num, const QString &den)
    {
        kbPrints(QStringLiteral("   "));
        PrintFraction(num, den, 0, 0, 0.2);
    }

    // The first four terms of a sequence and "...".
    static void FirstTerms(const std::array<const char *, 4> &nums,
                           const std::array<const char *, 4> &dens)
    {
        for (size_t i = 0; i < 4; ++i)
            Term(QString::fromLatin1(nums[i]), QString::fromLatin1(dens[i]));
        kbPrints(QStringLiteral("  "));
        kbPrints(QStringLiteral("..."));
    }

    SequenceWork work_;
    // The signed rows the worked solution has reached; work_.a and work_.b keep the original pair.
    int p_ = 0, q_ = 0;
    double answerCol_ = 0;
};

void Lesson::conceptScreen(int16_t k)
{
    Locate(3, 1);
    switch (k) {
    case 1:
        WordWrap38(QStringLiteral("A sequence of numbers may follow a certain pattern."));
        LessonContinue();
        kbLineFeed();
        WordWrap38(QStringLiteral("Imagine a sequence where each term is of the following form:"));
        kbLineFeed();
        kbLineFeed();
        Term(QStringLiteral("1"), QStringLiteral("n"));
        kbPrint(QStringLiteral("   (where n is an integer)"));
        LessonContinue();
        kbLineFeed();
        kbLineFeed();
        WordWrap38(QStringLiteral("As n increases, the terms in the sequence are as follows:"));
        kbLineFeed();
        kbLineFeed();
        // These terms are written out by hand, not computed from the formula above, so the two
        // must be changed together.
        FirstTerms({"1", "1", "1", "1"}, {"1", "2", "3", "4"});
        LessonContinue();
        kbLineFeed();
        kbLineFeed();
        kbLineFeed();
        WordWrap38(QStringLiteral("As n approaches infinity, the terms in this ") +
                   QStringLiteral("sequence get smaller and smaller, approaching zero."));
        LessonContinue();
        return;
    case 2:
        WordWrap38(QStringLiteral("When a sequence approaches a certain value as n increases, ") +
                   QStringLiteral("we say that it is \\cconvergent\\z."));
        LessonContinue();
        kbLineFeed();
        WordWrap38(
            QStringLiteral("Now imagine a sequence where each term is of the following form:"));
        kbLineFeed();
        kbLineFeed();
        Term(QStringLiteral("n^2^"), QStringLiteral("5"));
        kbPrint(QStringLiteral("   (where n is an integer)"));
        LessonContinue();
        kbLineFeed();
        kbLineFeed();
        WordWrap38(QStringLiteral("As n increases, the terms in the sequence are as follows:"));
        kbLineFeed();
        kbLineFeed();
        // n^2/5 for n = 1 to 4, again written out by hand.
        FirstTerms({"1", "4", "9", "16"}, {"5", "5", "5", "5"});
        LessonContinue();
        kbLineFeed();
        kbLineFeed();
        kbLineFeed();
        WordWrap38(QStringLiteral("As n approaches infinity, the terms in this ") +
                   QStringLiteral("sequence get larger and larger, approaching infinity."));
        LessonContinue();
        return;
    case 3:
        WordWrap38(
            QStringLiteral("When a sequence DOES NOT approach a certain value as n increases, ") +
            QStringLiteral("we say that it is \\cdivergent\\z."));
        LessonContinue();
        kbLineFeed();
        WordWrap38(QStringLiteral("In this lesson we will examine different sequences and try ") +
                   QStringLiteral("to determine if they are convergent or divergent."));
        LessonContinue();
        kbLineFeed();
        WordWrap38(QStringLiteral("We will use \\cL'Hospital's Rule\\z to help ") +
                   QStringLiteral("determine if a sequence is convergent or divergent."));
        LessonContinue();
        kbLineFeed();
        WordWrap38(QStringLiteral("Now let's look at some examples."));
        LessonContinue();
        return;
    default:
        // Reached for a screen number outside 1 to 3, the range that screenCount() announces.
        LessonEndProcedure();
    }
}

// Builds a chain of limits on row 14, one link per derivative step, while the box below explains
// each step. It does not set the choices, so work_.correct does not belong to this pair.
void Lesson::workedSolution()
{
    work_.SequenceDrawProblem();
    SequencePrintProblem();
    LessonContinue();

    int16_t columns = 38;
    float height = 6.5f;
    wbPrepare(18.5f, columns, height, pf::vbWhite, pf::vbBlack);
    wbShow();
    Explain(QStringLiteral("In order to find the value to which the above expression converges, ") +
            QStringLiteral("we must find its limit as n approaches infinity (") + kInfinity +
            QStringLiteral(")."));
    // Holds for each pair that can be drawn, since rows with a finite limit are not drawn.
    Explain(QStringLiteral("But as n approaches infinity, both the numerator and denominator ") +
            QStringLiteral("also approach infinity.  This results in a value of ") + kInfinity +
            QLatin1Char('/') + kInfinity +
            QStringLiteral(", which is undefined.  L'Hospital's Rule can help us."));
    Explain(QStringLiteral("L'Hospital's Rule tells us that if the limit of f(x)/g(x) is an "
                           "undefined value, ") +
            QStringLiteral("such as ") + kInfinity + QLatin1Char('/') + kInfinity +
            QStringLiteral(", we can replace the numerator and ") +
            QStringLiteral("denominator by their derivatives, and find the limit of the new "
                           "expression."));

    answerCol_ = 1;
    p_ = work_.a;
    q_ = work_.b;
    // For n^2 over ln n, pass 1 prints the problem and differentiates, and pass 2 prints 2n over
    // 1/n and stops, as 1/n has the limit 0. For n^2 over n^2+1, pass 2 still finds both infinite
    // and pass 3 stops at 2 over 2.
    for (int pass = 1;; ++pass) {
        row = 14;
        col = answerCol_;
        SequencePrintLimitStep();
        // Tested after printing, so the pair that decides the limit is on screen as the last link.
        // Pass 1 cannot stop here, which matches the unconditional first step of LimitOfQuotient.
        if (pass != 1 && (LimitOf(p_) != kInfinite || LimitOf(q_) != kInfinite))
            break;
        Explain(QStringLiteral("Let's proceed to take the derivative of the numerator and "
                               "denominator."));
        // Must come before p_ and q_ move on, since the sentence names both the old rows and their
        // derivatives.
        Explain(ExponentCharsToCarets(
            QStringLiteral("When we take the derivative of ") + SignedForm(p_) +
            QStringLiteral(" we get ") + SignedForm(Derivative(p_)) + QStringLiteral(", ") +
            QStringLiteral("and when we take the derivative of ") + SignedForm(q_) +
            QStringLiteral(" we get ") + SignedForm(Derivative(q_)) + QStringLiteral(".")));
        p_ = Derivative(p_);
        q_ = Derivative(q_);
        if (pass != 1)
            Explain(QStringLiteral("We must apply L'Hospital's rule again because our "
                                   "denominator and numerator are still infinity."));
    }

    // Each explanation says only what holds of the two limits that decided.
    const Outcome o = Evaluate(p_, q_);
    switch (o.rule) {
    case 1:
        Explain(QStringLiteral("Above, the numerator approaches infinity and the denominator "
                               "does not, making the entire expression infinity as we take the "
                               "limit."));
        break;
    case 2:
        Explain(QStringLiteral("Above, the numerator is nonzero and the denominator is zero, "
                               "making the ") +
                QStringLiteral("entire expression infinity as we approach infinity."));
        break;
    case 3:
        Explain(QStringLiteral("Above, the denominator is infinity and the numerator is finite, "
                               "causing the entire expression to approach zero."));
        break;
    default:
        Explain(QStringLiteral("We can evaluate the numerator and denominator at ") +
                work_.approach + QStringLiteral(" to arrive at our final answer."));
    }

    // Puts the cursor on the last "?" of the chain, the place of the final answer.
    LessonLocate(14, answerCol_);
    // Explain is not used here because the answer has to be printed before LessonContinue, so that
    // it appears together with its closing sentence.
    if (o.diverges()) {
        wbWipe();
        wbWordWrap(QStringLiteral("Since the limit is infinity our expression DOES NOT "
                                  "converge, that is, it diverges."));
        kbPrint(kInfinity);
    } else {
        wbWipe();
        wbWordWrap(QStringLiteral("We have found the value at which our expression converges.  "
                                  "This is our final answer."));
        kbPrint(NumStr(o.value));
    }
    LessonContinue();
}

} // namespace

// Throws std::out_of_range for a row outside the table; row 0 is accepted and gives the blank row.
// The reference stays valid, as the table is static.
const Term &TableTerm(int row)
{
    return kTable.at(size_t(row));
}

QString DisplayForm(const QString &tableText)
{
    return DisplayFormOf(tableText, {{QStringLiteral("I"), QString(QChar(218))},
                                     {QStringLiteral("^n"), QString(QChar(154))},
                                     {QStringLiteral("^2"), QString(QChar(145))}});
}

// A new Lesson object for each pass, so no pair or column is carried over from the last one.
void RunLesson()
{
    Lesson().RunLesson();
}

// Makes the same two calls in the same order as Lesson::problem(), and copies out just the
// choices' texts, not their exact values.
Problem DrawProblem()
{
    SequenceWork w;
    w.SequenceDrawProblem();
    w.SequenceSetChoices();
    Problem p;
    p.numerator = w.a;
    p.denominator = w.b;
    for (size_t k = 1; k <= 5; ++k)
        p.choice[k] = w.choice[k].text;
    p.correct = w.correct;
    return p;
}

// Built during static initialisation; it ties the title to the function that runs the lesson.
const LessonRegistration kRegistration{kTitle, &RunLesson};

} // namespace Convergence_Divergence_of_Sequences
