/*
 * Builds one hidden form whose child boxes hold the gallery pictures and serve as staging space.
 * The first call of frmHoldPictures fetches the whole gallery, and later calls return the same
 * form while it lives.
 */
#include "resources/hold_pictures.h"

#include "platform/surface.h"
#include "resources/gallery_pictures.h"

#include <QPointer>

FrmHoldPictures::FrmHoldPictures(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmHoldPictures"));
    // These bounds must match those of picGallery in the class, which are written there as 0 and
    // 35.
    for (int i = kGalleryFirst; i <= kGalleryLast; ++i) {
        auto *box = new pf::PictureBox(this);
        picGallery(i) = box;
        box->setObjectName(QStringLiteral("picGallery%1").arg(i));
        box->setBorderStyle(0);
        box->setAutoSize(true);
        box->setPicture(GalleryPicture(i));
        box->hide();
    }
    for (int i = 0; i <= 3; ++i) {
        auto *box = new pf::PictureBox(this);
        picTransparentReference(i) = box;
        box->setObjectName(QStringLiteral("picTransparentReference%1").arg(i));
        box->setBorderStyle(0);
        box->setAutoSize(i <= 2);
        box->hide();
    }
}

FrmHoldPictures &frmHoldPictures()
{
    // Held weakly: the application takes its top-level widgets down when it ends.
    static QPointer<FrmHoldPictures> form;
    // The pointer turns null when the form is deleted, so a later call builds a new one.
    if (!form)
        form = new FrmHoldPictures();
    return *form;
}
