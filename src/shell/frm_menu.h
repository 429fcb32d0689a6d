#pragma once
// The main menu: the program's home window. The lesson runner reads the selected unit and
// lesson from its lists and hides and shows it around a visit; the record keeping draws the
// progress marks into its two progress boxes.

#include <QMainWindow>
#include <array>

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
namespace pf
{
class PictureBox;
}

class FrmMenu : public QMainWindow
{
    Q_OBJECT

  public:
    explicit FrmMenu(QWidget *parent = nullptr);
    ~FrmMenu() override;

    // Start-up: prepares the whole run before the menu is first shown.
    void Form_Load();
    // Fills the unit list and selects its first unit (which lists that unit's lessons).
    void FillUnitList();
    // Shows the selected unit: its number, name, lessons and progress marks; selects its first
    // lesson.
    void DisplayLessonData();
    // Shows "Student:" and the logged-in student's name, whole, on as many lines as it needs.
    void ShowStudentName();

    // Event handlers.
    void Form_KeyPress(int &keyAscii);
    void lstChapter_Click();
    void lstLesson_DblClick();
    void cmdStart_Click();
    void mnuFileExit_Click();
    void mnuRecordsStudents_Click();
    void mnuRecordsRecords_Click();
    void mnuRecordsSessionSee_Click();
    void mnuRecordsSessionClear_Click();
    void mnuRecordsProgress_Click();
    void mnuHelpProgramOverview_Click();
    void mnuHelpTechSupport_Click();
    void mnuHelpAbout_Click();
    void Form_Activate();
    void mnuDiagnosticsTest_Click();
    void mnuHelpProgramTour_Click();
    // Shows the math-symbol table modally; no menu item, button or key of the program calls it.
    void ShowPelkoCharsDisplay();

    // Controls the rest of the program reaches (names as the form calls them).
    QListWidget *lstChapter = nullptr;      // unit list; row + 1 is the unit number
    QListWidget *lstLesson = nullptr;       // lessons of the selected unit, then "Unit Test"
    pf::PictureBox *picProgress1 = nullptr; // unit progress column (kept hidden)
    pf::PictureBox *picProgress2 = nullptr; // lesson progress column
    pf::PictureBox *picLegend = nullptr;    // progress-code legend picture

    std::array<QLabel *, 4> Label1{}; // (1) product title, (2) series line, (3) "Units"
    QLabel *lblProgramMenu = nullptr;
    QLabel *lblStudent = nullptr;
    QWidget *picBackingLeft = nullptr;
    QWidget *picUnits = nullptr;
    QWidget *picBackingRight = nullptr;
    QWidget *picLessons1 = nullptr;
    QWidget *picLessons12 = nullptr;
    QLabel *lblLessons1 = nullptr; // "Unit"
    QLabel *lblLessons2 = nullptr; // unit number
    QLabel *lblLessons3 = nullptr; // unit name
    QLabel *lblLessons4 = nullptr; // "Progress"
    QLabel *lblLessons5 = nullptr; // "Lesson"
    QWidget *linLessons1 = nullptr;
    QWidget *linLessons2 = nullptr;
    QWidget *picLessons11 = nullptr;
    QWidget *picInstructions = nullptr;
    QLabel *lblInstructions = nullptr;
    QPushButton *cmdStart = nullptr;
    QLabel *lblTestPassPercent = nullptr;

    QMenu *mnuFile = nullptr;
    QAction *mnuFileExit = nullptr;
    QMenu *mnuRecords = nullptr;
    QAction *mnuRecordsStudents = nullptr;
    QAction *mnuRecordsRecords = nullptr;
    QAction *mnuRecordsSessionSee = nullptr;
    QAction *mnuRecordsSessionClear = nullptr;
    QAction *mnuRecordsProgress = nullptr;
    QMenu *mnuDiagnostics = nullptr;
    QAction *mnuDiagnosticsTest = nullptr;
    QAction *mnuDiagnosticsResults = nullptr;
    QMenu *mnuHelp = nullptr;
    QAction *mnuHelpProgramOverview = nullptr;
    QAction *mnuHelpProgramTour = nullptr;
    QAction *mnuHelpSeparator2 = nullptr;
    QAction *mnuHelpTechSupport = nullptr;
    QAction *mnuHelpAbout = nullptr;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

  private:
    void buildControls();
    void buildMenus();
    void startSelectedLesson();

    bool firstPaintSeen_ = false;
};

// The one main menu of the run; null before start-up creates it.
extern FrmMenu *frmMenu;

// Creates the main menu, runs start-up and shows the menu.
void LoadMainMenu();

// Shows or hides the menu's progress elements from the record keeping and the progress-code
// setting; the unit progress column stays hidden.
void ShowMenuProgress();

// Draws the unit's progress codes on the main menu; does nothing while there is no menu.
void ShowProgressCodes(int unit);
// Redraws the progress codes of the unit selected on the main menu, if there is one.
void ShowSelectedUnitProgressCodes();
// The main menu's caption of the percent, "Test Passing Percent: 60%".
void ShowTestPassPercentOnMenu();

// Point size of the menu's title label: 22 for a title of more than 27 characters, else 24.
double TitleFontSize(const QString &title);
