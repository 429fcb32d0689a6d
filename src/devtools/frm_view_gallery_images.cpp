#include "devtools/frm_view_gallery_images.h"

#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/runtime.h"
#include "platform/surface.h"
#include "resources/hold_pictures.h"
#include "resources/tour_pictures.h"

#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>

namespace
{

QFont boldSansSerif()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    return font;
}

QLabel *wrappedLabel(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFont(boldSansSerif());
    return label;
}

} // namespace

FrmViewpicGalleryImages::FrmViewpicGalleryImages(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmViewpicGalleryImages"));
    setWindowTitle(QStringLiteral("Form1"));
    setFixedSize(pf::TwipsToPixels(14055), pf::TwipsToPixels(9585));
    QFont formFont(QStringLiteral("MS Sans Serif"));
    formFont.setPointSizeF(8.25);
    setFont(formFont);

    Frame1 = new QGroupBox(QStringLiteral("Source"), this);
    pf::MoveTwips(Frame1, 3000, 120, 5535, 1095);
    const struct {
        const char *caption;
        double left, top, width;
    } options[] = {{"frmHoldPictures", 240, 240, 2535},
                   {"frmTourHoldPictures-Screens", 240, 600, 2535},
                   {"frmTourHoldPictures-Arrows", 3000, 600, 2415},
                   {"frmTourHoldPictures-Text", 3000, 240, 2415}};
    for (int i = 1; i <= 4; ++i) {
        const auto &o = options[i - 1];
        optSource(i) = new QRadioButton(QString::fromLatin1(o.caption), Frame1);
        pf::MoveTwips(optSource(i), o.left, o.top, o.width, 255);
    }
    optSource(1)->setChecked(true);

    Label2 = wrappedLabel(this, QStringLiteral("Image Width, Height (approx.)"));
    pf::MoveTwips(Label2, 240, 240, 1455, 495);
    lblImageInfo = new QLabel(this);
    lblImageInfo->setFont(boldSansSerif());
    lblImageInfo->setAutoFillBackground(true);
    lblImageInfo->setStyleSheet(QStringLiteral("background: white; border: 1px solid black;"));
    pf::MoveTwips(lblImageInfo, 1800, 240, 975, 495);

    pic1 = new pf::PictureBox(this);
    pic1->Move(240, 1320, 13575, 7695);
    pic1->setBackColor(0xC0FFFF);

    Label1 = wrappedLabel(this, QStringLiteral("Enter Image Number"));
    pf::MoveTwips(Label1, 1080, 9000, 735, 735);
    txtImageNumber = new QLineEdit(this);
    pf::MoveTwips(txtImageNumber, 2040, 9120, 1095, 375);
    cmdDisplay = new QPushButton(QStringLiteral("Display Image"), this);
    pf::MoveTwips(cmdDisplay, 3360, 9120, 1095, 495);
    cmdExit = new QPushButton(QStringLiteral("Exit"), this);
    pf::MoveTwips(cmdExit, 4560, 9120, 1095, 495);

    connect(cmdDisplay, &QPushButton::clicked, this, [this] { cmdDisplay_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
}

void FrmViewpicGalleryImages::cmdDisplay_Click()
{
    // A number too large to read is no index of any source: the form stays as it is.
    const std::optional<double> typed = pf::TryVal(txtImageNumber->text());
    if (!typed)
        return;
    const double value = pf::RoundHalfEven(*typed);
    const int index = static_cast<int>(std::clamp(value, -32768.0, 32767.0));
    int source = 0;
    for (int i = 1; i <= 4 && source == 0; ++i)
        if (optSource(i)->isChecked())
            source = i;
    if (source == 0) {
        pf::MsgBox(QStringLiteral("Select a source"), pf::vbOKOnly);
        return;
    }
    QImage picture;
    // An index the holder does not have names no picture: the click does nothing.
    if (!StoredPicture(source, index, picture))
        return;
    pic1->setPicture(picture);
    lblImageInfo->setText(ApproximateSizeText(picture));
}

void FrmViewpicGalleryImages::cmdExit_Click()
{
    accept();
}

bool StoredPicture(int source, int index, QImage &picture)
{
    switch (source) {
    case 1:
        if (index < 0 || index > 35)
            return false;
        picture = frmHoldPictures().picGallery(index)->picture();
        return true;
    case 2:
        if (index < 1 || index > 10)
            return false;
        picture = TourScreenPicture(index);
        return true;
    case 3:
        if (index < 1 || index > 4)
            return false;
        picture = TourArrowPicture(index);
        return true;
    case 4:
        if (index < 0 || index > 4)
            return false;
        picture = TourTextPicture(index);
        return true;
    default:
        return false;
    }
}

QString ApproximateSizeText(const QImage &picture)
{
    // A picture object keeps its size in whole HiMetric units; 26.46 of them make about a pixel.
    const auto approximatePixels = [](int pixels) {
        const double hiMetric = std::round(pixels * 2540.0 / 96.0);
        return static_cast<long>(std::floor(hiMetric / 26.46));
    };
    return QStringLiteral("%1, %2")
        .arg(approximatePixels(picture.width()))
        .arg(approximatePixels(picture.height()));
}

void ShowGalleryImagesViewer()
{
    FrmViewpicGalleryImages viewer;
    pf::ShowModal(&viewer);
}
