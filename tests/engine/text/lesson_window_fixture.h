#pragma once
// A loaded lesson window with the grid state of a fresh screen, for the text engine's tests.

#include "engine/text/grid.h"
#include "engine/text/text_state.h"
#include "lesson/frm_pr.h"
#include "platform/colors.h"
#include "platform/surface.h"

#include <QImage>
#include <gtest/gtest.h>

class LessonWindowTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        LoadFrmPR();
        gNumCols = 40;
        gStayOnLine = 0;
        RestoreEraseBackground();
        RestorePelkoFont();
        panel().setDrawWidth(1);
        panel().Cls();
    }
    void TearDown() override { UnloadFrmPR(); }

    static pf::PictureBox &panel() { return *frmPR->pnlLesson; }
    static const QImage &image() { return panel().image(); }
    static int32_t pixel(int x, int y) { return pf::FromQRgb(image().pixel(x, y)); }

    // The print position of a cell (row from 2, column from 1).
    static QPoint cellOrigin(int row, int col)
    {
        return QPoint(16 + 16 * (col - 1), 5 + 25 * (row - 2));
    }
    // Whether any pixel of the cell's band (x to x + 15, y + 4 to y + 28) is of the colour.
    static bool cellHas(int row, int col, int32_t colour)
    {
        const QPoint o = cellOrigin(row, col);
        for (int y = o.y() + 4; y <= o.y() + 28; ++y)
            for (int x = o.x(); x <= o.x() + 15; ++x)
                if (x >= 0 && y >= 0 && x < image().width() && y < image().height() &&
                    pixel(x, y) == colour)
                    return true;
        return false;
    }
    // Whether the cell shows anything besides the lesson window's blue. Only the middle of the
    // band is looked at: tall letters of the row below reach into the last rows of the band.
    static bool cellInked(int row, int col)
    {
        const QPoint o = cellOrigin(row, col);
        for (int y = o.y() + 6; y <= o.y() + 24; ++y)
            for (int x = o.x(); x <= o.x() + 15; ++x)
                if (pixel(x, y) != pf::vbBlue)
                    return true;
        return false;
    }
    // The columns of a row that show ink.
    static std::vector<int> inkedColumns(int row)
    {
        std::vector<int> cols;
        for (int c = 1; c <= 41; ++c)
            if (cellInked(row, c))
                cols.push_back(c);
        return cols;
    }
    static std::vector<int> range(int first, int last)
    {
        std::vector<int> v;
        for (int i = first; i <= last; ++i)
            v.push_back(i);
        return v;
    }
};
