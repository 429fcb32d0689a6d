/*
 * Teaches the derivative of a product: it animates the derivation from the limit definition, then
 * poses multiple-choice problems with a worked solution. RunLesson, reached through the
 * registration at the end, hands control to the RuleLesson base, whose virtual methods Lesson
 * overrides. MakeProductProblem fills a ProductProblem with polynomial codes and printable texts,
 * and MakeProductChoices builds on those codes, so they run in that order. The worked solution
 * repeats the same draws instead of reusing an earlier result. The derivation works with fixed
 * grid coordinates, each step relying on what the previous one left on the screen.
 */
#include "lessons/unit2/Product_Rule.h"

#include "engine/boxes/notes_gallery.h"
#include "engine/boxes/symbol_font.h"
#include "engine/boxes/wiper_box.h"
#include "engine/graphics/arrows.h"
#include "engine/graphics/cell_drawing.h"
#include "engine/graphics/path_animation.h"
#include "engine/text/draw_target.h"
#include "engine/text/fractions.h"
#include "engine/text/grid.h"
#include "engine/text/text_macros.h"
#include "engine/text/text_state.h"
#include "engine/text/utilities.h"
#include "engine/text/word_wrap.h"
#include "lesson/answer_boxes.h"
#include "lesson/dispatcher.h"
#include "lesson/kit/kit.h"
#include "lesson/lesson_template.h"
#include "lessons/unit2/derivative_rules.h"
#include "lessons/unit2/polynomial_codes.h"
#include "lessons/unit2/rule_lessons.h"
#include "platform/colors.h"
#include "platform/fixed_array.h"

namespace Product_Rule
{

namespace
{

using namespace PolynomialCodes;

// Grid text goes back to white after a cyan passage, and wiper box text goes back to black after a
// red one; a step that skips this would colour the text after it.
constexpr int32_t kWhite = pf::vbWhite;
constexpr int32_t kBlack = pf::vbBlack;
constexpr int32_t kRed = pf::vbRed;
constexpr int32_t kCyan = pf::vbCyan;
constexpr int32_t kBlue = pf::vbBlue;

// Delta, and Delta x.
const QString kDelta = QString(QChar(127));
// Must stay below kDelta: objects at namespace scope in one source file are initialized in the
// order of their definitions, and this one reads kDelta.
const QString kDeltaX = kDelta + QLatin1Char('x');

// The lesson's screens. An object lasts for one call of RunLesson, and its problem and its worked
// solution share p_ and statementRow_, which both set before ShowProductProblem reads them.
class Lesson final : public RuleLessons::RuleLesson
{
  protected:
    QString title() const override { return kTitle; }
    QString screenTitle() const override
    {
        return QStringLiteral("The Derivative of y = u(x)v(x)");
    }

    // Draws u and v, shows the statement, then derives the choices from the same codes.
    // MakeProductChoices reads factor(1) to factor(4), so it can't come before MakeProductProblem.
    void problem() override
    {
        MakeProductProblem(p_);
        statementRow_ = 7;
        ShowProductProblem();
        MakeProductChoices(p_);
        ChoiceTexts texts;
        // The fifth text stays unset because that box reads "None of the above"; its code still
        // goes along in p_.choices.
        for (int i = 1; i <= 4; ++i)
            texts(i) = PolyToText(p_.choices(i));
        ShowRuleChoices(texts, p_.choices, p_.correct, 25);
    }

    void workedSolution() override;

  private:
    // Prints the statement from the codes in factor(1) and factor(2). PolyToText gives exponents
    // as special characters, and ExponentCharsToCarets turns them into the caret marks that
    // WordWrap is given elsewhere, so the conversion has to wrap the whole string.
    void ShowProductProblem()
    {
        LessonLocate(4.5, 1);
        kbPrint(QStringLiteral("Find dy/dx given the following:"));
        LessonLocate(statementRow_, 4);
        WordWrap(ExponentCharsToCarets(QStringLiteral("y = (") + PolyToText(p_.factor(1)) +
                                       QStringLiteral(")") + kit::kTimesDot + QStringLiteral("(") +
                                       PolyToText(p_.factor(2)) + QStringLiteral(")")));
    }

