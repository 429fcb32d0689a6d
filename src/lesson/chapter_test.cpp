/*
 * Opens the dialog that a unit test needs at its start or its end and passes the student's
 * decision on through lesson globals. RunUnitTest picks the form from gChapterTestStatus: 0 gives
 * the set-up form, 3 the results, and another value ends the program. The set-up form fixes the
 * number of problems and moves the status to 1; ScoreAnswer then fills gChapterTestProbs and sets
 * 3 after the last answer. The results form reads those rows. Buttons on both forms close with
 * accept(), so the outcome lies in gRunLessonAgain, gReturnToMenu, gLessonPart and
 * gChapterTestReviewNum, not in the dialog's result code.
 */
#include "lesson/chapter_test.h"
#include "engine/text/text_state.h"

#include "engine/text/utilities.h"
#include "lesson/frm_pr.h"
#include "lesson/header.h"
#include "lesson/lesson_state.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/fatal.h"
#include "platform/fonts.h"
#include "platform/forms.h"
#include "platform/runtime.h"
#include "platform/surface.h"

#include <QCloseEvent>
#include <QColor>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

namespace
{

const QString kSansSerif = QStringLiteral("MS Sans Serif");
const QString kTimes = QStringLiteral("Times New Roman");
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);
const QColor kSetUpBack(255, 255, 128);   // the set-up form and the percent line
const QColor kResultsBack(192, 255, 255); // the results form
const QColor kPanelBack(255, 255, 255);

// The results panels: rows 40 pixels apart, ten to a panel.
constexpr int kRowPixels = 40;
constexpr int kRowsPerPanel = 10;
// Two panels of ten. The constructor makes labels and buttons for this many rows, so
// gChapterTestNumProbs must not exceed it; the set-up form limits its options for that reason.
constexpr int kMaxResultRows = 20;
// A full lesson title longer than this wraps to two lines in its row and sits 4 pixels higher.
constexpr int kOneLineTitleLength = 16;

void placeTwips(QWidget *widget, int left, int top, int width, int height)
{
    widget->setGeometry(pf::TwipsToPixels(left), pf::TwipsToPixels(top), pf::TwipsToPixels(width),
                        pf::TwipsToPixels(height));
}

void paint(QWidget *widget, const QColor &back)
{
    // Labels and panels draw their background from the Window role and buttons from Button, so
    // setting both lets one helper serve them all. The automatic fill is needed because a child
    // widget otherwise lets its parent show through.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, back);
    palette.setColor(QPalette::Button, back);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void setTextColour(QWidget *widget, const QColor &fore)
{
    QPalette palette = widget->palette();
    // Labels take their text colour from WindowText, buttons from ButtonText.
    palette.setColor(QPalette::WindowText, fore);
    palette.setColor(QPalette::ButtonText, fore);
    widget->setPalette(palette);
}

// A plain-text label (a lesson title never turns into markup) in the form's design font.
QLabel *makeLabel(QWidget *parent, const QString &text, const QFont &font, const QColor &fore,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setAlignment(alignment);
    label->setWordWrap(true);
    setTextColour(label, fore);
    label->setText(text);
    return label;
}

// A label whose size follows its text, with its top-left corner at left, top.
QLabel *autoSizeLabel(QWidget *parent, const QString &text, const QFont &font, int left, int top)
{
    QLabel *label = makeLabel(parent, text, font, kBlack);
    // makeLabel turns wrapping on; with it off, adjustSize gives the width of the whole text on
    // one line. Callers that change the text later must call adjustSize again, as they do for the
    // two counts.
    label->setWordWrap(false);
    label->move(pf::TwipsToPixels(left), pf::TwipsToPixels(top));
    label->adjustSize();
    return label;
}

QPushButton *makeButton(QWidget *parent, const QString &caption, int left, int top, int width,
                        int height)
{
    auto *button = new pf::CommandButton(caption, parent);
    button->setFont(pf::MakeFont(kSansSerif, 8.25, true));
    // Push buttons in a dialog are auto-default unless told otherwise, and Return would then press
    // one. The results form turns this back on for its own buttons.
    button->setAutoDefault(false);
    placeTwips(button, left, top, width, height);
    return button;
}

// A fixed-size form with a border; Esc is handled by the form itself, and the desktop's close
// does what the form's button for it does (SetCloseButton).
void makeFixedForm(QDialog *form, const QString &caption, const QColor &back)
{
    // CustomizeWindowHint drops the default title-bar parts, so the title appears only when a
    // caption asks for it. The flags decide the frame, and sizeFormTwips counts the frame, so this
    // helper has to run first.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint;
    if (!caption.isEmpty())
        flags |= Qt::WindowTitleHint;
    form->setWindowFlags(flags);
    form->setWindowTitle(caption);
    form->setModal(true);
    paint(form, back);
}

// Sizes a form to its design size in twips, frame included, and fixes it there.
void sizeFormTwips(QDialog *form, int left, int top, int width, int height)
{
    form->winId(); // the frame exists before the size that counts it is set
    pf::MoveTwips(form, left, top, width, height);
    // Freezes the size that MoveTwips has just worked out; fixing it earlier would hold the form
    // at its size before the design was applied.
    form->setFixedSize(form->size());
}

// Shows the status and type that led here and ends the program. Point 4 is a start with a test
// type other than 1, point 5 a status other than 0 or 3.
[[noreturn]] void stopPoint(int point)
{
    pf::MsgBox(QStringLiteral("Stop Point ") + QString::number(point) + QStringLiteral("\r\n") +
                   QStringLiteral("gChapterTestStatus% = ") + QString::number(gChapterTestStatus) +
                   QStringLiteral("gChapterTestType% = ") + QString::number(gChapterTestType),
               pf::vbOKOnly, QStringLiteral("Error"));
    pf::EndProgram();
}

} // namespace

