#pragma once
// The lesson "Min/Max Word Problems": derivatives find the best rectangular field. Two kinds of
// problem: the largest area a given length of fence encloses, and the length of fence along a
// river that makes a field of given area cheapest when that fence costs more. One concept
// screen; the worked solutions write the equations, substitute, differentiate and solve on the
// lesson window beside a drawing of the field.

#include "lesson/answer_cycle.h"

#include <QString>

namespace Min_Max_Word_Problems
{

inline const QString kTitle = QStringLiteral("Min/Max Word Problems");

// One pass of the lesson (called by the dispatcher).
void RunLesson();

// A problem as the generator draws it after the seed has been set.
struct Problem {
    bool riverFence = false; // else the fence-area problem
    QString statement;
    ChoiceTexts choices; // 1 to 4 shown in boxes A to D (shuffled by the answer cycle)
    int correct = 0;     // 1, or 5 when "None of the above" is right
};

// The problem's draws, its statement and its choices, in the order of the problem screen (the
// shuffle of the boxes, which the answer cycle draws afterwards, is not made).
Problem DrawProblem();

// An amount of dollars with two decimals: 1.1 gives "1.10", 3 gives "3.00".
QString FormatDollars(double v);

} // namespace Min_Max_Word_Problems
