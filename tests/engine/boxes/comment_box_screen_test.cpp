// One lesson screen with the explanation overlays on it: a heading box, two comment boxes (one
// slid into place, one fitted to its text), a note and a gallery picture. Checked at their key
// pixels and saved as a picture for a person to look at.

#include "comment_box_fixture.h"
#include "support/test_paths.h"

#include "engine/boxes/notes_gallery.h"
#include "engine/text/grid.h"
#include "lesson/header.h"
#include "lesson/lesson_state.h"
#include "platform/runtime.h"

#include <QDir>

namespace
{

using pf::Chr;

constexpr int32_t kLightCyan = pf::Rgb(192, 255, 255);
constexpr int32_t kPaleYellow = pf::Rgb(255, 255, 192);

TEST_F(CommentBoxTest, ScreenWithCommentBoxesANoteAndAGalleryPicture)
{
    frmPR->show();
    const double savedDelay = gAnimDelay;
    gAnimDelay = 0;

    Header(QStringLiteral("Rules of Exponents"));
    Locate(22, 2);
    kbPrint(QStringLiteral("Multiply powers of one base:"));
    Locate(23, 2);
    kbPrint(QStringLiteral("add their exponents."));

    const QString title = QStringLiteral("Rules of Exponents");
    picCommentBoxWithNiceHeadingPrepare(1, kLightCyan, title, 2, -1, QString(), true, false, 18,
                                        pf::vbBlack, pf::vbBlue, 1, 12, 6);
    picCommentBoxWithNiceHeadingShow(1);

    picCommentBoxPrepare2(2, 5, 3, 20, 4, pf::vbWhite, pf::vbBlack, 15, 0);
    picCommentBoxShow(2);
    picCommentBoxWordWrap(2, QStringLiteral("\\rRule 1:\\z  x^a^") + Chr(248) +
                                 QStringLiteral("x^b^ = x^a+b^"));
    picCommentBoxWordWrap(2, QStringLiteral("The product of two powers of one base adds the "
                                            "exponents: \\b2^3^") +
                                 Chr(248) + QStringLiteral("2^2^ = 2^5^\\z."));
    picCommentBoxMove(2, 2, 0, QStringLiteral("V"), 50);

    picCommentBoxPrepare2(3, 13, 27, 12, 4, kPaleYellow, pf::vbBlue, 12, 0);
    picCommentBoxWordWrap0(3, QStringLiteral("Area = ") + Chr(249) + QStringLiteral("r^2^"));
    picCommentBoxShow(3);

    lblNotesPrepare(1, 13, 2,
                    QStringLiteral("a and b are") + QChar(13) + QChar(10) +
                        QStringLiteral("whole numbers"),
                    pf::vbYellow, pf::vbRed, QStringLiteral("TNR"), -1, 0, 12, QStringLiteral("C"));
    lblNotesShow(1);

    picGalleryImagePrepare(2, 5, 16, 14, 1);
    picGalleryImageShow(2);
    gAnimDelay = savedDelay;

    QDir().mkpath(pf::test::OutputDir());
    const QImage screen = frmPR->grab().toImage();
    EXPECT_TRUE(screen.save(pf::test::OutputDir(u"/comment_boxes_and_notes.png")));

    // Pixels of the screenshot at offsets from the lesson panel's top-left corner.
    const QPoint origin = panel().mapTo(frmPR, QPoint(0, 0));
    auto at = [&](int x, int y) {
        return pf::FromQRgb(screen.pixel(origin.x() + x, origin.y() + y));
    };

    // The heading box: centred half a cell right of the middle, on row 2, sized to its text.
    const int headingWidth = box(1).width();
    const double cells = headingWidth / 16.0;
    const int headingLeft = pf::CInt(16 * ((41 - cells) / 2 + 1));
    EXPECT_EQ(offset(box(1)), QPoint(headingLeft, 5));
    EXPECT_EQ(at(headingLeft + 3, 8), kLightCyan);
    EXPECT_EQ(at(headingLeft - 1, 8), pf::vbBlue);
    EXPECT_EQ(at(headingLeft + headingWidth - 4, 8), kLightCyan);

    // The text box, slid two rows down from row 5 to row 7.
    EXPECT_EQ(offset(box(2)), QPoint(48, 130));
    EXPECT_EQ(box(2).size(), QSize(320, 100));
    EXPECT_EQ(at(48 + 2, 130 + 3), pf::vbWhite);
    EXPECT_EQ(at(47, 130 + 3), pf::vbBlue);
    EXPECT_EQ(info(2, 10), 2 + 5 * 18); // five lines of text

    // The fitted box: 9 pixels right of and 11 below its text.
    EXPECT_EQ(offset(box(3)), QPoint(16 + 16 * 26, 5 + 25 * 11));
    EXPECT_EQ(box(3).width(), int(info(3, 9)) + 9);
    EXPECT_EQ(box(3).height(), int(info(3, 10)) + 11);
    EXPECT_EQ(at(16 + 16 * 26 + 3, 5 + 25 * 11 + 3), kPaleYellow);

    // The note and the gallery picture, one column right of their cells' grid columns.
    EXPECT_EQ(offset(*frmPR->picNotes(1)), QPoint(48, 280));
    EXPECT_EQ(at(48 + 3, 280 + 3), pf::vbYellow);
    EXPECT_EQ(offset(*frmPR->picGalleryImage(2)), QPoint(240, 355));
    EXPECT_EQ(at(240 + 4, 355 + 4), pf::vbWhite);

    // The lesson text below the overlays: white ink in the cell of row 22, column 2.
    bool inked = false;
    for (int y = 5 + 25 * 20 + 6; y < 5 + 25 * 20 + 24; ++y)
        for (int x = 32; x < 48; ++x)
            inked = inked || at(x, y) == pf::vbWhite;
    EXPECT_TRUE(inked);
}

} // namespace
