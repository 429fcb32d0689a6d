// Topic 11 of the documentation browser: the catalogue of drawing routines. Every entry of the
// list is clicked in the real list box; its page's boxes and live drawing are read back.

#include "devtools/browser_fixture.h"
#include "engine/graphics/marks.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_driver.h"
#include "lesson/lesson_state.h"
#include "platform/colors.h"
#include "platform/surface.h"
#include "shell/frm_menu.h"

#include <QListWidget>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace
{

using pf::vbBlue;
using pf::vbCyan;
using pf::vbRed;
using pf::vbWhite;
using pf::vbYellow;

constexpr int kEntries = 26;
const QString kTitle = QStringLiteral("Drawing in the lesson window");

// Clicks an entry of the list as the developer does: scrolled into view, then the mouse.
void ClickEntry(int index)
{
    QListWidget &list = *frmPR->lstDrawingSubs;
    QListWidgetItem *item = list.item(index);
    ASSERT_NE(item, nullptr) << index;
    list.scrollToItem(item);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(item).center());
}

// The middle of a lesson-window glyph cell, in pixels.
constexpr int CellX(double col)
{
    return static_cast<int>(16 * col + 8);
}
constexpr int CellY(double row)
{
    return static_cast<int>(25 * row - 29);
}

// What a page must show in an area of the lesson window's own picture (the boxes and the list
// are widgets over it): some pixel of the colour, none, or nothing but it.
struct Probe {
    enum Kind { Some, None, All } kind;
    QRect area;
    int32_t colour;
};
Probe At(int x, int y, int32_t colour)
{
    return {Probe::All, QRect(x, y, 1, 1), colour};
}
Probe Some(int x1, int y1, int x2, int y2, int32_t colour)
{
    return {Probe::Some, QRect(QPoint(x1, y1), QPoint(x2, y2)), colour};
}
Probe None(int x1, int y1, int x2, int y2, int32_t colour)
{
    return {Probe::None, QRect(QPoint(x1, y1), QPoint(x2, y2)), colour};
}
Probe Only(int x1, int y1, int x2, int y2, int32_t colour)
{
    return {Probe::All, QRect(QPoint(x1, y1), QPoint(x2, y2)), colour};
}

int CountIn(const QRect &area, int32_t colour)
{
    const QImage &image = frmPR->pnlLesson->image();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += pf::FromQRgb(image.pixel(x, y)) == colour;
    return n;
}

void ExpectProbe(const Probe &p)
{
    const int n = CountIn(p.area, p.colour);
    const int all = p.area.width() * p.area.height();
    std::ostringstream where;
    where << std::hex << "colour " << p.colour << std::dec << " in (" << p.area.left() << ", "
          << p.area.top() << ") to (" << p.area.right() << ", " << p.area.bottom() << "): " << n
          << " of " << all;
    switch (p.kind) {
    case Probe::Some:
        EXPECT_GT(n, 0) << where.str();
        break;
    case Probe::None:
        EXPECT_EQ(n, 0) << where.str();
        break;
    case Probe::All:
        EXPECT_EQ(n, all) << where.str();
        break;
    }
}

struct Entry {
    const char *name;
    const char *declaration;
    const char *description; // the start of box 2
    const char *listing;     // the start of box 3 ("" when it stays empty)
    int exampleWidth;        // box 3's width in cells
    std::vector<Probe> probes;
};

// The lower part of the window, rows 14 to 23, which every page erases before drawing.
const QRect kLowerPart(QPoint(16, 305), QPoint(655, 554));

class DrawingRoutinesTopic : public DocumentationBrowserTest
{
  protected:
    QString BoxText(int box) const { return Flat(transcript.text(*frmPR->picCommentBox(box))); }
    QString WindowText() const { return transcript.text(*frmPR->pnlLesson); }
};

