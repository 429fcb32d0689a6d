/*
 * Passes the running activity's counts to the record writers and then zeroes them, so that no
 * problem enters two records. The chapter, lesson and start time stay as they are.
 */
#include "lesson/lesson_records.h"

#include "lesson/lesson_state.h"
#include "platform/fatal.h"
#include "records/record_writers.h"

#include <QString>

namespace
{

ActivityCounts currentActivity()
{
    return {gChapter, gLesson, gProbsAttempted, gProbsCorrect, gActivityStartTime};
}

void startCountingAgain()
{
    gProbsAttempted = 0;
    gProbsCorrect = 0;
}

} // namespace

void SavePracticeRecord()
{
    if (gProbsAttempted <= 0)
        return;
    RecordPracticeVisit(currentActivity());
    startCountingAgain();
}

void SaveTestRecord()
{
    TestKind kind = TestKind::LessonTest;
    // Exactly one of the two flags must be 1. This is checked before the count, so unclear flags
    // are reported even when no problem was attempted.
    if (gInChapterTest == 1 && gInLessonTest != 1)
        kind = TestKind::UnitTest;
    else if (!(gInLessonTest == 1 && gInChapterTest != 1))
        pf::EndWithMessage(QStringLiteral("Not clear if you are doing a test or not"));

    if (gProbsAttempted <= 0)
        return;
    RecordTest(currentActivity(), kind);
    startCountingAgain();
}

void SaveDiagnosticRecord(int32_t &index)
{
    QString chosen;
    QString correct;
    // Both strings are joined in problem order, so they correspond problem by problem.
    for (int problem = 1; problem <= 30; ++problem) {
        chosen += gDiagTestProbs(problem, 3);
        correct += gDiagTestProbs(problem, 4);
    }
    RecordDiagnosticAnswers(chosen, correct, index);
    startCountingAgain();
}
