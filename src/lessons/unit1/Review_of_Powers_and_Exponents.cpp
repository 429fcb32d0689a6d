#include "lessons/unit1/Review_of_Powers_and_Exponents.h"

#include "engine/boxes/comment_box.h"
#include "engine/boxes/nice_heading.h"
#include "engine/boxes/notes_gallery.h"
#include "engine/boxes/wiper_box.h"
#include "engine/graphics/animation.h"
#include "engine/graphics/arrows.h"
#include "engine/graphics/cell_drawing.h"
#include "engine/graphics/radicals.h"
#include "engine/text/draw_target.h"
#include "engine/text/exponents.h"
#include "engine/text/fractions.h"
#include "engine/text/grid.h"
#include "engine/text/text_macros.h"
#include "engine/text/text_state.h"
#include "engine/text/utilities.h"
#include "engine/text/word_wrap.h"
#include "lesson/answer_boxes.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_state.h"
#include "lesson/lesson_template.h"
#include "lesson/problem_heading.h"
#include "platform/fatal.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "platform/surface.h"

#include <QMap>
#include <algorithm>
#include <cmath>
#include <functional>

namespace Review_of_Powers_and_Exponents
{
namespace
{

constexpr int32_t rgb(int r, int g, int b)
{
    return r | (g << 8) | (b << 16);
}

constexpr int32_t kWhite = rgb(255, 255, 255);
constexpr int32_t kRed = rgb(255, 0, 0);
constexpr int32_t kCyan = rgb(0, 255, 255);
constexpr int32_t kYellow = rgb(255, 255, 0);
constexpr int32_t kLightCyan = rgb(128, 255, 255);
constexpr int32_t kBlack = 0;

const QString kLetters21 = QStringLiteral("abcdfghkmnpqrstuvwxyz");
const QString kLetters20 = QStringLiteral("bcdfghkmnpqrstuvwxyz");
const QString kLetters18 = QStringLiteral("bcdfghkpqrstuvwxyz");
const QString kLetters17 = QStringLiteral("cdfghkpqrstuvwxyz");

const QString kDot = pf::Chr(248);         // the multiplication dot
const QString kBullet = pf::Chr(253);      // the bullet of the explanations
const QString kGenMinus = pf::Chr(158);    // a raised minus as the generator writes it
const QString kRaisedMinus = pf::Chr(130); // the raised minus as it is printed

// Int(Rnd x n): one draw, a whole number from 0 to n - 1.
int draw(int n)
{
    return static_cast<int>(std::floor(static_cast<double>(pf::Rnd()) * n));
}

bool chance(double below)
{
    return pf::Rnd() < below;
}

QString letterAt(const QString &letters, int index0)
{
    return letters.mid(index0, 1);
}

double power(double base, int exponent)
{
    return std::pow(base, exponent);
}

QString raisedDigit(int d)
{
    return pf::Chr(143 + d);
}

// The raised digits of a whole number below 100.
QString raisedDigits(int v)
{
    return (v >= 10 ? raisedDigit(v / 10) : QString()) + raisedDigit(v % 10);
}

QString num(double v)
{
    return NumStr(v);
}

// Draws a whole number from 2 to 9 that is not `not`.
int drawExponentOtherThan(int other)
{
    int w = 0;
    do
        w = draw(8) + 2;
    while (w == other);
    return w;
}

// ---- The generators ----------------------------------------------------------------------------

class Generator
{
  public:
    explicit Generator(Problem &pr) : p(pr) {}

    // Kind 1: the base and the two exponents.
    void kind1Values()
    {
        do {
            p.b = draw(9) + 1;
            p.m = draw(8) + 2;
            p.n = draw(8) + 2;
        } while (p.m + p.n > 9 || p.m == p.n);
        p.B = num(p.b);
        if (p.b == 1)
            p.B = letterAt(kLetters20, draw(20));
    }

    // Kind 1: four wrong exponents, each on the base or on another letter, some negative.
    void kind1Distractors()
    {
        const int sum = p.m + p.n;
        ChoiceOrder work;
        do
            RandomOrder(9, 4, work);
        while (work(1) == sum || work(2) == sum || work(3) == sum || work(4) == sum);
        for (int i = 1; i <= 4; ++i)
            w[i] = static_cast<int>(work(i));
        for (int i = 1; i <= 4; ++i)
            kind1Distractor(i);
    }

    void kind1Distractor(int i)
    {
        const QString sign = chance(0.25) ? QStringLiteral("-") : QString();
        QString base = p.B;
        if (chance(0.25))
            base = letterAt(kLetters21, draw(21));
        p.choices(i) = base + sign + num(w[i]);
    }

    void kind1Finish()
    {
        p.choices(5) = p.B + num(p.m + p.n);
        p.correct = 5;
        p.choiceMode = 3;
        finish([this](int i) { kind1Distractor(i); });
    }

    // Kind 2: the form (numerator exponent larger, equal or smaller).
    void kind2Form()
    {
        const int r = static_cast<int>(Rand(1, 7));
        p.form = r < 4 ? 1 : (r == 4 ? 2 : 3);
    }

    void kind2Values()
    {
        ChoiceOrder work;
        int w1 = 0, w2 = 0, w3 = 0;
        do {
            RandomOrder(14, 3, work);
            w1 = static_cast<int>(work(1)) + 1;
            w2 = static_cast<int>(work(2)) + 1;
            w3 = static_cast<int>(work(3)) + 1;
        } while (std::abs(w3 - w2) == 1);
        if (p.form == 1 && w3 > w2)
            std::swap(w2, w3);
        if (p.form == 2)
            w3 = w2;
        if (p.form == 3 && w3 < w2)
            std::swap(w2, w3);
        p.b = w1;
        p.m = w2;
        p.n = w3;
        p.B = num(p.b);
    }

    // Kind 2: the right power, the powers of the usual slips and random powers; rebuilt until the
    // four texts differ and no wrong one has the value of the right one. Box 5 is "None of the
    // above".
    void kind2Choices()
    {
        const int m = p.m, n = p.n, d = m - n;
        const QString &B = p.B;
        const auto powerText = [&](int e) { return B + "^" + num(e) + "^"; };
        const auto reciprocalText = [&](int e) { return "1/" + B + "^" + num(e) + "^"; };
        p.correct = 1;
        p.choiceMode = 2;
        for (;;) {
            for (int i = 1; i <= 5; ++i)
                p.choices(i) = QString();
            if (d > 0)
                p.choices(1) = powerText(d);
            else if (d < 0)
                p.choices(1) = reciprocalText(-d);
            else
                p.choices(1) = QStringLiteral("1");
            int k = 2;
            if (m + n != d)
                p.choices(k++) = powerText(m + n);
            bool skipProduct = false;
            if (m * n >= 60) {
                const int e = d - n;
                if (e > 0) {
                    p.choices(k++) = powerText(e);
                } else if (e < 0) {
                    p.choices(k++) = reciprocalText(-e);
                    skipProduct = true;
                }
            }
            if (!skipProduct && m * n != d && m * n != m + n)
                p.choices(k++) = powerText(m * n);
            while (k < 5) {
                ChoiceOrder work;
                RandomOrder(14, 1, work);
                const int e = static_cast<int>(work(1)) + 1;
                if (e == d || e == -d)
                    continue;
                p.choices(k++) = d >= 0 ? powerText(e) : reciprocalText(e);
            }
            if (AllDifferent(4, p.choices) && !anyWrongChoiceHasKeyValue(4))
                break;
        }
        for (int i = 1; i <= 4; ++i)
            p.choices(i).replace(QStringLiteral("^1^"), QString());
    }

