// The graph panels: placement over the lesson grid, the -5 to 5 grid, the number line, plotted
// lines, printing at graph coordinates and rotated labels.

#include "engine/graphics/graph_panels.h"
#include "engine/text/lesson_window_fixture.h"
#include "engine/text/utilities.h"
#include "lesson/header.h"
#include "lesson/lesson_state.h"
#include "platform/fatal.h"
#include "support/test_paths.h"

#include <QDir>
#include <QPainter>
#include <QTest>

namespace
{

class GraphPanelTest : public LessonWindowTest
{
  protected:
    static pf::PictureBox &graph(int i) { return *frmPR->picGraph2D(i); }
    static int32_t at(pf::PictureBox &box, double x, double y) { return box.Point(x, y); }
    // Pixels of the colour inside the pixel rectangle.
    static int count(pf::PictureBox &box, QRect area, int32_t colour)
    {
        area &= box.image().rect();
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (pf::FromQRgb(box.image().pixel(x, y)) == colour)
                    ++n;
        return n;
    }
    // The pixel rectangle that starts at the graph point and reaches w x h pixels right and down.
    static QRect below(pf::PictureBox &box, double x, double y, int w, int h)
    {
        return QRect(box.PixelX(x), box.PixelY(y), w, h);
    }
};

TEST_F(GraphPanelTest, PanelStandsOverTheCellBlock)
{
    const PanelPlacement p = GraphPanelPlacement(4.5, 21, 18, 12);
    EXPECT_DOUBLE_EQ(p.left, panel().Left() + 5280);
    EXPECT_DOUBLE_EQ(p.top, panel().Top() + 1012.5);
    EXPECT_DOUBLE_EQ(p.width, 4320);
    EXPECT_DOUBLE_EQ(p.height, 4500);

    graph(1).setVisible(true);
    picGraph2DPrepare(1, 4.5, 21, 18, 12);
    EXPECT_FALSE(graph(1).Visible());
    // 1072.5 twips from the top of the form is 71.5 pixels: the half goes to the even 72.
    EXPECT_EQ(graph(1).geometry(), QRect(panel().x() + 352, 72, 288, 300));
    EXPECT_EQ(graph(1).BackColor(), pf::vbWhite);

    picTrigFunctionsPrepare(8, 2, 0, 5, 2);
    EXPECT_EQ(frmPR->picTrigFunctions(8)->geometry(), QRect(panel().x() + 16, 4 + 5, 80, 50));
}

TEST_F(GraphPanelTest, GridHasCyanLinesBlackBarsAndYPointingUp)
{
    picGraph2DPrepare(2, 4, 21, 18, 18);
    picGraph2DDrawGrid(2, QString(), QString());
    pf::PictureBox &g = graph(2);
    EXPECT_TRUE(g.Visible());
    EXPECT_DOUBLE_EQ(g.ScaleLeft(), -6.5);
    EXPECT_DOUBLE_EQ(g.ScaleTop(), 6.5);
    EXPECT_DOUBLE_EQ(g.ScaleWidth(), 13);
    EXPECT_DOUBLE_EQ(g.ScaleHeight(), -13);
    EXPECT_DOUBLE_EQ(g.FontSize(), 12);
    EXPECT_LT(g.PixelY(5), g.PixelY(-5));

    EXPECT_EQ(at(g, 3, 2.5), pf::vbCyan);
    EXPECT_EQ(at(g, 2.5, -4), pf::vbCyan);
    EXPECT_EQ(at(g, 5.3, 3), pf::vbCyan);  // half a unit past the last number
    EXPECT_EQ(at(g, 5.8, 3), pf::vbWhite); // and no further
    EXPECT_EQ(at(g, 2.5, 2.5), pf::vbWhite);
    // The axes are bars 0.1 unit wide: about 2 pixels at 22 pixels a unit, with both edges.
    const int row = g.PixelY(2.5);
    int bar = 0;
    for (int x = g.PixelX(-0.5); x <= g.PixelX(0.5); ++x)
        bar += pf::FromQRgb(g.image().pixel(x, row)) == pf::vbBlack;
    EXPECT_EQ(bar, g.PixelX(0.05) - g.PixelX(-0.05) + 1);
    // No numbers and no letters were asked for.
    EXPECT_EQ(count(g, below(g, 0.8, -0.2, 12, 12), pf::vbBlack), 0);
    EXPECT_EQ(count(g, below(g, 6, 0.5, 10, 14), pf::vbBlack), 0);
}

TEST_F(GraphPanelTest, GridOptionsInAnyCaseAndThinAxes)
{
    picGraph2DPrepare(1, 4, 21, 18, 18);
    picGraph2DDrawGrid(1, QStringLiteral("xy"), QStringLiteral("shownumbers"), 0);
    pf::PictureBox &g = graph(1);
    EXPECT_GT(count(g, below(g, 0.8, -0.2, 12, 12), pf::vbBlack), 0);  // "1" on the x axis
    EXPECT_GT(count(g, below(g, -0.8, -2.5, 14, 12), pf::vbBlack), 0); // "-3" on the y axis
    EXPECT_GT(count(g, below(g, 6, 0.5, 12, 16), pf::vbBlack), 0);     // "x"
    EXPECT_GT(count(g, below(g, 0.2, 6.3, 12, 16), pf::vbBlack), 0);   // "y"

    const int row = g.PixelY(2.5);
    int axis = 0;
    for (int x = g.PixelX(-0.5); x <= g.PixelX(0.5); ++x)
        axis += pf::FromQRgb(g.image().pixel(x, row)) == pf::vbBlack;
    EXPECT_EQ(axis, 1);

    picGraph2DPrepare(1, 4, 21, 18, 18);
    picGraph2DDrawGrid(1, QString(), QStringLiteral("ShowNumbers"));
    EXPECT_GT(count(g, below(g, 0.8, -0.2, 12, 12), pf::vbBlack), 0);
    EXPECT_EQ(count(g, below(g, 6, 0.5, 10, 14), pf::vbBlack), 0);
}

TEST_F(GraphPanelTest, NumberLineOfUnitTwo)
{
    picGraph2DPrepare(3, 10, 2, 36, 4);
    picGraph2DNumberLine(3, QStringLiteral("arrows"), 2);
    pf::PictureBox &g = graph(3);
    EXPECT_DOUBLE_EQ(g.ScaleLeft(), -8);
    EXPECT_DOUBLE_EQ(g.ScaleWidth(), 16);
    EXPECT_DOUBLE_EQ(g.ScaleTop(), 3);
    EXPECT_DOUBLE_EQ(g.ScaleHeight(), -6);
    EXPECT_DOUBLE_EQ(g.FontSize(), 12);
    // Ticks at every whole number from -7 to 7, none at the ends of the line.
    for (int i = -7; i <= 7; ++i)
        EXPECT_EQ(at(g, i, 0.3), pf::vbBlack) << i;
    EXPECT_EQ(at(g, 7.5, 0.3), pf::vbWhite);
    EXPECT_EQ(at(g, 7.5, 0), pf::vbBlack);  // the line reaches 7.8
    EXPECT_EQ(at(g, 7.95, 0), pf::vbWhite); // but not 7.9
    // Labels hang below the line at the even numbers.
    for (int i = -6; i <= 6; i += 2)
        EXPECT_GT(count(g, below(g, i - 0.4, -0.7, 20, 14), pf::vbBlack), 0) << i;
    EXPECT_EQ(count(g, below(g, 1 - 0.1, -0.7, 8, 14), pf::vbBlack), 0);

    EXPECT_EXIT(picGraph2DNumberLine(3, QStringLiteral("Arrows"), 2),
                ::testing::ExitedWithCode(pf::kFatalExitCode), "");
}

TEST_F(GraphPanelTest, PlottedLineAndPrintedLabel)
{
    picGraph2DPrepare(1, 4, 21, 18, 18);
    picGraph2DDrawGrid(1, QString(), QString());
    picGraph2DPlotLine(1, 0, 3, pf::vbRed, 2);
    pf::PictureBox &g = graph(1);
    EXPECT_EQ(g.DrawWidth(), 1);
    // Two pixels high, from the left edge to the right edge.
    for (double x : {-6.4, -2.5, 2.5, 6.4}) {
        int red = 0;
        for (int y = 0; y < g.clientHeight(); ++y)
            red += pf::FromQRgb(g.image().pixel(g.PixelX(x), y)) == pf::vbRed;
        EXPECT_EQ(red, 2) << x;
    }
    EXPECT_EQ(at(g, 2.5, 3), pf::vbRed);

    picGraph2DPrintAt(1, 2.2, -2, QStringLiteral("P"));
    EXPECT_GT(count(g, below(g, 2.2, -2, 12, 16), pf::vbBlack), 0);
    EXPECT_EQ(count(g, below(g, 2.2, -2, 12, 16).translated(0, -16), pf::vbBlack), 0);
}

TEST_F(GraphPanelTest, RotatedLabelKeepsThePanelsFontAndColour)
{
    EXPECT_EQ(RotatedFontHeight(12), -16);
    EXPECT_EQ(RotatedFontHeight(11), -15);
    EXPECT_EQ(RotatedFontEscapement(63.43), 630);
    EXPECT_EQ(RotatedFontEscapement(0), 0);

    picGraph2DPrepare(1, 4, 21, 18, 18);
    picGraph2DDrawGrid(1, QString(), QString());
    pf::PictureBox &g = graph(1);
    g.setForeColor(pf::vbGreen);
    picGraph2DPrintRotated(1, 63.43, 1, 1, QStringLiteral("y = 2x"), pf::vbRed, 12);
    EXPECT_EQ(g.ForeColor(), pf::vbGreen);
    EXPECT_DOUBLE_EQ(g.FontSize(), 12);
    EXPECT_EQ(g.FontName(), QStringLiteral("MS Sans Serif"));
    // The text climbs up and to the right from (1, 1): red above the start, none below it.
    EXPECT_GT(
        count(g, QRect(g.PixelX(1), g.PixelY(3.5), 40, g.PixelY(1) - g.PixelY(3.5)), pf::vbRed), 0);
    EXPECT_EQ(count(g, QRect(g.PixelX(1), g.PixelY(0.5), 60, 30), pf::vbRed), 0);
}

TEST_F(GraphPanelTest, ClickOnAFunctionBoxChoosesIt)
{
    frmPR->show();
    picTrigFunctionsPrepare(6, 10, 3, 6, 2);
    pf::PictureBox &box = *frmPR->picTrigFunctions(6);
    box.show();
    gOptionChoice = 0;
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(gOptionChoice, 6);
}

TEST_F(GraphPanelTest, NewScreenHidesEveryPanel)
{
    picGraph2DPrepare(5, 4, 21, 10, 10);
    picGraph2DDrawGrid(5, QString(), QString());
    frmPR->picTrigFunctions(3)->show();
    Header(QStringLiteral("Graphs"));
    for (int i = 1; i <= 5; ++i)
        EXPECT_FALSE(graph(i).Visible());
    for (int i = 1; i <= 8; ++i)
        EXPECT_FALSE(frmPR->picTrigFunctions(i)->Visible());
}

TEST_F(GraphPanelTest, PictureOfAGraphPanel)
{
    frmPR->show();
    picGraph2DPrepare(1, 3, 10, 18, 18);
    picGraph2DDrawGrid(1, QStringLiteral("XY"), QStringLiteral("SHOWNUMBERS"));
    picGraph2DPlotLine(1, 2, -1, pf::vbRed, 2);
    picGraph2DPlotLine(1, -0.5, 2, pf::vbBlue, 1);
    picGraph2DPrintRotated(1, AtnDegrees(2), 1.2, 2.6, QStringLiteral("y = 2x - 1"), pf::vbRed, 12);
    picGraph2DPrintAt(1, -4.5, 5, QStringLiteral("y = -x/2 + 2"));
    picGraph2DPrepare(2, 19, 2, 36, 4);
    picGraph2DNumberLine(2, QStringLiteral("arrows"), 1);
    QDir().mkpath(pf::test::OutputDir());
    EXPECT_TRUE(frmPR->grab().save(pf::test::OutputDir() + QStringLiteral("/graph_panels.png")));
}

} // namespace
