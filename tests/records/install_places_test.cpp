// Where root is handed a folder to make an account's: an install refused because a folder on the
// way is missing in a folder only root may write gives root's mkdir and chown -h only where the
// docs put programs and classes (under /srv, /mnt, /media or /opt, or the account's own home).
// Anywhere else (a system tree, a home of an account not made yet) the message says in words that
// root decides, and no command of root's is given, nor a chmod of a system folder others write.

#include "class_tool_commands.h"
#include "given_commands.h"
#include "owned_files.h"
#include "support/test_paths.h"

#include "records/class_tools/class_tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tuple>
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

// The homes the system lists and the mounts on the way decide too, by whole names: a folder at,
// in or above another account's home (listed, or merely beginning with this account's home's
// text), or on the way through a mount that shows a folder of elsewhere (a bind of /etc, a second
// view of the homes' file system), is given to nobody.
TEST(RootMayShapeFolder, NoHomeAtInsideOrAboveItAndNoBindOnTheWay)
{
    const uid_t me = 1001;
    const QString ownHome = QStringLiteral("/home/t1");
    const std::vector<class_tools::AccountHome> homes = {
        {0, QStringLiteral("/root")},
        {me, ownHome},
        {1010, QStringLiteral("/home/t10")},
        {1002, QStringLiteral("/srv/homes/ann")},
        {998, QStringLiteral("/")},
        {1003, QStringLiteral("/mnt/usb/bo")},
        {1004, QStringLiteral("/home/t1/Pemberic/kid")}};
    const std::vector<class_tools::MountSeen> mounts = {
        {QStringLiteral("254:0"), QStringLiteral("/"), QStringLiteral("/")},
        {QStringLiteral("254:0"), QStringLiteral("/etc"), QStringLiteral("/mnt/etc")},
        {QStringLiteral("0:51"), QStringLiteral("/"), QStringLiteral("/home")},
        {QStringLiteral("0:51"), QStringLiteral("/"), QStringLiteral("/mnt/h")},
        {QStringLiteral("0:50"), QStringLiteral("/"), QStringLiteral("/media/usb")},
        {QStringLiteral("0:60"), QStringLiteral("/"), QStringLiteral("/opt/apps")},
        {QStringLiteral("0:70"), QStringLiteral("/homes"), QStringLiteral("/mnt/homes")}};
    const struct {
        const char *path;
        bool may;
    } cases[] = {
        {"/srv/maths", true},
        {"/home/t1/Pemberic/Program", true},
        {"/home/t1/x", true},
        // Another's home, listed or not yet, whose path begins with this account's home's text.
        {"/home/t10", false},
        {"/home/t10/Pemberic", false},
        {"/home/t100/Pemberic", false},
        {"/home/t1x", false},
        // A home at it, in it, or above it.
        {"/srv/homes/ann", false},
        {"/srv/homes/ann/Pemberic", false},
        {"/srv/homes", false},
        {"/home/t1/Pemberic/kid/x", false},
        {"/home/t1/Pemberic", false},
        {"/home/t1", false},
        {"/mnt/usb", false},
        {"/srv/home", true},
        {"/srv/homesx", true},
        // A bind of a folder of elsewhere on the way, or a second view of a file system.
        {"/mnt/etc/cron.d", false},
        {"/mnt/etc", false},
        {"/mnt/h/t10", false},
        {"/mnt/h/x", false}, // a folder of the homes' file system, no home's
        {"/mnt/homes/t10", false},
        {"/mnt/etcx", true},
        {"/media/usb/class", true},
        {"/opt/apps/pemberic", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(class_tools::RootMayShapeFolder(QString::fromLatin1(c.path), me, ownHome, homes,
                                                  mounts),
                  c.may)
            << c.path;
}

// A home is where every mount of its file system shows it: a home listed through a bind of
// another folder (/home2, a bind of /srv/H) is at its place in that folder too, and a bind that
// shows a folder inside a home elsewhere (/srv/pub, of /home/ann/pub) is no place to make one.
// Root makes no folder at, in or above any of them, and still makes folders beside them.
TEST(RootMayShapeFolder, AHomeIsWhereverAMountShowsIt)
{
    const uid_t me = 1001;
    const std::vector<class_tools::AccountHome> homes = {{me, QStringLiteral("/home/t1")},
                                                         {1002, QStringLiteral("/home2/v")},
                                                         {1003, QStringLiteral("/home/ann")}};
    const std::vector<class_tools::MountSeen> mounts = {
        {QStringLiteral("254:0"), QStringLiteral("/"), QStringLiteral("/")},
        {QStringLiteral("254:0"), QStringLiteral("/srv/H"), QStringLiteral("/home2")},
        {QStringLiteral("254:0"), QStringLiteral("/home/ann/pub"), QStringLiteral("/srv/pub")},
    };
    const struct {
        const char *path;
        bool may;
    } cases[] = {
        {"/srv/H/v", false},         // the home through the bind, not made yet
        {"/srv/H/v/Program", false}, // in it
        {"/srv/H", false},           // above it
        {"/srv/H/maths", true},      // beside it
        {"/srv/Hx", true},           {"/srv/pub/x", false}, // in a part of a home shown elsewhere
        {"/srv/pub", false},         {"/srv/pubx", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(class_tools::RootMayShapeFolder(QString::fromLatin1(c.path), me,
                                                  QStringLiteral("/home/t1"), homes, mounts),
                  c.may)
            << c.path;
}

// The mounts as /proc/self/mountinfo lists them, its escapes read: a space in a mount point is
// \040 there.
TEST(RootMayShapeFolder, ReadsTheMountsTheSystemLists)
{
    const std::vector<class_tools::MountSeen> mounts = class_tools::MountsListed(
        "27 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
        "40 27 254:0 /etc /mnt/my\\040etc rw,relatime shared:1 - ext4 /dev/vda rw\n"
        "short line\n");
    ASSERT_EQ(mounts.size(), 2u);
    EXPECT_EQ(mounts[1].device, QStringLiteral("254:0"));
    EXPECT_EQ(mounts[1].root, QStringLiteral("/etc"));
    EXPECT_EQ(mounts[1].mountPoint, QStringLiteral("/mnt/my etc"));
    EXPECT_FALSE(
        class_tools::RootMayShapeFolder(QStringLiteral("/mnt/my etc/x"), 1001, {}, {}, mounts));
}

// The tool's install, run as the account in a mount view of its own (unshare -m): the system's
// list of accounts there is `passwd`, and `binds` (from, at) are bound first. What it printed
// and its status; skipped (empty, status -2) where this system makes no such view.
Ran InstallInAView(const Account &account, const QString &home, const QString &tool,
                   const QString &folder, const QString &passwd,
                   const std::vector<std::pair<QString, QString>> &binds)
{
    QString mounts;
    if (!passwd.isEmpty())
        mounts += QStringLiteral("mount --bind %1 /etc/passwd && ").arg(pf::ShellWord(passwd));
    for (const auto &[from, at] : binds)
        mounts +=
            QStringLiteral("mount --bind %1 %2 && ").arg(pf::ShellWord(from), pf::ShellWord(at));
    const QString inside =
        mounts + QStringLiteral("exec setpriv --reuid=%1 --regid=%2 --clear-groups env HOME=%3 %4 "
                                "install %5")
                     .arg(QString::number(account.uid), QString::number(account.gid),
                          pf::ShellWord(home), pf::ShellWord(tool), pf::ShellWord(folder));
    if (RunAs(QStringLiteral("unshare -m true"), {}, 022, QStringLiteral("/bin/bash")).status != 0)
        return {-2, QString()};
    return RunAs(QStringLiteral("unshare -m bash -c ") + pf::ShellWord(inside), {}, 022,
                 QStringLiteral("/bin/bash"));
}

// An account whose home is under /srv and not made yet: the teacher's install there is refused
// with words, and root is given no mkdir or chown that would make that home the teacher's.
TEST_F(InstallPlacesTest, AHomeNotMadeYetIsGivenToNobody)
{
    if (!QDir(QStringLiteral("/srv")).exists())
        GTEST_SKIP() << "this computer has no /srv";
    QTemporaryDir shared(QStringLiteral("/srv/pemberic-homes-XXXXXX"));
    ASSERT_TRUE(shared.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 0755), 0);
    MakeFolder(homeOf(kTeacher), kTeacher.uid, kTeacher.gid, 0755);
    const QString future = shared.filePath(QStringLiteral("bo"));
    QFile system(QStringLiteral("/etc/passwd"));
    ASSERT_TRUE(system.open(QIODevice::ReadOnly));
    const QString passwd = scratch_.filePath(QStringLiteral("passwd"));
    PutFile(passwd,
            system.readAll() + "bo:x:61729:61729::" + QFile::encodeName(future) + ":/bin/sh\n", 0,
            0, 0644);
    const Ran ran = InstallInAView(kTeacher, homeOf(kTeacher), tool_,
                                   future + QStringLiteral("/Pemberic/Program"), passwd, {});
    if (ran.status == -2)
        GTEST_SKIP() << "this system makes no mount view of a test's own (unshare -m)";
    EXPECT_EQ(ran.status, 1) << ran.output.toStdString();
    EXPECT_TRUE(ran.output.contains(QStringLiteral("root's to decide")))
        << ran.output.toStdString();
    for (const QString &line : GivenCommands(ran.output))
        for (const char *never : {"mkdir", "chown", "sudo"})
            EXPECT_FALSE(line.contains(QLatin1String(never))) << ran.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(future));
    // Beside it, where no home is, root makes the folder the teacher's.
    const Ran beside = InstallInAView(kTeacher, homeOf(kTeacher), tool_,
                                      shared.filePath(QStringLiteral("maths/Program")), passwd, {});
    EXPECT_TRUE(beside.output.contains(QStringLiteral("mkdir -m 755 ") +
                                       shared.filePath(QStringLiteral("maths"))))
        << beside.output.toStdString();
}

// Homes the system lists by another way than their folder's own path, none made yet but one:
// through a link (HL/v, HL a link of root's to H), below a folder not made yet (HL/sub/w), and
// through a bind (B/b, B a bind of H2 in the tool's mount view); and a home there already (HL/ann,
// root's, as a home that is a chroot is). A student's install at each by its real path (H/v,
// H/sub, H/ann, H2/b) is refused in words that say root decides where the folder goes, with no
// mkdir or chown for root; every command printed, pasted by its addressee in bash and dash,
// makes nothing at, in or above a home. Beside them root is given the folder.
TEST_F(InstallPlacesTest, AHomeListedThroughALinkOrABindIsGivenToNobody)
{
    if (!QDir(QStringLiteral("/srv")).exists())
        GTEST_SKIP() << "this computer has no /srv";
    QTemporaryDir shared(QStringLiteral("/srv/pemberic-listed-XXXXXX"));
    ASSERT_TRUE(shared.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 0755), 0);
    MakeFolder(homeOf(kStudent), kStudent.uid, kStudent.gid, 0755);
    const QString h = shared.filePath(QStringLiteral("H"));
    const QString hl = shared.filePath(QStringLiteral("HL"));
    const QString h2 = shared.filePath(QStringLiteral("H2"));
    const QString b = shared.filePath(QStringLiteral("B"));
    for (const QString &folder : {h, h2, b})
        MakeFolder(folder, 0, 0, 0755);
    MakeFolder(h + QStringLiteral("/ann"), 0, 0, 0755);
    ASSERT_EQ(::symlink(QFile::encodeName(h).constData(), QFile::encodeName(hl).constData()), 0);
    QFile system(QStringLiteral("/etc/passwd"));
    ASSERT_TRUE(system.open(QIODevice::ReadOnly));
    const QString passwd = scratch_.filePath(QStringLiteral("passwd"));
    QByteArray listed = system.readAll();
    for (const auto &[name, uid, home] :
         {std::tuple{"pemberic-v", 61731, hl + QStringLiteral("/v")},
          std::tuple{"pemberic-w", 61732, hl + QStringLiteral("/sub/w")},
          std::tuple{"pemberic-ann", 61733, hl + QStringLiteral("/ann")},
          std::tuple{"pemberic-b", 61734, b + QStringLiteral("/b")}})
        listed += QByteArray(name) + ":x:" + QByteArray::number(uid) + ':' +
                  QByteArray::number(uid) + "::" + QFile::encodeName(home) + ":/bin/sh\n";
    PutFile(passwd, listed, 0, 0, 0644);
    const std::vector<std::pair<QString, QString>> binds = {{h2, b}};
    const auto entries = [](const QString &folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                      QDir::System);
    };
    // The folders a paste could have changed, by owner, mode and inode.
    const auto folders = [&] {
        std::vector<std::tuple<uid_t, mode_t, ino_t>> seen;
        for (const QString &folder : {h, h + QStringLiteral("/ann"), h2}) {
            struct stat info = {};
            (void)::lstat(QFile::encodeName(folder).constData(), &info);
            seen.emplace_back(info.st_uid, info.st_mode, info.st_ino);
        }
        return seen;
    };
    const auto foldersWere = folders();
    const struct {
        QString folder;
        QString made; // the folder root's mkdir would have made
    } cases[] = {
        {h + QStringLiteral("/v/Program"), h + QStringLiteral("/v")},
        {h + QStringLiteral("/sub/Program"), h + QStringLiteral("/sub")},
        {h + QStringLiteral("/ann/Program"), h + QStringLiteral("/ann/Program")},
        {h2 + QStringLiteral("/b/Program"), h2 + QStringLiteral("/b")},
    };
    for (const auto &c : cases) {
        for (const QString &shell : {QStringLiteral("/bin/bash"), QStringLiteral("/bin/dash")}) {
            SCOPED_TRACE(c.folder.toStdString() + " in " + shell.toStdString());
            const Ran ran =
                InstallInAView(kStudent, homeOf(kStudent), tool_, c.folder, passwd, binds);
            if (ran.status == -2)
                GTEST_SKIP() << "this system makes no mount view of a test's own (unshare -m)";
            EXPECT_EQ(ran.status, 1) << ran.output.toStdString();
            EXPECT_TRUE(ran.output.contains(QStringLiteral("root's to decide")))
                << ran.output.toStdString();
            for (const Given &given : GivenWithRunners(ran.output, {kStudent}, kStudent)) {
                for (const char *never : {"mkdir", "chown", "sudo"})
                    EXPECT_FALSE(given.command.contains(QLatin1String(never)))
                        << ran.output.toStdString();
                const Ran pasted =
                    RunAs(InOwnHome(given.command, given.runner), given.runner, 022, shell);
                EXPECT_EQ(pasted.status, 0)
                    << given.command.toStdString() << ": " << pasted.output.toStdString();
            }
            EXPECT_FALSE(QFileInfo::exists(c.made));
            EXPECT_TRUE(folders() == foldersWere);
            EXPECT_EQ(entries(h), QStringList({QStringLiteral("ann")}));
            EXPECT_EQ(entries(h + QStringLiteral("/ann")), QStringList());
            EXPECT_EQ(entries(h2), QStringList());
        }
    }
    // Beside the homes, root makes the folder the student's.
    const Ran beside = InstallInAView(kStudent, homeOf(kStudent), tool_,
                                      h + QStringLiteral("/maths/Program"), passwd, binds);
    EXPECT_TRUE(
        beside.output.contains(QStringLiteral("mkdir -m 755 ") + h + QStringLiteral("/maths")))
        << beside.output.toStdString();
}

