/*
 * Keeps a single hints window behind a global pointer and fills it with a stored picture. Showing
 * it loads the window with its owner, sets the picture, sizes the window from that picture and
 * disables the button that opened it. Closing reverses this: the window is unloaded, then the
 * button is enabled.
 */
#include "lesson/frm_rules_and_hints.h"

#include "platform/fatal.h"
#include "platform/forms.h"
#include "platform/runtime.h"
#include "platform/surface.h"
#include "resources/rules_pictures.h"

#include <QPushButton>

using forms::DesignFont;
using forms::TwipsRect;

FrmRulesAndHints *frmRulesAndHints = nullptr;

FrmRulesAndHints::FrmRulesAndHints(QWidget *parent)
    : FixedForm(parent, QStringLiteral("Hints"), TwipsRect(0, 0, 4680, 3195).size())
{
    setObjectName(QStringLiteral("frmRulesAndHints"));
    setModal(false);
    forms::SetBackColour(this, Qt::white);
    picRulesAndHints = new pf::PictureBox(this);
    picRulesAndHints->setBorderStyle(0);
    picRulesAndHints->setBackColor(pf::vbWhite);
    picRulesAndHints->setAutoSize(true);
    picRulesAndHints->Move(240, 240);
    cmdClose = new pf::CommandButton(QStringLiteral("Close"), this);
    cmdClose->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 8.25));
    cmdClose->setGeometry(TwipsRect(0, 0, 1095, 300));
    QObject::connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    pf::SetCloseButton(this, cmdClose);
    // The lesson window owns the hints window: unloading it takes the hints window along.
    QObject::connect(this, &QObject::destroyed, [this] {
        // An unloaded window is destroyed later, when a new one may already be loaded; the
        // comparison keeps the old one from clearing the new one's pointer.
        if (frmRulesAndHints == this)
            frmRulesAndHints = nullptr;
    });
}

void FrmRulesAndHints::cmdClose_Click()
{
    QWidget *button = opener;
    UnloadFrmRulesAndHints();
    if (button)
        button->setEnabled(true);
}

FrmRulesAndHints *LoadFrmRulesAndHints(QWidget *owner)
{
    if (!frmRulesAndHints)
        frmRulesAndHints = new FrmRulesAndHints(owner);
    return frmRulesAndHints;
}

void UnloadFrmRulesAndHints()
{
    if (!frmRulesAndHints)
        return;
    FrmRulesAndHints *form = frmRulesAndHints;
    // Cleared at once, so a load before the deferred deletion makes a new window instead of
    // returning this one.
    frmRulesAndHints = nullptr;
    form->hide();
    // Deferred because Close gets here from inside its own button's clicked signal.
    form->deleteLater();
}

void ShowRulesAndHintsImage(double i, int16_t &border)
{
    if (border != 0 && border != 1)
        pf::EndProgram();
    FrmRulesAndHints *form = LoadFrmRulesAndHints();
    form->picRulesAndHints->setBorderStyle(border);
    form->picRulesAndHints->setPicture(RulesGalleryPicture(pf::CInt(i)));
    form->picRulesAndHints->Move(0, 0);
    form->picRulesAndHints->Refresh();
}

void ShowRulesAndHints(QWidget *owner, QWidget *button)
{
    // Must come before ShowRulesAndHintsImage, whose own load passes no owner and would create the
    // window without one.
    FrmRulesAndHints *form = LoadFrmRulesAndHints(owner);
    form->opener = button;
    int16_t border = 0;
    ShowRulesAndHintsImage(1, border);

    // Measured only now, as the box sizes itself to its picture. Of the 900 twips added below,
    // Close takes 300, with 100 above it and 500 beneath.
    const double width = form->picRulesAndHints->Width();
    const double height = form->picRulesAndHints->Height() + 900;
    form->setFixedSize(forms::TwipsToPixels(pf::CInt(width)),
                       forms::TwipsToPixels(pf::CInt(height)));
    // Centres the 1095-wide button: a picture 4095 wide puts it at 1500.
    form->cmdClose->move(forms::TwipsToPixels(pf::CInt((width - 1095) / 2)),
                         forms::TwipsToPixels(pf::CInt(height - 800)));
    forms::CenterForm(form);
    form->show();
    if (button)
        button->setEnabled(false);
}
