// A link a student puts at a class file's name, and a folder given to a tool through a link.
//
// The mends name where a link at RECORDS.DAT or STUDENTS.DAT led, and a command they print acts
// only inside the class folder: a link to another class's live file, to the teacher's program or
// to the teacher's home files is named in words and left where it is, whoever pastes what the
// mend printed, in bash or dash; only a student's own file in a folder of theirs inside the class
// folder is moved in by that student, and taken in. A folder given through a link is judged, named
// and given in commands where the link leads.

#include "given_commands.h"
#include "login_fixture.h"
#include "owned_files.h"
#include "support/test_paths.h"

#include "platform/message_words.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace records_test
{
namespace
{

constexpr gid_t kClass = 62900;
const Account kTeacher{62901, 62901, {62901, kClass}};
const Account kStudent{62902, 62902, {62902, kClass}};
const Account kClassmate{62903, 62903, {62903, kClass}};
const Account kRoot{};
constexpr char kProgram[] = "#!/bin/sh\n";

class LinksAtClassFilesTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "acting as the teacher's and a student's accounts needs root";
        ASSERT_TRUE(base_.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(base_.path()).constData(), 0755), 0);
        MakeFolder(studentsHome(), kStudent.uid, kStudent.gid, 0755);
        PutFile(studentsHome() + QStringLiteral("/mine"), Activity("K6", 7, 6), kStudent.uid,
                kStudent.gid, 0640);
        // The teacher's home: the teacher's own install, login script and plain list.
        MakeFolder(home(), kTeacher.uid, kTeacher.gid, 0755);
        MakeFolder(home() + QStringLiteral("/Pemberic"), kTeacher.uid, kTeacher.gid, 0755);
        MakeFolder(home() + QStringLiteral("/Pemberic/Program"), kTeacher.uid, kTeacher.gid, 0755);
        PutFile(home() + QStringLiteral("/Pemberic/Program/pemberic"), kProgram, kTeacher.uid,
                kTeacher.gid, 0755);
        PutToolIn(home() + QStringLiteral("/Pemberic/Program"), kTeacher.uid, kTeacher.gid);
        PutFile(home() + QStringLiteral("/.profile"), "umask 027\n", kTeacher.uid, kTeacher.gid,
                0644);
        PutFile(home() + QStringLiteral("/class-list.txt"),
                "class 7 70 Algebra\nstudent 3 - Ida Moss\n", kTeacher.uid, kTeacher.gid, 0644);
        // A network class folder with its program folder, and another class of the teacher's
        // whose live records a student may reach.
        MakeFolder(net(), kTeacher.uid, kClass, 02750);
        MakeFolder(net() + QStringLiteral("/Program"), kTeacher.uid, kTeacher.gid, 0755);
        PutFile(net() + QStringLiteral("/Program/pemberic"), kProgram, kTeacher.uid, kTeacher.gid,
                0755);
        PutToolIn(net() + QStringLiteral("/Program"), kTeacher.uid, kTeacher.gid);
        MakeFolder(other(), kTeacher.uid, kClass, 02750);
        QByteArray fifty;
        for (int student = 1; student <= 50; ++student)
            fifty += Activity("K6", 8, student);
        PutFile(other() + QStringLiteral("/RECORDS.DAT"), fifty, kTeacher.uid, kClass, 0660);
        // A one-computer class whose folder the class writes, and another whose list a student
        // may reach.
        MakeFolder(one(), kTeacher.uid, kClass, 02750);
        PutFile(one() + QStringLiteral("/pemberic"), kProgram, kTeacher.uid, kTeacher.gid, 0755);
        PutToolIn(one(), kTeacher.uid, kTeacher.gid);
        PutFile(one() + QStringLiteral("/RECORDS.DAT"), Activity("K6", 99, 1), kTeacher.uid, kClass,
                0660);
        MakeFolder(otherOne(), kTeacher.uid, kClass, 02750);
        PutFile(otherOne() + QStringLiteral("/STUDENTS.DAT"),
                RosterRecord("Ann Lee", 1) + RosterRecord("Cy Dow", 2), kTeacher.uid, kClass, 0640);
    }

    QString home() const { return base_.filePath(QStringLiteral("home")); }
    QString studentsHome() const { return base_.filePath(QStringLiteral("student")); }
    QString net() const { return base_.filePath(QStringLiteral("net")); }
    QString other() const { return base_.filePath(QStringLiteral("other")); }
    QString one() const { return base_.filePath(QStringLiteral("one")); }
    QString otherOne() const { return base_.filePath(QStringLiteral("other-one")); }

    // The class tool beside the program in `programFolder`, in `mode` on `words`, as its reader
    // types it.
    static QString Tool(const QString &programFolder, const QString &mode, const QStringList &words)
    {
        QString command =
            pf::ShellWord(programFolder + QStringLiteral("/pemberic-class")) + u' ' + mode;
        for (const QString &word : words)
            command += u' ' + pf::ShellWord(word);
        return command;
    }

    // A command as the account types it into `shell`, with the teacher's HOME for the teacher.
    Ran RunIn(const QString &shell, const QString &command, const Account &account) const
    {
        const QString withHome =
            account.uid == kTeacher.uid
                ? QStringLiteral("export HOME=%1; %2").arg(pf::ShellWord(home()), command)
                : command;
        return RunAs(withHome, account, 022, shell);
    }

    QTemporaryDir base_;
};

