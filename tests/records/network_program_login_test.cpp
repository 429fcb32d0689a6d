// The program started in a network class's program folder without network record keeping in
// its settings (the run command starts it there): neither its login nor Records > Manage Student
// Names offers to start a one-computer class there, which would write a class list and records
// beside the program and take the class folder from the network class; it says what the settings
// need instead.

#include "shell/shell_fixture.h"

#include "login_fixture.h"

#include "records/frm_login.h"
#include "resources/small_forms.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPushButton>

namespace
{

using pf::test::ScriptedQuestions;
using records_test::LoginTest;

// A teacher's account that owns the program's folder and could write the list there is the one
// the welcome box would have led on (the welcome box itself, with no lists above, is
// EmptyRosterLeadsThroughWelcomeTeacherPasswordAndNameManager's).
TEST_F(LoginTest, ANetworkClasssProgramFolderOffersNoOneComputerClass)
{
    ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("Program")));
    const QString program = folder_.filePath(QStringLiteral("Program"));
    gDataPath = program + u'/';
    // The program in its folder, as the install puts it: a list of students alone marks a class
    // folder only where its program folder holds the program (alone elsewhere, it is a
    // one-computer class's list: the two lists are one name without regard to case).
    QFile programFile(QDir(program).filePath(QStringLiteral("pemberic")));
    ASSERT_TRUE(programFile.open(QIODevice::WriteOnly));
    programFile.write("#!/bin/sh\n");
    programFile.close();
    // The class folder's lists, either one alone, each in any spelling, mark it.
    for (const char *list : {"classes.dat", "Classes.DAT", "students.dat", "STUDENTS.DAT"}) {
        SCOPED_TRACE(list);
        for (const QString &name : QDir(folder_.path()).entryList(QDir::Files))
            QFile::remove(folder_.filePath(name));
        QFile made(folder_.filePath(QLatin1String(list)));
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        made.close();
        ScriptedQuestions questions;
        questions
            .expectForm("frmLogo",
                        [](QDialog &splash) { static_cast<FrmLogo &>(splash).Command1->click(); })
            .expectMessage(QStringLiteral("the program's folder %1 is a network class's program "
                                          "folder")
                               .arg(QDir::toNativeSeparators(program)))
            .expectForm("frmLogin", [](QDialog &form) {
                auto &login = static_cast<FrmLogin &>(form);
                EXPECT_EQ(login.lstStudents->count(), 0);
                login.cmdSkip->click();
            });
        RunLogin(pf::kRecordModeSingleComputer);
        EXPECT_EQ(questions.unanswered(), 0);
        ASSERT_GE(questions.asked().size(), 2u);
        const QString said = questions.asked()[1].prompt;
        EXPECT_TRUE(said.contains(QStringLiteral("network record keeping"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral(" network-mode"))) << said.toStdString();
        // Nothing of a one-computer class is written beside the program.
        EXPECT_EQ(QDir(program).entryList(QDir::Files), QStringList{QStringLiteral("pemberic")})
            << said.toStdString();
    }
}

// The whole start, as the run command makes it: the login refuses, the student skips, and the
// menu's name manager refuses the same way, asking for no teacher password.
TEST_F(ShellTest, NeitherTheLoginNorTheMenuStartsAOneComputerClassBelowNetworkLists)
{
    QFile lists(QDir(parentFolder()).filePath(QStringLiteral("classes.dat")));
    ASSERT_TRUE(lists.open(QIODevice::WriteOnly));
    lists.write(QByteArray("Algebra").leftJustified(25) + "  60 12");
    lists.close();
    const QString refused = QStringLiteral("the program's folder %1 is a network class's program "
                                           "folder")
                                .arg(QDir::toNativeSeparators(programFolder()));
    ScriptedQuestions questions;
    questions.expectForm("frmLogo", [](QDialog &splash) { splash.accept(); })
        .expectMessage(refused)
        .expectForm("frmLogin",
                    [](QDialog &login) { static_cast<FrmLogin &>(login).cmdSkip->click(); });
    LoadMainMenu();
    ASSERT_NE(frmMenu, nullptr);
    EXPECT_EQ(questions.unanswered(), 0);
    ASSERT_TRUE(frmMenu->mnuRecordsStudents->isEnabled());
    questions.expectMessage(refused);
    frmMenu->mnuRecordsStudents->trigger();
    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_EQ(QDir(programFolder()).entryList(QDir::Files), QStringList());
}

} // namespace
