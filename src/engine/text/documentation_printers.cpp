/*
 * Prints text that mixes ordinary characters with symbols or exponents, one character at a time.
 * BoxTextOutSpecials works in any box and keeps its own x, drawing symbols as line figures through
 * Shape; PrintInFontWithExponents works in the lesson window and leans on the box's current
 * position and the shared gPrintX and gPrintY. Both change the box's drawing settings while they
 * run and put them back at the end, so an early return added between would leave them changed.
 */
#include "engine/text/documentation_printers.h"

#include "engine/text/draw_target.h"
#include "engine/text/grid.h"
#include "engine/text/text_state.h"
#include "engine/text/transcript.h"
#include "platform/runtime.h"
#include "platform/surface.h"

#include <cmath>

namespace
{

// The drawing of one special character of BoxTextOutSpecials, in fractions of the width (a) and
// height (b) of "A" from the character's top-left corner.
class Shape
{
  public:
    Shape(pf::PictureBox &box, double x, double y, double cw, double h)
        : box_(box), x_(x), y_(y), cw_(cw), h_(h)
    {
    }
    // A line from (a1, b1) to (a2, b2) and on through the further points.
    void polyline(std::initializer_list<std::pair<double, double>> points)
    {
        // Each point is joined to the one before it, so a figure closes only when its first point
        // is repeated at the end.
        const std::pair<double, double> *last = nullptr;
        for (const auto &p : points) {
            if (last)
                box_.Line(px(last->first), py(last->second), px(p.first), py(p.second));
            last = &p;
        }
    }
    double px(double a) const { return x_ + a * cw_; }
    // b counts downwards from the top of the line while the box's y axis points up, hence the
    // minus: with y = 100 and h = 20, b = 0.75 lies at 85.
    double py(double b) const { return y_ - b * h_; }

  private:
    pf::PictureBox &box_;
    double x_, y_, cw_, h_;
};

void printAt(pf::PictureBox &box, const QString &text, double x, double y)
{
    box.setCurrentX(x);
    box.setCurrentY(y);
    NotePrintedInFont(box, text);
    box.Print(text, true);
}

} // namespace

void BoxTextOutSpecials(pf::PictureBox &box, const QString &s, double &x, double y,
                        std::optional<int32_t> colour, std::optional<double> size)
{
    const int32_t oldColour = box.ForeColor();
    const double oldSize = pf::CInt(box.FontSize());
    const int oldWidth = box.DrawWidth();
    const int oldFillStyle = box.FillStyle();
    if (colour)
        box.setForeColor(*colour);
    if (size)
        box.setFontSize(*size);

    // Measured after the size is set, so the figures grow with a size given by the caller. The
    // height is made positive because py supplies the direction itself.
    const double cw = box.TextWidth(QStringLiteral("A"));
    const double h = std::abs(box.TextHeight(QStringLiteral("A")));
    for (const QChar ch : s) {
        const int code = ch.unicode();
        // Built anew for each character because it keeps a copy of x, which moves on after every
        // one.
        Shape shape(box, x, y, cw, h);
        switch (code) {
        case 127: // Delta: a closed triangle
            box.setDrawWidth(2);
            shape.polyline({{0.55, 0.2}, {0.05, 0.75}, {0.95, 0.75}, {0.55, 0.2}});
            x += 1.1 * cw;
            break;
        case 129: // theta: an O with a bar across
            box.setDrawWidth(2);
            // Printing the O moves the box's position but not x, so the bar is still placed from
            // the character's left edge.
            printAt(box, QStringLiteral("O"), x, y);
            shape.polyline({{0.15, 0.5}, {0.8, 0.5}});
            x += cw;
            break;
        case 133: // radical
            box.setDrawWidth(2);
            shape.polyline({{0.1, 0.4}, {0.3, 0.3}, {0.5, 0.8}, {0.95, 0.1}});
            x += cw;
            break;
        case 216: // degree: a small open circle
            box.setDrawWidth(1);
            // Without this the circle would be filled in whatever style the caller had set; that
            // style is put back straight after the drawing.
            box.setFillStyle(pf::vbFSTransparent);
            box.Circle(shape.px(0.4), shape.py(0.3), 0.2 * cw);
            box.setFillStyle(oldFillStyle);
            x += cw;
            break;
        case 217: // angle
            box.setDrawWidth(2);
            shape.polyline({{0.75, 0.2}, {0, 0.75}, {0.75, 0.75}});
            x += cw;
            break;
        case 249: // pi: two legs under a bar
            box.setDrawWidth(2);
            shape.polyline({{0.35, 0.3}, {0.35, 0.75}});
            shape.polyline({{0.7, 0.3}, {0.7, 0.75}});
            shape.polyline({{0.1, 0.3}, {0.95, 0.3}});
            x += 1.1 * cw;
            break;
        default:
            // Code 145 prints 145 - 143 = 2. The current size is read back from the box, so the
            // digit is 3 points below a size given for this call as well.
            if (code >= 143 && code <= 152) { // a raised digit
                const double full = box.FontSize();
                box.setFontSize(full - 3);
                printAt(box, QString::number(code - 143), x + 0.05 * cw, y);
                box.setFontSize(full);
                x += 0.9 * cw;
            } else {
                printAt(box, QString(ch), x, y);
                x += box.TextWidth(QString(ch));
            }
            // Text leaves the draw width alone, so the reset after the switch is needed only for
            // the drawn figures.
            continue;
        }
        box.setDrawWidth(1);
    }

    box.setDrawWidth(oldWidth);
    if (colour)
        box.setForeColor(oldColour);
    if (size)
        box.setFontSize(oldSize);
}

