/*
 * Teaches that the derivative of ax^n is anx^(n-1) through nine concept screens, a worked solution
 * and a five-choice problem. RunLesson builds one Lesson, and its base class drives the overrides.
 * DrawMonomialProblem draws a coefficient and an exponent, and TakeProblem copies them into the
 * members that the statement and the animation read. For a question, MakeMonomialChoices then
 * fills the choices and CheckedChoices packs them for display. The animations pick up whatever
 * stands at a fixed row and column, so texts, positions and the order of steps have to change
 * together.
 */
#include "lessons/unit2/Derivative_of_Monomials.h"

#include "engine/boxes/comment_box.h"
#include "engine/boxes/nice_heading.h"
#include "engine/boxes/notes_gallery.h"
#include "engine/boxes/symbol_font.h"
#include "engine/boxes/wiper_box.h"
#include "engine/graphics/animation.h"
#include "engine/graphics/arrows.h"
#include "engine/graphics/cell_drawing.h"
#include "engine/graphics/graph_panels.h"
#include "engine/graphics/path_animation.h"
#include "engine/text/box_word_wrap.h"
#include "engine/text/draw_target.h"
#include "engine/text/fractions.h"
#include "engine/text/grid.h"
#include "engine/text/text_state.h"
#include "engine/text/utilities.h"
#include "engine/text/word_wrap.h"
#include "lesson/answer_boxes.h"
#include "lesson/dispatcher.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_state.h"
#include "lesson/lesson_template.h"
#include "lessons/unit2/derivative_rules.h"
#include "platform/colors.h"
#include "platform/random.h"

#include <QStringList>

namespace Derivative_of_Monomials
{

namespace
{

// One character, so kDeltaX fills two cells. The widths and distances in RuleFromTheDefinition
// count on that.
const QString kDelta = QString(QChar(127));
const QString kDeltaX = kDelta + QStringLiteral("x");
const QString kTimesDot = QString(QChar(248));
const int32_t kLightCyan = pf::Rgb(192, 255, 255);

// The coefficient as an answer shows it: none when it is 1.
QString CoefficientText(int c)
{
    const QString text = NumStr(c);
    return text == QLatin1String("1") ? QString() : text;
}

// x to the power k as an answer shows it, the exponent as one raised digit: "x" alone for the
// first power and nothing for the power 0.
QString PowerText(int k)
{
    if (k == 0)
        return QString();
    if (k == 1)
        return QStringLiteral("x");
    // Only the first digit of k is used, so k has to stay within 2 to 9 here. The callers pass at
    // most 8, because exponents are drawn up to 9 and lowered by one. For k = 3 the digit's code
    // 51 becomes 146, the raised form.
    return QStringLiteral("x") + QChar(NumStr(k).at(0).unicode() + 95);
}

// The answer c x^k: its text and its value.
kit::Choice Term(int c, int k)
{
    return {CoefficientText(c) + PowerText(k), kit::Exact(c) * kit::Exact::letter('x', k)};
}

// A paragraph of the graph screens, in white Arial: from the print position (start -1) or as a
// new paragraph 40 pixels below the current line (start -1.6), wrapping rightMargin pixels
// before the window's right edge.
void ArialParagraph(double start, double rightMargin, QString text)
{
    // Callers write ~ for a quotation mark, which keeps escapes out of their texts.
    text.replace(QLatin1Char('~'), QLatin1Char('"'));
    double x = start;
    double y = start;
    BoxWordWrap(*frmPR->pnlLesson, text, x, y, rightMargin, 16, 25, 0, 0, pf::vbWhite,
                QStringLiteral("Arial"), -1, 18);
}

// The graph of y = m x + b on the -5 to 5 grid right of the text, labelled along the line.
void ShowLineGraph(double m, double b, double labelX, double labelY, const QString &label)
{
    picGraph2DPrepare(1, 3.7, 26, 14, 10);
    picGraph2DDrawGrid(1, QStringLiteral("xy"), QStringLiteral("shownumbers"));
    picGraph2DPlotLine(1, m, b, pf::vbRed, 2);
    // The label is turned by the line's own angle: slope 0 leaves it level, slope 2 tilts it by
    // about 63 degrees.
    picGraph2DPrintRotated(1, AtnDegrees(m), labelX, labelY, label, pf::vbRed, 12);
}

// The white box under the graph with a rule in red in a red frame and its caption in black
// Arial beside it.
void ShowRuleBox(double column, const QString &numerator, const QString &rightSide, QString caption)
{
    int16_t columns = 38;
    float height = 4;
    wbPrepare(21, columns, height, pf::vbWhite, pf::vbBlack);
    wbShow();
    wbSetColor(pf::vbRed);
    wbLocate(2.2, column);
    wbPrintFraction2(numerator, QStringLiteral("dx"), 0.65);
    wbWordWraps(rightSide);
    // The frame's rows 1.3 to 3.3 are counted inside the white box, which is 4 rows high, so the
    // draw target has to be switched before kbDrawBox.
    gDrawTarget = -1;
    kbDrawBox(1.3f, 22, 3.3f, 34, pf::vbRed, 3);
    wbLocate(1.2, 1);
    double x = -1;
    double y = -1;
    double rightMargin = 320;
    BoxWordWrap(*frmPR->picWiperBox, caption, x, y, rightMargin, 16, 25, 0, 0, pf::vbBlack,
                QStringLiteral("Arial"), -1, 16);
}

// The heading box of the screens on the monomial, "The Derivative of y = ax^n", with its top
// left corner at (rp, cp) and the heading at row headingRow inside it.
void MonomialHeading(float rp, float cp, float height, float headingRow)
{
    picCommentBoxPrepare2(1, rp, cp, 17.5f, height, kLightCyan, pf::vbBlack, 15, 0);
    picCommentBoxShow(1);
    PrintNiceHeading(1, QStringLiteral("The Derivative of y = ax^n^"), headingRow, 1.4f, QString(),
                     -1, 0, 18, pf::vbBlack, pf::vbWhite, 0, 0);
}

// The derivative of p x^q for two different numbers from 1 to 9, drawn again while it is the
// right answer.
kit::Choice MakeRandomDistractor(const kit::Choice &key)
{
    // p and q differ, so p * q is at least 2 and the text is never empty; q = 1 gives a plain
    // number. The exponent fixes q and the coefficient then fixes p, so at most one pair is
    // rejected: for the key 12x^2 it is p = 4, q = 3. Two distractors can still be equal, which
    // MakeMonomialChoices checks.
    for (;;) {
        ChoiceOrder picked;
        RandomOrder(9, 2, picked);
        const int p = int(picked(1));
        const int q = int(picked(2));
        kit::Choice candidate = Term(p * q, q - 1);
        if (candidate.text != key.text)
            return candidate;
    }
}

// Holds the current coefficient, exponent and statement row between the steps of a screen. They
// have to be set before PrintMonomialStatement or AnimateTheRule runs, since both read them from
// the members and take no arguments.
class Lesson final : public LessonTemplate
{
  protected:
    QString title() const override { return kTitle; }
    int16_t screenCount() const override { return 9; }

