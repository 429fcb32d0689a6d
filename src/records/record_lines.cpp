#include "records/record_lines.h"

#include "lesson/lesson_state.h"
#include "platform/dialogs.h"
#include "records/passing_percent.h"
#include "records/record_files.h"

#include <QHash>
#include <algorithm>
#include <numeric>

std::vector<QString> gRecordLines;
std::vector<QString> gSortKeys;
int32_t gRecordCount = 0;
int16_t gSortKey = kSortByName;
int16_t gSortDirection = kIncreasing;

namespace
{

const QString kOtherProductTestTitle = QStringLiteral("Test...various prob types");

bool isFamilyCode(const QString &code)
{
    return code.startsWith(u'K') || code.startsWith(u'M');
}

QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}

// Catalogue look-ups that give an empty title for numbers outside the catalogue (records of
// other products may carry any number).
QString chapterName(int unit)
{
    if (unit < gChapterName.lower || unit > gChapterName.upper)
        return QString();
    return gChapterName(unit);
}

QString lessonShortTitle(int unit, int lesson)
{
    if (unit < gLessonShortTitle.lower1 || unit > gLessonShortTitle.upper1 ||
        lesson < gLessonShortTitle.lower2 || lesson > gLessonShortTitle.upper2)
        return QString();
    return gLessonShortTitle(unit, lesson);
}

int percentCorrect(int attempted, int correct)
{
    if (attempted == 0)
        return 100;
    // The whole part of 0.5 + 100 x correct / attempted, in whole numbers.
    return (200 * correct + attempted) / (2 * attempted);
}

// The year and date of a line as they sort: four-digit year, month, day.
QString sortDate(const QString &line)
{
    return QString::number(CenturyYear(FieldNumber(QStringView(line).mid(21, 2)))) +
           line.mid(23, 4);
}

// Every roster name by number, read once per display: the first record of a number counts.
QHash<int, QString> readRoster()
{
    QHash<int, QString> names;
    ReadRecordBlocks(QString::fromUtf16(kStudentsFileName), kStudentRecordLength,
                     [&](const char *records, qsizetype count) {
                         for (qsizetype i = 0; i < count; ++i) {
                             const char *record = records + i * kStudentRecordLength;
                             const int number = FieldNumber(record + 21, 2);
                             if (!names.contains(number))
                                 names.insert(number, QString::fromLatin1(record, 21));
                         }
                     });
    return names;
}

} // namespace

QString GetStudentName(int16_t number)
{
    return readRoster().value(number);
}

int CenturyYear(int twoDigitYear)
{
    return twoDigitYear >= 80 ? 1900 + twoDigitYear : 2000 + twoDigitYear;
}

QString MakeRecordLine(const QString &record, const QString &name)
{
    const QString r = PadField(record, 25);
    QString code = r.left(2);
    if (code == u"T1")
        code = QStringLiteral("K7");
    QString unit = r.mid(12, 2);
    QString lesson = r.mid(14, 2);
    QChar flag = u' ';
    if (isFamilyCode(code)) {
        const int lessonValue = FieldNumber(QStringView(lesson));
        const int unitValue = FieldNumber(QStringView(unit));
        if (lessonValue > 50) {
            flag = u'T';
            lesson = twoDigits(lessonValue - 50);
        } else if (unitValue > 50) {
            flag = u'U';
            unit = twoDigits(unitValue - 50);
        }
    }
    return PadField(name, 21) + r.mid(10, 2) + r.mid(6, 4) + code + unit + lesson + r.mid(16, 9) +
           flag;
}

QString ActivityTitle(const QString &code, const QString &unit, const QString &lesson,
                      const QString &flag)
{
    if (flag == u"U")
        return QStringLiteral("Unit Test: ") + chapterName(FieldNumber(QStringView(unit)));
    if (isFamilyCode(code))
        return lessonShortTitle(FieldNumber(QStringView(unit)), FieldNumber(QStringView(lesson)));
    if (FieldNumber(QStringView(lesson)) == 99)
        return kOtherProductTestTitle;
    return QString();
}

QString SortKeyOf(const QString &line, int16_t sortKey, int32_t seq, int seqWidth)
{
    const QString name = line.left(21);
    const QString date = sortDate(line);
    const QString position = QString::number(seq).rightJustified(seqWidth, u'0');
    switch (sortKey) {
    case kSortByName:
        return name + date + position;
    case kSortByPercent: {
        const int attempted = FieldNumber(QStringView(line).mid(33, 3));
        const int correct = FieldNumber(QStringView(line).mid(36, 3));
        const QString percent =
            correct == 0
                ? QStringLiteral("   ")
                : QString::number(percentCorrect(attempted, correct)).rightJustified(3, u'0');
        return percent + name + date + position;
    }
    case kSortByDate:
        return date + name + position;
    case kSortByLesson:
        return ActivityTitle(line.mid(27, 2), line.mid(29, 2), line.mid(31, 2), line.mid(42, 1)) +
               name + date + position;
    default:
        return position;
    }
}

