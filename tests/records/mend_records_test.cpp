// The mend of a class's RECORDS.DAT (pemberic-class mend-records), run as the teacher runs it,
// on the files students leave: each record kept, the file the folder owner's again and the
// class's to write, nothing a link points at touched, a save made meanwhile not lost.

#include "as_account.h"
#include "folder_tree.h"
#include "owned_files.h"
#include "platform/dialogs.h"
#include "platform/file_replace.h"
#include "platform/journal.h"
#include "platform/process.h"
#include "platform/recordfile.h"
#include "platform/settings.h"
#include "platform/test_hooks.h"
#include "records/class_tools/class_tools.h"
#include "records/class_tools/test_hooks.h"
#include "records/record_files.h"
#include "records/records_state.h"
#include "support/hang_limit.h"
#include "support/test_paths.h"
#include "tool_child.h"
#include "written_records.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using records_test::Ran;
using records_test::RunAs;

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
        ASSERT_TRUE(QFile::copy(pf::test::BinaryDir(u"/../pemberic-class"), tool));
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

    // What a student did in the class folder before only its teacher made names there
    // (records_test::BeforeTheFolderWasClosed).
    Ran StudentDid(const QString &command, const records_test::Account &account = kAnn,
                   mode_t umask = 002) const
    {
        return records_test::BeforeTheFolderWasClosed(records_, command, account, umask);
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

    static QByteArray Read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }

    QString recordsFile() const { return records_ + QStringLiteral("/RECORDS.DAT"); }
    // Removes every file of the records folder, the program's folder kept.
    void EmptyTheFolder() const
    {
        for (const QString &name : records_test::WithoutToolsLock(QDir(records_).entryList(
                 QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)))
            if (name != QLatin1String("Program"))
                QFile::remove(QDir(records_).filePath(name));
    }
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

    // The teacher's mend run in a child with the step hook `hook` and the fault `fault` (none:
    // nullptr): whether it ended with `status`, and what it said on standard output and error.
    std::pair<bool, QString> MendInChildWith(void (*hook)(class_tools::MendStep),
                                             int (*fault)(pf::PutStep), int status,
                                             const QString &takeIn = QString())
    {
        if (!QFileInfo::exists(base_.path() + QStringLiteral("/said")))
            MakeFolder(base_.path() + QStringLiteral("/said"), kTeacher.uid, kTeacher.gid, 0700);
        const QByteArray out = QFile::encodeName(base_.path() + QStringLiteral("/said/out"));
        const QString folder = records_;
        const records_test::ChildReport mend = records_test::RunInChild(
            [folder, out, hook, fault, status, takeIn] {
                class_tools::SetMendStepHookForTest(hook);
                pf::SetPutFaultForTest(fault);
                const int said = ::open(out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                if (said < 0 || ::dup2(said, STDOUT_FILENO) < 0 || ::dup2(said, STDERR_FILENO) < 0)
                    return false;
                const bool ended =
                    class_tools::MendRecords(
                        takeIn.isEmpty()
                            ? QStringList{folder}
                            : QStringList{folder, QStringLiteral("--take-in"), takeIn}) == status;
                std::fflush(stdout);
                std::fflush(stderr);
                return ended;
            },
            kTeacher);
        return {mend.output.contains(QStringLiteral("result:done")),
                QString::fromLocal8Bit(Read(QFile::decodeName(out)))};
    }

    // Runs the mend's command as the teacher, whose messages never address root.
    static Ran Mend(const QString &command)
    {
        const Ran ran = RunAs(command, kTeacher);
        EXPECT_FALSE(ran.output.contains(QRegularExpression(
            QStringLiteral("\\broot\\b"), QRegularExpression::CaseInsensitiveOption)))
            << ran.output.toStdString();
        return ran;
    }

    // A classmate's save, made by the program, lands in the RECORDS.DAT of `folder` (this
    // class's, when none is given) after `before`, with no message.
    void ExpectASaveLands(const QByteArray &before, QString folder = QString(),
                          const records_test::Account &account = kBen,
                          const QByteArray &record = "K612040102050254005003004") const
    {
        if (folder.isEmpty())
            folder = records_;
        const records_test::ChildReport save = records_test::RunInChild(
            [folder, record] {
                gDataPath = folder + u'/';
                return AppendRecord(QString::fromLatin1(record));
            },
            account);
        EXPECT_TRUE(save.output.contains(QStringLiteral("result:done")))
            << save.output.toStdString();
        EXPECT_FALSE(save.output.contains(QStringLiteral("message:"))) << save.output.toStdString();
        EXPECT_EQ(Read(folder + QStringLiteral("/RECORDS.DAT")), before + record);
    }

    QTemporaryDir base_{QStringLiteral("/tmp/mend-records-XXXXXX")};
    QString records_;
    QString program_;
    QString home_;
};

