// A folder given to a tool through another account's link, and the words of a tool run by the
// wrong account or on the wrong kind of folder.
//
// A student's link to the class folder, given to the teacher's tools, is followed only as the
// tools' walk follows it; what they print names the class folder by its own path, so that the
// student, pointing the link at another class before the paste, steers nothing. Who runs is said
// before what kind of folder it is, a command for another account is given only where that
// account's own run takes the folder, and no words ask anyone to remove a folder of another's.

#include "given_commands.h"
#include "login_fixture.h"
#include "owned_files.h"
#include "support/test_paths.h"

#include "platform/message_words.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace records_test
{
namespace
{

constexpr gid_t kClass = 63740;
constexpr gid_t kOtherClass = 63745;
const Account kTeacher{63741, 63741, {63741, kClass}};
const Account kStudent{63742, 63742, {63742, kClass}};
const Account kOtherTeacher{63743, 63743, {63743, kOtherClass}};
const Account kOutsider{63744, 63744, {63744}};
const Account kRoot{};
const QStringList kShells = {QStringLiteral("/bin/bash"), QStringLiteral("/bin/dash")};

class AnotherAccountsLinkTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP()
                << "acting as teachers', a student's and an outsider's accounts needs root";
        ASSERT_TRUE(base_.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(base_.path()).constData(), 0755), 0);
        MakeFolder(studentsHome(), kStudent.uid, kStudent.gid, 0755);
        // The student's own install, which a command printed for the student runs.
        MakeFolder(studentsHome() + QStringLiteral("/Pemberic"), kStudent.uid, kStudent.gid, 0755);
        MakeFolder(studentsHome() + QStringLiteral("/Pemberic/Program"), kStudent.uid, kStudent.gid,
                   0755);
        PutToolIn(studentsHome() + QStringLiteral("/Pemberic/Program"), kStudent.uid, kStudent.gid);
        // The teacher's home, with the teacher's own install and plain list.
        MakeFolder(home(), kTeacher.uid, kTeacher.gid, 0755);
        MakeFolder(home() + QStringLiteral("/Pemberic"), kTeacher.uid, kTeacher.gid, 0755);
        MakeFolder(home() + QStringLiteral("/Pemberic/Program"), kTeacher.uid, kTeacher.gid, 0755);
        PutProgram(home() + QStringLiteral("/Pemberic/Program"), kTeacher);
        MakeFolder(outsidersHome(), kOutsider.uid, kOutsider.gid, 0755);
        PutFile(home() + QStringLiteral("/class-list.txt"),
                "class 7 70 Algebra\nstudent 3 - Ida Moss\n", kTeacher.uid, kTeacher.gid, 0644);
        // The teacher's network class, and another class of the teacher's with live records.
        for (const QString &folder : {net(), other()}) {
            MakeFolder(folder, kTeacher.uid, kClass, 02750);
            MakeFolder(folder + QStringLiteral("/Program"), kTeacher.uid, kTeacher.gid, 0755);
            PutProgram(folder + QStringLiteral("/Program"), kTeacher);
        }
        QByteArray fifty;
        for (int student = 1; student <= 50; ++student)
            fifty += Activity("K6", 8, student);
        PutFile(other() + QStringLiteral("/RECORDS.DAT"), fifty, kTeacher.uid, kClass, 0660);
        // A one-computer class of the teacher's, which the class writes.
        MakeFolder(one(), kTeacher.uid, kClass, 02750);
        PutProgram(one(), kTeacher);
        PutFile(one() + QStringLiteral("/STUDENTS.DAT"), RosterRecord("Ann Lee", 1), kTeacher.uid,
                kClass, 0660);
        // A class folder before its first lists or records.
        MakeFolder(bare(), kTeacher.uid, kClass, 02750);
        // Another teacher's live class.
        MakeFolder(phys(), kOtherTeacher.uid, kOtherClass, 02750);
        PutFile(phys() + QStringLiteral("/RECORDS.DAT"), Activity("K6", 5, 1), kOtherTeacher.uid,
                kOtherClass, 0660);
    }

    QString home() const { return base_.filePath(QStringLiteral("teacher")); }
    QString studentsHome() const { return base_.filePath(QStringLiteral("student")); }
    QString net() const { return base_.filePath(QStringLiteral("net")); }
    QString other() const { return base_.filePath(QStringLiteral("other")); }
    QString one() const { return base_.filePath(QStringLiteral("one")); }
    QString phys() const { return base_.filePath(QStringLiteral("phys")); }
    QString bare() const { return base_.filePath(QStringLiteral("bare")); }
    QString outsidersHome() const { return base_.filePath(QStringLiteral("outsider")); }

    // The program (a script will do: the tools know a program by how it begins) and the class
    // tool this build made, the account's, as the install puts them.
    static void PutProgram(const QString &folder, const Account &owner)
    {
        PutFile(folder + QStringLiteral("/pemberic"), "#!/bin/sh\n", owner.uid, owner.gid, 0755);
        PutToolIn(folder, owner.uid, owner.gid);
    }
    QString link() const { return studentsHome() + QStringLiteral("/lc"); }

    // The student's link in its home, `lc`, pointed at `to` (made anew where it is there).
    void PointLink(const QString &to) const
    {
        const QByteArray at = QFile::encodeName(link());
        (void)::unlink(at.constData());
        ASSERT_EQ(::symlink(QFile::encodeName(to).constData(), at.constData()), 0);
        ASSERT_EQ(::lchown(at.constData(), kStudent.uid, kStudent.gid), 0);
    }

    // The class tool of the teacher's own install, which every account here may run, in `mode`
    // on `words`, as typed.
    QString Tool(const QString &mode, const QStringList &words) const
    {
        QString command =
            pf::ShellWord(home() + QStringLiteral("/Pemberic/Program/pemberic-class")) + u' ' +
            mode;
        for (const QString &word : words)
            command += u' ' + pf::ShellWord(word);
        return command;
    }

    // A command as the account types it into `shell`, with its own home as HOME.
    Ran RunIn(const QString &shell, const QString &command, const Account &account,
              const QString &prefix = QString()) const
    {
        QString home = QStringLiteral("/root");
        if (account.uid == kTeacher.uid)
            home = this->home();
        else if (account.uid == kStudent.uid)
            home = studentsHome();
        else if (account.uid == kOutsider.uid)
            home = outsidersHome();
        return RunAs(
            QStringLiteral("export HOME=%1; %2%3").arg(pf::ShellWord(home), prefix, command),
            account, 022, shell);
    }

    QTemporaryDir base_;
};