TEST_F(DrawingRoutinesTopic, EveryEntryOfTheListDrawsItsPage)
{
    const int32_t white = pf::vbWhite;
    const std::vector<Entry> entries = {
        {"Bracket",
         "Sub Bracket(rp, cp, wd, th, Optional dir)",
         "This SUB prints a horizontal bracket. If dir=2 or is omitted",
         "Bracket 19, 28, 5, 2, 2 Bracket 21, 28, 6, 2, 1",
         20,
         {At(448, 435, white), At(527, 435, white), At(448, 482, white), At(470, 460, vbBlue)}},
        {"Bracket2",
         "Sub Bracket2(rp, cp, ht, wd, direc$)",
         "This SUB prints a vertical bracket.",
         "Bracket2 21, 28, 3, .4, \"L\" Bracket2 21, 34, 4, .8, \"R\"",
         20,
         {At(453, 500, white), At(455, 500, vbBlue), At(555, 500, white)}},
        {"kbDrawArcLabel",
         "Sub kbDrawArcLabel(rp, cp, wd)",
         "This SUB prints an arc symbol.",
         "Locate 20, 25: kbPrint \"ab\" kbDrawArcLabel 20, 25, 2",
         20,
         {Some(405, 449, 427, 452, white), Some(520, 449, 552, 452, white)}},
        {"kbDrawArrow1Segment",
         "Sub kbDrawArrow1Segment(rp1, cp1, rp2, cp2, colr&, startPointArrow$, endPointArrow$)",
         "This SUB draws a one-segment line.",
         "kbDrawArrow1Segment 18, 25, 23, 25, vbYellow, \"na\", \"a\"",
         20,
         {At(CellX(25), 480, vbYellow), At(CellX(29), 480, vbYellow), At(CellX(33), 480, vbYellow),
          At(CellX(37), 480, vbYellow),
          // Heads: at the bottom of the first, at the top of the second, on both ends of the
          // third, none on the fourth.
          At(CellX(25) - 3, 535, vbYellow), At(CellX(25) - 3, 432, vbBlue),
          At(CellX(29) - 3, 535, vbBlue), At(CellX(29) - 3, 432, vbYellow),
          At(CellX(33) - 3, 432, vbYellow), At(CellX(33) - 3, 535, vbYellow),
          At(CellX(37) - 3, 432, vbBlue), At(CellX(37) - 3, 535, vbBlue)}},
        {"kbDrawArrow2Segment",
         "Sub kbDrawArrow2Segment(rp1, cp1, rp2, cp2, colr&, startPointArrow$, endPointArrow$, "
         "direction$)",
         "This SUB draws a line with two segments.",
         "kbDrawArrow2Segment 22.5, 24, 18.5, 34, vbYellow, \"NA\", \"A\", \"V\"",
         20,
         {At(CellX(24), 500, vbYellow), At(CellX(29), 434, vbYellow), At(CellX(33), 534, vbCyan),
          At(CellX(38), 480, vbCyan)}},
        {"kbDrawArrow3Segment",
         "Sub kbDrawArrow3Segment(rp1, cp1, rp2, cp2, rp3, cp3, rp4, cp4, colr&, "
         "startPointArrow$, endPointArrow$)",
         "This SUB draws a line with three segments.",
         "kbDrawArrow3Segment 22, 23, 22, 26, 18, 26, 18, 32, vbYellow, \"NA\", \"A\"",
         20,
         {At(400, CellY(22), vbYellow), At(CellX(26), 470, vbYellow), At(470, CellY(18), vbYellow),
          At(CellX(34), 500, vbCyan), At(576, CellY(23), vbCyan), At(CellX(37), 500, vbCyan)}},
        {"kbDrawArrowPointingLeftWithColor",
         "Sub kbDrawArrowPointingLeftWithColor(rp, col, colr&, Optional length)",
         "This SUB draws a left pointing arrow.",
         "kbDrawArrowPointingLeftWithColor 19, 31, vbYellow, 5",
         27,
         // The head in column 31, the tail into column 35 (length 5) or 32 (the default 2).
         {Only(501, 444, 570, 444, vbYellow), At(572, 444, vbBlue),
          Only(501, 494, 522, 494, vbCyan), At(524, 494, vbBlue)}},
        {"kbDrawArrowPointingRightWithColor",
         "Sub kbDrawArrowPointingRightWithColor(rp, col, colr&, Optional length)",
         "This SUB draws a right pointing arrow.",
         "kbDrawArrowPointingRightWithColor 19, 36, vbYellow, 5",
         27,
         {Only(517, 444, 586, 444, vbYellow), At(515, 444, vbBlue),
          Only(565, 494, 586, 494, vbCyan), At(563, 494, vbBlue)}},
        {"kbDrawBox",
         "Sub kbDrawBox(rp1, cp1, rp2, cp2, colr, thickness)",
         "This SUB draws a rectangle.",
         "kbDrawBox 19.5, 22, 21.5, 28, vbCyan, 1",
         20,
         {Some(340, 430, 470, 520, vbCyan), At(400, 480, vbBlue),
          Some(505, 420, 600, 560, vbYellow), At(560, 480, vbBlue)}},
        {"kbDrawBoxFilled",
         "Sub kbDrawBoxFilled(rp1, cp1, rp2, cp2, colr)",
         "This SUB draws a rectangle filled with the color specified.",
         "kbDrawBoxFilled 19.5, 22, 21.5, 28, vbCyan",
         20,
         {At(400, 480, vbCyan), At(560, 480, vbYellow)}},
        {"kbDrawBoxInverse",
         "Sub kbDrawBoxInverse(rp1, cp1, rp2, cp2)",
         "This SUB draws the inverse for a rectangular area.",
         "kbDrawBoxInverse 18, 25, 19, 38",
         23,
         // Blue on white over the text's cells, the second box a tenth of a cell wider.
         {Only(400, 432, 624, 432, white), At(399, 432, vbBlue), At(625, 432, vbBlue),
          Only(398, 470, 626, 470, white), At(397, 470, vbBlue), At(627, 470, vbBlue)}},
        {"kbDrawBullet",
         "Sub kbDrawBullet(rp, cp, colr, Optional radius)",
         "This SUB draws a bullet like you might use in itemizing things.",
         "kbDrawBullet 20, 30, vbCyan",
         25,
         // The previous page's white is erased; three discs of radius 6 (the default), 6 and 7.
         {Only(400, 432, 624, 432, vbBlue), At(488, 470, vbCyan), At(494, 470, vbCyan),
          At(496, 470, vbBlue), At(536, 470, vbYellow), At(542, 470, vbYellow),
          At(544, 470, vbBlue), At(584, 470, vbRed), At(591, 470, vbRed), At(593, 470, vbBlue)}},
        {"kbDrawDiagonalLineWithColor",
         "Sub kbDrawDiagonalLineWithColor(rp1, col1, rp2, col2, thickness, colr&)",
         "This SUB draws a diagonal line from rp1,cp1 to rp2,cp2.",
         "kbDrawDiagonalLineWithColor 19, 28, 23, 31, 1, vbRed",
         25,
         {Some(477, 489, 483, 496, vbRed), Some(525, 489, 531, 496, vbCyan),
          Some(573, 489, 579, 496, vbYellow)}},
        {"kbDrawHorizLine",
         "Sub kbDrawHorizLine(rp, col1, col2, thickness)",
         "This SUB draws a horizontal line from rp,col1 to rp,col2.",
         "kbDrawHorizLine 19, 27, 37, 1",
         22,
         {Some(432, 440, 607, 446, white), Some(432, 490, 607, 496, white)}},
        {"kbDrawHorizLineWithColor",
         "Sub kbDrawHorizLineWithColor(rp, col1, col2, thickness, colr&)",
         "This SUB draws a horizontal line from rp,col1 to rp,col2,",
         "kbDrawHorizLineWithColor 19, 27, 37,",
         20,
         {Some(432, 440, 607, 446, vbCyan), Some(432, 490, 607, 496, vbYellow)}},
        {"kbDrawPoly",
         "Sub kbDrawPoly(np, colr&)",
         "This SUB draws a polygon of np sides in the color specified.",
         "gPoly(1, 1) = 19: gPoly(1, 2) = 38",
         25,
         {At(616, 442, vbYellow), At(504, 468, vbYellow), At(584, 492, vbYellow),
          At(568, 467, vbBlue)}},
        {"kbDrawRay",
         "Sub kbDrawRay(RayDir, rp1, cp1, rp2, cp2, endpt)",
         "This SUB draws a ray from (rp1,cp1) to (rp2,cp2),",
         "kbDrawRay 5, 19, 32, 21, 35, 2",
         23,
         // The line from the middle of (19, 32), and the head character in (21, 35).
         {At(520, 446, white), Some(560, 480, 575, 505, white)}},
        {"kbDrawRayLabel",
         "Sub kbDrawRayLabel(rp, cp, wd)",
         "This SUB draws a ray symbol starting above the character in (rp,cp).",
         "Locate 21, 25: kbPrint \"ab\"",
         20,
         {Only(397, 476, 418, 476, white), At(419, 476, vbBlue)}},
        {"kbDrawRoundRect",
         "Sub kbDrawRoundRect(rp1, cp1, rp2, cp2, drawwid%, colr1&)",
         "This SUB uses a WIN32 API to draw a rectangle with rounded corners.",
         "kbDrawRoundRect 19, 23, 22, 35, 3, vbYellow",
         20,
         {At(470, 431, vbYellow), At(470, 432, vbBlue), At(470, 480, vbBlue),
          At(367, 429, vbBlue)}},
        {"kbDrawRoundRectFilled",
         "Sub kbDrawRoundRectFilled(rp1, cp1, rp2, cp2, drawwid%, colr1&, colr2&)",
         "This SUB uses a WIN32 API to draw a rectangle with rounded corners.",
         "kbDrawRoundRectFilled 19, 23, 22, 35,",
         20,
         {At(470, 430, vbRed), At(470, 480, vbYellow)}},
        {"kbDrawVertLine",
         "Sub kbDrawVertLine(col, rp1, rp2, thickness)",
         "This SUB draws a vertical line from rp1,col to rp2,col.",
         "kbDrawVertLine 28, 18, 22, 2",
         20,
         {Only(456, 420, 457, 520, white), At(458, 480, vbBlue), Only(536, 440, 538, 520, white),
          At(539, 480, vbBlue)}},
        {"kbDrawVertLineWithColor",
         "Sub kbDrawVertLineWithColor(col, rp1, rp2, thickness, colr&)",
         "This SUB draws a vertical line from rp1,col to rp2,col",
         "kbDrawVertLineWithColor 28, 18, 22, 2, vbCyan",
         20,
         {Only(456, 420, 457, 520, vbCyan), Only(536, 440, 538, 520, vbYellow)}},
        {"kbIntegralSign",
         "Sub kbIntegralSign(rp, col, ht)",
         "This SUB draws an integral sign.",
         "Locate 20, 26: kbPrint \"xdx\" kbIntegralSign 20, 25, 1",
         20,
         // Height 1 at column 25, height 3 (24 pixels longer at each end) at column 32.
         {Only(408, 453, 409, 482, white), At(408, 432, vbBlue), Only(520, 429, 521, 506, white)}},
        {"kbPaint",
         "Sub kbPaint(pixelRow, pixelCol, paintColor&, boundaryColor&)",
         "This SUB paints a region that includes the point at (pixelRow,PixelCol).",
         "gPoly(1, 1) = 19: gPoly(1, 2) = 38",
         27,
         // The triangle is filled; the rest of the window, its title too, keeps its colours.
         {At(568, 467, vbRed), At(616, 442, vbYellow), At(300, 480, vbBlue), At(430, 335, vbBlue),
          Some(16, 30, 463, 55, white), None(0, 0, 655, 441, vbRed),
          None(0, 493, 655, 554, vbRed)}},
        {"Paint2",
         "Sub Paint2(rp, cp, paintColor&, boundaryColor&)",
         "This SUB paints a region that includes the point at the center of the cell at (rp,cp).",
         "gPoly(1, 1) = 19: gPoly(1, 2) = 38",
         27,
         {At(568, 467, vbRed), At(530, 468, vbRed), At(616, 442, vbYellow), At(300, 480, vbBlue),
          At(620, 467, vbBlue)}},
        {"PaintGraph",
         "Sub PaintGraph(ByVal indx, X, Y, color, boundary)",
         "This SUB is a variation of SUB kbPaint.  It paints a region in picGraph2D().",
         "",
         20,
         {Only(kLowerPart.left(), kLowerPart.top(), kLowerPart.right(), kLowerPart.bottom(),
               vbBlue)}},
    };
    ASSERT_EQ(static_cast<int>(entries.size()), kEntries);

    // Wait 0 shows the first page before any click; CONTINUE at wait 0 draws it again. From
    // wait 1 on, each wait clicks the next entry, so wait n shows entry n - 1.
    QImage firstPage;
    const TopicRun run = RunTopic(
        QStringLiteral("11"), QStringLiteral("documentation-topic11-wait"),
        [&](int n) {
            const int index = std::max(0, n - 1);
            if (index >= kEntries)
                return;
            const Entry &e = entries[index];
            SCOPED_TRACE(e.name);
            QListWidget &list = *frmPR->lstDrawingSubs;
            EXPECT_TRUE(list.isVisible());
            ASSERT_EQ(list.count(), kEntries);
            EXPECT_EQ(list.item(index)->text(), QString::fromLatin1(e.name));
            EXPECT_EQ(list.currentRow(), index);
            EXPECT_EQ(gDrawingSubIndex, index);
            EXPECT_TRUE(WindowText().startsWith(kTitle)) << WindowText().toStdString();
            EXPECT_EQ(BoxText(1), QString::fromLatin1(e.declaration));
            EXPECT_TRUE(BoxText(2).startsWith(QString::fromLatin1(e.description)))
                << BoxText(2).toStdString();
            if (*e.listing)
                EXPECT_TRUE(BoxText(3).startsWith(QString::fromLatin1(e.listing)))
                    << BoxText(3).toStdString();
            else
                EXPECT_EQ(BoxText(3), QString());
            for (int box = 1; box <= 3; ++box)
                EXPECT_TRUE(frmPR->picCommentBox(box)->isVisible()) << box;
            EXPECT_EQ(frmPR->picCommentBox(3)->width(), e.exampleWidth * 16);
            for (const Probe &p : e.probes)
                ExpectProbe(p);
            if (n == 0) {
                firstPage = frmPR->pnlLesson->image().copy();
                return; // the fixture clicks CONTINUE
            }
            if (n == 1) { // CONTINUE drew the same page again, over itself
                EXPECT_EQ(frmPR->pnlLesson->image(), firstPage);
            }
            SaveScreenshot(
                QStringLiteral("documentation-topic11-page-%1").arg(index, 2, 10, QChar('0')));
            if (index + 1 < kEntries)
                ClickEntry(index + 1);
        },
        /*leaveAtWait=*/kEntries);
    EXPECT_EQ(run.waits, kEntries + 1);
    // Return to Menu on the last page leaves the browser, not only the topic.
    EXPECT_FALSE(run.menuAgain);
    EXPECT_TRUE(run.backAtMainMenu);
}

