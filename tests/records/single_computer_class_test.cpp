// One computer, one class, an account for each student: the program's folder is the teacher's
// alone (2750, of the class group), the teacher writes the class list, and the students' own
// accounts log in and add records. Every account has a group of its own and the umask that
// user-private-group systems give.

#include "as_account.h"
#include "class_tool_commands.h"
#include "folder_tree.h"
#include "login_fixture.h"

#include "platform/process.h"
#include "records/class_tools/class_tools.h"
#include "records/frm_students.h"
#include "records/login.h"
#include "records/record_files.h"
#include "records/record_lines.h"
#include "support/scripted_questions.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace records_test
{
namespace
{

constexpr gid_t kClassGroup = 61500;
const Account kTeacher{61501, 61501, {61501, kClassGroup}};
const Account kStudentA{61502, 61502, {61502, kClassGroup}};
const Account kStudentB{61503, 61503, {61503, kClassGroup}};
const Account kOutsider{61504, 61504, {61504}};

class SingleComputerClassTest : public LoginTest
{
  protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        if (::geteuid() != 0)
            GTEST_SKIP() << "acting as the teacher's and the students' accounts needs root";
        gversion = int16_t(pf::kRecordModeSingleComputer);
        gRecordKeepingEnabled = 1;
        const QByteArray folder = QFile::encodeName(folder_.path());
        ASSERT_EQ(::chown(folder.constData(), kTeacher.uid, kClassGroup), 0);
        ASSERT_EQ(::chmod(folder.constData(), 02750), 0);
    }

    QByteArray native(const char *name) const
    {
        return QFile::encodeName(folder_.filePath(QString::fromLatin1(name)));
    }

    struct stat statOf(const char *name) const
    {
        struct stat info = {};
        EXPECT_EQ(::stat(native(name).constData(), &info), 0) << name;
        return info;
    }

    QStringList names() const
    {
        return records_test::WithoutToolsLock(
            QDir(folder_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    // The lists the list's mend kept aside, by name.
    QStringList listsAside() const
    {
        return names().filter(QRegularExpression(QStringLiteral("^STUDENTS\\.DAT\\.old-")));
    }

    static ChildReport As(const Account &account, const std::function<bool()> &action,
                          mode_t umask = 002)
    {
        return RunInChild(
            [&] {
                ::umask(umask);
                return action();
            },
            account);
    }

    // A student's login and one record of the student's work after it.
    static ChildReport LogsInAndWorks(const Account &student, const QByteArray &record)
    {
        return As(student, [&] {
            RunLogin(pf::kRecordModeSingleComputer);
            AppendRecord(QString::fromLatin1(record));
            return true;
        });
    }
};

// The teacher writes the list under any umask: the list is the teacher's alone to write, and the
// records file made with it is the class group's to write. Each student's login says nothing,
// and the student's record lands in it.
TEST_F(SingleComputerClassTest, TheTeacherWritesTheListAndTheStudentsRecordsLand)
{
    const struct {
        mode_t umask;
        mode_t roster;
        mode_t records;
    } cases[] = {
        {002, 0640, 0660},
        {000, 0640, 0660},
        {022, 0640, 0660},
        {077, 0640, 0660},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "the teacher's umask " << std::oct << c.umask);
        ::unlink(native("STUDENTS.DAT").constData());
        ::unlink(native("RECORDS.DAT").constData());
        const ChildReport listed = As(
            kTeacher,
            [] {
                return FileAddStudent(QStringLiteral("Ann")) &&
                       FileAddStudent(QStringLiteral("Ben"));
            },
            c.umask);
        ASSERT_EQ(listed.output.toStdString(), "result:done\n");
        const struct stat roster = statOf("STUDENTS.DAT");
        EXPECT_EQ(roster.st_mode & 07777, c.roster);
        EXPECT_EQ(roster.st_uid, kTeacher.uid);
        const struct stat records = statOf("RECORDS.DAT");
        EXPECT_EQ(records.st_mode & 07777, c.records);
        EXPECT_EQ(records.st_uid, kTeacher.uid);
        EXPECT_EQ(records.st_gid, kClassGroup);

        const QByteArray first = Activity("K6", 99, 1);
        const QByteArray second = Activity("K6", 99, 2);
        EXPECT_EQ(LogsInAndWorks(kStudentA, first).output.toStdString(), "result:done\n");
        EXPECT_EQ(LogsInAndWorks(kStudentB, second).output.toStdString(), "result:done\n");
        EXPECT_EQ(ReadData("RECORDS.DAT"), first + second);

        // An account outside the class reads neither file, nor locks the records, even where
        // the folder lets others in (2755, as the docs once gave it).
        ASSERT_EQ(::chmod(QFile::encodeName(folder_.path()).constData(), 02755), 0);
        for (const char *name : {"STUDENTS.DAT", "RECORDS.DAT"}) {
            const QByteArray path = native(name);
            EXPECT_TRUE(
                As(kOutsider,
                   [&] { return ::open(path.constData(), O_RDONLY) < 0 && errno == EACCES; })
                    .output.endsWith("result:done\n"))
                << name;
        }
        ASSERT_EQ(::chmod(QFile::encodeName(folder_.path()).constData(), 02750), 0);
    }
}

// What a student's own account may try on the teacher's list and folder: write the list in
// place (as dd would), give it group write, move it away, put a file of its own beside it, or
// change the list through the program, or open the teacher's tools. None of it changes anything;
// the teacher still may.
TEST_F(SingleComputerClassTest, AStudentCannotChangeTheListNorAddToTheFolder)
{
    ASSERT_EQ(As(kTeacher,
                 [] {
                     return FileAddStudent(QStringLiteral("Ann")) &&
                            FileAddStudent(QStringLiteral("Ben"));
                 })
                  .output.toStdString(),
              "result:done\n");
    const QByteArray roster = ReadData("STUDENTS.DAT");
    const QStringList before = names();
    const QByteArray path = native("STUDENTS.DAT");
    const QByteArray beside = native("qt.conf");
    const struct {
        const char *what;
        std::function<bool()> attempt;
    } attempts[] = {
        {"write over it",
         [&] {
             const int fd = ::open(path.constData(), O_WRONLY);
             return fd >= 0 && ::pwrite(fd, "Mallory", 7, 0) == 7;
         }},
        {"give it group write", [&] { return ::chmod(path.constData(), 0664) == 0; }},
        {"move it away",
         [&] { return ::rename(path.constData(), (path + ".old").constData()) == 0; }},
        {"put a file beside it",
         [&] { return ::open(beside.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644) >= 0; }},
        {"rename a student", [] { return FileEditStudent(1, QStringLiteral("Mallory")); }},
        {"add a student", [] { return FileAddStudent(QStringLiteral("Mallory")); }},
        {"open the teacher's tools", [] { return TeacherToolsRefusal().isEmpty(); }},
    };
    for (const auto &attempt : attempts) {
        SCOPED_TRACE(attempt.what);
        const ChildReport report = As(kStudentA, attempt.attempt);
        EXPECT_TRUE(report.output.endsWith("result:refused\n")) << report.output.toStdString();
        EXPECT_EQ(ReadData("STUDENTS.DAT"), roster);
        EXPECT_EQ(statOf("STUDENTS.DAT").st_mode & 07777, 0640u);
        EXPECT_EQ(names(), before);
    }
    EXPECT_EQ(As(kTeacher, [] { return FileEditStudent(1, QStringLiteral("Ann Lee")); })
                  .output.toStdString(),
              "result:done\n");
    EXPECT_NE(ReadData("STUDENTS.DAT"), roster);
}

// A records file the class may not write (as an earlier version made it, 0644): a student's
// login says so, and names the mend the teacher runs, which lets the student's records land. A
// student outside the folder's group is first told how root puts the account into it, which
// alone lets that student write.
TEST_F(SingleComputerClassTest, AStudentWhoCannotWriteTheRecordsIsToldWhatTheTeacherRuns)
{
    const ToolBesideTheProgram tool;
    ASSERT_EQ(
        As(kTeacher, [] { return FileAddStudent(QStringLiteral("Ann")); }).output.toStdString(),
        "result:done\n");
    const QByteArray old = Activity("K6", 99, 3);
    WriteData("RECORDS.DAT", old);
    ASSERT_EQ(::chown(native("RECORDS.DAT").constData(), kTeacher.uid, kClassGroup), 0);
    ASSERT_EQ(::chmod(native("RECORDS.DAT").constData(), 0644), 0);
    const QString warning =
        QStringLiteral("message:We will not be able to save your data in the file RECORDS.DAT: it "
                       "is read-only. The file is %1; it belongs to the account 61501.  Please "
                       "tell your teacher before you start working.  To let this account add "
                       "records:  ")
            .arg(QString::fromLocal8Bit(native("RECORDS.DAT")));
    const QString command = class_tools::MendRecordsCommand(pf::ProgramFolder(), folder_.path());
    const QString teacherRuns =
        QStringLiteral("The file %1 is a file of the account 61501, the class may not write it. "
                       "The account 61501, who owns the folder, keeps every record in it that "
                       "can be read in a new RECORDS.DAT of its own that the class may write, "
                       "the old one put aside under a name it prints (nothing is deleted, no "
                       "link is followed), with:      ")
            .arg(QString::fromLocal8Bit(native("RECORDS.DAT"))) +
        command;

    // An account outside the class reads nothing in the class folder; in the layout an earlier
    // version gave (a folder and a list others may read) it reaches the records, and is told.
    const QByteArray folder = QFile::encodeName(folder_.path());
    ASSERT_EQ(::chmod(folder.constData(), 02755), 0);
    ASSERT_EQ(::chmod(native("STUDENTS.DAT").constData(), 0644), 0);
    const ChildReport outside = As(kOutsider, [] {
        RunLogin(pf::kRecordModeSingleComputer);
        return true;
    });
    ASSERT_EQ(::chmod(folder.constData(), 02750), 0);
    ASSERT_EQ(::chmod(native("STUDENTS.DAT").constData(), 0640), 0);
    EXPECT_TRUE(
        QString(outside.output)
            .remove(u'\r')
            .contains(warning +
                      QStringLiteral("This account, 61504, is not in the class's group 61500: root "
                                     "puts it there with:      usermod -a -G 61500 61504  and the "
                                     "student then logs out and in again, as an account takes a "
                                     "group at its login.  ") +
                      teacherRuns + u'\n'))
        << outside.output.toStdString();

    const QByteArray record = Activity("K6", 99, 1);
    const ChildReport told = LogsInAndWorks(kStudentA, record);
    const QString said = QString(told.output).remove(u'\r');
    EXPECT_TRUE(said.contains(warning + teacherRuns + u'\n')) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("We could not save your data"))) << said.toStdString();
    EXPECT_EQ(ReadData("RECORDS.DAT"), old);

    EXPECT_TRUE(Runs(CommandAfter(said, QStringLiteral("with:")), kTeacher));
    EXPECT_EQ(statOf("RECORDS.DAT").st_mode & 0777, 0660u);
    EXPECT_EQ(LogsInAndWorks(kStudentA, record).output.toStdString(), "result:done\n");
    EXPECT_EQ(ReadData("RECORDS.DAT"), old + record);
}

// A records file another student's account made (before the teacher's list, as the student's
// program makes it, the class group's to write): the teacher's erase in it is refused, naming
// whose it is and the teacher's mend. After that student took the class's reading away from it
// (0600), a classmate's login and the teacher's display say it cannot be read, whose it is, and
// the command root runs first, which acts on the name and never on what a link there points at.
// Run as they are named, root's command and the teacher's mend keep every record, the file is
// the teacher's and the class's to write again, and the erase works.
TEST_F(SingleComputerClassTest, RecordsAnotherStudentOwnsNameTheirOwnerAndTheTeachersMend)
{
    const ToolBesideTheProgram tool;
    ASSERT_EQ(
        As(kTeacher, [] { return FileAddStudent(QStringLiteral("Ann")); }).output.toStdString(),
        "result:done\n");
    const QByteArray records = native("RECORDS.DAT");
    const QByteArray old = Activity("K6", 99, 1);
    WriteData("RECORDS.DAT", old);
    ASSERT_EQ(::chown(records.constData(), kStudentB.uid, kClassGroup), 0);
    ASSERT_EQ(::chmod(records.constData(), 0664), 0);
    const QString path = QString::fromLocal8Bit(records);
    const QString command = class_tools::MendRecordsCommand(pf::ProgramFolder(), folder_.path());

    const QString erased =
        QString(As(kTeacher, [] { return EraseStudentRecords(1, 2); }).output).remove(u'\r');
    EXPECT_TRUE(erased.contains(QStringLiteral("it belongs to the account 61503, not to the "
                                               "account 61501 who owns its folder, and only the "
                                               "account 61503 or root may erase from it")))
        << erased.toStdString();
    EXPECT_TRUE(erased.contains(QStringLiteral("with:      ") + command)) << erased.toStdString();
    EXPECT_TRUE(erased.endsWith(QStringLiteral("result:refused\n")));
    EXPECT_EQ(ReadData("RECORDS.DAT"), old);

    ASSERT_EQ(
        As(kStudentB, [&] { return ::chmod(records.constData(), 0600) == 0; }).output.toStdString(),
        "result:done\n");
    const QByteArray record = Activity("K6", 99, 2);
    const QString said = QString(LogsInAndWorks(kStudentA, record).output).remove(u'\r');
    EXPECT_TRUE(said.contains(QStringLiteral("the records file %1 cannot be read (Permission "
                                             "denied); it belongs to the account 61503")
                                  .arg(path)))
        << said.toStdString();
    const QString unread = QStringLiteral("The account 61501 cannot read it: the mend puts it "
                                          "aside unread, and only its owner 61503 can let its "
                                          "records be read.");
    EXPECT_TRUE(said.contains(unread)) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("with:      ") + command)) << said.toStdString();
    EXPECT_EQ(ReadData("RECORDS.DAT"), old);
    const QString shown =
        QString(
            As(kTeacher, [] { return SelectRecordLines(kAllStudents, kSortByName) >= 0; }).output)
            .remove(u'\r');
    EXPECT_TRUE(shown.contains(QStringLiteral("Failed in attempt to read file RECORDS.DAT")));
    EXPECT_TRUE(shown.contains(unread)) << shown.toStdString();
    // Nothing is given to root, and no command changes whose the file is.
    for (const QString &told : {said, shown}) {
        EXPECT_FALSE(told.contains(QStringLiteral("chown"))) << told.toStdString();
        EXPECT_FALSE(told.contains(QStringLiteral("root gives"))) << told.toStdString();
    }

    // Its owner lets the teacher read it, on a file that is the owner's own; then the teacher's
    // mend, run as printed, keeps every record, and the file is the teacher's and the class's to
    // write again.
    ASSERT_EQ(
        As(kStudentB, [&] { return ::chmod(records.constData(), 0664) == 0; }).output.toStdString(),
        "result:done\n");
    EXPECT_TRUE(Runs(CommandAfter(said, QStringLiteral("with:")), kTeacher));
    const struct stat mended = statOf("RECORDS.DAT");
    EXPECT_EQ(mended.st_uid, kTeacher.uid);
    EXPECT_EQ(mended.st_gid, kClassGroup);
    EXPECT_EQ(mended.st_mode & 0777, 0660u);
    EXPECT_EQ(LogsInAndWorks(kStudentA, record).output.toStdString(), "result:done\n");
    EXPECT_EQ(ReadData("RECORDS.DAT"), old + record);
    EXPECT_EQ(As(kTeacher, [] { return EraseStudentRecords(1, 2); }).output.toStdString(),
              "result:done\n");
    EXPECT_EQ(ReadData("RECORDS.DAT"), QByteArray());
}