void PrintInFontWithExponents(QString &s, double row, double col, double yOffset, int32_t colour,
                              const QString &fontName, int16_t bold, int16_t size,
                              const QString &suffix)
{
    pf::PictureBox &panel = LessonPanel();
    const int32_t oldColour = panel.ForeColor();
    const QString oldName = panel.FontName();
    const int16_t oldSize = pf::CInt(panel.FontSize());
    const bool oldBold = panel.FontBold();
    panel.setForeColor(colour);
    panel.setFontName(fontName);
    panel.setFontSize(size);
    panel.setFontBold(bold != 0);

    s.replace(QLatin1Char('~'), QLatin1Char('"'));
    s.replace(QStringLiteral("\\215\\"), QString(QChar(215)));
    s.replace(QStringLiteral("\\255\\"), QString(QChar(255)));
    // s keeps Chr(255) for the width measurement below, and the caller gets it back that way; only
    // this copy has blanks in its place.
    QString printed = s;
    printed.replace(QChar(255), QLatin1Char(' '));

    Locate(row, 1);
    // With cells 16 wide, col = 10 and a text 50 wide, printing starts at 16 * 11 - 50 = 126. The
    // font must already be set for this width to hold. The suffix is not counted, so it takes no
    // part in the alignment.
    const int16_t left = pf::CInt(gCellWidth * (col + 1) - panel.TextWidth(s));
    gPrintX = left;
    panel.setCurrentX(left);
    panel.setCurrentY(gPrintY + yOffset);

    bool inExponent = false;
    for (const QChar ch : printed) {
        // One step serves both size and position: size 20 at y = 100 becomes 16 at 96, and the
        // closing caret undoes both. Carets must come in pairs, or the suffix prints as small as
        // the exponent and the stored gPrintY stays 4 pixels high.
        if (ch == QLatin1Char('^')) {
            inExponent = !inExponent;
            const double step = inExponent ? -4 : 4;
            panel.setFontSize(panel.FontSize() + step);
            panel.setCurrentY(panel.CurrentY() + step);
            continue;
        }
        NotePrintedInFont(panel, QString(ch), inExponent ? PrintedAs::Exponent : PrintedAs::Text);
        panel.Print(QString(ch), true);
    }
    if (!suffix.isEmpty()) {
        NotePrintedInFont(panel, suffix);
        panel.Print(suffix, true);
    }

    gPrintX = pf::CInt(panel.CurrentX());
    // The offset is taken out again so that later printing continues on the unshifted row.
    gPrintY = pf::CInt(panel.CurrentY() - yOffset);
    panel.setForeColor(oldColour);
    panel.setFontName(oldName);
    panel.setFontSize(oldSize);
    panel.setFontBold(oldBold);
}
