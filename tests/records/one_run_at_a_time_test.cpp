// The class tools on one folder run one at a time, under a lock only the folder's owner can take:
// a second run waits, says which run holds the folder, and, past its wait, stops having changed
// nothing and names how that run goes on or ends; a run killed outright blocks nothing; nothing a
// classmate puts at the lock's name makes the teacher's run wait or fail. A class folder others may
// make names in is refused by every tool before anything is read.

#include "folder_tree.h"
#include "owned_files.h"
#include "tool_child.h"

#include "support/access_list.h"

#include "platform/folder_run_lock.h"
#include "platform/recordfile.h"
#include "records/class_tools/class_tools.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace
{

using records_test::Account;
using records_test::MendMoment;
using records_test::Ran;
using records_test::RunAs;
using records_test::ToolChild;
using records_test::ToolChildSetup;
using records_test::ToolEnded;
using records_test::Tree;

constexpr gid_t kClass = 61500;
const Account kTeacher{61501, 61501, {kClass}};
const Account kAnn{61502, 61502, {kClass}};

const QByteArray kRecords = "K612010102050254005003004"
                            "K612020102050254005003004";

struct Layout {
    const char *name;
    mode_t mode;
    bool single; // the program's own folder holds the class's files (one computer)
};

class OneRunAtATimeTest : public ::testing::TestWithParam<Layout>
{
  protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "the runs are the teacher's and the plants a student's, accounts only "
                            "root may act as";
        ASSERT_TRUE(base_.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(base_.path()).constData(), 0755), 0);
        folder_ = base_.path() + QStringLiteral("/maths");
        records_test::MakeFolder(folder_, kTeacher.uid, kClass, GetParam().mode);
        program_ = GetParam().single ? folder_ : folder_ + QStringLiteral("/Program");
        if (!GetParam().single)
            records_test::MakeFolder(program_, kTeacher.uid, kClass, 02755);
        records_test::PutToolIn(program_, kTeacher.uid, kClass);
        // A student's file (in the program's folder, one left from before), which the mend makes
        // the teacher's.
        records_test::PutFile(records(), kRecords, kAnn.uid, kClass, 0660);
    }

    QString records() const { return folder_ + QStringLiteral("/RECORDS.DAT"); }
    QString lock() const { return folder_ + u'/' + QLatin1String(pf::kFolderRunLockName); }
    QString mend() const { return class_tools::MendRecordsCommand(program_, folder_); }

    ToolChildSetup asTeacher(std::optional<MendMoment> waitAt = {}, double lockWait = -1) const
    {
        return ToolChildSetup{kTeacher, program_, waitAt, lockWait};
    }
    QStringList mendArguments() const { return {QStringLiteral("mend-records"), folder_}; }

    // The lock's file as only the folder's owner may have it: a plain file of one name, the
    // teacher's, 0600, that a student cannot open.
    void ExpectTheTeachersLock() const
    {
        struct stat info;
        ASSERT_EQ(::lstat(QFile::encodeName(lock()).constData(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_uid, kTeacher.uid);
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        EXPECT_EQ(info.st_nlink, 1u);
        const QByteArray path = QFile::encodeName(lock());
        const records_test::ChildReport opened = records_test::RunInChild(
            [path] { return ::open(path.constData(), O_RDONLY | O_NONBLOCK) >= 0; }, kAnn);
        EXPECT_TRUE(opened.output.endsWith(QStringLiteral("result:refused\n")))
            << opened.output.toStdString();
    }

    QTemporaryDir base_{QStringLiteral("/tmp/one-run-XXXXXX")};
    QString folder_;
    QString program_;
};

INSTANTIATE_TEST_SUITE_P(Folders, OneRunAtATimeTest,
                         ::testing::Values(Layout{"ClassFolder2750", 02750, false},
                                           Layout{"ProgramFolderOfOneComputer", 02750, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// The state letter of a process, as /proc gives it.
char StateOf(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && close + 2 < line.size() ? line[close + 2] : char(0);
}

// The indented command line of a message that starts with `start`.
QString CommandIn(const QString &said, const QString &start)
{
    for (const QString &line : said.split(u'\n'))
        if (line.trimmed().startsWith(start))
            return line.trimmed();
    return QString();
}

// The indented command line of a message that signals a process.
QString KillIn(const QString &said)
{
    for (const QString &line : said.split(u'\n'))
        if (line.startsWith(QStringLiteral("    ")) && line.contains(QStringLiteral("kill ")))
            return line.trimmed();
    return QString();
}

// While a mend holds the folder, a second mend (and a list mend) waits, names it, and past the
// wait stops having read and changed nothing: first while the holder works on, then while it is
// stopped (Ctrl+Z). The command the stopped run's message gives, run by the teacher as printed,
// ends it, saying so, and the next mend goes through at once.
TEST_P(OneRunAtATimeTest, ASecondRunStopsNamingTheRunThatHoldsTheFolder)
{
    ToolChild first(mendArguments(), asTeacher(MendMoment::Walked));
    ASSERT_TRUE(first.waiting());
    const auto before = Tree(base_.path());
    const QString process = QStringLiteral("process %1 (").arg(first.pid());

    ToolChild second(mendArguments(), asTeacher({}, 1.0));
    const ToolEnded busy = second.end();
    EXPECT_TRUE(busy.exited(1)) << busy.said.toStdString();
    EXPECT_TRUE(busy.said.contains(QStringLiteral("one at a time"))) << busy.said.toStdString();
    EXPECT_TRUE(busy.said.contains(process)) << busy.said.toStdString();
    // Its command line, quoted (here the test's own, whose child the run is).
    EXPECT_TRUE(busy.said.contains(process + u'"')) << busy.said.toStdString();
    EXPECT_TRUE(busy.said.contains(QStringLiteral("Nothing was read or changed")))
        << busy.said.toStdString();
    EXPECT_TRUE(KillIn(busy.said).endsWith(QStringLiteral("&& kill %1").arg(first.pid())))
        << busy.said.toStdString();
    EXPECT_EQ(Tree(base_.path()), before);

    first.signal(SIGSTOP);
    for (int waited = 0; waited < 10000 && StateOf(first.pid()) != 'T'; waited += 10)
        ::usleep(10000);
    ASSERT_EQ(StateOf(first.pid()), 'T');
    ToolChild list({QStringLiteral("mend-list"), folder_}, asTeacher({}, 1.0));
    const ToolEnded stopped = list.end();
    EXPECT_TRUE(stopped.exited(1)) << stopped.said.toStdString();
    EXPECT_TRUE(stopped.said.contains(QStringLiteral("is stopped (Ctrl+Z, say)")))
        << stopped.said.toStdString();
    EXPECT_TRUE(stopped.said.contains(QStringLiteral("with fg"))) << stopped.said.toStdString();
    EXPECT_EQ(Tree(base_.path()), before);
    const QString end = KillIn(stopped.said);
    ASSERT_TRUE(end.endsWith(QStringLiteral("&& kill %1 && kill -CONT %1").arg(first.pid())))
        << stopped.said.toStdString();
    // Typed later, when the run has ended and another process of the teacher's has taken its
    // number, the line signals nothing: the other process, stopped too, is as it was.
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        if (::setgid(kTeacher.gid) != 0 || ::setuid(kTeacher.uid) != 0)
            ::_exit(1);
        ::raise(SIGSTOP);
        ::pause();
        ::_exit(0);
    }
    for (int waited = 0; waited < 10000 && StateOf(other) != 'T'; waited += 10)
        ::usleep(10000);
    const QString pid = QString::number(first.pid());
    const QString otherPid = QString::number(other);
    const QString reused =
        QString(end)
            .replace(QStringLiteral("/proc/%1/").arg(pid),
                     QStringLiteral("/proc/%1/").arg(otherPid))
            .replace(QStringLiteral("kill %1").arg(pid), QStringLiteral("kill %1").arg(otherPid))
            .replace(QStringLiteral("-CONT %1").arg(pid), QStringLiteral("-CONT %1").arg(otherPid));
    const Ran missed = RunAs(reused, kTeacher);
    EXPECT_NE(missed.status, 0) << reused.toStdString();
    EXPECT_EQ(StateOf(other), 'T') << "another process that took the number was signalled";
    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
    const Ran ended = RunAs(end, kTeacher);
    EXPECT_EQ(ended.status, 0) << ended.output.toStdString();
    const ToolEnded firstEnded = first.end();
    EXPECT_TRUE(firstEnded.exited(128 + SIGTERM)) << firstEnded.status;
    EXPECT_TRUE(firstEnded.said.contains(QStringLiteral("was stopped by SIGTERM")))
        << firstEnded.said.toStdString();

    const Ran next = RunAs(mend(), kTeacher);
    EXPECT_EQ(next.status, 0) << next.output.toStdString();
    EXPECT_FALSE(next.output.contains(QStringLiteral("one at a time")))
        << next.output.toStdString();
    ExpectTheTeachersLock();
}

// A run that ends within the wait lets the waiting one go on, which says so; a run killed
// outright (kill -9) leaves nothing that makes the next one wait.
TEST_P(OneRunAtATimeTest, AWaitingRunGoesOnOnceTheHolderEndsAndAKilledRunBlocksNothing)
{
    {
        ToolChild first(mendArguments(), asTeacher(MendMoment::Copied));
        ASSERT_TRUE(first.waiting());
        ToolChild second(mendArguments(), asTeacher({}, 120.0));
        EXPECT_TRUE(second.saysSoon(QStringLiteral("This run waits for it to end")));
        first.goOn();
        EXPECT_TRUE(first.end().exited(0));
        const ToolEnded after = second.end();
        EXPECT_TRUE(after.exited(0)) << after.said.toStdString();
        EXPECT_TRUE(after.said.contains(QStringLiteral("process %1 (").arg(first.pid())))
            << after.said.toStdString();
        EXPECT_TRUE(after.said.contains(QStringLiteral("this one goes on")))
            << after.said.toStdString();
        QFile file(records());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), kRecords);
    }
    for (const MendMoment moment : {MendMoment::Walked, MendMoment::ScratchMade}) {
        // Something to mend again.
        ASSERT_TRUE(QFile::remove(records()));
        records_test::PutFile(records(), kRecords, kAnn.uid, kClass, 0660);
        ToolChild killed(mendArguments(), asTeacher(moment));
        ASSERT_TRUE(killed.waiting());
        killed.signal(SIGKILL);
        EXPECT_TRUE(WIFSIGNALED(killed.end().status));
        ToolChild next(mendArguments(), asTeacher({}, 0.0));
        const ToolEnded ran = next.end();
        EXPECT_TRUE(ran.exited(0)) << ran.said.toStdString();
        EXPECT_FALSE(ran.said.contains(QStringLiteral("one at a time"))) << ran.said.toStdString();
    }
    ExpectTheTeachersLock();
}

// Whatever a student puts at the lock's name first, a file the student holds locked, a link to
// the teacher's own file, a pipe, a folder, or a second name of a file of the teacher's, the
// teacher's mend goes through at once: the thing is kept aside as it was, unread, and the lock is
// a file of the teacher's that the student cannot open.
TEST_P(OneRunAtATimeTest, NothingAStudentPutsAtTheLocksNameHoldsUpTheTeacher)
{
    const QString secret = base_.path() + QStringLiteral("/teachers-own");
    records_test::PutFile(secret, "the teacher's own\n", kTeacher.uid, kTeacher.gid, 0600);
    const QByteArray lockPath = QFile::encodeName(lock());
    const struct {
        const char *what;
        QString plant; // run by root
        mode_t type;
        bool students = true; // then given to the student
        bool held = false;    // and held locked by the student
    } plants[] = {
        {"a file the student holds locked", QStringLiteral("touch %1 && chmod 666 %1"), S_IFREG,
         true, true},
        {"a link to the teacher's own file",
         QStringLiteral("ln -s ") + secret + QStringLiteral(" %1"), S_IFLNK},
        {"a pipe", QStringLiteral("mkfifo -m 666 %1"), S_IFIFO},
        {"a folder", QStringLiteral("mkdir -m 777 %1"), S_IFDIR},
        {"a second name of the teacher's own file",
         QStringLiteral("ln ") + secret + QStringLiteral(" %1"), S_IFREG, false},
    };
    for (const auto &c : plants) {
        SCOPED_TRACE(c.what);
        for (const QString &name : QDir(folder_).entryList(QDir::AllEntries | QDir::Hidden |
                                                           QDir::System | QDir::NoDotAndDotDot))
            if (name.startsWith(QLatin1String(pf::kFolderRunLockName)))
                ASSERT_EQ(RunAs(QStringLiteral("rm -rf ") + QDir(folder_).filePath(name)).status,
                          0);
        ASSERT_EQ(RunAs(c.plant.arg(lock())).status, 0);
        if (c.students)
            ASSERT_EQ(::lchown(lockPath.constData(), kAnn.uid, kClass), 0);
        pid_t holder = -1;
        if (c.held) {
            holder = records_test::HoldWriteLockAs(kAnn, lockPath);
            ASSERT_GT(holder, 0);
        }
        const Ran ran = RunAs(mend(), kTeacher);
        if (holder > 0) {
            ::kill(holder, SIGKILL);
            ::waitpid(holder, nullptr, 0);
        }
        EXPECT_EQ(ran.status, 0) << ran.output.toStdString();
        EXPECT_FALSE(ran.output.contains(QStringLiteral("one at a time")))
            << ran.output.toStdString();
        EXPECT_TRUE(ran.output.contains(QStringLiteral("was no lock of the class tools' runs")))
            << ran.output.toStdString();
        ExpectTheTeachersLock();
        const QStringList aside = QDir(folder_).entryList(
            {QLatin1String(pf::kFolderRunLockName) + QStringLiteral(".old-*")},
            QDir::AllEntries | QDir::Hidden | QDir::System);
        ASSERT_EQ(aside.size(), 1);
        struct stat kept;
        ASSERT_EQ(
            ::lstat(QFile::encodeName(QDir(folder_).filePath(aside.front())).constData(), &kept),
            0);
        EXPECT_EQ(kept.st_mode & S_IFMT, c.type);
        QFile own(secret);
        ASSERT_TRUE(own.open(QIODevice::ReadOnly));
        EXPECT_EQ(own.readAll(), "the teacher's own\n");
    }
}

// A student's file at the lock's name and three mends: the first is held just before it swaps
// its lock in, the second takes the lock and is held mid-mend, and the first's swap then takes
// the second's lock off the name for a moment. A third mend started in that moment waits and
// stops, having changed nothing, rather than mend beside the second; the first and the second
// then end one after the other.
TEST_P(OneRunAtATimeTest, AThirdRunNeverMendsWhileASwapHasTheLocksNameForAMoment)
{
    ASSERT_EQ(RunAs(QStringLiteral("touch %1 && chmod 644 %1").arg(lock())).status, 0);
    ASSERT_EQ(::lchown(QFile::encodeName(lock()).constData(), kAnn.uid, kClass), 0);
    ToolChildSetup firstSetup = asTeacher(MendMoment::LockScratchMade, 120.0);
    firstSetup.thenWaitAt = MendMoment::LockSwapped;
    ToolChild first(mendArguments(), firstSetup);
    ASSERT_TRUE(first.waiting());
    ToolChild second(mendArguments(), asTeacher(MendMoment::Walked));
    ASSERT_TRUE(second.waiting());
    first.goOn();
    ASSERT_TRUE(first.waiting());
    {
        ToolChild third(mendArguments(), asTeacher({}, 1.0));
        const ToolEnded ended = third.end();
        EXPECT_FALSE(ended.exited(0)) << ended.said.toStdString();
        EXPECT_TRUE(ended.said.contains(QStringLiteral("another run still holds it")))
            << ended.said.toStdString();
        EXPECT_TRUE(ended.said.contains(QStringLiteral("Nothing was read or changed")))
            << ended.said.toStdString();
    }
    // The student's file is still the student's: no mend has gone past its walk.
    struct stat info;
    ASSERT_EQ(::lstat(QFile::encodeName(records()).constData(), &info), 0);
    EXPECT_EQ(info.st_uid, kAnn.uid);
    first.goOn();
    EXPECT_TRUE(first.saysSoon(QStringLiteral("This run waits for it to end")));
    second.goOn();
    const ToolEnded secondEnded = second.end();
    EXPECT_TRUE(secondEnded.exited(0)) << secondEnded.said.toStdString();
    const ToolEnded firstEnded = first.end();
    EXPECT_TRUE(firstEnded.exited(0)) << firstEnded.said.toStdString();
    EXPECT_TRUE(firstEnded.said.contains(QStringLiteral("this one goes on")))
        << firstEnded.said.toStdString();
    ExpectTheTeachersLock();
    QFile file(records());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), kRecords);
}