// A class folder the class may write without the sticky bit is refused by every class tool
// before anything in it is read (one_run_at_a_time_test.cpp), the mend too.
INSTANTIATE_TEST_SUITE_P(Folders, MendRecordsTest,
                         ::testing::Values(Layout{"ClassFolder2750", 02750, false},
                                           Layout{"ProgramFolderOfOneComputer", 02755, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// A student's own RECORDS.DAT: the teacher's mend keeps every whole record in a file of the
// teacher's and puts the old one aside.
TEST_P(MendRecordsTest, KeepsEveryRecordInTheTeachersFileAndPutsTheOldOneAside)
{
    if (GetParam().single)
        GTEST_SKIP() << "no student may make a file in the program's folder";
    PutFile(recordsFile(), kRecords + kFragment, kAnn.uid, kClassGroup, 0664);

    // The command the program's own message gives to the teacher opening the tools.
    const QString told = ToldTo(kTeacher);
    const QString given = CommandIn(told, program_);
    EXPECT_EQ(given, command()) << told.toStdString();
    EXPECT_TRUE(told.contains(pf::AccountName(kAnn.uid))) << told.toStdString();
    const Ran mend = Mend(given);
    ASSERT_EQ(mend.status, 0) << mend.output.toStdString();
    ExpectMended(kRecords);
    const QStringList asides = Asides();
    ASSERT_EQ(asides.size(), 1);
    const QString aside = QDir(records_).filePath(asides.front());
    EXPECT_TRUE(mend.output.contains(aside)) << mend.output.toStdString();
    EXPECT_EQ(Read(aside), kRecords + kFragment);
    ExpectASaveLands(kRecords);
}

// With no RECORDS.DAT, the mend leaves no name for a student's first save to take: the class
// gets the teacher's empty file, which the class writes.
TEST_P(MendRecordsTest, MakesTheTeachersEmptyFileWhereThereIsNone)
{
    const Ran mend = Mend(command());
    ASSERT_EQ(mend.status, 0) << mend.output.toStdString();
    ExpectMended(QByteArray());
    EXPECT_TRUE(Asides().isEmpty());
    EXPECT_TRUE(mend.output.contains(recordsFile())) << mend.output.toStdString();
    ExpectASaveLands(QByteArray());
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
        ASSERT_EQ(StudentDid(plant).status, 0);
        const QString told = ToldTo(kBen);
        EXPECT_EQ(CommandIn(told, program_), command()) << told.toStdString();

        const Ran mend = Mend(command());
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

// A file the teacher cannot read, and a file with a second name that is another class's (of
// another teacher or of the same teacher, another class's group, that a student in both classes
// linked in before the folder was closed) go aside unread: none of their records reaches this
// class's file, root is given no command, and every command printed, run by the account it
// names, does what it says: the owner's chmod and then the teacher's take-in bring an unread
// file's records in, once; for a second name the mend cannot find, no rm is printed, and once
// its other name is found, the teacher's rm of this one leaves the other class its file, which it
// saves to again. The class's own file, given a second name in a student's home, is read and
// carried whole into the new file: the class saves there from then on.
TEST_P(MendRecordsTest, WhatTheTeacherMayNotReadOrHasASecondNameGoesAsideUnread)
{
    if (GetParam().single)
        GTEST_SKIP() << "no student may make a file in the program's folder";
    const QByteArray theirs = "K605010102050254005003004";
    const QString keep = home_ + QStringLiteral("/keep");
    struct Case {
        const char *what;
        const records_test::Account *otherTeacher; // another class's folder, or none
        mode_t othersMode;                         // that class's file, as its teacher keeps it
        bool teachersOwnLinked; // the teacher's own file, with a second name in Ann's folder
    };
    for (const Case &c :
         {Case{"a student's file the teacher may not read", nullptr, 0, false},
          Case{"another teacher's class's file, linked in", &kOtherTeacher, 0664, false},
          Case{"another teacher's class's file the teacher may not read, linked in", &kOtherTeacher,
               0660, false},
          Case{"the same teacher's other class's file, linked in", &kTeacher, 0660, false},
          Case{"the teacher's own file with a second name in a student's folder", nullptr, 0,
               true}}) {
        SCOPED_TRACE(c.what);
        const QString other = base_.path() + QStringLiteral("/other");
        const QString othersRecords = other + QStringLiteral("/RECORDS.DAT");
        QDir(other).removeRecursively();
        QFile::remove(keep);
        for (const QString &aside : QDir(records_).entryList(
                 {QStringLiteral("RECORDS.DAT*")}, QDir::Files | QDir::System | QDir::Hidden))
            QFile::remove(QDir(records_).filePath(aside));
        QString plant;
        QByteArray kept = kRecords;
        uid_t owner = kAnn.uid;
        if (c.otherTeacher) {
            MakeFolder(other, c.otherTeacher->uid, kOtherGroup, 02750);
            PutFile(othersRecords, theirs, c.otherTeacher->uid, kOtherGroup, c.othersMode);
            plant = QStringLiteral("ln %1 %2").arg(othersRecords, recordsFile());
            kept = theirs;
            owner = c.otherTeacher->uid;
        } else if (c.teachersOwnLinked) {
            PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0660);
            plant = QStringLiteral("ln %1 %2").arg(recordsFile(), keep);
            owner = kTeacher.uid;
        } else {
            plant = QStringLiteral("printf %1 > %2 && chmod 600 %2").arg(kRecords, recordsFile());
        }
        ASSERT_EQ(StudentDid(plant, kAnnOfTwoClasses, 022).status, 0);

        const Ran mend = Mend(command());
        ASSERT_EQ(mend.status, 0) << mend.output.toStdString();
        if (c.teachersOwnLinked) {
            ExpectMended(kRecords);
            EXPECT_TRUE(mend.output.contains(QStringLiteral("Every record it holds is in "
                                                            "RECORDS.DAT now")))
                << mend.output.toStdString();
            EXPECT_TRUE(CommandIn(mend.output, command() + QStringLiteral(" --take-in")).isEmpty())
                << mend.output.toStdString();
            ASSERT_EQ(Asides().size(), 1);
            EXPECT_EQ(Read(QDir(records_).filePath(Asides().front())), kRecords);
            EXPECT_EQ(Read(keep), kRecords);
            ExpectASaveLands(kRecords);
            continue;
        }
        ExpectMended(QByteArray());
        EXPECT_FALSE(mend.output.contains(QStringLiteral("chown"))) << mend.output.toStdString();
        EXPECT_TRUE(mend.output.contains(pf::AccountName(owner))) << mend.output.toStdString();
        ASSERT_EQ(Asides().size(), 1);
        const QString aside = QDir(records_).filePath(Asides().front());
        EXPECT_EQ(Read(aside), kept);
        EXPECT_TRUE(mend.output.contains(aside)) << mend.output.toStdString();
        const QString takeIn = CommandIn(mend.output, command() + QStringLiteral(" --take-in"));
        EXPECT_FALSE(takeIn.isEmpty()) << mend.output.toStdString();

        if (c.otherTeacher) {
            // The other class's file is as it was: its teacher's, its mode, its records. The
            // message names the second name, and the teacher's rm of it gives the other class
            // back its file of one name, which its saves use again.
            struct stat info;
            ASSERT_EQ(::stat(QFile::encodeName(othersRecords).constData(), &info), 0);
            EXPECT_EQ(info.st_uid, c.otherTeacher->uid);
            EXPECT_EQ(info.st_mode & 07777, c.othersMode);
            EXPECT_EQ(info.st_nlink, 2u);
            EXPECT_EQ(Read(othersRecords), theirs);
            EXPECT_TRUE(mend.output.contains(QStringLiteral("2 names")))
                << mend.output.toStdString();
            // No rm is printed for a name whose other name the mend did not find: the message
            // says where it looked, and gives the teacher the search for the other names.
            EXPECT_TRUE(CommandIn(mend.output, QStringLiteral("rm ")).isEmpty())
                << mend.output.toStdString();
            EXPECT_TRUE(mend.output.contains(QStringLiteral("where the mend looked")))
                << mend.output.toStdString();
            const QString find = CommandIn(mend.output, QStringLiteral("find "));
            const Ran found = RunAs(find, kTeacher);
            if (c.otherTeacher->uid == kTeacher.uid) { // another teacher's folder is closed to it
                EXPECT_TRUE(found.output.contains(othersRecords)) << found.output.toStdString();
            }
            // Taking in a file of two names is refused, and changes nothing.
            const Ran refused = RunAs(takeIn, kTeacher);
            EXPECT_EQ(refused.status, 1) << refused.output.toStdString();
            EXPECT_EQ(Read(recordsFile()), QByteArray());
            // Its other name found, the teacher removes the name in this folder.
            const Ran removed = RunAs(QStringLiteral("rm -- ") + pf::ShellWord(aside), kTeacher);
            EXPECT_EQ(removed.status, 0) << removed.output.toStdString();
            ASSERT_EQ(::stat(QFile::encodeName(othersRecords).constData(), &info), 0);
            EXPECT_EQ(info.st_nlink, 1u);
            ExpectASaveLands(theirs, other, kAnnOfTwoClasses, "K605020102050254005003004");
            EXPECT_EQ(Read(recordsFile()), QByteArray());
            continue;
        }
        if (c.teachersOwnLinked) {
            // Its other name goes first, by whoever made it; then the teacher takes it in.
            // Meanwhile the teacher's own file aside is closed to the class's writes.
            EXPECT_TRUE(mend.output.contains(QStringLiteral("2 names")))
                << mend.output.toStdString();
            struct stat info;
            ASSERT_EQ(::stat(QFile::encodeName(aside).constData(), &info), 0);
            EXPECT_EQ(info.st_mode & 0022, 0u);
            ASSERT_EQ(RunAs(QStringLiteral("rm ") + keep, kAnn).status, 0);
        } else {
            const QString chmod = CommandIn(mend.output, QStringLiteral("~/"));
            ASSERT_FALSE(chmod.isEmpty()) << mend.output.toStdString();
            EXPECT_TRUE(mend.output.contains(
                QStringLiteral("the account %1 runs").arg(pf::AccountName(kAnn.uid))))
                << mend.output.toStdString();
            const Ran made = RunAs(InOwnHome(chmod, kAnn), kAnn);
            EXPECT_EQ(made.status, 0) << made.output.toStdString();
        }
        // The take-in, run twice, brings the records in once: the second run reaches the file
        // and finds nothing lacking.
        for (int run = 0; run < 2; ++run) {
            const Ran took = Mend(takeIn);
            EXPECT_EQ(took.status, 0) << took.output.toStdString();
            EXPECT_EQ(took.output.contains(QStringLiteral("lacks none")), run == 1)
                << took.output.toStdString();
            EXPECT_EQ(Read(recordsFile()), kRecords) << took.output.toStdString();
        }
        ExpectASaveLands(kRecords);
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
        ASSERT_EQ(StudentDid(c.plant).status, 0);

        const Ran mend = Mend(command());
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
        const Ran mend = Mend(command());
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

// What the mend reads is the very file the walk looked at: when one of the teacher's own is put at
// the name between the two, the mend starts again from the walk and mends that one. What comes to
// the name after the old file was read is what the swap takes off it: its records are taken in, and
// it goes aside.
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
            // The file the walk saw is gone from the name: the mend starts again on the one
            // there now, and what it first saw is read nowhere.
            EXPECT_TRUE(mend.output.contains(QStringLiteral("result:done")))
                << mend.output.toStdString();
            ExpectMended(kElsewhere);
            ASSERT_EQ(Asides().size(), 1);
            EXPECT_EQ(Read(QDir(records_).filePath(Asides().front())), kElsewhere);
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

    const Ran mend = Mend(command());
    ASSERT_EQ(mend.status, 0) << mend.output.toStdString();
    ExpectMended(kRecords.mid(kActivityRecordLength));
    EXPECT_FALSE(QFileInfo::exists(journal));
    EXPECT_TRUE(mend.output.contains(journal)) << mend.output.toStdString();
}

int gToParent = -1;
int gFromParent = -1;
pf::RecordOpenStep gPauseAt = pf::RecordOpenStep::Opened;

// The program's save, held at one moment of its open until the parent says to go on.
void PauseOnce(pf::RecordOpenStep step)
{
    if (step != gPauseAt || gToParent < 0)
        return;
    char byte = 'p';
    (void)!::write(gToParent, &byte, 1);
    (void)!::read(gFromParent, &byte, 1);
    ::close(gToParent);
    gToParent = -1;
}

// A classmate's save, made by the program, that stops at `step` of its open: `whilePaused` runs
// then, and the save goes on once it returns. The save's exit status (0 once it saved, with no
// message: each would fail it).
int SavePausedAt(const QString &folder, pf::RecordOpenStep step, const QByteArray &saved,
                 const std::function<void()> &whilePaused)
{
    int up[2];
    int down[2];
    if (::pipe(up) != 0 || ::pipe(down) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(up[0]);
        ::close(down[1]);
        records_test::BecomeOrExit(kBen);
        gToParent = up[1];
        gFromParent = down[0];
        gPauseAt = step;
        gDataPath = folder + u'/';
        pf::SetRecordOpenStepHookForTest(PauseOnce);
        records_test::MessageRecorder messages(STDERR_FILENO);
        ::_exit(AppendRecord(QString::fromLatin1(saved)) ? 0 : 1);
    }
    ::close(up[1]);
    ::close(down[0]);
    char byte = 0;
    const bool paused = ::read(up[0], &byte, 1) == 1;
    if (paused)
        whilePaused();
    (void)!::write(down[1], &byte, 1);
    int status = -1;
    pf::test::WaitForChild(child, &status);
    ::close(up[0]);
    ::close(down[1]);
    return paused ? status : -1;
}

// A student's save that opened the old file just before the mend took it: once the mend is done
// the save finds the name on the new file and lands there, not in the file put aside.
TEST_P(MendRecordsTest, ASaveStartedDuringTheMendLandsInTheNewFile)
{
    PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0664);
    const QByteArray saved = "K612050102050254005003004";
    Ran mend;
    const int status =
        SavePausedAt(records_, pf::RecordOpenStep::Opened, saved, [&] { mend = Mend(command()); });
    ASSERT_EQ(mend.status, 0) << mend.output.toStdString();
    EXPECT_EQ(status, 0);
    ExpectMended(kRecords + saved);
    ASSERT_EQ(Asides().size(), 1);
    EXPECT_EQ(Read(QDir(records_).filePath(Asides().front())), kRecords);
}

// A process of the account's that holds the writers' lock on the file through a descriptor in
// flight: the lock is taken on its own open of the file, the descriptor is sent over a socket
// it keeps and never receives from, and its own is closed, so that no process has the file open
// and the system names none for the lock. Its process, once that is done, or -1.
pid_t HoldLockInFlightAs(const records_test::Account &account, const QByteArray &path)
{
    return records_test::HoldAs(account, [path] {
        int pair[2];
        const int fd = ::open(path.constData(), O_RDWR);
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        if (fd < 0 || ::fcntl(fd, F_OFD_SETLK, &lock) != 0 ||
            ::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0)
            return false;
        char byte = 'x';
        struct iovec part = {&byte, 1};
        alignas(struct cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
        struct msghdr message = {};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        struct cmsghdr *rights = CMSG_FIRSTHDR(&message);
        rights->cmsg_level = SOL_SOCKET;
        rights->cmsg_type = SCM_RIGHTS;
        rights->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(rights), &fd, sizeof(int));
        return ::sendmsg(pair[0], &message, 0) == 1 && ::close(fd) == 0;
    });
}

// A lock nobody lets go of stops no mend, whoever holds it and however: a student's script's
// lock of its process, a lock of the kind the program takes, and one held through a descriptor
// in flight, which no tool can name. The class gets the teacher's RECORDS.DAT holding the
// records, which a save then locks and writes; the old file goes aside with its lock, and the
// message says so, giving root nothing.
TEST_P(MendRecordsTest, ALockHeldAllTheWhileStopsNoMend)
{
    struct Case {
        const char *what;
        std::function<pid_t(const QByteArray &)> hold;
        bool named; // the system names the process that holds it
    };
    const Case cases[] = {
        {"a lock of the process",
         [](const QByteArray &path) { return records_test::HoldWriteLockAs(kBen, path, F_SETLK); },
         true},
        {"a lock of the open file",
         [](const QByteArray &path) { return records_test::HoldWriteLockAs(kBen, path); }, false},
        {"a lock held through a descriptor in flight",
         [](const QByteArray &path) { return HoldLockInFlightAs(kBen, path); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &name : QDir(records_).entryList(
                 {QStringLiteral("RECORDS.DAT*")}, QDir::Files | QDir::System | QDir::Hidden))
            QFile::remove(QDir(records_).filePath(name));
        PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0666);
        const pid_t holder = c.hold(QFile::encodeName(recordsFile()));
        ASSERT_GT(holder, 0) << "the lock was not taken";

        const Ran mend = Mend(command());
        EXPECT_EQ(mend.status, 0) << mend.output.toStdString();
        EXPECT_FALSE(mend.output.contains(QStringLiteral("fuser"))) << mend.output.toStdString();
        ExpectMended(kRecords);
        ASSERT_EQ(Asides().size(), 1);
        const QString aside = QDir(records_).filePath(Asides().front());
        EXPECT_EQ(Read(aside), kRecords);
        EXPECT_TRUE(mend.output.contains(QStringLiteral("aside with its lock")))
            << mend.output.toStdString();
        EXPECT_TRUE(mend.output.contains(aside)) << mend.output.toStdString();
        if (c.named) {
            EXPECT_TRUE(mend.output.contains(QStringLiteral("process %1").arg(holder)))
                << mend.output.toStdString();
        }
        ExpectASaveLands(kRecords);
        ::kill(holder, SIGKILL);
        ::waitpid(holder, nullptr, 0);
    }
}

// A save that holds the writers' lock when the mend starts, and writes its record a second later,
// is in the new file: the mend measures the old file only once it has the lock.
TEST_P(MendRecordsTest, ASaveHoldingTheLockWhenTheMendStartsIsInTheNewFile)
{
    PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0664);
    const QByteArray saved = "K612050102050254005003004";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const QByteArray path = QFile::encodeName(recordsFile());
    const pid_t saver = ::fork();
    if (saver == 0) {
        ::close(ready[0]);
        records_test::BecomeOrExit(kBen);
        const int fd = ::open(path.constData(), O_RDWR);
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        if (fd < 0 || ::fcntl(fd, F_OFD_SETLK, &lock) != 0)
            ::_exit(4);
        (void)!::write(ready[1], "x", 1);
        ::sleep(1);
        struct stat info;
        if (::fstat(fd, &info) != 0 ||
            ::pwrite(fd, saved.constData(), saved.size(), info.st_size) != saved.size())
            ::_exit(5);
        ::_exit(0); // the lock goes with the file
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    const Ran mend = Mend(command());
    int status = -1;
    ASSERT_TRUE(pf::test::WaitForChild(saver, &status));
    EXPECT_EQ(status, 0);
    ASSERT_EQ(mend.status, 0) << mend.output.toStdString();
    ExpectMended(kRecords + saved);
    ASSERT_EQ(Asides().size(), 1);
    EXPECT_EQ(Read(QDir(records_).filePath(Asides().front())), kRecords + saved);
}

// The program's own save, holding the lock when the mend starts and slowed down past its start,
// is in the new file: the mend waits for it before it measures the old file.
TEST_P(MendRecordsTest, TheProgramsSaveHoldingTheLockWhenTheMendStartsIsInTheNewFile)
{
    PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0664);
    const QByteArray saved = "K612050102050254005003004";
    QProcess mend;
    mend.setProcessChannelMode(QProcess::MergedChannels);
    mend.setChildProcessModifier([] { records_test::BecomeOrExit(kTeacher); });
    const int status = SavePausedAt(records_, pf::RecordOpenStep::Locked, saved, [&] {
        mend.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command()});
        mend.waitForStarted();
        ::usleep(500 * 1000); // the mend is waiting for the lock by now, or soon will be
    });
    ASSERT_TRUE(mend.waitForFinished(pf::test::kHangLimitMs));
    EXPECT_EQ(mend.exitCode(), 0) << mend.readAll().toStdString();
    EXPECT_EQ(status, 0);
    ExpectMended(kRecords + saved);
}

