// scripts/make-class-files.sh (pemberic-class make-files) writes the network class and student
// lists from a plain list; the network login reads what it writes. The tests of what a classmate
// does at the very moment the tool looks at or makes a name run the tool's mode in a child, with
// its step hook handing each moment to the test.

#include "as_account.h"
#include "class_tool_commands.h"
#include "folder_tree.h"
#include "login_fixture.h"
#include "named_class_tool.h"
#include "support/test_paths.h"

#include "records/class_tools/class_tools.h"
#include "records/class_tools/make_class_files.h"
#include "records/class_tools/test_hooks.h"
#include "records/frm_network_login.h"
#include "resources/small_forms.h"
#include "support/hang_limit.h"
#include "support/settings_file.h"

#include "platform/file_replace.h"
#include "platform/message_words.h"
#include "platform/process.h"
#include "platform/recordfile.h"
#include "platform/test_hooks.h"
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using pf::test::ScriptedQuestions;
using records_test::LoginTest;

// The lists the replacements below start from, and a sound list to replace them with.
// The class of the new list, as another writer left it (the two characters between its name
// and its percent, which the login does not read, differ).
const QByteArray kOldClasses = "Period 3                 xx80 12";
const QByteArray kOldStudents = "Ann Lee              1 12      ";
const QByteArray kNewList = "class 12 80 Period 3\nstudent 1 - Ann Lee\nstudent 2 - Ben Ray\n";

class ClassFilesScriptTest : public LoginTest
{
  protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        gversion = 3;
    }

    // Runs the script on the list into the data folder, as the account when one is given and
    // with the umask given; the exit code, with what it said on its error output in *errors and
    // on its output in *said.
    int MakeClassFiles(const QByteArray &list, const QStringList &options = {},
                       QString *errors = nullptr, QString *said = nullptr,
                       const records_test::Account &account = {}, mode_t umask = 022)
    {
        WriteData(QStringLiteral("list.txt"), list);
        QProcess script;
        script.setChildProcessModifier([account, umask] {
            ::umask(umask);
            records_test::BecomeOrExit(account);
        });
        script.start(QStringLiteral("bash"),
                     QStringList{pf::test::ScriptsDir(u"/make-class-files.sh")}
                         << options << DataFile(QStringLiteral("list.txt")) << folder_.path());
        EXPECT_TRUE(script.waitForFinished(pf::test::kHangLimitMs));
        if (errors)
            *errors = QString::fromUtf8(script.readAllStandardError());
        if (said)
            *said = QString::fromUtf8(script.readAllStandardOutput());
        return script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
    }

    // The names of the files in the data folder, as they are spelt there.
    QStringList Files() const { return QDir(folder_.path()).entryList(QDir::Files, QDir::Name); }

    // Logs in through the network login: picks the class and the student, and types the
    // password when the password dialog asks for one.
    static void LogIn(const QString &className, const QString &student, const QString &password)
    {
        ScriptedQuestions questions;
        questions
            .expectForm("frmLogo",
                        [](QDialog &splash) { static_cast<FrmLogo &>(splash).Command1->click(); })
            .expectForm("frmNetworkLogin", [&](QDialog &form) {
                auto &login = static_cast<FrmNetworkLogin &>(form);
                Pick(login.lstClasses, className);
                Pick(login.lstStudents, student);
                login.cmdLogin->click();
            });
        if (!password.isEmpty()) {
            questions.expectForm("frmPassword", [&](QDialog &form) {
                auto &dialog = static_cast<FrmPassword &>(form);
                dialog.txtPassword->setText(password);
                dialog.cmdOK->click();
            });
        }
        RunLogin(pf::kRecordModeNetwork);
        EXPECT_EQ(questions.unanswered(), 0);
        EXPECT_EQ(gRecordKeepingEnabled, 1);
    }

    const records_test::NamedClassTool tool_;
};

// The worked example of docs/teachers.md: one class of two students, one of them with a password.
TEST_F(ClassFilesScriptTest, WorkedExampleLogsBothStudentsIn)
{
    ASSERT_EQ(MakeClassFiles("# Mr Hale's third period\n"
                             "class 12 80 Period 3 Calculus\n"
                             "student 1 - Ann Lee\n"
                             "student 2 ben42 Ben Ray\n"),
              0);
    // The layout as docs/record-files.md shows it: the password BEN42 with each code raised by 7.
    EXPECT_EQ(ReadData(QStringLiteral("classes.dat")), "Period 3 Calculus          80 12");
    EXPECT_EQ(ReadData(QStringLiteral("students.dat")), "Ann Lee              1 12      "
                                                        "Ben Ray              2 12ILU;9 ");

    LogIn(QStringLiteral("Period 3 Calculus"), QStringLiteral("Ben Ray"), QStringLiteral("BEN42"));
    EXPECT_EQ(gClassName, QStringLiteral("Period 3 Calculus").leftJustified(25));
    EXPECT_EQ(gClassNum, 12);
    EXPECT_EQ(gTestPassingPercent, 80);
    EXPECT_EQ(gStudentName, QStringLiteral("Ben Ray").leftJustified(21));
    EXPECT_EQ(gStudentNum, 2);

    // No password: no password dialog.
    LogIn(QStringLiteral("Period 3 Calculus"), QStringLiteral("Ann Lee"), QString());
    EXPECT_EQ(gStudentNum, 1);
}

// Names outside ASCII are stored in the files' code page, and a password offset that raises
// codes above 127 still gives back the password.
TEST_F(ClassFilesScriptTest, CodePageNamesAndAnotherOffset)
{
    pf::test::WriteSetting(QStringLiteral("records/passwordOffset"), 40);
    ASSERT_EQ(MakeClassFiles("class 3 75 Period 3\r\n"
                             "student 9 - Ida\r\n"
                             "class 7 65 Algèbre   avancée\r\n"
                             "student 21 Z9 José Núñez\r\n"
                             "class 8 100 Empty class\r\n",
                             {QStringLiteral("--offset"), QStringLiteral("40")}),
              0);
    LogIn(QStringLiteral("Algèbre   avancée"), QStringLiteral("José Núñez"), QStringLiteral("Z9"));
    EXPECT_EQ(gClassNum, 7);
    EXPECT_EQ(gTestPassingPercent, 65);
    EXPECT_EQ(gStudentNum, 21);
    EXPECT_EQ(ReadData(QStringLiteral("students.dat")).mid(31 + 25, 6), "\x82"
                                                                        "a    ");

    ScriptedQuestions questions;
    questions
        .expectForm("frmLogo",
                    [](QDialog &splash) { static_cast<FrmLogo &>(splash).Command1->click(); })
        .expectForm("frmNetworkLogin", [](QDialog &form) {
            auto &login = static_cast<FrmNetworkLogin &>(form);
            EXPECT_EQ(Texts(login.lstClasses),
                      QStringList({"Algèbre   avancée", "Empty class", "Period 3"}));
            Pick(login.lstClasses, QStringLiteral("Empty class"));
            EXPECT_EQ(gTestPassingPercent, 100);
            EXPECT_EQ(login.lstStudents->count(), 0);
            login.cmdSkip->click();
        });
    RunLogin(pf::kRecordModeNetwork);
    EXPECT_EQ(questions.unanswered(), 0);
}

// A list with a fault is reported with its line, and neither file is touched.
TEST_F(ClassFilesScriptTest, FaultyListWritesNothing)
{
    const struct {
        const char *list;
        const char *said;
    } cases[] = {
        {"student 1 - Ann\n", "line 1: a student comes before any class"},
        {"class 0 80 A\n", "a class number is 1 to 98"},
        {"class 99 80 A\n", "a class number is 1 to 98"}, // the single computer's class
        {"class 1 101 A\n", "a passing percent is 1 to 100"},
        {"class 1 80\n", "the class has no name"},
        {"class 1 80 Twenty-six characters long\n", "longer than 25 characters"},
        {"class 1 80 A\nstudent 1 - Twenty-two characters.\n",
         "line 2: \"Twenty-two characters.\" is longer than 21"},
        {"class 1 80 A\nstudent 1 ABCDEFG Ann\n", "a password is 1 to 6 letters"},
        {"class 1 80 A\nstudent 1 AB#1 Ann\n", "a password is 1 to 6 letters"},
        {"class 1 80 A\nstudent 1 - Ann\nstudent 1 - Bob\n",
         "student 1 is listed twice in class 1"},
        {"class 1 80 A\nclass 01 70 B\n", "class 1 is listed twice"},
        {"class 1 80 A\nstudent 1 - 李\n", "a character the files cannot store"},
        {"klass 1 80 A\n", "begins with \"class\" or \"student\""},
        {"class 1 80 A\nstudent 1 - Ann\tLee\n", "line 2: \"Ann\\tLee\" holds a control character"},
        // A list saved with CR-only line ends reads as one line.
        {"class 1 80 A\rstudent 1 - Ann\r",
         "line 1: \"A\\rstudent 1 - Ann\" holds a carriage return"},
        {"# nothing\n", "lists no class"},
        {"class 1 80 A\nclass 2 70 B\n", "lists classes but no student"},
        // A list saved in Windows-1252: the é of José is the byte E9.
        {"class 1 80 A\nstudent 1 - Jos\xE9\n",
         "line 2: the list is not UTF-8 text (it may have been saved as Windows-1252); save it as "
         "UTF-8, or convert it (iconv -f CP1252 -t UTF-8 "},
    };
    for (const auto &c : cases) {
        WriteData(QStringLiteral("classes.dat"), "old classes");
        WriteData(QStringLiteral("STUDENTS.DAT"), "old students");
        QString errors;
        EXPECT_NE(MakeClassFiles(c.list, {}, &errors), 0) << c.list;
        EXPECT_TRUE(errors.contains(QString::fromUtf8(c.said))) << c.list << errors.toStdString();
        EXPECT_EQ(ReadData(QStringLiteral("classes.dat")), "old classes") << c.list;
        EXPECT_EQ(ReadData(QStringLiteral("STUDENTS.DAT")), "old students") << c.list;
        EXPECT_EQ(Files(), QStringList({"STUDENTS.DAT", "classes.dat", "list.txt"})) << c.list;
    }

    // A sound list replaces network lists, writing to them as the folder spells them (and makes
    // the records file the folder lacked).
    WriteData(QStringLiteral("classes.dat"), "");
    WriteData(QStringLiteral("STUDENTS.DAT"), "Bob                  2 01      ");
    EXPECT_EQ(MakeClassFiles("class 1 80 A\nstudent 1 - Ann\nstudent 2 - Bob\n"), 0);
    EXPECT_EQ(ReadData(QStringLiteral("STUDENTS.DAT")),
              "Ann                  1 01      Bob                  2 01      ");
    EXPECT_EQ(Files(), QStringList({"RECORDS.DAT", "STUDENTS.DAT", "classes.dat", "list.txt"}));
}

// A file at either name that is not already a network list of its record length is named and
// left alone, and neither file is written: a folder argument that names a single-computer
// installation must not turn its roster into network records. A single-computer roster of 31
// students has the length of 25 network records; its class field tells them apart.
TEST_F(ClassFilesScriptTest, RefusesToReplaceWhatIsNotANetworkList)
{
    QByteArray singleComputerRoster;
    for (int student = 1; student <= 31; ++student)
        singleComputerRoster +=
            records_test::RosterRecord("Pupil " + QByteArray::number(student), student);
    ASSERT_EQ(singleComputerRoster.size(), 25 * 31);
    const QByteArray networkClasses = "Period 3                   80 12";
    const struct {
        const char *name;
        QByteArray classes;  // classes.dat, or nothing there
        QByteArray students; // STUDENTS.DAT, or nothing there
        const char *named;   // the file named in the message
    } cases[] = {
        {"single-computer roster", {}, singleComputerRoster, "STUDENTS.DAT"},
        {"a short roster", {}, records_test::RosterRecord("Ann", 1), "STUDENTS.DAT"},
        {"text at the class list", "old classes", {}, "classes.dat"},
        {"class records at the student list", networkClasses, networkClasses, "STUDENTS.DAT"},
        {"student records at the class list", "Ann                  1 01      X",
         "Ann                  1 01      ", "classes.dat"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &name : Files())
            ASSERT_TRUE(QFile::remove(DataFile(name)));
        if (!c.classes.isNull())
            WriteData(QStringLiteral("classes.dat"), c.classes);
        if (!c.students.isNull())
            WriteData(QStringLiteral("STUDENTS.DAT"), c.students);
        const QStringList before = Files();
        QString errors;
        EXPECT_EQ(MakeClassFiles("class 1 80 A\nstudent 1 - Ann\n", {}, &errors), 1);
        EXPECT_TRUE(errors.contains(DataFile(QString::fromLatin1(c.named)) +
                                    QStringLiteral(" is not a network")))
            << errors.toStdString();
        EXPECT_TRUE(errors.contains(QStringLiteral("nothing was written"))) << errors.toStdString();
        EXPECT_EQ(Files(), QStringList(before) << QStringLiteral("list.txt"));
        if (!c.classes.isNull()) {
            EXPECT_EQ(ReadData(QStringLiteral("classes.dat")), c.classes);
        }
        if (!c.students.isNull()) {
            EXPECT_EQ(ReadData(QStringLiteral("STUDENTS.DAT")), c.students);
        }
    }
}

