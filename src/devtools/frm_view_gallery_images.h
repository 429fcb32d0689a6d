#pragma once
// The stored-picture viewer: shows any picture of the hidden picture holders (the gallery, the
// tour's screens, arrows and text panels), picked by holder and index, with its approximate size
// in pixels. The documentation browser opens it modally.

#include "platform/fixed_array.h"

#include <QDialog>
#include <QImage>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace pf
{
class PictureBox;
}

class FrmViewpicGalleryImages : public QDialog
{
  public:
    explicit FrmViewpicGalleryImages(QWidget *parent = nullptr);

    QGroupBox *Frame1;
    pf::FixedArray<QRadioButton *, 1, 4> optSource;
    QLabel *Label2;
    QLabel *lblImageInfo;
    pf::PictureBox *pic1;
    QLabel *Label1;
    QLineEdit *txtImageNumber;
    QPushButton *cmdDisplay;
    QPushButton *cmdExit;

    void cmdDisplay_Click();
    void cmdExit_Click();

  private:
    // Widens the controls whose captions need more room than their design gives them, and sizes
    // the form to hold every control.
    void fitToCaptions();
};

// What the size label says for an index whose box holds no picture.
inline const QString kNoPictureStored = QStringLiteral("no picture stored");

// The picture of a holder: source 1 the gallery (0 to 35), 2 the tour's screens (1 to 10), 3 its
// arrows (1 to 4), 4 its text panels (0 to 4). False for an index the holder does not have.
bool StoredPicture(int source, int index, QImage &picture);

// The size text of a picture: its width and height as the picture object measures them (in
// HiMetric, 2540 to the inch at 96 pixels to the inch) turned back into whole pixels, rounded
// down ("width, height").
QString ApproximateSizeText(const QImage &picture);

// Shows the viewer modally, a fresh one each time; returns when its Exit closes it.
void ShowGalleryImagesViewer();
