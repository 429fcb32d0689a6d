// The run lock of a class folder (platform/folder_run_lock.h), taken in this process on a folder
// of this account's: who it names as the holder, which file it holds, and what it does with
// another run's lock it finds it had moved aside.

#include "platform/file_replace.h"
#include "platform/folder_run_lock.h"
#include "platform/message_words.h"
#include "platform/test_hooks.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

class FolderRunLockTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0700), 0);
        folder_ = ::open(QFile::encodeName(dir_.path()).constData(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(folder_, 0);
        gFolder = folder_;
        pf::SetFolderRunWaitForTest(0.3);
    }
    void TearDown() override
    {
        pf::SetFolderRunWaitForTest(-1);
        pf::SetFolderRunStepHookForTest(nullptr);
        pf::SetAsideNameHookForTest(nullptr);
        for (const int fd : gHeld)
            ::close(fd);
        gHeld.clear();
        ::close(folder_);
        gFolder = -1;
    }

    // A lock file of this account's, as a run makes one, at `name`, holding `text`, and held by
    // an open of its own (another run's hold, as far as the lock is concerned): its inode.
    static ino_t PutHeldLock(const char *name, const QByteArray &text = QByteArray())
    {
        const int fd = ::openat(gFolder, name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        EXPECT_GE(fd, 0) << name;
        if (fd < 0)
            return 0;
        EXPECT_EQ(::fchmod(fd, 0600), 0);
        EXPECT_EQ(::write(fd, text.constData(), size_t(text.size())), text.size());
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        EXPECT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
        gHeld.push_back(fd);
        struct stat info;
        EXPECT_EQ(::fstat(fd, &info), 0);
        return info.st_ino;
    }
    // The inode at `name`, or 0 where nothing is there.
    ino_t InodeAt(const char *name) const
    {
        struct stat info;
        return ::fstatat(folder_, name, &info, AT_SYMLINK_NOFOLLOW) == 0 ? info.st_ino : 0;
    }
    // Whether some run holds the lock of the file at the lock's name (an open of its own cannot
    // take it).
    bool TheFileAtTheNameIsHeld() const
    {
        const int fd = ::openat(folder_, pf::kFolderRunLockName, O_RDWR | O_CLOEXEC);
        EXPECT_GE(fd, 0);
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        const bool held = ::fcntl(fd, F_OFD_SETLK, &lock) != 0;
        ::close(fd);
        return held;
    }

    static inline int gFolder = -1;
    static inline std::vector<int> gHeld;

    QTemporaryDir dir_;
    int folder_ = -1;
};

// This process's start, as /proc gives it (clock ticks after boot), which a holder writes after
// its process number.
QByteArray OwnStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 19 ? fields[19] : QByteArray();
}

QByteArray HostName()
{
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    return host;
}

// A lock held by a run whose file names a process of this computer: named, with the kill that
// ends it, only where the process's start is the one the file gives. A number the system gave to
// another process after the holder was killed names that process, which no message may tell
// anyone to kill.
TEST_F(FolderRunLockTest, AProcessNumberReusedIsNeverNamedAsTheHolder)
{
    const QByteArray start = OwnStart();
    ASSERT_FALSE(start.isEmpty());
    const QByteArray pid = QByteArray::number(::getpid());
    for (const bool same : {true, false}) {
        SCOPED_TRACE(same ? "the holder's own start" : "another start");
        for (const int fd : gHeld)
            ::close(fd);
        gHeld.clear();
        ::unlinkat(folder_, pf::kFolderRunLockName, 0);
        const QByteArray written = same ? start : QByteArray::number(start.toLongLong() + 1);
        PutHeldLock(pf::kFolderRunLockName,
                    pid + '\n' + written + '\n' + HostName() + '\n' +
                        QByteArray::number(QDateTime::currentSecsSinceEpoch()) +
                        QByteArray("\npemberic-class\0mend-records", 28));
        pf::FolderRun run;
        const QString said = pf::HoldFolderForRun(dir_.path(), &run);
        EXPECT_FALSE(run.held());
        EXPECT_TRUE(said.contains(QStringLiteral("another run still holds it")))
            << said.toStdString();
        EXPECT_EQ(said.contains(QStringLiteral("process ") + QString::fromLatin1(pid)), same)
            << said.toStdString();
        EXPECT_EQ(said.contains(QStringLiteral("kill ") + QString::fromLatin1(pid)), same)
            << said.toStdString();
    }
}

