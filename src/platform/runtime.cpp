/*
 * Rounds and range-checks numbers, turns them into text and back, and cuts, searches and recases
 * strings. Mod and IntDiv take their operands through CLng, which rounds before it tests the
 * range. Str and StrSingle share one formatter, and Val is TryVal with a missing result turned
 * into a fatal overflow. Parsing pulls characters through a ValReader that lives for one call.
 */
#include "platform/runtime.h"

#include <optional>

#include "platform/cp1252.h"
#include "platform/fatal.h"

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace pf
{

namespace
{

[[noreturn]] void invalidArgument()
{
    EndWithMessage(QStringLiteral("Invalid procedure call or argument"));
}

[[noreturn]] void overflow()
{
    EndWithMessage(QStringLiteral("Overflow"));
}

// printf's %G is the runtime's format up to cosmetics: it drops trailing zeros and switches to
// the exponent form below 1E-04 and from 1E+<digits> on, with a two-digit exponent at least.
QString formatNumber(double value, int significantDigits)
{
    if (!std::isfinite(value))
        overflow();
    // Zero needs its own exit: it would miss the blank added below for values above 0, and -0
    // would print a sign.
    if (value == 0.0)
        return QStringLiteral(" 0"); // also -0
    char buffer[64];
    // -0.25 prints as "-0.25" and loses the zero at index 1; 0.5 prints as "0.5", shrinks to ".5"
    // and gains its blank last. Exponent forms start with a nonzero digit, so neither prefix test
    // touches them.
    std::snprintf(buffer, sizeof buffer, "%.*G", significantDigits, value);
    QString text = QString::fromLatin1(buffer);
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    if (value > 0)
        text.prepend(QLatin1Char(' '));
    return text;
}

bool isValBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

// Reads the characters of text one by one, skipping the blanks that Val ignores.
class ValReader
{
  public:
    // Skipping here and after each advance keeps peek off blanks, so "1 2" reads as 12.
    explicit ValReader(const QString &text) : text_(text) { skipBlanks(); }
    // The end reads as a null character, which is no digit, sign or letter, so the parsing loops
    // stop there without a length test.
    char16_t peek() const { return pos_ < text_.size() ? text_[pos_].unicode() : u'\0'; }
    void advance()
    {
        ++pos_;
        skipBlanks();
    }

  private:
    void skipBlanks()
    {
        while (pos_ < text_.size() && isValBlank(text_[pos_].unicode()))
            ++pos_;
    }
    // Refers to the caller's string, which must outlive the reader.
    const QString &text_;
    qsizetype pos_ = 0;
};

bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

int radixDigit(char16_t c, int radix)
{
    int d = -1;
    if (isAsciiDigit(c))
        d = c - u'0';
    else if (c >= u'a' && c <= u'f')
        d = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        d = c - u'A' + 10;
    // Digits too large for the radix are refused too: '9' is not below 8, so it ends an octal
    // number.
    return d < radix ? d : -1;
}

// nullopt when the number does not fit.
std::optional<double> valRadix(ValReader &reader, int radix)
{
    uint64_t value = 0;
    for (int d = radixDigit(reader.peek(), radix); d >= 0; d = radixDigit(reader.peek(), radix)) {
        value = value * radix + d;
        // Testing after each digit keeps value within 32 bits before the next multiplication, so
        // the 64-bit accumulator cannot wrap.
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
        reader.advance();
    }
    // The value decides the width, not the digit count: "&H8000" and "&H08000" are both -32768,
    // while "&H10000" is 65536. No digits give 0.
    if (value <= 0xFFFF)
        return static_cast<int16_t>(static_cast<uint16_t>(value));
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

QString caseMapped(const QString &text, bool upper)
{
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char16_t code = out[i].unicode();
        if (code > 0xFF)
            continue;
        // Case is looked up in Unicode, so the code goes there and back: 154 becomes U+0161, whose
        // upper case U+0160 returns as 138.
        const QChar u(Cp1252ToUnicode(code));
        const QChar mapped = upper ? u.toUpper() : u.toLower();
        const int back = UnicodeToCp1252(mapped.unicode());
        if (back >= 0)
            out[i] = QChar(back);
    }
    return out;
}

} // namespace

double RoundHalfEven(double value)
{
    // The default floating-point environment rounds to nearest, ties to even.
    return std::nearbyint(value);
}

int16_t CInt(double value)
{
    const double r = RoundHalfEven(value);
    // The test follows rounding, so 32767.4 passes as 32767 while 32767.5 becomes 32768 and fails.
    // The negated form also catches NaN, and the cast below is undefined outside the range.
    if (!(r >= -32768.0 && r <= 32767.0))
        overflow();
    return static_cast<int16_t>(r);
}

int32_t CLng(double value)
{
    const double r = RoundHalfEven(value);
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        overflow();
    return static_cast<int32_t>(r);
}

double Int(double value)
{
    return std::floor(value);
}

double Fix(double value)
{
    return std::trunc(value);
}

int32_t Mod(double a, double b)
{
    // Held in 64 bits because -2147483648 % -1 overflows in 32-bit arithmetic.
    const int64_t dividend = CLng(a);
    const int64_t divisor = CLng(b);
    if (divisor == 0)
        EndWithMessage(QStringLiteral("Division by zero"));
    return static_cast<int32_t>(dividend % divisor); // C++ keeps the dividend's sign too
}

int32_t IntDiv(double a, double b)
{
    const int64_t dividend = CLng(a);
    const int64_t divisor = CLng(b);
    if (divisor == 0)
        EndWithMessage(QStringLiteral("Division by zero"));
    const int64_t quotient = dividend / divisor;
    // Only the upper bound needs a test, since dividing by a nonzero integer never increases the
    // magnitude.
    if (quotient > std::numeric_limits<int32_t>::max())
        overflow(); // -2147483648 \ -1
    return static_cast<int32_t>(quotient);
}

QString Str(double value)
{
    return formatNumber(value, 15);
}

QString StrSingle(float value)
{
    return formatNumber(static_cast<double>(value), 7);
}

double Val(const QString &text)
{
    const std::optional<double> value = TryVal(text);
    if (!value)
        overflow();
    return *value;
}

std::optional<double> TryVal(const QString &text)
{
    ValReader reader(text);
    // The prefix is looked for before any sign, so "-&H10" takes the path below, finds no digit
    // after the sign and gives 0.
    if (reader.peek() == u'&') {
        reader.advance();
        const char16_t kind = reader.peek();
        if (kind == u'H' || kind == u'h') {
            reader.advance();
            return valRadix(reader, 16);
        }
        if (kind == u'O' || kind == u'o') {
            reader.advance();
            return valRadix(reader, 8);
        }
        return 0.0;
    }

    // Collect the number in C syntax and let strtod do the correctly rounded conversion.
    std::string number;
    if (reader.peek() == u'-' || reader.peek() == u'+') {
        number += static_cast<char>(reader.peek());
        reader.advance();
    }
    // Shared by both sides of the point, so ".5" and "5." are numbers but "-." is not.
    bool anyDigit = false;
    while (isAsciiDigit(reader.peek())) {
        number += static_cast<char>(reader.peek());
        anyDigit = true;
        reader.advance();
    }
    if (reader.peek() == u'.') {
        number += '.';
        reader.advance();
        while (isAsciiDigit(reader.peek())) {
            number += static_cast<char>(reader.peek());
            anyDigit = true;
            reader.advance();
        }
    }
    if (!anyDigit)
        return 0.0;
    const char16_t e = reader.peek();
    if (e == u'E' || e == u'e' || e == u'D' || e == u'd') {
        reader.advance();
        // Kept apart until a digit confirms it. "D" is replaced by the "e" that strtod knows:
        // "1.5D3" is passed on as "1.5e3".
        std::string exponent = "e";
        if (reader.peek() == u'-' || reader.peek() == u'+') {
            exponent += static_cast<char>(reader.peek());
            reader.advance();
        }
        bool anyExponentDigit = false;
        while (isAsciiDigit(reader.peek())) {
            exponent += static_cast<char>(reader.peek());
            anyExponentDigit = true;
            reader.advance();
        }
        if (anyExponentDigit) // "1E" is just 1
            number += exponent;
    }
    const double value = std::strtod(number.c_str(), nullptr);
    // strtod gives infinity for a number too large; one too small comes back finite, at or near
    // zero.
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

QString Chr(int code)
{
    if (code < 0 || code > 255)
        invalidArgument();
    return QString(QChar(code));
}

int Asc(const QString &text)
{
    if (text.isEmpty())
        invalidArgument();
    return text[0].unicode();
}

QString Left(const QString &text, int length)
{
    if (length < 0)
        invalidArgument();
    return text.left(length);
}

QString Right(const QString &text, int length)
{
    if (length < 0)
        invalidArgument();
    return text.right(length);
}

QString Mid(const QString &text, int start, std::optional<int> length)
{
    if (start < 1 || (length && *length < 0))
        invalidArgument();
    if (start > text.size())
        return QString();
    return length ? text.mid(start - 1, *length) : text.mid(start - 1);
}

int InStr(const QString &text, const QString &what)
{
    return InStr(1, text, what);
}

int InStr(int start, const QString &text, const QString &what)
{
    if (start < 1)
        invalidArgument();
    // Comes before the empty-what test, so an empty text gives 0 even when what is empty too.
    if (start > text.size())
        return 0;
    if (what.isEmpty())
        return start;
    // indexOf counts from 0 and gives -1 for no match, which the + 1 turns into 0. InStr(3,
    // "abcabc", "bc") searches from index 2, finds index 4 and returns 5.
    return static_cast<int>(text.indexOf(what, start - 1, Qt::CaseSensitive)) + 1;
}

QString UCase(const QString &text)
{
    return caseMapped(text, true);
}

QString LCase(const QString &text)
{
    return caseMapped(text, false);
}

QString LTrim(const QString &text)
{
    qsizetype first = 0;
    while (first < text.size() && text[first] == QLatin1Char(' '))
        ++first;
    return text.mid(first);
}

QString RTrim(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.left(end);
}

QString Trim(const QString &text)
{
    return LTrim(RTrim(text));
}

QString Space(int count)
{
    // The char promotes to int and so selects the overload that takes a code, which also rejects a
    // negative count.
    return String(count, ' ');
}

QString String(int count, int code)
{
    if (count < 0 || code < 0 || code > 255)
        invalidArgument();
    return QString(count, QChar(code));
}

QString String(int count, const QString &character)
{
    if (character.isEmpty())
        invalidArgument();
    return String(count, static_cast<int>(character[0].unicode()));
}

int Len(const QString &text)
{
    return static_cast<int>(text.size());
}

int StrCompBinary(const QString &a, const QString &b)
{
    const int c = QString::compare(a, b, Qt::CaseSensitive);
    // compare promises only the sign of its result, so this reduces it to -1, 0 or 1.
    return (c > 0) - (c < 0);
}

} // namespace pf
