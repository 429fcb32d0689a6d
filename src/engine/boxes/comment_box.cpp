/*
 * Places, colours and slides the comment boxes and fills the print-info row a surface prints by.
 * picCommentBoxPrepare2 turns a font size into that row's metrics and margin; picCommentBoxLocate
 * and picCommentBoxRestoreFontSize read them back, so it must run first for a surface.
 * picCommentBoxPrepare1 and the heading box built on it leave the table alone. Positions are
 * worked out in pixels relative to the lesson panel and turned into twips only when a box is
 * moved.
 */
#include "engine/boxes/comment_box.h"

#include "engine/boxes/comment_box_internal.h"
#include "engine/graphics/animation.h"
#include "engine/text/draw_target.h"
#include "engine/text/text_state.h"
#include "engine/text/transcript.h"
#include "engine/text/utilities.h"
#include "platform/colors.h"
#include "platform/fatal.h"
#include "platform/forms.h"
#include "platform/runtime.h"
#include "platform/surface.h"

#include <cmath>

using namespace comment_box;

namespace
{

// The metrics of a Courier New bold size on the boxes' text grid.
struct SizeMetrics {
    int16_t fontSize;
    int16_t charWidth;  // pixels per column
    int16_t lineHeight; // pixels per row, before the extra spacing
    int16_t exponentSize;
};

// Sizes 16 to 19 have no entry, so a lookup fails for them. Each exponent size must be one
// picCommentBoxkbPrintExponent1 accepts: 8, 10, 12 or 14.
constexpr SizeMetrics kSizes[] = {
    {9, 7, 11, 8},   {10, 8, 12, 8},   {11, 9, 13, 8},   {12, 10, 14, 10},
    {13, 10, 15, 8}, {14, 11, 17, 10}, {15, 12, 18, 10}, {20, 16, 25, 14},
};

// x of column 1 in a comment box; the lesson window and the wiper box use the lesson grid's.
constexpr int16_t kBoxLeftMargin = 4;
// y of row 1 below the top of every surface.
constexpr double kTopOffset = 2;

constexpr double kTwips = pf::kTwipsPerPixel;

const SizeMetrics *metricsOf(int16_t fontSize)
{
    for (const SizeMetrics &m : kSizes)
        if (m.fontSize == fontSize)
            return &m;
    return nullptr;
}

// One leg of a move: steps of one pixel along x (dx) or y (dy), each followed by a repaint of
// the lesson window and the step wait.
void slide(pf::PictureBox &box, int steps, int dx, int dy, double wait)
{
    pf::PictureBox &panel = *DrawTargetSurface(0).box;
    for (int k = 0; k < steps; ++k) {
        box.Move(box.Left() + dx * kTwips, box.Top() + dy * kTwips);
        panel.Refresh();
        Delay(wait);
    }
}

} // namespace

namespace comment_box
{

int Row(int16_t indx)
{
    if (indx > 5)
        pf::EndProgram();
    return indx < 0 ? -1 : indx;
}

double &Info(int16_t indx, int field)
{
    // Row checks the index here and in Surface, so a table row and its picture box cannot get out
    // of step.
    return gpicCommentBoxPrintInfo(Row(indx), field);
}

pf::PictureBox &Surface(int16_t indx)
{
    return *DrawTargetSurface(static_cast<int16_t>(Row(indx))).box;
}

pf::PictureBox &Box(int16_t indx)
{
    // Row would let 0 and negative numbers through; this keeps the callers from moving or hiding
    // the lesson window or the wiper box.
    if (indx < 1 || indx > 5)
        pf::EndProgram();
    return Surface(indx);
}

void PlaceOverPanel(pf::PictureBox &box, double left, double top, std::optional<double> width,
                    std::optional<double> height)
{
    const pf::PictureBox &panel = *DrawTargetSurface(0).box;
    auto twips = [](std::optional<double> pixels) -> std::optional<double> {
        if (!pixels)
            return std::nullopt;
        return *pixels * kTwips;
    };
    box.Move(panel.Left() + left * kTwips, panel.Top() + top * kTwips, twips(width), twips(height));
}

double GridRowTop(double rp)
{
    return gTopMargin + gCellHeight * (rp - 2);
}

} // namespace comment_box

// ---- The boxes ---------------------------------------------------------------------------------

