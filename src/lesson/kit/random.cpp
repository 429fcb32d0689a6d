/*
 * Turns values of the shared generator into seeds, whole numbers, letters and yes-or-no outcomes,
 * so the order of calls decides the problem that results.
 */
#include "lesson/kit/random.h"

#include "platform/fatal.h"
#include "platform/random.h"
#include "platform/runtime.h"

#include <cmath>

namespace kit
{

int16_t DrawSeed()
{
    return static_cast<int16_t>(std::floor(pf::Rnd() * 32767.0f));
}

int Draw(int count, int lo)
{
    return static_cast<int>(pf::Int(static_cast<double>(pf::Rnd()) * count)) + lo;
}

bool Chance(double chance)
{
    return pf::Rnd() < chance;
}

QString DrawLetter(const QString &letters)
{
    return letters.mid(Draw(static_cast<int>(letters.size())), 1);
}

int DrawOtherThan(int count, int lo, int other)
{
    // Draw could return nothing but lo here, and the loop below would never end.
    if (count < 2 && other == lo)
        pf::EndWithMessage(QStringLiteral("DrawOtherThan: no number is left to draw"));
    int v = 0;
    do
        v = Draw(count, lo);
    while (v == other);
    return v;
}

} // namespace kit
