// The problems of Review of Powers and Exponents over many seeds: the right box holds the right
// power (found by evaluating the texts, not by comparing them), no wrong box has its value, the
// five boxes show five different texts, and a seed rebuilds the same problem for a retry and
// the same values for the explanation.

#include "lesson/box_values.h"
#include "lesson/kit/exact.h"
#include "lesson/sections.h"
#include "lessons/unit1/Review_of_Powers_and_Exponents.h"
#include "platform/runtime.h"

#include <gtest/gtest.h>

#include <QSet>
#include <cmath>
#include <optional>

namespace R = Review_of_Powers_and_Exponents;

namespace
{

constexpr int kSeeds = 32767;

// A letter's value when a text is evaluated: different for every letter, never a whole number.
double letterValue(QChar c)
{
    return 1.13 + 0.071 * (c.unicode() - 'a');
}

// The natural logarithm of the absolute value and the sign of a product of powers written in
// the boxes' caret markup ("-81" Chr(248) "x^4^", "1/7^12^", "x^" Chr(130) "12^"). Empty when
// the text is not such a product.
struct Evaluated {
    double logAbs = 0;
    int sign = 1;
};

std::optional<Evaluated> evaluate(QString s)
{
    Evaluated v;
    if (s.startsWith('-')) {
        v.sign = -1;
        s.remove(0, 1);
    }
    double reciprocal = 1;
    if (s.startsWith(QStringLiteral("1/"))) {
        reciprocal = -1;
        s.remove(0, 2);
    }
    int i = 0;
    bool any = false;
    while (i < s.size()) {
        const QChar c = s[i];
        if (c == pf::Chr(248)[0]) {
            ++i;
            continue;
        }
        double base = 0;
        if (c.isDigit()) {
            const int start = i;
            while (i < s.size() && s[i].isDigit())
                ++i;
            base = s.mid(start, i - start).toDouble();
        } else if (c >= 'a' && c <= 'z') {
            base = letterValue(c);
            ++i;
        } else {
            return std::nullopt;
        }
        int exponent = 1;
        if (i < s.size() && s[i] == '^') {
            const int close = s.indexOf('^', i + 1);
            if (close < 0)
                return std::nullopt;
            QString e = s.mid(i + 1, close - i - 1);
            e.replace(pf::Chr(130), QStringLiteral("-"));
            bool ok = false;
            exponent = e.toInt(&ok);
            if (!ok)
                return std::nullopt;
            i = close + 1;
        }
        if (base == 0)
            return exponent > 0 ? std::optional<Evaluated>(Evaluated{-1e300, v.sign})
                                : std::nullopt;
        v.logAbs += reciprocal * exponent * std::log(base);
        any = true;
    }
    if (!any)
        return std::nullopt;
    return v;
}

bool sameValue(const Evaluated &a, const Evaluated &b)
{
    return a.sign == b.sign && std::abs(a.logAbs - b.logAbs) < 1e-9;
}

double baseValue(const R::Problem &p)
{
    return p.B[0].isLetter() ? letterValue(p.B[0]) : p.b;
}

// The statement's value, from the numbers and letters the problem shows.
Evaluated statementValue(const R::Problem &p)
{
    const double base = p.kind < 5 ? std::log(baseValue(p)) : 0;
    switch (p.kind) {
    case 1: // B^m . B^n
        return {base * p.m + base * p.n, 1};
    case 2: // B^m / B^n
        return {base * p.m - base * p.n, 1};
    case 3: // (B . X)^m
        return {p.m * (base + std::log(letterValue(p.X[0]))), 1};
    case 4: // (B^m)^n
        return {p.n * (p.m * base), 1};
    default: { // (q X^m . Y^n)^p
        const double q = p.q != 0 ? std::log(p.q) : 0;
        return {p.p *
                    (q + p.m * std::log(letterValue(p.X[0])) + p.n * std::log(letterValue(p.Y[0]))),
                1};
    }
    }
}

R::Problem problemOfSeed(int seed)
{
    int16_t s = static_cast<int16_t>(seed);
    SeedRandom(s);
    return R::DrawProblem();
}

} // namespace

TEST(ReviewOfPowersProblems, TheRightBoxHoldsTheRightPowerAndNoOtherBoxHasItsValue)
{
    int perKind[6] = {};
    int kind5TwoSquared = 0, kind5WithoutNumber = 0, kind4Form2 = 0, kind4Form1 = 0;
    for (int seed = 0; seed < kSeeds; ++seed) {
        const R::Problem p = problemOfSeed(seed);
        ASSERT_GE(p.kind, 1);
        ASSERT_LE(p.kind, 5);
        ++perKind[p.kind];
        kind5TwoSquared += p.kind == 5 && p.q == 2 && p.p == 2;
        kind5WithoutNumber += p.kind == 5 && p.q == 0;
        kind4Form1 += p.kind == 4 && p.form == 1;
        kind4Form2 += p.kind == 4 && p.form == 2;
        const Evaluated expected = statementValue(p);
        QSet<QString> texts;
        std::vector<Evaluated> values;
        int rightBoxes = 0;
        for (int box = 1; box <= 5; ++box) {
            const QString text = p.boxText(box);
            SCOPED_TRACE("seed " + std::to_string(seed) + " kind " + std::to_string(p.kind) +
                         " box " + std::to_string(box) + ": " + text.toStdString());
            texts.insert(text);
            const bool isKey = p.order(box) == p.correct;
            if (p.kind == 2 && p.order(box) == 5) {
                EXPECT_EQ(text, QStringLiteral("None of the above"));
                EXPECT_FALSE(isKey);
                continue;
            }
            const std::optional<Evaluated> value = evaluate(text);
            ASSERT_TRUE(value.has_value());
            values.push_back(*value);
            const bool right = sameValue(*value, expected);
            EXPECT_EQ(right, isKey);
            rightBoxes += right;
        }
        EXPECT_EQ(rightBoxes, 1) << "seed " << seed;
        EXPECT_FALSE(TwoOfOneValue(values, sameValue))
            << "two boxes of one value, seed " << seed << " kind " << p.kind << ": "
            << QStringList(texts.begin(), texts.end()).join(" | ").toStdString();
        EXPECT_EQ(texts.size(), 5) << "seed " << seed;
    }
    for (int kind = 1; kind <= 5; ++kind)
        EXPECT_GT(perKind[kind], kSeeds / 8) << "kind " << kind;
    // The seeds reach the cases whose wrong choices had to be mended.
    EXPECT_GT(kind5TwoSquared, 0);
    EXPECT_GT(kind5WithoutNumber, 0);
    EXPECT_GT(kind4Form1, 0);
    EXPECT_GT(kind4Form2, 0);
}

