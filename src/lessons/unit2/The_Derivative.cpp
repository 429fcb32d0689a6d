/*
 * Shows seven explanatory screens that lead from a rate of change to the limit defining the
 * derivative, with no problems after them. The base class LessonTemplate asks for a screen by
 * number through conceptScreen, which hands over to one private method. Those methods print at
 * fixed rows and columns or at the cursor left by the step before, so the order of their
 * statements matters. The fourth screen also draws on graph panel 1, where a secant is erased and
 * redrawn as its second point slides toward the first. Code that prints black on a light box sets
 * the text colour back to white for what follows.
 */
#include "lessons/unit2/The_Derivative.h"

#include "engine/boxes/nice_heading.h"
#include "engine/boxes/symbol_font.h"
#include "engine/graphics/animation.h"
#include "engine/graphics/cell_drawing.h"
#include "engine/graphics/graph_panels.h"
#include "engine/graphics/path_animation.h"
#include "engine/text/fractions.h"
#include "engine/text/grid.h"
#include "engine/text/text_state.h"
#include "engine/text/utilities.h"
#include "engine/text/word_wrap.h"
#include "lesson/dispatcher.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_state.h"
#include "lesson/lesson_template.h"
#include "platform/colors.h"
#include "platform/surface.h"

namespace The_Derivative
{

namespace
{

// Character 127 is the delta of the lesson's texts. It is a string of its own so that it can be
// joined with + to the literals around it.
const QString kDelta = QString(QChar(127));
const int32_t kLightCyan = pf::Rgb(192, 255, 255);

// The curve whose secants close in on its tangent at x = 3.
double Curve(double x)
{
    return (x - 2) * (x - 2) / 8 + 1;
}

// The point a sits a little below the curve, so that the secants start from a visible dot.
constexpr double kAX = 3;
// The curve's own height at x = 3 is (3 - 2)^2 / 8 + 1 = 1.125, so a lies 0.075 below it.
// DrawSecant takes its slopes from this lowered point, not from the curve.
constexpr double kAY = 1.05;
// Every secant runs from a to x = 10.
constexpr double kFarX = 10;

// The index must match the 1 that ShowCurveGraph and the label calls pass to the picGraph2D
// functions, or the secants and the labels would land on different panels.
pf::PictureBox &Panel()
{
    return *frmPR->picGraph2D(1);
}

// The curve as 1201 points from x = 2 to 8, in the panel's foreground colour.
void DrawCurve()
{
    // PSet gets no colour here, so the caller has to set the foreground first. A step of 0.005
    // gives 200 points per unit of x.
    for (double x = 2; x <= 8; x += 0.005)
        Panel().PSet(x, Curve(x));
}

// A heading in the lesson window: bold, one copy, no shadow.
void Heading(const QString &text, float row, float column, const QString &font, int16_t size,
             int32_t colour)
{
    PrintNiceHeading(0, text, row, column, font, -1, 0, size, colour, colour, 0, 0);
}

// m-tan = lim over delta x -> 0 of the difference quotient at `at`, printed in black on the box
// that the caller has drawn: the row of m and the fraction, and the subscript row below it.
void PrintSlopeLimit(double row, const QString &at)
{
    // Keeps the light box visible behind the letters. The setting is undone at the end, together
    // with the colour, because the callers go on printing white text outside the box.
    SetDontEraseBackground();
    SetColor(pf::vbBlack);
    Locate(row, 8.7);
    kbPrints(QStringLiteral("m"));
    Locate(row, 12.5);
    kbPrints(QStringLiteral("= lim "));
    Heading(QStringLiteral("tan"), float(row + 0.6), 10, QStringLiteral("Arial"), 12, pf::vbBlack);
    SetColor(pf::vbBlack);
    // The fraction has no Locate of its own and lands at the cursor, so it has to come after "=
    // lim ". Black is set again just before it because Heading has printed in between.
    PrintFraction(QStringLiteral("f(") + at + QStringLiteral("+") + kDelta +
                      QStringLiteral("x)-f(") + at + QStringLiteral(")"),
                  kDelta + QStringLiteral("x"), 0, 0, 0.2);
    // The delta x, the arrow and the 0 under "lim" are placed one by one at fixed columns, since
    // the arrow comes from the symbol font. A box around the formula must reach below row + 1: for
    // row 19 it ends at 20.2, for row 5.2 at 6.8.
    Locate(row + 1, 14);
    kbPrints(kDelta + QStringLiteral("x"));
    Locate(row + 1, 17.3);
    kbPrints(QStringLiteral("0"));
    PrintSymbolFontArrow(0, row + 1, 16, pf::vbBlack);
    SetColor(pf::vbWhite);
    RestoreEraseBackground();
}

// Supplies the title, the number of screens and their contents; the sequence itself is run by the
// base class. It adds no data members and passes positions through the inherited row and col.
class Lesson final : public LessonTemplate
{
  protected:
    QString title() const override { return kTitle; }
    // Has to agree with the switch in conceptScreen. Screen 7 is reached there through the default
    // branch, so a larger count would show WhatFollows again instead of failing.
    int16_t screenCount() const override { return 7; }
    bool conceptOnly() const override { return true; }

