#pragma once
// How long a test waits for a process, a child or an event that comes in seconds before it calls
// the wait a hang. Only a hang reaches it: it is minutes, far from what even a machine kept busy
// by other builds and a disk that keeps flushing takes, and below ctest's limit for one test
// (tests/CMakeLists.txt), so that a hang fails the test that names what hung. Every wait under it
// ends on the event it waits for, never by waiting the limit out.

namespace pf::test
{

inline constexpr int kHangLimitMs = 4 * 60 * 1000;

} // namespace pf::test
