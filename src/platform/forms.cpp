#include "platform/forms.h"

#include "platform/runtime.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStyleOptionTab>
#include <QStyleOptionViewItem>
#include <QStylePainter>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <xcb/xcb.h>

namespace pf
{

namespace
{

// What the window manager offers on a form's frame, as the window system's own hints say it:
// moving, and closing only where `closable`. Qt writes no list of functions for a window that
// asks for no button at all, and a window manager then offers every one, the close button and
// minimise included; and some window managers draw a close button on every title bar whatever
// the functions say. A form that must be answered therefore has a border and no title bar, where
// no close button can be drawn; one that may be closed keeps its title bar. Where `keepTitle`,
// a form that asks for a title bar keeps it whether or not it may be closed.
void OfferOnlyMoveAndClose(QWidget *form, bool closable, bool keepTitle)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t *connection = x11->connection();
    static const char kName[] = "_MOTIF_WM_HINTS";
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, sizeof kName - 1, kName);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return;
    const xcb_atom_t atom = reply->atom;
    free(reply);
    enum : uint32_t {
        kFunctionsGiven = 1,
        kDecorationsGiven = 2,
        kMove = 4,
        kClose = 32,
        kBorder = 2,
        kTitle = 8,
        kMenu = 16,
    };
    const bool titled =
        (closable || keepTitle) && form->windowFlags().testFlag(Qt::WindowTitleHint);
    const uint32_t hints[5] = {
        kFunctionsGiven | kDecorationsGiven,
        kMove | (closable ? kClose : 0u),
        kBorder | (titled ? kTitle : 0u) | (titled && closable ? kMenu : 0u),
        0,
        0,
    };
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(form->winId()),
                        atom, atom, 32, 5, hints);
    xcb_flush(connection);
}

// A modal form waiting for an answer (or a window kept in reach whether modal or not),
// minimised from outside, is shown again at once, and the window it stands over with it: the
// program would otherwise wait with nothing on the screen.
void BringBack(QWidget *form, bool modalOnly)
{
    QTimer::singleShot(0, form, [form, modalOnly] {
        if (!form->isVisible() || (modalOnly && !form->isModal()))
            return;
        QWidget *under = form->parentWidget() ? form->parentWidget()->window() : nullptr;
        const bool underDown = under && under->isMinimized();
        if (!form->isMinimized() && !underDown)
            return;
        if (underDown)
            under->showNormal();
        form->showNormal();
        form->raise();
        form->activateWindow();
    });
}

// The frame of a form that waits for an answer: what the window manager offers on it, and a
// minimise from outside undone, of the form or of the window it stands over (a window manager
// minimises a window with the boxes over it, or a box with the window under it, in either order).
// A window kept in reach (`modalOnly` false) comes back whether or not it is modal.
class AnswerFormFrame final : public QObject
{
  public:
    AnswerFormFrame(QWidget *form, bool keepTitle, bool modalOnly)
        : QObject(form), keepTitle_(keepTitle), modalOnly_(modalOnly)
    {
    }

    static void On(QWidget *form, bool keepTitle = false, bool modalOnly = true)
    {
        static constexpr char kInstalled[] = "pemberic_answerFormFrame";
        if (form->property(kInstalled).toBool())
            return;
        form->setProperty(kInstalled, true);
        form->installEventFilter(new AnswerFormFrame(form, keepTitle, modalOnly));
    }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *form = qobject_cast<QWidget *>(parent());
        if (!form || !form->isWindow())
            return false;
        if (watched != form) {
            // The window under the form, watched while the form is shown.
            if (event->type() == QEvent::WindowStateChange && under_ && under_->isMinimized() &&
                form->isVisible() && waits(form))
                BringBack(form, modalOnly_);
            return false;
        }
        // The window system's hints are read when the window is mapped, after Qt wrote its own.
        if (event->type() == QEvent::Show) {
            OfferOnlyMoveAndClose(form, form->windowFlags().testFlag(Qt::WindowCloseButtonHint),
                                  keepTitle_);
            watchUnder(form->parentWidget() ? form->parentWidget()->window() : nullptr);
        }
        if (event->type() == QEvent::Hide)
            watchUnder(nullptr);
        if (event->type() == QEvent::WindowStateChange && form->isMinimized() && waits(form))
            BringBack(form, modalOnly_);
        return false;
    }

  private:
    bool waits(const QWidget *form) const { return !modalOnly_ || form->isModal(); }

    void watchUnder(QWidget *under)
    {
        if (under_ == under)
            return;
        if (under_)
            under_->removeEventFilter(this);
        under_ = under;
        if (under_)
            under_->installEventFilter(this);
    }

    bool keepTitle_;
    bool modalOnly_;
    QPointer<QWidget> under_;
};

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