// A forgotten "-" makes the first word of a name a password: the script names every student it
// gave a password, with the name as the login will show it.
TEST_F(ClassFilesScriptTest, EveryStudentGivenAPasswordIsNamed)
{
    QString said;
    ASSERT_EQ(MakeClassFiles("class 12 80 Period 3\n"
                             "student 1 Ann Lee\n"
                             "student 2 - Ben Ray\n"
                             "student 3 c3 Cy Lu\n",
                             {}, nullptr, &said),
              0);
    EXPECT_TRUE(said.contains(QStringLiteral("These students have a password to type at login (a "
                                             "line without \"-\" before a name makes the name's "
                                             "first word the password):\n"
                                             "  class 12, student 1: \"Lee\" (line 2)\n"
                                             "  class 12, student 3: \"Cy Lu\" (line 4)\n")))
        << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("Ben Ray"))) << said.toStdString();
    LogIn(QStringLiteral("Period 3"), QStringLiteral("Lee"), QStringLiteral("ANN"));
    EXPECT_EQ(gStudentNum, 1);

    ASSERT_EQ(MakeClassFiles("class 12 80 Period 3\nstudent 1 - Ann Lee\nstudent 2 - Ben Ray\n"
                             "student 3 - Cy Lu\n",
                             {}, nullptr, &said),
              0);
    EXPECT_FALSE(said.contains(QStringLiteral("password"))) << said.toStdString();
}

// The program reads the network lists from the folder above its own: a folder that holds the
// program is refused, naming the folder above, and nothing is written.
TEST_F(ClassFilesScriptTest, TheProgramsOwnFolderIsRefused)
{
    const QString program = folder_.path() + QStringLiteral("/Program");
    ASSERT_TRUE(QDir().mkpath(program));
    WriteData(QStringLiteral("Program/pemberic"), "#!/bin/sh\n# the program\n");
    ASSERT_TRUE(QFile::setPermissions(program + QStringLiteral("/pemberic"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                          QFile::ExeOther));
    WriteData(QStringLiteral("list.txt"), kNewList);
    QProcess script;
    script.start(QStringLiteral("bash"), {pf::test::ScriptsDir(u"/make-class-files.sh"),
                                          DataFile(QStringLiteral("list.txt")), program});
    ASSERT_TRUE(script.waitForFinished(pf::test::kHangLimitMs));
    EXPECT_EQ(script.exitCode(), 1);
    const QString errors = QString::fromUtf8(script.readAllStandardError());
    EXPECT_TRUE(errors.startsWith(program +
                                  QStringLiteral(" holds the program (pemberic), which reads the "
                                                 "network lists from the folder above its own, ") +
                                  QDir(folder_.path()).canonicalPath() +
                                  QStringLiteral(": name that folder; nothing was written.")))
        << errors.toStdString();
    EXPECT_EQ(QDir(program).entryList(QDir::Files), QStringList({"pemberic"}));
    // The command it gives, run as printed, writes the lists where the program reads them.
    QString command;
    for (const QString &line : errors.split(u'\n'))
        if (line.startsWith(QStringLiteral("    ")))
            command = line.trimmed();
    ASSERT_TRUE(command.contains(QStringLiteral(" make-files "))) << errors.toStdString();
    QProcess printed;
    printed.start(QStringLiteral("sh"), {QStringLiteral("-c"), command});
    ASSERT_TRUE(printed.waitForFinished(pf::test::kHangLimitMs));
    EXPECT_EQ(printed.exitCode(), 0) << printed.readAllStandardError().toStdString();
    EXPECT_FALSE(ReadData(QStringLiteral("classes.dat")).isEmpty());
    EXPECT_FALSE(ReadData(QStringLiteral("students.dat")).isEmpty());
}

// A list in two spellings (a teacher's CLASSES.DAT, and a classes.dat someone else wrote) is
// nobody's to choose between: the script uses neither, names both, and writes nothing.
TEST_F(ClassFilesScriptTest, AListInTwoSpellingsIsRefused)
{
    const struct {
        const char *upper;
        const char *lower;
        QByteArray records;
    } cases[] = {
        {"CLASSES.DAT", "classes.dat", kOldClasses},
        {"STUDENTS.DAT", "students.dat", kOldStudents},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lower);
        for (const QString &name : Files())
            ASSERT_TRUE(QFile::remove(DataFile(name)));
        // Each at its own spelling (the fixture's own writes match names without regard to case).
        const auto exactly = [&](const char *name) { return folder_.filePath(name); };
        for (const char *name : {c.upper, c.lower}) {
            QFile list(exactly(name));
            ASSERT_TRUE(list.open(QIODevice::WriteOnly));
            list.write(c.records);
        }
        QString errors;
        EXPECT_EQ(MakeClassFiles(kNewList, {}, &errors), 1);
        EXPECT_TRUE(errors.startsWith(folder_.path() + QStringLiteral(" holds ") + c.lower +
                                      QStringLiteral(" in more than one spelling, and the program "
                                                     "reads none of them: ")))
            << errors.toStdString();
        EXPECT_TRUE(errors.contains(QStringLiteral("2 spellings, ") + c.upper +
                                    QStringLiteral(" (of the account ")))
            << errors.toStdString();
        EXPECT_TRUE(
            errors.contains(QStringLiteral("), ") + c.lower + QStringLiteral(" (of the account ")))
            << errors.toStdString();
        for (const char *name : {c.upper, c.lower}) {
            QFile list(exactly(name));
            ASSERT_TRUE(list.open(QIODevice::ReadOnly));
            EXPECT_EQ(list.readAll(), c.records) << name;
        }
        EXPECT_EQ(Files().size(), 3) << Files().join(u' ').toStdString();
    }
}

// A list saved as "UTF-8 with BOM" reads as the same list, and the summary counts in words that
// fit the number.
TEST_F(ClassFilesScriptTest, ByteOrderMarkIsSkippedAndTheSummaryCounts)
{
    QString said;
    ASSERT_EQ(MakeClassFiles("\xEF\xBB\xBF"
                             "class 12 80 Period 3 Calculus\n"
                             "student 1 - Ann Lee\n",
                             {}, nullptr, &said),
              0);
    EXPECT_EQ(ReadData(QStringLiteral("classes.dat")), "Period 3 Calculus          80 12");
    EXPECT_TRUE(said.startsWith(QStringLiteral("Wrote 1 class record to "))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral(" and 1 student record to "))) << said.toStdString();

    ASSERT_EQ(MakeClassFiles("\xEF\xBB\xBF# a comment first\n"
                             "class 12 80 Period 3 Calculus\nclass 13 70 Period 4\n"
                             "student 1 - Ann Lee\nstudent 2 - Ben Ray\n",
                             {QStringLiteral("--drop")}, nullptr, &said),
              0);
    EXPECT_TRUE(said.startsWith(QStringLiteral("Wrote 2 class records to "))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral(" and 2 student records to "))) << said.toStdString();
    LogIn(QStringLiteral("Period 4"), QStringLiteral("Ben Ray"), QString());
    EXPECT_EQ(gClassNum, 13);
}

// Two students of one class with the same name (in any capitals) are written, with a warning
// that names both; the same name in two classes is no warning.
// A class with no students, among classes with students, is written too, and the script says so:
// the teacher may mean it, or may have lost its students' lines.
TEST_F(ClassFilesScriptTest, TwoAlikeNamesInAClassAreWrittenWithAWarning)
{
    QString errors;
    ASSERT_EQ(MakeClassFiles("class 12 80 Period 3\n"
                             "student 1 - Ann Lee\n"
                             "student 2 - Ben Ray\n"
                             "student 3 - ANN LEE\n"
                             "class 13 80 Period 4\n"
                             "student 1 - Ann Lee\n"
                             "class 14 70 Period 5\n",
                             {}, &errors),
              0);
    EXPECT_EQ(errors.count(QStringLiteral("warning:")), 2) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("line 4: student 3 of class 12 has the same name "
                                               "as student 1, \"ANN LEE\"")))
        << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("line 7: class 14, \"Period 5\", has no students; "
                                               "it was written so.")))
        << errors.toStdString();
    EXPECT_EQ(ReadData(QStringLiteral("students.dat")).size(), 4 * 31);
    EXPECT_EQ(ReadData(QStringLiteral("classes.dat")).size(), 3 * 32);
}

// What every failure must say, in the script's own words, and what it must not: a shell's own
// error line.
void ExpectToldNothingChanged(const QString &errors, const char *why,
                              const char *lead = "The lists were not replaced: ",
                              const char *nothing = "Nothing has changed")
{
    EXPECT_TRUE(errors.startsWith(QString::fromUtf8(lead))) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QString::fromUtf8(why))) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QString::fromUtf8(nothing))) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("line "))) << errors.toStdString();
}

