/*
 * Drives the teacher's records window and the session view through their real widgets, then
 * compares the window state, the shared globals and the bytes of RECORDS.DAT with what the fixture
 * laid down. A test sets globals or data files first, builds the form, and clicks its buttons.
 * Modal dialogs and message boxes are answered by a ScriptedQuestions object, which has to be
 * alive and loaded before the click that opens them, because that click returns only after the
 * dialog has closed.
 */
#include "record_lines_fixture.h"
#include "records/frm_display.h"
#include "records/frm_display_session.h"
#include "records/frm_records.h"
#include "records/lesson_status.h"
#include "support/scripted_questions.h"
#include "support/test_paths.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace records_test;

namespace
{

// A QListWidget is also a QListView, so overload resolution picks this exact match for the session
// view's list, while the records display, whose list is a plain view over a model, takes the
// overload below.
QStringList ListRows(const QListWidget &list)
{
    QStringList rows;
    for (int i = 0; i < list.count(); ++i)
        rows.push_back(list.item(i)->text());
    return rows;
}

QStringList ListRows(const QListView &view)
{
    return records_test::ViewRows(view);
}

// Matches by prefix and returns the first hit. A name that is not listed gives -1, which
// setCurrentRow takes as "no current row", so a wrong name shows up as a failed selection check
// rather than a crash.
int RowOf(const FrmRecords &form, const QString &name)
{
    for (int i = 0; i < form.lstStudents->count(); ++i)
        if (form.lstStudents->item(i)->text().startsWith(name))
            return i;
    return -1;
}

using RecordsWindowTest = RecordLinesTest;

TEST_F(RecordsWindowTest, OpeningShowsThePercentInEffectAndKeepsIt)
{
    // Set before the form is built, since the constructor picks the option button from this
    // global. Index 3 stands for 80, and checking that button must not write another percent back.
    gTestPassingPercent = 80;
    FrmRecords form;
    EXPECT_TRUE(form.optTestPassingPercent[3]->isChecked());
    EXPECT_FALSE(form.optTestPassingPercent[1]->isChecked());
    EXPECT_EQ(gTestPassingPercent, 80);
    EXPECT_EQ(gSortKey, kSortByName);
    EXPECT_EQ(gSortDirection, kIncreasing);
}

TEST_F(RecordsWindowTest, StudentsAreListedByNameAndAChoiceEnablesTheirButtons)
{
    FrmRecords form;
    QStringList names;
    // The first 21 characters of an entry hold the name, so the cut and trim leave just that to
    // compare.
    for (int i = 0; i < form.lstStudents->count(); ++i)
        names.push_back(form.lstStudents->item(i)->text().left(21).trimmed());
    EXPECT_EQ(names, (QStringList{"Ann", "Bob", "Cy"}));
    EXPECT_EQ(form.lstStudents->item(0)->text(), "Ann"); // the number is the entry's data
    EXPECT_EQ(form.lstStudents->currentRow(), -1);
    // With no current row the number is 0, which callers can tell from a real student.
    EXPECT_EQ(form.SelectedStudentNumber(), 0);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(form.cmdAll[i]->isEnabled());
        EXPECT_FALSE(form.cmdSelected[i]->isEnabled());
    }
    form.lstStudents->setCurrentRow(RowOf(form, QStringLiteral("Bob")));
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(form.cmdSelected[i]->isEnabled());
    // Bob is in row 1 but has number 12: the number comes from the data stored with the entry, not
    // from its position.
    EXPECT_EQ(form.SelectedStudentNumber(), 12);
    EXPECT_EQ(form.SelectedStudentName(), "Bob");
    // The first three arguments go to cmdAll and the last three to cmdSelected. All six buttons
    // are enabled beforehand, so a 2 shows as "still enabled" and a 0 as "now disabled".
    form.SetButtons(2, 0, 1, 0, 2, 1); // 2 leaves a button as it is
    EXPECT_TRUE(form.cmdAll[1]->isEnabled());
    EXPECT_FALSE(form.cmdAll[2]->isEnabled());
    EXPECT_FALSE(form.cmdSelected[1]->isEnabled());
    EXPECT_TRUE(form.cmdSelected[2]->isEnabled());
}

