/*
 * Draws the warning sign and the pages that explain how to set Windows to 96 DPI.
 * DpiInstructionLines holds the text, already broken into lines, and DpiInstructionsPicture paints
 * those lines one below the other, the first as the heading. An unknown version passes through
 * both as an empty result: no lines, then a null image. The layout has fixed pixel sizes, so
 * changes to the text must keep to the room it gives.
 */
#include "resources/dpi_pictures.h"

#include "platform/fonts.h"

#include <QPainter>
#include <QPainterPath>

QImage WarningSignPicture()
{
    QImage picture(60, 63, QImage::Format_RGB32);
    // The format has no transparency, so the corners around the triangle keep this grey.
    picture.fill(QColor(240, 240, 240));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    triangle.moveTo(30, 3);
    triangle.lineTo(57, 58);
    triangle.lineTo(3, 58);
    triangle.closeSubpath();
    // The pen is centred on the outline and reaches 1.5 pixels beyond it, so the corners stay 3
    // pixels inside the picture to keep the edge whole.
    painter.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(255, 255, 0));
    painter.drawPath(triangle);
    // Without a pen the bar and the dot keep exactly the size of their shapes; the 3-pixel pen of
    // the triangle would thicken both.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    QPainterPath bar;
    // The bar narrows from 6 pixels at the top to 3 at the bottom, and the dot sits under it on
    // the same centre line, x 30.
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
    // Tested before lines.first() is used, which needs a list that is not empty.
    if (lines.isEmpty())
        return QImage();
    QImage picture(616, 250, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(QColor(0, 0, 128));
    // An outline drawn with a 1-pixel pen covers one pixel more than its width and height, so 615
    // by 249 reaches the last column and row of the 616 x 250 picture.
    painter.drawRect(0, 0, 615, 249);

    const QFont heading = pf::MakeFont(QStringLiteral("Arial"), 11, true);
    painter.setFont(heading);
    painter.drawText(QRect(10, 6, 596, 22), Qt::AlignLeft | Qt::AlignVCenter, lines.first());

    const QFont body = pf::MakeFont(QStringLiteral("Courier New"), 8, true);
    painter.setFont(body);
    painter.setPen(Qt::black);
    // Thirteen body lines, as versions 1 and 2 have, take y 32 to 240 of the 250 pixels. A
    // fourteenth would end at 256, past the bottom edge.
    int y = 32;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // There is no word wrap here, so each line must fit the 596 pixels by itself. An empty
        // line draws nothing but still takes its 16 pixels.
        painter.drawText(QRect(10, y, 596, 16), Qt::AlignLeft | Qt::AlignVCenter, lines.at(i));
        y += 16;
    }
    return picture;
}

QStringList DpiInstructionLines(int version)
{
    const QString q = QStringLiteral("\"");
    QStringList steps;
    QString title;
    switch (version) {
    case 1:
        title = QStringLiteral("Windows XP - Steps to Change DPI Setting");
        // In these chains + binds tighter than <<, so the parts joined by + form one line and each
        // << starts the next.
        steps << QStringLiteral("1. Right click on the Desktop, and select ") + q +
                     QStringLiteral("Properties") + q + QStringLiteral(" from the")
              << QStringLiteral("   choices shown.")
              << QStringLiteral("2. In the window that appears, click the ") + q +
                     QStringLiteral("Settings") + q + QStringLiteral(" tab.  Then")
              << QStringLiteral("   click ") + q + QStringLiteral("Advanced") + q +
                     QStringLiteral(".")
              << QStringLiteral("3. Look for ") + q + QStringLiteral("DPI Setting") + q +
                     QStringLiteral(".  Change the DPI setting to Normal size (96 DPI).")
              << QStringLiteral("4. Click ") + q + QStringLiteral("OK") + q +
                     QStringLiteral(".  You should then re-start your PC.");
        break;
    case 2:
        title = QStringLiteral("Windows Vista - Steps to Change DPI Setting");
        steps << QStringLiteral("1. Right click on the Desktop, and select ") + q +
                     QStringLiteral("Personalize") + q + QStringLiteral(" from the")
              << QStringLiteral("   choices shown.")
              << QStringLiteral("2. In the Personalization window, go to the left pane and")
              << QStringLiteral("   click on ") + q + QStringLiteral("Adjust font size (DPI)") + q +
                     QStringLiteral(".")
              << QStringLiteral("3. Click ") + q + QStringLiteral("Default size (96 DPI)") + q +
                     QStringLiteral(".")
              << QStringLiteral("4. Click ") + q + QStringLiteral("OK") + q +
                     QStringLiteral(".  You should then re-start your PC.");
        break;
    case 3:
        title = QStringLiteral("Windows 7 - Steps to Change DPI Setting");
        steps << QStringLiteral("1. Right click on the Desktop, and select ") + q +
                     QStringLiteral("Screen Resolution") + q + QStringLiteral(" from the")
              << QStringLiteral("   choices shown.")
              << QStringLiteral("2. In the window that appears, click the choice that says ") + q +
                     QStringLiteral("Make text")
              << QStringLiteral("   and other items larger or smaller") + q +
                     QStringLiteral(".  Then, click the choice ") + q + QStringLiteral("Smaller") +
                     q + QStringLiteral(",")
              << QStringLiteral("   and then click ") + q + QStringLiteral("Apply") + q +
                     QStringLiteral(".  You should then re-start your PC.");
        break;
    default:
        return {};
    }
    QStringList lines;
    // The title must stay first, because DpiInstructionsPicture draws the first line in the
    // heading font. Adding steps appends its lines one by one.
    lines << title << QString()
          << QStringLiteral("You don't want to be running one of the Orvanta programs when you")
          << QStringLiteral("perform these steps.  You should be looking at the Windows Desktop.")
          << QString() << steps << QString()
          << QStringLiteral("NOTE - After you have re-started your PC,  please try running the")
          << QStringLiteral("       Orvanta program again.  It should run successfully.");
    return lines;
}
