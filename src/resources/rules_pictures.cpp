/*
 * Paints at each call the one hint picture that has content: a heading and a formula on a white
 * image, the formula set piece by piece so that its exponents can be raised.
 */
#include "resources/rules_pictures.h"

#include "platform/fatal.h"
#include "platform/fonts.h"

#include <QPainter>

QImage RulesGalleryPicture(int index)
{
    if (index < 1 || index > 3)
        pf::EndWithMessage(QStringLiteral("Subscript out of range"));
    if (index != 1)
        return QImage();

    QImage picture(120, 60, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(QColor(255, 0, 0));
    painter.setFont(pf::MakeFont(QStringLiteral("Arial"), 12, true));
    painter.drawText(QRect(0, 2, 120, 24), Qt::AlignHCenter | Qt::AlignVCenter,
                     QStringLiteral("Hint 1"));
    painter.drawLine(20, 26, 99, 26);
    painter.setPen(QColor(0, 0, 255));
    painter.setFont(pf::MakeFont(QStringLiteral("Times New Roman"), 11, false, true));
    // The power rule: d/dx x^n = n x^(n-1), the exponents raised and smaller.
    QFont base = pf::MakeFont(QStringLiteral("Times New Roman"), 11, false, true);
    QFont raised = pf::MakeFont(QStringLiteral("Times New Roman"), 7, false, true);
    int x = 12;
    const int baseline = 48;
    // Draws one piece and moves x on by its width in its own font, so the pieces must be drawn
    // from left to right. A negative dy raises the piece: with -6 an exponent sits at y 42, above
    // the baseline at 48.
    auto text = [&](const QString &s, const QFont &font, int dy) {
        painter.setFont(font);
        painter.drawText(x, baseline + dy, s);
        x += QFontMetrics(font).horizontalAdvance(s);
    };
    text(QStringLiteral("d/dx x"), base, 0);
    text(QStringLiteral("n"), raised, -6);
    text(QStringLiteral(" = n x"), base, 0);
    text(QStringLiteral("n\u22121"), raised, -6);
    return picture;
}
