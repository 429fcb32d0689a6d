#include "records/class_tools/class_list.h"

#include "platform/cp1252.h"
#include "platform/message_words.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

namespace class_tools
{

namespace
{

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
            return QStringLiteral("%1 holds a carriage return (\\r): save the list with line "
                                  "ends of LF or CR LF, not CR alone")
                .arg(pf::ShownName(name));
        return QStringLiteral("%1 holds a control character (\\t is a tab); a name holds "
                              "letters, digits, signs and blanks only")
            .arg(pf::ShownName(name));
    }
    if (name.size() > most)
        return QStringLiteral("%1 is longer than %2 characters")
            .arg(pf::ShownName(name), QString::number(most));
    QString codes;
    if (!pf::ToCp1252(name, &codes))
        return QStringLiteral("%1 holds a character the files cannot store")
            .arg(pf::ShownName(name));
    return QString();
}

namespace
{

// Why the list is not text at all (a line too long, a NUL byte, or no UTF-8), with the line it
// shows at (*line, from 1); empty when it is text.
QString WhyNotText(const QList<QByteArrayView> &lines, const QString &shownList, qsizetype *line)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        *line = i + 1;
        const QByteArrayView text = lines[i];
        if (text.size() > kMaxLineBytes)
            return QStringLiteral("the line is %1 bytes long, and a class list's lines are at most "
                                  "%2: is this the class list?")
                .arg(QString::number(text.size()), QString::number(kMaxLineBytes));
        if (text.contains('\0'))
            return QStringLiteral("the line holds a NUL byte, which no text holds: is this the "
                                  "class list?");
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        (void)QString(utf8(text));
        if (utf8.hasError())
            return QStringLiteral(
                       "the list is not UTF-8 text (it may have been saved as Windows-1252); save "
                       "it as UTF-8, or convert it (iconv -f CP1252 -t UTF-8 %1 > "
                       "list-utf8.txt) and give this command the converted list")
                .arg(shownList);
    }
    return QString();
}

// One entry of the list: three words split at blanks, and the rest of the line, trimmed, as the
// name.
struct Entry {
    QString words[3];
    QString name;
};

