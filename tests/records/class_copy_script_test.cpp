// scripts/copy-network-class.sh copies one class of a network classroom into a folder of the
// teacher's own, where the program opens it as a single computer's class.

#include "login_fixture.h"

#include "records/frm_display.h"
#include "records/frm_records.h"
#include "resources/catalogue.h"
#include "support/hang_limit.h"

#include <QDirIterator>
#include <QLabel>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <grp.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using pf::test::ScriptedQuestions;
using records_test::Activity;
using records_test::ClassRecord;
using records_test::NetworkStudent;
using records_test::RosterRecord;

// What a script run gave.
struct ScriptRun {
    bool finished = false;
    int code = -1;
    QString said;   // its output
    QString errors; // its error output
};

// An account to run the script as, with the umask its logins have; uid -1 stays as the test runs.
struct AsAccount {
    uid_t uid = uid_t(-1);
    gid_t gid = 0;
    std::vector<gid_t> groups;
};

// Every file and folder under a folder, by path, as a comparable text: its type, mode and owner,
// and a regular file's bytes. A pipe is noted, never opened.
std::map<QString, QByteArray> Tree(const QString &root)
{
    std::map<QString, QByteArray> tree;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat status {
        };
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
            continue;
        QByteArray &entry = tree[path.mid(root.size())];
        entry =
            QByteArray::number(status.st_mode, 8) + ' ' + QByteArray::number(status.st_uid) + ' ';
        if (S_ISREG(status.st_mode)) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                entry += file.readAll();
        }
    }
    return tree;
}

