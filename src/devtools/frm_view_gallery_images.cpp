#include "devtools/frm_view_gallery_images.h"

#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/forms.h"
#include "platform/runtime.h"
#include "platform/surface.h"
#include "resources/hold_pictures.h"
#include "resources/tour_pictures.h"

#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>

namespace
{

constexpr int kMargin = 16; // the form's margin around its controls, in pixels (240 twips)
constexpr int kGap = 8;     // between two options side by side

QFont sansSerif(bool bold = false)
{
    return pf::MakeFont(QStringLiteral("MS Sans Serif"), 8.25, bold);
}

QLabel *wrappedLabel(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFont(sansSerif(true));
    return label;
}

// A wrapping label as large as its text needs: no word wider than the label, no line below it.
void fitWrappedLabel(QLabel *label)
{
    const QFontMetrics metrics(label->font());
    int widest = 0;
    for (const QString &word : label->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    const int width = std::max(label->width(), widest + 2 * label->margin() + 1);
    label->resize(width, std::max(label->height(), label->heightForWidth(width)));
}

} // namespace

FrmViewpicGalleryImages::FrmViewpicGalleryImages(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmViewpicGalleryImages"));
    setWindowTitle(QStringLiteral("Form1"));
    setFont(sansSerif());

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
    lblImageInfo->setFont(sansSerif(true));
    lblImageInfo->setWordWrap(true);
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
    cmdDisplay = new pf::CommandButton(QStringLiteral("Display Image"), this);
    pf::MoveTwips(cmdDisplay, 3360, 9120, 1095, 495);
    cmdExit = new pf::CommandButton(QStringLiteral("Exit"), this);
    pf::MoveTwips(cmdExit, 4560, 9120, 1095, 495);

    fitToCaptions();

    connect(cmdDisplay, &QPushButton::clicked, this, [this] { cmdDisplay_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
}

void FrmViewpicGalleryImages::fitToCaptions()
{
    // Each option as wide as its caption; the second column of options moves right of the
    // first, and the frame takes them all in.
    for (int i = 1; i <= 4; ++i) {
        QRadioButton *option = optSource(i);
        option->resize(std::max(option->width(), option->sizeHint().width()), option->height());
    }
    const int firstColumnEnd =
        std::max(optSource(1)->geometry().right(), optSource(2)->geometry().right());
    for (int i : {3, 4})
        optSource(i)->move(std::max(optSource(i)->x(), firstColumnEnd + 1 + kGap),
                           optSource(i)->y());
    int framed = Frame1->width();
    for (int i = 1; i <= 4; ++i)
        framed = std::max(framed, optSource(i)->geometry().right() + 1 + kMargin);
    Frame1->resize(framed, Frame1->height());

    fitWrappedLabel(Label2);
    fitWrappedLabel(Label1);

    // The form as large as its controls need, with its margin on the right and at the bottom.
    QRect used;
    for (QWidget *control : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        used |= control->geometry();
    setFixedSize(std::max(pf::TwipsToPixels(14055), used.right() + 1 + kMargin),
                 std::max(pf::TwipsToPixels(9585), used.bottom() + 1 + kMargin));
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
    // A holder's empty box shows as an empty frame: say so rather than "0, 0".
    lblImageInfo->setText(picture.isNull() ? kNoPictureStored : ApproximateSizeText(picture));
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
    return QStringLiteral("%1, %2").arg(QString::number(approximatePixels(picture.width())),
                                        QString::number(approximatePixels(picture.height())));
}

void ShowGalleryImagesViewer()
{
    FrmViewpicGalleryImages viewer;
    pf::ShowModal(&viewer);
}