    void conceptScreen(int16_t k) override
    {
        gAutoExampleCount = 0;
        gAutoExampleNum = 0;
        switch (k) {
        case 1:
            DerivativeIsTheSlope();
            break;
        case 2:
            DerivativeOfAConstant();
            break;
        case 3:
            DerivativeOfALine();
            break;
        case 4:
            TheMonomial();
            break;
        case 5:
            RuleFromTheDefinition();
            break;
        case 6:
            ExampleOfTheRule();
            break;
        case 7:
            WhatItMeans();
            break;
        case 8:
            TableOfSlopes();
            break;
        // Screen 9 of screenCount lands here. A new screen needs both its own case and a higher
        // count.
        default:
            Locate(3, 1);
            WordWrap38(QStringLiteral("Now let's look at some examples that will help us "
                                      "practice finding the derivative of monomials."));
            LessonContinue();
            break;
        }
    }

    void workedSolution() override
    {
        // AnimateTheRule has its rows written in for a statement on row 8, so this value cannot be
        // changed alone.
        statementRow_ = 8;
        TakeProblem(DrawMonomialProblem());
        PrintMonomialStatement();
        LessonContinue();
        ShowRulePicture();
        AnimateTheRule();
        wbWipe();
        wbWordWrap(QStringLiteral("The answer is:"));
        wbLocate(2.5, 17);
        wbWordWrap(QStringLiteral("\\r") + NumStr(coefA_ * expN_) + QStringLiteral("x^") +
                   NumStr(expN_ - 1) + QStringLiteral("^\\z"));
        LessonContinue();
    }

    void problem() override
    {
        statementRow_ = 8;
        Problem drawn = DrawMonomialProblem();
        // Copying before the choices exist loses nothing: MakeMonomialChoices changes only the
        // choices and the number of the right one, not the coefficient or exponent.
        TakeProblem(drawn);
        PrintMonomialStatement();
        MakeMonomialChoices(drawn);
        LessonUseChoices(CheckedChoices(drawn));
        picAnswerSetParameters(2, 15, 2, 22, 0, 17, 50, 27);
        LessonShowChoices();
    }