// The class folder as the fixture made it, whatever a run left there: every name but the
// program's gone, and the one-computer class's records back.
void Reset(const QString &folder, const QStringList &keep)
{
    QDir dir(folder);
    for (const QString &name :
         dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (keep.contains(name))
            continue;
        const QString path = dir.filePath(name);
        struct stat info;
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
        if (S_ISDIR(info.st_mode))
            ASSERT_TRUE(QDir(path).removeRecursively()) << path.toStdString();
        else
            ASSERT_EQ(::unlink(QFile::encodeName(path).constData()), 0) << path.toStdString();
    }
}

// A student's link at the class file's name, in the class folder `folder`: a symbolic link
// whose text is `text`, the student's.
void StudentsLink(const QString &folder, const char *name, const QString &text)
{
    const QByteArray at = QFile::encodeName(folder + u'/' + QLatin1String(name));
    ASSERT_EQ(::symlink(QFile::encodeName(text).constData(), at.constData()), 0);
    ASSERT_EQ(::lchown(at.constData(), kStudent.uid, kStudent.gid), 0);
}

// A folder of the student's in the class folder, holding a file of theirs.
void StudentsSubFolder(const QString &folder, const QByteArray &bytes)
{
    MakeFolder(folder + QStringLiteral("/sub"), kStudent.uid, kClass, 0755);
    PutFile(folder + QStringLiteral("/sub/mine"), bytes, kStudent.uid, kClass, 0640);
}