// The teacher's mend given the student's link to the class folder: the mend acts on the class
// folder the walk reached, says where the link led, and every command it prints names that
// folder by its own path. The student then points the link at another class of the teacher's and
// puts there a file at the name the records went aside to; every printed command, pasted by the
// account it addresses, acts on the class judged: the other class's records stay the same file
// with the same bytes, and the student's records come into the class's own.
TEST_F(AnotherAccountsLinkTest, APrintedCommandActsOnTheClassJudgedWhereverTheLinkPointsAfter)
{
    const QByteArray students = Activity("K6", 7, 1) + Activity("K6", 7, 2);
    for (const QString &shell : kShells) {
        SCOPED_TRACE(shell.toStdString());
        for (const QString &name : QDir(net()).entryList(QDir::Files | QDir::Hidden))
            ASSERT_TRUE(QFile::remove(net() + u'/' + name));
        PutFile(net() + QStringLiteral("/RECORDS.DAT"), students, kStudent.uid, kClass, 0600);
        PointLink(net());
        const Ran mended = RunIn(shell, Tool(QStringLiteral("mend-records"), {link()}), kTeacher);
        ASSERT_EQ(mended.status, 0) << mended.output.toStdString();
        EXPECT_TRUE(mended.output.contains(
            QStringLiteral("%1 is a link of the account %2's, which led to %3")
                .arg(pf::ShellWord(link()), QString::number(kStudent.uid), pf::ShellWord(net()))))
            << mended.output.toStdString();
        const std::vector<Given> given = GivenWithRunners(
            mended.output, {kTeacher, kStudent, kOtherTeacher, kOutsider}, kTeacher);
        ASSERT_FALSE(given.empty()) << mended.output.toStdString();
        QStringList aside;
        for (const QString &name : QDir(net()).entryList(QDir::Files | QDir::Hidden))
            if (name.startsWith(QStringLiteral("RECORDS.DAT.")))
                aside << name;
        ASSERT_EQ(aside.size(), 1) << mended.output.toStdString();

        // The student turns the link to the other class, and puts a file of its own there at
        // the name aside.
        PointLink(other());
        PutFile(other() + u'/' + aside.front(), Activity("K6", 8, 60), kStudent.uid, kClass, 0640);
        const Kept others = KeptAt(other() + QStringLiteral("/RECORDS.DAT"));
        const Kept planted = KeptAt(other() + u'/' + aside.front());
        for (const Given &command : given) {
            EXPECT_FALSE(command.command.contains(link())) << command.command.toStdString();
            const Ran ran = RunIn(shell, command.command, command.runner);
            EXPECT_EQ(ran.status, 0)
                << command.command.toStdString() << ": " << ran.output.toStdString();
        }
        EXPECT_EQ(KeptAt(other() + QStringLiteral("/RECORDS.DAT")), others);
        EXPECT_EQ(KeptAt(other() + u'/' + aside.front()), planted);
        EXPECT_EQ(KeptAt(net() + QStringLiteral("/RECORDS.DAT")).bytes, students);
        ASSERT_EQ(::unlink(QFile::encodeName(other() + u'/' + aside.front()).constData()), 0);
    }
}

