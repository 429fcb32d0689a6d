#pragma once
// The choices of a multiple-choice problem, checked before they are shown: a wrong choice may
// not repeat the text of another box, nor have the value of the right answer or of another
// wrong box (6·2^(6x)·ln 2 and 3·4^(3x)·ln 4 tell a student at one look that both are wrong). A
// choice that breaks a rule is drawn again through the lesson's own redraw callback, which
// draws from the same generator, so a seed still rebuilds the same problem.
//
//     kit::FiveChoices c(3, 1);                       // choice mode 3, choice 1 is right
//     c.set(1, {num(a + b), kit::Exact(a + b)});
//     c.set(2, {num(a - b), kit::Exact(a - b)});      // fixed by the numbers: never redrawn
//     const auto random = [&] { int v = kit::Draw(99, 1); return kit::Choice{num(v), v}; };
//     for (int k = 3; k <= 5; ++k)
//         c.set(k, random(), random);                 // drawn: redrawn while it breaks a rule
//     c.finish();
//     LessonUseChoices(c);                            // choices, correct and choiceMode
//
// The check looks at choices 1 to 5 in order and redraws the first wrong one that has the right
// answer's text or value, or that repeats the text or the value of an earlier wrong one; of two
// repeating choices the later one is redrawn, or the earlier one when the later one has no
// redraw. A
// choice that must be redrawn but has none is a fault of the lesson and ends the program.
//
// The choice mode (see lesson/answer_cycle.h) says how many choices the lesson gives: four in
// modes 1, -1, 2 and -2 (in 2 and -2 box 5 shows "None of the above", choice 5), five in the
// others. When "None of the above" is the right choice, give the true answer's value with
// setAnswerValue: then no box may show that value.

#include "lesson/answer_cycle.h"
#include "lesson/kit/exact.h"

#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <span>

namespace kit
{

// A choice as shown in its box (the text the box prints, markup included) and its value, if it
// has one ("Undefined" has none: it is compared by its text only).
struct Choice {
    QString text;
    std::optional<Exact> value;
    // When given, the choice's value is value / denominator, a quotient of two polynomials
    // (which Exact cannot divide out); such values are compared by cross-multiplying.
    std::optional<Exact> denominator = std::nullopt;
};

// Draws a choice again, from the same generator.
using Redraw = std::function<Choice()>;

class FiveChoices
{
  public:
    FiveChoices(double choiceMode, int correct);

    // Choices a lesson drew fit by itself (no redraws): choices[1] to choices[count()] set as
    // they are, with the true answer's value when "None of the above" is right, and checked;
    // one that breaks a rule is a fault of the lesson and ends the program.
    static FiveChoices Checked(double choiceMode, int correct, std::span<const Choice> choices,
                               std::optional<Exact> answerValue = std::nullopt);

    // Choice k (1 to the count); redraw, when given, draws it again.
    void set(int k, Choice choice, Redraw redraw = {});
    // The true answer's value when the right choice does not show it ("None of the above"),
    // over its denominator when it is a quotient.
    void setAnswerValue(Exact value, std::optional<Exact> denominator = std::nullopt);

    // The number of the first choice that breaks a rule as described above, 0 when none does.
    int offending() const;
    // Redraws until no choice breaks a rule.
    void finish();

    int count() const { return count_; }
    double choiceMode() const { return mode_; }
    int correct() const { return correct_; }
    const Choice &choice(int k) const;
    // The texts for the answer cycle (box 5 empty when the lesson gives four).
    ChoiceTexts texts() const;

  private:
    struct Entry {
        Choice choice;
        Redraw redraw;
        bool set = false;
    };
    double mode_;
    int correct_;
    int count_;
    std::array<Entry, 6> entries_;      // 1 to 5
    std::optional<Choice> answerValue_; // its text is not used

    std::optional<QString> keyText() const;
    const Choice *keyValue() const; // null when the key has no value
    bool isFaulty(int i, int &offender) const;
};

} // namespace kit
