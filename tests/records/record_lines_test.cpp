#include "record_lines_fixture.h"
#include "records/frm_display.h"
#include "records/passing_percent.h"
#include "support/scripted_questions.h"
#include "support/test_paths.h"

#include <QHash>
#include <QListWidget>
#include <QRadioButton>
#include <algorithm>
#include <initializer_list>

using namespace records_test;

namespace
{

QStringList ListRows(const QListView &view)
{
    return records_test::ViewRows(view);
}

// The lines built last, in their order.
QStringList CurrentLines()
{
    QStringList lines;
    for (int32_t i = 0; i < gRecordCount; ++i)
        lines.push_back(gRecordLines[static_cast<std::size_t>(i)]);
    return lines;
}

// The lines of one build, sorted by the key and direction given.
QStringList SortedRows(int16_t student, int16_t key, int16_t direction)
{
    gRecordCount = BuildRecordLines(student, key);
    SortRecordLines(gSortKeys, gRecordLines, direction, gRecordCount);
    return CurrentLines();
}

} // namespace

TEST_F(RecordLinesTest, TheDisplayShowsEachRecordAsItsExactRow)
{
    DisplayStudentRecords(kAllStudents);
    ASSERT_NE(frmDisplay, nullptr);
    const QStringList rows = ListRows(*frmDisplay->lstRecords);
    EXPECT_EQ(rows, FixtureRowsByName());
    frmDisplay->show();
    EXPECT_TRUE(frmDisplay->grab().save(pf::test::OutputDir(u"/records_display.png")));
    frmDisplay->hide();
    for (const QString &row : rows)
        EXPECT_EQ(row.size(), 98);
    UnloadDisplayForm();
}

TEST_F(RecordLinesTest, ARecordLineCarriesTheFieldsWithTheTestMarksTakenOff)
{
    const QString name = MakeStudentRecord(QStringLiteral("Ann"), 7).left(21);
    struct Case {
        QByteArray record;
        const char *line;
    } cases[] = {
        {Activity("K6", 7, "121425", 53, 6, 10, 7, 12), "251214K60306010007012U"}, // unit test
        {Activity("K6", 7, "010205", 2, 54, 5, 3, 4), "050102K60204005003004T"},   // lesson test
        {Activity("K6", 7, "121425", 3, 2, 3, 2, 1), "251214K60302003002001 "},    // practice
        {Activity("T1", 7, "121425", 1, 54, 5, 4, 2), "251214K70104005004002T"},   // legacy code
        {Activity("X1", 7, "121425", 57, 57, 5, 4, 2), "251214X15757005004002 "},  // no marks
    };
    for (const Case &c : cases) {
        const QString line = MakeRecordLine(QString::fromLatin1(c.record), name);
        EXPECT_EQ(line.toStdString(), (name + QString::fromLatin1(c.line)).toStdString());
        EXPECT_EQ(line.size(), kRecordLineLength);
    }
}

TEST_F(RecordLinesTest, DecreasingIsTheExactReverseOfIncreasingForEveryKey)
{
    // Two identical records of one student and day keep file order, so the reverse is exact.
    QList<QByteArray> records = FixtureRecords();
    records.push_back(Activity("K6", 12, "030599", 1, 2, 12, 9, 5));
    records.push_back(Activity("K6", 12, "030599", 1, 2, 6, 0, 5));
    WriteRecords(records);
    for (int16_t key = kSortByName; key <= kSortByLesson; ++key) {
        const QStringList up = SortedRows(kAllStudents, key, kIncreasing);
        QStringList down = SortedRows(kAllStudents, key, kDecreasing);
        std::reverse(down.begin(), down.end());
        EXPECT_EQ(up, down) << "key " << key;
        EXPECT_EQ(up.size(), records.size());
    }
}

TEST_F(RecordLinesTest, DatesSortAcrossTheCentury)
{
    const QStringList byDate = SortedRows(kAllStudents, kSortByDate, kIncreasing);
    QStringList dates;
    for (const QString &line : byDate)
        dates.push_back(line.mid(21, 6)); // yymmdd
    EXPECT_EQ(dates, (QStringList{"990305", "050102", "111111", "240615", "251214", "251214"}));
    // The file keeps its two-digit years.
    EXPECT_EQ(ReadData(QStringLiteral("RECORDS.DAT")).mid(6, 6), "121425");
    EXPECT_EQ(CenturyYear(80), 1980);
    EXPECT_EQ(CenturyYear(79), 2079);
}

