#pragma once
// Polynomials for the tests of the product and quotient lessons, with arithmetic of their own
// (the lessons' answers are checked against it, never against the lessons' own code): the
// coefficients, constant first, without zeros at the high end; the zero polynomial is empty.

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <vector>

using Poly = std::vector<int>;

inline Poly Trimmed(Poly p)
{
    while (!p.empty() && p.back() == 0)
        p.pop_back();
    return p;
}

inline Poly Times(const Poly &a, const Poly &b)
{
    if (a.empty() || b.empty())
        return {};
    Poly p(a.size() + b.size() - 1, 0);
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < b.size(); ++j)
            p[i + j] += a[i] * b[j];
    return Trimmed(p);
}

inline Poly Plus(const Poly &a, const Poly &b, int sign = 1)
{
    Poly p(std::max(a.size(), b.size()), 0);
    for (size_t i = 0; i < a.size(); ++i)
        p[i] += a[i];
    for (size_t i = 0; i < b.size(); ++i)
        p[i] += sign * b[i];
    return Trimmed(p);
}

inline Poly Minus(const Poly &a, const Poly &b)
{
    return Plus(a, b, -1);
}

inline Poly Derivative(const Poly &a)
{
    Poly p;
    for (size_t k = 1; k < a.size(); ++k)
        p.push_back(int(k) * a[k]);
    return Trimmed(p);
}

// The coefficients of a polynomial code (character k is 128 + the coefficient of x^k).
inline Poly FromCode(const QString &code)
{
    Poly p;
    for (QChar c : code)
        p.push_back(c.unicode() - 128);
    return Trimmed(p);
}

// A polynomial in x as a transcript shows it ("^(-)6x^(2)-2x-10", "⁻x+2", "0"), or nothing when
// the text is not one: every term but the first starts with its sign, a coefficient of 1 is
// written only in the constant, and no power is written twice.
inline std::optional<Poly> ParsePoly(QString text)
{
    text.replace(QStringLiteral("^(-)"), QStringLiteral("-")).replace(QChar(0x207B), u'-');
    if (text == QLatin1String("0"))
        return Poly{};
    static const QRegularExpression term(QStringLiteral("([+-]?)(\\d*)(x(?:\\^\\((\\d)\\))?)?"));
    Poly p;
    std::vector<bool> seen;
    int at = 0;
    while (at < text.size()) {
        const auto m = term.match(text, at, QRegularExpression::NormalMatch,
                                  QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch() || m.capturedLength() == 0 ||
            m.capturedLength(1) + m.capturedLength(2) + m.capturedLength(3) == 0)
            return std::nullopt;
        if (at > 0 && m.captured(1).isEmpty())
            return std::nullopt;
        const bool hasX = !m.captured(3).isEmpty();
        if (m.captured(2) == QLatin1String("1") && hasX)
            return std::nullopt;
        if (m.captured(2).isEmpty() && !hasX)
            return std::nullopt;
        const int sign = m.captured(1) == QLatin1String("-") ? -1 : 1;
        const int value = sign * (m.captured(2).isEmpty() ? 1 : m.captured(2).toInt());
        const size_t power = !hasX ? 0 : m.captured(4).isEmpty() ? 1 : m.captured(4).toUInt();
        if (value == 0)
            return std::nullopt;
        if (p.size() <= power) {
            p.resize(power + 1, 0);
            seen.resize(power + 1, false);
        }
        if (seen[power])
            return std::nullopt;
        seen[power] = true;
        p[power] = value;
        at += m.capturedLength();
    }
    return Trimmed(p);
}

// A factor of the product and quotient lessons: a + bx or a + cx^2, each coefficient from -5 to
// 5 and not 0.
inline bool IsRuleFactor(const Poly &f)
{
    const auto ok = [](int c) { return c != 0 && c >= -5 && c <= 5; };
    if (f.size() == 2)
        return ok(f[0]) && ok(f[1]);
    return f.size() == 3 && ok(f[0]) && f[1] == 0 && ok(f[2]);
}

// Exponent markup as a transcript reads it: "^-^x^2^" is "^(-)x^(2)".
inline QString CaretsAsTranscript(const QString &markup)
{
    QString out;
    bool raised = false;
    for (QChar c : markup) {
        if (c == u'^') {
            out += raised ? QStringLiteral(")") : QStringLiteral("^(");
            raised = !raised;
        } else {
            out += c;
        }
    }
    return out;
}

// u and v of the statement line "y = (u)<separator>(v)" of a window's transcript.
inline bool ReadStatementFactors(const QString &window, const QString &separator, Poly &u, Poly &v)
{
    for (const QString &line : window.split(u'\n')) {
        const QString t = line.trimmed();
        if (!t.startsWith(QStringLiteral("y = (")) || !t.endsWith(u')'))
            continue;
        const QStringList parts = t.mid(5, t.size() - 6).split(separator);
        if (parts.size() != 2)
            return false;
        const auto pu = ParsePoly(parts[0]), pv = ParsePoly(parts[1]);
        if (!pu || !pv)
            return false;
        u = *pu;
        v = *pv;
        return true;
    }
    return false;
}
