// Solids of Revolution: over every seed the key is the volume (4/3 pi r^3 for the sphere,
// pi m a^3 / 3 for the cone, found here from the drawn numbers), the boxes differ and no wrong
// box holds the volume; the problem, its review and its explanations rebuild the same numbers;
// and the lesson runs from the menu.

#include "lesson/frm_pr.h"
#include "lesson/lesson_fixture.h"
#include "lesson/lesson_state.h"
#include "lesson/move_marks.h"
#include "lessons/unit7/Solids_of_Revolution.h"
#include "limit_lesson_seeds.h"
#include "support/menu_fixture.h"

#include <QSet>
#include <map>
#include <numeric>

namespace
{

namespace S = Solids_of_Revolution;

S::Problem ProblemOfSeed(int seed)
{
    return ::ProblemOfSeed(seed, S::DrawProblem);
}

// The volume over pi as a reduced fraction.
std::pair<long long, long long> Reduced(long long n, long long d)
{
    const long long g = std::gcd(n, d);
    return {n / g, d / g};
}

std::pair<long long, long long> Volume(const S::Problem &p)
{
    if (p.kind == 1)
        return Reduced(4LL * p.r * p.r * p.r, 3);
    return Reduced(1LL * p.m * p.a * p.a * p.a, 3);
}

TEST(SolidsProblems, EverySeedHasTheVolumeAsKeyAndFiveDifferentBoxes)
{
    std::map<int, int> kinds, corrects;
    for (int seed = 0; seed < 32767; ++seed) {
        SCOPED_TRACE(seed);
        const S::Problem p = ProblemOfSeed(seed);
        ++kinds[p.kind];
        ++corrects[p.correct];
        if (p.kind == 1) {
            ASSERT_GE(p.r, 2);
            ASSERT_LE(p.r, 9);
        } else {
            ASSERT_EQ(p.kind, 2);
            ASSERT_GE(p.m, 2);
            ASSERT_LE(p.m, 5);
            ASSERT_GE(p.a, 2);
            ASSERT_LE(p.a, 5);
            ASSERT_NE(p.m, p.a);
        }
        const auto key = Volume(p);
        QSet<std::pair<long long, long long>> values;
        for (size_t k = 1; k <= 4; ++k) {
            ASSERT_TRUE(p.den[k] == 1 || p.den[k] == 3) << k;
            const auto v = Reduced(p.num[k], p.den[k]);
            // Shown in lowest terms: a whole value has no denominator.
            EXPECT_EQ(v, std::make_pair(p.num[k], p.den[k])) << k;
            EXPECT_EQ(v == key, k == 1 && p.correct == 1) << k;
            values.insert(v);
        }
        EXPECT_EQ(values.size(), 4);
        if (seed % 1000 == 0) {
            const S::Problem again = ProblemOfSeed(seed);
            EXPECT_EQ(again.num, p.num);
            EXPECT_EQ(again.den, p.den);
            EXPECT_EQ(again.correct, p.correct);
        }
    }
    EXPECT_GT(kinds[1], 10000);
    EXPECT_GT(kinds[2], 10000);
    // "None of the above" about one problem in five.
    EXPECT_GT(corrects[5], 32767 / 6);
    EXPECT_LT(corrects[5], 32767 / 4);
}

// The first seed that draws the kind with the values (r, or m and a), the outcome given.
int SeedOf(int kind, int v1, int v2, int correct)
{
    for (int seed = 0; seed < 32767; ++seed) {
        const S::Problem p = ProblemOfSeed(seed);
        if (p.kind == kind && p.correct == correct &&
            (kind == 1 ? p.r == v1 : p.m == v1 && p.a == v2))
            return seed;
    }
    return 32767;
}

TEST(SolidsProblems, TheChoicesOfTheCasesWorkedByHand)
{
    struct Case {
        int kind, v1, v2, correct;
        std::array<long long, 5> num, den; // choices 1 to 5
    };
    const std::vector<Case> cases{
        {1, 2, 0, 1, {32, 8, 16, 3, 32}, {3, 3, 3, 1, 1}},
        {1, 2, 0, 5, {32, 8, 16, 3, 32}, {1, 3, 3, 1, 1}},
        {1, 3, 0, 1, {36, 9, 12, 4, 108}, {1, 1, 1, 1, 1}},
        {1, 4, 0, 1, {256, 64, 65, 16, 256}, {3, 3, 3, 3, 1}},
        {2, 4, 2, 1, {32, 16, 8, 3, 32}, {3, 3, 3, 1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.kind << ' ' << c.v1 << ' ' << c.v2 << ' ' << c.correct);
        const int seed = SeedOf(c.kind, c.v1, c.v2, c.correct);
        ASSERT_LT(seed, 32767);
        const S::Problem p = ProblemOfSeed(seed);
        for (size_t k = 1; k <= 5; ++k) {
            EXPECT_EQ(p.num[k], c.num[k - 1]) << k;
            EXPECT_EQ(p.den[k], c.den[k - 1]) << k;
        }
    }
}

class SolidsTest : public LessonRunTest
{
  protected:
    void SetUp() override
    {
        LessonRunTest::SetUp();
        unit = 7;
    }
};

TEST_F(SolidsTest, TheProblemScreenStatesTheNumbersAndShowsTheChoices)
{
    for (int seed = 0; seed < 30; ++seed) {
        SCOPED_TRACE(seed);
        const Pass pass = RunUnitTestPass(S::RunLesson, S::kTitle, seed);
        const S::Problem p = ProblemOfSeed(seed);
        const QString text = Flat(pass.window);
        if (p.kind == 1)
            EXPECT_TRUE(text.contains(
                QStringLiteral("Find the volume of a sphere with radius equal to %1.").arg(p.r)))
                << text.toStdString();
        else
            EXPECT_TRUE(text.contains(QStringLiteral("y = %1x is revolved around the y-axis from "
                                                     "x=0 to x=%2.")
                                          .arg(p.m)
                                          .arg(p.a)))
                << text.toStdString();
        ASSERT_EQ(pass.boxes.size(), 5);
        EXPECT_EQ(QSet<QString>(pass.boxes.begin(), pass.boxes.end()).size(), 5)
            << pass.boxes.join('|').toStdString();
        EXPECT_TRUE(pass.boxes[4].contains(QStringLiteral("None of")));
        if (p.correct == 5)
            EXPECT_EQ(pass.correct, QStringLiteral("E"));
        else
            EXPECT_NE(pass.correct, QStringLiteral("E"));
    }
}

TEST_F(SolidsTest, EachKindOfWorkedSolutionEndsOnItsAnswer)
{
    struct Kind {
        const char *name;
        int kind, v1, v2;
    };
    for (const Kind &k : {Kind{"sphere", 1, 4, 0}, Kind{"cone", 2, 5, 4}}) {
        SCOPED_TRACE(k.name);
        const int seed = SeedOf(k.kind, k.v1, k.v2, 1);
        ASSERT_LT(seed, 32767);
        const Pass pass = RunUnitTestPass(S::RunLesson, S::kTitle, seed, UnitTestMode::Explanation);
        ASSERT_FALSE(pass.waits.isEmpty());
        EXPECT_GE(pass.waits.size(), 15);
        SaveScreenshot(QStringLiteral("solids-explanation-") + QString::fromLatin1(k.name));
    }
}

// Every sphere and every cone: the worked solution's last line ends on the exact text of the
// box that the problem of the same seed marks right, pi beside the number or in the numerator
// (the transcript may keep a number the moves carried off the row after it).
TEST_F(SolidsTest, EveryWorkedSolutionEndsOnTheRightBoxsText)
{
    std::vector<int> seeds;
    for (int r = 2; r <= 9; ++r)
        seeds.push_back(SeedOf(1, r, 0, 1));
    for (int m = 2; m <= 5; ++m)
        for (int a = 2; a <= 5; ++a)
            if (m != a)
                seeds.push_back(SeedOf(2, m, a, 1));
    for (const int seed : seeds) {
        ASSERT_LT(seed, 32767);
        SCOPED_TRACE(seed);
        const Pass problem = RunUnitTestPass(S::RunLesson, S::kTitle, seed);
        const QString box = problem.boxes[problem.correct[0].unicode() - 'A'];
        RunUnitTestPass(S::RunLesson, S::kTitle, seed, UnitTestMode::Explanation);
        const QString last =
            transcript.row(*frmPR->pnlLesson, 17).section(QStringLiteral("= "), -1);
        EXPECT_TRUE(last == box || last.startsWith(box + QLatin1Char(' ')))
            << last.toStdString() << " | " << box.toStdString();
    }
    SaveScreenshot(QStringLiteral("solids-answer"));
}

TEST_F(SolidsTest, TheWorkedSolutionsMovesLeaveNoInkBehind)
{
    // Every sphere radius and the cones of the smallest and largest numbers: the moved rows hold
    // raised digits and the Symbol font's pi, which reach beyond their text rows.
    struct Kind {
        int kind, v1, v2;
    };
    std::vector<Kind> kinds;
    for (int r = 2; r <= 9; ++r)
        kinds.push_back({1, r, 0});
    for (const auto &[m, a] : {std::pair{2, 3}, std::pair{5, 2}, std::pair{4, 5}})
        kinds.push_back({2, m, a});
    MoveMarksWatch watch(QStringLiteral("solids-move_left_a_mark"));
    for (const Kind &k : kinds) {
        SCOPED_TRACE(testing::Message() << k.kind << " " << k.v1 << " " << k.v2);
        const int seed = SeedOf(k.kind, k.v1, k.v2, 1);
        ASSERT_LT(seed, 32767);
        const int movesBefore = watch.moves();
        RunUnitTestPass(S::RunLesson, S::kTitle, seed, UnitTestMode::Explanation);
        EXPECT_GT(watch.moves(), movesBefore);
    }
    EXPECT_EQ(watch.marks(), 0);
}

TEST_F(SolidsTest, TheConceptScreenAndAnExampleFromTheMenu)
{
    pf::test::SelectLesson(S::kTitle, 7);
    const ConceptWalk walk = WalkConceptScreensAndOneExample(QStringLiteral("solids"));
    const QString all = Flat(walk.screens.join(' '));
    EXPECT_TRUE(all.contains(QStringLiteral("find the volume of three dimensional objects.")));
    EXPECT_GE(walk.exampleWaits, 10);
}

TEST_F(SolidsTest, PracticeRetryAndLessonTestWithReview)
{
    pf::test::SelectLesson(S::kTitle, 7);
    const PracticeRun run = RunPracticeRetryAndExplanation(5);
    EXPECT_EQ(run.answerWaits, 2);
    EXPECT_TRUE(run.explanation.startsWith(QStringLiteral("Explanation of previous problem")));
    EXPECT_EQ(run.explanation.section('\n', 1, 3), run.problem.section('\n', 1, 3));

    const LessonTestRun test = RunLessonTestWithReview(2, true);
    ASSERT_EQ(test.problems.size(), 5);
    EXPECT_EQ(test.review.section('\n', 1), test.problems[1].section('\n', 1));
    EXPECT_TRUE(test.explanation.startsWith(QStringLiteral("Explanation: Lesson Test Problem 2")));
}

TEST_F(SolidsTest, UnitTestReviewAndExplanationRebuildTheProblemOfTheSeed)
{
    ExpectUnitTestRowsRebuildTheirProblem(
        S::RunLesson, S::kTitle, [](const QString &window) { return window.section('\n', 1, 3); });
}

} // namespace
