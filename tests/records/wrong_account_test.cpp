// A class tool run by an account the folder does not serve (a student, a second teacher, root),
// or pointed at a folder of another kind than the one it takes (a home, a program folder, the
// other layout's folder, the two folders of move-class swapped), says whose the folder is or what
// it is, and changes nothing. Every command it prints is run as printed, in bash, by the account
// it is addressed to; then the class's files keep their owners, modes and contents, a student
// still reads the lists and saves, and the teacher's own next run succeeds.

#include "folder_tree.h"
#include "login_fixture.h"
#include "owned_files.h"
#include "support/test_paths.h"

#include "records/record_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace records_test
{
namespace
{

constexpr gid_t kClass = 61700;
const Account kTeacher{61701, 61701, {61701, kClass}};
const Account kStudent{61702, 61702, {61702, kClass}};
const Account kSecondTeacher{61703, 61703, {61703}};
const Account kRoot{};

// A command line as bash runs it, as the account, from the folder `/`: its status and what it
// printed, both streams together.
Ran Bash(const QString &command, const Account &account)
{
    return RunAs(command, account, 022, QStringLiteral("/bin/bash"));
}

// The commands a message gives, each on an indented line of its own, with the text before it
// (since the command before), which says who runs it.
struct Printed {
    QString lead;
    QString command;
};
std::vector<Printed> CommandsIn(const QString &said)
{
    std::vector<Printed> commands;
    QString lead;
    for (const QString &line : said.split(u'\n')) {
        if (line.startsWith(QStringLiteral("    ")) && !line.trimmed().isEmpty()) {
            commands.push_back({lead, line.trimmed()});
            lead.clear();
        } else {
            lead += line + u' ';
        }
    }
    return commands;
}

QString Word(const QString &text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

class WrongAccountTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "acting as the teacher's, a student's and a second teacher's "
                            "accounts needs root";
        ASSERT_TRUE(base_.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(base_.path()).constData(), 0755), 0);
        // The tool beside a program, where the install puts both, so that an install printed
        // for an account to run has a program to copy.
        MakeFolder(base_.filePath(QStringLiteral("tool")), 0, 0, 0755);
        tool_ = base_.filePath(QStringLiteral("tool/pemberic-class"));
        ASSERT_TRUE(QFile::copy(pf::test::ClassTool(), tool_));
        ASSERT_EQ(::chmod(QFile::encodeName(tool_).constData(), 0755), 0);
        PutFile(base_.filePath(QStringLiteral("tool/pemberic")), "#!/bin/sh\n", 0, 0, 0755);
        for (const Account &account : {kStudent, kSecondTeacher})
            MakeFolder(homeOf(account), account.uid, account.gid, 0755);
        makeClass();
    }

    // The teacher's home, a one-computer class and a network class, as the docs set them up.
    void makeClass()
    {
        // The teacher's home, with the plain list of the network class.
        MakeFolder(home(), kTeacher.uid, kTeacher.gid, 0755);
        PutFile(list(), "class 7 70 Algebra\nstudent 3 - Ida Moss\nstudent 4 BEN42 Ben Ray\n",
                kTeacher.uid, kTeacher.gid, 0644);
        // A one-computer class, an account for each student: the teacher's program folder.
        MakeFolder(one(), kTeacher.uid, kClass, 02750);
        PutFile(one() + QStringLiteral("/pemberic"), "#!/bin/sh\n", kTeacher.uid, kTeacher.gid,
                0755);
        PutFile(one() + QStringLiteral("/STUDENTS.DAT"),
                RosterRecord("Ann Lee", 1) + RosterRecord("Cy Dow", 2), kTeacher.uid, kClass, 0640);
        PutFile(one() + QStringLiteral("/RECORDS.DAT"),
                Activity("K6", 99, 1) + Activity("K7", 99, 2), kTeacher.uid, kClass, 0660);
        // A network class folder of the docs' setup, its lists written by the teacher's own run.
        MakeFolder(net(), kTeacher.uid, kClass, 0755);
        MakeFolder(program(), kTeacher.uid, kTeacher.gid, 0755);
        PutFile(program() + QStringLiteral("/pemberic"), "#!/bin/sh\n", kTeacher.uid, kTeacher.gid,
                0755);
        ASSERT_EQ(::chmod(QFile::encodeName(net()).constData(), 03770), 0);
        const Ran made = Bash(tool(QStringLiteral("make-files"), {list(), net()}), kTeacher);
        ASSERT_EQ(made.status, 0) << made.output.toStdString();
        PutFile(net() + QStringLiteral("/RECORDS.DAT.seed"), Activity("K6", 7, 3), kTeacher.uid,
                kClass, 0660);
        ASSERT_EQ(::rename(QFile::encodeName(net() + QStringLiteral("/RECORDS.DAT.seed")),
                           QFile::encodeName(net() + QStringLiteral("/RECORDS.DAT"))),
                  0);
    }

    QString home() const { return base_.filePath(QStringLiteral("home")); }
    // Each account's home: the teacher's holds the class list.
    QString homeOf(const Account &account) const
    {
        return account.uid == kTeacher.uid || account.uid == uid_t(-1)
                   ? home()
                   : base_.filePath(QStringLiteral("home-%1").arg(account.uid));
    }
    QString list() const { return home() + QStringLiteral("/class-list.txt"); }
    QString one() const { return base_.filePath(QStringLiteral("one")); }
    QString net() const { return base_.filePath(QStringLiteral("net")); }
    QString program() const { return net() + QStringLiteral("/Program"); }

    QString tool(const QString &mode, const QStringList &words) const
    {
        QString command = Word(tool_) + u' ' + mode;
        for (const QString &word : words)
            command += u' ' + Word(word);
        return command;
    }

    // The class's files as they stand: the one-computer class, the network class and the
    // teacher's home; the programs in the program folders are left out, which an install
    // printed for the teacher replaces.
    std::map<QString, QByteArray> classFiles() const
    {
        std::map<QString, QByteArray> files = Tree(base_.path());
        for (auto at = files.begin(); at != files.end();) {
            const bool program = at->first.endsWith(QStringLiteral("/pemberic")) ||
                                 at->first.endsWith(QStringLiteral("/pemberic-class")) ||
                                 at->first.contains(QStringLiteral("/Pemberic")) ||
                                 at->first.startsWith(QStringLiteral("/home-"));
            at = program ? files.erase(at) : std::next(at);
        }
        return files;
    }

    // A student reads both kinds of list and saves to both records files; the teacher's own
    // runs of make-files and of both mends go through.
    void expectTheClassWorks() const
    {
        const Ran saved =
            Bash(QStringLiteral("cat %1/classes.dat %1/students.dat %2/STUDENTS.DAT "
                                ">/dev/null && printf x >> %1/RECORDS.DAT && printf x "
                                ">> %2/RECORDS.DAT")
                     .arg(Word(net()), Word(one())),
                 kStudent);
        ASSERT_EQ(saved.status, 0) << saved.output.toStdString();
        // The student's test bytes out again, so the records stay whole records.
        for (const QString &folder : {net(), one()})
            ASSERT_EQ(::truncate(QFile::encodeName(folder + QStringLiteral("/RECORDS.DAT")),
                                 QFileInfo(folder + QStringLiteral("/RECORDS.DAT")).size() - 1),
                      0);
        for (const auto &[mode, words] :
             {std::pair{QStringLiteral("make-files"), QStringList{list(), net()}},
              {QStringLiteral("mend-records"), {net()}},
              {QStringLiteral("mend-records"), {one()}},
              {QStringLiteral("mend-list"), {one()}}}) {
            const Ran ran = Bash(tool(mode, words), kTeacher);
            EXPECT_EQ(ran.status, 0) << mode.toStdString() << ": " << ran.output.toStdString();
        }
    }

    QTemporaryDir base_;
    QString tool_;
};

