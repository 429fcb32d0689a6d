#include "lessons/unit5/Integration_by_Parts.h"

#include "engine/boxes/nice_heading.h"
#include "engine/boxes/wiper_box.h"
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
#include "lesson/kit/kit.h"
#include "lesson/lesson_state.h"
#include "lesson/lesson_template.h"
#include "platform/colors.h"

#include <functional>
#include <numeric>

namespace Integration_by_Parts
{

namespace
{

const QChar kDot(248);     // the multiplication dot
const QChar kRaisedX(220); // x as an exponent

Group Coefficient(int n, int d, int p, bool factor, bool negative = false)
{
    Group g;
    g.n = n;
    g.d = d;
    g.p = p;
    g.factor = factor;
    g.negative = negative;
    return g;
}

Group FunctionOf(Function f, int b)
{
    Group g;
    g.isFunction = true;
    g.function = f;
    g.b = b;
    return g;
}

// Every coefficient in lowest terms (a denominator of x or 1 stays as it is).
void Reduce(Expression &e)
{
    for (Group &g : e)
        if (!g.isFunction && g.d > 1) {
            const int k = std::gcd(g.n, g.d);
            g.n /= k;
            g.d /= k;
        }
}

// The exponent of x as raised digits; nothing below 2.
QString RaisedPower(int p)
{
    return p < 2 ? QString() : kit::RaisedDigits(p);
}

// bx as it follows a function's name: "x", "3x".
QString InnerText(int b)
{
    return (b != 1 ? NumStr(double(b)) : QString()) + QLatin1Char('x');
}

QString FunctionText(Function f, int b)
{
    switch (f) {
    case E:
        return QStringLiteral("e") + (b != 1 ? kit::RaisedDigits(b) : QString()) + kRaisedX;
    case Sin:
        return QStringLiteral("sin ") + InnerText(b);
    case Cos:
        return QStringLiteral("cos ") + InnerText(b);
    case Ln:
        return QStringLiteral("ln ") + InnerText(b);
    }
    return {};
}

// The factor a x (kind 1) or f(bx) as the problem prints it.
QString TermText(int kind, int c)
{
    if (kind == 1)
        return (c > 1 ? NumStr(double(c)) : QString()) + QLatin1Char('x');
    return FunctionText(Function(kind - 1), c);
}

// Where an expression is printed: inline text (raised characters already markup) and stacked
// fractions.
struct Printer {
    std::function<void(const QString &)> text;
    std::function<void(const QString &, const QString &)> fraction;
    // Between a factor and the function it multiplies, so that 3x^2/2 ln 2x does not read as
    // 3x^2/(2 ln 2x), the bar of -1/5 stands clear of cos, and x sin 2x does not run together:
    // half a column in the answer boxes; a blank in the worked solution, whose moves count whole
    // columns. Gives the columns it took.
    std::function<int()> gapAfterFactor;
};

// A factor is parted from the function after it when it is a fraction, or before a function
// with a name (x e^2x reads well closed up).
bool PartedFromNext(const Expression &e, size_t i, bool fraction)
{
    return e[i].factor && i + 1 < e.size() && e[i + 1].isFunction &&
           (fraction || e[i + 1].function != E);
}

// Prints an expression and gives the number of columns it took: " + " and " - " between terms,
// the raised minus in the numerator of a negative first term, a coefficient 1 without x and
// denominator left out, and " + C" at the end unless `constant` is false.
int PrintExpression(const Expression &e, bool constant, const Printer &out)
{
    int width = 0;
    for (size_t i = 0; i < e.size(); ++i) {
        const Group &g = e[i];
        if (i > 0 && !e[i - 1].factor) {
            out.text(g.negative ? QStringLiteral(" - ") : QStringLiteral(" + "));
            width += 3;
        }
        if (g.isFunction) {
            const QString text = FunctionText(g.function, g.b);
            out.text(ExponentCharsToCarets(text));
            width += int(text.size());
            continue;
        }
        QString num = g.negative && i == 0 ? kit::kRaisedMinus : QString();
        const QString den = g.d == 0   ? QStringLiteral("x")
                            : g.d != 1 ? NumStr(double(g.d))
                                       : QString();
        if (g.n != 1)
            num += NumStr(double(g.n));
        if (g.n == 1 && g.p == 0 && !den.isEmpty())
            num += QLatin1Char('1');
        if (g.p > 0)
            num += QLatin1Char('x') + RaisedPower(g.p);
        if (den.isEmpty()) {
            if (!num.isEmpty())
                out.text(ExponentCharsToCarets(num));
            width += int(num.size());
        } else {
            out.fraction(ExponentCharsToCarets(num), ExponentCharsToCarets(den));
            width += int(std::max(num.size(), den.size()));
        }
        if (!num.isEmpty() && PartedFromNext(e, i, !den.isEmpty()))
            width += out.gapAfterFactor();
    }
    if (constant) {
        out.text(QStringLiteral(" + C"));
        width += 4;
    }
    return width;
}

// The lesson window's printer, from the print position.
const Printer kWindow{[](const QString &s) { WordWraps(s); },
                      [](const QString &n, const QString &d) { PrintFraction(n, d, 0, 0, 0.3); },
                      [] {
                          kbPrints(QStringLiteral(" "));
                          return 1;
                      }};

Printer BoxPrinter(int16_t box)
{
    return {
        [box](const QString &s) { picAnswerkbPrintExponentExpression(box, s, 14); },
        [box](const QString &n, const QString &d) { picAnswerPrintFraction(box, n, d, 0, 0, 0.3); },
        [box] {
            picAnswerTabRight(box, 0.5);
            return 0;
        }};
}

class PartsWork
{
  public:
    int a = 0, kind = 0, b = 0;
    std::array<Expression, 4> choice{};
    int correct = 0;

