#pragma once
// The lesson "Derivative of Trig Functions: Problems": the derivative of y = a sin bx^p or
// y = a cos bx^p by the constant-factor rule, the chain rule and the power rule. One concept
// screen leads to the examples; a problem asks for dy/dx among four choices and "None of the
// above"; the worked solution brings the constant out, applies d(f u)/dx = f'(u) du/dx, puts the
// inner function in for u and multiplies the factors, moving the working about the window.

#include "lesson/answer_cycle.h"

#include <QString>

namespace Derivative_of_Trig_Functions_Probs
{

// The menu's title of the lesson (the dispatcher's key).
inline const QString kTitle = QStringLiteral("Derivative of Trig Functions:Problems");
// The lesson window's caption.
inline const QString kWindowTitle = QStringLiteral("Derivative of Trig Functions: Problems");

// One pass of the lesson (called by the dispatcher).
void RunLesson();

// A problem as the generator draws it after the seed has been set.
struct Problem {
    int a = 0;           // the constant factor, 2 to 9
    int k = 0;           // 0 sine, 1 cosine
    int p = 0;           // the power of x in the inner function, 1 to 4
    int b = 0;           // the inner function's coefficient, 2 to 5
    QString expression;  // a, the function, a blank and bx^p (raised-character codes)
    ChoiceTexts choices; // 1 to 4 the boxes' choices (raised-character codes)
    int correct = 0;     // 1, or 5 when "None of the above" is right
};

// The problem's draws and its choices, in the order of the problem screen (the shuffle of the
// boxes, which the answer cycle draws afterwards, is not made).
Problem DrawProblem();

} // namespace Derivative_of_Trig_Functions_Probs