struct WrongRun {
    const char *name;
    Account account;
    QString mode;
    QStringList words;
    QString says;           // what the refusal says
    bool contentsMayChange; // the printed command, the teacher's own, adds to the class
};

// Every tool, run by an account the folder does not serve or on a folder of the wrong kind: each
// is refused with the folder's owner or kind named, nothing changes, each printed command runs
// as printed by the account it names, and the class keeps working.
TEST_F(WrongAccountTest, AToolRunByTheWrongAccountOrOnTheWrongFolderChangesNothing)
{
    const QString teacher = QString::number(kTeacher.uid);
    const std::vector<WrongRun> cases = {
        // make-files: another account on the teacher's class folder; the teacher on the
        // one-computer folder, on the network class's program folder and on a home.
        {"a student's make-files",
         kStudent,
         "make-files",
         {list(), net()},
         "Only the account",
         false},
        {"a second teacher's make-files",
         kSecondTeacher,
         "make-files",
         {list(), net()},
         "Only the account",
         false},
        {"root's mend-records", kRoot, "mend-records", {net()}, teacher, false},
        {"make-files on the one-computer folder",
         kTeacher,
         "make-files",
         {list(), one()},
         "of a one-computer class",
         false},
        {"make-files on the program folder",
         kTeacher,
         "make-files",
         {list(), program()},
         "holds the program",
         false},
        {"make-files on a home",
         kTeacher,
         "make-files",
         {list(), home()},
         "is a home folder",
         false},
        // move-class: another account; the two folders swapped.
        {"a student's move-class",
         kStudent,
         "move-class",
         {one(), "12", "60", "Period 3", net()},
         "Only the account",
         true},
        {"a second teacher's move-class",
         kSecondTeacher,
         "move-class",
         {one(), "12", "60", "Period 3", net()},
         "Only the account",
         true},
        {"move-class with its folders swapped",
         kTeacher,
         "move-class",
         {net(), "12", "60", "Period 3", one()},
         "the wrong way round",
         true},
        // install and its check: another account's program folder; a class folder; a home.
        {"a student's install", kStudent, "install", {program()}, "Only the account", false},
        {"a second teacher's install --check",
         kSecondTeacher,
         "install",
         {"--check", program()},
         "Only the account",
         false},
        {"root's install", kRoot, "install", {program()}, "root runs no class tool", false},
        {"install into the class folder",
         kTeacher,
         "install",
         {net()},
         "is a network class folder",
         false},
        {"install into a home", kTeacher, "install", {home()}, "is a home folder", false},
        // Both mends and both take-ins: another account; the other layout's folder; a home.
        {"a student's mend-records", kStudent, "mend-records", {one()}, teacher, false},
        {"a second teacher's mend-list", kSecondTeacher, "mend-list", {one()}, teacher, false},
        {"a student's take-in of records",
         kStudent,
         "mend-records",
         {net(), "--take-in", "RECORDS.DAT.old-x"},
         teacher,
         false},
        {"a student's take-in of a list",
         kStudent,
         "mend-list",
         {one(), "--take-in", "STUDENTS.DAT.old-x"},
         teacher,
         false},
        {"mend-records on the network program folder",
         kTeacher,
         "mend-records",
         {program()},
         "program folder of the network class",
         false},
        {"mend-records on a home", kTeacher, "mend-records", {home()}, "is a home folder", false},
        {"mend-list on the network class folder",
         kTeacher,
         "mend-list",
         {net()},
         "is a network class folder",
         false},
        {"mend-list on the network program folder",
         kTeacher,
         "mend-list",
         {program()},
         "keeps no STUDENTS.DAT",
         false},
        {"a take-in on a home",
         kTeacher,
         "mend-list",
         {home(), "--take-in", "STUDENTS.DAT.old-x"},
         "is a home folder",
         false},
    };
    for (const WrongRun &c : cases) {
        SCOPED_TRACE(c.name);
        const std::map<QString, QByteArray> before = classFiles();
        // A home is known by the account's own HOME, as a home folder has none in the system's
        // list here.
        const Ran ran =
            Bash(QStringLiteral("HOME=%1 ").arg(Word(homeOf(c.account))) + tool(c.mode, c.words),
                 c.account);
        EXPECT_EQ(ran.status, 1) << ran.output.toStdString();
        EXPECT_TRUE(ran.output.contains(c.says)) << ran.output.toStdString();
        EXPECT_EQ(classFiles(), before) << ran.output.toStdString();
        // No command gives a folder or file to anyone, moves a healthy file, or is a
        // line of alternatives.
        for (const Printed &printed : CommandsIn(ran.output)) {
            SCOPED_TRACE(printed.command.toStdString());
            for (const char *never : {"chown", "mv ", "rm ", "(or"})
                EXPECT_FALSE(printed.command.contains(QLatin1String(never)));
            // Whoever the text before it names runs it: the folder's owner, or this account.
            const bool teachers = printed.lead.contains(teacher);
            const Account &runner = teachers ? kTeacher : c.account;
            const Ran followed = Bash(
                QStringLiteral("HOME=%1 ").arg(Word(homeOf(runner))) + printed.command, runner);
            EXPECT_EQ(followed.status, 0) << followed.output.toStdString();
        }
        if (!c.contentsMayChange) {
            EXPECT_EQ(classFiles(), before);
        } else {
            // The teacher's own move-class added the class: owners and modes stand.
            const std::map<QString, QByteArray> after = classFiles();
            for (const auto &[path, was] : before) {
                ASSERT_TRUE(after.count(path)) << path.toStdString();
                EXPECT_EQ(after.at(path).split(' ').mid(0, 2), was.split(' ').mid(0, 2))
                    << path.toStdString();
            }
        }
        expectTheClassWorks();
        if (c.contentsMayChange) {
            // Back to the class as it was, for the next case.
            ASSERT_TRUE(QDir(net()).removeRecursively());
            ASSERT_TRUE(QDir(one()).removeRecursively());
            ASSERT_TRUE(QDir(home()).removeRecursively());
            makeClass();
        }
    }
}

