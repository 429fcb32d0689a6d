#include "lesson/header.h"

#include "engine/boxes/comment_box.h"
#include "engine/boxes/geometry_box.h"
#include "engine/boxes/notes_gallery.h"
#include "engine/boxes/print_cells.h"
#include "engine/boxes/wiper_box.h"
#include "engine/boxes/wiper_box2.h"
#include "engine/text/draw_target.h"
#include "engine/text/grid.h"
#include "engine/text/text_state.h"
#include "engine/text/word_wrap.h"
#include "lesson/answer_boxes.h"
#include "lesson/frm_pr.h"
#include "lesson/frm_rules_and_hints.h"
#include "lesson/lesson_state.h"
#include "platform/clock.h"
#include "platform/surface.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

QWidget *gCtrl = nullptr;

namespace
{

// The problem modes in which the student answers a problem: no animation to slow down there.
bool isProblemToAnswer(double mode)
{
    for (int m : {1, 2, 6, 7, 10, 11, 13})
        if (mode == m)
            return true;
    return false;
}

} // namespace

void InitLessonGrid()
{
    SetLessonFont(QStringLiteral("Courier New"), -1, 20);
    gCellHeight = 25;
    gCellWidth = 16;
    gLeftMargin = 16;
    gTopMargin = 5;
    gwbLeftMargin = 16;
    gwbTopMargin = 5;
    gwb2LeftMargin = 16;
    gwb2TopMargin = 5;
    gpicUtilityLeftMargin = 16;
    gpicUtilityTopMargin = 5;
    gAnswerChoice = 0;
    gContinue = 0;
    gRunLessonAgain = 0;
    gReturnToMenu = 0;
}

void Header(const QString &title)
{
    FrmPR &w = *frmPR;

    // Every surface fills its cells again when it prints.
    RestoreEraseBackground();
    wbRestoreEraseBackground();
    wb2RestoreEraseBackground();
    picUtilityRestoreEraseBackground();

    // Standard font and text colour.
    RestorePelkoFont();
    wbRestorePelkoFont();
    wb2RestorePelkoFont();
    picUtilityRestorePelkoFont(); // the first screen loads the geometry box, hidden

    RestoreEraseColor();

    // Resets of the drawing target, the answer boxes and the wraps' line spacing.
    gDrawTarget = 0;
    gpicAnswerParamsSet = 0;
    gpicAnswer5FontSize = 0;
    gChoice5Text = QString();
    gExtraLineSpacing = 0;
    gwbExtraLineSpacing = 0;
    gwb2ExtraLineSpacing = 0;
    gpicUtilityExtraLineSpacing = 0;

    wbHide();
    wb2Hide();

    for (int16_t i = 1; i <= 5; ++i) {
        w.picGraph2D(i)->hide();
        picCommentBoxHide(i);
        lblNotesHide(i);
        picGalleryImageHide(i);
        picAnswerRestorePelkoFont(i);
    }
    for (int i = 1; i <= 8; ++i)
        w.picTrigFunctions(i)->hide();

    // Only "Return to Menu" of the navigation buttons; the screen shows the others it needs.
    for (int i = 0; i <= 10; ++i)
        w.cmdNavigate(i)->hide();
    w.cmdNavigate(3)->show();

    picPrintCellBoxHide();
    lstDrawingSubsHide();
    w.cmdShowRulesAndHints->hide();
    UnloadFrmRulesAndHints();
    // Its Close would have enabled the button again; a screen that shows the button finds it
    // ready.
    w.cmdShowRulesAndHints->setEnabled(true);
    w.picRules1->hide();

    w.fraNav->setVisible(gHideNav != -1);

    w.picGeoProof1->hide();

    w.pnlLesson->Cls();
    w.setWindowTitle(title);
    Locate(2, 1);

    // The cleared window is painted before the lesson draws on it.
    w.pnlLesson->Refresh();
    pf::DoEvents();

    w.fraAnimSpeed->setVisible(!isProblemToAnswer(gProblemMode));

    if (gProblemMode == 9) {
        // Four lines; a label breaks its lines at "\n".
        const QChar br('\n');
        w.lblScreenNumber->setText(QStringLiteral("Lesson") + br + QStringLiteral("Concept") + br +
                                   QStringLiteral("Screen") + br + QString::number(gScreenNum) +
                                   QStringLiteral(" of ") + QString::number(gScreenCount));
        w.lblScreenNumber->show();
    } else {
        w.lblScreenNumber->hide();
    }

    w.cmdShowRulesandReminders->hide();

    gNPSetupDone = 0;
}

void ReleasegCtrl()
{
    gCtrl = nullptr;
}
