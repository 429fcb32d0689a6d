/*
 * Teaches how a point's coordinates are read, with two concept screens, a closing one that leads
 * over to the examples, and problems about a marked point A. A local class fills in the hooks of
 * LessonTemplate. The problem and the worked solution both start by drawing five points, one of
 * which becomes A, and only then show the grid, because the printing functions read the members
 * that the drawing has just filled. Graphics go to picture panel 1 in graph units, while text goes
 * to the text screen by row and column.
 */
#include "lessons/unit1/The_Coordinate_System.h"

#include "engine/graphics/cell_drawing.h"
#include "engine/graphics/graph_panels.h"
#include "engine/graphics/path_animation.h"
#include "engine/text/grid.h"
#include "engine/text/text_state.h"
#include "engine/text/utilities.h"
#include "engine/text/word_wrap.h"
#include "lesson/answer_boxes.h"
#include "lesson/dispatcher.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_state.h"
#include "lesson/lesson_template.h"
#include "platform/colors.h"
#include "platform/fixed_array.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "platform/surface.h"

#include <cmath>

namespace The_Coordinate_System
{

namespace
{

using kit::kRaisedMinus;

double Sign(double v)
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// A coordinate as printed: a negative one with the raised minus.
QString CoordinateText(double v)
{
    // NumStr writes a plain hyphen, so only the first character is exchanged: -3 keeps its digit
    // and gets the raised minus, while 3 stays as it is.
    QString text = NumStr(v);
    if (text.startsWith(QLatin1Char('-')))
        text[0] = kRaisedMinus[0];
    return text;
}

// The grid and the number line share this panel; one of the Show functions must have prepared it
// before anything is drawn through here.
pf::PictureBox &Panel()
{
    return *frmPR->picGraph2D(1);
}

// Text with its top left corner at (x, y) of the panel's scale, in the panel's current font.
void PanelPrint(double x, double y, const QString &text)
{
    Panel().setCurrentX(x);
    Panel().setCurrentY(y);
    Panel().Print(text);
}

// A black dot (a circle filled in the panel's black fill colour) at (x, y).
void PanelDot(double x, double y)
{
    Panel().Circle(x, y, 0.2, pf::vbBlack);
}

// RunLesson builds a new object for each pass, so the points and choices kept in the members do
// not outlast it.
class Lesson final : public LessonTemplate
{
  protected:
    QString title() const override { return kTitle; }
    int16_t screenCount() const override { return 3; }

    void conceptScreen(int16_t k) override
    {
        // This lesson's concept part never runs a series of examples afterwards.
        gAutoExampleCount = 0;
        gAutoExampleNum = 0;
        switch (k) {
        case 1:
            ConceptNumberLine();
            break;
        case 2:
            ConceptCoordinates();
            break;
        default:
            LessonLocate(3, 1);
            WordWrap38(QStringLiteral("Now let's look at some examples."));
            LessonContinue();
            break;
        }
    }

    // The points come first, since the statement reads A from them. MakePointProblem has also
    // handed over the choices, so only the layout of the boxes is left to set before they are
    // shown.
    void problem() override
    {
        MakePointProblem();
        ShowPointProblem();
        picAnswerSetParameters(2, 17.3, 2, 22, 0, 16, 50, 15);
        answerRow = 15;
        LessonShowChoices();
    }

    // Makes no draw before MakePointProblem, just like problem(), so the same state of the random
    // generator gives both the same point A.
    void workedSolution() override
    {
        MakePointProblem();
        ShowPointProblem();
        LessonContinue();

        LessonLocate(12, 1);
        kbPrint(QStringLiteral("To find the"));
        kbPrint();
        kbPrint(QStringLiteral("coordinates of"));
        kbPrint();
        kbPrint(QStringLiteral("A, do the"));
        kbPrint();
        kbPrint(QStringLiteral("following steps."));
        LessonContinue();

        LessonLocate(20, 1);
        kbPrint(QStringLiteral("1) Start at (0,0)."));
        LessonContinue();

        // For A = (3,-2) the steps read right 3 and down 2: the sign picks the word, the absolute
        // value is the distance.
        const double x = pointX_(correctChoice());
        const double y = pointY_(correctChoice());
        // The path runs 0.2 beside the axes, on the side of the point.
        const double sx = 0.2 * Sign(x);
        // With A = (3,-2) the offsets are 0.2 and -0.2, so the path runs from (0.2,-0.2) to
        // (3,-0.2) and then to (3,-2).
        const double sy = 0.2 * Sign(y);

        LessonLocate(21, 1);
        kbPrints(QStringLiteral("2) Move "));
        PrintXMoveWord(x);
        kbPrint(QStringLiteral(" ") + NumStr(std::abs(x)) + QStringLiteral("."));
        LessonContinue();
        Panel().Line(sx, sy, x, sy, pf::vbRed);
        LessonContinue();

        LessonLocate(22, 1);
        kbPrints(QStringLiteral("3) Move "));
        PrintYMoveWord(y);
        kbPrint(QStringLiteral(" ") + NumStr(std::abs(y)) + QStringLiteral("."));
        LessonContinue();
        // Starts at the panel's current point, where the first line ended. Anything printed or
        // drawn on the panel between the two would break the path; the step texts go to the text
        // screen instead.
        Panel().Line(Panel().CurrentX(), Panel().CurrentY(), x, y, pf::vbRed);
        LessonContinue();

        SetColor(pf::vbCyan);
        LessonLocate(20, 22);
        kbPrint(QStringLiteral("The coordinates of"));
        LessonLocate(21, 22);
        kbPrint(QStringLiteral("A are ") + coordText_(correctChoice()));
        kbDrawBox(19, 21, 23, 40, pf::vbYellow, 2);
        SetColor(pf::vbWhite);
        LessonContinue();
    }

