#include "lesson/frm_pr.h"

#include "platform/launcher.h"
#include "resources/small_forms.h"

#include "engine/text/draw_target.h"
#include "engine/text/grid.h"
#include "engine/text/text_state.h"
#include "engine/text/utilities.h"
#include "lesson/box_controls.h"
#include "lesson/frm_pelko_chars_display.h"
#include "lesson/frm_rules_and_hints.h"
#include "lesson/header.h"
#include "lesson/lesson_records.h"
#include "lesson/lesson_state.h"
#include "lesson/random_seeds.h"
#include "platform/clock.h"
#include "platform/colors.h"
#include "platform/dialogs.h"
#include "platform/fatal.h"
#include "platform/fonts.h"
#include "platform/forms.h"
#include "platform/runtime.h"
#include "platform/surface.h"
#include "records/record_files.h"
#include "records/record_writers.h"
#include "resources/answer_box_pictures.h"
#include "resources/lesson_window_pictures.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>

FrmPR *frmPR = nullptr;

namespace
{

// The window's client area: the size of its background picture.
constexpr int kClientWidth = 892;
constexpr int kClientHeight = 663;

// A click on a navigation button or screen box within this long after the lesson's wait began
// is taken for a click meant for the screen before, and ignored.
constexpr double kSettleSeconds = 0.1;

// Twips to whole pixels, a half to the even one.
int px(double twips)
{
    return pf::CInt(twips / 15.0);
}

void placeTwips(QWidget *w, double left, double top, double width, double height)
{
    w->setGeometry(px(left), px(top), px(width), px(height));
}

QColor qcolour(int32_t colour)
{
    return QColor(pf::ToQRgb(colour));
}

void paintBackground(QWidget *w, int32_t back, int32_t fore)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, qcolour(back));
    palette.setColor(QPalette::WindowText, qcolour(fore));
    w->setPalette(palette);
    w->setAutoFillBackground(true);
}

QLabel *makeLabel(QWidget *parent, int32_t back, int32_t fore, const QFont &font, bool border)
{
    auto *label = new QLabel(parent);
    paintBackground(label, back, fore);
    label->setFont(font);
    if (border)
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
    return label;
}

// The navigation buttons' places (twips).
constexpr int kNavigationLeft[11] = {3715, 7895, 5805, 11690, 1625, 7895,
                                     7895, 7895, 3715, 3715,  3715};
constexpr int kSectionBarTop[5] = {0, 285, 1890, 3495, 5100};

// Busy: a delay, an animation or the wait for a locked records file is running, and input is
// dropped.
bool busy()
{
    return gDelayActive == 1 || gAnimActive == 1 || WaitingForLockedFile();
}

// Settle: the lesson's wait began less than 0.1 s ago. Measured on the monotonic clock, so the
// guard keeps working across midnight.
bool settling()
{
    return pf::HighResCounterSeconds() - gWaitStartTime < kSettleSeconds;
}

// Yes ends the test and drops its answers: Return presses No, so that Escape (which asks) and
// a stray Return after it leave the test going.
bool askToEnd(const char *what)
{
    const QString prompt = QStringLiteral("You are doing a ") + QLatin1String(what) +
                           QStringLiteral(".\r\n\r\nDo you want to end the test?");
    return pf::MsgBox(prompt, pf::vbYesNo + pf::vbExclamation + pf::vbDefaultButton2, QString()) ==
           pf::vbYes;
}

// Asks before each running test is left; false when the student answered No.
bool confirmLeavingTests(bool askForDiagnostic)
{
    if (gInChapterTest == 1 && !askToEnd("Unit Test"))
        return false;
    if (gInLessonTest == 1 && !askToEnd("Lesson Test"))
        return false;
    if (askForDiagnostic && gInDiagTest == 1) {
        if (!askToEnd("Diagnostic Test"))
            return false;
        gDiagTestAborted = 1;
    }
    return true;
}

void returnToMenu()
{
    gContinue = 1;
    gReturnToMenu = 1;
    ClearTestState();
    gHideNav = 0;
}

// A navigation button shows its caption picture over the whole button; with the keyboard focus it
// shows the program's focus frame over the picture as well.
class PictureCaptionButton final : public QPushButton
{
  public:
    using QPushButton::QPushButton;

  protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPushButton::paintEvent(event);
        if (pf::ShowsKeyboardFocus(this)) {
            QPainter painter(this);
            pf::DrawFocusFrame(painter, rect().adjusted(3, 3, -3, -3));
        }
    }
};

// A speed option: with the keyboard focus, the focus frame goes round the option and its caption.
class SpeedOption final : public QRadioButton
{
  public:
    using QRadioButton::QRadioButton;

  protected:
    void paintEvent(QPaintEvent *event) override
    {
        QRadioButton::paintEvent(event);
        if (pf::ShowsKeyboardFocus(this)) {
            QPainter painter(this);
            pf::DrawFocusFrame(painter, rect());
        }
    }
};

