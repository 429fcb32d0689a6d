/*
 * Works out which student number each fixed-length record belongs to, and puts counts and
 * descriptions of such records into words for the teacher. CountFolderRecordsOfNumbers finds and
 * reads a folder's RECORDS.DAT and hands the bytes to CountRecordsOfNumbers, which fills an array
 * indexed by student number. UnnamedNumbersSaid sets that array against the numbers that have
 * names. RecordsDescribed works apart from these, on records its caller has already gathered.
 * Nothing is kept between calls: results travel in the caller's array or the returned text.
 */
#include "records/class_tools/numbers_with_records.h"

#include "platform/file_io.h"
#include "platform/file_replace.h"
#include "platform/file_trust.h"
#include "platform/recordfile.h"
#include "records/class_tools/class_tools.h"
#include "records/class_tools/program_entries.h"
#include "records/record_files.h"

#include <QDate>
#include <QSet>
#include <QStringList>
#include <cerrno>
#include <fcntl.h>

namespace class_tools
{

RecordsOwner NetworkRecordsOwner(const char *record)
{
    // The record's own class field is handed back to RecordsStudentIn as the class to ask about,
    // so a record is matched only against the class it claims.
    const int classNumber = FieldNumber(record + 2, 2);
    const int student = RecordsStudentIn(record, classNumber);
    if (classNumber == kOneComputerClass || student < 1 || student > kMostStudents)
        return {};
    return {classNumber, student};
}

namespace
{
// The lessons a description names before it counts the rest.
constexpr int kMostLessonsNamed = 6;

// What the unit and lesson fields of a record say it is of.
QString LessonOf(const char *record)
{
    // The unit is tested before the lesson, so a unit field of 53 gives "the unit test of unit 3"
    // whatever the lesson field holds. Unit 3 with lesson 52 gives "the lesson test of unit 3
    // lesson 2".
    const int unit = FieldNumber(record + 12, 2);
    const int lesson = FieldNumber(record + 14, 2);
    if (unit > 50)
        return QStringLiteral("the unit test of unit %1").arg(unit - 50);
    if (lesson > 50)
        return QStringLiteral("the lesson test of unit %1 lesson %2")
            .arg(QString::number(unit), QString::number(lesson - 50));
    return QStringLiteral("unit %1 lesson %2").arg(QString::number(unit), QString::number(lesson));
}

// The record's date (mmddyy, the year 1980 to 2079), or an invalid date where it holds none.
QDate DateOf(const char *record)
{
    for (int i = 6; i < 12; ++i)
        if (record[i] < '0' || record[i] > '9')
            return QDate();
    const int year = FieldNumber(record + 10, 2);
    // Year 79 becomes 2079 and 80 becomes 1980. Digits that form no real date, such as month 13,
    // give an invalid QDate, which RecordsDescribed leaves out of its range.
    return QDate(year < 80 ? 2000 + year : 1900 + year, FieldNumber(record + 6, 2),
                 FieldNumber(record + 8, 2));
}
} // namespace

QString RecordsDescribed(const QByteArray &records, int classNumber)
{
    QStringList lessons;
    qint64 moreLessons = 0;
    QDate first;
    QDate last;
    // The division drops a torn end, so the loop never reads past the last whole record.
    const qint64 count = records.size() / kActivityRecordLength;
    // Holds the lessons past the naming limit too, so moreLessons counts distinct lessons, not
    // records: eight different lessons give six names and "and 2 more".
    QSet<QString> seen;
    for (qint64 i = 0; i < count; ++i) {
        const char *record = records.constData() + i * kActivityRecordLength;
        const QString lesson = LessonOf(record);
        if (!seen.contains(lesson)) {
            seen.insert(lesson);
            if (lessons.size() < kMostLessonsNamed)
                lessons.append(lesson);
            else
                ++moreLessons;
        }
        const QDate date = DateOf(record);
        if (date.isValid()) {
            // Records may come in any date order, so both ends are compared for each valid date;
            // the first valid one sets both.
            first = !first.isValid() || date < first ? date : first;
            last = !last.isValid() || date > last ? date : last;
        }
    }
    QString text =
        QStringLiteral("%1 of %2: %3")
            .arg(CountOf(count, QStringLiteral("record"), QStringLiteral("records")),
                 classNumber == kOneComputerClass ? QStringLiteral("the one computer's class")
                                                  : QStringLiteral("class %1").arg(classNumber),
                 lessons.join(QStringLiteral(", ")));
    if (moreLessons > 0)
        text += QStringLiteral(" and %1 more").arg(moreLessons);
    // Both dates are set together, so testing one is enough; with no valid date the text ends
    // after the lessons.
    if (first.isValid())
        text += first == last
                    ? QStringLiteral("; on %1").arg(first.toString(u"MM/dd/yyyy"))
                    : QStringLiteral("; from %1 to %2")
                          .arg(first.toString(u"MM/dd/yyyy"), last.toString(u"MM/dd/yyyy"));
    return text;
}

// Adds to what *counts already holds, so the caller zeroes it before the first run of records.
void CountRecordsOfNumbers(const char *records, qint64 count, RecordsOfNumbers *counts)
{
    for (qint64 i = 0; i < count; ++i) {
        const int number = RecordsStudentIn(records + i * kActivityRecordLength, kOneComputerClass);
        // The range test also keeps the index inside the 100-element array; element 0 is never
        // raised.
        if (number >= 1 && number <= kMostStudents)
            ++(*counts)[size_t(number)];
    }
}

QString UnnamedNumbersSaid(const RecordsOfNumbers &records, const NamedNumbers &named)
{
    QStringList numbers;
    for (int number = 1; number <= kMostStudents; ++number) {
        const qint64 count = records[size_t(number)];
        if (count > 0 && !named[size_t(number)])
            numbers.append(QStringLiteral("%1 (%2)").arg(
                QString::number(number),
                CountOf(count, QStringLiteral("record"), QStringLiteral("records"))));
    }
    if (numbers.isEmpty())
        return QString();
    const bool one = numbers.size() == 1;
    // Numbers 3, 7 and 12 are joined as "3 (...), 7 (...) and 12 (...)", each with its own count
    // in the brackets.
    const QString listed = one ? numbers.front()
                               : numbers.mid(0, numbers.size() - 1).join(QStringLiteral(", ")) +
                                     QStringLiteral(" and ") + numbers.back();
    return QStringLiteral("RECORDS.DAT holds records of %1 %2, which no name in the list has: %3 "
                          "theirs, and no new name is given %4.")
        .arg(one ? QStringLiteral("the student number") : QStringLiteral("the student numbers"),
             listed,
             one ? QStringLiteral("that number stays") : QStringLiteral("those numbers stay"),
             one ? QStringLiteral("it") : QStringLiteral("one of them"));
}

bool CountFolderRecordsOfNumbers(int folder, const struct stat &folderInfo,
                                 const QString &folderPath, RecordsOfNumbers *counts,
                                 QString *problem)
{
    // Cleared before anything can fail, so a missing file leaves all zeros and no earlier folder's
    // counts linger.
    counts->fill(0);
    const pf::SpellingChoice spelling =
        pf::ChooseSpelling(folder, folderInfo, QByteArray(kRecordsDat), folderPath);
    if (spelling.name.isEmpty()) {
        *problem = spelling.refusal;
        return false;
    }
    struct stat info;
    // A link at the name is looked at as itself, so the regular-file test below refuses it.
    if (::fstatat(folder, spelling.name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return true;
        *problem = SystemReason(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        *problem = QStringLiteral("it is %1").arg(pf::DescribeWhatIsAt(info));
        return false;
    }
    // O_NONBLOCK keeps the open from hanging should a pipe have taken the name since the look
    // above.
    const pf::HeldFd opened(pf::OpenOneNamed(folder, spelling.name, info,
                                             O_RDONLY | O_NONBLOCK | O_NOCTTY, problem, &info));
    if (!opened.isOpen()) {
        if (problem->isEmpty())
            *problem = SystemReason(errno);
        return false;
    }
    // Every whole piece within the bound is counted as the login reads it (RecordsStudentIn), not
    // only the records the program writes: a number whose login would show a piece holds it.
    QByteArray bytes;
    if (!pf::ReadUpTo(opened.get(), pf::kMaxRecordFileBytes, &bytes)) {
        *problem = SystemReason(errno);
        return false;
    }
    CountRecordsOfNumbers(bytes.constData(), bytes.size() / kActivityRecordLength, counts);
    return true;
}

} // namespace class_tools
