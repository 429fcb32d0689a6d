// What a student can do to a class's files by naming them, and what the teacher's tools then
// print: a second name a student gives a class file in its folder (`ln RECORDS.DAT Students.Dat`,
// a spelling of another class file's name, `ln RECORDS.DAT records.dat`, one of its own, or any
// other name) leaves the file at its own name with its records, and the teacher is given the rm of
// the student's name; and a student's link to a classmate's private file is no way to open that
// file to the class. Every command printed is pasted by the account it addresses, in bash and dash,
// and the files are checked by inode and content.

#include "class_tool_commands.h"
#include "given_commands.h"
#include "login_fixture.h"
#include "owned_files.h"
#include "written_records.h"

#include "platform/message_words.h"
#include "records/class_tools/mend_skeleton.h"
#include "records/class_tools/program_entries.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace records_test
{
namespace
{

constexpr gid_t kClass = 63500;
const Account kTeacher{63501, 63501, {63501, kClass}};
const Account kStudent{63502, 63502, {63502, kClass}};
const Account kClassmate{63503, 63503, {63503, kClass}};

QByteArray Records(int count, int classNum)
{
    QByteArray records;
    for (int student = 1; student <= count; ++student)
        records += Activity("K6", classNum, student % 98 + 1);
    return records;
}

// A network class folder made by the teacher's make-files, holding 50 records, and a
// one-computer class of the teacher's, each with the program and its tool.
class NamesAStudentGivesTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "acting as the teacher's and the students' accounts needs root";
        ASSERT_TRUE(base_.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(base_.path()).constData(), 0755), 0);
        MakeFolder(home(), kTeacher.uid, kTeacher.gid, 0755);
        // Every student the class's records name (Records: 2 to 51), so that make-files, which
        // drops no student with records, takes the list again.
        QByteArray list = "class 7 70 Algebra\n";
        for (int student = 2; student <= 51; ++student)
            list += "student " + QByteArray::number(student) + " - Pupil " +
                    QByteArray::number(student) + "\n";
        PutFile(home() + QStringLiteral("/class-list.txt"), list, kTeacher.uid, kTeacher.gid, 0644);
        MakeFolder(studentsHome(), kStudent.uid, kStudent.gid, 0755);
    }

    QString home() const { return base_.filePath(QStringLiteral("teacher")); }
    QString studentsHome() const { return base_.filePath(QStringLiteral("student")); }
    QString net() const { return base_.filePath(QStringLiteral("net")); }
    QString one() const { return base_.filePath(QStringLiteral("one")); }
    QString program() const { return net() + QStringLiteral("/Program"); }

    // The classes as the fixture makes them, whatever an earlier case left.
    void makeClasses()
    {
        QDir(net()).removeRecursively();
        QDir(one()).removeRecursively();
        QDir(home() + QStringLiteral("/copy")).removeRecursively();
        MakeFolder(net(), kTeacher.uid, kClass, 03770);
        MakeFolder(program(), kTeacher.uid, kTeacher.gid, 0755);
        PutProgramIn(program(), kTeacher.uid, kTeacher.gid);
        const Ran lists = run(
            QStringLiteral("/bin/bash"),
            tool(QStringLiteral("make-files"), {home() + QStringLiteral("/class-list.txt"), net()}),
            kTeacher);
        ASSERT_EQ(lists.status, 0) << lists.output.toStdString();
        // make-files made an empty one: the class has saved since.
        QFile::remove(net() + QStringLiteral("/RECORDS.DAT"));
        PutFile(net() + QStringLiteral("/RECORDS.DAT"), Records(50, 7), kTeacher.uid, kClass, 0660);
        MakeFolder(one(), kTeacher.uid, kClass, 03770);
        PutProgramIn(one(), kTeacher.uid, kTeacher.gid);
        PutFile(one() + QStringLiteral("/STUDENTS.DAT"),
                RosterRecord("Ann Lee", 1) + RosterRecord("Ben Ray", 2), kTeacher.uid, kClass,
                0640);
        // Twenty visits of Ann's and Ben's, the students the list names, none the same as one of
        // the network class's.
        QByteArray theirs;
        for (int i = 0; i < 20; ++i)
            theirs += VisitOnDay(1 + i % 2, 1 + i / 2);
        PutFile(one() + QStringLiteral("/RECORDS.DAT"), theirs, kTeacher.uid, kClass, 0660);
    }

    // The class tool beside the network class's program, in `mode` on `words`.
    QString tool(const QString &mode, const QStringList &words) const
    {
        QString command =
            pf::ShellWord(program() + QStringLiteral("/pemberic-class")) + u' ' + mode;
        for (const QString &word : words)
            command += u' ' + pf::ShellWord(word);
        return command;
    }

    // A command as the account types it into `shell`, with the teacher's HOME for the teacher.
    Ran run(const QString &shell, const QString &command, const Account &account) const
    {
        const QString withHome =
            account.uid == kTeacher.uid
                ? QStringLiteral("export HOME=%1; %2").arg(pf::ShellWord(home()), command)
                : command;
        return RunAs(withHome, account, 022, shell);
    }

    // Every command the message printed, pasted by the account it addresses into `shell`: each
    // must run (a paste that fails is a command its reader could not use), but a find, which
    // ends in a failure wherever the folders it searches hold one it may not read.
    void pasteAll(const QString &shell, const QString &said) const
    {
        for (const Given &given :
             GivenWithRunners(said, {kTeacher, kStudent, kClassmate}, kTeacher)) {
            const Ran ran = run(shell, given.command, given.runner);
            EXPECT_TRUE(ran.status == 0 || given.command.startsWith(QStringLiteral("find ")))
                << given.command.toStdString() << ": " << ran.output.toStdString();
        }
    }

    QTemporaryDir base_;
};

