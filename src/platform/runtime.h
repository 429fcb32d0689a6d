#pragma once
// The runtime rules the whole program relies on: rounding, integer ranges and number text.

#include <QString>
#include <cstdint>

namespace pf {

// Nearest whole number, an exact half to the even neighbour (17.5 -> 18, 42.5 -> 42).
double RoundHalfEven(double value);

// Conversions to 16- and 32-bit integers round half to even; a result out of range ends the
// program with "Overflow".
int16_t CInt(double value);
int32_t CLng(double value);

// Int is the floor (Int(-0.5) = -1); Fix cuts toward zero.
double Int(double value);
double Fix(double value);

} // namespace pf
