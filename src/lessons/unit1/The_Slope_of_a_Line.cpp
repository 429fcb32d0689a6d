/*
 * Teaches the slope of a line through two points and asks either for the slope of a line on a
 * graph (kind 0) or for a coordinate hidden behind the letter a (kind 2). The functions outside
 * the class settle the numbers, the texts and the choices. The class prints them and, in the
 * worked solution, animates the algebra by sliding blocks of text over the character grid. Each
 * slide acts on what the earlier ones left on the screen, so their order and their column sums,
 * which are built from the widths of the printed texts, belong together.
 */
#include "lessons/unit1/The_Slope_of_a_Line.h"

#include "engine/graphics/cell_drawing.h"
#include "engine/graphics/graph_panels.h"
#include "engine/text/fractions.h"
#include "engine/text/grid.h"
#include "engine/text/utilities.h"
#include "engine/text/word_wrap.h"
#include "lesson/answer_boxes.h"
#include "lesson/dispatcher.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_state.h"
#include "lesson/lesson_template.h"
#include "platform/colors.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "platform/surface.h"

#include <cmath>

namespace The_Slope_of_a_Line
{

namespace
{

constexpr int32_t kYellow = pf::Rgb(255, 255, 0);
constexpr int32_t kWhite = pf::Rgb(255, 255, 255);
constexpr int32_t kBlue = pf::Rgb(0, 0, 255);
constexpr int32_t kRed = pf::Rgb(255, 0, 0);
constexpr int32_t kCyan = pf::Rgb(0, 255, 255);
constexpr int32_t kMagenta = pf::Rgb(255, 0, 255);
constexpr int32_t kBlack = 0;

// Also compared with the choice texts in problem(), where this longer word starts one column
// further left than the others.
const QString kUndefined = QStringLiteral("Undefined");

int length(const QString &s)
{
    return static_cast<int>(s.size());
}

// The text of a quotient, "Undefined" when the denominator is 0.
QString quotientText(double numerator, double denominator)
{
    // The zero test comes before the division, so quotientText(0, 0) yields the word itself, which
    // is how MakeSlopeChoices gets its fourth choice.
    if (denominator == 0)
        return kUndefined;
    return SlopeFractionText(numerator / denominator);
}

pf::PictureBox &graph()
{
    return *frmPR->picGraph2D(1);
}

} // namespace

// Writes a value as a whole number or as a fraction by trying the denominators 2 to 10 in turn.
// The first that fits is the smallest, so the fraction is in lowest terms: 4/6 times 2 is 1.33 and
// fails, times 3 is 2, giving 2/3. Ten is enough for the lesson's slopes, since two x values from
// -5 to 5 differ by at most 10; a value that fits none is printed as NumStr writes it.
QString SlopeFractionText(double v)
{
    if (pf::Int(v) == v)
        return NumStr(v);
    for (int d = 2; d <= 10; ++d) {
        const double scaled = v * d;
        // The 0.001 absorbs the rounding error of the division: a product of 1.9999999 still
        // counts as 2 and is printed as 2.
        if (std::fabs(scaled - pf::Int(scaled + 0.001)) < 0.001)
            return NumStr(pf::Int(scaled + 0.001)) + QLatin1Char('/') + NumStr(d);
    }
    return NumStr(v);
}

// The problem and the worked solution both call this before any other draw of their own, so the
// same state of the random generator gives them the same problem. The number and order of the
// draws in here are therefore part of the result.
SlopeProblem DrawSlopeProblem()
{
    SlopeProblem p;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    for (bool drawn = false; !drawn;) {
        do
            p.problemKind = kit::Draw(3);
        while (p.problemKind == 1);
        for (;;) {
            x1 = kit::Draw(11) - 5;
            y1 = kit::Draw(7) - 3;
            x2 = kit::Draw(11) - 5;
            y2 = kit::Draw(7) - 3;
            // Equal x values would divide by zero below, and equal y values would give a slope of
            // 0, from which a hidden x cannot be found.
            if (x1 == x2 || y1 == y2)
                break; // a vertical or horizontal line: the kind is drawn again too
            // The product is positive only when no coordinate is 0 and an even number of them is
            // negative: (-4,2) and (3,-1) give 24. Unlike the break above, this keeps the kind and
            // draws only the points again.
            if (p.problemKind == 0 && x1 * x2 * y1 * y2 <= 0)
                continue; // the graph kind keeps its points off the axes, in one diagonal pair
            drawn = true;
            break;
        }
    }
    p.coordValue(1) = x1;
    p.coordValue(2) = y1;
    p.coordValue(3) = x2;
    p.coordValue(4) = y2;
    p.slopeValue = (y2 - y1) / (x2 - x1);
    p.slopeText = SlopeFractionText(p.slopeValue);
    for (int i = 1; i <= 4; ++i)
        p.coordText(i) = NumStr(p.coordValue(i));
    if (p.problemKind == 0) {
        p.answerText = p.slopeText;
    } else {
        // 1 to 4 stand for x1, y1, x2 and y2. Only the text is replaced by the letter; coordValue
        // keeps the number, which the worked solution needs for its signs and widths.
        p.hiddenCoord = kit::Draw(4) + 1;
        const int hidden = static_cast<int>(p.hiddenCoord);
        p.answerText = p.coordText(hidden);
        p.coordText(hidden) = QStringLiteral("a");
    }
    return p;
}

// Choice 1 starts as the right answer and choices 2 to 4 as wrong ones; the text of the fifth box
// is printed by problem(). When the fifth is to be right, choice 1 still holds the answer until
// the end, so that the search for equal texts keeps it out of the other boxes too, and only then
// gives way to the replacement. For kind 2, order is used as scratch space, so the caller has to
// fill it afterwards.
SlopeChoices MakeSlopeChoices(const SlopeProblem &p, ChoiceOrder &order)
{
    SlopeChoices c;
    ChoiceTexts &t = c.choiceText;
    const double x1 = p.coordValue(1), y1 = p.coordValue(2);
    const double x2 = p.coordValue(3), y2 = p.coordValue(4);
    const double m = p.slopeValue;

    t(1) = p.answerText;
    c.correctChoice = 1;
    if (kit::Chance(0.2))
        c.correctChoice = 5;

    QString replacement;
    if (p.problemKind == 0) {
        double negated = -m;
        if (c.correctChoice == 5) {
            // The stand-in for the slope is the slope with x and y taken crosswise, a plausible
            // slip. For some points it is undefined, 0, the slope itself or its opposite, which
            // would put the right answer in a box while box E is scored right, or show one text
            // twice; then it is drawn again from fresh points of the same ranges until it is
            // none of these.
            const QString slope = SlopeFractionText(m);
            const QString opposite = SlopeFractionText(-m);
            auto usable = [&](double r) {
                const QString rt = SlopeFractionText(r);
                const QString nrt = SlopeFractionText(-r);
                return rt != nrt && rt != slope && rt != opposite && nrt != slope &&
                       nrt != opposite;
            };
            // For (-4,2) and (3,-1) across is 3 - 2 = 1 and down is -1 + 4 = 3, so the replacement
            // is 1/3 and choice 2 becomes -1/3, against a slope of -3/7.
            double across = x2 - y1;
            double down = y2 - x1;
            // The zero test must stand first, because usable is handed the finished quotient.
            while (down == 0 || !usable(across / down)) {
                const double a1 = kit::Draw(11) - 5;
                const double b1 = kit::Draw(7) - 3;
                const double a2 = kit::Draw(11) - 5;
                const double b2 = kit::Draw(7) - 3;
                across = a2 - b1;
                down = b2 - a1;
            }
            const double r = across / down;
            replacement = SlopeFractionText(r);
            negated = -r;
        }
        // Unless the fifth box is right, choices 2 and 3 both come out as the slope with its sign
        // changed, and the loop below then gives choice 3 a new text.
        t(2) = quotientText(negated, 1);
        t(3) = quotientText(y2 - y1, -(x2 - x1));
        t(4) = quotientText(0, 0);
    } else {
        // The drawn numbers less 6 fall in the range of the coordinates, -5 to 5. One of them may
        // equal the answer, which the loop below puts right.
        RandomOrder(11, 4, order);
        for (int i = 2; i <= 4; ++i)
            t(i) = NumStr(order(i) - 6);
        // -6 lies outside the range of the coordinates, so it can be neither the answer nor equal
        // to another choice.
        replacement = QStringLiteral("-6");
    }

    // Replace the later of the first equal pair until all four differ.
    for (bool again = true; again;) {
        // j is above i, so choice 1 is never rewritten here. A change starts the scan again,
        // because the new text, 1 to 5 for kind 2 and 1/2 to 5/6 for the graph kind, may match yet
        // another choice.
        again = false;
        for (int i = 1; i <= 4 && !again; ++i)
            for (int j = i + 1; j <= 4 && !again; ++j)
                if (t(i) == t(j)) {
                    const double n = kit::Draw(5) + 1;
                    t(j) = p.problemKind == 2 ? NumStr(n)
                                              : NumStr(n) + QLatin1Char('/') + NumStr(n + 1);
                    again = true;
                }
    }

    if (c.correctChoice == 5)
        t(1) = replacement;
    return c;
}

// Writes later minus earlier without a double sign: 3 and -4 give 3+4, -1 and 2 give -1-2. The
// letter is tested first because earlierValue still holds the number behind it; a hidden -4 is
// thus written 3-a and not given away as 3+4.
QString WrittenChange(const QString &laterText, const QString &earlierText, double earlierValue)
{
    if (earlierText != QLatin1String("a") && earlierValue < 0)
        return laterText + QLatin1Char('+') + NumStr(-earlierValue);
    return laterText + QLatin1Char('-') + earlierText;
}

namespace
{

class Lesson : public LessonTemplate
{
  protected:
    QString title() const override { return QStringLiteral("The Slope of a Line"); }
    int16_t screenCount() const override { return 2; }
    void conceptScreen(int16_t k) override;
    void workedSolution() override;
    void problem() override;