// A student gives the class's RECORDS.DAT a second name in the class folder, a spelling of another
// class file's name or of its own, or any other name. Each tool that reads the folder stays off the
// class's files: it names the student's name, gives the teacher its rm and the tool again, and
// pasted as printed (bash and dash) every class file is where it was, the same file with the same
// bytes, and the second name is gone; no printed command moves a class file.
TEST_F(NamesAStudentGivesTest, AStudentsSecondNameForAClassFileLeavesItAtItsName)
{
    const struct {
        const char *what;
        QString folder; // where the student's name is
        QStringList command;
    } tools[] = {
        {"mend-records", net(), {QStringLiteral("mend-records"), net()}},
        {"mend-list", one(), {QStringLiteral("mend-list"), one()}},
        {"make-files",
         net(),
         {QStringLiteral("make-files"), home() + QStringLiteral("/class-list.txt"), net()}},
        {"copy", net(), {QStringLiteral("copy"), net(), QStringLiteral("7"), home() + "/copy"}},
        {"move-class",
         one(),
         {QStringLiteral("move-class"), one(), QStringLiteral("8"), QStringLiteral("60"),
          QStringLiteral("Geometry"), net()}},
    };
    for (const auto &t : tools) {
        for (const char *second : {"Students.Dat", "records.dat", "x"}) {
            for (const QString &shell :
                 {QStringLiteral("/bin/bash"), QStringLiteral("/bin/dash")}) {
                SCOPED_TRACE(std::string(t.what) + ", " + second + ", " + shell.toStdString());
                makeClasses();
                const QString records = t.folder + QStringLiteral("/RECORDS.DAT");
                const QString list = t.folder == one() ? one() + QStringLiteral("/STUDENTS.DAT")
                                                       : net() + QStringLiteral("/students.dat");
                const QString name = t.folder + u'/' + QLatin1String(second);
                const Ran linked = run(
                    shell,
                    QStringLiteral("ln -- %1 %2").arg(pf::ShellWord(records), pf::ShellWord(name)),
                    kStudent);
                ASSERT_EQ(linked.status, 0) << linked.output.toStdString();
                const Kept recordsWere = KeptAt(records);
                const Kept listWas = KeptAt(list);

                const QStringList words = t.command.mid(1);
                const Ran ran = run(shell, tool(t.command.front(), words), kTeacher);
                const QString said = ran.output;
                // Nothing was changed, and the student's name is the one the teacher removes.
                EXPECT_EQ(ran.status, 1) << said.toStdString();
                EXPECT_EQ(KeptAt(records).inode, recordsWere.inode) << said.toStdString();
                EXPECT_TRUE(said.contains(QStringLiteral("rm -- ") + pf::ShellWord(name)))
                    << said.toStdString();
                for (const Given &given :
                     GivenWithRunners(said, {kTeacher, kStudent, kClassmate}, kTeacher)) {
                    EXPECT_FALSE(given.command.startsWith(QStringLiteral("mv")))
                        << given.command.toStdString();
                    EXPECT_FALSE(given.command.startsWith(QStringLiteral("rm")) &&
                                 given.command != QStringLiteral("rm -- ") + pf::ShellWord(name))
                        << given.command.toStdString();
                }
                pasteAll(shell, said);

                // The class's records and list are where they were, whole, of one name each.
                Kept recordsAre = recordsWere;
                recordsAre.names = 1;
                EXPECT_EQ(KeptAt(records), recordsAre) << said.toStdString();
                EXPECT_EQ(KeptAt(name).inode, 0u) << said.toStdString();
                // make-files writes the lists anew; every other tool leaves the list as it was.
                if (t.command.front() != QStringLiteral("make-files"))
                    EXPECT_EQ(KeptAt(list), listWas) << said.toStdString();
                else
                    EXPECT_NE(KeptAt(list).inode, 0u) << said.toStdString();
            }
        }
    }
}

