// scripts/copy-network-class.sh (the class tool's copy, pemberic-class copy) copies one class of a
// network classroom into a folder of the teacher's own, where the program opens it as a single
// computer's class.

#include "as_account.h"
#include "class_tool_commands.h"
#include "folder_tree.h"
#include "login_fixture.h"
#include "named_class_tool.h"
#include "platform/file_replace.h"
#include "platform/file_trust.h"
#include "platform/message_words.h"
#include "platform/test_hooks.h"
#include "support/test_paths.h"

#include "records/class_tools/class_tools.h"
#include "records/class_tools/test_hooks.h"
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
#include <QTemporaryFile>
#include <grp.h>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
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
using AsAccount = records_test::Account;
using records_test::Tree;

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
            records_test::BecomeOrExit(account);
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

    static inline const QString kScript = pf::test::ScriptsDir(u"/copy-network-class.sh");
    const records_test::NamedClassTool tool_;
    QTemporaryDir home_;
};

// The recipe of docs/teachers.md, run as written (the repository's folder and /mnt/maths put in)
// from the program's own folder and then from the home folder: it writes the copy and nothing
// else, the single computer's class beside the program stays as it was, the second run gives the
// same copy, and the copy opens in the records window, which judges tests at the class's percent
// once the choice the script names is clicked.
TEST_F(ClassCopyScriptTest, TheRecipeCopiesTheClassTheSameEachTimeAndWritesNothingElse)
{
    QFile docs(pf::test::ScriptsDir(u"/../docs/teachers.md"));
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
                                         QStringLiteral("bash ") + pf::test::ScriptsDir(u"/"))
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
        {"a mistyped class", QStringLiteral("15"), home_.filePath(QStringLiteral("class-15")),
         "Class 15 is not in %1/classes.dat; the classes there are 12 (\"Period 3 Calculus\"), "
         "13 (\"Period 4\"); nothing was changed.",
         [] {}},
        {"a class number out of range", QStringLiteral("120"), copy,
         "A network class number is 1 to 98, not \"120\"; nothing was changed.", [] {}},
        {"another class's copy", QStringLiteral("13"), copy,
         "is the copy of class 12 of %1: name another folder for class 13", [] {}},
        {"the program's own folder", QStringLiteral("12"),
         home_.filePath(QStringLiteral("Pemberic/Program")),
         "Program holds files that this tool did not write (\"RECORDS.DAT\", \"STUDENTS.DAT\", "
         "\"pemberic\"): name a new folder, or one that is empty; nothing was changed.",
         [] {}},
        {"the home folder", QStringLiteral("12"), home_.path(),
         "holds files that this tool did not write (\"Pemberic\", \"class-12\")", [] {}},
        // Bad input is named in a few words, never echoed whole.
        {"a class argument of ten thousand characters", QString(10000, u'9'), copy,
         "A network class number is 1 to 98, not \"9999999999", [] {}},
        {"a class argument of ten thousand characters, its end", QString(10000, u'9'), copy,
         "9999\"\u2026 (cut: a name of 10000 characters); nothing was changed.", [] {}},
        {"a copy folder named by a hundred thousand characters", QStringLiteral("12"),
         QString(100000, u'c'),
         "The copy folder's name is 100000 characters long, longer than any path the system "
         "opens; nothing was changed.",
         [] {}},
        {"a class name holding a newline and a NUL", QStringLiteral("15"),
         home_.filePath(QStringLiteral("class-15")),
         "Class 15 is not in %1/classes.dat; the classes there are 12 (\"Per\\niod\\x003\"), "
         "13 (\"Period 4\"); nothing was changed.",
         [&] {
             WriteData(QStringLiteral("classes.dat"), ClassRecord(QByteArray("Per\niod\0"
                                                                             "3",
                                                                             9),
                                                                  "80", 12) +
                                                          ClassRecord("Period 4", "70", 13));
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
        // The teacher runs the copy's program: nobody else may have put it there.
        {"a program folder every account may change", QStringLiteral("12"), copy,
         "The class's program %1/Program/pemberic is not copied: the folder %1/Program above it "
         "may be changed by another account (every account may change it, and it has no sticky "
         "bit), so another account could put a program of its own in the copy, which runs as this "
         "account; %2 mends it with: chmod go-w %1/Program; nothing was changed.",
         [&] {
             ASSERT_EQ(
                 ::chmod(QFile::encodeName(folder_.filePath(QStringLiteral("Program"))).constData(),
                         0777),
                 0);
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
        // %2: who runs a mend of a folder the test made, its owner (this account) or root.
        const QString owner =
            ::geteuid() == 0
                ? QStringLiteral("root")
                : QStringLiteral("the account %1, who owns it,").arg(pf::AccountName(::geteuid()));
        EXPECT_TRUE(run.errors.contains(
            said.contains(QStringLiteral("%2"))   ? said.arg(folder_.path(), owner)
            : said.contains(QStringLiteral("%1")) ? said.arg(folder_.path())
                                                  : said))
            << run.errors.toStdString();
        EXPECT_EQ(run.said, QString());
        EXPECT_EQ(Tree(folder_.path()), classBefore);
        EXPECT_EQ(Tree(home_.path()), homeBefore);
    }
}

// A copy folder is written again only where its mark is this account's own file: a mark of another
// account's, naming the very class asked for, is not believed, and nothing is changed.
TEST_F(ClassCopyScriptTest, AMarkOfAnotherAccountsNamingTheClassIsNotBelieved)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving the mark to another account needs root";
    const QString copy = home_.filePath(QStringLiteral("class-12"));
    ASSERT_EQ(Copy(QStringLiteral("12"), copy).code, 0);
    const QByteArray mark = QFile::encodeName(copy + QStringLiteral("/.network-class-copy"));
    ASSERT_EQ(::chown(mark.constData(), 61699, 61699), 0);
    const auto classBefore = Tree(folder_.path());
    const auto homeBefore = Tree(home_.path());
    const ScriptRun run = Copy(QStringLiteral("12"), copy);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.errors.contains(QStringLiteral(
        "holds a mark of a copy (.network-class-copy) that is not this account's file")))
        << run.errors.toStdString();
    EXPECT_EQ(Tree(folder_.path()), classBefore);
    EXPECT_EQ(Tree(home_.path()), homeBefore);
}

