/*
 * Drives the window that adds, renames, deletes and clears student names, and checks the bytes
 * this leaves in STUDENTS.DAT and RECORDS.DAT. A typical test writes the files, opens the manager,
 * queues answers for the coming dialogs in a ScriptedQuestions and then clicks a button. That
 * order matters: the manager fills its list from the file when it is made, and the dialogs run
 * inside click(), so their answers must be queued by then. After the click, unanswered() at 0
 * shows that the expected dialogs did come up. Both files hold 25-byte records, so sizes and
 * offsets go in steps of 25.
 */
#include "login_fixture.h"

#include "records/frm_students.h"

#include <QDir>
#include <QFile>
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

// The cast is unchecked, so this is valid only in handlers queued for "frmAddStudent". Adding and
// renaming share that one dialog class and differ in its title and label.
FrmAddStudent &AsNameDialog(QDialog &form)
{
    return static_cast<FrmAddStudent &>(form);
}

// Answers the name dialog: types the name and clicks OK.
std::function<void(QDialog &)> Typing(const QString &name)
{
    // The name is captured by value because the handler runs later, inside a button's click, when
    // the argument given to Typing may be gone. A refused name leaves the dialog open, so a
    // handler can call Typing several times on the same form.
    return [name](QDialog &form) {
        AsNameDialog(form).txtName->setText(name);
        AsNameDialog(form).cmdOK->click();
    };
}

// The tests reach the manager's buttons by index: cmdStudent[1] adds, [2] renames, [3] deletes and
// [4] clears the whole list. Renaming and deleting act on the row chosen with Pick.
class StudentNamesTest : public LoginTest
{
  protected:
    // The form is never shown, so its constructor alone has to fill the list and set the buttons.
    // Data written after this call is not what the list was filled from.
    std::unique_ptr<FrmStudents> openManager() { return std::make_unique<FrmStudents>(); }
};

// Numbers 1, 2 and 4 are taken, so the gap at 3 is filled before 5 is considered. New entries go
// to the end of the file whatever their number, so the file is in order of adding, not of number.
TEST_F(StudentNamesTest, NewStudentGetsTheLowestFreeNumber)
{
    WriteData("STUDENTS.DAT",
              RosterRecord("Ann", 1) + RosterRecord("Bob", 2) + RosterRecord("Cid", 4));
    auto manager = openManager();
    ScriptedQuestions questions;
    questions.expectForm("frmAddStudent", Typing("Dee"));
    manager->cmdStudent[1]->click();
    EXPECT_EQ(questions.unanswered(), 0);
    // Skips the three records already there, 3 x 25 = 75 bytes, and leaves just the appended one.
    EXPECT_EQ(ReadData("STUDENTS.DAT").mid(75), RosterRecord("Dee", 3));
    EXPECT_EQ(Texts(manager->lstStudents), QStringList({"Ann", "Bob", "Cid", "Dee"}));

    // After deleting student 1, the next new student gets 1.
    Pick(manager->lstStudents, "Ann");
    // Two clicks share this queue: the delete takes the question and the add that follows takes
    // the form, so they are queued in the order of the clicks.
    questions.expectMessage("Are you sure you want to delete this student?", pf::vbYes)
        .expectForm("frmAddStudent", Typing("Eve"));
    manager->cmdStudent[3]->click();
    manager->cmdStudent[1]->click();
    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_EQ(ReadData("STUDENTS.DAT"), RosterRecord("Bob", 2) + RosterRecord("Cid", 4) +
                                            RosterRecord("Dee", 3) + RosterRecord("Eve", 1));
}

// The records file is made with the first class list. A number is given out only once the
// records file is read, so where it cannot be (a folder stands at its name) the teacher is told
// why, and no list is written that could give a student another's records.
TEST_F(StudentNamesTest, ARecordsFileThatCannotBeReadOrMadeWithTheListIsTold)
{
    ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("RECORDS.DAT")));
    ScriptedQuestions questions;
    questions.expectMessage("The student was not added: a new student takes the lowest number "
                            "that holds neither a name nor records, and RECORDS.DAT could not be "
                            "read (it is not a regular file).");
    // Called directly, with no manager and no name dialog, so the refusal has to come from the
    // filing step itself.
    EXPECT_FALSE(FileAddStudent(QStringLiteral("Ann")));
    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_FALSE(QFile::exists(folder_.filePath(QStringLiteral("STUDENTS.DAT"))));
}