// A teacher's account that cannot replace one list, cannot write in the folder or cannot give the
// new lists the old ones' group changes neither list, and nothing is left beside them. In a
// sticky folder of root's that everyone writes, where another account's class list would stop
// the second rename, the run is refused first: what it wrote there would be its own.
TEST_F(ClassFilesScriptTest, AListThatCannotBeReplacedChangesNeither)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    const records_test::Account teacher{61021, 61021, {}};
    const QByteArray folder = QFile::encodeName(folder_.path());
    const auto file = [&](const char *name) { return QFile::encodeName(DataFile(name)); };
    const struct {
        const char *name;
        std::function<void()> setUp;
        const char *why;
        bool refusedFirst = false; // refused before anything is read or written
    } cases[] = {
        {"read-only student list", [&] { ::chmod(file("students.dat"), 0444); },
         "students.dat is read-only for this account"},
        {"read-only class list", [&] { ::chmod(file("classes.dat"), 0444); },
         "classes.dat is read-only for this account"},
        {"read-only folder", [&] { ::chmod(folder.constData(), 0555); },
         "could not make a file in"},
        {"another account's class list in a sticky folder",
         [&] {
             ASSERT_EQ(::chown(folder.constData(), 0, 0), 0);
             ::chmod(folder.constData(), 01777);
             ASSERT_EQ(::chown(file("classes.dat"), 61022, 61021), 0);
             ::chmod(file("classes.dat"), 0664);
         },
         "is root's, not this account's", true},
        // The new lists could not take the old ones' group, which the class reads them by.
        {"old lists in a group the teacher is not in",
         [&] {
             for (const char *name : {"classes.dat", "students.dat"}) {
                 ASSERT_EQ(::chown(file(name), 61021, 61023), 0);
                 ::chmod(file(name), 0640);
             }
         },
         "could not give the new class list the old one's group (Operation not permitted)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ::chmod(folder.constData(), 0755);
        for (const QString &name : Files())
            ASSERT_TRUE(QFile::remove(DataFile(name)));
        WriteData(QStringLiteral("classes.dat"), kOldClasses);
        WriteData(QStringLiteral("students.dat"), kOldStudents);
        WriteData(QStringLiteral("list.txt"), kNewList);
        for (const QString &name : Files())
            ASSERT_EQ(::chown(QFile::encodeName(DataFile(name)), 61021, 61021), 0);
        ASSERT_EQ(::chown(folder.constData(), 61021, 61021), 0);
        struct stat before {
        };
        ASSERT_EQ(::stat(file("students.dat"), &before), 0);
        c.setUp();

        QString errors;
        EXPECT_EQ(MakeClassFiles(kNewList, {}, &errors, nullptr, teacher), 1);
        if (c.refusedFirst)
            ExpectToldNothingChanged(errors, c.why, "The folder ", "Nothing was made or changed");
        else
            ExpectToldNothingChanged(errors, c.why);
        EXPECT_EQ(ReadData(QStringLiteral("classes.dat")), kOldClasses);
        EXPECT_EQ(ReadData(QStringLiteral("students.dat")), kOldStudents);
        struct stat after {
        };
        ASSERT_EQ(::stat(file("students.dat"), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(Files(), QStringList({"classes.dat", "list.txt", "students.dat"}));
    }
    ::chmod(folder.constData(), 0700);
}

// A list replaced whole keeps the mode and group of the file it replaces: here a teacher's lists
// that the class group may read and no one else.
TEST_F(ClassFilesScriptTest, AReplacedListKeepsItsModeAndGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    const records_test::Account teacher{61021, 61021, {61023}};
    WriteData(QStringLiteral("classes.dat"), kOldClasses);
    WriteData(QStringLiteral("students.dat"), kOldStudents);
    for (const char *name : {"classes.dat", "students.dat"}) {
        ASSERT_EQ(::chown(QFile::encodeName(DataFile(name)), 61021, 61023), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(DataFile(name)), 0640), 0);
    }
    ASSERT_EQ(::chown(QFile::encodeName(folder_.path()), 61021, 61021), 0);
    QString errors;
    ASSERT_EQ(MakeClassFiles(kNewList, {}, &errors, nullptr, teacher), 0) << errors.toStdString();
    EXPECT_EQ(ReadData(QStringLiteral("students.dat")).size(), 2 * 31);
    for (const char *name : {"classes.dat", "students.dat"}) {
        SCOPED_TRACE(name);
        struct stat info {
        };
        ASSERT_EQ(::stat(QFile::encodeName(DataFile(name)), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0640u);
        EXPECT_EQ(info.st_gid, 61023u);
        EXPECT_EQ(info.st_uid, 61021u);
    }
    // Nothing of the script's own is left; the folder lacked a records file, now the teacher's.
    EXPECT_EQ(Files(), QStringList({"RECORDS.DAT", "classes.dat", "list.txt", "students.dat"}));
}

// The lists are read by the class and written by the teacher alone, and read by no account outside
// the class, whatever the umask: in the classroom's setgid folder, under the umask 002 of
// user-private-group systems, a first list is 0640 in the class's group, and a list that its
// group or others could write, or others read, is replaced by one they cannot (an access list's
// write entries lose their effect through its mask, and others lose everything), and the script
// says so.
TEST_F(ClassFilesScriptTest, TheListsAreTheTeachersAloneToWriteWhateverTheUmask)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    const records_test::Account teacher{61021, 61021, {61023}};
    const QByteArray folder = QFile::encodeName(folder_.path());
    const auto file = [&](const char *name) { return QFile::encodeName(DataFile(name)); };
    const auto modeOf = [&](const char *name) {
        struct stat info {
        };
        EXPECT_EQ(::stat(file(name), &info), 0);
        EXPECT_EQ(info.st_gid, 61023u) << name;
        return info.st_mode & 07777;
    };
    ASSERT_EQ(::chown(folder.constData(), 61021, 61023), 0);
    ASSERT_EQ(::chmod(folder.constData(), 02750), 0);

    QString said;
    ASSERT_EQ(MakeClassFiles(kNewList, {}, nullptr, &said, teacher, 002), 0);
    EXPECT_EQ(modeOf("classes.dat"), 0640u);
    EXPECT_EQ(modeOf("students.dat"), 0640u);
    EXPECT_FALSE(said.contains(QStringLiteral("The old"))) << said.toStdString();

    ASSERT_EQ(::chmod(file("classes.dat"), 0664), 0);
    ASSERT_EQ(::chmod(file("students.dat"), 0646), 0);
    const bool acl = QProcess::execute(QStringLiteral("setfacl"),
                                       {QStringLiteral("-m"), QStringLiteral("u:61022:rw"),
                                        DataFile(QStringLiteral("students.dat"))}) == 0;
    ASSERT_EQ(MakeClassFiles(kNewList, {}, nullptr, &said, teacher, 002), 0);
    EXPECT_EQ(modeOf("classes.dat"), 0640u);
    EXPECT_EQ(modeOf("students.dat"), 0640u); // an access list's mask is its group bits
    EXPECT_TRUE(said.contains(QStringLiteral("The old ") + DataFile(QStringLiteral("classes.dat")) +
                              QStringLiteral(" let its group change it and accounts outside the "
                                             "class read it (mode 0664); the new one's mode is "
                                             "0640: the class reads the lists, the teacher alone "
                                             "writes them, and no account outside the class reads "
                                             "them.")))
        << said.toStdString();
    // The access list's mask shows as group write; without setfacl the list is others' alone.
    EXPECT_TRUE(said.contains(
        acl ? QStringLiteral(" let its group change it and every account change it and accounts "
                             "outside the class read it (mode ")
            : QStringLiteral(" let every account change it and accounts outside the class read it "
                             "(mode 0646)")))
        << said.toStdString();
    // A list only others could read loses that too, and is said.
    ASSERT_EQ(::chmod(file("classes.dat"), 0644), 0);
    ASSERT_EQ(MakeClassFiles(kNewList, {}, nullptr, &said, teacher, 002), 0);
    EXPECT_EQ(modeOf("classes.dat"), 0640u);
    EXPECT_TRUE(
        said.contains(QStringLiteral(" let accounts outside the class read it (mode 0644)")))
        << said.toStdString();
    if (acl) {
        QProcess getfacl;
        getfacl.start(QStringLiteral("getfacl"),
                      {QStringLiteral("-p"), DataFile(QStringLiteral("students.dat"))});
        ASSERT_TRUE(getfacl.waitForFinished(pf::test::kHangLimitMs));
        const QString entries = QString::fromUtf8(getfacl.readAllStandardOutput());
        EXPECT_TRUE(entries.contains(QStringLiteral("user:61022:rw-\t#effective:r--")))
            << entries.toStdString();
        EXPECT_TRUE(entries.contains(QStringLiteral("other::---"))) << entries.toStdString();
    }
    ::chmod(folder.constData(), 0700);
}

// A disk that fills while the new lists are written changes neither list. On a 64 KB file system
// of its own (a tmpfs, mounted in a mount namespace of the script's own, so nothing outlives it)
// with one page free, the new class list fits and the new student list does not. Without the
// right to mount, a limit on the size of a file stands in for the full disk.
TEST_F(ClassFilesScriptTest, AFullDiskChangesNeither)
{
    QByteArray list;
    // 140 students with short names: the list, about 2,400 bytes, is read whole under the file
    // size limit below (4 KiB) and the student list it makes, 4,340 bytes, is not written.
    for (int classNum = 1; classNum <= 2; ++classNum) {
        list += "class " + QByteArray::number(classNum) + " 80 Class\n";
        for (int student = 1; student <= 70; ++student)
            list += "student " + QByteArray::number(student) + " - S" +
                    QByteArray::number(student) + "\n";
    }
    WriteData(QStringLiteral("list.txt"), list);
    const QString script = pf::test::ScriptsDir(u"/make-class-files.sh");
    const QString disk = folder_.path() + QStringLiteral("/disk");
    ASSERT_TRUE(QDir().mkpath(disk));
    QFile::copy(DataFile(QStringLiteral("list.txt")), folder_.path() + QStringLiteral("/the-list"));
    ASSERT_TRUE(QFile::remove(DataFile(QStringLiteral("list.txt"))));

    // Mounts the small disk, puts the old lists on it and fills it but for two pages (one for
    // the class tools' lock, which says which run holds it, and one for the new class list),
    // runs the script, and copies what the disk then holds, but the lock, into the folder.
    const char *onASmallDisk = R"(
        folder=$1 script=$2
        mount -t tmpfs -o size=64k,mode=755 tmpfs "$folder/disk" || exit 90
        printf '%s' "$3" > "$folder/disk/classes.dat"
        printf '%s' "$4" > "$folder/disk/students.dat"
        dd if=/dev/zero of="$folder/disk/filler" bs=4k 2> /dev/null
        truncate -s -8192 "$folder/disk/filler"
        bash "$script" --drop "$folder/the-list" "$folder/disk"
        status=$?
        rm "$folder/disk/filler"
        ls -A "$folder/disk" | grep -vxF .pemberic-class-lock > "$folder/left"
        cp "$folder/disk/classes.dat" "$folder/disk/students.dat" "$folder/"
        exit $status)";
    const char *withAFileSizeLimit = R"(
        folder=$1 script=$2
        printf '%s' "$3" > "$folder/disk/classes.dat"
        printf '%s' "$4" > "$folder/disk/students.dat"
        trap '' XFSZ
        ulimit -f 4
        bash "$script" --drop "$folder/the-list" "$folder/disk"
        status=$?
        ls -A "$folder/disk" | grep -vxF .pemberic-class-lock > "$folder/left"
        cp "$folder/disk/classes.dat" "$folder/disk/students.dat" "$folder/"
        exit $status)";
    const bool mayMount =
        QProcess::execute(QStringLiteral("unshare"),
                          {QStringLiteral("-m"), QStringLiteral("mount"), QStringLiteral("-t"),
                           QStringLiteral("tmpfs"), QStringLiteral("tmpfs"), disk}) == 0;
    QProcess run;
    QStringList arguments{QStringLiteral("-c"),
                          QString::fromUtf8(mayMount ? onASmallDisk : withAFileSizeLimit),
                          QStringLiteral("bash"),
                          folder_.path(),
                          script,
                          QString::fromLatin1(kOldClasses),
                          QString::fromLatin1(kOldStudents)};
    if (mayMount)
        run.start(QStringLiteral("unshare"),
                  QStringList{QStringLiteral("-m"), QStringLiteral("bash")} + arguments);
    else
        run.start(QStringLiteral("bash"), arguments);
    ASSERT_TRUE(run.waitForFinished(pf::test::kHangLimitMs));
    const QString errors = QString::fromUtf8(run.readAllStandardError());
    EXPECT_EQ(run.exitCode(), 1) << errors.toStdString();
    ExpectToldNothingChanged(errors, mayMount ? "could not write the new student list beside the "
                                                "old one (No space left on device)"
                                              : "could not write the new student list beside the "
                                                "old one (File too large)");
    EXPECT_EQ(ReadData(QStringLiteral("classes.dat")), kOldClasses);
    EXPECT_EQ(ReadData(QStringLiteral("students.dat")), kOldStudents);
    EXPECT_EQ(ReadData(QStringLiteral("left")), "classes.dat\nstudents.dat\n");
}