  private:
    // ---- The module's subroutines ---------------------------------------------------------
    void PrintSlopeStatement();
    void DrawSlopeGraph();
    void DrawSlopeLine();
    // Blanks rows `from` up to `to`.
    void BlankSlopeRows(double from, double to);
    void HideSlopeGraph();

    void solveForA();
    // The widths of the changes in x and y, of the slope, and the wider change.
    struct SolvingWidths {
        // Columns of the texts as they stand in the filled-in formula: a change without the letter
        // is a single number, so 7 counts 1, while a-2 counts 3.
        int lx;
        int ly;
        int lm;
        int maxl;
    };
    void MultiplyOutTheFormula(const SolvingWidths &wd);
    void SolveForAInTheChangeInY(const SolvingWidths &wd, int hidden);
    void StartTheChangeInYWithA(const SolvingWidths &wd, double y2);
    void SolveForAInTheChangeInX(const SolvingWidths &wd, int hidden);
    void DivideByTheSlope(const SolvingWidths &wd, double change, int lv);
    void TurnXMinusAAround(int lx, int lv, double x2, double change);
    int MoveTheConstantAcross(double s, int lv, int e);
    void MoveAToTheFront(int lv, int w, int e);

    SlopeProblem prob;
    // Holds the written difference first, such as 3+4, and its value once step 3 has worked it
    // out; a difference with the letter in it stays as written.
    QString changeXText;
    QString changeYText;
};

// ---- Statement and graph --------------------------------------------------------------------

void Lesson::PrintSlopeStatement()
{
    const auto &t = prob.coordText;
    if (prob.problemKind == 0) {
        DrawSlopeGraph();
        DrawSlopeLine();
        if (gProblemMode == 9)
            return;
        LessonLocate(5, 1);
        kbPrint(QStringLiteral("What is the slope of the line shown?"));
        kbPrint(QString());
        kbPrint(QStringLiteral("The line passes through the points"));
        kbPrint(QString());
        kbPrint(QStringLiteral("(") + t(1) + QStringLiteral(",") + t(2) +
                QStringLiteral(") and (") + t(3) + QStringLiteral(",") + t(4) +
                QStringLiteral(")."));
        return;
    }
    LessonLocate(5, 1);
    kbPrint(QStringLiteral("The slope of the line connecting the"));
    kbPrint(QString());
    kbPrint(QStringLiteral("points (") + t(1) + QStringLiteral(",") + t(2) +
            QStringLiteral(") and (") + t(3) + QStringLiteral(",") + t(4) +
            QStringLiteral(") is ") + prob.slopeText + QStringLiteral("."));
    kbPrint(QString());
    kbPrint(QStringLiteral("What is a?"));
}

void Lesson::DrawSlopeGraph()
{
    picGraph2DPrepare(1, 14, 12, 16, 10.5);
    pf::PictureBox &g = graph();
    g.setFontSize(8);
    g.show();
    // The upper left corner has the larger y, so y grows upwards and one unit is one step of the
    // grid. The range of 6.5 leaves a margin around the lines, which end at 5.5, for the two axis
    // letters.
    g.Scale(-6.5, 6.5, 6.5, -6.5);
    for (int i = -5; i <= 5; ++i)
        g.Line(i, 5.5, i, -5.5, kCyan);
    for (int i = -5; i <= 5; ++i)
        g.Line(5.5, i, -5.5, i, kCyan);
    g.LineBox(-0.03, 5.5, 0.025, -5.5, kBlack, true);
    g.LineBox(-5.5, -0.05, 5.5, 0.05, kBlack, true);
    // Print puts the top left corner of the text at the point, so the numbers are shifted to stand
    // beside their grid line: the 3 of the y-axis starts at (-0.6, 3.5).
    auto label = [&g](double x, double y, const QString &s) {
        g.setCurrentX(x);
        g.setCurrentY(y);
        g.Print(s);
    };
    for (int n = 1; n <= 5; ++n) {
        label(-0.6, n + 0.5, NumStr(n));
        label(-0.8, -n + 0.5, NumStr(-n));
        label(n - 0.2, -0.2, NumStr(n));
        label(-n - 0.4, -0.2, NumStr(-n));
    }
    g.setFontSize(12);
    label(6, 0.5, QStringLiteral("x"));
    label(0.2, 6.3, QStringLiteral("y"));
}

void Lesson::DrawSlopeLine()
{
    pf::PictureBox &g = graph();
    const double x1 = prob.coordValue(1), y1 = prob.coordValue(2);
    const double x2 = prob.coordValue(3), y2 = prob.coordValue(4);
    g.setFillStyle(pf::vbFSSolid);
    g.Circle(x1, y1, 0.2);
    g.Circle(x2, y2, 0.2);
    // Needs two different x values, which DrawSlopeProblem and the concept screen provide. For
    // (-4,2) and (3,-1) m is -3/7 and b is 2/7, so the line runs from about (-6, 2.86) to (6,
    // -2.29), past both points.
    const double m = (y2 - y1) / (x2 - x1);
    const double b = y1 - x1 * m;
    g.Line(-6, -6 * m + b, 6, 6 * m + b, kRed);
    g.Refresh();
}

void Lesson::BlankSlopeRows(double from, double to)
{
    // Counts downwards, so from must be the larger row number: 7 and 3 blank five rows, while 3
    // and 7 would blank none.
    for (double r = from; r >= to; r -= 1) {
        LessonLocate(r, 1);
        kbPrint(QString(40, QLatin1Char(' ')));
    }
}

void Lesson::HideSlopeGraph()
{
    pf::PictureBox &g = graph();
    g.hide();
    g.Cls();
    // The concept screen leaves the fill transparent after its ellipses; solid is put back for
    // what is drawn on this panel next.
    g.setFillStyle(pf::vbFSSolid);
}

// ---- Concept screens ------------------------------------------------------------------------

void Lesson::conceptScreen(int16_t k)
{
    if (k == 2) {
        LessonLocate(3, 1);
        WordWrap38(QStringLiteral("Now let's look at some examples that will help us learn how "
                                  "to calculate the slope of a line."));
        LessonContinue();
        return;
    }

    LessonLocate(3, 1);
    kbPrint(QStringLiteral("Look at the line in the graph below."));
    prob.problemKind = 0;
    // The changes between these points, 7 in x and -3 in y, are written out literally in the
    // texts, labels and lines below, so new points would need all of those adapted.
    const double points[] = {-4, 2, 3, -1};
    for (int i = 1; i <= 4; ++i) {
        prob.coordValue(i) = points[i - 1];
        prob.coordText(i) = NumStr(prob.coordValue(i));
    }
    prob.slopeValue =
        (prob.coordValue(4) - prob.coordValue(2)) / (prob.coordValue(3) - prob.coordValue(1));
    prob.slopeText = QStringLiteral("  ");
    PrintSlopeStatement();

    pf::PictureBox &g = graph();
    auto label = [&g](double x, double y, const QString &s) {
        g.setCurrentX(x);
        g.setCurrentY(y);
        g.Print(s);
    };
    g.setFontSize(8);
    label(-5, 1.5, QStringLiteral("(-4,2)"));
    label(2, -1.5, QStringLiteral("(3,-1)"));
    g.Refresh();
    LessonContinue();

    LessonLocate(5, 1);
    WordWrap38(QStringLiteral("One property of a line is its ") +
               AddQuotes(QStringLiteral("steepness")) + QStringLiteral(".") +
               QStringLiteral("  In algebra, steepness is defined by \\ySLOPE\\w."));
    LessonContinue();

    BlankSlopeRows(7, 3);
    LessonLocate(3, 24);
    kbPrint(QStringLiteral("Change in y"));
    LessonLocate(5, 24);
    kbPrint(QStringLiteral("Change in x"));
    LessonLocate(4, 1);
    kbPrint(QStringLiteral("By definition, slope ="));
    // The bar spans columns 24 to 34, the eleven characters of the words above and below it.
    kbDrawHorizLine(4.2f, 24, 34, 2);
    LessonContinue();

    LessonLocate(7, 1);
    kbPrint(QStringLiteral("The change in y and the change in x are shown on the graph."));
    // The two legs of the triangle: 7 to the right along y = 2, then 3 down along x = 3 to the
    // second point.
    g.Line(-4, 2, 3, 2, kBlue);
    g.Line(3, 2, 3, -1, kBlue);
    label(-4, 5, QStringLiteral("Change"));
    label(-3.4, 4.3, QStringLiteral("in x"));
    // The ellipses are drawn after the words they surround, so a solid fill would cover the text.
    g.setFillStyle(pf::vbFSTransparent);
    g.setDrawWidth(2);
    g.Circle(-3, 4.3, 1.8, kBlack, std::nullopt, std::nullopt, 0.5);
    label(3.6, 3.5, QStringLiteral("Change"));
    label(4.2, 2.8, QStringLiteral("in y"));
    g.Circle(4.6, 2.8, 1.8, kBlack, std::nullopt, std::nullopt, 0.5);
    g.setDrawWidth(1);
    g.Line(-2, 3.5, -1.5, 2, kMagenta);
    g.Line(4.5, 1.9, 3, 0.5, kMagenta);
    g.Refresh();
    LessonContinue();

    BlankSlopeRows(9, 6);
    LessonLocate(6.5, 1);
    kbPrint(QStringLiteral("Change in y = change in y coordinates"));
    kbPrint(QStringLiteral("            = (-1-2) = -3"));
    kbLineFeed();
    kbPrint(QStringLiteral("Change in x = change in x coordinates"));
    kbPrint(QStringLiteral("            = (3-(-4)) = 7"));
    LessonContinue();

    // The sign of the fraction stands a blank clear of the equals sign.
    LessonLocate(13.5, 1);
    kbPrint(QStringLiteral("Slope ="));
    LessonLocate(13.5, 10);
    double numerator = -3;
    double denominator = 7;
    PrintReducedFraction(numerator, denominator);
    kbDrawBoxInverse(12.3, 0.5, 14.7, 11.5);
    LessonContinue();

    HideSlopeGraph();
}

// ---- Problems -------------------------------------------------------------------------------

void Lesson::problem()
{
    LessonLocate(2, 1);
    // The draws run in a fixed order, the problem, then its choices, then the order of the boxes,
    // so the same state of the generator leads to the same screen.
    prob = DrawSlopeProblem();
    PrintSlopeStatement();
    const SlopeChoices made = MakeSlopeChoices(prob, order);
    choices = made.choiceText;
    correct = made.correctChoice;

    choiceMode = 2;
    answerRow = 13;
    gChoiceCount = 5;
    picAnswerSetParameters(1, 12, 1, 21, 0, 10, 50, 15, QStringLiteral("TNR"), 16);
    picAnswerLayout();

    // Settles which of choices 1 to 4 stands in which box, replacing what MakeSlopeChoices left in
    // order. The fifth entry is then fixed so that the last box stays last; correct names a
    // choice, not a box.
    pickSize = 4;
    pickCount = 4;
    LessonPickRandom();
    order(5) = 5;
    for (int16_t i = 1; i <= 4; ++i) {
        const QString &t = choices(static_cast<int>(order(i)));
        picAnswerLocate(i, 1.5, t.toUpper() == kUndefined.toUpper() ? 4 : 5);
        picAnswerkbPrint(i, t);
    }
    picAnswerSetFont(5, QStringLiteral("Times New Roman"), 1, 14);
    picAnswerLocate(5, 1, 4.2);
    picAnswerkbPrint(5, QStringLiteral("None of"));
    picAnswerLocate(5, 1.8, 4.2);
    picAnswerkbPrint(5, QStringLiteral("the above"));
    picAnswerRestorePelkoFont(5);

    LessonReviewCheck();
}

// ---- Worked solutions -----------------------------------------------------------------------

void Lesson::workedSolution()
{
    // These references are bound before the problem is drawn; they stay good because the
    // assignment below fills the same member in place.
    const auto &t = prob.coordText;
    const auto &v = prob.coordValue;

    LessonLocate(2, 1);
    prob = DrawSlopeProblem();
    PrintSlopeStatement();
    LessonContinue();

    // The statement stands on rows 5, 7 and 9; closing the gaps brings it to rows 5 to 7 and frees
    // row 9 for the steps.
    LessonMove({.row = 7, .col = 1, .width = 40, .direction = kit::Up, .distance = 1, .erase = 1});
    LessonMove({.row = 9, .col = 1, .width = 40, .direction = kit::Up, .distance = 2, .erase = 1});
    if (prob.problemKind == 0)
        HideSlopeGraph();
    LessonLocate(9, 1);
    kbPrint(QStringLiteral("Use the following steps:"));
    LessonContinue();

    // Step 1: the formula.
    const QString step1 = QStringLiteral("1) Write out the equation for slope.");
    const QString step2 = QStringLiteral("2) Solve for the changes in y and x.");
    const QString step3 = QStringLiteral("3) Solve for slope.");
    LessonLocate(11, 1);
    kbColorPrint(step1, kYellow);
    LessonContinue();
    LessonPrintAt(16, 11, QStringLiteral("Slope = "));
    LessonPrintAt(15, 19, QStringLiteral("Change in y"));
    LessonPrintAt(17, 19, QStringLiteral("Change in x"));
    kbDrawHorizLine(16.2f, 19, 29, 2);
    LessonContinue();

    // Step 2: the table of the points and their changes.
    LessonLocate(12, 1);
    kbColorPrint(step2, kYellow);
    LessonLocate(11, 1);
    kbColorPrint(step1, kWhite);
    LessonContinue();
    LessonPrintAt(19, 9, QStringLiteral("Point 1  Point 2  Change"));
    LessonPrintAt(21, 1, QStringLiteral("x value"));
    LessonPrintAt(22, 1, QStringLiteral("y value"));
    const double lines[4][4] = {
        {55, 156, 224, 156}, {55, 156, 55, 177}, {112, 145, 112, 177}, {175, 145, 175, 177}};
    // Each entry holds the two ends of one line, one across under the headings and three down
    // beside the columns; LessonLine gets them through the four members set here.
    for (const auto &l : lines) {
        fineX1 = l[0];
        fineY1 = l[1];
        fineX2 = l[2];
        fineY2 = l[3];
        LessonLine();
    }
    LessonContinue();
    // Subtracting the width sets the texts flush right: -4 starts in column 11 and 3 in column 12,
    // and both end in 12. The second point ends in column 21 and the change in column 30.
    LessonPrintAt(21, 13 - length(t(1)), t(1));
    LessonContinue();
    LessonPrintAt(22, 13 - length(t(2)), t(2));
    LessonContinue();
    LessonPrintAt(21, 22 - length(t(3)), t(3));
    LessonContinue();
    LessonPrintAt(22, 22 - length(t(4)), t(4));
    LessonContinue();
    changeXText = WrittenChange(t(3), t(1), v(1));
    LessonPrintAt(21, 31 - length(changeXText), changeXText);
    LessonContinue();
    changeYText = WrittenChange(t(4), t(2), v(2));
    LessonPrintAt(22, 31 - length(changeYText), changeYText);
    LessonContinue();

    // Step 3: the changes slide into the formula.
    const QString a = QStringLiteral("a");
    LessonLocate(13, 1);
    kbColorPrint(step3, kYellow);
    LessonLocate(12, 1);
    kbColorPrint(step2, kWhite);
    LessonContinue();
    // Only a change without the letter can be worked out; the other goes into the formula as
    // written, and solveForA takes it apart there.
    if (t(1) != a && t(3) != a)
        changeXText = NumStr(v(3) - v(1));
    LessonPrintAt(21, 32, QStringLiteral("= ") + changeXText);
    LessonContinue();
    // The equals sign is wiped first, since only the value in column 34 is to travel: up 4 rows to
    // row 17, then 15 columns left to column 19, under the bar. On its way left it wipes the words
    // it replaces.
    LessonPrintAt(21, 32, QStringLiteral(" "));
    LessonMove({.row = 21,
                .col = 34,
                .width = length(changeXText),
                .direction = kit::Up,
                .distance = 4,
                .erase = 1});
    LessonMove({.row = 17,
                .col = 34,
                .width = length(changeXText),
                .direction = kit::Left,
                .distance = 15,
                .erase = 1});
    if (t(2) != a && t(4) != a)
        changeYText = NumStr(v(4) - v(2));
    LessonContinue();
    LessonPrintAt(22, 32, QStringLiteral("= ") + changeYText);
    LessonContinue();
    LessonPrintAt(22, 32, QStringLiteral(" "));
    LessonMove({.row = 22,
                .col = 34,
                .width = length(changeYText),
                .direction = kit::Up,
                .distance = 7,
                .erase = 1});
    LessonMove({.row = 15,
                .col = 34,
                .width = length(changeYText),
                .direction = kit::Left,
                .distance = 15,
                .erase = 1});
    const int maxl = std::max(length(changeXText), length(changeYText));
    // A blank pushed left from column 30 cuts the eleven columns of the bar down to the wider
    // change. With 7 and -3, maxl is 2: the blank stops in column 21, the bar keeps 19 and 20, and
    // the slope is printed from 21 on.
    LessonMove({.row = 16,
                .col = 30,
                .width = 1,
                .direction = kit::Left,
                .distance = 11 - maxl,
                .erase = 1});
    LessonPrintAt(16, 19 + maxl, QStringLiteral(" = ") + prob.slopeText + QStringLiteral("."));

    if (prob.problemKind == 2) {
        LessonContinue();
        solveForA();
    }
    LessonContinue();
}

// Step 4 of a kind-2 solution: the filled-in formula is solved for a by moving its terms.
void Lesson::solveForA()
{
    const int hidden = static_cast<int>(prob.hiddenCoord);
    const int lx = length(changeXText);
    const int ly = length(changeYText);
    const int lm = length(prob.slopeText);
    const SolvingWidths wd{lx, ly, lm, std::max(lx, ly)};

    MultiplyOutTheFormula(wd);
    // 2 and 4 are the y values. With the letter there, multiplying out is enough and only the
    // constant has to move; in the change in x the line must also be divided by the slope.
    if (hidden == 2 || hidden == 4)
        SolveForAInTheChangeInY(wd, hidden);
    else
        SolveForAInTheChangeInX(wd, hidden);
}

// The table goes; the formula moves down a row and is copied below, multiplied out:
// the bar, an equals sign, (slope)(change in x).
void Lesson::MultiplyOutTheFormula(const SolvingWidths &wd)
{
    const int lx = wd.lx, lm = wd.lm, maxl = wd.maxl;

    // A blank row pushed up from row 23 wipes rows 22 to 18, which held the table. This must come
    // first, as the formula then moves down into row 18.
    LessonMove({.row = 23, .col = 1, .width = 39, .direction = kit::Up, .distance = 5, .erase = 1});
    LessonMove({.row = 15,
                .col = 5,
                .width = 30,
                .height = 3,
                .direction = kit::Down,
                .distance = 1,
                .erase = 1});
    LessonLocate(14, 1);
    kbColorPrint(QStringLiteral("4) Solve for a."), kYellow);
    LessonLocate(13, 1);
    kbColorPrint(QStringLiteral("3) Solve for slope."), kWhite);
    LessonContinue();
    // With erase at 0 this is a copy: the filled-in formula stays on rows 16 to 18 and the work
    // goes on in rows 20 to 22.
    LessonMove({.row = 16,
                .col = 19,
                .width = 20,
                .height = 3,
                .direction = kit::Down,
                .distance = 4,
                .erase = 0});
    // The slope moves one column on, over its full stop, to make room for the opening bracket.
    // With a-2 over 7 and a slope of -3/7, maxl is 3 and lm is 4: the brackets land in 25 and 30,
    // p is 31 and the 7 goes to 32, so the row ends in (-3/7)(7).
    LessonMove({.row = 21,
                .col = 22 + maxl,
                .width = lm,
                .direction = kit::Right,
                .distance = 1,
                .erase = 1});
    LessonPrintAt(21, 22 + maxl, QStringLiteral("("));
    LessonPrintAt(21, 23 + maxl + lm, QStringLiteral(")"));
    const int p = 24 + maxl + lm;
    LessonMove({.row = 22,
                .col = 19,
                .width = lx,
                .direction = kit::Right,
                .distance = 6 + maxl + lm,
                .erase = 1});
    LessonPrintAt(22, p, QStringLiteral("("));
    LessonMove(
        {.row = 22, .col = p, .width = lx + 1, .direction = kit::Up, .distance = 1, .erase = 1});
    LessonPrintAt(21, p + lx + 1, QStringLiteral(")"));
}

// a is in the change in y: numerator = (slope)(change in x).
void Lesson::SolveForAInTheChangeInY(const SolvingWidths &wd, int hidden)
{
    const auto &v = prob.coordValue;
    const int lx = wd.lx, ly = wd.ly, lm = wd.lm;

    const double y1 = v(2), y2 = v(4);
    // The numerator drops onto the bar and replaces it. With the letter in it, it is at least
    // three columns wide and the change in x is at most three, such as -10, so no piece of the bar
    // is left over.
    LessonMove(
        {.row = 20, .col = 19, .width = ly, .direction = kit::Down, .distance = 1, .erase = 1});
    LessonContinue();
    if (hidden == 2)
        StartTheChangeInYWithA(wd, y2);
    const int sign = hidden == 2 ? 1 : 0; // the column the sign took
    // A negative y2 takes two columns, so after the turn the letter stands in column 20 instead of
    // 19; moving 9 columns instead of 8 brings it to column 11 in both cases.
    const bool shifted = hidden == 2 && y2 < 0;
    LessonMove({.row = 21,
                .col = shifted ? 20 : 19,
                .width = 20 + sign,
                .direction = kit::Left,
                .distance = shifted ? 9 : 8,
                .erase = 1});
    LessonContinue();
    // The constant as it stands beside the letter: for a-2, y1 is 2 and s is -2, so it arrives on
    // the other side with a plus. Zero also takes the plus.
    const double s = hidden == 4 ? -y1 : -y2;
    LessonMove({.row = 21, .col = 12, .width = 2, .direction = kit::Up, .distance = 1, .erase = 1});
    LessonMove(
        {.row = 20, .col = 12, .width = 2, .direction = kit::Right, .distance = 3, .erase = 1});
    LessonPrintAt(20, 15, s > 0 ? QStringLiteral("-") : QStringLiteral("+"));
    // The distance carries the constant just past the last bracket. For a-2 = (-3/7)(7), lx is 1
    // and lm is 4, so it goes 11 columns, from 15 to 26; the line ends as a = (-3/7)(7)+2 with -1
    // as the answer below.
    LessonMove({.row = 20,
                .col = 15,
                .width = 2,
                .direction = kit::Right,
                .distance = lx + lm + 6 + sign,
                .erase = 1});
    LessonMove({.row = 20,
                .col = 21 + lx + lm + sign,
                .width = 2,
                .direction = kit::Down,
                .distance = 1,
                .erase = 1});
    LessonMove(
        {.row = 21, .col = 15, .width = 24, .direction = kit::Left, .distance = 2, .erase = 1});
    LessonMove(
        {.row = 21, .col = 11, .width = 28, .direction = kit::Up, .distance = 1, .erase = 1});
    LessonPrintAt(22, 13, QStringLiteral("= ") + prob.answerText + QStringLiteral("."));
}

// y2 - a: the line is multiplied by -1 so that it starts with a.
void Lesson::StartTheChangeInYWithA(const SolvingWidths &wd, double y2)
{
    const int ly = wd.ly, maxl = wd.maxl;

    // Expects the numerator on row 21 already. The letter steps aside over row 20 while y2 passes
    // below on row 22, so the two change places without overwriting each other: 3-a becomes a-3.
    LessonMove(
        {.row = 21, .col = 18 + ly, .width = 1, .direction = kit::Up, .distance = 1, .erase = 1});
    LessonMove(
        {.row = 20, .col = 18 + ly, .width = 1, .direction = kit::Left, .distance = 2, .erase = 1});
    LessonMove(
        {.row = 21, .col = 19, .width = ly - 2, .direction = kit::Down, .distance = 1, .erase = 1});
    LessonMove({.row = 22,
                .col = 19,
                .width = ly - 2,
                .direction = kit::Right,
                .distance = 2,
                .erase = 1});
    LessonMove(
        {.row = 22, .col = 21, .width = ly - 2, .direction = kit::Up, .distance = 1, .erase = 1});
    // A negative y2 brings its own minus, which lands on the old minus sign and is turned into a
    // plus: -1-a becomes a+1.
    if (y2 < 0)
        LessonPrintAt(21, 21, QStringLiteral("+"));
    LessonMove(
        {.row = 20, .col = 19, .width = ly - 2, .direction = kit::Down, .distance = 1, .erase = 1});
    // The sign stands a blank after the equals sign: what follows moves a column on.
    LessonMove({.row = 21,
                .col = 22 + maxl,
                .width = 17 - maxl,
                .direction = kit::Right,
                .distance = 1,
                .erase = 1});
    LessonPrintAt(21, 22 + maxl, QStringLiteral("-"));
}

void Lesson::SolveForAInTheChangeInX(const SolvingWidths &wd, int hidden)
{
    const auto &v = prob.coordValue;

    // a is in the change in x. The worked-out change in x takes lv columns; its sign decides
    // where the constant lands in front of it (one column for a plus sign put before a
    // positive change, none for a negative change, which carries its own), and a two-digit
    // change (x1 and x2 are -5 and 5) pushes everything left of it one column further.
    const double x1 = v(1), x2 = v(3);
    const double change = x2 - x1;
    const int lv = length(NumStr(change));
    const int signCols = change > 0 ? 1 : 2;
    // One for a two-digit change and zero otherwise: 7 and -7 give 0, 10 and -10 give 1.
    const int e = lv - signCols;
    DivideByTheSlope(wd, change, lv);

    // The constant will stand in front of the change, so a positive change needs its sign: 7 = a+4
    // becomes +7 = a+4.
    if (hidden == 3 && change > 0)
        LessonPrintAt(21, 18, QStringLiteral("+"));
    // The turn has to come before the crossing, since MoveTheConstantAcross expects the letter in
    // column 22 + lv with the constant and its sign right behind it.
    if (hidden == 1)
        TurnXMinusAAround(wd.lx, lv, x2, change);

    // The constant crosses over with its sign changed.
    const int w = MoveTheConstantAcross(hidden == 3 ? -x1 : -x2, lv, e);
    MoveAToTheFront(lv, w, e);
}

// Dividing by the slope: the slope alone goes below the bar, its brackets go; then the left side
// becomes the worked-out change in x.
void Lesson::DivideByTheSlope(const SolvingWidths &wd, double change, int lv)
{
    const int lx = wd.lx, ly = wd.ly, lm = wd.lm, maxl = wd.maxl;

    // The slope leaves its brackets by way of row 22 and comes to rest in column 19, under the
    // bar. The brackets are blanked only afterwards, when nothing stands between them.
    LessonMove({.row = 21,
                .col = 23 + maxl,
                .width = lm,
                .direction = kit::Down,
                .distance = 1,
                .erase = 1});
    LessonMove({.row = 22,
                .col = 23 + maxl,
                .width = lm,
                .direction = kit::Left,
                .distance = 4 + maxl,
                .erase = 1});
    LessonPrintAt(21, 22 + maxl, QStringLiteral(" "));
    LessonPrintAt(21, 23 + maxl + lm, QStringLiteral(" "));
    LessonContinue();
    // The left side becomes the worked-out change in x.
    LessonMove({.row = 22,
                .col = 20 + lm,
                .width = 1,
                .direction = kit::Left,
                .distance = 1 + lm,
                .erase = 1});
    // Pulls the last column of the bar to its first, so that the bar has shrunk before the
    // numerator drops onto its row.
    LessonMove({.row = 21,
                .col = 18 + lx,
                .width = 1,
                .direction = kit::Left,
                .distance = lx - 1,
                .erase = 1});
    LessonMove(
        {.row = 20, .col = 19, .width = ly, .direction = kit::Down, .distance = 1, .erase = 1});
    LessonMove(
        {.row = 22, .col = 19, .width = ly, .direction = kit::Up, .distance = 1, .erase = 1});
    LessonMove(
        {.row = 21, .col = 20, .width = 1, .direction = kit::Left, .distance = 1, .erase = 1});
    // The value of the quotient takes its place: -3 divided by -3/7 is 7, the same as x2 - x1.
    LessonPrintAt(21, 19, NumStr(change));
    // Brings the equals sign up to the change. With a-5 and -10 both texts take three columns, so
    // there is no gap and no move.
    if (lx - lv > 0)
        LessonMove({.row = 21,
                    .col = 20 + lx,
                    .width = 1,
                    .direction = kit::Left,
                    .distance = lx - lv,
                    .erase = 1});
    // Brings the term with the letter up to the equals sign, starting in column 22 + lv, on which
    // the next steps rely. For (-4,2), (a,-1) and slope -3/7 the distance is 3 + 3 + 4 - 1 = 9,
    // from column 32 to 23, and the line reads 7 = a+4.
    LessonMove({.row = 21,
                .col = 25 + lx + lm,
                .width = lx + 1,
                .direction = kit::Left,
                .distance = 3 + lx + lm - lv,
                .erase = 1});
    LessonPrintAt(21, 22 + lv + lx, QStringLiteral(" "));
    LessonContinue();
}

// x2 - a: turned around to read a - x2, the change in x with the opposite sign.
void Lesson::TurnXMinusAAround(int lx, int lv, double x2, double change)
{
    // The same exchange as in StartTheChangeInYWithA, here to the right of the equals sign: x2
    // passes on row 22 and the letter on row 20, so 3-a becomes a-3.
    LessonMove({.row = 21,
                .col = 22 + lv,
                .width = lx - 2,
                .direction = kit::Down,
                .distance = 1,
                .erase = 1});
    LessonMove({.row = 22,
                .col = 22 + lv,
                .width = lx - 2,
                .direction = kit::Right,
                .distance = 2,
                .erase = 1});
    LessonMove({.row = 21,
                .col = 21 + lv + lx,
                .width = 1,
                .direction = kit::Up,
                .distance = 1,
                .erase = 1});
    LessonMove({.row = 20,
                .col = 21 + lv + lx,
                .width = 1,
                .direction = kit::Left,
                .distance = 2,
                .erase = 1});
    LessonMove({.row = 20,
                .col = 19 + lv + lx,
                .width = 1,
                .direction = kit::Down,
                .distance = 1,
                .erase = 1});
    LessonMove({.row = 22,
                .col = 24 + lv,
                .width = lx - 2,
                .direction = kit::Up,
                .distance = 1,
                .erase = 1});
    // A negative x2 is one column wider and leaves the letter one column too far right, so after
    // its minus has become a plus the whole term moves back to column 22 + lv.
    if (x2 < 0) {
        LessonPrintAt(21, 24 + lv, QStringLiteral("+"));
        LessonMove({.row = 21,
                    .col = 23 + lv,
                    .width = 20,
                    .direction = kit::Left,
                    .distance = 1,
                    .erase = 1});
    }
    // Turning the right side around changes the sign of the left side as well: 7 becomes -7, while
    // -7 becomes 7, shown bare at first and after the pause with the plus it needs behind the
    // constant.
    if (change > 0)
        LessonPrintAt(21, 18, QStringLiteral("-"));
    else
        LessonPrintAt(21, 19, QStringLiteral(" "));
    LessonContinue();
    if (change < 0)
        LessonPrintAt(21, 19, QStringLiteral("+"));
}

// The constant s crosses over with its sign changed; returns the columns it takes.
int Lesson::MoveTheConstantAcross(double s, int lv, int e)
{
    // Takes the constant as a sign and one digit, which holds because the x values stay between -5
    // and 5. It crosses the equals sign on row 20 so that row 21 is not disturbed.
    LessonMove(
        {.row = 21, .col = 23 + lv, .width = 2, .direction = kit::Up, .distance = 1, .erase = 1});
    LessonMove(
        {.row = 20, .col = 23 + lv, .width = 2, .direction = kit::Left, .distance = 3, .erase = 1});
    int w = 2;
    int c0 = 20 + lv;
    // A positive constant turns negative and keeps two columns. Otherwise it will open the line
    // without a sign, so only its digit travels on and w is 1.
    if (s > 0) {
        LessonPrintAt(20, 20 + lv, QStringLiteral("-"));
    } else {
        LessonPrintAt(20, 20 + lv, QStringLiteral(" "));
        w = 1;
        c0 = 21 + lv;
    }
    // Puts the constant right before the sign of the change. For +7 = a+4, lv is 1 and e is 0, so
    // it goes from column 21 to 16 and the line reads -4+7 = a. For +10, lv has grown by one while
    // the plus is still in column 18, and e makes up for that.
    LessonMove(
        {.row = 20, .col = c0, .width = w, .direction = kit::Left, .distance = 5 + e, .erase = 1});
    LessonMove({.row = 20,
                .col = c0 - 5 - e,
                .width = w,
                .direction = kit::Down,
                .distance = 1,
                .erase = 1});
    LessonContinue();
    return w;
}

// a goes to the front: a = constant and change, the equals sign one blank clear of both
// (the constant stands at aCol + 4).
void Lesson::MoveAToTheFront(int lv, int w, int e)
{
    // The letter travels on row 20, above the constant and the change, and comes down only when it
    // is in front of both.
    LessonMove(
        {.row = 21, .col = 22 + lv, .width = 1, .direction = kit::Up, .distance = 1, .erase = 1});
    LessonPrintAt(21, 20 + lv, QStringLiteral(" "));
    LessonMove({.row = 20,
                .col = 22 + lv,
                .width = 1,
                .direction = kit::Left,
                .distance = 9 + w + e,
                .erase = 1});
    // For -4+7 = a this is 13 + 1 - 2 - 0 = 12, so the new equals sign goes to 14 and the constant
    // already stands in 16. The answer, 3, is printed below that equals sign.
    const int aCol = 13 + lv - w - e;
    LessonMove(
        {.row = 20, .col = aCol, .width = 1, .direction = kit::Down, .distance = 1, .erase = 1});
    LessonPrintAt(21, aCol + 2, QStringLiteral("="));
    // aCol and the width add up to 39, so the block reaches to column 38 wherever the letter has
    // landed.
    LessonMove({.row = 21,
                .col = aCol,
                .width = 26 + w + e - lv,
                .direction = kit::Up,
                .distance = 1,
                .erase = 1});
    LessonPrintAt(22, aCol + 2, QStringLiteral("= ") + prob.answerText + QStringLiteral("."));
}

} // namespace

void RunLesson()
{
    Lesson().RunLesson();
}

// Repeats the text that title() returns, so a change to the one belongs in the other too.
const LessonRegistration kRegistration{QStringLiteral("The Slope of a Line"), &RunLesson};

} // namespace The_Slope_of_a_Line
