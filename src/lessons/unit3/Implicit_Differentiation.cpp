#include "lessons/unit3/Implicit_Differentiation.h"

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
#include "lesson/lesson_state.h"
#include "lesson/lesson_template.h"
#include "lesson/sections.h"
#include "platform/colors.h"
#include "platform/fixed_array.h"
#include "platform/runtime.h"

#include <cmath>
#include <vector>

namespace Implicit_Differentiation
{

namespace
{

const QString kDot = pf::Chr(248);

QString Raised(int digit)
{
    return QString(QChar(143 + digit));
}

// A letter to a power: nothing for 0, the letter for 1, the letter and the raised digit above.
QString PowerText(const char *letter, int e)
{
    if (e <= 0)
        return QString();
    return QString::fromLatin1(letter) + (e > 1 ? Raised(e) : QString());
}

// c x^m y^n as printed: a coefficient 1 left out before a letter, a constant 1 written.
QString TermText(const Term &t)
{
    QString s = t.c < 0 ? QStringLiteral("-") : QString();
    if (std::abs(t.c) != 1)
        s += NumStr(std::abs(t.c));
    s += PowerText("x", t.m) + PowerText("y", t.n);
    if (s.isEmpty() || s == QStringLiteral("-"))
        s += QLatin1Char('1');
    return s;
}

// A list of terms as printed: the first with its sign, the later ones joined by " + " or " - ".
QString ListText(const std::vector<Term> &terms)
{
    QString s;
    for (size_t k = 0; k < terms.size(); ++k) {
        Term t = terms[k];
        if (k > 0) {
            s += t.c >= 0 ? QStringLiteral(" + ") : QStringLiteral(" - ");
            t.c = std::abs(t.c);
        }
        s += TermText(t);
    }
    return s;
}

kit::Exact ValueOf(const std::vector<Term> &terms)
{
    kit::Exact v;
    for (const Term &t : terms)
        v = v + kit::Exact(t.c) * kit::Exact::letter('x', t.m) * kit::Exact::letter('y', t.n);
    return v;
}

// dy/dx of T1 + T2 - T3 = 0: the derivative with respect to y multiplies dy/dx (the
// denominator); minus the derivative with respect to x is moved to the other side (the
// numerator).
struct DyDx {
    std::vector<Term> numerator, denominator;
    QString numeratorText, denominatorText;
};

class ImplicitWork
{
  public:
    pf::FixedArray<Term, 1, 3> t;
    pf::FixedArray<QString, 1, 5> numerator, denominator; // the five candidates
    int correct = 0;

    // Three terms of coefficient 1 to 9 and exponents 0 to 3, drawn again until one term is in x
    // alone, one in y alone, and the third in y alone with another power or in both letters.
    void DrawImplicitEquation()
    {
        do {
            for (int k = 1; k <= 3; ++k) {
                do {
                    t(k).c = kit::Draw(9, 1);
                    t(k).m = kit::Draw(4);
                    t(k).n = kit::Draw(4);
                } while (t(k).m == 0 && t(k).n == 0);
            }
        } while (Rejected());
    }

    DyDx BuildDyDx() const
    {
        DyDx d;
        for (int k = 1; k <= 3; ++k) {
            const int s = k == 3 ? -1 : 1;
            const Term &u = t(k);
            if (u.n == 0) {
                d.numerator.push_back({-s * u.c * u.m, u.m - 1, 0});
            } else if (u.m == 0) {
                d.denominator.push_back({s * u.c * u.n, 0, u.n - 1});
            } else {
                d.numerator.push_back({-s * u.c * u.m, u.m - 1, u.n});
                d.denominator.push_back({s * u.c * u.n, u.m, u.n - 1});
            }
        }
        d.numeratorText = ListText(d.numerator);
        d.denominatorText = ListText(d.denominator);
        return d;
    }