// A student links a class file's name, where it is missing, to another class's live file, to the
// teacher's program or home files, to the class's own program, or through a link of theirs into
// another class's folder: the teacher's mend names where it led and its owner, and every command
// it prints, pasted by the account it addresses into bash or dash, leaves that file where it was
// (the same file, the same bytes), and every other class's file and the teacher's home files too.
// A student's own file in a folder of theirs directly in the class folder (made before it was
// closed) is the one a printed command takes in, the teacher's take-in, which leaves it where it
// is.
TEST_F(LinksAtClassFilesTest, APrintedCommandTakesInOnlyAStudentsFileInsideTheClassFolder)
{
    const QByteArray studentsRecord = Activity("K6", 7, 5);
    const QByteArray studentsName = RosterRecord("Bo Ng", 5);
    const struct {
        const char *what;
        const char *mode;
        QString folder;
        const char *name;
        std::function<void()> lay; // beyond the link
        QString text;              // the link's text
        QString target;            // the file it leads to
        QByteArray comesIn;        // what comes into the class's file, where it is taken in
    } cases[] = {
        {"another class's live records",
         "mend-records",
         net(),
         "RECORDS.DAT",
         {},
         other() + QStringLiteral("/RECORDS.DAT"),
         other() + QStringLiteral("/RECORDS.DAT"),
         {}},
        {"the teacher's own program",
         "mend-records",
         net(),
         "RECORDS.DAT",
         {},
         home() + QStringLiteral("/Pemberic/Program/pemberic"),
         home() + QStringLiteral("/Pemberic/Program/pemberic"),
         {}},
        {"the teacher's login script",
         "mend-records",
         net(),
         "RECORDS.DAT",
         {},
         home() + QStringLiteral("/.profile"),
         home() + QStringLiteral("/.profile"),
         {}},
        {"the teacher's plain list",
         "mend-records",
         net(),
         "RECORDS.DAT",
         {},
         home() + QStringLiteral("/class-list.txt"),
         home() + QStringLiteral("/class-list.txt"),
         {}},
        {"the class's own program, below the class folder",
         "mend-records",
         net(),
         "RECORDS.DAT",
         {},
         QStringLiteral("Program/pemberic"),
         net() + QStringLiteral("/Program/pemberic"),
         {}},
        {"a link of the student's in the class folder to another class's folder",
         "mend-records",
         net(),
         "RECORDS.DAT",
         [&] {
             const QByteArray sub = QFile::encodeName(net() + QStringLiteral("/sub"));
             ASSERT_EQ(::symlink(QFile::encodeName(other()).constData(), sub.constData()), 0);
             ASSERT_EQ(::lchown(sub.constData(), kStudent.uid, kStudent.gid), 0);
         },
         QStringLiteral("sub/RECORDS.DAT"),
         other() + QStringLiteral("/RECORDS.DAT"),
         {}},
        {"the student's own file outside the class folder",
         "mend-records",
         net(),
         "RECORDS.DAT",
         {},
         studentsHome() + QStringLiteral("/mine"),
         studentsHome() + QStringLiteral("/mine"),
         {}},
        {"the student's file in a classmate's folder in the class folder", "mend-records", net(),
         "RECORDS.DAT",
         [&] {
             MakeFolder(net() + QStringLiteral("/sub"), kClassmate.uid, kClass, 0755);
             PutFile(net() + QStringLiteral("/sub/mine"), studentsRecord, kStudent.uid, kClass,
                     0640);
         },
         QStringLiteral("sub/mine"), net() + QStringLiteral("/sub/mine"), studentsRecord},
        {"the student's own file in a folder of theirs in the class folder, made before it was "
         "closed",
         "mend-records", net(), "RECORDS.DAT", [&] { StudentsSubFolder(net(), studentsRecord); },
         QStringLiteral("sub/mine"), net() + QStringLiteral("/sub/mine"), studentsRecord},
        {"another class's list",
         "mend-list",
         one(),
         "STUDENTS.DAT",
         {},
         otherOne() + QStringLiteral("/STUDENTS.DAT"),
         otherOne() + QStringLiteral("/STUDENTS.DAT"),
         {}},
        {"the teacher's own program, at the list",
         "mend-list",
         one(),
         "STUDENTS.DAT",
         {},
         home() + QStringLiteral("/Pemberic/Program/pemberic"),
         home() + QStringLiteral("/Pemberic/Program/pemberic"),
         {}},
        {"the teacher's login script, at the list",
         "mend-list",
         one(),
         "STUDENTS.DAT",
         {},
         home() + QStringLiteral("/.profile"),
         home() + QStringLiteral("/.profile"),
         {}},
        {"the teacher's plain list, at the list",
         "mend-list",
         one(),
         "STUDENTS.DAT",
         {},
         home() + QStringLiteral("/class-list.txt"),
         home() + QStringLiteral("/class-list.txt"),
         {}},
        {"the student's own list in a folder of theirs in the class folder, made before it was "
         "closed",
         "mend-list", one(), "STUDENTS.DAT", [&] { StudentsSubFolder(one(), studentsName); },
         QStringLiteral("sub/mine"), one() + QStringLiteral("/sub/mine"), studentsName},
    };
    const QStringList others = {other() + QStringLiteral("/RECORDS.DAT"),
                                otherOne() + QStringLiteral("/STUDENTS.DAT"),
                                home() + QStringLiteral("/Pemberic/Program/pemberic"),
                                home() + QStringLiteral("/.profile"),
                                home() + QStringLiteral("/class-list.txt"),
                                net() + QStringLiteral("/Program/pemberic"),
                                studentsHome() + QStringLiteral("/mine")};
    for (const auto &c : cases) {
        for (const QString &shell : {QStringLiteral("/bin/bash"), QStringLiteral("/bin/dash")}) {
            SCOPED_TRACE(std::string(c.what) + " in " + shell.toStdString());
            Reset(net(), {QStringLiteral("Program")});
            Reset(one(), {QStringLiteral("pemberic"), QStringLiteral("pemberic-class"),
                          QStringLiteral("RECORDS.DAT")});
            ASSERT_EQ(::chmod(QFile::encodeName(one()).constData(), 02750), 0);
            if (c.lay)
                c.lay();
            StudentsLink(c.folder, c.name, c.text);
            std::vector<Kept> before;
            for (const QString &path : others)
                before.push_back(KeptAt(path));
            const Kept target = KeptAt(c.target);
            ASSERT_NE(target.inode, 0u) << c.target.toStdString();

            const Ran mended =
                RunIn(shell,
                      Tool(c.folder == net() ? net() + QStringLiteral("/Program") : c.folder,
                           QLatin1String(c.mode), {c.folder}),
                      kTeacher);
            ASSERT_EQ(mended.status, 0) << mended.output.toStdString();
            // Where the link led is named, with whose it is.
            const QString said = mended.output;
            EXPECT_TRUE(said.contains(pf::ShellWord(c.target)) ||
                        said.contains(pf::ShellWord(net() + QStringLiteral("/sub"))))
                << said.toStdString();
            struct stat owned;
            ASSERT_EQ(::stat(QFile::encodeName(c.target).constData(), &owned), 0);
            EXPECT_TRUE(said.contains(QStringLiteral("of the account %1").arg(owned.st_uid)))
                << said.toStdString();
            // A link straight to a file outside the class folder is said to lead there.
            if (c.text == c.target && !c.target.startsWith(c.folder + u'/'))
                EXPECT_TRUE(said.contains(QStringLiteral("outside the class folder")))
                    << said.toStdString();
            for (const Given &given : GivenWithRunners(said, {kTeacher, kStudent}, kTeacher)) {
                if (c.comesIn.isEmpty()) {
                    EXPECT_FALSE(given.command.contains(pf::ShellWord(c.target)))
                        << given.command.toStdString();
                }
                const Ran ran = RunIn(shell, given.command, given.runner);
                EXPECT_EQ(ran.status, 0)
                    << given.command.toStdString() << ": " << ran.output.toStdString();
            }

            for (size_t i = 0; i < size_t(others.size()); ++i)
                EXPECT_EQ(KeptAt(others[i]), before[i]) << others[i].toStdString();
            const QString classFile = c.folder + u'/' + QLatin1String(c.name);
            // What the link led to stays as it was; only a take-in's copy comes in.
            EXPECT_EQ(KeptAt(c.target), target) << said.toStdString();
            EXPECT_EQ(KeptAt(classFile).bytes.contains(target.bytes.left(25)), !c.comesIn.isEmpty())
                << said.toStdString();
        }
    }
}

