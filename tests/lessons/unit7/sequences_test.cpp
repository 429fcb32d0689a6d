// Convergence/Divergence of Sequences: over every seed the problem is the quotient of two
// different terms that grow without bound, and its right choice is its limit (found here from how
// fast each term grows, not by the rule); the boxes keep their fixed order and texts; each kind of
// worked solution ends on its answer; and the lesson runs from the menu.

#include "engine/text/utilities.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_fixture.h"
#include "lesson/lesson_state.h"
#include "lessons/unit7/Convergence_Divergence_of_Sequences.h"
#include "limit_lesson_seeds.h"
#include "support/menu_fixture.h"

#include <QSet>
#include <map>
#include <optional>

namespace
{

namespace S = Convergence_Divergence_of_Sequences;

// Draws this lesson's problem for a seed by handing its DrawProblem to the shared helper, so a
// test can work out on its own what a lesson run with that seed should show.
S::Problem ProblemOfSeed(int seed)
{
    // The leading :: is needed: the one-argument function of the same name in this namespace hides
    // the shared template from an unqualified call.
    return ::ProblemOfSeed(seed, S::DrawProblem);
}

// The drawable terms: how the window prints them and how fast they grow (ln n slower than any
// power), with the coefficient of their leading power.
struct Growth {
    QString text;
    // Used just for comparing two terms, so the 0.5 of ln n is no true power: it need only lie
    // above 0 and below the 1 of n.
    double order;
    double leading;
};
// Keyed by the codes a problem holds in its numerator and denominator. The keys skip from 5 to 8,
// so look a term up by code, not by position.
const std::map<int, Growth> &Terms()
{
    static const std::map<int, Growth> t{
        {1, {QStringLiteral("n^(2)"), 2, 1}},   {2, {QStringLiteral("n^(2)-1"), 2, 1}},
        {3, {QStringLiteral("n^(2)+1"), 2, 1}}, {4, {QStringLiteral("n"), 1, 1}},
        {5, {QStringLiteral("n+3"), 1, 1}},     {8, {QStringLiteral("ln n"), 0.5, 1}},
    };
    return t;
}

// The limit of f/g as n grows: nullopt when it diverges.
std::optional<double> Limit(const Growth &f, const Growth &g)
{
    if (f.order > g.order)
        return std::nullopt;
    if (f.order < g.order)
        return 0.0;
    // With equal orders the lower terms stop mattering, so n^(2) over n^(2)+1 gives 1/1 = 1.
    return f.leading / g.leading;
}

// Slot 0 is an empty filler, so a choice number from 1 to 5 is its own index. It must stay,
// because the problem's whole choice array is compared with this one.
const std::array<QString, 6> kChoices{
    QString(),           QStringLiteral("1/2"), QStringLiteral("-1/2"),
    QStringLiteral("1"), QStringLiteral("0"),   QStringLiteral("Expression does not converge")};

// The limit that a choice states, with nullopt for divergence as in Limit. Two empty optionals
// compare equal, which is how choice 5 matches a diverging quotient. The index is not checked, so
// pass 1 to 5.
std::optional<double> ValueOf(int choice)
{
    static const std::array<std::optional<double>, 6> values{0.0, 0.5, -0.5,
                                                             1.0, 0.0, std::nullopt};
    return values[size_t(choice)];
}

TEST(SequenceProblems, EverySeedPosesAQuotientOfGrowingTermsWithItsLimitAsTheRightChoice)
{
    std::set<std::pair<int, int>> pairs;
    std::map<int, int> correct;
    for (int seed = 0; seed < 32767; ++seed) {
        SCOPED_TRACE(seed);
        const S::Problem p = ProblemOfSeed(seed);
        // Asserted before the at() calls below, which would throw on an unknown code and end the
        // test without naming the seed's term.
        ASSERT_TRUE(Terms().count(p.numerator)) << p.numerator;
        ASSERT_TRUE(Terms().count(p.denominator)) << p.denominator;
        ASSERT_NE(p.numerator, p.denominator);
        pairs.emplace(p.numerator, p.denominator);
        EXPECT_EQ(p.choice, kChoices);
        const std::optional<double> key = Limit(Terms().at(p.numerator), Terms().at(p.denominator));
        // Checks both ways at once: the marked box holds the limit and no other box does. For
        // n^(2) over n^(2)+1 the limit is 1, so k = 3 must match and the other four must not.
        // Exact comparison of doubles works here because 0, 1 and the halves have exact binary
        // forms.
        for (int k = 1; k <= 5; ++k)
            EXPECT_EQ(ValueOf(k) == key, k == p.correct) << k;
        ++correct[p.correct];
        // Drawing again after other seeds have been used shows that the problem depends on the
        // seed alone, which the review and explanation screens rely on.
        if (seed % 500 == 0) {
            const S::Problem again = ProblemOfSeed(seed);
            EXPECT_EQ(again.numerator, p.numerator);
            EXPECT_EQ(again.denominator, p.denominator);
            EXPECT_EQ(again.correct, p.correct);
        }
    }
    // Six terms over five different ones make 6 x 5 = 30 ordered pairs, so each possible quotient
    // turns up for some seed.
    EXPECT_EQ(pairs.size(), 30u);
    // Only 1, 0 and divergence occur.
    EXPECT_EQ(correct.size(), 3u);
    // operator[] adds a missing key with count 0, so the size has to be checked before these
    // lookups.
    EXPECT_GT(correct[3], 0);
    EXPECT_GT(correct[4], 0);
    EXPECT_GT(correct[5], 0);
}

TEST(SequenceTable, DisplayFormsRaiseTheExponentsAndShowInfinity)
{
    EXPECT_EQ(S::DisplayForm(QStringLiteral("n^2+1")), QStringLiteral("n") + QChar(145) + "+1");
    // A caret raises just the one character after it: ^n becomes character 154, ^2 becomes 145,
    // and the final 3 stays an ordinary digit.
    EXPECT_EQ(S::DisplayForm(QStringLiteral("3^nln^23")),
              QStringLiteral("3") + QChar(154) + "ln" + QChar(145) + "3");
    EXPECT_EQ(S::DisplayForm(QStringLiteral("I")), QString(QChar(218)));
}

class SequencesTest : public LessonRunTest
{
  protected:
    void SetUp() override
    {
        LessonRunTest::SetUp();
        unit = 7;
    }
};

TEST_F(SequencesTest, TheProblemScreenShowsTheDrawnQuotientAndTheFixedChoices)
{
    for (int seed = 0; seed < 40; ++seed) {
        SCOPED_TRACE(seed);
        const Pass pass = RunUnitTestPass(S::RunLesson, S::kTitle, seed);
        // Redrawn independently of the lesson run, then used to predict the quotient, the boxes
        // and the letter.
        const S::Problem p = ProblemOfSeed(seed);
        const QStringList lines = pass.window.split('\n');
        ASSERT_GE(lines.size(), 5) << pass.window.toStdString();
        EXPECT_EQ(Flat(lines.mid(1, 3).join('\n')),
                  QStringLiteral("To what value does the following expression converge as n "
                                 "approaches infinity?"))
            << pass.window.toStdString();
        // The quotient stands on row 4, below the three rows of the question; codes 1 and 3 give
        // (n^(2))/(n^(2)+1).
        EXPECT_EQ(lines[4].trimmed(),
                  QStringLiteral("(%1)/(%2)")
                      .arg(Terms().at(p.numerator).text, Terms().at(p.denominator).text));
        ASSERT_EQ(pass.boxes.size(), 5);
        for (int k = 1; k <= 5; ++k)
            EXPECT_EQ(pass.boxes[k - 1], kChoices[size_t(k)]);
        // Choices count from 1 and letters from A, so choice 3 is C.
        EXPECT_EQ(pass.correct, QString(QChar('A' + p.correct - 1)));
    }
}

TEST_F(SequencesTest, EachKindOfWorkedSolutionEndsOnItsAnswer)
{
    struct Kind {
        const char *name;
        int n, d;
        QString end; // the end of row 14
        // How many waits must show the line about applying the rule again.
        int again;
    };
    // The leading space in " 1" and " 0" makes the answer stand alone, so a row ending in 10 would
    // not pass for 0.
    const std::vector<Kind> kinds{
        {"two_steps", 1, 3, QStringLiteral(" 1"), 1},
        {"diverges_rule2", 4, 8, QString(QChar(0x221E)), 0},
        {"converges_rule4", 8, 5, QStringLiteral(" 0"), 0},
        {"zero_rule3", 5, 1, QStringLiteral(" 0"), 0},
        {"diverges_rule1", 1, 8, QString(QChar(0x221E)), 0},
    };
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        const int seed = SeedOfPair(S::DrawProblem, kind.n, kind.d);
        ASSERT_LT(seed, 32767);
        int again = 0;
        // Runs at each wait of the lesson and counts those where the picture box's text opens with
        // the repeat message.
        atEachWait = [&] {
            again += transcript.text(*frmPR->picWiperBox)
                         .startsWith(QStringLiteral("We must apply L'Hospital's rule again"));
        };
        const Pass pass = RunUnitTestPass(S::RunLesson, S::kTitle, seed, UnitTestMode::Explanation);
        // The hook holds a reference to the local counter, so it is cleared before that counter
        // goes out of scope.
        atEachWait = {};
        EXPECT_EQ(again, kind.again);
        const QStringList rows = pass.waits.last().split('\n');
        // Finds the row by its opening "lim ", not by its number, and takes the first such row of
        // the last wait.
        const auto row14 = std::find_if(rows.begin(), rows.end(), [](const QString &r) {
            return r.startsWith(QStringLiteral("lim "));
        });
        ASSERT_NE(row14, rows.end()) << pass.waits.last().toStdString();
        EXPECT_TRUE(row14->endsWith(kind.end)) << row14->toStdString();
        EXPECT_FALSE(row14->contains('?')) << row14->toStdString();
        SaveScreenshot(QStringLiteral("sequences-explanation-") + QString::fromLatin1(kind.name));
    }
}

