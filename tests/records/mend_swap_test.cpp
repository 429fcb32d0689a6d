// The records mend's new file on its way to the name, and the old file on its way aside, at the
// moments a stop, a kill, a classmate's save or a classmate's planted name can meet them: no
// record is lost, and each file is flushed where it should be.

#include "as_account.h"
#include "class_tool_commands.h"
#include "folder_tree.h"
#include "owned_files.h"
#include "platform/file_replace.h"
#include "platform/process.h"
#include "platform/recordfile.h"
#include "platform/test_hooks.h"
#include "records/class_tools/class_tools.h"
#include "records/class_tools/test_hooks.h"
#include "records/record_files.h"
#include "records/records_state.h"
#include "support/hang_limit.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using records_test::Ran;
using records_test::RunAs;

constexpr gid_t kClassGroup = 61500;
const records_test::Account kTeacher{61501, 61501, {kClassGroup}};
const records_test::Account kAnn{61502, 61502, {kClassGroup}};
const records_test::Account kBen{61503, 61503, {kClassGroup}};

const QByteArray kRecords = "K612010102050254005003004"
                            "K612020102050254005003004"
                            "K612030102050254005003004";
const QByteArray kSaved = "K612040102050254005003004";

QByteArray Read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// A byte from the other end of a pipe within the hang limit, or 0.
char Hear(int fd, int ms = pf::test::kHangLimitMs)
{
    pollfd ready = {fd, POLLIN, 0};
    char byte = 0;
    if (::poll(&ready, 1, ms) != 1 || ::read(fd, &byte, 1) != 1)
        return 0;
    return byte;
}

// The pipes between the test and a mend run in a child: the mend's step hook says where it is
// (`gUp`) and waits for the test's word (`gDown`) at the step asked for.
int gUp = -1;
int gDown = -1;
class_tools::MendStep gWaitAt = class_tools::MendStep::Swapped;

void TellAndWait(class_tools::MendStep step)
{
    if (step != gWaitAt)
        return;
    char byte = 's';
    (void)!::write(gUp, &byte, 1);
    (void)!::read(gDown, &byte, 1);
}

// A mend of the teacher's in a child (or, given `takeIn`, the take-in of that name), which waits
// at `step` for the test: its process and the pipes, with the mend's messages written to a file.
// Where `stopsCaught`, a stop does what it does in the tool.
struct MendInChild {
    pid_t pid = -1;
    int up = -1;   // the test hears the mend here
    int down = -1; // and tells it to go on here

    MendInChild(const QString &folder, class_tools::MendStep step, const QString &said,
                const QString &takeIn = QString(), bool stopsCaught = false)
    {
        int toTest[2];
        int toMend[2];
        if (::pipe2(toTest, O_CLOEXEC) != 0 || ::pipe2(toMend, O_CLOEXEC) != 0)
            return;
        pid = ::fork();
        if (pid == 0) {
            pf::test::StopsAsFromAShell();
            records_test::BecomeOrExit(kTeacher);
            const int out = ::open(QFile::encodeName(said).constData(),
                                   O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
            gUp = toTest[1];
            gDown = toMend[0];
            gWaitAt = step;
            class_tools::SetMendStepHookForTest(&TellAndWait);
            if (stopsCaught)
                pf::CleanUpScratchOnStop(pf::OnStop::Say, "pemberic-class");
            const int status = class_tools::MendRecords(
                takeIn.isEmpty() ? QStringList{folder}
                                 : QStringList{folder, QStringLiteral("--take-in"), takeIn});
            std::fflush(stdout);
            std::fflush(stderr);
            ::_exit(status);
        }
        ::close(toTest[1]);
        ::close(toMend[0]);
        up = toTest[0];
        down = toMend[1];
    }
    ~MendInChild()
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        ::close(up);
        ::close(down);
    }
    void Go() const { (void)!::write(down, "g", 1); }
    // How it ended, as waitpid says.
    int Ended()
    {
        int status = -1;
        pf::test::WaitForChild(pid, &status);
        pid = -1;
        return status;
    }
};

class MendSwapTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "the mend is tried by the teacher's and students' own accounts, which "
                            "only root may act as";
        ASSERT_TRUE(base_.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(base_.path()).constData(), 0755), 0);
        // The saves here are a program's that nobody logged in to: no class list to look at.
        gRecordKeepingEnabled = 0;
        records_ = base_.path() + QStringLiteral("/maths");
        MakeFolder(records_, kTeacher.uid, kClassGroup, 02750);
        program_ = records_ + QStringLiteral("/Program");
        MakeFolder(program_, kTeacher.uid, kClassGroup, 02755);
        const QString tool = program_ + QStringLiteral("/pemberic-class");
        ASSERT_TRUE(QFile::copy(pf::test::BinaryDir(u"/../pemberic-class"), tool));
        ASSERT_EQ(::chown(QFile::encodeName(tool).constData(), kTeacher.uid, kClassGroup), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(tool).constData(), 0755), 0);
        said_ = base_.path() + QStringLiteral("/said");
        MakeFolder(said_, kTeacher.uid, kTeacher.gid, 0700);
        // Readable by everyone: a file the mend has something to mend in (a healthy one, 0660,
        // it leaves as it is).
        PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0664);
    }

    static void MakeFolder(const QString &path, uid_t uid, gid_t gid, mode_t mode)
    {
        records_test::MakeFolder(path, uid, gid, mode);
    }

    static void PutFile(const QString &path, const QByteArray &bytes, uid_t uid, gid_t gid,
                        mode_t mode)
    {
        records_test::PutFile(path, bytes, uid, gid, mode);
    }

    QString recordsFile() const { return records_ + QStringLiteral("/RECORDS.DAT"); }
    QString command() const { return class_tools::MendRecordsCommand(program_, records_); }
    QString saidFile() const { return said_ + QStringLiteral("/out"); }

    // Every file of the folder but the program's, hidden ones too, with what it holds.
    QMap<QString, QByteArray> Files() const
    {
        QMap<QString, QByteArray> files;
        for (const QString &name : records_test::WithoutToolsLock(
                 QDir(records_).entryList(QDir::Files | QDir::Hidden | QDir::System)))
            files.insert(name, Read(QDir(records_).filePath(name)));
        return files;
    }

    QTemporaryDir base_{QStringLiteral("/tmp/mend-swap-XXXXXX")};
    QString records_;
    QString program_;
    QString said_;
};

// A mend killed (kill -9) in the moment between the swap and the move aside leaves the old file
// beside the new one; the next mend, whatever it finds, removes nothing: every record is still
// in a file of the folder, the old file byte for byte.
TEST_F(MendSwapTest, AMendKilledBetweenTheSwapAndTheMoveAsideCostsNoRecord)
{
    {
        MendInChild mend(records_, class_tools::MendStep::Swapped, saidFile());
        ASSERT_EQ(Hear(mend.up), 's');
        ::kill(mend.pid, SIGKILL);
        EXPECT_TRUE(WIFSIGNALED(mend.Ended()));
    }
    // The old file lies where the swap put it, whole.
    QMap<QString, QByteArray> files = Files();
    ASSERT_EQ(files.size(), 2) << files.keys().join(u' ').toStdString();
    EXPECT_EQ(files.value(QStringLiteral("RECORDS.DAT")), kRecords);
    const QString outAt =
        files.lastKey() == QStringLiteral("RECORDS.DAT") ? files.firstKey() : files.lastKey();
    EXPECT_EQ(files.value(outAt), kRecords);

    const Ran again = RunAs(command(), kTeacher);
    ASSERT_EQ(again.status, 0) << again.output.toStdString();
    files = Files();
    EXPECT_EQ(files.value(QStringLiteral("RECORDS.DAT")), kRecords);
    EXPECT_EQ(files.value(outAt), kRecords) << again.output.toStdString();

    // What the killed mend left, taken in, adds nothing: its records are the class's already.
    const Ran taken =
        RunAs(command() + QStringLiteral(" --take-in ") + pf::ShellWord(outAt), kTeacher);
    EXPECT_EQ(taken.status, 0) << taken.output.toStdString();
    EXPECT_EQ(Read(recordsFile()), kRecords) << taken.output.toStdString();
}