// As the teacher's own account, under the umask logins have, in a class folder of Network mode
// (the teacher's, setgid, the class group's to read, RECORDS.DAT a student's): the copy is the
// teacher's alone. A pipe of a student's in the place of a RECORDS.DAT of their own (made before
// the folder was closed) ends the next run at once and leaves the copy as it was.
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
    // The documented layout: nothing for accounts outside the class.
    own(folder_.path(), teacher, maths, 02750);
    own(folder_.filePath(QStringLiteral("Program")), teacher, maths, 02755);
    own(folder_.filePath(QStringLiteral("Program/pemberic")), teacher, maths, 0755);
    own(folder_.filePath(QStringLiteral("classes.dat")), teacher, maths, 0640);
    own(folder_.filePath(QStringLiteral("students.dat")), teacher, maths, 0640);
    own(folder_.filePath(QStringLiteral("RECORDS.DAT")), student, maths, 0660);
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
        // The student's file is copied; the class's programs would not write it, and the mend
        // that makes it the teacher's, keeping its records, is named.
        EXPECT_TRUE(made.errors.contains(
            QStringLiteral(
                "%1/RECORDS.DAT is the account 4712's, not the class folder owner's, and "
                "that account may take the class's writing away; its records were "
                "copied. To make "
                "it a file of the class folder's owner again, keeping every record, the "
                "account 4711 runs: ")
                .arg(folder_.path())))
            << made.errors.toStdString();
    }

    const auto copyBefore = Tree(copy);
    const ScriptRun planted = Shell(QStringLiteral("rm RECORDS.DAT && mkfifo -m 666 RECORDS.DAT "
                                                   "&& chown %1 RECORDS.DAT")
                                        .arg(student),
                                    folder_.path());
    ASSERT_EQ(planted.code, 0) << planted.errors.toStdString();
    const ScriptRun stopped = Copy(QStringLiteral("12"), copy, asTeacher);
    ASSERT_TRUE(stopped.finished);
    EXPECT_EQ(stopped.code, 1);
    EXPECT_TRUE(stopped.errors.contains(QStringLiteral("RECORDS.DAT is a pipe (FIFO)")))
        << stopped.errors.toStdString();
    EXPECT_EQ(Tree(copy), copyBefore);
}

