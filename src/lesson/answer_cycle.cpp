/*
 * Takes a multiple-choice problem from drawing to scoring, linked by the lesson globals and the
 * caller's order array. Showing the choices fills the order array and prints the boxes; waiting
 * runs the event loop until a box number or a leave or restart flag turns up; scoring looks the
 * box number up in the same array, so the array must not change in between. A wait that returned 0
 * has no box to score. Scoring resets gChoiceCount, which the next wait reads to tell whether
 * boxes were laid out.
 */
#include "lesson/answer_cycle.h"

#include "lesson/sections.h"

#include "engine/text/text_macros.h"
#include "engine/text/utilities.h"
#include "lesson/answer_boxes.h"
#include "lesson/diagnostic_test.h"
#include "lesson/frm_correct.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_records.h"
#include "lesson/lesson_state.h"
#include "lesson/test_forms.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/fatal.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "platform/surface.h"
#include "records/record_writers.h"

#include <QLabel>
#include <cmath>

namespace
{

const QString kLetters = QStringLiteral("ABCDE");
AnswerCycleRecord gLastCycle;
int gAnswerWaitsBegun = 0;
// Matches the upper bound of ChoiceOrder, so RandomOrder can draw from at most 41 items.
constexpr int kPoolSize = 41;

int16_t boxesFor(double mode)
{
    return std::fabs(mode) == 1 ? 4 : 5;
}

// Box i's choice, printed as the parameters' font asks, raised characters as exponents.
void printChoice(int16_t i, const QString &text)
{
    if (gChoiceFontSize != 20 || gChoiceFontName != QStringLiteral("Courier New"))
        picAnswerSetFont(i, gChoiceFontName, -1, pf::CInt(gChoiceFontSize));
    // Has to follow the general font call, since box 5's own size replaces the one set there; 0
    // means it has none.
    if (i == 5 && gpicAnswer5FontSize != 0)
        picAnswerSetFontSize(i, gpicAnswer5FontSize);
    picAnswerLocatePixel(i, 12, 55);
    picAnswerkbPrintExponentExpression(i, ExponentCharsToCarets(text), 14);
}

void finishAnswer()
{
    // A count of 0 makes the next WaitForAnswer work out the number of boxes from its mode.
    gChoiceCount = 0;
    frmPR->lblSelect->hide();
}

QString correctLetter(double correct, const ChoiceOrder &order);
QString chosenLetter(double chosen);

void scorePractice(double chosen, double correct, const ChoiceOrder &order)
{
    gLastCycle.correctLetter = correctLetter(correct, order);
    gLastCycle.chosenLetter = chosenLetter(chosen);
    // The click is a box number and correct is a choice number, so the order array translates.
    // With order(3) = 1 and correct = 1, a click on box 3 is right and both letters are "C".
    const bool right = order(pf::CInt(chosen)) == correct;
    // Read before the dialog opens, because the dialog's option comes back in the same
    // gProblemMode. A retried problem leaves both counts unchanged.
    gRetriedProblem = gProblemMode == 1 ? 1 : 0;
    if (gRetriedProblem == 0) {
        if (right)
            ++gProbsCorrect;
        ++gProbsAttempted;
        SetPracticeLine(gProbsAttempted, gProbsCorrect);
    }

    FrmCorrect form(frmPR);
    form.picResult->show();
    form.lblInfo1->show();
    form.lblInfo2->show();
    form.lblInfo1->setText(QStringLiteral("Your answer is:"));
    if (right) {
        form.picResult->setPicture(form.picCorrect->picture());
        form.lblInfo2->setText(QStringLiteral("Correct"));
        forms::SetForeColour(form.lblInfo2, QColor(0, 0, 255));
    } else {
        form.picResult->setPicture(form.picIncorrect->picture());
        form.lblInfo2->setText(QStringLiteral("Incorrect"));
        forms::SetForeColour(form.lblInfo2, QColor(255, 0, 0));
    }
    pf::ShowModal(&form);
    finishAnswer();
}

// The letters of the box that holds the right choice and of the box clicked.
QString correctLetter(double correct, const ChoiceOrder &order)
{
    for (int i = 1; i <= 5; ++i)
        if (order(i) == correct)
            return kLetters.mid(i - 1, 1);
    pf::EndProgram(); // the right choice stands in no box
}

QString chosenLetter(double chosen)
{
    return kLetters.mid(pf::CInt(chosen) - 1, 1);
}

} // namespace

void picAnswerShowChoices(double mode, const ChoiceTexts &choices, ChoiceOrder &order)
{
    // Set before picAnswerLayout, which shows and badges boxes 1 to gChoiceCount.
    gChoiceCount = boxesFor(mode);
    gLastCycle.choiceMode = mode;
    if (gpicAnswerParamsSet != 1)
        pf::EndWithMessage(QStringLiteral("SUB picAnswerSetParameters was not called"));
    picAnswerLayout();

    // The identity order comes first, so negative modes keep it and box 5 keeps choice 5 when only
    // four are shuffled.
    for (int i = 1; i <= 5; ++i)
        order(i) = i;
    if (mode >= 0)
        RandomOrder(mode == 3 ? 5 : 4, mode == 3 ? 5 : 4, order);

    for (int16_t i = 1; i <= 4; ++i)
        printChoice(i, choices(pf::CInt(order(i))));
    if (std::fabs(mode) == 1)
        return;

    if (std::fabs(mode) == 2) {
        picAnswerLocatePixel(5, 12, 55);
        picAnswerSetFont(5, QStringLiteral("Times New Roman"), -1, 18);
        if (gpicAnswer5FontSize != 0)
            picAnswerSetFontSize(5, gpicAnswer5FontSize);
        // Trimming only decides whether the text is blank; a text that is used is printed with its
        // spaces.
        const QString text =
            gChoice5Text.trimmed().isEmpty() ? QStringLiteral("None of the above") : gChoice5Text;
        picAnswerkbPrint(5, text);
        picAnswerRestorePelkoFont(5);
        return;
    }
    printChoice(5, choices(pf::CInt(order(5))));
}

