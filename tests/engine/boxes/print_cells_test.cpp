/*
 * Checks the table of print cells that lies over the lesson panel, and the drawing list beside it.
 * The table is laid out hidden by picPrintCellBoxPrepare1, then shown, printed into cell by cell
 * or slid across the panel, and Header hides it at the next screen. Places are worked out in
 * lesson cells of 16 x 25 pixels, drawings are judged by the extent of their ink, and slides by
 * the list of move events that MoveLog collects.
 */
#include "engine/boxes/print_cells.h"
#include "support/test_paths.h"

#include "engine/text/lesson_window_fixture.h"
#include "engine/text/text_state.h"
#include "lesson/header.h"
#include "platform/clock.h"
#include "platform/fatal.h"
#include "support/image_ink.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMoveEvent>

namespace
{

class PrintCellsTest : public LessonWindowTest
{
  protected:
    void SetUp() override
    {
        LessonWindowTest::SetUp();
        // A child widget counts as visible only while its window is shown, so the form goes up
        // before any test asks.
        frmPR->show();
    }
    static pf::PictureBox &table() { return *frmPR->picPrintCellBox; }
    static pf::PictureBox &cell(int i) { return *frmPR->picPrintCell(i); }

    // The smallest rectangle of a cell's drawing that holds the colour.
    static QRect inkIn(const pf::PictureBox &box, int32_t colour)
    {
        return pf::test::InkExtent(box.image(), colour);
    }
};

// Records where a widget is moved to.
class MoveLog : public QObject
{
  public:
    // The widget is only watched, not owned. It has to be visible while it is logged, because Qt
    // holds back the move events of a hidden widget until it is shown.
    explicit MoveLog(QWidget *w) { w->installEventFilter(this); }
    std::vector<QPoint> places;

  protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Move)
            places.push_back(static_cast<QMoveEvent *>(event)->pos());
        // False passes the event on, so the widget handles its move as usual.
        return false;
    }
};

TEST_F(PrintCellsTest, PrepareLaysOutNineCellsAndSixHeadingsHidden)
{
    float row = 4;
    picPrintCellBoxPrepare1(row);
    const QRect panel = frmPR->pnlLesson->geometry();
    // Row 4 gives y = 5 + 25 * (4 - 2) = 55. The table is 38 cells wide and 7 rows high.
    EXPECT_EQ(table().geometry(), QRect(panel.x() + 32, panel.y() + 55, 38 * 16, 7 * 25));
    EXPECT_FALSE(table().isVisible());
    for (int i = 1; i <= 12; ++i)
        EXPECT_EQ(cell(i).isVisibleTo(&table()), i <= 9) << i;
    // Cells 1, 5 and 9 in the box's scale of 100 x 100 (inside its border).
    const double sx = table().clientWidth() / 100.0;
    // Positions are percentages of the client area plus 2 pixels of border. With a client width of
    // 600, sx would be 6 and cell 1 would start at 2 + 16 * 6 = 98.
    const double sy = table().clientHeight() / 100.0;
    EXPECT_NEAR(cell(1).x(), 2 + 16 * sx, 1);
    EXPECT_NEAR(cell(5).y(), 2 + 50 * sy, 1);
    EXPECT_NEAR(cell(9).width(), 23 * sx, 1);
    EXPECT_NEAR(cell(9).height(), 20 * sy, 1);
    const QStringList captions = {"Percent\nof acid", "\nQuantity", "Amount\nof acid",
                                  "Original",         "Additive",   "Final"};
    for (int i = 1; i <= 6; ++i) {
        // isVisibleTo asks whether the label would show if the table did; isVisible would be false
        // here, as the table is still hidden.
        EXPECT_TRUE(frmPR->lblPrintCell(i)->isVisibleTo(&table())) << i;
        EXPECT_EQ(frmPR->lblPrintCell(i)->text(), captions[i - 1]);
    }

    picPrintCellBoxShow();
    EXPECT_TRUE(table().isVisible());
    picPrintCellPrint(1, QStringLiteral("20%"), pf::vbBlue);
    picPrintCellPrint(5, QStringLiteral("8"), pf::vbRed);
    QDir().mkpath(pf::test::OutputDir());
    frmPR->grab().save(pf::test::OutputDir(u"/print_cell_table.png"));

    // The next screen hides the table.
    Header(QStringLiteral("Next"));
    EXPECT_FALSE(table().isVisible());
}

