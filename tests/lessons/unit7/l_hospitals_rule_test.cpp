// L'Hospital's Rule: over every seed the problem is a 0/0 quotient of two table functions at a
// common point, its right choice is the limit (found here from the functions' Taylor series, not
// by the rule), the five boxes differ and no wrong one has the limit's value; the problem screen
// shows the drawn functions; each kind of worked solution ends on its answer; and the lesson runs
// from the menu through its concept screens, practice, lesson test and unit-test passes.

#include "engine/text/utilities.h"
#include "lesson/box_values.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_fixture.h"
#include "lesson/lesson_state.h"
#include "lessons/unit7/L_Hospitals_Rule.h"
#include "limit_lesson_seeds.h"
#include "platform/surface.h"
#include "support/menu_fixture.h"
#include "support/scripted_questions.h"

#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

namespace
{

namespace H = L_Hospitals_Rule;

H::Problem ProblemOfSeed(int seed)
{
    return ::ProblemOfSeed(seed, H::DrawProblem);
}

// The drawable functions: how they read, the point and their Taylor coefficients there (in
// powers of x - point), lowest first.
struct Function {
    QString text; // as the window prints it, exponents in brackets
    double point;
    std::vector<double> taylor;
};
const std::map<int, Function> &Functions()
{
    static const std::map<int, Function> f{
        {2, {QStringLiteral("sin x"), 0, {0, 1, 0, -1.0 / 6}}},
        {3, {QStringLiteral("x"), 0, {0, 1}}},
        {6, {QStringLiteral("e^(x)-x-1"), 0, {0, 0, 0.5, 1.0 / 6}}},
        {7, {QStringLiteral("x^(2)"), 0, {0, 0, 1}}},
        {8, {QStringLiteral("e^(x)-1"), 0, {0, 1, 0.5}}},
        {9, {QStringLiteral("2x"), 0, {0, 2}}},
        {12, {QStringLiteral("ln x"), 1, {0, 1, -0.5}}},
        {13, {QStringLiteral("1-x"), 1, {0, -1}}},
    };
    return f;
}

// The limit of f/g at their point, worked out from the Taylor coefficients: the quotient of
// their lowest nonzero coefficients when they are of one order, 0 when f's is higher. When g's is
// higher the quotient is unbounded; it tends to one infinity from both sides only when the orders
// differ by an even number, and then the key would have to say which. Otherwise there is no limit.
struct Key {
    enum { Value, Unbounded, None } kind = Value;
    double value = 0;
    bool operator==(const Key &) const = default;
};
Key Limit(const Function &f, const Function &g)
{
    const auto order = [](const Function &h) {
        size_t i = 0;
        while (h.taylor[i] == 0)
            ++i;
        return i;
    };
    const size_t of = order(f), og = order(g);
    if (of > og)
        return {Key::Value, 0.0};
    if (of < og)
        return {(og - of) % 2 == 0 ? Key::Unbounded : Key::None};
    return {Key::Value, f.taylor[of] / g.taylor[og]};
}

// What a choice text says: a whole number, a fraction, or that there is no limit.
Key KeyOf(const QString &text)
{
    if (text == QStringLiteral("Does not exist"))
        return {Key::None};
    const QStringList parts = text.split('/');
    bool ok = false;
    const double n = parts[0].toDouble(&ok);
    EXPECT_TRUE(ok) << text.toStdString();
    return {Key::Value, parts.size() == 2 ? n / parts[1].toDouble() : n};
}

TEST(LHospitalProblems, EverySeedPosesAZeroOverZeroQuotientWithItsLimitAsTheRightChoice)
{
    std::set<std::pair<int, int>> pairs;
    std::map<QString, int> answers;
    for (int seed = 0; seed < 32767; ++seed) {
        SCOPED_TRACE(seed);
        const H::Problem p = ProblemOfSeed(seed);
        ASSERT_TRUE(Functions().count(p.numerator)) << p.numerator;
        ASSERT_TRUE(Functions().count(p.denominator)) << p.denominator;
        const Function &f = Functions().at(p.numerator), &g = Functions().at(p.denominator);
        ASSERT_NE(p.numerator, p.denominator);
        ASSERT_EQ(f.point, g.point);
        ASSERT_EQ(p.limitPoint, NumStr(f.point));
        pairs.emplace(p.numerator, p.denominator);

        const Key key = Limit(f, g);
        // No quotient of the table tends to one infinity from both sides.
        EXPECT_NE(key.kind, Key::Unbounded);
        QSet<QString> texts;
        std::vector<Key> values;
        for (int k = 1; k <= 5; ++k) {
            texts.insert(p.choice[size_t(k)]);
            values.push_back(KeyOf(p.choice[size_t(k)]));
            EXPECT_EQ(KeyOf(p.choice[size_t(k)]) == key, k == p.correct)
                << k << " " << p.choice[size_t(k)].toStdString();
        }
        EXPECT_EQ(texts.size(), 5);
        EXPECT_FALSE(TwoOfOneValue(values, std::equal_to<>())) << "two boxes of one value";
        EXPECT_NE(p.choice[4], p.choice[size_t(p.correct)]); // -1/2 is never the limit
        ++answers[p.choice[size_t(p.correct)]];

        if (seed % 500 == 0) {
            const H::Problem again = ProblemOfSeed(seed);
            EXPECT_EQ(again.numerator, p.numerator);
            EXPECT_EQ(again.denominator, p.denominator);
            EXPECT_EQ(again.choice, p.choice);
            EXPECT_EQ(again.correct, p.correct);
        }
    }
    // The 30 ordered pairs at 0 and the two at 1; every limit the table gives.
    EXPECT_EQ(pairs.size(), 32u);
    EXPECT_EQ(answers.size(), 6u);
    for (const char *a : {"1", "1/2", "-1", "0", "2", "Does not exist"})
        EXPECT_GT(answers[QString::fromLatin1(a)], 0) << a;
}

TEST(LHospitalTable, DerivativesAndValuesAgreeWithTheFunctions)
{
    // Every entry with a derivative is 0 at its point; every one without is not, and the display
    // form raises e's x and the square.
    for (int i = 1; i <= H::kEntries; ++i) {
        const H::Entry &e = H::TableEntry(i);
        if (e.derivative != 0 && i != 1 && i != 2) {
            EXPECT_EQ(e.value, 0) << i;
        }
        if (e.derivative == 0) {
            EXPECT_NE(e.value, 0) << i;
        }
    }
    EXPECT_EQ(H::DisplayForm(QStringLiteral("Ex-x-1")),
              QStringLiteral("e") + QChar(220) + QStringLiteral("-x-1"));
    EXPECT_EQ(H::DisplayForm(QStringLiteral("x^2")), QStringLiteral("x") + QChar(145));
    EXPECT_EQ(H::DisplayForm(QStringLiteral("P/2")), QString(QChar(128)) + QStringLiteral("/2"));
}

class LHospitalTest : public LessonRunTest
{
  protected:
    void SetUp() override
    {
        LessonRunTest::SetUp();
        unit = 7;
    }
};

// The window shows the drawn quotient, and the box of the right letter holds its limit.
TEST_F(LHospitalTest, TheProblemScreenShowsTheDrawnQuotientAndItsChoices)
{
    for (int seed = 0; seed < 60; ++seed) {
        SCOPED_TRACE(seed);
        const Pass pass = RunUnitTestPass(H::RunLesson, H::kTitle, seed);
        const H::Problem p = ProblemOfSeed(seed);
        const Function &f = Functions().at(p.numerator), &g = Functions().at(p.denominator);
        const QStringList lines = pass.window.split('\n');
        ASSERT_GE(lines.size(), 5) << pass.window.toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("Unit Test Problem 1"));
        EXPECT_EQ(Flat(lines[1] + '\n' + lines[2]),
                  QStringLiteral("Evaluate the expression below using L'Hospital's rule:"));
        EXPECT_EQ(lines[3], QStringLiteral("lim  (%1)/(%2) = ?").arg(f.text, g.text));
        EXPECT_EQ(lines[4], QStringLiteral("x→") + NumStr(f.point));
        ASSERT_EQ(pass.boxes.size(), 5);
        ASSERT_EQ(pass.correct.size(), 1);
        const int box = pass.correct[0].unicode() - 'A';
        EXPECT_TRUE(KeyOf(pass.boxes[box]) == Limit(f, g)) << pass.boxes[box].toStdString();
    }
}

