#include "platform/dialogs.h"

#include "platform/fatal.h"
#include "platform/forms.h"
#include "platform/message_words.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>
#include <algorithm>
#include <optional>

namespace pf
{

namespace
{

// Only a QApplication can show widgets; before it exists (or in a program without one) every
// question gets the answer that goes on most carefully: Cancel or No where offered.
bool CanShowWidgets()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance());
}

int CarefulAnswer(int buttons)
{
    switch (ButtonSet(buttons)) {
    case vbOKCancel:
        return vbCancel;
    case vbYesNo:
        return vbNo;
    default:
        return vbOK;
    }
}

// Prompts break lines with CR LF or a lone CR; a plain-text label wants LF.
QString PlainLines(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Whether a line of a message is a command the reader runs: it is indented by four blanks.
bool IsCommandLine(const QString &line)
{
    return line.startsWith(QStringLiteral("    ")) && !line.trimmed().isEmpty();
}

// A message that gives a command, as the box shows it: each line a paragraph of its own, the
// text wrapped as the box's width needs, but a command never: it stands on its line whole,
// however wide, so that a path is never broken in two and the line copied is the command. Every
// character of the message is shown as it is (nothing in it is read as markup). `commandPixels`,
// when not 0, is the size of the commands' letters, smaller than the text's where the widest
// would not fit on the screen otherwise.
QString WithCommandsWhole(const QString &text, int commandPixels)
{
    const QString size =
        commandPixels > 0 ? QStringLiteral(" font-size:%1px;").arg(commandPixels) : QString();
    QString html;
    for (const QString &line : text.split(u'\n')) {
        const bool command = IsCommandLine(line);
        html += command ? QStringLiteral("<p style=\"margin:0; white-space:pre;%1\">").arg(size)
                        : QStringLiteral("<p style=\"margin:0\">");
        html += line.isEmpty() ? QStringLiteral("&nbsp;") : line.toHtmlEscaped();
        html += QStringLiteral("</p>");
    }
    return html;
}

// The size of the commands' letters in a box on this screen: 0, the text's own, where the widest
// command fits beside the icon; else smaller, down to three quarters of it, so that as much of
// it shows as may (past that, the line stays whole, to be selected and copied).
int CommandPixels(const QMessageBox &box, const QStringList &lines)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    if (!screen || !label)
        return 0;
    const QFontMetrics metrics = label->fontMetrics();
    int widest = 0;
    for (const QString &line : lines)
        if (IsCommandLine(line))
            widest = std::max(widest, metrics.horizontalAdvance(line));
    // Beside the text: the icon's column and the box's margins and spacing.
    const auto *icon = box.findChild<QLabel *>(QStringLiteral("qt_msgboxex_icon_label"));
    const int besides = (icon ? icon->sizeHint().width() : 0) + 80;
    const int room = screen->availableGeometry().width() - besides;
    if (widest <= room || widest == 0)
        return 0;
    const int pixels = QFontInfo(label->font()).pixelSize();
    return std::max(pixels * 3 / 4, pixels * room / widest);
}

