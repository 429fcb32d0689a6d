#pragma once
// The one shape every lesson procedure has. A lesson module derives from LessonTemplate, gives
// its content (title, concept screens, worked solution, problem) and its entry is
//
//     void RunLesson() { MyLesson().RunLesson(); }
//
// so that its working values are fresh on every pass. RunLesson waits for the lesson window,
// decides through SetupSection what this pass shows, jumps on the problem mode to the concept
// screens, the worked solution or the problem, and ends through the template's end blocks.
//
// Leaving the procedure (LessonExit, or ending it at once) is one mechanism: the template
// throws a private exception that RunLesson itself catches, so nothing else ever sees it. It is
// thrown only from the lesson's own code between waits, never from inside an event handler.

#include "lesson/answer_cycle.h"
#include "lesson/kit/kit.h"
#include "platform/fixed_array.h"

#include <QString>
#include <cstdint>
#include <functional>

class LessonTemplate
{
  public:
    virtual ~LessonTemplate() = default;

    // One pass of the lesson, called by the dispatcher.
    void RunLesson();

  protected:
    // ---- The lesson's content ---------------------------------------------------------------
    // The lesson's own title (gLessonTitle).
    virtual QString title() const = 0;
    // The number of concept screens, 1 to 9.
    virtual int16_t screenCount() const = 0;
    // Starting values of the working values (the prologue's second step).
    virtual void startingValues() {}
    // Concept screen k (gScreenNum and LessonNewScreen already done): its content, with one or
    // more LessonContinue waits.
    virtual void conceptScreen(int16_t k) = 0;
    // Concept-only lessons end the visit after their last screen instead of going to examples.
    virtual bool conceptOnly() const { return false; }
    // An example or the explanation of the problem with the same seed (LessonNewScreen and
    // PrintProblemHeading already done): the same generators as problem(), then the solution
    // with LessonContinue waits.
    virtual void workedSolution() {}
    // A multiple-choice problem (LessonNewScreen and PrintProblemHeading already done): the
    // generators, the choices, picAnswerSetParameters, and LessonShowChoices (or, for a lesson
    // that fills its own boxes, LessonReviewCheck).
    virtual void problem() {}

    // ---- Working values -----------------------------------------------------------------------
    double row = 0; // of LessonLocate
    double col = 0;
    // The eight values of LessonMove.
    double moveRow = 0, moveCol = 0, moveWidth = 0, moveHeight = 0;
    double moveDirection = 0, moveDistance = 0, moveSpeed = 0, moveErase = 0;
    // The answer cycle: the row of the answer boxes, the choice mode, the texts, the order (whose
    // first five entries are the boxes' order; LessonPickRandom fills it too), the right choice
    // and the box picked.
    double answerRow = 0;
    double choiceMode = 0;
    ChoiceTexts choices;
    ChoiceOrder order;
    double correct = 0;
    double chosen = 0;
    // LessonPickRandom: how many numbers to pick and from how many.
    double pickCount = 0;
    double pickSize = 0;
    // The reply to the "another example" question: 1 yes, 2 no.
    int16_t anotherExample = 0;
    // LessonAskLetter's result.
    int16_t letter = 0;
    // The fine grid (280 x 192 units): the point or first corner, the second corner, the arc's
    // radius and angles, the highlight's mode, the polyline's points with its keep and mode, and
    // the rescale's two factors and value.
    double fineX1 = 0, fineY1 = 0, fineX2 = 0, fineY2 = 0;
    double fineRadius = 0, fineStartDeg = 0, fineEndDeg = 0;
    double fineMode = 0;
    double fineCount = 0, fineKeep = 0;
    pf::FixedArray<double, 1, 41> fineXs;
    pf::FixedArray<double, 1, 41> fineYs;
    double fineA = 0, fineB = 0, fineValue = 0;

    // ---- The shared subroutines -------------------------------------------------------------
    // ReleasegCtrl, then leaves the procedure.
    [[noreturn]] void LessonExit();
    // Waits for CONTINUE; leaves when the lesson is to be left or run again.
    void LessonWaitContinue();
    void LessonLocate();
    // The print position, kept in row and col for the routines that read it back (the engine's
    // Locate places it without keeping it).
    void LessonLocate(double row, double col);
    // LessonLocate, then kbPrint of the text.
    void LessonPrintAt(double row, double col, const QString &text);
    void LessonNewScreen();
    // Anim with the eight move values; a negative distance moves the other way.
    void LessonMove();
    // The same move with its eight values given here (they stay in the move values).
    void LessonMove(double row, double col, double width, double height, double direction,
                    double distance, double speed, double erase);
    // The same with the values by name: LessonMove({.row = 9, .col = 21, ...}).
    void LessonMove(const kit::Move &move);
    // The move on the fine engine (Anim2): fractional rows, columns, sizes and distances.
    void LessonMoveFine(const kit::Move &move);
    // The same with its eight values given in order (they stay in the move values).
    void LessonMoveFine(double row, double col, double width, double height, double direction,
                        double distance, double speed, double erase);
    // Carries a copy of the one-row block of `width` columns at (row, col) `distance` columns to
    // the right (left when negative): the copy drops a row, slides and rises back into the row;
    // the original stays.
    void LessonCarry(double row, double col, double width, double distance, double speed = 100);
    // The same carry on the fine engine, for blocks of fractional size: the copy steps `aside`
    // rows off its row (upward when negative), slides `distance` columns to the right and steps
    // back into its row.
    void LessonCarryFine(double row, double col, double width, double height, double aside,
                         double distance, double speed);
    void LessonPoint();
    void LessonLine();
    void LessonBox();
    void LessonHighlight();
    void LessonArc();
    void LessonPolyline();
    void LessonRescale();
    void LessonShowChoices();
    // Takes the texts, the right choice and the choice mode of checked choices.
    void LessonUseChoices(const kit::FiveChoices &checked);
    // Where a lesson that filled its own boxes enters LessonShowChoices: the review dialog in a
    // test review, otherwise LessonAskAnswer.
    void LessonReviewCheck();
    void LessonAskAnswer();
    void LessonShowOptions();
    void LessonContinue();
    // The next sentence of a worked solution in the wiper box: the box wiped, the text
    // word-wrapped in it, then (unless told not to wait) LessonContinue.
    void LessonExplain(const QString &text, bool wait = true);
    void LessonAskAnotherExample();
    void LessonPickRandom();
    void LessonAskLetter();

    // ---- The end blocks ---------------------------------------------------------------------
    [[noreturn]] void LessonWorkedEnd();
    [[noreturn]] void LessonProblemEnd();
    [[noreturn]] void LessonPracticeEnd();
    [[noreturn]] void LessonGoExamples();
    [[noreturn]] void LessonGoPractice();
    // Ends the procedure at once, without LessonExit's clean-up.
    [[noreturn]] void LessonEndProcedure();

    // For a procedure of this shape that is not a lesson pass (it runs its own flow in place of
    // RunLesson's): runs the body until it ends or leaves through LessonExit.
    static void RunUntilLeft(const std::function<void()> &body);

  private:
    [[noreturn]] void lessonConcept();
    [[noreturn]] void lessonWorkedSolution();
    [[noreturn]] void lessonProblem();
};
