// Min/Max of Quadratic Functions: over every seed the answer is the x of the parabola's extreme
// point, worked out here from a, b and c; no wrong box has that value, no two boxes the same
// text; the problem screen shows the drawn function and the boxes what the problem holds; the
// worked solution ends on the answer, framed, with nothing left behind by its moves.

#include "lesson/frm_pr.h"
#include "lesson/lesson_fixture.h"
#include "lesson/lesson_state.h"
#include "lessons/unit3/Min_Max_of_Quadratic_Functions.h"
#include "platform/random.h"
#include "platform/surface.h"
#include "polynomial_text.h"
#include "support/image_ink.h"
#include "support/test_paths.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <numeric>
#include <set>

namespace
{

namespace Q = Min_Max_of_Quadratic_Functions;

Q::Problem ProblemOfSeed(int seed)
{
    pf::Rnd(-2.0f);
    pf::Randomize(seed);
    return Q::DrawProblem();
}

// A value p/q with q > 0, in lowest terms, so that equal values compare equal.
struct Value {
    long long p = 0, q = 1;
    friend bool operator==(const Value &, const Value &) = default;
};

Value MakeValue(long long p, long long q)
{
    if (q < 0) {
        p = -p;
        q = -q;
    }
    const long long g = std::gcd(std::llabs(p), q);
    return g == 0 ? Value{0, 1} : Value{p / g, q / g};
}

Value ValueOf(const Q::Fraction &f)
{
    return MakeValue(f.n, f.d);
}

// The x of the extreme point: where 2ax + b = 0.
Value Key(const Q::Problem &p)
{
    return MakeValue(-p.b, 2LL * p.a);
}

// A box's transcript read as a number: "5", "-(1)/(5)", "2 (1)/(2)", "-1 (3)/(4)", "0".
std::optional<Value> ParseBox(QString text)
{
    text = text.simplified();
    static const QRegularExpression form(
        QStringLiteral("^(-)?\\s*(\\d+)?\\s*(?:\\((\\d+)\\)/\\((\\d+)\\))?$"));
    const auto m = form.match(text);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    const long long whole = m.captured(2).isEmpty() ? 0 : m.captured(2).toLongLong();
    long long p = whole, q = 1;
    if (!m.captured(3).isEmpty()) {
        q = m.captured(4).toLongLong();
        p = whole * q + m.captured(3).toLongLong();
    }
    return MakeValue(m.captured(1).isEmpty() ? p : -p, q);
}

TEST(MinMaxQuadraticProblems, TheGeneratorAcceptsExactlyTheParabolasWhoseExtremePointIsOnTheGrid)
{
    // |y of the vertex| = |c - b^2/(4a)| < 6, worked in whole numbers.
    int accepted = 0, maxima = 0;
    for (int a = -5; a <= 5; ++a)
        for (int b = -5; b <= 5; ++b)
            for (int c = -5; c <= 5; ++c)
                if (a != 0 && b != 0 && b != -1 && std::abs(4 * a * c - b * b) < 24 * std::abs(a)) {
                    ++accepted;
                    maxima += a < 0;
                }
    EXPECT_EQ(accepted, 890);
    EXPECT_EQ(maxima, 445);
}

TEST(MinMaxQuadraticProblems, EverySeedAsksForTheExtremePointAmongDifferentChoices)
{
    int noneOfTheAbove = 0, replaced = 0, zeroChoices = 0;
    QSet<int> triples;
    const int seeds = 32767;
    for (int seed = 0; seed < seeds; ++seed) {
        SCOPED_TRACE(seed);
        const Q::Problem p = ProblemOfSeed(seed);
        ASSERT_TRUE(p.a != 0 && std::abs(p.a) <= 5);
        ASSERT_TRUE(p.b != 0 && p.b != -1 && std::abs(p.b) <= 5);
        ASSERT_LE(std::abs(p.c), 5);
        ASSERT_LT(std::abs(4 * p.a * p.c - p.b * p.b), 24 * std::abs(p.a));
        triples.insert((p.a + 5) * 121 + (p.b + 5) * 11 + (p.c + 5));
        EXPECT_EQ(
            ParsePolynomial(QString(p.functionText).replace(QChar(130), QLatin1Char('-')), 'x'),
            Trimmed({{2, p.a}, {1, p.b}, {0, p.c}}));

        const Value key = Key(p);
        ASSERT_TRUE(p.correct == 1 || p.correct == 5);
        EXPECT_EQ(ValueOf(p.choice[5]) == key, p.correct == 5);
        // Boxes A to D show four different choices, none of them the answer when E is right.
        QSet<int> shownChoices;
        std::vector<Value> shown;
        int keyBoxes = 0;
        for (int k = 1; k <= 4; ++k) {
            shownChoices.insert(p.order[k]);
            const Q::Fraction &f = p.choice[p.order[k]];
            ASSERT_TRUE(f.d >= 1 && f.d <= 10 && std::abs(f.n) <= 10);
            const Value v = ValueOf(f);
            for (const Value &other : shown)
                EXPECT_FALSE(v == other) << "boxes repeat a value";
            shown.push_back(v);
            keyBoxes += v == key;
            zeroChoices += f.n == 0;
        }
        EXPECT_EQ(shownChoices, (QSet<int>{1, 2, 3, 4}));
        EXPECT_EQ(p.order[5], 5);
        EXPECT_EQ(keyBoxes, p.correct == 1 ? 1 : 0);
        noneOfTheAbove += p.correct == 5;
        // The slips, unless they had to be replaced.
        const bool twice = p.b == 2 * p.a || p.b == -2 * p.a;
        replaced += twice;
        if (p.correct == 1) {
            EXPECT_EQ(ValueOf(p.choice[2]), MakeValue(-p.b, p.a));
            EXPECT_EQ(ValueOf(p.choice[3]), MakeValue(p.b, 2LL * p.a));
            if (!twice) {
                EXPECT_EQ(ValueOf(p.choice[4]), MakeValue(-2LL * p.a, p.b));
            }
        }

        if (seed % 1000 == 0) {
            const Q::Problem again = ProblemOfSeed(seed);
            EXPECT_EQ(again.functionText, p.functionText);
            for (int k = 1; k <= 5; ++k) {
                EXPECT_EQ(again.choice[k].n, p.choice[k].n);
                EXPECT_EQ(again.choice[k].d, p.choice[k].d);
                EXPECT_EQ(again.order[k], p.order[k]);
            }
            EXPECT_EQ(again.correct, p.correct);
        }
    }
    EXPECT_NEAR(noneOfTheAbove, seeds / 5, seeds / 20);
    EXPECT_EQ(triples.size(), 890);
    EXPECT_GT(replaced, 0);
    EXPECT_GT(zeroChoices, 0);
}

class MinMaxQuadraticTest : public LessonRunTest
{
  protected:
    void SetUp() override
    {
        LessonRunTest::SetUp();
        unit = 3;
    }
};

TEST_F(MinMaxQuadraticTest, TheProblemScreenShowsTheDrawnFunctionAndItsChoices)
{
    int boxE = 0;
    for (int seed = 0; seed < 120; ++seed) {
        SCOPED_TRACE(seed);
        const Pass pass = RunUnitTestPass(Q::RunLesson, Q::kTitle, seed);
        const Q::Problem p = ProblemOfSeed(seed);
        const QString question =
            Flat(transcript.row(*frmPR->pnlLesson, 5) + ' ' + transcript.row(*frmPR->pnlLesson, 6) +
                 ' ' + transcript.row(*frmPR->pnlLesson, 7));
        EXPECT_EQ(question, QStringLiteral("What is the value of x at the ") +
                                (p.a < 0 ? "maximum" : "minimum") +
                                QStringLiteral(" point of the following function?"));
        const QString function = PlainMinus(transcript.row(*frmPR->pnlLesson, 10)).trimmed();
        ASSERT_TRUE(function.startsWith(QStringLiteral("y = "))) << function.toStdString();
        EXPECT_EQ(ParsePolynomial(function.mid(4), 'x'), Trimmed({{2, p.a}, {1, p.b}, {0, p.c}}));

        const Value key = Key(p);
        ExpectBoxesAgainstKey(pass.boxes, pass.correct, p.correct == 5, [&](const QString &box) {
            const auto value = ParseBox(box);
            EXPECT_TRUE(value.has_value()) << box.toStdString();
            return value == key;
        });
        EXPECT_EQ(QSet<QString>(pass.boxes.begin(), pass.boxes.begin() + 4).size(), 4);
        boxE += p.correct == 5;
        if (seed == 0)
            SaveScreenshot(QStringLiteral("min_max_quadratic-problem"));
    }
    EXPECT_GT(boxE, 0);
}

// Nothing but the blue background on the lesson window in the cells from (r1, c1) to (r2, c2).
bool Blank(double r1, double c1, double r2, double c2)
{
    const QImage &image = frmPR->pnlLesson->image();
    const QRgb blue = pf::ToQRgb(frmPR->pnlLesson->BackColor());
    for (int y = int(5 + 25 * (r1 - 2)); y < int(5 + 25 * (r2 - 1)); ++y)
        for (int x = int(16 * c1); x < int(16 * (c2 + 1)); ++x)
            if (image.pixel(x, y) != blue)
                return false;
    return true;
}

TEST_F(MinMaxQuadraticTest, TheWorkedSolutionSolvesTheProblemOfTheSeedAndLeavesNothingBehind)
{
    // Seeds chosen to cover a < 0 and a > 0, |a| = 1, |b| = 1, c = 0, whole and mixed answers.
    QSet<QString> kinds;
    for (int seed = 0; seed < 400 && kinds.size() < 6; ++seed) {
        const Q::Problem p = ProblemOfSeed(seed);
        const QString kind = p.c == 0                        ? QStringLiteral("c0")
                             : std::abs(p.a) == 1            ? QStringLiteral("a1")
                             : std::abs(p.b) == 1            ? QStringLiteral("b1")
                             : p.a < 0                       ? QStringLiteral("max")
                             : Key(p).q == 1                 ? QStringLiteral("whole")
                             : std::abs(Key(p).p) > Key(p).q ? QStringLiteral("mixed")
                                                             : QStringLiteral("other");
        if (kind == QLatin1String("other") || kinds.contains(kind))
            continue;
        kinds.insert(kind);
        SCOPED_TRACE(seed);
        SCOPED_TRACE(kind.toStdString());
        const Pass explanation =
            RunUnitTestPass(Q::RunLesson, Q::kTitle, seed, UnitTestMode::Explanation);
        // Three CONTINUEs before the working, then two for each term's derivative.
        ASSERT_EQ(explanation.waits.size(), p.c == 0 ? 15 : 17);
        EXPECT_TRUE(
            explanation.waits[0].startsWith(QStringLiteral("Explanation: Unit Test Problem 1")));
        EXPECT_EQ(Flat(explanation.wiper), QStringLiteral("This is the value of x at the ") +
                                               (p.a < 0 ? "maximum" : "minimum") +
                                               QStringLiteral(" point of the function."));
        const QString answer = transcript.row(*frmPR->pnlLesson, 16).trimmed();
        ASSERT_TRUE(answer.startsWith(QStringLiteral("x = "))) << answer.toStdString();
        EXPECT_EQ(ParseBox(answer.mid(4)), Key(p)) << answer.toStdString();
        // Above the working line, and beside and under the framed answer.
        EXPECT_TRUE(Blank(11, 1, 11, 24));
        EXPECT_TRUE(Blank(14, 11, 18, 24));
        if (kinds.size() == 1)
            SaveScreenshot(QStringLiteral("min_max_quadratic-explanation"));
    }
    EXPECT_EQ(kinds.size(), 6);
}

// The equation the explanation box states is the one the panel's moves leave: the derivative of
// the constant is written "0" with the constant's own sign, which the panel keeps from the
// function (10x - 2 - 0 = 0 for 5x^2 - 2x - 2).
TEST_F(MinMaxQuadraticTest, TheExplanationBoxStatesTheEquationThePanelShows)
{
    std::set<int> signs;
    for (int seed = 0; seed < 400 && signs.size() < 3; ++seed) {
        const Q::Problem p = ProblemOfSeed(seed);
        const int sign = (p.c > 0) - (p.c < 0);
        if (!signs.insert(sign).second)
            continue;
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", c " << p.c);
        QStringList wipers;
        atEachWait = [&] { wipers << Flat(transcript.text(*frmPR->picWiperBox)); };
        RunUnitTestPass(Q::RunLesson, Q::kTitle, seed, UnitTestMode::Explanation);
        atEachWait = {};
        const auto left = std::find_if(wipers.begin(), wipers.end(), [](const QString &w) {
            return w.startsWith(QStringLiteral("We are left with the equation:"));
        });
        ASSERT_TRUE(left != wipers.end());
        const QString equation = left->section(QLatin1Char(':'), 1).simplified();
        const QString derivative = QStringLiteral("%1x %2 %3")
                                       .arg(2 * p.a)
                                       .arg(p.b < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                                       .arg(std::abs(p.b));
        const QString constant = sign == 0  ? QString()
                                 : sign < 0 ? QStringLiteral(" - 0")
                                            : QStringLiteral(" + 0");
        EXPECT_EQ(equation, derivative + constant + QStringLiteral(" = 0"));
        // The sign before the constant in the function, which the panel's row keeps.
        const QString function = PlainMinus(p.functionText);
        if (sign != 0)
            EXPECT_EQ(function.at(function.size() - QString::number(std::abs(p.c)).size() - 1),
                      sign < 0 ? QLatin1Char('-') : QLatin1Char('+'));
    }
    EXPECT_EQ(signs.size(), 3u);
}

// With a < 0 the function starts with a raised minus, which stands in the column right after
// the bar of d/dx: across the bar's rows its ink keeps clear of the bar's end, so that it is
// not read as a longer bar.
TEST_F(MinMaxQuadraticTest, TheRaisedMinusAfterDdxStandsClearOfItsBar)
{
    std::vector<int> seeds{35};
    for (int seed = 0; seed < 200 && seeds.size() < 3; ++seed)
        if (ProblemOfSeed(seed).a < 0 && seed != 35)
            seeds.push_back(seed);
    for (const int seed : seeds) {
        const Q::Problem p = ProblemOfSeed(seed);
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", a " << p.a);
        ASSERT_LT(p.a, 0);
        QImage shown;
        atEachWait = [&] {
            if (shown.isNull() &&
                Flat(transcript.text(*frmPR->picWiperBox))
                    .startsWith(QStringLiteral("Now take the derivative of each term.")))
                shown = frmPR->pnlLesson->image().copy();
        };
        RunUnitTestPass(Q::RunLesson, Q::kTitle, seed, UnitTestMode::Explanation);
        atEachWait = {};
        ASSERT_FALSE(shown.isNull());
        // Rows 12 to 14 left of the graph: d over dx in columns 2 and 3, the function after it.
        const QImage line = shown.copy(0, 5 + 25 * 10, 16 + 16 * 23, 75);
        if (seed == 35)
            line.save(pf::test::OutputDir(u"/min_max_quadratic-ddx.png"));
        EXPECT_GE(pf::test::BlankAfterFractionBar(line, 16 + 16 * 1, 16 + 16 * 3 - 1, 28), 4);
    }
}

} // namespace
