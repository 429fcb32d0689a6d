#pragma once
// Transparent images: a stored picture copied onto a surface so that its white pixels let the
// surface show through. The image becomes part of the surface's picture (text can be printed
// over it) and is taken away by copying back what the lesson window held before it was shown.

#include "platform/fixed_array.h"

#include <QImage>
#include <cstdint>

namespace pf
{
class PictureBox;
}

// x, y, width and height in pixels of the last transparent image shown (1 to 4); all 0 until
// the first. RestorepnlLesson copies this rectangle back.
extern pf::FixedArray<int16_t, 1, 4> gTransparentRect;

// The colour that lets the surface show through.
inline constexpr int32_t kTransparentColour = 0xFFFFFF;

// Saves the lesson window, then lays stored picture img (frmHoldPictures.picGallery) over it
// with its upper left corner at the upper left pixel of cell (rp, cp), staged through
// frmPR.picGalleryImage(0).
void DisplayTransparentImage(int16_t img, float rp, float cp);

// Lays the persistent picture of source over target at the pixel that cell (rp, cp) of the
// lesson grid names, staged through frmHoldPictures.picTransparentReference(index); the lesson
// window is not saved. Records the rectangle like DisplayTransparentImage.
void ctrlDisplayTransparentImage(pf::PictureBox &source, pf::PictureBox &target, int16_t index,
                                 float rp, float cp);

// Composes the source rectangle (left, top) to (right, bottom), both corners included, onto the
// target at (x, y): pixels of the transparent colour leave the target as it was, all others
// replace it. The target is written once, with the composed block.
void BltTransparent(QImage &target, const QImage &source, int32_t left, int32_t top, int32_t right,
                    int32_t bottom, int16_t x, int16_t y, int32_t transparentColour);
void BltTransparent(pf::PictureBox &target, const QImage &source, int32_t left, int32_t top,
                    int32_t right, int32_t bottom, int16_t x, int16_t y, int32_t transparentColour);

// Copies the whole lesson window into pnlLessonCopy.
void SavepnlLesson();
// Copies the rectangle of the last transparent image back from pnlLessonCopy.
void RestorepnlLesson();

// The hidden copy of the lesson window (blue, at least as large as the window).
pf::PictureBox &pnlLessonCopy();