// What a test does at the moment the copy has looked at a file and not yet opened it, as a
// student could (class_tools::SetCopyLookedHookForTest): the file's name in its folder.
std::function<void(const QByteArray &)> gAtLook;

void AtLook(const QByteArray &name)
{
    if (gAtLook)
        gAtLook(name);
}

// Runs class_tools::CopyNetworkClass in a child process with the hook set, as pemberic-class runs
// it: its exit status and what it said.
ScriptRun CopyInChild(const QStringList &arguments)
{
    QTemporaryFile said;
    QTemporaryFile errors;
    if (!said.open() || !errors.open())
        return {};
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(said.handle(), 1);
        ::dup2(errors.handle(), 2);
        class_tools::SetCopyLookedHookForTest(AtLook);
        const int code = class_tools::CopyNetworkClass(arguments);
        std::fflush(nullptr);
        ::_exit(code);
    }
    ScriptRun run;
    int status = 0;
    for (int waited = 0; waited < pf::test::kHangLimitMs && !run.finished; waited += 10) {
        run.finished = ::waitpid(child, &status, WNOHANG) == child;
        if (!run.finished)
            ::usleep(10000);
    }
    if (!run.finished) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The child wrote through the same open files: read them from their start.
    said.seek(0);
    errors.seek(0);
    run.said = QString::fromUtf8(said.readAll());
    run.errors = QString::fromUtf8(errors.readAll());
    return run;
}

// Whatever a student puts at a file's name between the copy's look and its open (a pipe, another
// file, a link, another program) is never read nor waited on: that run refuses, naming the file,
// and leaves the copy as it was; a run where nothing is swapped copies the class's own records.
TEST_F(ClassCopyScriptTest, AStudentSwappingAFileAtTheMomentOfTheOpenNeverGivesAnotherCopy)
{
    const QString copy = home_.filePath(QStringLiteral("class-12"));
    const QStringList arguments = {folder_.path(), QStringLiteral("12"), copy};
    const QByteArray records = ReadData(QStringLiteral("RECORDS.DAT"));
    const QByteArray classRecords = "K612010102050254005003004K612020102050254005004004";
    const auto path = [&](const char *name) {
        return QFile::encodeName(folder_.filePath(QString::fromLatin1(name)));
    };
    const struct {
        const char *what;
        const char *at; // the name swapped
        std::function<void()> swap;
        const char *said; // in the refusal, after the file's path
    } cases[] = {
        {"a pipe", "RECORDS.DAT",
         [&] {
             ASSERT_EQ(::unlink(path("RECORDS.DAT").constData()), 0);
             ASSERT_EQ(::mkfifo(path("RECORDS.DAT").constData(), 0666), 0);
         },
         "/RECORDS.DAT was replaced while it was looked at: run the copy again"},
        {"another file of records", "RECORDS.DAT",
         [&] {
             QFile other(folder_.filePath(QStringLiteral("other")));
             ASSERT_TRUE(other.open(QIODevice::WriteOnly));
             other.write("K612990102050254005003004");
             other.close();
             ASSERT_EQ(::rename(path("other").constData(), path("RECORDS.DAT").constData()), 0);
         },
         "/RECORDS.DAT was replaced while it was looked at: run the copy again"},
        {"a link to the records", "RECORDS.DAT",
         [&] {
             ASSERT_EQ(::rename(path("RECORDS.DAT").constData(), path("kept").constData()), 0);
             ASSERT_EQ(::symlink("kept", path("RECORDS.DAT").constData()), 0);
         },
         "/RECORDS.DAT is a symbolic link, not a regular file"},
        {"another program", "pemberic",
         [&] {
             QFile other(folder_.filePath(QStringLiteral("Program/other")));
             ASSERT_TRUE(other.open(QIODevice::WriteOnly));
             other.write("another program");
             other.close();
             ASSERT_EQ(
                 ::rename(path("Program/other").constData(), path("Program/pemberic").constData()),
                 0);
         },
         "/Program/pemberic (another file was put at its name while it was looked at)"},
    };
    // Nothing swapped: the copy is made, from the files looked at (noted in a file, as the copy
    // runs in a child).
    const QString lookedFile = home_.filePath(QStringLiteral("looked"));
    gAtLook = [&](const QByteArray &name) {
        QFile noted(lookedFile);
        if (noted.open(QIODevice::Append))
            noted.write(name + '\n');
    };
    const ScriptRun first = CopyInChild(arguments);
    ASSERT_TRUE(first.finished);
    ASSERT_EQ(first.code, 0) << first.errors.toStdString();
    EXPECT_TRUE(first.said.contains(QStringLiteral(": 2 students and 2 records.")))
        << first.said.toStdString();
    EXPECT_EQ(ReadHome(QStringLiteral("class-12/RECORDS.DAT")), classRecords);
    const auto copyBefore = Tree(copy);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        int swapped = 0;
        gAtLook = [&](const QByteArray &name) {
            if (name == c.at && swapped++ == 0)
                c.swap();
        };
        const ScriptRun run = CopyInChild(arguments);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.code, 1);
        EXPECT_TRUE(run.errors.contains(folder_.path() + QString::fromUtf8(c.said)))
            << run.errors.toStdString();
        EXPECT_TRUE(run.errors.endsWith(QStringLiteral("; nothing was changed.\n")))
            << run.errors.toStdString();
        EXPECT_EQ(run.said, QString());
        EXPECT_EQ(Tree(copy), copyBefore);
        // The class folder as it was, for the next case.
        for (const char *name : {"RECORDS.DAT", "kept", "Program/pemberic"})
            (void)::unlink(path(name).constData());
        WriteData(QStringLiteral("RECORDS.DAT"), records);
        QFile program(folder_.filePath(QStringLiteral("Program/pemberic")));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("the class's program");
        program.close();
        ASSERT_EQ(::chmod(path("Program/pemberic").constData(), 0755), 0);
    }
    gAtLook = nullptr;
    // Every file is looked at before it is opened, the program too.
    EXPECT_EQ(ReadHome(QStringLiteral("looked")),
              "Program\nclasses.dat\nstudents.dat\nRECORDS.DAT\npemberic\n");
    const ScriptRun last = CopyInChild(arguments);
    ASSERT_EQ(last.code, 0) << last.errors.toStdString();
    EXPECT_EQ(Tree(copy), copyBefore);
}

