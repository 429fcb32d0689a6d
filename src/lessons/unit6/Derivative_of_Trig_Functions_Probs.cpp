#include "lessons/unit6/Derivative_of_Trig_Functions_Probs.h"

#include "engine/boxes/wiper_box.h"
#include "engine/graphics/animation.h"
#include "engine/graphics/arrows.h"
#include "engine/text/fractions.h"
#include "engine/text/grid.h"
#include "engine/text/markup.h"
#include "engine/text/text_macros.h"
#include "engine/text/text_state.h"
#include "engine/text/utilities.h"
#include "engine/text/word_wrap.h"
#include "lesson/answer_boxes.h"
#include "lesson/dispatcher.h"
#include "lesson/kit/kit.h"
#include "lesson/lesson_template.h"
#include "platform/colors.h"

#include <array>

namespace Derivative_of_Trig_Functions_Probs
{

namespace
{

// The statement's expression a f bx^p starts in this column of row 5, after
// "Find dy/dx when y = ".
constexpr int kExpressionColumn = 18;

// The raised digit n (code 143 + n).
QString Raised(int n)
{
    return QString(QChar(143 + n));
}

// The problem's draws and its texts.
class TrigWork
{
  public:
    int a = 0, k = 0, p = 0, b = 0;
    QString f; // "sin" or "cos"
    QString d; // its derivative's text: "cos " or "-sin"
    QString u; // the inner function: b, x and the raised p when p > 1

    // The draws, in their order: a and the function index (drawn again together until the
    // index is sine or cosine), the power, a value kept for the generator's sequence only, the
    // 0.4 chance of the power 1, the coefficient and one more unused value.
    void Draw()
    {
        do {
            a = kit::Draw(8, 2);
            k = kit::Draw(10) / 4;
        } while (k == 2);
        p = kit::Draw(3, 2);
        kit::Draw(2, 1);
        if (kit::Chance(0.4))
            p = 1;
        b = kit::Draw(4, 2);
        kit::Draw(5, 1);
        f = QStringLiteral("sincostan").mid(3 * k, 3);
        d = QStringLiteral("cos -sinsec").mid(4 * k, 4);
        u = NumStr(b) + QStringLiteral("x") + (p > 1 ? Raised(p) : QString());
    }

    QString Expression() const { return NumStr(a) + f + QStringLiteral(" ") + u; }

    // The derivative's coefficient and function for the working and the choices: for cosine the
    // minus of -sin goes to the constant.
    int SignedA() const { return k == 1 ? -a : a; }
    QString SignedD() const { return k == 1 ? QStringLiteral("sin") : d; }

    // The answer a p b x^(p-1) f'(bx^p), blanks collapsed.
    QString Answer() const { return ChoiceText(SignedA() * p * b, false, SignedD()); }

    // The four shown choices (choice 1 the answer, 2 without the inner factor b, 3 with the power
    // of x not lowered, 4 both, 5 the function not differentiated); one problem in five puts
    // choice 5 in the place of choice 1 and makes "None of the above" right.
    void MakeChoices(ChoiceTexts &choices, int &correct) const
    {
        const int c1 = SignedA() * p * b;
        const int c2 = SignedA() * p;
        choices(1) = ChoiceText(c1, false, SignedD());
        choices(2) = ChoiceText(c2, false, SignedD());
        choices(3) = ChoiceText(c1, true, SignedD());
        choices(4) = ChoiceText(c2, true, SignedD());
        choices(5) = ChoiceText(c1, false, f);
        correct = 1;
        if (kit::Chance(0.2)) {
            correct = 5;
            choices(1) = choices(5);
        }
    }

