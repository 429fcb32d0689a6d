#include "platform/file_trust.h"

#include "platform/dialogs.h"
#include "platform/message_words.h"
#include "platform/recordfile.h"
#include "platform/test_hooks.h"
#include "records/as_account.h"
#include "support/access_list.h"
#include "support/hang_limit.h"
#include "support/traced_run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace
{

struct stat Made(uid_t owner, mode_t mode)
{
    struct stat info = {};
    info.st_uid = owner;
    info.st_mode = mode;
    return info;
}

// An account that is neither root nor the one running the tests.
uid_t Stranger()
{
    return ::geteuid() == 54321 ? 54322 : 54321;
}

TEST(FileTrustTest, OwnerAndWriteBitsDecideWhoElseMayChangeAFile)
{
    const uid_t self = ::geteuid();
    const uid_t installer = 4242;
    using Who = pf::Others::Who;
    struct Case {
        uid_t owner;
        mode_t mode;
        uid_t alsoTrusted;
        Who who;
    };
    const Case cases[] = {
        {self, S_IFREG | 0600, pf::kNoOtherOwner, Who::Nobody},
        {self, S_IFREG | 0644, pf::kNoOtherOwner, Who::Nobody},
        {0, S_IFREG | 0755, pf::kNoOtherOwner, Who::Nobody},
        {self, S_IFREG | 0660, pf::kNoOtherOwner, Who::ItsGroup},
        // With an access list the group bits are its mask: rw- lets a listed account write.
        {self, S_IFREG | 0664, pf::kNoOtherOwner, Who::ItsGroup},
        {self, S_IFREG | 0602, pf::kNoOtherOwner, Who::EveryAccount},
        {Stranger(), S_IFREG | 0600, pf::kNoOtherOwner, Who::ItsOwner},
        {installer, S_IFREG | 0755, installer, Who::Nobody},
        {installer, S_IFREG | 0755, pf::kNoOtherOwner, Who::ItsOwner},
        {self, S_IFDIR | 0755, pf::kNoOtherOwner, Who::Nobody},
        {self, S_IFDIR | 02775, pf::kNoOtherOwner, Who::ItsGroup},
    };
    for (const Case &c : cases) {
        const pf::Others answer = pf::OthersWhoMayChange(Made(c.owner, c.mode), c.alsoTrusted);
        SCOPED_TRACE(
            QStringLiteral("owner %1 mode %2").arg(c.owner).arg(c.mode, 0, 8).toStdString());
        EXPECT_EQ(answer.who, c.who);
        EXPECT_EQ(answer.where, pf::Others::Where::Itself);
        if (c.who == Who::ItsOwner)
            EXPECT_EQ(answer.owner, c.owner);
    }
}

// The words of each decision, as messages show them: of the thing itself, of its folder and of a
// folder on the way to it.
TEST(FileTrustTest, EachDecisionOfWhoElseMayChangeIsWordedApart)
{
    using Who = pf::Others::Who;
    using Where = pf::Others::Where;
    const auto others = [](Who who, Where where = Where::Itself, const char *part = "",
                           bool noSticky = false) {
        pf::Others made;
        made.who = who;
        made.where = where;
        made.owner = Stranger();
        made.part = QString::fromLatin1(part);
        made.noStickyBit = noSticky;
        return made;
    };
    const struct {
        pf::Others others;
        QString words;
    } cases[] = {
        {others(Who::Nobody), QString()},
        {others(Who::ItsOwner),
         QStringLiteral("it belongs to the account %1").arg(pf::AccountName(Stranger()))},
        {others(Who::ItsGroup), QStringLiteral("its group may change it")},
        {others(Who::EveryAccount), QStringLiteral("every account may change it")},
        {others(Who::ItsGroup, Where::ItsFolder),
         QStringLiteral("its folder may be changed by another account (its group may change it)")},
        {others(Who::EveryAccount, Where::OnTheWay, "/srv/x", true),
         QStringLiteral("the folder /srv/x above it may be changed by another account (every "
                        "account may change it, and it has no sticky bit)")},
        {others(Who::ALink, Where::OnTheWay, "/srv/way"),
         QStringLiteral("it is reached through the link /srv/way")},
        {others(Who::Unseen, Where::OnTheWay, "/srv/gone"),
         QStringLiteral("/srv/gone, on the way to it, could not be looked at")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pf::OthersWords(c.others), c.words);
    EXPECT_EQ(pf::OthersWords(others(Who::ItsGroup, Where::OnTheWay, "/srv/x", true).alone()),
              QStringLiteral("its group may change it"));
}

TEST(FileTrustTest, AFolderOthersMayWriteKeepsOnlyTrustedEntriesAndOnlyWithTheStickyBit)
{
    const uid_t self = ::geteuid();
    struct Case {
        struct stat folder;
        uid_t entryOwner;
        bool kept; // nobody else may put something else at the entry's name
    };
    const Case cases[] = {
        // A private folder keeps what is in it.
        {Made(self, S_IFDIR | 0700), self, true},
        // /tmp: everyone writes, the sticky bit keeps this account's own file in place...
        {Made(0, S_IFDIR | 01777), self, true},
        // ... but not a file another account owns, nor anything without the sticky bit.
        {Made(0, S_IFDIR | 01777), Stranger(), false},
        {Made(0, S_IFDIR | 02775), self, false},
        // A sticky folder of another account: its owner may rename anything in it.
        {Made(Stranger(), S_IFDIR | 01777), self, false},
        // A folder nobody else writes, of another account: its owner may still swap the entry.
        {Made(Stranger(), S_IFDIR | 0755), self, false},
        // Root's folder that nobody else writes keeps even another account's entry.
        {Made(0, S_IFDIR | 0755), Stranger(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("folder of %1, mode %2, entry of %3")
                         .arg(c.folder.st_uid)
                         .arg(c.folder.st_mode & 07777, 0, 8)
                         .arg(c.entryOwner)
                         .toStdString());
        const pf::Others others = pf::OthersWhoMayReplaceIn(c.folder, c.entryOwner);
        EXPECT_EQ(others.nobody(), c.kept);
        if (!c.kept)
            EXPECT_EQ(others.where, pf::Others::Where::ItsFolder);
    }
}

// A link with a second name in a folder others may write is followed under neither rule, even
// when it is this account's own and the folder keeps it by its sticky bit: where hard links are
// not protected anyone may give a link a second name, at a name its owner never chose.
TEST(FileTrustTest, ALinkWithASecondNameIsNotFollowed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QByteArray native = QFile::encodeName(folder);
    ASSERT_EQ(::chmod(native.constData(), 01777), 0);
    {
        QFile target(folder + QStringLiteral("/target.dat"));
        ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::symlink("target.dat", (native + "/one.dat").constData()), 0);
    ASSERT_EQ(::symlink("target.dat", (native + "/twice.dat").constData()), 0);
    ASSERT_EQ(::linkat(AT_FDCWD, (native + "/twice.dat").constData(), AT_FDCWD,
                       (native + "/again.dat").constData(), 0),
              0)
        << "this system gives no second name to a link";
    for (const pf::WalkRule rule : {pf::WalkRule::EveryPart, pf::WalkRule::LinksInSharedFolders}) {
        SCOPED_TRACE(rule == pf::WalkRule::EveryPart ? "every part" : "links in shared folders");
        const auto walk = [&](const char *name) {
            return pf::WalkTrustedPath(folder + u'/' + QLatin1String(name), pf::kNoOtherOwner,
                                       pf::MissingFolders::Leave, true, rule);
        };
        const pf::TrustedPath one = walk("one.dat");
        EXPECT_EQ(one.refused, QString());
        EXPECT_TRUE(one.exists);
        EXPECT_EQ(one.name, QByteArray("target.dat"));
        for (const char *name : {"twice.dat", "again.dat"}) {
            const pf::TrustedPath twice = walk(name);
            EXPECT_TRUE(twice.refused.contains(QStringLiteral("second name")) ||
                        twice.refused.contains(QStringLiteral("more than one name")))
                << name << ": " << twice.refused.toStdString();
            EXPECT_EQ(twice.folder, -1) << name;
            EXPECT_TRUE(twice.refusedPart.endsWith(QLatin1String(name))) << name;
        }
    }
}

// Whatever mode a caller asks for and whatever the umask, a file OpenInFolder makes is writable
// by its owner alone from the moment it has a name; only read is left as asked.
TEST(FileTrustTest, AFileIsMadeWithNoGroupOrOtherWrite)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const int folder = ::open(QFile::encodeName(dir.path()).constData(), O_PATH | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    const mode_t before = ::umask(0);
    const struct {
        mode_t umask, asked, made;
    } cases[] = {
        {000, 0666, 0644}, {002, 0666, 0644}, {022, 0666, 0644}, {077, 0666, 0600},
        {000, 0600, 0600}, {000, 0777, 0644}, {000, 0662, 0640},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("umask %1, asked %2")
                         .arg(c.umask, 3, 8, QLatin1Char('0'))
                         .arg(c.asked, 0, 8)
                         .toStdString());
        ::umask(c.umask);
        const int fd = pf::OpenInFolder(folder, "made", O_RDWR | O_CREAT | O_EXCL, c.asked);
        ASSERT_GE(fd, 0);
        struct stat info;
        ASSERT_EQ(::fstat(fd, &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.made);
        ::close(fd);
        ASSERT_EQ(::unlinkat(folder, "made", 0), 0);
    }
    ::umask(before);
    ::close(folder);
}

// A classmate in the class group keeps opening a name for writing in the class's folder (2775)
// while this account's program makes the file there over and over, asking for 0666 as a file the
// class will write is asked for, and narrows it to 0644 afterwards: under umask 002 or 000 the
// classmate never gets a descriptor that may write it.
TEST(FileTrustTest, AClassmateWatchingANameNeverGetsAWritableFileBeingMade)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as a classmate";
    constexpr uid_t kClassmate = 61661;
    constexpr gid_t kGroup = 61660;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray native = QFile::encodeName(dir.path());
    ASSERT_EQ(::chown(native.constData(), 0, kGroup), 0);
    ASSERT_EQ(::chmod(native.constData(), 02775), 0);
    const QByteArray name = native + "/STUDENTS.DAT";
    const int folder = ::open(native.constData(), O_PATH | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    for (const mode_t mask : {mode_t(002), mode_t(000)}) {
        SCOPED_TRACE(testing::Message() << "umask " << std::oct << mask);
        int stop[2], report[2];
        ASSERT_EQ(::pipe2(stop, O_CLOEXEC), 0);
        ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);
        const pid_t watcher = ::fork();
        if (watcher == 0) {
            ::close(stop[1]);
            ::close(report[0]);
            const gid_t groups[] = {kGroup};
            if (::setgroups(1, groups) != 0 || ::setresgid(kGroup, kGroup, kGroup) != 0 ||
                ::setresuid(kClassmate, kClassmate, kClassmate) != 0)
                ::_exit(3);
            long writable = 0;
            for (;;) {
                const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW);
                if (fd >= 0) {
                    ++writable;
                    ::close(fd);
                }
                pollfd ended = {stop[0], POLLIN, 0};
                if (::poll(&ended, 1, 0) != 0)
                    break;
            }
            (void)!::write(report[1], &writable, sizeof writable);
            ::_exit(0);
        }
        ::close(stop[0]);
        ::close(report[1]);
        const mode_t before = ::umask(mask);
        for (int made = 0; made < 2000; ++made) {
            const int fd =
                pf::OpenInFolder(folder, "STUDENTS.DAT", O_RDWR | O_CREAT | O_EXCL, 0666);
            ASSERT_GE(fd, 0);
            (void)!::write(fd, "Ann", 3);
            ASSERT_EQ(::fchmod(fd, 0644), 0);
            ::close(fd);
            ASSERT_EQ(::unlinkat(folder, "STUDENTS.DAT", 0), 0);
        }
        ::umask(before);
        ::close(stop[1]);
        long writable = -1;
        EXPECT_EQ(::read(report[0], &writable, sizeof writable), ssize_t(sizeof writable));
        ::close(report[0]);
        int status = 0;
        ASSERT_TRUE(pf::test::WaitForChild(watcher, &status));
        EXPECT_EQ(status, 0);
        EXPECT_EQ(writable, 0);
    }
    ::close(folder);
}

// umask 002 on a system of user-private groups gives every new file group write: a group whose
// one member is the owner is no other account, but a group of others is, and so is any account
// an access list lets write (then the group bits are the list's mask).
TEST(FileTrustTest, AGroupWhoseOneMemberIsTheOwnerIsTheOwnersOwn)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file to root's group";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray file = QFile::encodeName(dir.filePath(QStringLiteral("pemberic.ini")));
    QFile made(QFile::decodeName(file));
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.close();
    const auto answer = [&file](gid_t group, const QByteArray &list, bool withDescriptor) {
        EXPECT_EQ(::chown(file.constData(), 0, group), 0);
        EXPECT_EQ(::chmod(file.constData(), 0664), 0);
        ::removexattr(file.constData(), "system.posix_acl_access");
        if (!list.isEmpty()) {
            EXPECT_EQ(::setxattr(file.constData(), "system.posix_acl_access", list.constData(),
                                 size_t(list.size()), 0),
                      0);
        }
        const int fd = ::open(file.constData(), O_PATH | O_CLOEXEC);
        struct stat info;
        EXPECT_EQ(::fstat(fd, &info), 0);
        const QString why = pf::OthersWords(
            pf::OthersWhoMayChange(info, pf::kNoOtherOwner, withDescriptor ? fd : -1));
        ::close(fd);
        return why;
    };
    // Root's group: root alone belongs to it (the system's own accounts have groups of their own).
    EXPECT_EQ(answer(0, {}, true), QString());
    // Without the descriptor the access list is unknown, so the group bit counts.
    EXPECT_EQ(answer(0, {}, false), QStringLiteral("its group may change it"));
    // A listed account that may write, even with root's group.
    EXPECT_EQ(answer(0, test_support::AccessList({{61650, 6}}, 4, 6), true),
              QStringLiteral("its group may change it"));
    // A group the system does not know: whoever belongs to it may write.
    EXPECT_EQ(answer(61651, {}, true), QStringLiteral("its group may change it"));

    // The same for a folder on the way: ~/.config made 0775 by a desktop under umask 002.
    const QByteArray folder = QFile::encodeName(dir.filePath(QStringLiteral("config")));
    ASSERT_EQ(::mkdir(folder.constData(), 0775), 0);
    ASSERT_EQ(::chown(folder.constData(), 0, 0), 0);
    ASSERT_EQ(::chmod(folder.constData(), 0775), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    QFile settings(QFile::decodeName(folder) + QStringLiteral("/pemberic.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.close();
    EXPECT_EQ(pf::WalkTrustedPath(settings.fileName()).refused, QString());
    ASSERT_EQ(::chown(folder.constData(), 0, 61651), 0);
    ASSERT_EQ(::chmod(folder.constData(), 0775), 0);
    EXPECT_NE(pf::WalkTrustedPath(settings.fileName()).refused, QString());
}

} // namespace

namespace
{

// Whether a group is its owner's own is read from the system's account and group lists: each case
// is asked in a child of a mount namespace of its own, where lists of the case's stand in
// /etc/passwd and /etc/group. The group's write bit is the owner's own only where no other account
// is in the group: by the group's member list, by a second group entry with its number, or as the
// account's primary group.
TEST(FileTrustTest, AGroupIsTheOwnersOwnOnlyWhenNoOtherAccountIsInIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to put account and group lists of its own in place";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("pemberic.ini"));
    ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
    const QByteArray passwd = QFile::encodeName(dir.filePath(QStringLiteral("passwd")));
    const QByteArray group = QFile::encodeName(dir.filePath(QStringLiteral("group")));
    constexpr uid_t kAnn = 61700;
    const char *const kAccounts = "root:x:0:0::/root:/bin/sh\n"
                                  "ann:x:61700:61700::/home/ann:/bin/sh\n";
    const struct {
        const char *what;
        const char *passwd; // after root and ann
        const char *group;
        bool ownersOwn;
    } cases[] = {
        {"ann's private group", "", "ann:x:61700:\n", true},
        {"ann named a member of her own group", "", "ann:x:61700:ann\n", true},
        {"another member listed", "bob:x:61701:61701::/:/bin/sh\n", "ann:x:61700:bob\n", false},
        {"ann and another listed", "bob:x:61701:61701::/:/bin/sh\n", "ann:x:61700:ann,bob\n",
         false},
        {"a second entry with the number", "", "ann:x:61700:\nann2:x:61700:\n", false},
        {"another account's primary group", "bob:x:61701:61700::/:/bin/sh\n", "ann:x:61700:\n",
         false},
        {"a group the system does not know", "", "other:x:61799:\n", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile accounts(QFile::decodeName(passwd));
        ASSERT_TRUE(accounts.open(QIODevice::WriteOnly | QIODevice::Truncate));
        accounts.write(QByteArray(kAccounts) + c.passwd);
        accounts.close();
        QFile groups(QFile::decodeName(group));
        ASSERT_TRUE(groups.open(QIODevice::WriteOnly | QIODevice::Truncate));
        groups.write(QByteArray("root:x:0:\n") + c.group);
        groups.close();
        const records_test::ChildReport report = records_test::RunInChild([&] {
            if (::unshare(CLONE_NEWNS) != 0 ||
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount(passwd.constData(), "/etc/passwd", nullptr, MS_BIND, nullptr) != 0 ||
                ::mount(group.constData(), "/etc/group", nullptr, MS_BIND, nullptr) != 0) {
                pf::MsgBox(QStringLiteral("no namespace: ") +
                           QString::fromLocal8Bit(std::strerror(errno)));
                return false;
            }
            const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
            struct stat info = {};
            info.st_uid = kAnn;
            info.st_gid = kAnn;
            info.st_mode = S_IFREG | 0664;
            pf::MsgBox(QStringLiteral("<") +
                       pf::OthersWords(pf::OthersWhoMayChange(info, kAnn, fd)) +
                       QStringLiteral(">"));
            return fd >= 0;
        });
        if (report.output.contains(QStringLiteral("no namespace: ")))
            GTEST_SKIP() << "a mount namespace of its own cannot be made here: "
                         << report.output.toStdString();
        ASSERT_TRUE(report.output.contains(QStringLiteral("result:done")))
            << report.output.toStdString();
        EXPECT_EQ(report.output.contains(QStringLiteral("<>")), c.ownersOwn)
            << report.output.toStdString();
        EXPECT_EQ(report.output.contains(QStringLiteral("<its group may change it>")), !c.ownersOwn)
            << report.output.toStdString();
    }
}

} // namespace

namespace
{

// The classroom as accounts meet it: a teacher's and a student's account in one group, folders
// made by root, and every walk made in a forked child as the account, with umask 002.
class WalkTrustedPathTest : public testing::Test
{
  protected:
    static constexpr uid_t kTeacher = 61641, kStudent = 61642;
    static constexpr gid_t kGroup = 61640;

    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to act as other accounts";
        ASSERT_TRUE(dir_.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0755), 0);
    }

    QString path(const char *name) const { return dir_.filePath(QLatin1String(name)); }
    void folder(const char *name, uid_t owner, mode_t mode) const
    {
        ASSERT_TRUE(QDir().mkpath(path(name)));
        own(name, owner, mode);
    }
    void file(const char *name, uid_t owner, mode_t mode) const
    {
        QFile made(path(name));
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        own(name, owner, mode);
    }
    void own(const char *name, uid_t owner, mode_t mode) const
    {
        ASSERT_EQ(::lchown(QFile::encodeName(path(name)).constData(), owner, kGroup), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path(name)).constData(), mode), 0);
    }
    // A link made by the account.
    void link(const char *name, const QString &target, uid_t owner) const
    {
        ASSERT_TRUE(QFile::link(target, path(name)));
        ASSERT_EQ(::lchown(QFile::encodeName(path(name)).constData(), owner, kGroup), 0);
    }

    // A second name of what is at `name` (a link's own, not what it leads to).
    void secondName(const char *name, const char *second) const
    {
        ASSERT_EQ(::linkat(AT_FDCWD, QFile::encodeName(path(name)).constData(), AT_FDCWD,
                           QFile::encodeName(path(second)).constData(), 0),
                  0);
    }

    // The walk as the account sees it: "trusted: <name>" with "exists" or "missing", or
    // "refused: <why>", or "error: <errno>".
    static QString Walk(const QString &path, uid_t account,
                        pf::MissingFolders missing = pf::MissingFolders::Leave,
                        pf::WalkRule rule = pf::WalkRule::EveryPart, const QString &home = {})
    {
        return SaidAs(account, home, [&] {
            const pf::TrustedPath walked =
                pf::WalkTrustedPath(path, pf::kNoOtherOwner, missing, true, rule);
            if (!walked.refused.isEmpty())
                return QStringLiteral("refused: ") + walked.refused + QStringLiteral(" / mend: ") +
                       walked.mend +
                       (walked.mend.isEmpty()
                            ? QString()
                            : QStringLiteral(" / by: ") + pf::MendRunner(walked.mendBy));
            if (walked.error != 0)
                return QStringLiteral("error: %1").arg(walked.error);
            return QStringLiteral("trusted: ") + QString::fromUtf8(walked.name) +
                   (walked.exists ? QStringLiteral(" exists") : QStringLiteral(" missing"));
        });
    }

    // What `say` answers in a forked child run as the account, with umask 002 (and `home` as its
    // HOME, when given).
    static QString SaidAs(uid_t account, const QString &home, const std::function<QString()> &say)
    {
        const records_test::ChildReport report = records_test::RunInChild(
            [&] {
                ::umask(002);
                if (!home.isEmpty())
                    qputenv("HOME", QFile::encodeName(home));
                pf::MsgBox(say());
                return true;
            },
            records_test::Account{account, kGroup, {kGroup}});
        const qsizetype at = report.output.indexOf(QStringLiteral("message:"));
        return at < 0 ? report.output
                      : report.output.mid(at + 8, report.output.indexOf(u'\n', at) - at - 8);
    }

    // A path under the folder, and the answer its walk should give.
    struct WalkCase {
        const char *path;
        const char *expected; // the start of the answer
        const char *also;     // a part of it, or empty
    };
    template <size_t N>
    void ExpectWalks(const WalkCase (&cases)[N], uid_t account, pf::WalkRule rule) const
    {
        for (const WalkCase &c : cases) {
            SCOPED_TRACE(c.path);
            const QString answer = Walk(path(c.path), account, pf::MissingFolders::Leave, rule);
            EXPECT_TRUE(answer.startsWith(QLatin1String(c.expected))) << answer.toStdString();
            EXPECT_TRUE(answer.contains(QLatin1String(c.also))) << answer.toStdString();
        }
    }

    QTemporaryDir dir_;
};

