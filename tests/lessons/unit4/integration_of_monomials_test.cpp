// Integration of Monomials I and II: every seed's integrand and its five choices against the
// integral worked out here from the drawn numbers; the problem in the lesson window as its boxes
// show it over many seeds; and one worked solution of each lesson, whose moves leave the answer
// framed with nothing behind.

#include "integral_answers.h"
#include "lesson/box_values.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_fixture.h"
#include "lesson/lesson_state.h"
#include "lesson/sections.h"
#include "lessons/unit4/Integration_of_Monomials_I.h"
#include "lessons/unit4/Integration_of_Monomials_II.h"
#include "platform/colors.h"
#include "platform/surface.h"

#include <QRegularExpression>
#include <QStringList>
#include <array>
#include <map>
#include <set>

namespace
{

namespace I = Integration_of_Monomials_I;
namespace II = Integration_of_Monomials_II;

constexpr int kLastSeed = 32766; // the largest seed a problem is given

void Seed(int seed)
{
    int16_t s = int16_t(seed);
    SeedRandom(s);
}

ShownTerm AsShown(const IntegrationTerms::Term &t)
{
    return {t.num, t.den, t.power};
}

// What the four boxes of a drawn problem hold (choice order[k] in box k), and box 5's value when
// it is the right one.
template <class Problem> void ExpectOneRightBox(const Problem &p, const std::vector<ShownTerm> &key)
{
    std::set<std::tuple<int, int, int>> shown;
    std::vector<std::vector<ShownTerm>> values;
    int right = 0;
    for (int box = 1; box <= 4; ++box) {
        const IntegrationTerms::Term &t = p.choice[size_t(p.order[size_t(box)])];
        shown.insert({t.num, t.den, t.power});
        values.push_back({AsShown(t)});
        if (SameValue({AsShown(t)}, key))
            right = right ? -1 : box;
    }
    EXPECT_EQ(shown.size(), 4u); // four different texts, and box 5 is "None of the above"
    EXPECT_FALSE(TwoOfOneValue(values, SameValue)) << "two boxes of one value";
    if (p.correct == 1) {
        ASSERT_GT(right, 0);
        EXPECT_EQ(p.order[size_t(right)], 1);
    } else {
        EXPECT_EQ(p.correct, 5);
        EXPECT_EQ(right, 0); // no box shows the answer
    }
}

TEST(IntegrationOfMonomialsDraws, EverySeedOfLessonOneGivesTheIntegralOfXToTheNInOneBox)
{
    int swapped = 0;
    std::set<int> exponents;
    for (int seed = 0; seed <= kLastSeed; ++seed) {
        SCOPED_TRACE(seed);
        Seed(seed);
        const I::Problem p = I::DrawProblem();
        const int n = p.n;
        ASSERT_TRUE(n >= 2 && n <= 8) << n;
        exponents.insert(n);
        // x^n integrates to x^(n+1) / (n+1).
        ExpectOneRightBox(p, {{1, n + 1, n + 1}});
        swapped += p.correct == 5;
        // The worked solution draws the same n.
        Seed(seed);
        EXPECT_EQ(I::DrawExponent(), n);
    }
    EXPECT_EQ(exponents.size(), 7u);
    EXPECT_GT(swapped, (kLastSeed + 1) / 6);
    EXPECT_LT(swapped, (kLastSeed + 1) / 4);
}

TEST(IntegrationOfMonomialsDraws, EverySeedOfLessonTwoGivesTheIntegralOfAXToTheBInOneBox)
{
    int swapped = 0;
    std::set<std::pair<int, int>> pairs;
    for (int seed = 0; seed <= kLastSeed; ++seed) {
        SCOPED_TRACE(seed);
        Seed(seed);
        const II::Problem p = II::DrawProblem();
        const int a = p.a, b = p.b;
        ASSERT_TRUE(a >= 2 && a <= 15 && b >= 2 && b <= 7 && a != b) << a << ' ' << b;
        pairs.insert({a, b});
        // a x^b integrates to a x^(b+1) / (b+1).
        ExpectOneRightBox(p, {{a, b + 1, b + 1}});
        for (int k = 1; k <= 5; ++k) // every coefficient in lowest terms
            EXPECT_EQ(std::gcd(p.choice[size_t(k)].num, p.choice[size_t(k)].den), 1) << k;
        swapped += p.correct == 5;
        // The worked solution draws the same a, b and box order.
        Seed(seed);
        const II::Problem worked = II::DrawMonomial();
        EXPECT_EQ(worked.a, a);
        EXPECT_EQ(worked.b, b);
        EXPECT_EQ(worked.order, p.order);
    }
    EXPECT_EQ(pairs.size(), 14u * 6u - 6u);
    EXPECT_GT(swapped, (kLastSeed + 1) / 6);
    EXPECT_LT(swapped, (kLastSeed + 1) / 4);
}

class IntegrationOfMonomialsTest : public LessonRunTest
{
  protected:
    IntegrationOfMonomialsTest() { unit = 4; }