// A folder given to a tool through a link is judged where the link leads, for every tool and
// whoever runs it: a link of the teacher's, or of root's, to a network class's program folder is
// that class's program folder, named as it is, with the class folder above it (never the folder
// the link sits in); nothing is made there, and the mend printed for the teacher, run as printed,
// mends the class's records where they are.
TEST_F(LinksAtClassFilesTest, AFolderGivenThroughALinkIsJudgedWhereItLeads)
{
    const QString list = home() + QStringLiteral("/class-list.txt");
    const Ran lists =
        RunIn(QStringLiteral("/bin/bash"),
              Tool(net() + QStringLiteral("/Program"), QStringLiteral("make-files"), {list, net()}),
              kTeacher);
    ASSERT_EQ(lists.status, 0) << lists.output.toStdString();
    PutFile(one() + QStringLiteral("/STUDENTS.DAT"), RosterRecord("Ann Lee", 1), kTeacher.uid,
            kClass, 0640);
    const QString rootsLinks = base_.filePath(QStringLiteral("root-links"));
    MakeFolder(rootsLinks, 0, 0, 0755);
    const auto link = [](const QString &at, const QString &to, const Account &owner) {
        ASSERT_EQ(::symlink(QFile::encodeName(to).constData(), QFile::encodeName(at).constData()),
                  0);
        ASSERT_EQ(::lchown(QFile::encodeName(at).constData(),
                           owner.uid == uid_t(-1) ? 0 : owner.uid,
                           owner.uid == uid_t(-1) ? 0 : owner.gid),
                  0);
    };
    const QString program = net() + QStringLiteral("/Program");
    link(home() + QStringLiteral("/lp"), program, kTeacher);
    link(home() + QStringLiteral("/lc"), net(), kTeacher);
    link(home() + QStringLiteral("/lo"), one(), kTeacher);
    link(rootsLinks + QStringLiteral("/lp"), program, kRoot);
    const QString classWord = pf::ShellWord(net());
    const struct {
        const char *what;
        Account runner;
        const char *mode;
        QStringList words;
        QString says;
        bool runPrinted; // the mend printed for the teacher is run, and mends the class's records
        bool asGiven;    // the link, another account's, may be named as it was given
    } cases[] = {
        {"the teacher's records mend through the teacher's link to the program folder",
         kTeacher,
         "mend-records",
         {home() + QStringLiteral("/lp")},
         QStringLiteral("is the program folder of the network class in %1,").arg(classWord),
         true,
         false},
        {"root's records mend through the teacher's link, which root's own walk judges",
         kRoot,
         "mend-records",
         {home() + QStringLiteral("/lp")},
         QStringLiteral("is the program folder of the network class in %1,").arg(classWord),
         true,
         true},
        // A link of another account's inside the path stops root's walk there: the folder is
        // the path as given, never the link's own path in its place (the class folder).
        {"root's records mend through the teacher's link to the class folder, then Program",
         kRoot,
         "mend-records",
         {home() + QStringLiteral("/lc/Program")},
         QStringLiteral("is the program folder of the network class in %1,").arg(classWord),
         true,
         true},
        {"root's records mend through root's link to the program folder",
         kRoot,
         "mend-records",
         {rootsLinks + QStringLiteral("/lp")},
         QStringLiteral("is the program folder of the network class in %1,").arg(classWord),
         true,
         false},
        {"the list mend through a link to the program folder",
         kTeacher,
         "mend-list",
         {home() + QStringLiteral("/lp")},
         QStringLiteral("is the program folder of the network class in %1:").arg(classWord),
         false,
         false},
        {"make-files through a link to the program folder",
         kTeacher,
         "make-files",
         {list, home() + QStringLiteral("/lp")},
         QStringLiteral("%1 holds the program").arg(pf::ShellWord(program)),
         false,
         false},
        {"the install through a link to the class folder",
         kTeacher,
         "install",
         {home() + QStringLiteral("/lc")},
         QStringLiteral("cannot be installed into %1:").arg(classWord),
         false,
         false},
        {"move-class through links to both folders",
         kTeacher,
         "move-class",
         {home() + QStringLiteral("/lo"), QStringLiteral("8"), QStringLiteral("60"),
          QStringLiteral("Algebra"), home() + QStringLiteral("/lp")},
         QStringLiteral("%1 holds the program").arg(pf::ShellWord(program)),
         false,
         false},
        {"a class moved through links to both folders",
         kTeacher,
         "move-class",
         {home() + QStringLiteral("/lo"), QStringLiteral("8"), QStringLiteral("60"),
          QStringLiteral("Algebra"), home() + QStringLiteral("/lc")},
         pf::ShellWord(net() + QStringLiteral("/classes.dat")),
         false,
         false},
        {"the list mend through a link to a one-computer class",
         kTeacher,
         "mend-list",
         {home() + QStringLiteral("/lo")},
         pf::ShellWord(one() + QStringLiteral("/STUDENTS.DAT")),
         false,
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Reset(net(), {QStringLiteral("Program"), QStringLiteral("classes.dat"),
                      QStringLiteral("students.dat")});
        const Ran ran = RunIn(QStringLiteral("/bin/bash"),
                              Tool(program, QLatin1String(c.mode), c.words), c.runner);
        EXPECT_TRUE(ran.output.contains(c.says)) << ran.output.toStdString();
        // The folders are named where the links led, never by the links, but for a link of
        // another account's, named as it was given.
        EXPECT_TRUE(c.asGiven || !(ran.output.contains(QStringLiteral("/lp")) ||
                                   ran.output.contains(QStringLiteral("/lc")) ||
                                   ran.output.contains(QStringLiteral("/lo"))))
            << ran.output.toStdString();
        EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("/RECORDS.DAT")))
            << ran.output.toStdString();
        if (!c.runPrinted)
            continue;
        EXPECT_EQ(ran.status, 1) << ran.output.toStdString();
        const std::vector<Given> given =
            GivenWithRunners(ran.output, {kTeacher, kStudent}, kTeacher);
        ASSERT_EQ(given.size(), 1u) << ran.output.toStdString();
        EXPECT_EQ(given.front().runner.uid, kTeacher.uid) << ran.output.toStdString();
        for (const QString &shell : {QStringLiteral("/bin/bash"), QStringLiteral("/bin/dash")}) {
            const Ran mended = RunIn(shell, given.front().command, kTeacher);
            EXPECT_EQ(mended.status, 0) << mended.output.toStdString();
        }
        EXPECT_TRUE(QFileInfo::exists(net() + QStringLiteral("/RECORDS.DAT")));
        EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("/RECORDS.DAT")));
    }
}

