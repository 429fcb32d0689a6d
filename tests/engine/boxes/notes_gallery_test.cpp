// Notes labels and gallery pictures over the lesson panel, and what Header hides.

#include "comment_box_fixture.h"

#include "engine/boxes/notes_gallery.h"
#include "lesson/header.h"
#include "platform/fonts.h"
#include "platform/runtime.h"
#include "resources/gallery_pictures.h"
#include "resources/hold_pictures.h"

#include <QLabel>

namespace
{

QLabel &note(int i)
{
    // The label sits inside the picture box of the same index. Place and visibility are read from
    // the box, text, font and colours from the label.
    return *frmPR->lblNotes(i);
}
pf::PictureBox &holder(int i)
{
    return *frmPR->picNotes(i);
}
pf::PictureBox &gallery(int i)
{
    return *frmPR->picGalleryImage(i);
}

TEST_F(CommentBoxTest, NoteLiesOnItsCellAndItsContainerFitsTheLabel)
{
    // The short name is accepted with blanks around it and in lower case, and the full font name
    // is written back into this string.
    QString font = QStringLiteral("  tnr ");
    lblNotesPrepare(2, 7.5, 30,
                    QStringLiteral("f'(x) = 2x") + QChar(13) + QChar(10) + QStringLiteral("slope"),
                    pf::vbYellow, pf::vbRed, font, -1, 0, 12, QStringLiteral("c"));
    // Overlays lie at x = 16 * (column + 1), here 16 * 31 = 496, and y = 5 + 25 * (row - 2), here
    // 5 + 137.5.
    EXPECT_EQ(offset(holder(2)).x(), 496);
    EXPECT_EQ(offset(holder(2)).y(), 142); // the top of row 7.5 (142.5), a half to the even
    EXPECT_EQ(font, QStringLiteral("Times New Roman"));
    EXPECT_EQ(note(2).font().family(),
              pf::MakeFont(QStringLiteral("Times New Roman"), 12, true).family());
    EXPECT_TRUE(note(2).font().bold());
    // The carriage return and line feed together become one line break.
    EXPECT_EQ(note(2).text(), QStringLiteral("f'(x) = 2x\nslope"));
    EXPECT_EQ(note(2).textFormat(), Qt::PlainText);
    EXPECT_EQ(note(2).alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // The container takes the label's size and the label sits at its corner, so no strip of the
    // container shows around the text.
    EXPECT_EQ(holder(2).size(), note(2).size());
    EXPECT_EQ(note(2).pos(), QPoint(0, 0));
    EXPECT_EQ(note(2).palette().color(QPalette::Window), QColor(255, 255, 0));
    EXPECT_FALSE(holder(2).isVisible());

    // The markup means nothing to a label; a missing alignment is left, "" is MS Sans Serif.
    lblNotesPrepare(2, 3, 1, QStringLiteral("\\rnot red^2^"), pf::vbWhite, pf::vbBlack, QString(),
                    0, 0, 10);
    EXPECT_EQ(note(2).text(), QStringLiteral("\\rnot red^2^"));
    EXPECT_EQ(note(2).alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(note(2).font().family(),
              pf::MakeFont(QStringLiteral("MS Sans Serif"), 10, false).family());
    EXPECT_EQ(holder(2).size(), note(2).size());

    // Qt reports a child as visible only when its window is shown too, so the form must be up
    // before the show and hide calls can be told apart.
    frmPR->show();
    lblNotesShow(2);
    EXPECT_TRUE(holder(2).isVisible());
    EXPECT_TRUE(note(2).isVisible());
    lblNotesHide(2);
    EXPECT_FALSE(holder(2).isVisible());
}

TEST_F(CommentBoxTest, GalleryPictureTakesTheStoredPicturesSizeAndItsCover)
{
    const QImage stored = GalleryPicture(4);
    // Starting from a border makes the check for 0 below prove that preparing changed the stored
    // box.
    frmHoldPictures().picGallery(4)->setBorderStyle(1);
    picGalleryImagePrepare(3, 4, 10, 20, 0);
    EXPECT_EQ(gallery(3).BorderStyle(), 0);
    EXPECT_EQ(frmHoldPictures().picGallery(4)->BorderStyle(), 0); // the stored box's too
    // QImage compares as unequal when the formats differ, so the stored picture is converted first
    // and only the pixels decide.
    EXPECT_EQ(gallery(3).image(), stored.convertToFormat(gallery(3).image().format()));
    EXPECT_EQ(gallery(3).size(), stored.size());
    // Row 10, column 20: x = 16 * 21 = 336 and y = 5 + 25 * 8 = 205.
    EXPECT_EQ(offset(gallery(3)), QPoint(16 * 21, 205));
    EXPECT_FALSE(gallery(3).isVisible());

    // With a border the box is larger by its border; a cover hides the lower 40 percent.
    picGalleryImagePrepare(3, 4, 10, 20, 1, 60, pf::vbMagenta);
    EXPECT_EQ(gallery(3).BorderStyle(), 1);
    EXPECT_EQ(frmHoldPictures().picGallery(4)->BorderStyle(), 1);
    EXPECT_EQ(gallery(3).clientWidth(), stored.width());
    const QImage &img = gallery(3).image();
    const int h = stored.height();
    // The probes keep a pixel or two away from the cover's edge to allow for rounding: with h =
    // 100 the edge is at 60, row 61 must be covered and row 58 must not.
    EXPECT_EQ(pf::FromQRgb(img.pixel(stored.width() / 2, h * 6 / 10 + 1)), pf::vbMagenta);
    EXPECT_EQ(pf::FromQRgb(img.pixel(stored.width() - 1, h - 1)), pf::vbMagenta);
    EXPECT_NE(pf::FromQRgb(img.pixel(stored.width() - 3, h * 6 / 10 - 2)), pf::vbMagenta);

    // The glyph sheet is one of the stored pictures.
    picGalleryImagePrepare(1, 19, 3, 0, 0);
    EXPECT_EQ(gallery(1).size(), GalleryPicture(19).size());

    frmPR->show();
    picGalleryImageShow(3);
    EXPECT_TRUE(gallery(3).isVisible());
    picGalleryImageHide(3);
    EXPECT_FALSE(gallery(3).isVisible());

    // Border styles other than 0 and 1 end the program; 2 is the nearest one above.
    EXPECT_EXIT(picGalleryImagePrepare(3, 4, 10, 20, 2),
                ::testing::ExitedWithCode(pf::kFatalExitCode), "");
}

TEST_F(CommentBoxTest, HeaderHidesEveryOverlayAndKeepsTheTable)
{
    frmPR->show();
    for (int16_t i = 1; i <= 5; ++i) {
        // Each of the five indexes gets a comment box, a note and a picture, all shown, so that
        // the checks after Header cover every overlay.
        picCommentBoxPrepare2(i, 2 + 3 * i, 1, 10, 2, pf::vbWhite, pf::vbBlack, 12, 0);
        picCommentBoxShow(i);
        lblNotesPrepare(i, 3, 2 + 6 * i, QStringLiteral("note"), pf::vbWhite, pf::vbBlack,
                        QString(), 0, 0, 10);
        lblNotesShow(i);
        picGalleryImagePrepare(i, i, 10, 5 * i, 0);
        picGalleryImageShow(i);
    }
    picCommentBoxLocate(3, 2, 4);
    // Read after the box was moved and before Header, so the comparison shows that the moved
    // position survives the change of screen.
    const double x = info(3, 6);
    Header(QStringLiteral("Next screen"));
    for (int i = 1; i <= 5; ++i) {
        EXPECT_FALSE(box(i).isVisible()) << i;
        EXPECT_FALSE(holder(i).isVisible()) << i;
        EXPECT_FALSE(gallery(i).isVisible()) << i;
    }
    EXPECT_EQ(info(3, 6), x);
    // Column 1 still holds the font size of 12 given when the box was prepared: Header hides the
    // boxes without clearing their rows.
    EXPECT_EQ(info(3, 1), 12);
}

} // namespace
