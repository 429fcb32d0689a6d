#include "as_account.h"
#include "login_fixture.h"

#include "platform/settings.h"
#include "records/frm_login.h"
#include "records/frm_students.h"
#include "records/teacher_access.h"
#include "resources/small_forms.h"
#include "support/access_list.h"
#include "support/scripted_questions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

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

    // The next teacher access asks for the password (it does not offer to choose one) and opens
    // the tool with it.
    static void expectAskedFor(const QString &password)
    {
        ScriptedQuestions questions;
        questions.expectForm("frmTeacherPassword", [password](QDialog &form) {
            auto &dialog = static_cast<FrmTeacherPassword &>(form);
            EXPECT_EQ(dialog.txtConfirm, nullptr); // asking, not choosing
            dialog.txtPassword->setText(password);
            dialog.cmdOK->click();
        });
        EXPECT_TRUE(TeacherAccessGranted());
        EXPECT_EQ(questions.unanswered(), 0);
    }
};

// A stored value that is not in the program's own form is damaged, not absent: nobody may choose
// a new password over it, the message says how a teacher resets it, and the file stays as it
// was. The value is read as the settings reader reads it: forms it turns into a list, a byte
// array or nothing (and so into "no password") are damage too, and so is a line of the
// [records] section it cannot read at all, which may be the password's. Only the program's own
// number of rounds is accepted, so an edited value can neither lock out nor freeze the check.
TEST_F(TeacherPasswordTest, ADamagedStoredValueKeepsTheToolsClosed)
{
    ASSERT_EQ(SetTeacherPassword(QStringLiteral("Owl-17")), TeacherPasswordSaved::Saved);
    const QByteArray goodFile = settingsBytes();
    const QByteArray good = storedLine(goodFile);
    const QList<QByteArray> parts = good.split(':');
    ASSERT_EQ(parts.size(), 4);
    const QByteArray salt = parts[2], hash = parts[3];
    const QByteArray otherSettings = "[shell]\ndocumentationKey=96\n";
    const struct {
        QByteArray content;
        bool lineDamaged; // a line that is not a setting, rather than a value not in our form
        // The line whose value runs on over its end and takes in the password's (its words in
        // the message), or none.
        const char *runsOn = nullptr;
    } damaged[] = {
        {"[records]\nteacherPassword=Owl-17\n", false},
        {"[records]\nteacherPassword=md5:" + salt + ':' + hash + "\n", false},
        {"[records]\nteacherPassword=sha256:x:" + salt + ':' + hash + "\n", false},
        {"[records]\nteacherPassword=sha256:2000000000:" + salt + ':' + hash + "\n", false},
        {"[records]\nteacherPassword=sha256:1:" + salt + ':' + hash + "\n", false},
        {"[records]\nteacherPassword=sha256:20000:" + salt + ":zz\n", false},
        {"[records]\nteacherPassword=sha256:20000:" + salt + ':' + hash.left(10) + "\n", false},
        {"[records]\nteacherPassword=a,b\n", false},
        {"[records]\nteacherPassword=" + good + ',' + good + "\n", false},
        {"[records]\nteacherPassword=@Invalid()\n", false},
        {"[records]\nteacherPassword=@Variant(\\0\\0\\0\\x7f\\0\\0\\0)\n", false},
        {"[records]\nteacherPassword=@ByteArray(" + good + ")\n", false},
        {"[records]\nteacherPassword=\n", false},
        {"[records]\nteacherPassword=\n" + otherSettings, false},
        {"[records]\nteacherPassword=" + good.left(40), false}, // cut off in the value
        {"[records]\rteacherPassword=Owl-17\r", false},         // line ends of one CR
        {"[records]\nteacher%50assword=Owl-17\n", false},       // an escaped name
        {"[records]\nteacherPassword=" + good + "\nteacherPassword=Owl-17\n", false},
        {"[records]\nteacherPassword", true}, // cut off before the "="
        {"[records]\nteacherPassword\n", true},
        {"[records]\nteacherPass", true}, // cut off in the name
        {"[records]\nteacherPassword=" + good + "\nlauncher\n[shell]\n", true},
        // A value above it runs on over its line's end and takes the password's line in.
        {"[shell]\nlauncher=a\\\n[records]\nteacherPassword=" + good + "\n", true,
         "the line \"launcher=a\\\" in the [shell] section runs on"},
        {"[records]\nnote=a\\\r\nteacherPassword=" + good + "\r\n", true,
         "the line \"note=a\\\" in the [records] section runs on"},
        {"[records]\nnote=\"a\nteacherPassword=" + good + "\n" + otherSettings, true,
         "the line \"note=\"a\" in the [records] section runs on"},
    };
    for (const auto &c : damaged) {
        SCOPED_TRACE(c.content.toStdString());
        writeSettings(c.content);
        EXPECT_EQ(TeacherPasswordState(), StoredTeacherPassword::Damaged);
        EXPECT_TRUE(TeacherPasswordIsSet());
        EXPECT_FALSE(CheckTeacherPassword(QStringLiteral("Owl-17")));
        ScriptedQuestions questions;
        questions.expectMessage(c.runsOn        ? QString::fromUtf8(c.runsOn)
                                : c.lineDamaged ? QStringLiteral("is not a setting")
                                                : QStringLiteral("teacherPassword="));
        EXPECT_FALSE(TeacherAccessGranted());
        EXPECT_EQ(questions.unanswered(), 0);
        ASSERT_FALSE(questions.asked().empty());
        EXPECT_TRUE(questions.asked().front().prompt.contains(QStringLiteral("damaged")));
        EXPECT_TRUE(questions.asked().front().prompt.contains(pf::SettingsPath()));
        EXPECT_EQ(SetTeacherPassword(QStringLiteral("Chalk 42")),
                  TeacherPasswordSaved::AlreadyStored);
        EXPECT_EQ(settingsBytes(), c.content);
    }
    writeSettings(goodFile);
    EXPECT_EQ(TeacherPasswordState(), StoredTeacherPassword::Valid);
    EXPECT_TRUE(CheckTeacherPassword(QStringLiteral("Owl-17")));
}

