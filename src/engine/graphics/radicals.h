#pragma once
// Square roots in the lesson window: the radical sign (special code 133) with an overbar that
// joins it and runs over the radicand. In text given to kbPrintWithRadicals a pair of
// backquotes encloses a radicand (elsewhere a backquote marks a subscript).

#include <QString>
#include <optional>

// The sign in the cell (row, col) and the overbar from 0.9 column into the sign's cell to the
// right edge of column col + width, in the window's default text colour. Printing the sign ends
// the line: the print position is at column 1 of the next row afterwards.
void kbSquareRootSign(float row, float col, float width);

// Prints s at the print position with the lesson markup; each radicand (at most five) gets its
// sign in the column before it and its overbar. shift moves each sign that many columns further
// left and lengthens its overbar as much. The print position ends after the text.
void kbPrintWithRadicals(const QString &s, std::optional<double> shift = {});
