/*
 * Checks small helpers for numbers, texts, random draws, delays and letter input by calling them
 * directly, without a lesson window. Two pieces of state outlive a call: the random generator,
 * which the tests seed before drawing, and gDelayActive, which is 1 while Delay waits and 0
 * afterwards. Calls that open a message or an input box need a ScriptedQuestions object around
 * them, with the expected prompts registered beforehand. The delays are timed with
 * HighResCounterSeconds, on a virtual clock in one test and on the real one in the other.
 */
#include "engine/text/utilities.h"

#include "engine/text/text_state.h"
#include "lesson/lesson_state.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/fixed_array.h"
#include "platform/random.h"
#include "support/processor_time.h"
#include "support/scripted_questions.h"

#include <QApplication>
#include <QMetaObject>
#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

TEST(NumStr, DropsOnlyTheBlankOfNonNegativeNumbers)
{
    // Fractions come without a zero before the point, 0.5 as .5 and -0.25 as -.25, while 0 itself
    // stays 0.
    const struct {
        double value;
        const char *text;
    } cases[] = {{5, "5"},     {-5, "-5"},           {0, "0"},         {0.5, ".5"}, {-0.25, "-.25"},
                 {2.5, "2.5"}, {1234567, "1234567"}, {-0.001, "-.001"}};
    for (const auto &c : cases)
        EXPECT_EQ(NumStr(c.value), QString::fromLatin1(c.text)) << c.value;
    EXPECT_EQ(NumStr(int16_t(7)), QStringLiteral("7"));
    // A float is written with seven digits, not with the longer tail it would show as a double.
    EXPECT_EQ(NumStr(1.0f / 3.0f), QStringLiteral(".3333333"));
}

TEST(Rand, StaysWithinItsBoundsInEitherOrder)
{
    // The two calls together restart the generator at a repeatable point, which the next test
    // relies on as well.
    pf::Rnd(-2);
    pf::Randomize(11);
    EXPECT_EQ(Rand(3, 3), 3);
    bool seenLow = false;
    bool seenHigh = false;
    for (int i = 0; i < 400; ++i) {
        // The larger bound comes first; the draws must still cover 1 to 5 with both ends included.
        const double r = Rand(5, 1);
        ASSERT_GE(r, 1);
        ASSERT_LE(r, 5);
        ASSERT_EQ(r, static_cast<int>(r));
        seenLow = seenLow || r == 1;
        seenHigh = seenHigh || r == 5;
    }
    EXPECT_TRUE(seenLow && seenHigh);
    EXPECT_GE(Rand(1.0, 4.0), 1);
}

TEST(Rand, TheSameSeedGivesTheSameDraws)
{
    // Seeding inside the lambda restarts the sequence for each call; without it the second list
    // would go on where the first stopped.
    auto draws = [] {
        pf::Rnd(-2);
        pf::Randomize(1234);
        QList<double> values;
        for (int i = 0; i < 10; ++i)
            values << Rand(-50, 50);
        return values;
    };
    EXPECT_EQ(draws(), draws());
}

TEST(RandDeathTest, BoundsThatAreNotWholeEndTheProgram)
{
    const QString message = QStringLiteral("Parameters for Rand() are not integers");
    // Runs in the child process of the death test, so the scripted message exists where Rand
    // fails.
    auto randWithMessage = [&](double lo, double hi) {
        pf::test::ScriptedQuestions questions;
        questions.expectMessage(message);
        Rand(lo, hi);
    };
    // The pattern is a regular expression, so the parentheses of the message are escaped.
    EXPECT_DEATH(randWithMessage(1, 2.5), "Parameters for Rand\\(\\) are not integers");
    EXPECT_DEATH(randWithMessage(-0.5, 3), "Parameters for Rand\\(\\) are not integers");
}

TEST(Delay, RaisesShortTimesToTheMinimumAndMarksItselfActive)
{
    pf::VirtualClock clock;
    double d = 0;
    // Neither 0 nor 1, so a handler that did not run can be told from one that ran outside the
    // wait.
    int16_t seenActive = -1;
    // A queued call runs when events are processed, and nothing before Delay does that here.
    // Seeing 1 therefore shows that Delay lets handlers run while its flag is set.
    QMetaObject::invokeMethod(
        qApp, [&] { seenActive = gDelayActive; }, Qt::QueuedConnection);
    const double before = pf::HighResCounterSeconds();
    Delay(d);
    // Delay takes its argument by reference and writes the raised time back: 0 and -1 both become
    // 0.002, while 0.01 below stays as it is.
    EXPECT_EQ(d, 0.002);
    EXPECT_GE(pf::HighResCounterSeconds() - before, 0.002);
    EXPECT_EQ(seenActive, 1);
    EXPECT_EQ(gDelayActive, 0);

    double negative = -1;
    Delay(negative);
    EXPECT_EQ(negative, 0.002);

    double longer = 0.01;
    const double start = pf::HighResCounterSeconds();
    Delay(longer);
    EXPECT_EQ(longer, 0.01);
    EXPECT_GE(pf::HighResCounterSeconds() - start, 0.01);
    EXPECT_LT(pf::HighResCounterSeconds() - start, 0.0102);
}

