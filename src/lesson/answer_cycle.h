#pragma once
// The answer cycle of every multiple-choice problem: show the choices in the answer boxes, wait
// for the student's click, score it. Practice answers open the feedback dialog; test answers are
// stored as letters and the last one totals and saves the test.
//
// Choice modes: 1 and -1 show four choices; 2 and -2 four choices and "None of the above" (or
// gChoice5Text) in box 5, which counts as choice 5; 3 and -3 five choices; 0 four choices and the
// lesson's own fifth choice always in box 5. A negative mode keeps the given order, a positive
// one (and 0) shuffles the first four (all five in mode 3). 4 and above behave as 0, -4 and
// below as -3.
//
// The order array says which choice stands in which box: order(i) is the choice number in box i.
// It is the lesson's work array, whose first five entries are the order (lessons also use it with
// RandomOrder to pick random items).

#include "platform/fixed_array.h"

#include <QString>

using ChoiceTexts = pf::FixedArray<QString, 1, 5>;
using ChoiceOrder = pf::FixedArray<double, 1, 41>;

// Lays out the boxes (picAnswerSetParameters must have run on this screen), fills order and
// prints each box's choice.
void picAnswerShowChoices(double mode, const ChoiceTexts &choices, ChoiceOrder &order);

// Shows the prompt and waits for a box or answer button (answer = 1 to 5), or for the lesson to
// be left or run again (answer = 0). A leave or restart the student confirmed before the wait
// began is carried out: the wait ends at once with 0.
void WaitForAnswer(double mode, double &answer);

// Scores box `chosen` against choice number `correct` (see the file comment). Practice: counts
// the attempt and opens the feedback dialog, whose option comes back in gProblemMode. Tests:
// stores the letters and moves to the next problem; the last answer totals and saves the test.
void ScoreAnswer(double chosen, double correct, const ChoiceOrder &order);

// arr(1) to arr(n): n different whole numbers from 1 to count, one random draw each.
void RandomOrder(double count, double n, ChoiceOrder &arr);

// What the last answer cycle showed and scored: the choice mode of the boxes (as the answer wait
// used it), the letters of the
// box that held the right choice and of the box picked (empty until an answer is scored). The
// tests and the lesson probe read it; the program does not.
struct AnswerCycleRecord {
    double choiceMode = 0;
    QString correctLetter;
    QString chosenLetter;
};
const AnswerCycleRecord &LastAnswerCycle();
void ClearLastAnswerCycle();
// How many answer waits have begun since the program started: a test that plays the student
// tells a new wait for an answer from the one it has answered by it. The program does not read
// it.
int AnswerWaitsBegun();

// The feedback dialog with its options only (after a worked explanation of a practice problem).
void ShowProblemOptions();