TEST_F(WalkTrustedPathTest, EveryPartIsTrustedOnlyWhenNobodyElseMayChangeIt)
{
    folder("teacher", kTeacher, 0755);
    file("teacher/own.ini", kTeacher, 0600);
    file("teacher/group.ini", kTeacher, 0660);
    folder("sticky", 0, 03775); // an old class folder, which the class writes
    file("sticky/teacher.ini", kTeacher, 0600);
    file("sticky/student.ini", kStudent, 0600);
    folder("setgid", 0, 02775); // a class's folder the class may write, without the sticky bit
    file("setgid/teacher.ini", kTeacher, 0600);
    folder("student", kStudent, 0700);
    file("student/private", kStudent, 0600);
    link("teacher/link.ini", path("teacher/own.ini"), kTeacher);         // the teacher's own
    link("sticky/planted.ini", path("teacher/own.ini"), kStudent);       // at a name of the class
    link("sticky/sub", path("student"), kStudent);                       // a folder part
    link("teacher/through", path("sticky/teacher.ini"), kTeacher);       // into the sticky folder
    link("sticky/teacherlink", QStringLiteral("teacher.ini"), kTeacher); // relative, in place

    const WalkCase cases[] = {
        {"teacher/own.ini", "trusted: own.ini exists", ""},
        {"teacher/none.ini", "trusted: none.ini missing", ""},
        {"teacher/group.ini", "refused: its group may change it", "chmod go-w"},
        {"sticky/teacher.ini", "trusted: teacher.ini exists", ""},
        {"sticky/none.ini", "trusted: none.ini missing", ""},
        {"sticky/student.ini", "refused: it belongs to the account", ""},
        {"setgid/teacher.ini", "refused: the folder", "no sticky bit"},
        {"setgid/none.ini", "refused: the folder", "chmod go-w"},
        {"teacher/link.ini", "trusted: own.ini exists", ""},
        {"sticky/planted.ini", "refused: it is reached through the link", "61642"},
        {"sticky/sub/private", "refused: it is reached through the link", "sub"},
        {"teacher/through", "trusted: teacher.ini exists", ""},
        {"sticky/teacherlink", "trusted: teacher.ini exists", ""},
        {"teacher/../sticky/teacher.ini", "trusted: teacher.ini exists", ""},
        {"teacher/own.ini/x", "error: 20", ""}, // ENOTDIR
        {"teacher/missing/x.ini", "error: 2", ""},
    };
    ExpectWalks(cases, kTeacher, pf::WalkRule::EveryPart);
    // Each mend names who runs it, the owner of what it changes; a file another account owns,
    // which may be a second name of any file, gets none.
    const struct {
        const char *path;
        QString ends;
    } mends[] = {
        {"teacher/group.ini",
         QStringLiteral(" / by: the account %1, who owns it,").arg(pf::AccountName(kTeacher))},
        {"setgid/none.ini", QStringLiteral(" / by: root")},
        {"sticky/student.ini", QStringLiteral(" / mend: ")},
    };
    for (const auto &m : mends)
        EXPECT_TRUE(Walk(path(m.path), kTeacher).endsWith(m.ends))
            << m.path << ": " << Walk(path(m.path), kTeacher).toStdString();
    // The student, walking into the teacher's folder, trusts nothing there.
    EXPECT_TRUE(
        Walk(path("teacher/own.ini"), kStudent).startsWith(QStringLiteral("refused: the folder")));
}

