// The lesson template end to end: a small test lesson run by the dispatcher in the real lesson
// window, driven through its waits like a student.

#include "engine/text/transcript.h"
#include "lesson/answer_cycle.h"
#include "lesson/dispatcher.h"
#include "lesson/frm_correct.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_driver.h"
#include "lesson/lesson_fixture.h"
#include "lesson/lesson_state.h"
#include "lesson/template_test_lesson.h"
#include "lesson/test_forms.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/screen.h"
#include "platform/surface.h"
#include "records/records_state.h"
#include "resources/catalogue.h"
#include "shell/frm_menu.h"
#include "support/menu_fixture.h"
#include "support/return_on_next_box.h"
#include "support/scripted_questions.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace
{

using Template_Test_Lesson::kTitle;

class LessonTemplateTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        pf::test::OpenMenuForLessons();
        gTestingCounter = 0;
        pf::test::SelectLesson(kTitle);
        Template_Test_Lesson::Register();
        Template_Test_Lesson::whileDrawingProblem = nullptr;
        gSessionRecords = SessionList();
    }
    void TearDown() override
    {
        Template_Test_Lesson::whileDrawingProblem = nullptr;
        RegisterLessonProcedure(kTitle, nullptr);
        pf::test::CloseMenu();
    }

    QString window() const { return transcript.text(*frmPR->pnlLesson); }
    QString boxes() const
    {
        QStringList texts;
        for (int i = 1; i <= 5; ++i)
            texts << (frmPR->picAnswer(i)->isVisible() ? transcript.text(*frmPR->picAnswer(i))
                                                       : QStringLiteral("-"));
        return texts.join(QLatin1Char('|'));
    }
    // The sum a + b of the problem on screen.
    QString sumOnScreen() const
    {
        const auto match = QRegularExpression(QStringLiteral("What is (\\d) \\+ (\\d)\\?"))
                               .match(transcript.row(*frmPR->pnlLesson, 4));
        EXPECT_TRUE(match.hasMatch()) << window().toStdString();
        return QString::number(match.captured(1).toInt() + match.captured(2).toInt());
    }
    int testRecords() const
    {
        int n = 0;
        for (int i = 1; i <= gSessionRecords.count(); ++i)
            if (gSessionRecords(i).at(25) == QLatin1Char('T'))
                ++n;
        return n;
    }

    pf::VirtualClock clock;
    Transcript transcript;
    LessonDriver driver;
};

TEST_F(LessonTemplateTest, PracticeRetryRebuildsTheSameProblemAndTheExplanationExplainsIt)
{
    QString firstWindow, firstBoxes, sum;
    driver.onContinue = [&](int) {
        if (gProblemMode == 9)
            LessonDriver::clickSection(3);
        else
            LessonDriver::clickContinue();
    };
    driver.onAnswer = [&](int n) {
        if (n == 0) {
            firstWindow = window();
            firstBoxes = boxes();
            sum = sumOnScreen();
            EXPECT_EQ(gProblemMode, 2);
            LessonDriver::clickAnswerBox(LessonDriver::boxShowing(transcript, sum));
        } else {
            EXPECT_EQ(gProblemMode, 1);
            EXPECT_EQ(window(), firstWindow);
            EXPECT_EQ(boxes(), firstBoxes);
            const int right = LessonDriver::boxShowing(transcript, sum);
            LessonDriver::clickAnswerBox(right == 1 ? 2 : 1);
        }
    };
    QString explanation;
    pf::test::ScriptedQuestions questions;
    questions
        .expectForm(QStringLiteral("frmCorrect"),
                    [&](QDialog &dialog) {
                        auto &form = static_cast<FrmCorrect &>(dialog);
                        EXPECT_EQ(form.lblInfo2->text(), QStringLiteral("Correct"));
                        EXPECT_TRUE(form.picResult->isVisible());
                        EXPECT_EQ(frmPR->lblPracticeResults->text(),
                                  QStringLiteral(" Practice Probs Attempted: 1  Correct: 1 "));
                        form.cmdOption(0)->click(); // Try problem again
                    })
        .expectForm(QStringLiteral("frmCorrect"),
                    [&](QDialog &dialog) {
                        auto &form = static_cast<FrmCorrect &>(dialog);
                        EXPECT_EQ(form.lblInfo2->text(), QStringLiteral("Incorrect"));
                        // A retried problem is not counted.
                        EXPECT_EQ(frmPR->lblPracticeResults->text(),
                                  QStringLiteral(" Practice Probs Attempted: 1  Correct: 1 "));
                        form.cmdOption(2)->click(); // See Explanation of Problem
                    })
        .expectForm(QStringLiteral("frmCorrect"), [&](QDialog &dialog) {
            auto &form = static_cast<FrmCorrect &>(dialog);
            explanation = window();
            EXPECT_EQ(gProblemMode, 3);
            EXPECT_FALSE(form.picResult->isVisible());
            EXPECT_FALSE(form.lblInfo1->isVisible());
            EXPECT_FALSE(form.lblInfo2->isVisible());
            EXPECT_TRUE(form.lblInfo3->isVisible());
            form.cmdOption(4)->click(); // Leave Lesson
        });

    DispatchLesson();

    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_EQ(driver.answerWaits(), 2);
    EXPECT_TRUE(explanation.contains(QStringLiteral("Explanation of previous problem")));
    const QString a = firstWindow.section(QStringLiteral("What is "), 1).left(1);
    const QString b = firstWindow.section(QStringLiteral(" + "), 1).left(1);
    EXPECT_TRUE(explanation.contains(a + QStringLiteral(" + ") + b + QStringLiteral(" = ") + sum))
        << explanation.toStdString();
    EXPECT_EQ(frmPR, nullptr);
    EXPECT_TRUE(frmMenu->isVisible());
}