// The desktop's close clicks the form's button.
class CloseClicksButton final : public QObject
{
  public:
    CloseClicksButton(QWidget *form, QAbstractButton *button) : QObject(form), button_(button) {}

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close && event->spontaneous()) {
            event->ignore();
            if (button_ && button_->isEnabled())
                button_->click();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QPointer<QAbstractButton> button_;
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

// Marks a window whose controls show the focus only once the keyboard has moved it.
constexpr char kFocusAfterKeyboard[] = "pemberic_focusAfterKeyboard";

// The focus frame of a list that holds the focus: two pixels wide in the colour of its text, over
// the edge of the list's rows, or in the room a list leaves above its rows where it leaves some
// (so that it stays clear of the first row's text). The list's own border is a pixel wide, and
// some windows hide it under the list's holder; inside it the rows paint all, so the frame is a
// widget of its own over them, shaped to the frame alone, that no click reaches.
class ListFocusRing final : public QWidget
{
  public:
    static void Watch(QAbstractItemView *list)
    {
        static constexpr char kWatched[] = "pemberic_listFocusRing";
        if (list->property(kWatched).toBool())
            return;
        list->setProperty(kWatched, true);
        new ListFocusRing(list);
    }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
            // Once more when the window system's activation has settled: the focus a window
            // gets back as a box over it closes may come before or after its activation.
            follow();
            QTimer::singleShot(0, this, [this] { follow(); });
            break;
        case QEvent::Show:
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::EnabledChange:
            follow();
            break;
        case QEvent::ChildAdded: // perhaps a new viewport
            QTimer::singleShot(0, this, [this] { follow(); });
            break;
        default:
            break;
        }
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), list_->palette().color(QPalette::Text));
    }

  private:
    static constexpr int kWidth = 2;

    explicit ListFocusRing(QAbstractItemView *list) : QWidget(list), list_(list)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
        list->installEventFilter(this);
    }

    void follow()
    {
        QWidget *viewport = list_->viewport();
        if (viewport != viewport_) {
            viewport_ = viewport;
            viewport->installEventFilter(this);
        }
        QRect area = viewport->geometry();
        // A list of rows (no heading above them) may leave room above its rows for the frame.
        if (qobject_cast<QListView *>(list_))
            area.setTop(std::max(list_->contentsRect().top(), area.top() - kWidth));
        setGeometry(area);
        setMask(
            QRegion(QRect(QPoint(0, 0), area.size())) -
            QRegion(QRect(QPoint(kWidth, kWidth), area.size() - QSize(2 * kWidth, 2 * kWidth))));
        const bool shown = list_->isEnabled() && ShowsFocus(list_);
        setVisible(shown);
        if (shown)
            raise();
    }

    QAbstractItemView *list_;
    QPointer<QWidget> viewport_;
};

// The desktop's style, with the keyboard focus shown plainly on every control from the moment a
// window opens (the style alone shows it only after Tab, and then as a faint outline): the
// program's dotted focus frame on buttons, options and the current tab, a two-pixel frame in the
// text's colour round a list (over the edge of its rows) or a text field that holds the focus,
// and a frame along the edge of the list's current row, the row tall enough that it stays clear
// of the row's text.
class FocusShownStyle final : public QProxyStyle
{
  public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (!ShowsFocusFromTheStart(widget)) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        if (element == PE_FrameFocusRect && (option->state & State_Item)) {
            // A list's row: a solid frame along the row's edge in the colour of the list's focus
            // frame, whose sides it meets. Two pixels wide where the row has the room to keep it
            // a pixel clear of the text's line (rows the list sizes itself have), one where the
            // row is set lower (a row lined up with a picture beside the list).
            const int room = option->rect.height() - option->fontMetrics.height();
            drawFrame(option->rect, option->palette.color(QPalette::Text), painter,
                      room >= kRowRoom ? kRowFrame : 1);
            return;
        }
        if (element == PE_FrameFocusRect) {
            DrawFocusFrame(*painter, option->rect);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if ((element == PE_FrameLineEdit || element == PE_Frame) && HoldsFocus(option) &&
            !IsList(widget))
            drawFieldFocus(option, painter);
    }