// A folder under /mnt that is a bind of a folder elsewhere (of /etc, say): a folder made in it is
// made there, so root is given no mkdir in it, only words.
TEST_F(InstallPlacesTest, ABindUnderMntIsNoPlaceToMakeAFolder)
{
    QTemporaryDir mnt(QStringLiteral("/mnt/pemberic-bind-XXXXXX"));
    if (!mnt.isValid())
        GTEST_SKIP() << "/mnt takes no folder of the test's here";
    ASSERT_EQ(::chmod(QFile::encodeName(mnt.path()).constData(), 0755), 0);
    MakeFolder(homeOf(kTeacher), kTeacher.uid, kTeacher.gid, 0755);
    const QString elsewhere = scratch_.filePath(QStringLiteral("etc"));
    MakeFolder(elsewhere, 0, 0, 0755);
    const QString at = mnt.filePath(QStringLiteral("etc"));
    MakeFolder(at, 0, 0, 0755);
    const QString folder = at + QStringLiteral("/cron.d/Program");
    const Ran ran =
        InstallInAView(kTeacher, homeOf(kTeacher), tool_, folder, {}, {{elsewhere, at}});
    if (ran.status == -2)
        GTEST_SKIP() << "this system makes no mount view of a test's own (unshare -m)";
    EXPECT_EQ(ran.status, 1) << ran.output.toStdString();
    EXPECT_TRUE(ran.output.contains(QStringLiteral("root's to decide")))
        << ran.output.toStdString();
    for (const QString &line : GivenCommands(ran.output))
        for (const char *never : {"mkdir", "chown", "sudo"})
            EXPECT_FALSE(line.contains(QLatin1String(never))) << ran.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(elsewhere + QStringLiteral("/cron.d")));
    // Without the bind the same folder is one root may make the teacher's.
    const Ran plain = InstallInAView(kTeacher, homeOf(kTeacher), tool_, folder, {}, {});
    EXPECT_TRUE(
        plain.output.contains(QStringLiteral("mkdir -m 755 ") + at + QStringLiteral("/cron.d")))
        << plain.output.toStdString();
}

