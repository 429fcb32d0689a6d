// The class list's mend, `pemberic-class mend-list`, and its take-in, with the teacher's and the
// students' own accounts: one computer, the program's folder the teacher's (2750, of the class
// group). Whatever the mend meets at the list's name, every command it prints, run as printed by
// the account it addresses, leaves the list with every student and their number, and the
// teacher's next change to the list succeeds.

#include "as_account.h"
#include "class_tool_commands.h"
#include "folder_tree.h"
#include "login_fixture.h"
#include "owned_files.h"

#include "platform/file_replace.h"
#include "platform/process.h"
#include "platform/test_hooks.h"
#include "records/class_tools/class_tools.h"
#include "records/class_tools/test_hooks.h"
#include "records/frm_students.h"
#include "support/hang_limit.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace records_test
{
namespace
{

constexpr gid_t kClassGroup = 61500;
const Account kTeacher{61501, 61501, {61501, kClassGroup}};
const Account kStudentA{61502, 61502, {61502, kClassGroup}};
const Account kStudentB{61503, 61503, {61503, kClassGroup}};

const QByteArray kList = RosterRecord("Eve Two", 3) + RosterRecord("Ann", 1);

// How a mend run in a child ended: its status and what it said.
struct MendRun {
    int status = -1;
    QString said;
};

// What a hook in the child noted, for the test to read from the run's output.
QByteArray gFolder;
QString gNoted;

// Runs the list's mend (or its take-in) in a child as the account, with `prepare` called there
// first (a test's hooks), as the tool's main runs it.
MendRun MendInChild(const Account &account, const QStringList &arguments,
                    const std::function<void()> &prepare = {})
{
    const ChildReport report = RunInChild(
        [&] {
            ::umask(002);
            if (prepare)
                prepare();
            std::FILE *said = std::tmpfile();
            if (!said)
                return false;
            std::fflush(stdout);
            std::fflush(stderr);
            ::dup2(::fileno(said), STDOUT_FILENO);
            ::dup2(::fileno(said), STDERR_FILENO);
            const int status = class_tools::MendList(arguments);
            std::fflush(stdout);
            std::fflush(stderr);
            std::rewind(said);
            QByteArray text;
            char buffer[4096];
            for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, said)) > 0;)
                text.append(buffer, qsizetype(got));
            pf::MsgBox(QStringLiteral("status:%1 noted:%2 said:%3")
                           .arg(status)
                           .arg(gNoted, QString::fromLocal8Bit(text)));
            return true;
        },
        account);
    static const QRegularExpression form(
        QStringLiteral("^message:status:(-?\\d+) noted:(.*) said:(.*)\nresult:done\n$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = form.match(report.output);
    if (!match.hasMatch())
        return {-1, report.output};
    return {match.captured(1).toInt(), match.captured(3) + match.captured(2)};
}

class ListMendTest : public LoginTest
{
  protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        if (::geteuid() != 0)
            GTEST_SKIP() << "acting as the teacher's and the students' accounts needs root";
        gversion = int16_t(pf::kRecordModeSingleComputer);
        gRecordKeepingEnabled = 1;
        ASSERT_EQ(::chown(folder().constData(), kTeacher.uid, kClassGroup), 0);
        ASSERT_EQ(::chmod(folder().constData(), 02750), 0);
        gFolder = folder();
        gNoted.clear();
    }

    QByteArray folder() const { return QFile::encodeName(folder_.path()); }
    QByteArray native(const QString &name) const
    {
        return QFile::encodeName(folder_.filePath(name));
    }
    QString mend() const
    {
        return class_tools::MendListCommand(pf::ProgramFolder(), folder_.path());
    }

    // A file in the folder with the bytes, the owner and the mode.
    void Put(const QString &name, const QByteArray &bytes, const Account &owner, mode_t mode) const
    {
        WriteData(name, bytes);
        ASSERT_EQ(::chown(native(name).constData(), owner.uid, kClassGroup), 0);
        ASSERT_EQ(::chmod(native(name).constData(), mode), 0);
    }

    QStringList names() const
    {
        return records_test::WithoutToolsLock(
            QDir(folder_.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                           QDir::Name));
    }
    QStringList listsAside() const
    {
        return names().filter(QRegularExpression(QStringLiteral("^STUDENTS\\.DAT\\.old-")));
    }
    struct stat statOf(const QString &name) const
    {
        struct stat info = {};
        EXPECT_EQ(::lstat(native(name).constData(), &info), 0) << name.toStdString();
        return info;
    }

    // The teacher's next change to the list: a new student, who gets the lowest number free.
    void TeacherAddsAStudent(const QByteArray &listBefore, int number) const
    {
        EXPECT_EQ(RunInChild([] { return FileAddStudent(QStringLiteral("Cal")); }, kTeacher).output,
                  QStringLiteral("result:done\n"));
        EXPECT_EQ(ReadData(QStringLiteral("STUDENTS.DAT")),
                  listBefore + RosterRecord("Cal", number));
    }

    const ToolBesideTheProgram tool_;
};