// The keyboard continues as the mouse does: CONTINUE takes the focus whenever it is shown, so
// Space presses it as it presses any focused button, and Return and Right press it too (one
// press, one step: a held key does not race through the screens). Its clicks keep their guards,
// the settle guard included. The arrow keys that would move the focus on to another button (Return
// to Menu among them) leave it where it is. When CONTINUE hides, the focus goes to the button
// outside the window that takes it away, never to another navigation button. True when the event
// is used up.
bool continueButtonEvent(FrmPR &window, QEvent *e)
{
    QPushButton *button = window.cmdNavigate(2);
    switch (e->type()) {
    case QEvent::Show:
        button->setFocus(Qt::OtherFocusReason);
        return false;
    case QEvent::Hide:
        if (window.focusWidget() == button)
            window.cmdHidden->setFocus(Qt::OtherFocusReason);
        return false;
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(e);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Right:
            if (!key->isAutoRepeat())
                button->click();
            return true;
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Down:
            return true;
        default:
            return false;
        }
    }
    default:
        return false;
    }
}

// The focus goes where the student goes on: to CONTINUE where it is shown, else to the button
// outside the window that holds it unseen, so that Space and Return never press a button that
// leaves the screen (Return to Menu among them) that Tab or a click left holding it.
void FocusWhereTheStudentGoesOn(FrmPR &window)
{
    QPushButton *continueButton = window.cmdNavigate(2);
    (continueButton->isVisible() ? continueButton : window.cmdHidden)
        ->setFocus(Qt::OtherFocusReason);
}

} // namespace

void ClearTestState()
{
    EndLessonTestState();
    EndUnitTestState();
    gChapterTestStatus = 0;
}

FrmPR *LoadFrmPR()
{
    if (!frmPR)
        new FrmPR(); // becomes frmPR
    return frmPR;
}

void UnloadFrmPR()
{
    FrmPR *window = frmPR;
    if (!window)
        return;
    window->hide();
    delete window; // no longer frmPR
}

FrmPR::FrmPR(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmPR"));
    // The screen is a picture of the lesson: the focus shows on it only once the keyboard moved it.
    pf::ShowFocusAfterKeyboardOnly(this);
    setWindowTitle(QStringLiteral("Animation Test"));
    // A fixed single border without minimise, maximise or close box. With the menu hidden it is
    // the program's only window: a desktop that minimises it all the same gets it straight back.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    pf::KeepWindowInReach(this);
    buildControls();
    buildMenus();
    // The form sees key presses before its controls do.
    qApp->installEventFilter(this);
    // The window is the lesson window from here on: its load already prints and measures.
    frmPR = this;
    registerSurfaces();
    Form_Load();
}

FrmPR::~FrmPR()
{
    qApp->removeEventFilter(this);
    Form_Unload();
    if (frmPR == this) {
        frmPR = nullptr;
        ReleaseLessonSurfaces();
    }
}

void FrmPR::registerSurfaces()
{
    LessonSurfaces s;
    s.window = this;
    s.panel = pnlLesson;
    s.wiperBox = picWiperBox;
    s.wiperBox2 = picWiperBox2;
    for (int i = 1; i <= 5; ++i) {
        s.answerBoxes(i) = picAnswer(i);
        s.graphPanels(i) = picGraph2D(i);
        s.noteHolders(i) = picNotes(i);
        s.noteLabels(i) = lblNotes(i);
    }
    for (int i = 1; i <= 8; ++i)
        s.trigFunctionBoxes(i) = picTrigFunctions(i);
    for (int i = 0; i <= 5; ++i)
        s.galleryImages(i) = picGalleryImage(i);
    s.printCellBox = picPrintCellBox;
    for (int i = 1; i <= 12; ++i)
        s.printCells(i) = picPrintCell(i);
    for (int i = 1; i <= 6; ++i)
        s.printCellLabels(i) = lblPrintCell(i);
    s.drawingList = lstDrawingSubs;
    s.animationSpeed = fraAnimSpeed;
    RegisterLessonSurfaces(s);
}

void FrmPR::buildControls()
{
    auto *client = new QWidget(this);
    client->setFixedSize(kClientWidth, kClientHeight);
    QPalette palette = client->palette();
    palette.setColor(QPalette::Window, qcolour(0xC0C0C0));
    palette.setBrush(QPalette::Window, QBrush(LessonWindowBackground()));
    client->setPalette(palette);
    client->setAutoFillBackground(true);
    setCentralWidget(client);

    pnlLesson = new pf::PictureBox(client);
    pnlLesson->setObjectName(QStringLiteral("pnlLesson"));
    pnlLesson->setBorderStyle(0);
    connect(pnlLesson, &pf::PictureBox::clicked, this, [this] { pnlLesson_Click(); });

    buildSectionBar(client);
    buildNavigationButtons(client);
    buildScreenBoxes(client);
    buildLabels(client);
    buildAnimationSpeed(client);
    buildAnswerBoxes(client);
    buildExplanationBoxes(client);
    buildPicturePanels(client);
    buildPrintCells(client);
    buildRoutineList(client);
    buildHiddenControls(client);

    // No picture of the window reads keys (the answer boxes answer to the mouse only), and a
    // click on a picture or a speed option leaves the keyboard focus on CONTINUE.
    for (pf::PictureBox *picture : client->findChildren<pf::PictureBox *>())
        picture->setFocusPolicy(Qt::NoFocus);
    for (int i = 1; i <= 3; ++i)
        optAnimSpeed(i)->setFocusPolicy(Qt::TabFocus);
}