    // Candidate 1 the answer; 2 to 4 with the sign of T1, T2 or T3 flipped; 5 with T1's
    // coefficient multiplied by its x power (its y power when it has no x). About one problem in
    // five, when candidate 5 differs from the answer, it takes the answer's place and "None of
    // the above" is right. The kit checks the four boxes and the answer.
    void BuildImplicitChoices()
    {
        const DyDx key = BuildDyDx();
        std::vector<DyDx> c{key, key};
        for (int k = 1; k <= 3; ++k) {
            t(k).c = -t(k).c;
            c.push_back(BuildDyDx());
            t(k).c = -t(k).c;
        }
        const int factor = t(1).m != 0 ? t(1).m : t(1).n;
        t(1).c *= factor;
        c.push_back(BuildDyDx());
        t(1).c /= factor;

        correct = 1;
        const bool none = kit::Chance(0.2);
        if (none && (c[5].numeratorText != c[1].numeratorText ||
                     c[5].denominatorText != c[1].denominatorText)) {
            c[1] = c[5];
            correct = 5;
        }
        kit::FiveChoices checked(2, correct);
        for (int k = 1; k <= 4; ++k)
            checked.set(k, {c[k].numeratorText + QStringLiteral(" / ") + c[k].denominatorText,
                            ValueOf(c[k].numerator), ValueOf(c[k].denominator)});
        checked.setAnswerValue(ValueOf(key.numerator), ValueOf(key.denominator));
        checked.finish();
        for (int k = 1; k <= 5; ++k) {
            numerator(k) = c[k].numeratorText;
            denominator(k) = c[k].denominatorText;
        }
    }