// Two mends at once, by the same teacher, leave every record once: the second waits for the
// first, or, where it holds no writers' lock (the old file is a student's that the teacher may
// only read), finds the first one's file at the name and starts again from it.
TEST_P(MendRecordsTest, TwoMendsAtOnceLeaveEveryRecordOnce)
{
    struct Case {
        const char *what;
        uid_t owner;
        mode_t mode;
    };
    const QByteArray many = records_test::WrittenRecords(0, 40000);
    ASSERT_EQ(many.size() % 25, 0);
    for (const Case &c : {Case{"the teacher's file", kTeacher.uid, 0660},
                          Case{"a student's file the teacher may only read", kAnn.uid, 0644}}) {
        SCOPED_TRACE(c.what);
        if (GetParam().single && c.owner != kTeacher.uid)
            continue; // no student may make a file in the program's folder
        for (int run = 0; run < 3; ++run) {
            for (const QString &name : QDir(records_).entryList(
                     {QStringLiteral("RECORDS.DAT*")}, QDir::Files | QDir::System | QDir::Hidden))
                QFile::remove(QDir(records_).filePath(name));
            PutFile(recordsFile(), many, c.owner, kClassGroup, c.mode);
            QProcess first;
            QProcess second;
            for (QProcess *mend : {&first, &second}) {
                mend->setProcessChannelMode(QProcess::MergedChannels);
                mend->setChildProcessModifier([] {
                    ::umask(002);
                    records_test::BecomeOrExit(kTeacher);
                });
                mend->start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command()});
            }
            for (QProcess *mend : {&first, &second}) {
                ASSERT_TRUE(mend->waitForFinished(pf::test::kHangLimitMs));
                EXPECT_EQ(mend->exitCode(), 0) << mend->readAll().toStdString();
            }
            ExpectMended(many);
        }
    }
}

QByteArray gPutInstead;
// The old file's owner takes it off the scratch name the swap left it at and puts another file
// there, before the mend puts it aside.
void RepointTheScratchName(class_tools::MendStep step)
{
    if (step != class_tools::MendStep::Swapped)
        return;
    const QDir folder(gFolder);
    const QStringList scratch = folder.entryList({QStringLiteral(".RECORDS.DAT.new-*")},
                                                 QDir::Files | QDir::Hidden | QDir::System);
    if (scratch.size() != 1)
        return;
    const QByteArray at = QFile::encodeName(folder.filePath(scratch.front()));
    (void)::rename(at.constData(), QFile::encodeName(folder.filePath(QStringLiteral("moved"))));
    QFile file(QFile::decodeName(at));
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        file.write(gPutInstead);
}

// What the message names as the old file kept aside is what is at that name: when the old file
// was taken off the scratch name and another put there, the message says what is there instead.
TEST_P(MendRecordsTest, TheFileNamedAsKeptAsideIsTheOneThere)
{
    PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0664);
    gFolder = records_;
    gPutInstead = kElsewhere;
    const QString folder = records_;
    const QString said = base_.path() + QStringLiteral("/said");
    MakeFolder(said, kTeacher.uid, kTeacher.gid, 0700);
    const QByteArray out = QFile::encodeName(said + QStringLiteral("/out"));
    const records_test::ChildReport ran = records_test::RunInChild(
        [folder, out] {
            class_tools::SetMendStepHookForTest(RepointTheScratchName);
            const bool done = std::freopen(out.constData(), "w", stdout) &&
                              class_tools::MendRecords({folder}) == 0;
            std::fflush(stdout);
            return done;
        },
        kTeacher);
    EXPECT_TRUE(ran.output.contains(QStringLiteral("result:done"))) << ran.output.toStdString();
    Ran mend;
    mend.output = QString::fromLocal8Bit(Read(QFile::decodeName(out)));
    ExpectMended(kRecords);
    ASSERT_EQ(Asides().size(), 1);
    const QString aside = QDir(records_).filePath(Asides().front());
    EXPECT_EQ(Read(aside), kElsewhere);
    EXPECT_EQ(Read(records_ + QStringLiteral("/moved")), kRecords);
    EXPECT_FALSE(mend.output.contains(QStringLiteral("kept aside as %1").arg(aside)))
        << mend.output.toStdString();
    EXPECT_TRUE(mend.output.contains(QStringLiteral("is now at %1").arg(aside)))
        << mend.output.toStdString();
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

// A command a message gives, and the account it names to run it.
struct Printed {
    QString command;
    uid_t by = uid_t(-1);
};

// The commands of a message (its indented lines), each with the account the message names last
// before it ("the account 61401 runs", "the account jo (1002) takes ...").
QList<Printed> PrintedIn(const QString &message)
{
    static const QRegularExpression account(
        QStringLiteral("the account '?(?:[^\\s'(]+ \\()?(\\d+)"),
        QRegularExpression::CaseInsensitiveOption);
    QList<Printed> printed;
    qsizetype at = 0;
    for (const QString &line : message.split(u'\n')) {
        if (line.startsWith(QStringLiteral("    ")) && !line.trimmed().isEmpty()) {
            Printed one{line.trimmed()};
            QRegularExpressionMatchIterator names = account.globalMatch(message.left(at));
            while (names.hasNext())
                one.by = names.next().captured(1).toUInt();
            printed.append(one);
        }
        at += line.size() + 1;
    }
    return printed;
}

// The account of the uid among the test's accounts (Ann as a student of both classes).
records_test::Account AccountOf(uid_t uid)
{
    for (const records_test::Account &account : {kTeacher, kAnnOfTwoClasses, kBen})
        if (account.uid == uid)
            return account;
    return records_test::Account{uid, uid, {}};
}

// The names in a folder.
QStringList NamesIn(const QString &folder)
{
    return records_test::WithoutToolsLock(QDir(folder).entryList(
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot));
}

char gReplaceFolder[512];
const char kReplaced[] = "K612010102050254005003004"
                         "K612020102050254005003004"
                         "K612030102050254005003004";

// Every second, a new copy of the records, locked, moved onto RECORDS.DAT (signal-safe calls
// only); every copy stays open, and so locked.
void ReplaceOnce(int)
{
    static int count = 0;
    char name[600];
    std::snprintf(name, sizeof name, "%s/.copy-%d", gReplaceFolder, count++);
    const int fd = ::open(name, O_RDWR | O_CREAT | O_EXCL, 0664);
    if (fd < 0)
        return;
    (void)!::write(fd, kReplaced, sizeof kReplaced - 1);
    ::fchmod(fd, 0664);
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    ::fcntl(fd, F_OFD_SETLK, &lock);
    char records[600];
    std::snprintf(records, sizeof records, "%s/RECORDS.DAT", gReplaceFolder);
    ::rename(name, records);
}

// A student who owns RECORDS.DAT, holds its lock, and moves a new locked copy onto the name every
// second, until killed: the process, or -1.
pid_t KeepReplacing(const QString &folder)
{
    std::snprintf(gReplaceFolder, sizeof gReplaceFolder, "%s",
                  QFile::encodeName(folder).constData());
    return records_test::HoldAs(kAnn, [] {
        char records[600];
        std::snprintf(records, sizeof records, "%s/RECORDS.DAT", gReplaceFolder);
        const int fd = ::open(records, O_RDWR);
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        if (fd < 0 || ::fcntl(fd, F_OFD_SETLK, &lock) != 0)
            return false;
        struct sigaction action = {};
        action.sa_handler = ReplaceOnce;
        ::sigaction(SIGALRM, &action, nullptr);
        struct itimerval every = {{1, 0}, {1, 0}};
        return ::setitimer(ITIMER_REAL, &every, nullptr) == 0;
    });
}

int gSwaps = 0;

// The second swap of a mend, the one that would swap the names back, fails.
int FailTheSwapBack(pf::PutStep step)
{
    return step == pf::PutStep::Swap && ++gSwaps == 2 ? EIO : 0;
}

// Where the names cannot be swapped back, what came to the name while the mend held no writers'
// lock (the old file is a student's that the teacher may only read) is not read: it may be another
// mend's new file, holding the old records again. It goes aside whole, and its take-in brings its
// records in once.
TEST_P(MendRecordsTest, WhatCameMeanwhileIsNotReadWhereTheNamesCannotBeSwappedBack)
{
    if (GetParam().single)
        GTEST_SKIP() << "no student may make a file in the program's folder";
    PutFile(recordsFile(), kRecords, kAnn.uid, kClassGroup, 0644);
    gFolder = records_;
    gSwaps = 0;
    const QString folder = records_;
    const records_test::ChildReport mend = records_test::RunInChild(
        [folder] {
            class_tools::SetMendStepHookForTest(MakeANewcomer);
            pf::SetPutFaultForTest(FailTheSwapBack);
            return class_tools::MendRecords({folder}) == 0;
        },
        kTeacher);
    EXPECT_TRUE(mend.output.contains(QStringLiteral("result:done"))) << mend.output.toStdString();
    ExpectMended(kRecords);
    ASSERT_EQ(Asides().size(), 1);
    EXPECT_EQ(Read(QDir(records_).filePath(Asides().front())), kElsewhere);
    const QString takeIn = command() + QStringLiteral(" --take-in ") + Asides().front();
    for (int run = 0; run < 2; ++run) {
        const Ran took = Mend(takeIn);
        EXPECT_EQ(took.status, 0) << took.output.toStdString();
        EXPECT_EQ(Read(recordsFile()), kRecords + kElsewhere);
    }
}

int gReplaced = 0;
// A classmate's program that, holding no lock, puts another file at the name each time the mend
// has looked at it: the files `.r-0`, `.r-1` ... laid ready beside it.
void ReplaceAtEachWalk(class_tools::MendStep step)
{
    if (step != class_tools::MendStep::Walked)
        return;
    (void)::rename(
        QFile::encodeName(gFolder + QStringLiteral("/.r-%1").arg(gReplaced++)).constData(),
        QFile::encodeName(gFolder + QStringLiteral("/RECORDS.DAT")).constData());
}

// A student whose program puts a new file at the name each time the mend looks, holding no lock
// (so that no wait of the mend's runs out), stops no mend: on its last try the new file takes the
// name from whatever is there, which goes aside unread, with its owner named and its take-in,
// which brings its records in.
TEST_P(MendRecordsTest, AStudentWhoKeepsReplacingTheFileWithoutALockStopsNoMend)
{
    if (GetParam().single)
        GTEST_SKIP() << "no student may make a file in the program's folder";
    PutFile(recordsFile(), kRecords, kAnn.uid, kClassGroup, 0644);
    for (int n = 0; n < 40; ++n)
        PutFile(records_ + QStringLiteral("/.r-%1").arg(n), kElsewhere, kAnn.uid, kClassGroup,
                0644);
    gFolder = records_;
    gReplaced = 0;
    const auto [done, said] = MendInChildWith(ReplaceAtEachWalk, nullptr, 0);
    EXPECT_TRUE(done) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("took the name"))) << said.toStdString();
    EXPECT_TRUE(said.contains(pf::AccountName(kAnn.uid))) << said.toStdString();
    const QString takeIn = CommandIn(said, command() + QStringLiteral(" --take-in"));
    ASSERT_FALSE(takeIn.isEmpty()) << said.toStdString();
    const Ran took = Mend(takeIn);
    EXPECT_EQ(took.status, 0) << took.output.toStdString();
    ExpectMended(kElsewhere);
}

