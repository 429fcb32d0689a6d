#pragma once
// Time and waiting. There is one thread: every wait yields to Qt's event loop, so windows keep
// painting and handlers keep running while the program waits.
//
// The virtual clock (for tests). While a VirtualClock is alive, Timer(), HighResCounterSeconds(),
// Today() and Now() report virtual time, which moves only when the program waits:
//   - Sleep(s) advances it by exactly s and processes pending events once, taking no wall time;
//   - DoEvents() advances it by kVirtualDoEventsQuantum (0.1 ms) after processing events, so a
//     busy wait that polls the counter and yields with DoEvents, like the engine's Delay, ends
//     after s / quantum passes, in its normal order, without wall time (overshooting by at most
//     one quantum);
//   - WaitForEvents(ms) still blocks for real (tests drive input with real timers) and then
//     advances virtual time by the full ms, as if the timeout had passed;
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

// Blocks in the event loop until an event has been processed or maxMs milliseconds have passed,
// without using the processor while nothing happens: a wait loop
//     while (!flag) WaitForEvents();
// reacts within one event and idles otherwise. A maxMs of 0 or less behaves as DoEvents().
void WaitForEvents(int maxMs = 15);

// Waits the given seconds while processing events (0 or less: processes pending events once).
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