  private:
    // ---- Screens 1 to 4 ------------------------------------------------------------------------
    void DerivativeIsTheSlope()
    {
        Locate(3, 1);
        WordWrap38(QStringLiteral("The \\cderivative\\z of a function y = f(x) is the same as "
                                  "the \\cslope\\z of that function."));
        LessonContinue();
        kbLineFeed();
        WordWrap38(QStringLiteral("And we know that the slope of a function y = f(x) is equal to "
                                  "the rate of change of y with respect to x."));
        LessonContinue();
        kbLineFeed();
        WordWrap38(QStringLiteral("Let's keep these basic definitions in mind as we learn how to "
                                  "find the derivative of some simple functions."));
        LessonContinue();
    }

    // What a graph screen shows: the function y = c or y = cx, an example of it drawn on the grid
    // (the line y = m x + b, labelled at (labelX, labelY)), the question, the answer paragraphs
    // and the general rule d(rule)/dx = rightSide with its caption.
    struct GraphScreen {
        // The screens fill this struct by position, so the order of the fields has to match both
        // initializer lists.
        QString heading;
        QString function; // as the text quotes it: "y = c"
        QString example;  // "y = 3"
        double m, b, labelX, labelY;
        QStringList answer;
        // The column where the rule's fraction starts in the white box: 26 for "dc", 24 for the
        // wider "d(cx)".
        double ruleColumn;
        QString ruleNumerator, ruleRightSide;
    };

    void ShowGraphScreen(const GraphScreen &g)
    {
        picCommentBoxWithNiceHeadingPrepare(1, kLightCyan, g.heading, 2.7f, 1, QString(), true,
                                            false, 18, pf::vbBlack, pf::vbWhite, 0, 8, 8, 3);
        picCommentBoxWithNiceHeadingShow(1);
        Locate(5, 1);
        // The wide margin of 272 pixels keeps the text clear of the graph on the right. The answer
        // paragraphs further down use 32 and run nearly the full width.
        ArialParagraph(-1, 272,
                       QStringLiteral("Let's consider the function") + QChar(13) + u'~' +
                           g.function + QStringLiteral("~ where c is a constant."));
        LessonContinue();
        ArialParagraph(-1.6, 272,
                       QStringLiteral("A specific example of this function, ~") + g.example +
                           QStringLiteral("~, is shown in the graph to the right."));
        ShowLineGraph(g.m, g.b, g.labelX, g.labelY, g.example);
        LessonContinue();
        ArialParagraph(-1.6, 272, QStringLiteral("What is the derivative of y with respect to x?"));
        LessonContinue();
        for (const QString &paragraph : g.answer) {
            ArialParagraph(-1.6, 32, paragraph);
            LessonContinue();
        }
        ShowRuleBox(g.ruleColumn, g.ruleNumerator, g.ruleRightSide,
                    QStringLiteral("General rule for the") + QChar(13) +
                        QStringLiteral("derivative of the function") + QChar(13) + g.function +
                        QStringLiteral(", where c is a constant"));
        LessonContinue();
    }

    void DerivativeOfAConstant()
    {
        ShowGraphScreen(
            {QStringLiteral("The Derivative of a Constant"),
             QStringLiteral("y = c"),
             QStringLiteral("y = 3"),
             0,
             3,
             2,
             4.2,
             {QStringLiteral("The answer is ~0~.  The derivative is equal to the slope, and the "
                             "slope of a horizontal line is zero."),
              QStringLiteral("Here's another way to think of it.  The derivative is equal to the "
                             "rate of change of y with respect to x.  But since y is a constant, "
                             "it isn't changing!  So the derivative is equal to zero.")},
             26,
             QStringLiteral("dc"),
             QStringLiteral(" = 0")});
    }

    void DerivativeOfALine()
    {
        ShowGraphScreen(
            {QStringLiteral("The Derivative of y = cx"),
             QStringLiteral("y = cx"),
             QStringLiteral("y = 2x"),
             2,
             0,
             1.5,
             3,
             {QStringLiteral("The answer is ~2~.  The derivative is equal to the slope, and we "
                             "know from studying the graphs of straight lines that the slope of "
                             "the line ~y = mx~ is equal to ~m~.  In this example ~m~ is equal "
                             "to 2.")},
             24,
             QStringLiteral("d(cx)"),
             QStringLiteral(" = c")});
    }