// What a take-in adds is what RECORDS.DAT lacks, by the records' bytes: a record held n times in
// RECORDS.DAT and m times in the file taken in is there max(n, m) times after, whatever the
// file's name, the order of its records or how often it is taken in.
TEST_P(MendRecordsTest, ATakeInAddsOnlyTheRecordsTheClassesFileLacks)
{
    const QByteArray a = kRecords.left(25);
    const QByteArray b = kRecords.mid(25, 25);
    const QByteArray c = kRecords.mid(50, 25);
    const QByteArray d = "K612040102050254005003004";
    struct Case {
        const char *what;
        QByteArray records; // RECORDS.DAT
        QByteArray taken;   // the file taken in
        QByteArray after;   // RECORDS.DAT after, however often it is taken in
        int status = 0;     // the take-in's
    };
    for (const Case &t : {
             Case{"a copy of RECORDS.DAT", kRecords, kRecords, kRecords},
             Case{"a copy with one record more", kRecords, kRecords + d, kRecords + d},
             Case{"its records in another order", kRecords, c + a + b, kRecords},
             Case{"a record held more often there", a + a + b, a + a + a + d, a + a + b + a + d},
             Case{"a record held more often here", a + a + a, a + c, a + a + a + c},
             Case{"an empty RECORDS.DAT", QByteArray(), b + a + b, b + a + b},
             // Each record the program writes comes in, whatever lies beside it; a file with no
             // such record is refused.
             Case{"pieces that are no record", kRecords, kFragment + "xxxxxxxxxxxxxxxxx" + d,
                  kRecords + d},
             Case{"nothing but pieces that are no record", kRecords,
                  kFragment + "xxxxxxxxxxxxxxxxx" + QByteArray(d).replace(22, 3, "000"), kRecords,
                  1},
         }) {
        SCOPED_TRACE(t.what);
        QFile::remove(recordsFile());
        PutFile(recordsFile(), t.records, kTeacher.uid, kClassGroup, 0660);
        PutFile(records_ + QStringLiteral("/kept"), t.taken, kAnn.uid, kClassGroup, 0644);
        for (const char *name : {"kept", "kept", "renamed"}) {
            if (QLatin1String(name) == QLatin1String("renamed"))
                ASSERT_TRUE(QFile::rename(records_ + QStringLiteral("/kept"),
                                          records_ + QStringLiteral("/renamed")));
            const Ran took = Mend(command() + QStringLiteral(" --take-in ") + QLatin1String(name));
            EXPECT_EQ(took.status, t.status) << took.output.toStdString();
            ExpectMended(t.after);
        }
        EXPECT_EQ(Read(records_ + QStringLiteral("/renamed")), t.taken);
        QFile::remove(records_ + QStringLiteral("/renamed"));
    }
}

// The teacher's file a mend made can be given no second name by a student in the class folder
// (any name, one whose bytes are not UTF-8 too): the folder is the teacher's (2750). The file
// keeps its one name and every record, the next mend changes nothing, and the class saves on.
TEST_P(MendRecordsTest, AStudentGivesTheMendedFileNoSecondNameInTheClassFolder)
{
    if (GetParam().single)
        GTEST_SKIP() << "no student may make a file in the program's folder";
    for (const char *link : {"x", "$'n\\xff\\xfe'"}) {
        SCOPED_TRACE(link);
        QFile::remove(recordsFile());
        PutFile(recordsFile(), kRecords, kAnn.uid, kClassGroup, 0644);
        ASSERT_EQ(Mend(command()).status, 0);
        ExpectMended(kRecords);
        struct stat was;
        ASSERT_EQ(::stat(QFile::encodeName(recordsFile()).constData(), &was), 0);
        EXPECT_NE(RunAs(QStringLiteral("cd %1 && ln RECORDS.DAT %2").arg(records_, link), kAnn, 002,
                        QStringLiteral("/bin/bash"))
                      .status,
                  0);
        const QStringList asidesWere = Asides();
        const Ran again = Mend(command());
        EXPECT_EQ(again.status, 0) << again.output.toStdString();
        EXPECT_TRUE(again.output.contains(QStringLiteral("needs no mending")))
            << again.output.toStdString();
        struct stat is;
        ASSERT_EQ(::stat(QFile::encodeName(recordsFile()).constData(), &is), 0);
        EXPECT_EQ(is.st_ino, was.st_ino);
        EXPECT_EQ(is.st_nlink, 1u);
        EXPECT_EQ(Asides(), asidesWere);
        ExpectASaveLands(kRecords);
    }
}

// A student's own file holding a record the class lacks, given a second name that is the class's
// file's name and a line break, a carriage return or a tab (RECORDS.DAT\n), or a name that ends
// a quote after a line break, beside a first name of the student's or a name of an aside, which
// the mend keeps (so that the rm it prints is of the second name): every command the mend
// prints, pasted as printed by the teacher into dash and then into bash, twice, leaves
// RECORDS.DAT at its name with every record the class had, and runs nothing of a name. The name,
// judged to its end, is said in words, by its escapes: no command can carry it as it is.
TEST_P(MendRecordsTest, ANameEndingInALineBreakNeverTurnsAPrintedCommandOnTheClassesFile)
{
    if (GetParam().single)
        GTEST_SKIP() << "no student may make a file in the program's folder";
    const QByteArray theirs = "K612090102050254005003004";
    for (const char *first : {"mine", "RECORDS.DAT.old-x"}) {
        for (const QByteArray &name : {QByteArray("RECORDS.DAT\n"), QByteArray("RECORDS.DAT\r"),
                                       QByteArray("RECORDS.DAT\t"), QByteArray("x\n';touch P #")}) {
            SCOPED_TRACE(std::string(first) + ", " + name.toStdString());
            EmptyTheFolder();
            PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0660);
            const QString mine = records_ + u'/' + QLatin1String(first);
            PutFile(mine, theirs, kAnn.uid, kClassGroup, 0640);
            const QByteArray second = QFile::encodeName(records_) + '/' + name;
            ASSERT_EQ(::link(QFile::encodeName(mine).constData(), second.constData()), 0);
            const Ran mended = Mend(command());
            EXPECT_TRUE(mended.output.contains(pf::BoundedMessage(pf::ShellWord(second))))
                << mended.output.toStdString();
            EXPECT_FALSE(mended.output.contains(QStringLiteral("$'")))
                << mended.output.toStdString();
            QStringList printed;
            for (const QString &line : mended.output.split(u'\n'))
                if (line.startsWith(QStringLiteral("    ")) && !line.trimmed().isEmpty())
                    printed << line.trimmed();
            EXPECT_FALSE(printed.isEmpty()) << mended.output.toStdString();
            for (int round = 0; round < 2; ++round)
                for (const char *shell : {"/bin/dash", "/bin/bash"})
                    for (const QString &command : printed)
                        RunAs(QStringLiteral("cd %1 && %2").arg(pf::ShellWord(records_), command),
                              kTeacher, 002, QLatin1String(shell));
            EXPECT_TRUE(Read(recordsFile()).startsWith(kRecords)) << mended.output.toStdString();
            EXPECT_FALSE(QFileInfo::exists(records_ + QStringLiteral("/P")));
        }
    }
}

// The cases a mend meets, each run as the teacher runs it, and then every command it prints run
// as printed, by the account it names (the folder's owner, or the owner of a file it names, never
// root): the records are then byte for byte the class's, once each, and the class saves again.
TEST_P(MendRecordsTest, EveryPrintedCommandKeepsTheRecordsOnce)
{
    if (GetParam().single)
        GTEST_SKIP() << "no student may make a file in the program's folder";
    const QString other = base_.path() + QStringLiteral("/other");
    const QString othersRecords = other + QStringLiteral("/RECORDS.DAT");
    const QByteArray theirs = "K605010102050254005003004";
    struct Case {
        const char *what;
        bool stickyOnly; // a folder whose group may rename any file gives no defence
        std::function<void()> lay;
        QByteArray records; // RECORDS.DAT once every printed command has run
        std::function<void(const Ran &, const QStringList &before)> check;
        bool refused = false; // the mend changes nothing and says what to run first
    };
    pid_t replacer = -1;
    const Case cases[] = {
        {"two spellings: another class's file linked in as records.dat", false,
         [&] {
             MakeFolder(other, kTeacher.uid, kOtherGroup, 02750);
             PutFile(othersRecords, theirs, kTeacher.uid, kOtherGroup, 0660);
             PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0660);
             ASSERT_EQ(
                 StudentDid(QStringLiteral("ln %1 %2/records.dat").arg(othersRecords, records_),
                            kAnnOfTwoClasses)
                     .status,
                 0);
         },
         kRecords,
         [&](const Ran &mend, const QStringList &) {
             for (const char *said : {"records.dat", "2 names", "1 name", "saves to"})
                 EXPECT_TRUE(mend.output.contains(QLatin1String(said)))
                     << said << ": " << mend.output.toStdString();
             EXPECT_FALSE(QFileInfo::exists(records_ + QStringLiteral("/records.dat")));
             EXPECT_EQ(Read(othersRecords), theirs);
         }},
        {"two spellings, both the teacher's of one name: the other one's records come in once",
         false,
         [&] {
             PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0660);
             PutFile(records_ + QStringLiteral("/records.dat"), theirs, kTeacher.uid, kClassGroup,
                     0660);
         },
         kRecords + theirs,
         [&](const Ran &mend, const QStringList &) {
             const QStringList aside = QDir(records_).entryList(
                 {QStringLiteral("records.dat.old-*")}, QDir::Files | QDir::Hidden);
             ASSERT_EQ(aside.size(), 1) << mend.output.toStdString();
             struct stat info;
             ASSERT_EQ(::stat(QFile::encodeName(QDir(records_).filePath(aside.front())).constData(),
                              &info),
                       0);
             EXPECT_EQ(info.st_mode & 0022, 0u); // closed to the class's writes
         }},
        {"a student's file the teacher may not read, taken in, renamed back and copied", false,
         [&] {
             ASSERT_EQ(StudentDid(QStringLiteral("printf %1 > %2 && chmod 600 %2")
                                      .arg(QString::fromLatin1(kRecords), recordsFile()),
                                  kAnn, 022)
                           .status,
                       0);
         },
         kRecords,
         [&](const Ran &mend, const QStringList &) {
             // The take-in of the name it was given again, of a copy under a new name, and of
             // the file itself with its records in another order: each adds nothing.
             ASSERT_EQ(Asides().size(), 1);
             const QString asidePath = QDir(records_).filePath(Asides().front());
             const QString takeIn =
                 CommandIn(mend.output, command() + QStringLiteral(" --take-in"));
             const QString baseCommand = command() + QStringLiteral(" --take-in ");
             EXPECT_EQ(Mend(takeIn).status, 0);
             EXPECT_EQ(Read(recordsFile()), kRecords);
             ASSERT_EQ(
                 RunAs(QStringLiteral("cp %1 %2/copy").arg(asidePath, records_), kTeacher, 022)
                     .status,
                 0);
             EXPECT_EQ(Mend(baseCommand + QStringLiteral("copy")).status, 0);
             EXPECT_EQ(Read(recordsFile()), kRecords);
             const QByteArray reordered = kRecords.mid(50) + kRecords.left(50);
             ASSERT_EQ(RunAs(QStringLiteral("printf %1 > %2")
                                 .arg(QString::fromLatin1(reordered), asidePath),
                             kAnn)
                           .status,
                       0);
             EXPECT_EQ(Mend(takeIn).status, 0);
             EXPECT_EQ(Read(recordsFile()), kRecords);
         }},
        {"a student who keeps moving a new locked copy onto the name", true,
         [&] {
             PutFile(recordsFile(), kRecords, kAnn.uid, kClassGroup, 0664);
             replacer = KeepReplacing(records_);
             ASSERT_GT(replacer, 0);
         },
         kRecords,
         [&](const Ran &mend, const QStringList &) {
             EXPECT_TRUE(mend.output.contains(QStringLiteral("took the name")))
                 << mend.output.toStdString();
             EXPECT_TRUE(mend.output.contains(pf::AccountName(kAnn.uid)))
                 << mend.output.toStdString();
         }},
        // Made before the folder was closed: the records come in by the teacher's take-in of
        // the student's file, which stays where it is.
        {"a link into a folder a student made, where the records are", false,
         [&] {
             ASSERT_EQ(StudentDid(QStringLiteral("cd %1 && mkdir sub && printf %2 > "
                                                 "sub/RECORDS.DAT && ln -s sub/RECORDS.DAT "
                                                 "RECORDS.DAT")
                                      .arg(records_, QString::fromLatin1(kRecords)),
                                  kAnn, 022)
                           .status,
                       0);
         },
         kRecords,
         [&](const Ran &mend, const QStringList &) {
             EXPECT_TRUE(mend.output.contains(QStringLiteral("sub/RECORDS.DAT")))
                 << mend.output.toStdString();
             EXPECT_TRUE(mend.output.contains(pf::AccountName(kAnn.uid)))
                 << mend.output.toStdString();
         }},
        {"the class's file given a second name at a scratch name of the mend's", false,
         [&] {
             PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0660);
             ASSERT_EQ(
                 StudentDid(QStringLiteral("cd %1 && ln RECORDS.DAT .RECORDS.DAT.new-bbbbbbbbbb")
                                .arg(records_))
                     .status,
                 0);
         },
         kRecords,
         [&](const Ran &mend, const QStringList &) {
             EXPECT_TRUE(mend.output.contains(QStringLiteral(".RECORDS.DAT.new-bbbbbbbbbb")))
                 << mend.output.toStdString();
             // A second mend finds the class's file and keeps its records.
             const Ran again = Mend(command());
             EXPECT_EQ(again.status, 0) << again.output.toStdString();
             EXPECT_EQ(Read(recordsFile()), kRecords);
         }},
        {"the class's file given a second name at its journal's name", false,
         [&] {
             PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0660);
             ASSERT_EQ(
                 StudentDid(
                     QStringLiteral("cd %1 && ln RECORDS.DAT RECORDS.DAT-journal").arg(records_))
                     .status,
                 0);
         },
         kRecords,
         [&](const Ran &mend, const QStringList &) {
             EXPECT_TRUE(mend.output.contains(QStringLiteral("RECORDS.DAT-journal")))
                 << mend.output.toStdString();
             EXPECT_FALSE(QFileInfo::exists(records_ + QStringLiteral("/RECORDS.DAT-journal")));
         }},
        {"a healthy file: nothing to mend", false,
         [&] { PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0660); }, kRecords,
         [&](const Ran &mend, const QStringList &before) {
             EXPECT_TRUE(mend.output.contains(QStringLiteral("needs no mending")))
                 << mend.output.toStdString();
             EXPECT_EQ(NamesIn(records_), before);
         }},
        {"the teacher's own file with a fragment: the old one aside is closed to the class", false,
         [&] { PutFile(recordsFile(), kRecords + kFragment, kTeacher.uid, kClassGroup, 0660); },
         kRecords,
         [&](const Ran &mend, const QStringList &) {
             ASSERT_EQ(Asides().size(), 1) << mend.output.toStdString();
             struct stat aside;
             ASSERT_EQ(
                 ::stat(QFile::encodeName(QDir(records_).filePath(Asides().front())).constData(),
                        &aside),
                 0);
             EXPECT_EQ(aside.st_mode & 0022, 0u);
             // Every record the mend read is in the new file: its take-in adds nothing.
             const Ran took = Mend(command() + QStringLiteral(" --take-in ") + Asides().front());
             EXPECT_EQ(took.status, 0) << took.output.toStdString();
             EXPECT_TRUE(took.output.contains(QStringLiteral("lacks none")))
                 << took.output.toStdString();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.stickyOnly && !(GetParam().mode & S_ISVTX))
            continue;
        QDir(other).removeRecursively();
        QDir(records_ + QStringLiteral("/sub")).removeRecursively();
        for (const QString &name : NamesIn(records_))
            if (name != QLatin1String("Program"))
                QFile::remove(QDir(records_).filePath(name));
        c.lay();
        const QStringList before = NamesIn(records_);
        QElapsedTimer took;
        took.start();
        const Ran mend = Mend(command());
        // The mend waits out a lock once (10 seconds), never once for each file that comes.
        if (replacer > 0) {
            EXPECT_LT(took.elapsed(), 17000) << mend.output.toStdString();
        }
        if (replacer > 0) {
            ::kill(replacer, SIGKILL);
            ::waitpid(replacer, nullptr, 0);
            replacer = -1;
        }
        ASSERT_EQ(mend.status, c.refused ? 1 : 0) << mend.output.toStdString();
        for (const Printed &printed : PrintedIn(mend.output)) {
            SCOPED_TRACE(printed.command.toStdString());
            ASSERT_NE(printed.by, uid_t(-1)) << mend.output.toStdString();
            ASSERT_NE(printed.by, 0u) << mend.output.toStdString();
            // An rm removes a name only of a file that keeps another.
            if (printed.command.startsWith(QStringLiteral("rm"))) {
                struct stat named;
                const QString path = printed.command.section(u' ', -1).remove(u'\'');
                ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &named), 0);
                EXPECT_GE(named.st_nlink, 2u) << mend.output.toStdString();
            }
            const Ran ran = RunAs(InOwnHome(printed.command, AccountOf(printed.by)),
                                  AccountOf(printed.by), 022);
            // A take-in of a file that keeps a second name is refused, and find says so of a
            // folder it may not read: the records, checked below, tell what they did.
            if (!printed.command.contains(QStringLiteral("--take-in")) &&
                !printed.command.startsWith(QStringLiteral("find "))) {
                EXPECT_EQ(ran.status, 0) << ran.output.toStdString();
            }
        }
        EXPECT_EQ(Read(recordsFile()), c.records) << mend.output.toStdString();
        c.check(mend, before);
        // Every take-in printed, run once more, brings nothing in again.
        for (const Printed &printed : PrintedIn(mend.output))
            if (printed.command.contains(QStringLiteral("--take-in")))
                RunAs(printed.command, kTeacher);
        EXPECT_EQ(Read(recordsFile()), c.records);
        ExpectASaveLands(c.records);
    }
}

