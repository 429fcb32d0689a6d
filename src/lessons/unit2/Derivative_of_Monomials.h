#pragma once
// The lesson "Derivative of Monomials": the derivative of a constant and of y = cx read off their
// graphs, the rule d(ax^n)/dx = anx^(n-1) derived from the limit definition, the rule applied to
// 6x^4, what the derivative means (the table of y = 3x^2 and its slopes), and problems that ask
// for the derivative of a monomial with a drawn coefficient and exponent.

#include "lesson/kit/kit.h"

#include <QString>
#include <array>

namespace Derivative_of_Monomials
{

inline const QString kTitle = QStringLiteral("Derivative of Monomials");

// One pass of the lesson (called by the dispatcher).
void RunLesson();

// The problem of a pass, drawn from the generator as SetupSection reseeded it: the monomial
// a x^n, and for a problem (not a worked solution) five answers (1 to 5; their texts with
// exponents as raised digits, their values) with the number of the right one before the boxes
// are shuffled. Box 5 shows "None of the above", so the fifth answer is never shown.
struct Problem {
    int coefA = 0;
    int expN = 0;
    std::array<kit::Choice, 6> choices;
    int correct = 0;
};
// a and n: two different numbers from 2 to 9, drawn again until n is at least 3 and a x n at
// least 10.
Problem DrawMonomialProblem();
// The right derivative (choice 1), two derivatives of other monomials, the coefficient added to
// the exponent instead of multiplied, and a third derivative of another monomial (choice 5),
// all five texts different; about one problem in ten swaps choices 1 and 5, so that "None of
// the above" is the answer.
void MakeMonomialChoices(Problem &problem);
// The four shown choices checked by the kit: no text twice, no wrong box with the value of the
// derivative (when "None of the above" is right, no box at all).
kit::FiveChoices CheckedChoices(const Problem &problem);

} // namespace Derivative_of_Monomials
