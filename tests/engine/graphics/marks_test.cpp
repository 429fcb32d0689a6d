#include "drawing_fixture.h"

#include "engine/graphics/marks.h"
#include "engine/text/text_state.h"
#include "platform/fatal.h"
#include "platform/random.h"

namespace
{

constexpr int32_t kYellow = pf::vbYellow;

TEST_F(DrawingTest, IntegralSignStemAndHooks)
{
    panel().setForeColor(kYellow);
    panel().setDrawWidth(1);
    kbIntegralSign(20, 25, 1);
    EXPECT_EQ(Count(image(), kYellow, Box(408, 453, 409, 482)), 2 * 30); // the stem
    for (const QPoint p : {QPoint(409, 451), QPoint(412, 451), QPoint(413, 453), QPoint(407, 484),
                           QPoint(404, 484), QPoint(403, 482)})
        EXPECT_EQ(At(image(), p.x(), p.y()), kYellow) << p.x() << "," << p.y();
    EXPECT_EQ(At(image(), 415, 451), pf::vbBlue);
    EXPECT_EQ(panel().DrawWidth(), 1);

    panel().Cls();
    panel().setDrawWidth(2);
    kbIntegralSign(20, 25, 3);
    EXPECT_EQ(Count(image(), kYellow, Box(408, 429, 409, 506)), 2 * 78);
    EXPECT_EQ(panel().DrawWidth(), 2);
}

TEST_F(DrawingTest, ArcLabelsRiseFivePixelsAboveTheRow)
{
    panel().setForeColor(kYellow);
    kbDrawArcLabel(20, 25, 2); // centre (416, 472), radius 22
    QRect r = Extent(image(), kYellow);
    EXPECT_NEAR(r.top(), 450, 1);
    EXPECT_NEAR((r.left() + r.right()) / 2.0, 416, 1);
    EXPECT_NEAR(r.width(), 28, 2);
    EXPECT_NEAR(r.bottom(), 455, 2); // its ends lie near the top of the row

    panel().Cls();
    kbDrawArcLabel(20, 32, 3); // centre (536, 492), radius 42
    r = Extent(image(), kYellow);
    EXPECT_NEAR(r.top(), 450, 1);
    EXPECT_NEAR((r.left() + r.right()) / 2.0, 536, 1);
    EXPECT_NEAR(r.width(), 44, 2);
    EXPECT_EQ(panel().DrawWidth(), 1);

    EXPECT_EXIT(kbDrawArcLabel(20, 25, 4), ::testing::ExitedWithCode(pf::kFatalExitCode), "");
}

TEST_F(DrawingTest, RoundRectanglesCoverTheCellsAndResetPenAndColour)
{
    SetColor(pf::vbGreen);
    kbDrawRoundRect(19, 23, 22, 35, 3, kYellow);
    // (368, 430, 575, 529) with the right and bottom edges left out; a 3-pixel pen centred on
    // the outline reaches one pixel beyond it.
    EXPECT_EQ(Extent(image(), kYellow), Box(367, 429, 575, 529));
    EXPECT_EQ(At(image(), 470, 480), pf::vbBlue); // the inside keeps its pixels
    EXPECT_EQ(At(image(), 367, 429), pf::vbBlue); // a rounded corner
    EXPECT_EQ(At(image(), 470, 431), kYellow);
    EXPECT_EQ(At(image(), 470, 432), pf::vbBlue);
    EXPECT_EQ(panel().DrawWidth(), 1);
    EXPECT_EQ(panel().ForeColor(), pf::vbGreen);

    panel().Cls();
    kbDrawRoundRectFilled(19, 23, 22, 35, 3, pf::vbRed, kYellow);
    EXPECT_EQ(Extent(image(), pf::vbRed), Box(367, 429, 575, 529));
    EXPECT_EQ(Extent(image(), kYellow), Box(370, 432, 572, 526));
    EXPECT_EQ(At(image(), 470, 480), kYellow);

    panel().Cls();
    kbDrawRoundRectFilled(2.3, 1, 2.6, 10, 1, 0xFFFF80, 0xFFFF80, 5);
    EXPECT_EQ(Extent(image(), 0xFFFF80), Box(16, 12, 174, 43));
    EXPECT_EQ(At(image(), 16, 12), pf::vbBlue);
    EXPECT_EQ(At(image(), 18, 12), 0xFFFF80);
}

TEST_F(DrawingTest, PolygonJoinsCellCentresAndFillsStayInsideTheirBorder)
{
    gPoly(1, 1) = 19;
    gPoly(1, 2) = 38;
    gPoly(2, 1) = 20;
    gPoly(2, 2) = 31;
    gPoly(3, 1) = 21;
    gPoly(3, 2) = 36;
    kbDrawPoly(3, kYellow);
    EXPECT_EQ(Extent(image(), kYellow), Box(504, 442, 616, 492));
    for (const QPoint p : {QPoint(616, 442), QPoint(504, 468), QPoint(584, 492)})
        EXPECT_EQ(At(image(), p.x(), p.y()), kYellow);

    const QImage outline = image().copy();
    Paint2(20, 35, pf::vbRed, kYellow); // seeds at (568, 467)
    EXPECT_EQ(At(image(), 568, 467), pf::vbRed);
    const QRect red = Extent(image(), pf::vbRed);
    EXPECT_TRUE(Box(505, 443, 615, 491).contains(red)) << red.x() << "," << red.y();
    EXPECT_EQ(Count(image(), kYellow), Count(outline, kYellow));
    EXPECT_EQ(At(image(), 300, 300), pf::vbBlue);

    // From a pixel outside the triangle the fill runs over the rest of the window.
    panel().Cls();
    kbDrawPoly(3, kYellow);
    kbPaint(335, 430, pf::vbRed, kYellow);
    EXPECT_EQ(At(image(), 430, 335), pf::vbRed);
    EXPECT_EQ(At(image(), 0, 0), pf::vbRed);
    EXPECT_EQ(At(image(), 568, 467), pf::vbBlue);
    // A seed on the border colour paints nothing.
    const QImage before = image().copy();
    kbPaint(442, 616, pf::vbGreen, kYellow);
    EXPECT_EQ(image(), before);
}

TEST_F(DrawingTest, PolygonNeedsThreeToTenCorners)
{
    EXPECT_EXIT(kbDrawPoly(2, kYellow), ::testing::ExitedWithCode(pf::kFatalExitCode), "");
    EXPECT_DEATH(
        {
            pf::test::ScriptedQuestions questions;
            questions.expectMessage(QStringLiteral("Subscript out of range"));
            kbDrawPoly(11, kYellow);
        },
        "");
}

TEST_F(DrawingTest, RandomDotsStayInTheirBoxOnTheChosenSurface)
{
    pf::Randomize(7);
    kbDrawRandomDots(10.5f, 30.1f, 15, 30.5f, kYellow, 1, 0, pf::vbWhite, 500);
    // The strip from row 10.5 to 15, columns 30.1 to 30.5: x 481.6 -> 482 to 503, y 217.5 ->
    // 218 to 354.
    const QRect r = Extent(image(), pf::vbWhite);
    EXPECT_TRUE(Box(482, 218, 503, 354).contains(r));
    EXPECT_GT(Count(image(), pf::vbWhite), 400);
    EXPECT_TRUE(Extent(image(), kYellow).isNull()); // no border without the flag

    // Corners given the wrong way round, into the comment box, with a border: the inset box of
    // (3, 4) to (1, 1) runs from (52, 52) back to (15, 26).
    gDrawTarget = kCommentBox;
    kbDrawRandomDots(3, 4, 1, 1, pf::vbRed, 2, -1, pf::vbBlue, 300);
    EXPECT_EQ(gDrawTarget, 0);
    EXPECT_EQ(Extent(comment->image(), pf::vbRed), Box(15, 26, 52, 52));
    EXPECT_GT(Count(comment->image(), pf::vbBlue), 0);
    EXPECT_TRUE(Box(15, 26, 52, 52).contains(Extent(comment->image(), pf::vbBlue)));

    gDrawTarget = -1;
    kbDrawRandomDots(1, 1, 2, 2, kYellow, 1, 0, pf::vbRed, 0);
    EXPECT_EQ(gDrawTarget, 0);
    EXPECT_TRUE(Extent(wiper->image(), pf::vbRed).isNull());
}

TEST_F(DrawingTest, RayDrawsAHeadCharacterAndAThinLine)
{
    panel().setForeColor(kYellow);
    kbDrawRay(5, 19, 32, 21, 35, 2);
    EXPECT_TRUE(cellHas(21, 35, kYellow)); // the arrowhead character
    // The line from the centre of (19, 32) toward the head's centre.
    EXPECT_EQ(At(image(), 520, 446), kYellow);
    EXPECT_GT(Count(image(), kYellow, Box(521, 447, 550, 480)), 20);

    panel().Cls();
    Locate(21, 25);
    kbPrint(QStringLiteral("ab"));
    panel().setForeColor(kYellow);
    kbDrawRayLabel(21, 25, 2);
    EXPECT_TRUE(cellHas(20, 26, kYellow)); // the ray symbol above the last letter
    EXPECT_EQ(Count(image(), kYellow, Box(397, 476, 418, 476)), 22);
    EXPECT_EQ(At(image(), 419, 476), pf::vbBlue);

    EXPECT_DEATH(
        {
            pf::test::ScriptedQuestions questions;
            questions.expectMessage(QStringLiteral("Subscript out of range"));
            kbDrawRay(9, 19, 32, 21, 35, 2);
        },
        "");
}

} // namespace
