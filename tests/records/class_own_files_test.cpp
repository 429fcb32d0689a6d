// The class's own files keep their names, and folders and files are judged by what they hold and
// whose they are, never by a name: a teacher's hard link as a backup of a class file makes no
// mend print a command that takes the class file from its name; a student's folder named
// Program is no one-computer class, while a one-computer class's folder of any name keeps the
// folder above it free of network lists; a student's file named as the program is judged by what
// it holds.

#include "as_account.h"
#include "class_tool_commands.h"
#include "folder_tree.h"
#include "login_fixture.h"
#include "owned_files.h"
#include "written_records.h"

#include "platform/message_words.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace records_test
{
namespace
{

constexpr gid_t kClassGroup = 62450;
const Account kTeacher{62451, 62451, {62451, kClassGroup}};
const Account kStudent{62452, 62452, {62452, kClassGroup}};

const QByteArray kStudents = RosterRecord("Ann Lee", 1) + RosterRecord("Ben Ray", 2);
const QByteArray kRecords = WrittenRecords(0, 3, 99);
const QByteArray kClasses = QByteArray("Algebra").leftJustified(25) + "  60 12";
const QByteArray kNetworkStudents =
    QByteArray("Ann Lee").leftJustified(21) + "1 12" + QByteArray(6, ' ');

QByteArray Read(const QString &file)
{
    QFile opened(file);
    return opened.open(QIODevice::ReadOnly) ? opened.readAll() : QByteArray("(unreadable)");
}

// A class's folder under a temporary one: a one-computer class (the program's folder holds the
// program, its tool and the class's files) or a network class folder (its lists and records, its
// program in Program).
class ClassOwnFilesTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "the class's files are the teacher's account's, which only root may "
                            "act as";
        ASSERT_TRUE(base_.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(base_.path()).constData(), 0755), 0);
        folder_ = base_.path() + QStringLiteral("/maths");
    }

    void makeOneComputerClass()
    {
        MakeFolder(folder_, kTeacher.uid, kClassGroup, 02750);
        program_ = folder_;
        PutProgramIn(program_, kTeacher.uid, kClassGroup);
        PutFile(path("STUDENTS.DAT"), kStudents, kTeacher.uid, kClassGroup, 0640);
        PutFile(path("RECORDS.DAT"), kRecords, kTeacher.uid, kClassGroup, 0660);
    }

    void makeNetworkClass()
    {
        MakeFolder(folder_, kTeacher.uid, kClassGroup, 02750);
        program_ = folder_ + QStringLiteral("/Program");
        MakeFolder(program_, kTeacher.uid, kClassGroup, 02755);
        PutProgramIn(program_, kTeacher.uid, kClassGroup);
        PutFile(path("classes.dat"), kClasses, kTeacher.uid, kClassGroup, 0640);
        PutFile(path("students.dat"), kNetworkStudents, kTeacher.uid, kClassGroup, 0640);
        PutFile(path("RECORDS.DAT"), kRecords, kTeacher.uid, kClassGroup, 0660);
    }

    QString path(const QString &name) const { return QDir(folder_).filePath(name); }
    QString tool() const { return pf::ShellWord(program_ + QStringLiteral("/pemberic-class")); }
    QString mend(const char *mode) const
    {
        return tool() + u' ' + QLatin1String(mode) + u' ' + pf::ShellWord(folder_);
    }

    QTemporaryDir base_{QStringLiteral("/tmp/class-own-files-XXXXXX")};
    QString folder_;
    QString program_;
};

