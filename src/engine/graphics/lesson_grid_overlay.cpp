/*
 * Draws alignment guides straight onto the lesson panel, placing them from the shared margins and
 * cell sizes. One entry routine picks the kind of guide by mode, and small helpers turn rows and
 * columns into pixels.
 */
#include "engine/graphics/lesson_grid_overlay.h"

#include "engine/text/draw_target.h"
#include "engine/text/text_state.h"
#include "platform/colors.h"
#include "platform/surface.h"

namespace
{

constexpr int32_t kYellow = pf::vbYellow;
constexpr int32_t kCyan = pf::vbCyan;

double rowTop(int row)
{
    // Row 2 starts exactly at the top margin; row 1 would lie one cell height above it.
    return gTopMargin + gCellHeight * (row - 2);
}

double colLeft(int col)
{
    return gLeftMargin + gCellWidth * (col - 1);
}

// One ruler: a mark at the left edge of every column 1 to 41, two pixels high (growing by
// `inward` from y) at every tenth edge, one pixel elsewhere.
void ruler(pf::PictureBox &panel, int y, int inward)
{
    for (int i = 0; i <= 40; ++i) {
        const double x = gCellWidth * (i + 1);
        if (i % 10 == 0) {
            panel.PSet(x, y, kYellow);
            panel.PSet(x, y + inward, kYellow);
        } else {
            panel.PSet(x, y, kCyan);
        }
    }
}

void rowNumbersAndRulers(pf::PictureBox &panel)
{
    for (int k = 2; k <= 23; ++k) {
        panel.setCurrentX(0);
        panel.setCurrentY(rowTop(k));
        // The remainder keeps the label one digit wide: row 12 prints 2 and row 20 prints 0.
        panel.Print(QString::number(k % 10), true);
        panel.Line(0, rowTop(k), 8, rowTop(k));
    }
    ruler(panel, 1, 1);
    // With -1 the tall marks grow upwards, covering y = 402 and 401.
    ruler(panel, 402, -1);
}

void cellOutlines(pf::PictureBox &panel)
{
    for (int r = 2; r <= 22; ++r)
        for (int c = 1; c <= 39; ++c)
            panel.LineBox(colLeft(c), rowTop(r), colLeft(c) + gCellWidth - 1,
                          rowTop(r) + gCellHeight - 1, kYellow);
}

} // namespace

void ShowLessonGrid(int16_t mode)
{
    pf::PictureBox &panel = LessonPanel();
    if (mode == 1)
        rowNumbersAndRulers(panel);
    else if (mode == 2)
        cellOutlines(panel);
}