    // A list's rows leave room above and below their text for the row's focus frame.
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        QSize out = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (type == CT_ItemViewItem && option)
            out.setHeight(std::max(out.height(), option->fontMetrics.height() + kRowRoom));
        return out;
    }

    // A list shows the focus with a frame of its own over the edge of its rows (ListFocusRing).
    void polish(QWidget *widget) override
    {
        QProxyStyle::polish(widget);
        if (auto *list = qobject_cast<QAbstractItemView *>(widget))
            ListFocusRing::Watch(list);
    }
    using QProxyStyle::polish;

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option);
        if (element == CE_TabBarTabLabel && tab && ShowsFocusFromTheStart(widget)) {
            // The current tab of a tab bar that holds the focus: the dotted focus frame round
            // its caption, clear of it, whether or not a key moved the focus there.
            QStyleOptionTab caption(*tab);
            caption.state &= ~State_HasFocus;
            QProxyStyle::drawControl(element, &caption, painter, widget);
            if ((tab->state & State_Selected) && (tab->state & State_Enabled) && widget &&
                widget->hasFocus())
                DrawFocusFrame(*painter, captionFrame(tab));
            return;
        }
        const auto *item = qstyleoption_cast<const QStyleOptionViewItem *>(option);
        if (element == CE_ItemViewItem && item &&
            item->rect.height() - item->fontMetrics.height() < kRowRoom &&
            (item->displayAlignment & Qt::AlignVCenter)) {
            // A row set lower than the room its frame needs (lined up with a picture beside the
            // list) sets its text at its top: the text's line fills the row from its first pixel
            // below the one-pixel frame, and its descenders end above the frame's bottom edge.
            QStyleOptionViewItem top(*item);
            top.displayAlignment =
                (item->displayAlignment & ~Qt::AlignVertical_Mask) | Qt::AlignTop;
            QProxyStyle::drawControl(element, &top, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
        if (!ShowsFocusFromTheStart(widget))
            return;
        if (element == CE_PushButton && HoldsFocus(option))
            DrawFocusFrame(*painter, subElementRect(SE_PushButtonFocusRect, option, widget));
        if (element == CE_ShapedFrame && HoldsFocus(option) && !IsList(widget))
            drawFieldFocus(option, painter);
    }

  private:
    static bool ShowsFocusFromTheStart(const QWidget *widget)
    {
        return !widget || !widget->window()->property(kFocusAfterKeyboard).toBool();
    }

    static bool HoldsFocus(const QStyleOption *option)
    {
        return (option->state & State_HasFocus) && (option->state & State_Enabled);
    }

    static void drawFieldFocus(const QStyleOption *option, QPainter *painter)
    {
        drawFrame(option->rect, option->palette.color(QPalette::Text), painter);
    }

    // A frame round a tab's caption, inside the tab's edge: the tab's own room round the caption
    // keeps it clear of the glyphs, wherever the style shifts the caption of the current tab.
    static QRect captionFrame(const QStyleOptionTab *tab)
    {
        return tab->rect.adjusted(3, 3, -3, -3);
    }

    static bool IsList(const QWidget *widget)
    {
        return qobject_cast<const QAbstractItemView *>(widget);
    }

    // A solid frame `width` pixels wide along the inside of the rectangle.
    static void drawFrame(const QRect &rect, const QColor &colour, QPainter *painter, int width = 2)
    {
        painter->save();
        painter->setPen(Qt::NoPen);
        painter->setBrush(colour);
        painter->drawPath([&] {
            QPainterPath ring;
            ring.addRect(rect);
            ring.addRect(rect.adjusted(width, width, -width, -width));
            return ring;
        }());
        painter->restore();
    }

    // A row's frame, and the room above and below the row's text line that keeps it a pixel
    // clear of the text.
    static constexpr int kRowFrame = 2;
    static constexpr int kRowRoom = 2 * (kRowFrame + 1);
};

void SetUpAccessKeys()
{
    QCoreApplication *application = QCoreApplication::instance();
    application->installEventFilter(new AccessKeysTypeNothing(application));
    // The desktop's own style stays underneath: it is made when first drawn with.
    if (qobject_cast<QApplication *>(application))
        QApplication::setStyle(new FocusShownStyle);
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

QPoint CentredCorner(const QSize &frame)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QPoint();
    const QRect area = screen->availableGeometry();
    const int left = HalfTwips(area.width()) - HalfTwips(frame.width());
    const int top = HalfTwips(area.height()) - HalfTwips(frame.height());
    return QPoint(area.x() + TwipsToPixels(left), area.y() + TwipsToPixels(top));
}

void CenterForm(QWidget *form)
{
    if (!QGuiApplication::primaryScreen())
        return;
    form->move(CentredCorner(form->frameGeometry().size()));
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
    SetCloseButton(form, button);
    // Filters run newest first: installed last, it sees the key before the form's own.
    form->installEventFilter(new CancelOnEscape(form, button));
}

void SetCloseButton(QWidget *form, QAbstractButton *button)
{
    Qt::WindowFlags flags = form->windowFlags();
    flags |= Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint;
    flags &= ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    if (flags != form->windowFlags())
        form->setWindowFlags(flags);
    form->installEventFilter(new CloseClicksButton(form, button));
    AnswerFormFrame::On(form);
}