    void conceptScreen(int16_t k) override
    {
        // These two are globals, not members, so they are cleared on entry to a screen and keep
        // nothing from whatever ran before.
        gAutoExampleCount = 0;
        gAutoExampleNum = 0;
        switch (k) {
        case 1:
            RateOfChange();
            break;
        case 2:
            SlopeOfALine();
            break;
        case 3:
            SlopeOfACurve();
            break;
        case 4:
            TangentAndSecant();
            break;
        case 5:
            Definition();
            break;
        case 6:
            Notations();
            break;
        default:
            WhatFollows();
            break;
        }
    }

  private:
    // Starts a text at column 1 of a given row. LessonLocate takes no arguments and works from the
    // inherited row and col, so both are set first; this-> is needed because the parameter hides
    // the member of the same name.
    void Paragraph(double row, const QString &text)
    {
        this->row = row;
        col = 1;
        LessonLocate();
        WordWrap38(text);
    }

    // Adds a text below the previous one after a LessonContinue. It sets no row, so it depends on
    // the cursor that the preceding text left and cannot open a screen.
    void Next(const QString &text)
    {
        LessonContinue();
        kbLineFeed();
        WordWrap38(text);
    }

    void RateOfChange()
    {
        // A \c in these strings starts a highlighted phrase and \z ends it; the two are kept in
        // pairs within one string.
        Paragraph(3, QStringLiteral("In this lesson we will learn about the \\cDERIVATIVE\\z, one "
                                    "of the most important concepts in calculus."));
        Next(QStringLiteral("One of the goals of calculus is to measure the rate at which "
                            "quantities are growing or changing.  More precisely, we want to "
                            "determine how much one variable changes in response to a change "
                            "in another variable."));
        Next(QStringLiteral("Here's another way of saying it.  Let's say the variable ~y~ is a "
                            "function of the variable ~x~.  If x changes by a certain amount, "
                            "say ") +
             kDelta + QStringLiteral("x, then y will change by an amount ") + kDelta +
             QStringLiteral("y.  The ratio of the change in y (which is ") + kDelta +
             QStringLiteral("y) to the change in x (") + kDelta +
             QStringLiteral("x) tells us the rate at which y changes in response to a change "
                            "in x."));
        LessonContinue();
    }

    void SlopeOfALine()
    {
        Paragraph(3, QStringLiteral("Let's consider a case in which ~y~ is a \\clinear "
                                    "function\\z of ~x~.  In this case the graph showing the "
                                    "relationship between y and x is a \\cstraight line\\z."));
        Next(QStringLiteral("The steepness of this line is a measure of how much y changes in "
                            "response to a change in x.  Another name for the steepness of a "
                            "straight line is \\c~slope~\\z."));
        Next(QStringLiteral("In a previous lesson, we defined the \\cSLOPE\\z of a straight line "
                            "as follows:"));
        // The box has a fixed place, rows 17.7 to 20.2, while the wrapped text above it flows.
        // Longer wording in the paragraphs before could run into it.
        DrawBoxBeveled(17.7f, 6, 20.2f, 32, kLightCyan);
        SetDontEraseBackground();
        SetColor(pf::vbBlack);
        Locate(18.8, 7);
        // The gap between the two equals signs leaves room for the first fraction, printed over it
        // from column 15. The second fraction follows the second sign at column 29, so the spaces
        // and both columns have to change together.
        WordWrap(QStringLiteral("Slope =             ="));
        Locate(18.8, 15);
        PrintFraction(QStringLiteral("change in y"), QStringLiteral("change in x"), 1, 0, 0.2);
        Locate(18.8, 29);
        PrintFraction(kDelta + QStringLiteral("y"), kDelta + QStringLiteral("x"), 1, 0, 0.2);
        SetColor(pf::vbWhite);
        RestoreEraseBackground();
        LessonContinue();
        // Row 21.6 is given outright because the cursor is still inside the box, whose lower edge
        // is at 20.2.
        Paragraph(21.6, QStringLiteral("If the slope of a straight line is 3, then if x "
                                       "increases by one, then y will increase by three."));
        LessonContinue();
    }

