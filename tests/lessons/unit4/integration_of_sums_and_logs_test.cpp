// Integration of Sum of Monomials and Integration of du/u: every seed's integrand and its
// choices against the integral worked out here from the drawn numbers; the problem in the lesson
// window as its boxes show it over many seeds; and one worked solution of each problem kind.

#include "integral_answers.h"
#include "lesson/box_values.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_fixture.h"
#include "lesson/lesson_state.h"
#include "lesson/sections.h"
#include "lessons/unit4/Integration_of_Sum_of_Monomials.h"
#include "lessons/unit4/Integration_of_du_u.h"
#include "platform/colors.h"
#include "platform/surface.h"
#include "support/image_ink.h"

#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <numeric>
#include <set>

namespace
{

namespace S = Integration_of_Sum_of_Monomials;
namespace D = Integration_of_du_u;

constexpr int kLastSeed = 32766; // the largest seed a problem is given

void Seed(int seed)
{
    int16_t s = int16_t(seed);
    SeedRandom(s);
}

std::vector<ShownTerm> AsShown(const std::vector<IntegrationTerms::Term> &terms)
{
    std::vector<ShownTerm> shown;
    for (const auto &t : terms)
        shown.push_back({t.num, t.den, t.power});
    return shown;
}

// a x^m + b x^n integrates to a x^(m+1)/(m+1) + b x^(n+1)/(n+1).
std::vector<ShownTerm> SumKey(int a, int m, int b, int n)
{
    return {{a, m + 1, m + 1}, {b, n + 1, n + 1}};
}

TEST(IntegrationOfSumsDraws, EverySeedGivesTheIntegralOfTheSumInOneBoxOrNone)
{
    int swapped = 0;
    for (int seed = 0; seed <= kLastSeed; ++seed) {
        SCOPED_TRACE(seed);
        Seed(seed);
        const S::Problem p = S::DrawProblem();
        ASSERT_TRUE(p.a >= 2 && p.a <= 9 && p.b >= 2 && p.b <= 9 && p.m >= 2 && p.m <= 8 &&
                    p.n >= 2 && p.n <= 8);
        ASSERT_TRUE(p.a != p.b && p.m != p.n && p.a != p.m && p.b != p.n);
        const auto key = SumKey(p.a, p.m, p.b, p.n);
        EXPECT_TRUE(SameValue(AsShown(p.answer), key));
        std::set<QString> texts;
        std::vector<std::vector<ShownTerm>> sums;
        int right = 0;
        for (int box = 1; box <= 4; ++box) {
            const auto &terms = p.choice[size_t(p.order[size_t(box)])];
            texts.insert(IntegrationTerms::ChoiceOf(terms).text);
            sums.push_back(AsShown(terms));
            for (const auto &t : terms)
                EXPECT_EQ(std::gcd(t.num, t.den), 1);
            if (SameValue(AsShown(terms), key))
                right = right ? -1 : box;
        }
        EXPECT_EQ(texts.size(), 4u);
        EXPECT_FALSE(TwoOfOneValue(sums, SameValue)) << "two boxes of one value";
        if (p.correct == 1)
            EXPECT_TRUE(right > 0 && p.order[size_t(right)] == 1) << right;
        else
            EXPECT_EQ(right, 0);
        swapped += p.correct == 5;
        Seed(seed); // a seed rebuilds its problem
        const S::Problem again = S::DrawProblem();
        EXPECT_EQ(again.order, p.order);
        EXPECT_EQ(again.correct, p.correct);
    }
    EXPECT_GT(swapped, (kLastSeed + 1) / 6);
    EXPECT_LT(swapped, (kLastSeed + 1) / 4);
}

// The coefficient of ln|u| as a fraction (none is 1).
std::pair<long long, long long> Value(const D::Coefficient &c)
{
    return c.num == 0 ? std::pair{1LL, 1LL} : std::pair{(long long)c.num, (long long)c.den};
}

TEST(IntegrationOfDuUDraws, EverySeedOfBothKindsHasItsAnswerInExactlyOneOfFourBoxes)
{
    std::set<int> kinds;
    int onesInKindOne = 0;
    for (int seed = 0; seed <= kLastSeed; ++seed) {
        SCOPED_TRACE(seed);
        Seed(seed);
        const D::Problem p = D::DrawProblem();
        kinds.insert(p.kind);
        ASSERT_TRUE(p.kind == 1 || p.kind == 3);
        ASSERT_TRUE(p.n >= 3 && p.n <= 9);
        if (p.kind == 1) {
            ASSERT_TRUE(p.a >= 1 && p.a <= 9 && p.b >= 1 && p.b <= 9);
            ASSERT_TRUE(p.a != p.n && p.b != p.n && p.a != p.b);
            ASSERT_FALSE(p.a >= 2 && p.a * p.n <= 9);
            onesInKindOne += p.a == 1;
        } else {
            ASSERT_EQ(p.a, 1);
        }
        // Kind 1: du = a n x^(n-1) dx, so the integral is 1/(a n) ln|u|; kind 3: n ln|x|.
        const std::pair<long long, long long> key =
            p.kind == 1 ? std::pair{1LL, (long long)p.a * p.n} : std::pair{(long long)p.n, 1LL};
        std::vector<std::pair<long long, long long>> values;
        int right = 0;
        for (int box = 1; box <= 4; ++box) {
            const auto v = Value(p.choice[size_t(p.order[size_t(box)])]);
            values.push_back(v);
            if (v.first * key.second == v.second * key.first)
                right = right ? -1 : box;
        }
        // Four different values (the fractions compared across), so four different texts.
        EXPECT_FALSE(TwoOfOneValue(values, [](auto a, auto b) {
            return a.first * b.second == b.first * a.second;
        })) << "two boxes of one value";
        ASSERT_GT(right, 0);
        EXPECT_EQ(p.order[size_t(right)], p.correct);
        Seed(seed); // the worked solution draws the same integrand
        const D::Problem worked = D::DrawIntegrand();
        EXPECT_EQ(std::tuple(worked.kind, worked.a, worked.n, worked.b),
                  std::tuple(p.kind, p.a, p.n, p.b));
    }
    EXPECT_EQ(kinds, (std::set<int>{1, 3}));
    EXPECT_GT(onesInKindOne, 0); // the case whose third choice had to change comes
}

class IntegrationOfSumsAndLogsTest : public LessonRunTest
{
  protected:
    IntegrationOfSumsAndLogsTest() { unit = 4; }