    // A block of the derivation slides at speed 100, its trail erased.
    void Slide(double row, double col, double width, double height, kit::Direction direction,
               double distance)
    {
        // The cast is needed because turning a run-time enum value into a double inside braces is
        // a narrowing conversion, which C++ rejects. The calls that write kit::Down directly pass
        // a constant, which is allowed. No speed is named here, so the default applies.
        LessonMoveFine({.row = row,
                        .col = col,
                        .width = width,
                        .height = height,
                        .direction = double(direction),
                        .distance = distance,
                        .erase = 1});
    }

    // One of the two fractions of the derivation read as the derivative of f(x): the brace under
    // the fraction at braceRow with df/dx under it, then df/dx rises into the fraction's place
    // and the lim in front of it (rows limTop to limTop + 2, columns 5 to limRight) is erased.
    void FractionBecomesDerivative(QChar f, const QString &which, double braceRow, double limTop,
                                   float limRight)
    {
        RuleLessons::WipeThenWrite(QStringLiteral("From the definition of the derivative of ") + f +
                                   QStringLiteral("(x), we can re-write the ") + which +
                                   QStringLiteral(" fraction."));
        LessonContinue();
        // Both callers have the fraction in columns 14 to 27 by now, from "[" to "]", which is why
        // the brace and the sliding block start at column 14 and are 14 wide. If an earlier slide
        // changes, these numbers must follow.
        Bracket(braceRow, 14, 14, 3);
        LessonLocate(braceRow + 2, 20);
        PrintFraction(QStringLiteral("d") + f, QStringLiteral("dx"), 0, 0, 0.2);
        LessonContinue();
        // The block starts 0.8 row above the text of df/dx and rises 4 rows. For the second
        // fraction braceRow is 14: df/dx is printed at row 16, and the block goes from row 15.2 to
        // 11.2, the numerator's row, covering the old fraction.
        Slide(braceRow + 1.2, 14, 14, 3, kit::Up, 4);
        // Erasing here means painting over in kBlue. The limit has been taken once the fraction is
        // a derivative, so the lim in front of it has to go.
        kbDrawBoxFilled(limTop, 5, limTop + 2, limRight, kBlue);
    }

    void ConceptScreen1() override;
    void ConceptScreen2() override;
    void ConceptScreen3() override;
    void PutTheProductIntoTheNumerator();
    void SplitIntoTwoFractions();
    void FactorOutTheCommonTerms();
    void SplitTheLimit();
    void SecondFractionBecomesDuDx();
    void FirstFractionBecomesDvDx();
    void FrameTheProductRule();