    // a x and f(bx), a and b from 1 to 9, f one of e, sin, cos, ln; e^x is drawn again. Each
    // number is the first of a random order, whose other draws are made and not used.
    void NewProblem(ChoiceOrder &order)
    {
        do {
            RandomOrder(9, 2, order);
            a = int(order(1));
            RandomOrder(4, 1, order);
            kind = int(order(1)) + 1;
            RandomOrder(9, 2, order);
            b = int(order(1));
        } while (kind == Exponential && b == 1);
    }

    // The box order, then the right integral and two slips, reduced.
    void MakeChoices(ChoiceOrder &order)
    {
        RandomOrder(3, 3, order);
        const int bb = b * b;
        switch (kind) {
        case Exponential:
            choice[1] = {Coefficient(a, b, 1, true), FunctionOf(E, b),
                         Coefficient(a, bb, 0, true, true), FunctionOf(E, b)};
            choice[2] = {Coefficient(a, 1, 1, true), FunctionOf(E, b),
                         Coefficient(a, b, 0, true, true), FunctionOf(E, b)};
            choice[3] = {Coefficient(a, b, 1, true), FunctionOf(E, b), Coefficient(1, bb, 0, true),
                         FunctionOf(E, b)};
            correct = 1;
            break;
        case Sine:
        case Cosine:
            choice[1] = {Coefficient(a, b, 1, true), FunctionOf(Sin, b),
                         Coefficient(a, bb, 0, true), FunctionOf(Cos, b)};
            choice[2] = {Coefficient(a, bb, 0, true), FunctionOf(Sin, b),
                         Coefficient(a, b, 1, true, true), FunctionOf(Cos, b)};
            choice[3] = {Coefficient(a, bb, 0, true), FunctionOf(Sin, b),
                         Coefficient(a, b, 1, true), FunctionOf(Cos, b)};
            correct = kind == Sine ? 2 : 1;
            break;
        default:
            choice[1] = {Coefficient(a, 2, 2, true), FunctionOf(Ln, b),
                         Coefficient(a, 4, 2, false)};
            choice[2] = {Coefficient(a, 2, 2, true), FunctionOf(Ln, b),
                         Coefficient(a, 4, 2, false, true)};
            choice[3] = {Coefficient(a, 4, 2, true), FunctionOf(Ln, b),
                         Coefficient(a, 2, 2, false, true)};
            correct = 2;
            break;
        }
        for (int k = 1; k <= 3; ++k)
            Reduce(choice[k]);
    }
};

class Lesson final : public LessonTemplate
{
  protected:
    QString title() const override { return kTitle; }
    int16_t screenCount() const override { return 2; }

