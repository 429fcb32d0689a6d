/*
 * Keeps the table of surfaces the engine draws on and resolves a target number to a box with its
 * cell geometry. The lesson window supplies its surfaces as one block, while explanation boxes
 * register singly; DrawTargetSurface consults both and ends the program rather than return a
 * missing box. It goes by its argument and does not read gDrawTarget, so the calling routine
 * passes that value in and resets it.
 */
#include "engine/text/draw_target.h"

#include "engine/text/text_state.h"
#include "platform/fatal.h"
#include "platform/runtime.h"
#include "platform/surface.h"

#include <QPointer>
#include <QWidget>

int16_t gDrawTarget = 0;

namespace
{

LessonSurfaces gLessonSurfaces;
// A QPointer turns null when its box is destroyed, so a deleted box counts as not registered. The
// pointers in gLessonSurfaces do not, and need ReleaseLessonSurfaces before the window goes.
QPointer<pf::PictureBox> gRegisteredWiperBox;
QPointer<pf::PictureBox> gRegisteredCommentBoxes[5];

[[noreturn]] void NoSuchBox(const QString &what, int16_t target)
{
    pf::EndWithMessage(QStringLiteral("Drawing target %1: %2").arg(QString::number(target), what));
}

} // namespace

void RegisterLessonSurfaces(const LessonSurfaces &surfaces)
{
    gLessonSurfaces = surfaces;
}

void ReleaseLessonSurfaces()
{
    // Boxes made known through RegisterDrawTargetBox stay registered.
    gLessonSurfaces = LessonSurfaces();
}

const LessonSurfaces &Surfaces()
{
    return gLessonSurfaces;
}

pf::PictureBox &LessonPanel()
{
    if (gLessonSurfaces.panel == nullptr)
        NoSuchBox(QStringLiteral("the lesson window is not loaded"), 0);
    return *gLessonSurfaces.panel;
}

void DisableAnimSpeed()
{
    if (gLessonSurfaces.animationSpeed)
        gLessonSurfaces.animationSpeed->setEnabled(false);
}

void EnableAnimSpeed()
{
    if (gLessonSurfaces.animationSpeed)
        gLessonSurfaces.animationSpeed->setEnabled(true);
}

DrawSurface DrawTargetSurface(int16_t target)
{
    DrawSurface s;
    // The cell size is copied here, so a surface kept across a grid change still has the old one.
    s.cellWidth = gCellWidth;
    s.cellHeight = gCellHeight;
    if (target == 0) {
        s.box = &LessonPanel();
        s.frame = CellFrame::LessonWindow;
        s.originX = gLeftMargin;
        s.originY = gTopMargin;
        s.firstRow = 2;
        return s;
    }
    if (target < 0) {
        s.box = gRegisteredWiperBox;
        if (s.box == nullptr)
            s.box = gLessonSurfaces.wiperBox;
        if (s.box == nullptr)
            NoSuchBox(QStringLiteral("the wiper box is not built"), target);
        s.frame = CellFrame::WiperBox;
        s.originX = gwbLeftMargin;
        s.originY = gwbTopMargin;
        s.firstRow = 1;
        return s;
    }
    // This test must precede the lookup, whose array has entries 0 to 4 for boxes 1 to 5.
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
    // Target 0 is refused, since the lesson window comes in through RegisterLessonSurfaces.
    if (target < 1 || target > 5)
        pf::SubscriptOutOfRange();
    gRegisteredCommentBoxes[target - 1] = box;
}

void DrawHorizBar(const DrawSurface &s, double rp, double col1, double col2, int thickness,
                  int32_t colr)
{
    const double w = s.cellWidth;
    const double h = s.cellHeight;
    const int y = pf::CInt(s.T(rp) + h / 2);
    const int x1 = pf::CInt(s.L(col1));
    // The - 1 makes the last pixel column inclusive: with originX 16 and cells 16 wide, columns 2
    // to 4 run from 32 to 79, which is 48 pixels.
    const int x2 = pf::CInt(s.L(col2) + w - 1);
    s.box->LineBox(x1, y, x2, y + thickness - 1, colr, true);
}
