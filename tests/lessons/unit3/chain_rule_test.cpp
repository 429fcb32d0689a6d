// The Chain Rule: over every seed the problem's answer is the derivative of the composed
// functions (found here by putting the inner function into the outer one and differentiating),
// the four boxes show four different non-empty texts, no wrong box has the answer's value and
// none differs from it in one coefficient only; the problem screen shows what the generator drew;
// the worked solution ends on the answer.

#include "lesson/box_values.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_state.h"
#include "lessons/unit3/The_Chain_Rule.h"
#include "platform/surface.h"
#include "polynomial_text.h"
#include "unit3_test.h"

#include <QRegularExpression>
#include <QSet>
#include <functional>
#include <set>

namespace
{

namespace C = The_Chain_Rule;

C::Problem ProblemOfSeed(int seed)
{
    return DrawFromSeed(seed, C::DrawProblem);
}

Polynomial Quadratic(int a, int b, int c)
{
    return Trimmed({{2, a}, {1, b}, {0, c}});
}

// d/dv of outer(inner(v)), without the chain rule.
Polynomial Key(const C::Problem &p)
{
    return Derivative(
        Compose(Quadratic(p.c[1], p.c[2], p.c[3]), Quadratic(p.c[4], p.c[5], p.c[6])));
}

int DifferentCoefficients(const Polynomial &a, const Polynomial &b)
{
    int n = 0;
    for (int power = 0; power <= 4; ++power)
        n += (a.count(power) ? a.at(power) : 0) != (b.count(power) ? b.at(power) : 0);
    return n;
}

TEST(ChainRuleProblems, EverySeedPosesTheDerivativeOfTheComposedFunctions)
{
    int form2 = 0, noneOfTheAbove = 0, line = 0, fourthPower = 0, longest = 0;
    const int seeds = 32767;
    for (int seed = 0; seed < seeds; ++seed) {
        SCOPED_TRACE(seed);
        const C::Problem p = ProblemOfSeed(seed);
        ASSERT_TRUE(p.form == 1 || p.form == 2);
        EXPECT_EQ(p.inner, p.form == 1 ? QStringLiteral("t") : QStringLiteral("x"));
        for (int i = 1; i <= 6; ++i)
            ASSERT_TRUE(p.c[i] >= -5 && p.c[i] <= 4);
        ASSERT_NE(p.c[1], 0);
        ASSERT_FALSE(p.c[4] == 0 && std::abs(p.c[5]) <= 1);

        const Polynomial key = Key(p);
        const QChar v = p.inner[0];
        // The boxes A to D show choices 1 to 4 (in some order); E is "None of the above".
        QSet<QString> texts;
        std::vector<Polynomial> values;
        for (int k = 1; k <= 4; ++k) {
            const auto value = ParsePolynomial(p.choices(k), v);
            ASSERT_TRUE(value.has_value()) << p.choices(k).toStdString();
            texts.insert(p.choices(k));
            values.push_back(*value);
            longest = std::max<int>(longest, p.choices(k).size());
            const bool isKey = *value == key;
            EXPECT_EQ(isKey, k == 1 && p.correct == 1) << k;
            if (!isKey) {
                EXPECT_GE(DifferentCoefficients(*value, key), 2) << k;
                fourthPower += value->count(4) > 0;
            }
        }
        EXPECT_EQ(texts.size(), 4);
        EXPECT_FALSE(TwoOfOneValue(values, std::equal_to<>())) << "two boxes of one value";
        if (p.correct == 5) {
            ++noneOfTheAbove;
            EXPECT_EQ(p.choices(1), p.choices(5));
        } else {
            EXPECT_EQ(p.correct, 1);
        }
        form2 += p.form == 2;
        line += p.c[4] == 0;

        if (seed % 1000 == 0) { // a seed rebuilds the same problem
            const C::Problem again = ProblemOfSeed(seed);
            EXPECT_EQ(again.c, p.c);
            for (int k = 1; k <= 5; ++k)
                EXPECT_EQ(again.choices(k), p.choices(k));
            EXPECT_EQ(again.correct, p.correct);
        }
    }
    EXPECT_NEAR(form2, seeds / 2, seeds / 20);
    EXPECT_NEAR(noneOfTheAbove, seeds / 5, seeds / 20);
    EXPECT_GT(line, 0);
    EXPECT_GT(fourthPower, 0);
    // Every text fits its box: 35 columns, the text starting after the letter badge.
    EXPECT_LE(longest, 31);
}

using ChainRuleTest = Unit3LessonTest;

// What the window shows is what the generator drew: the two functions in the statement, the
// four choices in the boxes and the right letter.
TEST_F(ChainRuleTest, TheProblemScreenShowsTheDrawnFunctionsAndChoices)
{
    const QRegularExpression functions(QStringLiteral("^([yg]) = (\\S+)     ([xy]) = (\\S+)$"));
    for (int seed = 0; seed < 150; ++seed) {
        SCOPED_TRACE(seed);
        const Pass pass = RunUnitTestPass(C::RunLesson, C::kTitle, seed);
        const C::Problem p = ProblemOfSeed(seed);
        const QStringList lines = pass.window.split('\n');
        ASSERT_GE(lines.size(), 5) << pass.window.toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("Unit Test Problem 1"));
        EXPECT_EQ(lines[1] + ' ' + lines[2],
                  QStringLiteral("%1 is a function of %2, and %2 is a function of %3, as "
                                 "follows:")
                      .arg(p.outer, p.middle, p.inner));
        const auto m = functions.match(lines[3]);
        ASSERT_TRUE(m.hasMatch()) << lines[3].toStdString();
        EXPECT_EQ(ParsePolynomial(m.captured(2), p.middle[0]), Quadratic(p.c[1], p.c[2], p.c[3]));
        EXPECT_EQ(ParsePolynomial(m.captured(4), p.inner[0]), Quadratic(p.c[4], p.c[5], p.c[6]));
        EXPECT_EQ(lines[4], QStringLiteral("Find d%1/d%2.").arg(p.outer, p.inner));

        const Polynomial key = Key(p);
        ExpectBoxesAgainstKey(pass.boxes, pass.correct, p.correct == 5, [&](const QString &box) {
            const auto value = ParsePolynomial(box, p.inner[0]);
            EXPECT_TRUE(value.has_value()) << box.toStdString();
            return value == key;
        });
    }
}

