#pragma once
// The lesson "The Slope of a Line": the slope as the change in y over the change in x, two
// concept screens, and two kinds of problem with their worked solutions: kind 0 asks for the
// slope of a line drawn through two points, kind 2 gives the slope and asks for the coordinate
// written as a.
//
// The problem side is open to the tests: a problem and its choices are drawn from the random
// generator in a fixed order, so that a seed rebuilds the same problem for a retry, its
// explanation and a test review.

#include "lesson/answer_cycle.h"
#include "platform/fixed_array.h"

#include <QString>

namespace The_Slope_of_a_Line
{

// One pass of the lesson, called by the dispatcher.
void RunLesson();

struct SlopeProblem {
    double problemKind = 0;                   // 0 (the slope of the drawn line) or 2 (find a)
    pf::FixedArray<double, 0, 30> coordValue; // 1 to 4: x1, y1, x2, y2
    pf::FixedArray<QString, 0, 30> coordText; // their texts; in kind 2 the hidden one is "a"
    double slopeValue = 0;                    // (y2 - y1) / (x2 - x1)
    QString slopeText;                        // SlopeFractionText of the slope
    QString answerText;                       // the text of the right choice
    double hiddenCoord = 0;                   // kind 2: 1 x1, 2 y1, 3 x2, 4 y2
};

struct SlopeChoices {
    ChoiceTexts choiceText;   // 1 to 4 the choices; box 5 always reads "None of the above"
    double correctChoice = 0; // 1, or 5 when "None of the above" is right
};

// A value as a whole number or a fraction in lowest terms with a denominator up to 10 ("2",
// "-3/7", "7/2"), else as a decimal.
QString SlopeFractionText(double v);

// Draws a problem from the random generator (the kind, then the points, then in kind 2 the
// hidden coordinate).
SlopeProblem DrawSlopeProblem();

// Draws the choices of a problem: the "None of the above" draw, the distractors, the
// replacements of duplicates. order is the lesson's work array (kind 2 picks its distractors
// into it).
SlopeChoices MakeSlopeChoices(const SlopeProblem &p, ChoiceOrder &order);

// A change written out, "later - earlier": "3+4" for 3 and -4, "-1-2" for -1 and 2, "a+4",
// "5-a". A negative earlier value that is not "a" is written with "+" and its digits only.
QString WrittenChange(const QString &laterText, const QString &earlierText, double earlierValue);

} // namespace The_Slope_of_a_Line