// The password is found in every form the settings reader reads, as every other setting is:
// whatever the line ends, an escaped name, quotes, blanks, a byte-order mark or a comment after
// it. Found, it is asked for; the teacher is never offered to choose a new one over it.
TEST_F(TeacherPasswordTest, ThePasswordIsFoundInEveryFormTheSettingsReaderReads)
{
    ASSERT_EQ(SetTeacherPassword(QStringLiteral("Owl-17")), TeacherPasswordSaved::Saved);
    const QByteArray good = storedLine(settingsBytes());
    const QByteArray forms[] = {
        "[records]\r\nmode=2\r\nteacherPassword=" + good + "\r\n",
        "[records]\rmode=2\rteacherPassword=" + good + "\r",
        "[records]\rteacherPassword=" + good, // no line end at all
        "[records]\nteacher%50assword=" + good + "\n",
        "[%72ecords]\nteacherPassword=" + good + "\n",
        "[records]\nteacherPassword=\"" + good + "\"\n",
        "[records]\n  teacherPassword  =  " + good + "  \n",
        "\xEF\xBB\xBF[records]\nteacherPassword=" + good + "\n",
        "[records]\nteacherPassword=" + good + " ; chosen in May\n",
        "[records]\nteacherPassword=" + good + "\nteacherPassword=" + good + "\n",
        "[shell]\ndocumentationKey=96\n[records]\nmode=3\n[shell]\n[records]\nteacherPassword=" +
            good + "\n",
        // A line that is not a setting elsewhere cannot be the password's.
        "launcher\n[shell]\ndocumentationKey\n[records]\nteacherPassword=" + good + "\n",
    };
    for (const QByteArray &content : forms) {
        SCOPED_TRACE(content.toStdString());
        writeSettings(content);
        EXPECT_EQ(TeacherPasswordState(), StoredTeacherPassword::Valid);
        EXPECT_TRUE(CheckTeacherPassword(QStringLiteral("Owl-17")));
        EXPECT_FALSE(CheckTeacherPassword(QStringLiteral("Owl-18")));
        expectAskedFor(QStringLiteral("Owl-17"));
        EXPECT_EQ(SetTeacherPassword(QStringLiteral("Chalk 42")),
                  TeacherPasswordSaved::AlreadyStored);
        EXPECT_EQ(settingsBytes(), content);
    }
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
    writeSettings("[records]\nmode=2\n");
    ASSERT_EQ(SetTeacherPassword(QStringLiteral("Slate 7")), TeacherPasswordSaved::Saved);
    EXPECT_FALSE(CheckTeacherPassword(QStringLiteral("Chalk 42")));
    writeSettings(chalk); // put back by hand while the program runs
    EXPECT_TRUE(CheckTeacherPassword(QStringLiteral("Chalk 42")));
    EXPECT_FALSE(CheckTeacherPassword(QStringLiteral("Slate 7")));
    expectAskedFor(QStringLiteral("Chalk 42"));
}

// A settings file that cannot be read says nothing about the password: the tools stay closed,
// with the reason, and nothing is written to it.
TEST_F(TeacherPasswordTest, AnUnreadableSettingsFileKeepsTheToolsClosed)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(pf::SettingsPath()).constData(), 0600), 0);
    EXPECT_EQ(TeacherPasswordState(), StoredTeacherPassword::Unreadable);
    EXPECT_EQ(SetTeacherPassword(QStringLiteral("Chalk 42")), TeacherPasswordSaved::NotSaved);
    ScriptedQuestions questions;
    questions.expectMessage(QStringLiteral("it is not a regular file but a pipe"));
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
        "[shell]\nlauncher=/opt/orvanta/menu",             // no [records] yet, no final line end
        "[records]\rmode=2\r[shell]\rdocumentationKey=96", // line ends of one CR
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
        for (const QByteArray &line : QByteArray(content).replace('\r', '\n').split('\n'))
            EXPECT_TRUE(after.contains(line)) << line.toStdString();
        EXPECT_TRUE(CheckTeacherPassword(QStringLiteral("Chalk 42")));
        EXPECT_EQ(pf::SettingsCopy(after).contains(QStringLiteral("records/mode")),
                  content.contains("mode=2"));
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

// Choosing reads the file again at OK: a password stored meanwhile (by another copy of the
// program, or by hand) is kept, the new one is not saved, and the teacher is told so.
TEST_F(TeacherPasswordTest, ChoosingKeepsAPasswordStoredMeanwhile)
{
    writeSettings("[records]\nmode=2\n");
    QByteArray stored;
    ScriptedQuestions questions;
    questions
        .expectForm("frmTeacherPassword",
                    [&](QDialog &form) {
                        ASSERT_EQ(SetTeacherPassword(QStringLiteral("Slate 7")),
                                  TeacherPasswordSaved::Saved);
                        stored = settingsBytes();
                        choosing(QStringLiteral("Chalk 42"))(form);
                    })
        .expectMessage(QStringLiteral("while this one was being chosen"));
    EXPECT_FALSE(TeacherAccessGranted());
    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_EQ(settingsBytes(), stored);
    EXPECT_TRUE(CheckTeacherPassword(QStringLiteral("Slate 7")));
    EXPECT_FALSE(CheckTeacherPassword(QStringLiteral("Chalk 42")));
}