// Whatever is at the list's name, the mend run by the teacher as printed, and then every command
// its message gives, each run as printed by the account it names, leave the list with every
// student and the number they had; the teacher then adds a student. A list that needs no mend
// is left as it is; a list of the teacher's own that goes aside is closed to the class's writes.
TEST_F(ListMendTest, EveryPrintedCommandBringsEveryStudentBackWithTheirNumber)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QByteArray away = QFile::encodeName(elsewhere.path());
    ASSERT_EQ(::chown(away.constData(), kStudentB.uid, kStudentB.gid), 0);
    const QByteArray otherName = away + "/STUDENTS.DAT";
    const QString list = QStringLiteral("STUDENTS.DAT");
    // The commands its message gives, after their leads, each with the account that runs it.
    struct Command {
        const char *after;
        Account runner;
    };
    const struct {
        const char *what;
        std::function<void()> lay;
        std::vector<Command> commands;
        std::function<void()> between; // what the message asks of someone in words alone
        bool read;                     // the mend reads the list itself
    } cases[] = {
        {"a student's list closed to the class",
         [&] { Put(list, kList, kStudentB, 0600); },
         {{"the account 61503 runs", kStudentB}, {"once:", kTeacher}},
         {},
         false},
        {"a list of the teacher's own the teacher may not read",
         [&] { Put(list, kList, kTeacher, 0200); },
         {{"the account 61501 runs", kTeacher}, {"once:", kTeacher}},
         {},
         false},
        {"this class's list, given a second name in another folder by its owner",
         [&] {
             Put(list, kList, kStudentB, 0640);
             ASSERT_EQ(::link(native(list).constData(), otherName.constData()), 0);
         },
         {{"once:", kTeacher}},
         [&] {
             ASSERT_TRUE(Runs(QStringLiteral("rm -- ") + QFile::decodeName(otherName), kStudentB));
         },
         false},
        {"a link to a student's list in a folder of the student's, made before the folder was "
         "closed",
         [&] {
             ASSERT_EQ(::chmod(folder().constData(), 02750), 0);
             ASSERT_EQ(::mkdir(native(QStringLiteral("sub")).constData(), 0755), 0);
             ASSERT_EQ(
                 ::chown(native(QStringLiteral("sub")).constData(), kStudentB.uid, kClassGroup), 0);
             Put(QStringLiteral("sub/STUDENTS.DAT"), kList, kStudentB, 0644);
             ASSERT_EQ(::symlink("sub/STUDENTS.DAT", native(list).constData()), 0);
             ASSERT_EQ(::lchown(native(list).constData(), kStudentB.uid, kClassGroup), 0);
         },
         {{"once:", kTeacher}},
         {},
         false},
        {"a list of the teacher's own that the class may write",
         [&] { Put(list, kList, kTeacher, 0660); },
         {},
         {},
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &name : names())
            ASSERT_TRUE(QFile::remove(folder_.filePath(name)) ||
                        QDir(folder_.filePath(name)).removeRecursively())
                << name.toStdString();
        ::unlink(otherName.constData());
        ASSERT_EQ(::chmod(folder().constData(), 02750), 0);
        c.lay();

        const QString said = Printed(mend(), kTeacher);
        ASSERT_TRUE(said.endsWith(QStringLiteral("result:done\n"))) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("fold -w"))) << said.toStdString();
        EXPECT_EQ(ReadData(list), c.read ? kList : QByteArray()) << said.toStdString();
        const struct stat mended = statOf(list);
        EXPECT_EQ(mended.st_uid, kTeacher.uid);
        EXPECT_EQ(mended.st_mode & 07777, 0640u);
        ASSERT_EQ(listsAside().size(), 1) << names().join(u' ').toStdString();
        for (const Command &command : c.commands) {
            if (c.between && command.runner.uid == kTeacher.uid)
                c.between();
            const QString printed = CommandAfter(said, QString::fromLatin1(command.after));
            ASSERT_FALSE(printed.isEmpty()) << command.after << ": " << said.toStdString();
            const QString ran = Printed(printed, command.runner);
            EXPECT_TRUE(ran.endsWith(QStringLiteral("result:done\n")))
                << printed.toStdString() << ": " << ran.toStdString();
        }
        EXPECT_EQ(ReadData(list), kList);
        if (c.read) {
            // The old list, the teacher's own, is aside and closed to the class's writes.
            EXPECT_EQ(statOf(listsAside().front()).st_mode & 07777, 0640u);
            const QByteArray aside = native(listsAside().front());
            EXPECT_EQ(
                RunInChild([&] { return ::open(aside.constData(), O_WRONLY | O_NOFOLLOW) < 0; },
                           kStudentA)
                    .output,
                QStringLiteral("result:done\n"));
        }
        TeacherAddsAStudent(kList, 2);

        // Mended, the list needs no mend: the mend says so and changes nothing.
        const QStringList before = names();
        const ino_t inode = statOf(list).st_ino;
        const QString again = Printed(mend(), kTeacher);
        EXPECT_TRUE(again.endsWith(QStringLiteral("result:done\n"))) << again.toStdString();
        EXPECT_TRUE(again.contains(QStringLiteral("nothing needs mending, and nothing was "
                                                  "changed")))
            << again.toStdString();
        EXPECT_EQ(names(), before);
        EXPECT_EQ(statOf(list).st_ino, inode);
    }
}

// A link at the list's name in the teacher's own folder, which the class may not write, to a
// student's file outside it: the mend names where it led, what is there and whose it is, and
// leaves it there: no command it prints names that file, nor reads or moves it.
TEST_F(ListMendTest, ALinkInAFolderTheClassMayNotWriteNamesWhereItLedAndLeavesItThere)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    ASSERT_EQ(::chown(QFile::encodeName(elsewhere.path()).constData(), kStudentB.uid, kClassGroup),
              0);
    ASSERT_EQ(::chmod(QFile::encodeName(elsewhere.path()).constData(), 0755), 0);
    const QByteArray target = QFile::encodeName(elsewhere.path()) + "/theirs";
    QFile file(QFile::decodeName(target));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kList);
    file.close();
    ASSERT_EQ(::chown(target.constData(), kStudentB.uid, kClassGroup), 0);
    ASSERT_EQ(::symlink(target.constData(), native(QStringLiteral("STUDENTS.DAT")).constData()), 0);
    const QString said = Printed(mend(), kTeacher);
    EXPECT_TRUE(said.endsWith(QStringLiteral("result:done\n"))) << said.toStdString();
    const QString shown = pf::ShellWord(QFile::decodeName(target));
    EXPECT_TRUE(said.contains(QStringLiteral("The link led to %1 (a file of the account 61503, 50 "
                                             "bytes, 1 name): the mend leaves it where it is")
                                  .arg(shown)))
        << said.toStdString();
    for (const QString &command : GivenCommands(said))
        EXPECT_FALSE(command.contains(shown)) << command.toStdString();
    QFile left(QFile::decodeName(target));
    ASSERT_TRUE(left.open(QIODevice::ReadOnly));
    EXPECT_EQ(left.readAll(), kList);
}

