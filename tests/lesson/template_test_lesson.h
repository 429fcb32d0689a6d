#pragma once
// A small lesson built on the lesson template, for the tests and the lesson probe: two concept
// screens, an example and a problem "What is a + b?" whose right answer is choice 1 (a + b).

#include <QString>
#include <functional>

namespace Template_Test_Lesson
{

inline const QString kTitle = QStringLiteral("Template Test Lesson");

void RunLesson();
// Makes the dispatcher run RunLesson for kTitle.
void Register();
// Called while a problem is being drawn, before its choices are shown (null: nothing).
extern std::function<void()> whileDrawingProblem;

} // namespace Template_Test_Lesson
