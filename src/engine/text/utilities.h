#pragma once
// Small numeric, text and timing helpers that the lessons and the engine call everywhere.
// Rand draws exactly one number per call, so problems rebuilt from a seed come out the same;
// Delay is the program's only timed wait and keeps the event loop running while it lasts.

#include <QString>
#include <concepts>
#include <cstdint>
#include <utility>

class QWidget;

// A number as the standard conversion writes it, without the blank a non-negative number gets
// (5 -> "5", 0.5 -> ".5", -0.25 -> "-.25"). A 32-bit float keeps at most 7 digits.
QString NumStr(double x);
QString NumStr(float x);
template <std::integral T> QString NumStr(T x)
{
    return NumStr(static_cast<double>(x));
}

// A whole number from min(lo, hi) to max(lo, hi). Bounds that are not whole numbers are a
// programming error: the program ends with "Parameters for Rand() are not integers".
double Rand(double lo, double hi);

// Waits the given seconds on the high-resolution counter while the event loop runs, asleep until
// the time is up (pf::Sleep); the lesson window ignores clicks meanwhile (gDelayActive). A time
// below 0.002 s (or not a number) is raised to 0.002 in the caller's variable.
void Delay(double &seconds);
inline void Delay(double &&seconds)
{
    Delay(seconds);
}

// Centres a window on the screen.
void CenterForm(QWidget *frm);

template <typename T> void Swap(T &a, T &b)
{
    T t = std::move(a);
    a = std::move(b);
    b = std::move(t);
}
void SwapStrings(QString &a, QString &b);

// floor(x + 0.5000001): 2.5 -> 3, -2.5 -> -2, 2.4999999 -> 3.
double RoundOff(double x);
// The angle of a slope in degrees, with the program's own constant (atan(1) gives 44.9998...).
double AtnDegrees(double x);

// s without every character that occurs in chars.
QString RemoveChars(const QString &s, const QString &chars);
// s in double quotes.
QString AddQuotes(const QString &s);
// How many characters of s equal ch (a ch of more than one character never matches).
int16_t CountChar(const QString &s, const QString &ch);

// Whether a(1) to a(n) are pairwise different (true for n < 2); compared by code, so case counts.
// a is any list indexed a(i) from 1, such as pf::FixedArray<QString, 1, 5>.
template <typename List> bool AllDifferent(int n, const List &a)
{
    for (int i = 2; i <= n; ++i)
        for (int j = 1; j < i; ++j)
            if (a(i) == a(j))
                return false;
    return true;
}
template <typename List> bool HasDuplicates(int n, const List &a)
{
    return !AllDifferent(n, a);
}

// Asks for a letter from A to the n-th letter until one is typed; returns 1 for A, 2 for B...
int16_t InputLetter(double n);

// Stores in gCtrlCenter the row (1) and column (2) of the lesson-window cell under the centre of
// a control of the lesson window.
void ctrlGetCenter(QWidget *ctrl);
