#include "lessons/unit3/The_Chain_Rule.h"

#include "engine/boxes/wiper_box.h"
#include "engine/graphics/animation.h"
#include "engine/graphics/arrows.h"
#include "engine/graphics/cell_drawing.h"
#include "engine/text/box_word_wrap.h"
#include "engine/text/draw_target.h"
#include "engine/text/fractions.h"
#include "engine/text/grid.h"
#include "engine/text/text_macros.h"
#include "engine/text/text_state.h"
#include "engine/text/utilities.h"
#include "engine/text/word_wrap.h"
#include "lesson/answer_boxes.h"
#include "lesson/dispatcher.h"
#include "lesson/frm_pr.h"
#include "lesson/kit/kit.h"
#include "lesson/lesson_template.h"
#include "platform/colors.h"
#include "platform/fixed_array.h"
#include "platform/random.h"
#include "platform/runtime.h"

#include <cmath>

namespace The_Chain_Rule
{

namespace
{

// The three fractions of the rule: the asked-for derivative, the outer one and the inner one.
struct Fraction {
    QString num, den;
};

// The work of one problem: the coefficient runs, their texts and the choices. A run of three
// entries from base b is a quadratic, highest power first; the run from 25 is of degree 4.
//   1-3 the outer function, 4-6 the inner function, 11-13 and 14-16 their derivatives,
//   20-22 the outer derivative with the inner function put in, 25-29 the answer.
class ChainWork
{
  public:
    int form = 0;
    QString outer, middle, inner;
    QString d1, d2, d3; // the outer derivative, the inner derivative and the asked-for one
    Fraction askedFor, outerDerivative, innerDerivative;
    pf::FixedArray<double, 0, 30> coef;
    pf::FixedArray<QString, 0, 30> text; // 1 outer, 2 inner, 3 and 4 their derivatives,
                                         // 5 the put-in outer derivative, 6 the answer
    ChoiceTexts choices;
    int correct = 0;

    // The form, the six coefficients (drawn again until the outer function is a true quadratic
    // and the inner one a quadratic or a line of slope at least 2 in size), and every run the
    // solution needs.
    void MakeChainProblem()
    {
        form = static_cast<int>(Rand(1, 2));
        if (form == 1) {
            outer = QStringLiteral("y");
            middle = QStringLiteral("x");
            inner = QStringLiteral("t");
        } else {
            outer = QStringLiteral("g");
            middle = QStringLiteral("y");
            inner = QStringLiteral("x");
        }
        d1 = QStringLiteral("d%1/d%2").arg(outer, middle);
        d2 = QStringLiteral("d%1/d%2").arg(middle, inner);
        d3 = QStringLiteral("d%1/d%2").arg(outer, inner);
        askedFor = {"d" + outer, "d" + inner};
        outerDerivative = {"d" + outer, "d" + middle};
        innerDerivative = {"d" + middle, "d" + inner};

        do {
            for (int i = 1; i <= 6; ++i)
                coef(i) = kit::Draw(10, -5);
        } while (coef(1) == 0 || (coef(4) == 0 && std::abs(coef(5)) <= 1));

        // Two draws kept for the sequence of the generator; their values are not used.
        for (;;) {
            double p = kit::Draw(9, 1);
            double q = kit::Draw(9, 1);
            for (int k = 2; k <= p + q;) {
                if (std::fmod(p, k) == 0 && std::fmod(q, k) == 0) {
                    p /= k;
                    q /= k;
                } else {
                    ++k;
                }
            }
            if (q != 1 && p / q > 1)
                break;
        }

        QuadDerivative(1);
        QuadDerivative(4);
        for (int j = 0; j <= 2; ++j)
            coef(20 + j) = coef(12) * coef(4 + j);
        coef(22) += coef(13);
        for (int i = 25; i <= 30; ++i)
            coef(i) = 0;
        for (int i = 0; i <= 2; ++i)
            for (int j = 0; j <= 2; ++j)
                coef(25 + i + j) += coef(20 + i) * coef(14 + j);
    }

