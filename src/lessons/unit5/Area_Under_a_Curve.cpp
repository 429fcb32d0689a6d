#include "lessons/unit5/Area_Under_a_Curve.h"

#include "engine/boxes/wiper_box.h"
#include "engine/graphics/cell_drawing.h"
#include "engine/graphics/graph_panels.h"
#include "engine/graphics/marks.h"
#include "engine/graphics/path_animation.h"
#include "engine/text/box_word_wrap.h"
#include "engine/text/fractions.h"
#include "engine/text/grid.h"
#include "engine/text/text_macros.h"
#include "engine/text/text_state.h"
#include "engine/text/utilities.h"
#include "engine/text/word_wrap.h"
#include "lesson/answer_boxes.h"
#include "lesson/dispatcher.h"
#include "lesson/frm_pr.h"
#include "lesson/kit/kit.h"
#include "lesson/lesson_state.h"
#include "lesson/lesson_template.h"
#include "lessons/unit2/polynomial_codes.h"
#include "platform/colors.h"
#include "platform/fatal.h"
#include "platform/surface.h"

#include <cmath>
#include <numeric>

namespace Area_Under_a_Curve
{

namespace
{

constexpr int32_t kCurveRed = pf::Rgb(255, 0, 0);
constexpr int32_t kShadeGrey = pf::Rgb(160, 160, 160);

// A value given in sixths as its choice text: the whole part, then a blank and the fraction in
// lowest terms when there is one ("2 2/3", "0 1/6", "5", "0"). Every area and every wrong value
// of this lesson is a whole number of sixths, so the text is worked out exactly.
QString SixthsText(long long sixths)
{
    QString text = NumStr(double(sixths / 6));
    const long long rest = sixths % 6;
    if (rest != 0) {
        const long long g = std::gcd(rest, 6LL);
        text +=
            QLatin1Char(' ') + NumStr(double(rest / g)) + QLatin1Char('/') + NumStr(double(6 / g));
    }
    return text;
}

// The boxes show a value below 1 without its whole part: "0 1/2" as "1/2".
QString ShownText(const QString &text)
{
    return text.startsWith(QLatin1String("0 ")) ? text.mid(2) : text;
}

// A whole number as raised characters (the raised minus, raised digits); empty below 2, so an
// exponent of 1 is not shown.
QString RaisedNumber(int x)
{
    if (x < 2)
        return {};
    return kit::RaisedDigits(x);
}

// The problem: the curve, the line, the limits and the five choices, drawn in a fixed order.
class AreaWork
{
  public:
    int a = 0, b = 0, c = 0, d = 0, e = 0, p = 0, q = 0;
    QString curveText, lineText;
    std::array<long long, 6> sixths{};
    std::array<QString, 6> text{}; // as AreaFractionText writes them, "0 1/2" included
    int correct = 0;

    // a is -1 or 1, b and c from -2 to 2, d one of -2, -1, 1, 2 and e -1 or 1; the limits from -3
    // to 3, drawn again as a pair until p < q and the curve and the line do not cross strictly
    // between them.
    void NewProblem()
    {
        a = kit::DrawOtherThan(3, -1, 0);
        b = kit::Draw(5, -2);
        c = kit::Draw(5, -2);
        d = kit::DrawOtherThan(5, -2, 0);
        e = kit::DrawOtherThan(3, -1, 0);
        // Where a x^2 + (b - d) x + (c - e) = 0. A root is whole only when the discriminant is a
        // square, and then the square root and the division are exact in double precision.
        const double D = double((b - d) * (b - d) - 4 * a * (c - e));
        double r1 = -999, r2 = 999;
        if (D >= 0) {
            r1 = (-(b - d) + std::sqrt(D)) / (2.0 * a);
            r2 = (-(b - d) - std::sqrt(D)) / (2.0 * a);
        }
        const auto inside = [this](double r) { return p < r && r < q; };
        do {
            p = kit::Draw(7, -3);
            q = kit::Draw(7, -3);
        } while (q < p || inside(r1) || inside(r2) || p == q);
        const QString curveCode = QString(QChar(128 + c)) + QChar(128 + b) + QChar(128 + a);
        const QString lineCode = QString(QChar(128 + e)) + QChar(128 + d);
        curveText = PolynomialCodes::PolyToText(curveCode);
        lineText = PolynomialCodes::PolyToText(lineCode);
    }

