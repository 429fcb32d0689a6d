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

void CommandButton::setFaceColour(const QColor &colour)
{
    face_ = colour;
    update();
}

void CommandButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    QRect area = captionArea();
    if (face_.isValid()) {
        const QRect r = rect();
        painter.fillRect(r, face_);
        const bool down = isDown() || isChecked();
        const QColor light(255, 255, 255);
        const QColor shadow(128, 128, 128);
        const QColor dark(0, 0, 0);
        const QRect inner = r.adjusted(1, 1, -1, -1);
        if (down) {
            painter.setPen(dark);
            painter.drawRect(r.adjusted(0, 0, -1, -1));
            painter.setPen(shadow);
            painter.drawRect(inner.adjusted(0, 0, -1, -1));
            area.translate(1, 1);
        } else {
            painter.setPen(light);
            painter.drawLine(r.topLeft(), r.topRight() - QPoint(1, 0));
            painter.drawLine(r.topLeft(), r.bottomLeft() - QPoint(0, 1));
            painter.setPen(dark);
            painter.drawLine(r.bottomLeft(), r.bottomRight());
            painter.drawLine(r.topRight(), r.bottomRight());
            painter.setPen(shadow);
            painter.drawLine(inner.bottomLeft(), inner.bottomRight());
            painter.drawLine(inner.topRight(), inner.bottomRight());
        }
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = r.adjusted(4, 4, -4, -4);
            focus.backgroundColor = face_;
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    } else {
        painter.drawControl(QStyle::CE_PushButton, option);
    }
    painter.setPen(isEnabled() ? palette().color(QPalette::Active, QPalette::ButtonText)
                               : QColor(kDisabledCaption));
    painter.drawText(area, kCaptionFlags, caption);
}

} // namespace pf