// The take-in brings each student of a list in once: a student already in the list with their
// number is not added again, whatever the list taken in is called by then, and a number another
// student has stays theirs; each is said. A name of another folder, a link and a file with a
// second name are refused, and nothing changes.
TEST_F(ListMendTest, ATakeInBringsEachStudentInOnceAndTakesNoNumberFromItsStudent)
{
    Put(QStringLiteral("STUDENTS.DAT"), RosterRecord("Ann", 1) + RosterRecord("Eve", 3), kTeacher,
        0640);
    const QByteArray theirs =
        RosterRecord("Ann", 1) + RosterRecord("Bob", 2) + RosterRecord("Zed", 3);
    Put(QStringLiteral("kept"), theirs, kStudentB, 0640);
    const QByteArray after =
        RosterRecord("Ann", 1) + RosterRecord("Eve", 3) + RosterRecord("Bob", 2);

    MendRun run = MendInChild(
        kTeacher, {folder_.path(), QStringLiteral("--take-in"), QStringLiteral("kept")});
    EXPECT_EQ(run.status, 0) << run.said.toStdString();
    EXPECT_TRUE(run.said.contains(QStringLiteral("The 1 student of %1 went into")
                                      .arg(folder_.filePath(QStringLiteral("kept")))))
        << run.said.toStdString();
    EXPECT_TRUE(run.said.contains(QStringLiteral("not added again: Ann (1)")))
        << run.said.toStdString();
    EXPECT_TRUE(run.said.contains(QStringLiteral("Zed was not taken in: the number 3 is Eve's")))
        << run.said.toStdString();
    EXPECT_EQ(ReadData(QStringLiteral("STUDENTS.DAT")), after);
    // The list taken in is left as it was, at its name.
    EXPECT_EQ(ReadData(QStringLiteral("kept")), theirs);

    // Taken in again, under its name or another its owner gives it: nothing comes in twice, and
    // nothing changes.
    for (const bool renamed : {false, true}) {
        SCOPED_TRACE(renamed ? "under another name" : "under its name");
        if (renamed)
            ASSERT_EQ(::rename(native(QStringLiteral("kept")).constData(),
                               native(QStringLiteral("kept-again")).constData()),
                      0);
        const QStringList before = names();
        run = MendInChild(kTeacher,
                          {folder_.path(), QStringLiteral("--take-in"),
                           renamed ? QStringLiteral("kept-again") : QStringLiteral("kept")});
        EXPECT_EQ(run.status, 0) << run.said.toStdString();
        EXPECT_TRUE(run.said.contains(QStringLiteral("No name of"))) << run.said.toStdString();
        EXPECT_TRUE(run.said.contains(QStringLiteral("nothing was changed")))
            << run.said.toStdString();
        EXPECT_EQ(ReadData(QStringLiteral("STUDENTS.DAT")), after);
        EXPECT_EQ(names(), before);
    }

    // What is refused leaves everything as it was.
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    const QByteArray outside = QFile::encodeName(other.path()) + "/STUDENTS.DAT";
    ASSERT_TRUE(
        QFile::copy(folder_.filePath(QStringLiteral("kept-again")), QFile::decodeName(outside)));
    ASSERT_EQ(::link(outside.constData(), native(QStringLiteral("linked")).constData()), 0);
    ASSERT_EQ(::symlink(outside.constData(), native(QStringLiteral("pointer")).constData()), 0);
    const QStringList before = names();
    for (const QString &name : {QStringLiteral("linked"), QStringLiteral("pointer"),
                                QStringLiteral("../") + QFileInfo(other.path()).fileName() +
                                    QStringLiteral("/STUDENTS.DAT")}) {
        SCOPED_TRACE(name.toStdString());
        run = MendInChild(kTeacher, {folder_.path(), QStringLiteral("--take-in"), name});
        EXPECT_EQ(run.status, 1) << run.said.toStdString();
        EXPECT_TRUE(run.said.contains(QStringLiteral("Nothing was changed.")))
            << run.said.toStdString();
        EXPECT_EQ(ReadData(QStringLiteral("STUDENTS.DAT")), after);
        EXPECT_EQ(names(), before);
    }
}

// With no list at all, the take-in makes the teacher's list of the students of the list taken
// in, each with their number, and the teacher's next change to it succeeds.
TEST_F(ListMendTest, ATakeInWithNoListMakesTheListOfItsStudents)
{
    Put(QStringLiteral("kept"), kList, kStudentB, 0640);
    const MendRun run = MendInChild(
        kTeacher, {folder_.path(), QStringLiteral("--take-in"), QStringLiteral("kept")});
    EXPECT_EQ(run.status, 0) << run.said.toStdString();
    EXPECT_TRUE(run.said.startsWith(QStringLiteral("There was no %1: it is now a list of the "
                                                   "account 61501's own. The 2 students of")
                                        .arg(folder_.filePath(QStringLiteral("STUDENTS.DAT")))))
        << run.said.toStdString();
    EXPECT_EQ(ReadData(QStringLiteral("STUDENTS.DAT")), kList);
    const struct stat made = statOf(QStringLiteral("STUDENTS.DAT"));
    EXPECT_EQ(made.st_uid, kTeacher.uid);
    EXPECT_EQ(made.st_mode & 07777, 0640u);
    EXPECT_EQ(names().filter(QRegularExpression(QStringLiteral("^(kept|\\.STUDENTS)"))).size(), 1)
        << names().join(u' ').toStdString();
    TeacherAddsAStudent(kList, 2);
}

// A list given a second name is put aside unread, and the mend prints an rm only of the other
// names it found in the folder, never of the name aside, so that no rm it prints, run before or
// after its owner removes their own link, can remove the list's last name. The rm and the
// take-in, run as printed, bring every student back with their number; where the other name is
// elsewhere (too), no rm is printed.
TEST_F(ListMendTest, ALinkedListIsGivenAnRmOnlyOfTheOtherNamesFound)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString list = QStringLiteral("STUDENTS.DAT");
    const QByteArray away = QFile::encodeName(elsewhere.path()) + "/STUDENTS.DAT";
    enum Where { Here, Elsewhere, Both };
    for (const Where where : {Here, Elsewhere, Both}) {
        SCOPED_TRACE(where == Here        ? "its other name in the class folder"
                     : where == Elsewhere ? "its other name elsewhere"
                                          : "other names here and elsewhere");
        const bool here = where == Here;
        for (const QString &name : names())
            ASSERT_TRUE(QFile::remove(folder_.filePath(name))) << name.toStdString();
        Put(list, kList, kStudentB, 0640);
        const QByteArray other = here ? native(QStringLiteral("x")) : away;
        ::unlink(away.constData());
        ASSERT_EQ(::link(native(list).constData(), other.constData()), 0);
        if (where == Both)
            ASSERT_EQ(::link(native(list).constData(), native(QStringLiteral("x")).constData()), 0);

        const MendRun run = MendInChild(kTeacher, {folder_.path()});
        ASSERT_EQ(run.status, 0) << run.said.toStdString();
        ASSERT_EQ(listsAside().size(), 1);
        const QString aside = folder_.filePath(listsAside().front());
        // The recorder gives the message's line ends as blanks.
        QStringList removals;
        for (const QRegularExpressionMatch &rm :
             QRegularExpression(QStringLiteral("\\brm -- \\S+")).globalMatch(run.said))
            removals.append(rm.captured());
        if (!here) {
            EXPECT_TRUE(removals.isEmpty()) << run.said.toStdString();
            EXPECT_EQ(run.said.contains(QStringLiteral("find ")), where == Elsewhere)
                << run.said.toStdString();
            continue;
        }
        const QString takeIn =
            mend() + QStringLiteral(" --take-in ") + pf::ShellWord(listsAside().front());
        ASSERT_TRUE(run.said.contains(takeIn)) << run.said.toStdString();
        ASSERT_EQ(removals,
                  QStringList{QStringLiteral("rm -- ") + pf::ShellWord(QFile::decodeName(other))})
            << run.said.toStdString();
        ASSERT_TRUE(Runs(removals.front(), kTeacher));
        EXPECT_EQ(ReadData(listsAside().front()), kList);
        const QString took = Printed(takeIn, kTeacher);
        EXPECT_TRUE(took.endsWith(QStringLiteral("result:done\n"))) << took.toStdString();
        EXPECT_EQ(ReadData(list), kList);
        EXPECT_TRUE(QFileInfo::exists(aside));
    }
}

