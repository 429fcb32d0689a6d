/*
 * Paints the lesson window's button captions, section bar pictures, background and box frame in
 * code. Each function stands alone and draws a new image on every call, so a caller that needs a
 * picture often should keep it. The functions that take an index or a variant check it first and
 * end with a message when it is out of range.
 */
#include "resources/lesson_window_pictures.h"

#include "platform/fatal.h"
#include "platform/fonts.h"

#include <QLinearGradient>
#include <QPainter>
#include <QStringList>

namespace
{

// The position is the button index, so the null at 3 must stay to keep the later captions in
// place.
const char *const kNavigationCaptions[] = {
    "PREVIOUS\nSCREEN", "NEXT\nSCREEN",       "CONTINUE",           nullptr,
    "FIRST\nSCREEN",    "END\nEXAMPLE",       "END\nEXPLANATION",   "END\nEXPLANATION",
    "BEGIN\nEXAMPLE",   "BEGIN\nEXPLANATION", "BEGIN\nEXPLANATION",
};

const char *const kSectionNames[] = {"LESSON\nCONCEPT", "SEE\nEXAMPLES", "PRACTICE\nPROBLEMS",
                                     "LESSON\nTEST"};

// Turns smoothing off for shapes and text. The hints belong to one painter, so each new painter
// needs its own call before it draws.
QPainter &crispPainter(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    return p;
}

} // namespace

QImage NavigationCaptionPicture(int index)
{
    // The limit 10 is the last position in kNavigationCaptions and has to change with the table.
    if (index < 0 || index > 10)
        pf::EndWithMessage(QStringLiteral("Subscript out of range"));
    const char *caption = kNavigationCaptions[index];
    if (!caption)
        return QImage();
    QImage picture(95, 40, QImage::Format_RGB32);
    picture.fill(QColor(0x80, 0x80, 0x80));
    QPainter p(&picture);
    crispPainter(p);
    // The face starts at 2, 2 and leaves 95 - 2 - 91 = 2 and 40 - 2 - 36 = 2 pixels, so the grey
    // fill shows as an even edge.
    p.fillRect(QRect(2, 2, 91, 36), QColor(0x00, 0x00, 0x80));
    p.setPen(Qt::white);
    p.setFont(pf::MakeFont(QStringLiteral("Arial"), 8, true));
    p.drawText(QRect(2, 2, 91, 36), Qt::AlignCenter, QString::fromLatin1(caption));
    return picture;
}

QImage GreyNavigationPicture(int which, int variant)
{
    if ((which != 1 && which != 2) || (variant != 1 && variant != 2))
        pf::EndWithMessage(QStringLiteral("Subscript out of range"));
    QImage picture(95, 40, QImage::Format_RGB32);
    picture.fill(QColor(0x60, 0x60, 0x60));
    QPainter p(&picture);
    crispPainter(p);
    const QRect face(2, 2, 91, 36);
    p.fillRect(face, variant == 1 ? QColor(0x80, 0x80, 0x80) : QColor(0xA0, 0xA0, 0xA0));
    p.setPen(variant == 1 ? QColor(0xE0, 0xE0, 0xE0) : QColor(0xC8, 0xC8, 0xC8));
    p.setFont(pf::MakeFont(QStringLiteral("Arial"), 8, true));
    p.drawText(face, Qt::AlignCenter,
               which == 1 ? QStringLiteral("PREVIOUS\nSCREEN") : QStringLiteral("RESTART\nSCREEN"));
    return picture;
}

QImage SectionBarPicture(int index)
{
    if (index < 1 || index > 8)
        pf::EndWithMessage(QStringLiteral("Subscript out of range"));
    const bool highlighted = index <= 4;
    // Both runs of four share the names: index 2 and index 6 each give section 1, SEE EXAMPLES,
    // the first highlighted and the second plain.
    const int section = (index - 1) % 4;
    QImage picture(100, 100, QImage::Format_RGB32);
    picture.fill(QColor(0x40, 0x40, 0x40));
    QPainter p(&picture);
    crispPainter(p);
    const QColor face = highlighted ? QColor(0x00, 0xFF, 0x00) : QColor(0xC0, 0xF0, 0xC0);
    p.fillRect(QRect(3, 3, 94, 94), face);
    p.setPen(highlighted ? QColor(0x00, 0x00, 0x00) : QColor(0x30, 0x60, 0x30));
    p.setFont(pf::MakeFont(QStringLiteral("Arial"), 10, true));
    p.drawText(QRect(3, 3, 94, 94), Qt::AlignCenter, QString::fromLatin1(kSectionNames[section]));
    return picture;
}

QImage LessonWindowBackground()
{
    // A new QImage has undefined pixels; no fill is needed here because the opaque gradient covers
    // the whole picture.
    QImage picture(892, 663, QImage::Format_RGB32);
    QPainter p(&picture);
    QLinearGradient gradient(0, 0, 0, picture.height());
    gradient.setColorAt(0.0, QColor(0xC8, 0xB4, 0xF0)); // lavender
    gradient.setColorAt(0.5, QColor(0xFF, 0xFF, 0xFF));
    gradient.setColorAt(1.0, QColor(0x50, 0x78, 0xE6)); // blue
    p.fillRect(picture.rect(), gradient);
    return picture;
}

QImage ScreenBoxFrame()
{
    QImage picture(296, 58, QImage::Format_RGB32);
    picture.fill(QColor(0xC0, 0xC0, 0xC0));
    QPainter p(&picture);
    crispPainter(p);
    const QColor blue(0x00, 0x00, 0xFF);
    // A 3-pixel frame whose top edge is interrupted by the title.
    p.fillRect(QRect(0, 7, 296, 3), blue);
    // The bottom bar covers rows 55 to 57. The side bars start at row 7 with the top bar and run
    // 51 rows, also to row 57, so the corners close.
    p.fillRect(QRect(0, 55, 296, 3), blue);
    p.fillRect(QRect(0, 7, 3, 51), blue);
    p.fillRect(QRect(293, 7, 3, 51), blue);
    const QFont font = pf::MakeFont(QStringLiteral("Arial"), 8, true);
    p.setFont(font);
    const QString title = QStringLiteral(" LESSON CONCEPT SCREEN # ");
    const QRect titleBox(0, 0, 296, 16);
    // The measurement uses the painter's font, so setFont has to come first. The grey patch then
    // wipes the top bar behind the title, and must follow the bars and precede the text, or the
    // line would run through the words or the patch would hide them.
    const QRect textBox = p.boundingRect(titleBox, Qt::AlignHCenter | Qt::AlignTop, title);
    p.fillRect(textBox, QColor(0xC0, 0xC0, 0xC0));
    p.setPen(blue);
    p.drawText(titleBox, Qt::AlignHCenter | Qt::AlignTop, title);
    return picture;
}
