// Area Under a Curve: over every seed the area is the integral of the distance between the drawn
// parabola and line, worked out here by Simpson's rule (exact for a quadratic); no wrong box has
// that value, no two boxes the same text; the problem screen, its retry, review and explanation
// show the problem of the seed; the worked solution ends on the area, framed; the concept screens
// and the lesson test run from the menu; the fraction reader reads every form the choices take.

#include "lesson/box_values.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_fixture.h"
#include "lesson/lesson_state.h"
#include "lessons/unit5/Area_Under_a_Curve.h"
#include "platform/random.h"
#include "support/menu_fixture.h"

#include <QRegularExpression>
#include <QSet>
#include <optional>

namespace
{

namespace A = Area_Under_a_Curve;

A::Problem ProblemOfSeed(int seed)
{
    pf::Rnd(-2.0f);
    pf::Randomize(seed);
    return A::DrawProblem();
}

// 4 h(X / 2), where h(x) = curve - line: whole at every half-integer x.
long long FourTimesDistance(const A::Problem &p, long long X)
{
    return p.a * X * X + 2 * (p.b - p.d) * X + 4 * (p.c - p.e);
}

// The area in sixths: Simpson's rule (q - p)/6 (h(p) + 4h(m) + h(q)), exact for a quadratic,
// made absolute since the curve and the line do not cross between p and q.
long long AreaInSixths(const A::Problem &p)
{
    const long long sum = FourTimesDistance(p, 2LL * p.p) / 4 + FourTimesDistance(p, p.p + p.q) +
                          FourTimesDistance(p, 2LL * p.q) / 4;
    return std::llabs((p.q - p.p) * sum);
}

// A box's transcript read as a number of sixths: "7", "(1)/(2)", "7 (1)/(2)", or a choice text
// "7 1/2"; nullopt when it is not a multiple of 1/6 in one of those forms.
std::optional<long long> Sixths(const QString &box)
{
    static const QRegularExpression form(
        QStringLiteral("^(?:(\\d+))?\\s*(?:\\(?(\\d+)\\)?/\\(?(\\d+)\\)?)?$"));
    const auto m = form.match(box.simplified());
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).isEmpty()))
        return std::nullopt;
    long long sixths = 6 * m.captured(1).toLongLong();
    if (!m.captured(2).isEmpty()) {
        const long long n = m.captured(2).toLongLong(), d = m.captured(3).toLongLong();
        if (d == 0 || 6 % d != 0 || n >= d || n == 0)
            return std::nullopt;
        sixths += n * (6 / d);
    }
    return sixths;
}

// The curve and the line as text, with the plain minus: what y1 and y2 must read.
QString PolynomialText(std::initializer_list<std::pair<int, int>> terms)
{
    QString s;
    for (const auto &[power, k] : terms) {
        if (k == 0)
            continue;
        if (!s.isEmpty() || k < 0)
            s += k < 0 ? QStringLiteral("-") : QStringLiteral("+");
        if (std::abs(k) != 1 || power == 0)
            s += QString::number(std::abs(k));
        if (power > 0)
            s += QLatin1Char('x');
        if (power > 1)
            s += QStringLiteral("^(%1)").arg(power);
    }
    return s;
}

