/*
 * Finds the two marks, pads or cuts the text to their span, then puts blanks in place of whatever
 * surrounds them.
 */
#include "lesson/print_using_field.h"

#include "platform/fatal.h"

QString PrintUsingField(const QString &templateText, const QString &text)
{
    const qsizetype first = templateText.indexOf(QLatin1Char('\\'));
    const qsizetype second = first < 0 ? -1 : templateText.indexOf(QLatin1Char('\\'), first + 1);
    if (second < 0)
        pf::EndWithMessage(QStringLiteral("PrintUsingField needs a template with two backslashes"));
    // Marks at positions 2 and 5 give 5 - 2 + 1 = 4 columns.
    const qsizetype width = second - first + 1;
    const QString field = text.size() > width ? text.left(width) : text.rightJustified(width);
    return QString(first, QLatin1Char(' ')) + field +
           QString(templateText.size() - second - 1, QLatin1Char(' '));
}
