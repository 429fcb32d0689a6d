// Integration by Parts: over every seed the right box holds an antiderivative of a x f(bx),
// checked here by differentiating each choice numerically, and neither other box does; the three
// boxes differ; the problem screen, its retry, review and explanation show the problem of the
// seed; the worked solution of each kind of factor ends on the right answer; the concept screens
// and the lesson test run from the menu.

#include "lesson/box_values.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_fixture.h"
#include "lesson/lesson_state.h"
#include "lessons/unit5/Integration_by_Parts.h"
#include "platform/random.h"
#include "platform/surface.h"
#include "support/image_ink.h"
#include "support/menu_fixture.h"
#include "support/test_paths.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <set>

namespace
{

namespace P = Integration_by_Parts;

P::Problem ProblemOfSeed(int seed)
{
    pf::Rnd(-2.0f);
    pf::Randomize(seed);
    return P::DrawProblem();
}

// The value of an expression at x: a sum of terms, each a signed product of its groups (a
// coefficient marked as a factor multiplies the group after it).
double ValueAt(const P::Expression &e, double x)
{
    double sum = 0, product = 1, sign = 1;
    for (size_t i = 0; i < e.size(); ++i) {
        const P::Group &g = e[i];
        if (i == 0 || !e[i - 1].factor) {
            sum += sign * (i == 0 ? 0 : product);
            product = 1;
            sign = g.negative ? -1 : 1;
        }
        if (g.isFunction) {
            const double bx = g.b * x;
            product *= g.function == P::E     ? std::exp(bx)
                       : g.function == P::Sin ? std::sin(bx)
                       : g.function == P::Cos ? std::cos(bx)
                                              : std::log(bx);
        } else {
            product *= double(g.n) / (g.d == 0 ? x : double(g.d)) * std::pow(x, g.p);
        }
    }
    return sum + sign * product;
}

double Integrand(const P::Problem &p, double x)
{
    const double bx = p.b * x;
    const double f = p.kind == P::Exponential ? std::exp(bx)
                     : p.kind == P::Sine      ? std::sin(bx)
                     : p.kind == P::Cosine    ? std::cos(bx)
                                              : std::log(bx);
    return p.a * x * f;
}

// Whether the expression's derivative is the integrand at several points of (0, 1].
bool IsAntiderivative(const P::Problem &p, const P::Expression &e)
{
    for (double x : {0.13, 0.37, 0.61, 0.88}) {
        const double h = 1e-5;
        const double slope = (ValueAt(e, x + h) - ValueAt(e, x - h)) / (2 * h);
        const double want = Integrand(p, x);
        if (std::abs(slope - want) > 1e-4 * std::max(1.0, std::abs(want)))
            return false;
    }
    return true;
}

// Whether two expressions are one answer: antiderivatives of one function (they differ by a
// constant at most), their derivatives agreeing at several points of (0, 1].
bool SameAnswer(const P::Expression &e, const P::Expression &f)
{
    for (double x : {0.13, 0.37, 0.61, 0.88}) {
        const double h = 1e-5;
        const double de = (ValueAt(e, x + h) - ValueAt(e, x - h)) / (2 * h);
        const double df = (ValueAt(f, x + h) - ValueAt(f, x - h)) / (2 * h);
        if (std::abs(de - df) > 1e-4 * std::max(1.0, std::abs(de)))
            return false;
    }
    return true;
}

bool InLowestTerms(const P::Expression &e)
{
    for (const P::Group &g : e)
        if (!g.isFunction && g.d > 1 && std::gcd(g.n, g.d) != 1)
            return false;
    return true;
}

TEST(IntegrationByPartsProblems, EverySeedOffersOneAntiderivativeAmongThreeChoices)
{
    QSet<int> problems;
    std::array<int, 4> rightBox{};
    const int seeds = 32767;
    for (int seed = 0; seed < seeds; ++seed) {
        SCOPED_TRACE(seed);
        const P::Problem p = ProblemOfSeed(seed);
        ASSERT_TRUE(p.a >= 1 && p.a <= 9 && p.b >= 1 && p.b <= 9);
        ASSERT_TRUE(p.kind >= P::Exponential && p.kind <= P::Logarithm);
        ASSERT_FALSE(p.kind == P::Exponential && p.b == 1); // e^x is drawn again
        problems.insert((p.a * 10 + p.b) * 10 + p.kind);
        EXPECT_EQ(QSet<int>({p.order[1], p.order[2], p.order[3]}), QSet<int>({1, 2, 3}));
        for (int k = 1; k <= 3; ++k) {
            EXPECT_TRUE(InLowestTerms(p.choice[k]));
            EXPECT_EQ(IsAntiderivative(p, p.choice[k]), k == p.correct) << k;
        }
        EXPECT_FALSE(TwoOfOneValue(
            std::vector<P::Expression>(p.choice.begin() + 1, p.choice.begin() + 4), SameAnswer))
            << "two boxes of one value";
        for (int box = 1; box <= 3; ++box)
            if (p.order[box] == p.correct)
                ++rightBox[box];
        if (seed % 1000 == 0) {
            const P::Problem again = ProblemOfSeed(seed);
            EXPECT_EQ(again.a, p.a);
            EXPECT_EQ(again.b, p.b);
            EXPECT_EQ(again.kind, p.kind);
            EXPECT_EQ(again.order, p.order);
        }
    }
    EXPECT_EQ(problems.size(), 9 * 9 * 4 - 9);
    for (int box = 1; box <= 3; ++box)
        EXPECT_NEAR(rightBox[box], seeds / 3, seeds / 20);
}

class IntegrationByPartsTest : public LessonRunTest
{
  protected:
    void SetUp() override
    {
        LessonRunTest::SetUp();
        unit = 5;
    }
};

// The integrand as row 7 of the problem reads it.
QString IntegrandText(const P::Problem &p)
{
    const QString inner = (p.b != 1 ? QString::number(p.b) : QString()) + 'x';
    const QString linear = (p.a != 1 ? QString::number(p.a) : QString()) + 'x';
    const QString second = p.kind == P::Exponential ? "e^(" + QString::number(p.b) + "x)"
                           : p.kind == P::Sine      ? "sin" + inner
                           : p.kind == P::Cosine    ? "cos" + inner
                                                    : "ln" + inner;
    return linear + second + "dx";
}

TEST_F(IntegrationByPartsTest, TheProblemScreenShowsTheIntegrandAndThreeDifferentBoxes)
{
    QSet<int> kinds;
    for (int seed = 0; seed < 40; ++seed) {
        SCOPED_TRACE(seed);
        const Pass pass = RunUnitTestPass(P::RunLesson, P::kTitle, seed);
        const P::Problem p = ProblemOfSeed(seed);
        kinds.insert(p.kind);
        EXPECT_EQ(
            Flat(transcript.row(*frmPR->pnlLesson, 4) + ' ' + transcript.row(*frmPR->pnlLesson, 5)),
            QStringLiteral("Use integration by parts to integrate the following "
                           "expression:"));
        EXPECT_EQ(transcript.row(*frmPR->pnlLesson, 7).remove(' ').remove(QChar(0x222B)),
                  IntegrandText(p));
        ASSERT_EQ(pass.boxes.size(), 5);
        EXPECT_EQ(QSet<QString>(pass.boxes.begin(), pass.boxes.begin() + 3).size(), 3);
        for (int box = 0; box < 3; ++box)
            EXPECT_TRUE(pass.boxes[box].endsWith(QStringLiteral(" + C")));
        int right = 0;
        for (int box = 1; box <= 3; ++box)
            if (p.order[box] == p.correct)
                right = box;
        EXPECT_EQ(pass.correct, QString(QChar('A' + right - 1)));
        if (seed == 0)
            SaveScreenshot(QStringLiteral("integration_by_parts-problem"));
    }
    EXPECT_EQ(kinds.size(), 4);
}

TEST_F(IntegrationByPartsTest, ABoxLeavesABlankBetweenAFractionAndTheFunctionItMultiplies)
{
    // 3x^2/2 ln 2x must not read as 3x^2/(2 ln 2x).
    static const QRegularExpression fractionFactor(
        QStringLiteral("^\\(.*?\\)/\\(\\d+\\) ?(ln|sin|cos|e)"));
    int seen = 0;
    for (int seed = 0; seed < 12; ++seed) {
        const Pass pass = RunUnitTestPass(P::RunLesson, P::kTitle, seed);
        for (int16_t b = 1; b <= 3; ++b) {
            if (!fractionFactor.match(pass.boxes[b - 1]).hasMatch())
                continue;
            SCOPED_TRACE(pass.boxes[b - 1].toStdString());
            if (++seen == 1)
                SaveScreenshot(QStringLiteral("integration_by_parts-fraction-factor"));
            // The fraction starts at column 4.5.
            const int gap =
                pf::test::BlankAfterFractionBar(frmPR->picAnswer(b)->image(), 16 * 3, 16 * 10, 14);
            EXPECT_GE(gap, 8);
            EXPECT_LT(gap, 16);
        }
    }
    EXPECT_GT(seen, 0);
}

TEST_F(IntegrationByPartsTest, AWholeFactorInABoxStandsClearOfTheFunctionItMultiplies)
{
    // x sin 2x must not read as xsin 2x: in the boxes whose first term is x or ax times sin or
    // cos, the ink of the function's first letter stands half a column after the factor's.
    static const QRegularExpression wholeFactor(QStringLiteral("^(\\d*x) ?(sin|cos)"));
    int seen = 0;
    for (int seed = 0; seed < 40 && seen < 6; ++seed) {
        const Pass pass = RunUnitTestPass(P::RunLesson, P::kTitle, seed);
        for (int16_t b = 1; b <= 3; ++b) {
            const auto m = wholeFactor.match(pass.boxes[b - 1]);
            if (!m.hasMatch())
                continue;
            SCOPED_TRACE(pass.boxes[b - 1].toStdString());
            if (++seen == 1)
                SaveScreenshot(QStringLiteral("integration_by_parts-whole-factor"));
            // The expression starts at column 4.5; the factor takes a column per character.
            const QImage box = frmPR->picAnswer(b)->image();
            const int factorEnd = int(16 * (3.5 + m.captured(1).size()));
            const QRect text(QPoint(16 * 3, 30), QPoint(box.width() - 8, 50));
            EXPECT_GE(pf::test::BlankBeforeInkFrom(box, text, factorEnd), 8);
        }
    }
    EXPECT_GT(seen, 0);
}

TEST_F(IntegrationByPartsTest, TheWorkedSolutionPartsVFromItsFunctionAndWritesDuOfXAsDx)
{
    // v = -1/b cos bx (or 1/b sin bx, 1/b e^bx): the bar of the fraction, from column 24 of
    // row 12, stands a blank clear of the function. And with a = 1, du is dx, without a gap
    // where a coefficient would stand.
    std::set<std::pair<int, bool>> cases; // (kind, a is 1)
    for (int seed = 0; seed < 300 && cases.size() < 6; ++seed) {
        const P::Problem p = ProblemOfSeed(seed);
        if (p.kind == P::Logarithm || p.b == 1 || !cases.insert({p.kind, p.a == 1}).second)
            continue;
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", kind " << p.kind << ", a " << p.a);
        QList<QImage> pictures;
        QStringList vRows, duRows;
        atEachWait = [&] {
            pictures << frmPR->pnlLesson->image().copy();
            vRows << transcript.row(*frmPR->pnlLesson, 12);
            duRows << transcript.row(*frmPR->pnlLesson, 9);
        };
        RunUnitTestPass(P::RunLesson, P::kTitle, seed, UnitTestMode::Explanation);
        atEachWait = {};
        static const QRegularExpression vIs(QStringLiteral("\\bv = "));
        const auto v = std::find_if(vRows.begin(), vRows.end(),
                                    [](const QString &row) { return row.contains(vIs); });
        ASSERT_TRUE(v != vRows.end());
        const QImage &shown = pictures[int(v - vRows.begin())];
        const int gap = pf::test::BlankAfterFractionBar(shown, 16 + 16 * 23, 16 + 16 * 25 - 1, 14);
        EXPECT_GE(gap, 8) << v->toStdString();
        const QString du = duRows[int(v - vRows.begin())];
        EXPECT_TRUE(du.endsWith(p.a == 1 ? QStringLiteral("du = dx")
                                         : QStringLiteral("du = %1 dx").arg(p.a)))
            << du.toStdString();
        if (cases.size() == 1)
            shown.save(pf::test::OutputDir(u"/integration_by_parts-v.png"));
    }
    EXPECT_EQ(cases.size(), 6u);
}