// A folder without a records file is given the teacher's empty one, as the program makes its own,
// and the lists the class reads are made as the program makes its own list: born closed, then, in
// a class folder (its group may write it, or it is setgid), given the folder's group and nothing
// for accounts outside it, whatever the umask; everyone's where everyone may write the folder;
// the teacher's alone anywhere else. A first student's program then writes into the teacher's
// file, not one of its own. A records file that is there, in any spelling, is left as it is.
TEST_F(ClassFilesScriptTest, AFolderWithoutRecordsGetsTheTeachersEmptyOne)
{
    const QByteArray folder = QFile::encodeName(folder_.path());
    // As root, the folder's group is one the script must give the file (a plain account's
    // folder has the account's group, which the file takes anyway).
    const gid_t group = ::geteuid() == 0 ? 4720 : ::getegid();
    ASSERT_EQ(::chown(folder.constData(), uid_t(-1), group), 0);
    const struct {
        mode_t folderMode;
        mode_t umask;
        mode_t records;
        mode_t lists;
    } cases[] = {
        {02750, 002, 0660, 0640}, // Network mode's class folder
        {02755, 000, 0660, 0640}, // one that others may list: they still read no file in it
        {02750, 077, 0660, 0640}, // a umask that keeps everything from others
        {0755, 022, 0600, 0600},  // the teacher's own folder: no class shares it
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folderMode);
        for (const QString &name : Files())
            ASSERT_TRUE(QFile::remove(DataFile(name)));
        ASSERT_EQ(::chmod(folder.constData(), c.folderMode), 0);
        QString said;
        QString errors;
        ASSERT_EQ(MakeClassFiles(kNewList, {}, &errors, &said, {}, c.umask), 0)
            << errors.toStdString();
        struct stat info {
        };
        ASSERT_EQ(::lstat(QFile::encodeName(folder_.filePath("RECORDS.DAT")).constData(), &info),
                  0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_size, 0);
        EXPECT_EQ(info.st_nlink, 1u);
        EXPECT_EQ(info.st_uid, ::geteuid());
        if (c.records & 020) { // the group writes it
            EXPECT_EQ(info.st_gid, group);
        }
        EXPECT_EQ(info.st_mode & 07777, c.records);
        for (const char *name : {"classes.dat", "students.dat"}) {
            struct stat list {
            };
            ASSERT_EQ(::lstat(QFile::encodeName(folder_.filePath(name)).constData(), &list), 0);
            EXPECT_EQ(list.st_mode & 07777, c.lists) << name;
            if (c.lists & 040) {
                EXPECT_EQ(list.st_gid, group) << name;
            }
        }
        EXPECT_TRUE(said.contains(QStringLiteral("Made the empty records file ") + folder_.path() +
                                  QStringLiteral("/RECORDS.DAT")))
            << said.toStdString();
        // Nothing of the script's own is left beside the files.
        EXPECT_EQ(Files(), QStringList({"RECORDS.DAT", "classes.dat", "list.txt", "students.dat"}));
    }
    // A folder others may make names in (the class writes it, or everyone does) gets no file: a
    // first student could have put one of their own at any name first.
    if (::geteuid() == 0)
        for (const mode_t mode : {mode_t(01770), mode_t(01777)}) {
            SCOPED_TRACE(mode);
            for (const QString &name : Files())
                ASSERT_TRUE(QFile::remove(DataFile(name)));
            ASSERT_EQ(::chmod(folder.constData(), mode), 0);
            QString errors;
            EXPECT_EQ(MakeClassFiles(kNewList, {}, &errors, nullptr, {}, 022), 1);
            EXPECT_TRUE(errors.contains(QStringLiteral("lets accounts other than its owner")))
                << errors.toStdString();
            EXPECT_EQ(Files(), QStringList({"list.txt"}));
        }

    // One that is there stays as it is, in whatever spelling.
    ASSERT_EQ(::chmod(folder.constData(), 02750), 0);
    for (const char *name : {"RECORDS.DAT", "records.dat"}) {
        SCOPED_TRACE(name);
        for (const QString &file : Files())
            ASSERT_TRUE(QFile::remove(DataFile(file)));
        const QString path = folder_.filePath(QString::fromLatin1(name));
        QFile records(path);
        ASSERT_TRUE(records.open(QIODevice::WriteOnly));
        records.write("K612010102050254005003004");
        records.close();
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
        QString said;
        // Student 1's record, whom no list named yet: Ann Lee's, the teacher says.
        ASSERT_EQ(MakeClassFiles(kNewList, {QStringLiteral("--rename"), QStringLiteral("12:1")},
                                 nullptr, &said, {}, 002),
                  0);
        EXPECT_EQ(ReadData(QString::fromLatin1(name)), "K612010102050254005003004");
        EXPECT_EQ(QFileInfo(path).permissions(), QFile::ReadOwner | QFile::ReadUser |
                                                     QFile::WriteOwner | QFile::WriteUser |
                                                     QFile::ReadGroup);
        EXPECT_FALSE(said.contains(QStringLiteral("Made the empty records file")));
        EXPECT_EQ(Files().filter(QStringLiteral("records"), Qt::CaseInsensitive),
                  QStringList({QString::fromLatin1(name)}));
    }
    ::chmod(folder.constData(), 0700);
}

// --- A classmate at the very moment: the tool's mode run in a child, its steps handed to the test

using class_tools::MakeFilesStep;

// The accounts of the classroom: the teacher owns the class folder; the students are in its group.
const records_test::Account kTeacher{61021, 61021, {61023}};
const records_test::Account kStudent{61022, 61022, {61023}};
constexpr gid_t kClassGroup = 61023;

// The child's ends of the pipes its steps go through.
int gStepsFd = -1;
int gAcksFd = -1;

// In the child: tells the test the step and waits until the test has acted on it.
void HandStepToTheTest(MakeFilesStep step, const QByteArray &name)
{
    const QByteArray line = QByteArray::number(int(step)) + ' ' + name.toHex() + '\n';
    (void)!::write(gStepsFd, line.constData(), size_t(line.size()));
    char ack = 0;
    while (::read(gAcksFd, &ack, 1) < 0 && errno == EINTR) {
    }
}

struct ToolRun {
    int code = -1; // the exit status, -1 when it did not end by itself
    QString said;
    QString errors;
    qint64 ms = 0;
};

using StepAction = std::function<void(MakeFilesStep, const QByteArray &)>;

// Runs `pemberic-class make-files` with the arguments in a child as the account, with the umask;
// at each step, the child waits while `act` runs in the test's own process (root, in the tests
// that act as a student), which may change the folder as anyone would. `inChild`, when given,
// runs in the child before the tool; when it fails, the child ends with 97.
ToolRun RunTool(const QStringList &arguments, const records_test::Account &account = {},
                mode_t umask = 022, const StepAction &act = {},
                const std::function<bool()> &inChild = {})
{
    int out[2], err[2], steps[2], acks[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0 ||
        ::pipe2(steps, O_CLOEXEC) != 0 || ::pipe2(acks, O_CLOEXEC) != 0)
        return {};
    QElapsedTimer timer;
    timer.start();
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::umask(umask);
        records_test::BecomeOrExit(account);
        if (inChild && !inChild())
            ::_exit(97);
        gStepsFd = steps[1];
        gAcksFd = acks[0];
        class_tools::SetMakeFilesStepHookForTest(&HandStepToTheTest);
        const int code = class_tools::MakeClassFiles(arguments);
        std::fflush(nullptr);
        ::_exit(code);
    }
    for (const int fd : {out[1], err[1], steps[1], acks[0]})
        ::close(fd);
    ToolRun run;
    QByteArray said;
    QByteArray errors;
    QByteArray pending;
    pollfd polls[] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {steps[0], POLLIN, 0}};
    int open = 3;
    while (open > 0 && timer.elapsed() < pf::test::kHangLimitMs) {
        if (::poll(polls, 3, 100) <= 0)
            continue;
        for (pollfd &p : polls) {
            if (p.fd < 0 || !(p.revents & (POLLIN | POLLHUP)))
                continue;
            char buffer[4096];
            const ssize_t got = ::read(p.fd, buffer, sizeof buffer);
            if (got <= 0) {
                ::close(p.fd);
                p.fd = -1;
                --open;
                continue;
            }
            if (p.fd == out[0])
                said.append(buffer, got);
            else if (p.fd == err[0])
                errors.append(buffer, got);
            else
                pending.append(buffer, got);
        }
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1)) {
            const QList<QByteArray> parts = pending.left(end).split(' ');
            if (act && parts.size() == 2)
                act(MakeFilesStep(parts[0].toInt()), QByteArray::fromHex(parts[1]));
            (void)!::write(acks[1], "k", 1);
        }
    }
    for (const pollfd &p : polls)
        if (p.fd >= 0)
            ::close(p.fd);
    ::close(acks[1]);
    // Its pipes close as it ends: it is gone in a moment. One still writing is hung.
    int status = 0;
    if (open > 0)
        ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    run.ms = timer.elapsed();
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.said = QString::fromUtf8(said);
    run.errors = QString::fromUtf8(errors);
    return run;
}

// Runs `action` in a child as the account and says whether it succeeded.
bool AsAccount(const records_test::Account &account, const std::function<bool()> &action)
{
    const pid_t child = ::fork();
    if (child == 0) {
        records_test::BecomeOrExit(account);
        ::_exit(action() ? 0 : 1);
    }
    int status = 0;
    pf::test::WaitForChild(child, &status);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The command a message prints on a line of its own, indented, that begins with `start`; empty
// when there is none.
QString PrintedCommand(const QString &message, const QString &start)
{
    const qsizetype at = message.indexOf(QStringLiteral("\n    ") + start);
    if (at < 0)
        return QString();
    const qsizetype end = message.indexOf(u'\n', at + 1);
    return message.mid(at + 5, end < 0 ? -1 : end - at - 5);
}

// Runs a command as printed, under sh, as the account the message gives it to: its exit status.
int RunPrintedAs(const records_test::Account &account, const QString &command)
{
    QProcess shell;
    shell.setChildProcessModifier([account] { records_test::BecomeOrExit(account); });
    shell.start(QStringLiteral("sh"),
                {QStringLiteral("-c"), records_test::InOwnHome(command, account)});
    if (!shell.waitForFinished(pf::test::kHangLimitMs))
        return -1;
    return shell.exitStatus() == QProcess::NormalExit ? shell.exitCode() : -1;
}

struct stat LinkInfo(const QString &path)
{
    struct stat info {
    };
    (void)::lstat(QFile::encodeName(path).constData(), &info);
    return info;
}

// The classroom of the docs: the class folder the teacher's and the class group's (mode given),
// the teacher's old lists in it, and a file of the teacher's outside it (a stand-in for
// ~/.profile) that a classmate would like to see changed.
class ClassFilesToolTest : public ClassFilesScriptTest
{
  protected:
    void SetUp() override
    {
        ClassFilesScriptTest::SetUp();
        if (::geteuid() != 0)
            GTEST_SKIP() << "acting as the teacher and a student needs root";
        ASSERT_TRUE(home_.isValid());
        profile_ = home_.filePath(QStringLiteral(".profile"));
        QFile profile(profile_);
        ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
        profile.write("the teacher's profile\n");
        profile.close();
        for (const QString &path : {home_.path(), profile_})
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kTeacher.uid, kTeacher.gid), 0);
        ::chmod(QFile::encodeName(home_.path()).constData(), 0755);
        ::chmod(QFile::encodeName(profile_).constData(), 0644);
    }

    void MakeClassroom(mode_t folderMode)
    {
        WriteData(QStringLiteral("classes.dat"), kOldClasses);
        WriteData(QStringLiteral("students.dat"), kOldStudents);
        WriteData(QStringLiteral("list.txt"), kNewList);
        for (const QString &name : Files())
            ASSERT_EQ(::chown(QFile::encodeName(DataFile(name)), kTeacher.uid, kClassGroup), 0);
        ASSERT_EQ(::chown(QFile::encodeName(folder_.path()), kTeacher.uid, kClassGroup), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder_.path()), folderMode), 0);
    }

    QStringList Arguments() const { return {DataFile(QStringLiteral("list.txt")), folder_.path()}; }

    // The profile as the teacher left it.
    void ExpectProfileUntouched()
    {
        const struct stat info = LinkInfo(profile_);
        EXPECT_EQ(info.st_mode & 07777, 0644u);
        EXPECT_EQ(info.st_uid, kTeacher.uid);
        EXPECT_EQ(info.st_gid, kTeacher.gid);
        QFile profile(profile_);
        ASSERT_TRUE(profile.open(QIODevice::ReadOnly));
        EXPECT_EQ(profile.readAll(), "the teacher's profile\n");
    }

    void ExpectOldLists()
    {
        EXPECT_EQ(ReadData(QStringLiteral("classes.dat")), kOldClasses);
        EXPECT_EQ(ReadData(QStringLiteral("students.dat")), kOldStudents);
    }

    // The mend the tool names for the class's records file, as the teacher runs it.
    QString Mend() const
    {
        return class_tools::MendRecordsCommand(pf::ProgramFolder(), folder_.path());
    }

    QTemporaryDir home_;
    QString profile_;
};

