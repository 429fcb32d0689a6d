// The keys of the records' dialogs with a Cancel button, pressed where the student or teacher
// presses them: in the text field. Esc cancels the dialog (but the student's password box, whose
// buttons answer neither Enter nor Esc); Alt and a letter that is no access key of the dialog
// types nothing into the field.

#include "login_fixture.h"

#include "records/frm_network_login.h"
#include "records/frm_students.h"
#include "records/login.h"
#include "records/teacher_access.h"

#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

namespace
{

using pf::test::ScriptedQuestions;
using records_test::LoginTest;
using records_test::RosterRecord;

// In the dialog's field: Alt+A, then a name, then Esc. The field's text before Esc.
QString AltLetterNameThenEscape(QDialog &form, QLineEdit *field, const QString &name)
{
    QApplication::setActiveWindow(&form);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::AltModifier);
    QTest::keyClicks(field, name);
    const QString typed = field->text();
    QTest::keyClick(field, Qt::Key_Escape);
    return typed;
}

TEST(DialogKeysTest, EscapeCancelsAndAltLettersTypeNothing)
{
    QListWidget names;
    const struct {
        const char *name;
        std::function<std::unique_ptr<QDialog>()> make;
        std::function<QLineEdit *(QDialog &)> field;
        QString typed; // what the field shows of "Jose1" (the password boxes show capitals)
        std::function<QPushButton *(QDialog &)> keepsOpen; // the Cancel that Esc is not, if any
    } cases[] = {
        {"frmAddStudent", [&] { return std::make_unique<FrmAddStudent>(&names); },
         [](QDialog &form) { return static_cast<FrmAddStudent &>(form).txtName; },
         QStringLiteral("Jose1"), nullptr},
        {"frmPassword", [] { return std::make_unique<FrmPassword>(QStringLiteral("DEF"), 3); },
         [](QDialog &form) { return static_cast<FrmPassword &>(form).txtPassword; },
         QStringLiteral("JOSE1"),
         [](QDialog &form) { return static_cast<FrmPassword &>(form).cmdCancel; }},
        {"frmTeacherPassword",
         [] { return std::make_unique<FrmTeacherPassword>(FrmTeacherPassword::Purpose::Enter); },
         [](QDialog &form) { return static_cast<FrmTeacherPassword &>(form).txtPassword; },
         QStringLiteral("Jose1"), nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gDialogResult = 0;
        std::unique_ptr<QDialog> dialog = c.make();
        QString typed;
        ScriptedQuestions questions; // the script fails the test if Esc leaves the form open
        questions.expectForm(QString::fromLatin1(c.name), [&](QDialog &form) {
            typed = AltLetterNameThenEscape(form, c.field(form), QStringLiteral("Jose1"));
            if (c.keepsOpen) {
                EXPECT_TRUE(form.isVisible()) << "Esc closed a form whose buttons do not answer it";
                c.keepsOpen(form)->click();
            }
        });
        pf::ShowModal(dialog.get());
        EXPECT_EQ(questions.unanswered(), 0);
        EXPECT_EQ(typed, c.typed);
        EXPECT_EQ(gDialogResult, 0);
        EXPECT_FALSE(dialog->isVisible());
    }
}

class AddStudentKeysTest : public LoginTest
{
};

// The name manager's Add a Student, as the teacher meets it: Esc in the name box adds nobody,
// and a name typed after an Alt+A is added as typed.
TEST_F(AddStudentKeysTest, EscapeAddsNobodyAndAltATypesNothing)
{
    WriteData("STUDENTS.DAT", RosterRecord("Ann", 1));
    FrmStudents manager;
    ScriptedQuestions questions;
    questions
        .expectForm("frmAddStudent",
                    [](QDialog &form) {
                        AltLetterNameThenEscape(form, static_cast<FrmAddStudent &>(form).txtName,
                                                QStringLiteral("Bob"));
                    })
        .expectForm("frmAddStudent", [](QDialog &form) {
            auto &dialog = static_cast<FrmAddStudent &>(form);
            QApplication::setActiveWindow(&form);
            dialog.txtName->setFocus();
            QTest::keyClick(dialog.txtName, Qt::Key_A, Qt::AltModifier);
            QTest::keyClicks(dialog.txtName, QStringLiteral("Cid"));
            QTest::keyClick(dialog.txtName, Qt::Key_Return);
        });
    manager.cmdStudent[1]->click();
    EXPECT_EQ(ReadData("STUDENTS.DAT"), RosterRecord("Ann", 1));
    manager.cmdStudent[1]->click();
    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_EQ(ReadData("STUDENTS.DAT"), RosterRecord("Ann", 1) + RosterRecord("Cid", 2));
}

// Every field of the records' dialogs shows the focus alike: a two-pixel frame in the colour of its
// text, the student's password box as the others.
TEST(DialogKeysTest, EveryFieldShowsTheFocusWithTheSameFrame)
{
    QListWidget names;
    const struct {
        const char *name;
        std::function<std::unique_ptr<QDialog>()> make;
        std::function<QLineEdit *(QDialog &)> field;
    } cases[] = {
        {"frmAddStudent", [&] { return std::make_unique<FrmAddStudent>(&names); },
         [](QDialog &form) { return static_cast<FrmAddStudent &>(form).txtName; }},
        {"frmPassword", [] { return std::make_unique<FrmPassword>(QStringLiteral("DEF"), 3); },
         [](QDialog &form) { return static_cast<FrmPassword &>(form).txtPassword; }},
        {"frmTeacherPassword",
         [] { return std::make_unique<FrmTeacherPassword>(FrmTeacherPassword::Purpose::Enter); },
         [](QDialog &form) { return static_cast<FrmTeacherPassword &>(form).txtPassword; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QDialog> form = c.make();
        QLineEdit *field = c.field(*form);
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        field->setFocus(Qt::TabFocusReason);
        const QImage image = field->grab().toImage();
        const QRgb text = field->palette().color(QPalette::Text).rgb() & 0xFFFFFF;
        const int middle = image.height() / 2;
        for (const int x : {0, 1, image.width() - 2, image.width() - 1})
            EXPECT_EQ(image.pixel(x, middle) & 0xFFFFFF, text) << "x " << x;
        for (const int y : {0, 1, image.height() - 2, image.height() - 1})
            EXPECT_EQ(image.pixel(image.width() / 4, y) & 0xFFFFFF, text) << "y " << y;
        form->hide();
        QApplication::setActiveWindow(nullptr);
    }
}

} // namespace