    // Kind 3: (B . X)^m with a number or a letter for B.
    void kind3Generator()
    {
        for (;;) {
            p.form = draw(2) + 1;
            p.b = draw(8) + 2;
            p.B = num(p.b);
            if (p.form == 2) {
                p.b = 0;
                p.B = letterAt(kLetters17, draw(17));
            }
            p.X = letterAt(kLetters17, draw(17));
            if (p.B == p.X)
                continue;
            if (p.form == 2 && p.B > p.X)
                std::swap(p.B, p.X);
            break;
        }
        do
            p.m = draw(8) + 2;
        while (power(p.b, p.m) > 9999);
        pf::Rnd(); // a draw whose value is not used
        const QString Rm = raisedDigit(p.m);
        const QString &B = p.B, &X = p.X;
        p.correct = 1;
        p.choiceMode = 3;
        if (p.form == 2) {
            p.choices(1) = B + Rm + kDot + X + Rm;
            const auto wrongExponentOnOne = [&] {
                const QString Rw = raisedDigit(drawExponentOtherThan(p.m));
                p.choices(2) = B + Rm + kDot + X + Rw;
                if (chance(0.5))
                    p.choices(2) = B + Rw + kDot + X + Rm;
            };
            const auto oneWithoutPower = [&] {
                p.choices(3) = B + Rm + kDot + X;
                if (chance(0.5))
                    p.choices(3) = B + kDot + X + Rm;
            };
            const auto anotherLetter = [&] {
                QString Z;
                do
                    Z = letterAt(kLetters21, draw(21));
                while (Z == B || Z == X);
                p.choices(4) = Z + Rm + kDot + X + Rm;
                if (chance(0.5))
                    p.choices(4) = B + Rm + kDot + Z + Rm;
            };
            const auto wrongExponentOnBoth = [&] {
                const QString Rw = raisedDigit(drawExponentOtherThan(p.m));
                p.choices(5) = B + Rw + kDot + X + Rw;
            };
            wrongExponentOnOne();
            oneWithoutPower();
            anotherLetter();
            wrongExponentOnBoth();
            finish([&](int i) {
                switch (i) {
                case 2:
                    wrongExponentOnOne();
                    break;
                case 3:
                    oneWithoutPower();
                    break;
                case 4:
                    anotherLetter();
                    break;
                default:
                    wrongExponentOnBoth();
                    break;
                }
            });
            return;
        }
        const QString value = num(power(p.b, p.m));
        p.choices(1) = value + kDot + X + Rm;
        const double big = power(p.b, p.m + 2);
        const auto wrongExponent = [&] {
            p.choices(2) = value + kDot + X + raisedDigit(drawExponentOtherThan(p.m));
        };
        // A wrong number (b^(m+2) over a divisor) with a random or the right exponent.
        const auto wrongNumber = [&](int k, int divisor) {
            p.choices(k) = num(std::floor(big / divisor)) + kDot + X;
            if (chance(0.5))
                p.choices(k) += pf::Chr(draw(8) + 144);
            else
                p.choices(k) += Rm;
        };
        for (;;) {
            ChoiceOrder work;
            RandomOrder(40, 3, work);
            wrongExponent();
            for (int k = 3; k <= 5; ++k)
                wrongNumber(k, static_cast<int>(work(k - 2)));
            if (p.choices(3) != p.choices(1) && p.choices(4) != p.choices(1) &&
                p.choices(5) != p.choices(1))
                break;
        }
        finish([&](int i) {
            if (i == 2)
                wrongExponent();
            else
                wrongNumber(i, draw(40) + 1);
        });
    }

    // Kind 4: (B^m)^n with a number or a letter for B.
    void kind4Generator()
    {
        bool newForm = true;
        for (;;) {
            if (newForm)
                p.form = draw(2) + 1;
            p.b = draw(8) + 2;
            p.B = num(p.b);
            if (p.form == 2) {
                p.b = 0;
                p.B = letterAt(kLetters18, draw(18));
            }
            p.m = draw(8) + 2;
            p.n = draw(8) + 2;
            newForm = true;
            if (p.m == p.n || (p.form == 1 && (p.b == p.m || p.b == p.n)))
                continue;
            const int mn = p.m * p.n;
            const int b = p.b;
            if ((b == 2 && mn > 13) || (b == 3 && mn > 8) || (b == 4 && mn > 6) ||
                ((b == 5 || b == 6) && mn > 5) || (b > 6 && mn > 4)) {
                newForm = false;
                continue;
            }
            break;
        }
        const int mn = p.m * p.n;
        const QString Rm = raisedDigit(p.m), Rn = raisedDigit(p.n);
        const QString &B = p.B;
        p.correct = 1;
        p.choiceMode = 3;
        const auto maybeNegative = [&](int k) {
            if (chance(0.5))
                p.choices(k) = "-" + p.choices(k);
        };
        if (p.form == 2) {
            p.choices(1) = B + raisedDigits(mn);
            const auto sideBySide = [&] {
                p.choices(2) = B + Rm + Rn;
                maybeNegative(2);
            };
            const auto difference = [&] {
                const int e = p.m - p.n;
                p.choices(3) = B + (e < 0 ? kGenMinus : QString()) + raisedDigit(std::abs(e));
                maybeNegative(3);
            };
            const auto sum = [&] {
                QString E = raisedDigits(p.m + p.n);
                if (chance(0.5))
                    E = kGenMinus + E;
                p.choices(4) = B + E;
                maybeNegative(4);
            };
            const auto randomDigits = [&] {
                QString E;
                do {
                    const float r1 = pf::Rnd();
                    const float r2 = pf::Rnd();
                    E = pf::Chr(static_cast<int>(r1 * 9) + 144) +
                        pf::Chr(static_cast<int>(r2 * 9) + 144);
                } while (E == Rm + Rn);
                if (chance(0.5))
                    E = kGenMinus + E;
                p.choices(5) = B + E;
                maybeNegative(5);
            };
            sideBySide();
            difference();
            sum();
            randomDigits();
            finish([&](int i) {
                switch (i) {
                case 2:
                    sideBySide();
                    break;
                case 3:
                    difference();
                    break;
                case 4:
                    sum();
                    break;
                default:
                    randomDigits();
                    break;
                }
            });
            return;
        }
        const double C = power(p.b, mn);
        p.choices(1) = num(C);
        const auto oneFactorLess = [&] {
            p.choices(2) = num(std::floor(C / p.b));
            maybeNegative(2);
            pf::Rnd(); // a draw whose value is not used
        };
        const auto innerPower = [&] {
            p.choices(3) = num(power(p.b, p.m));
            maybeNegative(3);
            pf::Rnd(); // a draw whose value is not used
        };
        // A random value, drawn again until its text differs from every choice before it.
        const auto randomValue = [&](int k) {
            for (;;) {
                int v = 0;
                do
                    v = draw(9999) + 1;
                while (v == C);
                p.choices(k) = num(v);
                maybeNegative(k);
                bool repeats = false;
                for (int j = 1; j < k; ++j)
                    repeats = repeats || p.choices(k) == p.choices(j);
                if (!repeats)
                    break;
            }
        };
        oneFactorLess();
        innerPower();
        randomValue(4);
        randomValue(5);
        finish([&](int i) {
            switch (i) {
            case 2:
                oneFactorLess();
                break;
            case 3:
                innerPower();
                break;
            default:
                randomValue(i);
                break;
            }
        });
    }