QString UnitTestPercentLine(int correct, int count)
{
    // The cast keeps the division from being done in whole numbers: 7 out of 8 has to reach
    // RoundOff as 87.5, where 7 / 8 in integers would be 0.
    const double percent = RoundOff(static_cast<double>(correct) / count * 100.0);
    return QStringLiteral(" Percent Correct: ") + NumStr(percent) + QStringLiteral("% (") +
           QString::number(correct) + QStringLiteral(" out of ") + QString::number(count) +
           QStringLiteral(")");
}

namespace Chapter_Test
{

void RunUnitTest()
{
    // The lines below use the controls of frmPR, so events are run until the window reports that
    // it is ready.
    while (gLessonWindowReady != 1)
        pf::WaitForEvents();
    gPi = 3.14159265359;

    gLessonTitle = QStringLiteral("Unit Test - Unit ") + QString::number(gChapter);
    Header(gLessonTitle);

    frmPR->fraAnimSpeed->hide();
    frmPR->fraNav->hide();
    // The problem mode may still be a concept screen's from the lesson that ran before, and the
    // screen number it shows means nothing in a unit test.
    frmPR->lblScreenNumber->hide();
    // Puts the held images back on the four navigation pictures, replacing whatever the lesson
    // before left there.
    for (int i = 1; i <= 4; ++i)
        frmPR->picNav(i)->setPicture(frmPR->picHoldImage(i)->picture());

    // Status 1, set when the test begins, is not accepted here: while problems are being answered,
    // the test must not come back through this function.
    switch (gChapterTestStatus) {
    case 0: {
        if (gChapterTestType != 1)
            stopPoint(4);
        // The form has frmPR as parent but belongs to this pointer, so it is destroyed at the end
        // of the case instead of staying with the window. Its decision is already in the globals
        // by then.
        auto start = std::make_unique<FrmChapterTestStart>(frmPR);
        pf::ShowModal(start.get());
        break;
    }
    case 3: {
        auto results = std::make_unique<FrmChapterTestResults>(frmPR);
        pf::ShowModal(results.get());
        break;
    }
    default:
        stopPoint(5);
    }

    gAutoExampleCount = 0;
    ReleasegCtrl();
}

} // namespace Chapter_Test

// ---- The set-up form ------------------------------------------------------------------------