    // The area and four slips, in sixths: every power one too low; powers and divisors one too
    // low; the same with the line's constant added (always equal to the last); the terms at q
    // and at p taken from different slips. A value equal to another is replaced by a random
    // multiple of 1/6 below 40, and all pairs are compared again; then, one time in five, the
    // area changes places with choice 5, which "None of the above" stands for.
    void MakeChoices()
    {
        const long long bd = b - d, ce = c - e;
        const long long q2 = 1LL * q * q, p2 = 1LL * p * p, q3 = q2 * q, p3 = p2 * p;
        sixths[1] = std::llabs(2 * a * (q3 - p3) + 3 * bd * (q2 - p2) + 6 * ce * (q - p));
        sixths[2] = std::llabs(2 * a * (q2 - p2) + 3 * bd * (q - p));
        sixths[3] = std::llabs(3 * a * (q2 - p2) + 6 * bd * (q - p));
        sixths[4] = sixths[3];
        sixths[5] = std::llabs(6 * a * q3 - 3 * a * p2 + 6 * bd * (q - p));
        for (int i = 1; i <= 5; ++i)
            for (int j = 2; j <= 5; ++j)
                if (j != i && sixths[j] == sixths[i]) {
                    sixths[j] = kit::Draw(240);
                    i = 0; // compare every pair again
                    break;
                }
        for (int i = 1; i <= 5; ++i)
            text[i] = SixthsText(sixths[i]);
        correct = 1;
        if (kit::Chance(0.2)) {
            correct = 5;
            std::swap(text[1], text[5]);
            std::swap(sixths[1], sixths[5]);
        }
        // What the boxes show, checked: no box repeats another or has the area's value when "None
        // of the above" is right.
        std::array<kit::Choice, 6> shown;
        for (int k = 1; k <= 5; ++k)
            shown[k] = {ShownText(text[k]), kit::Exact::fraction(sixths[k], 6)};
        kit::FiveChoices::Checked(2, correct, shown, kit::Exact::fraction(sixths[correct], 6));
    }

    double Curve(double x) const { return a * x * x + b * x + c; }
    double Line(double x) const { return d * x + e; }
};

// The antiderivative as the worked solution prints it: terms of a coefficient over a
// denominator times x to a power, highest power first, each in lowest terms.
struct Term {
    int coefficient = 0; // signed, never 0
    int denominator = 1;
    int exponent = 0;
};

class Lesson final : public LessonTemplate
{
  protected:
    QString title() const override { return kTitle; }
    int16_t screenCount() const override { return 6; }

    void conceptScreen(int16_t k) override;

    void problem() override
    {
        work_.NewProblem();
        work_.MakeChoices();
        ShowProblem(5, 9);
        choiceMode = 2;
        picAnswerSetParameters(2, 15, 1, 21, 0, 16, 50, 27);
        for (int16_t k = 1; k <= 5; ++k)
            choices(k) = ShownText(work_.text[k]);
        correct = work_.correct;
        answerRow = 15;
        LessonShowChoices();
    }

    void workedSolution() override;

  private:
    // The panel every graph of the lesson is drawn in, right of the text.
    static pf::PictureBox &Panel() { return *frmPR->picGraph2D(1); }

    static void PrepareGraph()
    {
        picGraph2DPrepare(1, 4, 24.5, 14, 9);
        picGraph2DDrawGrid(1, QStringLiteral("XY"), QStringLiteral("shownumbers"), 1);
    }

    // The curve as a dense row of points, and the line from x = -6 to 6.
    void PlotCurves()
    {
        pf::PictureBox &panel = Panel();
        for (double x = -6.5; x <= 6.5; x += 0.01)
            panel.PSet(x, work_.Curve(x), kCurveRed);
        panel.Line(-6, work_.Line(-6), 6, work_.Line(6), kCurveRed);
    }

    // Grey lines from the curve to the line every 0.05 from the smaller limit to the larger, then
    // the curve and the line drawn again over them.
    void ShadeRegion()
    {
        const double lo = std::min(work_.p, work_.q), hi = std::max(work_.p, work_.q);
        pf::PictureBox &panel = Panel();
        for (double x = lo; x <= hi; x += 0.05)
            panel.Line(x, work_.Curve(x), x, work_.Line(x), kShadeGrey);
        PlotCurves();
    }

