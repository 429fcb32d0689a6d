#include "lessons/unit2/Derivative_of_Sum_of_Monomials.h"

#include "engine/boxes/comment_box.h"
#include "engine/boxes/nice_heading.h"
#include "engine/boxes/notes_gallery.h"
#include "engine/boxes/wiper_box.h"
#include "engine/graphics/animation.h"
#include "engine/graphics/arrows.h"
#include "engine/graphics/cell_drawing.h"
#include "engine/graphics/path_animation.h"
#include "engine/text/draw_target.h"
#include "engine/text/fractions.h"
#include "engine/text/grid.h"
#include "engine/text/utilities.h"
#include "engine/text/word_wrap.h"
#include "lesson/answer_boxes.h"
#include "lesson/dispatcher.h"
#include "lesson/lesson_state.h"
#include "lesson/lesson_template.h"
#include "lessons/unit2/derivative_rules.h"
#include "platform/colors.h"

namespace Derivative_of_Sum_of_Monomials
{

namespace
{

const QString kDeltaX = QChar(127) + QStringLiteral("x");
const int32_t kLightCyan = pf::Rgb(192, 255, 255);

// The raised digit d (codes 143 to 152).
QChar Raised(int d)
{
    return QChar(143 + d);
}

// c x^e as one term of an answer: the exponent as a raised digit, x alone for the first power,
// no x for the power 0.
kit::Choice Term(int c, int e)
{
    QString text = NumStr(c);
    if (e >= 1)
        text += QLatin1Char('x');
    if (e >= 2)
        text += Raised(e);
    return {text, kit::Exact(c) * kit::Exact::letter('x', e)};
}

// Two terms joined by a plus sign, without blanks.
kit::Choice Sum(const kit::Choice &u, const kit::Choice &v)
{
    return {u.text + QLatin1Char('+') + v.text, *u.value + *v.value};
}

// The sum of two random terms: six different numbers p1 to p6 from 1 to 9 give p1 p2 x^p3 and
// p4 p5 x^p6 (with x for the power 2 and no x for the power 1), drawn again while it has the value
// of the right answer (another order of its terms included).
kit::Choice MakeRandomDistractor(const kit::Choice &key)
{
    for (;;) {
        ChoiceOrder p;
        RandomOrder(9, 6, p);
        // The third number is the power, but 2 gives x and 1 no x: an exponent 2 never shows.
        const auto term = [&](int i) {
            const int e = int(p(i + 2));
            return Term(int(p(i) * p(i + 1)), e >= 3 ? e : e - 1);
        };
        kit::Choice candidate = Sum(term(1), term(4));
        if (!(*candidate.value == *key.value))
            return candidate;
    }
}

// The monomial c x^e in the statement's markup: 5x^7^.
QString StatementTerm(int c, int e)
{
    return NumStr(c) + QStringLiteral("x^") + NumStr(e) + QStringLiteral("^");
}

class Lesson final : public LessonTemplate
{
  protected:
    QString title() const override { return kTitle; }
    int16_t screenCount() const override { return 3; }

    void conceptScreen(int16_t k) override
    {
        gAutoExampleCount = 0;
        gAutoExampleNum = 0;
        ScreenHeading();
        switch (k) {
        case 1:
            Introduction();
            break;
        case 2:
            Derivation();
            break;
        default:
            LessonLocate(4.2, 1);
            WordWrap38(QStringLiteral("Now let's look at some examples."));
            LessonContinue();
            break;
        }
    }

    void problem() override
    {
        Problem drawn = DrawSumProblem();
        PrintSumStatement(drawn);
        MakeSumChoices(drawn);
        LessonUseChoices(CheckedChoices(drawn));
        picAnswerSetParameters(2, 15, 2, 22, 0, 17, 50, 27);
        LessonShowChoices();
    }

