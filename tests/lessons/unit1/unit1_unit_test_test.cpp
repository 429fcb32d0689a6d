// The unit test of unit 1 from the main menu with the real lessons: two problems of each lesson,
// the results form, and the review and the explanation of a problem of each of Evaluating
// Functions and The Coordinate System, rebuilt from their seeds.

#include "lesson/chapter_test.h"
#include "lesson/dispatcher.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_fixture.h"
#include "lesson/lesson_state.h"
#include "lesson/test_forms.h"
#include "lessons/unit1/Evaluating_Functions.h"
#include "lessons/unit1/The_Coordinate_System.h"
#include "resources/catalogue.h"
#include "shell/frm_menu.h"
#include "support/menu_fixture.h"
#include "support/scripted_questions.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <map>

namespace
{

class Unit1UnitTest : public LessonRunTest
{
  protected:
    void SelectUnitTest()
    {
        pf::test::SelectLesson(QStringLiteral("Unit Test"));
        // What Start Lesson sets before it dispatches.
        gChapterTestType = 1;
        gChapterTestStatus = 0;
    }
    // The first row of the unit test's list that holds a problem of the lesson.
    static int RowOf(const QString &title)
    {
        for (int i = 1; i <= gChapterTestNumProbs; ++i)
            if (gChapterTestProbs(i, 1).compare(title, Qt::CaseInsensitive) == 0)
                return i;
        return 0;
    }
};

TEST_F(Unit1UnitTest, ProblemsOfBothLessonsAreAskedScoredReviewedAndExplained)
{
    SelectUnitTest();
    std::map<int, QString> asked; // row: the lesson window at the answer wait
    QString reviewed, explained;
    int efRow = 0, csRow = 0;
    driver.onContinue = [&](int) {
        if (gProblemMode == 12)
            explained = WindowText();
        LessonDriver::clickContinue();
    };
    driver.onAnswer = [&](int) {
        EXPECT_EQ(gProblemMode, 10);
        asked[gChapterTestProbNum] = WindowText() + '\n' + BoxTexts().join('|');
        LessonDriver::clickAnswerBox(1);
    };
    const auto results = [](QDialog &form) -> FrmChapterTestResults & {
        return dynamic_cast<FrmChapterTestResults &>(form);
    };
    pf::test::ScriptedQuestions questions;
    questions
        .expectForm("frmChapterTestStart",
                    [](QDialog &form) {
                        auto &start = dynamic_cast<FrmChapterTestStart &>(form);
                        QTest::mouseClick(start.optNumProbs(1), Qt::LeftButton);
                        QTest::mouseClick(start.cmdStart, Qt::LeftButton);
                    })
        .expectForm("frmChapterTestResults",
                    [&](QDialog &form) {
                        efRow = RowOf(Evaluating_Functions::kTitle);
                        csRow = RowOf(The_Coordinate_System::kTitle);
                        EXPECT_EQ(gChapterTestNumProbs, 8);
                        for (int row : {efRow, csRow}) {
                            EXPECT_GT(row, 0);
                            EXPECT_FALSE(gChapterTestProbs(row, 3).isEmpty()) << row;
                            EXPECT_EQ(gChapterTestProbs(row, 4), QStringLiteral("A")) << row;
                        }
                        SaveScreenshot(QStringLiteral("unit1_unit_test-results"));
                        QTest::mouseClick(results(form).cmdReview(efRow), Qt::LeftButton);
                    })
        .expectForm("frmTestProbReview",
                    [&](QDialog &form) {
                        EXPECT_EQ(gProblemMode, 11);
                        reviewed = WindowText() + '\n' + BoxTexts().join('|');
                        QTest::mouseClick(static_cast<FrmTestProbReview &>(form).cmdExplanation,
                                          Qt::LeftButton);
                    })
        .expectForm("frmChapterTestResults",
                    [&](QDialog &form) {
                        QTest::mouseClick(results(form).cmdReview(csRow), Qt::LeftButton);
                    })
        .expectForm("frmTestProbReview",
                    [&](QDialog &form) {
                        EXPECT_EQ(gProblemMode, 11);
                        EXPECT_EQ(WindowText() + '\n' + BoxTexts().join('|'), asked[csRow]);
                        SaveScreenshot(QStringLiteral("unit1_unit_test-review-coordinate_system"));
                        QTest::mouseClick(static_cast<FrmTestProbReview &>(form).cmdContinue,
                                          Qt::LeftButton);
                    })
        .expectForm("frmChapterTestResults", [&](QDialog &form) {
            QTest::mouseClick(results(form).cmdContinue, Qt::LeftButton);
        });

    DispatchLesson();

    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_EQ(driver.answerWaits(), 8);
    ASSERT_GT(efRow, 0);
    EXPECT_EQ(reviewed, asked[efRow]);
    // The explanation works out the very function of the problem.
    const QString function = asked[efRow].section(QStringLiteral("f(x) = "), 1).section('\n', 0, 0);
    EXPECT_FALSE(function.isEmpty());
    EXPECT_TRUE(explained.contains(QStringLiteral("Explanation: Unit Test Problem ") +
                                   QString::number(efRow)))
        << explained.toStdString();
    EXPECT_TRUE(explained.contains(QStringLiteral("f(x) = ") + function))
        << explained.toStdString();
    EXPECT_TRUE(frmMenu->isVisible());
}

} // namespace
