/*
 * Does exact arithmetic in layers: vectors of 32-bit limbs carry signed whole numbers, two of
 * these make a fraction, and a map from letter powers to fractions makes a sum of terms. Each
 * layer keeps a normal form: no high zero limb, a positive denominator, no zero coefficient and no
 * zero power. Equality of sums depends on it, so new operations must keep it too. Division by zero
 * ends the program, while ValueOfCaretProduct returns no value for text it cannot read.
 */
#include "lesson/kit/exact.h"

#include "platform/fatal.h"
#include "platform/runtime.h"

#include <QStringList>

#include <algorithm>
#include <numeric>

namespace kit
{
namespace detail
{

namespace
{

using Limbs = std::vector<uint32_t>;

// Zero ends up as an empty vector, which is what isZero tests, and the limb count becomes a
// measure of size that compareMagnitude relies on.
void trim(Limbs &m)
{
    while (!m.empty() && m.back() == 0)
        m.pop_back();
}

int compareMagnitude(const Limbs &a, const Limbs &b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (size_t i = a.size(); i-- > 0;)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return 0;
}

Limbs addMagnitude(const Limbs &a, const Limbs &b)
{
    Limbs r(std::max(a.size(), b.size()) + 1, 0);
    uint64_t carry = 0;
    for (size_t i = 0; i < r.size(); ++i) {
        uint64_t s = carry;
        if (i < a.size())
            s += a[i];
        if (i < b.size())
            s += b[i];
        r[i] = static_cast<uint32_t>(s);
        carry = s >> 32;
    }
    trim(r);
    return r;
}

// a - b for |a| >= |b|.
Limbs subtractMagnitude(const Limbs &a, const Limbs &b)
{
    Limbs r(a.size(), 0);
    int64_t borrow = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int64_t d = static_cast<int64_t>(a[i]) - borrow - (i < b.size() ? b[i] : 0);
        // A negative difference borrows 2^32 from the next limb. For 2^32 - 1 the low limb is 0 -
        // 1, stored as 0xFFFFFFFF, and the high limb becomes 1 - 1 = 0 and is trimmed.
        borrow = d < 0 ? 1 : 0;
        if (d < 0)
            d += int64_t(1) << 32;
        r[i] = static_cast<uint32_t>(d);
    }
    trim(r);
    return r;
}

} // namespace

BigInt::BigInt(long long v)
{
    neg_ = v < 0;
    // The magnitude as unsigned, which also holds the smallest long long.
    unsigned long long m = neg_ ? 0ULL - static_cast<unsigned long long>(v) : v;
    while (m != 0) {
        mag_.push_back(static_cast<uint32_t>(m));
        m >>= 32;
    }
}

BigInt BigInt::operator-() const
{
    BigInt r = *this;
    // Zero keeps a plain sign, since the default equality compares neg_ too and would tell -0 from
    // 0.
    r.neg_ = !isZero() && !neg_;
    return r;
}

BigInt operator+(const BigInt &a, const BigInt &b)
{
    BigInt r;
    if (a.neg_ == b.neg_) {
        r.mag_ = addMagnitude(a.mag_, b.mag_);
        r.neg_ = a.neg_;
    } else if (compareMagnitude(a.mag_, b.mag_) >= 0) {
        // With unlike signs the smaller magnitude is taken from the larger, whose sign wins;
        // subtractMagnitude needs that order.
        r.mag_ = subtractMagnitude(a.mag_, b.mag_);
        r.neg_ = a.neg_;
    } else {
        r.mag_ = subtractMagnitude(b.mag_, a.mag_);
        r.neg_ = b.neg_;
    }
    // -5 + 5 arrives here with the sign of -5 and no limbs, so the sign is cleared.
    if (r.isZero())
        r.neg_ = false;
    return r;
}

BigInt operator*(const BigInt &a, const BigInt &b)
{
    BigInt r;
    if (a.isZero() || b.isZero())
        return r;
    r.mag_.assign(a.mag_.size() + b.mag_.size(), 0);
    for (size_t i = 0; i < a.mag_.size(); ++i) {
        uint64_t carry = 0;
        for (size_t j = 0; j < b.mag_.size(); ++j) {
            // The largest case, (2^32 - 1)^2 + 2(2^32 - 1), is 2^64 - 1, so product, earlier limb
            // and carry together fit in 64 bits.
            const uint64_t t = static_cast<uint64_t>(a.mag_[i]) * b.mag_[j] + r.mag_[i + j] + carry;
            r.mag_[i + j] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        // No earlier row has written this limb, so the carry is stored rather than added.
        r.mag_[i + b.mag_.size()] = static_cast<uint32_t>(carry);
    }
    trim(r.mag_);
    r.neg_ = a.neg_ != b.neg_;
    return r;
}

bool BigInt::toInt64(long long &out) const
{
    if (mag_.size() > 2)
        return false;
    uint64_t m = 0;
    for (size_t i = mag_.size(); i-- > 0;)
        m = (m << 32) | mag_[i];
    // Also refuses the smallest long long, whose magnitude is 2^63. On failure out is left as it
    // was.
    if (m > static_cast<uint64_t>(INT64_MAX))
        return false;
    out = neg_ ? -static_cast<long long>(m) : static_cast<long long>(m);
    return true;
}

QString BigInt::toString() const
{
    if (isZero())
        return QStringLiteral("0");
    Limbs m = mag_;
    QString digits;
    while (!m.empty()) {
        // Divides m by 10 in place; the remainder is the next digit from the right.
        uint64_t rest = 0;
        for (size_t i = m.size(); i-- > 0;) {
            const uint64_t cur = (rest << 32) | m[i];
            m[i] = static_cast<uint32_t>(cur / 10);
            rest = cur % 10;
        }
        trim(m);
        digits.prepend(QChar(u'0' + static_cast<char16_t>(rest)));
    }
    return neg_ ? QLatin1Char('-') + digits : digits;
}

Rational::Rational(const BigInt &num, const BigInt &den) : num_(num), den_(den)
{
    if (den_.isZero())
        pf::EndWithMessage(QStringLiteral("Exact value: division by 0"));
    // The sign moves to the numerator, so 6/-4 becomes -6/4 and, after the gcd step, -3/2.
    if (den_.isNegative()) {
        num_ = -num_;
        den_ = -den_;
    }
    // Larger parts stay unreduced, which is why equality of fractions cross-multiplies instead of
    // comparing the parts. Zero becomes 0/1, because gcd(0, d) is d.
    long long n = 0, d = 0;
    if (num_.toInt64(n) && den_.toInt64(d) && n != INT64_MIN) {
        const long long g = std::gcd(n, d);
        num_ = BigInt(n / g);
        den_ = BigInt(d / g);
    }
}

Rational Rational::inverse() const
{
    return Rational(den_, num_);
}

Rational operator+(const Rational &a, const Rational &b)
{
    return Rational(a.num_ * b.den_ + b.num_ * a.den_, a.den_ * b.den_);
}

Rational operator*(const Rational &a, const Rational &b)
{
    return Rational(a.num_ * b.num_, a.den_ * b.den_);
}

QString Rational::toString() const
{
    if (den_ == BigInt(1))
        return num_.toString();
    return num_.toString() + QLatin1Char('/') + den_.toString();
}

} // namespace detail

using detail::Rational;

Exact::Exact(long long n)
{
    addTerm({}, Rational(n));
}

Exact Exact::fraction(long long num, long long den)
{
    Exact r;
    r.addTerm({}, Rational(num, den));
    return r;
}

Exact Exact::letter(QChar x, int exponent)
{
    Exact r;
    Powers p;
    // Power 0 leaves the key empty, and the empty key is the constant term, so x^0 equals the
    // number 1.
    if (exponent != 0)
        p[x.unicode()] = exponent;
    r.addTerm(p, Rational(1));
    return r;
}

Exact Exact::power(long long base, int exponent)
{
    return Exact(base).pow(exponent);
}

Exact Exact::polynomial(QChar x, std::initializer_list<Exact> coefficients)
{
    Exact r;
    int k = 0;
    for (const Exact &c : coefficients)
        r = r + c * letter(x, k++);
    return r;
}

void Exact::addTerm(const Powers &powers, const Rational &c)
{
    auto it = terms_.find(powers);
    if (it == terms_.end()) {
        if (!c.isZero())
            terms_.emplace(powers, c);
        return;
    }
    // Like terms merge here, and a sum of 0 removes the term; otherwise x - x would differ from 0.
    it->second = it->second + c;
    if (it->second.isZero())
        terms_.erase(it);
}

Exact Exact::operator-() const
{
    Exact r;
    for (const auto &[p, c] : terms_)
        r.terms_.emplace(p, -c);
    return r;
}

Exact operator+(const Exact &a, const Exact &b)
{
    Exact r = a;
    for (const auto &[p, c] : b.terms_)
        r.addTerm(p, c);
    return r;
}

Exact operator*(const Exact &a, const Exact &b)
{
    Exact r;
    for (const auto &[pa, ca] : a.terms_) {
        for (const auto &[pb, cb] : b.terms_) {
            Exact::Powers p = pa;
            // Adds the powers letter by letter and drops those that reach 0, so x^2 times x^-2
            // lands on the constant key.
            for (const auto &[x, e] : pb)
                if ((p[x] += e) == 0)
                    p.erase(x);
            r.addTerm(p, ca * cb);
        }
    }
    return r;
}

Exact operator/(const Exact &a, const Exact &b)
{
    if (b.terms_.size() != 1)
        pf::EndWithMessage(QStringLiteral("Exact value: division by ") +
                           (b.terms_.empty() ? QStringLiteral("0") : QStringLiteral("a sum")));
    return a * b.pow(-1);
}

Exact Exact::pow(int exponent) const
{
    if (exponent < 0) {
        if (terms_.size() != 1)
            pf::EndWithMessage(QStringLiteral("Exact value: a negative power of ") +
                               (terms_.empty() ? QStringLiteral("0") : QStringLiteral("a sum")));
        // Turns the one term over and raises it to the positive power: (2x)^-3 becomes (1/2
        // x^-1)^3 = 1/8 x^-3.
        const auto &[p, c] = *terms_.begin();
        Exact r;
        Powers inverse;
        for (const auto &[x, e] : p)
            inverse[x] = -e;
        r.addTerm(inverse, c.inverse());
        return r.pow(-exponent);
    }
    // Squaring keeps large powers (15^210) quick.
    Exact result(1), base = *this;
    // Each binary digit 1 of the exponent multiplies in the current square: 13 = 8 + 4 + 1 takes
    // base^1, base^4 and base^8. Exponent 0 skips the loop and gives 1, even for a base of 0.
    for (int e = exponent; e > 0; e /= 2) {
        if (e % 2 == 1)
            result = result * base;
        if (e > 1)
            base = base * base;
    }
    return result;
}

bool operator==(const Exact &a, const Exact &b)
{
    return a.terms_ == b.terms_;
}

QString Exact::toString() const
{
    if (terms_.empty())
        return QStringLiteral("0");
    QStringList parts;
    // Highest total power first reads like a polynomial.
    for (auto it = terms_.crbegin(); it != terms_.crend(); ++it) {
        QString t = it->second.toString();
        for (const auto &[x, e] : it->first)
            t += QChar(x) + (e == 1 ? QString() : QLatin1Char('^') + QString::number(e));
        parts.append(t);
    }
    return parts.join(QStringLiteral(" + "));
}

std::optional<Exact> ValueOfCaretProduct(const QString &caretText)
{
    static const QChar dot = pf::Chr(248).at(0);
    static const QChar raisedMinus = pf::Chr(130).at(0);
    QString s = caretText;
    // The minus is taken off first and put back last, so it stays outside any power: -2^2^ gives
    // -4. A leading 1/ covers the whole rest, so 1/2x means 1/(2x).
    const bool negative = s.startsWith(QLatin1Char('-'));
    if (negative)
        s = s.mid(1);
    const bool reciprocal = s.startsWith(QStringLiteral("1/"));
    if (reciprocal)
        s = s.mid(2);
    qsizetype i = 0;
    // The exponent run after a factor, if any: ^digits^ with an optional minus.
    const auto readExponent = [&](int &e) {
        // Without a caret the power is 1 and i stays put; with one, i moves past the closing
        // caret. A missing closing caret or an inner text that is not a whole number fails.
        e = 1;
        if (i >= s.size() || s[i] != QLatin1Char('^'))
            return true;
        const qsizetype close = s.indexOf(QLatin1Char('^'), i + 1);
        if (close < 0)
            return false;
        QString inner = s.mid(i + 1, close - i - 1);
        inner.replace(raisedMinus, QLatin1Char('-'));
        bool ok = false;
        e = inner.toInt(&ok);
        i = close + 1;
        return ok;
    };
    Exact value(1);
    bool any = false;
    bool zero = false;
    while (i < s.size()) {
        const QChar c = s[i];
        int e = 1;
        if (c == dot) {
            ++i;
            continue;
        }
        if (c.isDigit()) {
            const qsizetype start = i;
            while (i < s.size() && s[i].isDigit())
                ++i;
            bool ok = false;
            const long long factor = s.mid(start, i - start).toLongLong(&ok);
            // Catches numbers too big for long long, and 0 to a negative power, for which
            // Exact::pow would end the program.
            if (!ok || !readExponent(e) || (factor == 0 && e < 0))
                return std::nullopt;
            zero = zero || factor == 0;
            value = value * Exact::power(factor, e);
        } else if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) {
            ++i;
            if (!readExponent(e))
                return std::nullopt;
            value = value * Exact::letter(c, e);
        } else {
            return std::nullopt;
        }
        any = true;
    }
    // Empty text and dots alone set no factor, and 1/0 is stopped before pow(-1) could end the
    // program.
    if (!any || (reciprocal && zero))
        return std::nullopt;
    if (reciprocal)
        value = value.pow(-1);
    return negative ? -value : value;
}

} // namespace kit
