// What lies beside a healthy class (the program and its tool, a copy of a system binary, notes,
// random bytes, files with one entry the program could not have written, a torn last entry) is
// never taken for records or students: the teacher's mends name none of it with a take-in, every
// command they print leaves the class's files as they were, and a take-in of any of it typed by
// hand is refused, saying why. Every other file of the class folder, whatever its name, is judged
// by what it holds, and one the class lacks records of is named with the take-in that brings in
// what it can. A one-computer class's folder is that class's, whatever lies above it.

#include "as_account.h"
#include "class_tool_commands.h"
#include "folder_tree.h"
#include "login_fixture.h"
#include "owned_files.h"
#include "written_records.h"

#include "platform/message_words.h"
#include "platform/recordfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace records_test
{
namespace
{

constexpr gid_t kClassGroup = 62400;
const Account kTeacher{62401, 62401, {62401, kClassGroup}};

// The class's students and records, as the program writes them.
// Every number kRecords holds records of has its name: a list that lacked one would need mending.
const QByteArray kStudents =
    RosterRecord("Ann Lee", 1) + RosterRecord("Ben Ray", 2) + RosterRecord("Cy Dow", 3);
const QByteArray kRecords = WrittenRecords(0, 3, 99);

// A layout of a healthy class: where its records are, where its program is, and whether it keeps
// the one computer's list.
struct Layout {
    const char *name;
    bool single;
};

class BesideTheClassTest : public ::testing::TestWithParam<Layout>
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
        if (GetParam().single) {
            // The docs' one-computer layout: the program's folder holds the program, its tool
            // and the class's files.
            MakeFolder(folder_, kTeacher.uid, kClassGroup, 02750);
            program_ = folder_;
            PutFile(path("STUDENTS.DAT"), kStudents, kTeacher.uid, kClassGroup, 0640);
        } else {
            MakeFolder(folder_, kTeacher.uid, kClassGroup, 02750);
            program_ = folder_ + QStringLiteral("/Program");
            MakeFolder(program_, kTeacher.uid, kClassGroup, 02755);
            PutFile(path("classes.dat"), QByteArray("Algebra").leftJustified(25) + "  60 12",
                    kTeacher.uid, kClassGroup, 0640);
            PutFile(path("students.dat"),
                    QByteArray("Ann Lee").leftJustified(21) + "1 12" + QByteArray(6, ' '),
                    kTeacher.uid, kClassGroup, 0640);
            // The program's files in the class folder too, as a teacher may leave them.
            PutProgramIn(folder_, kTeacher.uid, kClassGroup);
        }
        PutProgramIn(program_, kTeacher.uid, kClassGroup);
        PutFile(path("RECORDS.DAT"), kRecords, kTeacher.uid, kClassGroup, 0660);
    }

    QString path(const QString &name) const { return QDir(folder_).filePath(name); }
    QString tool() const { return pf::ShellWord(program_ + QStringLiteral("/pemberic-class")); }
    QString mend(const char *mode) const
    {
        return tool() + u' ' + QLatin1String(mode) + u' ' + pf::ShellWord(folder_);
    }
    QStringList mends() const
    {
        return GetParam().single ? QStringList{mend("mend-records"), mend("mend-list")}
                                 : QStringList{mend("mend-records")};
    }
    static QByteArray Read(const QString &file)
    {
        QFile opened(file);
        return opened.open(QIODevice::ReadOnly) ? opened.readAll() : QByteArray("(unreadable)");
    }
    // The class's files as they are.
    QByteArray classFiles() const
    {
        return Read(path("RECORDS.DAT")) + '|' +
               (GetParam().single ? Read(path("STUDENTS.DAT")) : QByteArray());
    }

    QTemporaryDir base_{QStringLiteral("/tmp/beside-class-XXXXXX")};
    QString folder_;
    QString program_;
};

INSTANTIATE_TEST_SUITE_P(Layouts, BesideTheClassTest,
                         ::testing::Values(Layout{"OneComputer", true},
                                           Layout{"NetworkClassFolder", false}),
                         [](const auto &info) { return std::string(info.param.name); });

