// A teacher's whole visit to the records from the main menu: open the records window on the
// class's files, choose a passing percent, display and sort, print, erase one student's records.

#include "platform/printer.h"
#include "record_lines_fixture.h"
#include "records/frm_display.h"
#include "records/frm_display_session.h"
#include "records/frm_records.h"
#include "records/teacher_access.h"
#include "shell/shell_fixture.h"
#include "support/scripted_questions.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace
{

// Drives the real menu and forms against record files written straight into gDataPath. A test
// prepares the files or the session list, queues a handler for each dialog it expects, and only
// then triggers the menu action, because the forms open and are answered during that trigger.
class RecordsFromMenuTest : public ShellTest
{
  protected:
    void writeData(const QString &name, const QByteArray &bytes)
    {
        QFile file(gDataPath + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // A file that cannot be opened reads as empty, so comparing with expected records that are not
    // empty also catches a missing file.
    QByteArray readData(const QString &name)
    {
        QFile file(gDataPath + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(RecordsFromMenuTest, ATeacherDisplaysSortsPrintsAndErasesThroughTheRealForms)
{
    using records_test::Activity;
    startUp();
    writeData(QStringLiteral("STUDENTS.DAT"), (MakeStudentRecord(QStringLiteral("Bob"), 12) +
                                               MakeStudentRecord(QStringLiteral("Ann"), 7))
                                                  .toLatin1());
    const QByteArray bobs = Activity("K6", 12, "030599", 1, 2, 12, 9, 5);
    // Bob's record lies between Ann's two, so erasing hers has to remove records on both sides and
    // close the gap. The scores are 70%, 75% and 60% in file order. The 53 marks a unit test of
    // unit 3, and the 54 a test of lesson 4.
    writeData(QStringLiteral("RECORDS.DAT"), Activity("K6", 7, "121425", 53, 6, 10, 7, 12) + bobs +
                                                 Activity("K6", 7, "010205", 2, 54, 5, 3, 4));
    const QString pdf = root_.filePath(QStringLiteral("records.pdf"));
    // The printer is one shared instance, so the path set here lasts beyond this test unless it is
    // cleared at the end.
    pf::Printer::instance().setPdfOutputForTest(pdf);

    ASSERT_EQ(SetTeacherPassword(QStringLiteral("Owl-17")), TeacherPasswordSaved::Saved);

    pf::test::ScriptedQuestions questions;
    // The answers are listed in the order the visit raises them: password, records window,
    // display, print dialog, the saved message, and last the question before erasing. The display
    // and print handlers stand after the records handler although they run while it is still
    // clicking its buttons.
    questions
        .expectForm(QStringLiteral("frmTeacherPassword"),
                    [](QDialog &dialog) {
                        // The cast is unchecked; it holds because this handler is queued under the
                        // name of that very form.
                        auto &guard = static_cast<FrmTeacherPassword &>(dialog);
                        guard.txtPassword->setText(QStringLiteral("Owl-17"));
                        guard.cmdOK->click();
                    })
        .expectForm(QStringLiteral("frmRecords"),
                    [](QDialog &dialog) {
                        auto &form = static_cast<FrmRecords &>(dialog);
                        EXPECT_TRUE(form.optTestPassingPercent[1]->isChecked());
                        form.optTestPassingPercent[2]->click();
                        EXPECT_EQ(frmMenu->lblTestPassPercent->text(), "Test Passing Percent: 70%");
                        form.cmdAll[1]->click();            // display, sort, close
                        form.cmdAll[2]->click();            // print
                        // The erase button works on the selected student, so the row is chosen
                        // first. Ann is in row 0 although STUDENTS.DAT holds Bob first.
                        form.lstStudents->setCurrentRow(0); // Ann
                        form.cmdSelected[3]->click();       // erase Ann's records
                        form.cmdMenu->click();
                    })
        .expectForm(
            QStringLiteral("frmDisplay"),
            [](QDialog &dialog) {
                auto &display = static_cast<FrmDisplay &>(dialog);
                ASSERT_EQ(records_test::ViewRowCount(*display.lstRecords), 3);
                EXPECT_TRUE(records_test::ViewRow(*display.lstRecords, 0)
                                .startsWith(QStringLiteral("Ann               010205")));
                // Ann's lesson test scored 3 of 5. That 60% would pass at 60, so the No shows that
                // the 70 just chosen is already in use.
                EXPECT_TRUE(
                    records_test::ViewRow(*display.lstRecords, 0).contains(QStringLiteral("No ")));
                // By percent, decreasing, Bob's 9 of 12 comes first with 75%, ahead of Ann's 70%
                // and 60%.
                display.optSort[kSortByPercent]->click();
                display.optSortDir[kDecreasing]->click();
                EXPECT_TRUE(records_test::ViewRow(*display.lstRecords, 0)
                                .startsWith(QStringLiteral("Bob               030599")));
                display.cmdOK->click();
            })
        .expectForm(QStringLiteral("printDialog"), [](QDialog &dialog) { dialog.accept(); })
        .expectMessage(QStringLiteral("Saved to ") + pdf)
        .expectMessage(QStringLiteral("Are you sure you want to erase this student's records?"),
                       pf::vbYes);
    frmMenu->mnuRecordsRecords->trigger();
    // Nothing left over means that each queued form and message really appeared, the question
    // before erasing included.
    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_EQ(gTestPassingPercent, 70);
    // Exactly Bob's bytes must remain, which shows both that Ann's two records are gone and that
    // his was not altered.
    EXPECT_EQ(readData(QStringLiteral("RECORDS.DAT")), bobs);
    EXPECT_GT(QFile(pdf).size(), 0);
    pf::Printer::instance().setPdfOutputForTest(QString());
}

TEST_F(RecordsFromMenuTest, TheSessionRecordsOpenFromTheMenu)
{
    startUp();
    // A session entry is an activity record followed by P for practice and the time in seconds,
    // 36000 being 10:00:00. It goes into the list in memory before the menu is triggered, and no
    // record file is written for this view.
    gSessionRecords.add(
        QString::fromLatin1(records_test::Activity("K6", 0, "121425", 1, 2, 3, 2, 1)) +
        QStringLiteral("P36000"));
    pf::test::ScriptedQuestions questions;
    questions.expectForm(QStringLiteral("frmDisplaySession"), [](QDialog &dialog) {
        auto &view = static_cast<FrmDisplaySession &>(dialog);
        ASSERT_EQ(view.lstRecords->count(), 1);
        // The row opens with the lesson's title, looked up from the unit 1 and lesson 2 in the
        // entry, not with the entry's raw characters.
        EXPECT_TRUE(view.lstRecords->item(0)->text().startsWith(gLessonShortTitle(1, 2)));
        view.cmdOK->click();
    });
    frmMenu->mnuRecordsSessionSee->trigger();
}

} // namespace
