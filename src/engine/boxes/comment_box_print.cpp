// The comment boxes' print engine: the program's word wrap, line printer and cell renderer,
// given a row of the print-info table as their surface.

#include "engine/boxes/comment_box.h"
#include "engine/boxes/comment_box_internal.h"
#include "engine/text/exponents.h"
#include "engine/text/line_printer.h"
#include "engine/text/markup.h"
#include "engine/text/text_out.h"
#include "engine/text/text_state.h"
#include "engine/text/word_wrap.h"
#include "platform/fatal.h"
#include "platform/forms.h"
#include "platform/runtime.h"
#include "platform/surface.h"

#include <algorithm>
#include <array>
#include <vector>

using namespace comment_box;

namespace
{

constexpr int kMaxExpressionChars = 40;

// ---- The drawn codes ---------------------------------------------------------------------------

// A line from (x1, y1) to (x2, y2) of a cell, end point left out.
struct Stroke {
    int x1;
    int y1;
    int x2;
    int y2;
};

struct DrawnGlyph {
    int code;
    int16_t fontSize;
    int penWidth;
    std::vector<Stroke> strokes;
};

// The raised minus, the multiplication cross, the multiplication dot and pi, drawn with lines
// because their glyphs are not in every Courier New; one drawing for each size the boxes use
// with them.
const std::vector<DrawnGlyph> &drawnGlyphs()
{
    static const std::vector<DrawnGlyph> glyphs = {
        {130, 15, 1, {{4, 8, 10, 8}, {4, 9, 10, 9}}},
        {130, 12, 1, {{3, 7, 8, 7}, {3, 8, 8, 8}}},
        {130, 10, 1, {{2, 5, 7, 5}, {2, 6, 7, 6}}},
        {141, 15, 2, {{2, 8, 8, 14}, {2, 14, 8, 8}}},
        {141, 12, 2, {{2, 7, 7, 12}, {2, 12, 7, 7}}},
        {141, 10, 2, {{1, 6, 5, 10}, {1, 10, 5, 6}}},
        {248, 15, 1, {{4, 11, 7, 11}, {4, 12, 7, 12}, {4, 13, 7, 13}}},
        {248, 12, 1, {{3, 9, 6, 9}, {3, 10, 6, 10}, {3, 11, 6, 11}}},
        {248, 10, 1, {{3, 7, 5, 7}, {3, 8, 5, 8}}},
        {249,
         15,
         1,
         {{0, 7, 12, 7},
          {0, 8, 12, 8},
          {2, 8, 2, 17},
          {3, 8, 3, 17},
          {8, 8, 8, 17},
          {9, 8, 9, 17},
          {1, 16, 5, 16},
          {1, 17, 5, 17},
          {7, 16, 11, 16},
          {7, 17, 11, 17}}},
        {249,
         12,
         1,
         {{0, 6, 9, 6}, {0, 7, 9, 7}, {2, 6, 2, 14}, {3, 6, 3, 14}, {5, 6, 5, 14}, {6, 6, 6, 14}}},
        {249,
         10,
         1,
         {{0, 5, 9, 5}, {0, 6, 9, 6}, {2, 6, 2, 12}, {3, 6, 3, 12}, {5, 6, 5, 12}, {6, 6, 6, 12}}},
    };
    return glyphs;
}

bool isDrawnCode(int code)
{
    return code == 130 || code == 141 || code == 248 || code == 249;
}

// Draws a code in the box's text colour at the cell whose top-left corner is (x, y). A size
// without a drawing of the code is a programming error.
void drawCode(pf::PictureBox &box, int code, int16_t fontSize, int x, int y)
{
    for (const DrawnGlyph &g : drawnGlyphs()) {
        if (g.code != code || g.fontSize != fontSize)
            continue;
        box.setDrawWidth(g.penWidth);
        for (const Stroke &s : g.strokes)
            box.Line(x + s.x1, y + s.y1, x + s.x2, y + s.y2);
        box.setDrawWidth(1);
        return;
    }
    pf::EndProgram();
}

// ---- The print position on a row's grid --------------------------------------------------------

double charWidth(int16_t indx)
{
    const double w = Info(indx, kCharWidth);
    if (w <= 0) // a row that was never prepared
        pf::EndProgram();
    return w;
}

// The print position's column, from 1, possibly fractional.
double currentColumn(int16_t indx)
{
    return (Info(indx, kX) - Info(indx, kLeftMargin)) / charWidth(indx) + 1;
}

// The print position's row, the inverse of picCommentBoxLocate.
double currentRow(int16_t indx)
{
    const double firstRow = Row(indx) == 0 ? 2 : 1;
    return (Info(indx, kY) - 2) / Info(indx, kLineHeight) + firstRow;
}

void advanceColumns(int16_t indx, int cells)
{
    Info(indx, kX) += charWidth(indx) * cells;
}

// To x on the next line.
void newLine(int16_t indx, double x)
{
    Info(indx, kX) = x;
    Info(indx, kY) += Info(indx, kLineHeight);
}

// Where each raised character of a size is drawn, in rows and columns from its own cell.
RaisedPlacement exponentPlacement(int16_t size)
{
    switch (size) {
    case 8:
        return {-0.05, 0.15};
    case 10:
        return {-0.1, 0.1};
    case 12:
        return {-0.3, 0};
    case 14:
        return {-0.4, 0};
    default:
        pf::EndProgram();
    }
}

// ---- Exponents ---------------------------------------------------------------------------------

// The raised run being printed on each row of the print-info table (rows -1 to 5).
RaisedRun &raisedRun(int16_t indx)
{
    static std::array<RaisedRun, 7> runs;
    return runs[static_cast<size_t>(Row(indx) + 1)];
}

// Every character of s raised at size, one column each, the glyphs close together; with
// joinsRun also to the raised glyph printed just before, when s starts in the cell after it.
void printRaised(int16_t indx, const QString &s, int16_t size, bool joinsRun)
{
    const RaisedPlacement place = exponentPlacement(size);
    if (s.isEmpty())
        return;
    RaisedRun &run = raisedRun(indx);
    if (!joinsRun)
        run.end();
    const double r0 = currentRow(indx);
    const double c0 = currentColumn(indx);
    for (int i = 1; i <= s.size(); ++i) {
        const double cellX = Info(indx, kX);
        const double cellY = Info(indx, kY);
        picCommentBoxSetFontSize(indx, size);
        picCommentBoxLocate(indx, r0 + place.rowOffset, c0 + (i - 1) + place.colOffset);
        picCommentBoxkbPrints(indx, s.mid(i - 1, 1), run.shiftAt(cellX, cellY));
        run.take(Surface(indx).textFont(), s.at(i - 1), charWidth(indx));
        picCommentBoxRestoreFontSize(indx);
        picCommentBoxLocate(indx, r0, c0 + i);
    }
}

// ---- The word wrap's and the line printer's view of a row --------------------------------------

class RowWrap final : public WrapTarget
{
  public:
    explicit RowWrap(int16_t indx) : indx_(indx) {}

