// The records' dialogs as they look and as the desktop treats them: the desktop's close does what
// the dialog's Cancel or Skip does; the button drawn as the default is the one Return presses,
// and the focus shows apart from it.

#include "login_fixture.h"

#include "platform/forms.h"
#include "records/frm_login.h"
#include "records/frm_students.h"
#include "records/login.h"
#include "records/teacher_access.h"
#include "support/desktop_close.h"
#include "support/scripted_questions.h"

#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

namespace
{

using pf::test::CloseFromTheDesktop;
using pf::test::ScriptedQuestions;
using records_test::LoginTest;
using records_test::RosterRecord;

class RecordsDialogs : public LoginTest
{
};

// Each dialog with a button that cancels it, closed by the desktop while the teacher has typed
// something: the dialog closes, as that button closes it, and nothing it would have written is
// written.
TEST_F(RecordsDialogs, TheDesktopsCloseDoesWhatTheCancellingButtonDoes)
{
    WriteData("STUDENTS.DAT", RosterRecord("Ann Lee", 1));
    QListWidget names;
    const struct {
        const char *name;
        std::function<std::unique_ptr<QDialog>()> make;
        std::function<void(QDialog &)> type; // what the teacher typed first
        std::function<void(QDialog &)> check;
        bool splashFirst = false; // the student login shows the splash as it loads
    } cases[] = {
        {"frmAddStudent", [&] { return std::make_unique<FrmAddStudent>(&names); },
         [](QDialog &form) {
             QTest::keyClicks(static_cast<FrmAddStudent &>(form).txtName, QStringLiteral("Bob"));
         },
         [](QDialog &) {}},
        {"frmTeacherPassword",
         [] { return std::make_unique<FrmTeacherPassword>(FrmTeacherPassword::Purpose::Choose); },
         [](QDialog &form) {
             auto &dialog = static_cast<FrmTeacherPassword &>(form);
             QTest::keyClicks(dialog.txtPassword, QStringLiteral("secret"));
             QTest::keyClicks(dialog.txtConfirm, QStringLiteral("secret"));
         },
         [](QDialog &form) { EXPECT_FALSE(static_cast<FrmTeacherPassword &>(form).granted()); }},
        {"frmLogin", [] { return std::make_unique<FrmLogin>(); }, [](QDialog &) {},
         [](QDialog &) { EXPECT_EQ(gRecordKeepingEnabled, 0) << "the close did not skip"; }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = QDir(folder_.path()).entryList(QDir::Files);
        const QByteArray roster = ReadData("STUDENTS.DAT");
        gRecordKeepingEnabled = 1;
        bool closed = false;
        ScriptedQuestions questions;
        if (c.splashFirst)
            questions.expectForm("frmLogo", [](QDialog &form) { form.accept(); });
        std::unique_ptr<QDialog> dialog = c.make();
        EXPECT_TRUE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMinimizeButtonHint);
        questions.expectForm(QString::fromLatin1(c.name), [&](QDialog &form) {
            c.type(form);
            CloseFromTheDesktop(&form);
            closed = !form.isVisible();
            if (!closed)
                form.reject();
        });
        pf::ShowModal(dialog.get());
        EXPECT_EQ(questions.unanswered(), 0);
        EXPECT_TRUE(closed) << "the desktop's close left the dialog open";
        c.check(*dialog);
        EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files), before);
        EXPECT_EQ(ReadData("STUDENTS.DAT"), roster);
    }
}

// The pixels that differ between two pictures of a button, in a band inside its edge.
int ChangedInside(const QImage &a, const QImage &b, int inset)
{
    int changed = 0;
    for (int y = inset; y < a.height() - inset; ++y)
        for (int x = inset; x < a.width() - inset; ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                ++changed;
    return changed;
}

// Teacher Password: OK is the default from the start, and the focus shows on whichever button
// holds it, apart from the default's look: Cancel focused looks otherwise than OK focused, and
// Return still presses OK.
TEST_F(RecordsDialogs, TeacherPasswordShowsTheFocusApartFromTheDefault)
{
    FrmTeacherPassword form(FrmTeacherPassword::Purpose::Enter);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const QImage cancelPlain = form.cmdCancel->grab().toImage();
    const QImage okDefault = form.cmdOK->grab().toImage();

    form.cmdOK->setFocus(Qt::OtherFocusReason);
    const QImage okFocused = form.cmdOK->grab().toImage();
    EXPECT_GT(ChangedInside(okDefault, okFocused, 2), 20) << "OK looks the same with the focus";

    QTest::keyClick(&form, Qt::Key_Tab);
    ASSERT_TRUE(form.cmdCancel->hasFocus());
    EXPECT_TRUE(form.cmdOK->isDefault());
    const QImage cancelFocused = form.cmdCancel->grab().toImage();
    EXPECT_GT(ChangedInside(cancelPlain, cancelFocused, 2), 20)
        << "Cancel looks the same with the focus";
    // The default's frame stays on OK, and the two buttons do not look alike.
    EXPECT_EQ(form.cmdOK->grab().toImage(), okDefault);
    EXPECT_NE(cancelFocused, okDefault);

    // Return with Cancel focused presses OK: an empty password is refused, the form stays.
    ScriptedQuestions questions;
    questions.expectMessage(QStringLiteral("The teacher password is not correct."));
    QTest::keyClick(form.cmdCancel, Qt::Key_Return);
    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.granted());
}

} // namespace
