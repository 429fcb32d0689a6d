#pragma once
// The lesson "Min/Max of Quadratic Functions": the x of the maximum or minimum point of
// y = ax^2 + bx + c is where the derivative 2ax + b is zero. Two concept screens state the
// method; a problem shows the function with the graph of its parabola and asks for that x among
// four fractions and "None of the above"; the worked solution sets dy/dx to zero, differentiates
// term by term and solves the linear equation.

#include <QString>
#include <array>

namespace Min_Max_of_Quadratic_Functions
{

inline const QString kTitle = QStringLiteral("Min/Max of Quadratic Functions");

// One pass of the lesson (called by the dispatcher).
void RunLesson();

// A choice: the fraction n/d in lowest terms (d > 0; a zero numerator keeps its denominator).
struct Fraction {
    int n = 0;
    int d = 1;
};

// A problem as the generator draws it after the seed has been set.
struct Problem {
    int a = 0, b = 0, c = 0;          // y = ax^2 + bx + c
    QString functionText;             // the right-hand side (raised-character codes)
    std::array<Fraction, 6> choice{}; // 1 to 5; choice 1 is the answer unless correct is 5
    std::array<int, 6> order{}; // boxes 1 to 4 show choice order[k]; box 5 "None of the above"
    int correct = 0;            // 1, or 5 when box E is right
};

// The problem's draws and its choices, in the order of the problem screen.
Problem DrawProblem();

} // namespace Min_Max_of_Quadratic_Functions
