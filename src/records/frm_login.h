#pragma once
// The single-computer login: the student picks a name from the roster, or skips the login and
// works without records. On a new installation (an empty roster) the welcome box, the teacher
// password and the student-name manager come first, so that the teacher can enter the class; a
// list still empty after that says how to go on.

#include "platform/form_look.h"

class QLabel;
class QListWidget;
class QPushButton;

class FrmLogin : public forms::FixedForm
{
  public:
    // Loading the form shows the splash and, with an empty roster, the welcome box and the
    // name manager, then lists the roster.
    explicit FrmLogin(QWidget *parent = nullptr);

    QWidget *picInstructions = nullptr;
    QLabel *lblInstructions = nullptr;
    QListWidget *lstStudents = nullptr;
    QPushButton *cmdLogin = nullptr;
    QPushButton *cmdSkip = nullptr;

    void lstStudents_Click();
    void cmdLogin_Click();
    void cmdSkip_Click();

    // Fills gStudentList from the roster; a roster that cannot be read is told and lists nothing.
    void ReadStudents();
    // Lists the entries read, in name order, with nothing selected.
    void FillStudentList();

  private:
    void Form_Load();

    int studentCount_ = 0;
};

// Whether Manage Student Names may be opened here: a class list that holds names is always the
// teacher's to manage; with none yet, only where this account could write the first one and the
// program's folder is no network class's program folder (MayWriteTheFirstNames of the login),
// which the account is told otherwise.
bool MayManageTheClassListHere();