QByteArray RandomBytes(int size)
{
    std::mt19937 random(124);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(random());
    return bytes;
}

// Each file that lies beside a healthy class, and why a take-in of it takes nothing.
struct Beside {
    const char *name;
    QByteArray bytes; // empty: a copy of /bin/ls
    mode_t mode;
    const char *refusal; // what its take-in says; empty where it is taken in and adds nothing
};

TEST_P(BesideTheClassTest, NothingBesideTheClassIsTakenForRecordsOrStudents)
{
    const QByteArray lacking = WrittenRecord(500, 99);
    const QByteArray notes = "Monday: unit 3 test.\nBring calculators; Ann is away on Friday.\n";
    const Beside beside[] = {
        {"ls", QByteArray(), 0755, "is a program"},
        {"ls-copy", QByteArray(), 0644, "is a program"},
        {"notes.txt", notes + notes, 0644, "is none the program writes"},
        {"noise.bin", RandomBytes(4000), 0644, "is none the program writes"},
        // Entries in the class's layouts that no writer makes, and nothing else (one among
        // entries the program writes strands none of them: mend_records_test.cpp).
        {"RECORDS.DAT.mine", QByteArray(lacking).replace(4, 2, "00").repeated(2), 0640,
         "its student, 00, is not 1 to 99"},
        {"STUDENTS.DAT.mine",
         RosterRecord("Cy Dow", 3).replace(21, 2, "00") +
             RosterRecord("Dee", 4).replace(21, 2, "0 "),
         0640, "its number, 00, is not 1 to 99"},
        // The class's own records and students again, and a torn last entry.
        {"RECORDS.DAT.torn", kRecords + lacking.left(9), 0640, ""},
        {"STUDENTS.DAT.torn", kStudents + "Cy", 0640, ""},
    };
    for (const Beside &file : beside) {
        if (file.bytes.isEmpty()) {
            ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/ls"), path(QLatin1String(file.name))));
            ASSERT_EQ(::chown(QFile::encodeName(path(QLatin1String(file.name))).constData(),
                              kTeacher.uid, kClassGroup),
                      0);
            ASSERT_EQ(
                ::chmod(QFile::encodeName(path(QLatin1String(file.name))).constData(), file.mode),
                0);
        } else {
            PutFile(path(QLatin1String(file.name)), file.bytes, kTeacher.uid, kClassGroup,
                    file.mode);
        }
    }
    const QByteArray before = classFiles();
    for (const QString &command : mends()) {
        SCOPED_TRACE(command.toStdString());
        const Ran ran = RunAs(command, kTeacher);
        EXPECT_EQ(ran.status, 0) << ran.output.toStdString();
        EXPECT_TRUE(ran.output.contains(QStringLiteral("needs no mending")) ||
                    ran.output.contains(QStringLiteral("nothing needs mending")))
            << ran.output.toStdString();
        EXPECT_FALSE(ran.output.contains(QStringLiteral("--take-in"))) << ran.output.toStdString();
        for (const char *program : {"pemberic", "pemberic-class", "ls", "ls-copy"})
            EXPECT_FALSE(ran.output.contains(path(QLatin1String(program)) + QStringLiteral(" (")))
                << program << ": " << ran.output.toStdString();
        // Every command printed, run as printed, leaves the class's files as they were.
        for (const QString &printed : GivenCommands(ran.output)) {
            SCOPED_TRACE(printed.toStdString());
            RunAs(printed, kTeacher);
            EXPECT_EQ(classFiles(), before);
        }
    }
    // A take-in typed by hand, of each, brings in nothing, and says why.
    for (const Beside &file : beside) {
        for (const char *mode : {"mend-records", "mend-list"}) {
            if (!GetParam().single && QLatin1String(mode) == QLatin1String("mend-list"))
                continue;
            SCOPED_TRACE(std::string(mode) + " --take-in " + file.name);
            const Ran ran = RunAs(
                mend(mode) + QStringLiteral(" --take-in ") + QLatin1String(file.name), kTeacher);
            EXPECT_EQ(classFiles(), before) << ran.output.toStdString();
            const bool ofItsKind = QByteArray(file.name).startsWith(
                QLatin1String(mode) == QLatin1String("mend-list") ? "STUDENTS" : "RECORDS");
            if (!*file.refusal && ofItsKind) {
                EXPECT_EQ(ran.status, 0) << ran.output.toStdString();
                EXPECT_TRUE(ran.output.contains(QStringLiteral("torn last entry")) ||
                            ran.output.contains(QStringLiteral("no student of a list")))
                    << ran.output.toStdString();
                continue;
            }
            EXPECT_EQ(ran.status, 1) << ran.output.toStdString();
            EXPECT_TRUE(ran.output.contains(QStringLiteral("were not taken in")))
                << ran.output.toStdString();
            if (*file.refusal && ofItsKind) {
                EXPECT_TRUE(ran.output.contains(QLatin1String(file.refusal)))
                    << ran.output.toStdString();
            }
        }
    }
}

