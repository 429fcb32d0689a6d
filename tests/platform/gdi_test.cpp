/*
 * Checks the platform's drawing calls by painting on small images and reading the pixels back. The
 * image tests start from a plain or striped picture made by a helper, make one or more calls on
 * it, then compare single pixels or the bounds of all that changed. The text and sample tests draw
 * through a PictureBox instead, whose font, colours, pen and fill settings carry over from one
 * call to the next, so the order of the setters matters there. The sample test also leaves its
 * picture on disk.
 */
#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/gdi.h"
#include "platform/surface.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFontMetrics>
#include <gtest/gtest.h>
#include <numbers>

namespace
{

using pf::PictureBox;

QImage Blank(int w, int h, int32_t colour)
{
    QImage image(w, h, pf::raster::kFormat);
    image.fill(pf::ToQRgb(colour));
    return image;
}

int32_t At(const QImage &image, int x, int y)
{
    return pf::FromQRgb(image.pixel(x, y));
}

// Gives the smallest rectangle around the pixels that differ from back. It tells how far the
// painting reached, not whether the inside is filled.
QRect PaintedBounds(const QImage &image, int32_t back)
{
    // A null rectangle adds nothing to a union, so the first differing pixel sets the bounds, and
    // an unpainted image gives an empty result.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (At(image, x, y) != back)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// A row of distinct colours, so that any smear shows.
QImage Stripes(int w, int h)
{
    QImage image(w, h, pf::raster::kFormat);
    for (int y = 0; y < h; ++y) {
        // The channels stay within 0 to 255 only up to x = 28 (28 * 9 = 252) and y = 12 (12 * 20 =
        // 240); a larger picture needs smaller steps.
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, pf::ToQRgb(pf::Rgb(x * 9, y * 20, 255 - x * 7)));
    }
    return image;
}

TEST(Gdi, FillRectLeavesOutTheRightAndBottomEdges)
{
    QImage image = Blank(20, 20, pf::vbWhite);
    pf::FillRect(image, {3, 4, 10, 12}, pf::vbBlue);
    // A QRect built from two points includes both of them: left 3 and right 10 paint columns 3 to
    // 9, top 4 and bottom 12 paint rows 4 to 11.
    EXPECT_EQ(PaintedBounds(image, pf::vbWhite), QRect(QPoint(3, 4), QPoint(9, 11)));
    pf::FillRect(image, {5, 5, 5, 9}, pf::vbRed); // empty
    EXPECT_EQ(At(image, 5, 5), pf::vbBlue);
    pf::FillRect(image, {-5, 15, 40, 100}, pf::vbGreen); // clipped
    EXPECT_EQ(At(image, 0, 19), pf::vbGreen);
    EXPECT_EQ(At(image, 19, 15), pf::vbGreen);
}

TEST(Gdi, BitBltWithinOneImageBehavesLikeMemmove)
{
    const QImage original = Stripes(12, 4);
    // Both directions are needed, as each order of copying goes wrong for one of them. With shift
    // 1, columns 0 to 10 move to 1 to 11, and a plain left-to-right copy would spread column 0
    // along the whole row.
    for (const int shift : {1, -1}) {
        QImage image = original.copy();
        const int from = shift > 0 ? 0 : 1;
        ASSERT_TRUE(pf::BitBlt(image, from + shift, 0, 11, 4, image, from, 0, pf::SRCCOPY));
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 12; ++x) {
                // The one column outside the moved block keeps its old pixel: for shift 1, x = 0
                // gives source -1; for shift -1, x = 11 gives source 12.
                const int source = x - shift;
                const QRgb expected = (source >= from && source < from + 11)
                                          ? original.pixel(source, y)
                                          : original.pixel(x, y);
                ASSERT_EQ(image.pixel(x, y), expected) << shift << ": " << x << "," << y;
            }
        }
    }
    // Down by one row as well.
    QImage image = original.copy();
    // Rows 0 to 2 land on rows 1 to 3, so copying from the top down would repeat row 0.
    pf::BitBlt(image, 0, 1, 12, 3, image, 0, 0, pf::SRCCOPY);
    EXPECT_EQ(image.copy(0, 1, 12, 3), original.copy(0, 0, 12, 3));
}