  private:
    bool Rejected() const
    {
        int ySum = 0, withY = 0, withX = 0, sum = 0;
        for (int k = 1; k <= 3; ++k) {
            ySum += t(k).n;
            withY += t(k).n != 0;
            withX += t(k).m != 0;
            sum += t(k).m + t(k).n;
        }
        if (ySum == 0 || withY == 3 || withX == 3 || withY < 2 || sum < 5)
            return true;
        // Two terms in y alone with the same power.
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j)
                if (i != j && t(i).m == 0 && t(i).n >= 1 && t(j).m == 0 && t(j).n == t(i).n)
                    return true;
        return false;
    }
};

QString Carets(const QString &s)
{
    return ExponentCharsToCarets(s);
}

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
            WordWrap38(QStringLiteral("Previously, the functions we have differentiated have "
                                      "been in the "));
            kbPrint(QStringLiteral("form y = f(x)."));
            LessonContinue();
            kbLineFeed();
            WordWrap38(QStringLiteral("Sometimes, however, we are faced with equations such as "
                                      "the following:"));
            for (const char *equation : {"          x^2^ + y^2^ = 9", "          xy = 8",
                                         "          x^2^ + xy + y^2^ = 6"}) {
                kbLineFeed();
                WordWrap(QString::fromLatin1(equation));
            }
            LessonContinue();
            kbLineFeed();
            WordWrap38(QStringLiteral("Each of these equations defines a relationship between x "
                                      "and y, but it \\cdo not\\z give y explicitly in terms of "
                                      "x.  In each of them, y is expressed as an \\cimplicit "
                                      "function\\z of x."));
            LessonContinue();
            kbLineFeed();
            WordWrap38(QStringLiteral("In cases like these, how can we determine dy/dx?"));
            LessonContinue();
            break;
        case 2:
            Locate(3, 1);
            gExtraLineSpacing = 3;
            WordWrap38(QStringLiteral("When we are given an equation involving x and y, we can "
                                      "find dy/dx by a method known as \\cimplicit "
                                      "differentiation\\z."));
            LessonContinue();
            kbLineFeed();
            WordWrap38(QStringLiteral("With implicit differentiation, we take the derivative of "
                                      "both sides of the equation, using the rules of "
                                      "differentiation that we have already learned."));
            LessonContinue();
            break;
        case 3:
            Locate(3, 1);
            WordWrap38(QStringLiteral("When doing implicit differentiation, we will see the "
                                      "following terms:"));
            kbLineFeed();
            kbLineFeed();
            kbPrints(QStringLiteral("          "));
            PrintFraction(QStringLiteral("dy"), QStringLiteral("dx"));
            kbPrints(QStringLiteral("   and   "));
            PrintFraction(QStringLiteral("dx"), QStringLiteral("dx"));
            LessonContinue();
            kbLineFeed();
            kbLineFeed();
            kbLineFeed();
            WordWrap38(QStringLiteral("\\cdy/dx\\z is the derivative we are trying to find.  But "
                                      "what about \\cdx/dx\\z?"));
            LessonContinue();
            kbLineFeed();
            WordWrap38(QStringLiteral("dx/dx is the derivative of x with respect to x, or the "
                                      "~rate of change of x with respect to x~.  We can simply "
                                      "replace dx/dx with ~1~."));
            LessonContinue();
            break;
        default:
            Locate(3, 1);
            WordWrap38(QStringLiteral("Now let's look at some examples that will help us learn "
                                      "implicit differentiation."));
            LessonContinue();
            break;
        }
    }

    void problem() override
    {
        work_.DrawImplicitEquation();
        ShowImplicitEquation();
        work_.BuildImplicitChoices();
        gChoiceCount = 5;
        picAnswerSetParameters(3, 12, 1, 21, 0, 18.5, 94, 20);
        picAnswerLayout();
        pickSize = 4;
        pickCount = 4;
        LessonPickRandom();
        order(5) = 5;
        for (int16_t i = 1; i <= 4; ++i) {
            const int k = static_cast<int>(order(i));
            picAnswerLocate(i, 2.2, 4.3);
            picAnswerPrintFraction(i, Carets(work_.numerator(k)), Carets(work_.denominator(k)));
        }
        picAnswerSetFont(5, QStringLiteral("Times New Roman"), -1, 18);
        picAnswerLocate(5, 2.2, 4.2);
        picAnswerkbPrint(5, QStringLiteral("None of the above"));
        picAnswerRestorePelkoFont(5);
        choiceMode = 2;
        correct = work_.correct;
        answerRow = 7;
        LessonReviewCheck();
    }

    void workedSolution() override;

  private:
    // The statement on row 4 and T1 + T2 = T3 on row 7 from column 5.
    void ShowImplicitEquation()
    {
        LessonLocate(4, 1);
        WordWrap38(QStringLiteral("Use implicit differentiation to find dy/dx for the following "
                                  "equation:"));
        for (int k = 1; k <= 3; ++k)
            text_(k) = TermText(work_.t(k));
        LessonLocate(7, 5);
        WordWrap(
            Carets(text_(1) + QStringLiteral(" + ") + text_(2) + QStringLiteral(" = ") + text_(3)));
    }

    // d/dx (or dy/dx with the suffix "y") as a fraction over rows r - 1 to r + 1 from column c.
    static void PrintDerivativeOperator(double r, double c, const char *suffix = " ")
    {
        Locate(r, c);
        PrintFraction(QStringLiteral("d") + QLatin1String(suffix), QStringLiteral("dx"));
    }

    // dy/dx between brackets: the brackets in columns c - 1 and c + 2.
    static void BracketedDyDx(double r, double c)
    {
        PrintDerivativeOperator(r, c, "y");
        VerticalBracket(r, c - 1, "L");
        VerticalBracket(r, c + 2, "R");
    }

    // A bracket in column c: a closing one stands in the middle of its column, clear of an
    // equals or plus sign in the next (drawn at the column's three quarters, it ran into it).
    static void VerticalBracket(double r, double c, const char *side)
    {
        const bool closing = side[0] == 'R';
        Bracket2(static_cast<float>(r), static_cast<float>(closing ? c - 0.25 : c), 2.7f, 0.4f,
                 QString::fromLatin1(side));
    }

    static void DrawTermBrace(double r, double c, double w)
    {
        Bracket(static_cast<float>(r), static_cast<float>(c), static_cast<float>(w), 2);
    }

    static void PrintAt(double r, double c, const QString &s)
    {
        Locate(r, c);
        WordWrap(Carets(s));
    }

    // A move of a band of the working at the solution's pace. The band lies 3 pixels higher than
    // a plain move's (which starts 4 pixels below its row and takes the top of the row below), so
    // that the tops of the brackets around d/dx and dy/dx, which rise above their rows, go with
    // it instead of staying behind, and bands of rows that follow one another do not overlap.
    static void Move(double r, double c, double width, double height, kit::Direction direction,
                     double distance, double erase)
    {
        Anim2(r - kBracketTop, c, width, height, direction, distance, 75, erase);
    }
    static constexpr double kBracketTop = 0.12;

    // The result of differentiating one term: rows 13 to 15 from column b, w columns wide, and
    // the erase setting of the moves that carry it.
    struct Result {
        double b, w, e;
    };
    Result PureY(const Term &u, double s);
    Result PureX(const Term &u, double s);
    Result Mixed(const Term &u, double s);
    void ShowGathering(const DyDx &d);

    ImplicitWork work_;
    pf::FixedArray<QString, 1, 3> text_;
};

