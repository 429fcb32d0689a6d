#include "lessons/unit3/Higher_Order_Differentiation.h"

#include "engine/boxes/wiper_box.h"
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
#include "lesson/lesson_template.h"
#include "platform/colors.h"
#include "platform/fixed_array.h"
#include "platform/runtime.h"

#include <cmath>

namespace Higher_Order_Differentiation
{

namespace
{

// The order of the derivative asked for.
constexpr int kOrder = 2;

// The factor shift b and the exponent shift s of answer variants 1 to 9: c x^e becomes
// c e (e - 1) ... (e - n - b + 1) x^(e - n - s). Variant 9 is the second derivative; the others
// are slips: one factor too many (b = 1) or only the first derivative's factor (b = -1), the power
// lowered once (s = -1) or three times (s = 1).
struct Shift {
    int factor, exponent;
};
constexpr Shift kShift[10] = {{0, 0},  {1, -1}, {1, 1},  {1, 0}, {-1, -1},
                              {-1, 1}, {-1, 0}, {0, -1}, {0, 1}, {0, 0}};

// x to the power e as text: "" for 0, "x" for 1, else x and the raised digit.
QString PowerOfX(int e)
{
    if (e <= 0)
        return QString();
    if (e == 1)
        return QStringLiteral("x");
    return QStringLiteral("x") + QChar(143 + e);
}

// A term's text: the sign (nothing or "-" for the first term written, else "+ " or "- "), the
// size of the coefficient (left out when it is 1 in front of a power of x), the power text, and
// a final blank. A zero coefficient gives nothing and leaves `written` alone.
QString FormatPolyTerm(double c, int e, bool &written)
{
    if (c == 0)
        return QString();
    const QString power = PowerOfX(e) + QLatin1Char(' ');
    QString s;
    if (!written)
        s = c < 0 ? QStringLiteral("-") : QString();
    else
        s = c < 0 ? QStringLiteral("- ") : QStringLiteral("+ ");
    if (!(std::abs(c) == 1 && power.size() > 1))
        s += NumStr(std::abs(c));
    s += power;
    written = true;
    return s;
}

// The polynomial's three terms, the highest power first.
class HigherOrderWork
{
  public:
    pf::FixedArray<int, 1, 3> e;
    pf::FixedArray<double, 1, 3> c;
    QString statement;
    double length = 0;                // of the three term texts together
    pf::FixedArray<double, 1, 3> len; // of each term text (with its sign and blank)
    ChoiceTexts choices;
    int correct = 0;

    // Three terms drawn from the last to the first (an exponent, a sign and a size each), and a
    // draw whose value is not used; drawn again until the powers are 2, 4 or 5, and 5 to 8.
    void MakeHigherOrderProblem()
    {
        do {
            for (int i = 3; i >= 1; --i) {
                const int t = kit::Draw(3);
                e(i) = i == 3 ? t : e(i + 1) + t + 1;
                const double sign = kit::Chance(0.5) ? 1 : -1;
                c(i) = kit::Draw(5, 1) * sign;
            }
            kit::Draw(2, 2);
        } while (e(2) < kOrder + 2 || e(3) < 2);
    }

    void BuildStatement()
    {
        statement = QStringLiteral("Let y = ");
        length = 0;
        bool written = false;
        for (int j = 1; j <= 3; ++j) {
            const QString term = FormatPolyTerm(c(j), e(j), written);
            statement += term;
            length += term.size();
            len(j) = term.size();
        }
    }