    static QString Letter(int box) { return QString(QChar('A' + box - 1)); }
};

TEST_F(IntegrationOfSumsAndLogsTest, TheSumLessonShowsTheProblemOfItsSeedInItsBoxes)
{
    static const QRegularExpression statement(
        QStringLiteral("^ +∫\\((\\d)x\\^\\((\\d)\\) \\+ (\\d)x\\^\\((\\d)\\)\\)dx = \\?$"));
    for (int seed = 0; seed < 120; ++seed) {
        SCOPED_TRACE(seed);
        const Pass pass = RunUnitTestPass(S::RunLesson, S::kTitle, seed);
        const auto m = statement.match(transcript.row(*frmPR->pnlLesson, 8));
        ASSERT_TRUE(m.hasMatch()) << pass.window.toStdString();
        const auto key = SumKey(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                                m.captured(4).toInt());
        ASSERT_EQ(pass.boxes.size(), 5);
        EXPECT_EQ(pass.boxes[4], QStringLiteral("None of\nthe above"));
        EXPECT_EQ(std::set<QString>(pass.boxes.begin(), pass.boxes.end()).size(), 5u);
        int keyBox = 0;
        for (int b = 1; b <= 4; ++b) {
            const auto terms = ReadShownSum(pass.boxes[b - 1]);
            ASSERT_TRUE(terms) << pass.boxes[b - 1].toStdString();
            if (SameValue(*terms, key)) {
                EXPECT_EQ(keyBox, 0);
                keyBox = b;
            }
        }
        EXPECT_EQ(pass.correct, Letter(keyBox ? keyBox : 5));
        if (seed == 0)
            SaveScreenshot(QStringLiteral("integration_of_sum_of_monomials-problem"));
    }
}

TEST_F(IntegrationOfSumsAndLogsTest, TheDuULessonShowsTheProblemOfItsSeedInItsFourBoxes)
{
    static const QRegularExpression kindOne(
        QStringLiteral("^ +∫\\(x\\^\\((\\d)\\)\\)/\\((\\d?)x\\^\\((\\d)\\)\\+(\\d)\\) ?dx = \\?$"));
    static const QRegularExpression kindThree(QStringLiteral("^ +∫\\((\\d)\\)/\\(x\\) ?dx = \\?$"));
    static const QRegularExpression choice(
        QStringLiteral("^(?:\\(1\\)/\\((\\d+)\\)|(\\d*))ln\\|(.+)\\|\\+C$"));
    std::set<int> seen;
    for (int seed = 0; seed < 160; ++seed) {
        SCOPED_TRACE(seed);
        const Pass pass = RunUnitTestPass(D::RunLesson, D::kTitle, seed);
        const QString row = transcript.row(*frmPR->pnlLesson, 9);
        long long keyNum = 0, keyDen = 0;
        QString u;
        if (const auto m = kindOne.match(row); m.hasMatch()) {
            const int n = m.captured(3).toInt();
            const int a = m.captured(2).isEmpty() ? 1 : m.captured(2).toInt();
            EXPECT_EQ(m.captured(1).toInt(), n - 1);
            keyNum = 1;
            keyDen = (long long)a * n;
            u = QStringLiteral("%1x^(%2)+%3").arg(m.captured(2)).arg(n).arg(m.captured(4));
            seen.insert(a == 1 ? 0 : 1);
        } else if (const auto k = kindThree.match(row); k.hasMatch()) {
            keyNum = k.captured(1).toInt();
            keyDen = 1;
            u = QStringLiteral("x");
            seen.insert(3);
        } else {
            FAIL() << pass.window.toStdString();
        }
        ASSERT_EQ(pass.boxes.size(), 5);
        EXPECT_EQ(pass.boxes[4], QStringLiteral("-")); // no fifth box
        EXPECT_EQ(std::set<QString>(pass.boxes.begin(), pass.boxes.begin() + 4).size(), 4u);
        int keyBox = 0;
        for (int b = 1; b <= 4; ++b) {
            const QString text = QString(pass.boxes[b - 1]).remove(QLatin1Char(' '));
            const auto m = choice.match(text);
            ASSERT_TRUE(m.hasMatch()) << text.toStdString();
            EXPECT_EQ(m.captured(3), u);
            const long long num = m.captured(1).isEmpty()
                                      ? (m.captured(2).isEmpty() ? 1 : m.captured(2).toLongLong())
                                      : 1;
            const long long den = m.captured(1).isEmpty() ? 1 : m.captured(1).toLongLong();
            if (num * keyDen == den * keyNum) {
                EXPECT_EQ(keyBox, 0) << "two boxes show the answer";
                keyBox = b;
            }
        }
        ASSERT_GT(keyBox, 0);
        EXPECT_EQ(pass.correct, Letter(keyBox));
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 3})); // kind 1 with and without a coefficient, kind 3
}

