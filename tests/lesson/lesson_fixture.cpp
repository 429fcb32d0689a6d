/*
 * Plays a scripted student against real lessons and checks what the screen showed. Each runner
 * gives the driver its two handlers, and where dialogs are due it or its caller queues the
 * answers, before the lesson starts. The lesson then runs to its end inside one call, while the
 * driver's timer calls the handlers from the lesson's own waits and they fill the result. Handlers
 * hold references to locals of their runner, so a new runner must set both again before it runs a
 * lesson. Lesson state is global: a direct pass prepares it by hand, a menu run leaves that to the
 * dispatcher.
 */
#include "lesson/lesson_fixture.h"
#include "support/test_paths.h"

#include "lesson/chapter_test.h"
#include "lesson/dispatcher.h"
#include "lesson/frm_correct.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_pass.h"
#include "lesson/lesson_state.h"
#include "lesson/test_forms.h"
#include "platform/colors.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/surface.h"
#include "records/records_state.h"
#include "resources/catalogue.h"
#include "shell/frm_menu.h"
#include "support/menu_fixture.h"
#include "support/scripted_questions.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <set>

void LessonRunTest::SetUp()
{
    pf::test::OpenMenuForLessons();
    // These globals outlive a test, so a count or session records from the test before would
    // otherwise carry over.
    gTestingCounter = 0;
    gSessionRecords = SessionList();
}

void LessonRunTest::TearDown()
{
    // A test may end with or without a lesson window, so the unload depends on the pointer. The
    // window goes before the menu is closed.
    if (frmPR)
        UnloadFrmPR();
    ClearTestState();
    pf::test::CloseMenu();
}

void LessonRunTest::SelectInMenu(const QString &title)
{
    pf::test::SelectLesson(title);
}

// Calls the lesson directly, with the globals a running unit test would hold. Row 1 of
// gChapterTestProbs is both input and output: columns 1 and 2 give the title and the seed, column
// 3 receives the right letter and column 4 the student's.
LessonRunTest::Pass LessonRunTest::RunUnitTestPass(const std::function<void()> &runLesson,
                                                   const QString &title, int seed,
                                                   UnitTestMode mode)
{
    // Passes in one test share the window: it is loaded for the first and stays until TearDown.
    if (!frmPR)
        LoadFrmPR()->show();
    gLessonName = title;
    gChapter = unit;
    gChoiceCount = 0;
    gRunLessonAgain = 0;
    gReturnToMenu = 0;
    gInChapterTest = 1;
    gChapterTestStatus = 2;
    gChapterTestNumProbs = 30;
    gChapterTestProbNum = 1;
    gChapterTestProbs(1, 1) = title;
    gChapterTestProbs(1, 2) = QString::number(seed);
    // Emptied so that whatever stands here afterwards was written by this pass. That is how a
    // caller can tell that a review scored nothing.
    gChapterTestProbs(1, 3).clear();
    gChapterTestProbs(1, 4).clear();
    // Review and Explanation both name row 1 here, and the explain flag below tells them apart. A
    // Problem pass has 0 in both.
    gChapterTestReviewNum = mode == UnitTestMode::Problem ? 0 : 1;
    gChapterTestReviewExplain = mode == UnitTestMode::Explanation ? 1 : 0;
    gLessonPart = 5;
    BeginLessonPass();
    transcript.clear();

    Pass pass;
    // Each wait overwrites the one before, so the pass ends with the screen of its last captured
    // wait. Only the list of waits keeps them all.
    const auto capture = [&] {
        pass.window = WindowText();
        pass.boxes = BoxTexts();
        pass.wiper = transcript.text(*frmPR->picWiperBox);
        pass.panel = frmPR->picGraph2D(1)->image();
    };
    // The screen is read before the click, because the click lets the lesson go on and draw over
    // it.
    driver.onContinue = [&](int) {
        capture();
        pass.waits << pass.window;
        if (atEachWait)
            atEachWait();
        LessonDriver::clickContinue();
    };
    driver.onAnswer = [&](int) {
        capture();
        LessonDriver::clickAnswerBox(1);
    };
    runLesson();
    pass.correct = gChapterTestProbs(1, 3);
    // Cleared so that a later run in the same test does not start as a unit test. gRunLessonAgain
    // and gChapterTestProbNum stay as the lesson left them, since callers check them after the
    // pass.
    gInChapterTest = 0;
    gChapterTestReviewNum = 0;
    gChapterTestReviewExplain = 0;
    return pass;
}