TEST(Delay, SleepsOnTheRealClockWhileHandlersRun)
{
    // Twenty animation steps at the "Slower" speed: the window's handlers run during the
    // waits, and the program sleeps instead of spinning on the counter.
    int handled = 0;
    QTimer window;
    // Adds 1 for a timeout during a delay and 0 for one outside, so the sum counts handlers run by
    // the waits.
    QObject::connect(&window, &QTimer::timeout, [&] { handled += gDelayActive; });
    window.start(1);
    // Processor time is read before the wall clock here and after it at the end, so its span
    // encloses the measured delays.
    const double cpuBefore = pf::test::ProcessorSeconds();
    const double start = pf::HighResCounterSeconds();
    for (int step = 0; step < 20; ++step)
        Delay(0.005);
    const double wall = pf::HighResCounterSeconds() - start;
    const double cpu = pf::test::ProcessorSeconds() - cpuBefore;
    // Twenty steps of 0.005 seconds make at least 0.1; at that length the processor may be busy
    // for less than 0.03.
    EXPECT_GE(wall, 0.1);
    EXPECT_GT(handled, 0);
    EXPECT_LT(cpu, wall * 0.3) << "the delays used the processor";
}

TEST(RoundOff, UsesItsOwnHalf)
{
    // The cases fit rounding down x + h with h from 0.5000001 to just under 0.5000002: 2.4999999
    // reaches 3, 2.4999998 stays at 2, and -2.5 goes up to -2.
    const struct {
        double x;
        double rounded;
    } cases[] = {{2.5, 3}, {-2.5, -2}, {2.4999999, 3}, {-0.6, -1}, {2.4999998, 2}, {0, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(RoundOff(c.x), c.rounded) << c.x;
}

TEST(AtnDegrees, UsesTheProgramsConstant)
{
    // The tolerance is far smaller than the distance to 45, so a more exact value of pi would fail
    // here.
    EXPECT_NEAR(AtnDegrees(1), 44.99989477, 1e-8);
    EXPECT_EQ(AtnDegrees(0), 0);
    EXPECT_NEAR(AtnDegrees(-1), -44.99989477, 1e-8);
}

TEST(TextHelpers, RemoveCountAndQuote)
{
    EXPECT_EQ(RemoveChars(QStringLiteral("x^2^"), QStringLiteral("^")), QStringLiteral("x2"));
    EXPECT_EQ(RemoveChars(QStringLiteral("x^2^"), QString()), QStringLiteral("x^2^"));
    // The second argument is a set of characters to drop, not a text to find: the two brackets go
    // although they are not adjacent.
    EXPECT_EQ(RemoveChars(QStringLiteral("a(b)c"), QStringLiteral("()")), QStringLiteral("abc"));
    EXPECT_EQ(CountChar(QStringLiteral("x^2^"), QStringLiteral("^")), 2);
    // Anything but a single character counts as 0, even though ^2 does occur in the text.
    EXPECT_EQ(CountChar(QStringLiteral("x^2^"), QStringLiteral("^2")), 0);
    EXPECT_EQ(CountChar(QStringLiteral("x^2^"), QString()), 0);
    EXPECT_EQ(AddQuotes(QStringLiteral("hi")), QStringLiteral("\"hi\""));
}

TEST(TextHelpers, AllDifferentAndHasDuplicatesCompareByCode)
{
    pf::FixedArray<QString, 1, 5> a;
    a(1) = QStringLiteral("x");
    a(2) = QStringLiteral("y");
    a(3) = QStringLiteral("x");
    // The first argument limits the comparison to the leading elements, counted from 1. With 3 the
    // x at both ends is found; with 2 it is not.
    EXPECT_FALSE(AllDifferent(3, a));
    EXPECT_TRUE(HasDuplicates(3, a));
    EXPECT_TRUE(AllDifferent(2, a));
    a(1) = QStringLiteral("a");
    a(2) = QStringLiteral("A");
    a(3) = QStringLiteral("b");
    EXPECT_TRUE(AllDifferent(3, a));
    EXPECT_FALSE(HasDuplicates(3, a));
    EXPECT_TRUE(AllDifferent(1, a));
    EXPECT_FALSE(HasDuplicates(0, a));
}

TEST(Swap, ExchangesValuesAndTexts)
{
    double a = 1.5;
    double b = -2;
    Swap(a, b);
    EXPECT_EQ(a, -2);
    EXPECT_EQ(b, 1.5);
    QString s = QStringLiteral("one");
    QString t = QStringLiteral("two");
    SwapStrings(s, t);
    EXPECT_EQ(s, QStringLiteral("two"));
    EXPECT_EQ(t, QStringLiteral("one"));
}

TEST(InputLetter, AsksUntilALetterInRangeIsTyped)
{
    {
        pf::test::ScriptedQuestions questions;
        questions.expectInput(QStringLiteral("Enter a letter from A to D"), QStringLiteral("c"));
        EXPECT_EQ(InputLetter(4), 3);
        EXPECT_EQ(questions.beeps(), 0);
    }
    {
        pf::test::ScriptedQuestions questions;
        questions.expectInput(QStringLiteral("Enter a letter from A to D"), QStringLiteral("E"))
            .expectInput(QStringLiteral("Enter a letter from A to D"), QString())
            .expectInput(QStringLiteral("Enter a letter from A to D"), QStringLiteral("AZ"));
        // A negative count asks for the same range as a positive one. E is out of range and the
        // empty reply holds no letter, so both beep and ask again; AZ is taken by its first letter
        // and gives 1.
        EXPECT_EQ(InputLetter(-4), 1);
        EXPECT_EQ(questions.beeps(), 2);
    }
}

} // namespace