TEST(Gdi, BitBltRasterOperations)
{
    // The channels have mixed bits so that the four operations give four different results: XOR
    // gives F0, FF, 66, AND gives 0F, 00, 11, and OR gives FF, FF, 77.
    const int32_t dst = pf::Rgb(0x0F, 0xF0, 0x33);
    const int32_t src = pf::Rgb(0xFF, 0x0F, 0x55);
    const struct {
        uint32_t rop;
        int32_t expected;
    } cases[] = {
        {pf::SRCCOPY, src},
        {pf::SRCINVERT, dst ^ src},
        {pf::SRCAND, dst & src},
        {pf::SRCPAINT, dst | src},
    };
    for (const auto &c : cases) {
        QImage target = Blank(3, 3, dst);
        const QImage source = Blank(3, 3, src);
        // The 5 by 5 block overhangs both images. Only the 2 by 2 pixels from (1, 1) to (2, 2) can
        // be painted, and the call still reports success.
        ASSERT_TRUE(pf::BitBlt(target, 1, 1, 5, 5, source, 0, 0, c.rop));
        EXPECT_EQ(At(target, 1, 1), c.expected) << std::hex << c.rop;
        EXPECT_EQ(At(target, 0, 0), dst);
        // XOR over whole pixels would turn two opaque alphas into 0, so alpha has to be kept apart
        // from the operation.
        EXPECT_EQ(qAlpha(target.pixel(2, 2)), 255);
    }
    QImage target = Blank(3, 3, dst);
    EXPECT_FALSE(pf::BitBlt(target, 0, 0, 3, 3, target, 0, 0, 0x12345678));
}

TEST(Gdi, TransparentBltLeavesTheDestinationUnderWhite)
{
    QImage source = Blank(4, 1, pf::vbWhite);
    source.setPixel(1, 0, pf::ToQRgb(pf::vbRed));
    // One step short of white must still be copied: only exact white is left out.
    source.setPixel(3, 0, pf::ToQRgb(pf::Rgb(254, 255, 255)));
    QImage target = Blank(4, 1, pf::vbBlue);
    pf::TransparentBlt(target, 0, 0, 4, 1, source, 0, 0);
    EXPECT_EQ(At(target, 0, 0), pf::vbBlue);
    EXPECT_EQ(At(target, 1, 0), pf::vbRed);
    EXPECT_EQ(At(target, 2, 0), pf::vbBlue);
    EXPECT_EQ(At(target, 3, 0), pf::Rgb(254, 255, 255));
}

TEST(Gdi, FloodFillStopsAtItsBorder)
{
    QImage image = Blank(30, 20, pf::vbWhite);
    pf::raster::Apply(image,
                      pf::raster::LinePixels(QPoint(0, 0), QPoint(19, 19), true, image.rect()),
                      pf::vbRed, pf::vbCopyPen);
    // This wall at x = 22 is open above row 2 and below row 17, so a fill has to go round its ends
    // to reach the right side.
    pf::raster::FillBox(image, 22, 2, 22, 17, pf::vbRed, pf::vbCopyPen);
    const QImage before = image.copy();

    // A seed on the border paints nothing.
    EXPECT_FALSE(pf::FloodFill(image, 5, 5, pf::vbRed, pf::vbGreen));
    EXPECT_EQ(image, before);

    // The diagonal closes the lower-left triangle for a 4-connected fill.
    ASSERT_TRUE(pf::FloodFill(image, 0, 19, pf::vbRed, pf::vbGreen));
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 30; ++x) {
            const int32_t was = At(before, x, y);
            // The diagonal runs through x = y, so the pixels below it are those with x < y. Its
            // steps touch only at corners, where an 8-connected fill would leak through.
            const int32_t expected = (was == pf::vbWhite && x < y) ? pf::vbGreen : was;
            ASSERT_EQ(At(image, x, y), expected) << x << "," << y;
        }
    }
    // Filling with a colour already in the region still reaches all of it.
    ASSERT_TRUE(pf::FloodFill(image, 10, 3, pf::vbRed, pf::vbGreen));
    EXPECT_EQ(At(image, 29, 19), pf::vbGreen);
    EXPECT_EQ(At(image, 23, 10), pf::vbGreen);
    EXPECT_FALSE(pf::FloodFill(image, 30, 0, pf::vbRed, pf::vbGreen));
}

