/*
 * Draws headings in a chosen font with a stepped shadow, on the lesson window, the wiper box or a
 * comment box. PrintNiceHeading turns a cell position into pixels, DrawNiceHeading measures and
 * draws the line, and the record it returns goes to the transcript with the column from
 * HeadingColumn. The usual font is put back last, because drawing leaves the heading's font and
 * colour in the box. A "^" switches raised characters on and off and is not drawn.
 */
#include "engine/boxes/nice_heading.h"

#include "engine/boxes/box_print_info.h"
#include "engine/text/draw_target.h"
#include "engine/text/grid.h"
#include "engine/text/text_state.h"
#include "engine/text/transcript.h"
#include "engine/text/utilities.h"
#include "platform/fatal.h"
#include "platform/fonts.h"
#include "platform/runtime.h"
#include "platform/surface.h"

namespace
{

// The target as a comment box: Courier New bold in the size and colour of its table row.
void RestoreAsCommentBox(pf::PictureBox &box, int16_t target)
{
    const int row = target < 0 ? -1 : target;
    box.setFontName(QStringLiteral("Courier New"));
    box.setForeColor(pf::CLng(gpicCommentBoxPrintInfo(row, 8)));
    box.setFontSize(gpicCommentBoxPrintInfo(row, 1));
    box.setFontBold(true);
    box.setFontItalic(false);
}

} // namespace

// Column -1 centres the line across the box and ignores x; with 1 to 40 the line starts at x. Any
// other column, or a thickness outside 0 to 3, ends the program before the box is touched. The
// caller has to restore font and colour.
SetInFont DrawNiceHeading(pf::PictureBox &box, double x, double y, float column, const QString &s,
                          const QString &fontName, int16_t bold, int16_t italic, int16_t size,
                          int32_t frontColour, int32_t shadowColour, int16_t thickness)
{
    // Size 20 gives raised characters 13 and a raised full stop 16. They are printed at the same
    // top as the rest, so the smaller size alone makes them sit high.
    const int16_t normalSize = size;
    const int16_t exponentSize = pf::CInt(0.66 * size);
    const int16_t dotSize = pf::CInt(0.8 * size);

    if ((column != -1 && (column < 1 || column > 40)) || thickness < 0 || thickness > 3)
        pf::EndProgram();

    box.setFontName(fontName.isEmpty() ? QStringLiteral("Times New Roman") : fontName);
    box.setFontBold(bold != 0);
    box.setFontItalic(italic != 0);
    box.setFontSize(normalSize);

    const QChar caret = QLatin1Char('^');
    const QString plain = RemoveChars(s, QStringLiteral("^"));
    int16_t left = pf::CInt(x);
    const int16_t top = pf::CInt(y);
    // A centred heading with raised parts is measured without its carets, and one cell further
    // right.
    if (column == -1)
        left = s.contains(caret)
                   ? static_cast<int16_t>(pf::CInt((box.ScaleWidth() - box.TextWidth(plain)) / 2) +
                                          gCellWidth)
                   : pf::CInt((box.ScaleWidth() - box.TextWidth(s)) / 2);

    // Where each character is set, in pixels from the left: the line as the font sets it, or,
    // with raised parts, character by character, each a whole number of pixels further on. The
    // transcript draws each glyph again, with its shadows, where the heading itself is drawn
    // last (the front copy).
    SetInFont set;
    set.height = box.TextHeight(plain);
    set.from = QPoint(box.PixelX(left - thickness), box.PixelY(top + thickness));
    set.shadows = thickness;
    set.glyphs = pf::GlyphText(plain, box.FontName());
    set.whole = !s.contains(caret);
    const auto sizeOf = [&](QChar ch, bool inExponent) {
        if (!inExponent)
            return normalSize;
        return ch == QLatin1Char('.') ? dotSize : exponentSize;
    };
    bool inExponent = false;
    double penX = 0;
    for (int k = 0; k < s.size(); ++k) {
        const QChar ch = s.at(k);
        if (ch == caret) {
            inExponent = !inExponent;
            continue;
        }
        const double from = penX;
        if (s.contains(caret)) {
            box.setFontSize(sizeOf(ch, inExponent));
            penX += pf::CInt(box.TextWidth(QString(ch)));
        } else {
            // Differences of prefix widths keep the font's own spacing between neighbours: if "A"
            // is 14 wide and "AV" 26, the advances are 14 and 12.
            penX = box.TextWidth(s.left(k + 1));
        }
        set.advances.push_back(penX - from);
        set.fonts.push_back(box.textFont());
    }
    box.setFontSize(normalSize);

    // Each copy lies one step left of and below the one before, with the front last so that it
    // covers the shadows. Thickness 2 draws two shadow copies and the front, thickness 0 just the
    // front.
    auto copyColour = [&](int i) { return i < thickness ? shadowColour : frontColour; };
    if (!s.contains(caret)) {
        for (int i = 0; i <= thickness; ++i) {
            box.setForeColor(copyColour(i));
            box.setCurrentX(left - i);
            box.setCurrentY(top + i);
            box.Print(s, true);
        }
        return set;
    }
    for (int i = 0; i <= thickness; ++i) {
        box.setForeColor(copyColour(i));
        double at = left - i;
        // Counts drawn characters, not carets, to stay in step with set.advances. inExponent
        // starts afresh for each copy, so an unpaired caret cannot carry over into the next.
        std::size_t k = 0;
        inExponent = false;
        for (const QChar ch : s) {
            if (ch == caret) {
                inExponent = !inExponent;
                continue;
            }
            box.setFontSize(sizeOf(ch, inExponent));
            box.setCurrentX(at);
            box.setCurrentY(top + i);
            box.Print(QString(ch), true);
            at += set.advances[k++];
        }
    }
    return set;
}

