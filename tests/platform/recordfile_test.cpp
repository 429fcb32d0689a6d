#include "platform/fatal.h"
#include "platform/journal.h"
#include "platform/recordfile.h"
#include "platform/test_hooks.h"
#include "support/hang_limit.h"
#include "support/scripted_questions.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using pf::FileError;
using pf::OpenMode;
using pf::RecordFile;
using pf::Sharing;

class RecordFileTest : public ::testing::Test
{
  protected:
    QString path(const QString &name) const { return dir.filePath(name); }

    void writeBytes(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray readBytes(const QString &name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

TEST_F(RecordFileTest, AppendGoesAfterTheLastWholeRecordOverAFragment)
{
    RecordFile file;
    ASSERT_EQ(file.open(path("RECORDS.DAT"), 25, OpenMode::ForWriting, Sharing::LockReadWrite),
              FileError::None);
    EXPECT_EQ(file.count(), 0);
    EXPECT_EQ(file.append("K6990701012101003002001"), FileError::None); // 23 bytes: padded
    EXPECT_EQ(file.count(), 1);
    file.close();
    EXPECT_EQ(readBytes("RECORDS.DAT"), QByteArray("K6990701012101003002001  "));

    // Two records and a 10-byte fragment: the next append is record 3, over the fragment.
    writeBytes("RECORDS.DAT", QByteArray(50, 'a') + QByteArray(10, 'b'));
    ASSERT_EQ(file.open(path("RECORDS.DAT"), 25), FileError::None);
    EXPECT_EQ(file.count(), 2);
    EXPECT_EQ(file.append(QByteArray(30, 'c')), FileError::None); // cut to 25
    EXPECT_EQ(file.count(), 3);
    EXPECT_EQ(file.readRecord(3), QByteArray(25, 'c'));
    file.close();
    EXPECT_EQ(readBytes("RECORDS.DAT"), QByteArray(50, 'a') + QByteArray(25, 'c'));
}

// The bound every open judges limits what an append may make: a file the last record took past
// it would be refused by every open after, with every record it holds.
TEST(RoomToAppendTest, AnAppendFitsOnlyWhereTheFileStaysWithinTheBound)
{
    constexpr qint64 kBound = pf::kMaxRecordFileBytes;
    constexpr qint64 kFullest = kBound / 25 * 25; // the most whole records of 25 bytes
    const struct {
        qint64 size;
        qint64 recordLength;
        qint64 bytes;
        pf::AppendRoom room;
    } cases[] = {
        {0, 25, 25, pf::AppendRoom::Fits},
        {kFullest - 25, 25, 25, pf::AppendRoom::Fits},         // the last record that fits
        {kFullest, 25, 25, pf::AppendRoom::PastBound},         // full: one more passes the bound
        {kFullest - 25, 25, 50, pf::AppendRoom::PastBound},    // one of two would pass it
        {kFullest - 1, 25, 25, pf::AppendRoom::Fits},          // over a fragment, which it replaces
        {kFullest + 10, 25, 25, pf::AppendRoom::PastBound},    // a fragment after the last record
        {kBound, 25, 25, pf::AppendRoom::PastBound},           // at the bound itself
        {kBound / 72 * 72 - 72, 72, 72, pf::AppendRoom::Fits}, // Diag.dat's records
        {kBound / 72 * 72, 72, 72, pf::AppendRoom::PastBound},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pf::RoomToAppend(c.size, c.recordLength, c.bytes), c.room)
            << c.size << " + " << c.bytes;
}

TEST_F(RecordFileTest, AnAppendThatWouldPassTheBoundWritesNothingAndTheFileStillOpens)
{
    constexpr qint64 kFullest = pf::kMaxRecordFileBytes / 25 * 25;
    const QByteArray native = QFile::encodeName(path("RECORDS.DAT"));
    writeBytes("RECORDS.DAT", QByteArray());
    ASSERT_EQ(::truncate(native.constData(), kFullest - 25), 0); // sparse: room for one more

    RecordFile file;
    ASSERT_EQ(file.open(path("RECORDS.DAT"), 25, OpenMode::ForReadWrite, Sharing::LockReadWrite),
              FileError::None);
    EXPECT_EQ(file.append("K6990701012101003002001"), FileError::None);
    EXPECT_EQ(file.size(), kFullest);
    EXPECT_EQ(file.append("K6990701012101003002002"), FileError::TooLarge);
    EXPECT_TRUE(file.reason().contains(QString::number(kFullest))) << file.reason().toStdString();
    EXPECT_EQ(file.appendRecords(QByteArray(50, 'x')), FileError::TooLarge);
    EXPECT_EQ(file.size(), kFullest);
    EXPECT_EQ(file.readRecord(kFullest / 25), QByteArray("K6990701012101003002001  "));
    file.close();

    // Still the program's to open, its last record the one that fitted.
    ASSERT_EQ(file.open(path("RECORDS.DAT"), 25, OpenMode::ForReading), FileError::None);
    EXPECT_EQ(file.count(), kFullest / 25);
    EXPECT_EQ(file.readRecord(kFullest / 25), QByteArray("K6990701012101003002001  "));
}

TEST_F(RecordFileTest, ReadWriteAndTruncateRecords)
{
    RecordFile file;
    ASSERT_EQ(file.open(path("Diag.dat"), 4), FileError::None);
    for (const char *record : {"aaaa", "bbbb", "cccc"})
        ASSERT_EQ(file.append(record), FileError::None);
    EXPECT_EQ(file.writeRecord(2, "xy"), FileError::None);
    EXPECT_EQ(file.readRecord(1), QByteArray("aaaa"));
    EXPECT_EQ(file.readRecord(2), QByteArray("xy  "));
    EXPECT_EQ(file.readRecord(3), QByteArray("cccc"));
    EXPECT_EQ(file.readRecord(5), QByteArray(4, '\0')); // past the end
    EXPECT_EQ(file.error(), FileError::None);

    EXPECT_EQ(file.truncate(1), FileError::None);
    EXPECT_EQ(file.count(), 1);
    EXPECT_EQ(file.truncate(0), FileError::None);
    EXPECT_EQ(file.count(), 0);
    EXPECT_EQ(file.close(), FileError::None);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(QFileInfo(path("Diag.dat")).size(), 0);
}

TEST_F(RecordFileTest, SharingDecidesWhoMayOpenTogether)
{
    const struct {
        OpenMode firstMode;
        Sharing first;
        OpenMode secondMode;
        Sharing second;
        FileError expected;
    } cases[] = {
        {OpenMode::ForReadWrite, Sharing::Shared, OpenMode::ForReading, Sharing::Shared,
         FileError::None},
        {OpenMode::ForReading, Sharing::Shared, OpenMode::ForReadWrite, Sharing::Shared,
         FileError::None},
        {OpenMode::ForWriting, Sharing::LockReadWrite, OpenMode::ForReading, Sharing::Shared,
         FileError::LockConflict},
        {OpenMode::ForReading, Sharing::Shared, OpenMode::ForWriting, Sharing::LockReadWrite,
         FileError::LockConflict},
        {OpenMode::ForWriting, Sharing::LockReadWrite, OpenMode::ForWriting, Sharing::LockReadWrite,
         FileError::LockConflict},
        // The network status load reads under an exclusive lock; an append must wait for it.
        {OpenMode::ForReading, Sharing::LockReadWrite, OpenMode::Append, Sharing::LockReadWrite,
         FileError::LockConflict},
        {OpenMode::ForReadWrite, Sharing::LockWrite, OpenMode::ForReading, Sharing::Shared,
         FileError::LockConflict},
        {OpenMode::ForReadWrite, Sharing::Shared, OpenMode::ForReading, Sharing::LockRead,
         FileError::LockConflict},
    };
    writeBytes("records.dat", QByteArray(25, 'r'));
    for (const auto &c : cases) {
        RecordFile first;
        RecordFile second;
        ASSERT_EQ(first.open(path("records.dat"), 25, c.firstMode, c.first), FileError::None);
        EXPECT_EQ(second.open(path("records.dat"), 25, c.secondMode, c.second), c.expected)
            << "case " << (&c - cases);
        EXPECT_EQ(second.isOpen(), c.expected == FileError::None);
        EXPECT_EQ(second.error(), c.expected);
        // Once the first closes, the second gets in.
        first.close();
        second.close();
        EXPECT_EQ(second.open(path("records.dat"), 25, c.secondMode, c.second), FileError::None);
    }
}

TEST_F(RecordFileTest, ClosingOneOpenKeepsTheOtherLocked)
{
    RecordFile first;
    ASSERT_EQ(first.open(path("records.dat"), 25), FileError::None);
    {
        RecordFile second;
        EXPECT_EQ(second.open(path("RECORDS.DAT"), 25), FileError::None);
    }
    RecordFile exclusive;
    EXPECT_EQ(exclusive.open(path("records.dat"), 25, OpenMode::ForWriting, Sharing::LockReadWrite),
              FileError::LockConflict);
}

TEST_F(RecordFileTest, NamesMatchWithoutRegardToCase)
{
    writeBytes("RECORDS.DAT", QByteArray(50, 'x'));
    EXPECT_EQ(pf::ResolvePathCaseInsensitive(path("Records.Dat")), path("RECORDS.DAT"));
    EXPECT_EQ(pf::ResolvePathCaseInsensitive(path("Students.Dat")), path("Students.Dat"));

    RecordFile file;
    ASSERT_EQ(file.open(path("records.dat"), 25), FileError::None);
    EXPECT_EQ(file.path(), path("RECORDS.DAT"));
    EXPECT_EQ(file.count(), 2);
    file.close();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"RECORDS.DAT"});

    // Where the folder holds the name in two spellings, neither is used, and both are named.
    writeBytes("records.dat", "y");
    for (const char *asked : {"records.dat", "RECORDS.DAT", "Records.Dat"}) {
        SCOPED_TRACE(asked);
        EXPECT_EQ(file.open(path(asked), 25, OpenMode::ForReading), FileError::TwoSpellings);
        EXPECT_FALSE(file.isOpen());
        EXPECT_TRUE(file.reason().contains("RECORDS.DAT (of the account"))
            << file.reason().toStdString();
        EXPECT_TRUE(file.reason().contains("records.dat (of the account"));
        const pf::RecordFileFound found = pf::LookAtRecordFile(path(asked), pf::LookFor::Change);
        EXPECT_EQ(found.error, FileError::TwoSpellings);
        EXPECT_EQ(found.detail, file.reason());
    }
    EXPECT_EQ(readBytes("RECORDS.DAT"), QByteArray(50, 'x'));
    EXPECT_EQ(readBytes("records.dat"), QByteArray("y"));
}

// The journal of a rewrite goes into the folder the file was found in, held open since: a folder
// on the path that is moved aside, and a link put in its place, after the open do not steer it.
TEST_F(RecordFileTest, TheJournalGoesBesideTheFileItWasOpenedOn)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("elsewhere"));
    writeBytes("sub/RECORDS.DAT", QByteArray(50, 'x'));
    RecordFile file;
    ASSERT_EQ(file.open(path("sub/RECORDS.DAT"), 25, OpenMode::ForReadWrite, Sharing::LockReadWrite,
                        pf::Rewrites::Journalled),
              FileError::None);
    ASSERT_TRUE(QDir(dir.path()).rename("sub", "aside"));
    ASSERT_EQ(::symlink("elsewhere", QFile::encodeName(path("sub")).constData()), 0);
    {
        pf::JournalledRewrite rewrite(file);
        ASSERT_EQ(rewrite.begin(25), FileError::None);
        EXPECT_TRUE(QFile::exists(path("aside/RECORDS.DAT-journal")));
        EXPECT_FALSE(QFile::exists(path("elsewhere/RECORDS.DAT-journal")));
        ASSERT_EQ(rewrite.commit(), FileError::None);
    }
    file.close();
    EXPECT_EQ(readBytes("aside/RECORDS.DAT"), QByteArray(25, 'x'));
    EXPECT_EQ(QDir(path("aside")).entryList(QDir::Files), QStringList{"RECORDS.DAT"});
    EXPECT_TRUE(QDir(path("elsewhere")).isEmpty());
}