void picCommentBoxPrepare2(int16_t indx, float rp, float cp, float wd, float ht, int32_t backColr,
                           int32_t foreColr, int16_t fontSize, int16_t n)
{
    if (fontSize < 9 || fontSize > 20)
        pf::EndProgram();
    const int row = Row(indx);
    pf::PictureBox &surface = Surface(indx);

    double width = wd;
    if (row == 0) {
        width = 40;
    } else {
        // Centring halves the free columns: wd 30 leaves 10, so the box starts 80 pixels right of
        // gLeftMargin; cp 3 would start it 32 pixels right.
        const double left = cp > 0 ? gLeftMargin + gCellWidth * (double(cp) - 1)
                                   : gLeftMargin + gCellWidth * (40 - double(wd)) / 2;
        PlaceOverPanel(surface, left, GridRowTop(rp), gCellWidth * double(wd),
                       gCellHeight * double(ht));
        surface.setBackColor(backColr);
    }

    surface.setForeColor(foreColr);
    surface.setFontName(QStringLiteral("Courier New"));
    surface.setFontBold(true);
    surface.setFontItalic(false);
    surface.setFontSize(fontSize);
    surface.Cls();
    surface.Refresh();

    const SizeMetrics *m = metricsOf(fontSize);
    if (m == nullptr) // 16 to 19: Courier New has no metrics on the grid for them
        pf::EndProgram();
    Info(indx, kFontSize) = fontSize;
    Info(indx, kCharWidth) = m->charWidth;
    Info(indx, kLineHeight) = m->lineHeight + n;
    Info(indx, kReserved) = width - 1;
    // One cell of the width is held back and the rest is divided by the character width: wd 21 at
    // size 12 gives 20 x 16 / 10 = 32 per line.
    Info(indx, kLineChars) = pf::Int((width - 1) * 16 / m->charWidth);
    Info(indx, kX) = 0;
    Info(indx, kY) = 0;
    Info(indx, kColour) = foreColr;
    // Printing only raises the extent, so it has to start from zero on a newly cleared surface.
    Info(indx, kMaxX) = 0;
    Info(indx, kMaxY) = 0;
    Info(indx, kExponentSize) = m->exponentSize;
    // Set before the call of picCommentBoxLocate below, which works from this margin, the
    // character width and the line height.
    Info(indx, kLeftMargin) = row > 0 ? kBoxLeftMargin : gLeftMargin;

    picCommentBoxLocate(indx, row == 0 ? 2 : 1, 1);
}

void picCommentBoxPrepare1(int16_t indx, float rp, float cp, float wd, float ht, int32_t backColr,
                           int32_t foreColr, const QString &font, bool bold, bool italic,
                           double size)
{
    pf::PictureBox &box = Box(indx);
    // Measured from the panel's edge without gLeftMargin: cp 3 gives 16 x 4 = 64 pixels.
    PlaceOverPanel(box, gCellWidth * (double(cp) + 1), GridRowTop(rp), gCellWidth * double(wd),
                   gCellHeight * double(ht));
    box.setBackColor(backColr);
    box.setForeColor(foreColr);
    const QString name = font.trimmed();
    box.setFontName(name.isEmpty() ? QStringLiteral("MS Sans Serif") : name);
    box.setFontBold(bold);
    box.setFontItalic(italic);
    box.setFontSize(size);
    box.Cls();
    box.Refresh();
}

void picCommentBoxShow(int16_t indx)
{
    Box(indx).show();
}

void picCommentBoxHide(int16_t indx)
{
    Box(indx).hide();
}

void picCommentBoxSetColor(int16_t indx, int32_t colr)
{
    // The index is checked before the table is written, because Info alone would accept 0 and
    // negative numbers.
    pf::PictureBox &box = Box(indx);
    Info(indx, kColour) = colr;
    box.setForeColor(colr);
}

void picCommentBoxLocate(int16_t indx, double rp, double cp)
{
    // The first row gives y = 2 on every surface. In a comment box at size 12 with no extra
    // spacing, row 3, column 5 gives x = 4 + 4 x 10 = 44 and y = 14 x 2 + 2 = 30.
    const double firstRow = Row(indx) == 0 ? 2 : 1;
    Info(indx, kX) = Info(indx, kLeftMargin) + (cp - 1) * Info(indx, kCharWidth);
    Info(indx, kY) = Info(indx, kLineHeight) * (rp - firstRow) + kTopOffset;
}

void picCommentBoxSetFontSize(int16_t indx, int16_t size)
{
    Surface(indx).setFontSize(size);
}