// Takes the text inside the form's handler, while the form is open and the problem still stands in
// the window behind it. The Pass itself is not used.
QString LessonRunTest::RunUnitTestReview(const std::function<void()> &runLesson,
                                         const QString &title, int seed)
{
    QString reviewed;
    pf::test::ScriptedQuestions questions;
    questions.expectForm(QStringLiteral("frmTestProbReview"), [&](QDialog &dialog) {
        EXPECT_EQ(gProblemMode, 11);
        reviewed = WindowText() + '\n' + BoxTexts().join('|');
        static_cast<FrmTestProbReview &>(dialog).cmdContinue->click();
    });
    RunUnitTestPass(runLesson, title, seed, UnitTestMode::Review);
    // Shows that the form really came up. Without this check a review that never opened would just
    // return an empty text.
    EXPECT_EQ(questions.unanswered(), 0);
    return reviewed;
}

// The whole visit happens inside DispatchLesson: start form, problems, results, first review,
// results, second review with its explanation, results, menu. The checks after it compare what the
// handlers stored on the way.
LessonRunTest::UnitTestFromMenu LessonRunTest::RunUnitTestFromMenu(const QString &continued,
                                                                   const QString &explained)
{
    pf::test::SelectLesson(QStringLiteral("Unit Test"), unit);
    // What Start Lesson sets before it dispatches.
    gChapterTestType = 1;
    gChapterTestStatus = 0;

    UnitTestFromMenu run;
    // Only waits in mode 12, the explanation, are recorded; other waits for CONTINUE are just
    // clicked through.
    driver.onContinue = [&](int) {
        if (gProblemMode == 12)
            run.explanation << WindowText();
        LessonDriver::clickContinue();
    };
    driver.onAnswer = [&](int) {
        EXPECT_EQ(gProblemMode, 10);
        // Stored under the problem's row number, so that a review opened from a results row can be
        // compared with the same row as it was asked.
        run.askedWindow[gChapterTestProbNum] = WindowText();
        run.asked[gChapterTestProbNum] = WindowText() + '\n' + BoxTexts().join('|');
        LessonDriver::clickAnswerBox(1);
    };
    // Finds the first row with the title, ignoring case, or 0 when there is none. With the rows X,
    // Y, X a search for X gives 1, never 3.
    const auto rowOf = [](const QString &title) {
        for (int i = 1; i <= gChapterTestNumProbs; ++i)
            if (gChapterTestProbs(i, 1).compare(title, Qt::CaseInsensitive) == 0)
                return i;
        return 0;
    };
    const auto results = [](QDialog &form) -> FrmChapterTestResults & {
        return dynamic_cast<FrmChapterTestResults &>(form);
    };
    // Builds the handler for one review form. It runs long after this call has returned, so
    // explain is copied, while into refers to a field of run, which outlives the dispatch.
    const auto review = [&](QString &into, bool explain) {
        return [&into, explain, this](QDialog &form) {
            EXPECT_EQ(gProblemMode, 11);
            into = WindowText() + '\n' + BoxTexts().join('|');
            // Taken before the button is clicked, while the problem is still shown. Row 4 of unit
            // 1 is saved as unit1_unit_test-review-4.
            SaveScreenshot(
                QStringLiteral("unit%1_unit_test-review-%2").arg(unit).arg(gChapterTestReviewNum));
            auto &reviewForm = static_cast<FrmTestProbReview &>(form);
            QTest::mouseClick(explain ? reviewForm.cmdExplanation : reviewForm.cmdContinue,
                              Qt::LeftButton);
        };
    };
    pf::test::ScriptedQuestions questions;
    // The queue follows the order in which the run meets the forms. The results form stands in it
    // three times, because each review comes back to it.
    questions
        .expectForm("frmChapterTestStart",
                    [](QDialog &form) {
                        auto &start = dynamic_cast<FrmChapterTestStart &>(form);
                        QTest::mouseClick(start.optNumProbs(1), Qt::LeftButton);
                        QTest::mouseClick(start.cmdStart, Qt::LeftButton);
                    })
        .expectForm("frmChapterTestResults",
                    [&](QDialog &form) {
                        run.problems = gChapterTestNumProbs;
                        // Every problem was answered with box 1, so each row must hold a right
                        // letter and the student's "A".
                        for (int row = 1; row <= gChapterTestNumProbs; ++row) {
                            run.lessons.insert(gChapterTestProbs(row, 1));
                            EXPECT_FALSE(gChapterTestProbs(row, 3).isEmpty()) << row;
                            EXPECT_EQ(gChapterTestProbs(row, 4), QStringLiteral("A")) << row;
                        }
                        // Both rows are looked up at the first results form and kept, because the
                        // next results handler and the final checks need them too.
                        run.continuedRow = rowOf(continued);
                        run.explainedRow = rowOf(explained);
                        EXPECT_TRUE(form.grab().save(
                            pf::test::OutputDir(u"/unit%1_unit_test-results.png").arg(unit)));
                        QTest::mouseClick(results(form).cmdReview(run.continuedRow),
                                          Qt::LeftButton);
                    })
        .expectForm("frmTestProbReview", review(run.continuedReview, false))
        .expectForm("frmChapterTestResults",
                    [&](QDialog &form) {
                        QTest::mouseClick(results(form).cmdReview(run.explainedRow),
                                          Qt::LeftButton);
                    })
        .expectForm("frmTestProbReview", review(run.explainedReview, true))
        .expectForm("frmChapterTestResults", [&](QDialog &form) {
            QTest::mouseClick(results(form).cmdContinue, Qt::LeftButton);
        });

    DispatchLesson();

    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_GT(run.continuedRow, 0) << continued.toStdString();
    EXPECT_GT(run.explainedRow, 0) << explained.toStdString();
    // A review shows the problem exactly as it was asked, rebuilt from its seed.
    EXPECT_EQ(run.continuedReview, run.asked[run.continuedRow]);
    EXPECT_EQ(run.explainedReview, run.asked[run.explainedRow]);
    EXPECT_FALSE(run.explanation.isEmpty());
    EXPECT_TRUE(frmMenu->isVisible());
    // The driver counts from its construction and googletest builds a new fixture for each test,
    // so this is the run's own count as long as the test made no earlier run.
    run.answerWaits = driver.answerWaits();
    return run;
}

