#include "lessons/unit6/Derivative_of_Trig_Functions_Proofs.h"

#include "engine/boxes/comment_box.h"
#include "engine/boxes/nice_heading.h"
#include "engine/boxes/symbol_font.h"
#include "engine/boxes/wiper_box.h"
#include "engine/graphics/arrows.h"
#include "engine/graphics/cell_drawing.h"
#include "engine/graphics/graph_panels.h"
#include "engine/text/fractions.h"
#include "engine/text/grid.h"
#include "engine/text/text_state.h"
#include "engine/text/word_wrap.h"
#include "lesson/dispatcher.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_state.h"
#include "lesson/lesson_template.h"
#include "lesson/problem_heading.h"
#include "platform/clock.h"
#include "platform/colors.h"
#include "platform/fatal.h"
#include "platform/surface.h"

#include <QPushButton>
#include <array>

namespace Derivative_of_Trig_Functions_Proofs
{

namespace
{

const int32_t kLightYellow = pf::Rgb(255, 255, 192);
const int32_t kLightCyan = pf::Rgb(192, 255, 255);

// The increments of x and y, shown as a capital delta before the letter.
const QString kDeltaX = QString(QChar(127)) + QStringLiteral("x");
const QString kDeltaY = QString(QChar(127)) + QStringLiteral("y");

// The menu's captions: the six proofs (screens 2 to 7) and the way out.
const std::array<QString, 7> kProofTitle = {
    QStringLiteral("Derivative of Sin(x)"), QStringLiteral("Derivative of Cos(x)"),
    QStringLiteral("Derivative of Tan(x)"), QStringLiteral("Derivative of Cot(x)"),
    QStringLiteral("Derivative of Csc(x)"), QStringLiteral("Derivative of Sec(x)"),
    QStringLiteral("Leave Lesson")};
constexpr int16_t kLeaveLesson = 7;

// What closes every proof: the rule for a function u of x, printed in red in the wiper box as
// d/dx [f u] = f'(u) du/dx, with the brackets around du/dx in columns `left` and `right`.
struct GeneralRule {
    QString text;
    double column;
    float left;
    float right;
};

// The texts of the sine proof and of the cosine proof, which run the same steps.
struct LimitProof {
    QString name;      // sin or cos
    QString identity;  // the addition formula
    QString expansion; // f(x+dx) by the addition formula
    QString result;    // the derivative
    double frameRight; // the right edge of the frame around the result
    GeneralRule rule;
};

LimitProof Sine()
{
    return {QStringLiteral("sin"),
            QStringLiteral("sin(a+b) = sin a cos b + cos a sin b"),
            QStringLiteral("sin x cos ") + kDeltaX + QStringLiteral(" + cos x sin ") + kDeltaX,
            QStringLiteral("cos x"),
            32.1,
            {QStringLiteral("[sin u] = cos u "), 8, 25, 28}};
}

LimitProof Cosine()
{
    return {QStringLiteral("cos"),
            QStringLiteral("cos(a+b) = cos a cos b - sin a sin b"),
            QStringLiteral("cos x cos ") + kDeltaX + QStringLiteral(" - sin x sin ") + kDeltaX,
            QStringLiteral("-sin x"),
            33.1,
            {QStringLiteral("[cos u] = -sin u "), 8, 26, 29}};
}

const QString kDot = QString(QChar(248)); // the times dot

// The texts and places of the tangent proof and of the cotangent proof, by the Quotient Rule.
struct QuotientProof {
    QString name;      // tan or cot
    QString numerator; // of the quotient it is rewritten as
    QString denominator;
    QString numeratorSlope; // the derivatives, in square brackets
    QString denominatorSlope;
    int secondTermShift; // how far right the numerator's copy slides,
    int minusColumn;     // and where the minus and the second dot go
    QString squared;     // the denominator of the answer
    QString simplified;  // what the numerator simplifies to
    QString equalsSign;  // "= " or "= -" before 1/squared
    double afterSign;    // the gap between that and the fraction
    QString identity;    // the narration of 1/squared
    QString result;
    GeneralRule rule;
};

QuotientProof Tangent()
{
    return {QStringLiteral("tan"),
            QStringLiteral("sin x"),
            QStringLiteral("cos x"),
            QStringLiteral("[cos x]"),
            QStringLiteral("[-sin x]"),
            23,
            26,
            QStringLiteral("cos^2^x"),
            QStringLiteral("~cos^2^x+sin^2^x~, which is equal to 1."),
            QStringLiteral("= "),
            0,
            QStringLiteral("We know from trigonometry that 1/cos^2^x is equal to sec^2^x."),
            QStringLiteral(" = sec^2^x"),
            {QStringLiteral("[tan u] = sec^2^u "), 8, 25, 28}};
}

QuotientProof Cotangent()
{
    return {QStringLiteral("cot"),
            QStringLiteral("cos x"),
            QStringLiteral("sin x"),
            QStringLiteral("[-sin x]"),
            QStringLiteral("[cos x]"),
            24,
            27,
            QStringLiteral("sin^2^x"),
            QStringLiteral("~-(sin^2^x+cos^2^x)~, which is equal to -1."),
            QStringLiteral("= -"),
            0.5,
            QStringLiteral("We know from trigonometry that") + QChar(13) +
                QStringLiteral("-1/sin^2^x is equal to -csc^2^x."),
            QStringLiteral(" = -csc^2^x"),
            {QStringLiteral("[cot u] = -csc^2^u "), 8, 26, 29}};
}

// The texts and places of the cosecant proof and of the secant proof, by the rule for u^n.
struct PowerProof {
    QString name;  // csc or sec
    QString inner; // sin x or cos x, the u of u^n
    QString innerSlope;
    double slopeColumn; // where the derivative of u stands under its brace
    double gapClosed;   // how far it then moves left to the dot
    QString result;
    GeneralRule rule;
};

PowerProof Cosecant()
{
    return {QStringLiteral("csc"),
            QStringLiteral("sin x"),
            QStringLiteral("cos x"),
            34,
            1,
            QStringLiteral("-csc x cot x"),
            {QStringLiteral("[csc u] = -csc u cot u "), 6, 30, 33}};
}

PowerProof Secant()
{
    return {QStringLiteral("sec"),
            QStringLiteral("cos x"),
            QStringLiteral("-sin x"),
            33.5,
            0.5,
            QStringLiteral("sec x tan x"),
            {QStringLiteral("[sec u] = sec u tan u "), 6, 29, 32}};
}

class Lesson final : public LessonTemplate
{
  protected:
    QString title() const override { return kCaption; }
    int16_t screenCount() const override { return 7; }
    bool conceptOnly() const override { return true; }

