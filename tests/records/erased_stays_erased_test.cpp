// What the teacher erased stays erased: the program's Delete, Clear and Erase keep each record
// they remove in ERASED.DAT, and no take-in of the class tools brings one back, whatever file still
// holds it (the old RECORDS.DAT a mend put aside, the scratch file a stopped run left, a student's
// copy). The sweep says of a file that holds nothing else the class lacks that it may go. Each
// command the tools print is run as printed, by the account it addresses.

#include "as_account.h"
#include "class_tool_commands.h"
#include "folder_tree.h"
#include "login_fixture.h"
#include "owned_files.h"

#include "platform/process.h"
#include "records/class_tools/class_tools.h"
#include "records/frm_students.h"
#include "records/lesson_status.h"
#include "records/record_files.h"
#include "records/record_lines.h"
#include "records/record_writers.h"

#include "platform/test_hooks.h"

#include <QDir>
#include <QRegularExpression>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace records_test
{
namespace
{

constexpr gid_t kClassGroup = 61700;
const Account kTeacher{61701, 61701, {61701, kClassGroup}};
const Account kCy{61702, 61702, {61702, kClassGroup}};

// A record of the one computer's class for the student, on the day given (1 to 28 of January
// 2026), the same visit otherwise: each day's record is told from every other.
QByteArray OnDay(int student, int day)
{
    return "K699" + QByteArray::number(student).rightJustified(2, '0') + "01" +
           QByteArray::number(day).rightJustified(2, '0') + "26" + "0102005004007";
}

// Cy Dow's seven records, one a day.
QByteArray CysRecords()
{
    QByteArray records;
    for (int day = 1; day <= 7; ++day)
        records += OnDay(3, day);
    return records;
}

class ErasedStaysErasedTest : public LoginTest
{
  protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        if (::geteuid() != 0)
            GTEST_SKIP() << "acting as the teacher's and a student's accounts needs root";
        gversion = int16_t(pf::kRecordModeSingleComputer);
        gRecordKeepingEnabled = 1;
        const QByteArray folder = QFile::encodeName(folder_.path());
        ASSERT_EQ(::chown(folder.constData(), kTeacher.uid, kClassGroup), 0);
        ASSERT_EQ(::chmod(folder.constData(), 02750), 0);
        PutFile(folder_.filePath(QStringLiteral("STUDENTS.DAT")),
                RosterRecord("Zoe Adams", 1) + RosterRecord("Ann Lee", 2) +
                    RosterRecord("Cy Dow", 3),
                kTeacher.uid, kClassGroup, 0640);
    }

    QString mend() const
    {
        return class_tools::MendRecordsCommand(pf::ProgramFolder(), folder_.path());
    }
    QString takeIn(const QString &name) const
    {
        return mend() + QStringLiteral(" --take-in ") + pf::ShellWord(name);
    }

    // The teacher's program does `action`, as the teacher's account.
    static bool Teacher(const std::function<bool()> &action)
    {
        return RunInChild(action, kTeacher).output == "result:done\n";
    }

    QStringList names() const
    {
        return WithoutToolsLock(
            QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    // Every take-in and rm the sweep printed, run as printed by the teacher, whom each addresses;
    // how many were run.
    int runEach(const QString &said) const
    {
        int ran = 0;
        for (const QString &lead :
             {QStringLiteral("lacks, once:"), QStringLiteral("removes it with")})
            for (qsizetype at = said.indexOf(lead); at >= 0; at = said.indexOf(lead, at + 1)) {
                const QString command = CommandAfter(said.mid(at), lead);
                EXPECT_TRUE(Printed(command, kTeacher).endsWith(QStringLiteral("result:done\n")))
                    << command.toStdString();
                ++ran;
            }
        return ran;
    }

    // RECORDS.DAT holding Zoe Adams's record, Ann Lee's three and Cy Dow's seven, and the teacher's
    // copy of it in the class folder, RECORDS.DAT.copy: what they hold.
    QByteArray classWithACopy() const
    {
        const QByteArray all = OnDay(1, 9) + OnDay(2, 1) + OnDay(2, 2) + OnDay(2, 3) + CysRecords();
        PutFile(folder_.filePath(QStringLiteral("RECORDS.DAT")), all, kTeacher.uid, kClassGroup,
                0660);
        PutFile(folder_.filePath(QStringLiteral("RECORDS.DAT.copy")), all, kTeacher.uid,
                kTeacher.gid, 0600);
        return all;
    }

    // Cy empties RECORDS.DAT, as any member of the class may; the teacher's mend names the copy
    // with its take-in, and every take-in and rm it prints, run as printed, brings each of `all`
    // back into RECORDS.DAT once. What the mend said.
    QString emptiedAndTakenIn(const QByteArray &all) const
    {
        EXPECT_TRUE(Runs(QStringLiteral(": > ") +
                             pf::ShellWord(folder_.filePath(QStringLiteral("RECORDS.DAT"))),
                         kCy));
        const QString said = Printed(mend(), kTeacher);
        EXPECT_TRUE(said.endsWith(QStringLiteral("result:done\n"))) << said.toStdString();
        EXPECT_GE(runEach(said), 1) << said.toStdString();
        for (qsizetype at = 0; at < all.size(); at += 25)
            EXPECT_EQ(held(all.mid(at, 25)), 1) << all.mid(at, 25).constData();
        return said;
    }

    // How many of RECORDS.DAT's records are `record`.
    int held(const QByteArray &record) const
    {
        const QByteArray records = ReadData(QStringLiteral("RECORDS.DAT"));
        int count = 0;
        for (qsizetype at = 0; at + 25 <= records.size(); at += 25)
            count += records.mid(at, 25) == record ? 1 : 0;
        return count;
    }
};

// The case: a mend put RECORDS.DAT aside (a junk entry), the teacher deletes Cy Dow
// (student 3) and adds Dee New, who is given 3, free now that Cy's records are erased. The next
// mend's sweep names the aside as holding only erased records, with the teacher's rm, and its
// take-in, run as the teacher would type it, adds nothing: Dee New keeps her own record alone.
TEST_F(ErasedStaysErasedTest, ADeletedStudentsRecordsNeverComeBackToTheNextStudentOfTheNumber)
{
    const ToolBesideTheProgram tool;
    const QByteArray zoe = OnDay(1, 9);
    PutFile(folder_.filePath(QStringLiteral("RECORDS.DAT")),
            zoe + CysRecords() + QByteArray("this is no record at all!"), kTeacher.uid, kClassGroup,
            0660);
    ASSERT_TRUE(Printed(mend(), kTeacher).endsWith(QStringLiteral("result:done\n")));
    const QStringList asides =
        names().filter(QRegularExpression(QStringLiteral("^RECORDS\\.DAT\\.old-")));
    ASSERT_EQ(asides.size(), 1) << names().join(u' ').toStdString();
    ASSERT_EQ(held(OnDay(3, 1)), 1);

    ASSERT_TRUE(Teacher([] { return DeleteStudentAndRecords(3); }));
    EXPECT_EQ(ReadData(QStringLiteral("ERASED.DAT")), CysRecords());
    struct stat erased = {};
    ASSERT_EQ(::stat(QFile::encodeName(folder_.filePath(QStringLiteral("ERASED.DAT"))).constData(),
                     &erased),
              0);
    EXPECT_EQ(erased.st_uid, kTeacher.uid);
    EXPECT_EQ(erased.st_mode & 07777, 0640u);
    ASSERT_TRUE(Teacher([] { return FileAddStudent(QStringLiteral("Dee New")); }));
    EXPECT_EQ(ReadData(QStringLiteral("STUDENTS.DAT")), RosterRecord("Zoe Adams", 1) +
                                                            RosterRecord("Ann Lee", 2) +
                                                            RosterRecord("Dee New", 3));
    const QByteArray dee = OnDay(3, 20);
    ASSERT_TRUE(RunInChild(
                    [&] {
                        gStudentNum = 3;
                        gStudentName = QStringLiteral("Dee New");
                        return AppendRecord(QString::fromLatin1(dee));
                    },
                    kCy)
                    .output == "result:done\n");

    const QString said = Printed(mend(), kTeacher);
    EXPECT_TRUE(said.endsWith(QStringLiteral("result:done\n"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("holds only records the teacher erased: 7 records "
                                             "RECORDS.DAT lacks")))
        << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("--take-in"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("ERASED.DAT ("))) << said.toStdString();
    const QByteArray before = ReadData(QStringLiteral("RECORDS.DAT"));
    // The take-in a teacher would try all the same adds nothing, and says why.
    const QString taken = Printed(takeIn(asides.front()), kTeacher);
    EXPECT_TRUE(taken.contains(QStringLiteral("7 records of"))) << taken.toStdString();
    EXPECT_TRUE(taken.contains(QStringLiteral("were erased by the teacher")))
        << taken.toStdString();
    EXPECT_EQ(ReadData(QStringLiteral("RECORDS.DAT")), before);
    EXPECT_EQ(runEach(said), 1) << said.toStdString();
    EXPECT_FALSE(names().contains(asides.front())) << names().join(u' ').toStdString();
    EXPECT_EQ(held(dee), 1);
    EXPECT_EQ(held(zoe), 1);
    for (int day = 1; day <= 7; ++day)
        EXPECT_EQ(held(OnDay(3, day)), 0) << day;
}

// Every way the teacher erases (Delete, Erase of one student's records, Erase of all) and every
// file that may still hold what was erased (the scratch file a stopped run leaves, a student's
// copy): every take-in the sweep prints, and the take-in of each such file, run as printed,
// brings back no record erased, and brings in the record the class lacks that nobody erased.
TEST_F(ErasedStaysErasedTest, NoTakeInBringsBackWhatAnyEraseRemoved)
{
    const ToolBesideTheProgram tool;
    const QByteArray zoe = OnDay(1, 9);
    const QByteArray annsLost = OnDay(2, 11); // only in the student's copy, never erased
    const struct {
        const char *how;
        std::function<bool()> erase;
        QByteArray erased;
    } cases[] = {
        {"Delete", [] { return DeleteStudentAndRecords(3); }, CysRecords()},
        {"Erase of one student's records", [] { return EraseStudentRecords(3, 1); }, CysRecords()},
        {"Erase of all", [] { return EraseStudentRecords(0, 2); }, zoe + CysRecords()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        for (const QString &name : names())
            if (name != QStringLiteral("STUDENTS.DAT"))
                QFile::remove(folder_.filePath(name));
        PutFile(folder_.filePath(QStringLiteral("RECORDS.DAT")), zoe + CysRecords(), kTeacher.uid,
                kClassGroup, 0660);
        ASSERT_TRUE(Teacher(c.erase));
        EXPECT_EQ(ReadData(QStringLiteral("ERASED.DAT")), c.erased);
        // A stopped run's scratch file of the teacher's, and a student's copy that also holds a
        // record the class lacks.
        PutFile(folder_.filePath(QStringLiteral(".RECORDS.DAT.new-q7w8e9")), zoe + CysRecords(),
                kTeacher.uid, kTeacher.gid, 0600);
        PutFile(folder_.filePath(QStringLiteral("records.dat.mine")), CysRecords() + annsLost + zoe,
                kCy.uid, kClassGroup, 0640);

        const QString said = Printed(mend(), kTeacher);
        EXPECT_TRUE(said.endsWith(QStringLiteral("result:done\n"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral(".RECORDS.DAT.new-q7w8e9 (a file of the account "
                                                 "61701, 200 bytes, 1 name) holds only records "
                                                 "the teacher erased")))
            << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("holds 1 record RECORDS.DAT lacks")))
            << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("the teacher erased, which no take-in brings "
                                                 "back")))
            << said.toStdString();
        for (const char *name : {"records.dat.mine", ".RECORDS.DAT.new-q7w8e9"}) {
            const QString taken = Printed(takeIn(QString::fromLatin1(name)), kTeacher);
            EXPECT_TRUE(taken.contains(QStringLiteral("erased by the teacher")))
                << taken.toStdString();
        }
        // The rm of the scratch file and the take-in of the student's copy.
        EXPECT_EQ(runEach(said), 2) << said.toStdString();
        EXPECT_EQ(held(annsLost), 1);
        EXPECT_EQ(held(zoe), c.erased.contains(zoe) ? 0 : 1);
        for (int day = 1; day <= 7; ++day)
            EXPECT_EQ(held(OnDay(3, day)), 0) << day;
        // The teacher's rm took the scratch file; the student's copy is the student's to remove.
        EXPECT_FALSE(names().contains(QStringLiteral(".RECORDS.DAT.new-q7w8e9")));
    }
}

} // namespace
} // namespace records_test