// A take-in stopped at any of its steps, by Ctrl+C's SIGTERM or by kill -9, leaves RECORDS.DAT as
// it was or finished, never part-way; run again, it brings each record in once, and what a kill
// left at a scratch name, taken in, adds nothing.
TEST_F(MendSwapTest, ATakeInStoppedAnywhereAndRunAgainTakesEachRecordInOnce)
{
    const QByteArray kept = kRecords.mid(25) + kSaved + "K612050102050254005003004";
    const QByteArray after = kRecords + kSaved + "K612050102050254005003004";
    // A stop that lands after the child has ended must not end the test.
    const auto pipeWas = ::signal(SIGPIPE, SIG_IGN);
    for (const class_tools::MendStep step :
         {class_tools::MendStep::Walked, class_tools::MendStep::Copied,
          class_tools::MendStep::Swapped})
        for (const int signal : {SIGTERM, SIGKILL}) {
            SCOPED_TRACE(testing::Message() << "step " << int(step) << ", signal " << signal);
            for (const QString &name :
                 QDir(records_).entryList(QDir::Files | QDir::Hidden | QDir::System))
                QFile::remove(QDir(records_).filePath(name));
            PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0660);
            PutFile(records_ + QStringLiteral("/kept"), kept, kAnn.uid, kClassGroup, 0644);
            {
                MendInChild takeIn(records_, step, saidFile(), QStringLiteral("kept"), true);
                ASSERT_EQ(Hear(takeIn.up), 's');
                ::kill(takeIn.pid, signal);
                takeIn.Go(); // a stop the step holds off lands once it is done
                const int ended = takeIn.Ended();
                EXPECT_TRUE(signal == SIGKILL ? WIFSIGNALED(ended)
                                              : WIFEXITED(ended) && WEXITSTATUS(ended) != 0)
                    << Read(saidFile()).toStdString();
            }
            const QByteArray stopped = Read(recordsFile());
            EXPECT_TRUE(stopped == kRecords || stopped == after) << stopped.toStdString();
            for (int run = 0; run < 2; ++run) {
                const Ran again = RunAs(command() + QStringLiteral(" --take-in kept"), kTeacher);
                EXPECT_EQ(again.status, 0) << again.output.toStdString();
                EXPECT_EQ(Read(recordsFile()), after) << again.output.toStdString();
            }
            for (const QString &left : QDir(records_).entryList({QStringLiteral(".RECORDS.DAT*")},
                                                                QDir::Files | QDir::Hidden)) {
                SCOPED_TRACE(left.toStdString());
                const Ran leftover = RunAs(
                    command() + QStringLiteral(" --take-in ") + pf::ShellWord(left), kTeacher);
                EXPECT_EQ(leftover.status, 0) << leftover.output.toStdString();
                EXPECT_EQ(Read(recordsFile()), after) << leftover.output.toStdString();
            }
        }
    ::signal(SIGPIPE, pipeWas);
}

// A classmate who gave the class's file a scratch name of the mend's form (`ln RECORDS.DAT
// .RECORDS.DAT.new-bbbbbbbbbb`) before the folder was closed stops the class's saves, and no
// longer than the teacher's next mend: the mend reads the file, carries every record into a new
// file at the class's name, and prints the `rm` of the classmate's name alone, which the teacher
// runs; the records then stand in the class's file, of one name, and the next mends leave them
// there.
TEST_F(MendSwapTest, ARecordsFileAtAScratchNameOutlivesThePrintedRmAndTheNextMend)
{
    ASSERT_EQ(records_test::BeforeTheFolderWasClosed(
                  records_,
                  QStringLiteral("cd %1 && ln RECORDS.DAT .RECORDS.DAT.new-bbbbbbbbbb")
                      .arg(pf::ShellWord(records_)),
                  kAnn)
                  .status,
              0);
    const Ran first = RunAs(command(), kTeacher);
    ASSERT_EQ(first.status, 0) << first.output.toStdString();
    EXPECT_EQ(Read(recordsFile()), kRecords) << first.output.toStdString();
    QString rm;
    for (const QString &line : first.output.split(u'\n'))
        if (line.trimmed().startsWith(QStringLiteral("rm -- ")))
            rm = line.trimmed();
    EXPECT_EQ(rm, QStringLiteral("rm -- ") +
                      pf::ShellWord(records_ + QStringLiteral("/.RECORDS.DAT.new-bbbbbbbbbb")))
        << first.output.toStdString();
    ASSERT_EQ(RunAs(rm, kTeacher).status, 0);
    struct stat is;
    ASSERT_EQ(::stat(QFile::encodeName(recordsFile()).constData(), &is), 0);
    EXPECT_EQ(is.st_nlink, 1u);

    // The mends that follow leave the records in it, and name nothing to run.
    for (int mend = 0; mend < 2; ++mend) {
        const Ran again = RunAs(command(), kTeacher);
        EXPECT_EQ(again.status, 0) << again.output.toStdString();
        EXPECT_FALSE(again.output.contains(QStringLiteral("\n    "))) << again.output.toStdString();
    }
    EXPECT_EQ(Read(recordsFile()), kRecords);
    EXPECT_FALSE(QFileInfo::exists(records_ + QStringLiteral("/.RECORDS.DAT.new-bbbbbbbbbb")));
}