// A folder others may write is mended by taking their write away where it is of the account's
// own home, or a class's (setgid: only its owner makes names in a class folder), and given the
// sticky bit anywhere else (a folder others share by design, that keeps each name its owner's).
TEST_F(WalkTrustedPathTest, AClassFolderIsMendedByTakingOthersWriteAway)
{
    folder("home", kTeacher, 0755);
    folder("home/class", kTeacher, 02770);
    folder("home/open", kTeacher, 0770);
    folder("shared", kTeacher, 0777);
    folder("class", kTeacher, 02770);
    const struct {
        const char *path;
        const char *mend;
    } cases[] = {
        {"home/class/RECORDS.DAT", "chmod go-w "},
        {"home/open/notes", "chmod go-w "},
        {"shared/notes", "chmod +t "},
        {"class/RECORDS.DAT", "chmod go-w "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const QString answer = Walk(path(c.path), kTeacher, pf::MissingFolders::Leave,
                                    pf::WalkRule::EveryPart, path("home"));
        const QString folder = QFileInfo(path(c.path)).path();
        EXPECT_TRUE(answer.contains(QLatin1String(" / mend: ") + QLatin1String(c.mend) +
                                    pf::ShellWord(folder)))
            << answer.toStdString();
    }
}

// Missing folders are made, owner-only, only where the walk trusts what is made: nothing is made
// in a folder others may rename in.
TEST_F(WalkTrustedPathTest, MissingFoldersAreMadeOnlyWhereTheyStayTheAccounts)
{
    folder("home", kTeacher, 0755);
    folder("setgid", 0, 02775);
    EXPECT_EQ(Walk(path("home/.config/Pemberic/pemberic.ini"), kTeacher, pf::MissingFolders::Make),
              QStringLiteral("trusted: pemberic.ini missing"));
    for (const char *made : {"home/.config", "home/.config/Pemberic"}) {
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(path(made)).constData(), &st), 0) << made;
        EXPECT_EQ(st.st_mode & 07777, 0700u) << made;
        EXPECT_EQ(st.st_uid, kTeacher) << made;
    }
    EXPECT_TRUE(Walk(path("setgid/sub/x.ini"), kTeacher, pf::MissingFolders::Make)
                    .startsWith(QStringLiteral("refused: the folder")));
    EXPECT_FALSE(QFile::exists(path("setgid/sub")));
}

