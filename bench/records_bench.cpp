// The records file as a busy school's network share has it after some years: 1,000,000 records
// of 100 students. Measures the progress-code load of one student against a plain read of the
// same file, and the erase of one student's records and the display of every record (built,
// sorted and shown in the records display) against a plain copy of the file. Each benchmark
// reports the peak resident memory it reached (peak_MB, from the kernel's high-water mark,
// which is reset before it starts).
//
// It runs in single-computer mode, where a teacher erases and displays records (the records
// tools are closed in network mode); the status load reads the file the same way in both
// modes. Its files live in a folder of its own in the temporary-files folder, removed at the
// end; a run that was killed leaves its folder behind, and the next run removes it.
//
//   build/bench/records_bench [--benchmark_...]

#include "lesson/lesson_state.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "records/frm_display.h"
#include "records/lesson_status.h"
#include "records/record_files.h"
#include "records/record_lines.h"
#include "records/records_state.h"
#include "resources/catalogue.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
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

// Display Records for All Students: every record read, named, sorted by the key and direction
// of the arguments and shown in the records display, which
// is painted once, then closed.
void BM_DisplayAll(benchmark::State &state)
{
    resetPeakMemory();
    for (auto _ : state) {
        gSortKey = int16_t(state.range(0));
        gSortDirection = int16_t(state.range(1));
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
BENCHMARK(BM_DisplayAll)->Args({kSortByName, kIncreasing})->Unit(benchmark::kMillisecond);
// The Lesson order: titles of the catalogue begin one another ("Integ. of Monomials I" and "II").
BENCHMARK(BM_DisplayAll)->Args({kSortByLesson, kDecreasing})->Unit(benchmark::kMillisecond);

// A message the program shows goes to the error output and is answered No (or OK), so that a
// failure ends its benchmark with an error instead of waiting for a click that never comes.
class PrintedQuestions final : public pf::QuestionHandler
{
  public:
    int message(const QString &prompt, int buttons, const QString &) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(QString(prompt).replace(u'\n', u' ')));
        return pf::ButtonSet(buttons) == pf::vbYesNo ? pf::vbNo : pf::vbOK;
    }
    QString input(const QString &, const QString &, const QString &) override { return {}; }
    int modalForm(QDialog *) override { return 0; }
    void beep() override {}
};

// The folders of this benchmark are named "records_bench-<process id>-XXXXXX" and hold this
// mark, so that only a folder this program made is ever removed.
constexpr char kFolderPrefix[] = "records_bench-";
constexpr char kFolderMark[] = "records_bench.folder";

// Removes the folders that earlier runs of this benchmark left in the temporary-files folder
// when they were killed: a folder of this account, by this program's name and mark, whose
// process is gone. A folder of another account, or of a run still going, is left alone.
void removeLeftFolders()
{
    const QDir temp(QDir::tempPath());
    const QStringList names = temp.entryList({QString::fromLatin1(kFolderPrefix) + u'*'},
                                             QDir::Dirs | QDir::NoSymLinks | QDir::Hidden);
    for (const QString &name : names) {
        const QStringList parts = name.split(u'-');
        bool isNumber = false;
        const qint64 pid = parts.size() == 3 ? parts[1].toLongLong(&isNumber) : 0;
        if (!isNumber || pid <= 0 || pid == ::getpid())
            continue;
        const QByteArray path = QFile::encodeName(temp.filePath(name));
        struct stat info {
        };
        if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != ::geteuid())
            continue;
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH) // still running, or not ours to ask
            continue;
        if (!QFile::exists(temp.filePath(name) + u'/' + QString::fromLatin1(kFolderMark)))
            continue;
        QDir(temp.filePath(name)).removeRecursively();
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    PrintedQuestions questions;
    pf::SetQuestionHandler(&questions);
    removeLeftFolders();
    QTemporaryDir folder(QDir::tempPath() + u'/' + QString::fromLatin1(kFolderPrefix) +
                         QString::number(::getpid()) + QStringLiteral("-XXXXXX"));
    if (!folder.isValid())
        return 1;
    QFile mark(folder.filePath(QString::fromLatin1(kFolderMark)));
    if (!mark.open(QIODevice::WriteOnly))
        return 1;
    mark.close();
    gDataPath = folder.path() + u'/';
    gversion = pf::kRecordModeSingleComputer;
    SetPackageData();
    setCatalogue();
    writeRecordsFile();
    writeRoster();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    pf::SetQuestionHandler(nullptr);
    return 0;
}
