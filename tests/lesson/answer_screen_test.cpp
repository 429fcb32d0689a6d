// A multiple-choice problem screen as a lesson draws it: the question in the lesson window and
// five choices in layout 2, a fraction, a mixed number, an exponent, a radical and "None of the
// above". The screenshot goes to the test output folder.

#include "answer_box_fixture.h"
#include "support/test_paths.h"

#include "lesson/answer_boxes.h"

#include "engine/text/grid.h"
#include "engine/text/text_state.h"
#include "engine/text/word_wrap.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_state.h"
#include "platform/colors.h"
#include "platform/runtime.h"
#include "platform/surface.h"
#include "resources/answer_box_pictures.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

namespace
{

using pf::Chr;

class AnswerScreenTest : public AnswerBoxTest
{
  protected:
    void SetUp() override
    {
        AnswerBoxTest::SetUp();
        frmPR->show();
    }
    static bool blackRun(int16_t i, int x1, int x2, int y)
    {
        for (int x = x1; x <= x2; ++x)
            if (pixel(i, x, y) != pf::vbBlack)
                return false;
        return true;
    }
};

TEST_F(AnswerScreenTest, FiveChoicesInLayoutTwo)
{
    pf::PictureBox &panel = *frmPR->pnlLesson;
    panel.Cls();
    RestorePelkoFont();
    Locate(3, 1);
    WordWrap(QStringLiteral("Which of these is the same as (3x^2^ + x) / 2x ?"));

    picAnswerSetParameters(2, 13, 1, 21, 0, 15, 80, 17);
    gChoiceCount = 5;
    picAnswerLayout();

    // A: x squared over 3.
    picAnswerLocate(1, 2, 4);
    picAnswerPrintFraction(1, QStringLiteral("x^2^"), QStringLiteral("3"));
    // B: minus three and a half.
    picAnswerLocate(2, 2, 5);
    picAnswerPrintMixedNumber(2, QStringLiteral("-7"), QStringLiteral("2"), 0);
    // C: an exponent.
    picAnswerLocatePixel(3, 26, 55);
    picAnswerkbPrintExponentExpression(3, QStringLiteral("3x^2^"), 14);
    // D: the square root of x + 1, its overbar drawn as the lesson window draws one.
    picAnswerLocatePixel(4, 26, 55);
    picAnswerGetCursorRowCol(4);
    const float row = gpicAnswerRow(4);
    const float col = gpicAnswerCol(4);
    picAnswerkbPrint(4, Chr(133) + QStringLiteral("x+1"));
    picAnswerkbDrawHorizLine(4, row - 0.6f, col + 0.9f, col + 3, 3);
    // E: none of the above, in the font lessons give it.
    picAnswerSetFont(5, QStringLiteral("TNR"), -1, 18);
    picAnswerLocatePixel(5, 26, 55);
    picAnswerkbPrint(5, QStringLiteral("None of the above"));

    // Places: row 13 is 4260 twips down, boxes 97 pixels from row to row.
    const int lefts[] = {1740, 6540, 1740, 6540, 1740};
    const int tops[] = {4260, 4260, 5715, 5715, 7170};
    for (int16_t i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(box(i).isVisible());
        EXPECT_EQ(box(i).Left(), lefts[i - 1]);
        EXPECT_EQ(box(i).Top(), tops[i - 1]);
        // The badge at the left edge, centred in the 76 pixels inside: y 21.
        EXPECT_EQ(box(i).image().copy(5, 21, 33, 33), AnswerBoxPicture(i).copy(100, 0, 33, 33));
        EXPECT_EQ(pixel(i, 120, 20), kAnswerBoxColour);
    }

    // A: the bar under x^2 from column 4 for two columns, y 39 to 41; x^2 above it, 3 below.
    for (int y = 39; y <= 41; ++y)
        EXPECT_TRUE(blackRun(1, 48, 79, y)) << y;
    EXPECT_NE(pixel(1, 48, 38), pf::vbBlack);
    EXPECT_NE(pixel(1, 80, 40), pf::vbBlack);
    EXPECT_GT(inkIn(1, QRect(48, 0, 32, 25)), 20);
    EXPECT_GT(inkIn(1, QRect(56, 50, 16, 25)), 10);
    EXPECT_EQ(gpicAnswerX(1), 80);

    // B: "-" in column 3.9, 3 in column 5, then 1 over 2 in column 6 with its bar.
    EXPECT_GT(inkIn(2, QRect(46, 25, 16, 25)), 5);
    EXPECT_GT(inkIn(2, QRect(64, 25, 16, 25)), 20);
    for (int y = 39; y <= 41; ++y)
        EXPECT_TRUE(blackRun(2, 80, 95, y)) << y;
    EXPECT_GT(inkIn(2, QRect(80, 0, 16, 25)), 10);
    EXPECT_GT(inkIn(2, QRect(80, 50, 16, 25)), 10);

    // C: 3x on the line, the 2 at 14 points in the third cell; the position after it.
    EXPECT_GT(inkIn(3, QRect(87, 26, 16, 25)), 5);
    EXPECT_EQ(gpicAnswerX(3), 55 + 48);
    EXPECT_EQ(box(3).FontSize(), 20);

    // D: the overbar from 0.9 column into the sign's cell to the right edge of the radicand,
    // 3 pixels from y 23: the middle of row 1.44 lies at 23.49999..., the 32-bit row 2.04 being
    // a little under 2.04.
    for (int y = 23; y <= 25; ++y)
        EXPECT_TRUE(blackRun(4, 69, 118, y)) << y;
    EXPECT_NE(pixel(4, 119, 24), pf::vbBlack);
    EXPECT_NE(pixel(4, 100, 22), pf::vbBlack);

    // E: one run in Times New Roman; the position moves 17 cells.
    EXPECT_GT(inkIn(5, QRect(55, 26, 200, 25)), 100);
    EXPECT_EQ(gpicAnswerX(5), 55 + 272);

    // On screen: the grabbed window shows each box's badge where the box stands.
    QApplication::processEvents();
    const QImage shot = frmPR->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int16_t i = 1; i <= 5; ++i) {
        const QPoint origin = box(i).mapTo(
            frmPR, QPoint(pf::PictureBox::kBorderPixels, pf::PictureBox::kBorderPixels));
        SCOPED_TRACE(i);
        EXPECT_EQ(pf::FromQRgb(shot.pixel(origin + QPoint(5, 21 + 16))), pf::vbBlack);
        EXPECT_EQ(pf::FromQRgb(shot.pixel(origin + QPoint(21, 21 + 3))), pf::vbWhite);
        EXPECT_EQ(pf::FromQRgb(shot.pixel(origin + QPoint(120, 20))), kAnswerBoxColour);
    }
    const QPoint bar = box(1).mapTo(frmPR, QPoint(2, 2)) + QPoint(60, 40);
    EXPECT_EQ(pf::FromQRgb(shot.pixel(bar)), pf::vbBlack);

    QDir().mkpath(pf::test::OutputDir());
    EXPECT_TRUE(shot.save(pf::test::OutputDir() + QStringLiteral("/answer_boxes_layout2.png")));
}

} // namespace