FrmChapterTestStart::FrmChapterTestStart(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChapterTestStart"));
    makeFixedForm(this, QStringLiteral("Unit Test"), kSetUpBack);
    sizeFormTwips(this, 0, 0, 8205, 5265);

    lblTitle = makeLabel(this, QStringLiteral("Unit Test"), pf::MakeFont(kTimes, 18, true), kBlue,
                         Qt::AlignHCenter | Qt::AlignTop);
    placeTwips(lblTitle, 2280, 120, 3645, 450);

    lblChapterName = makeLabel(this, QString(), pf::MakeFont(kSansSerif, 12, true), kRed,
                               Qt::AlignHCenter | Qt::AlignTop);
    placeTwips(lblChapterName, 795, 720, 6645, 300);

    lblNumberofProbsPerLesson = autoSizeLabel(
        this, QStringLiteral("Select Number of Problems from Each Lesson in the Unit"),
        pf::MakeFont(kSansSerif, 9.75, true), 1920, 1500);

    fraNumberOfProbs = new QGroupBox(this);
    placeTwips(fraNumberOfProbs, 1920, 2000, 3975, 855);
    const int optionLeft[] = {360, 1800, 3120};
    // Option i stands for i + 1 problems per lesson, so the captions read 2, 3 and 4;
    // optNumProbs_Click does the same sum. No option starts out checked.
    for (int i = 1; i <= 3; ++i) {
        auto *option = new QRadioButton(QString::number(i + 1), fraNumberOfProbs);
        option->setFont(pf::MakeFont(kSansSerif, 12, true));
        placeTwips(option, optionLeft[i - 1], 240, 615, 375);
        connect(option, &QRadioButton::clicked, this, [this, i] { optNumProbs_Click(i); });
        optNumProbs(i) = option;
    }

    const QFont countFont = pf::MakeFont(kSansSerif, 9.75, true);
    lblNumberOfLessons =
        autoSizeLabel(this, QStringLiteral("Number of Lessons in Unit:"), countFont, 2280, 3120);
    lblNum1 = autoSizeLabel(this, QString(), countFont, 5280, 3120);
    lblNumberOfProbsOnTest =
        autoSizeLabel(this, QStringLiteral("Number of Problems on Test:"), countFont, 2040, 3480);
    // This "0" is more than a display: cmdStart_Click reads the label back and refuses to begin
    // while it is not above 0.
    lblNum2 = autoSizeLabel(this, QStringLiteral("0"), countFont, 5280, 3480);

    cmdCancel = makeButton(this, QStringLiteral("Cancel"), 2160, 4320, 1215, 495);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    cmdStart = makeButton(this, QStringLiteral("Begin Unit Test"), 4200, 4320, 1575, 495);
    connect(cmdStart, &QPushButton::clicked, this, [this] { cmdStart_Click(); });
    // Escape begins the test, as its design has it; the desktop's close cancels, as Cancel does.
    pf::SetCloseButton(this, cmdCancel);

    // Comes last because it writes into the labels and options built above.
    Form_Load();
}

void FrmChapterTestStart::Form_Load()
{
    pf::CenterForm(this);
    lblChapterName->setText(gChapterName(gChapter));
    // The unit's name wraps within its width and the label grows down to hold it.
    lblChapterName->setFixedHeight(lblChapterName->heightForWidth(lblChapterName->width()));

    // One less than gNumLessons, so an entry of 7 shows 6 lessons. Lessons flagged in
    // gNotInChapterTest are still counted here and come off only when the problem total is worked
    // out.
    gChapterTestNumLessons = static_cast<int16_t>(gNumLessons(gChapter) - 1);
    lblNum1->setText(QString::number(gChapterTestNumLessons));
    lblNum1->adjustSize();

    // The results form has room for 20 problems: units of more lessons get fewer per lesson.
    for (int i = 1; i <= 3; ++i)
        optNumProbs(i)->setEnabled(true);
    // Six lessons at 3 problems make 18, but at 4 they make 24, so the last option goes. Seven
    // lessons at 3 would already be 21, which leaves only 2 per lesson. Five lessons at 4 just
    // fill the 20 rows. Excluded lessons are not allowed for in these limits.
    if (gChapterTestNumLessons > 6) {
        optNumProbs(2)->setEnabled(false);
        optNumProbs(3)->setEnabled(false);
    } else if (gChapterTestNumLessons == 6) {
        optNumProbs(3)->setEnabled(false);
    }
}