// A student's network-mode with PEMBERIC_SETTINGS in the class folder (3770, the teacher's):
// the student's own file there counts, and the line is added; the class's files are as they
// were.
TEST_F(WrongAccountTest, NetworkModeWritesTheAccountsOwnSettingsInTheClassFolder)
{
    const std::map<QString, QByteArray> before = classFiles();
    const QString settings = net() + QStringLiteral("/ann.ini");
    const QString command =
        QStringLiteral("PEMBERIC_SETTINGS=%1 %2 network-mode").arg(Word(settings), Word(tool_));
    const Ran ran = Bash(command, kStudent);
    ASSERT_EQ(ran.status, 0) << ran.output.toStdString();
    struct stat info {
    };
    ASSERT_EQ(::lstat(QFile::encodeName(settings).constData(), &info), 0);
    EXPECT_EQ(info.st_uid, kStudent.uid);
    EXPECT_EQ(info.st_mode & 077, 0u);
    QFile written(settings);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("mode=3"));
    // Run again it changes nothing; the class folder is the teacher's as it was.
    EXPECT_EQ(Bash(command, kStudent).status, 0);
    std::map<QString, QByteArray> after = classFiles();
    after.erase(QStringLiteral("/net/ann.ini"));
    EXPECT_EQ(after, before);
    // A file of another account's at that name still does not count.
    ASSERT_EQ(::chown(QFile::encodeName(settings).constData(), kTeacher.uid, kClass), 0);
    const Ran refused = Bash(command, kStudent);
    EXPECT_EQ(refused.status, 1) << refused.output.toStdString();
}