void FrmPR::buildSectionBar(QWidget *client)
{
    // The section bar and its picture store.
    fraNav = new QFrame(client);
    fraNav->setObjectName(QStringLiteral("fraNav"));
    paintBackground(fraNav, 0xEBD6D1, pf::vbBlack);
    placeTwips(fraNav, 11635, 1620, 1700, 6650);
    for (int i = 1; i <= 12; ++i) {
        picHoldImage(i) = new pf::PictureBox(client);
        picHoldImage(i)->setAutoSize(true);
        if (i <= 8)
            picHoldImage(i)->setPicture(SectionBarPicture(i));
        picHoldImage(i)->hide();
    }
    for (int i = 1; i <= 4; ++i) {
        pf::PictureBox *nav = new pf::PictureBox(fraNav);
        picNav(i) = nav;
        nav->setObjectName(QStringLiteral("picNav%1").arg(i));
        nav->setBorderStyle(0);
        nav->setAutoSize(true);
        nav->move(px(45), px(kSectionBarTop[i]));
        nav->setPicture(picHoldImage(i + 4)->picture());
        connect(nav, &pf::PictureBox::clicked, this, [this, i] { picNav_Click(i); });
    }
}

void FrmPR::buildNavigationButtons(QWidget *client)
{
    // The navigation buttons: picture captions, except Return to Menu's text.
    for (int i = 0; i <= 10; ++i) {
        QPushButton *button = nullptr;
        if (i == 3) {
            auto *menuButton = new pf::CommandButton(QStringLiteral("Return to Menu"), client);
            menuButton->setFont(pf::MakeFont(QStringLiteral("MS Sans Serif"), 9.75, true));
            menuButton->setFaceColour(qcolour(0xC0C0FF));
            button = menuButton;
        } else {
            button = new PictureCaptionButton(client);
            const QImage caption = NavigationCaptionPicture(i);
            button->setIcon(QIcon(QPixmap::fromImage(caption)));
            button->setIconSize(caption.size());
            button->setStyleSheet(QStringLiteral("QPushButton { border: 0px; padding: 0px; }"));
        }
        cmdNavigate(i) = button;
        button->setObjectName(QStringLiteral("cmdNavigate%1").arg(i));
        button->setFocusPolicy(Qt::TabFocus);
        connect(button, &QPushButton::clicked, this, [this, i] { cmdNavigate_Click(i); });
    }
}

void FrmPR::buildScreenBoxes(QWidget *client)
{
    // The concept-screen boxes.
    picScreenBox = new pf::PictureBox(client);
    picScreenBox->setObjectName(QStringLiteral("picScreenBox"));
    picScreenBox->setBorderStyle(0);
    picScreenBox->setAutoSize(true);
    picScreenBox->setPicture(ScreenBoxFrame());
    for (int i = 1; i <= 9; ++i) {
        pf::PictureBox *box = new pf::PictureBox(picScreenBox);
        picScreenNum(i) = box;
        box->setObjectName(QStringLiteral("picScreenNum%1").arg(i));
        box->setBorderStyle(0);
        box->setBackColor(pf::vbRed);
        box->setDrawWidth(2);
        box->setFontName(QStringLiteral("Arial"));
        box->setFontSize(15.75);
        box->setFontBold(true);
        connect(box, &pf::PictureBox::clicked, this, [this, i] { picScreenNum_Click(i); });
    }
}

void FrmPR::buildLabels(QWidget *client)
{
    lblScreenNumber = makeLabel(client, pf::vbRed, pf::vbWhite,
                                pf::MakeFont(QStringLiteral("Arial"), 12, true), true);
    lblScreenNumber->setAlignment(Qt::AlignCenter);
    lblPracticeResults = makeLabel(client, pf::vbWhite, pf::vbRed,
                                   pf::MakeFont(QStringLiteral("MS Sans Serif"), 12, true), true);
    lblSelect = makeLabel(client, 0xC0FFFF, pf::vbBlue,
                          pf::MakeFont(QStringLiteral("Arial"), 12, true), true);
    lblSelect->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblSelect->setWordWrap(true);
    placeTwips(lblSelect, 65, 3500, 1300, 2000);
    lblSelect->hide();
    lblStudent = new QLabel(client);
    lblTestProbNo1 = new QLabel(QStringLiteral("   Test    Problem #"), client);
    lblTestProbNo2 = new QLabel(client);
    lblTestProbNo1->hide();
    lblTestProbNo2->hide();
}

