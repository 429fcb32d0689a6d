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

enum Direction { Up = 1, Down = 2, Left = 3, Right = 4 };

const QString kUndefined = QStringLiteral("Undefined");

// Int(Rnd x n): one draw of the generator.
double draw(int n)
{
    return pf::Int(double(pf::Rnd()) * n);
}

int length(const QString &s)
{
    return static_cast<int>(s.size());
}

// The text of a quotient, "Undefined" when the denominator is 0.
QString quotientText(double numerator, double denominator)
{
    if (denominator == 0)
        return kUndefined;
    return SlopeFractionText(numerator / denominator);
}

pf::PictureBox &graph()
{
    return *frmPR->picGraph2D(1);
}

} // namespace

QString SlopeFractionText(double v)
{
    if (pf::Int(v) == v)
        return NumStr(v);
    for (int d = 2; d <= 10; ++d) {
        const double scaled = v * d;
        if (std::fabs(scaled - pf::Int(scaled + 0.001)) < 0.001)
            return NumStr(pf::Int(scaled + 0.001)) + QLatin1Char('/') + NumStr(d);
    }
    return NumStr(v);
}

SlopeProblem DrawSlopeProblem()
{
    SlopeProblem p;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    for (bool drawn = false; !drawn;) {
        do
            p.problemKind = draw(3);
        while (p.problemKind == 1);
        for (;;) {
            x1 = draw(11) - 5;
            y1 = draw(7) - 3;
            x2 = draw(11) - 5;
            y2 = draw(7) - 3;
            if (x1 == x2 || y1 == y2)
                break; // a vertical or horizontal line: the kind is drawn again too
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
        p.hiddenCoord = draw(4) + 1;
        const int hidden = static_cast<int>(p.hiddenCoord);
        p.answerText = p.coordText(hidden);
        p.coordText(hidden) = QStringLiteral("a");
    }
    return p;
}

SlopeChoices MakeSlopeChoices(const SlopeProblem &p, ChoiceOrder &order)
{
    SlopeChoices c;
    ChoiceTexts &t = c.choiceText;
    const double x1 = p.coordValue(1), y1 = p.coordValue(2);
    const double x2 = p.coordValue(3), y2 = p.coordValue(4);
    const double m = p.slopeValue;

    t(1) = p.answerText;
    c.correctChoice = 1;
    if (pf::Rnd() < 0.2f)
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
            double across = x2 - y1;
            double down = y2 - x1;
            while (down == 0 || !usable(across / down)) {
                const double a1 = draw(11) - 5;
                const double b1 = draw(7) - 3;
                const double a2 = draw(11) - 5;
                const double b2 = draw(7) - 3;
                across = a2 - b1;
                down = b2 - a1;
            }
            const double r = across / down;
            replacement = SlopeFractionText(r);
            negated = -r;
        }
        t(2) = quotientText(negated, 1);
        t(3) = quotientText(y2 - y1, -(x2 - x1));
        t(4) = quotientText(0, 0);
    } else {
        RandomOrder(11, 4, order);
        for (int i = 2; i <= 4; ++i)
            t(i) = NumStr(order(i) - 6);
        replacement = QStringLiteral("-6");
    }

    // Replace the later of the first equal pair until all four differ.
    for (bool again = true; again;) {
        again = false;
        for (int i = 1; i <= 4 && !again; ++i)
            for (int j = i + 1; j <= 4 && !again; ++j)
                if (t(i) == t(j)) {
                    const double n = draw(5) + 1;
                    t(j) = p.problemKind == 2 ? NumStr(n)
                                              : NumStr(n) + QLatin1Char('/') + NumStr(n + 1);
                    again = true;
                }
    }

    if (c.correctChoice == 5)
        t(1) = replacement;
    return c;
}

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
    void BlankSlopeRows();
    void HideSlopeGraph();

    // A move of the worked solutions: speed 100, erase 1 unless given.
    void move(double r, double c, double width, double height, int direction, double distance,
              double erase = 1);
    void printAt(double r, double c, const QString &s);
    void solveForA();

    SlopeProblem prob;
    double startRow = 0; // of BlankSlopeRows
    double endRow = 0;
    QString changeXText;
    QString changeYText;
};