// A class folder others may make names in (2775, a plausible slip; 3775, the old network class
// folder) lets a classmate put a link of their own at every new name the tool makes: the tool
// refuses it before it makes or reads anything there, naming the one command its owner runs;
// once that is run, a classmate who tries to put a link at each new name the moment before the
// tool makes it cannot, and the same run writes the lists and the teacher's RECORDS.DAT.
TEST_F(ClassFilesToolTest, AClassFolderOthersMayMakeNamesInIsRefusedUntilClosed)
{
    for (const mode_t mode : {mode_t(03775), mode_t(02775)}) {
        SCOPED_TRACE(mode);
        MakeClassroom(mode);
        int steps = 0;
        const ToolRun run = RunTool(Arguments(), kTeacher, 002,
                                    [&](MakeFilesStep, const QByteArray &) { ++steps; });
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(steps, 0) << "nothing is looked at or made in such a folder";
        EXPECT_TRUE(run.errors.contains(QStringLiteral("its group may change it")))
            << run.errors.toStdString();
        EXPECT_TRUE(
            run.errors.contains(QStringLiteral("\n    chmod 2750 ") + folder_.path() + u'\n'))
            << run.errors.toStdString();
        ExpectOldLists();
        EXPECT_EQ(Files(), QStringList({"classes.dat", "list.txt", "students.dat"}));
    }

    // The teacher runs the command the message names.
    ASSERT_TRUE(AsAccount(kTeacher, [&] {
        return QProcess::execute(
                   QStringLiteral("bash"),
                   {QStringLiteral("-c"), QStringLiteral("chmod 2750 ") + folder_.path()}) == 0;
    }));
    ASSERT_EQ(LinkInfo(folder_.path()).st_mode & 07777, 02750u);

    int tried = 0;
    const StepAction linkAtEveryNewName = [&](MakeFilesStep step, const QByteArray &name) {
        if (step != MakeFilesStep::Making)
            return;
        ++tried;
        const QByteArray at = QFile::encodeName(folder_.filePath(QFile::decodeName(name)));
        EXPECT_FALSE(AsAccount(kStudent, [&] {
            return ::symlink(QFile::encodeName(profile_).constData(), at.constData()) == 0;
        })) << name.constData();
    };
    const ToolRun run = RunTool(Arguments(), kTeacher, 002, linkAtEveryNewName);
    EXPECT_EQ(run.code, 0) << run.errors.toStdString();
    EXPECT_GE(tried, 4);
    ExpectProfileUntouched();
    EXPECT_EQ(ReadData(QStringLiteral("students.dat")).size(), 2 * 31);
    EXPECT_EQ(ReadData(QStringLiteral("classes.dat")).size(), 32);
    for (const char *name : {"classes.dat", "students.dat", "RECORDS.DAT"}) {
        const struct stat info = LinkInfo(folder_.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(S_ISREG(info.st_mode)) << name;
        EXPECT_EQ(info.st_uid, kTeacher.uid) << name;
    }
}

// A new class's RECORDS.DAT is the teacher's before any student saves: make-files makes it, and a
// classmate who tries to make it between the tool's scratch file and its name cannot (the class
// folder is the teacher's, 2750), nor can a student's program at its first save. The teacher's
// file is the class's to write.
TEST_F(ClassFilesToolTest, NoClassmateMakesTheRecordsFileBeforeTheTeacher)
{
    MakeClassroom(02750);
    const QByteArray records = QFile::encodeName(folder_.filePath(QStringLiteral("RECORDS.DAT")));
    bool tried = false;
    const QByteArray saved = "K612010102050254005003004";
    const ToolRun run =
        RunTool(Arguments(), kTeacher, 002, [&](MakeFilesStep step, const QByteArray &name) {
            if (step != MakeFilesStep::Making || name != "RECORDS.DAT")
                return;
            tried = true;
            EXPECT_FALSE(AsAccount(kStudent, [&] {
                const int fd = ::open(records.constData(), O_CREAT | O_EXCL | O_WRONLY, 0600);
                return fd >= 0 && ::write(fd, saved.constData(), 25) == 25 && ::close(fd) == 0;
            }));
        });
    EXPECT_TRUE(tried);
    EXPECT_EQ(run.code, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.said.contains(QStringLiteral("Wrote"))) << run.said.toStdString();
    EXPECT_EQ(ReadData(QStringLiteral("RECORDS.DAT")), "");
    EXPECT_EQ(LinkInfo(QFile::decodeName(records)).st_uid, kTeacher.uid);
    EXPECT_EQ(LinkInfo(QFile::decodeName(records)).st_gid, kClassGroup);
    EXPECT_EQ(LinkInfo(QFile::decodeName(records)).st_mode & 07777, 0660u);
    // The class appends to it.
    EXPECT_TRUE(AsAccount(kStudent, [&] {
        const int fd = ::open(records.constData(), O_WRONLY | O_APPEND);
        return fd >= 0 && ::write(fd, "K612010102050254005003004", 25) == 25 && ::close(fd) == 0;
    }));
}

// A RECORDS.DAT already there that is not safely the class's is named with its owner and the mend
// its folder's owner runs, and left as it is; the lists are written, and the run fails so that
// it is not missed.
TEST_F(ClassFilesToolTest, ARecordsFileTheClassCannotKeepIsNamedWithItsMend)
{
    const QString records = folder_.filePath(QStringLiteral("RECORDS.DAT"));
    const QByteArray native = QFile::encodeName(records);
    const struct {
        const char *name;
        std::function<void()> plant;
        const char *said;
        // The teacher cannot read it: its owner's command on the owner's own file, which the
        // owner runs before the teacher's mend, or none.
        const char *ownersCommand;
    } cases[] = {
        {"a student's file",
         [&] {
             WriteData(QStringLiteral("RECORDS.DAT"), "K612010102050254005003004");
             ASSERT_EQ(::chown(native.constData(), kStudent.uid, kClassGroup), 0);
             ::chmod(native.constData(), 0664);
         },
         "belongs to the account ", ""},
        {"a student's file nobody else may read",
         [&] {
             WriteData(QStringLiteral("RECORDS.DAT"), "K612010102050254005003004");
             ASSERT_EQ(::chown(native.constData(), kStudent.uid, kStudent.gid), 0);
             ::chmod(native.constData(), 0600);
         },
         "belongs to the account ", "~/Pemberic/Program/pemberic-class open-to-class "},
        {"a student's file of the class group that only the student may read",
         [&] {
             WriteData(QStringLiteral("RECORDS.DAT"), "K612010102050254005003004");
             ASSERT_EQ(::chown(native.constData(), kStudent.uid, kClassGroup), 0);
             ::chmod(native.constData(), 0600);
         },
         "belongs to the account ", "~/Pemberic/Program/pemberic-class open-to-class "},
        {"root's file the teacher may not read",
         [&] {
             WriteData(QStringLiteral("RECORDS.DAT"), "K612010102050254005003004");
             ::chmod(native.constData(), 0600);
         },
         "cannot be read by this account", ""},
        // Made before the folder was closed.
        {"a student's link",
         [&] {
             ASSERT_EQ(::symlink(QFile::encodeName(profile_).constData(), native.constData()), 0);
             ASSERT_EQ(::lchown(native.constData(), kStudent.uid, kStudent.gid), 0);
         },
         "is a symbolic link of the account ", ""},
        {"the teacher's file with a student's second name",
         [&] {
             WriteData(QStringLiteral("RECORDS.DAT"), "K612010102050254005003004");
             ASSERT_EQ(::chown(native.constData(), kTeacher.uid, kClassGroup), 0);
             ::chmod(native.constData(), 0664);
             const QByteArray keep = QFile::encodeName(home_.filePath(QStringLiteral("keep")));
             ::chmod(QFile::encodeName(home_.path()).constData(), 0777);
             ASSERT_TRUE(AsAccount(
                 kStudent, [&] { return ::link(native.constData(), keep.constData()) == 0; }));
         },
         "has 2 names (hard links)", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &name : QDir(folder_.path()).entryList(QDir::Files | QDir::System))
            ASSERT_TRUE(QFile::remove(folder_.filePath(name)));
        QFile::remove(home_.filePath(QStringLiteral("keep")));
        MakeClassroom(02750);
        c.plant();
        const struct stat before = LinkInfo(records);
        const ToolRun run = RunTool(Arguments(), kTeacher, 002);
        EXPECT_EQ(run.code, 1);
        EXPECT_TRUE(run.errors.startsWith(QStringLiteral("Both lists were replaced, but the "
                                                         "class's records file ") +
                                          records + u' ' + QString::fromLatin1(c.said)))
            << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains(pf::AccountName(before.st_uid)))
            << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains(Mend())) << run.errors.toStdString();
        EXPECT_FALSE(run.errors.contains(QStringLiteral("chown"))) << run.errors.toStdString();
        // What the mend keeps is said as it is: of a file it never reads, nothing.
        if (QString::fromLatin1(c.said).contains(QStringLiteral("2 names")))
            EXPECT_TRUE(run.errors.contains(pf::SecondNameMendSaid())) << run.errors.toStdString();
        EXPECT_FALSE(run.errors.contains(QStringLiteral("every record it can read")))
            << run.errors.toStdString();
        const QString open = *c.ownersCommand
                                 ? PrintedCommand(run.errors, QString::fromLatin1(c.ownersCommand))
                                 : QString();
        EXPECT_EQ(!open.isEmpty(), *c.ownersCommand != 0) << run.errors.toStdString();
        EXPECT_EQ(run.errors.contains(QStringLiteral("open-to-class")), *c.ownersCommand != 0)
            << run.errors.toStdString();
        const struct stat after = LinkInfo(records);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(ReadData(QStringLiteral("students.dat")).size(), 2 * 31);
        ExpectProfileUntouched();
        if (open.isEmpty())
            continue;
        // Run by the student as printed, it lets the teacher read the file, and the teacher's
        // mend named after it may then keep its records.
        EXPECT_LT(run.errors.indexOf(open), run.errors.indexOf(Mend())) << run.errors.toStdString();
        EXPECT_EQ(RunPrintedAs(kStudent, open), 0) << open.toStdString();
        EXPECT_EQ(RunPrintedAs(kTeacher, QStringLiteral("cat ") + records), 0);
    }
    ::chmod(QFile::encodeName(home_.path()).constData(), 0755);
}

// What the class list says is written into the class's files, so only a list nobody but its
// owner (the teacher) could change is read: a student's list, or the teacher's list that the
// class group may write, is refused before anything is written; the teacher's own list is used.
TEST_F(ClassFilesToolTest, AListAnotherAccountMayChangeIsNotRead)
{
    const QByteArray list = QFile::encodeName(DataFile(QStringLiteral("list.txt")));
    const struct {
        const char *name;
        uid_t owner;
        mode_t mode;
        const char *said; // empty: the list is used
    } cases[] = {
        {"a student's list", kStudent.uid, 0644, "it belongs to the account "},
        {"the teacher's list the class may write", kTeacher.uid, 0664, "its group may change it"},
        {"the teacher's own list", kTeacher.uid, 0644, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MakeClassroom(02750);
        ASSERT_EQ(::chown(list.constData(), c.owner, kClassGroup), 0);
        ASSERT_EQ(::chmod(list.constData(), c.mode), 0);
        const ToolRun run = RunTool(Arguments(), kTeacher, 002);
        if (*c.said == 0) {
            EXPECT_EQ(run.code, 0) << run.errors.toStdString();
            EXPECT_EQ(ReadData(QStringLiteral("students.dat")).size(), 2 * 31);
            continue;
        }
        EXPECT_EQ(run.code, 1);
        EXPECT_TRUE(run.errors.startsWith(QStringLiteral("The list ") + DataFile("list.txt") +
                                          QStringLiteral(" is not used: ") +
                                          QString::fromLatin1(c.said)))
            << run.errors.toStdString();
        ExpectOldLists();
    }
}

// An old list with a second name is not replaced: whoever holds the other name would keep
// reading, or changing, the old list. Nothing changes, and the file keeps both names.
TEST_F(ClassFilesToolTest, AnOldListWithASecondNameIsNotReplaced)
{
    const QString keep = home_.filePath(QStringLiteral("keep"));
    for (const char *name : {"classes.dat", "students.dat"}) {
        SCOPED_TRACE(name);
        QFile::remove(keep);
        MakeClassroom(02750);
        const QByteArray path = QFile::encodeName(DataFile(QString::fromLatin1(name)));
        ASSERT_EQ(::link(path.constData(), QFile::encodeName(keep).constData()), 0);
        const struct stat before = LinkInfo(DataFile(QString::fromLatin1(name)));
        const ToolRun run = RunTool(Arguments(), kTeacher, 002);
        EXPECT_EQ(run.code, 1);
        ExpectToldNothingChanged(run.errors, "has 2 names (hard links)");
        ExpectOldLists();
        const struct stat after = LinkInfo(DataFile(QString::fromLatin1(name)));
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_nlink, 2u);
        EXPECT_EQ(Files(), QStringList({"classes.dat", "list.txt", "students.dat"}));
    }
    QFile::remove(keep);
}

