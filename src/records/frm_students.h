#pragma once
// The student-name manager: the teacher adds, renames and deletes the students of the
// single-computer roster, or clears it. New students get the lowest free number; deleting a
// student or clearing the list erases the matching activity records too.

#include "platform/form_look.h"
#include "records/record_files.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <cstdint>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// The roster holds students 1 to 99 (two-character numbers).
inline constexpr int kMaxStudents = 99;

class FrmStudents : public forms::FixedForm
{
  public:
    explicit FrmStudents(QWidget *parent = nullptr);

    std::array<QLabel *, 2> Label1{}; // (1) "Student List"
    QListWidget *lstStudents = nullptr;
    std::array<QPushButton *, 5> cmdStudent{}; // (1) add, (2) edit, (3) delete, (4) clear
    QPushButton *cmdMenu = nullptr;

    void lstStudents_Click();
    void cmdStudent_Click(int index);
    void cmdMenu_Click();

    // 0 disables, 1 enables the add, edit, delete and clear buttons; other values leave them.
    void SetButtons(int add, int edit, int remove, int clear);
    // Lists the roster again, with nothing selected.
    void UpdateStudentList();

    void AddStudent();
    void EditStudent();
    void DeleteStudent();
    void EraseAllStudents();
};

// The roster changes. Each reports whether the roster was written.
// Adds a student (a name of code-page codes) with the lowest number that holds neither a name
// nor records of the class in RECORDS.DAT; false, without a change and said, when all 99 numbers
// are in use or RECORDS.DAT cannot be read.
bool FileAddStudent(const QString &studentName);
// Delete case 1 removes that number's students, case 2 empties the roster.
bool FileDeleteStudent(int16_t studentNum, int16_t deleteCase);
// Renames every student of that number.
bool FileEditStudent(int16_t studentNum, const QString &newStudentName);
// The lowest number from 1 to 99 that no student has and RECORDS.DAT holds no record of, or 0
// when all are in use.
int16_t LowestFreeStudentNumber();
// How many records RECORDS.DAT holds of each student number (1 to 99) of the one computer's class,
// read through the program's one reader of it; false, with the reason, where it could not be read
// (a missing file holds none).
using RecordsOfNumbers = std::array<qint64, kMaxStudents + 1>;
// A lock another holds is waited out for `lockWaitSeconds`.
bool ReadRecordsOfNumbers(RecordsOfNumbers *records, QString *problem, pf::FileError *failure,
                          double lockWaitSeconds = kLockRetrySeconds);
// The numbers that hold records and no name in the class list, as they are now, in a sentence
// (class_tools::UnnamedNumbersSaid); empty where there are none or RECORDS.DAT cannot be read.
QString UnnamedRecordsOfTheList();
// Deleting a student erases the student's records, then takes the student off the roster;
// clearing the list empties both files. Neither file is touched unless both can be changed
// (the user is told which cannot, and why). True when both were changed.
bool DeleteStudentAndRecords(int16_t studentNum);
bool ClearStudentsAndRecords();

// Shows the name manager modally. The caller has checked the teacher password.
void ShowStudentNameManager();

// The dialog that asks for a student's name when adding or renaming.
class FrmAddStudent : public forms::FixedForm
{
  public:
    // `names` is the list whose names a new name must differ from; `edited`, the entry being
    // renamed, if any, is left out, so that a student's own name in other capitals is kept.
    FrmAddStudent(const QListWidget *names, const QListWidgetItem *edited = nullptr,
                  QWidget *parent = nullptr);

    QLabel *Label2 = nullptr; // the prompt
    QLineEdit *txtName = nullptr;
    QLabel *Label1 = nullptr; // "(Max 21 characters)"
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

    void cmdOK_Click();
    void cmdCancel_Click();

  private:
    const QListWidget *names_;
    const QListWidgetItem *edited_;
};