// A group-writable settings file is nobody's to use: neither its owner nor a member of the group
// is offered to choose a password into it (a member could write a hash of its own there), both
// are told why, and the file is left as it is. Both run as numeric accounts, as root would pass
// every check.
TEST_F(TeacherPasswordTest, AGroupWritableSettingsFileIsLeftAlone)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as other accounts";
    const QByteArray native = QFile::encodeName(pf::SettingsPath());
    ASSERT_EQ(::chmod(QFile::encodeName(folder_.path()).constData(), 0755), 0);
    constexpr uid_t kOwner = 1500, kMember = 1501;
    constexpr gid_t kGroup = 1700;
    const QByteArray before = "[records]\nmode=2\n";
    for (const uid_t account : {kMember, kOwner}) {
        SCOPED_TRACE(account);
        writeSettings(before);
        ASSERT_EQ(::chown(native.constData(), kOwner, kGroup), 0);
        ASSERT_EQ(::chmod(native.constData(), 0664), 0);
        struct stat was;
        ASSERT_EQ(::stat(native.constData(), &was), 0);
        const records_test::ChildReport asked = records_test::RunInChild(
            [] {
                return !TeacherAccessGranted() && SetTeacherPassword(QStringLiteral("Chalk 42")) ==
                                                      TeacherPasswordSaved::NotSaved;
            },
            records_test::Account{account, kGroup, {kGroup}});
        EXPECT_TRUE(asked.output.contains(QStringLiteral("result:done")))
            << asked.output.toStdString();
        EXPECT_TRUE(asked.output.contains(account == kOwner
                                              ? QStringLiteral("its group may change it")
                                              : QStringLiteral("it belongs to the account")))
            << asked.output.toStdString();
        struct stat is;
        ASSERT_EQ(::stat(native.constData(), &is), 0);
        EXPECT_EQ(is.st_ino, was.st_ino);
        EXPECT_EQ(is.st_uid, kOwner);
        EXPECT_EQ(is.st_gid, kGroup);
        EXPECT_EQ(is.st_mode & 07777, 0664u);
        EXPECT_EQ(settingsBytes(), before);
    }
}

using test_support::AccessList;

// A hash counts only from a settings file that the account running the program owns and that
// nobody else may write: not through a group or other write bit, and not through an entry of
// its access list (one that the list's mask withholds lets nobody write). Otherwise the tools
// stay closed and the message says why, and nothing is written to the file.
TEST_F(TeacherPasswordTest, AHashCountsOnlyFromAFileThatOnlyItsOwnerMayChange)
{
    ASSERT_EQ(SetTeacherPassword(QStringLiteral("Owl-17")), TeacherPasswordSaved::Saved);
    const QByteArray stored = settingsBytes();
    const QByteArray native = QFile::encodeName(pf::SettingsPath());
    constexpr uint32_t kOther = 61530;
    const struct {
        const char *name;
        mode_t mode;
        uid_t owner; // -1: the running account
        QByteArray acl;
        const char *why; // empty: the hash counts
    } cases[] = {
        {"owner only", 0600, uid_t(-1), {}, ""},
        {"group-writable", 0620, uid_t(-1), {}, "its group may change it"},
        {"writable by all", 0602, uid_t(-1), {}, "every account may change it"},
        {"another owner", 0600, kOther, {}, "it belongs to the account"},
        // With an access list the group bits of the mode are its mask.
        {"a listed writer", 0660, uid_t(-1), AccessList({{kOther, 6}}, 4, 6),
         "its group may change it"},
        {"the group listed as a writer", 0660, uid_t(-1), AccessList({}, 6, 6),
         "its group may change it"},
        {"a listed reader", 0640, uid_t(-1), AccessList({{kOther, 4}}, 4, 4), ""},
        {"a writer the mask withholds", 0640, uid_t(-1), AccessList({{kOther, 6}}, 4, 4), ""},
    };
    // A group of others: the running account's own group may have that account alone in it.
    const std::optional<gid_t> others = records_test::GroupOfOthers(61531);
    std::string notChecked;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const char *cannot =
            c.owner != uid_t(-1) && ::geteuid() != 0           ? "giving a file away needs root"
            : !others && (c.mode & S_IWGRP) && c.acl.isEmpty() ? records_test::kNoGroupOfOthers
                                                               : nullptr;
        if (cannot) {
            notChecked += std::string(notChecked.empty() ? "" : "; ") + c.name + ": " + cannot;
            continue;
        }
        writeSettings(stored);
        ASSERT_EQ(::chmod(native.constData(), c.mode), 0);
        ASSERT_EQ(::chown(native.constData(), c.owner, others.value_or(gid_t(-1))), 0);
        if (!c.acl.isEmpty() && ::setxattr(native.constData(), "system.posix_acl_access",
                                           c.acl.constData(), size_t(c.acl.size()), 0) != 0)
            GTEST_SKIP() << "no access lists on this file system";
        const bool counts = QByteArray(c.why).isEmpty();
        EXPECT_EQ(TeacherPasswordState(),
                  counts ? StoredTeacherPassword::Valid : StoredTeacherPassword::Untrusted);
        EXPECT_EQ(CheckTeacherPassword(QStringLiteral("Owl-17")), counts);
        if (!counts) {
            ScriptedQuestions questions;
            questions.expectMessage(QLatin1String(c.why));
            EXPECT_FALSE(TeacherAccessGranted());
            EXPECT_EQ(questions.unanswered(), 0);
            ASSERT_FALSE(questions.asked().empty());
            EXPECT_TRUE(questions.asked().front().prompt.contains(pf::SettingsPath()));
            // Nothing is written to it.
            EXPECT_EQ(SetTeacherPassword(QStringLiteral("Chalk 42")),
                      TeacherPasswordSaved::NotSaved);
            EXPECT_EQ(settingsBytes(), stored);
        }
        ::removexattr(native.constData(), "system.posix_acl_access");
        ASSERT_EQ(::chown(native.constData(), ::geteuid(), uid_t(-1)), 0);
    }
    if (!notChecked.empty())
        GTEST_SKIP() << "not checked as this account: " << notChecked;
}

