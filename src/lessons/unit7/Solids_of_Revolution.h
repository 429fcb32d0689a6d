#pragma once
// The lesson "Solids of Revolution": integration finds the volume of a solid as the sum of thin
// discs. One concept screen, then two kinds of problem: the volume of a sphere of radius r, and
// the volume of the cone swept when y = mx turns around the y-axis from x = 0 to x = a. The
// student picks the volume from four multiples of pi and "None of the above"; the worked
// solution builds the solid as a stack of discs and integrates.

#include <QString>
#include <array>

namespace Solids_of_Revolution
{

inline const QString kTitle = QStringLiteral("Solids of Revolution");

// One pass of the lesson (called by the dispatcher).
void RunLesson();

// A problem as the generator draws it after the seed has been set: the kind and its values, and
// the five choices, choice k standing for num[k] * pi / den[k].
struct Problem {
    int kind = 0; // 1 sphere, 2 cone
    int r = 0;    // the sphere's radius
    int m = 0;    // the cone's slope
    int a = 0;    // the cone's x limit
    std::array<long long, 6> num{};
    std::array<long long, 6> den{};
    int correct = 0; // 1, or 5 for "None of the above"
};

// The problem's draws and its choices (the draws of the box order not included).
Problem DrawProblem();

} // namespace Solids_of_Revolution
