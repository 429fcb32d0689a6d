#include "engine/text/exponents.h"

#include "engine/text/grid.h"
#include "engine/text/markup.h"
#include "engine/text/text_state.h"
#include "platform/fatal.h"

#include <vector>

namespace
{

constexpr int16_t kNormalSize = 20;

void checkSize(int16_t size)
{
    if (size < 10 || size > 15)
        pf::EndProgram();
}

using Placement = std::optional<RaisedPlacement> (*)(int16_t, QChar);

void printRaised(const QString &s, int16_t size, double raise, Placement placement)
{
    checkSize(size);
    if (s.isEmpty())
        return;
    GetCursorRowCol();
    const double r0 = gCurRow;
    const double c0 = gCurCol;
    for (int i = 1; i <= s.size(); ++i) {
        const QChar ch = s.at(i - 1);
        GetCursorRowCol();
        const std::optional<RaisedPlacement> place = placement(size, ch);
        if (place) {
            SetFontSize(size);
            Locate(gCurRow + place->rowOffset + raise, gCurCol + place->colOffset);
        }
        kbPrints(QString(ch));
        RestoreFontSize();
        Locate(r0, c0 + i);
    }
}

enum class RunKind { None, Plain, Exponent, Subscript };

struct Run {
    QString text;
    RunKind kind = RunKind::None;
};

} // namespace

std::optional<RaisedPlacement> ExponentPlacement(int16_t size, QChar ch)
{
    RaisedPlacement p{};
    switch (size) {
    case 10:
        p = ch == QChar('.') ? RaisedPlacement{-0.1, 0.05} : RaisedPlacement{0.05, 0.05};
        break;
    case 12:
        p = {-0.3, 0};
        break;
    case 14:
        p = ch == QChar('.') ? RaisedPlacement{-0.1, 0.05} : RaisedPlacement{0, 0};
        break;
    case 15:
        p = {-0.1, 0};
        break;
    default:
        return std::nullopt;
    }
    if (ch == QChar('p'))
        p.colOffset += 0.2;
    return p;
}

std::optional<RaisedPlacement> SubscriptPlacement(int16_t size, QChar ch)
{
    switch (size) {
    case 10:
        return ch == QChar('.') ? RaisedPlacement{0.6, 0.05} : RaisedPlacement{0.75, 0.05};
    case 12:
        return RaisedPlacement{0.4, 0};
    case 14:
        return ch == QChar('.') ? RaisedPlacement{0.6, 0.05} : RaisedPlacement{0.7, 0.1};
    case 15:
        return RaisedPlacement{0.6, 0};
    default:
        return std::nullopt;
    }
}

void kbPrintExponent1(const QString &s, int16_t size, double raise)
{
    printRaised(s, size, raise, &ExponentPlacement);
}

void kbPrintSubscript1(const QString &s, int16_t size, double raise)
{
    printRaised(s, size, raise, &SubscriptPlacement);
}

void kbPrintExponentExpression(const QString &s, int16_t size, double raise)
{
    if (!ExponentMarkersBalanced(s)) {
        pf::EndWithMessage(QStringLiteral("An incorrect number of ^ or Chr$(250) characters "
                                          "appears in the string \r\n"
                                          "supplied to SUB kbPrintExponentExpression"));
    }

    // Every marker opens a new run; a run that never receives a character keeps no kind.
    std::vector<Run> runs;
    bool inExponent = false;
    bool inSubscript = false;
    for (const QChar c : s) {
        if (c == kExponentMarker) {
            runs.emplace_back();
            inExponent = !inExponent;
        } else if (c == kSubscriptMarker) {
            runs.emplace_back();
            inSubscript = !inSubscript;
        } else {
            if (runs.empty())
                runs.emplace_back();
            runs.back().text += c;
            runs.back().kind = inExponent    ? RunKind::Exponent
                               : inSubscript ? RunKind::Subscript
                                             : RunKind::Plain;
        }
    }
    if (runs.empty())
        return;
    if (runs.size() > 1 && runs.back().text.isEmpty())
        runs.pop_back(); // the text ended with a closing marker

    for (const Run &run : runs) {
        switch (run.kind) {
        case RunKind::Plain:
            kbPrints(run.text);
            break;
        case RunKind::Exponent:
            kbPrintExponent1(run.text, size, raise);
            break;
        case RunKind::Subscript:
            kbPrintSubscript1(run.text, size, raise);
            break;
        case RunKind::None: // two markers in a row: an empty exponent or subscript
            pf::EndProgram();
        }
    }
}