void FrmPR::buildAnimationSpeed(QWidget *client)
{
    // The animation speed options.
    fraAnimSpeed = new QGroupBox(QStringLiteral("Animation"), client);
    fraAnimSpeed->setFont(pf::MakeFont(QStringLiteral("MS Sans Serif"), 8.25, true));
    // A small indicator, so that the captions fit the options' width as on the original screen.
    fraAnimSpeed->setStyleSheet(QStringLiteral(
        "QRadioButton { spacing: 3px; } QRadioButton::indicator { width: 11px; height: 11px; }"));
    placeTwips(fraAnimSpeed, 100, 7000, 1200, 1500);
    const char *const speedCaptions[] = {"Slower", "Faster", "Turbo"};
    for (int i = 1; i <= 3; ++i) {
        auto *option = new SpeedOption(QString::fromLatin1(speedCaptions[i - 1]), fraAnimSpeed);
        optAnimSpeed(i) = option;
        option->setObjectName(QStringLiteral("optAnimSpeed%1").arg(i));
        placeTwips(option, 200, 300 + 400 * (i - 1), 800, 250);
        connect(option, &QRadioButton::clicked, this, [this, i] { optAnimSpeed_Click(i); });
    }
}

void FrmPR::buildAnswerBoxes(QWidget *client)
{
    // The answer boxes (placed by the answer-box layout) and the hidden answer buttons.
    for (int i = 1; i <= 5; ++i) {
        pf::PictureBox *box = new pf::PictureBox(client);
        picAnswer(i) = box;
        box->setObjectName(QStringLiteral("picAnswer%1").arg(i));
        box->setBackColor(kAnswerBoxColour);
        box->setForeColor(pf::vbBlack);
        box->setPicture(AnswerBoxPicture(i));
        box->setFontName(QStringLiteral("Courier New"));
        box->setFontBold(true);
        box->setFontSize(20);
        box->hide();
        connect(box, &pf::PictureBox::clicked, this, [this, i] { picAnswer_Click(i); });
    }
    for (int i = 0; i <= 4; ++i) {
        auto *button = new QPushButton(QString(QChar('A' + i)), client);
        cmdAnswer(i) = button;
        placeTwips(button, 480, 2600 + 700 * i, 500, 400);
        button->hide();
        connect(button, &QPushButton::clicked, this, [this, i] { cmdAnswer_Click(i); });
    }
}

void FrmPR::buildExplanationBoxes(QWidget *client)
{
    // The two explanation boxes: white with black text, hidden; every screen sets their font
    // to Courier New bold 20.
    auto explanationBox = [client](const QString &name) {
        auto *box = new pf::PictureBox(client);
        box->setObjectName(name);
        box->setBackColor(pf::vbWhite);
        box->setForeColor(pf::vbBlack);
        box->setFontName(QStringLiteral("Arial"));
        box->setFontSize(15);
        box->setFontBold(true);
        box->hide();
        return box;
    };
    picWiperBox = explanationBox(QStringLiteral("picWiperBox"));
    picWiperBox2 = explanationBox(QStringLiteral("picWiperBox2"));

    BuildExplanationBoxControls(*this, client);

    picTextWidth = new pf::PictureBox(client);
    picTextWidth->setFontName(QStringLiteral("Times New Roman"));
    picTextWidth->setFontSize(18);
    picTextWidth->setFontBold(true);
    picTextWidth->hide();

    // It only holds the focus the window takes away from its controls: Tab never lands on it,
    // where the focus could not be seen.
    cmdHidden = new QPushButton(client);
    cmdHidden->move(px(15000), 0);
    cmdHidden->setFocusPolicy(Qt::NoFocus);
}

void FrmPR::buildPicturePanels(QWidget *client)
{
    for (int i = 1; i <= 5; ++i) {
        pf::PictureBox *panel = new pf::PictureBox(client);
        picGraph2D(i) = panel;
        panel->setObjectName(QStringLiteral("picGraph2D%1").arg(i));
        panel->setBackColor(pf::vbWhite);
        panel->setFillStyle(pf::vbFSSolid);
        panel->setFontName(QStringLiteral("MS Sans Serif"));
        panel->setFontSize(8.25);
        panel->setFontBold(true);
        panel->hide();
    }
    for (int i = 1; i <= 8; ++i) {
        pf::PictureBox *box = new pf::PictureBox(client);
        picTrigFunctions(i) = box;
        box->setObjectName(QStringLiteral("picTrigFunctions%1").arg(i));
        box->setBackColor(pf::vbWhite);
        box->setForeColor(pf::vbBlack);
        box->setFontName(QStringLiteral("Tahoma"));
        box->setFontSize(15);
        box->setFontBold(true);
        box->hide();
        connect(box, &pf::PictureBox::clicked, this, [this, i] { picTrigFunctions_Click(i); });
    }
    for (int i = 0; i <= 5; ++i) {
        pf::PictureBox *box = new pf::PictureBox(client);
        picGalleryImage(i) = box;
        box->setObjectName(QStringLiteral("picGalleryImage%1").arg(i));
        box->setBorderStyle(0);
        box->setBackColor(pf::vbBlue);
        box->setAutoSize(true);
        box->hide();
    }
}