    // y = x^2 over the x-axis, labelled, with the region from 0 to 2 shaded unless `shade` is
    // false (the second screen shades it later).
    void ConceptGraph(bool shade = true)
    {
        PrepareGraph();
        pf::PictureBox &panel = Panel();
        panel.setFontName(QStringLiteral("Arial"));
        panel.setFontBold(true);
        panel.setFontSize(16);
        panel.setForeColor(pf::vbBlack);
        picGraph2DPrintAt(1, 2, -2.5, QStringLiteral("y = x") + QChar(178));
        work_.a = 1;
        work_.b = work_.c = work_.d = work_.e = 0;
        work_.p = 0;
        work_.q = 2;
        PlotCurves();
        if (shade)
            ShadeRegion();
    }

    // The statement at row r0, the two functions from row r1, and the graph.
    void ShowProblem(double r0, double r1)
    {
        Locate(r0, 1);
        kbPrint(QStringLiteral("Find the area between"));
        kbPrint(QStringLiteral("the two curves from"));
        kbPrint(QStringLiteral("x = ") + NumStr(double(work_.p)) + QStringLiteral(" to x = ") +
                NumStr(double(work_.q)) + QLatin1Char('.'));
        const QChar sub(250);
        Locate(r1, 1);
        WordWrap(
            ExponentCharsToCarets(QStringLiteral("y") + sub + '1' + sub + " = " + work_.curveText));
        Locate(r1 + 2, 1);
        WordWrap(
            ExponentCharsToCarets(QStringLiteral("y") + sub + '2' + sub + " = " + work_.lineText));
        PrepareGraph();
        ShadeRegion();
        PlotCurves();
    }

    void Narrate(const QString &s)
    {
        wbWipe();
        wbWordWrap(s);
        LessonContinue();
    }

    // A limit of integration, raised, at (r, c).
    void RaisedLimit(double r, double c, int value)
    {
        LessonLocate(r, c);
        WordWrap(QLatin1Char('^') + NumStr(double(value)) + QLatin1Char('^'));
    }

    // The x^3/3 of the concept screens: a stacked fraction at the print position.
    static void CubeOverThree(const QString &cube)
    {
        PrintFraction(cube, QStringLiteral("3"), 0, 0, 0.3);
    }

    void AreasByIntegration();
    void ShadedRegionUnderXSquared();
    void AreaFoundInThreeSteps();
    void FindTheLimitsOfIntegration();
    void IntegrateTheFunction();
    void EvaluateAndTakeTheDifference();
    void AreaAsADefiniteIntegral();
    void AreaBetweenTwoCurves();
    void PrintTerms(const std::vector<Term> &terms);