  private:
    // ---- Concept screens ---------------------------------------------------------------------
    void ConceptNumberLine()
    {
        LessonLocate(3, 1);
        WordWrap38(QStringLiteral("In elementary algebra we studied the \\cnumber line\\z."));
        LessonContinue();
        WordWrap(QChar(13) + QStringLiteral("It looked like this:"));
        ShowNumberLinePanel();
        LessonContinue();
        LessonLocate(12.5, 1);
        WordWrap38(QStringLiteral("The number line can be used to represent \\cpositive\\w "
                                  "and \\cnegative\\w numbers."));
        LessonContinue();
    }

    void ConceptCoordinates()
    {
        LessonLocate(3, 1);
        WordWrap38(QStringLiteral("Now try to imagine a two dimensional number line:"));
        LessonContinue();
        // The grid must first come up without letters, because x and y are introduced one at a
        // time further down.
        gridLetters_.clear();
        ShowCoordinateGrid();
        gridLetters_ = QStringLiteral("xy");
        LessonContinue();
        LessonLocate(18, 1);
        WordWrap38(QStringLiteral("We'll label the horizontal line with the letter x and the "
                                  "vertical line with the letter y."));
        LessonContinue();
        PanelPrint(6, 0.5, QStringLiteral("x"));
        LessonContinue();
        PanelPrint(0.2, 6.3, QStringLiteral("y"));
        LessonContinue();
        LessonLocate(22, 1);
        WordWrap38(QStringLiteral("This is called the \\ccoordinate system\\w."));
        LessonContinue();
        // Has to run before the next LessonLocate, as it finds the end of the paragraph from the
        // print position.
        WipeParagraph();
        LessonLocate(18, 1);
        WordWrap38(QStringLiteral("The horizontal line in our coordinate system is called the "
                                  "\\cX-AXIS\\w.  The vertical line is called the \\cY-AXIS\\w."));
        LessonContinue();
        WipeParagraph();
        LessonLocate(18, 1);
        WordWrap38(
            QStringLiteral("The point where the two lines meet is called the \\cORIGIN\\w."));
        LessonContinue();
        WipeParagraph();
        LessonLocate(17.5, 1);
        WordWrap38(QStringLiteral("Every point in the coordinate system can be defined by its "
                                  "location relative to the origin.  To do this, we measure, "
                                  "from the origin, how far we traveled along the x-axis and the "
                                  "y-axis to reach the point."));
        LessonContinue();
        WipeParagraph();
        LessonLocate(18, 1);
        WordWrap38(QStringLiteral("The distance traveled along the X-axis is called the "
                                  "\\cX-coordinate\\z.  The distance traveled along the Y-axis "
                                  "is called the \\cY-coordinate\\z."));
        LessonContinue();
        WipeParagraph();
        // The label starts 0.3 left of and 1.3 above the point, at (2.7, 2.3) for (3,1), the same
        // offsets ShowPointProblem uses above the x-axis.
        PanelDot(3, 1);
        PanelPrint(2.7, 2.3, QStringLiteral("A"));
        LessonLocate(17.5, 1);
        WordWrap38(QStringLiteral("For example, the point A shown above has an X-coordinate of 3 "
                                  "and a Y-coordinate of 1."));
        LessonContinue();
        LessonLocate(21.5, 1);
        WordWrap38(QStringLiteral("We can write point A's coordinates in this way: (3,1)."));
        LessonContinue();
    }

    // Clears the paragraph under the grid, from the row the print position is on up to row 17.
    void WipeParagraph()
    {
        // Brings gCurRow up to date, from which the distance is taken: a paragraph that ended on
        // row 22 is wiped over a distance of 5.
        GetCursorRowCol();
        WipeAndEraseWithLine(QStringLiteral("U"), gCurRow, gCurRow - 17, 75);
    }

