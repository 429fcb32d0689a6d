#include "login_fixture.h"

#include "as_account.h"
#include "owned_files.h"
#include "platform/file_trust.h"
#include "platform/process.h"
#include "platform/recordfile.h"
#include "platform/settings.h"
#include "records/frm_login.h"
#include "records/frm_network_login.h"
#include "records/record_files.h"
#include "resources/small_forms.h"
#include "support/settings_file.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using pf::test::ScriptedQuestions;
using records_test::ClassRecord;
using records_test::LoginTest;
using records_test::NetworkStudent;
using records_test::RosterRecord;

void CloseSplash(QDialog &splash)
{
    static_cast<FrmLogo &>(splash).Command1->click();
}

FrmNetworkLogin &AsLogin(QDialog &form)
{
    return static_cast<FrmNetworkLogin &>(form);
}

FrmPassword &AsPassword(QDialog &form)
{
    return static_cast<FrmPassword &>(form);
}

class NetworkLoginTest : public LoginTest
{
  protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        gversion = 3;
        WriteData("classes.dat",
                  ClassRecord("Period 3 Calculus", "80 ", 12) + ClassRecord("Algebra", "abc", 7));
        WriteData("students.dat",
                  NetworkStudent("Zoe", 4, 12, "") + NetworkStudent("Max", 9, 12, "X7Q") +
                      NetworkStudent("Ida", 2, 7, "") + NetworkStudent("amy", 15, 12, "AB12CD"));
    }

    // Answers the password dialog: types the text and clicks OK.
    static std::function<void(QDialog &)> Typing(const QString &password)
    {
        return [password](QDialog &form) {
            AsPassword(form).txtPassword->setText(password);
            AsPassword(form).cmdOK->click();
        };
    }
};

TEST_F(NetworkLoginTest, ClassSetsThePassingPercentAndListsItsStudents)
{
    ScriptedQuestions questions;
    questions.expectForm("frmLogo", CloseSplash).expectForm("frmNetworkLogin", [](QDialog &form) {
        FrmNetworkLogin &login = AsLogin(form);
        EXPECT_EQ(Texts(login.lstClasses), QStringList({"Algebra", "Period 3 Calculus"}));
        EXPECT_EQ(login.lstStudents->count(), 0);

        Pick(login.lstClasses, "Period 3 Calculus");
        EXPECT_EQ(gClassNum, 12);
        EXPECT_EQ(gTestPassingPercent, 80);
        EXPECT_EQ(Texts(login.lstStudents), QStringList({"amy", "Max", "Zoe"}));
        // Nothing of the stored password is in the list's text.
        for (int row = 0; row < login.lstStudents->count(); ++row)
            EXPECT_EQ(login.lstStudents->item(row)->text().size(), 3);

        Pick(login.lstClasses, "Algebra");
        EXPECT_EQ(gTestPassingPercent, 60); // not a number
        EXPECT_EQ(Texts(login.lstStudents), QStringList({"Ida"}));
        Pick(login.lstStudents, "Ida");
        login.cmdLogin->click();
    });
    RunLogin(pf::kRecordModeNetwork);
    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_EQ(gRecordKeepingEnabled, 1);
    EXPECT_EQ(gClassName, "Algebra" + QString(18, u' '));
    EXPECT_EQ(gClassNum, 7);
    EXPECT_EQ(gStudentName, "Ida" + QString(18, u' '));
    EXPECT_EQ(gStudentNum, 2);
}

TEST_F(NetworkLoginTest, PassingPercentOutsideOneToHundredCountsAsSixty)
{
    const struct {
        const char *field;
        int percent;
    } cases[] = {{"80 ", 80}, {" 75", 75}, {"100", 100}, {"1  ", 1},  {"   ", 60},
                 {"abc", 60}, {"000", 60}, {"101", 60},  {"-5 ", 60}, {"8 0", 60}};
    for (const auto &c : cases)
        EXPECT_EQ(ClassPassingPercent(QString::fromLatin1(c.field)), c.percent) << c.field;
}

