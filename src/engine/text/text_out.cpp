#include "engine/text/text_out.h"

#include "engine/text/draw_target.h"
#include "engine/text/grid.h"
#include "engine/text/markup.h"
#include "engine/text/text_grid.h"
#include "engine/text/text_state.h"
#include "engine/text/transcript.h"
#include "platform/colors.h"
#include "platform/fatal.h"
#include "platform/gdi.h"
#include "platform/runtime.h"
#include "platform/surface.h"
#include "resources/glyph_sheet.h"

#include <array>
#include <initializer_list>
#include <vector>

namespace
{

constexpr int kMaxRuns = 30;

std::function<DrawnCharacterFault(const QString &)> &testFault()
{
    static std::function<DrawnCharacterFault(const QString &)> fault;
    return fault;
}

constexpr std::array<int, 39> kSpecialCodes = {
    127, 129, 130, 131, 132, 133, 134, 135, 136, 141, 157, 161, 162,
    163, 164, 165, 166, 167, 168, 169, 170, 171, 173, 174, 176, 177,
    191, 216, 217, 218, 219, 221, 226, 230, 231, 248, 249, 253, 255,
};

// Drawing within one cell whose print position is (x, y): every coordinate is relative to it.
class CellPen
{
  public:
    CellPen(const CellTextTarget &target, int x)
        : box_(target.box), x_(x), y_(target.y), target_(target)
    {
    }

    void width(int pixels) { box_.setDrawWidth(pixels); }
    void line(int a, int b, int c, int d) { box_.Line(x_ + a, y_ + b, x_ + c, y_ + d); }
    // A chain of lines, each starting where the last ended.
    void path(std::initializer_list<QPoint> points)
    {
        const QPoint *previous = nullptr;
        for (const QPoint &p : points) {
            if (previous)
                line(previous->x(), previous->y(), p.x(), p.y());
            previous = &p;
        }
    }
    void text(const QString &t, int a, int b) { pf::TextOut(box_, x_ + a, y_ + b, t); }
    // A character of the Symbol font, bold; the surface's own font and colour come back after
    // it.
    void symbol(int code, int size, int a, int b)
    {
        box_.setFontName(QStringLiteral("Symbol"));
        box_.setFontSize(size);
        box_.setFontBold(true);
        text(pf::Chr(code), a, b);
        target_.restoreFont();
    }
    void glyph(int code)
    {
        CopySpecialCharGlyph(code, target_.chars.glyphBlock, box_, x_,
                             y_ + target_.chars.glyphDy - 4);
    }
    void overbarred(const char *letter)
    {
        text(QString::fromLatin1(letter), 0, 0);
        width(3);
        line(0, 3, 15, 3);
        width(1);
    }

    pf::PictureBox &box() { return box_; }
    int x() const { return x_; }
    int y() const { return y_; }

    const SpecialCharStyle &chars() const { return target_.chars; }

