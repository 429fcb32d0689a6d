/*
 * Runs the login from splash to finish with scripted answers and checks what it leaves in the
 * global student and class variables, the roster file and the stored teacher password. Each test
 * writes its starting data, queues the expected forms and messages in the order they open, and
 * then calls RunLogin, during which the queued handlers click and type in the real dialogs. The
 * script has to be complete before RunLogin starts, because the handlers run inside that call.
 * With a roster the path is splash then login; without one it passes through the welcome box and
 * the teacher password first.
 */
#include "login_fixture.h"
#include "support/test_paths.h"

#include "records/frm_login.h"
#include "records/frm_students.h"
#include "records/teacher_access.h"
#include "resources/small_forms.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{

using pf::test::ScriptedQuestions;
using records_test::LoginTest;
using records_test::RosterRecord;

// The first teacher chooses the password "Chalk 42".
void ChooseTeacherPassword(QDialog &form)
{
    // The cast is unchecked, so this handler may only be queued under "frmTeacherPassword"; paired
    // with another form name it would reach into the wrong object.
    auto &dialog = static_cast<FrmTeacherPassword &>(form);
    dialog.txtPassword->setText("Chalk 42");
    dialog.txtConfirm->setText("Chalk 42");
    dialog.cmdOK->click();
}

// The name manager's Add Student dialog takes the name Dora.
void AddDora(QDialog &form)
{
    auto &dialog = static_cast<FrmAddStudent &>(form);
    dialog.txtName->setText("Dora");
    dialog.cmdOK->click();
}

// Each script here begins with this handler, because the splash opens ahead of the other forms.
void CloseSplash(QDialog &splash)
{
    static_cast<FrmLogo &>(splash).Command1->click();
}

// Valid only for the form queued as "frmLogin", since static_cast does not check the dialog's real
// type.
FrmLogin &AsLogin(QDialog &form)
{
    return static_cast<FrmLogin &>(form);
}

TEST_F(LoginTest, StudentChosenFromTheSortedRosterIsLoggedIn)
{
    // The file order differs from the sorted order on purpose: Bob is second in the file, third in
    // the list and has number 12, so a position mistaken for the student number would show up
    // below.
    WriteData("STUDENTS.DAT", RosterRecord("carl", 3) + RosterRecord("Bob", 12) +
                                  RosterRecord("Ann", 5) + RosterRecord("ann", 9));
    ScriptedQuestions questions;
    questions.expectForm("frmLogo", CloseSplash).expectForm("frmLogin", [](QDialog &form) {
        FrmLogin &login = AsLogin(form);
        // Sorted by name without regard to case; the numbers are not part of the text.
        EXPECT_EQ(Texts(login.lstStudents), QStringList({"Ann", "ann", "Bob", "carl"}));
        // Nothing is preselected, which is why Login starts disabled and is enabled only by the
        // pick.
        EXPECT_EQ(login.lstStudents->selectedItems().size(), 0);
        EXPECT_FALSE(login.cmdLogin->isEnabled());
        Pick(login.lstStudents, "Bob");
        EXPECT_TRUE(login.cmdLogin->isEnabled());
        login.cmdLogin->click();
    });
    RunLogin(pf::kRecordModeSingleComputer);

    // The checks inside a handler count only if its form opened; zero unanswered entries proves
    // that both handlers ran.
    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_EQ(gRecordKeepingEnabled, 1);
    EXPECT_EQ(gStudentNum, 12);
    EXPECT_EQ(gClassNum, 99);
    EXPECT_EQ(gClassName, "Non-Network");
    // The name keeps its padding: 3 letters and 18 blanks make 21 characters, so a comparison with
    // plain "Bob" would fail.
    EXPECT_EQ(gStudentName, "Bob" + QString(18, u' '));
}

// Covers a one-digit number, 5, where the test above reads the two-digit 12.
TEST_F(LoginTest, NumberFieldWithATrailingBlankGivesTheNumber)
{
    WriteData("STUDENTS.DAT", RosterRecord("Eve", 5));
    ScriptedQuestions questions;
    questions.expectForm("frmLogo", CloseSplash).expectForm("frmLogin", [](QDialog &form) {
        Pick(AsLogin(form).lstStudents, "Eve");
        // Enter is Login once a name is chosen.
        Type(AsLogin(form).lstStudents, Qt::Key_Return);
    });
    RunLogin(pf::kRecordModeSingleComputer);
    EXPECT_EQ(gStudentNum, 5);
}

