/*
 * Runs a lesson of one concept screen, a multiple-choice problem and an animated worked solution
 * about the best rectangle to fence: either the cheapest field beside a river or the largest area
 * for a given length of fence. A FenceWork object draws the numbers first and builds the statement
 * from them; the choices are derived from those numbers, so they can only be made afterwards. The
 * Lesson class puts these results on the screen, and its worked solution draws into the same
 * object and then branches on the kind of problem. DrawProblem goes through the same two drawing
 * steps without a Lesson and returns the result as plain data.
 */
#include "lessons/unit3/Min_Max_Word_Problems.h"

#include "engine/boxes/wiper_box.h"
#include "engine/graphics/animation.h"
#include "engine/graphics/arrows.h"
#include "engine/graphics/cell_drawing.h"
#include "engine/graphics/marks.h"
#include "engine/text/grid.h"
#include "engine/text/text_state.h"
#include "engine/text/utilities.h"
#include "engine/text/word_wrap.h"
#include "lesson/answer_boxes.h"
#include "lesson/dispatcher.h"
#include "lesson/frm_pr.h"
#include "lesson/kit/kit.h"
#include "lesson/lesson_template.h"
#include "platform/colors.h"
#include "platform/runtime.h"
#include "platform/surface.h"

#include <cmath>

namespace Min_Max_Word_Problems
{

// Builds the price from two whole numbers, dollars and cents, so that 1.2 is written 1.20. The
// prices passed in are multiples of ten cents held as doubles, so the small additions only have to
// absorb binary rounding.
QString FormatDollars(double v)
{
    // The half cent lifts a value such as 2.9999999 to 3 dollars; without it the whole part would
    // be 2.
    const double whole = pf::Int(v + 0.005);
    // The 0.001 keeps a remainder just under a cent boundary from losing a cent: for 1.2 held as
    // 1.1999999, 0.1999999 + 0.001 times 100 is about 20.1, cut to 20.
    const double cents = pf::Int((v - whole + 0.001) * 100);
    // Pads the cents to two digits: 5 gives "05" and stays, 20 gives "020" and is cut to "20".
    return NumStr(whole) + QLatin1Char('.') + (QStringLiteral("0") + NumStr(cents)).right(2);
}

namespace
{

const QChar kHardBlank = QChar(255);
const QString kDot = QString(QChar(248));
const QString kPlusMinus = QString(QChar(191));

// Swaps each blank for one other character, so an equation holds no ordinary blank while its
// length and columns stay the same. The solutions rely on this when they take e2.mid(4) as the
// right side.
QString WithHardBlanks(QString s)
{
    return s.replace(QLatin1Char(' '), kHardBlank);
}

// A number rounded to the cent, as the sum of the two prices is shown.
double ToCents(double v)
{
    // Rounds to the nearest cent: a floating sum such as 7.1999999 becomes 720 cents and then 7.2,
    // which keeps the printed sum, and the column widths measured from its text, short.
    return pf::Int(v * 100 + 0.5) / 100;
}

// The problem: its kind, its person and its numbers, its statement and its choices.
class FenceWork
{
  public:
    int kind = 0; // 2 the river-fence problem, 1 or 3 the fence-area problem
    QString person, pronoun;
    // Only the numbers of the drawn kind are set: F and A for the fence area; R, w, A, c and p for
    // the river. The others keep whatever they held before, so check riverFence() before reading
    // them.
    double F = 0;        // fence length (fence-area)
    double A = 0;        // the largest area, or the area to enclose
    double R = 0, w = 0; // river-fence: the price ratio factor and the side along the river
    double c = 0, p = 0; // the prices elsewhere and along the river
    QString statement;
    ChoiceTexts choices;
    // Stays 0 until MakeFenceChoices has run; then 1 when choices(1) is the answer, or 5 when no
    // entry from 1 to 4 is.
    int correct = 0;

    // Kinds 1 and 3 share the fence-area branch, so two of the three possible draws lead there.
    bool riverFence() const { return kind == 2; }