    // The menu leads to a proof and every proof back to the menu, all within this pass: the
    // pass ends only through LessonExit (Leave Lesson, Return to Menu, a screen box).
    void conceptScreen(int16_t k) override
    {
        for (int16_t screen = k;;) {
            switch (screen) {
            case 1:
                screen = static_cast<int16_t>(Menu() + 1);
                break;
            case 2:
                LimitDefinitionProof(Sine());
                screen = 1;
                break;
            case 3:
                LimitDefinitionProof(Cosine());
                screen = 1;
                break;
            case 4:
                QuotientRuleProof(Tangent());
                screen = 1;
                break;
            case 5:
                QuotientRuleProof(Cotangent());
                screen = 1;
                break;
            case 6:
                PowerRuleProof(Cosecant());
                screen = 1;
                break;
            case 7:
                PowerRuleProof(Secant());
                screen = 1;
                break;
            default:
                pf::EndProgram();
            }
            gScreenNum = screen;
            LessonNewScreen();
        }
    }

  private:
    // ---- The menu ---------------------------------------------------------------------------

    // Draws the menu and waits for a choice; returns the proof chosen, 1 to 6.
    int16_t Menu()
    {
        LessonLocate(3, 1);
        WordWrap38(QStringLiteral("The trigonometric functions each have unique derivatives."));
        kbLineFeed();
        WordWrap38(QStringLiteral("Select the proof you would like to see from the choices "
                                  "below."));
        for (int i = 1; i <= 7; ++i)
            MenuBox(i);
        SetupScreenNavigation();
        frmPR->cmdNavigate(2)->hide(); // the menu has no CONTINUE

        gOptionChoice = 0;
        gRunLessonAgain = 0;
        gReturnToMenu = 0;
        // A new wait: the screen boxes' settle guard measures from here. A click on the lesson
        // window (gContinue) does not end it.
        gContinue = 0;
        gWaitStartTime = pf::HighResCounterSeconds();
        while (gOptionChoice == 0 && gRunLessonAgain == 0 && gReturnToMenu == 0)
            pf::WaitForEvents();
        if (gReturnToMenu == 1 || gRunLessonAgain == 1)
            LessonExit();
        if (gOptionChoice == kLeaveLesson)
            LessonExit();
        if (gOptionChoice < 1 || gOptionChoice > kLeaveLesson)
            pf::EndProgram();
        return gOptionChoice;
    }