void FrmPR::buildPrintCells(QWidget *client)
{
    picPrintCellBox = new pf::PictureBox(client);
    picPrintCellBox->setObjectName(QStringLiteral("picPrintCellBox"));
    picPrintCellBox->setBackColor(0xE0E0E0);
    picPrintCellBox->setForeColor(pf::vbRed);
    picPrintCellBox->hide();
    for (int i = 1; i <= 12; ++i) {
        pf::PictureBox *cell = new pf::PictureBox(picPrintCellBox);
        picPrintCell(i) = cell;
        cell->setObjectName(QStringLiteral("picPrintCell%1").arg(i));
        cell->setBackColor(0xFFFFC0);
        cell->setFontName(QStringLiteral("Arial"));
        cell->setFontSize(14.25);
        cell->setFontBold(true);
        cell->hide();
    }
    for (int i = 1; i <= 6; ++i) {
        auto *label = new QLabel(picPrintCellBox);
        lblPrintCell(i) = label;
        label->setObjectName(QStringLiteral("lblPrintCell%1").arg(i));
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setWordWrap(true);
        label->setFont(pf::MakeFont(QStringLiteral("MS Sans Serif"), 8.25, true));
        label->hide();
    }
}

void FrmPR::buildRoutineList(QWidget *client)
{
    lstDrawingSubs = new QListWidget(client);
    lstDrawingSubs->setObjectName(QStringLiteral("lstDrawingSubs"));
    lstDrawingSubs->setFont(pf::MakeFont(QStringLiteral("MS Sans Serif"), 9.75, false));
    lstDrawingSubs->hide();
    connect(lstDrawingSubs, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { lstDrawingSubs_Click(lstDrawingSubs->row(item)); });
    // The arrow keys choose a routine as a click does (a list box reports both alike).
    connect(lstDrawingSubs, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            lstDrawingSubs_Click(row);
    });
}

