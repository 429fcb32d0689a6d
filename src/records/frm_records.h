#pragma once
// The teacher's window over the records file: the students of the roster; display, print or
// erase the records of all students or of the selected one; the test passing percent.

#include <QDialog>
#include <array>
#include <cstdint>

class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;

class FrmRecords : public QDialog
{
    Q_OBJECT

  public:
    explicit FrmRecords(QWidget *parent = nullptr);

    // Centres the form, lists the roster, enables the all-students buttons, sets the sort to
    // Name, Increasing and selects the percent option that matches the percent in effect.
    void Form_Load();
    // Lists one entry per roster record: the name, 100 blanks, the number field.
    void UpdateStudentList();
    // Enables (1) or disables (0) cmdAll(1-3) and cmdSelected(1-3); other values leave a button.
    void SetButtons(int16_t all1, int16_t all2, int16_t all3, int16_t selected1, int16_t selected2,
                    int16_t selected3);

    void lstStudents_Click();
    void cmdAll_Click(int index);
    void cmdSelected_Click(int index);
    void optTestPassingPercent_Click(int index);
    void cmdMenu_Click();

    void DisplayAll();
    void DisplayRecords();
    void PrintAll();
    void PrintRecords();
    void EraseAll();
    void EraseRecords();

    // The selected student's number and name (without trailing blanks); 0 and empty while no
    // student is selected.
    int16_t SelectedStudentNumber() const;
    QString SelectedStudentName() const;
    // The same name in the characters a window shows (Windows-1252 codes 128 to 159 mapped).
    QString SelectedStudentShownName() const;

    QLabel *Label1 = nullptr; // "Student List"
    QListWidget *lstStudents = nullptr;
    QGroupBox *Frame1 = nullptr;
    std::array<QRadioButton *, 6> optTestPassingPercent{}; // 1 to 5: 60 % to 100 %
    std::array<QPushButton *, 4> cmdAll{};                 // 1 display, 2 print, 3 erase
    std::array<QPushButton *, 4> cmdSelected{};
    QPushButton *cmdMenu = nullptr;

    // Esc presses "Return to Menu".
    void reject() override { cmdMenu_Click(); }

  private:
    void showDisplay(const QString &caption);
    const QListWidgetItem *selectedStudent() const;
};

// The passing percent of option 1 to 5.
int16_t PercentOfOption(int index);

// Opens the records window modally over the main menu (Records > Manage Student Records).
void ShowRecordsWindow();
