// A teacher's first week with a new class, through the class tools, every printed command run as
// its reader types it: the one-computer class the welcome box began in a new network class's
// program folder is set aside and the lists written, nothing lost; a torn last record or entry of
// the class's own file is said as one; a file that holds no record is said so, with no take-in;
// and the list mend with the names only in a journal gives the take-in that brings them in.

#include "as_account.h"
#include "class_tool_commands.h"
#include "login_fixture.h"
#include "owned_files.h"
#include "written_records.h"

#include "platform/message_words.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace records_test
{
namespace
{

constexpr gid_t kClassGroup = 63600;
const Account kTeacher{63601, 63601, {63601, kClassGroup}};
const Account kStudent{63602, 63602, {63602, kClassGroup}};

const QByteArray kStudents = RosterRecord("Ann Lee", 1) + RosterRecord("Ben Ray", 2);
// Three records of Ann's and Ben's, the students the list names.
const QByteArray kRecords = WrittenRecords(0, 2, 99) + WrittenRecords(99, 1, 99);
const char *const kShells[] = {"/bin/bash", "/bin/dash"};

QByteArray Read(const QString &file)
{
    QFile opened(file);
    return opened.open(QIODevice::ReadOnly) ? opened.readAll() : QByteArray("(unreadable)");
}

class NewClassFirstWeekTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "the class's files are the teacher's and the students' accounts', "
                            "which only root may act as";
        ASSERT_TRUE(base_.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(base_.path()).constData(), 0755), 0);
    }

    // A network class folder as root sets it up (the teacher's, its group writes it, setgid and
    // sticky), with the program and its tool installed in Program.
    QString makeClassFolder(const QString &name)
    {
        const QString folder = base_.path() + u'/' + name;
        MakeFolder(folder, kTeacher.uid, kClassGroup, 02750);
        MakeFolder(folder + QStringLiteral("/Program"), kTeacher.uid, kClassGroup, 02755);
        PutProgramIn(folder + QStringLiteral("/Program"), kTeacher.uid, kClassGroup);
        return folder;
    }

    // A one-computer class's folder of the teacher's (2750), with the program and its tool.
    QString makeOneComputerClass(const QString &name)
    {
        const QString folder = base_.path() + u'/' + name;
        MakeFolder(folder, kTeacher.uid, kClassGroup, 02750);
        PutProgramIn(folder, kTeacher.uid, kClassGroup);
        return folder;
    }

    static QString tool(const QString &programFolder)
    {
        return pf::ShellWord(programFolder + QStringLiteral("/pemberic-class"));
    }

    QTemporaryDir base_{QStringLiteral("/tmp/new-class-week-XXXXXX")};
};

// The docs' order, with the welcome box clicked through: the teacher added names in the new
// class folder's Program before make-files. make-files and move-class (either folder the
// class's) each name those files and the teacher's way on; every command printed, run by the
// teacher in bash and in dash, sets them aside inside Program and writes the network lists, the
// teacher's names and records kept aside, or carried into the class by move-class.
TEST_F(NewClassFirstWeekTest, TheWelcomeBoxsClassInANewClassFoldersProgramIsSetAsideNothingLost)
{
    const QString list = base_.path() + QStringLiteral("/class-list.txt");
    PutFile(list, "class 12 60 Algebra\nstudent 1 - Ann Lee\nstudent 2 - Ben Ray\n", kTeacher.uid,
            kTeacher.gid, 0644);
    int made = 0;
    for (const char *shell : kShells) {
        for (const char *mode : {"make-files", "move-class"}) {
            SCOPED_TRACE(std::string(shell) + ' ' + mode);
            const QString folder = makeClassFolder(QStringLiteral("class-%1").arg(++made));
            const QString program = folder + QStringLiteral("/Program");
            PutFile(program + QStringLiteral("/STUDENTS.DAT"), kStudents, kTeacher.uid, kClassGroup,
                    0640);
            PutFile(program + QStringLiteral("/RECORDS.DAT"), kRecords, kTeacher.uid, kClassGroup,
                    0660);
            const bool moving = qstrcmp(mode, "move-class") == 0;
            const QString command =
                moving ? tool(program) + QStringLiteral(" move-class %1 12 60 Algebra %2")
                                             .arg(pf::ShellWord(program), pf::ShellWord(folder))
                       : tool(program) + QStringLiteral(" make-files %1 %2")
                                             .arg(pf::ShellWord(list), pf::ShellWord(folder));
            const Ran refused = RunAs(command, kTeacher, 022, QLatin1String(shell));
            const std::string said = refused.output.toStdString();
            EXPECT_EQ(refused.status, 1) << said;
            EXPECT_TRUE(refused.output.contains(QStringLiteral(" holds a one-computer class of "
                                                               "this account's")))
                << said;
            EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/classes.dat"))) << said;
            const QStringList given = GivenCommands(refused.output);
            ASSERT_EQ(given.size(), 4) << said;
            for (const QString &each : given) {
                const Ran ran = RunAs(each, kTeacher, 022, QLatin1String(shell));
                EXPECT_EQ(ran.status, 0) << each.toStdString() << '\n' << ran.output.toStdString();
            }
            // The teacher's class is whole in a folder of its own in Program, closed to the
            // class; Program holds no class file, and the network lists are written.
            const QString aside = program + QStringLiteral("/one-computer-class");
            EXPECT_EQ(Read(aside + QStringLiteral("/STUDENTS.DAT")), kStudents);
            EXPECT_EQ(Read(aside + QStringLiteral("/RECORDS.DAT")), kRecords);
            struct stat info;
            ASSERT_EQ(::stat(QFile::encodeName(aside).constData(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0700u);
            EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("/STUDENTS.DAT")));
            EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("/RECORDS.DAT")));
            const QByteArray students = Read(folder + QStringLiteral("/students.dat"));
            EXPECT_TRUE(students.contains("Ann Lee")) << students.toStdString();
            EXPECT_TRUE(students.contains("Ben Ray")) << students.toStdString();
            // Carried in, the records are the class's, under its number.
            const QByteArray records = Read(folder + QStringLiteral("/RECORDS.DAT"));
            EXPECT_EQ(records.size(), moving ? kRecords.size() : 0);
        }
    }
}