// A student's script that holds a reader's lock on the list keeps the class's changes out but
// lets the mend's own reading in at once: the mend mends without a wait, and says that the lock
// was had at once, never that it waited its ten seconds.
TEST_F(ListMendTest, AReadersLockGrantedAtOnceIsNotSaidToHaveBeenWaitedFor)
{
    Put(QStringLiteral("STUDENTS.DAT"), kList, kTeacher, 0664);
    const QByteArray held = native(QStringLiteral("STUDENTS.DAT"));
    const pid_t script = HoldAs(kStudentA, [&] {
        const int fd = ::open(held.constData(), O_RDONLY);
        struct flock lock = {};
        lock.l_type = F_RDLCK;
        return fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0;
    });
    ASSERT_GT(script, 0);
    QElapsedTimer took;
    took.start();
    const MendRun run = MendInChild(kTeacher, {folder_.path()});
    const qint64 elapsed = took.elapsed();
    ::kill(script, SIGKILL);
    ::waitpid(script, nullptr, 0);
    EXPECT_EQ(run.status, 0) << run.said.toStdString();
    EXPECT_LT(elapsed, 8000) << run.said.toStdString();
    EXPECT_TRUE(run.said.contains(QStringLiteral("let in at once"))) << run.said.toStdString();
    EXPECT_FALSE(run.said.contains(QStringLiteral("all the while the mend waited")))
        << run.said.toStdString();
    EXPECT_EQ(ReadData(QStringLiteral("STUDENTS.DAT")), kList);
}

// The take-in adds to the teacher's own list alone: into a student's list the whole class may
// write (0666) it takes nothing, and nothing changes; a list a student keeps 0666 is taken in
// like any other, every student with their number.
TEST_F(ListMendTest, ATakeInAddsOnlyToTheTeachersListAndTakesInAStudentsOpenList)
{
    const QByteArray theirs = RosterRecord("Bob", 2);
    for (const bool studentsList : {true, false}) {
        SCOPED_TRACE(studentsList ? "into a student's 0666 list" : "of a student's 0666 list");
        for (const QString &name : names())
            ASSERT_TRUE(QFile::remove(folder_.filePath(name))) << name.toStdString();
        Put(QStringLiteral("STUDENTS.DAT"), kList, studentsList ? kStudentB : kTeacher,
            studentsList ? 0666 : 0640);
        Put(QStringLiteral("kept"), theirs, kStudentB, 0666);
        const QStringList before = names();
        const MendRun run = MendInChild(
            kTeacher, {folder_.path(), QStringLiteral("--take-in"), QStringLiteral("kept")});
        if (studentsList) {
            EXPECT_EQ(run.status, 1) << run.said.toStdString();
            EXPECT_TRUE(run.said.contains(QStringLiteral("Nothing was changed.")))
                << run.said.toStdString();
            EXPECT_EQ(ReadData(QStringLiteral("STUDENTS.DAT")), kList);
            EXPECT_EQ(statOf(QStringLiteral("STUDENTS.DAT")).st_uid, kStudentB.uid);
            EXPECT_EQ(names(), before);
            continue;
        }
        EXPECT_EQ(run.status, 0) << run.said.toStdString();
        EXPECT_EQ(ReadData(QStringLiteral("STUDENTS.DAT")), kList + theirs);
        const struct stat made = statOf(QStringLiteral("STUDENTS.DAT"));
        EXPECT_EQ(made.st_uid, kTeacher.uid);
        EXPECT_EQ(made.st_mode & 07777, 0640u);
        EXPECT_EQ(names(), before);
    }
}

// The mend's own guards, each at the moment it guards.

// A process of the account that holds the writers' lock on the file at `path`, has told the test
// it holds it by the time this returns, and two seconds on does `then` with the file still held,
// ending with status 0 when it returns true (4 when it could not take the lock, 5 when `then`
// failed): its process, or -1.
pid_t HoldLockThen(const Account &account, const QByteArray &path,
                   const std::function<bool(int fd)> &then)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t holder = ::fork();
    if (holder == 0) {
        BecomeOrExit(account);
        const int fd = ::open(path.constData(), O_RDWR);
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        if (fd < 0 || ::fcntl(fd, F_OFD_SETLK, &lock) != 0)
            ::_exit(4);
        (void)!::write(ready[1], "x", 1);
        ::sleep(2);
        ::_exit(then(fd) ? 0 : 5);
    }
    ::close(ready[1]);
    char got = 0;
    const bool told = holder > 0 && ::read(ready[0], &got, 1) == 1;
    ::close(ready[0]);
    return told ? holder : -1;
}

// A student's program that holds the writers' lock on the list and, two seconds on, gives it a
// second name in `elsewhere`, a folder of the student's: its process, or -1.
pid_t LinkWhileLocked(const QByteArray &list, const QTemporaryDir &elsewhere)
{
    const QByteArray away = QFile::encodeName(elsewhere.path());
    if (!elsewhere.isValid() || ::chown(away.constData(), kStudentB.uid, kStudentB.gid) != 0)
        return -1;
    const QByteArray second = away + "/second";
    return HoldLockThen(kStudentB, list,
                        [&](int) { return ::link(list.constData(), second.constData()) == 0; });
}