    void conceptScreen(int16_t k) override
    {
        LessonLocate(3, 1);
        if (k == 2) {
            WordWrap38(QStringLiteral("Now let's look at some examples that will help us learn to "
                                      "use ~Integration by Parts~ to solve integration "
                                      "problems."));
            LessonContinue(); // the template then goes on to the examples
            return;
        }
        WordWrap38(QStringLiteral("In this lesson we'll learn to recognize and solve integration "
                                  "problems in which the expression inside the integral sign is "
                                  "of the form ~u") +
                   kDot + QStringLiteral("dv~."));
        LessonContinue();
        kbLineFeed();
        WordWrap38(QStringLiteral("In these cases we can use a technique called ~\\cIntegration by "
                                  "Parts\\z~.  This technique allows us to change the integration "
                                  "problem to a form that is generally easier to solve."));
        LessonContinue();
        int16_t columns = 21;
        float height = 4;
        wbPrepare(15.9f, columns, height, pf::Rgb(192, 255, 255), pf::vbBlack);
        wbShow();
        PrintNiceHeading(-1, QStringLiteral("Integration by Parts"), 1, 6, QStringLiteral("Arial"),
                         -1, 0, 14, 0, 0, 0, 0);
        wbLocate(2.5, 3);
        wbWordWraps(QStringLiteral("u") + kDot + QStringLiteral("dv = u") + kDot +
                    QStringLiteral("v -  v") + kDot + QStringLiteral("du"));
        wbkbIntegralSign(2.5, 2, 1);
        wbkbIntegralSign(2.5, 16, 1);
        LessonContinue();
    }

    void problem() override
    {
        work_.NewProblem(order);
        work_.MakeChoices(order);
        ShowProblem(4);
        gChoiceCount = 3;
        picAnswerSetParameters(1, 13, 4, 23, 0, 32, 80, 20);
        picAnswerLayout();
        for (int16_t i = 1; i <= 3; ++i) {
            picAnswerLocate(i, 2, 4.5);
            PrintExpression(work_.choice[static_cast<size_t>(order(i))], true, BoxPrinter(i));
        }
        correct = work_.correct;
        choiceMode = -1;
        answerRow = 13;
        LessonReviewCheck();
    }

    void workedSolution() override;

  private:
    // An integral sign one row high at (r, c), the print position right of it.
    void IntegralSign(double r, double c)
    {
        kbIntegralSign(r, c, 1);
        LessonLocate(r, c + 1);
    }

    // The statement and the integral of a x f(bx) dx at row 6.8; a blank inside a factor's text
    // ("sin 2x") prints as half a column.
    void ShowProblem(double promptRow)
    {
        Locate(promptRow, 1);
        WordWrap38(QStringLiteral("Use integration by parts to integrate the following "
                                  "expression:"));
        IntegralSign(6.8, 5);
        WordWraps(ExponentCharsToCarets(TermText(1, work_.a)));
        TabRight(0.5);
        const QString second = TermText(work_.kind, work_.b);
        const auto blank = second.indexOf(QLatin1Char(' '));
        if (blank >= 0) {
            WordWraps(ExponentCharsToCarets(second.left(blank)));
            TabRight(0.5);
            WordWraps(ExponentCharsToCarets(second.mid(blank + 1)));
        } else {
            WordWraps(ExponentCharsToCarets(second));
        }
        TabRight(0.5);
        kbPrint(QStringLiteral("dx"));
    }