    // Kind 5: (Q X^m . Y^n)^p.
    void kind5Generator()
    {
        do {
            p.q = 0;
            if (chance(0.5))
                p.q = draw(8) + 2;
            p.X = letterAt(kLetters21, draw(21));
            p.m = draw(8) + 2;
            do
                p.Y = letterAt(kLetters21, draw(21));
            while (p.Y == p.X);
            p.n = draw(8) + 2;
            p.p = drawExponentOtherThan(p.n);
        } while (power(p.q, p.p) > 999);
        p.form = p.q != 0 ? 1 : 2;
        p.b = p.q;
        p.B = p.q != 0 ? num(p.q) : QString();
        const int m = p.m, n = p.n, pw = p.p;
        const QString &X = p.X, &Y = p.Y, &Q = p.B;
        const QString QP = p.q != 0 ? num(power(p.q, pw)) : QString();
        const QString E1 = raisedDigits(m * pw), E2 = raisedDigits(n * pw);
        const QString E3 = raisedDigits(m + pw), E4 = raisedDigits(n + pw);
        const QString E5 = raisedDigits(10 * m + pw), E6 = raisedDigits(10 * n + pw);
        p.correct = 1;
        p.choiceMode = 3;
        p.choices(1) = QP + X + E1 + kDot + Y + E2;
        const auto randomExponents = [&] {
            do {
                const float r1 = pf::Rnd();
                const float r2 = pf::Rnd();
                p.choices(2) = X + pf::Chr(static_cast<int>(r1 * 8) + 145) + kDot + Y +
                               pf::Chr(static_cast<int>(r2 * 8) + 145);
            } while (p.choices(2) == p.choices(1));
        };
        const auto anotherLetter = [&] {
            QString Z;
            do
                Z = letterAt(kLetters21, draw(21));
            while (Z == X || Z == Y);
            p.choices(5) = QP + Z + E1 + kDot + Y + E2;
            if (chance(0.5))
                p.choices(5) = QP + X + E1 + kDot + Z + E2;
        };
        if (p.q != 0)
            p.choices(2) = Q + X + E1 + kDot + Y + E2;
        else
            randomExponents();
        p.choices(3) = QP + X + E3 + kDot + Y + E4;
        p.choices(4) = QP + X + E5 + kDot + Y + E6;
        if (p.q != 0)
            p.choices(5) = num(p.q * pw) + X + E1 + kDot + Y + E2;
        else
            anotherLetter();
        // Only the choices with draws of their own are drawn again; with a number in front,
        // choice 5 is drawn with a replaced letter instead when q x p is q^p (2 x 2 = 2^2).
        finish(
            [&](int i) {
                if (i == 2)
                    randomExponents();
                else
                    anotherLetter();
            },
            [&](int i) { return i == 5 || (i == 2 && p.q == 0); });
    }

  private:
    // Whether a wrong one of choices 1 to `count` has the value of the right one.
    bool anyWrongChoiceHasKeyValue(int count) const
    {
        const AnswerValue key = ValueOfAnswer(p.choiceText(p.correct));
        for (int i = 1; i <= count; ++i)
            if (i != p.correct && SameValue(ValueOfAnswer(p.choiceText(i)), key))
                return true;
        return false;
    }

    // The last step of every kind: while a wrong choice repeats the text of another choice or
    // has the value of the right one, it is drawn again with its own draws, so that a seed still
    // rebuilds the same problem. Of two wrong choices with one text, the later one is drawn
    // again, or the earlier one when the later one is fixed by the problem's numbers.
    void finish(
        const std::function<void(int)> &redraw,
        const std::function<bool(int)> &drawn = [](int) { return true; })
    {
        for (;;) {
            int offending = 0;
            const QString keyText = p.choiceText(p.correct);
            const AnswerValue key = ValueOfAnswer(keyText);
            for (int i = 1; i <= 5 && offending == 0; ++i) {
                if (i == p.correct)
                    continue;
                const QString text = p.choiceText(i);
                if (text == keyText || SameValue(ValueOfAnswer(text), key)) {
                    offending = i;
                    break;
                }
                for (int j = 1; j < i && offending == 0; ++j)
                    if (j != p.correct && text == p.choiceText(j))
                        offending = drawn(i) ? i : j;
            }
            if (offending == 0)
                return;
            if (!drawn(offending))
                pf::EndWithMessage(QStringLiteral("Review of Powers and Exponents: choice ") +
                                   num(offending) + QStringLiteral(" cannot be drawn again"));
            redraw(offending);
        }
    }

