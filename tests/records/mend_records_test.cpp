// The mend of a class's RECORDS.DAT (pemberic-class mend-records), run as the teacher runs it,
// on the files students leave: each record kept, the file the folder owner's again and the
// class's to write, nothing a link points at touched, a save made meanwhile not lost.

#include "as_account.h"
#include "platform/dialogs.h"
#include "platform/journal.h"
#include "platform/process.h"
#include "platform/recordfile.h"
#include "platform/settings.h"
#include "records/class_tools/class_tools.h"
#include "records/record_files.h"
#include "records/records_state.h"
#include "support/hang_limit.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

constexpr gid_t kClassGroup = 61400;
const records_test::Account kTeacher{61401, 61401, {kClassGroup}};
const records_test::Account kAnn{61402, 61402, {kClassGroup}};
const records_test::Account kBen{61403, 61403, {kClassGroup}};
// Another class, its teacher, and Ann as a student of both.
constexpr gid_t kOtherGroup = 61410;
const records_test::Account kOtherTeacher{61411, 61411, {kOtherGroup}};
const records_test::Account kAnnOfTwoClasses{61402, 61402, {kClassGroup, kOtherGroup}};

// Three records of the class, and a fragment of a fourth that is no whole record.
const QByteArray kRecords = "K612010102050254005003004"
                            "K612020102050254005003004"
                            "K612030102050254005003004";
const QByteArray kFragment = "K6120401";

struct Ran {
    int status = -1;
    QString output;
};

// Runs a shell command as the account (root when none is given), as its reader would type it.
Ran RunAs(const QString &command, const records_test::Account &account = {}, mode_t umask = 002)
{
    QProcess shell;
    shell.setProcessChannelMode(QProcess::MergedChannels);
    shell.setWorkingDirectory(QStringLiteral("/"));
    shell.setChildProcessModifier([account, umask] {
        ::umask(umask);
        records_test::BecomeOrExit(account);
    });
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    Ran ran;
    if (!shell.waitForFinished(pf::test::kHangLimitMs)) {
        shell.kill();
        shell.waitForFinished();
        ran.output = QStringLiteral("(hung) ") + QString::fromLocal8Bit(shell.readAll());
        return ran;
    }
    ran.status = shell.exitStatus() == QProcess::NormalExit ? shell.exitCode() : -1;
    ran.output = QString::fromLocal8Bit(shell.readAll());
    return ran;
}

// The command a message gives after its "runs" line: the indented line that follows.
QString CommandIn(const QString &message, const QString &start)
{
    for (const QString &line : message.split(QRegularExpression(QStringLiteral("[\r\n]+")))) {
        const QString command = line.trimmed();
        if (command.startsWith(start))
            return command;
    }
    return QString();
}

struct Layout {
    const char *name;
    mode_t mode;
    bool single; // the program's own folder holds the records (one computer)
};

