// The lesson kit: the draws take exactly their values from the generator, exact values compare
// by value, and the five-choice builder refuses and redraws as its header says.

#include "lesson/kit/kit.h"
#include "platform/fatal.h"
#include "platform/random.h"
#include "support/scripted_questions.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

namespace
{

using kit::Choice;
using kit::Exact;
using kit::FiveChoices;

// Restarts the generator as a lesson does for a stored seed.
void seed(int16_t s)
{
    pf::Rnd(-2.0f);
    pf::Randomize(s);
}

// ---- Random draws ------------------------------------------------------------------------------

TEST(KitRandom, EachHelperTakesItsDrawsAndGivesTheRuntimeFormula)
{
    for (int16_t s : {1, 77, 32766}) {
        seed(s);
        const uint32_t start = pf::RandomState();
        const float r1 = pf::Rnd(), r2 = pf::Rnd(), r3 = pf::Rnd(), r4 = pf::Rnd();
        pf::SetRandomState(start);
        EXPECT_EQ(kit::DrawSeed(), static_cast<int16_t>(std::floor(r1 * 32767.0f)));
        EXPECT_EQ(kit::Draw(19, -9), static_cast<int>(std::floor(double(r2) * 19)) - 9);
        EXPECT_EQ(kit::Chance(0.25), r3 < 0.25);
        EXPECT_EQ(kit::DrawLetter(QStringLiteral("abcde")),
                  QString(QChar(u'a' + static_cast<int>(std::floor(double(r4) * 5)))));
        // Exactly four draws were made.
        const float next = pf::Rnd();
        pf::SetRandomState(start);
        for (int i = 0; i < 4; ++i)
            pf::Rnd();
        EXPECT_EQ(pf::Rnd(), next);
    }
}

TEST(KitRandom, DrawsStayInTheirRangeAndDrawOtherThanSkipsItsValue)
{
    seed(5);
    std::set<int> seen, others;
    for (int i = 0; i < 2000; ++i) {
        seen.insert(kit::Draw(8, 2));
        others.insert(kit::DrawOtherThan(8, 2, 5));
        const int16_t s = kit::DrawSeed();
        ASSERT_GE(s, 0);
        ASSERT_LE(s, 32766);
    }
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(others, (std::set<int>{2, 3, 4, 6, 7, 8, 9}));
}

// ---- Exact values -----------------------------------------------------------------------------

TEST(KitExact, EqualValuesWrittenDifferentlyCompareEqual)
{
    const Exact x = Exact::letter('x'), y = Exact::letter('y');
    struct Case {
        const char *what;
        Exact a, b;
    };
    const Case cases[] = {
        {"8x^6 and 2^3 x^6", Exact(8) * Exact::letter('x', 6), Exact::power(2, 3) * x.pow(6)},
        {"1/x^3 and x^-3", Exact(1) / x.pow(3), Exact::letter('x', -3)},
        {"2/4 and 1/2", Exact::fraction(2, 4), Exact::fraction(-1, -2)},
        {"x^2 y^2 and (xy)^2", x.pow(2) * y.pow(2), (x * y).pow(2)},
        {"x^5 / x^5 and 1", x.pow(5) / x.pow(5), Exact(1)},
        {"(x + 1)^2 and x^2 + 2x + 1", (x + 1).pow(2), Exact::polynomial('x', {1, 2, 1})},
        {"1/2 x - 3/4 built two ways",
         Exact::polynomial('x', {Exact::fraction(-3, 4), Exact::fraction(1, 2)}),
         (Exact(2) * x - Exact(3)) / Exact(4)},
        {"15^210 and (15^105)^2", Exact::power(15, 210), Exact::power(15, 105).pow(2)},
        {"-(x - y) and y - x", -(x - y), y - x},
        {"x - x and 0", x - x, Exact()},
    };
    for (const Case &c : cases)
        EXPECT_TRUE(c.a == c.b) << c.what << ": " << c.a.toString().toStdString() << " vs "
                                << c.b.toString().toStdString();
}

TEST(KitExact, DifferentValuesCompareDifferent)
{
    const Exact x = Exact::letter('x'), y = Exact::letter('y');
    struct Case {
        const char *what;
        Exact a, b;
    };
    const Case cases[] = {
        {"x^2 y and x y^2", x.pow(2) * y, x * y.pow(2)},
        {"-8x^6 and 8x^6", Exact(-8) * x.pow(6), Exact(8) * x.pow(6)},
        {"15^210 and 15^211", Exact::power(15, 210), Exact::power(15, 211)},
        {"2^64 and 2^64 + 1", Exact::power(2, 64), Exact::power(2, 64) + 1},
        {"1/3 and 0.333... as 333/1000", Exact::fraction(1, 3), Exact::fraction(333, 1000)},
        {"x and x^1 y^0 + 1", x, x * y.pow(0) + 1},
        {"x^2 + x and x^2", Exact::polynomial('x', {0, 1, 1}), x.pow(2)},
        {"a number and a letter", Exact(2), Exact::letter('b')},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(c.a == c.b) << c.what;
}

TEST(KitExact, WritesItselfOutForMessages)
{
    EXPECT_EQ(Exact::polynomial('x', {5, Exact::fraction(-1, 2), 3}).toString(),
              QStringLiteral("3x^2 + -1/2x + 5"));
    EXPECT_EQ(Exact::power(2, 70).toString(), QStringLiteral("1180591620717411303424"));
    EXPECT_EQ((-Exact::power(3, 45)).toString(), QStringLiteral("-2954312706550833698643"));
    EXPECT_EQ(Exact().toString(), QStringLiteral("0"));
}

TEST(KitExactDeathTest, DivisionBySumOrZeroEndsTheProgram)
{
    const Exact x = Exact::letter('x');
    EXPECT_EXIT(
        {
            pf::test::ScriptedQuestions q;
            q.expectMessage("division by a sum", pf::vbOK);
            (void)(Exact(1) / (x + 1));
        },
        ::testing::ExitedWithCode(pf::kFatalExitCode), "");
    EXPECT_EXIT(
        {
            pf::test::ScriptedQuestions q;
            q.expectMessage("division by 0", pf::vbOK);
            (void)(x / Exact());
        },
        ::testing::ExitedWithCode(pf::kFatalExitCode), "");
}

// ---- The five choices ---------------------------------------------------------------------------

// A redraw that hands out the given choices in turn and counts its calls.
struct Script {
    std::vector<Choice> next;
    int calls = 0;
    kit::Redraw redraw()
    {
        return [this] { return next.at(static_cast<size_t>(calls++)); };
    }
};

Choice num(int v)
{
    return {QString::number(v), Exact(v)};
}

TEST(KitFiveChoices, CleanChoicesPassUnchanged)
{
    FiveChoices c(3, 1);
    for (int k = 1; k <= 5; ++k)
        c.set(k, num(10 * k));
    EXPECT_EQ(c.offending(), 0);
    c.finish();
    const ChoiceTexts t = c.texts();
    EXPECT_EQ(t(1), "10");
    EXPECT_EQ(t(5), "50");
    EXPECT_EQ(c.correct(), 1);
    EXPECT_EQ(c.choiceMode(), 3);
    EXPECT_EQ(c.count(), 5);
}

TEST(KitFiveChoices, AWrongChoiceWithTheKeysTextOrValueIsDrawnAgain)
{
    // Box 2 repeats the key's text; box 4 has its value in another form (4/2 = 2).
    FiveChoices c(3, 3);
    Script two{{num(7)}}, four{{num(2), num(9)}};
    c.set(1, num(1));
    c.set(2, num(2), two.redraw());
    c.set(3, num(2));
    c.set(4, {QStringLiteral("4/2"), Exact::fraction(4, 2)}, four.redraw());
    c.set(5, num(5));
    EXPECT_EQ(c.offending(), 2);
    c.finish();
    EXPECT_EQ(two.calls, 1);
    EXPECT_EQ(four.calls, 2); // its first redraw was the key's text again
    EXPECT_EQ(c.choice(2).text, "7");
    EXPECT_EQ(c.choice(4).text, "9");
}

TEST(KitFiveChoices, OfTwoEqualTextsTheLaterIsRedrawnUnlessItIsFixed)
{
    {
        FiveChoices c(3, 1);
        Script s2, s4{{num(8)}};
        c.set(1, num(1));
        c.set(2, num(6), s2.redraw());
        c.set(3, num(3));
        c.set(4, num(6), s4.redraw());
        c.set(5, num(5));
        c.finish();
        EXPECT_EQ(s2.calls, 0);
        EXPECT_EQ(c.choice(4).text, "8");
    }
    {
        FiveChoices c(3, 1);
        Script s2{{num(7)}};
        c.set(1, num(1));
        c.set(2, num(6), s2.redraw());
        c.set(3, num(3));
        c.set(4, num(6)); // fixed by the problem's numbers
        c.set(5, num(5));
        EXPECT_EQ(c.offending(), 2);
        c.finish();
        EXPECT_EQ(c.choice(2).text, "7");
        EXPECT_EQ(c.choice(4).text, "6");
    }
}

TEST(KitFiveChoices, OfTwoWrongChoicesOfOneValueTheLaterIsRedrawnUnlessItIsFixed)
{
    // Neither 0 nor 0/1 is the key, but one look tells a student they are one value.
    {
        FiveChoices c(3, 1);
        Script s3{{num(7)}};
        c.set(1, num(1));
        c.set(2, num(0));
        c.set(3, {QStringLiteral("0/1"), Exact()}, s3.redraw());
        c.set(4, num(4));
        c.set(5, num(5));
        EXPECT_EQ(c.offending(), 3);
        c.finish();
        EXPECT_EQ(c.choice(2).text, "0");
        EXPECT_EQ(c.choice(3).text, "7");
    }
    {
        FiveChoices c(3, 1);
        Script s2{{num(8)}};
        c.set(1, num(1));
        c.set(2, {QStringLiteral("6/2"), Exact::fraction(6, 2)}, s2.redraw());
        c.set(3, num(2));
        c.set(4, num(3)); // fixed by the problem's numbers
        c.set(5, num(5));
        EXPECT_EQ(c.offending(), 2);
        c.finish();
        EXPECT_EQ(c.choice(2).text, "8");
        EXPECT_EQ(c.choice(4).text, "3");
    }
}

TEST(KitFiveChoices, ChoicesWithoutAValueCompareByTextOnly)
{
    FiveChoices c(3, 1);
    c.set(1, {QStringLiteral("Undefined"), std::nullopt});
    c.set(2, num(0));
    c.set(3, {QStringLiteral("Does not exist"), std::nullopt});
    c.set(4, num(4));
    c.set(5, {QStringLiteral("No limit"), std::nullopt});
    // Three choices without a value and three different texts: nothing repeats.
    EXPECT_EQ(c.offending(), 0);
}

TEST(KitFiveChoices, NoneOfTheAboveKeepsTheTrueAnswerOutOfTheFourBoxes)
{
    FiveChoices c(2, 5);
    Script s3{{num(12)}};
    c.set(1, num(1));
    c.set(2, num(2));
    c.set(3, {QStringLiteral("18/3"), Exact::fraction(18, 3)}, s3.redraw());
    c.set(4, num(4));
    c.setAnswerValue(Exact(6));
    EXPECT_EQ(c.count(), 4);
    c.finish();
    EXPECT_EQ(c.choice(3).text, "12");
    EXPECT_EQ(c.texts()(5), QString());
}

TEST(KitFiveChoices, QuotientsOfPolynomialsCompareByCrossMultiplying)
{
    const Exact x = Exact::letter('x'), y = Exact::letter('y');
    const auto quotient = [](const char *text, Exact n, Exact d) {
        return Choice{QString::fromLatin1(text), std::move(n), std::move(d)};
    };
    // The key (-6x + 5y^2) / (6y^2 - 10xy); box 3 is the same quotient with both parts doubled,
    // box 4 the same with both negated; box 2 differs only in a sign.
    const Exact n = Exact(-6) * x + Exact(5) * y.pow(2);
    const Exact d = Exact(6) * y.pow(2) - Exact(10) * x * y;
    FiveChoices c(3, 1);
    Script s3{{quotient("(x)/(y)", x, y)}}, s4{{quotient("(y)/(x)", y, x)}};
    c.set(1, quotient("key", n, d));
    c.set(2, quotient("sign", Exact(6) * x + Exact(5) * y.pow(2), d));
    c.set(3, quotient("doubled", Exact(2) * n, Exact(2) * d), s3.redraw());
    c.set(4, quotient("negated", -n, -d), s4.redraw());
    c.set(5, num(5));
    c.finish();
    EXPECT_EQ(s3.calls, 1);
    EXPECT_EQ(s4.calls, 1);

    // With "None of the above" right, the true quotient may stand in no box.
    FiveChoices none(2, 5);
    Script s1{{quotient("sign", Exact(6) * x + Exact(5) * y.pow(2), d)}};
    none.set(1, quotient("doubled", Exact(2) * n, Exact(2) * d), s1.redraw());
    none.set(2, quotient("(x)/(y)", x, y));
    none.set(3, quotient("(y)/(x)", y, x));
    none.set(4, num(4));
    none.setAnswerValue(n, d);
    none.finish();
    EXPECT_EQ(none.choice(1).text, "sign");
}

TEST(KitFiveChoices, RedrawsFromTheGeneratorRebuildTheSameChoicesFromOneSeed)
{
    const auto build = [](int16_t s) {
        seed(s);
        FiveChoices c(3, 1);
        c.set(1, num(5));
        const auto random = [] { return num(kit::Draw(6, 1)); }; // 1..6: repeats are likely
        for (int k = 2; k <= 5; ++k)
            c.set(k, random(), random);
        c.finish();
        return c.texts();
    };
    for (int16_t s = 1; s <= 30; ++s) {
        const ChoiceTexts a = build(s), b = build(s);
        std::set<QString> distinct;
        for (int k = 1; k <= 5; ++k) {
            EXPECT_EQ(a(k), b(k));
            distinct.insert(a(k));
        }
        EXPECT_EQ(distinct.size(), 5u) << "seed " << s;
        EXPECT_EQ(a(1), "5");
    }
}

TEST(KitFiveChoicesDeathTest, AChoiceThatMustBeRedrawnButCannotEndsTheProgram)
{
    EXPECT_EXIT(
        {
            pf::test::ScriptedQuestions q;
            q.expectMessage("cannot be drawn again", pf::vbOK);
            FiveChoices c(1, 1);
            c.set(1, num(1));
            c.set(2, {QStringLiteral("2/2"), Exact(1)});
            c.set(3, num(3));
            c.set(4, num(4));
            c.finish();
        },
        ::testing::ExitedWithCode(pf::kFatalExitCode), "");
    EXPECT_EXIT(
        {
            pf::test::ScriptedQuestions q;
            q.expectMessage("no choice 5 in mode 1", pf::vbOK);
            FiveChoices c(1, 1);
            c.set(5, num(5));
        },
        ::testing::ExitedWithCode(pf::kFatalExitCode), "");
}

TEST(KitFiveChoices, CheckedTakesChoicesDrawnFitByTheLesson)
{
    const std::array<Choice, 6> drawn{Choice{}, num(1), num(2), num(3), num(4), num(6)};
    const FiveChoices c = FiveChoices::Checked(3, 2, drawn);
    EXPECT_EQ(c.texts()(5), "6");
    EXPECT_EQ(c.correct(), 2);
    // "None of the above": the fifth is not shown, and the true answer's value is kept out.
    const FiveChoices d = FiveChoices::Checked(2, 5, drawn, Exact(6));
    EXPECT_EQ(d.texts()(4), "4");
    EXPECT_EQ(d.texts()(5), QString());
}

// Four boxes of which the third has the value 3 of the true answer.
void CheckFourWithTheAnswerInBoxThree()
{
    const std::array<Choice, 5> drawn{Choice{}, num(1), num(2),
                                      Choice{QStringLiteral("2+1"), Exact(3)}, num(4)};
    FiveChoices::Checked(2, 5, drawn, Exact(3));
}

TEST(KitFiveChoicesDeathTest, CheckedChoicesThatBreakARuleEndTheProgram)
{
    EXPECT_EXIT(
        {
            pf::test::ScriptedQuestions q;
            q.expectMessage("cannot be drawn again", pf::vbOK);
            CheckFourWithTheAnswerInBoxThree();
        },
        ::testing::ExitedWithCode(pf::kFatalExitCode), "");
}

TEST(KitMove, NamesTheEightValues)
{
    const kit::Move m{.row = 9,
                      .col = 21,
                      .width = 2,
                      .height = 1,
                      .direction = kit::Left,
                      .distance = 4,
                      .speed = 100,
                      .erase = 1};
    EXPECT_EQ(m.direction, 3);
    EXPECT_EQ(m.distance, 4);
    EXPECT_EQ(kit::Up, 1);
    EXPECT_EQ(kit::Right, 4);
}

} // namespace

namespace
{

TEST(KitText, RaisedDigitsWriteEveryDigitRaised)
{
    EXPECT_EQ(kit::RaisedDigits(0), QString(QChar(143)));
    EXPECT_EQ(kit::RaisedDigits(7), QString(QChar(150)));
    EXPECT_EQ(kit::RaisedDigits(210), QString(QChar(145)) + QChar(144) + QChar(143));
}

TEST(KitExact, ReadsTheValueOfAProductInCaretMarkup)
{
    const QString dot = kit::kTimesDot;
    const auto value = [](const QString &s) { return kit::ValueOfCaretProduct(s); };
    const Exact x = Exact::letter('x'), y = Exact::letter('y');
    EXPECT_EQ(value("-2^3^x^6^"), Exact(-8) * x.pow(6));
    EXPECT_EQ(value("1/x^" + kit::kRaisedMinus + "3^"), x.pow(3));
    EXPECT_EQ(value("81" + dot + "y^4^"), Exact(81) * y.pow(4));
    EXPECT_EQ(value("-1/2^10^"), Exact::fraction(-1, 1024));
    for (const char *text : {"", "x + 1", "None of the above", "1/0", "0^-2^", "x^", "x^a^"})
        EXPECT_FALSE(value(QString::fromLatin1(text)).has_value()) << text;
}

} // namespace
