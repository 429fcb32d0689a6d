/*
 * Turns lists of terms into answer choices, checks them and prints them in the answer boxes.
 * NumeratorText and DenominatorText feed both ChoiceOf, which builds the text and value used for
 * checking, and PrintTermsInBox, which draws the same terms, so a change to them alters both.
 * AskTermChoices ties this together: it checks first, then fills the lesson's answer state, lays
 * out the boxes, prints them and hands over to LessonReviewCheck. Arrays of choices and boxes are
 * numbered from 1, with slot 0 unused.
 */
#include "lessons/unit4/integration_terms.h"

#include "engine/boxes/wiper_box.h"
#include "engine/text/grid.h"
#include "engine/text/text_macros.h"
#include "engine/text/utilities.h"
#include "engine/text/word_wrap.h"
#include "lesson/answer_boxes.h"
#include "lesson/answer_cycle.h"
#include "lesson/lesson_state.h"
#include "platform/colors.h"

#include <numeric>

namespace IntegrationTerms
{

Term Reduced(Term t)
{
    const int g = std::gcd(t.num, t.den);
    // The test also skips 0/0, whose gcd is 0, so there is no division by zero. For 6/4 the gcd is
    // 2 and the result is 3/2.
    if (g > 1) {
        t.num /= g;
        t.den /= g;
    }
    return t;
}

QString NumeratorText(const Term &t)
{
    QString text = t.num == 1 ? QString() : NumStr(t.num);
    text += QLatin1Char('x');
    if (t.power != 1)
        text += kit::RaisedDigits(t.power);
    return ExponentCharsToCarets(text).trimmed();
}

QString DenominatorText(const Term &t)
{
    return t.den == 1 ? QString() : NumStr(t.den);
}

kit::Choice ChoiceOf(const std::vector<Term> &terms)
{
    kit::Choice choice;
    // The value needs a starting zero because the loop dereferences it; an empty list therefore
    // gives the text "C" and the value 0.
    choice.value = kit::Exact(0);
    for (const Term &t : terms) {
        const QString den = DenominatorText(t);
        // Each term brings its own trailing " + ", so C can follow directly: 1/3 at power 3 and 2
        // at power 1 give "x^3^/3 + 2x + C".
        choice.text += NumeratorText(t) + (den.isEmpty() ? QString() : QLatin1Char('/') + den) +
                       QStringLiteral(" + ");
        *choice.value =
            *choice.value + kit::Exact::fraction(t.num, t.den) * kit::Exact::letter('x', t.power);
    }
    choice.text += QLatin1Char('C');
    return choice;
}

void CheckChoices(const std::array<std::vector<Term>, 6> &choices, int correct,
                  const std::vector<Term> &answer)
{
    std::array<kit::Choice, 6> shown;
    for (size_t k = 1; k <= 5; ++k)
        shown[k] = ChoiceOf(choices[k]);
    // Here correct is a choice number, since the choices are passed before any shuffling into
    // boxes.
    kit::FiveChoices::Checked(2, correct, shown, ChoiceOf(answer).value);
}

kit::Move Slide(double row, double col, double width, double height, kit::Direction direction,
                double distance, double erase)
{
    // The direction is only known at run time, so it is cast explicitly; braces do not allow an
    // implicit narrowing conversion.
    return {.row = row,
            .col = col,
            .width = width,
            .height = height,
            .direction = double(direction),
            .distance = distance,
            .speed = 100,
            .erase = erase};
}

void PrintEvaluatePrompt(double row)
{
    Locate(row, 1);
    WordWrap(QStringLiteral("Evaluate the following integral:"));
}

void PrintTermsInBox(int16_t box, double col, const std::vector<Term> &terms, bool halfColumnPlus)
{
    picAnswerLocate(box, 1.9, col);
    const auto plus = [&] {
        if (halfColumnPlus) {
            picAnswerTabRight(box, 0.5);
            picAnswerkbPrintExponentExpression(box, QStringLiteral("+"), 14);
            picAnswerTabRight(box, 0.5);
        } else {
            picAnswerkbPrintExponentExpression(box, QStringLiteral(" + "), 14);
        }
    };
    for (const Term &t : terms) {
        const QString num = NumeratorText(t);
        const QString den = DenominatorText(t);
        if (den.isEmpty())
            picAnswerkbPrintExponentExpression(box, num, 14);
        else
            picAnswerPrintFraction(box, num, den, 0, 0, 0.3);
        // A plus follows the last term too, because C always comes after it.
        plus();
    }
    picAnswerkbPrintExponentExpression(box, QStringLiteral("C"), 14);
}

void OpenExplanationBox()
{
    int16_t columns = 38;
    float height = 5.5f;
    wbPrepare(19.5f, columns, height, pf::vbWhite, pf::vbBlack);
    wbShow();
    wbWipe();
}

// Needs the box from OpenExplanationBox. It adds no LessonContinue, so any pause is left to the
// caller.
void Explain(const QString &s)
{
    wbWipe();
    wbWordWrap(s);
}

int32_t RuleBoxColour()
{
    return pf::Rgb(192, 255, 255);
}

void PrintNoneOfTheAbove(double col)
{
    picAnswerSetFont(5, QStringLiteral("Times New Roman"), -1, 18);
    picAnswerLocate(5, 1.3, col);
    picAnswerkbPrint(5, QStringLiteral("None of"));
    picAnswerLocate(5, 2.5, col);
    picAnswerkbPrint(5, QStringLiteral("the above"));
    picAnswerRestorePelkoFont(5);
}

std::array<int, 6> DrawBoxOrder()
{
    ChoiceOrder order;
    RandomOrder(4, 4, order);
    std::array<int, 6> boxes{};
    for (size_t k = 1; k <= 4; ++k)
        boxes[k] = static_cast<int>(order(int(k)));
    // Box 5 stays out of the draw so that "None of the above" comes last. A draw of 3, 1, 4, 2
    // gives {0, 3, 1, 4, 2, 5}.
    boxes[5] = 5;
    return boxes;
}

std::array<std::vector<Term>, 6> OneTermEach(const std::array<Term, 6> &choices)
{
    std::array<std::vector<Term>, 6> sums;
    for (size_t k = 1; k <= 5; ++k)
        sums[k] = {choices[k]};
    return sums;
}

void TermChoicesLesson::AskTermChoices(const std::array<std::vector<Term>, 6> &choices,
                                       const std::array<int, 6> &boxOrder, int rightChoice,
                                       const std::vector<Term> &answer, const Boxes &boxes)
{
    CheckChoices(choices, rightChoice, answer);
    for (int k = 1; k <= 5; ++k)
        order(k) = boxOrder[size_t(k)];
    // This is a choice number, not a box number: with boxes showing 3, 1, 4, 2, 5, choice 1 is
    // printed in box 2.
    correct = rightChoice;
    gChoiceCount = 5;
    picAnswerSetParameters(2, 14, boxes.col1, boxes.col2, 0, boxes.width, 75, 15);
    picAnswerLayout();
    // Choice 5 is checked above but its terms are not printed, as its box holds fixed words.
    for (int16_t i = 1; i <= 4; ++i)
        PrintTermsInBox(i, boxes.textCol, choices[size_t(boxOrder[size_t(i)])],
                        boxes.halfColumnPlus);
    PrintNoneOfTheAbove(boxes.noneCol);
    // The mode and row repeat the 2 and 14 given to picAnswerSetParameters, so change them
    // together.
    choiceMode = 2;
    answerRow = 14;
    LessonReviewCheck();
}

} // namespace IntegrationTerms
