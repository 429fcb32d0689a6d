// What a student could do to a class's files by naming them before the class folder was closed,
// and what the teacher's tools then print: a second name a student gave a class file in its folder
// (`ln RECORDS.DAT Students.Dat`, a spelling of another class file's name, `ln RECORDS.DAT
// records.dat`, one of its own, or any other name) or below it holds no save of the class past the
// teacher's next mend, which carries every record into the class's file at its name and gives the
// teacher the rm of the student's name; and a student's link to a classmate's private file is no
// way to open that file to the class. Every command printed is pasted by the account it
// addresses, in bash and dash, and the files are checked by inode and content.

#include "class_tool_commands.h"
#include "given_commands.h"
#include "login_fixture.h"
#include "owned_files.h"
#include "written_records.h"

#include "platform/message_words.h"
#include "records/class_tools/mend_skeleton.h"
#include "records/class_tools/program_entries.h"
#include "records/record_files.h"
#include "records/records_state.h"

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
        MakeFolder(net(), kTeacher.uid, kClass, 02750);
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
        MakeFolder(one(), kTeacher.uid, kClass, 02750);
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

    // What a student typed into `shell` in a class folder before it was closed: the folder the
    // class wrote then (an old class folder, 3770), closed again (2750) once the command ran.
    Ran before(const QString &folder, const QString &shell, const QString &command,
               const Account &account) const
    {
        const QByteArray native = QFile::encodeName(folder);
        if (::chmod(native.constData(), 03770) != 0)
            return Ran{};
        const Ran ran = run(shell, command, account);
        return ::chmod(native.constData(), 02750) == 0 ? ran : Ran{};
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

// A student gave the class's RECORDS.DAT a second name in the class folder before it was closed, a
// spelling of another class file's name or of its own, or any other name: the program refuses a
// file of several names, and the class saves to it no longer than the teacher's next mend. The
// mend reads it without changing it, carries every record into the class's file at its name, and
// gives the teacher the rm of the student's name (a spelling of its own name: that rm first, and
// the mend again); pasted as printed (bash and dash), every record is in the class's file, of one
// name, the student's name is gone, the list is as it was, and a classmate's save lands.
TEST_F(NamesAStudentGivesTest, AStudentsSecondNameForAClassFileHoldsNoSavePastTheNextMend)
{
    for (const QString folder : {net(), one()}) {
        for (const char *second : {"Students.Dat", "records.dat", "x"}) {
            for (const QString &shell :
                 {QStringLiteral("/bin/bash"), QStringLiteral("/bin/dash")}) {
                SCOPED_TRACE(folder.toStdString() + ", " + second + ", " + shell.toStdString());
                makeClasses();
                const QString records = folder + QStringLiteral("/RECORDS.DAT");
                const QString list = folder == one() ? one() + QStringLiteral("/STUDENTS.DAT")
                                                     : net() + QStringLiteral("/students.dat");
                const QString name = folder + u'/' + QLatin1String(second);
                const Ran linked = before(
                    folder, shell,
                    QStringLiteral("ln -- %1 %2").arg(pf::ShellWord(records), pf::ShellWord(name)),
                    kStudent);
                ASSERT_EQ(linked.status, 0) << linked.output.toStdString();
                const QByteArray recordsWere = KeptAt(records).bytes;
                const Kept listWas = KeptAt(list);
                const QString mend = tool(QStringLiteral("mend-records"), {folder});
                // The mend, and once more as its message asks where it stopped first.
                for (int round = 0; round < 2; ++round) {
                    const Ran ran = run(shell, mend, kTeacher);
                    for (const Given &given :
                         GivenWithRunners(ran.output, {kTeacher, kStudent, kClassmate}, kTeacher)) {
                        EXPECT_FALSE(given.command.startsWith(QStringLiteral("mv")))
                            << given.command.toStdString();
                        EXPECT_FALSE(given.command.startsWith(QStringLiteral("rm")) &&
                                     given.command !=
                                         QStringLiteral("rm -- ") + pf::ShellWord(name))
                            << given.command.toStdString();
                    }
                    pasteAll(shell, ran.output);
                }
                const Kept recordsAre = KeptAt(records);
                EXPECT_EQ(recordsAre.bytes, recordsWere);
                EXPECT_EQ(recordsAre.names, 1u);
                EXPECT_EQ(KeptAt(name).inode, 0u);
                EXPECT_EQ(KeptAt(list), listWas);
                const ChildReport saved = RunInChild(
                    [&] {
                        gDataPath = folder + u'/';
                        return AppendRecord(QStringLiteral("K607090102050254005003004"));
                    },
                    kClassmate);
                EXPECT_TRUE(saved.output.endsWith(QStringLiteral("result:done\n")))
                    << saved.output.toStdString();
            }
        }
    }
}

// A student gave the class's RECORDS.DAT a second name at ERASED.DAT, a class file's name a
// network class folder never holds, before the folder was closed. A file of several names is
// never taken for what the teacher erased, under any of its names: a take-in of the teacher's
// backup is no erase; make-files --drop, which cannot read RECORDS.DAT then, drops none of the
// students it holds records of; and the mend carries every record into the class's file, giving
// the teacher the rm of ERASED.DAT, whose records are in RECORDS.DAT. Pasted in bash and dash,
// each record is in RECORDS.DAT once, under its own student, and nothing counts as erased.
TEST_F(NamesAStudentGivesTest, AStudentsSecondNameAtErasedDatNeverCountsAsErased)
{
    for (const QString &shell : {QStringLiteral("/bin/bash"), QStringLiteral("/bin/dash")}) {
        SCOPED_TRACE(shell.toStdString());
        makeClasses();
        const QString records = net() + QStringLiteral("/RECORDS.DAT");
        const QString erased = net() + QStringLiteral("/ERASED.DAT");
        const QByteArray saved = Records(50, 7);
        // The teacher's own backup copy, of one name, in the class folder.
        PutFile(net() + QStringLiteral("/RECORDS.BACKUP"), saved, kTeacher.uid, kClass, 0640);
        ASSERT_EQ(
            before(net(), shell,
                   QStringLiteral("cd %1 && ln RECORDS.DAT ERASED.DAT").arg(pf::ShellWord(net())),
                   kStudent)
                .status,
            0);

        // A plain list that leaves out student 51, who has records: --drop drops nobody while
        // RECORDS.DAT cannot be read, and nothing is written.
        const QString shortList = home() + QStringLiteral("/short-list.txt");
        QByteArray list = "class 7 70 Algebra\n";
        for (int student = 2; student <= 50; ++student)
            list += "student " + QByteArray::number(student) + " - Pupil " +
                    QByteArray::number(student) + "\n";
        QFile::remove(shortList);
        PutFile(shortList, list, kTeacher.uid, kTeacher.gid, 0644);
        const Kept studentsWere = KeptAt(net() + QStringLiteral("/students.dat"));
        const Ran dropped = run(
            shell, tool(QStringLiteral("make-files"), {QStringLiteral("--drop"), shortList, net()}),
            kTeacher);
        EXPECT_EQ(dropped.status, 1) << dropped.output.toStdString();
        EXPECT_TRUE(dropped.output.contains(QStringLiteral("could not be read")))
            << dropped.output.toStdString();
        EXPECT_TRUE(dropped.output.contains(QStringLiteral("student 51 - Pupil 51")))
            << dropped.output.toStdString();
        EXPECT_EQ(KeptAt(net() + QStringLiteral("/students.dat")), studentsWere);

        // The mend, its commands pasted as printed, and once more.
        for (int round = 0; round < 2; ++round) {
            const Ran mended = run(shell, tool(QStringLiteral("mend-records"), {net()}), kTeacher);
            EXPECT_EQ(mended.status, 0) << mended.output.toStdString();
            EXPECT_FALSE(mended.output.contains(QStringLiteral("erased by the teacher")))
                << mended.output.toStdString();
            for (const Given &given :
                 GivenWithRunners(mended.output, {kTeacher, kStudent, kClassmate}, kTeacher))
                EXPECT_FALSE(given.command.startsWith(QStringLiteral("rm")) &&
                             given.command != QStringLiteral("rm -- ") + pf::ShellWord(erased))
                    << given.command.toStdString();
            // Until its rm is pasted, ERASED.DAT is still the old file's other name: a take-in
            // counts it as no erase of the teacher's, and is not held up by it.
            if (round == 0) {
                const Ran early =
                    run(shell,
                        tool(QStringLiteral("mend-records"), {net(), QStringLiteral("--take-in"),
                                                              QStringLiteral("RECORDS.BACKUP")}),
                        kTeacher);
                EXPECT_EQ(early.status, 0) << early.output.toStdString();
                EXPECT_FALSE(early.output.contains(QStringLiteral("could not be read")))
                    << early.output.toStdString();
                EXPECT_FALSE(early.output.contains(QStringLiteral("erased")))
                    << early.output.toStdString();
            }
            pasteAll(shell, mended.output);
        }
        EXPECT_FALSE(QFileInfo::exists(erased));
        const Kept recordsAre = KeptAt(records);
        EXPECT_EQ(recordsAre.bytes, saved);
        EXPECT_EQ(recordsAre.names, 1u);

        // The backup's take-in finds nothing lacking, and nothing erased.
        const Ran took =
            run(shell,
                tool(QStringLiteral("mend-records"),
                     {net(), QStringLiteral("--take-in"), QStringLiteral("RECORDS.BACKUP")}),
                kTeacher);
        EXPECT_EQ(took.status, 0) << took.output.toStdString();
        EXPECT_FALSE(took.output.contains(QStringLiteral("erased"))) << took.output.toStdString();
        EXPECT_EQ(KeptAt(records).bytes, saved);
    }
}

// A file of several names at RECORDS.DAT that is not the class's own (a student's file of the
// class's group, or a file of the teacher's of another group, as another class's would be), its
// other name outside the class folder: the mend never carries its records into the class's new
// file, and the file keeps all it holds under its other name.
TEST_F(NamesAStudentGivesTest, AFileOfSeveralNamesNotTheClasssOwnIsNeverCarriedIn)
{
    const QByteArray theirs = VisitOnDay(2, 3, 12) + VisitOnDay(3, 3, 12);
    const struct {
        const char *what;
        const Account &owner;
        gid_t group;
    } cases[] = {
        {"a student's file of the class's group", kStudent, kClass},
        {"a file of the teacher's of another group", kTeacher, kTeacher.gid},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        makeClasses();
        const QString records = net() + QStringLiteral("/RECORDS.DAT");
        const QString elsewhere =
            (&c.owner == &kStudent ? studentsHome() : home()) + QStringLiteral("/theirs");
        QFile::remove(elsewhere);
        PutFile(elsewhere, theirs, c.owner.uid, c.group, 0640);
        ASSERT_TRUE(QFile::remove(records));
        ASSERT_EQ(::link(QFile::encodeName(elsewhere).constData(),
                         QFile::encodeName(records).constData()),
                  0);
        const Ran ran = run(QStringLiteral("/bin/bash"),
                            tool(QStringLiteral("mend-records"), {net()}), kTeacher);
        EXPECT_EQ(ran.status, 0) << ran.output.toStdString();
        const Kept recordsAre = KeptAt(records);
        EXPECT_EQ(recordsAre.names, 1u) << ran.output.toStdString();
        EXPECT_FALSE(recordsAre.bytes.contains(theirs)) << ran.output.toStdString();
        EXPECT_EQ(KeptAt(elsewhere).bytes, theirs);
    }
}

// Root's make-files in a class folder of the teacher's (2750) whose RECORDS.DAT a student gave
// a second name there while the class could still write the folder: root is given no rm, which
// would act on whatever is at that name when root types it, and no command on the records; the
// lists are written, and the teacher's mend is named for the teacher. Pasted by the teacher, in
// bash and dash, the mend and what it prints leave every record in RECORDS.DAT once, of one name,
// the other name gone, and the lists the teacher's.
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
        EXPECT_TRUE(said.contains(QStringLiteral("Both lists were replaced")))
            << said.toStdString();
        const std::vector<PrintedCommand> given = CommandsIn(said);
        ASSERT_FALSE(given.empty()) << said.toStdString();
        for (const PrintedCommand &command : given)
            EXPECT_TRUE(command.command.contains(QStringLiteral(" mend-records ")))
                << command.command.toStdString();
        EXPECT_EQ(KeptAt(records), recordsWere) << said.toStdString();
        // The teacher runs the mend given, and then what it prints.
        for (const PrintedCommand &command : given) {
            const Ran mended = run(shell, command.command, kTeacher);
            EXPECT_EQ(mended.status, 0)
                << command.command.toStdString() << ": " << mended.output.toStdString();
            for (const PrintedCommand &printed : CommandsIn(mended.output))
                EXPECT_EQ(run(shell, printed.command, kTeacher).status, 0)
                    << printed.command.toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(name));
        const Kept recordsAre = KeptAt(records);
        EXPECT_EQ(recordsAre.bytes, recordsWere.bytes);
        EXPECT_EQ(recordsAre.names, 1u);
        struct stat lists = {};
        ASSERT_EQ(::lstat(QFile::encodeName(closed + QStringLiteral("/students.dat")).constData(),
                          &lists),
                  0);
        EXPECT_EQ(lists.st_uid, kTeacher.uid);
    }
}