void FrmPR::buildHiddenControls(QWidget *client)
{
    const QFont optionFont = pf::MakeFont(QStringLiteral("MS Sans Serif"), 13.5, true);
    for (int i = 0; i <= 6; ++i) {
        QLabel *label = makeLabel(pnlLesson, 0xFFFF80, pf::vbBlack, optionFont, false);
        lblProblemOptions(i) = label;
        label->setObjectName(QStringLiteral("lblProblemOptions%1").arg(i));
        label->setText(QString(QChar('A' + i)));
        label->setAlignment(Qt::AlignCenter);
        label->setGeometry(8, 40 + 36 * i, 28, 28);
        label->hide();
    }

    const QFont buttonFont = pf::MakeFont(QStringLiteral("MS Sans Serif"), 8.25, true);
    auto *rulesButton = new pf::CommandButton(QStringLiteral("Show Rules and Reminders"), client);
    cmdShowRulesandReminders = rulesButton;
    rulesButton->setObjectName(QStringLiteral("cmdShowRulesandReminders"));
    rulesButton->setFont(buttonFont);
    placeTwips(rulesButton, 80, 7270, 1300, 1575);
    rulesButton->hide();
    connect(rulesButton, &QPushButton::clicked, this, [this] { cmdShowRulesandReminders_Click(); });

    // The rules panel over the lower part of the lesson surface.
    picRules1 = new pf::PictureBox(client);
    picRules1->setObjectName(QStringLiteral("picRules1"));
    picRules1->setBackColor(pf::vbWhite);
    placeTwips(picRules1, 1500, 6000, 10080, 2895);
    auto *rulesHeading =
        new QLabel(QStringLiteral("RULES AND REMINDERS (Scroll to see full list)"), picRules1);
    rulesHeading->setFont(buttonFont);
    rulesHeading->setGeometry(8, 4, picRules1->width() - 16, 18);
    lstRules1 = new QListWidget(picRules1);
    lstRules1->setObjectName(QStringLiteral("lstRules1"));
    lstRules1->setGeometry(8, 24, picRules1->width() - 16, picRules1->height() - 32);
    connect(lstRules1, &QListWidget::itemClicked, this, [this] { lstRules1_Click(); });
    connect(lstRules1, &QListWidget::itemDoubleClicked, this, [this] { lstRules1_Click(); });
    picRules1->hide();

    auto *hintsButton = new pf::CommandButton(QStringLiteral("    Show         Hints"), client);
    cmdShowRulesAndHints = hintsButton;
    hintsButton->setObjectName(QStringLiteral("cmdShowRulesAndHints"));
    hintsButton->setFont(buttonFont);
    placeTwips(hintsButton, 0, 6480, 900, 500);
    hintsButton->hide();
    connect(hintsButton, &QPushButton::clicked, this, [this] { cmdShowRulesAndHints_Click(); });

    // A geometry proof: its two choices at the left, its figure over the lesson surface.
    picGeoProofOptions = new pf::PictureBox(client);
    picGeoProofOptions->setObjectName(QStringLiteral("picGeoProofOptions"));
    picGeoProofOptions->setBackColor(pf::vbWhite);
    placeTwips(picGeoProofOptions, 60, 1620, 1380, 1800);
    connect(picGeoProofOptions, &pf::PictureBox::clicked, this, [this] { picGeoProof_Click(); });
    for (int i = 1; i <= 2; ++i) {
        QLabel *choice = makeLabel(picGeoProofOptions, 0xFFFF80, pf::vbBlack, buttonFont, true);
        lblGeoProofChoices(i) = choice;
        choice->setObjectName(QStringLiteral("lblGeoProofChoices%1").arg(i));
        choice->setAlignment(Qt::AlignCenter);
        choice->setWordWrap(true);
        placeTwips(choice, 60, 60 + 840 * (i - 1), 1260, 780);
    }
    picGeoProofOptions->hide();
    picGeoProof1 = new pf::PictureBox(client);
    picGeoProof1->setObjectName(QStringLiteral("picGeoProof1"));
    picGeoProof1->setBackColor(pf::vbWhite);
    placeTwips(picGeoProof1, 6540, 560, 4800, 4000);
    connect(picGeoProof1, &pf::PictureBox::clicked, this, [this] { picGeoProof_Click(); });
    picGeoProof1->hide();

    const auto greyPicture = [client](const QString &name, int which, int variant) {
        auto *box = new pf::PictureBox(client);
        box->setObjectName(name);
        box->setBorderStyle(0);
        box->setAutoSize(true);
        box->setPicture(GreyNavigationPicture(which, variant));
        box->hide();
        return box;
    };
    picPreviousScreenImage1 = greyPicture(QStringLiteral("picPreviousScreenImage1"), 1, 1);
    picPreviousScreenImage2 = greyPicture(QStringLiteral("picPreviousScreenImage2"), 1, 2);
    picRestartScreenImage1 = greyPicture(QStringLiteral("picRestartScreenImage1"), 2, 1);
    picRestartScreenImage2 = greyPicture(QStringLiteral("picRestartScreenImage2"), 2, 2);
}

void FrmPR::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFileRestart = file->addAction(QStringLiteral("&Restart Lesson"));
    mnuFileReturn = file->addAction(QStringLiteral("Return to &Menu"));
    file->addSeparator();
    mnuFileExit = file->addAction(QStringLiteral("E&xit"));
    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelpProgramOverview = help->addAction(QStringLiteral("&Program Overview"));
    help->addSeparator();
    mnuHelpTechSupport = help->addAction(QStringLiteral("&Technical Support"));
    help->addSeparator();
    mnuHelpAbout = help->addAction(QStringLiteral("&About Orvanta Pemberic"));

    connect(mnuFileRestart, &QAction::triggered, this, [this] { mnuFileRestart_Click(); });
    connect(mnuFileReturn, &QAction::triggered, this, [this] { mnuFileReturn_Click(); });
    connect(mnuFileExit, &QAction::triggered, this, [this] { mnuFileExit_Click(); });
    connect(mnuHelpProgramOverview, &QAction::triggered, this,
            [this] { mnuHelpProgramOverview_Click(); });
    connect(mnuHelpTechSupport, &QAction::triggered, this, [this] { mnuHelpTechSupport_Click(); });
    connect(mnuHelpAbout, &QAction::triggered, this, [this] { mnuHelpAbout_Click(); });
}

void FrmPR::Form_Load()
{
    InitLessonGrid();
    lblStudent->hide();

    // The window's size is its client area here; the frame belongs to the window system. It
    // keeps that size: the window manager offers neither to maximise nor to resize it.
    adjustSize();
    setFixedSize(size());
    CenterForm(this);

    pnlLesson->setBackColor(pf::vbBlue);
    placeTwips(pnlLesson, 1500, 60, 10080, 8835);
    pnlLesson->setForeColor(pf::vbWhite);

    for (int i = 0; i <= 10; ++i) {
        if (i == 3)
            placeTwips(cmdNavigate(i), kNavigationLeft[i], 8920, 1465, 860);
        else
            placeTwips(cmdNavigate(i), kNavigationLeft[i], 9120, 1425, 600);
        cmdNavigate(i)->setVisible(i == 3);
    }

    placeTwips(lblScreenNumber, 11760, 100, 1335, 1240);
    placeTwips(lblPracticeResults, 3990, 9175, 4000, 650);
    lblScreenNumber->hide();
    lblPracticeResults->hide();

    pnlLesson->setScaleMode(pf::vbPixels);

    // The speed chosen earlier in the run is selected again; the speed itself stays.
    optAnimSpeed(gAnimSpeedOption)->setChecked(true);

    picScreenBox->Move(1650, 9000);
    picScreenBox->hide();
    for (int i = 1; i <= 9; ++i) {
        picScreenNum(i)->setGeometry(13 + 30 * (i - 1), 18, 26, 26);
        picScreenNum(i)->hide();
    }
}