    Problem &p;
    int w[5] = {};
};

void drawKindAndValues(Problem &p, bool problem)
{
    p.kind = static_cast<int>(Rand(1, 5));
    Generator g(p);
    switch (p.kind) {
    case 1:
        g.kind1Values();
        if (problem) {
            g.kind1Distractors();
            g.kind1Finish();
        }
        break;
    case 2:
        g.kind2Form();
        g.kind2Values();
        if (problem)
            g.kind2Choices();
        break;
    case 3:
        g.kind3Generator();
        break;
    case 4:
        g.kind4Generator();
        break;
    default:
        g.kind5Generator();
        break;
    }
}

// The order of the boxes, as the problem screen of each kind shuffles it.
void drawOrder(Problem &p)
{
    if (p.kind == 2) {
        RandomOrder(4, 4, p.order);
        p.order(5) = 5;
    } else {
        RandomOrder(5, 5, p.order);
    }
}

} // namespace

// ---- Problems -----------------------------------------------------------------------------------

QString Problem::choiceText(int k) const
{
    const QString &c = choices(k);
    switch (kind) {
    case 1:
        return c.left(1) + "^" + c.mid(1) + "^";
    case 2:
        return k == 5 ? QStringLiteral("None of the above") : c;
    default: {
        QString text = c;
        text.replace(kGenMinus, kRaisedMinus);
        return ExponentCharsToCarets(text);
    }
    }
}

QString Problem::boxText(int i) const
{
    return choiceText(static_cast<int>(order(i)));
}

Problem DrawProblem()
{
    Problem p;
    drawKindAndValues(p, true);
    drawOrder(p);
    return p;
}

Problem DrawWorkedSolutionValues()
{
    Problem p;
    drawKindAndValues(p, false);
    return p;
}

AnswerValue ValueOfAnswer(const QString &caretText)
{
    AnswerValue value;
    QString s = caretText;
    double sign = 1;
    if (s.startsWith(QLatin1Char('-'))) {
        sign = -1;
        s = s.mid(1);
    }
    bool reciprocal = false;
    if (s.startsWith(QStringLiteral("1/"))) {
        reciprocal = true;
        s = s.mid(2);
    }
    QMap<QChar, int> letters;
    double number = 1;
    int i = 0;
    bool any = false;
    const auto readExponent = [&](int &e) {
        e = 1;
        if (i >= s.size() || s[i] != QLatin1Char('^'))
            return true;
        const int close = s.indexOf(QLatin1Char('^'), i + 1);
        if (close < 0)
            return false;
        QString inner = s.mid(i + 1, close - i - 1);
        inner.replace(kRaisedMinus, QStringLiteral("-"));
        bool ok = false;
        e = inner.toInt(&ok);
        i = close + 1;
        return ok;
    };
    while (i < s.size()) {
        const QChar c = s[i];
        if (c == kDot[0]) {
            ++i;
        } else if (c.isDigit()) {
            int start = i;
            while (i < s.size() && s[i].isDigit())
                ++i;
            const double factor = s.mid(start, i - start).toDouble();
            int e = 1;
            if (!readExponent(e))
                return value;
            number *= std::pow(factor, e);
            any = true;
        } else if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) {
            ++i;
            int e = 1;
            if (!readExponent(e))
                return value;
            letters[c] += e;
            any = true;
        } else {
            return value;
        }
    }
    if (!any)
        return value;
    value.valid = true;
    value.number = sign * (reciprocal ? 1 / number : number);
    for (auto it = letters.cbegin(); it != letters.cend(); ++it)
        if (it.value() != 0)
            value.letters.append({it.key(), reciprocal ? -it.value() : it.value()});
    return value;
}

bool SameValue(const AnswerValue &a, const AnswerValue &b)
{
    if (!a.valid || !b.valid || a.letters != b.letters)
        return false;
    return std::abs(a.number - b.number) <=
           1e-12 * std::max(std::abs(a.number), std::abs(b.number));
}

// ---- The lesson ---------------------------------------------------------------------------------

namespace
{

class Lesson final : public LessonTemplate
{
  protected:
    QString title() const override { return QStringLiteral("Review of Powers and Exponents"); }
    int16_t screenCount() const override { return 6; }

    void conceptScreen(int16_t k) override
    {
        switch (k) {
        case 1:
            screen1();
            break;
        case 2:
            screen2();
            break;
        case 3:
            screen3();
            break;
        case 4:
            screen4();
            break;
        case 5:
            screen5();
            break;
        default:
            screen6();
            break;
        }
    }

    void workedSolution() override
    {
        pr = DrawWorkedSolutionValues();
        switch (pr.kind) {
        case 1:
            worked1();
            break;
        case 2:
            worked2();
            break;
        case 3:
            worked3();
            break;
        case 4:
            worked4();
            break;
        default:
            worked5();
            break;
        }
    }

    void problem() override
    {
        pr = Problem();
        pr.kind = static_cast<int>(Rand(1, 5));
        switch (pr.kind) {
        case 1:
            problem1();
            break;
        case 2:
            problem2();
            break;
        case 3:
            problem3();
            break;
        case 4:
            problem4();
            break;
        default:
            problem5();
            break;
        }
    }

  private:
    // ---- Small helpers ----------------------------------------------------------------------
    void at(double r, double c)
    {
        row = r;
        col = c;
        LessonLocate();
    }

    static void heading(int16_t target, const QString &text, float r, float c, int16_t size,
                        int32_t colour, int32_t shadow, int16_t thickness, int16_t boxStyle)
    {
        PrintNiceHeading(target, text, r, c, QString(), -1, 0, size, colour, shadow, thickness,
                         boxStyle);
    }

    // A comment-box heading: black titles with a white shadow, red rules, black conditions.
    static void boxHeading(int16_t box, const QString &text, float r, float c, int16_t size,
                           int32_t colour, int16_t thickness)
    {
        heading(box, text, r, c, size, colour, kWhite, thickness, 1);
    }

    static void ruleBox(int16_t box, float r, float ht, float width)
    {
        picCommentBoxPrepare2(box, r, 0, width, ht, kLightCyan, kRed, 15, 0);
        picCommentBoxShow(box);
    }

    // A note label with an arrow from the centre of its box along row r to column toCol.
    static void noteWithArrow(int16_t i, float labelRow, float labelCol, const QString &text,
                              int32_t colour, double arrowRow, double toCol)
    {
        lblNotesPrepare(i, labelRow, labelCol, text, colour, kBlack, QString(), -1, 0, 12);
        lblNotesShow(i);
        ctrlGetCenter(frmPR->picNotes(i));
        kbDrawArrow1Segment(arrowRow, gCtrlCenter(2), arrowRow, toCol, colour, QStringLiteral("NA"),
                            QStringLiteral("A"));
    }

    // The boxes of kinds 3 to 5: five in two columns, each choice printed with its exponents.
    void showRaisedChoices(double answerRowValue)
    {
        RandomOrder(5, 5, pr.order);
        order = pr.order;
        row = answerRowValue;
        gChoiceCount = 5;
        picAnswerSetParameters(2, 14, 1, 21, 0, 15, 50, 27);
        picAnswerLayout();
        if (pr.kind != 3)
            Locate(10, 1);
        for (int16_t i = 1; i <= 5; ++i) {
            picAnswerLocatePixel(i, 10, 55);
            picAnswerkbPrintExponentExpression(i, pr.boxText(i), 14);
        }
        askAnswer();
    }

    void askAnswer()
    {
        correct = pr.correct;
        choiceMode = pr.choiceMode;
        answerRow = row;
        for (int i = 1; i <= 5; ++i)
            choices(i) = pr.choices(i);
        LessonReviewCheck();
    }

    static void wbBullet(const QString &text) { wbWordWrapIndent(kBullet + text, 3); }

    static void bulletNarrow(const QString &text) { WordWrapIndentNarrow(kBullet + text, 3, 38); }

