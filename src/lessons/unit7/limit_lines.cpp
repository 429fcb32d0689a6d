/*
 * Writes a limit expression on the text grid and turns table notation into display text. The two
 * routines share no state of their own; the first works through the print position, so its order
 * of calls matters.
 */
#include "lessons/unit7/limit_lines.h"

#include "engine/boxes/symbol_font.h"
#include "engine/text/fractions.h"
#include "engine/text/grid.h"
#include "engine/text/text_state.h"

#include <algorithm>

void PrintLimitLine(double row, double col, const QString &variable, const QString &point,
                    const QString &num, const QString &den, int32_t arrowColour)
{
    Locate(row, col);
    kbPrint(QStringLiteral("lim "));
    Locate(row + 1, col);
    kbPrints(variable);
    GetCursorRowCol();
    // The arrow takes its place from gCurRow and gCurCol, so it is drawn before the next Locate
    // moves on to the point.
    PrintSymbolFontArrow(0, gCurRow, gCurCol, arrowColour);
    Locate(row + 1, col + 2.5);
    kbPrints(point);
    Locate(row, col + 5);
    PrintFraction(num, den, 0, 0);
}

QString DisplayFormOf(const QString &tableText,
                      std::initializer_list<std::pair<QString, QString>> notations)
{
    QString out;
    for (int i = 0; i < tableText.size();) {
        // The first matching pair wins, so a notation that begins with another must be listed
        // before it.
        const auto match = std::find_if(notations.begin(), notations.end(), [&](const auto &n) {
            return QStringView(tableText).mid(i).startsWith(n.first);
        });
        if (match == notations.end()) {
            out += tableText.at(i++);
        } else {
            out += match->second;
            // Skips the whole notation, so its first text must not be empty or i would stand
            // still.
            i += int(match->first.size());
        }
    }
    return out;
}