TEST(ReviewOfPowersProblems, ChoicesKeepTheirShapePerKind)
{
    for (int seed = 0; seed < kSeeds; ++seed) {
        const R::Problem p = problemOfSeed(seed);
        SCOPED_TRACE("seed " + std::to_string(seed));
        switch (p.kind) {
        case 1:
            EXPECT_EQ(p.correct, 5);
            EXPECT_GE(p.m + p.n, 5);
            EXPECT_LE(p.m + p.n, 9);
            EXPECT_EQ(p.b == 1, p.B[0].isLetter()) << p.B.toStdString();
            break;
        case 2:
            EXPECT_EQ(p.correct, 1);
            EXPECT_NE(std::abs(p.m - p.n), 1);
            EXPECT_FALSE(p.choiceText(1).contains(QStringLiteral("^1^")));
            if (p.m == p.n) {
                EXPECT_EQ(p.choiceText(1), QStringLiteral("1"));
            }
            break;
        case 3:
            // No minus sign anywhere, and a number factor is always evaluated in the answer.
            for (int k = 1; k <= 5; ++k)
                EXPECT_FALSE(p.choiceText(k).contains('-'));
            if (p.form == 1)
                EXPECT_TRUE(p.choiceText(1).startsWith(
                    QString::number(static_cast<int>(std::pow(p.b, p.m))) + pf::Chr(248)));
            else
                EXPECT_LT(p.B, p.X);
            break;
        case 4:
            EXPECT_NE(p.m, p.n);
            EXPECT_FALSE(p.choiceText(1).startsWith('-'));
            if (p.form == 1) {
                EXPECT_TRUE(p.choiceText(1) == "4096" || p.choiceText(1) == "6561")
                    << p.choiceText(1).toStdString();
            }
            break;
        default:
            EXPECT_NE(p.p, p.n);
            EXPECT_LE(std::pow(p.q, p.p), 999);
            for (int k = 1; k <= 5; ++k)
                EXPECT_FALSE(p.choiceText(k).contains('-'));
            break;
        }
    }
}

TEST(ReviewOfPowersProblems, ASeedRebuildsTheProblemAndItsExplanation)
{
    for (int seed = 0; seed < kSeeds; seed += 7) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const R::Problem first = problemOfSeed(seed);
        const R::Problem retry = problemOfSeed(seed);
        for (int box = 1; box <= 5; ++box)
            EXPECT_EQ(first.boxText(box), retry.boxText(box));

        int16_t s = static_cast<int16_t>(seed);
        SeedRandom(s);
        const R::Problem worked = R::DrawWorkedSolutionValues();
        EXPECT_EQ(worked.kind, first.kind);
        EXPECT_EQ(worked.form, first.form);
        EXPECT_EQ(worked.B, first.B);
        EXPECT_EQ(worked.m, first.m);
        EXPECT_EQ(worked.n, first.n);
        EXPECT_EQ(worked.p, first.p);
        EXPECT_EQ(worked.X, first.X);
        EXPECT_EQ(worked.Y, first.Y);
        if (first.kind >= 3) { // these kinds explain with the right choice the problem showed
            EXPECT_EQ(worked.choiceText(1), first.choiceText(1));
        }
    }
}

TEST(ReviewOfPowersProblems, AnswerValuesFoldNumbersAndLetters)
{
    // The lesson compares its choices by the kit's value of their texts.
    const QString dot = pf::Chr(248);
    const auto value = [](const QString &s) { return kit::ValueOfCaretProduct(s); };
    const auto same = [](const std::optional<kit::Exact> &a, const std::optional<kit::Exact> &b) {
        return a && b && *a == *b;
    };
    EXPECT_TRUE(same(value("4x^6^" + dot + "y^4^"), value("2^2^x^6^" + dot + "y^4^")));
    EXPECT_FALSE(same(value("-8"), value("8")));
    EXPECT_TRUE(same(value("1/x^3^"), value("x^" + pf::Chr(130) + "3^")));
    EXPECT_TRUE(same(value("1"), value("7^0^")));
    EXPECT_FALSE(same(value("x^4^" + dot + "y"), value("x^4^" + dot + "z")));
    EXPECT_FALSE(value("None of the above").has_value());
    // Exact for the largest powers the quotient kind shows.
    EXPECT_TRUE(same(value("15^210^"), value("225^105^")));
    EXPECT_FALSE(same(value("15^210^"), value("15^209^")));
    EXPECT_TRUE(same(value("-1/x^2^"), value("-x^" + pf::Chr(130) + "2^")));
    EXPECT_FALSE(value("1/0").has_value());
}
