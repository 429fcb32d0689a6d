#include "records/class_tools/class_list.h"

#include "platform/cp1252.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

namespace class_tools
{

namespace
{

// A name shown in a message is cut to this many characters.
constexpr qsizetype kShownNameChars = 60;
// No line of a class list is longer than this: a longer one is not a class list, and is refused
// before it is shown.
constexpr qsizetype kMaxLineBytes = 1000;

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool IsSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f';
}

// The lines of the list: split at LF, the last one kept when it has no line end.
QList<QByteArrayView> Lines(const QByteArray &bytes)
{
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        lines.append(QByteArrayView(bytes).sliced(start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace

QString Shown(const QString &name)
{
    QString shown;
    for (const QChar c : name) {
        if (c == u'\t')
            shown += QStringLiteral("<tab>");
        else if (c == u'\r')
            shown += QStringLiteral("<CR>");
        else if (c.category() == QChar::Other_Control)
            shown += QStringLiteral("<?>");
        else
            shown += c;
    }
    if (shown.size() > kShownNameChars)
        shown = shown.left(kShownNameChars) + QStringLiteral("...");
    return shown;
}

int NumberIn(const QString &text, int most)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
    if (!digits.match(text).hasMatch())
        return 0;
    const int value = text.toInt();
    return value >= 1 && value <= most ? value : 0;
}

QByteArray Field(const QString &text, int width)
{
    QString codes;
    pf::ToCp1252(text, &codes);
    return pf::EncodeCp1252(codes).leftJustified(width, ' ');
}

QString NameProblem(const QString &name, int most, const char *what)
{
    if (name.isEmpty())
        return QStringLiteral("the %1 has no name").arg(QLatin1String(what));
    for (const QChar c : name) {
        if (c.category() != QChar::Other_Control)
            continue;
        if (name.contains(u'\r'))
            return QStringLiteral("\"%1\" holds a carriage return (<CR>): save the list with line "
                                  "ends of LF or CR LF, not CR alone")
                .arg(Shown(name));
        return QStringLiteral("\"%1\" holds a control character (<tab> is a tab); a name holds "
                              "letters, digits, signs and blanks only")
            .arg(Shown(name));
    }
    if (name.size() > most)
        return QStringLiteral("\"%1\" is longer than %2 characters").arg(Shown(name)).arg(most);
    QString codes;
    if (!pf::ToCp1252(name, &codes))
        return QStringLiteral("\"%1\" holds a character the files cannot store").arg(Shown(name));
    return QString();
}

ParsedList ParseList(const QByteArray &bytes, const QString &shownList, int offset)
{
    ParsedList parsed;
    const QList<QByteArrayView> lines = Lines(bytes);
    const auto problemAt = [&](qsizetype line, const QString &why) {
        parsed.problem = QStringLiteral("%1, line %2: %3").arg(shownList).arg(line).arg(why);
        return parsed;
    };
    // What is not text at all is told first, with its line, and nothing of it is shown.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArrayView line = lines[i];
        if (line.size() > kMaxLineBytes)
            return problemAt(i + 1, QStringLiteral("the line is %1 bytes long, and a class list's "
                                                   "lines are at most %2: is this the class list?")
                                        .arg(line.size())
                                        .arg(kMaxLineBytes));
        if (line.contains('\0'))
            return problemAt(i + 1, QStringLiteral("the line holds a NUL byte, which no text "
                                                   "holds: is this the class list?"));
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        (void)QString(utf8(line));
        if (utf8.hasError())
            return problemAt(
                i + 1,
                QStringLiteral("the list is not UTF-8 text (it may have been saved as "
                               "Windows-1252); save it as UTF-8, or convert it (iconv -f CP1252 "
                               "-t UTF-8 %1 > list-utf8.txt) and give this command the converted "
                               "list")
                    .arg(shownList));
    }

    struct ClassSeen {
        qsizetype line;
        QString name;
        int students = 0;
    };
    QHash<int, ClassSeen> classes;
    QList<int> classOrder;
    QHash<QString, int> namesSeen; // "class.NAME" -> the student number
    QSet<int> studentsSeen;        // class * 100 + student
    QStringList sameNames;
    int currentClass = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qsizetype lineNumber = i + 1;
        QString line = QString::fromUtf8(lines[i]);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (i == 0 && line.startsWith(QChar(0xFEFF))) // editors that save "UTF-8 with BOM"
            line.remove(0, 1);
        qsizetype at = 0;
        while (at < line.size() && IsSpace(line[at]))
            ++at;
        if (at == line.size() || line[at] == u'#')
            continue;
        // Three words split at blanks, and the rest of the line, trimmed, as the name.
        QString words[3];
        at = 0;
        for (QString &word : words) {
            while (at < line.size() && IsBlank(line[at]))
                ++at;
            const qsizetype start = at;
            while (at < line.size() && !IsBlank(line[at]))
                ++at;
            word = line.mid(start, at - start);
        }
        while (at < line.size() && IsBlank(line[at]))
            ++at;
        qsizetype end = line.size();
        while (end > at && IsBlank(line[end - 1]))
            --end;
        const QString name = line.mid(at, end - at);
        const QString &kind = words[0];
        if (kind == u"class") {
            const int number = NumberIn(words[1], 98);
            if (number == 0)
                return problemAt(lineNumber, QStringLiteral("a class number is 1 to 98"));
            const int percent = NumberIn(words[2], 100);
            if (percent == 0)
                return problemAt(lineNumber, QStringLiteral("a passing percent is 1 to 100"));
            const QString why = NameProblem(name, 25, "class");
            if (!why.isEmpty())
                return problemAt(lineNumber, why);
            if (classes.contains(number))
                return problemAt(lineNumber,
                                 QStringLiteral("class %1 is listed twice").arg(number));
            classes.insert(number, {lineNumber, name});
            classOrder.append(number);
            currentClass = number;
            parsed.classes += Field(name, 25) + "  " +
                              QByteArray::number(percent).leftJustified(3) +
                              QByteArray::number(number).rightJustified(2, '0');
            ++parsed.classCount;
        } else if (kind == u"student") {
            if (currentClass == 0)
                return problemAt(lineNumber, QStringLiteral("a student comes before any class"));
            const int number = NumberIn(words[1], 99);
            if (number == 0)
                return problemAt(lineNumber, QStringLiteral("a student number is 1 to 99"));
            const QString why = NameProblem(name, 21, "student");
            if (!why.isEmpty())
                return problemAt(lineNumber, why);
            if (studentsSeen.contains(currentClass * 100 + number))
                return problemAt(lineNumber,
                                 QStringLiteral("student %1 is listed twice in class %2")
                                     .arg(number)
                                     .arg(currentClass));
            studentsSeen.insert(currentClass * 100 + number);
            ++classes[currentClass].students;
            // The login lists a class's names as they are: two alike cannot be told apart there.
            const QString key = QString::number(currentClass) + u'.' + name.toUpper();
            if (namesSeen.contains(key))
                sameNames.append(QStringLiteral("warning: %1, line %2: student %3 of class %4 has "
                                                "the same name as student %5, \"%6\"; the two "
                                                "cannot tell their names apart at login.")
                                     .arg(shownList)
                                     .arg(lineNumber)
                                     .arg(number)
                                     .arg(currentClass)
                                     .arg(namesSeen.value(key))
                                     .arg(Shown(name)));
            namesSeen.insert(key, number);
            static const QRegularExpression passwordForm(QStringLiteral("^[A-Za-z0-9]{1,6}$"));
            QByteArray password;
            if (words[2] != u"-") {
                if (!passwordForm.match(words[2]).hasMatch())
                    return problemAt(lineNumber, QStringLiteral("a password is 1 to 6 letters "
                                                                "A-Z and digits 0-9, or - for "
                                                                "none"));
                // The password box turns letters into capitals.
                for (const char c : words[2].toUpper().toLatin1())
                    password += char(static_cast<unsigned char>(c) + offset);
                parsed.passwords.append(QStringLiteral("  class %1, student %2: \"%3\" (line %4)")
                                            .arg(currentClass)
                                            .arg(number)
                                            .arg(Shown(name))
                                            .arg(lineNumber));
            }
            parsed.students += Field(name, 21) + QByteArray::number(number).leftJustified(2) +
                               QByteArray::number(currentClass).rightJustified(2, '0') +
                               password.leftJustified(6, ' ');
            ++parsed.studentCount;
        } else {
            return problemAt(lineNumber,
                             QStringLiteral("an entry begins with \"class\" or \"student\""));
        }
    }
    if (parsed.classCount == 0) {
        parsed.problem = QStringLiteral("%1 lists no class.").arg(shownList);
        return parsed;
    }
    if (parsed.studentCount == 0) {
        parsed.problem = QStringLiteral("%1 lists classes but no student: add each student on a "
                                        "line \"student <number> <password or -> <name>\" below "
                                        "the student's class.")
                             .arg(shownList);
        return parsed;
    }
    // A class without students is written (its students may not be known yet), but said: the
    // teacher may have lost its students' lines.
    for (const int number : classOrder) {
        const ClassSeen &seen = classes.value(number);
        if (seen.students == 0)
            parsed.warnings.append(
                QStringLiteral("warning: %1, line %2: class %3, \"%4\", has no students; it was "
                               "written so. If its students' lines were lost, add them below it "
                               "and run the command again.")
                    .arg(shownList)
                    .arg(seen.line)
                    .arg(number)
                    .arg(Shown(seen.name)));
    }
    parsed.warnings += sameNames;
    return parsed;
}

} // namespace class_tools
