// Renders the login forms, the password dialogs and the name manager to PNG files in the test
// output folder, so that a reviewer can look at them, and checks the colours they must have.

#include "login_fixture.h"
#include "support/test_paths.h"

#include "platform/clock.h"
#include "records/frm_login.h"
#include "records/frm_network_login.h"
#include "records/frm_students.h"
#include "records/teacher_access.h"
#include "resources/small_forms.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

namespace
{

using pf::test::ScriptedQuestions;
using records_test::ClassRecord;
using records_test::LoginTest;
using records_test::NetworkStudent;
using records_test::RosterRecord;

// Saves what the widget looks like now under `name` in the output folder and returns the same
// image for colour checks. A failed save is an EXPECT, so the caller still gets its image and its
// checks still run.
QImage Grab(QWidget *widget, const QString &name)
{
    // Events still waiting are handled first, so that the picture does not miss a change they
    // bring.
    pf::DoEvents();
    const QImage image = widget->grab().toImage();
    EXPECT_TRUE(image.save(pf::test::OutputDir() + u'/' + name)) << name.toStdString();
    return image;
}

// The cast is unchecked, so this may only answer the form expected as "frmLogo".
void CloseSplash(QDialog &splash)
{
    static_cast<FrmLogo &>(splash).Command1->click();
}

// Three logins run in turn in one data folder. Each one's forms are queued before its RunLogin,
// and the count at the end covers all three.
TEST_F(LoginTest, LoginFormPictures)
{
    WriteData("STUDENTS.DAT", RosterRecord("Carl", 3) + RosterRecord("Ann", 1));
    ScriptedQuestions questions;
    questions.expectForm("frmLogo", CloseSplash).expectForm("frmLogin", [](QDialog &form) {
        auto &login = static_cast<FrmLogin &>(form);
        const QImage image = Grab(&login, "records_login.png");
        // geometry() is in the parent's coordinates, so the point fits the form's image only while
        // the box is a direct child of the form and the image is not scaled. The 3 pixels step
        // inside the box's edge.
        const QPoint inBox = login.picInstructions->geometry().topLeft() + QPoint(3, 3);
        EXPECT_EQ(image.pixelColor(inBox), QColor(192, 255, 255));
        login.cmdSkip->click();
    });
    RunLogin(pf::kRecordModeSingleComputer);

    // The network files (students.dat is the roster's name in another case).
    WriteData("classes.dat", ClassRecord("Period 3 Calculus", "80 ", 12));
    // Class 12 here matches the class record above. The password is stored scrambled, while the
    // password form below is given the plain "X7Q".
    WriteData("students.dat", NetworkStudent("Max", 9, 12, "X7Q"));
    questions.expectForm("frmLogo", CloseSplash)
        .expectForm(
            "frmNetworkLogin",
            [](QDialog &form) {
                auto &login = static_cast<FrmNetworkLogin &>(form);
                // The class is picked before the student, as in LogInByName. A failed ASSERT in
                // Pick leaves only Pick, so the steps after it still run.
                Pick(login.lstClasses, "Period 3 Calculus");
                Pick(login.lstStudents, "Max");
                const QImage image = Grab(&login, "records_network_login.png");
                EXPECT_EQ(image.pixelColor(login.Label1->geometry().topLeft() + QPoint(3, 3)),
                          QColor(128, 255, 255));
                EXPECT_EQ(image.pixelColor(login.Label2->geometry().topLeft() + QPoint(3, 3)),
                          QColor(255, 255, 128));
                login.cmdLogin->click();
            })
        .expectForm("frmPassword", [](QDialog &form) {
            auto &password = static_cast<FrmPassword &>(form);
            password.txtPassword->setText("X7Q");
            Grab(&password, "records_password.png");
            password.cmdOK->click();
        });
    RunLogin(pf::kRecordModeNetwork);

    // No class list: where the login looked shows over the empty class list.
    QFile::remove(DataFile("classes.dat"));
    questions.expectForm("frmLogo", CloseSplash).expectForm("frmNetworkLogin", [](QDialog &form) {
        auto &login = static_cast<FrmNetworkLogin &>(form);
        const QImage image = Grab(&login, "records_network_login_no_classes.png");
        // QRect's bottomRight() is the last pixel inside: a label at x 10, 100 wide, gives 109.
        // White there shows that the label's background reaches its far corner.
        EXPECT_EQ(image.pixelColor(login.lblNoClasses->geometry().bottomRight()), Qt::white);
        login.cmdSkip->click();
    });
    RunLogin(pf::kRecordModeNetwork);
    EXPECT_EQ(questions.unanswered(), 0);
}

TEST_F(LoginTest, NameManagerPictures)
{
    WriteData("STUDENTS.DAT", RosterRecord("Carl", 3) + RosterRecord("Ann", 1));
    // The manager is never shown; grab() renders a hidden widget too.
    FrmStudents manager;
    const QImage image = Grab(&manager, "records_students.png");
    EXPECT_EQ(image.pixelColor(4, 4), QColor(49, 173, 206));

    ScriptedQuestions questions;
    questions.expectForm("frmAddStudent", [](QDialog &form) {
        Grab(&form, "records_add_student.png");
        static_cast<FrmAddStudent &>(form).cmdCancel->click();
    });
    // The click opens the add form, so its answer has to be queued by now.
    manager.cmdStudent[1]->click();

    // This dialog is only drawn, never run, so it needs no scripted answer and no password is
    // chosen.
    FrmTeacherPassword choose(FrmTeacherPassword::Purpose::Choose);
    Grab(&choose, "records_teacher_password.png");
    EXPECT_EQ(questions.unanswered(), 0);
}

} // namespace