TEST(AreaUnderACurveProblems, EverySeedAsksForTheAreaAmongDifferentChoices)
{
    int noneOfTheAbove = 0, belowOne = 0, wholeAreas = 0, areaSix = 0;
    QSet<int> problems;
    const int seeds = 32767;
    for (int seed = 0; seed < seeds; ++seed) {
        SCOPED_TRACE(seed);
        const A::Problem p = ProblemOfSeed(seed);
        ASSERT_TRUE(p.a == -1 || p.a == 1);
        ASSERT_TRUE(std::abs(p.b) <= 2 && std::abs(p.c) <= 2);
        ASSERT_TRUE(p.d != 0 && std::abs(p.d) <= 2);
        ASSERT_TRUE(p.e == -1 || p.e == 1);
        ASSERT_TRUE(p.p < p.q && p.p >= -3 && p.q <= 3);
        // The curve and the line do not cross strictly between the limits.
        int positive = 0, negative = 0;
        for (int i = 1; i < 600; ++i) {
            const double x = p.p + (p.q - p.p) * i / 600.0;
            const double h = p.a * x * x + (p.b - p.d) * x + (p.c - p.e);
            positive += h > 1e-12;
            negative += h < -1e-12;
        }
        ASSERT_TRUE(positive == 0 || negative == 0);
        problems.insert(((((p.a + 1) * 5 + p.b + 2) * 5 + p.c + 2) * 5 + p.d + 2) * 3 + p.e + 1 +
                        1000 * ((p.p + 3) * 7 + p.q + 3));
        EXPECT_EQ(QString(p.curveText)
                      .replace(QChar(130), QLatin1Char('-'))
                      .replace(QChar(145), QStringLiteral("^(2)")),
                  PolynomialText({{2, p.a}, {1, p.b}, {0, p.c}}));
        EXPECT_EQ(QString(p.lineText).replace(QChar(130), QLatin1Char('-')),
                  PolynomialText({{1, p.d}, {0, p.e}}));

        const long long key = AreaInSixths(p);
        ASSERT_GT(key, 0);
        ASSERT_TRUE(p.correct == 1 || p.correct == 5);
        QSet<QString> texts;
        std::vector<long long> values;
        int keyBoxes = 0;
        for (int k = 1; k <= 5; ++k) {
            const auto value = Sixths(p.text[k]);
            ASSERT_TRUE(value.has_value()) << p.text[k].toStdString();
            EXPECT_EQ(*value, p.sixths[k]);
            EXPECT_FALSE(p.text[k].startsWith(QLatin1String("0 ")));
            if (k <= 4) {
                texts.insert(p.text[k]);
                keyBoxes += *value == key;
                values.push_back(*value);
            }
        }
        EXPECT_EQ(texts.size(), 4);
        EXPECT_FALSE(TwoOfOneValue(values, std::equal_to<>())) << "two boxes of one value";
        EXPECT_EQ(keyBoxes, p.correct == 1 ? 1 : 0);
        EXPECT_EQ(p.sixths[p.correct], key);
        noneOfTheAbove += p.correct == 5;
        belowOne += key < 6;
        wholeAreas += key % 6 == 0;
        if (key == 36) {
            ++areaSix;
            EXPECT_EQ(p.text[p.correct], QStringLiteral("6"));
        }

        if (seed % 1000 == 0) {
            const A::Problem again = ProblemOfSeed(seed);
            EXPECT_EQ(again.curveText, p.curveText);
            EXPECT_EQ(again.lineText, p.lineText);
            EXPECT_EQ(again.p, p.p);
            EXPECT_EQ(again.q, p.q);
            EXPECT_EQ(again.text, p.text);
            EXPECT_EQ(again.correct, p.correct);
        }
    }
    EXPECT_NEAR(noneOfTheAbove, seeds / 5, seeds / 20);
    EXPECT_GT(problems.size(), 1000);
    EXPECT_GT(belowOne, 0);
    EXPECT_GT(wholeAreas, 0);
    EXPECT_GT(areaSix, 0);
}

TEST(AreaUnderACurveProblems, ChoiceTextsReadBackAsTheirValue)
{
    struct Case {
        const char *text;
        double numerator, denominator;
        bool whole;
    };
    for (const Case &c :
         {Case{"7", 7, 1, true}, Case{"0", 0, 1, true}, Case{"1/2", 1, 2, false},
          Case{" 1/6 ", 1, 6, false}, Case{"7 1/2", 15, 2, false}, Case{"39 5/6", 239, 6, false}}) {
        SCOPED_TRACE(c.text);
        const A::ParsedFraction f = A::ParseFraction(QString::fromLatin1(c.text));
        EXPECT_EQ(f.numerator, c.numerator);
        EXPECT_EQ(f.denominator, c.denominator);
        EXPECT_EQ(f.isWhole, c.whole);
    }
}

