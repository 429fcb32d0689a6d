#pragma once
// Overlays a lesson puts over the lesson panel at a lesson-grid cell: up to five notes (a short
// plain text in a chosen font and colours, frmPR.lblNotes(i) inside its container
// frmPR.picNotes(i)) and up to five gallery pictures (frmPR.picGalleryImage(i), a copy of a
// stored picture). Each is prepared hidden, then shown; Header hides all of them at every
// screen. The top-left corner of an overlay at row rp, column cp lies on the top of lesson-grid
// row rp and 16 x (cp + 1) pixels right of the panel's left edge.

#include <QString>
#include <cstdint>
#include <optional>

// Note i: the text s (plain text; Chr(13) breaks a line) in font ("TNR" in any case, with
// blanks around it, is Times New Roman; "" is MS Sans Serif), bold and italic (non-zero is on),
// size points, in foreColr on backColr; aligned right for align "R", centred for "C" (either
// case), else left. font is trimmed, and "TNR" written out, in the caller's variable. The
// container takes the label's size.
void lblNotesPrepare(int16_t i, float rp, float cp, const QString &s, int32_t backColr,
                     int32_t foreColr, QString &font, int16_t bold, int16_t italic, int16_t size,
                     const std::optional<QString> &align = std::nullopt);
void lblNotesPrepare(int16_t i, float rp, float cp, const QString &s, int32_t backColr,
                     int32_t foreColr, const QString &font, int16_t bold, int16_t italic,
                     int16_t size, const std::optional<QString> &align = std::nullopt);
void lblNotesShow(int16_t i);
void lblNotesHide(int16_t i);

// Gallery picture i: the stored picture galleryIdx (frmHoldPictures.picGallery), with a single
// border when border is 1 and none when it is 0, the stored picture's box taking the same border
// (anything else ends the program). With coverPct, the part of the picture from coverPct percent
// of its height down is covered in coverColr.
void picGalleryImagePrepare(int16_t i, int16_t galleryIdx, float rp, float cp, int16_t border,
                            std::optional<double> coverPct = std::nullopt,
                            std::optional<int32_t> coverColr = std::nullopt);
void picGalleryImageShow(int16_t i);
void picGalleryImageHide(int16_t i);
