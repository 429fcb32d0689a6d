// Derivative of a^nx: over every seed the first choice is the derivative of a^nx (worked out
// here from the drawn numbers by the chain rule for e^(nx ln a)), the four choices differ, no
// distractor has the answer's value (n'·a'^(n'x)·ln a' equals it when a'^n' = a^n, for example
// 2·4^(2x)·ln 4 and 4·2^(4x)·ln 2), and a seed rebuilds its problem; the problem screen shows
// what was drawn; the worked solution prints the pieces of the answer in their places.

#include "lesson/box_values.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_fixture.h"
#include "lessons/unit6/Derivative_of_a_nx.h"
#include "platform/colors.h"
#include "platform/random.h"
#include "platform/surface.h"
#include "support/image_ink.h"
#include "support/test_paths.h"

#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <map>
#include <optional>
#include <set>

namespace
{

namespace D = Derivative_of_a_nx;

D::Problem ProblemOfSeed(int seed)
{
    pf::Rnd(-2.0f);
    pf::Randomize(seed);
    return D::DrawProblem();
}

// A choice m·b^(m x)·ln c read from its text, raised characters or "^(...)" exponents.
struct Choice {
    int m = 0, b = 0, c = 0;
    double at(double x) const { return m * std::pow(b, m * x) * std::log(c); }
};

std::optional<Choice> ParseChoice(QString s)
{
    for (int n = 0; n <= 9; ++n)
        s.replace(QChar(143 + n), QString::number(n));
    s.replace(QChar(220), QLatin1Char('x'));
    s.replace(QStringLiteral("^("), QString()).replace(QLatin1Char(')'), QString());
    static const QRegularExpression form(
        QStringLiteral("^(\\d)\u00B7(\\d+)(\\d)x\u00B7ln (\\d+)$"));
    s.replace(QChar(248), QChar(0xB7));
    const auto m = form.match(s);
    if (!m.hasMatch())
        return std::nullopt;
    return Choice{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(4).toInt()};
}

// d/dx a^(nx) = d/dx e^(nx ln a) = n ln a · a^(nx).
double Key(int a, int n, double x)
{
    return std::exp(n * x * std::log(a)) * n * std::log(a);
}

bool EqualsKey(const Choice &c, int a, int n)
{
    for (double x : {0.3, 0.7})
        if (std::abs(c.at(x) - Key(a, n, x)) > 1e-9 * Key(a, n, x))
            return false;
    return true;
}

// Whether two choices are one function (6·2^(6x)·ln 2 and 3·4^(3x)·ln 4 are).
bool SameFunction(const Choice &c, const Choice &d)
{
    for (double x : {0.3, 0.7})
        if (std::abs(c.at(x) - d.at(x)) > 1e-9 * c.at(x))
            return false;
    return true;
}

TEST(DerivativeOfANxProblems, EverySeedShowsTheDerivativeOnceAmongFourDifferentChoices)
{
    const int seeds = 32767;
    int twoDigitBases = 0, distractorElevens = 0;
    std::set<int> bases;
    for (int seed = 0; seed < seeds; ++seed) {
        SCOPED_TRACE(seed);
        const D::Problem p = ProblemOfSeed(seed);
        ASSERT_TRUE(p.a >= 2 && p.a <= 15 && p.a != 11);
        ASSERT_TRUE(p.n >= 2 && p.n <= 9);
        bases.insert(p.a);
        twoDigitBases += p.a > 9;
        QSet<QString> texts;
        std::vector<Choice> shown;
        for (int k = 1; k <= 4; ++k) {
            const auto c = ParseChoice(p.choices(k));
            ASSERT_TRUE(c.has_value()) << p.choices(k).toStdString();
            shown.push_back(*c);
            EXPECT_EQ(c->b, c->c);
            EXPECT_EQ(c->b, p.base[size_t(k)]);
            EXPECT_EQ(c->m, p.multiplier[size_t(k)]);
            texts.insert(p.choices(k));
            EXPECT_EQ(EqualsKey(*c, p.a, p.n), k == 1) << p.choices(k).toStdString();
            distractorElevens += k > 1 && c->b == 11;
        }
        EXPECT_EQ(texts.size(), 4);
        EXPECT_FALSE(TwoOfOneValue(shown, SameFunction)) << "two boxes of one value";
        if (seed % 500 == 0) {
            const D::Problem again = ProblemOfSeed(seed);
            for (int k = 1; k <= 4; ++k)
                EXPECT_EQ(again.choices(k), p.choices(k));
        }
    }
    EXPECT_EQ(bases.size(), 13u);
    EXPECT_GT(twoDigitBases, 0);
    EXPECT_GT(distractorElevens, 0);
}

class DerivativeOfANxTest : public LessonRunTest
{
  protected:
    void SetUp() override
    {
        LessonRunTest::SetUp();
        unit = 6;
    }
};

TEST_F(DerivativeOfANxTest, TheProblemScreenShowsTheDrawnPowerAndChoices)
{
    for (int seed = 0; seed < 60; ++seed) {
        SCOPED_TRACE(seed);
        const Pass pass = RunUnitTestPass(D::RunLesson, D::kTitle, seed);
        const D::Problem p = ProblemOfSeed(seed);
        EXPECT_EQ(pass.window, QStringLiteral("Unit Test Problem 1\nFind the derivative of the "
                                              "following:\n%1^(%2x)")
                                   .arg(p.a)
                                   .arg(p.n));
        // "None of the above" is never right here: the key stands in one of boxes A to D.
        ExpectBoxesAgainstKey(pass.boxes, pass.correct, false, [&](const QString &box) {
            const auto shown = ParseChoice(box);
            EXPECT_TRUE(shown.has_value()) << box.toStdString();
            return shown && EqualsKey(*shown, p.a, p.n);
        });
        // What the student sees: four different functions (seed 34 once showed 6·2^(6x)·ln 2
        // beside 3·4^(3x)·ln 4).
        std::vector<Choice> shown;
        for (int box = 0; box < 4; ++box)
            if (const auto c = ParseChoice(pass.boxes[box]))
                shown.push_back(*c);
        EXPECT_FALSE(TwoOfOneValue(shown, SameFunction)) << pass.boxes.join('|').toStdString();
        if (seed == 0)
            SaveScreenshot(QStringLiteral("derivative_of_a_nx-problem"));
        if (seed == 34)
            SaveScreenshot(QStringLiteral("derivative_of_a_nx-problem-seed-34"));
    }
}

// The worked solution with a one-digit and a two-digit base: the answer on the derivation row.
TEST_F(DerivativeOfANxTest, TheWorkedSolutionEndsOnTheAnswer)
{
    std::map<int, int> widths;
    for (int seed = 0; seed < 200 && widths.size() < 2; ++seed) {
        const D::Problem p = ProblemOfSeed(seed);
        const int W = p.a > 9 ? 2 : 1;
        if (!widths.emplace(W, seed).second)
            continue;
        SCOPED_TRACE(seed);
        const Pass explanation =
            RunUnitTestPass(D::RunLesson, D::kTitle, seed, UnitTestMode::Explanation);
        SaveScreenshot(QStringLiteral("derivative_of_a_nx-explanation-w%1").arg(W));
        ASSERT_EQ(explanation.waits.size(), 7);
        EXPECT_EQ(Flat(explanation.wiper), QStringLiteral("This is our final answer."));
        // The derivation row: the moves carry the power and the base beside the n and "ln "
        // printed in their places.
        const QString row = explanation.waits.last().section('\n', 3, 3);
        EXPECT_TRUE(
            row.startsWith(QStringLiteral("(d)/(dx) %1^(%2x)  = %2\u00B7").arg(p.a).arg(p.n)))
            << row.toStdString();
        EXPECT_TRUE(row.endsWith(QStringLiteral("\u00B7%1^(%2x)\u00B7ln %1").arg(p.a).arg(p.n)))
            << row.toStdString();
    }
    EXPECT_EQ(widths.size(), 2u);
}

// The factors travel to the answer through the lane above the derivation row (rows 9.4 to
// 10.4): once each has landed, nothing of it is left in the lane right of the bracket. The n
// slides 6.2 columns, so its lowering starts there, 0.2 of a column into the next cell.
TEST_F(DerivativeOfANxTest, TheFactorsLeaveNothingInTheLaneTheyTravelThrough)
{
    std::map<int, int> widths;
    for (int seed = 0; seed < 200 && widths.size() < 2; ++seed) {
        const int W = ProblemOfSeed(seed).a > 9 ? 2 : 1;
        if (!widths.emplace(W, seed).second)
            continue;
        SCOPED_TRACE(seed);
        QList<QImage> pictures;
        atEachWait = [&] { pictures << frmPR->pnlLesson->image().copy(); };
        RunUnitTestPass(D::RunLesson, D::kTitle, seed, UnitTestMode::Explanation);
        atEachWait = {};
        const int left = 16 + 16 * (18 + W); // column 19 + W
        for (int w = 0; w < pictures.size(); ++w) {
            const QRect lane(left, int(5 + 25 * 7.4) + 1, pictures[w].width() - left, 24);
            const QRect ink = pf::test::InkExtent(pictures[w], pf::vbWhite, lane);
            EXPECT_TRUE(ink.isNull()) << "wait " << w << ": ink at " << ink.x() << ", " << ink.y();
            if (!ink.isNull())
                pictures[w].save(pf::test::OutputDir(u"/derivative_of_a_nx-lane.png"));
        }
    }
    EXPECT_EQ(widths.size(), 2u);
}

} // namespace