// Root's make-files in a class folder of the teacher's (2750) whose RECORDS.DAT a student gave
// a second name there while the class could still write the folder: root is given no rm, which
// would act on whatever is at that name when root types it; the words say that the teacher
// removes the name, and give root its make-files again. Done as said, in bash and dash, the
// records are the same file with the same bytes, of one name, and the lists are the teacher's.
TEST_F(NamesAStudentGivesTest, RootsRunLeavesASecondNameInAClassFolderToTheTeacher)
{
    const QString closed = base_.filePath(QStringLiteral("closed"));
    for (const QString &shell : {QStringLiteral("/bin/bash"), QStringLiteral("/bin/dash")}) {
        SCOPED_TRACE(shell.toStdString());
        ASSERT_EQ(RunAs(QStringLiteral("rm -rf -- ") + pf::ShellWord(closed)).status, 0);
        MakeFolder(closed, 0, 0, 0755);
        MakeFolder(closed + QStringLiteral("/Program"), kTeacher.uid, kTeacher.gid, 0755);
        PutProgramIn(closed + QStringLiteral("/Program"), kTeacher.uid, kTeacher.gid);
        ASSERT_EQ(::chown(QFile::encodeName(closed).constData(), kTeacher.uid, kClass), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(closed).constData(), 02750), 0);
        // The teacher's lists name every student the records are of; the class has saved since.
        const QString toolPath = closed + QStringLiteral("/Program/pemberic-class");
        const Ran made = run(shell,
                             QStringLiteral("%1 make-files %2 %3")
                                 .arg(pf::ShellWord(toolPath),
                                      pf::ShellWord(home() + QStringLiteral("/class-list.txt")),
                                      pf::ShellWord(closed)),
                             kTeacher);
        ASSERT_EQ(made.status, 0) << made.output.toStdString();
        const QString records = closed + QStringLiteral("/RECORDS.DAT");
        const QString name = closed + QStringLiteral("/x");
        QFile::remove(records);
        PutFile(records, Records(50, 7), kTeacher.uid, kClass, 0660);
        ASSERT_EQ(
            ::link(QFile::encodeName(records).constData(), QFile::encodeName(name).constData()), 0);
        const Kept recordsWere = KeptAt(records);

        const Ran ran = run(shell,
                            QStringLiteral("%1 make-files %2 %3")
                                .arg(pf::ShellWord(toolPath),
                                     pf::ShellWord(home() + QStringLiteral("/class-list.txt")),
                                     pf::ShellWord(closed)),
                            Account{});
        const QString said = ran.output;
        EXPECT_EQ(ran.status, 1) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("The account %1 removes %2")
                                      .arg(pf::AccountName(kTeacher.uid), pf::ShellWord(name))))
            << said.toStdString();
        const std::vector<PrintedCommand> given = CommandsIn(said);
        for (const PrintedCommand &command : given)
            EXPECT_FALSE(command.command.startsWith(QStringLiteral("rm")))
                << command.command.toStdString();
        EXPECT_EQ(KeptAt(records), recordsWere) << said.toStdString();
        // The teacher removes the name, as the words say; then root runs what it was given.
        ASSERT_EQ(run(shell, QStringLiteral("rm -- ") + pf::ShellWord(name), kTeacher).status, 0);
        for (const PrintedCommand &command : given) {
            const Ran pasted = run(shell, command.command, Account{});
            EXPECT_EQ(pasted.status, 0)
                << command.command.toStdString() << ": " << pasted.output.toStdString();
        }
        Kept recordsAre = recordsWere;
        recordsAre.names = 1;
        EXPECT_EQ(KeptAt(records), recordsAre) << said.toStdString();
        struct stat lists = {};
        ASSERT_EQ(::lstat(QFile::encodeName(closed + QStringLiteral("/students.dat")).constData(),
                          &lists),
                  0);
        EXPECT_EQ(lists.st_uid, kTeacher.uid);
    }
}

