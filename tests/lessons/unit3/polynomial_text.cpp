/*
 * Parsing yields a map from power to coefficient, and the arithmetic works on such maps. The
 * parser first rewrites raised-digit codes into the ^(n) form, then reads signed terms from left
 * to right and adds each into the map. Results go through Trimmed, because a leftover zero entry
 * would make two equal polynomials compare unequal.
 */
#include "polynomial_text.h"

std::optional<Polynomial> ParsePolynomial(const QString &text, QChar letter)
{
    // Codes 143 to 152 stand for the raised digits 0 to 9, so 148 becomes ^(5).
    QString s;
    for (QChar c : text) {
        const int code = c.unicode();
        if (code >= 143 && code <= 152)
            s += QStringLiteral("^(%1)").arg(code - 143);
        else if (c != QLatin1Char(' '))
            s += c;
    }
    if (s.isEmpty())
        return std::nullopt;
    if (s == QStringLiteral("0"))
        return Polynomial{};
    Polynomial p;
    int i = 0;
    while (i < s.size()) {
        int sign = 1;
        if (s[i] == '+' || s[i] == '-') {
            sign = s[i] == '-' ? -1 : 1;
            ++i;
        } else if (i > 0) {
            // Only the first term may omit its sign, so 2x3 is refused instead of passing as 2x+3.
            return std::nullopt;
        }
        // -1 marks a term without digits, which counts as coefficient 1 when the letter follows.
        long long number = -1;
        while (i < s.size() && s[i].isDigit()) {
            number = (number < 0 ? 0 : number * 10) + s[i].digitValue();
            ++i;
        }
        int power = 0;
        if (i < s.size() && s[i] == letter) {
            ++i;
            power = 1;
            if (s.mid(i, 2) == QStringLiteral("^(")) {
                const int close = s.indexOf(')', i);
                if (close < 0)
                    return std::nullopt;
                bool ok = false;
                power = s.mid(i + 2, close - i - 2).toInt(&ok);
                if (!ok)
                    return std::nullopt;
                i = close + 1;
            }
        } else if (number < 0) {
            return std::nullopt; // a sign with nothing after it
        }
        // A constant 1 passes, but 1x and 0x are refused.
        if (number == 0 || (number == 1 && power > 0))
            return std::nullopt; // never written by a lesson
        p[power] += sign * (number < 0 ? 1 : number);
    }
    return Trimmed(p);
}

Polynomial Trimmed(const Polynomial &p)
{
    Polynomial out;
    for (const auto &[power, c] : p)
        if (c != 0)
            out[power] = c;
    return out;
}

Polynomial Multiply(const Polynomial &a, const Polynomial &b)
{
    Polynomial out;
    for (const auto &[pa, ca] : a)
        for (const auto &[pb, cb] : b)
            out[pa + pb] += ca * cb;
    return Trimmed(out);
}

Polynomial Add(const Polynomial &a, const Polynomial &b)
{
    Polynomial out = a;
    for (const auto &[pb, cb] : b)
        out[pb] += cb;
    return Trimmed(out);
}

Polynomial Derivative(const Polynomial &p)
{
    Polynomial out;
    for (const auto &[power, c] : p)
        if (power > 0)
            out[power - 1] = c * power;
    return Trimmed(out);
}

Polynomial Compose(const Polynomial &a, const Polynomial &b)
{
    Polynomial out;
    for (const auto &[power, c] : a) {
        // Starts at the constant c and multiplies by b power times: 3x^2 with x+1 put in goes 3,
        // 3x+3, 3x^2+6x+3.
        Polynomial term{{0, c}};
        for (int k = 0; k < power; ++k)
            term = Multiply(term, b);
        out = Add(out, term);
    }
    return out;
}