    void TheMonomial()
    {
        MonomialHeading(2.7f, 2, 1.6f, 1.1f);
        row = 5;
        col = 1;
        LessonLocate();
        WordWrap38(QStringLiteral("Next we will learn how to find the derivative of the "
                                  "following function:"));
        kbLineFeed(1.2);
        // 14 spaces and the 10 visible characters of f(x) = ax^n leave 14 of the 38 columns, which
        // centres the formula. The markup characters take no cell.
        WordWrap(QString(14, QLatin1Char(' ')) + QStringLiteral("\\cf(x) = ax^n^\\z"));
        LessonContinue();
        kbLineFeed(1.2);
        WordWrap38(QStringLiteral("A term of the form ax^n^ is called a \\cmonomial\\z."));
        LessonContinue();
        kbLineFeed(1.2);
        WordWrap38(QStringLiteral("We will derive the rule for finding the derivative of a "
                                  "monomial using the basic definition of the derivative of a "
                                  "function."));
        LessonContinue();
    }

    // ---- Screen 5: the rule from the limit definition ------------------------------------------
    void Cyan(double rp, double cp, const QString &text)
    {
        Locate(rp, cp);
        SetColor(pf::vbCyan);
        WordWraps(text);
        // Callers go on printing in white without setting the colour themselves.
        SetColor(pf::vbWhite);
    }