class MendRecordsTest : public ::testing::TestWithParam<Layout>
{
  protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "the mend is tried by the teacher's and students' own accounts, which "
                            "only root may act as";
        ASSERT_TRUE(base_.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(base_.path()).constData(), 0755), 0);
        records_ = base_.path() + QStringLiteral("/maths");
        MakeFolder(records_, kTeacher.uid, kClassGroup, GetParam().mode);
        program_ = GetParam().single ? records_ : records_ + QStringLiteral("/Program");
        if (!GetParam().single)
            MakeFolder(program_, kTeacher.uid, kClassGroup, 02755);
        const QString tool = program_ + QStringLiteral("/pemberic-class");
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(PEMBERIC_TEST_BINARY_DIR "/../pemberic-class"), tool));
        ASSERT_EQ(::chown(QFile::encodeName(tool).constData(), kTeacher.uid, kClassGroup), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(tool).constData(), 0755), 0);
        home_ = base_.path() + QStringLiteral("/ann");
        MakeFolder(home_, kAnn.uid, kAnn.gid, 0700);
        pf::SetProgramFolderForTest(program_);
    }

    void TearDown() override { pf::SetProgramFolderForTest(QString()); }

    // What the program tells the account about the class's RECORDS.DAT: the teacher opening the
    // teacher's tools, a student whose login checks that the records may be saved.
    QString ToldTo(const records_test::Account &account) const
    {
        const QString folder = records_;
        return records_test::RunInChild(
                   [folder, account] {
                       gDataPath = folder + u'/';
                       QString problem;
                       QString mend;
                       if (account.uid == kTeacher.uid)
                           pf::MsgBox(TeacherToolsRefusal());
                       else if (!DataFileChangeable(QStringLiteral("RECORDS.DAT"), &problem, false,
                                                    &mend))
                           pf::MsgBox(problem + QStringLiteral("\r\n\r\n") + mend);
                       return true;
                   },
                   account)
            .output;
    }

    static void MakeFolder(const QString &path, uid_t uid, gid_t gid, mode_t mode)
    {
        const QByteArray native = QFile::encodeName(path);
        ASSERT_EQ(::mkdir(native.constData(), 0700), 0) << path.toStdString();
        ASSERT_EQ(::chown(native.constData(), uid, gid), 0);
        ASSERT_EQ(::chmod(native.constData(), mode), 0);
    }

    // A file written with the bytes, the account's, of the group, with the mode.
    static void PutFile(const QString &path, const QByteArray &bytes, uid_t uid, gid_t gid,
                        mode_t mode)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) << path.toStdString();
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), uid, gid), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    }

    static QByteArray Read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }

    QString recordsFile() const { return records_ + QStringLiteral("/RECORDS.DAT"); }
    QString command() const { return class_tools::MendRecordsCommand(program_, records_); }

    // The names in the records folder that the mend put aside.
    QStringList Asides() const
    {
        return QDir(records_).entryList({QStringLiteral("RECORDS.DAT.old-*")},
                                        QDir::Files | QDir::System | QDir::Hidden);
    }

    // RECORDS.DAT as the mend must leave it: a regular file of one name, the teacher's, of the
    // class group, readable and writable by it and by nobody else, holding `records`.
    void ExpectMended(const QByteArray &records) const
    {
        struct stat info;
        ASSERT_EQ(::lstat(QFile::encodeName(recordsFile()).constData(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_nlink, 1u);
        EXPECT_EQ(info.st_uid, kTeacher.uid);
        EXPECT_EQ(info.st_gid, kClassGroup);
        EXPECT_EQ(info.st_mode & 0777, 0660u);
        EXPECT_EQ(Read(recordsFile()), records);
    }

    QTemporaryDir base_{QStringLiteral("/tmp/mend-records-XXXXXX")};
    QString records_;
    QString program_;
    QString home_;
};

INSTANTIATE_TEST_SUITE_P(Folders, MendRecordsTest,
                         ::testing::Values(Layout{"ClassFolder3775", 03775, false},
                                           Layout{"ClassFolder2775", 02775, false},
                                           Layout{"ProgramFolderOfOneComputer", 02755, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// A student's own RECORDS.DAT, or the teacher's with a second name in a student's folder: the
// teacher's mend keeps every whole record in a file of the teacher's and puts the old one aside,
// whose other name still holds what it held.
TEST_P(MendRecordsTest, KeepsEveryRecordInTheTeachersFileAndPutsTheOldOneAside)
{
    struct Case {
        const char *what;
        uid_t owner;
        bool secondName;
    };
    for (const Case &c : {Case{"a student's file", kAnn.uid, false},
                          Case{"a file with a second name", kTeacher.uid, true}}) {
        SCOPED_TRACE(c.what);
        if (GetParam().single && c.owner != kTeacher.uid)
            continue; // no student may make a file in the program's folder
        for (const QString &aside : Asides())
            QFile::remove(QDir(records_).filePath(aside));
        QFile::remove(recordsFile());
        PutFile(recordsFile(), kRecords + kFragment, c.owner, kClassGroup, 0664);
        const QString keep = home_ + QStringLiteral("/keep");
        QFile::remove(keep);
        if (c.secondName) {
            ASSERT_EQ(RunAs(QStringLiteral("ln %1 %2").arg(recordsFile(), keep), kAnn).status, 0);
        }

        // The command the program's own message gives, where it gives one: to the teacher
        // opening the tools on a student's file, to a classmate's login on a file with a second
        // name in a folder the class shares.
        QString given = command();
        if (!GetParam().single) {
            const QString told = ToldTo(c.secondName ? kBen : kTeacher);
            given = CommandIn(told, program_);
            EXPECT_EQ(given, command()) << told.toStdString();
            EXPECT_TRUE(told.contains(pf::AccountName(c.owner))) << told.toStdString();
        }
        const Ran mend = RunAs(given, kTeacher);
        ASSERT_EQ(mend.status, 0) << mend.output.toStdString();
        ExpectMended(kRecords);
        const QStringList asides = Asides();
        ASSERT_EQ(asides.size(), 1);
        const QString aside = QDir(records_).filePath(asides.front());
        EXPECT_TRUE(mend.output.contains(aside)) << mend.output.toStdString();
        EXPECT_EQ(Read(aside), kRecords + kFragment);
        if (c.secondName) {
            EXPECT_EQ(Read(keep), kRecords + kFragment);
        }

        // The class writes the new file: a student's save lands in it.
        const records_test::ChildReport save = records_test::RunInChild(
            [&] {
                gDataPath = records_ + u'/';
                AppendRecord(QStringLiteral("K612040102050254005003004"));
                return true;
            },
            kBen);
        EXPECT_TRUE(save.finished);
        EXPECT_FALSE(save.output.contains(QStringLiteral("message:"))) << save.output.toStdString();
        EXPECT_EQ(Read(recordsFile()), kRecords + "K612040102050254005003004");
    }
}

// A link or a pipe a student put at the name is never followed nor opened: what a link points at
// is left as it was, the thing is put aside, and the class gets an empty file of the teacher's.
// The classmate's login names it with its owner and the same mend.
TEST_P(MendRecordsTest, NeverFollowsALinkNorWaitsOnAPipeAtTheName)
{
    if (GetParam().single)
        GTEST_SKIP() << "no student may put a name in the program's folder";
    const QString secret = base_.path() + QStringLiteral("/teacher-profile");
    PutFile(secret, "the teacher's own\n", kTeacher.uid, kTeacher.gid, 0600);
    for (const QString &plant : {QStringLiteral("ln -s ") + secret + u' ' + recordsFile(),
                                 QStringLiteral("mkfifo -m 666 ") + recordsFile()}) {
        SCOPED_TRACE(plant.toStdString());
        for (const QString &aside : Asides())
            QFile::remove(QDir(records_).filePath(aside));
        QFile::remove(recordsFile());
        ASSERT_EQ(RunAs(plant, kAnn).status, 0);
        const QString told = ToldTo(kBen);
        EXPECT_EQ(CommandIn(told, program_), command()) << told.toStdString();

        const Ran mend = RunAs(command(), kTeacher);
        ASSERT_EQ(mend.status, 0) << mend.output.toStdString();
        ExpectMended(QByteArray());
        struct stat info;
        ASSERT_EQ(::stat(QFile::encodeName(secret).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        EXPECT_EQ(info.st_gid, kTeacher.gid);
        EXPECT_EQ(Read(secret), "the teacher's own\n");
        ASSERT_EQ(Asides().size(), 1);
        struct stat aside;
        ASSERT_EQ(::lstat(QFile::encodeName(QDir(records_).filePath(Asides().front())).constData(),
                          &aside),
                  0);
        EXPECT_EQ(aside.st_uid, kAnn.uid);
        EXPECT_FALSE(S_ISREG(aside.st_mode));
    }
}

// A file the teacher cannot read, and another class's file that a student in both classes gave a
// second name here, go aside unread: none of their records reaches this class's file, root is
// given no command, and the one command printed, run by the account it names, lets the teacher
// read the records kept aside.
TEST_P(MendRecordsTest, WhatTheTeacherMayNotReadOrIsAnotherClassesGoesAsideUnread)
{
    if (GetParam().single)
        GTEST_SKIP() << "no student may make a file in the program's folder";
    const QString other = base_.path() + QStringLiteral("/other");
    MakeFolder(other, kOtherTeacher.uid, kOtherGroup, 03770);
    const QString othersRecords = other + QStringLiteral("/RECORDS.DAT");
    const QByteArray theirs = "K605010102050254005003004";
    PutFile(othersRecords, theirs, kOtherTeacher.uid, kOtherGroup, 0664);
    struct Case {
        const char *what;
        QString plant; // run by Ann, who is in both classes
        QByteArray kept;
        uid_t owner;
        mode_t othersMode; // the other class's file, as its teacher keeps it
    };
    for (const Case &c :
         {Case{"a student's file the teacher may not read",
               QStringLiteral("printf %1 > %2 && chmod 600 %2").arg(kRecords, recordsFile()),
               kRecords, kAnn.uid, 0664},
          Case{"another class's file, linked in",
               QStringLiteral("ln %1 %2").arg(othersRecords, recordsFile()), theirs,
               kOtherTeacher.uid, 0664},
          // The teacher may not read it either: it is still never anyone's to open up.
          Case{"another class's file the teacher may not read, linked in",
               QStringLiteral("ln %1 %2").arg(othersRecords, recordsFile()), theirs,
               kOtherTeacher.uid, 0660}}) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::chmod(QFile::encodeName(othersRecords).constData(), c.othersMode), 0);
        for (const QString &aside : Asides())
            QFile::remove(QDir(records_).filePath(aside));
        QFile::remove(recordsFile());
        ASSERT_EQ(RunAs(c.plant, kAnnOfTwoClasses, 022).status, 0);

        const Ran mend = RunAs(command(), kTeacher);
        ASSERT_EQ(mend.status, 0) << mend.output.toStdString();
        ExpectMended(QByteArray());
        EXPECT_FALSE(mend.output.contains(QStringLiteral("chown"))) << mend.output.toStdString();
        EXPECT_FALSE(mend.output.contains(QStringLiteral("Root"))) << mend.output.toStdString();
        EXPECT_TRUE(mend.output.contains(pf::AccountName(c.owner))) << mend.output.toStdString();
        ASSERT_EQ(Asides().size(), 1);
        const QString aside = QDir(records_).filePath(Asides().front());
        EXPECT_EQ(Read(aside), c.kept);

        // The other class's file is as it was: its teacher's, its mode, its records.
        struct stat info;
        ASSERT_EQ(::stat(QFile::encodeName(othersRecords).constData(), &info), 0);
        EXPECT_EQ(info.st_uid, kOtherTeacher.uid);
        EXPECT_EQ(info.st_mode & 07777, c.othersMode);
        EXPECT_EQ(Read(othersRecords), theirs);

        // Every command printed, run by the account it names.
        const QString chmod = CommandIn(mend.output, QStringLiteral("chmod"));
        if (c.owner == kAnn.uid) {
            ASSERT_FALSE(chmod.isEmpty()) << mend.output.toStdString();
            EXPECT_TRUE(mend.output.contains(
                QStringLiteral("the account %1 runs").arg(pf::AccountName(kAnn.uid))))
                << mend.output.toStdString();
            const Ran made = RunAs(chmod, kAnn);
            EXPECT_EQ(made.status, 0) << made.output.toStdString();
            const Ran read = RunAs(QStringLiteral("cat ") + pf::ShellWord(aside), kTeacher);
            EXPECT_EQ(read.status, 0) << read.output.toStdString();
            EXPECT_EQ(read.output.toLatin1(), kRecords);
        } else {
            EXPECT_TRUE(chmod.isEmpty()) << mend.output.toStdString();
            EXPECT_FALSE(mend.output.contains(QStringLiteral("chgrp")))
                << mend.output.toStdString();
        }
        // The class saves into the new file.
        const Ran save =
            RunAs(QStringLiteral("printf K612040102050254005003004 >> ") + recordsFile(), kBen);
        EXPECT_EQ(save.status, 0) << save.output.toStdString();
        EXPECT_EQ(Read(othersRecords), theirs);
    }
}

// What a student leaves beside the file or makes long stops no mend: a journal of the student's
// beside the student's file goes aside with it, and a file a student made 65 MiB long is mended
// to its records alone, which leaves room for the class: a save and a login then go as ever.
TEST_P(MendRecordsTest, AStudentsJournalOrALengthenedFileStopsNoMend)
{
    const QString journal = recordsFile() + QStringLiteral("-journal");
    struct Case {
        const char *what;
        uid_t owner;
        QString plant; // run by Ann
    };
    for (const Case &c : {Case{"a student's journal beside a student's file", kAnn.uid,
                               QStringLiteral("printf junk > %1 && chmod 600 %1").arg(journal)},
                          Case{"truncate -s 65M", kTeacher.uid,
                               QStringLiteral("truncate -s 65M ") + recordsFile()}}) {
        SCOPED_TRACE(c.what);
        if (GetParam().single && c.owner != kTeacher.uid)
            continue; // no student may make a file in the program's folder
        for (const QString &aside : QDir(records_).entryList(
                 {QStringLiteral("RECORDS.DAT*")}, QDir::Files | QDir::System | QDir::Hidden))
            QFile::remove(QDir(records_).filePath(aside));
        PutFile(recordsFile(), kRecords, c.owner, kClassGroup, 0664);
        ASSERT_EQ(RunAs(c.plant, kAnn).status, 0);

        const Ran mend = RunAs(command(), kTeacher);
        ASSERT_EQ(mend.status, 0) << mend.output.toStdString();
        ExpectMended(kRecords);
        EXPECT_FALSE(QFileInfo::exists(journal));
        if (c.owner == kAnn.uid) {
            const QStringList kept = QDir(records_).entryList(
                {QStringLiteral("RECORDS.DAT-journal.old-*")}, QDir::Files | QDir::System);
            ASSERT_EQ(kept.size(), 1) << mend.output.toStdString();
            EXPECT_TRUE(mend.output.contains(QDir(records_).filePath(kept.front())))
                << mend.output.toStdString();
        } else {
            EXPECT_TRUE(mend.output.contains(QStringLiteral("3 records kept")))
                << mend.output.toStdString();
            EXPECT_TRUE(mend.output.contains(QStringLiteral("2684351 pieces")))
                << mend.output.toStdString();
        }

        const records_test::ChildReport save = records_test::RunInChild(
            [&] {
                gDataPath = records_ + u'/';
                return AppendRecord(QStringLiteral("K612040102050254005003004"));
            },
            kBen);
        EXPECT_TRUE(save.output.contains(QStringLiteral("result:done")))
            << save.output.toStdString();
        EXPECT_FALSE(save.output.contains(QStringLiteral("message:"))) << save.output.toStdString();
        EXPECT_EQ(Read(recordsFile()), kRecords + "K612040102050254005003004");
        const QString told = ToldTo(kBen);
        EXPECT_FALSE(told.contains(QStringLiteral("message:"))) << told.toStdString();
    }
}

// A student who makes, ahead of the mend, every name the old file could go aside under by the
// clock (the 99 of each second, for the next two minutes) stops no mend.
TEST_P(MendRecordsTest, AsideNamesMadeAheadStopNoMend)
{
    if (GetParam().single)
        GTEST_SKIP() << "no student may make a name in the program's folder";
    PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0664);
    const QDateTime now = QDateTime::currentDateTime();
    int planted = 0;
    for (int second = 0; second < 120; ++second) {
        const QString stamp = now.addSecs(second).toString(QStringLiteral("yyyyMMdd-HHmmss"));
        for (int n = 1; n < 100; ++n) {
            const QByteArray name =
                QFile::encodeName(recordsFile() + QStringLiteral(".old-") + stamp +
                                  (n > 1 ? QStringLiteral("-%1").arg(n) : QString()));
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            ASSERT_GE(fd, 0) << name.constData();
            ASSERT_EQ(::fchown(fd, kAnn.uid, kClassGroup), 0);
            ::close(fd);
            ++planted;
        }
    }
    ASSERT_EQ(planted, 11880);

    const Ran mend = RunAs(command(), kTeacher);
    ASSERT_EQ(mend.status, 0) << mend.output.toStdString();
    ExpectMended(kRecords);
    QStringList asides;
    for (const QString &name : Asides()) {
        struct stat info;
        const QString path = QDir(records_).filePath(name);
        if (::lstat(QFile::encodeName(path).constData(), &info) == 0 && info.st_uid != kAnn.uid)
            asides.append(path);
    }
    ASSERT_EQ(asides.size(), 1);
    EXPECT_EQ(Read(asides.front()), kRecords);
    EXPECT_TRUE(mend.output.contains(asides.front())) << mend.output.toStdString();
}

// A student's program that keeps creating the name (O_CREAT | O_EXCL, as a login makes a missing
// file) never gets it, however many mends run: the name goes from the old file to the new one in
// one step.
TEST_P(MendRecordsTest, TheNameNeverStandsFreeForAStudentWhoKeepsCreatingIt)
{
    if (GetParam().single)
        GTEST_SKIP() << "no student may make a name in the program's folder";
    PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0664);
    auto *taken = static_cast<std::atomic<int> *>(::mmap(nullptr, sizeof(std::atomic<int>),
                                                         PROT_READ | PROT_WRITE,
                                                         MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(taken, MAP_FAILED);
    new (taken) std::atomic<int>(0);
    const QByteArray name = QFile::encodeName(recordsFile());
    const pid_t spinner = ::fork();
    if (spinner == 0) {
        records_test::BecomeOrExit(kAnn);
        for (;;) {
            const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL, 0666);
            if (fd >= 0)
                ++*taken;
        }
    }
    ASSERT_GT(spinner, 0);
    for (int run = 0; run < 40 && taken->load() == 0; ++run) {
        const Ran mend = RunAs(command(), kTeacher);
        EXPECT_EQ(mend.status, 0) << mend.output.toStdString();
        struct stat info;
        ASSERT_EQ(::lstat(name.constData(), &info), 0);
        EXPECT_EQ(info.st_uid, kTeacher.uid);
    }
    ::kill(spinner, SIGKILL);
    ::waitpid(spinner, nullptr, 0);
    EXPECT_EQ(taken->load(), 0);
    ::munmap(taken, sizeof(std::atomic<int>));
    ExpectMended(kRecords);
}

QString gFolder;
const QByteArray kElsewhere = "K699990102050254005003004";
void SwapInAnotherFile(class_tools::MendStep step)
{
    if (step == class_tools::MendStep::Walked)
        (void)::rename(QFile::encodeName(gFolder + QStringLiteral("/elsewhere")).constData(),
                       QFile::encodeName(gFolder + QStringLiteral("/RECORDS.DAT")).constData());
}
// The old file's owner moves it away once it is read, and a save makes the name anew.
void MakeANewcomer(class_tools::MendStep step)
{
    if (step != class_tools::MendStep::Copied)
        return;
    const QString name = gFolder + QStringLiteral("/RECORDS.DAT");
    (void)::rename(QFile::encodeName(name).constData(),
                   QFile::encodeName(gFolder + QStringLiteral("/moved")).constData());
    QFile file(name);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        file.write(kElsewhere);
}

// What the mend reads is the very file the walk looked at: one of the teacher's own put at the
// name between the two is not read, and nothing changes. What comes to the name after the old file
// was read is what the swap takes off it: its records are taken in, and it goes aside.
TEST_P(MendRecordsTest, WhatComesToTheNameMeanwhileIsNeverTakenForTheOldFile)
{
    for (const bool afterTheCopy : {false, true}) {
        SCOPED_TRACE(afterTheCopy ? "after the copy" : "after the walk");
        for (const QString &name :
             QDir(records_).entryList({QStringLiteral("RECORDS.DAT*"), QStringLiteral("moved")},
                                      QDir::Files | QDir::System | QDir::Hidden))
            QFile::remove(QDir(records_).filePath(name));
        PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0664);
        if (!afterTheCopy)
            PutFile(records_ + QStringLiteral("/elsewhere"), kElsewhere, kTeacher.uid, kClassGroup,
                    0664);
        gFolder = records_;
        const QString folder = records_;
        const records_test::ChildReport mend = records_test::RunInChild(
            [folder, afterTheCopy] {
                class_tools::SetMendStepHookForTest(afterTheCopy ? MakeANewcomer
                                                                 : SwapInAnotherFile);
                return class_tools::MendRecords({folder}) == 0;
            },
            kTeacher);
        if (!afterTheCopy) {
            EXPECT_TRUE(mend.output.contains(QStringLiteral("result:refused")))
                << mend.output.toStdString();
            EXPECT_TRUE(Asides().isEmpty());
            EXPECT_EQ(Read(recordsFile()), kElsewhere);
            continue;
        }
        EXPECT_TRUE(mend.output.contains(QStringLiteral("result:done")))
            << mend.output.toStdString();
        ExpectMended(kRecords + kElsewhere);
        ASSERT_EQ(Asides().size(), 1);
        EXPECT_EQ(Read(QDir(records_).filePath(Asides().front())), kElsewhere);
        EXPECT_EQ(Read(records_ + QStringLiteral("/moved")), kRecords);
    }
}

void EndAtTheSeal(pf::RewriteStep step)
{
    if (step == pf::RewriteStep::JournalComplete)
        ::_exit(0);
}

// An erase of the teacher's that stopped once its journal was sealed is the teacher's own
// unfinished change: the mend finishes it first, as the program's next open would, and the
// records the erase left are the ones mended.
TEST_P(MendRecordsTest, FinishesTheTeachersOwnInterruptedEraseFirst)
{
    PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0664);
    const QString folder = records_;
    const records_test::ChildReport erase = records_test::RunInChild(
        [folder] {
            gDataPath = folder + u'/';
            gversion = int16_t(pf::kRecordModeSingleComputer);
            pf::SetRewriteStepHookForTest(EndAtTheSeal);
            return EraseStudentRecords(1, 1);
        },
        kTeacher);
    ASSERT_TRUE(erase.finished);
    const QString journal = recordsFile() + QStringLiteral("-journal");
    ASSERT_TRUE(QFileInfo::exists(journal)) << erase.output.toStdString();

    const Ran mend = RunAs(command(), kTeacher);
    ASSERT_EQ(mend.status, 0) << mend.output.toStdString();
    ExpectMended(kRecords.mid(kActivityRecordLength));
    EXPECT_FALSE(QFileInfo::exists(journal));
    EXPECT_TRUE(mend.output.contains(journal)) << mend.output.toStdString();
}

int gToParent = -1;
int gFromParent = -1;

void PauseAtOpen(pf::RecordOpenStep step)
{
    if (step != pf::RecordOpenStep::Opened || gToParent < 0)
        return;
    char byte = 'o';
    (void)!::write(gToParent, &byte, 1);
    (void)!::read(gFromParent, &byte, 1);
    ::close(gToParent);
    gToParent = -1;
}

// A student's save that opened the old file just before the mend took it: once the mend is done
// the save finds the name on the new file and lands there, not in the file put aside.
TEST_P(MendRecordsTest, ASaveStartedDuringTheMendLandsInTheNewFile)
{
    PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0664);
    int up[2];
    int down[2];
    ASSERT_EQ(::pipe(up), 0);
    ASSERT_EQ(::pipe(down), 0);
    const QByteArray saved = "K612050102050254005003004";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(up[0]);
        ::close(down[1]);
        records_test::BecomeOrExit(kBen);
        gToParent = up[1];
        gFromParent = down[0];
        gDataPath = records_ + u'/';
        pf::SetRecordOpenStepHookForTest(PauseAtOpen);
        records_test::MessageRecorder messages(STDERR_FILENO); // none expected: each one fails
        AppendRecord(QString::fromLatin1(saved));
        ::_exit(0);
    }
    ::close(up[1]);
    ::close(down[0]);
    char byte = 0;
    ASSERT_EQ(::read(up[0], &byte, 1), 1);
    const Ran mend = RunAs(command(), kTeacher);
    (void)!::write(down[1], &byte, 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(up[0]);
    ::close(down[1]);
    ASSERT_EQ(mend.status, 0) << mend.output.toStdString();
    EXPECT_EQ(status, 0);
    ExpectMended(kRecords + saved);
    ASSERT_EQ(Asides().size(), 1);
    EXPECT_EQ(Read(QDir(records_).filePath(Asides().front())), kRecords);
}