// An old list the tool may not use as it is (a student made it unreadable, put a link at its
// name, gave it a second name) is refused with the command that mends it: the folder's owner
// moves the name aside, the file and any other name it has staying as they are. Run by the
// teacher as printed, it lets the same command write both lists, the student's file kept aside.
TEST_F(ClassFilesToolTest, AnOldListTheToolMayNotUseGivesTheMoveAsideThatLetsTheNextRunWrite)
{
    const QString keep = home_.filePath(QStringLiteral("keep"));
    const struct {
        const char *what;
        const char *name;
        std::function<void(const QByteArray &path)> plant;
        const char *said;
    } cases[] = {
        {"a student's list only the student may read", "classes.dat",
         [](const QByteArray &path) {
             ASSERT_EQ(::chown(path.constData(), kStudent.uid, kStudent.gid), 0);
             ASSERT_EQ(::chmod(path.constData(), 0600), 0);
         },
         "could not be read"},
        // Made before the folder was closed.
        {"a student's link at the list's name", "students.dat",
         [&](const QByteArray &path) {
             ASSERT_EQ(::unlink(path.constData()), 0);
             ASSERT_EQ(::symlink(QFile::encodeName(profile_).constData(), path.constData()), 0);
             ASSERT_EQ(::lchown(path.constData(), kStudent.uid, kStudent.gid), 0);
         },
         "is a symbolic link"},
        {"a second name of the list", "students.dat",
         [&](const QByteArray &path) {
             ASSERT_EQ(::link(path.constData(), QFile::encodeName(keep).constData()), 0);
         },
         "has 2 names (hard links)"},
        // Refused by its length alone, before it is opened or read.
        {"a list one byte past the bound", "classes.dat",
         [](const QByteArray &path) {
             ASSERT_EQ(::truncate(path.constData(), pf::kMaxRecordFileBytes + 1), 0);
         },
         "is longer than any file the program writes"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &name :
             QDir(folder_.path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            ASSERT_TRUE(QFile::remove(folder_.filePath(name)));
        QFile::remove(keep);
        MakeClassroom(02750);
        const QString path = DataFile(QString::fromLatin1(c.name));
        c.plant(QFile::encodeName(path));
        const ToolRun run = RunTool(Arguments(), kTeacher, 002);
        EXPECT_EQ(run.code, 1);
        EXPECT_TRUE(run.errors.contains(QString::fromLatin1(c.said))) << run.errors.toStdString();
        const QString command = PrintedCommand(run.errors, QStringLiteral("mv -n -T "));
        EXPECT_TRUE(command.startsWith(QStringLiteral("mv -n -T ") + path + u' '))
            << run.errors.toStdString();
        EXPECT_TRUE(
            run.errors.contains(pf::AccountName(kTeacher.uid) + QStringLiteral(" (this "
                                                                               "account), "
                                                                               "who owns "
                                                                               "the folder")))
            << run.errors.toStdString();

        EXPECT_EQ(RunPrintedAs(kTeacher, command), 0) << command.toStdString();
        const ToolRun again = RunTool(Arguments(), kTeacher, 002);
        EXPECT_EQ(again.code, 0) << again.errors.toStdString();
        EXPECT_EQ(ReadData(QStringLiteral("students.dat")).size(), 2 * 31);
        EXPECT_EQ(LinkInfo(DataFile(QStringLiteral("students.dat"))).st_uid, kTeacher.uid);
        // What was at the name stays aside as it was.
        EXPECT_TRUE(QDir(folder_.path())
                        .entryList(QDir::AllEntries | QDir::System)
                        .filter(QString::fromLatin1(c.name) + QStringLiteral(".old-"))
                        .size() == 1)
            << Files().join(u' ').toStdString();
        ExpectProfileUntouched();
    }
    QFile::remove(keep);
}

// Root running the tool never gives a list to a student: a students.dat a student put there
// first is replaced by a file of the folder owner's, and so is every file the run makes.
TEST_F(ClassFilesToolTest, RootGivesNoListToAStudent)
{
    MakeClassroom(02750);
    ASSERT_EQ(::chown(QFile::encodeName(DataFile(QStringLiteral("students.dat"))), kStudent.uid,
                      kStudent.gid),
              0);
    const ToolRun run = RunTool(Arguments());
    EXPECT_EQ(run.code, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.said.contains(QStringLiteral("The old ") + folder_.path() +
                                  QStringLiteral("/students.dat belonged to the account ") +
                                  pf::AccountName(kStudent.uid)))
        << run.said.toStdString();
    for (const QString &name : Files()) {
        if (name == u"list.txt")
            continue;
        const struct stat info = LinkInfo(DataFile(name));
        EXPECT_EQ(info.st_uid, kTeacher.uid) << name.toStdString();
        EXPECT_EQ(info.st_mode & 022, name == u"RECORDS.DAT" ? 020u : 0u) << name.toStdString();
    }
    EXPECT_EQ(ReadData(QStringLiteral("students.dat")).size(), 2 * 31);

    // The teacher replaces a student's list too (one the teacher may read), with a list of the
    // teacher's own.
    ASSERT_EQ(::chown(QFile::encodeName(DataFile(QStringLiteral("students.dat"))), kStudent.uid,
                      kStudent.gid),
              0);
    ASSERT_EQ(::chmod(QFile::encodeName(DataFile(QStringLiteral("students.dat"))), 0644), 0);
    const ToolRun again = RunTool(Arguments(), kTeacher, 002);
    EXPECT_EQ(again.code, 0) << again.errors.toStdString();
    EXPECT_EQ(LinkInfo(DataFile(QStringLiteral("students.dat"))).st_uid, kTeacher.uid);
    EXPECT_EQ(Files(), QStringList({"RECORDS.DAT", "classes.dat", "list.txt", "students.dat"}));
}

// A file named pemberic in the class folder is the program only when it is a regular file of
// root's, this account's or the folder owner's that begins as a program does, whatever its mode:
// a student's file of that name, or a teacher's file that is no program, sends the teacher
// nowhere; it is named, and the lists are written.
TEST_F(ClassFilesToolTest, AStudentsFileNamedLikeTheProgramIsNotTheProgram)
{
    const QString program = folder_.filePath(QStringLiteral("pemberic"));
    const QByteArray native = QFile::encodeName(program);
    const struct {
        const char *name;
        uid_t owner;
        mode_t mode;
        const char *said;
    } cases[] = {
        {"a student's empty file", kStudent.uid, 0755, "it belongs to the account "},
        {"a teacher's file that is no program", kTeacher.uid, 0755,
         "it does not begin as a program does"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MakeClassroom(02750);
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        ASSERT_EQ(::chown(native.constData(), c.owner, kClassGroup), 0);
        ASSERT_EQ(::chmod(native.constData(), c.mode), 0);
        const ToolRun run = RunTool(Arguments(), kTeacher, 002);
        EXPECT_EQ(run.code, 0) << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains(QStringLiteral("warning: ") + program +
                                        QStringLiteral(" is not the program (") +
                                        QString::fromLatin1(c.said)))
            << run.errors.toStdString();
        EXPECT_EQ(ReadData(QStringLiteral("students.dat")).size(), 2 * 31);
        ASSERT_TRUE(QFile::remove(program));
    }
}

// A student who swaps a file for a pipe or a link at the moment between the tool's look at it and
// its open never makes the tool wait nor read what was swapped in: each run ends at once,
// naming the file, and nothing is written.
TEST_F(ClassFilesToolTest, AFileSwappedBetweenTheLookAndTheOpenIsNeverRead)
{
    const struct {
        const char *name;
        const char *file;
        bool pipe; // a pipe swapped in, else a link to the teacher's profile
    } cases[] = {
        {"students.dat for a pipe", "students.dat", true},
        {"students.dat for a link", "students.dat", false},
        {"the list for a pipe", "list.txt", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MakeClassroom(02750);
        const QString file = folder_.filePath(QString::fromLatin1(c.file));
        // The file is a student's (a students.dat put there before the folder was closed, a list
        // the teacher was given); another program of the teacher's, who alone makes names in the
        // class folder, swaps it the moment after the tool looked at it.
        ASSERT_EQ(::chown(QFile::encodeName(file).constData(), kStudent.uid, kStudent.gid), 0);
        int swaps = 0;
        const ToolRun run =
            RunTool(Arguments(), {}, 022, [&](MakeFilesStep step, const QByteArray &name) {
                if (step != MakeFilesStep::Looked || name != c.file)
                    return;
                ++swaps;
                const QByteArray at = QFile::encodeName(file);
                const QByteArray aside = at + ".swapped";
                EXPECT_TRUE(AsAccount(kTeacher, [&] {
                    const bool made = c.pipe ? ::mkfifo(aside.constData(), 0666) == 0
                                             : ::symlink(QFile::encodeName(profile_).constData(),
                                                         aside.constData()) == 0;
                    return made && ::rename(aside.constData(), at.constData()) == 0;
                }));
            });
        EXPECT_EQ(swaps, 1);
        EXPECT_EQ(run.code, 1) << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains(file)) << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains(QStringLiteral("another file was put at its name")))
            << run.errors.toStdString();
        EXPECT_EQ(ReadData(QStringLiteral("classes.dat")), kOldClasses);
        EXPECT_EQ(Files().filter(QStringLiteral(".new.")), QStringList());
        EXPECT_FALSE(DataExists(QStringLiteral("RECORDS.DAT")));
        ExpectProfileUntouched();
        for (const QString &name : QDir(folder_.path()).entryList(QDir::Files | QDir::System))
            ASSERT_TRUE(QFile::remove(folder_.filePath(name)));
    }
}

// Everything in the class folder, hidden names too, as it is spelt there.
QStringList Everything(const QString &folder)
{
    return records_test::WithoutToolsLock(QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name));
}

// Removes everything in the folder.
void Empty(const QString &folder)
{
    for (const QFileInfo &entry : QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                             QDir::System | QDir::NoDotAndDotDot))
        ASSERT_TRUE(entry.isDir() && !entry.isSymLink() ? QDir(entry.filePath()).removeRecursively()
                                                        : QFile::remove(entry.filePath()))
            << entry.filePath().toStdString();
}

// A file system that, as NFS, can neither swap two names nor make a file without a name.
int AsNfsDoes(pf::PutStep step)
{
    return step == pf::PutStep::Swap || step == pf::PutStep::MakeUnnamed ? EOPNOTSUPP : 0;
}

// While it lives, the class tool's runs see a file system that cannot swap two names (as NFS):
// each list is put in place by a rename over its name, the old student list kept aside by hand to
// go back by.
struct CannotSwap {
    CannotSwap() { pf::SetPutFaultForTest(&AsNfsDoes); }
    ~CannotSwap() { pf::SetPutFaultForTest(nullptr); }
    CannotSwap(const CannotSwap &) = delete;
    CannotSwap &operator=(const CannotSwap &) = delete;
};

// Scratch files with names (as where the file system cannot make one without) whose removal is
// refused, and, when gSwapFails, a swap that fails.
bool gSwapFails = false;
int RemovalRefused(pf::PutStep step)
{
    if (step == pf::PutStep::MakeUnnamed)
        return EOPNOTSUPP;
    if (step == pf::PutStep::Remove)
        return EACCES;
    return step == pf::PutStep::Swap && gSwapFails ? EIO : 0;
}