// The arrow keys move the list's highlight, and the page follows it: what a key draws is what a
// click on the same entry draws, pixel for pixel (the window's picture and the three boxes).
TEST_F(DrawingRoutinesTopic, ArrowKeysDrawThePageAClickDraws)
{
    struct Page {
        QImage window;
        QImage boxes[3];
        bool operator==(const Page &o) const
        {
            return window == o.window && boxes[0] == o.boxes[0] && boxes[1] == o.boxes[1] &&
                   boxes[2] == o.boxes[2];
        }
    };
    const auto page = [] {
        Page p;
        p.window = frmPR->pnlLesson->image().copy();
        for (int box = 1; box <= 3; ++box)
            p.boxes[box - 1] = frmPR->picCommentBox(box)->grab().toImage();
        return p;
    };
    const auto press = [](Qt::Key key) {
        QListWidget &list = *frmPR->lstDrawingSubs;
        list.setFocus();
        QTest::keyClick(&list, key);
    };
    Page bracketAtStart, byKey, byClick, backByKey;
    const TopicRun run = RunTopic(
        QStringLiteral("11"), QStringLiteral("documentation-topic11-keys"),
        [&](int n) {
            QListWidget &list = *frmPR->lstDrawingSubs;
            switch (n) {
            case 0: // Bracket, shown on entering
                bracketAtStart = page();
                press(Qt::Key_Down);
                break;
            case 1: // Bracket2, chosen by the key
                EXPECT_EQ(list.currentRow(), 1);
                EXPECT_EQ(gDrawingSubIndex, 1);
                EXPECT_EQ(BoxText(1), QStringLiteral("Sub Bracket2(rp, cp, ht, wd, direc$)"));
                byKey = page();
                ClickEntry(0);
                break;
            case 2:
                ClickEntry(1);
                break;
            case 3: // Bracket2, chosen by a click
                byClick = page();
                press(Qt::Key_Up);
                break;
            case 4: // Bracket again, by the key
                EXPECT_EQ(list.currentRow(), 0);
                EXPECT_EQ(gDrawingSubIndex, 0);
                backByKey = page();
                break;
            }
        },
        /*leaveAtWait=*/4);
    EXPECT_EQ(run.waits, 5);
    EXPECT_FALSE(byKey.window.isNull());
    EXPECT_TRUE(byKey == byClick);
    EXPECT_FALSE(byKey == bracketAtStart);
    EXPECT_TRUE(backByKey == bracketAtStart);
}