void PrintNiceHeading(int16_t target, QString &s, float row, float column, const QString &fontName,
                      int16_t bold, int16_t italic, int16_t size, int32_t frontColour,
                      int32_t shadowColour, int16_t thickness, int16_t boxStyle)
{
    s.replace(QLatin1Char('~'), QLatin1Char('"'));
    const DrawSurface surface = DrawTargetSurface(target);
    pf::PictureBox &box = *surface.box;

    double x = 0;
    double y = 0;
    // Row 2 is the lesson window's first row, row 1 that of the other two. Column -1 puts x two
    // cells left of the margin; DrawNiceHeading ignores that x, but HeadingColumn needs it.
    switch (surface.frame) {
    case CellFrame::LessonWindow:
        x = gLeftMargin + (double(column) - 1) * gCellWidth;
        y = gTopMargin + (double(row) - 2) * gCellHeight;
        break;
    case CellFrame::WiperBox:
        x = gwbLeftMargin + (double(column) - 1) * gCellWidth;
        y = gwbTopMargin + (double(row) - 1) * gCellHeight;
        break;
    case CellFrame::CommentBox:
        x = 4 + (double(column) - 1) * gCellWidth;
        y = 2 + (double(row) - 1) * gCellHeight;
        break;
    }
    const SetInFont set = DrawNiceHeading(box, x, y, column, s, fontName, bold, italic, size,
                                          frontColour, shadowColour, thickness);
    NotePrintedAt(box, row, HeadingColumn(set, column, x), s, set);

    if (boxStyle == 1 || surface.frame == CellFrame::CommentBox)
        RestoreAsCommentBox(box, target);
    else if (surface.frame == CellFrame::LessonWindow)
        RestorePelkoFont();
    else
        wbRestorePelkoFont();
}

void PrintNiceHeading(int16_t target, const QString &s, float row, float column,
                      const QString &fontName, int16_t bold, int16_t italic, int16_t size,
                      int32_t frontColour, int32_t shadowColour, int16_t thickness,
                      int16_t boxStyle)
{
    // The other overload turns "~" into a quote in its caller's string, so it gets a copy. Being
    // non-const, the copy also selects that overload; passing s would call this one again.
    QString copy = s;
    PrintNiceHeading(target, copy, row, column, fontName, bold, italic, size, frontColour,
                     shadowColour, thickness, boxStyle);
}

double HeadingColumn(const SetInFont &set, float column, double x)
{
    // Only a centred line needs working out. With a margin of 16 and 16-pixel cells x is -16; a
    // heading beginning at 96 with 2 shadows has from at 94, so the result is -1 + (94 + 2 + 16) /
    // 16 = 6, the column whose left edge is 96.
    if (column != -1 || !set.from)
        return column;
    // The line itself is drawn `shadows` pixels left of where the heading begins.
    return column + (set.from->x() + set.shadows - x) / gCellWidth;
}