    // The right answer and four of the eight slips picked at random; about one problem in five
    // hides the answer behind "None of the above". The kit checks that no slip has the
    // answer's value and no two boxes the same text.
    void MakeHigherOrderChoices(ChoiceOrder &variants)
    {
        RandomOrder(8, 5, variants);
        variants(1) = 9;
        pf::FixedArray<kit::Choice, 1, 5> answer;
        for (int k = 1; k <= 5; ++k)
            answer(k) = Variant(static_cast<int>(variants(k)));
        correct = kit::Chance(0.2) ? 5 : 1;
        kit::FiveChoices checked(2, correct);
        checked.set(1, correct == 5 ? answer(5) : answer(1));
        for (int k = 2; k <= 4; ++k)
            checked.set(k, answer(k));
        checked.setAnswerValue(*answer(1).value);
        checked.finish();
        choices = checked.texts();
        choices(5) = QStringLiteral("None of the above");
    }

  private:
    kit::Choice Variant(int v) const
    {
        const Shift shift = kShift[v];
        QString text;
        kit::Exact value;
        bool written = false;
        for (int j = 1; j <= 3; ++j) {
            double coefficient = c(j);
            for (int f = e(j) - kOrder - shift.factor + 1; f <= e(j); ++f)
                coefficient *= f;
            const int exponent = std::max(0, e(j) - kOrder - shift.exponent);
            text += FormatPolyTerm(coefficient, exponent, written);
            value = value + kit::Exact(static_cast<long long>(coefficient)) *
                                kit::Exact::letter('x', exponent);
        }
        if (text.isEmpty())
            text = QStringLiteral("0");
        return {text, value};
    }
};

const QChar kHardBlank = QChar(255);

class Lesson final : public LessonTemplate
{
  protected:
    QString title() const override { return kTitle; }
    int16_t screenCount() const override { return 4; }

    void conceptScreen(int16_t k) override
    {
        switch (k) {
        case 1:
            LessonLocate(3, 1);
            Paragraph(QStringLiteral("In earlier lessons we learned how to take derivatives.  "
                                     "For instance, the derivative of the function y") +
                      kHardBlank + '=' + kHardBlank + QStringLiteral("x^5^ is 5x^4^."));
            Paragraph(QStringLiteral("If we take the derivative of this derivative we get "
                                     "20x^3^, which is called the \\ySECOND DERIVATIVE\\z of "
                                     "y") +
                      kHardBlank + '=' + kHardBlank + QStringLiteral("x^5^."));
            WordWrap38(QStringLiteral("In the same manner we could go on to find the third, "
                                      "fourth and even higher order derivatives."));
            LessonContinue();
            break;
        case 2:
            LessonLocate(3, 1);
            Paragraph(QStringLiteral("You might wonder what importance these higher order "
                                     "derivatives have."));
            Paragraph(QStringLiteral("The \\cfirst derivative\\z of y = f(x) gives the rate at "
                                     "which y changes with respect to x."));
            WordWrap38(QStringLiteral("The \\csecond derivative\\z gives the rate at which the "
                                      "first derivative (the slope of the curve) changes, which "
                                      "helps us find the maximum or minimum point of a "
                                      "function."));
            LessonContinue();
            break;
        case 3:
            LessonLocate(2.5, 1);
            WordWrap38(QStringLiteral("Now let's talk about notation."));
            LessonContinue();
            kbLineFeed();
            NotationBlock(QStringLiteral("The \\cfirst derivative\\z of f(x) could be written:"),
                          QStringLiteral("dy"), QStringLiteral("dx"),
                          QStringLiteral("    or  y'    or  f'(x)"));
            NotationBlock(QStringLiteral("The \\csecond derivative\\z of f(x) could be written:"),
                          QStringLiteral("d^2^y"), QStringLiteral("dx^2^"),
                          QStringLiteral("    or  y''    or  f''(x)"));
            NotationBlock(QStringLiteral("Similarly, the \\cthird derivative\\z could be written:"),
                          QStringLiteral("d^3^y"), QStringLiteral("dx^3^"),
                          QStringLiteral("    or  y'''    or  f'''(x)"));
            break;
        default:
            LessonLocate(3, 1);
            WordWrap38(QStringLiteral("Now let's practice higher order differentiation."));
            LessonContinue();
            break;
        }
    }