// Shown, the list gets the focus and makes its first entry current: that is no choice, and the
// selected student's buttons stay disabled until the teacher picks one.
TEST_F(RecordsWindowTest, ShownWindowWaitsForAStudentToBeChosen)
{
    // Replaces the fixture's class list before the form reads it. The long name fills all 21
    // characters; that its number is 21 too is a coincidence.
    WriteData(QStringLiteral("STUDENTS.DAT"),
              (MakeStudentRecord(QStringLiteral("Bartholomew Q. Longna"), 21) +
               MakeStudentRecord(QStringLiteral("Ann"), 7))
                  .toLatin1());
    FrmRecords form;
    form.show();
    form.activateWindow();
    form.lstStudents->setFocus(Qt::TabFocusReason);
    // Showing, activating and focusing take effect through queued events; without this the checks
    // could run before the list has received its focus.
    QCoreApplication::processEvents();
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(form.cmdAll[i]->isEnabled());
        EXPECT_FALSE(form.cmdSelected[i]->isEnabled()) << i;
    }
    EXPECT_EQ(form.SelectedStudentNumber(), 0);

    // The whole of a 21-character name shows, without an ellipsis.
    const int row = RowOf(form, QStringLiteral("Bartholomew"));
    QListWidgetItem *item = form.lstStudents->item(row);
    EXPECT_EQ(item->text(), "Bartholomew Q. Longna");
    // The rectangle is in viewport coordinates, which is why the width check and the mouse click
    // below both use the viewport rather than the list widget.
    const QRect rect = form.lstStudents->visualItemRect(item);
    EXPECT_LE(QFontMetrics(form.lstStudents->font()).horizontalAdvance(item->text()), rect.width());
    EXPECT_LE(rect.right(), form.lstStudents->viewport()->width());
    // Saving an image does not create missing folders, so the output folder has to exist first.
    QDir().mkpath(pf::test::OutputDir());
    EXPECT_TRUE(form.grab().save(pf::test::OutputDir(u"/records_window_nothing_chosen.png")));

    // A real mouse click, unlike the focus given above, counts as the teacher's choice and enables
    // the buttons.
    QTest::mouseClick(form.lstStudents->viewport(), Qt::LeftButton, {}, rect.center());
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(form.cmdSelected[i]->isEnabled());
    EXPECT_EQ(form.SelectedStudentNumber(), 21);
    EXPECT_EQ(form.SelectedStudentName(), "Bartholomew Q. Longna");
}

TEST_F(RecordsWindowTest, ChoosingAPercentJudgesTheTestsBehindTheProgressCodesAgain)
{
    // Ann (7) is logged in; her lesson test of (2,4) has 3 of 5, her unit test of unit 3 7 of 10.
    gStudentNum = 7;
    LoadLessonStatus(99, 7);
    // 3 of 5 is 60 percent and 7 of 10 is 70, and both pass at the percent the fixture starts
    // with.
    EXPECT_EQ(gLessonStatus(2, 4), "C");
    EXPECT_EQ(gLessonStatus(3, 6), "C");

    FrmRecords form;
    form.optTestPassingPercent[2]->click(); // 70 %
    EXPECT_EQ(gTestPassingPercent, 70);
    // 60 is below 70, so the lesson test drops to T, while the unit test with exactly 70 keeps its
    // C: reaching the percent is enough.
    EXPECT_EQ(gLessonStatus(2, 4), "T");
    EXPECT_EQ(gLessonStatus(3, 6), "C");
    form.optTestPassingPercent[3]->click(); // 80 %
    EXPECT_EQ(gLessonStatus(3, 6), "T");
    EXPECT_EQ(gLessonStatus(3, 2), "W"); // practice stays
    form.optTestPassingPercent[1]->click();
    // Lowering the percent brings the C back, so the codes are worked out from the scores each
    // time and not merely downgraded.
    EXPECT_EQ(gLessonStatus(2, 4), "C");
}

