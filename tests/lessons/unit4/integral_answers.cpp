/*
 * Reads a printed antiderivative into terms and compares two such sums by value. ReadShownSum
 * strips the blanks and the closing +C, splits at the plus signs and hands each part to ReadTerm;
 * one unreadable part rejects the whole text. SameValue brings both sides to one reduced fraction
 * per power, so term order and unreduced fractions make no difference.
 */
#include "integral_answers.h"

#include <QRegularExpression>
#include <QStringList>
#include <map>
#include <numeric>

namespace
{

// One term: "(7x^(3))/(4)", "7x^(4)", "x", "2x".
std::optional<ShownTerm> ReadTerm(const QString &s)
{
    static const QRegularExpression fraction(
        QStringLiteral("^\\((\\d*)x(?:\\^\\((\\d+)\\))?\\)/\\((\\d+)\\)$"));
    static const QRegularExpression plain(QStringLiteral("^(\\d*)x(?:\\^\\((\\d+)\\))?$"));
    ShownTerm t;
    auto m = fraction.match(s);
    if (m.hasMatch()) {
        t.den = m.captured(3).toLongLong();
    } else {
        m = plain.match(s);
        if (!m.hasMatch())
            return std::nullopt;
    }
    // An empty capture means a coefficient or exponent of 1; the plain form keeps the default den
    // of 1.
    t.num = m.captured(1).isEmpty() ? 1 : m.captured(1).toLongLong();
    t.power = m.captured(2).isEmpty() ? 1 : m.captured(2).toInt();
    return t;
}

// The sum as power -> reduced (num, den).
std::map<int, std::pair<long long, long long>> Collected(const std::vector<ShownTerm> &terms)
{
    std::map<int, std::pair<long long, long long>> sum;
    for (const ShownTerm &t : terms) {
        // A new power starts at 0/1, and n and d refer into the map, so adding 1/2 and then 1/3
        // leaves 5/6 there.
        auto &[n, d] = sum.try_emplace(t.power, 0, 1).first->second;
        n = n * t.den + t.num * d;
        d *= t.den;
        const long long g = std::gcd(n, d);
        n /= g;
        d /= g;
    }
    // A power whose terms cancel must equal one that never appeared.
    std::erase_if(sum, [](const auto &entry) { return entry.second.first == 0; });
    return sum;
}

} // namespace

std::optional<std::vector<ShownTerm>> ReadShownSum(const QString &text)
{
    // Boxes print " + " or a "+" half a column from each side, which a transcript reads as "+".
    const QString packed = QString(text).remove(QLatin1Char(' '));
    if (!packed.endsWith(QStringLiteral("+C")))
        return std::nullopt;
    std::vector<ShownTerm> terms;
    for (const QString &part : packed.chopped(2).split(QLatin1Char('+'))) {
        const auto t = ReadTerm(part);
        if (!t)
            return std::nullopt;
        terms.push_back(*t);
    }
    return terms;
}

bool SameValue(const std::vector<ShownTerm> &a, const std::vector<ShownTerm> &b)
{
    return Collected(a) == Collected(b);
}
