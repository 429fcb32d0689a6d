/*
 * Runs one pass of a lesson: a problem, a worked solution or the concept screens, as the problem
 * mode asks. The lesson's own code is called between a fresh screen and an end block, and the end
 * block decides what follows by setting flags or calling a navigation handler of frmPR. A pass is
 * left by throwing LeaveProcedure, which unwinds from any depth, so code after such a call does
 * not run. Positions, moves, choices and drawing values are kept in members that the shared
 * subroutines read, so a lesson sets them before the call.
 */
#include "lesson/lesson_template.h"

#include "engine/boxes/wiper_box.h"
#include "engine/graphics/animation.h"
#include "engine/graphics/fine_grid.h"
#include "engine/text/grid.h"
#include "engine/text/text_state.h"
#include "engine/text/utilities.h"
#include "lesson/frm_pr.h"
#include "lesson/header.h"
#include "lesson/lesson_state.h"
#include "lesson/problem_heading.h"
#include "lesson/sections.h"
#include "lesson/test_forms.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/fatal.h"
#include "platform/random.h"

#include <cmath>

namespace
{

// Thrown to leave the lesson procedure; caught only by LessonTemplate::RunLesson.
struct LeaveProcedure {
};

// The modes are small whole numbers, which a double holds exactly, so comparing with == is
// reliable.
bool isOneOf(double mode, std::initializer_list<int> modes)
{
    for (int m : modes)
        if (mode == m)
            return true;
    return false;
}

void showLessonTestResults()
{
    FrmLessonTestResults form(frmPR);
    pf::ShowModal(&form);
}

} // namespace

void LessonTemplate::RunLesson()
{
    try {
        while (gLessonWindowReady == 0)
            pf::WaitForEvents();
        startingValues();
        gPi = 3.14159265359;
        gLessonTitle = title();
        pf::RandomizeFromClock();
        SetupSection();

        // lessonProblem and lessonWorkedSolution end in blocks that do not come back, so the steps
        // below are reached only when neither was run.
        if (IsProblemKindGroupA())
            lessonProblem();
        if (isOneOf(gProblemMode, {3, 4, 8, 12}))
            lessonWorkedSolution();
        if (gProblemMode == 5)
            pf::EndProgram();
        lessonConcept();
    } catch (const LeaveProcedure &) {
    }
}

// Gives code outside RunLesson the same way out: a leave request inside body ends body quietly,
// while any other exception passes on to the caller.
void LessonTemplate::RunUntilLeft(const std::function<void()> &body)
{
    try {
        body();
    } catch (const LeaveProcedure &) {
    }
}

void LessonTemplate::lessonConcept()
{
    gScreenCount = screenCount();
    if (gScreenNum < 1 || gScreenNum > gScreenCount)
        pf::EndProgram();
    // Begins at the requested screen, not at the first: with gScreenNum 3 and four screens, 3 and
    // 4 are shown. The global follows the loop, so code run during a screen sees the current
    // number.
    for (int16_t k = gScreenNum; k <= gScreenCount; ++k) {
        gScreenNum = k;
        LessonNewScreen();
        conceptScreen(k);
    }
    if (conceptOnly())
        LessonExit();
    LessonGoExamples();
}

void LessonTemplate::lessonWorkedSolution()
{
    LessonNewScreen();
    PrintProblemHeading();
    workedSolution();
    LessonWorkedEnd();
}

void LessonTemplate::lessonProblem()
{
    LessonNewScreen();
    PrintProblemHeading();
    problem();
    LessonProblemEnd();
}

// ---- The shared subroutines -----------------------------------------------------------------

void LessonTemplate::LessonExit()
{
    gAutoExampleCount = 0;
    ReleasegCtrl();
    // Ends the whole pass, not just the calling subroutine. Callers rely on this and do not return
    // after the call.
    throw LeaveProcedure{};
}

// Leaves without resetting gAutoExampleCount or releasing gCtrl, unlike LessonExit. The callers
// here set gRunLessonAgain first to ask for another pass.
void LessonTemplate::LessonEndProcedure()
{
    throw LeaveProcedure{};
}

void LessonTemplate::LessonWaitContinue()
{
    // Cleared before waiting, so that a click made earlier does not end this wait at once.
    gContinue = 0;
    // Measured on the clock the lesson window's settle guard reads.
    gWaitStartTime = pf::HighResCounterSeconds();
    while (gContinue == 0)
        pf::WaitForEvents();
    // Looked at only after the loop, so a request to leave takes effect once gContinue is set too.
    if (gReturnToMenu == 1 || gRunLessonAgain == 1)
        LessonExit();
}