class ClassCopyScriptTest : public records_test::LoginTest
{
  protected:
    // The shared class folder (as /mnt/maths) is the data folder: the program in Program, two
    // classes, and records of both. The home folder holds a single computer's class in the
    // program's own folder, ~/Pemberic/Program.
    void SetUp() override
    {
        LoginTest::SetUp();
        ASSERT_TRUE(home_.isValid());
        ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("Program")));
        WriteData(QStringLiteral("Program/pemberic"), "the class's program");
        WriteData(QStringLiteral("classes.dat"),
                  ClassRecord("Period 3 Calculus", "80", 12) + ClassRecord("Period 4", "70", 13));
        WriteData(QStringLiteral("students.dat"), NetworkStudent("Ann Lee", 1, 12, "") +
                                                      NetworkStudent("Cy Lu", 1, 13, "") +
                                                      NetworkStudent("Ben Ray", 2, 12, "BEN42"));
        // Ann's lesson test of 3 right of 5, Cy's, then Ben's of 4 of 5.
        WriteData(QStringLiteral("RECORDS.DAT"), "K612010102050254005003004"
                                                 "K613010102050254005001004"
                                                 "K612020102050254005004004");
        ASSERT_TRUE(QDir(home_.path()).mkpath(QStringLiteral("Pemberic/Program")));
        WriteHome(QStringLiteral("Pemberic/Program/pemberic"), "the teacher's program");
        // Both programs and their folders as the install leaves them, whatever the umask.
        for (const QString &path : {folder_.filePath(QStringLiteral("Program")),
                                    folder_.filePath(QStringLiteral("Program/pemberic")),
                                    home_.filePath(QStringLiteral("Pemberic/Program")),
                                    home_.filePath(QStringLiteral("Pemberic/Program/pemberic"))})
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0755), 0) << path.toStdString();
        WriteHome(QStringLiteral("Pemberic/Program/STUDENTS.DAT"),
                  RosterRecord("Dee", 1) + RosterRecord("Eve", 2) + RosterRecord("Flo", 3));
        WriteHome(QStringLiteral("Pemberic/Program/RECORDS.DAT"),
                  Activity("K6", 99, 1) + Activity("K6", 99, 3));
    }

    void WriteHome(const QString &name, const QByteArray &bytes) const
    {
        QFile file(home_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    QByteArray ReadHome(const QString &name) const
    {
        QFile file(home_.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Runs a shell command line in the folder given with this home folder, as the account.
    ScriptRun Shell(const QString &commands, const QString &folder,
                    const AsAccount &account = {}) const
    {
        QProcess shell;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home_.path());
        shell.setProcessEnvironment(environment);
        shell.setWorkingDirectory(folder);
        shell.setChildProcessModifier([account] {
            ::umask(account.uid == uid_t(-1) ? 022 : 002);
            if (account.uid != uid_t(-1) &&
                (::setgroups(account.groups.size(), account.groups.data()) != 0 ||
                 ::setresgid(account.gid, account.gid, account.gid) != 0 ||
                 ::setresuid(account.uid, account.uid, account.uid) != 0))
                ::_exit(3);
        });
        shell.start(QStringLiteral("bash"), {QStringLiteral("-euc"), commands});
        ScriptRun run;
        // Minutes: a script that waits on a pipe hangs, and a busy machine is slow.
        run.finished = shell.waitForFinished(180000);
        if (!run.finished) {
            shell.kill();
            shell.waitForFinished();
        }
        run.code = shell.exitStatus() == QProcess::NormalExit ? shell.exitCode() : -1;
        run.said = QString::fromUtf8(shell.readAllStandardOutput());
        run.errors = QString::fromUtf8(shell.readAllStandardError());
        return run;
    }

    // Runs the script on the shared folder, for the class, into the copy folder.
    ScriptRun Copy(const QString &classNumber, const QString &copy,
                   const AsAccount &account = {}) const
    {
        return Shell(QStringLiteral("bash ") + kScript + u' ' + folder_.path() + u' ' +
                         classNumber + u' ' + copy,
                     home_.path(), account);
    }

    // The Pass Test? column of the copy's records display, by name, after the comment that gives
    // the passing grade.
    static QString Passes(FrmRecords &records)
    {
        QStringList judged;
        ScriptedQuestions questions;
        questions.expectForm(QStringLiteral("frmDisplay"), [&](QDialog &dialog) {
            auto &display = static_cast<FrmDisplay &>(dialog);
            judged << display.lblTestPassingGradeComment->text().trimmed();
            for (const QString &row : records_test::ViewRows(*display.lstRecords))
                judged << row.left(18).trimmed() + u' ' + row.mid(84, 10).trimmed();
            display.reject();
        });
        records.cmdAll[1]->click();
        EXPECT_EQ(questions.unanswered(), 0);
        return judged.join(QStringLiteral(" | "));
    }

    static inline const QString kScript =
        QStringLiteral(PEMBERIC_SCRIPTS_DIR "/copy-network-class.sh");
    QTemporaryDir home_;
};

// The recipe of docs/teachers.md, run as written (the repository's folder and /mnt/maths put in)
// from the program's own folder and then from the home folder: it writes the copy and nothing
// else, the single computer's class beside the program stays as it was, the second run gives the
// same copy, and the copy opens in the records window, which judges tests at the class's percent
// once the choice the script names is clicked.
TEST_F(ClassCopyScriptTest, TheRecipeCopiesTheClassTheSameEachTimeAndWritesNothingElse)
{
    QFile docs(QStringLiteral(PEMBERIC_SCRIPTS_DIR "/../docs/teachers.md"));
    ASSERT_TRUE(docs.open(QIODevice::ReadOnly));
    QStringList recipe;
    for (const QString &line : QString::fromUtf8(docs.readAll()).split(u'\n')) {
        if (line.startsWith(QStringLiteral("    bash scripts/copy-network-class.sh ")))
            recipe << line.mid(4);
        else if (!recipe.isEmpty() && line.startsWith(QStringLiteral("    ")))
            recipe << line.mid(4);
        else if (!recipe.isEmpty())
            break;
    }
    ASSERT_EQ(recipe.size(), 2) << recipe.join(u'\n').toStdString();
    EXPECT_EQ(recipe[0],
              QStringLiteral("bash scripts/copy-network-class.sh /mnt/maths 12 ~/class-12"));
    EXPECT_EQ(recipe[1],
              QStringLiteral("PEMBERIC_SETTINGS=~/class-12/pemberic.ini ~/class-12/pemberic"));
    const QString command = QString(recipe[0])
                                .replace(QStringLiteral("bash scripts/"),
                                         QStringLiteral("bash " PEMBERIC_SCRIPTS_DIR "/"))
                                .replace(QStringLiteral("/mnt/maths"), folder_.path());

    const auto classBefore = Tree(folder_.path());
    const auto programFolderBefore = Tree(home_.filePath(QStringLiteral("Pemberic")));
    const QString copy = home_.filePath(QStringLiteral("class-12"));
    std::map<QString, QByteArray> firstCopy;
    QString firstSaid;
    for (const QString &from : {home_.filePath(QStringLiteral("Pemberic/Program")), home_.path()}) {
        SCOPED_TRACE(from.toStdString());
        const ScriptRun run = Shell(command, from);
        ASSERT_TRUE(run.finished);
        ASSERT_EQ(run.code, 0) << run.errors.toStdString();
        EXPECT_EQ(run.errors, QString());
        EXPECT_EQ(Tree(folder_.path()), classBefore);
        EXPECT_EQ(Tree(home_.filePath(QStringLiteral("Pemberic"))), programFolderBefore);
        EXPECT_EQ(
            QDir(home_.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
            QStringList({"Pemberic", "class-12"}));

        // The class's students as a single computer's (class 99), its records as they are.
        EXPECT_EQ(ReadHome(QStringLiteral("class-12/STUDENTS.DAT")),
                  RosterRecord("Ann Lee", 1) + RosterRecord("Ben Ray", 2));
        EXPECT_EQ(ReadHome(QStringLiteral("class-12/RECORDS.DAT")),
                  "K612010102050254005003004K612020102050254005004004");
        EXPECT_EQ(ReadHome(QStringLiteral("class-12/pemberic")), "the class's program");
        EXPECT_EQ(QFileInfo(copy).permissions(), QFile::ReadOwner | QFile::WriteOwner |
                                                     QFile::ExeOwner | QFile::ReadUser |
                                                     QFile::WriteUser | QFile::ExeUser);
        EXPECT_TRUE(
            run.said.contains(QStringLiteral("Copied class 12, \"Period 3 Calculus\", into ") +
                              copy + QStringLiteral(": 2 students and 2 records.")))
            << run.said.toStdString();
        EXPECT_TRUE(run.said.contains(QStringLiteral(
            "The class's tests pass at 80 percent; the copy judges them at 60 percent until told: "
            "in Records > Manage Student Records, click \"80 %\" under Test Passing Percent")))
            << run.said.toStdString();
        if (firstCopy.empty()) {
            firstCopy = Tree(copy);
            firstSaid = run.said;
            // What an erase in the copy that was cut short leaves belongs to the files the next
            // run replaces: left, it would be finished on the new ones.
            WriteHome(QStringLiteral("class-12/RECORDS.DAT-journal"), "an erase cut short");
        } else {
            EXPECT_EQ(Tree(copy), firstCopy);
            EXPECT_EQ(run.said, firstSaid);
        }
    }

    // The copy on a single computer, in its own folder.
    SetPackageData();
    gversion = pf::kRecordModeSingleComputer;
    gDataPath = copy + u'/';
    gTestPassingPercent = 60;
    FrmRecords records;
    EXPECT_EQ(Passes(records).toStdString(),
              "** - The passing grade for a test is 60 percent | Ann Lee Yes | Ben Ray Yes");
    QRadioButton *eighty = nullptr;
    for (int i = 1; i <= 5; ++i)
        if (records.optTestPassingPercent[i]->text() == QStringLiteral("80 %"))
            eighty = records.optTestPassingPercent[i];
    ASSERT_NE(eighty, nullptr);
    eighty->click();
    EXPECT_EQ(Passes(records).toStdString(),
              "** - The passing grade for a test is 80 percent | Ann Lee No | Ben Ray Yes");
}

// The percent the script names, for each kind of class percent: the choices are 60 to 100 in
// tens.
TEST_F(ClassCopyScriptTest, SaysWhichChoiceJudgesAtTheClassesPercent)
{
    const struct {
        const char *percent;
        const char *said;
    } cases[] = {
        {"60 ", "The class's tests pass at 60 percent, as the copy judges them when it starts."},
        {"100", "click \"100 %\" under Test Passing Percent"},
        {"75 ", "The class's tests pass at 75 percent, which the copy cannot choose: in Records > "
                "Manage Student Records, click \"70 %\" under Test Passing Percent, the choice "
                "below it"},
        {"45 ", "The class's tests pass at 45 percent, below the copy's lowest choice"},
        // The login reads what is not a percent as 60.
        {"8x ", "The class's tests pass at 60 percent"},
    };
    for (const auto &c : cases) {
        WriteData(QStringLiteral("classes.dat"), ClassRecord("Period 3", c.percent, 12));
        const ScriptRun run = Copy(QStringLiteral("12"), home_.filePath(QStringLiteral("copy")));
        EXPECT_EQ(run.code, 0) << c.percent << run.errors.toStdString();
        EXPECT_TRUE(run.said.contains(QString::fromUtf8(c.said)))
            << c.percent << run.said.toStdString();
    }
}

// What the script refuses ends it at once, with a message, before anything has changed: the
// shared folder, the home folder and an earlier copy stay as they were.
TEST_F(ClassCopyScriptTest, RefusalsChangeNothing)
{
    const QString copy = home_.filePath(QStringLiteral("class-12"));
    ASSERT_EQ(Copy(QStringLiteral("12"), copy).code, 0);
    // A copy folder that a failed run would have made is not left behind.
    EXPECT_EQ(Copy(QStringLiteral("15"), home_.filePath(QStringLiteral("class-15"))).code, 1);
    EXPECT_FALSE(QFileInfo::exists(home_.filePath(QStringLiteral("class-15"))));
    const struct {
        const char *what;
        QString classNumber;
        QString copy;
        const char *said;
        std::function<void()> prepare;
    } cases[] = {
        {"a mistyped class", QStringLiteral("15"), copy,
         "Class 15 is not in %1/classes.dat; the classes there are 12 (Period 3 Calculus), "
         "13 (Period 4); nothing was changed.",
         [] {}},
        {"a class number out of range", QStringLiteral("120"), copy,
         "A network class number is 1 to 98, not \"120\"; nothing was changed.", [] {}},
        {"another class's copy", QStringLiteral("13"), copy,
         "is the copy of class 12 of %1: name another folder for class 13", [] {}},
        {"the program's own folder", QStringLiteral("12"),
         home_.filePath(QStringLiteral("Pemberic/Program")),
         "Program holds files that this script did not write (RECORDS.DAT, STUDENTS.DAT, "
         "pemberic): name a new folder, or one that is empty; nothing was changed.",
         [] {}},
        {"the home folder", QStringLiteral("12"), home_.path(),
         "holds files that this script did not write (Pemberic, class-12)", [] {}},
        // Checked after the files' types. The teacher runs the copy's program: nobody else may have
        // put it there.
        {"a program folder its group may change", QStringLiteral("12"), copy,
         "%1/Program may be changed by accounts other than its owner (mode 0775), who could put "
         "a program of their own in the copy",
         [&] {
             ASSERT_EQ(
                 ::chmod(QFile::encodeName(folder_.filePath(QStringLiteral("Program"))).constData(),
                         0775),
                 0);
         }},
        {"a pipe at RECORDS.DAT", QStringLiteral("12"), copy,
         "%1/RECORDS.DAT is a pipe (FIFO), not a regular file",
         [&] {
             ASSERT_TRUE(QFile::remove(DataFile(QStringLiteral("RECORDS.DAT"))));
             ASSERT_EQ(
                 ::mkfifo(
                     QFile::encodeName(folder_.filePath(QStringLiteral("RECORDS.DAT"))).constData(),
                     0666),
                 0);
         }},
        {"a link at students.dat", QStringLiteral("12"), copy,
         "%1/students.dat is a symbolic link, not a regular file",
         [&] {
             ASSERT_TRUE(QFile::rename(DataFile(QStringLiteral("students.dat")),
                                       folder_.filePath(QStringLiteral("elsewhere"))));
             ASSERT_TRUE(QFile::link(QStringLiteral("elsewhere"),
                                     folder_.filePath(QStringLiteral("students.dat"))));
         }},
        // Both count (both are this account's): the program reads neither, in the same words.
        {"two spellings of the class list", QStringLiteral("12"), copy,
         "classes.dat: the folder %1 holds this name in 2 spellings, CLASSES.DAT (of the account ",
         [&] {
             ASSERT_TRUE(QFile::copy(DataFile(QStringLiteral("classes.dat")),
                                     folder_.filePath(QStringLiteral("CLASSES.DAT"))));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        const auto classBefore = Tree(folder_.path());
        const auto homeBefore = Tree(home_.path());
        const ScriptRun run = Copy(c.classNumber, c.copy);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.code, 1);
        const QString said = QString::fromUtf8(c.said);
        EXPECT_TRUE(run.errors.contains(
            said.contains(QStringLiteral("%1")) ? said.arg(folder_.path()) : said))
            << run.errors.toStdString();
        EXPECT_EQ(run.said, QString());
        EXPECT_EQ(Tree(folder_.path()), classBefore);
        EXPECT_EQ(Tree(home_.path()), homeBefore);
    }
}

// As the teacher's own account, under the umask logins have, in a class folder of Network mode
// (the class group's, setgid and sticky, RECORDS.DAT a student's): the copy is the teacher's
// alone. A pipe a student puts in the place of a RECORDS.DAT of their own ends the next run at
// once and leaves the copy as it was.
TEST_F(ClassCopyScriptTest, TheTeachersPlainAccountCopiesAndAStudentsPipeStopsNothing)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as a teacher's and a student's account needs root";
    const uid_t teacher = 4711, student = 4712;
    const gid_t maths = 4720;
    const AsAccount asTeacher{teacher, teacher, {teacher, maths}};
    const AsAccount asStudent{student, student, {student, maths}};
    const auto own = [](const QString &path, uid_t uid, gid_t gid, mode_t mode) {
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), uid, gid), 0) << path.toStdString();
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
    };
    // The folders above the two are root's temporary folders (0700): let the accounts through.
    own(folder_.path(), teacher, maths, 03775);
    own(folder_.filePath(QStringLiteral("Program")), teacher, maths, 02755);
    own(folder_.filePath(QStringLiteral("Program/pemberic")), teacher, maths, 0755);
    own(folder_.filePath(QStringLiteral("classes.dat")), teacher, maths, 0644);
    own(folder_.filePath(QStringLiteral("students.dat")), teacher, maths, 0644);
    own(folder_.filePath(QStringLiteral("RECORDS.DAT")), student, maths, 0664);
    own(home_.path(), teacher, teacher, 0755);
    if (HasFatalFailure())
        return;

    // Another account's folder is refused; an empty one of the teacher's, made under the umask,
    // is taken and made the teacher's alone.
    const QString copy = home_.filePath(QStringLiteral("class-12"));
    ASSERT_EQ(Shell(QStringLiteral("mkdir class-12"), home_.path(), asTeacher).code, 0);
    ASSERT_EQ(::chown(QFile::encodeName(copy).constData(), student, student), 0);
    const ScriptRun refused = Copy(QStringLiteral("12"), copy, asTeacher);
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.errors.contains(QStringLiteral("belongs to another account")))
        << refused.errors.toStdString();
    ASSERT_EQ(::chown(QFile::encodeName(copy).constData(), teacher, teacher), 0);
    for (int run = 1; run <= 2; ++run) {
        const ScriptRun made = Copy(QStringLiteral("12"), copy, asTeacher);
        ASSERT_EQ(made.code, 0) << run << made.errors.toStdString();
        struct stat status {
        };
        ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &status), 0);
        EXPECT_EQ(status.st_uid, teacher);
        EXPECT_EQ(status.st_mode & 07777, 0700u);
        for (const char *file : {"STUDENTS.DAT", "RECORDS.DAT"}) {
            ASSERT_EQ(
                ::stat(QFile::encodeName(copy + u'/' + QLatin1String(file)).constData(), &status),
                0);
            EXPECT_EQ(status.st_uid, teacher) << file;
            EXPECT_EQ(status.st_mode & 07777, 0600u) << file;
        }
        EXPECT_EQ(ReadHome(QStringLiteral("class-12/RECORDS.DAT")),
                  "K612010102050254005003004K612020102050254005004004");
    }

    const auto copyBefore = Tree(copy);
    const ScriptRun planted = Shell(QStringLiteral("rm RECORDS.DAT && mkfifo -m 666 RECORDS.DAT"),
                                    folder_.path(), asStudent);
    ASSERT_EQ(planted.code, 0) << planted.errors.toStdString();
    const ScriptRun stopped = Copy(QStringLiteral("12"), copy, asTeacher);
    ASSERT_TRUE(stopped.finished);
    EXPECT_EQ(stopped.code, 1);
    EXPECT_TRUE(stopped.errors.contains(QStringLiteral("RECORDS.DAT is a pipe (FIFO)")))
        << stopped.errors.toStdString();
    EXPECT_EQ(Tree(copy), copyBefore);
}

