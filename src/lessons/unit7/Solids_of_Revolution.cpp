/*
 * Teaches volumes of revolution with one of two problems, a sphere of given radius or the cone
 * that y = mx sweeps about the y-axis. It shows the problem with a figure and five answers, or
 * works it out as a stack of discs that turns into an integral. SolidsWork draws the numbers and
 * derives the choices from them, so the draw has to come first. Lesson keeps one SolidsWork and
 * hands its values to the figure helpers and the two solutions. Discs and labels land correctly
 * only after PrepareFigure has set the scale of the shared panel.
 */
#include "lessons/unit7/Solids_of_Revolution.h"

#include "engine/boxes/symbol_font.h"
#include "engine/boxes/wiper_box.h"
#include "engine/graphics/animation.h"
#include "engine/graphics/arrows.h"
#include "engine/graphics/cell_drawing.h"
#include "engine/graphics/graph_panels.h"
#include "engine/graphics/marks.h"
#include "engine/graphics/radicals.h"
#include "engine/text/fractions.h"
#include "engine/text/grid.h"
#include "engine/text/text_state.h"
#include "engine/text/transcript.h"
#include "engine/text/utilities.h"
#include "engine/text/word_wrap.h"
#include "lesson/answer_boxes.h"
#include "lesson/dispatcher.h"
#include "lesson/frm_pr.h"
#include "lesson/kit/kit.h"
#include "lesson/lesson_state.h"
#include "lesson/lesson_template.h"
#include "platform/colors.h"
#include "platform/surface.h"

#include <cmath>
#include <functional>

namespace Solids_of_Revolution
{

namespace
{

// Codes for the lesson's own text printers. The figure panel uses other fonts, so LabelDisc prints
// its delta with a Symbol code instead.
const QChar kPi(249);
const QChar kDelta(127);

// The value passes through a double, which holds whole numbers exactly up to 2^53.
QString Num(long long v)
{
    return NumStr(double(v));
}

// Measures the text that Num yields, so columns reserved from it agree with what is printed.
int Digits(long long v)
{
    return int(Num(v).size());
}

// The drawn problem with its choices.
struct SolidsWork {
    Problem p;

    // The kind, then r, or m and a drawn again together until they differ.
    void SolidsDrawProblem()
    {
        // Clears the numbers and choices of an earlier draw, since each kind fills in only part of
        // the fields.
        p = Problem{};
        p.kind = kit::Draw(2, 1);
        // Kind 1 is the sphere and kind 2 the cone. The sphere returns before m and a are drawn,
        // so the kinds take different numbers of draws.
        if (p.kind == 1) {
            p.r = kit::Draw(8, 2);
            return;
        }
        // With m equal to a, the slips m*a*a and a*a*a would be the same number. Both values are
        // drawn again, not just one of them.
        do {
            p.m = kit::Draw(4, 2);
            p.a = kit::Draw(4, 2);
        } while (p.m == p.a);
    }

    // The right volume, three slips and the volume without the division by 3; equal values are
    // made distinct by raising the later numerator, whole values lose their denominator, and one
    // problem in five shows the slip in place of the volume, making "None of the above" right.
    void SolidsSetChoices()
    {
        // Numerators and denominators of the volumes over pi. Index 0 is a filler, so that the
        // indexes 1 to 5 are the choice numbers used on the screen.
        auto &n = p.num;
        auto &d = p.den;
        if (p.kind == 1) {
            const long long r = p.r;
            n = {0, 4 * r * r * r, r * r * r, 4 * r * r, 4 * r, 4 * r * r * r};
        } else {
            const long long m = p.m, a = p.a;
            n = {0, m * a * a * a, m * a * a, m * a, a * a * a, m * a * a * a};
        }
        d = {1, 3, 3, 3, 3, 1};
        // Fractions are compared by cross-multiplying, which involves no rounding. The scan
        // restarts after each raise because the new value may meet another one. Since j starts at
        // 2, the right volume is never altered. With m = 4 and a = 2 the numerators are 32, 16, 8,
        // 8 and 32; choices 3 and 4 are both 8/3, so the fourth becomes 9/3.
        for (bool again = true; again;) {
            again = false;
            for (size_t i = 1; i <= 5 && !again; ++i)
                for (size_t j = 2; j <= 5 && !again; ++j)
                    if (i != j && n[i] * d[j] == n[j] * d[i]) {
                        ++n[j];
                        again = true;
                    }
        }
        // Denominators are 3 or 1, so this one division gives lowest terms: the 9/3 above ends as
        // 3 over 1, while 32/3 stays.
        for (size_t k = 1; k <= 5; ++k)
            if (n[k] % d[k] == 0) {
                n[k] /= d[k];
                d[k] = 1;
            }
        p.correct = 1;
        // The copy has to follow the loop above, which would take equal first and fifth values for
        // a clash and raise the fifth. For r = 3, choice 1 changes from 36 to 108, and the true
        // volume is no longer among the first four.
        if (kit::Chance(0.2)) {
            p.correct = 5;
            n[1] = n[5];
            d[1] = d[5];
        }
    }

