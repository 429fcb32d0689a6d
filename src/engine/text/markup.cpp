/*
 * Turns lesson markup into data a printer can act on, and offers string helpers for measuring and
 * checking a text; nothing here draws. SplitColourSegments cuts a text at its backslash escapes
 * and gets the colour of each escape from MarkupColour by way of colourOrEnd. The helpers for
 * exponents, subscripts and blanks each work on one string, and no state is kept between calls.
 */
#include "engine/text/markup.h"

#include "platform/fatal.h"

namespace
{

// Letter i has its colour at index i of kColourValues. The letter z, at index 8, has no entry
// there, so MarkupColour has to handle it before indexing.
constexpr char kColourLetters[] = "bcgkmrwyz";
// Blue is the high byte and red the low one.
constexpr int32_t kColourValues[] = {
    0xFF0000, // b blue
    0xFFFF00, // c cyan
    0x00FF00, // g green
    0x000000, // k black
    0xFF00FF, // m magenta
    0x0000FF, // r red
    0xFFFFFF, // w white
    0x00FFFF, // y yellow
};

// Relies on EndProgram not returning, since the dereference needs a colour.
int32_t colourOrEnd(const QString &letter, int32_t normalColour)
{
    const std::optional<int32_t> colour = MarkupColour(letter, normalColour);
    if (!colour)
        pf::EndProgram();
    return *colour;
}

} // namespace

std::optional<int32_t> MarkupColour(const QString &letter, int32_t normalColour)
{
    if (letter.isEmpty())
        return kColourValues[0];
    if (letter.size() != 1)
        return std::nullopt;
    const QChar c = letter.at(0).toLower();
    for (int i = 0; i < 9; ++i) {
        if (c == QLatin1Char(kColourLetters[i]))
            return i == 8 ? normalColour : kColourValues[i];
    }
    return std::nullopt;
}

// With normal colour N, "ab\rcd" gives "ab" in N and "cd" in red; "\rab" gives "ab" in red alone,
// with no empty segment in front.
std::vector<ColourSegment> SplitColourSegments(const QString &s, int32_t normalColour)
{
    const QChar escape('\\');
    if (!s.contains(escape))
        return {{s, normalColour}};

    std::vector<ColourSegment> segments;
    QString rest = s;
    if (rest.startsWith(escape)) {
        segments.push_back({QString(), colourOrEnd(rest.mid(1, 1), normalColour)});
        rest = rest.mid(2);
    } else {
        segments.push_back({QString(), normalColour});
    }

    const int n = static_cast<int>(rest.size());
    for (int i = 0; i < n; ++i) {
        if (rest.at(i) != escape) {
            segments.back().text += rest.at(i);
            continue;
        }
        // Steps onto the letter, which the loop's own increment then passes, so it stays out of
        // the text. After a final backslash i equals n, mid returns an empty letter, and an empty
        // blue segment is added.
        ++i;
        if (i == n - 1) // the letter is the last character: the escape has no effect
            break;
        segments.push_back({QString(), colourOrEnd(rest.mid(i, 1), normalColour)});
    }
    return segments;
}

// One character replaces one, so positions in the result are positions in s: "x^a b^ c" becomes
// "x^aXb^ c", and a search for blanks finds those outside the runs.
QString MaskSpacesInExponents(const QString &s)
{
    QString out = s;
    bool inExponent = false;
    bool inSubscript = false;
    for (QChar &c : out) {
        if (c == kExponentMarker)
            inExponent = !inExponent;
        else if (c == kSubscriptMarker)
            inSubscript = !inSubscript;
        else if (c == QChar(' ') && (inExponent || inSubscript))
            c = QChar('X');
    }
    return out;
}

QString StripExponentMarkers(const QString &s)
{
    QString out = s;
    out.remove(kExponentMarker);
    out.remove(kSubscriptMarker);
    return out;
}

bool ExponentMarkersBalanced(const QString &s)
{
    bool inExponent = false;
    bool inSubscript = false;
    for (const QChar c : s) {
        if (c == kExponentMarker) {
            if (inSubscript)
                return false;
            inExponent = !inExponent;
        } else if (c == kSubscriptMarker) {
            if (inExponent)
                return false;
            inSubscript = !inSubscript;
        }
    }
    // The loop rejects crossed runs; the counts reject a run left open, as in "x^2" with its
    // single caret.
    return s.count(kExponentMarker) % 2 == 0 && s.count(kSubscriptMarker) % 2 == 0;
}

QString CollapseDoubleSpaces(const QString &s)
{
    QString out = s;
    // One pass can leave pairs behind, hence the loop: five blanks become three, then two, then
    // one.
    while (out.contains(QStringLiteral("  ")))
        out.replace(QStringLiteral("  "), QStringLiteral(" "));
    return out;
}