TEST_F(LoginTest, SkipLoginAndEscTurnRecordKeepingOff)
{
    WriteData("STUDENTS.DAT", RosterRecord("Eve", 5));
    for (const bool useEscape : {false, true}) {
        // Set to 1 before each pass, so that the 0 expected afterwards must come from this pass
        // and not from the previous one, which already left it at 0.
        gRecordKeepingEnabled = 1;
        ScriptedQuestions questions;
        questions.expectForm("frmLogo", CloseSplash)
            .expectForm("frmLogin", [useEscape](QDialog &form) {
                if (useEscape)
                    Type(AsLogin(form).lstStudents, Qt::Key_Escape);
                else
                    AsLogin(form).cmdSkip->click();
            });
        RunLogin(pf::kRecordModeSingleComputer);
        EXPECT_EQ(questions.unanswered(), 0);
        EXPECT_EQ(gRecordKeepingEnabled, 0) << useEscape;
        EXPECT_EQ(gStudentNum, 0);
    }
}

TEST_F(LoginTest, LoginWithoutAChoiceWarnsAndStays)
{
    WriteData("STUDENTS.DAT", RosterRecord("Eve", 5));
    ScriptedQuestions questions;
    questions.expectForm("frmLogo", CloseSplash)
        .expectForm("frmLogin",
                    [](QDialog &form) {
                        FrmLogin &login = AsLogin(form);
                        // Enter does nothing while Login is disabled.
                        Type(login.lstStudents, Qt::Key_Return);
                        EXPECT_TRUE(login.isVisible());
                        // A click on a disabled button does nothing in Qt, so the handler is
                        // called directly to reach its own check for a missing choice. The warning
                        // opens during this call, which is why the script lists it after frmLogin.
                        login.cmdLogin_Click();
                        EXPECT_TRUE(login.isVisible());
                        login.cmdSkip->click();
                    })
        .expectMessage("Be sure to select a student before clicking the LOGIN button");
    RunLogin(pf::kRecordModeSingleComputer);
    // Asserted rather than expected, because the lines below index entry 2: the splash is 0, the
    // login 1 and the warning 2.
    ASSERT_EQ(questions.asked().size(), 3u);
    EXPECT_EQ(questions.asked()[2].title, "Login Warning");
    EXPECT_EQ(questions.asked()[2].buttons, pf::vbExclamation);
}

// A new installation: the splash, the welcome box, the teacher chooses the teacher password and
// enters the class in the name manager; the login then lists it.
TEST_F(LoginTest, EmptyRosterLeadsThroughWelcomeTeacherPasswordAndNameManager)
{
    ScriptedQuestions questions;
    questions.expectForm("frmLogo", CloseSplash)
        .expectForm("frmWelcome",
                    [](QDialog &form) { static_cast<FrmWelcome &>(form).cmdOK->click(); })
        .expectForm("frmTeacherPassword", ChooseTeacherPassword)
        .expectForm("frmStudents",
                    [](QDialog &form) {
                        auto &manager = static_cast<FrmStudents &>(form);
                        EXPECT_TRUE(manager.cmdStudent[1]->isEnabled());
                        EXPECT_FALSE(manager.cmdStudent[4]->isEnabled());
                        // Opens the Add Student dialog while this handler is still running, so
                        // AddDora is queued after frmStudents although it finishes first. The
                        // click on cmdMenu then leaves the manager.
                        manager.cmdStudent[1]->click();
                        manager.cmdMenu->click();
                    })
        .expectForm("frmAddStudent", AddDora)
        .expectForm("frmLogin", [](QDialog &form) {
            EXPECT_EQ(Texts(AsLogin(form).lstStudents), QStringList({"Dora"}));
            AsLogin(form).cmdSkip->click();
        });
    RunLogin(pf::kRecordModeSingleComputer);
    EXPECT_EQ(questions.unanswered(), 0);
    // The first student added to an empty roster gets number 1, and the file holds that one record
    // and nothing else.
    EXPECT_EQ(ReadData("STUDENTS.DAT"), RosterRecord("Dora", 1));
    EXPECT_TRUE(TeacherPasswordIsSet());
}

// Shared by the cases that end in a login without names: the list is empty, Login cannot be
// clicked, and the text has to name both ways on.
void ExpectEmptyLoginExplainsItself(FrmLogin &login)
{
    EXPECT_EQ(login.lstStudents->count(), 0);
    EXPECT_FALSE(login.cmdLogin->isEnabled());
    const QLabel &instructions = *login.lblInstructions;
    EXPECT_TRUE(instructions.text().contains("Skip Login"));
    EXPECT_TRUE(instructions.text().contains("Manage Student Names"));
    // heightForWidth gives the height the wrapped text needs at the label's present width; if it
    // exceeded the label's height, the last lines would be cut off.
    EXPECT_LE(instructions.heightForWidth(instructions.width()), instructions.height());
}