// A folder the class shares by design is walked through, and only its links are judged: one
// that another member planted there is not followed, nor a second name given to a link; links
// of this account, of the folder's owner and of root are. So in a folder nobody else may change
// now (a class folder closed since): another member's link there, from before, is not followed.
TEST_F(WalkTrustedPathTest, InASharedFolderOnlyLinksOfTrustedAccountsAreFollowed)
{
    folder("teacher", kTeacher, 0755);
    file("teacher/own.ini", kTeacher, 0600);
    folder("shared", 0, 02775); // group-writable, no sticky bit: EveryPart refuses it
    file("shared/teacher.dat", kTeacher, 0660);
    file("shared/student.dat", kStudent, 0660);
    link("shared/planted.dat", path("teacher/own.ini"), kStudent);
    link("shared/byroot.dat", path("teacher/own.ini"), 0);
    link("shared/mine.dat", path("teacher/own.ini"), kTeacher);
    link("shared/twice.dat", path("teacher/own.ini"), kTeacher);
    secondName("shared/twice.dat", "shared/again.dat");
    link("shared/sub", path("teacher"), kStudent);
    link("shared/dangling.dat", path("teacher/none.ini"), kTeacher);
    link("teacher/students.dat", path("shared/student.dat"), kStudent);

    const WalkCase cases[] = {
        {"shared/teacher.dat", "trusted: teacher.dat exists", ""},
        {"shared/student.dat", "trusted: student.dat exists", ""},
        {"shared/none.dat", "trusted: none.dat missing", ""},
        {"shared/planted.dat", "refused: it is a link that the account", "shared/planted.dat"},
        {"shared/sub/own.ini", "refused: it is a link that the account", "shared/sub,"},
        {"shared/twice.dat", "refused: it is a link with more than one name", "twice.dat"},
        {"shared/byroot.dat", "trusted: own.ini exists", ""},
        {"shared/mine.dat", "trusted: own.ini exists", ""},
        {"shared/dangling.dat", "trusted: none.ini missing", ""},
        {"teacher/students.dat", "refused: it is reached through the link", "61642"},
    };
    ExpectWalks(cases, kTeacher, pf::WalkRule::LinksInSharedFolders);
    EXPECT_TRUE(Walk(path("shared/teacher.dat"), kTeacher).startsWith(QStringLiteral("refused")));
}

