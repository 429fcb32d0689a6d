// Derivative of Sum of Monomials: every seed's two monomials, the derivative of their sum and
// the three other answers, worked out here from the drawn numbers and compared as polynomials
// (so an answer with the right terms in the other order counts as right); the problem and its
// explanation in the lesson window from the same seed; a practice problem tried again and
// explained; the lesson test; the concept screens and an example from the menu, with a picture
// of every wait.

#include "lesson/box_values.h"
#include "lesson/dispatcher.h"
#include "lesson/frm_correct.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_fixture.h"
#include "lesson/lesson_state.h"
#include "lesson/sections.h"
#include "lesson/test_forms.h"
#include "lessons/unit2/Derivative_of_Sum_of_Monomials.h"
#include "platform/surface.h"
#include "shell/frm_menu.h"
#include "support/menu_fixture.h"
#include "support/scripted_questions.h"

#include <QPushButton>
#include <QRegularExpression>
#include <functional>
#include <map>
#include <optional>
#include <set>

namespace
{

namespace S = Derivative_of_Sum_of_Monomials;
using S::kTitle;

// A polynomial in x: power -> coefficient, no zero coefficients.
using Poly = std::map<int, int>;

Poly Add(Poly p, int power, int c)
{
    if ((p[power] += c) == 0)
        p.erase(power);
    return p;
}

// Terms "c", "cx" or "cx" with an exponent, joined by "+"; the exponent is read by `exponent`
// from what follows the x (the raised digit of the lesson's text, or "^(d)" in a box).
std::optional<Poly> ReadSum(const QString &text, const QRegularExpression &term)
{
    Poly p;
    for (const QString &t : text.split(QLatin1Char('+'))) {
        const auto m = term.match(t);
        if (!m.hasMatch())
            return std::nullopt;
        const int c = m.captured(1).toInt();
        const int power = m.captured(2).isEmpty() ? 0
                          : m.captured(3).isEmpty()
                              ? 1
                              : (m.captured(3).size() == 1 ? m.captured(3)[0].unicode() - 143
                                                           : m.captured(3).mid(2, 1).toInt());
        p = Add(p, power, c);
    }
    return p;
}

std::optional<Poly> ReadRaised(const QString &text)
{
    static const QRegularExpression term(QStringLiteral("^(\\d+)(x([\\x{8F}-\\x{98}])?)?$"));
    return ReadSum(text, term);
}

std::optional<Poly> ReadShown(const QString &text)
{
    static const QRegularExpression term(QStringLiteral("^(\\d+)(x(\\^\\(\\d\\))?)?$"));
    return ReadSum(text, term);
}

// The derivative of a x^m + b x^n, worked out here.
Poly Derivative(int a, int m, int b, int n)
{
    return Add(Add({}, m - 1, a * m), n - 1, b * n);
}

S::Problem ProblemOfSeed(int seed)
{
    int16_t s = int16_t(seed);
    SeedRandom(s);
    S::Problem p = S::DrawSumProblem();
    S::MakeSumChoices(p);
    return p;
}

TEST(DerivativeOfSumOfMonomialsDraws, EverySeedGivesValidMonomialsTheDerivativeAndThreeWrongSums)
{
    std::set<std::tuple<int, int, int, int>> drawn;
    int constantTerms = 0, firstPowers = 0, oneDigit = 0;
    for (int seed = 0; seed <= 32767; ++seed) {
        SCOPED_TRACE(seed);
        const S::Problem p = ProblemOfSeed(seed);
        const int a = p.coefU, m = p.expU, b = p.coefV, n = p.expV;
        ASSERT_TRUE(a >= 2 && a <= 9 && b >= 2 && b <= 9 && m >= 3 && m <= 9 && n >= 3 && n <= 9);
        ASSERT_TRUE(a != b && m != n && a != m && b != n && a * m >= 10 && b * n >= 10);
        drawn.insert({a, m, b, n});
        const Poly key = Derivative(a, m, b, n);

        std::set<QString> texts;
        std::vector<Poly> values;
        for (int k = 1; k <= 4; ++k) {
            const QString &text = p.choices[k].text;
            texts.insert(text);
            const auto value = ReadRaised(text);
            ASSERT_TRUE(value) << text.toStdString();
            values.push_back(*value);
            // Only choice 1 has the value of the derivative.
            EXPECT_EQ(*value == key, k == 1) << k;
            constantTerms += !value->empty() && value->begin()->first == 0;
            firstPowers += value->count(1) > 0;
            oneDigit +=
                QRegularExpression(QStringLiteral("(^|\\+)\\dx?([\\x{8F}-\\x{98}])?(\\+|$)"))
                    .match(text)
                    .hasMatch();
        }
        EXPECT_EQ(texts.size(), 4u);
        EXPECT_FALSE(TwoOfOneValue(values, std::equal_to<>()))
            << "two boxes of one value: "
            << QStringList(texts.begin(), texts.end()).join(" | ").toStdString();
        // Choice 1 is the derivative written term by term, choice 2 adds instead of multiplying.
        EXPECT_EQ(p.choices[1].text, QStringLiteral("%1x%2+%3x%4")
                                         .arg(a * m)
                                         .arg(QChar(142 + m))
                                         .arg(b * n)
                                         .arg(QChar(142 + n)));
        EXPECT_EQ(ReadRaised(p.choices[2].text), Add(Add({}, m - 1, a + m), n - 1, b + n));
        EXPECT_EQ(S::CheckedChoices(p).offending(), 0);
    }
    // 1,662 quadruples pass the rules; the draws reach them all.
    EXPECT_EQ(drawn.size(), 1662u);
    EXPECT_GT(constantTerms, 0);
    EXPECT_GT(firstPowers, 0);
    EXPECT_GT(oneDigit, 0);
    const S::Problem p = ProblemOfSeed(4242), q = ProblemOfSeed(4242);
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(p.choices[k].text, q.choices[k].text);
}

// The answer-key fault the value comparison mends: with a = 2, m = 5, b = 3, n = 7 the sum
// 21x^6+10x^4 is the right answer written the other way round.
TEST(DerivativeOfSumOfMonomialsDraws, TheRightTermsInTheOtherOrderAreTheRightAnswer)
{
    S::Problem p;
    p.coefU = 2;
    p.expU = 5;
    p.coefV = 3;
    p.expV = 7;
    S::MakeSumChoices(p);
    const kit::Exact x6 = kit::Exact::letter('x', 6), x4 = kit::Exact::letter('x', 4);
    EXPECT_TRUE(*p.choices[1].value == kit::Exact(21) * x6 + kit::Exact(10) * x4);
    p.choices[3] = {QStringLiteral("21x") + QChar(149) + QStringLiteral("+10x") + QChar(147),
                    kit::Exact(21) * x6 + kit::Exact(10) * x4};
    kit::FiveChoices checked(2, 1);
    for (int k = 1; k <= 4; ++k)
        checked.set(k, p.choices[k]);
    EXPECT_EQ(checked.offending(), 3);
}

class DerivativeOfSumOfMonomialsTest : public LessonRunTest
{
  protected:
    DerivativeOfSumOfMonomialsTest() { unit = 2; }