// Cancelling the first password prompt never strands the teacher: the program says that names
// come once a password is chosen and offers the prompt again; declining leaves a login that says
// how to go on.
TEST_F(LoginTest, CancelledFirstPasswordIsExplainedAndOfferedAgain)
{
    auto cancel = [](QDialog &form) { static_cast<FrmTeacherPassword &>(form).cmdCancel->click(); };
    ScriptedQuestions questions;
    questions.expectForm("frmLogo", CloseSplash)
        .expectForm("frmWelcome",
                    [](QDialog &form) { static_cast<FrmWelcome &>(form).cmdOK->click(); })
        .expectForm("frmTeacherPassword", cancel)
        .expectMessage("Student names can be added once a teacher password has been chosen.",
                       pf::vbYes)
        .expectForm("frmTeacherPassword", ChooseTeacherPassword)
        .expectForm("frmStudents",
                    [](QDialog &form) {
                        auto &manager = static_cast<FrmStudents &>(form);
                        manager.cmdStudent[1]->click();
                        manager.cmdMenu->click();
                    })
        .expectForm("frmAddStudent", AddDora)
        .expectForm("frmLogin", [](QDialog &form) {
            EXPECT_EQ(Texts(AsLogin(form).lstStudents), QStringList({"Dora"}));
            // With names to choose from, the instructions are the usual ones.
            EXPECT_TRUE(AsLogin(form).lblInstructions->text().startsWith(
                "In order to keep records for a student"));
            AsLogin(form).cmdSkip->click();
        });
    RunLogin(pf::kRecordModeSingleComputer);
    EXPECT_EQ(questions.unanswered(), 0);
    // Entry 3 is the offer, after the splash (0), the welcome box (1) and the cancelled password
    // prompt (2).
    const auto &offer = questions.asked()[3];
    EXPECT_EQ(offer.buttons, pf::vbYesNo + pf::vbQuestion);
    EXPECT_TRUE(offer.prompt.endsWith("Choose the teacher password now?"));
    EXPECT_EQ(ReadData("STUDENTS.DAT"), RosterRecord("Dora", 1));
}

TEST_F(LoginTest, DecliningTheFirstPasswordLeadsToALoginThatSaysHowToGoOn)
{
    struct Case {
        const char *name;
        const char *stored; // the teacher password already stored, or nothing
        const char *offer;  // what the program says after Cancel, or nothing
    };
    const Case cases[] = {
        {"no password yet", nullptr,
         "Student names can be added once a teacher password has been chosen."},
        // The class list was cleared after a password was chosen.
        {"password chosen", "Chalk 42",
         "Student names can be added once the teacher password has been entered."},
        // Damaged: its own message says how to repair it, and the prompt cannot help.
        {"damaged password", "", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Written straight to the file, which is what the login reads.
        QFile settings(pf::SettingsPath());
        // Truncating drops what the previous case stored; otherwise the "Chalk 42" of the second
        // case would still be in the file for the third.
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Null and empty differ here: null leaves the file empty, an empty string writes the
        // damaged entry by hand, and other text is stored through SetTeacherPassword below.
        if (c.stored && !*c.stored)
            settings.write("[records]\nteacherPassword=sha256:1:00:00\n");
        // Closed before SetTeacherPassword and the login use the same file, so that the bytes
        // written above are no longer held in this object's buffer.
        settings.close();
        if (c.stored && *c.stored) {
            ASSERT_EQ(SetTeacherPassword(c.stored), TeacherPasswordSaved::Saved);
        }
        gRecordKeepingEnabled = 1;

        ScriptedQuestions questions;
        questions.expectForm("frmLogo", CloseSplash).expectForm("frmWelcome", [](QDialog &form) {
            static_cast<FrmWelcome &>(form).cmdOK->click();
        });
        // With a null offer the script has no password prompt at all: the damage message has to
        // come straight after the welcome box, and the login follows it.
        if (c.offer)
            questions
                .expectForm("frmTeacherPassword",
                            [](QDialog &form) {
                                static_cast<FrmTeacherPassword &>(form).cmdCancel->click();
                            })
                .expectMessage(c.offer, pf::vbNo);
        else
            questions.expectMessage("The stored teacher password is damaged");
        questions.expectForm("frmLogin", [&](QDialog &form) {
            ExpectEmptyLoginExplainsItself(AsLogin(form));
            // True only for the first case, so one picture is saved and the later cases do not
            // overwrite it.
            if (!c.stored)
                AsLogin(form).grab().save(pf::test::OutputDir(u"/records_login_empty.png"));
            AsLogin(form).cmdSkip->click();
        });
        RunLogin(pf::kRecordModeSingleComputer);
        EXPECT_EQ(questions.unanswered(), 0);
        // It was set to 1 above, so 0 shows that skipping the empty login turned record keeping
        // off in this case too.
        EXPECT_EQ(gRecordKeepingEnabled, 0);
    }
}

} // namespace
