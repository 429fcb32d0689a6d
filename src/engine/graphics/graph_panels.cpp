/*
 * Places white panels over the lesson window and draws coordinate grids, number lines, straight
 * graphs and text on them. A panel is first prepared, which moves, clears and hides it; drawing
 * the grid or the number line then shows it and sets its scale. Plotting and printing take their
 * coordinates in that scale, so they belong after it. The drawing routines finish with a Refresh
 * of the panel.
 */
#include "engine/graphics/graph_panels.h"

#include "engine/text/draw_target.h"
#include "engine/text/text_state.h"
#include "engine/text/utilities.h"
#include "platform/colors.h"
#include "platform/fatal.h"
#include "platform/forms.h"
#include "platform/gdi.h"
#include "platform/runtime.h"
#include "platform/surface.h"

#include <functional>

namespace
{

// The drawing surfaces know only twips per pixel of the one screen they are drawn for.
constexpr double kTwipsPerPixelX = pf::kTwipsPerPixel;
constexpr double kTwipsPerPixelY = pf::kTwipsPerPixel;

pf::PictureBox &graphPanel(double indx)
{
    return *Surfaces().graphPanels(pf::CInt(indx));
}

void prepare(pf::PictureBox &panel, double rp, double cp, double wd, double ht)
{
    const PanelPlacement p = GraphPanelPlacement(rp, cp, wd, ht);
    // Hidden before it is moved and cleared. For graph panels, picGraph2DDrawGrid or
    // picGraph2DNumberLine makes it visible again.
    panel.setVisible(false);
    panel.setLeft(p.left);
    panel.setTop(p.top);
    panel.setWidth(p.width);
    panel.setHeight(p.height);
    panel.setBackColor(pf::vbWhite);
    panel.Cls();
    panel.Refresh();
}

// A counted loop over fractional values as the lessons' loops run: the counter starts at first
// and grows by step while it has not passed last (for a negative step, while it is not below).
void forEachStep(double first, double last, double step, const std::function<void(double)> &body)
{
    // The step must not be 0, or a counter that starts at or below last would never pass it.
    for (double i = first; step >= 0 ? i <= last : i >= last; i += step)
        body(i);
}

void printAt(pf::PictureBox &panel, double x, double y, const QString &text)
{
    panel.setCurrentX(x);
    panel.setCurrentY(y);
    panel.Print(text);
}

} // namespace

PanelPlacement GraphPanelPlacement(double rp, double cp, double wd, double ht)
{
    const pf::PictureBox &lesson = LessonPanel();
    // The lesson window's width in cells. It cancels out in the left position, which comes to cp +
    // 1 cell widths from the window's left edge: cp = 3 starts 4 cells in.
    const double cells = lesson.Width() / (gCellWidth * kTwipsPerPixelX);
    PanelPlacement p;
    p.left = lesson.Left() + lesson.Width() * ((cp + 1) / cells);
    // Row 2 is the first text row, so rp = 2 puts the panel exactly the top margin below the
    // window's top. Pixels are multiplied into twips.
    p.top = lesson.Top() + kTwipsPerPixelY * (gCellHeight * (rp - 2) + gTopMargin);
    p.width = kTwipsPerPixelX * (gCellWidth * wd);
    p.height = kTwipsPerPixelY * (gCellHeight * ht);
    return p;
}

void picGraph2DPrepare(double indx, double rp, double cp, double wd, double ht)
{
    prepare(graphPanel(indx), rp, cp, wd, ht);
}

void picTrigFunctionsPrepare(double indx, double rp, double cp, double wd, double ht)
{
    prepare(*Surfaces().trigFunctionBoxes(pf::CInt(indx)), rp, cp, wd, ht);
}

void picGraph2DDrawGrid(double indx, const QString &letters, const QString &numbers,
                        std::optional<double> thinAxes)
{
    pf::PictureBox &panel = graphPanel(indx);
    panel.setFontSize(8);
    panel.setVisible(true);
    // The top value is the larger one, so y grows upwards. The scale reaches 6.5 but the grid only
    // 5.5, which leaves a border for the axis letters.
    panel.Scale(-6.5, 6.5, 6.5, -6.5);

    for (int i = -5; i <= 5; ++i)
        panel.Line(i, 5.5, i, -5.5, pf::vbCyan);
    for (int i = -5; i <= 5; ++i)
        panel.Line(5.5, i, -5.5, i, pf::vbCyan);

    // Only the presence of thinAxes counts, so passing 0 gives thin axes too. The thick ones are
    // filled boxes 0.1 units across. Either kind comes after the grid, so that black covers the
    // cyan lines through 0.
    if (!thinAxes) {
        panel.LineBox(-0.05, 5.5, 0.05, -5.5, pf::vbBlack, true);
        panel.LineBox(-5.5, -0.05, 5.5, 0.05, pf::vbBlack, true);
    } else {
        panel.Line(0, 5.5, 0, -5.5, pf::vbBlack);
        panel.Line(-5.5, 0, 5.5, 0, pf::vbBlack);
    }

    if (pf::UCase(numbers) == QStringLiteral("SHOWNUMBERS")) {
        panel.setFontSize(8);
        // Labels start half a unit above their mark because text hangs down from the print
        // position: 3 is printed from y = 3.5. Negative numbers start 0.2 further left to make
        // room for the minus sign, and 0 gets no label.
        for (int k = 1; k <= 5; ++k) {
            printAt(panel, -0.6, k + 0.5, QString::number(k));
            printAt(panel, -0.8, -k + 0.5, QString::number(-k));
            printAt(panel, k - 0.2, -0.2, QString::number(k));
            printAt(panel, -k - 0.4, -0.2, QString::number(-k));
        }
    }
    // Size 12 stays set on the panel, with or without letters, and is what later picGraph2DPrintAt
    // calls print in.
    panel.setFontSize(12);
    if (pf::UCase(letters) == QStringLiteral("XY")) {
        printAt(panel, 6, 0.5, QStringLiteral("x"));
        printAt(panel, 0.2, 6.3, QStringLiteral("y"));
    }
    panel.Refresh();
}