TEST_F(RecordsWindowTest, WithoutRecordKeepingTheSessionsTestsAreJudgedAgain)
{
    gRecordKeepingEnabled = 0;
    // A lesson number raised by 50 marks a lesson test: 52 in unit 1 is the test of lesson 2, so
    // its code appears at (1, 2). Its 3 of 5 fails at 70 percent and passes again under the first
    // option.
    gSessionRecords.add(QString::fromLatin1(Activity("K6", 0, "121425", 1, 52, 5, 3, 2)) +
                        QStringLiteral("T36000"));
    gSessionRecords.add(QString::fromLatin1(Activity("K6", 0, "121425", 1, 3, 4, 1, 2)) +
                        QStringLiteral("P36100"));
    FrmRecords form;
    form.optTestPassingPercent[2]->click();
    EXPECT_EQ(gLessonStatus(1, 2), "T");
    EXPECT_EQ(gLessonStatus(1, 3), "W");
    // No activity was added for lesson 0, yet entry 0 of the unit reads W once its lessons hold a
    // T and a W.
    EXPECT_EQ(gLessonStatus(1, 0), "W");
    form.optTestPassingPercent[1]->click();
    EXPECT_EQ(gLessonStatus(1, 2), "C");
}

TEST_F(RecordsWindowTest, ErasingAStudentsRecordsAsksFirstAndKeepsTheOthers)
{
    FrmRecords form;
    form.lstStudents->setCurrentRow(RowOf(form, QStringLiteral("Ann")));
    // Taken before any click, so that answering No can be shown to leave the file byte for byte
    // the same.
    const QByteArray before = ReadData(QStringLiteral("RECORDS.DAT"));
    {
        pf::test::ScriptedQuestions questions;
        questions
            .expectMessage(
                QStringLiteral("Are you sure you want to erase this student's records?\r\n\r\nAnn"),
                pf::vbNo)
            .expectMessage(QStringLiteral("Are you sure you want to erase this student's records?"),
                           pf::vbYes);
        form.cmdSelected[3]->click();
        EXPECT_EQ(ReadData(QStringLiteral("RECORDS.DAT")), before);
        form.cmdSelected[3]->click();
        // An assertion that stops the test, because front() below needs a non-empty list.
        ASSERT_EQ(questions.asked().size(), 2u);
        EXPECT_TRUE(questions.asked().front().prompt.endsWith(QStringLiteral("\r\n\r\nAnn")));
        // The second button of a Yes/No box is No, so pressing Enter by habit does not erase
        // anything.
        EXPECT_EQ(questions.asked().front().buttons,
                  pf::vbYesNo + pf::vbExclamation + pf::vbDefaultButton2);
    }
    const QList<QByteArray> all = FixtureRecords();
    // Ann's records go and the others close up in their old order.
    EXPECT_EQ(ReadData(QStringLiteral("RECORDS.DAT")), all[1] + all[3]);
    EXPECT_EQ(form.lstStudents->count(), 3); // the student stays on the list

    pf::test::ScriptedQuestions questions;
    questions.expectMessage(
        QStringLiteral("Are you sure you want to erase the records for ALL students?"), pf::vbYes);
    form.cmdAll[3]->click();
    EXPECT_EQ(ReadData(QStringLiteral("RECORDS.DAT")), QByteArray());
}

