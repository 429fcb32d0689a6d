#pragma once
// The lesson window. Every lesson, the unit test, the diagnostic test and the documentation
// browser draw into its surface pnlLesson and use its buttons, section bar and labels. Its event
// handlers never run lesson logic: they set the flags of lesson_state.h, which the running lesson
// polls in its waits. They ignore input while a delay or an animation runs (busy), the buttons
// and screen boxes ignore clicks within 0.1 s after the lesson's wait began (settle), and leaving
// a running test asks first (confirm).
//
// cmdNavigate_Click and picNav_Click are public: the lessons call them to leave or to change
// section.

#include "platform/fixed_array.h"

#include <QMainWindow>
#include <cstdint>

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
namespace pf
{
class PictureBox;
}

class FrmPR : public QMainWindow
{
    Q_OBJECT

  public:
    // Builds the window and runs Form_Load; the window is not shown.
    explicit FrmPR(QWidget *parent = nullptr);
    // Runs Form_Unload.
    ~FrmPR() override;

    // ---- Controls ---------------------------------------------------------------------------
    pf::PictureBox *pnlLesson = nullptr; // the 672 x 589 lesson surface; click = CONTINUE

    QFrame *fraNav = nullptr;                      // the section bar
    pf::FixedArray<pf::PictureBox *, 1, 4> picNav; // LESSON CONCEPT ... LESSON TEST
    // Picture store of the section bar: 1-4 highlighted, 5-8 plain, 9-12 unused.
    pf::FixedArray<pf::PictureBox *, 1, 12> picHoldImage;

    pf::FixedArray<QPushButton *, 0, 10> cmdNavigate; // NavigationButton

    pf::PictureBox *picScreenBox = nullptr;              // frame of the concept-screen boxes
    pf::FixedArray<pf::PictureBox *, 1, 9> picScreenNum; // the boxes 1 to 9

    QLabel *lblScreenNumber = nullptr;    // "Lesson" "Concept" "Screen" "n of m"
    QLabel *lblPracticeResults = nullptr; // the practice line
    QLabel *lblSelect = nullptr;          // the answer prompt
    QLabel *lblStudent = nullptr;         // hidden
    QLabel *lblTestProbNo1 = nullptr;     // hidden
    QLabel *lblTestProbNo2 = nullptr;     // hidden

    QGroupBox *fraAnimSpeed = nullptr;                 // "Animation"
    pf::FixedArray<QRadioButton *, 1, 3> optAnimSpeed; // Slower, Faster, Turbo

    pf::FixedArray<pf::PictureBox *, 1, 5> picAnswer; // the answer boxes A to E
    pf::FixedArray<QPushButton *, 0, 4> cmdAnswer;    // hidden answer buttons "A" to "E"
    pf::PictureBox *picWiperBox = nullptr;            // the explanation box, hidden
    pf::PictureBox *picWiperBox2 = nullptr;           // the second explanation box, hidden
    pf::PictureBox *picTextWidth = nullptr;           // hidden: measures heading widths
    QPushButton *cmdHidden = nullptr;                 // outside the window: takes the focus

    // Graph panels over the lesson grid (white, hidden until a lesson draws a graph) and the
    // clickable trigonometric-function boxes; click = option choice.
    pf::FixedArray<pf::PictureBox *, 1, 5> picGraph2D;
    pf::FixedArray<pf::PictureBox *, 1, 8> picTrigFunctions;
    // Overlays of the explanation boxes (box_controls.h), hidden.
    pf::FixedArray<pf::PictureBox *, 1, 5> picCommentBox;
    pf::FixedArray<pf::PictureBox *, 1, 5> picNotes; // each holds lblNotes of its index
    pf::FixedArray<QLabel *, 1, 5> lblNotes;
    // Picture overlays: 0 stages a transparent image, 1 to 5 belong to the explanation boxes.
    pf::FixedArray<pf::PictureBox *, 0, 5> picGalleryImage;
    // The documentation browser's overlays (print_cells.h), hidden: the print-cell table with
    // its cells and headings, and the drawing list.
    pf::PictureBox *picPrintCellBox = nullptr;
    pf::FixedArray<pf::PictureBox *, 1, 12> picPrintCell;
    pf::FixedArray<QLabel *, 1, 6> lblPrintCell;
    QListWidget *lstDrawingSubs = nullptr;

