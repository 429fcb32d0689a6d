#pragma once
// The one way the program asks the user anything: message boxes, input boxes, modal forms and
// the beep all go through a QuestionHandler. The program shows real Qt dialogs; a test installs
// a handler that answers from a script, so no test ever waits for a person.

#include <QPoint>
#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace pf
{

// Buttons and icons of a message box, added together as the program passes them.
inline constexpr int vbOKOnly = 0;
inline constexpr int vbOKCancel = 1;
inline constexpr int vbYesNo = 4;
inline constexpr int vbCritical = 16;
inline constexpr int vbQuestion = 32;
inline constexpr int vbExclamation = 48;
inline constexpr int vbInformation = 64;

// Added to the buttons: the second button (No, Cancel) is the default, the one Return presses.
// A question whose Yes erases something asks so, that a stray Return erases nothing.
inline constexpr int vbDefaultButton2 = 256;

// The button the user chose.
inline constexpr int vbOK = 1;
inline constexpr int vbCancel = 2;
inline constexpr int vbYes = 6;
inline constexpr int vbNo = 7;

// The button set and the icon of a buttons value.
inline constexpr int ButtonSet(int buttons)
{
    return buttons & 0x0F;
}
inline constexpr int IconOf(int buttons)
{
    return buttons & 0x70;
}
inline constexpr bool SecondIsDefault(int buttons)
{
    return (buttons & vbDefaultButton2) != 0;
}

class QuestionHandler
{
  public:
    virtual ~QuestionHandler() = default;
    // A message box; returns vbOK, vbCancel, vbYes or vbNo. The title is never empty here.
    virtual int message(const QString &prompt, int buttons, const QString &title) = 0;
    // An input box; Cancel gives an empty string.
    virtual QString input(const QString &prompt, const QString &title,
                          const QString &defaultText) = 0;
    // An input box whose top left corner stands at a place of the screen given in twips. A
    // handler that places nothing answers it as any input box.
    virtual QString inputAt(const QString &prompt, const QString &title, const QString &defaultText,
                            QPoint twips)
    {
        (void)twips;
        return input(prompt, title, defaultText);
    }
    // A message box that `place` moves where it is to stand, called with the box once it has its
    // size, before it is shown. A handler that places nothing answers it as any message box.
    virtual int messagePlaced(const QString &prompt, int buttons, const QString &title,
                              const std::function<void(QWidget *)> &place)
    {
        (void)place;
        return message(prompt, buttons, title);
    }
    // Shows the dialog modally in a nested event loop and returns its result code.
    virtual int modalForm(QDialog *dialog) = 0;
    virtual void beep() = 0;
};

// The handler in use. Passing nullptr restores the handler that shows real dialogs.
void SetQuestionHandler(QuestionHandler *handler);
QuestionHandler *CurrentQuestionHandler();

// The title a message or input box gets when the caller gives none.
void SetAppTitle(const QString &title);
QString AppTitle();

int MsgBox(const QString &prompt, int buttons = vbOKOnly, const QString &title = QString());
// The same box, moved by `place` once it has its size and before it shows (see messagePlaced).
int MsgBox(const QString &prompt, int buttons, const QString &title,
           const std::function<void(QWidget *)> &place);
QString InputBox(const QString &prompt, const QString &title = QString(),
                 const QString &defaultText = QString());
// The same box with its top left corner at (twips.x, twips.y) from the screen's top left.
QString InputBox(const QString &prompt, const QString &title, const QString &defaultText,
                 QPoint twips);
void Beep();
int ShowModal(QDialog *dialog);

} // namespace pf