// The teacher's list closed to the class (0600, as an earlier version wrote it under umask 077;
// the program now widens it to the class whatever the umask): a student's login says it cannot
// be read, whose it is and the command its owner runs, which the teacher runs as printed; then
// the student logs in without a word.
TEST_F(SingleComputerClassTest, AListTheClassCannotReadNamesItsOwnerAndTheOwnersCommand)
{
    const ChildReport listed = As(
        kTeacher, [] { return FileAddStudent(QStringLiteral("Ann")); }, 077);
    ASSERT_EQ(listed.output.toStdString(), "result:done\n");
    ASSERT_EQ(statOf("STUDENTS.DAT").st_mode & 0777, 0640u);
    ASSERT_EQ(::chmod(native("STUDENTS.DAT").constData(), 0600), 0);
    const QString path = QString::fromLocal8Bit(native("STUDENTS.DAT"));
    const auto login = [] {
        RunLogin(pf::kRecordModeSingleComputer);
        return true;
    };
    const QString said = QString(As(kStudentA, login).output).remove(u'\r');
    for (const QString &part :
         {QStringLiteral("Failed in attempt to read file %1: Permission denied.").arg(path),
          QStringLiteral("The list belongs to the account 61501."),
          QStringLiteral("the account 61501, who owns the list, lets them with:      chmod 640 ") +
              path})
        EXPECT_TRUE(said.contains(part)) << part.toStdString() << "\n" << said.toStdString();
    EXPECT_TRUE(Runs(CommandAfter(said, QStringLiteral("lets them with:")), kTeacher));
    EXPECT_EQ(statOf("STUDENTS.DAT").st_mode & 0777, 0640u);
    EXPECT_EQ(As(kStudentA, login).output.toStdString(), "result:done\n");
    // Nothing for an account outside the class.
    const Account outsider{61504, 61504, {61504}};
    EXPECT_TRUE(As(outsider, login).output.contains(QStringLiteral("Permission denied")));
}