// Try a Different Problem chosen from the keyboard (Tab to it, Space): on the new problem the
// focus is where the student goes on, on no navigation button that leaves the screen, so that
// Space there leaves nothing.
TEST_F(LessonTemplateTest, AfterTryADifferentProblemFromTheKeyboardSpaceLeavesNothing)
{
    driver.onContinue = [&](int) {
        if (gProblemMode == 9)
            LessonDriver::clickSection(3);
        else
            LessonDriver::clickContinue();
    };
    QString focusOnTheNewProblem;
    bool stayedAfterSpace = false;
    driver.onAnswer = [&](int n) {
        if (n == 0) {
            // The student works in the lesson window, which the window system made active.
            QApplication::setActiveWindow(frmPR);
            ASSERT_TRUE(QTest::qWaitForWindowActive(frmPR));
        }
        if (n == 1) {
            // The window system gives the lesson window the activation back as the box closes,
            // no window active between the two; the lesson window, its own focus lost while the
            // box had the activation, gives it to the first control in its tab order that takes
            // it.
            QApplication::processEvents();
            if (QWidget *held = frmPR->focusWidget())
                held->clearFocus();
            QApplication::setActiveWindow(nullptr);
            frmPR->activateWindow();
            QApplication::setActiveWindow(frmPR);
            EXPECT_TRUE(QTest::qWaitForWindowActive(frmPR));
            QWidget *focus = QApplication::focusWidget();
            focusOnTheNewProblem = focus ? focus->objectName() : QStringLiteral("nothing");
            for (int i = 0; i <= 10; ++i)
                if (i != 2) {
                    EXPECT_NE(focus, frmPR->cmdNavigate(i))
                        << "the focus is on " << focus->objectName().toStdString();
                }
            QTest::keyClick(focus ? focus : static_cast<QWidget *>(frmPR), Qt::Key_Space);
            pf::DoEvents();
            stayedAfterSpace = frmPR && gReturnToMenu != 1;
            if (!frmPR || gReturnToMenu == 1)
                return;
        }
        LessonDriver::clickAnswerBox(1);
    };
    pf::test::ScriptedQuestions questions;
    questions
        .expectForm(QStringLiteral("frmCorrect"),
                    [&](QDialog &dialog) {
                        auto &form = static_cast<FrmCorrect &>(dialog);
                        QApplication::setActiveWindow(&form);
                        QTest::keyClick(form.cmdOption(0), Qt::Key_Tab);
                        ASSERT_EQ(form.focusWidget(), form.cmdOption(1));
                        QTest::keyClick(form.cmdOption(1), Qt::Key_Space); // Try a Different
                    })
        .expectForm(QStringLiteral("frmCorrect"), [&](QDialog &dialog) {
            static_cast<FrmCorrect &>(dialog).cmdOption(4)->click(); // Leave Lesson
        });

    DispatchLesson();

    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_EQ(driver.answerWaits(), 2);
    EXPECT_TRUE(stayedAfterSpace) << "Space on " << focusOnTheNewProblem.toStdString()
                                  << " left the lesson";
}

