// The lesson kit: the draws take exactly their values from the generator, exact values compare
// by value, and the five-choice builder refuses and redraws as its header says.

#include "lesson/kit/kit.h"
#include "platform/fatal.h"
#include "platform/random.h"
#include "support/scripted_questions.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <vector>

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

// A draw of 8 or 9 values is the whole part of the single-precision product Rnd x count as well,
// for every value the generator gives (its period is all 2^24 states), so a lesson that once
// wrote that product draws exactly the same numbers through Draw. (For some other counts, such
// as 10, the single-precision product rounds up to the next whole number for a few values.)
TEST(KitRandom, DrawsOfEightAndNineEqualTheSinglePrecisionProductForEveryValue)
{
    for (const int count : {8, 9}) {
        seed(1);
        const uint32_t start = pf::RandomState();
        int differ = 0;
        uint32_t steps = 0;
        do {
            const int drawn = kit::Draw(count);
            const float r = pf::Rnd(0.0f); // the value the draw used
            const float product = r * static_cast<float>(count);
            differ += drawn != static_cast<int>(product);
            ++steps;
        } while (pf::RandomState() != start && steps <= (1u << 24));
        EXPECT_EQ(steps, 1u << 24) << count;
        EXPECT_EQ(differ, 0) << count;
    }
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

// The program ends through its fatal routine after telling the lesson's fault in a message that
// contains the given words.
void ExpectFault(const char *message, const std::function<void()> &fault)
{
    EXPECT_EXIT(
        {
            pf::test::ScriptedQuestions q;
            q.expectMessage(QString::fromLatin1(message), pf::vbOK);
            fault();
        },
        ::testing::ExitedWithCode(pf::kFatalExitCode), "")
        << message;
}

TEST(KitExactDeathTest, DivisionBySumOrZeroEndsTheProgram)
{
    const Exact x = Exact::letter('x');
    ExpectFault("division by a sum", [&] { (void)(Exact(1) / (x + 1)); });
    ExpectFault("division by 0", [&] { (void)(x / Exact()); });
}

// ---- The five choices ---------------------------------------------------------------------------

Choice num(int v)
{
    return {QString::number(v), Exact(v)};
}

Choice quotient(const char *text, Exact n, Exact d)
{
    return {QString::fromLatin1(text), std::move(n), std::move(d)};
}

// One box as the lesson sets it: its choice and, unless the problem's numbers fix it, a redraw
// that hands out the given choices in turn (an empty list: a redraw that must not be called).
struct Box {
    Choice choice;
    std::optional<std::vector<Choice>> redraws = std::nullopt;
};

// The boxes of one problem, the first box that breaks a rule (when checked), and what each box
// shows after finish with how many times it was drawn again.
struct ChoicesCase {
    const char *what;
    double mode;
    int correct;
    std::vector<Box> boxes;       // box 1 first; four boxes when "None of the above" is the fifth
    std::optional<Choice> answer; // the true answer's value when no box may show it
    std::optional<int> offending;
    std::vector<const char *> shown;
    std::vector<int> redrawn;
};

TEST(KitFiveChoices, RedrawsExactlyTheChoicesThatBreakARule)
{
    const Exact x = Exact::letter('x'), y = Exact::letter('y');
    // The key (-6x + 5y^2) / (6y^2 - 10xy) and the same quotient written otherwise.
    const Exact n = Exact(-6) * x + Exact(5) * y.pow(2);
    const Exact d = Exact(6) * y.pow(2) - Exact(10) * x * y;
    const Choice key = quotient("key", n, d);
    const Choice sign = quotient("sign", Exact(6) * x + Exact(5) * y.pow(2), d); // differs
    const Choice doubled = quotient("doubled", Exact(2) * n, Exact(2) * d);
    const Choice negated = quotient("negated", -n, -d);
    const Choice xOverY = quotient("(x)/(y)", x, y);
    const Choice yOverX = quotient("(y)/(x)", y, x);
    const Choice fourHalves{QStringLiteral("4/2"), Exact::fraction(4, 2)};

    const ChoicesCase cases[] = {
        {"clean choices pass unchanged",
         3,
         1,
         {{num(10)}, {num(20)}, {num(30)}, {num(40)}, {num(50)}},
         std::nullopt,
         0,
         {"10", "20", "30", "40", "50"},
         {0, 0, 0, 0, 0}},
        // Box 2 repeats the key's text; box 4 has its value in another form, and its first
        // redraw is the key's text again.
        {"a wrong choice with the key's text or value is drawn again",
         3,
         3,
         {{num(1)}, {num(2), {{num(7)}}}, {num(2)}, {fourHalves, {{num(2), num(9)}}}, {num(5)}},
         std::nullopt,
         2,
         {"1", "7", "2", "9", "5"},
         {0, 1, 0, 2, 0}},
        {"of two equal texts the later is drawn again",
         3,
         1,
         {{num(1)}, {num(6), {{}}}, {num(3)}, {num(6), {{num(8)}}}, {num(5)}},
         std::nullopt,
         std::nullopt,
         {"1", "6", "3", "8", "5"},
         {0, 0, 0, 1, 0}},
        {"of two equal texts the earlier is drawn again when the later is fixed",
         3,
         1,
         {{num(1)}, {num(6), {{num(7)}}}, {num(3)}, {num(6)}, {num(5)}},
         std::nullopt,
         2,
         {"1", "7", "3", "6", "5"},
         {0, 1, 0, 0, 0}},
        // Neither 0 nor 0/1 is the key, but one look tells a student they are one value.
        {"of two wrong choices of one value the later is drawn again",
         3,
         1,
         {{num(1)}, {num(0)}, {{QStringLiteral("0/1"), Exact()}, {{num(7)}}}, {num(4)}, {num(5)}},
         std::nullopt,
         3,
         {"1", "0", "7", "4", "5"},
         {0, 0, 1, 0, 0}},
        {"of two wrong choices of one value the earlier is drawn again when the later is fixed",
         3,
         1,
         {{num(1)},
          {{QStringLiteral("6/2"), Exact::fraction(6, 2)}, {{num(8)}}},
          {num(2)},
          {num(3)},
          {num(5)}},
         std::nullopt,
         2,
         {"1", "8", "2", "3", "5"},
         {0, 1, 0, 0, 0}},
        // Three choices without a value and three different texts: nothing repeats.
        {"choices without a value compare by text only",
         3,
         1,
         {{{QStringLiteral("Undefined"), std::nullopt}},
          {num(0)},
          {{QStringLiteral("Does not exist"), std::nullopt}},
          {num(4)},
          {{QStringLiteral("No limit"), std::nullopt}}},
         std::nullopt,
         0,
         {"Undefined", "0", "Does not exist", "4", "No limit"},
         {0, 0, 0, 0, 0}},
        {"none of the above keeps the true answer out of the four boxes",
         2,
         5,
         {{num(1)},
          {num(2)},
          {{QStringLiteral("18/3"), Exact::fraction(18, 3)}, {{num(12)}}},
          {num(4)}},
         num(6),
         std::nullopt,
         {"1", "2", "12", "4"},
         {0, 0, 1, 0}},
        // Box 3 is the key with both parts doubled, box 4 with both negated; box 2 differs
        // only in a sign.
        {"quotients of polynomials compare by cross-multiplying",
         3,
         1,
         {{key}, {sign}, {doubled, {{xOverY}}}, {negated, {{yOverX}}}, {num(5)}},
         std::nullopt,
         std::nullopt,
         {"key", "sign", "(x)/(y)", "(y)/(x)", "5"},
         {0, 0, 1, 1, 0}},
        {"with none of the above right the true quotient may stand in no box",
         2,
         5,
         {{doubled, {{sign}}}, {xOverY}, {yOverX}, {num(4)}},
         Choice{QString(), n, d},
         std::nullopt,
         {"sign", "(x)/(y)", "(y)/(x)", "4"},
         {1, 0, 0, 0}},
    };

    for (const ChoicesCase &t : cases) {
        SCOPED_TRACE(t.what);
        FiveChoices c(t.mode, t.correct);
        std::vector<int> redrawn(t.boxes.size(), 0);
        for (size_t k = 0; k < t.boxes.size(); ++k) {
            const Box &box = t.boxes[k];
            kit::Redraw redraw;
            if (box.redraws)
                redraw = [&box, &redrawn, k] {
                    return box.redraws->at(static_cast<size_t>(redrawn[k]++));
                };
            c.set(static_cast<int>(k + 1), box.choice, redraw);
        }
        if (t.answer)
            c.setAnswerValue(*t.answer->value, t.answer->denominator);
        if (t.offending) {
            EXPECT_EQ(c.offending(), *t.offending);
        }
        c.finish();

        EXPECT_EQ(c.choiceMode(), t.mode);
        EXPECT_EQ(c.correct(), t.correct);
        EXPECT_EQ(c.count(), static_cast<int>(t.boxes.size()));
        const ChoiceTexts texts = c.texts();
        for (size_t k = 0; k < t.boxes.size(); ++k) {
            const int box = static_cast<int>(k + 1);
            EXPECT_EQ(texts(box), QString::fromLatin1(t.shown[k])) << "box " << box;
            EXPECT_EQ(redrawn[k], t.redrawn[k]) << "redraws of box " << box;
        }
        if (t.boxes.size() == 4) {
            EXPECT_EQ(texts(5), QString());
        }
    }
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

TEST(KitFiveChoicesDeathTest, ChoicesTheLessonCannotMendEndTheProgram)
{
    ExpectFault("cannot be drawn again", [] {
        FiveChoices c(1, 1);
        c.set(1, num(1));
        c.set(2, {QStringLiteral("2/2"), Exact(1)});
        c.set(3, num(3));
        c.set(4, num(4));
        c.finish();
    });
    ExpectFault("no choice 5 in mode 1", [] {
        FiveChoices c(1, 1);
        c.set(5, num(5));
    });
    // Checked choices have no redraw: four boxes of which the third has the true answer's value.
    ExpectFault("cannot be drawn again", [] {
        const std::array<Choice, 5> drawn{Choice{}, num(1), num(2),
                                          Choice{QStringLiteral("2+1"), Exact(3)}, num(4)};
        FiveChoices::Checked(2, 5, drawn, Exact(3));
    });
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