    // Menu box i: 20 columns centred on the window, its caption centred in it.
    static void MenuBox(int i)
    {
        picTrigFunctionsPrepare(i, 9.5 + 2.2 * (i - 1), 10, 20, 1.7);
        pf::PictureBox &box = *frmPR->picTrigFunctions(i);
        box.setBackColor(i == kLeaveLesson ? pf::vbCyan : kLightYellow);
        box.setFontSize(12);
        box.setFontName(QStringLiteral("MS Sans Serif"));
        const QString &caption = kProofTitle[i - 1];
        box.setCurrentX(box.ScaleLeft() + (box.ScaleWidth() - box.TextWidth(caption)) / 2);
        box.setCurrentY(box.ScaleTop() + (box.ScaleHeight() - box.TextHeight(caption)) / 2);
        box.setForeColor(pf::vbBlack);
        box.Print(caption);
        box.show();
    }

    // ---- What every proof shares ------------------------------------------------------------

    // The proof's heading in black in the light cyan comment box at the top left.
    static void ProofHeading(const QString &function)
    {
        picCommentBoxPrepare2(1, 2, 1, 20, 1.3f, kLightCyan, pf::vbBlack, 15, 0);
        picCommentBoxShow(1);
        PrintNiceHeading(1, QStringLiteral("The Derivative of y = ") + function + "(x)", 1, 1.9f,
                         QString(), -1, 0, 18, pf::vbBlack, pf::vbWhite, 0, 0);
    }

    // The wiper box under the lesson, black on white, where every step is explained.
    static void ExplanationBox()
    {
        int16_t columns = 38;
        float height = 5.25f;
        wbPrepare(19.9f, columns, height, pf::vbWhite, pf::vbBlack);
        wbShow();
    }

    // The first explanation of every proof.
    void Introduce(const QString &function)
    {
        LessonExplain(QStringLiteral("We will derive the rule for the derivative of the "
                                     "trigonometric function \\r") +
                      function + QStringLiteral("(x)\\z."));
    }

    // An explanation whose second part, in red, stands on its own row of the wiper box.
    void ExplainWithFormula(const QString &text, double row, const QString &formula)
    {
        wbWipe();
        wbWordWrap(text);
        wbLocate(row, 1);
        wbWordWrap(QStringLiteral("\\r") + formula + QStringLiteral("\\z"));
        LessonContinue();
    }

    // The end of a proof: the general rule by the chain rule, in red, left until the menu.
    void ShowGeneralRule(const GeneralRule &rule)
    {
        wbWipe();
        wbLocate(0.8, 1);
        wbWordWrap(QStringLiteral("Using the chain rule, we find the following general rule:"));
        wbSetColor(pf::vbRed);
        wbLocate(3.8, rule.column);
        wbPrintFraction2(QStringLiteral("d"), QStringLiteral("dx"), 0.75);
        wbWordWraps(rule.text);
        wbPrintFraction2(QStringLiteral("du"), QStringLiteral("dx"), 0.75);
        wbBracket2(3.8f, rule.left, 2, 0.4f, QStringLiteral("L"), pf::vbRed);
        wbBracket2(3.8f, rule.right, 2, 0.4f, QStringLiteral("R"), pf::vbRed);
        LessonContinue();
    }

    // Text in cyan at (r, c): a substitution about to be moved into place.
    void PrintCyan(double r, double c, const QString &text)
    {
        LessonLocate(r, c);
        SetColor(pf::vbCyan);
        WordWraps(text);
        SetColor(pf::vbWhite);
    }

    // ---- Sine and cosine, from the limit of the difference quotient -------------------------

    // Four stacked forms of the difference quotient: the definition, the copy for f, the copy
    // expanded and split into two fractions, and the copy in which their limits stand.
    void LimitDefinitionProof(const LimitProof &p)
    {
        ProofHeading(p.name);
        ExplanationBox();
        Introduce(p.name);
        ShowDefinition();
        CopyForTheFunction(p);
        RecallTheIdentity(p);
        ExpandTheCopy(p);
        FactorOutTheFunction(p);
        SeparateIntoTwoFractions();
        WriteTheLimit();
        CopyForTheLimits();
        LimitOfTheFirstFraction();
        LimitOfTheSecondFraction();
        CloseUpTheLimits();
        SimplifyToTheResult(p);
        ShowGeneralRule(p.rule);
    }

    // "sin x" or "cos x".
    static QString FunctionOfX(const LimitProof &p) { return p.name + QStringLiteral(" x"); }

    // "sin(x+Δx)" or "cos(x+Δx)".
    static QString FunctionOfXPlusDx(const LimitProof &p)
    {
        return p.name + QStringLiteral("(x+") + kDeltaX + QStringLiteral(")");
    }