TEST_F(RecordLinesTest, SortKeysFollowTheirOrders)
{
    // Percent: nothing correct comes first (blanks), then by percent.
    QStringList percents;
    for (const QString &line : SortedRows(kAllStudents, kSortByPercent, kIncreasing))
        percents.push_back(FormatRecordLine(line).mid(75, 4).trimmed());
    EXPECT_EQ(percents, (QStringList{"0", "60", "67", "70", "75", "100"}));

    // Lesson: by the sort title, a unit test under "Unit Test: " and the unit's name.
    QStringList titles;
    for (const QString &line : SortedRows(kAllStudents, kSortByLesson, kIncreasing))
        titles.push_back(
            ActivityTitle(line.mid(27, 2), line.mid(29, 2), line.mid(31, 2), line.mid(42, 1)));
    EXPECT_EQ(titles,
              (QStringList{"Evaluating Functions", "Higher Order Differentiation",
                           "Powers and Exponents", "Product Rule", "Test...various prob types",
                           "Unit Test: More Differential Calculus"}));
}

TEST_F(RecordLinesTest, RowsFollowTheRulesOfPercentGradeAndPassMark)
{
    struct Case {
        int lesson, attempted, correct;
        const char *percent, *mark;
    } cases[] = {
        {1, 4, 4, " 100", "              "}, // fewer than 5: no grade
        {1, 5, 4, "  80", "   B          "},  {1, 5, 3, "  60", "   D          "},
        {1, 3, 2, "  67", "              "}, // 66.67 rounds up
        {1, 0, 0, " 100", "              "},  {1, 10, 9, "  90", "   A          "},
        {51, 5, 3, "  60", "         Yes  "}, // a lesson test at 60 percent
        {51, 3, 2, "  67", "         Yes  "},
    };
    for (const Case &c : cases) {
        const QString record = QString::fromLatin1(
            Activity("K6", 7, "121425", 1, c.lesson, c.attempted, c.correct, 1));
        const QString row = FormatRecordLine(MakeRecordLine(record, QString()));
        EXPECT_EQ(row.mid(75, 4), QLatin1String(c.percent)) << c.attempted << " " << c.correct;
        EXPECT_EQ(row.mid(81, 14), QLatin1String(c.mark)) << c.attempted << " " << c.correct;
    }
    // A number wider than its column (a percent from another product's odd counts) pushes the
    // rest of the row to the right.
    const QString wide = FormatRecordLine(
        MakeRecordLine(QString::fromLatin1(Activity("X1", 7, "121425", 1, 1, 1, 999, 3)), {}));
    EXPECT_EQ(wide.mid(75, 5), "99900");
    EXPECT_EQ(wide.size(), 99);
}

TEST_F(RecordLinesTest, ThePassMarkAndTheStatusGridJudgeByOneRule)
{
    // 2 of 3 is 67 percent on the row, but not enough at a passing percent of 67.
    gTestPassingPercent = 67;
    EXPECT_FALSE(TestPassed(3, 2));
    const QString row = FormatRecordLine(
        MakeRecordLine(QString::fromLatin1(Activity("K6", 7, "121425", 1, 51, 3, 2, 1)), {}));
    EXPECT_EQ(row.mid(75, 4), "  67");
    EXPECT_EQ(row.mid(81, 14), "         No   ");

    struct Case {
        int attempted, correct, percent;
        bool passed;
    } cases[] = {{5, 3, 60, true},  {5, 3, 70, false}, {10, 7, 70, true},
                 {10, 9, 90, true}, {0, 0, 100, true}, {3, 2, 66, true}};
    for (const Case &c : cases) {
        gTestPassingPercent = c.percent;
        EXPECT_EQ(TestPassed(c.attempted, c.correct), c.passed)
            << c.correct << " of " << c.attempted << " at " << c.percent;
    }
}