    WrapMacros macros() const override { return WrapMacros::QuotesOnly; }
    WrapBreaks breaks() const override { return WrapBreaks::SegmentJoins; }
    bool joinNarrowsWidth() const override { return true; }
    double columns() const override { return Info(indx_, kLineChars); }
    int32_t normalColour() const override { return pf::CLng(Info(indx_, kColour)); }
    void setColour(int32_t colour) override { Surface(indx_).setForeColor(colour); }
    double column() override { return currentColumn(indx_); }
    void wrapLineFeed() override
    {
        const double margin = Info(indx_, kLeftMargin);
        newLine(indx_,
                gWrapIndent == 1 ? margin + charWidth(indx_) * (gWrapIndentCol - 1.0) : margin);
    }
    void printPlain(const QString &piece) override { picCommentBoxkbTextOut(indx_, piece); }
    void printExponent(const QString &piece, bool joinsRun) override
    {
        printRaised(indx_, piece, static_cast<int16_t>(Info(indx_, kExponentSize)), joinsRun);
    }
    void advance(int cells) override { advanceColumns(indx_, cells); }

  private:
    int16_t indx_;
};

// A row as the line printer sees it, drawing every glyph glyphShift pixels right of its cell.
class RowLines final : public LinePrinterTarget
{
  public:
    explicit RowLines(int16_t indx, int glyphShift = 0) : indx_(indx), glyphShift_(glyphShift) {}

    int16_t columns() const override
    {
        return pf::CInt(gWrapNarrow == 1 ? gWrapNarrowWidth : Info(indx_, kLineChars));
    }
    double column() override { return currentColumn(indx_); }
    void textOut(const QString &piece) override
    {
        picCommentBoxkbTextOut(indx_, piece, glyphShift_);
    }
    void lineFeed() override { newLine(indx_, Info(indx_, kLeftMargin)); }
    void advance(int cells) override { advanceColumns(indx_, cells); }

