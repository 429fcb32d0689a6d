/*
 * Turns gLessonPart into a problem mode and a seeded generator, refreshing the section bar and
 * practice line on the way. Concept screens get no seed here; examples and practice use
 * gProblemSeed, and the test sections use seeds stored per problem. The replay, retry and explain
 * requests are cleared once used, so each serves a single pass, whereas the test review numbers
 * are only read and stay set for other code to change.
 */
#include "lesson/sections.h"

#include "lesson/frm_pr.h"
#include "lesson/kit/random.h"
#include "lesson/lesson_records.h"
#include "lesson/lesson_state.h"
#include "platform/fatal.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "platform/surface.h"
#include "records/record_writers.h"

#include <QFrame>
#include <QLabel>
#include <cmath>

namespace
{

// A seed kept as text in a test's problem table.
int16_t seedFromText(const QString &text)
{
    return pf::CInt(pf::Val(text));
}

void showSectionBar(int16_t section)
{
    FrmPR &w = *frmPR;
    if (gHideNav == -1) {
        w.fraNav->hide();
        return;
    }
    w.fraNav->show();
    for (int i = 1; i <= 4; ++i) {
        // For section 2, button 2 takes image 2 and buttons 1, 3 and 4 take images 5, 7 and 8.
        // Sections 5 and 6 match no button, so all four are plain.
        const int held = i == section ? i : i + 4; // highlighted : plain
        w.picNav(i)->setPicture(w.picHoldImage(held)->picture());
        w.picNav(i)->show();
    }
}

} // namespace

void SetPracticeLine(int attempted, int correct)
{
    QLabel &line = *frmPR->lblPracticeResults;
    line.setText(QStringLiteral(" Practice Probs Attempted: %1  Correct: %2 ")
                     .arg(QString::number(attempted), QString::number(correct)));
    line.adjustSize(); // the line is sized to its text
}

namespace
{

void showPracticeLine(int16_t section)
{
    QLabel &line = *frmPR->lblPracticeResults;
    if (section != 3) {
        line.hide();
        return;
    }
    // On entry the line shows zeros whatever the counters hold; on later passes within practice it
    // shows the counters.
    const bool justEntered = gPrevLessonPart != QStringLiteral("3");
    SetPracticeLine(justEntered ? 0 : gProbsAttempted, justEntered ? 0 : gProbsCorrect);
    line.show();
}

bool isKnownMode(double mode)
{
    for (int m : {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13})
        if (mode == m)
            return true;
    return false;
}

} // namespace

bool IsProblemKindGroupA()
{
    for (int mode : {1, 2, 6, 7, 10, 11, 13})
        if (gProblemMode == mode)
            return true;
    return false;
}

void SetupSection()
{
    if (gLessonPart == 0)
        gLessonPart = 1;
    const int16_t section = gLessonPart;

    // Leaving the practice section records the visit and starts the counters again.
    if (section != 3 && gPrevLessonPart == QStringLiteral("3"))
        SavePracticeRecord();

    showSectionBar(section);
    showPracticeLine(section);
    if (section != 4) {
        frmPR->lblTestProbNo1->hide();
        frmPR->lblTestProbNo2->hide();
    }
    // Must follow the record and the practice line, which both compare the section with the one of
    // the previous pass.
    gPrevLessonPart = QString::number(section);

    switch (section) {
    case 1:
        gProblemMode = 9; // the clock seed of the lesson's prologue stays
        // A screen number already set is kept, so the pass opens at that screen.
        if (gScreenNum == 0)
            gScreenNum = 1;
        break;
    case 2:
        gProblemMode = 4;
        // A replay keeps the old seed and so rebuilds the same example.
        if (gReplayExample != 1)
            NewProblemSeed();
        SeedRandom(gProblemSeed);
        gReplayExample = 0;
        break;
    case 3:
        // Retry and explanation both reuse the seed of the problem just shown; without either
        // request a new one is drawn.
        if (gRetryProblem == 1) {
            if (gExplainProblem == 1) // the two requests exclude each other
                pf::EndProgram();
            gProblemMode = 1;
        } else if (gExplainProblem == 1) {
            gProblemMode = 3;
            frmPR->lblPracticeResults->hide();
        } else {
            NewProblemSeed();
            gProblemMode = 2;
        }
        SeedRandom(gProblemSeed);
        gRetryProblem = 0;
        gExplainProblem = 0;
        break;
    case 4:
        // A review number below 1 means the test is still being taken, so the seed comes from the
        // current problem instead of the reviewed one.
        if (gLessonTestReviewNum < 1) {
            SeedRandom(gLessonTestSeeds(gLessonTestProbNum));
            gProblemMode = 6;
        } else {
            SeedRandom(gLessonTestSeeds(gLessonTestReviewNum));
            gProblemMode = gLessonTestReviewExplain == 1 ? 8 : 7;
        }
        break;
    case 5: {
        const bool review = gChapterTestReviewNum >= 1;
        const int16_t row = review ? gChapterTestReviewNum : gChapterTestProbNum;
        int16_t seed = seedFromText(gChapterTestProbs(row, 2));
        SeedRandom(seed);
        gProblemMode = !review ? 10 : gChapterTestReviewExplain == 1 ? 12 : 11;
        break;
    }
    case 6: {
        gProblemMode = 13;
        int16_t seed = seedFromText(gDiagTestProbs(gDiagTestProbNum, 2));
        SeedRandom(seed);
        break;
    }
    default:
        pf::EndProgram();
    }

    if (!isKnownMode(gProblemMode))
        pf::EndProgram();
}

void NewProblemSeed()
{
    // SeedRandom leaves the generator on a sequence fixed by the old seed; without the clock the
    // next seed would follow from it.
    pf::RandomizeFromClock();
    gProblemSeed = kit::DrawSeed();
}

void SeedRandom(int16_t &seed)
{
    // As in Visual Basic, the negative argument first brings the generator to a fixed state;
    // Randomize alone would let earlier draws affect the sequence.
    pf::Rnd(-2.0f);
    pf::Randomize(seed);
}
