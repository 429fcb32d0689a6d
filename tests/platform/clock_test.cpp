#include "platform/clock.h"
#include "support/processor_time.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

using pf::test::ProcessorSeconds;

// A wait that polls the counter and yields with DoEvents until the time has passed.
int busyDelay(double seconds)
{
    int passes = 0;
    const double start = pf::HighResCounterSeconds();
    while (pf::HighResCounterSeconds() - start < seconds) {
        pf::DoEvents();
        ++passes;
    }
    return passes;
}

TEST(Clock, TimerIsTheTimeOfDayInSeconds)
{
    const double expected = QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
    const float timer = pf::Timer();
    EXPECT_GE(timer, 0.0f);
    EXPECT_LT(timer, 86400.0f);
    // A float near 86400 resolves about 8 ms; allow for that and a midnight in between.
    const double difference = std::abs(timer - expected);
    EXPECT_TRUE(difference < 0.05 || difference > 86399.9) << timer << " vs " << expected;
}

TEST(Clock, CounterIsMonotonic)
{
    double last = pf::HighResCounterSeconds();
    for (int i = 0; i < 1000; ++i) {
        const double now = pf::HighResCounterSeconds();
        ASSERT_GE(now, last);
        last = now;
    }
}

TEST(Clock, DoEventsRunsPendingHandlers)
{
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    pf::DoEvents();
    EXPECT_TRUE(ran);
}

TEST(Clock, WaitForEventsIdlesWhenNothingHappens)
{
    constexpr int kWaits = 20;
    constexpr int kTimeoutMs = 15;
    QElapsedTimer wall;
    const double cpuBefore = ProcessorSeconds();
    wall.start();
    for (int i = 0; i < kWaits; ++i)
        pf::WaitForEvents(kTimeoutMs);
    const double wallSeconds = wall.nsecsElapsed() / 1e9;
    const double cpu = ProcessorSeconds() - cpuBefore;

    EXPECT_GE(wallSeconds, kWaits * kTimeoutMs / 1000.0 * 0.9);
    EXPECT_LT(wallSeconds, kWaits * kTimeoutMs / 1000.0 * 3);
    EXPECT_LT(cpu, wallSeconds * 0.2) << "the waits used the processor";
}

TEST(Clock, WaitLoopSleepsUntilTheEventThatSetsItsFlag)
{
    // Long enough that start-up costs and a loaded machine's scheduling noise do not decide the
    // processor-time check; a spinning or polling loop would use the whole wait.
    bool flag = false;
    QElapsedTimer wall;
    wall.start();
    const double cpuBefore = ProcessorSeconds();
    QTimer::singleShot(200, Qt::PreciseTimer, [&] { flag = true; });
    int waits = 0;
    while (!flag) {
        pf::WaitForEvents();
        ++waits;
    }
    const double wallSeconds = wall.nsecsElapsed() / 1e9;
    EXPECT_GE(wallSeconds, 0.195);
    EXPECT_LT(wallSeconds, 2.0);
    EXPECT_LE(waits, 3) << "the wait woke without an event";
    EXPECT_LT(ProcessorSeconds() - cpuBefore, wallSeconds * 0.2);

    // An event returns a wait with a timeout early.
    bool posted = false;
    QTimer::singleShot(0, [&] { posted = true; });
    wall.restart();
    pf::WaitForEvents(1000);
    EXPECT_TRUE(posted);
    EXPECT_LT(wall.elapsed(), 500);
}

TEST(Clock, SleepWaitsWhileProcessingEvents)
{
    bool fired = false;
    QTimer::singleShot(10, [&] { fired = true; });
    QElapsedTimer wall;
    wall.start();
    const double before = pf::HighResCounterSeconds();
    pf::Sleep(0.05);
    EXPECT_GE(pf::HighResCounterSeconds() - before, 0.05);
    EXPECT_LT(wall.elapsed(), 300);
    EXPECT_TRUE(fired);

    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    pf::Sleep(0); // no wait, but pending events are processed
    EXPECT_TRUE(ran);
}

TEST(Clock, ShortSleepsEndOnTimeWithoutSpinning)
{
    // An animation's steps: each sleep ends at its time, fractions of a millisecond included,
    // and the program sleeps meanwhile instead of polling the counter.
    const double cpuBefore = ProcessorSeconds();
    const double start = pf::HighResCounterSeconds();
    for (const double seconds : {0.005, 0.0025, 0.002, 0.0137}) {
        for (int step = 0; step < 10; ++step) {
            const double before = pf::HighResCounterSeconds();
            pf::Sleep(seconds);
            ASSERT_GE(pf::HighResCounterSeconds() - before, seconds);
        }
    }
    const double wallSeconds = pf::HighResCounterSeconds() - start;
    EXPECT_LT(wallSeconds, 5.0); // 0.232 s asleep, however loaded the machine
    EXPECT_LT(ProcessorSeconds() - cpuBefore, wallSeconds * 0.3) << "the sleeps used the processor";
}