// A classmate reading the records holds them locked while the teacher erases: the window shows the
// wait from its first moment (the busy pointer, a note naming the file, painted on the window),
// the clicks made while it waits are dropped rather than run again afterwards, and once the lock
// is gone the next erase goes through at once.
TEST_F(RecordsWindowTest, AWaitForALockIsShownAndClicksMadeDuringItAreDropped)
{
    FrmRecords form;
    form.show();
    form.activateWindow();
    QCoreApplication::processEvents();
    pf::RecordFile classmate;
    ASSERT_EQ(classmate.open(DataFile(QStringLiteral("RECORDS.DAT")), kActivityRecordLength,
                             pf::OpenMode::ForReading),
              pf::FileError::None);
    const QByteArray before = ReadData(QStringLiteral("RECORDS.DAT"));

    bool noteShown = false;
    bool notePainted = false;
    bool busy = false;
    int clicksMade = 0;
    // Declared after the flags and the form that its handler captures by reference, so it is
    // destroyed before them and cannot fire into dead variables.
    QTimer during;
    // A zero interval fires whenever the event loop has nothing else to do, which lets the handler
    // run inside the erase while that is still waiting for the lock.
    during.setInterval(0);
    QObject::connect(&during, &QTimer::timeout, [&] {
        // Acts once, at the first tick that falls within a wait; later ticks return at once
        // because clicksMade is then 3.
        if (!WaitingForLockedFile() || clicksMade > 0)
            return;
        for (QWidget *widget : QApplication::allWidgets()) {
            auto *note = qobject_cast<QLabel *>(widget);
            if (note && note->objectName() == QStringLiteral("lockWaitNote") && note->isVisible() &&
                note->text().contains(QStringLiteral("RECORDS.DAT")))
                noteShown = true;
        }
        // The pointer is null when no override cursor is set, so it is tested before its shape is
        // read.
        const QCursor *pointer = QGuiApplication::overrideCursor();
        busy = pointer && pointer->shape() == Qt::WaitCursor;
        // The note's pale yellow shows on the window as the teacher sees it.
        const QImage seen = form.grab().toImage();
        QDir().mkpath(pf::test::OutputDir());
        seen.save(pf::test::OutputDir(u"/records_window_waiting_for_a_lock.png"));
        for (int y = 0; y < seen.height() && !notePainted; ++y)
            for (int x = 0; x < seen.width() && !notePainted; ++x)
                notePainted = seen.pixelColor(x, y) == QColor(255, 255, 225);
        // Two more clicks on Erase, and a key press, while nothing seems to happen.
        QTest::mouseClick(form.cmdAll[3], Qt::LeftButton);
        QTest::mouseClick(form.cmdAll[3], Qt::LeftButton);
        QTest::keyClick(form.cmdAll[3], Qt::Key_Space);
        clicksMade = 3;
    });
    during.start();
    {
        pf::test::ScriptedQuestions questions;
        questions
            .expectMessage(
                QStringLiteral("Are you sure you want to erase the records for ALL students?"),
                pf::vbYes)
            .expectMessage(QStringLiteral("Failed in attempt to erase records in file "
                                          "RECORDS.DAT: another program holds it locked"));
        QTest::mouseClick(form.cmdAll[3], Qt::LeftButton);
        // Delivers any input still queued. A click kept from the wait would run here and raise a
        // third question, which the count of two below rules out.
        QCoreApplication::processEvents();
        EXPECT_EQ(questions.unanswered(), 0);
        EXPECT_EQ(questions.asked().size(), 2u);
    }
    during.stop();
    // Shows that the handler really met a wait; without it the clicks were never made and the two
    // questions would prove nothing.
    EXPECT_EQ(clicksMade, 3);
    EXPECT_TRUE(noteShown);
    EXPECT_TRUE(notePainted);
    EXPECT_TRUE(busy);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(ReadData(QStringLiteral("RECORDS.DAT")), before);
    // allWidgets also lists hidden widgets, so the note must have been destroyed, not just hidden.
    for (QWidget *widget : QApplication::allWidgets())
        EXPECT_NE(widget->objectName(), QStringLiteral("lockWaitNote"));

    classmate.close();
    pf::test::ScriptedQuestions questions;
    questions.expectMessage(
        QStringLiteral("Are you sure you want to erase the records for ALL students?"), pf::vbYes);
    QTest::mouseClick(form.cmdAll[3], Qt::LeftButton);
    // One question means only the confirmation appeared, with no failure message after it.
    EXPECT_EQ(questions.asked().size(), 1u);
    EXPECT_EQ(ReadData(QStringLiteral("RECORDS.DAT")), QByteArray());
}