// Answers twice and meets frmCorrect three times: option 0 brings the problem back, option 2 leads
// to the explanation, and option 4 leaves after it.
LessonRunTest::PracticeRun LessonRunTest::RunPracticeRetryAndExplanation(int box)
{
    PracticeRun run;
    QString firstBoxes;
    driver.onContinue = [&](int) {
        // Mode 9 is the concept screens; section 3 jumps from them straight to practice.
        if (gProblemMode == 9) {
            LessonDriver::clickSection(3);
            return;
        }
        // The explanation may wait several times; the test for empty keeps the text of its first
        // wait.
        if (gProblemMode == 3 && run.explanation.isEmpty())
            run.explanation = WindowText();
        LessonDriver::clickContinue();
    };
    driver.onAnswer = [&](int n) {
        // n counts from the driver's construction, so this must be the first run of the test with
        // an answer wait. Otherwise the first problem would be taken for the retry.
        if (n == 0) {
            EXPECT_EQ(gProblemMode, 2);
            run.problem = WindowText();
            firstBoxes = BoxTexts().join('|');
        } else {
            EXPECT_EQ(gProblemMode, 1);
            EXPECT_EQ(WindowText(), run.problem);
            EXPECT_EQ(BoxTexts().join('|'), firstBoxes);
        }
        LessonDriver::clickAnswerBox(box);
    };
    const auto choose = [](int option) {
        // The option is copied into the handler, since choose has returned long before the form
        // opens.
        return [option](QDialog &dialog) {
            static_cast<FrmCorrect &>(dialog).cmdOption(option)->click();
        };
    };
    pf::test::ScriptedQuestions questions;
    questions
        .expectForm(QStringLiteral("frmCorrect"), choose(0))  // try again
        .expectForm(QStringLiteral("frmCorrect"), choose(2))  // the explanation
        .expectForm(QStringLiteral("frmCorrect"), choose(4)); // leave the lesson

    DispatchLesson();

    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_TRUE(frmMenu->isVisible());
    run.answerWaits = driver.answerWaits();
    return run;
}