TEST_F(RecordFileTest, MissingFiles)
{
    RecordFile file;
    EXPECT_EQ(file.open(path("Diag.dat"), 72, OpenMode::ForReading), FileError::NotFound);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(file.open(path("no-such-folder/RECORDS.DAT"), 25), FileError::NotFound);
    EXPECT_EQ(file.open(path("Diag.dat"), 72, OpenMode::ForWriting), FileError::None);
    EXPECT_TRUE(QFileInfo(path("Diag.dat")).isFile());
}

// What another account sharing the folder does at the name at a moment of an open, for as long
// as the object lives.
class AtOpenStep
{
  public:
    AtOpenStep(pf::RecordOpenStep step, std::function<void()> act)
    {
        step_ = step;
        act_ = std::move(act);
        pf::SetRecordOpenStepHookForTest(&Reached);
    }
    ~AtOpenStep()
    {
        pf::SetRecordOpenStepHookForTest(nullptr);
        act_ = nullptr;
    }

  private:
    static void Reached(pf::RecordOpenStep step)
    {
        if (step == step_ && act_)
            act_();
    }
    static inline pf::RecordOpenStep step_;
    static inline std::function<void()> act_;
};

// The file opened is the file the walk found: another file put at the name after the walk sends
// the open back to the walk, and one put there after every walk is never used.
TEST_F(RecordFileTest, AFileReplacedAfterTheWalkIsNotTheOneOpened)
{
    const QByteArray record = "K6990701012101003002001  ";
    const QByteArray name = QFile::encodeName(path("RECORDS.DAT"));
    const QByteArray spare = QFile::encodeName(path("spare"));
    const auto replace = [&] {
        QFile file(path("spare"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(25, 'o'));
        file.close();
        ASSERT_EQ(::rename(spare.constData(), name.constData()), 0);
    };
    for (const bool everyTime : {true, false}) {
        SCOPED_TRACE(everyTime ? "replaced after every walk" : "replaced after the first walk");
        writeBytes("RECORDS.DAT", QByteArray(25, 'x'));
        int walks = 0;
        RecordFile file;
        {
            AtOpenStep step(pf::RecordOpenStep::Walked, [&] {
                if (everyTime || walks == 0)
                    replace();
                ++walks;
            });
            file.open(path("RECORDS.DAT"), 25, OpenMode::Append, Sharing::LockReadWrite);
        }
        if (everyTime) {
            EXPECT_EQ(file.error(), FileError::Io);
            EXPECT_FALSE(file.isOpen());
            EXPECT_TRUE(file.reason().contains("took its place")) << file.reason().toStdString();
            EXPECT_EQ(readBytes("RECORDS.DAT"), QByteArray(25, 'o'));
        } else {
            ASSERT_EQ(file.error(), FileError::None) << file.reason().toStdString();
            EXPECT_EQ(walks, 2);
            EXPECT_EQ(file.append(record), FileError::None);
            file.close();
            EXPECT_EQ(readBytes("RECORDS.DAT"), QByteArray(25, 'o') + record);
        }
    }
}

// A pipe at the name is known from the walk and never opened, for reading or writing: a reader
// waiting on it stays waiting (an open would wake it, and wake whatever else waits there).
TEST_F(RecordFileTest, APipeTheWalkFoundIsNeverOpened)
{
    const QByteArray fifo = QFile::encodeName(path("RECORDS.DAT"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const pid_t reader = ::fork();
    if (reader == 0)
        ::_exit(::open(fifo.constData(), O_RDONLY) >= 0 ? 0 : 1);
    ASSERT_GT(reader, 0);
    for (const OpenMode mode : {OpenMode::ForReading, OpenMode::ForWriting}) {
        RecordFile file;
        EXPECT_EQ(file.open(path("RECORDS.DAT"), 25, mode), FileError::NotRegular);
        const pf::RecordFileFound found =
            pf::LookAtRecordFile(path("RECORDS.DAT"), pf::LookFor::Change);
        EXPECT_EQ(found.error, FileError::NotRegular);
        EXPECT_EQ(found.detail, QStringLiteral("it is not a regular file but a pipe"));
    }
    ::usleep(200000);
    int status = 0;
    EXPECT_EQ(::waitpid(reader, &status, WNOHANG), 0) << "the reader was woken";
    const int writer = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0)
        ::close(writer);
    else
        ::kill(reader, SIGKILL);
    ::waitpid(reader, &status, 0);
}

// A file removed between its open and its lock has no name left, and what is written to it is
// lost: the open reports a conflict, so that the caller's next try opens the file that now
// bears the name.
TEST_F(RecordFileTest, AFileRemovedBeforeItsLockIsNotUsed)
{
    const QByteArray name = QFile::encodeName(path("RECORDS.DAT"));
    writeBytes("RECORDS.DAT", QByteArray(25, 'x'));
    RecordFile file;
    {
        AtOpenStep step(pf::RecordOpenStep::Opened, [&] { ::unlink(name.constData()); });
        EXPECT_EQ(file.open(path("RECORDS.DAT"), 25, OpenMode::Append, Sharing::LockReadWrite),
                  FileError::LockConflict);
    }
    ASSERT_FALSE(file.isOpen());
    ASSERT_EQ(file.open(path("RECORDS.DAT"), 25, OpenMode::Append, Sharing::LockReadWrite),
              FileError::None);
    EXPECT_EQ(file.append("K6990701012101003002001"), FileError::None);
    file.close();
    EXPECT_EQ(readBytes("RECORDS.DAT"), QByteArray("K6990701012101003002001  "));
}

// Appends n records of the form "<child><sequence>" under the exclusive lock, retrying on a
// conflict as the program's records writer does; returns 0 when all were written, 1 on another
// error or a lock held past the hang limit.
int AppendUnderLock(const QString &path, char child, int n)
{
    for (int i = 0; i < n; ++i) {
        const QByteArray record =
            child + QByteArray::number(i).rightJustified(5, '0') + QByteArray(19, child);
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            RecordFile file;
            const FileError opened = file.open(path, 25, OpenMode::Append, Sharing::LockReadWrite);
            if (opened == FileError::None) {
                if (file.append(record) != FileError::None || file.close() != FileError::None)
                    return 2;
                break;
            }
            if (opened != FileError::LockConflict || waited.elapsed() > pf::test::kHangLimitMs)
                return 1;
            usleep(50);
        }
    }
    return 0;
}

TEST_F(RecordFileTest, TwoProcessesAppendingUnderTheExclusiveLockLoseNothing)
{
    constexpr int kEach = 300;
    const QString records = path("RECORDS.DAT");
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0)
            _exit(AppendUnderLock(records, c == 0 ? 'A' : 'B', kEach));
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_TRUE(pf::test::WaitForChild(child, &status));
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }

    RecordFile file;
    ASSERT_EQ(file.open(records, 25, OpenMode::ForReading, Sharing::LockReadWrite),
              FileError::None);
    ASSERT_EQ(file.count(), 2 * kEach);
    EXPECT_EQ(QFileInfo(records).size(), 2 * kEach * 25);
    int next[2] = {0, 0};
    for (qint64 n = 1; n <= file.count(); ++n) {
        const QByteArray record = file.readRecord(n);
        const char child = record[0];
        ASSERT_TRUE(child == 'A' || child == 'B') << record.constData();
        int &expected = next[child - 'A'];
        ASSERT_EQ(record, child + QByteArray::number(expected).rightJustified(5, '0') +
                              QByteArray(19, child))
            << "record " << n;
        ++expected;
    }
    EXPECT_EQ(next[0], kEach);
    EXPECT_EQ(next[1], kEach);
}

