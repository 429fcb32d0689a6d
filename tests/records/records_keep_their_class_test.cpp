// A record stays with the class and student it was saved for, whatever order the teacher runs the
// class tools in: make-files never drops, unsaid, a class or student that the lists hold or that
// RECORDS.DAT holds records of, and move-class, run again after make-files, after a stop or after
// an old list was put back, adds no record twice. Each tool is run as the teacher runs it: the
// real tool, under sh, as the teacher's account.

#include "as_account.h"
#include "folder_tree.h"
#include "login_fixture.h"
#include "support/hang_limit.h"
#include "support/test_paths.h"

#include "platform/file_replace.h"
#include "platform/message_words.h"
#include "platform/test_hooks.h"
#include "records/class_tools/class_tools.h"
#include "records/class_tools/test_hooks.h"
#include "records/frm_network_login.h"
#include "resources/small_forms.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace records_test
{
namespace
{

constexpr gid_t kClassGroup = 61700;
const Account kTeacher{61701, 61701, {61701, kClassGroup}};
// Another teacher, whose one-computer class is not the class folder's.
const Account kOtherTeacher{61703, 61703, {61703}};

struct Ran {
    int code = -1;
    QString said;
    QString errors;
};

// The shell word of a path the test made (no quote in it).
QString Word(const QString &text)
{
    return u'\'' + text + u'\'';
}

// How often `record` is in `bytes`, record by record.
int TimesHeld(const QByteArray &bytes, const QByteArray &record)
{
    int times = 0;
    for (qsizetype at = 0; at + record.size() <= bytes.size(); at += record.size())
        times += bytes.mid(at, record.size()) == record;
    return times;
}

// The lines of a plain list a refusal prints, indented by two blanks, as the teacher pastes them.
QByteArray LinesToPaste(const QString &said)
{
    QByteArray lines;
    for (const QString &line : said.split(u'\n'))
        if (line.startsWith(QStringLiteral("  class ")) ||
            line.startsWith(QStringLiteral("  student ")) ||
            line.startsWith(QStringLiteral("  # ")))
            lines += line.mid(2).toUtf8() + '\n';
    return lines;
}

// The folder's files by name, without the tools' lock file, which every run leaves.
std::map<QString, QByteArray> Files(const QString &folder)
{
    std::map<QString, QByteArray> files;
    for (const QString &name : WithoutToolsLock(QDir(folder).entryList(
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))) {
        QFile file(folder + u'/' + name);
        files[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unread)");
    }
    return files;
}

// The step at which the tool run in a child of the test is stopped, as kill -9 stops it.
enum class StopAt { Nowhere, ListsMade, FirstSwap, SecondSwap };
StopAt gStopAt = StopAt::Nowhere;
bool gListsMade = false;
int gSwaps = 0;

void StopWhenListsAreMade(class_tools::MakeFilesStep step, const QByteArray &name)
{
    if (step != class_tools::MakeFilesStep::Made || !name.startsWith(".classes.dat.new-"))
        return;
    gListsMade = true;
    if (gStopAt == StopAt::ListsMade)
        ::raise(SIGKILL);
}

int StopAtASwap(pf::PutStep step)
{
    if (step == pf::PutStep::Swap && gListsMade &&
        ++gSwaps == (gStopAt == StopAt::FirstSwap ? 1 : 2) && gStopAt != StopAt::ListsMade)
        ::raise(SIGKILL);
    return 0;
}

class RecordsKeepTheirClassTest : public LoginTest
{
  protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        if (::geteuid() != 0)
            GTEST_SKIP() << "acting as the teacher's account needs root";
        ASSERT_TRUE(home_.isValid());
        ASSERT_TRUE(shared_.isValid());
        makeClasses();
    }

    // The teacher's one-computer class of Zoe Adams, who has a record, and Ann Lee, who has none;
    // and the class folder of the docs' setup with class 12 in it, whose plain list is kept in
    // the teacher's home.
    void makeClasses()
    {
        for (const QString &name :
             QDir(shared_.path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            QFile::remove(shared_.filePath(name));
        program_ = home_.filePath(QStringLiteral("Pemberic/Program"));
        ASSERT_TRUE(QDir().mkpath(program_));
        put(program_ + QStringLiteral("/STUDENTS.DAT"),
            RosterRecord("Zoe Adams", 1) + RosterRecord("Ann Lee", 2), kTeacher.uid, 0640);
        put(program_ + QStringLiteral("/RECORDS.DAT"), Activity("K6", 99, 1), kTeacher.uid, 0660);
        for (const QString &path :
             {home_.path(), home_.filePath(QStringLiteral("Pemberic")), program_})
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kTeacher.uid, kTeacher.gid), 0);
        ::chmod(QFile::encodeName(home_.path()).constData(), 0755);
        const QByteArray folder = QFile::encodeName(shared_.path());
        ASSERT_EQ(::chown(folder.constData(), kTeacher.uid, kClassGroup), 0);
        ASSERT_EQ(::chmod(folder.constData(), 02750), 0);
        put(file("classes.dat"), "Period 3                   70 12", kTeacher.uid, 0640);
        put(file("students.dat"), NetworkStudent("Ida Cole", 3, 12, ""), kTeacher.uid, 0640);
        put(file("RECORDS.DAT"), Activity("K6", 12, 3), kTeacher.uid, 0660);
        writeList("class 12 70 Period 3\nstudent 3 - Ida Cole\n");
    }

    void writeList(const QByteArray &text) const { put(list(), text, kTeacher.uid, 0644); }
    QString list() const { return home_.filePath(QStringLiteral("class-list.txt")); }
    QString file(const char *name) const { return shared_.filePath(QString::fromLatin1(name)); }

    static void put(const QString &path, const QByteArray &bytes, uid_t owner, mode_t mode)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        const QByteArray native = QFile::encodeName(path);
        ASSERT_EQ(::chown(native.constData(), owner, kClassGroup), 0);
        ASSERT_EQ(::chmod(native.constData(), mode), 0);
    }

    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }

    // Runs the command under sh as the teacher, from the teacher's home.
    Ran shell(const QString &command) const
    {
        QProcess sh;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home_.path());
        sh.setProcessEnvironment(environment);
        sh.setWorkingDirectory(home_.path());
        sh.setChildProcessModifier([] {
            ::umask(002);
            BecomeOrExit(kTeacher);
        });
        sh.start(QStringLiteral("sh"), {QStringLiteral("-c"), command});
        Ran run;
        if (!sh.waitForFinished(pf::test::kHangLimitMs))
            return run;
        run.code = sh.exitStatus() == QProcess::NormalExit ? sh.exitCode() : -1;
        run.said = QString::fromUtf8(sh.readAllStandardOutput());
        run.errors = QString::fromUtf8(sh.readAllStandardError());
        return run;
    }

    QString moveClass(int number = 13) const
    {
        return QStringLiteral("%1 move-class %2 %3 60 'Ones Period 5' %4")
            .arg(Word(pf::test::ClassTool()), Word(program_), QString::number(number),
                 Word(shared_.path()));
    }
    QString makeFiles(const QString &options = QString()) const
    {
        return QStringLiteral("%1 make-files %2%3 %4")
            .arg(Word(pf::test::ClassTool()), options, Word(list()), Word(shared_.path()));
    }

    // move-class in a child of the test as the teacher, stopped as kill -9 stops it at `at`:
    // whether it was stopped there.
    bool moveStoppedAt(StopAt at) const
    {
        const QStringList arguments{program_, QStringLiteral("13"), QStringLiteral("60"),
                                    QStringLiteral("Ones Period 5"), shared_.path()};
        const pid_t child = ::fork();
        if (child == 0) {
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
            BecomeOrExit(kTeacher);
            gStopAt = at;
            class_tools::SetMakeFilesStepHookForTest(&StopWhenListsAreMade);
            pf::SetPutFaultForTest(&StopAtASwap);
            ::_exit(class_tools::MoveClass(arguments));
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    QTemporaryDir home_;
    QTemporaryDir shared_;
    QString program_;
};

// The docs' order: move-class, then make-files from the plain list to give passwords, then
// move-class again, as a teacher whose class seems gone would. make-files refuses a list without
// the moved class, naming it and its students with the lines that keep them; pasted into the
// list, the lines let it write, the old lists kept aside. However the lists stand when move-class
// runs again (kept by make-files, never touched, or an old list put back without the class),
// Zoe's record is in RECORDS.DAT once, and class 13 in the lists once.
TEST_F(RecordsKeepTheirClassTest, MoveMakeFilesAndMoveAgainKeepEachRecordOnce)
{
    const QByteArray zoes = Activity("K6", 13, 1);
    const QByteArray oldClasses = "Period 3                   70 12";
    const QByteArray oldStudents = NetworkStudent("Ida Cole", 3, 12, "");
    const struct {
        const char *name;
        std::function<void()> between;
        int again;             // the second move's exit status
        const char *againSaid; // what it says
    } cases[] = {
        {"make-files between, from the list with the lines pasted in",
         [&] {
             const auto before = Files(shared_.path());
             const Ran refused = shell(makeFiles());
             EXPECT_EQ(refused.code, 1) << refused.said.toStdString();
             for (const char *said :
                  {"The lists were not replaced: the plain list ",
                   "class 13, \"Ones Period 5\", with 1 record",
                   "student 1 of class 13, \"Zoe Adams\", with 1 record",
                   "student 2 of class 13, \"Ann Lee\", with no records",
                   "  class 13 60 Ones Period 5\n  student 1 - Zoe Adams\n  student 2 - Ann Lee\n",
                   "leaves the lists on purpose only once", "--drop"})
                 EXPECT_TRUE(refused.errors.contains(QString::fromUtf8(said)))
                     << said << "\n"
                     << refused.errors.toStdString();
             EXPECT_TRUE(refused.said.isEmpty()) << refused.said.toStdString();
             EXPECT_EQ(Files(shared_.path()), before);

             // Pasted in, and Zoe given a password, as the docs' reason to run make-files is.
             writeList(
                 read(list()) +
                 LinesToPaste(refused.errors).replace("student 1 - Zoe", "student 1 ZOE Zoe"));
             const QByteArray movedStudents = read(file("students.dat"));
             const Ran written = shell(makeFiles());
             EXPECT_EQ(written.code, 0) << written.errors.toStdString();
             EXPECT_TRUE(read(file("classes.dat")).contains("Ones Period 5"));
             EXPECT_TRUE(
                 read(file("students.dat")).contains(NetworkStudent("Zoe Adams", 1, 13, "ZOE")));
             // The student list it replaced, which held Zoe without her password, is kept aside
             // and said, as a mend keeps what it replaces; the class list, whose every entry is
             // in the new one, goes.
             EXPECT_TRUE(written.said.contains(QStringLiteral("The old lists are kept aside")))
                 << written.said.toStdString();
             int asides = 0;
             for (const auto &[name, bytes] : Files(shared_.path())) {
                 if (name.startsWith(QStringLiteral("students.dat.old-")))
                     EXPECT_EQ(bytes, movedStudents);
                 else
                     continue;
                 ++asides;
                 EXPECT_TRUE(written.said.contains(shared_.filePath(name))) << name.toStdString();
             }
             EXPECT_EQ(asides, 1);
         },
         1, "class 13 is already in "},
        {"nothing between", [] {}, 1, "class 13 is already in "},
        {"an old list put back, without the class",
         [&] {
             put(file("classes.dat"), oldClasses, kTeacher.uid, 0640);
             put(file("students.dat"), oldStudents, kTeacher.uid, 0640);
         },
         0, "held 1 record of the class already"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        makeClasses();
        const Ran moved = shell(moveClass());
        ASSERT_EQ(moved.code, 0) << moved.errors.toStdString();
        c.between();
        const Ran again = shell(moveClass());
        EXPECT_EQ(again.code, c.again) << again.errors.toStdString();
        EXPECT_TRUE((again.said + again.errors).contains(QString::fromLatin1(c.againSaid)))
            << again.said.toStdString() << again.errors.toStdString();
        EXPECT_FALSE(again.said.contains(QStringLiteral("Wrote "))) << again.said.toStdString();
        EXPECT_EQ(TimesHeld(read(file("RECORDS.DAT")), zoes), 1);
        EXPECT_EQ(TimesHeld(read(file("RECORDS.DAT")), Activity("K6", 12, 3)), 1);
        EXPECT_EQ(read(file("classes.dat")).count("Ones Period 5"), 1);
        EXPECT_EQ(read(file("students.dat")).count("Zoe Adams"), 1);
    }
}

// A plain list that leaves out a student or class the lists hold or RECORDS.DAT holds records
// of is refused, naming each with what it holds and the line that keeps it, and nothing
// changes; one the list names anew, with no records and no place in the lists, is simply
// written. --drop drops what holds no records, saying so, and never what holds records.
TEST_F(RecordsKeepTheirClassTest, APlainListThatLeavesOutWhatTheClassHoldsIsRefused)
{
    const struct {
        const char *name;
        QByteArray students; // students.dat before
        QByteArray records;  // RECORDS.DAT before
        QByteArray list;
        const char *options;
        int code;
        QStringList said; // in what it says (on standard error where refused)
        QByteArray lines; // the lines it prints to keep them
    } cases[] = {
        {"a student with records left out of the list",
         NetworkStudent("Ida Cole", 3, 12, "") + NetworkStudent("Cy Dow", 4, 12, ""),
         Activity("K6", 12, 3) + Activity("K6", 12, 4) + Activity("K6", 12, 4),
         "class 12 70 Period 3\nstudent 3 - Ida Cole\n",
         "",
         1,
         {"student 4 of class 12, \"Cy Dow\", with 2 records"},
         "# below the line of class 12:\nstudent 4 - Cy Dow\n"},
        // A student no list names is given no line with a name, as if any would do: what its
        // records are is said, for the teacher to tell whose they are.
        {"records of a student whom no list names",
         NetworkStudent("Ida Cole", 3, 12, ""),
         Activity("K6", 12, 3) + Activity("K6", 12, 5),
         "class 12 70 Period 3\nstudent 3 - Ida Cole\n",
         "",
         1,
         {"student 5 of class 12, whom no list names",
          "with 1 record of class 12: unit 1 lesson 2; on 12/14/2025"},
         "# below the line of class 12:\n# student 5 of class 12: the line of the student whose "
         "records these are, given with --rename 12:5\n"},
        {"records of a class which no list names",
         NetworkStudent("Ida Cole", 3, 12, ""),
         Activity("K6", 12, 3) + Activity("K6", 20, 1),
         "class 12 70 Period 3\nstudent 3 - Ida Cole\n",
         "--drop ",
         1,
         {"class 20, which no list names", "student 1 of class 20, whom no list names"},
         "class 20 <passing percent> <its name>\n# student 1 of class 20: the line of the "
         "student whose records these are, given with --rename 20:1\n"},
        {"a listed student without records left out",
         NetworkStudent("Ida Cole", 3, 12, "") + NetworkStudent("Al Bo", 6, 12, "AL"),
         Activity("K6", 12, 3),
         "class 12 70 Period 3\nstudent 3 - Ida Cole\n",
         "",
         1,
         {"student 6 of class 12, \"Al Bo\", with no records"},
         "# below the line of class 12:\nstudent 6 <its password> Al Bo\n"},
        {"the same dropped on purpose",
         NetworkStudent("Ida Cole", 3, 12, "") + NetworkStudent("Al Bo", 6, 12, ""),
         Activity("K6", 12, 3),
         "class 12 70 Period 3\nstudent 3 - Ida Cole\n",
         "--drop ",
         0,
         {"Dropped, as --drop asked", "student 6 of class 12, \"Al Bo\", with no records"},
         ""},
        {"a new student and class, with no records and no place in the lists",
         NetworkStudent("Ida Cole", 3, 12, ""),
         Activity("K6", 12, 3),
         "class 12 70 Period 3\nstudent 3 - Ida Cole\nstudent 7 - New One\n"
         "class 14 80 Later\nstudent 1 - Lee Kim\n",
         "",
         0,
         {"Wrote 2 class records"},
         ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        makeClasses();
        put(file("students.dat"), c.students, kTeacher.uid, 0640);
        put(file("RECORDS.DAT"), c.records, kTeacher.uid, 0660);
        writeList(c.list);
        const auto before = Files(shared_.path());
        const Ran run = shell(makeFiles(QString::fromLatin1(c.options)));
        EXPECT_EQ(run.code, c.code) << run.errors.toStdString();
        const QString said = c.code == 0 ? run.said : run.errors;
        for (const QString &part : c.said)
            EXPECT_TRUE(said.contains(part)) << part.toStdString() << "\n" << said.toStdString();
        EXPECT_EQ(LinesToPaste(run.errors), c.lines) << run.errors.toStdString();
        EXPECT_EQ(read(file("RECORDS.DAT")), c.records);
        if (c.code != 0) {
            EXPECT_EQ(Files(shared_.path()), before);
            // The lines pasted in where each value is known, the list is written.
            if (!c.lines.contains('<') && !c.lines.contains("--rename")) {
                writeList(c.list + c.lines);
                const Ran again = shell(makeFiles());
                EXPECT_EQ(again.code, 0) << again.errors.toStdString();
            }
        }
    }
}

// move-class stopped as kill -9 stops it, at any step (its new lists made, its records added
// and neither list in place, the student list in place and the class list not), then run again:
// each record is in RECORDS.DAT once, and the class and each student in the lists once.
TEST_F(RecordsKeepTheirClassTest, AStoppedMoveRunAgainAddsEachRecordOnce)
{
    for (const StopAt at : {StopAt::ListsMade, StopAt::FirstSwap, StopAt::SecondSwap}) {
        SCOPED_TRACE(int(at));
        makeClasses();
        ASSERT_TRUE(moveStoppedAt(at));
        // The records go in before either list: a stop after that leaves them, and the lists
        // without the class, or with its students alone.
        EXPECT_EQ(TimesHeld(read(file("RECORDS.DAT")), Activity("K6", 13, 1)),
                  at == StopAt::ListsMade ? 0 : 1);
        EXPECT_EQ(read(file("students.dat")).count("Zoe Adams"), at == StopAt::SecondSwap ? 1 : 0);
        EXPECT_FALSE(read(file("classes.dat")).contains("Ones Period 5"));
        const Ran again = shell(moveClass());
        EXPECT_EQ(again.code, 0) << again.errors.toStdString();
        EXPECT_EQ(TimesHeld(read(file("RECORDS.DAT")), Activity("K6", 13, 1)), 1);
        EXPECT_EQ(TimesHeld(read(file("RECORDS.DAT")), Activity("K6", 12, 3)), 1);
        EXPECT_EQ(read(file("classes.dat")).count("Ones Period 5"), 1);
        EXPECT_EQ(read(file("students.dat")).count("Zoe Adams"), 1);
        EXPECT_EQ(read(file("students.dat")).count("Ann Lee"), 1);
    }
}

// Records under the class number that are none of the moved class's are another class's: the
// move is refused, naming how many and the class, and nothing changes.
TEST_F(RecordsKeepTheirClassTest, AMoveOntoAnotherClassesRecordsIsRefused)
{
    put(file("RECORDS.DAT"), Activity("K6", 12, 3) + Activity("K6", 13, 4) + Activity("K6", 13, 5),
        kTeacher.uid, 0660);
    const auto before = Files(shared_.path());
    const Ran run = shell(moveClass());
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("holds 2 records under class 13 already")))
        << run.errors.toStdString();
    EXPECT_EQ(Files(shared_.path()), before);
}

// Root's move-class with its two folders the wrong way round is refused for the teacher who
// owns the class folder, by name: never the owner of the one-computer class's folder, which is
// another teacher's here.
TEST_F(RecordsKeepTheirClassTest, RootsSwappedMoveNamesTheClassFoldersOwner)
{
    for (const QString &path :
         {home_.path(), home_.filePath(QStringLiteral("Pemberic")), program_,
          program_ + QStringLiteral("/STUDENTS.DAT"), program_ + QStringLiteral("/RECORDS.DAT")})
        ASSERT_EQ(
            ::chown(QFile::encodeName(path).constData(), kOtherTeacher.uid, kOtherTeacher.gid), 0);
    const auto before = Files(shared_.path());
    testing::internal::CaptureStderr();
    EXPECT_EQ(class_tools::MoveClass({shared_.path(), QStringLiteral("13"), QStringLiteral("60"),
                                      QStringLiteral("Ones Period 5"), program_}),
              1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Only the account " + std::to_string(kTeacher.uid)), std::string::npos)
        << said;
    EXPECT_EQ(said.find(std::to_string(kOtherTeacher.uid)), std::string::npos) << said;
    EXPECT_EQ(Files(shared_.path()), before);
}

// A record of a student of class 12 on another lesson than Activity's: unit 2, lesson 3.
QByteArray OtherLesson(int student)
{
    return "K612" + QByteArray::number(student).rightJustified(2, '0') + "121525" + "0203" +
           "005004" + "007";
}

// The class folder as the docs now set it up (the teacher's, 2750, the class group's), with the
// class's own tool in its Program, which the messages name.
class NamesKeepTheirRecordsTest : public RecordsKeepTheirClassTest
{
  protected:
    void SetUp() override
    {
        RecordsKeepTheirClassTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_EQ(::chmod(QFile::encodeName(shared_.path()).constData(), 02750), 0);
        const QString program = shared_.filePath(QStringLiteral("Program"));
        ASSERT_TRUE(QDir().mkdir(program));
        ASSERT_EQ(::chown(QFile::encodeName(program).constData(), kTeacher.uid, kClassGroup), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(program).constData(), 0755), 0);
        const QString tool = program + QStringLiteral("/pemberic-class");
        ASSERT_TRUE(QFile::copy(pf::test::ClassTool(), tool));
        ASSERT_EQ(::chown(QFile::encodeName(tool).constData(), kTeacher.uid, kClassGroup), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(tool).constData(), 0755), 0);
        put(file("classes.dat"), "Period 3                   70 12", kTeacher.uid, 0640);
    }

    // The progress codes of lessons 1.2 and 2.3 a student of class 12 is shown at the login.
    QStringList shownTo(const QString &name) const
    {
        gversion = pf::kRecordModeNetwork;
        gDataPath = shared_.path() + u'/';
        LogInByName(name, pf::kRecordModeNetwork, QStringLiteral("Period 3"));
        return {gLessonStatus(1, 2), gLessonStatus(2, 3)};
    }
};