// Tab has left the focus on Return to Menu, its frame shown; the student then changes the section
// with the mouse or a key. Wherever the lesson goes on, Space and then Return go on with it:
// neither leaves the lesson.
TEST_F(LessonTemplateTest, AfterEveryChangeOfSectionSpaceAndReturnStayInTheLesson)
{
    const struct {
        const char *how;
        bool inTheExample; // made at the example's first wait, else at the first concept screen
        std::function<void()> change;
    } changes[] = {
        {"a click on PRACTICE PROBLEMS", false,
         [] { QTest::mouseClick(frmPR->picNav(3), Qt::LeftButton); }},
        {"a click on EXAMPLES", false, [] { QTest::mouseClick(frmPR->picNav(2), Qt::LeftButton); }},
        {"a click on LESSON TEST", false,
         [] { QTest::mouseClick(frmPR->picNav(4), Qt::LeftButton); }},
        {"a click on screen box 2", false,
         [] {
             pf::VirtualClock::Advance(0.11);
             QTest::mouseClick(frmPR->picScreenNum(2), Qt::LeftButton);
         }},
        {"a click on PRACTICE PROBLEMS during the example", true,
         [] { QTest::mouseClick(frmPR->picNav(3), Qt::LeftButton); }},
        {"Tab on to BEGIN EXAMPLE, then Space", true,
         [] {
             frmPR->cmdNavigate(8)->setFocus(Qt::TabFocusReason);
             EXPECT_EQ(frmPR->focusWidget(), frmPR->cmdNavigate(8));
             LessonDriver::pressKey(Qt::Key_Space);
         }},
        {"File, Restart Lesson from the keyboard", false, [] { frmPR->mnuFileRestart->trigger(); }},
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.how);
        enum { AtTheFirstScreen, Changed, Checked } step = AtTheFirstScreen;
        QString focusAfter;
        bool stayed = false;
        const auto spaceThenReturn = [&] {
            step = Checked;
            QWidget *focus = frmPR->focusWidget();
            focusAfter = focus ? focus->objectName() : QStringLiteral("nothing");
            LessonDriver::pressKey(Qt::Key_Space);
            LessonDriver::pressKey(Qt::Key_Return);
            stayed = frmPR && frmPR->isVisible() && gReturnToMenu != 1;
        };
        const auto leave = [] {
            pf::test::ScriptedQuestions ending;
            if (gInLessonTest == 1)
                ending.expectMessage(QStringLiteral("Do you want to end the test?"), pf::vbYes);
            LessonDriver::clickNavigate(3);
        };
        driver.onContinue = [&](int) {
            if (step == AtTheFirstScreen && c.inTheExample && gProblemMode == 9) {
                LessonDriver::clickSection(2);
            } else if (step == AtTheFirstScreen) {
                // Tab once: Return to Menu takes the focus and shows its frame.
                QApplication::setActiveWindow(frmPR);
                QTest::keyClick(frmPR->focusWidget(), Qt::Key_Tab);
                EXPECT_EQ(frmPR->focusWidget(), frmPR->cmdNavigate(3));
                EXPECT_TRUE(pf::ShowsKeyboardFocus(frmPR->cmdNavigate(3)));
                step = Changed;
                c.change();
                if (gContinue != 1) { // the change never came: leave rather than wait on
                    ADD_FAILURE() << "the section did not change";
                    step = Checked;
                    leave();
                }
            } else if (step == Changed) {
                spaceThenReturn();
                if (gReturnToMenu != 1)
                    leave();
            } else {
                leave();
            }
        };
        driver.onAnswer = [&](int) {
            if (step == Changed)
                spaceThenReturn();
            if (gReturnToMenu != 1)
                leave();
        };
        pf::test::ScriptedQuestions questions;

        DispatchLesson();

        EXPECT_EQ(step, Checked);
        EXPECT_TRUE(stayed) << "Space and Return on " << focusAfter.toStdString()
                            << " left the lesson";
        EXPECT_TRUE(frmMenu->isVisible());
    }
}

