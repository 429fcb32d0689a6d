// The program started in the program folder of a network class folder that has no lists yet (the
// docs' order: root sets the class folder up, the teacher installs and starts the program there
// before make-files): it offers no one-computer class, says that the lists come from make-files
// with the command, and its login names no name manager; a folder that is not set up so is
// offered the welcome box as before. Once the lists are there, the teacher is given network-mode
// in a settings file of its own, and an empty class list beside the program opens no name
// manager either.

#include "shell/shell_fixture.h"

#include "login_fixture.h"

#include "platform/message_words.h"
#include "records/frm_login.h"
#include "resources/small_forms.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <sys/stat.h>

namespace
{

using pf::test::ScriptedQuestions;
using records_test::LoginTest;

// A class folder set up as a network class's (this account's, setgid, its group's to read, 2750)
// with no lists: the teacher who owns the program folder is told to write them with make-files,
// given the command, and nothing is written beside the program. An old class folder (3770) is one
// too, and the teacher is first told the command that closes it. Without any of those marks it is
// no network class folder, and the welcome box is offered as it always was.
TEST_F(LoginTest, ANewNetworkClassFolderOffersNoOneComputerClassBeforeItsLists)
{
    ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("Program")));
    const QString program = folder_.filePath(QStringLiteral("Program"));
    gDataPath = program + u'/';
    const QByteArray classFolder = QFile::encodeName(folder_.path());
    ASSERT_EQ(::chmod(classFolder.constData(), 02750), 0);
    ScriptedQuestions questions;
    QString label;
    questions
        .expectForm("frmLogo",
                    [](QDialog &splash) { static_cast<FrmLogo &>(splash).Command1->click(); })
        .expectMessage(QStringLiteral("the program's folder %1 is a network class's program "
                                      "folder")
                           .arg(QDir::toNativeSeparators(program)))
        .expectForm("frmLogin", [&](QDialog &form) {
            auto &login = static_cast<FrmLogin &>(form);
            EXPECT_EQ(login.lstStudents->count(), 0);
            label = login.lblInstructions->text();
            login.cmdSkip->click();
        });
    RunLogin(pf::kRecordModeSingleComputer);
    EXPECT_EQ(questions.unanswered(), 0);
    ASSERT_GE(questions.asked().size(), 2u);
    const QString said = questions.asked()[1].prompt;
    EXPECT_TRUE(said.contains(QStringLiteral("holds no class lists yet"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral(" make-files ") +
                              pf::ShellWord(QDir::homePath() + QStringLiteral("/class-list.txt")) +
                              u' ' + pf::ShellWord(QDir::cleanPath(folder_.path()))))
        << said.toStdString();
    // Neither the message nor the login names a menu that is refused there.
    EXPECT_FALSE(said.contains(QStringLiteral("Manage Student Names"))) << said.toStdString();
    EXPECT_FALSE(label.contains(QStringLiteral("Manage Student Names"))) << label.toStdString();
    EXPECT_TRUE(label.contains(QStringLiteral("make-files"))) << label.toStdString();
    EXPECT_EQ(QDir(program).entryList(QDir::Files), QStringList());

    // An old class folder, which the class writes: the same, the command that closes it first.
    // (The class group must be another than root's own, which only root may give.)
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(classFolder.constData(), 0, 61590), 0);
        ASSERT_EQ(::chmod(classFolder.constData(), 03770), 0);
        ScriptedQuestions old;
        old.expectForm("frmLogo",
                       [](QDialog &splash) { static_cast<FrmLogo &>(splash).Command1->click(); })
            .expectMessage(QStringLiteral("network class's program folder"))
            .expectForm("frmLogin",
                        [](QDialog &form) { static_cast<FrmLogin &>(form).cmdSkip->click(); });
        RunLogin(pf::kRecordModeSingleComputer);
        EXPECT_EQ(old.unanswered(), 0);
        ASSERT_GE(old.asked().size(), 2u);
        const QString closing = old.asked()[1].prompt;
        EXPECT_TRUE(closing.contains(QStringLiteral("lets accounts other than its owner")))
            << closing.toStdString();
        EXPECT_TRUE(closing.contains(QStringLiteral("\r\n\r\n    chmod 2750 ") +
                                     pf::ShellWord(QDir::cleanPath(folder_.path()))))
            << closing.toStdString();
        EXPECT_LT(closing.indexOf(QStringLiteral("chmod 2750")),
                  closing.indexOf(QStringLiteral("make-files")));
    }

    // One mark short of a network class folder, the folder is the teacher's own to start a
    // one-computer class in: the welcome box leads on to the teacher password, which is declined.
    for (const mode_t mode : {mode_t(0750), mode_t(02710), mode_t(02755)}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(classFolder.constData(), mode), 0);
        ScriptedQuestions offered;
        offered
            .expectForm("frmLogo",
                        [](QDialog &splash) { static_cast<FrmLogo &>(splash).Command1->click(); })
            .expectForm("frmWelcome",
                        [](QDialog &form) { static_cast<FrmWelcome &>(form).cmdOK->click(); })
            .expectForm("frmTeacherPassword", [](QDialog &form) { form.reject(); })
            .expectMessage(QStringLiteral("Choose the teacher password now?"), pf::vbNo)
            .expectForm("frmLogin",
                        [](QDialog &form) { static_cast<FrmLogin &>(form).cmdSkip->click(); });
        RunLogin(pf::kRecordModeSingleComputer);
        EXPECT_EQ(offered.unanswered(), 0);
    }
    ASSERT_EQ(::chmod(classFolder.constData(), 0700), 0);
}

