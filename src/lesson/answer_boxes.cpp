/*
 * Places up to five answer boxes and prints text, exponents and fractions in them.
 * picAnswerSetParameters only stores the geometry and font; picAnswerLayout, which also needs
 * gChoiceCount, moves the boxes, draws their badges and shows them, and printing comes after that.
 * Each box has its own print position in gpicAnswerX and gpicAnswerY, and the shared renderers
 * reach it through the box's AnswerBoxTextGrid, which calls back into the printers here. Box
 * numbers run from 1 to 5.
 */
#include "lesson/answer_boxes.h"

#include "engine/text/exponents.h"
#include "engine/text/fractions.h"
#include "engine/text/text_grid.h"
#include "engine/text/text_out.h"
#include "engine/text/text_state.h"
#include "engine/text/transcript.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_state.h"
#include "platform/fatal.h"
#include "platform/forms.h"
#include "platform/gdi.h"
#include "platform/runtime.h"
#include "platform/surface.h"
#include "resources/answer_box_pictures.h"

#include <array>

namespace
{

// The size the restore functions return to, whatever size was chosen for the layout.
constexpr int16_t kStandardSize = 20;
// The badge's square, copied from its place in the picture to the left edge of the box.
constexpr int kBadgeSquare = 34;
constexpr int kBadgeX = 5;
// The size of the exponents in fractions.
constexpr int16_t kFractionExponentSize = 14;

pf::PictureBox &box(int16_t i)
{
    return *frmPR->picAnswer(i);
}

QString fontNameOf(const QString &name)
{
    return pf::UCase(name) == QStringLiteral("TNR") ? QStringLiteral("Times New Roman") : name;
}

// Without the blanks at either end (other white space stays).
QString trimBlanks(const QString &s)
{
    // Text of blanks only gives an empty string, which picAnswerPrintFractionString relies on to
    // reject a missing part.
    qsizetype first = 0;
    qsizetype last = s.size();
    while (first < last && s.at(first) == QChar(' '))
        ++first;
    while (last > first && s.at(last - 1) == QChar(' '))
        --last;
    return s.mid(first, last - first);
}

int16_t textYOffset()
{
    return pf::CInt(gChoiceTextYOffset);
}

// An answer box as a text grid: no margins, row 1 at the top; nothing is erased under the text;
// the arrows and infinity are glyphs of the sheet; the renderer moves the print position; plain
// characters between exponents take one cell each; there are no subscripts.
class AnswerBoxTextGrid final : public TextGrid
{
  public:
    void setIndex(int16_t i) { i_ = i; }

    // Cells from the box's corner, rows counted from 1.
    DrawSurface frame() const override
    {
        DrawSurface f;
        f.box = &box(i_);
        f.frame = CellFrame::CommentBox; // the same corner frame as the comment boxes
        f.originX = 0;
        f.originY = 0;
        f.firstRow = 1;
        f.cellWidth = gCellWidth;
        f.cellHeight = gCellHeight;
        return f;
    }

    QPoint position() const override { return QPoint(gpicAnswerX(i_), gpicAnswerY(i_)); }
    void setPosition(int x, int y) override
    {
        // Stores the position as given, without the text offset, and keeps the box's own CurrentX
        // and CurrentY in step with it.
        gpicAnswerX(i_) = static_cast<int16_t>(x);
        gpicAnswerY(i_) = static_cast<int16_t>(y);
        box(i_).setCurrentX(x);
        box(i_).setCurrentY(y);
    }
    void moveTo(int x, int y) override
    {
        // Unlike setPosition, this goes through picAnswerLocatePixel, which adds the layout's text
        // offset to y.
        picAnswerLocatePixel(i_, static_cast<int16_t>(y), static_cast<int16_t>(x));
    }

    void setFontSize(int16_t size) override { picAnswerSetFontSize(i_, size); }
    void restoreFontSize() override { picAnswerRestoreFontSize(i_); }

