/*
 * Shows a modal warning that explains how to change the screen's DPI setting, with the wording and
 * the picture of steps matched to one Windows version. The constructor builds the controls and
 * then runs Form_Load, which composes the texts and preselects the version named by gOSVersion, if
 * it is one of three. From then on the radio buttons carry the choice: their click handler swaps
 * the picture and the text, and printing reads the checked button again. Versions are numbered 1
 * to 3 throughout, for XP, Vista and Windows 7, so the buttons, texts, pictures and printed lines
 * must keep the same order.
 */
#include "shell/frm_dpi_alert.h"

#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/printer.h"
#include "platform/runtime.h"
#include "platform/surface.h"
#include "resources/dpi_pictures.h"
#include "shell/screen_checks.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

using forms::DesignFont;
using forms::MakeLabel;
using forms::TwipsRect;

namespace
{

const QString kSansSerif = QStringLiteral("MS Sans Serif");
const QColor kBlue(0, 0, 255);
const QColor kLightRed(255, 192, 192);

// A button whose caption wraps onto a second line when it is wider than the button, as the
// toolkit's command buttons do; the wrapped caption is a label that lets clicks through.
QPushButton *MakeButton(QWidget *parent, const QRect &place, const QString &caption)
{
    auto *button = new QPushButton(parent);
    button->setGeometry(place);
    button->setFont(DesignFont(kSansSerif, 12, true));
    // The button has no text of its own because the label draws the caption, so the accessible
    // name is what tells a screen reader what the button is.
    button->setAccessibleName(caption);
    forms::SetBackColour(button, kLightRed);
    // The label is inset by 4 pixels on each side: a button of 100 x 40 gets a label of 92 x 32 at
    // (4, 4).
    auto *label = MakeLabel(button, QRect(QPoint(4, 4), place.size() - QSize(8, 8)), button->font(),
                            caption, Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return button;
}

pf::PictureBox *MakePicture(QWidget *parent, const QRect &place, const QImage &picture)
{
    auto *box = new pf::PictureBox(parent);
    box->setBorderStyle(0);
    box->setGeometry(place);
    box->setPicture(picture);
    return box;
}

} // namespace

FrmDPIAlert::FrmDPIAlert(QWidget *parent)
    : FixedForm(parent, QStringLiteral("Screen Display Warning"),
                TwipsRect(0, 0, 11820, 9255).size())
{
    setObjectName(QStringLiteral("frmDPIAlert"));
    const QFont bold = DesignFont(kSansSerif, 9.75, true);

    picAlert = MakePicture(this, TwipsRect(600, 720, 900, 945), WarningSignPicture());
    // Stays empty until optWinVersion_Click fills it with the text of the chosen version.
    lblTop = MakeLabel(this, TwipsRect(2040, 600, 9375, 3015), bold, QString());
    lblWinVersion = MakeLabel(this, TwipsRect(240, 4080, 1575, 615), bold,
                              QStringLiteral("Windows Version"), Qt::AlignHCenter | Qt::AlignTop);
    forms::SetForeColour(lblWinVersion, kBlue);

    frmWinVersion = new QGroupBox(this);
    frmWinVersion->setGeometry(TwipsRect(120, 4560, 1815, 2175));
    frmWinVersion->setFont(bold);
    forms::SetForeColour(frmWinVersion, kBlue);
    // The table counts from 0 while the buttons count from 1, hence the i - 1 below. The tops are
    // relative to the group box, which is the buttons' parent.
    const struct {
        int top;
        int width;
        const char *caption;
    } options[] = {{360, 975, "XP"}, {960, 975, "Vista"}, {1560, 1575, "Windows 7"}};
    for (int i = 1; i <= 3; ++i) {
        auto *option = new QRadioButton(QString::fromLatin1(options[i - 1].caption), frmWinVersion);
        option->setGeometry(TwipsRect(120, options[i - 1].top, options[i - 1].width, 375));
        option->setFont(bold);
        // The number is captured by value, so each button keeps its own after the loop ends. The
        // clicked signal comes from the user's click and not from setChecked, which is why
        // Form_Load calls the handler itself.
        QObject::connect(option, &QRadioButton::clicked, this,
                         [this, i] { optWinVersion_Click(i); });
        optWinVersion(i) = option;
    }

    picInstructions = MakePicture(this, TwipsRect(2160, 3840, 9300, 3810), QImage());
    picInstructions->setAutoSize(true);
    // These three boxes only hold the pictures that optWinVersion_Click copies into
    // picInstructions. They all lie at the form's top left corner, so they must stay hidden or
    // they would cover the warning.
    picWinXP = MakePicture(this, QRect(0, 0, 616, 250), DpiInstructionsPicture(1));
    picWinVista = MakePicture(this, QRect(0, 0, 616, 250), DpiInstructionsPicture(2));
    picWin7 = MakePicture(this, QRect(0, 0, 616, 250), DpiInstructionsPicture(3));
    picWinXP->hide();
    picWinVista->hide();
    picWin7->hide();

    cmdPrint = MakeButton(this, TwipsRect(3750, 8100, 1935, 735),
                          QStringLiteral("Print These Instructions"));
    cmdClose = MakeButton(this, TwipsRect(7500, 8100, 1815, 735), QStringLiteral("Close"));
    QObject::connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    QObject::connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    pf::SetCloseButton(this, cmdClose);

    // Comes last because it may choose a version at once, which uses the buttons, the label and
    // the picture boxes made above.
    Form_Load();
}

void FrmDPIAlert::InitStuff()
{
    const QString crlf2 = QStringLiteral("\r\n\r\n");
    const QString q = QStringLiteral("\"");
    const QString opening =
        QStringLiteral("It appears that your screen's DPI setting may cause the overlapping of "
                       "characters in ") +
        QStringLiteral("the lessons of this program.  This problem can be corrected quite easily "
                       "by changing ") +
        QStringLiteral("your screen's DPI setting.  NOTE - The DPI setting is different from the "
                       "screen's resolution.  ") +
        QStringLiteral("The DPI setting is a number such as 96, while screen resolution is "
                       "something like 1024 x 768.") +
        crlf2 +
        QStringLiteral("Please follow the instructions below to change your screen's DPI "
                       "setting.  The instructions ");
    // Finishes the sentence that the version's own part leaves open after "by selecting", so the
    // three pieces must be joined in this order and keep their trailing spaces.
    const QString closing =
        QStringLiteral("one of the choices in the box to the left.") + crlf2 +
        QStringLiteral("Click the button ") + q + QStringLiteral("Print These Instructions") + q +
        QStringLiteral(" to obtain a printed copy of ") +
        QStringLiteral("the instructions that you can refer to when changing the DPI setting.");
    const QString versions[] = {
        QStringLiteral("are shown for Windows XP.  You can view the steps for Windows Vista or "
                       "Windows 7 by selecting "),
        QStringLiteral("are shown for Windows Vista.  You can view the steps for Windows XP or "
                       "Windows 7 by selecting "),
        QStringLiteral("are shown for Windows 7.  You can view the steps for Windows XP or "
                       "Windows Vista by selecting "),
    };
    for (int i = 1; i <= 3; ++i)
        explanations_(i) = opening + versions[i - 1] + closing;
}

void FrmDPIAlert::Form_Load()
{
    forms::CenterForm(this);
    // The texts must exist before a version is chosen below, since the click handler copies one of
    // them into lblTop.
    InitStuff();
    // On any other system no version is chosen: the student picks one.
    const QString version = pf::UCase(gOSVersion);
    // Zero stands for no match. "Vista" becomes "VISTA" and gives 2, while "8" gives 0 and leaves
    // the buttons unchecked and the text and picture empty.
    int index = 0;
    if (version == QLatin1String("XP"))
        index = 1;
    else if (version == QLatin1String("VISTA"))
        index = 2;
    else if (version == QLatin1String("7"))
        index = 3;
    if (index != 0) {
        optWinVersion(index)->setChecked(true);
        optWinVersion_Click(index);
    }
}

void FrmDPIAlert::optWinVersion_Click(int index)
{
    const pf::PictureBox *source = nullptr;
    switch (index) {
    case 1:
        source = picWinXP;
        break;
    case 2:
        source = picWinVista;
        break;
    case 3:
        source = picWin7;
        break;
    // An index outside 1 to 3 leaves the form as it is, so source is never null below.
    default:
        return;
    }
    picInstructions->setPicture(source->picture());
    lblTop->setText(explanations_(index));
}

void FrmDPIAlert::cmdPrint_Click()
{
    // Stays 0 when no button is checked. Buttons in one group box exclude each other, so at most
    // one sets it.
    int version = 0;
    for (int i = 1; i <= 3; ++i)
        if (optWinVersion(i)->isChecked())
            version = i;
    const QStringList lines = DpiInstructionLines(version);
    // Ends before the user is asked for a destination, and guarantees that lines.first() below has
    // a line to return.
    if (lines.isEmpty())
        return;

    pf::Printer &printer = pf::Printer::instance();
    // The printer, or a PDF file, is chosen before anything is printed.
    if (!printer.chooseDestination(QStringLiteral("Change DPI Setting")))
        return;
    // The printout has no recovery of its own: at the first failure it stops and says so.
    auto failed = [](pf::PrinterError error) { return error != pf::PrinterError::None; };
    // The steps run in a lambda called on the spot, so that a failure at any of them leads to the
    // single error branch below.
    const bool ok = [&] {
        if (failed(printer.setOrientation(pf::PrintOrientation::Portrait)) ||
            failed(printer.setFontName(QStringLiteral("Courier New"))) ||
            failed(printer.setFontBold(true)) || failed(printer.scale(0, 0, 8.5, 11)))
            return false;
        // Positions are in the 8.5 by 11 units set by scale just before, so the text starts half a
        // unit from the left and one unit from the top.
        printer.setCurrentX(0.5);
        printer.setCurrentY(1.0);
        if (failed(printer.setFontSize(14)) || failed(printer.print(lines.first())) ||
            failed(printer.setFontSize(12)))
            return false;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            printer.setCurrentX(0.5);
            if (failed(printer.print(lines.at(i))))
                return false;
        }
        return !failed(printer.newPage()) && !failed(printer.endDoc());
    }();
    if (ok) {
        printer.tellWhereSaved(QStringLiteral("Change DPI Setting"));
    } else {
        // Abandoning the document clears its error: what went wrong is said from before.
        const pf::PrinterError error = printer.lastError();
        printer.killDoc();
        // A missing printer and a refused file have messages of their own; any other error falls
        // to the general one.
        pf::MsgBox(error == pf::PrinterError::NoPrinter
                       ? QStringLiteral("No printer is installed on this computer; the "
                                        "instructions were not printed.")
                   : error == pf::PrinterError::FileRefused
                       ? printer.fileProblem()
                       : QStringLiteral("The printer did not respond; the instructions were not "
                                        "printed."),
                   pf::vbOKOnly | pf::vbExclamation, QStringLiteral("Change DPI Setting"));
    }
}

void FrmDPIAlert::cmdClose_Click()
{
    unload();
}

void ShowDPIAlert()
{
    // The form has no parent, so this pointer owns it and destroys it when the function returns.
    std::unique_ptr<FrmDPIAlert> form = std::make_unique<FrmDPIAlert>();
    pf::ShowModal(form.get());
}
