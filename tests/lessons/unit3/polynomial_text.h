#pragma once
// Reads a polynomial in one letter back from the text a lesson printed, so that tests can
// compare values instead of texts: "24t+8", "-1024x^(3)+196x^(2)+352x-21" (a transcript),
// "-126x" Chr(148) " + 24x" Chr(145) " - 2 " (raised-character codes) all work; blanks are
// ignored, and a term may repeat a power (its coefficients add up).

#include <QString>
#include <map>
#include <optional>

// Coefficients by power, zero ones left out; empty when the text is not such a polynomial.
using Polynomial = std::map<int, long long>;

std::optional<Polynomial> ParsePolynomial(const QString &text, QChar letter);

// The polynomial without its zero coefficients.
Polynomial Trimmed(const Polynomial &p);
Polynomial Multiply(const Polynomial &a, const Polynomial &b);
Polynomial Add(const Polynomial &a, const Polynomial &b);
Polynomial Derivative(const Polynomial &p);
// a(b(v)): b put into a.
Polynomial Compose(const Polynomial &a, const Polynomial &b);