    bool readsSubscripts() const override { return false; }
    bool emptyRunIsError() const override { return false; }
    void printShifted(const QString &s, int glyphShift) override
    {
        picAnswerkbPrints(i_, s, glyphShift);
    }
    void printPlainRun(const QString &s) override
    {
        for (const QChar c : s)
            picAnswerkbPrints(i_, QString(c));
    }
    // Pixel offsets from the position by size; 11 and 13 leave font and position alone.
    void placeRaised(int16_t size, QChar, bool, double) override
    {
        const QPoint at = position();
        int dx = 0;
        int dy = 0;
        // y grows downwards, so size 12 is raised by 7 pixels and size 15 by 3, while 10 goes one
        // pixel right and down. Size 14, the one used in fractions, has no shift of its own.
        switch (size) {
        case 10:
            dx = 1;
            dy = 1;
            break;
        case 12:
            dy = -7;
            break;
        case 14:
            break;
        case 15:
            dy = -3;
            break;
        default:
            return;
        }
        picAnswerSetFontSize(i_, size);
        moveTo(at.x() + dx, at.y() + dy);
    }

    void clearFractionCells(double, double, int) override {}
    void printFractionPart(const QString &s) override
    {
        // Numerator and denominator go through the exponent printer, so either may hold exponents
        // itself.
        picAnswerkbPrintExponentExpression(i_, s, kFractionExponentSize);
    }

  private:
    int16_t i_ = 1;
};

std::array<AnswerBoxTextGrid, 5> &grids()
{
    // Built on the first call and kept until the program ends, so references handed out by
    // AnswerBoxGrid stay valid. Box i sits at index i - 1.
    static std::array<AnswerBoxTextGrid, 5> all = [] {
        std::array<AnswerBoxTextGrid, 5> g;
        for (int16_t i = 1; i <= 5; ++i)
            g[i - 1].setIndex(i);
        return g;
    }();
    return all;
}

struct Place {
    double left;
    double top;
};

} // namespace

TextGrid &AnswerBoxGrid(int16_t i)
{
    // An index outside 1 to 5 ends the program before the array is touched; the font functions go
    // straight to box() and do not pass this check.
    if (i < 1 || i > 5)
        pf::EndWithMessage(QStringLiteral("Subscript out of range"));
    return grids()[i - 1];
}

// ---- Layout ---------------------------------------------------------------------------------

void picAnswerSetParameters(int16_t layout, double row, double col1, double col2, double col3,
                            double width, double height, double gap,
                            std::optional<QString> fontName, std::optional<double> fontSize,
                            std::optional<double> textYOffset)
{
    // Nothing moves yet. Rows, columns and width count text cells, while height and gap are
    // pixels, as picAnswerLayout converts them.
    gChoiceLayout = layout;
    gChoiceRow = row;
    gChoiceCol1 = col1;
    gChoiceCol2 = col2;
    gChoiceCol3 = col3;
    gChoiceWidth = width;
    gChoiceHeight = height;
    gChoiceGap = gap;
    // An omitted argument resets its setting to the default, so nothing carries over from an
    // earlier layout.
    gChoiceTextYOffset = textYOffset.value_or(0);
    gChoiceFontName = fontName ? fontNameOf(*fontName) : QStringLiteral("Courier New");
    gChoiceFontSize = fontSize.value_or(kStandardSize);
    gpicAnswerParamsSet = 1;
}

double RowOrColumnInTwips(const QString &axis, double n)
{
    // The result includes the panel's own position, so it suits a control placed beside the panel,
    // not inside it. Column 1 lies at the left margin and row 2 at the top margin: with 16-pixel
    // cells, column 5 is 64 pixels right of the margin.
    const pf::PictureBox &panel = *frmPR->pnlLesson;
    const QString a = pf::UCase(axis);
    if (a == QStringLiteral("R"))
        return panel.Top() + pf::kTwipsPerPixel * ((n - 2) * gCellHeight + gTopMargin);
    if (a == QStringLiteral("C"))
        return panel.Left() + pf::kTwipsPerPixel * (gLeftMargin + (n - 1) * gCellWidth);
    pf::EndWithMessage(QStringLiteral("Function RowOrColumnInTwips: Improper parameter"));
}

