#pragma once
// The lesson "Convergence/Divergence of Sequences": three concept screens say what a convergent
// and a divergent sequence are; every problem is the quotient of two sequence terms that both
// grow without bound, whose limit as n approaches infinity the student picks from five fixed
// answers; the worked solution applies L'Hospital's rule one derivative at a time.

#include <QString>
#include <array>

namespace Convergence_Divergence_of_Sequences
{

inline const QString kTitle = QStringLiteral("Convergence/Divergence of Sequences");

// One pass of the lesson (called by the dispatcher).
void RunLesson();

// The table of sequence terms: the term ("^n" a raised n, "^2" a raised 2, "I" infinity), the row
// of its derivative (0: none), what n approaches as the solution prints it, and the term's limit
// as n approaches infinity (kInfinite for infinity).
struct Term {
    const char *text;
    int derivative;
    const char *approach;
    int limit;
};
inline constexpr int kTerms = 15;
inline constexpr int kInfinite = -99;
const Term &TableTerm(int row); // 1 to 15

// The display form of a table text (raised-character codes, 218 for infinity).
QString DisplayForm(const QString &tableText);

// A problem as the generator draws it after the seed has been set.
struct Problem {
    int numerator = 0, denominator = 0; // rows 1 to 15
    std::array<QString, 6> choice{};    // 1 to 5
    int correct = 0;
};

// The problem's draws and its choices, in the order of the problem screen.
Problem DrawProblem();

} // namespace Convergence_Divergence_of_Sequences