    void problem() override
    {
        work_.MakeHigherOrderProblem();
        ShowHigherOrderProblem();
        work_.MakeHigherOrderChoices(order);
        choices = work_.choices;
        correct = work_.correct;
        choiceMode = 2;
        picAnswerSetParameters(1, 12, 1, 22, 0, 35, 50, 16);
        answerRow = kStatementRow;
        LessonShowChoices();
    }

    void workedSolution() override
    {
        HigherOrderWork &w = work_;
        w.MakeHigherOrderProblem();
        ShowHigherOrderProblem();
        LessonContinue();

        int16_t columns = 38;
        float height = 5.5f;
        wbPrepare(19.5f, columns, height, pf::vbWhite, pf::vbBlack);
        wbShow();
        LessonExplain(QStringLiteral("In order to find a higher order derivative of a function, we "
                                     "must first find all of the lesser order derivatives of that "
                                     "function."));

        // d2y/dx2 = ? from the statement's fraction, then dy/dx = ? above it.
        const double t = w.length;
        Move(4, t + 15, 3, 3, kit::Down, 4, 0);
        Move(8, t + 15, 3, 3, kit::Left, t + 14);
        Locate(9, 4);
        kbPrint(QStringLiteral(" = ?"));
        LessonContinue();
        LessonExplain(QStringLiteral("In this problem, to find the second derivative we begin by "
                                     "finding the first derivative."));
        Move(8, 1, 7, 3, kit::Down, 4);
        Locate(9, 2);
        PrintFraction(QStringLiteral("dy"), QStringLiteral("dx"));
        kbPrint(QStringLiteral(" = ?"));
        LessonContinue();
        LessonExplain(QStringLiteral("We'll begin by differentiating the original function."));

        for (int k = 1; k <= kOrder; ++k)
            Stage(k);

        QString function = w.statement.mid(4);
        function.chop(1);
        LessonExplain(QStringLiteral("We have now found the ") + Word(kOrder + 10) +
                      QStringLiteral(" derivative of ") + ExponentCharsToCarets(function) +
                      QStringLiteral(", and we are done."));
        wbWipe();
        wbWordWrap(QStringLiteral("This is our final answer."));
        kbDrawBox(12.8f, 6.5f, 13.5f, 25, pf::vbCyan, 3);
        LessonContinue();
    }

  private:
    static constexpr double kStatementRow = 5;

    // "function", "first", "second", "third": the k-th derivative is Word(10 + k).
    static QString Word(int i)
    {
        static const char *const names[] = {"function", "first", "second", "third"};
        return QString::fromLatin1(names[i - 10]);
    }

    // The statement on row 5 and "Find" d2y/dx2 one column after it.
    void ShowHigherOrderProblem()
    {
        work_.BuildStatement();
        Locate(kStatementRow, 1);
        WordWrap(ExponentCharsToCarets(work_.statement));
        Locate(kStatementRow, 1 + 1 + work_.statement.size());
        kbPrints(QStringLiteral("Find "));
        PrintFraction(QStringLiteral("d^2^y"), QStringLiteral("dx^2^"));
    }