// make-files and the install given the student's links: the list is read and the lists are
// written where the walk led, and named there (the links only in the words that say where they
// led); the install the message gives, pasted by the teacher after the student has pointed the
// link at another class, installs into the class's own program folder, and the other class's
// program folder is as it was.
TEST_F(AnotherAccountsLinkTest, MakeFilesAndTheInstallThroughAStudentsLinkNameTheFolderJudged)
{
    PointLink(net());
    const QByteArray toHome = QFile::encodeName(studentsHome() + QStringLiteral("/lh"));
    ASSERT_EQ(::symlink(QFile::encodeName(home()).constData(), toHome.constData()), 0);
    ASSERT_EQ(::lchown(toHome.constData(), kStudent.uid, kStudent.gid), 0);
    // A class folder's program folder given: the lists go into the folder above, which the
    // message gives as a command naming the list and the folder.
    const QString list = studentsHome() + QStringLiteral("/lh/class-list.txt");
    const Ran redirected = RunIn(
        QStringLiteral("/bin/bash"),
        Tool(QStringLiteral("make-files"), {list, link() + QStringLiteral("/Program")}), kTeacher);
    EXPECT_EQ(redirected.status, 1) << redirected.output.toStdString();
    const Ran lists = RunIn(QStringLiteral("/bin/bash"),
                            Tool(QStringLiteral("make-files"), {list, link()}), kTeacher);
    ASSERT_EQ(lists.status, 0) << lists.output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(net() + QStringLiteral("/classes.dat")));
    for (const Ran &ran : {redirected, lists}) {
        EXPECT_TRUE(ran.output.contains(pf::ShellWord(net())) ||
                    ran.output.contains(pf::ShellWord(net() + QStringLiteral("/classes.dat"))))
            << ran.output.toStdString();
        for (const QString &line : ran.output.split(u'\n'))
            EXPECT_TRUE(!line.contains(studentsHome()) || line.contains(QStringLiteral("a link")))
                << ran.output.toStdString();
    }
    // Nothing but the student's links and the student's own install.
    QStringList inStudentsHome =
        QDir(studentsHome()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    inStudentsHome.sort();
    EXPECT_EQ(inStudentsHome, QStringList({QStringLiteral("Pemberic"), QStringLiteral("lc"),
                                           QStringLiteral("lh")}));

    for (const QString &shell : kShells) {
        SCOPED_TRACE(shell.toStdString());
        PointLink(net());
        const Ran install = RunIn(shell, Tool(QStringLiteral("install"), {link()}), kTeacher);
        EXPECT_EQ(install.status, 1) << install.output.toStdString();
        const std::vector<Given> given = GivenWithRunners(
            install.output, {kTeacher, kStudent, kOtherTeacher, kOutsider}, kTeacher);
        ASSERT_EQ(given.size(), 1u) << install.output.toStdString();
        EXPECT_FALSE(given.front().command.contains(link())) << install.output.toStdString();
        PointLink(other());
        const Kept othersProgram = KeptAt(other() + QStringLiteral("/Program/pemberic"));
        const Ran ran = RunIn(shell, given.front().command, given.front().runner);
        EXPECT_EQ(ran.status, 0) << given.front().command.toStdString() << ": "
                                 << ran.output.toStdString();
        EXPECT_TRUE(ran.output.contains(pf::ShellWord(net() + QStringLiteral("/Program/pemberic"))))
            << ran.output.toStdString();
        EXPECT_EQ(KeptAt(other() + QStringLiteral("/Program/pemberic")), othersProgram);
    }
}

