#pragma once
// The lesson "Integration of du/u": the integral of du/u is ln|u| + C, and how an integrand is
// brought into that form. Kind 1 asks for the integral of x^(n-1) / (a x^n + b), whose numerator
// lacks the factor a n; kind 3 for the integral of n/x, whose constant n moves outside. Four
// answer boxes, no "None of the above".

#include <QString>
#include <array>

namespace Integration_of_du_u
{

inline const QString kTitle = QStringLiteral("Integration of du/u");

// One pass of the lesson (called by the dispatcher).
void RunLesson();

// A choice: the coefficient of ln|u| as 1/den (num 1, den > 1), a whole number (den 1), or none
// (num 0).
struct Coefficient {
    int num = 0;
    int den = 1;
    friend bool operator==(const Coefficient &, const Coefficient &) = default;
};

// A problem as the generator gives it after the seed: the kind (1 or 3), a, n and b (a = 1 and b
// unused in kind 3), the four choices (1 to 4), the right one, and the boxes' order (box k shows
// choice order[k]).
struct Problem {
    int kind = 0;
    int a = 0, n = 0, b = 0;
    std::array<Coefficient, 5> choice{};
    int correct = 0;
    std::array<int, 6> order{}; // (order[5] is 5: there is no fifth box)
};
// The draws of a worked solution: the kind, then a, n and b, as described above.
Problem DrawIntegrand();
// The same, the choices and the boxes' order.
Problem DrawProblem();

} // namespace Integration_of_du_u