    // Δy/Δx = (f(x+Δx)-f(x))/Δx on row 4.
    void ShowDefinition()
    {
        wbWipe();
        wbWordWrap(QStringLiteral("Let's begin with the definition") + QChar(13) +
                   QStringLiteral("of ") + kDeltaY + "/" + kDeltaX +
                   QStringLiteral(", which is shown above."));
        LessonLocate(4.2, 1);
        PrintFraction(kDeltaY, kDeltaX, 0, 0, 0.2);
        kbPrints(QStringLiteral(" ="));
        LessonLocate(4.2, 6);
        PrintFraction(QStringLiteral("f(x+") + kDeltaX + QStringLiteral(")-f(x)"), kDeltaX, 0, 0,
                      0.2);
        LessonContinue();
    }

    // The first copy drops below the definition, and f(x) and then f(x+Δx) are put in, each
    // shown in cyan first and then moved into its place.
    void CopyForTheFunction(const LimitProof &p)
    {
        const QString fx = FunctionOfX(p);
        const QString fxdx = FunctionOfXPlusDx(p);
        const QString fxEquals = QStringLiteral("f(x)=") + fx;
        const QString fxdxEquals = QStringLiteral("f(x+") + kDeltaX + QStringLiteral(")=") + fxdx;
        LessonExplain(QStringLiteral("Next, we will let ") + fxEquals + QStringLiteral(".  Then ") +
                      fxdxEquals + QStringLiteral("."));

        LessonMoveFine(3.2, 4, 36, 3, kit::Down, 3.8, 75, 0);
        LessonContinue();
        PrintCyan(6.2, 14, fxEquals);
        LessonContinue();
        LessonMoveFine(6.2, 19, 5, 1, kit::Left, 5, 100, 1);
        LessonMoveFine(6.2, 14, 5, 1, kit::Down, 1, 100, 1);
        kbDrawHorizLine(8.05f, 6, 18, 3);
        LessonLocate(7.2, 14);
        WordWraps(fx);
        LessonContinue();
        PrintCyan(6.2, 6, fxdxEquals);
        LessonContinue();
        LessonMoveFine(6.2, 14, 9, 1, kit::Left, 8, 100, 1);
        LessonMoveFine(7.2, 13, 6, 1, kit::Right, 2, 100, 1);
        LessonMoveFine(6.2, 6, 9, 1, kit::Down, 1, 100, 1);
        kbDrawHorizLine(8.05f, 6, 20, 3);
        LessonLocate(7.2, 6);
        WordWraps(fxdx);
        LessonContinue();
    }

    // The addition formula, and f(x+Δx) written by it, in red in the wiper box.
    void RecallTheIdentity(const LimitProof &p)
    {
        ExplainWithFormula(QStringLiteral("We know from trigonometry that:"), 2.5, p.identity);
        ExplainWithFormula(QStringLiteral("Let's use this identity to") + QChar(13) +
                               QStringLiteral("re-write ") + FunctionOfXPlusDx(p) +
                               QStringLiteral(" as:"),
                           3.5, p.expansion);
    }

    // The second copy drops below the first, and the expansion takes the place of f(x+Δx).
    void ExpandTheCopy(const LimitProof &p)
    {
        LessonMoveFine(7, 4, 36, 3, kit::Down, 4, 75, 0);
        LessonContinue();
        kbDrawHorizLine(12.05f, 6, 40, 3);
        LessonMoveFine(11.2, 15, 6, 1, kit::Right, 19, 100, 1);
        LessonMoveFine(11.2, 35, 5, 1, kit::Right, 1, 100, 1);
        LessonMoveFine(12.8, 11, 2, 1, kit::Right, 11, 100, 1);
        PrintCyan(10.2, 6, p.expansion);
        LessonContinue();
        LessonMoveFine(10.2, 6, 28, 1, kit::Down, 1, 100, 1);
        LessonLocate(11.2, 6);
        WordWraps(p.expansion);
        LessonContinue();
    }

