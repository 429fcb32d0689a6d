// Derivative of Trig Functions: Problems: over every seed the right box is the derivative of
// a sin bx^p or a cos bx^p (worked out here from the drawn numbers and compared by value at
// several points), the four boxes differ, no wrong box has the answer's value, and a seed
// rebuilds its problem; the problem screen shows what was drawn; the worked solution of each
// kind ends on the answer.

#include "lesson/box_values.h"
#include "lesson/lesson_fixture.h"
#include "lessons/unit6/Derivative_of_Trig_Functions_Probs.h"
#include "platform/random.h"

#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <map>
#include <optional>

namespace
{

namespace T = Derivative_of_Trig_Functions_Probs;

T::Problem ProblemOfSeed(int seed)
{
    pf::Rnd(-2.0f);
    pf::Randomize(seed);
    return T::DrawProblem();
}

// A choice c x^e f(B x^P) read from its text (raised digits or "^(n)" exponents).
struct TrigTerm {
    double c = 0;
    int e = 0;
    bool sine = false;
    double B = 0;
    int P = 0;
    double at(double x) const
    {
        const double inner = B * std::pow(x, P);
        return c * std::pow(x, e) * (sine ? std::sin(inner) : std::cos(inner));
    }
};

std::optional<TrigTerm> ParseTerm(QString s)
{
    for (int n = 0; n <= 9; ++n)
        s.replace(QChar(143 + n), QStringLiteral("^(%1)").arg(n));
    static const QRegularExpression form(
        QStringLiteral("^(-?\\d+)(x(\\^\\((\\d)\\))?)? ?(sin|cos) (\\d)x(\\^\\((\\d)\\))?$"));
    const auto m = form.match(s);
    if (!m.hasMatch())
        return std::nullopt;
    TrigTerm t;
    t.c = m.captured(1).toInt();
    t.e = m.captured(2).isEmpty() ? 0 : m.captured(4).isEmpty() ? 1 : m.captured(4).toInt();
    t.sine = m.captured(5) == QStringLiteral("sin");
    t.B = m.captured(6).toInt();
    t.P = m.captured(8).isEmpty() ? 1 : m.captured(8).toInt();
    return t;
}

// dy/dx of y = a sin bx^p (k 0) or a cos bx^p (k 1) at x, by the chain rule done here.
double Key(const T::Problem &p, double x)
{
    const double inner = p.b * std::pow(x, p.p);
    const double outer = p.k == 0 ? std::cos(inner) : -std::sin(inner);
    return p.a * outer * p.b * p.p * std::pow(x, p.p - 1);
}

bool EqualsKey(const TrigTerm &t, const T::Problem &p)
{
    for (double x : {0.37, 1.21, 2.03})
        if (std::abs(t.at(x) - Key(p, x)) > 1e-9 * (1 + std::abs(Key(p, x))))
            return false;
    return true;
}

bool SameFunction(const TrigTerm &s, const TrigTerm &t)
{
    for (double x : {0.37, 1.21, 2.03})
        if (std::abs(s.at(x) - t.at(x)) > 1e-9 * (1 + std::abs(s.at(x))))
            return false;
    return true;
}

TEST(DerivativeOfTrigProblems, EverySeedAsksForTheDerivativeAndShowsItOnceOrNotAtAll)
{
    const int seeds = 32767;
    int cosine = 0, powerOne = 0, noneOfTheAbove = 0;
    std::map<int, int> powers;
    for (int seed = 0; seed < seeds; ++seed) {
        SCOPED_TRACE(seed);
        const T::Problem p = ProblemOfSeed(seed);
        ASSERT_TRUE(p.a >= 2 && p.a <= 9);
        ASSERT_TRUE(p.k == 0 || p.k == 1);
        ASSERT_TRUE(p.p >= 1 && p.p <= 4);
        ASSERT_TRUE(p.b >= 2 && p.b <= 5);
        QSet<QString> texts;
        std::vector<TrigTerm> terms;
        int keys = 0;
        for (int k = 1; k <= 4; ++k) {
            const auto term = ParseTerm(p.choices(k));
            ASSERT_TRUE(term.has_value()) << p.choices(k).toStdString();
            terms.push_back(*term);
            ASSERT_FALSE(p.choices(k).contains(QStringLiteral("  ")));
            texts.insert(p.choices(k));
            const bool isKey = EqualsKey(*term, p);
            keys += isKey;
            EXPECT_EQ(isKey, k == 1 && p.correct == 1) << k;
        }
        EXPECT_EQ(texts.size(), 4);
        EXPECT_FALSE(TwoOfOneValue(terms, SameFunction)) << "two boxes of one value";
        EXPECT_EQ(keys, p.correct == 1 ? 1 : 0);
        ASSERT_TRUE(p.correct == 1 || p.correct == 5);
        cosine += p.k;
        powerOne += p.p == 1;
        noneOfTheAbove += p.correct == 5;
        ++powers[p.p];
        if (seed % 500 == 0) { // a seed rebuilds the same problem
            const T::Problem again = ProblemOfSeed(seed);
            EXPECT_EQ(again.expression, p.expression);
            for (int k = 1; k <= 5; ++k)
                EXPECT_EQ(again.choices(k), p.choices(k));
            EXPECT_EQ(again.correct, p.correct);
        }
    }
    EXPECT_NEAR(cosine, seeds / 2, seeds / 20);
    EXPECT_NEAR(powerOne, seeds * 0.4, seeds / 20);
    EXPECT_NEAR(noneOfTheAbove, seeds / 5, seeds / 20);
    EXPECT_EQ(powers.size(), 4u);
}

// The edge cases of the texts: no exponent for p = 1, a bare x for p = 2, the minus of a
// cosine problem on the constant.
TEST(DerivativeOfTrigProblems, TheTextsOfThePowersOneAndTwo)
{
    bool cosOne = false, sinTwo = false;
    for (int seed = 0; seed < 2000 && !(cosOne && sinTwo); ++seed) {
        const T::Problem p = ProblemOfSeed(seed);
        if (p.correct != 1)
            continue;
        const QString a = QString::number(p.a), b = QString::number(p.b);
        if (p.k == 1 && p.p == 1) {
            cosOne = true;
            EXPECT_EQ(p.expression, a + QStringLiteral("cos ") + b + 'x');
            EXPECT_EQ(p.choices(1),
                      QString::number(-p.a * p.b) + QStringLiteral(" sin ") + b + 'x');
        }
        if (p.k == 0 && p.p == 2) {
            sinTwo = true;
            EXPECT_EQ(p.choices(1), QString::number(2 * p.a * p.b) + QStringLiteral("x cos ") + b +
                                        'x' + QChar(145));
        }
    }
    EXPECT_TRUE(cosOne && sinTwo);
}

class DerivativeOfTrigProblemsTest : public LessonRunTest
{
  protected:
    void SetUp() override
    {
        LessonRunTest::SetUp();
        unit = 6;
    }
};

// The statement in the window and the choices in the boxes are the ones drawn from the seed.
TEST_F(DerivativeOfTrigProblemsTest, TheProblemScreenShowsTheDrawnFunctionAndChoices)
{
    for (int seed = 0; seed < 60; ++seed) {
        SCOPED_TRACE(seed);
        const Pass pass = RunUnitTestPass(T::RunLesson, T::kTitle, seed);
        const T::Problem p = ProblemOfSeed(seed);
        const QStringList lines = pass.window.split('\n');
        ASSERT_GE(lines.size(), 2) << pass.window.toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("Unit Test Problem 1"));
        const auto term = ParseTerm(lines.last().section(QStringLiteral(" when y = "), 1));
        ASSERT_TRUE(term.has_value()) << pass.window.toStdString();
        EXPECT_TRUE(lines.last().startsWith(QStringLiteral("Find "))) << pass.window.toStdString();
        EXPECT_EQ(term->c, p.a);
        EXPECT_EQ(term->sine, p.k == 0);
        EXPECT_EQ(term->B, p.b);
        EXPECT_EQ(term->P, p.p);

        ExpectBoxesAgainstKey(pass.boxes, pass.correct, p.correct == 5, [&](const QString &box) {
            const auto shown = ParseTerm(box);
            EXPECT_TRUE(shown.has_value()) << box.toStdString();
            return shown && EqualsKey(*shown, p);
        });
        if (seed == 0)
            SaveScreenshot(QStringLiteral("derivative_of_trig_problems-problem"));
    }
}

