// The unit test of unit 3 from the main menu with the real lessons: two problems of each of its
// five lessons, the results form, the review of a Min/Max of Quadratic Functions problem and the
// explanation of a Min/Max Word Problems problem, rebuilt from their seeds.

#include "lesson/chapter_test.h"
#include "lesson/dispatcher.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_fixture.h"
#include "lesson/lesson_state.h"
#include "lesson/test_forms.h"
#include "lessons/unit3/Min_Max_Word_Problems.h"
#include "lessons/unit3/Min_Max_of_Quadratic_Functions.h"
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

class Unit3UnitTest : public LessonRunTest
{
  protected:
    void SetUp() override
    {
        LessonRunTest::SetUp();
        unit = 3;
    }
    void SelectUnitTest()
    {
        pf::test::SelectLesson(QStringLiteral("Unit Test"), 3);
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

TEST_F(Unit3UnitTest, ProblemsOfEveryLessonAreAskedScoredReviewedAndExplained)
{
    SelectUnitTest();
    std::map<int, QString> asked; // row: the lesson window and the boxes at the answer wait
    QString reviewed, explained;
    int quadraticRow = 0, wordRow = 0;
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
                        EXPECT_EQ(gChapterTestNumProbs, 10);
                        std::set<QString> lessons;
                        for (int row = 1; row <= gChapterTestNumProbs; ++row) {
                            lessons.insert(gChapterTestProbs(row, 1));
                            EXPECT_FALSE(gChapterTestProbs(row, 3).isEmpty()) << row;
                            EXPECT_EQ(gChapterTestProbs(row, 4), QStringLiteral("A")) << row;
                        }
                        EXPECT_EQ(lessons.size(), 5u);
                        quadraticRow = RowOf(Min_Max_of_Quadratic_Functions::kTitle);
                        wordRow = RowOf(Min_Max_Word_Problems::kTitle);
                        EXPECT_TRUE(form.grab().save(QStringLiteral(
                            PEMBERIC_TEST_OUTPUT_DIR "/unit3_unit_test-results.png")));
                        QTest::mouseClick(results(form).cmdReview(quadraticRow), Qt::LeftButton);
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
                        QTest::mouseClick(results(form).cmdReview(wordRow), Qt::LeftButton);
                    })
        .expectForm("frmTestProbReview",
                    [&](QDialog &form) {
                        EXPECT_EQ(WindowText() + '\n' + BoxTexts().join('|'), asked[wordRow]);
                        QTest::mouseClick(static_cast<FrmTestProbReview &>(form).cmdExplanation,
                                          Qt::LeftButton);
                    })
        .expectForm("frmChapterTestResults", [&](QDialog &form) {
            QTest::mouseClick(results(form).cmdContinue, Qt::LeftButton);
        });

    DispatchLesson();

    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_EQ(driver.answerWaits(), 10);
    ASSERT_GT(quadraticRow, 0);
    ASSERT_GT(wordRow, 0);
    EXPECT_EQ(reviewed, asked[quadraticRow]);
    // The explanation works out the very word problem that was asked: its statement is the
    // asked one's, from the row after the heading.
    EXPECT_TRUE(explained.startsWith(QStringLiteral("Explanation: Unit Test Problem ") +
                                     QString::number(wordRow)))
        << explained.toStdString();
    const QString statement = Flat(asked[wordRow].section('\n', 1, 3)).simplified();
    EXPECT_FALSE(statement.isEmpty());
    EXPECT_TRUE(Flat(explained).simplified().contains(statement)) << explained.toStdString();
    EXPECT_TRUE(frmMenu->isVisible());
}

} // namespace
