#pragma once
// Reading the integration lessons' answers back from what their boxes show, and comparing them
// with an answer worked out in the test: c x^p + ... + C with whole or fractional c.

#include <QString>
#include <optional>
#include <vector>

// A term (num / den) x^power, kept as written (not reduced).
struct ShownTerm {
    long long num = 1;
    long long den = 1;
    int power = 0;
};

// The terms of a box's transcript ("(x^(6))/(6) + C", "5x^(4) + C", "2x+(x^(3))/(3)+C"),
// or nothing when the text is not such a sum ending in "+ C".
std::optional<std::vector<ShownTerm>> ReadShownSum(const QString &text);

// Whether two sums of terms have the same value (like powers added, fractions compared across).
bool SameValue(const std::vector<ShownTerm> &a, const std::vector<ShownTerm> &b);