    AreaWork work_;
};

void Lesson::conceptScreen(int16_t k)
{
    switch (k) {
    case 1:
        AreasByIntegration();
        break;
    case 2:
        ShadedRegionUnderXSquared();
        break;
    case 3:
        AreaFoundInThreeSteps();
        break;
    case 4:
        AreaAsADefiniteIntegral();
        break;
    case 5:
        AreaBetweenTwoCurves();
        break;
    case 6:
        Locate(3, 1);
        WordWrap38(QStringLiteral("Now let's look at some examples."));
        LessonContinue(); // the template then goes on to the examples
        break;
    default:
        break;
    }
}

// Screen 1: integration now finds areas.
void Lesson::AreasByIntegration()
{
    LessonLocate(3, 1);
    WordWrap38(QStringLiteral("So far we have learned several different methods of "
                              "integration."));
    LessonContinue();
    kbLineFeed();
    WordWrap38(QStringLiteral("Now we are going to use integration to find \\y~the area "
                              "under a curve~\\z or \\y~the area between two curves~\\z."));
    LessonContinue();
}

// Screen 2: the region under y = x^2 from x = 0 to 2, shaded.
void Lesson::ShadedRegionUnderXSquared()
{
    LessonLocate(3, 1);
    WordWrapNarrow(QStringLiteral("In the graph to the right, we have plotted the function "
                                  "y = x^2^."),
                   21);
    ConceptGraph(false);
    LessonContinue();
    kbLineFeed();
    WordWrapNarrow(QStringLiteral("Let's look at the region bounded by the function on the "
                                  "top and by the x-axis on the bottom, in the range from "
                                  "x=0 to x=2."),
                   21);
    LessonContinue();
    ShadeRegion();
    LessonContinue();
    kbLineFeed();
    WordWrapNarrow(QStringLiteral("We've shaded in this area."), 21);
    LessonContinue();
    kbLineFeed();
    WordWrapNarrow(QStringLiteral("Now we will find the area of this region by "
                                  "integration."),
                   21);
    LessonContinue();
}

// Screen 3: the heading over the graph, then the three steps that find the area.
void Lesson::AreaFoundInThreeSteps()
{
    ConceptGraph();
    Locate(2.8, 1);
    QString heading =
        QStringLiteral("To Find the Area") + QChar(13) + QStringLiteral("of the Region:");
    double x = -1, y = -1, rightMargin = 272;
    BoxWordWrap(*frmPR->pnlLesson, heading, x, y, rightMargin, 16, 25, 0, 0, pf::Rgb(255, 255, 0),
                QStringLiteral("Arial"), 1, 20);
    LessonContinue();
    FindTheLimitsOfIntegration();
    IntegrateTheFunction();
    EvaluateAndTakeTheDifference();
}

// Step 1: the limits of integration, read off the graph and boxed beside it.
void Lesson::FindTheLimitsOfIntegration()
{
    Locate(6, 1);
    kbPrint(QStringLiteral("1. Determine the value"));
    kbPrint(QStringLiteral("   of x at the right"));
    kbPrint(QStringLiteral("   and left sides of"));
    kbPrint(QStringLiteral("   the region."));
    LessonContinue();
    Locate(11, 1);
    // Step 1 is wiped over columns 1 to 22 and rows 5 to 14; its last row is printed over
    // by step 3's first line, which is as long.
    kbPrint(QStringLiteral("   On the left, x=0;"));
    kbPrint(QStringLiteral("   on the right, x=2."));
    kbPrint(QStringLiteral("   These values are"));
    kbPrint(QStringLiteral("   the limits of"));
    kbPrint(QStringLiteral("   integration."));
    LessonContinue();
    LessonLocate(16, 27);
    kbPrint(QStringLiteral(" LIMITS OF"));
    LessonLocate(17, 27);
    kbPrint(QStringLiteral("INTEGRATION"));
    kbDrawHorizLine(18, 27, 38, 2);
    LessonLocate(19, 27);
    kbPrint(QStringLiteral("   x = 0"));
    LessonLocate(20, 27);
    kbPrint(QStringLiteral("   x = 2"));
    kbDrawBox(15.5f, 26, 21, 39, pf::Rgb(255, 255, 0), 2);
    LessonContinue();
}

// Step 2, over step 1: the integral of x^2.
void Lesson::IntegrateTheFunction()
{
    WipeAndEraseColumnsWithLine(QStringLiteral("D"), 5, 1, 22, 10, 75);
    Locate(6, 1);
    kbPrint(QStringLiteral("2. Find the integral of"));
    kbPrint(QStringLiteral("   the function, with"));
    kbPrint(QStringLiteral("   the methods we have"));
    kbPrint(QStringLiteral("   already learned."));
    LessonContinue();
    kbIntegralSign(12, 4, 1.5);
    Locate(12, 5);
    WordWraps(QStringLiteral("x^2^dx = "));
    LessonContinue();
    CubeOverThree(QStringLiteral("x^3^"));
    kbPrint(QStringLiteral(" + C"));
    LessonContinue();
}

// Step 3: the integral at x = 2 and at x = 0, their difference, and the area it is.
void Lesson::EvaluateAndTakeTheDifference()
{
    LessonLocate(15, 1);
    kbPrint(QStringLiteral("3. Evaluate the"));
    kbPrint(QStringLiteral("   integral at the two"));
    kbPrint(QStringLiteral("   values of x (x=2"));
    kbPrint(QStringLiteral("   and x=0) and take"));
    kbPrint(QStringLiteral("   the difference."));
    LessonContinue();
    LessonMove({.row = 11,
                .col = 1,
                .width = 24,
                .height = 9,
                .direction = kit::Up,
                .distance = 5,
                .speed = 75,
                .erase = 1});
    LessonLocate(17, 1);
    kbPrints(QStringLiteral("At x = 2: "));
    CubeOverThree(QStringLiteral("(2)^3^"));
    kbPrints(QStringLiteral(" + C"));
    LessonContinue();
    LessonLocate(21, 1);
    kbPrints(QStringLiteral("At x = 0: "));
    CubeOverThree(QStringLiteral("(0)^3^"));
    kbPrints(QStringLiteral(" + C"));
    LessonContinue();
    LessonMoveFine({.row = 16,
                    .col = 0.5,
                    .width = 24,
                    .height = 7,
                    .direction = kit::Up,
                    .distance = 7,
                    .speed = 75,
                    .erase = 1});
    LessonLocate(17, 1);
    kbPrint(QStringLiteral("Taking the difference:"));
    WordWrap(QStringLiteral("(the ~C~ terms cancel)"));
    LessonContinue();
    Locate(21, 1);
    CubeOverThree(QStringLiteral("(2)^3^"));
    kbPrints(QStringLiteral(" - "));
    CubeOverThree(QStringLiteral("(0)^3^"));
    kbPrints(QStringLiteral(" = "));
    PrintFraction(QStringLiteral("8"), QStringLiteral("3"), 0, 0, 0.3);
    LessonContinue();
    SetColor(pf::vbCyan);
    LessonLocate(20, 17);
    kbPrint(QStringLiteral("  AREA"));
    LessonLocate(21, 17);
    kbPrint(QStringLiteral(" OF THE"));
    LessonLocate(22, 17);
    kbPrint(QStringLiteral(" REGION"));
    kbDrawBox(19.8f, 14.2f, 22.2f, 15.8f, pf::vbCyan, 2);
    SetColor(pf::vbWhite);
    LessonContinue();
}

// Screen 4: the same area written as a definite integral, and how it is evaluated.
void Lesson::AreaAsADefiniteIntegral()
{
    ConceptGraph();
    LessonLocate(3, 1);
    kbPrint(QStringLiteral("Here is another way to"));
    kbPrint(QStringLiteral("show the area we have"));
    kbPrint(QStringLiteral("just calculated:"));
    LessonContinue();
    // The definite integral from 0 to 2 of x^2 on row r, its x in column 5.
    const auto definite = [this](double r, const QString &after) {
        LessonLocate(r, 5);
        WordWrap(QStringLiteral("x^2^dx") + after);
        RaisedLimit(r - 1.2, 5, 2);
        RaisedLimit(r + 1.5, 4.9, 0);
        kbIntegralSign(r, 3.9, 2.3);
    };
    definite(8, QString());
    LessonContinue();
    LessonLocate(11, 1);
    kbPrint(QStringLiteral("Here is how this is"));
    kbPrint(QStringLiteral("evaluated:"));
    LessonContinue();
    // x^3/3 with the evaluation bar and its limits, the fraction starting at column c.
    const auto evaluated = [this](double r, double c) {
        Locate(r, c);
        CubeOverThree(QStringLiteral("x^3^"));
        kbDrawVertLine(float(c + 2.5), float(r - 1), float(r + 1.2), 2);
        RaisedLimit(r - 1, c + 3.5, 2);
        RaisedLimit(r + 1.5, c + 3.5, 0);
    };
    evaluated(15, 4);
    LessonContinue();
    LessonLocate(18, 1);
    kbPrint(QStringLiteral("Summarizing the solution to our problem:"));
    LessonContinue();
    definite(21, QStringLiteral(" ="));
    LessonContinue();
    evaluated(21, 12);
    LessonLocate(21, 17);
    kbPrint(QStringLiteral("="));
    LessonContinue();
    Locate(21, 19);
    CubeOverThree(QStringLiteral("(2)^3^"));
    kbPrints(QStringLiteral(" - "));
    CubeOverThree(QStringLiteral("(0)^3^"));
    LessonContinue();
    kbPrints(QStringLiteral(" = "));
    PrintFraction(QStringLiteral("8"), QStringLiteral("3"), 0, 0, 0.3);
    kbDrawBox(19.5f, 32.5f, 22.5f, 33.5f, pf::vbCyan, 2);
    LessonContinue();
}

// Screen 5: the area between two curves, which the examples and problems find.
void Lesson::AreaBetweenTwoCurves()
{
    ConceptGraph();
    LessonLocate(3, 1);
    kbPrint(QStringLiteral("In the examples and"));
    kbPrint(QStringLiteral("problems that follow,"));
    kbPrint(QStringLiteral("we will find the area"));
    kbPrint(QStringLiteral("between two curves."));
    LessonContinue();
    LessonLocate(8, 1);
    kbPrint(QStringLiteral("We find it by"));
    kbPrint(QStringLiteral("integrating the upper"));
    kbPrint(QStringLiteral("function minus the"));
    kbPrint(QStringLiteral("lower function."));
    LessonContinue();
}

// Each term as a stacked fraction over its denominator, or inline when that is 1, with a sign
// between terms and the raised minus inside the first term's numerator.
void Lesson::PrintTerms(const std::vector<Term> &terms)
{
    for (size_t i = 0; i < terms.size(); ++i) {
        const Term &t = terms[i];
        QString numerator;
        if (i > 0) {
            TabRight(0.5);
            kbPrints(t.coefficient < 0 ? QStringLiteral("-") : QStringLiteral("+"));
            TabRight(0.5);
        } else if (t.coefficient < 0) {
            numerator = kit::kRaisedMinus;
        }
        const int magnitude = std::abs(t.coefficient);
        if (magnitude != 1)
            numerator += NumStr(double(magnitude));
        numerator += QLatin1Char('x') + RaisedNumber(t.exponent);
        if (t.denominator != 1)
            PrintFraction(ExponentCharsToCarets(numerator), NumStr(double(t.denominator)), 0, 0,
                          0.3);
        else
            WordWraps(ExponentCharsToCarets(numerator));
    }
}

void Lesson::workedSolution()
{
    AreaWork &w = work_;
    w.NewProblem();
    w.MakeChoices();
    ShowProblem(4, 8);
    LessonContinue();

    int16_t columns = 39;
    float height = 4;
    wbPrepare(21, columns, height, pf::vbWhite, pf::vbBlack);
    wbShow();
    Narrate(QStringLiteral("We can use integration to find the area between the two curves."));
    Narrate(QStringLiteral("The first step is to find the vertical distance between the two "
                           "curves."));

    // The line is on top when it is higher halfway between the limits (they do not cross
    // strictly inside, so they differ there).
    const double m = (w.p + w.q) / 2.0;
    const bool lineOnTop = w.Curve(m) < w.Line(m);
    const QString upper = lineOnTop ? w.lineText : w.curveText;
    const QString lower = lineOnTop ? w.curveText : w.lineText;
    QString message = QStringLiteral("Looking at the graph, we see that the ") +
                      (lineOnTop ? QStringLiteral("line") : QStringLiteral("curve")) +
                      QStringLiteral(" \\ry = ") + upper + QStringLiteral("\\z is above the ") +
                      (lineOnTop ? QStringLiteral("curve") : QStringLiteral("line")) + QChar(13) +
                      QStringLiteral("\\ry = ") + lower + QStringLiteral("\\z in the range x=") +
                      NumStr(double(w.p)) + QStringLiteral(" to x=") + NumStr(double(w.q)) +
                      QLatin1Char('.');
    message.replace(QStringLiteral("y = "),
                    QStringLiteral("y") + QChar(255) + QLatin1Char('=') + QChar(255));
    Narrate(ExponentCharsToCarets(message));

    Narrate(QStringLiteral("The next step is to subtract the lower curve from the higher "
                           "curve."));
    Locate(13, 6);
    WordWraps(ExponentCharsToCarets(upper));
    LessonContinue();
    WordWraps(ExponentCharsToCarets(QStringLiteral("-(") + lower + QLatin1Char(')')));
    LessonContinue();

    Narrate(QStringLiteral("Next, we will integrate this expression."));
    WordWrap(QStringLiteral("]dx"));
    Locate(13, 1);
    kbPrints(QStringLiteral("A = ["));
    kbIntegralSign(13, 4, 2.3);
    LessonContinue();

    const int lo = std::min(w.p, w.q), hi = std::max(w.p, w.q);
    Narrate(QStringLiteral("The limits of integration are x=") + NumStr(double(lo)) +
            QStringLiteral(" and x=") + NumStr(double(hi)) + QLatin1Char('.'));
    RaisedLimit(11.8, 5.1, hi);
    RaisedLimit(14.5, 5, lo);
    LessonContinue();

    Narrate(QStringLiteral("Let's simplify the expression we are integrating."));
    kbIntegralSign(17, 3, 2.3);
    RaisedLimit(15.8, 4.1, hi);
    RaisedLimit(18.5, 4, lo);
    LessonLocate(17, 1);
    kbPrints(QStringLiteral("A="));
    // Upper minus lower, constant first.
    const int sign = lineOnTop ? 1 : -1;
    const std::array<int, 3> difference{sign * (w.e - w.c), sign * (w.d - w.b), sign * -w.a};
    const QString code = QString(QChar(128 + difference[0])) + QChar(128 + difference[1]) +
                         QChar(128 + difference[2]);
    LessonLocate(17, 4);
    WordWraps(ExponentCharsToCarets(QLatin1Char('(') + PolynomialCodes::PolyToText(code) +
                                    QStringLiteral(")dx = ")));
    LessonContinue();

    // The antiderivative: k x^n becomes k x^(n + 1) / (n + 1), in lowest terms.
    std::vector<Term> terms;
    for (int power = 2; power >= 0; --power) {
        const int k = difference[static_cast<size_t>(power)];
        if (k == 0)
            continue;
        const int g = std::gcd(std::abs(k), power + 1);
        terms.push_back({k / g, (power + 1) / g, power + 1});
    }
    PrintTerms(terms);
    GetCursorRowCol();
    const double B = gCurCol;
    kbDrawVertLine(float(B), 16, 18.4f, 2);
    RaisedLimit(16, B + 0.8, hi);
    RaisedLimit(18.5, B + 0.8, lo);
    LessonContinue();

    Locate(17, B + 2.5);
    ParsedFraction area = ParseFraction(ShownText(w.text[w.correct].trimmed()));
    kbPrints(QStringLiteral(" = "));
    GetCursorRowCol();
    const float S = gCurCol - 0.8f;
    PrintMixedNumber(area.numerator, area.denominator, 0.1, 0, 0);
    GetCursorRowCol();
    const float E = gCurCol;
    if (area.isWhole)
        kbDrawBox(16.5f, S, 17.5f, E, pf::vbCyan, 3);
    else
        kbDrawBox(15.8f, S, 18.3f, E, pf::vbCyan, 3);
    LessonContinue();
}

} // namespace

void RunLesson()
{
    Lesson().RunLesson();
}

Problem DrawProblem()
{
    AreaWork w;
    w.NewProblem();
    w.MakeChoices();
    Problem p;
    p.a = w.a;
    p.b = w.b;
    p.c = w.c;
    p.d = w.d;
    p.e = w.e;
    p.p = w.p;
    p.q = w.q;
    p.curveText = w.curveText;
    p.lineText = w.lineText;
    p.sixths = w.sixths;
    for (int k = 1; k <= 5; ++k)
        p.text[k] = ShownText(w.text[k]);
    p.correct = w.correct;
    return p;
}

ParsedFraction ParseFraction(const QString &text)
{
    const QString t = text.trimmed();
    const int blank = int(t.indexOf(QLatin1Char(' '))) + 1;
    const int slash = int(t.indexOf(QLatin1Char('/'))) + 1;
    if (blank > slash)
        pf::EndWithMessage(QStringLiteral("Not a whole number, fraction or mixed number: ") + t);
    const auto number = [](const QString &s) { return s.trimmed().toDouble(); };
    ParsedFraction f;
    if (slash == 0) {
        f.numerator = number(t);
        f.isWhole = true;
    } else if (blank == 0) {
        f.numerator = number(t.left(slash - 1));
        f.denominator = number(t.mid(slash));
    } else {
        const double whole = number(t.left(blank - 1));
        f.denominator = number(t.mid(slash));
        f.numerator = f.denominator * whole + number(t.mid(blank, slash - blank - 1));
    }
    return f;
}

const LessonRegistration kRegistration{kTitle, &RunLesson};

} // namespace Area_Under_a_Curve
