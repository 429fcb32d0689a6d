#include "platform/recordfile.h"
#include "records/class_tools/class_tools.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{

// A lock the mend cannot take for a failure of its own (a descriptor that may not take that lock)
// is no lock another held all the while: the wait ends at once with the error as it is, and no
// holder is named. A lock nobody holds is taken, with no holder either.
TEST(MendWaitOutLockTest, AFailureOfItsOwnIsNoLockHeldAllTheWhile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("RECORDS.DAT")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(25, 'x'));
    file.close();
    const QByteArray name = QFile::encodeName(file.fileName());
    const struct {
        const char *what;
        int flags;
        bool exclusive;
        bool taken;
    } cases[] = {
        {"the writers' lock through a descriptor for reading", O_RDONLY, true, false},
        {"the readers' lock through a descriptor for writing", O_WRONLY, false, false},
        {"the writers' lock, free", O_RDWR, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const int fd = ::open(name.constData(), c.flags | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        QString holder = QStringLiteral("nobody yet");
        QElapsedTimer waited;
        waited.start();
        errno = 0;
        EXPECT_EQ(class_tools::MendWaitOutLock(fd, c.exclusive, &holder), c.taken);
        if (!c.taken) {
            EXPECT_EQ(errno, EBADF);
        }
        EXPECT_EQ(holder, QString()) << holder.toStdString();
        EXPECT_LT(waited.elapsed(), qint64(pf::kToolLockWaitSeconds * 1000) / 2);
        ::close(fd);
    }
}

} // namespace
