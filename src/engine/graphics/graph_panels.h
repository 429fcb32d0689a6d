#pragma once
// The graph panels: small white drawing panels of the lesson window form that a lesson lays over
// a block of the lesson grid and draws a graph in, picGraph2D(1) to (5), and the clickable
// trigonometric-function boxes picTrigFunctions(1) to (8). A panel is placed with its prepare
// routine, then given its coordinate grid (-5 to 5) or number line, which shows it and sets a
// user scale with y pointing up; after that the lesson plots and prints in graph units.
// Header hides every panel at a new screen.

#include <QString>
#include <cstdint>
#include <optional>

// Place and size of a panel in the form's twips for the cell block with top row rp, column cp,
// wd columns and ht rows: the left edge at the left edge of column cp + 1, the top at the top of
// row rp.
struct PanelPlacement {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};
PanelPlacement GraphPanelPlacement(double rp, double cp, double wd, double ht);

// Hides panel indx, places and sizes it over the cells, clears it to white. The grid and
// number-line routines show it again; an index outside 1 to 5 (1 to 8) ends the program.
void picGraph2DPrepare(double indx, double rp, double cp, double wd, double ht);
void picTrigFunctionsPrepare(double indx, double rp, double cp, double wd, double ht);

// Shows the panel with the grid -5 to 5 (cyan lines, black axes) on the scale
// (-6.5, 6.5)-(6.5, -6.5). "SHOWNUMBERS" (any case) prints the tick numbers, "XY" (any case) the
// axis letters. With a fourth argument the axes are one-pixel lines, without it 0.1-unit bars.
// The panel is left at font size 12.
void picGraph2DDrawGrid(double indx, const QString &letters, const QString &numbers,
                        std::optional<double> thinAxes = std::nullopt);

// Shows the panel with a number line of unit u on the scale (-4u, 3)-(4u, -3): ticks every half
// unit from -3.5u to 3.5u, labels -3u to 3u, and with "arrows" arrow heads at both ends
// ("noarrows": none; any other text ends the program). Left at font size 12.
void picGraph2DNumberLine(double indx, const QString &ends, double u);

// The line y = m x + b in colr, width pixels wide, across the whole panel; the pen width is 1
// again afterwards.
void picGraph2DPlotLine(double indx, double m, double b, int32_t colr, double width);

// Prints text with its top left corner at (x, y) of the panel's scale, in its current font and
// colour.
void picGraph2DPrintAt(int16_t indx, double x, double y, const QString &text);

// The font height (minus the character height in pixels) and the escapement (tenths of a degree)
// of the rotated-text font for a point size and an angle in degrees.
int32_t RotatedFontHeight(double size);
int32_t RotatedFontEscapement(double angle);

// Prints text at (x, y) of panel i, turned anticlockwise by angle degrees, in colour, at size
// points in a heavy font (Arial unless named). The panel's own font and colour stay as they were;
// its print position moves to the start of the next line.
void picGraph2DPrintRotated(double i, double angle, double x, double y, const QString &text,
                            int32_t colour, double size,
                            const QString &fontName = QStringLiteral("Arial"));
