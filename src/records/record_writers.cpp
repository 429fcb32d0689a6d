#include "records/record_writers.h"

#include "platform/clock.h"
#include "platform/fatal.h"
#include "platform/runtime.h"
#include "records/lesson_status.h"
#include "records/passing_percent.h"
#include "records/record_files.h"
#include "records/records_state.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr double kSecondsPerDay = 86400.0;
constexpr int kMaxCount = 999;

QString zeroPadded(int value, int width)
{
    // As a "00" picture formats: at least `width` digits, a minus sign in front when negative.
    const QString digits = QString::number(std::abs(value)).rightJustified(width, u'0');
    return value < 0 ? u'-' + digits : digits;
}

QString dateField(const QDate &date)
{
    return zeroPadded(date.month(), 2) + zeroPadded(date.day(), 2) +
           zeroPadded(date.year() % 100, 2);
}

// Seconds since midnight as the session list stamps its entries: five digits.
QString timeStamp(double now)
{
    return QString::number(static_cast<int>(pf::Int(100000.0 + now))).right(5);
}

void checkLength(const QString &record, int length)
{
    if (record.size() != length)
        pf::EndWithMessage(QStringLiteral("Incorrect Record Length."));
}

// Whether the login lets this run's records reach the files.
bool studentLoggedIn()
{
    if (gRecordKeepingEnabled != 1 || !gRecordsFileUsable)
        return false;
    switch (gversion) {
    case 1: // the edition without record keeping writes nothing
        return false;
    case 2:
        return !gStudentName.isEmpty();
    case 3:
        return !gClassName.isEmpty() && !gStudentName.isEmpty();
    default:
        pf::EndWithMessage(QStringLiteral("Incorrect version number detected!"));
    }
}

// Adds the record to the session list, and to the records file when the login lets it. True
// when the progress codes may show it: it was saved, or nobody is logged in to save it for (the
// codes then follow the session). A record the login let through that was not saved (the save
// was given up), and any record after a login that found the records file unusable (the student
// was told that nothing is saved), leaves the codes as they are: the menu shows only what was
// saved.
bool saveActivity(const QString &record, QChar kind, double now)
{
    gSessionRecords.add(record + kind + timeStamp(now));
    if (studentLoggedIn())
        return AppendRecord(record);
    return gRecordKeepingEnabled != 1 || gRecordsFileUsable;
}

} // namespace

int16_t ActivityMinutes(double now, int32_t startSeconds)
{
    double elapsed = now - startSeconds;
    // The start is rounded to whole seconds, so a visit left within the same second can come
    // out up to a second early: that is no time at all, not a visit across midnight.
    if (elapsed <= 0.0)
        elapsed = elapsed > -1.0 ? 0.0 : elapsed + kSecondsPerDay;
    const double minutes = pf::Int(pf::RoundHalfEven(elapsed) / 60.0) + 1.0;
    if (minutes < 0.0 || minutes > kMaxCount)
        return kMaxCount;
    return static_cast<int16_t>(minutes);
}

QString BuildActivityRecord(int unitField, int lessonField, int attempted, int correct, int minutes)
{
    const QString record =
        QString::fromUtf16(kProductCode) + zeroPadded(gClassNum, 2) + zeroPadded(gStudentNum, 2) +
        dateField(pf::Today()) + zeroPadded(unitField, 2) + zeroPadded(lessonField, 2) +
        zeroPadded(std::min(attempted, kMaxCount), 3) +
        zeroPadded(std::min(correct, kMaxCount), 3) + zeroPadded(std::min(minutes, kMaxCount), 3);
    checkLength(record, kActivityRecordLength);
    return record;
}

QString RecordPracticeVisit(const ActivityCounts &visit)
{
    if (visit.attempted <= 0)
        return QString();
    const double now = pf::Timer();
    const QString record =
        BuildActivityRecord(visit.unit, visit.lesson, visit.attempted, visit.correct,
                            ActivityMinutes(now, visit.startSeconds));
    QString &cell = gLessonStatus(visit.unit, visit.lesson);
    if (saveActivity(record, u'P', now) && cell.isEmpty())
        cell = QStringLiteral("W");
    UpdateUnitStatus();
    return cell;
}

QString RecordTest(const ActivityCounts &test, TestKind kind)
{
    if (test.attempted <= 0)
        return QString();
    const int unitField = test.unit + (kind == TestKind::UnitTest ? 50 : 0);
    const int lessonField = test.lesson + (kind == TestKind::LessonTest ? 50 : 0);
    const double now = pf::Timer();
    const QString record = BuildActivityRecord(unitField, lessonField, test.attempted, test.correct,
                                               ActivityMinutes(now, test.startSeconds));
    // The latest test shown decides, whatever the lesson showed before.
    QString &cell = gLessonStatus(test.unit, test.lesson);
    if (saveActivity(record, u'T', now))
        cell = TestPassed(test.attempted, test.correct) ? QStringLiteral("C") : QStringLiteral("T");
    UpdateUnitStatus();
    return cell;
}

void RecordDiagnosticAnswers(const QString &chosen, const QString &correct, int32_t &index)
{
    const QString record = QString::fromUtf16(kProductCode) + zeroPadded(gClassNum, 2) +
                           zeroPadded(gStudentNum, 2) + dateField(pf::Today()) + chosen + correct;
    checkLength(record, kDiagnosticRecordLength);
    if (studentLoggedIn())
        WriteDiagnosticRecord(record, index);
}
