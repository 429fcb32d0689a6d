// scripts/make-class-files.sh writes the network class and student lists from a plain list; the
// network login reads what it writes.

#include "as_account.h"
#include "login_fixture.h"

#include "records/frm_network_login.h"
#include "resources/small_forms.h"
#include "support/hang_limit.h"
#include "support/settings_file.h"

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace
{

using pf::test::ScriptedQuestions;
using records_test::LoginTest;

// The lists the replacements below start from, and a sound list to replace them with.
const QByteArray kOldClasses = "Period 3                   60 12";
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
        if (!toolsFirst_.isEmpty()) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("PATH"),
                               toolsFirst_ + u':' + environment.value(QStringLiteral("PATH")));
            script.setProcessEnvironment(environment);
        }
        script.setChildProcessModifier([account, umask] {
            ::umask(umask);
            if (account.uid != uid_t(-1) &&
                (::setgroups(account.groups.size(), account.groups.data()) != 0 ||
                 ::setresgid(account.gid, account.gid, account.gid) != 0 ||
                 ::setresuid(account.uid, account.uid, account.uid) != 0))
                ::_exit(3);
        });
        script.start(QStringLiteral("bash"),
                     QStringList{QStringLiteral(PEMBERIC_SCRIPTS_DIR "/make-class-files.sh")}
                         << options << DataFile(QStringLiteral("list.txt")) << folder_.path());
        EXPECT_TRUE(script.waitForFinished(pf::test::kHangLimitMs));
        if (errors)
            *errors = QString::fromUtf8(script.readAllStandardError());
        if (said)
            *said = QString::fromUtf8(script.readAllStandardOutput());
        return script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
    }

    // A folder of stand-in tools the script finds before the system's, when set.
    QString toolsFirst_;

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
        {"class 1 80 A\nstudent 1 - Ann\tLee\n",
         "line 2: \"Ann<tab>Lee\" holds a control character"},
        // A list saved with CR-only line ends reads as one line.
        {"class 1 80 A\rstudent 1 - Ann\r",
         "line 1: \"A<CR>student 1 - Ann\" holds a carriage return"},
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
    EXPECT_EQ(MakeClassFiles("class 1 80 A\nstudent 1 - Ann\n"), 0);
    EXPECT_EQ(ReadData(QStringLiteral("STUDENTS.DAT")), "Ann                  1 01      ");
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

    ASSERT_EQ(MakeClassFiles("class 12 80 Period 3\nstudent 1 - Ann Lee\n", {}, nullptr, &said), 0);
    EXPECT_FALSE(said.contains(QStringLiteral("password"))) << said.toStdString();
}

// The program reads the network lists from the folder above its own: a folder that holds the
// program is refused, naming the folder above, and nothing is written.
TEST_F(ClassFilesScriptTest, TheProgramsOwnFolderIsRefused)
{
    const QString program = folder_.path() + QStringLiteral("/Program");
    ASSERT_TRUE(QDir().mkpath(program));
    WriteData(QStringLiteral("Program/pemberic"), "the program");
    WriteData(QStringLiteral("list.txt"), kNewList);
    QProcess script;
    script.start(QStringLiteral("bash"),
                 {QStringLiteral(PEMBERIC_SCRIPTS_DIR "/make-class-files.sh"),
                  DataFile(QStringLiteral("list.txt")), program});
    ASSERT_TRUE(script.waitForFinished(pf::test::kHangLimitMs));
    EXPECT_EQ(script.exitCode(), 1);
    const QString errors = QString::fromUtf8(script.readAllStandardError());
    EXPECT_EQ(errors, program +
                          QStringLiteral(" holds the program (pemberic), which reads the "
                                         "network lists from the folder above its own, ") +
                          QDir(folder_.path()).canonicalPath() +
                          QStringLiteral(": name that folder; nothing was written.\n"));
    EXPECT_EQ(QDir(program).entryList(QDir::Files), QStringList({"pemberic"}));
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
        EXPECT_TRUE(errors.contains(folder_.path() + QStringLiteral(" holds ") + c.lower +
                                    QStringLiteral(" in more than one spelling (") + c.upper +
                                    QStringLiteral(", ") + c.lower +
                                    QStringLiteral("), and the program reads none of them")))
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
                             {}, nullptr, &said),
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
void ExpectToldNothingChanged(const QString &errors, const char *why)
{
    EXPECT_TRUE(errors.startsWith(QStringLiteral("The lists were not replaced: ")))
        << errors.toStdString();
    EXPECT_TRUE(errors.contains(QString::fromUtf8(why))) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("Nothing has changed"))) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("line "))) << errors.toStdString();
}