TEST_F(IntegrationOfSumsAndLogsTest, TheSumLessonSplitsTheIntegralAndFramesTheAnswer)
{
    const int seed = 7;
    Seed(seed);
    const S::Problem p = S::DrawProblem();
    const Pass worked = RunUnitTestPass(S::RunLesson, S::kTitle, seed, UnitTestMode::Explanation);
    SaveScreenshot(QStringLiteral("integration_of_sum_of_monomials-explanation"));
    ASSERT_EQ(worked.waits.size(), 14);
    EXPECT_TRUE(worked.waits[1].contains(
        QStringLiteral("%1x^(%2) + %3x^(%4)").arg(p.a).arg(p.m).arg(p.b).arg(p.n)));
    EXPECT_EQ(worked.wiper, QStringLiteral("This is our final answer."));
    // The last row of the answer: both results and the constant.
    EXPECT_TRUE(Flat(worked.waits.back()).contains(QStringLiteral("+ C")));
}

TEST_F(IntegrationOfSumsAndLogsTest, TheDuULessonWorksOutBothKinds)
{
    // Seed 2 is kind 1 (x^7 over 7x^8+1), seed 3 kind 3 (3 over x). The result, moved up over
    // the rewritten integral, ends the statement's row.
    for (const auto &[seed, waits, statement, result] :
         {std::tuple{2, 16, QStringLiteral("∫(x^(7))/(7x^(8)+1)"),
                     QStringLiteral("ln|7x^(8)+1| + C")},
          std::tuple{3, 15, QStringLiteral("∫(3)/(x)"), QStringLiteral("ln|x| + C")}}) {
        SCOPED_TRACE(seed);
        const Pass worked =
            RunUnitTestPass(D::RunLesson, D::kTitle, seed, UnitTestMode::Explanation);
        SaveScreenshot(QStringLiteral("integration_of_du_u-explanation-%1").arg(seed));
        ASSERT_EQ(worked.waits.size(), waits);
        const QString last = worked.waits.back();
        const QString row = last.section('\n', 2, 2);
        EXPECT_TRUE(row.startsWith(statement)) << last.toStdString();
        EXPECT_TRUE(row.endsWith(result)) << last.toStdString();
        EXPECT_EQ(worked.wiper, QStringLiteral("This is our final answer."));
    }
}

