/*
 * Lays out, fills and slides the print-cell table, and places the drawing list, both held in
 * Surfaces(). The table's layout is kept as constant places in a 100 by 100 scale, which preparing
 * turns into pixels once the box has its size. Preparing comes first, then showing; printing and
 * sliding work on the box as it then stands. Preparing or using either overlay without its widget
 * ends the program with a message, while hiding it does nothing.
 */
#include "engine/boxes/print_cells.h"

#include "engine/text/draw_target.h"
#include "engine/text/text_state.h"
#include "engine/text/utilities.h"
#include "platform/colors.h"
#include "platform/fatal.h"
#include "platform/runtime.h"
#include "platform/surface.h"

#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <cmath>

namespace
{

// A rectangle in hundredths of the table box's width and height, not in pixels; pixelsOf converts
// it.
struct Place {
    double left, top, width, height;
};

// Cells 1 to 9 in the box's scale of 100 x 100.
constexpr Place kCells[9] = {{16, 25, 23, 20}, {44, 25, 23, 20}, {72, 25, 23, 20},
                             {16, 50, 23, 20}, {44, 50, 23, 20}, {72, 50, 23, 20},
                             {16, 75, 23, 20}, {44, 75, 23, 20}, {72, 75, 23, 20}};

// A caption may hold a line break, which splits it over two lines of its label.
struct Heading {
    Place place;
    int32_t colour;
    const char *caption;
};

// The first three stand above the columns and share the cells' left edges 16, 44 and 72. The last
// three stand beside the rows, each 4 units below its cells' top, as 29 against 25.
const Heading kHeadings[6] = {
    {{16, 2, 23, 25}, pf::vbRed, "Percent\nof acid"}, {{44, 1, 23, 25}, pf::vbRed, "\nQuantity"},
    {{72, 2, 23, 25}, pf::vbRed, "Amount\nof acid"},  {{1, 29, 14, 22}, pf::vbBlack, "Original"},
    {{1, 54, 14, 22}, pf::vbBlack, "Additive"},       {{1, 79, 14, 22}, pf::vbBlack, "Final"},
};

// Looks the box up at each call and ends the program when there is none, so callers can use the
// reference without a test of their own.
pf::PictureBox &box()
{
    pf::PictureBox *b = Surfaces().printCellBox;
    if (!b)
        pf::EndWithMessage(QStringLiteral("The print-cell table is used without a lesson window"));
    return *b;
}

QListWidget &drawingList()
{
    QListWidget *list = Surfaces().drawingList;
    if (!list)
        pf::EndWithMessage(QStringLiteral("The drawing list is used without a lesson window"));
    return *list;
}

// A place in the box's scale as pixels of the box's widget (its client area lies inside its
// border).
QRect pixelsOf(const pf::PictureBox &b, const Place &p)
{
    const int border = b.BorderStyle() == 1 ? pf::PictureBox::kBorderPixels : 0;
    const int left = b.PixelX(p.left);
    const int top = b.PixelY(p.top);
    // Width and height are differences of converted edges, not converted lengths, so the right and
    // bottom edges land where PixelX and PixelY put those coordinates.
    return QRect(border + left, border + top, b.PixelX(p.left + p.width) - left,
                 b.PixelY(p.top + p.height) - top);
}

// Moves the table by (dx, dy) pixels per step, redrawing the lesson panel after each move and
// before the pause. With 0 steps nothing happens.
void moveSteps(int steps, int dx, int dy, double wait)
{
    pf::PictureBox &b = box();
    for (int k = 0; k < steps; ++k) {
        b.move(b.x() + dx, b.y() + dy);
        LessonPanel().Refresh();
        // Delay gets a fresh copy at each step, so the pause stays the same whatever it does with
        // its argument.
        double d = wait;
        Delay(d);
    }
}

} // namespace