// A mend reads through the folder it judged and locked, never by its path again: once it holds the
// folder's lock, another folder put at the path (the class folder renamed, say) is not looked at,
// and the mend, and its take-in, finish in the folder it holds.
TEST_P(OneRunAtATimeTest, AMendReadsThroughTheFolderItLockedNotWhatIsPutAtItsPath)
{
    const QString held = folder_ + QStringLiteral(".held");
    const QByteArray aside = "records.mine";
    for (const bool takeIn : {false, true}) {
        SCOPED_TRACE(takeIn ? "take-in" : "mend");
        if (takeIn)
            records_test::PutFile(folder_ + u'/' + QLatin1String(aside), kRecords.left(25),
                                  kTeacher.uid, kClass, 0600);
        ToolChild run(mendArguments() +
                          (takeIn ? QStringList{QStringLiteral("--take-in"), QLatin1String(aside)}
                                  : QStringList()),
                      asTeacher(MendMoment::Locked));
        ASSERT_TRUE(run.waiting());
        ASSERT_EQ(
            ::rename(QFile::encodeName(folder_).constData(), QFile::encodeName(held).constData()),
            0);
        records_test::MakeFolder(folder_, kTeacher.uid, kClass, GetParam().mode);
        records_test::PutFile(records(), kRecords, kAnn.uid, kClass, 0660);
        if (takeIn)
            records_test::PutFile(folder_ + u'/' + QLatin1String(aside), kRecords, kTeacher.uid,
                                  kClass, 0600);
        const auto put = Tree(folder_);
        run.goOn();
        const ToolEnded ended = run.end();
        EXPECT_TRUE(ended.exited(0)) << ended.said.toStdString();
        EXPECT_EQ(Tree(folder_), put) << ended.said.toStdString();
        // The student's file in the folder held is the teacher's now, mended.
        struct stat info;
        ASSERT_EQ(
            ::lstat(QFile::encodeName(held + QStringLiteral("/RECORDS.DAT")).constData(), &info),
            0);
        EXPECT_EQ(info.st_uid, kTeacher.uid);
        ASSERT_EQ(RunAs(QStringLiteral("rm -r %1 && mv %2 %1").arg(folder_, held)).status, 0);
    }
}