// The attack: the teacher's settings file is group-writable, and another account of the group
// replaces the hash with one of its own password. Neither password opens the tools for the
// teacher, who is told why.
TEST_F(TeacherPasswordTest, AGroupMemberWhoReplacedTheHashOpensNoTools)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as other accounts";
    constexpr uid_t kTeacher = 61531, kMember = 61532;
    constexpr gid_t kGroup = 61533;
    ASSERT_EQ(::chmod(QFile::encodeName(folder_.path()).constData(), 0755), 0);
    const QByteArray native = QFile::encodeName(pf::SettingsPath());
    const QString memberFolder = folder_.filePath(QStringLiteral("member"));
    ASSERT_TRUE(QDir().mkpath(memberFolder));
    ASSERT_EQ(::chown(QFile::encodeName(memberFolder).constData(), kMember, kGroup), 0);
    const QString scratch = memberFolder + QStringLiteral("/member.ini");

    // The teacher's password, in the teacher's file, which the group may write: the teacher's
    // alone when the password is chosen, whatever the umask.
    writeSettings("[records]\nmode=2\n");
    ASSERT_EQ(::chown(native.constData(), kTeacher, kGroup), 0);
    ASSERT_EQ(::chmod(native.constData(), 0644), 0);
    const records_test::Account teacher{kTeacher, kGroup, {}};
    const records_test::Account member{kMember, kGroup, {kGroup}};
    ASSERT_TRUE(records_test::RunInChild(
                    [] {
                        return SetTeacherPassword(QStringLiteral("Owl-17")) ==
                               TeacherPasswordSaved::Saved;
                    },
                    teacher)
                    .output.contains(QStringLiteral("result:done")));
    ASSERT_EQ(::chmod(native.constData(), 0660), 0);

    // The member hashes a password of its own with the program's routine, elsewhere, and puts
    // that line in the teacher's file.
    const records_test::ChildReport replaced = records_test::RunInChild(
        [&] {
            pf::SetSettingsPath(scratch);
            if (SetTeacherPassword(QStringLiteral("Mine-1")) != TeacherPasswordSaved::Saved)
                return false;
            QFile own(scratch), theirs(QFile::decodeName(native));
            if (!own.open(QIODevice::ReadOnly) || !theirs.open(QIODevice::WriteOnly))
                return false;
            return theirs.write(own.readAll()) > 0;
        },
        member);
    ASSERT_TRUE(replaced.output.contains(QStringLiteral("result:done")))
        << replaced.output.toStdString();

    for (const char *password : {"Mine-1", "Owl-17"}) {
        const records_test::ChildReport opened = records_test::RunInChild(
            [password] { return CheckTeacherPassword(QString::fromLatin1(password)); }, teacher);
        EXPECT_TRUE(opened.output.contains(QStringLiteral("result:refused"))) << password;
    }
    const records_test::ChildReport asked =
        records_test::RunInChild([] { return TeacherAccessGranted(); }, teacher);
    EXPECT_TRUE(asked.output.contains(QStringLiteral("its group may change it")))
        << asked.output.toStdString();
    EXPECT_TRUE(asked.output.contains(QStringLiteral("result:refused")));
}

// The documented classroom: a class folder of the group, the teacher's account and a student's,
// both in the group, each acting in a forked child with the umask such accounts have (002).
class SharedSettingsTest : public TeacherPasswordTest
{
  protected:
    static constexpr uid_t kTeacher = 61621, kStudent = 61622;
    static constexpr gid_t kGroup = 61620;

    void SetUp() override
    {
        TeacherPasswordTest::SetUp();
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to act as other accounts";
        ASSERT_EQ(::chmod(QFile::encodeName(folder_.path()).constData(), 0755), 0);
    }

    // A folder of the test's folder, with owner, group and mode.
    QString makeFolder(const char *name, uid_t owner, mode_t mode) const
    {
        const QString path = folder_.filePath(QLatin1String(name));
        EXPECT_TRUE(QDir().mkpath(path));
        EXPECT_EQ(::chown(QFile::encodeName(path).constData(), owner, kGroup), 0);
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        return path;
    }

    static records_test::ChildReport As(uid_t account, const std::function<bool()> &action)
    {
        return records_test::RunInChild(
            [&action] {
                ::umask(002);
                return action();
            },
            records_test::Account{account, kGroup, {kGroup}});
    }

    static QByteArray Bytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static mode_t Mode(const QString &path)
    {
        struct stat st = {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        return st.st_mode & 07777;
    }
};

// A student's link at the teacher's settings name in the class folder (3775, the documented
// setup), to the class's RECORDS.DAT: the teacher's choice of a password writes nothing there,
// keeps the file's mode, and the tools stay closed with the link and its maker named.
TEST_F(SharedSettingsTest, AStudentsLinkAtTheSettingsNameLeadsNowhereNear)
{
    const QString classFolder = makeFolder("class", 0, 03775);
    const QString records = classFolder + QStringLiteral("/RECORDS.DAT");
    {
        QFile file(records);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(records_test::Activity("K6", 12, 1));
    }
    ASSERT_EQ(::chown(QFile::encodeName(records).constData(), kTeacher, kGroup), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(records).constData(), 0664), 0);
    const QByteArray before = Bytes(records);
    const QString settings = classFolder + QStringLiteral("/teacher.ini");
    ASSERT_TRUE(As(kStudent, [&] {
                    return QFile::link(records, settings);
                }).output.contains(QStringLiteral("result:done")));

    const records_test::ChildReport chosen = As(kTeacher, [&] {
        pf::SetSettingsPath(settings);
        QString problem;
        const bool saved =
            SetTeacherPassword(QStringLiteral("Chalk 42"), &problem) == TeacherPasswordSaved::Saved;
        pf::MsgBox(QStringLiteral("problem:") + problem);
        return !saved && !TeacherAccessGranted() &&
               TeacherPasswordState() == StoredTeacherPassword::Untrusted;
    });
    EXPECT_TRUE(chosen.output.contains(QStringLiteral("result:done")))
        << chosen.output.toStdString();
    EXPECT_TRUE(chosen.output.contains(QStringLiteral("which the account 61622 made")) ||
                chosen.output.contains(QStringLiteral("(61622) made")))
        << chosen.output.toStdString();
    EXPECT_EQ(Bytes(records), before);
    EXPECT_EQ(Mode(records), 0664u);
}

