#pragma once
// What the integration lessons of unit 4 share: answers written as terms c x^p with a whole or
// fractional coefficient, the statement line that opens every problem, and the way their own
// answer boxes print those terms and "None of the above".

#include "lesson/kit/kit.h"
#include "lesson/lesson_template.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace IntegrationTerms
{

// The term (num / den) x^power of an answer.
struct Term {
    int num = 1;
    int den = 1;
    int power = 1;
    friend bool operator==(const Term &, const Term &) = default;
};

// The term with its coefficient in lowest terms (the power is unchanged).
Term Reduced(Term t);

// The numerator as a box prints it, in caret markup: the coefficient's numerator unless it is 1,
// then x and the raised power unless it is 1 ("3x^4^", "x^2^", "2x").
QString NumeratorText(const Term &t);
// The denominator, or nothing when it is 1.
QString DenominatorText(const Term &t);

// An answer t1 + t2 + ... + C: its text (each term "numerator/denominator" or the numerator
// alone, joined by " + ", with " + C") and its value without the constant.
kit::Choice ChoiceOf(const std::vector<Term> &terms);

// The choices of a problem whose box 5 is "None of the above", checked by the kit (a fault of
// the lesson ends the program): boxes 1 to 4 show choices 1 to 4, no two alike and none a wrong
// box with the value of `answer`.
void CheckChoices(const std::array<std::vector<Term>, 6> &choices, int correct,
                  const std::vector<Term> &answer);

// A move of the fine engine at the lessons' usual speed (100).
kit::Move Slide(double row, double col, double width, double height, kit::Direction direction,
                double distance, double erase);

// "Evaluate the following integral:" on the statement row, from column 1.
void PrintEvaluatePrompt(double row);

// Box `box` shows the terms from row 1.9, column `col` of its grid, each a stacked fraction
// (its numerator carrying the power of x) or the numerator alone, then "C": joined by " + ",
// or with `halfColumnPlus` by a "+" half a column from each side.
void PrintTermsInBox(int16_t box, double col, const std::vector<Term> &terms,
                     bool halfColumnPlus = false);

// The white wiper box of a worked solution from row 19.5, the window's width and 5.5 rows high,
// shown and wiped.
void OpenExplanationBox();
// The wiper box wiped, then s word-wrapped into it.
void Explain(const QString &s);

// The light cyan of the rule boxes.
int32_t RuleBoxColour();

// Box 5: "None of" and "the above" in Times New Roman bold 18 at rows 1.3 and 2.5 from column
// `col`, and the box's own font back.
void PrintNoneOfTheAbove(double col);

// The order of boxes 1 to 4 (four draws) and box 5 last: order[k] is the choice box k shows.
std::array<int, 6> DrawBoxOrder();

// Choices of one term each, as sums.
std::array<std::vector<Term>, 6> OneTermEach(const std::array<Term, 6> &choices);

// The lessons whose answer boxes show sums of terms and "None of the above".
class TermChoicesLesson : public LessonTemplate
{
  protected:
    // Where the boxes go (layout 2 from row 14, 75 pixels high and 15 apart) and how they print.
    struct Boxes {
        double col1, col2, width; // the two box columns and the boxes' width
        double textCol;           // the terms' first column inside a box
        bool halfColumnPlus;      // "+" half a column from each side, not " + "
        double noneCol;           // the column of "None of the above"
    };
    // Checks the choices with the kit, shows choices[order[k]] in box k, "None of the above" in
    // box 5, and waits for the answer (or shows the review).
    void AskTermChoices(const std::array<std::vector<Term>, 6> &choices,
                        const std::array<int, 6> &boxOrder, int rightChoice,
                        const std::vector<Term> &answer, const Boxes &boxes);
};

} // namespace IntegrationTerms