    // Draws the kind, then the person, then the numbers, and writes the statement last. The order
    // of the draws is part of the result: adding, dropping or moving one changes which problem a
    // given seed produces.
    void MakeFenceProblem()
    {
        // The loop repeats until a is 1, and each pass draws all three values again, so the kind
        // that counts is that of the last pass.
        int a = 0;
        do {
            a = kit::Draw(2);
            kind = kit::Draw(3, 1);
            kit::Draw(2); // drawn with the other two, used by neither kind
        } while (a == 0);
        switch (kit::Draw(3, 1)) {
        case 1:
            person = QStringLiteral("Farmer Quorrel");
            pronoun = QStringLiteral("he");
            break;
        case 2:
            person = QStringLiteral("Mr. Dapplin");
            pronoun = QStringLiteral("he");
            break;
        default:
            person = QStringLiteral("Mrs. Hessary");
            pronoun = QStringLiteral("she");
            break;
        }
        if (riverFence()) {
            // R is 2 to 5 and w is 20 to 99. The answer w is chosen first and the area made to fit
            // it as R·w², so the square root in the solution comes out whole: R = 3 and w = 40
            // give A = 4800.
            R = kit::Draw(4, 2);
            w = kit::Draw(80, 20);
            A = pf::Int(R * w * w + 0.5);
            // k runs from 0 to 19, so c runs from 1.00 to 2.90 in steps of ten cents.
            const int k = kit::Draw(20);
            c = pf::Int((k / 10.0 + 1) * 100 + 0.5) / 100;
            // This ratio makes c + p equal to 2Rc, so 2cA / (c + p) reduces to A / R = w². With c
            // = 1.2, R = 3 and A = 4800: p = 6, and 11520 / 7.2 = 1600 = 40². Changing it alone
            // would break the whole-number answer.
            p = c * (2 * R - 1);
        } else {
            // F ends as a multiple of 4 from 200 to 400, so F/4, the side of the best square, is
            // whole. F = 200 gives a side of 50 and an area of 2500.
            do
                F = kit::Draw(81) * 4 + 80;
            while (F < 200);
            A = pf::Int((F / 4) * (F / 4) + 0.5);
        }
        // The prices go through FormatDollars here, while the worked cost formula prints them with
        // NumStr, so the two may differ in trailing zeros.
        if (riverFence())
            statement = person + QStringLiteral(" needs to enclose ") + NumStr(A) +
                        QStringLiteral(" square feet of land.  Fencing costs $") +
                        FormatDollars(p) + QStringLiteral("/ft along the river and $") +
                        FormatDollars(c) +
                        QStringLiteral("/ft elsewhere.  How much fence along the river "
                                       "should ") +
                        pronoun + QStringLiteral(" buy to minimize cost?");
        else
            statement = person + QStringLiteral(" has purchased ") + NumStr(F) +
                        QStringLiteral(" feet of fence.  What is the largest area that ") +
                        pronoun + QStringLiteral(" will be able to enclose?");
    }

    // The side along the river of the cheapest field: the y where dC/dy = 0.
    double RiverAnswer() const { return pf::Int(std::sqrt(2 * c * A / (c + p)) + 0.5); }

