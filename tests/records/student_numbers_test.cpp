// A record belongs to its class and student number: a new name never takes a number that holds
// records, whether its name was deleted with them or the list was lost while they stayed.

#include "class_tool_commands.h"
#include "login_fixture.h"
#include "owned_files.h"

#include "records/class_tools/class_tools.h"
#include "records/frm_login.h"
#include "records/frm_students.h"
#include "records/teacher_access.h"
#include "resources/small_forms.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace
{

using pf::test::ScriptedQuestions;
using records_test::Activity;
using records_test::LoginTest;
using records_test::RosterRecord;

std::function<void(QDialog &)> Typing(const QString &name)
{
    return [name](QDialog &form) {
        auto &dialog = static_cast<FrmAddStudent &>(form);
        dialog.txtName->setText(name);
        dialog.cmdOK->click();
    };
}

class StudentNumbersTest : public LoginTest
{
  protected:
    // Adds a student through the names' manager, as the teacher does.
    void add(FrmStudents &manager, const QString &name)
    {
        ScriptedQuestions questions;
        questions.expectForm("frmAddStudent", Typing(name));
        manager.cmdStudent[1]->click();
        EXPECT_EQ(questions.unanswered(), 0) << name.toStdString();
    }
};

// The lost list: RECORDS.DAT holds records of students 1 and 3 and STUDENTS.DAT is gone, and a
// record of student 2 under another class's number, which the one computer's login shows student 2
// all the same (its file holds one class). The next names take 4 and 5, never a number whose
// records would show as theirs: the first, logged in, is shown no progress.
TEST_F(StudentNumbersTest, ANewNameTakesTheLowestNumberThatHoldsNeitherANameNorRecords)
{
    const QByteArray zoe = Activity("K6", 99, 1);
    const QByteArray cy = Activity("K6", 99, 3);
    const QByteArray other = Activity("K6", 12, 2);
    WriteData("RECORDS.DAT", zoe + cy + zoe + other);
    auto manager = std::make_unique<FrmStudents>();
    add(*manager, QStringLiteral("Ben Ray"));
    add(*manager, QStringLiteral("Ann Lee"));
    EXPECT_EQ(ReadData("STUDENTS.DAT"), RosterRecord("Ben Ray", 4) + RosterRecord("Ann Lee", 5));
    EXPECT_EQ(LowestFreeStudentNumber(), 6);
    // The records stay as they were, the numbers' own.
    EXPECT_EQ(ReadData("RECORDS.DAT"), zoe + cy + zoe + other);

    LogInByName(QStringLiteral("Ben Ray"));
    EXPECT_EQ(gStudentNum, 4);
    EXPECT_EQ(gLessonStatus(1, 2), QString());
}

// Every number from 1 to 99 holds a name or records: the add is refused in words before the name
// is asked for, naming the numbers that hold records and no name, and nothing is written; the same
// when the list is changed behind the open window.
TEST_F(StudentNumbersTest, TheAddIsRefusedWhenEveryNumberHoldsANameOrRecords)
{
    QByteArray roster;
    for (int n = 1; n <= 97; ++n)
        roster += RosterRecord("Kid " + QByteArray::number(n), n);
    WriteData("STUDENTS.DAT", roster);
    WriteData("RECORDS.DAT", Activity("K6", 99, 98) + Activity("K6", 99, 99) +
                                 Activity("K6", 99, 99) + Activity("K6", 99, 5));
    auto manager = std::make_unique<FrmStudents>();
    ScriptedQuestions questions;
    questions.expectMessage("Every student number from 1 to 99 is in use: the student list holds "
                            "97 names, and RECORDS.DAT holds records of the student numbers 98 "
                            "(1 record) and 99 (2 records), which no name in the list has: those "
                            "numbers stay theirs, and no new name is given one of them.");
    manager->cmdStudent[1]->click();
    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_EQ(questions.asked().front().buttons, pf::vbExclamation);
    EXPECT_EQ(ReadData("STUDENTS.DAT"), roster);

    questions.expectMessage("Every student number from 1 to 99 is in use");
    EXPECT_FALSE(FileAddStudent(QStringLiteral("Extra")));
    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_EQ(ReadData("STUDENTS.DAT"), roster);
}

// The welcome box of an empty list says, after "currently empty", which numbers hold records and
// that they stay theirs; with no records it is as it always was.
TEST_F(StudentNumbersTest, TheWelcomeBoxNamesTheNumbersThatHoldRecords)
{
    const struct {
        QByteArray records;
        QString said;
    } cases[] = {
        {QByteArray(), QString()},
        {Activity("K6", 99, 1) + Activity("K6", 99, 3) + Activity("K6", 99, 1),
         QStringLiteral(" RECORDS.DAT holds records of the student numbers 1 (2 records) and 3 (1 "
                        "record), which no name in the list has: those numbers stay theirs, and "
                        "no new name is given one of them.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.said.toStdString());
        WriteData("RECORDS.DAT", c.records);
        QString shown;
        ScriptedQuestions questions;
        questions
            .expectForm("frmLogo",
                        [](QDialog &splash) { static_cast<FrmLogo &>(splash).Command1->click(); })
            .expectForm("frmWelcome",
                        [&](QDialog &form) {
                            auto &welcome = static_cast<FrmWelcome &>(form);
                            shown = welcome.Label2->text();
                            // The whole text fits the box.
                            EXPECT_LE(welcome.Label2->heightForWidth(welcome.Label2->width()),
                                      welcome.Label2->height());
                            welcome.cmdOK->click();
                        })
            .expectForm(
                "frmTeacherPassword",
                [](QDialog &form) { static_cast<FrmTeacherPassword &>(form).cmdCancel->click(); })
            .expectMessage("Student names can be added once a teacher password has been chosen.",
                           pf::vbNo)
            .expectForm("frmLogin",
                        [](QDialog &form) { static_cast<FrmLogin &>(form).cmdSkip->click(); });
        RunLogin(pf::kRecordModeSingleComputer);
        EXPECT_TRUE(shown.contains(QStringLiteral("(which is currently empty).") + c.said +
                                   QStringLiteral("\n\n")))
            << shown.toStdString();
        EXPECT_EQ(questions.unanswered(), 0);
    }
}

} // namespace

namespace records_test
{
namespace
{

constexpr gid_t kListClass = 61710;
const Account kListTeacher{61711, 61711, {61711, kListClass}};

// The list mend, run by the teacher as its command is printed, on a list that is missing, empty or
// short while RECORDS.DAT holds records of numbers it names nobody for: before anything else it
// names each such number with how many records it holds, says they stay theirs, and never says
// there is nothing to mend.
class ListWithoutItsNamesTest : public LoginTest
{
  protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        if (::geteuid() != 0)
            GTEST_SKIP() << "running the list mend as the teacher's account needs root";
        const QByteArray folder = QFile::encodeName(folder_.path());
        ASSERT_EQ(::chown(folder.constData(), kListTeacher.uid, kListClass), 0);
        ASSERT_EQ(::chmod(folder.constData(), 02750), 0);
        PutProgramIn(folder_.path(), kListTeacher.uid, kListClass);
    }
};

TEST_F(ListWithoutItsNamesTest, TheListMendNamesTheNumbersThatHoldRecordsFirst)
{
    const ToolBesideTheProgram tool;
    const QString mend = class_tools::MendListCommand(pf::ProgramFolder(), folder_.path());
    const struct {
        const char *list; // nullptr: no list
        QByteArray entries;
        QString first;
    } cases[] = {
        {nullptr, QByteArray(),
         QStringLiteral("RECORDS.DAT holds records of the student numbers 1 (2 records) and 3 (1 "
                        "record), which no name in the list has: those numbers stay theirs, and "
                        "no new name is given one of them.")},
        {"an empty list", QByteArray(),
         QStringLiteral("RECORDS.DAT holds records of the student numbers 1 (2 records) and 3 (1 "
                        "record), which no name in the list has")},
        {"a list of Zoe alone", RosterRecord("Zoe Adams", 1),
         QStringLiteral("RECORDS.DAT holds records of the student number 3 (1 record), which no "
                        "name in the list has: that number stays theirs, and no new name is given "
                        "it.")},
    };
    // Number 3's record was saved under another class's number: the one computer's login shows
    // it to number 3 all the same, and the mend counts it as the login does.
    PutFile(folder_.filePath(QStringLiteral("RECORDS.DAT")),
            Activity("K6", 99, 1) + Activity("K6", 12, 3) + Activity("K6", 99, 1), kListTeacher.uid,
            kListClass, 0660);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list ? c.list : "no list");
        QFile::remove(folder_.filePath(QStringLiteral("STUDENTS.DAT")));
        if (c.list)
            PutFile(folder_.filePath(QStringLiteral("STUDENTS.DAT")), c.entries, kListTeacher.uid,
                    kListClass, 0640);
        const QString said = Printed(mend, kListTeacher);
        EXPECT_TRUE(said.endsWith(QStringLiteral("result:done\n"))) << said.toStdString();
        EXPECT_TRUE(said.startsWith(QStringLiteral("message:") + c.first)) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("nothing to mend"))) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("nothing needs mending"))) << said.toStdString();
        EXPECT_EQ(ReadData("STUDENTS.DAT"), c.entries);
    }
}

} // namespace
} // namespace records_test