void Lesson::workedSolution()
{
    ImplicitWork &w = work_;
    w.DrawImplicitEquation();
    ShowImplicitEquation();
    LessonContinue();

    int16_t columns = 38;
    float height = 3.9f;
    wbPrepare(21.2f, columns, height, pf::vbWhite, pf::vbBlack);
    wbShow();
    LessonExplain(
        QStringLiteral("Since we have an equation involving x and y, we will use implicit "
                       "differentiation to find dy/dx."));
    Move(7, 1, 39, 1, kit::Down, 3, 0);
    LessonContinue();
    LessonExplain(
        QStringLiteral("We begin by differentiating both sides of the equation with respect "
                       "to x."));

    // d/dx[T1 + T2] = d/dx[T3], then d/dx over each term of the left side.
    const double l1 = text_(1).size(), l2 = text_(2).size(), l3 = text_(3).size();
    PrintDerivativeOperator(10, 2);
    VerticalBracket(10, 4, "L");
    VerticalBracket(10, l1 + l2 + 8, "R");
    LessonContinue();
    Move(9, l1 + l2 + 11, 26 - l1 - l2, 3, kit::Right, 3, 0);
    PrintDerivativeOperator(10, l1 + l2 + 11);
    VerticalBracket(10, l1 + l2 + 13, "L");
    VerticalBracket(10, l1 + l2 + l3 + 14, "R");
    LessonContinue();
    LessonExplain(QStringLiteral("The derivative of a sum of terms is just the sum of the "
                                 "derivatives."));
    Move(9, 2, 3, 3, kit::Down, 3, 0);
    Move(12, 2, 3, 3, kit::Right, l1 + 6, 0);
    Move(9, l1 + 8, 29 - l1, 3, kit::Right, 3, 0);
    Move(12, l1 + 8, 3, 3, kit::Up, 3, 1);
    VerticalBracket(10, l1 + 5, "R");
    LessonContinue();
    LessonExplain(QStringLiteral("Now let's differentiate each term."));

    // Each group d/dx[Ti] is worked out on row 14 and replaced by its derivative.
    double g[5] = {0, 2, 0, 0, 0};
    g[2] = g[1] + l1 + 6;
    g[3] = g[2] + l2 + 6;
    for (int i = 1; i <= 3; ++i) {
        const Term &u = w.t(i);
        const double li = text_(i).size();
        Move(9, g[i], li + 4, 3, kit::Down, 4, 0);
        Move(13, g[i], li + 4, 3, kit::Left, g[i] - 1, 0);
        Locate(14, li + 6);
        kbPrint(QStringLiteral("="));
        LessonContinue();
        LessonExplain(
            QStringLiteral("Let's use the rules of differentiation to find the derivative "
                           "above."));
        const double s = li + 8;
        const Result r = u.m == 0 ? PureY(u, s) : u.n == 0 ? PureX(u, s) : Mixed(u, s);
        Move(13, r.b, r.w, 3, kit::Left, r.b - 1, r.e);
        Move(13, 1, r.w, 3, kit::Right, g[i] - 1, r.e);
        if (i < 3) {
            // The line makes room for the result with one blank before the sign that follows
            // (the group's closing bracket stands in that blank column).
            const double room = g[i + 1] - g[i] - 3;
            if (r.w > room) {
                const double d = r.w - room;
                Move(9, g[i], 40 - g[i] - d, 3, kit::Right, d, r.e);
                for (int j = i + 1; j <= 3; ++j)
                    g[j] += d;
            } else if (r.w < room) {
                const double d = room - r.w;
                Move(9, g[i + 1] - 2, 42 - g[i + 1], 3, kit::Left, d, r.e);
                for (int j = i + 1; j <= 3; ++j)
                    g[j] -= d;
            }
        }
        Move(13, g[i], i < 3 ? r.w + 1 : 40 - g[i], 3, kit::Up, 4, 1);
        LessonContinue();
    }

    LessonExplain(
        QStringLiteral("Let's re-arrange terms so that terms involving dy/dx are on one side "
                       "of the equation."));
    const DyDx d = w.BuildDyDx();
    if (!IsProblemKindGroupA())
        ShowGathering(d);

    // dy/dx = numerator over denominator, framed.
    PrintDerivativeOperator(18, 5, "y");
    Locate(18, 8);
    kbPrint(QStringLiteral("="));
    Locate(18, 10);
    PrintFraction(Carets(d.numeratorText), Carets(d.denominatorText));
    GetCursorRowCol();
    const double end = gCurCol;
    LessonContinue();
    kbDrawBox(16.8f, 9.2f, 19.45f, static_cast<float>(end), pf::vbCyan, 3);
    LessonExplain(QStringLiteral("This is our final answer."));
}