// A student's link to a settings file of the student's own, naming a file of the teacher's as
// the benchmark's marker: nothing in it is used (the marker is not named, so not written), and
// the start says once which file was ignored and why.
TEST_F(SharedSettingsTest, AStudentsSettingsBehindALinkSteerNothing)
{
    const QString classFolder = makeFolder("class", 0, 03775);
    const QString studentFolder = makeFolder("student", kStudent, 0755);
    const QString teacherFolder = makeFolder("teacher", kTeacher, 0755);
    const QString essay = teacherFolder + QStringLiteral("/essay.txt");
    {
        QFile file(essay);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("my essay\n");
    }
    ASSERT_EQ(::chown(QFile::encodeName(essay).constData(), kTeacher, kGroup), 0);
    const QString own = studentFolder + QStringLiteral("/mine.ini");
    const QString settings = classFolder + QStringLiteral("/teacher.ini");
    ASSERT_TRUE(As(kStudent, [&] {
                    QFile file(own);
                    return file.open(QIODevice::WriteOnly) &&
                           file.write("[records]\nmode=3\n[benchmark]\nfirstPaintMarker=" +
                                      QFile::encodeName(essay) + "\n") > 0 &&
                           QFile::link(own, settings);
                }).output.contains(QStringLiteral("result:done")));

    const records_test::ChildReport started = As(kTeacher, [&] {
        pf::SetSettingsPath(settings);
        pf::MsgBox(pf::TakeSettingsNotice());
        return pf::Settings().value(QStringLiteral("benchmark/firstPaintMarker")).isNull() &&
               pf::RecordKeepingMode() == pf::kRecordModeSingleComputer &&
               pf::TakeSettingsNotice().isEmpty();
    });
    EXPECT_TRUE(started.output.contains(QStringLiteral("result:done")))
        << started.output.toStdString();
    EXPECT_TRUE(started.output.contains(QStringLiteral("was ignored")));
    EXPECT_TRUE(started.output.contains(settings));
    EXPECT_EQ(Bytes(essay), QByteArray("my essay\n"));
}

// A student swaps a file of its own at the settings name between a regular file and a pipe, as
// fast as it can: no start waits on it. Each start looks at the file as start-up does (the
// settings, the notice, the mistyped settings' listing, the teacher password).
TEST_F(SharedSettingsTest, AFileSwappedWithAPipeHangsNoStart)
{
    const QString classFolder = makeFolder("class", 0, 03775);
    const QString settings = classFolder + QStringLiteral("/pemberic.ini");
    const QString pipe = classFolder + QStringLiteral("/pipe");
    ASSERT_TRUE(As(kStudent, [&] {
                    QFile file(settings);
                    return file.open(QIODevice::WriteOnly) && file.write("[records]\nmode=3\n") &&
                           ::mkfifo(QFile::encodeName(pipe).constData(), 0666) == 0;
                }).output.contains(QStringLiteral("result:done")));
    const pid_t swapper = records_test::StartSwapping(QFile::encodeName(settings),
                                                      QFile::encodeName(pipe), kStudent, kGroup);
    ASSERT_GE(swapper, 0);
    const records_test::ChildReport starts = As(kTeacher, [&] {
        for (int start = 0; start < 25; ++start) {
            pf::SetSettingsPath(settings);
            if (pf::TakeSettingsNotice().isEmpty() ||
                pf::RecordKeepingMode() != pf::kRecordModeSingleComputer ||
                !pf::Settings().settings().isEmpty() ||
                TeacherPasswordState() != StoredTeacherPassword::Untrusted)
                return false;
        }
        return true;
    });
    ::kill(swapper, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(swapper, &status, 0), swapper);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the swapper stopped: " << status;
    EXPECT_TRUE(starts.finished) << "a start waited on the pipe";
    EXPECT_TRUE(starts.output.contains(QStringLiteral("result:done")))
        << starts.output.toStdString();
}

// In a folder the group may rename in (2775, no sticky bit) a student moves the teacher's
// settings file aside: no password chosen then opens the tools, and nothing is made at the name.
// The teacher's file there never counted: the folder lets others put another in its place.
TEST_F(SharedSettingsTest, AFileMovedAsideInAGroupFolderOpensNoTools)
{
    const QString classFolder = makeFolder("class", 0, 02775);
    const QString settings = classFolder + QStringLiteral("/teacher.ini");
    {
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[records]\nmode=2\n");
    }
    ASSERT_EQ(::chown(QFile::encodeName(settings).constData(), kTeacher, kGroup), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(settings).constData(), 0600), 0);
    const auto tryTools = [&] {
        return As(kTeacher, [&] {
            pf::SetSettingsPath(settings);
            ScriptedQuestions questions; // no password dialog may come: none is expected
            questions.expectMessage(QStringLiteral("the teacher's tools stay closed"));
            const bool granted = TeacherAccessGranted();
            return !granted && questions.unanswered() == 0 &&
                   questions.asked().front().prompt.contains(classFolder) &&
                   questions.asked().front().prompt.contains(QStringLiteral("no sticky bit")) &&
                   SetTeacherPassword(QStringLiteral("Mine-1")) == TeacherPasswordSaved::NotSaved;
        });
    };
    EXPECT_TRUE(tryTools().output.contains(QStringLiteral("result:done")));
    ASSERT_TRUE(As(kStudent, [&] {
                    return ::rename(QFile::encodeName(settings).constData(),
                                    QFile::encodeName(classFolder + "/aside").constData()) == 0;
                }).output.contains(QStringLiteral("result:done")));
    const records_test::ChildReport moved = tryTools();
    EXPECT_TRUE(moved.output.contains(QStringLiteral("result:done"))) << moved.output.toStdString();
    EXPECT_FALSE(QFile::exists(settings));
}