// A lock held by a run on another computer (a class folder on a network disk) is named with that
// computer, never looked for among this computer's processes: a process here under the same
// number and start is not that run, and no message tells anyone here to kill it.
TEST_F(FolderRunLockTest, ALockHeldOnAnotherComputerNamesThatComputer)
{
    const QByteArray pid = QByteArray::number(::getpid());
    PutHeldLock(pf::kFolderRunLockName, pid + '\n' + OwnStart() + '\n' + HostName() +
                                            "-elsewhere\n" +
                                            QByteArray::number(QDateTime::currentSecsSinceEpoch()) +
                                            QByteArray("\npemberic-class\0mend-records", 28));
    pf::FolderRun run;
    const QString said = pf::HoldFolderForRun(dir_.path(), &run);
    EXPECT_FALSE(run.held());
    EXPECT_TRUE(said.contains(QStringLiteral("process %1").arg(QString::fromLatin1(pid))) &&
                said.contains(QStringLiteral(" on the computer ")) &&
                said.contains(QString::fromLatin1(HostName() + "-elsewhere")))
        << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("kill "))) << said.toStdString();
}

// Another run may put a file of its own at the lock's name between this run's open of the file
// there and its lock on it: the lock this run then holds is on a file no other run opens, and the
// run takes the file at the name instead. It holds the file that has the name.
TEST_F(FolderRunLockTest, TheLockHeldIsOnTheFileAtTheName)
{
    static int locked;
    locked = 0;
    pf::SetFolderRunStepHookForTest([](pf::FolderRunStep step) {
        if (step != pf::FolderRunStep::Locked || locked++ > 0)
            return;
        const int fd = ::openat(gFolder, "other-runs-lock", O_RDWR | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        ::fchmod(fd, 0600);
        ::close(fd);
        ASSERT_EQ(::renameat(gFolder, "other-runs-lock", gFolder, pf::kFolderRunLockName), 0);
    });
    pf::FolderRun run;
    const QString said = pf::HoldFolderForRun(dir_.path(), &run);
    EXPECT_TRUE(said.isEmpty()) << said.toStdString();
    EXPECT_GE(locked, 2);
    EXPECT_TRUE(run.held());
    EXPECT_TRUE(TheFileAtTheNameIsHeld());
}

// A second name given to the lock's file between the run's lock and its look at the name: a
// second name may be a classmate's link to any file of the owner's, so the run neither keeps that
// file as its lock nor writes in it; it keeps the file aside and holds a lock of one name.
TEST_F(FolderRunLockTest, ALockGivenASecondNameOnceLockedIsNeitherHeldNorWritten)
{
    static int locked;
    locked = 0;
    pf::SetFolderRunStepHookForTest([](pf::FolderRunStep step) {
        if (step == pf::FolderRunStep::Locked && locked++ == 0)
            ASSERT_EQ(::linkat(gFolder, pf::kFolderRunLockName, gFolder, "second-name", 0), 0);
    });
    pf::FolderRun run;
    const QString said = pf::HoldFolderForRun(dir_.path(), &run);
    EXPECT_TRUE(said.isEmpty()) << said.toStdString();
    EXPECT_TRUE(run.held());
    EXPECT_GE(locked, 2);
    struct stat atName;
    struct stat second;
    ASSERT_EQ(::fstatat(folder_, pf::kFolderRunLockName, &atName, AT_SYMLINK_NOFOLLOW), 0);
    ASSERT_EQ(::fstatat(folder_, "second-name", &second, AT_SYMLINK_NOFOLLOW), 0);
    EXPECT_EQ(atName.st_nlink, 1u);
    EXPECT_NE(atName.st_ino, second.st_ino);
    EXPECT_EQ(second.st_size, 0) << "the file with a second name was written";
    EXPECT_TRUE(TheFileAtTheNameIsHeld());
}

// A run that moves a classmate's file off the lock's name may find that what it moved was another
// run's lock, made there meanwhile. That lock goes back to its name only while the name is free:
// where a third run has made its lock there since, the run stops, naming where the other run's
// lock is, and the third run's lock stays at the name.
TEST_F(FolderRunLockTest, AnotherRunsLockMovedAsideNeverReplacesTheLockAtTheName)
{
    // A file system that cannot swap two names, where what is at the lock's name is moved aside
    // before the lock is made.
    pf::SetPutFaultForTest(
        [](pf::PutStep step) { return step == pf::PutStep::Swap ? EOPNOTSUPP : 0; });
    struct Unfault {
        ~Unfault() { pf::SetPutFaultForTest(nullptr); }
    } unfault;
    static ino_t second;
    static ino_t third;
    second = third = 0;
    ASSERT_TRUE(QFile(dir_.filePath(QLatin1String(pf::kFolderRunLockName)))
                    .open(QIODevice::WriteOnly | QIODevice::NewOnly));
    ASSERT_EQ(::fchmodat(folder_, pf::kFolderRunLockName, 0644, 0), 0);
    // The second run moves the classmate's file aside and makes its lock, just before this run
    // moves what is at the name.
    pf::SetAsideNameHookForTest([](const QByteArray &) {
        if (second != 0)
            return;
        ASSERT_EQ(::renameat(gFolder, pf::kFolderRunLockName, gFolder, "classmates-file"), 0);
        second = PutHeldLock(pf::kFolderRunLockName);
    });
    // The third run finds the name free and makes its lock there.
    pf::SetFolderRunStepHookForTest([](pf::FolderRunStep step) {
        if (step == pf::FolderRunStep::MovedAside && third == 0)
            third = PutHeldLock(pf::kFolderRunLockName);
    });
    pf::FolderRun run;
    const QString said = pf::HoldFolderForRun(dir_.path(), &run);
    ASSERT_NE(second, 0u);
    ASSERT_NE(third, 0u);
    EXPECT_FALSE(run.held());
    EXPECT_EQ(InodeAt(pf::kFolderRunLockName), third);
    EXPECT_TRUE(said.contains(QStringLiteral("another run of the class tools holds its lock at")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("it could not go back to its name")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Nothing was read or changed"))) << said.toStdString();
}

// A classmate who makes a file at the lock's name over and over, as fast as a loop can, before
// any run has made the lock there: the run makes its lock whole and swaps it in for what is at
// the name in one step, so that the name is never free to be taken again, keeps that one thing
// aside, and holds the folder.
TEST_F(FolderRunLockTest, AClassmateRemakingTheLocksNameInALoopHoldsNoRunOff)
{
    pf::SetFolderRunWaitForTest(3);
    const pid_t classmate = ::fork();
    if (classmate == 0) {
        for (;;) {
            const int fd =
                ::openat(gFolder, pf::kFolderRunLockName, O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd >= 0) {
                (void)!::fchmod(fd, 0644);
                ::close(fd);
            }
            // Takes the name back the moment it is free, as a classmate's script would.
            struct stat info;
            if (::fstatat(gFolder, pf::kFolderRunLockName, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                (info.st_mode & 07777) == 0600)
                ::_exit(0);
        }
    }
    ASSERT_GT(classmate, 0);
    // The classmate's file is there before the run starts.
    while (InodeAt(pf::kFolderRunLockName) == 0)
        ::usleep(1000);
    pf::FolderRun run;
    const QString said = pf::HoldFolderForRun(dir_.path(), &run);
    ::kill(classmate, SIGKILL);
    ::waitpid(classmate, nullptr, 0);
    EXPECT_TRUE(said.isEmpty()) << said.toStdString();
    EXPECT_TRUE(run.held());
    EXPECT_TRUE(TheFileAtTheNameIsHeld());
    // What the classmate made is kept aside, a few times at the most: never once for every
    // turn of its loop.
    int asides = 0;
    QDir folder(dir_.path());
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        asides += name.startsWith(QLatin1String(pf::kFolderRunLockName) + QLatin1String(".old-"));
    EXPECT_GE(asides, 1);
    EXPECT_LE(asides, 3);
}

// Another run makes its lock at the name in the moment between this run's look and its swap: the
// swap takes that lock off the name, and it goes straight back, this run's lock going; this run
// then waits for that one, as for any run that holds the folder.
TEST_F(FolderRunLockTest, AnotherRunsLockSwappedOffTheNameGoesStraightBack)
{
    static ino_t second;
    second = 0;
    ASSERT_TRUE(QFile(dir_.filePath(QLatin1String(pf::kFolderRunLockName)))
                    .open(QIODevice::WriteOnly | QIODevice::NewOnly));
    ASSERT_EQ(::fchmodat(folder_, pf::kFolderRunLockName, 0644, 0), 0);
    pf::SetScratchMadeHookForTest([](const QByteArray &) {
        if (second != 0)
            return;
        ASSERT_EQ(::renameat(gFolder, pf::kFolderRunLockName, gFolder, "classmates-file"), 0);
        second = PutHeldLock(pf::kFolderRunLockName);
    });
    pf::FolderRun run;
    const QString said = pf::HoldFolderForRun(dir_.path(), &run);
    pf::SetScratchMadeHookForTest(nullptr);
    ASSERT_NE(second, 0u);
    EXPECT_FALSE(run.held());
    EXPECT_EQ(InodeAt(pf::kFolderRunLockName), second);
    EXPECT_TRUE(said.contains(QStringLiteral("another run still holds it"))) << said.toStdString();
    // Nothing of this run's is left beside it.
    QDir folder(dir_.path());
    EXPECT_EQ(
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
            .size(),
        2)
        << folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
               .join(u' ')
               .toStdString();
}

// Three runs and a classmate's file at the lock's name: the first run is held just before its
// swap, the second swaps its own lock in and holds the folder, and the first run's swap then
// takes the second run's lock off the name for a moment. A third run that comes in that moment
// finds the first run's new lock at the name already held, and waits, rather than take it and
// work beside the second run; the second run's lock goes back to its name and keeps the folder.
TEST_F(FolderRunLockTest, AThirdRunNeverTakesTheNameWhileASwapHasItForAMoment)
{
    static QString path;
    static int stage;
    static std::unique_ptr<pf::FolderRun> second;
    static QString secondSaid;
    static QString thirdSaid;
    static bool thirdHeld;
    path = dir_.path();
    stage = 0;
    thirdHeld = false;
    secondSaid = thirdSaid = QString();
    second = std::make_unique<pf::FolderRun>();
    ASSERT_TRUE(QFile(dir_.filePath(QLatin1String(pf::kFolderRunLockName)))
                    .open(QIODevice::WriteOnly | QIODevice::NewOnly));
    ASSERT_EQ(::fchmodat(folder_, pf::kFolderRunLockName, 0644, 0), 0);
    // The second run, whole, while the first has made its lock and not yet swapped it in.
    pf::SetScratchMadeHookForTest([](const QByteArray &) {
        if (stage != 0)
            return;
        stage = 1;
        secondSaid = pf::HoldFolderForRun(path, second.get());
        stage = 2;
    });
    // The third, the moment the first run's swap has taken the second run's lock off the name.
    pf::SetFolderRunStepHookForTest([](pf::FolderRunStep step) {
        if (step != pf::FolderRunStep::Swapped || stage != 2)
            return;
        stage = 3;
        pf::SetFolderRunWaitForTest(0.3);
        pf::FolderRun third;
        thirdSaid = pf::HoldFolderForRun(path, &third);
        thirdHeld = third.held();
        pf::SetFolderRunWaitForTest(1.5);
    });
    // The first run waits longer than the third, whose wait falls within its own.
    pf::SetFolderRunWaitForTest(1.5);
    pf::FolderRun first;
    const QString said = pf::HoldFolderForRun(dir_.path(), &first);
    pf::SetScratchMadeHookForTest(nullptr);
    EXPECT_EQ(stage, 3);
    EXPECT_TRUE(secondSaid.isEmpty()) << secondSaid.toStdString();
    EXPECT_TRUE(second->held());
    EXPECT_FALSE(thirdHeld);
    EXPECT_TRUE(thirdSaid.contains(QStringLiteral("another run still holds it")))
        << thirdSaid.toStdString();
    EXPECT_FALSE(first.held());
    EXPECT_TRUE(said.contains(QStringLiteral("another run still holds it"))) << said.toStdString();
    // The second run's lock is the one at the name, and still held.
    EXPECT_TRUE(TheFileAtTheNameIsHeld());
    second.reset();
    EXPECT_FALSE(TheFileAtTheNameIsHeld());
}

// A class folder others may make names in is judged open, and its owner is given the one command
// that closes it only where the command names that very folder: where nobody but its owner and
// root could change the way to it, and its name can stand in a command. Otherwise the words say
// how it is to be closed. A folder closed (2750) is not open, and nothing is said of it.
TEST_F(FolderRunLockTest, TheOwnersCommandNamesTheFolderOnlyByAWayNobodyElseMayChange)
{
    const QByteArray base = QFile::encodeName(dir_.path());
    const QByteArray shared = base + "/shared";
    ASSERT_EQ(::mkdir(shared.constData(), 0700), 0);
    ASSERT_EQ(::chmod(shared.constData(), 0777), 0);
    const struct {
        const char *what;
        QByteArray folder;
        mode_t mode;
        bool open;
        bool printed;
    } cases[] = {
        // Every account may make names: the test's own group may be the account's alone.
        {"every account may make names", base + "/class", 02777, true, true},
        {"closed", base + "/closed", 02750, false, false},
        {"a name no command carries", base + "/cl\nass", 02777, true, false},
        {"in a folder every account may change", shared + "/class", 02777, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::mkdir(c.folder.constData(), 0700), 0);
        ASSERT_EQ(::chmod(c.folder.constData(), c.mode), 0);
        const int fd = ::open(c.folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        struct stat info;
        ASSERT_EQ(::fstat(fd, &info), 0);
        const QString path = QFile::decodeName(c.folder);
        const pf::OpenClassFolder judged = pf::JudgeClassFolderNames(info, fd, path);
        ::close(fd);
        EXPECT_EQ(judged.open(), c.open);
        const QString said = pf::OpenClassFolderSaid(judged, QStringLiteral("Meanwhile."));
        EXPECT_EQ(said.isEmpty(), !c.open) << said.toStdString();
        if (!c.open)
            continue;
        EXPECT_EQ(judged.command.isEmpty(), !c.printed) << judged.command.toStdString();
        if (c.printed) {
            EXPECT_EQ(judged.command, QStringLiteral("chmod 2750 ") + pf::ShellWord(path));
            EXPECT_TRUE(said.contains(QStringLiteral("\n\n    chmod 2750 "))) << said.toStdString();
        } else {
            EXPECT_FALSE(said.contains(QStringLiteral("chmod"))) << said.toStdString();
            EXPECT_TRUE(said.contains(QStringLiteral("mode 2750"))) << said.toStdString();
        }
    }
}

} // namespace