    void RuleFromTheDefinition()
    {
        MonomialHeading(2, 1, 1.3f, 0.95f);
        // The definition has to stand at row 3.2 from column 4, where the first copy is lifted.
        // Each version is copied below the one before and then edited in place: 3.2 + 3.8 = 7,
        // then rows 11 and 15.
        ShowDerivativeDefinition();
        LessonContinue();
        LessonExplain(QStringLiteral("Next, we will let f(x)=ax^n^. Then f(x+") + kDeltaX +
                      QStringLiteral(")=a(x+") + kDeltaX + QStringLiteral(")^n^."));

        // The second version: f replaced by ax^n.
        Anim2(3.2, 4, 36, 3, 2, 3.8, 75, 0);
        LessonContinue();
        Cyan(6.2, 18, QStringLiteral("f(x)=ax^n^"));
        LessonContinue();
        // The arguments are row, column, width, height, direction (1 up, 2 down, 3 left, 4 right)
        // and distance. "f(x)=" fills 5 cells from column 18, so ax^n starts at 23. It slides left
        // 5, then down 1 onto the f(x) of the numerator, where it is printed again in white.
        Anim2(6.2, 23, 3, 1, 3, 5, 100, 1);
        Anim2(6.2, 18, 4, 1, 2, 1, 100, 1);
        Locate(7.2, 18);
        WordWraps(QStringLiteral("ax^n^"));
        LessonContinue();
        const QString shifted = QStringLiteral("a(x+") + kDeltaX + QStringLiteral(")^n^");
        Cyan(6.2, 10, QStringLiteral("f(x+") + kDeltaX + QStringLiteral(")=") + shifted);
        LessonContinue();
        Anim2(6.2, 18, 8, 1, 3, 8, 100, 1);
        // a(x+Δx)^n has 8 characters where f(x+Δx) had 7. The "-ax^n" behind it therefore moves
        // from column 17 to 18 before the replacement comes down, or its minus sign would be
        // covered.
        Anim2(7.2, 17, 4, 1, 4, 1, 100, 1);
        Anim2(6.2, 10, 8, 1, 2, 1, 100, 1);
        Locate(7.2, 10);
        WordWraps(shifted);
        LessonContinue();
        wbWipe();
        gwbExtraLineSpacing = 2;
        wbWordWrap(QStringLiteral("Using the binomial theorem,"));
        wbWordWrap(QStringLiteral("we can expand a(x+") + kDeltaX + QStringLiteral(")^n^ into "));
        wbWordWrap(QStringLiteral("ax^n^ + anx^n-1^") + kDeltaX + QStringLiteral(" + ... + a") +
                   kDeltaX + QStringLiteral("^n^."));
        LessonContinue();

        // The third version: the binomial expanded.
        Anim(7, 4, 36, 3, 2, 4, 75, 0);
        LessonContinue();
        const QString expansion = QStringLiteral("ax^n^+anx^n-1^") + kDeltaX +
                                  QStringLiteral("+...+a") + kDeltaX + QStringLiteral("^n^");
        Cyan(10.2, 10, shifted + QStringLiteral("=") + expansion);
        LessonContinue();
        // The expansion is 21 cells wide and will fill columns 10 to 30. The bar is lengthened
        // first, "-ax^n" goes 13 to the right to column 31, and the denominator goes from 15 to
        // 20.5, near the middle of the new bar. Only then does the expansion, which starts at 19
        // after 8 characters and "=", move in.
        kbDrawHorizLine(12.05f, 10, 34, 3);
        Anim2(11.2, 18, 4, 1, 4, 13, 100, 1);
        Anim2(12.8, 15, 2, 1, 4, 5.5, 100, 1);
        Anim2(10.2, 19, 21, 1, 3, 9, 100, 1);
        Anim2(10.2, 10, 21, 1, 2, 1, 100, 1);
        Locate(11.2, 10);
        WordWraps(expansion);
        LessonContinue();
        LessonExplain(QStringLiteral("Notice the terms \\rax^n^\\z and \\r-ax^n^\\z cancel."));

        // The fourth version: cancelled, factored and simplified.
        Anim(11, 4, 36, 3, 2, 4, 75, 0);
        LessonContinue();
        // Blanks wipe the two cancelling terms, 4 cells each: "ax^n+" at the left and "-ax^n" at
        // the right. The blanks on row 16 cut off the end of the bar under the second one. The 17
        // cells that remain, 21 - 4, then start at column 14 and move left by 2.
        Locate(15.2, 10);
        kbPrints(QStringLiteral("    "));
        Locate(15.2, 31);
        kbPrints(QStringLiteral("    "));
        Locate(16, 31);
        kbPrints(QStringLiteral("    "));
        Anim2(15.2, 14, 17, 1, 3, 2, 100, 1);
        LessonContinue();
        LessonExplain(QStringLiteral("Let's factor out a ") + kDeltaX +
                      QStringLiteral(" term from the numerator."));
        // Also 21 cells wide, which is the width the move down to row 15.2 uses.
        const QString factored =
            kDeltaX + QStringLiteral("(anx^n-1^+...+a") + kDeltaX + QStringLiteral("^n-1^)");
        Locate(14.2, 10);
        SetColor(pf::vbCyan);
        WordWrap(factored);
        SetColor(pf::vbWhite);
        LessonContinue();
        Anim2(14.2, 10, 21, 1, 2, 1, 100, 1);
        Locate(15.2, 10);
        WordWrap(factored);
        LessonContinue();
        LessonExplain(QStringLiteral("Let's cancel the ") + kDeltaX +
                      QStringLiteral(" terms in the numerator and denominator, and simplify the "
                                     "expression."));
        kbDrawHorizLineWithColor(15.25f, 10, 11, 3, pf::vbCyan);
        kbDrawHorizLineWithColor(16.85f, 20.5f, 21.5f, 3, pf::vbCyan);
        LessonContinue();
        // The struck-out Δx goes together with the opening bracket, 3 cells, and the closing
        // bracket at column 30 goes with it, since nothing is left to multiply. The 2 cells on row
        // 16.8 are the denominator.
        Locate(15.2, 10);
        WordWrap(QStringLiteral("   "));
        Locate(15.2, 30);
        WordWrap(QStringLiteral(" "));
        Locate(16.8, 20.5);
        WordWrap(QStringLiteral("  "));
        // The bar was drawn at row 12.05 and copied 4 rows down, so a blue line at 16.05 covers
        // it. This has to come before the numerator drops to row 16, or the line would run through
        // the text.
        kbDrawHorizLineWithColor(16.05f, 10, 34, 3, pf::vbBlue);
        Anim2(15.2, 13, 21, 1, 2, 0.8, 100, 1);
        Anim2(16, 13, 21, 1, 3, 2.5, 100, 1);
        LessonContinue();
        LessonExplain(
            QStringLiteral("In the expression above, all the terms after the first contain ") +
            kDeltaX + QStringLiteral(" or a power of ") + kDeltaX +
            QStringLiteral(".  These terms will \\rapproach zero\\z as ") + kDeltaX +
            QStringLiteral(" approaches zero."));
        wbWipe();
        wbWordWrap(QStringLiteral("So as ") + kDeltaX + QStringLiteral(" approaches zero,"));
        wbWordWrap(QStringLiteral("the value of the expression above"));
        wbWordWrap(QStringLiteral("approaches \\ranx^n-1^\\z."));
        LessonContinue();
        // The 17 remaining cells now start at 13 - 2.5 = 10.5 and end at 27.5, so column 28.5
        // leaves one cell of space before the equals sign.
        Locate(16, 28.5);
        WordWrap(QStringLiteral("= anx^n-1^"));
        LessonContinue();

        wbWipe();
        ShowMonomialRuleInWiperBox();
        LessonContinue();
    }

    // ---- Screen 6 and the worked solution: the rule applied
    // -------------------------------------- The statement: d(ax^n)/dx = ? with its bar in columns
    // 10 to 15 of statementRow; on the row above, d in column 10, the coefficient in 12, x in 13
    // and the raised exponent in 14; the question mark in column 19.
    void PrintMonomialStatement()
    {
        Locate(4, 1);
        WordWrap(QStringLiteral("Find the following derivative:"));
        Locate(statementRow_, 10);
        PrintFraction(QStringLiteral("d(") + NumStr(coefA_) + QStringLiteral("x^") + NumStr(expN_) +
                          QStringLiteral("^)"),
                      QStringLiteral("dx"));
        kbPrints(QStringLiteral(" = ?"));
    }