  private:
    pf::PictureBox &box_;
    int x_;
    int y_;
    const CellTextTarget &target_;
};

// The signs of operations and relations: raised minus and plus, the relations, the radical,
// division, multiplication and a vertical bar.
bool drawOperator(CellPen &pen, int code)
{
    switch (code) {
    case 130: // raised minus
        pen.line(5, 10, 13, 10);
        pen.line(5, 11, 13, 11);
        break;
    case 131: // greater than or equal
        pen.width(3);
        pen.line(1, 5, 13, 11);
        pen.line(1, 17, 13, 11);
        pen.line(1, 21, 13, 21);
        pen.width(1);
        break;
    case 132: // less than or equal
        pen.width(3);
        pen.line(1, 11, 13, 5);
        pen.line(1, 11, 13, 17);
        pen.line(1, 21, 13, 21);
        pen.width(1);
        break;
    case 133: // radical sign
        pen.width(3);
        pen.path({{1, 10}, {4, 8}, {9, 22}, {15, 0}});
        pen.width(1);
        break;
    case 134: // division sign: a bar and two dots, each three lines thick
        for (int row = 14; row <= 16; ++row)
            pen.line(2, row, 14, row);
        for (int row : {8, 9, 10, 21, 22, 23})
            pen.line(7, row, 10, row);
        break;
    case 141: // multiplication cross
        pen.width(3);
        pen.line(3, 11, 12, 19);
        pen.line(3, 19, 12, 11);
        pen.width(1);
        break;
    case 157: // raised plus
        pen.line(5, 10, 13, 10);
        pen.line(5, 11, 13, 11);
        pen.line(8, 6, 8, 15);
        pen.line(9, 6, 9, 15);
        break;
    case 191: // plus or minus
        pen.width(3);
        pen.line(1, 12, 13, 12);
        pen.line(7, 5, 7, 21);
        pen.line(1, 21, 13, 21);
        pen.width(1);
        break;
    case 219: // a vertical bar three pixels thick
        pen.line(7, 5, 7, 26);
        pen.line(8, 5, 8, 26);
        pen.line(9, 5, 9, 26);
        break;
    case 221: // not equal
        pen.width(3);
        pen.line(11, 5, 3, 22);
        pen.line(1, 11, 13, 11);
        pen.line(1, 16, 13, 16);
        pen.width(1);
        break;
    case 248: // multiplication dot: the font's middle dot, or a small square
        if (pen.chars().symbolFont) {
            pen.text(pf::Chr(183), 0, 2);
        } else {
            for (int row = 14; row <= 17; ++row)
                pen.line(5, row, 9, row);
        }
        break;
    default:
        return false;
    }
    return true;
}

// The signs of geometry: the shapes, the circled dot, congruent, similar, parallel,
// perpendicular, degree and angle.
bool drawGeometrySign(CellPen &pen, int code)
{
    switch (code) {
    case 161: // circled dot
        pen.width(2);
        pen.box().PSet(pen.x() + 8, pen.y() + 15);
        pen.box().Circle(pen.x() + 8, pen.y() + 15, 6);
        pen.width(1);
        break;
    case 168: // congruent
        pen.text(QStringLiteral("~"), 0, -6);
        pen.width(2);
        pen.line(1, 16, 13, 16);
        pen.line(1, 20, 13, 20);
        pen.width(1);
        break;
    case 169: // parallel
        pen.width(3);
        pen.line(5, 4, 5, 24);
        pen.line(10, 4, 10, 24);
        pen.width(1);
        break;
    case 170: // perpendicular
        pen.width(3);
        pen.line(7, 7, 7, 21);
        pen.line(1, 21, 13, 21);
        pen.width(1);
        break;
    case 171: // parallelogram
        pen.width(2);
        pen.path({{7, 8}, {14, 8}, {9, 22}, {2, 22}, {7, 8}});
        pen.width(1);
        pen.line(6, 7, 14, 7);
        pen.line(2, 22, 11, 22);
        break;
    case 173: // square outline
        pen.width(2);
        pen.box().LineBox(pen.x() + 4, pen.y() + 8, pen.x() + 12, pen.y() + 22);
        pen.width(1);
        break;
    case 174: // trapezoid
        pen.width(2);
        pen.path({{5, 11}, {11, 11}, {14, 22}, {2, 22}, {5, 11}});
        pen.width(1);
        pen.line(5, 10, 11, 10);
        break;
    case 177: // similar
        pen.text(QStringLiteral("~"), 0, 0);
        break;
    case 216: // degree
        pen.box().setFontSize(14);
        pen.text(QStringLiteral("o"), 2, -3);
        pen.box().setFontSize(20);
        break;
    case 217: // angle
        pen.width(3);
        pen.line(1, 21, 12, 5);
        pen.line(1, 21, 12, 21);
        pen.width(1);
        break;
    default:
        return false;
    }
    return true;
}

// A letter with a bar over it.
bool drawOverbarredLetter(CellPen &pen, int code)
{
    switch (code) {
    case 162:
        pen.overbarred("a");
        break;
    case 163:
        pen.overbarred("b");
        break;
    case 164:
        pen.overbarred("c");
        break;
    case 165:
        pen.overbarred("d");
        break;
    case 166:
        pen.overbarred("e");
        break;
    case 167:
        pen.overbarred("o");
        break;
    case 176:
        pen.overbarred("p");
        break;
    default:
        return false;
    }
    return true;
}

// The Greek letters, the arrows, infinity and approximately equal (drawn, in the Symbol font or
// copied from the glyph sheet), the filled square and the hard space.
bool drawLetterOrGlyph(CellPen &pen, int code)
{
    switch (code) {
    case 127: // capital delta
        pen.width(2);
        pen.path({{2, 22}, {8, 7}, {14, 22}, {2, 22}});
        pen.width(1);
        break;
    case 129: // theta
        pen.text(QStringLiteral("0"), 0, 0);
        pen.width(3);
        pen.line(4, 14, 12, 14);
        pen.width(1);
        break;
    case 136: // right arrow
        if (pen.chars().sheetArrowAndInfinity)
            pen.glyph(code);
        else
            pen.symbol(174, 16, 0, 0);
        break;
    case 218: // infinity
        if (pen.chars().symbolFont && !pen.chars().sheetArrowAndInfinity)
            pen.symbol(165, pen.chars().infinitySize, 0, pen.chars().infinityDy);
        else
            pen.glyph(code);
        break;
    case 135: // left arrow
    case 226: // approximately equal
    case 230: // alpha
    case 231: // beta
        pen.glyph(code);
        break;
    case 249: // pi
        if (pen.chars().symbolFont)
            pen.symbol(112, pen.chars().piSize, 0, pen.chars().piDy);
        else
            pen.glyph(code);
        break;
    case 253: { // filled square in the text colour
        pf::PictureBox &box = pen.box();
        box.LineBox(pen.x() + 4, pen.y() + 12, pen.x() + 11, pen.y() + 19, box.ForeColor(), true);
        break;
    }
    case 255: // hard space: only the cleared cell shows
        pen.text(QStringLiteral(" "), 0, 0);
        break;
    default:
        return false;
    }
    return true;
}

// Draws special character code in its cell, by the family it belongs to; a code of no family
// ends the program.
void drawSpecial(CellPen &pen, int code)
{
    if (drawOperator(pen, code) || drawGeometrySign(pen, code) || drawOverbarredLetter(pen, code) ||
        drawLetterOrGlyph(pen, code))
        return;
    pf::EndProgram();
}

// Copies the 16 x 25 glyph of code from a block of the sheet to (x, top) of dest.
void copyGlyph(int code, int block, pf::PictureBox &dest, int x, int top)
{
    const QPoint cell = GlyphSheetCell(block, code);
    // The pi glyph is taken one pixel lower.
    const int sourceY = cell.y() + (code == 249 ? 1 : 0);
    pf::BitBlt(dest, x, top, 16, 25, SpecialCharGlyphSheet(), cell.x(), sourceY, pf::SRCCOPY);
}

struct Run {
    int first; // 0-based position of the first character
    int last;  // 0-based position of the last character
    int code;  // 0 for plain characters, else the special code of a one-character run
};

std::vector<Run> splitRuns(const QString &s, const CellTextTarget &target)
{
    std::vector<Run> runs;
    bool previousSpecial = true;
    for (int i = 0; i < s.size(); ++i) {
        const int code = s.at(i).unicode();
        const bool drawn = target.drawnCodes ? target.drawnCodes->isDrawn(code)
                                             : IsSpecialCharCode(code, target.chars);
        if (drawn) {
            runs.push_back({i, i, code});
            previousSpecial = true;
        } else if (previousSpecial) {
            runs.push_back({i, i, 0});
            previousSpecial = false;
        } else {
            runs.back().last = i;
        }
    }
    if (static_cast<int>(runs.size()) > kMaxRuns)
        pf::EndWithMessage(QStringLiteral("Subscript out of range"));
    return runs;
}

// Whether the drawing of a special code sets a letter of the surface's own font (with lines
// added, or alone).
bool drawnInTheSurfaceFont(int code, const SpecialCharStyle &chars)
{
    switch (code) {
    case 129: // theta
    case 162: // the overbarred letters
    case 163:
    case 164:
    case 165:
    case 166:
    case 167:
    case 176:
    case 168: // congruent
    case 177: // similar
    case 216: // degree
        return true;
    case 248: // multiplication dot
        return chars.symbolFont;
    default:
        return false;
    }
}

// What a special character's drawing depends on beside its code: the surface's way of drawing
// the codes, and its font where the drawing sets a letter of it (the comment boxes' strokes are
// chosen by its size).
QString drawnFamily(const CellTextTarget &target, int code)
{
    const pf::PictureBox &box = target.box;
    const QString font = QStringLiteral("font %1 %2%3")
                             .arg(box.FontName(), QString::number(box.FontSize()),
                                  box.FontBold() ? QStringLiteral(" bold") : QString());
    if (target.drawnCodes)
        return QStringLiteral("strokes of the box, ") + font;
    const SpecialCharStyle &c = target.chars;
    return QStringLiteral("codes a%1 s%2 i%3/%4 b%5 p%6/%7 g%8/%9")
               .arg(QString::number(int(c.arrows)), QString::number(int(c.symbolFont)),
                    QString::number(c.infinitySize), QString::number(c.infinityDy),
                    QString::number(c.glyphBlock), QString::number(c.piSize),
                    QString::number(c.piDy), QString::number(int(c.sheetArrowAndInfinity)),
                    QString::number(c.glyphDy)) +
           (drawnInTheSurfaceFont(code, c) ? QStringLiteral(", ") + font : QString());
}

} // namespace