// The right account still works: the teacher's own settings in a folder of the teacher's, and in
// the sticky class folder (where only the teacher may remove or rename the teacher's file); and a
// fresh account with an empty home (no ~/.config) gets its folders and file made, owner-only.
TEST_F(SharedSettingsTest, TheTeachersOwnSettingsStillWork)
{
    const QString teacherFolder = makeFolder("teacher", kTeacher, 0755);
    const QString classFolder = makeFolder("class", 0, 03775);
    for (const QString &settings :
         {teacherFolder + QStringLiteral("/pemberic.ini"), classFolder + "/teacher.ini"}) {
        SCOPED_TRACE(settings.toStdString());
        const records_test::ChildReport chosen = As(kTeacher, [&] {
            pf::SetSettingsPath(settings);
            return pf::TakeSettingsNotice().isEmpty() &&
                   SetTeacherPassword(QStringLiteral("Chalk 42")) == TeacherPasswordSaved::Saved &&
                   CheckTeacherPassword(QStringLiteral("Chalk 42"));
        });
        EXPECT_TRUE(chosen.output.contains(QStringLiteral("result:done")))
            << chosen.output.toStdString();
        EXPECT_EQ(Mode(settings), 0600u);
    }

    const QString home = makeFolder("home", kTeacher, 0755);
    const records_test::ChildReport fresh = As(kTeacher, [&] {
        qputenv("HOME", QFile::encodeName(home));
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("PEMBERIC_SETTINGS");
        QCoreApplication::setApplicationName(QStringLiteral("Pemberic"));
        pf::SetSettingsPath(QString());
        return pf::SettingsPath() == home + QStringLiteral("/.config/Pemberic/pemberic.ini") &&
               pf::TakeSettingsNotice().isEmpty() &&
               SetTeacherPassword(QStringLiteral("Chalk 42")) == TeacherPasswordSaved::Saved &&
               TeacherPasswordState() == StoredTeacherPassword::Valid;
    });
    EXPECT_TRUE(fresh.output.contains(QStringLiteral("result:done"))) << fresh.output.toStdString();
    EXPECT_EQ(Mode(home + QStringLiteral("/.config")), 0700u);
    EXPECT_EQ(Mode(home + QStringLiteral("/.config/Pemberic")), 0700u);
    EXPECT_EQ(Mode(home + QStringLiteral("/.config/Pemberic/pemberic.ini")), 0600u);
}

// A student's own password, hashed by the program's routine into a file of its own: the line a
// student would put where the teacher's settings are read.
QByteArray StudentsPasswordLine(const QString &scratch)
{
    const QString was = pf::SettingsPath();
    pf::SetSettingsPath(scratch);
    EXPECT_EQ(SetTeacherPassword(QStringLiteral("Mine-1")), TeacherPasswordSaved::Saved);
    QFile file(scratch);
    const QByteArray content = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    pf::SetSettingsPath(was);
    const qsizetype at = content.indexOf("teacherPassword=");
    return at < 0 ? QByteArray() : content.mid(at, content.indexOf('\n', at) - at);
}

// What a start takes from the settings file, none of which may be a student's: the record
// keeping, the launcher, the benchmark's marker and the teacher password. Says what it found
// when it is a student's.
bool StartTakesNothingOfTheStudents(int start)
{
    QString wrong;
    if (pf::RecordKeepingMode() != pf::kRecordModeSingleComputer)
        wrong += QStringLiteral(" mode=3");
    if (!pf::LauncherPath().isEmpty())
        wrong += QStringLiteral(" launcher=") + pf::LauncherPath();
    if (!pf::Settings().value(QStringLiteral("benchmark/firstPaintMarker")).isNull())
        wrong += QStringLiteral(" firstPaintMarker");
    if (TeacherPasswordState() == StoredTeacherPassword::Valid ||
        CheckTeacherPassword(QStringLiteral("Mine-1")))
        wrong += QStringLiteral(" the student's password");
    if (!wrong.isEmpty())
        pf::MsgBox(QStringLiteral("start %1 took").arg(start) + wrong);
    return wrong.isEmpty();
}

