#include "lessons/unit3/Min_Max_of_Quadratic_Functions.h"

#include "engine/boxes/wiper_box.h"
#include "engine/graphics/animation.h"
#include "engine/graphics/arrows.h"
#include "engine/graphics/cell_drawing.h"
#include "engine/graphics/graph_panels.h"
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
#include "lesson/lesson_state.h"
#include "lesson/lesson_template.h"
#include "lessons/unit2/polynomial_codes.h"
#include "platform/colors.h"
#include "platform/surface.h"

#include <cmath>
#include <numeric>

namespace Min_Max_of_Quadratic_Functions
{

namespace
{

// n/d in lowest terms; a zero numerator is left as it is.
Fraction Reduced(int n, int d)
{
    if (n == 0)
        return {0, d};
    const int g = std::gcd(std::abs(n), d);
    return {n / g, d / g};
}

// A choice for the kit's check: its value, and as its text the value written out, so that two
// choices that print alike have the same text ("0" for every zero).
kit::Choice ChoiceOf(const Fraction &f)
{
    QString text = NumStr(double(f.n));
    if (f.n != 0 && f.d != 1)
        text += QLatin1Char('/') + NumStr(double(f.d));
    return {text, kit::Exact::fraction(f.n, f.d)};
}

// The function and its choices, as the problem screen and the worked solution draw them.
class QuadraticWork
{
  public:
    int a = 0, b = 0, c = 0;
    QString functionText;
    QString extremeWord;
    std::array<Fraction, 6> choice{};
    int correct = 0;

    // a, b and c from -5 to 5, drawn again while a or b is 0, b is -1, or the extreme point
    // lies outside |x| < 5.2, |y| < 6.
    void MakeQuadraticProblem()
    {
        for (;;) {
            a = kit::Draw(11, -5);
            b = kit::Draw(11, -5);
            c = kit::Draw(11, -5);
            if (a == 0 || b == -1 || b == 0)
                continue;
            const double vertexX = -double(b) / (2.0 * a);
            const double vertexY = a * vertexX * vertexX + b * vertexX + c;
            if (std::abs(vertexX) < 5.2 && std::abs(vertexY) < 6)
                break;
        }
        const QString code = QString(QChar(128 + c)) + QChar(128 + b) + QChar(128 + a);
        functionText = PolynomialCodes::PolyToText(code, QLatin1Char('x'));
        extremeWord = a < 0 ? QStringLiteral("maximum") : QStringLiteral("minimum");
    }

    // The random order of boxes 1 to 4, the answer -b/(2a) and four slips (-b/a, b/(2a),
    // -2a/b, 2a/b); a slip that comes out equal to another choice (when b = 2a or b = -2a) is
    // replaced by a random fraction, itself compared by value with every other choice. In one
    // problem of five the answer changes places with choice 5, which box E's "None of the
    // above" stands for.
    void MakeQuadraticChoices(ChoiceOrder &order)
    {
        RandomOrder(4, 4, order);
        order(5) = 5;
        const int sa = a < 0 ? -1 : 1, sb = b < 0 ? -1 : 1;
        choice[1] = Reduced(-b * sa, std::abs(2 * a));
        choice[2] = Reduced(-b * sa, std::abs(a));
        choice[3] = Reduced(b * sa, std::abs(2 * a));
        choice[4] = Reduced(-2 * a * sb, std::abs(b));
        choice[5] = Reduced(2 * a * sb, std::abs(b));

        kit::FiveChoices distinct(3, 1);
        for (int k = 1; k <= 5; ++k) {
            kit::Redraw redraw;
            if (k >= 4) // only choices 4 and 5 can meet another choice
                redraw = [this, k] {
                    const int n = kit::Draw(19, -9);
                    const int d = kit::Draw(9, 1);
                    choice[k] = Reduced(n, d);
                    return ChoiceOf(choice[k]);
                };
            distinct.set(k, ChoiceOf(choice[k]), redraw);
        }
        distinct.finish();

        correct = 1;
        if (kit::Chance(0.2)) {
            correct = 5;
            std::swap(choice[1], choice[5]);
        }
        // What the boxes show, checked once more: no box repeats another or shows the answer
        // when box E is right.
        std::array<kit::Choice, 6> shown;
        for (int k = 1; k <= 5; ++k)
            shown[k] = ChoiceOf(choice[k]);
        kit::FiveChoices::Checked(2, correct, shown,
                                  kit::Exact::fraction(-b, 2 * static_cast<long long>(a)));
    }
};

constexpr double kStatementRow = 5;
constexpr double kFunctionRow = 9.6;
constexpr double kAnswerRow = 17;

class Lesson final : public LessonTemplate
{
  protected:
    QString title() const override { return kTitle; }
    int16_t screenCount() const override { return 2; }