    // ---- Concept screens --------------------------------------------------------------------
    void screen1()
    {
        Locate(3, 1);
        WordWrap38(QStringLiteral("Let's begin our study of calculus by reviewing some ") +
                   QStringLiteral("of the important rules for using \\cpowers and exponents\\z."));
        LessonContinue();
        kbLineFeed();
        WordWrap38(QStringLiteral("Let's start by reviewing the \\ydefinition\\z of exponent."));
        LessonContinue();
    }

    void screen2()
    {
        Locate(2.5, 1);
        WordWrap38(QStringLiteral("Look at this multiplication:"));
        kbLineFeed();
        kbDrawBoxFilled(4, 10, 4.7f, 30, rgb(224, 224, 224));
        SetDontEraseBackground();
        const QString times = pf::Chr(141);
        kbColorPrint(QStringLiteral("             7 ") + times + " 7 " + times + " 7 " + times +
                         " 7",
                     kBlack);
        RestoreEraseBackground();
        LessonContinue();
        kbLineFeed();
        WordWrap38(QStringLiteral("There are 4 factors.  Each factor has the value 7."));
        LessonContinue();
        kbLineFeed();
        WordWrap38(QStringLiteral("Here's how we can write the same expression using an ") +
                   QStringLiteral("\\yexponent\\z:"));
        LessonContinue();
        heading(0, QStringLiteral("7"), 13, 17.6f, 48, kWhite, kRed, 1, 0);
        heading(0, QStringLiteral("4"), 12.5f, 20, 36, kWhite, kRed, 1, 0);
        LessonContinue();
        Locate(17.5, 1);
        WordWrap(QStringLiteral("The ") + AddQuotes(QStringLiteral("7")) +
                 QStringLiteral(" is called the \\cBASE\\z."));
        LessonContinue();
        noteWithArrow(1, 14.22f, 7, QStringLiteral(" BASE "), kCyan, 14, 16.2);
        LessonContinue();
        Locate(19, 1);
        WordWrap38(QStringLiteral("The ") + AddQuotes(QStringLiteral("4")) +
                   QStringLiteral(" is called the \\yEXPONENT\\z.  It tells ") +
                   QStringLiteral("how many times the base is used as a factor."));
        LessonContinue();
        noteWithArrow(2, 13.12f, 26, QStringLiteral(" EXPONENT "), kYellow, 12.92, 22);
        LessonContinue();
        Locate(22.5, 1);
        kbPrints(QStringLiteral("The expression \"7"));
        kbPrintExponent1(QStringLiteral("4"), 15);
        WordWrap(QStringLiteral("\" is called a \\gPOWER\\z."));
        LessonContinue();
    }

    void screen3()
    {
        row = 2.5;
        col = 1;
        LessonLocate();
        WordWrap38(QStringLiteral("Here are several other important facts about exponents that ") +
                   QStringLiteral("you should know."));
        LessonContinue();

        ruleBox(1, 6, 5, 39);
        boxHeading(1, QStringLiteral("Zero Exponent"), 1, -1, 18, kBlack, 2);
        boxHeading(1, QStringLiteral("a^0^ = 1"), 2.5f, 17.5f, 24, kRed, 0);
        boxHeading(1,
                   QStringLiteral("where ") + AddQuotes(QStringLiteral("a")) +
                       QStringLiteral(" is any number other than 0"),
                   4.5f, -1, 14, kBlack, 0);
        LessonContinue();

        ruleBox(2, 11.5f, 6.3f, 39);
        boxHeading(2, QStringLiteral("Negative Exponent"), 1, -1, 18, kBlack, 2);
        boxHeading(2, QStringLiteral("a^-m^ ="), 3.2f, 16, 24, kRed, 0);
        boxHeading(2, QStringLiteral("1"), 2.1f, 22, 24, kRed, 0);
        boxHeading(2, QStringLiteral("a^m^"), 3.9f, 21.5f, 24, kRed, 0);
        gDrawTarget = 2;
        kbDrawHorizLineWithColor(3.35f, 21.4f, 23.3f, 3, kRed);
        boxHeading(2,
                   QStringLiteral("for any nonzero number ") + AddQuotes(QStringLiteral("a")) +
                       QStringLiteral(" and any integer ") + AddQuotes(QStringLiteral("m")),
                   5.6f, -1, 14, kBlack, 0);
        LessonContinue();

        kbDrawBoxFilled(18.3f, 1.5f, 23.6f, 39.4f, kLightCyan);
        SetDontEraseBackground();
        heading(0, QStringLiteral("Rational Exponents"), 18.6f, -1, 18, kBlack, kWhite, 2, 0);
        heading(0,
                QStringLiteral("If a and its n-th root are real numbers, and m and n are ") +
                    QStringLiteral("positive numbers:"),
                20.2f, 2, 14, kBlack, kWhite, 0, 0);

        SetColor(kRed);
        Locate(22.8, 15);
        kbPrints(QStringLiteral("a"));
        kbPrintSmallFraction(QStringLiteral("m"), QStringLiteral("n"), 14);
        SetDontEraseBackground();
        kbPrints(QStringLiteral(" =  "));
        kbPrintWithRadicals(QStringLiteral("`a`"), 0.3);
        Locate(22.3, 20.6);
        kbPrintExponent1(QStringLiteral("n"), 14);
        pf::PictureBox &window = *frmPR->pnlLesson;
        window.setFontSize(32);
        window.setFontBold(false);
        Locate(22.3, 19.2);
        kbPrints(QStringLiteral("("));
        Locate(22.3, 22.9);
        kbPrints(QStringLiteral(")"));
        window.setFontSize(20);
        window.setFontBold(true);
        Locate(22.3, 23.8);
        kbPrintExponent1(QStringLiteral("m"), 14);
        RestoreEraseBackground();
        LessonContinue();
    }

    void screen4()
    {
        Locate(3, 1);
        WordWrap38(QStringLiteral("The rules below can be used whenever we are multiplying or ") +
                   QStringLiteral("dividing two powers with \\ythe same base\\z."));
        LessonContinue();

        ruleBox(1, 7.3f, 6.7f, 36);
        boxHeading(1, QStringLiteral("Rule For Multiplying Powers"), 1, -1, 20, kBlack, 2);
        boxHeading(1, QStringLiteral("a^m^ ^.^ a^n^ = a^m+n^"), 3, -1, 24, kRed, 0);
        boxHeading(1, QStringLiteral("for all positive integers m and n"), 5.8f, -1, 14, kBlack, 0);
        LessonContinue();

        ruleBox(2, 15.5f, 7, 36);
        boxHeading(2, QStringLiteral("Rule For Dividing Powers"), 1, -1, 20, kBlack, 2);
        boxHeading(2, QStringLiteral("a^m^"), 2.5f, 15, 24, kRed, 0);
        boxHeading(2, QStringLiteral("a^n^"), 4.5f, 15.1f, 24, kRed, 0);
        boxHeading(2, QStringLiteral("= a^m-n^"), 3.5f, 18, 24, kRed, 0);
        boxHeading(2, QStringLiteral("for any integers m and n, and any nonzero number a"), 6.3f,
                   -1, 14, kBlack, 0);
        gDrawTarget = 2;
        kbDrawHorizLineWithColor(3.8f, 14.8f, 16.5f, 3, kRed);
        LessonContinue();
    }