// A student who keeps swapping RECORDS.DAT (theirs, in the class folder) between the records and
// a pipe, each time a new file that may take the old one's inode number, never makes the copy
// wait nor copy anything but the records themselves: each run copies both of the class's records
// or refuses, naming what it found.
TEST_F(ClassCopyScriptTest, AStudentSwappingTheRecordsNeverGivesAnotherCopy)
{
    WriteData(QStringLiteral("records.keep"), ReadData(QStringLiteral("RECORDS.DAT")));
    QProcess swapper;
    swapper.setWorkingDirectory(folder_.path());
    swapper.start(QStringLiteral("bash"),
                  {QStringLiteral("-c"),
                   QStringLiteral("while [ ! -e stop ]; do mkfifo p; mv -T p RECORDS.DAT; "
                                  "cp records.keep r; mv -T r RECORDS.DAT; done")});
    ASSERT_TRUE(swapper.waitForStarted());
    const QString copy = home_.filePath(QStringLiteral("class-12"));
    for (int run = 0; run < 16; ++run) {
        const ScriptRun ran = Copy(QStringLiteral("12"), copy);
        ASSERT_TRUE(ran.finished) << run;
        EXPECT_FALSE(ran.errors.contains(QStringLiteral("a regular file, not a regular file")))
            << ran.errors.toStdString();
        if (ran.code != 0) {
            EXPECT_EQ(ran.code, 1) << ran.errors.toStdString();
            EXPECT_TRUE(ran.errors.contains(QStringLiteral("RECORDS.DAT")))
                << ran.errors.toStdString();
            continue;
        }
        EXPECT_TRUE(ran.said.contains(QStringLiteral("2 students and 2 records.")))
            << ran.said.toStdString();
        EXPECT_EQ(ReadHome(QStringLiteral("class-12/RECORDS.DAT")),
                  "K612010102050254005003004K612020102050254005004004");
    }
    // Stopped between two swaps, so that nothing of it outlives the test.
    QFile stop(folder_.filePath(QStringLiteral("stop")));
    EXPECT_TRUE(stop.open(QIODevice::WriteOnly));
    EXPECT_TRUE(swapper.waitForFinished(pf::test::kHangLimitMs));
}