    void ShowRulePicture()
    {
        int16_t columns = 38;
        float height = 4;
        wbPrepare(21, columns, height, pf::vbWhite, pf::vbBlack);
        wbShow();
        wbWipe();
        wbWordWrap(QStringLiteral("To find the derivative, let's use the general rule for the "
                                  "derivative of a monomial, shown above."));
        picGalleryImagePrepare(1, 27, 14, 8, 1);
        picGalleryImageShow(1);
        LessonContinue();
    }

    // Copies of the statement's coefficient, exponent and x travel into the answer a.n.x^n-1,
    // the product is worked out under a brace and the exponent lowered by one above another.
    void AnimateTheRule()
    {
        // Up 1, right 7 and down 2 takes the coefficient from (7, 12) to (8, 19). The first leg of
        // each trip passes 0 last, which leaves the statement intact; the later legs pass 1 and
        // carry the copy along.
        MultiAnim(7, 12, 1, 1, QStringLiteral("U01R07D02"), 100, 0, 0);
        LessonContinue();
        Locate(8, 20);
        WordWrap(kTimesDot);
        Anim(7, 14, 1, 1, 1, 1, 100, 0);
        Anim2(6, 14, 1, 1, 4, 7.2, 100, 1);
        Anim2(6, 21.2, 1, 1, 2, 2, 100, 1);
        // The travelling copy is the raised digit, landing at 14 + 7.2 = 21.2. It is printed over
        // as a full-size number because the exponent is now a factor.
        Locate(8, 21);
        kbPrint(NumStr(expN_));
        LessonContinue();
        Locate(8, 22);
        WordWrap(kTimesDot);
        Anim(7, 13, 1, 1, 1, 1, 100, 0);
        Anim(6, 13, 1, 1, 4, 10, 100, 1);
        Anim(6, 23, 1, 1, 2, 2, 100, 1);
        LessonContinue();
        Anim(7, 14, 1, 1, 1, 1, 100, 0);
        Anim(6, 14, 1, 1, 4, 10, 100, 1);
        Anim(6, 24, 1, 1, 2, 2, 100, 1);
        LessonContinue();
        Locate(8, 25);
        WordWrap(QStringLiteral("^-1^"));
        LessonContinue();
        // The brace spans columns 19 to 21, the cells of a, the dot and n. The product is centred
        // under it from 19.5, which assumes two digits.
        Bracket(9, 19, 3, 3);
        Locate(9.5, 19.5);
        WordWrap(NumStr(expN_ * coefA_));
        LessonContinue();
        // The product rises 1.5 rows onto a·n and ends at column 21.5. The x with its exponent
        // moves from 23 to 21.5, closing up behind it and covering the second dot.
        Anim2(9.5, 19, 3, 1, 1, 1.5, 100, 1);
        Anim2(8, 23, 4, 1, 3, 1.5, 100, 1);
        LessonContinue();
        // After that shift the raised n-1 starts at 24 - 1.5 = 22.5. Its value is written above a
        // second brace, brought down over the three characters, then moved left from 23.5 to 22.5
        // so that it touches the x.
        Locate(6.4, 23.5);
        WordWrap(QStringLiteral("^") + NumStr(expN_ - 1) + QStringLiteral("^"));
        Bracket(7.6f, 22.5f, 2.7f, 3, 1);
        LessonContinue();
        Anim2(6.2, 22.5, 3, 1, 2, 1.55, 100, 1);
        Anim2(7.9, 23.5, 1, 1.1, 3, 1, 100, 1);
        LessonContinue();
    }

    void ExampleOfTheRule()
    {
        MonomialHeading(2, 1, 1.3f, 0.95f);
        Locate(4, 1);
        WordWrap38(QStringLiteral("Let's see how to use the general rule for the derivative of a "
                                  "monomial with an example."));
        LessonContinue();
        kbLineFeed();
        WordWrap38(QStringLiteral("We will use the general rule to find the derivative of the "
                                  "following function:"));
        kbLineFeed();
        WordWrap(QString(15, QLatin1Char(' ')) + QStringLiteral("\\cy = ax^n^\\z"));
        LessonContinue();
        // Fetches the cursor row that the next line uses to erase the text just written, so the
        // statement gets a clear space under the heading.
        GetCursorRowCol();
        WipeAndEraseWithLine(QStringLiteral("U"), gCurRow + 1, gCurRow - 3, 50);
        statementRow_ = 8;
        // The final answer below is fixed text, 24x^3 from 6 * 4 and 4 - 1, so these two numbers
        // and that text have to change together.
        coefA_ = 6;
        expN_ = 4;
        PrintMonomialStatement();
        LessonContinue();
        ShowRulePicture();
        AnimateTheRule();
        wbWipe();
        wbLocate(0.8, 1);
        wbWordWrap(QStringLiteral("The answer is:"));
        wbSetColor(pf::vbRed);
        wbLocate(2.8, 14);
        wbPrintFraction2(QStringLiteral("d(6x^4^)"), QStringLiteral("dx"), 0.75);
        wbWordWrap(QStringLiteral(" = 24x^3^"));
        LessonContinue();
    }

