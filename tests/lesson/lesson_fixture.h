#pragma once
// Runs a unit's lessons in the real lesson window, offscreen on the virtual clock, and reads
// back what they showed: the text transcript of the window, the wiper box and the answer boxes,
// the right letter the answer cycle recorded, and pictures of the whole window.
//
// Two ways in: through the dispatcher from the main menu, as a student starts a lesson (the
// driver answers the waits), or one pass as a unit-test problem (mode 10) or its explanation
// (mode 12), which shows a problem from a given seed without any dialog, for checks over many
// seeds.

#include "engine/text/transcript.h"
#include "lesson/lesson_driver.h"
#include "platform/clock.h"

#include <QDialog>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>

class LessonRunTest : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // Puts the lesson in the menu's lesson list, selected, so DispatchLesson runs it.
    void SelectInMenu(const QString &title);

    // What one pass showed.
    struct Pass {
        QString window;    // the lesson window's transcript at the answer wait (or the last wait)
        QStringList boxes; // the texts of boxes A to E ("-" for a box not shown)
        QString correct;   // the letter of the box with the right answer
        QStringList waits; // the window's transcript at each wait for CONTINUE
        QString wiper;     // the wiper box's transcript at the last wait
        QImage panel;      // the graph panel 1 at the answer wait (or the last wait)
    };
    // One pass of the lesson as unit-test problem 1 with the seed: the problem (answered with
    // box A), its review (which shows the review form: the caller scripts it) or its
    // explanation.
    enum class UnitTestMode { Problem, Review, Explanation };
    Pass RunUnitTestPass(const std::function<void()> &runLesson, const QString &title, int seed,
                         UnitTestMode mode = UnitTestMode::Problem);
    // The review of that problem: the window and the boxes ("window\nA|B|C|D|E") the review
    // form is shown over, closed with its Continue.
    QString RunUnitTestReview(const std::function<void()> &runLesson, const QString &title,
                              int seed);

    // Starts the selected lesson from the menu and walks its concept screens and one example,
    // saving a picture at every wait (prefix-concept-NN, prefix-example-NN), declines another
    // example and returns to the menu at the practice problem. The texts of the concept screens
    // at their waits, and the number of the example's waits.
    struct ConceptWalk {
        QStringList screens;
        int exampleWaits = 0;
    };
    ConceptWalk WalkConceptScreensAndOneExample(const QString &picturePrefix);

    // Starts the selected lesson from the menu, goes to practice, answers the problem with box
    // `box`, tries it again (checking that the same window and boxes come back), answers with
    // the same box, asks for the explanation and leaves the lesson after it. The window at the
    // first answer wait and at the explanation's first wait.
    struct PracticeRun {
        QString problem;
        QString explanation;
        int answerWaits = 0;
    };
    PracticeRun RunPracticeRetryAndExplanation(int box);

    // Starts the selected lesson from the menu and takes its lesson test, answering every
    // problem with box A; then reviews problem `review` from the results (with its explanation
    // when `explain`) and goes back to the menu. The window and boxes ("window\nA|B|C|D|E") at
    // each answer wait and in the review, and the window at the explanation's first wait.
    struct LessonTestRun {
        QStringList problems;
        QString review;
        QString explanation;
    };
    LessonTestRun RunLessonTestWithReview(int review, bool explain);

    // Starts the unit test of `unit` from the main menu with the fewest problems and answers
    // every problem with box A; at the results (every row scored, with "A" recorded) saves a
    // picture of them (unitN_unit_test-results), reviews the first problem of the lesson
    // `continued` and closes it with Continue, then reviews the first problem of the lesson
    // `explained` and asks for its explanation, and leaves the results for the menu.
    struct UnitTestFromMenu {
        std::map<int, QString> asked;       // row: the window and boxes ("window\nA|B|C|D|E") asked
        std::map<int, QString> askedWindow; // row: the window alone
        int problems = 0;                   // the rows of the results
        std::set<QString> lessons;          // the lessons of the rows
        int answerWaits = 0;
        int continuedRow = 0, explainedRow = 0;
        QString continuedReview, explainedReview; // the window and boxes under each review
        QStringList explanation;                  // the window at each wait of the explanation
    };
    UnitTestFromMenu RunUnitTestFromMenu(const QString &continued, const QString &explained);

    // The problem of each of three seeds as unit-test problem 1, its review (the problem as it was
    // asked, unscored) and its explanation (the same statement) rebuilt from the seed.
    void ExpectUnitTestReviewAndExplanationRebuildTheProblem(const std::function<void()> &runLesson,
                                                             const QString &title);
    // The same three seeds where the lesson's statement is read its own way: the review shows the
    // window and boxes as asked, and the explanation's first wait the statement that `statement`
    // reads from a window's text. `afterProblem` adds the caller's checks of each problem pass.
    void ExpectUnitTestRowsRebuildTheirProblem(
        const std::function<void()> &runLesson, const QString &title,
        const std::function<QString(const QString &)> &statement,
        const std::function<void(const Pass &)> &afterProblem = {});

    QString WindowText() const;
    QStringList BoxTexts() const;
    // A picture of the whole lesson window, panels and boxes included, saved in the test output
    // folder as name.png.
    static void SaveScreenshot(const QString &name);

    // The unit whose lessons the fixture runs (gChapter of a unit-test pass).
    int16_t unit = 1;
    // Called at every wait for CONTINUE of a unit-test pass, before CONTINUE is clicked.
    std::function<void()> atEachWait;

    pf::VirtualClock clock;
    Transcript transcript;
    LessonDriver driver;
};

// Checks that the review dialog of a test problem stands clear of the five boxes and the problem
// under review (every visible control over the lesson panel and every drawn pixel of it), where
// the centred dialog would have hidden part of them, at the clear place nearest the centred one;
// saves a picture of the window with the dialog over it as pictureName.png in the test output
// folder.
void ExpectReviewClearOfTheProblem(QDialog &dialog, const QString &pictureName);

// The raised minus (a character of its own, or an exponent run in the answer boxes and the
// statements with exponents) written as a plain minus.
QString PlainMinus(const QString &s);
// A transcript's rows joined into one line.
QString Flat(const QString &s);

// The five boxes of a problem screen against the problem's key: box E reads "None of the above"
// (on one line or wrapped); isKey(text) says whether a box of A to D shows the key's value (it
// fails the test itself when the text cannot be read). The key stands in exactly one box, the
// recorded right letter, unless "None of the above" is right: then in none, and the right letter
// is E.
void ExpectBoxesAgainstKey(const QStringList &boxes, const QString &correctLetter,
                           bool noneOfTheAbove, const std::function<bool(const QString &)> &isKey);