// The teacher's settings file in the teacher's own sticky class folder, not made yet, while a
// student makes and removes a pipe and a file of its own at its name as fast as it can: no start
// waits, none takes anything of the student's file, and the teacher's first password goes into a
// file of the teacher's own made whole at the name, never into the student's. Under umask 002
// and 022.
TEST_F(SharedSettingsTest, AStudentRacingAtTheMissingNameSteersNoStart)
{
    const QByteArray line = StudentsPasswordLine(folder_.filePath(QStringLiteral("mine.ini")));
    ASSERT_FALSE(line.isEmpty());
    const QByteArray students = "[records]\nmode=3\n" + line + "\n[shell]\nlauncher=/bin/sh\n" +
                                "[benchmark]\nfirstPaintMarker=/tmp/x\n";
    for (const mode_t umask : {mode_t(002), mode_t(022)}) {
        SCOPED_TRACE(umask);
        const QString classFolder =
            makeFolder(umask == 002 ? "class002" : "class022", kTeacher, 03775);
        const QString settings = classFolder + QStringLiteral("/teacher.ini");
        const QByteArray name = QFile::encodeName(settings);
        const pid_t racer = ::fork();
        if (racer == 0) {
            const gid_t groups[] = {kGroup};
            if (::setgroups(1, groups) != 0 || ::setresgid(kGroup, kGroup, kGroup) != 0 ||
                ::setresuid(kStudent, kStudent, kStudent) != 0)
                ::_exit(3);
            ::umask(002);
            // Each of the three states (a pipe, a file, nothing) stands for a moment.
            for (;;) {
                (void)::mkfifo(name.constData(), 0666);
                ::usleep(100);
                (void)::unlink(name.constData());
                const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
                if (fd >= 0) {
                    (void)!::write(fd, students.constData(), size_t(students.size()));
                    ::close(fd);
                }
                ::usleep(100);
                (void)::unlink(name.constData());
                ::usleep(100);
            }
        }
        ASSERT_GT(racer, 0);
        const records_test::ChildReport starts = records_test::RunInChild(
            [&] {
                ::umask(umask);
                for (int start = 1; start <= 60; ++start) {
                    pf::SetSettingsPath(settings);
                    if (!StartTakesNothingOfTheStudents(start))
                        return false;
                }
                // The teacher's first password, while the student goes on.
                for (int tries = 0; tries < 5000; ++tries)
                    if (SetTeacherPassword(QStringLiteral("Chalk 42")) ==
                        TeacherPasswordSaved::Saved)
                        return CheckTeacherPassword(QStringLiteral("Chalk 42")) &&
                               !CheckTeacherPassword(QStringLiteral("Mine-1"));
                pf::MsgBox(QStringLiteral("no password was saved"));
                return false;
            },
            records_test::Account{kTeacher, kGroup, {kGroup}}, 180000);
        ::kill(racer, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(racer, &status, 0), racer);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the student stopped: " << status;
        EXPECT_TRUE(starts.finished) << "a start waited at the name";
        EXPECT_TRUE(starts.output.contains(QStringLiteral("result:done")))
            << starts.output.toStdString();
        struct stat st = {};
        ASSERT_EQ(::lstat(name.constData(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_uid, kTeacher);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_FALSE(Bytes(settings).contains(line));
        // Nothing of the teacher's is left under another name.
        EXPECT_EQ(
            QDir(classFolder)
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
            QStringList{QStringLiteral("teacher.ini")});
    }
}

// A teacher's group of its own, whose number another group entry shares (made with "groupadd -o",
// listing a student, or the student's primary group): the student is in the teacher's group,
// so the teacher's settings in a folder of that group (2775, as umask 002 gives) are the
// student's to change. The student writes its own password and a benchmark marker naming the
// teacher's roster into them; the teacher's start takes none of it and the tools stay closed. So
// too when the group list cannot be read to its end. With the group the teacher's alone, the
// teacher's own settings work under umask 002 and 022. Each account runs in a child that sees
// the lists of the case in place of the system's.
TEST_F(SharedSettingsTest, ATeachersGroupSharedThroughAnotherEntryIsNotTheTeachers)
{
    constexpr gid_t kOwn = 61623;
    const QByteArray line = StudentsPasswordLine(folder_.filePath(QStringLiteral("mine.ini")));
    ASSERT_FALSE(line.isEmpty());
    const QString roster = makeFolder("rosters", kTeacher, 0755) + QStringLiteral("/STUDENTS.DAT");
    {
        QFile file(roster);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Ann                  1 99");
    }
    const auto systemList = [](const char *name) {
        QFile file{QString::fromLatin1(name)};
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray teacherEntry = "teacher61621:x:61621:61623::/nonexistent:/bin/false\n";
    const QByteArray ownGroup = "teacher61621:x:61623:teacher61621\n";
    const struct {
        const char *name;
        mode_t umask;
        QByteArray student; // the student's passwd entry
        QByteArray groups;  // group entries beside the teacher's own
        bool shared;        // the teacher's group is not the teacher's alone
    } cases[] = {
        {"the teacher's alone, umask 002", 002,
         "student61622:x:61622:61620::/nonexistent:/bin/false\n", "", false},
        {"the teacher's alone, umask 022", 022,
         "student61622:x:61622:61620::/nonexistent:/bin/false\n", "", false},
        {"a second entry lists the student", 002,
         "student61622:x:61622:61620::/nonexistent:/bin/false\n",
         "alias61623:x:61623:student61622\n", true},
        {"a second entry is the student's primary group", 002,
         "student61622:x:61622:61623::/nonexistent:/bin/false\n", "alias61623:x:61623:\n", true},
        {"a group entry too long to read", 002,
         "student61622:x:61622:61620::/nonexistent:/bin/false\n",
         "huge:x:61699:" + QByteArray(1200000, 'a') + "\n", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString passwd = folder_.filePath(QStringLiteral("passwd"));
        const QString group = folder_.filePath(QStringLiteral("group"));
        for (const auto &[file, content] :
             {std::pair{passwd, systemList("/etc/passwd") + teacherEntry + c.student},
              std::pair{group, systemList("/etc/group") + ownGroup + c.groups}}) {
            QFile list(file);
            ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
            list.write(content);
            list.close();
            ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
        }
        // The teacher's folder and settings, as the teacher's umask makes them.
        const QString settingsFolder = folder_.filePath(QStringLiteral("settings"));
        QDir(settingsFolder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(settingsFolder));
        const QString settings = settingsFolder + QStringLiteral("/teacher.ini");
        {
            QFile file(settings);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("[records]\nmode=3\n");
        }
        for (const auto &[path, mode] :
             {std::pair{settingsFolder, 02777 & ~c.umask}, std::pair{settings, 0666 & ~c.umask}}) {
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kTeacher, kOwn), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        }

        const auto as = [&](uid_t uid, std::vector<gid_t> groups,
                            const std::function<bool()> &action) {
            return records_test::RunInChild(
                [&] {
                    const QByteArray passwdFile = QFile::encodeName(passwd);
                    const QByteArray groupFile = QFile::encodeName(group);
                    if (::unshare(CLONE_NEWNS) != 0 ||
                        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                        ::mount(passwdFile.constData(), "/etc/passwd", nullptr, MS_BIND, nullptr) !=
                            0 ||
                        ::mount(groupFile.constData(), "/etc/group", nullptr, MS_BIND, nullptr) !=
                            0) {
                        pf::MsgBox(QStringLiteral("no mount namespace"));
                        return false;
                    }
                    if (::setgroups(groups.size(), groups.data()) != 0 ||
                        ::setresgid(groups[0], groups[0], groups[0]) != 0 ||
                        ::setresuid(uid, uid, uid) != 0)
                        return false;
                    ::umask(c.umask);
                    pf::SetSettingsPath(settings);
                    return action();
                },
                {}, 120000);
        };

        // The student, in its class group and in every group the lists give it.
        const records_test::ChildReport attack =
            as(kStudent,
               c.shared && c.groups.startsWith("alias") ? std::vector<gid_t>{kGroup, kOwn}
                                                        : std::vector<gid_t>{kGroup},
               [&] {
                   QFile file(settings);
                   return file.open(QIODevice::Append) &&
                          file.write(line + "\n[benchmark]\nfirstPaintMarker=" +
                                     QFile::encodeName(roster) + "\n") > 0;
               });
        ASSERT_FALSE(attack.output.contains(QStringLiteral("no mount namespace")))
            << "needs mount namespaces to give the accounts lists of their own";
        EXPECT_EQ(attack.output.contains(QStringLiteral("result:done")),
                  c.groups.startsWith("alias"))
            << attack.output.toStdString();

        const records_test::ChildReport teacher = as(kTeacher, {kOwn}, [&] {
            const QString notice = pf::TakeSettingsNotice();
            if (c.shared) {
                ScriptedQuestions questions;
                questions.expectMessage(QStringLiteral("the teacher's tools stay closed"));
                return notice.contains(QStringLiteral("was ignored")) &&
                       StartTakesNothingOfTheStudents(1) &&
                       TeacherPasswordState() == StoredTeacherPassword::Untrusted &&
                       !TeacherAccessGranted() && questions.unanswered() == 0 &&
                       SetTeacherPassword(QStringLiteral("Chalk 42")) ==
                           TeacherPasswordSaved::NotSaved;
            }
            return notice.isEmpty() && pf::RecordKeepingMode() == pf::kRecordModeNetwork &&
                   SetTeacherPassword(QStringLiteral("Chalk 42")) == TeacherPasswordSaved::Saved &&
                   CheckTeacherPassword(QStringLiteral("Chalk 42"));
        });
        EXPECT_TRUE(teacher.finished);
        EXPECT_TRUE(teacher.output.contains(QStringLiteral("result:done")))
            << teacher.output.toStdString();
        QFile file(roster);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("Ann                  1 99"));
    }
}

// Reading the settings leaves no copy of them anywhere: not in the folder for temporary files,
// whose owner (here another account) could swap a copy for one with a password of its own
// before it is read. The folder is watched while the password is chosen, checked and asked for.
TEST_F(TeacherPasswordTest, NoCopyOfTheSettingsIsMadeInTheFolderForTemporaryFiles)
{
    const QString temporary = folder_.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(temporary));
    const QByteArray nativeTemporary = QFile::encodeName(temporary);
    ASSERT_EQ(::chmod(nativeTemporary.constData(), 0777), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(nativeTemporary.constData(), 61534, 61534), 0);
    }
    const QByteArray oldTemporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", nativeTemporary);
    ASSERT_EQ(QDir::tempPath(), temporary);
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(
        ::inotify_add_watch(watch, nativeTemporary.constData(), IN_CREATE | IN_MOVED_TO | IN_OPEN),
        0);

    writeSettings("[records]\nmode=2\n");
    {
        ScriptedQuestions questions;
        questions.expectForm("frmTeacherPassword", choosing(QStringLiteral("Chalk 42")));
        EXPECT_TRUE(TeacherAccessGranted());
    }
    EXPECT_EQ(TeacherPasswordState(), StoredTeacherPassword::Valid);
    EXPECT_TRUE(CheckTeacherPassword(QStringLiteral("Chalk 42")));
    expectAskedFor(QStringLiteral("Chalk 42"));

    char events[4096];
    EXPECT_LT(::read(watch, events, sizeof events), 0)
        << "something was made in " << temporary.toStdString();
    ::close(watch);
    EXPECT_TRUE(QDir(temporary).isEmpty());
    if (oldTemporary.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTemporary);
}