void FrmPR::Form_Activate()
{
    gLessonWindowReady = 1;
    lblSelect->setText(QStringLiteral("\r\nClick\r\nthe box\r\ncontaining\r\nthe best\r\nanswer"));
}

void FrmPR::Form_Unload()
{
    gLessonWindowReady = 0;
}

bool FrmPR::event(QEvent *e)
{
    const bool handled = QMainWindow::event(e);
    // Activation comes when the window is shown and whenever it gets the focus back, for
    // example when a modal dialog over it closes.
    if (e->type() == QEvent::Show || e->type() == QEvent::WindowActivate)
        Form_Activate();
    return handled;
}

bool FrmPR::eventFilter(QObject *watched, QEvent *e)
{
    // Labels have no click of their own: a press on one is its click, and goes no further (the
    // surface under it would take it for its own click).
    if (e->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i <= 6; ++i)
            if (watched == lblProblemOptions(i)) {
                lblProblemOptions_Click(i);
                return true;
            }
        for (int i = 1; i <= 2; ++i)
            if (watched == lblGeoProofChoices(i)) {
                lblGeoProofChoices_Click(i);
                return true;
            }
    }
    // The rules list never keeps the focus.
    if (e->type() == QEvent::FocusIn && watched == lstRules1)
        cmdHidden->setFocus();
    // A navigation button other than CONTINUE takes the focus only from Tab or its access key:
    // the focus the window gives back when a box over it closes, or passes on from a control
    // that hid, goes where the student goes on, never to a button that leaves the screen.
    if (e->type() == QEvent::FocusIn && watched != cmdNavigate(2)) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(e)->reason();
        for (int i = 0; i <= 10; ++i)
            if (watched == cmdNavigate(i) && reason != Qt::TabFocusReason &&
                reason != Qt::BacktabFocusReason && reason != Qt::ShortcutFocusReason &&
                reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason)
                FocusWhereTheStudentGoesOn(*this);
    }
    if (e->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == this) {
        const QString text = static_cast<QKeyEvent *>(e)->text();
        if (!text.isEmpty()) {
            int16_t keyAscii = static_cast<int16_t>(text.front().unicode());
            Form_KeyPress(keyAscii);
            // A key the controls do not take travels up through every parent, and this
            // application-wide filter sees it again at each one: Esc would ask its question once
            // per level. No control of the window uses Esc, so it stops here, answered or not.
            if (keyAscii == 0 || keyAscii == 27)
                return true;
        }
    }
    // This application-wide filter sees CONTINUE's events before the button does.
    if (watched == cmdNavigate(2) && continueButtonEvent(*this, e))
        return true;
    return QMainWindow::eventFilter(watched, e);
}

void FrmPR::closeEvent(QCloseEvent *event)
{
    // Closed, the window would leave the program running with the menu hidden and nothing on the
    // screen: the request is the student leaving the lesson, and the dispatcher then shows the
    // menu and unloads this window. A running test asks first; No keeps the student in it.
    event->ignore();
    if (confirmLeavingTests(true))
        returnToMenu();
}

void FrmPR::Form_KeyPress(int16_t &keyAscii)
{
    if (keyAscii != 27)
        return;
    if (!confirmLeavingTests(true))
        return;
    returnToMenu();
    keyAscii = 0;
}

void FrmPR::pnlLesson_Click()
{
    if (busy())
        return;
    gContinue = 1;
}

void FrmPR::cmdNavigate_Click(int index)
{
    if (busy() || settling())
        return;
    // A button that moves through the lesson (Tab and Space may have pressed it) hands the focus
    // on to where the student goes on: it may hide with the screen it belongs to.
    if (index != 2 && index != 3)
        FocusWhereTheStudentGoesOn(*this);
    switch (index) {
    case 0: { // PREVIOUS SCREEN: back to the start of the current screen
        const int16_t target = gScreenNum;
        picNav_Click(1);
        gScreenNum = target;
        break;
    }
    case 1:
    case 4: {
        const int16_t target = index == 1 ? pf::CInt(gScreenNum + 1.0) : int16_t(1);
        picNav_Click(1);
        gScreenNum = target;
        break;
    }
    case 2:
        gContinue = 1;
        break;
    case 3:
        if (!confirmLeavingTests(true))
            return;
        returnToMenu();
        break;
    case 5:
        gContinue = 1;
        gEndExample = -1;
        break;
    case 6:
        gContinue = 1;
        gEndExplanation = -1;
        break;
    case 7:
        gContinue = 1;
        gEndTestExplanation = -1;
        break;
    case 8:
        gContinue = 1;
        gBeginExample = -1;
        break;
    case 9:
        gContinue = 1;
        gBeginExplanation = -1;
        break;
    case 10:
        gContinue = 1;
        gBeginTestExplanation = -1;
        break;
    default:
        pf::EndWithMessage(QStringLiteral("Subscript out of range"));
    }
}

