// Derivative of Monomials: every seed's monomial, its derivative and its four other answers,
// worked out here from the drawn coefficient and exponent; the problem and its explanation in
// the lesson window from the same seed; a practice problem tried again and explained; the
// concept screens and an example from the menu, with a picture of every wait.

#include "lesson/box_values.h"
#include "lesson/dispatcher.h"
#include "lesson/frm_correct.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_fixture.h"
#include "lesson/lesson_state.h"
#include "lesson/sections.h"
#include "lesson/test_forms.h"
#include "lessons/unit2/Derivative_of_Monomials.h"
#include "platform/surface.h"
#include "shell/frm_menu.h"
#include "support/menu_fixture.h"
#include "support/scripted_questions.h"

#include <QPushButton>
#include <QRegularExpression>
#include <functional>
#include <optional>
#include <set>

namespace
{

namespace M = Derivative_of_Monomials;
using M::kTitle;

// c x^k read from an answer: the coefficient (1 when none is written) and the power.
struct Monomial {
    int c = 0;
    int k = 0;
    friend bool operator==(const Monomial &, const Monomial &) = default;
};

// An answer as the lesson builds it, the exponent as one raised digit (codes 143 to 152).
std::optional<Monomial> ReadRaised(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d*)(x([\\x{8F}-\\x{98}])?)?$"));
    const auto m = form.match(text);
    if (!m.hasMatch() || text.isEmpty() || (m.captured(1).isEmpty() && m.captured(2).isEmpty()))
        return std::nullopt;
    Monomial t;
    t.c = m.captured(1).isEmpty() ? 1 : m.captured(1).toInt();
    t.k = m.captured(2).isEmpty()   ? 0
          : m.captured(3).isEmpty() ? 1
                                    : m.captured(3)[0].unicode() - 143;
    return t;
}

// An answer as its box shows it: "36x^(3)", "15x", "7".
std::optional<Monomial> ReadShown(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d*)(x(\\^\\((\\d)\\))?)?$"));
    const auto m = form.match(text);
    if (!m.hasMatch() || text.isEmpty())
        return std::nullopt;
    Monomial t;
    t.c = m.captured(1).isEmpty() ? 1 : m.captured(1).toInt();
    t.k = m.captured(2).isEmpty() ? 0 : m.captured(3).isEmpty() ? 1 : m.captured(4).toInt();
    return t;
}

M::Problem ProblemOfSeed(int seed)
{
    int16_t s = int16_t(seed);
    SeedRandom(s);
    M::Problem p = M::DrawMonomialProblem();
    M::MakeMonomialChoices(p);
    return p;
}

TEST(DerivativeOfMonomialsDraws, EverySeedGivesAValidMonomialItsDerivativeAndFourOtherAnswers)
{
    int hidden = 0;
    std::set<std::pair<int, int>> pairs;
    for (int seed = 0; seed <= 32767; ++seed) {
        SCOPED_TRACE(seed);
        const M::Problem p = ProblemOfSeed(seed);
        const int a = p.coefA, n = p.expN;
        ASSERT_TRUE(a >= 2 && a <= 9 && n >= 3 && n <= 9 && a != n && a * n >= 10) << a << ' ' << n;
        pairs.insert({a, n});
        const Monomial key{a * n, n - 1};

        std::set<QString> texts;
        std::vector<Monomial> values;
        for (int k = 1; k <= 5; ++k) {
            const auto t = ReadRaised(p.choices[k].text);
            ASSERT_TRUE(t) << p.choices[k].text.toStdString();
            texts.insert(p.choices[k].text);
            values.push_back(*t);
            const bool isKey = *t == key;
            EXPECT_EQ(isKey, k == p.correct) << k;
            // The value the lesson gives the kit is the text's.
            EXPECT_TRUE(p.choices[k].value == kit::Exact(t->c) * kit::Exact::letter('x', t->k));
        }
        EXPECT_EQ(texts.size(), 5u);
        EXPECT_FALSE(TwoOfOneValue(values, std::equal_to<>())) << "two boxes of one value";
        // Choice 4 adds the coefficient to the exponent.
        EXPECT_EQ(ReadRaised(p.choices[4].text), (Monomial{a + n, n - 1}));
        hidden += p.correct == 5;
        ASSERT_TRUE(p.correct == 1 || p.correct == 5);

        // The kit finds nothing to draw again.
        EXPECT_EQ(M::CheckedChoices(p).offending(), 0);
    }
    // Every pair the rules allow comes: a = 2..9, n = 3..9, a != n, not a = 2 with n = 3 or 4.
    EXPECT_EQ(pairs.size(), 8u * 7u - 7u - 2u);
    EXPECT_GT(hidden, 32768 / 14);
    EXPECT_LT(hidden, 32768 / 7);
    // A seed rebuilds its problem.
    for (int seed : {0, 1, 777, 32767}) {
        const M::Problem p = ProblemOfSeed(seed), q = ProblemOfSeed(seed);
        EXPECT_EQ(p.coefA, q.coefA);
        for (int k = 1; k <= 5; ++k)
            EXPECT_EQ(p.choices[k].text, q.choices[k].text);
    }
}

class DerivativeOfMonomialsTest : public LessonRunTest
{
  protected:
    DerivativeOfMonomialsTest() { unit = 2; }

    // a and n from the statement d(ax^n)/dx = ? on row 8.
    std::optional<std::pair<int, int>> ReadStatement()
    {
        static const QRegularExpression form(
            QStringLiteral("^ +\\(d\\((\\d)x\\^\\((\\d)\\)\\)\\)/\\(dx\\) = \\?$"));
        const auto m = form.match(transcript.row(*frmPR->pnlLesson, 8));
        if (!m.hasMatch())
            return std::nullopt;
        return std::pair{m.captured(1).toInt(), m.captured(2).toInt()};
    }
};

