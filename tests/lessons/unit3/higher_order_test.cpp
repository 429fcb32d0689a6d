// Higher Order Differentiation: over every seed the problem's answer is the second derivative of
// its polynomial (differentiated here twice, term by term), the four boxes differ, no wrong box
// has the answer's value; the problem screen shows the drawn polynomial; the worked solution
// ends on the answer and leaves nothing behind under its working.

#include "lesson/box_values.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_state.h"
#include "lessons/unit3/Higher_Order_Differentiation.h"
#include "platform/colors.h"
#include "platform/surface.h"
#include "polynomial_text.h"
#include "unit3_test.h"

#include <QSet>
#include <functional>

namespace
{

namespace H = Higher_Order_Differentiation;

// Problems are redrawn from their seed rather than read out of the lesson, so the screen tests
// below work only while a pass and this call draw the same problem for the same seed.
H::Problem ProblemOfSeed(int seed)
{
    return DrawFromSeed(seed, H::DrawProblem);
}

// The term arrays are read from index 1 to 3. Adding with += would merge terms that share a power,
// though the drawn exponents all differ.
Polynomial Function(const H::Problem &p)
{
    Polynomial f;
    for (int j = 1; j <= 3; ++j)
        f[p.exponent[j]] += p.coef[j];
    return Trimmed(f);
}

TEST(HigherOrderProblems, EverySeedPosesTheSecondDerivative)
{
    int noneOfTheAbove = 0, sizeOne = 0;
    const int seeds = 32767;
    for (int seed = 0; seed < seeds; ++seed) {
        SCOPED_TRACE(seed);
        const H::Problem p = ProblemOfSeed(seed);
        // The exponents fall strictly, from at most 8 down to 2, so no terms merge and all three
        // survive two derivatives, the last as a constant. For example, 3x^6 - x^4 + 5x^2 gives
        // 90x^4 - 12x^2 + 10.
        ASSERT_EQ(p.exponent[3], 2);
        ASSERT_TRUE(p.exponent[2] == 4 || p.exponent[2] == 5);
        ASSERT_TRUE(p.exponent[1] > p.exponent[2] && p.exponent[1] <= p.exponent[2] + 3);
        for (int j = 1; j <= 3; ++j)
            ASSERT_TRUE(p.coef[j] != 0 && std::abs(p.coef[j]) <= 5);
        // The polynomial starts after eight characters of lead-in, the length of "Let y = ".
        EXPECT_EQ(ParsePolynomial(p.statement.mid(8), 'x'), Function(p));
        EXPECT_LE(p.statement.size() - 8, 25);

        const Polynomial key = Derivative(Derivative(Function(p)));
        QSet<QString> texts;
        std::vector<Polynomial> values;
        for (int k = 1; k <= 4; ++k) {
            const auto value = ParsePolynomial(p.choices(k), 'x');
            ASSERT_TRUE(value.has_value()) << p.choices(k).toStdString();
            values.push_back(*value);
            EXPECT_TRUE(p.choices(k).endsWith(' '));
            texts.insert(p.choices(k));
            // Choice 1 must equal the key when correct is 1. When correct is 5, none of the four
            // may equal it, so that "None of the above" holds.
            EXPECT_EQ(*value == key, k == 1 && p.correct == 1) << k;
        }
        // Different texts could still parse to the same polynomial, so the values are compared
        // separately as well.
        EXPECT_EQ(texts.size(), 4);
        EXPECT_FALSE(TwoOfOneValue(values, std::equal_to<>())) << "two boxes of one value";
        EXPECT_EQ(p.choices(5), QStringLiteral("None of the above"));
        noneOfTheAbove += p.correct == 5;
        for (int j = 1; j <= 3; ++j)
            sizeOne += std::abs(p.coef[j]) == 1;

        // Every thousandth seed is drawn a second time, to show that the draw depends on the seed
        // alone.
        if (seed % 1000 == 0) {
            const H::Problem again = ProblemOfSeed(seed);
            EXPECT_EQ(again.statement, p.statement);
            for (int k = 1; k <= 5; ++k)
                EXPECT_EQ(again.choices(k), p.choices(k));
            EXPECT_EQ(again.correct, p.correct);
        }
    }
    // Integer division makes this 6553 give or take 1638, so roughly one problem in five has the
    // fifth choice as its answer.
    EXPECT_NEAR(noneOfTheAbove, seeds / 5, seeds / 20);
    EXPECT_GT(sizeOne, 0);
}

using HigherOrderTest = Unit3LessonTest;

TEST_F(HigherOrderTest, TheProblemScreenShowsTheDrawnPolynomialAndChoices)
{
    for (int seed = 0; seed < 150; ++seed) {
        SCOPED_TRACE(seed);
        const Pass pass = RunUnitTestPass(H::RunLesson, H::kTitle, seed);
        const H::Problem p = ProblemOfSeed(seed);
        const QString statement = transcript.row(*frmPR->pnlLesson, 5);
        ASSERT_TRUE(statement.startsWith(QStringLiteral("Let y = "))) << statement.toStdString();
        const int find = statement.indexOf(QStringLiteral("  Find (d^(2)y)/(dx^(2))"));
        ASSERT_GT(find, 0) << statement.toStdString();
        // Only the text between the lead-in and the "Find" request is parsed, hence the length
        // find - 8.
        EXPECT_EQ(ParsePolynomial(statement.mid(8, find - 8), 'x'), Function(p));

        const Polynomial key = Derivative(Derivative(Function(p)));
        ExpectBoxesAgainstKey(pass.boxes, pass.correct, p.correct == 5, [&](const QString &box) {
            const auto value = ParsePolynomial(box, 'x');
            EXPECT_TRUE(value.has_value()) << box.toStdString();
            // An unreadable box leaves the optional empty, which compares unequal to the key, so
            // it counts as a wrong box without being dereferenced.
            return value == key;
        });
    }
}

// The lesson window from row 14 to the top of the wiper box holds nothing once the solution is
// worked: every brace, bracket and copy has been taken away.
bool BlankBelowTheWorking()
{
    // The band scanned is y 330 to 429 across the full width, and a single pixel off the
    // background colour fails it.
    const QImage &image = frmPR->pnlLesson->image();
    const QRgb blue = pf::ToQRgb(frmPR->pnlLesson->BackColor());
    for (int y = 5 + 25 * 13; y < 5 + 25 * 17; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != blue)
                return false;
    return true;
}

TEST_F(HigherOrderTest, TheWorkedSolutionEndsOnTheAnswerAndLeavesNothingBehind)
{
    for (int seed : {1, 5, 17, 400, 2024}) {
        SCOPED_TRACE(seed);
        const H::Problem p = ProblemOfSeed(seed);
        const Pass explanation =
            RunUnitTestPass(H::RunLesson, H::kTitle, seed, UnitTestMode::Explanation);
        // The count is asserted before waits[0] is read, so a pass with no waits stops here
        // instead of indexing an empty list.
        ASSERT_EQ(explanation.waits.size(), 27);
        EXPECT_TRUE(
            explanation.waits[0].startsWith(QStringLiteral("Explanation: Unit Test Problem 1")));
        EXPECT_EQ(explanation.wiper, QStringLiteral("This is our final answer."));
        // This looks at the panel as the finished pass left it, so it must come before another
        // pass draws.
        EXPECT_TRUE(BlankBelowTheWorking());
        if (seed == 1)
            SaveScreenshot(QStringLiteral("higher_order-explanation"));
        (void)p;
    }
}

} // namespace