int32_t BuildRecordLines(int16_t student, int16_t sortKey)
{
    gRecordLines.clear();
    gSortKeys.clear();
    const QHash<int, QString> roster = readRoster();
    const bool read = ReadRecordBlocks(
        QString::fromUtf16(kRecordsFileName), kActivityRecordLength,
        [&](const char *records, qsizetype count) {
            for (qsizetype i = 0; i < count; ++i) {
                const char *record = records + i * kActivityRecordLength;
                const int number = FieldNumber(record + 4, 2);
                if (student != kAllStudents && number != student)
                    continue;
                gRecordLines.push_back(MakeRecordLine(
                    QString::fromLatin1(record, kActivityRecordLength), roster.value(number)));
            }
        });
    if (!read) {
        gRecordLines.clear();
        pf::MsgBox(QStringLiteral("Failed in attempt to read file RECORDS.DAT"));
        return -1;
    }

    const auto count = static_cast<int32_t>(gRecordLines.size());
    // Every position has the same number of digits, so the keys of a large file still sort by
    // position where all else is equal.
    const int seqWidth = std::max(4, static_cast<int>(QString::number(count).size()));
    gSortKeys.reserve(gRecordLines.size());
    for (int32_t n = 1; n <= count; ++n) {
        const QString &line = gRecordLines[static_cast<std::size_t>(n - 1)];
        gSortKeys.push_back(sortKey == 0 ? line.left(21) + sortDate(line) + line.mid(27)
                                         : SortKeyOf(line, sortKey, n, seqWidth));
    }
    return count;
}

void SortRecordLines(std::vector<QString> &keys, std::vector<QString> &lines, int16_t direction,
                     int32_t count)
{
    if (direction != kIncreasing && direction != kDecreasing)
        return;
    const auto n = static_cast<std::size_t>(std::clamp<int32_t>(count, 0, int32_t(keys.size())));
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Keys compare by character codes; equal keys (only ever whole equal lines) keep file order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int c = QString::compare(keys[a], keys[b], Qt::CaseSensitive);
        return direction == kIncreasing ? c < 0 : c > 0;
    });
    std::vector<QString> sortedKeys(n);
    std::vector<QString> sortedLines(n);
    for (std::size_t i = 0; i < n; ++i) {
        sortedKeys[i] = keys[order[i]];
        if (order[i] < lines.size())
            sortedLines[i] = lines[order[i]];
    }
    std::move(sortedKeys.begin(), sortedKeys.end(), keys.begin());
    for (std::size_t i = 0; i < n && i < lines.size(); ++i)
        lines[i] = std::move(sortedLines[i]);
}

RecordLineView ViewOfRecordLine(const QString &line)
{
    const QString l = PadField(line, kRecordLineLength);
    const QStringView v(l);
    RecordLineView view;
    view.name = l.left(16);
    view.date = l.mid(23, 4) + l.mid(21, 2);
    const QString code = l.mid(27, 2);
    const int unit = FieldNumber(v.mid(29, 2));
    const int lesson = FieldNumber(v.mid(31, 2));
    view.attempted = FieldNumber(v.mid(33, 3));
    view.correct = FieldNumber(v.mid(36, 3));
    view.minutes = FieldNumber(v.mid(39, 3));
    const QChar flag = l.at(42);

    if (isFamilyCode(code)) {
        view.title = flag == u'U' ? QStringLiteral("Unit ") + QString::number(unit) +
                                        QStringLiteral(": ") + chapterName(unit)
                                  : lessonShortTitle(unit, lesson);
    } else if (unit == 99) {
        view.title = kOtherProductTestTitle;
    }

    view.test = flag == u'T' || flag == u'U';
    view.activity = flag == u'T'   ? QStringLiteral("Lesson Test")
                    : flag == u'U' ? QStringLiteral("Unit Test")
                                   : QStringLiteral("Practice");
    view.percent = percentCorrect(view.attempted, view.correct);
    view.grade = QStringLiteral(" ");
    if (!view.test && view.attempted >= 5) {
        view.grade = view.percent >= 90   ? QStringLiteral("A")
                     : view.percent >= 80 ? QStringLiteral("B")
                     : view.percent >= 70 ? QStringLiteral("C")
                                          : QStringLiteral("D");
    }
    view.passed = view.test && TestPassed(view.attempted, view.correct);
    return view;
}

QString RightAligned(int value, int width)
{
    return QString::number(value).rightJustified(width, u' ');
}

QString FormatRecordLine(const QString &line)
{
    const RecordLineView v = ViewOfRecordLine(line);
    const QString mark = !v.test    ? QStringLiteral("   ") + v.grade + QString(10, u' ')
                         : v.passed ? QStringLiteral("         Yes  ")
                                    : QStringLiteral("         No   ");
    return v.name + QStringLiteral("  ") + v.date + QStringLiteral("  ") + PadField(v.title, 24) +
           QStringLiteral("  ") + PadField(v.activity, 11) + u' ' + RightAligned(v.attempted, 3) +
           QStringLiteral("  ") + RightAligned(v.correct, 4) + QStringLiteral("  ") +
           RightAligned(v.percent, 4) + QStringLiteral("  ") + mark + RightAligned(v.minutes, 3);
}
