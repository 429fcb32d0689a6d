#pragma once
// The lesson "Product Rule": the derivative of y = u(x)v(x), derived from the limit definition
// on the concept screens, and problems that ask for dy/dx of the product of two random
// polynomials of degree 1 or 2, with the worked solution that applies
// d(uv)/dx = u dv/dx + v du/dx to them.

#include "lesson/answer_cycle.h"
#include "platform/fixed_array.h"

#include <QString>

namespace Product_Rule
{

inline const QString kTitle = QStringLiteral("Product Rule");

// One pass of the lesson (called by the dispatcher).
void RunLesson();

// A problem: y = u v with u and v polynomial codes, and its five answer choices. The problem
// path and the worked solution draw it alike, so that a seed rebuilds the same problem.
struct ProductProblem {
    pf::FixedArray<QString, 0, 30> factor; // codes: 1 u, 2 v, 3 du/dx, 4 dv/dx
    // The texts the worked solution prints (exponent markup).
    QString uText, vText, duText, dvText, uDvText, vDuText;
    QString finalAnswer; // the text of d(uv)/dx, whichever box holds it
    ChoiceTexts choices; // codes: the key in 1 (or in 5 behind "None of the above") and 4 slips
    double correct = 0;  // 1, or 5 when "None of the above" is right
};

// u and v from the random generator (a + bx or a + cx^2, each coefficient from -5 to 5 and not
// 0; a quadratic spends one draw on its x term), their derivatives and texts.
void MakeProductProblem(ProductProblem &p);
// The choices, after MakeProductProblem: the key d(uv)/dx and the slips (u + v) dv/dx,
// (u + v) du/dx, du/dx dv/dx and du/dx + dv/dx, all different polynomials; about one problem in
// five puts the key behind "None of the above" and du/dx + dv/dx in its place.
void MakeProductChoices(ProductProblem &p);

} // namespace Product_Rule