// A second name given to RECORDS.DAT, in a student's home, while the mend or the take-in waits
// for the lock a student's script holds on it, is found once the lock is let go: the mend reads
// the class's file without changing it and carries every record into the new one, saying that the
// other name keeps the old file for whoever holds it (with the find that looks for it); the
// take-in adds nothing to a file of several names.
TEST_P(MendRecordsTest, ASecondNameGivenWhileTheLockIsWaitedForIsFound)
{
    const QString keep = home_ + QStringLiteral("/keep");
    const QString kept = records_ + QStringLiteral("/kept");
    const QByteArray more = "K605010102050254005003004";
    for (const bool takeIn : {false, true}) {
        SCOPED_TRACE(takeIn ? "the take-in" : "the mend");
        QFile::remove(keep);
        QFile::remove(recordsFile());
        QFile::remove(kept);
        for (const QString &aside : Asides())
            QFile::remove(QDir(records_).filePath(aside));
        PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0660);
        PutFile(kept, more, kTeacher.uid, kClassGroup, 0640);
        const pid_t holder =
            records_test::HoldWriteLockAs(kAnn, QFile::encodeName(recordsFile()), F_SETLK);
        ASSERT_GT(holder, 0);
        QProcess run;
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.setChildProcessModifier([] { records_test::BecomeOrExit(kTeacher); });
        run.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"),
                   command() + (takeIn ? QStringLiteral(" --take-in kept") : QString())});
        ASSERT_TRUE(run.waitForStarted());
        ::usleep(1500 * 1000);
        ASSERT_EQ(RunAs(QStringLiteral("ln %1 %2").arg(recordsFile(), keep), kAnn).status, 0);
        ::kill(holder, SIGKILL);
        ::waitpid(holder, nullptr, 0);
        ASSERT_TRUE(run.waitForFinished(pf::test::kHangLimitMs));
        const QString output = QString::fromLocal8Bit(run.readAll());
        EXPECT_EQ(Read(keep), kRecords);
        if (takeIn) {
            EXPECT_EQ(run.exitCode(), 1) << output.toStdString();
            EXPECT_EQ(Read(recordsFile()), kRecords);
            EXPECT_EQ(Read(kept), more);
            continue;
        }
        EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
        ExpectMended(kRecords);
        EXPECT_TRUE(output.contains(QStringLiteral("2 names"))) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("-xdev -samefile"))) << output.toStdString();
    }
}

// A student who, while the mend waits for the lock the student's script holds, puts another file
// at the name: once the lock is had, the mend finds the name no longer leads to the file it
// holds, and mends what is there now, never the file that left the name.
TEST_P(MendRecordsTest, AFileReplacedWhileTheLockIsWaitedForIsNotMendedAsTheOldOne)
{
    if (GetParam().single)
        GTEST_SKIP() << "no student may make a file in the program's folder";
    const QByteArray more = "K605010102050254005003004";
    PutFile(recordsFile(), kRecords, kAnn.uid, kClassGroup, 0664);
    PutFile(records_ + QStringLiteral("/next"), more, kAnn.uid, kClassGroup, 0664);
    const pid_t holder =
        records_test::HoldWriteLockAs(kAnn, QFile::encodeName(recordsFile()), F_SETLK);
    ASSERT_GT(holder, 0);
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.setChildProcessModifier([] { records_test::BecomeOrExit(kTeacher); });
    run.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command()});
    ASSERT_TRUE(run.waitForStarted());
    ::usleep(1500 * 1000);
    // Another program of the teacher's, who alone makes names in the class folder.
    ASSERT_EQ(RunAs(QStringLiteral("cd %1 && mv next RECORDS.DAT").arg(records_), kTeacher).status,
              0);
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ASSERT_TRUE(run.waitForFinished(pf::test::kHangLimitMs));
    const QString output = QString::fromLocal8Bit(run.readAll());
    EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
    ExpectMended(more);
}

int gRemovals = 0;
// Every removal of a scratch name fails.
int FailTheRemoval(pf::PutStep step)
{
    return step == pf::PutStep::Remove && ++gRemovals > 0 ? EIO : 0;
}

// Where the names were swapped back but the new file cannot then be removed from its scratch name,
// the mend does not start again as if nothing were left: it says where its new file stays and
// ends with a failure, the class's file at its name as it was.
TEST_P(MendRecordsTest, ANewFileLeftAfterTheSwapBackIsSaid)
{
    if (GetParam().single)
        GTEST_SKIP() << "no student may make a file in the program's folder";
    PutFile(recordsFile(), kRecords, kAnn.uid, kClassGroup, 0644);
    gFolder = records_;
    gRemovals = 0;
    const auto [failed, said] = MendInChildWith(MakeANewcomer, FailTheRemoval, 1);
    EXPECT_TRUE(failed) << said.toStdString();
    for (const char *part : {"is left at", "failed: Input/output error", "rm -- "})
        EXPECT_TRUE(said.contains(QLatin1String(part))) << part << ": " << said.toStdString();
    EXPECT_EQ(Read(recordsFile()), kElsewhere);
}

// The take-in adds only to a RECORDS.DAT of the teacher's own, of one name: into a student's, or
// one with a second name, it takes nothing in, and nothing changes.
TEST_P(MendRecordsTest, TheTakeInAddsOnlyToTheTeachersFileOfOneName)
{
    if (GetParam().single)
        GTEST_SKIP() << "no student may make a file in the program's folder";
    const QString kept = records_ + QStringLiteral("/kept");
    const QString keep = home_ + QStringLiteral("/keep");
    const QByteArray more = "K605010102050254005003004";
    for (const bool studentsOwn : {true, false}) {
        SCOPED_TRACE(studentsOwn ? "a student's RECORDS.DAT" : "a RECORDS.DAT of two names");
        QFile::remove(recordsFile());
        QFile::remove(keep);
        QFile::remove(kept);
        PutFile(kept, more, kTeacher.uid, kClassGroup, 0640);
        PutFile(recordsFile(), kRecords, studentsOwn ? kAnn.uid : kTeacher.uid, kClassGroup, 0660);
        if (!studentsOwn) {
            ASSERT_EQ(RunAs(QStringLiteral("ln %1 %2").arg(recordsFile(), keep), kAnn).status, 0);
        }
        const Ran took = Mend(command() + QStringLiteral(" --take-in kept"));
        EXPECT_EQ(took.status, 1) << took.output.toStdString();
        EXPECT_EQ(Read(recordsFile()), kRecords);
        EXPECT_EQ(Read(kept), more);
    }
}

// Runs every command a message prints, as printed, by the account it names, in order; what each
// said is appended to *said.
void RunPrinted(const QString &message, QString *said = nullptr)
{
    for (const Printed &printed : PrintedIn(message)) {
        ASSERT_NE(printed.by, uid_t(-1)) << message.toStdString();
        ASSERT_NE(printed.by, 0u) << message.toStdString();
        const Ran ran =
            RunAs(InOwnHome(printed.command, AccountOf(printed.by)), AccountOf(printed.by), 022);
        if (said)
            *said += ran.output;
    }
}