    // The answer and four wrong ones: for the fence area 2F, half, three times and twice the
    // area; for the river fence four random lengths from 0.3 to 2 times the answer, drawn again
    // together until the five differ. In one problem of five the fifth takes the answer's place
    // and "None of the above" is right.
    void MakeFenceChoices()
    {
        // Holds the true answer and is set before the swap below, so the check still compares the
        // boxes with it when "None of the above" is right.
        kit::Exact key;
        if (riverFence()) {
            const double z = RiverAnswer();
            key = kit::Exact(static_cast<long long>(z));
            pf::FixedArray<double, 1, 5> length;
            length(1) = z;
            do {
                // The range runs from Int(0.3z) to 2z inclusive: for z = 40 the draw has 80 - 12 +
                // 1 = 69 values starting at 12, so 12 to 80. As z is at least 20, there are always
                // enough different lengths for the loop to end.
                for (int k = 2; k <= 5; ++k)
                    length(k) = kit::Draw(int(2 * z - pf::Int(0.3 * z) + 1), int(pf::Int(0.3 * z)));
            } while (HasDuplicates(5, length));
            for (int k = 1; k <= 5; ++k)
                choices(k) = NumStr(length(k)) + QStringLiteral(" feet");
        } else {
            key = kit::Exact(static_cast<long long>(A));
            // Entry 0 is a filler so that the index matches choices(k). For F = 200 the entries
            // are 2500, 400, 1250, 7500 and 5000. With F at least 200 they cannot coincide, so no
            // redraw is needed here.
            const double area[6] = {0, A, 2 * F, pf::Int(A / 2), pf::Int(3 * F * F / 16), 2 * A};
            for (int k = 1; k <= 5; ++k)
                choices(k) = NumStr(area[k]) + QStringLiteral(" square feet");
        }
        correct = 1;
        if (kit::Chance(0.2)) {
            // The wrong value of entry 5 overwrites the answer in entry 1, which leaves entries 1
            // to 4 all wrong. Entry 5 keeps its text, so the two are then equal.
            choices(1) = choices(5);
            correct = 5;
        }
        // Boxes A to D checked: four different numbers, none the answer when E is right.
        std::array<kit::Choice, 5> shown;
        // Reads the number back from the text before the first blank: "1250 square feet" gives
        // 1250. A choice must therefore begin with its plain whole number; a sign such as $ in
        // front would make the conversion return 0.
        for (int k = 1; k <= 4; ++k)
            shown[k] = {choices(k), kit::Exact(choices(k).section(' ', 0, 0).toLongLong())};
        kit::FiveChoices::Checked(2, correct, shown, key);
    }
};

// The screens share work_: problem() and workedSolution() each fill it by drawing a problem, and
// the private methods only read it. Any of those methods needs a MakeFenceProblem call before it.
class Lesson final : public LessonTemplate
{
  protected:
    QString title() const override { return kTitle; }
    int16_t screenCount() const override { return 1; }

    void conceptScreen(int16_t) override
    {
        LessonLocate(3, 1);
        WordWrap38(QStringLiteral("In this lesson we will use derivatives to solve word problems "
                                  "which involve finding a maximum or minimum."));
        LessonContinue();
        kbLineFeed();
        WordWrap38(QStringLiteral("Let's look at some examples."));
        LessonContinue();
    }

    void problem() override
    {
        // The statement is drawn and shown before the choices are made, since MakeFenceChoices
        // computes them from the numbers of this draw. DrawProblem keeps the same order of draws.
        work_.MakeFenceProblem();
        ShowFenceProblem(4.5);
        work_.MakeFenceChoices();
        choices = work_.choices;
        correct = work_.correct;
        choiceMode = 2;
        picAnswerSetParameters(2, 15, 1, 21, 0, 17, 50, 27, QStringLiteral("TNR"), 18);
        // The row comes from ShowFenceProblem, which leaves it at 6, so that call has to come
        // first. The choices, the right entry and the layout are also set before LessonShowChoices
        // is called.
        answerRow = row;
        LessonShowChoices();
    }

    void workedSolution() override
    {
        // Draws again into work_, replacing what a problem screen may have left there. No choices
        // are made, as the solution needs only the numbers.
        work_.MakeFenceProblem();
        ShowFenceProblem(4);
        LessonContinue();
        int16_t columns = 39;
        float height = 4.5f;
        wbPrepare(20.5f, columns, height, pf::vbWhite, pf::vbBlack);
        wbShow();
        LessonExplain(QStringLiteral(
            "The first step in solving this problem is to write down what we are given."));
        if (work_.riverFence())
            RiverFenceSolution();
        else
            FenceAreaSolution();
    }

