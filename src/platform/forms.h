#pragma once
// Placing forms and controls the way the program measures them: in twips, 15 to a pixel.
// Modal forms are shown with ShowModal (dialogs.h), so tests can answer them.

#include "platform/dialogs.h"

#include <QColor>
#include <QPointer>
#include <QPushButton>

class QAbstractButton;
class QPainter;
class QStyle;
class QWidget;

namespace pf
{

inline constexpr int kTwipsPerPixel = 15;

// Twips to whole pixels, an exact half to the even neighbour (22.5 twips = 1.5 -> 2 pixels).
int TwipsToPixels(double twips);

// Left and top in the parent's pixels (the screen's for a window); each value is converted
// on its own. A window's four values are those of its frame, as a form's are; a window is then
// kept on its screen (KeepOnScreen).
void MoveTwips(QWidget *widget, double left, double top, double width, double height);

// Centres a window on the primary screen's available area: left = half the area's width minus
// half the window's width, each half a whole number of twips by integer division; top alike.
// A window larger than the area is then moved in as KeepOnScreen does.
void CenterForm(QWidget *form);
// Where CenterForm puts the top left corner of a window whose frame has this size (the origin
// where there is no screen).
QPoint CentredCorner(const QSize &frame);

// Moves a window onto its screen's available area: wholly inside it where it fits, and with its
// top left corner (its title bar and menu bar) inside it where it is larger, so that on a small
// screen the window can still be reached and moved. A window already inside stays where it is.
void KeepOnScreen(QWidget *window);

// Makes Escape on the form click the button, as a form's cancel button answers it (nothing while
// the button is disabled). It takes the key before the form's own filters, and before a form
// without a close box drops it. The desktop's close (SetCloseButton) clicks it too.
void SetCancelButton(QWidget *form, QAbstractButton *button);

// Gives the form a close button in its title bar that does what `button` does: the desktop's
// close (the title bar's button, Alt+F4, the window menu, a taskbar's Close) clicks the button
// (nothing while it is disabled), as the form's own Cancel or Close would. Escape is left as it
// was. Call it while the form is being built.
void SetCloseButton(QWidget *form, QAbstractButton *button);

// A new style drawn as the program draws every control (its focus frames above all), for a control
// whose style adds something of its own over it (a proxy style made on it, which owns it).
QStyle *NewProgramStyle();

// Whether the widget is to show that it has the keyboard focus: it has the focus, and the
// keyboard has moved the focus in its window (Tab, an access key), as the style's own focus
// frames do. Until then a window looks as it was drawn, whichever control holds the focus.
bool ShowsKeyboardFocus(const QWidget *widget);

// Whether a control is to show that it has the focus: from the moment its window opens, whether
// the mouse or the keyboard gave it, as the program's style shows it on every control; in a
// window marked by ShowFocusAfterKeyboardOnly, as ShowsKeyboardFocus says.
bool ShowsFocus(const QWidget *widget);
// Marks a window whose controls show the focus only once the keyboard has moved it (the lesson
// window, whose screen is a picture of the lesson and not a form).
void ShowFocusAfterKeyboardOnly(QWidget *window);

// The program's focus frame: a dotted rectangle, one pixel wide, along the inside of `rect`,
// that inverts the pixels under it, so that it reads on every colour and picture.
void DrawFocusFrame(QPainter &painter, const QRect &rect);

// A form without a close box: the title bar shows neither a close button nor a minimise button,
// and closing it from the window system (the title bar, the window menu, a close key) is
// ignored, as is Escape on a dialog. close(), accept() and reject() called by the program itself
// still close it. A form minimised from outside (a taskbar) comes straight back with the window
// under it, for a form waiting for an answer must not vanish while the program waits. Call it
// while the form is being built: changing window flags hides a visible window.
void IgnoreCloseFromTitleBar(QWidget *form);

// A box the program waits on (a message box, an input box, any form shown with ShowModal): the
// window manager offers no minimise on it, and one minimised from outside all the same (a
// taskbar, or a window manager that minimises a box with the window under it, or that window
// with its boxes) comes straight back, with the window under it, for the program must not wait
// with nothing on the screen. Its title bar and close button stay as the box asks for them. The
// forms of SetCloseButton and IgnoreCloseFromTitleBar, and every box shown through dialogs.h, are
// kept so. Call it before the box is shown: changing window flags hides a visible window.
void KeepAnswerBoxOnScreen(QWidget *form);

// A window the program must not lose while it is the only one shown (the lesson window, with the
// menu hidden): the window manager is offered neither minimise nor maximise on it, and where a
// desktop minimises it all the same (its title bar's button, a taskbar, a command) it comes
// straight back, as a box the program waits on does. Call it before the window is shown.
void KeepWindowInReach(QWidget *window);

// The window a box or form the program opens now stands over: the box the program waits on, else
// the active window, else the program's window on the screen (minimised or not). Never `box`.
QWidget *WindowUnderNewBox(const QWidget *box = nullptr);

// For as long as it lives, a window made without a parent belongs to the window under it
// (WindowUnderNewBox): the window system shows it over that window, and a minimise of either
// brings both back (KeepAnswerBoxOnScreen). A window with a parent of its own is left as it is.
// The window is given back its own parent when this ends, so that it outlives the other.
class OverTheWindowUnder
{
  public:
    explicit OverTheWindowUnder(QWidget *window);
    ~OverTheWindowUnder();
    OverTheWindowUnder(const OverTheWindowUnder &) = delete;
    OverTheWindowUnder &operator=(const OverTheWindowUnder &) = delete;

  private:
    QPointer<QWidget> window_;
    bool given_ = false;
};

// How wide a window must be for the window manager's title bar to show `title` whole: the title
// in the title bar's font (or the window's own, whichever is wider), and room for the title bar's
// buttons at both ends, in proportion to the font's line; never wider than the screen.
int WidthForTitle(const QWidget &window, const QString &title);

// Every text field of the program: Alt and a character that no access key of the window answers
// is dropped there, as the desktop's own fields drop it, where a text field would type the
// character (Alt+A in a name box wrote an "a" into the name). AltGr and Ctrl+Alt, with which
// some keyboards type characters, still type. The rule is set up with the application object,
// before any window exists.

// The hourglass pointer over the whole program. It is one setting, not a count: setting it twice
// and clearing it once shows the normal pointer.
void SetHourglass(bool on);
bool IsHourglass();

// Shows the hourglass for as long as it lives, then restores the pointer it found.
class WaitCursor
{
  public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

  private:
    bool wasHourglass_;
};

// A command button whose caption wraps onto further lines at word boundaries when it does not fit
// on one, as the program's buttons are laid out (a plain QPushButton would cut the words off).
class CommandButton : public QPushButton
{
  public:
    using QPushButton::QPushButton;

    // Where the caption is drawn: the button's contents area in its present style and state.
    QRect captionArea() const;
    // The flags the caption is drawn with.
    static constexpr int kCaptionFlags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;

    // A button given a back colour has a flat face of exactly that colour inside a raised edge
    // (sunken while pressed), where the style would shade it.
    void setFaceColour(const QColor &colour);

    // The caption of a disabled button: a dark grey, still plainly lighter than an enabled
    // button's black, that reads on every face the program gives its buttons (grey, light cyan,
    // light yellow and the records windows' blue), where the style's light grey hardly shows.
    static constexpr QRgb kDisabledCaption = qRgb(64, 64, 64);

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QColor face_; // invalid: the style's own face
};

} // namespace pf
