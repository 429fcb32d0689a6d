// A class tool run by an account the folder does not serve (a student, a second teacher, root),
// or pointed at a folder of another kind than the one it takes (a home, a program folder, the
// other layout's folder, the two folders of move-class swapped), says whose the folder is or what
// it is, and changes nothing. Every command it prints is run as printed, in bash, by the account
// it is addressed to; then the class's files keep their owners, modes and contents (or hold what
// the teacher's own list says), the class's program is byte for byte the teacher's own install,
// no command names a file of the refused account's or the copy of the program it ran, the refused
// run made and rewrote no lock file, a student still reads the lists and saves, and the teacher's
// own next run succeeds.

#include "folder_tree.h"
#include "given_commands.h"
#include "login_fixture.h"
#include "owned_files.h"
#include "support/test_paths.h"

#include "platform/file_io.h"
#include "platform/recordfile.h"
#include "records/class_tools/class_tools.h"
#include "records/record_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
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
// An account of neither the class nor its teachers, which runs a copy of the tool of its own.
const Account kOutsider{61704, 61704, {61704}};
const Account kRoot{};
// The program as the teacher's own install holds it.
constexpr char kProgram[] = "#!/bin/sh\n";

// Every class tools' lock file under `root`, by path: its file (device and number), its times
// and its bytes, so that a lock made, rewritten or replaced shows.
std::map<QString, QByteArray> LockFiles(const QString &root)
{
    std::map<QString, QByteArray> locks;
    QDirIterator it(root, {QLatin1String(pf::kFolderRunLockName)},
                    QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat info = {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            continue;
        QByteArray &entry = locks[path.mid(root.size())];
        entry = QByteArray::number(qulonglong(info.st_ino)) + ' ' +
                QByteArray::number(qlonglong(info.st_mtim.tv_sec)) + '.' +
                QByteArray::number(qlonglong(info.st_mtim.tv_nsec)) + ' ' +
                QByteArray::number(qlonglong(info.st_ctim.tv_sec)) + '.' +
                QByteArray::number(qlonglong(info.st_ctim.tv_nsec)) + ' ';
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            entry += file.readAll();
    }
    return locks;
}

// A command line as bash runs it, as the account, from the folder `/`: its status and what it
// printed, both streams together.
Ran Bash(const QString &command, const Account &account)
{
    return RunAs(command, account, 022, QStringLiteral("/bin/bash"));
}

// The names in a folder, as the system holds their bytes.
QList<QByteArray> EntriesOf(const QByteArray &folder)
{
    QList<QByteArray> names;
    if (DIR *dir = ::opendir(folder.constData())) {
        while (const struct dirent *entry = ::readdir(dir))
            if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
                names << QByteArray(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

// A word as bash reads it back: in single quotes, and a byte that is not UTF-8 (as the text of a
// path carries it) as bash's own $'\xff' between them.
QString Word(const QString &text)
{
    QString word = QStringLiteral("'");
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t c = text.at(at).unicode();
        if (c == u'\'')
            word += QStringLiteral("'\\''");
        else if (c >= 0xdc80 && c <= 0xdcff && (at == 0 || !text.at(at - 1).isHighSurrogate()))
            word += QStringLiteral("'$'\\x%1''").arg(uint(c - 0xdc00), 2, 16, QChar(u'0'));
        else
            word += text.at(at);
    }
    return word + u'\'';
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
        // The other accounts' homes, closed to the teacher: a command that names a file of
        // theirs cannot run as the teacher. The second teacher has a copy of the program of its
        // own, changed by that account (a byte added); the student a plain list of its own, of
        // one student.
        for (const Account &account : {kStudent, kSecondTeacher, kOutsider})
            MakeFolder(homeOf(account), account.uid, account.gid, 0700);
        installCopy(homeOf(kSecondTeacher), kSecondTeacher, QByteArray(kProgram) + "#marker\n");
        PutFile(studentsList(), "class 7 70 Algebra\nstudent 3 - Ann Lee\n", kStudent.uid,
                kStudent.gid, 0644);
        makeClass();
    }

    // The program and its tool installed into `home`'s Pemberic/Program, as the run command
    // installs them, the account's own.
    void installCopy(const QString &home, const Account &account, const QByteArray &program)
    {
        for (const QString &folder :
             {home + QStringLiteral("/Pemberic"), home + QStringLiteral("/Pemberic/Program")})
            MakeFolder(folder, account.uid, account.gid, 0755);
        const QString tool = home + QStringLiteral("/Pemberic/Program/pemberic-class");
        ASSERT_TRUE(QFile::copy(pf::test::ClassTool(), tool));
        ASSERT_EQ(::chown(QFile::encodeName(tool).constData(), account.uid, account.gid), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(tool).constData(), 0755), 0);
        PutFile(home + QStringLiteral("/Pemberic/Program/pemberic"), program, account.uid,
                account.gid, 0755);
    }

    // The teacher's home, a one-computer class and a network class, as the docs set them up.
    void makeClass()
    {
        // The teacher's home, with the plain list of the network class (at the name the
        // commands printed for the teacher give it) and the teacher's own install.
        MakeFolder(home(), kTeacher.uid, kTeacher.gid, 0755);
        installCopy(home(), kTeacher, kProgram);
        PutFile(list(), "class 7 70 Algebra\nstudent 3 - Ida Moss\nstudent 4 BEN42 Ben Ray\n",
                kTeacher.uid, kTeacher.gid, 0644);
        // A one-computer class, an account for each student: the teacher's program folder.
        MakeFolder(one(), kTeacher.uid, kClass, 02750);
        PutFile(one() + QStringLiteral("/pemberic"), kProgram, kTeacher.uid, kTeacher.gid, 0755);
        PutFile(one() + QStringLiteral("/STUDENTS.DAT"),
                RosterRecord("Ann Lee", 1) + RosterRecord("Cy Dow", 2), kTeacher.uid, kClass, 0640);
        PutFile(one() + QStringLiteral("/RECORDS.DAT"),
                Activity("K6", 99, 1) + Activity("K6", 99, 2), kTeacher.uid, kClass, 0660);
        // A network class folder of the docs' setup, its lists written by the teacher's own run.
        MakeFolder(net(), kTeacher.uid, kClass, 0755);
        MakeFolder(program(), kTeacher.uid, kTeacher.gid, 0755);
        PutFile(program() + QStringLiteral("/pemberic"), kProgram, kTeacher.uid, kTeacher.gid,
                0755);
        ASSERT_EQ(::chmod(QFile::encodeName(net()).constData(), 02750), 0);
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
    QString studentsList() const { return homeOf(kStudent) + QStringLiteral("/list.txt"); }
    // The copy of the tool an account runs: the second teacher's own, the others' root's.
    QString toolOf(const Account &account) const
    {
        return account.uid == kSecondTeacher.uid
                   ? homeOf(account) + QStringLiteral("/Pemberic/Program/pemberic-class")
                   : tool_;
    }
    QString one() const { return base_.filePath(QStringLiteral("one")); }
    QString net() const { return base_.filePath(QStringLiteral("net")); }
    QString program() const { return net() + QStringLiteral("/Program"); }

    QString tool(const QString &mode, const QStringList &words, const QString &copy = {}) const
    {
        QString command = Word(copy.isEmpty() ? tool_ : copy) + u' ' + mode;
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
            Ran ran = Bash(tool(mode, words), kTeacher);
            // A class the teacher moved in since is the plain list's too: the teacher pastes
            // the lines make-files prints into the list, and runs it again.
            if (mode == u"make-files" && ran.output.contains(QStringLiteral("leaves out"))) {
                QByteArray lines;
                for (const QString &line : ran.output.split(u'\n'))
                    if (line.startsWith(QStringLiteral("  class ")) ||
                        line.startsWith(QStringLiteral("  student ")))
                        lines += line.mid(2).toUtf8() + '\n';
                const QByteArray list = ReadBytes(QFile::encodeName(this->list()));
                ASSERT_TRUE(QFile::remove(this->list()));
                PutFile(this->list(), list + lines, kTeacher.uid, kTeacher.gid, 0644);
                ran = Bash(tool(mode, words), kTeacher);
            }
            EXPECT_EQ(ran.status, 0) << mode.toStdString() << ": " << ran.output.toStdString();
        }
    }

    // Runs the tool's `mode` with `words` as the account, with its own HOME, as the account's
    // own copy of the tool: it is refused, saying `says`, and the class's files and every lock
    // file are as they were.
    Ran expectRefused(const Account &account, const QString &mode, const QStringList &words,
                      const QString &says) const
    {
        const std::map<QString, QByteArray> before = classFiles();
        const std::map<QString, QByteArray> locksBefore = LockFiles(base_.path());
        // A home is known by the account's own HOME, as a home folder has none in the system's
        // list here.
        const Ran ran = Bash(QStringLiteral("HOME=%1 ").arg(Word(homeOf(account))) +
                                 tool(mode, words, toolOf(account)),
                             account);
        EXPECT_NE(ran.status, 0) << ran.output.toStdString();
        EXPECT_TRUE(ran.output.contains(says)) << ran.output.toStdString();
        EXPECT_EQ(classFiles(), before) << ran.output.toStdString();
        // The refused run made no lock file and rewrote none.
        EXPECT_EQ(LockFiles(base_.path()), locksBefore) << ran.output.toStdString();
        return ran;
    }

    // Under /srv, where the docs put classes, so that root's commands that make a folder of the
    // class's an account's are given there, as on the docs' machine.
    QTemporaryDir base_{QDir(QStringLiteral("/srv")).exists()
                            ? QStringLiteral("/srv/test_records-XXXXXX")
                            : QDir::tempPath() + QStringLiteral("/test_records-XXXXXX")};
    QString tool_;
};

// The longest tables of cases below, each split into parts that ctest runs side by side, so
// that none runs for minutes on a busy machine: a part takes the cases whose place in the table
// leaves its number when divided by the number of parts.
class WrongAccountCases : public WrongAccountTest, public ::testing::WithParamInterface<int>
{
  public:
    static constexpr int kParts = 6;

  protected:
    bool ours(std::size_t place) const { return int(place % kParts) == GetParam(); }
};
INSTANTIATE_TEST_SUITE_P(Parts, WrongAccountCases, ::testing::Range(0, WrongAccountCases::kParts));

// A command printed for another account names the class's own installed tool only where that
// account runs that very tool: it has one name, the account may run it, and nobody but the account
// and root may change it, the program beside it or the way to them. Anywhere else the command
// names the account's own install.
TEST(CommandForAnotherAccount, NamesTheClassesOwnToolOnlyWhereNobodyElseMayChangeIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving the class's folders to the teacher's account needs root";
    const auto path = [](const QString &at) { return QFile::encodeName(at); };
    const struct {
        const char *what;
        std::function<void(const QString &folder)> change; // run by root before the command
        bool classesOwn;
    } cases[] = {
        {"the teacher's own program folder", [](const QString &) {}, true},
        {"a class folder as the docs lay it out, the teacher's, 2750",
         [&](const QString &folder) {
             ASSERT_EQ(::chown(path(folder).constData(), kTeacher.uid, kClass), 0);
             ASSERT_EQ(::chmod(path(folder).constData(), 02750), 0);
         },
         true},
        {"a second name of the tool",
         [&](const QString &folder) {
             ASSERT_EQ(::link(path(folder + QStringLiteral("/Program/pemberic-class")).constData(),
                              path(folder + QStringLiteral("/Program/other")).constData()),
                       0);
         },
         false},
        {"a tool the teacher may not run",
         [&](const QString &folder) {
             ASSERT_EQ(::chmod(path(folder + QStringLiteral("/Program/pemberic-class")).constData(),
                               0644),
                       0);
         },
         false},
        {"a tool the class may change",
         [&](const QString &folder) {
             const QByteArray tool = path(folder + QStringLiteral("/Program/pemberic-class"));
             ASSERT_EQ(::chown(tool.constData(), kTeacher.uid, kClass), 0);
             ASSERT_EQ(::chmod(tool.constData(), 0775), 0);
         },
         false},
        {"a student's folder above the program folder",
         [&](const QString &folder) {
             ASSERT_EQ(::chown(path(folder).constData(), kStudent.uid, kStudent.gid), 0);
         },
         false},
        {"a program beside the tool that the class may change",
         [&](const QString &folder) {
             const QByteArray program = path(folder + QStringLiteral("/Program/pemberic"));
             ASSERT_EQ(::chown(program.constData(), kTeacher.uid, kClass), 0);
             ASSERT_EQ(::chmod(program.constData(), 0775), 0);
         },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir top;
        ASSERT_TRUE(top.isValid());
        ASSERT_EQ(::chmod(path(top.path()).constData(), 0755), 0);
        const QString folder = top.filePath(QStringLiteral("class"));
        MakeFolder(folder, kTeacher.uid, kTeacher.gid, 0755);
        MakeFolder(folder + QStringLiteral("/Program"), kTeacher.uid, kTeacher.gid, 0755);
        PutFile(folder + QStringLiteral("/Program/pemberic-class"), kProgram, kTeacher.uid,
                kTeacher.gid, 0755);
        PutFile(folder + QStringLiteral("/Program/pemberic"), kProgram, kTeacher.uid, kTeacher.gid,
                0755);
        c.change(folder);
        const QString command =
            class_tools::CommandFor(kTeacher.uid, folder, "mend-records", {folder}, false);
        const QString expected =
            c.classesOwn ? pf::ShellWord(folder + QStringLiteral("/Program/pemberic-class"))
                         : QStringLiteral("~/Pemberic/Program/pemberic-class");
        // A class folder of the student's is no way of the teacher's to name at all: no command.
        if (!c.classesOwn && class_tools::IsWithheld(command))
            continue;
        EXPECT_TRUE(command.startsWith(expected + QStringLiteral(" mend-records ")))
            << command.toStdString();
        // The teacher's own install, which this account cannot see in a home the system names
        // for it, comes with the install that makes it.
        EXPECT_EQ(command.contains(QStringLiteral("bash scripts/run.sh")), !c.classesOwn)
            << command.toStdString();
    }
}

// Which paths a command for the teacher may name: a path whose way nobody but the teacher and
// root may change (a class folder as the docs lay it out, 2750, and a name not there yet in it),
// an old class folder the class writes only with its sticky bit (which keeps the names in it),
// and a name not there yet only where nobody else may add a name to its folder (the sticky bit
// keeps no free name: a student could put a link there first).
TEST(CommandForAnotherAccount, PrintsAPathOnlyWhereNobodyElseMayChangeTheWayToIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving the class's folders to the teacher's account needs root";
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(top.path()).constData(), 0755), 0);
    const auto at = [&top](const char *name) { return top.filePath(QLatin1String(name)); };
    MakeFolder(at("own"), kTeacher.uid, kTeacher.gid, 0755);
    MakeFolder(at("closed"), kTeacher.uid, kClass, 02750);
    MakeFolder(at("sticky"), kTeacher.uid, kClass, 03770);
    MakeFolder(at("sticky/Program"), kTeacher.uid, kTeacher.gid, 0755);
    MakeFolder(at("open"), kTeacher.uid, kClass, 02770);
    MakeFolder(at("open/Program"), kTeacher.uid, kTeacher.gid, 0755);
    MakeFolder(at("students"), kStudent.uid, kStudent.gid, 0755);
    MakeFolder(at("students/class"), kTeacher.uid, kTeacher.gid, 0755);
    // A third account's folder the class writes, with the sticky bit, holding a class folder of
    // the teacher's: the student may rename or replace what it holds at any moment.
    MakeFolder(at("third"), kStudent.uid, kClass, 03770);
    MakeFolder(at("third/class"), kTeacher.uid, kClass, 03770);
    const struct {
        const char *path;
        bool printable;
    } cases[] = {
        {"own", true},
        {"own/new", true},
        {"own/new/deeper", true},
        {"closed", true},
        {"closed/new", true},
        {"sticky", true},
        {"sticky/Program", true},
        {"sticky/new", false},
        {"open", false},
        {"open/Program", false},
        {"open/new", false},
        {"students/class", false},
        {"students/class/new", false},
        {"third", false},
        {"third/class", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(class_tools::PathPrintableFor(kTeacher.uid, at(c.path)), c.printable) << c.path;
}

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
TEST_P(WrongAccountCases, AToolRunByTheWrongAccountOrOnTheWrongFolderChangesNothing)
{
    const QString teacher = QString::number(kTeacher.uid);
    // A program folder that holds no class's files yet, in a folder of root's.
    const QString bare = base_.filePath(QStringLiteral("bare"));
    MakeFolder(bare, kTeacher.uid, kTeacher.gid, 0755);
    PutFile(bare + QStringLiteral("/pemberic"), kProgram, kTeacher.uid, kTeacher.gid, 0755);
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
         "is a one-computer class's folder",
         false},
        {"make-files on the program folder",
         kTeacher,
         "make-files",
         {list(), program()},
         "holds the program",
         false},
        {"make-files on a program folder whose folder above the teacher may not write",
         kTeacher,
         "make-files",
         {list(), bare},
         "is no network class folder this account may write",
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
        // A student's own list: the teacher is told to use its own, never the student's, which
        // would leave the class with one student.
        {"a student's make-files of its own list",
         kStudent,
         "make-files",
         {studentsList(), net()},
         "own plain list",
         false},
        // The second teacher, with its own copy of the program, over every tool.
        {"a second teacher's install",
         kSecondTeacher,
         "install",
         {program()},
         "Only the account",
         false},
        {"a second teacher's install into the one-computer folder",
         kSecondTeacher,
         "install",
         {one()},
         "Only the account",
         false},
        {"a second teacher's mend-records",
         kSecondTeacher,
         "mend-records",
         {net()},
         teacher,
         false},
        {"a second teacher's mend-records of the one-computer class",
         kSecondTeacher,
         "mend-records",
         {one()},
         teacher,
         false},
        // Root, over every tool it is refused.
        {"root's mend-records of the one-computer class",
         kRoot,
         "mend-records",
         {one()},
         teacher,
         false},
        {"root's mend-list", kRoot, "mend-list", {one()}, teacher, false},
        {"root's take-in of a list",
         kRoot,
         "mend-list",
         {one(), "--take-in", "STUDENTS.DAT.old-x"},
         teacher,
         false},
        {"root's install into the one-computer folder",
         kRoot,
         "install",
         {one()},
         "root runs no class tool",
         false},
        {"root's move-class",
         kRoot,
         "move-class",
         {one(), "12", "60", "Period 3", net()},
         teacher,
         true},
        // move-class into the network class's program folder and into a home.
        {"move-class to the program folder",
         kTeacher,
         "move-class",
         {one(), "14", "60", "X", program()},
         "holds the program",
         true},
        // A folder of the wrong kind, given by another account: what was meant is the
        // teacher's, and built for the teacher.
        {"a student's mend-records on the network program folder",
         kStudent,
         "mend-records",
         {program()},
         "program folder of the network class",
         false},
        {"move-class to a home",
         kTeacher,
         "move-class",
         {one(), "14", "60", "X", home()},
         "is a home folder",
         false},
        // Given the network class's program folder, the command printed for the teacher names
        // the class folder above it, which the teacher's run takes.
        {"root's move-class to the program folder",
         kRoot,
         "move-class",
         {one(), "13", "60", "P4", program()},
         teacher,
         true},
        {"a student's move-class to the program folder",
         kStudent,
         "move-class",
         {one(), "13", "60", "P4", program()},
         teacher,
         true},
        // An account of neither the class nor its teachers.
        {"an outsider's mend-records", kOutsider, "mend-records", {one()}, teacher, false},
        {"an outsider's make-files", kOutsider, "make-files", {list(), net()}, teacher, false},
    };
    for (std::size_t place = 0; place < cases.size(); ++place) {
        if (!ours(place))
            continue;
        const WrongRun &c = cases[place];
        SCOPED_TRACE(c.name);
        const std::map<QString, QByteArray> before = classFiles();
        const Ran ran = expectRefused(c.account, c.mode, c.words, c.says);
        EXPECT_EQ(ran.status, 1) << ran.output.toStdString();
        // No command gives a folder or file to anyone, moves a healthy file, or is a
        // line of alternatives.
        for (const PrintedCommand &printed : CommandsIn(ran.output)) {
            SCOPED_TRACE(printed.command.toStdString());
            for (const char *never : {"chown", "mv ", "rm ", "(or"})
                EXPECT_FALSE(printed.command.contains(QLatin1String(never)));
            // Whoever the text before it names runs it: the folder's owner, or this account.
            const bool teachers = printed.lead.contains(teacher);
            const Account &runner = teachers ? kTeacher : c.account;
            // A command for another account is that account's own: it names neither the copy
            // of the program the refused run was started from nor a file of the refused
            // account's.
            if (runner.uid != c.account.uid) {
                EXPECT_FALSE(printed.command.contains(toolOf(c.account)));
                if (c.account.uid != kRoot.uid)
                    EXPECT_FALSE(printed.command.contains(homeOf(c.account)));
            }
            const Ran followed =
                Bash(QStringLiteral("export HOME=%1; ").arg(Word(homeOf(runner))) + printed.command,
                     runner);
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
        // The class's programs are the teacher's own install, byte for byte, whatever install
        // was printed and run.
        for (const QString &folder : {program(), one()}) {
            QFile installed(folder + QStringLiteral("/pemberic"));
            ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
            EXPECT_EQ(installed.readAll(), QByteArray(kProgram)) << folder.toStdString();
            QFile tool(folder + QStringLiteral("/pemberic-class"));
            QFile teachers(home() + QStringLiteral("/Pemberic/Program/pemberic-class"));
            if (tool.open(QIODevice::ReadOnly)) {
                ASSERT_TRUE(teachers.open(QIODevice::ReadOnly));
                EXPECT_TRUE(tool.readAll() == teachers.readAll()) << folder.toStdString();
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

// What is at a path, as a test compares it before and after: its file number, owner and mode.
QByteArray Identity(const QString &path)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return "(none)";
    return QByteArray::number(qulonglong(info.st_ino)) + ' ' + QByteArray::number(info.st_uid) +
           ' ' + QByteArray::number(info.st_mode, 8);
}

// A student, a second teacher and an outsider each make a link ~/p to the class's Program folder
// or to the teacher's own program folder, and run install ~/p: the run is refused for the
// teacher, whose folder it is, and nothing printed moves, removes or gives away a folder. Root
// pastes every printed line, as root, and each account its own; then the class folder and the
// teacher's home are where they were, the teacher's, with the class's files and programs as
// they were.
TEST_F(WrongAccountTest, AnotherAccountsLinkToTheClassOrTheTeachersProgramGivesNothingAway)
{
    const QString teacher = QString::number(kTeacher.uid);
    const QStringList kept = {net(), program(), home(), home() + QStringLiteral("/Pemberic"),
                              home() + QStringLiteral("/Pemberic/Program")};
    std::map<QString, QByteArray> identities;
    for (const QString &path : kept)
        identities[path] = Identity(path);
    for (const Account &account : {kStudent, kSecondTeacher, kOutsider}) {
        for (const QString &target : {program(), home() + QStringLiteral("/Pemberic/Program")}) {
            SCOPED_TRACE(QStringLiteral("%1 to %2").arg(account.uid).arg(target).toStdString());
            const QByteArray link = QFile::encodeName(homeOf(account) + QStringLiteral("/p"));
            ::unlink(link.constData());
            ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), link.constData()), 0);
            ASSERT_EQ(::lchown(link.constData(), account.uid, account.gid), 0);
            const std::map<QString, QByteArray> before = classFiles();
            const Ran ran = Bash(
                QStringLiteral("HOME=%1 ").arg(Word(homeOf(account))) +
                    tool(QStringLiteral("install"), {QString::fromUtf8(link)}, toolOf(account)),
                account);
            EXPECT_EQ(ran.status, 1) << ran.output.toStdString();
            // Refused for the teacher, whose folder it is, as the teacher's own run is judged.
            EXPECT_TRUE(ran.output.contains(QStringLiteral("Only the account %1 ").arg(teacher)))
                << ran.output.toStdString();
            for (const PrintedCommand &printed : CommandsIn(ran.output)) {
                SCOPED_TRACE(printed.command.toStdString());
                for (const char *never : {"chown", "mv ", "rm ", "rmdir ", "mkdir "})
                    EXPECT_FALSE(printed.command.contains(QLatin1String(never)));
                // Root pastes it as typed, with the teacher's home for ~ too.
                Bash(QStringLiteral("sudo() { \"$@\"; }; export HOME=%1; ").arg(Word(home())) +
                         printed.command,
                     kRoot);
                const Account &runner = printed.lead.contains(teacher) ? kTeacher : account;
                const Ran followed = Bash(
                    QStringLiteral("export HOME=%1; ").arg(Word(homeOf(runner))) + printed.command,
                    runner);
                EXPECT_EQ(followed.status, 0) << followed.output.toStdString();
            }
            EXPECT_EQ(classFiles(), before) << ran.output.toStdString();
            for (const QString &path : kept)
                EXPECT_EQ(Identity(path), identities[path]) << path.toStdString();
            for (const QString &folder : {program(), home() + QStringLiteral("/Pemberic/Program")})
                EXPECT_EQ(ReadBytes(QFile::encodeName(folder) + "/pemberic"), QByteArray(kProgram))
                    << folder.toStdString();
            for (const auto &[path, entry] : Tree(base_.path()))
                EXPECT_FALSE(path.contains(QStringLiteral("moved-aside"))) << path.toStdString();
        }
    }
    expectTheClassWorks();
}

// A student's make-files with an offset and a list of its choosing (its own, or an old list of
// the teacher's): the teacher's command carries neither (the class's offset is the teacher's to
// give, as the message says in words, and the teacher's own list is ~/class-list.txt), and pasted
// by the teacher it writes the same lists the teacher's own run wrote.
TEST_F(WrongAccountTest, AStudentsOffsetAndListAreNeverInTheTeachersCommand)
{
    const QString teacher = QString::number(kTeacher.uid);
    const QString old = home() + QStringLiteral("/old-list.txt");
    PutFile(old, "class 7 70 Algebra\nstudent 5 - Old Pupil\n", kTeacher.uid, kTeacher.gid, 0644);
    const QByteArray lists = ReadBytes(QFile::encodeName(net()) + "/students.dat");
    ASSERT_TRUE(lists.contains("Ben Ray"));
    for (const QString &list : {studentsList(), old}) {
        SCOPED_TRACE(list.toStdString());
        const Ran ran =
            expectRefused(kStudent, QStringLiteral("make-files"),
                          {QStringLiteral("--offset"), QStringLiteral("1"), list, net()},
                          QStringLiteral("password offset"));
        const std::vector<PrintedCommand> printed = CommandsIn(ran.output);
        ASSERT_EQ(printed.size(), 1u) << ran.output.toStdString();
        EXPECT_TRUE(printed.front().lead.contains(teacher)) << ran.output.toStdString();
        for (const QString &never : {QStringLiteral("--offset"), list})
            EXPECT_FALSE(printed.front().command.contains(never))
                << printed.front().command.toStdString();
        const Ran followed =
            Bash(QStringLiteral("export HOME=%1; ").arg(Word(home())) + printed.front().command,
                 kTeacher);
        EXPECT_EQ(followed.status, 0) << followed.output.toStdString();
        EXPECT_EQ(ReadBytes(QFile::encodeName(net()) + "/students.dat"), lists);
    }
}

// A student's install into a name of an old class folder (3770, which the class writes) that is
// not there yet: the teacher is given no command naming it, since the student could put a link
// there before the teacher pastes it; with such a link in place, what is printed writes nothing
// through it. (In a class folder laid out as the docs say, 2750, nobody else may make the name.)
TEST_F(WrongAccountTest, ANameNotThereYetIsNeverPrintedForAnotherAccount)
{
    ASSERT_EQ(::chmod(QFile::encodeName(net()).constData(), 03770), 0);
    const QString teacher = QString::number(kTeacher.uid);
    const QString free = net() + QStringLiteral("/newprog");
    const Ran ran = expectRefused(kStudent, QStringLiteral("install"), {free},
                                  QStringLiteral("Only the account"));
    const std::vector<PrintedCommand> printed = CommandsIn(ran.output);
    for (const PrintedCommand &line : printed)
        EXPECT_FALSE(line.command.contains(QStringLiteral("newprog"))) << ran.output.toStdString();
    const QString mine = base_.filePath(QStringLiteral("mine"));
    MakeFolder(mine, kStudent.uid, kStudent.gid, 0777);
    ASSERT_EQ(::symlink(QFile::encodeName(mine).constData(), QFile::encodeName(free).constData()),
              0);
    ASSERT_EQ(::lchown(QFile::encodeName(free).constData(), kStudent.uid, kStudent.gid), 0);
    for (const PrintedCommand &line : printed) {
        const Account &runner = line.lead.contains(teacher) ? kTeacher : kStudent;
        Bash(QStringLiteral("export HOME=%1; ").arg(Word(homeOf(runner))) + line.command, runner);
    }
    EXPECT_TRUE(Tree(mine).empty());
    EXPECT_TRUE(QFileInfo(free).isSymLink());
    ASSERT_EQ(::unlink(QFile::encodeName(free).constData()), 0);
}

// A move-class refused for the teacher: the class's number, passing percent and name are the
// teacher's to choose, and no command repeats the refused run's; the words say what the teacher
// gives, and name the class folder the teacher's run takes (the one above a program folder given).
TEST_F(WrongAccountTest, AMoveClassForAnotherAccountIsSaidInWords)
{
    const QString teacher = QString::number(kTeacher.uid);
    for (const Account &account : {kStudent, kRoot}) {
        SCOPED_TRACE(account.uid);
        const Ran ran = expectRefused(account, QStringLiteral("move-class"),
                                      {one(), QStringLiteral("13"), QStringLiteral("60"),
                                       QStringLiteral("Zed Class"), program()},
                                      teacher);
        EXPECT_TRUE(CommandsIn(ran.output).empty()) << ran.output.toStdString();
        EXPECT_FALSE(ran.output.contains(QStringLiteral("Zed Class"))) << ran.output.toStdString();
        EXPECT_TRUE(ran.output.contains(QStringLiteral("the class folder %1 (").arg(net())))
            << ran.output.toStdString();
        EXPECT_TRUE(ran.output.contains(QStringLiteral("passing percent")))
            << ran.output.toStdString();
    }
}

// An outsider's mend-list of the network class folder, which it may not look into: the teacher's
// own mend-list there is refused as the wrong kind of folder, so no command is given, and the
// words say which folder the tool takes.
TEST_F(WrongAccountTest, AFolderTheRunCannotLookIntoGetsNoCommandOfAKindItMayNotBe)
{
    const QString teacher = QString::number(kTeacher.uid);
    const Ran ran = expectRefused(kOutsider, QStringLiteral("mend-list"), {net()}, teacher);
    EXPECT_TRUE(CommandsIn(ran.output).empty()) << ran.output.toStdString();
    EXPECT_TRUE(ran.output.contains(QStringLiteral("may not look into")))
        << ran.output.toStdString();
    const Ran own = Bash(tool(QStringLiteral("mend-list"), {net()}), kTeacher);
    EXPECT_EQ(own.status, 1) << own.output.toStdString();
    EXPECT_TRUE(own.output.contains(QStringLiteral("is a network class folder")))
        << own.output.toStdString();
}

// A student's network-mode with PEMBERIC_SETTINGS in an old class folder (3770, the teacher's,
// which the class writes): the student's own file there counts, and the line is added; the
// class's files are as they were.
TEST_F(WrongAccountTest, NetworkModeWritesTheAccountsOwnSettingsInTheClassFolder)
{
    ASSERT_EQ(::chmod(QFile::encodeName(net()).constData(), 03770), 0);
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
    const std::vector<PrintedCommand> printed = CommandsIn(ran.output);
    ASSERT_FALSE(printed.empty()) << ran.output.toStdString();
    for (const PrintedCommand &command : printed) {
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
    const std::vector<PrintedCommand> printed = CommandsIn(ran.output);
    ASSERT_EQ(printed.size(), 1u) << ran.output.toStdString();
    const Ran followed = Bash(QStringLiteral("HOME=%1 PEMBERIC_SETTINGS=/nonexist/x.ini %2")
                                  .arg(Word(home()), printed.front().command),
                              kTeacher);
    EXPECT_EQ(followed.status, 0) << followed.output.toStdString();
}

// PEMBERIC_SETTINGS naming a folder that is not there, with a / at its end: no file is made at
// the folder's name, and the printed command runs as printed.
TEST_F(WrongAccountTest, ASettingsNameEndingInASlashMakesNoFileAtTheFoldersName)
{
    const QString nodir = home() + QStringLiteral("/nodir");
    const Ran ran = Bash(QStringLiteral("unset XDG_CONFIG_HOME; HOME=%1 PEMBERIC_SETTINGS=%2/ %3 "
                                        "network-mode")
                             .arg(Word(home()), Word(nodir), Word(tool_)),
                         kTeacher);
    EXPECT_EQ(ran.status, 1) << ran.output.toStdString();
    EXPECT_TRUE(ran.output.contains(QStringLiteral("a folder, not a settings file")))
        << ran.output.toStdString();
    struct stat info;
    EXPECT_NE(::lstat(QFile::encodeName(nodir).constData(), &info), 0) << "a file was made";
    const std::vector<PrintedCommand> printed = CommandsIn(ran.output);
    ASSERT_EQ(printed.size(), 1u) << ran.output.toStdString();
    const Ran followed =
        Bash(QStringLiteral("unset XDG_CONFIG_HOME; HOME=%1 PEMBERIC_SETTINGS=%2/ %3")
                 .arg(Word(home()), Word(nodir), printed.front().command),
             kTeacher);
    EXPECT_EQ(followed.status, 0) << followed.output.toStdString();
    EXPECT_NE(::lstat(QFile::encodeName(nodir).constData(), &info), 0) << "a file was made";
    // A folder that is there, named without the /, is named as a folder too, and nothing is
    // moved aside.
    MakeFolder(nodir, kTeacher.uid, kTeacher.gid, 0755);
    const Ran folder = Bash(QStringLiteral("unset XDG_CONFIG_HOME; HOME=%1 PEMBERIC_SETTINGS=%2 %3 "
                                           "network-mode")
                                .arg(Word(home()), Word(nodir), Word(tool_)),
                            kTeacher);
    EXPECT_EQ(folder.status, 1) << folder.output.toStdString();
    EXPECT_TRUE(folder.output.contains(QStringLiteral("a folder, not a settings file")))
        << folder.output.toStdString();
    EXPECT_FALSE(folder.output.contains(QStringLiteral("mv "))) << folder.output.toStdString();
    ASSERT_EQ(::lstat(QFile::encodeName(nodir).constData(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}

// A student's PEMBERIC_SETTINGS naming the teacher's settings file: whose it is is said, not
// that something may pass; the teacher's file is as it was, and the printed command, run by the
// student, sets the student's own settings.
TEST_F(WrongAccountTest, NetworkModeOnAnotherAccountsSettingsFileNamesWhoseItIs)
{
    const QString teachers = home() + QStringLiteral("/teacher.ini");
    PutFile(teachers, "[records]\nmode=2\n", kTeacher.uid, kTeacher.gid, 0644);
    const Ran ran = Bash(QStringLiteral("unset XDG_CONFIG_HOME; HOME=%1 PEMBERIC_SETTINGS=%2 %3 "
                                        "network-mode")
                             .arg(Word(homeOf(kStudent)), Word(teachers), Word(tool_)),
                         kStudent);
    EXPECT_EQ(ran.status, 1) << ran.output.toStdString();
    EXPECT_FALSE(ran.output.contains(QStringLiteral("Once that has passed")))
        << ran.output.toStdString();
    EXPECT_TRUE(ran.output.contains(QString::number(kTeacher.uid))) << ran.output.toStdString();
    const std::vector<PrintedCommand> printed = CommandsIn(ran.output);
    ASSERT_EQ(printed.size(), 1u) << ran.output.toStdString();
    const Ran followed =
        Bash(QStringLiteral("unset XDG_CONFIG_HOME; HOME=%1 PEMBERIC_SETTINGS=%2 %3")
                 .arg(Word(homeOf(kStudent)), Word(teachers), printed.front().command),
             kStudent);
    EXPECT_EQ(followed.status, 0) << followed.output.toStdString();
    QFile own(homeOf(kStudent) + QStringLiteral("/.config/Pemberic/pemberic.ini"));
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_TRUE(own.readAll().contains("mode=3"));
    QFile file(teachers);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("[records]\nmode=2\n"));
}

// Whether every line a message gives as a command is a shell comment (no command): what a
// name no command can carry leaves in its place.
bool GivesNoCommand(const QString &said)
{
    for (const PrintedCommand &line : CommandsIn(said))
        if (!line.command.startsWith(u'#'))
            return false;
    return true;
}

// A class folder and a plain list whose names are not UTF-8 (bytes \xff\xfe): the tools take
// them as the bytes they are (make-files writes the lists into that very folder, a take-in finds
// a file of such a name), and no message prints a command naming one, which a shell without
// $'...' would read as another name: the install, a student's refusal and the teacher's own mend
// say in words which name it is, whose, and that its owner renames it first.
TEST_F(WrongAccountTest, PathsWhoseBytesAreNotUtf8PassWhole)
{
    const QByteArray base = QFile::encodeName(base_.path());
    const QByteArray folder = base + "/m\xff\xfe";
    // As bash reads them, typed by the test.
    const QString folderWord = QStringLiteral("$'%1/m\\xff\\xfe'").arg(base_.path());
    const QString listWord = QStringLiteral("$'%1/list\\xff\\xfe'").arg(home());
    const auto names = [&] {
        QList<QByteArray> found;
        for (const QByteArray &name : EntriesOf(base))
            if (name.startsWith('m'))
                found << name;
        return found;
    };
    // The teacher's install into a folder below root's: root is given no mkdir of that name,
    // only words; nothing is made.
    const QString install = Word(home() + QStringLiteral("/Pemberic/Program/pemberic-class")) +
                            QStringLiteral(" install ") + folderWord.chopped(1) +
                            QStringLiteral("/Program'");
    Ran ran = Bash(QStringLiteral("HOME=%1 ").arg(Word(home())) + install, kTeacher);
    EXPECT_EQ(ran.status, 1) << ran.output.toStdString();
    EXPECT_FALSE(ran.output.contains(QChar(0xfffd))) << ran.output.toStdString();
    EXPECT_FALSE(ran.output.contains(QStringLiteral("$'"))) << ran.output.toStdString();
    EXPECT_TRUE(ran.output.contains(QStringLiteral("its name \"m\\xff\\xfe\"")))
        << ran.output.toStdString();
    EXPECT_TRUE(GivesNoCommand(ran.output)) << ran.output.toStdString();
    EXPECT_EQ(names(), QList<QByteArray>{});
    // Root makes it the teacher's by hand; the install then goes into that very folder.
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    ASSERT_EQ(::chown(folder.constData(), kTeacher.uid, kTeacher.gid), 0);
    ran = Bash(QStringLiteral("HOME=%1 ").arg(Word(home())) + install, kTeacher);
    ASSERT_EQ(ran.status, 0) << ran.output.toStdString();
    EXPECT_EQ(names(), QList<QByteArray>{"m\xff\xfe"});
    struct stat info;
    EXPECT_EQ(::lstat((folder + "/Program/pemberic").constData(), &info), 0);
    EXPECT_EQ(info.st_uid, kTeacher.uid);

    // make-files from a list of such a name, into that folder.
    PutBytesAt(QFile::encodeName(home()) + "/list\xff\xfe",
               "class 7 70 Algebra\nstudent 3 - Ida Moss\n", kTeacher.uid, kTeacher.gid, 0644);
    ASSERT_EQ(::lstat((QFile::encodeName(home()) + "/list\xff\xfe").constData(), &info), 0)
        << "the fixture's list was not made at its bytes";
    ran = Bash(tool(QStringLiteral("make-files"), {}) + u' ' + listWord + u' ' + folderWord,
               kTeacher);
    ASSERT_EQ(ran.status, 0) << ran.output.toStdString();
    EXPECT_FALSE(ran.output.contains(QChar(0xfffd))) << ran.output.toStdString();
    EXPECT_EQ(::lstat((folder + "/classes.dat").constData(), &info), 0);
    EXPECT_EQ(names(), QList<QByteArray>{"m\xff\xfe"});

    // A student's make-files there is refused: the teacher is told in words to rename the
    // folder first, and given no command.
    ASSERT_EQ(::chown(folder.constData(), kTeacher.uid, kClass), 0);
    ASSERT_EQ(::chmod(folder.constData(), 02750), 0);
    const QByteArray lists = ReadBytes(folder + "/students.dat");
    ran = Bash(QStringLiteral("HOME=%1 ").arg(Word(homeOf(kStudent))) +
                   tool(QStringLiteral("make-files"), {studentsList()}) + u' ' + folderWord,
               kStudent);
    EXPECT_EQ(ran.status, 1) << ran.output.toStdString();
    EXPECT_EQ(ReadBytes(folder + "/students.dat"), lists);
    EXPECT_TRUE(GivesNoCommand(ran.output)) << ran.output.toStdString();
    const QString renames = QStringLiteral("The folder at that name is the account %1's: that "
                                           "account renames it")
                                .arg(pf::AccountName(kTeacher.uid));
    EXPECT_TRUE(ran.output.contains(renames)) << ran.output.toStdString();
    // A student's mends there, and in a folder of root's (nobody's class), name the folder by
    // its bytes' escapes, in words, never in $'...'.
    const QByteArray rootsFolder = base + "/r\xff\xfe";
    ASSERT_EQ(::mkdir(rootsFolder.constData(), 0755), 0);
    const QString rootsWord = QStringLiteral("$'%1/r\\xff\\xfe'").arg(base_.path());
    for (const QString &word : {folderWord, rootsWord})
        for (const char *mend : {"mend-records", "mend-list"}) {
            const Ran mended = Bash(tool(QLatin1String(mend), {}) + u' ' + word, kStudent);
            EXPECT_EQ(mended.status, 1) << mended.output.toStdString();
            EXPECT_TRUE(mended.output.contains(
                word.mid(2, word.size() - 3)
                    .replace(QStringLiteral("\\xff\\xfe"), QStringLiteral("\\xff\\xfe\""))))
                << mended.output.toStdString();
            EXPECT_FALSE(mended.output.contains(QStringLiteral("$'")))
                << mended.output.toStdString();
            EXPECT_TRUE(GivesNoCommand(mended.output)) << mended.output.toStdString();
        }
    ASSERT_EQ(::rmdir(rootsFolder.constData()), 0);

    // The class's own tool, run from its program folder there: every command it would print
    // names the folder, so none is printed; the take-in the teacher types goes through.
    ::unlink((folder + "/RECORDS.DAT").constData());
    PutBytesAt(folder + "/RECORDS.DAT", Activity("K6", 98, 1), kTeacher.uid, kClass, 0660);
    PutBytesAt(folder + "/extra", Activity("K6", 97, 1), kTeacher.uid, kClass, 0640);
    const QString ownTool = folderWord.chopped(1) + QStringLiteral("/Program/pemberic-class'");
    ran = Bash(QStringLiteral("HOME=%1 ").arg(Word(home())) + ownTool +
                   QStringLiteral(" mend-records ") + folderWord,
               kTeacher);
    EXPECT_FALSE(ran.output.contains(QChar(0xfffd))) << ran.output.toStdString();
    EXPECT_TRUE(GivesNoCommand(ran.output)) << ran.output.toStdString();
    EXPECT_TRUE(ran.output.contains(renames)) << ran.output.toStdString();
    const Ran took =
        Bash(QStringLiteral("HOME=%1 ").arg(Word(home())) + ownTool +
                 QStringLiteral(" mend-records ") + folderWord + QStringLiteral(" --take-in extra"),
             kTeacher);
    EXPECT_EQ(took.status, 0) << took.output.toStdString();
    EXPECT_TRUE(ReadBytes(folder + "/RECORDS.DAT").contains(Activity("K6", 97, 1)))
        << took.output.toStdString();

    // A take-in of a file whose name is not UTF-8 finds it.
    PutBytesAt(QFile::encodeName(one()) + "/x\xff", Activity("K6", 98, 1), kTeacher.uid, kClass,
               0640);
    ASSERT_EQ(::lstat((QFile::encodeName(one()) + "/x\xff").constData(), &info), 0)
        << "the fixture's file was not made at its bytes";
    ran = Bash(tool(QStringLiteral("mend-records"), {one(), QStringLiteral("--take-in")}) +
                   QStringLiteral(" $'x\\xff'"),
               kTeacher);
    EXPECT_EQ(ran.status, 0) << ran.output.toStdString();
    EXPECT_TRUE(
        ReadBytes(QFile::encodeName(one()) + "/RECORDS.DAT").contains(Activity("K6", 98, 1)))
        << ran.output.toStdString();
    // The class's own tool there, run on a class folder whose path is printable: a command it
    // gives would name the tool by its own path, which no command can carry, so it gives the
    // command in words that name the tool's folder by its bytes, never a stand-in character.
    PutBytesAt(QFile::encodeName(one()) + "/extra", Activity("K6", 95, 1), kTeacher.uid, kClass,
               0640);
    ran = Bash(QStringLiteral("HOME=%1 ").arg(Word(home())) + ownTool +
                   QStringLiteral(" mend-records ") + Word(one()),
               kTeacher);
    EXPECT_FALSE(ran.output.contains(QChar(0xfffd))) << ran.output.toStdString();
    EXPECT_TRUE(ran.output.contains(QStringLiteral("its name \"m\\xff\\xfe\"")))
        << ran.output.toStdString();
    EXPECT_TRUE(GivesNoCommand(ran.output)) << ran.output.toStdString();
    // A link at the list's name to a list of the teacher's home whose name is not UTF-8: the
    // mend names where it led by its bytes' escapes, and leaves it there.
    const QByteArray led = QFile::encodeName(home()) + "/l\xff\xfe";
    PutBytesAt(led, RosterRecord("Ann Lee", 1), kTeacher.uid, kTeacher.gid, 0640);
    const QByteArray atList = QFile::encodeName(one()) + "/STUDENTS.DAT";
    ASSERT_EQ(::unlink(atList.constData()), 0);
    ASSERT_EQ(::symlink(led.constData(), atList.constData()), 0);
    ASSERT_EQ(::lchown(atList.constData(), kTeacher.uid, kTeacher.gid), 0);
    ran = Bash(tool(QStringLiteral("mend-list"), {one()}), kTeacher);
    EXPECT_FALSE(ran.output.contains(QChar(0xfffd))) << ran.output.toStdString();
    EXPECT_TRUE(ran.output.contains(QStringLiteral("/l\\xff\\xfe\""))) << ran.output.toStdString();
    EXPECT_FALSE(ran.output.contains(QStringLiteral("$'"))) << ran.output.toStdString();
    for (const PrintedCommand &line : CommandsIn(ran.output))
        EXPECT_TRUE(line.command.startsWith(u'#') || !line.command.contains(QStringLiteral("\\x")))
            << line.command.toStdString();
    EXPECT_EQ(::lstat(led.constData(), &info), 0) << "the file the link led to was moved";
    // A student's link at the records' name to a file of theirs whose name is not UTF-8, in a
    // folder of theirs in the class folder: no move of it is printed; the words name the
    // student's folder and that the student renames it.
    const QByteArray sub = folder + "/s\xff";
    ASSERT_EQ(::mkdir(sub.constData(), 0755), 0);
    ASSERT_EQ(::chown(sub.constData(), kStudent.uid, kClass), 0);
    const QByteArray students = sub + "/l\xff\xfe";
    PutBytesAt(students, Activity("K6", 96, 1), kStudent.uid, kClass, 0640);
    const QByteArray atRecords = folder + "/RECORDS.DAT";
    ASSERT_EQ(::unlink(atRecords.constData()), 0);
    ASSERT_EQ(::symlink("s\xff/l\xff\xfe", atRecords.constData()), 0);
    ASSERT_EQ(::lchown(atRecords.constData(), kStudent.uid, kStudent.gid), 0);
    ran = Bash(QStringLiteral("HOME=%1 ").arg(Word(home())) + ownTool +
                   QStringLiteral(" mend-records ") + folderWord,
               kTeacher);
    EXPECT_FALSE(ran.output.contains(QChar(0xfffd))) << ran.output.toStdString();
    EXPECT_FALSE(ran.output.contains(QStringLiteral("$'"))) << ran.output.toStdString();
    EXPECT_TRUE(GivesNoCommand(ran.output)) << ran.output.toStdString();
    EXPECT_EQ(ReadBytes(students), Activity("K6", 96, 1)) << ran.output.toStdString();

    // Names Qt cannot spell are removed by their bytes, for the fixture's own clean-up.
    EXPECT_EQ(Bash(QStringLiteral("rm -rf -- ") + Word(base_.path()), kRoot).status, 0);
}

// A class folder whose name needs $'...' in bash (Math\xe9, a Latin-1 é) in a folder where
// students make names (1777): a student makes Math$\351/Program/pemberic-class, the name dash
// reads for that word, a program of its own, and runs mend-records on the class. No command the
// refusal prints for the teacher names the folder, nor does any the teacher's own mend prints
// (its take-in included): every printed line, pasted by the teacher into dash and into bash, runs
// nothing of the student's; the words say that the teacher renames the folder first.
TEST_F(WrongAccountTest, AStudentsNameForDashsReadingNeverRunsForTheTeacher)
{
    if (::access("/bin/dash", X_OK) != 0)
        GTEST_SKIP() << "dash is not installed";
    const QByteArray shared = QFile::encodeName(base_.path()) + "/shared";
    ASSERT_EQ(::mkdir(shared.constData(), 0755), 0);
    ASSERT_EQ(::chmod(shared.constData(), 01777), 0);
    const QByteArray marks = QFile::encodeName(base_.path()) + "/marks";
    ASSERT_EQ(::mkdir(marks.constData(), 0755), 0);
    ASSERT_EQ(::chmod(marks.constData(), 01777), 0);
    // The class folder, its program folder with the teacher's install, and its lists.
    const QByteArray folder = shared + "/Math\xe9";
    const QString folderWord = QStringLiteral("$'%1/shared/Math\\351'").arg(base_.path());
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    ASSERT_EQ(::chown(folder.constData(), kTeacher.uid, kTeacher.gid), 0);
    const QByteArray program = folder + "/Program";
    ASSERT_EQ(::mkdir(program.constData(), 0755), 0);
    ASSERT_EQ(::chown(program.constData(), kTeacher.uid, kTeacher.gid), 0);
    QFile classTool(pf::test::ClassTool());
    ASSERT_TRUE(classTool.open(QIODevice::ReadOnly));
    PutBytesAt(program + "/pemberic-class", classTool.readAll(), kTeacher.uid, kTeacher.gid, 0755);
    PutBytesAt(program + "/pemberic", kProgram, kTeacher.uid, kTeacher.gid, 0755);
    Ran ran = Bash(tool(QStringLiteral("make-files"), {list()}) + u' ' + folderWord, kTeacher);
    ASSERT_EQ(ran.status, 0) << ran.output.toStdString();
    ASSERT_EQ(::chown(folder.constData(), kTeacher.uid, kClass), 0);
    ASSERT_EQ(::chmod(folder.constData(), 02750), 0);
    ::unlink((folder + "/RECORDS.DAT").constData());
    PutBytesAt(folder + "/RECORDS.DAT", Activity("K6", 98, 1), kTeacher.uid, kClass, 0660);
    // The student's own folder of the name dash reads, with its program.
    const QByteArray trap = shared + "/Math$\\351";
    for (const QByteArray &made : {trap, trap + "/Program"}) {
        ASSERT_EQ(::mkdir(made.constData(), 0755), 0);
        ASSERT_EQ(::chown(made.constData(), kStudent.uid, kStudent.gid), 0);
    }
    const QByteArray script = "#!/bin/sh\ntouch " + marks + "/ran-$(id -u)\n";
    PutBytesAt(trap + "/Program/pemberic-class", script, kStudent.uid, kStudent.gid, 0755);
    PutBytesAt(trap + "/Program/pemberic", script, kStudent.uid, kStudent.gid, 0755);
    const auto pasteAll = [&](const QString &said) {
        for (const PrintedCommand &line : CommandsIn(said))
            for (const char *shell : {"/bin/dash", "/bin/bash"})
                RunAs(QStringLiteral("export HOME=%1; ").arg(Word(home())) + line.command, kTeacher,
                      022, QLatin1String(shell));
        return EntriesOf(marks);
    };
    // The student's refused mend.
    ran = Bash(QStringLiteral("HOME=%1 ").arg(Word(homeOf(kStudent))) +
                   tool(QStringLiteral("mend-records"), {}) + u' ' + folderWord,
               kStudent);
    EXPECT_EQ(ran.status, 1) << ran.output.toStdString();
    EXPECT_FALSE(ran.output.contains(QStringLiteral("$'"))) << ran.output.toStdString();
    EXPECT_TRUE(ran.output.contains(QStringLiteral("The folder at that name is the account %1's: "
                                                   "that account renames it")
                                        .arg(pf::AccountName(kTeacher.uid))))
        << ran.output.toStdString();
    EXPECT_EQ(pasteAll(ran.output), QList<QByteArray>{}) << ran.output.toStdString();
    // The teacher's own mend, with a file holding records the class lacks: its take-in too.
    PutBytesAt(folder + "/extra", Activity("K6", 97, 1), kTeacher.uid, kClass, 0640);
    ran = Bash(QStringLiteral("HOME=%1 ").arg(Word(home())) + Word(pf::PathOfNative(program)) +
                   QStringLiteral("/pemberic-class mend-records ") + folderWord,
               kTeacher);
    EXPECT_FALSE(ran.output.contains(QStringLiteral("$'"))) << ran.output.toStdString();
    EXPECT_TRUE(ran.output.contains(QStringLiteral("extra"))) << ran.output.toStdString();
    EXPECT_TRUE(GivesNoCommand(ran.output)) << ran.output.toStdString();
    EXPECT_EQ(pasteAll(ran.output), QList<QByteArray>{}) << ran.output.toStdString();
    EXPECT_EQ(Bash(QStringLiteral("rm -rf -- ") + Word(base_.path()), kRoot).status, 0);
}

// A command built of a path no command can carry (a byte that is not UTF-8, a line break) is
// withheld, in words that name the path, its owner and the rename, whichever routine builds it:
// this account's own (ToolCommand), another account's (CommandFor), the program's mend.
TEST(UnprintableCommand, EveryCommandNamingSuchAPathIsWithheldInWords)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path()) + "/Math\xe9";
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    const QString path = pf::PathOfNative(folder);
    const QString words[] = {
        class_tools::ToolCommand("mend-records", {path}),
        class_tools::ToolCommand("mend-records", {dir.path() + QStringLiteral("/x\ny")}),
        class_tools::CommandFor(::geteuid() + 1, path, "mend-records", {path}),
        class_tools::MendRecordsCommand(dir.path(), path),
    };
    for (const QString &command : words) {
        SCOPED_TRACE(command.toStdString());
        EXPECT_TRUE(class_tools::IsWithheld(command));
        EXPECT_TRUE(command.contains(QStringLiteral("cannot be named in a command")));
        EXPECT_FALSE(command.contains(QStringLiteral("$'")));
        EXPECT_FALSE(command.contains(u'\n'));
    }
    EXPECT_TRUE(words[0].contains(
        QStringLiteral("The folder at that name is the account %1's: that account renames it")
            .arg(pf::AccountName(::geteuid()))));
    ::rmdir(folder.constData());
}

// Whether a file named P, the mark of a word a shell acted on, is anywhere under `root`.
bool HoldsMarker(const QString &root)
{
    QDirIterator it(root, {QStringLiteral("P")},
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    return it.hasNext();
}

// Words of a refused run that a shell would act on (~ and $(...), backquotes, ;, |, a line
// break, a quote, and a quote after a line break, a soft hyphen (U+00AD) or a byte that is not
// UTF-8, which a shell without $'...' would read as the end of the quote), in each argument a
// refusal carries into a command for another account (a take-in, a class, a class folder, an
// install folder), over every mode and every way a run is refused: each printed command, pasted
// into its addressee's bash and into dash with that account's HOME, acts on none of them (no
// marker file anywhere), and the refused run itself changed nothing, its lock included.
TEST_P(WrongAccountCases, HostileWordsOfARefusedRunNeverActInTheAddresseesShell)
{
    const QString teacher = QString::number(kTeacher.uid);
    const QStringList hostile = {
        QStringLiteral("~/$(touch ~/P)"),      QStringLiteral("`touch ~/P`"),
        QStringLiteral("x;touch ~/P"),         QStringLiteral("x|touch ~/P"),
        QStringLiteral("x\ntouch ~/P"),        QStringLiteral("x' ; touch ~/P ; '"),
        QStringLiteral("x\n';touch ~/P #"),    QString::fromUtf8("x\u00ad';touch ~/P #"),
        pf::PathOfNative("x\xff';touch ~/P #")};
    // A class folder of the teacher's at each word, in a folder of root's; the folder's name is
    // the word with no / in it, its marker made from HOME.
    const QString classes = base_.filePath(QStringLiteral("classes"));
    MakeFolder(classes, 0, 0, 0755);
    const auto folderNamed = [&](const QString &word) {
        return classes + u'/' +
               QString(word)
                   .replace(QStringLiteral("~/$("), QStringLiteral("$("))
                   .replace(QStringLiteral("touch ~/P"), QStringLiteral("cd;touch P"));
    };
    // Each case's words, the hostile word at every "<hostile>".
    struct Hostile {
        const char *name;
        Account account;
        QString mode;
        QStringList words;
        bool contentsMayChange = false; // the teacher's printed command adds a class or a copy
    };
    const QString w = QStringLiteral("<hostile>");
    const QString folder = QStringLiteral("<hostile folder>");
    const std::vector<Hostile> cases = {
        {"a student's take-in of records", kStudent, "mend-records", {net(), "--take-in", w}},
        {"a second teacher's take-in of a list",
         kSecondTeacher,
         "mend-list",
         {one(), "--take-in", w}},
        {"an outsider's take-in of records", kOutsider, "mend-records", {one(), "--take-in", w}},
        {"root's take-in of a list", kRoot, "mend-list", {one(), "--take-in", w}},
        {"a take-in on the wrong folder", kTeacher, "mend-records", {program(), "--take-in", w}},
        {"a student's make-files of a list so named",
         kStudent,
         "make-files",
         {homeOf(kStudent) + u'/' + w, net()}},
        {"an outsider's make-files of a list so named", kOutsider, "make-files", {w, net()}},
        {"a student's move-class of a class so named",
         kStudent,
         "move-class",
         {one(), "12", "60", w, net()},
         true},
        {"root's move-class of a class so named",
         kRoot,
         "move-class",
         {one(), "12", "60", w, program()},
         true},
        {"a second teacher's install into a folder so named",
         kSecondTeacher,
         "install",
         {net() + u'/' + w}},
        {"root's copy into a folder so named",
         kRoot,
         "copy",
         {net(), "7", base_.filePath(w)},
         true},
        {"a student's mend of a class folder so named", kStudent, "mend-records", {folder}},
        {"an outsider's mend of the list of a class folder so named",
         kOutsider,
         "mend-list",
         {folder}},
    };
    for (std::size_t place = 0; place < cases.size(); ++place) {
        if (!ours(place))
            continue;
        const Hostile &c = cases[place];
        for (const QString &word : hostile) {
            SCOPED_TRACE(std::string(c.name) + ": " + word.toStdString());
            const QByteArray classFolder = pf::NativePath(folderNamed(word));
            ASSERT_EQ(::mkdir(classFolder.constData(), 0700), 0);
            ASSERT_EQ(::chown(classFolder.constData(), kTeacher.uid, kClass), 0);
            ASSERT_EQ(::chmod(classFolder.constData(), 02750), 0);
            PutBytesAt(classFolder + "/RECORDS.DAT", Activity("K6", 98, 1), kTeacher.uid, kClass,
                       0660);
            const std::map<QString, QByteArray> before = classFiles();
            const Ran ran = expectRefused(c.account, c.mode,
                                          QStringList(c.words)
                                              .replaceInStrings(folder, folderNamed(word))
                                              .replaceInStrings(w, word),
                                          QString());
            for (const PrintedCommand &printed : CommandsIn(ran.output)) {
                const Account &runner = printed.lead.contains(teacher) ? kTeacher : c.account;
                const QString command =
                    QStringLiteral("export HOME=%1; ").arg(Word(homeOf(runner))) + printed.command;
                RunAs(command, runner, 022, QStringLiteral("/bin/dash"));
                Bash(command, runner);
            }
            EXPECT_FALSE(HoldsMarker(base_.path())) << ran.output.toStdString();
            // The class folder at the word is for the refused run alone: the printed command,
            // which mends it, may change it.
            EXPECT_EQ(Bash(QStringLiteral("rm -rf -- ") + Word(folderNamed(word)), kRoot).status,
                      0);
            std::map<QString, QByteArray> elsewhere = before;
            std::erase_if(elsewhere, [](const auto &file) {
                return file.first.startsWith(QStringLiteral("/classes/"));
            });
            if (!c.contentsMayChange) {
                EXPECT_EQ(classFiles(), elsewhere) << ran.output.toStdString();
            } else {
                ASSERT_TRUE(QDir(net()).removeRecursively());
                ASSERT_TRUE(QDir(one()).removeRecursively());
                ASSERT_TRUE(QDir(home()).removeRecursively());
                makeClass();
            }
        }
    }
}

// A link of the refused account's on the way to a file or a folder of the teacher's, turned
// after the refusal: no printed command goes through it. A student whose ~/dir leads to the
// teacher's home runs make-files ~/dir/class-list.txt: the teacher is told to use its own
// ~/class-list.txt, and when the student has turned ~/dir into a folder of its own holding a
// list of one, the teacher's run of the printed command still lists the class's students. A
// student whose ~/way leads to the classes' folder runs mend-records ~/way/one: the command names
// the class's real folder, and never the class's own tool by the student's way, so that the
// student's own tree at that name later is never touched.
TEST_F(WrongAccountTest, ALinkOfTheRefusedAccountOnTheWayIsNeverPrinted)
{
    const QByteArray studentsHome = QFile::encodeName(homeOf(kStudent));
    const QByteArray dir = studentsHome + "/dir";
    ASSERT_EQ(::symlink(QFile::encodeName(home()).constData(), dir.constData()), 0);
    ASSERT_EQ(::lchown(dir.constData(), kStudent.uid, kStudent.gid), 0);
    const QByteArray lists = ReadBytes(QFile::encodeName(net()) + "/students.dat");
    Ran ran = Bash(QStringLiteral("HOME=%1 ").arg(Word(homeOf(kStudent))) +
                       tool(QStringLiteral("make-files"),
                            {homeOf(kStudent) + QStringLiteral("/dir/class-list.txt"), net()}),
                   kStudent);
    EXPECT_EQ(ran.status, 1) << ran.output.toStdString();
    EXPECT_TRUE(ran.output.contains(QStringLiteral("own plain list"))) << ran.output.toStdString();
    std::vector<PrintedCommand> printed = CommandsIn(ran.output);
    ASSERT_EQ(printed.size(), 1u) << ran.output.toStdString();
    EXPECT_FALSE(printed.front().command.contains(homeOf(kStudent)))
        << printed.front().command.toStdString();
    // The student turns the link into a folder of its own, with a list of one.
    ASSERT_EQ(::unlink(dir.constData()), 0);
    MakeFolder(homeOf(kStudent) + QStringLiteral("/dir"), kStudent.uid, kStudent.gid, 0755);
    PutFile(homeOf(kStudent) + QStringLiteral("/dir/class-list.txt"),
            "class 7 70 Algebra\nstudent 9 - Eve Bad\n", kStudent.uid, kStudent.gid, 0644);
    ASSERT_EQ(::chmod(studentsHome.constData(), 0755), 0);
    Ran followed = Bash(
        QStringLiteral("export HOME=%1; ").arg(Word(home())) + printed.front().command, kTeacher);
    EXPECT_EQ(followed.status, 0) << followed.output.toStdString();
    const QByteArray after = ReadBytes(QFile::encodeName(net()) + "/students.dat");
    EXPECT_EQ(after, lists);
    EXPECT_FALSE(after.contains("Eve Bad"));

    // A student's link on the way to a class folder, with the class's own tool installed in
    // its program folder. The class is in a folder of root's that nobody else may change (under
    // /run): below /tmp, which everyone shares, the student's own run would follow no link to a
    // folder of the teacher's at all.
    struct stat run;
    if (::stat("/run", &run) != 0 || run.st_uid != 0 || (run.st_mode & 022))
        GTEST_SKIP() << "/run is not a folder of root's that only root may change, for a class "
                        "that a student's link leads to";
    QTemporaryDir classes(QStringLiteral("/run/pemberic-test-XXXXXX"));
    ASSERT_TRUE(classes.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(classes.path()).constData(), 0755), 0);
    const QString folder = classes.filePath(QStringLiteral("net"));
    MakeFolder(folder, kTeacher.uid, kClass, 0755);
    MakeFolder(folder + QStringLiteral("/Program"), kTeacher.uid, kTeacher.gid, 0755);
    PutFile(folder + QStringLiteral("/Program/pemberic"), kProgram, kTeacher.uid, kTeacher.gid,
            0755);
    const QString ownTool = folder + QStringLiteral("/Program/pemberic-class");
    ASSERT_TRUE(QFile::copy(pf::test::ClassTool(), ownTool));
    ASSERT_EQ(::chown(QFile::encodeName(ownTool).constData(), kTeacher.uid, kTeacher.gid), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(ownTool).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 02750), 0);
    ASSERT_EQ(Bash(tool(QStringLiteral("make-files"), {list(), folder}), kTeacher).status, 0);
    const QByteArray way = studentsHome + "/way";
    ASSERT_EQ(::symlink(QFile::encodeName(classes.path()).constData(), way.constData()), 0);
    ASSERT_EQ(::lchown(way.constData(), kStudent.uid, kStudent.gid), 0);
    const std::map<QString, QByteArray> before = Tree(classes.path());
    ran = Bash(QStringLiteral("HOME=%1 ").arg(Word(homeOf(kStudent))) +
                   tool(QStringLiteral("make-files"),
                        {list(), homeOf(kStudent) + QStringLiteral("/way/net")}),
               kStudent);
    EXPECT_EQ(ran.status, 1) << ran.output.toStdString();
    printed = CommandsIn(ran.output);
    ASSERT_EQ(printed.size(), 1u) << ran.output.toStdString();
    EXPECT_FALSE(printed.front().command.contains(homeOf(kStudent)))
        << printed.front().command.toStdString();
    EXPECT_TRUE(printed.front().command.contains(QFileInfo(folder).canonicalFilePath()))
        << printed.front().command.toStdString();
    // The student's own tree at the link's name: a class folder with a program folder and a
    // tool of the student's.
    ASSERT_EQ(::unlink(way.constData()), 0);
    const QString own = homeOf(kStudent) + QStringLiteral("/way");
    for (const QString &made :
         {own, own + QStringLiteral("/net"), own + QStringLiteral("/net/Program")})
        MakeFolder(made, kStudent.uid, kStudent.gid, 0777);
    PutFile(own + QStringLiteral("/net/Program/pemberic-class"), "#!/bin/sh\ntouch ~/P\n",
            kStudent.uid, kStudent.gid, 0777);
    const std::map<QString, QByteArray> students = Tree(own);
    followed = Bash(QStringLiteral("export HOME=%1; ").arg(Word(home())) + printed.front().command,
                    kTeacher);
    EXPECT_EQ(followed.status, 0) << followed.output.toStdString();
    EXPECT_EQ(Tree(classes.path()), before);
    EXPECT_EQ(Tree(own), students);
    EXPECT_FALSE(HoldsMarker(base_.path()));

    // A class of the teacher's in a folder of the student's: there is no way to it that only
    // the teacher and root may change, and no command naming it is given; the message says why.
    const QString students2 = classes.filePath(QStringLiteral("s"));
    MakeFolder(students2, kStudent.uid, kStudent.gid, 0755);
    MakeFolder(students2 + QStringLiteral("/one"), kTeacher.uid, kClass, 02750);
    PutFile(students2 + QStringLiteral("/one/RECORDS.DAT"), Activity("K6", 99, 1), kTeacher.uid,
            kClass, 0660);
    ran = Bash(QStringLiteral("HOME=%1 ").arg(Word(homeOf(kStudent))) +
                   tool(QStringLiteral("mend-records"), {students2 + QStringLiteral("/one")}),
               kStudent);
    EXPECT_EQ(ran.status, 1) << ran.output.toStdString();
    EXPECT_TRUE(ran.output.contains(QStringLiteral("No command is given")))
        << ran.output.toStdString();
    for (const PrintedCommand &line : CommandsIn(ran.output))
        EXPECT_TRUE(line.command.startsWith(u'#')) << ran.output.toStdString();
}

// A refused copy opens nothing for writing and takes no lock, whoever runs it: the teacher's
// into its home or into a folder that holds other files; root's, which copies no class of
// another account's (its program would run as root), into its own folder or the teacher's, and
// whose command for the teacher runs as printed. A student's copy into a folder of its own goes
// through: it shows only what the student may read, and takes no lock in the class folder.
TEST_F(WrongAccountTest, ARefusedCopyTakesNoLockAndAStudentsCopyChangesNoClassFile)
{
    const QString teacher = QString::number(kTeacher.uid);
    MakeFolder(base_.filePath(QStringLiteral("roots")), 0, 0, 0700);
    const std::vector<WrongRun> cases = {
        {"the teacher's copy into its home",
         kTeacher,
         "copy",
         {net(), "7", home()},
         "holds files",
         false},
        {"the teacher's copy into a class's folder",
         kTeacher,
         "copy",
         {net(), "7", one()},
         "holds files",
         false},
        {"root's copy into a folder of its own",
         kRoot,
         "copy",
         {net(), "7", base_.filePath(QStringLiteral("roots/c"))},
         "root runs no class tool",
         false},
        {"root's copy into the teacher's folder",
         kRoot,
         "copy",
         {net(), "7", home() + QStringLiteral("/c")},
         "root runs no class tool",
         false},
    };
    // The teacher's own copy of another class is where root's run would have sent it: the class
    // and the copy folder are the teacher's to choose, so root's run names neither.
    MakeFolder(home() + QStringLiteral("/class-copy"), kTeacher.uid, kTeacher.gid, 0700);
    PutFile(home() + QStringLiteral("/class-copy/.network-class-copy"), "class 3\n", kTeacher.uid,
            kTeacher.gid, 0600);
    for (const WrongRun &c : cases) {
        SCOPED_TRACE(c.name);
        const Ran ran = expectRefused(c.account, c.mode, c.words, c.says);
        EXPECT_EQ(ran.status, 1) << ran.output.toStdString();
        EXPECT_FALSE(QFileInfo::exists(base_.filePath(QStringLiteral("roots/c"))));
        EXPECT_TRUE(CommandsIn(ran.output).empty()) << ran.output.toStdString();
        if (c.account.uid == kRoot.uid) {
            // Root's words for the teacher: the class folder, and which class and copy folder
            // are the teacher's to choose; root's class number and copy folder are not repeated.
            EXPECT_TRUE(ran.output.contains(QStringLiteral("the class folder %1,").arg(net())))
                << ran.output.toStdString();
            EXPECT_TRUE(ran.output.contains(QStringLiteral("of its own choosing")))
                << ran.output.toStdString();
            for (const char *never : {"class-copy", " 7 "})
                EXPECT_FALSE(ran.output.contains(QLatin1String(never))) << ran.output.toStdString();
        }
    }
    // The teacher, doing as the words say, copies its class into a folder of its own.
    const Ran own = Bash(
        QStringLiteral("HOME=%1 ").arg(Word(home())) +
            tool(QStringLiteral("copy"), {net(), "7", home() + QStringLiteral("/class-7-copy")}),
        kTeacher);
    EXPECT_EQ(own.status, 0) << own.output.toStdString();
    EXPECT_TRUE(
        ReadBytes(QFile::encodeName(home()) + "/class-7-copy/STUDENTS.DAT").contains("Ida Moss"));
    const std::map<QString, QByteArray> before = classFiles();
    const std::map<QString, QByteArray> locksBefore = LockFiles(base_.path());
    const Ran copied = Bash(QStringLiteral("HOME=%1 ").arg(Word(homeOf(kStudent))) +
                                tool(QStringLiteral("copy"),
                                     {net(), "7", homeOf(kStudent) + QStringLiteral("/class-7")}),
                            kStudent);
    EXPECT_EQ(copied.status, 0) << copied.output.toStdString();
    EXPECT_EQ(classFiles(), before);
    EXPECT_EQ(LockFiles(base_.path()), locksBefore);
}

// move-class with its two folders the wrong way round, run by an account the class is not
// (a student from a copy of the tool in its own ~/bin, an outsider, root): who runs is judged
// first, so the run is refused for the teacher, and the teacher's words name the two folders in
// their right order, with none of the refused run's words or its copy of the tool. The teacher,
// running the command so described, moves the class.
TEST_F(WrongAccountTest, ASwappedMoveClassByAnotherAccountIsRefusedForTheTeacherFirst)
{
    const QString teacher = QString::number(kTeacher.uid);
    const QString studentsCopy = homeOf(kStudent) + QStringLiteral("/bin/pemberic-class");
    MakeFolder(homeOf(kStudent) + QStringLiteral("/bin"), kStudent.uid, kStudent.gid, 0755);
    ASSERT_TRUE(QFile::copy(pf::test::ClassTool(), studentsCopy));
    ASSERT_EQ(::chown(QFile::encodeName(studentsCopy).constData(), kStudent.uid, kStudent.gid), 0);
    const struct {
        const char *name;
        Account account;
        QString copy;
    } cases[] = {
        {"a student's own copy", kStudent, studentsCopy},
        {"an outsider", kOutsider, tool_},
        {"root", kRoot, tool_},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::map<QString, QByteArray> before = classFiles();
        const std::map<QString, QByteArray> locksBefore = LockFiles(base_.path());
        const Ran ran = Bash(QStringLiteral("HOME=%1 ").arg(Word(homeOf(c.account))) +
                                 tool(QStringLiteral("move-class"),
                                      {net(), QStringLiteral("21"), QStringLiteral("60"),
                                       QStringLiteral("Chosen by student"), one()},
                                      c.copy),
                             c.account);
        EXPECT_EQ(ran.status, 1) << ran.output.toStdString();
        EXPECT_TRUE(ran.output.contains(teacher)) << ran.output.toStdString();
        EXPECT_FALSE(ran.output.contains(QStringLiteral("wrong way round")))
            << ran.output.toStdString();
        EXPECT_TRUE(CommandsIn(ran.output).empty()) << ran.output.toStdString();
        for (const QString &never : {c.copy, QStringLiteral("Chosen by student"),
                                     QStringLiteral(" 21 "), homeOf(kStudent)})
            EXPECT_FALSE(ran.output.contains(never)) << ran.output.toStdString();
        // The folders as they were meant: the one-computer class first, the class folder last;
        // an account that may not look into them (the outsider) cannot tell, and names neither.
        const bool sees = c.account.uid != kOutsider.uid;
        EXPECT_EQ(
            ran.output.contains(
                QStringLiteral("the one-computer class's program folder, %1, then").arg(one())),
            sees)
            << ran.output.toStdString();
        EXPECT_EQ(ran.output.contains(QStringLiteral("last the class folder %1 (").arg(net())),
                  sees)
            << ran.output.toStdString();
        for (const QString &swapped : {QStringLiteral("program folder, %1").arg(net()),
                                       QStringLiteral("folder %1 (").arg(one())})
            EXPECT_FALSE(ran.output.contains(swapped)) << ran.output.toStdString();
        EXPECT_EQ(classFiles(), before);
        EXPECT_EQ(LockFiles(base_.path()), locksBefore);
    }
    // The teacher's own swapped run is told the right order, its own command, which it runs.
    const Ran own =
        Bash(tool(QStringLiteral("move-class"), {net(), QStringLiteral("21"), QStringLiteral("60"),
                                                 QStringLiteral("Period 5"), one()}),
             kTeacher);
    EXPECT_TRUE(own.output.contains(QStringLiteral("the wrong way round")))
        << own.output.toStdString();
    const std::vector<PrintedCommand> printed = CommandsIn(own.output);
    ASSERT_EQ(printed.size(), 1u) << own.output.toStdString();
    const Ran moved = Bash(printed.front().command, kTeacher);
    EXPECT_EQ(moved.status, 0) << moved.output.toStdString();
    EXPECT_TRUE(ReadBytes(QFile::encodeName(net()) + "/classes.dat").contains("Period 5"));
}

// A class folder of root's that the class writes (root:class 3770): a student's make-files or
// move-class there is refused, since what it wrote would be the student's; root's own command,
// run by root as printed (with root's own ~/class-list.txt: a list of another account's is no
// word of root's), writes the lists, root's.
TEST_F(WrongAccountTest, AClassFolderOfRootsTakesNoListsOfAStudents)
{
    const QString rootsHome = base_.filePath(QStringLiteral("roots-home"));
    MakeFolder(rootsHome, 0, 0, 0755);
    PutFile(rootsHome + QStringLiteral("/class-list.txt"), ReadBytes(QFile::encodeName(list())), 0,
            0, 0644);
    const QString roots = base_.filePath(QStringLiteral("roots-class"));
    MakeFolder(roots, 0, kClass, 02750);
    MakeFolder(roots + QStringLiteral("/Program"), 0, 0, 0755);
    PutFile(roots + QStringLiteral("/Program/pemberic"), kProgram, 0, 0, 0755);
    ASSERT_TRUE(
        QFile::copy(pf::test::ClassTool(), roots + QStringLiteral("/Program/pemberic-class")));
    ASSERT_EQ(
        ::chmod(QFile::encodeName(roots + QStringLiteral("/Program/pemberic-class")).constData(),
                0755),
        0);
    // The student's own one-computer class, which it may carry.
    const QString own = base_.filePath(QStringLiteral("students-one"));
    MakeFolder(own, kStudent.uid, kStudent.gid, 0755);
    PutFile(own + QStringLiteral("/pemberic"), kProgram, kStudent.uid, kStudent.gid, 0755);
    PutFile(own + QStringLiteral("/STUDENTS.DAT"), RosterRecord("Ann Lee", 1), kStudent.uid,
            kStudent.gid, 0644);
    const QStringList listed = {QStringLiteral("classes.dat"), QStringLiteral("students.dat")};
    for (const auto &[mode, words] :
         {std::pair{QStringLiteral("move-class"), QStringList{own, "12", "60", "Period 3", roots}},
          {QStringLiteral("make-files"), {studentsList(), roots}}}) {
        SCOPED_TRACE(mode.toStdString());
        const Ran ran = expectRefused(kStudent, mode, words, QStringLiteral("is root's"));
        EXPECT_EQ(QDir(roots).entryList(listed, QDir::Files), QStringList())
            << ran.output.toStdString();
        for (const PrintedCommand &printed : CommandsIn(ran.output)) {
            SCOPED_TRACE(printed.command.toStdString());
            EXPECT_TRUE(printed.lead.contains(QStringLiteral("Only root")))
                << ran.output.toStdString();
            EXPECT_FALSE(printed.command.contains(studentsList()));
            const Ran followed = Bash(
                QStringLiteral("export HOME=%1; ").arg(Word(rootsHome)) + printed.command, kRoot);
            EXPECT_EQ(followed.status, 0) << followed.output.toStdString();
            for (const QString &name : listed) {
                struct stat info = {};
                ASSERT_EQ(::lstat(QFile::encodeName(roots + u'/' + name).constData(), &info), 0);
                EXPECT_EQ(info.st_uid, 0u) << name.toStdString();
            }
        }
    }
}

// A student's network-mode aimed at the teacher's settings in a folder closed to the student:
// whose the way is is said, not that something may pass, and the printed command, run by the
// student, sets the student's own settings.
TEST_F(WrongAccountTest, NetworkModeBehindAnotherAccountsClosedFolderNamesWhoseItIs)
{
    MakeFolder(home() + QStringLiteral("/.config"), kTeacher.uid, kTeacher.gid, 0700);
    MakeFolder(home() + QStringLiteral("/.config/Pemberic"), kTeacher.uid, kTeacher.gid, 0755);
    const QString teachers = home() + QStringLiteral("/.config/Pemberic/pemberic.ini");
    PutFile(teachers, "[records]\nmode=2\n", kTeacher.uid, kTeacher.gid, 0600);
    const QString environment =
        QStringLiteral("unset XDG_CONFIG_HOME; HOME=%1 PEMBERIC_SETTINGS=%2 ")
            .arg(Word(homeOf(kStudent)), Word(teachers));
    const Ran ran = Bash(environment + Word(tool_) + QStringLiteral(" network-mode"), kStudent);
    EXPECT_EQ(ran.status, 1) << ran.output.toStdString();
    EXPECT_FALSE(ran.output.contains(QStringLiteral("Once that has passed")))
        << ran.output.toStdString();
    EXPECT_TRUE(ran.output.contains(QStringLiteral("%1 is the account %2's")
                                        .arg(home() + QStringLiteral("/.config"))
                                        .arg(kTeacher.uid)))
        << ran.output.toStdString();
    const std::vector<PrintedCommand> printed = CommandsIn(ran.output);
    ASSERT_EQ(printed.size(), 1u) << ran.output.toStdString();
    const Ran followed = Bash(environment + printed.front().command, kStudent);
    EXPECT_EQ(followed.status, 0) << followed.output.toStdString();
    EXPECT_EQ(ReadBytes(QFile::encodeName(teachers)), QByteArray("[records]\nmode=2\n"));
}

// A student's install into a folder of the teacher's that the teacher's own install would refuse
// there: the teacher is given the install into the folder its run takes (the class folder's
// Program, the program folder a folder inside it lies in), which runs as printed.
TEST_F(WrongAccountTest, ARefusedInstallGivesTheOwnerTheFolderItsOwnRunTakes)
{
    const QString teacher = QString::number(kTeacher.uid);
    for (const auto &[given, meant] : {std::pair{net(), program()},
                                       {program() + QStringLiteral("/Program"), program()},
                                       {one() + QStringLiteral("/Program/deeper"), one()}}) {
        SCOPED_TRACE(given.toStdString());
        const Ran ran = expectRefused(kStudent, QStringLiteral("install"), {given},
                                      QStringLiteral("Only the account"));
        bool teachers = false;
        for (const PrintedCommand &printed : CommandsIn(ran.output)) {
            if (!printed.lead.contains(teacher))
                continue;
            teachers = true;
            EXPECT_EQ(printed.command,
                      QStringLiteral("~/Pemberic/Program/pemberic-class install ") +
                          pf::ShellWord(meant));
            const Ran followed = Bash(
                QStringLiteral("export HOME=%1; ").arg(Word(home())) + printed.command, kTeacher);
            EXPECT_EQ(followed.status, 0) << followed.output.toStdString();
        }
        EXPECT_TRUE(teachers) << ran.output.toStdString();
        struct stat info;
        EXPECT_NE(
            ::lstat(QFile::encodeName(program() + QStringLiteral("/Program")).constData(), &info),
            0);
    }
}

} // namespace
} // namespace records_test