// Six students hold the numbers 1 to 6, so the new one gets 7 and its record starts at byte 6 x 25
// = 150.
TEST_F(StudentNamesTest, NameIsStoredTrimmedAndPaddedInTheRosterRecord)
{
    QByteArray roster;
    for (int n = 1; n <= 6; ++n)
        roster += RosterRecord("Kid " + QByteArray::number(n), n);
    WriteData("STUDENTS.DAT", roster);
    auto manager = openManager();
    ScriptedQuestions questions;
    questions.expectForm("frmAddStudent", [](QDialog &form) {
        EXPECT_EQ(form.windowTitle(), "Add Student");
        EXPECT_EQ(AsNameDialog(form).Label2->text(),
                  "In the box below, enter name of student to add");
        // The limit equals the width of the name field in the record, so a typed name cannot run
        // into the number behind it.
        EXPECT_EQ(AsNameDialog(form).txtName->maxLength(), 21);
        Typing("  Ann ")(form);
    });
    manager->cmdStudent[1]->click();
    // The spaces around the name are dropped, then it is padded to 21 characters: 3 letters and 18
    // spaces. The number follows, left-aligned in two characters ("7 "), then 99, which makes 25
    // bytes.
    EXPECT_EQ(ReadData("STUDENTS.DAT").mid(150), QByteArray("Ann") + QByteArray(18, ' ') + "7 99");
}

TEST_F(StudentNamesTest, DuplicateNamesInAnyCapitalsAreRefused)
{
    WriteData("STUDENTS.DAT", RosterRecord("Ann", 1) + RosterRecord("Bob", 2));
    auto manager = openManager();
    ScriptedQuestions questions;
    questions
        .expectForm("frmAddStudent",
                    [](QDialog &form) {
                        Typing("ANN")(form);
                        // A refusal must not close the dialog, so that the teacher can try another
                        // name. The handler therefore has to cancel it itself for the click on the
                        // add button to return.
                        EXPECT_TRUE(form.isVisible());
                        AsNameDialog(form).cmdCancel->click();
                    })
        .expectMessage("Another student already has the name \"ANN\".\r\n\r\nPlease try another "
                       "name.");
    manager->cmdStudent[1]->click();
    EXPECT_EQ(questions.unanswered(), 0);

    // Renaming Bob to another student's name is refused as well.
    Pick(manager->lstStudents, "Bob");
    // One dialog takes both tries: "ann" brings the message and leaves it open, "Robert" is
    // accepted and closes it. The message is queued after the form because it comes up while the
    // form's handler is running.
    questions
        .expectForm("frmAddStudent",
                    [](QDialog &form) {
                        EXPECT_EQ(form.windowTitle(), "Edit Student Name");
                        EXPECT_EQ(AsNameDialog(form).Label2->text(),
                                  "In the box below, enter new name of student: Bob");
                        // The old name is given in the label only; the box starts empty.
                        EXPECT_TRUE(AsNameDialog(form).txtName->text().isEmpty());
                        Typing("ann")(form);
                        Typing("Robert")(form);
                    })
        .expectMessage("Another student already has the name \"ann\".");
    manager->cmdStudent[2]->click();
    EXPECT_EQ(questions.unanswered(), 0);
    // The rename keeps Bob's number and his place in the file, so his records still belong to him.
    // Nothing is left of the refused tries.
    EXPECT_EQ(ReadData("STUDENTS.DAT"), RosterRecord("Ann", 1) + RosterRecord("Robert", 2));
}

