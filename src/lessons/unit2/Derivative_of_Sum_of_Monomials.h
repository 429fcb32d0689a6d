#pragma once
// The lesson "Derivative of Sum of Monomials": the rule d(u+v)/dx = du/dx + dv/dx derived from
// the limit definition of the derivative, and problems that ask for the derivative of
// a x^m + b x^n, worked out term by term with the rule for a monomial.

#include "lesson/kit/kit.h"

#include <QString>
#include <array>

namespace Derivative_of_Sum_of_Monomials
{

inline const QString kTitle = QStringLiteral("Derivative of Sum of Monomials");

// One pass of the lesson (called by the dispatcher).
void RunLesson();

// The problem of a pass, drawn from the generator as SetupSection reseeded it: u = a x^m and
// v = b x^n (coefficients 2 to 9 and different, exponents 3 to 9 and different, neither
// coefficient equal to its exponent, both a x m and b x n at least 10), and for a problem the
// four answers (their texts with exponents as raised digits, their values); the right one is
// answer 1 before the boxes are shuffled, and box 5 always shows "None of the above".
struct Problem {
    int coefU = 0;
    int coefV = 0;
    int expU = 0;
    int expV = 0;
    std::array<kit::Choice, 5> choices; // 1 to 4
};
Problem DrawSumProblem();
// The right derivative, the one with each coefficient added to its exponent instead of
// multiplied, and two sums of two random terms, none of them equal in value to the right
// derivative, all four texts and all four values different (the two random sums are drawn
// again while two of the four repeat a text or a value).
void MakeSumChoices(Problem &problem);
// The four choices checked by the kit.
kit::FiveChoices CheckedChoices(const Problem &problem);

} // namespace Derivative_of_Sum_of_Monomials