    // Pairs the text of a choice with its exact value. The value leaves out the factor pi, as
    // Volume() does, so the two can be compared directly.
    kit::Choice ChoiceOf(size_t k) const
    {
        QString text = Num(p.num[k]) + kPi;
        if (p.den[k] != 1)
            text += QLatin1Char('/') + Num(p.den[k]);
        return {text, kit::Exact::fraction(p.num[k], p.den[k])};
    }

    // The true volume over pi.
    kit::Exact Volume() const
    {
        // Worked out from the drawn numbers and not from the choices, so it is unaffected by the
        // raising and swapping in SolidsSetChoices. The long long factor in front widens the whole
        // product.
        if (p.kind == 1)
            return kit::Exact::fraction(4LL * p.r * p.r * p.r, 3);
        return kit::Exact::fraction(1LL * p.m * p.a * p.a * p.a, 3);
    }
};

constexpr double kProblemRow = 4;
constexpr double kAnswerRow = 14;

// The panel number 1 here must match the one passed to picGraph2DPrepare and
// picGraph2DPrintRotated.
pf::PictureBox &Panel()
{
    return *frmPR->picGraph2D(1);
}

// A broken curve on the panel: the points of f(t), t from 0 to 1, are set where the distance
// walked along the curve, in pixels, falls in the first `on` pixels of every `period`.
void BrokenCurve(const std::function<QPointF(double)> &f, double on, double period)
{
    pf::PictureBox &panel = Panel();
    // Pixels per scale unit on each axis. The panel's y runs upward, from a larger top to a
    // smaller bottom, so the sign of the height is dropped.
    const double sx = std::abs(panel.width() / panel.ScaleWidth());
    const double sy = std::abs(panel.height() / panel.ScaleHeight());
    // Samples must lie less than a pixel apart for a dash to look solid; 2000 steps give that for
    // an evenly sampled curve shorter than 2000 pixels.
    const int steps = 2000;
    double walked = 0;
    // Starting from f(0) makes the first distance zero, so the pattern begins with a set point.
    QPointF last = f(0);
    for (int s = 0; s <= steps; ++s) {
        const QPointF q = f(double(s) / steps);
        walked += std::hypot((q.x() - last.x()) * sx, (q.y() - last.y()) * sy);
        last = q;
        // With 6 on in a period of 9, a point 13 pixels along has remainder 4 and is set, while
        // one at 16 has remainder 7 and falls in the gap.
        if (std::fmod(walked, period) < on)
            panel.PSet(q.x(), q.y());
    }
}

// Dotted (one pixel in three) and dashed (six in nine) lines and ellipses.
void DottedLine(double x1, double y1, double x2, double y2)
{
    BrokenCurve([=](double t) { return QPointF(x1 + t * (x2 - x1), y1 + t * (y2 - y1)); }, 1, 3);
}

void DashedLine(double x1, double y1, double x2, double y2)
{
    BrokenCurve([=](double t) { return QPointF(x1 + t * (x2 - x1), y1 + t * (y2 - y1)); }, 6, 9);
}

// An ellipse centred at (x, y) with half-axes hx and hy, dotted.
void DottedEllipse(double x, double y, double hx, double hy)
{
    // Equal steps of t cover unequal distances on a flat ellipse, but BrokenCurve counts pixels
    // walked, so the dots stay evenly spaced.
    BrokenCurve(
        [=](double t) {
            return QPointF(x + hx * std::cos(2 * M_PI * t), y + hy * std::sin(2 * M_PI * t));
        },
        1, 3);
}

// Takes x and y in the panel's scale units and prints in whatever font the panel has at that
// moment, so callers set the font first.
void PrintAt(double x, double y, const QString &s)
{
    pf::PictureBox &panel = Panel();
    panel.setCurrentX(x);
    panel.setCurrentY(y);
    panel.Print(s);
}

// The panel over the right half of the window with its scale, and the three axes with their
// letters.
void PrepareFigure(double panelRow, double top, double bottom, double verticalTop)
{
    picGraph2DPrepare(1, panelRow, 21, 17.5, 11);
    pf::PictureBox &panel = Panel();
    panel.setForeColor(pf::vbBlack);
    // Makes y grow upward. Both callers pass limits 12 units apart (8 and -4, 6.5 and -5.5), equal
    // to the width, so the cone and the sphere are drawn at the same scale.
    panel.Scale(-6, top, 6, bottom);
    panel.setDrawWidth(1);
    panel.setFillStyle(pf::vbFSTransparent);
    panel.setFontName(QStringLiteral("MS Sans Serif"));
    panel.setFontSize(10);
    panel.Line(-1, 0, 5, 0);
    panel.Line(0, -1, 0, verticalTop);
    // The slanted line stands for the z-axis, coming out of the page.
    panel.Line(-4, -3, 0.5, 0.4);
}

// The y stands below the lower end of its axis, which is the same in both figures; the upper end
// differs with verticalTop. The font comes from PrepareFigure, so that has to run first.
void AxisLetters()
{
    PrintAt(5.4, 0.4, QStringLiteral("x"));
    PrintAt(-0.2, -1, QStringLiteral("y"));
    PrintAt(-4.6, -2.9, QStringLiteral("z"));
}

// The shape is fixed, with its side running from the origin to (3, 5) whatever m and a are; only
// the labels carry the drawn numbers. The dashed line drops from the rim to the x-axis to show
// where a lies.
void SolidsConeFigure(int m, int a)
{
    PrepareFigure(4.8, 8, -4, 6);
    pf::PictureBox &panel = Panel();
    panel.Line(0, 0, 3, 5);
    DottedLine(0, 0, -3, 5);
    DottedEllipse(0, 5, 3, 3 * 0.15);
    DashedLine(3, 5, 3, 0);
    AxisLetters();
    PrintAt(2.9, -0.2, Num(a));
    picGraph2DPrintRotated(1, AtnDegrees(1.9), 1, 1.3, QStringLiteral("y = ") + Num(m) + "x",
                           pf::vbRed, 11);
    panel.show();
}

// The radius is 3.5 units for every r, and only the label changes. The three ellipses are the
// outline, a flattened equator and a narrow meridian, which together make the circle look round in
// depth.
void SolidsSphereFigure(int r)
{
    PrepareFigure(5, 6.5, -5.5, 5);
    pf::PictureBox &panel = Panel();
    AxisLetters();
    panel.show();
    DottedEllipse(0, 0, 3.5, 3.5);
    DottedEllipse(0, 0, 3.5, 3.5 * 0.2);
    DottedEllipse(0, 0, 3.5 / 4, 3.5);
    PrintAt(3.9, -0.2, Num(r));
}

// A disc of the stack: its top face, the front of its bottom rim, its sides, two ticks at the
// faces with arrows pointing at them, and the label of its thickness.
struct Disc {
    // Lengths and positions are in the panel's scale units. Since y grows upward, top is the
    // larger of the two heights, and the negative x values put the thickness label to the left of
    // the disc.
    double top, bottom, radius, tick, arrowX, downArrowY, upArrowY, deltaX, labelY;
};

void DrawDisc(const Disc &d)
{
    pf::PictureBox &panel = Panel();
    panel.Circle(0, d.top, d.radius, std::nullopt, std::nullopt, std::nullopt, 0.15);
    // Only the arc from pi to just under two pi is drawn, the lower half of the ellipse, because
    // the body of the disc hides the back of its bottom rim.
    panel.Circle(0, d.bottom, d.radius, std::nullopt, gPi, 1.999 * gPi, 0.15);
    panel.Line(-d.radius, d.top, -d.radius, d.bottom);
    panel.Line(d.radius, d.top, d.radius, d.bottom);
}

void LabelDisc(const Disc &d)
{
    pf::PictureBox &panel = Panel();
    panel.Line(d.tick, d.top, d.tick + 0.5, d.top);
    panel.Line(d.tick, d.bottom, d.tick + 0.5, d.bottom);
    // In the Symbol font, 175 is a down arrow, 173 an up arrow and 68 a capital delta. The arrows
    // point at the two ticks from above and below.
    panel.setFontName(QStringLiteral("Symbol"));
    panel.setFontSize(8);
    panel.setFontBold(true);
    PrintAt(d.arrowX, d.downArrowY, QString(QChar(175)));
    PrintAt(d.arrowX, d.upArrowY, QString(QChar(173)));
    panel.setFontSize(12);
    PrintAt(d.deltaX, d.labelY, QString(QChar(68)));
    // The font name has to change back before the y is printed, because Symbol shows that letter
    // as a psi.
    panel.setFontName(QStringLiteral("MS Sans Serif"));
    PrintAt(d.deltaX + 0.5, d.labelY, QStringLiteral("y"));
}

// The sphere's disc; the cone's, whose radius 1.68 is the cone's radius at its height 2.8.
constexpr Disc kSphereDisc{2, 1.7, 3.05, -4.3, -4.2, 2.5, 1.7, -5.5, 2.3};
// These numbers depend on the figures. The cone's side through (3, 5) gives 3/5 of 2.8, or 1.68,
// and the sphere's 3.05 is close to the square root of 3.5^2 - 1.7^2, the outline's half-width at
// the bottom of the disc. A change to either figure's size calls for a change here.
constexpr Disc kConeDisc{2.8, 2.5, 1.68, -3.1, -3, 3.35, 2.45, -4.2, 3.1};

// Both problem() and workedSolution() fill work_ afresh, so neither may rely on what the other
// left in it.
class Lesson final : public LessonTemplate
{
  protected:
    QString title() const override { return kTitle; }
    int16_t screenCount() const override { return 1; }