// A second name for the class's RECORDS.DAT in a folder below the class folder: in a student's
// own folder there, the mend changes nothing and names the student, who removes it (no path below
// the student's folder is printed for anyone); in the teacher's own folder, the teacher is given
// its rm, but where the class may write in that folder (and so put another file at the name
// before the rm runs) the teacher is told in words. In a folder the teacher may not read, the name
// is not found, and the mend puts the file aside unread with its take-in, as for a name outside
// the class folder. Whichever it is, once the name is gone the printed commands, pasted by their
// addressees, leave the records whole in RECORDS.DAT, under one name.
TEST_F(NamesAStudentGivesTest, ASecondNameBelowTheClassFolderIsFoundAndNamedForItsOwner)
{
    const struct {
        const char *what;
        const Account &owner; // whose folder holds the second name
        mode_t mode;
        const Account &linker; // who gave the name
        bool found;
        bool rmPrinted;
    } cases[] = {
        {"a student's folder the teacher may read", kStudent, 02775, kStudent, true, false},
        {"a folder of the teacher's own", kTeacher, 0700, kTeacher, true, true},
        {"a folder of the teacher's the class may write", kTeacher, 02770, kStudent, true, false},
        {"a student's folder the teacher may not read", kStudent, 0700, kStudent, false, false},
    };
    for (const auto &c : cases) {
        for (const QString &shell : {QStringLiteral("/bin/bash"), QStringLiteral("/bin/dash")}) {
            SCOPED_TRACE(std::string(c.what) + " in " + shell.toStdString());
            makeClasses();
            const QString records = net() + QStringLiteral("/RECORDS.DAT");
            const QString sub = net() + QStringLiteral("/sub");
            MakeFolder(sub, c.owner.uid, kClass, c.mode);
            const QString name = sub + QStringLiteral("/x");
            const Ran linked =
                run(shell,
                    QStringLiteral("ln -- %1 %2").arg(pf::ShellWord(records), pf::ShellWord(name)),
                    c.linker);
            ASSERT_EQ(linked.status, 0) << linked.output.toStdString();
            const Kept recordsWere = KeptAt(records);

            const Ran ran = run(shell, tool(QStringLiteral("mend-records"), {net()}), kTeacher);
            const QString said = ran.output;
            EXPECT_EQ(ran.status, c.found ? 1 : 0) << said.toStdString();
            EXPECT_EQ(KeptAt(records) == recordsWere, c.found) << said.toStdString();
            if (c.found) {
                EXPECT_TRUE(said.contains(pf::ShellWord(name))) << said.toStdString();
                EXPECT_EQ(said.contains(QStringLiteral("rm -- ") + pf::ShellWord(name)),
                          c.rmPrinted)
                    << said.toStdString();
                EXPECT_TRUE(c.rmPrinted || said.contains(QStringLiteral("The account %1 removes %2")
                                                             .arg(pf::AccountName(c.owner.uid),
                                                                  pf::ShellWord(name))))
                    << said.toStdString();
            } else {
                EXPECT_TRUE(said.contains(QStringLiteral("--take-in"))) << said.toStdString();
            }
            // The folder's owner removes the name by hand where the words say so; then every
            // command given.
            if (!c.rmPrinted)
                ASSERT_EQ(
                    run(shell, QStringLiteral("rm -- ") + pf::ShellWord(name), c.owner).status, 0);
            pasteAll(shell, said);
            Kept recordsAre = recordsWere;
            recordsAre.names = 1;
            if (c.found) {
                EXPECT_EQ(KeptAt(records), recordsAre) << said.toStdString();
            } else {
                EXPECT_EQ(KeptAt(records).bytes, recordsWere.bytes) << said.toStdString();
                EXPECT_EQ(KeptAt(records).names, 1u) << said.toStdString();
            }
            EXPECT_EQ(KeptAt(name).inode, 0u) << said.toStdString();
        }
    }
}