    // The terms of the numerator change places, and f x is factored out of two of them, which
    // leaves (cos Δx - 1) in brackets.
    void FactorOutTheFunction(const LimitProof &p)
    {
        LessonExplain(QStringLiteral("Let's rearrange the 2nd and 3rd terms of the numerator to "
                                     "factor out") +
                      QChar(13) + QStringLiteral("a ") + FunctionOfX(p) + QStringLiteral("."));
        LessonMoveFine(11.2, 34, 7, 1, kit::Up, 1, 100, 1);
        LessonMoveFine(11.2, 19, 14, 1, kit::Right, 8, 100, 1);
        LessonMoveFine(10.2, 34, 7, 1, kit::Left, 15, 100, 1);
        LessonMoveFine(10.2, 19, 7, 1, kit::Down, 1, 100, 1);
        LessonContinue();
        LessonMoveFine(11.2, 21, 5, 1, kit::Up, 1, 100, 1);
        LessonLocate(11.2, 21);
        kbPrints(QStringLiteral("1"));
        LessonMoveFine(10.2, 21, 5, 1, kit::Left, 15, 100, 1);
        LessonMoveFine(10.2, 6, 5, 1, kit::Down, 1, 100, 1);
        LessonMoveFine(11, 27, 14, 3, kit::Left, 3, 100, 1);
        Bracket2(11.2f, 11, 0.8f, 0.4f, QStringLiteral("L"));
        Bracket2(11.2f, 22, 0.8f, 0.4f, QStringLiteral("R"));
        LessonContinue();
    }

    // Each term over its own Δx, the two fractions in tall brackets.
    void SeparateIntoTwoFractions()
    {
        LessonExplain(QStringLiteral("Let's separate this expression into two fractions."));
        LessonMoveFine(12.8, 22, 2, 1, kit::Down, 1, 100, 0);
        LessonMoveFine(13.8, 22, 2, 1, kit::Right, 12, 100, 1);
        LessonMoveFine(13.8, 34, 2, 1, kit::Up, 1, 100, 1);
        LessonMoveFine(12.8, 22, 2, 1, kit::Left, 6, 100, 1);
        Bracket2(11.2f, 11, 0.8f, 0.4f, QStringLiteral("L"), pf::vbBlue);
        Bracket2(11.2f, 22, 0.8f, 0.4f, QStringLiteral("R"), pf::vbBlue);
        LessonMoveFine(11.2, 6, 6, 1, kit::Down, 0.8, 100, 1);
        LessonMoveFine(11.2, 22, 10, 1, kit::Down, 0.8, 100, 1);
        Bracket2(12, 11, 2, 0.4f, QStringLiteral("L"));
        Bracket2(12, 22, 2, 0.4f, QStringLiteral("R"));
        Bracket2(12, 31, 2, 0.4f, QStringLiteral("L"));
        Bracket2(12, 38, 2, 0.4f, QStringLiteral("R"));
        LessonContinue();
    }

    // dy/dx = lim as Δx → 0 before the split expression, which moves right to make room.
    void WriteTheLimit()
    {
        LessonExplain(QStringLiteral("To find dy/dx, let's take the limit of the above "
                                     "expression as ") +
                      kDeltaX + QStringLiteral(" approaches zero."));
        LessonMoveFine(11, 6, 17, 3, kit::Right, 1, 100, 1);
        LessonMoveFine(11, 7, 18, 3, kit::Right, 1, 100, 1);
        LessonMoveFine(11, 8, 31, 3, kit::Right, 2, 100, 1);
        LessonLocate(12, 1);
        PrintFraction(QStringLiteral("dy"), QStringLiteral("dx"), 0, 0, 0.2);
        kbPrints(QStringLiteral(" ="));
        LessonLocate(12, 5.8);
        kbPrints(QStringLiteral("lim "));
        LessonLocate(13, 5.3);
        kbPrints(kDeltaX);
        LessonLocate(13, 8.6);
        kbPrints(QStringLiteral("0"));
        PrintSymbolFontArrow(0, 13, 7.3, pf::vbWhite);
        LessonContinue();
    }

    // The third copy drops below the limit; the limits of the fractions take their places in it.
    void CopyForTheLimits()
    {
        LessonMoveFine(11, 1, 40, 3, kit::Down, 4, 75, 0);
        LessonContinue();
    }

    // (cos Δx - 1)/Δx approaches zero: its limit, under a bracket below, takes its place.
    void LimitOfTheFirstFraction()
    {
        LessonExplain(QStringLiteral("It can be shown that as ") + kDeltaX +
                      QStringLiteral(" approaches zero, (cos ") + kDeltaX +
                      QStringLiteral(" - 1)/") + kDeltaX + QStringLiteral(" approaches zero."));
        Bracket(18, 16, 10, 3);
        LessonLocate(18.6, 20.5);
        kbPrints(QStringLiteral("0"));
        LessonContinue();
        LessonMoveFine(18.6, 16, 10, 1, kit::Up, 3.6, 100, 1);
        LessonMoveFine(15, 16, 10, 1, kit::Down, 1, 100, 1);
        LessonContinue();
    }