TEST_F(IntegrationByPartsTest, TheWorkedSolutionOfEachKindEndsOnTheRightBox)
{
    QSet<int> kinds;
    for (int seed = 0; seed < 200 && kinds.size() < 4; ++seed) {
        const P::Problem p = ProblemOfSeed(seed);
        if (kinds.contains(p.kind))
            continue;
        kinds.insert(p.kind);
        SCOPED_TRACE(seed);
        const Pass problem = RunUnitTestPass(P::RunLesson, P::kTitle, seed);
        const QString right = problem.boxes[problem.correct.at(0).unicode() - 'A'];
        const Pass explanation =
            RunUnitTestPass(P::RunLesson, P::kTitle, seed, UnitTestMode::Explanation);
        ASSERT_EQ(explanation.waits.size(), 24);
        EXPECT_TRUE(
            explanation.waits[0].startsWith(QStringLiteral("Explanation: Unit Test Problem 1")));
        EXPECT_EQ(Flat(explanation.wiper), QStringLiteral("This is our final answer."));
        // Row 13 (and the rows of its fractions) reads " = " and the right box's answer. (The
        // transcript keeps what the moves carried away from the row's right part.)
        QString answer = Flat(transcript.row(*frmPR->pnlLesson, 13)).section("= ", 1);
        EXPECT_TRUE(answer.remove(' ').startsWith(QString(right).remove(' ')))
            << answer.toStdString() << " | " << right.toStdString();
        SaveScreenshot(QStringLiteral("integration_by_parts-explanation-%1").arg(p.kind));
    }
    EXPECT_EQ(kinds.size(), 4);
}

