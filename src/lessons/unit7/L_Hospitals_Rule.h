#pragma once
// The lesson "L'Hospital's Rule": the limit of a quotient whose numerator and denominator both
// approach zero is the limit of the quotient of their derivatives. Five concept screens state the
// problem and the rule; every problem is a quotient of two functions from a fixed table of 14, the
// student picks its limit from five answers, and the worked solution applies the rule one
// derivative at a time, writing the steps as one chain of equal signs.

#include <QString>
#include <array>

namespace L_Hospitals_Rule
{

inline const QString kTitle = QStringLiteral("L'Hospital's Rule");

// One pass of the lesson (called by the dispatcher).
void RunLesson();

// The function table: the function in table notation ("Ex" is e to the x, "^2" a raised 2, "P"
// pi), the signed entry of its derivative (0: none in the table), the point x approaches when the
// entry is drawn, and the value that stands for the entry wherever the lesson evaluates it.
struct Entry {
    const char *text;
    int derivative;
    const char *limitPoint;
    int value;
};
inline constexpr int kEntries = 14;
const Entry &TableEntry(int entry); // 1 to 14

// The display form of a table text: e with a raised x, pi, a raised 2 (raised-character codes).
QString DisplayForm(const QString &tableText);

// A problem as the generator draws it after the seed has been set.
struct Problem {
    int numerator = 0, denominator = 0; // entries 1 to 14
    QString limitPoint;
    std::array<QString, 6> choice{}; // 1 to 5
    int correct = 0;
};

// The problem's draws and its choices, in the order of the problem screen.
Problem DrawProblem();

} // namespace L_Hospitals_Rule