void LessonTemplate::LessonLocate()
{
    Locate(row, col);
}

// The position stays in row and col, so a later call without arguments returns to it.
void LessonTemplate::LessonLocate(double r, double c)
{
    row = r;
    col = c;
    LessonLocate();
}

void LessonTemplate::LessonPrintAt(double r, double c, const QString &text)
{
    LessonLocate(r, c);
    kbPrint(text);
}

void LessonTemplate::LessonNewScreen()
{
    Header(gLessonTitle);
}

// Stores the values before moving, so they also remain for a later LessonMove() without arguments.
void LessonTemplate::LessonMove(double row, double col, double width, double height,
                                double direction, double distance, double speed, double erase)
{
    moveRow = row;
    moveCol = col;
    moveWidth = width;
    moveHeight = height;
    moveDirection = direction;
    moveDistance = distance;
    moveSpeed = speed;
    moveErase = erase;
    LessonMove();
}

void LessonTemplate::LessonMove(const kit::Move &m)
{
    LessonMove(m.row, m.col, m.width, m.height, m.direction, m.distance, m.speed, m.erase);
}

// Goes straight to Anim2: the stored move members are not changed, and a negative distance is
// passed on as it is, without the turn that LessonMove() makes.
void LessonTemplate::LessonMoveFine(const kit::Move &m)
{
    Anim2(m.row, m.col, m.width, m.height, m.direction, m.distance, m.speed, m.erase);
}

void LessonTemplate::LessonMoveFine(double row, double col, double width, double height,
                                    double direction, double distance, double speed, double erase)
{
    moveRow = row;
    moveCol = col;
    moveWidth = width;
    moveHeight = height;
    moveDirection = direction;
    moveDistance = distance;
    moveSpeed = speed;
    moveErase = erase;
    Anim2(row, col, width, height, direction, distance, speed, erase);
}

// Carries a copy around whatever stands to the side, by way of the row below. With r 5, c 10 and
// distance 6, the copy drops to row 6, slides to column 16 and rises to row 5, while the original
// stays at column 10. A negative distance carries it left, since LessonMove() turns the middle
// step and c + distance still gives the landing column. The row below should be free along the
// way.
void LessonTemplate::LessonCarry(double r, double c, double width, double distance, double speed)
{
    // Erase mode 0 on a downward move leaves the original standing; the two later moves use 1 so
    // that the copy leaves no trail.
    LessonMove({.row = r,
                .col = c,
                .width = width,
                .direction = kit::Down,
                .distance = 1,
                .speed = speed,
                .erase = 0});
    LessonMove({.row = r + 1,
                .col = c,
                .width = width,
                .direction = kit::Right,
                .distance = distance,
                .speed = speed,
                .erase = 1});
    LessonMove({.row = r + 1,
                .col = c + distance,
                .width = width,
                .direction = kit::Up,
                .distance = 1,
                .speed = speed,
                .erase = 1});
}

// The same three steps on the fine grid, with the detour chosen by aside: below the row when
// positive, above it when negative. With r 6 and aside -1.5, the copy rises to 4.5, goes across
// and comes back down to 6.
void LessonTemplate::LessonCarryFine(double r, double c, double width, double height, double aside,
                                     double distance, double speed)
{
    // The sign goes into the direction and std::abs takes it out of the distance, because
    // LessonMoveFine does not turn negative distances around. The row r + aside still needs the
    // sign.
    const kit::Direction away = aside < 0 ? kit::Up : kit::Down;
    const kit::Direction back = aside < 0 ? kit::Down : kit::Up;
    LessonMoveFine({.row = r,
                    .col = c,
                    .width = width,
                    .height = height,
                    .direction = away,
                    .distance = std::abs(aside),
                    .speed = speed,
                    .erase = 0});
    LessonMoveFine({.row = r + aside,
                    .col = c,
                    .width = width,
                    .height = height,
                    .direction = kit::Right,
                    .distance = distance,
                    .speed = speed,
                    .erase = 1});
    LessonMoveFine({.row = r + aside,
                    .col = c + distance,
                    .width = width,
                    .height = height,
                    .direction = back,
                    .distance = std::abs(aside),
                    .speed = speed,
                    .erase = 1});
}