LessonRunTest::LessonTestRun LessonRunTest::RunLessonTestWithReview(int review, bool explain)
{
    LessonTestRun run;
    // Mode 9 is met twice, on entering the lesson and again after the results. This flag tells the
    // handler whether to start the test or to leave for the menu.
    bool testDone = false;
    driver.onContinue = [&](int) {
        if (gProblemMode == 9 && !testDone) {
            LessonDriver::clickSection(4);
        } else if (gProblemMode == 9) {
            LessonDriver::clickNavigate(3);
        } else {
            if (gProblemMode == 8 && run.explanation.isEmpty())
                run.explanation = WindowText();
            LessonDriver::clickContinue();
        }
    };
    driver.onAnswer = [&](int) {
        EXPECT_EQ(gProblemMode, 6);
        // One entry for each answer wait, in the order asked.
        run.problems << WindowText() + '\n' + BoxTexts().join('|');
        LessonDriver::clickAnswerBox(1);
    };
    pf::test::ScriptedQuestions questions;
    questions
        .expectForm(QStringLiteral("frmLessonTestResults"),
                    [&](QDialog &dialog) {
                        static_cast<FrmLessonTestResults &>(dialog).cmdReview(review)->click();
                    })
        .expectForm(QStringLiteral("frmTestProbReview"),
                    [&](QDialog &dialog) {
                        EXPECT_EQ(gProblemMode, 7);
                        run.review = WindowText() + '\n' + BoxTexts().join('|');
                        auto &form = static_cast<FrmTestProbReview &>(dialog);
                        (explain ? form.cmdExplanation : form.cmdContinue)->click();
                    })
        .expectForm(QStringLiteral("frmLessonTestResults"), [&](QDialog &dialog) {
            // Set before the click that closes the results, so that the next wait in mode 9
            // already finds it true and leaves instead of starting the test again.
            testDone = true;
            static_cast<FrmLessonTestResults &>(dialog).cmdContinue->click();
        });

    DispatchLesson();

    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_TRUE(frmMenu->isVisible());
    return run;
}

LessonRunTest::ConceptWalk
LessonRunTest::WalkConceptScreensAndOneExample(const QString &picturePrefix)
{
    ConceptWalk walk;
    // Concept pictures take their number from the driver's count and example pictures from their
    // own. After three concept screens the names run concept-00 to concept-02, then example-00.
    driver.onContinue = [&](int n) {
        if (gProblemMode == 9) {
            walk.screens << WindowText();
            SaveScreenshot(picturePrefix + QStringLiteral("-concept-%1").arg(n, 2, 10, QChar('0')));
        } else {
            EXPECT_EQ(gProblemMode, 4);
            SaveScreenshot(
                picturePrefix +
                QStringLiteral("-example-%1").arg(walk.exampleWaits++, 2, 10, QChar('0')));
        }
        LessonDriver::clickContinue();
    };
    driver.onAnswer = [&](int) {
        EXPECT_EQ(gProblemMode, 2); // No to another example leads to practice
        // Leaves the practice problem unanswered and goes back to the menu, which ends the
        // dispatch.
        LessonDriver::clickNavigate(3);
    };
    pf::test::ScriptedQuestions questions;
    questions.expectMessage(QStringLiteral("Would you like to see another example?"), pf::vbNo);

    DispatchLesson();

    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_TRUE(frmMenu->isVisible());
    return walk;
}

// Makes three passes for each seed. Every pass rewrites row 1, so what the problem pass recorded
// there is checked before the review begins.
void LessonRunTest::ExpectUnitTestReviewAndExplanationRebuildTheProblem(
    const std::function<void()> &runLesson, const QString &title)
{
    for (int seed : {7, 1234, 32000}) {
        // Adds the seed to every failure message below, as the same checks run for each seed.
        SCOPED_TRACE(seed);
        const Pass problem = RunUnitTestPass(runLesson, title, seed);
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
            // Closes the form without pressing either of its buttons; RunUnitTestReview covers
            // closing it with Continue.
            dialog.reject();
        });
        const Pass review = RunUnitTestPass(runLesson, title, seed, UnitTestMode::Review);
        EXPECT_EQ(questions.unanswered(), 0);
        EXPECT_EQ(reviewWindow, problem.window);
        EXPECT_EQ(reviewBoxes, problem.boxes);
        EXPECT_TRUE(review.correct.isEmpty()); // a review scores nothing
        EXPECT_EQ(gRunLessonAgain, 1);

        const Pass explanation = RunUnitTestPass(runLesson, title, seed, UnitTestMode::Explanation);
        ASSERT_FALSE(explanation.waits.isEmpty());
        // The first row of the window is left out on both sides, so only the text from the second
        // row on must agree. "Heading\nx + 1\n= 3" is compared as "x + 1\n= 3".
        EXPECT_EQ(explanation.waits[0].section('\n', 1), problem.window.section('\n', 1));
        EXPECT_EQ(gRunLessonAgain, 1);
    }
}