TEST_F(NetworkLoginTest, StudentWithoutPasswordNeedsNoPasswordDialog)
{
    ScriptedQuestions questions;
    questions.expectForm("frmLogo", CloseSplash).expectForm("frmNetworkLogin", [](QDialog &form) {
        Pick(AsLogin(form).lstClasses, "Period 3 Calculus");
        Pick(AsLogin(form).lstStudents, "Zoe");
        AsLogin(form).cmdLogin->click();
    });
    RunLogin(pf::kRecordModeNetwork);
    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_EQ(gStudentNum, 4);
}

TEST_F(NetworkLoginTest, LoginWithoutAStudentAsksForClassAndName)
{
    ScriptedQuestions questions;
    questions.expectForm("frmLogo", CloseSplash)
        .expectForm("frmNetworkLogin",
                    [](QDialog &form) {
                        FrmNetworkLogin &login = AsLogin(form);
                        Pick(login.lstClasses, "Period 3 Calculus");
                        Pick(login.lstStudents, "Zoe");
                        // Another class clears the choice; Login stays enabled and warns.
                        Pick(login.lstClasses, "Algebra");
                        login.cmdLogin->click();
                        EXPECT_TRUE(login.isVisible());
                        login.cmdSkip->click();
                    })
        .expectMessage("You must first select a class and then\rselect your name");
    RunLogin(pf::kRecordModeNetwork);
    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_EQ(gRecordKeepingEnabled, 0);
    EXPECT_EQ(gClassNum, 0);
    EXPECT_EQ(gStudentNum, 0);
    EXPECT_TRUE(gClassName.isEmpty());
    // The percent of the last class clicked stays.
    EXPECT_EQ(gTestPassingPercent, 60);
}

TEST_F(NetworkLoginTest, ThreeWrongPasswordsCloseTheDialogAndTheNextOpeningCountsAfresh)
{
    ScriptedQuestions questions;
    questions.expectForm("frmLogo", CloseSplash)
        .expectForm("frmNetworkLogin",
                    [](QDialog &form) {
                        FrmNetworkLogin &login = AsLogin(form);
                        Pick(login.lstClasses, "Period 3 Calculus");
                        Pick(login.lstStudents, "Max");
                        login.cmdLogin->click(); // three wrong tries
                        EXPECT_TRUE(login.isVisible());
                        login.cmdLogin->click(); // one wrong, then the right one
                    })
        .expectForm("frmPassword",
                    [](QDialog &form) {
                        FrmPassword &password = AsPassword(form);
                        EXPECT_EQ(password.Label1->text(), "Enter Password For:\nMax");
                        for (const char *wrong : {"X7", "ABC", "X7QQ"}) {
                            password.txtPassword->setText(wrong);
                            password.cmdOK->click();
                        }
                    })
        .expectMessage("Password is incorrect.")
        .expectMessage("Password is incorrect.")
        .expectMessage("3 Password attempts have failed.")
        .expectForm("frmPassword",
                    [](QDialog &form) {
                        FrmPassword &password = AsPassword(form);
                        password.txtPassword->setText("Q");
                        password.cmdOK->click();
                        EXPECT_TRUE(password.txtPassword->text().isEmpty());
                        password.txtPassword->setText("X7Q");
                        password.cmdOK->click();
                    })
        .expectMessage("Password is incorrect.");
    RunLogin(pf::kRecordModeNetwork);
    EXPECT_EQ(questions.unanswered(), 0);
    for (const auto &asked : questions.asked()) {
        if (asked.kind == ScriptedQuestions::Kind::Message) {
            EXPECT_EQ(asked.title, "Password");
        }
    }
    EXPECT_EQ(gRecordKeepingEnabled, 1);
    EXPECT_EQ(gStudentNum, 9);
    EXPECT_EQ(gDialogResult, -1);
}