// A teacher backs a class file up with a hard link, which the program refuses (a file of
// several names). The mend of that file reads it, never changing it, carries all it holds into a
// new file of its own, puts the old one aside and removes only the other name, by the command it
// prints; the other layout's mend names nothing of it, and a network list's, which holds no
// records, is no file of the records mend's. Every command printed, run by the teacher it
// addresses, leaves the class file at its own name with all it held, of one name, and a later
// mend finds the class healthy.
TEST_F(ClassOwnFilesTest, ATeachersHardLinkBackupIsCarriedIntoTheClassFileAtItsName)
{
    const struct {
        const char *what;
        bool single;
        const char *file;
        const char *backup;
        std::vector<const char *> mends; // the mend whose file it is not comes first
        bool mended;                     // one of them is the file's own mend
    } cases[] = {
        {"the records of a one-computer class",
         true,
         "RECORDS.DAT",
         "RECORDS.BAK",
         {"mend-list", "mend-records"},
         true},
        {"a one-computer class list",
         true,
         "STUDENTS.DAT",
         "STUDENTS.BAK",
         {"mend-records", "mend-list"},
         true},
        {"a network class list", false, "classes.dat", "Classes.bak", {"mend-records"}, false},
        // Another spelling of the records is never moved aside when it is the class's file.
        {"the records under another spelling",
         true,
         "RECORDS.DAT",
         "records.dat",
         {"mend-records"},
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder_).removeRecursively();
        c.single ? makeOneComputerClass() : makeNetworkClass();
        const QString file = path(QLatin1String(c.file));
        const QByteArray was = Read(file);
        ASSERT_EQ(
            RunAs(
                QStringLiteral("ln %1 %2").arg(pf::ShellWord(file), pf::ShellWord(path(c.backup))),
                kTeacher)
                .status,
            0);
        for (const char *mode : c.mends) {
            SCOPED_TRACE(mode);
            const Ran ran = RunAs(mend(mode), kTeacher);
            for (const QString &command : GivenCommands(ran.output)) {
                EXPECT_FALSE(command.startsWith(QStringLiteral("rm")) &&
                             command.contains(pf::ShellWord(file)))
                    << ran.output.toStdString();
                const Ran pasted = RunAs(command, kTeacher);
                EXPECT_EQ(pasted.status, 0) << command.toStdString() << "\n"
                                            << pasted.output.toStdString();
            }
            EXPECT_EQ(Read(file), was) << ran.output.toStdString();
            EXPECT_EQ(Read(path("RECORDS.DAT")), kRecords) << ran.output.toStdString();
            // The file's own mend removes the backup's name itself, as the teacher gave it.
            if (c.mended && mode == c.mends.back())
                EXPECT_TRUE(GivenCommands(ran.output)
                                .contains(QStringLiteral("rm -- ") +
                                          pf::ShellWord(path(QLatin1String(c.backup)))))
                    << ran.output.toStdString();
        }
        struct stat info;
        ASSERT_EQ(::lstat(QFile::encodeName(file).constData(), &info), 0);
        // The mend of the file leaves one name at it, and no backup name; the records mend
        // leaves a list as it is.
        EXPECT_EQ(info.st_nlink, c.mended ? 1u : 2u);
        EXPECT_EQ(QFileInfo::exists(path(c.backup)),
                  !c.mended && QString::fromLatin1(c.backup) != QLatin1String(c.file));
        for (const char *mode : c.mends) {
            const Ran again = RunAs(mend(mode), kTeacher);
            EXPECT_EQ(again.status, 0) << again.output.toStdString();
            EXPECT_EQ(GivenCommands(again.output), QStringList()) << again.output.toStdString();
        }
    }
}

// The class's records file with another name in a folder the mend does not look in (the
// teacher's own, on the same disk): the class's saves never stay with it. The mend reads it,
// carries every record into a new file at the class's name, and says that the other name keeps
// the old file for whoever holds it, giving the find that looks for it; nothing printed removes
// or moves the class's name, and the class saves to its new file.
TEST_F(ClassOwnFilesTest, AClassFilesOtherNameElsewhereHoldsNoSaveOfTheClass)
{
    makeNetworkClass();
    const QString elsewhere = base_.path() + QStringLiteral("/kept");
    MakeFolder(elsewhere, kTeacher.uid, kTeacher.gid, 0700);
    ASSERT_EQ(RunAs(QStringLiteral("ln %1 %2")
                        .arg(pf::ShellWord(path("RECORDS.DAT")),
                             pf::ShellWord(elsewhere + "/RECORDS.DAT")),
                    kTeacher)
                  .status,
              0);
    const Ran ran = RunAs(mend("mend-records"), kTeacher);
    EXPECT_EQ(ran.status, 0) << ran.output.toStdString();
    EXPECT_TRUE(ran.output.contains(QStringLiteral("Every record it holds is in RECORDS.DAT now")))
        << ran.output.toStdString();
    EXPECT_FALSE(ran.output.contains(QStringLiteral("needs no more"))) << ran.output.toStdString();
    // The find finds the other name (it says so of each folder it may not enter, and ends 1 for
    // them).
    for (const QString &command : GivenCommands(ran.output)) {
        EXPECT_FALSE(command.startsWith(QStringLiteral("rm"))) << ran.output.toStdString();
        EXPECT_TRUE(command.startsWith(QStringLiteral("find"))) << command.toStdString();
        const Ran pasted = RunAs(command, kTeacher);
        EXPECT_TRUE(pasted.output.contains(elsewhere + QStringLiteral("/RECORDS.DAT")))
            << command.toStdString() << "\n"
            << pasted.output.toStdString();
    }
    EXPECT_EQ(Read(path("RECORDS.DAT")), kRecords);
    struct stat info;
    ASSERT_EQ(::lstat(QFile::encodeName(path("RECORDS.DAT")).constData(), &info), 0);
    EXPECT_EQ(info.st_nlink, 1u);
    EXPECT_EQ(info.st_uid, kTeacher.uid);
}