    // a, m, b and n from the statement d(ax^m+bx^n)/dx on row 8.
    std::optional<std::array<int, 4>> ReadStatement()
    {
        static const QRegularExpression form(
            QStringLiteral("^ +\\(d\\((\\d)x\\^\\((\\d)\\)\\+(\\d)x\\^\\((\\d)\\)\\)\\)/\\(dx\\)"));
        const auto m = form.match(transcript.row(*frmPR->pnlLesson, 8));
        if (!m.hasMatch())
            return std::nullopt;
        return std::array<int, 4>{m.captured(1).toInt(), m.captured(2).toInt(),
                                  m.captured(3).toInt(), m.captured(4).toInt()};
    }
};

TEST_F(DerivativeOfSumOfMonomialsTest, TheWindowShowsTheProblemOfItsSeedAndItsExplanationWorksItOut)
{
    for (int seed = 0; seed < 200; ++seed) {
        SCOPED_TRACE(seed);
        const Pass pass = RunUnitTestPass(S::RunLesson, kTitle, seed);
        EXPECT_EQ(transcript.row(*frmPR->pnlLesson, 4),
                  QStringLiteral("Find the following derivative:"));
        const auto statement = ReadStatement();
        ASSERT_TRUE(statement) << pass.window.toStdString();
        const auto [a, m, b, n] = *statement;
        const Poly key = Derivative(a, m, b, n);
        ASSERT_EQ(pass.boxes.size(), 5);
        EXPECT_EQ(pass.boxes[4], QStringLiteral("None of the above"));
        EXPECT_EQ(std::set<QString>(pass.boxes.begin(), pass.boxes.end()).size(), 5u);
        int keyBox = 0;
        for (int box = 0; box < 4; ++box) {
            const auto value = ReadShown(pass.boxes[box]);
            ASSERT_TRUE(value) << pass.boxes[box].toStdString();
            if (*value == key) {
                EXPECT_EQ(keyBox, 0) << "two boxes with the right value";
                keyBox = box + 1;
            }
        }
        ASSERT_GT(keyBox, 0);
        EXPECT_EQ(pass.correct, QString(QChar('A' + keyBox - 1)));

        if (seed == 7) {
            SaveScreenshot(QStringLiteral("derivative_of_sum_of_monomials-problem"));
            // The review in a unit test shows the same problem, box for box.
            EXPECT_EQ(RunUnitTestReview(S::RunLesson, kTitle, seed),
                      pass.window + '\n' + pass.boxes.join('|'));
            const Pass worked =
                RunUnitTestPass(S::RunLesson, kTitle, seed, UnitTestMode::Explanation);
            ASSERT_EQ(worked.waits.size(), 14);
            EXPECT_TRUE(
                worked.waits[0].startsWith(QStringLiteral("Explanation: Unit Test Problem 1")));
            EXPECT_TRUE(worked.waits[0].contains(
                QStringLiteral("(d(%1x^(%2)+%3x^(%4)))/(dx)").arg(a).arg(m).arg(b).arg(n)))
                << worked.waits[0].toStdString();
            // (The wiper box's transcript writes an exponent as plain digits.)
            EXPECT_EQ(worked.wiper, QStringLiteral("The answer is:\n%1x^(%2) + %3x^(%4)")
                                        .arg(a * m)
                                        .arg(m - 1)
                                        .arg(b * n)
                                        .arg(n - 1));
            SaveScreenshot(QStringLiteral("derivative_of_sum_of_monomials-explanation"));
        }
    }
}

TEST_F(DerivativeOfSumOfMonomialsTest, PracticeRetryShowsTheSameProblemAndTheExplanationExplainsIt)
{
    pf::test::SelectLesson(kTitle, 2);
    const PracticeRun run = RunPracticeRetryAndExplanation(5); // never right here
    EXPECT_EQ(run.answerWaits, 2);
    EXPECT_EQ(gProbsCorrect, 0);
    EXPECT_TRUE(run.problem.endsWith(QStringLiteral("(dx)"))) << run.problem.toStdString();
    EXPECT_TRUE(run.explanation.startsWith(QStringLiteral("Explanation of previous problem")));
    EXPECT_EQ(run.explanation.section('\n', 1), run.problem.section('\n', 1));
}

TEST_F(DerivativeOfSumOfMonomialsTest, LessonTestScoresFiveProblemsAndReviewsOne)
{
    pf::test::SelectLesson(kTitle, 2);
    const LessonTestRun run = RunLessonTestWithReview(4, false);
    ASSERT_EQ(run.problems.size(), 5);
    EXPECT_EQ(run.review.section('\n', 1), run.problems[3].section('\n', 1));
    EXPECT_TRUE(run.explanation.isEmpty());
}

TEST_F(DerivativeOfSumOfMonomialsTest, ThreeConceptScreensAndAnExampleFromTheMenu)
{
    pf::test::SelectLesson(kTitle, 2);
    const ConceptWalk walk =
        WalkConceptScreensAndOneExample(QStringLiteral("derivative_of_sum_of_monomials"));
    ASSERT_EQ(walk.screens.size(), 4 + 17 + 1);
    EXPECT_TRUE(Flat(walk.screens[0]).contains(QStringLiteral("monomial ax^(n).")));
    EXPECT_TRUE(Flat(walk.screens[2]).contains(QStringLiteral("u(x) + v(x)")));
    // After the derivation: the rule under the working lines.
    EXPECT_TRUE(
        Flat(walk.screens[20]).contains(QStringLiteral("(d(u+v))/(dx) = (du)/(dx) + (dv)/(dx)")))
        << walk.screens[20].toStdString();
    EXPECT_TRUE(
        Flat(walk.screens[21]).contains(QStringLiteral("Now let's look at some examples.")));
    EXPECT_EQ(walk.exampleWaits, 14);
}

} // namespace