    void workedSolution() override
    {
        const Problem p = DrawSumProblem();
        PrintSumStatement(p);
        LessonContinue();

        int16_t columns = 38;
        float height = 5.5f;
        wbPrepare(19.5f, columns, height, pf::vbWhite, pf::vbBlack);
        wbShow();
        wbWipe();
        wbWordWrap(QStringLiteral("In this problem we are taking the derivative of the \\rsum of "
                                  "two monomials\\z.  To find the derivative, let's use the "
                                  "general rule, shown above."));
        picGalleryImagePrepare(1, 28, 13.5f, 8, 1);
        picGalleryImageShow(1);
        LessonContinue();
        LessonExplain(QStringLiteral("We will let ~u~ stand for the monomial \\r") +
                      StatementTerm(p.coefU, p.expU) +
                      QStringLiteral("\\z.  And we will let ~v~ stand for the monomial \\r") +
                      StatementTerm(p.coefV, p.expV) + QStringLiteral("\\z."));
        LessonExplain(QStringLiteral("Let's use the general rule to find the derivative."));

        // = du/dx + dv/dx beside the statement, then u and v carried into the numerators.
        Locate(8, 18);
        kbPrints(QStringLiteral("= "));
        PrintFraction(QStringLiteral("du"), QStringLiteral("dx"), 6);
        kbPrints(QStringLiteral(" + "));
        PrintFraction(QStringLiteral("dv"), QStringLiteral("dx"), 6);
        LessonContinue();
        CarryTermIntoNumerator(9, 13, 22);
        CarryTermIntoNumerator(13, 18, 31);
        LessonExplain(
            QStringLiteral("We can use the general rule learned in the previous lesson to "
                           "find the derivative of each of the monomials."));
        wbWipe();
        ShowMonomialRuleInWiperBox();
        LessonContinue();

        // Each derivative worked out under its fraction, then raised into the line.
        const QString derivU = NumStr(p.coefU * p.expU) + QStringLiteral("x^") +
                               NumStr(p.expU - 1) + QStringLiteral("^");
        const QString derivV = NumStr(p.coefV * p.expV) + QStringLiteral("x^") +
                               NumStr(p.expV - 1) + QStringLiteral("^");
        WorkOutUnderBrace(20, derivU);
        LessonContinue();
        WorkOutUnderBrace(29, derivV);
        Anim(8, 27, 7, 1, 3, 1, 100, 1);
        Anim(8, 29, 4, 1, 3, 1, 100, 1);
        LessonContinue();

        wbWipe();
        wbSetColor(pf::vbBlack);
        wbWordWrap(QStringLiteral("The answer is:"));
        wbLocate(3, 15);
        wbWordWrap(QStringLiteral("\\r") + derivU + QStringLiteral(" + ") + derivV);
        LessonContinue();
    }

  private:
    void ScreenHeading()
    {
        picCommentBoxPrepare2(1, 2, 1, 22, 1.3f, kLightCyan, pf::vbBlack, 15, 0);
        picCommentBoxShow(1);
        PrintNiceHeading(1, QStringLiteral("The Derivative of y = u(x) + v(x)"), 0.95f, 1.4f,
                         QString(), -1, 0, 18, pf::vbBlack, pf::vbWhite, 0, 0);
    }

    void Cyan(double rp, double cp, const QString &text)
    {
        Locate(rp, cp);
        SetColor(pf::vbCyan);
        WordWraps(text);
        SetColor(pf::vbWhite);
    }

    // ---- The concept screens ---------------------------------------------------------------
    void Introduction()
    {
        LessonLocate(4.2, 1);
        WordWrapNarrow(QStringLiteral("In the previous lesson we learned how to find the "
                                      "derivative of the monomial \\cax^n^\\z."),
                       36);
        LessonContinue();
        kbLineFeed();
        WordWrap38(QStringLiteral("Next, we will learn how to find"));
        WordWrap38(QStringLiteral("the derivative of the \\csum of two monomials\\z."));
        LessonContinue();
        kbLineFeed();
        WordWrap38(QStringLiteral("We can write the sum of two monomials as follows:"));
        kbLineFeed();
        WordWrap(QString(12, QLatin1Char(' ')) + QStringLiteral("\\cu(x) + v(x)\\z"));
        kbLineFeed();
        WordWrap38(QStringLiteral("where u(x) and v(x) are each monomials."));
        LessonContinue();
        kbLineFeed();
        WordWrap38(QStringLiteral("Let's derive the rule now."));
        LessonContinue();
    }