  private:
    // c, the power of x (p - 1 lowered, or p kept), a blank, the function and the inner function;
    // the blank that "cos " brings along is collapsed.
    QString ChoiceText(int c, bool powerKept, const QString &function) const
    {
        QString s = NumStr(c);
        const int power = powerKept ? p : p - 1;
        if (power >= 1)
            s += QStringLiteral("x");
        if (power >= 2)
            s += Raised(power);
        return CollapseDoubleSpaces(s + QStringLiteral(" ") + function + QStringLiteral(" ") + u);
    }
};

QString Carets(const QString &s)
{
    return ExponentCharsToCarets(s);
}

class Lesson final : public LessonTemplate
{
  protected:
    QString title() const override { return kWindowTitle; }
    int16_t screenCount() const override { return 1; }

    void conceptScreen(int16_t) override
    {
        LessonLocate(3, 1);
        WordWrap38(QStringLiteral("In this lesson, we will learn how to find the derivative of "
                                  "the trigonometric functions through examples and problems."));
        LessonContinue();
        kbLineFeed();
        WordWrap38(QStringLiteral("First, let's look at some examples."));
        LessonContinue();
    }

    void problem() override
    {
        work_.Draw();
        PrintStatement();
        ChoiceTexts texts;
        int right = 0;
        work_.MakeChoices(texts, right);
        std::array<kit::Choice, 6> checked;
        for (int i = 1; i <= 5; ++i)
            checked[size_t(i)] = {texts(i), std::nullopt};
        LessonUseChoices(kit::FiveChoices::Checked(2, right, checked));
        picAnswerSetParameters(2, 15, 2, 22, 0, 18, 50, 27);
        LessonShowChoices();
    }