// The class folder swapped for another between its look and the walk of its program folder: the
// program found is not taken from a folder other than the one looked at, and nothing is copied.
TEST_F(ClassCopyScriptTest, AClassFolderSwappedBeforeItsProgramIsWalkedIsRefused)
{
    const QString copy = home_.filePath(QStringLiteral("class-12"));
    const QByteArray path = QFile::encodeName(folder_.path());
    const QByteArray aside = path + ".looked";
    gAtLook = [&](const QByteArray &name) {
        if (name != "Program")
            return;
        ASSERT_EQ(::rename(path.constData(), aside.constData()), 0);
        ASSERT_TRUE(QDir().mkpath(folder_.filePath(QStringLiteral("Program"))));
        QFile other(folder_.filePath(QStringLiteral("Program/pemberic")));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("another program");
    };
    const ScriptRun run = CopyInChild({folder_.path(), QStringLiteral("12"), copy});
    gAtLook = nullptr;
    ASSERT_TRUE(QDir(folder_.path()).removeRecursively());
    ASSERT_EQ(::rename(aside.constData(), path.constData()), 0);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("/Program is not the program folder of the "
                                                   "class folder")))
        << run.errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(copy));
}

// An erase journal of the old copy that cannot be removed (here a folder at its name) keeps the
// new files out, as they would have the erase finished on them at the next start: the run says
// the call, the path and the reason, and changes nothing. Where the new files it had begun cannot
// be removed either, each is named with the call that failed and the rm that removes it, which
// runs as printed and leaves the copy as it was.
TEST_F(ClassCopyScriptTest, AJournalThatCannotGoKeepsTheOldCopyAndWhatIsLeftIsNamed)
{
    const QString copy = home_.filePath(QStringLiteral("class-12"));
    const QStringList arguments = {folder_.path(), QStringLiteral("12"), copy};
    ASSERT_EQ(CopyInChild(arguments).code, 0);
    const QString journal = copy + QStringLiteral("/RECORDS.DAT-journal");
    ASSERT_TRUE(QDir().mkdir(journal));
    const auto copyBefore = Tree(copy);
    WriteData(QStringLiteral("RECORDS.DAT"), "K612010102050254005003009");
    const QString refusal = QStringLiteral("Could not remove the old copy's erase journal, which "
                                           "would be finished on the new files at the next start: "
                                           "unlinkat(") +
                            journal +
                            QStringLiteral(") failed: Is a directory; nothing was "
                                           "changed.\n");
    // Named scratch files, as where the file system cannot make a file without a name, that
    // cannot be removed.
    int (*const removalFault)(pf::PutStep) = [](pf::PutStep step) {
        return step == pf::PutStep::MakeUnnamed ? EOPNOTSUPP
               : step == pf::PutStep::Remove    ? EACCES
                                                : 0;
    };
    for (const bool removalFails : {false, true}) {
        SCOPED_TRACE(removalFails ? "the new files cannot be removed" : "the new files removed");
        pf::SetPutFaultForTest(removalFails ? removalFault : nullptr);
        const ScriptRun run = CopyInChild(arguments);
        pf::SetPutFaultForTest(nullptr);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.code, 1);
        EXPECT_TRUE(run.errors.startsWith(refusal)) << run.errors.toStdString();
        if (!removalFails) {
            EXPECT_EQ(run.errors, refusal);
            EXPECT_EQ(Tree(copy), copyBefore);
            continue;
        }
        // The mark, the program, the students and the records.
        const QStringList commands = records_test::GivenCommands(run.errors);
        ASSERT_EQ(commands.size(), 4) << run.errors.toStdString();
        for (const QString &command : commands) {
            ASSERT_TRUE(command.startsWith(QStringLiteral("rm -- ") + copy + u'/'))
                << command.toStdString();
            const QString left = command.mid(6);
            EXPECT_TRUE(QFileInfo::exists(left)) << left.toStdString();
            EXPECT_TRUE(run.errors.contains(
                QStringLiteral("A file the copy had begun, which holds nothing but a copy, is "
                               "left at %1, the account %2's: unlinkat(%1) failed: Permission "
                               "denied. The account %2 removes it with:")
                    .arg(left, pf::AccountName(::geteuid()))))
                << run.errors.toStdString();
            EXPECT_TRUE(records_test::Runs(command)) << command.toStdString();
        }
        EXPECT_EQ(Tree(copy), copyBefore);
    }

    // A listing of the copy folder that fails could have missed a journal: nothing goes in.
    ASSERT_TRUE(QDir().rmdir(journal));
    const auto unjournalled = Tree(copy);
    pf::SetListFaultForTest([](int) { return EIO; });
    const ScriptRun unlisted = CopyInChild(arguments);
    pf::SetListFaultForTest(nullptr);
    EXPECT_EQ(unlisted.code, 1);
    EXPECT_EQ(unlisted.errors,
              QStringLiteral("Could not look for the old copy's erase journals: readdir(") + copy +
                  QStringLiteral(") failed: Input/output error; nothing was changed.\n"));
    EXPECT_EQ(Tree(copy), unjournalled);
}

