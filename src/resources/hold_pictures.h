#pragma once
// The hidden holder of the stored pictures: picGallery(0) to (35), each box sized to its picture
// (34 and 35 empty), and the staging boxes picTransparentReference(0) to (3) into which a picture
// is put before it is laid over another surface (0 to 2 size themselves to it). The form is
// never shown; it is built at its first use.

#include "platform/fixed_array.h"

#include <QWidget>

namespace pf
{
class PictureBox;
}

class FrmHoldPictures : public QWidget
{
  public:
    explicit FrmHoldPictures(QWidget *parent = nullptr);

    pf::FixedArray<pf::PictureBox *, 0, 35> picGallery;
    pf::FixedArray<pf::PictureBox *, 0, 3> picTransparentReference;
};

// The holder, built (hidden) the first time it is asked for.
FrmHoldPictures &frmHoldPictures();