// Escape asks whether the running test is to end; a stray Return on that real box presses No, and
// the test goes on: the lesson test as the student takes it, and the unit test and the diagnostic
// test, whose question the same key asks.
TEST_F(LessonTemplateTest, EscapeThenReturnDuringATestLeavesTheTestGoing)
{
    const struct {
        const char *test;
        int16_t *running; // set while the answer waits, where the lesson test is not the one
    } tests[] = {{"Lesson Test", nullptr},
                 {"Unit Test", &gInChapterTest},
                 {"Diagnostic Test", &gInDiagTest}};
    for (const auto &t : tests) {
        SCOPED_TRACE(t.test);
        pf::test::AnsweredByReturn answered;
        bool stillInTest = false;
        driver.onContinue = [&](int) {
            if (gProblemMode == 9)
                LessonDriver::clickSection(t.running ? 3 : 4);
            else
                LessonDriver::clickContinue();
        };
        driver.onAnswer = [&](int) {
            int16_t *const running = t.running ? t.running : &gInLessonTest;
            *running = 1;
            pf::QuestionHandler *const scripted = pf::CurrentQuestionHandler();
            pf::SetQuestionHandler(nullptr); // the real box
            pf::test::PressReturnOnTheNextBox(answered);
            QWidget *focus = frmPR->focusWidget() ? frmPR->focusWidget() : frmPR;
            QTest::keyClick(focus, Qt::Key_Escape);
            pf::SetQuestionHandler(scripted);
            stillInTest = *running == 1 && gReturnToMenu != 1 && frmPR && frmPR->isVisible();
            if (t.running)
                *running = 0;
            pf::test::ScriptedQuestions ending;
            if (gInLessonTest == 1)
                ending.expectMessage(QStringLiteral("Do you want to end the test?"), pf::vbYes);
            LessonDriver::clickNavigate(3);
        };
        pf::test::ScriptedQuestions questions;

        DispatchLesson();

        EXPECT_TRUE(
            answered.prompt.contains(QStringLiteral("You are doing a ") + QLatin1String(t.test)))
            << answered.prompt.toStdString();
        EXPECT_EQ(answered.defaultButton, QStringLiteral("No"));
        EXPECT_TRUE(stillInTest);
        EXPECT_TRUE(frmMenu->isVisible());
    }
    gInDiagTest = 0;
    gInChapterTest = 0;
}