// The only entry a renamed student's new name is not compared with is the student's own: a
// change of capitals alone is kept, and only that student's record changes.
TEST_F(StudentNamesTest, RenamingChangesOnlyTheCapitalsOfTheStudentsOwnName)
{
    // The literal is split before "ez" because a hex escape takes in every hex digit that follows:
    // "\xF1ez" would be read as \xF1e, which does not fit a char.
    const QByteArray jose = "Jos\xE9 \xF1\xFA\xF1"
                            "ez"; // José ñúñez in the code page
    WriteData("STUDENTS.DAT",
              RosterRecord("Ann Lee", 1) + RosterRecord(jose, 2) + RosterRecord("Cy", 3));
    auto manager = openManager();
    ScriptedQuestions questions; // no message may come
    Pick(manager->lstStudents, "Ann Lee");
    questions.expectForm("frmAddStudent", Typing("ann lee"));
    manager->cmdStudent[2]->click();
    Pick(manager->lstStudents, QStringLiteral("Jos\u00E9 \u00F1\u00FA\u00F1ez"));
    // The letter that changes is outside ASCII: the first ñ, byte F1, becomes Ñ, byte D1, while
    // the second ñ stays as it was. The list shows decoded text, so the name is picked and typed
    // in Unicode and only the file is compared as bytes.
    questions.expectForm("frmAddStudent", Typing(QStringLiteral("Jos\u00E9 \u00D1\u00FA\u00F1ez")));
    manager->cmdStudent[2]->click();
    EXPECT_EQ(questions.unanswered(), 0);
    // The two name dialogs and nothing else: a duplicate-name message would have made this 3.
    EXPECT_EQ(questions.asked().size(), 2u);
    EXPECT_EQ(ReadData("STUDENTS.DAT"), RosterRecord("ann lee", 1) +
                                            RosterRecord("Jos\xE9 \xD1\xFA\xF1"
                                                         "ez",
                                                         2) +
                                            RosterRecord("Cy", 3));
}

// Three tries go into one dialog. The blank name and the one with a Chinese character each bring a
// message and leave it open; the third is accepted. No class list exists at the start, so this add
// also makes the file, and the name gets number 1.
TEST_F(StudentNamesTest, BlankNamesAndNamesTheCodePageCannotHoldAreRefused)
{
    auto manager = openManager();
    ScriptedQuestions questions;
    questions
        .expectForm("frmAddStudent",
                    [](QDialog &form) {
                        Typing("   ")(form);
                        Typing(QStringLiteral("Li \u674E"))(form);
                        Typing(QStringLiteral("Ren\u00E9e"))(form);
                    })
        .expectMessage("Please enter the name of the student.")
        .expectMessage("cannot be stored");
    manager->cmdStudent[1]->click();
    EXPECT_EQ(questions.unanswered(), 0);
    // é is stored as its code-page byte.
    EXPECT_EQ(ReadData("STUDENTS.DAT"), RosterRecord("Ren\xE9"
                                                     "e",
                                                     1));
    EXPECT_EQ(Texts(manager->lstStudents), QStringList({QStringLiteral("Ren\u00E9e")}));
}

// With 99 names the refusal comes before the name is asked for: only the message is queued, no
// form. The same limit holds for FileAddStudent called without the window, and the file stays byte
// for byte the same both times.
TEST_F(StudentNamesTest, HundredthStudentIsRefused)
{
    QByteArray roster;
    for (int n = 1; n <= 99; ++n)
        roster += RosterRecord("Kid " + QByteArray::number(n), n);
    WriteData("STUDENTS.DAT", roster);
    auto manager = openManager();
    ScriptedQuestions questions;
    questions.expectMessage("The student list is full: it holds at most 99 students.");
    manager->cmdStudent[1]->click();
    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_EQ(ReadData("STUDENTS.DAT"), roster);
    questions.expectMessage("The student list is full: it holds at most 99 students.");
    EXPECT_FALSE(FileAddStudent("Extra"));
    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_EQ(ReadData("STUDENTS.DAT"), roster);
}