QMessageBox::Icon QtIcon(int buttons)
{
    switch (IconOf(buttons)) {
    case vbCritical:
        return QMessageBox::Critical;
    case vbQuestion:
        return QMessageBox::Question;
    case vbExclamation:
        return QMessageBox::Warning;
    case vbInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Calls `place` with the box when it is shown, before it is on the screen: after the box's own
// handling of its show, which gives a message box its final size. Watchers installed after it
// see the show first.
class PlaceOnShow final : public QObject
{
  public:
    PlaceOnShow(QWidget *box, std::function<void(QWidget *)> place)
        : QObject(box), place_(std::move(place))
    {
        box->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !place_)
            return false;
        watched->event(event);
        place_(static_cast<QWidget *>(watched));
        return true;
    }

  private:
    std::function<void(QWidget *)> place_;
};

class DialogQuestions final : public QuestionHandler
{
  public:
    int message(const QString &prompt, int buttons, const QString &title) override
    {
        return messagePlaced(prompt, buttons, title, {});
    }

    int messagePlaced(const QString &prompt, int buttons, const QString &title,
                      const std::function<void(QWidget *)> &place) override
    {
        if (!CanShowWidgets())
            return CarefulAnswer(buttons);
        const QString text = PlainLines(prompt);
        const QStringList lines = text.split(u'\n');
        const bool commands = std::any_of(lines.begin(), lines.end(), IsCommandLine);
        QMessageBox box(QtIcon(buttons), title, text, QMessageBox::NoButton, WindowUnderNewBox());
        box.setTextFormat(commands ? Qt::RichText : Qt::PlainText);
        if (commands)
            box.setText(WithCommandsWhole(text, CommandPixels(box, lines)));
        // Every word of a message can be selected and copied: the commands it gives above all.
        box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        switch (ButtonSet(buttons)) {
        case vbOKCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box.setDefaultButton(SecondIsDefault(buttons) ? QMessageBox::Cancel : QMessageBox::Ok);
            box.setEscapeButton(QMessageBox::Cancel);
            break;
        case vbYesNo:
            // Escape and the desktop's close answer No, the answer that goes on most carefully
            // (as the box would pick it by itself, said here so that it is plain).
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(SecondIsDefault(buttons) ? QMessageBox::No : QMessageBox::Yes);
            box.setEscapeButton(QMessageBox::No);
            break;
        default:
            box.setStandardButtons(QMessageBox::Ok);
            box.setEscapeButton(QMessageBox::Ok);
            break;
        }
        // A message box sizes itself to its text whatever its minimum width says: an empty row
        // as wide as the title holds it open.
        if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
            grid->addItem(new QSpacerItem(WidthForTitle(box, title), 0, QSizePolicy::Minimum,
                                          QSizePolicy::Minimum),
                          grid->rowCount(), 0, 1, grid->columnCount());
        // Placed last of all the box's watchers (the first one installed), which see its show
        // before it does.
        if (place)
            new PlaceOnShow(&box, place);
        KeepAnswerBoxOnScreen(&box);
        box.exec();
        switch (box.standardButton(box.clickedButton())) {
        case QMessageBox::Yes:
            return vbYes;
        case QMessageBox::No:
            return vbNo;
        case QMessageBox::Cancel:
            return vbCancel;
        case QMessageBox::Ok:
            return vbOK;
        default:
            return CarefulAnswer(buttons);
        }
    }

    QString input(const QString &prompt, const QString &title, const QString &defaultText) override
    {
        return ask(prompt, title, defaultText, std::nullopt);
    }

    QString inputAt(const QString &prompt, const QString &title, const QString &defaultText,
                    QPoint twips) override
    {
        return ask(prompt, title, defaultText, twips);
    }

    int modalForm(QDialog *dialog) override
    {
        if (!CanShowWidgets())
            return QDialog::Rejected;
        KeepAnswerBoxOnScreen(dialog);
        return dialog->exec();
    }

    void beep() override
    {
        if (CanShowWidgets())
            QApplication::beep();
    }

  private:
    static QString ask(const QString &prompt, const QString &title, const QString &defaultText,
                       std::optional<QPoint> twips)
    {
        if (!CanShowWidgets())
            return QString();
        QInputDialog dialog(WindowUnderNewBox());
        KeepAnswerBoxOnScreen(&dialog);
        dialog.setWindowTitle(title);
        dialog.setLabelText(PlainLines(prompt));
        dialog.setTextValue(defaultText);
        // Laid out first: its layout sets its minimum size, and a width above it holds. Its
        // size comes before its place, so that the place keeps all of it on the screen.
        dialog.adjustSize();
        dialog.resize(std::max(dialog.width(), WidthForTitle(dialog, title)), dialog.height());
        if (twips) {
            dialog.move(TwipsToPixels(twips->x()), TwipsToPixels(twips->y()));
            KeepOnScreen(&dialog);
        }
        if (dialog.exec() != QDialog::Accepted)
            return QString();
        return dialog.textValue();
    }
};

DialogQuestions &RealDialogs()
{
    static DialogQuestions handler;
    return handler;
}

QuestionHandler *&InstalledHandler()
{
    static QuestionHandler *handler = nullptr;
    return handler;
}

QString &AppTitleText()
{
    static QString title = QStringLiteral("Pemberic");
    return title;
}

QString TitleOrAppTitle(const QString &title)
{
    return title.isEmpty() ? AppTitle() : title;
}

} // namespace

void SetQuestionHandler(QuestionHandler *handler)
{
    InstalledHandler() = handler;
}

QuestionHandler *CurrentQuestionHandler()
{
    QuestionHandler *handler = InstalledHandler();
    return handler ? handler : &RealDialogs();
}

void SetAppTitle(const QString &title)
{
    AppTitleText() = title;
}

QString AppTitle()
{
    return AppTitleText();
}

int MsgBox(const QString &prompt, int buttons, const QString &title)
{
    return MsgBox(prompt, buttons, title, {});
}

int MsgBox(const QString &prompt, int buttons, const QString &title,
           const std::function<void(QWidget *)> &place)
{
    const int set = ButtonSet(buttons);
    if (set != vbOKOnly && set != vbOKCancel && set != vbYesNo)
        EndWithMessage(QStringLiteral("Invalid procedure call or argument"));
    // Bounded here, once for every message: a path of any length never buries the rest.
    return CurrentQuestionHandler()->messagePlaced(BoundedMessage(prompt), buttons,
                                                   TitleOrAppTitle(title), place);
}

QString InputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    return CurrentQuestionHandler()->input(prompt, TitleOrAppTitle(title), defaultText);
}

QString InputBox(const QString &prompt, const QString &title, const QString &defaultText,
                 QPoint twips)
{
    return CurrentQuestionHandler()->inputAt(prompt, TitleOrAppTitle(title), defaultText, twips);
}

void Beep()
{
    CurrentQuestionHandler()->beep();
}

int ShowModal(QDialog *dialog)
{
    const OverTheWindowUnder over(dialog);
    return CurrentQuestionHandler()->modalForm(dialog);
}

} // namespace pf