TEST_F(RecordFileTest, OpenFilesCloseWhenTheProgramEnds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString records = path("RECORDS.DAT");
    EXPECT_EXIT(
        {
            // Registered first, so it runs after the file's own hook has closed the file.
            pf::AddExitHook([records] {
                RecordFile probe;
                const bool free = probe.open(records, 25, OpenMode::ForWriting,
                                             Sharing::LockReadWrite) == FileError::None;
                std::fprintf(stderr, free ? "records file closed\n" : "records file still open\n");
            });
            static pf::test::ScriptedQuestions questions;
            questions.expectMessage(QStringLiteral("Stop Point 022"));
            static RecordFile file;
            if (file.open(records, 25, OpenMode::ForWriting, Sharing::LockReadWrite) ==
                FileError::None)
                pf::EndWithMessage(QStringLiteral("Stop Point 022"));
        },
        ::testing::ExitedWithCode(pf::kFatalExitCode), "records file closed");
}

TEST_F(RecordFileTest, MisuseEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString records = path("RECORDS.DAT");
    const struct {
        OpenMode mode;
        bool write;
        qint64 record;
        const char *message;
    } cases[] = {
        {OpenMode::ForWriting, false, 1, "Bad file mode"},
        {OpenMode::ForReading, true, 1, "Bad file mode"},
        {OpenMode::ForReadWrite, false, 0, "Bad record number"},
        {OpenMode::ForReadWrite, true, -1, "Bad record number"},
    };
    writeBytes("RECORDS.DAT", QByteArray(25, 'r'));
    for (const auto &c : cases) {
        EXPECT_EXIT(
            {
                static pf::test::ScriptedQuestions questions;
                questions.expectMessage(QString::fromLatin1(c.message));
                RecordFile file;
                file.open(records, 25, c.mode);
                if (c.write)
                    file.writeRecord(c.record, "x");
                else
                    file.readRecord(c.record);
            },
            ::testing::ExitedWithCode(pf::kFatalExitCode), c.message);
    }
}

} // namespace

