/*
 * Draws the sheet of special-character glyphs once and tells callers where each code's cell lies
 * on it. Drawing and lookup both go through GlyphSheetCell, so a glyph sits where a caller asking
 * for the same block and code will look. The first call of SpecialCharGlyphSheet paints the three
 * colour blocks in turn, and later calls return the same image. Only a few codes have a glyph; the
 * other cells show plain background.
 */
#include "resources/glyph_sheet.h"

#include "platform/colors.h"
#include "platform/fonts.h"

#include <QPainter>
#include <QPainterPath>

namespace
{

constexpr int kSheetWidth = 921;
constexpr int kSheetHeight = 455;
constexpr int kCellWidth = 16;
constexpr int kCellHeight = 25;
// Each top is the one before plus kBlockHeight, and the last block ends at 370 + 85 = 455, the
// sheet height.
constexpr int kBlockTop[] = {200, 285, 370};
constexpr int kBlockHeight = 85;

struct BlockColours {
    int32_t back;
    int32_t fore;
    const char *legend;
};

const BlockColours kBlocks[] = {
    {pf::vbBlue, pf::vbWhite, "white on blue"},
    {pf::vbWhite, pf::vbBlack, "black on white"},
    {0xFFFF80, pf::vbBlack, "black on light blue"},
};

void drawArrow(QPainter &p, QPoint cell, bool pointsLeft)
{
    // A 2-pixel shaft on rows 12-13 and a solid head 7 pixels long.
    const int y = cell.y() + 12;
    const int x0 = cell.x() + 1;
    const int x1 = cell.x() + 14;
    p.fillRect(QRect(x0, y, x1 - x0 + 1, 2), p.pen().color());
    // Column i is 2 + 2 * i pixels high and centred on the shaft: 2 at the tip, 12 at i = 5, which
    // fills rows 7 to 18 of the cell.
    for (int i = 0; i < 6; ++i) {
        const int x = pointsLeft ? x0 + i : x1 - i;
        p.fillRect(QRect(x, y - i, 1, 2 + 2 * i), p.pen().color());
    }
}

void drawTextGlyph(QPainter &p, QPoint cell, const QFont &font, const QString &text, int dy)
{
    p.setFont(font);
    const QRect box(cell.x(), cell.y() + dy, kCellWidth, kCellHeight);
    p.drawText(box, Qt::AlignHCenter | Qt::AlignVCenter, text);
}

void drawBlock(QPainter &p, int block)
{
    const BlockColours &colours = kBlocks[block - 1];
    const int top = kBlockTop[block - 1];
    p.fillRect(QRect(0, top, kSheetWidth, kBlockHeight), QColor(pf::ToQRgb(colours.back)));
    // Set before any glyph, because drawArrow takes its colour from the pen.
    p.setPen(QColor(pf::ToQRgb(colours.fore)));

    const QFont greek = pf::MakeFont(QStringLiteral("Times New Roman"), 20, true);
    const QFont symbol = pf::MakeFont(QStringLiteral("Symbol"), 16, true);

    drawArrow(p, GlyphSheetCell(block, 135), true);
    drawTextGlyph(p, GlyphSheetCell(block, 226), symbol, QString(QChar(0x2248)), 0);
    drawTextGlyph(p, GlyphSheetCell(block, 230), greek, QString(QChar(0x03B1)), -2);
    drawTextGlyph(p, GlyphSheetCell(block, 231), greek, QString(QChar(0x03B2)), -2);
    // In block 1 the cells of 136, 218 and 249 stay blank.
    if (block != 1) {
        drawArrow(p, GlyphSheetCell(block, 136), false);
        drawTextGlyph(p, GlyphSheetCell(block, 218), symbol, QString(QChar(0x221E)), 0);
        // Pi is read one pixel lower than its cell, so it is drawn one pixel lower too.
        drawTextGlyph(p, GlyphSheetCell(block, 249), greek, QString(QChar(0x03C0)), -1);
    }

    p.setFont(pf::MakeFont(QStringLiteral("Arial"), 8, false));
    const QString legend[] = {QStringLiteral("codes 127 - 169"), QStringLiteral("codes 170 - 212"),
                              QStringLiteral("codes 213 - 255")};
    for (int band = 0; band < 3; ++band)
        p.drawText(QRect(724, top + band * kCellHeight, 190, kCellHeight), Qt::AlignVCenter,
                   legend[band] + QStringLiteral(", ") + QLatin1String(colours.legend));
}

QImage drawSheet()
{
    QImage sheet(kSheetWidth, kSheetHeight, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    for (int block = 1; block <= 3; ++block)
        drawBlock(p, block);
    return sheet;
}

} // namespace

QPoint GlyphSheetCell(int block, int code)
{
    // Code 226 in block 2 falls in the third band: x = 20 + 16 * (226 - 213) = 228, y = 285 + 2 *
    // 25 = 335. The block has to be 1 to 3, as block - 1 indexes kBlockTop.
    const int first = code <= 169 ? 127 : code <= 212 ? 170 : 213;
    const int band = code <= 169 ? 0 : code <= 212 ? 1 : 2;
    return QPoint(20 + kCellWidth * (code - first), kBlockTop[block - 1] + band * kCellHeight);
}

const QImage &SpecialCharGlyphSheet()
{
    static const QImage sheet = drawSheet();
    return sheet;
}