    void Explain(const QString &s)
    {
        wbWipe();
        wbWordWrap(ExponentCharsToCarets(s));
        LessonContinue();
    }

    void Move(double r, double c, double width, kit::Direction direction, double distance,
              double erase, double height = 3)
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

    // The widths of u and dv as written, and of du and v as printed.
    struct PartsWidths {
        int Lu = 0;
        int Ldv = 0;
        int Wdu = 0;
        int Wv = 0;
    };
    PartsWidths ChooseUAndDv();
    void FindDuAndV(PartsWidths &widths);
    void SubstituteUAndDv(const PartsWidths &widths);
    void SubstituteV(const PartsWidths &widths);
    void SubstituteDu(const PartsWidths &widths);
    void IntegrateVDu(const PartsWidths &widths);

    PartsWork work_;
};

void Lesson::workedSolution()
{
    PartsWork &w = work_;
    w.NewProblem(order);
    w.MakeChoices(order);
    ShowProblem(3.8);
    LessonContinue();

    int16_t columns = 39;
    float height = 6;
    wbPrepare(19, columns, height, pf::vbWhite, pf::vbBlack);
    wbShow();
    Explain(QStringLiteral("To solve this problem, we can separate the terms into u and dv.  We "
                           "can let the term that is easier to integrate be dv and let the term "
                           "whose derivative results in a simpler term be u."));

    // The rule on row 15.
    IntegralSign(15, 5);
    kbPrints(QStringLiteral("u") + kDot + QStringLiteral("dv = u") + kDot + QStringLiteral("v - "));
    IntegralSign(15, 19);
    kbPrint(QStringLiteral("v") + kDot + QStringLiteral("du"));
    LessonContinue();

    PartsWidths widths = ChooseUAndDv();
    FindDuAndV(widths);
    SubstituteUAndDv(widths);
    SubstituteV(widths);
    SubstituteDu(widths);
    IntegrateVDu(widths);
}

// u and dv chosen and written down; returns their widths.
Lesson::PartsWidths Lesson::ChooseUAndDv()
{
    const PartsWork &w = work_;
    // u is a x and dv the other factor, but for ln bx, which is u with dv = a x dx.
    const bool logarithm = w.kind == Logarithm;
    const QString u = logarithm ? TermText(w.kind, w.b) : TermText(1, w.a);
    const QString dv = logarithm ? TermText(1, w.a) : TermText(w.kind, w.b);
    const int Lu = int(u.size()), Ldv = int(dv.size());
    Explain(QStringLiteral("We can let ~u~ be ") + u + QStringLiteral(", and we can let ~dv~ be ") +
            dv + QStringLiteral(" dx."));
    LessonLocate(9, 1);
    WordWrap(ExponentCharsToCarets(QStringLiteral("u = ") + u));
    LessonLocate(12, 1);
    WordWrap(ExponentCharsToCarets(QStringLiteral("dv = ") + dv + QStringLiteral(" dx ")));
    LessonContinue();
    return {.Lu = Lu, .Ldv = Ldv};
}

// du and v found and written beside u and dv; their widths go into widths.
void Lesson::FindDuAndV(PartsWidths &widths)
{
    const PartsWork &w = work_;
    const bool logarithm = w.kind == Logarithm;
    Explain(QStringLiteral("Now let's differentiate u to find du and integrate dv to find v."));
    // du = a dx, or 1/x dx; v = a x^2/2, e^(bx)/b, -cos(bx)/b or sin(bx)/b.
    const Expression du = logarithm ? Expression{Coefficient(1, 0, 0, false)}
                                    : Expression{Coefficient(w.a, 1, 0, false)};
    Expression v;
    switch (w.kind) {
    case Exponential:
        v = {Coefficient(1, w.b, 0, true), FunctionOf(E, w.b)};
        break;
    case Sine:
        v = {Coefficient(1, w.b, 0, true, true), FunctionOf(Cos, w.b)};
        break;
    case Cosine:
        v = {Coefficient(1, w.b, 0, true), FunctionOf(Sin, w.b)};
        break;
    default:
        v = {Coefficient(w.a, 2, 2, false)};
        break;
    }
    // du = a dx; with a = 1 simply du = dx.
    LessonLocate(9, 20);
    kbPrints(QStringLiteral("du = "));
    const int duWidth = PrintExpression(du, false, kWindow);
    kbPrint(duWidth == 0 ? QStringLiteral("dx") : QStringLiteral(" dx"));
    widths.Wdu = duWidth == 0 ? 2 : duWidth + 3;
    LessonContinue();
    LessonLocate(12, 20);
    kbPrints(QStringLiteral("v = "));
    widths.Wv = PrintExpression(v, false, kWindow);
    LessonContinue();
}

// The rule to column 1, then dv and u moved into it.
void Lesson::SubstituteUAndDv(const PartsWidths &widths)
{
    const int Lu = widths.Lu, Ldv = widths.Ldv;
    Move(14, 5, 35, kit::Left, 4, 1); // 1: the rule to column 1
    LessonContinue();
    Explain(QStringLiteral("Now let's substitute each term in our general integration by parts "
                           "formula.  We can then simplify."));

    // dv and its dx in place of dv.
    Move(11, 6, Ldv + 3, kit::Left, 5, 1);
    Move(11, 1, Ldv + 3, kit::Right, 3, 1);
    Move(14, 4, 16, kit::Right, Ldv + 1, 1);
    Move(11, 4, Ldv + 3, kit::Down, 3, 1);
    LessonContinue();
    // u in place of both u's: it drops in leaving a copy, which travels to the right-hand u.
    Move(8, 5, Lu, kit::Left, 4, 1);
    Move(8, 1, Lu, kit::Right, 1, 1);
    Move(8, 2, Lu, kit::Down, 4, 1);
    Move(14, 3, 38 - Lu, kit::Right, Lu - 1, 1);
    Move(12, 2, Lu, kit::Down, 2, 0);
    Move(13, 2, Lu, kit::Right, Lu + Ldv + 7, 0, 1);
    Move(14, Lu + Ldv + 9, 32 - 2 * Lu - Ldv, kit::Right, Lu - 1, 0);
    Move(13, Lu + Ldv + 9, Lu, kit::Down, 2, 1, 1);
    LessonContinue();
    Explain(QStringLiteral("Notice how the left hand side of our equation is the same as the "
                           "integral we began with."));
}

// v moved into the rule in place of both its v's.
void Lesson::SubstituteV(const PartsWidths &widths)
{
    const int Lu = widths.Lu, Ldv = widths.Ldv, Wv = widths.Wv;
    Explain(QStringLiteral("Now, let's substitute the ~v~ term into our formula."));
    for (double r = 14; r <= 16; ++r) {
        Locate(r, 1);
        kbPrint(QString(Lu + Ldv + 5, QLatin1Char(' ')));
    }
    Move(14, Lu + Ldv + 6, 34 - Lu - Ldv, kit::Left, Lu + Ldv + 5, 1);
    LessonContinue();
    // v in place of both v's, again by a copy.
    Move(11, 24, Wv, kit::Left, 19 - Lu, 1);
    Move(14, Lu + 5, 36 - Lu - Wv, kit::Right, Wv - 1, 1);
    Move(11, Lu + 5, Wv, kit::Down, 3, 0);
    Move(11, Lu + 5, Wv, kit::Right, Wv + 4, 0);
    Move(14, Lu + Wv + 9, 32 - Lu - 2 * Wv, kit::Right, Wv - 1, 0);
    Move(11, Lu + Wv + 9, Wv, kit::Down, 3, 1);
    LessonContinue();
}

// du moved into the rule, which goes up, its integral copied below.
void Lesson::SubstituteDu(const PartsWidths &widths)
{
    const int Lu = widths.Lu, Wdu = widths.Wdu, Wv = widths.Wv;
    Explain(QStringLiteral("Next, let's substitute the ~du~ term into our formula."));
    Move(8, 25, Wdu, kit::Left, 5, 1);
    Move(8, 20, Wdu, kit::Right, 2 * Wv + Lu - 10, 1);
    if (Wdu > 2) // room for what du stands for beyond its own two columns
        Move(14, 2 * Wv + Lu + 10, 32 - 2 * Wv - Lu - Wdu, kit::Right, Wdu - 2, 1);
    Move(8, 2 * Wv + Lu + 10, Wdu, kit::Down, 6, 1);
    LessonContinue();

    // The rule up to row 9, and a copy of its integral down at row 13, column 5.
    Move(14, 1, 40, kit::Up, 6, 1);
    Move(8, Lu + Wv + 8, 32 - Lu - Wv, kit::Down, 4, 0);
    Move(12, Lu + Wv + 8, 32 - Lu - Wv, kit::Left, Lu + Wv + 3, 0);
    LessonLocate(13, Wv + Wdu + 8);
    kbPrint(QStringLiteral("="));
    LessonContinue();
}

// The integral of v du worked out, put into the rule, and the final answer.
void Lesson::IntegrateVDu(const PartsWidths &widths)
{
    const PartsWork &w = work_;
    const int Lu = widths.Lu, Wdu = widths.Wdu, Wv = widths.Wv;
    Explain(QStringLiteral("Now we can integrate the above expression and then substitute it "
                           "back into our formula.  Then we can simplify."));
    // The integral of v du, not reduced.
    Expression rest;
    switch (w.kind) {
    case Exponential:
        rest = {Coefficient(w.a, w.b * w.b, 0, true), FunctionOf(E, w.b)};
        break;
    case Sine:
        rest = {Coefficient(w.a, w.b * w.b, 0, true, true), FunctionOf(Sin, w.b)};
        break;
    case Cosine:
        rest = {Coefficient(w.a, w.b * w.b, 0, true, true), FunctionOf(Cos, w.b)};
        break;
    default:
        rest = {Coefficient(w.a, 4, 2, false)};
        break;
    }
    LessonLocate(13, Wv + Wdu + 10);
    const int Wr = PrintExpression(rest, true, kWindow);
    LessonContinue();
    // The result over the copied integral and "=", under the rule's integral, and up into it.
    Move(12, Wv + Wdu + 10, Wr, kit::Left, Wv + Wdu + 5, 0);
    Move(12, 5, Wr, kit::Right, Lu + Wv + 3, 0);
    Move(12, Lu + Wv + 8, 32 - Lu - Wv, kit::Up, 4, 1);
    LessonContinue();

    LessonLocate(13, 1);
    kbPrints(QStringLiteral(" = "));
    LessonLocate(13, 4);
    PrintExpression(w.choice[static_cast<size_t>(w.correct)], true, kWindow);
    LessonContinue();
    Explain(QStringLiteral("This is our final answer."));
}

} // namespace

void RunLesson()
{
    Lesson().RunLesson();
}

Problem DrawProblem()
{
    ChoiceOrder order;
    PartsWork w;
    w.NewProblem(order);
    w.MakeChoices(order);
    Problem p;
    p.a = w.a;
    p.kind = Kind(w.kind);
    p.b = w.b;
    p.choice = w.choice;
    for (int i = 1; i <= 3; ++i)
        p.order[static_cast<size_t>(i)] = int(order(i));
    p.correct = w.correct;
    return p;
}

const LessonRegistration kRegistration{kTitle, &RunLesson};

} // namespace Integration_by_Parts