    // The limit of (f(x+Δx)-f(x))/Δx rewritten, copy under copy, into the sum of the limits
    // that define du/dx and dv/dx.
    void Derivation()
    {
        ShowDerivativeDefinition();
        LessonContinue();
        wbWipe();
        wbWordWrap(QStringLiteral("Next, we will let f(x)=u(x)+v(x)."));
        wbWordWrap(QStringLiteral("Then f(x+") + kDeltaX + QStringLiteral(")=u(x+") + kDeltaX +
                   QStringLiteral(")+v(x+") + kDeltaX + QStringLiteral(")."));
        LessonContinue();

        // The working line: f replaced by u + v.
        Anim2(3.2, 4, 36, 3, 2, 3.8, 75, 0);
        LessonContinue();
        Cyan(6.2, 18, QStringLiteral("f(x)=[u(x)+v(x)]"));
        LessonContinue();
        Anim2(6.2, 23, 11, 1, 3, 5, 100, 1);
        Anim2(6.2, 18, 11, 1, 2, 1, 100, 1);
        Locate(7.2, 18);
        WordWraps(QStringLiteral("[u(x)+v(x)]"));
        kbDrawHorizLine(8.05f, 10, 28, 3);
        LessonContinue();
        const QString shifted = QStringLiteral("u(x+") + kDeltaX + QStringLiteral(")+v(x+") +
                                kDeltaX + QStringLiteral(")");
        Cyan(6.2, 10, QStringLiteral("f(x+") + kDeltaX + QStringLiteral(")=") + shifted);
        LessonContinue();
        Anim2(6.2, 18, 15, 1, 3, 8, 100, 1);
        kbDrawHorizLine(8.05f, 10, 36, 3);
        Anim3(7.2, 10, 19, 1, 4, 8.8, 15, 2, 1, 4, 8, 75, 1);
        Anim2(6.2, 10, 15, 1, 2, 1, 100, 1);
        Locate(7.2, 10);
        WordWraps(shifted);
        LessonContinue();

        // The minus sign distributed.
        LessonExplain(QStringLiteral("Now let's distribute the minus sign."));
        Anim(7, 4, 36, 3, 2, 4, 75, 0);
        LessonContinue();
        Anim2(11.2, 27, 10, 3, 3, 1, 100, 1);
        Anim2(11.2, 36, 2, 3, 3, 1, 100, 1);
        MultiAnim(11.2, 25, 1, 1, QStringLiteral("U01R05D01"), 100, 0, 0);
        LessonContinue();

        // The 2nd and 3rd terms swapped.
        LessonExplain(QStringLiteral("Next, let's switch the positions of the 2nd and 3rd terms.  "
                                     "Switching the terms will allow us to create two fractions."));
        Anim2(11.2, 17, 8, 1, 1, 1, 100, 1);
        Anim2(11.2, 25, 5, 1, 3, 8, 100, 1);
        Anim2(10.2, 17, 8, 1, 4, 5, 100, 1);
        Anim2(10.2, 22, 8, 1, 2, 1, 100, 1);
        LessonContinue();

        // Two fractions, each under a limit of its own.
        LessonExplain(QStringLiteral("Now let's re-write our expression as two limits."));
        Anim2(12.8, 23, 2, 1, 2, 1, 100, 0);
        Anim2(13.8, 23, 2, 1, 3, 8, 100, 1);
        Anim2(13.8, 15, 2, 1, 1, 1, 100, 1);
        Anim2(12.8, 23, 2, 1, 4, 5, 100, 1);
        Anim2(11.2, 22, 1, 1, 2, 0.8, 100, 1);
        Anim2(11.2, 22, 13, 3, 4, 0.5, 100, 1);
        Anim2(11.2, 23.5, 12, 3, 4, 5, 100, 1);
        Anim2(12, 5, 5, 2, 2, 2, 100, 0);
        Anim2(14, 5, 5, 2, 4, 18.5, 100, 1);
        Anim2(14, 23.5, 5, 2, 1, 2, 100, 1);
        LessonContinue();
        LessonExplain(
            QStringLiteral("Based on the definition of a derivative, we see that the two "
                           "limits above can be replaced by du/dx and dv/dx respectively."));
        Locate(16.5, 12);
        PrintFraction(QStringLiteral("d(u+v)"), QStringLiteral("dx"), 0, 0, 0.2);
        kbPrints(QStringLiteral(" = "));
        PrintFraction(QStringLiteral("du"), QStringLiteral("dx"), 0, 0, 0.2);
        kbPrints(QStringLiteral(" + "));
        PrintFraction(QStringLiteral("dv"), QStringLiteral("dx"), 0, 0, 0.2);
        LessonContinue();

        // The rule, framed in the wiper box.
        wbWipe();
        const char *caption[] = {"General rule for", "the derivative of", "the sum of",
                                 "two monomials"};
        for (int i = 0; i < 4; ++i) {
            wbLocate(i + 1, 1);
            wbWordWrap(QString::fromLatin1(caption[i]));
        }
        wbSetColor(pf::vbRed);
        wbLocate(2.5, 22);
        wbPrintFraction2(QStringLiteral("d(u+v)"), QStringLiteral("dx"), 0.75);
        wbWordWraps(QStringLiteral(" = "));
        wbPrintFraction2(QStringLiteral("du"), QStringLiteral("dx"), 0.75);
        wbWordWraps(QStringLiteral(" + "));
        wbPrintFraction2(QStringLiteral("dv"), QStringLiteral("dx"), 0.75);
        gDrawTarget = -1;
        kbDrawBox(1.1f, 21, 4, 38.3f, pf::vbRed, 3);
        LessonContinue();
    }