void SetDrawnCharacterFault(std::function<DrawnCharacterFault(const QString &character)> fault)
{
    testFault() = std::move(fault);
}

void DrawWithTestFault(pf::PictureBox &box, const QString &character,
                       const std::function<void()> &draw)
{
    DrawWithFault(box, testFault() ? testFault()(character) : DrawnCharacterFault::None, draw);
}

void DrawWithFault(pf::PictureBox &box, DrawnCharacterFault fault,
                   const std::function<void()> &draw)
{
    if (fault == DrawnCharacterFault::NotDrawn)
        return;
    if (fault != DrawnCharacterFault::InBackground) {
        draw();
        return;
    }
    const int32_t foreColour = box.ForeColor();
    box.setForeColor(box.BackColor());
    draw();
    box.setForeColor(foreColour);
}

DrawnCharacterFault ExponentFaultForTest(const QString &character)
{
    return testFault() ? testFault()(character) : DrawnCharacterFault::None;
}

bool IsSpecialCharCode(int code, const SpecialCharStyle &chars)
{
    if ((code == 135 || code == 136) && !chars.arrows)
        return false;
    for (int special : kSpecialCodes)
        if (special == code)
            return true;
    return false;
}

bool IsSpecialCharCode(int code)
{
    return IsSpecialCharCode(code, kLessonWindowChars);
}