// A student links the missing RECORDS.DAT to a classmate's file in a folder of the classmate's
// below the class folder. The mend opens it only to judge it: a private file (0600) it could not
// read, or one holding more than records, is named in words as one that may hold its owner's
// records, never said to hold them, and nothing printed, pasted by its addressee, opens it to the
// class or moves it; a file of records alone, that it read and judged, is its owner's to move in.
TEST_F(NamesAStudentGivesTest, AClassmatesFileTheMendCouldNotJudgeIsNeverOpenedToTheClass)
{
    const QByteArray notes = "my own notes, nobody else's\n";
    const QByteArray records = Records(3, 7);
    const struct {
        const char *what;
        QByteArray bytes;
        mode_t mode;
        bool comesIn; // read and judged records alone: its owner moves it in
    } cases[] = {
        {"private notes", notes, 0600, false},
        {"private records, which the mend could not read", records, 0600, false},
        {"records with notes after them, which the class could read", records + notes, 0640, false},
        {"records alone, which the class could read", records, 0640, true},
    };
    for (const auto &c : cases) {
        for (const QString &shell : {QStringLiteral("/bin/bash"), QStringLiteral("/bin/dash")}) {
            SCOPED_TRACE(std::string(c.what) + " in " + shell.toStdString());
            makeClasses();
            ASSERT_EQ(
                ::unlink(QFile::encodeName(net() + QStringLiteral("/RECORDS.DAT")).constData()), 0);
            const QString sub = net() + QStringLiteral("/sub");
            MakeFolder(sub, kClassmate.uid, kClass, 0755);
            PutFile(sub + QStringLiteral("/notes"), c.bytes, kClassmate.uid, kClass, c.mode);
            const Ran linked =
                run(shell,
                    QStringLiteral("ln -s sub/notes %1").arg(pf::ShellWord(net() + "/RECORDS.DAT")),
                    kStudent);
            ASSERT_EQ(linked.status, 0) << linked.output.toStdString();
            const Kept was = KeptAt(sub + QStringLiteral("/notes"));

            const Ran ran = run(shell, tool(QStringLiteral("mend-records"), {net()}), kTeacher);
            const QString said = ran.output;
            EXPECT_EQ(ran.status, 0) << said.toStdString();
            EXPECT_TRUE(said.contains(pf::ShellWord(sub + QStringLiteral("/notes"))))
                << said.toStdString();
            if (!c.comesIn) {
                EXPECT_FALSE(said.contains(QStringLiteral("Its records come in")))
                    << said.toStdString();
                EXPECT_TRUE(said.contains(QStringLiteral("may hold its owner's records")))
                    << said.toStdString();
                for (const Given &given :
                     GivenWithRunners(said, {kTeacher, kStudent, kClassmate}, kTeacher))
                    EXPECT_FALSE(given.command.contains(QStringLiteral("sub/notes")) ||
                                 given.command.contains(QStringLiteral("chmod")) ||
                                 given.command.contains(QStringLiteral("chgrp")))
                        << given.command.toStdString();
            }
            pasteAll(shell, said);
            struct stat info;
            if (c.comesIn) {
                EXPECT_EQ(KeptAt(sub + QStringLiteral("/notes")).inode, 0u) << said.toStdString();
                EXPECT_TRUE(KeptAt(net() + QStringLiteral("/RECORDS.DAT")).bytes.contains(records))
                    << said.toStdString();
                continue;
            }
            // The file is where it was, its owner's alone as it was, and none of it is the class's.
            EXPECT_EQ(KeptAt(sub + QStringLiteral("/notes")), was) << said.toStdString();
            ASSERT_EQ(::lstat(QFile::encodeName(sub + QStringLiteral("/notes")).constData(), &info),
                      0);
            EXPECT_EQ(info.st_mode & 07777, c.mode);
            EXPECT_FALSE(KeptAt(net() + QStringLiteral("/RECORDS.DAT")).bytes.contains(records))
                << said.toStdString();
        }
    }
}

