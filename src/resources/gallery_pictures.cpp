/*
 * Draws the pictures of the lessons in code and hands them out by index. GalleryPicture checks the
 * index, has drawGalleryPicture draw the picture at its first use and keeps it for later calls.
 * drawGalleryPicture picks a drawing function and gives it the size, text and colours of that
 * index. Most of these functions pass a lambda to sketch, which makes the image and the painter,
 * and build the card from shared helpers for frames, wrapped text, formulas, fractions and arrows.
 * The helpers leave their pen, font or brush set on the painter, so each drawing step sets what it
 * needs.
 */
#include "resources/gallery_pictures.h"

#include "platform/fixed_array.h"
#include "platform/fonts.h"
#include "resources/glyph_sheet.h"

#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <array>
#include <cmath>
#include <functional>

namespace
{

// Colours of the cards. The pictures are laid over the lesson window with white transparent, so
// every background that must stay visible is off pure white.
const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kDarkBlue(0, 0, 128);
const QColor kCyan(0, 255, 255);
const QColor kLightCyan(224, 255, 255);
const QColor kRuleCyan(192, 255, 255);
const QColor kLightYellow(255, 255, 192);
const QColor kYellow(255, 255, 0);
const QColor kGrey(128, 128, 128);

QFont arial(double points, bool bold = true)
{
    // The formula helpers below take their small size from pixelSize(), so the font they are given
    // must be sized in pixels. For a font sized in points Qt reports -1, and the exponents would
    // shrink to 1 pixel.
    return pf::MakeFont(QStringLiteral("Arial"), points, bold);
}

QFont times(double points, bool bold = true, bool italic = false)
{
    return pf::MakeFont(QStringLiteral("Times New Roman"), points, bold, italic);
}

// A picture of the given size and background, drawn by draw with crisp (not smoothed) edges.
QImage sketch(int width, int height, const QColor &back,
              const std::function<void(QPainter &)> &draw)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(back);
    QPainter p(&image);
    // Smoothing would blend the edges with the background, and on a white card those pale pixels
    // would not be pure white: they would stay as a fringe when white is made transparent.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    // Runs at once, before sketch returns, so a lambda may use the caller's local values.
    draw(p);
    return image;
}

// Draws a border of the given width just inside the picture's edges, as four filled strips. It
// takes the size in device pixels, so it must be called before the painter is scaled. It leaves
// the painter without pen or brush, so a caller that draws lines next must set a pen first.
void frame(QPainter &p, const QColor &colour, int width)
{
    const QRect r = p.device() ? QRect(0, 0, p.device()->width(), p.device()->height()) : QRect();
    // A pen would add its own outline and make the strips thicker than width.
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRect(0, 0, r.width(), width);
    p.drawRect(0, r.height() - width, r.width(), width);
    p.drawRect(0, 0, width, r.height());
    p.drawRect(r.width() - width, 0, width, r.height());
    p.setBrush(Qt::NoBrush);
}

// ---- Formulas ----------------------------------------------------------------------------------
// A formula is a text in which "^" starts and ends a raised run (an exponent).

double formulaWidth(const QString &text, const QFont &font)
{
    QFont small = font;
    // Exponents have two thirds of the pixel size, rounded down: 20 gives 13. The lower bound of 1
    // is there because Qt does not accept a pixel size of 0.
    small.setPixelSize(std::max(1, font.pixelSize() * 2 / 3));
    const QFontMetrics big(font);
    const QFontMetrics little(small);
    double width = 0;
    bool raised = false;
    // The runs alternate between normal and raised, beginning with normal. "a^m^ = b" gives "a",
    // "m" raised and " = b". A mark at the end, as in "v^2^", leaves an empty last run of no
    // width, and a text without marks is one normal run.
    for (const QString &run : text.split(QLatin1Char('^'))) {
        width += raised ? little.horizontalAdvance(run) : big.horizontalAdvance(run);
        raised = !raised;
    }
    return width;
}

// Draws the formula from x on the baseline y; returns the x after it.
int drawFormula(QPainter &p, int x, int y, const QString &text, const QFont &font,
                const QColor &colour)
{
    QFont small = font;
    small.setPixelSize(std::max(1, font.pixelSize() * 2 / 3));
    const QFontMetrics big(font);
    const QFontMetrics little(small);
    // Exponents rise by two fifths of the ascent of the large font: an ascent of 20 lifts them 8
    // pixels.
    const int lift = big.ascent() * 2 / 5;
    p.setPen(colour);
    bool raised = false;
    for (const QString &run : text.split(QLatin1Char('^'))) {
        p.setFont(raised ? small : font);
        p.drawText(x, raised ? y - lift : y, run);
        x += raised ? little.horizontalAdvance(run) : big.horizontalAdvance(run);
        raised = !raised;
    }
    return x;
}

