#pragma once
// The lesson "The Chain Rule": dy/dt = dy/dx · dx/dt for y a quadratic in x and x a quadratic
// (or a line) in t. Two concept screens show the rule; a problem gives the two functions, in the
// letters y, x, t or g, y, x, and asks for the derivative of the outer function with respect to
// the inner variable; the worked solution finds the two derivatives, puts them into the rule,
// replaces the middle variable and multiplies, moving the working about the lesson window.

#include "lesson/answer_cycle.h"

#include <QString>
#include <array>

namespace The_Chain_Rule
{

inline const QString kTitle = QStringLiteral("The Chain Rule");

// One pass of the lesson (called by the dispatcher).
void RunLesson();

// A problem as the generator draws it after the seed has been set.
struct Problem {
    int form = 0; // 1: y, x, t; 2: g, y, x
    QString outer, middle, inner;
    std::array<int, 7> c{}; // c[1] to c[3] the outer quadratic, c[4] to c[6] the inner one
    ChoiceTexts choices;    // raised-character texts (code 143 + k is a raised digit k)
    int correct = 0;        // the number of the right choice: 1, or 5 for "None of the above"
};

// The problem's draws and its choices, in the order of the problem screen (the shuffle of the
// boxes, which the answer cycle draws afterwards, is not made).
Problem DrawProblem();

} // namespace The_Chain_Rule