TEST_F(IntegrationOfSumsAndLogsTest, TheDuUBoxesLeaveABlankBetweenTheCoefficientAndTheLogarithm)
{
    // 1/48 ln|u| must not read as 1/(48 ln|u|), nor 42 ln|u| as 421n|u|: in every box that shows
    // a coefficient, the ink of the "l" stands half a column clear of the end of the bar or of
    // the last digit. Seed 2's boxes hold fractions, seed 7's a two-digit whole number, seed 43's
    // (kind 3) a one-digit one.
    static const QRegularExpression whole(QStringLiteral("^(\\d+) ?ln"));
    int fractions = 0, wholes = 0;
    for (int seed : {2, 7, 43}) {
        SCOPED_TRACE(seed);
        const Pass pass = RunUnitTestPass(D::RunLesson, D::kTitle, seed);
        SaveScreenshot(QStringLiteral("integration_of_du_u-problem-%1").arg(seed));
        for (int16_t b = 1; b <= 4; ++b) {
            SCOPED_TRACE(pass.boxes[b - 1].toStdString());
            const QImage box = frmPR->picAnswer(b)->image();
            if (pass.boxes[b - 1].startsWith(QStringLiteral("(1)/("))) {
                ++fractions;
                // The bar spans two columns from column 4.1.
                const int gap = pf::test::BlankAfterFractionBar(box, 16 * 3, 16 * 7, 30);
                EXPECT_GE(gap, 8);
                EXPECT_LT(gap, 16);
            } else if (const auto m = whole.match(pass.boxes[b - 1]); m.hasMatch()) {
                ++wholes;
                // The digits take their columns from column 4.1; the ink after them across the
                // text's row is the "l".
                const int digitsEnd = int(16 * (3.1 + m.captured(1).size()));
                const QRect text(QPoint(16 * 3, 28), QPoint(box.width() - 8, 46));
                EXPECT_GE(pf::test::BlankBeforeInkFrom(box, text, digitsEnd), 8);
            }
        }
    }
    EXPECT_GT(fractions, 0);
    EXPECT_GT(wholes, 1);
}