TEST_F(RecordsWindowTest, OneStudentsDisplayOpensOnDateWithNameDisabled)
{
    FrmRecords form;
    form.lstStudents->setCurrentRow(RowOf(form, QStringLiteral("Ann")));
    pf::test::ScriptedQuestions questions;
    // The handler runs while the dialog is open and has to close it, or the click on
    // cmdSelected[1] would not return. The cast relies on the form name given here.
    questions.expectForm(QStringLiteral("frmDisplay"), [](QDialog &dialog) {
        auto &display = static_cast<FrmDisplay &>(dialog);
        EXPECT_EQ(display.windowTitle(), "STUDENT RECORDS: Ann");
        EXPECT_TRUE(display.optSort[kSortByDate]->isChecked());
        EXPECT_FALSE(display.optSort[kSortByName]->isEnabled());
        EXPECT_EQ(records_test::ViewRowCount(*display.lstRecords), 4);
        EXPECT_EQ(display.lblTestPassingGradeComment->text(),
                  " ** - The passing grade for a test is 60 percent ");
        display.cmdOK->click();
    });
    form.cmdSelected[1]->click();
    EXPECT_EQ(frmDisplay, nullptr); // unloaded
    // The sort key set for a single student outlives the dialog.
    EXPECT_EQ(gSortKey, kSortByDate);
}

TEST_F(RecordsWindowTest, DisplayingAllStudentsShowsEveryRowOrSaysThereAreNone)
{
    FrmRecords form;
    {
        pf::test::ScriptedQuestions questions;
        questions.expectForm(QStringLiteral("frmDisplay"), [this](QDialog &dialog) {
            auto &display = static_cast<FrmDisplay &>(dialog);
            EXPECT_EQ(display.windowTitle(), "STUDENT RECORDS: All Students");
            EXPECT_TRUE(display.optSort[kSortByName]->isEnabled());
            EXPECT_EQ(ListRows(*display.lstRecords), FixtureRowsByName());
            display.reject(); // Esc closes it too
        });
        form.cmdAll[1]->click();
    }
    // The form stays open while the file is emptied, so the second click has to read the records
    // afresh.
    WriteRecords({});
    pf::test::ScriptedQuestions questions;
    questions.expectMessage(QStringLiteral("No records found."));
    form.cmdAll[1]->click();
    EXPECT_EQ(frmDisplay, nullptr);
}

// The lesson column keeps its width under its head and cuts a longer title; where the pointer
// rests on that row the title shows whole, as the printout prints it.
TEST_F(RecordsWindowTest, ATitleLongerThanItsColumnShowsWholeWhereThePointerRests)
{
    FrmRecords form;
    pf::test::ScriptedQuestions questions;
    questions.expectForm(QStringLiteral("frmDisplay"), [](QDialog &dialog) {
        auto &display = static_cast<FrmDisplay &>(dialog);
        QListView &list = *display.lstRecords;
        const QStringList rows = ListRows(list);
        const QString whole = QStringLiteral("Unit 3: ") + gChapterName(3);
        // The title must exceed the 24 characters searched for below, or no row could hold its
        // start without holding all of it.
        ASSERT_GT(whole.size(), 24);
        int cut = -1, shortTitle = -1;
        for (int row = 0; row < rows.size(); ++row) {
            if (rows[row].contains(whole.left(24)) && !rows[row].contains(whole))
                cut = row;
            if (rows[row].contains(QStringLiteral("Evaluating Functions")))
                shortTitle = row;
        }
        ASSERT_GE(cut, 0) << rows.join(QLatin1Char('\n')).toStdString();
        ASSERT_GE(shortTitle, 0);
        // The tip the list shows where the pointer rests on a row.
        const auto tipAt = [&](int row) {
            return list.model()->index(row, 0).data(Qt::ToolTipRole).toString();
        };
        EXPECT_EQ(tipAt(cut), whole);
        // A role without data converts to an empty string, which is how a missing tip reads here.
        EXPECT_EQ(tipAt(shortTitle), QString()) << "a title shown whole needs no tip";
        display.cmdOK->click();
    });
    form.cmdAll[1]->click();
    // Confirms that the display opened and its handler ran; otherwise none of the checks inside it
    // would have taken place.
    EXPECT_EQ(questions.unanswered(), 0);
}