// A word in single quotes for bash, whatever it holds (a newline too).
QString Quoted(const QString &word)
{
    return u'\'' + QString(word).replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

// A class folder whose name holds a newline and shell characters is copied, and copied again into
// the same copy (whose mark keeps the folder's name whole: a mark of one line per field, read line
// by line, lost all after the newline); no command to start the copy is printed, since no command
// can carry its name's line break as it is (dash would read another name): the line says so, by
// the name's escapes.
TEST_F(ClassCopyScriptTest, AClassFolderWhoseNameHoldsANewlineIsCopiedAgainIntoItsOwnCopy)
{
    const QString classFolder = folder_.filePath(QStringLiteral("class\n12 $(x) 'y'"));
    ASSERT_TRUE(QDir(folder_.path()).rename(QStringLiteral("Program"), QStringLiteral("P")));
    ASSERT_TRUE(QDir().mkpath(classFolder));
    ASSERT_TRUE(QDir(folder_.path()).rename(QStringLiteral("P"), classFolder + "/Program"));
    for (const QString &name : {QStringLiteral("classes.dat"), QStringLiteral("students.dat"),
                                QStringLiteral("RECORDS.DAT")})
        ASSERT_TRUE(QFile::rename(folder_.filePath(name), classFolder + u'/' + name));
    const QString copy = home_.filePath(QStringLiteral("copy\nof 12"));
    const QString command =
        QStringLiteral("bash %1 %2 12 %3").arg(Quoted(kScript), Quoted(classFolder), Quoted(copy));
    std::map<QString, QByteArray> firstCopy;
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const ScriptRun ran = Shell(command, home_.path());
        ASSERT_TRUE(ran.finished);
        ASSERT_EQ(ran.code, 0) << ran.errors.toStdString();
        EXPECT_EQ(ReadHome(QStringLiteral("copy\nof 12/RECORDS.DAT")),
                  "K612010102050254005003004K612020102050254005004004");
        if (run == 1)
            firstCopy = Tree(copy);
        else
            EXPECT_EQ(Tree(copy), firstCopy);
        EXPECT_FALSE(ran.said.contains(QStringLiteral("    PEMBERIC_SETTINGS=")))
            << ran.said.toStdString();
        EXPECT_TRUE(ran.said.contains(QStringLiteral("    # No command is given here: \"") +
                                      home_.path() + QStringLiteral("/copy\\nof 12")))
            << ran.said.toStdString();
    }
}

