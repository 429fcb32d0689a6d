#pragma once
// A loaded lesson window with its five answer boxes hidden, in the standard answer font, and
// five choices to show, for the answer-box tests.

#include "engine/text/text_state.h"
#include "lesson/answer_boxes.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_state.h"
#include "platform/colors.h"
#include "platform/surface.h"

#include <QImage>
#include <gtest/gtest.h>

class AnswerBoxTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        LoadFrmPR();
        gCellWidth = 16;
        gCellHeight = 25;
        gStayOnLine = 0;
        gChoiceCount = 5;
        for (int16_t i = 1; i <= 5; ++i) {
            picAnswerRestorePelkoFont(i);
            frmPR->picAnswer(i)->hide();
        }
    }
    void TearDown() override
    {
        gChoiceCount = 0;
        UnloadFrmPR();
    }

    static pf::PictureBox &box(int16_t i) { return *frmPR->picAnswer(i); }
    static int32_t pixel(int16_t i, int x, int y)
    {
        return pf::FromQRgb(box(i).image().pixel(x, y));
    }
    // How many pixels of the rectangle of box i are black.
    static int inkIn(int16_t i, QRect r)
    {
        int ink = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                ink += pixel(i, x, y) == pf::vbBlack;
        return ink;
    }
    // Layout 2 with boxes 15 columns wide and 50 pixels high, as most practice problems have.
    static void layoutTwo()
    {
        picAnswerSetParameters(2, 14, 1, 21, 0, 15, 50, 27);
        picAnswerLayout();
    }
    // The box's image after drawing with the given steps on a freshly laid-out box 1.
    template <typename Draw> static QImage drawn(Draw draw)
    {
        layoutTwo();
        draw();
        return box(1).image().copy();
    }
};