TEST(AreaUnderACurveProblemsDeathTest, AChoiceTextOfAnotherFormEndsTheProgram)
{
    EXPECT_DEATH(A::ParseFraction(QStringLiteral("2 3")), "");
    EXPECT_DEATH(A::ParseFraction(QStringLiteral("1/2 3")), "");
}

class AreaUnderACurveTest : public LessonRunTest
{
  protected:
    void SetUp() override
    {
        LessonRunTest::SetUp();
        unit = 5;
    }
};

TEST_F(AreaUnderACurveTest, TheProblemScreenShowsTheDrawnProblemAndItsChoices)
{
    int boxE = 0;
    for (int seed = 0; seed < 60; ++seed) {
        SCOPED_TRACE(seed);
        const Pass pass = RunUnitTestPass(A::RunLesson, A::kTitle, seed);
        const A::Problem p = ProblemOfSeed(seed);
        const QString question =
            Flat(transcript.row(*frmPR->pnlLesson, 5) + ' ' + transcript.row(*frmPR->pnlLesson, 6) +
                 ' ' + transcript.row(*frmPR->pnlLesson, 7));
        EXPECT_EQ(question, QStringLiteral("Find the area between the two curves from x = %1 to "
                                           "x = %2.")
                                .arg(p.p)
                                .arg(p.q));
        EXPECT_EQ(PlainMinus(transcript.row(*frmPR->pnlLesson, 9)).trimmed(),
                  "y_(1) = " + PolynomialText({{2, p.a}, {1, p.b}, {0, p.c}}));
        EXPECT_EQ(PlainMinus(transcript.row(*frmPR->pnlLesson, 11)).trimmed(),
                  "y_(2) = " + PolynomialText({{1, p.d}, {0, p.e}}));

        const long long key = AreaInSixths(p);
        ExpectBoxesAgainstKey(pass.boxes, pass.correct, p.correct == 5, [&](const QString &box) {
            const auto value = Sixths(box);
            EXPECT_TRUE(value.has_value()) << box.toStdString();
            return value == key;
        });
        EXPECT_EQ(QSet<QString>(pass.boxes.begin(), pass.boxes.begin() + 4).size(), 4);
        boxE += p.correct == 5;
        // The region is shaded grey between the limits.
        EXPECT_FALSE(pass.panel.isNull());
        if (seed == 0)
            SaveScreenshot(QStringLiteral("area_under_a_curve-problem"));
    }
    EXPECT_GT(boxE, 0);
}

TEST_F(AreaUnderACurveTest, TheWorkedSolutionEndsOnTheAreaOfTheSeed)
{
    // The line on top and the curve on top; a whole area, one below 1 and a mixed number; and
    // "None of the above" right, where the area still comes from the hidden choice.
    QSet<QString> kinds;
    for (int seed = 0; seed < 2000 && kinds.size() < 6; ++seed) {
        const A::Problem p = ProblemOfSeed(seed);
        const long long key = AreaInSixths(p);
        const double m = (p.p + p.q) / 2.0;
        const bool lineOnTop = p.a * m * m + p.b * m + p.c < p.d * m + p.e;
        QStringList its;
        its << (lineOnTop ? "line" : "curve");
        its << (key % 6 == 0 ? "whole" : key < 6 ? "below1" : "mixed");
        if (p.correct == 5)
            its << "none";
        QString fresh;
        for (const QString &k : its)
            if (!kinds.contains(k))
                fresh = k;
        if (fresh.isEmpty())
            continue;
        for (const QString &k : its)
            kinds.insert(k);
        SCOPED_TRACE(seed);
        const Pass explanation =
            RunUnitTestPass(A::RunLesson, A::kTitle, seed, UnitTestMode::Explanation);
        // The problem, then the narration's steps and the working's own waits.
        ASSERT_EQ(explanation.waits.size(), 15);
        EXPECT_TRUE(
            explanation.waits[0].startsWith(QStringLiteral("Explanation: Unit Test Problem 1")));
        // The area after the last "=" of row 17 (and the rows of its stacked fraction).
        const QString row17 = transcript.row(*frmPR->pnlLesson, 17);
        const QString area = row17.section(QStringLiteral("= "), -1);
        EXPECT_EQ(Sixths(area), key) << row17.toStdString();
        EXPECT_EQ(Flat(explanation.wiper),
                  QStringLiteral("Let's simplify the expression we are integrating."));
        SaveScreenshot(QStringLiteral("area_under_a_curve-explanation-") + fresh);
    }
    EXPECT_EQ(kinds.size(), 6);
}