// make-files from a plain list that gives a number holding records another name than the lists
// give it (two names swapped, a new name on Ann's number), or a name where no list names it (the
// list lost, the records kept), is refused, naming each number, the old name (or what its records
// are), the new name and how many records; nothing changes, and each student is shown at login
// what is theirs. The command the refusal gives, pasted, says the teacher means it, and then the
// list is written. A list that renames nobody with records goes through as before.
TEST_F(NamesKeepTheirRecordsTest, AListThatGivesRecordsAnotherNameIsRefusedUnlessMeant)
{
    const QByteArray lists = NetworkStudent("Ann Lee", 1, 12, "") +
                             NetworkStudent("Ben Ray", 2, 12, "") +
                             NetworkStudent("Dee Fox", 3, 12, "");
    const QByteArray records = Activity("K6", 12, 1) + Activity("K6", 12, 1) + OtherLesson(2);
    const QString students = pf::ShellWord(file("students.dat"));
    const struct {
        const char *name;
        bool lost; // students.dat is gone
        QByteArray list;
        QStringList said;  // on the error output; empty: written
        const char *shown; // who then logs in
        QStringList codes; // and is shown
    } cases[] = {
        {"two names swapped",
         false,
         "class 12 70 Period 3\nstudent 1 - Ben Ray\nstudent 2 - Ann Lee\nstudent 3 - Dee Fox\n",
         {QStringLiteral("student 1 of class 12: \"Ann Lee\" in %1, \"Ben Ray\" in the plain "
                         "list; it holds 2 records")
              .arg(students),
          QStringLiteral("student 2 of class 12: \"Ben Ray\" in %1, \"Ann Lee\" in the plain "
                         "list; it holds 1 record")
              .arg(students)},
         "Ben Ray",
         {QString(), QStringLiteral("W")}},
        {"a new name on Ann's number",
         false,
         "class 12 70 Period 3\nstudent 1 - Eve Park\nstudent 2 - Ben Ray\nstudent 3 - Dee Fox\n"
         "student 4 - Ann Lee\n",
         {QStringLiteral("student 1 of class 12: \"Ann Lee\" in %1, \"Eve Park\" in the plain "
                         "list; it holds 2 records")
              .arg(students)},
         "Ann Lee",
         {QStringLiteral("W"), QString()}},
        {"the list lost, written again",
         true,
         "class 12 70 Period 3\nstudent 1 - Ann Lee\nstudent 2 - Ben Ray\n",
         {QStringLiteral("student 1 of class 12: no list names it (%1), \"Ann Lee\" in the plain "
                         "list; it holds 2 records of class 12: unit 1 lesson 2; on 12/14/2025")
              .arg(students),
          QStringLiteral("student 2 of class 12: no list names it (%1), \"Ben Ray\" in the plain "
                         "list; it holds 1 record of class 12: unit 2 lesson 3; on 12/15/2025")
              .arg(students)},
         nullptr,
         {}},
        {"a name changed on a number without records, one added",
         false,
         "class 12 70 Period 3\nstudent 1 - Ann Lee\nstudent 2 - Ben Ray\nstudent 3 - Eve Park\n"
         "student 4 - Cy Doe\n",
         {},
         "Eve Park",
         {QString(), QString()}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &name : QDir(shared_.path()).entryList({QStringLiteral("*.old-*")}))
            QFile::remove(shared_.filePath(name));
        QFile::remove(file("students.dat"));
        if (!c.lost)
            put(file("students.dat"), lists, kTeacher.uid, 0640);
        put(file("RECORDS.DAT"), records, kTeacher.uid, 0660);
        writeList(c.list);
        const auto before = Files(shared_.path());
        const Ran run = shell(makeFiles());
        if (c.said.isEmpty()) {
            EXPECT_EQ(run.code, 0) << run.errors.toStdString();
        } else {
            EXPECT_EQ(run.code, 1) << run.said.toStdString();
            for (const QString &part : c.said)
                EXPECT_TRUE(run.errors.contains(part)) << part.toStdString() << "\n"
                                                       << run.errors.toStdString();
            EXPECT_EQ(Files(shared_.path()), before);
        }
        EXPECT_EQ(read(file("RECORDS.DAT")), records);
        if (c.shown) {
            EXPECT_EQ(shownTo(QLatin1String(c.shown)), c.codes);
        }
        if (c.said.isEmpty())
            continue;
        // The teacher means it: the command given, pasted as it is printed.
        QStringList given;
        for (const QString &line : run.errors.split(u'\n'))
            if (line.startsWith(QStringLiteral("    ")))
                given << line.mid(4);
        ASSERT_EQ(given.size(), 1) << run.errors.toStdString();
        EXPECT_TRUE(given.front().contains(QStringLiteral(" --rename 12:1")))
            << given.front().toStdString();
        const Ran meant = shell(given.front());
        EXPECT_EQ(meant.code, 0) << meant.errors.toStdString();
        const QByteArray written = read(file("students.dat"));
        EXPECT_TRUE(written.contains(c.list.contains("Eve Park") ? "Eve Park" : "Ann Lee"))
            << written.toStdString();
    }
}

