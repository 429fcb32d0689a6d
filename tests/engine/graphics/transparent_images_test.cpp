// Transparent images over the lesson window, the save and restore of the window, and the stored
// pictures they come from.

#include "engine/graphics/transparent_images.h"
#include "engine/text/lesson_window_fixture.h"
#include "platform/gdi.h"
#include "resources/gallery_pictures.h"
#include "resources/hold_pictures.h"
#include "support/test_paths.h"

#include <QDir>
#include <QPainter>

namespace
{

// Each test starts from LessonWindowTest's window with the shared rectangle cleared.
class TransparentImageTest : public LessonWindowTest
{
  protected:
    void SetUp() override
    {
        LessonWindowTest::SetUp();
        // gTransparentRect is global and outlives a test. Zeroing it gives every test an empty
        // saved rectangle, which RestoreBeforeAnyImageChangesNothing depends on.
        gTransparentRect.fill(0);
    }

    // A new QImage has undefined pixels, so fill must run before the picture is used. RGB32 pixels
    // read back opaque, which lets them compare equal to qRgb values.
    static QImage solid(int w, int h, QColor colour)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(colour);
        return img;
    }
};

TEST_F(TransparentImageTest, CheckMarkLiesOverTheWindowWithWhiteSeeThrough)
{
    const QImage &mark = GalleryPicture(2);
    DisplayTransparentImage(2, 7, 12);
    // Column 12 starts at x = 12 * 16 = 192 and row 7 at y = 5 + 25 * (7 - 2) = 130. Elements 3
    // and 4 hold the width and height, not the right and bottom edges.
    EXPECT_EQ(gTransparentRect(1), 192);
    EXPECT_EQ(gTransparentRect(2), 130);
    EXPECT_EQ(gTransparentRect(3), 150);
    EXPECT_EQ(gTransparentRect(4), 150);
    // The pixel loop alone would also pass for a completely white picture, so the red pixels are
    // counted to prove that the mark itself was drawn.
    int red = 0;
    for (int y = 0; y < 150; ++y) {
        for (int x = 0; x < 150; ++x) {
            const int32_t source = pf::FromQRgb(mark.pixel(x, y));
            const int32_t shown = pixel(192 + x, 130 + y);
            // ASSERT ends the test at the first wrong pixel; EXPECT could report up to 22500 of
            // them.
            ASSERT_EQ(shown, source == pf::vbWhite ? pf::vbBlue : source) << x << "," << y;
            red += shown == pf::vbRed;
        }
    }
    EXPECT_GT(red, 1000);
    // Nothing outside the picture's rectangle changed.
    EXPECT_EQ(pixel(191, 200), pf::vbBlue);
    // The picture covers x = 192 to 341, so 191 and 342 are the nearest columns outside it.
    EXPECT_EQ(pixel(342, 200), pf::vbBlue);
}

// Text is printed before the picture, over it and away from it. The restore must undo the picture
// and the text over it, but keep the text printed elsewhere.
TEST_F(TransparentImageTest, RestoreBringsBackExactlyTheSavedPixels)
{
    Locate(7, 10);
    kbPrint(QStringLiteral("Under the picture"));
    // copy() takes its own pixels, so later drawing in the window cannot alter this snapshot.
    const QImage before = image().copy();
    DisplayTransparentImage(2, 7, 12);
    // Row 9, column 13 is x = 208, y = 180, inside the picture's rectangle. Row 20 starts at y =
    // 455, well below its last row, 279.
    Locate(9, 13);
    kbPrint(QStringLiteral("Over it"));
    Locate(20, 1);
    kbPrint(QStringLiteral("Elsewhere"));
    const QImage printed = image().copy();
    RestorepnlLesson();
    const QRect rect(192, 130, 150, 150);
    for (int y = 0; y < image().height(); ++y)
        for (int x = 0; x < image().width(); ++x) {
            // Inside the rectangle the window must match its state before the picture; outside it,
            // the state just before the restore, so later printing survives.
            const QRgb expected = rect.contains(x, y) ? before.pixel(x, y) : printed.pixel(x, y);
            ASSERT_EQ(image().pixel(x, y), expected) << x << "," << y;
        }
    // A second restore copies the same rectangle again.
    RestorepnlLesson();
    // Restoring does not clear the rectangle, so the same area can be restored again.
    EXPECT_EQ(gTransparentRect(1), 192);
    EXPECT_EQ(image().pixel(200, 140), before.pixel(200, 140));
}