// Differs from the check above in how it compares the explanation: the caller's statement function
// picks the part of each window that must agree.
void LessonRunTest::ExpectUnitTestRowsRebuildTheirProblem(
    const std::function<void()> &runLesson, const QString &title,
    const std::function<QString(const QString &)> &statement,
    const std::function<void(const Pass &)> &afterProblem)
{
    for (int seed : {7, 1234, 32000}) {
        SCOPED_TRACE(seed);
        const Pass problem = RunUnitTestPass(runLesson, title, seed);
        EXPECT_EQ(gChapterTestProbNum, 2); // answered: the test moved on
        // The argument is optional, and calling an empty std::function throws. The caller's checks
        // run here, before the review pass clears row 1.
        if (afterProblem)
            afterProblem(problem);
        EXPECT_EQ(RunUnitTestReview(runLesson, title, seed),
                  problem.window + '\n' + problem.boxes.join('|'));
        const Pass explanation = RunUnitTestPass(runLesson, title, seed, UnitTestMode::Explanation);
        ASSERT_FALSE(explanation.waits.isEmpty());
        EXPECT_EQ(statement(explanation.waits[0]), statement(problem.window));
    }
}

QString LessonRunTest::WindowText() const
{
    return transcript.text(*frmPR->pnlLesson);
}

// The list has five entries whatever is shown, so index 0 is box A and index 4 is box E. With only
// A and B visible it reads A, B, "-", "-", "-".
QStringList LessonRunTest::BoxTexts() const
{
    QStringList texts;
    for (int i = 1; i <= 5; ++i)
        texts << (frmPR->picAnswer(i)->isVisible() ? transcript.text(*frmPR->picAnswer(i))
                                                   : QStringLiteral("-"));
    return texts;
}

void LessonRunTest::SaveScreenshot(const QString &name)
{
    const QString path = QDir(pf::test::OutputDir()).filePath(name + ".png");
    EXPECT_TRUE(frmPR->grab().save(path)) << path.toStdString();
}

// The order matters: "^(⁻)2" first becomes "^(-)2" and only then "-2". The replacements work on a
// copy, so the caller's text stays as it was.
QString PlainMinus(const QString &s)
{
    QString out = s;
    return out.replace(QStringLiteral("⁻"), QStringLiteral("-"))
        .replace(QStringLiteral("^(-)"), QStringLiteral("-"));
}