    void MakeTexts()
    {
        text(1) = CoefText(1, middle, 2);
        text(2) = CoefText(4, inner, 2);
        text(3) = CoefText(11, middle, 2);
        text(4) = CoefText(14, inner, 2);
        text(5) = CoefText(20, inner, 2);
        text(6) = CoefText(25, inner, 4);
    }

    // The answer and four distractors, each grown out of the one before by changing one
    // coefficient at a time until it differs from the answer in two coefficients or more; the
    // kit draws a distractor again while it repeats another box or has the answer's value. About
    // one problem in five hides the answer behind "None of the above".
    void MakeChainChoices()
    {
        for (int k = 0; k <= 4; ++k)
            answer_(k) = coef(25 + k);
        kit::FiveChoices built(3, 1);
        built.set(1, {CoefText(25, inner, 4), RunValue()});
        const auto next = [this] { return NextDistractor(); };
        for (int n = 2; n <= 5; ++n)
            built.set(n, next(), next);
        built.finish();
        choices = built.texts();
        correct = 1;
        if (kit::Chance(0.2)) {
            correct = 5;
            choices(1) = choices(5);
        }
        for (int k = 0; k <= 4; ++k)
            coef(25 + k) = answer_(k);
    }

  private:
    // The next change of the answer's run: a coefficient picked at random is moved by -5 to 4,
    // swapped between 0 and a power of 4, or multiplied by -2, the changes adding up from one
    // distractor to the next. A run that differs from the answer in one coefficient only, or
    // whose coefficients are all 0 (an empty box), is changed again.
    kit::Choice NextDistractor()
    {
        for (;;) {
            const int J = kit::Draw(5);
            const int r = kit::Draw(9);
            double &entry = coef(25 + J);
            if (r == 0)
                entry += kit::Draw(10, -5);
            else if (r <= 3)
                entry = entry == 0 ? std::pow(4.0, 4 - J) : 0;
            else
                entry *= -2;
            int same = 0;
            for (int k = 0; k <= 4; ++k)
                same += coef(25 + k) == answer_(k);
            const QString text = CoefText(25, inner, 4);
            if (same != 4 && !text.isEmpty())
                return {text, RunValue()};
        }
    }

    // The value of the run from 25 in the inner variable.
    kit::Exact RunValue() const
    {
        kit::Exact value;
        for (int k = 0; k <= 4; ++k)
            value = value + kit::Exact(static_cast<long long>(coef(25 + k))) *
                                kit::Exact::letter(inner[0], 4 - k);
        return value;
    }

    pf::FixedArray<double, 0, 4> answer_;

    void QuadDerivative(int b)
    {
        coef(b + 11) = 2 * coef(b);
        coef(b + 12) = coef(b + 1);
        coef(b + 10) = 0;
    }

    // The run of degree n from base b in the variable v: no blanks, a coefficient 1 or -1 shown
    // as v or -v, the power 1 not written, a raised digit for a higher power; empty when every
    // entry is 0.
    QString CoefText(int b, const QString &v, int n) const
    {
        QString s;
        for (int j = 0; j <= n; ++j) {
            const double e = coef(b + j);
            if (e == 0)
                continue;
            s += e > 0 ? QLatin1Char('+') : QLatin1Char('-');
            if (std::abs(e) > 1 || j == n)
                s += NumStr(std::abs(e));
            if (j < n)
                s += v;
            if (j < n - 1)
                s += QChar(143 + n - j);
        }
        if (s.startsWith(QLatin1Char('+')))
            s.remove(0, 1);
        return s;
    }
};

QString Carets(const QString &s)
{
    return ExponentCharsToCarets(s);
}

const QString kTimesDot = pf::Chr(248);

class Lesson final : public LessonTemplate
{
  protected:
    QString title() const override { return kTitle; }
    int16_t screenCount() const override { return 2; }