// The worked solution of a form-1 and a form-2 problem, and of one with a line as the inner
// function: the same statement, the derivatives, and the answer framed on the last line.
TEST_F(ChainRuleTest, TheWorkedSolutionEndsOnTheAnswer)
{
    std::map<QString, int> kinds;
    for (int seed = 0; seed < 100 && kinds.size() < 3; ++seed) {
        const C::Problem p = ProblemOfSeed(seed);
        const QString kind =
            p.c[4] == 0 ? QStringLiteral("line") : QStringLiteral("form%1").arg(p.form);
        if (!kinds.emplace(kind, seed).second)
            continue;
        SCOPED_TRACE(seed);
        const Pass explanation =
            RunUnitTestPass(C::RunLesson, C::kTitle, seed, UnitTestMode::Explanation);
        ASSERT_EQ(explanation.waits.size(), 18);
        EXPECT_TRUE(
            explanation.waits[0].startsWith(QStringLiteral("Explanation: Unit Test Problem 1")));
        EXPECT_EQ(explanation.wiper, QStringLiteral("This is our final answer."));
        const QString last = explanation.waits.last().split('\n').last();
        ASSERT_TRUE(last.startsWith(QStringLiteral("= "))) << last.toStdString();
        EXPECT_EQ(ParsePolynomial(last.mid(2), p.inner[0]), Key(p));
        SaveScreenshot(QStringLiteral("chain_rule-explanation-") + kind);
    }
    EXPECT_EQ(kinds.size(), 3u);
}

// Beside the framed rule the explanation box is wiped in part, its left 25 columns only. At every
// wait of the worked solution the transcript reads text in those columns on the rows that show
// ink there, and on no others: a line the wipe took away is not read any more.
TEST_F(ChainRuleTest, TheExplanationBoxReadsOnlyTheLinesItShows)
{
    // The band of box row r that any letter of the row inks (the row's print position is at
    // y = 5 + 25 (r - 1)), across columns 1 to 25.
    const auto inked = [](const pf::PictureBox &box, int row) {
        const int top = 5 + 25 * (row - 1);
        for (int y = top + 8; y <= top + 18; ++y)
            for (int x = 16; x < 16 + 25 * 16; ++x)
                if (box.image().pixel(x, y) != qRgb(255, 255, 255))
                    return true;
        return false;
    };
    QStringList beside;
    atEachWait = [&] {
        const pf::PictureBox &box = *frmPR->picWiperBox; // the window is loaded by now
        if (!box.isVisible())
            return;
        std::set<int> read;
        std::set<int> shown;
        for (const auto &[row, text] : transcript.rows(box))
            if (!text.left(25).trimmed().isEmpty())
                read.insert(row);
        for (int row = 1; row <= 4; ++row)
            if (inked(box, row))
                shown.insert(row);
        const QString text = transcript.text(box);
        EXPECT_EQ(read, shown) << text.toStdString();
        if (text.startsWith(QStringLiteral("Now let's calculate"))) {
            if (beside.isEmpty())
                SaveScreenshot(QStringLiteral("chain_rule-explanation-beside-the-rule"));
            beside << text;
        }
    };
    RunUnitTestPass(C::RunLesson, C::kTitle, 5, UnitTestMode::Explanation);
    // Two lines where the sentence before took three: its last line is gone.
    ASSERT_FALSE(beside.isEmpty());
    for (const QString &text : beside)
        EXPECT_FALSE(text.contains(QStringLiteral("have already learned"))) << text.toStdString();
}

} // namespace