// A clean-up that fails is said with the call, the path and the reason. The new lists a failed
// run had begun are each named, whose they are, with the rm that removes them, which the teacher
// runs as printed, leaving the folder as it was. The old lists a run put out once the new ones
// took their names are named and kept, with no rm: each is that list's last name.
TEST_F(ClassFilesToolTest, ACleanUpThatFailsNamesWhatIsLeftWhoseItIsAndHowItGoes)
{
    MakeClassroom(02750);
    pf::SetPutFaultForTest(&RemovalRefused);
    gSwapFails = true;
    const ToolRun failed = RunTool(Arguments(), kTeacher, 002);
    gSwapFails = false;
    EXPECT_EQ(failed.code, 1);
    ExpectToldNothingChanged(failed.errors,
                             "could not put the new student list in place (Input/output error)");
    const QString teacher = pf::AccountName(kTeacher.uid);
    const QStringList commands = records_test::GivenCommands(failed.errors);
    ASSERT_EQ(commands.size(), 2) << failed.errors.toStdString();
    for (const QString &command : commands) {
        ASSERT_TRUE(command.startsWith(QStringLiteral("rm -- ") + folder_.path() + u'/'))
            << command.toStdString();
        const QString left = command.mid(6);
        EXPECT_TRUE(failed.errors.contains(
            QStringLiteral("A new list this run had begun, which holds nothing but a copy, is left "
                           "at %1, the account %2's: unlinkat(%1) failed: Permission denied. "
                           "Nothing reads it there. The account %2 removes it with:")
                .arg(left, teacher)))
            << failed.errors.toStdString();
        EXPECT_TRUE(records_test::Runs(command, kTeacher)) << command.toStdString();
    }
    ExpectOldLists();
    EXPECT_EQ(Everything(folder_.path()), QStringList({"classes.dat", "list.txt", "students.dat"}));

    const ToolRun done = RunTool(Arguments(), kTeacher, 002);
    pf::SetPutFaultForTest(nullptr);
    EXPECT_EQ(done.code, 0) << done.errors.toStdString();
    EXPECT_FALSE(done.errors.contains(QStringLiteral("rm "))) << done.errors.toStdString();
    const QStringList kept = Everything(folder_.path()).filter(QStringLiteral(".new-"));
    ASSERT_EQ(kept.size(), 2) << done.errors.toStdString();
    for (const QString &name : kept) {
        const QString path = folder_.filePath(name);
        EXPECT_TRUE(done.errors.contains(
            QStringLiteral("An old list this run put aside is left at %1, the account %2's: "
                           "unlinkat(%1) failed: Permission denied. Nothing reads it there; no "
                           "command removes it, as it is that list's last name")
                .arg(path, teacher)))
            << done.errors.toStdString();
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(),
                  name.startsWith(QStringLiteral(".classes.dat")) ? kOldClasses : kOldStudents);
    }
}

// The second swap fails, and so does every swap after it.
int SwapsAfterTheFirstFail(pf::PutStep step)
{
    static int swaps = 0;
    if (step == pf::PutStep::MakeUnnamed)
        swaps = 0; // a new run
    return step == pf::PutStep::Swap && swaps++ > 0 ? EIO : 0;
}

// A class list that cannot take its name, where the student list cannot be swapped back either,
// is said with the call that failed on both names and the reason; the old student list is kept
// where the swap left it, and the new one holds the name, as the message says.
TEST_F(ClassFilesScriptTest, AStudentListThatCannotBePutBackIsSaidWithTheCallAndBothNames)
{
    WriteData(QStringLiteral("classes.dat"), kOldClasses);
    WriteData(QStringLiteral("students.dat"), kOldStudents);
    WriteData(QStringLiteral("list.txt"), kNewList);
    pf::SetPutFaultForTest(&SwapsAfterTheFirstFail);
    const ToolRun run = RunTool({DataFile(QStringLiteral("list.txt")), folder_.path()});
    pf::SetPutFaultForTest(nullptr);
    EXPECT_EQ(run.code, 1);
    const QStringList kept =
        Everything(folder_.path()).filter(QStringLiteral(".students.dat.new-"));
    ASSERT_EQ(kept.size(), 1) << Everything(folder_.path()).join(u' ').toStdString();
    const QString keptPath = folder_.filePath(kept.front());
    const QString students = DataFile(QStringLiteral("students.dat"));
    EXPECT_EQ(run.errors,
              QStringLiteral("The class list was not replaced (Input/output error), and "
                             "the student list could not be put back as it was: "
                             "renameat2(%1, %2) failed: Input/output error. The old one "
                             "is kept as %1. %2 holds the new one; the folder's owner, "
                             "%3, runs this command again to write both lists.\n")
                  .arg(keptPath, students, pf::AccountName(::geteuid())));
    QFile old(keptPath);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), kOldStudents);
    EXPECT_EQ(ReadData(QStringLiteral("classes.dat")), kOldClasses);
    EXPECT_EQ(Everything(folder_.path()),
              QStringList({kept.front(), "classes.dat", "list.txt", "students.dat"}));
}

// Where names cannot be swapped, each list is renamed over its name, the old student list kept
// under a second name (the teacher's) or moved aside (a student's) to go back by: both new lists
// end in place and nothing of the run is left. A class list that cannot follow (taken from its
// scratch name the moment it is made) puts the very old student list back, with its one name,
// and both old lists are as they were.
TEST_F(ClassFilesToolTest, WhereNamesCannotBeSwappedTheListsAreRenamedBothOrNeither)
{
    const CannotSwap cannotSwap;
    const QByteArray students = QFile::encodeName(DataFile(QStringLiteral("students.dat")));
    const struct {
        const char *name;
        uid_t studentsOwner; // of the old student list; 0: none there
        bool breakClasses;
    } cases[] = {
        {"the teacher's lists", kTeacher.uid, false},
        {"a student's student list", kStudent.uid, false},
        {"no student list yet", 0, false},
        {"the teacher's lists, the class list cannot follow", kTeacher.uid, true},
        {"a student's student list, the class list cannot follow", kStudent.uid, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MakeClassroom(02750);
        if (c.studentsOwner == 0)
            ASSERT_EQ(::unlink(students.constData()), 0);
        else
            ASSERT_EQ(::chown(students.constData(), c.studentsOwner, kClassGroup), 0);
        const struct stat before = LinkInfo(DataFile(QStringLiteral("students.dat")));
        const QByteArray keptAway = QFile::encodeName(folder_.filePath(QStringLiteral("kept")));
        bool keptAside = false;
        const ToolRun run =
            RunTool(Arguments(), kTeacher, 002, [&](MakeFilesStep step, const QByteArray &name) {
                keptAside = keptAside || name.startsWith(".students.dat.old.");
                if (c.breakClasses && step == MakeFilesStep::Made &&
                    name.startsWith(".classes.dat.new"))
                    EXPECT_EQ(::rename(QFile::encodeName(folder_.filePath(QFile::decodeName(name)))
                                           .constData(),
                                       keptAway.constData()),
                              0);
            });
        EXPECT_EQ(keptAside, c.studentsOwner != 0);
        if (c.breakClasses) {
            EXPECT_EQ(run.code, 1) << run.said.toStdString();
            ExpectToldNothingChanged(run.errors, "could not put the new class list in place");
            ExpectOldLists();
            const struct stat after = LinkInfo(DataFile(QStringLiteral("students.dat")));
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_uid, c.studentsOwner);
            EXPECT_EQ(after.st_nlink, 1u);
            ASSERT_EQ(::unlink(keptAway.constData()), 0);
            EXPECT_EQ(Everything(folder_.path()),
                      QStringList({"classes.dat", "list.txt", "students.dat"}));
        } else {
            EXPECT_EQ(run.code, 0) << run.errors.toStdString();
            EXPECT_EQ(ReadData(QStringLiteral("classes.dat")).size(), 32);
            EXPECT_NE(ReadData(QStringLiteral("classes.dat")), kOldClasses);
            EXPECT_EQ(ReadData(QStringLiteral("students.dat")).size(), 2 * 31);
            for (const char *name : {"classes.dat", "students.dat"}) {
                const struct stat info = LinkInfo(folder_.filePath(QString::fromLatin1(name)));
                EXPECT_EQ(info.st_uid, kTeacher.uid) << name;
                EXPECT_EQ(info.st_nlink, 1u) << name;
            }
            EXPECT_EQ(Everything(folder_.path()),
                      QStringList({"RECORDS.DAT", "classes.dat", "list.txt", "students.dat"}));
        }
        Empty(folder_.path());
    }
}

// Where names cannot be swapped, a student's old student list (put there before the folder was
// closed) is moved aside to be replaced. Another program of the teacher's that swaps another file
// in at that moment has it moved back, and nothing changes; one that then also blocks its name
// with a folder finds the tool saying where the file stays, whose it is and what mends the lists,
// and the file kept: nothing is removed that was not the run's.
TEST_F(ClassFilesToolTest, WhereNamesCannotBeSwappedAFileMovedAsideIsPutBackOrNamed)
{
    const CannotSwap cannotSwap;
    const QByteArray students = QFile::encodeName(DataFile(QStringLiteral("students.dat")));
    for (const bool block : {false, true}) {
        SCOPED_TRACE(block ? "its name blocked" : "its name free");
        MakeClassroom(02750);
        ASSERT_EQ(::chown(students.constData(), kStudent.uid, kClassGroup), 0);
        QByteArray aside;
        const ToolRun run =
            RunTool(Arguments(), kTeacher, 002, [&](MakeFilesStep step, const QByteArray &name) {
                if (step != MakeFilesStep::Making)
                    return;
                if (name.startsWith(".students.dat.old.") && aside.isEmpty()) {
                    aside = name;
                    EXPECT_TRUE(AsAccount(kTeacher, [&] {
                        QFile other(QFile::decodeName(students) + QStringLiteral(".other"));
                        return other.open(QIODevice::WriteOnly) && other.write("other") == 5 &&
                               other.flush() &&
                               ::rename(QFile::encodeName(other.fileName()).constData(),
                                        students.constData()) == 0;
                    }));
                } else if (block && name == "students.dat" && !aside.isEmpty()) {
                    EXPECT_TRUE(AsAccount(
                        kTeacher, [&] { return ::mkdir(students.constData(), 0755) == 0; }));
                }
            });
        ASSERT_FALSE(aside.isEmpty());
        EXPECT_EQ(run.code, 1) << run.said.toStdString();
        EXPECT_EQ(ReadData(QStringLiteral("classes.dat")), kOldClasses);
        EXPECT_FALSE(DataExists(QStringLiteral("RECORDS.DAT")));
        const QString asidePath = folder_.filePath(QFile::decodeName(aside));
        if (!block) {
            ExpectToldNothingChanged(run.errors, "could not keep the old student list aside");
            EXPECT_EQ(ReadData(QStringLiteral("students.dat")), "other");
            EXPECT_EQ(Everything(folder_.path()),
                      QStringList({"classes.dat", "list.txt", "students.dat"}));
        } else {
            EXPECT_EQ(run.errors,
                      QStringLiteral("The lists were not replaced: what was at ") +
                          folder_.filePath(QStringLiteral("students.dat")) +
                          QStringLiteral(", the old student list of the account ") +
                          pf::AccountName(kStudent.uid) +
                          QStringLiteral(", changed while it was moved aside to be replaced, and "
                                         "could not be moved back (renameat(") +
                          asidePath + QStringLiteral(", ") +
                          folder_.filePath(QStringLiteral("students.dat")) +
                          QStringLiteral(") failed: Is a directory). It is kept, unread, as ") +
                          asidePath + QStringLiteral(", the account ") +
                          pf::AccountName(kTeacher.uid) +
                          QStringLiteral("'s. Nothing else has changed; the folder's owner, ") +
                          pf::AccountName(kTeacher.uid) +
                          QStringLiteral(", runs this command again to write both lists.\n"));
            QFile kept(asidePath);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), "other");
            EXPECT_EQ(
                Everything(folder_.path()),
                QStringList({QFile::decodeName(aside), "classes.dat", "list.txt", "students.dat"}));
            // The command again, once the student's folder is gone, writes both lists.
            ASSERT_TRUE(QDir().rmdir(QFile::decodeName(students)));
            const ToolRun again = RunTool(Arguments(), kTeacher, 002);
            EXPECT_EQ(again.code, 0) << again.errors.toStdString();
            EXPECT_EQ(ReadData(QStringLiteral("students.dat")).size(), 2 * 31);
        }
        Empty(folder_.path());
    }
}