// c y^n: c·n·y^(n-1)·[dy/dx], simplified under a brace when n is 2 or more.
Lesson::Result Lesson::PureY(const Term &u, double s)
{
    QString p = NumStr(u.c);
    if (u.n > 1)
        p += kDot + NumStr(u.n) + kDot + QStringLiteral("y") +
             (u.n > 2 ? Raised(u.n - 1) : QString());
    const double pl = p.size();
    PrintAt(14, s, p + kDot);
    BracketedDyDx(14, s + pl + 2);
    LessonContinue();
    if (u.n == 1)
        return {s, pl + 5, 0};
    DrawTermBrace(15, s, pl);
    const QString q = TermText({u.c * u.n, 0, u.n - 1});
    const double ql = q.size();
    PrintAt(16, s + pl - ql, q);
    LessonContinue();
    Move(16, s, pl, 3, kit::Up, 2, 1); // erasing: a copy would leave the tail of y behind
    return {s + pl - ql, ql + 5, 0};
}

// c x^m: c·m·x^(m-1), simplified under a brace when m is 2 or more.
Lesson::Result Lesson::PureX(const Term &u, double s)
{
    if (u.m == 1)
        LessonExplain(QStringLiteral("Recall the rule: d(cx)/dx = c"));
    QString p = NumStr(u.c);
    if (u.m > 1)
        p += kDot + NumStr(u.m) + kDot + QStringLiteral("x") +
             (u.m > 2 ? Raised(u.m - 1) : QString());
    const double pl = p.size();
    PrintAt(14, s, p);
    LessonContinue();
    if (u.m == 1)
        return {s, pl, 0};
    const QString q = TermText({u.c * u.m, u.m - 1, 0});
    const double ql = q.size();
    const double shift = pf::Int((pl - ql) / 2);
    DrawTermBrace(15, s, pl);
    PrintAt(16, s + shift, q);
    LessonContinue();
    Move(16, s, pl, 2, kit::Up, 2, 1);
    return {s + shift, ql, 1};
}