TEST_F(LessonTemplateTest, LessonTestSavesOnceShowsThePercentAndReviewsRebuildTheProblem)
{
    QStringList problemWindows, problemBoxes;
    driver.onContinue = [&](int) {
        if (gProblemMode == 9 && gInLessonTest == 0 && problemWindows.isEmpty())
            LessonDriver::clickSection(4);
        else if (gProblemMode == 9)
            LessonDriver::clickNavigate(3); // Return to Menu after the test
        else
            LessonDriver::clickContinue();
    };
    driver.onAnswer = [&](int n) {
        EXPECT_EQ(gProblemMode, 6);
        EXPECT_EQ(gLessonTestProbNum, n + 1);
        problemWindows << window();
        problemBoxes << boxes();
        const int right = LessonDriver::boxShowing(transcript, sumOnScreen());
        LessonDriver::clickAnswerBox(n < 3 ? right : (right == 1 ? 2 : 1));
    };
    QString reviewWindow, reviewBoxes, explanation;
    pf::test::ScriptedQuestions questions;
    questions
        .expectForm(QStringLiteral("frmLessonTestResults"),
                    [&](QDialog &dialog) {
                        auto &form = static_cast<FrmLessonTestResults &>(dialog);
                        EXPECT_EQ(form.lblPercent->text(),
                                  QStringLiteral("Percent Correct: 60% (3 out of 5)"));
                        for (int i = 1; i <= 5; ++i)
                            EXPECT_EQ(form.lblIsCorrect(i)->text(),
                                      i <= 3 ? QStringLiteral("Yes") : QStringLiteral("No"));
                        EXPECT_EQ(form.lblLessonName->text(), kTitle);
                        EXPECT_EQ(testRecords(), 1);
                        EXPECT_EQ(gLessonTestProbNum, 6);
                        form.cmdReview(2)->click();
                    })
        .expectForm(QStringLiteral("frmTestProbReview"),
                    [&](QDialog &dialog) {
                        auto &form = static_cast<FrmTestProbReview &>(dialog);
                        EXPECT_EQ(gProblemMode, 7);
                        reviewWindow = window();
                        reviewBoxes = boxes();
                        EXPECT_EQ(form.lblHeading->text(),
                                  QStringLiteral("Lesson Test Problem Review"));
                        EXPECT_EQ(form.lblTestProbNo2->text(), QStringLiteral("2"));
                        EXPECT_EQ(form.lblCorrectAns2->text(), gLessonTestAnswers(2, 1));
                        EXPECT_EQ(form.lblYourAns2->text(), gLessonTestAnswers(2, 2));
                        ExpectReviewClearOfTheProblem(form, QStringLiteral("lesson_test_review"));
                        form.cmdExplanation->click();
                    })
        .expectForm(QStringLiteral("frmLessonTestResults"), [&](QDialog &dialog) {
            auto &form = static_cast<FrmLessonTestResults &>(dialog);
            explanation = window();
            EXPECT_EQ(testRecords(), 1); // reviews save nothing
            EXPECT_EQ(gLessonTestReviewNum, 0);
            form.cmdContinue->click();
        });

    DispatchLesson();

    EXPECT_EQ(questions.unanswered(), 0);
    ASSERT_EQ(problemWindows.size(), 5);
    // The review shows problem 2 as it was asked, under its review heading.
    QString asked = problemWindows[1];
    EXPECT_EQ(reviewWindow, asked);
    EXPECT_EQ(reviewBoxes, problemBoxes[1]);
    EXPECT_TRUE(explanation.contains(QStringLiteral("Explanation: Lesson Test Problem 2")))
        << explanation.toStdString();
    const QString a = asked.section(QStringLiteral("What is "), 1).left(1);
    const QString b = asked.section(QStringLiteral(" + "), 1).left(1);
    EXPECT_TRUE(explanation.contains(a + QStringLiteral(" + ") + b + QStringLiteral(" = ")));
    EXPECT_EQ(gInLessonTest, 0);
    EXPECT_EQ(gLessonTestProbNum, 0);
    EXPECT_EQ(testRecords(), 1);
}

TEST_F(LessonTemplateTest, BeginExampleReplaysTheExampleAndEndExampleSkipsToTheQuestion)
{
    QStringList firstWaits;
    driver.onContinue = [&](int) {
        if (gProblemMode == 9) {
            LessonDriver::clickSection(2);
        } else if (firstWaits.size() == 0) {
            firstWaits << window();
            LessonDriver::clickNavigate(8); // BEGIN EXAMPLE
        } else if (firstWaits.size() == 1) {
            firstWaits << window();
            EXPECT_TRUE(frmPR->cmdNavigate(5)->isVisible());
            LessonDriver::clickNavigate(5); // END EXAMPLE
        }
    };
    driver.onAnswer = [&](int) {
        EXPECT_EQ(gProblemMode, 2); // No to another example leads to practice
        LessonDriver::clickNavigate(3);
    };
    pf::test::ScriptedQuestions questions;
    questions.expectMessage(QStringLiteral("Would you like to see another example?"), pf::vbNo);

    DispatchLesson();

    EXPECT_EQ(questions.unanswered(), 0);
    ASSERT_EQ(firstWaits.size(), 2);
    EXPECT_EQ(firstWaits[0], firstWaits[1]);
    EXPECT_TRUE(firstWaits[0].contains(QStringLiteral("Here's an example")));
    EXPECT_EQ(driver.answerWaits(), 1);
    EXPECT_TRUE(frmMenu->isVisible());
}