// A class folder before its first lists: its program folder holds the program and no class file.
// The records mend, given that folder directly or through a link, makes nothing there (a
// RECORDS.DAT there no class reads, and the folder would pass for a one-computer class's), and
// make-files then writes the class's lists in the folder above it.
TEST_F(LinksAtClassFilesTest, AProgramFolderWithNoClassFileIsNoRecordsFolder)
{
    const QString program = net() + QStringLiteral("/Program");
    ASSERT_EQ(::symlink(QFile::encodeName(program).constData(),
                        QFile::encodeName(home() + QStringLiteral("/lp")).constData()),
              0);
    ASSERT_EQ(::lchown(QFile::encodeName(home() + QStringLiteral("/lp")).constData(), kTeacher.uid,
                       kTeacher.gid),
              0);
    for (const QString &given : {program, home() + QStringLiteral("/lp")}) {
        SCOPED_TRACE(given.toStdString());
        const Ran ran = RunIn(QStringLiteral("/bin/bash"),
                              Tool(program, QStringLiteral("mend-records"), {given}), kTeacher);
        EXPECT_EQ(ran.status, 1) << ran.output.toStdString();
        EXPECT_TRUE(ran.output.contains(pf::ShellWord(program) +
                                        QStringLiteral(" holds the program and none of a class's "
                                                       "files")))
            << ran.output.toStdString();
        EXPECT_EQ(QDir(program).entryList(QDir::Files | QDir::Hidden),
                  QStringList({QStringLiteral("pemberic"), QStringLiteral("pemberic-class")}))
            << ran.output.toStdString();
    }
    const Ran lists = RunIn(QStringLiteral("/bin/bash"),
                            Tool(program, QStringLiteral("make-files"),
                                 {home() + QStringLiteral("/class-list.txt"), net()}),
                            kTeacher);
    EXPECT_EQ(lists.status, 0) << lists.output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(net() + QStringLiteral("/classes.dat")));
}

} // namespace
} // namespace records_test