    void conceptScreen(int16_t k) override
    {
        if (k == 1) {
            LessonLocate(3, 1);
            WordWrap38(QStringLiteral("Let's say we are given the following two functions:"));
            kbLineFeed();
            WordWrap(QStringLiteral("        \\cy = g(x)\\z  and  \\cx = f(t)\\z"));
            LessonContinue();
            kbLineFeed();
            WordWrap38(QStringLiteral("Using our knowledge of differentiation we could find "
                                      "dy/dx and dx/dt."));
            LessonContinue();
            kbLineFeed();
            WordWrap38(QStringLiteral("But what if we wanted to find dy/dt?  We haven't been "
                                      "given y as a function of t."));
            LessonContinue();
            kbLineFeed();
            WordWrap38(QStringLiteral("In a case like this, we can make use of a method known "
                                      "as ~The Chain Rule~, which is shown below."));

            // The rule in red in the wiper box, its heading above and its letters below.
            int16_t columns = 30;
            float height = 5.5f;
            wbPrepare(19, columns, height, pf::vbWhite, pf::vbBlack);
            wbShow();
            wbSetColor(pf::vbRed);
            wbLocate(3, 11);
            wbPrintFraction2(QStringLiteral("dy"), QStringLiteral("dt"), 0.65);
            wbWordWraps(QStringLiteral(" = "));
            wbPrintFraction2(QStringLiteral("dy"), QStringLiteral("dx"), 0.65);
            wbWordWraps(kTimesDot);
            wbPrintFraction2(QStringLiteral("dx"), QStringLiteral("dt"), 0.65);
            wbLocate(1, 5);
            BoxText(QStringLiteral("Chain Rule for Differentiation"), -1, -1, 16, 25, pf::vbBlack,
                    18);
            wbLocate(5, 9);
            BoxText(QStringLiteral("where y = g(x) and x = f(t)"), -1, -1, 16, 25, pf::vbBlack, 14);
            LessonContinue();
        } else {
            Locate(3, 1);
            WordWrap38(QStringLiteral("Now let's look at some examples that will help us learn "
                                      "how to use ~The Chain Rule~."));
            LessonContinue();
        }
    }

    void problem() override
    {
        work_.MakeChainProblem();
        statementRow_ = 4.5;
        ShowChainProblem();
        work_.MakeChainChoices();
        choices = work_.choices;
        correct = work_.correct;
        choiceMode = 2;
        picAnswerSetParameters(1, 12, 1, 22, 0, 35, 50, 16);
        LessonShowChoices();
    }

