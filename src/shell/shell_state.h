#pragma once
// What the program shell keeps for the run: the product's fixed texts and the menu's
// progress-code setting.

#include <QString>
#include <cstdint>

// Fixed texts of the product.
inline const QString kProductTitle = QStringLiteral("Pemberic");
inline const QString kSeriesLine = QStringLiteral("Larkvine Series");
inline const QString kReleaseLine = QStringLiteral("Release 5.0");

// -1 shows the progress codes, their legend and the passing percent on the menu, 0 hides them.
extern int16_t gShowProgressCodes;