void WaitForAnswer(double mode, double &answer)
{
    if (gChoiceCount == 0)
        gChoiceCount = boxesFor(mode);
    // Lessons that fill their own boxes never call picAnswerShowChoices: the wait names the mode.
    gLastCycle.choiceMode = mode;
    frmPR->lblSelect->show();
    // A leave or restart the student has already confirmed while the problem was being drawn
    // stays set: the wait then ends at once and the lesson carries it out.
    gAnswerChoice = 0;
    ++gAnswerWaitsBegun;

    // A positive gTestingCounter makes the wait press navigation picture 3 by itself, one count
    // per wait, unless a leave or restart is already pending.
    if (gTestingCounter > 0 && gReturnToMenu == 0 && gRunLessonAgain == 0) {
        Delay(0.5);
        --gTestingCounter;
        frmPR->picNav_Click(3);
    }

    while (gAnswerChoice == 0 && gRunLessonAgain == 0 && gReturnToMenu == 0)
        pf::WaitForEvents();
    // A leave or restart wins over a box picked in the same round of events, so the answer is 0
    // even when gAnswerChoice is set.
    answer = gReturnToMenu != 0 || gRunLessonAgain != 0 ? 0 : gAnswerChoice;
}

void ScoreAnswer(double chosen, double correct, const ChoiceOrder &order)
{
    const int tests = (gInChapterTest == 1) + (gInLessonTest == 1) + (gInDiagTest == 1);
    if (tests > 1)
        pf::EndWithMessage(QStringLiteral("Not clear if you are doing a test or not"));
    if (tests == 0) {
        scorePractice(chosen, correct, order);
        return;
    }

    const QString right = correctLetter(correct, order);
    const QString picked = chosenLetter(chosen);
    gLastCycle.correctLetter = right;
    gLastCycle.chosenLetter = picked;
    if (gInLessonTest == 1) {
        gLessonTestAnswers(gLessonTestProbNum, 1) = right;
        gLessonTestAnswers(gLessonTestProbNum, 2) = picked;
        finishAnswer();
        ++gLessonTestProbNum;
        // The number has already moved on, so 6 means the fifth and last answer is stored.
        if (gLessonTestProbNum == 6) {
            gProbsAttempted = 5;
            gProbsCorrect = 0;
            for (int i = 1; i <= 5; ++i)
                if (gLessonTestAnswers(i, 1) == gLessonTestAnswers(i, 2))
                    ++gProbsCorrect;
            SaveTestRecord();
        }
    } else if (gInChapterTest == 1) {
        gChapterTestProbs(gChapterTestProbNum, 3) = right;
        gChapterTestProbs(gChapterTestProbNum, 4) = picked;
        finishAnswer();
        ++gChapterTestProbNum;
        if (gChapterTestProbNum > gChapterTestNumProbs) {
            gProbsAttempted = gChapterTestNumProbs;
            // Status 3 is what makes RunUnitTest open the results form.
            gChapterTestStatus = 3;
            gProbsCorrect = 0;
            for (int i = 1; i <= gChapterTestNumProbs; ++i)
                if (gChapterTestProbs(i, 3) == gChapterTestProbs(i, 4))
                    ++gProbsCorrect;
            SaveTestRecord();
        }
    } else {
        // The columns are the other way round from the unit test: 3 holds the letter picked and 4
        // the right one.
        gDiagTestProbs(gDiagTestProbNum, 3) = picked;
        gDiagTestProbs(gDiagTestProbNum, 4) = right;
        finishAnswer();
        ++gDiagTestProbNum;
        if (gDiagTestProbNum > gDiagTestNumProbs) {
            gDiagTestStatus = 2;
            SaveDiagnosticRecord(gDiagRecordIndex);
        }
    }
}

void RandomOrder(double count, double n, ChoiceOrder &arr)
{
    if (n > count)
        pf::EndProgram();
    pf::FixedArray<double, 1, kPoolSize> pool;
    for (int i = 1; i <= pf::CInt(count); ++i)
        pool(i) = i;
    // Draws without replacement: take entry r, then close the gap so that the unused numbers fill
    // the front of the pool. With count 4 and a first u of 0.6, r = 1 + floor(2.4) = 3, so arr(1)
    // = 3 and the pool is left as 1, 2, 4.
    for (int k = 1; k <= pf::CInt(n); ++k) {
        const int remaining = pf::CInt(count) - k + 1;
        const float u = pf::Rnd();
        const int r = 1 + static_cast<int>(std::floor(u * static_cast<float>(remaining)));
        arr(k) = pool(r);
        for (int j = r; j < remaining; ++j)
            pool(j) = pool(j + 1);
    }
}

const AnswerCycleRecord &LastAnswerCycle()
{
    return gLastCycle;
}

int AnswerWaitsBegun()
{
    return gAnswerWaitsBegun;
}

void ClearLastAnswerCycle()
{
    // Resets the record alone; the count of waits begun runs on.
    gLastCycle = AnswerCycleRecord{};
}

void ShowProblemOptions()
{
    // The practice feedback form without its verdict; no attempt is counted here.
    FrmCorrect form(frmPR);
    form.picResult->hide();
    form.lblInfo1->hide();
    form.lblInfo2->hide();
    // The explanation it follows stays in view, to its last line.
    PlaceClearOfTheProblem(&form);
    pf::ShowModal(&form);
}
