// Differentiation/Integration of e^u: over every seed the right box is the derivative of e^u
// (worked out here from the drawn A, B and C and compared by value at several points), the four
// boxes differ, no wrong box has the answer's value, and a seed rebuilds its problem; the
// problem screen shows what was drawn; the worked solution ends on the answer.

#include "lesson/box_values.h"
#include "lesson/lesson_fixture.h"
#include "lessons/unit6/Differentiation_Integration_of_e_u.h"
#include "platform/random.h"

#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <map>
#include <optional>

namespace
{

namespace E = Differentiation_Integration_of_e_u;

// Checks the e^u lesson in two stages: the drawn problems alone over a long run of seeds, then the
// problem and explanation screens for a few of them. The seed links the stages: a screen test runs
// the lesson with a seed and draws the problem again from that seed to know what to expect. Choice
// texts are parsed into callable functions and compared by value, so the verdict rests on the
// mathematics and not on how a choice is spelled.
E::Problem ProblemOfSeed(int seed)
{
    // The negative argument puts the generator in a fixed state first, as in Visual Basic, where
    // Randomize alone mixes the seed with what earlier draws left behind.
    pf::Rnd(-2.0f);
    pf::Randomize(seed);
    return E::DrawProblem();
}

// Characters 143 to 152 are the raised digits 0 to 9, so 3x followed by character 145 becomes
// 3x^(2), the form ParsePoly reads.
QString Plain(QString s)
{
    for (int n = 0; n <= 9; ++n)
        s.replace(QChar(143 + n), QStringLiteral("^(%1)").arg(n));
    return s;
}

// A polynomial text of the choices: "", "7", "6x", "3x^(2)", "-3x^(2)", "2x+3", "x+4".
std::optional<std::function<double(double)>> ParsePoly(const QString &s)
{
    if (s.isEmpty())
        return [](double) { return 0.0; };
    static const QRegularExpression form(
        QStringLiteral("^(-?)(\\d*)(x(\\^\\((\\d)\\))?)?(\\+(\\d))?$"));
    const auto m = form.match(s);
    if (!m.hasMatch())
        return std::nullopt;
    const double sign = m.captured(1).isEmpty() ? 1 : -1;
    const bool hasX = !m.captured(3).isEmpty();
    // A missing number counts as 1: "x+4" is 1·x^1 + 4, and a lone "-" is -1.
    const double coef = m.captured(2).isEmpty() ? 1 : m.captured(2).toInt();
    const int power = !hasX ? 0 : m.captured(5).isEmpty() ? 1 : m.captured(5).toInt();
    const double constant = m.captured(7).isEmpty() ? 0 : m.captured(7).toInt();
    // The sign belongs to the first term only; "-3x^(2)" gives -12 at x = 2.
    return [=](double x) { return sign * coef * std::pow(x, power) + constant; };
}

// coefficient·e^exponent, read from the text before the exponent and the exponent.
std::optional<std::function<double(double)>> ParseChoice(const QString &text, const QString &power)
{
    if (!text.endsWith('e'))
        return std::nullopt;
    const QString c = Plain(text.chopped(1));
    // An empty coefficient means 1 and has to be caught here, because ParsePoly reads an empty
    // text as 0.
    const auto coef = c.isEmpty()
                          ? std::optional<std::function<double(double)>>([](double) { return 1.0; })
                          : ParsePoly(c);
    const auto exponent = ParsePoly(Plain(power));
    if (!coef || !exponent)
        return std::nullopt;
    return [=](double x) { return (*coef)(x)*std::exp((*exponent)(x)); };
}

// d/dx e^u = u' e^u, u = Ax^2 + Bx + C.
double Key(const E::Problem &p, double x)
{
    const double u = p.A * x * x + p.B * x + p.C;
    // One formula serves both shapes: A = 3 alone gives 6x·e^(3x^2), while B = 2, C = 3 gives
    // 2·e^(2x+3).
    return (2 * p.A * x + p.B) * std::exp(u);
}

bool EqualsKey(const std::function<double(double)> &f, const E::Problem &p)
{
    // The points avoid 0 and 1, where 3x and 3x^2 agree. The tolerance is relative because the key
    // grows large: B = C = 5 at 1.19 gives about 285,000.
    for (double x : {0.31, 0.77, 1.19})
        if (std::abs(f(x) - Key(p, x)) > 1e-9 * std::abs(Key(p, x)))
            return false;
    return true;
}

using Function = std::function<double(double)>;

bool SameFunction(const Function &f, const Function &g)
{
    for (double x : {0.31, 0.77, 1.19})
        if (std::abs(f(x) - g(x)) > 1e-9 * std::abs(f(x)))
            return false;
    return true;
}

TEST(EUProblems, EverySeedShowsTheDerivativeOnceOrNotAtAll)
{
    const int seeds = 32767;
    int square = 0, noneOfTheAbove = 0, bareX = 0;
    for (int seed = 0; seed < seeds; ++seed) {
        SCOPED_TRACE(seed);
        const E::Problem p = ProblemOfSeed(seed);
        // The exponent is either Ax^2 alone or Bx + C, never a mixture.
        ASSERT_TRUE((p.A >= 1 && p.A <= 5 && p.B == 0 && p.C == 0) ||
                    (p.A == 0 && p.B >= 1 && p.B <= 5 && p.C >= 1 && p.C <= 5));
        QSet<QString> texts;
        std::vector<Function> functions;
        for (int k = 1; k <= 4; ++k) {
            const auto f = ParseChoice(p.text[size_t(k)], p.power[size_t(k)]);
            ASSERT_TRUE(f.has_value())
                << Plain(p.text[size_t(k)] + '|' + p.power[size_t(k)]).toStdString();
            functions.push_back(*f);
            texts.insert(p.text[size_t(k)] + '|' + p.power[size_t(k)]);
            // When correct is 5, all four choices must differ from the key.
            EXPECT_EQ(EqualsKey(*f, p), k == 1 && p.correct == 1) << k;
        }
        EXPECT_EQ(texts.size(), 4);
        EXPECT_FALSE(TwoOfOneValue(functions, SameFunction)) << "two boxes of one value";
        ASSERT_TRUE(p.correct == 1 || p.correct == 5);
        square += p.A != 0;
        // B = 1 is the case whose x has no number before it.
        bareX += p.B == 1;
        noneOfTheAbove += p.correct == 5;
        if (seed % 500 == 0) {
            const E::Problem again = ProblemOfSeed(seed);
            EXPECT_EQ(again.text, p.text);
            EXPECT_EQ(again.power, p.power);
            EXPECT_EQ(again.correct, p.correct);
        }
    }
    // The margin is 1638 draws, so the square share may lie between about 25% and 35%.
    EXPECT_NEAR(square, seeds * 0.3, seeds / 20);
    EXPECT_NEAR(noneOfTheAbove, seeds / 5, seeds / 20);
    EXPECT_GT(bareX, 0);
}

class EUTest : public LessonRunTest
{
  protected:
    void SetUp() override
    {
        LessonRunTest::SetUp();
        unit = 6;
    }
};

TEST_F(EUTest, TheProblemScreenShowsTheDrawnExponentAndChoices)
{
    for (int seed = 0; seed < 40; ++seed) {
        SCOPED_TRACE(seed);
        const Pass pass = RunUnitTestPass(E::RunLesson, E::kTitle, seed);
        const E::Problem p = ProblemOfSeed(seed);
        EXPECT_TRUE(pass.window.contains(QStringLiteral("Differentiate the following expression.")))
            << pass.window.toStdString();
        // The exponent stands raised on the row above d/dx [e ...].
        EXPECT_TRUE(pass.window.contains('\n' + Plain(p.exponent) + '\n'))
            << pass.window.toStdString();
        // A box reads its exponent's row, then its coefficient and e (one row when there is no
        // exponent).
        ExpectBoxesAgainstKey(pass.boxes, pass.correct, p.correct == 5, [&](const QString &box) {
            const QStringList rows = box.split('\n');
            const QString power = rows.size() == 2 ? rows[0] : QString();
            const auto f = ParseChoice(rows.last(), power);
            EXPECT_TRUE(f.has_value()) << box.toStdString();
            // EXPECT_TRUE does not stop the lambda, so f is tested before it is dereferenced.
            return f && EqualsKey(*f, p);
        });
        if (seed < 3)
            SaveScreenshot(QStringLiteral("e_u-problem-%1").arg(seed));
    }
}

TEST_F(EUTest, TheWorkedSolutionEndsOnTheAnswer)
{
    std::map<QString, int> kinds;
    for (int seed = 0; seed < 300 && kinds.size() < 3; ++seed) {
        const E::Problem p = ProblemOfSeed(seed);
        const QString kind = p.A != 0   ? QStringLiteral("square")
                             : p.B == 1 ? QStringLiteral("x-plus-c")
                                        : QStringLiteral("linear");
        // emplace reports false for a kind already seen, so only the first seed of each kind runs
        // the explanation.
        if (!kinds.emplace(kind, seed).second)
            continue;
        SCOPED_TRACE(seed);
        const Pass explanation =
            RunUnitTestPass(E::RunLesson, E::kTitle, seed, UnitTestMode::Explanation);
        SaveScreenshot(QStringLiteral("e_u-explanation-") + kind);
        EXPECT_EQ(explanation.waits.size(), 12);
        EXPECT_EQ(Flat(explanation.wiper), QStringLiteral("This is our final answer."));
    }
    // Guards against a kind that never came up within the 300 seeds and so went unchecked.
    EXPECT_EQ(kinds.size(), 3u);
}

} // namespace
