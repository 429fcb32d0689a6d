/*
 * Builds raised numbers digit by digit from the right.
 */
#include "lesson/kit/text.h"

#include "platform/fatal.h"

namespace kit
{

QString RaisedDigits(int value)
{
    if (value < 0)
        pf::EndWithMessage(QStringLiteral("RaisedDigits: %1 is negative").arg(value));
    QString digits;
    // Runs once even for 0, which gives one digit.
    do {
        digits.prepend(QChar(143 + value % 10));
        value /= 10;
    } while (value != 0);
    return digits;
}

} // namespace kit
