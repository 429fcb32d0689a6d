#include "platform/clock.h"

#include "platform/fatal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <thread>

namespace pf
{

namespace
{

struct VirtualState {
    bool enabled = false;
    QDateTime start;          // virtual date and time at Enable
    double counterBase = 0.0; // the real counter at Enable
    int64_t elapsedNs = 0;    // virtual time since Enable
};

VirtualState &virtualState()
{
    static VirtualState state;
    return state;
}

double realCounterSeconds()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// A positive time moves the clock by at least a nanosecond, so that a wait that sleeps out what
// is left of its time on the counter always gets there.
void advanceVirtual(double seconds)
{
    if (seconds > 0.0 && std::isfinite(seconds))
        virtualState().elapsedNs += std::max<int64_t>(1, std::llround(seconds * 1e9));
}

QDateTime virtualNow()
{
    const VirtualState &v = virtualState();
    return v.start.addMSecs(v.elapsedNs / 1000000);
}

// How many WaitForEvents() calls are running (a handler run by one may wait again).
int &waitingDepth()
{
    static int depth = 0;
    return depth;
}

void processPendingEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace

float Timer()
{
    if (virtualState().enabled) {
        const VirtualState &v = virtualState();
        const double seconds =
            v.start.time().msecsSinceStartOfDay() / 1000.0 + static_cast<double>(v.elapsedNs) / 1e9;
        return static_cast<float>(std::fmod(seconds, 86400.0));
    }
    return static_cast<float>(QTime::currentTime().msecsSinceStartOfDay() / 1000.0);
}

double HighResCounterSeconds()
{
    if (virtualState().enabled)
        return virtualState().counterBase + static_cast<double>(virtualState().elapsedNs) / 1e9;
    return realCounterSeconds();
}

QDate Today()
{
    return virtualState().enabled ? virtualNow().date() : QDate::currentDate();
}

QTime Now()
{
    return virtualState().enabled ? virtualNow().time() : QTime::currentTime();
}

void DoEvents()
{
    processPendingEvents();
    if (virtualState().enabled)
        advanceVirtual(kVirtualDoEventsQuantum);
}

void WaitForEvents()
{
    // Only the events themselves wake the loop: input, painting, posted events and the timers
    // that others set.
    if (QCoreApplication::instance()) {
        struct Waiting {
            Waiting() { ++waitingDepth(); }
            ~Waiting() { --waitingDepth(); }
        } waiting;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    if (virtualState().enabled)
        advanceVirtual(kVirtualDoEventsQuantum);
}

bool WaitingForEvents()
{
    return waitingDepth() > 0;
}

void WaitForEvents(int maxMs)
{
    if (maxMs <= 0) {
        DoEvents();
        return;
    }
    if (!QCoreApplication::instance()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(maxMs));
    } else {
        // The guard timer is an event source of its own: processEvents sleeps until it or
        // anything else (input, a posted event, another timer) wakes the loop.
        QTimer guard;
        guard.setSingleShot(true);
        guard.setTimerType(Qt::PreciseTimer);
        guard.start(maxMs);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    if (virtualState().enabled)
        advanceVirtual(maxMs / 1000.0);
}

void Sleep(double seconds)
{
    if (virtualState().enabled) {
        advanceVirtual(seconds);
        processPendingEvents();
        return;
    }
    if (seconds > 0.0) {
        const double end = realCounterSeconds() + seconds;
        for (double left = seconds; left > 0.0; left = end - realCounterSeconds()) {
            const int wholeMs = static_cast<int>(left * 1000.0);
            if (wholeMs < 1) {
                // The loop's timers resolve whole milliseconds: the fraction left is slept out
                // without it (events wait that long at most) rather than spun away.
                std::this_thread::sleep_for(std::chrono::duration<double>(left));
                break;
            }
            WaitForEvents(wholeMs);
        }
    }
    processPendingEvents();
}

VirtualClock::VirtualClock(const QDateTime &start)
{
    Enable(start);
}

VirtualClock::~VirtualClock()
{
    Disable();
}

void VirtualClock::Enable(const QDateTime &start)
{
    VirtualState &v = virtualState();
    if (v.enabled)
        EndWithMessage(QStringLiteral("The virtual clock is already running"));
    v.start = start.isValid() ? start : QDateTime::currentDateTime();
    v.counterBase = realCounterSeconds();
    v.elapsedNs = 0;
    v.enabled = true;
}

void VirtualClock::Disable()
{
    virtualState().enabled = false;
}

bool VirtualClock::IsEnabled()
{
    return virtualState().enabled;
}

double VirtualClock::Elapsed()
{
    return virtualState().enabled ? static_cast<double>(virtualState().elapsedNs) / 1e9 : 0.0;
}

void VirtualClock::Advance(double seconds)
{
    advanceVirtual(seconds);
}

} // namespace pf