using SessionViewTest = RecordLinesTest;

TEST_F(SessionViewTest, EverySavedActivityIsARowInTheOrderOfSaving)
{
    gSessionRecords.add(QString::fromLatin1(Activity("K6", 7, "121425", 2, 54, 5, 4, 2)) +
                        QStringLiteral("T36000"));
    // Here the unit is raised by 50: 52 marks the unit test of unit 2.
    gSessionRecords.add(QString::fromLatin1(Activity("K6", 7, "121425", 52, 6, 10, 7, 9)) +
                        QStringLiteral("T36600"));
    gSessionRecords.add(QString::fromLatin1(Activity("K6", 0, "121425", 1, 2, 3, 2, 1)) +
                        QStringLiteral("P37000"));
    gTestPassingPercent = 70;
    pf::test::ScriptedQuestions questions;
    questions.expectForm(QStringLiteral("frmDisplaySession"), [](QDialog &dialog) {
        auto &view = static_cast<FrmDisplaySession &>(dialog);
        EXPECT_EQ(view.windowTitle(), "Pemberic");
        // Titles are cut to 27 characters, and percents are rounded: 2 of 3 is 66.7 and shows as
        // 67. The third activity carries student number 0, not 7, and is listed all the same.
        EXPECT_EQ(ListRows(*view.lstRecords),
                  (QStringList{"Product Rule                 Lesson Test    5        4       80",
                               "Unit 2: Introducing Differe  Unit Test     10        7       70",
                               "Evaluating Functions         Practice       3        2       67"}));
        view.cmdOK->click();
    });
    ShowSessionRecords();
    EXPECT_EQ(gRecordCount, 3);
    // The stored line starts with 27 blanks, whereas the row on screen starts with the title, so
    // the view leaves that part out.
    EXPECT_EQ(gRecordLines[0].left(27), QString(27, u' '));
    EXPECT_EQ(gTestPassingPercent, 70);
}

TEST_F(SessionViewTest, AnEmptySessionSaysSoAndALongOneIsShownWhole)
{
    pf::test::ScriptedQuestions questions;
    questions
        .expectForm(QStringLiteral("frmDisplaySession"),
                    [](QDialog &dialog) {
                        auto &view = static_cast<FrmDisplaySession &>(dialog);
                        // An empty session still opens the window, with the message as its single
                        // row, where the records window shows a message box instead.
                        EXPECT_EQ(ListRows(*view.lstRecords), QStringList{"No records found"});
                        view.cmdOK->click();
                    })
        .expectForm(QStringLiteral("frmDisplaySession"), [](QDialog &dialog) {
            auto &view = static_cast<FrmDisplaySession &>(dialog);
            // The 150 activities are identical, so this also shows that duplicates are not merged.
            EXPECT_EQ(view.lstRecords->count(), 150);
            view.cmdOK->click();
        });
    ShowSessionRecords();
    for (int i = 0; i < 150; ++i)
        gSessionRecords.add(QString::fromLatin1(Activity("K6", 7, "121425", 1, 1, 5, 5, 1)) +
                            QStringLiteral("P36000"));
    ShowSessionRecords();
}

} // namespace