// Every file of the class folder other than the class's own at their own names is judged by what
// it holds, whatever its spelling: records the class lacks at the names of the class's other
// files (the diagnostic file, a list, another spelling of one) are named with their take-in,
// which brings them in.
TEST_P(BesideTheClassTest, RecordsAtTheClasssOtherNamesAreNamedAndComeIn)
{
    const QByteArray lacking = WrittenRecords(1000, 5, 99);
    const QStringList names =
        GetParam().single
            ? QStringList{QStringLiteral("Diag.dat"), QStringLiteral("diag.DAT"),
                          QStringLiteral("classes.dat"), QStringLiteral("students.dat")}
            : QStringList{QStringLiteral("Diag.dat"), QStringLiteral("diag.DAT"),
                          QStringLiteral("classes.dat"), QStringLiteral("STUDENTS.DAT"),
                          QStringLiteral("Students.dat")};
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile::remove(path(QStringLiteral("RECORDS.DAT")));
        PutFile(path(QStringLiteral("RECORDS.DAT")), kRecords, kTeacher.uid, kClassGroup, 0660);
        const QByteArray was = Read(path(name));
        QFile::remove(path(name));
        PutFile(path(name), lacking, kTeacher.uid, kClassGroup, 0640);
        const Ran ran = RunAs(mend("mend-records"), kTeacher);
        EXPECT_EQ(ran.status, 0) << ran.output.toStdString();
        EXPECT_TRUE(ran.output.contains(QStringLiteral("holds 5 records RECORDS.DAT lacks")))
            << ran.output.toStdString();
        const QStringList printed = GivenCommands(ran.output);
        ASSERT_EQ(printed.size(), 1) << ran.output.toStdString();
        EXPECT_TRUE(printed.front().endsWith(QStringLiteral("--take-in ") + pf::ShellWord(name)))
            << printed.front().toStdString();
        const Ran took = RunAs(printed.front(), kTeacher);
        EXPECT_EQ(took.status, 0) << took.output.toStdString();
        EXPECT_EQ(Read(path(QStringLiteral("RECORDS.DAT"))), kRecords + lacking);
        QFile::remove(path(name));
        if (was != "(unreadable)")
            PutFile(path(name), was, kTeacher.uid, kClassGroup, 0640);
    }
}

