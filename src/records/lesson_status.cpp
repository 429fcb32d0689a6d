#include "records/lesson_status.h"

#include "platform/colors.h"
#include "platform/fatal.h"
#include "platform/surface.h"
#include "records/passing_percent.h"
#include "records/record_files.h"
#include "records/records_state.h"
#include "resources/catalogue.h"

#include <QListWidget>
#include <array>

namespace
{

constexpr int32_t kMarkBlue = pf::Rgb(0, 0, 255);
constexpr int32_t kMarkRed = pf::Rgb(255, 0, 0);

// One shared string per code, so that filling the grid allocates nothing.
const QString &workInProgress()
{
    static const QString code = QString::fromUtf16(kWorkInProgress);
    return code;
}
const QString &testNotPassed()
{
    static const QString code = QString::fromUtf16(kTestNotPassed);
    return code;
}
const QString &testPassed()
{
    static const QString code = QString::fromUtf16(kTestPassed);
    return code;
}

[[noreturn]] void impossibleCode()
{
    pf::EndWithMessage(QStringLiteral("Impossible progress code"));
}

void printRed(pf::PictureBox &box, double x, double y, const QString &text)
{
    box.setForeColor(kMarkRed);
    box.setCurrentX(x);
    box.setCurrentY(y);
    box.Print(text);
}

// What a cell of the grid shows, kept as a small number while a file is read: the grid's
// strings are set once, after the last record. A cell that holds anything else is left as it
// is unless a test replaces it, and the drawing refuses it.
enum class Progress : uint8_t { None, WorkInProgress, TestNotPassed, TestPassed, Other };

Progress progressOf(const QString &cell)
{
    if (cell.isEmpty())
        return Progress::None;
    if (cell == testPassed())
        return Progress::TestPassed;
    if (cell == testNotPassed())
        return Progress::TestNotPassed;
    if (cell == workInProgress())
        return Progress::WorkInProgress;
    return Progress::Other;
}

const QString &codeOf(Progress progress)
{
    static const QString none;
    switch (progress) {
    case Progress::None:
        return none;
    case Progress::WorkInProgress:
        return workInProgress();
    case Progress::TestNotPassed:
        return testNotPassed();
    case Progress::TestPassed:
        return testPassed();
    case Progress::Other:
        break;
    }
    impossibleCode();
}

// The cells of lessons 0 to 20 of units 1 to 20 (row 0 stays unused).
using ProgressGrid = std::array<std::array<Progress, 21>, 21>;

ProgressGrid progressOfCells()
{
    ProgressGrid grid{};
    for (int unit = 1; unit <= 20; ++unit)
        for (int lesson = 0; lesson <= 20; ++lesson)
            grid[unit][lesson] = progressOf(gLessonStatus(unit, lesson));
    return grid;
}

// Sets the cells whose progress differs from what they held.
void setChangedCells(const ProgressGrid &held, const ProgressGrid &grid)
{
    for (int unit = 1; unit <= 20; ++unit)
        for (int lesson = 0; lesson <= 20; ++lesson)
            if (grid[unit][lesson] != held[unit][lesson])
                gLessonStatus(unit, lesson) = codeOf(grid[unit][lesson]);
}

// Marks one record's cell: unit and lesson as the record holds them (50 added for a test), the
// counts of a test. A practice visit marks only an empty cell; a test with something attempted
// sets its own code, whatever the cell held.
void markProgress(ProgressGrid &grid, int unit, int lesson, int attempted, int correct)
{
    bool test = false;
    if (lesson > 50) {
        lesson -= 50;
        test = true;
    }
    if (unit > 50) {
        unit -= 50;
        test = true;
    }
    // A record that names no lesson of the grid is somebody else's mistake: skip it rather
    // than refuse every later start.
    if (unit < 1 || unit > 20 || lesson < 0 || lesson > 20)
        return;
    Progress &cell = grid[unit][lesson];
    if (!test) {
        if (cell == Progress::None)
            cell = Progress::WorkInProgress;
    } else if (attempted >= 1) {
        cell = TestPassed(attempted, correct) ? Progress::TestPassed : Progress::TestNotPassed;
    }
}

// The two-character unit or lesson field read as a number (FieldNumber).
int twoCharNumber(const char *field)
{
    return FieldNumber(field, 2);
}

void applyRecord(const char *record, ProgressGrid &grid)
{
    const int unit = twoCharNumber(record + 12);
    const int lesson = twoCharNumber(record + 14);
    // Only a test's counts count.
    if (unit > 50 || lesson > 50)
        markProgress(grid, unit, lesson, FieldNumber(record + 16, 3), FieldNumber(record + 19, 3));
    else
        markProgress(grid, unit, lesson, 0, 0);
}

// Marks the login's records: those RecordsStudentIn gives the login's number in its class.
void applyRecords(const char *records, qsizetype count, int16_t classNum, int16_t studentNum,
                  ProgressGrid &grid)
{
    for (qsizetype i = 0; i < count; ++i) {
        const char *record = records + i * kActivityRecordLength;
        if (RecordsStudentIn(record, classNum) == studentNum)
            applyRecord(record, grid);
    }
}

} // namespace

