#include "platform/message_words.h"

#include "platform/file_io.h"
#include "platform/file_trust.h"

#include <QByteArray>
#include <QChar>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <sys/stat.h>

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

// One character of a name as it is shown.
QString ShownCharacter(char32_t c)
{
    if (c == u'"' || c == u'\\')
        return QString(u'\\') + QChar(char16_t(c));
    if (Escaped(c))
        return EscapeOf(c);
    return QString::fromUcs4(&c, 1);
}

// The characters of a name as it is shown, each escape written out (ShownCharacter), a byte that
// is not UTF-8 as \xff.
QStringList ShownCharacters(const QByteArray &bytes)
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
    return shown;
}

// The marks around a word that has no shell word (ShellWord): two characters that are no
// characters at all, which ShownName itself writes as escapes, so no name brings them in.
constexpr char16_t kUnprintableOpen = 0xfdd0;
constexpr char16_t kUnprintableClose = 0xfdd1;

// An unprintable word as a message names it: as ShownName shows it, whole, with the characters a
// shell acts on inside double quotes escaped too, so that even pasted it is one wrong name and
// never code.
QString UnprintableShown(const QByteArray &bytes)
{
    QString inside;
    for (const QString &part : ShownCharacters(bytes))
        inside += part == u"$" || part == u"`" || part == u"!" ? u'\\' + part : part;
    return u'"' + inside + u'"';
}

// What a command line that holds unprintable words (`line`, between their marks) becomes: a shell
// comment, which changes nothing where it is pasted, naming them.
QString NoCommandFor(const QString &line)
{
    QStringList named;
    for (qsizetype at = line.indexOf(QChar(kUnprintableOpen)); at >= 0;
         at = line.indexOf(QChar(kUnprintableOpen), at + 1)) {
        const qsizetype end = line.indexOf(QChar(kUnprintableClose), at);
        named << line.mid(at + 1, end < 0 ? -1 : end - at - 1);
    }
    return QStringLiteral("# No command is given here: %1 holds a character that no command can "
                          "carry as it is (a control character, a line break, a format character "
                          "or a byte that is not UTF-8), which a shell could read as another name; "
                          "its owner renames it to a name of plain characters first.")
        .arg(named.join(QStringLiteral(" and ")));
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
    QString line = EscapedControls(unescaped);
    // A command is given on a line of its own, indented: it is printed whole or not at all.
    const bool command = line.startsWith(QStringLiteral("    "));
    if (line.contains(QChar(kUnprintableOpen)) || line.contains(QChar(kUnprintableClose))) {
        // A word no command may carry: the command is none, and anywhere else the word is its
        // shown form.
        if (command && !line.trimmed().startsWith(u'#'))
            line = QStringLiteral("    ") + NoCommandFor(line);
        line.remove(QChar(kUnprintableOpen));
        line.remove(QChar(kUnprintableClose));
    }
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
    return QuotedShown(ShownCharacters(bytes), QStringLiteral("%1 bytes").arg(bytes.size()));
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

bool PrintableWord(const QByteArray &bytes)
{
    // Judged whole, byte by byte to the last: a word a pattern passed up to a final line break
    // would end the command there, and the rest of the line would run.
    qsizetype at = 0;
    while (at < bytes.size()) {
        char32_t c = 0;
        const int length = Utf8At(bytes, at, &c);
        if (length == 0 || Escaped(c))
            return false;
        at += length;
    }
    return true;
}

bool PrintableWord(const QString &word)
{
    return PrintableWord(NativePath(word));
}

QString ShellWord(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return QStringLiteral("''");
    if (!PrintableWord(bytes))
        return QChar(kUnprintableOpen) + UnprintableShown(bytes) + QChar(kUnprintableClose);
    const QString text = QString::fromUtf8(bytes);
    const QList<uint> characters = text.toUcs4();
    if (std::all_of(characters.begin(), characters.end(),
                    [](uint c) { return ReadAsItself(char32_t(c)); }))
        return text;
    // In single quotes, which hold every printable character as itself; an apostrophe outside
    // them, as \'.
    QString word;
    bool open = false;
    for (const QChar c : text) {
        if (c == u'\'') {
            if (open)
                word += u'\'';
            open = false;
            word += QStringLiteral("\\'");
            continue;
        }
        if (!open)
            word += u'\'';
        open = true;
        word += c;
    }
    if (open)
        word += u'\'';
    return word;
}

QString ShellWord(const QString &word)
{
    return ShellWord(NativePath(word));
}

QString UnprintableWordSaid(const QString &path)
{
    const QByteArray bytes = NativePath(path);
    // The first name on the way that is unprintable: renamed, it makes the whole path printable
    // or brings the next such name to light.
    QByteArray upTo;
    QByteArray name;
    for (const QByteArray &part : bytes.split('/')) {
        upTo += upTo.isEmpty() && part.isEmpty() ? QByteArray("/") : part;
        if (!PrintableWord(part)) {
            name = part;
            break;
        }
        if (!upTo.endsWith('/'))
            upTo += '/';
    }
    if (name.isEmpty()) {
        upTo = bytes;
        name = bytes;
    }
    const QByteArray above = upTo.left(upTo.size() - name.size());
    const QString in = above.isEmpty() ? QStringLiteral("the working folder")
                                       : QStringLiteral("the folder ") + ShellWord(above);
    struct stat info;
    const QString whose =
        ::lstat(upTo.constData(), &info) == 0
            ? QStringLiteral("The %1 at that name is the account %2's: that account renames it to "
                             "a name")
                  .arg(S_ISDIR(info.st_mode) ? QStringLiteral("folder") : QStringLiteral("file"),
                       AccountName(info.st_uid))
            : QStringLiteral("Nothing is at that name: what is made there is given a name");
    return QStringLiteral("The path %1 cannot be named in a command: its name %2, in %3, holds "
                          "a character that no command can carry as it is (a control character, "
                          "a line break, a format character or a byte that is not UTF-8), which "
                          "a shell could read as another name, one that another account could "
                          "make. %4 of plain characters (letters, digits, '.', '-' and '_'), and "
                          "the tool is run again on the new name.")
        .arg(UnprintableShown(bytes), UnprintableShown(name), in, whose);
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

QString SecondNameMendSaid()
{
    return QStringLiteral("the mend reads the class's own file of several names (the folder "
                          "owner's, of the class's group) without changing it, carries every "
                          "record of it into a new file of the folder owner's that the class may "
                          "write, puts the old one aside and names its other names; another "
                          "file of several names (another class's, linked in) it puts aside "
                          "unread, and says how its records come back once it has one name");
}

} // namespace pf
