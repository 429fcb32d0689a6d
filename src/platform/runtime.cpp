#include "platform/runtime.h"

#include "platform/fatal.h"

#include <cfenv>
#include <cmath>

namespace pf {

double RoundHalfEven(double value)
{
    // The default floating-point environment rounds to nearest, ties to even.
    return std::nearbyint(value);
}

int16_t CInt(double value)
{
    const double r = RoundHalfEven(value);
    if (!(r >= -32768.0 && r <= 32767.0))
        EndWithMessage(QStringLiteral("Overflow"));
    return static_cast<int16_t>(r);
}

int32_t CLng(double value)
{
    const double r = RoundHalfEven(value);
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        EndWithMessage(QStringLiteral("Overflow"));
    return static_cast<int32_t>(r);
}

double Int(double value) { return std::floor(value); }

double Fix(double value) { return std::trunc(value); }

} // namespace pf
