#include "transcript_ink.h"

#include "platform/colors.h"

#include <QColor>
#include <algorithm>
#include <cmath>

namespace
{

// Pixels of the rectangle that differ from the background, outside the drawing.
int inkIn(const QImage &image, const QRect &rect, QRgb background, const QRegion &drawing)
{
    const QRect r = rect.intersected(image.rect());
    int ink = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            if ((line[x] & 0xFFFFFF) != (background & 0xFFFFFF) && !drawing.contains(QPoint(x, y)))
                ++ink;
    }
    return ink;
}

// The pixels of a cell of the grid where a print draws its character (the cell a print clears).
QRect cellPixels(const DrawSurface &frame, double row, double col)
{
    return QRect(static_cast<int>(std::lround(frame.L(col))),
                 static_cast<int>(std::lround(frame.T(row))) + 4, static_cast<int>(frame.cellWidth),
                 static_cast<int>(frame.cellHeight));
}

} // namespace

std::vector<InkMismatch> InkMismatches(const QImage &picture, const DrawSurface &frame,
                                       const std::vector<TranscriptCell> &cells,
                                       const QRegion &drawing, int32_t background)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb bg = pf::ToQRgb(background);
    std::vector<InkMismatch> out;

    // A character of the transcript shows ink in its cell (a raised one a little above it).
    for (const TranscriptCell &cell : cells) {
        if (cell.text.trimmed().isEmpty() || !cell.inCells)
            continue;
        QRect box = cellPixels(frame, cell.row, cell.col + cell.glyphShift).adjusted(-2, -2, 2, 2);
        if (cell.kind == PrintedAs::Exponent)
            box.adjust(0, -12, 0, 0);
        if (inkIn(image, box, bg, QRegion()) == 0)
            out.push_back({static_cast<int>(std::lround(cell.row)),
                           static_cast<int>(std::lround(cell.col)),
                           QStringLiteral("\"%1\" is in the transcript but not on the screen")
                               .arg(cell.text)});
    }

    // Every cell of the grid with ink in its middle that no drawing made has a character or a
    // mark of the transcript over it.
    const int lastRow =
        static_cast<int>((image.height() - frame.originY) / frame.cellHeight) + frame.firstRow - 1;
    const int lastCol = static_cast<int>((image.width() - frame.originX) / frame.cellWidth);
    for (int row = frame.firstRow; row <= lastRow; ++row) {
        for (int col = 1; col <= lastCol; ++col) {
            const QRect middle = cellPixels(frame, row, col).adjusted(3, 4, -3, -4);
            if (inkIn(image, middle, bg, drawing) < 3)
                continue;
            const bool held = std::any_of(cells.begin(), cells.end(), [&](const TranscriptCell &c) {
                return std::abs(c.row - row) < 1 && std::abs(c.col + c.glyphShift - col) < 1;
            });
            if (!held)
                out.push_back({row, col, QStringLiteral("ink the transcript does not hold")});
        }
    }
    return out;
}
