#pragma once
// The lesson "Quotient Rule": the derivative of y = u(x)/v(x), given as a rule card in Leibniz
// and in prime notation on the concept screens, and problems that ask for dy/dx of the quotient
// of two random polynomials of degree 1 or 2, with the worked solution that applies
// [v(x)u'(x) - u(x)v'(x)] / [v(x)]^2 to them.

#include "lesson/answer_cycle.h"
#include "platform/fixed_array.h"

#include <QString>

namespace Quotient_Rule
{

inline const QString kTitle = QStringLiteral("Quotient Rule");

// One pass of the lesson (called by the dispatcher).
void RunLesson();

// A problem: y = u/v with u and v polynomial codes, and its five answer choices. The problem
// path and the worked solution draw it alike, so that a seed rebuilds the same problem.
struct QuotientProblem {
    pf::FixedArray<QString, 0, 30> operand; // codes: 1 u, 2 v, 3 u', 4 v', 29 v u', 30 u v'
    // The texts the worked solution prints (exponent markup).
    QString uText, vText, duText, dvText, vDuText, uDvText;
    ChoiceTexts numerators; // codes: the key's numerator v u' - u v' in 1 (or 5) and 4 slips
    ChoiceTexts choices;    // "(numerator)/(v)^2^" of each
    double correct = 0;     // 1, or 5 when "None of the above" is right
    QString finalAnswer;    // the text of the right quotient, whichever box holds it
};

// u and v from the random generator (a + bx or a + cx^2, each coefficient from -5 to 5 and not
// 0), drawn again while u equals v or the worked solution's line would not fit; their
// derivatives, texts and products.
void MakeQuotientProblem(QuotientProblem &p);
// The choices, after MakeQuotientProblem: over (v)^2 the numerators v u' - u v' (the key),
// v v' - u v', v u' - u u', u' v' and u' - v', all different polynomials; about one problem in
// five puts the key behind "None of the above" and (u' - v')/(v)^2 in its place.
void MakeQuotientChoices(QuotientProblem &p);

} // namespace Quotient_Rule
