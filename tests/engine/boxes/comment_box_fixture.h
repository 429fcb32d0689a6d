#pragma once
// A loaded lesson window for the comment boxes, notes and gallery pictures, with the shared
// word-wrap state of a fresh screen and helpers that read a box back in pixels.

#include "engine/boxes/box_print_info.h"
#include "engine/boxes/comment_box.h"
#include "engine/text/text_state.h"
#include "engine/text/word_wrap.h"
#include "lesson/frm_pr.h"
#include "platform/colors.h"
#include "platform/surface.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <gtest/gtest.h>

class CommentBoxTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        LoadFrmPR();
        gStayOnLine = 0;
        gWrapIndent = 0;
        gWrapNarrow = 0;
    }
    void TearDown() override { UnloadFrmPR(); }

    static pf::PictureBox &panel() { return *frmPR->pnlLesson; }
    static pf::PictureBox &box(int i) { return *frmPR->picCommentBox(i); }
    static double info(int row, int field) { return gpicCommentBoxPrintInfo(row, field); }
    static int32_t pixel(int i, int x, int y) { return pf::FromQRgb(box(i).image().pixel(x, y)); }
    // A widget's place in pixels from the lesson panel's top-left corner.
    static QPoint offset(const QWidget &w)
    {
        return QPoint(w.x() - panel().x(), w.y() - panel().y());
    }
    // The smallest rectangle of an image holding every pixel of the colour.
    static QRect extent(const QImage &img, int32_t colour, QRect area = QRect())
    {
        if (area.isNull())
            area = img.rect();
        QRect r;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (pf::FromQRgb(img.pixel(x, y)) == colour)
                    r |= QRect(x, y, 1, 1);
        return r;
    }
    // A white size-12 box 1 of 15 x 4 cells at row 5, column 1: 22 characters a line.
    static void prepareSize12()
    {
        picCommentBoxPrepare2(1, 5, 1, 15, 4, pf::vbWhite, pf::vbBlack, 12, 0);
    }
};