void picPrintCellBoxPrepare1(float &rp)
{
    pf::PictureBox &b = box();
    const pf::PictureBox &panel = LessonPanel();
    // The panel's own position is added because the box is placed in the same coordinates as the
    // panel. At rp 2 the row term is 0 and the top lies gTopMargin below the panel's top.
    b.setGeometry(panel.x() + 2 * gCellWidth,
                  panel.y() + pf::CInt(gCellHeight * (rp - 2) + gTopMargin), 38 * gCellWidth,
                  7 * gCellHeight);
    b.Cls();

    // All twelve cells are hidden and cleared, though only nine are laid out below, so cells 10 to
    // 12 stay hidden.
    for (int i = 1; i <= 12; ++i) {
        pf::PictureBox &cell = *Surfaces().printCells(i);
        cell.hide();
        cell.Cls();
        cell.Refresh();
    }
    for (int i = 1; i <= 6; ++i)
        Surfaces().printCellLabels(i)->hide();

    // The scale has to be set before pixelsOf is called, since PixelX and PixelY convert through
    // it.
    b.Scale(0, 0, 100, 100);
    for (int i = 1; i <= 9; ++i) {
        pf::PictureBox &cell = *Surfaces().printCells(i);
        // Cells are numbered along the rows: cell 6 uses entry 5, (72, 50), which is the "Amount
        // of acid" column in the "Additive" row.
        cell.setGeometry(pixelsOf(b, kCells[i - 1]));
        cell.show();
    }
    for (int i = 1; i <= 6; ++i) {
        QLabel &label = *Surfaces().printCellLabels(i);
        const Heading &h = kHeadings[i - 1];
        label.setGeometry(pixelsOf(b, h.place));
        QPalette palette = label.palette();
        palette.setColor(QPalette::WindowText, QColor(pf::ToQRgb(h.colour)));
        label.setPalette(palette);
        label.setText(QString::fromLatin1(h.caption));
        QFont font = label.font();
        font.setPointSizeF(10);
        label.setFont(font);
        label.show();
    }
}

void picPrintCellBoxShow()
{
    box().show();
    // Raising puts the table above sibling widgets that would otherwise cover it.
    box().raise();
    box().Refresh();
}

void picPrintCellBoxHide()
{
    // The test comes before box(), which would end the program, so hiding is allowed while there
    // is no table.
    if (Surfaces().printCellBox)
        box().hide();
}

void picPrintCellPrint(double cell, const QString &s, int32_t colr)
{
    pf::PictureBox &c = *Surfaces().printCells(pf::CInt(cell));
    c.setForeColor(colr);
    // Pixels are set before measuring so that the cell's size and the text's size are in one unit.
    // A text 40 wide in a cell 100 wide starts at 30; one wider than the cell starts left of 0 and
    // sticks out equally on both sides.
    c.setScaleMode(pf::vbPixels);
    c.setCurrentX((c.ScaleWidth() - c.TextWidth(s)) / 2);
    c.setCurrentY((c.ScaleHeight() - c.TextHeight(s)) / 2);
    c.Print(s);
    box().Refresh();
}

void picPrintCellBoxMove(float &rows, float &cols, QString &first, double speed)
{
    const int dx = cols < 0 ? -1 : 1;
    const int dy = rows < 0 ? -1 : 1;
    // Speeds from 0 to below 50 keep the plain delay, 50 doubles it and 120 triples it, so a
    // larger number slides more slowly.
    const double wait = gAnimDelay * (1 + std::floor(speed / 50));
    // The sign has gone into dx and dy, so the step counts are never negative: rows -2 gives 50
    // steps of one pixel upwards.
    const int vertical = pf::CInt(std::abs(rows) * gCellHeight);
    const int horizontal = pf::CInt(std::abs(cols) * gCellWidth);
    if (rows == 0 && cols == 0)
        pf::EndProgram();
    // With a single direction the order does not matter, so first is neither read nor changed.
    if (cols == 0) {
        moveSteps(vertical, 0, dy, wait);
    } else if (rows == 0) {
        moveSteps(horizontal, dx, 0, wait);
    } else {
        first = first.toUpper();
        if (first == QStringLiteral("H")) {
            moveSteps(horizontal, dx, 0, wait);
            moveSteps(vertical, 0, dy, wait);
        } else if (first == QStringLiteral("V")) {
            moveSteps(vertical, 0, dy, wait);
            moveSteps(horizontal, dx, 0, wait);
        } else {
            // This is reached before any step is made, so a wrong letter never leaves the table
            // half moved.
            pf::EndProgram();
        }
    }
}

void lstDrawingSubsPrepare(float &rp, float &cp, float &wd, float &ht)
{
    // The results are in twips: a column is about 181 and a row about 272. At rp 2 the top is 90,
    // and cp 20.8 gives a left edge of 3775 + 965 = 4740. Width and height use the same factors
    // without the offsets, and the arguments are only read.
    const double left = cp / 41.6 * 7550 + 965;
    const double top = (rp - 2) / 22.28 * 6070 + 90;
    const double width = wd / 41.6 * 7550;
    const double height = ht / 22.28 * 6070;
    QListWidget &list = drawingList();
    list.setGeometry(pf::CInt(left / pf::kTwipsPerPixel), pf::CInt(top / pf::kTwipsPerPixel),
                     pf::CInt(width / pf::kTwipsPerPixel), pf::CInt(height / pf::kTwipsPerPixel));
    list.update();
}

void lstDrawingSubsShow()
{
    drawingList().show();
    drawingList().raise();
}

void lstDrawingSubsHide()
{
    if (Surfaces().drawingList)
        drawingList().hide();
}
