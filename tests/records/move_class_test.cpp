// pemberic-class move-class carries a one-computer class into a network class folder: its students
// into the lists there, beside the classes already in them, and its records into the folder's
// records under the class's number. The docs' steps run as printed, under sh, as the teacher; a
// step that fails leaves every file as it was.

#include "as_account.h"
#include "folder_tree.h"
#include "login_fixture.h"
#include "support/test_paths.h"

#include "platform/file_replace.h"
#include "platform/process.h"
#include "platform/test_hooks.h"
#include "records/class_tools/class_tools.h"
#include "records/class_tools/make_class_files.h"
#include "records/class_tools/test_hooks.h"
#include "support/hang_limit.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace records_test
{
namespace
{

constexpr gid_t kClassGroup = 61600;
const Account kTeacher{61601, 61601, {61601, kClassGroup}};
const Account kStudent{61602, 61602, {61602, kClassGroup}};

// What a file is: its bytes, mode, owner, group and inode.
struct FileState {
    QByteArray bytes;
    mode_t mode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
    ino_t ino = 0;
    bool operator==(const FileState &) const = default;
};

std::map<QString, FileState> Snapshot(const QString &folder)
{
    std::map<QString, FileState> files;
    for (const QString &name : records_test::WithoutToolsLock(QDir(folder).entryList(
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))) {
        const QByteArray path = QFile::encodeName(folder + u'/' + name);
        struct stat info {
        };
        (void)::lstat(path.constData(), &info);
        FileState state{{}, info.st_mode, info.st_uid, info.st_gid, info.st_ino};
        QFile file(QFile::decodeName(path));
        if (S_ISREG(info.st_mode) && info.st_size < (1 << 20) && file.open(QIODevice::ReadOnly))
            state.bytes = file.readAll();
        files[name] = state;
    }
    return files;
}

struct CommandRun {
    int code = -1;
    QString said;
    QString errors;
};

// The folder the step hook acts on in the child, and whether it breaks the class list there.
QByteArray gBreakIn;

// In the child, the moment the new class list is made: it is taken from its scratch name, so that
// it cannot be put in place after the records and the new student list are in. The files are
// made with their names then, as where the file system cannot make one without.
void BreakTheClassList(class_tools::MakeFilesStep step, const QByteArray &name)
{
    if (gBreakIn.isEmpty() || step != class_tools::MakeFilesStep::Made ||
        !name.startsWith(".classes.dat.new-"))
        return;
    (void)!::rename((gBreakIn + '/' + name).constData(), (gBreakIn + "/kept-classes").constData());
}

class MoveClassTest : public LoginTest
{
  protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        if (::geteuid() != 0)
            GTEST_SKIP() << "acting as the teacher's and a student's accounts needs root";
        ASSERT_TRUE(home_.isValid());
        ASSERT_TRUE(shared_.isValid());
        makeClasses();
    }

    void makeClasses()
    {
        // The teacher's one-computer class, as Manage Student Names and the lessons left it.
        program_ = home_.filePath(QStringLiteral("Pemberic/Program"));
        ASSERT_TRUE(QDir().mkpath(program_));
        put(program_ + QStringLiteral("/STUDENTS.DAT"),
            RosterRecord("Ann Lee", 1) + RosterRecord("Ben Ray", 2), kTeacher.uid, 0640);
        put(program_ + QStringLiteral("/RECORDS.DAT"),
            Activity("K6", 99, 1) + Activity("K6", 99, 2) + Activity("K6", 99, 1), kTeacher.uid,
            0660);
        for (const QString &path :
             {home_.path(), home_.filePath(QStringLiteral("Pemberic")), program_})
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kTeacher.uid, kTeacher.gid), 0);
        ::chmod(QFile::encodeName(home_.path()).constData(), 0755);
        // The shared folder of the docs' setup, with a network class already in it.
        shared();
        put(file("classes.dat"), ClassRecord("Algebra", "70", 7), kTeacher.uid, 0640);
        put(file("students.dat"), NetworkStudent("Ida", 3, 7, ""), kTeacher.uid, 0640);
        put(file("RECORDS.DAT"), Activity("K6", 7, 3), kTeacher.uid, 0660);
    }

    void shared()
    {
        const QByteArray folder = QFile::encodeName(shared_.path());
        ASSERT_EQ(::chown(folder.constData(), kTeacher.uid, kClassGroup), 0);
        ASSERT_EQ(::chmod(folder.constData(), 02750), 0);
    }

    QString file(const char *name) const { return shared_.filePath(QString::fromLatin1(name)); }

    // The lists and the records are the teacher's, of the class group, and nobody else's.
    void ExpectTheClassesAlone() const
    {
        for (const auto &[name, mode] :
             {std::pair{"classes.dat", 0640u}, {"students.dat", 0640u}, {"RECORDS.DAT", 0660u}}) {
            struct stat info {
            };
            ASSERT_EQ(::lstat(QFile::encodeName(file(name)).constData(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, mode) << name;
            EXPECT_EQ(info.st_uid, kTeacher.uid) << name;
            EXPECT_EQ(info.st_gid, kClassGroup) << name;
        }
    }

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

    // Runs a command as printed under sh as the account, with the teacher's home folder.
    CommandRun shell(const Account &account, const QString &command) const
    {
        QProcess sh;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home_.path());
        sh.setProcessEnvironment(environment);
        sh.setChildProcessModifier([account] {
            ::umask(002);
            BecomeOrExit(account);
        });
        sh.start(QStringLiteral("sh"), {QStringLiteral("-c"), command});
        CommandRun run;
        if (!sh.waitForFinished(pf::test::kHangLimitMs))
            return run;
        run.code = sh.exitStatus() == QProcess::NormalExit ? sh.exitCode() : -1;
        run.said = QString::fromUtf8(sh.readAllStandardOutput());
        run.errors = QString::fromUtf8(sh.readAllStandardError());
        return run;
    }

    // The tool's mode in a child as the teacher, with the step hook that breaks the class list
    // when `breakIt` is set.
    CommandRun move(const QStringList &arguments, bool breakIt = false) const
    {
        QTemporaryDir outputs;
        const QByteArray out = QFile::encodeName(outputs.filePath(QStringLiteral("out")));
        const QByteArray err = QFile::encodeName(outputs.filePath(QStringLiteral("err")));
        const pid_t child = ::fork();
        if (child == 0) {
            const int o = ::open(out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = ::open(err.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(o, 1);
            ::dup2(e, 2);
            BecomeOrExit(kTeacher);
            gBreakIn = breakIt ? QFile::encodeName(shared_.path()) : QByteArray();
            if (breakIt)
                pf::SetPutFaultForTest([](pf::PutStep step) {
                    return step == pf::PutStep::MakeUnnamed ? EOPNOTSUPP : 0;
                });
            class_tools::SetMakeFilesStepHookForTest(&BreakTheClassList);
            const int code = class_tools::MoveClass(arguments);
            std::fflush(nullptr);
            ::_exit(code);
        }
        int status = 0;
        pf::test::WaitForChild(child, &status);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                QString::fromUtf8(read(QFile::decodeName(out))),
                QString::fromUtf8(read(QFile::decodeName(err)))};
    }

    QStringList arguments(int number = 12) const
    {
        return {program_, QString::number(number), QStringLiteral("60"),
                QStringLiteral("Period 3 Calculus"), shared_.path()};
    }

    QTemporaryDir home_;
    QTemporaryDir shared_;
    QString program_;
};

// The steps of "Moving a class to a shared folder" in docs/teachers.md that use the class tool,
// as printed (the tool's and the shared folder's paths put in), under sh, as the teacher: the
// class and its students join the class already there, its records follow under the new number,
// the one-computer class stays as it was, and the files are the class's alone. Run again, it is
// refused, naming the class, and doubles nothing.
TEST_F(MoveClassTest, TheDocsStepsMoveTheClassAndASecondRunDoublesNothing)
{
    QFile docs(pf::test::ScriptsDir(u"/../docs/teachers.md"));
    ASSERT_TRUE(docs.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(docs.readAll());
    const QString section = text.mid(text.indexOf(QStringLiteral("### Moving a class")));
    QStringList commands;
    for (const QString &line : section.left(section.indexOf(QStringLiteral("\n## "))).split(u'\n'))
        if (line.trimmed().startsWith(QStringLiteral("/mnt/maths/Program/pemberic-class ")) &&
            !line.contains(QStringLiteral(" install ")) &&
            !line.contains(QStringLiteral(" --name ")) &&
            !line.contains(QStringLiteral(" network-mode")))
            commands << line.trimmed();
    ASSERT_EQ(commands, QStringList({QStringLiteral("/mnt/maths/Program/pemberic-class move-class "
                                                    "~/Pemberic/Program 12 60 'Period 3 Calculus' "
                                                    "/mnt/maths")}));
    const QString command =
        QString(commands[0])
            .replace(QStringLiteral("/mnt/maths/Program/pemberic-class"), pf::test::ClassTool())
            .replace(QStringLiteral("/mnt/maths"), shared_.path());

    const auto oneComputer = Snapshot(program_);
    const CommandRun run = shell(kTeacher, command);
    ASSERT_EQ(run.code, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.isEmpty()) << run.errors.toStdString();
    EXPECT_TRUE(run.said.contains(QStringLiteral("Added class 12, \"Period 3 Calculus\", and its 2 "
                                                 "student records")))
        << run.said.toStdString();
    EXPECT_EQ(read(file("classes.dat")),
              ClassRecord("Algebra", "70", 7) + "Period 3 Calculus          60 12");
    EXPECT_EQ(read(file("students.dat")), NetworkStudent("Ida", 3, 7, "") +
                                              NetworkStudent("Ann Lee", 1, 12, "") +
                                              NetworkStudent("Ben Ray", 2, 12, ""));
    EXPECT_EQ(read(file("RECORDS.DAT")), Activity("K6", 7, 3) + Activity("K6", 12, 1) +
                                             Activity("K6", 12, 2) + Activity("K6", 12, 1));
    ExpectTheClassesAlone();
    EXPECT_EQ(Snapshot(program_), oneComputer);
    EXPECT_EQ(
        records_test::WithoutToolsLock(
            QDir(shared_.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)),
        QStringList({"RECORDS.DAT", "classes.dat", "students.dat"}));

    const auto moved = Snapshot(shared_.path());
    const CommandRun again = shell(kTeacher, command);
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(again.errors.contains(QStringLiteral("class 12 is already in ") +
                                      file("classes.dat") +
                                      QStringLiteral(", \"Period 3 Calculus\"")))
        << again.errors.toStdString();
    EXPECT_EQ(Snapshot(shared_.path()), moved);
}

// A move that cannot be made whole changes nothing: a records file there that is not safely the
// class's (a student's, a student's link, one with a second name, one at the bound), named with
// the mend; a class list that cannot follow once the records and the student list are in, which
// takes both back out, the old student list back at its name;
// a class number in use; a one-computer list that is not one.
TEST_F(MoveClassTest, AStepThatFailsLeavesEveryFileAsItWas)
{
    const QByteArray records = QFile::encodeName(file("RECORDS.DAT"));
    const QString mend = class_tools::MendRecordsCommand(pf::ProgramFolder(), shared_.path());
    const struct {
        const char *name;
        std::function<void()> setUp;
        const char *said;
        bool named; // the records file is named with the mend
        bool breakIt = false;
        int number = 12;
    } cases[] = {
        {"a student's records file",
         [&] { ASSERT_EQ(::chown(records.constData(), kStudent.uid, kClassGroup), 0); },
         "belongs to the account 61602", true},
        {"a student's link at the records' name",
         [&] {
             ASSERT_EQ(::unlink(records.constData()), 0);
             ASSERT_EQ(::symlink(QFile::encodeName(program_ + "/RECORDS.DAT").constData(),
                                 records.constData()),
                       0);
             ASSERT_EQ(::lchown(records.constData(), kStudent.uid, kStudent.gid), 0);
         },
         "link", true},
        {"the records file with a second name",
         [&] {
             ASSERT_EQ(::link(records.constData(), QFile::encodeName(home_.filePath("keep"))), 0);
         },
         "name", true},
        {"a records file at the bound",
         [&] {
             const off_t whole = pf::kMaxRecordFileBytes / kActivityRecordLength;
             ASSERT_EQ(::truncate(records.constData(), whole * kActivityRecordLength), 0);
         },
         "would be longer than any records file", false},
        {"a class list that cannot follow the student list", [] {},
         "could not put the new class list in place", false, true},
        {"a class number in use", [] {}, "class 7 is already in ", false, false, 7},
        {"a link at the one-computer list",
         [&] {
             const QByteArray list = QFile::encodeName(program_ + "/STUDENTS.DAT");
             ASSERT_EQ(::rename(list.constData(), (list + ".real").constData()), 0);
             ASSERT_EQ(::symlink("STUDENTS.DAT.real", list.constData()), 0);
             ASSERT_EQ(::lchown(list.constData(), kTeacher.uid, kTeacher.gid), 0);
         },
         "is a symbolic link", false},
        {"a one-computer list that is not one",
         [&] { put(program_ + "/STUDENTS.DAT", "not a class list", kTeacher.uid, 0640); },
         "is not a one-computer class list", false},
        // One more student than a class holds, each number still once among the first 99: the
        // list is refused for its length, before any student of it is looked at.
        {"a one-computer list of 100 students",
         [&] {
             QByteArray list;
             for (int student = 1; student <= 100; ++student)
                 list += RosterRecord("Student", (student - 1) % 99 + 1);
             put(program_ + "/STUDENTS.DAT", list, kTeacher.uid, 0640);
         },
         "is not a one-computer class list", false},
        // What the one-computer list says goes into the class's lists: only a list nobody but
        // the teacher could have changed is believed.
        {"a one-computer list the class group may change",
         [&] { ASSERT_EQ(::chmod(QFile::encodeName(program_ + "/STUDENTS.DAT"), 0660), 0); },
         "STUDENTS.DAT is not used: its group may change it", false},
        {"a student's one-computer list",
         [&] {
             ASSERT_EQ(
                 ::chown(QFile::encodeName(program_ + "/STUDENTS.DAT"), kStudent.uid, kClassGroup),
                 0);
         },
         "STUDENTS.DAT is not used: it belongs to the account 61602", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        makeClasses();
        QFile::remove(home_.filePath("keep"));
        c.setUp();
        const auto before = Snapshot(shared_.path());
        const auto oneComputer = Snapshot(program_);
        const CommandRun run = move(arguments(c.number), c.breakIt);
        if (c.breakIt) {
            EXPECT_TRUE(QFile::remove(file("kept-classes")));
        }
        EXPECT_EQ(run.code, 1) << run.said.toStdString();
        EXPECT_TRUE(run.errors.contains(QString::fromLatin1(c.said))) << run.errors.toStdString();
        EXPECT_EQ(run.errors.contains(file("RECORDS.DAT")) && run.errors.contains(mend), c.named)
            << run.errors.toStdString();
        EXPECT_FALSE(run.errors.contains(QStringLiteral("chown"))) << run.errors.toStdString();
        EXPECT_TRUE(run.said.isEmpty()) << run.said.toStdString();
        EXPECT_EQ(Snapshot(shared_.path()), before);
        EXPECT_EQ(Snapshot(program_), oneComputer);
        for (const QString &name :
             QDir(shared_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            QFile::remove(shared_.filePath(name));
        for (const QString &name : QDir(program_).entryList(QDir::Files))
            QFile::remove(program_ + u'/' + name);
    }
}

// The first class of a shared folder: the lists are made, and the records file with them, as
// make-files makes them, the class's alone.
TEST_F(MoveClassTest, TheFirstClassOfAFolderMakesItsFiles)
{
    for (const char *name : {"classes.dat", "students.dat", "RECORDS.DAT"})
        ASSERT_TRUE(QFile::remove(file(name)));
    const CommandRun run = move(arguments());
    ASSERT_EQ(run.code, 0) << run.errors.toStdString();
    EXPECT_EQ(read(file("classes.dat")), "Period 3 Calculus          60 12");
    EXPECT_EQ(read(file("students.dat")),
              NetworkStudent("Ann Lee", 1, 12, "") + NetworkStudent("Ben Ray", 2, 12, ""));
    EXPECT_EQ(read(file("RECORDS.DAT")),
              Activity("K6", 12, 1) + Activity("K6", 12, 2) + Activity("K6", 12, 1));
    ExpectTheClassesAlone();
}

// Every record of a student number is the class's, as the one computer's login shows it to the
// student who has the number, whatever its class field (a record a copy of a network class
// brought in): each is carried under the class's number as that student's. A record of no number
// and the part of a record at the end are left out, each said.
TEST_F(MoveClassTest, EveryRecordOfAStudentNumberIsCarried)
{
    put(program_ + QStringLiteral("/RECORDS.DAT"),
        Activity("K6", 99, 1) + Activity("K6", 7, 2) + Activity("K6", 98, 0) +
            Activity("K6", 99, 2) + "K69901",
        kTeacher.uid, 0660);
    const CommandRun run = move(arguments());
    ASSERT_EQ(run.code, 0) << run.errors.toStdString();
    EXPECT_EQ(read(file("RECORDS.DAT")), Activity("K6", 7, 3) + Activity("K6", 12, 1) +
                                             Activity("K6", 12, 2) + Activity("K6", 12, 2));
    const QString records = program_ + QStringLiteral("/RECORDS.DAT");
    EXPECT_TRUE(run.said.contains(QStringLiteral("1 record of ") + records +
                                  QStringLiteral(" of no student number was left out.")))
        << run.said.toStdString();
    EXPECT_TRUE(run.said.contains(QStringLiteral("The last 6 bytes of ") + records +
                                  QStringLiteral(", part of a record, were left out.")))
        << run.said.toStdString();
    EXPECT_TRUE(run.said.contains(QStringLiteral("its 3 activity records")))
        << run.said.toStdString();
}

// A classmate's program that holds the records' lock and never lets go holds the move up for a
// few seconds only: it is refused, naming the file, who holds it and the mend no lock stops, and
// nothing has changed, in the shared folder and in the one-computer folder, whichever file is
// held. Run by the teacher as printed, the mend gives that folder a new file with every record,
// and the move then goes through, the classmate's program still holding the old file.
TEST_F(MoveClassTest, ALockNeverReleasedEndsTheMoveWithNothingChanged)
{
    pf::SetProgramFolderForTest(pf::test::BinaryDir(u"/.."));
    for (const QString &held : {file("RECORDS.DAT"), program_ + QStringLiteral("/RECORDS.DAT")}) {
        SCOPED_TRACE(held.toStdString());
        const QByteArray records = read(held);
        const auto before = Snapshot(shared_.path());
        const auto oneComputer = Snapshot(program_);
        const pid_t holder = HoldWriteLockAs(kStudent, QFile::encodeName(held));
        ASSERT_GT(holder, 0);
        QElapsedTimer timer;
        timer.start();
        const CommandRun run = move(arguments());
        const qint64 took = timer.elapsed();
        EXPECT_EQ(run.code, 1);
        EXPECT_TRUE(run.errors.contains(held + QStringLiteral(" was held locked all the while")))
            << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains(QStringLiteral("another program holds it locked")))
            << run.errors.toStdString();
        EXPECT_FALSE(run.errors.contains(QStringLiteral("fuser"))) << run.errors.toStdString();
        EXPECT_LT(took, 60000);
        EXPECT_EQ(Snapshot(shared_.path()), before);
        EXPECT_EQ(Snapshot(program_), oneComputer);

        QString command;
        for (const QString &line : run.errors.split(u'\n'))
            if (line.startsWith(QStringLiteral("    ")) && line.contains(QStringLiteral("mend-")))
                command = line.trimmed();
        EXPECT_TRUE(command.contains(QStringLiteral("mend-records"))) << run.errors.toStdString();
        const CommandRun mended = shell(kTeacher, command);
        const CommandRun again = move(arguments());
        ::kill(holder, SIGKILL);
        ::waitpid(holder, nullptr, 0);
        EXPECT_EQ(mended.code, 0) << mended.errors.toStdString();
        EXPECT_EQ(again.code, 0) << again.errors.toStdString();
        EXPECT_TRUE(read(held).startsWith(records)) << read(held).toStdString();
        // The next case starts from the classes as they were.
        for (const QString &name :
             QDir(shared_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            QFile::remove(shared_.filePath(name));
        for (const QString &name : QDir(program_).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(program_ + u'/' + name);
        makeClasses();
    }
    pf::SetProgramFolderForTest(QString());
}

// Bad arguments are told at once with the usage, and root is sent to the teacher; nothing is read.
TEST_F(MoveClassTest, BadArgumentsAndRootChangeNothing)
{
    const auto before = Snapshot(shared_.path());
    const struct {
        QStringList arguments;
        int code;
        const char *said;
    } cases[] = {
        {{program_, "99", "60", "Name", shared_.path()}, 2, "Usage: "},
        {{program_, "12", "0", "Name", shared_.path()}, 2, "Usage: "},
        {{program_, "12", "60", "Name"}, 2, "Usage: "},
        {{program_, "12", "60", "A name longer than twenty-five", shared_.path()},
         1,
         "longer than 25 characters"},
        {{program_, "12", "60", "Tab\there", shared_.path()}, 1, "control character"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const CommandRun run = move(c.arguments);
        EXPECT_EQ(run.code, c.code);
        EXPECT_TRUE(run.errors.contains(QString::fromLatin1(c.said))) << run.errors.toStdString();
    }
    // Root is told whose the class folder is, and the command is the teacher's.
    testing::internal::CaptureStderr();
    EXPECT_EQ(class_tools::MoveClass(arguments()), 1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("root runs no class tool"), std::string::npos) << said;
    EXPECT_NE(said.find("Only the account " + std::to_string(kTeacher.uid)), std::string::npos)
        << said;
    EXPECT_EQ(Snapshot(shared_.path()), before);
}

} // namespace
} // namespace records_test
