// Several copies of the program appending to one records file at once, as in a classroom on a
// network share: every record arrives once, whole, and nothing else does.

#include "records/record_files.h"

#include "platform/dialogs.h"
#include "platform/settings.h"
#include "records_fixture.h"
#include "support/hang_limit.h"

#include <QSet>
#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace records_test
{
namespace
{

constexpr int kCopies = 8;
constexpr int kRecordsPerCopy = 2000;

// Record i (0 to 1999) of copy c (1 to 8): the copy in the class field, i in unit and lesson.
QString CopyRecord(int copy, int i)
{
    return QStringLiteral("K6") + QString::number(copy).rightJustified(2, u'0') +
           QStringLiteral("01121425") + QString::number(i).rightJustified(4, u'0') +
           QStringLiteral("003002001");
}

// A question in a copy means it gave up on the file: the copy leaves with a code of its own.
class NoQuestions final : public pf::QuestionHandler
{
  public:
    int message(const QString &, int, const QString &) override { std::_Exit(2); }
    QString input(const QString &, const QString &, const QString &) override { std::_Exit(2); }
    int modalForm(QDialog *) override { std::_Exit(2); }
    void beep() override {}
};

// Runs `work` in each of `copies` processes, all started at the same moment; true when every
// copy finished without a question.
bool RunCopies(int copies, const std::function<void(int copy)> &work)
{
    int startPipe[2];
    if (::pipe(startPipe) != 0)
        return false;
    std::vector<pid_t> pids;
    for (int copy = 1; copy <= copies; ++copy) {
        const pid_t pid = ::fork();
        if (pid < 0)
            return false;
        if (pid == 0) {
            NoQuestions noQuestions;
            pf::SetQuestionHandler(&noQuestions);
            ::close(startPipe[1]);
            char start;
            while (::read(startPipe[0], &start, 1) < 0 && errno == EINTR) {
            }
            work(copy);
            std::_Exit(0);
        }
        pids.push_back(pid);
    }
    ::close(startPipe[0]);
    ::close(startPipe[1]); // all start together
    bool allFinished = true;
    for (pid_t pid : pids) {
        int status = 0;
        allFinished = pf::test::WaitForChild(pid, &status) && WIFEXITED(status) &&
                      WEXITSTATUS(status) == 0 && allFinished;
    }
    return allFinished;
}

QByteArray ReadRecordsFile()
{
    QFile file(gDataPath + "RECORDS.DAT");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Counts the records of the file that are not expected, or seen before; removes the others
// from `expected`.
void CheckRecords(const QByteArray &bytes, QSet<QByteArray> expected, int &torn, int &duplicated,
                  int &missing)
{
    torn = duplicated = 0;
    QSet<QByteArray> seen;
    for (qsizetype at = 0; at + kActivityRecordLength <= bytes.size();
         at += kActivityRecordLength) {
        const QByteArray record = bytes.mid(at, kActivityRecordLength);
        if (seen.contains(record))
            ++duplicated;
        else if (!expected.contains(record))
            ++torn;
        seen.insert(record);
    }
    torn += bytes.size() % kActivityRecordLength != 0;
    missing = 0;
    for (const QByteArray &record : expected)
        missing += !seen.contains(record);
}

class ConcurrentAppendTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        gDataPath = folder_.path() + u'/';
        gversion = pf::kRecordModeSingleComputer; // where records are erased, whatever ran before
        gRecordKeepingEnabled = 0;
        gNumChapters = 0;
    }
    QTemporaryDir folder_;
};

TEST_F(ConcurrentAppendTest, EightCopiesLoseNothingDuplicateNothingTearNothing)
{
    ASSERT_TRUE(RunCopies(kCopies, [](int copy) {
        for (int i = 0; i < kRecordsPerCopy; ++i)
            AppendRecord(CopyRecord(copy, i));
    }));

    const QByteArray bytes = ReadRecordsFile();
    EXPECT_EQ(bytes.size(), qsizetype(kCopies) * kRecordsPerCopy * kActivityRecordLength);
    QSet<QByteArray> expected;
    for (int copy = 1; copy <= kCopies; ++copy)
        for (int i = 0; i < kRecordsPerCopy; ++i)
            expected.insert(CopyRecord(copy, i).toLatin1());
    int torn, duplicated, missing;
    CheckRecords(bytes, expected, torn, duplicated, missing);
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(duplicated, 0);
    EXPECT_EQ(missing, 0);
}

TEST_F(ConcurrentAppendTest, ErasingWhileOthersAppendLosesNoneOfTheirRecords)
{
    // Copy 1 keeps adding a record of student 50 and erasing that student, which replaces the
    // file each time; copies 2 to 5 append their own records meanwhile.
    constexpr int kAppenders = 4;
    constexpr int kPerAppender = 1000;
    ASSERT_TRUE(RunCopies(1 + kAppenders, [](int copy) {
        if (copy == 1) {
            for (int round = 0; round < 200; ++round) {
                AppendRecord(QStringLiteral("K699501214250101001001001"));
                EraseStudentRecords(50, 1);
            }
            return;
        }
        for (int i = 0; i < kPerAppender; ++i)
            AppendRecord(CopyRecord(copy, i));
    }));

    QSet<QByteArray> expected;
    for (int copy = 2; copy <= 1 + kAppenders; ++copy)
        for (int i = 0; i < kPerAppender; ++i)
            expected.insert(CopyRecord(copy, i).toLatin1());
    int torn, duplicated, missing;
    CheckRecords(ReadRecordsFile(), expected, torn, duplicated, missing);
    EXPECT_EQ(torn, 0); // student 50's records are all gone too
    EXPECT_EQ(duplicated, 0);
    EXPECT_EQ(missing, 0);
}

} // namespace
} // namespace records_test