// A mend stopped (Ctrl+C, SIGTERM) just after the old file went aside, or killed just after its
// swap, leaves a file it did not read (a student's file it may not read, or the class's file with
// a classmate's second name in the classmate's home, which the classmate has removed since) aside
// or at its scratch name, holding the class's records: the next mend, which finds a healthy empty
// RECORDS.DAT, names that file from the folder as it is, with its owner's command and its
// take-in, and those, run as printed, bring every record back once.
TEST_P(MendRecordsTest, WhatAStoppedMendLeftUnreadIsNamedByTheNext)
{
    if (GetParam().single)
        GTEST_SKIP() << "no student may make a file in the program's folder";
    using records_test::MendMoment;
    struct Case {
        const char *what;
        bool linked; // the class's file Ann gave a second name at home, else Ann's own 0600 file
        MendMoment moment;
        int signal;
    };
    for (const Case &c : {
             Case{"Ann's own file, SIGTERM just after the aside", false, MendMoment::Aside,
                  SIGTERM},
             Case{"Ann's own file, Ctrl+C just after the aside", false, MendMoment::Aside, SIGINT},
             Case{"Ann's own file, kill -9 just after the swap", false, MendMoment::Swapped,
                  SIGKILL},
             Case{"a linked file, Ctrl+C just after the aside", true, MendMoment::Aside, SIGINT},
             Case{"a linked file, kill -9 just after the swap", true, MendMoment::Swapped, SIGKILL},
         }) {
        SCOPED_TRACE(c.what);
        for (const QString &name : NamesIn(records_))
            if (name != QLatin1String("Program"))
                QFile::remove(QDir(records_).filePath(name));
        const QString annsName = home_ + QStringLiteral("/RECORDS.DAT.mine");
        QFile::remove(annsName);
        if (c.linked) {
            PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0660);
            ASSERT_EQ(
                RunAs(QStringLiteral("cd %1 && ln RECORDS.DAT %2").arg(records_, annsName), kAnn)
                    .status,
                0);
        } else {
            PutFile(recordsFile(), kRecords, kAnn.uid, kClassGroup, 0600);
        }
        {
            records_test::ToolChild stopped({QStringLiteral("mend-records"), records_},
                                            {kTeacher, program_, c.moment, -1});
            ASSERT_TRUE(stopped.waiting());
            stopped.signal(c.signal);
            stopped.goOn();
            const records_test::ToolEnded ended = stopped.end();
            ASSERT_TRUE(WIFSIGNALED(ended.status) || WIFEXITED(ended.status)) << ended.status;
            if (c.signal != SIGKILL) {
                EXPECT_TRUE(ended.said.contains(command())) << ended.said.toStdString();
            }
        }
        // The class's own file of two names was read and carried before the stop: nothing is
        // left unread.
        EXPECT_EQ(Read(recordsFile()), c.linked ? kRecords : QByteArray());
        if (c.linked) {
            ASSERT_EQ(RunAs(QStringLiteral("rm -- %1").arg(annsName), kAnn).status, 0);
        }
        const Ran next = Mend(command());
        ASSERT_EQ(next.status, 0) << next.output.toStdString();
        EXPECT_EQ(next.output.contains(QStringLiteral("--take-in")), !c.linked)
            << next.output.toStdString();
        if (!c.linked) {
            EXPECT_TRUE(next.output.contains(pf::AccountName(kAnn.uid)))
                << next.output.toStdString();
            EXPECT_TRUE(next.output.contains(QStringLiteral("may not read")))
                << next.output.toStdString();
        }
        RunPrinted(next.output);
        EXPECT_EQ(Read(recordsFile()), kRecords) << next.output.toStdString();
        // Once they are in, the mend names nothing more.
        const Ran after = Mend(command());
        EXPECT_FALSE(after.output.contains(QStringLiteral("--take-in")))
            << after.output.toStdString();
        EXPECT_EQ(Read(recordsFile()), kRecords);
    }
}

// A student's own records under a name the tools use for something else: the journal's name
// (which keeps every take-in out while it is there, so the mend puts it aside, keeping a healthy
// RECORDS.DAT), the old ledger's name, a scratch name, a name the student chose; readable by the
// teacher or not, of one name or of two. The mend names each with its owner's command and its
// take-in, never taking an unread file for an empty one, and the commands, run as printed, bring
// every record in once.
TEST_P(MendRecordsTest, RecordsUnderEveryNameTheToolsUseAreNamedAndComeIn)
{
    if (GetParam().single)
        GTEST_SKIP() << "no student may make a file in the program's folder";
    const QByteArray ann = "K605010102050254005003004";
    const QByteArray ben = "K605020102050254005003004";
    struct Case {
        const char *name;
        mode_t mode;
        const char *secondName; // or nullptr
    };
    for (const Case &c : {
             Case{"RECORDS.DAT-journal", 0600, nullptr},
             Case{"RECORDS.DAT-journal", 0660, nullptr},
             Case{"RECORDS.DAT-taken-in", 0600, nullptr},
             Case{"RECORDS.DAT-taken-in", 0660, "RECORDS.DAT.keep"},
             Case{".RECORDS.DAT.new-zzzzzzzzzz", 0600, nullptr},
             Case{".RECORDS.DAT.new-zzzzzzzzzz", 0660, "records.dat.mine"},
             Case{"records.dat.mine", 0600, nullptr},
         }) {
        SCOPED_TRACE(std::string(c.name) + (c.secondName ? " with a second name" : "") +
                     (c.mode == 0600 ? ", 0600" : ", 0660"));
        for (const QString &name : NamesIn(records_))
            if (name != QLatin1String("Program"))
                QFile::remove(QDir(records_).filePath(name));
        PutFile(recordsFile(), kRecords + ben, kTeacher.uid, kClassGroup, 0660);
        // Ann's own RECORDS.DAT from before, a record of hers the class lacks, and one twice.
        const QString path = QDir(records_).filePath(QLatin1String(c.name));
        PutFile(path, ann + kRecords + ben + ben, kAnn.uid, kClassGroup, c.mode);
        if (c.secondName) {
            ASSERT_EQ(
                StudentDid(QStringLiteral("cd %1 && ln -- %2 %3")
                               .arg(records_, QLatin1String(c.name), QLatin1String(c.secondName)))
                    .status,
                0);
        }
        const Ran mend = Mend(command());
        ASSERT_EQ(mend.status, 0) << mend.output.toStdString();
        EXPECT_TRUE(mend.output.contains(pf::AccountName(kAnn.uid))) << mend.output.toStdString();
        EXPECT_FALSE(mend.output.contains(QStringLiteral("holding 0 records")));
        if (c.mode == 0600) {
            EXPECT_TRUE(mend.output.contains(QStringLiteral("open-to-class")))
                << mend.output.toStdString();
        }
        QString said;
        RunPrinted(mend.output, &said);
        // A file of the journal's name goes aside first: the take-in is named by the next mend.
        if (!mend.output.contains(QStringLiteral("--take-in"))) {
            const Ran again = Mend(command());
            RunPrinted(again.output, &said);
        }
        const QByteArray held = Read(recordsFile());
        EXPECT_EQ(held.size(), (kRecords + ben + ben + ann).size())
            << mend.output.toStdString() << said.toStdString();
        EXPECT_EQ(held.count(ben), 2) << mend.output.toStdString() << said.toStdString();
        EXPECT_EQ(held.count(ann), 1) << mend.output.toStdString() << said.toStdString();
    }
}

// Records (25 bytes each, distinct) from `first`, `count` of them.
QByteArray ManyRecords(qint64 first, qint64 count)
{
    return records_test::WrittenRecords(first, count);
}

// Files already taken in stay until the teacher removes them, holding nothing the class lacks:
// however many there are, they never keep a later file that holds records the class lacks from
// being named with its take-in.
TEST_P(MendRecordsTest, FilesTakenInNeverKeepTheRestFromBeingNamed)
{
    if (GetParam().single)
        GTEST_SKIP() << "no student may make a file in the program's folder";
    const QByteArray more = "K605010102050254005003004";
    PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0660);
    for (int i = 0; i < 200; ++i)
        PutFile(records_ + QStringLiteral("/RECORDS.DAT.copy%1").arg(i, 3, 10, QLatin1Char('0')),
                kRecords, kTeacher.uid, kClassGroup, 0640);
    PutFile(records_ + QStringLiteral("/RECORDS.DAT.zz-last"), kRecords + more, kTeacher.uid,
            kClassGroup, 0640);
    const Ran mend = Mend(command());
    ASSERT_EQ(mend.status, 0) << mend.output.toStdString();
    EXPECT_TRUE(mend.output.contains(QStringLiteral("RECORDS.DAT.zz-last")))
        << mend.output.toStdString();
    EXPECT_FALSE(mend.output.contains(QStringLiteral("RECORDS.DAT.copy")))
        << mend.output.toStdString();
    RunPrinted(mend.output);
    EXPECT_EQ(Read(recordsFile()), kRecords + more);
}

// `count` empty files, `prefix` and a number, made in the folder at `path` by this account: made
// through one open folder, as fast as a student's loop makes them.
void MakeEmptyFiles(const QString &path, const QByteArray &prefix, int count)
{
    const int folder =
        ::open(QFile::encodeName(path).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    for (int i = 0; i < count; ++i) {
        const QByteArray name = prefix + QByteArray::number(i);
        const int fd = ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0640);
        ASSERT_GE(fd, 0) << name.constData();
        ::close(fd);
    }
    ::close(folder);
}

// Every file of the class folder is judged by what it holds, never by its name nor by how many
// lie beside it: a student's file that holds records the class lacks is named with its owner, its
// owner's command (where the teacher may not read it) and its take-in, under any name a student
// or a file manager gives it, at 0660 and 0600, beside thousands of empty look-alikes or tens of
// thousands of other files; a single record the class lacks counts. Those commands, run as
// printed, bring each record in once, and the next mend names nothing. While a file the mend
// could not read is there, it never says that RECORDS.DAT needs no mending.
TEST_P(MendRecordsTest, EveryFileIsJudgedByWhatItHoldsWhateverItsNameAndNumber)
{
    if (GetParam().single)
        GTEST_SKIP() << "no student may make a file in the program's folder";
    const QByteArray three = "K605010102050254005003004"
                             "K605020102050254005003004"
                             "K605030102050254005003004";
    const QByteArray one = three.left(25);
    struct Case {
        const char *name;
        QByteArray holds;   // the records of it the class lacks
        const char *beside; // the prefix of the empty files beside it, or nullptr
        int besideCount;
        bool alone = false; // it holds them alone, else after the class's own
    };
    std::vector<Case> cases;
    for (const char *name : {"Copy of RECORDS.DAT", "RECORDS (copy).DAT", "records dat",
                             "RECORDS_DAT", ".RECORDS.DAT.new-mine", ".RECORDS.DAT.old-x",
                             "RECORDS.DAT (1)", "RECORDS.DAT copy", "notes"})
        cases.push_back({name, three, nullptr, 0});
    // A file of exactly one record: a visit a stopped mend stranded.
    cases.push_back({"RECORDS.DAT.one", one, nullptr, 0, true});
    cases.push_back({"RECORDS.DAT.mine", three, "RECORDS.DAT.junk", 2000});
    cases.push_back({"zz-mine", three, "f", 40000});
    for (const Case &c : cases) {
        for (const mode_t mode : {mode_t(0660), mode_t(0600)}) {
            if (c.besideCount > 0 && mode == 0600)
                continue; // the number beside it, not the mode, is what these cases try
            SCOPED_TRACE(std::string(c.name) + (mode == 0600 ? ", 0600" : ", 0660") +
                         (c.beside ? ", beside " + std::to_string(c.besideCount) + " files"
                                   : std::string()));
            EmptyTheFolder();
            PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0660);
            // The file that holds records first, then the files beside it: a folder listed newest
            // first lists it last.
            const QString path = QDir(records_).filePath(QLatin1String(c.name));
            PutFile(path, c.alone ? c.holds : kRecords + c.holds, kAnn.uid, kClassGroup, mode);
            if (c.beside)
                MakeEmptyFiles(records_, c.beside, c.besideCount);
            const Ran mend = Mend(command());
            ASSERT_EQ(mend.status, 0) << mend.output.left(3000).toStdString();
            const QString said = mend.output.left(3000);
            EXPECT_TRUE(mend.output.contains(pf::ShellWord(path))) << said.toStdString();
            EXPECT_TRUE(mend.output.contains(pf::AccountName(kAnn.uid))) << said.toStdString();
            EXPECT_TRUE(mend.output.contains(QStringLiteral("--take-in"))) << said.toStdString();
            if (mode == 0600) {
                EXPECT_TRUE(mend.output.contains(QStringLiteral("open-to-class")))
                    << said.toStdString();
                EXPECT_FALSE(mend.output.contains(QStringLiteral("needs no mending")))
                    << said.toStdString();
            } else {
                EXPECT_TRUE(mend.output.contains(QStringLiteral("holds %1 RECORDS.DAT lacks")
                                                     .arg(c.holds.size() == 25
                                                              ? QStringLiteral("1 record")
                                                              : QStringLiteral("3 records"))))
                    << said.toStdString();
            }
            RunPrinted(mend.output);
            EXPECT_EQ(Read(recordsFile()), kRecords + c.holds) << said.toStdString();
            const Ran after = Mend(command());
            EXPECT_FALSE(after.output.contains(QStringLiteral("--take-in")))
                << after.output.left(3000).toStdString();
            EXPECT_TRUE(after.output.contains(QStringLiteral("needs no mending")))
                << after.output.left(3000).toStdString();
        }
    }
    EmptyTheFolder();
}