void picAnswerLayout()
{
    const auto C = [](double c) { return RowOrColumnInTwips(QStringLiteral("C"), c); };
    const auto R = [](double r) { return RowOrColumnInTwips(QStringLiteral("R"), r); };
    const double width = gChoiceWidth * gCellWidth * pf::kTwipsPerPixel;
    const double height = gChoiceHeight * pf::kTwipsPerPixel;
    const double step = (gChoiceHeight + gChoiceGap) * pf::kTwipsPerPixel;
    const double top = R(gChoiceRow);

    std::array<Place, 5> places{};
    switch (gChoiceLayout) {
    case 1:
        for (int k = 0; k < 5; ++k)
            places[k] = {C(gChoiceCol1), top + k * step};
        break;
    case 2:
    case 3: {
        // Two rows of two with the fifth box below, under the first column in layout 2 and centred
        // on 40 columns in layout 3: a width of 10 gives column 16, with 15 free on either side.
        const double left5 = gChoiceLayout == 2 ? C(gChoiceCol1) : C(1 + (40 - gChoiceWidth) / 2);
        places = {Place{C(gChoiceCol1), top}, Place{C(gChoiceCol2), top},
                  Place{C(gChoiceCol1), top + step}, Place{C(gChoiceCol2), top + step},
                  Place{left5, top + 2 * step}};
        break;
    }
    case 4:
        places = {Place{C(gChoiceCol1), top}, Place{C(gChoiceCol2), top},
                  Place{C(gChoiceCol3), top}, Place{C(gChoiceCol1), top + step},
                  Place{C(gChoiceCol2), top + step}};
        break;
    default:
        // Any other layout number ends the program before a box has moved.
        pf::EndProgram();
    }

    // All five move, also those that will not be shown; the form keeps 32-bit values.
    for (int16_t i = 1; i <= 5; ++i) {
        const Place &p = places[i - 1];
        box(i).Move(static_cast<float>(p.left), static_cast<float>(p.top),
                    static_cast<float>(width), static_cast<float>(height));
    }

    if (gChoiceCount == 0)
        pf::EndWithMessage(QStringLiteral("gChoiceCount% hasn't been set!"));

    for (int16_t i = 1; i <= gChoiceCount; ++i) {
        pf::PictureBox &b = box(i);
        b.Cls();
        b.setScaleMode(pf::vbPixels);
        // The badge moves from the right end of the picture to the left edge, centred in height.
        const int y = pf::CInt((b.clientHeight() - kBadgeSquare) / 2.0);
        {
            // The badge is a picture, not text: the transcript keeps its ink as drawing.
            const TranscriptDrawing badge(b, QRect(kBadgeX, y, kBadgeSquare, kBadgeSquare));
            // The square is copied before LineBox paints over its source; the other way round the
            // badge would be lost. A client height of 44 gives y = 5, and 47 gives 6.5, rounded to
            // the even 6.
            pf::BitBlt(b, kBadgeX, y, kBadgeSquare, kBadgeSquare, b.image(), kBadgeLeft, 0,
                       pf::SRCCOPY);
        }
        b.LineBox(kBadgeLeft, 0, kBadgeLeft + kBadgeSquare, kBadgeSquare, kAnswerBoxColour, true);
        b.setScaleMode(pf::vbPixels);
        // Boxes above gChoiceCount are moved but neither shown nor hidden here.
        b.show();
        // -1 means bold. The font is set but the print position is not, so text needs a locate
        // call first.
        picAnswerSetFont(i, gChoiceFontName, -1, pf::CInt(gChoiceFontSize));
    }
}

// ---- Fonts ----------------------------------------------------------------------------------

void picAnswerSetFont(int16_t i, const QString &name, int16_t bold, int16_t size)
{
    pf::PictureBox &b = box(i);
    b.setFontName(fontNameOf(name));
    b.setFontBold(bold != 0);
    b.setFontSize(size);
}

void picAnswerSetFontSize(int16_t i, int16_t size)
{
    box(i).setFontSize(size);
}

void picAnswerRestoreFontSize(int16_t i)
{
    box(i).setFontSize(kStandardSize);
}

void picAnswerRestorePelkoFont(int16_t i)
{
    // Sets fixed values, not the font chosen for the layout. picAnswerkbTextOut hands this to
    // DrawCellText as its restoreFont callback.
    pf::PictureBox &b = box(i);
    b.setFontName(QStringLiteral("Courier New"));
    b.setFontBold(true);
    b.setFontSize(kStandardSize);
}

// ---- Print position -------------------------------------------------------------------------

void picAnswerLocatePixel(int16_t i, int16_t y, int16_t x)
{
    // y comes before x in the arguments. With a text offset of 3, y = 10 is stored as 13.
    AnswerBoxGrid(i).setPosition(x, pf::CInt(static_cast<double>(y) + textYOffset()));
}

void picAnswerLocate(int16_t i, double row, double col)
{
    AnswerBoxGrid(i).locate(row, col);
}

void picAnswerTabRight(int16_t i, double n)
{
    // Moves x only; n may be fractional or negative. From x = 32 with 16-pixel cells, n = 1.5
    // gives 56.
    const int x = pf::CInt(gpicAnswerX(i) + static_cast<double>(gCellWidth) * n);
    gpicAnswerX(i) = static_cast<int16_t>(x);
    box(i).setCurrentX(x);
}