// The list is the class's to read already (0640, the class's group) in a folder others may pass
// through (2755, as the docs once gave it), and an account outside the class logs in: the login
// names what is wrong, that the account is not in the class's group, and root's usermod, not a
// chmod that would change nothing. Once the account is in the group (as usermod and a new login
// make it), it logs in without a word.
TEST_F(SingleComputerClassTest, AnAccountOutsideTheClassIsToldToJoinItNotToChangeTheList)
{
    ASSERT_EQ(
        As(kTeacher, [] { return FileAddStudent(QStringLiteral("Ann")); }).output.toStdString(),
        "result:done\n");
    ASSERT_EQ(statOf("STUDENTS.DAT").st_mode & 0777, 0640u);
    ASSERT_EQ(::chmod(QFile::encodeName(folder_.path()).constData(), 02755), 0);
    const auto login = [] {
        RunLogin(pf::kRecordModeSingleComputer);
        return true;
    };
    const QString said = QString(As(kOutsider, login).output).remove(u'\r');
    EXPECT_TRUE(said.contains(QStringLiteral("This account, 61504, is not in the class's group "
                                             "61500: root puts it there with:      usermod -a "
                                             "-G 61500 61504  and the student then logs out and "
                                             "in again")))
        << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("chmod"))) << said.toStdString();
    const Account joined{kOutsider.uid, kOutsider.gid, {kOutsider.gid, kClassGroup}};
    EXPECT_EQ(As(joined, login).output.toStdString(), "result:done\n");
}

// A student's own script holds a lock on the records, of the kind most programs take, and never
// lets it go: the login does not blame another copy of the program, but names the process that
// holds it and its account, and gives the teacher's mend, which no lock stops. Run as printed, by
// the teacher, while the script still holds its lock, it keeps the records, and the next save
// lands.
TEST_F(SingleComputerClassTest, ALockAStudentsScriptHoldsNamesItsHolderAndTheTeachersMend)
{
    const ToolBesideTheProgram tool;
    ASSERT_EQ(
        As(kTeacher, [] { return FileAddStudent(QStringLiteral("Ann")); }).output.toStdString(),
        "result:done\n");
    const QByteArray records = native("RECORDS.DAT");
    const QByteArray old = Activity("K6", 99, 1);
    WriteData("RECORDS.DAT", old);
    // A lock of the process, as lockf and most scripts take.
    const pid_t script = HoldWriteLockAs(kStudentB, records, F_SETLK);
    const bool held = script > 0;
    const QString said = held ? QString(As(kStudentA,
                                           [] {
                                               RunLogin(pf::kRecordModeSingleComputer);
                                               return true;
                                           })
                                            .output)
                                    .remove(u'\r')
                              : QString();
    const bool mended = held && Runs(CommandAfter(said, QStringLiteral("with:")), kTeacher);
    const QByteArray record = Activity("K6", 99, 2);
    const QString saved = held ? QString(LogsInAndWorks(kStudentA, record).output) : QString();
    if (held) {
        ::kill(script, SIGKILL);
        ::waitpid(script, nullptr, 0);
    }
    ASSERT_TRUE(held);
    EXPECT_FALSE(said.contains(QStringLiteral("copy of the program is using")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("another program, not a copy of this one, holds it "
                                             "locked: process %1 (")
                                  .arg(script)))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("run by the account 61503"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("root"))) << said.toStdString();
    EXPECT_TRUE(mended) << said.toStdString();
    EXPECT_EQ(saved.toStdString(), "result:done\n");
    EXPECT_EQ(ReadData("RECORDS.DAT"), old + record);
}

// The indented commands of a message (the recorder turns its line ends into spaces): each one
// after "with:" or "with a command ...:" and six spaces.
QStringList CommandsIn(const QString &said)
{
    QStringList commands;
    for (qsizetype at = said.indexOf(QStringLiteral(":      ")); at >= 0;
         at = said.indexOf(QStringLiteral(":      "), at + 1)) {
        const QString command =
            said.mid(at + 7).section(QStringLiteral("  "), 0, 0).section(u'\n', 0, 0).trimmed();
        if (!command.isEmpty() && !commands.contains(command))
            commands.append(command);
    }
    return commands;
}