// A second name for the class's RECORDS.DAT in a folder below the class folder (a student's, from
// before the folder was closed, that the teacher may read or not; one of the teacher's own): the
// mend looks for no name below the class folder, and needs none: it reads the class's file as it
// stands, carries every record into a new file at its name, says that the other name keeps the
// old file for whoever holds it (with the find that looks for it), and the class saves to one
// name again. The name below is the old file's still, and none of the class's saves go there.
TEST_F(NamesAStudentGivesTest, ASecondNameBelowTheClassFolderHoldsNoSaveOfTheClass)
{
    const struct {
        const char *what;
        const Account &owner; // whose folder holds the second name
        mode_t mode;
    } cases[] = {
        {"a student's folder the teacher may read", kStudent, 02775},
        {"a folder of the teacher's own", kTeacher, 0700},
        {"a student's folder the teacher may not read", kStudent, 0700},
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
                    c.owner);
            ASSERT_EQ(linked.status, 0) << linked.output.toStdString();
            const QByteArray recordsWere = KeptAt(records).bytes;

            const Ran ran = run(shell, tool(QStringLiteral("mend-records"), {net()}), kTeacher);
            const QString said = ran.output;
            EXPECT_EQ(ran.status, 0) << said.toStdString();
            EXPECT_TRUE(
                said.contains(QStringLiteral("Every record it holds is in RECORDS.DAT now")))
                << said.toStdString();
            EXPECT_TRUE(said.contains(QStringLiteral("-xdev -samefile"))) << said.toStdString();
            EXPECT_FALSE(said.contains(QStringLiteral("rm -- "))) << said.toStdString();
            pasteAll(shell, said);
            const Kept recordsAre = KeptAt(records);
            EXPECT_EQ(recordsAre.bytes, recordsWere) << said.toStdString();
            EXPECT_EQ(recordsAre.names, 1u) << said.toStdString();
            EXPECT_EQ(KeptAt(name).bytes, recordsWere) << said.toStdString();
            EXPECT_NE(KeptAt(name).inode, recordsAre.inode) << said.toStdString();
        }
    }
}

