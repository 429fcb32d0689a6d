// The unit test of unit 5 from the main menu with the real lessons: two problems of each of its
// two lessons, the results form, the review of an Area Under a Curve problem and the explanation
// of an Integration by Parts problem, rebuilt from their seeds.

#include "lesson/chapter_test.h"
#include "lesson/dispatcher.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_fixture.h"
#include "lesson/lesson_state.h"
#include "lesson/test_forms.h"
#include "lessons/unit5/Area_Under_a_Curve.h"
#include "lessons/unit5/Integration_by_Parts.h"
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

class Unit5UnitTest : public LessonRunTest
{
  protected:
    void SetUp() override
    {
        LessonRunTest::SetUp();
        unit = 5;
    }
    void SelectUnitTest()
    {
        pf::test::SelectLesson(QStringLiteral("Unit Test"), 5);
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

TEST_F(Unit5UnitTest, ProblemsOfEveryLessonAreAskedScoredReviewedAndExplained)
{
    SelectUnitTest();
    std::map<int, QString> asked; // row: the lesson window and the boxes at the answer wait
    QString reviewed, explained;
    int areaRow = 0, partsRow = 0;
    driver.onContinue = [&](int) {
        if (gProblemMode == 12 && explained.isEmpty())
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
                        EXPECT_EQ(gChapterTestNumProbs, 4);
                        std::set<QString> lessons;
                        for (int row = 1; row <= gChapterTestNumProbs; ++row) {
                            lessons.insert(gChapterTestProbs(row, 1));
                            EXPECT_FALSE(gChapterTestProbs(row, 3).isEmpty()) << row;
                            EXPECT_EQ(gChapterTestProbs(row, 4), QStringLiteral("A")) << row;
                        }
                        EXPECT_EQ(lessons.size(), 2u);
                        areaRow = RowOf(Area_Under_a_Curve::kTitle);
                        partsRow = RowOf(Integration_by_Parts::kTitle);
                        EXPECT_TRUE(form.grab().save(QStringLiteral(
                            PEMBERIC_TEST_OUTPUT_DIR "/unit5_unit_test-results.png")));
                        QTest::mouseClick(results(form).cmdReview(areaRow), Qt::LeftButton);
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
                        QTest::mouseClick(results(form).cmdReview(partsRow), Qt::LeftButton);
                    })
        .expectForm("frmTestProbReview",
                    [&](QDialog &form) {
                        EXPECT_EQ(WindowText() + '\n' + BoxTexts().join('|'), asked[partsRow]);
                        QTest::mouseClick(static_cast<FrmTestProbReview &>(form).cmdExplanation,
                                          Qt::LeftButton);
                    })
        .expectForm("frmChapterTestResults", [&](QDialog &form) {
            QTest::mouseClick(results(form).cmdContinue, Qt::LeftButton);
        });

    DispatchLesson();

    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_EQ(driver.answerWaits(), 4);
    ASSERT_GT(areaRow, 0);
    ASSERT_GT(partsRow, 0);
    EXPECT_EQ(reviewed, asked[areaRow]);
    // The explanation works out the very integral that was asked: its statement is the asked
    // one's, from the row after the heading.
    EXPECT_TRUE(explained.startsWith(QStringLiteral("Explanation: Unit Test Problem ") +
                                     QString::number(partsRow)))
        << explained.toStdString();
    const QString statement = Flat(asked[partsRow].section('\n', 1, 3)).simplified();
    EXPECT_FALSE(statement.isEmpty());
    EXPECT_TRUE(Flat(explained).simplified().contains(statement)) << explained.toStdString();
    EXPECT_TRUE(frmMenu->isVisible());
}

} // namespace
