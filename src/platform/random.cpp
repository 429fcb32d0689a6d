/*
 * One state serves the whole program, so an extra draw anywhere shifts every later value until the
 * state is set again.
 */
#include "platform/random.h"

#include "platform/clock.h"

#include <bit>

namespace pf
{

namespace
{

constexpr uint32_t kStateMask = 0xFFFFFF;
constexpr uint32_t kInitialState = 0x50000;

uint32_t &state()
{
    static uint32_t x = kInitialState;
    return x;
}

float currentValue()
{
    return static_cast<float>(state()) / 16777216.0f;
}

float step()
{
    // Wrapping at 32 bits does no harm, since the mask keeps only the low 24.
    state() = (state() * 0x43FD43FDu + 0xC39EC3u) & kStateMask;
    return currentValue();
}

} // namespace

float Rnd()
{
    return step();
}

float Rnd(float n)
{
    if (n < 0.0f) {
        const uint32_t bits = std::bit_cast<uint32_t>(n);
        // For -2 the bits are 0xC0000000, whose low 24 are zero; adding the top byte gives state
        // 0xC0.
        state() = (bits + (bits >> 24)) & kStateMask;
        return step();
    }
    if (n == 0.0f)
        return currentValue();
    return step();
}

void Randomize(double seed)
{
    const uint64_t bits = std::bit_cast<uint64_t>(seed);
    const uint32_t high = static_cast<uint32_t>(bits >> 32);
    // Seed 1.0 has high 0x3FF00000, so middle is 0x3FF0.
    const uint32_t middle = (high ^ (high >> 16)) & 0xFFFF;
    state() = ((state() & 0xFF0000FFu) | (middle << 8)) & kStateMask;
}

void RandomizeFromClock()
{
    Randomize(Timer());
}

uint32_t RandomState()
{
    return state();
}

void SetRandomState(uint32_t x)
{
    state() = x & kStateMask;
}

} // namespace pf