TEST_F(NetworkLoginTest, CancelledPasswordLeavesTheLoginOpenWithTheSameChoices)
{
    ScriptedQuestions questions;
    questions.expectForm("frmLogo", CloseSplash)
        .expectForm("frmNetworkLogin",
                    [](QDialog &form) {
                        FrmNetworkLogin &login = AsLogin(form);
                        Pick(login.lstClasses, "Period 3 Calculus");
                        Pick(login.lstStudents, "amy");
                        login.cmdLogin->click();
                        EXPECT_TRUE(login.isVisible());
                        EXPECT_EQ(login.lstStudents->currentItem()->text(), "amy");
                        login.cmdLogin->click();
                    })
        .expectForm("frmPassword", [](QDialog &form) { AsPassword(form).cmdCancel->click(); })
        .expectForm("frmPassword", Typing("AB12CD"));
    RunLogin(pf::kRecordModeNetwork);
    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_EQ(gStudentNum, 15);
}

TEST_F(NetworkLoginTest, PasswordBoxTakesCapitalsAndDigitsOnly)
{
    ScriptedQuestions questions;
    questions.expectForm("frmLogo", CloseSplash)
        .expectForm("frmNetworkLogin",
                    [](QDialog &form) {
                        Pick(AsLogin(form).lstClasses, "Period 3 Calculus");
                        Pick(AsLogin(form).lstStudents, "Max");
                        AsLogin(form).cmdLogin->click();
                    })
        .expectForm("frmPassword", [](QDialog &form) {
            FrmPassword &password = AsPassword(form);
            QLineEdit *box = password.txtPassword;
            EXPECT_EQ(box->echoMode(), QLineEdit::Password);
            EXPECT_EQ(box->maxLength(), 6);
            for (const char *typed : {"x", "#", "7", "a"})
                Type(box, 0, QString::fromLatin1(typed));
            EXPECT_EQ(box->text(), "X7A");
            // Backspace takes off the last character wherever the caret is.
            box->setCursorPosition(0);
            Type(box, Qt::Key_Backspace, "\b");
            EXPECT_EQ(box->text(), "X7");
            EXPECT_EQ(box->cursorPosition(), 2);
            Type(box, Qt::Key_Q, "q");
            // Enter neither closes the dialog nor reaches the box.
            Type(box, Qt::Key_Return, "\r");
            EXPECT_TRUE(password.isVisible());
            // Tab moves on to OK and Shift+Tab back, typing nothing into the box.
            QTest::keyClick(box, Qt::Key_Tab);
            EXPECT_EQ(password.focusWidget(), password.cmdOK);
            QTest::keyClick(password.cmdOK, Qt::Key_Tab, Qt::ShiftModifier);
            EXPECT_EQ(password.focusWidget(), box);
            EXPECT_EQ(box->text(), "X7Q");
            password.cmdOK->click();
        });
    RunLogin(pf::kRecordModeNetwork);
    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_EQ(gStudentNum, 9);
}

TEST_F(NetworkLoginTest, PasswordOffsetIsASetting)
{
    EXPECT_EQ(NetworkPasswordOffset(), kStandardPasswordOffset);
    EXPECT_EQ(DecodePassword(QStringLiteral(" HIJ   "), 7), "ABC");
    EXPECT_EQ(DecodePassword(QStringLiteral("      "), 7), "");

    pf::test::WriteSetting(QStringLiteral("records/passwordOffset"), 3);
    EXPECT_EQ(NetworkPasswordOffset(), 3);
    WriteData("students.dat", NetworkStudent("Max", 9, 12, "K2", 3));
    ScriptedQuestions questions;
    questions.expectForm("frmLogo", CloseSplash)
        .expectForm("frmNetworkLogin",
                    [](QDialog &form) {
                        Pick(AsLogin(form).lstClasses, "Period 3 Calculus");
                        Pick(AsLogin(form).lstStudents, "Max");
                        AsLogin(form).cmdLogin->click();
                    })
        .expectForm("frmPassword", Typing("K2"));
    RunLogin(pf::kRecordModeNetwork);
    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_EQ(gStudentNum, 9);

    pf::test::WriteSetting(QStringLiteral("records/passwordOffset"), 0);
    EXPECT_EQ(NetworkPasswordOffset(), kStandardPasswordOffset);
}