void picCommentBoxRestoreFontSize(int16_t indx)
{
    Surface(indx).setFontSize(Info(indx, kFontSize));
}

// ---- The heading box ---------------------------------------------------------------------------

void picCommentBoxWithNiceHeadingPrepare(int16_t indx, int32_t backColr, const QString &text,
                                         float rp, float cp, const QString &font, bool bold,
                                         bool italic, double size, int32_t frontColr,
                                         int32_t shadowColr, int16_t thick, int16_t hPad,
                                         int16_t vPad, double vOffset)
{
    if ((cp != -1 && (cp < 0 || cp > 40)) || thick < 0 || thick > 3)
        pf::EndProgram();
    pf::PictureBox &box = Box(indx);

    // The box is built in the heading's own font, so that it is measured and printed alike.
    const QString name = font.isEmpty() ? QStringLiteral("Times New Roman") : font;
    box.setFontName(name);
    box.setFontBold(bold);
    box.setFontItalic(italic);
    box.setFontSize(size);
    // Padding counts on both sides: a text 140 pixels wide with hPad 10 makes 160 pixels, or 10
    // cells.
    const double widthCells = pf::CInt(2.0 * hPad + box.TextWidth(text)) / double(gCellWidth);
    const double heightCells = pf::CInt(2.0 * vPad + box.TextHeight(text)) / double(gCellHeight);
    // Ten cells centre at (41 - 10) / 2 = 15.5, to which picCommentBoxPrepare1 adds one more
    // column.
    const double column = cp == -1 ? (41 - widthCells) / 2 : double(cp);
    // This clears the box, so it has to come before the text is drawn.
    picCommentBoxPrepare1(indx, rp, static_cast<float>(column), static_cast<float>(widthCells),
                          static_cast<float>(heightCells), backColr, pf::vbBlack, name, bold,
                          italic, size);

    const double top = vPad - 5 + vOffset;
    // The heading's own font does not keep to the cells: the transcript holds its text where it
    // begins and its ink, shadows included, as a mark.
    NotePrintedAt(box, top / gCellHeight + 1, (hPad - thick) / double(gCellWidth) + 1, text);
    NoteDrawn(box, QRect(hPad - thick, pf::CInt(top), pf::CInt(box.TextWidth(text)) + thick + 1,
                         pf::CInt(box.TextHeight(text)) + thick));
    // With thick 2, shadows go at hPad and hPad - 1 and the front copy at hPad - 2, two pixels
    // lower than the first. It comes last so that it lies over the shadows; thick 0 draws it
    // alone.
    for (int i = 0; i <= thick; ++i) {
        box.setForeColor(i < thick ? shadowColr : frontColr);
        box.setCurrentX(hPad - i);
        box.setCurrentY(top + i);
        box.Print(text, true);
    }
    box.Refresh();
}

void picCommentBoxWithNiceHeadingShow(int16_t indx)
{
    picCommentBoxShow(indx);
}

// ---- Moving a box ------------------------------------------------------------------------------

void picCommentBoxMove(int16_t indx, float rows, float cols, const QString &first, double speed)
{
    pf::PictureBox &box = Box(indx);
    if (rows == 0 && cols == 0)
        pf::EndProgram();
    // With movement in one direction only, first is not read and the other leg has no steps, so
    // the order makes no difference.
    bool horizontalFirst = rows == 0;
    if (rows != 0 && cols != 0) {
        const QString order = first.toUpper();
        if (order == QStringLiteral("H"))
            horizontalFirst = true;
        else if (order == QStringLiteral("V"))
            horizontalFirst = false;
        else
            pf::EndProgram();
    }

    const double wait = AnimStepWait(pf::CInt(speed));
    // Each leg is rounded once, not per step: cols 1.3 is 20.8 pixels, so 21 steps; rows -0.5 is
    // 12.5, so 12 steps, with the sign kept in dy.
    const int across = pf::CInt(std::abs(double(cols)) * gCellWidth);
    const int down = pf::CInt(std::abs(double(rows)) * gCellHeight);
    const int dx = cols < 0 ? -1 : 1;
    const int dy = rows < 0 ? -1 : 1;
    if (horizontalFirst) {
        slide(box, across, dx, 0, wait);
        slide(box, down, 0, dy, wait);
    } else {
        slide(box, down, 0, dy, wait);
        slide(box, across, dx, 0, wait);
    }
}