// With the zeroed rectangle from SetUp there is nothing to copy back, so the printed text has to
// stay.
TEST_F(TransparentImageTest, RestoreBeforeAnyImageChangesNothing)
{
    Locate(5, 5);
    kbPrint(QStringLiteral("text"));
    const QImage before = image().copy();
    RestorepnlLesson();
    EXPECT_EQ(image(), before);
}

TEST_F(TransparentImageTest, MaskCopyKeepsTheTargetOnlyUnderTheTransparentColour)
{
    // A picture without white covers its rectangle; an all-white one changes nothing; any
    // colour can be the transparent one.
    QImage target = solid(40, 30, QColor(0, 0, 255));
    // The source corners are inclusive: 0 to 9 is ten pixels, which land on 5 to 14 in the target.
    // Pixel 15 is therefore the first one left blue.
    BltTransparent(target, solid(10, 10, QColor(1, 2, 3)), 0, 0, 9, 9, 5, 5, pf::vbWhite);
    EXPECT_EQ(target.pixel(5, 5), qRgb(1, 2, 3));
    EXPECT_EQ(target.pixel(14, 14), qRgb(1, 2, 3));
    EXPECT_EQ(target.pixel(15, 15), qRgb(0, 0, 255));

    const QImage untouched = target.copy();
    BltTransparent(target, solid(20, 20, Qt::white), 0, 0, 19, 19, 0, 0, pf::vbWhite);
    EXPECT_EQ(target, untouched);

    QImage picture = solid(4, 1, Qt::green);
    picture.setPixel(1, 0, qRgb(255, 0, 0));
    // Only source columns 1 to 3 are copied, to x = 30 to 32. Column 1 is red and shows at 30;
    // column 2 is green, so the blue at 31 stays. 33 lies past the copied strip.
    BltTransparent(target, picture, 1, 0, 3, 0, 30, 20, pf::vbGreen);
    EXPECT_EQ(target.pixel(30, 20), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(31, 20), qRgb(0, 0, 255));
    EXPECT_EQ(target.pixel(33, 20), qRgb(0, 0, 255));
}

// The source and target are free-standing boxes, but the row and column still count in lesson
// cells: row 3, column 2 gives x = 32, y = 30.
TEST_F(TransparentImageTest, ControlFormUsesTheLessonGridOnAnyTarget)
{
    pf::PictureBox target;
    target.setBorderStyle(0);
    target.resize(300, 200);
    target.setBackColor(pf::vbCyan);
    pf::PictureBox source;
    source.setBorderStyle(0);
    // Auto-size is on before the picture is set, so the box takes the picture's size, 145 by 60.
    source.setAutoSize(true);
    source.setPicture(GalleryPicture(18));
    const QImage lesson = image().copy();

    ctrlDisplayTransparentImage(source, target, 0, 3, 2);
    EXPECT_EQ(gTransparentRect(1), 32);
    EXPECT_EQ(gTransparentRect(2), 30);
    EXPECT_EQ(gTransparentRect(3), 145);
    EXPECT_EQ(gTransparentRect(4), 60);
    // The reference box with index 0 ends up as wide as the source picture.
    EXPECT_EQ(frmHoldPictures().picTransparentReference(0)->pixelWidth(), 145);
    int red = 0;
    for (int y = 30; y < 90; ++y)
        for (int x = 32; x < 177; ++x)
            red += pf::FromQRgb(target.image().pixel(x, y)) == pf::vbRed;
    EXPECT_GT(red, 200);
    // This point is one pixel in from the picture's corner, where its white lets the target's cyan
    // through.
    EXPECT_EQ(pf::FromQRgb(target.image().pixel(33, 31)), pf::vbCyan);
    EXPECT_EQ(image(), lesson); // the lesson window is neither drawn on nor saved
}

