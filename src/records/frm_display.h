#pragma once
// The records display: the rows of one student's records or of every student's, sorted by
// name, percent, date or lesson in either direction.

#include <QDialog>
#include <array>
#include <cstdint>

class QGroupBox;
class QLabel;
class QListView;
class QPushButton;
class QRadioButton;

class FrmDisplay : public QDialog
{
    Q_OBJECT

  public:
    explicit FrmDisplay(QWidget *parent = nullptr);

    // Writes the footnotes with the passing percent in effect, shows the sort options in effect
    // and centres the form.
    void Form_Load();
    void optSort_Click(int index);
    void optSortDir_Click(int index);
    void cmdOK_Click();

    // The rows of the lines built last: each is formatted only when it comes into view, so a
    // display of a million records costs no more to show than one of ten.
    QListView *lstRecords = nullptr;
    // Shows the lines built last (gRecordLines, gRecordCount of them) from the top.
    void ShowRecordLines();
    QLabel *lblName = nullptr, *lblDate = nullptr, *lblTopic = nullptr, *lblActivity = nullptr;
    QLabel *lblAttempted = nullptr, *lblCorrect = nullptr, *lblPercent = nullptr,
           *lblGrade = nullptr, *lblPassTest = nullptr, *lblMinutes = nullptr;
    QGroupBox *Frame2 = nullptr;
    std::array<QRadioButton *, 5> optSort{}; // 1 Name, 2 Percent, 3 Date, 4 Lesson
    QGroupBox *Frame3 = nullptr;
    std::array<QRadioButton *, 3> optSortDir{}; // 1 Increasing, 2 Decreasing
    QLabel *lblPracticeGradeComment = nullptr;
    QLabel *lblTestPassingGradeComment = nullptr;
    QPushButton *cmdOK = nullptr;

    // Esc presses "Close".
    void reject() override { cmdOK_Click(); }
};

// The rows of the records display as the list asks for them.
class RecordRowsModel;

// The display form of the moment; null while it is not loaded.
extern FrmDisplay *frmDisplay;
// Loads the display form when it is not loaded, and returns it.
FrmDisplay &LoadDisplayForm();
// Unloads the display form.
void UnloadDisplayForm();

// Student number that repeats the latest selection.
inline constexpr int16_t kRepeatLastSelection = -99;

// Builds the lines of one student (a number), of every student (kAllStudents) or of the latest
// selection again (kRepeatLastSelection), sorts them by gSortKey in gSortDirection and fills the
// display's list; says "No records found." when there are none. A one-student display never
// sorts by name: it switches to Date and disables the Name option. Sets gRecordCount; does not
// show the form.
void DisplayStudentRecords(int16_t student);