// A student in two classes gave another class's records second names in this class's folder,
// before it was closed, as the records and as the list: every message then gives
// commands to the folder's owner alone, none to root, and none that changes whose a file is or its
// mode. Run as printed by the teacher, whatever each one does, the other class's file keeps its
// owner, mode and records; the list's mend puts it aside unread and gives the teacher a list of
// its own.
TEST_F(SingleComputerClassTest, ASecondNameOfAnotherClassesFileGetsNoCommandThatChangesIt)
{
    const ToolBesideTheProgram tool;
    constexpr gid_t kOtherClass = 61510;
    const Account otherTeacher{61511, 61511, {61511, kOtherClass}};
    const Account twoClasses{61512, 61512, {61512, kClassGroup, kOtherClass}};
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    const QByteArray otherFolder = QFile::encodeName(other.path());
    ASSERT_EQ(::chown(otherFolder.constData(), otherTeacher.uid, kOtherClass), 0);
    ASSERT_EQ(::chmod(otherFolder.constData(), 02750), 0);
    const QByteArray theirs = otherFolder + "/RECORDS.DAT";
    const QByteArray theirRecords = Activity("K6", 7, 1) + Activity("K6", 7, 2);
    ASSERT_EQ(As(otherTeacher,
                 [&] {
                     const int fd = ::open(theirs.constData(), O_WRONLY | O_CREAT | O_EXCL, 0660);
                     return fd >= 0 &&
                            ::write(fd, theirRecords.constData(), size_t(theirRecords.size())) ==
                                theirRecords.size() &&
                            ::fchmod(fd, 0660) == 0 && ::close(fd) == 0;
                 })
                  .output.toStdString(),
              "result:done\n");
    const auto unchanged = [&] {
        struct stat info = {};
        EXPECT_EQ(::stat(theirs.constData(), &info), 0);
        EXPECT_EQ(info.st_uid, otherTeacher.uid);
        EXPECT_EQ(info.st_gid, kOtherClass);
        EXPECT_EQ(info.st_mode & 07777, 0660u);
        QFile file(QString::fromLocal8Bit(theirs));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), theirRecords);
    };
    ASSERT_EQ(::chmod(QFile::encodeName(folder_.path()).constData(), 02750), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder_.path()).constData(), 03770), 0);
    for (const char *name : {"RECORDS.DAT", "STUDENTS.DAT"}) {
        const QByteArray link = native(name);
        ASSERT_EQ(As(twoClasses, [&] { return ::link(theirs.constData(), link.constData()) == 0; })
                      .output.toStdString(),
                  "result:done\n")
            << name;
    }
    ASSERT_EQ(::chmod(QFile::encodeName(folder_.path()).constData(), 02750), 0);

    const QString login = QString(As(kStudentA,
                                     [] {
                                         RunLogin(pf::kRecordModeSingleComputer);
                                         return true;
                                     })
                                      .output)
                              .remove(u'\r');
    const QString tools = QString(As(kTeacher,
                                     [] {
                                         pf::MsgBox(TeacherToolsRefusal());
                                         pf::MsgBox(DataFileMend(QStringLiteral("RECORDS.DAT")));
                                         return true;
                                     })
                                      .output)
                              .remove(u'\r');
    for (const QString &told : {login, tools}) {
        EXPECT_FALSE(told.contains(QStringLiteral("chown"))) << told.toStdString();
        EXPECT_FALSE(told.contains(QStringLiteral("chmod"))) << told.toStdString();
        EXPECT_FALSE(told.contains(QStringLiteral("root gives"))) << told.toStdString();
    }
    EXPECT_TRUE(tools.contains(QStringLiteral("has 3 names"))) << tools.toStdString();
    const QStringList commands = CommandsIn(tools);
    EXPECT_TRUE(
        commands.contains(class_tools::MendListCommand(pf::ProgramFolder(), folder_.path())))
        << tools.toStdString();
    EXPECT_TRUE(
        commands.contains(class_tools::MendRecordsCommand(pf::ProgramFolder(), folder_.path())))
        << tools.toStdString();
    for (const QString &command : commands) {
        SCOPED_TRACE(command.toStdString());
        Runs(command, kTeacher);
        unchanged();
    }
    // The list is the teacher's own again, empty (the other class's file was never read), the
    // file itself kept under the name the mend gave it: the teacher's program writes the list.
    // None of the other class's records were carried into this class's file either.
    EXPECT_EQ(statOf("STUDENTS.DAT").st_uid, kTeacher.uid);
    EXPECT_EQ(ReadData("STUDENTS.DAT"), QByteArray());
    EXPECT_EQ(ReadData("RECORDS.DAT"), QByteArray());
    struct stat info = {};
    EXPECT_EQ(::stat(theirs.constData(), &info), 0);
    EXPECT_EQ(info.st_nlink, 3u);
    EXPECT_TRUE(As(kTeacher, [] {
                    return FileAddStudent(QStringLiteral("Ann"));
                }).output.endsWith("result:done\n"));
    EXPECT_EQ(statOf("STUDENTS.DAT").st_uid, kTeacher.uid);
    unchanged();
}

// A class list that a student's account holds (left there by an earlier layout), in the class's
// group, for the class to read (0640) or also to write (0660): every change the teacher makes
// in Manage Student Names is refused, naming the list's path, its owner and the teacher's mend,
// and nothing changes. Run by the teacher as printed, the mend makes the list the teacher's with
// every student keeping their number ("Eve Two" keeps 3, though 2 is free), the records stay
// as they were, and the change then works.
TEST_F(SingleComputerClassTest, EveryChangeToAStudentsListNamesItsOwnerAndAMendThatKeepsNumbers)
{
    const ToolBesideTheProgram tool;
    const QByteArray list = RosterRecord("Eve Two", 3) + RosterRecord("Ann", 1);
    const QByteArray records = Activity("K6", 99, 1) + Activity("K6", 99, 3);
    const QString path = QString::fromLocal8Bit(native("STUDENTS.DAT"));
    const QString mend = class_tools::MendListCommand(pf::ProgramFolder(), folder_.path());
    const struct {
        const char *change;
        std::function<bool()> make;
        QByteArray listAfter;
        QByteArray recordsAfter;
    } changes[] = {
        {"add", [] { return FileAddStudent(QStringLiteral("Cal")); }, list + RosterRecord("Cal", 2),
         records},
        {"rename", [] { return FileEditStudent(3, QStringLiteral("Eve Three")); },
         RosterRecord("Eve Three", 3) + RosterRecord("Ann", 1), records},
        {"delete", [] { return DeleteStudentAndRecords(3); }, RosterRecord("Ann", 1),
         Activity("K6", 99, 1)},
        {"clear", [] { return ClearStudentsAndRecords(); }, QByteArray(), QByteArray()},
    };
    for (const mode_t mode : {mode_t(0640), mode_t(0660)}) {
        for (const auto &change : changes) {
            SCOPED_TRACE(testing::Message() << change.change << ", the list " << std::oct << mode);
            for (const QString &name :
                 names().filter(QRegularExpression(QStringLiteral("^(STUDENTS|RECORDS)\\."))))
                ASSERT_TRUE(QFile::remove(folder_.filePath(name))) << name.toStdString();
            WriteData("STUDENTS.DAT", list);
            ASSERT_EQ(::chown(native("STUDENTS.DAT").constData(), kStudentB.uid, kClassGroup), 0);
            ASSERT_EQ(::chmod(native("STUDENTS.DAT").constData(), mode), 0);
            WriteData("RECORDS.DAT", records);
            ASSERT_EQ(::chown(native("RECORDS.DAT").constData(), kTeacher.uid, kClassGroup), 0);
            ASSERT_EQ(::chmod(native("RECORDS.DAT").constData(), 0660), 0);

            const QString said = QString(As(kTeacher, change.make).output).remove(u'\r');
            EXPECT_TRUE(said.endsWith(QStringLiteral("result:refused\n"))) << said.toStdString();
            EXPECT_TRUE(said.contains(QStringLiteral("The file %1 belongs to the account 61503, "
                                                     "not to the account 61501 who owns its "
                                                     "folder")
                                          .arg(path)))
                << said.toStdString();
            const QString command = CommandAfter(said, QStringLiteral("with:"));
            EXPECT_EQ(command, mend) << said.toStdString();
            EXPECT_EQ(ReadData("STUDENTS.DAT"), list);
            EXPECT_EQ(ReadData("RECORDS.DAT"), records);

            EXPECT_TRUE(Runs(command, kTeacher));
            const struct stat mended = statOf("STUDENTS.DAT");
            EXPECT_EQ(mended.st_uid, kTeacher.uid);
            EXPECT_EQ(mended.st_gid, kClassGroup);
            EXPECT_EQ(mended.st_mode & 07777, 0640u);
            EXPECT_EQ(ReadData("STUDENTS.DAT"), list);
            EXPECT_EQ(ReadData("RECORDS.DAT"), records);
            // The old list is kept aside as it was, beside the new one.
            const QStringList aside = listsAside();
            ASSERT_EQ(aside.size(), 1) << names().join(u' ').toStdString();
            EXPECT_EQ(ReadData(aside.front()), list);

            EXPECT_EQ(As(kTeacher, change.make).output.toStdString(), "result:done\n");
            EXPECT_EQ(ReadData("STUDENTS.DAT"), change.listAfter);
            EXPECT_EQ(ReadData("RECORDS.DAT"), change.recordsAfter);
        }
    }
}

