#include "platform/message_words.h"

#include <QByteArray>
#include <QChar>
#include <QStringList>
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
           QStringLiteral(" (cut: %1 of %2 characters)").arg(what).arg(text.size());
}

QString BoundedLine(const QString &line)
{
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
