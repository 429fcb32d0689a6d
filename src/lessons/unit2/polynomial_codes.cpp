/*
 * Does arithmetic on polynomials held as strings: the character at index k is the coefficient of
 * the power k, shifted up by kZeroCode. Results are encoded through codeOf, which stops with a
 * message when a coefficient does not fit. Sums and differences can keep zeros at the high end
 * until PolyNormalize removes them, so equal polynomials may have different codes before that.
 * Text for the screen and exact values are both derived from the code, and MakeChoicesDistinct
 * compares answers by them.
 */
#include "lessons/unit2/polynomial_codes.h"

#include "engine/text/text_macros.h"
#include "engine/text/utilities.h"
#include "lesson/kit/five_choices.h"
#include "lesson/kit/random.h"
#include "platform/fatal.h"

#include <array>
#include <cstdlib>

namespace PolynomialCodes
{

namespace
{

// There is no range check: power must be below the length of the code.
int coefficientAt(const QString &code, int power)
{
    return code.at(power).unicode() - kZeroCode;
}

// A coefficient as its character; one outside what a character code holds is a programming
// error of the caller.
QChar codeOf(int coefficient)
{
    if (coefficient < -kZeroCode || coefficient > 255 - kZeroCode)
        pf::EndWithMessage(QStringLiteral("Polynomial coefficient out of range: ") +
                           QString::number(coefficient));
    return QChar(coefficient + kZeroCode);
}

bool allZero(const QString &code)
{
    for (QChar c : code)
        if (c.unicode() != kZeroCode)
            return false;
    return true;
}

// Zeros at the end are coefficients of higher powers, so the value stays the same. The length must
// not be below the code's own.
QString padded(const QString &code, int length)
{
    return code + QString(length - code.size(), QChar(kZeroCode));
}

} // namespace

// Writes the highest power first and leaves out zero terms and the factor 1: coefficients 3, -1, 2
// give 2x², then -x, then +3. An empty code gives an empty text, an all-zero one "0".
QString PolyToText(const QString &code, QChar letter)
{
    if (!code.isEmpty() && allZero(code))
        return QStringLiteral("0");
    const QString trimmed = PolyNormalize(code);
    QString text;
    for (int k = trimmed.size() - 1; k >= 0; --k) {
        const int c = coefficientAt(trimmed, k);
        if (c == 0)
            continue;
        // Only a leading negative term gets the raised minus; later signs join the terms.
        if (!text.isEmpty())
            text += QLatin1Char(c > 0 ? '+' : '-');
        else if (c < 0)
            text += QChar(kRaisedMinus);
        if (std::abs(c) != 1)
            text += NumStr(std::abs(c));
        else if (k == 0)
            text += QLatin1Char('1');
        if (k != 0) {
            text += letter;
            if (k != 1)
                text += QChar(kRaisedDigitZero + k);
        }
    }
    return text;
}

// (1 + 2x)(3 - x) sums to 3, -1 + 6 = 5 and -2, that is 3 + 5x - 2x^2.
QString PolyMultiply(const QString &a, const QString &b)
{
    // One sum per power, up to the degree 30 the lessons' products can reach.
    std::array<int, 31> coefSum{};
    const int length = a.size() + b.size() - 1;
    if (length > int(coefSum.size()))
        pf::EndWithMessage(QStringLiteral("Polynomial product of degree above 30"));
    for (int i = 0; i < a.size(); ++i)
        for (int j = 0; j < b.size(); ++j)
            coefSum[i + j] += coefficientAt(a, i) * coefficientAt(b, j);
    QString product;
    for (int k = 0; k < length; ++k)
        product += codeOf(coefSum[k]);
    return product;
}

QString PolyAdd(const QString &a, const QString &b)
{
    const int m = std::max(a.size(), b.size());
    const QString pa = padded(a, m), pb = padded(b, m);
    QString sum;
    for (int k = 0; k < m; ++k)
        sum += codeOf(coefficientAt(pa, k) + coefficientAt(pb, k));
    return sum;
}

QString PolySubtract(const QString &a, const QString &b)
{
    const int m = std::max(a.size(), b.size());
    const QString pa = padded(a, m), pb = padded(b, m);
    QString difference;
    for (int k = 0; k < m; ++k)
        difference += codeOf(coefficientAt(pa, k) - coefficientAt(pb, k));
    return difference;
}

// Shifts the powers down by one: 4 + 3x + 5x^2 becomes 3 + 10x. A constant gives an empty code,
// not a zero.
QString PolyDerivative(const QString &a)
{
    QString derivative;
    for (int k = 1; k < a.size(); ++k)
        derivative += codeOf(coefficientAt(a, k) * k);
    return derivative;
}

// Keeps at least one character, so that zero remains a polynomial with a text.
QString PolyNormalize(const QString &code)
{
    QString trimmed = code;
    while (trimmed.size() > 1 && trimmed.back().unicode() == kZeroCode)
        trimmed.chop(1);
    return trimmed;
}

kit::Exact PolyValue(const QString &code, QChar letter)
{
    kit::Exact value;
    for (int k = 0; k < code.size(); ++k) {
        const int c = coefficientAt(code, k);
        if (c != 0)
            value =
                value + (k == 0 ? kit::Exact(c) : kit::Exact(c) * kit::Exact::letter(letter, k));
    }
    return value;
}

QString StripAfterMarker(const QString &text)
{
    const int marker = text.indexOf(QChar(kZeroCode));
    return marker < 0 ? text : text.left(marker);
}

QString PolyMarkup(const QString &code)
{
    return StripAfterMarker(ExponentCharsToCarets(PolyToText(code)));
}

void MakeChoicesDistinct(ChoiceTexts &choice)
{
    for (int i = 1; i <= 5; ++i)
        choice(i) = PolyNormalize(choice(i));
    // Measured after normalising, so replacements do not exceed the first choice's degree.
    const int length = choice(1).size();
    const auto asChoice = [](const QString &code) {
        return kit::Choice{PolyToText(code), PolyValue(code)};
    };
    kit::FiveChoices check(3, 1);
    check.set(1, asChoice(choice(1)));
    for (int k = 2; k <= 5; ++k) {
        // The first choice has no such function and stays as it is. A replacement is written back
        // into choice, which keeps the caller's codes in step with what was checked.
        check.set(k, asChoice(choice(k)), [&choice, &asChoice, k, length] {
            QString replacement;
            for (int n = 0; n < length; ++n)
                replacement += QChar(kit::Draw(40, 107));
            choice(k) = PolyNormalize(replacement);
            return asChoice(choice(k));
        });
    }
    check.finish();
}

} // namespace PolynomialCodes