// Once the class folder holds its lists, the teacher who owns the program folder is given
// network record keeping in a settings file of its own, never the one the program read (which
// the teacher's one-computer classes may use); the login names no name manager.
TEST_F(LoginTest, TheTeachersNetworkModeAdviceKeepsItsOwnSettingsAsTheyAre)
{
    ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("Program")));
    const QString program = folder_.filePath(QStringLiteral("Program"));
    gDataPath = program + u'/';
    QFile lists(folder_.filePath(QStringLiteral("classes.dat")));
    ASSERT_TRUE(lists.open(QIODevice::WriteOnly));
    lists.close();
    ScriptedQuestions questions;
    QString label;
    questions
        .expectForm("frmLogo",
                    [](QDialog &splash) { static_cast<FrmLogo &>(splash).Command1->click(); })
        .expectMessage(QStringLiteral("network record keeping"))
        .expectForm("frmLogin", [&](QDialog &form) {
            auto &login = static_cast<FrmLogin &>(form);
            label = login.lblInstructions->text();
            login.cmdSkip->click();
        });
    RunLogin(pf::kRecordModeSingleComputer);
    EXPECT_EQ(questions.unanswered(), 0);
    ASSERT_GE(questions.asked().size(), 2u);
    const QString said = questions.asked()[1].prompt;
    EXPECT_TRUE(said.contains(QStringLiteral("PEMBERIC_SETTINGS=~/pemberic-network.ini ")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral(" network-mode"))) << said.toStdString();
    // The file the program read is named as the one that stays, and no command names it.
    EXPECT_TRUE(said.contains(QStringLiteral("settings file it uses now, %1")
                                  .arg(QDir::toNativeSeparators(pf::SettingsPath()))))
        << said.toStdString();
    EXPECT_FALSE(
        said.contains(QStringLiteral("PEMBERIC_SETTINGS=") + pf::ShellWord(pf::SettingsPath())))
        << said.toStdString();
    EXPECT_FALSE(label.contains(QStringLiteral("Manage Student Names"))) << label.toStdString();
}

// An empty class list beside the program (what a name manager left once every name was
// deleted, or a teacher's touch) is no class list: below network lists, the menu's name manager
// refuses as the login does, asking for no teacher password.
TEST_F(ShellTest, AnEmptyClassListBelowNetworkListsOpensNoNameManager)
{
    QFile lists(QDir(parentFolder()).filePath(QStringLiteral("classes.dat")));
    ASSERT_TRUE(lists.open(QIODevice::WriteOnly));
    lists.write(QByteArray("Algebra").leftJustified(25) + "  60 12");
    lists.close();
    QFile roster(QDir(programFolder()).filePath(QStringLiteral("STUDENTS.DAT")));
    ASSERT_TRUE(roster.open(QIODevice::WriteOnly));
    roster.close();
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
    questions.expectMessage(refused);
    frmMenu->mnuRecordsStudents->trigger();
    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_EQ(QFileInfo(roster.fileName()).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(QDir(programFolder()).filePath(QStringLiteral("RECORDS.DAT"))));
}

} // namespace