void FrmChapterTestStart::optNumProbs_Click(int index)
{
    // Runs at each click on an option and works the total out afresh. With 6 lessons, 1 of them
    // excluded, and option 2, the test gets (6 - 1) * 3 = 15 problems.
    gChapterTestProbsPerLesson = static_cast<int16_t>(index + 1);
    int excluded = 0;
    for (int lesson = 1; lesson <= 20; ++lesson)
        if (gNotInChapterTest(gChapter, lesson) == 1)
            ++excluded;
    gChapterTestNumProbs =
        static_cast<int16_t>((gChapterTestNumLessons - excluded) * gChapterTestProbsPerLesson);
    lblNum2->setText(QString::number(gChapterTestNumProbs));
    lblNum2->adjustSize();
}

void FrmChapterTestStart::cmdStart_Click()
{
    // Tests the label and not gChapterTestNumProbs, which may still hold the count of an earlier
    // test; the label starts at 0 each time the form is built. A total of 0 because every lesson
    // is excluded is refused too.
    if (pf::Val(lblNum2->text()) > 0) {
        // gInChapterTest sends the coming answers to the unit-test rows in ScoreAnswer, and status
        // 1 marks the test as under way. gRunLessonAgain and gReturnToMenu are set as a pair with
        // opposite values; cmdCancel_Click sets them the other way round.
        gLessonPart = 5;
        gInChapterTest = 1;
        gChapterTestStatus = 1;
        gRunLessonAgain = 1;
        gReturnToMenu = 0;
        accept();
    } else {
        pf::MsgBox(QStringLiteral("You must select the number of problems from each lesson") +
                       QStringLiteral("\r\n") + QStringLiteral("that will appear on the test."),
                   pf::vbExclamation, QString());
    }
}

void FrmChapterTestStart::cmdCancel_Click()
{
    gInChapterTest = 0;
    gReturnToMenu = 1;
    gRunLessonAgain = 0;
    // Must be accept() and not reject(): this form's reject() presses Begin Unit Test, so calling
    // it here would start the test the student has just cancelled.
    accept();
}

void FrmChapterTestStart::reject()
{
    // QDialog calls reject() for Escape. The base version is not called, so when no number of
    // problems has been chosen the message appears and the form stays open.
    cmdStart->click();
}

