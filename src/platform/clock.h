#pragma once
// Time and waiting. There is one thread: every wait yields to Qt's event loop, so windows keep
// painting and handlers keep running while the program waits. A wait never polls: a wait for the
// student sleeps until the next event, and a wait for a time sleeps until that time.
//
// The virtual clock (for tests). While a VirtualClock is alive, Timer(), HighResCounterSeconds(),
// Today() and Now() report virtual time, which moves only when the program waits, and no wait
// for a time takes wall time:
//   - Sleep(s) advances it by exactly s and processes pending events once;
//   - DoEvents() advances it by kVirtualDoEventsQuantum (0.1 ms) after processing events, so a
//     loop that polls the counter and yields with DoEvents ends after s / quantum passes, in its
//     normal order (overshooting by at most one quantum);
//   - WaitForEvents() processes the events that are pending, or sleeps until the test's next
//     event when there are none (tests play the student with real timers and posted events),
//     and advances it by kVirtualDoEventsQuantum;
//   - WaitForEvents(ms) still blocks for real until an event or the timeout, and then advances
//     virtual time by the full ms, as if the timeout had passed;
//   - VirtualClock::Advance(s) moves it by hand.
// VirtualClock::Elapsed() is the virtual time since the clock was enabled.

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace pf
{

// Seconds since local midnight, with a fractional part, as a 32-bit float.
float Timer();
// A monotonic high-resolution counter in seconds (its zero is arbitrary).
double HighResCounterSeconds();
QDate Today();
QTime Now();

// Processes the events that are pending (input, painting, timers) and returns at once.
// Deferred deletes posted by the handlers it runs are carried out by the next call; those
// posted by the running procedure itself wait until it returns to the main event loop, so an
// object whose code is on the stack is never deleted under it.
void DoEvents();

// Blocks in the event loop until it has processed at least one event, with no timer of its own:
// while nothing happens the program sleeps and never wakes. The flag that ends a wait for the
// student is only ever set by an event handler, so such a wait is the loop
//     while (!flag) WaitForEvents();
// which reacts to the event that sets the flag and costs nothing in between. Without an
// application there is no event to wait for, and it returns at once.
void WaitForEvents();

// Whether the program is inside WaitForEvents() now: what runs then runs while the program waits
// for the student, with the screen of that wait fully drawn. A test that plays the student acts
// only then, so that it never looks at a screen the program is still drawing.
bool WaitingForEvents();

// The same, but returns after maxMs milliseconds at the latest (a timer set for that moment).
// A maxMs of 0 or less behaves as DoEvents().
void WaitForEvents(int maxMs);

// Waits the given seconds while processing events (0 or less: processes pending events once):
// it sleeps in the event loop until the last whole millisecond (the resolution of the loop's
// timers) and sleeps out the fraction that is left without it, then processes pending events.
// With the virtual clock: advances it by exactly seconds and processes pending events once.
void Sleep(double seconds);

// Enables the virtual clock for its lifetime (see above). One at a time; enabling a second one
// ends the program.
class VirtualClock
{
  public:
    // The virtual clock starts at start (the current date and time when null).
    explicit VirtualClock(const QDateTime &start = QDateTime());
    ~VirtualClock();
    VirtualClock(const VirtualClock &) = delete;
    VirtualClock &operator=(const VirtualClock &) = delete;

    static void Enable(const QDateTime &start = QDateTime());
    static void Disable();
    static bool IsEnabled();
    // Virtual seconds since Enable (0 when disabled).
    static double Elapsed();
    // Moves virtual time forward (a negative value is ignored).
    static void Advance(double seconds);
};

// How far DoEvents moves the virtual clock.
inline constexpr double kVirtualDoEventsQuantum = 0.0001;

} // namespace pf