void Lesson::move(double r, double c, double width, double height, int direction, double distance,
                  double erase)
{
    LessonMove(r, c, width, height, direction, distance, 100, erase);
}

void Lesson::printAt(double r, double c, const QString &s)
{
    Locate(r, c);
    kbPrint(s);
}

// ---- Statement and graph --------------------------------------------------------------------

void Lesson::PrintSlopeStatement()
{
    const auto &t = prob.coordText;
    if (prob.problemKind == 0) {
        DrawSlopeGraph();
        DrawSlopeLine();
        if (gProblemMode == 9)
            return;
        row = 5;
        col = 1;
        LessonLocate();
        kbPrint(QStringLiteral("What is the slope of the line shown?"));
        kbPrint(QString());
        kbPrint(QStringLiteral("The line passes through the points"));
        kbPrint(QString());
        kbPrint(QStringLiteral("(") + t(1) + QStringLiteral(",") + t(2) +
                QStringLiteral(") and (") + t(3) + QStringLiteral(",") + t(4) +
                QStringLiteral(")."));
        return;
    }
    row = 5;
    col = 1;
    LessonLocate();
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
    g.Scale(-6.5, 6.5, 6.5, -6.5);
    for (int i = -5; i <= 5; ++i)
        g.Line(i, 5.5, i, -5.5, kCyan);
    for (int i = -5; i <= 5; ++i)
        g.Line(5.5, i, -5.5, i, kCyan);
    g.LineBox(-0.03, 5.5, 0.025, -5.5, kBlack, true);
    g.LineBox(-5.5, -0.05, 5.5, 0.05, kBlack, true);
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
    const double m = (y2 - y1) / (x2 - x1);
    const double b = y1 - x1 * m;
    g.Line(-6, -6 * m + b, 6, 6 * m + b, kRed);
    g.Refresh();
}

void Lesson::BlankSlopeRows()
{
    for (row = startRow; row >= endRow; row -= 1) {
        LessonLocate();
        kbPrint(QString(40, QLatin1Char(' ')));
    }
}

void Lesson::HideSlopeGraph()
{
    pf::PictureBox &g = graph();
    g.hide();
    g.Cls();
    g.setFillStyle(pf::vbFSSolid);
}

// ---- Concept screens ------------------------------------------------------------------------

void Lesson::conceptScreen(int16_t k)
{
    if (k == 2) {
        Locate(3, 1);
        WordWrap38(QStringLiteral("Now let's look at some examples that will help us learn how "
                                  "to calculate the slope of a line."));
        LessonContinue();
        return;
    }

    Locate(3, 1);
    kbPrint(QStringLiteral("Look at the line in the graph below."));
    prob.problemKind = 0;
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

    Locate(5, 1);
    WordWrap38(QStringLiteral("One property of a line is its ") +
               AddQuotes(QStringLiteral("steepness")) + QStringLiteral(".") +
               QStringLiteral("  In algebra, steepness is defined by \\ySLOPE\\w."));
    LessonContinue();

    startRow = 7;
    endRow = 3;
    col = 1;
    BlankSlopeRows();
    row = 3;
    col = 24;
    LessonLocate();
    kbPrint(QStringLiteral("Change in y"));
    row = 5;
    LessonLocate();
    kbPrint(QStringLiteral("Change in x"));
    row = 4;
    col = 1;
    LessonLocate();
    kbPrint(QStringLiteral("By definition, slope ="));
    kbDrawHorizLine(4.2f, 24, 34, 2);
    LessonContinue();

    row = 7;
    col = 1;
    LessonLocate();
    kbPrint(QStringLiteral("The change in y and the change in x are shown on the graph."));
    g.Line(-4, 2, 3, 2, kBlue);
    g.Line(3, 2, 3, -1, kBlue);
    label(-4, 5, QStringLiteral("Change"));
    label(-3.4, 4.3, QStringLiteral("in x"));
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

    startRow = 9;
    endRow = 6;
    col = 1;
    BlankSlopeRows();
    row = 6.5;
    col = 1;
    LessonLocate();
    kbPrint(QStringLiteral("Change in y = change in y coordinates"));
    kbPrint(QStringLiteral("            = (-1-2) = -3"));
    kbLineFeed();
    kbPrint(QStringLiteral("Change in x = change in x coordinates"));
    kbPrint(QStringLiteral("            = (3-(-4)) = 7"));
    LessonContinue();

    Locate(13.5, 1);
    kbPrint(QStringLiteral("Slope ="));
    Locate(13.5, 9);
    double numerator = -3;
    double denominator = 7;
    PrintReducedFraction(numerator, denominator);
    kbDrawBoxInverse(12.3, 0.5, 14.7, 10.5);
    LessonContinue();

    HideSlopeGraph();
}