    // Filled anew by problem and by workedSolution, so neither depends on the other having run.
    ProductProblem p_;
    // Grid row of the "y = ..." line: 7 on the problem screen, 6.5 in the worked solution, which
    // needs the rows below for its steps.
    double statementRow_ = 0;
};

// Rebuilds the problem with the same two calls in the same order as problem, then goes from the
// general form to the terms u, v, du/dx and dv/dx, puts them into the rule and expands. The wiper
// box carries the explanation while the results collect on the grid.
void Lesson::workedSolution()
{
    MakeProductProblem(p_);
    statementRow_ = 6.5;
    ShowProductProblem();
    // Needed here for finalAnswer, which the last step prints; the five choices themselves are not
    // used by this method.
    MakeProductChoices(p_);
    BeginWorkedSolution();

    RuleLessons::WipeThenWrite(QStringLiteral("We see that we have the following form:"));
    wbLocate(2.9, 13);
    wbWordWrap(QStringLiteral("\\ry = u(x)v(x)\\z"));
    wbLocate(4.7, 1);
    wbWordWrap(QStringLiteral("where: u(x) = ") + p_.uText + QStringLiteral(", v(x) = ") +
               p_.vText);
    LessonContinue();

    RuleLessons::WipeThenWrite(
        QStringLiteral("Since y = u(x)v(x), we can use the general rule for the derivative of "
                       "a product, shown above."));
    // The 1 that comes first is the number by which the image is shown here and hidden again
    // further down.
    picGalleryImagePrepare(1, 29, 14.2f, 23, 1);
    picGalleryImageShow(1);
    LessonContinue();

    RuleLessons::WipeThenWrite(
        QStringLiteral("In order to calculate the derivative, we will need to determine these "
                       "terms:"));
    wbSetColor(kRed);
    wbLocate(4, 5);
    wbWordWraps(QStringLiteral("u, v, "));
    wbPrintFraction2(QStringLiteral("du"), QStringLiteral("dx"), 0.8);
    wbWordWraps(QStringLiteral(", "));
    wbPrintFraction2(QStringLiteral("dv"), QStringLiteral("dx"), 0.8);
    wbSetColor(kBlack);
    LessonContinue();

    RuleLessons::WipeThenWrite(QStringLiteral("We already know the values of u and v."));
    LessonContinue();
    SetColor(kCyan);
    LessonLocate(16.25, 3);
    WordWraps(QStringLiteral("u = ") + p_.uText);
    LessonLocate(17.75, 3);
    WordWraps(QStringLiteral("v = ") + p_.vText);
    SetColor(kWhite);
    LessonContinue();

    RuleLessons::WipeThenWrite(QStringLiteral("Now let's determine du/dx and dv/dx."));
    // The rule is written out on the grid before the picture with the same rule is hidden, so the
    // student has it in view throughout.
    LessonLocate(9.6, 3);
    PrintFraction(QStringLiteral("dy"), QStringLiteral("dx"), 0, 0, 0.2);
    WordWraps(QStringLiteral(" = u") + kit::kTimesDot);
    PrintFraction(QStringLiteral("dv"), QStringLiteral("dx"), 0, 0, 0.2);
    WordWraps(QStringLiteral(" + v") + kit::kTimesDot);
    PrintFraction(QStringLiteral("du"), QStringLiteral("dx"), 0, 0, 0.2);
    picGalleryImageHide(1);
    LessonContinue();

    RuleLessons::WipeThenWrite(
        QStringLiteral("Applying the rules we learned in previous lessons, we find:"));
    wbSetColor(kRed);
    wbLocate(4, 10);
    wbPrintFraction2(QStringLiteral("du"), QStringLiteral("dx"), 0.8);
    wbWordWraps(QStringLiteral(" = ") + p_.duText + QStringLiteral("    "));
    wbPrintFraction2(QStringLiteral("dv"), QStringLiteral("dx"), 0.8);
    wbWordWraps(QStringLiteral(" = ") + p_.dvText);
    wbSetColor(kBlack);
    LessonContinue();

    // Row 17.1 lies between the rows of u (16.25) and v (17.75), and column 17 is to their right,
    // so all four terms stand together when they are put into the rule.
    SetColor(kCyan);
    LessonLocate(17.1, 17);
    PrintFraction(QStringLiteral("du"), QStringLiteral("dx"), 0, 0, 0.2);
    WordWraps(QStringLiteral(" = ") + p_.duText + QStringLiteral("     "));
    PrintFraction(QStringLiteral("dv"), QStringLiteral("dx"), 0, 0, 0.2);
    WordWraps(QStringLiteral(" = ") + p_.dvText);
    SetColor(kWhite);
    LessonContinue();

    RuleLessons::WipeThenWrite(QStringLiteral("We can now calculate the value of dy/dx."));
    LessonContinue();
    LessonLocate(12, 6);
    WordWraps(QStringLiteral("= (") + p_.uText + QStringLiteral(")(") + p_.dvText +
              QStringLiteral(") + (") + p_.vText + QStringLiteral(")(") + p_.duText +
              QStringLiteral(")"));
    LessonContinue();

    // The products were already multiplied out by MakeProductProblem. They are passed next to
    // their factors in the order of the line above: u, dv/dx and their product, then v, du/dx and
    // theirs.
    SimplifyProducts(p_.uText, p_.dvText, p_.uDvText, p_.vText, p_.duText, p_.vDuText);
    LessonLocate(13.25, 6);
    WordWraps(QStringLiteral("= (") + p_.uDvText + QStringLiteral(") + (") + p_.vDuText +
              QStringLiteral(")"));
    LessonContinue();

    // finalAnswer is the key's text even when the key has been moved to box 5, so no test of
    // p_.correct is needed.
    ShowFinalAnswer(p_.finalAnswer, 6);
}

void Lesson::ConceptScreen1()
{
    LessonLocate(4.2, 1);
    WordWrap38(QStringLiteral("In this lesson we will learn how to find the derivative of the "
                              "\\cproduct\\z of two functions of x, which we will call u(x) and "
                              "v(x)."));
    LessonContinue();
    kbLineFeed();
    WordWrap38(QStringLiteral("We can write the product as follows:"));
    kbLineFeed();
    WordWrap(QStringLiteral("            \\cy = u(x)v(x)\\z"));
    LessonContinue();
    kbLineFeed();
    WordWrap38(QStringLiteral("Let's derive the rule now."));
    LessonContinue();
}

// The product rule derived from the limit definition: the terms of the formula slide into place
// one move at a time.
void Lesson::ConceptScreen2()
{
    // 1: the definition of the derivative.
    ShowDerivativeDefinition();
    LessonContinue();

    // The steps can't be reordered or dropped: each one picks up blocks at the rows and columns
    // where the previous one put them. Changing the length of a text or the distance of a move
    // means following the columns through all later steps.
    PutTheProductIntoTheNumerator();
    SplitIntoTwoFractions();
    FactorOutTheCommonTerms();
    SplitTheLimit();
    SecondFractionBecomesDuDx();
    FirstFractionBecomesDvDx();
    FrameTheProductRule();
}

// Steps 2 to 7 of the derivation: f(x) = u(x)v(x) put into the numerator.
void Lesson::PutTheProductIntoTheNumerator()
{
    RuleLessons::WipeThenWrite(QStringLiteral("Next, we will let f(x)=u(x)v(x)."));
    wbWordWrap(QStringLiteral("Then f(x+") + kDeltaX + QStringLiteral(")=u(x+") + kDeltaX +
               QStringLiteral(")v(x+") + kDeltaX + QStringLiteral(")."));
    LessonContinue();

    // The formula goes from row 3.2 to row 7, which leaves row 6.2 above its numerator free for
    // the expressions that are about to drop into it.
    LessonMoveFine({.row = 3.2,
                    .col = 4,
                    .width = 36,
                    .height = 3,
                    .direction = kit::Down,
                    .distance = 3.8,
                    .speed = 75});
    LessonContinue();

    SetColor(kCyan);
    LessonLocate(6.2, 18);
    WordWraps(QStringLiteral("f(x)=u(x)v(x)"));
    SetColor(kWhite);
    LessonContinue();

    // "f(x)=" takes 5 columns, so u(x)v(x) starts at column 18 + 5 = 23. Sliding 5 to the left
    // puts it over f(x) in the numerator, and the next move drops it there. It is then printed
    // again because the moved copy is still cyan.
    Slide(6.2, 23, 8, 1, kit::Left, 5);
    Slide(6.2, 18, 8, 1, kit::Down, 1);
    LessonLocate(7.2, 18);
    WordWraps(QStringLiteral("u(x)v(x)"));
    // The block that came down reaches row 8.2 and so runs over the fraction line at 8.05, which
    // has to be drawn again.
    kbDrawHorizLine(8.05f, 10, 25, 3);
    LessonContinue();

    SetColor(kCyan);
    LessonLocate(6.2, 10);
    WordWraps(QStringLiteral("f(x+") + kDeltaX + QStringLiteral(")=u(x+") + kDeltaX +
              QStringLiteral(")v(x+") + kDeltaX + QStringLiteral(")"));
    SetColor(kWhite);
    LessonContinue();

    // Again the right side is moved over its left side, "f(x+Delta x)=" being 8 columns. The new
    // term has 14 columns where f(x+Delta x) had 7, so the line grows by 7, from 25 to 32, and the
    // rest of the numerator moves 7 to the right before the term comes down; otherwise the term
    // would cover it.
    Slide(6.2, 18, 14, 1, kit::Left, 8);
    kbDrawHorizLine(8.05f, 10, 32, 3);
    Slide(7.2, 10, 16, 1, kit::Right, 7);
    Slide(6.2, 10, 14, 1, kit::Down, 1);
    LessonLocate(7.2, 10);
    WordWraps(QStringLiteral("u(x+") + kDeltaX + QStringLiteral(")v(x+") + kDeltaX +
              QStringLiteral(")"));
    LessonContinue();
}

// Steps 8 to 13: the sum of two fractions, with zero added.
void Lesson::SplitIntoTwoFractions()
{
    RuleLessons::WipeThenWrite(
        QStringLiteral("Next, let's re-write the fraction as the sum of two fractions."));
    LessonContinue();

    // The path string reads down 1, right 12, up 1. It brings a Delta x from column 15 to column
    // 27, under -u(x)v(x), so that the next slide, which takes that part 4 rows down, carries a
    // denominator with it.
    MultiAnim(8.8, 15, 2, 1, QStringLiteral("D01R12U01"), 100, 0, 0);
    Slide(7.2, 24, 9, 3, kit::Down, 4);
    // Both lines are longer than their present numerators, to leave room for the two terms that
    // add up to zero: one goes in at the end of the first fraction, the other at the start of the
    // second.
    kbDrawHorizLine(8.05f, 10, 35, 3);
    kbDrawHorizLine(12.05f, 10, 32, 3);
    Slide(7.2, 5.4, 4.5, 3, kit::Left, 0.4);
    Bracket2(8, 9.35f, 3, 0.4f, QStringLiteral("L"));
    Bracket2(12, 32.6f, 3, 0.4f, QStringLiteral("R"));
    LessonLocate(8, 37);
    kbPrint(QStringLiteral("+"));
    LessonContinue();

    RuleLessons::WipeThenWrite(
        QStringLiteral("When we add zero to an expression we do not change the value of the "
                       "expression."));
    LessonContinue();

    RuleLessons::WipeThenWrite(
        QStringLiteral("Notice that \\r-u(x+") + kDeltaX + QStringLiteral(")v(x) + v(x)u(x+") +
        kDeltaX +
        QStringLiteral(")\\z is equal to zero.  We can add it to the expression above without "
                       "changing its value."));
    LessonContinue();

    LessonLocate(7.2, 24);
    WordWrap(QStringLiteral("-u(x+") + kDeltaX + QStringLiteral(")v(x)"));
    LessonLocate(11.2, 10);
    WordWrap(QStringLiteral("v(x)u(x+") + kDeltaX + QStringLiteral(")"));
    LessonContinue();

    // v(x)u(x+Delta x) fills columns 10 to 20, so -u(x)v(x) closes up from column 24 to 21. Its
    // Delta x moved with it, from 27 to 24, and is now centred under the longer numerator.
    Slide(10.5, 24, 10, 4, kit::Left, 3);
    Slide(12.8, 24, 2, 1, kit::Left, 5);
    LessonContinue();
}

// Steps 14 to 17: the common factors taken out.
void Lesson::FactorOutTheCommonTerms()
{
    RuleLessons::WipeThenWrite(
        QStringLiteral("Next, let's factor out the common terms from each fraction."));
    LessonContinue();

    // u(x+Delta x) is lifted from column 25 and set down at column 10, exactly on the u(x+Delta x)
    // already there, so two equal factors become one. The slides after it make room for "[" and
    // close the gap the factor left, giving u(x+Delta x)[v(x+Delta x)-v(x)].
    MultiAnim(7.2, 25, 7, 1, QStringLiteral("U01L15D01"), 100, 1, 0);
    Slide(7.2, 17, 8, 1, kit::Right, 1);
    LessonLocate(7.2, 17);
    kbPrint(QStringLiteral("["));
    Slide(7.2, 32, 4, 1, kit::Left, 1);
    LessonLocate(7.2, 35);
    kbPrint(QStringLiteral("]"));
    Slide(6.5, 31, 7, 4, kit::Left, 5);
    LessonContinue();

    // The same for v(x) in the second fraction: from column 26 it goes 16 to the left, onto the
    // v(x) at column 10.
    MultiAnim(11.2, 26, 4, 1, QStringLiteral("U01L16D01"), 100, 1, 0);
    Slide(11.2, 14, 12, 1, kit::Right, 1);
    LessonLocate(11.2, 14);
    kbPrint(QStringLiteral("["));
    LessonLocate(11.2, 27);
    kbPrint(QStringLiteral("]"));
    LessonContinue();

    // The factor taken out no longer belongs to the fraction. Delta x moves under the brackets,
    // and each factor sinks 0.8 row to stand level with its fraction line, as from row 7.2 to 8
    // beside the line at 8.05.
    Slide(8.8, 15, 2, 1, kit::Right, 8);
    Slide(10.5, 30, 1, 4, kit::Left, 2);
    Slide(7.2, 10, 7, 1, kit::Down, 0.8);
    Slide(11.2, 10, 4, 1, kit::Down, 0.8);
    LessonContinue();
}

// Steps 18 and 19: the limit of a sum as the sum of two limits.
void Lesson::SplitTheLimit()
{
    RuleLessons::WipeThenWrite(
        QStringLiteral("One of the properties of limits is: \\rlim (a+b) = lim a + lim b\\z.  "
                       "We can use this fact to re-write the expression above as two limits."));
    LessonContinue();

    // The second lim repeats the first one 4 rows lower, and the two new brackets close the first
    // expression and open the second, which until now shared one pair.
    LessonLocate(12, 5.5);
    kbPrints(QStringLiteral("lim "));
    LessonLocate(13, 5);
    kbPrints(kDeltaX);
    LessonLocate(13, 8.3);
    kbPrints(QStringLiteral("0"));
    PrintSymbolFontArrow(0, 13, 7, kWhite);
    Bracket2(8, 31, 3, 0.4f, QStringLiteral("R"));
    Bracket2(12, 9.35f, 3, 0.4f, QStringLiteral("L"));
    LessonContinue();
}

// Steps 20 to 26: the second fraction becomes du/dx, and u(x + Delta x) becomes u(x).
void Lesson::SecondFractionBecomesDuDx()
{
    FractionBecomesDerivative(u'u', QStringLiteral("second"), 14, 12, 8.5f);
    LessonContinue();

    // v(x) first closes up to du/dx, then the two move right together in two slides and rise 4
    // rows, to stand just after the plus sign at column 32. Going right before going up keeps them
    // clear of the first term.
    Slide(10.5, 9, 5, 4, kit::Right, 6);
    Slide(10.5, 15, 7, 4, kit::Right, 5.5);
    Slide(10.5, 20.5, 8, 4, kit::Right, 12.4);
    Slide(10.5, 33.1, 8, 4, kit::Up, 4);
    LessonContinue();

    RuleLessons::WipeThenWrite(QStringLiteral("When ") + kDeltaX +
                               QStringLiteral(" approaches 0, u(x+") + kDeltaX +
                               QStringLiteral(") approaches u(x)."));
    LessonContinue();

    SetColor(kCyan);
    LessonLocate(9, 11.5);
    kbPrints(QStringLiteral("u(x)"));
    SetColor(kWhite);
    LessonContinue();

    // The block is 7 columns wide, as wide as u(x+Delta x), so that the shorter u(x) covers all of
    // it. The new text then moves to column 10, and the rest closes up from column 17 to 14, right
    // behind it.
    Slide(9, 10, 7, 0.9, kit::Up, 1);
    LessonLocate(8, 11.5);
    kbPrints(QStringLiteral("u(x)"));
    Slide(8, 11.5, 4, 1, kit::Left, 1.5);
    Slide(6.5, 17, 25, 4, kit::Left, 3);
    LessonContinue();
}

// Steps 27 to 29: the first fraction becomes dv/dx.
void Lesson::FirstFractionBecomesDvDx()
{
    FractionBecomesDerivative(u'v', QStringLiteral("first"), 10, 7, 8.35f);
    // dv/dx is narrower than the fraction it replaced. The first slide brings it and all to its
    // right up to u(x), the second brings the plus sign and v(x) du/dx up to dv/dx.
    Slide(6.5, 20, 20, 4, kit::Left, 6);
    Slide(6.5, 22, 15, 4, kit::Left, 6);
    LessonContinue();
}

// Step 30: the rule, framed in the wiper box.
void Lesson::FrameTheProductRule()
{
    wbWipe();
    wbLocate(1, 1);
    wbWordWraps(QStringLiteral("General rule for"));
    wbLocate(2, 1);
    wbWordWraps(QStringLiteral("the derivative of"));
    wbLocate(3, 1);
    wbWordWraps(QStringLiteral("the product of two"));
    wbLocate(4, 1);
    wbWordWraps(QStringLiteral("functions of x"));
    wbSetColor(kRed);
    wbLocate(2.5, 21);
    wbPrintFraction2(QStringLiteral("d(uv)"), QStringLiteral("dx"), 0.75);
    wbWordWraps(QStringLiteral(" = u"));
    wbPrintFraction2(QStringLiteral("dv"), QStringLiteral("dx"), 0.75);
    wbWordWraps(QStringLiteral(" + v"));
    wbPrintFraction2(QStringLiteral("du"), QStringLiteral("dx"), 0.75);
    // The frame is meant for the wiper box, so the target is switched before kbDrawBox. Its rows
    // 1.1 to 4 and columns 20 to 38.3 enclose the formula that starts at row 2.5, column 21.
    gDrawTarget = -1;
    kbDrawBox(1.1f, 20, 4, 38.3f, kRed, 3);
    LessonContinue();
}

void Lesson::ConceptScreen3()
{
    LessonLocate(4.2, 1);
    WordWrap38(QStringLiteral("Now let's look at some examples."));
    LessonContinue();
}

} // namespace

// Works out codes first, then texts. With u = 2 + 3x and v = 1 + x^2, the derivatives are 3 and
// 2x, uDvText stands for 4x + 6x^2 and vDuText for 3 + 3x^2. The draw whose result is dropped
// still advances the generator, so removing it would change the draws after it.
void MakeProductProblem(ProductProblem &p)
{
    p.factor(1) = RuleLessons::DrawFactor();
    p.factor(2) = RuleLessons::DrawFactor();
    p.factor(3) = PolyDerivative(p.factor(1));
    p.factor(4) = PolyDerivative(p.factor(2));
    // A letter of "hkprstxz" is drawn, but the lesson always writes x.
    kit::Draw(8, 1);
    p.uText = PolyMarkup(p.factor(1));
    p.vText = PolyMarkup(p.factor(2));
    p.duText = PolyMarkup(p.factor(3));
    p.dvText = PolyMarkup(p.factor(4));
    p.uDvText = PolyMarkup(PolyMultiply(p.factor(1), p.factor(4)));
    p.vDuText = PolyMarkup(PolyMultiply(p.factor(2), p.factor(3)));
}

// Continuing with u = 2 + 3x and v = 1 + x^2, the key is 3 + 4x + 9x^2, and the slips are 6x +
// 6x^2 + 2x^3, 9 + 9x + 3x^2, 6x and 3 + 2x. The key's text is saved before the choices are
// changed or swapped.
void MakeProductChoices(ProductProblem &p)
{
    // An order of the first four boxes is drawn here; the answer boxes draw their own.
    ChoiceOrder order;
    RandomOrder(4, 4, order);
    const QString &u = p.factor(1), &v = p.factor(2), &du = p.factor(3), &dv = p.factor(4);
    p.choices(1) = PolyDerivative(PolyMultiply(u, v));
    p.finalAnswer = PolyMarkup(p.choices(1));
    p.choices(2) = PolyAdd(PolyMultiply(v, dv), PolyMultiply(u, dv));
    p.choices(3) = PolyAdd(PolyMultiply(v, du), PolyMultiply(u, du));
    p.choices(4) = PolyMultiply(du, dv);
    p.choices(5) = PolyAdd(du, dv);
    // The formulas can coincide: with u = 1 + 2x and v = 3 + 2x both derivatives are 2, and the
    // key and the first two slips all come to 8 + 8x. This must run before the swap, while the key
    // is still in place 1.
    MakeChoicesDistinct(p.choices);
    p.correct = 1;
    if (kit::Chance(0.2)) {
        // The swap and the new value of correct belong together; one without the other would mark
        // a wrong box as right.
        SwapStrings(p.choices(1), p.choices(5));
        p.correct = 5;
    }
}

// The call goes to the member function inherited from the base class, not back to this function.
void RunLesson()
{
    Lesson().RunLesson();
}

// Constructed at program start, which is how the dispatcher comes to know the title and the
// function to call for it.
const LessonRegistration kRegistration{kTitle, &RunLesson};

} // namespace Product_Rule
