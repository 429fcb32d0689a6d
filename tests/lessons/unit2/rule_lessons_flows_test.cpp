// Product Rule and Quotient Rule from the menu, as a student takes them: a practice problem tried
// again (the same problem) and explained (the problem that was posed), and the lesson test with
// its results, the review of a problem and its explanation.

#include "lesson/dispatcher.h"
#include "lesson/frm_correct.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_fixture.h"
#include "lesson/lesson_state.h"
#include "lesson/test_forms.h"
#include "lessons/unit2/Product_Rule.h"
#include "lessons/unit2/Quotient_Rule.h"
#include "platform/dialogs.h"
#include "poly_arithmetic.h"
#include "shell/frm_menu.h"
#include "support/scripted_questions.h"

#include <QPushButton>

namespace
{

// Runs one set of session tests over two rule lessons, each case giving the title to pick in the
// menu and the text that splits u from v. A test installs its wait handlers and scripts its
// dialogs first, then calls DispatchLesson, which plays the whole session through those callbacks.
// The handlers steer by gProblemMode, and what they record is compared once the dispatcher has
// returned.
struct RuleLessonCase {
    // Used in the screenshot name and as the test name's suffix, so it must be unique and hold
    // only letters, digits and underscores.
    const char *name;
    QString title;
    // The inner brackets belong to it: "y = (u)/(v)" is split at ")/(".
    QString separator; // between u and v in the statement
};

class RuleLessonFlows : public LessonRunTest, public ::testing::WithParamInterface<RuleLessonCase>
{
  protected:
    static bool ReadFactors(const QString &window, Poly &u, Poly &v)
    {
        return ReadStatementFactors(window, GetParam().separator, u, v);
    }
};

TEST_P(RuleLessonFlows, PracticeRetryShowsTheSameProblemAndTheExplanationExplainsIt)
{
    SelectInMenu(GetParam().title);
    QString firstWindow, firstBoxes, explanationStatement;
    // Mode 9 is the concept part, left at its first wait through section 3, the practice problems.
    driver.onContinue = [&](int) {
        if (gProblemMode == 9) {
            LessonDriver::clickSection(3);
            return;
        }
        if (gProblemMode == 3 && explanationStatement.isEmpty())
            explanationStatement = WindowText().section('\n', 1, 2);
        LessonDriver::clickContinue();
    };
    // n counts the answer waits from 0: the first is the new problem in mode 2, the next its retry
    // in mode 1.
    driver.onAnswer = [&](int n) {
        if (n == 0) {
            EXPECT_EQ(gProblemMode, 2);
            firstWindow = WindowText();
            firstBoxes = BoxTexts().join('|');
            SaveScreenshot(QString::fromLatin1(GetParam().name) + QStringLiteral("-practice"));
        } else {
            EXPECT_EQ(gProblemMode, 1);
            EXPECT_EQ(WindowText(), firstWindow);
            EXPECT_EQ(BoxTexts().join('|'), firstBoxes);
        }
        // Box 1 is picked both times, whether or not it is right; the test does not look at the
        // score.
        LessonDriver::clickAnswerBox(1);
    };
    // The forms are met in this order: one after each of the two answers, and a third when the
    // explanation has ended.
    pf::test::ScriptedQuestions questions;
    questions
        .expectForm(QStringLiteral("frmCorrect"),
                    [](QDialog &dialog) {
                        static_cast<FrmCorrect &>(dialog).cmdOption(0)->click(); // try again
                    })
        .expectForm(QStringLiteral("frmCorrect"),
                    [](QDialog &dialog) {
                        static_cast<FrmCorrect &>(dialog).cmdOption(2)->click(); // explanation
                    })
        .expectForm(QStringLiteral("frmCorrect"), [](QDialog &dialog) {
            static_cast<FrmCorrect &>(dialog).cmdOption(4)->click(); // leave the lesson
        });

    DispatchLesson();

    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_EQ(driver.answerWaits(), 2);
    EXPECT_EQ(explanationStatement, firstWindow.section('\n', 1, 2));
    Poly u, v, eu, ev;
    ASSERT_TRUE(ReadFactors(firstWindow, u, v));
    ASSERT_TRUE(ReadFactors(explanationStatement, eu, ev));
    EXPECT_EQ(eu, u);
    EXPECT_EQ(ev, v);
    EXPECT_TRUE(frmMenu->isVisible());
}

TEST_P(RuleLessonFlows, LessonTestScoresFiveProblemsAndReviewsOneWithItsExplanation)
{
    SelectInMenu(GetParam().title);
    QStringList problems;
    QString reviewWindow, explanationWindow;
    bool testDone = false;
    driver.onContinue = [&](int) {
        // testDone tells a concept wait before the test from one after it. Without it the handler
        // would start a second test, for which no forms are scripted.
        if (gProblemMode == 9 && !testDone)
            LessonDriver::clickSection(4);
        else if (gProblemMode == 9)
            LessonDriver::clickNavigate(3);
        else {
            if (gProblemMode == 8 && explanationWindow.isEmpty())
                explanationWindow = WindowText();
            LessonDriver::clickContinue();
        }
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
                        // Reviews count from 1, so this is the problem stored in problems[2].
                        static_cast<FrmLessonTestResults &>(dialog).cmdReview(3)->click();
                    })
        .expectForm(QStringLiteral("frmTestProbReview"),
                    [&](QDialog &dialog) {
                        EXPECT_EQ(gProblemMode, 7);
                        reviewWindow = WindowText();
                        static_cast<FrmTestProbReview &>(dialog).cmdExplanation->click();
                    })
        .expectForm(QStringLiteral("frmLessonTestResults"), [&](QDialog &dialog) {
            // The results form is back while the lesson window still shows the explanation, so its
            // heading can be checked here.
            EXPECT_TRUE(
                WindowText().startsWith(QStringLiteral("Explanation: Lesson Test Problem 3")));
            // Set before the click that lets the lesson go on, so that the next concept wait
            // already sees it.
            testDone = true;
            static_cast<FrmLessonTestResults &>(dialog).cmdContinue->click();
        });

