#pragma once
// What comes before every call of a lesson's procedure, for the dispatcher and for whatever else
// runs passes of a lesson (the lesson probe).

// The lesson window's drawing cleared, its answer buttons, answer boxes and prompt hidden, and
// the pass's flags (gChoiceCount, gRunLessonAgain, gDelayActive) back at 0.
void BeginLessonPass();