// A student links the missing RECORDS.DAT to a file root installed below the class folder: the
// class's program, in a program folder of root's. Root is given no move of it: the mend names it
// in words, and every command printed, pasted by its addressee, leaves the program where it is.
// The link's judgement, made as the teacher, moves in no file of root's, even one that holds
// records alone (root's copy of a backup), for nobody outside root may say what it is.
TEST_F(NamesAStudentGivesTest, AFileOfRootsBelowTheClassFolderIsNobodysToMoveIn)
{
    makeClasses();
    ASSERT_EQ(::unlink(QFile::encodeName(net() + QStringLiteral("/RECORDS.DAT")).constData()), 0);
    ASSERT_EQ(::chown(QFile::encodeName(program()).constData(), 0, 0), 0);
    for (const char *name : {"/pemberic", "/pemberic-class"})
        ASSERT_TRUE(QFile::remove(program() + QLatin1String(name)));
    PutProgramIn(program(), 0, 0);
    PutFile(program() + QStringLiteral("/RECORDS.BAK"), Records(4, 7), 0, 0, 0644);
    const QString pemberic = program() + QStringLiteral("/pemberic");
    const Kept was = KeptAt(pemberic);
    ASSERT_EQ(run(QStringLiteral("/bin/sh"),
                  QStringLiteral("ln -s Program/pemberic %1")
                      .arg(pf::ShellWord(net() + QStringLiteral("/RECORDS.DAT"))),
                  kStudent)
                  .status,
              0);
    for (const QString &shell : {QStringLiteral("/bin/bash"), QStringLiteral("/bin/dash")}) {
        SCOPED_TRACE(shell.toStdString());
        const Ran ran = run(shell, tool(QStringLiteral("mend-records"), {net()}), kTeacher);
        EXPECT_EQ(ran.status, 0) << ran.output.toStdString();
        for (const Given &given :
             GivenWithRunners(ran.output, {kTeacher, kStudent, kClassmate}, kTeacher))
            EXPECT_FALSE(given.command.contains(QStringLiteral("Program/pemberic")))
                << given.command.toStdString();
        pasteAll(shell, ran.output);
        EXPECT_EQ(KeptAt(pemberic), was) << ran.output.toStdString();
    }

    // The judgement itself, as the teacher makes it.
    const QString folder = net();
    for (const char *led : {"Program/pemberic", "Program/RECORDS.BAK"}) {
        SCOPED_TRACE(led);
        const ChildReport judged = RunInChild(
            [&] {
                // Its own folder is read through /proc/self, which the account's process may.
                ::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
                const int fd =
                    ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
                const class_tools::LinkLed link =
                    class_tools::JudgeLinkLed(fd, QByteArray(led), 25, class_tools::RecordFault);
                ::close(fd);
                return link.kind == class_tools::LinkLed::Kind::Below;
            },
            kTeacher);
        EXPECT_TRUE(judged.output.endsWith(QStringLiteral("result:done\n")))
            << judged.output.toStdString();
    }
}

} // namespace
} // namespace records_test