// A program save that comes once the new file has the name, while the mend is not yet done with
// it, waits for the mend (which holds the new file with the writers' lock from its making), and
// then lands in the new file.
TEST_F(MendSwapTest, ASaveThatFindsTheNewFileAtTheNameWaitsForTheMend)
{
    MendInChild mend(records_, class_tools::MendStep::Swapped, saidFile());
    ASSERT_EQ(Hear(mend.up), 's');
    int locked[2];
    ASSERT_EQ(::pipe2(locked, O_CLOEXEC), 0);
    const QString folder = records_;
    const pid_t save = ::fork();
    if (save == 0) {
        records_test::BecomeOrExit(kBen);
        static int tell = -1;
        tell = locked[1];
        pf::SetRecordOpenStepHookForTest([](pf::RecordOpenStep step) {
            if (step == pf::RecordOpenStep::Locked)
                (void)!::write(tell, "l", 1);
        });
        gDataPath = folder + u'/';
        records_test::MessageRecorder messages(STDERR_FILENO);
        ::_exit(AppendRecord(QString::fromLatin1(kSaved)) ? 0 : 1);
    }
    ::close(locked[1]);
    // Two seconds is long for a save that need not wait, and well within its lock window.
    EXPECT_EQ(Hear(locked[0], 2000), 0) << "the save locked the new file while the mend held it";
    mend.Go();
    const int ended = mend.Ended();
    EXPECT_TRUE(WIFEXITED(ended) && WEXITSTATUS(ended) == 0) << Read(saidFile()).toStdString();
    int status = -1;
    pf::test::WaitForChild(save, &status);
    ::close(locked[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(Read(recordsFile()), kRecords + kSaved);
}

int NoSwapNorRemoval(pf::PutStep step)
{
    switch (step) {
    case pf::PutStep::MakeUnnamed:
    case pf::PutStep::Swap:
        return EOPNOTSUPP;
    case pf::PutStep::Remove:
        return EIO;
    default:
        return 0;
    }
}

// A mend that gives up after its new file had a name (a file system that can neither make a file
// without a name nor swap two names), and cannot remove that name either, says so, naming where
// its new file stays: the class's file is as it was.
TEST_F(MendSwapTest, AMendThatGivesUpSaysWhereItsNewFileStays)
{
    const QString folder = records_;
    const QByteArray out = QFile::encodeName(saidFile());
    const records_test::ChildReport mend = records_test::RunInChild(
        [folder, out] {
            pf::SetPutFaultForTest(&NoSwapNorRemoval);
            const bool refused = std::freopen(out.constData(), "w", stderr) &&
                                 class_tools::MendRecords({folder}) == 1;
            std::fflush(stderr);
            return refused;
        },
        kTeacher);
    EXPECT_TRUE(mend.output.contains(QStringLiteral("result:done"))) << mend.output.toStdString();
    const QString said = QString::fromLocal8Bit(Read(saidFile()));
    const QStringList left = QDir(records_).entryList({QStringLiteral(".RECORDS.DAT.new-*")},
                                                      QDir::Files | QDir::Hidden);
    ASSERT_EQ(left.size(), 1) << said.toStdString();
    EXPECT_EQ(Read(QDir(records_).filePath(left.front())), kRecords);
    const QString leftPath = QDir(records_).filePath(left.front());
    EXPECT_TRUE(said.contains(QStringLiteral("The new file it had begun is left at %1, the account "
                                             "%2's: unlinkat(%1) failed: ")
                                  .arg(leftPath, pf::AccountName(kTeacher.uid))))
        << said.toStdString();
    // The rm it gives the teacher removes it, as printed.
    const QString remove = QStringLiteral("rm -- ") + leftPath;
    EXPECT_TRUE(records_test::GivenCommands(said).contains(remove)) << said.toStdString();
    EXPECT_TRUE(records_test::Runs(remove, kTeacher));
    EXPECT_FALSE(QFileInfo::exists(leftPath));
    EXPECT_TRUE(said.contains(QStringLiteral("nothing was changed"))) << said.toStdString();
    EXPECT_EQ(Read(recordsFile()), kRecords);
}

// The pipes to the planting helper: the hook sends each aside name MoveAside is about to try, and
// waits until the helper, a classmate's program, has planted at it (or not).
int gToPlanter = -1;
int gFromPlanter = -1;

void SendAsideName(const QByteArray &name)
{
    const QByteArray line = name + '\n';
    (void)!::write(gToPlanter, line.constData(), size_t(line.size()));
    char byte;
    (void)!::read(gFromPlanter, &byte, 1);
}

// Another program of the teacher's (who alone, with root, makes names in a class folder), which
// plants at each of the first `count` names it is sent in `folder` a file, or a link to `target`,
// and answers each: it reads them from `toMe` and answers on `fromMe`.
pid_t StartPlanter(const QString &folder, int count, bool link, const QString &target,
                   const int toMe[2], const int fromMe[2])
{
    const pid_t planter = ::fork();
    if (planter != 0)
        return planter;
    ::close(toMe[1]);
    ::close(fromMe[0]);
    records_test::BecomeOrExit(kTeacher);
    const int at = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY);
    QByteArray name;
    for (int planted = 0;;) {
        char c;
        if (::read(toMe[0], &c, 1) != 1)
            ::_exit(0);
        if (c != '\n') {
            name += c;
            continue;
        }
        if (planted < count) {
            if (link)
                (void)!::symlinkat(QFile::encodeName(target).constData(), at, name.constData());
            else
                ::close(::openat(at, name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644));
            ++planted;
        }
        name.clear();
        (void)!::write(fromMe[1], "k", 1);
    }
}

// The teacher's mend run in a child while the planter (StartPlanter) plants at the first `count`
// names the old file could go aside under, just before the mend tries each: whether the mend
// ended with `status`. What it said on standard output and error is in `said`.
bool MendBesidePlanter(const QString &folder, const QString &said, int count, bool link,
                       const QString &target, int status)
{
    int toPlanter[2];
    int fromPlanter[2];
    if (::pipe(toPlanter) != 0 || ::pipe(fromPlanter) != 0)
        return false;
    const pid_t planter = StartPlanter(folder, count, link, target, toPlanter, fromPlanter);
    ::close(toPlanter[0]);
    ::close(fromPlanter[1]);
    const QByteArray out = QFile::encodeName(said);
    const int to = toPlanter[1];
    const int from = fromPlanter[0];
    const records_test::ChildReport mend = records_test::RunInChild(
        [folder, out, to, from, status] {
            gToPlanter = to;
            gFromPlanter = from;
            pf::SetAsideNameHookForTest(&SendAsideName);
            const int file = ::open(out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (file < 0 || ::dup2(file, STDOUT_FILENO) < 0 || ::dup2(file, STDERR_FILENO) < 0)
                return false;
            const bool ended = class_tools::MendRecords({folder}) == status;
            std::fflush(stdout);
            std::fflush(stderr);
            return ended;
        },
        kTeacher);
    ::close(toPlanter[1]);
    ::close(fromPlanter[0]);
    EXPECT_TRUE(pf::test::WaitForChild(planter));
    return mend.output.contains(QStringLiteral("result:done"));
}

// Another program that makes the very names the old file could go aside under, just before the
// mend tries each (a file, or a link to a file of the teacher's), stops no mend and is never
// followed nor replaced: the old file goes aside under a name nothing was at, which the message
// names.
TEST_F(MendSwapTest, NamesPlantedWhereTheOldFileGoesAsideStopNoMend)
{
    const QString secret = base_.path() + QStringLiteral("/teacher-profile");
    PutFile(secret, "the teacher's own\n", kTeacher.uid, kTeacher.gid, 0600);
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "links" : "files");
        for (const QString &name : QDir(records_).entryList(QDir::Files | QDir::System))
            QFile::remove(QDir(records_).filePath(name));
        PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0664);
        const bool done = MendBesidePlanter(records_, saidFile(), 3, link, secret, 0);
        const QString said = QString::fromLocal8Bit(Read(saidFile()));
        EXPECT_TRUE(done) << said.toStdString();
        EXPECT_EQ(Read(recordsFile()), kRecords);
        EXPECT_EQ(Read(secret), "the teacher's own\n");
        QStringList plantedNames;
        QStringList asides;
        for (const QString &name : QDir(records_).entryList({QStringLiteral("RECORDS.DAT.old-*")},
                                                            QDir::Files | QDir::System)) {
            const QString path = QDir(records_).filePath(name);
            struct stat info;
            ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
            // The old file holds the records; what was planted is an empty file or a link.
            (S_ISLNK(info.st_mode) || info.st_size == 0 ? plantedNames : asides).append(path);
        }
        EXPECT_EQ(plantedNames.size(), 3) << said.toStdString();
        for (const QString &name : plantedNames)
            EXPECT_EQ(QFileInfo(name).isSymLink(), link) << name.toStdString();
        ASSERT_EQ(asides.size(), 1) << said.toStdString();
        EXPECT_EQ(Read(asides.front()), kRecords);
        EXPECT_TRUE(said.contains(asides.front())) << said.toStdString();
    }
}

