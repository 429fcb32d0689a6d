#pragma once
// The lesson "The Derivative": the rate of change of one variable with another, the slope of a
// straight line, the slope of a curve as the slope of its tangent, found by moving a second
// point of a secant toward the first, the limit that defines it, its name and its notations.
// Concept screens only: after the last one the visit ends and the student is back at the menu.

#include <QString>

namespace The_Derivative
{

inline const QString kTitle = QStringLiteral("The Derivative");

// One pass of the lesson (called by the dispatcher).
void RunLesson();

} // namespace The_Derivative
