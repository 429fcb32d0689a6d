#pragma once
// What the Product Rule and Quotient Rule lessons share besides the polynomial codes: the
// factors their problems are built from, the heading box of their concept screens and the wipe
// that starts each step of their worked solutions.

#include "lesson/answer_cycle.h"
#include "lesson/lesson_template.h"

#include <QString>

namespace RuleLessons
{

// The frame both lessons share: three concept screens, each under its heading, and problems
// whose four boxes and "None of the above" are polynomials or quotients of them.
class RuleLesson : public LessonTemplate
{
  protected:
    int16_t screenCount() const override { return 3; }
    void conceptScreen(int16_t k) override;

    // The heading of every concept screen, and the screens themselves (the heading drawn).
    virtual QString screenTitle() const = 0;
    virtual void ConceptScreen1() = 0;
    virtual void ConceptScreen2() = 0;
    virtual void ConceptScreen3() = 0;

    // Shows texts 1 to 4 in boxes A to D, boxWidth columns wide from row 12, and "None of the
    // above" in box E, and waits for the answer. codes are the polynomials that tell the boxes'
    // values apart (the choices' own values, or their numerators over one denominator); when
    // the right choice is 5 its code is the true answer no box may show.
    void ShowRuleChoices(const ChoiceTexts &texts, const ChoiceTexts &codes, double rightChoice,
                         double boxWidth);

    // The steps every worked solution of the two lessons has, each ending with its wait.
    // After the statement: the line under it, the wiper box at the bottom and its first
    // sentence.
    void BeginWorkedSolution();
    // "Let's simplify the two products:" and the two products worked out in the wiper box, each
    // written "(a)(b) = ab".
    void SimplifyProducts(const QString &a, const QString &b, const QString &ab, const QString &c,
                          const QString &d, const QString &cd);
    // The like terms combined, and the final answer in the wiper box and on row 14.5 of the
    // window from column col, shown inverted after its "= ".
    void ShowFinalAnswer(const QString &answer, double col);
};

// A factor u or v: the degree (1 or 2, one draw), then a + bx or a + cx^2, each coefficient
// from -5 to 5 and drawn again while it is 0; a quadratic spends one draw on its x term, which
// stays 0. As a polynomial code.
QString DrawFactor();

// The title of a concept screen in Times New Roman bold 18, black on pale cyan, in comment box 1
// at row 2, column 1, 21 columns by 1.3 rows.
void ScreenHeading(const QString &title);

// The wiper box wiped, then s word-wrapped into it.
void WipeThenWrite(const QString &s);

} // namespace RuleLessons
