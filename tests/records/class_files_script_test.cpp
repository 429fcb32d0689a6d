// scripts/make-class-files.sh writes the network class and student lists from a plain list; the
// network login reads what it writes.

#include "login_fixture.h"

#include "records/frm_network_login.h"
#include "resources/small_forms.h"

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

namespace
{

using pf::test::ScriptedQuestions;
using records_test::LoginTest;

class ClassFilesScriptTest : public LoginTest
{
  protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        gversion = 3;
    }

    // Runs the script on the list (UTF-8 text) into the data folder; the exit code, with what it
    // said on its error output in *errors and on its output in *said.
    int MakeClassFiles(const QByteArray &list, const QStringList &options = {},
                       QString *errors = nullptr, QString *said = nullptr)
    {
        WriteData(QStringLiteral("list.txt"), list);
        QProcess script;
        script.start(QStringLiteral("bash"),
                     QStringList{QStringLiteral(PEMBERIC_SCRIPTS_DIR "/make-class-files.sh")}
                         << options << DataFile(QStringLiteral("list.txt")) << folder_.path());
        EXPECT_TRUE(script.waitForFinished(20000));
        if (errors)
            *errors = QString::fromUtf8(script.readAllStandardError());
        if (said)
            *said = QString::fromUtf8(script.readAllStandardOutput());
        return script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
    }

    // The names of the files in the data folder, as they are spelt there.
    QStringList Files() const
    {
        return QDir(folder_.path()).entryList(QDir::Files, QDir::Name);
    }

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
    EXPECT_EQ(ReadData(QStringLiteral("students.dat")),
              "Ann Lee              1 12      "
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
    pf::Settings().setValue(QStringLiteral("records/passwordOffset"), 40);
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
    EXPECT_EQ(ReadData(QStringLiteral("students.dat")).mid(31 + 25, 6), "\x82" "a    ");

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
        {"class 1 80 A\nstudent 1 - Ann\nstudent 1 - Bob\n", "student 1 is listed twice in class 1"},
        {"class 1 80 A\nclass 01 70 B\n", "class 1 is listed twice"},
        {"class 1 80 A\nstudent 1 - 李\n", "a character the files cannot store"},
        {"klass 1 80 A\n", "begins with \"class\" or \"student\""},
        {"# nothing\n", "lists no class"},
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

    // A sound list replaces network lists, writing to them as the folder spells them.
    WriteData(QStringLiteral("classes.dat"), "");
    WriteData(QStringLiteral("STUDENTS.DAT"), "Bob                  2 01      ");
    EXPECT_EQ(MakeClassFiles("class 1 80 A\nstudent 1 - Ann\n"), 0);
    EXPECT_EQ(ReadData(QStringLiteral("STUDENTS.DAT")), "Ann                  1 01      ");
    EXPECT_EQ(Files(), QStringList({"STUDENTS.DAT", "classes.dat", "list.txt"}));
}

// A file at either name that is not already a network list of its record length is named and
// left alone, and neither file is written: a folder argument that names a single-computer
// installation must not turn its roster into network records. A single-computer roster of 31
// students has the length of 25 network records; its class field tells them apart.
TEST_F(ClassFilesScriptTest, RefusesToReplaceWhatIsNotANetworkList)
{
    QByteArray singleComputerRoster;
    for (int student = 1; student <= 31; ++student)
        singleComputerRoster += records_test::RosterRecord("Pupil " + QByteArray::number(student),
                                                           student);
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

} // namespace