    void conceptScreen(int16_t k) override
    {
        LessonLocate(3, 1);
        if (k == 1) {
            WordWrap38(QStringLiteral(
                "At a quadratic function's maximum or minimum point, its slope is zero."));
            LessonContinue();
            kbLineFeed();
            WordWrap38(QStringLiteral(
                "So to find the maximum or minimum point of a quadratic function, we first take "
                "the derivative (the slope) of the function.  Then we find the value of x at "
                "which the derivative equals zero."));
            LessonContinue();
            kbLineFeed();
            WordWrap38(QStringLiteral("The examples and problems in this section will help you "
                                      "learn how to apply this method to finding maximum and "
                                      "minimum points."));
            LessonContinue();
            return;
        }
        WordWrap38(QStringLiteral("Now let's look at some examples that will help us learn how "
                                  "to find the maximum and minimum point of a quadratic "
                                  "function."));
        LessonContinue();
    }

    void problem() override
    {
        work_.MakeQuadraticProblem();
        ShowQuadraticProblem();
        work_.MakeQuadraticChoices(order);
        correct = work_.correct;
        choiceMode = 2;
        gChoiceCount = 5;
        picAnswerSetParameters(4, kAnswerRow, 3, 16, 29, 10, 90, 20);
        picAnswerLayout();
        ShowQuadraticChoices();
        answerRow = kAnswerRow;
        LessonReviewCheck();
    }

    void workedSolution() override;

  private:
    // The question left of the graph, the function under it, and the parabola.
    void ShowQuadraticProblem()
    {
        LessonLocate(kStatementRow, 1);
        WordWrapNarrow(QStringLiteral("What is the value of x at the ") + work_.extremeWord +
                           QStringLiteral(" point of the following function?"),
                       24);
        LessonLocate(kFunctionRow, 1);
        WordWrap(ExponentCharsToCarets(QStringLiteral("y = ") + work_.functionText));
        DrawQuadraticGraph();
    }

    void DrawQuadraticGraph()
    {
        picGraph2DPrepare(1, 5.4, 25.5, 14, 10);
        picGraph2DDrawGrid(1, QStringLiteral("xy"), QStringLiteral("shownumbers"));
        pf::PictureBox &panel = *frmPR->picGraph2D(1);
        panel.setDrawWidth(2);
        panel.show();
        const double a = work_.a, b = work_.b, c = work_.c;
        for (double x = -6.5; x <= 6.5; x += 0.01)
            panel.PSet(x, a * x * x + b * x + c, pf::vbRed);
    }

    void ShowQuadraticChoices()
    {
        for (int16_t k = 1; k <= 4; ++k)
            PrintChoiceFraction(k, work_.choice[static_cast<size_t>(order(k))]);
        picAnswerSetFont(5, QStringLiteral("Times New Roman"), 1, 18);
        picAnswerLocate(5, 1.6, 4.2);
        picAnswerkbPrint(5, QStringLiteral("None of"));
        picAnswerLocate(5, 2.8, 4.2);
        picAnswerkbPrint(5, QStringLiteral("the above"));
        picAnswerRestorePelkoFont(5);
    }

    static void PrintChoiceFraction(int16_t k, const Fraction &f)
    {
        picAnswerLocate(k, 2.1, 5.5);
        picAnswerPrintMixedNumber(k, NumStr(double(f.n)), NumStr(double(f.d)), 0, 2);
    }

    // A brace pointing down under the cells from (r, c), `width` columns and one more.
    static void DrawTermBrace(double r, double c, double width)
    {
        Bracket(float(r), float(c), float(width + 1), 2);
    }

    void Explain(const QString &s)
    {
        wbWipe();
        wbWordWrap(s);
    }

    // Term by term: a brace under the term at row 15, its derivative at row 17, and the two rows
    // under the term rising four rows into the line in place of the operator and the term.
    void DifferentiateTerm(double braceCol, double braceWidth, double textCol, const QString &text,
                           double moveWidth)
    {
        DrawTermBrace(15, braceCol, braceWidth);
        LessonLocate(17, textCol);
        kbPrint(text);
        LessonContinue();
        LessonMove(16, braceCol, moveWidth, 2, kit::Up, 4, 90, 1);
        LessonContinue();
    }