TEST_F(StudentNamesTest, DeleteRemovesTheStudentAndAllRecordsOfThatNumber)
{
    WriteData("STUDENTS.DAT", RosterRecord("Ann", 3) + RosterRecord("Bob", 7));
    // Ann's two records, kept in one piece so that the file can be compared with them after the
    // delete.
    const QByteArray kept = Activity("K6", 99, 3) + Activity("M2", 99, 3);
    // Bob's and Ann's records alternate, so the delete has to take records from the start and the
    // middle and close the gaps without changing the order of the rest. One of Bob's is under
    // class 4, not 99: the student number alone decides what goes.
    WriteData("RECORDS.DAT",
              Activity("K6", 99, 7) + kept.left(25) + Activity("M2", 4, 7) + kept.mid(25));
    auto manager = openManager();
    Pick(manager->lstStudents, "Bob");
    EXPECT_TRUE(manager->cmdStudent[2]->isEnabled());
    EXPECT_TRUE(manager->cmdStudent[3]->isEnabled());

    ScriptedQuestions questions;
    // "No" keeps everything and takes the choice away.
    questions.expectMessage("Are you sure you want to delete this student?\r\n\r\nBob", pf::vbNo);
    manager->cmdStudent[3]->click();
    EXPECT_EQ(manager->lstStudents->selectedItems().size(), 0);
    EXPECT_FALSE(manager->cmdStudent[3]->isEnabled());
    EXPECT_EQ(ReadData("STUDENTS.DAT").size(), 50);

    // Bob must be picked again, since the answer No cleared the selection and disabled the delete
    // button.
    Pick(manager->lstStudents, "Bob");
    questions.expectMessage("Are you sure you want to delete this student?", pf::vbYes);
    manager->cmdStudent[3]->click();
    EXPECT_EQ(questions.unanswered(), 0);
    // The second button, No, is the default, so pressing Enter by habit deletes nothing.
    EXPECT_EQ(questions.asked().back().buttons,
              pf::vbYesNo + pf::vbExclamation + pf::vbDefaultButton2);
    EXPECT_EQ(ReadData("STUDENTS.DAT"), RosterRecord("Ann", 3));
    EXPECT_EQ(ReadData("RECORDS.DAT"), kept);
    EXPECT_EQ(Texts(manager->lstStudents), QStringList({"Ann"}));
}

TEST_F(StudentNamesTest, ClearEmptiesRosterAndRecordsAndLeavesOnlyAdd)
{
    WriteData("STUDENTS.DAT", RosterRecord("Ann", 3) + RosterRecord("Bob", 7));
    WriteData("RECORDS.DAT", Activity("K6", 99, 3) + Activity("K6", 99, 7));
    auto manager = openManager();
    EXPECT_TRUE(manager->cmdStudent[4]->isEnabled());
    // Clearing needs only a list with names in it; renaming needs a selected row, and none is
    // selected yet.
    EXPECT_FALSE(manager->cmdStudent[2]->isEnabled());

    ScriptedQuestions questions;
    questions.expectMessage("Are you sure you want to clear ALL student names?", pf::vbNo)
        .expectMessage("Are you sure you want to clear ALL student names?", pf::vbYes);
    manager->cmdStudent[4]->click();
    EXPECT_EQ(ReadData("STUDENTS.DAT").size(), 50);
    manager->cmdStudent[4]->click();
    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_EQ(ReadData("STUDENTS.DAT"), QByteArray());
    EXPECT_EQ(ReadData("RECORDS.DAT"), QByteArray());
    EXPECT_EQ(manager->lstStudents->count(), 0);
    EXPECT_TRUE(manager->cmdStudent[1]->isEnabled());
    for (int index : {2, 3, 4})
        EXPECT_FALSE(manager->cmdStudent[index]->isEnabled()) << index;
}