// A login that finds no class (no class list, or an empty one) says where it looked, over the
// empty class list, and how to go on; the missing files are not created. A login with classes
// shows the list alone.
TEST_F(NetworkLoginTest, NoClassesSaysWhereTheLoginLooked)
{
    ScriptedQuestions questions;
    questions.expectForm("frmLogo", CloseSplash).expectForm("frmNetworkLogin", [](QDialog &form) {
        EXPECT_EQ(AsLogin(form).lblNoClasses, nullptr);
        EXPECT_EQ(AsLogin(form).Label1->text(), "First Select Your Class From The List Above");
        AsLogin(form).cmdSkip->click();
    });
    RunLogin(pf::kRecordModeNetwork);

    for (const bool emptyFile : {false, true}) {
        SCOPED_TRACE(emptyFile ? "an empty class list" : "no class list");
        QFile::remove(DataFile("classes.dat"));
        QFile::remove(DataFile("students.dat"));
        if (emptyFile)
            WriteData("classes.dat", "");
        const QString folder = QDir::cleanPath(gDataPath);
        questions.expectForm("frmLogo", CloseSplash)
            .expectForm("frmNetworkLogin", [&](QDialog &form) {
                FrmNetworkLogin &login = AsLogin(form);
                EXPECT_EQ(login.lstClasses->count(), 0);
                ASSERT_NE(login.lblNoClasses, nullptr);
                EXPECT_TRUE(login.lblNoClasses->isVisible());
                EXPECT_EQ(login.lblNoClasses->text(),
                          "The program looked for the classes in classes.dat in\n" + folder +
                              "\n(the folder above its own) and found none. A teacher writes "
                              "that file.");
                EXPECT_TRUE(login.lstClasses->geometry().contains(login.lblNoClasses->geometry()));
                EXPECT_EQ(login.Label1->text(), "No classes yet: click \"Skip Login\".");
                // The whole text shows: the label's wrapped lines fit its height.
                EXPECT_LE(login.lblNoClasses->heightForWidth(login.lblNoClasses->width()),
                          login.lblNoClasses->height());
                EXPECT_FALSE(login.cmdLogin->isEnabled());
                login.cmdSkip->click();
            });
        RunLogin(pf::kRecordModeNetwork);
        EXPECT_EQ(questions.unanswered(), 0);
        EXPECT_EQ(DataExists("classes.dat"), emptyFile);
        EXPECT_FALSE(DataExists("students.dat"));
    }
}