// What one message names and what one mend reads are bounded, and each bound is said, never
// hiding a file: files that hold records the class lacks past the number one message names are
// counted, with the mend that names the next, and run as printed the commands bring every record
// in; a file past what one mend reads (large files before it) is named unread with its take-in,
// and the mend does not say that RECORDS.DAT needs no mending.
TEST_P(MendRecordsTest, TheBoundsOfWhatIsSaidAndReadAreSaidAndHideNothing)
{
    if (GetParam().single)
        GTEST_SKIP() << "no student may make a file in the program's folder";
    PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0660);
    const QByteArray lacking = ManyRecords(1000, 30);
    for (int i = 0; i < 30; ++i)
        PutFile(records_ + QStringLiteral("/saved-%1").arg(i, 2, 10, QLatin1Char('0')),
                lacking.mid(i * 25, 25), kAnn.uid, kClassGroup, 0640);
    const Ran first = Mend(command());
    ASSERT_EQ(first.status, 0) << first.output.toStdString();
    EXPECT_TRUE(first.output.contains(QStringLiteral("6 more files that hold records")))
        << first.output.toStdString();
    QString said;
    RunPrinted(first.output, &said);
    const Ran second = Mend(command());
    RunPrinted(second.output, &said);
    EXPECT_EQ(Read(recordsFile()), kRecords + lacking) << said.toStdString();

    EmptyTheFolder();
    PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0660);
    // Large files of the teacher's own (sparse: they take no room), holding no record, read
    // first, and then a file that holds one.
    for (int i = 0; i < 16; ++i) {
        const QString big = records_ + QStringLiteral("/big-%1").arg(i, 2, 10, QLatin1Char('0'));
        PutFile(big, QByteArray(), kTeacher.uid, kClassGroup, 0640);
        ASSERT_EQ(::truncate(QFile::encodeName(big).constData(), pf::kMaxRecordFileBytes), 0);
    }
    const QByteArray more = "K605010102050254005003004";
    PutFile(records_ + QStringLiteral("/zz-last"), more, kAnn.uid, kClassGroup, 0640);
    const Ran bounded = Mend(command());
    ASSERT_EQ(bounded.status, 0) << bounded.output.toStdString();
    EXPECT_TRUE(bounded.output.contains(QStringLiteral("zz-last")) &&
                bounded.output.contains(QStringLiteral("was not read")))
        << bounded.output.toStdString();
    EXPECT_FALSE(bounded.output.contains(QStringLiteral("needs no mending")))
        << bounded.output.toStdString();
    RunPrinted(bounded.output);
    EXPECT_EQ(Read(recordsFile()), kRecords + more);
    EmptyTheFolder();
}

// A take-in of a file past the bound of a records file: RECORDS.DAT keeps the room for the class's
// saves that a mend keeps, 4 MiB below the bound (the oldest of the records it lacks are left
// out, and said with the take-in that brings them in once there is room), and what lay past the
// bound, which no tool reads, is said, never taken for records RECORDS.DAT holds.
TEST_P(MendRecordsTest, ATakeInStopsAtTheBoundAndSaysWhatLayPast)
{
    if (GetParam().single)
        GTEST_SKIP() << "one layout is enough for a file of 64 MiB";
    const qint64 within = pf::kMaxRecordFileBytes / 25;
    const QByteArray big = ManyRecords(0, within + 100);
    const qint64 past = big.size() - pf::kMaxRecordFileBytes;
    PutFile(records_ + QStringLiteral("/big"), big, kTeacher.uid, kClassGroup, 0640);
    PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0660);
    const Ran took = Mend(command() + QStringLiteral(" --take-in big"));
    EXPECT_EQ(took.status, 0) << took.output.toStdString();
    const QByteArray held = Read(recordsFile());
    EXPECT_LE(held.size(), pf::kMaxRecordFileBytes);
    const qint64 room = (pf::kMaxRecordFileBytes - (qint64(4) << 20) - kRecords.size()) / 25;
    EXPECT_EQ(held.size(), kRecords.size() + room * 25);
    EXPECT_TRUE(held.startsWith(kRecords));
    EXPECT_TRUE(held.endsWith(big.mid((within - 1) * 25, 25)));
    EXPECT_TRUE(took.output.contains(QStringLiteral("The oldest %1 records").arg(within - room)) &&
                took.output.contains(QStringLiteral("--take-in big")))
        << took.output.left(2000).toStdString();
    EXPECT_FALSE(took.output.contains(QStringLiteral("room for 0 records")))
        << took.output.left(2000).toStdString();
    EXPECT_TRUE(took.output.contains(QStringLiteral("%1 bytes").arg(past)) &&
                took.output.contains(QStringLiteral("not read")))
        << took.output.left(2000).toStdString();
    EXPECT_FALSE(took.output.contains(QStringLiteral("lacks none")));
    // A file whose records within the bound RECORDS.DAT holds already: nothing within it is
    // lacking, and what lay past is said, not "every one".
    QFile::remove(recordsFile());
    QFile::remove(records_ + QStringLiteral("/big"));
    PutFile(recordsFile(), big.left(within * 25), kTeacher.uid, kClassGroup, 0660);
    PutFile(records_ + QStringLiteral("/big"), big, kTeacher.uid, kClassGroup, 0640);
    const Ran again = Mend(command() + QStringLiteral(" --take-in big"));
    EXPECT_EQ(again.status, 0) << again.output.left(2000).toStdString();
    EXPECT_TRUE(again.output.contains(QStringLiteral("not read")))
        << again.output.left(2000).toStdString();
    EXPECT_EQ(Read(recordsFile()), big.left(within * 25));
}

// A take-in held up is refused naming what holds it up, with its owner: a student's journal
// beside RECORDS.DAT; the mend then printed puts that journal aside and keeps the healthy
// RECORDS.DAT, and the take-in runs.
TEST_P(MendRecordsTest, ATakeInHeldUpNamesWhatHoldsItUp)
{
    if (GetParam().single)
        GTEST_SKIP() << "no student may make a file in the program's folder";
    const QByteArray more = "K605010102050254005003004";
    PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0660);
    PutFile(records_ + QStringLiteral("/kept"), more, kTeacher.uid, kClassGroup, 0640);
    PutFile(records_ + QStringLiteral("/RECORDS.DAT-journal"), QByteArray(), kAnn.uid, kClassGroup,
            0600);
    struct stat before;
    ASSERT_EQ(::stat(QFile::encodeName(recordsFile()).constData(), &before), 0);
    const Ran took = Mend(command() + QStringLiteral(" --take-in kept"));
    EXPECT_EQ(took.status, 1);
    EXPECT_TRUE(took.output.contains(QStringLiteral("RECORDS.DAT-journal")) &&
                took.output.contains(pf::AccountName(kAnn.uid)))
        << took.output.toStdString();
    RunPrinted(took.output);
    EXPECT_EQ(Read(recordsFile()), kRecords + more);
    EXPECT_FALSE(QFileInfo::exists(records_ + QStringLiteral("/RECORDS.DAT-journal")));

    // The class's file given a second name like its own: the refusal names the file, and no
    // command it prints removes the class's name, which would leave its records under the
    // student's name alone (a later mend would make the class a new, empty file).
    ASSERT_EQ(
        StudentDid(QStringLiteral("cd %1 && ln RECORDS.DAT RECORDS.DAT.mine").arg(records_)).status,
        0);
    const Ran refused = Mend(command() + QStringLiteral(" --take-in kept"));
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.output.contains(QStringLiteral("2 names"))) << refused.output.toStdString();
    for (const Printed &printed : PrintedIn(refused.output)) {
        EXPECT_FALSE(printed.command.startsWith(QStringLiteral("rm")) &&
                     printed.command.endsWith(QStringLiteral("/RECORDS.DAT")))
            << refused.output.toStdString();
    }

    // A classmate's program that holds the lock of RECORDS.DAT all the while the take-in waits:
    // the refusal names that process and its account.
    ASSERT_EQ(
        ::unlink(QFile::encodeName(records_ + QStringLiteral("/RECORDS.DAT.mine")).constData()), 0);
    const pid_t holder =
        records_test::HoldWriteLockAs(kBen, QFile::encodeName(recordsFile()), F_SETLK);
    ASSERT_GT(holder, 0) << "the lock was not taken";
    const Ran locked = Mend(command() + QStringLiteral(" --take-in kept"));
    EXPECT_EQ(locked.status, 1);
    EXPECT_TRUE(locked.output.contains(QStringLiteral("process %1").arg(holder)))
        << locked.output.toStdString();
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
}

// A save under way in a file that comes to the name once the records are copied: a process of
// the class holds the file's lock while it writes a record in two parts, a moment apart.
void MakeANewcomerMidSave(class_tools::MendStep step)
{
    if (step != class_tools::MendStep::Copied)
        return;
    const QByteArray name = QFile::encodeName(gFolder + QStringLiteral("/RECORDS.DAT"));
    (void)::rename(name.constData(),
                   QFile::encodeName(gFolder + QStringLiteral("/moved")).constData());
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0)
        return;
    if (::fork() == 0) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0660);
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        if (fd < 0 || ::fcntl(fd, F_OFD_SETLK, &lock) != 0)
            ::_exit(1);
        (void)!::pwrite(fd, kElsewhere.constData(), 10, 0);
        (void)!::write(ready[1], "x", 1);
        ::usleep(300 * 1000);
        (void)!::pwrite(fd, kElsewhere.constData() + 10, kElsewhere.size() - 10, 10);
        ::_exit(0); // the lock goes with the process
    }
    ::close(ready[1]);
    char byte = 0;
    (void)!::read(ready[0], &byte, 1);
    ::close(ready[0]);
}

// What comes to the name while the mend holds the writers' lock is read only under its own lock:
// a save under way there finishes first, and its whole record is in the new file, never half.
TEST_P(MendRecordsTest, ASaveUnderWayInWhatCameToTheNameIsReadWhole)
{
    PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0664);
    gFolder = records_;
    const auto [ended, said] = MendInChildWith(MakeANewcomerMidSave, nullptr, 0);
    EXPECT_TRUE(ended) << said.toStdString();
    ExpectMended(kRecords + kElsewhere);
    EXPECT_TRUE(said.contains(QStringLiteral("1 record saved while it was mended")))
        << said.toStdString();
    EXPECT_EQ(Read(records_ + QStringLiteral("/moved")), kRecords);
}

// The folder is shut to reading once the new file has the name, so that flushing it (which opens
// it to read) fails.
void ShutTheFolderToReading(class_tools::MendStep step)
{
    struct stat info;
    if (step == class_tools::MendStep::Swapped &&
        ::stat(QFile::encodeName(gFolder).constData(), &info) == 0)
        (void)::chmod(QFile::encodeName(gFolder).constData(), info.st_mode & 07333);
}

