// Each unit 3 lesson as a student takes it from the menu: the concept screens and an example (a
// picture of every screen), a practice problem tried again and explained, the lesson test with
// its results, review and explanation; and its problems as unit-test problems, reviewed and
// explained from their seeds.

#include "lesson/dispatcher.h"
#include "lesson/frm_correct.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_fixture.h"
#include "lesson/lesson_state.h"
#include "lesson/test_forms.h"
#include "lessons/unit3/Higher_Order_Differentiation.h"
#include "lessons/unit3/Implicit_Differentiation.h"
#include "lessons/unit3/Min_Max_Word_Problems.h"
#include "lessons/unit3/Min_Max_of_Quadratic_Functions.h"
#include "lessons/unit3/The_Chain_Rule.h"
#include "shell/frm_menu.h"
#include "support/scripted_questions.h"

#include <QPushButton>

namespace
{

struct LessonCase {
    const char *name;
    void (*run)();
    QString title;
    int conceptWaits; // the waits of the concept screens
};

void PrintTo(const LessonCase &lesson, std::ostream *os)
{
    *os << lesson.name;
}

class Unit3FlowsTest : public LessonRunTest, public ::testing::WithParamInterface<LessonCase>
{
  protected:
    void SetUp() override
    {
        LessonRunTest::SetUp();
        unit = 3;
    }
    // The statement: the window's text at the answer wait without its heading.
    static QString Statement(const QString &window) { return window.section('\n', 1); }
};

TEST_P(Unit3FlowsTest, ConceptScreensAndAnExampleFromTheMenu)
{
    const LessonCase &lesson = GetParam();
    SelectInMenu(lesson.title);
    const ConceptWalk walk = WalkConceptScreensAndOneExample(QString::fromLatin1(lesson.name));
    EXPECT_EQ(walk.screens.size(), lesson.conceptWaits);
    EXPECT_GE(walk.exampleWaits, 10);
}

TEST_P(Unit3FlowsTest, PracticeRetryShowsTheSameProblemAndTheExplanationExplainsIt)
{
    const LessonCase &lesson = GetParam();
    SelectInMenu(lesson.title);
    QString problemWindow, problemBoxes, explained;
    driver.onContinue = [&](int) {
        if (gProblemMode == 9) {
            LessonDriver::clickSection(3);
            return;
        }
        if (gProblemMode == 3 && explained.isEmpty())
            explained = WindowText();
        LessonDriver::clickContinue();
    };
    driver.onAnswer = [&](int n) {
        if (n == 0) {
            EXPECT_EQ(gProblemMode, 2);
            problemWindow = WindowText();
            problemBoxes = BoxTexts().join('|');
            SaveScreenshot(QString::fromLatin1(lesson.name) + QStringLiteral("-practice"));
        } else {
            EXPECT_EQ(gProblemMode, 1);
            EXPECT_EQ(WindowText(), problemWindow);
            EXPECT_EQ(BoxTexts().join('|'), problemBoxes);
        }
        LessonDriver::clickAnswerBox(1);
    };
    pf::test::ScriptedQuestions questions;
    const auto option = [](int k) {
        return [k](QDialog &dialog) { static_cast<FrmCorrect &>(dialog).cmdOption(k)->click(); };
    };
    questions
        .expectForm(QStringLiteral("frmCorrect"), option(0))  // try again
        .expectForm(QStringLiteral("frmCorrect"), option(2))  // explanation
        .expectForm(QStringLiteral("frmCorrect"), option(4)); // leave the lesson

    DispatchLesson();

    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_EQ(driver.answerWaits(), 2);
    ASSERT_FALSE(problemWindow.isEmpty());
    EXPECT_TRUE(explained.startsWith(QStringLiteral("Explanation of previous problem")));
    EXPECT_EQ(Statement(explained), Statement(problemWindow));
    EXPECT_TRUE(frmMenu->isVisible());
}

TEST_P(Unit3FlowsTest, LessonTestScoresFiveProblemsAndReviewsOneWithItsExplanation)
{
    const LessonCase &lesson = GetParam();
    SelectInMenu(lesson.title);
    QStringList problems;
    QString reviewWindow;
    bool testDone = false;
    driver.onContinue = [&](int) {
        if (gProblemMode == 9 && !testDone)
            LessonDriver::clickSection(4);
        else if (gProblemMode == 9)
            LessonDriver::clickNavigate(3);
        else
            LessonDriver::clickContinue();
    };
    driver.onAnswer = [&](int) {
        EXPECT_EQ(gProblemMode, 6);
        problems << WindowText();
        LessonDriver::clickAnswerBox(1);
    };
    pf::test::ScriptedQuestions questions;
    questions
        .expectForm(QStringLiteral("frmLessonTestResults"),
                    [&](QDialog &dialog) {
                        static_cast<FrmLessonTestResults &>(dialog).cmdReview(3)->click();
                    })
        .expectForm(QStringLiteral("frmTestProbReview"),
                    [&](QDialog &dialog) {
                        EXPECT_EQ(gProblemMode, 7);
                        reviewWindow = WindowText();
                        static_cast<FrmTestProbReview &>(dialog).cmdExplanation->click();
                    })
        .expectForm(QStringLiteral("frmLessonTestResults"), [&](QDialog &dialog) {
            EXPECT_TRUE(
                WindowText().startsWith(QStringLiteral("Explanation: Lesson Test Problem 3")));
            testDone = true;
            static_cast<FrmLessonTestResults &>(dialog).cmdContinue->click();
        });

    DispatchLesson();

    EXPECT_EQ(questions.unanswered(), 0);
    ASSERT_EQ(problems.size(), 5);
    EXPECT_EQ(Statement(reviewWindow), Statement(problems[2]));
    EXPECT_TRUE(frmMenu->isVisible());
}

TEST_P(Unit3FlowsTest, UnitTestProblemReviewAndExplanationRebuildTheProblemOfTheSeed)
{
    const LessonCase &lesson = GetParam();
    for (int seed : {7, 1234, 32000}) {
        SCOPED_TRACE(seed);
        const Pass problem = RunUnitTestPass(lesson.run, lesson.title, seed);
        EXPECT_EQ(gChapterTestProbNum, 2); // answered: the test moved on
        ASSERT_FALSE(problem.correct.isEmpty());
        EXPECT_EQ(gChapterTestProbs(1, 4), QStringLiteral("A"));

        QString reviewWindow;
        QStringList reviewBoxes;
        pf::test::ScriptedQuestions questions;
        questions.expectForm(QStringLiteral("frmTestProbReview"), [&](QDialog &dialog) {
            EXPECT_EQ(gProblemMode, 11);
            reviewWindow = WindowText();
            reviewBoxes = BoxTexts();
            dialog.reject();
        });
        const Pass review = RunUnitTestPass(lesson.run, lesson.title, seed, UnitTestMode::Review);
        EXPECT_EQ(questions.unanswered(), 0);
        EXPECT_EQ(reviewWindow, problem.window);
        EXPECT_EQ(reviewBoxes, problem.boxes);
        EXPECT_TRUE(review.correct.isEmpty()); // a review scores nothing

        const Pass explanation =
            RunUnitTestPass(lesson.run, lesson.title, seed, UnitTestMode::Explanation);
        ASSERT_FALSE(explanation.waits.isEmpty());
        EXPECT_EQ(Statement(explanation.waits[0]), Statement(problem.window));
        EXPECT_EQ(gRunLessonAgain, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Unit3, Unit3FlowsTest,
    ::testing::Values(LessonCase{"chain_rule", &The_Chain_Rule::RunLesson, The_Chain_Rule::kTitle,
                                 5},
                      LessonCase{"higher_order", &Higher_Order_Differentiation::RunLesson,
                                 Higher_Order_Differentiation::kTitle, 11},
                      LessonCase{"implicit", &Implicit_Differentiation::RunLesson,
                                 Implicit_Differentiation::kTitle, 10},
                      LessonCase{"min_max_quadratic", &Min_Max_of_Quadratic_Functions::RunLesson,
                                 Min_Max_of_Quadratic_Functions::kTitle, 4},
                      LessonCase{"min_max_word_problems", &Min_Max_Word_Problems::RunLesson,
                                 Min_Max_Word_Problems::kTitle, 2}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