// Only the horizontal position is centred; y is still the baseline. Half the width is cut to whole
// pixels, so the text can sit a fraction of a pixel to the right of the true centre.
void drawFormulaCentred(QPainter &p, int centreX, int y, const QString &text, const QFont &font,
                        const QColor &colour)
{
    drawFormula(p, centreX - int(formulaWidth(text, font) / 2), y, text, font, colour);
}

// A fraction centred on centreX with its bar at barY; returns its width.
int drawFraction(QPainter &p, int x, int barY, const QString &numerator, const QString &denominator,
                 const QFont &font, const QColor &colour)
{
    const QFontMetrics fm(font);
    // The bar is 6 pixels longer than the wider part, about 3 at each side. With parts 20 and 30
    // wide the width is 36, and the centre of both parts lies 18 to the right of x, which is the
    // left end of the bar.
    const int width =
        int(std::max(formulaWidth(numerator, font), formulaWidth(denominator, font))) + 6;
    const int centre = x + width / 2;
    // The descent keeps the tails of the numerator's letters above the bar, and the ascent below
    // keeps the tops of the denominator clear of it.
    drawFormulaCentred(p, centre, barY - fm.descent() - 2, numerator, font, colour);
    drawFormulaCentred(p, centre, barY + fm.ascent() + 1, denominator, font, colour);
    p.setPen(QPen(colour, 2));
    // The end point of a line is drawn too, hence the - 1: a width of 36 covers x to x + 35.
    p.drawLine(x, barY, x + width - 1, barY);
    return width;
}

// A row of pieces: plain formulas and fractions, laid out from x on the baseline that runs
// through the middle of the fraction bars.
struct Piece {
    QString text;        // a formula, or the numerator of a fraction
    QString denominator; // empty for a plain formula
};

// Adds up the widths by the rules the drawing uses: whole pixels for each piece and 6 more for a
// fraction, as in drawFraction. If that margin changes in one place only, the rows drift off
// centre.
int piecesWidth(const std::vector<Piece> &pieces, const QFont &font)
{
    int width = 0;
    for (const Piece &piece : pieces)
        width += piece.denominator.isEmpty()
                     ? int(formulaWidth(piece.text, font))
                     : int(std::max(formulaWidth(piece.text, font),
                                    formulaWidth(piece.denominator, font))) +
                           6;
    return width;
}

// Lays the pieces out from left to right so that the whole row is centred on centreX. The row is
// neither wrapped nor shrunk, so the caller must choose a font in which it fits the card.
void drawPiecesCentred(QPainter &p, int centreX, int barY, const std::vector<Piece> &pieces,
                       const QFont &font, const QColor &colour)
{
    const QFontMetrics fm(font);
    int x = centreX - piecesWidth(pieces, font) / 2;
    for (const Piece &piece : pieces) {
        // The two helpers report differently: drawFormula returns the x after its text, which
        // replaces x, while drawFraction returns a width, which is added. Plain text gets a
        // baseline about half an ascent below the bar, so that the middle of its letters lies
        // level with the bar.
        if (piece.denominator.isEmpty())
            x = drawFormula(p, x, barY + fm.ascent() / 2 - 2, piece.text, font, colour);
        else
            x += drawFraction(p, x, barY, piece.text, piece.denominator, font, colour);
    }
}

// Flags given by a caller replace the default altogether, so a caller that names its own alignment
// must add Qt::TextWordWrap again if the text is to wrap.
void drawTextBox(QPainter &p, const QRect &box, const QString &text, const QFont &font,
                 const QColor &colour, int flags = Qt::AlignCenter | Qt::TextWordWrap)
{
    p.setPen(colour);
    p.setFont(font);
    p.drawText(box, flags, text);
}

// A filled arrow head at tip, pointing along the direction from -> tip.
void arrowHead(QPainter &p, QPointF from, QPointF tip, double length, double halfWidth,
               const QColor &colour)
{
    const QPointF d = tip - from;
    // The two points must differ: with a distance of 0 the direction below would be a division by
    // zero.
    const double n = std::hypot(d.x(), d.y());
    const QPointF u = d / n;
    // Here u is the direction of the arrow with length 1 and v is u turned by a right angle. For
    // an arrow pointing right, u is (1, 0) and v is (0, 1), so the two back corners lie straight
    // above and below the base point.
    const QPointF v(-u.y(), u.x());
    const QPointF base = tip - u * length;
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(base + v * halfWidth);
    head.lineTo(base - v * halfWidth);
    head.closeSubpath();
    p.fillPath(head, colour);
}