// Links a student plants at the names the mend could put the old file aside under are never
// followed nor replaced: the old file goes aside under a name nothing was at.
TEST_P(MendRecordsTest, TheNameTheOldFileGoesAsideUnderIsOneNothingWasAt)
{
    if (GetParam().single)
        GTEST_SKIP() << "no student may make a name in the program's folder";
    PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0664);
    const QString secret = base_.path() + QStringLiteral("/teacher-profile");
    PutFile(secret, "the teacher's own\n", kTeacher.uid, kTeacher.gid, 0600);
    QStringList planted;
    const QDateTime now = QDateTime::currentDateTime();
    for (int second = 0; second < 5; ++second) {
        const QString stamp = now.addSecs(second).toString(QStringLiteral("yyyyMMdd-HHmmss"));
        for (const QString &suffix : {QString(), QStringLiteral("-2")})
            planted.append(recordsFile() + QStringLiteral(".old-") + stamp + suffix);
    }
    for (const QString &name : planted)
        ASSERT_EQ(RunAs(QStringLiteral("ln -s %1 %2").arg(secret, name), kAnn).status, 0);

    const Ran mend = RunAs(command(), kTeacher);
    ASSERT_EQ(mend.status, 0) << mend.output.toStdString();
    ExpectMended(kRecords);
    for (const QString &name : planted)
        EXPECT_TRUE(QFileInfo(name).isSymLink()) << name.toStdString();
    EXPECT_EQ(Read(secret), "the teacher's own\n");
    QStringList asides;
    for (const QString &name : Asides())
        if (!QFileInfo(QDir(records_).filePath(name)).isSymLink())
            asides.append(QDir(records_).filePath(name));
    ASSERT_EQ(asides.size(), 1);
    EXPECT_EQ(Read(asides.front()), kRecords);
    EXPECT_TRUE(mend.output.contains(asides.front())) << mend.output.toStdString();
}