    void conceptScreen(int16_t) override
    {
        LessonLocate(3, 1);
        WordWrap38(QStringLiteral("In this section we will learn to use integration to find "
                                  "the volume of three dimensional objects."));
        LessonContinue();
        kbLineFeed();
        WordWrap38(QStringLiteral("Let's look at some examples."));
        LessonContinue();
    }

    void problem() override
    {
        work_.SolidsDrawProblem();
        SolidsPrintProblem();
        work_.SolidsSetChoices();
        std::array<kit::Choice, 6> shown;
        for (size_t k = 1; k <= 5; ++k)
            shown[k] = work_.ChoiceOf(k);
        // The check receives all five computed values, including the fifth, although box 5 will
        // read "None of the above".
        kit::FiveChoices::Checked(2, work_.p.correct, shown, work_.Volume());
        correct = work_.p.correct;
        choiceMode = 2;
        gChoiceCount = 5;
        picAnswerSetParameters(2, kAnswerRow, 1, 11, 29, 9, 80, 17);
        picAnswerLayout();
        // Only the first four choices are shuffled. Box i then shows choice order(i), and setting
        // order(5) to 5 keeps "None of the above" in the last box.
        pickCount = 4;
        pickSize = 4;
        LessonPickRandom();
        order(5) = 5;
        for (int16_t i = 1; i <= 4; ++i)
            PrintChoice(i, size_t(order(i)));
        picAnswerSetFont(5, QStringLiteral("Times New Roman"), 1, 16);
        picAnswerLocate(5, 1.6, 4.2);
        picAnswerkbPrint(5, QStringLiteral("None of"));
        picAnswerLocate(5, 2.8, 4.2);
        picAnswerkbPrint(5, QStringLiteral("the above"));
        // The words above were set in another font, so box 5 gets the lesson's font back.
        picAnswerRestorePelkoFont(5);
        answerRow = kAnswerRow;
        LessonReviewCheck();
    }