// Draws a shaft with a head whose size follows the line width: width 3 gives a head 18 pixels long
// and 20 across. As in arrowHead, from and tip must not be the same point.
void arrow(QPainter &p, QPointF from, QPointF tip, double width, const QColor &colour)
{
    const QPointF d = tip - from;
    const double n = std::hypot(d.x(), d.y());
    const double headLength = 4 * width + 6;
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
    // The shaft ends 1 pixel inside the head, so no gap shows between them. Drawn as far as the
    // tip, its flat end would blunt the point.
    p.drawLine(from, tip - d / n * (headLength - 1));
    arrowHead(p, from, tip, headLength, 2 * width + 4, colour);
}

// ---- The pictures
// --------------------------------------------------------------------------------

QImage notEqual()
{
    return sketch(134, 49, kWhite, [](QPainter &p) {
        p.setPen(QPen(kRed, 3, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(6, 19, 34, 19);
        p.drawLine(6, 30, 34, 30);
        p.drawLine(27, 8, 13, 41);
        // The line break is in the text itself, since the flags given here leave word wrap out.
        drawTextBox(p, QRect(40, 2, 92, 45), QStringLiteral("is not\nequal to"), arial(11), kRed,
                    Qt::AlignCenter);
    });
}

QImage checkMark()
{
    return sketch(150, 150, kWhite, [](QPainter &p) {
        // The tick is one closed outline filled with red, not a thick line, so its short and long
        // strokes can have slanted ends.
        QPainterPath mark;
        mark.moveTo(18, 78);
        mark.lineTo(38, 60);
        mark.lineTo(62, 92);
        mark.lineTo(124, 18);
        mark.lineTo(136, 32);
        mark.lineTo(62, 130);
        mark.closeSubpath();
        p.fillPath(mark, kRed);
    });
}

QImage useVariables()
{
    return sketch(140, 65, kLightCyan, [](QPainter &p) {
        frame(p, kBlue, 2);
        drawTextBox(p, QRect(4, 3, 132, 59),
                    QStringLiteral("Use variables to represent the quantities."), arial(10), kBlue);
    });
}

// The order of operations as four lines, First ... Last, sized to the card.
QImage orderCard(int width, int height, double points)
{
    return sketch(width, height, kLightYellow, [=](QPainter &p) {
        frame(p, kDarkBlue, 2);
        const QStringList when = {QStringLiteral("First:"), QStringLiteral("Next:"),
                                  QStringLiteral("Next:"), QStringLiteral("Last:")};
        const QStringList what = {QStringLiteral("Brackets"), QStringLiteral("Exponents"),
                                  QStringLiteral("Multiplication and Division"),
                                  QStringLiteral("Addition and Subtraction")};
        // Four equal rows share the height left by 4 pixels at the top and bottom. For the 221 x
        // 88 card a row is 20 pixels high and the second column starts 48 further right; for 310 x
        // 132 these are 31 and 68.
        const int line = (height - 8) / 4;
        const int tab = int(width * 0.22);
        for (int i = 0; i < 4; ++i) {
            const QRect row(6, 4 + i * line, width - 12, line);
            drawTextBox(p, row, when[i], arial(points), kRed, Qt::AlignLeft | Qt::AlignVCenter);
            // Only the left edge moves, so the second column still ends at the right end of the
            // row.
            drawTextBox(p, row.adjusted(tab, 0, 0, 0), what[i], arial(points), kDarkBlue,
                        Qt::AlignLeft | Qt::AlignVCenter);
        }
    });
}

QImage lightBulbFigure()
{
    return sketch(125, 125, kWhite, [](QPainter &p) {
        // The bulb with its rays.
        p.setPen(QPen(kBlack, 2));
        p.setBrush(kYellow);
        p.drawEllipse(QPoint(62, 24), 13, 14);
        p.setBrush(kGrey);
        p.drawRect(56, 37, 12, 7);
        p.setBrush(Qt::NoBrush);
        for (int i = 0; i < 5; ++i) {
            // The five rays stand at 150, 120, 90, 60 and 30 degrees around the bulb's centre (62,
            // 24). The sine is subtracted because y grows downwards. Starting at radius 18, they
            // leave a gap around the bulb, whose radii are 13 and 14.
            const double a = (150 - 30 * i) * M_PI / 180;
            p.drawLine(QPointF(62 + 18 * std::cos(a), 24 - 18 * std::sin(a)),
                       QPointF(62 + 26 * std::cos(a), 24 - 26 * std::sin(a)));
        }
        // The figure: head with a smile, body, arms raised, legs.
        p.setBrush(QColor(255, 224, 192));
        p.drawEllipse(QPoint(62, 64), 12, 12);
        p.setBrush(Qt::NoBrush);
        p.drawPoint(58, 61);
        p.drawPoint(66, 61);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from the right. From 200
        // over 140 degrees the arc runs through the bottom of its ellipse to 340, which makes the
        // smile.
        p.drawArc(QRect(56, 62, 12, 8), 200 * 16, 140 * 16);
        p.drawLine(62, 76, 62, 100);
        p.drawLine(62, 82, 40, 70);
        p.drawLine(62, 82, 84, 70);
        p.drawLine(62, 100, 48, 121);
        p.drawLine(62, 100, 76, 121);
    });
}

QImage exponentRule()
{
    return sketch(119, 59, kLightYellow, [](QPainter &p) {
        frame(p, kDarkBlue, 1);
        // The last raised run holds the whole sum m+n, so both letters and the plus sign stand as
        // one exponent.
        drawFormulaCentred(p, 59, 38, QStringLiteral("a^m^ \u00B7 a^n^ = a^m+n^"), times(15),
                           kDarkBlue);
    });
}

QImage doThisFirst()
{
    return sketch(340, 80, kBlue, [](QPainter &p) {
        const QFont font = arial(24);
        drawTextBox(p, QRect(12, 18, 170, 44), QStringLiteral("3 + 6 \u00D7 2"), font, kWhite,
                    Qt::AlignLeft | Qt::AlignVCenter);
        const QFontMetrics fm(font);
        // The oval is placed by measuring the text, not by fixed numbers, so it surrounds the
        // product in whatever font is really used. This needs the same font as the text and the
        // same left edge, 12.
        const int left = 12 + fm.horizontalAdvance(QStringLiteral("3 + "));
        const int width = fm.horizontalAdvance(QStringLiteral("6 \u00D7 2"));
        p.setPen(QPen(kRed, 3));
        p.drawEllipse(QRect(left - 8, 14, width + 16, 52));
        // The oval reaches 8 pixels past the product and the arrow stops 12 past it, which leaves
        // a gap of 4. The arrow points left as long as that stop lies left of 238.
        arrow(p, QPointF(238, 40), QPointF(left + width + 12, 40), 3, kYellow);
        drawTextBox(p, QRect(240, 10, 96, 60), QStringLiteral("Do this first!"), arial(13),
                    kYellow);
    });
}

QImage orderList(const QColor &back)
{
    return sketch(330, 320, back, [](QPainter &p) {
        frame(p, kDarkBlue, 2);
        drawTextBox(p, QRect(8, 8, 314, 34), QStringLiteral("Order of Operations"), arial(16),
                    kRed);
        const QStringList steps = {
            QStringLiteral("Do the operations inside brackets, from the innermost out."),
            QStringLiteral("Evaluate the exponents."),
            QStringLiteral("Multiply and divide from left to right."),
            QStringLiteral("Add and subtract from left to right.")};
        for (int i = 0; i < 4; ++i) {
            // The rows start 66 pixels apart and are 62 high, so the fourth one covers y 248 to
            // 310 and stays inside the 320-pixel card. A longer step must still fit its row once
            // it wraps.
            const QRect row(12, 50 + i * 66, 306, 62);
            drawTextBox(p, QRect(row.left(), row.top(), 26, row.height()),
                        QString::number(i + 1) + QLatin1Char('.'), arial(13), kDarkBlue,
                        Qt::AlignLeft | Qt::AlignTop);
            // Starting the text 28 pixels in, past the number's 26-pixel column, keeps wrapped
            // lines in line with the first and not under the number.
            drawTextBox(p, row.adjusted(28, 0, 0, 0), steps[i], arial(13), kDarkBlue,
                        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
        }
    });
}

QImage stepCard(int width, int height, const QString &title, const QString &rule)
{
    return sketch(width, height, kCyan, [=](QPainter &p) {
        frame(p, kDarkBlue, 2);
        // The title takes 36 pixels unless the card is low. At height 77 it gets 34, and the rule
        // has the 35 pixels from y 38 to 73; at heights from 97 up the limit of 36 applies.
        const int titleHeight = std::min(36, height / 2 - 4);
        drawTextBox(p, QRect(10, 4, width - 20, titleHeight), title, arial(16), kRed,
                    Qt::AlignLeft | Qt::AlignVCenter);
        drawTextBox(p, QRect(10, 4 + titleHeight, width - 20, height - titleHeight - 8), rule,
                    arial(14), kDarkBlue, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap);
    });
}

QImage properties()
{
    return sketch(491, 189, kLightYellow, [](QPainter &p) {
        frame(p, kDarkBlue, 2);
        const QStringList names = {QStringLiteral("1. Commutative Property of Addition"),
                                   QStringLiteral("2. Distributive Property"),
                                   QStringLiteral("3. Substitution Property")};
        const QStringList rules = {QStringLiteral("a + b = b + a"),
                                   QStringLiteral("a(b + c) = ab + ac"),
                                   QStringLiteral("If a = b, a may take the place of b.")};
        // Each property takes 60 pixels, its name above and its rule indented below. The third
        // rule ends at y 180 of the 189.
        for (int i = 0; i < 3; ++i) {
            drawTextBox(p, QRect(12, 8 + i * 60, 470, 28), names[i], arial(14), kRed,
                        Qt::AlignLeft | Qt::AlignVCenter);
            drawTextBox(p, QRect(40, 34 + i * 60, 440, 26), rules[i], arial(13), kDarkBlue,
                        Qt::AlignLeft | Qt::AlignVCenter);
        }
    });
}

// The width comes from the caller, because the height and the 18-point font are fixed and the row
// of pieces must fit between the borders: the division rule has nine pieces and needs a wider card
// than the multiplication rule with five.
QImage fractionRule(int width, const QString &title, const std::vector<Piece> &pieces)
{
    return sketch(width, 117, kCyan, [=](QPainter &p) {
        frame(p, kDarkBlue, 2);
        drawTextBox(p, QRect(6, 4, width - 12, 24), title, arial(12), kRed);
        drawPiecesCentred(p, width / 2, 72, pieces, times(18), kDarkBlue);
    });
}

QImage upRightArrow()
{
    return sketch(145, 60, kWhite,
                  [](QPainter &p) { arrow(p, QPointF(8, 54), QPointF(138, 6), 5, kRed); });
}

QImage determinant()
{
    return sketch(266, 146, kCyan, [](QPainter &p) {
        frame(p, kDarkBlue, 2);
        drawTextBox(p, QRect(6, 6, 254, 28), QStringLiteral("Value of a Determinant"), arial(13),
                    kRed);
        const QFont font = times(20);
        // The title has left its red pen on the painter, so the bars of the determinant need their
        // own.
        p.setPen(QPen(kDarkBlue, 2));
        p.drawLine(40, 46, 40, 128);
        p.drawLine(108, 46, 108, 128);
        drawFormula(p, 52, 78, QStringLiteral("a"), font, kDarkBlue);
        drawFormula(p, 84, 78, QStringLiteral("b"), font, kDarkBlue);
        drawFormula(p, 52, 116, QStringLiteral("c"), font, kDarkBlue);
        drawFormula(p, 84, 116, QStringLiteral("d"), font, kDarkBlue);
        // The baseline 97 lies midway between those of the two rows, 78 and 116, so the result
        // stands level with the middle of the determinant.
        drawFormula(p, 120, 97, QStringLiteral("= ad \u2212 bc"), font, kDarkBlue);
    });
}

// Two parallel lines l and m crossed by a perpendicular n and a slanted o, with the points A to K
// and the right angles marked; drawn for a 642-pixel width and scaled to the picture's.
QImage geometryFigure(int width, int height)
{
    return sketch(width, height, kWhite, [=](QPainter &p) {
        // All that follows is in the coordinates of the 642 x 301 drawing. Line widths and text
        // shrink with it, so the 514 x 241 version is the same figure at about 0.8 of the size.
        p.scale(width / 642.0, height / 301.0);
        const QFont label = arial(13);
        p.setPen(QPen(kBlack, 2));
        p.drawLine(20, 90, 620, 90);   // l
        p.drawLine(20, 220, 620, 220); // m
        p.drawLine(200, 20, 200, 290); // n
        p.drawLine(330, 20, 530, 290); // o
        // Right angles where n crosses l and m.
        p.setPen(QPen(kBlack, 1));
        // Each mark is a square of 14 pixels above and to the right of the crossing. Two of its
        // sides are drawn here; the lines n and l or m form the others.
        for (int y : {90, 220}) {
            p.drawLine(200, y - 14, 214, y - 14);
            p.drawLine(214, y - 14, 214, y);
        }
        // Gives the x of the slanted line at a height y, from its ends (330, 20) and (530, 290):
        // 200 across for 270 down. At y 90 this is about 381.9, so C lies on the line. If the ends
        // of o change, these numbers must follow.
        const auto slantX = [](double y) { return 330 + (y - 20) * 200.0 / 270.0; };
        struct Point {
            QPointF at;
            const char *name;
        };
        const std::array<Point, 11> points = {{
            {{60, 90}, "A"},
            {{200, 90}, "B"},
            {{slantX(90), 90}, "C"},
            {{580, 90}, "D"},
            {{60, 220}, "E"},
            {{200, 220}, "F"},
            {{slantX(220), 220}, "G"},
            {{590, 220}, "H"},
            {{200, 40}, "I"},
            {{200, 270}, "J"},
            {{slantX(40), 40}, "K"},
        }};
        p.setBrush(kBlack);
        for (const Point &pt : points) {
            p.drawEllipse(pt.at, 3, 3);
            // Points on n are named on its left, clear of the right-angle marks.
            const bool onN = pt.at.x() == 200;
            // The name's box is 20 x 22 and ends 4 pixels above the point. It begins 6 to its
            // right, or on n ends 6 to its left.
            drawTextBox(p, QRectF(pt.at.x() + (onN ? -26 : 6), pt.at.y() - 26, 20, 22).toRect(),
                        QLatin1String(pt.name), label, kBlack,
                        (onN ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignBottom);
        }
        p.setBrush(Qt::NoBrush);
        const QFont lineName = times(15, true, true);
        drawTextBox(p, QRect(624, 78, 18, 24), QStringLiteral("l"), lineName, kBlue);
        drawTextBox(p, QRect(624, 208, 18, 24), QStringLiteral("m"), lineName, kBlue);
        drawTextBox(p, QRect(206, 272, 18, 24), QStringLiteral("n"), lineName, kBlue);
        drawTextBox(p, QRect(534, 270, 18, 24), QStringLiteral("o"), lineName, kBlue);
    });
}

QImage triangleStatement()
{
    return sketch(286, 114, kLightYellow, [](QPainter &p) {
        frame(p, kDarkBlue, 1);
        drawTextBox(p, QRect(8, 6, 270, 102),
                    QStringLiteral("In triangle abc, d and e are points of side ab, and angle "
                                   "acd is congruent to angle bce."),
                    arial(11), kDarkBlue, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap);
    });
}

QImage roundButton(const QString &mark)
{
    return sketch(21, 24, QColor(192, 192, 192), [=](QPainter &p) {
        p.setPen(QPen(kDarkBlue, 1));
        p.setBrush(kBlue);
        // With its 1-pixel outline this circle covers 21 by 21 pixels, the same area as the text
        // box below, so the mark sits in its middle.
        p.drawEllipse(QRect(0, 1, 20, 20));
        drawTextBox(p, QRect(0, 1, 21, 21), mark, arial(10), kWhite);
    });
}

QImage unitNote()
{
    return sketch(434, 293, kLightYellow, [](QPainter &p) {
        frame(p, kRed, 3);
        drawTextBox(p, QRect(12, 10, 410, 40), QStringLiteral("Note"), arial(18), kRed);
        drawTextBox(p, QRect(24, 56, 386, 150),
                    QStringLiteral("The lessons of this unit have no practice problems and no "
                                   "lesson tests. The Unit Test, however, has problems on them."),
                    arial(14), kDarkBlue);
        drawTextBox(p, QRect(12, 216, 410, 60), QStringLiteral("Click CONTINUE to go on."),
                    arial(14), kRed);
    });
}

// A rule of differentiation on light cyan: the heading in blue, the rule in black (with fraction
// bars) under it and, when given, a line of its conditions in italics at the bottom.
QImage derivativeRuleCard(const QString &title, const std::vector<Piece> &rule,
                          const QString &note = {})
{
    const int width = 378;
    const int height = 131;
    return sketch(width, height, kRuleCyan, [=](QPainter &p) {
        drawTextBox(p, QRect(6, 6, width - 12, 26), title, arial(13), kBlue);
        // Without a note the bar lies in the middle of the space under the heading: 34 + 97 / 2
        // gives 82. With a note it moves up to 72, because the note's box begins at y 101.
        const int barY = note.isEmpty() ? 34 + (height - 34) / 2 : 72;
        drawPiecesCentred(p, width / 2, barY, rule, times(18), kBlack);
        if (!note.isEmpty())
            drawTextBox(p, QRect(6, height - 30, width - 12, 24), note, times(14, false, true),
                        kBlack);
    });
}

// A rule card of the product and quotient lessons: a blue heading over the rule in black on
// light cyan, and a line under it saying what u and v are.
QImage ruleCard(int width, int height, const QString &title,
                const std::function<void(QPainter &)> &drawRule)
{
    return sketch(width, height, kLightCyan, [=](QPainter &p) {
        frame(p, kDarkBlue, 2);
        drawTextBox(p, QRect(6, 5, width - 12, 24), title, arial(13), kBlue);
        // The rule is drawn between the title and the closing line, so the callback must keep its
        // drawing clear of both, and must set its own pen and font.
        drawRule(p);
        drawTextBox(p, QRect(6, height - 24, width - 12, 20),
                    QStringLiteral("where u and v are functions of x"), arial(9), kBlack);
    });
}

// d(uv)/dx = u dv/dx + v du/dx
QImage productRuleCard()
{
    return ruleCard(264, 116, QStringLiteral("Derivative of a Product"), [](QPainter &p) {
        // The centre 132 is half the card's width of 264; if the width changes, this number must
        // change with it.
        drawPiecesCentred(p, 132, 58,
                          {{QStringLiteral("d(uv)"), QStringLiteral("dx")},
                           {QStringLiteral(" = u\u00B7"), {}},
                           {QStringLiteral("dv"), QStringLiteral("dx")},
                           {QStringLiteral(" + v\u00B7"), {}},
                           {QStringLiteral("du"), QStringLiteral("dx")}},
                          times(15), kBlack);
    });
}

// d/dx (u/v) = (v du/dx - u dv/dx) / v^2: the numerator is a row of fractions of its own.
QImage quotientRuleCard()
{
    return ruleCard(264, 164, QStringLiteral("Derivative of a Quotient"), [](QPainter &p) {
        const QFont font = times(15);
        const std::vector<Piece> left{{QStringLiteral("d"), QStringLiteral("dx")},
                                      {QStringLiteral("("), {}},
                                      {QStringLiteral("u"), QStringLiteral("v")},
                                      {QStringLiteral(") = "), {}}};
        const std::vector<Piece> numerator{{QStringLiteral("v"), {}},
                                           {QStringLiteral("du"), QStringLiteral("dx")},
                                           {QStringLiteral(" \u2212 u"), {}},
                                           {QStringLiteral("dv"), QStringLiteral("dx")}};
        const int leftWidth = piecesWidth(left, font);
        // The 6 extra pixels let the main bar stand out 3 beyond the numerator at each side, as
        // drawFraction does for a simple fraction.
        const int numeratorWidth = piecesWidth(numerator, font) + 6;
        // The left part and the large fraction are centred as one row. With widths of, say, 80 and
        // 116 the row starts at 132 - 98 = 34, the main bar runs from 114 to 229 and its centre is
        // 172.
        const int x = 132 - (leftWidth + numeratorWidth) / 2;
        const int barY = 88;
        drawPiecesCentred(p, x + leftWidth / 2, barY, left, font, kBlack);
        const int centre = x + leftWidth + numeratorWidth / 2;
        // The small fractions have their own bars 29 pixels above the main one, at y 59, which
        // leaves room for their denominators between the two.
        drawPiecesCentred(p, centre, barY - 29, numerator, font, kBlack);
        p.setPen(QPen(kBlack, 2));
        p.drawLine(x + leftWidth, barY, x + leftWidth + numeratorWidth - 1, barY);
        drawFormulaCentred(p, centre, barY + QFontMetrics(font).ascent() + 2,
                           QStringLiteral("v^2^"), font, kBlack);
    });
}

// An angle: its vertex, the initial side along the x axis and the terminal side, with the arc of
// theta; labels as asked. Drawn for 240 x 180 and scaled.
QImage angleDiagram(int size, const QColor &back, const QColor &initial, const QColor &terminal,
                    bool allLabels)
{
    // A size of 240 gives the full 240 x 180 picture; another size gives a square. At 180 the
    // drawing is squeezed to three quarters of its width and keeps its height, so the angle looks
    // steeper there.
    const int width = size == 240 ? 240 : size;
    const int height = size == 240 ? 180 : size;
    return sketch(width, height, back, [=](QPainter &p) {
        p.scale(width / 240.0, height / 180.0);
        const QPointF vertex(40, 140);
        arrow(p, vertex, QPointF(228, 140), 2, initial);
        arrow(p, vertex, QPointF(170, 24), 2, terminal);
        p.setPen(QPen(kRed, 2));
        // The rectangle is centred on the vertex (40, 140), so the arc has a radius of 30 around
        // it. The terminal side goes 130 right and 116 up, which is about 41.7 degrees, hence the
        // 42. Arc and side are scaled together and still meet in the squeezed picture.
        p.drawArc(QRectF(10, 110, 60, 60), 0, 42 * 16);
        drawTextBox(p, QRect(74, 108, 24, 24), QString(QChar(0x03B8)), times(16), kRed);
        p.setBrush(kBlack);
        p.setPen(kBlack);
        p.drawEllipse(vertex, 3, 3);
        p.setBrush(Qt::NoBrush);
        drawTextBox(p, QRect(4, 148, 80, 24), QStringLiteral("Vertex"), arial(10), kBlack);
        // The other two names take the colours of their sides, so the picture with blue and red
        // sides has matching labels. The vertex and theta are named in either case.
        if (allLabels) {
            drawTextBox(p, QRect(110, 146, 126, 24), QStringLiteral("Initial side"), arial(10),
                        initial);
            drawTextBox(p, QRect(120, 64, 116, 24), QStringLiteral("Terminal side"), arial(10),
                        terminal);
        }
    });
}

// Maps an index to its picture; the sizes and texts given here belong to that index. Some indexes
// share a drawing: 0 and 1 are the same, 4 and 10 differ in size, 8 and 9 in background.
QImage drawGalleryPicture(int index)
{
    switch (index) {
    case 0:
    case 1:
        return notEqual();
    case 2:
        return checkMark();
    case 3:
        return useVariables();
    case 4:
        return orderCard(221, 88, 9);
    case 5:
        return lightBulbFigure();
    case 6:
        return exponentRule();
    case 7:
        return doThisFirst();
    case 8:
        return orderList(kWhite);
    case 9:
        return orderList(kLightYellow);
    case 10:
        return orderCard(310, 132, 13);
    case 11:
        return stepCard(550, 137, QStringLiteral("Step 1: Brackets"),
                        QStringLiteral("Do the operations inside brackets first, working from the "
                                       "innermost brackets out."));
    case 12:
        return stepCard(458, 77, QStringLiteral("Step 2: Exponents"),
                        QStringLiteral("Evaluate the exponents."));
    case 13:
        return stepCard(494, 101, QStringLiteral("Step 3: Multiplication and Division"),
                        QStringLiteral("Multiply and divide from left to right."));
    case 14:
        return stepCard(470, 97, QStringLiteral("Step 4: Addition and Subtraction"),
                        QStringLiteral("Add and subtract from left to right."));
    case 15:
        return properties();
    case 16:
        return fractionRule(229, QStringLiteral("Multiplying Fractions"),
                            {{QStringLiteral("a"), QStringLiteral("b")},
                             {QStringLiteral(" \u00D7 "), {}},
                             {QStringLiteral("c"), QStringLiteral("d")},
                             {QStringLiteral(" = "), {}},
                             {QStringLiteral("ac"), QStringLiteral("bd")}});
    case 17:
        return fractionRule(387, QStringLiteral("Dividing Fractions"),
                            {{QStringLiteral("a"), QStringLiteral("b")},
                             {QStringLiteral(" \u00F7 "), {}},
                             {QStringLiteral("c"), QStringLiteral("d")},
                             {QStringLiteral(" = "), {}},
                             {QStringLiteral("a"), QStringLiteral("b")},
                             {QStringLiteral(" \u00D7 "), {}},
                             {QStringLiteral("d"), QStringLiteral("c")},
                             {QStringLiteral(" = "), {}},
                             {QStringLiteral("ad"), QStringLiteral("bc")}});
    case 18:
        return upRightArrow();
    case 19:
        return SpecialCharGlyphSheet();
    case 20:
        return determinant();
    case 21:
        return geometryFigure(642, 301);
    case 22:
        return geometryFigure(514, 241);
    case 23:
        return triangleStatement();
    case 24:
        return roundButton(QStringLiteral("i"));
    case 25:
        return roundButton(QStringLiteral("?"));
    case 26:
        return unitNote();
    case 27:
        return derivativeRuleCard(QStringLiteral("Derivative of a Monomial"),
                                  {{QStringLiteral("d(ax^n^)"), QStringLiteral("dx")},
                                   {QStringLiteral(" = anx^n\u22121^"), {}}});
    case 28:
        return derivativeRuleCard(QStringLiteral("Derivative of the Sum of Two Monomials"),
                                  {{QStringLiteral("d(u+v)"), QStringLiteral("dx")},
                                   {QStringLiteral(" = "), {}},
                                   {QStringLiteral("du"), QStringLiteral("dx")},
                                   {QStringLiteral(" + "), {}},
                                   {QStringLiteral("dv"), QStringLiteral("dx")}},
                                  QStringLiteral("where u and v are monomials"));
    case 29:
        return productRuleCard();
    case 30:
        return quotientRuleCard();
    case 31:
        return angleDiagram(240, kWhite, kBlack, kBlack, true);
    case 32:
        return angleDiagram(180, kWhite, kBlack, kBlack, false);
    case 33:
        return angleDiagram(240, kLightYellow, kBlue, kRed, true);
    case 34:
    case 35:
        // These two indexes are valid but have no picture, so callers must be ready for a null
        // image.
        return QImage();
    default:
        // No value is returned after this call, so the function relies on it not coming back.
        pf::SubscriptOutOfRange();
    }
}

} // namespace

const QImage &GalleryPicture(int index)
{
    // The arrays are indexed directly by the picture's number, hence the + 1. They live until the
    // program ends, so the returned reference stays good and later calls do not change a picture
    // once drawn.
    static std::array<QImage, kGalleryLast + 1> pictures;
    // A separate flag is needed because a null image is a proper result for 34 and 35; testing the
    // image itself would draw those again at each call.
    static std::array<bool, kGalleryLast + 1> drawn{};
    if (index < kGalleryFirst || index > kGalleryLast)
        pf::SubscriptOutOfRange();
    if (!drawn[index]) {
        pictures[index] = drawGalleryPicture(index);
        drawn[index] = true;
    }
    return pictures[index];
}
