/*
 * Makes integrals whose integrand is a function times the derivative of its inside, and shows them
 * as a question with five choices or as an animated solution. Draw fixes the numbers, the printed
 * integrand and the widths of its two factors; MakeChoices adds the answers, and ShowProblem
 * prints what p_ holds. Kind 0 is a sine or cosine of a power of x, and kind 1 is a power of the
 * sine of a linear expression times its cosine. The solution branches on kind and moves blocks of
 * cells by the stored widths, so a change to the integrand's text has to be matched in those
 * widths.
 */
#include "lessons/unit6/Integration_of_Trig_Functions.h"

#include "engine/boxes/wiper_box.h"
#include "engine/graphics/animation.h"
#include "engine/graphics/arrows.h"
#include "engine/graphics/marks.h"
#include "engine/graphics/path_animation.h"
#include "engine/text/fractions.h"
#include "engine/text/grid.h"
#include "engine/text/text_macros.h"
#include "engine/text/utilities.h"
#include "engine/text/word_wrap.h"
#include "lesson/answer_boxes.h"
#include "lesson/dispatcher.h"
#include "lesson/kit/kit.h"
#include "lesson/lesson_state.h"
#include "lesson/lesson_template.h"
#include "platform/colors.h"

#include <cmath>

namespace Integration_of_Trig_Functions
{

namespace
{

constexpr int kAnswerRow = 14;
constexpr int32_t kRed = 255;

// These are raised-character codes, one cell each; Carets turns them into the form the printing
// calls take.
const QString kRaisedN = QString(QChar(154));
const QString kRaisedPlus = QString(QChar(157));

// sin and cos, by the numbers the choices are worked out with: the integrand's function is
// Name(11 - pick), the answer's Name(10 + pick).
QString Name(int n)
{
    // With pick 0 the integrand has Name(11), cos, and the answer Name(10), sin; with pick 1 they
    // change places and the answer needs a minus sign.
    return n == 10 ? QStringLiteral("sin") : QStringLiteral("cos");
}

QString Raised(int d)
{
    return kit::RaisedDigits(d);
}

QString Carets(const QString &s)
{
    return ExponentCharsToCarets(s);
}

// Spaces to centre a text: half the count, halves rounded to even.
QString Blanks(int twice)
{
    // Blanks(10) gives 5 spaces; Blanks(13) is 6.5 and gives 6.
    return QString(int(std::nearbyint(twice / 2.0)), ' ');
}

// The draws, in the order the seed fixes them. Kind 1 always has the cosine as the derivative
// of the sine, and a coefficient of 1 (B = 1) is drawn again from the start.
Problem Draw()
{
    Problem p;
    do {
        // Each round starts from a clean Problem, so a rejected draw leaves no B or C behind if
        // the next one turns out to be kind 0.
        p = Problem();
        p.pick = kit::Draw(2);
        p.kind = kit::Draw(2);
        // pick is overridden only after it was drawn, so that kind 1 uses up the same draw as kind
        // 0.
        if (p.kind == 1)
            p.pick = 0;
        p.M = kit::Draw(7, 3);
        if (p.kind == 1) {
            p.B = kit::Draw(5, 1);
            p.C = kit::Draw(5, 1);
        }
    } while (p.kind == 1 && p.B == 1);
    p.inner = (p.B != 1 ? NumStr(p.B) : QString()) + QStringLiteral("x");
    QString second;
    if (p.kind == 1) {
        p.inner = QStringLiteral("(") + p.inner + QStringLiteral(" + ") + NumStr(p.C) +
                  QStringLiteral(")");
        second = Name(11 - p.pick) + p.inner;
        // E is the factor that the chain rule brings out: B for kind 1, M for kind 0. M = 5 gives
        // 5x^4 cos x^5; M = 3, B = 4, C = 2 gives 4cos(4x + 2) sin^2(4x + 2).
        p.E = p.B;
    } else {
        second = QStringLiteral("x") + Raised(p.M - 1);
        p.E = p.M;
    }
    const QString first = NumStr(p.E) + second;
    const QString function = p.kind == 0 ? Name(11 - p.pick) + QStringLiteral(" x") + Raised(p.M)
                                         : Name(10) + Raised(p.M - 1) + p.inner;
    p.integrand = first + QStringLiteral(" ") + function;
    p.firstWidth = int(first.size());
    // For kind 1 the name, one raised digit and the bracketed part make inner + 4 cells: sin^2(4x
    // + 2) is 8 + 4 = 12. M is at most 9, so the raised number is a single digit.
    p.functionWidth = int(p.inner.size()) + 5 - (p.kind == 1 ? 1 : 0);
    return p;
}

// Choice 1 the antiderivative; 2 to 4 a lost minus sign, a wrong power or a wrong denominator;
// 5 the integrand's own function, which in one problem in five stands in the place of choice 1.
void MakeChoices(Problem &p)
{
    const int F = p.pick;
    if (p.kind == 0) {
        const QString x = QStringLiteral(" x");
        // The integral of the sine is minus the cosine, hence the sign when F is 1.
        p.text[1] = (F == 1 ? QStringLiteral("-") : QString()) + Name(10 + F) + x + Raised(p.M);
        p.den[1] = 1;
        p.text[2] = Name(10 + F) + x + Raised(p.M);
        p.den[2] = 2;
        p.text[3] = Name(10 + F) + x + Raised(p.M - 1);
        p.den[3] = 2;
        p.text[4] = p.text[3];
        p.den[4] = 1;
        p.text[5] = Name(11 - F) + x + Raised(p.M);
    } else {
        p.text[1] = QStringLiteral("sin") + Raised(p.M) + p.inner;
        // For M = 3, B = 4, C = 2 the answer is sin^3(4x + 2) over 3: differentiating brings down
        // the 3, which cancels, and the 4cos(4x + 2) of the integrand.
        p.den[1] = p.M;
        p.text[2] = QStringLiteral("sin") + Raised(p.M - 1) + p.inner;
        p.den[2] = p.M;
        p.text[3] = p.text[1];
        // M is at least 3, so a denominator of 2 always differs from the one in the answer.
        p.den[3] = 2;
        p.text[4] = p.text[2];
        p.den[4] = 2;
        p.text[5] = QStringLiteral("cos") + Raised(p.M) + p.inner;
    }
    p.den[5] = 1;
    p.correct = 1;
    if (kit::Chance(0.2)) {
        p.correct = 5;
        // Only the text is replaced. den[1] keeps its value, so for kind 1 the box shows the
        // cosine power over M.
        p.text[1] = p.text[5];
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
        WordWrap38(QStringLiteral("In this lesson, we will learn how to solve integration "
                                  "problems involving the trigonometric functions."));
        LessonContinue();
        kbLineFeed();
        WordWrap38(QStringLiteral("Let's look at some examples."));
        LessonContinue();
    }

    void problem() override
    {
        // Draw comes first, then MakeChoices, then the shuffle; DrawProblem repeats the first two
        // in this order to get the same problem from a seed.
        p_ = Draw();
        ShowProblem();
        MakeChoices(p_);
        gChoiceCount = 5;
        picAnswerSetParameters(2, kAnswerRow, 1, 21, 0, 19.5, 75, 15);
        picAnswerLayout();
        pickCount = 4;
        pickSize = 4;
        LessonPickRandom();
        // The shuffle covers four entries, and "None of the above" is held in the fifth box.
        order(5) = 5;
        for (int16_t i = 1; i <= 4; ++i) {
            const size_t k = size_t(order(i));
            picAnswerLocate(i, 1.9, 4);
            // den serves as a switch as well: 1 prints a plain line, any other value a fraction.
            // The "+ C" is added here for all four boxes and is not part of the stored text.
            if (p_.den[k] == 1)
                picAnswerkbPrintExponentExpression(i, Carets(p_.text[k]), 14);
            else
                picAnswerPrintFraction(i, Carets(p_.text[k]), NumStr(p_.den[k]), 0, 0, 0.3);
            picAnswerTabRight(i, 0.5);
            picAnswerkbPrintExponentExpression(i, QStringLiteral("+"), 14);
            picAnswerTabRight(i, 0.5);
            picAnswerkbPrintExponentExpression(i, QStringLiteral("C"), 14);
        }
        picAnswerSetFont(5, QStringLiteral("Times New Roman"), -1, 18);
        picAnswerLocate(5, 2, 4);
        picAnswerkbPrint(5, QStringLiteral("None of the above"));
        picAnswerRestorePelkoFont(5);
        correct = p_.correct;
        choiceMode = 2;
        answerRow = 7;
        LessonReviewCheck();
    }

    void workedSolution() override
    {
        p_ = Draw();
        ShowProblem();
        LessonContinue();
        const int F = p_.pick;
        // On the problem line the first factor starts in column 6, the function in w1 + 7, "dx" in
        // w1 + w2 + 8 and "?" in w1 + w2 + 13. The moves below are built on these columns.
        const int w1 = p_.firstWidth, w2 = p_.functionWidth;

        int16_t columns = 38;
        float height = 4.9f;
        wbPrepare(20.2f, columns, height, pf::vbWhite, pf::vbBlack);
        wbShow();
        LessonExplain(
            QStringLiteral("Let's use the methods of integration we have learned to find the "
                           "answer to the problem above."));

        // The rule, under the problem.
        if (p_.kind == 0) {
            const QString name = F == 1 ? QStringLiteral("sine") : QStringLiteral("cosine");
            LessonExplain(
                QStringLiteral("Looking at the integral, we see that it follows the pattern of "
                               "our general integration rule for ") +
                name + QStringLiteral("."));
            LessonExplain(QStringLiteral("We've already learned the integration rule for ") + name +
                              QStringLiteral(".  It is shown above."),
                          false);
            kbIntegralSign(17, 5, 1);
            Locate(17, 6);
            // The two blanks before "+ C" leave a free cell after u, because x with its raised
            // digit will need two cells there.
            kbPrint(Name(11 - F) + QStringLiteral(" u du = ") +
                    (F == 1 ? QStringLiteral("-") : QString()) + Name(10 + F) +
                    QStringLiteral(" u  + C"));
        } else {
            LessonExplain(QStringLiteral("We've already learned the integration rule shown above."),
                          false);
            kbIntegralSign(17, 4, 1);
            Locate(17, 5);
            WordWraps(Carets(QStringLiteral("u") + kRaisedN + QStringLiteral(" du = ")));
            PrintFraction(Carets(QStringLiteral("u") + kRaisedN + kRaisedPlus + Raised(1)),
                          QStringLiteral("n+1"), 0, 0, 0.2);
            kbPrint(QStringLiteral(" + C"));
        }
        LessonContinue();

        // A copy of the problem line three rows lower.
        LessonExplain(
            QStringLiteral("Let's see how we can put the integrand in this problem into the "
                           "general form above."));
        // Three rows down puts the copy's text on row 10, with its block covering rows 9 to 11.
        Anim2(6, 1, 40, 3, 2, 3, 100, 0);
        LessonContinue();

        // The two factors of the copy change places, with a dot between them. The top of a raised
        // digit may reach over its row, so the factors leave row 10 with the row above it, which
        // is empty there; moving the row alone would leave that top behind.
        LessonExplain(QStringLiteral("Let's rearrange the terms of the integrand."));
        // The first factor steps down to row 11 so that the function can slide left across row 10
        // into column 6. It then goes right under the function and up again, starting in column w2
        // + 7. The two factors and the cell between them keep their total width, so "dx = ?" does
        // not have to move.
        Anim(9, 6, w1, 2, 2, 1, 100, 1);
        Anim(9, w1 + 7, w2, 2, 3, w1 + 1, 100, 1);
        Anim(11, 6, w1, 1, 4, w2 + 1, 100, 1);
        Anim(11, w2 + 7, w1, 1, 1, 1, 100, 1);
        Locate(10, w2 + 6);
        kbPrint(kit::kTimesDot);
        LessonContinue();

        // u under the function factor, du under the rest.
        BracketUnder(11, 6, w2);
        Locate(12, 6);
        if (p_.kind == 0)
            kbPrint(Name(11 - F) + QStringLiteral(" u"));
        else
            WordWrap(Carets(Blanks(w1 - 2) + QStringLiteral("u") + kRaisedN));
        LessonContinue();
        LessonExplain(QStringLiteral("Notice how we have the integrand in the desired form."),
                      false);
        // The extra 3 cells take in the blank and "dx", since du stands for the remaining factor
        // together with dx.
        BracketUnder(11, w2 + 7, w1 + 3);
        Locate(12, w2 + 7);
        kbPrint(Blanks(w1 + 1) + QStringLiteral("du"));
        LessonContinue();

        if (p_.kind == 0) {
            // The rule's right side goes to the "?", then x^M onto its u.
            LessonExplain(QStringLiteral("Now we can bring up the right side of the equation to "
                                         "complete our answer."));
            // The right side starts in column 17 and is 11 cells wide with a minus sign, 10
            // without. Going right by w1 + w2 - 4 brings it to column w1 + w2 + 13, where the "?"
            // is, and six rows up to row 10.
            Anim(17, 17, 11, 1, 1, 1, 100, 0);
            Anim(16, 17, 11, 1, 4, w1 + w2 - 4, 100, 0);
            Anim(16, w1 + w2 + 13, 11, 1, 1, 6, 100, 1);
            LessonContinue();
            LessonExplain(QStringLiteral("Now let's substitute in for ~u~."));
            // Columns 10 and 11 hold the x and its raised digit, since the function now starts in
            // column 6 with a three-letter name and a blank. The u of the answer is in column w1 +
            // w2 + 17 + F, F allowing for the minus sign, and the two cells are dropped onto it.
            Anim(10, 10, 2, 1, 1, 1, 100, 0);
            Anim(9, 10, 2, 1, 4, w1 + w2 + 7 + F, 100, 0);
            Anim(9, w1 + w2 + 17 + F, 2, 1, 2, 1, 100, 1);
            LessonContinue();
        } else {
            wbWipe();
            wbWordWrap(QStringLiteral("Since the integrand is in the form") + QChar(13) +
                       QStringLiteral("\\ru^n^du\\z the answer will be in the form:"));
            // Here n is M - 1, so the n + 1 of the rule is the M that appears in the answer below.
            wbLocate(3.7, 14);
            wbSetColor(kRed);
            wbPrintFraction(QStringLiteral("u^n+1^"), QStringLiteral("n+1"), 0, 0, 0.4);
            wbWordWraps(QStringLiteral(" + C"));
            // The box text goes back to black, so that the closing explanation is not printed in
            // red.
            wbSetColor(0);
            LessonContinue();
            WipeAndEraseWithLine(QStringLiteral("D"), 15, 4, 100);
            // With two factors of 12 cells the "?" is already in column 37, so this answer gets a
            // row of its own and starts with "=".
            Locate(16, 4);
            kbPrints(QStringLiteral("= "));
            PrintFraction(Carets(QStringLiteral("sin") + Raised(p_.M) + p_.inner), NumStr(p_.M), 0,
                          0, 0.2);
            kbPrint(QStringLiteral(" + C"));
            LessonContinue();
        }
        LessonExplain(QStringLiteral("This is our final answer."));
    }

  private:
    void ShowProblem()
    {
        Locate(4.5, 1);
        kbPrint(QStringLiteral("Evaluate the following integral:"));
        LessonLocate(7, 6);
        kbIntegralSign(7, 5, 1.5);
        // The integrand has to begin in column 6, right after the integral sign, because
        // firstWidth and functionWidth are counted from there.
        WordWrap(Carets(p_.integrand + QStringLiteral(" dx = ?")));
    }

    // A downward bracket under a factor of the row above.
    static void BracketUnder(float row, float column, float width)
    {
        // The 0.1 sets the bracket slightly below the top of the given row, clear of the factor
        // above it.
        Bracket(row + 0.1f, column, width, 2);
    }

    Problem p_;
};

} // namespace

void RunLesson()
{
    // The Lesson is a temporary, so p_ lasts for one pass only and is filled anew by problem() or
    // workedSolution().
    Lesson().RunLesson();
}

Problem DrawProblem()
{
    // No screen calls are made here, so a problem can be produced without a lesson running.
    Problem p = Draw();
    MakeChoices(p);
    return p;
}

const LessonRegistration kRegistration{kTitle, &RunLesson};

} // namespace Integration_of_Trig_Functions