    // ---- The problem and its worked solution ---------------------------------------------------
    // "Find the following derivative:" and d(u+v)/dx with its bar in columns 7 to 16 of row 8:
    // u in columns 9 to 11 and v in 13 to 15 of row 7.
    void PrintSumStatement(const Problem &p)
    {
        Locate(4, 1);
        WordWrap(QStringLiteral("Find the following derivative:"));
        Locate(8, 7);
        PrintFraction(QStringLiteral("d(") + StatementTerm(p.coefU, p.expU) + QStringLiteral("+") +
                          StatementTerm(p.coefV, p.expV) + QStringLiteral(")"),
                      QStringLiteral("dx"));
    }

    // A copy of the statement's term in columns from to from + 2 of row 7 goes up, right and
    // down onto the d of the fraction whose numerator starts in column to, which moves two
    // columns left; brackets close round the term.
    void CarryTermIntoNumerator(double from, double right, double to)
    {
        MultiAnim(7, from, 3, 1, QStringLiteral("U01R") + NumStr(right), 100, 0, 0);
        Anim(7, to, 1, 1, 3, 2, 100, 1);
        Anim(6, to, 3, 1, 2, 1, 100, 1);
        Locate(7, to - 1);
        kbPrint(QStringLiteral("("));
        Locate(7, to + 3);
        kbPrint(QStringLiteral(")"));
        LessonContinue();
    }

    // The derivative in cyan under a brace below the fraction from column col; then, after a
    // wait, raised over the fraction (wiping it) into row 8 and printed there in white.
    void WorkOutUnderBrace(double col, const QString &derivative)
    {
        Bracket(10.2f, float(col), 6, 3);
        Locate(11, col + 1);
        WordWrap(QStringLiteral("\\c") + derivative + QStringLiteral("\\z"));
        LessonContinue();
        MultiAnim(11, col, 6, 1, QStringLiteral("U04D01"), 100, 1, 0);
        Locate(8, col + 1);
        WordWrap(derivative);
    }
};

} // namespace

void RunLesson()
{
    Lesson().RunLesson();
}

Problem DrawSumProblem()
{
    Problem p;
    do {
        p.coefU = int(Rand(2, 9));
        p.coefV = int(Rand(2, 9));
        p.expU = int(Rand(3, 9));
        p.expV = int(Rand(3, 9));
    } while (p.coefV == p.coefU || p.expV == p.expU || p.expU == p.coefU || p.expV == p.coefV ||
             p.coefU * p.expU < 10 || p.coefV * p.expV < 10);
    return p;
}

void MakeSumChoices(Problem &p)
{
    std::array<kit::Choice, 5> &c = p.choices;
    // Two boxes of one text, or of one value (the same two terms in the other order).
    const auto anyTwoEqual = [&] {
        for (int i = 2; i <= 4; ++i)
            for (int j = 1; j < i; ++j)
                if (c[i].text == c[j].text || *c[i].value == *c[j].value)
                    return true;
        return false;
    };
    do {
        c[1] = Sum(Term(p.coefU * p.expU, p.expU - 1), Term(p.coefV * p.expV, p.expV - 1));
        c[2] = Sum(Term(p.coefU + p.expU, p.expU - 1), Term(p.coefV + p.expV, p.expV - 1));
        c[3] = MakeRandomDistractor(c[1]);
        c[4] = MakeRandomDistractor(c[1]);
    } while (anyTwoEqual());
}

kit::FiveChoices CheckedChoices(const Problem &p)
{
    return kit::FiveChoices::Checked(2, 1, p.choices);
}

const LessonRegistration kRegistration{kTitle, &RunLesson};

} // namespace Derivative_of_Sum_of_Monomials
