#pragma once
// The lesson "Evaluating Functions": y as a function of x, and f(x) at a given x found by
// putting the value in place of every x. Its problems ask for the value of a polynomial of
// degree 1 or 2 at a small whole number; its worked solution substitutes the value with moves of
// the printed characters and then works the terms out under braces.

#include <QString>

namespace Evaluating_Functions
{

inline const QString kTitle = QStringLiteral("Evaluating Functions");

// One pass of the lesson (called by the dispatcher).
void RunLesson();

} // namespace Evaluating_Functions
