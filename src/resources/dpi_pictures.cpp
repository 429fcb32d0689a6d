#include "resources/dpi_pictures.h"

#include "platform/fonts.h"
#include "shell/frm_dpi_alert.h"

#include <QPainter>
#include <QPainterPath>

QImage WarningSignPicture()
{
    QImage picture(60, 63, QImage::Format_RGB32);
    picture.fill(QColor(240, 240, 240));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    triangle.moveTo(30, 3);
    triangle.lineTo(57, 58);
    triangle.lineTo(3, 58);
    triangle.closeSubpath();
    painter.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(255, 255, 0));
    painter.drawPath(triangle);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    QPainterPath bar;
    bar.moveTo(27, 20);
    bar.lineTo(33, 20);
    bar.lineTo(31.5, 42);
    bar.lineTo(28.5, 42);
    bar.closeSubpath();
    painter.drawPath(bar);
    painter.drawEllipse(QPointF(30, 49), 3.2, 3.2);
    return picture;
}

QImage DpiInstructionsPicture(int version)
{
    const QStringList lines = DpiInstructionLines(version);
    if (lines.isEmpty())
        return QImage();
    QImage picture(616, 250, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(QColor(0, 0, 128));
    painter.drawRect(0, 0, 615, 249);

    const QFont heading = pf::MakeFont(QStringLiteral("Arial"), 11, true);
    painter.setFont(heading);
    painter.drawText(QRect(10, 6, 596, 22), Qt::AlignLeft | Qt::AlignVCenter, lines.first());

    const QFont body = pf::MakeFont(QStringLiteral("Courier New"), 8, true);
    painter.setFont(body);
    painter.setPen(Qt::black);
    int y = 32;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        painter.drawText(QRect(10, y, 596, 16), Qt::AlignLeft | Qt::AlignVCenter, lines.at(i));
        y += 16;
    }
    return picture;
}