  private:
    void ShowFenceProblem(double statementRow)
    {
        LessonLocate(statementRow, 1);
        WordWrap38(work_.statement);
        // The position is the same whatever statementRow is; problem() passes this row on as
        // answerRow.
        row = 6;
        col = 2;
    }

    void Print(double r, double c, const QString &s)
    {
        LessonLocate(r, c);
        kbPrint(s);
    }

    // A move of the solutions: height 1 and speed 100 unless given.
    void Move(double r, double c, double width, kit::Direction direction, double distance,
              double erase = 1, double height = 1, double speed = 100)
    {
        // With erase at its default of 1 the text leaves its old place; a caller that passes 0
        // makes a copy, as when a rewritten equation stays readable on row 12 while its right side
        // is carried down.
        LessonMove({.row = r,
                    .col = c,
                    .width = width,
                    .height = height,
                    .direction = double(direction),
                    .distance = distance,
                    .speed = speed,
                    .erase = erase});
    }

    void DrawTermBrace(double r, double c, double width)
    {
        Bracket(float(r), float(c), float(width), 2);
    }

    // A bracket printed at (r, c) reaches into the top four pixels of its text row, above the
    // cell that a move of row r carries (moves work on cells four pixels lower than text), so
    // the move leaves that tip behind: this clears it once the bracket has moved away.
    static void ClearBracketTip(double r, double c)
    {
        // A column is 16 pixels wide and a row 25 high, and column 1 starts at x = 16. For row 14
        // and column 13 the patch covers x 208 to 223 and y 305 to 308.
        const double x = 16 + 16 * (c - 1), y = 5 + 25 * (r - 2);
        frmPR->pnlLesson->LineBox(x, y, x + 15, y + 3, gEraseColor, true);
    }

    void ExplainTheMethod()
    {
        LessonExplain(
            QStringLiteral("In the last lesson we learned that a maximum or minimum point ") +
            QStringLiteral("of a function is where its derivative (slope) is zero.  ") +
            QStringLiteral("We use that method here."));
    }

    void FenceAreaSolution();
    void RiverFenceSolution();