    void workedSolution() override
    {
        ChainWork &w = work_;
        w.MakeChainProblem();
        statementRow_ = 4.2;
        ShowChainProblem();
        kbDrawHorizLine(10, 1, 40, 3);
        LessonContinue();

        // The question and the rule, framed in red on the right of the wiper box.
        int16_t columns = 38;
        float height = 4.5f;
        wbPrepare(20.5f, columns, height, pf::vbWhite, pf::vbBlack);
        wbShow();
        LessonExplain(QStringLiteral("Using the given information, we can find the derivatives ") +
                      w.d1 + QStringLiteral(" and ") + w.d2 +
                      QStringLiteral(".  But how we can find \\r") + w.d3 + QStringLiteral("\\z?"));
        wbWipe();
        wbWordWrapNarrow(
            QStringLiteral("We can use the Chain Rule to find ") + w.d3 + QStringLiteral("."), 25);
        wbSetColor(pf::vbRed);
        wbLocate(3, 28);
        BoxFraction(w.askedFor);
        wbWordWraps(QStringLiteral(" = "));
        BoxFraction(w.outerDerivative);
        wbWordWraps(kTimesDot);
        BoxFraction(w.innerDerivative);
        gDrawTarget = -1;
        kbDrawBox(1, 27, 4.1f, 38, pf::vbRed, 3);
        BoxText(QStringLiteral("CHAIN RULE"), 470, 12, 16, 24, pf::vbRed, 14, 32);
        wbSetColor(pf::vbBlack);
        LessonContinue();
        ExplainBeside(QStringLiteral("In order to use the chain rule, we must find ") + w.d1 +
                      QStringLiteral(" and ") + w.d2 + QStringLiteral("."));
        ExplainBeside(QStringLiteral("We can find ") + w.d1 + QStringLiteral(" and ") + w.d2 +
                      QStringLiteral(" using the rules we have already learned."));

        // The two derivatives under the two functions.
        const int lenT1 = w.text(1).size();
        const int lenT3 = w.text(3).size();
        const int lenT4 = w.text(4).size();
        const int lenT5 = w.text(5).size();
        Locate(12, 5);
        LessonFraction(w.outerDerivative);
        WordWraps(QStringLiteral(" = "));
        WordWraps(Carets(w.text(3)));
        LessonContinue();
        Locate(12, lenT1 + 14);
        LessonFraction(w.innerDerivative);
        WordWraps(QStringLiteral(" = "));
        WordWraps(Carets(w.text(4)));
        LessonContinue();
        ExplainBeside(QStringLiteral("Now let's calculate ") + w.d3 +
                      QStringLiteral(" using the chain rule."));

        // The rule on the working line, then the two derivatives copied down into it.
        Locate(16, 5);
        LessonFraction(w.askedFor);
        WordWraps(QStringLiteral(" = "));
        LessonFraction(w.outerDerivative);
        WordWraps(kTimesDot);
        LessonFraction(w.innerDerivative);
        LessonContinue();
        SlideRight(12, lenT3 - 1);
        Copy({.row = 12,
              .col = 10,
              .width = double(lenT3),
              .height = 2,
              .direction = kit::Down,
              .distance = 4});
        Bracket2(16, 9, 2.7f, 0.4f, QStringLiteral("L"));
        Bracket2(16, lenT3 + 10, 2.7f, 0.4f, QStringLiteral("R"));
        LessonContinue();
        Copy({.row = 11,
              .col = double(lenT1 + 18),
              .width = double(lenT4 + 1),
              .height = 3,
              .direction = kit::Down,
              .distance = 4});
        Copy({.row = 15,
              .col = double(lenT1 + 18),
              .width = double(lenT4 + 1),
              .height = 3,
              .direction = kit::Left,
              .distance = double((lenT1 + 18) - 12 - lenT3)});
        Bracket2(16, lenT3 + 12, 2.7f, 0.4f, QStringLiteral("L"));
        Bracket2(16, lenT3 + lenT4 + 13, 2.7f, 0.4f, QStringLiteral("R"));
        LessonContinue();

        // The middle variable replaced by the inner function, and the term simplified.
        LessonExplain(QStringLiteral("Our final answer should contain only the variable ~") +
                      w.inner + QStringLiteral("~.  So, in the term ~") + Carets(w.text(3)) +
                      QStringLiteral("~ let's replace ~") + w.middle + QStringLiteral("~ with ") +
                      QChar(13) + QStringLiteral("~") + Carets(w.text(2)) + QStringLiteral("~."));
        QString replaced = Carets(w.text(3));
        replaced.replace(w.middle, QStringLiteral("(") + Carets(w.text(2)) + QStringLiteral(")"));
        LessonExplain(QStringLiteral("After replacing the variable ~") + w.middle +
                      QStringLiteral("~ the term becomes ~") + replaced +
                      QStringLiteral("~.  After simplifying this becomes ") + QChar(13) +
                      QStringLiteral("~") + Carets(w.text(5)) + QStringLiteral("~."));
        MakeRoom(lenT3, lenT5);
        Bracket(17.2f, 10, lenT5, 2);
        Locate(18, 10);
        WordWrap(Carets(w.text(5)));
        LessonContinue();
        Anim2(18, 10, lenT5, 1, 1, 2, 100, 1);
        LessonContinue();

        // The product.
        LessonExplain(QStringLiteral("Now we can multiply to find ") + w.d3 + QStringLiteral("."));
        Locate(18.5, 8);
        WordWrap(QStringLiteral("= ") + Carets(w.text(6)));
        kbDrawBox(18.3f, 9.4f, 18.9f, w.text(6).size() + 10, pf::vbCyan, 3);
        LessonContinue();
        LessonExplain(QStringLiteral("This is our final answer."));
    }