    void screen5()
    {
        Locate(3, 1);
        WordWrap38(QStringLiteral("Here are three additional rules for working with powers:"));
        LessonContinue();
        const auto rule = [](int16_t box, float r, float ht, const QString &name,
                             const QString &formula, const QString &condition, float condRow) {
            ruleBox(box, r, ht, 36);
            boxHeading(box, name, 1, -1, 20, kBlack, 2);
            boxHeading(box, formula, 3, -1, 24, kRed, 0);
            boxHeading(box, condition, condRow, -1, 14, kBlack, 0);
        };
        rule(1, 6, 5.7f, QStringLiteral("Power of a Product"), QStringLiteral("(ab)^m^ = a^m^b^m^"),
             QStringLiteral("for any real numbers a and b and integer m"), 5.3f);
        LessonContinue();
        rule(2, 12.3f, 5.7f, QStringLiteral("Power of a Power"),
             QStringLiteral("(a^m^)^n^ = a^mn^"),
             QStringLiteral("for any real number a and integers m and n"), 5.3f);
        LessonContinue();
        rule(3, 18.7f, 5.5f, QStringLiteral("Power of a Monomial"),
             QStringLiteral("(a^m^b^n^)^p^ = a^mp^b^np^"),
             QStringLiteral("for any real numbers a and b and any integers m, n, and p"), 5.1f);
        LessonContinue();
    }

    void screen6()
    {
        Locate(3, 1);
        WordWrap38(QStringLiteral("Now let's look at examples that will illustrate how we can ") +
                   QStringLiteral("use the rules of powers and exponents."));
        LessonContinue();
    }

    // ---- Kind 1: product of powers ----------------------------------------------------------
    QString kind1Statement() const
    {
        return pr.B + "^" + num(pr.m) + "^ " + kDot + " " + pr.B + "^" + num(pr.n) + "^";
    }

    void problem1()
    {
        at(1.8, 1);
        Generator g(pr);
        g.kind1Values();
        g.kind1Distractors();
        Locate(3.8, 1);
        WordWrap(QStringLiteral("Simplify:"));
        at(6, 12);
        kbPrintExponentExpression(kind1Statement(), 14);
        g.kind1Finish();
        gChoiceCount = 5;
        picAnswerSetParameters(2, 14, 1, 21, 0, 15, 50, 27);
        picAnswerLayout();
        RandomOrder(5, 5, pr.order);
        order = pr.order;
        for (int16_t i = 1; i <= 5; ++i) {
            at(2 * i + 8, 1);
            picAnswerLocatePixel(i, 10, 55);
            picAnswerkbPrintExponentExpression(i, pr.boxText(i), 14);
        }
        askAnswer();
    }

    void worked1()
    {
        const QString &B = pr.B;
        const QString M = num(pr.m), N = num(pr.n);
        at(1.8, 1);
        Locate(3.8, 1);
        WordWrap(QStringLiteral("Simplify:"));
        at(6, 12);
        kbPrintExponentExpression(kind1Statement(), 14);
        LessonContinue();

        int16_t columns = 36;
        float height = 14.5f;
        wbPrepare(9, columns, height, kWhite, kBlack);
        wbShow();
        wbLocate(1, 1);
        wbBullet(QStringLiteral(" Since both terms have the same base, we can use this rule:"));
        wbLocate(3.5, 12);
        wbSetColor(kRed);
        wbkbPrintExponentExpression(QStringLiteral("a^m^") + kDot + QStringLiteral("a^n^ = a^m+n^"),
                                    14);
        wbSetColor(kBlack);
        LessonContinue();

        wbLocate(4.8, 1);
        wbBullet(QStringLiteral(" Since both terms have the base ") + B + ", " +
                 QStringLiteral("the product will also have the base ") + B + ".");
        LessonContinue();

        Anim2(6, 12, 1, 1, 2, 1.5, 150, 0);
        Anim2(7.5, 12, 1, 1, 4, 10, 150, 1);
        Anim2(7.5, 22, 1, 1, 1, 1.5, 150, 1);
        Locate(6, 20);
        kbPrint(QStringLiteral("="));
        LessonContinue();

        wbLocate(8, 1);
        wbBullet(QStringLiteral(" The exponent of the product is the \\rsum\\z ") +
                 QStringLiteral("of the exponents of the two terms (") + M + " and " + N + ").");
        LessonContinue();

        Anim2(5, 13, 1, 1.5, 1, 1, 250, 0);
        Anim2(4, 13, 1, 1.5, 4, 10, 250, 1);
        Anim2(4, 23, 1, 1.5, 2, 1, 250, 1);
        Delay(0.3);
        Locate(6, 24);
        kbPrintExponent1(QStringLiteral("+"), 14);
        Delay(0.3);
        Anim2(5, 18, 1, 1.5, 1, 1, 250, 0);
        Anim2(4, 18, 1, 1.5, 4, 7, 250, 1);
        Anim2(4, 25, 1, 1.5, 2, 1, 250, 1);
        LessonContinue();

        const QString S = num(M.toInt() + N.toInt());
        wbLocate(11.5, 1);
        wbBullet(" " + B + "^" + M + "+" + N + "^ " + QStringLiteral("is the same as ") + B + "^" +
                 S + "^.");
        LessonContinue();

        Locate(6, 27);
        kbPrintExponentExpression("=  " + B + "^" + S + "^", 14);
        LessonContinue();

        wbLocate(13, 1);
        wbBullet(QStringLiteral(" Our final answer is: ") + B + "^" + S + "^");
        kbDrawBox(5.5f, 28.5f, 6.5f, 32, kCyan, 2);
        LessonContinue();
    }

    // ---- Kind 2: quotient of powers ---------------------------------------------------------
    void kind2Statement()
    {
        at(5, 17);
        Locate(6, 17);
        PrintFraction(pr.B + "^" + num(pr.m) + "^", pr.B + "^" + num(pr.n) + "^");
        at(6, 23);
        kbPrint(QStringLiteral("= ?"));
    }

    void problem2()
    {
        at(1.8, 1);
        Generator g(pr);
        g.kind2Form();
        g.kind2Values();
        kind2Statement();
        g.kind2Choices();
        gChoiceCount = 5;
        picAnswerSetParameters(4, 14, 3, 16, 29, 10, 90, 20);
        picAnswerLayout();
        RandomOrder(4, 4, pr.order);
        pr.order(5) = 5;
        order = pr.order;
        for (int16_t i = 1; i <= 4; ++i) {
            picAnswerLocate(i, 2.2, 5.5);
            const QString text = pr.boxText(i);
            if (text.contains(QLatin1Char('/')))
                picAnswerPrintFractionString(i, text);
            else
                picAnswerkbPrintExponentExpression(i, text, 14);
        }
        picAnswerSetFont(5, QStringLiteral("Times New Roman"), -1, 18);
        picAnswerLocate(5, 1.6, 4.2);
        picAnswerkbPrint(5, QStringLiteral("None of"));
        picAnswerLocate(5, 2.8, 4.2);
        picAnswerkbPrint(5, QStringLiteral("the above"));
        picAnswerRestorePelkoFont(5);
        row = 14;
        askAnswer();
    }