void KeepAnswerBoxOnScreen(QWidget *form)
{
    Qt::WindowFlags flags = form->windowFlags();
    // A window that names none of its buttons gets the window system's own set: named here, as
    // it was, without minimise and maximise.
    if (!flags.testFlag(Qt::CustomizeWindowHint))
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint;
    flags &= ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    if (flags != form->windowFlags())
        form->setWindowFlags(flags);
    AnswerFormFrame::On(form, true);
}

void KeepWindowInReach(QWidget *window)
{
    Qt::WindowFlags flags = window->windowFlags();
    flags &= ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    if (flags != window->windowFlags())
        window->setWindowFlags(flags);
    AnswerFormFrame::On(window, true, false);
}

QStyle *NewProgramStyle()
{
    return new FocusShownStyle;
}

QWidget *WindowUnderNewBox(const QWidget *box)
{
    const auto usable = [box](QWidget *window) {
        return window && window != box && window->isVisible() &&
               (window->windowType() == Qt::Window || window->windowType() == Qt::Dialog);
    };
    if (QWidget *waiting = QApplication::activeModalWidget(); usable(waiting))
        return waiting;
    // A modal form shown by its own loop is not always on the stack of waiting boxes yet.
    QWidget *active = QApplication::activeWindow();
    if (usable(active))
        return active;
    // Between a box that closed and the window under it getting the focus back, nothing is
    // active: the program's window is the one shown, a box the program waits on first.
    QWidget *found = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!usable(window))
            continue;
        if (window->isModal())
            return window;
        if (!found && window->windowType() == Qt::Window)
            found = window;
    }
    return found;
}

OverTheWindowUnder::OverTheWindowUnder(QWidget *window) : window_(window)
{
    if (!window || window->parentWidget() || !qobject_cast<QApplication *>(qApp))
        return;
    QWidget *under = WindowUnderNewBox(window);
    if (!under)
        return;
    // The flags go with it: without them the window would become a control of the other.
    window->setParent(under, window->windowFlags());
    given_ = true;
}

OverTheWindowUnder::~OverTheWindowUnder()
{
    if (given_ && window_ && !window_->isVisible())
        window_->setParent(nullptr, window_->windowFlags());
}

int WidthForTitle(const QWidget &window, const QString &title)
{
    // The window manager's title font is its own, set in its settings: where none is set it is
    // the desktop's sans-serif in bold, at about the program's size. The title is measured in
    // that font, in the program's font in bold where that is wider (a desktop whose font is
    // larger), and in the window's own font where that is wider still.
    QFont programFont = QApplication::font();
    programFont.setBold(true);
    QFont sansFont(QStringLiteral("Sans"));
    sansFont.setPointSizeF(programFont.pointSizeF() > 0 ? programFont.pointSizeF() : 9.0);
    sansFont.setBold(true);
    const QFontMetrics program(programFont), sans(sansFont);
    const int titleWidth =
        std::max({program.horizontalAdvance(title), sans.horizontalAdvance(title),
                  window.fontMetrics().horizontalAdvance(title)});
    // A title bar is about as tall as its font's line with a few pixels round it, and its
    // buttons are squares about that tall with a gap between them: minimise, maximise and close
    // at one end, the window's icon or menu at the other. Some window managers draw all three
    // whatever the window asks for, and some centre the title on the whole bar, so that it must
    // stay clear of the three buttons on both sides. Room for three buttons at each end is then
    // what the bar needs beside its title, whether it centres the title or sets it beside the
    // icon; measured in the title font's line, it grows with the desktop's font as the bar's
    // buttons do, where a fixed room in pixels fell short of a wider font's buttons.
    const int lineHeight = std::max(program.height(), sans.height());
    const int buttonAndGap = lineHeight + 6;
    const int buttonsAtEachEnd = 3;
    const int frameBorders = 4;
    const int wanted = titleWidth + 2 * buttonsAtEachEnd * buttonAndGap + frameBorders;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? std::min(wanted, screen->availableGeometry().width()) : wanted;
}

bool ShowsFocus(const QWidget *widget)
{
    if (widget->window()->property(kFocusAfterKeyboard).toBool())
        return ShowsKeyboardFocus(widget);
    return widget->hasFocus();
}

void ShowFocusAfterKeyboardOnly(QWidget *window)
{
    window->setProperty(kFocusAfterKeyboard, true);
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
    flags &= ~(Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
               Qt::WindowMaximizeButtonHint);
    form->setWindowFlags(flags);
    form->installEventFilter(new CloseFromTitleBarFilter(form));
    AnswerFormFrame::On(form);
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
        QRect r = rect();
        painter.fillRect(r, face_);
        // The button Return presses wears a black frame outside its edge.
        if (isDefault()) {
            painter.setPen(QColor(0, 0, 0));
            painter.drawRect(r.adjusted(0, 0, -1, -1));
            r.adjust(1, 1, -1, -1);
        }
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
        if (ShowsFocus(this))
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
