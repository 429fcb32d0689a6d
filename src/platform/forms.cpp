#include "platform/forms.h"

#include "platform/runtime.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QWidget>

namespace pf
{

namespace
{

class CloseFromTitleBarFilter final : public QObject
{
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A close the program asks for is delivered directly; one from the window system
        // arrives as a spontaneous event.
        if (event->type() == QEvent::Close && event->spontaneous()) {
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::KeyPress && qobject_cast<QDialog *>(watched)) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier)
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

bool &HourglassShown()
{
    static bool shown = false;
    return shown;
}

// Half of a length in twips, taken as a whole number with integer division.
int HalfTwips(int pixels)
{
    return pixels * kTwipsPerPixel / 2;
}

} // namespace

int TwipsToPixels(double twips)
{
    return static_cast<int>(RoundHalfEven(twips / kTwipsPerPixel));
}

void MoveTwips(QWidget *widget, double left, double top, double width, double height)
{
    // A window's width and height count its frame; the frame is known once it is decorated.
    const QRect frame = widget->frameGeometry();
    const int frameWidth = widget->isWindow() ? frame.width() - widget->width() : 0;
    const int frameHeight = widget->isWindow() ? frame.height() - widget->height() : 0;
    widget->move(TwipsToPixels(left), TwipsToPixels(top));
    widget->resize(TwipsToPixels(width) - frameWidth, TwipsToPixels(height) - frameHeight);
}

void CenterForm(QWidget *form)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = form->frameGeometry();
    const int left = HalfTwips(area.width()) - HalfTwips(frame.width());
    const int top = HalfTwips(area.height()) - HalfTwips(frame.height());
    form->move(area.x() + TwipsToPixels(left), area.y() + TwipsToPixels(top));
}

void IgnoreCloseFromTitleBar(QWidget *form)
{
    Qt::WindowFlags flags = form->windowFlags();
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    flags &= ~(Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint);
    form->setWindowFlags(flags);
    form->installEventFilter(new CloseFromTitleBarFilter(form));
}

void SetHourglass(bool on)
{
    if (on == HourglassShown())
        return;
    HourglassShown() = on;
    if (on)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

bool IsHourglass()
{
    return HourglassShown();
}

WaitCursor::WaitCursor() : wasHourglass_(IsHourglass())
{
    SetHourglass(true);
}

WaitCursor::~WaitCursor()
{
    SetHourglass(wasHourglass_);
}

QRect CommandButton::captionArea() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
}

void CommandButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(captionArea(), kCaptionFlags, caption);
}

} // namespace pf
