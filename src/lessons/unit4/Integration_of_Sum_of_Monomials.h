#pragma once
// The lesson "Integration of Sum of Monomials": the integral of a sum is the sum of the
// integrals, applied to a x^m + b x^n, each term integrated by the power rule. The worked
// solution splits the integral in two, works each one out under a bracket and closes the line up.

#include "lessons/unit4/integration_terms.h"

#include <QString>
#include <array>
#include <vector>

namespace Integration_of_Sum_of_Monomials
{

inline const QString kTitle = QStringLiteral("Integration of Sum of Monomials");

// One pass of the lesson (called by the dispatcher).
void RunLesson();

// A problem as the generator gives it after the seed: a, m, b and n (a, b from 2 to 9, m, n from
// 2 to 8, drawn again until a != b, m != n, a != m and b != n), the boxes' order (boxes 1 to 4 show
// choice order[k]; box 5 "None of the above"), the five choices (1 to 5, each two reduced terms),
// the answer (choice 1 before the swap) and the right choice (1, or 5 when one problem in five
// shows both terms differentiated in place of the answer).
struct Problem {
    int a = 0, m = 0, b = 0, n = 0;
    std::array<int, 6> order{};
    std::array<std::vector<IntegrationTerms::Term>, 6> choice{};
    std::vector<IntegrationTerms::Term> answer;
    int correct = 0;
};
Problem DrawProblem();

} // namespace Integration_of_Sum_of_Monomials
