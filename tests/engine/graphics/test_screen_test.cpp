// One lesson screen with every kind of mark on it, checked at its key pixels and saved as a
// picture for a person to look at.

#include "drawing_fixture.h"
#include "support/test_paths.h"

#include "engine/boxes/nice_heading.h"
#include "engine/graphics/arrows.h"
#include "engine/graphics/cell_drawing.h"
#include "engine/graphics/marks.h"
#include "platform/random.h"

#include <QDir>

namespace
{

constexpr int32_t kYellow = pf::vbYellow;

void DrawTestScreen()
{
    PrintNiceHeading(0, QStringLiteral("Marks and shapes"), 2, -1, QString(), -1, 0, 22,
                     pf::vbWhite, pf::vbRed, 2, 0);

    kbDrawBox(4, 1, 5, 6, kYellow, 2);
    kbDrawBoxFilled(4, 8, 5, 12, pf::vbRed);
    DrawBoxBeveled(4, 14, 5, 18, pf::vbCyan);
    Locate(4, 21);
    kbPrint(QStringLiteral("inverse"));
    kbDrawBoxInverse(4, 21, 4, 27);

    kbDrawHorizLine(7, 1, 10, 2);
    kbDrawHorizLineWithColor(7, 12, 20, 3, pf::vbGreen);
    kbDrawVertLineWithColor(23, 6, 9, 3, pf::vbMagenta);
    kbDrawDiagonalLineWithColor(6, 26, 9, 32, 2, kYellow);

    Locate(10, 2);
    kbPrint(QStringLiteral("x + y"));
    Bracket(11, 2, 5, 2); // under the text of row 10
    Locate(11, 11);
    kbPrint(QStringLiteral("a+b"));
    Bracket2(11, 10, 3, 0.4f, QStringLiteral("L"), kYellow);
    Bracket2(11, 14, 3, 0.4f, QStringLiteral("R"), kYellow);
    kbDrawArrowPointingRightWithColor(11, 20, kYellow);
    kbDrawArrowPointingLeftWithColor(11, 24, pf::vbCyan);

    kbDrawArrow1Segment(13, 2, 13, 10, pf::vbRed, QStringLiteral("NA"), QStringLiteral("A"));
    kbDrawArrow2Segment(14, 13, 17, 20, pf::vbGreen, QStringLiteral("A"), QStringLiteral("A"),
                        QStringLiteral("H"));
    kbDrawArrow3Segment(14, 24, 14, 28, 18, 28, 18, 33, pf::vbCyan, QStringLiteral("NA"),
                        QStringLiteral("A"));

    kbDrawBullet(19, 2, pf::vbCyan);
    kbDrawBullet(19, 4, kYellow, 6);
    kbDrawBullet(19, 6, pf::vbRed, 7);

    kbIntegralSign(20, 9, 1);
    Locate(20, 10);
    kbPrint(QStringLiteral("xdx"));
    Locate(20, 14);
    kbPrint(QStringLiteral("AB"));
    kbDrawArcLabel(20, 14, 2);
    Locate(22, 14);
    kbPrint(QStringLiteral("CD"));
    kbDrawRayLabel(22, 14, 2);
    kbDrawRay(5, 19, 17, 21, 20, 2);

    kbDrawRoundRect(21, 23, 23, 28, 2, kYellow);
    kbDrawRoundRectFilled(21, 30, 23, 34, 1, pf::vbRed, kYellow);

    gPoly(1, 1) = 15;
    gPoly(1, 2) = 38;
    gPoly(2, 1) = 17;
    gPoly(2, 2) = 35;
    gPoly(3, 1) = 17;
    gPoly(3, 2) = 40;
    kbDrawPoly(3, kYellow);
    Paint2(16, 38, pf::vbRed, kYellow);

    pf::Randomize(3);
    kbDrawRandomDots(8, 36, 12, 40, pf::vbWhite, 1, -1, pf::vbWhite, 300);
}

TEST_F(DrawingTest, ScreenWithEveryMark)
{
    frmPR->show();
    DrawTestScreen();
    const QImage &img = image();

    EXPECT_EQ(At(img, 16, 55), kYellow);    // outer corner of the two-pixel box
    EXPECT_EQ(At(img, 17, 56), kYellow);    // its inner outline
    EXPECT_EQ(At(img, 18, 57), pf::vbBlue); // and nothing inside
    EXPECT_EQ(At(img, 128, 59), pf::vbRed); // the filled box's corner
    EXPECT_EQ(At(img, 127, 59), pf::vbBlue);
    EXPECT_EQ(At(img, 224, 55), pf::Rgb(132, 132, 132)); // bevel, upper left
    EXPECT_EQ(At(img, 303, 104), pf::vbWhite);           // bevel, lower right
    EXPECT_EQ(At(img, 448, 70), pf::vbWhite);            // inverse: the blue margin now white
    EXPECT_EQ(At(img, 16, 142), pf::vbWhite);            // plain line in the white foreground
    EXPECT_EQ(At(img, 200, 143), pf::vbGreen);           // coloured line
    EXPECT_EQ(At(img, 377, 150), pf::vbMagenta);         // vertical line
    EXPECT_EQ(At(img, 32, 234), pf::vbWhite);            // bracket tick under "x + y"
    EXPECT_EQ(At(img, 165, 240), kYellow);               // the opening bracket's upright
    EXPECT_EQ(At(img, 167, 296), pf::vbRed);             // arrow tip at the centre of (13, 10)
    EXPECT_EQ(At(img, 40, 444), pf::vbCyan);             // bullet centre (40, 444.5 -> 444)
    EXPECT_EQ(At(img, 152, 470), pf::vbWhite);           // integral stem
    EXPECT_EQ(At(img, 520, 515), kYellow);               // inside the filled rounded box
    EXPECT_EQ(At(img, 616, 367), pf::vbRed);             // the painted triangle
    EXPECT_EQ(At(img, 560, 367), pf::vbBlue);            // and not beyond it
    EXPECT_GT(Count(img, pf::vbWhite, Box(576, 155, 655, 304)), 250); // dots and their border
    EXPECT_EQ(Count(img, pf::vbWhite, Box(656, 155, 671, 304)), 0);

    const QString dir = pf::test::OutputDir();
    QDir().mkpath(dir);
    EXPECT_TRUE(img.save(dir + QStringLiteral("/drawing_marks.png")));
}

} // namespace