// A folder to make whose name holds a line break: root is given no mkdir of it (dash would make
// another name of it), only words.
TEST_F(InstallPlacesTest, NoMkdirOfANameWithALineBreak)
{
    if (!QDir(QStringLiteral("/srv")).exists())
        GTEST_SKIP() << "this computer has no /srv";
    QTemporaryDir shared(QStringLiteral("/srv/pemberic-break-XXXXXX"));
    ASSERT_TRUE(shared.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 0755), 0);
    MakeFolder(homeOf(kTeacher), kTeacher.uid, kTeacher.gid, 0755);
    const Ran ran = RunAs(QStringLiteral("HOME=%1 %2 install %3")
                              .arg(pf::ShellWord(homeOf(kTeacher)), pf::ShellWord(tool_),
                                   QStringLiteral("\"$(printf '%s/ma\\nx/Program' ") +
                                       pf::ShellWord(shared.path()) + QStringLiteral(")\"")),
                          kTeacher, 022, QStringLiteral("/bin/bash"));
    EXPECT_EQ(ran.status, 1) << ran.output.toStdString();
    EXPECT_TRUE(ran.output.contains(QStringLiteral("its name \"ma\\nx\"")))
        << ran.output.toStdString();
    EXPECT_TRUE(ran.output.contains(QStringLiteral("Nothing is at that name")))
        << ran.output.toStdString();
    for (const QString &line : GivenCommands(ran.output)) {
        EXPECT_FALSE(line.contains(QStringLiteral("mkdir"))) << ran.output.toStdString();
        for (const char *shell : {"/bin/dash", "/bin/bash"})
            RunAs(line, {}, 022, QLatin1String(shell));
    }
    EXPECT_EQ(QDir(shared.path())
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
              QStringList());
}

} // namespace
} // namespace records_test
