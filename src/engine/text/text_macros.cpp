/*
 * Rewrites shorthand in lesson text by plain search and replace, driven by tables whose order
 * matters. ExpandTextMacros runs the macro table first and the character escapes second, because
 * the expansions contain escapes themselves. It has to run before the colour escapes are read: the
 * colour reader would take the "\1" of a leftover "\129\" for a colour and end the program.
 * ExponentCharsToCarets is a separate step that turns single raised-character codes into caret
 * runs.
 */
#include "engine/text/text_macros.h"

#include <array>
#include <utility>

namespace
{

// The name includes both of its backslashes, so "\ST\" is not found inside "\TST\", and a lone
// colour escape such as "\r" matches no entry.
struct Macro {
    const char *name;
    const char *expansion;
};

// Applied in this order; the expansions still hold "~" and "\129\", which the substitutions
// that follow turn into the double quote and theta.
constexpr std::array<Macro, 39> kTextMacros = {{
    {"\\ST\\", "sin \\129\\"},
    {"\\TST\\", "~sin \\129\\~"},
    {"\\CT\\", "cos \\129\\"},
    {"\\TCT\\", "~cos \\129\\~"},
    {"\\TT\\", "tan \\129\\"},
    {"\\TTT\\", "~tan \\129\\~"},
    {"\\COTT\\", "cot \\129\\"},
    {"\\TCOTT\\", "~cot \\129\\~"},
    {"\\SECT\\", "sec \\129\\"},
    {"\\TSECT\\", "~sec \\129\\~"},
    {"\\CSCT\\", "csc \\129\\"},
    {"\\TCSCT\\", "~csc \\129\\~"},
    {"\\S2T\\", "sin^2^\\129\\"},
    {"\\TS2T\\", "~sin^2^\\129\\~"},
    {"\\C2T\\", "cos^2^\\129\\"},
    {"\\TC2T\\", "~cos^2^\\129\\~"},
    {"\\T2T\\", "tan^2^\\129\\"},
    {"\\TT2T\\", "~tan^2^\\129\\~"},
    {"\\COT2T\\", "cot^2^\\129\\"},
    {"\\TCOT2T\\", "~cot^2^\\129\\~"},
    {"\\SEC2T\\", "sec^2^\\129\\"},
    {"\\TSEC2T\\", "~sec^2^\\129\\~"},
    {"\\CSC2T\\", "csc^2^\\129\\"},
    {"\\TCSC2T\\", "~csc^2^\\129\\~"},
    {"\\1ST\\", "1/sin \\129\\"},
    {"\\T1ST\\", "~1/sin \\129\\~"},
    {"\\1CT\\", "1/cos \\129\\"},
    {"\\T1CT\\", "~1/cos \\129\\~"},
    {"\\1S2T\\", "1/sin^2^\\129\\"},
    {"\\T1S2T\\", "~1/sin^2^\\129\\~"},
    {"\\1C2T\\", "1/cos^2^\\129\\"},
    {"\\T1C2T\\", "~1/cos^2^\\129\\~"},
    {"\\TSTOCT\\", "~sin \\129\\/cos \\129\\~"},
    {"\\TS2TOC2T\\", "~sin^2^\\129\\/cos^2^\\129\\~"},
    {"\\TCTOST\\", "~cos \\129\\/sin \\129\\~"},
    {"\\TC2TOS2T\\", "~cos^2^\\129\\/sin^2^\\129\\~"},
    {"\\TS2TPC2T\\", "~sin^2^\\129\\ + cos^2^\\129\\~"},
    {"\\T1MS2T\\", "~1-sin^2^\\129\\~"},
    {"\\T1MC2T\\", "~1-cos^2^\\129\\~"},
}};

// The code is the character's own value, the same number the cell printer looks up when it draws
// special characters. The backquote and "\250\" both give the subscript marker.
struct Substitution {
    const char *text;
    int code;
};

// The character escapes, in this order after the macros.
constexpr std::array<Substitution, 8> kSubstitutions = {{
    {"~", 34},
    {"`", 250},
    {"\\248\\", 248},
    {"\\250\\", 250},
    {"\\129\\", 129},
    {"\\216\\", 216},
    {"\\249\\", 249},
    {"\\141\\", 141},
}};

QString code(int c)
{
    return QString(QChar(c));
}

} // namespace

QString ExpandTextMacros(const QString &s)
{
    QString out = s;
    // Matching is case-sensitive, so "\st\" stays as it is. For example, "\TST\" becomes "~sin
    // \129\~" here, and the next loop makes that a double quote, "sin ", character 129 and a
    // double quote.
    for (const Macro &m : kTextMacros)
        out.replace(QLatin1String(m.name), QLatin1String(m.expansion), Qt::CaseSensitive);
    for (const Substitution &sub : kSubstitutions)
        out.replace(QLatin1String(sub.text), code(sub.code), Qt::CaseSensitive);
    return out;
}

// Macros and numbered escapes such as "\129\" pass through unchanged.
QString ExpandQuoteMarks(const QString &s)
{
    QString out = s;
    out.replace(QChar('~'), QChar(34));
    return out;
}

QString ExponentCharsToCarets(const QString &s)
{
    // Codes 143 to 152 are the raised digits 0 to 9; the rest follow in this order.
    std::array<std::pair<int, QChar>, 19> raised{};
    // Ten digits fill entries 0 to 9 and the nine others entries 10 to 18; the array size and both
    // loop limits have to change together when a code is added.
    for (int d = 0; d <= 9; ++d)
        raised[d] = {143 + d, QChar('0' + d)};
    const std::pair<int, char> others[] = {{153, 'm'}, {154, 'n'}, {155, 'p'},
                                           {156, '.'}, {157, '+'}, {130, '-'},
                                           {179, '('}, {180, ')'}, {220, 'x'}};
    for (int i = 0; i < 9; ++i)
        raised[10 + i] = {others[i].first, QChar(others[i].second)};

    // The order of the codes does not matter here, since no replacement inserts a character that
    // is itself a code in the table. Codes 145 and 146 in a row become "^2^^3^", and deleting the
    // inner "^^" leaves the single run "^23^".
    QString out = s;
    for (const auto &[c, ch] : raised)
        out.replace(QChar(c), QStringLiteral("^") + ch + QStringLiteral("^"));
    // One left-to-right pass: runs that touch become one run, and empty pairs vanish.
    out.replace(QStringLiteral("^^"), QString());
    return out;
}
