// The records file as a busy school's network share has it after some years: 1,000,000 records
// of 100 students. Measures the progress-code load of one student against a plain read of the
// same file.
//
//   build/bench/records_bench [--benchmark_...]

#include "lesson/lesson_state.h"
#include "records/lesson_status.h"
#include "records/record_files.h"
#include "records/records_state.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

constexpr int kRecords = 1'000'000;
constexpr int kClasses = 4;           // classes 10 to 13
constexpr int kStudentsPerClass = 25; // students 1 to 25: 100 students

QString recordsPath()
{
    return gDataPath + QStringLiteral("RECORDS.DAT");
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
    QFile file(recordsPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(recordsPath()));
}

void BM_RawRead(benchmark::State &state)
{
    QByteArray block(1 << 20, '\0');
    for (auto _ : state) {
        QFile file(recordsPath());
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("cannot open the records file");
        qint64 total = 0;
        for (qint64 got; (got = file.read(block.data(), block.size())) > 0;)
            total += got;
        benchmark::DoNotOptimize(total);
    }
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    gDataPath = folder.path() + u'/';
    gversion = 3;
    setCatalogue();
    writeRecordsFile();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