// A student's file named as the program, beside a network class's files and holding records the
// class lacks, is named with its take-in like a file of any other name, and the take-in brings
// them in; the teacher then moves the student's file out of the class folder; the class's own
// program beside it is passed over.
TEST_F(ClassOwnFilesTest, AStudentsFileNamedAsTheProgramIsJudgedByWhatItHolds)
{
    makeNetworkClass();
    const QByteArray lacking = WrittenRecords(500, 5, 99);
    ASSERT_EQ(BeforeTheFolderWasClosed(
                  folder_,
                  QStringLiteral("cd %1 && printf %2 > pemberic && chmod 640 pemberic")
                      .arg(pf::ShellWord(folder_), QString::fromLatin1(lacking)),
                  kStudent)
                  .status,
              0);
    const Ran ran = RunAs(mend("mend-records"), kTeacher);
    EXPECT_EQ(ran.status, 0) << ran.output.toStdString();
    EXPECT_TRUE(ran.output.contains(QStringLiteral("holds 5 records RECORDS.DAT lacks")))
        << ran.output.toStdString();
    // Its take-in, then the teacher's move of the student's file out of the class folder.
    const QStringList printed = GivenCommands(ran.output);
    ASSERT_EQ(printed.size(), 2) << ran.output.toStdString();
    EXPECT_TRUE(printed.front().endsWith(QStringLiteral("--take-in pemberic")))
        << printed.front().toStdString();
    EXPECT_TRUE(printed.back().startsWith(QStringLiteral("mv -n -T -- ") +
                                          pf::ShellWord(path("pemberic")) + QStringLiteral(" ~/")))
        << printed.back().toStdString();
    for (const QString &command : printed)
        EXPECT_EQ(RunAs(InOwnHome(command, kTeacher), kTeacher).status, 0) << command.toStdString();
    EXPECT_EQ(Read(path("RECORDS.DAT")), kRecords + lacking);
    EXPECT_FALSE(QFile::exists(path("pemberic")));
    EXPECT_TRUE(QFile::exists(program_ + QStringLiteral("/pemberic")));
}

// A student's file of records with a second name at the tool's name, pemberic-class, in the class
// folder: the tool's name is one of the class's own, which stays, so no command the mend prints
// removes it, and what the teacher pastes leaves a file at that name; the name the student gave
// beside it is the one removed.
TEST_F(ClassOwnFilesTest, NoCommandRemovesTheToolsName)
{
    makeNetworkClass();
    const QByteArray lacking = WrittenRecords(500, 5, 99);
    ASSERT_EQ(
        BeforeTheFolderWasClosed(folder_,
                                 QStringLiteral("cd %1 && printf %2 > notes && chmod 640 "
                                                "notes && ln notes pemberic-class")
                                     .arg(pf::ShellWord(folder_), QString::fromLatin1(lacking)),
                                 kStudent)
            .status,
        0);
    const Ran ran = RunAs(mend("mend-records"), kTeacher);
    const QString tool = pf::ShellWord(path(QStringLiteral("pemberic-class")));
    EXPECT_TRUE(ran.output.contains(tool)) << ran.output.toStdString();
    for (const QString &command : GivenCommands(ran.output)) {
        EXPECT_FALSE(command.startsWith(QStringLiteral("rm")) && command.contains(tool))
            << ran.output.toStdString();
        if (!command.startsWith(QStringLiteral("find")))
            RunAs(command, kTeacher);
    }
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("pemberic-class"))))
        << ran.output.toStdString();
    // The name the student gave beside it is the one that goes.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("notes")))) << ran.output.toStdString();
}

// The same at the tool's name, where the file's other name is outside the class folder (in a
// folder of the student's own, on the same disk) and it holds records the class lacks: the mend
// says the tool's name is one of the class's own, which stays whatever the printed find finds,
// and no command it prints removes it.
TEST_F(ClassOwnFilesTest, TheToolsNameStaysWhereTheOtherNameIsElsewhere)
{
    makeNetworkClass();
    const QString mine = base_.path() + QStringLiteral("/student");
    MakeFolder(mine, kStudent.uid, kStudent.gid, 0755);
    PutFile(mine + QStringLiteral("/notes"), WrittenRecords(500, 5, 99), kStudent.uid, kClassGroup,
            0640);
    const QString tool = pf::ShellWord(path(QStringLiteral("pemberic-class")));
    ASSERT_EQ(
        BeforeTheFolderWasClosed(
            folder_,
            QStringLiteral("ln %1 %2").arg(pf::ShellWord(mine + QStringLiteral("/notes")), tool),
            kStudent)
            .status,
        0);
    const Ran ran = RunAs(mend("mend-records"), kTeacher);
    EXPECT_EQ(ran.status, 0) << ran.output.toStdString();
    EXPECT_TRUE(ran.output.contains(QStringLiteral("%1 is one of the class's own names, which "
                                                   "stays whatever is found")
                                        .arg(tool)))
        << ran.output.toStdString();
    EXPECT_FALSE(ran.output.contains(QStringLiteral("a name the class needs no more")))
        << ran.output.toStdString();
    for (const QString &command : GivenCommands(ran.output))
        EXPECT_FALSE(command.startsWith(QStringLiteral("rm")) && command.contains(tool))
            << ran.output.toStdString();
}

