// What the class tools count as an entry the program could have written, decided from the
// writers' own ranges, and how a file is judged entry by entry: one entry no writer makes strands
// none of the real ones beside it; only a program, or a file with no entry the program writes,
// holds nothing.

#include "records/class_tools/program_entries.h"

#include <QByteArray>
#include <QTemporaryFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{

using class_tools::EntriesJudged;
using class_tools::JudgeEntries;
using class_tools::RecordFault;
using class_tools::StudentFault;

// A practice record of class 12's student 3 on the date `mmddyy`, with `attempted`, `right` and
// `minutes` as their three digits.
QByteArray Record(const char *mmddyy, const char *attempted = "005", const char *right = "003",
                  const char *minutes = "004")
{
    return QByteArray("K61203") + mmddyy + "0254" + attempted + right + minutes;
}

// The writers write the day the record is made, and counts they cap at 999 alike: a date the
// calendar has (the two digits of the year standing for 1980 to 2079), never more right than
// attempted. Each case is judged with words and without, alike.
TEST(WrittenEntriesTest, ARecordIsOneTheWritersCouldHaveWritten)
{
    const struct {
        QByteArray record;
        bool written;
        const char *said; // part of why not
    } cases[] = {
        {Record("022924"), true, ""}, // 2024 was a leap year
        {Record("022900"), true, ""}, // so was 2000
        {Record("022980"), true, ""}, // and 1980
        {Record("022923"), false, "no day of the calendar"},
        {Record("022999"), false, "no day of the calendar"}, // 1999 was none
        {Record("043123"), false, "no day of the calendar"},
        {Record("023023"), false, "no day of the calendar"},
        {Record("113123"), false, "no day of the calendar"},
        {Record("123123"), true, ""},
        {Record("013279"), false, "its day"},
        {Record("130123"), false, "its month"},
        {Record("010123", "005", "999"), false, "more than its problems attempted"},
        {Record("010123", "005", "006"), false, "more than its problems attempted"},
        {Record("010123", "005", "005"), true, ""},
        {Record("010123", "999", "999"), true, ""},
        {Record("010123", "005", "000"), true, ""},
        {Record("010123", "000", "000"), false, "problems attempted"},
        {Record("010123", "005", "003", "000"), false, "minutes"},
        {Record("010123", "005", "003", "999"), true, ""},
        {Record("01x123"), false, "its day"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.record.toStdString());
        const QString said = RecordFault(c.record.constData());
        EXPECT_EQ(said.isEmpty(), c.written) << said.toStdString();
        EXPECT_TRUE(said.contains(QLatin1String(c.said))) << said.toStdString();
        EXPECT_EQ(RecordFault(c.record.constData(), false).isEmpty(), c.written);
    }
}

// A list entry the program reads as a student is one the tools keep: the login and the move to a
// network class read "07" and " 7" as 7, as they read "7 ", which Manage Student Names writes.
TEST(WrittenEntriesTest, AListEntryIsAStudentWhereTheProgramReadsOne)
{
    const struct {
        const char *number;
        bool student;
    } cases[] = {{"7 ", true},  {"07", true},  {" 7", true},  {"42", true},  {"99", true},
                 {"00", false}, {"0 ", false}, {"  ", false}, {"7x", false}, {"x7", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        const QByteArray entry = QByteArray("Ann").leftJustified(21) + c.number + "99";
        EXPECT_EQ(StudentFault(entry.constData()).isEmpty(), c.student)
            << StudentFault(entry.constData()).toStdString();
        EXPECT_EQ(StudentFault(entry.constData(), false).isEmpty(), c.student);
    }
}

// A file is judged entry by entry: every entry a writer could have made counts, whatever lies
// beside it; one no writer makes is left out, counted, the first said with why; a file with no
// such entry, or one that begins as a program does, holds nothing.
TEST(WrittenEntriesTest, AFileIsJudgedEntryByEntry)
{
    const QByteArray good = Record("010123");
    const QByteArray junk = Record("010123", "005", "003", "000");
    const struct {
        const char *what;
        QByteArray bytes;
        EntriesJudged::Kind kind;
        int counted;  // entries given to the caller
        int bad;      // entries left out
        int firstBad; // the first of them
        int torn;     // bytes of a torn last entry
    } cases[] = {
        {"nine records", good.repeated(9), EntriesJudged::Kind::Whole, 9, 0, 0, 0},
        {"nine records and one appended", good.repeated(9) + junk, EntriesJudged::Kind::Partly, 9,
         1, 10, 0},
        {"one among them, and a torn end", good.repeated(4) + junk + good.repeated(4) + "K6",
         EntriesJudged::Kind::Partly, 8, 1, 5, 2},
        {"no record at all", junk.repeated(3), EntriesJudged::Kind::NoneWritten, 0, 3, 1, 0},
        {"a program, records after",
         QByteArray("\x7f"
                    "ELF") +
             good.mid(4) + good.repeated(3),
         EntriesJudged::Kind::Program, 0, 0, 0, 0},
        {"a script", QByteArray("#!/bin/sh").leftJustified(25) + good, EntriesJudged::Kind::Program,
         0, 0, 0, 0},
        {"empty", QByteArray(), EntriesJudged::Kind::Whole, 0, 0, 0, 0},
        {"shorter than one record", QByteArray("K69912"), EntriesJudged::Kind::Whole, 0, 0, 0, 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryFile file;
        ASSERT_TRUE(file.open());
        ASSERT_EQ(file.write(c.bytes), c.bytes.size());
        ASSERT_TRUE(file.flush());
        struct stat info;
        ASSERT_EQ(::fstat(file.handle(), &info), 0);
        int counted = 0;
        const EntriesJudged judged = class_tools::JudgeEntriesWith(
            file.handle(), info, 25, RecordFault, [&](const char *entry) {
                EXPECT_EQ(QByteArray(entry, 25), good);
                ++counted;
            });
        EXPECT_EQ(judged.kind, c.kind);
        EXPECT_EQ(counted, c.counted);
        EXPECT_EQ(judged.bad, c.bad);
        EXPECT_EQ(judged.firstBad, c.firstBad);
        EXPECT_EQ(judged.torn, c.torn);
        // What a take-in refuses whole is what holds nothing (a program, no entry the program
        // writes, not one whole entry); the rest it takes in.
        QString torn;
        const QString refused =
            class_tools::TakeInRefusal(file.handle(), info, QStringLiteral("F"),
                                       QStringLiteral("records"), 25, RecordFault, &torn);
        const bool holdsNone = c.kind == EntriesJudged::Kind::Program ||
                               c.kind == EntriesJudged::Kind::NoneWritten || judged.entries == 0;
        EXPECT_EQ(!refused.isEmpty(), holdsNone) << refused.toStdString();
        EXPECT_EQ(class_tools::HoldsNoneSaid(judged, QStringLiteral("F"), QStringLiteral("records"))
                      .isEmpty(),
                  !holdsNone);
        if (c.kind == EntriesJudged::Kind::Partly) {
            const QString left = class_tools::LeftOutSaid(judged);
            EXPECT_TRUE(left.contains(QStringLiteral("entry %1,").arg(c.firstBad)))
                << left.toStdString();
            EXPECT_TRUE(left.contains(QStringLiteral("minutes"))) << left.toStdString();
        }
    }
}

} // namespace