// c x^m y^n by the product rule: c·x^m·d/dx[y^n] + c·y^n·d/dx[x^m], each product simplified
// under a brace and moved up into the line.
Lesson::Result Lesson::Mixed(const Term &u, double s)
{
    LessonExplain(
        QStringLiteral("We have to use the product rule to differentiate the term above."));
    const QString xm = PowerText("x", u.m), yn = PowerText("y", u.n);
    const QString a = NumStr(u.c) + kDot + xm + kDot;
    const double al = a.size();
    const double k1 = u.n > 1 ? 2 : 1, k2 = u.m > 1 ? 2 : 1;
    PrintAt(14, s, a);
    PrintDerivativeOperator(14, s + al);
    PrintAt(14, s + al + 3, yn);
    VerticalBracket(14, s + al + 2, "L");
    VerticalBracket(14, s + al + k1 + 3, "R");
    Locate(14, s + al + k1 + 5);
    kbPrint(QStringLiteral("+"));
    const QString b = NumStr(u.c) + kDot + yn + kDot;
    const double bl = b.size();
    const double c2 = s + al + k1 + 7;
    PrintAt(14, c2, b);
    PrintDerivativeOperator(14, c2 + bl);
    PrintAt(14, c2 + bl + 3, xm);
    VerticalBracket(14, c2 + bl + 2, "L");
    VerticalBracket(14, c2 + bl + k2 + 3, "R");
    const double w1 = al + k1 + 4, w2 = bl + k2 + 4;
    LessonContinue();

    DrawTermBrace(16, s, w1);
    const QString q1 = TermText({u.c * u.n, u.m, u.n - 1});
    const double q1l = q1.size();
    PrintAt(18, s, q1 + kDot);
    BracketedDyDx(18, s + q1l + 2);
    const double v = q1l + 5;
    LessonContinue();
    Move(17, s, w1, 3, kit::Up, 4, 1);
    Move(13, s + w1 + 1, 40 - (s + w1 + 1), 3, kit::Left, w1 - v, 1);

    DrawTermBrace(16, s + v + 3, w2);
    const QString q2 = TermText({u.c * u.m, u.m - 1, u.n});
    const double q2l = q2.size();
    const double h = RoundOff((w2 - q2l) / 2);
    PrintAt(18, s + v + 3 + h, q2);
    LessonContinue();
    Move(17, s + v + 3, w2, 3, kit::Up, 4, 1);
    Move(13, s + v + 3 + h, 40 - (s + v + 3 + h), 3, kit::Left, h, 1);
    return {s, v + 3 + q2l, 1};
}

// The terms with dy/dx on the left of row 14, the others on the right.
void Lesson::ShowGathering(const DyDx &d)
{
    double k = 1;
    const auto sign = [&](const QString &s) {
        Locate(14, k);
        kbPrint(s);
        k += 2;
    };
    for (size_t j = 0; j < d.denominator.size(); ++j) {
        Term t = d.denominator[j];
        if (j > 0)
            t.c = std::abs(t.c);
        const QString x = TermText(t);
        PrintAt(14, k, x + kDot);
        BracketedDyDx(14, k + x.size() + 2);
        k += x.size() + 2 + 4;
        if (j + 1 < d.denominator.size())
            sign(d.denominator[j + 1].c >= 0 ? QStringLiteral("+ ") : QStringLiteral("- "));
        else
            sign(QStringLiteral("= "));
    }
    for (size_t j = 0; j < d.numerator.size(); ++j) {
        Term t = d.numerator[j];
        if (j > 0)
            t.c = std::abs(t.c);
        const QString y = TermText(t);
        PrintAt(14, k, y);
        k += y.size() + 1;
        if (j + 1 < d.numerator.size())
            sign(d.numerator[j + 1].c >= 0 ? QStringLiteral("+ ") : QStringLiteral("- "));
    }
    LessonContinue();
    LessonExplain(QStringLiteral("Now we can solve for dy/dx."));
}

} // namespace

void RunLesson()
{
    Lesson().RunLesson();
}

Problem DrawProblem()
{
    ImplicitWork w;
    w.DrawImplicitEquation();
    w.BuildImplicitChoices();
    Problem p;
    for (int k = 1; k <= 3; ++k)
        p.term[k] = w.t(k);
    for (int k = 1; k <= 5; ++k) {
        p.numerator[k] = w.numerator(k);
        p.denominator[k] = w.denominator(k);
    }
    p.correct = w.correct;
    RandomOrder(4, 4, p.order);
    p.order(5) = 5;
    return p;
}

const LessonRegistration kRegistration{kTitle, &RunLesson};

} // namespace Implicit_Differentiation