// A torn last record of the class's own RECORDS.DAT (15 bytes a student appended) is said by the
// mend, with its size, as every message says one; a torn last entry of the class list is called
// so by the list mend, never a record that is no student.
TEST_F(NewClassFirstWeekTest, ATornLastEntryOfTheClasssOwnFileIsSaidAsOne)
{
    const QString folder = makeOneComputerClass(QStringLiteral("maths"));
    PutFile(folder + QStringLiteral("/STUDENTS.DAT"), kStudents + "Cara Doe  ", kTeacher.uid,
            kClassGroup, 0640);
    PutFile(folder + QStringLiteral("/RECORDS.DAT"), kRecords + "K6991212142501", kTeacher.uid,
            kClassGroup, 0660);
    const Ran records =
        RunAs(tool(folder) + QStringLiteral(" mend-records ") + pf::ShellWord(folder), kTeacher);
    EXPECT_EQ(records.status, 0) << records.output.toStdString();
    EXPECT_TRUE(records.output.contains(QStringLiteral("with 3 records kept from the old one")))
        << records.output.toStdString();
    EXPECT_TRUE(records.output.contains(QStringLiteral("ends in 14 bytes of a torn last entry, "
                                                       "which is not taken")))
        << records.output.toStdString();
    EXPECT_EQ(Read(folder + QStringLiteral("/RECORDS.DAT")), kRecords);

    const Ran list =
        RunAs(tool(folder) + QStringLiteral(" mend-list ") + pf::ShellWord(folder), kTeacher);
    EXPECT_EQ(list.status, 0) << list.output.toStdString();
    EXPECT_TRUE(list.output.contains(QStringLiteral("ends in 10 bytes of a torn last entry, "
                                                    "which is not taken")))
        << list.output.toStdString();
    EXPECT_FALSE(list.output.contains(QStringLiteral("no student of the list")))
        << list.output.toStdString();
    EXPECT_FALSE(list.output.contains(QStringLiteral("may be deleted")))
        << list.output.toStdString();
    EXPECT_EQ(Read(folder + QStringLiteral("/STUDENTS.DAT")), kStudents);
}

// Files at spellings of RECORDS.DAT that hold no record, a student's: empty, shorter than one
// record, and notes. The mend puts each aside and says it holds none, with no take-in and no
// word that it may hold records; a take-in typed by hand says the same and changes nothing.
TEST_F(NewClassFirstWeekTest, AFileThatHoldsNoRecordIsSaidSoWithNoTakeIn)
{
    const QString folder = makeClassFolder(QStringLiteral("maths"));
    PutFile(folder + QStringLiteral("/RECORDS.DAT"), kRecords, kTeacher.uid, kClassGroup, 0660);
    const struct {
        const char *name;
        QByteArray bytes;
        const char *said;
    } cases[] = {
        {"records.dat", "", "is empty: it holds no records."},
        {"Records.Dat", "K69912",
         "is 6 bytes long, shorter than one entry of 25 bytes: it holds "
         "no records."},
        {"RECORDS.dat", QByteArray("my notes for the test on Friday, page 12 to 20\n"),
         "holds no entry the program writes"},
    };
    for (const auto &c : cases)
        PutFile(folder + u'/' + QLatin1String(c.name), c.bytes, kStudent.uid, kClassGroup, 0660);
    const QString mend = tool(folder + QStringLiteral("/Program")) +
                         QStringLiteral(" mend-records ") + pf::ShellWord(folder);
    const Ran ran = RunAs(mend, kTeacher);
    const std::string said = ran.output.toStdString();
    EXPECT_EQ(ran.status, 0) << said;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(ran.output.contains(QLatin1String(c.said))) << said;
    }
    EXPECT_FALSE(ran.output.contains(QStringLiteral("--take-in"))) << said;
    EXPECT_FALSE(ran.output.contains(QStringLiteral("Where its records are the class's"))) << said;
    EXPECT_EQ(Read(folder + QStringLiteral("/RECORDS.DAT")), kRecords);

    // Each aside, given to a take-in all the same.
    for (const QString &aside : QDir(folder).entryList({QStringLiteral("*.old-*")}, QDir::Files)) {
        SCOPED_TRACE(aside.toStdString());
        const Ran taken =
            RunAs(mend + QStringLiteral(" --take-in ") + pf::ShellWord(aside), kTeacher);
        EXPECT_EQ(taken.status, 1) << taken.output.toStdString();
        EXPECT_TRUE(taken.output.contains(QStringLiteral("holds no records")) ||
                    taken.output.contains(QStringLiteral("holds no entry the program writes")))
            << taken.output.toStdString();
        EXPECT_TRUE(taken.output.contains(QStringLiteral("Nothing was changed")))
            << taken.output.toStdString();
    }
    EXPECT_EQ(Read(folder + QStringLiteral("/RECORDS.DAT")), kRecords);
}

