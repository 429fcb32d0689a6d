// Both logins run from the program's start-up through the real forms, with the record files
// the other programs leave, and the main menu shows who logged in. The teacher's tools open
// only with the teacher password, whatever the login did.

#include "shell/shell_fixture.h"
#include "support/test_paths.h"

#include "login_fixture.h"
#include "platform/recordfile.h"
#include "platform/surface.h"
#include "records/frm_network_login.h"
#include "records/frm_students.h"
#include "records/lesson_status.h"
#include "records/records_state.h"
#include "records/teacher_access.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <unistd.h>

namespace
{

using pf::test::ScriptedQuestions;

void CloseSplash(QDialog &splash)
{
    static_cast<FrmLogo &>(splash).Command1->click();
}

void Pick(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    list->setCurrentItem(found.front());
}

// Answers the single-computer login: picks the name and clicks Login.
std::function<void(QDialog &)> LogInAs(const QString &name)
{
    return [name](QDialog &form) {
        auto &login = static_cast<FrmLogin &>(form);
        Pick(login.lstStudents, name);
        login.cmdLogin->click();
    };
}

class LoginStartUpTest : public ShellTest
{
  protected:
    void write(const QString &folder, const QString &name, const QByteArray &bytes)
    {
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QString settingsText() const
    {
        QFile file(pf::SettingsPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

TEST_F(LoginStartUpTest, SingleComputerLoginShowsTheStudentOnTheMenu)
{
    write(programFolder(), "STUDENTS.DAT",
          records_test::RosterRecord("Ann", 5) + records_test::RosterRecord("Bob", 12));
    // Bob practised lesson 2 of unit 1.
    write(programFolder(), "RECORDS.DAT", records_test::Activity("K6", 99, 12));

    ScriptedQuestions questions;
    questions.expectForm("frmLogo", CloseSplash).expectForm("frmLogin", [](QDialog &form) {
        auto &login = static_cast<FrmLogin &>(form);
        EXPECT_FALSE(frmMenu->isVisible()); // the menu waits for the login
        Pick(login.lstStudents, "Bob");
        login.cmdLogin->click();
    });
    LoadMainMenu();
    EXPECT_EQ(questions.unanswered(), 0);

    EXPECT_EQ(gRecordKeepingEnabled, 1);
    EXPECT_EQ(gStudentNum, 12);
    EXPECT_FALSE(frmMenu->lblStudent->isHidden());
    EXPECT_EQ(frmMenu->lblStudent->text(), "Student: \r\nBob" + QString(18, u' '));
    EXPECT_EQ(frmMenu->lblTestPassPercent->text(), "Test Passing Percent: 60%");
    EXPECT_FALSE(frmMenu->picProgress2->isHidden());
    EXPECT_TRUE(frmMenu->mnuRecordsProgress->isEnabled());
    EXPECT_EQ(gLessonStatus(1, 2), "W");
}

// A records file longer than any class writes (a classmate's truncate) ends nobody's start: the
// student is told once, the menu opens with the student's name and no progress codes, and the
// file keeps its length.
TEST_F(LoginStartUpTest, TheMenuOpensWithNothingSavedWhenTheRecordsCannotBeRead)
{
    write(programFolder(), "STUDENTS.DAT", records_test::RosterRecord("Bob", 12));
    write(programFolder(), "RECORDS.DAT", records_test::Activity("K6", 99, 12));
    const QByteArray records = QFile::encodeName(QDir(programFolder()).filePath("RECORDS.DAT"));
    ASSERT_EQ(::truncate(records.constData(), pf::kMaxRecordFileBytes + 1), 0);

    ScriptedQuestions questions;
    questions.expectForm("frmLogo", CloseSplash)
        .expectForm("frmLogin", LogInAs("Bob"))
        .expectMessage("Your progress cannot be shown or saved now");
    LoadMainMenu();
    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_EQ(gRecordKeepingEnabled, 1);
    EXPECT_FALSE(gRecordsFileUsable);
    EXPECT_FALSE(frmMenu->lblStudent->isHidden());
    EXPECT_EQ(frmMenu->lblStudent->text(), "Student: \r\nBob" + QString(18, u' '));
    EXPECT_TRUE(gLessonStatus(1, 2).isEmpty());
    EXPECT_EQ(QFileInfo(QFile::decodeName(records)).size(), pf::kMaxRecordFileBytes + 1);
    gRecordsFileUsable = true;
}

// A name with Windows-1252 codes 128 to 159 reads the same in the login list and on the menu.
TEST_F(LoginStartUpTest, TheMenuShowsANameWithCodePageCharactersAsTheLoginDoes)
{
    const QByteArray name("Ren\x80"
                          "e \x96 Zo\xeb");
    const QString shown = QStringLiteral("Ren\u20ace \u2013 Zo\u00eb");
    write(programFolder(), "STUDENTS.DAT", records_test::RosterRecord(name, 4));

    ScriptedQuestions questions;
    questions.expectForm("frmLogo", CloseSplash).expectForm("frmLogin", [&](QDialog &form) {
        auto &login = static_cast<FrmLogin &>(form);
        Pick(login.lstStudents, shown);
        login.cmdLogin->click();
    });
    LoadMainMenu();
    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_EQ(frmMenu->lblStudent->text(),
              "Student: \r\n" + shown + QString(21 - name.size(), u' '));
}

TEST_F(LoginStartUpTest, NetworkLoginShowsTheStudentAndTheClassPercent)
{
    setSetting(QStringLiteral("records/mode"), 3);
    // The class administration program's files lie in the parent of the program's folder.
    write(parentFolder(), "classes.dat", records_test::ClassRecord("Period 3 Calculus", "80 ", 12));
    write(parentFolder(), "students.dat", records_test::NetworkStudent("Max", 9, 12, "X7Q"));

    ScriptedQuestions questions;
    questions.expectForm("frmLogo", CloseSplash)
        .expectForm("frmNetworkLogin",
                    [](QDialog &form) {
                        auto &login = static_cast<FrmNetworkLogin &>(form);
                        Pick(login.lstClasses, "Period 3 Calculus");
                        Pick(login.lstStudents, "Max");
                        login.cmdLogin->click();
                    })
        .expectForm("frmPassword", [](QDialog &form) {
            auto &password = static_cast<FrmPassword &>(form);
            password.txtPassword->setText("X7Q");
            password.cmdOK->click();
        });
    LoadMainMenu();
    EXPECT_EQ(questions.unanswered(), 0);

    EXPECT_EQ(gRecordKeepingEnabled, 1);
    EXPECT_EQ(gClassNum, 12);
    EXPECT_EQ(gStudentNum, 9);
    EXPECT_EQ(frmMenu->lblStudent->text(), "Student: \r\nMax" + QString(18, u' '));
    EXPECT_EQ(frmMenu->lblTestPassPercent->text(), "Test Passing Percent: 80%");
    EXPECT_FALSE(frmMenu->lblTestPassPercent->isHidden());
    EXPECT_FALSE(frmMenu->mnuRecordsStudents->isEnabled());
}

// The name manager opens only with the teacher password: it is chosen the first time, checked
// every time after, never stored in the clear, and a skipped login does not get around it.
TEST_F(LoginStartUpTest, TeacherPasswordGuardsTheNameManagerAfterASkippedLogin)
{
    startUp(); // the student skips the login
    ASSERT_EQ(gRecordKeepingEnabled, 0);
    ASSERT_TRUE(frmMenu->mnuRecordsStudents->isEnabled());
    EXPECT_FALSE(TeacherPasswordIsSet());

    auto closeManager = [](QDialog &form) { static_cast<FrmStudents &>(form).cmdMenu->click(); };

    ScriptedQuestions questions;
    // The first time: the two entries must agree and may not be blank.
    questions
        .expectForm("frmTeacherPassword",
                    [](QDialog &form) {
                        auto &dialog = static_cast<FrmTeacherPassword &>(form);
                        ASSERT_NE(dialog.txtConfirm, nullptr);
                        EXPECT_EQ(dialog.txtPassword->echoMode(), QLineEdit::Password);
                        // It says why it comes before the names, and all of it shows.
                        const QLabel &prompt = *dialog.lblPrompt;
                        EXPECT_TRUE(prompt.text().contains("teacher password comes first"));
                        EXPECT_LE(prompt.heightForWidth(prompt.width()), prompt.height());
                        QDir().mkpath(pf::test::OutputDir());
                        dialog.grab().save(pf::test::OutputDir(u"/teacher_password_choose.png"));
                        dialog.cmdOK->click();
                        dialog.txtPassword->setText("Owl-17");
                        dialog.txtConfirm->setText("Owl-71");
                        dialog.cmdOK->click();
                        dialog.txtPassword->setText("Owl-17");
                        dialog.txtConfirm->setText("Owl-17");
                        dialog.cmdOK->click();
                    })
        .expectMessage("Please type a password.")
        .expectMessage("The two passwords are not the same.")
        .expectForm("frmStudents", closeManager);
    frmMenu->mnuRecordsStudents->trigger();
    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_TRUE(TeacherPasswordIsSet());

    // After that it is asked for. A wrong one is said to be wrong and the teacher tries again in
    // the same dialog; Cancel after a wrong one keeps the manager shut.
    questions
        .expectForm("frmTeacherPassword",
                    [](QDialog &form) {
                        auto &dialog = static_cast<FrmTeacherPassword &>(form);
                        EXPECT_EQ(dialog.txtConfirm, nullptr);
                        dialog.txtPassword->setText("owl-17");
                        dialog.cmdOK->click();
                        EXPECT_TRUE(dialog.isVisible());
                        EXPECT_TRUE(dialog.txtPassword->text().isEmpty());
                        dialog.txtPassword->setText("Owl-17");
                        dialog.cmdOK->click();
                    })
        .expectMessage("The teacher password is not correct.")
        .expectForm("frmStudents", closeManager)
        .expectForm("frmTeacherPassword",
                    [](QDialog &form) {
                        auto &dialog = static_cast<FrmTeacherPassword &>(form);
                        dialog.txtPassword->setText("owl");
                        dialog.cmdOK->click();
                        dialog.cmdCancel->click();
                    })
        .expectMessage("The teacher password is not correct.");
    frmMenu->mnuRecordsStudents->trigger();
    frmMenu->mnuRecordsStudents->trigger();
    EXPECT_EQ(questions.unanswered(), 0);

    // Only a salted hash is kept, and a new choice of the same password hashes differently.
    const auto storedHash = [this] {
        return pf::SettingsCopy(settingsText().toUtf8()).value(kTeacherPasswordKey).toString();
    };
    const QString stored = storedHash();
    EXPECT_TRUE(stored.startsWith("sha256:"));
    EXPECT_FALSE(settingsText().contains("Owl-17"));
    EXPECT_FALSE(settingsText().contains(QString::fromLatin1(QByteArray("Owl-17").toHex())));
    // A teacher deletes the stored password's line and chooses the same password again.
    ASSERT_EQ(pf::SettingsPath(), QDir(parentFolder()).filePath("pemberic.ini"));
    write(parentFolder(), "pemberic.ini",
          settingsText().toUtf8().replace("teacherPassword=" + stored.toLatin1(), ""));
    ASSERT_EQ(SetTeacherPassword("Owl-17"), TeacherPasswordSaved::Saved);
    EXPECT_NE(storedHash(), stored);
    EXPECT_TRUE(CheckTeacherPassword("Owl-17"));
    EXPECT_FALSE(CheckTeacherPassword("Owl-1"));
    EXPECT_FALSE(CheckTeacherPassword(""));
}

} // namespace