void FrmPR::picNav_Click(int index)
{
    if (busy())
        return;
    if (index != 1)
        picScreenBox->hide();
    if (!confirmLeavingTests(false))
        return;
    ClearTestState();
    gContinue = 1;
    gRunLessonAgain = 1;
    gScreenNum = 1;
    gLessonPart = static_cast<int16_t>(index);
    if (index == 4) {
        gInLessonTest = 1;
        gLessonTestProbNum = 1;
        MakeRandomSeeds();
    }
    gHideNav = 0;
    // A new section: the button Tab left the focus on (Return to Menu, say) keeps it no longer,
    // however the section was chosen (a click on the section bar takes no focus of its own).
    FocusWhereTheStudentGoesOn(*this);
}

void FrmPR::picScreenNum_Click(int index)
{
    if (busy() || settling())
        return;
    picNav_Click(1);
    gScreenNum = static_cast<int16_t>(index);
}

void FrmPR::picAnswer_Click(int index)
{
    if (busy())
        return;
    gAnswerChoice = static_cast<int16_t>(index);
}

void FrmPR::picTrigFunctions_Click(int index)
{
    if (busy())
        return;
    gOptionChoice = static_cast<int16_t>(index);
}

void FrmPR::optAnimSpeed_Click(int index)
{
    if (busy())
        return;
    gAnimSpeedOption = static_cast<int16_t>(index);
    switch (index) {
    case 1:
        gAnimDelay = 0.005;
        break;
    case 2:
        gAnimDelay = 0.002;
        break;
    default:
        gAnimDelay = 0;
        break;
    }
}

void FrmPR::lstDrawingSubs_Click(int listIndex)
{
    gContinue = 1;
    gDrawingSubIndex = static_cast<int16_t>(listIndex);
}

void FrmPR::cmdAnswer_Click(int index)
{
    if (busy())
        return;
    gAnswerChoice = static_cast<int16_t>(index + 1);
}

void FrmPR::lblProblemOptions_Click(int index)
{
    if (busy())
        return;
    gOptionChoice = static_cast<int16_t>(index + 1);
}

void FrmPR::cmdShowRulesandReminders_Click()
{
    gShowRules = gShowRules == -1 ? int16_t(0) : int16_t(-1);
    cmdShowRulesandReminders->setText(gShowRules == -1
                                          ? QStringLiteral("Hide Rules and Reminders")
                                          : QStringLiteral("Show Rules and Reminders"));
    gContinue = 1;
    gRunLessonAgain = 1;
    gRetryProblem = 1;
}

void FrmPR::lstRules1_Click()
{
    lstRules1->clearSelection();
    lstRules1->setCurrentRow(-1);
    cmdHidden->setFocus();
}

void FrmPR::cmdShowRulesAndHints_Click()
{
    ShowRulesAndHints(this, cmdShowRulesAndHints);
}

void FrmPR::picGeoProof_Click()
{
    gContinue = 1;
}

void FrmPR::lblGeoProofChoices_Click(int)
{
    if (busy())
        return;
    gContinue = 1;
}

void FrmPR::ShowPelkoCharsDisplay()
{
    if (busy())
        return;
    FrmPelkoCharsDisplay form(this);
    pf::ShowModal(&form);
}

void FrmPR::mnuFileRestart_Click()
{
    if (busy())
        return;
    gContinue = 1;
    ClearTestState();
    gRunLessonAgain = 1;
    gLessonPart = 1;
    FocusWhereTheStudentGoesOn(*this);
}

void FrmPR::mnuFileReturn_Click()
{
    if (busy())
        return;
    returnToMenu();
}

void FrmPR::mnuFileExit_Click()
{
    if (busy())
        return;
    // The practice visit in progress is recorded before the program ends.
    SavePracticeRecord();
    ExitThroughSiblingLauncher();
}

void FrmPR::mnuHelpProgramOverview_Click()
{
    if (busy())
        return;
    FrmHelp form(this);
    pf::ShowModal(&form);
}

void FrmPR::mnuHelpTechSupport_Click()
{
    if (busy())
        return;
    FrmTechSupport form(this);
    pf::ShowModal(&form);
}

void FrmPR::mnuHelpAbout_Click()
{
    if (busy())
        return;
    FrmAbout form(this);
    pf::ShowModal(&form);
}