    FenceWork work_;
};

// Halves the perimeter equation, puts y = F/2 - x into A = xy and sets the derivative to zero. For
// F = 200: x + y = 100, A = 100x - x², dA/dx = 100 - 2x, so x = y = 50 and A = 2500.
void Lesson::FenceAreaSolution()
{
    const FenceWork &w = work_;
    // F and F/2 have three digits throughout the range 200 to 400. The fixed columns and widths
    // below depend on that, for example columns 12 to 14 for the right side; a wider range of F
    // would need them measured from the text.
    const QString F = NumStr(w.F), half = NumStr(w.F / 2), quarter = NumStr(w.F / 4);
    const QString area = NumStr(w.A);
    LessonExplain(QStringLiteral("We are given that ") + w.pronoun +
                  QStringLiteral(" has a total of ") + F +
                  QStringLiteral(" feet of fence.  This means that the perimeter is equal to ") +
                  F + QStringLiteral(". In a rectangle the perimeter is 2y+2x."));

    // The field.
    Print(12.4, 32.5, QStringLiteral("y"));
    Print(8.8, 36.6, QStringLiteral("x"));
    kbDrawBox(10, 34, 15, 39, pf::vbWhite, 3);
    LessonContinue();

    Print(10, 2, QStringLiteral("2y + 2x = ") + F);
    LessonContinue();
    LessonExplain(QStringLiteral("Let's simplify the equation by dividing both sides by 2."));

    // Both sides over 2, then x + y and F/2 in their place.
    LessonMoveFine(
        {.row = 10, .col = 2, .width = 7, .direction = kit::Up, .distance = 0.8, .erase = 1});
    LessonMoveFine(
        {.row = 10, .col = 12, .width = 3, .direction = kit::Up, .distance = 0.8, .erase = 1});
    kbDrawHorizLine(10, 2, 8, 3);
    kbDrawHorizLine(10, 12, 14, 3);
    // The seven blanks put the two denominators in columns 5 and 13, the middles of the lines over
    // columns 2 to 8 and 12 to 14.
    Print(10.8, 5, QStringLiteral("2       2"));
    LessonContinue();
    Bracket(12, 2, 7, 2);
    Bracket(12, 12, 3, 2);
    Print(13, 2, QStringLiteral(" x + y    ") + half);
    LessonContinue();
    // The numerators were lifted to row 9.2, so each half rises from row 13 to row 9, across the
    // whole fraction, and then comes back down to row 10.
    Move(13, 2, 7, kit::Up, 4);
    Move(9, 2, 7, kit::Down, 1);
    Move(13, 12, 3, kit::Up, 4);
    Move(9, 12, 3, kit::Down, 1);
    // Closes the gaps left by the wider old equation: the first move brings x to column 2, the
    // second takes "= F/2" one column further, giving "x + y = 100" in columns 2 to 12.
    Move(10, 3, 12, kit::Left, 1);
    Move(10, 9, 5, kit::Left, 1);
    LessonContinue();

    LessonExplain(
        QStringLiteral("Since we are trying to maximize the enclosed area, let's write down "
                       "the equation for area.  In a rectangle area is equal to x") +
        kDot + QStringLiteral("y."));
    Print(14, 3, QStringLiteral("A = x") + kDot + QStringLiteral("y"));
    LessonContinue();
    LessonExplain(
        QStringLiteral("We have to re-write the equation that we are maximizing so that it "
                       "contains only one variable. Let's substitute the value of y."));

    const QString e1 = WithHardBlanks(QStringLiteral("x + y = ") + half);
    const QString e2 = WithHardBlanks(QStringLiteral("y = ") + half + QStringLiteral(" - x"));
    const QString e3 = half + QStringLiteral("x - x^2^ ");
    LessonExplain(QStringLiteral("Notice that we can re-write \\r") + e1 +
                  QStringLiteral("\\z as \\r") + e2 + QStringLiteral("\\z."));
    LessonLocate(12, 2);
    WordWrap(e2);
    LessonContinue();
    // Dropping four characters removes "y = " and leaves the seven characters of "100 - x", the
    // same piece that the moves below carry from column 6.
    LessonExplain(QStringLiteral("In the equation for area, let's replace ~y~ with ~") + e2.mid(4) +
                  QStringLiteral("~."));

    // A = x(F/2 - x).
    Move(12, 6, 7, kit::Down, 1, 0);
    // The copied expression goes to columns 10 to 16, which leaves 9 and 17 for the brackets. When
    // the nine columns drop to row 14, the opening bracket lands on the y of "A = x·y".
    Move(13, 6, 7, kit::Right, 4);
    Print(13, 9, QStringLiteral("("));
    Print(13, 17, QStringLiteral(")"));
    Move(13, 9, 9, kit::Down, 1);
    ClearBracketTip(13, 9);
    ClearBracketTip(13, 17);
    LessonContinue();
    LessonExplain(
        QStringLiteral("Let's simplify the expression on the right side of the equals sign."));
    Bracket(15, 7, 11, 2);
    LessonLocate(16, 8);
    WordWrap(e3);
    LessonContinue();
    // The band is as wide as the old right side, columns 7 to 17, and not just as wide as the new
    // text, so nothing of the old expression is left at either end. The next move closes the blank
    // in column 7.
    Move(16, 7, 11, kit::Up, 2);
    Move(14, 8, 11, kit::Left, 1);
    LessonContinue();

    ExplainTheMethod();
    LessonExplain(
        QStringLiteral("Area (A) is a function of x.  So let's take the derivative of A with "
                       "respect to x and set it equal to zero."));
    Print(16, 3, QStringLiteral("dA/dx = ") + half + QStringLiteral(" - 2x"));
    LessonContinue();
    Print(17, 3, half + QStringLiteral(" - 2x = 0"));
    LessonContinue();
    wbWipe();
    wbWordWrap(QStringLiteral("Solving the equation \\r") + half +
               QStringLiteral(" - 2x = 0\\z we find x = ") + quarter + QStringLiteral("."));
    Print(18.5, 3, QStringLiteral("x = ") + quarter);
    LessonContinue();

    wbWipe();
    wbWordWrap(QStringLiteral("We can now solve for y and the area:"));
    wbLocate(2.5, 3);
    wbkbPrint(QStringLiteral("y = ") + half + QStringLiteral("-x, y = ") + quarter);
    wbLocate(3.5, 3);
    wbkbPrint(QStringLiteral("A = xy, A = (") + quarter + QStringLiteral(")(") + quarter +
              QStringLiteral("), A = ") + area);
    // y is F/2 - F/4, which is F/4 again, so the same text serves both sides: the best rectangle
    // is a square.
    Print(18.5, 13, QStringLiteral("y = ") + quarter);
    Print(18.5, 23, QStringLiteral("A = ") + area + QStringLiteral(" sq feet"));
    LessonContinue();
    wbWipe();
    wbWordWrap(QStringLiteral("This is our final answer."));
    kbDrawBox(18.3f, 2.5f, 19.1f, 39, pf::vbCyan, 3);
    LessonContinue();
}

// Reduces C = 2cx + cy + pz to one variable with z = y and x = A/y, giving C = 2cA/y + (c + p)y,
// and solves dC/dy = 0. For c = 1.2, p = 6 and A = 4800: 7.2y² = 11520, so y² = 1600 and y = 40.
void Lesson::RiverFenceSolution()
{
    const FenceWork &w = work_;
    const QString area = NumStr(w.A), cText = NumStr(w.c), c2Text = NumStr(2 * w.c);
    const QString pText = NumStr(w.p);
    const double sum = ToCents(w.c + w.p);
    const QString sumText = NumStr(sum);
    // Prices and areas vary in length, so the columns below are computed from the sizes of the
    // printed texts. Text printed in another format than the one measured here would break the
    // alignment.
    const double Lc = cText.size(), L2 = c2Text.size(), Lp = pText.size(), LA = area.size();
    const double Ls = sumText.size();
    // Columns of the cost line once 2·c has become one number: k is the start of the second price,
    // y1 its y, and y2 the z. For "C = 2.4x + 1.2y + 6z" from column 2 they are 13, 16 and 21.
    const double k = 10 + L2, y1 = 10 + L2 + Lc, y2 = 14 + L2 + Lc + Lp;

    LessonExplain(
        QStringLiteral("We are given that ") + w.pronoun + QStringLiteral(" wants to enclose ") +
        area + QStringLiteral(" square feet of land.  This means that the area is equal to ") +
        area + QStringLiteral(". In a rectangle the area is x") + kDot + QStringLiteral("y."));

    // The field, with the river along its right side.
    Print(12.7, 32.5, QStringLiteral("y"));
    Print(12.7, 38.1, QStringLiteral("z"));
    Print(9.3, 36.6, QStringLiteral("x"));
    kbDrawBox(10.5f, 34, 15, 39, pf::vbWhite, 3);
    kbDrawRandomDots(10.5f, 40.1f, 15, 40.5f, pf::vbWhite, 2, 0, pf::vbWhite);
    LessonContinue();

    Print(10, 2, QStringLiteral("x") + kDot + QStringLiteral("y = ") + area);
    LessonContinue();
    LessonExplain(QStringLiteral("Since we are trying to minimize the cost, let's write down the "
                                 "expression for cost. Fence costs $") +
                  FormatDollars(w.c) + QStringLiteral("/ft along x and y and costs $") +
                  FormatDollars(w.p) + QStringLiteral("/ft along z."));

    const QString cost = QStringLiteral("C = 2") + kDot + cText + QStringLiteral("x + ") + cText +
                         QStringLiteral("y + ") + pText + QStringLiteral("z");
    wbWipe();
    wbWordWrap(QStringLiteral("Here is the formula for cost:"));
    wbLocate(3, 3);
    wbWordWrap(cost);
    LessonContinue();
    Print(14, 2, cost);
    LessonContinue();

    // 2c in place of 2 times c.
    LessonExplain(QStringLiteral("We can simplify 2") + kDot + cText + QStringLiteral(" as ") +
                  c2Text + QStringLiteral("."));
    // Centers the product under the brace. For 2·1.5, five characters, and the result "3" the
    // shift is 2, so it is printed in column 8 and later slides back to column 6.
    const double shift = pf::Int((Lc + 2 - L2) / 2);
    DrawTermBrace(15, 6, Lc + 2);
    Print(16, 6 + shift, c2Text);
    LessonContinue();
    Move(16, 6, Lc + 2, kit::Up, 2);
    Move(14, 6 + shift, L2, kit::Left, shift);
    // The rest of the line, from the x on, closes up by the characters saved. Only after this move
    // do k, y1 and y2 match what is on the screen.
    Move(14, Lc + 8, 20, kit::Left, Lc + 2 - L2);
    LessonContinue();

    // z is y.
    LessonExplain(QStringLiteral("Notice that the length z is equal to the length y.  Thus, we can "
                                 "replace the z with a y."));
    Print(15, y2, QStringLiteral("y"));
    LessonContinue();
    Move(15, y2, 1, kit::Up, 1, 1, 1, 150);
    LessonContinue();

    // y factored out: (c + p)y, then the sum as one number.
    LessonExplain(
        QStringLiteral("Let's simplify the expression on the right side of the equals sign."));
    // The first y dips to row 15, runs below the second price and rises onto the last y, so the
    // two become one. This also empties column y1.
    Move(14, y1, 1, kit::Down, 1);
    Move(15, y1, 1, kit::Right, y2 - y1);
    Move(15, y2, 1, kit::Up, 1);
    // The price shifts right into the column the y has left, which frees column k for the opening
    // bracket. The remaining y then makes room for the closing one in the same way, giving "(1.2 +
    // 6)y".
    Move(14, k, Lc, kit::Right, 1);
    Print(14, k, QStringLiteral("("));
    Move(14, y2, 1, kit::Right, 1);
    Print(14, y2, QStringLiteral(")"));
    LessonContinue();
    Bracket(15, float(k), float(Lc + Lp + 5), 2);
    // Centers the sum under the brace; with texts of 3, 1 and 3 characters the offset is Int(7 /
    // 2) = 3. The moves below take the sum back to column k and the y to the column right after
    // it.
    const double sumCol = k + pf::Int((Lc + Lp + 4 - Ls + 2) / 2);
    Print(16, sumCol, sumText);
    LessonContinue();
    Move(16, k, y2 - k + 1, kit::Up, 2);
    Move(14, sumCol, Ls, kit::Left, sumCol - k);
    Move(14, y2 + 1, 1, kit::Left, y2 + 1 - (k + Ls));
    ClearBracketTip(14, k);
    ClearBracketTip(14, y2);
    LessonContinue();

    LessonExplain(
        QStringLiteral("Let's re-write the expression on the right side of the equation so it "
                       "contains only one variable."));
    const QString e1 = WithHardBlanks(QStringLiteral("x") + kDot + QStringLiteral("y = ") + area);
    const QString e2 = WithHardBlanks(QStringLiteral("x = ") + area + QStringLiteral("/y"));
    LessonExplain(QStringLiteral("Notice that we can re-write \\r") + e1 +
                  QStringLiteral("\\z as \\r") + e2 + QStringLiteral("\\z."));
    LessonLocate(12, 4);
    WordWrap(e2);
    LessonContinue();
    LessonExplain(QStringLiteral("In the equation for cost, let's replace ~x~ with ~") + e2.mid(4) +
                  QStringLiteral("~."));

    // x = A/y put into the cost.
    Move(12, 8, LA + 2, kit::Down, 1, 0);
    Move(13, 8, LA + 2, kit::Right, 1, 0);
    Print(13, 8, QStringLiteral("("));
    Print(13, LA + 11, QStringLiteral(")"));
    // The band starts at the x and moves LA + 3 columns, so the gap and the x together are as wide
    // as "(A/y)" and the x is covered. For A = 4800 and 2c = "2.4" the x goes from column 9 to 16.
    // The band ends at column 29, clear of the drawing of the field.
    Move(14, L2 + 6, 30 - (L2 + 6) - (LA + 3), kit::Right, LA + 3);
    // Brings the bracketed text from column 8 to L2 + 6, the old column of the x. The distance is
    // negative when 2c has more than two characters, and the text then goes right: for "2.4" it is
    // -1, to column 9.
    Move(13, 8, LA + 4, kit::Left, 2 - L2);
    Move(13, L2 + 6, LA + 4, kit::Down, 1);
    ClearBracketTip(13, 8);
    ClearBracketTip(13, LA + 11);
    LessonContinue();

    ExplainTheMethod();
    LessonExplain(
        QStringLiteral("Cost (C) is a function of y.  So let's take the derivative of C with "
                       "respect to y and set it equal to zero."));
    LessonExplain(QStringLiteral("Remember that the derivative of 1/y is -1/y^2^."));
    // 2cA is a constant, so the 1/y rule just recalled turns the first term into -2cA/y², and the
    // second leaves the sum of the prices. With the numbers above: -11520/y² + 7.2 = 0.
    LessonLocate(15.5, 2);
    WordWrap(QStringLiteral("dC/dy = -") + NumStr(2 * w.c * w.A) + QStringLiteral("/y^2^ + ") +
             sumText + QStringLiteral(" = 0"));
    LessonContinue();
    LessonExplain(QStringLiteral("Let's solve for y^2^ in the expression above."));
    LessonLocate(17, 2);
    WordWrap(QStringLiteral("y^2^ = ") + NumStr(pf::Int(2 * w.c * w.A / (w.p + w.c) + 0.5)));
    LessonContinue();

    // The same function supplies the right choice in MakeFenceChoices, so the solution and the
    // answer boxes cannot disagree.
    const QString y = NumStr(w.RiverAnswer());
    LessonExplain(QStringLiteral("Taking the square root of y^2^ above, we get ") + kPlusMinus + y +
                  QStringLiteral(".  However, the distance y cannot be negative so y must be ") +
                  y + QStringLiteral("."));
    Print(18.5, 2, QStringLiteral("y = ") + y);
    LessonContinue();
    wbWipe();
    wbWordWrap(QStringLiteral("The question asks how much fence is needed along the river, which "
                              "is side z, and z is equal to y.  So, z = ") +
               y + QStringLiteral("."));
    Print(18.5, 26, QStringLiteral("z = ") + y + QStringLiteral(" feet"));
    LessonContinue();
    wbWipe();
    wbWordWrap(QStringLiteral("This is our final answer."));
    // The answer has two digits, 20 to 99, so the framed text always takes columns 26 to 36 and
    // the fixed frame fits.
    kbDrawBox(18.3f, 25.5f, 19.1f, 37, pf::vbCyan, 3);
    LessonContinue();
}

} // namespace

void RunLesson()
{
    // Each pass uses a temporary Lesson, so no drawn numbers carry over to the next one.
    Lesson().RunLesson();
}

// Must keep the order of draws used by problem(): the numbers first, then the choices. Otherwise
// the same seed would give another problem here than on the screen.
Problem DrawProblem()
{
    FenceWork w;
    w.MakeFenceProblem();
    w.MakeFenceChoices();
    Problem p;
    p.riverFence = w.riverFence();
    p.statement = w.statement;
    p.choices = w.choices;
    p.correct = w.correct;
    return p;
}

// Nothing here reads this object; constructing it ties the title to the function that starts the
// lesson.
const LessonRegistration kRegistration{kTitle, &RunLesson};

} // namespace Min_Max_Word_Problems