// A file that holds more records RECORDS.DAT lacks than it has room for is named with the take-in
// that brings in what fits, saying how many stay out and where.
TEST_P(BesideTheClassTest, AFileOfMoreThanThereIsRoomForIsNamedWithItsTakeIn)
{
    if (GetParam().single)
        GTEST_SKIP() << "one layout is enough for a file near the bound";
    const qint64 room = 30;
    const qint64 held = (pf::kMaxRecordFileBytes - (qint64(4) << 20)) / 25 - room;
    QFile::remove(path(QStringLiteral("RECORDS.DAT")));
    PutFile(path(QStringLiteral("RECORDS.DAT")), WrittenRecords(0, held, 99), kTeacher.uid,
            kClassGroup, 0660);
    PutFile(path(QStringLiteral("RECORDS.DAT.mine")), WrittenRecords(held, 50, 99), kTeacher.uid,
            kClassGroup, 0640);
    const Ran ran = RunAs(mend("mend-records"), kTeacher);
    EXPECT_EQ(ran.status, 0) << ran.output.left(3000).toStdString();
    EXPECT_TRUE(ran.output.contains(QStringLiteral("has room for 30 records more")))
        << ran.output.left(3000).toStdString();
    EXPECT_TRUE(ran.output.contains(QStringLiteral("the oldest 20 records out")))
        << ran.output.left(3000).toStdString();
    const QStringList printed = GivenCommands(ran.output);
    ASSERT_EQ(printed.size(), 1) << ran.output.left(3000).toStdString();
    EXPECT_TRUE(printed.front().endsWith(QStringLiteral("--take-in RECORDS.DAT.mine")));
    const Ran took = RunAs(printed.front(), kTeacher);
    EXPECT_EQ(took.status, 0) << took.output.left(3000).toStdString();
    const qint64 size = QFileInfo(path(QStringLiteral("RECORDS.DAT"))).size();
    EXPECT_GE(size, (held + room) * 25);
    EXPECT_LE(size, pf::kMaxRecordFileBytes);
}

// The sweep of the folder that ends a take-in never gives an rm of another spelling of the class's
// file (a student's file linked in as records.dat beside RECORDS.DAT, which the mend puts aside),
// and the mend never moves another account's file of two names off a scratch name of its own.
TEST_P(BesideTheClassTest, TheSweepNeitherRemovesASpellingNorMovesAnotherAccountsFile)
{
    if (GetParam().single)
        GTEST_SKIP() << "no student may make a file in the program's folder";
    const Account ann{62402, 62402, {62402, kClassGroup}};
    const QByteArray lacking = WrittenRecord(700, 99);
    PutFile(path(QStringLiteral("kept")), lacking, kTeacher.uid, kClassGroup, 0640);
    // Made before the folder was closed.
    ASSERT_EQ(BeforeTheFolderWasClosed(
                  folder_,
                  QStringLiteral("cd %1 && printf %2 > mine && chmod 640 mine && ln mine "
                                 "records.dat && printf %2 > theirs && chmod 640 theirs && "
                                 "ln theirs .RECORDS.DAT.new-zzzzzzzzzz")
                      .arg(pf::ShellWord(folder_), QString::fromLatin1(WrittenRecord(800, 99))),
                  ann)
                  .status,
              0);
    // The take-in names the other spelling and gives the mend, taking nothing in.
    const Ran took = RunAs(mend("mend-records") + QStringLiteral(" --take-in kept"), kTeacher);
    EXPECT_EQ(took.status, 1) << took.output.toStdString();
    EXPECT_TRUE(took.output.contains(path(QStringLiteral("records.dat"))))
        << took.output.toStdString();
    for (const QString &printed : GivenCommands(took.output))
        EXPECT_FALSE(printed.startsWith(QStringLiteral("rm")) &&
                     printed.contains(QStringLiteral("records.dat")))
            << took.output.toStdString();
    EXPECT_EQ(Read(path(QStringLiteral("RECORDS.DAT"))), kRecords);
    // The mend, which may move its own stopped run's file of two names aside, leaves Ann's.
    const Ran mended = RunAs(mend("mend-records"), kTeacher);
    EXPECT_EQ(mended.status, 0) << mended.output.toStdString();
    EXPECT_EQ(RunAs(mend("mend-records") + QStringLiteral(" --take-in kept"), kTeacher).status, 0);
    EXPECT_EQ(Read(path(QStringLiteral("RECORDS.DAT"))), kRecords + lacking);
    struct stat info;
    EXPECT_EQ(
        ::lstat(QFile::encodeName(path(QStringLiteral(".RECORDS.DAT.new-zzzzzzzzzz"))).constData(),
                &info),
        0)
        << mended.output.toStdString();
}

