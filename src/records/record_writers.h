#pragma once
// The activity record writers: one record per practice visit and per test.

#include <QString>
#include <cstdint>

// What an activity leaves to record, as the lesson that ran it gives it.
struct ActivityCounts {
    int16_t unit = 0; // the unit's and the lesson's rows in the catalogue
    int16_t lesson = 0;
    int attempted = 0;
    int correct = 0;
    int32_t startSeconds = 0; // when the activity began, in seconds since midnight
};
enum class TestKind { LessonTest, UnitTest };

// Records a practice visit and returns the lesson's progress code afterwards, which the
// lesson-status grid now holds. Nothing is recorded, and an empty text returned, when no
// problem was attempted. For a logged-in student the code changes only when the record was
// saved (the menu shows only what was saved), and not at all after a login that found the
// records file unusable; so for a test below.
QString RecordPracticeVisit(const ActivityCounts &visit);
// Records a lesson test or unit test and returns the lesson's progress code afterwards (an
// empty text, and nothing recorded, when no problem was attempted).
QString RecordTest(const ActivityCounts &test, TestKind kind);
// Records the diagnostic test's answers, the chosen and the right letters of its 30 questions,
// over record `index`, or appends when index is -1.
void RecordDiagnosticAnswers(const QString &chosen, const QString &correct, int32_t &index);

// The minutes an activity begun at `startSeconds` (seconds since midnight) has taken at `now`:
// whole minutes plus one, across midnight, 999 at most.
int16_t ActivityMinutes(double now, int32_t startSeconds);

// The 25-character activity record of the current student with the given fields; unit and
// lesson already carry their test marks. Counts above 999 are stored as 999.
QString BuildActivityRecord(int unitField, int lessonField, int attempted, int correct,
                            int minutes);
