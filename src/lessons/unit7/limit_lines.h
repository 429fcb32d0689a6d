#pragma once
// The limit line the unit-7 limit lessons write: "lim" at (row, col) with the variable approaching
// the limit point on the row below, and the quotient beside it, its bar on the row of "lim". The
// print position ends right of the quotient, so " = ?" or " = " can follow.

#include <QString>
#include <cstdint>

void PrintLimitLine(double row, double col, const QString &variable, const QString &point,
                    const QString &num, const QString &den, int32_t arrowColour);
