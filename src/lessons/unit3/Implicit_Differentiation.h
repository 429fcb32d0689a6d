#pragma once
// The lesson "Implicit Differentiation": dy/dx of an equation in x and y such as
// 3x^2 + 2y^3 = 5xy^2. Four concept screens introduce implicit functions and the derivatives dy/dx
// and dx/dx; a problem asks for dy/dx among fractions that each flip the sign of one term or
// double a factor; the worked solution differentiates both sides term by term (the power rule,
// or the product rule for a term in x and y), gathers the terms with dy/dx and divides.

#include "lesson/answer_cycle.h"

#include <QString>
#include <array>

namespace Implicit_Differentiation
{

inline const QString kTitle = QStringLiteral("Implicit Differentiation");

// One pass of the lesson (called by the dispatcher).
void RunLesson();

// One term c x^m y^n.
struct Term {
    int c = 0, m = 0, n = 0;
};

// A problem as the generator draws it after the seed has been set.
struct Problem {
    std::array<Term, 4> term;         // T1 + T2 = T3 in entries 1 to 3
    std::array<QString, 6> numerator; // candidates 1 to 5, raised-character texts
    std::array<QString, 6> denominator;
    int correct = 0;   // 1, or 5 when "None of the above" is right
    ChoiceOrder order; // box i shows candidate order(i)
};

// The problem's draws, its candidates and the order of its boxes, as the problem screen makes
// them.
Problem DrawProblem();

} // namespace Implicit_Differentiation