    void worked2()
    {
        const QString &B = pr.B;
        const QString M = num(pr.m), N = num(pr.n);
        const int d = pr.m - pr.n;
        const QString D = num(d);
        const double LB = B.size(), LM = M.size(), LN = N.size(), LD = D.size();
        at(1.8, 1);
        kind2Statement();
        LessonContinue();

        int16_t columns = 36;
        float height = 12.5f;
        wbPrepare(11, columns, height, kWhite, kBlack);
        wbShow();
        wbLocate(1, 1);
        wbBullet(QStringLiteral(" Since both terms have the same base, we can use this rule:"));
        wbSetColor(kRed);
        wbLocate(4.5, 15);
        wbPrintFraction(QStringLiteral("a^m^"), QStringLiteral("a^n^"));
        wbLocate(4.5, 18);
        wbkbPrintExponentExpression(QStringLiteral("= a^m-n^"), 14);
        wbSetColor(kBlack);
        LessonContinue();

        at(6, 25);
        kbPrint(B);
        const double offM = LM < LN ? 0.5 : 0;
        const double offN = LM > LN ? 0.5 : 0;
        Anim2(5, 17 + LB + offM, LM, 1, 4, 8 - offM, 100, -1);
        Anim2(7, 17 + LB + offN, LN, 1, 4, LM + 9 - offN, 100, -1);
        LessonMove(5, 25 + LB, LM, 1, 2, 1, 100, 1);
        LessonMove(7, 26 + LB + LM, LN, 1, 1, 1, 100, 1);
        at(6, 25 + LB + LM);
        kbPrintExponentExpression(QStringLiteral("^-^"), 14);
        LessonContinue();

        wbLocate(7, 1);
        wbBullet(QStringLiteral(" The value of ") + M + "-" + N + " = " + D +
                 QStringLiteral(". We can replace it in our answer."));
        LessonContinue();

        at(6, 26 + LB + LM + LN);
        kbPrintExponentExpression("= " + B + "^" + D + "^", 14);
        LessonContinue();

        if (d <= 0) {
            LessonMove(5, 17, 22, 3, 3, 10, 100, 1);
            at(6, 18 + 2 * LB + LM + LN + LD);
            if (d < 0) {
                kbPrints(QStringLiteral("= "));
                PrintFraction(QStringLiteral("1"), B + "^" + num(-d) + "^");
            } else {
                kbPrint(QStringLiteral("= 1"));
            }
        }
        QString answer = B + "^" + D + "^";
        if (d < 0)
            answer = "1/" + B + "^" + num(std::abs(d)) + "^";
        else if (d == 0)
            answer = QStringLiteral("1");
        wbLocate(10, 1);
        wbkbPrintExponentExpression(
            kBullet + QStringLiteral(" Our final answer is ") + answer + ".", 14);
        LessonContinue();
    }

    // ---- Kind 3: power of a product ---------------------------------------------------------
    void kind3Statement()
    {
        Locate(4, 1);
        kbPrint(QStringLiteral("Simplify the following expression:"));
        at(6, 17);
        kbPrintExponentExpression("(" + pr.B + kDot + pr.X + ")^" + num(pr.m) + "^", 14);
    }

    void problem3()
    {
        at(2, 1);
        Generator(pr).kind3Generator();
        kind3Statement();
        showRaisedChoices(6);
    }

    void worked3()
    {
        const QString &B = pr.B, &X = pr.X;
        const QString M = num(pr.m);
        kind3Statement();
        at(10, 1);
        LessonContinue();
        kbDrawHorizLine(10, 1, 40, 2);
        Locate(11, 1);
        bulletNarrow(QStringLiteral(" We can simplify this expression using the rule ") + "\\c(a" +
                     kDot + "b)^m^ = a^m^" + kDot + "b^m^\\z.");
        LessonContinue();
        Locate(14, 1);
        bulletNarrow(QStringLiteral(" First, identify the two factors inside the parentheses."));
        LessonContinue();
        LessonMove(6, 17, 9, 1, 3, 4, 25, 0);
        at(6, 20);
        kbPrint(QStringLiteral("="));
        LessonMove(6, 14, 1, 1, 2, 1, 25, 0);
        LessonMove(7, 14, 1, 1, 4, 8, 25, 1);
        LessonMove(7, 22, 1, 1, 1, 1, 25, 1);
        at(6, 24);
        kbPrint(kDot);
        LessonMove(6, 16, 1, 1, 2, 1, 25, 0);
        LessonMove(7, 16, 1, 1, 4, 9, 25, 1);
        LessonMove(7, 25, 1, 1, 1, 1, 25, 1);
        LessonContinue();
        Locate(17, 1);
        bulletNarrow(QStringLiteral(" Next, identify the power."));
        LessonContinue();
        LessonMove(6, 18, 1, 1, 2, 1, 25, 0);
        LessonMove(7, 18, 1, 1, 4, 5, 25, 1);
        LessonMove(7, 23, 1, 1, 1, 1, 25, 1);
        LessonMove(6, 18, 1, 1, 2, 1, 25, 0);
        LessonMove(7, 18, 1, 1, 4, 8, 25, 1);
        LessonMove(7, 26, 1, 1, 1, 1, 25, 1);
        LessonContinue();
        if (pr.form == 1) {
            const QString T = num(power(pr.b, pr.m)) + X + "^" + M + "^";
            const double P = T.size() + 19;
            Locate(19, 1);
            bulletNarrow(QStringLiteral(" Our final answer is ") + B + "^" + M + "^" + kDot + X +
                         "^" + M + "^, " + QStringLiteral("which simplifies to ") + T + ".");
            Locate(8, 20);
            WordWrap("= " + T);
            noteWithArrow(1, 8.2f, 32, QStringLiteral(" Final Answer "), kCyan, 8, P + 2);
        } else {
            Locate(19, 1);
            bulletNarrow(QStringLiteral(" Our final answer is ") +
                         ExponentCharsToCarets(pr.choices(1)) + ".");
            noteWithArrow(1, 6.2f, 32, QStringLiteral(" Final Answer "), kCyan, 6, 28);
        }
        LessonContinue();
    }

    // ---- Kind 4: power of a power -----------------------------------------------------------
    void kind4Statement()
    {
        Locate(4, 1);
        WordWrap38(QStringLiteral("Simplify the following expression:"));
        at(6, 18);
        WordWrap(ExponentCharsToCarets("(" + pr.B + raisedDigit(pr.m) + ")" + raisedDigit(pr.n)));
    }