// move-class of a one-computer class whose RECORDS.DAT holds records of a number its list gives
// no name (Cy's, deleted from the list with the records kept) names that number with what its
// records are before anything is moved, and moves nothing; named by the teacher with --name, the
// records go with the class as Cy's, and Cy, logged in there, is shown them. make-files then
// never asks for a name of its own for that number.
TEST_F(NamesKeepTheirRecordsTest, AMoveNamesTheNumbersWithRecordsAndNoNameFirst)
{
    QFile::remove(file("classes.dat"));
    QFile::remove(file("students.dat"));
    put(file("RECORDS.DAT"), QByteArray(), kTeacher.uid, 0660);
    put(program_ + QStringLiteral("/RECORDS.DAT"),
        Activity("K6", 99, 1) + Activity("K6", 99, 3) + Activity("K6", 99, 3), kTeacher.uid, 0660);
    const auto before = Files(shared_.path());
    const QString move =
        QStringLiteral("%1 move-class %5%2 12 70 'Period 3' %3")
            .arg(Word(pf::test::ClassTool()), Word(program_), Word(shared_.path()));
    const Ran refused = shell(move.arg(QString()));
    EXPECT_EQ(refused.code, 1) << refused.said.toStdString();
    for (const char *part : {"gives no name",
                             "  - student number 3: 2 records of the one computer's class: unit 1 "
                             "lesson 2; on 12/14/2025",
                             "Nothing was changed.", "--name"})
        EXPECT_TRUE(refused.errors.contains(QLatin1String(part))) << part << "\n"
                                                                  << refused.errors.toStdString();
    EXPECT_TRUE(refused.said.isEmpty()) << refused.said.toStdString();
    EXPECT_EQ(Files(shared_.path()), before);

    const Ran moved = shell(move.arg(QStringLiteral("--name 3 'Cy Doe' ")));
    ASSERT_EQ(moved.code, 0) << moved.errors.toStdString();
    EXPECT_TRUE(read(file("students.dat")).contains(NetworkStudent("Cy Doe", 3, 12, "")));
    EXPECT_EQ(TimesHeld(read(file("RECORDS.DAT")), Activity("K6", 12, 3)), 2);
    EXPECT_EQ(shownTo(QStringLiteral("Cy Doe")), QStringList({QStringLiteral("W"), QString()}));

    // The plain list of the moved class, as the teacher writes it for passwords.
    writeList("class 12 70 Period 3\nstudent 1 - Zoe Adams\nstudent 2 - Ann Lee\n"
              "student 3 CY Cy Doe\n");
    const Ran written = shell(makeFiles());
    EXPECT_EQ(written.code, 0) << written.errors.toStdString();
    EXPECT_FALSE(written.errors.contains(QStringLiteral("<its name>")))
        << written.errors.toStdString();
}

} // namespace
} // namespace records_test
