#pragma once
// The lesson "Integration by Parts": the rule of u dv = uv - the integral of v du, applied to
// a x times one of e^(bx), sin bx, cos bx or ln bx. Two concept screens state the rule; a problem
// asks for the integral among three answers; the worked solution finds u, dv, du and v, puts them
// into the rule with thirty moves and integrates what is left.

#include <QString>
#include <array>
#include <vector>

namespace Integration_by_Parts
{

inline const QString kTitle = QStringLiteral("Integration by Parts");

// One pass of the lesson (called by the dispatcher).
void RunLesson();

// The kind of the second factor.
enum Kind { Exponential = 2, Sine = 3, Cosine = 4, Logarithm = 5 };
// The functions of an expression.
enum Function { E = 1, Sin = 2, Cos = 3, Ln = 4 };

// One group of an expression: a coefficient n/d times x^p (d 0 is the denominator x), or a
// function of bx. A coefficient marked `factor` multiplies the group after it.
struct Group {
    bool isFunction = false;
    int n = 1, d = 1, p = 0; // a coefficient
    bool negative = false;
    bool factor = false;
    Function function = E; // a function of bx
    int b = 1;
};
using Expression = std::vector<Group>;

// A problem as the generator draws it after the seed has been set.
struct Problem {
    int a = 0;   // the linear factor a x
    Kind kind{}; // the second factor f(bx)
    int b = 0;
    std::array<Expression, 4> choice{}; // 1 to 3, reduced
    std::array<int, 4> order{};         // box i shows choice order[i]
    int correct = 0;                    // the right choice's number
};

// The problem's draws and its choices, in the order of the problem screen.
Problem DrawProblem();

} // namespace Integration_by_Parts