TEST(Gdi, PolygonAndRoundRect)
{
    QImage image = Blank(30, 30, pf::vbWhite);
    pf::Polygon(image, {QPoint(2, 2), QPoint(12, 2), QPoint(12, 12), QPoint(2, 12)}, pf::vbBlack,
                pf::vbYellow);
    // Unlike FillRect, the outline includes its far vertices, so column 12 and row 12 are painted.
    EXPECT_EQ(PaintedBounds(image, pf::vbWhite), QRect(QPoint(2, 2), QPoint(12, 12)));
    for (const QPoint p :
         {QPoint(2, 2), QPoint(12, 2), QPoint(12, 12), QPoint(2, 12), QPoint(7, 12)})
        EXPECT_EQ(At(image, p.x(), p.y()), pf::vbBlack);
    EXPECT_EQ(At(image, 7, 7), pf::vbYellow);
    EXPECT_EQ(At(image, 11, 11), pf::vbYellow);

    image = Blank(30, 30, pf::vbWhite);
    // Here the right and bottom edges are left out again: 12 and 11 end at column 11 and row 10. A
    // corner size of 0 gives square corners.
    pf::RoundRect(image, 2, 3, 12, 11, 0, 0, pf::vbBlack, pf::vbYellow);
    EXPECT_EQ(PaintedBounds(image, pf::vbWhite), QRect(QPoint(2, 3), QPoint(11, 10)));
    EXPECT_EQ(At(image, 11, 10), pf::vbBlack);
    EXPECT_EQ(At(image, 6, 6), pf::vbYellow);

    image = Blank(30, 30, pf::vbWhite);
    pf::RoundRect(image, 0, 0, 20, 16, 8, 8, pf::vbBlack, std::nullopt);
    EXPECT_EQ(PaintedBounds(image, pf::vbWhite), QRect(QPoint(0, 0), QPoint(19, 15)));
    EXPECT_EQ(At(image, 0, 0), pf::vbWhite); // rounded corners
    EXPECT_EQ(At(image, 19, 15), pf::vbWhite);
    EXPECT_EQ(At(image, 10, 0), pf::vbBlack);
    EXPECT_EQ(At(image, 0, 8), pf::vbBlack);
    EXPECT_EQ(At(image, 10, 8), pf::vbWhite); // no brush
}

TEST(Gdi, TextOutDrawsLikePrintAndTurnsWithEscapement)
{
    PictureBox box;
    box.setBorderStyle(0);
    box.resize(200, 200);
    box.setBackColor(pf::vbWhite);
    box.setFontName(QStringLiteral("Arial"));
    box.setFontSize(12);
    box.setForeColor(pf::vbRed);
    box.setCurrentX(40);
    box.setCurrentY(100);
    box.Print(QStringLiteral("y = 2x"));
    const QImage printed = box.image().copy();

    box.Cls();
    pf::TextOut(box, 40, 100, QStringLiteral("y = 2x"));
    EXPECT_EQ(box.image(), printed);

    box.Cls();
    // At 96 dots to the inch, 12 points are 12 * 96 / 72 = 16 pixels.
    pf::TextOutRotated(box, 40, 100, QStringLiteral("y = 2x"), QStringLiteral("Arial"), 16, false,
                       0);
    EXPECT_EQ(box.image(), printed); // 12 points are 16 pixels

    // A quarter turn anticlockwise: the text runs upwards from its anchor, its top to the left.
    const QFontMetrics metrics(pf::MakeFontPixels(QStringLiteral("Arial"), 16, true));
    const int advance = metrics.horizontalAdvance(QStringLiteral("HHHH"));
    box.Cls();
    // The angle is in tenths of a degree, so 900 is the quarter turn.
    pf::TextOutRotated(box, 40, 100, QStringLiteral("HHHH"), QStringLiteral("Arial"), 16, true,
                       900);
    const QRect turned = PaintedBounds(box.image(), pf::vbWhite);
    ASSERT_FALSE(turned.isEmpty());
    // After the turn the line height extends to the right from x = 40 and the advance extends
    // upwards from y = 100, which gives the four limits below.
    EXPECT_GE(turned.left(), 40);
    EXPECT_LE(turned.right(), 40 + metrics.height());
    EXPECT_LE(turned.bottom(), 100);
    EXPECT_GE(turned.top(), 100 - advance);
    // Four upright letters would be wider than tall, so this fails if the text was not turned.
    EXPECT_GT(turned.height(), 3 * turned.width() / 2);
}

