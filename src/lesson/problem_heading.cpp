/*
 * Derives the heading and the navigation controls from gProblemMode. PrintProblemHeading measures
 * the string from ProblemHeadingText to size the box, then prints over it. SetupScreenNavigation
 * first puts the strip and CONTINUE back to their state outside the concept part; mode 9 then
 * rebuilds the strip from gScreenCount and gScreenNum, with ScreenBoxLeft spacing the boxes, while
 * other modes at most add a worked solution's buttons.
 */
#include "lesson/problem_heading.h"

#include "engine/boxes/nice_heading.h"
#include "engine/graphics/marks.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_state.h"
#include "platform/colors.h"
#include "platform/fatal.h"
#include "platform/fixed_array.h"
#include "platform/forms.h"
#include "platform/surface.h"

#include <QPushButton>

namespace
{

constexpr int32_t kHeadingBoxColour = 0xFFFF80; // light cyan RGB(128, 255, 255)
constexpr int kContinue = 2;

// CONTINUE's left edge (twips) outside and inside the concept part.
constexpr double kContinueLeft = 5805;
constexpr double kContinueLeftConcept = 6480;

// Screen boxes, in pixels of picScreenBox.
constexpr int kScreenBoxTop = 18;

QString Numbered(const char *text, int16_t n)
{
    return QString::fromLatin1(text) + QString::number(n);
}

void MoveLeftTwips(QWidget *w, double twips)
{
    w->move(pf::TwipsToPixels(twips), w->y());
}

// The END and BEGIN buttons of a worked solution, or none for the other modes.
bool WorkedSolutionButtons(double mode, int &endButton, int &beginButton)
{
    if (mode == 3) {
        endButton = 6; // END EXPLANATION
        beginButton = 9;
    } else if (mode == 4) {
        endButton = 5; // END EXAMPLE
        beginButton = 8;
    } else if (mode == 8 || mode == 12) {
        endButton = 7; // END EXPLANATION of a test problem
        beginButton = 10;
    } else {
        // The two outputs stay unset here, so a caller may use them only after a true result.
        return false;
    }
    return true;
}

} // namespace

QString ProblemHeadingText()
{
    const double mode = gProblemMode;
    if (mode == 1 || mode == 2)
        return QStringLiteral("Try the following problem");
    if (mode == 3)
        return QStringLiteral("Explanation of previous problem");
    if (mode == 4)
        return QStringLiteral("Here's an example");
    if (mode == 6)
        return Numbered("Lesson Test Problem ", gLessonTestProbNum);
    if (mode == 7)
        return Numbered("Lesson Test Problem ", gLessonTestReviewNum);
    if (mode == 8)
        return Numbered("Explanation: Lesson Test Problem ", gLessonTestReviewNum);
    if (mode == 10)
        return Numbered("Unit Test Problem ", gChapterTestProbNum);
    if (mode == 11)
        return Numbered("Unit Test Problem ", gChapterTestReviewNum);
    if (mode == 12)
        return Numbered("Explanation: Unit Test Problem ", gChapterTestReviewNum);
    if (mode == 13)
        return Numbered("Diagnostic Test Problem ", gDiagTestProbNum);
    pf::EndProgram(); // a mode without a heading
}

void PrintProblemHeading(double shift)
{
    const QString text = ProblemHeadingText();
    const double w = frmPR->picTextWidth->TextWidth(text);
    // The box goes first because its fill would cover the text. A measured width of 160 gives 160
    // / 16 + 2 = 12 here.
    kbDrawRoundRectFilled(2.3 + shift, 1, 2.6 + shift, w / 16 + 2, 1, kHeadingBoxColour,
                          kHeadingBoxColour, 5);
    PrintNiceHeading(0, QStringLiteral(" ") + text + QStringLiteral(" "), float(2.4 + shift), 1.5f,
                     QString(), -1, 0, 18, pf::vbBlue, pf::vbBlue, 0, 0);
}

int ScreenBoxLeft(int count, int i)
{
    // The step shrinks as the strip fills. Box 6 of 6 starts at 27 + 200 = 227, box 9 of 9 at 13 +
    // 240 = 253; even the step of 30 leaves 3 pixels between boxes 27 wide.
    if (count <= 6)
        return 27 + 40 * (i - 1);
    if (count == 7)
        return 27 + 35 * (i - 1);
    if (count == 8)
        return 20 + 32 * (i - 1);
    return 13 + 30 * (i - 1);
}

void SetupScreenNavigation()
{
    QPushButton *continueButton = frmPR->cmdNavigate(kContinue);
    // Hidden in every mode, so a strip left from the concept part does not stay beside a problem.
    frmPR->picScreenBox->hide();
    MoveLeftTwips(continueButton, kContinueLeft);

    const double mode = gProblemMode;
    if (mode != 9) {
        int endButton = 0;
        int beginButton = 0;
        if (WorkedSolutionButtons(mode, endButton, beginButton)) {
            continueButton->show();
            frmPR->cmdNavigate(endButton)->show();
            frmPR->cmdNavigate(beginButton)->show();
        }
        return;
    }

    MoveLeftTwips(continueButton, kContinueLeftConcept);
    // All nine are hidden because the loop below shows only the first gScreenCount; boxes of a
    // longer strip would otherwise remain.
    for (int i = 1; i <= 9; ++i)
        frmPR->picScreenNum(i)->hide();
    for (int i = 1; i <= gScreenCount; ++i) {
        pf::PictureBox *box = frmPR->picScreenNum(i);
        const bool current = i == gScreenNum;
        // The red frame of the other boxes reaches pixel 26, which needs a width of 27; the
        // current box has no frame.
        const int size = current ? 26 : 27;
        box->setGeometry(ScreenBoxLeft(gScreenCount, i), kScreenBoxTop, size, size);
        box->setBackColor(current ? pf::vbRed : pf::vbWhite); // clears the box
        box->setForeColor(current ? pf::vbWhite : pf::vbRed);
        if (!current) {
            box->setDrawWidth(2);
            box->LineBox(1, 1, 26, 26, pf::vbRed);
        }
        box->setCurrentX(7);
        box->setCurrentY(2);
        box->Print(QString::number(i));
        box->show();
    }
    frmPR->picScreenBox->show();
    continueButton->show();
    // Only the concept part enables CONTINUE here; the worked solution branch shows it without
    // changing whether it is enabled.
    continueButton->setEnabled(true);
}