// The install of a folder not made yet below the student's link: the folders it makes, and the
// folder named in every line but the words that say where the link led, are below the folder the
// link led to, by its own path. Where the teacher may make them, the install makes them there;
// where they are root's to make (a folder of root's under /srv), root's mkdir and chown, pasted
// by root after the student has pointed the link at a folder of the teacher's, make the folder
// where the install judged it, and nothing appears in the folder the link leads to then.
TEST_F(AnotherAccountsLinkTest, AnInstallOfAFolderNotMadeYetBelowAStudentsLinkNamesItWhereItWillBe)
{
    // No line names the student's home but the words that name the link.
    const auto throughTheLinkOnlyInWords = [&](const Ran &ran) {
        for (const QString &line : ran.output.split(u'\n'))
            EXPECT_TRUE(!line.contains(studentsHome()) || line.contains(QStringLiteral("a link")))
                << ran.output.toStdString();
    };
    PointLink(home() + QStringLiteral("/Pemberic"));
    const QString made = home() + QStringLiteral("/Pemberic/New/Deeper");
    const Ran own =
        RunIn(QStringLiteral("/bin/bash"),
              Tool(QStringLiteral("install"), {link() + QStringLiteral("/New/Deeper")}), kTeacher);
    ASSERT_EQ(own.status, 0) << own.output.toStdString();
    EXPECT_TRUE(own.output.contains(QStringLiteral("a link of the account %1's, which led to %2")
                                        .arg(QString::number(kStudent.uid), pf::ShellWord(made))))
        << own.output.toStdString();
    EXPECT_TRUE(own.output.contains(pf::ShellWord(made + QStringLiteral("/pemberic"))))
        << own.output.toStdString();
    throughTheLinkOnlyInWords(own);
    EXPECT_TRUE(QFileInfo(made + QStringLiteral("/pemberic-class")).isFile());
    QStringList inStudentsHome =
        QDir(studentsHome()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    inStudentsHome.sort();
    EXPECT_EQ(inStudentsHome, QStringList({QStringLiteral("Pemberic"), QStringLiteral("lc")}));
    // A name below the link that holds a link of the student's leading nowhere yet is no folder
    // not made yet: no folder through it is said to be the one judged, and nothing is made where
    // it leads.
    const QString studentsOwn = studentsHome() + QStringLiteral("/own");
    MakeFolder(studentsOwn, kStudent.uid, kStudent.gid, 0755);
    const QByteArray dangling = QFile::encodeName(studentsOwn + QStringLiteral("/New"));
    ASSERT_EQ(::symlink(QFile::encodeName(home() + QStringLiteral("/Pemberic/Made")).constData(),
                        dangling.constData()),
              0);
    ASSERT_EQ(::lchown(dangling.constData(), kStudent.uid, kStudent.gid), 0);
    PointLink(studentsOwn);
    const Ran throughDangling =
        RunIn(QStringLiteral("/bin/bash"),
              Tool(QStringLiteral("install"), {link() + QStringLiteral("/New/Deeper")}), kTeacher);
    EXPECT_EQ(throughDangling.status, 1) << throughDangling.output.toStdString();
    EXPECT_FALSE(throughDangling.output.contains(
        QStringLiteral("which led to %1").arg(pf::ShellWord(studentsOwn + QStringLiteral("/New")))))
        << throughDangling.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(home() + QStringLiteral("/Pemberic/Made")));

    if (!QDir(QStringLiteral("/srv")).exists())
        GTEST_SKIP() << "this computer has no /srv, where root is given a folder to make";
    QTemporaryDir srv(QStringLiteral("/srv/pemberic-link-XXXXXX"));
    ASSERT_TRUE(srv.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(srv.path()).constData(), 0755), 0);
    const QString classes = srv.filePath(QStringLiteral("classes"));
    const QString elsewhere = srv.filePath(QStringLiteral("elsewhere"));
    MakeFolder(classes, 0, 0, 0755);
    MakeFolder(elsewhere, kTeacher.uid, kTeacher.gid, 0755);
    for (const QString &shell : kShells) {
        SCOPED_TRACE(shell.toStdString());
        PointLink(classes);
        const Ran install =
            RunIn(shell, Tool(QStringLiteral("install"), {link() + QStringLiteral("/New/Program")}),
                  kTeacher);
        EXPECT_EQ(install.status, 1) << install.output.toStdString();
        throughTheLinkOnlyInWords(install);
        const std::vector<PrintedCommand> given = CommandsIn(install.output);
        ASSERT_FALSE(given.empty()) << install.output.toStdString();
        PointLink(elsewhere);
        for (const PrintedCommand &command : given) {
            EXPECT_FALSE(command.command.contains(studentsHome())) << command.command.toStdString();
            const bool roots = command.lead.contains(QStringLiteral("Have root make"));
            const Ran ran = RunIn(shell, command.command, roots ? kRoot : kTeacher);
            EXPECT_EQ(ran.status, 0)
                << command.command.toStdString() << ": " << ran.output.toStdString();
        }
        EXPECT_TRUE(QDir(elsewhere).isEmpty());
        struct stat info = {};
        ASSERT_EQ(::lstat(QFile::encodeName(classes + QStringLiteral("/New")).constData(), &info),
                  0);
        EXPECT_EQ(info.st_uid, kTeacher.uid);
        ASSERT_TRUE(QDir(classes + QStringLiteral("/New")).removeRecursively());
    }
}