void LessonTemplate::LessonMove()
{
    // Works on local copies, so the stored members keep their sign and a repeated call moves the
    // same way again.
    double direction = moveDirection;
    double distance = moveDistance;
    if (distance < 0) {
        // Only whole directions have an opposite. Left by -4, for example, becomes direction 4
        // with distance 4.
        if (direction != std::floor(direction))
            pf::EndProgram();
        switch (static_cast<int>(direction)) {
        case 1:
            direction = 2;
            break;
        case 2:
            direction = 1;
            break;
        case 3:
            direction = 4;
            break;
        case 4:
            direction = 3;
            break;
        default:
            pf::EndProgram();
        }
        distance = -distance;
    }
    Anim(moveRow, moveCol, moveWidth, moveHeight, direction, distance, moveSpeed, moveErase);
}

void LessonTemplate::LessonPoint()
{
    // This and the drawing subroutines below take their points from the fine members, which the
    // lesson fills in beforehand.
    FineGridPSet(fineX1, fineY1);
}

void LessonTemplate::LessonLine()
{
    FineGridLine(fineX1, fineY1, fineX2, fineY2);
}

void LessonTemplate::LessonBox()
{
    FineGridBoxOutline(fineX1, fineY1, fineX2, fineY2);
}

void LessonTemplate::LessonHighlight()
{
    FineGridBoxFilled(fineX1, fineY1, fineX2, fineY2, fineMode);
}

void LessonTemplate::LessonArc()
{
    FineGridArc(fineX1, fineY1, fineRadius, 0, 0, fineStartDeg, fineEndDeg);
}

void LessonTemplate::LessonPolyline()
{
    FineGridCurve(fineCount, fineXs, fineYs, fineKeep, fineMode);
}

void LessonTemplate::LessonRescale()
{
    FineGridRescale(fineCount, fineXs, fineYs, fineA, fineB, fineValue);
}

void LessonTemplate::LessonShowChoices()
{
    Locate(answerRow, 1);
    // The same order is handed to ScoreAnswer later, so it must not change between showing the
    // choices and scoring.
    picAnswerShowChoices(choiceMode, choices, order);
    LessonReviewCheck();
}

// Takes texts, correct choice and mode together, so that they belong to the same problem. Call it
// after the choices are finished and before LessonShowChoices.
void LessonTemplate::LessonUseChoices(const kit::FiveChoices &checked)
{
    choices = checked.texts();
    correct = checked.correct();
    choiceMode = checked.choiceMode();
}

void LessonTemplate::LessonReviewCheck()
{
    // In a review the form takes the place of the question: nothing is asked or scored, and the
    // lesson's problem code carries on to its end block.
    if (gLessonTestReviewNum > 0 || gChapterTestReviewNum > 0) {
        FrmTestProbReview form(frmPR);
        pf::ShowModal(&form);
        return;
    }
    LessonAskAnswer();
}

void LessonTemplate::LessonAskAnswer()
{
    Locate(answerRow + 6, 1);
    WaitForAnswer(choiceMode, chosen);
    // Checked before scoring, so a problem the student walks away from is not scored.
    if (gReturnToMenu == 1 || gRunLessonAgain == 1)
        LessonExit();
    ScoreAnswer(chosen, correct, order);
}

void LessonTemplate::LessonShowOptions()
{
    ShowProblemOptions();
}

void LessonTemplate::LessonContinue()
{
    // Mode 9 has no example or explanation to skip or replay, so a plain wait is enough.
    if (gProblemMode == 9) {
        SetupScreenNavigation();
        LessonWaitContinue();
        return;
    }
    // Requests left from an earlier wait would otherwise be acted on as soon as this one ends.
    gEndExample = 0;
    gEndExplanation = 0;
    gEndTestExplanation = 0;
    gBeginExample = 0;
    gBeginExplanation = 0;
    gBeginTestExplanation = 0;
    SetupScreenNavigation();
    LessonWaitContinue();
    // Each replay branch leaves the pass, so at most one request is served, and a replay goes
    // before a skip. The -1 set during the wait is turned into a one-shot request that outlives
    // this pass.
    if (gBeginExample == -1) {
        gReplayExample = 1;
        LessonGoExamples();
    }
    if (gBeginExplanation == -1) {
        gExplainProblem = 1;
        LessonGoPractice();
    }
    // The review flags are left as they are here, so the next pass still finds the explanation
    // asked for.
    if (gBeginTestExplanation == -1) {
        gRunLessonAgain = 1;
        LessonEndProcedure();
    }
    // Skipping leads to the same end block as a solution watched to its end.
    if (gEndExample == -1 || gEndExplanation == -1 || gEndTestExplanation == -1)
        LessonWorkedEnd();
}

