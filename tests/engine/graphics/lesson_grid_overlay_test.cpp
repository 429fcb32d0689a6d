#include "drawing_fixture.h"
#include "support/test_paths.h"

#include "engine/graphics/lesson_grid_overlay.h"

#include <QDir>

namespace
{

constexpr int32_t kYellow = pf::vbYellow;
constexpr int32_t kCyan = pf::vbCyan;

using GridOverlayTest = DrawingTest;

void saveWindow(const QString &name)
{
    QDir().mkpath(pf::test::OutputDir());
    frmPR->pnlLesson->image().save(pf::test::OutputDir(u"/") + name);
}

TEST_F(GridOverlayTest, OnlyModesOneAndTwoDraw)
{
    const QImage before = image();
    ShowLessonGrid();
    ShowLessonGrid(3);
    ShowLessonGrid(-1);
    EXPECT_EQ(image(), before);
}

TEST_F(GridOverlayTest, CellOutlinesCoverRowsTwoToTwentyTwoAndColumnsOneToThirtyNine)
{
    ShowLessonGrid(2);
    saveWindow(QStringLiteral("grid_overlay_cells.png"));
    EXPECT_EQ(Extent(image(), kYellow), Box(16, 5, 639, 529));
    // The first and the last cell: each outlined on its own pixels, the inside left alone.
    for (const QPoint corner : {QPoint(16, 5), QPoint(31, 5), QPoint(16, 29), QPoint(31, 29),
                                QPoint(624, 505), QPoint(639, 529)})
        EXPECT_EQ(At(image(), corner.x(), corner.y()), kYellow) << corner.x() << "," << corner.y();
    EXPECT_EQ(At(image(), 20, 15), pf::vbBlue);
    // Neighbouring outlines lie side by side: column 1's right edge, then column 2's left edge.
    EXPECT_EQ(At(image(), 31, 15), kYellow);
    EXPECT_EQ(At(image(), 32, 15), kYellow);
    EXPECT_EQ(At(image(), 33, 15), pf::vbBlue);
    // Column 40 and row 23 are not outlined.
    EXPECT_EQ(Count(image(), kYellow, Box(640, 0, 700, 600)), 0);
    EXPECT_EQ(Count(image(), kYellow, Box(0, 530, 700, 600)), 0);
}

TEST_F(GridOverlayTest, RowNumbersTicksAndRulers)
{
    panel().setForeColor(pf::vbWhite);
    ShowLessonGrid(1);
    saveWindow(QStringLiteral("grid_overlay_rulers.png"));

    // Yellow marks at every tenth column edge, two pixels deep; cyan single marks elsewhere.
    for (const int x : {16, 176, 336, 496, 656})
        for (const int y : {1, 2, 401, 402})
            EXPECT_EQ(At(image(), x, y), kYellow) << x << "," << y;
    EXPECT_EQ(Count(image(), kYellow), 5 * 4);
    EXPECT_EQ(At(image(), 32, 1), kCyan);
    EXPECT_EQ(At(image(), 32, 2), pf::vbBlue);
    EXPECT_EQ(At(image(), 640, 402), kCyan);
    EXPECT_EQ(Count(image(), kCyan), 2 * 36);

    // Ticks eight pixels long at the top of rows 2 to 23, in the foreground colour.
    for (const int row : {2, 10, 23}) {
        const int top = 5 + 25 * (row - 2);
        EXPECT_EQ(Count(image(), pf::vbWhite, Box(0, top, 7, top)), 8) << row;
        EXPECT_NE(At(image(), 8, top), pf::vbWhite) << row;
    }
    // A digit beside each row, nothing beside row 24.
    for (const int row : {2, 10, 23})
        EXPECT_GT(
            Count(image(), pf::vbWhite, Box(0, 5 + 25 * (row - 2) + 4, 15, 5 + 25 * (row - 1))), 0)
            << row;
    EXPECT_EQ(Count(image(), pf::vbWhite, Box(0, 5 + 25 * 22 + 1, 15, 5 + 25 * 23)), 0);
}

} // namespace