// make-files given the student's link as its list, pointed at a list of the teacher's: the list
// read is the file the walk found, named by its own path in the command the message gives (the
// class folder's program folder was named, so the lists' own folder is given). The student then
// points the link at another list of the teacher's; the command, pasted by the teacher, writes
// the class's lists from the list judged. A link of the student's as the list in an old class
// folder, which the class may write, is no list of any run: the folder itself is refused, naming
// the command that closes it, and nothing is written.
TEST_F(AnotherAccountsLinkTest, MakeFilesGivenAStudentsLinkAsItsListReadsAndNamesTheListJudged)
{
    const QString list = studentsHome() + QStringLiteral("/list");
    const QString judged = home() + QStringLiteral("/class-list.txt");
    const QString another = home() + QStringLiteral("/other-list.txt");
    PutFile(another, "class 9 90 Biology\nstudent 4 - Eve Park\n", kTeacher.uid, kTeacher.gid,
            0644);
    const auto pointList = [&](const QString &at, const QString &to) {
        const QByteArray native = QFile::encodeName(at);
        (void)::unlink(native.constData());
        ASSERT_EQ(::symlink(QFile::encodeName(to).constData(), native.constData()), 0);
        ASSERT_EQ(::lchown(native.constData(), kStudent.uid, kStudent.gid), 0);
    };
    for (const QString &shell : kShells) {
        SCOPED_TRACE(shell.toStdString());
        for (const QString &name : {QStringLiteral("classes.dat"), QStringLiteral("students.dat"),
                                    QStringLiteral("RECORDS.DAT")})
            (void)QFile::remove(net() + u'/' + name);
        pointList(list, judged);
        const Ran ran = RunIn(
            shell, Tool(QStringLiteral("make-files"), {list, net() + QStringLiteral("/Program")}),
            kTeacher);
        EXPECT_EQ(ran.status, 1) << ran.output.toStdString();
        EXPECT_TRUE(ran.output.contains(
            QStringLiteral("%1 is a link of the account %2's, which led to %3: that file")
                .arg(pf::ShellWord(list), QString::number(kStudent.uid), pf::ShellWord(judged))))
            << ran.output.toStdString();
        const std::vector<Given> given =
            GivenWithRunners(ran.output, {kTeacher, kStudent, kOtherTeacher, kOutsider}, kTeacher);
        ASSERT_EQ(given.size(), 1u) << ran.output.toStdString();
        EXPECT_TRUE(given.front().command.contains(pf::ShellWord(judged)))
            << given.front().command.toStdString();
        EXPECT_FALSE(given.front().command.contains(list)) << given.front().command.toStdString();
        pointList(list, another);
        const Ran pasted = RunIn(shell, given.front().command, given.front().runner);
        EXPECT_EQ(pasted.status, 0)
            << given.front().command.toStdString() << ": " << pasted.output.toStdString();
        const QByteArray classes = KeptAt(net() + QStringLiteral("/classes.dat")).bytes;
        EXPECT_TRUE(classes.contains("Algebra")) << classes.toStdString();
        EXPECT_FALSE(classes.contains("Biology")) << classes.toStdString();
    }

    // The student's link in an old class folder, which the class may write, given with the
    // class folder, or with a program folder, where the command that names the lists' own folder
    // would be given.
    ASSERT_EQ(::chmod(QFile::encodeName(bare()).constData(), 03770), 0);
    const QString inTheClass = bare() + QStringLiteral("/list");
    pointList(inTheClass, judged);
    for (const QString &folder : {bare(), net() + QStringLiteral("/Program")}) {
        for (const QString &shell : kShells) {
            SCOPED_TRACE(folder.toStdString() + " in " + shell.toStdString());
            const Kept classes = KeptAt(net() + QStringLiteral("/classes.dat"));
            const Ran ran =
                RunIn(shell, Tool(QStringLiteral("make-files"), {inTheClass, folder}), kTeacher);
            EXPECT_EQ(ran.status, 1) << ran.output.toStdString();
            // Given as the class folder, the folder is refused; given another folder, the link,
            // in a folder other accounts share, is no list that is read.
            EXPECT_TRUE(
                folder == bare()
                    ? ran.output.contains(
                          QStringLiteral("The class folder %1 lets accounts other than its owner")
                              .arg(pf::ShellWord(bare())))
                    : ran.output.startsWith(QStringLiteral("The list %1 is not read: ")
                                                .arg(pf::ShellWord(inTheClass))))
                << ran.output.toStdString();
            for (const PrintedCommand &command : CommandsIn(ran.output))
                EXPECT_FALSE(command.command.contains(inTheClass)) << command.command.toStdString();
            EXPECT_EQ(
                QDir(bare()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                QStringList({QStringLiteral("list")}));
            EXPECT_EQ(KeptAt(net() + QStringLiteral("/classes.dat")), classes);
        }
    }
}

// A class folder as network class folders now are (2750), the teacher's, its lists written from
// the teacher's list, that holds a link `list` of the student's to the student's own list, made
// while the class could still write the folder. The student's ~/lc leads to the class folder,
// and ~/lc2 to that link. The teacher's make-files, given the list by any of these ways, judges
// it where it really is and reads no word of the student's: it is refused, its words name each
// link of the student's own folder and where it led, and the link in the class folder, which is
// followed no more, and every command it prints, pasted by its addressee in bash
// and dash, leaves the class's lists and records the same files with the same bytes, with no
// student added and no password set.
TEST_F(AnotherAccountsLinkTest, MakeFilesJudgesAListWhereItIsWhateverWayLedThere)
{
    // Away from the test's own folder in /tmp, which everyone shares: below it the walk trusts
    // no folder of a student's, wherever the links lead.
    if (!QDir(QStringLiteral("/srv")).exists())
        GTEST_SKIP() << "this computer has no /srv, where the class and the student's folder go";
    QTemporaryDir srv(QStringLiteral("/srv/pemberic-lists-XXXXXX"));
    ASSERT_TRUE(srv.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(srv.path()).constData(), 0755), 0);
    const QString studentsOwn = srv.filePath(QStringLiteral("student"));
    MakeFolder(studentsOwn, kStudent.uid, kStudent.gid, 0755);
    const QString closed = srv.filePath(QStringLiteral("closed"));
    MakeFolder(closed, 0, 0, 0755);
    MakeFolder(closed + QStringLiteral("/Program"), kTeacher.uid, kTeacher.gid, 0755);
    PutProgram(closed + QStringLiteral("/Program"), kTeacher);
    const QString mine = studentsOwn + QStringLiteral("/mine.txt");
    PutFile(mine, "class 7 70 Algebra\nstudent 3 - Ida Moss\nstudent 4 PWN42 Eve Park\n",
            kStudent.uid, kStudent.gid, 0644);
    const QString inTheClass = closed + QStringLiteral("/list");
    const auto linkOfTheStudents = [](const QString &at, const QString &to) {
        const QByteArray native = QFile::encodeName(at);
        ASSERT_EQ(::symlink(QFile::encodeName(to).constData(), native.constData()), 0);
        ASSERT_EQ(::lchown(native.constData(), kStudent.uid, kStudent.gid), 0);
    };
    linkOfTheStudents(inTheClass, mine);
    ASSERT_EQ(::chown(QFile::encodeName(closed).constData(), kTeacher.uid, kClass), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(closed).constData(), 02750), 0);
    const Ran written = RunIn(
        kShells.front(),
        Tool(QStringLiteral("make-files"), {home() + QStringLiteral("/class-list.txt"), closed}),
        kTeacher);
    ASSERT_EQ(written.status, 0) << written.output.toStdString();
    const QString lc = studentsOwn + QStringLiteral("/lc");
    const QString lc2 = studentsOwn + QStringLiteral("/lc2");
    linkOfTheStudents(lc, closed);
    linkOfTheStudents(lc2, inTheClass);
    const QString student = QString::number(kStudent.uid);
    const auto led = [&](const QString &reached, const QString &link, const QString &to) {
        return (reached == link ? QStringLiteral("%1 is a link").arg(pf::ShellWord(link))
                                : QStringLiteral("%1 was reached through %2, a link")
                                      .arg(pf::ShellWord(reached), pf::ShellWord(link))) +
               QStringLiteral(" of the account %1's, which led to %2: that ")
                   .arg(student, pf::ShellWord(to));
    };
    // The student's link in the class folder, made before it was closed, is followed by nobody.
    const QString listLed =
        QStringLiteral("it is reached through the link %1, which the account %2 made in a folder "
                       "of the account %3's")
            .arg(inTheClass, pf::AccountName(kStudent.uid), pf::AccountName(kTeacher.uid));
    const struct {
        QString way;
        QStringList said;
    } cases[] = {
        {inTheClass, {listLed}},
        {lc + QStringLiteral("/list"),
         {led(lc + QStringLiteral("/list"), lc, closed) + QStringLiteral("folder"), listLed}},
        {lc2, {led(lc2, lc2, inTheClass), listLed}},
    };
    const QStringList files = {QStringLiteral("classes.dat"), QStringLiteral("students.dat"),
                               QStringLiteral("RECORDS.DAT")};
    for (const auto &c : cases) {
        for (const QString &shell : kShells) {
            SCOPED_TRACE(c.way.toStdString() + " in " + shell.toStdString());
            // Each file by inode, names and bytes, and by owner and mode.
            const auto seen = [&] {
                std::vector<std::tuple<Kept, uid_t, mode_t>> all;
                for (const QString &file : files) {
                    struct stat info = {};
                    (void)::lstat(QFile::encodeName(closed + u'/' + file).constData(), &info);
                    all.emplace_back(KeptAt(closed + u'/' + file), info.st_uid, info.st_mode);
                }
                return all;
            };
            const auto were = seen();
            const Ran ran =
                RunIn(shell, Tool(QStringLiteral("make-files"), {c.way, closed}), kTeacher);
            EXPECT_EQ(ran.status, 1) << ran.output.toStdString();
            for (const QString &words : c.said)
                EXPECT_TRUE(ran.output.contains(words)) << ran.output.toStdString();
            // The student's link to the class folder led there, never to the student's list.
            EXPECT_FALSE(ran.output.contains(
                QStringLiteral("%1, a link of the account %2's, which led to %3")
                    .arg(pf::ShellWord(lc), student, pf::ShellWord(mine))))
                << ran.output.toStdString();
            for (const Given &given : GivenWithRunners(
                     ran.output, {kTeacher, kStudent, kOtherTeacher, kOutsider}, kTeacher))
                RunIn(shell, given.command, given.runner);
            EXPECT_TRUE(seen() == were) << ran.output.toStdString();
            EXPECT_FALSE(KeptAt(closed + QStringLiteral("/students.dat")).bytes.contains("Eve"));
        }
    }
}