// The worked solution of a sine and a cosine problem with each kind of power (1, 2, 3 or 4):
// the same statement, and the answer on its last line.
TEST_F(DerivativeOfTrigProblemsTest, TheWorkedSolutionEndsOnTheAnswer)
{
    std::map<QString, int> kinds;
    for (int seed = 0; seed < 200 && kinds.size() < 6; ++seed) {
        const T::Problem p = ProblemOfSeed(seed);
        const QString kind =
            QStringLiteral("%1-p%2").arg(p.k == 0 ? "sin" : "cos").arg(std::min(p.p, 3));
        if (!kinds.emplace(kind, seed).second)
            continue;
        SCOPED_TRACE(seed);
        const Pass explanation =
            RunUnitTestPass(T::RunLesson, T::kTitle, seed, UnitTestMode::Explanation);
        ASSERT_EQ(explanation.waits.size(), p.k == 1 ? 18 : 16);
        EXPECT_TRUE(
            explanation.waits[0].startsWith(QStringLiteral("Explanation: Unit Test Problem 1")));
        SaveScreenshot(QStringLiteral("derivative_of_trig_problems-explanation-") + kind);
        EXPECT_EQ(Flat(explanation.wiper),
                  QStringLiteral("Multiplying all the factors we arrive at our final answer."));
        // The answer on its own line, after an equals sign.
        std::optional<TrigTerm> answer;
        for (const QString &line : explanation.waits.last().split('\n'))
            if (line.startsWith('=') && !answer)
                answer = ParseTerm(line.mid(1).trimmed());
        ASSERT_TRUE(answer.has_value()) << explanation.waits.last().toStdString();
        EXPECT_TRUE(EqualsKey(*answer, p)) << explanation.waits.last().toStdString();
    }
    EXPECT_EQ(kinds.size(), 6u);
}

} // namespace
