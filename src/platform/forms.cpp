#include "platform/forms.h"

#include "platform/runtime.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>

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

class CancelOnEscape final : public QObject
{
  public:
    CancelOnEscape(QWidget *form, QAbstractButton *button) : QObject(form), button_(button) {}

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
                if (button_->isEnabled())
                    button_->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QAbstractButton *button_;
};

// A field that types the text of the keys it gets.
bool TypesText(const QObject *watched)
{
    return qobject_cast<const QLineEdit *>(watched) || qobject_cast<const QTextEdit *>(watched) ||
           qobject_cast<const QPlainTextEdit *>(watched) ||
           qobject_cast<const QAbstractSpinBox *>(watched);
}

// An access key reaches a control as a key press only when no access key of its window took it:
// there it would be typed as text.
class AccessKeysTypeNothing final : public QObject
{
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !TypesText(watched))
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers();
        return (modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier) &&
               !key->text().isEmpty();
    }
};

void SetUpAccessKeys()
{
    QCoreApplication *application = QCoreApplication::instance();
    application->installEventFilter(new AccessKeysTypeNothing(application));
}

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
    KeepOnScreen(widget);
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
    KeepOnScreen(form);
}

void KeepOnScreen(QWidget *window)
{
    if (!window->isWindow())
        return;
    const QRect frame = window->frameGeometry();
    QScreen *screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Right and bottom first, so that where the window is larger its top left wins.
    const int left =
        std::max(std::min(frame.left(), area.right() + 1 - frame.width()), area.left());
    const int top = std::max(std::min(frame.top(), area.bottom() + 1 - frame.height()), area.top());
    if (left != frame.left() || top != frame.top())
        window->move(left, top);
}

void SetCancelButton(QWidget *form, QAbstractButton *button)
{
    // Filters run newest first: installed last, it sees the key before the form's own.
    form->installEventFilter(new CancelOnEscape(form, button));
}

bool ShowsKeyboardFocus(const QWidget *widget)
{
    return widget->hasFocus() && widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void DrawFocusFrame(QPainter &painter, const QRect &rect)
{
    if (rect.width() < 1 || rect.height() < 1)
        return;
    painter.save();
    // White exclusive-or inverts each colour; the raster keeps the pixels opaque.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // Every other pixel around the edge, each inverted once (a corner is not visited twice).
    QPolygon dots;
    const int left = rect.left(), top = rect.top(), right = rect.right(), bottom = rect.bottom();
    for (int x = left; x <= right; x += 2) {
        dots << QPoint(x, top);
        if (bottom != top)
            dots << QPoint(x, bottom);
    }
    for (int y = top + 2; y < bottom; y += 2) {
        dots << QPoint(left, y);
        if (right != left)
            dots << QPoint(right, y);
    }
    painter.setPen(QPen(Qt::white, 1));
    painter.drawPoints(dots);
    painter.restore();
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
        if (ShowsKeyboardFocus(this))
            DrawFocusFrame(painter, r.adjusted(4, 4, -4, -4));
    } else {
        painter.drawControl(QStyle::CE_PushButton, option);
    }
    painter.setPen(isEnabled() ? palette().color(QPalette::Active, QPalette::ButtonText)
                               : QColor(kDisabledCaption));
    painter.drawText(area, kCaptionFlags, caption);
}

// Set up with every application object, before the program makes its first window.
Q_COREAPP_STARTUP_FUNCTION(SetUpAccessKeys)

} // namespace pf