// One worked solution of each kind: the chain of limits on row 14 ends on the answer in place
// of the last "?", and the rule is applied once or, for e^x - x - 1 and x^2, twice.
TEST_F(LHospitalTest, EachKindOfWorkedSolutionEndsOnItsAnswer)
{
    struct Kind {
        const char *name;
        int n, d;
        // Row 14 at the end: each limit line is printed over the previous line's "?", after its
        // equal sign.
        QString chain;
        int again; // explanations of a second application
        bool noLimit = false;
    };
    const std::vector<Kind> kinds{
        {"sin_over_x", 2, 3, QStringLiteral("lim (sin x)/(x) = lim (cos x)/(1) = 1"), 0},
        {"two_steps_half", 6, 7,
         QStringLiteral("lim (e^(x)-x-1)/(x^(2)) = lim (e^(x)-1)/(2x) = lim (e^(x))/(2) = (1)/(2)"),
         1},
        {"two_steps_two", 7, 6,
         QStringLiteral("lim (x^(2))/(e^(x)-x-1) = lim (2x)/(e^(x)-1) = lim (2)/(e^(x)) = 2"), 1},
        // Without a limit the chain's last " = ?" goes and the conclusion has a row of its own.
        {"no_limit", 3, 6, QStringLiteral("lim (x)/(e^(x)-x-1) = lim (1)/(e^(x)-1)"), 0, true},
        {"no_limit_sin", 2, 7, QStringLiteral("lim (sin x)/(x^(2)) = lim (cos x)/(2x)"), 0, true},
        {"zero", 6, 3, QStringLiteral("lim (e^(x)-x-1)/(x) = lim (e^(x)-1)/(1) = 0"), 0},
        {"minus_one", 13, 12, QStringLiteral("lim (1-x)/(ln x) = lim (^(-)1)/(1/x) = -1"), 0},
    };
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        const int seed = SeedOfPair(H::DrawProblem, kind.n, kind.d);
        ASSERT_LT(seed, 32767);
        int again = 0;
        QStringList explanations;
        atEachWait = [&] {
            const QString wiper = transcript.text(*frmPR->picWiperBox);
            explanations << Flat(wiper);
            again += wiper.startsWith(QStringLiteral("We must apply L'Hospital's rule again"));
        };
        const Pass pass = RunUnitTestPass(H::RunLesson, H::kTitle, seed, UnitTestMode::Explanation);
        atEachWait = {};
        EXPECT_EQ(pass.wiper, QStringLiteral("This is our final answer."));
        EXPECT_EQ(again, kind.again);
        const QStringList rows = pass.waits.last().split('\n');
        // The problem's line (row 9), then the solution's (row 14).
        const auto row14 = std::find_if(rows.begin() + 4, rows.end(), [](const QString &r) {
            return r.startsWith(QStringLiteral("lim "));
        });
        ASSERT_NE(row14, rows.end()) << pass.waits.last().toStdString();
        EXPECT_EQ(row14->simplified(), kind.chain) << pass.waits.last().toStdString();
        // Without a limit, the last two explanations say why before the answer says so, on the
        // row under the chain.
        EXPECT_EQ(transcript.row(*frmPR->pnlLesson, 17).trimmed(),
                  kind.noLimit ? QStringLiteral("= Does not exist") : QString());
        EXPECT_EQ(explanations.contains(QStringLiteral(
                      "It is positive on one side of 0 and negative on the other, so the limit "
                      "does not exist.")),
                  kind.noLimit)
            << explanations.join('|').toStdString();
        SaveScreenshot(QStringLiteral("l_hospital-explanation-") + QString::fromLatin1(kind.name));
    }
}

