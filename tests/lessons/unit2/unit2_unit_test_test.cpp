// The unit test of unit 2 from the main menu with the real lessons: two problems of each lesson
// but the concept-only The Derivative, the results form, and the review of a Product Rule
// problem and the explanation of a Quotient Rule problem, rebuilt from their seeds.

#include "lesson/chapter_test.h"
#include "lesson/dispatcher.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_fixture.h"
#include "lesson/lesson_state.h"
#include "lesson/test_forms.h"
#include "lessons/unit2/Product_Rule.h"
#include "lessons/unit2/Quotient_Rule.h"
#include "resources/catalogue.h"
#include "shell/frm_menu.h"
#include "support/menu_fixture.h"
#include "support/scripted_questions.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <map>
#include <set>

namespace
{

class Unit2UnitTest : public LessonRunTest
{
  protected:
    void SelectUnitTest()
    {
        pf::test::SelectLesson(QStringLiteral("Unit Test"), 2);
        // What Start Lesson sets before it dispatches.
        gChapterTestType = 1;
        gChapterTestStatus = 0;
    }
    static int RowOf(const QString &title)
    {
        for (int i = 1; i <= gChapterTestNumProbs; ++i)
            if (gChapterTestProbs(i, 1).compare(title, Qt::CaseInsensitive) == 0)
                return i;
        return 0;
    }
};

TEST_F(Unit2UnitTest, ProblemsOfEveryLessonAreAskedScoredReviewedAndExplained)
{
    SelectUnitTest();
    std::map<int, QString> asked; // row: the lesson window and the boxes at the answer wait
    QString reviewed, explained;
    int productRow = 0, quotientRow = 0;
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
                        EXPECT_EQ(gChapterTestNumProbs, 8);
                        std::set<QString> lessons;
                        for (int row = 1; row <= gChapterTestNumProbs; ++row) {
                            lessons.insert(gChapterTestProbs(row, 1));
                            EXPECT_FALSE(gChapterTestProbs(row, 3).isEmpty()) << row;
                            EXPECT_EQ(gChapterTestProbs(row, 4), QStringLiteral("A")) << row;
                        }
                        EXPECT_EQ(lessons.size(), 4u);
                        productRow = RowOf(Product_Rule::kTitle);
                        quotientRow = RowOf(Quotient_Rule::kTitle);
                        EXPECT_TRUE(form.grab().save(QStringLiteral(
                            PEMBERIC_TEST_OUTPUT_DIR "/unit2_unit_test-results.png")));
                        QTest::mouseClick(results(form).cmdReview(productRow), Qt::LeftButton);
                    })
        .expectForm("frmTestProbReview",
                    [&](QDialog &form) {
                        EXPECT_EQ(gProblemMode, 11);
                        reviewed = WindowText() + '\n' + BoxTexts().join('|');
                        QTest::mouseClick(static_cast<FrmTestProbReview &>(form).cmdContinue,
                                          Qt::LeftButton);
                    })
        .expectForm("frmChapterTestResults",
                    [&](QDialog &form) {
                        QTest::mouseClick(results(form).cmdReview(quotientRow), Qt::LeftButton);
                    })
        .expectForm("frmTestProbReview",
                    [&](QDialog &form) {
                        EXPECT_EQ(WindowText() + '\n' + BoxTexts().join('|'), asked[quotientRow]);
                        QTest::mouseClick(static_cast<FrmTestProbReview &>(form).cmdExplanation,
                                          Qt::LeftButton);
                    })
        .expectForm("frmChapterTestResults", [&](QDialog &form) {
            QTest::mouseClick(results(form).cmdContinue, Qt::LeftButton);
        });

    DispatchLesson();

    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_EQ(driver.answerWaits(), 8);
    ASSERT_GT(productRow, 0);
    ASSERT_GT(quotientRow, 0);
    EXPECT_EQ(reviewed, asked[productRow]);
    // The explanation works out the very quotient of the problem.
    const QString statement =
        asked[quotientRow].section(QStringLiteral("y = ("), 1).section('\n', 0, 0);
    EXPECT_FALSE(statement.isEmpty());
    EXPECT_TRUE(explained.contains(QStringLiteral("Explanation: Unit Test Problem ") +
                                   QString::number(quotientRow)))
        << explained.toStdString();
    EXPECT_TRUE(explained.contains(QStringLiteral("y = (") + statement)) << explained.toStdString();
    EXPECT_TRUE(frmMenu->isVisible());
}

} // namespace