TEST_F(PrintCellsTest, PrintsCentredAndOverTheCellsDrawing)
{
    float row = 3;
    picPrintCellBoxPrepare1(row);
    picPrintCellPrint(5, QStringLiteral("12"), pf::vbBlue);
    const QRect first = inkIn(cell(5), pf::vbBlue);
    ASSERT_FALSE(first.isNull());
    const QPoint middle(cell(5).clientWidth() / 2, cell(5).clientHeight() / 2);
    EXPECT_NEAR(first.center().x(), middle.x(), 2);
    // The vertical tolerance is wider because the ink of a digit does not fill its line height
    // evenly.
    EXPECT_NEAR(first.center().y(), middle.y(), 4);
    // A second print is not preceded by a clear.
    picPrintCellPrint(5.4, QStringLiteral("-"), pf::vbRed);
    // The blue ink keeps its full extent, so the first text is still there under the second.
    EXPECT_EQ(inkIn(cell(5), pf::vbBlue), first);
    EXPECT_FALSE(inkIn(cell(5), pf::vbRed).isNull());
}

TEST_F(PrintCellsTest, MovesSlideOnePixelAStep)
{
    pf::VirtualClock clock;
    // At 0.010 seconds a step, the 50 steps below take 0.5 seconds on the virtual clock.
    gAnimDelay = 0.005;
    float row = 10;
    picPrintCellBoxPrepare1(row);
    picPrintCellBoxShow();
    const QPoint start = table().pos();
    MoveLog log(&table());

    // Distances are in rows and columns: -2 rows is 50 pixels up, logged as 50 moves of one pixel.
    float up = -2;
    float none = 0;
    QString first = QStringLiteral("H");
    const double before = pf::VirtualClock::Elapsed();
    picPrintCellBoxMove(up, none, first, 60);
    EXPECT_EQ(table().pos(), start + QPoint(0, -50));
    ASSERT_EQ(log.places.size(), 50u);
    EXPECT_EQ(log.places.front(), start + QPoint(0, -1));
    // Each step waits the animation delay times 1 + Int(60 / 50).
    EXPECT_NEAR(pf::VirtualClock::Elapsed() - before, 50 * 0.010, 1e-6);

    // Emptied so that the indexes below count from the start of the second move.
    log.places.clear();
    float down = 1;
    float right = 1;
    // "V" moves vertically first. Lower case is accepted and written back as upper case.
    first = QStringLiteral("v");
    picPrintCellBoxMove(down, right, first, 0);
    EXPECT_EQ(first, QStringLiteral("V"));
    ASSERT_EQ(log.places.size(), 25u + 16u);
    // Entry 24 ends the 25 vertical steps, at -50 + 25 = -25; the 16 horizontal steps follow from
    // there.
    EXPECT_EQ(log.places[24], start + QPoint(0, -25));
    EXPECT_EQ(log.places.back(), start + QPoint(16, -25));
}

TEST_F(PrintCellsTest, AMoveWithoutADirectionEndsTheProgram)
{
    float row = 3;
    picPrintCellBoxPrepare1(row);
    // Two zero distances leave nothing to move, which is fatal even with a valid first direction.
    float zero = 0;
    float one = 1;
    QString first = QStringLiteral("H");
    EXPECT_EXIT(picPrintCellBoxMove(zero, zero, first, 0),
                testing::ExitedWithCode(pf::kFatalExitCode), "");
    // With real distances the letter still has to be H or V.
    QString neither = QStringLiteral("D");
    EXPECT_EXIT(picPrintCellBoxMove(one, one, neither, 0),
                testing::ExitedWithCode(pf::kFatalExitCode), "");
}

TEST_F(PrintCellsTest, TheDrawingListIsPlacedByTheWindowsConstants)
{
    float row = 2;
    float col = 0;
    float width = 41.6f;
    float height = 22.28f;
    // At 15 twips a pixel, 965 becomes 64, 90 becomes 6, 7550 becomes 503 and 6070 becomes 405,
    // each rounded to the nearest pixel.
    lstDrawingSubsPrepare(row, col, width, height);
    // 965, 90, 7550 x 6070 twips.
    EXPECT_EQ(frmPR->lstDrawingSubs->geometry(), QRect(64, 6, 503, 405));
    lstDrawingSubsShow();
    EXPECT_TRUE(frmPR->lstDrawingSubs->isVisible());
    lstDrawingSubsHide();
    EXPECT_FALSE(frmPR->lstDrawingSubs->isVisible());
    // Shown again so that Header has something to hide.
    lstDrawingSubsShow();
    Header(QStringLiteral("Next"));
    EXPECT_FALSE(frmPR->lstDrawingSubs->isVisible());
}

} // namespace