    void workedSolution() override
    {
        TrigWork &w = work_;
        w.Draw();
        PrintStatement();
        LessonContinue();
        const int L = int(w.u.size());

        int16_t columns = 38;
        float height = 4.5f;
        wbPrepare(20.5f, columns, height, pf::vbWhite, pf::vbBlack);
        wbShow();
        LessonExplain(QStringLiteral("To differentiate this function, let's use the rules of "
                                     "differentiation that we have learned."));

        // d/dx of the expression, in brackets, on row 8.
        Anim2(5, 18, 11, 1, 2, 3, 75, 0);
        Anim2(8, 18, 11, 1, 3, 9, 75, 1);
        Locate(8, 1);
        PrintFraction(QStringLiteral("dy"), QStringLiteral("dx"), 0, 0, 0.2);
        TabRight(0.5);
        kbPrints(QStringLiteral("="));
        Locate(8, 6);
        PrintFraction(QStringLiteral("d"), QStringLiteral("dx"), 0, 0, 0.2);
        Bracket2(8, 8, 2, 0.4f, QStringLiteral("L"));
        Bracket2(8, 16.5f, 2, 0.4f, QStringLiteral("R"));
        LessonContinue();

        // The constant out to the front.
        LessonExplain(QStringLiteral("When we differentiate we can bring the constant out to the "
                                     "front."));
        Anim2(8, 9, 1, 1, 2, 2, 100, 1);
        Anim2(10, 9, 1, 1, 3, 4, 100, 1);
        Anim2(7, 6, 3, 3, 4, 1, 100, 1);
        Anim2(10, 5, 1, 1, 1, 2, 100, 1);
        Locate(8, 6);
        kbPrints(kit::kTimesDot);
        LessonContinue();

        // The rule for f u, beside a copy of the bracketed function.
        LessonExplain(QStringLiteral("Recall the general rule for differentiating ") + w.f +
                      QStringLiteral(" u."));
        Anim2(7, 3, 15, 3, 2, 4, 75, 0);
        Anim2(11, 7, 15, 3, 2, 4, 75, 0);
        Locate(16, 19);
        kbPrints(QStringLiteral("= ") + w.d + QStringLiteral(" u "));
        PrintFraction(QStringLiteral("d"), QStringLiteral("dx"), 0, 0, 0.2);
        kbPrints(QStringLiteral(" u"));
        GetCursorRowCol();
        const float c = gCurCol;
        Bracket2(16, c - 2, 2, 0.4f, QStringLiteral("L"));
        Bracket2(16, c, 2, 0.4f, QStringLiteral("R"));
        LessonContinue();

        // u replaced by the inner function in both places.
        LessonExplain(Carets(QStringLiteral("Now let's replace ~u~ in our expression with ") + w.u +
                             QStringLiteral(".")));
        Move(16, 14, L, 1, kit::Up, 2, 0);
        Move(14, 14, L, 1, kit::Right, 12, 0);
        Move(15, 26, 16 - L, 3, kit::Right, L - 1, 0);
        Move(14, 26, L, 1, kit::Down, 2, 0);
        Move(14, 26, L, 1, kit::Right, L + 4, 0);
        Move(15, 30 + L, 2, 3, kit::Right, L - 1, 1);
        Move(14, 30 + L, L, 1, kit::Down, 2, 1);
        LessonContinue();

        // The right-hand side in the place of d/dx f(bx^p).
        Move(15, 21, 20, 3, kit::Left, 14, 1);
        Move(15, 7, 20, 3, kit::Up, 4, 1);
        LessonContinue();

        if (w.k == 1) {
            LessonExplain(QStringLiteral("Let's bring the minus out to the front."));
            Anim2(12, 7, 1, 1, 2, 1, 100, 1);
            Anim2(13, 7, 1, 1, 3, 2, 100, 1);
            Anim2(12, 5, 2, 1, 4, 1, 100, 1);
            Anim2(13, 5, 1, 1, 1, 1, 100, 1);
            LessonContinue();
        }

        Anim2(11, 3, 38, 3, 2, 4, 75, 0);
        LessonContinue();

        // The inner derivative by the power rule.
        LessonExplain(Carets(QStringLiteral("Now we have to differentiate ") + w.u +
                             QStringLiteral(", which is in the form ax^n^.  Recall that: "
                                            "d(ax^n^)/dx = anx^n-1^.")));
        Bracket(18, 13 + L, L + 4, 3);
        Locate(19, 13 + L);
        WordWrap(Carets(NumStr(w.p) + kit::kTimesDot + NumStr(w.b) +
                        (w.p != 1 ? QStringLiteral("x") : QString()) +
                        (w.p > 2 ? Raised(w.p - 1) : QString())));
        LessonContinue();
        Move(19, 13 + L, L + 4, 3, kit::Up, 4, 1);
        Move(15, 13 + L, L + 4, 3, kit::Down, 1, 1);
        Locate(16, 12 + L);
        kbPrints(kit::kTimesDot);
        LessonContinue();

        LessonExplain(QStringLiteral("Multiplying all the factors we arrive at our final answer."));
        Locate(18, 3.5);
        kbPrints(QStringLiteral("="));
        TabRight(0.5);
        WordWrap(Carets(w.Answer()));
        LessonContinue();
    }

  private:
    // "Find dy/dx when y = " and the expression from column 18 of row 5.
    void PrintStatement()
    {
        Locate(5, 1);
        kbPrints(QStringLiteral("Find "));
        PrintFraction(QStringLiteral("dy"), QStringLiteral("dx"), 0, 0, 0.2);
        kbPrints(QStringLiteral(" when y = "));
        WordWrap(Carets(work_.Expression()));
    }

    // A move of the working at the solution's pace.
    void Move(double row, double col, double width, double height, kit::Direction direction,
              double distance, double erase)
    {
        LessonMove(row, col, width, height, direction, distance, 100, erase);
    }

    TrigWork work_;
};

} // namespace

void RunLesson()
{
    Lesson().RunLesson();
}

Problem DrawProblem()
{
    TrigWork w;
    w.Draw();
    Problem p;
    p.a = w.a;
    p.k = w.k;
    p.p = w.p;
    p.b = w.b;
    p.expression = w.Expression();
    w.MakeChoices(p.choices, p.correct);
    return p;
}

const LessonRegistration kRegistration{kTitle, &RunLesson};

} // namespace Derivative_of_Trig_Functions_Probs
