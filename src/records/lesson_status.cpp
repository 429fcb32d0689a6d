#include "records/lesson_status.h"

#include "platform/colors.h"
#include "platform/fatal.h"
#include "platform/surface.h"
#include "records/passing_percent.h"
#include "records/record_files.h"
#include "records/records_state.h"
#include "resources/catalogue.h"

#include <QListWidget>
#include <algorithm>
#include <array>
#include <bit>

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

} // namespace

namespace
{

// The leading-number reading of a two-character field (FieldNumber), cheap enough to run on
// every record of a large file.
inline int twoCharNumber(const char *field)
{
    const unsigned first = static_cast<unsigned char>(field[0]) - unsigned('0');
    const unsigned second = static_cast<unsigned char>(field[1]) - unsigned('0');
    if (first < 10)
        return static_cast<int>(second < 10 ? first * 10 + second : first);
    return field[0] == ' ' && second < 10 ? static_cast<int>(second) : 0;
}

// For every pair of bytes, whether a two-character field of those bytes reads as one number
// (1) or not (0): the records of a large file are told apart by one look-up each. Indexed by
// the first byte plus 256 times the second.
class FieldMatcher
{
  public:
    // Makes the table for `number`, unless it holds that number already.
    void set(int number)
    {
        if (number == number_)
            return;
        number_ = number;
        for (unsigned pair = 0; pair < matches_.size(); ++pair) {
            const char field[2] = {static_cast<char>(pair & 0xFF), static_cast<char>(pair >> 8)};
            matches_[pair] = twoCharNumber(field) == number ? 1 : 0;
        }
    }
    unsigned operator()(const char *field) const
    {
        return matches_[static_cast<uint8_t>(field[0]) | static_cast<uint8_t>(field[1]) << 8];
    }

  private:
    int number_ = -1;
    std::array<uint8_t, 65536> matches_{};
};

void applyRecord(const char *record, int16_t classNum)
{
    if (classNum != 99) {
        const bool ours = record[0] == 'K' && record[1] == '6' && classNum < 99 &&
                          twoCharNumber(record + 2) == classNum;
        if (!ours)
            return;
    }
    const int unit = twoCharNumber(record + 12);
    const int lesson = twoCharNumber(record + 14);
    // Only a test's counts count.
    if (unit > 50 || lesson > 50)
        MarkLessonStatus(unit, lesson, FieldNumber(record + 16, 3), FieldNumber(record + 19, 3));
    else
        MarkLessonStatus(unit, lesson, 0, 0);
}

// Marks the cells of the records of that login among `count` records: those of the student and,
// for a network login (kOfClass), of the class.
template <bool kOfClass>
void applyRecordsOf(const char *records, qsizetype count, int16_t classNum,
                    const FieldMatcher &student, const FieldMatcher &ofClass)
{
    // The records are picked out 64 at a time, as the bits of one mask, with no branch that
    // would have to guess (one record in some tens is the login's, at no foreseeable place);
    // then the records of the set bits are marked.
    for (qsizetype first = 0; first < count; first += 64) {
        const char *run = records + first * kActivityRecordLength;
        const auto length = static_cast<int>(std::min<qsizetype>(64, count - first));
        quint64 mask = 0;
#pragma GCC unroll 8
        for (int i = 0; i < length; ++i) {
            const char *record = run + i * kActivityRecordLength;
            unsigned ours = student(record + 4);
            if constexpr (kOfClass)
                ours &= ofClass(record + 2);
            mask |= quint64{ours} << i;
        }
        for (; mask != 0; mask &= mask - 1)
            applyRecord(run + std::countr_zero(mask) * kActivityRecordLength, classNum);
    }
}

void applyRecords(const char *records, qsizetype count, int16_t classNum, int16_t studentNum)
{
    static FieldMatcher student;
    static FieldMatcher ofClass;
    student.set(studentNum);
    if (classNum == 99)
        return applyRecordsOf<false>(records, count, classNum, student, ofClass);
    ofClass.set(classNum);
    applyRecordsOf<true>(records, count, classNum, student, ofClass);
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
    QString &cell = gLessonStatus(unit, lesson);
    if (!test) {
        if (cell.isEmpty())
            cell = workInProgress();
        return;
    }
    if (attempted < 1)
        return;
    const QString &code = TestPassed(attempted, correct) ? testPassed() : testNotPassed();
    if (!cell.isSharedWith(code))
        cell = code;
}

void LoadLessonStatus(int16_t classNum, int16_t studentNum)
{
    ClearLessonStatusCells();

    QString problem;
    const bool read = ReadRecordBlocks(
        QString::fromUtf16(kRecordsFileName), kActivityRecordLength,
        [&](const char *records, qsizetype count) {
            applyRecords(records, count, classNum, studentNum);
        },
        &problem);
    if (!read)
        pf::EndWithMessage(ReadFailedMessage(QStringLiteral("RECORDS.DAT"), problem));
    UpdateUnitStatus();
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