// A student linked the missing RECORDS.DAT, before the class folder was closed, to a classmate's
// file in a folder of the classmate's below it. The mend's look at the folder judges it: a private
// file (0600) it may not read is named in words as one that may hold records the class lacks,
// never said to hold them, and nothing printed, pasted by its addressee, opens it to the class or
// moves it; a file it may read is given the teacher's take-in, which brings in its records alone
// (never its notes) and leaves it where it is, as it was.
TEST_F(NamesAStudentGivesTest, AClassmatesFileTheMendCouldNotJudgeIsNeverOpenedToTheClass)
{
    const QByteArray notes = "my own notes, nobody else's\n";
    const QByteArray records = Records(3, 7);
    const struct {
        const char *what;
        QByteArray bytes;
        mode_t mode;
        bool comesIn; // this account may read it: its records come in by the take-in
    } cases[] = {
        {"private notes", notes, 0600, false},
        {"private records, which the mend could not read", records, 0600, false},
        {"records with notes after them, which the class could read", records + notes, 0640, true},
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
            const Ran linked = before(
                net(), shell,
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
                EXPECT_FALSE(said.contains(QStringLiteral("--take-in"))) << said.toStdString();
                EXPECT_TRUE(said.contains(QStringLiteral("may hold records RECORDS.DAT lacks")))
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
                EXPECT_EQ(KeptAt(sub + QStringLiteral("/notes")), was) << said.toStdString();
                EXPECT_EQ(KeptAt(net() + QStringLiteral("/RECORDS.DAT")).bytes, records)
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
    ASSERT_EQ(before(net(), QStringLiteral("/bin/sh"),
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
                const class_tools::LinkLed link = class_tools::JudgeLinkLed(fd, QByteArray(led));
                ::close(fd);
                return link.kind == class_tools::LinkLed::Kind::Below;
            },
            kTeacher);
        EXPECT_TRUE(judged.output.endsWith(QStringLiteral("result:done\n")))
            << judged.output.toStdString();
    }
}

// A student's file of records left in the class folder from before it was closed: the mend names
// it with its owner and its take-in, then the teacher's move of it out of the class folder, into
// a name of the teacher's home the mend composed; a copy of the teacher's own beside it is given
// its take-in alone. Pasted by the teacher in bash and dash, each record is in RECORDS.DAT once,
// the student's file is in the teacher's home as it was (the same file, still the student's),
// the class folder holds no name of the student's, the teacher's copy stays, and the next mend
// names nothing.
TEST_F(NamesAStudentGivesTest, AStudentsFileOfRecordsIsTakenInThenMovedOutOfTheClosedFolder)
{
    QByteArray theirs;
    for (int student = 2; student <= 4; ++student)
        theirs += VisitOnDay(student, 1, 7);
    for (const QString &shell : {QStringLiteral("/bin/bash"), QStringLiteral("/bin/dash")}) {
        SCOPED_TRACE(shell.toStdString());
        makeClasses();
        for (const QString &left :
             QDir(home()).entryList({QStringLiteral("pemberic-moved-out-*")}, QDir::Files))
            QFile::remove(home() + u'/' + left);
        const QString records = net() + QStringLiteral("/RECORDS.DAT");
        const QString mine = net() + QStringLiteral("/mine.dat");
        const Ran made = before(net(), shell,
                                QStringLiteral("printf '%1' > %2")
                                    .arg(QString::fromLatin1(theirs), pf::ShellWord(mine)),
                                kStudent);
        ASSERT_EQ(made.status, 0) << made.output.toStdString();
        const Kept was = KeptAt(mine);
        ASSERT_EQ(was.bytes, theirs);
        const QString copy = net() + QStringLiteral("/copy.dat");
        const QByteArray ours = VisitOnDay(5, 2, 7);
        PutFile(copy, ours, kTeacher.uid, kClass, 0640);
        const Kept copyWas = KeptAt(copy);
        const QByteArray recordsWere = KeptAt(records).bytes;

        const Ran ran = run(shell, tool(QStringLiteral("mend-records"), {net()}), kTeacher);
        ASSERT_EQ(ran.status, 0) << ran.output.toStdString();
        QStringList commands;
        for (const Given &given :
             GivenWithRunners(ran.output, {kTeacher, kStudent, kClassmate}, kTeacher))
            commands << given.command;
        ASSERT_EQ(commands.size(), 3) << ran.output.toStdString();
        const qsizetype takeIn = commands.indexOf(QRegularExpression(".* --take-in mine\\.dat"));
        ASSERT_GE(takeIn, 0) << ran.output.toStdString();
        ASSERT_LT(takeIn + 1, commands.size()) << ran.output.toStdString();
        EXPECT_TRUE(commands[takeIn + 1].startsWith(QStringLiteral("mv -n -T -- ") +
                                                    pf::ShellWord(mine) +
                                                    QStringLiteral(" ~/pemberic-moved-out-")))
            << ran.output.toStdString();
        EXPECT_EQ(commands.filter(QRegularExpression("^mv ")).size(), 1)
            << ran.output.toStdString();
        EXPECT_GE(commands.indexOf(QRegularExpression(".* --take-in copy\\.dat")), 0)
            << ran.output.toStdString();
        EXPECT_TRUE(ran.output.contains(QStringLiteral("the account 63502's")))
            << ran.output.toStdString();
        pasteAll(shell, ran.output);

        const QByteArray recordsAre = KeptAt(records).bytes;
        EXPECT_EQ(recordsAre.size(), recordsWere.size() + theirs.size() + ours.size());
        EXPECT_TRUE(recordsAre.startsWith(recordsWere));
        EXPECT_TRUE(recordsAre.contains(theirs));
        EXPECT_TRUE(recordsAre.contains(ours));
        EXPECT_EQ(KeptAt(copy), copyWas);
        EXPECT_EQ(KeptAt(mine).inode, ino_t(0));
        const QStringList moved = QDir(home()).entryList({QStringLiteral("pemberic-moved-out-*")},
                                                         QDir::Files | QDir::Hidden);
        ASSERT_EQ(moved.size(), 1);
        const QString there = home() + u'/' + moved.front();
        EXPECT_EQ(KeptAt(there), was);
        struct stat info;
        ASSERT_EQ(::lstat(QFile::encodeName(there).constData(), &info), 0);
        EXPECT_EQ(info.st_uid, kStudent.uid);

        const Ran next = run(shell, tool(QStringLiteral("mend-records"), {net()}), kTeacher);
        EXPECT_EQ(next.status, 0) << next.output.toStdString();
        EXPECT_TRUE(
            GivenWithRunners(next.output, {kTeacher, kStudent, kClassmate}, kTeacher).empty())
            << next.output.toStdString();
        EXPECT_EQ(KeptAt(records).bytes, recordsAre);
    }
}

} // namespace
} // namespace records_test
