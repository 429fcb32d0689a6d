#pragma once
// The lesson "Derivative of a^nx": d(a^nx)/dx = n·a^nx·ln a. One concept screen shows the rule
// in a box; a problem asks for the derivative of a^nx among four choices and "None of the
// above"; the worked solution brings n down in front, copies the power and adds ln a, under the
// rule kept in view.

#include "lesson/answer_cycle.h"

#include <QString>
#include <array>

namespace Derivative_of_a_nx
{

inline const QString kTitle = QStringLiteral("Derivative of a^nx");

// One pass of the lesson (called by the dispatcher).
void RunLesson();

// A problem as the generator draws it after the seed has been set.
struct Problem {
    int a = 0; // the base, 2 to 15 but never 11
    int n = 0; // the multiplier of x, 2 to 9
    // Choices 1 to 4 (choice 1 the answer: n·a^nx·ln a) and the base and multiplier each was
    // written from.
    ChoiceTexts choices;
    std::array<int, 5> base{}, multiplier{};
};

// The problem's draws and its choices, in the order of the problem screen (the shuffle of the
// boxes, which the answer cycle draws afterwards, is not made).
Problem DrawProblem();

} // namespace Derivative_of_a_nx
