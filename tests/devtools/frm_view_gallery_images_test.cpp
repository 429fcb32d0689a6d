// The stored-picture viewer: its captions show whole, every stored picture shows with its size,
// and an empty box of a holder says that it holds no picture.

#include "devtools/browser_fixture.h"
#include "devtools/frm_view_gallery_images.h"
#include "platform/surface.h"
#include "support/button_captions.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <set>

namespace
{

TEST(GalleryImagesViewer, EveryCaptionShowsWholeInsideTheForm)
{
    FrmViewpicGalleryImages viewer;
    viewer.show();
    viewer.grab().save(BrowserPicturePath(QStringLiteral("picture-viewer-captions")));
    pf::test::ExpectCaptionsFit(viewer);

    // Every control lies inside the form, and the options inside their frame.
    for (const QWidget *control : viewer.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        SCOPED_TRACE(control->metaObject()->className());
        EXPECT_TRUE(viewer.rect().contains(control->geometry()));
    }
    // Each option as wide as its mark and caption need; the two columns do not overlap.
    for (int i = 1; i <= 4; ++i)
        EXPECT_LE(viewer.optSource(i)->sizeHint().width(), viewer.optSource(i)->width()) << i;
    for (int left : {1, 2})
        for (int right : {3, 4})
            EXPECT_FALSE(
                viewer.optSource(left)->geometry().intersects(viewer.optSource(right)->geometry()))
                << left << " and " << right;

    // The wrapping labels: no word wider than the label, no line below it.
    for (const QLabel *label : {viewer.Label1, viewer.Label2}) {
        SCOPED_TRACE(label->text().toStdString());
        const QFontMetrics metrics(label->font());
        for (const QString &word : label->text().split(QLatin1Char(' ')))
            EXPECT_LE(metrics.horizontalAdvance(word), label->contentsRect().width())
                << word.toStdString();
        EXPECT_LE(label->heightForWidth(label->width()), label->height());
    }
    // The buttons keep their design place; the form grew to hold them.
    EXPECT_EQ(viewer.cmdDisplay->geometry(), QRect(224, 608, 73, 33));
    EXPECT_EQ(viewer.cmdExit->geometry(), QRect(304, 608, 73, 33));
}

// Every picture the holders keep shows, with its size; every empty box says so.
TEST(GalleryImagesViewer, ShowsEveryStoredPictureAndNamesAnEmptyBox)
{
    struct Source {
        int option;
        int first, last;
        std::set<int> stored;
    };
    std::set<int> gallery;
    for (int i = 0; i <= 33; ++i)
        gallery.insert(i);
    const Source sources[] = {
        {1, 0, 35, gallery},   // the gallery: 34 and 35 are empty
        {2, 1, 10, {1, 2, 5}}, // the tour's screens
        {3, 1, 4, {1, 2, 3}},  // its arrows
        {4, 0, 4, {1}},        // its text panels
    };
    FrmViewpicGalleryImages viewer;
    viewer.show();
    for (const Source &source : sources) {
        viewer.optSource(source.option)->setChecked(true);
        for (int index = source.first; index <= source.last; ++index) {
            SCOPED_TRACE(testing::Message() << "source " << source.option << ", index " << index);
            viewer.txtImageNumber->setText(QString::number(index));
            viewer.cmdDisplay->click();
            const QImage &shown = viewer.pic1->picture();
            if (source.stored.count(index)) {
                ASSERT_FALSE(shown.isNull());
                EXPECT_GT(shown.width(), 0);
                EXPECT_GT(shown.height(), 0);
                EXPECT_EQ(viewer.lblImageInfo->text(), ApproximateSizeText(shown));
            } else {
                EXPECT_TRUE(shown.isNull());
                EXPECT_EQ(viewer.lblImageInfo->text(), kNoPictureStored);
            }
        }
    }
    // The message fits its label.
    const QLabel &info = *viewer.lblImageInfo;
    EXPECT_LE(info.heightForWidth(info.width()), info.height());
    viewer.grab().save(BrowserPicturePath(QStringLiteral("picture-viewer-no-picture")));
}

} // namespace
