#include "platform/form_look.h"

#include "platform/fonts.h"
#include "platform/forms.h"

#include <QEvent>
#include <QLabel>
#include <QPalette>
#include <QWidget>
#include <algorithm>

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

namespace
{

// The width of a form of the design width that shows its title whole.
int TitledWidth(const QWidget &form, int designWidth)
{
    const bool titled =
        form.windowFlags().testFlag(Qt::WindowTitleHint) && !form.windowTitle().isEmpty();
    return std::max(designWidth, titled ? pf::WidthForTitle(form, form.windowTitle()) : 0);
}

} // namespace

FixedForm::FixedForm(QWidget *parent, const QString &caption, QSize size)
    : QDialog(parent), designWidth_(size.width())
{
    pf::IgnoreCloseFromTitleBar(this);
    // A form without a caption has no title bar, only its border.
    if (caption.isEmpty())
        setWindowFlags(windowFlags() & ~Qt::WindowTitleHint);
    setWindowTitle(caption);
    setFixedSize(size);
    setModal(true);
    fitTitle();
}

bool FixedForm::event(QEvent *event)
{
    if (event->type() == QEvent::WindowTitleChange)
        fitTitle();
    // Shown before the window is mapped: the controls move to the middle of a widened form.
    if (event->type() == QEvent::Show) {
        const int shift = (TitledWidth(*this, designWidth_) - designWidth_) / 2;
        for (QWidget *control : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (!control->isWindow())
                control->move(control->pos() + QPoint(shift - shifted_, 0));
        shifted_ = shift;
    }
    return QDialog::event(event);
}

void FixedForm::fitTitle()
{
    const int wanted = TitledWidth(*this, designWidth_);
    if (wanted == designWidth_ || wanted == width())
        return;
    // Widened about its middle, where the form was placed already.
    const int left = x() - (wanted - width()) / 2;
    setFixedWidth(wanted);
    if (testAttribute(Qt::WA_Moved)) {
        move(left, y());
        pf::KeepOnScreen(this);
    }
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