TEST_F(DrawingRoutinesTopic, EnteredAgainAfterASectionRestartTheListNamesEachRoutineOnce)
{
    // A section-bar click restarts the browser at its menu with the lesson window still loaded;
    // entering the topic again must not list the names a second time.
    BrowserQuestions questions;
    questions.inputs = {QStringLiteral("11"), QStringLiteral("11")};
    QListWidget *firstList = nullptr;
    driver.onContinue = [&](int n) {
        QListWidget &list = *frmPR->lstDrawingSubs;
        switch (n) {
        case 0:
            firstList = &list;
            ClickEntry(5);
            break;
        case 1:
            EXPECT_EQ(gDrawingSubIndex, 5);
            LessonDriver::clickSection(1);
            break;
        case 2:
            EXPECT_EQ(&list, firstList) << "the lesson window was loaded afresh";
            EXPECT_EQ(list.count(), kEntries);
            EXPECT_EQ(list.currentRow(), 0);
            EXPECT_EQ(gDrawingSubIndex, 0);
            EXPECT_EQ(BoxText(1), QStringLiteral("Sub Bracket(rp, cp, wd, th, Optional dir)"));
            ClickEntry(kEntries - 1);
            break;
        case 3:
            EXPECT_EQ(gDrawingSubIndex, kEntries - 1);
            EXPECT_EQ(BoxText(1),
                      QStringLiteral("Sub PaintGraph(ByVal indx, X, Y, color, boundary)"));
            LessonDriver::clickNavigate(3); // Return to Menu
            break;
        default:
            ADD_FAILURE() << "wait " << n;
            LessonDriver::clickNavigate(3);
        }
    };
    PressDocumentationKey();
    EXPECT_EQ(driver.continueWaits(), 4);
    ASSERT_EQ(questions.seen.size(), 2u);
    EXPECT_TRUE(questions.seen[1].menuShown);
    EXPECT_TRUE(frmMenu->isVisible());
}

} // namespace