// A teacher's account that cannot replace one list, cannot write in the folder or cannot give the
// new lists the old ones' group changes neither list, and nothing is left beside them. A second
// rename that fails (another account's class list in a sticky folder) puts the first list back.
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
         "could not put the new class list in place (Operation not permitted)"},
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

// The lists are read by the class and written by the teacher alone, whatever the umask: in the
// classroom's setgid folder, under the umask 002 of user-private-group systems, a first list is
// 0644 in the class's group, and a list that its group or others could write is replaced by one
// they cannot (an access list's write entries lose their effect through its mask), and the
// script says so.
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
    ASSERT_EQ(::chmod(folder.constData(), 02775), 0);

    QString said;
    ASSERT_EQ(MakeClassFiles(kNewList, {}, nullptr, &said, teacher, 002), 0);
    EXPECT_EQ(modeOf("classes.dat"), 0644u);
    EXPECT_EQ(modeOf("students.dat"), 0644u);
    EXPECT_FALSE(said.contains(QStringLiteral("The old"))) << said.toStdString();

    ASSERT_EQ(::chmod(file("classes.dat"), 0664), 0);
    ASSERT_EQ(::chmod(file("students.dat"), 0646), 0);
    const bool acl = QProcess::execute(QStringLiteral("setfacl"),
                                       {QStringLiteral("-m"), QStringLiteral("u:61022:rw"),
                                        DataFile(QStringLiteral("students.dat"))}) == 0;
    ASSERT_EQ(MakeClassFiles(kNewList, {}, nullptr, &said, teacher, 002), 0);
    EXPECT_EQ(modeOf("classes.dat"), 0644u);
    EXPECT_EQ(modeOf("students.dat"), 0644u); // an access list's mask is its group bits
    EXPECT_TRUE(said.contains(QStringLiteral("The old ") + DataFile(QStringLiteral("classes.dat")) +
                              QStringLiteral(" could be changed by its group (mode 0664); the new "
                                             "one's mode is 0644: the class reads the lists, and "
                                             "the teacher alone writes them.")))
        << said.toStdString();
    // The access list's mask shows as group write; without setfacl the list is others' alone.
    EXPECT_TRUE(
        said.contains(acl ? QStringLiteral(" could be changed by its group and others (mode ")
                          : QStringLiteral(" could be changed by others (mode 0646)")))
        << said.toStdString();
    if (acl) {
        QProcess getfacl;
        getfacl.start(QStringLiteral("getfacl"),
                      {QStringLiteral("-p"), DataFile(QStringLiteral("students.dat"))});
        ASSERT_TRUE(getfacl.waitForFinished(pf::test::kHangLimitMs));
        const QString entries = QString::fromUtf8(getfacl.readAllStandardOutput());
        EXPECT_TRUE(entries.contains(QStringLiteral("user:61022:rw-\t#effective:r--")))
            << entries.toStdString();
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
    const QString script = QStringLiteral(PEMBERIC_SCRIPTS_DIR "/make-class-files.sh");
    const QString disk = folder_.path() + QStringLiteral("/disk");
    ASSERT_TRUE(QDir().mkpath(disk));
    QFile::copy(DataFile(QStringLiteral("list.txt")), folder_.path() + QStringLiteral("/the-list"));
    ASSERT_TRUE(QFile::remove(DataFile(QStringLiteral("list.txt"))));

    // Mounts the small disk, puts the old lists on it and fills it but for a page, runs the
    // script, and copies what the disk then holds into the folder.
    const char *onASmallDisk = R"(
        folder=$1 script=$2
        mount -t tmpfs -o size=64k tmpfs "$folder/disk" || exit 90
        printf '%s' "$3" > "$folder/disk/classes.dat"
        printf '%s' "$4" > "$folder/disk/students.dat"
        dd if=/dev/zero of="$folder/disk/filler" bs=4k 2> /dev/null
        truncate -s -4096 "$folder/disk/filler"
        bash "$script" "$folder/the-list" "$folder/disk"
        status=$?
        rm "$folder/disk/filler"
        ls -A "$folder/disk" > "$folder/left"
        cp "$folder/disk/classes.dat" "$folder/disk/students.dat" "$folder/"
        exit $status)";
    const char *withAFileSizeLimit = R"(
        folder=$1 script=$2
        printf '%s' "$3" > "$folder/disk/classes.dat"
        printf '%s' "$4" > "$folder/disk/students.dat"
        trap '' XFSZ
        ulimit -f 4
        bash "$script" "$folder/the-list" "$folder/disk"
        status=$?
        ls -A "$folder/disk" > "$folder/left"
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
    if (mayMount)
        ExpectToldNothingChanged(errors, "could not write the new student list beside the old one "
                                         "(No space left on device)");
    else
        EXPECT_TRUE(errors.startsWith(QStringLiteral("Could not write the new lists")))
            << errors.toStdString();
    EXPECT_EQ(ReadData(QStringLiteral("classes.dat")), kOldClasses);
    EXPECT_EQ(ReadData(QStringLiteral("students.dat")), kOldStudents);
    EXPECT_EQ(ReadData(QStringLiteral("left")), "classes.dat\nstudents.dat\n");
}

