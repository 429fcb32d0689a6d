#pragma once
// A records context for the logins and the name manager: the data folder of RecordsTest, a
// settings file of its own (the teacher password lives there), and helpers that write the
// roster, the network files and the records file as the other programs leave them.

#include "as_account.h"
#include "platform/settings.h"
#include "records/frm_login.h"
#include "records/frm_network_login.h"
#include "records/login.h"
#include "records_fixture.h"
#include "support/scripted_questions.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QListWidgetItem>
#include <QPushButton>

namespace records_test
{

// A roster record: the name in 21 characters, the number in 2, class "99".
inline QByteArray RosterRecord(const QByteArray &name, int number)
{
    return name.leftJustified(21, ' ', true) + QByteArray::number(number).leftJustified(2, ' ') +
           "99";
}

// A network student record: name, number, class and the password scrambled with `offset`.
inline QByteArray NetworkStudent(const QByteArray &name, int number, int classNum,
                                 const QByteArray &password, int offset = kStandardPasswordOffset)
{
    QByteArray scrambled = password;
    for (char &c : scrambled)
        c = static_cast<char>(c + offset);
    return name.leftJustified(21, ' ', true) + QByteArray::number(number).leftJustified(2, ' ') +
           QByteArray::number(classNum).rightJustified(2, '0') + scrambled.leftJustified(6, ' ');
}

// A class record: the name in 25 characters, two unread characters, the percent field, the
// class number.
inline QByteArray ClassRecord(const QByteArray &name, const QByteArray &percent, int classNum)
{
    return name.leftJustified(25, ' ', true) + "xx" + percent.leftJustified(3, ' ', true) +
           QByteArray::number(classNum).rightJustified(2, '0');
}

// An activity record of a student: product code, class, student, date, unit, lesson, counts.
inline QByteArray Activity(const QByteArray &code, int classNum, int student)
{
    return code + QByteArray::number(classNum).rightJustified(2, '0') +
           QByteArray::number(student).rightJustified(2, '0') + "121425" + "0102" + "005004" +
           "007";
}

// `action` done by the program as the account, its records in `folder`, in the record keeping
// `mode` (pf::kRecordModeSingleComputer, pf::kRecordModeNetwork): whether it ended done.
inline bool ByTheProgram(const Account &account, const QString &folder, int16_t mode,
                         const std::function<bool()> &action)
{
    return RunInChild(
               [&] {
                   gDataPath = folder + u'/';
                   gversion = mode;
                   return action();
               },
               account)
        .output.endsWith(QStringLiteral("result:done\n"));
}

class LoginTest : public RecordsTest
{
  protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        pf::SetSettingsPath(folder_.filePath(QStringLiteral("pemberic.ini")));
        gClassNum = 0;
        gStudentNum = 0;
        gStudentName.clear();
    }

    void TearDown() override
    {
        pf::SetSettingsPath(QString());
        RecordsTest::TearDown();
    }

    // The texts of a list, top to bottom.
    static QStringList Texts(const QListWidget *list)
    {
        QStringList texts;
        for (int row = 0; row < list->count(); ++row)
            texts << list->item(row)->text();
        return texts;
    }

    // A key typed into a widget: pressed and released, passed on to its form when the widget
    // does not take it.
    static void Type(QWidget *widget, int key, const QString &text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(widget, &release);
    }

    // Selects the entry of that name as a click does.
    static void Pick(QListWidget *list, const QString &text)
    {
        const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        list->setCurrentItem(found.front());
    }

    // Logs the student of that name in, as the student picks it in the login of the mode (on one
    // computer; in network mode, in the class `className`), past the splash.
    static void LogInByName(const QString &name, int mode = pf::kRecordModeSingleComputer,
                            const QString &className = QString())
    {
        pf::test::ScriptedQuestions questions;
        questions.expectForm("frmLogo", [](QDialog &splash) { splash.accept(); });
        if (mode == pf::kRecordModeNetwork)
            questions.expectForm("frmNetworkLogin", [&](QDialog &form) {
                auto &login = static_cast<FrmNetworkLogin &>(form);
                Pick(login.lstClasses, className);
                Pick(login.lstStudents, name);
                login.cmdLogin->click();
            });
        else
            questions.expectForm("frmLogin", [&](QDialog &form) {
                auto &login = static_cast<FrmLogin &>(form);
                Pick(login.lstStudents, name);
                login.cmdLogin->click();
            });
        gRecordKeepingEnabled = 1;
        RunLogin(mode);
        EXPECT_EQ(questions.unanswered(), 0) << name.toStdString();
    }
};

} // namespace records_test