// ---- Problems -------------------------------------------------------------------------------

void Lesson::problem()
{
    row = 2;
    col = 1;
    LessonLocate();
    prob = DrawSlopeProblem();
    PrintSlopeStatement();
    const SlopeChoices made = MakeSlopeChoices(prob, order);
    choices = made.choiceText;
    correct = made.correctChoice;

    choiceMode = 2;
    row = 13;
    answerRow = row;
    gChoiceCount = 5;
    picAnswerSetParameters(1, 12, 1, 21, 0, 10, 50, 15, QStringLiteral("TNR"), 16);
    picAnswerLayout();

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
    const auto &t = prob.coordText;
    const auto &v = prob.coordValue;

    row = 2;
    col = 1;
    LessonLocate();
    prob = DrawSlopeProblem();
    PrintSlopeStatement();
    LessonContinue();

    move(7, 1, 40, 1, Up, 1);
    move(9, 1, 40, 1, Up, 2);
    if (prob.problemKind == 0)
        HideSlopeGraph();
    row = 9;
    col = 1;
    LessonLocate();
    kbPrint(QStringLiteral("Use the following steps:"));
    LessonContinue();

    // Step 1: the formula.
    const QString step1 = QStringLiteral("1) Write out the equation for slope.");
    const QString step2 = QStringLiteral("2) Solve for the changes in y and x.");
    const QString step3 = QStringLiteral("3) Solve for slope.");
    Locate(11, 1);
    kbColorPrint(step1, kYellow);
    LessonContinue();
    printAt(16, 11, QStringLiteral("Slope = "));
    printAt(15, 19, QStringLiteral("Change in y"));
    printAt(17, 19, QStringLiteral("Change in x"));
    kbDrawHorizLine(16.2f, 19, 29, 2);
    LessonContinue();

    // Step 2: the table of the points and their changes.
    Locate(12, 1);
    kbColorPrint(step2, kYellow);
    Locate(11, 1);
    kbColorPrint(step1, kWhite);
    LessonContinue();
    printAt(19, 9, QStringLiteral("Point 1  Point 2  Change"));
    printAt(21, 1, QStringLiteral("x value"));
    printAt(22, 1, QStringLiteral("y value"));
    const double lines[4][4] = {
        {55, 156, 224, 156}, {55, 156, 55, 177}, {112, 145, 112, 177}, {175, 145, 175, 177}};
    for (const auto &l : lines) {
        fineX1 = l[0];
        fineY1 = l[1];
        fineX2 = l[2];
        fineY2 = l[3];
        LessonLine();
    }
    LessonContinue();
    printAt(21, 13 - length(t(1)), t(1));
    LessonContinue();
    printAt(22, 13 - length(t(2)), t(2));
    LessonContinue();
    printAt(21, 22 - length(t(3)), t(3));
    LessonContinue();
    printAt(22, 22 - length(t(4)), t(4));
    LessonContinue();
    changeXText = WrittenChange(t(3), t(1), v(1));
    printAt(21, 31 - length(changeXText), changeXText);
    LessonContinue();
    changeYText = WrittenChange(t(4), t(2), v(2));
    printAt(22, 31 - length(changeYText), changeYText);
    LessonContinue();

    // Step 3: the changes slide into the formula.
    const QString a = QStringLiteral("a");
    Locate(13, 1);
    kbColorPrint(step3, kYellow);
    Locate(12, 1);
    kbColorPrint(step2, kWhite);
    LessonContinue();
    if (t(1) != a && t(3) != a)
        changeXText = NumStr(v(3) - v(1));
    printAt(21, 32, QStringLiteral("= ") + changeXText);
    LessonContinue();
    printAt(21, 32, QStringLiteral(" "));
    move(21, 34, length(changeXText), 1, Up, 4);
    move(17, 34, length(changeXText), 1, Left, 15);
    if (t(2) != a && t(4) != a)
        changeYText = NumStr(v(4) - v(2));
    LessonContinue();
    printAt(22, 32, QStringLiteral("= ") + changeYText);
    LessonContinue();
    printAt(22, 32, QStringLiteral(" "));
    move(22, 34, length(changeYText), 1, Up, 7);
    move(15, 34, length(changeYText), 1, Left, 15);
    const int maxl = std::max(length(changeXText), length(changeYText));
    move(16, 30, 1, 1, Left, 11 - maxl);
    printAt(16, 19 + maxl, QStringLiteral(" = ") + prob.slopeText + QStringLiteral("."));

    if (prob.problemKind == 2) {
        LessonContinue();
        solveForA();
    }
    LessonContinue();
}

