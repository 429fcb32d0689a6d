// Several copies of the program appending to one records file at once, as in a classroom on a
// network share: every record arrives once, whole, and nothing else does.

#include "records/record_files.h"
#include "records_fixture.h"

#include <QSet>
#include <csignal>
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

TEST(ConcurrentAppendTest, EightCopiesLoseNothingDuplicateNothingTearNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    gDataPath = folder.path() + u'/';

    int startPipe[2];
    ASSERT_EQ(::pipe(startPipe), 0);
    std::vector<pid_t> copies;
    for (int copy = 1; copy <= kCopies; ++copy) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // A copy of the program: wait for the start, append its share, leave at once.
            ::close(startPipe[1]);
            char start;
            while (::read(startPipe[0], &start, 1) < 0 && errno == EINTR) {
            }
            for (int i = 0; i < kRecordsPerCopy; ++i)
                AppendRecord(CopyRecord(copy, i));
            std::_Exit(0);
        }
        copies.push_back(pid);
    }
    ::close(startPipe[0]);
    ::close(startPipe[1]); // all start together

    for (pid_t pid : copies) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    QFile file(gDataPath + "RECORDS.DAT");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), qsizetype(kCopies) * kRecordsPerCopy * kActivityRecordLength);

    QSet<QByteArray> expected;
    for (int copy = 1; copy <= kCopies; ++copy)
        for (int i = 0; i < kRecordsPerCopy; ++i)
            expected.insert(CopyRecord(copy, i).toLatin1());
    QSet<QByteArray> seen;
    int torn = 0;
    int duplicated = 0;
    for (qsizetype at = 0; at < bytes.size(); at += kActivityRecordLength) {
        const QByteArray record = bytes.mid(at, kActivityRecordLength);
        if (!expected.contains(record))
            ++torn;
        else if (seen.contains(record))
            ++duplicated;
        seen.insert(record);
    }
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(duplicated, 0);
    EXPECT_EQ(seen.size(), expected.size());
}

} // namespace
} // namespace records_test
