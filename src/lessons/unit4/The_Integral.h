#pragma once
// The lesson "The Integral": two concept screens that bring in the integral as the
// anti-derivative and show how an integral is written. It has no examples, problems or test.

#include <QString>

namespace The_Integral
{

inline const QString kTitle = QStringLiteral("The Integral");

// One pass of the lesson (called by the dispatcher).
void RunLesson();

} // namespace The_Integral
