#pragma once
// The lesson test's results form and the review dialog of a test problem (lesson test and unit
// test). They steer the lesson through the test flags: the results form's Review Problem sets
// gLessonTestReviewNum, its Continue ends the test; the review dialog's See Explanation sets the
// explanation flag of the running test.

#include "platform/fixed_array.h"
#include "platform/form_look.h"

#include <QRect>

class QLabel;
class QPushButton;

// A box over a problem under review or its explanation stands where it hides none of it: of the
// places on the screen that cover nothing the lesson window shows, the one nearest the centred
// place; when every place covers something, the one that covers least. Centred when no lesson
// window is shown. Each place is judged by the whole frame the window system will draw, title
// bar included, kept inside the screen's available area, so that a window manager has no reason
// to move it. Once the window system has framed the box, its place is checked against its real
// frame, and it is placed again from that frame whenever it stands elsewhere (a window manager
// that moved it, or framed it otherwise than foreseen) or the lesson window has moved since it
// was placed (framed by the window manager after the box was placed), a few times at most while
// it shows.
void PlaceClearOfTheProblem(QWidget *form);
// Whether a box placed clear of the problem does not yet stand framed where it was placed: it is
// not shown yet, or the window system has not framed it yet, or it reported it or the lesson
// window elsewhere and the box was placed again. Where no window system frames windows (the
// offscreen platform) a shown box stays so.
bool AwaitsItsFrame(const QWidget *form);
// The rectangle of the screen the form takes with its frame: the frame the window system drew,
// once it has framed the form; before (and where there is none), the frame it drew round the
// last window of the program it framed, or, where it framed none yet, room for borders and a
// title bar round it, where the window system will put them.
QRect FrameOnScreen(const QWidget *form);

class FrmLessonTestResults : public forms::FixedForm
{
  public:
    // Runs Form_Load: clears the review values and fills the rows and the percent line.
    explicit FrmLessonTestResults(QWidget *parent = nullptr);

    QLabel *lblTitle = nullptr;
    QLabel *lblLessonName = nullptr;
    pf::FixedArray<QLabel *, 1, 4> Label1;
    QWidget *Picture1 = nullptr;
    pf::FixedArray<QLabel *, 1, 5> lblTestProbNo;
    pf::FixedArray<QLabel *, 1, 5> lblCorrectAns;
    pf::FixedArray<QLabel *, 1, 5> lblYourAns;
    pf::FixedArray<QLabel *, 1, 5> lblIsCorrect;
    pf::FixedArray<QPushButton *, 1, 5> cmdReview;
    QLabel *lblPercent = nullptr;
    QPushButton *cmdContinue = nullptr; // Esc presses it

    void cmdReview_Click(int index);
    void cmdContinue_Click();
};

class FrmTestProbReview : public forms::FixedForm
{
  public:
    // Runs Form_Load: outside a lesson or unit test the program stops.
    explicit FrmTestProbReview(QWidget *parent = nullptr);

    QLabel *lblHeading = nullptr;
    QLabel *lblTestProbNo1 = nullptr;
    QLabel *lblTestProbNo2 = nullptr;
    QLabel *lblCorrectAns1 = nullptr;
    QLabel *lblCorrectAns2 = nullptr;
    QLabel *lblYourAns1 = nullptr;
    QLabel *lblYourAns2 = nullptr;
    QPushButton *cmdExplanation = nullptr;
    QPushButton *cmdContinue = nullptr; // Esc presses it

    void cmdExplanation_Click();
    void cmdContinue_Click();
};
