#pragma once
// Polynomials in one variable as the Product Rule and Quotient Rule lessons hold them: a
// polynomial code is a string whose character k (from 0) is the coefficient of x^k stored as the
// character of code 128 + coefficient, the constant first. "\x85\x83" (codes 133, 131) is 5 + 3x;
// the zero polynomial is the one character of code 128. Arithmetic can leave zero coefficients
// at the high end; they change nothing but the length.
//
// The lessons compute the key and the wrong answers of a problem with these operations and
// print the results through PolyToText.

#include "lesson/answer_cycle.h"
#include "lesson/kit/exact.h"

#include <QString>

namespace PolynomialCodes
{

// The code of the constant term and of each later power: 128 + coefficient.
inline constexpr int kZeroCode = 128;
// The raised minus that starts a text with a negative leading coefficient, and the raised digit
// 0 (a raised k is kRaisedDigitZero + k).
inline constexpr int kRaisedMinus = 130;
inline constexpr int kRaisedDigitZero = 143;

// The printable text: the highest power first, "+" and "-" between terms without blanks, a
// coefficient of 1 or -1 written only in the constant term, a negative leading coefficient with
// the raised minus and the exponents 2 to 9 as raised digits (ExponentCharsToCarets turns both
// into markup). A code whose coefficients are all 0 prints "0", the empty code the empty text.
QString PolyToText(const QString &code, QChar letter = QLatin1Char('x'));

// The product, sum, difference and derivative. A product or sum keeps the zero coefficients its
// operands' lengths give it at the high end; the derivative is one character shorter than its
// operand (the derivative of a constant is the empty code).
QString PolyMultiply(const QString &a, const QString &b);
QString PolyAdd(const QString &a, const QString &b);
QString PolySubtract(const QString &a, const QString &b);
QString PolyDerivative(const QString &a);

// The code without its zero coefficients at the high end (at least one character is kept, so
// the zero polynomial is the one character of code 128).
QString PolyNormalize(const QString &code);

// The value of a code, for comparing answers.
kit::Exact PolyValue(const QString &code, QChar letter = QLatin1Char('x'));

// The part of a text before its first character of code 128: the whole text when there is none.
QString StripAfterMarker(const QString &text);

// The text a worked solution prints for a code: PolyToText, the raised characters turned into
// exponent markup, cut at a stray zero character.
QString PolyMarkup(const QString &code);

// Makes the five answer codes of a problem different polynomials: each is normalised, then the
// lesson kit's choice check replaces a code (2 to 5; code 1 is the key and stays) equal in value
// to the key or to an earlier code by a random code as long as code 1, its coefficients drawn
// from -21 to 18 one draw each, constant first. A replacement is compared by its value, so one
// whose high coefficients come out 0 (and which prints like a shorter polynomial) cannot stay
// beside a box that prints the same; it is kept normalised.
void MakeChoicesDistinct(ChoiceTexts &choice);

} // namespace PolynomialCodes