    void problem4()
    {
        at(2, 1);
        Generator(pr).kind4Generator();
        kind4Statement();
        showRaisedChoices(10);
    }

    void worked4()
    {
        const QString &B = pr.B;
        const QString M = num(pr.m), N = num(pr.n), MN = num(pr.m * pr.n);
        at(2, 1);
        kind4Statement();
        at(10, 1);
        kbDrawHorizLine(10, 1, 40, 2);
        LessonContinue();
        Locate(11, 1);
        bulletNarrow(QStringLiteral(" We can simplify this expression using the rule ") +
                     QStringLiteral("\\c(a^m^)^n^ = a^mn^\\z."));
        LessonContinue();
        at(14, 1);
        bulletNarrow(QStringLiteral(" First, identify the base in the expression."));
        LessonContinue();
        LessonMove(6, 16, 8, 1, 3, 4, 25, 0);
        at(6, 20);
        kbPrint(QStringLiteral("="));
        LessonMove(6, 15, 1, 1, 2, 1, 25, 0);
        LessonMove(7, 15, 1, 1, 4, 7, 25, 1);
        LessonMove(7, 22, 1, 1, 1, 1, 25, 1);
        LessonContinue();
        at(17, 1);
        bulletNarrow(QStringLiteral(" Next, identify the exponent inside the parentheses."));
        LessonContinue();
        LessonMove(6, 16, 1, 1, 2, 1, 25, 0);
        LessonMove(7, 16, 1, 1, 4, 7, 25, 1);
        LessonMove(7, 23, 1, 1, 1, 1, 25, 1);
        LessonContinue();
        at(20, 1);
        bulletNarrow(QStringLiteral(" Last, identify the exponent outside the parentheses."));
        LessonContinue();
        LessonMove(6, 18, 1, 1, 2, 1, 25, 0);
        LessonMove(7, 18, 1, 1, 4, 7, 25, 1);
        LessonMove(7, 25, 1, 1, 1, 1, 25, 1);
        at(6, 24);
        WordWrap(ExponentCharsToCarets(pf::Chr(156)));
        LessonContinue();
        LessonMove(14, 1, 40, 8, 1, 3, 50, 1);
        at(20, 1);
        bulletNarrow(" " + B + "^" + M + "." + N + "^" + QStringLiteral(" may be rewritten as ") +
                     B + "^" + MN + "^.");
        LessonContinue();
        at(8, 20);
        WordWraps("= " + B + "^" + MN + "^ ");
        LessonContinue();
        if (pr.form == 1) {
            WordWrap("= " + num(power(pr.b, pr.m * pr.n)));
            LessonContinue();
        }
    }

    // ---- Kind 5: power of a product of powers -----------------------------------------------
    QString kind5Expression() const
    {
        return ExponentCharsToCarets("(" + pr.B + pr.X + raisedDigit(pr.m) + kDot + pr.Y +
                                     raisedDigit(pr.n) + ")" + raisedDigit(pr.p));
    }

    void problem5()
    {
        at(2, 1);
        Locate(4, 1);
        Generator(pr).kind5Generator();
        kbPrint(QStringLiteral("Try to evaluate this expression:"));
        at(6, 15);
        WordWrap(kind5Expression());
        showRaisedChoices(10);
    }

    void worked5()
    {
        const int L = pr.q != 0 ? 1 : 0;
        at(2, 1);
        Locate(4, 1);
        kbPrint(QStringLiteral("Simplify the expression below:"));
        at(6, 17 - L);
        WordWrap(kind5Expression());
        kbDrawHorizLine(10, 1, 40, 2);
        LessonContinue();
        at(12, 1);
        bulletNarrow(QStringLiteral(" We can simplify this expression using the rule ") + "\\c" +
                     "(a^m^b^n^)^p^ = a^mp^b^np^" + "\\z.");
        LessonContinue();
        at(15, 1);
        bulletNarrow(QStringLiteral(" Each term should be raised to the power ") + "\"^p^\".");
        LessonContinue();
        LessonMove(6, 15, 10, 1, 3, 11, 25, 1);
        at(6, 15);
        kbPrint(QStringLiteral("="));
        if (L == 1) {
            LessonMove(6, 6, 1, 1, 2, 1, 25, 0);
            LessonMove(7, 6, 1, 1, 4, 12, 25, 1);
            LessonMove(7, 18, 1, 1, 1, 1, 25, 1);
            at(6, 17);
            kbPrint(QStringLiteral("("));
            at(6, 19);
            kbPrint(QStringLiteral(")"));
            LessonMove(6, 13, 1, 1, 2, 1, 25, 0);
            LessonMove(7, 13, 1, 1, 4, 7, 25, 1);
            LessonMove(7, 20, 1, 1, 1, 1, 25, 1);
            LessonContinue();
            at(6, 21);
            kbPrint(kDot);
        }
        const int shift = 5 * L;
        LessonMove(6, 7, 2, 1, 2, 1, 25, 0);
        LessonMove(7, 7, 2, 1, 4, 11 + shift, 25, 1);
        LessonMove(7, 18 + shift, 2, 1, 1, 1, 25, 1);
        at(6, 17 + shift);
        kbPrint(QStringLiteral("("));
        at(6, 20 + shift);
        kbPrint(QStringLiteral(")"));
        LessonMove(6, 13, 1, 1, 2, 1, 25, 0);
        LessonMove(7, 13, 1, 1, 4, 8 + shift, 25, 1);
        LessonMove(7, 21 + shift, 1, 1, 1, 1, 25, 1);
        LessonContinue();
        at(6, 22 + shift);
        kbPrint(kDot);
        LessonMove(6, 10, 2, 1, 2, 1, 25, 0);
        LessonMove(7, 10, 2, 1, 4, 14 + shift, 25, 1);
        LessonMove(7, 24 + shift, 2, 1, 1, 1, 25, 1);
        at(6, 23 + shift);
        kbPrint(QStringLiteral("("));
        at(6, 26 + shift);
        kbPrint(QStringLiteral(")"));
        LessonMove(6, 13, 1, 1, 2, 1, 25, 0);
        LessonMove(7, 13, 1, 1, 4, 14 + shift, 25, 1);
        LessonMove(7, 27 + shift, 1, 1, 1, 1, 25, 1);
        LessonContinue();
        at(18, 1);
        kbPrint(kBullet + QStringLiteral(" The expression can be simplified"));
        WordWrap(ExponentCharsToCarets("  to " + pr.choices(1) + "."));
        LessonContinue();
        at(8, 15);
        WordWrap(ExponentCharsToCarets("= " + pr.choices(1)));
        LessonContinue();
    }

    Problem pr;
};

} // namespace

void RunLesson()
{
    Lesson().RunLesson();
}

} // namespace Review_of_Powers_and_Exponents