    void SlopeOfACurve()
    {
        Paragraph(3, QStringLiteral("A \\cstraight line\\z has a \\cconstant slope\\z at all "
                                    "points along the line.  So y will change at the same rate "
                                    "at all points along the line."));
        Next(QStringLiteral("But what about cases where the graph of y and x is not a straight "
                            "line, but a curve?  How do we measure the steepness or slope of a "
                            "curve?"));
        LessonContinue();
    }

    // The graph of the curve, drawn at once into an empty panel.
    void ShowCurveGraph()
    {
        picGraph2DPrepare(1, 2.5, 5, 30, 7.5);
        pf::PictureBox &p = Panel();
        // The corners run from (-5, 9.876) at the top left to (15, -1.876) at the bottom right, so
        // y grows upward. The steepest position of the secant, with b at x = 7, reaches a height
        // of about 6.43 at x = 10 and stays below the caption at 9.
        p.Scale(-5, 9.876, 15, -1.876);
        p.setDrawWidth(2);
        p.Cls();
        p.Refresh();
        p.Line(-2, 0, 12, 0);
        p.Line(0, -1, 0, 6);
        p.setFontSize(12);
        p.setFontName(QStringLiteral("Arial"));
        picGraph2DPrintAt(1, -0.5, 6.7, QStringLiteral("y"));
        picGraph2DPrintAt(1, 12.5, 0.5, QStringLiteral("x"));
        p.setFontSize(16);
        p.setForeColor(pf::vbBlue);
        picGraph2DPrintAt(1, -1, 9, QStringLiteral("Graph of the function: y=f(x)"));
        // Black has to be back before DrawCurve, which uses the foreground colour; otherwise the
        // curve would come out in the caption's blue.
        p.setForeColor(pf::vbBlack);
        p.show();
        p.setDrawWidth(2);
        DrawCurve();
    }

    // Wipes the text under the graph, from the row after the last printed line up to row 12.
    void WipeUnderGraph(double extra = 0)
    {
        // Refreshes gCurRow from the cursor before it is read. The height passed on is the
        // distance to row 12, which spares the graph above: from row 21 with extra 1, the wipe
        // starts at row 22 and covers 10 rows.
        GetCursorRowCol();
        const float r = float(gCurRow + extra);
        WipeAndEraseWithLine(QStringLiteral("U"), r, r - 12, 50);
    }

    // The secant from a to x = 10 through the point of the curve `step` to the right of a, in
    // colour; returns its far end's height.
    double DrawSecant(double step, int32_t colour)
    {
        const double bx = kAX + step;
        // For step 4, b is at x = 7 on height 4.125, the slope is (4.125 - 1.05) / 4 = 0.76875 and
        // the far end is 1.05 + 7 * 0.76875 = 6.43125. A step of 0 would divide by zero.
        const double m = (Curve(bx) - kAY) / step;
        const double farY = kAY + (kFarX - kAX) * m;
        Panel().Line(kAX, kAY, kFarX, farY, colour);
        return farY;
    }

