#pragma once
// The lesson "Higher Order Differentiation": the second derivative of a polynomial of three
// terms. Four concept screens say what the second derivative is, what it means and how it is
// written; a problem asks for the second derivative of y = c1 x^e1 + c2 x^e2 + c3 x^2 among eight
// kinds of slip (a wrong factor, a wrong power); the worked solution finds the first derivative
// and then its derivative, spreading d/dx over the terms and differentiating them one by one.

#include "lesson/answer_cycle.h"

#include <QString>
#include <array>

namespace Higher_Order_Differentiation
{

inline const QString kTitle = QStringLiteral("Higher Order Differentiation");

// One pass of the lesson (called by the dispatcher).
void RunLesson();

// A problem as the generator draws it after the seed has been set.
struct Problem {
    std::array<int, 4> exponent{}; // e1 > e2 > e3, entries 1 to 3
    std::array<int, 4> coef{};     // c1 to c3, never 0
    QString statement;             // "Let y = " and the terms (raised-character codes)
    ChoiceTexts choices;           // 1 to 4 shown in boxes A to D, 5 "None of the above"
    int correct = 0;               // 1, or 5 when no box shows the answer
};

// The problem's draws and its choices, in the order of the problem screen (the shuffle of the
// boxes, which the answer cycle draws afterwards, is not made).
Problem DrawProblem();

} // namespace Higher_Order_Differentiation
