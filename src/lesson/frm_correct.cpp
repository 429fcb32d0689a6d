/*
 * Builds the dialog shown after an answer and turns the button pressed in it into a number the
 * lesson can act on. The constructor draws two small pictures with QPainter, lays out labels and
 * five indexed buttons, and centres the form. A click stores the button's index plus one in
 * gProblemMode and then unloads the form. The result picture and result word start empty and are
 * not filled by the code here.
 */
#include "lesson/frm_correct.h"

#include "lesson/lesson_state.h"
#include "platform/forms.h"
#include "platform/surface.h"

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

using forms::DesignFont;
using forms::MakeLabel;
using forms::TwipsRect;

namespace
{

const QString kSansSerif = QStringLiteral("MS Sans Serif");

// A white speech bubble with a blue letter i, 50 x 50 pixels.
QImage InformationPicture()
{
    QImage picture(50, 50, QImage::Format_RGB32);
    // Format_RGB32 has no transparency, so the corners are filled with the dialog's own grey, 231
    // in each channel, to keep the picture's square edge from showing.
    picture.fill(QColor(231, 231, 231));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath bubble;
    bubble.addEllipse(QRectF(4, 3, 42, 36));
    QPainterPath tail;
    tail.moveTo(12, 32);
    tail.lineTo(8, 47);
    tail.lineTo(24, 37);
    // United into one path, the bubble and its tail get a single outline; drawn separately, the
    // ellipse's line would cut across the base of the tail.
    bubble = bubble.united(tail);
    painter.setPen(QPen(QColor(0, 0, 0), 1.5));
    painter.setBrush(QColor(255, 255, 255));
    painter.drawPath(bubble);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 255));
    painter.drawEllipse(QRectF(22, 8, 6, 6));
    painter.drawRect(QRectF(22, 17, 6, 16));
    return picture;
}

// A yellow warning triangle with a black exclamation mark, 50 x 50 pixels.
QImage WarningPicture()
{
    QImage picture(50, 50, QImage::Format_RGB32);
    picture.fill(QColor(231, 231, 231));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    triangle.moveTo(25, 3);
    triangle.lineTo(47, 45);
    triangle.lineTo(3, 45);
    // Without closing, the pen would leave the left side, from (3, 45) back up to (25, 3),
    // undrawn.
    triangle.closeSubpath();
    painter.setPen(QPen(QColor(0, 0, 0), 1.5));
    painter.setBrush(QColor(255, 255, 0));
    painter.drawPath(triangle);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0));
    // Bar and dot are centred under the apex: 22.5 plus half of 5 gives x = 25.
    painter.drawRect(QRectF(22.5, 16, 5, 17));
    painter.drawEllipse(QRectF(22.5, 36, 5, 5));
    return picture;
}

// A null picture is allowed and gives a box that shows only the background grey, which is how
// picResult begins.
pf::PictureBox *MakePicture(QWidget *parent, const QRect &place, const QImage &picture)
{
    auto *box = new pf::PictureBox(parent);
    box->setBorderStyle(0);
    // A picture of the box, not a control: the keyboard's focus goes to the choices.
    box->setFocusPolicy(Qt::NoFocus);
    box->setGeometry(place);
    box->setBackColor(0xE7E7E7);
    if (!picture.isNull())
        box->setPicture(picture);
    return box;
}

QFrame *MakeGroove(QWidget *parent, int x, const QColor &colour)
{
    auto *line = new QFrame(parent);
    line->setGeometry(TwipsRect(x, 240, 30, 3840));
    forms::SetBackColour(line, colour);
    return line;
}

} // namespace

FrmCorrect::FrmCorrect(QWidget *parent)
    : forms::FixedForm(parent, QStringLiteral(" "), TwipsRect(0, 0, 5460, 4275).size())
{
    setObjectName(QStringLiteral("frmCorrect"));
    forms::SetBackColour(this, QColor(231, 231, 231));

    picCorrect = MakePicture(this, TwipsRect(600, 3360, 660, 750), InformationPicture());
    picIncorrect = MakePicture(this, TwipsRect(1560, 3360, 660, 750), WarningPicture());
    picCorrect->hide();
    picIncorrect->hide();
    picResult = MakePicture(this, TwipsRect(0, 600, 660, 750), QImage());

    lblInfo1 =
        MakeLabel(this, TwipsRect(720, 600, 1935, 330),
                  DesignFont(QStringLiteral("Arial"), 12, true), QStringLiteral("Your answer is:"));
    lblInfo2 = MakeLabel(this, TwipsRect(720, 960, 1935, 495),
                         DesignFont(QStringLiteral("Arial"), 18, true), QString(),
                         Qt::AlignHCenter | Qt::AlignTop);
    lblInfo3 = MakeLabel(this, TwipsRect(720, 1920, 1815, 1335), DesignFont(kSansSerif, 12, true),
                         QStringLiteral("Please select one of the choices to the right"));
    forms::SetForeColour(lblInfo3, QColor(0, 0, 255));

    // The two strips touch, since 2730 + 30 = 2760, and the white one beside the grey one reads as
    // an engraved divider between result and choices.
    MakeGroove(this, 2730, QColor(255, 255, 255));
    MakeGroove(this, 2760, QColor(132, 132, 132));

    struct Option {
        const char *caption;
        QRect place;
    };
    // The order matters: a row's position is the button's index, and the click handler derives the
    // mode from it.
    const Option options[5] = {
        {"Try problem again", TwipsRect(3000, 400, 2175, 615)},
        {"Try a Different   Problem", TwipsRect(3000, 1347, 2175, 615)},
        {"See Explanation of Problem", TwipsRect(3000, 2309, 2175, 615)},
        {"See an example", TwipsRect(0, 3840, 255, 255)},
        {"Leave Lesson", TwipsRect(3000, 3240, 2175, 615)},
    };
    for (int i = 0; i <= 4; ++i) {
        auto *button = new pf::CommandButton(QString::fromLatin1(options[i].caption), this);
        cmdOption(i) = button;
        button->setObjectName(QStringLiteral("cmdOption%1").arg(i));
        button->setGeometry(options[i].place);
        button->setFont(DesignFont(kSansSerif, 9.75, true));
        // i is captured by value, so each button keeps its own index after the loop has moved on.
        connect(button, &QPushButton::clicked, this, [this, i] { cmdOption_Click(i); });
    }
    // Slot 3 is hidden and disabled but keeps its place, so that Leave Lesson stays at index 4 and
    // still reports 5.
    cmdOption(3)->hide();
    cmdOption(3)->setEnabled(false);
    // The first choice is the default from the moment the box opens: it holds the focus, and
    // Return and Space press it.
    cmdOption(0)->setDefault(true);
    cmdOption(0)->setFocus();

    forms::CenterForm(this);
}

// Index 0 gives mode 1 and index 4 gives mode 5. The mode is stored before the form unloads, so it
// is already set when the dialog goes away.
void FrmCorrect::cmdOption_Click(int index)
{
    gProblemMode = static_cast<int16_t>(index + 1);
    unload();
}
