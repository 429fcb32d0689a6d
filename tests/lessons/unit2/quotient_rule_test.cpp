// Quotient Rule: every seed's problem, its key worked out here from u and v (and checked against
// a difference quotient) and its four other boxes; problems as the unit test shows them, read
// back from the screen; explanations; the concept screens and an example from the menu, with a
// picture of every screen, and screen 2 entered from its box. (The practice and lesson-test flows
// are in rule_lessons_flows_test.cpp.)

#include "engine/text/text_macros.h"
#include "lesson/box_values.h"
#include "lesson/dispatcher.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_state.h"
#include "lesson/sections.h"
#include "lessons/unit2/Quotient_Rule.h"
#include "lessons/unit2/polynomial_codes.h"
#include "platform/surface.h"
#include "rule_lesson_test.h"
#include "shell/frm_menu.h"

#include <QSet>
#include <cmath>
#include <functional>
#include <set>

namespace
{

using Quotient_Rule::kTitle;
using Quotient_Rule::QuotientProblem;

Quotient_Rule::QuotientProblem Draw(int seed)
{
    int16_t s = int16_t(seed);
    SeedRandom(s);
    QuotientProblem p;
    Quotient_Rule::MakeQuotientProblem(p);
    Quotient_Rule::MakeQuotientChoices(p);
    return p;
}

double At(const Poly &p, double x)
{
    double value = 0;
    for (size_t k = p.size(); k-- > 0;)
        value = value * x + p[k];
    return value;
}

// The columns a transcript's text takes: without its exponent marks "^(" and ")".
int Columns(const QString &markup)
{
    return markup.size() - markup.count(u'^');
}

// A box's text "(N)/(D)^(2)" as its numerator and denominator.
bool ReadQuotient(const QString &text, Poly &numerator, Poly &denominator)
{
    if (!text.startsWith(u'(') || !text.endsWith(QStringLiteral(")^(2)")))
        return false;
    const QStringList parts = text.mid(1, text.size() - 6).split(QStringLiteral(")/("));
    if (parts.size() != 2)
        return false;
    const auto n = ParsePoly(parts[0]), d = ParsePoly(parts[1]);
    if (!n || !d)
        return false;
    numerator = *n;
    denominator = *d;
    return true;
}

// Every seed the program can store: u and v, the key's numerator v u' - u v' worked out here and
// checked against a difference quotient of u/v, four different texts over (v)^2 in boxes A to D,
// no wrong box equal to the key, the worked solution's line within the window, and the same
// problem again from the same seed.
TEST(QuotientRuleProblems, EverySeedHasTheRightKeyAndFourDifferentWrongBoxes)
{
    int noneOfTheAbove = 0, zeroKey = 0, longest = 0;
    std::set<std::pair<size_t, size_t>> shapes;
    for (int seed = 0; seed <= 32767; ++seed) {
        const QuotientProblem p = Draw(seed);
        const Poly u = FromCode(p.operand(1)), v = FromCode(p.operand(2));
        ASSERT_TRUE(IsRuleFactor(u)) << seed;
        ASSERT_TRUE(IsRuleFactor(v)) << seed;
        ASSERT_NE(u, v) << seed;
        shapes.insert({u.size(), v.size()});
        const Poly key = Minus(Times(v, Derivative(u)), Times(u, Derivative(v)));
        zeroKey += key.empty();
        // The key against the slope of u/v at a point away from the zeros of v.
        for (double x : {0.37, 1.91}) {
            if (std::abs(At(v, x)) < 0.5)
                continue;
            const double h = 1e-6;
            const double slope =
                (At(u, x + h) / At(v, x + h) - At(u, x - h) / At(v, x - h)) / (2 * h);
            ASSERT_NEAR(At(key, x) / (At(v, x) * At(v, x)), slope, 1e-4 * (1 + std::abs(slope)))
                << seed;
        }

        // The worked solution writes v twice, u, u' and v' once on one line from column 4.
        const int line =
            Columns(p.uText) + 2 * Columns(p.vText) + Columns(p.duText) + Columns(p.dvText);
        ASSERT_LE(line, 20) << seed;
        longest = std::max(longest, line);

        QStringList texts;
        std::vector<Poly> numerators; // over the same v: one numerator, one value
        for (int i = 1; i <= 4; ++i) {
            texts << p.choices(i);
            Poly numerator, denominator;
            ASSERT_TRUE(ReadQuotient(CaretsAsTranscript(ExponentCharsToCarets(p.choices(i))),
                                     numerator, denominator))
                << seed << ' ' << p.choices(i).toStdString();
            ASSERT_EQ(denominator, v) << seed;
            ASSERT_EQ(numerator, FromCode(p.numerators(i))) << seed;
            numerators.push_back(numerator);
            ASSERT_EQ(numerator == key, p.correct == i) << seed << " box " << i;
        }
        ASSERT_EQ(QSet<QString>(texts.begin(), texts.end()).size(), 4) << seed;
        EXPECT_FALSE(TwoOfOneValue(numerators, std::equal_to<>()))
            << "two boxes of one value " << seed;
        if (p.correct == 5) {
            ++noneOfTheAbove;
            ASSERT_EQ(FromCode(p.numerators(5)), key) << seed;
        }
        Poly finalNumerator, finalDenominator;
        ASSERT_TRUE(
            ReadQuotient(CaretsAsTranscript(p.finalAnswer), finalNumerator, finalDenominator));
        ASSERT_EQ(finalNumerator, key) << seed;
        ASSERT_EQ(finalDenominator, v) << seed;
        if (seed % 61 == 0) {
            const QuotientProblem again = Draw(seed);
            for (int i = 1; i <= 5; ++i)
                ASSERT_EQ(again.choices(i), p.choices(i)) << seed;
            ASSERT_EQ(again.correct, p.correct);
        }
    }
    EXPECT_EQ(shapes.size(), 4u);
    EXPECT_GT(noneOfTheAbove, 32768 * 15 / 100);
    EXPECT_LT(noneOfTheAbove, 32768 * 25 / 100);
    EXPECT_GT(zeroKey, 0);  // u a multiple of v
    EXPECT_EQ(longest, 20); // a line of exactly 20 is kept
}

class QuotientRuleTest : public RuleLessonTest
{
  protected:
    static bool ReadFactors(const QString &window, Poly &u, Poly &v)
    {
        return ReadStatementFactors(window, QStringLiteral(")/("), u, v);
    }
};

// Problems as the unit test asks them, read from the screen: the statement, the key worked out
// here from its u and v, and the boxes.
TEST_F(QuotientRuleTest, ProblemsOnTheScreenHaveTheKeyInTheRightBoxOrNoneOfTheAbove)
{
    int noneOfTheAbove = 0;
    for (int seed = 0; seed < 400; ++seed) {
        SCOPED_TRACE(seed);
        const Pass pass = RunUnitTestPass(Quotient_Rule::RunLesson, kTitle, seed);
        EXPECT_TRUE(pass.window.startsWith(QStringLiteral("Unit Test Problem 1")));
        EXPECT_TRUE(pass.window.contains(QStringLiteral("\nFind dy/dx given the following:\n")));
        Poly u, v;
        ASSERT_TRUE(ReadFactors(pass.window, u, v)) << pass.window.toStdString();
        ASSERT_TRUE(IsRuleFactor(u) && IsRuleFactor(v));
        const Poly key = Minus(Times(v, Derivative(u)), Times(u, Derivative(v)));

        ASSERT_EQ(pass.boxes.size(), 5);
        EXPECT_EQ(pass.boxes[4], QStringLiteral("None of the above"));
        EXPECT_EQ(QSet<QString>(pass.boxes.begin(), pass.boxes.end()).size(), 5)
            << pass.boxes.join('|').toStdString();
        const int right = QStringLiteral("ABCDE").indexOf(pass.correct);
        ASSERT_GE(right, 0) << pass.correct.toStdString();
        noneOfTheAbove += right == 4;
        for (int box = 0; box < 4; ++box) {
            Poly numerator, denominator;
            ASSERT_TRUE(ReadQuotient(pass.boxes[box], numerator, denominator))
                << pass.boxes[box].toStdString();
            EXPECT_EQ(denominator, v);
            EXPECT_EQ(numerator == key, box == right) << "box " << box;
        }
    }
    EXPECT_GT(noneOfTheAbove, 40);
    EXPECT_LT(noneOfTheAbove, 120);
}

// The explanation of a problem rebuilds it from its seed and ends with its key; one picture per
// pair of factor shapes.
TEST_F(QuotientRuleTest, ExplanationWorksOutTheProblemOfItsSeed)
{
    ExplainOneProblemPerShape(
        Quotient_Rule::RunLesson, kTitle, QStringLiteral(")/("), 18,
        [&](const Poly &u, const Poly &v, const Pass &explanation) {
            // The final answer on row 15 of the window.
            const QString last = explanation.waits.last();
            const QString answerLine =
                last.split('\n').filter(QRegularExpression(QStringLiteral("^\\s*= \\("))).value(0);
            Poly numerator, denominator;
            ASSERT_TRUE(ReadQuotient(answerLine.trimmed().mid(2), numerator, denominator))
                << "[" << answerLine.toStdString() << "]";
            EXPECT_EQ(numerator, Minus(Times(v, Derivative(u)), Times(u, Derivative(v))));
            EXPECT_EQ(denominator, v);
            SaveScreenshot(QStringLiteral("quotient_rule-explanation-%1x%2")
                               .arg(u.size() - 1)
                               .arg(v.size() - 1));
        });
}

TEST_F(QuotientRuleTest, ConceptScreensAndAnExampleFromTheMenuWithAPictureOfEveryScreen)
{
    SelectInMenu(kTitle);
    const ConceptWalk walk = WalkConceptScreensAndOneExample(QStringLiteral("quotient_rule"));
    const QStringList &screens = walk.screens;
    // Two waits on screen 1, four on screen 2, one on screen 3.
    ASSERT_EQ(screens.size(), 7);
    EXPECT_TRUE(
        Flat(screens[0])
            .contains(QStringLiteral("find the derivative of the product of two functions of x.")));
    EXPECT_TRUE(Flat(screens[1])
                    .contains(QStringLiteral(
                        "find the derivative of the quotient of two functions of x.")));
    EXPECT_TRUE(Flat(screens[2]).contains(QStringLiteral("(u(x))/(v(x))")));
    EXPECT_TRUE(Flat(screens[4]).contains(QStringLiteral("(du)/(dx)")));
    // After the slide the prime form is written under the card.
    EXPECT_TRUE(Flat(screens[5]).contains(QStringLiteral("prime notation as follows:")));
    EXPECT_TRUE(Flat(screens[5]).contains(QStringLiteral("[v(x)u'(x) - u(x)v'(x)]")));
    EXPECT_TRUE(Flat(screens[5]).contains(QStringLiteral("[v(x)]^(2)")));
    EXPECT_TRUE(
        Flat(screens[6])
            .contains(QStringLiteral("find the derivative of the quotient of two functions.")));
    EXPECT_EQ(walk.exampleWaits, 18);
    EXPECT_TRUE(frmMenu->isVisible());
}

// Screen 2 entered from its box: the quotient, the card, the slide that takes the card up to
// row 4 and leaves nothing of it below, and the prime form; then screen 3 and the examples.
TEST_F(QuotientRuleTest, ScreenTwoEnteredDirectlySlidesTheCardUpAndLeavesNothingOfItBelow)
{
    if (!frmPR)
        LoadFrmPR()->show();
    gLessonName = kTitle;
    gLessonPart = 1;
    gScreenNum = 2;
    QStringList waits;
    QImage afterSlide;
    driver.onContinue = [&](int n) {
        waits << WindowText();
        if (n == 3)
            afterSlide = frmPR->pnlLesson->image();
        LessonDriver::clickContinue();
    };
    Quotient_Rule::RunLesson();

    ASSERT_EQ(waits.size(), 5); // four on screen 2, one on screen 3
    EXPECT_TRUE(Flat(waits[0]).contains(QStringLiteral("we can write their quotient")));
    EXPECT_FALSE(Flat(waits[0]).contains(QStringLiteral("In the previous lesson")));
    EXPECT_EQ(gLessonPart, 2); // on to the examples
    // The card's light cyan: rows 4 to 11.8 after the slide, none from row 13 down.
    ASSERT_FALSE(afterSlide.isNull());
    const QRgb card = qRgb(192, 255, 255);
    const auto countCard = [&](int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < afterSlide.width(); ++x)
                n += (afterSlide.pixel(x, y) & 0xFFFFFF) == (card & 0xFFFFFF);
        return n;
    };
    const auto rowTop = [](double row) { return int(5 + 25 * (row - 2)); };
    EXPECT_GT(countCard(rowTop(4), rowTop(11.8)), 10000);
    EXPECT_EQ(countCard(rowTop(13), afterSlide.height()), 0);
    SaveScreenshot(QStringLiteral("quotient_rule-screen2-entered"));
}

} // namespace