void ClearLessonStatusCells()
{
    for (int unit = 1; unit <= 20; ++unit)
        for (int lesson = 1; lesson <= 20; ++lesson)
            gLessonStatus(unit, lesson).clear();
}

void MarkLessonStatus(int unit, int lesson, int attempted, int correct)
{
    const ProgressGrid held = progressOfCells();
    ProgressGrid grid = held;
    markProgress(grid, unit, lesson, attempted, correct);
    setChangedCells(held, grid);
}

bool LoadLessonStatus(int16_t classNum, int16_t studentNum, QString *problem,
                      double lockWaitSeconds, pf::FileError *failure)
{
    ClearLessonStatusCells();

    const ProgressGrid held = progressOfCells();
    ProgressGrid grid = held;
    const bool read = ReadRecordBlocks(
        QString::fromUtf16(kRecordsFileName), kActivityRecordLength,
        [&](const char *records, qsizetype count) {
            applyRecords(records, count, classNum, studentNum, grid);
        },
        problem, {}, lockWaitSeconds, failure);
    // What a file that could not be read whole showed is not shown: no progress rather than
    // part of it.
    if (read)
        setChangedCells(held, grid);
    UpdateUnitStatus();
    return read;
}

void UpdateUnitStatus()
{
    for (int unit = 1; unit <= gNumChapters; ++unit) {
        int entries = 0;
        int recorded = 0;
        int testsPassed = 0;
        for (int lesson = 1; lesson <= gNumLessons(unit); ++lesson) {
            // A lesson without problems never gets a code of its own: it does not hold the
            // unit back.
            if (gNotInChapterTest(unit, lesson) == 1)
                continue;
            const QString &cell = gLessonStatus(unit, lesson);
            ++entries;
            if (!cell.isEmpty())
                ++recorded;
            if (cell == testPassed())
                ++testsPassed;
        }
        QString &rollUp = gLessonStatus(unit, 0);
        if (recorded == 0)
            rollUp.clear();
        else if (testsPassed == entries)
            rollUp = testPassed();
        else
            rollUp = workInProgress();
    }
}

void DrawProgressCodes(pf::PictureBox &unitBox, pf::PictureBox &lessonBox, int unit)
{
    unitBox.Cls();
    lessonBox.Cls();

    for (int l = 1; l <= gNumLessons(unit); ++l) {
        const QString &cell = gLessonStatus(unit, l);
        if (cell.isEmpty())
            continue;
        if (cell == testPassed()) {
            lessonBox.Line(0.1, l - 0.5, 0.25, l - 0.1, kMarkBlue);
            lessonBox.Line(0.25, l - 0.1, 0.55, l - 0.8, kMarkBlue);
        } else if (cell == testNotPassed()) {
            printRed(lessonBox, 0.15, l - 1, cell);
        } else if (cell == workInProgress()) {
            printRed(lessonBox, 0, l - 1, cell);
        } else {
            impossibleCode();
        }
    }

    for (int u = 1; u <= gNumChapters; ++u) {
        const QString &cell = gLessonStatus(u, 0);
        if (cell.isEmpty())
            continue;
        if (cell == testPassed()) {
            unitBox.Line(0.2, u - 0.5, 0.4, u - 0.1, kMarkBlue);
            unitBox.Line(0.4, u - 0.1, 0.8, u - 0.9, kMarkBlue);
        } else if (cell == workInProgress()) {
            printRed(unitBox, 0, u - 1, cell);
        } else {
            impossibleCode();
        }
    }
}

std::function<void()> &lessonStatusListener()
{
    static std::function<void()> listener;
    return listener;
}

void SetLessonStatusListener(std::function<void()> listener)
{
    lessonStatusListener() = std::move(listener);
}

void LessonStatusChanged()
{
    if (lessonStatusListener())
        lessonStatusListener()();
}
