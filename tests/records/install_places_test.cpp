// Where root is handed a folder to make an account's: an install refused because a folder on the
// way is missing in a folder only root may write gives root's mkdir and chown -h only where the
// docs put programs and classes (under /srv, /mnt, /media or /opt, or the account's own home).
// Anywhere else (a system tree, a home of an account not made yet) the message says in words that
// root decides, and no command of root's is given, nor a chmod of a system folder others write.

#include "class_tool_commands.h"
#include "owned_files.h"
#include "support/test_paths.h"

#include "records/class_tools/class_tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace records_test
{
namespace
{

const Account kTeacher{61721, 61721, {61721, 61720}};
const Account kStudent{61722, 61722, {61722, 61720}};

class InstallPlacesTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "acting as a student's and a teacher's accounts needs root";
        ASSERT_TRUE(scratch_.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(scratch_.path()).constData(), 0755), 0);
        // The tool beside a program, root's, as a student runs the class's copy.
        tool_ = scratch_.filePath(QStringLiteral("tool/pemberic-class"));
        MakeFolder(scratch_.filePath(QStringLiteral("tool")), 0, 0, 0755);
        ASSERT_TRUE(QFile::copy(pf::test::ClassTool(), tool_));
        ASSERT_EQ(::chmod(QFile::encodeName(tool_).constData(), 0755), 0);
        PutFile(scratch_.filePath(QStringLiteral("tool/pemberic")), "#!/bin/sh\n", 0, 0, 0755);
    }

    // The account's home, a folder of its own.
    QString homeOf(const Account &account) const
    {
        return scratch_.filePath(QStringLiteral("home-%1").arg(account.uid));
    }

    Ran install(const Account &account, const QString &folder) const
    {
        return RunAs(
            QStringLiteral("HOME=%1 %2 install %3")
                .arg(pf::ShellWord(homeOf(account)), pf::ShellWord(tool_), pf::ShellWord(folder)),
            account, 022, QStringLiteral("/bin/bash"));
    }

    QTemporaryDir scratch_;
    QString tool_;
};

// A student's install into a system tree, another account's home not made yet, or below a folder
// of root's that others write: refused, saying that root decides, with no command of root's;
// nothing is made there.
TEST_F(InstallPlacesTest, OutsideWhereProgramsGoRootIsGivenNoFolderToGiveAway)
{
    MakeFolder(homeOf(kStudent), kStudent.uid, kStudent.gid, 0700);
    // A system folder of root's, and one a group writes without the sticky bit (a mail spool).
    const QString system = scratch_.filePath(QStringLiteral("system"));
    MakeFolder(system, 0, 0, 0755);
    const QString spool = scratch_.filePath(QStringLiteral("spool"));
    MakeFolder(spool, 0, 61720, 02775);
    const struct {
        QString folder;
        QString made; // what root's mkdir would have made
    } cases[] = {
        {QStringLiteral("/etc/systemd/system/cron.service.d"), {}},
        {QStringLiteral("/usr/local/lib/python3.11/dist-packages/usercustomize"), {}},
        {QStringLiteral("/home/pemberic-not-made-61729/Pemberic/Program"),
         QStringLiteral("/home/pemberic-not-made-61729")},
        {system + QStringLiteral("/Program"), system + QStringLiteral("/Program")},
        {spool + QStringLiteral("/x/Program"), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        // A folder of root's that is there already is given to nobody, as it always was.
        const bool there = QFileInfo::exists(c.folder);
        const Ran ran = install(kStudent, c.folder);
        EXPECT_EQ(ran.status, 1) << ran.output.toStdString();
        EXPECT_EQ(ran.output.contains(QStringLiteral("root's to decide")), !there)
            << ran.output.toStdString();
        for (const QString &line : GivenCommands(ran.output))
            for (const char *never : {"mkdir", "chown", "chmod", "sudo"})
                EXPECT_FALSE(line.contains(QLatin1String(never))) << ran.output.toStdString();
        if (!c.made.isEmpty())
            EXPECT_FALSE(QFileInfo::exists(c.made));
    }
    struct stat info = {};
    ASSERT_EQ(::lstat(QFile::encodeName(spool).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode_t(02775));
}

// Where programs and classes go (a folder of /srv), the teacher and a student are given root's
// mkdir and chown -h; root pastes them as printed, and the account's own install then goes
// through, into a folder of its own. (In the account's own home the way passes through the
// account's own folder, which it could swap for a link before root types the command: that
// command is never given, wherever the home is.)
TEST_F(InstallPlacesTest, WhereProgramsGoRootMakesTheFolderTheAccounts)
{
    QDir srv(QStringLiteral("/srv"));
    if (!srv.exists())
        GTEST_SKIP() << "this computer has no /srv";
    QTemporaryDir shared(QStringLiteral("/srv/pemberic-places-XXXXXX"));
    ASSERT_TRUE(shared.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 0755), 0);
    for (const Account &account : {kTeacher, kStudent}) {
        SCOPED_TRACE(account.uid);
        MakeFolder(homeOf(account), account.uid, account.gid, 0755);
        {
            const QString folder =
                shared.filePath(QStringLiteral("maths-%1/Program").arg(account.uid));
            const QString made = QFileInfo(folder).absolutePath();
            const Ran ran = install(account, folder);
            ASSERT_EQ(ran.status, 1) << ran.output.toStdString();
            const QStringList commands = GivenCommands(ran.output);
            ASSERT_EQ(commands.size(), 1) << ran.output.toStdString();
            EXPECT_TRUE(commands.front().contains(QStringLiteral("mkdir -m 755 ") + made))
                << ran.output.toStdString();
            EXPECT_TRUE(commands.front().contains(
                QStringLiteral("chown -h %1:%2 %3").arg(account.uid).arg(account.gid).arg(made)))
                << ran.output.toStdString();
            const Ran pasted = RunAs(commands.front(), {}, 022, QStringLiteral("/bin/bash"));
            ASSERT_EQ(pasted.status, 0) << pasted.output.toStdString();
            const Ran again = install(account, folder);
            EXPECT_EQ(again.status, 0) << again.output.toStdString();
            struct stat info = {};
            ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &info), 0);
            EXPECT_EQ(info.st_uid, account.uid);
            EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/pemberic")).isFile());
        }
    }
}

// The places themselves, by path: strictly below one of the four folders, written plainly.
TEST(RootMayShapeFolderAt, OnlyStrictlyBelowTheFoldersWhereProgramsGo)
{
    const struct {
        const char *path;
        bool may;
    } cases[] = {
        {"/srv/maths", true},
        {"/mnt/maths/Program", true},
        {"/media/usb/class", true},
        {"/opt/pemberic", true},
        {"/srv", false},
        {"/srvx/maths", false},
        {"/srv/../etc/x", false},
        {"srv/maths", false},
        {"/etc/systemd/system/cron.service.d", false},
        {"/var/mail", false},
        {"/home/pemberic-not-made-61729", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(class_tools::RootMayShapeFolderAt(QString::fromLatin1(c.path)), c.may) << c.path;
}

} // namespace
} // namespace records_test