// A small drawing with every kind of figure, kept as a picture for a person to look at.
TEST(Gdi, SampleDrawingPicture)
{
    PictureBox box;
    box.setBorderStyle(0);
    box.resize(336, 200);
    box.setBackColor(pf::vbBlue);
    box.setForeColor(pf::vbWhite);
    box.setFontName(QStringLiteral("Courier New"));
    box.setFontBold(true);
    box.setFontSize(20);
    box.setCurrentX(16);
    box.setCurrentY(5);
    box.Print(QStringLiteral("f(x) = x") + QChar(178) + QChar(150) + QStringLiteral("1"));
    box.setFontName(QStringLiteral("Symbol"));
    box.setFontSize(18);
    box.setCurrentX(16);
    box.setCurrentY(34);
    box.Print(QString(QChar(112)) + QChar(165) + QChar(174) + QChar(229) + QChar(242), true);

    box.LineBox(16, 70, 111, 94, pf::vbYellow);
    box.LineBox(20, 74, 107, 90, pf::vbRed, true);
    box.setDrawWidth(3);
    box.Line(130, 70, 200, 120, pf::vbWhite);
    box.setDrawWidth(1);
    box.setFillStyle(pf::vbFSSolid);
    box.setFillColor(pf::vbCyan);
    box.Circle(250, 60, 30, pf::vbWhite);
    box.setFillStyle(pf::vbFSTransparent);
    box.Circle(250, 60, 40, pf::vbYellow, -0.5, -2.0);
    pf::Polygon(box, {QPoint(20, 110), QPoint(100, 120), QPoint(60, 180)}, pf::vbWhite,
                pf::vbGreen);
    pf::RoundRect(box, 130, 140, 230, 190, 20, 20, pf::vbWhite, pf::vbMagenta);
    // Only yellow stops the fill, so it covers the red box as well as the blue gap around it.
    pf::FloodFill(box, 70, 82, pf::vbYellow, pf::vbBlack);
    box.setForeColor(pf::vbRed);
    pf::TextOutRotated(box, 250, 190, QStringLiteral("y = 2x"), QStringLiteral("Arial"), 16, true,
                       630);
    // XOR with yellow swaps the headline's colours: the blue ground turns white and the white
    // letters turn blue.
    box.setDrawMode(pf::vbXorPen);
    box.LineBox(16, 5, 143, 30, pf::vbYellow, true);
    box.setDrawMode(pf::vbCopyPen);

    const QString path =
        QDir(pf::test::OutputDir()).filePath(QStringLiteral("platform_surface_sample.png"));
    // The picture is written before the pixel checks, so it is there to look at even when they
    // fail.
    ASSERT_TRUE(box.image().save(path));
    EXPECT_EQ(At(box.image(), 70, 82), pf::vbBlack); // flooded inside the yellow outline
    EXPECT_EQ(At(box.image(), 10, 82), pf::vbBlue);  // and not beyond it
}

} // namespace
