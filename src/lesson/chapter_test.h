#pragma once
// The unit test: two to four problems from every lesson of a unit that has test problems, asked
// one after the other, saved as one test record and listed with a review button per problem.
// It is not a lesson of its own but lives in the dispatcher's loop: RunUnitTest shows the set-up
// form before the problems and the results form after them, while the dispatcher builds the
// problem list and runs the lesson of each problem, one per pass, in unit-test mode.

#include "platform/fixed_array.h"

#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace Chapter_Test
{

// Called by the dispatcher for "Unit Test": the set-up form while the test has not begun
// (gChapterTestStatus 0), the results form once every problem was answered (3).
void RunUnitTest();

} // namespace Chapter_Test

// The results' percent line, with its leading blank: " Percent Correct: 88% (7 out of 8)".
QString UnitTestPercentLine(int correct, int count);

// Choosing the number of problems per lesson. Begin Unit Test (also Esc) starts the test once a
// number is chosen; Cancel returns to the main menu.
class FrmChapterTestStart : public QDialog
{
  public:
    explicit FrmChapterTestStart(QWidget *parent = nullptr);

    QLabel *lblTitle = nullptr;
    QLabel *lblChapterName = nullptr;
    QLabel *lblNumberofProbsPerLesson = nullptr;
    QGroupBox *fraNumberOfProbs = nullptr;
    pf::FixedArray<QRadioButton *, 1, 3> optNumProbs; // "2", "3", "4"
    QLabel *lblNumberOfLessons = nullptr;
    QLabel *lblNum1 = nullptr; // lessons in the unit
    QLabel *lblNumberOfProbsOnTest = nullptr;
    QLabel *lblNum2 = nullptr; // problems on the test
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdStart = nullptr;

    void Form_Load();
    void optNumProbs_Click(int index);
    void cmdStart_Click();
    void cmdCancel_Click();

  protected:
    void reject() override; // Esc: Begin Unit Test
    void closeEvent(QCloseEvent *event) override;
};

// One row per problem (1 to 10 in the left panel, 11 to 20 in the right), the percent correct,
// and Review Problem per row; Continue (also Esc) ends the unit test.
class FrmChapterTestResults : public QDialog
{
  public:
    explicit FrmChapterTestResults(QWidget *parent = nullptr);

    QLabel *lblTitle = nullptr;
    QLabel *lblChapterName = nullptr;
    pf::FixedArray<QLabel *, 1, 5> lblHdgLeft;
    pf::FixedArray<QLabel *, 1, 5> lblHdgRight;
    QWidget *picLeft = nullptr;
    QWidget *picRight = nullptr;
    pf::FixedArray<QLabel *, 1, 20> lblTestProbNo;
    pf::FixedArray<QLabel *, 1, 20> lblLessonDesc;
    pf::FixedArray<QLabel *, 1, 20> lblCorrectAns;
    pf::FixedArray<QLabel *, 1, 20> lblYourAns;
    pf::FixedArray<QLabel *, 1, 20> lblIsCorrect;
    pf::FixedArray<QPushButton *, 1, 20> cmdReview;
    QLabel *lblPercent = nullptr;
    QPushButton *cmdContinue = nullptr;

    void Form_Load();
    void cmdReview_Click(int index);
    void cmdContinue_Click();

  protected:
    void reject() override; // Esc: Continue
    void closeEvent(QCloseEvent *event) override;
};
