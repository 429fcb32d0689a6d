#pragma once
// The lesson "Area Under a Curve": a definite integral gives the area of the region under a
// curve, and the area between two curves is the integral of the upper one minus the lower one
// between the limits. Six concept screens shade and integrate the region under y = x^2 from 0 to
// 2; a problem shades the region between a parabola and a line and asks for its area among four
// values and "None of the above"; the worked solution subtracts, integrates and evaluates.

#include <QString>
#include <array>

namespace Area_Under_a_Curve
{

inline const QString kTitle = QStringLiteral("Area Under a Curve");

// One pass of the lesson (called by the dispatcher).
void RunLesson();

// A problem as the generator draws it after the seed has been set.
struct Problem {
    int a = 0, b = 0, c = 0;           // the curve y1 = ax^2 + bx + c
    int d = 0, e = 0;                  // the line y2 = dx + e
    int p = 0, q = 0;                  // the limits, p < q
    QString curveText, lineText;       // the right-hand sides (raised-character codes)
    std::array<long long, 6> sixths{}; // choices 1 to 5 in sixths, after the swap
    std::array<QString, 6> text{};     // choices 1 to 5 as the boxes show them
    int correct = 0;                   // 1, or 5 when "None of the above" is right
};

// The problem's draws and its choices, in the order of the problem screen (the boxes' shuffle,
// drawn after them, is not included).
Problem DrawProblem();

// A choice text read back as a number: a whole number "7", a fraction "1/2" or a mixed number
// "7 1/2" (a mixed number comes back as an improper fraction). A text of another form (a blank
// after the slash, a blank without a slash) is a fault of the lesson and ends the program.
struct ParsedFraction {
    double numerator = 0;
    double denominator = 1;
    bool isWhole = false;
};
ParsedFraction ParseFraction(const QString &text);

} // namespace Area_Under_a_Curve