    // ---- Screens 7 and 8 -----------------------------------------------------------------------
    void WhatItMeans()
    {
        Locate(2.5, 1);
        WordWrap38(QStringLiteral("Now that we have learned some rules for finding the derivative "
                                  "of a function, this is a good time to pause and ask a very "
                                  "important question."));
        LessonContinue();
        PrintNiceHeading(0, QStringLiteral("WHAT DOES ALL OF THIS MEAN?"), 7.3f, 6, QString(), -1,
                         0, 20, pf::vbYellow, pf::vbYellow, 0, 0);
        LessonContinue();
        Locate(9, 1);
        WordWrap38(QStringLiteral("We have learned the rule for the derivative of a monomial:"));
        Locate(12.2, 11);
        PrintFraction(QStringLiteral("d(ax^n^)"), QStringLiteral("dx"), 0, 0, 0.4);
        WordWrap(QStringLiteral(" = anx^n-1^"));
        LessonContinue();
        Locate(14.2, 1);
        WordWrap38(QStringLiteral("When we apply this rule to the function y = 3x^2^, we find "
                                  "dy/dx = 6x.  But \\cwhat is the point\\z of finding the "
                                  "derivative?"));
        LessonContinue();
        Locate(18.8, 1);
        WordWrap38(QStringLiteral("Here is the answer!  The derivative is simply a \\cformula\\z "
                                  "that we can use \\cto find the slope of a curve\\z at "
                                  "different values of x."));
        LessonContinue();
        kbLineFeed();
        WordWrap38(QStringLiteral("Let's explore this further..."));
        LessonContinue();
    }

    void TableOfSlopes()
    {
        Locate(3, 1);
        WordWrap38(QStringLiteral("Let's consider the function y = 3x^2^."));
        LessonContinue();
        int16_t columns = 38;
        float height = 5;
        wbPrepare(20, columns, height, pf::vbWhite, pf::vbBlack);
        wbShow();
        LessonExplain(
            QStringLiteral("If we use the general rule for the derivative of a monomial, we "
                           "can find the derivative of y = 3x^2^."));
        Locate(6, 10);
        // WordWraps leaves the print position behind its text, so the fraction follows on the same
        // line.
        WordWraps(QStringLiteral("y = 3x^2^      "));
        PrintFraction(QStringLiteral("dy"), QStringLiteral("dx"));
        WordWrap(QStringLiteral(" = 6x"));
        LessonContinue();
        LessonExplain(QStringLiteral("Now let's make a table showing x, y, and dy/dx for different "
                                     "values of x."));

        struct Band {
            float r1, c1, r2, c2;
        };
        // Five rows 1.3 apart, then two full-height boxes whose right edges at 15 and 20 divide
        // the columns. Every text row is 0.1 below its box's top: 11.1 for the headings, then
        // 12.4, 13.7, 15 and 16.3.
        const Band frame[] = {{11, 10, 11.4f, 30},    {12.3f, 10, 12.7f, 30}, {13.6f, 10, 14, 30},
                              {14.9f, 10, 15.3f, 30}, {16.2f, 10, 16.6f, 30}, {11, 10, 16.6f, 15},
                              {11, 10, 16.6f, 20}};
        for (const Band &b : frame)
            kbDrawBox(b.r1, b.c1, b.r2, b.c2, pf::vbWhite, 3);
        Locate(11.1, 12.5);
        kbPrint(QStringLiteral("x"));
        Locate(11.1, 18);
        kbPrint(QStringLiteral("y"));
        Locate(11.1, 23);
        kbPrint(QStringLiteral("dy/dx"));
        LessonContinue();
        LessonExplain(QStringLiteral("Now let's fill in the table with different values for x."));

        const QString hard = QString(QChar(255));
        const QString yIs = QStringLiteral("y") + hard + QStringLiteral("=") + hard +
                            QStringLiteral("3x^2^, we find that y = 3(");
        struct TableRow {
            double row;
            const char *x, *y, *slope, *opening;
        };
        // The values are worked out by hand from y = 3x^2 and dy/dx = 6x: for x = -2, 3 * 4 = 12
        // and 6 * -2 = -12. Nothing recomputes them, so a changed x needs its y and slope changed
        // too.
        const TableRow rows[] = {{12.4, "-2", "12", "-12", "Let's first let x = -2."},
                                 {13.7, "-1", "3", "-6", "Next we'll let x = -1."},
                                 {15, "0", "0", "0", "Next we'll let x = 0."},
                                 {16.3, "1", "3", "6", "Finally we'll let x = 1."}};
        for (const TableRow &t : rows) {
            const QString x = QString::fromLatin1(t.x);
            const QString y = QString::fromLatin1(t.y);
            const QString slope = QString::fromLatin1(t.slope);
            LessonExplain(QString::fromLatin1(t.opening) + QStringLiteral("  Then, since ") + yIs +
                          x + QStringLiteral(")^2^, or y = ") + y + QStringLiteral("."));
            Locate(t.row, 12);
            kbPrint(x);
            Locate(t.row, 17.5);
            kbPrint(y);
            LessonContinue();
            LessonExplain(
                QStringLiteral("Next let's find dy/dx when x = ") + x +
                QStringLiteral(".  We know that dy/dx = 6x.  We can see that dy/dx = 6(") + x +
                QStringLiteral(") = ") + slope + QStringLiteral("."));
            Locate(t.row, 23.5);
            kbPrint(slope);
            LessonContinue();
        }
        LessonExplain(
            QStringLiteral("The goal of this exercise has been to show how we can use the "
                           "derivative to find the slope of a function for any value of x."));
    }

