#pragma once
// The lesson "Product Rule": the derivative of y = u(x)v(x), derived from the limit definition
// on the concept screens, and problems that ask for dy/dx of the product of two random
// polynomials of degree 1 or 2, with the worked solution that applies
// d(uv)/dx = u dv/dx + v du/dx to them.

#include <QString>

namespace Product_Rule
{

inline const QString kTitle = QStringLiteral("Product Rule");

// One pass of the lesson (called by the dispatcher).
void RunLesson();

} // namespace Product_Rule
