#pragma once
// The runtime rules the whole program relies on: rounding, integer ranges, number text and the
// string functions. Texts are QStrings whose characters are the codes 0 to 255 of the
// Windows-1252 code page (see cp1252.h); every comparison here is by code, case-sensitive.
//
// Run-time errors end the program through EndWithMessage with the runtime's own wording:
// "Overflow", "Division by zero", "Invalid procedure call or argument".

#include <QString>
#include <cstdint>
#include <optional>

namespace pf
{

// ---- Numbers ---------------------------------------------------------------------------------

// Nearest whole number, an exact half to the even neighbour (17.5 -> 18, 42.5 -> 42).
double RoundHalfEven(double value);

// Conversions to 16- and 32-bit integers round half to even; a result out of range ends the
// program with "Overflow".
int16_t CInt(double value);
int32_t CLng(double value);

// Int is the floor (Int(-0.5) = -1); Fix cuts toward zero.
double Int(double value);
double Fix(double value);

// a Mod b: both operands are first rounded half to even to 32-bit integers (so 7.5 Mod 2 is
// 8 Mod 2 = 0); the remainder has the sign of the dividend (-7 Mod 3 = -1, 7 Mod -3 = 1).
// A divisor that rounds to 0 ends the program with "Division by zero".
int32_t Mod(double a, double b);

// a \ b: both operands rounded half to even, then divided with the quotient cut toward zero
// (-7 \ 2 = -3). Division by zero ends the program, as does a quotient out of range.
int32_t IntDiv(double a, double b);

// ---- Numbers as text -------------------------------------------------------------------------

// The standard number-to-text conversion: a leading blank for a number >= 0, "-" for a negative
// one, "." as the decimal point with no leading zero (" .5", "-.25"), no trailing zeros, at most
// 15 significant digits, and the exponent form beyond that range (" 1E+15", " 1E-05").
// A value that is not finite ends the program with "Overflow" (the runtime never holds one).
QString Str(double value);
// The same for a 32-bit float: at most 7 significant digits (" .3333333", " 1.5E-07").
QString StrSingle(float value);
// A float must choose: Str would show the float's binary noise (" .100000001490116").
QString Str(float value) = delete;

// The leading number of a text: blanks, tabs and line feeds are skipped wherever they are; an
// optional sign, digits, one decimal point and an exponent ("E" or "D", optional sign) are read
// up to the first character that cannot continue the number. "&H" (hexadecimal) and "&O"
// (octal) prefixes are honoured; up to 16 bits such a number is a signed 16-bit value ("&HFFFF"
// is -1), up to 32 bits a signed 32-bit value. No number gives 0. A number too large for a
// 64-bit float ends the program with "Overflow".
double Val(const QString &text);
// The same reading for text a user typed where the program must go on whatever it is: a number
// too large gives nullopt instead of ending the program.
std::optional<double> TryVal(const QString &text);

// ---- Characters and texts --------------------------------------------------------------------

// The one-character text of a code 0-255; any other code ends the program.
QString Chr(int code);
// The code of the first character; an empty text ends the program.
int Asc(const QString &text);

// 1-based positions. A negative length, or a start below 1, ends the program; a length or start
// beyond the end is cut to the text.
QString Left(const QString &text, int length);
QString Right(const QString &text, int length);
// Without a length: to the end of the text.
QString Mid(const QString &text, int start, std::optional<int> length = std::nullopt);

// The 1-based position of the first occurrence of what in text at or after start, 0 when there
// is none. A start beyond the end of text gives 0; an empty what is found at start.
// A start below 1 ends the program.
int InStr(const QString &text, const QString &what);
int InStr(int start, const QString &text, const QString &what);

// Upper and lower case by the letters of the code page: a-z and the accented letters change
// (e-acute 233 <-> E-acute 201, s-caron 154 <-> S-caron 138, y-diaeresis 255 <-> Y-diaeresis
// 159); codes with no partner in the code page (sharp s 223, micro sign 181) stay as they are.
// Lesson text with special-character codes 127-255 is therefore changed by a case conversion
// (the subscript marker 250 becomes 218): convert plain words only.
QString UCase(const QString &text);
QString LCase(const QString &text);

// Only the blank (code 32) is trimmed.
QString Trim(const QString &text);
QString LTrim(const QString &text);
QString RTrim(const QString &text);

// count blanks / count copies of one character (a code 0-255 or the first character of a text).
// A negative count, an empty text or a code outside 0-255 ends the program.
QString Space(int count);
QString String(int count, int code);
QString String(int count, const QString &character);

int Len(const QString &text);

// Binary text comparison by code: -1 when a sorts before b, 0 when equal, 1 after
// ("B" < "a", "a" < "ab").
int StrCompBinary(const QString &a, const QString &b);

} // namespace pf