    void TakeProblem(const Problem &drawn)
    {
        coefA_ = drawn.coefA;
        expN_ = drawn.expN;
    }

    // Set by TakeProblem, or directly by ExampleOfTheRule. Both stay one digit, because the
    // statement gives each a single cell for the animation to lift.
    int coefA_ = 0;
    int expN_ = 0;
    double statementRow_ = 0;
};

} // namespace

void RunLesson()
{
    // A new object for each pass, so no numbers carry over from an earlier one.
    Lesson().RunLesson();
}

Problem DrawMonomialProblem()
{
    Problem problem;
    // Two different numbers from 2 to 9. With n at least 3, the answer keeps an exponent of 2 or
    // more. With a product of at least 10, it has the two digits the brace layout needs: 2x^4 is
    // rejected for 2 * 4 = 8, while 2x^5 passes with 10. The largest product is 9 * 8 = 72.
    do {
        ChoiceOrder picked;
        RandomOrder(8, 2, picked);
        problem.coefA = int(picked(1)) + 1;
        problem.expN = int(picked(2)) + 1;
    } while (problem.expN < 3 || problem.coefA * problem.expN < 10);
    return problem;
}

void MakeMonomialChoices(Problem &problem)
{
    std::array<kit::Choice, 6> &c = problem.choices;
    const int a = problem.coefA;
    const int n = problem.expN;
    // Compares the texts of choices 1 to 5; element 0 is not used. Two of these terms have equal
    // texts only when coefficient and exponent both agree.
    const auto anyTwoEqual = [&] {
        for (int i = 2; i <= 5; ++i)
            for (int j = 1; j < i; ++j)
                if (c[i].text == c[j].text)
                    return true;
        return false;
    };
    // One clash redraws all three random distractors. Each try uses up random numbers, so a change
    // to the loop also changes what the same generator state produces afterwards.
    do {
        problem.correct = 1;
        c[1] = Term(n * a, n - 1);
        c[2] = MakeRandomDistractor(c[1]);
        c[3] = MakeRandomDistractor(c[1]);
        // The mistake of adding where the rule multiplies: 7x^2 instead of 12x^2 for 4x^3. It
        // cannot equal the key, since a + n = a * n would need both to be 2.
        c[4] = Term(a + n, n - 1);
        c[5] = MakeRandomDistractor(c[1]);
    } while (anyTwoEqual());
    // About one time in ten the right answer trades places with the fifth choice, so a distractor
    // stands first and 5 is correct. Swapping after the duplicate check keeps all five texts
    // different.
    if (kit::Chance(0.1)) {
        std::swap(c[1], c[5]);
        problem.correct = 5;
    }
}

kit::FiveChoices CheckedChoices(const Problem &problem)
{
    // The fifth choice's value is handed over only when it is the right one; otherwise that
    // argument is empty.
    return kit::FiveChoices::Checked(2, problem.correct, problem.choices,
                                     problem.correct == 5 ? problem.choices[5].value
                                                          : std::nullopt);
}

// A namespace-scope object, so the title and entry point are registered by its construction, with
// no call from the code here.
const LessonRegistration kRegistration{kTitle, &RunLesson};

} // namespace Derivative_of_Monomials