// A writer of the list that holds its lock as the mend starts, and writes a student while it
// holds it: the mend waits, and the student is in the new list.
TEST_F(ListMendTest, AWriterHoldingTheListsLockAsTheMendStartsLandsInTheNewList)
{
    Put(QStringLiteral("STUDENTS.DAT"), kList, kStudentB, 0640);
    const QByteArray path = native(QStringLiteral("STUDENTS.DAT"));
    const QByteArray added = RosterRecord("Late", 7);
    const pid_t writer = HoldLockThen(kStudentB, path, [&](int fd) {
        return ::pwrite(fd, added.constData(), size_t(added.size()), kList.size()) == added.size();
    });
    ASSERT_GT(writer, 0);
    const QString said = Printed(mend(), kTeacher);
    int status = 0;
    ASSERT_TRUE(pf::test::WaitForChild(writer, &status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(said.endsWith(QStringLiteral("result:done\n"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("all the while"))) << said.toStdString();
    EXPECT_EQ(ReadData(QStringLiteral("STUDENTS.DAT")), kList + added);
}

// A list given a second name while the mend waits for its lock is not read, and goes aside as it
// is.
TEST_F(ListMendTest, ASecondNameGivenWhileTheMendWaitsForTheLockIsNeverRead)
{
    Put(QStringLiteral("STUDENTS.DAT"), kList, kStudentB, 0640);
    QTemporaryDir elsewhere;
    const pid_t holder = LinkWhileLocked(native(QStringLiteral("STUDENTS.DAT")), elsewhere);
    ASSERT_GT(holder, 0);
    const QString said = Printed(mend(), kTeacher);
    int status = 0;
    ASSERT_TRUE(pf::test::WaitForChild(holder, &status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(said.contains(QStringLiteral("it has 2 names"))) << said.toStdString();
    EXPECT_EQ(ReadData(QStringLiteral("STUDENTS.DAT")), QByteArray());
    ASSERT_EQ(listsAside().size(), 1);
    EXPECT_EQ(statOf(listsAside().front()).st_nlink, 2u);
}

// The same for the take-in: the teacher's list, given a second name while the take-in waits for
// its lock, takes nothing in, and nothing changes.
TEST_F(ListMendTest, ATakeInIntoAListGivenASecondNameWhileItWaitsAddsNothing)
{
    Put(QStringLiteral("STUDENTS.DAT"), kList, kTeacher, 0660);
    Put(QStringLiteral("kept"), RosterRecord("Bob", 2), kStudentB, 0644);
    QTemporaryDir elsewhere;
    const pid_t holder = LinkWhileLocked(native(QStringLiteral("STUDENTS.DAT")), elsewhere);
    ASSERT_GT(holder, 0);
    const MendRun run = MendInChild(
        kTeacher, {folder_.path(), QStringLiteral("--take-in"), QStringLiteral("kept")});
    int status = 0;
    ASSERT_TRUE(pf::test::WaitForChild(holder, &status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(run.status, 1) << run.said.toStdString();
    EXPECT_EQ(ReadData(QStringLiteral("STUDENTS.DAT")), kList);
    EXPECT_EQ(statOf(QStringLiteral("STUDENTS.DAT")).st_nlink, 2u);
}

// Notes the mode the scratch file was born with: at its name, or, where it has none, the newest
// descriptor of a file with no name.
void NoteScratchMode(const QByteArray &name)
{
    struct stat info = {};
    if (name.isEmpty() || ::lstat((gFolder + '/' + name).constData(), &info) != 0 ||
        !S_ISREG(info.st_mode)) {
        DIR *fds = ::opendir("/proc/self/fd");
        int newest = -1;
        for (dirent *entry; fds && (entry = ::readdir(fds));) {
            const int fd = std::atoi(entry->d_name);
            struct stat open = {};
            if (fd > newest && ::fstat(fd, &open) == 0 && S_ISREG(open.st_mode) &&
                open.st_nlink == 0) {
                newest = fd;
                info = open;
            }
        }
        if (fds)
            ::closedir(fds);
    }
    gNoted = QStringLiteral("born %1").arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'));
}

// The new list is born closed to every other account, whatever the teacher's umask, and opened
// to the class only once the students are in it.
TEST_F(ListMendTest, TheNewListIsBornTheTeachersAlone)
{
    Put(QStringLiteral("STUDENTS.DAT"), kList, kStudentB, 0640);
    const MendRun run = MendInChild(kTeacher, {folder_.path()},
                                    [] { pf::SetScratchMadeHookForTest(&NoteScratchMode); });
    EXPECT_EQ(run.status, 0) << run.said.toStdString();
    EXPECT_TRUE(run.said.endsWith(QStringLiteral("born 0600"))) << run.said.toStdString();
    EXPECT_EQ(ReadData(QStringLiteral("STUDENTS.DAT")), kList);
}

// At the moment the new list is made, the old one is taken off the name and another file put
// there: what the swap takes off the name is that file, kept aside unread, and not called the
// old list.
void PutAnotherFileAtTheName(const QByteArray &)
{
    const QByteArray list = gFolder + "/STUDENTS.DAT";
    const QByteArray other = RosterRecord("Newcomer", 9);
    const int fd = ::open((gFolder + "/came").constData(), O_WRONLY | O_CREAT | O_EXCL, 0640);
    const bool put = fd >= 0 && ::write(fd, other.constData(), size_t(other.size())) > 0 &&
                     ::close(fd) == 0 &&
                     ::rename(list.constData(), (gFolder + "/moved").constData()) == 0 &&
                     ::rename((gFolder + "/came").constData(), list.constData()) == 0;
    gNoted = put ? QStringLiteral("put") : QStringLiteral("not put");
}

TEST_F(ListMendTest, WhatCameToTheNameMeanwhileIsNotCalledTheOldList)
{
    Put(QStringLiteral("STUDENTS.DAT"), kList, kStudentB, 0640);
    const MendRun run = MendInChild(kTeacher, {folder_.path()}, [] {
        pf::SetScratchMadeHookForTest(&PutAnotherFileAtTheName);
    });
    EXPECT_TRUE(run.said.endsWith(QStringLiteral("put"))) << run.said.toStdString();
    EXPECT_EQ(run.status, 0) << run.said.toStdString();
    EXPECT_TRUE(run.said.contains(QStringLiteral("What came to the name while it was mended (a "
                                                 "file of the account 61501) is kept aside, "
                                                 "unread, as")))
        << run.said.toStdString();
    EXPECT_FALSE(run.said.contains(QStringLiteral("The old list is kept aside")))
        << run.said.toStdString();
    EXPECT_FALSE(run.said.contains(QStringLiteral("may be deleted"))) << run.said.toStdString();
    EXPECT_EQ(ReadData(QStringLiteral("STUDENTS.DAT")), kList);
    EXPECT_EQ(ReadData(QStringLiteral("moved")), kList);
    ASSERT_EQ(listsAside().size(), 1);
    EXPECT_EQ(ReadData(listsAside().front()), RosterRecord("Newcomer", 9));
}

// Between the walk and the hold, another list is put at the name: the mend starts again from the
// walk, as the records mend does, and mends the list at the name, read under its lock; the one
// the walk first saw is read nowhere.
void PutAnotherListAtTheName(class_tools::MendStep step)
{
    if (step == class_tools::MendStep::Walked)
        (void)::rename((gFolder + "/elsewhere").constData(),
                       (gFolder + "/STUDENTS.DAT").constData());
}

TEST_F(ListMendTest, AListPutAtTheNameBeforeItIsHeldIsTheOneMended)
{
    Put(QStringLiteral("STUDENTS.DAT"), kList, kStudentB, 0640);
    Put(QStringLiteral("elsewhere"), RosterRecord("Newcomer", 9), kStudentB, 0640);
    const MendRun run = MendInChild(kTeacher, {folder_.path()}, [] {
        class_tools::SetMendStepHookForTest(&PutAnotherListAtTheName);
    });
    EXPECT_EQ(run.status, 0) << run.said.toStdString();
    EXPECT_EQ(ReadData(QStringLiteral("STUDENTS.DAT")), RosterRecord("Newcomer", 9));
    EXPECT_FALSE(run.said.contains(QStringLiteral("Another file was put at")))
        << run.said.toStdString();
    ASSERT_EQ(listsAside().size(), 1);
    EXPECT_EQ(ReadData(listsAside().front()), RosterRecord("Newcomer", 9));
}

// Every name the old list could go aside under is taken: the mend says where the old list stays
// and that it did not go aside, and ends with a failure.
void TakeTheName(const QByteArray &name)
{
    const int fd = ::open((gFolder + '/' + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd >= 0)
        ::close(fd);
}

TEST_F(ListMendTest, AnOldListThatCannotGoAsideIsSaidToStayWhereItIs)
{
    Put(QStringLiteral("STUDENTS.DAT"), kList, kStudentB, 0640);
    const MendRun run =
        MendInChild(kTeacher, {folder_.path()}, [] { pf::SetAsideNameHookForTest(&TakeTheName); });
    EXPECT_EQ(run.status, 1) << run.said.toStdString();
    EXPECT_FALSE(run.said.contains(QStringLiteral("kept aside as"))) << run.said.toStdString();
    static const QRegularExpression stays(
        QStringLiteral("The old list could not be moved aside from (\\S+) \\(File exists\\): it "
                       "stays under that name"));
    const QRegularExpressionMatch where = stays.match(run.said);
    ASSERT_TRUE(where.hasMatch()) << run.said.toStdString();
    QFile old(where.captured(1));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly)) << where.captured(1).toStdString();
    EXPECT_EQ(old.readAll(), kList);
    EXPECT_EQ(ReadData(QStringLiteral("STUDENTS.DAT")), kList);
}

// A file system that can make no file without a name, nor swap two names, nor rename only where
// a name is free, and that cannot remove the scratch name either: the mend (which gives up at its
// swap) and the take-in (whose new list cannot take the name) each say where the new list they
// had begun stays, and the list is as it was.
int NoNewNameNorRemoval(pf::PutStep step)
{
    switch (step) {
    case pf::PutStep::MakeUnnamed:
    case pf::PutStep::Swap:
    case pf::PutStep::RenameWhereFree:
    case pf::PutStep::Link:
        return EOPNOTSUPP;
    case pf::PutStep::Remove:
        return EIO;
    default:
        return 0;
    }
}

TEST_F(ListMendTest, AMendOrTakeInThatGivesUpSaysWhereItsNewListStays)
{
    struct Case {
        const char *what;
        bool takeIn;
        const char *refused;
    };
    const Case cases[] = {
        {"the mend", false, "The class list in %1 was not mended:"},
        {"the take-in", true, "The names of %1 were not taken in:"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &name : names())
            ASSERT_EQ(::unlink(native(name).constData()), 0) << name.toStdString();
        QStringList arguments{folder_.path()};
        QString refused = QString::fromLatin1(c.refused).arg(folder_.path());
        if (c.takeIn) {
            Put(QStringLiteral("kept"), kList, kStudentB, 0640);
            arguments << QStringLiteral("--take-in") << QStringLiteral("kept");
            refused = QString::fromLatin1(c.refused).arg(folder_.filePath(QStringLiteral("kept")));
        } else {
            Put(QStringLiteral("STUDENTS.DAT"), kList, kStudentB, 0640);
        }
        const QStringList before = names();
        const MendRun run =
            MendInChild(kTeacher, arguments, [] { pf::SetPutFaultForTest(&NoNewNameNorRemoval); });
        EXPECT_EQ(run.status, 1) << run.said.toStdString();
        EXPECT_TRUE(run.said.contains(refused)) << run.said.toStdString();
        const QStringList left =
            names().filter(QRegularExpression(QStringLiteral("^\\.STUDENTS\\.DAT\\.new-")));
        ASSERT_EQ(left.size(), 1) << run.said.toStdString();
        EXPECT_EQ(ReadData(left.front()), kList);
        EXPECT_TRUE(run.said.contains(
            QStringLiteral("The new file it had begun is left at %1, "
                           "the account %2's: unlinkat(%1) failed: ")
                .arg(folder_.filePath(left.front()), pf::AccountName(kTeacher.uid))))
            << run.said.toStdString();
        QStringList after = names();
        after.removeAll(left.front());
        EXPECT_EQ(after, before);
    }
}

// An interrupted change of the teacher's own list: the mend leaves it, and its journal, as they
// are; the program's next open finishes the change, and the mend then keeps it.
TEST_F(ListMendTest, TheTeachersOwnInterruptedChangeIsFinishedByTheProgramNotPutAside)
{
    const QByteArray finished = RosterRecord("Eve Two", 3) + RosterRecord("Bob", 2);
    Put(QStringLiteral("STUDENTS.DAT"), kList, kTeacher, 0660);
    struct stat list = statOf(QStringLiteral("STUDENTS.DAT"));
    const auto little = [](quint64 value) {
        QByteArray bytes;
        for (int i = 0; i < 8; ++i)
            bytes.append(char((value >> (8 * i)) & 0xff));
        return bytes;
    };
    const QByteArray content = RosterRecord("Bob", 2);
    Put(QStringLiteral("STUDENTS.DAT-journal"),
        "PMBJRNL2" + little(25) + little(quint64(list.st_dev)) + little(quint64(list.st_ino)) +
            little(quint64(list.st_size)) + content + "PMBJDONE" + little(quint64(content.size())),
        kTeacher, 0600);
    const QStringList before = names();

    const QString said = Printed(mend(), kTeacher);
    EXPECT_FALSE(said.endsWith(QStringLiteral("result:done\n"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("opens Records > Manage Student Names in the program "
                                             "once")))
        << said.toStdString();
    EXPECT_EQ(names(), before);
    EXPECT_EQ(ReadData(QStringLiteral("STUDENTS.DAT")), kList);

    // The program's next open of the list finishes the change.
    EXPECT_EQ(RunInChild([] { return LowestFreeStudentNumber() == 1; }, kTeacher).output,
              QStringLiteral("result:done\n"));
    EXPECT_EQ(ReadData(QStringLiteral("STUDENTS.DAT")), finished);
    const QString again = Printed(CommandAfter(said, QStringLiteral("the mend again:")), kTeacher);
    EXPECT_TRUE(again.endsWith(QStringLiteral("result:done\n"))) << again.toStdString();
    EXPECT_EQ(ReadData(QStringLiteral("STUDENTS.DAT")), finished);
}

// A list of a student's own that a mend stopped before it said so put aside unread (the teacher
// may not read it), or one under a name the tools use for something else: the next mend, which
// finds a list that needs no mending, names it from the folder as it is, with its owner's command
// and its take-in, and those, run as printed, bring its students in with their numbers, once.
TEST_F(ListMendTest, AListAStoppedMendLeftUnreadIsNamedByTheNext)
{
    const QByteArray healthy = RosterRecord("Ann", 1);
    const QByteArray theirs =
        RosterRecord("Ann", 1) + RosterRecord("Bob", 2) + RosterRecord("Zed", 4);
    for (const char *name : {"STUDENTS.DAT.old-20261216-120000-abcdef", "STUDENTS.DAT-taken-in",
                             ".STUDENTS.DAT.new-zzzzzzzzzz"}) {
        SCOPED_TRACE(name);
        for (const QString &entry : names())
            if (entry.contains(QStringLiteral("STUDENTS.DAT"))) {
                ASSERT_EQ(::unlink(native(entry).constData()), 0);
            }
        Put(QStringLiteral("STUDENTS.DAT"), healthy, kTeacher, 0640);
        Put(QLatin1String(name), theirs, kStudentA, 0600);
        const MendRun run = MendInChild(kTeacher, {folder_.path()});
        ASSERT_EQ(run.status, 0) << run.said.toStdString();
        // A list beside a file the mend may not read is never said to need no mending.
        EXPECT_FALSE(run.said.contains(QStringLiteral("nothing needs mending")))
            << run.said.toStdString();
        const QString chmod = CommandAfter(run.said, QStringLiteral("runs"));
        const QString takeIn = CommandAfter(run.said, QStringLiteral("once:"));
        ASSERT_TRUE(chmod.contains(QStringLiteral(" open-to-class "))) << run.said.toStdString();
        ASSERT_TRUE(takeIn.contains(QStringLiteral("--take-in"))) << run.said.toStdString();
        EXPECT_TRUE(Runs(chmod, kStudentA)) << chmod.toStdString();
        for (int twice = 0; twice < 2; ++twice)
            EXPECT_TRUE(Printed(takeIn, kTeacher).endsWith(QStringLiteral("result:done\n")));
        EXPECT_EQ(ReadData(QStringLiteral("STUDENTS.DAT")),
                  healthy + RosterRecord("Bob", 2) + RosterRecord("Zed", 4));
        // Once they are in, the mend names it no more.
        const MendRun after = MendInChild(kTeacher, {folder_.path()});
        EXPECT_FALSE(after.said.contains(QStringLiteral("--take-in"))) << after.said.toStdString();
    }
}

// A student's own list holding a student the class lacks, given a second name that is the
// class's list's name and a line break, a carriage return or a tab (STUDENTS.DAT\n), beside a
// first name of the student's or a name of an aside, which the mend keeps: every command the
// mend prints, pasted as printed by the teacher into dash and then into bash, twice, leaves
// STUDENTS.DAT at its name with every student it had. The name is said in words, by its escapes:
// no command can carry its last character as it is.
TEST_F(ListMendTest, ANameEndingInALineBreakNeverTurnsAPrintedCommandOnTheClassesList)
{
    const QByteArray healthy = RosterRecord("Ann", 1);
    const QByteArray names[] = {"STUDENTS.DAT\n", "STUDENTS.DAT\r", "STUDENTS.DAT\t"};
    for (const QString first : {QStringLiteral("mine"), QStringLiteral("STUDENTS.DAT.old-x")})
        for (const QByteArray &name : names) {
            SCOPED_TRACE(first.toStdString() + ", " + name.toStdString());
            for (const QString &entry : this->names())
                ASSERT_EQ(::unlink(native(entry).constData()), 0) << entry.toStdString();
            Put(QStringLiteral("STUDENTS.DAT"), healthy, kTeacher, 0640);
            Put(first, healthy + RosterRecord("Bob", 2), kStudentA, 0640);
            const QByteArray second = folder() + '/' + name;
            ASSERT_EQ(::link(native(first).constData(), second.constData()), 0);
            const MendRun run = MendInChild(kTeacher, {folder_.path()});
            EXPECT_TRUE(run.said.contains(pf::BoundedMessage(pf::ShellWord(second))))
                << run.said.toStdString();
            EXPECT_FALSE(run.said.contains(QStringLiteral("$'"))) << run.said.toStdString();
            // The said text has its lines ended as blanks: a command is what follows a run of them.
            QStringList printed;
            for (const QString &part : run.said.split(QRegularExpression(QStringLiteral(" {3,}"))))
                if (part.startsWith(QStringLiteral("rm ")) ||
                    part.startsWith(QStringLiteral("mv ")) ||
                    part.startsWith(QStringLiteral("chmod ")) || part.startsWith(mend()))
                    printed << part.trimmed();
            for (int round = 0; round < 2; ++round)
                for (const char *shell : {"/bin/dash", "/bin/bash"})
                    for (const QString &command : printed)
                        RunAs(command, kTeacher, 002, QLatin1String(shell));
            EXPECT_TRUE(ReadData(QStringLiteral("STUDENTS.DAT")).startsWith(healthy))
                << run.said.toStdString();
        }
}

// Every file of the class's folder is judged by what it holds, not by its name nor by how many
// lie beside it: a list under any name, of a single student the list lacks too, readable or not,
// beside 2,000 empty look-alikes, is named with its take-in, which brings its students in once; a
// copy of RECORDS.DAT, whose records read as names and numbers, is no list and is not named.
TEST_F(ListMendTest, EveryFileIsJudgedByWhatItHoldsWhateverItsNameAndNumber)
{
    const QByteArray healthy = RosterRecord("Ann", 1);
    struct Case {
        const char *name;
        QByteArray holds;
        mode_t mode;
        int besideCount; // empty STUDENTS.DAT.junkN beside it
    };
    const QByteArray two = RosterRecord("Bob", 2) + RosterRecord("Zed", 4);
    const QByteArray one = RosterRecord("Cy", 5);
    std::vector<Case> cases;
    for (const char *name :
         {"Copy of STUDENTS.DAT", "STUDENTS (copy).DAT", "students dat", "STUDENTS_DAT",
          ".STUDENTS.DAT.new-mine", ".STUDENTS.DAT.old-x", "class list"})
        for (const mode_t mode : {mode_t(0640), mode_t(0600)})
            cases.push_back({name, two, mode, 0});
    cases.push_back({"STUDENTS.DAT.one", one, 0640, 0});
    cases.push_back({"STUDENTS.DAT.one", one, 0600, 0});
    cases.push_back({"STUDENTS.DAT.mine", two, 0640, 2000});
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.mode == 0600 ? ", 0600" : ", 0640") +
                     (c.besideCount ? ", beside empty files" : ""));
        for (const QString &entry : names())
            ASSERT_EQ(::unlink(native(entry).constData()), 0) << entry.toStdString();
        Put(QStringLiteral("STUDENTS.DAT"), healthy, kTeacher, 0640);
        // An aside of the records, which no list mend names: its records are no students, though
        // each would read as a name, a number (30, 40) and the class 99.
        Put(QStringLiteral("RECORDS.DAT.old-x"),
            "K612010102050254005003099K612020102050254005004099", kStudentA, 0640);
        for (int i = 0; i < c.besideCount; ++i)
            Put(QStringLiteral("STUDENTS.DAT.junk%1").arg(i), QByteArray(), kStudentA, 0640);
        // A list of one student is that student alone.
        Put(QLatin1String(c.name), c.holds == one ? one : healthy + c.holds, kStudentA, c.mode);
        const MendRun run = MendInChild(kTeacher, {folder_.path()});
        ASSERT_EQ(run.status, 0) << run.said.toStdString();
        EXPECT_FALSE(run.said.contains(QStringLiteral("RECORDS.DAT.old-x")))
            << run.said.toStdString();
        EXPECT_EQ(run.said.contains(QStringLiteral("nothing needs mending")), c.mode != 0600)
            << run.said.toStdString();
        const QString takeIn = CommandAfter(run.said, QStringLiteral("once:"));
        ASSERT_TRUE(takeIn.contains(QStringLiteral("--take-in")) &&
                    takeIn.contains(pf::ShellWord(QLatin1String(c.name))))
            << run.said.toStdString();
        if (c.mode == 0600) {
            const QString chmod = CommandAfter(run.said, QStringLiteral("runs"));
            ASSERT_TRUE(chmod.contains(QStringLiteral(" open-to-class ")))
                << run.said.toStdString();
            EXPECT_TRUE(Runs(chmod, kStudentA)) << chmod.toStdString();
        }
        for (int twice = 0; twice < 2; ++twice)
            EXPECT_TRUE(Printed(takeIn, kTeacher).endsWith(QStringLiteral("result:done\n")));
        EXPECT_EQ(ReadData(QStringLiteral("STUDENTS.DAT")), healthy + c.holds);
        const MendRun after = MendInChild(kTeacher, {folder_.path()});
        EXPECT_FALSE(after.said.contains(QStringLiteral("--take-in"))) << after.said.toStdString();
        EXPECT_TRUE(after.said.contains(QStringLiteral("nothing needs mending")))
            << after.said.toStdString();
    }
}

// With no STUDENTS.DAT (the two spellings the login refused moved aside by the teacher's
// `mv -n -T`, say), the mend names every file that holds students, each with its take-in, before
// it says a word of Manage Student Names, which would give the lowest free numbers; run as
// printed by the accounts they name, the commands bring every student back with their number.
TEST_F(ListMendTest, WithNoListEveryFileThatHoldsStudentsComesFirstWithItsTakeIn)
{
    const MendRun empty = MendInChild(kTeacher, {folder_.path()});
    EXPECT_EQ(empty.status, 0) << empty.said.toStdString();
    EXPECT_TRUE(empty.said.contains(QStringLiteral("no file in the folder holds students")))
        << empty.said.toStdString();

    const QByteArray more = RosterRecord("Bo", 5) + RosterRecord("Ann", 1);
    // One entry no program writes beside the students hides none of them.
    Put(QStringLiteral("STUDENTS.DAT.old-spelling"), kList + QByteArray(21, ' ') + "8 99", kTeacher,
        0640);
    PutFile(folder_.filePath(QStringLiteral("Students.dat.old-spelling")), more, kStudentA.uid,
            kClassGroup, 0600);
    const MendRun run = MendInChild(kTeacher, {folder_.path()});
    ASSERT_EQ(run.status, 0) << run.said.toStdString();
    const qsizetype manager = run.said.indexOf(QStringLiteral("Manage Student Names"));
    ASSERT_GE(manager, 0) << run.said.toStdString();
    // The commands in the order given, each after its lead: the student's "runs", the
    // teacher's "once:".
    QStringList commands;
    static const QRegularExpression lead(QStringLiteral("(runs|once:) "));
    for (QRegularExpressionMatchIterator at = lead.globalMatch(run.said); at.hasNext();) {
        const QRegularExpressionMatch one = at.next();
        commands << CommandAfter(run.said.mid(one.capturedStart()), one.captured(1));
    }
    ASSERT_EQ(commands.filter(QStringLiteral("--take-in")).size(), 2) << run.said.toStdString();
    EXPECT_LT(run.said.lastIndexOf(QStringLiteral("--take-in")), manager) << run.said.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder_.filePath(QStringLiteral("STUDENTS.DAT"))));
    for (const QString &command : commands) {
        const Account &runner =
            command.contains(QStringLiteral(" open-to-class ")) ? kStudentA : kTeacher;
        const QString ran = Printed(command, runner);
        EXPECT_TRUE(ran.endsWith(QStringLiteral("result:done\n")))
            << command.toStdString() << ": " << ran.toStdString();
    }
    const QByteArray list = kList + RosterRecord("Bo", 5);
    EXPECT_EQ(ReadData(QStringLiteral("STUDENTS.DAT")), list);
    TeacherAddsAStudent(list, 2);
}

// A number written "07" is read by the login and carried by the move to a network class as
// student 7: the mend keeps that student with the number 7. An entry no program writes is left
// out, said in the number there are, and then the list aside holds something no other file does:
// no word says it may go.
TEST_F(ListMendTest, ANumberWithALeadingZeroIsKeptAndWhatWasLeftOutKeepsTheAside)
{
    const QByteArray seven = QByteArray("Eve Two").leftJustified(21) + "0799";
    const QByteArray blanks = QByteArray(21, ' ') + "8 99" + QByteArray(21, ' ') + "9 99";
    const QByteArray kept = RosterRecord("Ann", 1) + RosterRecord("Eve Two", 7);
    // What was left out, said in the number it has.
    const char *const leftOutSaid[] = {
        nullptr,
        "1 record of it that is no student of the list (a name and a number from 1 to 99 that no "
        "record before it has) was left out; it is only in the list kept aside.",
        "2 records of it that are no student of the list (a name and a number from 1 to 99 that "
        "no record before it has) were left out; they are only in the list kept aside.",
    };
    for (const int leftOut : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << leftOut << " blank names beside");
        for (const QString &entry : names())
            ASSERT_EQ(::unlink(native(entry).constData()), 0) << entry.toStdString();
        Put(QStringLiteral("STUDENTS.DAT"),
            RosterRecord("Ann", 1) + seven + blanks.left(leftOut * kStudentRecordLength), kStudentA,
            0644);
        const MendRun run = MendInChild(kTeacher, {folder_.path()});
        ASSERT_EQ(run.status, 0) << run.said.toStdString();
        EXPECT_EQ(ReadData(QStringLiteral("STUDENTS.DAT")), kept) << run.said.toStdString();
        EXPECT_TRUE(run.said.contains(QStringLiteral("the 2 students"))) << run.said.toStdString();
        EXPECT_EQ(run.said.contains(QStringLiteral("of it that")), leftOut > 0)
            << run.said.toStdString();
        if (leftOut > 0)
            EXPECT_TRUE(run.said.contains(QLatin1String(leftOutSaid[leftOut])))
                << run.said.toStdString();
        EXPECT_EQ(run.said.contains(QStringLiteral("may be deleted")), leftOut == 0)
            << run.said.toStdString();
        TeacherAddsAStudent(kept, 2);
    }
}

} // namespace
} // namespace records_test