void DrawCellText(const CellTextTarget &target, const QString &s)
{
    pf::PictureBox &box = target.box;
    const int cellWidth = target.cellWidth > 0 ? target.cellWidth : gCellWidth;
    // The cells' own background is reported before the characters printed on it, which it
    // does not cover.
    if (target.eraseBackground && !s.isEmpty()) {
        const int left = target.x;
        const int top = target.y + 4;
        const pf::Rect cells{left, top, pf::CInt(left + double(s.size()) * cellWidth),
                             top + gCellHeight};
        pf::FillRect(box, cells, target.backColour);
        // Cells cleared in a colour of their own show it even where they hold a blank.
        const QRect pixels(QPoint(cells.left, cells.top),
                           QPoint(cells.right - 1, cells.bottom - 1));
        if (target.backColour != box.BackColor())
            NoteDrawn(box, pixels);
        else
            NoteCleared(box, pixels);
    }
    NotePrintedAtPixel(box, target.x, target.y, s, target.cellWidth, target.lineHeight,
                       target.glyphShift, target.eraseBackground);

    int x = target.x + target.glyphShift;
    for (const Run &run : splitRuns(s, target)) {
        if (run.code == 0) {
            const int length = run.last - run.first + 1;
            QString text = s.mid(run.first, length);
            text.replace(kHardSpace, QChar(' '));
            NoteGlyphs(box, x, target.y, text, true, target.eraseBackground);
            pf::TextOut(box, x, target.y, text);
            x += length * cellWidth;
        } else {
            const QString character = s.mid(run.first, 1);
            NoteGlyphs(box, x, target.y, character, false, target.eraseBackground);
            // What the character sets in its cell (the pixels a print there clears) is its shape.
            const TranscriptDrawnGlyph shape(
                box, QRect(x - target.glyphShift, target.y + 4, cellWidth, gCellHeight),
                drawnFamily(target, run.code));
            DrawWithTestFault(box, TranscriptFromCodes(character), [&] {
                if (target.drawnCodes) {
                    target.drawnCodes->draw(box, run.code, x, target.y);
                } else {
                    CellPen pen(target, x);
                    drawSpecial(pen, run.code);
                }
            });
            x += cellWidth;
        }
        box.Refresh();
    }
}

void kbTextOut(const QString &s, int glyphShift)
{
    DrawCellText({.box = LessonPanel(),
                  .x = gPrintX,
                  .y = gPrintY,
                  .eraseBackground = gDontEraseBackground != 1,
                  .backColour = pf::vbBlue,
                  .chars = kLessonWindowChars,
                  .restoreFont = &RestorePelkoFont,
                  .glyphShift = glyphShift},
                 s);
}

void DrawSpecialCharGlyph(int code, int x, int y, int target, int boxIndex)
{
    if (target < 1 || target > 3 || code < 127 || code > 255)
        pf::EndProgram();
    switch (target) {
    case kGlyphTargetLesson:
        CopySpecialCharGlyph(code, target, LessonPanel(), x, y);
        break;
    case kGlyphTargetWiper:
        CopySpecialCharGlyph(code, target, *Surfaces().wiperBox, x, y);
        break;
    default: // the answer boxes take the glyph three pixels higher than the others
        copyGlyph(code, target, *Surfaces().answerBoxes(boxIndex), x, y + 1);
        break;
    }
}

void CopySpecialCharGlyph(int code, int block, pf::PictureBox &dest, int x, int y)
{
    copyGlyph(code, block, dest, x, y + 4);
}
