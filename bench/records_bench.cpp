// The records file as a busy school's network share has it after some years: 1,000,000 records
// of 100 students. Measures the progress-code load of one student against a plain read of the
// same file, and the erase of one student's records and the display of every record (built,
// sorted and shown in the records display) against a plain copy of the file. Each benchmark
// reports the peak resident memory it reached (peak_MB, from the kernel's high-water mark,
// which is reset before it starts).
//
//   build/bench/records_bench [--benchmark_...]

#include "lesson/lesson_state.h"
#include "records/frm_display.h"
#include "records/lesson_status.h"
#include "records/record_files.h"
#include "records/record_lines.h"
#include "records/records_state.h"
#include "resources/catalogue.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace
{

constexpr int kRecords = 1'000'000;
constexpr int kClasses = 4;           // classes 10 to 13
constexpr int kStudentsPerClass = 25; // students 1 to 25: 100 students

QString recordsPath()
{
    return gDataPath + QStringLiteral("RECORDS.DAT");
}

// The untouched file that every erase starts again from.
QString masterPath()
{
    return gDataPath + QStringLiteral("MASTER.DAT");
}

// Starts a new high-water mark of the resident memory.
void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The high-water mark of the resident memory, in MB.
double peakMemoryMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    return 0;
}

void copyFile(const QString &from, const QString &to)
{
    QFile source(from);
    QFile target(to);
    if (!source.open(QIODevice::ReadOnly) ||
        !target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot copy %s", qPrintable(from));
    QByteArray block(1 << 20, '\0');
    for (qint64 got; (got = source.read(block.data(), block.size())) > 0;)
        target.write(block.constData(), got);
    target.flush();
    ::fsync(target.handle());
}

void writeRoster()
{
    QByteArray bytes;
    for (int student = 1; student <= kStudentsPerClass; ++student)
        bytes += QStringLiteral("Student %1").arg(student).toLatin1().leftJustified(21, ' ') +
                 QByteArray::number(student).leftJustified(2, ' ') + "99";
    QFile file(gDataPath + QStringLiteral("STUDENTS.DAT"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write the roster");
}

void setCatalogue()
{
    const int entries[] = {5, 6, 6, 6, 3, 6, 4};
    gNumChapters = 7;
    for (int unit = 1; unit <= 7; ++unit)
        gNumLessons(unit) = static_cast<int16_t>(entries[unit - 1]);
    gNotInChapterTest(2, 1) = 1;
    gNotInChapterTest(4, 1) = 1;
    gNotInChapterTest(6, 1) = 1;
}

// Practice visits, lesson tests and unit tests of every student, in a fixed random order.
void writeRecordsFile()
{
    QRandomGenerator random(2025);
    QByteArray bytes;
    bytes.reserve(qsizetype(kRecords) * kActivityRecordLength);
    const auto two = [](int v) { return QByteArray::number(v).rightJustified(2, '0'); };
    const auto three = [](int v) { return QByteArray::number(v).rightJustified(3, '0'); };
    for (int n = 0; n < kRecords; ++n) {
        const int classNum = 10 + random.bounded(kClasses);
        const int student = 1 + random.bounded(kStudentsPerClass);
        const int unit = 1 + random.bounded(7);
        const int lesson = 1 + random.bounded(int(gNumLessons(unit)));
        const int kind = random.bounded(10); // 0-6 practice, 7-8 lesson test, 9 unit test
        const int attempted = kind < 7 ? 1 + random.bounded(20) : kind < 9 ? 5 : 10;
        const int correct = random.bounded(attempted + 1);
        const int unitField = kind == 9 ? unit + 50 : unit;
        const int lessonField = kind == 9 ? gNumLessons(unit) : kind >= 7 ? lesson + 50 : lesson;
        bytes += "K6" + two(classNum) + two(student) + "121425" + two(unitField) +
                 two(lessonField) + three(attempted) + three(correct) +
                 three(1 + random.bounded(60));
    }
    QFile file(masterPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(masterPath()));
    file.close();
    copyFile(masterPath(), recordsPath());
}

// The yardstick of the status load: a plain read of the whole file in 1 MB blocks.
bool rawRead(QByteArray &block)
{
    QFile file(recordsPath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    qint64 total = 0;
    for (qint64 got; (got = file.read(block.data(), block.size())) > 0;)
        total += got;
    benchmark::DoNotOptimize(total);
    return true;
}

void BM_RawRead(benchmark::State &state)
{
    QByteArray block(1 << 20, '\0');
    for (auto _ : state)
        if (!rawRead(block))
            state.SkipWithError("cannot open the records file");
    state.SetBytesProcessed(state.iterations() * qint64(kRecords) * kActivityRecordLength);
}
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);

void BM_LoadLessonStatus(benchmark::State &state)
{
    for (auto _ : state) {
        LoadLessonStatus(12, 7);
        benchmark::DoNotOptimize(gLessonStatus(1, 0));
    }
    state.SetBytesProcessed(state.iterations() * qint64(kRecords) * kActivityRecordLength);
}
BENCHMARK(BM_LoadLessonStatus)->Unit(benchmark::kMillisecond);

// The status load against the raw read on a loaded machine, where times drift from one
// benchmark to the next: each iteration reads the file plainly and then loads the status, and
// `ratio` is the median of the iterations' quotients of the two times (the time shown is the
// pair's).
void BM_StatusLoadPerRawRead(benchmark::State &state)
{
    QByteArray block(1 << 20, '\0');
    std::vector<double> ratios;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        if (!rawRead(block))
            state.SkipWithError("cannot open the records file");
        const qint64 raw = clock.nsecsElapsed();
        LoadLessonStatus(12, 7);
        benchmark::DoNotOptimize(gLessonStatus(1, 0));
        ratios.push_back(double(clock.nsecsElapsed() - raw) / double(std::max<qint64>(raw, 1)));
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["ratio"] = ratios.empty() ? 0.0 : ratios[ratios.size() / 2];
}
BENCHMARK(BM_StatusLoadPerRawRead)->Unit(benchmark::kMillisecond);

// The yardstick of the erase: a plain copy of the file in 1 MB blocks, flushed to disk.
void BM_PlainCopy(benchmark::State &state)
{
    resetPeakMemory();
    for (auto _ : state)
        copyFile(masterPath(), recordsPath());
    state.counters["peak_MB"] = peakMemoryMB();
    state.SetBytesProcessed(state.iterations() * qint64(kRecords) * kActivityRecordLength);
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);

// Erasing student 7's records (about 1 in 25 of the file), each time from the whole file.
void BM_EraseOneStudent(benchmark::State &state)
{
    resetPeakMemory();
    for (auto _ : state) {
        state.PauseTiming();
        copyFile(masterPath(), recordsPath());
        state.ResumeTiming();
        if (!EraseStudentRecords(7, 1))
            state.SkipWithError("the erase failed");
    }
    state.counters["peak_MB"] = peakMemoryMB();
    state.SetBytesProcessed(state.iterations() * qint64(kRecords) * kActivityRecordLength);
    copyFile(masterPath(), recordsPath());
}
BENCHMARK(BM_EraseOneStudent)->Unit(benchmark::kMillisecond);

// Display Records for All Students: every record read, named, sorted by name and shown in the
// records display, which is painted once, then closed.
void BM_DisplayAll(benchmark::State &state)
{
    resetPeakMemory();
    for (auto _ : state) {
        gSortKey = kSortByName;
        gSortDirection = kIncreasing;
        DisplayStudentRecords(kAllStudents);
        if (!frmDisplay) {
            state.SkipWithError("nothing to display");
            break;
        }
        frmDisplay->show();
        frmDisplay->repaint();
        QApplication::processEvents();
        UnloadDisplayForm();
    }
    state.counters["peak_MB"] = peakMemoryMB();
}
BENCHMARK(BM_DisplayAll)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    gDataPath = folder.path() + u'/';
    gversion = 3;
    SetPackageData();
    setCatalogue();
    writeRecordsFile();
    writeRoster();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
