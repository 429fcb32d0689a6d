// The settings file's parser. It reads what QSettings' IniFormat writes, line by line and value
// by value as QSettings itself splits and unescapes them, so that a file written by hand or by
// an older version of the program means what it always meant.

#include "platform/settings.h"

#include <QByteArrayView>
#include <QDataStream>
#include <QIODevice>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringDecoder>
#include <QStringList>

namespace pf
{

namespace
{

bool IsIniSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsIniSpecial(char c)
{
    return c == '\n' || c == '\r' || c == '"' || c == ';' || c == '=' || c == '\\';
}

// The next logical line from dataPos: its start and length, and where its first "=" outside
// quotes is (-1: none). A line ends at a line end outside quotes or at a ";" after its start (the
// rest is a comment); a backslash carries it over a line end; comment lines are skipped.
bool ReadIniLine(QByteArrayView data, qsizetype &dataPos, qsizetype &lineStart, qsizetype &lineLen,
                 qsizetype &equalsPos)
{
    const qsizetype dataLen = data.size();
    bool inQuotes = false;
    equalsPos = -1;
    lineStart = dataPos;
    while (lineStart < dataLen && IsIniSpace(data[lineStart]))
        ++lineStart;
    qsizetype i = lineStart;
    while (i < dataLen) {
        const char ch = data[i];
        ++i;
        if (!IsIniSpecial(ch))
            continue;
        if (ch == '=') {
            if (!inQuotes && equalsPos == -1)
                equalsPos = i - 1;
        } else if (ch == '\n' || ch == '\r') {
            if (i == lineStart + 1) {
                ++lineStart;
            } else if (!inQuotes) {
                --i;
                break;
            }
        } else if (ch == '\\') {
            if (i < dataLen) {
                const char next = data[i++];
                if (i < dataLen) {
                    const char after = data[i];
                    if ((next == '\n' && after == '\r') || (next == '\r' && after == '\n'))
                        ++i;
                }
            }
        } else if (ch == '"') {
            inQuotes = !inQuotes;
        } else { // ';'
            if (i == lineStart + 1) {
                while (i < dataLen && data[i] != '\n' && data[i] != '\r')
                    ++i;
                while (i < dataLen && IsIniSpace(data[i]))
                    ++i;
                lineStart = i;
            } else if (!inQuotes) {
                --i;
                break;
            }
        }
    }
    dataPos = i;
    lineLen = i - lineStart;
    return lineLen > 0;
}

// A section or key name: "\" stands for "/", "%XX" and "%UXXXX" for the character of that code.
QString UnescapedName(QByteArrayView bytes)
{
    const QString decoded = QString::fromUtf8(bytes);
    const qsizetype size = decoded.size();
    QString result;
    result.reserve(size);
    for (qsizetype i = 0; i < size;) {
        const QChar ch = decoded.at(i);
        if (ch == u'\\') {
            result += u'/';
            ++i;
            continue;
        }
        if (ch != u'%' || i == size - 1) {
            result += ch;
            ++i;
            continue;
        }
        qsizetype firstDigit = i + 1;
        int digits = 2;
        if (decoded.at(i + 1) == u'U') {
            ++firstDigit;
            digits = 4;
        }
        bool ok = false;
        const ushort code = firstDigit + digits > size
                                ? 0
                                : QStringView(decoded).sliced(firstDigit, digits).toUShort(&ok, 16);
        if (!ok) {
            result += u'%';
            ++i;
            continue;
        }
        result += QChar(code);
        i = firstDigit + digits;
    }
    return result;
}

int OctalDigit(char c)
{
    return c >= '0' && c <= '7' ? c - '0' : -1;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void ChopTrailingBlanks(QString &text, qsizetype limit)
{
    while (text.size() > limit && (text.back() == u' ' || text.back() == u'\t'))
        text.chop(1);
}

// The text of a value: blanks around it dropped (not inside quotes), escapes resolved, and, when
// it holds a "," outside quotes, the items of the list it is.
bool UnescapedValue(QByteArrayView bytes, QString &text, QStringList &list)
{
    static const char escapes[][2] = {{'a', '\a'}, {'b', '\b'},  {'f', '\f'}, {'n', '\n'},
                                      {'r', '\r'}, {'t', '\t'},  {'v', '\v'}, {'"', '"'},
                                      {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    bool isList = false;
    bool inQuotes = false;
    bool quoted = false;
    QStringDecoder fromUtf8(QStringDecoder::Utf8);
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < size && (bytes[i] == ' ' || bytes[i] == '\t'))
            ++i;
    };
    skipBlanks();
    qsizetype chopLimit = 0;
    bool endsInBackslash = false; // then the blanks before it stay, as the reader keeps them
    while (i < size) {
        const char ch = bytes[i];
        if (ch == '\\') {
            ++i;
            if (i >= size) {
                endsInBackslash = true;
                break;
            }
            const char code = bytes[i++];
            bool known = false;
            for (const auto &escape : escapes)
                if (code == escape[0]) {
                    text += QLatin1Char(escape[1]);
                    known = true;
                    break;
                }
            if (!known && (code == 'x' || OctalDigit(code) >= 0)) {
                const bool hex = code == 'x';
                if (hex && (i >= size || HexDigit(bytes[i]) < 0)) {
                    chopLimit = text.size();
                    continue; // "\x" and no digit: nothing
                }
                char16_t escaped = hex ? 0 : char16_t(OctalDigit(code));
                for (; i < size; ++i) {
                    const int digit = hex ? HexDigit(bytes[i]) : OctalDigit(bytes[i]);
                    if (digit < 0)
                        break;
                    escaped = char16_t((escaped << (hex ? 4 : 3)) + digit);
                }
                text += QChar(escaped);
            } else if (!known && (code == '\n' || code == '\r')) {
                // A line carried over: the line end goes, with the other half of "\r\n".
                if (i < size && (bytes[i] == '\n' || bytes[i] == '\r') && bytes[i] != code)
                    ++i;
            }
            chopLimit = text.size();
        } else if (ch == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                skipBlanks();
                chopLimit = text.size();
            }
        } else if (ch == ',' && !inQuotes) {
            if (!quoted)
                ChopTrailingBlanks(text, chopLimit);
            if (!isList) {
                isList = true;
                list.clear();
            }
            list.append(text);
            text.clear();
            quoted = false;
            ++i;
            skipBlanks();
            chopLimit = 0;
        } else {
            qsizetype j = i + 1;
            while (j < size && bytes[j] != '\\' && bytes[j] != '"' && bytes[j] != ',')
                ++j;
            text += fromUtf8(bytes.sliced(i, j - i));
            i = j;
        }
    }
    if (!quoted && !endsInBackslash)
        ChopTrailingBlanks(text, chopLimit);
    if (isList)
        list.append(text);
    return isList;
}

// The numbers between the parentheses of "@Rect(1 2 3 4)", split at blanks.
QStringList Arguments(const QString &text, qsizetype open)
{
    return text.mid(open + 1, text.size() - open - 2).split(u' ', Qt::SkipEmptyParts);
}

// A value's text as the settings reader types it: "@Invalid()" is no value, "@ByteArray(...)"
// bytes, "@Variant(...)" a value in Qt's binary form, "@@..." a text that begins with "@".
QVariant TypedValue(const QString &text)
{
    if (!text.startsWith(u'@'))
        return text;
    if (text.endsWith(u')')) {
        if (text.startsWith(QLatin1String("@ByteArray(")))
            return QStringView(text).sliced(11).chopped(1).toLatin1();
        if (text.startsWith(QLatin1String("@String(")))
            return QStringView(text).sliced(8).chopped(1).toString();
        if (text.startsWith(QLatin1String("@Variant(")) ||
            text.startsWith(QLatin1String("@DateTime("))) {
            const bool dateTime = text.at(1) == u'D';
            QByteArray bytes = QStringView(text).sliced(dateTime ? 10 : 9).toLatin1();
            QDataStream stream(&bytes, QIODevice::ReadOnly);
            stream.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
            QVariant value;
            stream >> value;
            return value;
        }
        if (text.startsWith(QLatin1String("@Rect("))) {
            const QStringList numbers = Arguments(text, 5);
            if (numbers.size() == 4)
                return QRect(numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt(),
                             numbers[3].toInt());
        } else if (text.startsWith(QLatin1String("@Size("))) {
            const QStringList numbers = Arguments(text, 5);
            if (numbers.size() == 2)
                return QSize(numbers[0].toInt(), numbers[1].toInt());
        } else if (text.startsWith(QLatin1String("@Point("))) {
            const QStringList numbers = Arguments(text, 6);
            if (numbers.size() == 2)
                return QPoint(numbers[0].toInt(), numbers[1].toInt());
        } else if (text == QLatin1String("@Invalid()")) {
            return QVariant();
        }
    }
    if (text.startsWith(QLatin1String("@@")))
        return text.mid(1);
    return text;
}

QVariant ListValue(const QStringList &items)
{
    QStringList texts = items;
    for (QString &item : texts) {
        if (!item.startsWith(u'@'))
            continue;
        if (item.size() < 2 || item.at(1) != u'@') {
            QVariantList values;
            for (const QString &each : items)
                values.append(TypedValue(each));
            return values;
        }
        item.remove(0, 1);
    }
    return texts;
}

// The section a key of the program's ("records/mode") is looked for in; none for a bare name.
QString SectionOfKey(const QString &key)
{
    const qsizetype slash = key.indexOf(u'/');
    return slash < 0 ? QString() : key.left(slash);
}

} // namespace

SettingsCopy::SettingsCopy(const QByteArray &iniContent)
{
    QByteArrayView data(iniContent);
    if (data.startsWith("\xEF\xBB\xBF"))
        data = data.sliced(3);
    QString section;                  // as the reader names it
    QString sectionWritten;           // as written
    QMap<QString, qsizetype> outside; // keys outside any section -> index into settings_
    QMap<QString, qsizetype> inside;  // keys in sections -> index
    qsizetype dataPos = 0, lineStart = 0, lineLen = 0, equalsPos = -1;
    while (ReadIniLine(data, dataPos, lineStart, lineLen, equalsPos)) {
        const QByteArrayView line = data.sliced(lineStart, lineLen);
        if (line.startsWith('[')) {
            qsizetype close = line.indexOf(']');
            if (close < 0) {
                headingCut_ = true;
                close = lineLen;
                notSettings_.append({sectionWritten, QString::fromUtf8(line).trimmed()});
            }
            const QByteArrayView name = line.first(close).sliced(1).trimmed();
            sectionWritten = QString::fromUtf8(name);
            if (name.compare("general", Qt::CaseInsensitive) == 0)
                section.clear();
            else if (name.compare("%general", Qt::CaseInsensitive) == 0)
                section = QString::fromLatin1(name.sliced(1));
            else
                section = UnescapedName(name);
            continue;
        }
        if (equalsPos < 0) {
            if (!damagedSections_.contains(section))
                damagedSections_.append(section);
            notSettings_.append({sectionWritten, QString::fromUtf8(line).trimmed()});
            continue;
        }
        const qsizetype equals = equalsPos - lineStart;
        const QString name = UnescapedName(line.first(equals).trimmed());
        QString text;
        QStringList list;
        const QVariant value = UnescapedValue(line.sliced(equals + 1), text, list)
                                   ? ListValue(list)
                                   : TypedValue(text);
        const QString key = section.isEmpty() ? name : section + u'/' + name;
        QMap<QString, qsizetype> &keys = section.isEmpty() ? outside : inside;
        const auto known = keys.constFind(key);
        if (known != keys.constEnd()) {
            settings_[*known].value = value; // the last of a key written twice counts
            continue;
        }
        keys.insert(key, settings_.size());
        settings_.append({section, key, value, false});
    }
    // The reader looks for a key with a section only among the sections' keys, and for a key
    // without one only among the keys outside any section.
    for (auto it = inside.constBegin(); it != inside.constEnd(); ++it)
        read_.insert(it.key(), it.value());
    for (auto it = outside.constBegin(); it != outside.constEnd(); ++it)
        if (!it.key().contains(u'/'))
            read_.insert(it.key(), it.value());
    for (const qsizetype index : std::as_const(read_))
        settings_[index].read = true;
}

QVariant SettingsCopy::value(const QString &key, const QVariant &defaultValue) const
{
    const auto found = read_.constFind(key);
    return found == read_.constEnd() ? defaultValue : settings_[*found].value;
}

bool SettingsCopy::contains(const QString &key) const
{
    return read_.contains(key);
}

bool SettingsCopy::damagedAround(const QString &key) const
{
    return headingCut_ || damagedSections_.contains(SectionOfKey(key));
}

} // namespace pf