TEST_F(DerivativeOfMonomialsTest, TheWindowShowsTheProblemOfItsSeedAndItsExplanationWorksItOut)
{
    int hidden = 0;
    bool explained = false;
    for (int seed = 0; seed < 250; ++seed) {
        SCOPED_TRACE(seed);
        const Pass pass = RunUnitTestPass(M::RunLesson, kTitle, seed);
        EXPECT_EQ(transcript.row(*frmPR->pnlLesson, 4),
                  QStringLiteral("Find the following derivative:"));
        const auto statement = ReadStatement();
        ASSERT_TRUE(statement) << pass.window.toStdString();
        const auto [a, n] = *statement;
        const Monomial key{a * n, n - 1};
        ASSERT_EQ(pass.boxes.size(), 5);
        EXPECT_EQ(pass.boxes[4], QStringLiteral("None of the above"));
        std::set<QString> texts(pass.boxes.begin(), pass.boxes.end());
        EXPECT_EQ(texts.size(), 5u);
        int keyBox = 0;
        for (int b = 0; b < 4; ++b) {
            const auto t = ReadShown(pass.boxes[b]);
            ASSERT_TRUE(t) << pass.boxes[b].toStdString();
            if (*t == key)
                keyBox = b + 1;
        }
        EXPECT_EQ(pass.correct, QString(QChar('A' + (keyBox ? keyBox : 5) - 1)));
        hidden += keyBox == 0;

        if (!explained && (keyBox == 0 || seed == 249)) {
            explained = true;
            SaveScreenshot(QStringLiteral("derivative_of_monomials-problem"));
            // The review in a unit test shows the same problem, box for box.
            EXPECT_EQ(RunUnitTestReview(M::RunLesson, kTitle, seed),
                      pass.window + '\n' + pass.boxes.join('|'));
            const Pass worked =
                RunUnitTestPass(M::RunLesson, kTitle, seed, UnitTestMode::Explanation);
            ASSERT_FALSE(worked.waits.isEmpty());
            EXPECT_TRUE(
                worked.waits[0].startsWith(QStringLiteral("Explanation: Unit Test Problem 1")));
            EXPECT_TRUE(
                worked.waits[0].contains(QStringLiteral("(d(%1x^(%2)))/(dx) = ?").arg(a).arg(n)))
                << worked.waits[0].toStdString();
            // (The wiper box's transcript writes an exponent as plain digits.)
            EXPECT_EQ(worked.wiper,
                      QStringLiteral("The answer is:\n%1x^(%2)").arg(a * n).arg(n - 1));
            EXPECT_EQ(worked.waits.size(), 12);
            SaveScreenshot(QStringLiteral("derivative_of_monomials-explanation"));
            EXPECT_FALSE(frmPR->picAnswer(1)->isVisible());
        }
    }
    EXPECT_TRUE(explained);
    EXPECT_GT(hidden, 5);
}

TEST_F(DerivativeOfMonomialsTest, PracticeRetryShowsTheSameProblemAndTheExplanationExplainsIt)
{
    pf::test::SelectLesson(kTitle, 2);
    const PracticeRun run = RunPracticeRetryAndExplanation(5);
    EXPECT_EQ(run.answerWaits, 2);
    EXPECT_TRUE(run.problem.endsWith(QStringLiteral("(dx) = ?"))) << run.problem.toStdString();
    EXPECT_TRUE(run.explanation.startsWith(QStringLiteral("Explanation of previous problem")));
    EXPECT_EQ(run.explanation.section('\n', 1), run.problem.section('\n', 1));
}

TEST_F(DerivativeOfMonomialsTest, NineConceptScreensAndAnExampleFromTheMenu)
{
    pf::test::SelectLesson(kTitle, 2);
    const ConceptWalk walk =
        WalkConceptScreensAndOneExample(QStringLiteral("derivative_of_monomials"));
    const QString all = Flat(walk.screens.join(' '));
    EXPECT_TRUE(all.contains(QStringLiteral("is the same as the slope of that function.")));
    EXPECT_TRUE(all.contains(QStringLiteral("A term of the form ax^(n) is called a monomial.")));
    EXPECT_TRUE(all.contains(QStringLiteral("(d(6x^(4)))/(dx) = ?")));
    EXPECT_TRUE(all.contains(QStringLiteral("WHAT DOES ALL OF THIS MEAN?")));
    EXPECT_TRUE(all.contains(QStringLiteral("dy/dx")));
    EXPECT_TRUE(Flat(walk.screens.back())
                    .contains(QStringLiteral("Now let's look at some examples that will help us")));
    // The waits of screens 1 to 9, then the example's.
    EXPECT_EQ(walk.screens.size(), 3 + 6 + 5 + 3 + 24 + 14 + 6 + 23 + 1);
    EXPECT_EQ(walk.exampleWaits, 12);
}

TEST_F(DerivativeOfMonomialsTest, LessonTestScoresFiveProblemsAndReviewsOneWithItsExplanation)
{
    pf::test::SelectLesson(kTitle, 2);
    const LessonTestRun run = RunLessonTestWithReview(2, true);
    ASSERT_EQ(run.problems.size(), 5);
    // The review shows problem 2 again, box for box, and the explanation works out its monomial.
    EXPECT_EQ(run.review.section('\n', 1), run.problems[1].section('\n', 1));
    EXPECT_TRUE(run.explanation.startsWith(QStringLiteral("Explanation: Lesson Test Problem 2")));
    EXPECT_EQ(run.explanation.section('\n', 1, 2), run.problems[1].section('\n', 1, 2));
}

} // namespace
