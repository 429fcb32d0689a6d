/*
 * Makes problems on differentiating e to the power u and draws their concept, question and
 * worked-solution screens. DrawExponent produces u and its derivative as text, and MakeChoices
 * turns that Problem into five answers; problem() and DrawProblem call them in the same order, so
 * their random draws follow the same sequence. The worked solution needs DrawExponent alone. Both
 * screens store the result in p_ before ShowProblem reads it. The animations pick blocks off the
 * screen by cell position, so the columns in ShowProblem, in the general rule and in the moves
 * depend on one another through the length of the exponent.
 */
#include "lessons/unit6/Differentiation_Integration_of_e_u.h"

#include "engine/boxes/wiper_box.h"
#include "engine/boxes/wiper_box2.h"
#include "engine/graphics/animation.h"
#include "engine/graphics/arrows.h"
#include "engine/graphics/cell_drawing.h"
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
#include "platform/colors.h"

#include <cmath>

namespace Differentiation_Integration_of_e_u
{

namespace
{

constexpr int32_t kRuleBoxColour = 0xFFFFC0; // light cyan
constexpr int kAnswerRow = 14;

// Widths are measured on the text before this conversion, where a raised digit is one character
// and fills one cell; the caret form is longer and would give wrong columns.
QString Carets(const QString &s)
{
    return ExponentCharsToCarets(s);
}

// The draws of a problem and its texts: u = Ax^2 about three times in ten, else u = Bx + C.
Problem DrawExponent()
{
    // All three numbers are drawn before the form is chosen, so both forms use up the same draws.
    // Afterwards exactly one of A and B is non-zero, and the tests below rely on that.
    Problem p;
    p.A = kit::Draw(5, 1);
    p.B = kit::Draw(5, 1);
    p.C = kit::Draw(5, 1);
    if (kit::Chance(0.3)) {
        p.B = 0;
        p.C = 0;
    }
    if (p.B != 0)
        p.A = 0;
    Rand(0, 1); // the problem kind: always a derivative, but the draw is made
    if (p.A != 0) {
        // A = 3 gives 3x with a raised 2 and the derivative 6x; B = 4, C = 2 gives 4x+2 and the
        // derivative 4. A factor of 1 is not written, so B = 1 leaves the derivative text empty.
        p.exponent = (p.A != 1 ? NumStr(p.A) : QString()) + QStringLiteral("x") + QChar(145);
        p.innerDerivative = NumStr(2 * p.A) + QStringLiteral("x");
    } else {
        p.exponent = (p.B != 1 ? NumStr(p.B) : QString()) + QStringLiteral("x+") + NumStr(p.C);
        p.innerDerivative = p.B != 1 ? NumStr(p.B) : QString();
    }
    return p;
}

// The five choices (1 the answer S e^U, 2 S e^S, 3 e^U, 4 e^S, 5 S e^-U; for S empty choices 3
// and 4 take a coefficient of 2 to 6), and in one problem in five choice 5 in the place of 1.
void MakeChoices(Problem &p)
{
    const QString &S = p.innerDerivative;
    const QString &U = p.exponent;
    const QString e = QStringLiteral("e");
    p.text[1] = S + e;
    p.power[1] = U;
    p.text[2] = S + e;
    p.power[2] = S;
    // With S empty, a bare "e" here would make choice 3 the same as choice 1, hence the drawn
    // coefficient. The draw happens only in that case, so the number of draws depends on the
    // problem.
    p.text[3] = S.isEmpty() ? NumStr(kit::Draw(5, 2)) + e : e;
    p.power[3] = U;
    p.text[4] = p.text[3];
    p.power[4] = S;
    p.text[5] = S + e;
    p.power[5] = QStringLiteral("-") + U;
    p.correct = 1;
    // The right answer is overwritten in slot 1 and then stands in none of the four shuffled
    // boxes, which makes box 5, "None of the above", correct.
    if (kit::Chance(0.2)) {
        p.correct = 5;
        p.text[1] = p.text[5];
        p.power[1] = p.power[5];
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
        WordWrap38(QStringLiteral("In this lesson, we'll learn the rules for differentiating and "
                                  "integrating expressions of the form e^u^."));
        LessonContinue();
        kbLineFeed();
        WordWrap38(QStringLiteral("Here are the two rules we will use:"));

        int16_t columns = 18;
        // The two rules use two separate box facilities, wb2 here and wb below, so that both boxes
        // are on the screen together.
        wb2Prepare(9.5f, columns, 4.7f, kRuleBoxColour, pf::vbBlack);
        wb2Show();
        wb2PrintNiceHeading(QStringLiteral("Derivative of e^u^"), 0.9f, 5.5f,
                            QStringLiteral("Arial"), -1, 0, 16, pf::vbBlue, pf::vbBlue, 0, 0);
        wb2Locate(3, 3);
        wb2PrintFraction(QStringLiteral("d"), QStringLiteral("dx"), 0, 0, 0.3);
        wb2Locate(3, 6);
        wb2WordWraps(QStringLiteral("e^u^  = e^u^") + kit::kTimesDot);
        wb2PrintFraction(QStringLiteral("du"), QStringLiteral("dx"), 0, 0, 0.2);
        wb2Bracket2(3, 5, 2, 0.4f, QStringLiteral("L"));
        wb2Bracket2(3, 7.8f, 2, 0.4f, QStringLiteral("R"));

        int16_t columns2 = 18;
        float height = 4.5f;
        wbPrepare(15, columns2, height, kRuleBoxColour, pf::vbBlack);
        wbShow();
        wbPrintNiceHeading(QStringLiteral("Integral of e^u^"), 1, 6.5f, QStringLiteral("Arial"), -1,
                           0, 16, pf::vbBlue, pf::vbBlue, 0, 0);
        wbkbIntegralSign(3, 3, 1.6);
        wbLocate(2.9, 4);
        wbWordWraps(QStringLiteral("e^u^du = e^u^ + C"));
        LessonContinue();

        Locate(20.5, 1);
        WordWrap38(QStringLiteral("Now let's look at some examples."));
        LessonContinue();
    }

    void problem() override
    {
        p_ = DrawExponent();
        ShowProblem();
        // The choices must be made before LessonPickRandom shuffles them: both draw random
        // numbers, and DrawProblem relies on the choices coming straight after the exponent.
        MakeChoices(p_);
        gChoiceCount = 5;
        picAnswerSetParameters(2, kAnswerRow, 1, 21, 0, 19.5, 75, 15);
        picAnswerLayout();
        pickCount = 4;
        pickSize = 4;
        LessonPickRandom();
        // Only four entries are shuffled; the fifth is pinned so that "None of the above" stays in
        // the last box.
        order(5) = 5;
        for (int16_t i = 1; i <= 4; ++i) {
            const int k = int(order(i));
            // order(i) is the choice shown in box i, so texts are looked up through it and not by
            // box number.
            const QString &text = p_.text[size_t(k)];
            const QString &power = p_.power[size_t(k)];
            picAnswerLocate(i, 2.1, 4.1);
            // The base is printed with as many blanks after it as the exponent has characters; the
            // exponent then goes 0.8 of a row higher, starting right behind the base. For "6xe"
            // that is column 4.1 + 3 = 7.1.
            picAnswerkbPrintExponentExpression(i, Carets(text + QString(power.size(), ' ')), 14);
            picAnswerLocate(i, 1.3, 4.1 + text.size());
            picAnswerkbPrintExponentExpression(i, Carets(power), 14);
        }
        picAnswerSetFont(5, QStringLiteral("Times New Roman"), -1, 18);
        picAnswerLocate(5, 2, 4);
        picAnswerkbPrint(5, QStringLiteral("None of the above"));
        picAnswerRestorePelkoFont(5);
        correct = p_.correct;
        choiceMode = 2;
        answerRow = kAnswerRow;
        LessonReviewCheck();
    }

    void workedSolution() override
    {
        // The exponent is drawn here again as the first step, as in problem(), so an equal seed
        // gives an equal exponent. No choices are needed.
        p_ = DrawExponent();
        ShowProblem();
        LessonContinue();
        // L is 2 to 4 cells, and nearly all the columns below are worked out from it.
        const int L = int(p_.exponent.size());

        int16_t columns = 38;
        float height = 4.5f;
        wbPrepare(20.5f, columns, height, pf::vbWhite, pf::vbBlack);
        wbShow();

        // The general rule on row 18.
        LessonExplain(QStringLiteral("To differentiate the expression above, let's use the general "
                                     "rule, shown above."),
                      false);
        // These columns are picked up again by the moves below: "=" in 12, the right-hand u in 15,
        // d/dx from 17 and the last u in 20.
        Locate(18, 5);
        PrintFraction(QStringLiteral("d"), QStringLiteral("dx"), 0, 0, 0.2);
        Locate(18, 8);
        kbPrints(QStringLiteral("e"));
        Locate(17.2, 9);
        kbPrints(QStringLiteral("u"));
        Locate(18, 12);
        kbPrints(QStringLiteral("= e"));
        Locate(17.2, 15);
        kbPrints(QStringLiteral("u"));
        Locate(18, 17);
        PrintFraction(QStringLiteral("d"), QStringLiteral("dx"), 0, 0, 0.2);
        Locate(18, 20);
        kbPrints(QStringLiteral("u"));
        Bracket2(18, 7, 2, 0.4f, QStringLiteral("L"));
        Bracket2(18, 10, 2, 0.4f, QStringLiteral("R"));
        Bracket2(18, 19, 1.8f, 0.4f, QStringLiteral("L"));
        Bracket2(18, 21, 1.8f, 0.4f, QStringLiteral("R"));
        LessonContinue();

        // A copy of the problem line, moved left.
        Anim(7, 6, L + 9, 3, 2, 4, 100, 0);
        // In these calls a block's row, column, width and height are followed by the direction (1
        // up, 2 down, 3 left, 4 right) and the distance. The problem's "=" was in column L + 12,
        // so a shift of L brings it to column 12, under which the rule's "=" stands.
        Anim(11, 6, L + 9, 3, 3, L, 100, 0);
        LessonContinue();

        LessonExplain(QStringLiteral("Now let's bring up the right side of the general rule."));
        // Six rows up takes the rule from row 18 to row 12, the row of the copied problem, and its
        // "= e" lands on the "= ?".
        Anim(17, 11, 29, 3, 1, 6, 100, 0);
        LessonContinue();

        // u replaced by the exponent in both places.
        LessonExplain(QStringLiteral("Now let's substitute ~") + Carets(p_.exponent) +
                      QStringLiteral("~ for ~u~."));
        // The exponent is lifted one row first, so that it passes above the line on its way to
        // column 15, where the first u is.
        Anim(11, 10 - L, L, 1, 1, 1, 100, 0);
        Anim(10, 10 - L, L, 1, 4, 5 + L, 100, 0);
        // Everything from column 15 on makes room for L cells in place of the single u. The width
        // 27 - L keeps the shifted block within column 40.
        Anim(11, 15, 27 - L, 3, 4, L - 1, 100, 0);
        Anim(10, 15, L, 1, 2, 1, 100, 0);
        // The second u was in column 20 and has moved by L - 1, so the other copy goes to column L
        // + 19.
        Anim(10, 15, L, 1, 4, L + 4, 100, 0);
        Anim(11, L + 19, 2, 3, 4, L - 1, 100, 1);
        // The text sits 0.2 below the top of its block, so 1.8 rows down sets it exactly on row
        // 12, as an ordinary factor and not as a raised one.
        Anim2(10, L + 19, L, 1, 2, 1.8, 100, 1);
        LessonContinue();

        // du/dx under d/dx [u], then in its place.
        QString S = p_.innerDerivative.isEmpty() ? QStringLiteral("1") : p_.innerDerivative;
        LessonExplain(QStringLiteral("Now let's differentiate ") + Carets(p_.exponent) +
                      QStringLiteral(" to get ") + S + QStringLiteral("."));
        const int lenS = int(S.size());
        // The bracket is L + 4 cells wide and the dot with S takes lenS + 1, so half of L + 3 -
        // lenS centres them.
        const int blanks = int(std::nearbyint((L + 3 - lenS) / 2.0));
        Bracket(14, L + 16, L + 4, 2);
        Locate(15, L + 16);
        WordWrap(Carets(QString(blanks, ' ') + kit::kTimesDot + S));
        LessonContinue();
        // The block goes up to row 11 and then back one row, passing over the whole height of the
        // d/dx expression it replaces.
        Anim(15, L + 16, L + 4, 1, 1, 4, 100, 1);
        Anim(11, L + 16, L + 4, 1, 2, 1, 100, 1);
        const int c = L + 16 + (L + 3 - lenS) / 2;
        // c rounds down while blanks rounds halves to even. For 10x (L = 3, lenS = 3) the half is
        // 1.5, so the dot stands one cell right of c; the width lenS + 2 takes in both cases.
        Anim(12, c, lenS + 2, 1, 3, c - (L + 16) + 1, 100, 1);
        LessonContinue();

        // The answer.
        const int c2 = L + 18 + lenS;
        // The 1 is dropped only after lenS was measured, because the step already on the screen
        // still shows it and c2 has to clear it.
        if (S == QStringLiteral("1"))
            S.clear();
        Locate(12, c2);
        WordWrap(Carets(QStringLiteral("= ") + S + QStringLiteral("e")));
        // For 4x+2, c2 is 4 + 18 + 1 = 23, so "= 4e" fills columns 23 to 26 and the exponent
        // starts in 27.
        Locate(11.2, c2 + 3 + S.size());
        WordWraps(Carets(p_.exponent));
        // The cursor is read directly after the exponent is printed, so the box below ends where
        // the answer does.
        GetCursorRowCol();
        const float endColumn = gCurCol;
        LessonContinue();

        LessonExplain(QStringLiteral("This is our final answer."), false);
        // The left edge at c2 + 1.3 leaves the "=" outside the box.
        kbDrawBox(11.1f, c2 + 1.3f, 12.5f, endColumn, pf::vbCyan, 3);
        LessonContinue();
    }

  private:
    void ShowProblem()
    {
        // The closing bracket and "= ?" follow the exponent, which starts in column 10; changing
        // any column here also means changing the moves in workedSolution.
        const int L = int(p_.exponent.size());
        Locate(5, 1);
        kbPrints(QStringLiteral("Differentiate "));
        kbPrint(QStringLiteral("the following expression."));
        Locate(8, 6);
        PrintFraction(QStringLiteral("d"), QStringLiteral("dx"), 0, 0, 0.2);
        Bracket2(8, 8, 2.2f, 0.4f, QStringLiteral("L"));
        Bracket2(8, L + 10, 2.2f, 0.4f, QStringLiteral("R"));
        Locate(8, 9);
        kbPrint(QStringLiteral("e"));
        Locate(7.2, 10);
        WordWrap(Carets(p_.exponent));
        Locate(8, L + 12);
        kbPrint(QStringLiteral("= ?"));
    }

    Problem p_;
};

} // namespace

void RunLesson()
{
    // A fresh Lesson for each pass means that p_ carries nothing over from an earlier one.
    Lesson().RunLesson();
}

Problem DrawProblem()
{
    Problem p = DrawExponent();
    MakeChoices(p);
    return p;
}

const LessonRegistration kRegistration{kTitle, &RunLesson};

} // namespace Differentiation_Integration_of_e_u
