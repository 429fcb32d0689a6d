/*
 * Paints the legend into an in-memory image, from the title band through the three mark rows to
 * the rules and frame. One row calculation places both the marks and their meanings, so the two
 * columns stay aligned. The helpers change the painter's pen, and the letter helper its font too,
 * so each later step sets its own again.
 */
#include "records/progress_legend.h"

#include "platform/colors.h"
#include "platform/fonts.h"

#include <QPainter>
#include <QPen>

namespace
{

constexpr int kTitleHeight = 23;
constexpr int kRowHeight = 23;
constexpr int kMarkColumnWidth = 32;

const QColor kFrame(0, 0, 0);
const QColor kTitleBand(192, 192, 192);
const QColor kMarkBlue(0, 0, 255);
const QColor kMarkRed(255, 0, 0);

// Rows count from 1, and both corners are inclusive. Row 1 has top 23 and covers y 24 to 45,
// leaving y 23 and 46 free for the rules.
QRect rowRect(int row, int left, int right)
{
    const int top = kTitleHeight + (row - 1) * kRowHeight;
    return QRect(QPoint(left, top + 1), QPoint(right, top + kRowHeight - 1));
}

// The check mark as the lesson progress column draws it: two strokes three pixels wide.
void drawCheck(QPainter &p, const QRect &cell)
{
    p.setPen(QPen(kMarkBlue, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // The offsets are fixed, not scaled to the cell: in row 1 the strokes run (9,34), (13,42),
    // (22,28). Changing the row height or column width means adjusting them.
    const QPoint start(cell.left() + 8, cell.top() + 10);
    const QPoint bottom(cell.left() + 12, cell.top() + 18);
    const QPoint end(cell.left() + 21, cell.top() + 4);
    p.drawLine(start, bottom);
    p.drawLine(bottom, end);
}

void drawLetter(QPainter &p, const QRect &cell, const QString &letter)
{
    p.setPen(kMarkRed);
    p.setFont(pf::MakeFont(QStringLiteral("MS Sans Serif"), 12, true));
    p.drawText(cell, Qt::AlignCenter, letter);
}

} // namespace

QImage ProgressLegendPicture()
{
    QImage image(kProgressLegendWidth, kProgressLegendHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);

    const int right = kProgressLegendWidth - 1;
    const int bottom = kProgressLegendHeight - 1;

    // Title band.
    p.fillRect(QRect(0, 0, kProgressLegendWidth, kTitleHeight), kTitleBand);
    p.setPen(kFrame);
    p.setFont(pf::MakeFont(QStringLiteral("MS Sans Serif"), 8.25, true));
    p.drawText(QRect(0, 0, kProgressLegendWidth, kTitleHeight), Qt::AlignCenter,
               QStringLiteral("Progress Code Legend"));

    // The marks and their meanings.
    const QRect markCell1 = rowRect(1, 1, kMarkColumnWidth - 1);
    drawCheck(p, markCell1);
    drawLetter(p, rowRect(2, 1, kMarkColumnWidth - 1), QStringLiteral("W"));
    drawLetter(p, rowRect(3, 1, kMarkColumnWidth - 1), QStringLiteral("T"));

    p.setPen(kFrame);
    p.setFont(pf::MakeFont(QStringLiteral("MS Sans Serif"), 8.25, false));
    const QString meanings[] = {QStringLiteral("Test passed"), QStringLiteral("Work in progress"),
                                QStringLiteral("Test attempted, not passed")};
    for (int row = 1; row <= 3; ++row)
        p.drawText(rowRect(row, kMarkColumnWidth + 6, right - 2), Qt::AlignVCenter | Qt::AlignLeft,
                   meanings[row - 1]);

    // Rules and frame.
    p.setPen(QPen(kFrame, 1));
    // Rules fall at y 23, 46 and 69; the frame closes the last row at y 91.
    for (int row = 0; row < 3; ++row) {
        const int y = kTitleHeight + row * kRowHeight;
        p.drawLine(0, y, right, y);
    }
    p.drawLine(kMarkColumnWidth, kTitleHeight, kMarkColumnWidth, bottom);
    // Drawn last because the title band's fill reaches the image edges and would cover the frame.
    p.drawRect(0, 0, right, bottom);
    p.end();
    return image;
}