// Every problem the lesson draws (each ordered pair of the table's functions at a common point),
// its worked solution at the end: nothing in the window's margin right of column 40 above the
// wiper box, "x" and the point under every "lim" (a conclusion running past the last column would
// wrap onto it), and the conclusion whole on the row that holds it.
TEST_F(LHospitalTest, NoWorkedSolutionRunsPastTheLastColumn)
{
    static const QRegularExpression arrows(QStringLiteral("^x→[01]( +x→[01])*$"));
    int pairs = 0;
    for (const auto &[n, f] : Functions()) {
        for (const auto &[d, g] : Functions()) {
            if (n == d || f.point != g.point)
                continue;
            ++pairs;
            SCOPED_TRACE(QStringLiteral("%1 over %2").arg(f.text, g.text).toStdString());
            const int seed = SeedOfPair(H::DrawProblem, n, d);
            ASSERT_LT(seed, 32767);
            const Pass pass =
                RunUnitTestPass(H::RunLesson, H::kTitle, seed, UnitTestMode::Explanation);
            EXPECT_EQ(pass.wiper, QStringLiteral("This is our final answer."));
            const QImage &image = frmPR->pnlLesson->image();
            const QRgb blue = image.pixel(image.width() - 2, 60);
            for (int y = 5 + 25 * 2; y < 5 + 25 * 19; ++y)
                for (int x = 16 * 41; x < image.width(); ++x)
                    ASSERT_EQ(image.pixel(x, y), blue) << x << ", " << y;
            EXPECT_TRUE(arrows.match(transcript.row(*frmPR->pnlLesson, 15).trimmed()).hasMatch())
                << pass.waits.last().toStdString();
            const Key key = Limit(f, g);
            if (key.kind == Key::None) {
                EXPECT_EQ(transcript.row(*frmPR->pnlLesson, 17).trimmed(),
                          QStringLiteral("= Does not exist"));
                EXPECT_FALSE(transcript.row(*frmPR->pnlLesson, 14).contains('?'));
            } else {
                const QString answer =
                    key.value == 0.5 ? QStringLiteral("(1)/(2)") : NumStr(key.value);
                EXPECT_TRUE(
                    transcript.row(*frmPR->pnlLesson, 14).endsWith(QStringLiteral(" ") + answer))
                    << transcript.row(*frmPR->pnlLesson, 14).toStdString();
            }
            if (n == 2 && d == 6)
                SaveScreenshot(QStringLiteral("l_hospital-explanation-sin_over_exp"));
        }
    }
    EXPECT_EQ(pairs, 32);
}

