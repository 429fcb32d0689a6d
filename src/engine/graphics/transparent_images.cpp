#include "engine/graphics/transparent_images.h"

#include "engine/text/draw_target.h"
#include "engine/text/text_state.h"
#include "engine/text/transcript.h"
#include "platform/colors.h"
#include "platform/gdi.h"
#include "platform/runtime.h"
#include "platform/surface.h"
#include "resources/hold_pictures.h"

#include <QPointer>

pf::FixedArray<int16_t, 1, 4> gTransparentRect;

namespace
{

// The size of the lesson window, in twips, that its copy must hold.
constexpr double kLessonWidthTwips = 10080;
constexpr double kLessonHeightTwips = 8835;

QImage blankBlock(int w, int h)
{
    QImage block(w, h, pf::raster::kFormat);
    block.fill(Qt::black);
    return block;
}

// The upper left pixel of a lesson-grid cell with the grid values of the moment.
int16_t cellLeft(float cp)
{
    return pf::CInt(gLeftMargin + double(gCellWidth) * (cp - 1));
}
int16_t cellTop(float rp)
{
    return pf::CInt(gTopMargin + double(gCellHeight) * (rp - 2));
}

// Lays the staged picture over the target and remembers where.
void layOver(pf::PictureBox &stage, pf::PictureBox &target, float rp, float cp)
{
    stage.Refresh();
    stage.setScaleMode(pf::vbPixels);
    const int16_t x = cellLeft(cp);
    const int16_t y = cellTop(rp);
    const int16_t w = pf::CInt(stage.ScaleWidth());
    const int16_t h = pf::CInt(stage.ScaleHeight());
    gTransparentRect(1) = x;
    gTransparentRect(2) = y;
    gTransparentRect(3) = w;
    gTransparentRect(4) = h;
    {
        const TranscriptDrawing drawn(target, QRect(x, y, w, h));
        BltTransparent(target, stage.image(), 0, 0, w - 1, h - 1, x, y, kTransparentColour);
    }
    target.Refresh();
}

} // namespace

pf::PictureBox &pnlLessonCopy()
{
    // The copy lives on a form that is never shown, built at first use.
    static QPointer<pf::PictureBox> copy;
    if (!copy) {
        copy = new pf::PictureBox();
        copy->setObjectName(QStringLiteral("pnlLessonCopy"));
        copy->setBorderStyle(0);
        copy->setScaleMode(pf::vbPixels);
        copy->Move(0, 0, kLessonWidthTwips, kLessonHeightTwips);
        copy->setBackColor(pf::vbBlue);
    }
    return *copy;
}

void BltTransparent(QImage &target, const QImage &source, int32_t left, int32_t top, int32_t right,
                    int32_t bottom, int16_t x, int16_t y, int32_t transparentColour)
{
    const int w = right - left + 1;
    const int h = bottom - top + 1;
    if (w <= 0 || h <= 0)
        return;

    // The mask is white where the source has the transparent colour and black elsewhere; the
    // inverse mask the other way round.
    QImage mask = blankBlock(w, h);
    QImage inverseMask = blankBlock(w, h);
    const QRgb key = pf::ToQRgb(transparentColour) & 0xFFFFFF;
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            const int sx = left + i;
            const int sy = top + j;
            const bool inside = sx >= 0 && sy >= 0 && sx < source.width() && sy < source.height();
            const bool clear = inside && (source.pixel(sx, sy) & 0xFFFFFF) == key;
            mask.setPixel(i, j, clear ? 0xFFFFFFFF : 0xFF000000);
            inverseMask.setPixel(i, j, clear ? 0xFF000000 : 0xFFFFFFFF);
        }
    }

    // The target where the image is clear, black under the image ...
    QImage result = blankBlock(w, h);
    pf::BitBlt(result, 0, 0, w, h, target, x, y, pf::SRCCOPY);
    pf::BitBlt(result, 0, 0, w, h, mask, 0, 0, pf::SRCAND);
    // ... the image, black where it is clear ...
    QImage image = blankBlock(w, h);
    pf::BitBlt(image, 0, 0, w, h, source, left, top, pf::SRCCOPY);
    pf::BitBlt(image, 0, 0, w, h, inverseMask, 0, 0, pf::SRCAND);
    // ... put together and written to the target in one copy.
    pf::BitBlt(result, 0, 0, w, h, image, 0, 0, pf::SRCINVERT);
    pf::BitBlt(target, x, y, w, h, result, 0, 0, pf::SRCCOPY);
}

void BltTransparent(pf::PictureBox &target, const QImage &source, int32_t left, int32_t top,
                    int32_t right, int32_t bottom, int16_t x, int16_t y, int32_t transparentColour)
{
    BltTransparent(target.image(), source, left, top, right, bottom, x, y, transparentColour);
    target.update();
}

void DisplayTransparentImage(int16_t img, float rp, float cp)
{
    SavepnlLesson();
    pf::PictureBox &stage = *Surfaces().galleryImages(0);
    stage.setPicture(frmHoldPictures().picGallery(img)->image());
    layOver(stage, LessonPanel(), rp, cp);
}

void ctrlDisplayTransparentImage(pf::PictureBox &source, pf::PictureBox &target, int16_t index,
                                 float rp, float cp)
{
    pf::PictureBox &stage = *frmHoldPictures().picTransparentReference(index);
    stage.setPicture(source.image());
    layOver(stage, target, rp, cp);
}

void SavepnlLesson()
{
    pf::PictureBox &lesson = LessonPanel();
    pf::PictureBox &copy = pnlLessonCopy();
    pf::BitBlt(copy, 0, 0, pf::CInt(lesson.ScaleWidth()), pf::CInt(lesson.ScaleHeight()),
               lesson.image(), 0, 0, pf::SRCCOPY);
    NoteCopied(lesson, QRect(0, 0, pf::CInt(lesson.ScaleWidth()), pf::CInt(lesson.ScaleHeight())),
               copy, QPoint(0, 0));
    copy.Refresh();
}

void RestorepnlLesson()
{
    pf::PictureBox &lesson = LessonPanel();
    pf::BitBlt(lesson, gTransparentRect(1), gTransparentRect(2), gTransparentRect(3),
               gTransparentRect(4), pnlLessonCopy().image(), gTransparentRect(1),
               gTransparentRect(2), pf::SRCCOPY);
    const QRect back(gTransparentRect(1), gTransparentRect(2), gTransparentRect(3),
                     gTransparentRect(4));
    NoteCopied(pnlLessonCopy(), back, lesson, back.topLeft());
    lesson.Refresh();
}