void picAnswerGetCursorRowCol(int16_t i)
{
    const TextGrid &grid = AnswerBoxGrid(i);
    gpicAnswerCol(i) = static_cast<float>(grid.column());
    gpicAnswerRow(i) = static_cast<float>(grid.row());
}

// ---- Printers -------------------------------------------------------------------------------

void picAnswerkbPrint(int16_t i, const QString &s, int glyphShift)
{
    TextGrid &grid = AnswerBoxGrid(i);
    // Storing the position over itself hands gpicAnswerX and gpicAnswerY to the box as CurrentX
    // and CurrentY, in case they were assigned directly.
    grid.setPosition(grid.position().x(), grid.position().y());
    picAnswerkbTextOut(i, s, glyphShift);
}

void picAnswerkbPrints(int16_t i, const QString &s, int glyphShift)
{
    // Nothing here starts a new line; the flag is held as every printer ending in s holds it.
    const int16_t saved = gStayOnLine;
    gStayOnLine = 1;
    picAnswerkbPrint(i, s, glyphShift);
    gStayOnLine = saved;
}

void picAnswerkbTextOut(int16_t i, const QString &s, int glyphShift)
{
    // Nothing is erased under the text; every character takes one cell.
    const QPoint at = AnswerBoxGrid(i).position();
    DrawCellText({.box = box(i),
                  .x = at.x(),
                  .y = at.y(),
                  .eraseBackground = false,
                  .backColour = kAnswerBoxColour,
                  .chars = kAnswerBoxChars,
                  .restoreFont = [i] { picAnswerRestorePelkoFont(i); },
                  .glyphShift = glyphShift},
                 s);
    // Counts from the position saved before drawing: three characters from x = 32 end at 80 with
    // 16-pixel cells. setPosition is used because picAnswerLocatePixel would add the text offset
    // again with every print.
    AnswerBoxGrid(i).setPosition(pf::CInt(at.x() + double(s.size()) * gCellWidth), at.y());
}

void picAnswerkbPrintExponentExpression(int16_t i, const QString &s, int16_t size)
{
    PrintExponentExpressionOn(AnswerBoxGrid(i), s, size);
}

void picAnswerkbPrintExponent1(int16_t i, const QString &s, int16_t size)
{
    PrintExponentOn(AnswerBoxGrid(i), s, size);
}

void picAnswerkbDrawHorizLine(int16_t i, float row, float col1, float col2, int16_t thickness)
{
    AnswerBoxGrid(i).drawBar(row, col1, col2, thickness);
}

void picAnswerPrintFraction(int16_t i, const QString &num, const QString &den,
                            std::optional<double> minWidth, std::optional<double> barShift,
                            std::optional<double> gap)
{
    picAnswerGetCursorRowCol(i);
    PrintFractionOn(AnswerBoxGrid(i), num, den, minWidth.value_or(0), barShift.value_or(0),
                    gap.value_or(0));
}

void picAnswerPrintFractionString(int16_t i, const QString &text, std::optional<double> minWidth)
{
    // Splits at the first slash, so " 3 / 4 " gives "3" and "4", and "3/4/5" gives "3" and "4/5".
    // A missing slash leaves both parts empty and ends the program.
    const qsizetype slash = text.indexOf(QChar('/'));
    const QString num = slash < 0 ? QString() : trimBlanks(text.left(slash));
    const QString den = slash < 0 ? QString() : trimBlanks(text.mid(slash + 1));
    if (num.isEmpty() || den.isEmpty())
        pf::EndWithMessage(QStringLiteral("Fraction format incorrect: ") + text);
    picAnswerPrintFraction(i, num, den, minWidth);
}

void picAnswerPrintMixedNumber(int16_t i, const QString &num, const QString &den, double wholeGap,
                               std::optional<double> minWidth)
{
    picAnswerGetCursorRowCol(i);
    // The parts are turned into numbers here, while picAnswerPrintFraction takes them as text, so
    // exponents or letters belong in the latter.
    double n = pf::Val(num);
    double d = pf::Val(den);
    PrintSignedFractionOn(AnswerBoxGrid(i), n, d, true, wholeGap, minWidth.value_or(0), 0,
                          MinusSign::BeforePosition, "picAnswerPrintMixedNumber");
}