// The entry on the line (the list's first line `first`, whose byte order mark is dropped), or
// false for a blank line or a comment.
bool ReadEntry(QByteArrayView bytes, bool first, Entry *entry)
{
    QString line = QString::fromUtf8(bytes);
    if (line.endsWith(u'\r'))
        line.chop(1);
    if (first && line.startsWith(QChar(0xFEFF))) // editors that save "UTF-8 with BOM"
        line.remove(0, 1);
    qsizetype at = 0;
    while (at < line.size() && IsSpace(line[at]))
        ++at;
    if (at == line.size() || line[at] == u'#')
        return false;
    at = 0;
    for (QString &word : entry->words) {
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
    entry->name = line.mid(at, end - at);
    return true;
}

// The list's entries taken in, one by one, into the files' records.
class ListParser
{
  public:
    ListParser(const QString &shownList, int offset) : shownList_(shownList), offset_(offset) {}

    // Takes in the entry on the line `lineNumber`: why it cannot be, or empty.
    QString take(const Entry &entry, qsizetype lineNumber)
    {
        const QString &kind = entry.words[0];
        if (kind == u"class")
            return takeClass(entry, lineNumber);
        if (kind == u"student")
            return takeStudent(entry, lineNumber);
        return QStringLiteral("an entry begins with \"class\" or \"student\"");
    }

    // The list taken in: a problem when it lists no class or no student, and the warnings.
    ParsedList finish();

    ParsedList parsed;

  private:
    QString takeClass(const Entry &entry, qsizetype lineNumber);
    QString takeStudent(const Entry &entry, qsizetype lineNumber);
    QByteArray password(const Entry &entry, int number, qsizetype lineNumber, QString *why);

    struct ClassSeen {
        qsizetype line;
        QString name;
        int students = 0;
    };
    const QString &shownList_;
    const int offset_;
    QHash<int, ClassSeen> classes_;
    QList<int> classOrder_;
    QHash<QString, int> namesSeen_; // "class.NAME" -> the student number
    QSet<int> studentsSeen_;        // class * 100 + student
    QStringList sameNames_;
    int currentClass_ = 0;
};

QString ListParser::takeClass(const Entry &entry, qsizetype lineNumber)
{
    const int number = NumberIn(entry.words[1], 98);
    if (number == 0)
        return QStringLiteral("a class number is 1 to 98");
    const int percent = NumberIn(entry.words[2], 100);
    if (percent == 0)
        return QStringLiteral("a passing percent is 1 to 100");
    const QString why = NameProblem(entry.name, 25, "class");
    if (!why.isEmpty())
        return why;
    if (classes_.contains(number))
        return QStringLiteral("class %1 is listed twice").arg(number);
    classes_.insert(number, {lineNumber, entry.name});
    classOrder_.append(number);
    currentClass_ = number;
    parsed.classes += Field(entry.name, 25) + "  " + QByteArray::number(percent).leftJustified(3) +
                      QByteArray::number(number).rightJustified(2, '0');
    ++parsed.classCount;
    return QString();
}

QString ListParser::takeStudent(const Entry &entry, qsizetype lineNumber)
{
    if (currentClass_ == 0)
        return QStringLiteral("a student comes before any class");
    const int number = NumberIn(entry.words[1], 99);
    if (number == 0)
        return QStringLiteral("a student number is 1 to 99");
    const QString &name = entry.name;
    const QString why = NameProblem(name, 21, "student");
    if (!why.isEmpty())
        return why;
    if (studentsSeen_.contains(currentClass_ * 100 + number))
        return QStringLiteral("student %1 is listed twice in class %2")
            .arg(QString::number(number), QString::number(currentClass_));
    studentsSeen_.insert(currentClass_ * 100 + number);
    ++classes_[currentClass_].students;
    // The login lists a class's names as they are: two alike cannot be told apart there.
    const QString key = QString::number(currentClass_) + u'.' + name.toUpper();
    if (namesSeen_.contains(key))
        sameNames_.append(QStringLiteral("warning: %1, line %2: student %3 of class %4 has the "
                                         "same name as student %5, %6; the two cannot tell "
                                         "their names apart at login.")
                              .arg(shownList_, QString::number(lineNumber), QString::number(number),
                                   QString::number(currentClass_),
                                   QString::number(namesSeen_.value(key)), pf::ShownName(name)));
    namesSeen_.insert(key, number);
    QString passwordProblem;
    const QByteArray password = this->password(entry, number, lineNumber, &passwordProblem);
    if (!passwordProblem.isEmpty())
        return passwordProblem;
    parsed.students += Field(name, 21) + QByteArray::number(number).leftJustified(2) +
                       QByteArray::number(currentClass_).rightJustified(2, '0') +
                       password.leftJustified(6, ' ');
    ++parsed.studentCount;
    return QString();
}

// The student's password as the files keep it, offset; none for "-".
QByteArray ListParser::password(const Entry &entry, int number, qsizetype lineNumber, QString *why)
{
    static const QRegularExpression passwordForm(QStringLiteral("^[A-Za-z0-9]{1,6}$"));
    const QString &given = entry.words[2];
    QByteArray password;
    if (given == u"-")
        return password;
    if (!passwordForm.match(given).hasMatch()) {
        *why = QStringLiteral("a password is 1 to 6 letters A-Z and digits 0-9, or - for none");
        return password;
    }
    // The password box turns letters into capitals.
    for (const char c : given.toUpper().toLatin1())
        password += char(static_cast<unsigned char>(c) + offset_);
    parsed.passwords.append(QStringLiteral("  class %1, student %2: %3 (line %4)")
                                .arg(QString::number(currentClass_), QString::number(number),
                                     pf::ShownName(entry.name), QString::number(lineNumber)));
    return password;
}

ParsedList ListParser::finish()
{
    if (parsed.classCount == 0) {
        parsed.problem = QStringLiteral("%1 lists no class.").arg(shownList_);
        return parsed;
    }
    if (parsed.studentCount == 0) {
        parsed.problem = QStringLiteral("%1 lists classes but no student: add each student on a "
                                        "line \"student <number> <password or -> <name>\" below "
                                        "the student's class.")
                             .arg(shownList_);
        return parsed;
    }
    // A class without students is written (its students may not be known yet), but said: the
    // teacher may have lost its students' lines.
    for (const int number : std::as_const(classOrder_)) {
        const ClassSeen &seen = classes_[number];
        if (seen.students == 0)
            parsed.warnings.append(
                QStringLiteral("warning: %1, line %2: class %3, %4, has no students; it was "
                               "written so. If its students' lines were lost, add them below it "
                               "and run the command again.")
                    .arg(shownList_, QString::number(seen.line), QString::number(number),
                         pf::ShownName(seen.name)));
    }
    parsed.warnings += sameNames_;
    return parsed;
}

} // namespace

ParsedList ParseList(const QByteArray &bytes, const QString &shownList, int offset)
{
    ListParser parser(shownList, offset);
    const auto problemAt = [&](qsizetype line, const QString &why) {
        parser.parsed.problem =
            QStringLiteral("%1, line %2: %3").arg(shownList, QString::number(line), why);
        return parser.parsed;
    };
    const QList<QByteArrayView> lines = Lines(bytes);
    // What is not text at all is told first, with its line, and nothing of it is shown.
    qsizetype line = 0;
    if (const QString why = WhyNotText(lines, shownList, &line); !why.isEmpty())
        return problemAt(line, why);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        Entry entry;
        if (!ReadEntry(lines[i], i == 0, &entry))
            continue;
        if (const QString why = parser.take(entry, i + 1); !why.isEmpty())
            return problemAt(i + 1, why);
    }
    return parser.finish();
}

} // namespace class_tools