// Lets a wrapped text compare equal to its one-line form: "None of\nthe above" becomes "None of
// the above".
QString Flat(const QString &s)
{
    QString out = s;
    return out.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

void ExpectBoxesAgainstKey(const QStringList &boxes, const QString &correctLetter,
                           bool noneOfTheAbove, const std::function<bool(const QString &)> &isKey)
{
    // Must stop here on a wrong size, because boxes 0 to 4 are indexed below.
    ASSERT_EQ(boxes.size(), 5);
    EXPECT_EQ(Flat(boxes[4]), QStringLiteral("None of the above"));
    int keyBoxes = 0;
    // Box E is left out, as its text is fixed. Index 2 stands for the letter "C".
    for (int box = 0; box < 4; ++box) {
        if (isKey(boxes[box])) {
            ++keyBoxes;
            EXPECT_EQ(correctLetter, QString(QChar('A' + box)));
        }
    }
    // Counting catches a key shown twice, and a key shown although "None of the above" is right.
    EXPECT_EQ(keyBoxes, noneOfTheAbove ? 0 : 1);
    if (noneOfTheAbove) {
        EXPECT_EQ(correctLetter, QStringLiteral("E"));
    }
}

namespace
{

// The screen rectangles of what the problem under review shows: the visible controls over the
// lesson panel (the answer boxes among them), and the panel's drawing, pixel by pixel.
struct ReviewedProblem {
    // Both lists are in screen coordinates, so they can be compared directly with a dialog's
    // rectangle.
    QList<QRect> controls;
    QList<QPoint> drawing;

    // Reads the screen as it stands at construction, so it must be built while the problem is
    // still shown.
    ReviewedProblem()
    {
        const pf::PictureBox &panel = *frmPR->pnlLesson;
        // The answer boxes are siblings of the panel, not its children, so the search goes through
        // the panel's parent and keeps the visible widgets that overlap the panel.
        for (const QWidget *child :
             panel.parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (child != &panel && child->isVisible() &&
                child->geometry().intersects(panel.geometry()))
                controls << QRect(child->mapToGlobal(QPoint(0, 0)), child->size());
        const QImage &image = panel.image();
        // The mask drops the alpha byte, so pixels are compared by colour alone.
        const QRgb back = pf::ToQRgb(panel.BackColor()) & 0xFFFFFF;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) != back)
                    drawing << panel.mapToGlobal(QPoint(x, y));
    }

    // What of it the rectangle hides: controls and drawn pixels.
    int hidden(const QRect &rect) const
    {
        // Controls and pixels go into one sum: a rectangle that touches one box and covers 40
        // drawn pixels gives 41. Callers only compare it with 0.
        int n = 0;
        for (const QRect &control : controls)
            n += control.intersects(rect) ? 1 : 0;
        for (const QPoint &p : drawing)
            n += rect.contains(p) ? 1 : 0;
        return n;
    }
};

} // namespace

void ExpectReviewClearOfTheProblem(QDialog &dialog, const QString &pictureName)
{
    const ReviewedProblem problem;
    // The frame counts as well, since a title bar would hide the problem just as the contents do.
    const QRect placed = dialog.frameGeometry();
    QWidget centredProbe;
    centredProbe.resize(placed.size());
    forms::CenterForm(&centredProbe);
    const QRect centred(centredProbe.pos(), placed.size());
    // Guards the checks below: if the centred dialog hid nothing, standing clear would prove
    // nothing about the placing.
    EXPECT_GT(problem.hidden(centred), 0) << "the fixture does not show the fault";
    EXPECT_EQ(problem.hidden(placed), 0);
    for (const QRect &control : problem.controls)
        EXPECT_FALSE(control.intersects(placed));
    // Of the clear places, the one nearest the centred place: none on the screen that keeps the
    // clearance the placing keeps round what it avoids (8 pixels) stands nearer it by more than
    // the steps it looks in.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Both rectangles have the same size, so the distance between their corners is the distance
    // between their centres. An offset of 30 and 40 gives 50.
    const auto distance = [&](QPoint corner) {
        return std::hypot(double(corner.x() - centred.x()), double(corner.y() - centred.y()));
    };
    double nearest = distance(placed.topLeft());
    // Tries every fourth pixel at which the dialog still fits. QRect's bottom is the last row
    // inside, hence the + 1: with rows 0 to 599 and a height of 200 the last y is 400. The
    // distance is tested first, so the slow count of hidden pixels runs only for places nearer
    // than the best so far.
    for (int y = area.top(); y + placed.height() <= area.bottom() + 1; y += 4)
        for (int x = area.left(); x + placed.width() <= area.right() + 1; x += 4)
            if (distance(QPoint(x, y)) < nearest &&
                problem.hidden(QRect(QPoint(x, y), placed.size()).adjusted(-8, -8, 8, 8)) == 0)
                nearest = distance(QPoint(x, y));
    // Allows 16 pixels for the coarse steps: with a clear place at 100 the dialog may stand up to
    // 116 away.
    EXPECT_LE(distance(placed.topLeft()), nearest + 16)
        << "the dialog stands clear, but farther from the centre than a clear place at " << nearest;

    // Grabbing the lesson window does not include the dialog, a window of its own, so the dialog
    // is painted in at its offset from the lesson window's corner. geometry() is used because
    // grab() leaves out the frame.
    QImage picture = frmPR->grab().toImage();
    QPainter painter(&picture);
    painter.drawPixmap(dialog.geometry().topLeft() - frmPR->mapToGlobal(QPoint(0, 0)),
                       dialog.grab());
    // The painter must let go of the image before it is saved.
    painter.end();
    picture.save(pf::test::OutputDir(u"/") + pictureName + QStringLiteral(".png"));
}
