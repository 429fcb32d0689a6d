// Product Rule: every seed's problem, its key worked out here from u and v and its four other
// boxes; problems as the unit test shows them, read back from the screen; explanations; the
// concept screens and an example from the menu, with a picture of every screen. (The practice
// and lesson-test flows are in rule_lessons_flows_test.cpp.)

#include "lesson/box_values.h"
#include "lesson/dispatcher.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_state.h"
#include "lesson/sections.h"
#include "lessons/unit2/Product_Rule.h"
#include "lessons/unit2/polynomial_codes.h"
#include "platform/surface.h"
#include "rule_lesson_test.h"
#include "shell/frm_menu.h"

#include <QSet>
#include <functional>
#include <set>

namespace
{

using Product_Rule::kTitle;
using Product_Rule::ProductProblem;

// The columns a polynomial's transcript takes: without its exponent marks "^(" and ")".
int Columns(QString transcript)
{
    return int(transcript.remove(QStringLiteral("^(")).remove(u')').size());
}

ProductProblem Draw(int seed)
{
    int16_t s = int16_t(seed);
    SeedRandom(s);
    ProductProblem p;
    Product_Rule::MakeProductProblem(p);
    Product_Rule::MakeProductChoices(p);
    return p;
}

// Every seed the program can store: the factors, the key d(uv)/dx worked out here, four
// different texts in boxes A to D, no wrong box equal to the key, and the same problem again
// from the same seed.
TEST(ProductRuleProblems, EverySeedHasTheRightKeyAndFourDifferentWrongBoxes)
{
    int noneOfTheAbove = 0, replaced = 0;
    std::set<std::pair<size_t, size_t>> shapes;
    for (int seed = 0; seed <= 32767; ++seed) {
        const ProductProblem p = Draw(seed);
        const Poly u = FromCode(p.factor(1)), v = FromCode(p.factor(2));
        ASSERT_TRUE(IsRuleFactor(u)) << seed;
        ASSERT_TRUE(IsRuleFactor(v)) << seed;
        shapes.insert({u.size(), v.size()});
        const Poly du = Derivative(u), dv = Derivative(v);
        // d(uv)/dx from the expanded product, not from the rule the lesson teaches.
        const Poly key = Derivative(Times(u, v));
        ASSERT_EQ(key, Plus(Times(u, dv), Times(v, du))) << seed;

        QStringList texts;
        std::vector<Poly> shown;
        for (int i = 1; i <= 4; ++i) {
            texts << PolynomialCodes::PolyToText(p.choices(i));
            shown.push_back(FromCode(p.choices(i)));
        }
        ASSERT_EQ(QSet<QString>(texts.begin(), texts.end()).size(), 4) << seed;
        EXPECT_FALSE(TwoOfOneValue(shown, std::equal_to<>())) << "two boxes of one value " << seed;
        if (p.correct == 1) {
            ASSERT_EQ(shown[0], key) << seed;
        } else {
            ASSERT_EQ(p.correct, 5) << seed;
            ASSERT_EQ(FromCode(p.choices(5)), key) << seed;
            ++noneOfTheAbove;
        }
        for (int i = p.correct == 1 ? 1 : 0; i < 4; ++i)
            ASSERT_NE(shown[i], key) << seed << " box " << i + 1;
        // The slips, unless one had to be replaced.
        const std::set<Poly> slips{Times(Plus(u, v), dv), Times(Plus(u, v), du), Times(du, dv),
                                   Plus(du, dv)};
        for (int i = 0; i < 4; ++i)
            if (shown[i] != key && !slips.count(shown[i]))
                ++replaced;
        // The worked solution's texts belong to the same problem.
        ASSERT_EQ(ParsePoly(CaretsAsTranscript(p.finalAnswer)), key) << seed;
        if (seed % 61 == 0) {
            const ProductProblem again = Draw(seed);
            for (int i = 1; i <= 5; ++i)
                ASSERT_EQ(again.choices(i), p.choices(i)) << seed;
            ASSERT_EQ(again.factor(1), p.factor(1));
            ASSERT_EQ(again.factor(2), p.factor(2));
            ASSERT_EQ(again.correct, p.correct);
        }
    }
    // Every pair of shapes occurs, about one key in five hides behind "None of the above", and
    // some slips had to be replaced.
    EXPECT_EQ(shapes.size(), 4u);
    EXPECT_GT(noneOfTheAbove, 32768 * 15 / 100);
    EXPECT_LT(noneOfTheAbove, 32768 * 25 / 100);
    EXPECT_GT(replaced, 0);
}

class ProductRuleTest : public RuleLessonTest
{
  protected:
    static bool ReadFactors(const QString &window, Poly &u, Poly &v)
    {
        return ReadStatementFactors(window, QStringLiteral(")·("), u, v);
    }
};

// Problems as the unit test asks them, read from the screen: the statement, the key worked out
// here from its u and v, and the boxes.
TEST_F(ProductRuleTest, ProblemsOnTheScreenHaveTheKeyInTheRightBoxOrNoneOfTheAbove)
{
    int noneOfTheAbove = 0;
    for (int seed = 0; seed < 400; seed += 1) {
        SCOPED_TRACE(seed);
        const Pass pass = RunUnitTestPass(Product_Rule::RunLesson, kTitle, seed);
        EXPECT_TRUE(pass.window.startsWith(QStringLiteral("Unit Test Problem 1")));
        EXPECT_TRUE(pass.window.contains(QStringLiteral("\nFind dy/dx given the following:\n")));
        Poly u, v;
        ASSERT_TRUE(ReadFactors(pass.window, u, v)) << pass.window.toStdString();
        ASSERT_TRUE(IsRuleFactor(u) && IsRuleFactor(v));
        const Poly key = Derivative(Times(u, v));

        ASSERT_EQ(pass.boxes.size(), 5);
        EXPECT_EQ(pass.boxes[4], QStringLiteral("None of the above"));
        EXPECT_EQ(QSet<QString>(pass.boxes.begin(), pass.boxes.end()).size(), 5)
            << pass.boxes.join('|').toStdString();
        const int right = QStringLiteral("ABCDE").indexOf(pass.correct);
        ASSERT_GE(right, 0) << pass.correct.toStdString();
        noneOfTheAbove += right == 4;
        for (int box = 0; box < 4; ++box) {
            const auto value = ParsePoly(pass.boxes[box]);
            ASSERT_TRUE(value) << pass.boxes[box].toStdString();
            EXPECT_EQ(*value == key, box == right) << "box " << box;
        }
    }
    EXPECT_GT(noneOfTheAbove, 40);
    EXPECT_LT(noneOfTheAbove, 120);
}

// The explanation of a problem rebuilds it from its seed and ends with its key; one picture per
// pair of factor shapes.
TEST_F(ProductRuleTest, ExplanationWorksOutTheProblemOfItsSeed)
{
    ExplainOneProblemPerShape(
        Product_Rule::RunLesson, kTitle, QStringLiteral(")·("), 16,
        [&](const Poly &u, const Poly &v, const Pass &explanation) {
            // The final answer, in the window and in the wiper box.
            const QString last = explanation.waits.last();
            const QString answer = last.split('\n')
                                       .filter(QRegularExpression(QStringLiteral("^\\s*= [^(]")))
                                       .value(0)
                                       .trimmed()
                                       .mid(2);
            const auto shownKey = ParsePoly(answer);
            ASSERT_TRUE(shownKey) << last.toStdString();
            EXPECT_EQ(*shownKey, Derivative(Times(u, v)));
            // The wiper box ends on the same answer, its exponents raised as in the window.
            EXPECT_TRUE(explanation.wiper.endsWith(QStringLiteral("(dy)/(dx) = ") + answer))
                << explanation.wiper.toStdString() << " / " << answer.toStdString();
            // The answer after "= " on row 14.5 shows inverted, from the middle of column 7 to
            // half a column past its last character; the "=" in column 6 does not.
            const QImage window = frmPR->pnlLesson->image();
            const int y = 5 + 25 * 12 + 12 + 6; // inside row 14.5
            const auto x = [](double col) { return int(16 + 16 * (col - 1)); };
            const QRgb blue = qRgb(0, 0, 255);
            const int columns = Columns(answer);
            EXPECT_EQ(window.pixel(x(7) + 3, y), blue);
            EXPECT_NE(window.pixel(x(7.5) + 3, y), blue);
            EXPECT_NE(window.pixel(x(8 + columns) + 4, y), blue);
            EXPECT_EQ(window.pixel(x(8.5 + columns) + 4, y), blue);
            SaveScreenshot(QStringLiteral("product_rule-explanation-%1x%2")
                               .arg(u.size() - 1)
                               .arg(v.size() - 1));
        });
}

TEST_F(ProductRuleTest, ConceptScreensAndAnExampleFromTheMenuWithAPictureOfEveryScreen)
{
    SelectInMenu(kTitle);
    const ConceptWalk walk = WalkConceptScreensAndOneExample(QStringLiteral("product_rule"));
    const QStringList &screens = walk.screens;
    // Three waits on screen 1, thirty on the derivation, one on screen 3.
    ASSERT_EQ(screens.size(), 34);
    EXPECT_TRUE(Flat(screens[0])
                    .contains(QStringLiteral(
                        "derivative of the product of two functions of x, which we will call")));
    EXPECT_TRUE(Flat(screens[1]).contains(QStringLiteral("y = u(x)v(x)")));
    EXPECT_TRUE(Flat(screens[2]).endsWith(QStringLiteral("Let's derive the rule now.")));
    EXPECT_TRUE(Flat(screens[3]).contains(QStringLiteral("lim")));
    EXPECT_TRUE(Flat(screens[33]).contains(QStringLiteral("Now let's look at some examples.")));
    EXPECT_EQ(walk.exampleWaits, 16);
    EXPECT_TRUE(frmMenu->isVisible());
}

} // namespace