// A folder that could not be flushed after the swap is said, by the mend and by the take-in
// alike, with the mend to run again, and the run ends with a failure: after a power cut the new
// file may not be at its name.
TEST_P(MendRecordsTest, AFolderThatCouldNotBeFlushedIsSaid)
{
    const QByteArray more = "K605010102050254005003004";
    for (const bool takeIn : {false, true}) {
        SCOPED_TRACE(takeIn ? "the take-in" : "the mend");
        for (const QString &name : QDir(records_).entryList(
                 {QStringLiteral("RECORDS.DAT*"), QStringLiteral("kept")}, QDir::Files))
            QFile::remove(QDir(records_).filePath(name));
        PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, takeIn ? 0660 : 0664);
        PutFile(records_ + QStringLiteral("/kept"), more, kTeacher.uid, kClassGroup, 0640);
        gFolder = records_;
        const auto [ended, said] = MendInChildWith(ShutTheFolderToReading, nullptr, 1,
                                                   takeIn ? QStringLiteral("kept") : QString());
        ASSERT_EQ(::chmod(QFile::encodeName(records_).constData(), GetParam().mode), 0);
        EXPECT_TRUE(ended) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("could not be flushed"))) << said.toStdString();
        EXPECT_TRUE(said.contains(command())) << said.toStdString();
        EXPECT_EQ(Read(recordsFile()), takeIn ? kRecords + more : kRecords);
    }
}

// A classmate's own file in a folder of theirs in the class folder, and the link to it a
// classmate puts at the name once the records are copied.
QString gLinkTarget;
void PutALinkAtTheName(class_tools::MendStep step)
{
    if (step != class_tools::MendStep::Copied)
        return;
    const QByteArray name = QFile::encodeName(gFolder + QStringLiteral("/RECORDS.DAT"));
    (void)::rename(name.constData(),
                   QFile::encodeName(gFolder + QStringLiteral("/moved")).constData());
    (void)::symlink(QFile::encodeName(gLinkTarget).constData(), name.constData());
}

// A link that comes to the name while the mend copies is said as one found at the start is:
// where it leads, what is there (a classmate's file in a folder of theirs in the class folder,
// from before it was closed) and its take-in; run as printed, twice, it brings the records saved
// through the link in, once.
TEST_P(MendRecordsTest, ALinkPutAtTheNameWhileTheMendCopiesIsNamedWithWhereItLeads)
{
    if (GetParam().single)
        GTEST_SKIP() << "no student may move a file into the program's folder";
    const QString shared = records_ + QStringLiteral("/ann-shared");
    MakeFolder(shared, kAnn.uid, kAnn.gid, 0755);
    gLinkTarget = shared + QStringLiteral("/mine");
    PutFile(gLinkTarget, kElsewhere, kAnn.uid, kAnn.gid, 0644);
    PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0664);
    gFolder = records_;
    const auto [ended, said] = MendInChildWith(PutALinkAtTheName, nullptr, 0);
    EXPECT_TRUE(ended) << said.toStdString();
    ExpectMended(kRecords);
    EXPECT_TRUE(said.contains(gLinkTarget)) << said.toStdString();
    EXPECT_TRUE(said.contains(pf::AccountName(kAnn.uid))) << said.toStdString();
    // The teacher's take-in of the student's file, which stays where it is.
    const QList<Printed> printed = PrintedIn(said);
    ASSERT_EQ(printed.size(), 1) << said.toStdString();
    EXPECT_EQ(printed[0].command, command() + QStringLiteral(" --take-in ann-shared/mine"))
        << said.toStdString();
    EXPECT_EQ(printed[0].by, kTeacher.uid) << said.toStdString();
    RunPrinted(said);
    RunPrinted(said);
    EXPECT_EQ(Read(recordsFile()), kRecords + kElsewhere);
    EXPECT_EQ(Read(gLinkTarget), kElsewhere);
}

// A program that holds a reader's lock on RECORDS.DAT of the kind the program takes (per open
// file, which the system names no process for) holds a take-in up: the refusal names the file's
// owner, the process where this account may see it, and the mend, which no such lock stops and
// after which the take-in goes on.
TEST_P(MendRecordsTest, ATakeInHeldUpByAReadersLockGivesTheMend)
{
    if (GetParam().single)
        GTEST_SKIP() << "the lock is on the file, whatever folder holds it: one layout tries it";
    const QByteArray more = "K605010102050254005003004";
    PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0660);
    PutFile(records_ + QStringLiteral("/kept"), more, kTeacher.uid, kClassGroup, 0640);
    const QByteArray path = QFile::encodeName(recordsFile());
    const auto readersLock = [path] {
        // A process of its own account that made itself dumpable may be looked at by it.
        ::prctl(PR_SET_DUMPABLE, 1);
        const int fd = ::open(path.constData(), O_RDONLY);
        struct flock lock = {};
        lock.l_type = F_RDLCK;
        lock.l_whence = SEEK_SET;
        return fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
    };

    // Each holder ends with the test, however it ends.
    struct Holder {
        pid_t pid;
        ~Holder()
        {
            if (pid > 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        }
    };

    // A classmate's: the teacher may not look at it, and is given the mend.
    Holder ann{records_test::HoldAs(kAnn, readersLock)};
    ASSERT_GT(ann.pid, 0) << "the lock was not taken";
    const Ran held = Mend(command() + QStringLiteral(" --take-in kept"));
    EXPECT_EQ(held.status, 1);
    EXPECT_TRUE(held.output.contains(QStringLiteral("reader's lock"))) << held.output.toStdString();
    EXPECT_TRUE(held.output.contains(pf::AccountName(kTeacher.uid))) << held.output.toStdString();
    // The mend, the take-in after it, and the sweep's take-in of the file that still holds a
    // record the class lacks: the same take-in, which adds nothing the second time.
    const QList<Printed> printed = PrintedIn(held.output);
    ASSERT_EQ(printed.size(), 3) << held.output.toStdString();
    EXPECT_EQ(printed[0].command, command()) << held.output.toStdString();
    EXPECT_EQ(printed[1].command, printed[2].command) << held.output.toStdString();
    RunPrinted(held.output);
    EXPECT_EQ(Read(recordsFile()), kRecords + more);

    // One of the teacher's own is named by its process.
    const Holder own{records_test::HoldAs(kTeacher, readersLock)};
    ASSERT_GT(own.pid, 0) << "the lock was not taken";
    const Ran named = Mend(command() + QStringLiteral(" --take-in kept"));
    EXPECT_EQ(named.status, 1);
    EXPECT_TRUE(named.output.contains(QStringLiteral("process %1").arg(own.pid)))
        << named.output.toStdString();
}

// A student's RECORDS.DAT, made by the first save, holds nine saves of classmates; its owner
// appends one entry no writer makes (minutes 000) and gives it a second name in the student's own
// folder. Every command the mend prints, run as printed by the account it names, brings the nine
// records in, the one entry left out and said; no later mend names the file again, and a save
// lands. Closed to the class instead, the file is no file of records alone: its owner's
// open-to-class opens none of its bytes to the class, saying which entry is none, and the file
// stays aside unread with its records, its owner's, named by the next mend. What holds no record
// at all is refused whole.
TEST_P(MendRecordsTest, OneEntryNoWriterMakesStrandsNoRecordBesideIt)
{
    if (GetParam().single)
        GTEST_SKIP() << "no student may make a file in the program's folder";
    const QByteArray nine = records_test::WrittenRecords(0, 9);
    const QByteArray junk = "K612010102050254005003000";
    const QString keep = home_ + QStringLiteral("/keep");
    const struct {
        const char *what;
        QString plant;                      // run by Ann
        std::function<void()> afterPrinted; // what the message asks of Ann in words
        bool comesIn;
    } cases[] = {
        {"closed to the class", QStringLiteral("chmod 600 %1").arg(recordsFile()), {}, false},
        {"given a second name in the student's folder",
         QStringLiteral("ln %1 %2").arg(recordsFile(), keep),
         [&] { ASSERT_EQ(RunAs(QStringLiteral("rm ") + keep, kAnn).status, 0); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EmptyTheFolder();
        QFile::remove(keep);
        PutFile(recordsFile(), nine, kAnn.uid, kClassGroup, 0664);
        ASSERT_EQ(RunAs(QStringLiteral("printf %1 >> %2 && ")
                                .arg(QString::fromLatin1(junk), recordsFile()) +
                            c.plant,
                        kAnn, 022)
                      .status,
                  0);

        const Ran mend = Mend(command());
        ASSERT_EQ(mend.status, 0) << mend.output.toStdString();
        ASSERT_EQ(Asides().size(), 1) << mend.output.toStdString();
        const QString aside = QDir(records_).filePath(Asides().front());
        if (c.afterPrinted)
            c.afterPrinted();
        QString said;
        RunPrinted(mend.output, &said);
        EXPECT_EQ(Read(aside), nine + junk);
        if (!c.comesIn) {
            EXPECT_EQ(Read(recordsFile()), QByteArray()) << said.toStdString();
            EXPECT_TRUE(said.contains(QStringLiteral("its entry 10 (bytes 226 to 250) is no "
                                                     "record the program writes")))
                << said.toStdString();
            struct stat closed = {};
            ASSERT_EQ(::lstat(QFile::encodeName(aside).constData(), &closed), 0);
            EXPECT_EQ(closed.st_mode & 07777, 0600u);
            const Ran again = Mend(command());
            EXPECT_TRUE(again.output.contains(Asides().front())) << again.output.toStdString();
            continue;
        }
        EXPECT_EQ(Read(recordsFile()), nine) << mend.output.toStdString() << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("9 records of"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("1 piece of 25 bytes that is no record")))
            << said.toStdString();

        // Every record of it is in the class's file: no later mend names it.
        const Ran again = Mend(command());
        EXPECT_EQ(again.status, 0) << again.output.toStdString();
        EXPECT_TRUE(again.output.contains(QStringLiteral("needs no mending")))
            << again.output.toStdString();
        EXPECT_FALSE(again.output.contains(Asides().front())) << again.output.toStdString();
        ExpectASaveLands(nine);
    }

    // Beside the class's file, such a file is named with its take-in by the sweep, the entry
    // left out said.
    const QByteArray two = records_test::WrittenRecords(20, 2);
    PutFile(records_ + QStringLiteral("/RECORDS.DAT.mine"), two + junk, kAnn.uid, kClassGroup,
            0644);
    const QByteArray before = Read(recordsFile());
    const Ran swept = Mend(command());
    EXPECT_TRUE(swept.output.contains(QStringLiteral("holds 2 records RECORDS.DAT lacks")))
        << swept.output.toStdString();
    EXPECT_TRUE(swept.output.contains(QStringLiteral("1 of its 3 entries is none")))
        << swept.output.toStdString();
    RunPrinted(swept.output);
    EXPECT_EQ(Read(recordsFile()), before + two);

    // A file with no record in it, or a program, holds none, and its take-in is refused whole.
    for (const QByteArray &none : {junk.repeated(3), Read(QStringLiteral("/bin/ls"))}) {
        QFile::remove(records_ + QStringLiteral("/none"));
        PutFile(records_ + QStringLiteral("/none"), none, kTeacher.uid, kClassGroup, 0640);
        const QByteArray before = Read(recordsFile());
        const Ran refused = Mend(command() + QStringLiteral(" --take-in none"));
        EXPECT_EQ(refused.status, 1) << refused.output.toStdString();
        EXPECT_TRUE(refused.output.contains(QStringLiteral("Nothing was changed")))
            << refused.output.toStdString();
        EXPECT_EQ(Read(recordsFile()), before);
    }
}

// A program at a spelling of RECORDS.DAT (a copy of /bin/ls at Records.dat) goes aside, so that
// the class's saves find one file, and is said to hold no records, with no take-in, which would
// refuse it; a spelling that holds records keeps its take-in.
TEST_P(MendRecordsTest, AProgramAtASpellingOfTheNameIsOfferedNoTakeIn)
{
    if (GetParam().single)
        GTEST_SKIP() << "no student may make a file in the program's folder";
    EmptyTheFolder();
    PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0660);
    PutFile(records_ + QStringLiteral("/Records.dat"), Read(QStringLiteral("/bin/ls")), kAnn.uid,
            kClassGroup, 0755);
    PutFile(records_ + QStringLiteral("/records.DAT"), "K612050102050254005003004", kAnn.uid,
            kClassGroup, 0644);
    const Ran mend = Mend(command());
    ASSERT_EQ(mend.status, 0) << mend.output.toStdString();
    EXPECT_TRUE(mend.output.contains(QStringLiteral("is a program"))) << mend.output.toStdString();
    const QList<Printed> printed = PrintedIn(mend.output);
    ASSERT_EQ(printed.size(), 1) << mend.output.toStdString();
    EXPECT_TRUE(printed.front().command.contains(QStringLiteral("records.DAT.old-")))
        << mend.output.toStdString();
    RunPrinted(mend.output);
    EXPECT_EQ(Read(recordsFile()), kRecords + "K612050102050254005003004");
}

} // namespace