    // Keeps one graph on the screen while the text below it is wiped and replaced: first the idea
    // of a tangent, then the quotient for two points, then the sliding secant, and last the limit
    // in a box.
    void TangentAndSecant()
    {
        Locate(3, 1);
        ShowCurveGraph();
        Paragraph(12, QStringLiteral("In the graph shown above, we can see that the \\cslope\\z "
                                     "is different at different points.  How do we define the "
                                     "slope of the curve at any given point?"));
        Next(QStringLiteral("We define the slope of the curve at a given point as the slope of "
                            "the \\ctangent\\z to the curve at that point."));
        Next(QStringLiteral("Next let's see how we find the slope at a particular point."));
        LessonContinue();
        WipeUnderGraph();
        Paragraph(13, QStringLiteral("To find the slope of this curve at a particular point ") +
                          AddQuotes(QStringLiteral("a")) +
                          QStringLiteral(" let's do this:  Let's calculate the slope of the "
                                         "straight line between that point and a nearby point ") +
                          AddQuotes(QStringLiteral("b")) + QStringLiteral(".  Then let's move ") +
                          AddQuotes(QStringLiteral("b")) +
                          QStringLiteral(" closer and closer to ") +
                          AddQuotes(QStringLiteral("a")) +
                          QStringLiteral(" and determine what value the slope is approaching."));
        LessonContinue();
        Panel().setFontName(QStringLiteral("Arial"));
        Panel().setFontSize(16);
        Panel().setForeColor(pf::vbBlack);
        // The labels stand just under the x axis. The 3 is kAX and the 7 is kAX + 4, the point
        // through which the first secant is drawn later, so these numbers must move together.
        picGraph2DPrintAt(1, 3, -0.3, QStringLiteral("a"));
        picGraph2DPrintAt(1, 7, -0.3, QStringLiteral("b"));
        LessonContinue();

        WipeUnderGraph();
        Locate(13, 1);
        WordWrap(QStringLiteral("The average rate of change from point a"));
        Locate(15.5, 1);
        // The fraction and the full stop after it are printed without a Locate and continue from
        // the cursor this call leaves. The row is 2.5 below the line before, which gives the
        // numerator space.
        WordWraps(QStringLiteral("to point b is "));
        SetColor(pf::vbYellow);
        PrintFraction(QStringLiteral("f(b)-f(a)"), QStringLiteral("(b-a)"));
        SetColor(pf::vbWhite);
        kbPrint(QStringLiteral("."));
        LessonContinue();
        Locate(18.5, 1);
        WordWrap(QStringLiteral("If we define ") + kDelta +
                 QStringLiteral("x as (b-a), our formula"));
        Locate(21, 1);
        WordWraps(QStringLiteral("becomes "));
        SetColor(pf::vbYellow);
        // The same quotient as before with b replaced by a + delta x, so that b - a becomes delta
        // x.
        PrintFraction(QStringLiteral("f(a+") + kDelta + QStringLiteral("x)-f(a)"),
                      kDelta + QStringLiteral("x"));
        SetColor(pf::vbWhite);
        kbPrint(QStringLiteral("."));
        LessonContinue();
        // The last line printed holds a fraction, whose denominator hangs below the cursor's row;
        // the extra row takes it into the wipe.
        WipeUnderGraph(1);
        Locate(11.5, 1);
        WordWrap(QStringLiteral("As b moves closer and closer to a, "));
        WordWrap(kDelta + QStringLiteral("x decreases."));
        LessonContinue();

        // The first secant, through b at x = 7; then b slides toward a, 62 steps of 0.05.
        double farY = DrawSecant(4, pf::vbRed);
        LessonContinue();
        // The old secant is removed by drawing it again in white, which needs the farY of the
        // previous pass. That also cuts white gaps into the curve, so the curve is redrawn after
        // each move. Because a lies below the curve, the slope is 0.075 / step + 0.25 + step / 8,
        // which falls only down to a step of about 0.77 and then rises again; the loop ends before
        // that, at a slope of about 0.45.
        for (double step = 3.95; step >= 0.9; step += -0.05) {
            Panel().Line(kAX, kAY, kFarX, farY, pf::vbWhite);
            farY = DrawSecant(step, pf::vbRed);
            Delay(0.02);
            Panel().setForeColor(pf::vbBlack);
            DrawCurve();
            // Moves the label by painting over its strip and printing it anew. The strip starts at
            // x = 4, which keeps the label a at 3, and at y = -0.25, which keeps the axis. Below a
            // step of 1 the label stays near x = 4, as it would otherwise leave the strip and
            // close in on a.
            if (step >= 1) {
                Panel().setForeColor(pf::vbWhite);
                Panel().LineBox(4, -0.25, 9, -2, pf::vbWhite, true);
                Panel().setForeColor(pf::vbBlack);
                picGraph2DPrintAt(1, kAX + step, -0.3, QStringLiteral("b"));
            }
        }
        LessonContinue();

        Paragraph(14, QStringLiteral("As ") + kDelta +
                          QStringLiteral("x gets smaller and smaller, the slope approaches a "
                                         "limiting value, which we can represent as follows:"));
        DrawBoxBeveled(17.8f, 7, 20.2f, 32, kLightCyan);
        PrintSlopeLimit(19, QStringLiteral("a"));
        LessonContinue();
        Anim2(17, 0.5, 41, 5, 1, 5.5, 75, 1);
        // The text from here on uses the rows where the box was drawn, 17.8 to 20.2, so it belongs
        // after the Anim2 call.
        Locate(17, 1);
        // The spaces after m are the place of its subscript. The m is the 21st character, and the
        // small "tan" goes to column 22.3, 0.6 of a row lower, as in PrintSlopeLimit.
        kbPrint(QStringLiteral("In this definition, m   refers to the"));
        Heading(QStringLiteral("tan"), 17.6f, 22.3f, QStringLiteral("Arial"), 12, pf::vbWhite);
        Locate(18.2, 1);
        WordWrap(QStringLiteral("slope of the tangent to the curve"));
        Locate(19.4, 1);
        WordWrap(QStringLiteral("at x = a."));
        LessonContinue();
        Locate(21.4, 1);
        // One sentence printed in pieces, because the arrow needs the symbol font. The ~ opened
        // before delta x is closed after the 0, so the pieces have to stay in this order, and a
        // change of wording shifts the columns of the arrow and the 0.
        WordWrap38(QStringLiteral("The symbol ~lim~ with ~") + kDelta + QStringLiteral("x"));
        PrintSymbolFontArrow(0, 21.4, 26.2, pf::vbWhite);
        Locate(21.4, 27.5);
        WordWrap38(QStringLiteral("0~ written"));
        WordWrap38(QStringLiteral("beneath it is read ~the limit, as ") + kDelta +
                   QStringLiteral("x approaches zero~."));
        LessonContinue();
    }