    // (sin Δx)/Δx approaches one: its limit, under a bracket below, takes its place.
    void LimitOfTheSecondFraction()
    {
        LessonExplain(QStringLiteral("It can also be shown that as ") + kDeltaX +
                      QStringLiteral(" approaches zero, (sin ") + kDeltaX + QStringLiteral(")/") +
                      kDeltaX + QStringLiteral(" approaches one."));
        Bracket(18, 34, 6, 3);
        LessonLocate(18.6, 36.5);
        kbPrints(QStringLiteral("1"));
        LessonContinue();
        LessonMoveFine(18.6, 34, 6, 1, kit::Up, 3.6, 100, 1);
        LessonMoveFine(15, 34, 6, 1, kit::Down, 1, 100, 1);
        LessonContinue();
    }

    // The limit sign is wiped and what is left closes up to the left.
    void CloseUpTheLimits()
    {
        LessonExplain(QStringLiteral("We have now taken the limit of the expression as ") +
                      kDeltaX + QStringLiteral(" approaches zero."));
        kbDrawBoxFilled(15, 5, 18, 9, pf::vbBlue);
        LessonMoveFine(15, 10, 31, 3, kit::Left, 4, 100, 1);
        LessonMoveFine(15, 16.5, 22, 3, kit::Left, 4.5, 100, 1);
        LessonMoveFine(15, 17.5, 22, 3, kit::Left, 4.5, 100, 1);
        LessonMoveFine(15, 23.5, 22, 3, kit::Left, 2.5, 100, 1);
        LessonMoveFine(15, 24.5, 22, 3, kit::Left, 2.5, 100, 1);
        LessonContinue();
    }

    // The derivative, in red in the wiper box and framed in cyan in the window.
    void SimplifyToTheResult(const LimitProof &p)
    {
        wbWipe();
        wbWordWrap(QStringLiteral("Simplifying the expression, we find:"));
        wbSetColor(pf::vbRed);
        wbLocate(3.3, 13.5);
        wbPrintFraction2(QStringLiteral("d(") + FunctionOfX(p) + QStringLiteral(")"),
                         QStringLiteral("dx"), 0.75);
        wbWordWrap(QStringLiteral(" = ") + p.result);
        wbSetColor(pf::vbBlack);
        LessonLocate(16, 24);
        kbPrints(QStringLiteral("=  ") + p.result);
        kbDrawBox(16, 25.7f, 16.3f, float(p.frameRight), pf::vbCyan, 3);
        LessonContinue();
    }

    // ---- Tangent to secant, from the rules learned earlier ----------------------------------

    // The proof's opening: the heading, d/dx [f x]  = ? on row r, and the wiper box.
    void OpenWithQuestion(const QString &function, double r)
    {
        ProofHeading(function);
        LessonLocate(r, 1);
        PrintFraction(QStringLiteral("d"), QStringLiteral("dx"), 0, 0, 0.2);
        kbPrints(QStringLiteral(" ") + function + QStringLiteral(" x  = ?"));
        Bracket2(float(r), 3, 1.5f, 0.4f, QStringLiteral("L"));
        Bracket2(float(r), 9, 1.5f, 0.4f, QStringLiteral("R"));
        ExplanationBox();
        Introduce(function);
    }