// Another program that makes every name the old file could go aside under, before the mend tries
// it, keeps it at the scratch name the swap left it at: the mend says so and where it stays, and
// ends with a failure, not as if done; the new file has the name, and no record is lost.
TEST_F(MendSwapTest, AMendWhoseOldFileCannotGoAsideEndsWithAFailure)
{
    const bool failed = MendBesidePlanter(records_, saidFile(), std::numeric_limits<int>::max(),
                                          false, QString(), 1);
    const QString said = QString::fromLocal8Bit(Read(saidFile()));
    EXPECT_TRUE(failed) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("could not be moved aside"))) << said.toStdString();
    EXPECT_EQ(Read(recordsFile()), kRecords);
    const QStringList left = QDir(records_).entryList({QStringLiteral(".RECORDS.DAT.new-*")},
                                                      QDir::Files | QDir::Hidden);
    ASSERT_EQ(left.size(), 1) << said.toStdString();
    EXPECT_EQ(Read(QDir(records_).filePath(left.front())), kRecords);
    EXPECT_TRUE(said.contains(QDir(records_).filePath(left.front()))) << said.toStdString();
}

// The new file is born readable and writable by the teacher alone, without a name, written,
// flushed itself before the swap gives it the name, widened to the class only once it holds its
// records; the folder itself is flushed after the swap. Each flush is told from the other by the
// path strace gives its descriptor, so that a flush of one is never taken for the other's.
TEST_F(MendSwapTest, TheNewFileIsFlushedBeforeTheSwapAndTheFolderAfterIt)
{
    if (::access("/usr/bin/strace", X_OK) != 0)
        GTEST_SKIP() << "strace is not installed (scripts/install-deps.sh installs it)";
    const QString trace = said_ + QStringLiteral("/trace");
    const Ran mend = RunAs(QStringLiteral("strace -f -y -o %1 -e trace=openat,pwrite64,fchmod,"
                                          "fsync,fdatasync,linkat,renameat2 %2")
                               .arg(trace, command()),
                           kTeacher);
    ASSERT_EQ(mend.status, 0) << mend.output.toStdString();
    EXPECT_EQ(Read(recordsFile()), kRecords);
    const QStringList lines = QString::fromLocal8Bit(Read(trace)).split(u'\n');
    const QRegularExpression made(QStringLiteral(
        R"re(openat\(\d+<[^>]*>, "(\.|\.RECORDS\.DAT\.new-[^"]*)", ([^)]*)\) = (\d+))re"));
    const QRegularExpression flush(
        QStringLiteral(R"re(f(?:data)?sync\((\d+)<([^>]*)>(?:\(deleted\))?\) = (-?\d+))re"));
    QString fd;
    int madeAt = -1;
    int writtenAt = -1;
    int widenedAt = -1;
    int newFlushedAt = -1;
    int swappedAt = -1;
    int folderFlushedAt = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        const QRegularExpressionMatch open = made.match(line);
        const QRegularExpressionMatch flushed = flush.match(line);
        if (open.hasMatch() && (open.captured(1) != QStringLiteral(".") ||
                                open.captured(2).contains(QStringLiteral("O_TMPFILE")))) {
            EXPECT_TRUE(open.captured(2).endsWith(QStringLiteral(", 0600"))) << line.toStdString();
            fd = open.captured(3);
            madeAt = i;
            writtenAt = -1; // the last file made is the mend's new one (the tools' lock is before)
        } else if (!fd.isEmpty() && line.contains(QStringLiteral("pwrite64(%1<").arg(fd))) {
            writtenAt = writtenAt < 0 ? i : writtenAt;
        } else if (!fd.isEmpty() && line.contains(QStringLiteral("fchmod(%1<").arg(fd)) &&
                   line.contains(QStringLiteral(", 0660)"))) {
            widenedAt = i;
        } else if (flushed.hasMatch()) {
            EXPECT_EQ(flushed.captured(3), QStringLiteral("0")) << line.toStdString();
            if (flushed.captured(2) == records_)
                folderFlushedAt = swappedAt >= 0 ? i : folderFlushedAt;
            else if (flushed.captured(1) == fd && swappedAt < 0)
                newFlushedAt = i;
        } else if (line.contains(QStringLiteral("RENAME_EXCHANGE")) &&
                   line.trimmed().endsWith(QStringLiteral("= 0"))) {
            swappedAt = i;
        }
    }
    const std::string shown = Read(trace).toStdString();
    ASSERT_GE(madeAt, 0) << shown;
    EXPECT_GT(writtenAt, madeAt) << shown;
    EXPECT_GT(newFlushedAt, writtenAt) << shown;
    EXPECT_GT(widenedAt, newFlushedAt) << shown;
    EXPECT_GT(swappedAt, widenedAt) << shown;
    EXPECT_GT(folderFlushedAt, swappedAt) << shown;
}

} // namespace