// Step 4 of a kind-2 solution: the filled-in formula is solved for a by moving its terms.
void Lesson::solveForA()
{
    const auto &v = prob.coordValue;
    const int hidden = static_cast<int>(prob.hiddenCoord);
    const int lx = length(changeXText);
    const int ly = length(changeYText);
    const int lm = length(prob.slopeText);
    const int maxl = std::max(lx, ly);

    // The table goes; the formula moves down a row and is copied below, multiplied out:
    // the bar, an equals sign, (slope)(change in x).
    move(23, 1, 39, 1, Up, 5);
    move(15, 5, 30, 3, Down, 1);
    Locate(14, 1);
    kbColorPrint(QStringLiteral("4) Solve for a."), kYellow);
    Locate(13, 1);
    kbColorPrint(QStringLiteral("3) Solve for slope."), kWhite);
    LessonContinue();
    move(16, 19, 20, 3, Down, 4, 0);
    move(21, 22 + maxl, lm, 1, Right, 1);
    printAt(21, 22 + maxl, QStringLiteral("("));
    printAt(21, 23 + maxl + lm, QStringLiteral(")"));
    const int p = 24 + maxl + lm;
    move(22, 19, lx, 1, Right, 6 + maxl + lm);
    printAt(22, p, QStringLiteral("("));
    move(22, p, lx + 1, 1, Up, 1);
    printAt(21, p + lx + 1, QStringLiteral(")"));

    if (hidden == 2 || hidden == 4) {
        // a is in the change in y: numerator = (slope)(change in x).
        const double y1 = v(2), y2 = v(4);
        move(20, 19, ly, 1, Down, 1);
        LessonContinue();
        if (hidden == 2) {
            // y2 - a: the line is multiplied by -1 so that it starts with a.
            move(21, 18 + ly, 1, 1, Up, 1);
            move(20, 18 + ly, 1, 1, Left, 2);
            move(21, 19, ly - 2, 1, Down, 1);
            move(22, 19, ly - 2, 1, Right, 2);
            move(22, 21, ly - 2, 1, Up, 1);
            if (y2 < 0)
                printAt(21, 21, QStringLiteral("+"));
            move(20, 19, ly - 2, 1, Down, 1);
            printAt(21, 21 + ly, QStringLiteral("-"));
        }
        const bool shifted = hidden == 2 && y2 < 0;
        move(21, shifted ? 20 : 19, 20, 1, Left, shifted ? 9 : 8);
        LessonContinue();
        const double s = hidden == 4 ? -y1 : -y2;
        move(21, 12, 2, 1, Up, 1);
        move(20, 12, 2, 1, Right, 3);
        printAt(20, 15, s > 0 ? QStringLiteral("-") : QStringLiteral("+"));
        move(20, 15, 2, 1, Right, lx + lm + 6);
        move(20, 21 + lx + lm, 2, 1, Down, 1);
        move(21, 15, 24, 1, Left, 2);
        move(21, 11, 28, 1, Up, 1);
        printAt(22, 13, QStringLiteral("= ") + prob.answerText + QStringLiteral("."));
        return;
    }

    // a is in the change in x. The worked-out change in x takes lv columns; its sign decides
    // where the constant lands in front of it (one column for a plus sign put before a
    // positive change, none for a negative change, which carries its own), and a two-digit
    // change (x1 and x2 are -5 and 5) pushes everything left of it one column further.
    const double x1 = v(1), x2 = v(3);
    const double change = x2 - x1;
    const int lv = length(NumStr(change));
    const int signCols = change > 0 ? 1 : 2;
    const int e = lv - signCols;

    // Dividing by the slope: the slope alone goes below the bar, its brackets go.
    move(21, 23 + maxl, lm, 1, Down, 1);
    move(22, 23 + maxl, lm, 1, Left, 4 + maxl);
    printAt(21, 22 + maxl, QStringLiteral(" "));
    printAt(21, 23 + maxl + lm, QStringLiteral(" "));
    LessonContinue();
    // The left side becomes the worked-out change in x.
    move(22, 20 + lm, 1, 1, Left, 1 + lm);
    move(21, 18 + lx, 1, 1, Left, lx - 1);
    move(20, 19, ly, 1, Down, 1);
    move(22, 19, ly, 1, Up, 1);
    move(21, 20, 1, 1, Left, 1);
    printAt(21, 19, NumStr(change));
    if (lx - lv > 0)
        move(21, 20 + lx, 1, 1, Left, lx - lv);
    move(21, 25 + lx + lm, lx + 1, 1, Left, 3 + lx + lm - lv);
    printAt(21, 22 + lv + lx, QStringLiteral(" "));
    LessonContinue();

    if (hidden == 3 && change > 0)
        printAt(21, 18, QStringLiteral("+"));
    if (hidden == 1) {
        // x2 - a: turned around to read a - x2, the change in x with the opposite sign.
        move(21, 22 + lv, lx - 2, 1, Down, 1);
        move(22, 22 + lv, lx - 2, 1, Right, 2);
        move(21, 21 + lv + lx, 1, 1, Up, 1);
        move(20, 21 + lv + lx, 1, 1, Left, 2);
        move(20, 19 + lv + lx, 1, 1, Down, 1);
        move(22, 24 + lv, lx - 2, 1, Up, 1);
        if (x2 < 0) {
            printAt(21, 24 + lv, QStringLiteral("+"));
            move(21, 23 + lv, 20, 1, Left, 1);
        }
        if (change > 0)
            printAt(21, 18, QStringLiteral("-"));
        else
            printAt(21, 19, QStringLiteral(" "));
        LessonContinue();
        if (change < 0)
            printAt(21, 19, QStringLiteral("+"));
    }

    // The constant crosses over with its sign changed.
    const double s = hidden == 3 ? -x1 : -x2;
    move(21, 23 + lv, 2, 1, Up, 1);
    move(20, 23 + lv, 2, 1, Left, 3);
    int w = 2;
    int c0 = 20 + lv;
    if (s > 0) {
        printAt(20, 20 + lv, QStringLiteral("-"));
    } else {
        printAt(20, 20 + lv, QStringLiteral(" "));
        w = 1;
        c0 = 21 + lv;
    }
    move(20, c0, w, 1, Left, 5 + e);
    move(20, c0 - 5 - e, w, 1, Down, 1);
    LessonContinue();

    // a goes to the front: a = constant and change.
    move(21, 22 + lv, 1, 1, Up, 1);
    printAt(21, 20 + lv, QStringLiteral(" "));
    move(20, 22 + lv, 1, 1, Left, 9 + w + e);
    const int aCol = 13 + lv - w - e;
    move(20, aCol, 1, 1, Down, 1);
    printAt(21, aCol + 2, QStringLiteral("="));
    move(21, aCol, 26 + w + e - lv, 1, Up, 1);
    printAt(22, aCol + 2, QStringLiteral("= ") + prob.answerText + QStringLiteral("."));
}

} // namespace

void RunLesson()
{
    Lesson().RunLesson();
}

const LessonRegistration kRegistration{QStringLiteral("The Slope of a Line"), &RunLesson};

} // namespace The_Slope_of_a_Line