// The accounts of the class-folder tests below: the teacher, a student, the class group (no
// entry names them, so the group counts as others).
constexpr uid_t kTeacher = 4711, kStudent = 4712;
constexpr gid_t kMaths = 4720;
const AsAccount kAsTeacher{kTeacher, kTeacher, {kTeacher, kMaths}};
const AsAccount kAsStudent{kStudent, kStudent, {kStudent, kMaths}};

void Own(const QString &path, uid_t uid, gid_t gid, mode_t mode)
{
    ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), uid, gid), 0) << path.toStdString();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

// The documented class layout, the teacher's, with one file of a student's that the teacher may
// not read (0600): `studentsFile` ("RECORDS.DAT" or a class list); every other class file is the
// teacher's and readable.
void ClassWithAStudentsUnreadableFile(const QTemporaryDir &folder, const QTemporaryDir &home,
                                      const char *studentsFile)
{
    Own(folder.path(), kTeacher, kMaths, 02750);
    Own(folder.filePath(QStringLiteral("Program")), kTeacher, kMaths, 02755);
    Own(folder.filePath(QStringLiteral("Program/pemberic")), kTeacher, kMaths, 0755);
    for (const char *name : {"classes.dat", "students.dat", "RECORDS.DAT"}) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        if (qstrcmp(name, studentsFile) == 0)
            Own(path, kStudent, kMaths, 0600);
        else if (QFileInfo::exists(path))
            Own(path, kTeacher, kMaths, 0644);
    }
    Own(home.path(), kTeacher, kTeacher, 0755);
}

