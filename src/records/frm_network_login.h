#pragma once
// The network login: the student picks a class from the class list and a name from that class's
// students, both written by the class administration program and only read here, and types the
// password when the student list holds one. Picking a class sets the run's passing percent.

#include "platform/form_look.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class FrmNetworkLogin : public forms::FixedForm
{
  public:
    // Loading the form shows the splash, then lists the classes.
    explicit FrmNetworkLogin(QWidget *parent = nullptr);

    QLabel *Label3 = nullptr; // "CLASSES"
    QListWidget *lstClasses = nullptr;
    QLabel *lblNoClasses = nullptr; // over the class list when it lists nothing: where it looked
    QLabel *Label1 = nullptr;
    QLabel *Label4 = nullptr; // "STUDENTS"
    QListWidget *lstStudents = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *cmdLogin = nullptr;
    QPushButton *cmdSkip = nullptr;

    void lstClasses_Click();
    void lstStudents_Click();
    void cmdLogin_Click();
    void cmdSkip_Click();

    // Fill gClassList, and gStudentList with the students of one class; a file that cannot be
    // read is told (with its folder, and what mends it) and lists nothing.
    void ReadClasses();
    void ReadStudents(int16_t classNum);
    void FillClassList();
    void FillStudentList();

  private:
    void Form_Load();

    int classCount_ = 0;
    int studentCount_ = 0;
    bool classesUnreadable_ = false;
};

// The password dialog of one Login click. It holds the student's password only in its stored
// form: the typed text is compared with the decoded password, which is forgotten at once.
class FrmPassword : public forms::FixedForm
{
  public:
    FrmPassword(const QString &scrambledPassword, int offset, QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLineEdit *txtPassword = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

    // A key typed into the password box: letters become capitals, digits stay, Backspace takes
    // off the last character, and every other character is dropped.
    void txtPassword_KeyPress(int keyAscii);
    void cmdOK_Click();
    void cmdCancel_Click();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    QString scrambledPassword_;
    int offset_ = 0;
    int tries_ = 0; // OK clicks of this opening
};