    // Stage k works out the k-th derivative on line k (its middle row m) from the expression
    // on row m - 4.
    void Stage(int k)
    {
        HigherOrderWork &w = work_;
        const double m = 4 * k + 5;
        const double t = w.length;
        if (k >= 2)
            LessonExplain(QStringLiteral("The ") + Word(10 + k) + QStringLiteral(" derivative ") +
                          QStringLiteral("is found by differentiating the ") + Word(9 + k) +
                          QStringLiteral(" derivative."));

        // d/dx [ y ] or d/dx [ dy/dx ] after the left side.
        Move(m - 1, 1, 5, 3, kit::Right, 4);
        PrintDerivNotation(m, 11, 1, QString());
        VerticalBracket(m, 13, "L");
        VerticalBracket(m, 14 + k, "R");
        PrintDerivNotation(m, 14, k - 1, QStringLiteral("y"));
        LessonContinue();
        LessonExplain(QStringLiteral("Now let's substitute the ") + Word(9 + k) + QLatin1Char(' ') +
                      (k >= 2 ? QStringLiteral("derivative ") : QString()) +
                      QStringLiteral("into the expression for the ") + Word(10 + k) +
                      QStringLiteral(" derivative."));

        // The expression copied down between the brackets.
        Move(m - 2, 14 + k, 1, 4, kit::Right, t - 1 - k);
        const double from = k == 1 ? 9 : 7;
        Move(m - 4, from, t - 1, 1, kit::Down, 1, 0);
        Move(m - 3, from, t - 1, 1, kit::Right, 14 - from);
        // The copy comes down in place of the y or dy/dx, which goes first: a copy two rows high
        // would carry along the tops of the bracket and of d/dx that reach into its lower row.
        ClearCells(m - 1, 14, m + 1, 15);
        Move(m - 3, 14, t - 1, 1, kit::Down, 3);
        LessonContinue();
        LessonExplain(
            QStringLiteral("In order to take the derivative of a sum of terms, we can simply "
                           "take the sum of the derivatives of those terms."));

        // d/dx spread over the three terms.
        const double l1 = w.len(1), l2 = w.len(2), l3 = w.len(3);
        Move(m - 1, 11, 2, 3, kit::Down, 3, 0);
        Move(m + 2, 11, 2, 3, kit::Right, l1 + 2);
        Move(m - 1, 5, l1 + 11, 3, kit::Left, 3);
        Move(m + 2, l1 + 13, 2, 3, kit::Up, 3, 0);
        Move(m - 1, 2, l1 + 9, 3, kit::Left, 1);
        VerticalBracket(m, 9, "L");
        VerticalBracket(m, l1 + 9, "R");
        VerticalBracket(m, l1 + 15, "L");
        VerticalBracket(m, l1 + l2 + 13, "R");
        Move(m + 2, l1 + 13, 2, 3, kit::Right, l2 + 4);
        Move(m - 1, l1 + l2 + 14, 7, 3, kit::Right, 1);
        Move(m - 1, l1 + l2 + 17, 6, 3, kit::Right, 3);
        Move(m + 2, l1 + l2 + 17, 2, 3, kit::Up, 3);
        VerticalBracket(m, l1 + l2 + 19, "L");
        VerticalBracket(m, l1 + l2 + l3 + 17, "R");
        LessonContinue();
        LessonExplain(QStringLiteral("Now we can take the derivative of each of the terms."));

        // Each term differentiated under a brace and moved up into the line.
        const double g[4] = {0, 7, l1 + 13, l1 + l2 + 17};
        const double wd[4] = {0, l1 + 3, l2 + 1, l3 + 1};
        pf::FixedArray<double, 1, 3> at; // where each term (1) or its sign (2, 3) now stands
        w.length = 0;
        for (int j = 1; j <= 3; ++j) {
            Bracket(static_cast<float>(m + 2), static_cast<float>(g[j]), static_cast<float>(wd[j]),
                    2);
            w.c(j) *= w.e(j);
            w.e(j) -= 1;
            bool written = false;
            const QString text =
                FormatPolyTerm(j == 1 ? w.c(j) : std::abs(w.c(j)), w.e(j), written);
            const double l = text.size();
            w.length += l;
            w.len(j) = j == 1 ? l : l + 2;
            const double textCol = g[j] + pf::Int(wd[j] / 2) - pf::Int(l / 2);
            Locate(m + 3, textCol);
            WordWrap(ExponentCharsToCarets(text));
            LessonContinue();
            Move(m + 3, g[j], wd[j] + 1, 1, kit::Up, 4);
            Move(m - 1, g[j], wd[j] + 1, 1, kit::Down, 1);
            // The brackets reach above and the brace below the one-row strip that wiped them.
            ClearCells(m - 2, g[j], m - 1, g[j] + wd[j]);
            ClearCells(m + 1, g[j], m + 3, g[j] + wd[j]);
            if (j > 1)
                Move(m, textCol, wd[j] - 1, 1, kit::Left, textCol - g[j]);
            at(j) = j == 1 ? textCol : g[j] - 2;
        }
        w.length += 4;

        // The line closed up: the derivative from column 7, one blank either side of each sign.
        CloseUp(m, at, 1, at(1) - 7);
        for (int j = 1; j <= 2; ++j)
            CloseUp(m, at, j + 1, at(j + 1) - at(j) - w.len(j));
    }

