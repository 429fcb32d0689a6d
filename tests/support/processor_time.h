#pragma once
// The processor time (user and system) this process has used, in seconds: what a test compares
// with the wall time of a wait to tell a sleeping wait from a spinning one.

#include <sys/resource.h>

namespace pf::test
{

inline double ProcessorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

} // namespace pf::test