TEST_F(RecordLinesTest, AOneStudentDisplayGoesByDateWithNameDisabled)
{
    gSortKey = kSortByName;
    DisplayStudentRecords(7);
    ASSERT_NE(frmDisplay, nullptr);
    EXPECT_EQ(gSortKey, kSortByDate);
    EXPECT_TRUE(frmDisplay->optSort[kSortByDate]->isChecked());
    EXPECT_FALSE(frmDisplay->optSort[kSortByName]->isEnabled());
    QStringList dates;
    for (const QString &row : ListRows(*frmDisplay->lstRecords))
        dates.push_back(row.mid(18, 6));
    EXPECT_EQ(dates, (QStringList{"010205", "111111", "121425", "121425"}));

    // The other options sort the same student again; the one already chosen does nothing.
    frmDisplay->optSortDir[kDecreasing]->click();
    EXPECT_EQ(gSortDirection, kDecreasing);
    EXPECT_EQ(ListRows(*frmDisplay->lstRecords).first().mid(18, 6), "121425");
    frmDisplay->optSort[kSortByPercent]->click();
    EXPECT_EQ(gSortKey, kSortByPercent);
    EXPECT_EQ(ListRows(*frmDisplay->lstRecords).first().mid(75, 4), "  70");
    EXPECT_EQ(records_test::ViewRowCount(*frmDisplay->lstRecords), 4);
    UnloadDisplayForm();
}

TEST_F(RecordLinesTest, NoMatchingRecordSaysSoAndLeavesTheDisplayAlone)
{
    pf::test::ScriptedQuestions questions;
    questions.expectMessage(QStringLiteral("No records found."));
    DisplayStudentRecords(3); // Cy has no records
    EXPECT_EQ(gRecordCount, 0);
    EXPECT_EQ(frmDisplay, nullptr);
}

TEST_F(RecordLinesTest, AClassWorthOfRecordsIsShownWholeInFileOrderWithinADay)
{
    // Each record carries its position in the file: attempted = i / 100, minutes = i % 100.
    QList<QByteArray> records;
    for (int i = 0; i < 12000; ++i)
        records.push_back(Activity("K6", 1 + i % 40, "121425", 1, 1, i / 100, 0, i % 100));
    WriteRecords(records);
    const QStringList up = SortedRows(kAllStudents, kSortByName, kIncreasing);
    ASSERT_EQ(up.size(), 12000);
    QStringList down = SortedRows(kAllStudents, kSortByName, kDecreasing);
    std::reverse(down.begin(), down.end());
    EXPECT_EQ(up, down);

    // Equal names and dates keep file order, past the 9999th record too.
    QHash<QString, int> lastPosition;
    for (const QString &line : up) {
        const int position = FieldNumber(QStringView(line).mid(33, 3)) * 100 +
                             FieldNumber(QStringView(line).mid(39, 3));
        const QString name = line.left(21);
        EXPECT_GT(position, lastPosition.value(name, -1)) << name.toStdString();
        lastPosition[name] = position;
    }
}

namespace
{

// The lines in the order the display and the printout use, and in the order of the key texts.
QStringList SelectedLines(int16_t student, int16_t key)
{
    SelectRecordLines(student, key);
    return CurrentLines();
}

// For every key and both directions, the display's and the printout's lines of the given
// students are in the order of the key texts. Joined, so that a difference prints as readable
// lines.
void ExpectEveryOrderIsTheKeyTexts(std::initializer_list<int16_t> students)
{
    for (int16_t direction : {kIncreasing, kDecreasing}) {
        gSortDirection = direction;
        for (int16_t key = 0; key <= kSortByLesson; ++key) { // 0: the printout's order
            SCOPED_TRACE(key * 10 + direction);
            for (int16_t student : students) {
                const QStringList selected = SelectedLines(student, key);
                // Sorted as numbers: no key text was made.
                EXPECT_TRUE(gSortKeys.empty()) << student;
                EXPECT_EQ(selected.join(u'\n').toStdString(),
                          SortedRows(student, key, direction).join(u'\n').toStdString());
            }
        }
    }
}

} // namespace