namespace
{

// The commands a message gives: its indented lines, in the order given.
QStringList PrintedCommands(const QString &said)
{
    QStringList commands;
    for (const QString &line : said.split(u'\n'))
        if (line.startsWith(QStringLiteral("    ")) && !line.trimmed().isEmpty())
            commands.append(line.trimmed());
    return commands;
}

struct StrandedCase {
    const char *secondName; // the name a student gives the class's file
    int signal;             // what stops the mend after its swap; 0: nothing does
};

} // namespace

// A student gives the class's file a second name outside the class folder, where no mend looks
// for it, and the mend that puts the file aside unread is stopped (Ctrl+C, SIGTERM, kill -9)
// after its swap, before it says what to run: the old file is aside or at the scratch name. The
// student may give it no name in the class folder (the folder is the teacher's) and removes the
// one outside. The next mend finds the file; its commands, run as printed by the teacher (and
// once more), bring every record back into RECORDS.DAT once.
TEST_F(MendSwapTest, AMendStoppedAfterItsSwapStrandsNoRecordOfAFileOfTwoNames)
{
    const auto pipeWas = ::signal(SIGPIPE, SIG_IGN);
    const QString annsFolder = base_.path() + QStringLiteral("/ann");
    MakeFolder(annsFolder, kAnn.uid, kAnn.gid, 0755);
    const QString annsName = annsFolder + QStringLiteral("/mine");
    const StrandedCase cases[] = {
        {"RECORDS.DAT-taken-in", SIGKILL}, {"RECORDS.DAT-taken-in", SIGTERM},
        {"RECORDS.DAT-taken-in", SIGINT},  {"RECORDS.DAT-journal", SIGKILL},
        {"RECORDS.DAT-journal", SIGINT},   {"RECORDS.DAT-journal", 0},
    };
    for (const StrandedCase &row : cases) {
        SCOPED_TRACE(testing::Message() << row.secondName << ", signal " << row.signal);
        for (const QString &name :
             QDir(records_).entryList(QDir::Files | QDir::Hidden | QDir::System))
            QFile::remove(QDir(records_).filePath(name));
        QFile::remove(annsName);
        PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0660);
        ASSERT_EQ(RunAs(QStringLiteral("ln -- %1 %2")
                            .arg(pf::ShellWord(recordsFile()), pf::ShellWord(annsName)),
                        kAnn)
                      .status,
                  0);
        QString said;
        {
            MendInChild mend(records_, class_tools::MendStep::Swapped, saidFile(), QString(),
                             row.signal != SIGKILL);
            ASSERT_EQ(Hear(mend.up), 's');
            if (row.signal != 0)
                ::kill(mend.pid, row.signal);
            mend.Go();
            mend.Ended();
            said = QString::fromUtf8(Read(saidFile()));
        }
        // Wherever the stopped mend left the file, the student may name it in the class folder
        // no more, and removes the name outside.
        EXPECT_NE(RunAs(QStringLiteral("cd %1 && for f in * .[!.]*; do if [ \"$f\" -ef %2 ]; "
                                       "then ln -- \"$f\" %3; exit; fi; done; exit 1")
                            .arg(pf::ShellWord(records_), pf::ShellWord(annsName),
                                 QLatin1String(row.secondName)),
                        kAnn, 002, QStringLiteral("/bin/bash"))
                      .status,
                  0);
        ASSERT_EQ(RunAs(QStringLiteral("rm -- %1").arg(pf::ShellWord(annsName)), kAnn).status, 0);
        EXPECT_FALSE(QFileInfo::exists(QDir(records_).filePath(QLatin1String(row.secondName))));
        const Ran next = RunAs(command(), kTeacher);
        ASSERT_EQ(next.status, 0) << next.output.toStdString();
        const QStringList commands = PrintedCommands(said) + PrintedCommands(next.output);
        for (int round = 0; round < 2; ++round)
            for (const QString &printed : commands)
                RunAs(printed, kTeacher);
        EXPECT_EQ(Read(recordsFile()), kRecords) << said.toStdString() << next.output.toStdString();
        EXPECT_FALSE(QFileInfo::exists(QDir(records_).filePath(QLatin1String(row.secondName))));
        // The records still stand under one name aside too: nothing printed removed its last.
        const auto files = Files();
        EXPECT_EQ(std::count(files.begin(), files.end(), kRecords), 2)
            << files.keys().join(u' ').toStdString();
        const Ran last = RunAs(command(), kTeacher);
        EXPECT_TRUE(PrintedCommands(last.output).isEmpty()) << last.output.toStdString();
    }
    ::signal(SIGPIPE, pipeWas);
}

