#pragma once
// The lesson "Differentiation/Integration of e^u": d/dx e^u = e^u du/dx and the integral of
// e^u du = e^u + C. One concept screen shows both rules; every problem asks for the derivative of
// e^u for u = Ax^2 or u = Bx + C among four choices and "None of the above", printed in the
// lesson's own boxes; the worked solution puts u into the general rule and differentiates it.

#include <QString>
#include <array>

namespace Differentiation_Integration_of_e_u
{

inline const QString kTitle = QStringLiteral("Differentiation/Integration of e^u");

// One pass of the lesson (called by the dispatcher).
void RunLesson();

// A problem as the generator draws it after the seed has been set.
struct Problem {
    int A = 0;               // u = Ax^2 (1 to 5), or 0 for a linear exponent
    int B = 0, C = 0;        // u = Bx + C (1 to 5 each), or both 0 for a square exponent
    QString exponent;        // u as text (raised-character codes)
    QString innerDerivative; // du/dx as text, empty when it is 1
    // Choices 1 to 5: the text before the exponent (coefficient and "e") and the exponent.
    std::array<QString, 6> text, power;
    int correct = 0; // 1, or 5 when "None of the above" is right
};

// The problem's draws and its choices, in the order of the problem screen (the shuffle of the
// boxes is not made).
Problem DrawProblem();

} // namespace Differentiation_Integration_of_e_u