// A student who never touches the mouse until the first problem: at every wait CONTINUE has the
// keyboard focus, and Space, Return and Right take the concept screens and the example on, each
// ignored in the first 0.1 s of its wait as a click is. At the problem the keys neither answer
// nor leave.
TEST_F(LessonTemplateTest, SpaceReturnAndRightOnContinueDriveTheLessonOn)
{
    const int keys[] = {Qt::Key_Space, Qt::Key_Return, Qt::Key_Right};
    QList<double> modes;
    driver.onContinue = [&](int n) {
        modes << gProblemMode;
        QPushButton *continueButton = frmPR->cmdNavigate(2);
        ASSERT_TRUE(continueButton->isVisible());
        EXPECT_EQ(frmPR->focusWidget(), continueButton);
        QKeyEvent early(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(continueButton, &early);
        EXPECT_EQ(gContinue, 0);
        LessonDriver::pressKey(keys[n % 3]);
        EXPECT_EQ(gContinue, 1);
    };
    driver.onAnswer = [&](int) {
        EXPECT_EQ(gProblemMode, 2);
        EXPECT_FALSE(frmPR->cmdNavigate(2)->isVisible());
        EXPECT_EQ(frmPR->focusWidget(), frmPR->cmdHidden);
        gContinue = 0; // the answer wait does not read it: it shows whether a key pressed CONTINUE
        for (int key : keys)
            LessonDriver::pressKey(key);
        EXPECT_EQ(gAnswerChoice, 0);
        EXPECT_EQ(gContinue, 0);
        EXPECT_EQ(gReturnToMenu, 0);
        LessonDriver::clickNavigate(3);
    };
    pf::test::ScriptedQuestions questions;
    questions.expectMessage(QStringLiteral("Would you like to see another example?"), pf::vbNo);

    DispatchLesson();

    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_EQ(driver.answerWaits(), 1);
    // Both concept screens and every wait of the example went by on the keyboard.
    ASSERT_GE(modes.size(), 3);
    EXPECT_EQ(modes.mid(0, 2), QList<double>({9, 9}));
    EXPECT_EQ(modes.count(4), modes.size() - 2);
    EXPECT_TRUE(frmMenu->isVisible());
}

TEST_F(LessonTemplateTest, ConceptScreensRunInOrderAndTheLastLeadsToExamples)
{
    QStringList screens;
    driver.onContinue = [&](int n) {
        if (gProblemMode == 9) {
            screens << window();
            LessonDriver::clickContinue();
        } else {
            EXPECT_EQ(gProblemMode, 4);
            LessonDriver::clickNavigate(3);
        }
        (void)n;
    };
    DispatchLesson();
    ASSERT_EQ(screens.size(), 2);
    EXPECT_EQ(screens[0], QStringLiteral("Concept one"));
    EXPECT_EQ(screens[1], QStringLiteral("Concept two\nx^(2) grows"));
}

// A Yes to "Do you want to end the test?" given while a test problem is still being drawn is
// carried out at the answer wait: the visit ends and nothing is scored.
TEST_F(LessonTemplateTest, ALeaveConfirmedWhileAProblemIsDrawnIsCarriedOut)
{
    Template_Test_Lesson::whileDrawingProblem = [] {
        if (gInLessonTest == 1) {
            int16_t esc = 27;
            frmPR->Form_KeyPress(esc);
        }
    };
    driver.onContinue = [&](int) { LessonDriver::clickSection(4); };
    driver.onAnswer = [&](int) { LessonDriver::clickAnswerBox(1); };
    pf::test::ScriptedQuestions questions;
    questions.expectMessage(QStringLiteral("Do you want to end the test?"), pf::vbYes);
    gLessonTestAnswers.fill(QString());

    DispatchLesson();

    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_EQ(driver.answerWaits(), 0);
    EXPECT_TRUE(gLessonTestAnswers(1, 1).isEmpty());
    EXPECT_EQ(gSessionRecords.count(), 0);
    EXPECT_EQ(gProbsAttempted, 0);
    EXPECT_TRUE(frmMenu->isVisible());
}

} // namespace