TEST_F(LHospitalTest, FiveConceptScreensAndAnExampleFromTheMenu)
{
    pf::test::SelectLesson(H::kTitle, 7);
    const ConceptWalk walk = WalkConceptScreensAndOneExample(QStringLiteral("l_hospital"));
    const QString all = Flat(walk.screens.join(' '));
    EXPECT_TRUE(all.contains(QStringLiteral("which is a very useful method for finding limits.")));
    EXPECT_TRUE(all.contains(QStringLiteral("we would be left with 0/0, which is undefined.")));
    // The rule the right way round: from the quotient of the derivatives to the quotient.
    EXPECT_TRUE(all.contains(QStringLiteral("both approach 0 at c, and the limit of f'(x)/g'(x) "
                                            "is L, then the limit of f(x)/g(x) is also L.")));
    EXPECT_EQ(walk.screens.size(), 3 + 5 + 4 + 3 + 1);
    EXPECT_GE(walk.exampleWaits, 8);
}

TEST_F(LHospitalTest, PracticeRetryShowsTheSameProblemAndTheExplanationExplainsIt)
{
    pf::test::SelectLesson(H::kTitle, 7);
    const PracticeRun run = RunPracticeRetryAndExplanation(5);
    EXPECT_EQ(run.answerWaits, 2);
    EXPECT_TRUE(run.explanation.startsWith(QStringLiteral("Explanation of previous problem")));
    // The statement and the quotient, one row lower in the explanation.
    EXPECT_EQ(Flat(run.explanation.section('\n', 1, 4)), Flat(run.problem.section('\n', 1, 4)));
}

TEST_F(LHospitalTest, LessonTestScoresFiveProblemsAndReviewsOneWithItsExplanation)
{
    pf::test::SelectLesson(H::kTitle, 7);
    const LessonTestRun run = RunLessonTestWithReview(3, true);
    ASSERT_EQ(run.problems.size(), 5);
    EXPECT_EQ(run.review.section('\n', 1), run.problems[2].section('\n', 1));
    EXPECT_TRUE(run.explanation.startsWith(QStringLiteral("Explanation: Lesson Test Problem 3")));
    EXPECT_EQ(Flat(run.explanation.section('\n', 1, 4)), Flat(run.problems[2].section('\n', 1, 4)));
}

TEST_F(LHospitalTest, UnitTestReviewAndExplanationRebuildTheProblemOfTheSeed)
{
    ExpectUnitTestRowsRebuildTheirProblem(
        H::RunLesson, H::kTitle,
        [](const QString &window) { return Flat(window.section('\n', 1, 4)); },
        [](const Pass &) { EXPECT_EQ(gChapterTestProbs(1, 4), QStringLiteral("A")); });
}

} // namespace