TEST(VirtualClock, SleepTakesNoWallTime)
{
    QElapsedTimer wall;
    wall.start();
    pf::VirtualClock clock(QDateTime(QDate(2024, 5, 6), QTime(10, 0, 0)));
    const double counterBefore = pf::HighResCounterSeconds();
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });

    pf::Sleep(2.5);

    EXPECT_EQ(pf::VirtualClock::Elapsed(), 2.5);
    EXPECT_DOUBLE_EQ(pf::HighResCounterSeconds() - counterBefore, 2.5);
    EXPECT_FLOAT_EQ(pf::Timer(), 36002.5f);
    EXPECT_EQ(pf::Now(), QTime(10, 0, 2, 500));
    EXPECT_EQ(pf::Today(), QDate(2024, 5, 6));
    EXPECT_TRUE(ran);
    EXPECT_LT(wall.elapsed(), 500);
}

TEST(VirtualClock, BusyWaitsEndInTheirOrderWithoutWallTime)
{
    QElapsedTimer wall;
    wall.start();
    pf::VirtualClock clock;
    // An animation of 200 steps of 5 ms each, as the engine's delay loop runs them.
    std::vector<double> stepEnds;
    for (int step = 0; step < 200; ++step) {
        const int passes = busyDelay(0.005);
        ASSERT_GE(passes, 50);
        ASSERT_LE(passes, 51);
        stepEnds.push_back(pf::VirtualClock::Elapsed());
    }
    EXPECT_NEAR(pf::VirtualClock::Elapsed(), 1.0, 200 * pf::kVirtualDoEventsQuantum);
    EXPECT_TRUE(std::is_sorted(stepEnds.begin(), stepEnds.end()));
    EXPECT_LT(wall.elapsed(), 1000);
}

TEST(VirtualClock, AWaitForTheStudentRunsTheTestsEventsWithoutWallTime)
{
    pf::VirtualClock clock;
    QElapsedTimer wall;
    wall.start();
    // A test plays the student with posted events and timers: the wait runs them as they come.
    int clicks = 0;
    QTimer student;
    QObject::connect(&student, &QTimer::timeout, [&] { ++clicks; });
    student.start(0);
    int waits = 0;
    while (clicks < 50) {
        pf::WaitForEvents();
        ++waits;
    }
    EXPECT_LT(wall.elapsed(), 1000);
    EXPECT_NEAR(pf::VirtualClock::Elapsed(), waits * pf::kVirtualDoEventsQuantum, 1e-9);
}

TEST(VirtualClock, WaitForEventsCountsItsTimeoutAndManualAdvance)
{
    pf::VirtualClock clock;
    pf::WaitForEvents(15);
    EXPECT_DOUBLE_EQ(pf::VirtualClock::Elapsed(), 0.015);
    pf::VirtualClock::Advance(0.085);
    pf::VirtualClock::Advance(-1); // ignored
    EXPECT_DOUBLE_EQ(pf::VirtualClock::Elapsed(), 0.1);
}

TEST(VirtualClock, CrossesMidnightAndEndsWithItsGuard)
{
    {
        pf::VirtualClock clock(QDateTime(QDate(2024, 2, 28), QTime(23, 59, 59)));
        EXPECT_TRUE(pf::VirtualClock::IsEnabled());
        pf::Sleep(2);
        EXPECT_EQ(pf::Today(), QDate(2024, 2, 29));
        EXPECT_EQ(pf::Now(), QTime(0, 0, 1));
        EXPECT_FLOAT_EQ(pf::Timer(), 1.0f);
    }
    EXPECT_FALSE(pf::VirtualClock::IsEnabled());
    EXPECT_EQ(pf::VirtualClock::Elapsed(), 0.0);
    EXPECT_EQ(pf::Today(), QDate::currentDate());
}

TEST(VirtualClockDeathTest, OnlyOneAtATime)
{
    EXPECT_EXIT(
        {
            pf::VirtualClock first;
            pf::VirtualClock second;
        },
        testing::ExitedWithCode(3), "already running");
}

} // namespace
