#pragma once
// Fitting a text into a fixed-width report column.

#include <QString>

// The text fitted into the field that the template marks with two backslashes (both count in
// its width): right-aligned when shorter, cut to the field's width when longer. Every other
// character of the template becomes a blank, so the result is as long as the template. The
// template must hold two backslashes.
QString PrintUsingField(const QString &templateText, const QString &text);
