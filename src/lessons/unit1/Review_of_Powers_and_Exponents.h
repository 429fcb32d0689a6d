#pragma once
// The lesson "Review of Powers and Exponents": six concept screens on bases, exponents and the
// rules for powers, and five kinds of problems (product of powers, quotient of powers, power of a
// product, power of a power, power of a product of powers) for the examples, the practice, the
// lesson test and the unit test.

#include "lesson/answer_cycle.h"

#include <QString>
#include <QStringList>

namespace Review_of_Powers_and_Exponents
{

// One pass of the lesson, called by the dispatcher.
void RunLesson();

// A problem as the generator draws it after the seed has been set: its kind, the numbers and
// letters of the statement, and the five choices.
struct Problem {
    int kind = 0; // 1 to 5
    int form = 0; // kinds 2 to 4: the form drawn; kind 5: 1 with a number in front, else 2
    int b = 0;    // the number base or factor (0 for a letter)
    QString B;    // the base or first factor as printed
    int m = 0, n = 0, p = 0;
    int q = 0;           // kind 5: the number in front (0 for none)
    QString X, Y;        // kinds 3 and 5: the letter factors
    ChoiceTexts choices; // as the generator builds them (raised characters in kinds 3 to 5)
    int correct = 0;     // the number of the right choice
    double choiceMode = 0;
    ChoiceOrder order; // which choice stands in box i (problems only)

    // The text shown in box i (1 to 5), in the caret markup the boxes print; a quotient's
    // "1/" + power is shown there as a stacked fraction.
    QString boxText(int i) const;
    // The text of choice k in that markup.
    QString choiceText(int k) const;
};

// Draws the kind and the problem of that kind from the random generator exactly as the problem
// screen does (the choices, their checks and the order of the boxes).
Problem DrawProblem();
// Draws the kind and what the worked solution of that kind draws, as the worked solution does.
Problem DrawWorkedSolutionValues();

} // namespace Review_of_Powers_and_Exponents