// With wait set this may not return, because LessonContinue can leave the pass.
void LessonTemplate::LessonExplain(const QString &text, bool wait)
{
    wbWipe();
    wbWordWrap(text);
    if (wait)
        LessonContinue();
}

void LessonTemplate::LessonAskAnotherExample()
{
    // The example it follows stays in view, its rule line included, where the screen has room.
    const int reply =
        pf::MsgBox(QStringLiteral("Would you like to see another example?"), pf::vbYesNo, QString(),
                   [](QWidget *box) { PlaceClearOfTheProblem(box); });
    // Any reply other than Yes counts as 2, and the lesson then goes on to practice.
    anotherExample = reply == pf::vbYes ? 1 : 2;
}

void LessonTemplate::LessonPickRandom()
{
    // Uses the same order member as the answer choices, so do not call it between showing the
    // choices and scoring the answer.
    RandomOrder(pickSize, pickCount, order);
}

void LessonTemplate::LessonAskLetter()
{
    letter = InputLetter(pickSize);
}

// ---- The end blocks -------------------------------------------------------------------------

void LessonTemplate::LessonWorkedEnd()
{
    // The cases need no break: each ends in a call that leaves the pass, so none runs into the
    // next.
    switch (static_cast<int>(gProblemMode)) {
    case 3:
        LessonShowOptions();
        LessonPracticeEnd();
    case 4:
        if (gAutoExampleCount > 0) {
            ++gAutoExampleNum;
            if (gAutoExampleNum < gAutoExampleCount)
                LessonGoExamples();
            gAutoExampleCount = 0;
        }
        LessonAskAnotherExample();
        if (anotherExample == 1)
            LessonGoExamples();
        LessonGoPractice();
    case 8:
        showLessonTestResults();
        gRunLessonAgain = 1;
        LessonEndProcedure();
    case 12:
        // Cleared before the next pass, since a review number above 0 would make LessonReviewCheck
        // open the review form again.
        gChapterTestReviewNum = 0;
        gChapterTestReviewExplain = 0;
        gRunLessonAgain = 1;
        LessonEndProcedure();
    default:
        pf::EndProgram();
    }
}

void LessonTemplate::LessonProblemEnd()
{
    // Practice is what remains when no test is running. LessonPracticeEnd does not return, so
    // everything below deals with tests.
    if (gInLessonTest != 1 && gInChapterTest != 1 && gInDiagTest != 1)
        LessonPracticeEnd();
    if (gInChapterTest == 1) {
        // Mode 12 ends a review, so its request is dropped; in other modes the review fields stay
        // untouched.
        if (gProblemMode == 12) {
            gChapterTestReviewNum = 0;
            gChapterTestReviewExplain = 0;
        }
        gRunLessonAgain = 1;
        LessonEndProcedure();
    }
    if (gInDiagTest == 1) {
        gRunLessonAgain = 1;
        LessonEndProcedure();
    }
    // The lesson test: the next problem, the explanation asked for in a review, or the results.
    if (gLessonTestProbNum >= 6 && gLessonTestReviewExplain != 1)
        showLessonTestResults();
    // Reached with or without the results shown, so the lesson test also goes on through a new
    // pass.
    gRunLessonAgain = 1;
    LessonEndProcedure();
}

void LessonTemplate::LessonPracticeEnd()
{
    // Modes 1 and 3 set a one-shot request before going to practice, which keeps the same problem;
    // other modes that go there set none.
    switch (static_cast<int>(gProblemMode)) {
    case 1:
        gRetryProblem = 1;
        LessonGoPractice();
    case 3:
        gExplainProblem = 1;
        LessonGoPractice();
    case 5:
        frmPR->cmdNavigate_Click(3);
        LessonExit();
    default:
        LessonGoPractice();
    }
}

void LessonTemplate::LessonGoExamples()
{
    // Calls the section bar's own handler, so the lesson moves on as if the student had clicked
    // there. The handler must run first, because LessonExit throws.
    frmPR->picNav_Click(2);
    LessonExit();
}

void LessonTemplate::LessonGoPractice()
{
    frmPR->picNav_Click(3);
    LessonExit();
}