    void workedSolution() override
    {
        // The numbers are drawn again, not carried over, so they agree with the problem screen
        // only when the generator starts from the same state. SolidsDrawProblem therefore has to
        // stay the first draw in both methods. The choices aren't set here, and the solutions work
        // from r, m and a alone.
        work_.SolidsDrawProblem();
        SolidsPrintProblem();
        LessonContinue();
        int16_t columns = 38;
        float height = 4.5f;
        wbPrepare(20.5f, columns, height, pf::vbWhite, pf::vbBlack);
        wbShow();
        if (work_.p.kind == 2)
            ConeSolution();
        else
            SphereSolution();
    }

  private:
    // Prints choice k in box i. A coefficient of 1 is dropped so that the answer reads as pi
    // alone, and pi goes into the numerator when there is a denominator.
    void PrintChoice(int16_t i, size_t k) const
    {
        picAnswerLocate(i, 2, 4.5);
        QString s = Num(work_.p.num[k]) + kPi;
        if (s == QStringLiteral("1") + kPi)
            s = kPi;
        if (work_.p.den[k] == 1)
            picAnswerkbPrintExponentExpression(i, s, 14);
        else
            picAnswerPrintFraction(i, s, Num(work_.p.den[k]), 0, 0, 0.3);
    }

    // Serves both the problem and the worked solution. The text is wrapped at 20 or 19 columns
    // because the figure takes the right half of the window.
    void SolidsPrintProblem()
    {
        const Problem &p = work_.p;
        LessonLocate(kProblemRow, 1);
        if (p.kind == 2) {
            WordWrapNarrow(QStringLiteral("Find the volume of the cone that is created when y = ") +
                               Num(p.m) +
                               QStringLiteral("x is revolved around the y-axis from x=0 to x=") +
                               Num(p.a) + QLatin1Char('.'),
                           20);
            SolidsConeFigure(p.m, p.a);
        } else {
            WordWrapNarrow(QStringLiteral("Find the volume of a sphere with radius equal to ") +
                               Num(p.r) + QLatin1Char('.'),
                           19);
            SolidsSphereFigure(p.r);
        }
    }

    // Replaces the text in the explanation box without waiting, so a caller can add a formula or a
    // frame before the student continues. Say() is the same followed by the pause.
    static void Explain(const QString &s)
    {
        wbWipe();
        wbWordWrap(s);
    }

    void Say(const QString &s)
    {
        Explain(s);
        LessonContinue();
    }

