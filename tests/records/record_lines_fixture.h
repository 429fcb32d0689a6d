#pragma once
// Record files for the records windows: a roster of three students and records of every kind
// (practice, lesson test, unit test, another product, a student no longer on the roster),
// with the real catalogue.

#include "records/record_files.h"
#include "records/record_lines.h"
#include "records_fixture.h"
#include "resources/catalogue.h"

#include <QStringList>

namespace records_test
{

// An activity record from its fields (unit and lesson with their test marks).
inline QByteArray Activity(const char *code, int student, const char *mmddyy, int unit, int lesson,
                           int attempted, int correct, int minutes)
{
    return QStringLiteral("%1%2%3%4%5%6%7%8%9")
        .arg(QLatin1String(code))
        .arg(99, 2, 10, QLatin1Char('0'))
        .arg(student, 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(mmddyy))
        .arg(unit, 2, 10, QLatin1Char('0'))
        .arg(lesson, 2, 10, QLatin1Char('0'))
        .arg(attempted, 3, 10, QLatin1Char('0'))
        .arg(correct, 3, 10, QLatin1Char('0'))
        .arg(minutes, 3, 10, QLatin1Char('0'))
        .toLatin1();
}

class RecordLinesTest : public RecordsTest
{
  protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        SetPackageData();
        gSortKey = kSortByName;
        gSortDirection = kIncreasing;
        // Not in alphabetical order on file.
        WriteData(QStringLiteral("STUDENTS.DAT"), (MakeStudentRecord(QStringLiteral("Bob"), 12) +
                                                   MakeStudentRecord(QStringLiteral("Ann"), 7) +
                                                   MakeStudentRecord(QStringLiteral("Cy"), 3))
                                                      .toLatin1());
        WriteRecords(FixtureRecords());
    }

    static QList<QByteArray> FixtureRecords()
    {
        return {
            Activity("K6", 7, "121425", 53, 6, 10, 7, 12), // Ann's unit test of unit 3
            Activity("K6", 12, "030599", 1, 2, 12, 9, 5),  // Bob's practice in 1999
            Activity("K6", 7, "010205", 2, 54, 5, 3, 4),   // Ann's lesson test in 2005
            Activity("K6", 33, "061524", 1, 1, 4, 4, 2),   // a student no longer listed
            Activity("X1", 7, "111111", 99, 99, 10, 0, 3), // another product's test
            Activity("K6", 7, "121425", 3, 2, 3, 2, 1),    // Ann's practice, same day
        };
    }

    void WriteRecords(const QList<QByteArray> &records)
    {
        WriteData(QStringLiteral("RECORDS.DAT"), records.join());
    }

    // The display rows of the fixture by name, increasing.
    static QStringList FixtureRowsByName()
    {
        return {
            "                  061524  Powers and Exponents      Practice      4     4   100     "
            "             2",
            "Ann               010205  Product Rule              Lesson Test   5     3    60     "
            "      Yes    4",
            "Ann               111111  Test...various prob type  Practice     10     0     0     "
            "D            3",
            "Ann               121425  Unit 3: More Differentia  Unit Test    10     7    70     "
            "      Yes   12",
            "Ann               121425  Higher Order Differentia  Practice      3     2    67     "
            "             1",
            "Bob               030599  Evaluating Functions      Practice     12     9    75     "
            "C            5",
        };
    }

    // The displayed rows of the lines built last, in their order.
    static QStringList Rows()
    {
        QStringList rows;
        for (int32_t i = 0; i < gRecordCount; ++i)
            rows.push_back(FormatRecordLine(gRecordLines[static_cast<std::size_t>(i)]));
        return rows;
    }
};

} // namespace records_test