// The worked solution ends on the right box's text. The coefficient is printed on the
// integral's row; the rule's result, printed under its bracket, is then carried up beside it
// (pixels, which the transcript does not follow): that wait's transcript holds both pieces, and
// the final picture shows the result where the move left it. Blanks are not compared: the box
// parts the coefficient from ln by half a column, the window by one, and the transcript counts
// only whole ones.
TEST_F(IntegrationOfSumsAndLogsTest, TheDuUSolutionEndsOnTheRightBoxsText)
{
    // Every exponent n of each kind, kind 1 without a coefficient (the factor n) and with one
    // (a two-digit factor a n).
    std::map<std::tuple<int, int, int>, int> seeds; // (kind, a is 1, n): the first seed
    for (int seed = 0; seed <= kLastSeed; ++seed) {
        Seed(seed);
        const D::Problem p = D::DrawIntegrand();
        seeds.emplace(std::tuple{p.kind, int(p.a == 1), p.n}, seed);
    }
    static const QRegularExpression kindOne(QStringLiteral("\\(1\\)/\\(\\d+\\)"));
    static const QRegularExpression kindThree(QStringLiteral("dx =\\s+(\\d+)∫\\(1\\)/\\(x\\) ?dx"));
    const auto bare = [](QString s) { return s.remove(QLatin1Char(' ')); };
    constexpr int kRow = 25, kTop = 5; // row r of the lesson window starts at kTop + kRow (r - 2)
    for (const auto &[kan, seed] : seeds) {
        const int kind = std::get<0>(kan), n = std::get<2>(kan);
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", kind " << kind << ", n " << n);
        const Pass problem = RunUnitTestPass(D::RunLesson, D::kTitle, seed);
        const QString box = problem.boxes[problem.correct[0].unicode() - 'A'];
        QStringList integralRow, resultRow;
        QList<QImage> pictures;
        atEachWait = [&] {
            integralRow << transcript.row(*frmPR->pnlLesson, 9);
            resultRow << transcript.row(*frmPR->pnlLesson, 12);
            pictures << frmPR->pnlLesson->image().copy();
        };
        RunUnitTestPass(D::RunLesson, D::kTitle, seed, UnitTestMode::Explanation);
        atEachWait = {};
        // The wait with the result under the bracket: the last but two.
        ASSERT_GE(resultRow.size(), 3);
        const int k = int(resultRow.size()) - 3;
        const QString result = resultRow[k].trimmed();
        ASSERT_TRUE(result.startsWith(QStringLiteral("ln|"))) << result.toStdString();
        const auto m = kind == 1 ? kindOne.match(integralRow[k]) : kindThree.match(integralRow[k]);
        ASSERT_TRUE(m.hasMatch()) << integralRow[k].toStdString();
        const QString coefficient = kind == 1 ? m.captured(0) : m.captured(1);
        EXPECT_EQ(bare(coefficient + result), bare(box));
        // Nothing is printed between them once the result is in place (as a times dot was).
        EXPECT_FALSE(integralRow.back().contains(QStringLiteral("·")))
            << integralRow.back().toStdString();
        // The result's ink stands, whole, 2.6 rows (65 pixels, give or take the moves' rounding)
        // higher in the final picture than under the bracket.
        const QRect under(0, int(kTop + kRow * 9.6) + 3, pictures[k].width(), kRow - 6);
        const QRect inked = pf::test::InkExtent(pictures[k], pf::vbWhite, under);
        ASSERT_FALSE(inked.isNull());
        const QRect from(inked.left(), under.top(), inked.width(), under.height());
        int carried = 0;
        for (int up = 63; up <= 67 && !carried; ++up)
            if (pictures.back().copy(from.translated(0, -up)) == pictures[k].copy(from))
                carried = up;
        EXPECT_NE(carried, 0);
        if (seed == seeds.begin()->second)
            SaveScreenshot(QStringLiteral("integration_of_du_u-answer"));
    }
    EXPECT_EQ(seeds.size(), 3u * 7u);
}

} // namespace