// At the program's bound, 64 MiB of records of several classes (what any student may write), the
// copy holds exactly the class's records, read a record at a time and never as text.
TEST_F(ClassCopyScriptTest, RecordsAtTheBoundAreCopiedWhole)
{
    const qint64 bound = qint64(64) << 20;
    QByteArray records;
    records.reserve(bound);
    QByteArray expected;
    // Records of classes 12, 13 and 2 (" 2", which is not 12), and bytes that text tools trip on.
    const QByteArray kinds[] = {QByteArray("K612010102050254005003004"),
                                QByteArray("K613010102050254005003004"),
                                QByteArray("K6 2010102050254005003004"),
                                QByteArray("\n\0"
                                           "12\r\n\xff\t 0102050254005003004",
                                           25)};
    for (int i = 0; records.size() + 25 <= bound; ++i) {
        const QByteArray &record = kinds[i % 4];
        records += record;
        if (record.mid(2, 2) == "12")
            expected += record;
    }
    records += "K612"; // part of a record: no record
    ASSERT_LE(records.size(), bound);
    WriteData(QStringLiteral("RECORDS.DAT"), records);
    const ScriptRun ran = Copy(QStringLiteral("12"), home_.filePath(QStringLiteral("class-12")));
    ASSERT_TRUE(ran.finished);
    ASSERT_EQ(ran.code, 0) << ran.errors.toStdString();
    const QByteArray copied = ReadHome(QStringLiteral("class-12/RECORDS.DAT"));
    EXPECT_EQ(copied.size(), expected.size());
    EXPECT_TRUE(copied == expected);
    EXPECT_TRUE(
        ran.said.contains(QString::number(expected.size() / 25) + QStringLiteral(" records.")))
        << ran.said.toStdString();
}