TEST_F(SequencesTest, ThreeConceptScreensAndAnExampleFromTheMenu)
{
    pf::test::SelectLesson(S::kTitle, 7);
    const ConceptWalk walk = WalkConceptScreensAndOneExample(QStringLiteral("sequences"));
    // Joined into one text, so a sentence is found whichever screen shows it.
    const QString all = Flat(walk.screens.join(' '));
    EXPECT_TRUE(all.contains(QStringLiteral("we say that it is convergent.")));
    EXPECT_TRUE(all.contains(QStringLiteral("we say that it is divergent.")));
    EXPECT_EQ(walk.screens.size(), 4 + 4 + 4);
    EXPECT_GE(walk.exampleWaits, 8);
}

TEST_F(SequencesTest, PracticeRetryAndLessonTestWithReview)
{
    pf::test::SelectLesson(S::kTitle, 7);
    const PracticeRun run = RunPracticeRetryAndExplanation(5);
    EXPECT_EQ(run.answerWaits, 2);
    EXPECT_TRUE(run.explanation.startsWith(QStringLiteral("Explanation of previous problem")));
    // Row 0 is left out because the explanation has its own heading there; rows 1 to 4, the
    // question and its quotient, must be the same.
    EXPECT_EQ(run.explanation.section('\n', 1, 4), run.problem.section('\n', 1, 4));

    const LessonTestRun test = RunLessonTestWithReview(2, true);
    ASSERT_EQ(test.problems.size(), 5);
    // The list counts from 0, so problems[1] is Problem 2, the one reviewed. Everything below the
    // heading row must match.
    EXPECT_EQ(test.review.section('\n', 1), test.problems[1].section('\n', 1));
    EXPECT_TRUE(test.explanation.startsWith(QStringLiteral("Explanation: Lesson Test Problem 2")));
}

TEST_F(SequencesTest, UnitTestReviewAndExplanationRebuildTheProblemOfTheSeed)
{
    // The function picks the rows to compare: 1 to 4 hold the question and the quotient, where a
    // problem rebuilt from another draw would differ.
    ExpectUnitTestRowsRebuildTheirProblem(
        S::RunLesson, S::kTitle, [](const QString &window) { return window.section('\n', 1, 4); });
}

} // namespace