// Past the folder the path's own name is in, when others may change it (the class folder: here
// the teacher's, the class group's, 3775), only folders and links of root, of this account and
// of that folder's owner are walked, below it or wherever a link leads: a folder a student made,
// under the class folder or elsewhere, stops another student's walk, whoever made the link.
TEST_F(WalkTrustedPathTest, PastASharedClassFolderOnlyItsOwnersFoldersAndLinksAreWalked)
{
    constexpr uid_t kClassmate = 61643;
    folder("class", kTeacher, 03775);
    folder("class/made", kStudent, 02775);
    file("class/made/x.dat", kStudent, 0664);
    folder("class/sub", kTeacher, 02775);
    file("class/sub/y.dat", kTeacher, 0664);
    folder("elsewhere", kStudent, 0755);
    file("elsewhere/z.dat", kStudent, 0664);
    link("class/RECORDS.DAT", QStringLiteral("made/x.dat"), kTeacher);
    link("class/ok.dat", QStringLiteral("sub/y.dat"), kTeacher);
    link("class/away.dat", path("elsewhere/z.dat"), kTeacher);
    link("class/sub/inner.dat", QStringLiteral("y.dat"), kStudent);
    link("class/deep.dat", QStringLiteral("sub/inner.dat"), kTeacher);

    const WalkCase cases[] = {
        {"class/RECORDS.DAT", "refused: it is reached through a folder that the account 61642",
         "class/made, under the folder"},
        {"class/away.dat", "refused: it is reached through a folder that the account 61642",
         "elsewhere,"},
        {"class/deep.dat", "refused: it is a link that the account 61642", "sub/inner.dat"},
        {"class/ok.dat", "trusted: y.dat exists", ""},
        {"class/made", "trusted: made exists", ""}, // what the walk ends on is the caller's
    };
    ExpectWalks(cases, kClassmate, pf::WalkRule::LinksInSharedFolders);
    // The student who made them walks its own folders.
    EXPECT_EQ(Walk(path("class/RECORDS.DAT"), kStudent, pf::MissingFolders::Leave,
                   pf::WalkRule::LinksInSharedFolders),
              QStringLiteral("trusted: x.dat exists"));
}

// Where a path leads as the walk follows it, for a caller that judges the folders on the way
// itself (a student's install through a link): links of this account's and root's are followed,
// whoever's folder they lead into; another account's link, or a second name of a link, stops the
// walk at that link; a part that is not there, or may not be looked at, keeps the rest as given.
TEST_F(WalkTrustedPathTest, TheWayAPathLeadsFollowsOnlyTrustedLinksAndKeepsAMissingTail)
{
    folder("class", kTeacher, 03775);
    folder("class/Program", kTeacher, 0755);
    folder("teacher", kTeacher, 0700);
    folder("student", kStudent, 0755);
    link("student/p", path("class/Program"), kStudent);
    link("student/byroot", QStringLiteral("../class"), 0);
    link("class/theirs", QStringLiteral("Program"), kTeacher);
    link("student/q", path("class/theirs"), kStudent);
    link("student/twice", path("class/Program"), kStudent);
    secondName("student/twice", "student/again");

    const struct {
        const char *path;
        const char *expected; // the way, from the folder's real path
    } cases[] = {
        {"student/p", "way: D/class/Program"},
        {"student/p/new/more", "way: D/class/Program/new/more"},
        {"student/p/../x", "way: D/class/x"}, // ".." after a link is the folder's own
        {"student/byroot/Program", "way: D/class/Program"},
        {"class/theirs", "stopped: D/class/theirs"},
        {"student/q/new", "stopped: D/class/theirs"},
        {"student/again", "stopped: D/student/again"},
        {"teacher/x/y", "way: D/teacher/x/y"}, // not to be looked into
    };
    const QString real = QDir(dir_.path()).canonicalPath();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const QString answer = SaidAs(kStudent, {}, [&] {
            const pf::WalkedWay way = pf::WhereTheWalkLeads(path(c.path));
            return (way.stopped ? QStringLiteral("stopped: ") : QStringLiteral("way: ")) + way.path;
        });
        EXPECT_EQ(answer,
                  QString(QLatin1String(c.expected)).replace(QStringLiteral("D/"), real + u'/'));
    }
}