    // A copy of the question is rewritten as a quotient and differentiated term by term by the
    // Quotient Rule, which stands below it.
    void QuotientRuleProof(const QuotientProof &p)
    {
        const QString fx = p.name + QStringLiteral(" x");
        const QString quotient = p.numerator + "/" + p.denominator;
        OpenWithQuestion(p.name, 4.2);

        LessonMoveFine(3.2, 1, 36, 3, kit::Down, 4.8, 75, 0);
        LessonContinue();
        LessonExplain(QStringLiteral("We know from trigonometry that ") + fx +
                      QStringLiteral(" can be re-written as ") + quotient + QStringLiteral("."));
        LessonLocate(12, 4);
        kbPrints(fx + QStringLiteral(" = "));
        PrintFraction(p.numerator, p.denominator, 0, 0, 0.2);
        LessonContinue();
        // The quotient takes the function's place in the copy, between taller brackets.
        LessonMoveFine(11, 12, 5, 3, kit::Left, 8, 75, 1);
        LessonMoveFine(11, 4, 5, 3, kit::Up, 3, 75, 1);
        Bracket2(9, 3, 1.5f, 0.4f, QStringLiteral("L"), pf::vbBlue);
        Bracket2(9, 9, 1.5f, 0.4f, QStringLiteral("R"), pf::vbBlue);
        Bracket2(9, 3, 2.2f, 0.4f, QStringLiteral("L"));
        Bracket2(9, 9, 2.2f, 0.4f, QStringLiteral("R"));
        LessonContinue();

        LessonExplain(QStringLiteral("We can find the derivative of") + QChar(13) + quotient +
                      QStringLiteral(" using the Quotient Rule we learned earlier."));
        LessonLocate(17, 1);
        PrintFraction(QStringLiteral("d"), QStringLiteral("dx"), 0, 0, 0.2);
        kbPrints(QStringLiteral(" "));
        PrintFraction(QStringLiteral("u"), QStringLiteral("v"), 0, 0, 0.2);
        kbPrints(QStringLiteral("  = "));
        PrintFraction(QStringLiteral("v") + kDot + QStringLiteral("u' - u") + kDot +
                          QStringLiteral("v'"),
                      QStringLiteral("v^2^"), 0, 0, 0.2);
        Bracket2(17, 3, 2.2f, 0.4f, QStringLiteral("L"));
        Bracket2(17, 5, 2.2f, 0.4f, QStringLiteral("R"));
        LessonContinue();

        LessonExplain(QStringLiteral("We will follow the Quotient Rule.  We will let ~u~ equal ") +
                      p.numerator + QStringLiteral(", and ~v~ equal ") + p.denominator +
                      QStringLiteral("."));
        // v times the derivative of u ...
        LessonMoveFine(9.8, 4, 5, 1, kit::Down, 1.2, 75, 0);
        LessonMoveFine(11, 4, 5, 1, kit::Right, 9, 75, 1);
        LessonMoveFine(11, 13, 5, 1, kit::Up, 3, 75, 1);
        LessonLocate(8, 18);
        kbPrints(kDot);
        LessonContinue();
        LessonExplain(QStringLiteral("We multiply this term by the derivative of the numerator."));
        LessonLocate(8, 19);
        kbPrints(p.numeratorSlope);
        LessonContinue();
        // ... minus u times the derivative of v ...
        const int column = 4 + p.secondTermShift;
        LessonMoveFine(8.2, 4, 5, 1, kit::Up, 1.2, 75, 0);
        LessonMoveFine(7, 4, 5, 1, kit::Right, p.secondTermShift, 75, 1);
        LessonMoveFine(7, column, 5, 1, kit::Down, 1, 75, 1);
        LessonLocate(8, p.minusColumn);
        kbPrints(QStringLiteral("-"));
        LessonLocate(8, column + 5);
        kbPrints(kDot);
        LessonContinue();
        LessonExplain(
            QStringLiteral("We multiply this term by the derivative of the denominator."));
        LessonLocate(8, column + 6);
        kbPrints(p.denominatorSlope);
        LessonContinue();
        // ... over v squared.
        kbDrawHorizLine(9, 13, 40, 3);
        LessonExplain(QStringLiteral("To get the denominator we square the ~v~ term."));
        LessonMoveFine(9.8, 4, 5, 1, kit::Down, 1.2, 75, 0);
        LessonMoveFine(11, 4, 5, 1, kit::Right, 20, 75, 1);
        LessonMoveFine(11, 24, 5, 1, kit::Up, 1, 75, 1);
        LessonLocate(10, 24);
        WordWraps(p.squared);
        LessonContinue();

        LessonExplain(QStringLiteral("Let's simplify the fraction.  Notice that the numerator "
                                     "simplifies to") +
                      QChar(13) + p.simplified);
        LessonLocate(13, 11);
        kbPrints(p.equalsSign);
        if (p.afterSign != 0)
            TabRight(p.afterSign);
        PrintFraction(QStringLiteral("1"), p.squared, 0, 0, 0.2);
        LessonContinue();
        LessonExplain(p.identity);
        WordWraps(p.result);
        LessonContinue();

        ShowGeneralRule(p.rule);
    }

