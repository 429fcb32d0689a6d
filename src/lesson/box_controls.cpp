#include "lesson/box_controls.h"

#include "engine/text/draw_target.h"
#include "lesson/frm_pr.h"
#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/surface.h"

#include <QFrame>
#include <QLabel>
#include <QPalette>

void BuildExplanationBoxControls(FrmPR &w, QWidget *client)
{
    // Built after the lesson panel, so that a shown overlay lies over it.
    for (int i = 1; i <= 5; ++i) {
        auto *box = new pf::PictureBox(client);
        w.picCommentBox(i) = box;
        box->setObjectName(QStringLiteral("picCommentBox%1").arg(i));
        box->setBackColor(pf::vbWhite);
        box->setScaleMode(pf::vbPixels);
        box->hide();
        RegisterDrawTargetBox(static_cast<int16_t>(i), box);
    }

    for (int i = 1; i <= 5; ++i) {
        // The note's label sits in a container of its own, so that it does not flicker while
        // the lesson panel animates beneath it.
        auto *holder = new pf::PictureBox(client);
        w.picNotes(i) = holder;
        holder->setObjectName(QStringLiteral("picNotes%1").arg(i));
        holder->setBorderStyle(0);
        holder->setBackColor(pf::vbBlue);
        holder->setAutoSize(true);
        holder->hide();

        auto *label = new QLabel(holder);
        w.lblNotes(i) = label;
        label->setObjectName(QStringLiteral("lblNotes%1").arg(i));
        label->setTextFormat(Qt::PlainText);
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        label->setIndent(0);
        label->setMargin(1);
        label->setAutoFillBackground(true);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, QColor(pf::ToQRgb(pf::vbWhite)));
        palette.setColor(QPalette::WindowText, QColor(pf::ToQRgb(pf::vbBlack)));
        label->setPalette(palette);
        label->setFont(pf::MakeFont(QStringLiteral("MS Sans Serif"), 9.75, true));
        label->move(0, 0);
    }
}
