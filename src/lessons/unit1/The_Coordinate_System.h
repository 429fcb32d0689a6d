#pragma once
// The lesson "The Coordinate System": the number line, the x and y axes, the origin and the
// coordinates of a point. Its problems show a point A on a grid from -5 to 5 and ask for its
// coordinates; its worked solution walks from the origin along the x-axis and then up or down,
// drawing the path in red.

#include <QString>

namespace The_Coordinate_System
{

inline const QString kTitle = QStringLiteral("The Coordinate System");

// One pass of the lesson (called by the dispatcher).
void RunLesson();

} // namespace The_Coordinate_System
