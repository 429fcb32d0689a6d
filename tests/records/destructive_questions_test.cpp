// Every question whose Yes deletes or erases has No as the button Return presses: a stray Return
// on the real box, as the desktop shows it, erases nothing.

#include "record_lines_fixture.h"
#include "records/frm_records.h"
#include "records/frm_students.h"
#include "shell/shell_fixture.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace
{

class DestructiveQuestionsTest : public ShellTest
{
  protected:
    void writeData(const QString &name, const QByteArray &bytes)
    {
        QFile file(gDataPath + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QByteArray readData(const QString &name)
    {
        QFile file(gDataPath + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// What the real box asked and which button it had as the default, once Return was pressed on it.
struct Answered {
    QString prompt;
    QString defaultButton;
};

// Presses Return on the next message box the program shows, where its focus is.
void PressReturnOnTheNextBox(Answered &answered)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    QElapsedTimer waited;
    waited.start();
    QObject::connect(poll, &QTimer::timeout, [poll, waited, &answered] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            if (waited.elapsed() > pf::test::kHangLimitMs) {
                ADD_FAILURE() << "no message box came";
                poll->deleteLater();
                poll->stop();
            }
            return;
        }
        poll->stop();
        poll->deleteLater();
        answered.prompt = box->text();
        answered.defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        QWidget *focus = box->focusWidget() ? box->focusWidget() : box;
        QTest::keyClick(focus, Qt::Key_Return);
        if (box->isVisible()) {
            ADD_FAILURE() << "Return left the box open";
            box->reject();
        }
    });
    poll->start();
}

TEST_F(DestructiveQuestionsTest, AStrayReturnErasesNothing)
{
    startUp();
    const QByteArray roster =
        (MakeStudentRecord(QStringLiteral("Bob"), 12) + MakeStudentRecord(QStringLiteral("Ann"), 7))
            .toLatin1();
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
    pf::QuestionHandler *const unexpected = pf::CurrentQuestionHandler();
    pf::SetQuestionHandler(nullptr); // the real boxes
    for (const auto &c : cases) {
        SCOPED_TRACE(c.question);
        Answered answered;
        PressReturnOnTheNextBox(answered);
        c.ask();
        EXPECT_TRUE(answered.prompt.contains(QString::fromLatin1(c.question)))
            << answered.prompt.toStdString();
        EXPECT_EQ(answered.defaultButton.remove(QLatin1Char('&')), QStringLiteral("No"));
        EXPECT_EQ(readData(QStringLiteral("STUDENTS.DAT")), roster);
        EXPECT_EQ(readData(QStringLiteral("RECORDS.DAT")), records);
        EXPECT_EQ(gSessionRecords.count(), 1);
    }
    pf::SetQuestionHandler(unexpected);
}

} // namespace