// The teacher's own login in a class folder others may make names in (laid out as an old class
// folder was, which every class tool now refuses): before the classes, the folder and the one
// command that closes it, after which the login goes on as always and the student logs in. The
// command, pasted as printed, closes the folder, and the next login says nothing of it.
TEST_F(NetworkLoginTest, TheOwnersLoginNamesAClassFolderOthersMayMakeNamesInWithItsChmod)
{
    const QString folder = QDir::cleanPath(gDataPath);
    const QByteArray native = QFile::encodeName(folder);
    ASSERT_EQ(::chmod(native.constData(), 01777), 0);
    const auto logIn = [](QDialog &form) {
        Pick(AsLogin(form).lstClasses, "Period 3 Calculus");
        Pick(AsLogin(form).lstStudents, "Zoe");
        AsLogin(form).cmdLogin->click();
    };
    ScriptedQuestions questions;
    questions.expectForm("frmLogo", CloseSplash)
        .expectMessage(QStringLiteral("The class folder %1 lets accounts other than its owner")
                           .arg(pf::ShellWord(folder)))
        .expectForm("frmNetworkLogin", logIn);
    RunLogin(pf::kRecordModeNetwork);
    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_EQ(gStudentNum, 4);
    ASSERT_GE(questions.asked().size(), 2u);
    const QString said = questions.asked()[1].prompt;
    EXPECT_TRUE(said.contains(QStringLiteral("The class's saves still go to RECORDS.DAT")))
        << said.toStdString();
    const QString lead = QStringLiteral("\r\n\r\n    ");
    ASSERT_TRUE(said.contains(lead)) << said.toStdString();
    const QString command = said.section(lead, 1).section(QStringLiteral("\r\n"), 0, 0);
    EXPECT_EQ(command, QStringLiteral("chmod 2750 ") + pf::ShellWord(folder));

    const records_test::Ran pasted =
        records_test::RunAs(command, {}, 022, QStringLiteral("/bin/bash"));
    ASSERT_EQ(pasted.status, 0) << pasted.output.toStdString();
    struct stat info;
    ASSERT_EQ(::stat(native.constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 02750u);
    ScriptedQuestions again;
    again.expectForm("frmLogo", CloseSplash).expectForm("frmNetworkLogin", logIn);
    RunLogin(pf::kRecordModeNetwork);
    EXPECT_EQ(again.unanswered(), 0);
    EXPECT_EQ(again.asked().size(), 2u);
}

} // namespace