    void Definition()
    {
        DrawBoxBeveled(2.5f, 7, 6.8f, 32, kLightCyan);
        Heading(QStringLiteral("Definition of the Slope of y = f(x)"), 3.1f, 10.2f,
                QStringLiteral("Arial"), 16, pf::vbBlue);
        // The same formula as on the fourth screen, now for a general x instead of the particular
        // point a.
        PrintSlopeLimit(5.2, QStringLiteral("x"));
        Paragraph(8.5, QStringLiteral("The definition of the slope of the function y = f(x) at "
                                      "any point ~x~ is shown above."));
        Next(QStringLiteral("The slope of the function is also"));
        WordWrap38(QStringLiteral("called: \\cTHE DERIVATIVE\\z."));
        Next(QStringLiteral("Finding the slope of a function"));
        // The phrase runs over two strings: the highlight is closed and reopened at the break,
        // while the ~ opened here is closed only in the last string.
        WordWrap38(QStringLiteral("y = f(x) is also referred to as"));
        WordWrap38(QStringLiteral("~\\cfinding the derivative of y\\z"));
        WordWrap38(QStringLiteral("\\cwith respect to x\\z~."));
        LessonContinue();
    }

    void Notations()
    {
        Heading(QStringLiteral("NOTATIONS"), 3.5f, 1, QString(), 24, pf::vbYellow);
        Paragraph(6, QStringLiteral("Various notations are used to denote the derivative of "
                                    "y = f(x) with respect to x.  Here are the ones most "
                                    "commonly used:"));
        LessonContinue();
        // The four notations appear one at a time on row 12, from left to right. The closing
        // paragraph speaks of the third and fourth, so dy/dx and d/dx (y) must keep those places.
        Locate(12, 3);
        kbPrint(QStringLiteral("y'"));
        LessonContinue();
        Locate(12, 10);
        kbPrint(QStringLiteral("f'(x)"));
        LessonContinue();
        Locate(12, 21);
        PrintFraction(QStringLiteral("dy"), QStringLiteral("dx"));
        LessonContinue();
        Locate(12, 29);
        PrintFraction(QStringLiteral("d"), QStringLiteral("dx"));
        kbPrint(QStringLiteral("(y)"));
        LessonContinue();
        Paragraph(16, QStringLiteral("It is important to understand that the third and fourth "
                                     "notations are not fractions.  They are just notations "
                                     "used to indicate the derivative of y with respect to x."));
        LessonContinue();
    }

    void WhatFollows()
    {
        Paragraph(3, QStringLiteral("In the lessons that follow, we will learn different "
                                    "methods for finding the derivative of a function."));
        Next(QStringLiteral("We will also learn some of the uses of the derivative in solving "
                            "problems."));
        LessonContinue();
    }
};

} // namespace

// Builds a new Lesson for the pass and drops it afterwards, so the object carries nothing over to
// the next visit.
void RunLesson()
{
    Lesson().RunLesson();
}

// Ties the title to RunLesson when the program's static objects are initialised. kTitle is an
// inline variable defined earlier through the header, so it is ready by then.
const LessonRegistration kRegistration{kTitle, &RunLesson, SectionBar::HiddenDuring};

} // namespace The_Derivative