// A link the teacher made in the teacher's own folder (2755) into a folder the class shares
// (3775): walking from the teacher's own folder makes no shared folder further on trusted. What a
// student made there, a folder or a link, is not walked, by an absolute link or a relative one;
// what the folder's owner or the teacher made is.
TEST_F(WalkTrustedPathTest, AFolderOthersShareMetThroughALinkJudgesWhatIsPastIt)
{
    folder("teacher", kTeacher, 02755);
    file("teacher/private", kTeacher, 0600);
    folder("net", 0, 03775);
    folder("net/sub", kStudent, 0755);
    link("net/sub/RECORDS.DAT", path("teacher/private"), kStudent);
    link("net/planted", path("teacher/private"), kStudent);
    folder("net/own", kTeacher, 02775);
    file("net/own/RECORDS.DAT", kTeacher, 0664);
    link("teacher/RECORDS.DAT", path("net/sub/RECORDS.DAT"), kTeacher);
    link("teacher/relative.dat", QStringLiteral("../net/sub/RECORDS.DAT"), kTeacher);
    link("teacher/planted.dat", path("net/planted"), kTeacher);
    link("teacher/own.dat", path("net/own/RECORDS.DAT"), kTeacher);

    const WalkCase cases[] = {
        {"teacher/RECORDS.DAT", "refused: it is reached through a folder that the account 61642",
         "net/sub, under the folder"},
        {"teacher/relative.dat", "refused: it is reached through a folder that the account 61642",
         "net/sub, under the folder"},
        {"teacher/planted.dat", "refused: it is a link that the account 61642", "net/planted"},
        {"teacher/own.dat", "trusted: RECORDS.DAT exists", ""},
    };
    ExpectWalks(cases, kTeacher, pf::WalkRule::LinksInSharedFolders);
}

} // namespace

// A file removed and a new one made at its name may get the freed inode number: a pipe, or
// another account's file, in the place of the file the walk looked at is not that file.
// The program a message tells another account to run (the teacher, say, where a student's run was
// refused) lies on a way that neither the refused account nor anyone else but that account and
// root could change, down to the last folder: a folder above the class's that a student owns
// could swap the class for a tree of the student's before the teacher types the command.
TEST(FileTrustTest, ACommandForAnotherAccountNamesOnlyAWayNobodyElseMayChange)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving folders to other accounts needs root";
    const uid_t teacher = Stranger();
    const uid_t student = teacher + 1;
    using Who = pf::Others::Who;
    struct Case {
        const char *what;
        uid_t aboveOwner;
        mode_t aboveMode;
        uid_t programOwner;
        mode_t toolMode;
        bool linkOnTheWay;
        Who who;          // who else may change the way; Nobody: the path may be printed
        const char *part; // the part of the way that says so, under the test's folder; "": the tool
    };
    const Case cases[] = {
        {"the teacher's own folders", teacher, 0755, teacher, 0755, false, Who::Nobody, ""},
        {"root's folder above the teacher's", 0, 0755, teacher, 0755, false, Who::Nobody, ""},
        {"a sticky folder everyone may write", 0, 01777, teacher, 0755, false, Who::Nobody, ""},
        {"a student's folder above the class", student, 0755, teacher, 0755, false, Who::ItsOwner,
         "above"},
        {"a folder everyone may write, without the sticky bit", 0, 0777, teacher, 0755, false,
         Who::EveryAccount, "above"},
        {"a student's program folder in a sticky folder", 0, 01777, student, 0755, false,
         Who::ItsOwner, "above/Program"},
        {"a tool every account may change", teacher, 0755, teacher, 0757, false, Who::EveryAccount,
         ""},
        {"a link on the way", teacher, 0755, teacher, 0755, true, Who::ALink, "way"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir top;
        ASSERT_TRUE(top.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(top.path()).constData(), 0755), 0);
        const QByteArray above = QFile::encodeName(top.filePath(QStringLiteral("above")));
        const QByteArray program = above + "/Program";
        const QByteArray tool = program + "/pemberic-class";
        ASSERT_EQ(::mkdir(above.constData(), 0700), 0);
        ASSERT_EQ(::mkdir(program.constData(), 0755), 0);
        ASSERT_TRUE(QFile(QFile::decodeName(tool)).open(QIODevice::WriteOnly));
        ASSERT_EQ(::chown(tool.constData(), c.programOwner, c.programOwner), 0);
        ASSERT_EQ(::chmod(tool.constData(), c.toolMode), 0);
        ASSERT_EQ(::chown(program.constData(), c.programOwner, c.programOwner), 0);
        ASSERT_EQ(::chown(above.constData(), c.aboveOwner, c.aboveOwner), 0);
        ASSERT_EQ(::chmod(above.constData(), c.aboveMode), 0);
        QByteArray named = tool;
        if (c.linkOnTheWay) {
            named =
                QFile::encodeName(top.filePath(QStringLiteral("way"))) + "/Program/pemberic-class";
            ASSERT_EQ(::symlink(above.constData(),
                                QFile::encodeName(top.filePath(QStringLiteral("way"))).constData()),
                      0);
        }
        const pf::Others way = pf::OthersWhoMayChangeTheWayTo(QFile::decodeName(named), teacher);
        EXPECT_EQ(way.who, c.who);
        if (*c.part == '\0') {
            EXPECT_EQ(way.where, pf::Others::Where::Itself);
        } else {
            EXPECT_EQ(way.where, pf::Others::Where::OnTheWay);
            EXPECT_EQ(way.part, top.filePath(QString::fromLatin1(c.part)));
        }
        // Asked by the student whose run was refused, which trusts its own folders elsewhere.
        const QString asked = QFile::decodeName(named);
        const auto report = records_test::RunInChild(
            [&] { return pf::OthersWhoMayChangeTheWayTo(asked, teacher).nobody(); },
            {student, student, {}});
        EXPECT_EQ(report.output.toStdString(),
                  c.who == Who::Nobody ? "result:done\n" : "result:refused\n");
    }
    EXPECT_FALSE(
        pf::OthersWhoMayChangeTheWayTo(QStringLiteral("Program/pemberic-class"), 0).nobody())
        << "a way from wherever the account stands is no way at all";
}

TEST(FileTrustTest, AnotherKindOrOwnerOnTheWalkedInodeIsNotWhatTheWalkFound)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray pipePath = QFile::encodeName(dir.filePath(QStringLiteral("pipe")));
    ASSERT_EQ(::mkfifo(pipePath.constData(), 0600), 0);
    const int fd = ::open(pipePath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct stat pipe = {};
    ASSERT_EQ(::fstat(fd, &pipe), 0);
    struct stat info = {};
    EXPECT_TRUE(pf::IsWhatTheWalkFound(fd, pipe, &info));

    struct stat regularFile = pipe; // what the walk saw before the name was made anew
    regularFile.st_mode = S_IFREG | 0644;
    EXPECT_FALSE(pf::IsWhatTheWalkFound(fd, regularFile, &info));
    struct stat someoneElses = pipe;
    someoneElses.st_uid = pipe.st_uid + 1;
    EXPECT_FALSE(pf::IsWhatTheWalkFound(fd, someoneElses, &info));
    ::close(fd);
}