    // Row m from the place of entry `from` to column 38 slides left by d; that entry and the
    // later ones follow.
    void CloseUp(double m, pf::FixedArray<double, 1, 3> &at, int from, double d)
    {
        Move(m, at(from), 38 - at(from) + 1, 1, kit::Left, d);
        for (int i = from; i <= 3; ++i)
            at(i) -= d;
    }

    // Order 0: the text itself; order j: d^j F over dx^j as a fraction (d over dx for an empty
    // F).
    static void PrintDerivNotation(double r, double c, int j, const QString &f)
    {
        Locate(r, c);
        if (j == 0) {
            kbPrint(f);
            return;
        }
        const QString raised = j >= 2 ? QString(QChar(143 + j)) : QString();
        PrintFraction(ExponentCharsToCarets(QStringLiteral("d") + raised + f),
                      ExponentCharsToCarets(QStringLiteral("dx") + raised));
    }

    static void ClearCells(double r1, double c1, double r2, double c2)
    {
        kbDrawBoxFilled(static_cast<float>(r1), static_cast<float>(c1), static_cast<float>(r2),
                        static_cast<float>(c2), gEraseColor);
    }

    static void VerticalBracket(double m, double c, const char *side)
    {
        Bracket2(static_cast<float>(m), static_cast<float>(c), 2.7f, 0.4f,
                 QString::fromLatin1(side));
    }

    // A move at the solution's pace; erase 1 slides (the trail is cleared), 0 copies up or down.
    void Move(double r, double c, double width, double height, kit::Direction direction,
              double distance, double erase = 1)
    {
        LessonMove({.row = r,
                    .col = c,
                    .width = width,
                    .height = height,
                    .direction = double(direction),
                    .distance = distance,
                    .speed = 75,
                    .erase = erase});
    }

    // A paragraph of a concept screen, its wait and the blank row after it.
    void Paragraph(const QString &s)
    {
        WordWrap38(s);
        LessonContinue();
        kbLineFeed();
    }

    // A notation block: its paragraph, the fraction two rows below the row after it with the
    // other two notations beside it, and the next paragraph five rows below that row.
    void NotationBlock(const QString &paragraph, const QString &num, const QString &den,
                       const QString &others)
    {
        WordWrap38(paragraph);
        GetCursorRowCol();
        const double r = gCurRow;
        Locate(r + 2, 8);
        PrintFraction(num, den);
        kbPrints(others);
        LessonContinue();
        Locate(r + 5, 1);
    }

    HigherOrderWork work_;
};

} // namespace

void RunLesson()
{
    Lesson().RunLesson();
}

Problem DrawProblem()
{
    HigherOrderWork w;
    w.MakeHigherOrderProblem();
    w.BuildStatement();
    ChoiceOrder variants;
    w.MakeHigherOrderChoices(variants);
    Problem p;
    for (int j = 1; j <= 3; ++j) {
        p.exponent[j] = w.e(j);
        p.coef[j] = static_cast<int>(w.c(j));
    }
    p.statement = w.statement;
    p.choices = w.choices;
    p.correct = w.correct;
    return p;
}

const LessonRegistration kRegistration{kTitle, &RunLesson};

} // namespace Higher_Order_Differentiation