TEST_F(IntegrationByPartsTest, TwoConceptScreensAndAnExampleFromTheMenu)
{
    pf::test::SelectLesson(P::kTitle, 5);
    const ConceptWalk walk =
        WalkConceptScreensAndOneExample(QStringLiteral("integration_by_parts"));
    const QString all = Flat(walk.screens.join(' '));
    EXPECT_TRUE(all.contains(QStringLiteral("\"Integration by Parts\"")));
    EXPECT_TRUE(Flat(walk.screens.back()).contains(QStringLiteral("Now let's look at some")));
    EXPECT_EQ(walk.screens.size(), 3 + 1);
    EXPECT_EQ(walk.exampleWaits, 24);
}

TEST_F(IntegrationByPartsTest, PracticeRetryShowsTheSameProblemAndTheExplanationExplainsIt)
{
    pf::test::SelectLesson(P::kTitle, 5);
    const PracticeRun run = RunPracticeRetryAndExplanation(2);
    EXPECT_EQ(run.answerWaits, 2);
    EXPECT_TRUE(run.explanation.startsWith(QStringLiteral("Explanation of previous problem")));
    // The integrand, on the same row in both.
    const auto integrand = [](const QString &window) {
        for (const QString &line : window.split('\n'))
            if (line.endsWith(QStringLiteral("dx")))
                return line;
        return QString();
    };
    EXPECT_FALSE(integrand(run.problem).isEmpty());
    EXPECT_EQ(integrand(run.explanation), integrand(run.problem));
}