void picGraph2DNumberLine(double indx, const QString &ends, double u)
{
    pf::PictureBox &panel = graphPanel(indx);
    panel.setFontSize(8);
    panel.setVisible(true);
    // u is the distance between labelled marks, and the panel spans 8 of them. With u = 2 the
    // scale runs from -8 to 8, with ticks at each whole number from -7 to 7 and labels at -6, -4
    // and so on up to 6.
    panel.Scale(-4 * u, 3, 4 * u, -3);

    // Compared exactly, so "Arrows" is not accepted, unlike the codes of picGraph2DDrawGrid, which
    // may be in any case.
    if (ends == QStringLiteral("arrows"))
        panel.Line(-3.9 * u, 0, 3.9 * u, 0);
    else if (ends == QStringLiteral("noarrows"))
        panel.Line(-3.75 * u, 0, 3.75 * u, 0);
    else
        pf::EndProgram(); // a lesson asked for ends that do not exist

    forEachStep(-3.5 * u, 3.5 * u, 0.5 * u, [&](double i) { panel.Line(i, 0.5, i, -0.5); });

    forEachStep(-3 * u, 3 * u, u, [&](double i) {
        // Negative labels are shifted further left, so that the digit and not the minus sign sits
        // under the tick.
        const double left = i < 0 ? i - 0.2 * u : i - 0.05 * u;
        printAt(panel, left, -0.7, NumStr(i));
    });

    // The arrowheads are printed characters in a larger font, placed over the ends of the line at
    // 3.9 u.
    if (ends == QStringLiteral("arrows")) {
        panel.setFontSize(14);
        printAt(panel, 3.8 * u, 0.98, QStringLiteral(">"));
        printAt(panel, -3.95 * u, 0.98, QStringLiteral("<"));
        panel.setFontSize(8);
    }
    panel.setFontSize(12);
    panel.Refresh();
}

void picGraph2DPlotLine(double indx, double m, double b, int32_t colr, double width)
{
    pf::PictureBox &panel = graphPanel(indx);
    panel.setDrawWidth(pf::CInt(width));
    // The ends lie far outside the grid's scale of 6.5 either way, so the line crosses the whole
    // panel: m = 2 and b = 1 go from (-100, -199) to (100, 201). A vertical line can't be given in
    // this form.
    panel.Line(-100, -100 * m + b, 100, 100 * m + b, colr);
    // The width goes back to 1, not to what it was before the call.
    panel.setDrawWidth(1);
    panel.Refresh();
}

void picGraph2DPrintAt(int16_t indx, double x, double y, const QString &text)
{
    pf::PictureBox &panel = graphPanel(indx);
    printAt(panel, x, y, text);
    panel.Refresh();
}

int32_t RotatedFontHeight(double size)
{
    // A point is 20 twips, and the minus sign marks a character height: at 15 twips per pixel,
    // size 12 gives -240 / 15 = -16.
    return pf::CLng(-20 * size / kTwipsPerPixelY);
}

int32_t RotatedFontEscapement(double angle)
{
    // In tenths of a degree, after the angle is made whole: 90 gives 900, and a fraction of a
    // degree is lost.
    return static_cast<int32_t>(pf::CInt(angle)) * 10;
}

void picGraph2DPrintRotated(double i, double angle, double x, double y, const QString &text,
                            int32_t colour, double size, const QString &fontName)
{
    pf::PictureBox &panel = graphPanel(i);
    // The font is asked for by its character height (a negative cell height) and a weight above
    // any the fonts carry, which gives their boldest face.
    const int32_t height = RotatedFontHeight(size);
    const int32_t escapement = RotatedFontEscapement(angle);

    const int32_t keptColour = panel.ForeColor();
    panel.setCurrentX(x);
    panel.setCurrentY(y);
    panel.setForeColor(colour);
    // The text is placed in pixels, so the scale coordinates are converted first, and the height
    // is handed over as a positive number.
    pf::TextOutRotated(panel, panel.PixelX(x), panel.PixelY(y), text, fontName, -height, true,
                       escapement);
    // The print position goes to the next line as the panel's own font measures it.
    panel.setCurrentX(panel.ScaleLeft());
    panel.setCurrentY(y + panel.TextHeight(QString()));
    panel.setForeColor(keptColour);
    panel.Refresh();
}