  private:
    // The statement from statementRow_, and the texts of every run.
    void ShowChainProblem()
    {
        ChainWork &w = work_;
        Locate(statementRow_, 1);
        WordWrap38(w.outer + QStringLiteral(" is a function of ") + w.middle +
                   QStringLiteral(", and ") + w.middle + QStringLiteral(" is a function of ") +
                   w.inner + QStringLiteral(", as follows:"));
        w.MakeTexts();
        kbLineFeed();
        WordWrap(Carets(w.outer + QStringLiteral(" = ") + w.text(1) + QStringLiteral("     ") +
                        w.middle + QStringLiteral(" = ") + w.text(2)));
        kbLineFeed();
        WordWrap(QStringLiteral("Find ") + w.d3 + QStringLiteral("."));
    }

    static void LessonFraction(const Fraction &f) { PrintFraction(f.num, f.den, 0, 0, 0.2); }
    static void BoxFraction(const Fraction &f) { wbPrintFraction2(f.num, f.den, 0.75); }

    // Text in Arial bold in the wiper box, from (x, y) in pixels or, with -1 and -1, from the
    // box's print position.
    static void BoxText(QString s, double x, double y, double contX, double lineHeight,
                        int32_t colour, int16_t size, double rightMargin = 16)
    {
        BoxWordWrap(*frmPR->picWiperBox, s, x, y, rightMargin, contX, lineHeight, 0, 0, colour,
                    QStringLiteral("Arial"), -1, size);
    }

    // An explanation in the left 25 columns of the wiper box, beside the framed rule.
    void ExplainBeside(const QString &s)
    {
        wbWipeFrom(1, 1, 25);
        wbWordWrapNarrow(s, 25);
        LessonContinue();
    }

    // Rows 15 to 17 from column c slide right by d, up to column 40.
    void SlideRight(double c, double d)
    {
        Copy({.row = 15,
              .col = c,
              .width = 41 - c - d,
              .height = 3,
              .direction = kit::Right,
              .distance = d});
    }

    // A move at the solution's pace with the erase mode 0: copied up or down (the original
    // stays), slid left or right.
    void Copy(kit::Move move)
    {
        move.speed = 100;
        move.erase = 0;
        LessonMove(move);
    }

    // The room between the first pair of brackets (columns 10 on, lenT3 wide) made lenT5 wide:
    // the old term stays centred in it while everything right of it moves over. A simplified
    // term shorter than the old one (rare) takes the old term away first and closes up.
    void MakeRoom(int lenT3, int lenT5)
    {
        const int k = lenT5 - lenT3;
        if (k < 0) {
            kbDrawBoxFilled(15, 10, 17, 9 + lenT3, gEraseColor);
            Copy({.row = 15,
                  .col = double(10 + lenT3),
                  .width = double(31 - lenT3),
                  .height = 3,
                  .direction = kit::Left,
                  .distance = double(-k)});
            return;
        }
        const int half = k / 2;
        SlideRight(10, half);
        SlideRight(10 + half + lenT3, k - half);
    }

    ChainWork work_;
    double statementRow_ = 0;
};

} // namespace

void RunLesson()
{
    Lesson().RunLesson();
}

Problem DrawProblem()
{
    ChainWork w;
    w.MakeChainProblem();
    w.MakeTexts();
    w.MakeChainChoices();
    Problem p;
    p.form = w.form;
    p.outer = w.outer;
    p.middle = w.middle;
    p.inner = w.inner;
    for (int i = 1; i <= 6; ++i)
        p.c[i] = static_cast<int>(w.coef(i));
    p.choices = w.choices;
    p.correct = w.correct;
    return p;
}

const LessonRegistration kRegistration{kTitle, &RunLesson};

} // namespace The_Chain_Rule
