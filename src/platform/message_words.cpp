#include "platform/message_words.h"

#include "platform/file_io.h"

#include <QByteArray>
#include <QChar>
#include <QStringList>
#include <algorithm>
#include <cstring>

namespace pf
{

namespace
{

// How much of a cut path is kept: its start, which says where it is, and its end, which names
// the file.
constexpr int kKeptStart = 120;
constexpr int kKeptEnd = 60;
// The longest line a message keeps whole, past paths: about a page of text.
constexpr int kLongestLine = 4000;

bool LongRun(const QString &text, qsizetype from, qsizetype *end)
{
    qsizetype at = from;
    while (at < text.size() && !text.at(at).isSpace())
        ++at;
    *end = at;
    return at - from > kLongestShownPath;
}

QString CutMiddle(const QString &text, int start, int end, const QString &what)
{
    return text.left(start) + QChar(0x2026) + text.right(end) +
           QStringLiteral(" (cut: %1 of %2 characters)").arg(what, QString::number(text.size()));
}

// Whether a character is written as an escape wherever a name is shown: a control character, one
// that only steers the text's direction or breaks its line, or one that is no character at all.
bool Escaped(char32_t c)
{
    if (c < 0x20 || (c >= 0x7f && c < 0xa0))
        return true;
    switch (QChar::category(c)) {
    case QChar::Other_Format:        // direction marks and overrides, zero-width joiners
    case QChar::Separator_Line:      // U+2028
    case QChar::Separator_Paragraph: // U+2029
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
    case QChar::Other_PrivateUse:
        return true;
    default:
        return false;
    }
}

QString EscapeOf(char32_t c)
{
    switch (c) {
    case u'\n':
        return QStringLiteral("\\n");
    case u'\r':
        return QStringLiteral("\\r");
    case u'\t':
        return QStringLiteral("\\t");
    default:
        break;
    }
    if (c < 0x80)
        return QStringLiteral("\\x%1").arg(uint(c), 2, 16, QChar(u'0'));
    if (c <= 0xffff)
        return QStringLiteral("\\u%1").arg(uint(c), 4, 16, QChar(u'0'));
    return QStringLiteral("\\U%1").arg(uint(c), 8, 16, QChar(u'0'));
}

// Whether every shell reads a character as itself wherever it stands in a word: letters,
// digits, a few marks, and a character past ASCII that is shown as itself. ('=' is not: with
// `set -k` a word holding it is an assignment; '#' and '~' are not, where they begin a word.)
bool ReadAsItself(char32_t c)
{
    if (c >= 0x80)
        return !Escaped(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           QByteArrayView("%+,-./:@_").contains(char(c));
}

// One byte as the shell's $'...' spells it: its letter for the controls \a to \r (bytes 7 to 13),
// else in octal.
QString ShellEscapeOf(uchar byte)
{
    if (byte >= '\a' && byte <= '\r')
        return QString(u'\\') + QLatin1Char("abtnvfr"[byte - '\a']);
    return QStringLiteral("\\%1").arg(uint(byte), 3, 8, QChar(u'0'));
}

// One character of a name as it is shown.
QString ShownCharacter(char32_t c)
{
    if (c == u'"' || c == u'\\')
        return QString(u'\\') + QChar(char16_t(c));
    if (Escaped(c))
        return EscapeOf(c);
    return QString::fromUcs4(&c, 1);
}

// The shown form of a name's characters, in quotes, cut where it grows past the bound. `count`
// is the name's length as the note of a cut gives it.
QString QuotedShown(const QStringList &shown, const QString &count)
{
    QString inside;
    for (const QString &part : shown) {
        if (inside.size() + part.size() > kLongestShownName)
            return u'"' + inside + QStringLiteral("\"") + QChar(0x2026) +
                   QStringLiteral(" (cut: a name of %1)").arg(count);
        inside += part;
    }
    return u'"' + inside + u'"';
}

// A control character in a message's text that is not one of its own line breaks or tabs, as
// ShownName writes it.
QString EscapedControls(const QString &line)
{
    QString out;
    for (qsizetype at = 0; at < line.size(); ++at) {
        const QChar c = line.at(at);
        const char16_t u = c.unicode();
        // A byte of a path that is no UTF-8, as the path carries it (NativePath).
        if (u >= 0xdc80 && u <= 0xdcff && (at == 0 || !line.at(at - 1).isHighSurrogate()))
            out += QStringLiteral("\\x%1").arg(uint(u - 0xdc00), 2, 16, QChar(u'0'));
        else if (u != u'\t' && u != u'\r' &&
                 (u < 0x20 || (u >= 0x7f && u < 0xa0) || u == 0x2028 || u == 0x2029))
            out += EscapeOf(u);
        else
            out += c;
    }
    return out;
}

QString BoundedLine(const QString &unescaped)
{
    const QString line = EscapedControls(unescaped);
    // A command is given on a line of its own, indented: it is printed whole or not at all.
    const bool command = line.startsWith(QStringLiteral("    "));
    QString bounded;
    bool cut = false;
    for (qsizetype at = 0; at < line.size();) {
        if (line.at(at).isSpace()) {
            bounded += line.at(at++);
            continue;
        }
        qsizetype end = 0;
        if (LongRun(line, at, &end)) {
            cut = true;
            bounded += ShownPath(line.mid(at, end - at));
        } else {
            bounded += QStringView(line).mid(at, end - at);
        }
        at = end;
    }
    if (command && (cut || bounded.size() > kLongestLine))
        return QStringLiteral("    ") + ShownCommand(line.trimmed());
    if (bounded.size() > kLongestLine)
        return CutMiddle(bounded, kLongestLine / 2, kLongestLine / 4, QStringLiteral("a line"));
    return bounded;
}

} // namespace

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString ShownPath(const QString &path)
{
    if (path.size() <= kLongestShownPath)
        return path;
    return CutMiddle(path, kKeptStart, kKeptEnd, QStringLiteral("a path"));
}

QString ShownName(const QByteArray &bytes)
{
    QStringList shown;
    for (qsizetype at = 0; at < bytes.size();) {
        char32_t c = 0;
        const int length = Utf8At(bytes, at, &c);
        if (length == 0) {
            shown << QStringLiteral("\\x%1").arg(uint(uchar(bytes.at(at))), 2, 16, QChar(u'0'));
            ++at;
            continue;
        }
        shown << ShownCharacter(c);
        at += length;
    }
    return QuotedShown(shown, QStringLiteral("%1 bytes").arg(bytes.size()));
}

QString ShownName(const QString &text)
{
    if (HoldsNonUtf8Bytes(text))
        return ShownName(NativePath(text));
    QStringList shown;
    for (const char32_t c : text.toUcs4())
        shown << ShownCharacter(c);
    return QuotedShown(shown, QStringLiteral("%1 characters").arg(text.size()));
}

QString ShellWord(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return QStringLiteral("''");
    // Judged whole, byte by byte to the last: a word a pattern passed up to a final line break
    // would end the command there, and the rest of the line would run.
    bool plain = true;
    for (qsizetype at = 0; plain && at < bytes.size();) {
        char32_t c = 0;
        const int length = Utf8At(bytes, at, &c);
        plain = length > 0 && ReadAsItself(c);
        at += length;
    }
    if (plain)
        return QString::fromUtf8(bytes);
    enum class Quotes { None, Single, Escapes };
    Quotes open = Quotes::None;
    QString word;
    const auto enter = [&](Quotes quotes) {
        if (open == quotes)
            return;
        if (open != Quotes::None)
            word += u'\'';
        if (quotes == Quotes::Single)
            word += u'\'';
        else if (quotes == Quotes::Escapes)
            word += QStringLiteral("$'");
        open = quotes;
    };
    for (qsizetype at = 0; at < bytes.size();) {
        char32_t c = 0;
        const int length = Utf8At(bytes, at, &c);
        if (length == 0 || Escaped(c)) {
            // Spelled out byte by byte, in quotes that hold nothing but the escapes.
            enter(Quotes::Escapes);
            for (const char byte : bytes.mid(at, std::max(length, 1)))
                word += ShellEscapeOf(uchar(byte));
            at += std::max(length, 1);
        } else if (c == u'\'') {
            enter(Quotes::None);
            word += QStringLiteral("\\'");
            ++at;
        } else {
            enter(Quotes::Single);
            word += QString::fromUcs4(&c, 1);
            at += length;
        }
    }
    enter(Quotes::None);
    return word;
}

QString ShellWord(const QString &word)
{
    return ShellWord(NativePath(word));
}

QString ShownAccountName(const QByteArray &name)
{
    const bool plain = !name.isEmpty() && name.size() <= 32 && !name.startsWith('-') &&
                       std::all_of(name.begin(), name.end(), [](char c) {
                           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                  (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
                       });
    return plain ? QString::fromLatin1(name) : ShownName(name);
}

QString ShownCommand(const QString &command)
{
    for (qsizetype at = 0; at < command.size();) {
        qsizetype end = 0;
        if (!command.at(at).isSpace() && LongRun(command, at, &end))
            return QStringLiteral("(the command cannot be shown whole: it names a path of more "
                                  "than %1 characters, and a part of it would be a wrong "
                                  "command; move the file or folder to a shorter path first)")
                .arg(kLongestShownPath);
        at = end > at ? end : at + 1;
    }
    if (command.size() > kLongestLine)
        return QStringLiteral("(the command cannot be shown whole: it is %1 characters long)")
            .arg(command.size());
    return command;
}

QString BoundedMessage(const QString &text)
{
    QStringList lines = text.split(u'\n');
    for (QString &line : lines) {
        const bool returned = line.endsWith(u'\r');
        if (returned)
            line.chop(1);
        line = BoundedLine(line);
        if (returned)
            line += u'\r';
    }
    return lines.join(u'\n');
}

void Print(FILE *to, const QString &text)
{
    const QByteArray bytes = BoundedMessage(text).toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
}

} // namespace pf