// A folder without a records file is given the teacher's empty one, as the program makes its own:
// born closed, then given the folder's group and the group's read and write where the folder is
// shared with its group, everyone's where everyone may write the folder, and others' read as the
// umask gives it; a first student's program then writes into the teacher's file, not one of its
// own. A records file that is there, in any spelling, is left as it is.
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
        mode_t made;
    } cases[] = {
        {03775, 002, 0664}, // Network mode's class folder
        {03775, 077, 0660}, // a umask that keeps everything from others
        {0775, 022, 0664},  // the group may write it, without setgid: the script gives the group
        {0755, 022, 0644},  // the teacher's own folder: nobody else writes the records
        {01777, 022, 0666}, // everyone may write the folder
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
        if (c.made & 020) { // the group writes it
            EXPECT_EQ(info.st_gid, group);
        }
        EXPECT_EQ(info.st_mode & 07777, c.made);
        EXPECT_TRUE(said.contains(QStringLiteral("Made the empty records file ") + folder_.path() +
                                  QStringLiteral("/RECORDS.DAT")))
            << said.toStdString();
        // Nothing of the script's own is left beside the files.
        EXPECT_EQ(Files(), QStringList({"RECORDS.DAT", "classes.dat", "list.txt", "students.dat"}));
    }

    // One that is there stays as it is, in whatever spelling.
    ASSERT_EQ(::chmod(folder.constData(), 03775), 0);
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
        ASSERT_EQ(MakeClassFiles(kNewList, {}, nullptr, &said, {}, 002), 0);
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

