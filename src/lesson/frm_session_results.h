#pragma once
// The session results form: one line per practice visit and test of this run, taken from the
// session list the record writers keep. It keeps nothing of its own and rebuilds its list every
// time it is activated.

#include "platform/form_look.h"

#include <QString>
#include <array>

class QLabel;
class QListWidget;
class QPushButton;

// The list line of session entry `entry` (an activity record, "P" or "T" and a time stamp):
// the short title in 35 characters after two blanks, " Yes    " for a test or eight blanks,
// then attempted, correct and percent, each right-aligned in three characters, four blanks apart.
QString SessionResultsLine(const QString &entry);

class FrmSessionResults : public forms::FixedForm
{
  public:
    explicit FrmSessionResults(QWidget *parent = nullptr);

    QLabel *Label2 = nullptr;         // "Session Results"
    QLabel *Label3 = nullptr;         // "Student: " and the name
    std::array<QLabel *, 6> Label1{}; // (1) to (5): the column headings
    QListWidget *lstSessionResults = nullptr;
    QPushButton *cmdMainMenu = nullptr;

    void Form_Activate();
    void cmdMainMenu_Click();

  protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