// Settings in a folder of the account's own that everyone may write (~/.config at 0777): one
// command a line, each run as printed by the account that owns the folder, and network-mode then
// goes through. A student's settings in a class folder without the sticky bit (2770) are refused
// with no command that gives the teacher's folder to anyone.
TEST_F(WrongAccountTest, NetworkModeGivesOneCommandALineAndNoFolderAway)
{
    const QString config = home() + QStringLiteral("/.config");
    MakeFolder(config, kTeacher.uid, kTeacher.gid, 0777);
    const QString run = QStringLiteral("env -u XDG_CONFIG_HOME -u PEMBERIC_SETTINGS HOME=%1 %2 "
                                       "network-mode")
                            .arg(Word(home()), Word(tool_));
    const Ran ran = Bash(run, kTeacher);
    ASSERT_EQ(ran.status, 1) << ran.output.toStdString();
    const std::vector<Printed> printed = CommandsIn(ran.output);
    ASSERT_FALSE(printed.empty()) << ran.output.toStdString();
    for (const Printed &command : printed) {
        SCOPED_TRACE(command.command.toStdString());
        EXPECT_FALSE(command.command.contains(QStringLiteral("(or")));
        const Ran followed = Bash(QStringLiteral("env -u XDG_CONFIG_HOME -u PEMBERIC_SETTINGS "
                                                 "HOME=%1 ")
                                          .arg(Word(home())) +
                                      command.command,
                                  kTeacher);
        EXPECT_EQ(followed.status, 0) << followed.output.toStdString();
    }
    EXPECT_EQ(Bash(run, kTeacher).status, 0);

    ASSERT_EQ(::chmod(QFile::encodeName(net()).constData(), 02770), 0);
    const std::map<QString, QByteArray> before = classFiles();
    const Ran refused = Bash(QStringLiteral("PEMBERIC_SETTINGS=%1 %2 network-mode")
                                 .arg(Word(net() + QStringLiteral("/ann.ini")), Word(tool_)),
                             kStudent);
    EXPECT_EQ(refused.status, 1) << refused.output.toStdString();
    EXPECT_FALSE(refused.output.contains(QStringLiteral("chown"))) << refused.output.toStdString();
    EXPECT_EQ(classFiles(), before);
}

// PEMBERIC_SETTINGS naming a folder that does not exist: the file, the folder and whose folder
// it would be made in are named, and the printed command runs as printed.
TEST_F(WrongAccountTest, ASettingsFileInAFolderThatIsNotThereNamesTheWayOn)
{
    const Ran ran = Bash(QStringLiteral("HOME=%1 PEMBERIC_SETTINGS=/nonexist/x.ini %2 network-mode")
                             .arg(Word(home()), Word(tool_)),
                         kTeacher);
    EXPECT_EQ(ran.status, 1);
    EXPECT_TRUE(ran.output.contains(QStringLiteral("/nonexist does not exist")))
        << ran.output.toStdString();
    EXPECT_FALSE(ran.output.contains(QStringLiteral("Once that has passed")));
    const std::vector<Printed> printed = CommandsIn(ran.output);
    ASSERT_EQ(printed.size(), 1u) << ran.output.toStdString();
    const Ran followed = Bash(QStringLiteral("HOME=%1 PEMBERIC_SETTINGS=/nonexist/x.ini %2")
                                  .arg(Word(home()), printed.front().command),
                              kTeacher);
    EXPECT_EQ(followed.status, 0) << followed.output.toStdString();
}

} // namespace
} // namespace records_test