// Every file the script makes in the class folder is born with no group or other write, even
// under umask 000, and only then widened where the class reads or writes it: a classmate who
// opens it meanwhile can never write it. Stand-ins for the tools that change or place a file note
// its mode first.
TEST_F(ClassFilesScriptTest, EveryFileIsBornClosedWhateverTheUmask)
{
    QTemporaryDir tools;
    ASSERT_TRUE(tools.isValid());
    const QString log = tools.filePath(QStringLiteral("modes"));
    for (const char *tool : {"chmod", "chgrp", "mv", "ln"}) {
        const QString real = QStandardPaths::findExecutable(QString::fromLatin1(tool));
        ASSERT_FALSE(real.isEmpty()) << tool;
        QFile stub(tools.filePath(QString::fromLatin1(tool)));
        ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
        stub.write("#!/bin/bash\nfor a in \"$@\"; do [[ $a == /* ]] && [ -f \"$a\" ] && "
                   "stat -c '%a %n' -- \"$a\" >> '" +
                   QFile::encodeName(log) + "'; done\nexec '" + QFile::encodeName(real) +
                   "' \"$@\"\n");
        stub.close();
        ASSERT_TRUE(stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    toolsFirst_ = tools.path();
    ASSERT_EQ(::chmod(QFile::encodeName(folder_.path()).constData(), 02775), 0);
    QString errors;
    ASSERT_EQ(MakeClassFiles(kNewList, {}, &errors, nullptr, {}, 000), 0) << errors.toStdString();
    QFile modes(log);
    ASSERT_TRUE(modes.open(QIODevice::ReadOnly));
    QSet<QString> seen;
    for (const QByteArray &line : modes.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        const QString path = QString::fromUtf8(line.mid(line.indexOf(' ') + 1));
        if (!path.startsWith(folder_.path()) || path.endsWith(QStringLiteral("list.txt")) ||
            seen.contains(path))
            continue; // only the first look at each file the script made shows how it was born
        seen.insert(path);
        EXPECT_EQ(line.left(line.indexOf(' ')).toInt(nullptr, 8) & 022, 0) << line.toStdString();
    }
    // The new lists and the records file were each seen before they were widened.
    EXPECT_GE(seen.size(), 3) << QStringList(seen.values()).join(u' ').toStdString();
    ::chmod(QFile::encodeName(folder_.path()).constData(), 0700);
}

// A student who keeps swapping students.dat between a list and a pipe, as the class folder lets
// a student do with a file of their own, never makes the script wait: each run replaces the lists
// or refuses, naming what it found.
TEST_F(ClassFilesScriptTest, AStudentSwappingAListForAPipeNeverMakesTheScriptWait)
{
    ASSERT_EQ(::chmod(QFile::encodeName(folder_.path()).constData(), 03775), 0);
    WriteData(QStringLiteral("classes.dat"), kOldClasses);
    WriteData(QStringLiteral("good"), kOldStudents);
    QProcess swapper;
    swapper.setWorkingDirectory(folder_.path());
    swapper.start(
        QStringLiteral("bash"),
        {QStringLiteral("-c"),
         QStringLiteral("while [ ! -e stop ]; do mkfifo p; mv -T p students.dat; cp good s; "
                        "mv -T s students.dat; done")});
    ASSERT_TRUE(swapper.waitForStarted());
    int replaced = 0;
    for (int run = 0; run < 12; ++run) {
        QString errors;
        const int code = MakeClassFiles(kNewList, {}, &errors);
        ASSERT_TRUE(code == 0 || code == 1) << run << ' ' << code; // -1: killed, it waited
        if (code == 0)
            ++replaced;
        else
            EXPECT_TRUE(errors.contains(QStringLiteral("students.dat"))) << errors.toStdString();
        EXPECT_FALSE(errors.contains(QStringLiteral("a regular file, not a regular file")));
    }
    // Stopped between two swaps, so that nothing of it outlives the test.
    QFile stop(folder_.filePath(QStringLiteral("stop")));
    EXPECT_TRUE(stop.open(QIODevice::WriteOnly));
    EXPECT_TRUE(swapper.waitForFinished(pf::test::kHangLimitMs));
    RecordProperty("replaced", replaced);
    ::chmod(QFile::encodeName(folder_.path()).constData(), 0700);
}

} // namespace