    // A limit of integration in small bold digits at the cell's top left, three pixels down.
    void SolidsPrintLimit(double r, double c, long long value)
    {
        // Has to come first, as gPrintX and gPrintY below are the pixel position of this row and
        // column.
        LessonLocate(r, c);
        pf::PictureBox &lesson = *frmPR->pnlLesson;
        lesson.setCurrentX(gPrintX);
        lesson.setCurrentY(gPrintY + 3);
        lesson.setFontSize(12);
        lesson.Print(Num(value));
        // Printed past the text printers, so reported to the transcript here.
        NotePrintedAt(lesson, r, c, Num(value));
        // The smaller size set above would otherwise carry over into the text printed next.
        RestorePelkoFont();
    }

    // The bar reaches half a row above and below r. Callers put the limits one column to its
    // right, in the rows above and below.
    static void SolidsDrawEvalBar(double r, double c)
    {
        kbDrawVertLine(float(c), float(r - 0.5), float(r + 0.5), 2);
    }

    // The width is the room between the brackets: the right one stands at c + width + 0.6. In the
    // sphere's integral the outer pair ends at 5 + 15 + 0.6 = 20.6, just past the inner pair's 15
    // + 4 + 0.6 = 19.6.
    static void Parens(double r, double c, double width, double height)
    {
        Bracket2(float(r), float(c), float(height), 0.4f, QStringLiteral("L"));
        Bracket2(float(r), float(c + width + 0.6), float(height), 0.4f, QStringLiteral("R"));
    }

    static void SolidsDrawParens(double r, double c, double width) { Parens(r, c, width, 1.5); }
    static void SolidsDrawTallParens(double r, double c, double width) { Parens(r, c, width, 2); }
    static void SolidsDrawUnderBrace(double r, double c, double width)
    {
        Bracket(float(r), float(c), float(width), 2);
    }

    // The distance counts rows for moves up and down and columns for moves left and right: two up
    // from row 9 puts a block at row 7.
    void Move(double r, double c, double width, double height, double direction, double distance,
              double erase = 1)
    {
        LessonMove({.row = r,
                    .col = c,
                    .width = width,
                    .height = height,
                    .direction = direction,
                    .distance = distance,
                    .speed = 100,
                    .erase = erase});
    }

    // The sum of the discs' volumes, pi r^2 delta y, at the row, with its sigma.
    static void SumLine(double r)
    {
        // "V =" fills columns 1 to 3 and two blanks follow, the second of which receives the sigma
        // at column 5. Pi is then at 6 and r at 7, positions the later moves in both solutions
        // count on.
        Locate(r, 1);
        WordWraps(QStringLiteral("V =  ") + kPi + QStringLiteral("r^2^") + kDelta + "y");
        PrintSymbolFontSigma(0, r + 0.05, 5, pf::vbWhite);
    }

    void SphereSolution();
    void ConeSolution();

