// The record layouts' fields (records/record_files.h), apart from the files: the class tool is
// built with them and without the rest of the records.

#include "records/record_files.h"

QString PadField(const QString &text, int16_t width)
{
    if (width <= 0)
        return QString();
    QString field = text.left(width);
    return field.leftJustified(width, u' ');
}

QString MakeStudentRecord(const QString &name, int16_t number)
{
    return PadField(name, 21) + PadField(QString::number(number), 2) +
           PadField(QStringLiteral("99"), 2);
}

QString NameFromRecord(const QString &record)
{
    return record.left(21);
}

namespace
{
template <typename Char> int leadingNumber(const Char *chars, int length)
{
    int i = 0;
    while (i < length && chars[i] == Char(' '))
        ++i;
    int value = 0;
    for (; i < length && chars[i] >= Char('0') && chars[i] <= Char('9'); ++i) {
        value = value * 10 + int(chars[i] - Char('0'));
        if (value > 99999999) // far beyond any field; keeps a long digit run from overflowing
            break;
    }
    return value;
}
} // namespace

int FieldNumber(QStringView field)
{
    return leadingNumber(field.utf16(), int(field.size()));
}

int FieldNumber(const char *bytes, int length)
{
    return leadingNumber(bytes, length);
}