// The copy runs the class's program as the teacher, so a class folder is taken only where nobody
// but root, the teacher and the owner of the shared folder it is in could have changed it: a class
// folder (with a program) that a student made in a shared folder, sticky or not, is refused,
// naming the folder and the student; the teacher's own class folder in a shared folder others may
// rename in, or one the class may make names in, is refused, naming that folder and the mend its
// owner runs, which, run, lets the copy through.
TEST_F(ClassCopyScriptTest, AClassFolderAStudentMadeInASharedFolderIsRefusedNamingItsOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as a teacher's and a student's account needs root";
    const QString classFolder = folder_.filePath(QStringLiteral("cls"));
    ASSERT_TRUE(QDir().mkpath(classFolder + QStringLiteral("/Program")));
    for (const QString &name : {QStringLiteral("classes.dat"), QStringLiteral("students.dat"),
                                QStringLiteral("RECORDS.DAT"), QStringLiteral("Program/pemberic")})
        ASSERT_TRUE(QFile::rename(folder_.filePath(name), classFolder + u'/' + name));
    Own(home_.path(), kTeacher, kTeacher, 0755);
    const QString copy = home_.filePath(QStringLiteral("class-12"));
    const struct {
        mode_t shared; // the mode of the shared folder the class folder is in (root's, of maths)
        uid_t owner;   // whose the class folder and everything in it is
        QString said;
        mode_t classMode = 02750;
    } cases[] = {
        {02775, kStudent,
         QStringLiteral("is not copied: the folder %1 above it belongs to the account 4712, so "
                        "another account could put a program of its own in the copy")
             .arg(classFolder)},
        {03775, kStudent,
         QStringLiteral("is not copied: the folder %1 above it belongs to the account 4712, so "
                        "another account could put a program of its own in the copy")
             .arg(classFolder)},
        {02775, kTeacher,
         QStringLiteral("is not copied: the folder %1 above it may be changed by another account "
                        "(its group may change it, and it has no sticky bit), so another account "
                        "could put a program of its own in the copy, which runs as this account; "
                        "root mends it with: chmod go-w %1; nothing was changed.")
             .arg(folder_.path())},
        // The class folder itself open to the class: a classmate could put a program folder of
        // their own at its name. It is refused as every class tool refuses such a class folder,
        // before anything in it is read.
        {02750, kTeacher,
         QStringLiteral("The class folder %1 lets accounts other than its owner, 4711, and root "
                        "make names in it (its group may change it)")
             .arg(classFolder),
         02775},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.said.toStdString());
        Own(folder_.path(), 0, kMaths, c.shared);
        Own(classFolder, c.owner, kMaths, c.classMode);
        Own(classFolder + QStringLiteral("/Program"), c.owner, kMaths, 02755);
        Own(classFolder + QStringLiteral("/Program/pemberic"), c.owner, kMaths, 0755);
        for (const char *name : {"classes.dat", "students.dat", "RECORDS.DAT"})
            Own(classFolder + u'/' + QLatin1String(name), c.owner, kMaths, 0664);
        if (HasFatalFailure())
            return;
        const auto homeBefore = Tree(home_.path());
        const ScriptRun run =
            Shell(QStringLiteral("bash %1 %2 12 %3").arg(kScript, classFolder, copy), home_.path(),
                  kAsTeacher);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.code, 1);
        EXPECT_TRUE(run.errors.contains(c.said)) << run.errors.toStdString();
        EXPECT_EQ(Tree(home_.path()), homeBefore);
    }
    // The two mends, each run as the message says by the folder's owner (root for the shared
    // folder, the teacher for the class folder), let the teacher's class through.
    Own(folder_.path(), 0, kMaths, 02775);
    const ScriptRun shared = Shell(QStringLiteral("chmod go-w ") + folder_.path(), home_.path());
    ASSERT_EQ(shared.code, 0) << shared.errors.toStdString();
    const ScriptRun own =
        Shell(QStringLiteral("chmod 2750 ") + classFolder, home_.path(), kAsTeacher);
    ASSERT_EQ(own.code, 0) << own.errors.toStdString();
    const ScriptRun run = Shell(QStringLiteral("bash %1 %2 12 %3").arg(kScript, classFolder, copy),
                                home_.path(), kAsTeacher);
    ASSERT_EQ(run.code, 0) << run.errors.toStdString();
    EXPECT_EQ(ReadHome(QStringLiteral("class-12/pemberic")), "the class's program");
}

