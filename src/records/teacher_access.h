#pragma once
// The teacher's tools (the student-name manager and the records window) can erase every record,
// so they open only with the teacher password. It is kept in the settings as a salted, iterated
// hash, never as the password itself, in a settings file only its owner may read; a hash counts
// only from a settings file that the settings rule trusts (platform/settings.h): this account's
// (or root's), that no one else may write, in folders no one else may change.
// There is no built-in password: the first time a tool is opened the teacher chooses one.
// Skipping the login does not open the tools. A stored value that is not in the program's own
// form is damaged, not absent: the tools stay closed until a teacher removes it from the
// settings file.

#include "platform/form_look.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the teacher password (or, before one is set, asks the teacher to choose one) and
// returns whether the tool may open. Called by each menu item of the teacher's tools. Where
// other accounts share the data folder, an account that does not own the class files is told
// whose the class is instead (see TeacherToolsRefusal), and the tool stays closed.
bool TeacherAccessGranted();

// The settings key of the stored hash.
inline constexpr char kTeacherPasswordKey[] = "records/teacherPassword";

enum class StoredTeacherPassword {
    None,       // no such key in the settings file (or no file): the teacher chooses one
    Valid,      // a hash in the program's own form
    Damaged,    // the key in any other form, or a line of the file that is not a setting: it
                // keeps the tools closed
    Unreadable, // the settings file cannot be read: the tools stay closed
    Untrusted,  // a settings file that another account could have changed or put in place
                // (another owner, a group or other write bit, a folder on the way that others
                // may change, a link another account made): whoever could change it may have
                // put their own hash there, so nothing in it counts and the tools stay closed
};
// Read from the settings file afresh at each call, so that a line a teacher deleted or changed
// while the program runs counts at once.
StoredTeacherPassword TeacherPasswordState();
// The same, in the settings file as the program read it at start (pf::SettingsAsRead), for what
// start-up says about the settings in use.
StoredTeacherPassword TeacherPasswordStateAsRead();

// Whether anything is stored as the teacher password (a damaged value counts).
bool TeacherPasswordIsSet();
// Stores the hash of the first teacher password, with a new random salt, in a settings file
// made readable by its owner only. Nothing is stored when a password (or a damaged value) is
// there already, which another copy of the program may have stored meanwhile.
enum class TeacherPasswordSaved { Saved, AlreadyStored, NotSaved };
TeacherPasswordSaved SetTeacherPassword(const QString &password, QString *problem = nullptr);
// Whether the text is the teacher password.
bool CheckTeacherPassword(const QString &password);

// The dialog that asks for the teacher password, or, when choosing one, for the new password
// twice.
class FrmTeacherPassword : public forms::FixedForm
{
  public:
    enum class Purpose { Choose, Enter };
    explicit FrmTeacherPassword(Purpose purpose, QWidget *parent = nullptr);

    QLabel *lblPrompt = nullptr;
    QLineEdit *txtPassword = nullptr;
    QLabel *lblConfirm = nullptr;
    QLineEdit *txtConfirm = nullptr; // only when choosing
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

    void cmdOK_Click();
    void cmdCancel_Click();

    // Whether the dialog ended with a right (or newly chosen) password.
    bool granted() const { return granted_; }

  private:
    Purpose purpose_;
    bool granted_ = false;
};