// The docs' one-computer class, ~/Pemberic/Program: make-files and move-class given it (or the
// folder above it) as the folder of the network lists refuse it as a one-computer class's folder,
// writing nothing there nor above it, not even a lock; and with network lists above it (a paste of
// the command an earlier build printed), it is still that class's folder to its mends.
TEST(OneComputerClassFolder, IsNeverTakenForANetworkProgramFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the class's files are the teacher's account's, which only root may act "
                        "as";
    QTemporaryDir base(QStringLiteral("/tmp/one-computer-XXXXXX"));
    ASSERT_TRUE(base.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    const QString home = base.path() + QStringLiteral("/teacher");
    const QString pemberic = home + QStringLiteral("/Pemberic");
    const QString program = pemberic + QStringLiteral("/Program");
    const QString other = base.path() + QStringLiteral("/other");
    MakeFolder(home, kTeacher.uid, kTeacher.gid, 0750);
    MakeFolder(pemberic, kTeacher.uid, kTeacher.gid, 0755);
    for (const QString &folder : {program, other}) {
        MakeFolder(folder, kTeacher.uid, kClassGroup, 02750);
        PutProgramIn(folder, kTeacher.uid, kClassGroup);
        PutFile(folder + QStringLiteral("/STUDENTS.DAT"), kStudents, kTeacher.uid, kClassGroup,
                0640);
        PutFile(folder + QStringLiteral("/RECORDS.DAT"), kRecords, kTeacher.uid, kClassGroup, 0660);
    }
    PutFile(home + QStringLiteral("/class-list.txt"), "class 12 60 Algebra\nstudent 1 - Ann Lee\n",
            kTeacher.uid, kTeacher.gid, 0600);
    const QString tool = pf::ShellWord(program + QStringLiteral("/pemberic-class"));
    const auto entries = [&] {
        return QDir(pemberic).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                        QDir::NoDotAndDotDot) +
               QDir(program).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                       QDir::NoDotAndDotDot);
    };
    const auto treeBefore = Tree(pemberic);
    const QStringList before = entries();
    for (const QString &command :
         {tool + QStringLiteral(" make-files ") + pf::ShellWord(home + "/class-list.txt") + u' ' +
              pf::ShellWord(program),
          tool + QStringLiteral(" move-class ") + pf::ShellWord(other) +
              QStringLiteral(" 12 60 Algebra ") + pf::ShellWord(program),
          // The folder above it, which would make it a network class's program folder.
          tool + QStringLiteral(" make-files ") + pf::ShellWord(home + "/class-list.txt") + u' ' +
              pf::ShellWord(pemberic)}) {
        SCOPED_TRACE(command.toStdString());
        const Ran ran = RunAs(command, kTeacher);
        EXPECT_EQ(ran.status, 1) << ran.output.toStdString();
        EXPECT_TRUE(ran.output.contains(QStringLiteral("is a one-computer class's folder")))
            << ran.output.toStdString();
        EXPECT_TRUE(ran.output.contains(QStringLiteral("/mnt/maths")) &&
                    ran.output.contains(QStringLiteral("Network mode")))
            << ran.output.toStdString();
        EXPECT_FALSE(ran.output.contains(pf::ShellWord(pemberic) + u' ') ||
                     ran.output.contains(pf::ShellWord(pemberic) + u'\n'))
            << ran.output.toStdString();
        for (const QString &printed : GivenCommands(ran.output))
            RunAs(printed, kTeacher);
        EXPECT_EQ(entries(), before);
        EXPECT_EQ(Tree(pemberic), treeBefore);
    }
    // Network lists above it, as the earlier build's printed command wrote them.
    PutFile(pemberic + QStringLiteral("/classes.dat"),
            QByteArray("Algebra").leftJustified(25) + "  60 12", kTeacher.uid, kTeacher.gid, 0640);
    for (const char *mode : {"mend-list", "mend-records"}) {
        SCOPED_TRACE(mode);
        const Ran ran =
            RunAs(tool + u' ' + QLatin1String(mode) + u' ' + pf::ShellWord(program), kTeacher);
        EXPECT_EQ(ran.status, 0) << ran.output.toStdString();
        EXPECT_FALSE(ran.output.contains(QStringLiteral("program folder of the network class")))
            << ran.output.toStdString();
    }
}

} // namespace
} // namespace records_test