TEST_F(IntegrationByPartsTest, LessonTestScoresFiveProblemsAndReviewsOneWithItsExplanation)
{
    pf::test::SelectLesson(P::kTitle, 5);
    const LessonTestRun run = RunLessonTestWithReview(4, true);
    ASSERT_EQ(run.problems.size(), 5);
    EXPECT_EQ(run.review.section('\n', 1), run.problems[3].section('\n', 1));
    EXPECT_TRUE(run.explanation.startsWith(QStringLiteral("Explanation: Lesson Test Problem 4")));
}

TEST_F(IntegrationByPartsTest, UnitTestProblemAndReviewRebuildTheProblemOfTheSeed)
{
    for (int seed : {7, 1234, 32000}) {
        SCOPED_TRACE(seed);
        const Pass problem = RunUnitTestPass(P::RunLesson, P::kTitle, seed);
        EXPECT_EQ(gChapterTestProbNum, 2);
        EXPECT_EQ(RunUnitTestReview(P::RunLesson, P::kTitle, seed),
                  problem.window + '\n' + problem.boxes.join('|'));
    }
}

// The left edges of the integral signs of a picture: a stem of at least 29 pixels of ink, two
// pixels wide, and the row of its top.
std::vector<QPoint> IntegralStems(const QImage &image)
{
    const QRgb back = image.pixel(image.width() - 2, image.height() - 2);
    std::vector<QPoint> stems;
    for (int x = 1; x < image.width() - 1; ++x) {
        int run = 0;
        for (int y = 0; y <= image.height(); ++y) {
            const bool ink = y < image.height() && image.pixel(x, y) != back;
            if (ink) {
                ++run;
                continue;
            }
            if (run >= 29 && image.pixel(x - 1, y - run / 2) == back &&
                image.pixel(x + 1, y - run / 2) != back)
                stems.emplace_back(x, y - run);
            run = 0;
        }
    }
    return stems;
}

