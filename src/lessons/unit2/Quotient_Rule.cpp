/*
 * Teaches the derivative of a quotient: it presents the rule in Leibniz and in prime notation,
 * then poses multiple-choice problems with a worked solution. The base class runs the screens that
 * Lesson overrides, for one pass per call of RunLesson. MakeQuotientProblem redraws until the two
 * polynomials differ and the worked solution fits on its line; MakeQuotientChoices then needs the
 * operands it leaves behind. The choices share one denominator, so they are built and compared as
 * numerators and become full texts at the end. The problem screen and the worked solution make
 * both calls in the same order.
 */
#include "lessons/unit2/Quotient_Rule.h"

#include "engine/boxes/nice_heading.h"
#include "engine/boxes/notes_gallery.h"
#include "engine/boxes/wiper_box.h"
#include "engine/graphics/arrows.h"
#include "engine/graphics/cell_drawing.h"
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
#include "lessons/unit2/polynomial_codes.h"
#include "lessons/unit2/rule_lessons.h"
#include "platform/colors.h"

namespace Quotient_Rule
{

namespace
{

using namespace PolynomialCodes;
using RuleLessons::WipeThenWrite;

constexpr int32_t kWhite = pf::vbWhite;
constexpr int32_t kBlack = pf::vbBlack;
constexpr int32_t kRed = pf::vbRed;
constexpr int32_t kCyan = pf::vbCyan;
constexpr int32_t kBlue = pf::vbBlue;
// The face of the rule card, light enough for the blue and black text printed on it.
constexpr int32_t kLightCyan = pf::Rgb(192, 255, 255);

// The columns a text takes on the grid: its characters without the exponent marks.
int VisibleLength(const QString &markup)
{
    // Exponents are written between carets that take no room: "x^2^" has 4 characters, 2 of them
    // marks, and so counts as 2 columns.
    return markup.size() - markup.count(QLatin1Char('^'));
}

// Holds one problem at a time in p_, which problem and workedSolution each fill before anything is
// printed from it.
class Lesson final : public RuleLessons::RuleLesson
{
  protected:
    QString title() const override { return kTitle; }
    QString screenTitle() const override
    {
        return QStringLiteral("The Derivative of y = u(x)/v(x)");
    }

    // Passes finished texts together with the numerator codes they were made from.
    // MakeQuotientChoices must come second, since it reads the operands.
    void problem() override
    {
        MakeQuotientProblem(p_);
        statementRow_ = 7;
        ShowQuotientProblem();
        MakeQuotientChoices(p_);
        ShowRuleChoices(p_.choices, p_.numerators, p_.correct, 35);
    }

    void workedSolution() override;

  private:
    // Prints from uText and vText, so it needs MakeQuotientProblem but not the choices. The row
    // comes from statementRow_, which the caller sets first.
    void ShowQuotientProblem()
    {
        LessonLocate(4.5, 1);
        kbPrint(QStringLiteral("Find dy/dx given the following:"));
        LessonLocate(statementRow_, 4);
        WordWrap(QStringLiteral("y = (") + p_.uText + QStringLiteral(")/(") + p_.vText +
                 QStringLiteral(")"));
    }

    // A prime followed by "(x)": the print position steps back 0.3 column between the two, so
    // that "(x)" closes up to the prime.
    static void PrimeThen(const QString &before, const QString &after)
    {
        WordWraps(before);
        TabRight(-0.3);
        WordWraps(after);
    }
    // The same for the wiper box, through its own print functions. One call closes up one prime; a
    // text with two, such as u'(x), v'(x), needs another step back of 0.3 after the call, as the
    // callers do.
    static void wbPrimeThen(const QString &before, const QString &after)
    {
        wbWordWraps(before);
        wbTabRight(-0.3);
        wbWordWraps(after);
    }

    void ConceptScreen1() override;
    void ConceptScreen2() override;
    void ConceptScreen3() override;