// A RECORDS.DAT a student made unreadable (0600) stops the copy, naming the file, its owner and a
// mend that keeps the class's records and follows no link, the teacher's mend-records; nothing is
// given to root, whose command the student could turn on any file by swapping the name for a
// link or a second name. Once its owner lets the teacher read it, on a file that is the owner's
// own, the teacher copies the records. A RECORDS.DAT with a second name is copied, with its mend
// named.
TEST_F(ClassCopyScriptTest,
       ARecordsFileTheTeacherMayNotReadIsNamedWithItsOwnerAndAMendFollowingNoLink)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as a teacher's and a student's account needs root";
    ClassWithAStudentsUnreadableFile(folder_, home_, "RECORDS.DAT");
    if (HasFatalFailure())
        return;
    const QString records = folder_.filePath(QStringLiteral("RECORDS.DAT"));
    const QString copy = home_.filePath(QStringLiteral("class-12"));
    const auto copyRun = [&] { return Copy(QStringLiteral("12"), copy, kAsTeacher); };
    const QString tool = QFileInfo(pf::test::ClassTool()).canonicalPath();

    const auto homeBefore = Tree(home_.path());
    ScriptRun refused = copyRun();
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.errors.contains(
        QStringLiteral("Could not read %1 (Permission denied): it is the account 4712's, with mode "
                       "0600; the account 4711 runs the mend, which puts the file aside unread "
                       "and keeps the class's records in a new file of its own (only the file's "
                       "owner can let the records in the old one be read): %2; nothing was "
                       "changed.")
            .arg(records, class_tools::MendRecordsCommand(tool, folder_.path()))))
        << refused.errors.toStdString();
    EXPECT_FALSE(refused.errors.contains(QStringLiteral("chown"))) << refused.errors.toStdString();
    EXPECT_EQ(Tree(home_.path()), homeBefore);

    // Its owner lets the class read it: the teacher copies the records.
    ASSERT_TRUE(QFile::remove(records));
    WriteData(QStringLiteral("RECORDS.DAT"), "K612010102050254005003004K613010102050254005001004");
    Own(records, kStudent, kMaths, 0600);
    ASSERT_EQ(Shell(QStringLiteral("chmod 640 RECORDS.DAT"), folder_.path(), kAsStudent).code, 0);
    const ScriptRun copied = copyRun();
    ASSERT_EQ(copied.code, 0) << copied.errors.toStdString();
    EXPECT_EQ(ReadHome(QStringLiteral("class-12/RECORDS.DAT")), "K612010102050254005003004");
    // The teacher's mend, run as printed, makes it the teacher's again.
    const ScriptRun mended =
        Shell(class_tools::MendRecordsCommand(tool, folder_.path()), home_.path(), kAsTeacher);
    ASSERT_EQ(mended.code, 0) << mended.errors.toStdString();

    // A second name, given in a student's folder: never read, so none of its records is
    // copied, and the mend named.
    const QString keep = home_.filePath(QStringLiteral("keep"));
    ASSERT_EQ(::link(QFile::encodeName(records).constData(), QFile::encodeName(keep).constData()),
              0);
    const ScriptRun twoNames = copyRun();
    ASSERT_EQ(twoNames.code, 0) << twoNames.errors.toStdString();
    EXPECT_TRUE(twoNames.errors.contains(
        QStringLiteral("%1 (the account 4711's) is not read: it has 2 names (hard links)")
            .arg(records)))
        << twoNames.errors.toStdString();
    EXPECT_TRUE(twoNames.errors.contains(
        QStringLiteral("None of its records were copied, and the class's programs refuse it. The "
                       "account 4711 runs the mend (%1), and %2.")
            .arg(class_tools::MendRecordsCommand(tool, folder_.path()), pf::SecondNameMendSaid())))
        << twoNames.errors.toStdString();
    EXPECT_NE(ReadHome(QStringLiteral("class-12/RECORDS.DAT")), "K612010102050254005003004");
}

// A class list a student made unreadable (0600) stops the copy, naming it, its owner and the
// teacher's command that moves the name aside, which follows no link and leaves the file as it
// is; run as printed, it moves the name alone, and nothing is given to root.
TEST_F(ClassCopyScriptTest, AListTheTeacherMayNotReadIsMovedAsideByTheTeacherAlone)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as a teacher's and a student's account needs root";
    ClassWithAStudentsUnreadableFile(folder_, home_, "students.dat");
    if (HasFatalFailure())
        return;
    const QString list = folder_.filePath(QStringLiteral("students.dat"));
    const QByteArray before = ReadData(QStringLiteral("students.dat"));
    const ScriptRun refused =
        Copy(QStringLiteral("12"), home_.filePath(QStringLiteral("c")), kAsTeacher);
    EXPECT_EQ(refused.code, 1);
    EXPECT_FALSE(refused.errors.contains(QStringLiteral("chown"))) << refused.errors.toStdString();
    const QString lead = QStringLiteral("the account 4711, who owns the class folder, moves it "
                                        "aside with a command that moves the name alone and never "
                                        "replaces a taken one (when that name is taken, nothing "
                                        "moves: pick another): ");
    const qsizetype at = refused.errors.indexOf(lead);
    ASSERT_GE(at, 0) << refused.errors.toStdString();
    const QString command = refused.errors.mid(at + lead.size()).section(u';', 0, 0);
    EXPECT_TRUE(command.startsWith(QStringLiteral("mv -n -T ") + list + u' '))
        << command.toStdString();
    ASSERT_EQ(Shell(command, home_.path(), kAsTeacher).code, 0);
    EXPECT_FALSE(QFileInfo::exists(list));
    const QString aside = command.section(u' ', -1);
    QFile moved(aside);
    ASSERT_TRUE(moved.exists()) << aside.toStdString();
    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(aside).constData(), &info), 0);
    EXPECT_EQ(info.st_uid, kStudent);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), before);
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
                           "root (0)), which is used, and also as %3 (of "
                           "the account ")
                .arg(folder_.path(), QLatin1String(used), QLatin1String(ignored))))
            << ran.errors.toStdString();
    }
}

} // namespace
