#include "platform/recordfile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{

// Only a lock another holds is waited out: a try refused for a conflict (EAGAIN, EACCES) is made
// again until it succeeds, and a try that fails for any other reason ends the wait at once, with
// its own error, however long the wait could still last.
TEST(LockWaitTest, OnlyALockHeldElsewhereIsWaitedOut)
{
    const struct {
        int error;
        bool waitedOut;
    } cases[] = {
        {EAGAIN, true}, {EACCES, true}, {EBADF, false}, {ENOLCK, false}, {EINVAL, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.error);
        int tries = 0;
        const bool taken = pf::WaitForLock(
            [&] {
                if (++tries == 3)
                    return true;
                errno = c.error;
                return false;
            },
            2.0);
        EXPECT_EQ(taken, c.waitedOut);
        EXPECT_EQ(tries, c.waitedOut ? 3 : 1);
        if (!c.waitedOut) {
            EXPECT_EQ(errno, c.error);
        }
    }

    // A descriptor open for reading only cannot take the writers' lock: no wait mends that.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("RECORDS.DAT")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const int readOnly = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY);
    ASSERT_GE(readOnly, 0);
    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(pf::WaitForRecordFileLock(readOnly, true, 30.0));
    EXPECT_EQ(errno, EBADF);
    EXPECT_LT(waited.elapsed(), 10000);
    ::close(readOnly);
}

} // namespace
