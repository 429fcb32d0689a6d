#pragma once
// A records context for tests: an empty data folder of its own, the virtual clock at a fixed
// moment, the catalogue's unit sizes, an empty status grid and session list, and a student
// logged in on a single computer.

#include "engine/text/text_state.h"
#include "lesson/lesson_state.h"
#include "platform/clock.h"
#include "platform/recordfile.h"
#include "records/record_files.h"
#include "records/records_state.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>
#include <QTime>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace records_test
{

// The rows a list view shows, as its model gives them.
inline int ViewRowCount(const QListView &view)
{
    return view.model()->rowCount();
}

inline QString ViewRow(const QListView &view, int row)
{
    return view.model()->index(row, 0).data().toString();
}

inline QStringList ViewRows(const QListView &view)
{
    QStringList rows;
    for (int i = 0; i < ViewRowCount(view); ++i)
        rows.push_back(ViewRow(view, i));
    return rows;
}

// Whether some record of STUDENTS.DAT in the data folder carries that student number.
inline bool StudentNumberExists(int16_t number)
{
    bool found = false;
    ReadRecordBlocks(QString::fromUtf16(kStudentsFileName), kStudentRecordLength,
                     [&](const char *records, qsizetype count) {
                         for (qsizetype i = 0; i < count && !found; ++i)
                             found =
                                 FieldNumber(records + i * kStudentRecordLength + 21, 2) == number;
                     });
    return found;
}

// The catalogue's units: entries per unit (the last is "Unit Test") and the lessons without
// problems.
inline void SetCatalogue()
{
    const int entries[] = {5, 6, 6, 6, 3, 6, 4};
    gNumChapters = 7;
    gNumLessons.fill(0);
    gNotInChapterTest.fill(0);
    for (int unit = 1; unit <= 7; ++unit)
        gNumLessons(unit) = static_cast<int16_t>(entries[unit - 1]);
    gNotInChapterTest(2, 1) = 1;
    gNotInChapterTest(4, 1) = 1;
    gNotInChapterTest(6, 1) = 1;
}

// Another copy's append: the file held locked from now until the virtual clock has run
// `seconds` since it was enabled, then released by the event loop that the waits run.
class MomentaryLock
{
  public:
    MomentaryLock(const QString &path, int recordLength, double seconds)
    {
        held_ = file_.open(path, recordLength, pf::OpenMode::ForWriting,
                           pf::Sharing::LockReadWrite) == pf::FileError::None;
        release_.setInterval(0);
        QObject::connect(&release_, &QTimer::timeout, [this, seconds] {
            if (pf::VirtualClock::Elapsed() >= seconds)
                file_.close();
        });
        release_.start();
    }
    bool held() const { return held_; }

  private:
    pf::RecordFile file_;
    QTimer release_;
    bool held_ = false;
};

class RecordsTest : public ::testing::Test
{
  protected:
    // 14 Dec 2025, 10:00:00.
    static QDateTime DefaultStart() { return QDateTime(QDate(2025, 12, 14), QTime(10, 0, 0)); }

    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        StartClock(DefaultStart());
        gDataPath = folder_.path() + u'/';
        gversion = 2;
        gRecordKeepingEnabled = 1;
        gRecordsFileUsable = true;
        gClassName.clear();
        gClassNum = 99;
        gStudentName = QStringLiteral("Ann");
        gStudentNum = 7;
        gTestPassingPercent = 60;
        gLessonStatus.fill(QString());
        gSessionRecords.clear();
        gProbsAttempted = 0;
        gProbsCorrect = 0;
        gInLessonTest = 0;
        gInChapterTest = 0;
        gDelayActive = 0;
        SetCatalogue();
    }

    void TearDown() override { clock_.reset(); }

    void StartClock(const QDateTime &start)
    {
        clock_.reset();
        clock_ = std::make_unique<pf::VirtualClock>(start);
    }

    // The file of that name in the data folder, whatever case it has on disk.
    QString DataFile(const QString &name) const
    {
        return pf::ResolvePathCaseInsensitive(folder_.filePath(name));
    }

    QByteArray ReadData(const QString &name) const
    {
        QFile file(DataFile(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void WriteData(const QString &name, const QByteArray &bytes) const
    {
        QFile file(DataFile(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    bool DataExists(const QString &name) const { return QFile::exists(DataFile(name)); }

    QTemporaryDir folder_;
    std::unique_ptr<pf::VirtualClock> clock_;
};

} // namespace records_test