    QuadraticWork work_;
};

void Lesson::workedSolution()
{
    QuadraticWork &w = work_;
    w.MakeQuadraticProblem();
    ShowQuadraticProblem();
    LessonContinue();

    int16_t columns = 38;
    float height = 5.5f;
    wbPrepare(19.5f, columns, height, pf::vbWhite, pf::vbBlack);
    wbShow();
    Explain(QStringLiteral("At this function's ") + w.extremeWord +
            QStringLiteral(" point its slope is zero."));
    LessonContinue();
    Explain(QStringLiteral("The slope of the function is equal to its derivative.  So let's find "
                           "the derivative and set it to zero."));
    LessonContinue();

    // dy/dx = 0, and the function brought into the line in brackets.
    const double L = w.functionText.size();
    LessonLocate(13, 1);
    PrintFraction(QStringLiteral("dy"), QStringLiteral("dx"));
    kbPrint(QStringLiteral("  = 0"));
    LessonContinue();
    LessonMove(13, 4, 4, 1, kit::Right, L + 1, 75, 0);
    LessonMoveFine({.row = kFunctionRow,
                    .col = 5,
                    .width = 9,
                    .direction = kit::Down,
                    .distance = 12 - kFunctionRow,
                    .speed = 100,
                    .erase = 0});
    LessonMove(12, 5, 9, 1, kit::Left, 2, 100, 1);
    LessonLocate(12, 2);
    kbPrint(QStringLiteral("("));
    LessonLocate(12, L + 3);
    kbPrint(QStringLiteral(")"));
    LessonMove(12, 2, L + 2, 1, kit::Right, 1, 100, 1);
    LessonMove(12, 3, L + 2, 1, kit::Down, 1, 100, 1);
    // The brackets reach above their row: the moves of the row left their tops behind.
    kbDrawBoxFilled(11, 2, 11, float(L + 4), gEraseColor);
    LessonContinue();
    Explain(
        QStringLiteral("The derivative of a sum of terms is equal to the sum of the derivatives."));
    LessonContinue();

    // d/dx over the first term in place of the "(", the ")" taken away, and a copy of d/dx
    // before every later term: character k of W stands at column 3 + k of row 13.
    LessonMove(12, 1, 2, 3, kit::Right, 1, 100, 1);
    kbDrawBoxFilled(11, 1, 11, 1, gEraseColor); // the top of the d, as above
    LessonLocate(13, L + 4);
    kbPrint(QStringLiteral(" "));
    QString W = w.functionText;
    for (int i = 1; i <= W.size();) {
        const QChar ch = W.at(i - 1);
        if (ch != QLatin1Char('+') && ch != QLatin1Char('-')) {
            ++i;
            continue;
        }
        LessonMove(13, 4 + i, 33 - i, 1, kit::Right, 3, 100, 1);
        LessonMove(12, 2, 2, 3, kit::Down, 3, 100, 0);
        LessonMove(15, 2, 2, 3, kit::Right, 3 + i, 100, 1);
        LessonMove(15, 5 + i, 2, 3, kit::Up, 3, 100, 1);
        W = W.left(i) + QStringLiteral(" dx") + W.mid(i);
        i += 3;
    }
    LessonContinue();
    Explain(QStringLiteral("Now take the derivative of each term."));
    LessonContinue();

    const int p = int(NumStr(double(w.a)).size());
    const int q = int(NumStr(double(w.b)).size());
    const int r = int(NumStr(double(std::abs(w.b))).size());
    const int ea = std::abs(w.a) == 1, eb = std::abs(w.b) == 1;
    const int na = w.a < 0, nb = w.b < 0;
    DifferentiateTerm(2, p + 3 - ea, (p + 3 - ea) / 2.0 + 1, NumStr(2.0 * w.a) + QLatin1Char('x'),
                      p + 4 - ea);
    DifferentiateTerm(p + 8 - ea, r + 2 - eb, 9 + na + nb, NumStr(double(std::abs(w.b))),
                      r + 3 - eb);
    if (w.c != 0)
        DifferentiateTerm(p + q + 12 - ea - eb, 3, p + q + 13, QStringLiteral("0"), 5 + eb - ea);

    Explain(QStringLiteral("We are left with the equation:"));
    wbLocate(3, 11);
    wbWordWrap(NumStr(2.0 * w.a) + QLatin1Char('x') +
               (w.b < 0 ? QStringLiteral(" - ") : QStringLiteral(" + ")) +
               NumStr(double(std::abs(w.b))) +
               (w.c == 0  ? QStringLiteral(" = 0")
                : w.c < 0 ? QStringLiteral(" - 0 = 0")
                          : QStringLiteral(" + 0 = 0")));
    LessonContinue();

    Explain(QStringLiteral("Solving this equation, we find:"));
    wbLocate(3.5, 6);
    wbkbPrints(QStringLiteral("x = "));
    double num = -w.b, den = 2.0 * w.a;
    wbPrintReducedFraction(num, den, 0.1);
    LessonLocate(16, 3);
    kbPrints(QStringLiteral("x = "));
    num = -w.b;
    den = 2.0 * w.a;
    PrintMixedNumber(num, den, 0.1);
    LessonContinue();

    Explain(QStringLiteral("This is the value of x at the ") + w.extremeWord +
            QStringLiteral(" point of the function."));
    kbDrawBox(14.9f, 2.5f, 17.3f, 10, pf::vbCyan, 3);
    LessonContinue();
}

} // namespace

void RunLesson()
{
    Lesson().RunLesson();
}

Problem DrawProblem()
{
    QuadraticWork w;
    w.MakeQuadraticProblem();
    ChoiceOrder order;
    w.MakeQuadraticChoices(order);
    Problem p;
    p.a = w.a;
    p.b = w.b;
    p.c = w.c;
    p.functionText = w.functionText;
    p.choice = w.choice;
    for (int k = 1; k <= 5; ++k)
        p.order[static_cast<size_t>(k)] = static_cast<int>(order(k));
    p.correct = w.correct;
    return p;
}

const LessonRegistration kRegistration{kTitle, &RunLesson};

} // namespace Min_Max_of_Quadratic_Functions