// A lock another program keeps past a few seconds ends the mend with nothing changed, naming the
// command root runs to see which program holds it, which finds the student's.
TEST_P(MendRecordsTest, ALockHeldAllTheWhileIsNamedForRootAndNothingChanges)
{
    PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0664);
    const pid_t holder = records_test::HoldWriteLockAs(kBen, QFile::encodeName(recordsFile()));
    ASSERT_GT(holder, 0) << "the lock was not taken";

    const Ran mend = RunAs(command(), kTeacher);
    const QString rootRuns = CommandIn(mend.output, QStringLiteral("fuser"));
    const Ran seen = RunAs(rootRuns);
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    EXPECT_EQ(mend.status, 1) << mend.output.toStdString();
    EXPECT_EQ(rootRuns, QStringLiteral("fuser -v ") + recordsFile()) << mend.output.toStdString();
    // Run as given, it finds the program that holds the file (its account has no name here).
    EXPECT_TRUE(seen.output.contains(QStringLiteral(" %1 ").arg(holder)))
        << seen.output.toStdString();
    EXPECT_TRUE(Asides().isEmpty());
    EXPECT_EQ(Read(recordsFile()), kRecords);
}

// Only the folder's owner mends: anyone else, root too, is told whose the folder is, and nothing
// changes.
TEST_P(MendRecordsTest, OnlyTheFoldersOwnerMends)
{
    PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0664);
    for (const records_test::Account &account : {kAnn, records_test::Account{}}) {
        const Ran mend = RunAs(command(), account);
        EXPECT_EQ(mend.status, 1);
        EXPECT_TRUE(mend.output.contains(pf::AccountName(kTeacher.uid)))
            << mend.output.toStdString();
        EXPECT_TRUE(Asides().isEmpty());
        EXPECT_EQ(Read(recordsFile()), kRecords);
    }
}

} // namespace