// A student's script (named as its maker likes) that holds a lock on a class file all the while
// stops no change of Manage Student Names for good: the change waits once, then says which file
// it is, who holds it, and the mend no lock stops, with who runs it; a Delete whose records are
// held for writing is refused before its question, as it could not be made. Run by the teacher
// as printed, the mend gives the class a new file and the teacher's change goes through, while
// the script still holds the old one.
TEST_F(SingleComputerClassTest, AChangeAStudentsLockStopsWaitsOnceAndNamesTheFileAndItsMend)
{
    const ToolBesideTheProgram tool;
    const QByteArray list = RosterRecord("Eve Two", 3) + RosterRecord("Ann", 1);
    const QByteArray records = Activity("K6", 99, 1) + Activity("K6", 99, 3);
    const struct {
        const char *what;
        const char *file;
        short lock;
        int button; // of the name manager
        bool asked; // the question of a delete is asked before the change refuses
        const char *mend;
        std::function<bool()> change; // the same change, once the mend has run
        QByteArray listAfter;
        QByteArray recordsAfter;
    } cases[] = {
        {"add, the list held for reading", "STUDENTS.DAT", F_RDLCK, 1, false, "mend-list",
         [] { return FileAddStudent(QStringLiteral("Cal")); }, list + RosterRecord("Cal", 2),
         records},
        {"delete, the records held for writing", "RECORDS.DAT", F_WRLCK, 3, false, "mend-records",
         [] { return DeleteStudentAndRecords(3); }, RosterRecord("Ann", 1), Activity("K6", 99, 1)},
        {"delete, the records held for reading", "RECORDS.DAT", F_RDLCK, 3, true, "mend-records",
         [] { return DeleteStudentAndRecords(3); }, RosterRecord("Ann", 1), Activity("K6", 99, 1)},
        {"delete, the list held for reading", "STUDENTS.DAT", F_RDLCK, 3, true, "mend-list",
         [] { return DeleteStudentAndRecords(3); }, RosterRecord("Ann", 1), Activity("K6", 99, 1)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &name :
             names().filter(QRegularExpression(QStringLiteral("^(STUDENTS|RECORDS)\\."))))
            ASSERT_TRUE(QFile::remove(folder_.filePath(name))) << name.toStdString();
        WriteData("STUDENTS.DAT", list);
        ASSERT_EQ(::chown(native("STUDENTS.DAT").constData(), kTeacher.uid, kClassGroup), 0);
        ASSERT_EQ(::chmod(native("STUDENTS.DAT").constData(), 0640), 0);
        WriteData("RECORDS.DAT", records);
        ASSERT_EQ(::chown(native("RECORDS.DAT").constData(), kTeacher.uid, kClassGroup), 0);
        ASSERT_EQ(::chmod(native("RECORDS.DAT").constData(), 0660), 0);
        const QByteArray held = native(c.file);
        // A lock of the process, as a script's lockf or flock module takes it.
        const pid_t script = HoldAs(kStudentB, [&] {
            ::prctl(PR_SET_NAME, "python3", 0, 0, 0);
            const int fd = ::open(held.constData(), c.lock == F_RDLCK ? O_RDONLY : O_RDWR);
            struct flock lock = {};
            lock.l_type = c.lock;
            lock.l_whence = SEEK_SET;
            return fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0;
        });
        ASSERT_GT(script, 0) << "the script's lock was not taken";

        const int button = c.button;
        const bool questionFirst = c.asked;
        const ChildReport clicked = As(kTeacher, [button, questionFirst] {
            QStringList asked;
            double waited = 0;
            {
                FrmStudents manager;
                pf::test::ScriptedQuestions questions;
                if (button == 1)
                    questions.expectForm("frmAddStudent", [](QDialog &form) {
                        static_cast<FrmAddStudent &>(form).txtName->setText(QStringLiteral("Cal"));
                        static_cast<FrmAddStudent &>(form).cmdOK->click();
                    });
                if (questionFirst)
                    questions.expectMessage(QStringLiteral("Are you sure"), pf::vbYes);
                questions.expectMessage(QStringLiteral("Failed in attempt"));
                if (button == 3)
                    Pick(manager.lstStudents, QStringLiteral("Eve Two"));
                const double start = pf::VirtualClock::Elapsed();
                manager.cmdStudent[size_t(button)]->click();
                waited = pf::VirtualClock::Elapsed() - start;
                for (const auto &question : questions.asked())
                    asked << question.prompt;
            }
            pf::MsgBox(QStringLiteral("waited:%1").arg(qRound(waited)));
            for (const QString &prompt : asked)
                pf::MsgBox(prompt);
            return true;
        });
        const QString said = QString(clicked.output).remove(u'\r');
        const QString path = pf::ShellWord(QString::fromLocal8Bit(held));
        // One wait of the lock window, not two.
        EXPECT_TRUE(said.contains(QStringLiteral("waited:%1\n").arg(qRound(kLockRetrySeconds))))
            << said.toStdString();
        EXPECT_EQ(said.contains(QStringLiteral("Are you sure")), c.asked) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("The file is %1.").arg(path)))
            << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("process %1 (\"python3\"), run by the account "
                                                 "61503")
                                      .arg(script)))
            << said.toStdString();
        const QString command = CommandAfter(said, QStringLiteral("with:"));
        EXPECT_TRUE(command.contains(QString::fromLatin1(c.mend))) << said.toStdString();
        EXPECT_EQ(ReadData("STUDENTS.DAT"), list);
        EXPECT_EQ(ReadData("RECORDS.DAT"), records);

        const bool mended = Runs(command, kTeacher);
        const QString changed = QString(As(kTeacher, c.change).output);
        ::kill(script, SIGKILL);
        ::waitpid(script, nullptr, 0);
        EXPECT_TRUE(mended) << command.toStdString();
        EXPECT_EQ(changed.toStdString(), "result:done\n");
        EXPECT_EQ(ReadData("STUDENTS.DAT"), c.listAfter);
        EXPECT_EQ(ReadData("RECORDS.DAT"), c.recordsAfter);
    }
}

