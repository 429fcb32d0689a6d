#pragma once
// The lesson "Integration of Monomials I": the power rule of integration, the integral of x^n is
// x^(n+1)/(n+1) + C, and the constant of integration. Every problem asks for the integral of
// x^n with n from 2 to 8; the worked solution builds the answer from the rule with moves.

#include "lessons/unit4/integration_terms.h"

#include <QString>
#include <array>

namespace Integration_of_Monomials_I
{

inline const QString kTitle = QStringLiteral("Integration of Monomials I");

// One pass of the lesson (called by the dispatcher).
void RunLesson();

// The exponent n from 2 to 8 (one draw, repeated while it gives 1): all a worked solution draws.
int DrawExponent();

// A problem as the generator gives it after the seed: n, the five choices (1 to 5), the boxes'
// order (boxes 1 to 4 show choice order[k]; box 5 "None of the above") and the right choice (1,
// or 5 when one problem in five puts (n+1)x^(n+1) in place of the answer).
struct Problem {
    int n = 0;
    std::array<IntegrationTerms::Term, 6> choice{};
    std::array<int, 6> order{};
    int correct = 0;
};
Problem DrawProblem();

} // namespace Integration_of_Monomials_I
