// Every question whose Yes deletes or erases has No as the button Return presses: a stray Return
// on the real box, as the desktop shows it, erases nothing.

#include "record_lines_fixture.h"
#include "records/frm_records.h"
#include "records/frm_students.h"
#include "shell/shell_fixture.h"
#include "support/return_on_next_box.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <functional>

namespace
{

// Puts each question that deletes or erases on screen as a real box, lets a Return answer it, and
// checks that nothing was lost. The fixture's helpers write and read back whole files under
// gDataPath. The test seeds a roster, a records file and one session record once, then runs every
// case against that same data, so a case that did erase something would make the later ones fail
// too.
class DestructiveQuestionsTest : public ShellTest
{
  protected:
    void writeData(const QString &name, const QByteArray &bytes)
    {
        QFile file(gDataPath + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // A file that is missing or can't be opened reads as empty, which never equals the seeded
    // bytes.
    QByteArray readData(const QString &name)
    {
        QFile file(gDataPath + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(DestructiveQuestionsTest, AStrayReturnErasesNothing)
{
    startUp();
    const QByteArray roster =
        (MakeStudentRecord(QStringLiteral("Bob"), 12) + MakeStudentRecord(QStringLiteral("Ann"), 7))
            .toLatin1();
    // Both roster numbers, 7 and 12, get a record, so whichever student row 0 shows has something
    // to lose.
    const QByteArray records = records_test::Activity("K6", 7, "121425", 53, 6, 10, 7, 12) +
                               records_test::Activity("K6", 12, "030599", 1, 2, 12, 9, 5);
    writeData(QStringLiteral("STUDENTS.DAT"), roster);
    writeData(QStringLiteral("RECORDS.DAT"), records);
    gSessionRecords.add(
        QString::fromLatin1(records_test::Activity("K6", 0, "121425", 1, 2, 3, 2, 1)) +
        QStringLiteral("P36000"));

    const struct {
        const char *question;
        std::function<void()> ask;
    } cases[] = {
        {"delete this student",
         [] {
             FrmStudents names;
             names.lstStudents->setCurrentRow(0);
             names.cmdStudent[3]->click();
         }},
        {"clear ALL student names",
         [] {
             FrmStudents names;
             names.cmdStudent[4]->click();
         }},
        {"erase this student's records",
         [] {
             FrmRecords form;
             form.lstStudents->setCurrentRow(0);
             form.cmdSelected[3]->click();
         }},
        {"erase the records for ALL students",
         [] {
             FrmRecords form;
             form.cmdAll[3]->click();
         }},
        {"clear this session's records", [] { frmMenu->mnuRecordsSessionClear->trigger(); }},
    };
    // Kept so that the last line can put it back; the checks in the loop are EXPECTs, which don't
    // leave the test early.
    pf::QuestionHandler *const unexpected = pf::CurrentQuestionHandler();
    pf::SetQuestionHandler(nullptr); // the real boxes
    for (const auto &c : cases) {
        SCOPED_TRACE(c.question);
        pf::test::AnsweredByReturn answered;
        // Armed before ask(), which doesn't return until the modal box is answered.
        pf::test::PressReturnOnTheNextBox(answered);
        c.ask();
        // Without this check, a case whose box never opened would still find its data unchanged.
        EXPECT_TRUE(answered.prompt.contains(QString::fromLatin1(c.question)))
            << answered.prompt.toStdString();
        EXPECT_EQ(answered.defaultButton, QStringLiteral("No"));
        EXPECT_EQ(readData(QStringLiteral("STUDENTS.DAT")), roster);
        EXPECT_EQ(readData(QStringLiteral("RECORDS.DAT")), records);
        EXPECT_EQ(gSessionRecords.count(), 1);
    }
    pf::SetQuestionHandler(unexpected);
}

} // namespace