// Root that may not give a file away (a file system that maps root to nobody; here a user
// namespace in which the folder owner is no account) may write a class folder only where others
// may: such a folder is refused before anything is made in it, so no file of root's is left in
// the class folder. (In a class folder laid out as the docs say, 2750, such a root makes nothing.)
TEST_F(ClassFilesToolTest, RootThatCannotGiveTheRecordsFileAwayMakesNone)
{
    MakeClassroom(03777);
    for (const char *name : {"classes.dat", "students.dat"})
        ASSERT_EQ(::chown(QFile::encodeName(DataFile(QString::fromLatin1(name))), 0, 0), 0);
    const auto rootMappedAlone = [] {
        const auto put = [](const char *file, const QByteArray &text) {
            const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
            const bool done = fd >= 0 && ::write(fd, text.constData(), size_t(text.size())) ==
                                             ssize_t(text.size());
            if (fd >= 0)
                ::close(fd);
            return done;
        };
        return ::unshare(CLONE_NEWUSER) == 0 && put("/proc/self/setgroups", "deny") &&
               put("/proc/self/uid_map", "0 0 1") && put("/proc/self/gid_map", "0 0 1");
    };
    const ToolRun run = RunTool(Arguments(), {}, 022, {}, rootMappedAlone);
    if (run.code == 97)
        GTEST_SKIP() << "this system lets no process make a user namespace, where root may not "
                        "give a file away";
    EXPECT_EQ(run.code, 1) << run.said.toStdString();
    EXPECT_TRUE(run.errors.contains(QStringLiteral("lets accounts other than its owner")))
        << run.errors.toStdString();
    ExpectOldLists();
    EXPECT_EQ(Everything(folder_.path()), QStringList({"classes.dat", "list.txt", "students.dat"}));
}

// Every file the tool makes in the class folder is born with no group or other write, even under
// umask 000, and widened only once it is there, where the class reads or writes it: a classmate
// who opens it the moment it is made can never write it. The files are made with their names, as
// where the file system cannot make one without (which nobody could open at all).
TEST_F(ClassFilesToolTest, EveryFileIsBornClosedWhateverTheUmask)
{
    MakeClassroom(02750);
    pf::SetPutFaultForTest(
        [](pf::PutStep step) { return step == pf::PutStep::MakeUnnamed ? EOPNOTSUPP : 0; });
    QStringList made;
    const ToolRun run =
        RunTool(Arguments(), kTeacher, 000, [&](MakeFilesStep step, const QByteArray &name) {
            if (step != MakeFilesStep::Made)
                return;
            const QString path = folder_.filePath(QFile::decodeName(name));
            made << path;
            EXPECT_EQ(LinkInfo(path).st_mode & 077, 0u) << name.constData();
            const QByteArray native = QFile::encodeName(path);
            EXPECT_FALSE(AsAccount(kStudent, [&] {
                return ::open(native.constData(), O_WRONLY) >= 0;
            })) << name.constData();
        });
    pf::SetPutFaultForTest(nullptr);
    EXPECT_EQ(run.code, 0) << run.errors.toStdString();
    EXPECT_EQ(made.size(), 3) << made.join(u' ').toStdString(); // two lists and the records file
    EXPECT_EQ(LinkInfo(DataFile(QStringLiteral("classes.dat"))).st_mode & 07777, 0640u);
    EXPECT_EQ(LinkInfo(DataFile(QStringLiteral("RECORDS.DAT"))).st_mode & 07777, 0660u);
    EXPECT_EQ(Files(), QStringList({"RECORDS.DAT", "classes.dat", "list.txt", "students.dat"}));
}

// Bad input gets a short message within a second (the limit here is only a hang's), never the
// line itself, and nothing is written: a line of 1 MiB, a NUL, a list of 60 MiB.
TEST_F(ClassFilesScriptTest, BadInputGetsAShortMessageAtOnce)
{
    const struct {
        const char *name;
        QByteArray list;
        const char *said;
    } cases[] = {
        {"a line of 1 MiB", "class 1 80 " + QByteArray((1 << 20) - 20, 'x') + "\n",
         "line 1: the line is "},
        {"a NUL", QByteArray("class 1 80 A\nstudent 1 - A\0nn\n", 29),
         "line 2: the line holds a NUL"},
        {"a list of 60 MiB", QByteArray(60 << 20, 'x'), "a class list is at most 1048576 bytes"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WriteData(QStringLiteral("classes.dat"), kOldClasses);
        QElapsedTimer timer;
        timer.start();
        QString errors;
        EXPECT_EQ(MakeClassFiles(c.list, {}, &errors), 1);
        RecordProperty(c.name, int(timer.elapsed()));
        EXPECT_TRUE(errors.contains(QString::fromLatin1(c.said))) << errors.left(300).toStdString();
        EXPECT_LT(errors.size(), 400) << errors.left(300).toStdString();
        EXPECT_FALSE(errors.contains(QStringLiteral("xxxxxxxxxx")));
        EXPECT_EQ(ReadData(QStringLiteral("classes.dat")), kOldClasses);
        EXPECT_EQ(Files(), QStringList({"classes.dat", "list.txt"}));
    }
}

// A class folder whose name holds a newline and shell characters is written like any other, and
// the messages name it in words, by its escapes, never as a shell word (none can carry its line
// break as it is).
TEST_F(ClassFilesScriptTest, AFolderNameWithANewlineAndShellCharactersWorks)
{
    const QString folder = folder_.filePath(QStringLiteral("Period 3\n$(touch x) 'q';"));
    ASSERT_TRUE(QDir().mkpath(folder));
    WriteData(QStringLiteral("list.txt"), kNewList);
    QProcess script;
    script.setWorkingDirectory(folder_.path());
    script.start(QStringLiteral("bash"), {pf::test::ScriptsDir(u"/make-class-files.sh"),
                                          DataFile(QStringLiteral("list.txt")), folder});
    ASSERT_TRUE(script.waitForFinished(pf::test::kHangLimitMs));
    const QString said = QString::fromUtf8(script.readAllStandardOutput());
    EXPECT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    EXPECT_TRUE(said.contains(pf::BoundedMessage(
        QStringLiteral(" to ") + pf::ShellWord(folder + QStringLiteral("/classes.dat")) +
        QStringLiteral(" and 2 student records to ") +
        pf::ShellWord(folder + QStringLiteral("/students.dat")))))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("/Period 3\\n\\$(touch x) 'q';/classes.dat\"")))
        << said.toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              QStringList({"RECORDS.DAT", "classes.dat", "students.dat"}));
    EXPECT_FALSE(DataExists(QStringLiteral("x")));
}

// A list of 1,000 students is written in well under a second (the figure is recorded; the limit
// is only a hang's).
TEST_F(ClassFilesScriptTest, AThousandStudentsAreWrittenAtOnce)
{
    QByteArray list;
    for (int classNum = 1; classNum <= 10; ++classNum) {
        list += "class " + QByteArray::number(classNum) + " 80 Period " +
                QByteArray::number(classNum) + "\n";
        for (int student = 1; student <= 99 + (classNum == 10); ++student)
            if (student <= 99)
                list += "student " + QByteArray::number(student) + " PW" +
                        QByteArray::number(student) + " Student " + QByteArray::number(student) +
                        "\n";
    }
    list += "class 11 80 Period 11\nstudent 1 - A\nstudent 2 - B\nstudent 3 - C\nstudent 4 - D\n"
            "student 5 - E\nstudent 6 - F\nstudent 7 - G\nstudent 8 - H\nstudent 9 - I\n"
            "student 10 - J\n";
    WriteData(QStringLiteral("list.txt"), list);
    const ToolRun run = RunTool({DataFile(QStringLiteral("list.txt")), folder_.path()});
    EXPECT_EQ(run.code, 0) << run.errors.toStdString();
    EXPECT_EQ(ReadData(QStringLiteral("students.dat")).size(), 1000 * 31);
    RecordProperty("milliseconds", int(run.ms));
    std::printf("1,000 students: %lld ms\n", static_cast<long long>(run.ms));
    EXPECT_LT(run.ms, pf::test::kHangLimitMs);
}

// scripts/class-tool.sh, which the teacher's commands start, runs the tool PEMBERIC_CLASS_TOOL
// names (as these tests name the one they built) and builds nothing then; without it, it runs
// build/pemberic-class, built first when it is missing or older than a source, and never a tool
// whose build failed. Run on a copy of the scripts, whose build.sh stands in for the build (it
// makes the tool only where there is none, as a build that finds nothing of the tool's changed).
TEST(ClassToolScript, RunsTheNamedToolOrTheBuiltOneUpToDate)
{
    QTemporaryDir repository;
    ASSERT_TRUE(repository.isValid());
    const QString root = repository.path();
    for (const char *folder : {"scripts", "src", "build"})
        ASSERT_TRUE(QDir(root).mkdir(QString::fromLatin1(folder)));
    const auto write = [&](const QString &name, const QByteArray &text, bool program = false) {
        QFile file(root + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        if (program)
            ASSERT_EQ(::chmod(QFile::encodeName(file.fileName()).constData(), 0755), 0);
    };
    for (const char *script : {"class-tool.sh", "make-class-files.sh", "root-runs.sh"}) {
        QFile real(pf::test::ScriptsDir(u"/") + QLatin1String(script));
        ASSERT_TRUE(real.open(QIODevice::ReadOnly));
        write(QStringLiteral("scripts/") + QLatin1String(script), real.readAll());
    }
    write(QStringLiteral("scripts/build.sh"),
          "here=$(dirname \"$0\")/..\n"
          "echo build >> \"$here/builds\"\n"
          "[ ! -e \"$here/fail\" ] || exit 1\n"
          "[ -e \"$here/build/pemberic-class\" ] ||\n"
          "  printf '#!/bin/sh\\necho built \"$*\"\\n' > \"$here/build/pemberic-class\"\n"
          "chmod +x \"$here/build/pemberic-class\"\n");
    write(QStringLiteral("src/tool.cpp"), "int main() {}\n");
    write(QStringLiteral("named"), "#!/bin/sh\necho named \"$*\"\n", true);
    const QString tool = root + QStringLiteral("/build/pemberic-class");
    const auto age = [&](const QString &name, int seconds) {
        const QByteArray path = QFile::encodeName(root + u'/' + name);
        const timespec times[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
    };
    const auto builds = [&] {
        QFile file(root + QStringLiteral("/builds"));
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
    };

    const struct {
        const char *name;
        std::function<void()> setUp;
        const char *named; // PEMBERIC_CLASS_TOOL, under the repository; empty: unset
        int code;
        const char *said;   // what the tool run said; empty: none ran
        const char *errors; // part of the error output
        int built;          // how many builds ran so far
    } cases[] = {
        {"the named tool", [] {}, "named", 0, "named make-files list folder\n", "", 0},
        {"a named tool that is not there", [] {}, "none", 1, "", "PEMBERIC_CLASS_TOOL names ", 0},
        {"no tool built yet", [] {}, "", 0, "built make-files list folder\n",
         "Building the class tools first", 1},
        {"a tool newer than every source", [&] { age(QStringLiteral("src/tool.cpp"), 60); }, "", 0,
         "built make-files list folder\n", "", 1},
        {"a source changed since the tool was built",
         [&] {
             write(QStringLiteral("build/pemberic-class"), "#!/bin/sh\necho old \"$*\"\n", true);
             age(QStringLiteral("build/pemberic-class"), 120);
         },
         "", 0, "old make-files list folder\n", "src/tool.cpp changed since they were built", 2},
        {"the same tool, found up to date", [] {}, "", 0, "old make-files list folder\n", "", 2},
        {"a build that fails",
         [&] {
             write(QStringLiteral("fail"), "");
             age(QStringLiteral("build/pemberic-class"), 120);
         },
         "", 1, "", "The class tools could not be built", 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        QProcess script;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("PEMBERIC_CLASS_TOOL"));
        if (*c.named)
            environment.insert(QStringLiteral("PEMBERIC_CLASS_TOOL"),
                               root + u'/' + QLatin1String(c.named));
        script.setProcessEnvironment(environment);
        script.start(QStringLiteral("bash"), {root + QStringLiteral("/scripts/make-class-files.sh"),
                                              QStringLiteral("list"), QStringLiteral("folder")});
        ASSERT_TRUE(script.waitForFinished(pf::test::kHangLimitMs));
        const QString errors = QString::fromUtf8(script.readAllStandardError());
        EXPECT_EQ(script.exitCode(), c.code) << errors.toStdString();
        EXPECT_EQ(script.readAllStandardOutput(), QByteArray(c.said));
        EXPECT_TRUE(errors.contains(QString::fromUtf8(c.errors))) << errors.toStdString();
        if (!*c.errors)
            EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
        EXPECT_EQ(builds(), c.built);
    }
    EXPECT_TRUE(QFile::exists(tool));
}

} // namespace