// The display sorts a large file by numbers made of the keys' parts: the order must be exactly
// the order of the key texts, for every key and direction, with names that begin one another,
// names in code-page characters, students not on the roster, dates across the century, every
// product family, percents without a correct answer or of more than three digits, and titles
// that begin one another.
TEST_F(RecordLinesTest, TheDisplaysOrderIsTheOrderOfTheKeyTexts)
{
    QByteArray roster;
    const char *names[] = {"Ann", "Anne", "Ann", "Zo\xeb", "\x80uro", "ann", "B", "Anne Marie"};
    for (int i = 0; i < 8; ++i)
        roster += QString::fromLatin1(names[i]).toLatin1().leftJustified(21, ' ') +
                  QByteArray::number(i + 1).leftJustified(2, ' ') + "99";
    WriteData(QStringLiteral("STUDENTS.DAT"), roster);
    const char *codes[] = {"K6", "M1", "T1", "X1", "K7"};
    const char *dates[] = {"121425", "030599", "010205", "123179", "010180", "061524"};
    QList<QByteArray> records;
    uint32_t seed = 12345;
    const auto next = [&](uint32_t bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % bound;
    };
    for (int n = 0; n < 600; ++n) {
        const int unit = 1 + int(next(7));
        const int kind = int(next(4));
        const int attempted = 1 + int(next(12));
        records.push_back(Activity(
            codes[next(5)], 1 + int(next(10)), dates[next(6)], kind == 3 ? unit + 50 : unit,
            kind == 2      ? 51 + int(next(5))
            : next(9) == 0 ? 99
                           : 1 + int(next(5)),
            attempted, int(next(uint32_t(attempted + 1))), 1 + int(next(60))));
    }
    WriteRecords(records);
    ExpectEveryOrderIsTheKeyTexts({kAllStudents, 4});

    // Percents of four and five digits (more correct than attempted), and the titles of the
    // catalogue that begin one another.
    records.push_back(Activity("K6", 2, "121425", 1, 2, 1, 999, 3));
    records.push_back(Activity("K6", 3, "121425", 1, 2, 10, 100, 3));
    for (int n = 0; n < 40; ++n)
        records.push_back(Activity("K6", 1 + n % 8, dates[n % 6], 4, 2 + n % 2, 5, n % 6, 7));
    WriteRecords(records);
    ExpectEveryOrderIsTheKeyTexts({kAllStudents, 4});
}

// Where one key's head (its title or percent and the name) begins another's, the text after
// the shorter one decides: a student named as a title, with a record of another product (whose
// title is empty), against that title's records of a student whose name ("007") sorts before
// the date that follows the shorter head. Such keys sort as texts, in their order.
TEST_F(RecordLinesTest, AHeadThatBeginsAnotherSortsAsTheKeyTexts)
{
    WriteData(QStringLiteral("STUDENTS.DAT"),
              (MakeStudentRecord(QStringLiteral("Integ. of Monomials I"), 1) +
               MakeStudentRecord(QStringLiteral("007"), 2))
                  .toLatin1());
    WriteRecords({Activity("X1", 1, "121425", 3, 3, 5, 4, 2),
                  Activity("K6", 2, "121425", 4, 2, 5, 4, 2),
                  Activity("K6", 2, "011325", 4, 3, 5, 4, 2)});
    for (int16_t direction : {kIncreasing, kDecreasing}) {
        gSortDirection = direction;
        EXPECT_EQ(SelectedLines(kAllStudents, kSortByLesson).join(u'\n').toStdString(),
                  SortedRows(kAllStudents, kSortByLesson, direction).join(u'\n').toStdString());
    }
}

// A damaged month and day (blanks, letters) sort as the key texts have them: a blank before
// every digit, a letter after, whatever the numbers the digits would make.
TEST_F(RecordLinesTest, DamagedDatesSortAsTheirKeyTexts)
{
    QList<QByteArray> records;
    const char *dates[] = {"121425", " 11425", "1 1425", "0101 5", "A11425", "01 125", "120125"};
    for (int n = 0; n < 14; ++n)
        records.push_back(Activity("K6", 7 + 5 * (n % 2), dates[n % 7], 1 + n % 3, 1 + n % 4,
                                   5 + n % 5, n % 6, 10 + n));
    WriteRecords(records);
    ExpectEveryOrderIsTheKeyTexts({kAllStudents});
}