TEST_F(AreaUnderACurveTest, SixConceptScreensAndAnExampleFromTheMenu)
{
    pf::test::SelectLesson(A::kTitle, 5);
    const ConceptWalk walk = WalkConceptScreensAndOneExample(QStringLiteral("area_under_a_curve"));
    const QString all = Flat(walk.screens.join(' '));
    EXPECT_TRUE(all.contains(QStringLiteral("LIMITS OF INTEGRATION")));
    EXPECT_TRUE(all.contains(QStringLiteral("(the \"C\" terms cancel)")));
    EXPECT_TRUE(all.contains(QStringLiteral("REGION")));
    EXPECT_TRUE(
        Flat(walk.screens.back()).contains(QStringLiteral("Now let's look at some examples.")));
    // The waits of screens 1 to 6, then the example's.
    EXPECT_EQ(walk.screens.size(), 2 + 5 + 13 + 9 + 2 + 1);
    EXPECT_EQ(walk.exampleWaits, 15);
}

TEST_F(AreaUnderACurveTest, PracticeRetryShowsTheSameProblemAndTheExplanationExplainsIt)
{
    pf::test::SelectLesson(A::kTitle, 5);
    const PracticeRun run = RunPracticeRetryAndExplanation(5);
    EXPECT_EQ(run.answerWaits, 2);
    EXPECT_TRUE(run.explanation.startsWith(QStringLiteral("Explanation of previous problem")));
    // The statement and the two functions, as the problem showed them two rows lower.
    const QStringList problem = run.problem.split('\n');
    const QStringList explanation = run.explanation.split('\n');
    ASSERT_GE(problem.size(), 6);
    ASSERT_GE(explanation.size(), 6);
    EXPECT_EQ(explanation.mid(1, 5), problem.mid(1, 5));
}

TEST_F(AreaUnderACurveTest, LessonTestScoresFiveProblemsAndReviewsOneWithItsExplanation)
{
    pf::test::SelectLesson(A::kTitle, 5);
    const LessonTestRun run = RunLessonTestWithReview(3, true);
    ASSERT_EQ(run.problems.size(), 5);
    EXPECT_EQ(run.review.section('\n', 1), run.problems[2].section('\n', 1));
    EXPECT_TRUE(run.explanation.startsWith(QStringLiteral("Explanation: Lesson Test Problem 3")));
}

TEST_F(AreaUnderACurveTest, UnitTestProblemReviewAndExplanationRebuildTheProblemOfTheSeed)
{
    for (int seed : {7, 1234, 32000}) {
        SCOPED_TRACE(seed);
        const Pass problem = RunUnitTestPass(A::RunLesson, A::kTitle, seed);
        EXPECT_EQ(gChapterTestProbNum, 2); // answered: the test moved on
        EXPECT_EQ(RunUnitTestReview(A::RunLesson, A::kTitle, seed),
                  problem.window + '\n' + problem.boxes.join('|'));
    }
}

} // namespace
