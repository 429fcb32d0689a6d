/*
 * Draws on PictureBox widgets that are never shown and reads the result back from the image each
 * box holds. Most tests start with a fresh box from Prepare, set its pen, fill, scale or font,
 * draw, and compare single pixels through At or the extent of the drawing through PaintedBounds.
 * Expected colours use the blue-green-red layout of the pf constants, so both helpers convert Qt's
 * pixel values first. Settings and drawings pile up inside a test, and later checks there often
 * rely on what earlier steps left.
 */
#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/gdi.h"
#include "platform/surface.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <gtest/gtest.h>
#include <numbers>

namespace
{

using pf::PictureBox;

// A borderless box of w x h pixels cleared to the colour.
void Prepare(PictureBox &box, int w, int h, int32_t back)
{
    // Without a border the image is exactly w x h, so the coordinates in the tests are image
    // pixels. The colour comes last because setting it also clears the image.
    box.setBorderStyle(0);
    box.resize(w, h);
    box.setBackColor(back);
}

int32_t At(const PictureBox &box, int x, int y)
{
    // x and y must lie inside the image, as QImage::pixel has no useful result outside it.
    return pf::FromQRgb(box.image().pixel(x, y));
}

// The smallest rectangle holding every pixel that is not the colour.
QRect PaintedBounds(const QImage &image, int32_t back)
{
    // Uniting with a null QRect yields the other rectangle, so the first pixel found starts the
    // bounds, and an image wholly in the back colour returns QRect().
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (pf::FromQRgb(image.pixel(x, y)) != back)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

TEST(Colors, LayoutIsBlueGreenRed)
{
    static_assert(pf::Rgb(255, 0, 0) == pf::vbRed && pf::Rgb(0, 0, 255) == pf::vbBlue);
    static_assert(pf::vbYellow == 0xFFFF && pf::vbCyan == 0xFFFF00 && pf::vbMagenta == 0xFF00FF);
    static_assert(pf::ToQRgb(pf::vbBlue) == qRgb(0, 0, 255));
    // Red 1 lands in the low byte, green 2 in the middle one and blue 3 in the high one, hence
    // 0x030201.
    static_assert(pf::FromQRgb(qRgb(1, 2, 3)) == 0x030201);
    static_assert(pf::ToQRgb(pf::Rgb(198, 132, 7)) == qRgb(198, 132, 7));
}

TEST(PictureBox, PlainLineLeavesOutItsEndPointAndBoxesIncludeBothCorners)
{
    PictureBox box;
    Prepare(box, 40, 30, pf::vbWhite);
    box.Line(2, 3, 12, 3, pf::vbRed);
    EXPECT_EQ(At(box, 2, 3), pf::vbRed);
    EXPECT_EQ(At(box, 11, 3), pf::vbRed);
    EXPECT_EQ(At(box, 12, 3), pf::vbWhite);
    // The position moves to the given end point although its pixel stays unpainted, so a line
    // continued from there paints the joint once.
    EXPECT_EQ(box.CurrentX(), 12.0);
    EXPECT_EQ(box.CurrentY(), 3.0);

    box.Line(20, 20, 14, 8, pf::vbBlue); // steep, drawn upwards
    EXPECT_EQ(At(box, 20, 20), pf::vbBlue);
    EXPECT_EQ(At(box, 14, 8), pf::vbWhite);
    // The line goes 6 pixels left over 12 rows up; 6 rows up from (20, 20) it has moved 3 left, to
    // (17, 14).
    EXPECT_EQ(At(box, 17, 14), pf::vbBlue);

    box.LineBox(2, 10, 8, 15, pf::vbGreen); // outline
    EXPECT_EQ(At(box, 2, 10), pf::vbGreen);
    EXPECT_EQ(At(box, 8, 15), pf::vbGreen);
    EXPECT_EQ(At(box, 8, 10), pf::vbGreen);
    EXPECT_EQ(At(box, 5, 12), pf::vbWhite);
    EXPECT_EQ(At(box, 9, 15), pf::vbWhite);

    box.LineBox(30, 25, 25, 20, pf::vbBlack, true); // filled, corners in any order
    // The corners cover x 25 to 30 and y 20 to 25, which is 6 x 6 pixels. The copy starts at (22,
    // 18), so they appear at (3, 2) in it, and it cuts off the figures drawn earlier.
    EXPECT_EQ(PaintedBounds(box.image().copy(22, 18, 12, 10), pf::vbWhite), QRect(3, 2, 6, 6));
}

TEST(PictureBox, WidePenAndFillStyle)
{
    PictureBox box;
    Prepare(box, 40, 40, pf::vbWhite);
    box.setDrawWidth(3);
    box.Line(5, 5, 15, 5, pf::vbRed);
    // The wide pen reaches one pixel beyond the line on every side, past the end point too: x 4 to
    // 16, y 4 to 6.
    EXPECT_EQ(PaintedBounds(box.image(), pf::vbWhite), QRect(QPoint(4, 4), QPoint(16, 6)));

    box.setDrawWidth(1);
    box.setFillStyle(pf::vbFSSolid);
    box.setFillColor(pf::vbYellow);
    // No fill flag is passed here: the inside comes from FillStyle and FillColor, while the
    // outline keeps the pen colour.
    box.LineBox(10, 20, 20, 30, pf::vbBlue);
    EXPECT_EQ(At(box, 10, 20), pf::vbBlue);
    EXPECT_EQ(At(box, 15, 25), pf::vbYellow);
    EXPECT_EQ(At(box, 11, 29), pf::vbYellow);
    EXPECT_EQ(At(box, 20, 29), pf::vbBlue);
}

TEST(PictureBox, CirclesArcsAndDiscs)
{
    PictureBox box;
    Prepare(box, 40, 40, pf::vbWhite);
    box.Circle(8, 15, 6, pf::vbBlack);
    // Radius 6 around (8, 15) spans 13 pixels each way, the centre's own row and column included.
    EXPECT_EQ(PaintedBounds(box.image(), pf::vbWhite), QRect(QPoint(2, 9), QPoint(14, 21)));
    for (const QPoint p : {QPoint(2, 15), QPoint(14, 15), QPoint(8, 9), QPoint(8, 21)})
        EXPECT_EQ(At(box, p.x(), p.y()), pf::vbBlack) << p.x() << "," << p.y();
    EXPECT_EQ(At(box, 8, 15), pf::vbWhite);

    // The arc from 0 to a right angle is the upper right quarter.
    box.Cls();
    // Angles are in radians and run counterclockwise from the right, so the arc goes from (30, 20)
    // up to (20, 10) and paints both ends.
    box.Circle(20, 20, 10, pf::vbRed, 0.0, std::numbers::pi / 2);
    EXPECT_EQ(PaintedBounds(box.image(), pf::vbWhite), QRect(QPoint(20, 10), QPoint(30, 20)));

    // A solid fill paints the inside in FillColor and the ring in the pen colour.
    box.Cls();
    box.setFillStyle(pf::vbFSSolid);
    box.setFillColor(pf::vbGreen);
    box.Circle(20, 20, 5, pf::vbBlue);
    EXPECT_EQ(At(box, 20, 20), pf::vbGreen);
    EXPECT_EQ(At(box, 24, 20), pf::vbGreen);
    EXPECT_EQ(At(box, 25, 20), pf::vbBlue);
    EXPECT_EQ(At(box, 20, 15), pf::vbBlue);
    EXPECT_EQ(At(box, 26, 20), pf::vbWhite);
}

// Blue and white with some yellow-free detail, as the lesson window looks.
void DrawLessonLikePicture(PictureBox &box)
{
    Prepare(box, 120, 80, pf::vbBlue);
    box.LineBox(10, 10, 60, 40, pf::vbWhite, true);
    box.setForeColor(pf::vbWhite);
    box.setFontName(QStringLiteral("Courier New"));
    box.setFontBold(true);
    box.setFontSize(20);
    box.setCurrentX(64);
    box.setCurrentY(30);
    box.Print(QStringLiteral("dx"));
}

// Draws every kind of figure once in the box's pen mode.
void DrawFigures(PictureBox &box, int32_t colour)
{
    // All coordinates are fixed, and pen width and fill style are back at 1 and transparent by the
    // end, so a second call touches the same pixels. A solid fill left on would also fill the
    // outlined LineBox next time, and the two passes would no longer cancel.
    box.Line(0, 0, 119, 79, colour);
    box.Line(5, 70, 110, 12, colour);
    box.LineBox(4, 4, 100, 50, colour);
    box.LineBox(30, 20, 90, 75, colour, true);
    box.Circle(60, 40, 25, colour);
    box.PSet(3, 77, colour);
    box.setDrawWidth(3);
    box.Line(10, 60, 70, 62, colour);
    box.setDrawWidth(1);
    box.setFillStyle(pf::vbFSSolid);
    box.setFillColor(colour);
    box.Circle(100, 60, 12, colour);
    box.setFillStyle(pf::vbFSTransparent);
    pf::Polygon(box, {QPoint(70, 5), QPoint(115, 30), QPoint(80, 45)}, colour, colour);
}

TEST(PictureBox, XorAndNotXorDrawnTwiceRestoreEveryPixel)
{
    const struct {
        int mode;
        int32_t colour;
    } cases[] = {{pf::vbXorPen, pf::vbYellow}, {pf::vbNotXorPen, pf::vbBlue}};
    for (const auto &c : cases) {
        PictureBox box;
        DrawLessonLikePicture(box);
        // The snapshot needs pixels of its own, as the box is drawn on afterwards.
        const QImage before = box.image().copy();
        box.setDrawMode(c.mode);
        // Xor with yellow turns blue 0xFF0000 into 0xFF0000 ^ 0x00FFFF = 0xFFFFFF, white. Not-xor
        // with blue gives ~(0xFF0000 ^ 0xFF0000), white again; white becomes blue in both modes.
        box.LineBox(0, 0, 119, 79, c.colour, true);
        // Both modes swap the window's blue and white.
        EXPECT_EQ(At(box, 5, 5), pf::vbWhite) << c.mode;
        EXPECT_EQ(At(box, 20, 20), pf::vbBlue) << c.mode;
        box.LineBox(0, 0, 119, 79, c.colour, true);
        EXPECT_EQ(box.image(), before) << c.mode;

        DrawFigures(box, c.colour);
        // Without this check, figures that drew nothing at all would pass the comparison below.
        EXPECT_NE(box.image(), before) << c.mode;
        DrawFigures(box, c.colour);
        EXPECT_EQ(box.image(), before) << c.mode;
    }
}

TEST(PictureBox, UserScaleWithYUpMapsCornersAndRoundsHalvesToEven)
{
    PictureBox box;
    Prepare(box, 32, 16, pf::vbWhite);
    box.Scale(0, 8, 16, 0); // half a unit per pixel, y up
    EXPECT_EQ(box.ScaleLeft(), 0.0);
    EXPECT_EQ(box.ScaleTop(), 8.0);
    EXPECT_EQ(box.ScaleWidth(), 16.0);
    EXPECT_EQ(box.ScaleHeight(), -8.0);
    EXPECT_EQ(box.PixelX(0), 0);
    EXPECT_EQ(box.PixelX(16), 32);
    EXPECT_EQ(box.PixelY(8), 0);
    EXPECT_EQ(box.PixelY(0), 16);
    // Pixels are x * 2 and (8 - y) * 2. Halves go to the even neighbour: 0.5 becomes 0 and 1.5
    // becomes 2, where rounding halves up would make the first 1.
    EXPECT_EQ(box.PixelX(0.25), 0); // 0.5 pixel
    EXPECT_EQ(box.PixelX(0.75), 2); // 1.5 pixels
    EXPECT_EQ(box.PixelY(7.75), 0);
    EXPECT_EQ(box.PixelY(7.25), 2);

    box.PSet(0, 8, pf::vbRed);       // top-left corner
    // 15.5 * 2 = 31 and (8 - 0.5) * 2 = 15, the last column and row; (16, 0) would be pixel (32,
    // 16), one past both.
    box.PSet(15.5, 0.5, pf::vbBlue); // bottom-right pixel
    EXPECT_EQ(At(box, 0, 0), pf::vbRed);
    EXPECT_EQ(At(box, 31, 15), pf::vbBlue);
    EXPECT_EQ(box.Point(15.5, 0.5), pf::vbBlue);
    EXPECT_EQ(box.Point(16, 0), -1); // just outside
    EXPECT_EQ(box.Point(-0.5, 4), -1);

    box.Cls();
    EXPECT_EQ(box.CurrentX(), 0.0);
    // Cls returns the position to the top-left corner in scale units, which is y = 8 here and not
    // 0.
    EXPECT_EQ(box.CurrentY(), 8.0);

    box.setScaleMode(pf::vbPixels);
    EXPECT_EQ(box.ScaleTop(), 0.0);
    EXPECT_EQ(box.ScaleHeight(), 16.0);
    box.setScaleMode(pf::vbTwips);
    // At 15 twips to the pixel, 32 pixels make 480 and 22.5 twips make 1.5 pixels.
    EXPECT_EQ(box.ScaleWidth(), 480.0);
    EXPECT_EQ(box.PixelX(22.5), 2); // 1.5 pixels
}

TEST(PictureBox, PrintPutsTheTextTopLeftAtThePrintPosition)
{
    PictureBox box;
    Prepare(box, 200, 100, pf::vbWhite);
    box.setFontName(QStringLiteral("Courier New"));
    box.setFontBold(true);
    box.setFontSize(20);
    box.setForeColor(pf::vbBlack);
    const int cellHeight = QFontMetrics(pf::MetricsFont(box.textFont())).height();

    box.Print(QStringLiteral("H"));
    // The letter's bounds at the origin serve as the reference for later prints, so no glyph shape
    // is written into the test.
    const QRect atOrigin = PaintedBounds(box.image(), pf::vbWhite);
    ASSERT_FALSE(atOrigin.isEmpty());
    EXPECT_TRUE(QRect(0, 0, 16, cellHeight).contains(atOrigin));
    EXPECT_EQ(box.CurrentX(), 0.0);
    EXPECT_EQ(box.CurrentY(), double(cellHeight));

    box.Cls();
    box.setCurrentX(37);
    box.setCurrentY(11);
    // With true the position stays on the line and advances by the 16-pixel cell, 37 + 16 = 53.
    // Without it, the next print returns x to 0, not to 37, and moves down one cell height.
    box.Print(QStringLiteral("H"), true);
    EXPECT_EQ(PaintedBounds(box.image(), pf::vbWhite), atOrigin.translated(37, 11));
    EXPECT_EQ(box.CurrentX(), 53.0);
    EXPECT_EQ(box.CurrentY(), 11.0);

    box.Print(QStringLiteral("H"));
    EXPECT_EQ(PaintedBounds(box.image(), pf::vbWhite),
              atOrigin.translated(37, 11) | atOrigin.translated(53, 11));
    EXPECT_EQ(box.CurrentX(), 0.0);
    EXPECT_EQ(box.CurrentY(), double(11 + cellHeight));

    // Transparent background: printing over a red box keeps the red around the letter.
    box.LineBox(100, 50, 140, 90, pf::vbRed, true);
    box.setCurrentX(104);
    box.setCurrentY(52);
    box.Print(QStringLiteral("."));
    // This is the corner of the character cell, which the dot leaves bare; an opaque background
    // would have replaced the red.
    EXPECT_EQ(At(box, 104, 52), pf::vbRed);
}

TEST(PictureBox, BackColorClearsAndBorderTakesPixelsFromTheInside)
{
    PictureBox box;
    Prepare(box, 50, 40, pf::vbWhite);
    box.LineBox(0, 0, 49, 39, pf::vbRed, true);
    box.setBackColor(pf::vbCyan);
    EXPECT_EQ(PaintedBounds(box.image(), pf::vbCyan), QRect());
    EXPECT_EQ(box.ScaleWidth(), 50.0);

    box.setBorderStyle(1);
    EXPECT_EQ(box.image().size(),
              QSize(50 - 2 * PictureBox::kBorderPixels, 40 - 2 * PictureBox::kBorderPixels));
    // Two border pixels on each side leave 46 x 36, so x = 46 is the first column outside.
    EXPECT_EQ(box.clientWidth(), 46);
    EXPECT_EQ(box.ScaleHeight(), 36.0);
    EXPECT_EQ(box.Point(46, 10), -1);

    // Placement in twips, 15 to the pixel; the border stays inside the new size.
    box.Move(150, 300, 1500, 757.5); // 50.5 pixels high, a half to even
    EXPECT_EQ(box.geometry(), QRect(10, 20, 100, 50));
    EXPECT_EQ(box.Left(), 150.0);
    EXPECT_EQ(box.Width(), 1500.0);
    // The height reads back from the whole pixels kept, 50 * 15 = 750, not the 757.5 passed in.
    EXPECT_EQ(box.Height(), 750.0);
    EXPECT_EQ(box.image().size(), QSize(96, 46));
    EXPECT_EQ(At(box, 95, 45), pf::vbCyan); // new room shows the back colour
}

TEST(PictureBox, PictureStaysUnderTheDrawingAndAutoSizeFitsIt)
{
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(qRgb(255, 0, 0));
    PictureBox box;
    box.setBorderStyle(1);
    box.setAutoSize(true);
    box.setBackColor(pf::vbWhite);
    box.setPicture(picture);
    // The box grows to the picture plus the border: 20 + 4 by 10 + 4.
    EXPECT_EQ(box.size(), QSize(24, 14));
    EXPECT_EQ(box.Point(19, 9), pf::vbRed);
    box.PSet(3, 3, pf::vbBlack);
    box.Cls();
    // Cls removes the black point but brings back the picture, not the white back colour.
    EXPECT_EQ(box.Point(3, 3), pf::vbRed);
}

TEST(PictureBox, MouseAndKeysReportScaleUnits)
{
    PictureBox box;
    Prepare(box, 100, 50, pf::vbWhite);
    box.Scale(0, 0, 10, 5);
    std::vector<std::tuple<int, double, double>> downs;
    std::vector<std::pair<double, double>> clicks;
    std::vector<int> keys;
    QObject::connect(&box, &PictureBox::mouseDown,
                     [&](int b, double x, double y) { downs.emplace_back(b, x, y); });
    QObject::connect(&box, &PictureBox::clicked,
                     [&](double x, double y) { clicks.emplace_back(x, y); });
    QObject::connect(&box, &PictureBox::keyPress, [&](int k) { keys.push_back(k); });

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(30, 20), QPointF(30, 20), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(30, 20), QPointF(30, 20),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once, so no event loop or visible window is needed. At 10 pixels to
    // the unit, (30, 20) reports as (3, 2).
    QCoreApplication::sendEvent(&box, &press);
    QCoreApplication::sendEvent(&box, &release);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0], std::make_tuple(pf::vbLeftButton, 3.0, 2.0));
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], std::make_pair(3.0, 2.0));

    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(&box, &key);
    // The signal carries the typed character, 'a', where Qt::Key_A would equal 'A'.
    EXPECT_EQ(keys, std::vector<int>{'a'});
}

TEST(PictureBox, VisibleAndEnabledAreTheBoxOwnSettings)
{
    QWidget form; // never shown, disabled
    form.setEnabled(false);
    // QWidget's own isVisible and isEnabled also depend on the parent, and would be false here.
    // The form is declared first so that the box is destroyed before it; a parent deletes the
    // children it still has, and this one is on the stack.
    PictureBox box(&form);
    EXPECT_TRUE(box.Visible());
    EXPECT_TRUE(box.Enabled());
    box.setVisible(false);
    box.setEnabled(false);
    EXPECT_FALSE(box.Visible());
    EXPECT_FALSE(box.Enabled());
}

TEST(PictureBoxDeathTest, InvalidDrawModeEndsTheProgram)
{
    PictureBox box;
    // The call runs in a child process, so its exit with code 3 does not end the test run; the
    // text is matched against the child's standard error.
    EXPECT_EXIT(box.setDrawMode(17), testing::ExitedWithCode(3), "Invalid property value");
}

} // namespace
