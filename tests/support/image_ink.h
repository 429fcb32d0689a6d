#pragma once
// Reading a drawing back: where a colour lies in an image.

#include "platform/colors.h"

#include <QImage>
#include <QRect>
#include <cstdint>

namespace pf::test
{

// The smallest rectangle of the image (within area, the whole image when null) holding every
// pixel of the colour; null when there is none.
inline QRect InkExtent(const QImage &img, int32_t colour, QRect area = QRect())
{
    if (area.isNull())
        area = img.rect();
    area &= img.rect();
    QRect r;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (pf::FromQRgb(img.pixel(x, y)) == colour)
                r |= QRect(x, y, 1, 1);
    return r;
}

// Every pixel of the area (clipped to the image) has the colour.
inline bool AllOf(const QImage &img, const QRect &area, int32_t colour)
{
    const QRect clipped = area & img.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            if (pf::FromQRgb(img.pixel(x, y)) != colour)
                return false;
    return true;
}

} // namespace pf::test