void FrmChapterTestStart::closeEvent(QCloseEvent *event)
{
    // No close box: the form closes only through its buttons.
    if (event->spontaneous())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

// ---- The results form -----------------------------------------------------------------------

FrmChapterTestResults::FrmChapterTestResults(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChapterTestResults"));
    // The empty caption leaves this form without a title bar.
    makeFixedForm(this, QString(), kResultsBack);
    sizeFormTwips(this, 0, 0, 9885, 8625);

    lblTitle = makeLabel(this, QStringLiteral("Unit Test Results"), pf::MakeFont(kTimes, 18, true),
                         kBlue, Qt::AlignHCenter | Qt::AlignTop);
    placeTwips(lblTitle, 1440, 120, 3135, 450);
    lblChapterName = makeLabel(this, QString(), pf::MakeFont(kSansSerif, 12, true), kRed);
    placeTwips(lblChapterName, 4800, 120, 4215, 735);

    // Column headings over both panels; "Lesson Name" is one line and sits lower.
    const char *headings[] = {"Prob #", "Lesson Name", "Corr Ans", "Your Ans", "Corr- ect?"};
    const int headingLeft[] = {120, 600, 2280, 2880, 3360};
    const int headingWidth[] = {420, 1500, 495, 495, 495};
    const QFont headingFont = pf::MakeFont(kSansSerif, 8.25, true);
    for (int h = 1; h <= 5; ++h) {
        // The different tops and heights make the bottoms line up: 1320 + 255 and 1080 + 495 both
        // give 1575, just above the panels at 1620.
        const int top = h == 2 ? 1320 : 1080;
        const int height = h == 2 ? 255 : 495;
        lblHdgLeft(h) = makeLabel(this, QLatin1String(headings[h - 1]), headingFont, kBlue,
                                  Qt::AlignHCenter | Qt::AlignTop);
        placeTwips(lblHdgLeft(h), headingLeft[h - 1], top, headingWidth[h - 1], height);
        lblHdgRight(h) = makeLabel(this, QLatin1String(headings[h - 1]), headingFont, kBlue,
                                   Qt::AlignHCenter | Qt::AlignTop);
        // 4920 is the distance between the panels, 4995 - 75, so each right-hand heading stands
        // over the same column as its left-hand twin.
        placeTwips(lblHdgRight(h), headingLeft[h - 1] + 4920, top, headingWidth[h - 1], height);
    }

    picLeft = new QWidget(this);
    paint(picLeft, kPanelBack);
    placeTwips(picLeft, 75, 1620, 4845, 6165);
    picRight = new QWidget(this);
    paint(picRight, kPanelBack);
    placeTwips(picRight, 4995, 1620, 4845, 6165);

    const QFont letterFont = pf::MakeFont(kSansSerif, 12, true);
    const QFont nameFont = pf::MakeFont(kSansSerif, 8.25, true);
    for (int i = 1; i <= kMaxResultRows; ++i) {
        const bool left = i <= kRowsPerPanel;
        QWidget *panel = left ? picLeft : picRight;
        // Rows start again at the top of the right-hand panel: row 13 becomes 3 there and lies at
        // 600 * 2 = 1200. A step of 600 twips is the 40 pixels of kRowPixels at 15 twips to the
        // pixel, and the two must be changed together.
        const int rowTop = 600 * ((left ? i : i - kRowsPerPanel) - 1);
        lblTestProbNo(i) =
            makeLabel(panel, QString(), letterFont, kBlack, Qt::AlignRight | Qt::AlignTop);
        placeTwips(lblTestProbNo(i), 30, 225 + rowTop, 375, 495);
        lblLessonDesc(i) = makeLabel(panel, QString(), nameFont, kBlack);
        placeTwips(lblLessonDesc(i), 480, 225 + rowTop, 1695, 495);
        lblCorrectAns(i) = makeLabel(panel, QString(), letterFont, kBlack);
        placeTwips(lblCorrectAns(i), 2280, 225 + rowTop, 375, 495);
        lblYourAns(i) = makeLabel(panel, QString(), letterFont, kBlack);
        placeTwips(lblYourAns(i), 2760, 225 + rowTop, 375, 495);
        lblIsCorrect(i) = makeLabel(panel, QString(), letterFont, kBlack);
        placeTwips(lblIsCorrect(i), 3240, 225 + rowTop, 375, 495);
        cmdReview(i) = makeButton(panel, QStringLiteral("Review\nProblem"), left ? 3675 : 3690,
                                  150 + rowTop, 990, 495);
        connect(cmdReview(i), &QPushButton::clicked, this, [this, i] { cmdReview_Click(i); });
    }

    lblPercent = makeLabel(this, QString(), pf::MakeFont(kSansSerif, 12, true), kBlue);
    paint(lblPercent, kSetUpBack);
    lblPercent->setFrameShape(QFrame::Box);
    placeTwips(lblPercent, 120, 7950, 4695, 495);

    cmdContinue = makeButton(this, QStringLiteral("Continue"), 8040, 7920, 1335, 495);
    connect(cmdContinue, &QPushButton::clicked, this, [this] { cmdContinue_Click(); });
    pf::SetCloseButton(this, cmdContinue);
    // Return and Enter press the button that holds the focus, drawn as the default.
    for (int i = 1; i <= kMaxResultRows; ++i)
        cmdReview(i)->setAutoDefault(true);
    cmdContinue->setAutoDefault(true);

    Form_Load();
}

void FrmChapterTestResults::Form_Load()
{
    // Over the lesson window, a little right of and below its top-left corner.
    if (frmPR) {
        // The corner is in pixels and the offsets are in twips, so the sum is made in twips and
        // converted once. KeepOnScreen follows because a lesson window near the screen's edge
        // could push the form over it.
        const QPoint corner = frmPR->frameGeometry().topLeft();
        move(pf::TwipsToPixels(corner.x() * pf::kTwipsPerPixel + 1585),
             pf::TwipsToPixels(corner.y() * pf::kTwipsPerPixel + 745));
        pf::KeepOnScreen(this);
    }
    lblChapterName->setText(gChapterName(gChapter));
    // 0 means that no review was asked for. Clearing it at each opening keeps an earlier review's
    // number from surviving; cmdReview_Click is where this file sets it again.
    gChapterTestReviewNum = 0;
    gChapterTestReviewExplain = 0;

    // Hides all twenty rows first, so the rows beyond the number of problems stay out of sight
    // together with their Review buttons.
    for (int i = 1; i <= kMaxResultRows; ++i) {
        lblTestProbNo(i)->hide();
        lblLessonDesc(i)->hide();
        lblCorrectAns(i)->hide();
        lblYourAns(i)->hide();
        lblIsCorrect(i)->hide();
        cmdReview(i)->hide();
    }

    const int count = gChapterTestNumProbs;
    int correct = 0;
    for (int i = 1; i <= count; ++i) {
        lblTestProbNo(i)->setText(QString::number(i));
        // In each row column 5 is the text shown for the lesson, column 3 the right letter and
        // column 4 the one picked, as ScoreAnswer stored them.
        lblLessonDesc(i)->setText(gChapterTestProbs(i, 5));
        lblCorrectAns(i)->setText(gChapterTestProbs(i, 3));
        lblYourAns(i)->setText(gChapterTestProbs(i, 4));
        // The same comparison as in ScoreAnswer, counted again from the stored letters and not
        // taken from gProbsCorrect.
        const bool right = gChapterTestProbs(i, 3) == gChapterTestProbs(i, 4);
        lblIsCorrect(i)->setText(right ? QStringLiteral("Y") : QStringLiteral("N"));
        if (right)
            ++correct;
    }

    for (int i = 1; i <= count; ++i) {
        lblTestProbNo(i)->show();
        lblLessonDesc(i)->show();
        lblCorrectAns(i)->show();
        lblYourAns(i)->show();
        lblIsCorrect(i)->show();
        cmdReview(i)->show();
    }

    for (int i = 1; i <= count; ++i) {
        const int r = i <= kRowsPerPanel ? i : i - kRowsPerPanel;
        // The length tested is that of column 1, while the label shows column 5. Row 12 is the
        // second of its panel, so its name goes to 40 + 18 = 58 pixels, or to 54 with a long
        // title.
        const int shift = gChapterTestProbs(i, 1).size() > kOneLineTitleLength ? 14 : 18;
        lblLessonDesc(i)->move(lblLessonDesc(i)->x(), kRowPixels * (r - 1) + shift);
    }

    lblPercent->setText(UnitTestPercentLine(correct, count));
    // The first problem's Review Problem, drawn as the default, holds the focus from the moment
    // the box opens, as the first control of the box does; with no problem, Continue does.
    QPushButton *first = count >= 1 ? cmdReview(1) : cmdContinue;
    first->setDefault(true);
    first->setFocus();
}

void FrmChapterTestResults::cmdReview_Click(int index)
{
    // Asks for another run with the row number as the problem to review. The stored answers and
    // the test status are left alone here.
    gRunLessonAgain = 1;
    gChapterTestReviewNum = static_cast<int16_t>(index);
    accept();
    pf::DoEvents();
}

void FrmChapterTestResults::cmdContinue_Click()
{
    // The test state is ended before the form closes, and gLessonPart goes back to 0 from the 5
    // that cmdStart_Click gave it.
    EndUnitTestState();
    gLessonPart = 0;
    accept();
    pf::DoEvents();
}

void FrmChapterTestResults::reject()
{
    // Escape takes the same path as a click on Continue, so the test state cannot be left standing
    // by closing the form with the keyboard.
    cmdContinue->click();
}

void FrmChapterTestResults::closeEvent(QCloseEvent *event)
{
    // Only a close sent by the window system is spontaneous. One made by the program goes on to
    // QDialog, which calls reject() on a visible dialog and so presses Continue.
    if (event->spontaneous())
        event->ignore();
    else
        QDialog::closeEvent(event);
}