    // ---- The problem -----------------------------------------------------------------------
    // Five different points off the axes and at least 2 from them, x from -5 to 5 and y from -3
    // to 3, never (-2, -2) or (-2, -3); point A is one of them, in an example one of the four
    // whose pairs are shown.
    void MakePointProblem()
    {
        for (int i = 1; i <= 5; ++i) {
            double x = 0;
            double y = 0;
            // Repeats until a point passes all three tests. Eight x values and four y values
            // survive the first and two pairs fall to the second, so 30 points remain for the five
            // places and a free one can be found.
            for (;;) {
                x = kit::Draw(11, -5);
                y = kit::Draw(7, -3);
                if (std::abs(x) < 2 || std::abs(y) < 2)
                    continue;
                // The test above has already removed -1, so what this still catches is x = -2 with
                // y = -2 or -3.
                if ((x == -1 || x == -2) && (y == -1 || y == -2 || y == -3))
                    continue;
                bool used = false;
                // Only entries below i belong to this problem; the later ones may still hold
                // points of an earlier draw.
                for (int j = 1; j < i; ++j)
                    used = used || (pointX_(j) == x && pointY_(j) == y);
                if (used)
                    continue;
                break;
            }
            pointX_(i) = x;
            pointY_(i) = y;
            coordText_(i) = QStringLiteral("(") + CoordinateText(x) + QStringLiteral(",") +
                            CoordinateText(y) + QStringLiteral(")");
        }
        // With 5, A is the one point whose pair is not set as a choice below, which is why mode 4
        // draws again from 1 to 4. That second draw takes one more number from the generator.
        correct = kit::Draw(5, 1);
        if (gProblemMode == 4)
            correct = kit::Draw(4, 1);
        // The points differ by construction, so the check never has anything to redraw.
        kit::FiveChoices checked(2, correctChoice());
        for (int i = 1; i <= 4; ++i)
            checked.set(i, {coordText_(i), std::nullopt});
        checked.finish();
        LessonUseChoices(checked);
    }

    int correctChoice() const { return static_cast<int>(correct); }

    // The grid, the question left of it and point A marked with its label above or below it.
    void ShowPointProblem()
    {
        ShowCoordinateGrid();
        LessonLocate(6, 1);
        kbPrint(QStringLiteral("What are the"));
        kbPrint();
        kbPrint(QStringLiteral("coordinates"));
        kbPrint();
        kbPrint(QStringLiteral("of point A?"));

        const double x = pointX_(correctChoice());
        const double y = pointY_(correctChoice());
        PanelDot(x, y);
        // Neither coordinate can be 0 here, so the two signs settle the quadrant.
        if (x > 0)
            labelQuadrant_ = y > 0 ? 1 : 4;
        else
            labelQuadrant_ = y > 0 ? 2 : 3;
        // Text is placed by its top left corner and y grows upwards, so a label above needs more
        // room than one below: for (3,2) it starts at (2.7,3.3), for (3,-2) at (2.7,-2.5).
        if (labelQuadrant_ == 1 || labelQuadrant_ == 2)
            PanelPrint(x - 0.3, y + 1.3, QStringLiteral("A"));
        else
            PanelPrint(x - 0.3, y - 0.5, QStringLiteral("A"));
    }

    void ShowCoordinateGrid()
    {
        picGraph2DPrepare(1, 4.5, 21, 18, 12);
        picGraph2DDrawGrid(1, gridLetters_, QStringLiteral("shownumbers"), 1);
    }

    void ShowNumberLinePanel()
    {
        picGraph2DPrepare(1, 8, 0.5, 38.5, 2.9);
        picGraph2DNumberLine(1, QStringLiteral("arrows"), 2);
    }

    void PrintXMoveWord(double v)
    {
        kbPrints(v >= 0 ? QStringLiteral("right") : QStringLiteral("left"));
    }
    void PrintYMoveWord(double v)
    {
        kbPrints(v >= 0 ? QStringLiteral("up") : QStringLiteral("down"));
    }

    // The three arrays are filled together and share one index, 1 to 5, which is also the number
    // of the choice.
    pf::FixedArray<double, 1, 5> pointX_;
    pf::FixedArray<double, 1, 5> pointY_;
    pf::FixedArray<QString, 1, 5> coordText_;
    int labelQuadrant_ = 0;
    QString gridLetters_;
};

} // namespace

void RunLesson()
{
    Lesson().RunLesson();
}

// The inline kTitle is defined earlier, in the included header, so it is initialised before this
// object is built from it.
const LessonRegistration kRegistration{kTitle, &RunLesson};

} // namespace The_Coordinate_System
