// A save writes only while its number still names the student who logged in. A record's student
// is its number alone: a student the teacher removed while logged in (Delete, or Clear, and a new
// name given the free number; a new network list) saves nothing under the number, is told so in
// words, and the student who has the number now is shown none of that work.

#include "class_tool_commands.h"
#include "login_fixture.h"
#include "owned_files.h"

#include "records/frm_login.h"
#include "records/frm_network_login.h"
#include "records/frm_students.h"
#include "records/lesson_status.h"
#include "records/record_writers.h"
#include "resources/small_forms.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace records_test
{
namespace
{

using pf::test::ScriptedQuestions;

// Ben's practice of lesson 1.2 as the lesson window ends it: five problems, four right.
const ActivityCounts kPractice{1, 2, 5, 4, 0};

class SavesKeepTheirStudentTest : public LoginTest
{
  protected:
    // The teacher adds a student in Manage Student Names.
    static void Add(FrmStudents &manager, const QString &name)
    {
        ScriptedQuestions questions;
        questions.expectForm("frmAddStudent", [name](QDialog &form) {
            auto &dialog = static_cast<FrmAddStudent &>(form);
            dialog.txtName->setText(name);
            dialog.cmdOK->click();
        });
        manager.cmdStudent[1]->click();
        EXPECT_EQ(questions.unanswered(), 0) << name.toStdString();
    }
};

// Ben logs in; the teacher deletes Ben and adds Eve, who takes Ben's free number (or clears the
// list and adds Ann and Eve, Eve taking it); Ben finishes a practice problem and leaves the
// lesson. Nothing is written, Ben is told that the teacher removed the name and this work was not
// saved, and his menu shows no code for it; nothing more of his run is saved, nor asked; Eve,
// logged in, is shown no progress.
TEST_F(SavesKeepTheirStudentTest, AStudentRemovedWhileLoggedInSavesNothingUnderTheNumber)
{
    const struct {
        const char *how;
        bool clear;
    } cases[] = {{"Delete, then Add", false}, {"Clear, then Add", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        WriteData("STUDENTS.DAT", RosterRecord("Ann Lee", 1) + RosterRecord("Ben Ray", 2));
        WriteData("RECORDS.DAT", QByteArray());
        gSessionRecords.clear();
        LogInByName(QStringLiteral("Ben Ray"));
        ASSERT_EQ(gStudentNum, 2);

        {
            auto manager = std::make_unique<FrmStudents>();
            ScriptedQuestions questions;
            if (c.clear) {
                questions.expectMessage("Are you sure you want to clear ALL student names?",
                                        pf::vbYes);
                manager->cmdStudent[4]->click();
            } else {
                Pick(manager->lstStudents, "Ben Ray");
                questions.expectMessage("Are you sure you want to delete this student?", pf::vbYes);
                manager->cmdStudent[3]->click();
            }
            EXPECT_EQ(questions.unanswered(), 0);
            if (c.clear)
                Add(*manager, QStringLiteral("Ann Lee"));
            Add(*manager, QStringLiteral("Eve Park"));
        }
        ASSERT_EQ(ReadData("STUDENTS.DAT"),
                  RosterRecord("Ann Lee", 1) + RosterRecord("Eve Park", 2));

        // Ben's program, which the teacher's change did not touch, ends his visit.
        ScriptedQuestions questions;
        questions.expectMessage("This work was not saved: the teacher has removed the name Ben "
                                "Ray from the class list STUDENTS.DAT since you logged in");
        EXPECT_EQ(RecordPracticeVisit(kPractice), QString());
        EXPECT_EQ(questions.unanswered(), 0);
        ASSERT_EQ(questions.asked().size(), 1u);
        EXPECT_EQ(questions.asked().front().buttons, pf::vbExclamation);
        EXPECT_EQ(gLessonStatus(1, 2), QString());
        // The next visit is neither saved nor asked about again.
        EXPECT_EQ(RecordPracticeVisit(ActivityCounts{2, 3, 5, 5, 0}), QString());
        EXPECT_EQ(questions.asked().size(), 1u);
        EXPECT_EQ(ReadData("RECORDS.DAT"), QByteArray());

        LogInByName(QStringLiteral("Eve Park"));
        EXPECT_EQ(gStudentNum, 2);
        EXPECT_TRUE(gRecordsFileUsable);
        EXPECT_EQ(gLessonStatus(1, 2), QString());
        EXPECT_EQ(gLessonStatus(2, 3), QString());
        // Eve's own visit is saved, and shown.
        EXPECT_EQ(RecordPracticeVisit(kPractice), QStringLiteral("W"));
        EXPECT_EQ(ReadData("RECORDS.DAT").size(), kActivityRecordLength);
    }
}

// A student whose name the list still gives the number saves as before, the list unchanged or
// changed around the name (another student added, another deleted): the check refuses nothing
// that is the student's.
TEST_F(SavesKeepTheirStudentTest, AStudentStillNamedSavesAsBefore)
{
    WriteData("STUDENTS.DAT", RosterRecord("Ann Lee", 1) + RosterRecord("Ben Ray", 2));
    LogInByName(QStringLiteral("Ben Ray"));
    {
        auto manager = std::make_unique<FrmStudents>();
        Add(*manager, QStringLiteral("Eve Park"));
        ScriptedQuestions questions;
        Pick(manager->lstStudents, "Ann Lee");
        questions.expectMessage("Are you sure you want to delete this student?", pf::vbYes);
        manager->cmdStudent[3]->click();
        EXPECT_EQ(questions.unanswered(), 0);
    }
    ScriptedQuestions questions;
    EXPECT_EQ(RecordPracticeVisit(kPractice), QStringLiteral("W"));
    EXPECT_TRUE(questions.asked().empty());
    EXPECT_TRUE(ReadData("RECORDS.DAT").startsWith("K69902"));
}

constexpr gid_t kClassGroup = 64200;
const Account kTeacher{64201, 64201, {64201, kClassGroup}};

// The network class: Ben logs in to class 12; the teacher writes a new list with make-files, as
// the docs give it, that no longer names Ben (Eve has number 2 now, or Ben is dropped); Ben's save
// writes nothing, and says why; Eve is shown nothing of his.
TEST_F(SavesKeepTheirStudentTest, ANewNetworkListThatNoLongerNamesTheStudentTakesNothingFromIt)
{
    // The class folder as the docs set it up (the teacher's, 2750, the class group's), acted in
    // by the teacher's account where root may act as it, else by this account.
    const bool root = ::geteuid() == 0;
    const Account teacher = root ? kTeacher : Account{};
    const uid_t uid = root ? kTeacher.uid : ::geteuid();
    const gid_t group = root ? kClassGroup : ::getegid();
    const QString folder = folder_.filePath(QStringLiteral("maths"));
    ASSERT_EQ(::chmod(QFile::encodeName(folder_.path()).constData(), 0755), 0);
    MakeFolder(folder, uid, group, 02750);
    MakeFolder(folder + QStringLiteral("/Program"), uid, group, 02755);
    PutToolIn(folder + QStringLiteral("/Program"), uid, group);
    const QString list = folder_.filePath(QStringLiteral("class-list.txt"));
    const auto makeFiles = [&](const QByteArray &text, const char *options) {
        QFile::remove(list);
        PutFile(list, text, uid, group, 0644);
        const Ran ran =
            RunAs(pf::ShellWord(folder + QStringLiteral("/Program/pemberic-class")) +
                      QStringLiteral(" make-files %1 %2 %3")
                          .arg(QLatin1String(options), pf::ShellWord(list), pf::ShellWord(folder)),
                  teacher);
        EXPECT_EQ(ran.status, 0) << ran.output.toStdString();
    };
    gversion = pf::kRecordModeNetwork;
    gDataPath = folder + u'/';
    const struct {
        const char *list;
        const char *options;
        const char *eve; // who logs in after, where anyone does
    } cases[] = {
        {"class 12 60 Period 3\nstudent 1 - Ann Lee\nstudent 2 - Eve Park\n", "", "Eve Park"},
        {"class 12 60 Period 3\nstudent 1 - Ann Lee\n", "--drop", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        makeFiles("class 12 60 Period 3\nstudent 1 - Ann Lee\nstudent 2 - Ben Ray\n", "");
        LogInByName(QStringLiteral("Ben Ray"), pf::kRecordModeNetwork, QStringLiteral("Period 3"));
        ASSERT_EQ(gStudentNum, 2);
        makeFiles(c.list, c.options);

        ScriptedQuestions questions;
        questions.expectMessage("This work was not saved: the teacher has removed the name Ben "
                                "Ray from the class list students.dat since you logged in");
        EXPECT_EQ(RecordPracticeVisit(kPractice), QString());
        EXPECT_EQ(questions.unanswered(), 0);
        EXPECT_EQ(gLessonStatus(1, 2), QString());
        QFile records(folder + QStringLiteral("/RECORDS.DAT"));
        ASSERT_TRUE(records.open(QIODevice::ReadOnly));
        EXPECT_EQ(records.readAll(), QByteArray());
        if (c.eve) {
            LogInByName(QLatin1String(c.eve), pf::kRecordModeNetwork, QStringLiteral("Period 3"));
            EXPECT_EQ(gStudentNum, 2);
            EXPECT_EQ(gLessonStatus(1, 2), QString());
        }
    }
}

} // namespace
} // namespace records_test
