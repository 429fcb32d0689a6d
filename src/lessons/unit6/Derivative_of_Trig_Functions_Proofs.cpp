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
    QString name;         // sin or cos
    QString identity;     // the addition formula
    QString expansion;    // f(x+dx) by the addition formula
    QString result;       // the derivative
    double frameRight;    // the right edge of the frame around the result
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
            case 5:
            case 6:
            case 7:
                // Not written yet: straight back to the menu.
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

    // A move of the fine engine: (row, column, width, height, direction, distance, speed, erase).
    void Slide(double r, double c, double width, double height, int direction, double distance,
               double speed, double erase)
    {
        LessonMoveFine({.row = r,
                        .col = c,
                        .width = width,
                        .height = height,
                        .direction = double(direction),
                        .distance = distance,
                        .speed = speed,
                        .erase = erase});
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
        const QString fx = p.name + QStringLiteral(" x");
        const QString fxdx = p.name + QStringLiteral("(x+") + kDeltaX + QStringLiteral(")");
        const QString fxEquals = QStringLiteral("f(x)=") + fx;
        const QString fxdxEquals = QStringLiteral("f(x+") + kDeltaX + QStringLiteral(")=") + fxdx;

        ProofHeading(p.name);
        ExplanationBox();
        Introduce(p.name);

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

        LessonExplain(QStringLiteral("Next, we will let ") + fxEquals + QStringLiteral(".  Then ") +
                      fxdxEquals + QStringLiteral("."));

        // The first copy, for f.
        Slide(3.2, 4, 36, 3, kit::Down, 3.8, 75, 0);
        LessonContinue();
        PrintCyan(6.2, 14, fxEquals);
        LessonContinue();
        Slide(6.2, 19, 5, 1, kit::Left, 5, 100, 1);
        Slide(6.2, 14, 5, 1, kit::Down, 1, 100, 1);
        kbDrawHorizLine(8.05f, 6, 18, 3);
        LessonLocate(7.2, 14);
        WordWraps(fx);
        LessonContinue();
        PrintCyan(6.2, 6, fxdxEquals);
        LessonContinue();
        Slide(6.2, 14, 9, 1, kit::Left, 8, 100, 1);
        Slide(7.2, 13, 6, 1, kit::Right, 2, 100, 1);
        Slide(6.2, 6, 9, 1, kit::Down, 1, 100, 1);
        kbDrawHorizLine(8.05f, 6, 20, 3);
        LessonLocate(7.2, 6);
        WordWraps(fxdx);
        LessonContinue();

        ExplainWithFormula(QStringLiteral("We know from trigonometry that:"), 2.5, p.identity);
        ExplainWithFormula(QStringLiteral("Let's use this identity to") + QChar(13) +
                               QStringLiteral("re-write ") + fxdx + QStringLiteral(" as:"),
                           3.5, p.expansion);

        // The second copy: expanded, rearranged, factored and split.
        Slide(7, 4, 36, 3, kit::Down, 4, 75, 0);
        LessonContinue();
        kbDrawHorizLine(12.05f, 6, 40, 3);
        Slide(11.2, 15, 6, 1, kit::Right, 19, 100, 1);
        Slide(11.2, 35, 5, 1, kit::Right, 1, 100, 1);
        Slide(12.8, 11, 2, 1, kit::Right, 11, 100, 1);
        PrintCyan(10.2, 6, p.expansion);
        LessonContinue();
        Slide(10.2, 6, 28, 1, kit::Down, 1, 100, 1);
        LessonLocate(11.2, 6);
        WordWraps(p.expansion);
        LessonContinue();

        LessonExplain(QStringLiteral("Let's rearrange the 2nd and 3rd terms of the numerator to "
                                     "factor out") +
                      QChar(13) + QStringLiteral("a ") + fx + QStringLiteral("."));
        Slide(11.2, 34, 7, 1, kit::Up, 1, 100, 1);
        Slide(11.2, 19, 14, 1, kit::Right, 8, 100, 1);
        Slide(10.2, 34, 7, 1, kit::Left, 15, 100, 1);
        Slide(10.2, 19, 7, 1, kit::Down, 1, 100, 1);
        LessonContinue();
        Slide(11.2, 21, 5, 1, kit::Up, 1, 100, 1);
        LessonLocate(11.2, 21);
        kbPrints(QStringLiteral("1"));
        Slide(10.2, 21, 5, 1, kit::Left, 15, 100, 1);
        Slide(10.2, 6, 5, 1, kit::Down, 1, 100, 1);
        Slide(11, 27, 14, 3, kit::Left, 3, 100, 1);
        Bracket2(11.2f, 11, 0.8f, 0.4f, QStringLiteral("L"));
        Bracket2(11.2f, 22, 0.8f, 0.4f, QStringLiteral("R"));
        LessonContinue();

        LessonExplain(QStringLiteral("Let's separate this expression into two fractions."));
        Slide(12.8, 22, 2, 1, kit::Down, 1, 100, 0);
        Slide(13.8, 22, 2, 1, kit::Right, 12, 100, 1);
        Slide(13.8, 34, 2, 1, kit::Up, 1, 100, 1);
        Slide(12.8, 22, 2, 1, kit::Left, 6, 100, 1);
        Bracket2(11.2f, 11, 0.8f, 0.4f, QStringLiteral("L"), pf::vbBlue);
        Bracket2(11.2f, 22, 0.8f, 0.4f, QStringLiteral("R"), pf::vbBlue);
        Slide(11.2, 6, 6, 1, kit::Down, 0.8, 100, 1);
        Slide(11.2, 22, 10, 1, kit::Down, 0.8, 100, 1);
        Bracket2(12, 11, 2, 0.4f, QStringLiteral("L"));
        Bracket2(12, 22, 2, 0.4f, QStringLiteral("R"));
        Bracket2(12, 31, 2, 0.4f, QStringLiteral("L"));
        Bracket2(12, 38, 2, 0.4f, QStringLiteral("R"));
        LessonContinue();

        LessonExplain(QStringLiteral("To find dy/dx, let's take the limit of the above "
                                     "expression as ") +
                      kDeltaX + QStringLiteral(" approaches zero."));
        Slide(11, 6, 17, 3, kit::Right, 1, 100, 1);
        Slide(11, 7, 18, 3, kit::Right, 1, 100, 1);
        Slide(11, 8, 31, 3, kit::Right, 2, 100, 1);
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

        // The third copy, where the limits replace the fractions.
        Slide(11, 1, 40, 3, kit::Down, 4, 75, 0);
        LessonContinue();
        LessonExplain(QStringLiteral("It can be shown that as ") + kDeltaX +
                      QStringLiteral(" approaches zero, (cos ") + kDeltaX +
                      QStringLiteral(" - 1)/") + kDeltaX + QStringLiteral(" approaches zero."));
        Bracket(18, 16, 10, 3);
        LessonLocate(18.6, 20.5);
        kbPrints(QStringLiteral("0"));
        LessonContinue();
        Slide(18.6, 16, 10, 1, kit::Up, 3.6, 100, 1);
        Slide(15, 16, 10, 1, kit::Down, 1, 100, 1);
        LessonContinue();
        LessonExplain(QStringLiteral("It can also be shown that as ") + kDeltaX +
                      QStringLiteral(" approaches zero, (sin ") + kDeltaX + QStringLiteral(")/") +
                      kDeltaX + QStringLiteral(" approaches one."));
        Bracket(18, 34, 6, 3);
        LessonLocate(18.6, 36.5);
        kbPrints(QStringLiteral("1"));
        LessonContinue();
        Slide(18.6, 34, 6, 1, kit::Up, 3.6, 100, 1);
        Slide(15, 34, 6, 1, kit::Down, 1, 100, 1);
        LessonContinue();

        LessonExplain(QStringLiteral("We have now taken the limit of the expression as ") +
                      kDeltaX + QStringLiteral(" approaches zero."));
        kbDrawBoxFilled(15, 5, 18, 9, pf::vbBlue);
        Slide(15, 10, 31, 3, kit::Left, 4, 100, 1);
        Slide(15, 16.5, 22, 3, kit::Left, 4.5, 100, 1);
        Slide(15, 17.5, 22, 3, kit::Left, 4.5, 100, 1);
        Slide(15, 23.5, 22, 3, kit::Left, 2.5, 100, 1);
        Slide(15, 24.5, 22, 3, kit::Left, 2.5, 100, 1);
        LessonContinue();

        wbWipe();
        wbWordWrap(QStringLiteral("Simplifying the expression, we find:"));
        wbSetColor(pf::vbRed);
        wbLocate(3.3, 13.5);
        wbPrintFraction2(QStringLiteral("d(") + fx + QStringLiteral(")"), QStringLiteral("dx"),
                         0.75);
        wbWordWrap(QStringLiteral(" = ") + p.result);
        wbSetColor(pf::vbBlack);
        LessonLocate(16, 24);
        kbPrints(QStringLiteral("=  ") + p.result);
        kbDrawBox(16, 25.7f, 16.3f, float(p.frameRight), pf::vbCyan, 3);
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
