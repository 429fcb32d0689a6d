#pragma once
// Exact values for comparing the choices of a problem: a sum of terms, each a fraction times
// powers of letters. That covers whole numbers, fractions, a signed number times powers of
// letters (negative powers included, so 1/x^3 is x^-3) and polynomials in x with whole or
// fractional coefficients. Numbers have no size limit, so 15^210 and 15^211 are told apart.
//
//     using kit::Exact;
//     Exact key = Exact(8) * Exact::letter('x', 6);            // 8x^6
//     Exact slip = Exact::power(2, 3) * Exact::letter('x', 6);  // 2^3 x^6: the same value
//     Exact f = Exact::polynomial('x', {5, Exact::fraction(-1, 2), 3}); // 3x^2 - 1/2 x + 5
//     key == slip;                                              // true
//
// Lessons build the value of each choice from the numbers they drew, or, for choices that are
// products of powers, read it from the choice's text with ValueOfCaretProduct.

#include <QChar>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <vector>

namespace kit
{

namespace detail
{
// A signed whole number of any size (what the comparisons need: add, subtract, multiply).
class BigInt
{
  public:
    BigInt() = default;
    BigInt(long long v);
    bool isZero() const { return mag_.empty(); }
    bool isNegative() const { return neg_; }
    BigInt operator-() const;
    friend BigInt operator+(const BigInt &a, const BigInt &b);
    friend BigInt operator-(const BigInt &a, const BigInt &b) { return a + -b; }
    friend BigInt operator*(const BigInt &a, const BigInt &b);
    friend bool operator==(const BigInt &a, const BigInt &b) = default;
    // The value when it fits in 64 bits.
    bool toInt64(long long &out) const;
    QString toString() const;

  private:
    bool neg_ = false;          // never true for zero
    std::vector<uint32_t> mag_; // little-endian limbs, no leading zero limb
};

// num / den with den > 0, reduced while both fit in 64 bits.
class Rational
{
  public:
    Rational(long long n = 0) : num_(n), den_(1) {}
    Rational(const BigInt &num, const BigInt &den);
    bool isZero() const { return num_.isZero(); }
    Rational operator-() const { return Rational(-num_, den_); }
    Rational inverse() const; // the value must not be 0
    friend Rational operator+(const Rational &a, const Rational &b);
    friend Rational operator*(const Rational &a, const Rational &b);
    friend bool operator==(const Rational &a, const Rational &b)
    {
        return a.num_ * b.den_ == b.num_ * a.den_;
    }
    QString toString() const;

  private:
    BigInt num_, den_;
};
} // namespace detail

class Exact
{
  public:
    // 0.
    Exact() = default;
    // A whole number.
    Exact(long long n);
    Exact(int n) : Exact(static_cast<long long>(n)) {}
    // num / den; den must not be 0.
    static Exact fraction(long long num, long long den);
    // A letter to a whole power (negative powers allowed).
    static Exact letter(QChar x, int exponent = 1);
    // base^exponent; a negative exponent gives the reciprocal (base must not then be 0).
    static Exact power(long long base, int exponent);
    // c0 + c1 x + c2 x^2 + ...: the coefficients from the constant up.
    static Exact polynomial(QChar x, std::initializer_list<Exact> coefficients);

    Exact operator-() const;
    friend Exact operator+(const Exact &a, const Exact &b);
    friend Exact operator-(const Exact &a, const Exact &b) { return a + -b; }
    friend Exact operator*(const Exact &a, const Exact &b);
    // Division by one term (a number or a number times powers of letters) other than 0.
    friend Exact operator/(const Exact &a, const Exact &b);
    // A sum to a power from 0 up; one term to any whole power (not 0 to a negative one).
    Exact pow(int exponent) const;

    friend bool operator==(const Exact &a, const Exact &b);

    // The value written out for messages and test failures, e.g. "3x^2 + -1/2x + 5".
    QString toString() const;

  private:
    // The letters of a term with their powers (no power 0).
    using Powers = std::map<char16_t, int>;
    // Terms without a zero coefficient, so equal values have the same keys.
    std::map<Powers, detail::Rational> terms_;

    void addTerm(const Powers &powers, const detail::Rational &c);
};

// The value of a text in the caret markup the boxes print (an exponent run is ^...^) when it is
// a signed product of whole numbers and letters a to z, each with an optional whole exponent
// (the raised minus Chr(130) or "-" before its digits), joined by the dot Chr(248) or nothing,
// with an optional "-" and then "1/" in front: "-2^3^x^6^", "1/x^3^", "8" + Chr(248) + "y^4^".
// Anything else (a sum, "None of the above", "1/0") has no value.
std::optional<Exact> ValueOfCaretProduct(const QString &caretText);

} // namespace kit
