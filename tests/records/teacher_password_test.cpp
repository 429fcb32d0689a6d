#include "login_fixture.h"

#include "platform/settings.h"
#include "records/teacher_access.h"
#include "support/scripted_questions.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <sys/stat.h>

namespace
{

using pf::test::ScriptedQuestions;
using records_test::LoginTest;

class TeacherPasswordTest : public LoginTest
{
  protected:
    void store(const QString &value)
    {
        pf::Settings().setValue(QLatin1String(kTeacherPasswordKey), value);
        pf::Settings().sync();
    }

    static std::function<void(QDialog &)> choosing(const QString &password)
    {
        return [password](QDialog &form) {
            auto &dialog = static_cast<FrmTeacherPassword &>(form);
            ASSERT_NE(dialog.txtConfirm, nullptr);
            dialog.txtPassword->setText(password);
            dialog.txtConfirm->setText(password);
            dialog.cmdOK->click();
        };
    }
};

// A stored value that is not in the program's own form is damaged, not absent: nobody may choose
// a new password over it, and the message says how a teacher resets it. Only the program's own
// number of rounds is accepted, so an edited value can neither lock out nor freeze the check.
TEST_F(TeacherPasswordTest, ADamagedStoredValueKeepsTheToolsClosed)
{
    ASSERT_TRUE(SetTeacherPassword(QStringLiteral("Owl-17")));
    const QStringList good = pf::Settings().value(kTeacherPasswordKey).toString().split(u':');
    ASSERT_EQ(good.size(), 4);
    const QString damaged[] = {
        QStringLiteral("Owl-17"),
        QStringLiteral("md5:") + good[2] + u':' + good[3],
        QStringLiteral("sha256:x:") + good[2] + u':' + good[3],
        QStringLiteral("sha256:2000000000:") + good[2] + u':' + good[3],
        QStringLiteral("sha256:1:") + good[2] + u':' + good[3],
        QStringLiteral("sha256:20000:") + good[2] + QStringLiteral(":zz"),
        QStringLiteral("sha256:20000:") + good[2] + u':' + good[3].left(10),
    };
    for (const QString &value : damaged) {
        SCOPED_TRACE(value.toStdString());
        store(value);
        EXPECT_EQ(TeacherPasswordState(), StoredTeacherPassword::Damaged);
        EXPECT_TRUE(TeacherPasswordIsSet());
        EXPECT_FALSE(CheckTeacherPassword(QStringLiteral("Owl-17")));
        ScriptedQuestions questions;
        questions.expectMessage(QStringLiteral("teacherPassword="));
        EXPECT_FALSE(TeacherAccessGranted());
        EXPECT_EQ(questions.unanswered(), 0);
        EXPECT_TRUE(questions.asked().front().prompt.contains(QStringLiteral("damaged")));
        EXPECT_TRUE(questions.asked().front().prompt.contains(pf::SettingsPath()));
    }
    store(good.join(u':'));
    EXPECT_EQ(TeacherPasswordState(), StoredTeacherPassword::Valid);
    EXPECT_TRUE(CheckTeacherPassword(QStringLiteral("Owl-17")));
}

// The settings file that holds the hash is readable by its owner only.
TEST_F(TeacherPasswordTest, TheSettingsFileIsTheOwnersAlone)
{
    ScriptedQuestions questions;
    questions.expectForm("frmTeacherPassword", choosing(QStringLiteral("Chalk 42")));
    EXPECT_TRUE(TeacherAccessGranted());
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(pf::SettingsPath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A password that could not be stored is reported, and the tools stay closed.
TEST_F(TeacherPasswordTest, AnUnwritableSettingsFileKeepsTheToolsClosed)
{
    // The settings file's folder is a file: nothing can be written there, even by root.
    QFile blocker(folder_.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    pf::SetSettingsPath(folder_.filePath(QStringLiteral("blocker/pemberic.ini")));

    ScriptedQuestions questions;
    questions.expectForm("frmTeacherPassword", choosing(QStringLiteral("Chalk 42")))
        .expectMessage(QStringLiteral("The teacher password could not be saved"));
    EXPECT_FALSE(TeacherAccessGranted());
    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_FALSE(TeacherPasswordIsSet());
}

} // namespace
