/*
 * Runs a browsable reference of drawing routines: a list of names beside panels with the chosen
 * routine's declaration, description and example calls, which are also drawn live on the lesson
 * window. The Add...Pages functions fill one table of RoutinePage records, whose order gives both
 * the list rows and the meaning of gDrawingSubIndex. DrawingRoutines fills the list, then loops:
 * it clears the lower area, prepares and shows the panels, lets DrawRoutinePage fill them and make
 * the calls, and waits. Listing texts and live calls are written separately, so a change to one
 * needs the same change in the other.
 */
#include "devtools/documentation_pages.h"
#include "devtools/documentation_topics.h"

#include "engine/boxes/comment_box.h"
#include "engine/boxes/print_cells.h"
#include "engine/graphics/arrows.h"
#include "engine/graphics/cell_drawing.h"
#include "engine/graphics/marks.h"
#include "engine/text/grid.h"
#include "engine/text/utilities.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_state.h"
#include "platform/colors.h"

#include <QListWidget>
#include <QStringList>
#include <functional>
#include <vector>

namespace DocumentationTopics
{

namespace
{

using pf::vbBlue;
using pf::vbCyan;
using pf::vbRed;
using pf::vbYellow;

// The three panels of every page: the declaration, the description and the example calls.
constexpr int16_t kDeclarationPanel = 1;
constexpr int16_t kDescriptionPanel = 2;
constexpr int16_t kExamplePanel = 3;
constexpr int32_t kDeclarationBack = 0xFFFF00;
constexpr int32_t kDescriptionBack = pf::Rgb(255, 255, 224);
constexpr int32_t kExampleBack = pf::Rgb(255, 224, 224);
// Shared by the page loop and DrawRoutinePage, so that a box prepared a second time at another
// size keeps the same upper left corner.
constexpr float kExampleRow = 18;
constexpr float kExampleCol = 0.5f;

// The size (cells) at which a page prepares the example box again, and whether it shows it
// again; a width of 0 keeps the box as the page loop prepared it (20 x 5.5).
struct ExampleBox {
    // Zero is the mark DrawRoutinePage tests for; the height then goes unread. ExampleBox{27,
    // 5.5f, true} instead gives a box 27 by 5.5 that is shown again.
    float width = 0;
    float height = 0;
    bool showAgain = false;
};
constexpr ExampleBox kLoopExampleBox{};

// One routine's page: what the list names, the boxes' texts, and the calls it draws live.
struct RoutinePage {
    QString name;
    QString declaration;
    QString description;
    ExampleBox example;
    // Prints the example calls in the example box. It is a stored call, not a text, because pages
    // print in different ways: one wrap for the whole, line by line with indents, or a mixture.
    std::function<void()> listing;
    // Makes the example calls on the lesson window itself. Nothing checks them against the
    // listing; the kbDrawArrow1Segment page, for one, lists two of its four calls.
    std::function<void()> draws;
};

// The constants here are built at start-up in the order they stand, so kNewLine has to come before
// kEmptyLine.
const QString kNewLine(QChar(13));
const QString kEmptyLine = kNewLine + kNewLine;

// Description paragraphs with an empty line between them.
QString Paragraphs(const QStringList &paragraphs)
{
    // join puts the break between paragraphs only: "A" and "B" become A, two Chr(13), B, while a
    // single paragraph gets none.
    return paragraphs.join(kEmptyLine);
}

// The whole listing printed by one word wrap, its lines split by Chr(13).
std::function<void()> OneCall(const QString &text)
{
    // Captures the text by value: the lambda is kept in the page table long after the argument is
    // gone. Nothing prints until DrawRoutinePage calls it, when the example box is ready.
    return [text] { picCommentBoxWordWrap(kExamplePanel, text); };
}

// The listing printed line by line, each with a hanging indent.
void PrintLines(const QStringList &lines)
{
    // An entry that ends in Chr(13) leaves an empty line after it, which is how the listings space
    // their calls apart.
    for (const QString &line : lines)
        picCommentBoxWordWrapIndent(kExamplePanel, line, 3);
}

// Like OneCall, holds its own copy and prints on demand; the difference is that each entry starts
// a new wrap, so its continuation lines hang at column 3 instead of returning to the margin.
std::function<void()> Lines(const QStringList &lines)
{
    return [lines] { PrintLines(lines); };
}

// Fills the global gPoly from index 1, with the row as the first value and the column as the
// second: corners (19, 38), (20, 31) and (21, 36). kbDrawPoly takes only a count and a colour and
// reads the corners from here, so each page that draws the triangle calls this first.
void StoreTriangle()
{
    gPoly(1, 1) = 19;
    gPoly(1, 2) = 38;
    gPoly(2, 1) = 20;
    gPoly(2, 2) = 31;
    gPoly(3, 1) = 21;
    gPoly(3, 2) = 36;
}

// The same three corners as StoreTriangle, written as the reader would type them. The kbPaint and
// Paint2 pages add their own fill line to this list.
const QStringList kTriangleListing{
    QStringLiteral("gPoly(1, 1) = 19: gPoly(1, 2) = 38"),
    QStringLiteral("gPoly(2, 1) = 20: gPoly(2, 2) = 31"),
    QStringLiteral("gPoly(3, 1) = 21: gPoly(3, 2) = 36"),
    QStringLiteral("kbDrawPoly 3, vbYellow"),
};

const QString kNotUsed = QStringLiteral("No lesson uses this SUB.");

// The brackets and the arc over a label.
void AddBracketPages(std::vector<RoutinePage> &p)
{
    const QString cr = kNewLine;

    // The six members are given by position: name, declaration, description, example box, listing,
    // draws. The last two have the same type, so swapping them would still compile and would draw
    // before the listing is printed.
    p.push_back({
        QStringLiteral("Bracket"),
        QStringLiteral("Sub Bracket(rp, cp, wd, th, Optional dir)"),
        Paragraphs({QStringLiteral("This SUB prints a horizontal bracket."),
                    QStringLiteral("If dir=2 or is omitted, the arrow points down.  If dir=1 "
                                   "the arrow points up."),
                    QStringLiteral("The height of the vertical lines at each end is always 3 "
                                   "pixels.")}),
        kLoopExampleBox,
        OneCall(QStringLiteral("Bracket 19, 28, 5, 2, 2") + kEmptyLine +
                QStringLiteral("Bracket 21, 28, 6, 2, 1")),
        [] {
            // Direction 2 points down at row 19 and direction 1 up at row 21. The example panel
            // ends at column 20.5 (0.5 + 20), so drawing from column 28 stays clear of it.
            Bracket(19, 28, 5, 2, 2);
            Bracket(21, 28, 6, 2, 1);
        },
    });

    p.push_back({
        QStringLiteral("Bracket2"),
        QStringLiteral("Sub Bracket2(rp, cp, ht, wd, direc$)"),
        Paragraphs({QStringLiteral("This SUB prints a vertical bracket."),
                    QStringLiteral("rp,cp refer to the midpoint of the bracket."),
                    QStringLiteral("Typical ht=3."),
                    QStringLiteral("wd refers to the width of the horizontal lines at top and "
                                   "bottom.  Typical wd=.4.")}),
        kLoopExampleBox,
        OneCall(QStringLiteral("Bracket2 21, 28, 3, .4, ") + AddQuotes(QStringLiteral("L")) +
                kEmptyLine + QStringLiteral("Bracket2 21, 34, 4, .8, ") +
                AddQuotes(QStringLiteral("R"))),
        [] {
            // The row given is the midpoint, so a height of 3 at row 21 spans rows 19.5 to 22.5,
            // and a height of 4 spans 19 to 23, the last row the page loop clears.
            Bracket2(21, 28, 3, 0.4f, QStringLiteral("L"));
            Bracket2(21, 34, 4, 0.8f, QStringLiteral("R"));
        },
    });

    p.push_back({
        QStringLiteral("kbDrawArcLabel"),
        QStringLiteral("Sub kbDrawArcLabel(rp, cp, wd)"),
        Paragraphs({QStringLiteral("This SUB prints an arc symbol."),
                    QStringLiteral("It is meant for naming an arc in geometry."),
                    QStringLiteral("The arc begins above the letter in rp,cp, and has width "
                                   "wd.")}),
        kLoopExampleBox,
        OneCall(QStringLiteral("Locate 20, 25: kbPrint ") + AddQuotes(QStringLiteral("ab")) + cr +
                QStringLiteral("kbDrawArcLabel 20, 25, 2") + kEmptyLine +
                QStringLiteral("Locate 20, 32: kbPrint ") + AddQuotes(QStringLiteral("abc")) + cr +
                QStringLiteral("kbDrawArcLabel 20, 32, 3")),
        [] {
            // The label routine only draws the arc, so the letters are printed first. Its width is
            // the number of letters: 2 for ab, 3 for abc.
            Locate(20, 25);
            kbPrint(QStringLiteral("ab"));
            kbDrawArcLabel(20, 25, 2);
            Locate(20, 32);
            kbPrint(QStringLiteral("abc"));
            kbDrawArcLabel(20, 32, 3);
        },
    });
}

// The arrows of one, two and three segments.
void AddArrowPages(std::vector<RoutinePage> &p)
{
    const QString cr = kNewLine;

    p.push_back({
        QStringLiteral("kbDrawArrow1Segment"),
        QStringLiteral("Sub kbDrawArrow1Segment(rp1, cp1, rp2, cp2, colr&, startPointArrow$, "
                       "endPointArrow$)"),
        Paragraphs({QStringLiteral("This SUB draws a one-segment line.  Arrowheads are possible "
                                   "at each end."),
                    QStringLiteral("Start point is (rp1,cp1), end point is (rp2,cp2)."),
                    QStringLiteral("We can only have \\rHORIZONTAL\\z and \\rVERTICAL\\z "
                                   "segments."),
                    QStringLiteral("startPointArrow$ and endPointArrow$ can have the value ") +
                        AddQuotes(QStringLiteral("a")) + QStringLiteral(" or ") +
                        AddQuotes(QStringLiteral("na")) + QStringLiteral(".")}),
        kLoopExampleBox,
        OneCall(QStringLiteral("kbDrawArrow1Segment 18, 25, 23, 25, vbYellow, ") +
                AddQuotes(QStringLiteral("na")) + QStringLiteral(", ") +
                AddQuotes(QStringLiteral("a")) + kEmptyLine +
                QStringLiteral("kbDrawArrow1Segment 18, 29, 23, 29, vbYellow, ") +
                AddQuotes(QStringLiteral("a")) + QStringLiteral(", ") +
                AddQuotes(QStringLiteral("na")) + kEmptyLine +
                QStringLiteral("(the first two examples)")),
        [] {
            // The four calls run through the four pairs of head and no head. Start and end share a
            // column in each, so all are vertical; the listing gives the first two and says so.
            const QString a = QStringLiteral("a");
            const QString na = QStringLiteral("na");
            kbDrawArrow1Segment(18, 25, 23, 25, vbYellow, na, a);
            kbDrawArrow1Segment(18, 29, 23, 29, vbYellow, a, na);
            kbDrawArrow1Segment(18, 33, 23, 33, vbYellow, a, a);
            kbDrawArrow1Segment(18, 37, 23, 37, vbYellow, na, na);
        },
    });

    p.push_back({
        QStringLiteral("kbDrawArrow2Segment"),
        QStringLiteral("Sub kbDrawArrow2Segment(rp1, cp1, rp2, cp2, colr&, startPointArrow$, "
                       "endPointArrow$, direction$)"),
        Paragraphs({QStringLiteral("This SUB draws a line with two segments. Arrowheads are "
                                   "possible at each end."),
                    QStringLiteral("There is one horizontal and one vertical segment."),
                    QStringLiteral("Segment goes from (rp1,cp1) to (?,?) to (rp2,cp2)."),
                    QStringLiteral("direction$ is ") + AddQuotes(QStringLiteral("H")) +
                        QStringLiteral(" or ") + AddQuotes(QStringLiteral("V")) +
                        QStringLiteral(", and specifies the direction of the first segment.")}),
        kLoopExampleBox,
        OneCall(QStringLiteral("kbDrawArrow2Segment 22.5, 24, 18.5, 34, vbYellow, ") +
                AddQuotes(QStringLiteral("NA")) + QStringLiteral(", ") +
                AddQuotes(QStringLiteral("A")) + QStringLiteral(", ") +
                AddQuotes(QStringLiteral("V")) + kEmptyLine +
                QStringLiteral("kbDrawArrow2Segment 22.5, 28, 18.5, 38, vbCyan, ") +
                AddQuotes(QStringLiteral("NA")) + QStringLiteral(", ") +
                AddQuotes(QStringLiteral("NA")) + QStringLiteral(", ") +
                AddQuotes(QStringLiteral("H"))),
        [] {
            // V takes the vertical part first: from (22.5, 24) up to (18.5, 24), then across to
            // (18.5, 34). The second call uses H, so it goes across to (22.5, 38) before turning
            // up to (18.5, 38).
            kbDrawArrow2Segment(22.5, 24, 18.5, 34, vbYellow, QStringLiteral("NA"),
                                QStringLiteral("A"), QStringLiteral("V"));
            kbDrawArrow2Segment(22.5, 28, 18.5, 38, vbCyan, QStringLiteral("NA"),
                                QStringLiteral("NA"), QStringLiteral("H"));
        },
    });

    p.push_back({
        QStringLiteral("kbDrawArrow3Segment"),
        QStringLiteral("Sub kbDrawArrow3Segment(rp1, cp1, rp2, cp2, rp3, cp3, rp4, cp4, colr&, "
                       "startPointArrow$, endPointArrow$)"),
        Paragraphs({QStringLiteral("This SUB draws a line with three segments."),
                    QStringLiteral("It draws from (rp1,cp1) to (rp2,cp2) to (rp3,cp3) to "
                                   "(rp4,cp4).")}),
        kLoopExampleBox,
        Lines({QStringLiteral("kbDrawArrow3Segment 22, 23, 22, 26, 18, 26, 18, 32, vbYellow, ") +
                   AddQuotes(QStringLiteral("NA")) + QStringLiteral(", ") +
                   AddQuotes(QStringLiteral("A")) + cr,
               QStringLiteral("kbDrawArrow3Segment 19, 34, 23, 34, 23, 37, 19, 37, vbCyan, ") +
                   AddQuotes(QStringLiteral("A")) + QStringLiteral(", ") +
                   AddQuotes(QStringLiteral("A"))}),
        [] {
            // Neighbouring points must share a row or a column to give straight segments. The
            // first call goes across, up and across; the second goes down, across and up, a U with
            // a head at each end.
            kbDrawArrow3Segment(22, 23, 22, 26, 18, 26, 18, 32, vbYellow, QStringLiteral("NA"),
                                QStringLiteral("A"));
            kbDrawArrow3Segment(19, 34, 23, 34, 23, 37, 19, 37, vbCyan, QStringLiteral("A"),
                                QStringLiteral("A"));
        },
    });
}

// The two short arrows: the head is a printed character, the shaft a line behind it.
void AddShortArrowPages(std::vector<RoutinePage> &p)
{
    // Builds both short-arrow pages from one pattern. side goes into the routine name and, in
    // lower case, into the description; tail is the sign of the direction in which the shaft
    // leaves the head; draw is the routine itself.
    const auto shortArrow = [&](const QString &side, const QString &tail, double col,
                                void (*draw)(double, double, int32_t, double)) {
        const QString routine = QStringLiteral("kbDrawArrowPointing%1WithColor").arg(side);
        const QString colText = QString::number(col);
        return RoutinePage{
            routine,
            QStringLiteral("Sub %1(rp, col, colr&, Optional length)").arg(routine),
            Paragraphs({QStringLiteral("This SUB draws a %1 pointing arrow.").arg(side.toLower()),
                        QStringLiteral("If the \\rlength\\z parameter is missing, the default "
                                       "arrow length is 2 columns."),
                        QStringLiteral("The head is in cell rp,col.  The tail extends into cell "
                                       "rp,col%1(arrowlength-1).")
                            .arg(tail)}),
            ExampleBox{27, 5.5f, true},
            Lines({QStringLiteral("%1 19, %2, vbYellow, 5").arg(routine, colText) + kNewLine,
                   QStringLiteral("%1 21, %2, vbCyan").arg(routine, colText)}),
            [draw, col] {
                // The lambda keeps draw and col by value, since it runs after shortArrow has
                // returned. With length 5 the left arrow covers columns 31 to 35 and the right one
                // 36 back to 32, both clear of the 27-wide example box.
                draw(19, col, vbYellow, 5);
                // A call through a function pointer cannot use default arguments, so the default
                // length of 2 is written out here although the listing leaves it off.
                draw(21, col, vbCyan, 2);
            },
        };
    };
    p.push_back(shortArrow(QStringLiteral("Left"), QStringLiteral("+"), 31,
                           &kbDrawArrowPointingLeftWithColor));
    p.push_back(shortArrow(QStringLiteral("Right"), QStringLiteral("-"), 36,
                           &kbDrawArrowPointingRightWithColor));
}

// The boxes, plain, filled and inverse, and the bullet.
void AddBoxAndBulletPages(std::vector<RoutinePage> &p)
{
    const QString cr = kNewLine;

    p.push_back({
        QStringLiteral("kbDrawBox"),
        QStringLiteral("Sub kbDrawBox(rp1, cp1, rp2, cp2, colr, thickness)"),
        Paragraphs({QStringLiteral("This SUB draws a rectangle."),
                    QStringLiteral("You specify the upper left and lower right corners, the "
                                   "color, and the thickness in pixels.")}),
        kLoopExampleBox,
        Lines({QStringLiteral("kbDrawBox 19.5, 22, 21.5, 28, vbCyan, 1") + cr,
               QStringLiteral("kbDrawBox 18.5, 32, 22.5, 36, vbYellow, 5")}),
        [] {
            kbDrawBox(19.5f, 22, 21.5f, 28, vbCyan, 1);
            kbDrawBox(18.5f, 32, 22.5f, 36, vbYellow, 5);
        },
    });

    p.push_back({
        QStringLiteral("kbDrawBoxFilled"),
        QStringLiteral("Sub kbDrawBoxFilled(rp1, cp1, rp2, cp2, colr)"),
        Paragraphs({QStringLiteral("This SUB draws a rectangle filled with the color specified."),
                    QStringLiteral("You specify the upper left and lower right corners."),
                    QStringLiteral("To clear a rectangular area, specify \\bvbBlue\\z as the "
                                   "color.")}),
        kLoopExampleBox,
        Lines({QStringLiteral("kbDrawBoxFilled 19.5, 22, 21.5, 28, vbCyan") + cr,
               QStringLiteral("kbDrawBoxFilled 18.5, 32, 22.5, 36, vbYellow")}),
        [] {
            // DrawingRoutines relies on this same routine, called with vbBlue, to clear the last
            // demonstration before each page.
            kbDrawBoxFilled(19.5f, 22, 21.5f, 28, vbCyan);
            kbDrawBoxFilled(18.5f, 32, 22.5f, 36, vbYellow);
        },
    });

    p.push_back({
        QStringLiteral("kbDrawBoxInverse"),
        QStringLiteral("Sub kbDrawBoxInverse(rp1, cp1, rp2, cp2)"),
        Paragraphs({QStringLiteral("This SUB draws the inverse for a rectangular area.  When you "
                                   "call it again, over the same area, the text is returned to "
                                   "normal."),
                    QStringLiteral("\\rIMPORTANT:\\z This only works over an area having white "
                                   "printed on blue.  Other colors are changed in an "
                                   "unpredictable way.")}),
        ExampleBox{23, 5.8f},
        [cr] {
            // This page mixes both ways of printing: the two calls hang from column 3, and the
            // remark after them is wrapped from the margin in colour. cr is captured by value
            // because the function's local is gone by the time this runs.
            PrintLines({QStringLiteral("kbDrawBoxInverse 18, 25, 19, 38") + cr,
                        QStringLiteral("kbDrawBoxInverse 20.4, 24.9, 21.6, 38.1") + cr});
            picCommentBoxWordWrap(kExamplePanel,
                                  QStringLiteral("\\rThe second example draws a box a little "
                                                 "bigger than the text, to look less cramped."));
        },
        [] {
            Locate(18, 25);
            kbPrint(QStringLiteral("hello there..."));
            Locate(19, 25);
            kbPrint(QStringLiteral("goodbye there."));
            // Both texts have 14 characters, so from column 25 they end at 38, and the inverse
            // area covers rows 18 to 19 and columns 25 to 38. The text goes first, because the
            // routine turns over what is already there.
            kbDrawBoxInverse(18, 25, 19, 38);
            Locate(20.5, 25);
            kbPrint(QStringLiteral("hello there..."));
            Locate(21.5, 25);
            kbPrint(QStringLiteral("goodbye there."));
            // Reaches 0.1 of a cell past the text on each side: rows 20.5 and 21.5 become 20.4 and
            // 21.6, columns 25 and 38 become 24.9 and 38.1.
            kbDrawBoxInverse(20.4, 24.9, 21.6, 38.1);
        },
    });

    p.push_back({
        QStringLiteral("kbDrawBullet"),
        QStringLiteral("Sub kbDrawBullet(rp, cp, colr, Optional radius)"),
        Paragraphs({QStringLiteral("This SUB draws a bullet like you might use in itemizing "
                                   "things."),
                    QStringLiteral("If \\rradius\\z is omitted, the radius will be 4 pixels."),
                    QStringLiteral("For some values of radius, the bullet isn't perfectly "
                                   "circular.")}),
        ExampleBox{25, 5.5f},
        Lines({QStringLiteral("kbDrawBullet 20, 30, vbCyan") + cr,
               QStringLiteral("kbDrawBullet 20, 33, vbYellow, 6") + cr,
               QStringLiteral("kbDrawBullet 20, 36, vbRed, 7")}),
        [] {
            kbDrawBullet(20, 30, vbCyan);
            kbDrawBullet(20, 33, vbYellow, 6);
            kbDrawBullet(20, 36, vbRed, 7);
        },
    });
}

// The diagonal and horizontal lines, the polygon and the ray.
void AddLinePolygonAndRayPages(std::vector<RoutinePage> &p)
{
    const QString cr = kNewLine;

    p.push_back({
        QStringLiteral("kbDrawDiagonalLineWithColor"),
        QStringLiteral("Sub kbDrawDiagonalLineWithColor(rp1, col1, rp2, col2, thickness, colr&)"),
        Paragraphs({QStringLiteral("This SUB draws a diagonal line from rp1,cp1 to rp2,cp2."),
                    QStringLiteral("You specify the color of the line, and the thickness in "
                                   "pixels.")}),
        ExampleBox{25, 5.8f},
        Lines({QStringLiteral("kbDrawDiagonalLineWithColor 19, 28, 23, 31, 1, vbRed") + cr,
               QStringLiteral("kbDrawDiagonalLineWithColor 19, 31, 23, 34, 2, vbCyan") + cr,
               QStringLiteral("kbDrawDiagonalLineWithColor 19, 34, 23, 37, 3, vbYellow")}),
        [] {
            // Three parallel lines, each starting in the column where the one before ended (28,
            // 31, 34), so thicknesses 1, 2 and 3 can be compared.
            kbDrawDiagonalLineWithColor(19, 28, 23, 31, 1, vbRed);
            kbDrawDiagonalLineWithColor(19, 31, 23, 34, 2, vbCyan);
            kbDrawDiagonalLineWithColor(19, 34, 23, 37, 3, vbYellow);
        },
    });

    p.push_back({
        QStringLiteral("kbDrawHorizLine"),
        QStringLiteral("Sub kbDrawHorizLine(rp, col1, col2, thickness)"),
        Paragraphs({QStringLiteral("This SUB draws a horizontal line from rp,col1 to rp,col2."),
                    QStringLiteral("You specify the thickness in pixels."),
                    QStringLiteral("The line is \\rwhite\\z.")}),
        ExampleBox{22, 5.5f},
        Lines({QStringLiteral("kbDrawHorizLine 19, 27, 37, 1") + cr,
               QStringLiteral("kbDrawHorizLine 21, 27, 37, 2")}),
        [] {
            kbDrawHorizLine(19, 27, 37, 1);
            kbDrawHorizLine(21, 27, 37, 2);
        },
    });

    p.push_back({
        QStringLiteral("kbDrawHorizLineWithColor"),
        QStringLiteral("Sub kbDrawHorizLineWithColor(rp, col1, col2, thickness, colr&)"),
        Paragraphs({QStringLiteral("This SUB draws a horizontal line from rp,col1 to rp,col2, in "
                                   "the color specified."),
                    QStringLiteral("You specify the thickness in pixels.")}),
        kLoopExampleBox,
        Lines({QStringLiteral("kbDrawHorizLineWithColor 19, 27, 37, 1, vbCyan") + cr,
               QStringLiteral("kbDrawHorizLineWithColor 21, 27, 37, 2, vbYellow")}),
        [] {
            kbDrawHorizLineWithColor(19, 27, 37, 1, vbCyan);
            kbDrawHorizLineWithColor(21, 27, 37, 2, vbYellow);
        },
    });

    p.push_back({
        QStringLiteral("kbDrawPoly"),
        QStringLiteral("Sub kbDrawPoly(np, colr&)"),
        Paragraphs({QStringLiteral("This SUB draws a polygon of \\bnp\\z sides in the color "
                                   "specified."),
                    QStringLiteral("Before calling this SUB, you put the (rp,cp) coordinates of "
                                   "each corner in global array gPoly(-,-)."),
                    QStringLiteral("The thickness of the sides is always 1 pixel.  Some day i "
                                   "may add a thickness parameter.")}),
        ExampleBox{25, 5.5f},
        Lines(kTriangleListing),
        [] {
            // Stored on each visit, not once, since gPoly is global and another drawing may have
            // overwritten it. The count 3 passed next has to match the corners stored.
            StoreTriangle();
            kbDrawPoly(3, vbYellow);
        },
    });

    p.push_back({
        QStringLiteral("kbDrawRay"),
        QStringLiteral("Sub kbDrawRay(RayDir, rp1, cp1, rp2, cp2, endpt)"),
        Paragraphs({QStringLiteral("This SUB draws a ray from (rp1,cp1) to (rp2,cp2), with an "
                                   "arrowhead at (rp2,cp2)."),
                    QStringLiteral("\\rRayDir\\z specifies direction."),
                    QStringLiteral("You can't specify the thickness or the color of the line, "
                                   "and the arrowheads don't look very good."),
                    kNotUsed}),
        ExampleBox{23, 5.5f},
        Lines({QStringLiteral("kbDrawRay 5, 19, 32, 21, 35, 2")}),
        [] { kbDrawRay(5, 19, 32, 21, 35, 2); },
    });

    p.push_back({
        QStringLiteral("kbDrawRayLabel"),
        QStringLiteral("Sub kbDrawRayLabel(rp, cp, wd)"),
        Paragraphs({QStringLiteral("This SUB draws a ray symbol starting above the character in "
                                   "(rp,cp)."),
                    kNotUsed}),
        kLoopExampleBox,
        Lines({QStringLiteral("Locate 21, 25: kbPrint ") + AddQuotes(QStringLiteral("ab")) + cr,
               QStringLiteral("kbDrawRayLabel 21, 25, 2")}),
        [] {
            Locate(21, 25);
            kbPrint(QStringLiteral("ab"));
            kbDrawRayLabel(21, 25, 2);
        },
    });
}

// The rectangles with rounded corners and the vertical lines.
void AddRoundRectAndVerticalLinePages(std::vector<RoutinePage> &p)
{
    const QString cr = kNewLine;

    const QString roundRect = QStringLiteral("This SUB uses a WIN32 API to draw a rectangle with "
                                             "rounded corners.");
    p.push_back({
        QStringLiteral("kbDrawRoundRect"),
        QStringLiteral("Sub kbDrawRoundRect(rp1, cp1, rp2, cp2, drawwid%, colr1&)"),
        Paragraphs({roundRect,
                    QStringLiteral("You specify the upper left and lower right corners, the line "
                                   "thickness, and the color."),
                    QStringLiteral("How round the corners are is fixed inside the SUB.")}),
        kLoopExampleBox,
        Lines({QStringLiteral("kbDrawRoundRect 19, 23, 22, 35, 3, vbYellow")}),
        [] { kbDrawRoundRect(19, 23, 22, 35, 3, vbYellow); },
    });

    p.push_back({
        QStringLiteral("kbDrawRoundRectFilled"),
        QStringLiteral("Sub kbDrawRoundRectFilled(rp1, cp1, rp2, cp2, drawwid%, colr1&, colr2&)"),
        Paragraphs({roundRect, QStringLiteral("Then i use \\rSUB Paint2\\z to fill the inside.")}),
        kLoopExampleBox,
        Lines({QStringLiteral("kbDrawRoundRectFilled 19, 23, 22, 35, 3, vbRed, vbYellow")}),
        [] { kbDrawRoundRectFilled(19, 23, 22, 35, 3, vbRed, vbYellow); },
    });

    p.push_back({
        QStringLiteral("kbDrawVertLine"),
        QStringLiteral("Sub kbDrawVertLine(col, rp1, rp2, thickness)"),
        Paragraphs({QStringLiteral("This SUB draws a vertical line from rp1,col to rp2,col."),
                    QStringLiteral("You specify the thickness in pixels."),
                    QStringLiteral("The line is \\rwhite\\z.")}),
        kLoopExampleBox,
        Lines({QStringLiteral("kbDrawVertLine 28, 18, 22, 2") + cr,
               QStringLiteral("kbDrawVertLine 33, 19, 22, 3")}),
        [] {
            // The column comes first here and the rows after it, unlike kbDrawHorizLine, which
            // starts with its row: this is column 28 from row 18 to 22, 2 pixels thick.
            kbDrawVertLine(28, 18, 22, 2);
            kbDrawVertLine(33, 19, 22, 3);
        },
    });

    p.push_back({
        QStringLiteral("kbDrawVertLineWithColor"),
        QStringLiteral("Sub kbDrawVertLineWithColor(col, rp1, rp2, thickness, colr&)"),
        Paragraphs({QStringLiteral("This SUB draws a vertical line from rp1,col to rp2,col in "
                                   "the color specified."),
                    QStringLiteral("You specify the thickness in pixels.")}),
        kLoopExampleBox,
        Lines({QStringLiteral("kbDrawVertLineWithColor 28, 18, 22, 2, vbCyan") + cr,
               QStringLiteral("kbDrawVertLineWithColor 33, 19, 22, 3, vbYellow")}),
        [] {
            kbDrawVertLineWithColor(28, 18, 22, 2, vbCyan);
            kbDrawVertLineWithColor(33, 19, 22, 3, vbYellow);
        },
    });
}

// The integral sign and the fills.
void AddIntegralSignAndPaintPages(std::vector<RoutinePage> &p)
{
    const QString cr = kNewLine;

    p.push_back({
        QStringLiteral("kbIntegralSign"),
        QStringLiteral("Sub kbIntegralSign(rp, col, ht)"),
        Paragraphs({QStringLiteral("This SUB draws an integral sign."),
                    QStringLiteral("(rp,col) specifies the location of the middle of the "
                                   "integral sign.")}),
        kLoopExampleBox,
        Lines({QStringLiteral("Locate 20, 26: kbPrint ") + AddQuotes(QStringLiteral("xdx")),
               QStringLiteral("kbIntegralSign 20, 25, 1") + cr,
               QStringLiteral("Locate 20, 33: kbPrint ") + AddQuotes(QStringLiteral("x")) +
                   QStringLiteral(" + Chr$(145) + ") + AddQuotes(QStringLiteral("dx")),
               QStringLiteral("kbIntegralSign 20, 32, 3")}),
        [] {
            // Each integral sign stands one column left of its text: 25 before 26, and 32 before
            // 33. The heights 1 and 3 show the same sign small and tall.
            Locate(20, 26);
            kbPrint(QStringLiteral("xdx"));
            kbIntegralSign(20, 25, 1);
            Locate(20, 33);
            kbPrint(QStringLiteral("x") + QChar(145) + QStringLiteral("dx"));
            kbIntegralSign(20, 32, 3);
        },
    });

    const QString paintedUpTo = QStringLiteral("Painting goes outward until it hits a boundary "
                                               "with color \\rboundaryColor&\\z.");
    p.push_back({
        QStringLiteral("kbPaint"),
        QStringLiteral("Sub kbPaint(pixelRow, pixelCol, paintColor&, boundaryColor&)"),
        Paragraphs({QStringLiteral("This SUB paints a region that includes the point at "
                                   "(pixelRow,PixelCol).  The region is painted in color "
                                   "\\rpaintColor&\\z."),
                    paintedUpTo,
                    QStringLiteral("This SUB is inconvenient because you have to specify pixel "
                                   "coordinates.")}),
        ExampleBox{27, 5.5f},
        Lines(kTriangleListing + QStringList{QStringLiteral("kbPaint 335, 430, vbRed, vbYellow")}),
        [] {
            StoreTriangle();
            // The outline has to be drawn before the fill and in the colour passed as the
            // boundary: without a closed vbYellow edge the red would spread past the triangle.
            kbDrawPoly(3, vbYellow);
            // The listing's point lies outside the triangle on this window, and a fill from
            // there would paint over the whole window, title and list backdrop included, for the
            // rest of the topic. Fill from the triangle's middle instead, the pixel of the middle
            // of cell (20, 35), so that the page shows what its twin Paint2 page shows.
            kbPaint(467, 568, vbRed, vbYellow);
        },
    });

    p.push_back({
        QStringLiteral("Paint2"),
        QStringLiteral("Sub Paint2(rp, cp, paintColor&, boundaryColor&)"),
        Paragraphs({QStringLiteral("This SUB paints a region that includes the point at the "
                                   "center of the cell at (rp,cp).  The region is painted in "
                                   "\\rpaintColor&\\z."),
                    paintedUpTo,
                    QStringLiteral("Just like \\rSUB kbPaint\\z except you specify the point in "
                                   "(rp,cp) format.")}),
        ExampleBox{27, 5.5f},
        Lines(kTriangleListing + QStringList{QStringLiteral("Paint2 20, 35, vbRed, vbYellow")}),
        [] {
            // At row 20 the triangle reaches from its corner at column 31 to the opposite edge at
            // column 37, halfway between (19, 38) and (21, 36). Cell (20, 35) is therefore inside
            // it, and the fill stays within the yellow outline.
            StoreTriangle();
            kbDrawPoly(3, vbYellow);
            Paint2(20, 35, vbRed, vbYellow);
        },
    });

    // The program has no routine of this name: the page only describes it.
    p.push_back({
        QStringLiteral("PaintGraph"),
        QStringLiteral("Sub PaintGraph(ByVal indx, X, Y, color, boundary)"),
        Paragraphs({QStringLiteral("This SUB is a variation of SUB kbPaint.  It paints a region "
                                   "in picGraph2D().  "),
                    kNotUsed}),
        kLoopExampleBox,
        [] {},
        [] {},
    });
}

// The order of these calls, and of the pages inside them, is the order of the list. Bracket is
// page 0, kbDrawArrow1Segment page 3 and kbDrawArrowPointingLeftWithColor page 6, so an inserted
// page shifts the numbers after it.
std::vector<RoutinePage> MakeRoutinePages()
{
    std::vector<RoutinePage> p;
    AddBracketPages(p);
    AddArrowPages(p);
    AddShortArrowPages(p);
    AddBoxAndBulletPages(p);
    AddLinePolygonAndRayPages(p);
    AddRoundRectAndVerticalLinePages(p);
    AddIntegralSignAndPaintPages(p);
    return p;
}

// The table is built on the first call and then kept for the life of the program. The list names
// and the page loop both read this one copy, so a row number means the same page to both.
const std::vector<RoutinePage> &RoutinePages()
{
    static const std::vector<RoutinePage> pages = MakeRoutinePages();
    return pages;
}

// Fixes what the three panels have in common, such as font size 10, and leaves place, size and
// background to the caller. It only prepares; showing is a separate step.
void PrepareBox(int16_t box, float rp, float cp, float wd, float ht, int32_t back)
{
    picCommentBoxPrepare2(box, rp, cp, wd, ht, back, 0, 10, 0);
}

// Expects the declaration and description panels to be prepared already, with the example box at
// the loop's size. The example box gets its final size before the listing is printed, because the
// width decides where its lines wrap.
void DrawRoutinePage(const RoutinePage &page)
{
    picCommentBoxWordWrapIndent(kDeclarationPanel, page.declaration, 3);
    picCommentBoxWordWrap(kDescriptionPanel, page.description);
    if (page.example.width > 0) {
        PrepareBox(kExamplePanel, kExampleRow, kExampleCol, page.example.width, page.example.height,
                   kExampleBack);
        if (page.example.showAgain)
            picCommentBoxShow(kExamplePanel);
    }
    // Both are called without a test, so a page must supply a callable for each: an empty
    // std::function would throw std::bad_function_call. PaintGraph, which has nothing to print or
    // draw, gives two lambdas with empty bodies.
    page.listing();
    page.draws();
}

// Takes the names in table order with none left out, so row n of the list belongs to page n.
QStringList DrawingRoutineNames()
{
    QStringList names;
    for (const RoutinePage &page : RoutinePages())
        names << page.name;
    return names;
}

} // namespace

// Sets up the list once, then redraws the window for the chosen page after every wait. The loop
// has no exit of its own, so control leaves only when a call inside it, such as the wait, does not
// come back normally.
void DrawingRoutines(DocumentationPages &pages)
{
    pages.LessonNewScreen();
    pages.Title(QStringLiteral("Drawing in the lesson window"));
    kbPrint();

    // The list ends at column 20 (0.5 + 19.5) and row 14 (5 + 9), which leaves the description
    // panel its place at column 20.7 and the declaration panel its place at row 14.7.
    float rp = 5, cp = 0.5f, wd = 19.5f, ht = 9;
    lstDrawingSubsPrepare(rp, cp, wd, ht);
    QListWidget &list = *frmPR->lstDrawingSubs;
    // A restart from the section bar keeps the lesson window, and with it the list: start it
    // afresh so that every name is listed once and each one draws its page.
    list.clear();
    list.addItems(DrawingRoutineNames());
    list.setCurrentRow(0);
    lstDrawingSubsShow();
    // Matches the row just selected. The index is global and may still hold the choice of an
    // earlier run, which would open the wrong page first.
    gDrawingSubIndex = 0;

    const std::vector<RoutinePage> &routinePages = RoutinePages();
    for (;;) {
        // The lower part of the window holds the last page's demonstration.
        kbDrawBoxFilled(14, 1, 23, 40, vbBlue);
        PrepareBox(kDeclarationPanel, 14.7f, 0.5f, 40.2f, 3, kDeclarationBack);
        picCommentBoxShow(kDeclarationPanel);
        PrepareBox(kDescriptionPanel, 5, 20.7f, 20, 9.2f, kDescriptionBack);
        picCommentBoxShow(kDescriptionPanel);
        // Back to 20 by 5.5 each time: the page before may have left the box up to 27 wide.
        PrepareBox(kExamplePanel, kExampleRow, kExampleCol, 20, 5.5f, kExampleBack);
        picCommentBoxShow(kExamplePanel);
        // An index outside the table leaves the panels empty instead of reading past the pages.
        // The cast to int keeps both sides of the comparison signed.
        if (gDrawingSubIndex >= 0 && gDrawingSubIndex < static_cast<int>(routinePages.size()))
            DrawRoutinePage(routinePages[gDrawingSubIndex]);
        // The index is read afresh after this wait, so a new choice in the list is drawn on the
        // next pass, and with no new choice the same page is drawn again.
        pages.LessonContinue();
    }
}

} // namespace DocumentationTopics
