/*
 * Runs the steps that two differentiation lessons have in common: headed concept screens, a
 * five-way answer question and the wiper-box stages of a worked solution. A derived lesson
 * supplies the title and screen bodies, and passes in texts and polynomial codes it has already
 * worked out; apart from the random factors, no algebra is done here. BeginWorkedSolution has to
 * come first in a solution, because it prepares and shows the wiper box that SimplifyProducts and
 * ShowFinalAnswer then wipe and write into.
 */
#include "lessons/unit2/rule_lessons.h"

#include "engine/boxes/comment_box.h"
#include "engine/boxes/nice_heading.h"
#include "engine/boxes/wiper_box.h"
#include "engine/graphics/cell_drawing.h"
#include "engine/text/grid.h"
#include "engine/text/text_state.h"
#include "engine/text/word_wrap.h"
#include "lesson/answer_boxes.h"
#include "lesson/kit/five_choices.h"
#include "lesson/kit/random.h"
#include "lessons/unit2/polynomial_codes.h"
#include "platform/colors.h"

namespace RuleLessons
{

void RuleLesson::conceptScreen(int16_t k)
{
    ScreenHeading(screenTitle());
    switch (k) {
    case 1:
        ConceptScreen1();
        break;
    case 2:
        ConceptScreen2();
        break;
    // Every k other than 1 and 2 lands here, so a larger screenCount would repeat the third
    // screen.
    default:
        ConceptScreen3();
        break;
    }
}

void RuleLesson::ShowRuleChoices(const ChoiceTexts &texts, const ChoiceTexts &codes,
                                 double rightChoice, double boxWidth)
{
    // Checked once more as they are shown.
    kit::FiveChoices shown(2, int(rightChoice));
    // The text is what the student sees, the code's value is what the check compares. texts(5) is
    // not read, and codes(5) only when the right choice is 5.
    for (int i = 1; i <= 4; ++i)
        shown.set(i, {texts(i), PolynomialCodes::PolyValue(codes(i))});
    if (rightChoice == 5)
        shown.setAnswerValue(PolynomialCodes::PolyValue(codes(5)));
    shown.finish();
    LessonUseChoices(shown);
    picAnswerSetParameters(1, 12, 1, 22, 0, boxWidth, 50, 16);
    answerRow = row;
    LessonShowChoices();
}

void RuleLesson::BeginWorkedSolution()
{
    kbDrawHorizLine(7.8f, 1, 40, 3);
    LessonContinue();
    int16_t columns = 38;
    float height = 5.5f;
    wbPrepare(19.5f, columns, height, pf::vbWhite, pf::vbBlack);
    wbShow();
    WipeThenWrite(QStringLiteral("To find the derivative dy/dx, we should see if y is in a form "
                                 "that allows us to use one of the formulas we have learned."));
    LessonContinue();
}

void RuleLesson::SimplifyProducts(const QString &a, const QString &b, const QString &ab,
                                  const QString &c, const QString &d, const QString &cd)
{
    // The product xy is printed as given, so the caller must have multiplied already: "2x", "3"
    // and "6x" give "(2x)(3) = 6x" after three blanks.
    const auto line = [](const QString &x, const QString &y, const QString &xy) {
        return QStringLiteral("   (") + x + QStringLiteral(")(") + y + QStringLiteral(") = ") + xy;
    };
    WipeThenWrite(QStringLiteral("Let's simplify the two products:"));
    wbLocate(2.5, 1);
    wbWordWrap(line(a, b, ab));
    wbLocate(4, 1);
    wbWordWrap(line(c, d, cd));
    LessonContinue();
}

void RuleLesson::ShowFinalAnswer(const QString &answer, double col)
{
    WipeThenWrite(QStringLiteral("We can find the final answer by combining any like terms and "
                                 "simplifying."));
    LessonContinue();

    WipeThenWrite(QStringLiteral("The final answer is:"));
    wbLocate(3.3, 3);
    wbPrintFraction2(QStringLiteral("dy"), QStringLiteral("dx"), 0.8);
    wbWordWrap(QStringLiteral(" = ") + answer);
    LessonLocate(14.5, col);
    WordWraps(QStringLiteral("= ") + answer);
    GetCursorRowCol();
    // The cursor, read just before, marks the end of the answer. With col 3 the "=" stands in
    // column 3 and the answer starts in 5, so the box opens at 4.5; six plain characters leave the
    // cursor at 11 and close it at 10.5. This holds only while the answer stays on one row.
    kbDrawBoxInverse(14.5, col + 1.5, 14.5, gCurCol - 0.5);
    LessonContinue();
}

QString DrawFactor()
{
    QString factor;
    const int n = kit::Draw(2, 1);
    // Appending from the constant upwards makes each character's index its power. For n = 2, draws
    // of 3, 4 and -2 give codes 131, 128 and 126, which is 3 - 2x^2.
    for (int j = 0; j <= n; ++j) {
        int c = 0;
        do {
            c = kit::Draw(11, -5);
            // This test follows the draw, so the x term uses up one number, and the break skips
            // the redraw that a 0 would otherwise cause.
            if (n == 2 && j == 1) {
                c = 0;
                break;
            }
        } while (c == 0);
        factor += QChar(PolynomialCodes::kZeroCode + c);
    }
    return factor;
}

void ScreenHeading(const QString &title)
{
    picCommentBoxPrepare2(1, 2, 1, 21, 1.3f, pf::Rgb(192, 255, 255), pf::vbBlack, 15, 0);
    picCommentBoxShow(1);
    PrintNiceHeading(1, title, 0.95f, 1.4f, QString(), -1, 0, 18, pf::vbBlack, pf::vbWhite, 0, 0);
}

void WipeThenWrite(const QString &s)
{
    wbWipe();
    wbWordWrap(s);
}

} // namespace RuleLessons