    // The function is rewritten as (sin x) or (cos x) to the power -1 and differentiated by the
    // rule for u^n, shown in red in the wiper box meanwhile. The brackets keep the power from
    // reading as an inverse function; so that the chain of equal signs on row 9 still fits the
    // row, it starts in column 1.
    void PowerRuleProof(const PowerProof &p)
    {
        const QString u = QStringLiteral("(") + p.inner + QStringLiteral(")");
        const QString power = u + QStringLiteral("^-1^");
        OpenWithQuestion(p.name, 5);

        LessonExplain(p.name + QStringLiteral(" x can also be written as ") + power +
                      QStringLiteral(" (which is the same as 1/") + p.inner + QStringLiteral(")."));
        LessonLocate(5, 13);
        PrintFraction(QStringLiteral("d"), QStringLiteral("dx"), 0, 0, 0.2);
        WordWraps(QStringLiteral(" ") + power);
        Bracket2(5, 15, 1.5f, 0.4f, QStringLiteral("L"));
        Bracket2(5, 25, 1.5f, 0.4f, QStringLiteral("R"));
        LessonContinue();
        // A copy of "= d/dx [(u)^-1]" (columns 11 to 25) drops to row 9 and slides to column 1.
        LessonMoveFine(4, 11, 15, 3, kit::Down, 4, 75, 0);
        LessonMoveFine(8, 11, 15, 3, kit::Left, 10, 75, 1);
        LessonLocate(9, 17);
        kbPrints(QStringLiteral("="));
        LessonContinue();

        LessonExplain(QStringLiteral("We think of ") + power + QStringLiteral(" as a monomial") +
                      QChar(13) + QStringLiteral("u^n^, where u = ") + p.inner +
                      QStringLiteral(" and n = -1.  We can then differentiate using the rule "
                                     "for d(u^n^)/dx."));
        wbWipe();
        wbLocate(0.8, 1);
        wbWordWrap(QStringLiteral("The general rule for the derivative") + QChar(13) +
                   QStringLiteral("of the monomial u^n^:"));
        wbSetColor(pf::vbRed);
        wbLocate(3.8, 11);
        wbPrintFraction2(QStringLiteral("d"), QStringLiteral("dx"), 0.75);
        wbWordWraps(QStringLiteral("[u^n^] = nu^n-1^ "));
        wbPrintFraction2(QStringLiteral("du"), QStringLiteral("dx"), 0.75);
        wbBracket2(3.8f, 25, 2, 0.4f, QStringLiteral("L"), pf::vbRed);
        wbBracket2(3.8f, 28, 2, 0.4f, QStringLiteral("R"), pf::vbRed);
        wbSetColor(pf::vbBlack);
        LessonContinue();

        // n (the exponent, columns 13 and 14), then u^(n-1) (columns 6 to 14), then du/dx.
        LessonMoveFine(9, 13, 2, 1, kit::Up, 1.4, 75, 0);
        LessonMoveFine(7.6, 13, 2, 1, kit::Right, 6, 75, 1);
        LessonMoveFine(7.6, 19, 2, 1, kit::Down, 1.4, 75, 1);
        LessonLocate(9, 19);
        WordWraps(QStringLiteral("-1") + kDot);
        LessonContinue();
        LessonMoveFine(9, 6, 9, 1, kit::Up, 1.4, 75, 0);
        LessonMoveFine(7.6, 6, 9, 1, kit::Right, 16, 75, 1);
        LessonMoveFine(7.6, 22, 9, 1, kit::Down, 1.4, 75, 1);
        LessonLocate(9, 22);
        WordWraps(u + QStringLiteral("^-2^") + kDot);
        LessonContinue();
        LessonLocate(9, 32);
        PrintFraction(QStringLiteral("d"), QStringLiteral("dx"), 0, 0, 0.2);
        WordWraps(QStringLiteral(" ") + p.inner);
        Bracket2(9, 34, 1.5f, 0.4f, QStringLiteral("L"));
        Bracket2(9, 40, 1.5f, 0.4f, QStringLiteral("R"));
        LessonContinue();

        LessonExplain(QStringLiteral("We learned earlier that d(") + p.inner +
                      QStringLiteral(")/dx is equal to ") + p.innerSlope + QStringLiteral("."));
        Bracket(10.8f, 32, 9, 3);
        LessonLocate(12, p.slopeColumn);
        kbPrints(p.innerSlope);
        Bracket2(12, float(p.slopeColumn - 1), 1.5f, 0.4f, QStringLiteral("L"));
        Bracket2(12, float(p.slopeColumn + p.innerSlope.size()), 1.5f, 0.4f, QStringLiteral("R"));
        LessonContinue();
        LessonMoveFine(11.2, 32, 9, 3, kit::Up, 3, 75, 1);
        LessonMoveFine(8.2, 32 + p.gapClosed, 8, 3, kit::Left, p.gapClosed, 75, 1);
        LessonContinue();

        LessonExplain(QStringLiteral("Simplifying the expression above,") + QChar(13) +
                      QStringLiteral("we find that it is equivalent") + QChar(13) +
                      QStringLiteral("to ") + p.result + QStringLiteral("."));
        LessonLocate(12, 1);
        kbPrints(QStringLiteral("= ") + p.result);
        LessonContinue();

        ShowGeneralRule(p.rule);
    }
};

} // namespace

void RunLesson()
{
    Lesson().RunLesson();
}

const LessonRegistration kRegistration{kTitle, &RunLesson, SectionBar::HiddenDuring};

} // namespace Derivative_of_Trig_Functions_Proofs
