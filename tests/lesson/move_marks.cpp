/*
 * Finds glyph pixels that a rectangle move in the lesson window leaves behind. The witness runs
 * twice per move: the first call stores a picture of the panel, the second searches that picture
 * for ink crossing the edges of the source and counts the pixels that are still unchanged. The
 * second call relies on the picture from the first.
 */
#include "lesson/move_marks.h"
#include "support/test_paths.h"

#include "engine/graphics/animation.h"
#include "engine/text/text_state.h"
#include "lesson/frm_pr.h"
#include "platform/colors.h"
#include "platform/surface.h"

#include <QDir>
#include <gtest/gtest.h>

std::vector<QPoint> InkAcrossTheEdges(const QImage &image, const QRect &r, QRgb background)
{
    std::vector<QPoint> ink;
    const auto same = [&](QPoint a, QPoint b) {
        return image.rect().contains(b) && r.contains(b) && image.pixel(a) == image.pixel(b);
    };
    for (int x = r.left(); x <= r.right(); ++x) {
        for (int dy = 1; dy <= 4; ++dy) {
            for (const QPoint p : {QPoint(x, r.top() - dy), QPoint(x, r.bottom() + dy)}) {
                if (!image.rect().contains(p) ||
                    (image.pixel(p) & 0xFFFFFF) == (background & 0xFFFFFF))
                    continue;
                const int toward = p.y() < r.top() ? 1 : -1;
                // Walks from p towards r through pixels of p's own colour. With r.top() at 100 and
                // p at y 98, y 99 must match, then y 100 decides. From y 96 the edge is reached at
                // d = 4, so this limit must not fall below that of dy.
                for (int d = 1; d <= 4; ++d) {
                    const QPoint inside(p.x(), p.y() + toward * d);
                    if (r.contains(inside)) {
                        if (same(p, inside))
                            ink.push_back(p);
                        break;
                    }
                    if (image.pixel(inside) != image.pixel(p))
                        break;
                }
            }
        }
    }
    return ink;
}

MoveMarksWatch::MoveMarksWatch(QString picture) : picture_(std::move(picture))
{
    SetMoveWitness([this](const MoveSeen &move) { witness(move); });
}

MoveMarksWatch::~MoveMarksWatch()
{
    // The callback holds this, so it must be cleared before the object is gone.
    SetMoveWitness({});
}

void MoveMarksWatch::witness(const MoveSeen &move)
{
    const QImage &now = frmPR->pnlLesson->image();
    if (!move.ended) {
        // A deep copy keeps the old pixels while the move draws on the panel.
        before_ = now.copy();
        return;
    }
    ++moves_;
    if (!move.erasing)
        return; // a copying move leaves its source in place by design
    for (const QPoint &p : InkAcrossTheEdges(before_, move.from, pf::ToQRgb(gEraseColor))) {
        // The destination has just been drawn on, so an equal colour there proves nothing.
        if (move.to.contains(p) || now.pixel(p) != before_.pixel(p))
            continue;
        // Counts pixels, not glyphs; later ones raise the count without another report.
        if (++marks_ == 1) {
            ADD_FAILURE() << "ink left at (" << p.x() << ", " << p.y() << ") by the move of "
                          << move.from.x() << ", " << move.from.y() << ", " << move.from.width()
                          << " x " << move.from.height();
            QDir().mkpath(pf::test::OutputDir());
            now.save(pf::test::OutputDir() + u'/' + picture_ + QStringLiteral(".png"));
        }
    }
}
