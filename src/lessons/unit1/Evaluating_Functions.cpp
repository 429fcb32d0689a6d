#include "lessons/unit1/Evaluating_Functions.h"

#include "engine/boxes/wiper_box.h"
#include "engine/graphics/animation.h"
#include "engine/graphics/arrows.h"
#include "engine/text/grid.h"
#include "engine/text/text_macros.h"
#include "engine/text/utilities.h"
#include "engine/text/word_wrap.h"
#include "lesson/answer_boxes.h"
#include "lesson/dispatcher.h"
#include "lesson/lesson_template.h"
#include "platform/colors.h"
#include "platform/fixed_array.h"
#include "platform/random.h"
#include "platform/runtime.h"

#include <cmath>

namespace Evaluating_Functions
{

namespace
{

using kit::kRaisedMinus;

// The number as text, with the raised minus in front when it is negative.
QString SignedValueText(double t)
{
    const QString digits = NumStr(std::abs(t));
    return t < 0 ? kRaisedMinus + digits : digits;
}

class Lesson final : public LessonTemplate
{
  protected:
    QString title() const override { return kTitle; }
    int16_t screenCount() const override { return 2; }

    void conceptScreen(int16_t k) override
    {
        if (k == 1) {
            LessonLocate(3, 1);
            WordWrap38(
                QStringLiteral("The concept of \\cFUNCTION\\z is often used in mathematics."));
            LessonContinue();
            kbLineFeed();
            WordWrap38(QStringLiteral("In the equation y = x^2^, the value of y is determined by "
                                      "the value of x, so we say that y is a function of x."));
            LessonContinue();
            kbLineFeed();
            WordWrap38(QStringLiteral("For any given value of x, we can find y by simply plugging "
                                      "x's value into the right hand side of the equation "
                                      "wherever x appears."));
            LessonContinue();
            kbLineFeed();
            WordWrap38(QStringLiteral("When y is a function of x, we often show 'f(x)' on the "
                                      "left side of the equation in place of y."));
            LessonContinue();
        } else {
            LessonLocate(3, 1);
            WordWrap38(QStringLiteral("Now let's get some practice evaluating functions."));
            LessonContinue();
        }
    }

    void problem() override
    {
        DrawFunctionProblem();
        MakeFunctionChoices();
        choiceMode = 2;
        picAnswerSetParameters(2, 14, 1, 21, 0, 16, 50, 27);
        answerRow = row;
        LessonShowChoices();
    }