// Both questions keep their words and add what else goes: the records of the records file that
// the answer Yes erases, counted (every record for Clear, every record of the student's number
// for Delete, whatever their product or class), and nothing when there are none.
TEST_F(StudentNamesTest, ClearAndDeleteSayHowManyRecordsGoWithTheNames)
{
    // The delete question quotes the name as the record stores it, padded to 21 characters, so the
    // expected text needs the 18 spaces too.
    const QString bob = QStringLiteral("Bob") + QString(18, u' ');
    // clearLine counts the whole file and deleteLine only number 7, which is Bob's. In the last
    // case the numbers are 7, 3 and 7, so Clear names 3 records and Delete 2. An empty line means
    // that the question stands alone.
    const struct {
        const char *what;
        QByteArray records;
        QString clearLine;
        QString deleteLine;
    } cases[] = {
        {"none", QByteArray(), QString(), QString()},
        {"only another student's", Activity("K6", 99, 3),
         "This also erases the one record in RECORDS.DAT.", QString()},
        {"one of Bob's", Activity("K6", 99, 7), "This also erases the one record in RECORDS.DAT.",
         "This also erases this student's 1 record in RECORDS.DAT."},
        {"Bob's of two products and classes, and Ann's",
         Activity("K6", 99, 7) + Activity("K6", 99, 3) + Activity("M2", 4, 7),
         "This also erases all 3 records in RECORDS.DAT.",
         "This also erases this student's 2 records in RECORDS.DAT."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        WriteData("STUDENTS.DAT", RosterRecord("Ann", 3) + RosterRecord("Bob", 7));
        WriteData("RECORDS.DAT", c.records);
        auto manager = openManager();
        ScriptedQuestions questions;
        questions.expectMessage("Are you sure you want to clear ALL student names?", pf::vbNo)
            .expectMessage("Are you sure you want to delete this student?", pf::vbNo);
        manager->cmdStudent[4]->click();
        Pick(manager->lstStudents, "Bob");
        manager->cmdStudent[3]->click();
        // An ASSERT, because the prompts are read by position below, and at(1) would throw if the
        // second question had not come.
        ASSERT_EQ(questions.unanswered(), 0);
        const auto withLine = [](const QString &question, const QString &line) {
            return line.isEmpty() ? question : question + QStringLiteral("\r\n\r\n") + line;
        };
        // The whole prompt is compared here because expectMessage also accepts a question that
        // goes on after the expected text, and would not notice a missing or extra line about
        // records.
        EXPECT_EQ(questions.asked().at(0).prompt.toStdString(),
                  withLine("Are you sure you want to clear ALL student names?", c.clearLine)
                      .toStdString());
        EXPECT_EQ(
            questions.asked().at(1).prompt.toStdString(),
            withLine("Are you sure you want to delete this student?\r\n\r\n" + bob, c.deleteLine)
                .toStdString());
        EXPECT_EQ(ReadData("RECORDS.DAT"), c.records); // No erased nothing
    }
}

// Records that cannot be counted are still named as going with the names.
TEST_F(StudentNamesTest, RecordsThatCannotBeCountedAreStillNamed)
{
    WriteData("STUDENTS.DAT", RosterRecord("Ann", 3));
    // The folder makes the name exist without being a readable records file, so the count fails.
    // The question must then give the reason rather than leave the line out, as it does for no
    // records.
    ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("RECORDS.DAT")));
    auto manager = openManager();
    ScriptedQuestions questions;
    questions.expectMessage("Are you sure you want to clear ALL student names?\r\n\r\nThis also "
                            "erases all the records in RECORDS.DAT (they could not be counted: "
                            "it is not a regular file).",
                            pf::vbNo);
    manager->cmdStudent[4]->click();
    EXPECT_EQ(questions.unanswered(), 0);
}

// The typed name has 26 characters and is cut to 21, which ends it at the hyphen. It then fills
// the field with no padding, so the number 1 follows the hyphen directly and the record is still
// 21 + 4 = 25 bytes long.
TEST_F(StudentNamesTest, TwentyOneCharacterNameFillsTheNameField)
{
    auto manager = openManager();
    ScriptedQuestions questions;
    questions.expectForm("frmAddStudent", [](QDialog &form) {
        AsNameDialog(form).txtName->setText("Maximiliana Ottoline-Quist");
        EXPECT_EQ(AsNameDialog(form).txtName->text(), "Maximiliana Ottoline-");
        AsNameDialog(form).cmdOK->click();
    });
    manager->cmdStudent[1]->click();
    EXPECT_EQ(ReadData("STUDENTS.DAT"), QByteArray("Maximiliana Ottoline-1 99"));
}

} // namespace