    // Controls no screen shows today; every screen hides them again (Header).
    // Option labels "A" to "G" over the lesson surface; click = option choice.
    pf::FixedArray<QLabel *, 0, 6> lblProblemOptions;
    // Shows or hides the rules list and asks for the problem again.
    QPushButton *cmdShowRulesandReminders = nullptr;
    // The rules panel: a heading over the list of rules, which never keeps a selection or the
    // focus.
    pf::PictureBox *picRules1 = nullptr;
    QListWidget *lstRules1 = nullptr;
    // Opens the hints window; disabled while it is open.
    QPushButton *cmdShowRulesAndHints = nullptr;
    // A geometry proof's figure, and its two choices; a click on either continues.
    pf::PictureBox *picGeoProofOptions = nullptr;
    pf::FixedArray<QLabel *, 1, 2> lblGeoProofChoices;
    pf::PictureBox *picGeoProof1 = nullptr;
    // Grey PREVIOUS SCREEN and RESTART SCREEN pictures, kept for buttons no screen offers.
    pf::PictureBox *picPreviousScreenImage1 = nullptr;
    pf::PictureBox *picPreviousScreenImage2 = nullptr;
    pf::PictureBox *picRestartScreenImage1 = nullptr;
    pf::PictureBox *picRestartScreenImage2 = nullptr;

    QAction *mnuFileRestart = nullptr;
    QAction *mnuFileReturn = nullptr;
    QAction *mnuFileExit = nullptr;
    QAction *mnuHelpProgramOverview = nullptr;
    QAction *mnuHelpTechSupport = nullptr;
    QAction *mnuHelpAbout = nullptr;

    // ---- Event handlers ---------------------------------------------------------------------
    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    // keyAscii is the character code; setting it to 0 swallows the key.
    void Form_KeyPress(int16_t &keyAscii);

    void pnlLesson_Click();
    void cmdNavigate_Click(int index);
    void picNav_Click(int index);
    void picScreenNum_Click(int index);
    void picAnswer_Click(int index);
    void picTrigFunctions_Click(int index);
    void optAnimSpeed_Click(int index);
    void lstDrawingSubs_Click(int listIndex);
    void cmdAnswer_Click(int index);
    void lblProblemOptions_Click(int index);
    void cmdShowRulesandReminders_Click();
    void lstRules1_Click();
    void cmdShowRulesAndHints_Click();
    void picGeoProof_Click();
    void lblGeoProofChoices_Click(int index);

    void mnuFileRestart_Click();
    void mnuFileReturn_Click();
    void mnuFileExit_Click();
    void mnuHelpProgramOverview_Click();
    void mnuHelpTechSupport_Click();
    void mnuHelpAbout_Click();

    // A developer's aid that no control or routine calls: the math-symbol table, shown modally
    // unless a delay or an animation runs.
    void ShowPelkoCharsDisplay();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    // A close request from the desktop (its close button, Alt+F4, the taskbar's Close) leaves the
    // lesson as Esc does; the window stays until the visit ends and unloads it.
    void closeEvent(QCloseEvent *event) override;

  private:
    // The window's controls, made in the order they stack and take the focus in.
    void buildControls();
    void buildSectionBar(QWidget *client);
    void buildNavigationButtons(QWidget *client);
    void buildScreenBoxes(QWidget *client);
    void buildLabels(QWidget *client);
    void buildAnimationSpeed(QWidget *client);
    void buildAnswerBoxes(QWidget *client);
    void buildExplanationBoxes(QWidget *client);
    void buildPicturePanels(QWidget *client);
    void buildPrintCells(QWidget *client);
    void buildRoutineList(QWidget *client);
    void buildHiddenControls(QWidget *client);
    void buildMenus();
    // Makes the window's surfaces known to the engine.
    void registerSurfaces();
};

// The lesson window of the current visit; null while no lesson window is loaded.
extern FrmPR *frmPR;

// Loads the lesson window when it is not loaded (running its Form_Load) and returns it.
FrmPR *LoadFrmPR();
// Unloads the lesson window (running its Form_Unload); nothing when it is not loaded.
void UnloadFrmPR();

// Sets the test state of the lesson and unit tests to 0 (the diagnostic test's is kept).
void ClearTestState();