// Of a name in two spellings, the copy uses the one the program uses, the class folder owner's,
// and names a student's beside it as ignored, in the program's words; where a student's is the
// only one, it is used as the program uses it.
TEST_F(ClassCopyScriptTest, AStudentsSpellingBesideTheTeachersIsIgnoredAsTheProgramIgnoresIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file of a student's account beside the teacher's needs root";
    const uid_t student = 4712;
    for (const char *name : {"CLASSES.DAT", "records.dat"}) {
        const QString path = folder_.filePath(QString::fromLatin1(name));
        QFile planted(path);
        ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
        planted.close();
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), student, student), 0);
    }
    const ScriptRun ran = Copy(QStringLiteral("12"), home_.filePath(QStringLiteral("class-12")));
    ASSERT_TRUE(ran.finished);
    ASSERT_EQ(ran.code, 0) << ran.errors.toStdString();
    EXPECT_TRUE(ran.said.contains(QStringLiteral(": 2 students and 2 records.")))
        << ran.said.toStdString();
    for (const auto &[used, ignored] :
         {std::pair{"classes.dat", "CLASSES.DAT"}, std::pair{"RECORDS.DAT", "records.dat"}}) {
        EXPECT_TRUE(ran.errors.contains(
            QStringLiteral("the folder %1 holds it as %2 (of the account "
                           "root), which is used, and also as %3 (of "
                           "the account ")
                .arg(folder_.path(), QLatin1String(used), QLatin1String(ignored))))
            << ran.errors.toStdString();
    }
}

} // namespace