// A class folder in which an account other than its owner and root may make names (its group or
// every account may write it, with the sticky bit or without, or an access-list entry gives
// write) is refused by every class tool that takes it, once who runs is judged and before anything
// is read or changed, not even the lock made: the message names the folder and its owner's one
// command, which, pasted by the owner in bash and dash, closes it, so that the tools take it again.
struct OpenFolder {
    const char *name;
    mode_t mode;
    bool accessList; // a named entry of the access list gives Ann write
    bool moved;      // the folder is the one-computer class move-class carries from
};

class OpenClassFolderTest : public ::testing::TestWithParam<OpenFolder>
{
};

TEST_P(OpenClassFolderTest, IsRefusedByEveryToolUntilItsOwnerClosesIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the tools are run as the teacher's account, which only root may act as";
    const OpenFolder &c = GetParam();
    for (const QString &shell : {QStringLiteral("/bin/bash"), QStringLiteral("/bin/sh")}) {
        SCOPED_TRACE(shell.toStdString());
        QTemporaryDir base(QStringLiteral("/tmp/one-run-XXXXXX"));
        ASSERT_TRUE(base.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
        // The network class folder, and the one-computer class move-class carries from.
        const QString folder = base.path() + QStringLiteral("/maths");
        const QString one = base.path() + QStringLiteral("/one");
        records_test::MakeFolder(folder, kTeacher.uid, kClass, c.moved ? 02750 : c.mode);
        records_test::MakeFolder(one, kTeacher.uid, kClass, c.moved ? c.mode : 02750);
        const QString judged = c.moved ? one : folder;
        if (c.accessList) {
            const QByteArray list =
                test_support::AccessList({{kAnn.uid, 7}}, /*group*/ 5, /*mask*/ 7);
            ASSERT_EQ(::setxattr(QFile::encodeName(judged).constData(), "system.posix_acl_access",
                                 list.constData(), size_t(list.size()), 0),
                      0);
            // The owner's entry a folder needs, and the mask that lets Ann's entry write.
            ASSERT_EQ(::chmod(QFile::encodeName(judged).constData(), 02770), 0);
        }
        const QString program = folder + QStringLiteral("/Program");
        records_test::MakeFolder(program, kTeacher.uid, kClass, 02755);
        records_test::PutToolIn(program, kTeacher.uid, kClass);
        records_test::PutProgramIn(one, kTeacher.uid, kClass);
        records_test::PutFile(one + QStringLiteral("/STUDENTS.DAT"), "Ann                  1 99",
                              kTeacher.uid, kClass, 0640);
        if (!c.moved)
            records_test::PutFile(one + QStringLiteral("/RECORDS.DAT"), "", kTeacher.uid, kClass,
                                  0660);
        const QString tool = program + QStringLiteral("/pemberic-class");
        // A student's file of records, and asides of each class file, for the take-ins.
        records_test::PutFile(judged + QStringLiteral("/RECORDS.DAT"), kRecords, kAnn.uid, kClass,
                              0660);
        records_test::PutFile(judged + QStringLiteral("/RECORDS.DAT.old-20260101-000000-abcdef"),
                              kRecords, kAnn.uid, kClass, 0660);
        records_test::PutFile(judged + QStringLiteral("/STUDENTS.DAT.old-20260101-000000-abcdef"),
                              "Ann                  1 99", kTeacher.uid, kClass, 0640);
        records_test::PutFile(base.path() + QStringLiteral("/list.txt"),
                              "class 12 80 Period 3\nstudent 1 - Ann Lee\n", kTeacher.uid, kClass,
                              0644);
        const QString home = base.path() + QStringLiteral("/home");
        records_test::MakeFolder(home, kTeacher.uid, kTeacher.gid, 0700);
        const QString w = pf::ShellWord(tool) + u' ';
        const QString f = u' ' + pf::ShellWord(judged);
        std::vector<std::pair<QString, Account>> runs;
        if (c.moved) {
            runs = {{w + QStringLiteral("move-class") + f + QStringLiteral(" 12 80 Maths ") +
                         pf::ShellWord(folder),
                     kTeacher},
                    {w + QStringLiteral("mend-list") + f, kTeacher}};
        } else {
            runs = {
                {w + QStringLiteral("mend-records") + f, kTeacher},
                {w + QStringLiteral("mend-records") + f +
                     QStringLiteral(" --take-in RECORDS.DAT.old-20260101-000000-abcdef"),
                 kTeacher},
                {w + QStringLiteral("mend-list") + f, kTeacher},
                {w + QStringLiteral("mend-list") + f +
                     QStringLiteral(" --take-in STUDENTS.DAT.old-20260101-000000-abcdef"),
                 kTeacher},
                {w + QStringLiteral("make-files ") + base.path() + QStringLiteral("/list.txt") + f,
                 kTeacher},
                // Root's make-files writes the owner's lists: refused for the folder all the same.
                {w + QStringLiteral("make-files ") + base.path() + QStringLiteral("/list.txt") + f,
                 Account{}},
                {w + QStringLiteral("copy") + f + QStringLiteral(" 12 ") + home +
                     QStringLiteral("/copy"),
                 kTeacher},
                {w + QStringLiteral("move-class ") + pf::ShellWord(one) +
                     QStringLiteral(" 12 80 Maths") + f,
                 kTeacher},
                // The owner of a file in it, opening it to the class.
                {w + QStringLiteral("open-to-class") + f + QStringLiteral(" RECORDS.DAT"), kAnn},
            };
        }
        QString command;
        for (const auto &[run, account] : runs) {
            SCOPED_TRACE(run.toStdString());
            const auto before = Tree(base.path());
            const Ran refused = RunAs(run, account, 002, shell);
            EXPECT_EQ(refused.status, 1) << refused.output.toStdString();
            EXPECT_TRUE(refused.output.contains(
                QStringLiteral("The class folder %1 lets accounts other than its owner")
                    .arg(pf::ShellWord(judged))))
                << refused.output.toStdString();
            command = CommandIn(refused.output, QStringLiteral("chmod"));
            EXPECT_TRUE(command.startsWith(QStringLiteral("chmod 2750 ") + pf::ShellWord(judged)))
                << refused.output.toStdString();
            EXPECT_EQ(command.contains(QStringLiteral("setfacl")), c.accessList)
                << command.toStdString();
            EXPECT_EQ(Tree(base.path()), before);
            EXPECT_FALSE(QFile::exists(judged + u'/' + QLatin1String(pf::kFolderRunLockName)));
        }
        // The owner pastes the command as printed: the folder is closed, to Ann's access list
        // entry too, and the tools take it again.
        ASSERT_EQ(RunAs(command, kTeacher, 002, shell).status, 0) << command.toStdString();
        struct stat info;
        ASSERT_EQ(::stat(QFile::encodeName(judged).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 02750u);
        if (c.accessList) {
            const Ran listed = RunAs(QStringLiteral("getfacl -cpn ") + pf::ShellWord(judged));
            EXPECT_TRUE(listed.output.contains(QStringLiteral("user:%1:r-x").arg(kAnn.uid)))
                << listed.output.toStdString();
            // No entry but the owner's gives write any more, whatever mask a later chmod sets.
            for (const QString &entry : listed.output.split(u'\n', Qt::SkipEmptyParts))
                EXPECT_TRUE(entry.startsWith(QStringLiteral("user::")) || !entry.contains(u'w'))
                    << listed.output.toStdString();
        }
        const Ran mended = RunAs(runs.back().first, runs.back().second, 002, shell);
        EXPECT_EQ(mended.status, 0) << mended.output.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, OpenClassFolderTest,
    ::testing::Values(OpenFolder{"GroupWritesIt", 02770, false, false},
                      OpenFolder{"OldNetworkClassFolder", 03770, false, false},
                      OpenFolder{"EveryAccountWritesItWithTheStickyBit", 01777, false, false},
                      OpenFolder{"AnAccessListEntryGivesWrite", 02750, true, false},
                      OpenFolder{"OneComputerClassMovedFrom", 02770, false, true},
                      OpenFolder{"OneComputerClassWithAnAccessList", 02750, true, true}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