    void workedSolution() override
    {
        // The problem again, from the same draws.
        DrawFunctionProblem();
        LessonContinue();

        int16_t boxColumns = 39;
        float boxHeight = 5;
        wbPrepare(20, boxColumns, boxHeight, pf::vbWhite, pf::vbBlack);
        wbShow();
        wbLocate(1, 1);
        wbWordWrap(QStringLiteral("Let's make a copy of the function that we can work with."));
        LessonContinue();

        // The function line copied two rows down, to the working row 9.
        LessonMove({.row = 7,
                    .col = 1,
                    .width = double(statementText_.size()),
                    .direction = kit::Down,
                    .distance = 2,
                    .speed = 150,
                    .erase = 0});
        LessonContinue();

        wbWipe();
        wbWordWrap(QStringLiteral("In order to evaluate this function at x=") + NumStr(n_) +
                   QStringLiteral(", replace every x with ") + NumStr(n_) + QStringLiteral("."));
        LessonContinue();

        const double la = NumStr(a_).size();
        const double lb = NumStr(b_).size();
        const double ln = NumStr(n_).size();

        // The value into f(x): a copy of the value in the question slides into the x of f(x).
        Copy(5, 21, ln, kit::Down, 6);
        Move(11, 21, ln, kit::Left, 18);
        if (n_ < 0)
            Move(9, 4, 1, kit::Right, 1); // the ")" makes room for the minus sign
        Move(11, 3, ln, kit::Up, 2);
        LessonContinue();

        // Each x of the polynomial becomes a multiplication dot and the value in parentheses.
        const double x1 = 7 + (a_ != 0 ? termXPos_(2) : termXPos_(1));
        ReplaceX(x1, 10, ln);
        if (a_ != 0 && b_ != 0) {
            const double x2 = 12 + la + lb + ln + (b_ > 0 ? 1 : 0);
            ReplaceX(x2, 6, ln);
        }

        wbWipe();
        wbWordWrap(QStringLiteral("Now that the substitution is complete, let's evaluate the "
                                  "expression."));
        LessonContinue();

        // The first term, worked out under its brace and moved into the line.
        const double w1 = a_ != 0 ? la + ln + 4 : lb + ln + 3;
        DrawTermBrace(10, 8, w1);
        const double t1 = a_ != 0 ? a_ * n_ * n_ : b_ * n_;
        const QString s1 = SignedValueText(t1);
        const double e = 8 + (w1 - s1.size()) / 2;
        LessonLocate(11, e);
        kbPrint(s1);
        double last = 7 + w1;
        LessonContinue();
        Move(11, 8, w1, kit::Up, 2);
        LessonContinue();

        // The second term, after its sign, which stays in the line.
        if (a_ != 0 && b_ != 0) {
            const double g = la + ln + 13;
            const double w2 = lb + ln + 3 - (b_ < 0 ? 1 : 0);
            DrawTermBrace(10, g, w2);
            const QString s2 = SignedValueText(std::abs(b_) * n_);
            LessonLocate(11, g + (w2 - s2.size()) / 2);
            kbPrint(s2);
            last = g + w2 - 1;
            LessonContinue();
            Move(11, g, w2, kit::Up, 2);
            LessonContinue();
        }

        // The total over everything from the first value to the constant.
        if (c_ != 0)
            last += 2;
        DrawTermBrace(10, e, last - e + 1);
        const QString total = SignedValueText(a_ * n_ * n_ + b_ * n_ + c_);
        const double f = e + (last - e + 1 - total.size()) / 2;
        LessonLocate(11, f);
        kbPrint(total);
        LessonContinue();

        Move(11, 9, 30, kit::Up, 2);
        LessonMoveFine({.row = 9,
                        .col = f,
                        .width = 5,
                        .direction = kit::Left,
                        .distance = f - 8,
                        .erase = 1});
        LessonContinue();

        wbWipe();
        wbWordWrap(QStringLiteral("We have found the value") + QChar(13) +
                   QStringLiteral("of f(x) at x = ") + NumStr(n_) + QStringLiteral("."));
        LessonContinue();
    }

  private:
    // ---- The problem -----------------------------------------------------------------------
    // a, b, c and n, drawn again until the function has two or three terms, no coefficient 1 or
    // -1 on x^2 or x, and n is not 0; then the statement.
    void DrawFunctionProblem()
    {
        for (;;) {
            a_ = kit::Draw(19, -9);
            b_ = kit::Draw(19, -9);
            c_ = kit::Draw(19, -9);
            n_ = kit::Draw(19, -9);
            const int zeros = (a_ == 0) + (b_ == 0) + (c_ == 0);
            if (zeros >= 2 || n_ == 0)
                continue;
            if (std::abs(a_) == 1 || std::abs(b_) == 1)
                continue;
            break;
        }
        PrintFunctionStatement();
    }

    // The function on row 7 and the question on rows 4 and 5, the value n starting in column 21
    // of row 5: the worked solution copies both from there.
    void PrintFunctionStatement()
    {
        coefCode_ = QString(QChar(int(c_) + 128)) + QChar(int(b_) + 128) + QChar(int(a_) + 128);
        FormatPolynomial();
        statementText_ = ExponentCharsToCarets(QStringLiteral("f(x) = ") + funcText_);
        LessonLocate(7, 1);
        WordWrap(statementText_);
        LessonLocate(4, 1);
        WordWrap38(QStringLiteral("The function f(x) is shown below."));
        WordWrap38(QStringLiteral("What is f(x) at x = ") + NumStr(n_) + QStringLiteral(" ?"));
    }