namespace
{

// A save that waited for the lock of a file that was moved aside meanwhile (as the teacher's mend
// moves the old RECORDS.DAT aside under its lock) notices that the name leads elsewhere, and its
// next try lands in the file at the name: nothing is added to the file put aside.
TEST_F(RecordFileTest, ASaveThatWaitedForAFileMovedAsideLandsInTheFileAtTheName)
{
    const QByteArray name = QFile::encodeName(path("RECORDS.DAT"));
    writeBytes("RECORDS.DAT", "K6990701012101003002001  ");
    const int holder = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_TRUE(pf::TryRecordFileLock(holder, true));
    RecordFile file;
    EXPECT_EQ(file.open(path("RECORDS.DAT"), 25, OpenMode::Append, Sharing::LockReadWrite),
              FileError::LockConflict);
    ASSERT_EQ(::rename(name.constData(), (name + ".old-aside").constData()), 0);
    writeBytes("RECORDS.DAT", QByteArray());
    ::close(holder);
    // The retry finds the file it kept off the name, and walks to the one there now.
    ASSERT_EQ(file.open(path("RECORDS.DAT"), 25, OpenMode::Append, Sharing::LockReadWrite),
              FileError::None);
    EXPECT_EQ(file.append("K6990702012101003002001"), FileError::None);
    file.close();
    EXPECT_EQ(readBytes("RECORDS.DAT"), QByteArray("K6990702012101003002001  "));
    EXPECT_EQ(readBytes("RECORDS.DAT.old-aside"), QByteArray("K6990701012101003002001  "));
}

// A record file with a second name is never used, whoever owns it and wherever the other name is,
// also in a folder nobody else may change.
TEST_F(RecordFileTest, AFileWithASecondNameIsNotUsedEvenInAPrivateFolder)
{
    writeBytes("RECORDS.DAT", "K6990701012101003002001  ");
    ASSERT_EQ(::link(QFile::encodeName(path("RECORDS.DAT")).constData(),
                     QFile::encodeName(path("keep")).constData()),
              0);
    for (const OpenMode mode : {OpenMode::ForReading, OpenMode::Append}) {
        RecordFile file;
        EXPECT_EQ(file.open(path("RECORDS.DAT"), 25, mode), FileError::UntrustedLink);
        EXPECT_TRUE(file.reason().contains(QStringLiteral("it has 2 names")))
            << file.reason().toStdString();
    }
    EXPECT_EQ(readBytes("RECORDS.DAT"), QByteArray("K6990701012101003002001  "));
}

// The one wait for a lock: it ends with the lock as soon as the holder lets go, and gives up
// with EAGAIN once its time has passed.
TEST_F(RecordFileTest, TheWaitForALockEndsWhenItIsFreeOrItsTimeHasPassed)
{
    writeBytes("RECORDS.DAT", QByteArray(25, 'x'));
    const QByteArray name = QFile::encodeName(path("RECORDS.DAT"));
    const int holder = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    const int waiter = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_GE(waiter, 0);
    ASSERT_TRUE(pf::TryRecordFileLock(holder, false));
    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(pf::WaitForRecordFileLock(waiter, true, 0.3));
    EXPECT_EQ(errno, EAGAIN);
    EXPECT_GE(waited.elapsed(), 300);
    EXPECT_TRUE(pf::WaitForRecordFileLock(waiter, false, 0.3)) << "readers share the lock";

    int freed = 0;
    waited.restart();
    const bool taken = pf::WaitForLock(
        [&] {
            if (++freed == 3)
                ::close(holder);
            return pf::TryRecordFileLock(waiter, true);
        },
        pf::test::kHangLimitMs / 1000.0);
    EXPECT_TRUE(taken);
    EXPECT_EQ(freed, 3);
    EXPECT_LT(waited.elapsed(), 2000);
    ::close(waiter);
}

// A folder or a file as the class's rules read it: its kind and mode, and its group.
struct stat Described(mode_t mode, gid_t gid)
{
    struct stat made = {};
    made.st_mode = mode;
    made.st_gid = gid;
    return made;
}

// Whether the class writes a file is decided from the folder as the program widens the files the
// class writes: the folder's group and the group's write bit in a class folder, everyone's in a
// folder everyone may write, and nothing in a folder no class shares.
TEST(RecordFileClassTest, TheClassWritesAFileWithTheModeTheProgramGivesIt)
{
    const struct {
        mode_t folder;
        mode_t file;
        gid_t fileGroup;
        bool writes;
    } cases[] = {
        {S_IFDIR | 03770, S_IFREG | 0660, 500, true},
        {S_IFDIR | 03770, S_IFREG | 0640, 500, false},
        {S_IFDIR | 03770, S_IFREG | 0660, 501, false}, // another group
        {S_IFDIR | 02750, S_IFREG | 0660, 500, true},  // setgid: a class folder
        {S_IFDIR | 01777, S_IFREG | 0666, 501, true},
        {S_IFDIR | 01777, S_IFREG | 0660, 500, false},
        {S_IFDIR | 0755, S_IFREG | 0600, 501, true}, // no class: its owner alone
    };
    for (const auto &c : cases)
        EXPECT_EQ(pf::ClassMayWrite(Described(c.folder, 500), Described(c.file, c.fileGroup)),
                  c.writes)
            << std::oct << c.folder << " " << c.file << " group " << std::dec << c.fileGroup;
}

// Whether the class reads a file is decided the same way, for files only their owner writes: the
// folder's group and the group's read bit in a class folder, everyone's in a folder everyone may
// write, and nobody's in a folder no class shares, whatever the file's mode.
TEST(RecordFileClassTest, TheClassReadsAFileOnlyWhereAClassSharesTheFolder)
{
    const struct {
        mode_t folder;
        mode_t file;
        gid_t fileGroup;
        bool reads;
    } cases[] = {
        {S_IFDIR | 03770, S_IFREG | 0640, 500, true},
        {S_IFDIR | 03770, S_IFREG | 0600, 500, false},
        {S_IFDIR | 03770, S_IFREG | 0644, 501, false}, // another group: no class reads it
        {S_IFDIR | 01777, S_IFREG | 0644, 501, true},
        {S_IFDIR | 01777, S_IFREG | 0640, 500, false},
        {S_IFDIR | 0755, S_IFREG | 0600, 500, false}, // no class
        {S_IFDIR | 0755, S_IFREG | 0644, 500, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pf::ClassMayRead(Described(c.folder, 500), Described(c.file, c.fileGroup)),
                  c.reads)
            << std::oct << c.folder << " " << c.file << " group " << std::dec << c.fileGroup;
}

} // namespace