    DispatchLesson();

    EXPECT_EQ(questions.unanswered(), 0);
    ASSERT_EQ(problems.size(), 5);
    // Only the heading line is dropped; everything below it must match the window as it was when
    // the problem was asked.
    EXPECT_EQ(reviewWindow.section('\n', 1), problems[2].section('\n', 1));
    Poly u, v, eu, ev;
    ASSERT_TRUE(ReadFactors(problems[2], u, v));
    ASSERT_TRUE(ReadFactors(explanationWindow, eu, ev));
    EXPECT_EQ(eu, u);
    EXPECT_EQ(ev, v);
    EXPECT_TRUE(frmMenu->isVisible());
}

// BEGIN EXAMPLE during an example shows the same problem again from its first step; END EXAMPLE
// skips every later step and asks about another example at once.
TEST_P(RuleLessonFlows, BeginAndEndExampleReplayTheProblemAndSkipToTheQuestion)
{
    SelectInMenu(GetParam().title);
    QStringList statements;
    int exampleWaits = 0;
    driver.onContinue = [&](int) {
        if (gProblemMode == 9) {
            LessonDriver::clickSection(2);
            return;
        }
        // A failed ASSERT here leaves only this handler, not the test.
        ASSERT_EQ(gProblemMode, 4);
        // Wait 1 records the statement, wait 2 goes back to the beginning, wait 3 records the
        // statement again and wait 4 jumps to the end. A total of exactly 4 therefore shows that
        // no later step was waited on.
        ++exampleWaits;
        if (exampleWaits == 1 || exampleWaits == 3)
            statements << WindowText().section('\n', 1, 2);
        if (exampleWaits == 2)
            LessonDriver::clickNavigate(8); // BEGIN EXAMPLE
        else if (exampleWaits == 4)
            LessonDriver::clickNavigate(5); // END EXAMPLE
        else
            LessonDriver::clickContinue();
    };
    // An answer wait is met by navigating away, so no box is picked.
    driver.onAnswer = [&](int) { LessonDriver::clickNavigate(3); };
    pf::test::ScriptedQuestions questions;
    questions.expectMessage(QStringLiteral("Would you like to see another example?"), pf::vbNo);

    DispatchLesson();

    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_EQ(exampleWaits, 4);
    ASSERT_EQ(statements.size(), 2);
    EXPECT_EQ(statements[0], statements[1]);
    // Two empty strings would also be equal, so this makes sure a statement was really read.
    EXPECT_TRUE(statements[0].contains(QStringLiteral("y = (")));
    EXPECT_TRUE(frmMenu->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Unit2, RuleLessonFlows,
                         ::testing::Values(RuleLessonCase{"product_rule", Product_Rule::kTitle,
                                                          QStringLiteral(")·(")},
                                           RuleLessonCase{"quotient_rule", Quotient_Rule::kTitle,
                                                          QStringLiteral(")/(")}),
                         [](const ::testing::TestParamInfo<RuleLessonCase> &info) {
                             // Names the runs by lesson instead of by index, for example ending in
                             // "/product_rule".
                             return std::string(info.param.name);
                         });

} // namespace
