#pragma once
// Records as the program's record writers write them, distinct from one another, for a test that
// needs many: the class tools take a file for records only where every record in it is one the
// program writes.

#include <QByteArray>
#include <cstdio>

namespace records_test
{

// The `n`th record of class `classNumber` (1 to 99): a practice visit of unit 2, lesson 4's test,
// its student (1 to 99), date and problems attempted (none right) telling it from every other up to
// n of some 3 billion.
inline QByteArray WrittenRecord(long long n, int classNumber = 12)
{
    const long long day = n / 99;
    char record[32];
    std::snprintf(record, sizeof record, "K6%02d%02d%02d%02d%02d0254%03d000004", classNumber,
                  int(1 + n % 99), int(1 + day / 28 % 12), int(1 + day % 28),
                  int(day / (28 * 12) % 100), int(1 + day / (28 * 12 * 100) % 999));
    return QByteArray(record, 25);
}

// `count` of them from the `first`.
inline QByteArray WrittenRecords(long long first, long long count, int classNumber = 12)
{
    QByteArray records;
    records.reserve(qsizetype(count * 25));
    for (long long n = first; n < first + count; ++n)
        records += WrittenRecord(n, classNumber);
    return records;
}

// A practice visit of the student (1 to 99) of class `classNumber` (99: the one computer's) on the
// day (1 to 28 of January 2026), the same visit each day otherwise: each day's record is told
// from every other.
inline QByteArray VisitOnDay(int student, int day, int classNumber = 99)
{
    char record[32];
    std::snprintf(record, sizeof record, "K6%02d%02d01%02d260102005004007", classNumber, student,
                  day);
    return QByteArray(record, 25);
}

} // namespace records_test