// make-files judges the folders in the folder it is given by what they hold and whose they are:
// a student's folder named Program, holding a script named as the program and a class list, is
// no one-computer class, and the lists are written; a one-computer class's folder of any name
// (with its list alone, before its first record) keeps the folder above it free of network
// lists, whoever runs make-files there, and nothing is written.
TEST_F(ClassOwnFilesTest, MakeFilesJudgesTheFoldersBelowByWhatTheyHoldAndWhoseTheyAre)
{
    const QString list = base_.path() + QStringLiteral("/class-list.txt");
    PutFile(list, "class 12 60 Algebra\nstudent 1 - Ann Lee\n", 0, 0, 0644);

    // The teacher's class folder, before its program is installed, where a student made (before
    // it was closed) a folder Program of the student's own files.
    MakeFolder(folder_, kTeacher.uid, kClassGroup, 02750);
    program_ = base_.path() + QStringLiteral("/tool");
    MakeFolder(program_, 0, 0, 0755);
    PutProgramIn(program_, 0, 0);
    const QString make = tool() + QStringLiteral(" make-files ") + pf::ShellWord(list) + u' ';
    ASSERT_EQ(BeforeTheFolderWasClosed(
                  folder_,
                  QStringLiteral("cd %1 && mkdir Program && printf '#!/bin/sh\\n' > "
                                 "Program/pemberic && chmod 755 Program/pemberic && printf %2 > "
                                 "Program/STUDENTS.DAT")
                      .arg(pf::ShellWord(folder_),
                           pf::ShellWord(QString::fromLatin1(RosterRecord("Sam", 1)))),
                  kStudent)
                  .status,
              0);
    const Ran listed = RunAs(make + pf::ShellWord(folder_), kTeacher);
    EXPECT_EQ(listed.status, 0) << listed.output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(path("classes.dat"))) << listed.output.toStdString();

    // A one-computer class in a folder of another name, with its list alone; above it a folder
    // of the teacher's and root's own.
    const QString courses = base_.path() + QStringLiteral("/courses");
    MakeFolder(courses, kTeacher.uid, kTeacher.gid, 0755);
    for (const QString &above : {courses, base_.path()}) {
        const QString one = above + QStringLiteral("/algebra-one");
        MakeFolder(one, kTeacher.uid, kClassGroup, 02750);
        PutProgramIn(one, kTeacher.uid, kClassGroup);
        PutFile(one + QStringLiteral("/STUDENTS.DAT"), kStudents, kTeacher.uid, kClassGroup, 0640);
    }
    const struct {
        const char *what;
        QString folder;
        Account runner;
    } cases[] = {{"the teacher's folder above it", courses, kTeacher},
                 {"root's folder above it", base_.path(), Account{}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Ran ran = RunAs(make + pf::ShellWord(c.folder), c.runner);
        EXPECT_EQ(ran.status, 1) << ran.output.toStdString();
        EXPECT_TRUE(ran.output.contains(pf::ShellWord(c.folder + QStringLiteral("/algebra-one")) +
                                        QStringLiteral(" is a one-computer class's folder")))
            << ran.output.toStdString();
        EXPECT_FALSE(QFileInfo::exists(c.folder + QStringLiteral("/classes.dat")));
        EXPECT_FALSE(QFileInfo::exists(c.folder + QStringLiteral("/students.dat")));
    }

    // A folder of the teacher's that the teacher may not write, which holds no lists: none are
    // said to be as they were.
    const QString closed = base_.path() + QStringLiteral("/closed");
    MakeFolder(closed, kTeacher.uid, kClassGroup, 0555);
    const Ran refused = RunAs(make + pf::ShellWord(closed), kTeacher);
    EXPECT_EQ(refused.status, 1) << refused.output.toStdString();
    EXPECT_TRUE(refused.output.contains(pf::ShellWord(closed) +
                                        QStringLiteral(" holds no class lists yet")))
        << refused.output.toStdString();
    EXPECT_FALSE(refused.output.contains(QStringLiteral("old lists")))
        << refused.output.toStdString();
}

} // namespace
} // namespace records_test
