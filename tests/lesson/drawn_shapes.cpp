/*
 * Converts between a text of drawn pixel blocks and a map of point lists. Parsing turns each mark
 * into a point relative to the print position, and formatting draws the points back inside their
 * bounding box. The kept shapes pass through the same parser on first use and are then shared by
 * reference.
 */
#include "lesson/drawn_shapes.h"
#include "support/test_paths.h"

#include <QFile>
#include <QStringList>
#include <QtGlobal>
#include <algorithm>

DrawnShapes ParseDrawnShapes(const QString &text)
{
    DrawnShapes out;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith(QLatin1String("= ")))
            continue;
        const QStringList head = lines[i].mid(2).split(QLatin1Char('\t'));
        // The rows under a rejected header are passed over by the outer loop, as long as none
        // starts with "= ".
        if (head.size() != 3)
            continue;
        const QStringList corner = head[2].split(QLatin1Char(' '));
        bool leftRead = false;
        bool topRead = false;
        // value() gives an empty string for a missing number, so the conversion fails instead of
        // reading past the list.
        const int left = corner.value(0).toInt(&leftRead);
        const int top = corner.value(1).toInt(&topRead);
        if (corner.size() != 2 || !leftRead || !topRead)
            continue;
        DrawnShape shape;
        int row = 0;
        // Advances the outer loop's own index, leaving it on the blank line that ends the block.
        // With left -1 and top 2, a mark in column 2 of row 1 becomes (1, 3).
        for (++i; i < lines.size() && !lines[i].isEmpty(); ++i, ++row)
            for (qsizetype col = 0; col < lines[i].size(); ++col)
                if (lines[i][col] == QLatin1Char('#'))
                    shape.push_back(QPoint(left + static_cast<int>(col), top + row));
        // A later block with the same character and family replaces the earlier one.
        out[{head[0], head[1]}] = std::move(shape);
    }
    return out;
}

QString FormatDrawnShapes(const DrawnShapes &shapes, const QString &comment)
{
    QString out;
    for (const QString &line : comment.split(QLatin1Char('\n')))
        out += QStringLiteral("# ") + line + QLatin1Char('\n');
    for (const auto &[key, shape] : shapes) {
        // The bounds below start from the first point, so an empty shape must be skipped.
        if (shape.empty())
            continue;
        int left = shape.front().x(), right = left, top = shape.front().y(), bottom = top;
        for (const QPoint &p : shape) {
            left = std::min(left, p.x());
            right = std::max(right, p.x());
            top = std::min(top, p.y());
            bottom = std::max(bottom, p.y());
        }
        // Both edges count: x from -1 to 1 gives rows three characters wide.
        std::vector<QString> rows(std::size_t(bottom - top + 1),
                                  QString(right - left + 1, QLatin1Char('.')));
        for (const QPoint &p : shape)
            rows[std::size_t(p.y() - top)][p.x() - left] = QLatin1Char('#');
        // The leading newline makes the blank line that ends the comment or the previous block's
        // rows.
        out += QStringLiteral("\n= %1\t%2\t%3 %4\n").arg(key.first, key.second).arg(left).arg(top);
        for (const QString &row : rows)
            out += row + QLatin1Char('\n');
    }
    return out;
}

const DrawnShapes &KeptDrawnShapes()
{
    static const DrawnShapes shapes = [] {
        // Without them the check would look at drawn characters far less closely: it stops.
        QFile file(pf::test::DrawnShapes());
        if (!file.open(QIODevice::ReadOnly))
            qFatal("The shapes of the drawn characters cannot be read from %s: %s",
                   qPrintable(file.fileName()), qPrintable(file.errorString()));
        return ParseDrawnShapes(QString::fromUtf8(file.readAll()));
    }();
    return shapes;
}
