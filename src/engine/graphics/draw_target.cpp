/*
 * Turns a target number into a DrawSurface: the picture box to draw on, with the origin, cell size
 * and first row of its frame. Zero takes the lesson window from the main form, a negative number
 * the wiper box, and 1 to 5 the comment boxes, which must be registered beforehand. Cell size and
 * margins are copied at the call, so a surface already held does not follow later changes.
 */
#include "engine/graphics/draw_target.h"

#include "engine/text/text_state.h"
#include "lesson/frm_pr.h"
#include "platform/fatal.h"
#include "platform/fixed_array.h"
#include "platform/surface.h"

#include <QPointer>

int16_t gDrawTarget = 0;

namespace
{

// A QPointer turns null when its box is destroyed, so a box that is gone is reported as not built
// instead of being used.
QPointer<pf::PictureBox> gRegisteredWiperBox;
QPointer<pf::PictureBox> gRegisteredCommentBoxes[5];

[[noreturn]] void NoSuchBox(const QString &what, int16_t target)
{
    pf::EndWithMessage(QStringLiteral("Drawing target %1: %2").arg(target).arg(what));
}

} // namespace

DrawSurface DrawTargetSurface(int16_t target)
{
    DrawSurface s;
    s.cellWidth = gCellWidth;
    s.cellHeight = gCellHeight;
    if (target == 0) {
        if (frmPR == nullptr || frmPR->pnlLesson == nullptr)
            NoSuchBox(QStringLiteral("the lesson window is not loaded"), target);
        s.box = frmPR->pnlLesson;
        s.frame = CellFrame::LessonWindow;
        s.originX = gLeftMargin;
        s.originY = gTopMargin;
        s.firstRow = 2;
        return s;
    }
    if (target < 0) {
        s.box = gRegisteredWiperBox;
        // A registered wiper box wins; the form's own one is only the fallback.
        if (s.box == nullptr && frmPR != nullptr)
            s.box = frmPR->picWiperBox;
        if (s.box == nullptr)
            NoSuchBox(QStringLiteral("the wiper box is not built"), target);
        s.frame = CellFrame::WiperBox;
        s.originX = gwbLeftMargin;
        s.originY = gwbTopMargin;
        s.firstRow = 1;
        return s;
    }
    if (target > 5)
        NoSuchBox(QStringLiteral("there are only comment boxes 1 to 5"), target);
    s.box = gRegisteredCommentBoxes[target - 1];
    if (s.box == nullptr)
        NoSuchBox(QStringLiteral("comment box %1 is not built").arg(target), target);
    s.frame = CellFrame::CommentBox;
    s.originX = 0;
    s.originY = 0;
    s.firstRow = 1;
    return s;
}

DrawSurface LessonSurface()
{
    return DrawTargetSurface(0);
}

void RegisterDrawTargetBox(int16_t target, pf::PictureBox *box)
{
    if (target < 0) {
        gRegisteredWiperBox = box;
        return;
    }
    // Target 0 is refused, because the lesson window is looked up in the form and never
    // registered.
    if (target < 1 || target > 5)
        pf::SubscriptOutOfRange();
    gRegisteredCommentBoxes[target - 1] = box;
}