// v = -1/b cos bx: after an integral sign the fraction's numerator begins with a raised minus,
// in the column right of the sign; the hook that curls out of the sign's top keeps clear of it.
TEST_F(IntegrationByPartsTest, AnIntegralSignsHookStandsClearOfTheRaisedMinusAfterIt)
{
    for (const int seed : {5, 38}) {
        const P::Problem p = ProblemOfSeed(seed);
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", b " << p.b);
        ASSERT_EQ(p.kind, P::Sine);
        ASSERT_NE(p.b, 1);
        int signs = 0;
        int closest = 16;
        QImage closestPicture;
        atEachWait = [&] {
            const QImage shown = frmPR->pnlLesson->image().copy();
            for (const QPoint &stem : IntegralStems(shown)) {
                ++signs;
                // From the stem to the middle of the next column, over the hook's rows and the
                // rows just above them.
                const QRect strip(QPoint(stem.x(), stem.y() - 9),
                                  QPoint(stem.x() + 16, stem.y() + 4));
                const std::vector<pf::test::InkRun> runs = pf::test::InkRuns(shown, strip);
                if (runs.size() >= 2 && pf::test::InkGaps(runs)[0] < closest) {
                    closest = pf::test::InkGaps(runs)[0];
                    closestPicture = shown;
                }
            }
        };
        RunUnitTestPass(P::RunLesson, P::kTitle, seed, UnitTestMode::Explanation);
        atEachWait = {};
        EXPECT_GT(signs, 0);
        EXPECT_GE(closest, 4);
        if (seed == 5 && !closestPicture.isNull())
            closestPicture.save(pf::test::OutputDir(u"/integration_by_parts-hook.png"));
    }
}

} // namespace
