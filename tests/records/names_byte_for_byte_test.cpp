// A path given to a class tool is the bytes it is, every one of them: a name that begins with
// U+FEFF (a mark no reader sees, which a conversion of text may drop) names another file than
// the name without it. Each tool, given a class folder, a list, a copy, a program folder, a file
// name or a settings file so named, typed in bash and in dash, acts on that very one, and the
// class, list or file of the name without the mark stays the same, by owner, mode, inode and
// bytes, also once every command printed is pasted by the account it addresses.

#include "as_account.h"
#include "class_tool_commands.h"
#include "given_commands.h"
#include "login_fixture.h"
#include "owned_files.h"
#include "support/test_paths.h"

#include "platform/message_words.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace records_test
{
namespace
{

constexpr gid_t kClass = 64400;
const Account kTeacher{64401, 64401, {64401, kClass}};
const Account kStudent{64402, 64402, {64402, kClass}};
const QStringList kShells = {QStringLiteral("/bin/bash"), QStringLiteral("/bin/dash")};
// U+FEFF in UTF-8.
const QByteArray kMark = "\xef\xbb\xbf";

// What is at a path: kind and mode, owner, group, inode and bytes.
using Seen = std::tuple<mode_t, uid_t, gid_t, ino_t, QByteArray>;

// Every file and folder under `path`, by the bytes of their paths (Qt's listing of a folder
// would drop the mark and take one name for the other), but those whose path holds the mark.
void Look(const QByteArray &path, std::map<QByteArray, Seen> *seen)
{
    struct stat info;
    if (path.contains(kMark) || ::lstat(path.constData(), &info) != 0)
        return;
    QByteArray bytes;
    if (S_ISREG(info.st_mode)) {
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        char buffer[65536];
        for (ssize_t got; fd >= 0 && (got = ::read(fd, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, got);
        if (fd >= 0)
            ::close(fd);
    }
    (*seen)[path] = {info.st_mode, info.st_uid, info.st_gid, info.st_ino, bytes};
    if (!S_ISDIR(info.st_mode))
        return;
    DIR *folder = ::opendir(path.constData());
    if (!folder)
        return;
    while (const struct dirent *entry = ::readdir(folder))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            Look(path + '/' + entry->d_name, seen);
    ::closedir(folder);
}

struct stat InfoAt(const QByteArray &path)
{
    struct stat info = {};
    (void)::lstat(path.constData(), &info);
    return info;
}

class NamesByteForByteTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "the class's files are the teacher's and a student's, which only "
                            "root may act as";
        ASSERT_TRUE(base_.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(base_.path()).constData(), 0755), 0);
        MakeFolder(base_.filePath(QStringLiteral("tool")), 0, 0, 0755);
        PutToolIn(base_.filePath(QStringLiteral("tool")), 0, 0);
        PutFile(base_.filePath(QStringLiteral("tool/pemberic")), "#!/bin/sh\n", 0, 0, 0755);
    }

    // Each case's own tree: the teacher's home, with the teacher's lists (l.txt and, marked, l.txt,
    // which adds class 8) and settings, a copy of class 7 and a program folder; the student's
    // home; the network classes x and, marked, x, each 2750 with class 7's lists and a RECORDS.DAT
    // of the student's; the one-computer classes o and, marked, o, each with a list of the
    // student's; in x, files of records of the student's at a and, marked, at a.
    void makeTree(const QString &shell)
    {
        root_ = QFile::encodeName(base_.filePath(QFileInfo(shell).fileName()));
        ASSERT_EQ(
            RunAs(QStringLiteral("rm -rf -- ") + pf::ShellWord(QFile::decodeName(root_))).status,
            0);
        MakeFolder(QFile::decodeName(root_), 0, 0, 0755);
        MakeFolder(home(), kTeacher.uid, kTeacher.gid, 0755);
        MakeFolder(studentsHome(), kStudent.uid, kStudent.gid, 0755);
        PutBytesAt(teacher("class-list.txt"), "class 7 70 Algebra\nstudent 3 - Ida Moss\n",
                   kTeacher.uid, kTeacher.gid, 0644);
        PutBytesAt(teacher("l.txt"),
                   "class 7 70 Algebra\nstudent 3 - Ida Moss\nstudent 5 DECOY Di\n", kTeacher.uid,
                   kTeacher.gid, 0644);
        PutBytesAt(
            teacher(kMark + "l.txt"),
            "class 7 70 Algebra\nstudent 3 - Ida Moss\nclass 8 80 Marked\nstudent 2 - Bo Mark\n",
            kTeacher.uid, kTeacher.gid, 0644);
        PutBytesAt(teacher("s.ini"), "[shell]\ndocumentationKey=31\n", kTeacher.uid, kTeacher.gid,
                   0600);
        MakeFolder(QFile::decodeName(teacher("tf")), kTeacher.uid, kTeacher.gid, 0755);
        MakeFolder(QFile::decodeName(teacher("tf/P")), kTeacher.uid, kTeacher.gid, 0755);
        PutBytesAt(teacher("tf/P/pemberic"), "#!/bin/sh\necho old\n", kTeacher.uid, kTeacher.gid,
                   0755);
        for (const QByteArray &name : {QByteArray("x"), kMark + "x"}) {
            const QByteArray folder = root_ + '/' + name;
            MakeFolder(QFile::decodeName(folder), 0, 0, 0755);
            MakeFolder(QFile::decodeName(folder + "/Program"), kTeacher.uid, kTeacher.gid, 0755);
            PutProgramIn(QFile::decodeName(folder + "/Program"), kTeacher.uid, kTeacher.gid);
            if (name == "x") {
                PutBytesAt(folder + "/a", Activity("K6", 7, 4), kStudent.uid, kStudent.gid, 0600);
                PutBytesAt(folder + '/' + kMark + "a", Activity("K6", 7, 5), kStudent.uid,
                           kStudent.gid, 0600);
            }
            ASSERT_EQ(::chown(folder.constData(), kTeacher.uid, kClass), 0);
            ASSERT_EQ(::chmod(folder.constData(), 02750), 0);
            const QByteArray list = teacher("class-list.txt");
            const Ran made =
                run(shell,
                    QStringLiteral("%1 make-files %2 %3").arg(tool(), Typed(list), Typed(folder)),
                    kTeacher);
            ASSERT_EQ(made.status, 0) << made.output.toStdString();
            // A student's program made it before the class folder was closed, and saved to it.
            ASSERT_EQ(::unlink((folder + "/RECORDS.DAT").constData()), 0);
            PutBytesAt(folder + "/RECORDS.DAT", Activity("K6", 7, 3), kStudent.uid, kClass, 0640);
        }
        for (const QByteArray &name : {QByteArray("o"), kMark + "o"}) {
            const QByteArray folder = root_ + '/' + name;
            MakeFolder(QFile::decodeName(folder), kTeacher.uid, kClass, 02750);
            PutProgramIn(QFile::decodeName(folder), kTeacher.uid, kTeacher.gid);
            PutBytesAt(folder + "/STUDENTS.DAT", RosterRecord("Ann Lee", 1), kStudent.uid, kClass,
                       0640);
            PutBytesAt(folder + "/RECORDS.DAT", Activity("K6", 99, 1), kTeacher.uid, kClass, 0660);
        }
        const Ran copied = run(
            shell,
            QStringLiteral("%1 copy %2 7 %3").arg(tool(), Typed(root_ + "/x"), Typed(teacher("c"))),
            kTeacher);
        ASSERT_EQ(copied.status, 0) << copied.output.toStdString();
    }

    QString home() const { return QFile::decodeName(root_ + "/teacher"); }
    QString studentsHome() const { return QFile::decodeName(root_ + "/student"); }
    QByteArray teacher(const QByteArray &name) const { return root_ + "/teacher/" + name; }
    QString tool() const
    {
        return pf::ShellWord(base_.filePath(QStringLiteral("tool/pemberic-class")));
    }

    // The path as a word both shells read as its very bytes: printf writes each byte that is no
    // plain character of a path from its octal escape (dash has no $'...').
    static QString Typed(const QByteArray &path)
    {
        QString format;
        for (const char c : path) {
            const uchar byte = uchar(c);
            if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                (byte >= '0' && byte <= '9') || QByteArrayView("/._-").contains(c))
                format += QChar(byte);
            else
                format += QStringLiteral("\\%1").arg(uint(byte), 3, 8, QChar(u'0'));
        }
        return QStringLiteral("\"$(printf '%1')\"").arg(format);
    }

    // Runs `command` as `account` in `shell`, with its own home as HOME.
    Ran run(const QString &shell, const QString &command, const Account &account) const
    {
        const QString homeOf = account.uid == kStudent.uid ? studentsHome() : home();
        return RunAs(QStringLiteral("export HOME=%1; %2").arg(pf::ShellWord(homeOf), command),
                     account, 022, shell);
    }

    // Everything of the case's tree whose path holds no mark.
    std::map<QByteArray, Seen> unmarked() const
    {
        std::map<QByteArray, Seen> seen;
        Look(root_, &seen);
        return seen;
    }

    QTemporaryDir base_;
    QByteArray root_;
};

