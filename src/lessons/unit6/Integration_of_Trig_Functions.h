#pragma once
// The lesson "Integration of Trig Functions": integrals of sine and cosine by substitution. A
// problem is either M x^(M-1) sin(x^M) dx or M x^(M-1) cos(x^M) dx, solved by the rules for
// sin u du and cos u du with u = x^M, or B cos(Bx + C) sin^(M-1)(Bx + C) dx, solved by the power
// rule with u = sin(Bx + C). One concept screen; every problem offers four antiderivatives and
// "None of the above" in the lesson's own boxes, and the worked solution rearranges the integrand
// into the rule's form.

#include <QString>
#include <array>

namespace Integration_of_Trig_Functions
{

inline const QString kTitle = QStringLiteral("Integration of Trig Functions");

// One pass of the lesson (called by the dispatcher).
void RunLesson();

// A problem as the generator draws it after the seed has been set.
struct Problem {
    int pick = 0;          // 0: cos in the integrand, sin in the answer; 1: sin in, -cos out
    int kind = 0;          // 0: M x^(M-1) f(x^M); 1: B cos(Bx + C) sin^(M-1)(Bx + C)
    int M = 0;             // 3 to 9
    int B = 1, C = 0;      // the inner function Bx + C of kind 1 (B 2 to 5, C 1 to 5)
    int E = 0;             // the coefficient in front of the integrand (M or B)
    QString inner;         // "x" or "(Bx + C)"
    QString integrand;     // the integrand as text (raised-character codes), without " dx"
    int firstWidth = 0;    // cells of the coefficient and the second factor
    int functionWidth = 0; // cells of the function factor
    // Choices 1 to 5: the text and the denominator under it (1: no fraction).
    std::array<QString, 6> text;
    std::array<int, 6> den{};
    int correct = 0; // 1, or 5 when "None of the above" is right
};

// The problem's draws and its choices, in the order of the problem screen (the shuffle of the
// boxes is not made).
Problem DrawProblem();

} // namespace Integration_of_Trig_Functions