// One file is one device and one inode: the same inode number on another file system (a
// class folder mounted beside the account's own) is another file.
TEST(FileTrustTest, TheSameInodeOnAnotherDeviceIsAnotherFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("file"));
    ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly));
    struct stat file = {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &file), 0);
    struct stat elsewhere = file;
    elsewhere.st_dev = file.st_dev + 1;
    struct stat another = file;
    another.st_ino = file.st_ino + 1;
    EXPECT_TRUE(pf::SameFile(file, file));
    EXPECT_FALSE(pf::SameFile(file, elsewhere));
    EXPECT_FALSE(pf::SameFile(elsewhere, file));
    EXPECT_FALSE(pf::SameFile(file, another));

    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct stat info = {};
    EXPECT_TRUE(pf::IsWhatTheWalkFound(fd, file, &info));
    EXPECT_FALSE(pf::IsWhatTheWalkFound(fd, elsewhere, &info));
    ::close(fd);
}

// However many entries others put in a folder, a listing sees every one of them, each once; it
// stops sooner only where the caller says so.
TEST(FileTrustTest, AFolderIsListedToItsEnd)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const int folder =
        ::open(QFile::encodeName(dir.path()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    constexpr int kFiles = 12000;
    for (int i = 0; i < kFiles; ++i) {
        const QByteArray name = "f" + QByteArray::number(i);
        const int fd = ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0) << name.constData();
        ::close(fd);
    }
    std::vector<bool> seen(kFiles);
    int looked = 0;
    EXPECT_EQ(pf::EachEntryIn(folder,
                              [&](const QByteArray &name) {
                                  bool number = false;
                                  const int i = name.mid(1).toInt(&number);
                                  EXPECT_TRUE(name.startsWith('f') && number && i >= 0 &&
                                              i < kFiles && !seen[size_t(i)])
                                      << name.constData();
                                  if (number && i >= 0 && i < kFiles)
                                      seen[size_t(i)] = true;
                                  ++looked;
                                  return true;
                              }),
              kFiles);
    EXPECT_EQ(looked, kFiles);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), kFiles);
    int stopped = 0;
    EXPECT_EQ(pf::EachEntryIn(folder, [&](const QByteArray &) { return ++stopped < 3; }), 3);
    EXPECT_EQ(stopped, 3);
    ::close(folder);
    EXPECT_EQ(pf::EachEntryIn(folder, [](const QByteArray &) { return true; }), -1);
    EXPECT_EQ(errno, EBADF);
}

// A loop of links ends the walk with ELOOP, as the system ends one, rather than walking on. The
// walk runs in a child, so that one that never ends is seen as such.
TEST(FileTrustTest, ALoopOfLinksEndsTheWalk)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("b")), dir.filePath(QStringLiteral("a"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("b"))));
    const QString path = dir.filePath(QStringLiteral("a"));
    const records_test::ChildReport report = records_test::RunInChild([&] {
        pf::MsgBox(QStringLiteral("error %1").arg(pf::WalkTrustedPath(path).error));
        return true;
    });
    ASSERT_TRUE(report.finished) << "the walk did not end: " << report.output.toStdString();
    EXPECT_TRUE(report.output.contains(QStringLiteral("error %1").arg(ELOOP)))
        << report.output.toStdString();
}

