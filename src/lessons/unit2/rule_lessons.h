#pragma once
// What the Product Rule and Quotient Rule lessons share besides the polynomial codes: the
// factors their problems are built from, the heading box of their concept screens and the wipe
// that starts each step of their worked solutions.

#include <QString>

namespace RuleLessons
{

// A factor u or v: the degree (1 or 2, one draw), then a + bx or a + cx^2, each coefficient
// from -5 to 5 and drawn again while it is 0; a quadratic spends one draw on its x term, which
// stays 0. As a polynomial code.
QString DrawFactor();

// The title of a concept screen in Times New Roman bold 18, black on pale cyan, in comment box 1
// at row 2, column 1, 21 columns by 1.3 rows.
void ScreenHeading(const QString &title);

// The wiper box wiped, then s word-wrapped into it.
void WipeThenWrite(const QString &s);

} // namespace RuleLessons