// A table of words. Who runs is said first, whatever kind the folder is, and a command for
// another account is given only where that account's own run takes the folder: each command
// printed, pasted by its addressee in bash and dash, succeeds. No words ask anyone to remove a
// folder of another's, nor call a student's own home shared; network-mode with its settings at
// a class's RECORDS.DAT (the student's own link there) prints no command that moves it.
TEST_F(AnotherAccountsLinkTest, WhoRunsIsSaidFirstAndEveryCommandGivenIsOneItsAddresseesRunTakes)
{
    // The student's own link at the RECORDS.DAT of a class that has none yet.
    const QString records = bare() + QStringLiteral("/RECORDS.DAT");
    PutFile(studentsHome() + QStringLiteral("/mine.ini"), "", kStudent.uid, kStudent.gid, 0600);
    ASSERT_EQ(::symlink(QFile::encodeName(studentsHome() + QStringLiteral("/mine.ini")).constData(),
                        QFile::encodeName(records).constData()),
              0);
    ASSERT_EQ(::lchown(QFile::encodeName(records).constData(), kStudent.uid, kStudent.gid), 0);
    const QString studentsWord = QString::number(kStudent.uid);
    const QString teachersWord = QString::number(kTeacher.uid);
    const QString throughLink = studentsHome() + QStringLiteral("/lp");
    const struct {
        const char *what;
        Account runner;
        QString command;
        QString prefix;         // before the command: an environment the run is given
        QString first;          // what the message begins with
        QStringList neverSaid;  // in no words of the message
        QStringList neverGiven; // in no command it gives
    } cases[] = {
        {"a student's list mend on a network class folder",
         kStudent,
         Tool(QStringLiteral("mend-list"), {net()}),
         {},
         QStringLiteral("The folder %1 belongs to the account %2,")
             .arg(pf::ShellWord(net()), teachersWord),
         {},
         {QStringLiteral("mend-list")}},
        {"a student's records mend on a network class's program folder",
         kStudent,
         Tool(QStringLiteral("mend-records"), {net() + QStringLiteral("/Program")}),
         {},
         QStringLiteral("The folder %1 belongs to the account %2,")
             .arg(pf::ShellWord(net() + QStringLiteral("/Program")), teachersWord),
         {},
         {QStringLiteral("/Program'"), QStringLiteral("/Program ")}},
        {"a student's make-files on a one-computer class's folder",
         kStudent,
         Tool(QStringLiteral("make-files"), {home() + QStringLiteral("/class-list.txt"), one()}),
         {},
         QStringLiteral("The folder %1 is the account %2's")
             .arg(pf::ShellWord(one()), teachersWord),
         {},
         {QStringLiteral("make-files")}},
        {"an outsider's install into a class folder it may not look into",
         kOutsider,
         Tool(QStringLiteral("install"), {net()}),
         {},
         QStringLiteral("The program cannot be installed into %1.").arg(pf::ShellWord(net())),
         {},
         {pf::ShellWord(net())}},
        {"the teacher's mend through a student's link to another teacher's class",
         kTeacher,
         Tool(QStringLiteral("mend-records"), {throughLink}),
         {},
         {},
         {QStringLiteral("remove the folder"), QStringLiteral("other accounts share")},
         {}},
        {"root's mend through a student's link to another teacher's class",
         kRoot,
         Tool(QStringLiteral("mend-records"), {throughLink}),
         {},
         {},
         {QStringLiteral("remove the folder"), QStringLiteral("other accounts share")},
         {}},
        {"network-mode with its settings at the student's link at a class's RECORDS.DAT",
         kStudent,
         Tool(QStringLiteral("network-mode"), {}),
         QStringLiteral("export PEMBERIC_SETTINGS=%1; ").arg(pf::ShellWord(records)),
         {},
         {},
         {QStringLiteral("mv "), QStringLiteral("RECORDS.DAT")}},
    };
    ASSERT_EQ(::symlink(QFile::encodeName(phys()).constData(),
                        QFile::encodeName(studentsHome() + QStringLiteral("/lp")).constData()),
              0);
    ASSERT_EQ(::lchown(QFile::encodeName(studentsHome() + QStringLiteral("/lp")).constData(),
                       kStudent.uid, kStudent.gid),
              0);
    const QStringList watched = {records,
                                 studentsHome() + QStringLiteral("/mine.ini"),
                                 net() + QStringLiteral("/Program/pemberic"),
                                 phys() + QStringLiteral("/RECORDS.DAT"),
                                 one() + QStringLiteral("/STUDENTS.DAT"),
                                 other() + QStringLiteral("/RECORDS.DAT")};
    for (const auto &c : cases) {
        for (const QString &shell : kShells) {
            SCOPED_TRACE(std::string(c.what) + " in " + shell.toStdString());
            std::vector<Kept> before;
            for (const QString &path : watched)
                before.push_back(KeptAt(path));
            const Ran ran = RunIn(shell, c.command, c.runner, c.prefix);
            EXPECT_EQ(ran.status, 1) << ran.output.toStdString();
            EXPECT_TRUE(ran.output.startsWith(c.first)) << ran.output.toStdString();
            for (const QString &never : c.neverSaid)
                EXPECT_FALSE(ran.output.contains(never)) << ran.output.toStdString();
            // The student's home is said to be the student's, never shared.
            if (ran.output.contains(studentsHome() + QStringLiteral(" of ")))
                EXPECT_TRUE(ran.output.contains(
                    QStringLiteral("%1 of the account %2").arg(studentsHome(), studentsWord)))
                    << ran.output.toStdString();
            for (const Given &given : GivenWithRunners(
                     ran.output, {kTeacher, kStudent, kOtherTeacher, kOutsider}, c.runner)) {
                if (given.command.startsWith(u'#'))
                    continue;
                for (const QString &never : c.neverGiven)
                    EXPECT_FALSE(given.command.contains(never)) << given.command.toStdString();
                const Ran pasted = RunIn(shell, given.command, given.runner);
                EXPECT_EQ(pasted.status, 0)
                    << given.command.toStdString() << ": " << pasted.output.toStdString();
            }
            for (size_t i = 0; i < size_t(watched.size()); ++i)
                EXPECT_EQ(KeptAt(watched[i]), before[i]) << watched[i].toStdString();
        }
    }
}

} // namespace
} // namespace records_test