    QuotientProblem p_;
    // Grid row of the "y = ..." line, half a row higher in the worked solution than on the problem
    // screen.
    double statementRow_ = 0;
};

// Draws the problem again, names the rule, collects u, v, u' and v' in the lower part of the grid,
// puts them into the rule and expands the products. Each result is explained in the wiper box and
// then kept on the grid.
void Lesson::workedSolution()
{
    MakeQuotientProblem(p_);
    statementRow_ = 6.5;
    ShowQuotientProblem();
    // Called for finalAnswer, the one result of it that this method prints.
    MakeQuotientChoices(p_);
    BeginWorkedSolution();

    WipeThenWrite(QStringLiteral("We see that we have the following form:"));
    wbLocate(2.9, 13);
    wbWordWrap(QStringLiteral("\\ry = u(x)/v(x)\\z"));
    wbLocate(4.7, 1);
    wbWordWrap(QStringLiteral("where: u(x) = ") + p_.uText + QStringLiteral(", v(x) = ") +
               p_.vText);
    LessonContinue();

    WipeThenWrite(QStringLiteral("Since y = u(x)/v(x), we can use the general rule for the "
                                 "derivative of a quotient, shown above."));
    picGalleryImagePrepare(1, 30, 12.3f, 23, 1);
    picGalleryImageShow(1);
    LessonContinue();

    WipeThenWrite(QStringLiteral("We can also use an alternative form of the rule, which uses "
                                 "\\rprime notation\\z."));
    wbSetColor(kRed);
    wbLocate(4, 4);
    wbPrintFraction2(QStringLiteral("dy"), QStringLiteral("dx"), 0.8);
    wbWordWraps(QStringLiteral(" = [v(x)u'"));
    // The pieces after the primes are set at fixed columns here, not by a step back, so these
    // columns depend on the length of the text before them and on the 0.8 given to the fraction.
    wbLocate(4, 15.7);
    wbWordWraps(QStringLiteral("(x)-u(x)v'"));
    wbLocate(4, 25.4);
    wbWordWraps(QStringLiteral("(x)]/[v(x)]^2^"));
    wbSetColor(kBlack);
    LessonContinue();

    LessonLocate(9.6, 1);
    PrintFraction(QStringLiteral("dy"), QStringLiteral("dx"), 0, 0, 0.2);
    PrimeThen(QStringLiteral(" = [v(x)u'"), QStringLiteral("(x)-u(x)v'"));
    TabRight(-0.3);
    WordWraps(QStringLiteral("(x)]/[v(x)]^2^"));
    LessonContinue();

    WipeThenWrite(QStringLiteral("In order to calculate the derivative, we will need to "
                                 "determine these terms:"));
    wbSetColor(kRed);
    wbLocate(4, 5);
    wbPrimeThen(QStringLiteral("u(x), v(x), u'"), QStringLiteral("(x), v'"));
    wbTabRight(-0.3);
    wbWordWraps(QStringLiteral("(x)"));
    wbSetColor(kBlack);
    // By now the rule stands on the grid in prime notation, so the picture can go.
    picGalleryImageHide(1);
    LessonContinue();

    WipeThenWrite(QStringLiteral("We already know the values of u(x) and v(x)."));
    LessonContinue();

    SetColor(kCyan);
    LessonLocate(16.25, 3);
    WordWraps(QStringLiteral("u(x) = ") + p_.uText);
    LessonLocate(17.75, 3);
    WordWraps(QStringLiteral("v(x) = ") + p_.vText);
    SetColor(kWhite);
    LessonContinue();

    wbWipe();
    wbPrimeThen(QStringLiteral("Now let's determine u'"), QStringLiteral("(x) and v'"));
    wbTabRight(-0.3);
    wbWordWraps(QStringLiteral("(x)."));
    LessonContinue();

    WipeThenWrite(QStringLiteral("Applying the rules we learned in previous lessons, we find:"));
    wbSetColor(kRed);
    wbLocate(4, 7);
    wbPrimeThen(QStringLiteral("u'"),
                QStringLiteral("(x) = ") + p_.duText + QStringLiteral("    v'"));
    wbTabRight(-0.3);
    wbWordWraps(QStringLiteral("(x) = ") + p_.dvText);
    wbSetColor(kBlack);
    LessonContinue();

    SetColor(kCyan);
    // The same rows as u(x) and v(x), from column 20 on, so each derivative stands beside its
    // function.
    LessonLocate(16.25, 20);
    PrimeThen(QStringLiteral("u'"), QStringLiteral("(x) = ") + p_.duText);
    LessonLocate(17.75, 20);
    PrimeThen(QStringLiteral("v'"), QStringLiteral("(x) = ") + p_.dvText);
    SetColor(kWhite);
    LessonContinue();

    WipeThenWrite(QStringLiteral("We can now calculate the value of dy/dx."));
    LessonContinue();

    // This is the line whose length MakeQuotientProblem limits. A character added here takes a
    // column from the 20 allowed there.
    LessonLocate(12, 4);
    WordWraps(QStringLiteral("= [(") + p_.vText + QStringLiteral(")(") + p_.duText +
              QStringLiteral(")-(") + p_.uText + QStringLiteral(")(") + p_.dvText +
              QStringLiteral(")]/(") + p_.vText + QStringLiteral(")^2^"));
    LessonContinue();

    // v u' comes first because the numerator is a difference: swapping the two groups would turn
    // its sign around.
    SimplifyProducts(p_.vText, p_.duText, p_.vDuText, p_.uText, p_.dvText, p_.uDvText);

    LessonLocate(13.25, 4);
    WordWraps(QStringLiteral("= [(") + p_.vDuText + QStringLiteral(")-(") + p_.uDvText +
              QStringLiteral(")]/(") + p_.vText + QStringLiteral(")^2^"));
    LessonContinue();

    ShowFinalAnswer(p_.finalAnswer, 4);
}

void Lesson::ConceptScreen1()
{
    LessonLocate(4.2, 1);
    WordWrap38(QStringLiteral("In the previous lesson we learned how to find the derivative of "
                              "the \\cproduct\\z of two functions of x."));
    LessonContinue();
    kbLineFeed();
    WordWrap38(QStringLiteral("In this lesson we will learn how to find the derivative of the "
                              "\\cquotient\\z of two functions of x."));
    LessonContinue();
}

// The quotient, the rule card in Leibniz notation, which then slides up to make room for the
// rule in prime notation.
void Lesson::ConceptScreen2()
{
    LessonLocate(4, 1);
    WordWrap38(QStringLiteral("If u(x) and v(x) are functions of x, we can write their quotient "
                              "as follows:"));
    kbLineFeed(2);
    // The spaces bring the print position to the middle of the line, where the fraction then
    // starts.
    kbPrints(QString(16, QLatin1Char(' ')));
    PrintFraction(QStringLiteral("u(x)"), QStringLiteral("v(x)"));
    LessonContinue();

    kbLineFeed(3);
    WordWrap38(QStringLiteral("Here is the rule for the derivative of the quotient of two "
                              "functions of x:"));
    LessonContinue();

    // The card, its text over the card's colour.
    DrawBoxBeveled(15, 5, 22.8f, 35, kLightCyan);
    SetDontEraseBackground();
    PrintNiceHeading(0, QStringLiteral("Derivative of a Quotient"), 15.5f, 12,
                     QStringLiteral("Arial"), -1, 0, 18, kBlack, kBlack, 0, 0);
    SetColor(kBlue);
    LessonLocate(18, 20);
    kbPrints(QStringLiteral("v"));
    TabRight(0.3);
    PrintFraction(QStringLiteral("du"), QStringLiteral("dx"), 0, 0, 0.2);
    kbPrints(QStringLiteral(" - u"));
    TabRight(0.3);
    PrintFraction(QStringLiteral("dv"), QStringLiteral("dx"), 0, 0, 0.2);
    kbDrawHorizLine(19.8f, 19.5f, 28.6f, 3);
    LessonLocate(20.6, 24);
    WordWrap(QStringLiteral("v^2^"));
    LessonLocate(19.8, 12);
    PrintFraction(QStringLiteral("d"), QStringLiteral("dx"), 0, 0, 0.2);
    // The brackets are placed by column, apart from the running text, so TabRight makes the room
    // for them there. The values belong together: moving d/dx means moving both brackets.
    Bracket2(19.8f, 14.3f, 3, 0.4f, QStringLiteral("L"));
    TabRight(1.2);
    PrintFraction(QStringLiteral("u"), QStringLiteral("v"), 0, 0, 0.2);
    Bracket2(19.8f, 16, 3, 0.4f, QStringLiteral("R"));
    TabRight(1.3);
    kbPrints(QStringLiteral("="));
    PrintNiceHeading(0, QStringLiteral("where u and v are differentiable functions of x"), 22.8f,
                     10, QStringLiteral("Arial"), -1, 0, 12, kBlack, kBlack, 0, 0);
    // Undoes the settings made for the card, so that the text printed after it is white and clears
    // its background again.
    SetColor(kWhite);
    RestoreEraseBackground();
    LessonContinue();

    // The block spans the full 40 columns and takes the card from row 15 to row 4, over the text
    // and the quotient at the top. That frees the rows from 14 down for the second form of the
    // rule.
    LessonMoveFine({.row = 15,
                    .col = 1,
                    .width = 40,
                    .height = 9,
                    .direction = kit::Up,
                    .distance = 11,
                    .speed = 75,
                    .erase = 1});
    LessonLocate(14, 1);
    WordWrap(QStringLiteral("We can also write the rule using"));
    WordWrap(QStringLiteral("\\cprime notation\\z as follows:"));
    LessonLocate(18.5, 5.3);
    PrintFraction(QStringLiteral("d"), QStringLiteral("dx"), 0, 0, 0.2);
    Bracket2(18.5f, 7.05f, 3, 0.4f, QStringLiteral("L"));
    TabRight(0.9);
    PrintFraction(QStringLiteral("u"), QStringLiteral("v"), 0, 0, 0.2);
    Bracket2(18.5f, 8.9f, 3, 0.4f, QStringLiteral("R"));
    TabRight(1.3);
    kbPrints(QStringLiteral("="));
    // The numerator is printed one row above the line at 18.5 and the denominator one row below,
    // because it holds primes that have to be closed up piece by piece.
    LessonLocate(17.5, 12.5);
    PrimeThen(QStringLiteral("[v(x)u'"), QStringLiteral("(x) - u(x)v'"));
    TabRight(-0.3);
    WordWraps(QStringLiteral("(x)]"));
    kbDrawHorizLine(18.5f, 12, 34, 3);
    LessonLocate(19.5, 19);
    WordWraps(QStringLiteral("[v(x)]^2^"));
    LessonContinue();
}

void Lesson::ConceptScreen3()
{
    LessonLocate(4.2, 1);
    WordWrap38(QStringLiteral("Now let's look at some examples that will help us learn how to "
                              "find the derivative of the quotient of two functions."));
    LessonContinue();
}

} // namespace

// Tries pairs until one passes both tests. A pair of equal polynomials is dropped before the
// letter is drawn, one that is too long after it, so the number of draws varies, but the same seed
// still gives the same sequence.
void MakeQuotientProblem(QuotientProblem &p)
{
    for (;;) {
        p.operand(1) = RuleLessons::DrawFactor();
        p.operand(2) = RuleLessons::DrawFactor();
        p.operand(3) = PolyDerivative(p.operand(1));
        p.operand(4) = PolyDerivative(p.operand(2));
        // Equal operands would make y = 1 with derivative 0, which leaves nothing to practise.
        if (p.operand(1) == p.operand(2))
            continue;
        // A letter of "hkprstxz" is drawn, but the lesson always writes x.
        kit::Draw(8, 1);
        p.uText = PolyMarkup(p.operand(1));
        p.vText = PolyMarkup(p.operand(2));
        p.duText = PolyMarkup(p.operand(3));
        p.dvText = PolyMarkup(p.operand(4));
        p.uDvText = PolyMarkup(PolyMultiply(p.operand(1), p.operand(4)));
        p.vDuText = PolyMarkup(PolyMultiply(p.operand(2), p.operand(3)));
        // The worked solution writes v twice, u, u' and v' once and 17 more characters on one
        // line from column 4.
        const int length = VisibleLength(p.uText) + 2 * VisibleLength(p.vText) +
                           VisibleLength(p.duText) + VisibleLength(p.dvText);
        // With the 17 fixed characters, 20 more fill columns 4 to 40, the last of the grid. For
        // example, u of 5 columns, v of 6, u' of 1 and v' of 2 give 5 + 12 + 1 + 2 = 20 and just
        // fit.
        if (length <= 20)
            return;
    }
}

// With u = 2 + 3x and v = 1 + x^2, operand(29) is v u' = 3 + 3x^2 and operand(30) is u v' = 4x +
// 6x^2, so the key's numerator is 3 - 4x - 3x^2. The others are (v - u)v', (v - u)u', u'v' and u'
// - v'.
void MakeQuotientChoices(QuotientProblem &p)
{
    // An order of the first four boxes is drawn here; the answer boxes draw their own.
    ChoiceOrder order;
    RandomOrder(4, 4, order);
    const QString &u = p.operand(1), &v = p.operand(2), &du = p.operand(3), &dv = p.operand(4);
    p.operand(30) = PolyMultiply(u, dv);
    p.operand(29) = PolyMultiply(v, du);
    p.numerators(1) = PolySubtract(p.operand(29), p.operand(30));
    p.numerators(2) = PolySubtract(PolyMultiply(v, dv), PolyMultiply(u, dv));
    p.numerators(3) = PolySubtract(PolyMultiply(v, du), PolyMultiply(u, du));
    p.numerators(4) = PolyMultiply(du, dv);
    p.numerators(5) = PolySubtract(du, dv);
    // Needed because the formulas can agree: for u = 1 + 2x and v = 3 + 2x the first four
    // numerators are all 4. Comparing numerators is enough, as the denominator is the same for
    // all.
    MakeChoicesDistinct(p.numerators);
    p.correct = 1;
    // Swapping the codes before the texts are built keeps choices and numerators in step.
    if (kit::Chance(0.2)) {
        SwapStrings(p.numerators(1), p.numerators(5));
        p.correct = 5;
    }
    const QString denominator = PolyToText(v);
    // Box 5 gets a text too, although it stands for "None of the above", because finalAnswer is
    // read from there when the key has been moved.
    for (int i = 1; i <= 5; ++i)
        p.choices(i) = QStringLiteral("(") + PolyToText(p.numerators(i)) + QStringLiteral(")/(") +
                       denominator + QStringLiteral(")^2^");
    // correct names the box that holds the key, so this finds it with or without the swap. It is a
    // double and has to be cast to serve as an index. The conversion brings the exponents from
    // PolyToText to the same caret form as the "^2^" of the denominator.
    p.finalAnswer = StripAfterMarker(ExponentCharsToCarets(p.choices(int(p.correct))));
}

void RunLesson()
{
    Lesson().RunLesson();
}

// Uses the same kTitle that title() returns, so the registered name and the one on the screen
// agree.
const LessonRegistration kRegistration{kTitle, &RunLesson};

} // namespace Quotient_Rule