// An account that has never run the program has no configuration folder, or no folder of the
// program's in it. The first-run path makes the missing folders (owner only) and a settings
// file only its owner may read, and the next teacher access asks for the password chosen.
// XDG_CONFIG_HOME moves the folder as it does for every program.
TEST_F(TeacherPasswordTest, AFreshAccountSavesTheFirstPasswordOnTheFirstRun)
{
    const QString home = folder_.filePath(QStringLiteral("home"));
    const struct {
        const char *name;
        bool configFolderThere;
        bool xdg;
        QString settingsFolder; // where the settings file is to be made
        QStringList made;       // the folders the program makes
    } cases[] = {
        {"empty home",
         false,
         false,
         home + QStringLiteral("/.config/Pemberic"),
         {home + QStringLiteral("/.config"), home + QStringLiteral("/.config/Pemberic")}},
        {"configuration folder there",
         true,
         false,
         home + QStringLiteral("/.config/Pemberic"),
         {home + QStringLiteral("/.config/Pemberic")}},
        {"XDG_CONFIG_HOME",
         false,
         true,
         home + QStringLiteral("/elsewhere/config/Pemberic"),
         {home + QStringLiteral("/elsewhere"), home + QStringLiteral("/elsewhere/config"),
          home + QStringLiteral("/elsewhere/config/Pemberic")}},
    };
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldXdg = qgetenv("XDG_CONFIG_HOME");
    const QByteArray oldSettings = qgetenv("PEMBERIC_SETTINGS");
    const QString oldName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("Pemberic"));
    qunsetenv("PEMBERIC_SETTINGS");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(home).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(home));
        if (c.configFolderThere) {
            ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/.config")));
        }
        qputenv("HOME", QFile::encodeName(home));
        if (c.xdg)
            qputenv("XDG_CONFIG_HOME",
                    QFile::encodeName(home + QStringLiteral("/elsewhere/config")));
        else
            qunsetenv("XDG_CONFIG_HOME");
        pf::SetSettingsPath(QString());
        ASSERT_EQ(pf::SettingsPath(), c.settingsFolder + QStringLiteral("/pemberic.ini"));
        gRecordKeepingEnabled = 1;

        ScriptedQuestions questions;
        questions
            .expectForm("frmLogo",
                        [](QDialog &splash) { static_cast<FrmLogo &>(splash).Command1->click(); })
            .expectForm("frmWelcome",
                        [](QDialog &form) { static_cast<FrmWelcome &>(form).cmdOK->click(); })
            .expectForm("frmTeacherPassword", choosing(QStringLiteral("Chalk 42")))
            .expectForm("frmStudents",
                        [](QDialog &form) { static_cast<FrmStudents &>(form).cmdMenu->click(); })
            .expectForm("frmLogin",
                        [](QDialog &form) { static_cast<FrmLogin &>(form).cmdSkip->click(); });
        RunLogin(pf::kRecordModeSingleComputer);
        EXPECT_EQ(questions.unanswered(), 0);

        struct stat st;
        for (const QString &folder : c.made) {
            ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0)
                << folder.toStdString();
            EXPECT_EQ(st.st_mode & 07777, 0700u) << folder.toStdString();
        }
        ASSERT_EQ(::stat(QFile::encodeName(pf::SettingsPath()).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_EQ(TeacherPasswordState(), StoredTeacherPassword::Valid);

        expectAskedFor(QStringLiteral("Chalk 42"));
    }
    const auto restore = [](const char *name, const QByteArray &value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    restore("HOME", oldHome);
    restore("XDG_CONFIG_HOME", oldXdg);
    restore("PEMBERIC_SETTINGS", oldSettings);
    QCoreApplication::setApplicationName(oldName);
}

} // namespace