// What was seen at a name decides what is opened: a pipe, a folder or a link seen there is never
// opened as a file, even where opening it would work, and a folder is opened only where one is
// asked for.
TEST(FileTrustTest, OnlyARegularFileSeenAtTheNameIsOpened)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const int folder =
        ::open(QFile::encodeName(dir.path()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    ASSERT_EQ(::mkfifoat(folder, "pipe", 0600), 0);
    ASSERT_EQ(::mkdirat(folder, "sub", 0700), 0);
    ASSERT_EQ(::symlinkat("sub", folder, "link"), 0);
    const struct {
        const char *name;
        int flags;
        int error; // 0: opened
    } cases[] = {
        {"pipe", O_RDONLY, ENXIO},          {"sub", O_RDONLY, EISDIR},
        {"link", O_RDONLY, ELOOP},          {"link", O_RDONLY | O_DIRECTORY, ELOOP},
        {"sub", O_RDONLY | O_DIRECTORY, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        struct stat seen = {};
        ASSERT_EQ(::fstatat(folder, c.name, &seen, AT_SYMLINK_NOFOLLOW), 0);
        QString problem;
        const int fd = pf::OpenWhatWasSeen(folder, c.name, seen, c.flags, &problem);
        const int error = errno;
        if (c.error == 0) {
            EXPECT_GE(fd, 0) << problem.toStdString();
        } else {
            EXPECT_EQ(fd, -1);
            EXPECT_EQ(error, c.error);
            EXPECT_FALSE(problem.isEmpty());
        }
        if (fd >= 0)
            ::close(fd);
    }
    // Nor does opening the name itself follow a link there, to a file or a folder.
    ASSERT_TRUE(QFile(dir.filePath(QStringLiteral("file"))).open(QIODevice::WriteOnly));
    ASSERT_EQ(::symlinkat("file", folder, "filelink"), 0);
    EXPECT_EQ(pf::OpenInFolder(folder, "filelink", O_RDONLY), -1);
    EXPECT_EQ(errno, ELOOP);
    EXPECT_EQ(pf::OpenInFolder(folder, "link", O_RDONLY | O_DIRECTORY), -1);
    EXPECT_EQ(errno, ENOTDIR) << "a link is no folder";
    ::close(folder);
}

// A name is opened without waiting on what is there: a pipe nobody writes, swapped in for a file
// after it was looked at, gives a descriptor at once (for reading) or a refusal (for writing,
// nobody reading it), never a wait. The opens run in a child, so that a wait is seen as one.
TEST(FileTrustTest, OpeningANameNeverWaitsOnAPipe)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray path = QFile::encodeName(dir.path());
    ASSERT_EQ(::mkfifo((path + "/pipe").constData(), 0600), 0);
    const records_test::ChildReport report = records_test::RunInChild([&] {
        const int folder = ::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const int reading = pf::OpenInFolder(folder, "pipe", O_RDONLY);
        const int writing = pf::OpenInFolder(folder, "pipe", O_WRONLY);
        const int error = errno;
        pf::MsgBox(QStringLiteral("reading %1, writing %2 (%3)")
                       .arg(reading >= 0 ? QStringLiteral("opened") : QStringLiteral("refused"),
                            writing >= 0 ? QStringLiteral("opened") : QStringLiteral("refused"))
                       .arg(error));
        return true;
    });
    ASSERT_TRUE(report.finished) << "the open waited on the pipe: " << report.output.toStdString();
    EXPECT_TRUE(report.output.contains(QStringLiteral("reading opened")))
        << report.output.toStdString();
}

namespace
{

// The second-name rule is one open: a file with a second name is never opened, whoever owns it
// and wherever the other name is, also when the name is given between the look and the open;
// a folder's own links are no second names.
TEST(FileTrustTest, AFileWithASecondNameIsNeverOpenedWhoeverOwnsIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray native = QFile::encodeName(dir.path());
    const int folder = ::open(native.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    ASSERT_TRUE(QFile(dir.filePath(QStringLiteral("RECORDS.DAT"))).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    struct stat seen;
    ASSERT_EQ(::fstatat(folder, "RECORDS.DAT", &seen, AT_SYMLINK_NOFOLLOW), 0);
    struct stat sub;
    ASSERT_EQ(::fstatat(folder, "sub", &sub, AT_SYMLINK_NOFOLLOW), 0);
    EXPECT_FALSE(pf::HasSecondName(seen));
    EXPECT_FALSE(pf::HasSecondName(sub)) << "a folder has " << sub.st_nlink << " links";

    QString problem;
    int fd = pf::OpenOneNamed(folder, "RECORDS.DAT", seen, O_RDWR, &problem);
    EXPECT_GE(fd, 0) << problem.toStdString();
    ::close(fd);

    // Given a second name after the look: refused once open.
    ASSERT_EQ(::linkat(folder, "RECORDS.DAT", folder, "sub/keep", 0), 0);
    fd = pf::OpenOneNamed(folder, "RECORDS.DAT", seen, O_RDWR, &problem);
    EXPECT_EQ(fd, -1);
    EXPECT_EQ(errno, EMLINK);
    EXPECT_TRUE(problem.contains(QStringLiteral("it has 2 names"))) << problem.toStdString();
    // Seen with it: never opened.
    ASSERT_EQ(::fstatat(folder, "RECORDS.DAT", &seen, AT_SYMLINK_NOFOLLOW), 0);
    EXPECT_TRUE(pf::HasSecondName(seen));
    problem.clear();
    EXPECT_EQ(pf::OpenOneNamed(folder, "RECORDS.DAT", seen, O_RDONLY, &problem), -1);
    EXPECT_EQ(errno, EMLINK);
    EXPECT_EQ(problem, pf::SecondNameReason(seen));
    // Seen with it, and left with one name by the time of the open: still never opened.
    ASSERT_EQ(::unlinkat(folder, "sub/keep", 0), 0);
    EXPECT_EQ(pf::OpenOneNamed(folder, "RECORDS.DAT", seen, O_RDONLY, &problem), -1);
    EXPECT_EQ(errno, EMLINK);
    ::close(folder);
}

// The one flush of a folder opens the folder itself for it, so that the walk's O_PATH descriptor
// (which fsync refuses) is flushed too, and says when it fails.
TEST(FileTrustTest, AFolderIsFlushedThroughTheWalksDescriptor)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const int folder =
        ::open(QFile::encodeName(dir.path()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    EXPECT_NE(::fsync(folder), 0) << "fsync takes an O_PATH descriptor here";
    EXPECT_EQ(pf::FlushFolder(folder), 0);
    ::close(folder);
    EXPECT_EQ(pf::FlushFolder(folder), EBADF);
}

// The flush is the folder's own, as the system sees it: run again under strace, this test's
// FlushFolder of a folder named to it gives an fsync whose descriptor strace names as that
// folder, and which succeeds.
TEST(FileTrustTest, TheFlushOfAFolderIsAnFsyncOfThatFolder)
{
    if (const char *folderPath = std::getenv("PEMBERIC_FLUSH_THIS_FOLDER")) {
        const int folder = ::open(folderPath, O_PATH | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(folder, 0);
        EXPECT_EQ(pf::FlushFolder(folder), 0);
        ::close(folder);
        return;
    }
    if (::access("/usr/bin/strace", X_OK) != 0)
        GTEST_SKIP() << "strace is not installed (scripts/install-deps.sh installs it)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("flushed"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const pf::test::TracedRun run = pf::test::RunTraced(
        QStringLiteral("FileTrustTest.TheFlushOfAFolderIsAnFsyncOfThatFolder"),
        QStringLiteral("PEMBERIC_FLUSH_THIS_FOLDER"), folder, QStringLiteral("fsync,fdatasync"),
        dir.filePath(QStringLiteral("trace")));
    ASSERT_TRUE(run.ended) << run.output.toStdString();
    const QString &lines = run.trace;
    EXPECT_TRUE(lines.contains(QRegularExpression(
        QStringLiteral("fsync\\(\\d+<%1>\\) = 0").arg(QRegularExpression::escape(folder)))))
        << lines.toStdString();
}

// What is at a name is said one way, with its owner, wherever a message names it.
TEST(FileTrustTest, WhatIsAtANameIsSaidWithItsKindAndOwner)
{
    const QString owner = pf::AccountName(::geteuid());
    const struct {
        mode_t mode;
        const char *kind;
    } cases[] = {
        {S_IFREG | 0644, "a file"},    {S_IFLNK | 0777, "a symbolic link"},
        {S_IFDIR | 0755, "a folder"},  {S_IFIFO | 0666, "a pipe"},
        {S_IFSOCK | 0666, "a socket"}, {S_IFCHR | 0666, "a device"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pf::DescribeWhatIsAt(Made(::geteuid(), c.mode)),
                  QStringLiteral("%1 of the account %2").arg(QLatin1String(c.kind), owner));
}

// A folder's listing that fails part-way (an I/O error, a folder on a server that went away) is
// never taken for the whole folder: the listing says the failure, and a spelling of a name is
// chosen only from a listing read to its end.
TEST(FileTrustTest, AListingThatFailsPartWayIsNeverTakenForTheWholeFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char *name : {"a", "b", "records.dat", "RECORDS.DAT"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const int folder = ::open(QFile::encodeName(dir.path()).constData(), O_PATH | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    QStringList seen;
    const auto each = [&](const QByteArray &name) {
        seen << QString::fromLatin1(name);
        return true;
    };
    EXPECT_EQ(pf::EachEntryIn(folder, each), 4);

    // After three of the four: one spelling of the name at least is among those seen.
    pf::SetListFaultForTest([](int looked) { return looked == 3 ? EIO : 0; });
    seen.clear();
    errno = 0;
    EXPECT_EQ(pf::EachEntryIn(folder, each), -1);
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(seen.size(), 3);
    struct stat info;
    ASSERT_EQ(::fstat(folder, &info), 0);
    const pf::SpellingChoice choice = pf::ChooseSpelling(folder, info, "RECORDS.DAT", dir.path());
    pf::SetListFaultForTest(nullptr);
    EXPECT_TRUE(choice.name.isEmpty()) << choice.name.constData();
    EXPECT_TRUE(choice.refusal.contains(
        QStringLiteral("could not be read to its end (%1)").arg(pf::SystemReason(EIO))))
        << choice.refusal.toStdString();
    ::close(folder);
}

} // namespace
