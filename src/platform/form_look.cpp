#include "platform/form_look.h"

#include "platform/fonts.h"
#include "platform/forms.h"

#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace forms
{

int TwipsToPixels(int twips)
{
    return pf::TwipsToPixels(twips);
}

QRect TwipsRect(int left, int top, int width, int height)
{
    return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                 TwipsToPixels(height));
}

QFont DesignFont(const QString &family, double points, bool bold, bool italic)
{
    return pf::MakeFont(family, points, bold, italic);
}

void SetBackColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Button, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void SetForeColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

QLabel *MakeLabel(QWidget *parent, const QRect &place, const QFont &font, const QString &text,
                  Qt::Alignment alignment)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(place);
    label->setFont(font);
    label->setAlignment(alignment);
    label->setWordWrap(true);
    label->setText(text);
    return label;
}

FixedForm::FixedForm(QWidget *parent, const QString &caption, QSize size) : QDialog(parent)
{
    pf::IgnoreCloseFromTitleBar(this);
    // A form without a caption has no title bar, only its border.
    if (caption.isEmpty())
        setWindowFlags(windowFlags() & ~Qt::WindowTitleHint);
    setWindowTitle(caption);
    setFixedSize(size);
    setModal(true);
}

void SizeAndCenterForm(QWidget *form, int width, int height)
{
    // The window exists before it is sized, so that its size counts its frame.
    form->winId();
    pf::MoveTwips(form, form->x() * pf::kTwipsPerPixel, form->y() * pf::kTwipsPerPixel, width,
                  height);
    pf::CenterForm(form);
}

void CenterForm(QWidget *form, int extraTopTwips)
{
    pf::CenterForm(form);
    form->move(form->x(), form->y() + TwipsToPixels(extraTopTwips));
    pf::KeepOnScreen(form);
}

} // namespace forms