namespace records_test
{
namespace
{

// Only the teacher's own ERASED.DAT keeps what the teacher erases: a file a student put at its
// name (a student could empty it, and every take-in would then bring the erased records back)
// makes the erase refuse, naming the file and its owner, with both files left as they were.
TEST_F(ErasedStaysErasedTest, AnEraseKeepsWhatItRemovesOnlyInTheTeachersOwnFile)
{
    const QByteArray records = OnDay(1, 9) + CysRecords();
    PutFile(folder_.filePath(QStringLiteral("RECORDS.DAT")), records, kTeacher.uid, kClassGroup,
            0660);
    PutFile(folder_.filePath(QStringLiteral("ERASED.DAT")), QByteArray(), kCy.uid, kClassGroup,
            0666);
    const ChildReport erased = RunInChild([] { return DeleteStudentAndRecords(3); }, kTeacher);
    EXPECT_FALSE(erased.output.endsWith("result:done\n")) << erased.output.toStdString();
    EXPECT_TRUE(erased.output.contains("ERASED.DAT")) << erased.output.toStdString();
    EXPECT_TRUE(erased.output.contains("61702")) << erased.output.toStdString();
    EXPECT_EQ(ReadData(QStringLiteral("RECORDS.DAT")), records);
    EXPECT_EQ(ReadData(QStringLiteral("ERASED.DAT")), QByteArray());
    EXPECT_EQ(ReadData(QStringLiteral("STUDENTS.DAT")).size(), 75);
}

// A restore done as the docs say: Ann takes a lesson test; the teacher backs up with the docs'
// cp -p, deletes Ann (her record goes to ERASED.DAT), adds Dee, who is given Ann's number, and
// later puts the backup's RECORDS.DAT back. The mend the docs give after a restore finds Ann's
// record in RECORDS.DAT, as ERASED.DAT holds it, and leaves it out of the file in one swap,
// saying how many and whose; Dee's login and the teacher's Display of Dee show none of it, and
// the next mend needs no mending and says the old file holds only what the teacher erased.
TEST_F(ErasedStaysErasedTest, ARestoredCopyGivesTheNextStudentOfTheNumberNothingErased)
{
    const ToolBesideTheProgram tool;
    const Account ann{61703, 61703, {61703, kClassGroup}};
    PutFile(folder_.filePath(QStringLiteral("RECORDS.DAT")), OnDay(1, 9), kTeacher.uid, kClassGroup,
            0660);
    // Ann's lesson test of lesson 1.2, all five right, saved by her program.
    ASSERT_EQ(RunInChild(
                  [] {
                      gClassNum = 99;
                      gStudentNum = 2;
                      gStudentName = QStringLiteral("Ann Lee");
                      return RecordTest(ActivityCounts{1, 2, 5, 5, 0}, TestKind::LessonTest) ==
                             QStringLiteral("C");
                  },
                  ann)
                  .output,
              "result:done\n");
    QTemporaryDir backups;
    ASSERT_TRUE(backups.isValid());
    ASSERT_EQ(::chown(QFile::encodeName(backups.path()).constData(), kTeacher.uid, kTeacher.gid),
              0);
    const QString backup = backups.filePath(QStringLiteral("one-computer"));
    const QString students = pf::ShellWord(folder_.filePath(QStringLiteral("STUDENTS.DAT")));
    const QString records = pf::ShellWord(folder_.filePath(QStringLiteral("RECORDS.DAT")));
    ASSERT_TRUE(Runs(QStringLiteral("mkdir -p %1 && cp -p %2 %3 %1/")
                         .arg(pf::ShellWord(backup), students, records),
                     kTeacher));

    ASSERT_TRUE(Teacher([] { return DeleteStudentAndRecords(2); }));
    ASSERT_TRUE(Teacher([] { return FileAddStudent(QStringLiteral("Dee New")); }));
    ASSERT_TRUE(ReadData(QStringLiteral("STUDENTS.DAT")).contains(RosterRecord("Dee New", 2)));
    // The backup's records put back, as the docs' restore does.
    ASSERT_TRUE(Runs(QStringLiteral("cp -p %1/RECORDS.DAT %2 && rm -f %2-journal")
                         .arg(pf::ShellWord(backup), records),
                     kTeacher));
    const QByteArray restored = ReadData(QStringLiteral("RECORDS.DAT"));
    ASSERT_EQ(restored.size(), 2 * kActivityRecordLength) << restored.toStdString();

    const QString said = Printed(mend(), kTeacher);
    EXPECT_TRUE(said.endsWith(QStringLiteral("result:done\n"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("needs no mending"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("held 1 record the teacher erased")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral(": 1 record of student 2 of the one computer's "
                                             "class.")))
        << said.toStdString();
    EXPECT_EQ(ReadData(QStringLiteral("RECORDS.DAT")), OnDay(1, 9));
    // What Dee is shown at login, and what the teacher's Display shows of Dee.
    const QString shown = RunInChild(
                              [] {
                                  return LoadLessonStatus(99, 2) && gLessonStatus(1, 2).isEmpty() &&
                                         SelectRecordLines(2, kSortByName) == 0;
                              },
                              kTeacher)
                              .output;
    EXPECT_TRUE(shown.endsWith(QStringLiteral("result:done\n"))) << shown.toStdString();
    const QString again = Printed(mend(), kTeacher);
    EXPECT_TRUE(again.contains(QStringLiteral("needs no mending"))) << again.toStdString();
    EXPECT_TRUE(again.contains(QStringLiteral("holds only records the teacher erased")))
        << again.toStdString();
}

} // namespace
} // namespace records_test

namespace records_test
{
namespace
{

// A file at ERASED.DAT that is a student's, not the teacher's, holds no erase of the teacher's,
// whatever it holds: here Cy's own, from before the class folder was closed, holding copies of
// the classmates' records. Cy empties RECORDS.DAT; the teacher's copy of it in the class folder is
// named by the mend with its take-in, which brings every record back, each once.
TEST_F(ErasedStaysErasedTest, AStudentsOwnErasedDatHoldsNoEraseOfTheTeachers)
{
    const ToolBesideTheProgram tool;
    const QByteArray all = classWithACopy();
    PutFile(folder_.filePath(QStringLiteral("ERASED.DAT")), all.left(4 * 25), kCy.uid, kClassGroup,
            0640);
    const QString said = emptiedAndTakenIn(all);
    EXPECT_TRUE(said.contains(QStringLiteral("holds 11 records RECORDS.DAT lacks")))
        << said.toStdString();
}

// An Erase that fails once it has kept what it erases in ERASED.DAT (its journal could not be
// sealed: the disk would take no more) takes them back out of ERASED.DAT: nothing was erased, and
// a take-in later brings those records back like any others. Cy empties RECORDS.DAT; the take-in
// of the teacher's copy, run as the mend prints it, brings back every record, each once.
TEST_F(ErasedStaysErasedTest, AnEraseThatFailsKeepsNothingAsErased)
{
    const ToolBesideTheProgram tool;
    const QByteArray all = classWithACopy();
    const ChildReport erase = RunInChild(
        [] {
            pf::SetRewriteStepHookForTest([](pf::RewriteStep step) {
                // The journal's seal goes past what the system lets the program write.
                const struct rlimit full = {1, 1};
                if (step == pf::RewriteStep::JournalFlushed)
                    ::setrlimit(RLIMIT_FSIZE, &full);
            });
            return EraseStudentRecords(3, 1);
        },
        kTeacher);
    EXPECT_TRUE(erase.output.endsWith("result:refused\n")) << erase.output.toStdString();
    EXPECT_EQ(ReadData(QStringLiteral("RECORDS.DAT")), all);
    EXPECT_EQ(ReadData(QStringLiteral("ERASED.DAT")), QByteArray());
    emptiedAndTakenIn(all);
}

// An ERASED.DAT of the teacher's that cannot be read is never taken for an empty one: the take-in
// of a copy that holds what the teacher erased brings nothing in and says why, naming the file.
TEST_F(ErasedStaysErasedTest, AnErasedDatThatCannotBeReadStopsEveryTakeIn)
{
    const ToolBesideTheProgram tool;
    const QByteArray all = classWithACopy();
    ASSERT_TRUE(Teacher([] { return DeleteStudentAndRecords(3); }));
    ASSERT_EQ(ReadData(QStringLiteral("ERASED.DAT")), CysRecords());
    ASSERT_TRUE(Runs(QStringLiteral("chmod 0 ") +
                         pf::ShellWord(folder_.filePath(QStringLiteral("ERASED.DAT"))),
                     kTeacher));

    const QString taken = Printed(takeIn(QStringLiteral("RECORDS.DAT.copy")), kTeacher);
    EXPECT_FALSE(taken.endsWith(QStringLiteral("result:done\n"))) << taken.toStdString();
    EXPECT_TRUE(taken.contains(QStringLiteral("ERASED.DAT, which keeps the records the teacher "
                                              "erased")))
        << taken.toStdString();
    EXPECT_EQ(ReadData(QStringLiteral("RECORDS.DAT")), all.left(4 * 25));
}

} // namespace
} // namespace records_test
