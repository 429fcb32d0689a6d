#pragma once
// The limit line the unit-7 limit lessons write: "lim" at (row, col) with the variable approaching
// the limit point on the row below, and the quotient beside it, its bar on the row of "lim". The
// print position ends right of the quotient, so " = ?" or " = " can follow.

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <utility>

void PrintLimitLine(double row, double col, const QString &variable, const QString &point,
                    const QString &num, const QString &den, int32_t arrowColour);

// A table text in its display form: scanning left to right, each occurrence of a notation (the
// first of the pairs that matches at the position) becomes its display text; other characters
// are copied.
QString DisplayFormOf(const QString &tableText,
                      std::initializer_list<std::pair<QString, QString>> notations);
