/*
 * Holds the one shared copy of the lesson context, with the values it has before a lesson has run.
 * Because these are globals, they outlive the exception that ends a pass, and that is how one pass
 * tells the next what to do. The two functions at the end take a test's progress back to none.
 */
#include "lesson/lesson_state.h"

int16_t gChapter = 0;
int16_t gLesson = 0;
QString gLessonName;
QString gLessonTitle;
int16_t gLessonPart = 0;
// Stored as a double but compared with whole numbers: 3, 4, 8 and 12 lead to a worked solution,
// and 9 gives a plain wait without skip or replay requests.
double gProblemMode = 0;
// The concept screens start from this number, so it must lie between 1 and the lesson's screen
// count by then.
int16_t gScreenNum = 0;
int16_t gScreenCount = 0;
int32_t gActivityStartTime = 0;
QString gPrevLessonPart;
int16_t gOurDocumentation = 0;
int16_t gRulesAvailable = 0;
int16_t gShowRules = 0;
int16_t gAutoExampleCount = 0;

int16_t gProblemSeed = 0;
pf::FixedArray<int16_t, 1, 5> gLessonTestSeeds;
int16_t gRetryProblem = 0;
int16_t gExplainProblem = 0;
int16_t gReplayExample = 0;

int16_t gChoiceCount = 0;
int16_t gChoiceLayout = 0;
double gChoiceRow = 0;
double gChoiceCol1 = 0;
double gChoiceCol2 = 0;
double gChoiceCol3 = 0;
double gChoiceWidth = 0;
double gChoiceHeight = 0;
double gChoiceGap = 0;
QString gChoiceFontName = QStringLiteral("Courier New");
double gChoiceFontSize = 20;
double gChoiceTextYOffset = 0;
int16_t gpicAnswerParamsSet = 0;
pf::FixedArray<int16_t, 1, 5> gpicAnswerX;
pf::FixedArray<int16_t, 1, 5> gpicAnswerY;
pf::FixedArray<float, 1, 5> gpicAnswerCol;
pf::FixedArray<float, 1, 5> gpicAnswerRow;
int16_t gAnswerChoice = 0;
int16_t gOptionChoice = 0;
int16_t gRetriedProblem = 0;
int16_t gProbsAttempted = 0;
int16_t gProbsCorrect = 0;

int16_t gLessonWindowReady = 0;
int16_t gContinue = 0;
int16_t gReturnToMenu = 0;
int16_t gRunLessonAgain = 0;
double gWaitStartTime = 0;
int16_t gHideNav = 0;
int16_t gEndExample = 0;
int16_t gEndExplanation = 0;
int16_t gEndTestExplanation = 0;
int16_t gBeginExample = 0;
int16_t gBeginExplanation = 0;
int16_t gBeginTestExplanation = 0;
int16_t gDrawingSubIndex = 0;

int16_t gAnimSpeedOption = 1;

int16_t gInLessonTest = 0;
int16_t gLessonTestProbNum = 0;
int16_t gLessonTestReviewNum = 0;
int16_t gLessonTestReviewExplain = 0;
pf::FixedArray2<QString, 1, 5, 1, 2> gLessonTestAnswers;
int16_t gInChapterTest = 0;
int16_t gChapterTestProbNum = 0;
int16_t gChapterTestStatus = 0;
int16_t gChapterTestReviewNum = 0;
int16_t gChapterTestReviewExplain = 0;
int16_t gChapterTestType = 0;
int16_t gChapterTestNumLessons = 0;
int16_t gChapterTestProbsPerLesson = 0;
int16_t gChapterTestNumProbs = 0;
pf::FixedArray2<QString, 1, 30, 1, 5> gChapterTestProbs;
int16_t gInDiagTest = 0;
int16_t gpicAnswer5FontSize = 0;
QString gChoice5Text;
int16_t gTestingCounter = 0;
int16_t gAutoExampleNum = 0;
int16_t gDiagTestProbNum = 0;
int16_t gDiagTestStatus = 0;
int16_t gDiagTestAborted = 0;
// Column 3 holds the chosen answer and column 4 the correct one, as SaveDiagnosticRecord reads
// them.
pf::FixedArray2<QString, 1, 30, 1, 4> gDiagTestProbs;
int32_t gDiagRecordIndex = -1;

// The seeds and stored answers are kept.
void EndLessonTestState()
{
    gInLessonTest = 0;
    gLessonTestProbNum = 0;
    gLessonTestReviewNum = 0;
    gLessonTestReviewExplain = 0;
}

void EndUnitTestState()
{
    gInChapterTest = 0;
    gChapterTestProbNum = 0;
    gChapterTestReviewNum = 0;
    gChapterTestReviewExplain = 0;
}
