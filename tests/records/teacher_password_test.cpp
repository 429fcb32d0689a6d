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
    // Writes the settings file by hand, as a teacher or a damaged disk would.
    static void writeSettings(const QByteArray &content)
    {
        QFile file(pf::SettingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    static QByteArray settingsBytes()
    {
        QFile file(pf::SettingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The text after "teacherPassword=" on its line.
    static QByteArray storedLine(const QByteArray &content)
    {
        const qsizetype at = content.indexOf("teacherPassword=");
        if (at < 0)
            return QByteArray();
        const qsizetype start = at + qsizetype(sizeof "teacherPassword=") - 1;
        return content.mid(start, content.indexOf('\n', start) - start);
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
// a new password over it, the message says how a teacher resets it, and the file stays as it
// was. The value is read as the text in the file: forms the settings reader would turn into a
// list, a variant or nothing (and so into "no password") are damage too. Only the program's own
// number of rounds is accepted, so an edited value can neither lock out nor freeze the check.
TEST_F(TeacherPasswordTest, ADamagedStoredValueKeepsTheToolsClosed)
{
    ASSERT_TRUE(SetTeacherPassword(QStringLiteral("Owl-17")));
    const QByteArray goodFile = settingsBytes();
    const QByteArray good = storedLine(goodFile);
    const QList<QByteArray> parts = good.split(':');
    ASSERT_EQ(parts.size(), 4);
    const QByteArray salt = parts[2], hash = parts[3];
    const QByteArray otherSettings = "[shell]\ndocumentationKey=96\n";
    const QByteArray damaged[] = {
        "[records]\nteacherPassword=Owl-17\n",
        "[records]\nteacherPassword=md5:" + salt + ':' + hash + "\n",
        "[records]\nteacherPassword=sha256:x:" + salt + ':' + hash + "\n",
        "[records]\nteacherPassword=sha256:2000000000:" + salt + ':' + hash + "\n",
        "[records]\nteacherPassword=sha256:1:" + salt + ':' + hash + "\n",
        "[records]\nteacherPassword=sha256:20000:" + salt + ":zz\n",
        "[records]\nteacherPassword=sha256:20000:" + salt + ':' + hash.left(10) + "\n",
        "[records]\nteacherPassword=a,b\n",
        "[records]\nteacherPassword=" + good + ',' + good + "\n",
        "[records]\nteacherPassword=\"" + good + "\"\n",
        "[records]\nteacherPassword=@Invalid()\n",
        "[records]\nteacherPassword=@Variant(\\0\\0\\0\\x7f\\0\\0\\0)\n",
        "[records]\nteacherPassword=@ByteArray(" + good + ")\n",
        "[records]\nteacherPassword=\n",
        "[records]\nteacherPassword=\n" + otherSettings,
        "[records]\nteacherPassword", // cut off before the "="
        "[records]\nteacherPassword\n",
        "[records]\nteacherPass", // cut off in the name
        "[records]\nteacherPassword=" + good + "\nteacherPassword=" + good + "\n",
        "[records]\nteacherPassword=" + good.left(40), // cut off in the value
    };
    for (const QByteArray &content : damaged) {
        SCOPED_TRACE(content.toStdString());
        writeSettings(content);
        EXPECT_EQ(TeacherPasswordState(), StoredTeacherPassword::Damaged);
        EXPECT_TRUE(TeacherPasswordIsSet());
        EXPECT_FALSE(CheckTeacherPassword(QStringLiteral("Owl-17")));
        ScriptedQuestions questions;
        questions.expectMessage(QStringLiteral("teacherPassword="));
        EXPECT_FALSE(TeacherAccessGranted());
        EXPECT_EQ(questions.unanswered(), 0);
        EXPECT_TRUE(questions.asked().front().prompt.contains(QStringLiteral("damaged")));
        EXPECT_TRUE(questions.asked().front().prompt.contains(pf::SettingsPath()));
        EXPECT_EQ(settingsBytes(), content);
    }
    writeSettings(goodFile);
    EXPECT_EQ(TeacherPasswordState(), StoredTeacherPassword::Valid);
    EXPECT_TRUE(CheckTeacherPassword(QStringLiteral("Owl-17")));
}

// Only a key that is absent means "no password yet", wherever else the word appears.
TEST_F(TeacherPasswordTest, OnlyAnAbsentKeyMeansNoPasswordYet)
{
    const QByteArray absent[] = {
        "",
        "[records]\nmode=2\n",
        "[shell]\nteacherPassword=x\n",
        "[records]\n; teacherPassword=x\n",
        "[records]\nteacherPasswords=x\n",
    };
    for (const QByteArray &content : absent) {
        SCOPED_TRACE(content.toStdString());
        writeSettings(content);
        EXPECT_EQ(TeacherPasswordState(), StoredTeacherPassword::None);
    }
}

// The stored password is read from the file each time a tool asks for it: deleting the damaged
// line, as the message advises, lets the next teacher choose a password without a restart, and a
// password changed in the file meanwhile is the one asked for.
TEST_F(TeacherPasswordTest, TheStoredPasswordIsReadAfreshEachTime)
{
    writeSettings("[records]\nmode=2\nteacherPassword=a,b\n");
    {
        ScriptedQuestions questions;
        questions.expectMessage(QStringLiteral("damaged"));
        EXPECT_FALSE(TeacherAccessGranted());
        EXPECT_EQ(questions.unanswered(), 0);
    }
    writeSettings("[records]\nmode=2\n");
    {
        ScriptedQuestions questions;
        questions.expectForm("frmTeacherPassword", choosing(QStringLiteral("Chalk 42")));
        EXPECT_TRUE(TeacherAccessGranted());
        EXPECT_EQ(questions.unanswered(), 0);
    }
    EXPECT_TRUE(settingsBytes().contains("mode=2"));
    EXPECT_TRUE(CheckTeacherPassword(QStringLiteral("Chalk 42")));

    const QByteArray chalk = settingsBytes();
    ASSERT_TRUE(SetTeacherPassword(QStringLiteral("Slate 7")));
    EXPECT_FALSE(CheckTeacherPassword(QStringLiteral("Chalk 42")));
    writeSettings(chalk); // put back by hand while the program runs
    EXPECT_TRUE(CheckTeacherPassword(QStringLiteral("Chalk 42")));
    EXPECT_FALSE(CheckTeacherPassword(QStringLiteral("Slate 7")));
    ScriptedQuestions questions;
    questions.expectForm("frmTeacherPassword", [](QDialog &form) {
        auto &dialog = static_cast<FrmTeacherPassword &>(form);
        ASSERT_EQ(dialog.txtConfirm, nullptr); // asking, not choosing
        dialog.txtPassword->setText(QStringLiteral("Chalk 42"));
        dialog.cmdOK->click();
    });
    EXPECT_TRUE(TeacherAccessGranted());
    EXPECT_EQ(questions.unanswered(), 0);
}

// A settings file that cannot be read says nothing about the password: the tools stay closed,
// with the reason, and nothing is written to it.
TEST_F(TeacherPasswordTest, AnUnreadableSettingsFileKeepsTheToolsClosed)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(pf::SettingsPath()).constData(), 0600), 0);
    EXPECT_EQ(TeacherPasswordState(), StoredTeacherPassword::Unreadable);
    EXPECT_FALSE(SetTeacherPassword(QStringLiteral("Chalk 42")));
    ScriptedQuestions questions;
    questions.expectMessage(QStringLiteral("it is a pipe"));
    EXPECT_FALSE(TeacherAccessGranted());
    EXPECT_EQ(questions.unanswered(), 0);
    struct stat st;
    ASSERT_EQ(::lstat(QFile::encodeName(pf::SettingsPath()).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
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

// Choosing the password changes the settings file in place: the file itself (its inode and a
// second hard link) and every other line, comments included, stay.
TEST_F(TeacherPasswordTest, ChoosingAPasswordKeepsTheSettingsFileItself)
{
    const QByteArray before[] = {
        "; kept by the school\n[records]\nmode=2\n\n[shell]\ndocumentationKey=96\n",
        "[shell]\nlauncher=/opt/orvanta/menu", // no [records] yet, no final line end
    };
    for (const QByteArray &content : before) {
        SCOPED_TRACE(content.toStdString());
        writeSettings(content);
        const QByteArray native = QFile::encodeName(pf::SettingsPath());
        const QByteArray link = native + ".link";
        ::unlink(link.constData());
        ASSERT_EQ(::link(native.constData(), link.constData()), 0);
        struct stat was;
        ASSERT_EQ(::stat(native.constData(), &was), 0);

        ScriptedQuestions questions;
        questions.expectForm("frmTeacherPassword", choosing(QStringLiteral("Chalk 42")));
        EXPECT_TRUE(TeacherAccessGranted());
        struct stat is;
        ASSERT_EQ(::stat(native.constData(), &is), 0);
        EXPECT_EQ(is.st_ino, was.st_ino);
        EXPECT_EQ(is.st_nlink, 2u);
        const QByteArray after = settingsBytes();
        for (const QByteArray &line : content.split('\n'))
            EXPECT_TRUE(after.contains(line)) << line.toStdString();
        EXPECT_TRUE(CheckTeacherPassword(QStringLiteral("Chalk 42")));
        EXPECT_EQ(pf::FindStoredText(after, QStringLiteral("records"), QStringLiteral("mode"))
                      .occurrences,
                  content.contains("mode=2") ? 1 : 0);
        QSettings reader(pf::SettingsPath(), QSettings::IniFormat);
        EXPECT_EQ(reader.value(QLatin1String(kTeacherPasswordKey)).toString(),
                  QString::fromLatin1(storedLine(after)));
    }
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
