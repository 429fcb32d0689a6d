#pragma once
// Shorthand in lesson text that is turned into markup before printing: the trigonometric macros
// ("\ST\" for sin theta), the character escapes ("~", the backquote, "\129\" ...) and the
// raised-character codes (a single code for a raised 2, say). Both conversions are pure: they
// never fail and never touch the screen.

#include <QString>

// Every macro of the table in order, then the eight character substitutions in order.
QString ExpandTextMacros(const QString &s);

// Only the double-quote escape: every "~" becomes a double quote. The boxes that do not read the
// macros (the second wiper box, the geometry box, the comment boxes) start with this instead.
QString ExpandQuoteMarks(const QString &s);

// Each raised-character code becomes a caret run ("^2^"), then every "^^" is deleted so that
// neighbouring raised characters form one run.
QString ExponentCharsToCarets(const QString &s);