namespace
{

// A list that cannot be read is told, named with its folder (as the folder spells it), and
// lists nothing: the login goes on, and the student may skip it and work without records,
// whatever another account put at the list's name.
TEST_F(LoginTest, UnreadableListsAreToldAndTheLoginGoesOn)
{
    const QString folder = QDir::toNativeSeparators(folder_.path());
    const struct {
        const char *file;
        int mode;
        const char *form;
    } cases[] = {
        {"STUDENTS.DAT", pf::kRecordModeSingleComputer, "frmLogin"},
        {"Classes.Dat", pf::kRecordModeNetwork, "frmNetworkLogin"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(QDir(folder_.path()).mkdir(QString::fromLatin1(c.file)));
        gRecordKeepingEnabled = 1;
        ScriptedQuestions questions;
        questions.expectForm("frmLogo", CloseSplash)
            .expectMessage("Failed in attempt to read file " + folder + u'/' +
                           QString::fromLatin1(c.file) + QStringLiteral(": "))
            .expectForm(c.form, [&](QDialog &form) {
                QLabel *instructions = c.mode == pf::kRecordModeNetwork
                                           ? AsLogin(form).Label1
                                           : static_cast<FrmLogin &>(form).lblInstructions;
                EXPECT_TRUE(instructions->text().contains(QStringLiteral("cannot be read")))
                    << instructions->text().toStdString();
                for (QPushButton *button : form.findChildren<QPushButton *>())
                    if (button->text() == QStringLiteral("&Skip Login"))
                        button->click();
            });
        RunLogin(c.mode);
        EXPECT_EQ(questions.unanswered(), 0);
        EXPECT_TRUE(questions.asked().at(1).prompt.contains(QStringLiteral("Skip Login")));
        EXPECT_EQ(gRecordKeepingEnabled, 0);
        ASSERT_TRUE(QDir(folder_.path()).rmdir(QString::fromLatin1(c.file)));
    }
}

// A class list in two spellings on one computer (both the teacher's, so both count) starts the
// program all the same: the login names both files and who may remove one, the student may skip
// it, and the teacher's tools stay closed, saying why (root's open, to mend them).
TEST_F(LoginTest, AClassListInTwoSpellingsStartsTheProgramAndClosesTheTools)
{
    WriteData(QStringLiteral("STUDENTS.DAT"), RosterRecord("Ann", 3));
    QFile other(folder_.filePath(QStringLiteral("students.dat")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    ASSERT_EQ(other.write(RosterRecord("Bob", 4)), 25);
    other.close();
    gRecordKeepingEnabled = 1;
    ScriptedQuestions questions;
    questions.expectForm("frmLogo", CloseSplash)
        .expectMessage("in 2 spellings, STUDENTS.DAT")
        .expectForm("frmLogin", [](QDialog &form) {
            auto &login = static_cast<FrmLogin &>(form);
            EXPECT_EQ(login.lstStudents->count(), 0);
            login.cmdSkip->click();
        });
    RunLogin(pf::kRecordModeSingleComputer);
    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_TRUE(questions.asked().at(1).prompt.contains(
        QStringLiteral("the folder's owner %1 puts the others aside")
            .arg(pf::AccountName(::geteuid()))))
        << questions.asked().at(1).prompt.toStdString();
    EXPECT_EQ(gRecordKeepingEnabled, 0);
    // Root's tools open whatever the files (root may mend them); the teacher's stay closed,
    // saying why. As root, the folder and both files are given to a teacher's account, and the
    // teacher's half runs as that account.
    const bool root = ::geteuid() == 0;
    const records_test::Account teacher{61601, 61601, {}};
    if (root) {
        EXPECT_TRUE(TeacherToolsRefusal().isEmpty());
        for (const char *name : {"STUDENTS.DAT", "students.dat", "."}) {
            const QByteArray path = QFile::encodeName(folder_.filePath(QString::fromLatin1(name)));
            ASSERT_EQ(::chown(path.constData(), teacher.uid, teacher.gid), 0) << name;
        }
        ASSERT_EQ(::chmod(QFile::encodeName(folder_.path()).constData(), 0755), 0);
    }
    const records_test::ChildReport tools = records_test::RunInChild(
        [] {
            const QString refusal = TeacherToolsRefusal();
            return refusal.startsWith(QStringLiteral("The teacher's tools stay closed")) &&
                   refusal.contains(QStringLiteral("students.dat"));
        },
        root ? teacher : records_test::Account{});
    EXPECT_EQ(tools.output.toStdString(), "result:done\n");
}

// A class list the account may not read says so, with the file and its folder, and the command
// its owner runs to let the class read it; the login goes on.
TEST_F(LoginTest, AClassListTheAccountMayNotReadIsNamedWithItsFolderAndMend)
{
    WriteData(QStringLiteral("classes.dat"), ClassRecord("Period 3", "80", 12));
    const QByteArray list = QFile::encodeName(DataFile(QStringLiteral("classes.dat")));
    ASSERT_EQ(::chmod(list.constData(), geteuid() == 0 ? 0600 : 0), 0);
    // As root, the login runs as another account, which may enter the folder but not read the
    // list.
    ASSERT_EQ(::chmod(QFile::encodeName(folder_.path()).constData(), 0755), 0);
    // The folder above the program's, as the program names it.
    ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("Program")));
    gDataPath = folder_.filePath(QStringLiteral("Program/../"));
    const QString path = QDir::toNativeSeparators(folder_.path()) + QStringLiteral("/classes.dat");
    const records_test::ChildReport report = records_test::RunInChild(
        [] {
            RunLogin(pf::kRecordModeNetwork);
            return true;
        },
        geteuid() == 0 ? records_test::Account{65534, 65534, {}} : records_test::Account{});
    ::chmod(list.constData(), 0644);
    EXPECT_TRUE(report.output.endsWith(QStringLiteral("result:done\n")))
        << report.output.toStdString();
    EXPECT_TRUE(report.output.contains("Failed in attempt to read file " + path +
                                       QStringLiteral(": Permission denied.")))
        << report.output.toStdString();
    EXPECT_TRUE(report.output.contains(
        QStringLiteral("The list belongs to the account %1.").arg(pf::AccountName(::geteuid()))))
        << report.output.toStdString();
    EXPECT_TRUE(report.output.contains(QStringLiteral("the account %1, who owns the list, lets "
                                                      "them with:")
                                           .arg(pf::AccountName(::geteuid()))))
        << report.output.toStdString();
    EXPECT_TRUE(report.output.contains(QStringLiteral("chmod 640 ") + path))
        << report.output.toStdString();
}

// A student whose settings lack network record keeping starts a network class's program: the
// program's folder is the teacher's, so the login says so, and gives the one command that sets
// network record keeping in this account's settings file, instead of offering a teacher password
// and a name manager that could not write the class list there. A settings file that holds mode=3
// already but that others may change is not used: then the login names that, and the command
// that mends it, and asks for no line that is there. With no network lists above, it names the
// account that writes the list.
TEST_F(LoginTest, AnAccountWithoutNetworkModeIsToldWhatItsSettingsNeed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the program's folder must be another account's: that needs root";
    ASSERT_EQ(::chmod(QFile::encodeName(folder_.path()).constData(), 0755), 0);
    ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("Program")));
    gDataPath = folder_.filePath(QStringLiteral("Program")) + u'/';
    const QString program = QDir::toNativeSeparators(folder_.filePath(QStringLiteral("Program")));
    const QString settings = QDir::toNativeSeparators(pf::SettingsPath());
    const QString tool = pf::ShellWord(pf::ProgramFolder() + QStringLiteral("/pemberic-class"));
    const struct {
        const char *what;
        bool networkLists;
        const char *settings; // nothing: no settings file
        mode_t mode;
        const char *command; // the one command the login gives, or none
    } cases[] = {
        {"network lists, no settings", true, nullptr, 0, " network-mode"},
        {"network lists, settings without mode=3", true, "[records]\nmode=2\n", 0644,
         " network-mode"},
        {"network lists, mode=3 that the group may change", true, "[records]\nmode=3\n", 0664,
         "chmod go-w "},
        {"no network lists", false, nullptr, 0, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.networkLists)
            WriteData(QStringLiteral("classes.dat"), ClassRecord("Period 3", "80", 12));
        else
            QFile::remove(DataFile(QStringLiteral("classes.dat")));
        QFile::remove(pf::SettingsPath());
        if (c.settings) {
            QFile file(pf::SettingsPath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.settings);
            file.close();
            // A group no entry names: the file rule trusts no group it cannot see the members of.
            ASSERT_EQ(::chown(QFile::encodeName(pf::SettingsPath()).constData(), 0, 61499), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(pf::SettingsPath()).constData(), c.mode), 0);
        }
        const records_test::ChildReport report = records_test::RunInChild(
            [] {
                pf::SetSettingsPath(pf::SettingsPath()); // read afresh, as at a start
                RunLogin(pf::kRecordModeSingleComputer);
                return true;
            },
            records_test::Account{65534, 65534, {}});
        const QString said = QString(report.output).remove(u'\r');
        EXPECT_TRUE(said.endsWith(QStringLiteral("result:done\n"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("the program's folder %1 belongs to "
                                                 "the account %2")
                                      .arg(program, pf::AccountName(0))))
            << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("add the line"))) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("teacher password"))) << said.toStdString();
        if (!c.command) {
            EXPECT_FALSE(said.contains(QStringLiteral("network record keeping")))
                << said.toStdString();
            continue;
        }
        const QString command = QString::fromLatin1(c.command);
        const QString expected =
            command.startsWith(u' ') ? tool + command : command + pf::ShellWord(settings);
        EXPECT_TRUE(said.contains(QStringLiteral(":      ") + expected + QStringLiteral("  ")))
            << expected.toStdString() << "\n"
            << said.toStdString();
        if (c.mode == 0664)
            EXPECT_TRUE(said.contains(QStringLiteral("its settings file %1 is not used: its group "
                                                     "may change it")
                                          .arg(settings)))
                << said.toStdString();
    }
    QFile::remove(pf::SettingsPath());
}

} // namespace