    SolidsWork work_;
};

// Integrates pi(r^2 - y^2) over the upper half and doubles it: 2 pi (r^3 - r^3/3) = 4 pi r^3/3.
// For r = 3 that is 2 pi (27 - 9) = 36 pi. Most steps move parts of earlier lines, so rows and
// columns have to agree from one step to the next.
void Lesson::SphereSolution()
{
    const long long r = work_.p.r, r2 = r * r, r3 = r2 * r;
    Say(QStringLiteral("We can think of the sphere as a stack of discs each with radius, r, and "
                       "thickness, ") +
        kDelta + QStringLiteral("y."));
    DrawDisc(kSphereDisc);
    LabelDisc(kSphereDisc);
    LessonContinue();
    Say(QStringLiteral("The volume of the sphere can be found by finding the sum of the volumes "
                       "of each of the discs."));
    Explain(QStringLiteral("In the expression above, the sigma sign denotes a sum.  The volume "
                           "of each disc is equal to ") +
            kPi + QStringLiteral("r^2^") + kDelta + QStringLiteral("y."));
    SumLine(8);
    LessonContinue();
    Say(QStringLiteral("In the expression above, ~r~ is the radius of the disc.  ~r~ is equal to "
                       "x."));
    Locate(10, 1);
    kbPrint(QStringLiteral("r = x"));
    LessonContinue();
    Say(QStringLiteral("We need to express x in terms of y.  Let's use our knowledge of circles "
                       "to find a relationship between x and y."));
    Say(QStringLiteral("In the sphere above, x and y are related by ~x^2^+y^2^=") + Num(r2) +
        QStringLiteral("~.  Therefore, we can write x as the square root of ~") + Num(r2) +
        QStringLiteral("-y^2^~."));
    LessonLocate(10, 7);
    kbPrintWithRadicals(QStringLiteral("= `") + Num(r2) + QStringLiteral("-y^2^`"));
    // Reads where the radical ended, since r^2 may have one digit or two, and the right bracket is
    // placed from that column.
    GetCursorRowCol();
    Bracket2(10, 8.1f, 1.5f, 0.4f, QStringLiteral("L"));
    Bracket2(10, gCurCol - 0.2f, 1.5f, 0.4f, QStringLiteral("R"));
    LessonContinue();

    // The bracketed radical replaces r: it sweeps "r = x" away, comes back, and rises into a gap
    // opened after pi.
    Say(QStringLiteral("We can now substitute this value for r and simplify."));
    // The width of the bracketed radical: r^2 has one digit up to r = 3 and two from r = 4, which
    // takes one more column.
    const double w = r < 4 ? 8 : 9;
    Move(9, 8, w, 3, kit::Left, 7);
    Move(9, 1, w, 3, kit::Right, 6);
    // Opens a gap of w - 2 columns after pi, with the shifted part ending at column 20. The
    // radical that rises next is w - 1 columns wide, so its last column covers the old r.
    Move(8, 7, 20 - (w - 2) - 7, 1, kit::Right, w - 2);
    Move(9, 7, w - 1, 3, kit::Up, 2);
    LessonContinue();

    Say(QStringLiteral("When you square the square root of an expression the result is that "
                       "very expression."));
    // Slides the rest of the line one column left, over the root sign. The blanks then clear the
    // row above the radicand, where the root's bar was; w - 4 is the length of the radicand, 4 for
    // "9-y^2" and 5 for "16-y^2".
    Anim2(7, 9, w, 3, kit::Left, 1, 100, 1);
    Locate(7, 8);
    kbPrints(QString(int(w) - 4, QLatin1Char(' ')));
    // Moves delta y one column left over the raised 2, which leaves it at dyColumn, 13 or 14. The
    // dy printed later has to rise onto exactly that column.
    Anim2(7, w + 6, 2, 3, kit::Left, 1, 100, 1);
    const double dyColumn = r < 4 ? 13 : 14;
    LessonContinue();

    Say(QStringLiteral("Now we can let ") + kDelta +
        QStringLiteral("y be very small and transform our summation into an integration."));
    // The integral sign and dy are first shown below the sum, in the columns of the sigma and
    // delta y, and then rise two rows to replace them.
    kbIntegralSign(10, 5, 2);
    Locate(10, dyColumn);
    kbPrints(QStringLiteral("dy"));
    LessonContinue();
    Move(9, dyColumn, 2, 3, kit::Up, 2);
    Move(9, 5, 1, 3, kit::Up, 2);
    LessonContinue();

    Say(QStringLiteral("The next step is to find the limits of integration.  The limits will be "
                       "our extreme y points; namely, -") +
        Num(r) + QStringLiteral(" and ") + Num(r) + QLatin1Char('.'));
    Say(QStringLiteral("Since both halves of a sphere have equal volume, we can integrate from 0 "
                       "to ") +
        Num(r) + QStringLiteral(" and multiply the result by 2."));
    // Brings the expression to row 11 and shifts everything from column 6 on by one, making room
    // for the limits beside the integral sign.
    Move(7, 5, 20, 3, kit::Down, 3, 0);
    Move(10, 6, 13, 3, kit::Right, 1, 0);
    SolidsPrintLimit(10, 6, r);
    SolidsPrintLimit(12, 6, 0);
    LessonLocate(11, 4);
    kbPrint(QStringLiteral("2"));
    LessonContinue();

    // V = 2 pi [r^2 (y from 0 to r) - 1/3 (y^3 from 0 to r)]
    Say(QStringLiteral("Now we can integrate the above expression using rules that we have "
                       "learned."));
    // This line is laid out at fixed columns, not in the order printed: r^2 has columns 6 and 7
    // before the bracket at 8, y its bar and limits at 9 to 11, and y^3 with its own at 16 to 19.
    LessonLocate(14, 1);
    kbPrint(QStringLiteral("V=2") + kPi);
    SolidsDrawTallParens(14, 5, 15);
    SolidsDrawParens(14, 8, 3);
    SolidsDrawParens(14, 15, 4);
    LessonLocate(14, 9);
    kbPrint(QStringLiteral("y"));
    SolidsDrawEvalBar(14, 10);
    SolidsPrintLimit(13, 11, r);
    SolidsPrintLimit(15, 11, 0);
    // The minus between the bracket of the first term and the bar of 1/3, midway.
    LessonLocate(14, 13);
    kbPrintSignBeforeFraction(QStringLiteral("-"), 0.25);
    Locate(14, 14);
    PrintFraction(QStringLiteral("1"), QStringLiteral("3"), 0, 0, 0.2);
    LessonLocate(14, 6);
    kbPrint(Num(r2));
    LessonLocate(14, 16);
    WordWraps(QStringLiteral("y^3^"));
    SolidsDrawEvalBar(14, 18);
    SolidsPrintLimit(13, 19, r);
    SolidsPrintLimit(15, 19, 0);
    LessonContinue();

    // Each evaluated term rises out of its brace into the line.
    Say(QStringLiteral("Now, let's evaluate each term individually."));
    SolidsDrawUnderBrace(16, 9, 3);
    LessonLocate(17, 9);
    kbPrint(QStringLiteral(" ") + Num(r));
    LessonContinue();
    // Rising 4.2 rows from row 17 takes the value past both limits, in rows 15 and 13, and coming
    // down 1.2 settles it in row 14 in place of the evaluated term.
    Anim2(17, 9, 3, 1, kit::Up, 4.2, 100, 1);
    Anim2(12.8, 9, 3, 1, kit::Down, 1.2, 100, 1);
    LessonContinue();
    SolidsDrawUnderBrace(16, 16, 4);
    LessonLocate(17, 16);
    // Centres r^3 in its four columns. Halves round to the even number, so one digit gets 2
    // blanks, two digits get 1 and three get none: 8, 27 and 125 in turn.
    const int blanks = 2 - int(std::nearbyint(Digits(r3) / 2.0));
    kbPrint(QString(blanks, QLatin1Char(' ')) + Num(r3));
    LessonContinue();
    Anim2(17, 16, 4, 1, kit::Up, 4.2, 100, 1);
    Anim2(12.8, 16, 4, 1, kit::Down, 1.2, 100, 1);
    LessonContinue();

    long long answerNum = 4 * r3, answerDen = 3;
    // The denominator 3 divides out only when r is a multiple of 3: r = 3 gives 108/3 = 36, while
    // r = 2 stays at 32/3.
    if (answerNum % answerDen == 0) {
        answerNum /= answerDen;
        answerDen = 1;
    }
    Say(QStringLiteral("We can now simplify the expression above to find the volume of our "
                       "sphere."));
    // The volume as the answer boxes write it, and as the cone's solution ends: pi beside the
    // number, or in the numerator of the fraction.
    Locate(17, 1.5);
    kbPrints(QStringLiteral("V = "));
    if (answerDen == 1)
        WordWraps(Num(answerNum) + kPi);
    else
        PrintFraction(Num(answerNum) + kPi, Num(answerDen), 0, 0, 0.2);
    LessonContinue();
    Explain(QStringLiteral("This is our final answer."));
    GetCursorRowCol();
    kbDrawBox(16, 0.5f, 18.2f, gCurCol, pf::vbCyan, 2);
    LessonContinue();
}

// With x = y/m the discs add up to the integral of pi(y/m)^2 from 0 to ma, which is
// pi(ma)^3/(3m^2), or pi m a^3/3. For m = 2 and a = 3 that is 216 pi/12 = 18 pi.
void Lesson::ConeSolution()
{
    const long long m = work_.p.m, a = work_.p.a, ma = m * a, ma3 = ma * ma * ma;
    const long long threeM2 = 3 * m * m;
    Say(QStringLiteral("We can think of the cone as a stack of discs, each with a radius, r, and "
                       "thickness, ") +
        kDelta + QStringLiteral("y."));
    DrawDisc(kConeDisc);
    LabelDisc(kConeDisc);
    LessonContinue();
    Say(QStringLiteral("The volume of the cone can be found by finding the sum of the volumes of "
                       "each of the discs."));
    Explain(QStringLiteral("In the expression above, the sigma sign denotes a sum.  The volume "
                           "of each disc is equal to ") +
            kPi + QStringLiteral("r^2^") + kDelta + QStringLiteral("y."));
    SumLine(11);
    LessonContinue();
    Say(QStringLiteral("In the expression above, ~r~ is the radius of the disc.  ~r~ is equal to "
                       "x."));
    Locate(13, 1);
    kbPrint(QStringLiteral("r = x"));
    LessonContinue();
    Say(QStringLiteral("We need to express x in terms of y.  From the given information we know "
                       "that y=") +
        Num(m) + QStringLiteral("x.  Therefore, x is equal to y/") + Num(m) + QLatin1Char('.'));
    Locate(13, 7);
    kbPrint(QStringLiteral("= (y/") + Num(m) + QLatin1Char(')'));
    LessonContinue();

    // y/m replaces r: it sweeps "r = x" away, comes back, and rises into a gap opened after pi.
    Say(QStringLiteral("We can now substitute this value for r and simplify."));
    // The block from column 9 is "(y/m)", five columns wide, so these moves hold for an m of one
    // digit. It ends at column 7 and rises into a gap of four, its fifth column covering the old
    // r.
    Move(13, 9, 5, 1, kit::Left, 8);
    Move(13, 1, 5, 1, kit::Right, 6);
    // The raised 2 reaches into the row above, so that row slides with the line (it is empty
    // under the statement); moving the line alone would leave the top of the 2 behind.
    Move(10, 7, 9, 2, kit::Right, 4);
    Move(13, 7, 5, 1, kit::Up, 2);
    LessonContinue();

    Say(QStringLiteral("Now we can let ") + kDelta +
        QStringLiteral("y be very small and transform our summation into an integration."));
    kbIntegralSign(14, 5, 2);
    Locate(14, 13);
    kbPrints(QStringLiteral("dy"));
    LessonContinue();
    Move(13, 13, 2, 3, kit::Up, 3);
    Move(13, 5, 1, 3, kit::Up, 3);
    LessonContinue();

    Say(QStringLiteral("The next step is to find the limits of integration.  The first point is "
                       "the origin (0,0) and the second point is (") +
        Num(a) + QStringLiteral(",y).  We need to determine y."));
    Say(QStringLiteral("x and y are related by the equation ~y=") + Num(m) +
        QStringLiteral("x~.  So when x is ") + Num(a) + QStringLiteral(" we know that y is ") +
        Num(m) + QChar(248) + Num(a) + QStringLiteral(", or ") + Num(ma) + QLatin1Char('.'));
    Say(QStringLiteral("So the limits of our integration are 0 and ") + Num(ma) + QLatin1Char('.'));
    Move(10, 5, 20, 3, kit::Down, 3, 0);
    Move(13, 6, 13, 3, kit::Right, 1, 0);
    SolidsPrintLimit(13, 6, ma);
    SolidsPrintLimit(15.2, 6, 0);
    LessonContinue();

    // V = pi/(3m^2) [y^3 from 0 to ma]
    Say(QStringLiteral("Now we can integrate the above expression using rules that we have "
                       "learned."));
    // The fraction starts at column 5 and is as wide as its denominator, so the bracket follows at
    // c. Inside, y^3 and the bar take three columns and the upper limit Digits(ma). For m = 2 and
    // a = 3, c is 7, w is 4 and the next equal sign goes to column 13.
    const double c = 5 + Digits(threeM2), w = Digits(ma) + 3;
    LessonLocate(17, 1);
    kbPrints(QStringLiteral("V = "));
    SolidsDrawTallParens(17, c, w);
    double answerColumn = c + w + 2;
    LessonLocate(17, c + 1);
    WordWrap(QStringLiteral("y^3^"));
    SolidsDrawEvalBar(17, c + 3);
    SolidsPrintLimit(16, c + 4, ma);
    SolidsPrintLimit(18, c + 4, 0);
    Locate(17, 5);
    PrintFraction(QString(kPi), Num(threeM2), 0, 0, 0.2);
    LessonContinue();

    Say(QStringLiteral("Now we can evaluate the expression."));
    Locate(17, answerColumn);
    kbPrints(QStringLiteral("= "));
    PrintFraction(QString(kPi), Num(threeM2), 0, 0, 0.2);
    GetCursorRowCol();
    // The blank in front of the number leaves a column for the left bracket, and the 4 in w2 is
    // the length of " - 0". The bracket is placed from the cursor because the fraction's width
    // varies.
    const double c2 = gCurCol, w2 = Digits(ma3) + 4;
    kbPrints(QStringLiteral(" ") + Num(ma3) + QStringLiteral(" - 0"));
    GetCursorRowCol();
    answerColumn = gCurCol + 2;
    SolidsDrawTallParens(17, c2, w2);
    LessonContinue();

    // Starts from m a^3/3, which equals (ma)^3/(3m^2) with m^2 already cancelled, so only the 3 is
    // left to divide out: 54/3 = 18 for m = 2 and a = 3.
    long long answerNum = m * a * a * a, answerDen = 3;
    if (answerNum % answerDen == 0) {
        answerNum /= 3;
        answerDen = 1;
    }
    Say(QStringLiteral("Now we can simplify the expression to find the volume of the cone."));
    Locate(17, answerColumn);
    kbPrints(QStringLiteral("= "));
    if (answerDen == 1)
        WordWraps(Num(answerNum) + kPi);
    else
        PrintFraction(Num(answerNum) + kPi, QStringLiteral("3"), 0, 0, 0.2);
    GetCursorRowCol();
    LessonContinue();
    Explain(QStringLiteral("This is our final answer."));
    // The frame starts 1.5 columns in, after the equal sign, and ends at the column read once the
    // answer was printed, so it fits answers of different lengths.
    kbDrawBox(16, float(answerColumn + 1.5), 18, gCurCol, pf::vbCyan, 3);
    LessonContinue();
}

} // namespace

void RunLesson()
{
    Lesson().RunLesson();
}

// Makes the same two calls in the same order as the problem screen, without drawing on it. A draw
// added in one place has to be added in the other, or the numbers will differ.
Problem DrawProblem()
{
    SolidsWork w;
    w.SolidsDrawProblem();
    w.SolidsSetChoices();
    return w.p;
}

// An object at namespace scope, so it is constructed during program start-up, linking the title to
// RunLesson without an explicit call here.
const LessonRegistration kRegistration{kTitle, &RunLesson};

} // namespace Solids_of_Revolution
