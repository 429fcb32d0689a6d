#pragma once
// The lesson context that the lesson window's handlers, the running lesson, the tests and the
// record writers all share. The handlers only set flags; the running lesson reads them in its
// waits.

#include "platform/fixed_array.h"
#include "resources/catalogue.h"

#include <QString>
#include <cstdint>

// The unit and lesson catalogue (gChapterName, gLessonFullTitle, ...) is resources/catalogue.h.

// What is running.
extern int16_t gChapter;
extern int16_t gLesson;
extern QString gLessonName;  // the title DispatchLesson runs
extern QString gLessonTitle; // stored by the running lesson
extern int16_t gLessonPart;  // SectionType
extern double gProblemMode;  // ProblemMode 1 to 13
extern int16_t gScreenNum;
extern int16_t gScreenCount;
extern int32_t gActivityStartTime; // seconds since midnight when the visit began
extern QString gPrevLessonPart;    // section of the previous SetupSection, as digits
extern int16_t gOurDocumentation;  // -1 while the documentation browser is being run
extern int16_t gRulesAvailable;
extern int16_t gShowRules;
extern int16_t gAutoExampleCount; // examples to show in a row before asking for another

// Seeds.
extern int16_t gProblemSeed;
extern pf::FixedArray<int16_t, 1, 5> gLessonTestSeeds;
// One-shot requests (1 = requested) that SetupSection uses and clears: the same practice problem
// again, its worked explanation, the same example again.
extern int16_t gRetryProblem;
extern int16_t gExplainProblem;
extern int16_t gReplayExample;

// Multiple choice and the counters of the current activity.
extern int16_t gChoiceCount;
// The arrangement of the answer boxes, stored by picAnswerSetParameters: layout 1 to 4, the
// lesson row of the first row of boxes, the lesson columns of the box columns, the width of a
// box in columns, its height and the gap between rows in pixels, the font of the choices and the
// y-offset of the first text in a box.
extern int16_t gChoiceLayout;
extern double gChoiceRow;
extern double gChoiceCol1;
extern double gChoiceCol2;
extern double gChoiceCol3;
extern double gChoiceWidth;
extern double gChoiceHeight;
extern double gChoiceGap;
extern QString gChoiceFontName;
extern double gChoiceFontSize;
extern double gChoiceTextYOffset;
extern int16_t gpicAnswerParamsSet; // 1 once the current screen has set the parameters
// When not 0, the font size of answer box 5 alone; the start of every screen clears it.
extern int16_t gpicAnswer5FontSize;
// What box 5 shows in place of "None of the above" (choice mode 2) when it is not blank; the
// start of every screen empties it.
extern QString gChoice5Text;
// While above 0, each wait for a practice answer gives up by itself after 0.5 s and moves on to
// a new problem (the developer's unattended run).
extern int16_t gTestingCounter;
// How many of the examples shown in a row (gAutoExampleCount) have been shown.
extern int16_t gAutoExampleNum;
// The print position of each answer box in pixels, and as a row and column of its grid.
extern pf::FixedArray<int16_t, 1, 5> gpicAnswerX;
extern pf::FixedArray<int16_t, 1, 5> gpicAnswerY;
extern pf::FixedArray<float, 1, 5> gpicAnswerCol;
extern pf::FixedArray<float, 1, 5> gpicAnswerRow;
extern int16_t gAnswerChoice;
extern int16_t gOptionChoice; // choice box picked (trig-proofs lesson)
extern int16_t gRetriedProblem;
extern int16_t gProbsAttempted;
extern int16_t gProbsCorrect;

// Lesson window flags.
extern int16_t gLessonWindowReady;
extern int16_t gContinue;
extern int16_t gReturnToMenu;
extern int16_t gRunLessonAgain;
// The moment the lesson's current wait began, on the monotonic clock
// (pf::HighResCounterSeconds): CONTINUE and the screen boxes ignore clicks within 0.1 s of it.
extern double gWaitStartTime;
extern int16_t gHideNav; // -1 hides the section bar
// One-shot skip and replay requests (-1 = requested); the lesson clears them before each wait.
extern int16_t gEndExample;
extern int16_t gEndExplanation;
extern int16_t gEndTestExplanation;
extern int16_t gBeginExample;
extern int16_t gBeginExplanation;
extern int16_t gBeginTestExplanation;
extern int16_t gDrawingSubIndex; // page of the documentation browser's drawing list

// Animation speed chosen with the lesson window's options: 1 "Slower" (0.005 s per pixel),
// 2 "Faster" (0.002), 3 "Turbo" (0).
extern int16_t gAnimSpeedOption; // its delay is gAnimDelay (text_state.h)

// Test state.
extern int16_t gInLessonTest;
extern int16_t gLessonTestProbNum;
extern int16_t gLessonTestReviewNum;
extern int16_t gLessonTestReviewExplain;
extern pf::FixedArray2<QString, 1, 5, 1, 2> gLessonTestAnswers;
extern int16_t gInChapterTest;
extern int16_t gChapterTestProbNum;
extern int16_t gChapterTestStatus;
extern int16_t gChapterTestReviewNum;
extern int16_t gChapterTestReviewExplain;
extern int16_t gChapterTestType;
extern int16_t gChapterTestNumLessons;     // lessons of the unit under test
extern int16_t gChapterTestProbsPerLesson; // 2, 3 or 4
extern int16_t gChapterTestNumProbs;       // problems in the unit test
extern pf::FixedArray2<QString, 1, 30, 1, 5> gChapterTestProbs;
extern int16_t gInDiagTest;
extern int16_t gDiagTestProbNum;
extern int16_t gDiagTestStatus; // 0 list to load, 1 questions running, 2 finished
extern int16_t gDiagTestAborted;
extern pf::FixedArray2<QString, 1, 30, 1, 4> gDiagTestProbs;
extern int32_t gDiagRecordIndex;

// Out of the lesson test: not in it, no problem, no review and no explanation asked for.
void EndLessonTestState();
// The same for the unit test (its status stays).
void EndUnitTestState();