// A student's process that names itself with line breaks and an indented command (one prctl)
// and holds the records all the while shows no line of its making: the teacher's refused erase
// and the teacher's mend both name it quoted, its line breaks spelled out, and the mend, run as
// printed, still gives the class its records.
TEST_F(SingleComputerClassTest, AProcessNamedWithLineBreaksWritesNoLineIntoAMessage)
{
    const ToolBesideTheProgram tool;
    const QByteArray records = Activity("K6", 99, 1) + Activity("K6", 99, 2);
    WriteData("STUDENTS.DAT", RosterRecord("Ann", 1) + RosterRecord("Ben", 2));
    ASSERT_EQ(::chown(native("STUDENTS.DAT").constData(), kTeacher.uid, kClassGroup), 0);
    WriteData("RECORDS.DAT", records);
    ASSERT_EQ(::chown(native("RECORDS.DAT").constData(), kTeacher.uid, kClassGroup), 0);
    ASSERT_EQ(::chmod(native("RECORDS.DAT").constData(), 0660), 0);
    const QByteArray held = native("RECORDS.DAT");
    const pid_t script = HoldAs(kStudentB, [&] {
        ::prctl(PR_SET_NAME, "x\n\n   rm -r ~ #", 0, 0, 0);
        const int fd = ::open(held.constData(), O_RDWR);
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        return fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0;
    });
    ASSERT_GT(script, 0);
    const QString quoted = QStringLiteral("process %1 (\"x\\n\\n   rm -r ~ #\")").arg(script);

    const QString erased =
        QString(As(kTeacher, [] { return EraseStudentRecords(1, 1); }).output).remove(u'\r');
    QProcess mend;
    mend.setProcessChannelMode(QProcess::MergedChannels);
    mend.setChildProcessModifier([] { BecomeOrExit(kTeacher); });
    mend.start(QStringLiteral("sh"),
               {QStringLiteral("-c"),
                class_tools::MendRecordsCommand(pf::ProgramFolder(), folder_.path())});
    const bool ended = mend.waitForFinished(pf::test::kHangLimitMs);
    const QString said = QString::fromLocal8Bit(mend.readAll());
    ::kill(script, SIGKILL);
    ::waitpid(script, nullptr, 0);

    EXPECT_TRUE(erased.contains(quoted)) << erased.toStdString();
    ASSERT_TRUE(ended);
    EXPECT_EQ(mend.exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(said.contains(quoted)) << said.toStdString();
    for (const QString &line : said.split(u'\n'))
        EXPECT_FALSE(line.trimmed().startsWith(QStringLiteral("rm -r"))) << said.toStdString();
    EXPECT_EQ(ReadData("RECORDS.DAT"), records);
}

// An account the system's list of groups puts in the class's group, whose session began before
// it was put there, is told to log in again, not given root's usermod; an account the list does
// not name is given usermod; an account whose session has the group is told nothing.
TEST(ClassGroupMend, ASessionOlderThanTheGroupListIsToldToLogInAgain)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another account needs root";
    std::optional<Account> member;
    gid_t group = 0;
    ::setgrent();
    while (const struct group *entry = ::getgrent()) {
        for (char **name = entry->gr_mem; name && *name && !member; ++name) {
            const struct passwd *account = ::getpwnam(*name);
            if (account && account->pw_uid != 0 && account->pw_gid != entry->gr_gid) {
                member = Account{account->pw_uid, account->pw_gid, {account->pw_gid}};
                group = entry->gr_gid;
            }
        }
    }
    ::endgrent();
    if (!member)
        GTEST_SKIP() << "no account here is listed in a group other than its own";
    const auto told = [group](const Account &account) {
        return QString(RunInChild(
                           [group] {
                               pf::MsgBox(QStringLiteral("told:") + JoinClassGroupMend(group));
                               return true;
                           },
                           account)
                           .output);
    };
    const QString older = told(*member);
    EXPECT_TRUE(older.contains(QStringLiteral("this session began before it was put there")))
        << older.toStdString();
    EXPECT_TRUE(older.contains(QStringLiteral("logs out and in again"))) << older.toStdString();
    EXPECT_FALSE(older.contains(QStringLiteral("usermod"))) << older.toStdString();
    Account joined = *member;
    joined.groups.push_back(group);
    EXPECT_EQ(told(joined).toStdString(), "message:told:\nresult:done\n");
    const QString outsider = told(Account{61599, 61599, {61599}});
    EXPECT_TRUE(outsider.contains(QStringLiteral("usermod -a -G"))) << outsider.toStdString();
}

// A list the teacher may not read (a student's, 0600) and one with a second name (another
// class's file): the mend never reads either. It gives the teacher an empty list of the
// teacher's own, keeps the old file aside as it is, and says that each student must get their
// number back: the owner of a list closed to the class lets the teacher read it, for the take-in,
// and the teacher removes the second name of another class's list, which that class keeps. The
// class list is the teacher's to mend: a student who runs the mend is refused, and nothing
// changes.
TEST_F(SingleComputerClassTest, AListTheMendMayNotReadGoesAsideUnreadWithWhereTheNumbersAre)
{
    const ToolBesideTheProgram tool;
    const QString mend = class_tools::MendListCommand(pf::ProgramFolder(), folder_.path());
    const QByteArray list = RosterRecord("Eve Two", 3) + RosterRecord("Ann", 1);
    // A student in this class and another, whose file in the other class's folder is planted.
    constexpr gid_t kOtherClass = 61510;
    const Account twoClasses{61512, 61512, {61512, kClassGroup, kOtherClass}};
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    const QByteArray theirs = QFile::encodeName(other.path()) + "/STUDENTS.DAT";
    const struct {
        const char *what;
        Account owner;
        bool secondName;
    } cases[] = {
        {"a student's list closed to the class", kStudentB, false},
        {"a second name of another class's list", twoClasses, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &name : names().filter(QRegularExpression(QStringLiteral("^STUDENTS"))))
            ASSERT_TRUE(QFile::remove(folder_.filePath(name)));
        const QByteArray path = native("STUDENTS.DAT");
        if (c.secondName) {
            QFile file(QString::fromLocal8Bit(theirs));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(list);
            file.close();
            ASSERT_EQ(::chown(theirs.constData(), twoClasses.uid, kOtherClass), 0);
            ASSERT_EQ(::chmod(theirs.constData(), 0640), 0);
            ASSERT_EQ(::link(theirs.constData(), path.constData()), 0);
        } else {
            WriteData("STUDENTS.DAT", list);
            ASSERT_EQ(::chown(path.constData(), c.owner.uid, kClassGroup), 0);
            ASSERT_EQ(::chmod(path.constData(), 0600), 0);
        }
        const struct stat before = statOf("STUDENTS.DAT");

        const QString refused = Printed(mend, kStudentA);
        EXPECT_TRUE(refused.contains(QStringLiteral("only its owner mends its class list")))
            << refused.toStdString();
        // The teacher's own install runs it, never the copy the student started.
        EXPECT_TRUE(refused.contains(
            QStringLiteral("the account 61501 runs      ~/Pemberic/Program/pemberic-class "
                           "mend-list ") +
            pf::ShellWord(folder_.path())))
            << refused.toStdString();
        EXPECT_FALSE(refused.endsWith(QStringLiteral("result:done\n")));
        EXPECT_EQ(statOf("STUDENTS.DAT").st_ino, before.st_ino);

        const QString said = Printed(mend, kTeacher);
        EXPECT_TRUE(said.endsWith(QStringLiteral("result:done\n"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("Each student must be given the number they "
                                                 "had")))
            << said.toStdString();
        const struct stat mended = statOf("STUDENTS.DAT");
        EXPECT_EQ(mended.st_uid, kTeacher.uid);
        EXPECT_EQ(mended.st_mode & 07777, 0640u);
        EXPECT_EQ(ReadData("STUDENTS.DAT"), QByteArray());
        const QStringList aside = listsAside();
        ASSERT_EQ(aside.size(), 1);
        const QByteArray asidePath = native(aside.front().toLatin1().constData());
        struct stat kept = {};
        ASSERT_EQ(::stat(asidePath.constData(), &kept), 0);
        EXPECT_EQ(kept.st_ino, before.st_ino);
        EXPECT_EQ(kept.st_uid, before.st_uid);
        EXPECT_EQ(kept.st_mode, before.st_mode);
        EXPECT_EQ(ReadData(aside.front()), list);

        if (c.secondName) {
            // Another class's list: no rm is printed, for the name aside may be the list's last
            // once its other name goes; the teacher is given the search for the other name, and
            // once it is found, removes this name alone, and that class keeps its list.
            EXPECT_FALSE(said.contains(QStringLiteral("rm -- "))) << said.toStdString();
            EXPECT_TRUE(said.contains(QStringLiteral("-samefile ") +
                                      pf::ShellWord(QString::fromLocal8Bit(asidePath))))
                << said.toStdString();
            const QString rm =
                QStringLiteral("rm -- ") + pf::ShellWord(QString::fromLocal8Bit(asidePath));
            EXPECT_TRUE(Runs(rm, kTeacher));
            struct stat other = {};
            ASSERT_EQ(::stat(theirs.constData(), &other), 0);
            EXPECT_EQ(other.st_nlink, 1u);
            QFile file(QString::fromLocal8Bit(theirs));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), list);
        } else {
            // Its owner lets the teacher read it; the take-in then brings its names in.
            EXPECT_EQ(
                CommandAfter(said, QStringLiteral("the account 61503 runs")),
                QStringLiteral("~/Pemberic/Program/pemberic-class open-to-class %1 %2")
                    .arg(pf::ShellWord(QFileInfo(QString::fromLocal8Bit(asidePath)).path()),
                         pf::ShellWord(QFileInfo(QString::fromLocal8Bit(asidePath)).fileName())))
                << said.toStdString();
            EXPECT_TRUE(said.contains(QStringLiteral("--take-in ") + aside.front()))
                << said.toStdString();
        }
    }
}

