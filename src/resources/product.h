#pragma once
// The product's fixed texts, which the menu, the small forms and the lesson window's messages
// show.

#include <QString>

inline const QString kProductTitle = QStringLiteral("Pemberic");
inline const QString kSeriesLine = QStringLiteral("Larkvine Series");
inline const QString kReleaseLine = QStringLiteral("Release 5.0");
