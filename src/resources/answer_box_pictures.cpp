#include "resources/answer_box_pictures.h"

#include "platform/colors.h"
#include "platform/fatal.h"
#include "platform/fonts.h"

#include <QPainter>

namespace
{

constexpr int kPictureWidth = 133;
constexpr int kPictureHeight = 33;
// The disc's centre and radii: a two-pixel black ring around the white disc.
constexpr double kCentreX = kBadgeLeft + 16;
constexpr double kCentreY = 16;
constexpr double kOuterRadius = 16.5;
constexpr double kInnerRadius = 14.5;

} // namespace

QImage AnswerBoxPicture(int box)
{
    if (box < 1 || box > 5)
        pf::EndWithMessage(QStringLiteral("Subscript out of range"));
    QImage picture(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    picture.fill(pf::ToQRgb(kAnswerBoxColour));

    // The ring and the disc, pixel by pixel, so that every badge is the same to the pixel.
    for (int y = 0; y < kBadgeSize; ++y) {
        for (int x = kBadgeLeft; x < kBadgeLeft + kBadgeSize; ++x) {
            const double dx = x - kCentreX;
            const double dy = y - kCentreY;
            const double d2 = dx * dx + dy * dy;
            if (d2 <= kInnerRadius * kInnerRadius)
                picture.setPixel(x, y, pf::ToQRgb(pf::vbWhite));
            else if (d2 <= kOuterRadius * kOuterRadius)
                picture.setPixel(x, y, pf::ToQRgb(pf::vbBlack));
        }
    }

    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setPen(QColor(pf::ToQRgb(pf::vbBlack)));
    p.setFont(pf::MakeFont(QStringLiteral("Arial"), 14, true));
    p.drawText(QRect(kBadgeLeft, 0, kBadgeSize, kBadgeSize), Qt::AlignCenter,
               QString(QChar('A' + box - 1)));
    return picture;
}
