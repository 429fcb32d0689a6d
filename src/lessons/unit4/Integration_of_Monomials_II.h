#pragma once
// The lesson "Integration of Monomials II": a constant factor moves outside the integral, so the
// integral of a x^b is a times the integral of x^b, which the power rule gives. Every problem
// asks for the integral of a x^b with a from 2 to 15 and b from 2 to 7; the answers show the
// coefficient in lowest terms.

#include "lessons/unit4/integration_terms.h"

#include <QString>
#include <array>

namespace Integration_of_Monomials_II
{

inline const QString kTitle = QStringLiteral("Integration of Monomials II");

// One pass of the lesson (called by the dispatcher).
void RunLesson();

// A problem as the generator gives it after the seed: a and b, the boxes' order (boxes 1 to 4
// show choice order[k]; box 5 "None of the above"), the five choices (1 to 5, reduced) and the
// right choice (1, or 5 when one problem in five shows a(b+1)x^(b+1) in place of the answer).
struct Problem {
    int a = 0;
    int b = 0;
    std::array<int, 6> order{};
    std::array<IntegrationTerms::Term, 6> choice{};
    int correct = 0;
};
// The draws a worked solution makes: a, b, two draws not used and the order of the boxes,
// repeated as a whole until a and b are not 1 and differ.
Problem DrawMonomial();
// The same draws, the choices and the "None of the above" draw.
Problem DrawProblem();

} // namespace Integration_of_Monomials_II