  private:
    int16_t indx_;
    int glyphShift_;
};

// Runs a printer with gStayOnLine 1, then gives the caller's value back.
template <typename Print> void stayingOnLine(Print print)
{
    const int16_t saved = gStayOnLine;
    gStayOnLine = 1;
    print();
    gStayOnLine = saved;
}

} // namespace

// ---- Printing ----------------------------------------------------------------------------------

void picCommentBoxWordWrap(int16_t indx, const QString &s)
{
    RowWrap target(indx);
    RunWordWrap(target, s);
}

void picCommentBoxWordWraps(int16_t indx, const QString &s)
{
    stayingOnLine([&] { picCommentBoxWordWrap(indx, s); });
}

void picCommentBoxWordWrapIndent(int16_t indx, const QString &s, float ind)
{
    gWrapIndent = 1;
    gWrapIndentCol = ind;
    picCommentBoxWordWrap(indx, s);
    gWrapIndent = 0;
}

void picCommentBoxWordWrap0(int16_t indx, const QString &s)
{
    pf::PictureBox &box = Box(indx);
    Info(indx, kMaxX) = 0;
    Info(indx, kMaxY) = 0;
    picCommentBoxWordWrap(indx, s);
    // The box ends 9 pixels right of the text and 11 below it.
    constexpr double twips = pf::kTwipsPerPixel;
    box.Move(box.Left(), box.Top(), (Info(indx, kMaxX) + 9) * twips,
             (Info(indx, kMaxY) + 11) * twips);
}

void picCommentBoxkbPrint(int16_t indx)
{
    newLine(indx, Info(indx, kLeftMargin));
}

void picCommentBoxkbPrint(int16_t indx, const QString &s)
{
    RowLines target(indx);
    RunLinePrinter(target, s);
}

void picCommentBoxkbPrints(int16_t indx, const QString &s, int glyphShift)
{
    stayingOnLine([&] {
        RowLines target(indx, glyphShift);
        RunLinePrinter(target, s);
    });
}

// ---- Characters and exponents ------------------------------------------------------------------

void picCommentBoxkbTextOut(int16_t indx, const QString &s, int glyphShift)
{
    pf::PictureBox &surface = Surface(indx);
    const auto fontSize = static_cast<int16_t>(Info(indx, kFontSize));
    const DrawnCodes codes{&isDrawnCode, [fontSize](pf::PictureBox &box, int code, int x, int y) {
                               drawCode(box, code, fontSize, x, y);
                           }};
    const double width = Info(indx, kCharWidth);
    DrawCellText({surface, pf::CInt(Info(indx, kX)), pf::CInt(Info(indx, kY)), false, 0,
                  kPlainArrowBoxChars, nullptr, pf::CInt(width), &codes,
                  pf::CInt(Info(indx, kLineHeight)), glyphShift},
                 s);

    // The extent of printed text: a trailing blank does not count.
    const int inked = static_cast<int>(s.size()) - (s.endsWith(QChar(' ')) ? 1 : 0);
    Info(indx, kMaxX) =
        std::max<double>(Info(indx, kMaxX), pf::CInt(Info(indx, kX) + width * inked));
    Info(indx, kMaxY) =
        std::max<double>(Info(indx, kMaxY), pf::CInt(Info(indx, kY) + Info(indx, kLineHeight)));
}

void picCommentBoxkbPrintExponent1(int16_t indx, const QString &s, int16_t size)
{
    printRaised(indx, s, size, false);
}

void picCommentBoxkbPrintExponentExpression(int16_t indx, const QString &s, int16_t size)
{
    struct Listed {
        QChar ch;
        bool raised;
        bool joinsRun; // raised after another raised character of the same "^" pair
    };
    std::vector<Listed> listed;
    bool raised = false;
    bool pairOpened = false;
    for (const QChar ch : s) {
        if (ch == kExponentMarker) {
            raised = !raised;
            pairOpened = true;
            continue;
        }
        if (static_cast<int>(listed.size()) == kMaxExpressionChars)
            pf::EndWithMessage(QStringLiteral("Subscript out of range"));
        listed.push_back({ch, raised, raised && !pairOpened});
        pairOpened = false;
    }
    for (const Listed &l : listed) {
        if (l.raised)
            printRaised(indx, QString(l.ch), size, l.joinsRun);
        else
            picCommentBoxkbPrints(indx, QString(l.ch));
    }
}