    // The boxes of a pass against the key: texts all different, box E "None of the above", and
    // the right letter the box that shows the key's value (E when none does).
    void ExpectBoxes(const Pass &pass, const std::vector<ShownTerm> &key)
    {
        ASSERT_EQ(pass.boxes.size(), 5);
        EXPECT_EQ(pass.boxes[4], QStringLiteral("None of\nthe above"));
        EXPECT_EQ(std::set<QString>(pass.boxes.begin(), pass.boxes.end()).size(), 5u);
        int keyBox = 0;
        for (int b = 0; b < 4; ++b) {
            const auto terms = ReadShownSum(pass.boxes[b]);
            ASSERT_TRUE(terms) << pass.boxes[b].toStdString();
            if (SameValue(*terms, key)) {
                EXPECT_EQ(keyBox, 0) << "two boxes show the answer";
                keyBox = b + 1;
            }
        }
        EXPECT_EQ(pass.correct, QString(QChar('A' + (keyBox ? keyBox : 5) - 1)));
    }

    // The lesson window's pixel at (x, y) is the background's blue.
    static bool Blue(int x, int y)
    {
        return (frmPR->pnlLesson->image().pixel(x, y) & 0xFFFFFF) == 0x0000FF;
    }
};

TEST_F(IntegrationOfMonomialsTest, LessonOneShowsTheProblemOfItsSeedInItsBoxes)
{
    static const QRegularExpression statement(QStringLiteral("^ +∫x\\^\\((\\d)\\)dx = \\?$"));
    for (int seed = 0; seed < 120; ++seed) {
        SCOPED_TRACE(seed);
        const Pass pass = RunUnitTestPass(I::RunLesson, I::kTitle, seed);
        EXPECT_EQ(transcript.row(*frmPR->pnlLesson, 5),
                  QStringLiteral("Evaluate the following integral:"));
        const auto m = statement.match(transcript.row(*frmPR->pnlLesson, 9));
        ASSERT_TRUE(m.hasMatch()) << pass.window.toStdString();
        const int n = m.captured(1).toInt();
        ExpectBoxes(pass, {{1, n + 1, n + 1}});
        if (seed == 0)
            SaveScreenshot(QStringLiteral("integration_of_monomials_i-problem"));
    }
}

TEST_F(IntegrationOfMonomialsTest, LessonTwoShowsTheProblemOfItsSeedInItsBoxes)
{
    static const QRegularExpression statement(QStringLiteral("^ +∫(\\d+)x\\^\\((\\d)\\)dx = \\?$"));
    for (int seed = 0; seed < 120; ++seed) {
        SCOPED_TRACE(seed);
        const Pass pass = RunUnitTestPass(II::RunLesson, II::kTitle, seed);
        const auto m = statement.match(transcript.row(*frmPR->pnlLesson, 8));
        ASSERT_TRUE(m.hasMatch()) << pass.window.toStdString();
        const int a = m.captured(1).toInt(), b = m.captured(2).toInt();
        ExpectBoxes(pass, {{a, b + 1, b + 1}});
        if (seed == 0)
            SaveScreenshot(QStringLiteral("integration_of_monomials_ii-problem"));
    }
}

TEST_F(IntegrationOfMonomialsTest, LessonOneWorksTheAnswerOutWithNothingLeftBehind)
{
    const Pass worked = RunUnitTestPass(I::RunLesson, I::kTitle, 7, UnitTestMode::Explanation);
    SaveScreenshot(QStringLiteral("integration_of_monomials_i-explanation"));
    ASSERT_EQ(worked.waits.size(), 14);
    EXPECT_TRUE(worked.waits[0].contains(QStringLiteral("x^(5)dx = ?")));
    EXPECT_EQ(worked.wiper, QStringLiteral("This is our final answer."));
    // The answer x^6 / 6 + C: its numerator's exponent in column 19, and nothing of the "+1" or
    // of the bracket over it left in columns 20 and 21, between the frame and the "+ C".
    for (int x = 16 + 16 * 19; x < 16 + 16 * 21; ++x)
        for (int y = 5 + 25 * 6 + 4; y < 5 + 25 * 7 - 2; ++y)
            ASSERT_TRUE(Blue(x, y)) << x << ',' << y;
    // The cyan frame around it.
    EXPECT_EQ(frmPR->pnlLesson->image().pixel(16 + 16 * 16 + 8, 5 + 25 * 6 + 13) & 0xFFFFFF,
              0x00FFFFu);
}

TEST_F(IntegrationOfMonomialsTest, LessonTwoTakesTheConstantOutsideAndFramesTheAnswer)
{
    for (int seed : {7, 4}) { // a one-digit coefficient, then a two-digit one
        SCOPED_TRACE(seed);
        Seed(seed);
        const II::Problem p = II::DrawMonomial();
        const Pass worked =
            RunUnitTestPass(II::RunLesson, II::kTitle, seed, UnitTestMode::Explanation);
        SaveScreenshot(QStringLiteral("integration_of_monomials_ii-explanation-%1").arg(p.a));
        ASSERT_EQ(worked.waits.size(), 12);
        EXPECT_TRUE(worked.waits[0].contains(QStringLiteral("%1x^(%2)dx = ?").arg(p.a).arg(p.b)));
        EXPECT_TRUE(worked.waits[3].contains(QStringLiteral("·")));
        EXPECT_TRUE(worked.waits[5].contains(QStringLiteral("(x^(%1))/(%1)").arg(p.b + 1)));
        EXPECT_EQ(worked.wiper, QStringLiteral("This is our final answer."));
    }
}

// The solution ends on the text of the right box: the coefficient written into the numerator of
// one fraction, and reduced when a/(b+1) reduces (a fraction, a whole coefficient, a coefficient
// of 1). The frame moves to that answer.
TEST_F(IntegrationOfMonomialsTest, LessonTwoEndsOnTheAnswerAsTheRightBoxShowsIt)
{
    struct Case {
        const char *name;
        bool (*fits)(int num, int den, int b);
        int seed = -1;
    };
    Case cases[] = {
        {"not reduced", [](int, int den, int b) { return den == b + 1; }},
        {"fraction", [](int num, int den, int b) { return num > 1 && den > 1 && den != b + 1; }},
        {"whole", [](int num, int den, int) { return num > 1 && den == 1; }},
        {"one", [](int num, int den, int) { return num == 1 && den == 1; }},
    };
    for (int seed = 0; seed < 400; ++seed) {
        Seed(seed);
        const II::Problem p = II::DrawProblem();
        const IntegrationTerms::Term answer = IntegrationTerms::Reduced({p.a, p.b + 1, p.b + 1});
        if (p.correct == 5)
            continue; // no box shows the answer
        for (Case &c : cases)
            if (c.seed < 0 && c.fits(answer.num, answer.den, p.b))
                c.seed = seed;
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GE(c.seed, 0);
        Seed(c.seed);
        const II::Problem p = II::DrawProblem();
        const IntegrationTerms::Term answer = IntegrationTerms::Reduced({p.a, p.b + 1, p.b + 1});
        const Pass problem = RunUnitTestPass(II::RunLesson, II::kTitle, c.seed);
        const QString box = problem.boxes[problem.correct[0].unicode() - 'A'];

        QStringList wipers;
        atEachWait = [&] { wipers << Flat(transcript.text(*frmPR->picWiperBox)); };
        const Pass worked =
            RunUnitTestPass(II::RunLesson, II::kTitle, c.seed, UnitTestMode::Explanation);
        atEachWait = {};
        SaveScreenshot(QStringLiteral("integration_of_monomials_ii-answer-") +
                       QString::fromLatin1(c.name));
        ASSERT_EQ(worked.waits.size(), 12);
        const QString ratio = answer.den == 1
                                  ? QString::number(answer.num)
                                  : QStringLiteral("%1/%2").arg(answer.num).arg(answer.den);
        if (answer.den == p.b + 1)
            EXPECT_EQ(wipers[10], QStringLiteral("We can write our answer as a single fraction."));
        else
            EXPECT_EQ(wipers[10], QStringLiteral("We can simplify our answer: the coefficient "
                                                 "%1/%2 reduces to %3.")
                                      .arg(p.a)
                                      .arg(p.b + 1)
                                      .arg(ratio));
        EXPECT_EQ(worked.wiper, QStringLiteral("This is our final answer."));
        // The statement's row: the unreduced answer, then the reduced one as its box shows it.
        const QString row = transcript.row(*frmPR->pnlLesson, 8);
        EXPECT_TRUE(row.endsWith(QStringLiteral("+ C = ") + box)) << row.toStdString();
        // The frame's left side just before the reduced answer, none before the unreduced one.
        const int w = int(QString::number(p.a).size()), p1 = 18 + w, p3 = p1 + w + 1;
        const auto cyan = [](double col) {
            return (frmPR->pnlLesson->image().pixel(int(16 * col) + 1, 5 + 25 * 7) & 0xFFFFFF) ==
                   0x00FFFFu;
        };
        EXPECT_TRUE(cyan(p3 + 8.5));
        EXPECT_FALSE(cyan(p1 - 0.5));
    }
}

// Every coefficient and power the lesson draws: the worked solution ends on the exact text of
// the box that the problem of the same seed marks right.
TEST_F(IntegrationOfMonomialsTest, LessonTwoEndsOnTheRightBoxsTextForEveryCoefficientAndPower)
{
    std::map<std::pair<int, int>, int> seeds; // (a, b): the first seed whose box shows the answer
    for (int seed = 0; seed <= kLastSeed && seeds.size() < 14u * 6u - 6u; ++seed) {
        Seed(seed);
        const II::Problem p = II::DrawProblem();
        if (p.correct != 5)
            seeds.emplace(std::pair{p.a, p.b}, seed);
    }
    ASSERT_EQ(seeds.size(), 14u * 6u - 6u);
    for (const auto &[ab, seed] : seeds) {
        SCOPED_TRACE(testing::Message() << "a " << ab.first << ", b " << ab.second);
        const Pass problem = RunUnitTestPass(II::RunLesson, II::kTitle, seed);
        const QString box = problem.boxes[problem.correct[0].unicode() - 'A'];
        RunUnitTestPass(II::RunLesson, II::kTitle, seed, UnitTestMode::Explanation);
        const QString row = transcript.row(*frmPR->pnlLesson, 8);
        EXPECT_TRUE(row.endsWith(QStringLiteral(" = ") + box)) << row.toStdString();
    }
}

} // namespace
