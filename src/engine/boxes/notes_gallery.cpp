/*
 * Puts notes and gallery pictures over the lesson panel, each reached by its index through
 * Surfaces(). A prepare call fills an overlay and places it without showing or hiding it, so the
 * matching show call has to follow before the lesson sees it. A note is two widgets: the label
 * carries text, font and colours, while the holder around it is what gets placed, shown and
 * hidden. A gallery picture is copied from the stored pictures into a display box, so a cover band
 * is painted on the copy.
 */
#include "engine/boxes/notes_gallery.h"

#include "engine/boxes/comment_box_internal.h"
#include "engine/text/draw_target.h"
#include "platform/colors.h"
#include "platform/cp1252.h"
#include "platform/fatal.h"
#include "platform/fonts.h"
#include "platform/surface.h"
#include "resources/hold_pictures.h"

#include <QLabel>
#include <QPalette>

namespace
{

// The top-left corner of an overlay at lesson-grid row rp, column cp: one column further right
// than the grid puts column cp.
void placeAtCell(pf::PictureBox &overlay, double rp, double cp)
{
    // With cp 1 the overlay starts 32 pixels from the panel's left edge, with cp 0 at 16.
    comment_box::PlaceOverPanel(overlay, 16 * (cp + 1), comment_box::GridRowTop(rp));
}

// A label shows the text's characters, its line breaks as lines.
QString labelText(const QString &codes)
{
    QString text = pf::CodesToUnicode(codes);
    // The pair has to go first: if the lone Chr(13) were replaced before it, "\r\n" would turn
    // into two line breaks and leave an empty line in the note.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    return text;
}

} // namespace

// ---- Notes -------------------------------------------------------------------------------------

void lblNotesPrepare(int16_t i, float rp, float cp, const QString &s, int32_t backColr,
                     int32_t foreColr, QString &font, int16_t bold, int16_t italic, int16_t size,
                     const std::optional<QString> &align)
{
    QLabel &label = *Surfaces().noteLabels(i);
    pf::PictureBox &holder = *Surfaces().noteHolders(i);

    QPalette palette = label.palette();
    palette.setColor(QPalette::Window, QColor(pf::ToQRgb(backColr)));
    palette.setColor(QPalette::WindowText, QColor(pf::ToQRgb(foreColr)));
    label.setPalette(palette);

    font = font.trimmed();
    if (font.compare(QStringLiteral("TNR"), Qt::CaseInsensitive) == 0)
        font = QStringLiteral("Times New Roman");
    // The fallback for an empty name is used for this label only; the caller's font stays empty.
    label.setFont(pf::MakeFont(font.isEmpty() ? QStringLiteral("MS Sans Serif") : font, size,
                               bold != 0, italic != 0));
    label.setText(labelText(s));
    // The label's size depends on both font and text, so it is measured after they are set, and
    // the holder then takes that size.
    label.adjustSize();
    holder.resize(label.size());

    // A missing align counts as an empty string, which, like any text other than R or C, falls
    // through to left.
    const QString a = align.value_or(QString()).toUpper();
    const Qt::Alignment horizontal = a == QStringLiteral("R")   ? Qt::AlignRight
                                     : a == QStringLiteral("C") ? Qt::AlignHCenter
                                                                : Qt::AlignLeft;
    label.setAlignment(horizontal | Qt::AlignTop);

    placeAtCell(holder, rp, cp);
}

void lblNotesPrepare(int16_t i, float rp, float cp, const QString &s, int32_t backColr,
                     int32_t foreColr, const QString &font, int16_t bold, int16_t italic,
                     int16_t size, const std::optional<QString> &align)
{
    // The other overload writes to its font argument, so it gets a copy and the caller's constant
    // text stays as it was.
    QString copy = font;
    lblNotesPrepare(i, rp, cp, s, backColr, foreColr, copy, bold, italic, size, align);
}

void lblNotesShow(int16_t i)
{
    pf::PictureBox &holder = *Surfaces().noteHolders(i);
    holder.Cls();
    holder.show();
}

void lblNotesHide(int16_t i)
{
    Surfaces().noteHolders(i)->hide();
}

// ---- Gallery pictures --------------------------------------------------------------------------

void picGalleryImagePrepare(int16_t i, int16_t galleryIdx, float rp, float cp, int16_t border,
                            std::optional<double> coverPct, std::optional<int32_t> coverColr)
{
    if (border != 0 && border != 1)
        pf::EndProgram();
    // The reverse is allowed: a colour without a percentage is ignored and no band is drawn.
    if (coverPct && !coverColr) // a band needs its colour
        pf::EndProgram();
    pf::PictureBox &display = *Surfaces().galleryImages(i);
    pf::PictureBox &stored = *frmHoldPictures().picGallery(galleryIdx);
    display.setBorderStyle(border);
    // This changes the stored picture's box itself, so the border remains there after the call.
    stored.setBorderStyle(border);
    display.setPicture(stored.picture());

    if (coverPct) {
        const double w = display.ScaleWidth();
        const double h = display.ScaleHeight();
        // The band runs from the given height to the bottom edge: at 40 percent of a height of 200
        // it covers 80 to 200. It has to follow setPicture, as it is painted over the picture.
        display.LineBox(0, *coverPct / 100 * h, w, h, *coverColr, true);
    }

    placeAtCell(display, rp, cp);
    display.Refresh();
}

void picGalleryImageShow(int16_t i)
{
    Surfaces().galleryImages(i)->show();
}

void picGalleryImageHide(int16_t i)
{
    Surfaces().galleryImages(i)->hide();
}