// The teacher's mend, then every command it printed, as printed and once more: RECORDS.DAT
// then holds `after`, and a mend after that prints no command.
static void MendAndRunWhatItPrints(const QString &command, const QString &records,
                                   const QByteArray &after)
{
    const Ran next = RunAs(command, kTeacher);
    ASSERT_EQ(next.status, 0) << next.output.toStdString();
    for (int round = 0; round < 2; ++round)
        for (const QString &printed : PrintedCommands(next.output))
            RunAs(printed, kTeacher);
    EXPECT_EQ(Read(records), after) << next.output.toStdString();
    const Ran last = RunAs(command, kTeacher);
    EXPECT_TRUE(PrintedCommands(last.output).isEmpty()) << last.output.toStdString();
}

// A classmate's spelling of the name (`records.dat`) holding a record the class's file lacks goes
// aside first; a mend stopped right after that never says its take-in. The next mend finds the
// aside by what it holds and says its take-in, which, run as printed (and once more), brings the
// record in once; a mend after that names the aside no more.
TEST_F(MendSwapTest, ASpellingPutAsideByAStoppedMendIsTakenInByWhatTheNextMendSays)
{
    const auto pipeWas = ::signal(SIGPIPE, SIG_IGN);
    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(testing::Message() << "signal " << signal);
        for (const QString &name :
             QDir(records_).entryList(QDir::Files | QDir::Hidden | QDir::System))
            QFile::remove(QDir(records_).filePath(name));
        PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0660);
        PutFile(records_ + QStringLiteral("/records.dat"), kRecords.left(25) + kSaved, kBen.uid,
                kClassGroup, 0644);
        {
            MendInChild mend(records_, class_tools::MendStep::Walked, saidFile(), QString(),
                             signal != SIGKILL);
            ASSERT_EQ(Hear(mend.up), 's');
            ::kill(mend.pid, signal);
            mend.Go();
            mend.Ended();
        }
        ASSERT_FALSE(QFileInfo::exists(records_ + QStringLiteral("/records.dat")));
        MendAndRunWhatItPrints(command(), recordsFile(), kRecords + kSaved);
    }
    ::signal(SIGPIPE, pipeWas);
}

// A classmate's own file of records moved to a scratch name of the mend's form is left there by
// every mend, but while it holds a record RECORDS.DAT lacks, the mend says its take-in, which, run
// as printed (and once more), brings the record in once; a mend after that names it no more.
TEST_F(MendSwapTest, RecordsAtAScratchNameThatTheClassLacksAreSaidWithTheirTakeIn)
{
    const QString scratch = records_ + QStringLiteral("/.RECORDS.DAT.new-a1b2c3d4e5");
    PutFile(scratch, kRecords.left(25) + kSaved, kBen.uid, kClassGroup, 0644);
    MendAndRunWhatItPrints(command(), recordsFile(), kRecords + kSaved);
    EXPECT_EQ(Read(scratch), kRecords.left(25) + kSaved);
}