// Each tool given the marked name, as an absolute path and as one the working folder names (the
// mark then begins the argument): it acts there, and nothing whose path holds no mark changes.
TEST_F(NamesByteForByteTest, EveryToolActsOnTheMarkedNameItIsGivenAndLeavesTheOtherAsItIs)
{
    const auto x = [&] { return root_ + '/' + kMark + "x"; };
    const auto o = [&] { return root_ + '/' + kMark + "o"; };
    const auto listed = [&](const char *name) {
        return ReadBytes(x() + "/students.dat").contains(name);
    };
    const auto owned = [&](const QByteArray &path) { return InfoAt(path).st_uid == kTeacher.uid; };
    const struct {
        const char *what;
        const Account &account;
        std::function<QString()> command;
        std::function<bool()> acted;
        int status = 0; // make-files writes the lists and names the student's RECORDS.DAT: 1
    } cases[] = {
        {"make-files", kTeacher,
         [&] {
             return QStringLiteral("%1 make-files %2 %3")
                 .arg(tool(), Typed(teacher(kMark + "l.txt")), Typed(x()));
         },
         [&] { return listed("Bo Mark"); }, 1},
        {"make-files from the working folder", kTeacher,
         [&] {
             return QStringLiteral("cd %1 && %2 make-files %3 ../%4")
                 .arg(pf::ShellWord(home()), tool(), Typed(kMark + "l.txt"), Typed(kMark + "x"));
         },
         [&] { return listed("Bo Mark"); }, 1},
        {"mend-records", kTeacher,
         [&] { return QStringLiteral("%1 mend-records %2").arg(tool(), Typed(x())); },
         [&] { return owned(x() + "/RECORDS.DAT"); }},
        {"mend-records from the working folder", kTeacher,
         [&] {
             return QStringLiteral("cd %1 && %2 mend-records %3")
                 .arg(pf::ShellWord(QFile::decodeName(root_)), tool(), Typed(kMark + "x"));
         },
         [&] { return owned(x() + "/RECORDS.DAT"); }},
        {"mend-list", kTeacher,
         [&] { return QStringLiteral("%1 mend-list %2").arg(tool(), Typed(o())); },
         [&] { return owned(o() + "/STUDENTS.DAT"); }},
        {"copy", kTeacher,
         [&] {
             return QStringLiteral("%1 copy %2 7 %3")
                 .arg(tool(), Typed(x()), Typed(teacher(kMark + "c")));
         },
         [&] { return owned(teacher(kMark + "c/RECORDS.DAT")); }},
        {"move-class", kTeacher,
         [&] {
             return QStringLiteral("%1 mend-records %2 && %1 mend-list %3 && %1 move-class %3 12 "
                                   "60 Moved %2")
                 .arg(tool(), Typed(x()), Typed(o()));
         },
         [&] { return ReadBytes(x() + "/classes.dat").contains("Moved"); }},
        {"install", kTeacher,
         [&] {
             return QStringLiteral("%1 install %2")
                 .arg(tool(), Typed(teacher("tf/" + kMark + "P")));
         },
         [&] { return owned(teacher("tf/" + kMark + "P/pemberic")); }},
        {"open-to-class", kStudent,
         [&] {
             return QStringLiteral("%1 open-to-class %2 %3")
                 .arg(tool(), Typed(root_ + "/x"), Typed(kMark + "a"));
         },
         [&] { return (InfoAt(root_ + "/x/" + kMark + "a").st_mode & 07777) == 0640; }},
        {"network-mode", kTeacher,
         [&] {
             return QStringLiteral("cd %1 && PEMBERIC_SETTINGS=%2 %3 network-mode")
                 .arg(pf::ShellWord(home()), Typed(kMark + "s.ini"), tool());
         },
         [&] { return ReadBytes(teacher(kMark + "s.ini")).contains("mode=3"); }},
    };
    for (const auto &c : cases) {
        for (const QString &shell : kShells) {
            SCOPED_TRACE(std::string(c.what) + " in " + shell.toStdString());
            makeTree(shell);
            const std::map<QByteArray, Seen> before = unmarked();
            ASSERT_FALSE(c.acted());
            const QString command = c.command();
            const Ran ran = run(shell, command, c.account);
            EXPECT_EQ(ran.status, c.status)
                << command.toStdString() << ": " << ran.output.toStdString();
            EXPECT_TRUE(c.acted()) << ran.output.toStdString();
            for (const Given &given : GivenWithRunners(ran.output, {kTeacher, kStudent}, c.account))
                run(shell, given.command, given.runner);
            EXPECT_TRUE(unmarked() == before) << ran.output.toStdString();
            EXPECT_TRUE(c.acted()) << ran.output.toStdString();
        }
    }
}

} // namespace
} // namespace records_test