// No STUDENTS.DAT, and the class's names only in a file at the journal's name (a student's). The
// list mend gives the take-in that brings them in, never itself again; every command it prints,
// run by the teacher in bash and dash, leaves the list whole, each student with their number,
// and the mend then names nothing more.
TEST_F(NewClassFirstWeekTest, TheListMendWithTheNamesOnlyInAJournalGivesTheirTakeIn)
{
    for (const char *shell : kShells) {
        SCOPED_TRACE(shell);
        const QString folder =
            makeOneComputerClass(QStringLiteral("maths-%1").arg(QFileInfo(shell).fileName()));
        PutFile(folder + QStringLiteral("/STUDENTS.DAT-journal"), kStudents, kStudent.uid,
                kClassGroup, 0640);
        const QString mend = tool(folder) + QStringLiteral(" mend-list ") + pf::ShellWord(folder);
        const Ran first = RunAs(mend, kTeacher, 022, QLatin1String(shell));
        const std::string said = first.output.toStdString();
        const QStringList given = GivenCommands(first.output);
        ASSERT_FALSE(given.isEmpty()) << said;
        for (const QString &each : given) {
            EXPECT_NE(each, mend) << said;
            const Ran ran = RunAs(each, kTeacher, 022, QLatin1String(shell));
            EXPECT_EQ(ran.status, 0) << each.toStdString() << '\n' << ran.output.toStdString();
        }
        EXPECT_EQ(Read(folder + QStringLiteral("/STUDENTS.DAT")), kStudents) << said;
        const Ran again = RunAs(mend, kTeacher, 022, QLatin1String(shell));
        EXPECT_TRUE(GivenCommands(again.output).isEmpty() ||
                    !again.output.contains(QStringLiteral("STUDENTS.DAT-journal' (")))
            << again.output.toStdString();
        EXPECT_NE(again.output, first.output);
    }
}

// What docs/teachers.md says of the shared files, as it happens: a member of the class empties the
// class's RECORDS.DAT, which the program needs the class to write, and the mend finds a healthy
// file holding none (the teacher's backup is the guard); an account outside the class group
// cannot start the program at all in either layout the docs set up, its shell saying
// "Permission denied" before the program could say anything.
TEST_F(NewClassFirstWeekTest, WhatTheDocsSayOfTheSharedFilesHolds)
{
    const QString folder = makeClassFolder(QStringLiteral("maths"));
    PutFile(folder + QStringLiteral("/RECORDS.DAT"), WrittenRecords(0, 3, 12), kTeacher.uid,
            kClassGroup, 0660);
    const QString records = pf::ShellWord(folder + QStringLiteral("/RECORDS.DAT"));
    EXPECT_EQ(RunAs(QStringLiteral(": > ") + records, kStudent).status, 0);
    EXPECT_EQ(Read(folder + QStringLiteral("/RECORDS.DAT")), QByteArray());
    const Ran mended = RunAs(tool(folder + QStringLiteral("/Program")) +
                                 QStringLiteral(" mend-records ") + pf::ShellWord(folder),
                             kTeacher);
    EXPECT_TRUE(mended.output.contains(QStringLiteral("needs no mending")))
        << mended.output.toStdString();
    EXPECT_TRUE(mended.output.contains(QStringLiteral("holding 0 records")))
        << mended.output.toStdString();

    const Account outsider{63603, 63603, {63603}};
    const QString oneComputer = makeOneComputerClass(QStringLiteral("algebra"));
    for (const QString &program : {folder + QStringLiteral("/Program/pemberic"),
                                   oneComputer + QStringLiteral("/pemberic")}) {
        SCOPED_TRACE(program.toStdString());
        const Ran started =
            RunAs(pf::ShellWord(program), outsider, 022, QStringLiteral("/bin/bash"));
        EXPECT_EQ(started.status, 126) << started.output.toStdString();
        EXPECT_TRUE(started.output.contains(QStringLiteral("Permission denied")))
            << started.output.toStdString();
    }
}

} // namespace
} // namespace records_test