TEST(GalleryPictures, SizesOfTheStoredPictures)
{
    const QSize sizes[] = {{134, 49},  {134, 49},  {150, 150}, {140, 65},  {221, 88},  {125, 125},
                           {119, 59},  {340, 80},  {330, 320}, {330, 320}, {310, 132}, {550, 137},
                           {458, 77},  {494, 101}, {470, 97},  {491, 189}, {229, 117}, {387, 117},
                           {145, 60},  {921, 455}, {266, 146}, {642, 301}, {514, 241}, {286, 114},
                           {21, 24},   {21, 24},   {434, 293}, {378, 131}, {378, 131}, {264, 116},
                           {264, 164}, {240, 180}, {180, 180}, {240, 180}};
    // The table has one size for each index from 0 to 33, and the picture boxes of the hold form
    // must agree with the images themselves.
    for (int i = 0; i <= 33; ++i) {
        EXPECT_EQ(GalleryPicture(i).size(), sizes[i]) << i;
        EXPECT_EQ(frmHoldPictures().picGallery(i)->pixelWidth(), sizes[i].width()) << i;
        EXPECT_EQ(frmHoldPictures().picGallery(i)->pixelHeight(), sizes[i].height()) << i;
    }
    // Indexes past the last stored picture give a null image, which the sheet below relies on.
    EXPECT_TRUE(GalleryPicture(34).isNull());
    EXPECT_TRUE(GalleryPicture(35).isNull());
    EXPECT_EQ(GalleryPicture(0), GalleryPicture(1));
    EXPECT_NE(GalleryPicture(8), GalleryPicture(9)); // on white and on light yellow
}

TEST(GalleryPictures, SheetOfTheStoredPictures)
{
    // Every picture on a grey sheet with its index, for a person to look at.
    constexpr int kSheetWidth = 1900;
    QImage sheet(kSheetWidth, 3000, QImage::Format_RGB32);
    sheet.fill(QColor(160, 160, 160));
    QPainter p(&sheet);
    int x = 10, y = 10, rowHeight = 0;
    for (int i = 0; i <= 35; ++i) {
        const QImage &picture = GalleryPicture(i);
        // A null picture still gets a 60 by 20 space, so its index can be seen on the sheet.
        const QSize size = picture.isNull() ? QSize(60, 20) : picture.size();
        // Pictures fill a row from left to right until one would pass the margin. Picture 8 starts
        // at x = 1501 and fits (1501 + 330 + 10 = 1841); picture 9 would start at 1847, so it
        // opens a new row at y = 10 + 336 + 30 = 376.
        if (x + size.width() + 10 > kSheetWidth) {
            x = 10;
            y += rowHeight + 30;
            rowHeight = 0;
        }
        p.setPen(Qt::black);
        p.drawText(x, y + 12, QString::number(i));
        if (!picture.isNull())
            p.drawImage(x, y + 16, picture);
        x += size.width() + 16;
        // The 16 extra pixels are the strip above each picture that holds its index.
        rowHeight = std::max(rowHeight, size.height() + 16);
    }
    // Painting must end before the sheet is copied and saved.
    p.end();
    QDir().mkpath(pf::test::OutputDir());
    // Only the used height is saved, with a margin of 20 under the last row.
    EXPECT_TRUE(sheet.copy(0, 0, kSheetWidth, y + rowHeight + 20)
                    .save(pf::test::OutputDir() + QStringLiteral("/gallery_pictures.png")));
}

// Two pictures lie over the window with a line of text, and the whole form is grabbed. The test
// checks only that the file is saved; the look is for a person to judge.
TEST_F(TransparentImageTest, PictureOfATransparentImage)
{
    frmPR->show();
    Locate(4, 2);
    kbPrint(QStringLiteral("3 + 6 x 2 = 15"));
    DisplayTransparentImage(18, 5, 14);
    DisplayTransparentImage(27, 9, 3);
    QDir().mkpath(pf::test::OutputDir());
    EXPECT_TRUE(
        frmPR->grab().save(pf::test::OutputDir() + QStringLiteral("/transparent_images.png")));
}

} // namespace