    // funcText from coefCode, highest power first; termXPos(k) is the place of the x of the
    // power k in it (for the constant, the place just after it), 0 when the term is absent.
    // Every character, the raised minus and the raised 2 included, takes one column.
    void FormatPolynomial()
    {
        funcText_.clear();
        for (int k = 2; k >= 0; --k) {
            const int coef = coefCode_.at(k).unicode() - 128;
            if (coef == 0) {
                termXPos_(k) = 0;
                continue;
            }
            if (!funcText_.isEmpty())
                funcText_ += QChar(coef > 0 ? '+' : '-');
            else if (coef < 0)
                funcText_ += kRaisedMinus;
            if (std::abs(coef) != 1)
                funcText_ += NumStr(std::abs(coef));
            else if (k == 0)
                funcText_ += QLatin1Char('1');
            if (k != 0)
                funcText_ += QLatin1Char('x');
            if (k >= 2)
                funcText_ += QChar(143 + k);
            termXPos_(k) = funcText_.size() - k + 1;
        }
    }

    // The right value and four slips of sign; equal texts are made different by raising the
    // later one, and about one problem in five hides the right value behind "None of the
    // above".
    void MakeFunctionChoices()
    {
        const double an2 = a_ * n_ * n_, bn = b_ * n_;
        double value[] = {
            0, an2 + bn + c_, -an2 + bn + c_, an2 - bn + c_, an2 + bn - c_, -an2 - bn + c_};
        const auto choice = [&](int k) {
            return kit::Choice{NumStr(value[k]), kit::Exact(static_cast<long long>(value[k]))};
        };
        // All five differ, the hidden fifth too: a repeated slip is raised by one.
        kit::FiveChoices checked(3, 1);
        checked.set(1, choice(1));
        for (int k = 2; k <= 5; ++k)
            checked.set(k, choice(k), [&, k] {
                value[k] += 1;
                return choice(k);
            });
        checked.finish();
        choices = checked.texts();
        correct = 1;
        if (kit::Chance(0.2)) {
            correct = 5;
            SwapStrings(choices(1), choices(5));
        }
    }

    // ---- The worked solution's moves ---------------------------------------------------------
    // A one-row block, wd columns from (rp, cp), moved ds in direction dr at speed 100: a copy
    // leaves the original where it was, a move clears its trail.
    void Copy(double rp, double cp, double wd, kit::Direction dr, double ds)
    {
        LessonMove(
            {.row = rp, .col = cp, .width = wd, .direction = dr, .distance = ds, .erase = 0});
    }
    void Move(double rp, double cp, double wd, kit::Direction dr, double ds)
    {
        LessonMove(
            {.row = rp, .col = cp, .width = wd, .direction = dr, .distance = ds, .erase = 1});
    }

    // Replaces the x in column xc of the working row by a dot and the value in parentheses,
    // pushing the shift columns after it to the right.
    void ReplaceX(double xc, double shift, double ln)
    {
        Copy(5, 21, 2, kit::Down, 6);
        Move(11, 21, 2, kit::Left, 19 - xc);
        Move(9, xc + 1, shift, kit::Right, ln + 2);
        LessonLocate(9, xc);
        kbPrint(kit::kTimesDot);
        Move(11, xc + 2, ln, kit::Up, 2);
        LessonLocate(9, xc + 1);
        kbPrint(QStringLiteral("("));
        LessonLocate(9, xc + ln + 2);
        kbPrint(QStringLiteral(")"));
        LessonContinue();
    }

    // A brace pointing down over wd columns from (rp, cp): as wide as the block that then moves
    // up through it, so that the move takes all of it (a wider brace left its end behind).
    void DrawTermBrace(double rp, double cp, double wd) { Bracket(rp, cp, wd, 2); }

    double a_ = 0, b_ = 0, c_ = 0, n_ = 0;
    QString coefCode_;
    QString funcText_;
    QString statementText_;
    pf::FixedArray<double, 0, 30> termXPos_;
};

} // namespace

void RunLesson()
{
    Lesson().RunLesson();
}

const LessonRegistration kRegistration{kTitle, &RunLesson};

} // namespace Evaluating_Functions