// A student's link at the list's name: the mend never follows it. The link goes aside as it is,
// the file it points at is untouched, and the teacher has an empty list of the teacher's own.
TEST_F(SingleComputerClassTest, TheListsMendPutsALinkAsideUnfollowed)
{
    const ToolBesideTheProgram tool;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QByteArray target = QFile::encodeName(elsewhere.path()) + "/mine";
    const QByteArray list = RosterRecord("Ann", 1);
    QFile file(QString::fromLocal8Bit(target));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(list);
    file.close();
    ASSERT_EQ(::chmod(target.constData(), 0644), 0);
    ASSERT_EQ(::symlink(target.constData(), native("STUDENTS.DAT").constData()), 0);
    ASSERT_EQ(::lchown(native("STUDENTS.DAT").constData(), kStudentB.uid, kClassGroup), 0);
    const QString said =
        Printed(class_tools::MendListCommand(pf::ProgramFolder(), folder_.path()), kTeacher);
    EXPECT_TRUE(said.endsWith(QStringLiteral("result:done\n"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("was not read: it is a symbolic link")))
        << said.toStdString();
    struct stat info = {};
    ASSERT_EQ(::lstat(native("STUDENTS.DAT").constData(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_uid, kTeacher.uid);
    EXPECT_EQ(info.st_size, 0);
    const QStringList aside = listsAside();
    ASSERT_EQ(aside.size(), 1);
    ASSERT_EQ(::lstat(native(aside.front().toLatin1().constData()).constData(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    QFile kept(QString::fromLocal8Bit(target));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), list);
}

// What else the list's mend meets on a student's list: a journal beside it that is no unfinished
// change of the teacher's goes aside with it (the teacher's program then writes the new list
// without a word), and a lock that a student's script holds on it and never lets go of stops
// nothing: after the one wait, the mend reads the students the list holds as they stand, gives
// the teacher a list of the teacher's own with every student keeping their number, which the
// program then locks and changes, and puts the old list aside with its lock, saying so and who
// holds it, and giving root nothing.
TEST_F(SingleComputerClassTest, TheListsMendPutsAForeignJournalAsideAndALockHeldStopsNothing)
{
    const ToolBesideTheProgram tool;
    const QString mend = class_tools::MendListCommand(pf::ProgramFolder(), folder_.path());
    const QByteArray list = RosterRecord("Eve Two", 3) + RosterRecord("Ann", 1);
    WriteData("STUDENTS.DAT", list);
    WriteData("STUDENTS.DAT-journal", QByteArray("not a journal of the teacher's"));
    for (const char *name : {"STUDENTS.DAT", "STUDENTS.DAT-journal"}) {
        ASSERT_EQ(::chown(native(name).constData(), kStudentB.uid, kClassGroup), 0);
        ASSERT_EQ(::chmod(native(name).constData(), 0640), 0);
    }
    struct stat before = statOf("STUDENTS.DAT");

    const pid_t script = HoldWriteLockAs(kStudentB, native("STUDENTS.DAT"), F_SETLK);
    ASSERT_GT(script, 0);
    const QString said = Printed(mend, kTeacher);
    EXPECT_TRUE(said.endsWith(QStringLiteral("result:done\n"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("root"), Qt::CaseInsensitive)) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("fuser"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("with the 2 students of the old list, each with the "
                                             "number they had")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("process %1").arg(script))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("-journal (a file of the account 61503), which is no "
                                             "unfinished change of this account's to finish now, "
                                             "is kept aside as")))
        << said.toStdString();
    const struct stat mended = statOf("STUDENTS.DAT");
    EXPECT_EQ(mended.st_uid, kTeacher.uid);
    EXPECT_EQ(mended.st_gid, kClassGroup);
    EXPECT_EQ(mended.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadData("STUDENTS.DAT"), list);
    // The old list is aside, still the file the script locked, and the message says so.
    const QStringList aside = listsAside();
    ASSERT_EQ(aside.size(), 1) << names().join(u' ').toStdString();
    const QByteArray asidePath = native(aside.front().toLatin1().constData());
    EXPECT_EQ(ReadData(aside.front()), list);
    struct stat kept = {};
    ASSERT_EQ(::stat(asidePath.constData(), &kept), 0);
    EXPECT_EQ(kept.st_ino, before.st_ino);
    EXPECT_TRUE(said.contains(
        QStringLiteral("only in %1, aside with its lock").arg(QString::fromLocal8Bit(asidePath))))
        << said.toStdString();
    EXPECT_FALSE(names().contains(QStringLiteral("STUDENTS.DAT-journal")));
    EXPECT_EQ(
        names().filter(QRegularExpression(QStringLiteral("^STUDENTS\\.DAT-journal\\.old-"))).size(),
        1);

    // While the script still holds the old list, the program locks and changes the new one.
    EXPECT_EQ(As(kTeacher, [] { return FileEditStudent(3, QStringLiteral("Eve Three")); })
                  .output.toStdString(),
              "result:done\n");
    EXPECT_EQ(ReadData("STUDENTS.DAT"), RosterRecord("Eve Three", 3) + RosterRecord("Ann", 1));
    ::kill(script, SIGKILL);
    ::waitpid(script, nullptr, 0);
}

// A list in a folder of the system's own: only a folder's owner mends its list, and root is given
// nothing for a file in a class folder, so the teacher who runs the mend is told whose the folder
// is, with no command for anyone, and nothing changes.
TEST_F(SingleComputerClassTest, TheListsMendInAFolderOfTheSystemsGivesNobodyACommand)
{
    const ToolBesideTheProgram tool;
    const QByteArray list = RosterRecord("Ann", 1);
    WriteData("STUDENTS.DAT", list);
    ASSERT_EQ(::chown(native("STUDENTS.DAT").constData(), kStudentB.uid, kClassGroup), 0);
    ASSERT_EQ(::chmod(native("STUDENTS.DAT").constData(), 0640), 0);
    ASSERT_EQ(::chown(QFile::encodeName(folder_.path()).constData(), 0, kClassGroup), 0);
    const QString said =
        Printed(class_tools::MendListCommand(pf::ProgramFolder(), folder_.path()), kTeacher);
    EXPECT_FALSE(said.endsWith(QStringLiteral("result:done\n"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("belongs to the system, not to a teacher")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Nothing was changed."))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("mend-list"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral(" runs "))) << said.toStdString();
    EXPECT_EQ(statOf("STUDENTS.DAT").st_uid, kStudentB.uid);
    EXPECT_EQ(ReadData("STUDENTS.DAT"), list);
    EXPECT_TRUE(listsAside().isEmpty());
}

// Moving a class whose list a student's account holds: move-class does not use it, and names the
// list's mend; run by the teacher as printed, it keeps every number, and the move then carries
// each student into the network lists with the number they had.
TEST_F(SingleComputerClassTest, MovingAClassWhoseListAStudentHoldsNamesTheListsMend)
{
    const ToolBesideTheProgram tool;
    WriteData("STUDENTS.DAT", RosterRecord("Eve Two", 3) + RosterRecord("Ann", 1));
    ASSERT_EQ(::chown(native("STUDENTS.DAT").constData(), kStudentB.uid, kClassGroup), 0);
    ASSERT_EQ(::chmod(native("STUDENTS.DAT").constData(), 0640), 0);
    QTemporaryDir shared;
    ASSERT_TRUE(shared.isValid());
    const QByteArray to = QFile::encodeName(shared.path());
    ASSERT_EQ(::chown(to.constData(), kTeacher.uid, kClassGroup), 0);
    ASSERT_EQ(::chmod(to.constData(), 02750), 0);
    const QString move = pf::ShellWord(pf::ProgramFolder() + QStringLiteral("/pemberic-class")) +
                         QStringLiteral(" move-class ") + pf::ShellWord(folder_.path()) +
                         QStringLiteral(" 12 80 'Period 3' ") + pf::ShellWord(shared.path());

    const QString refused = Printed(move, kTeacher);
    EXPECT_FALSE(refused.endsWith(QStringLiteral("result:done\n"))) << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("it belongs to the account 61503")))
        << refused.toStdString();
    const QString mend = class_tools::MendListCommand(pf::ProgramFolder(), folder_.path());
    EXPECT_TRUE(refused.contains(QStringLiteral("The account 61501, who owns the folder %1, makes "
                                                "the list its own with every student's number "
                                                "kept, with:      %2")
                                     .arg(pf::ShellWord(folder_.path()), mend)))
        << refused.toStdString();
    EXPECT_TRUE(Printed(mend, kTeacher).endsWith(QStringLiteral("result:done\n")));
    const QString moved = Printed(move, kTeacher);
    EXPECT_TRUE(moved.endsWith(QStringLiteral("result:done\n"))) << moved.toStdString();
    QFile students(shared.filePath(QStringLiteral("students.dat")));
    ASSERT_TRUE(students.open(QIODevice::ReadOnly));
    EXPECT_EQ(students.readAll(),
              NetworkStudent("Eve Two", 3, 12, "") + NetworkStudent("Ann", 1, 12, ""));
}

// A student's list with records that are no student of it (a second record of a number, a
// number 0, a name of control characters, a piece shorter than a record): the mend keeps every
// student with their number, in the order of the old list, leaves the rest out and counts it,
// the torn last piece said as such; the rest stays in the list kept aside.
TEST_F(SingleComputerClassTest, TheListsMendLeavesOutWhatIsNoStudentAndSaysSo)
{
    const ToolBesideTheProgram tool;
    const QByteArray kept = RosterRecord("Dee", 5) + RosterRecord("Ann", 1);
    const QByteArray list = RosterRecord("Dee", 5) + RosterRecord("Bob", 5) +
                            RosterRecord("Ann", 1) + RosterRecord("Cid", 0) +
                            RosterRecord("\x01\x02", 7) + QByteArray("Eve  ");
    WriteData("STUDENTS.DAT", list);
    ASSERT_EQ(::chown(native("STUDENTS.DAT").constData(), kStudentB.uid, kClassGroup), 0);
    ASSERT_EQ(::chmod(native("STUDENTS.DAT").constData(), 0640), 0);
    const QString said =
        Printed(class_tools::MendListCommand(pf::ProgramFolder(), folder_.path()), kTeacher);
    EXPECT_TRUE(said.endsWith(QStringLiteral("result:done\n"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("with the 2 students of the old list, each with the "
                                             "number they had")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral(" 3 records of it that are no student of the list")))
        << said.toStdString();
    // The piece shorter than a record is a torn last entry, said as one.
    EXPECT_TRUE(said.contains(QStringLiteral(" ends in 5 bytes of a torn last entry, which is not "
                                             "taken")))
        << said.toStdString();
    EXPECT_EQ(ReadData("STUDENTS.DAT"), kept);
    const QStringList aside = listsAside();
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(ReadData(aside.front()), list);
}

// Starts a classmate that keeps trying to open the names for writing, as a student in the class
// folder could while the teacher's program makes its files, until it is killed. It ends by
// itself with status 5 the moment it holds a descriptor open for writing on one of them (3 when
// it could not become the account).
pid_t StartWatching(const std::vector<QByteArray> &paths, const Account &account)
{
    const pid_t watcher = ::fork();
    if (watcher == 0) {
        records_test::BecomeOrExit(account);
        for (;;) {
            for (const QByteArray &path : paths) {
                if (::open(path.constData(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY) >= 0)
                    ::_exit(5);
            }
        }
    }
    return watcher;
}

// Every file the teacher's program makes is born with its final mode: a classmate who keeps
// opening the list, its journal and the records for writing while the teacher writes a first
// class list (and deletes a student, which journals the list), over and over, never holds one
// open for writing, whatever the teacher's umask. The class group may write the records once
// they are made; an account outside it never may.
TEST_F(SingleComputerClassTest, NoClassmateHoldsANewFileOpenForWriting)
{
    const Account outsider{61504, 61504, {61504}};
    for (const mode_t umask : {mode_t(002), mode_t(000)}) {
        SCOPED_TRACE(testing::Message() << "the teacher's umask " << std::oct << umask);
        const pid_t watchers[] = {
            StartWatching({native("STUDENTS.DAT"), native("STUDENTS.DAT-journal")}, kStudentA),
            StartWatching({native("RECORDS.DAT")}, outsider),
        };
        const QByteArray roster = native("STUDENTS.DAT");
        const QByteArray records = native("RECORDS.DAT");
        const ChildReport made = As(
            kTeacher,
            [&] {
                for (int round = 0; round < 100; ++round) {
                    if (!FileAddStudent(QStringLiteral("Ann")) ||
                        !FileAddStudent(QStringLiteral("Ben")) || !FileDeleteStudent(1, 1) ||
                        ::unlink(roster.constData()) != 0 || ::unlink(records.constData()) != 0)
                        return false;
                }
                return true;
            },
            umask);
        EXPECT_EQ(made.output.toStdString(), "result:done\n");
        for (const pid_t watcher : watchers) {
            int status = 0;
            const pid_t ended = ::waitpid(watcher, &status, WNOHANG);
            EXPECT_EQ(ended, 0) << "a watcher ended with status " << WEXITSTATUS(status)
                                << " (5: it held a new file open for writing)";
            if (ended == 0) {
                ::kill(watcher, SIGKILL);
                ::waitpid(watcher, &status, 0);
            }
        }
    }
}

} // namespace
} // namespace records_test
