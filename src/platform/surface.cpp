/*
 * Keeps a drawing in memory as large as the widget's client area and paints it on the screen, with
 * coordinates given in a choice of scales. A drawing call turns its units into pixels (PixelX,
 * PixelY), has raster list and widen those pixels, tells the draw observer, applies them to image_
 * and asks for a repaint; paintEvent then just copies the image inside the border. Mouse events go
 * the other way, through UnitX and UnitY. The scale, the pen settings and the current position are
 * shared by these calls, and image() brings the image to the present size before it is used.
 */
#include "platform/surface.h"

#include "platform/fatal.h"
#include "platform/fonts.h"
#include "platform/gdi.h"
#include "platform/runtime.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace pf
{

namespace
{

using raster::PixelList;

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// It does not return, so a setter that calls it leaves its field unchanged and needs no else.
[[noreturn]] void InvalidPropertyValue()
{
    EndWithMessage(QStringLiteral("Invalid property value"));
}

// Twips per unit of the fixed scale modes, horizontally and vertically.
double TwipsPerUnit(int mode, bool vertical)
{
    // Characters are the one mode whose unit differs by direction: 120 twips across, 240 down.
    // vbUser does not come here, as unitsPerPixelX and unitsPerPixelY answer it first.
    switch (mode) {
    case vbTwips:
        return 1.0;
    case vbPoints:
        return 20.0;
    case vbPixels:
        return kTwipsPerPixel;
    case vbCharacters:
        return vertical ? 240.0 : 120.0;
    case vbInches:
        return 1440.0;
    case vbMillimeters:
        return 1440.0 / 25.4;
    case vbCentimeters:
        return 1440.0 / 2.54;
    default:
        return kTwipsPerPixel;
    }
}

QStringList TextLines(const QString &text)
{
    // "\r\n" stands first so that the pair counts as one break and not two. Empty parts are kept:
    // an empty text is one empty line, and "a\n" is two lines.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return text.split(breaks);
}

// Twips to pixels whatever the scale mode, for placing the widget itself; points in the drawing go
// through PixelX and PixelY.
int Pixels(double twips)
{
    return CLng(twips / kTwipsPerPixel);
}

// An angle of an arc in [0, 2 pi).
double NormalAngle(double angle)
{
    // The sign is dropped because in Circle a minus only asks for a line to the centre: -pi/2 is
    // the same direction as pi/2. A full turn becomes 0.
    double a = std::fmod(std::fabs(angle), kTwoPi);
    return a < 0 ? a + kTwoPi : a;
}

} // namespace

PictureBox::PictureBox(QWidget *parent) : QWidget(parent)
{
    // Qt does not erase the background before paintEvent, which therefore has to cover the border
    // and the client area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A picture shows no focus, so neither Tab nor a click gives it one: the focus stays on the
    // controls that show it. (Keys reach a picture only when a caller gives it the focus.)
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, Qt would report moves only while a button is down, and mouseMove would
    // never come with button code 0.
    setMouseTracking(true);
    // The font is made from the fields' initial values here, so that text can be measured or
    // printed before any font setter is called.
    rebuildFont();
    syncImageSize();
}

// --- Colours and pen --------------------------------------------------------------------------

void PictureBox::setBackColor(int32_t colour)
{
    // The colour is stored first, since both calls below fill with it. Setting it wipes the
    // drawing, but unlike Cls it leaves the current position alone.
    backColor_ = colour;
    syncImageSize();
    clearDrawing();
    update();
}

// The style counts for the inside of LineBox's outlined boxes and of circles; a box drawn with
// `filled` takes the pen's colour whatever the style.
void PictureBox::setFillStyle(int style)
{
    if (style != vbFSSolid && style != vbFSTransparent)
        InvalidPropertyValue();
    fillStyle_ = style;
}

void PictureBox::setDrawWidth(int pixels)
{
    if (pixels < 1)
        InvalidPropertyValue();
    drawWidth_ = pixels;
}

void PictureBox::setDrawMode(int mode)
{
    if (mode < 1 || mode > 16)
        InvalidPropertyValue();
    drawMode_ = mode;
}

int32_t PictureBox::penColour(std::optional<int32_t> colour) const
{
    return colour.value_or(foreColor_);
}

// --- Font and text ----------------------------------------------------------------------------

void PictureBox::setFontName(const QString &name)
{
    fontName_ = name;
    rebuildFont();
}

void PictureBox::setFontSize(double points)
{
    // Written as a negation so that NaN is refused too; "points <= 0" would let it through.
    if (!(points > 0))
        InvalidPropertyValue();
    fontSize_ = points;
    rebuildFont();
}

void PictureBox::setFontBold(bool bold)
{
    fontBold_ = bold;
    rebuildFont();
}

void PictureBox::setFontItalic(bool italic)
{
    fontItalic_ = italic;
    rebuildFont();
}

void PictureBox::setFontUnderline(bool underline)
{
    fontUnderline_ = underline;
    rebuildFont();
}

void PictureBox::setFontStrikethru(bool strikethru)
{
    fontStrikethru_ = strikethru;
    rebuildFont();
}

// Each font setter ends here, so textFont_ always matches the fields and measuring and drawing use
// the same font. Underline and strikeout are put on afterwards because MakeFont is not given them.
void PictureBox::rebuildFont()
{
    textFont_ = DrawingFont(MakeFont(fontName_, fontSize_, fontBold_, fontItalic_));
    textFont_.setUnderline(fontUnderline_);
    textFont_.setStrikeOut(fontStrikethru_);
}

double PictureBox::TextWidth(const QString &text) const
{
    // The lines pass through GlyphText just as in drawTextAt, so what is measured is what is
    // drawn. The widest line counts: with a user scale 100 wide over 200 pixels, a line of 40
    // pixels gives 20.
    const QFontMetrics metrics(MetricsFont(textFont_));
    int widest = 0;
    for (const QString &line : TextLines(text))
        widest = std::max(widest, metrics.horizontalAdvance(GlyphText(line, fontName_)));
    return widest * unitsPerPixelX();
}

double PictureBox::TextHeight(const QString &text) const
{
    // Empty lines count, so the height of an empty text is that of one line, which Print uses as
    // its step. On a scale that runs upwards the result is negative, and adding it still moves
    // down the screen.
    const QFontMetrics metrics(MetricsFont(textFont_));
    return double(TextLines(text).size()) * metrics.height() * unitsPerPixelY();
}

void PictureBox::drawTextAt(int x, int y, const QString &text)
{
    raster::DrawText(image(), x, y, GlyphText(text, fontName_), textFont_, foreColor_);
}

void PictureBox::Print(const QString &text, bool stayOnLine)
{
    // Lines after the first start at the scale's left edge, not under the first one's start. With
    // stayOnLine, "ab\ncd" leaves the current position right behind "cd"; without it, at the left
    // edge one line further down.
    const QStringList lines = TextLines(text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        drawTextAt(PixelX(currentX_), PixelY(currentY_), lines[i]);
        if (stayOnLine && i == lines.size() - 1) {
            currentX_ += TextWidth(lines[i]);
        } else {
            currentX_ = ScaleLeft();
            currentY_ += TextHeight(QString());
        }
    }
    update();
}

// --- Drawing ----------------------------------------------------------------------------------

void PictureBox::clearDrawing()
{
    // The image is null while the client area is empty, and there is nothing to fill.
    if (image_.isNull())
        return;
    image_.fill(ToQRgb(backColor_));
    if (!picture_.isNull())
        BitBlt(image_, 0, 0, picture_.width(), picture_.height(), picture_, 0, 0, SRCCOPY);
}

void PictureBox::Cls()
{
    // The size is settled first so that the whole client area is cleared. The current position
    // goes to the scale's origin, which need not be 0 in a user scale, and the signal comes last,
    // when the drawing is already blank.
    syncImageSize();
    clearDrawing();
    currentX_ = ScaleLeft();
    currentY_ = ScaleTop();
    update();
    Q_EMIT cleared();
}

void PictureBox::PSet(double x, double y, std::optional<int32_t> colour)
{
    const PixelList dot{QPoint(PixelX(x), PixelY(y))};
    const PixelList pen = raster::WidenPen(dot, drawWidth_);
    // The observer is told before the pixels change, here as in Line, LineBox and Circle.
    tellDrawn(pen, penColour(colour));
    raster::Apply(image(), pen, penColour(colour), drawMode_);
    currentX_ = x;
    currentY_ = y;
    update();
}

int32_t PictureBox::Point(double x, double y) const
{
    // Even this const call may resize the image first. A point outside it gives -1, and so does
    // any point while the image is empty.
    const QImage &drawing = image();
    const QPoint p(PixelX(x), PixelY(y));
    if (!drawing.rect().contains(p))
        return -1;
    return FromQRgb(drawing.pixel(p));
}

void PictureBox::Line(double x1, double y1, double x2, double y2, std::optional<int32_t> colour)
{
    QImage &drawing = image();
    // The clip is wider than the image by the pen's width, because a line running just outside the
    // edge can still put ink inside when the pen is wide.
    const QRect clip = drawing.rect().adjusted(-drawWidth_, -drawWidth_, drawWidth_, drawWidth_);
    // A wide pen has round ends that cover both end points; a one-pixel line stops short of B.
    const PixelList line = raster::LinePixels(QPoint(PixelX(x1), PixelY(y1)),
                                              QPoint(PixelX(x2), PixelY(y2)), drawWidth_ > 1, clip);
    const PixelList pen = raster::WidenPen(line, drawWidth_);
    tellDrawn(pen, penColour(colour));
    raster::Apply(drawing, pen, penColour(colour), drawMode_);
    // The end becomes the current position even where it lies outside the image.
    currentX_ = x2;
    currentY_ = y2;
    update();
}

void PictureBox::LineBox(double x1, double y1, double x2, double y2, std::optional<int32_t> colour,
                         bool filled)
{
    QImage &drawing = image();
    // The corners may come in any order, but the current position below becomes the second one as
    // given. All four edges are inclusive.
    const int left = std::min(PixelX(x1), PixelX(x2));
    const int right = std::max(PixelX(x1), PixelX(x2));
    const int top = std::min(PixelY(y1), PixelY(y2));
    const int bottom = std::max(PixelY(y1), PixelY(y2));
    const int32_t pen = penColour(colour);
    currentX_ = x2;
    currentY_ = y2;
    // The filled form has no outline of its own: the pen's colour covers the edges too, and draw
    // width and fill style do not matter.
    if (filled) {
        tellFilled(left, top, right, bottom, pen);
        raster::FillBox(drawing, left, top, right, bottom, pen, drawMode_);
        update();
        return;
    }
    // The fill stays inside the outline and needs at least one pixel there: edges 10 and 12 leave
    // column 11, edges 10 and 11 leave none.
    if (fillStyle_ == vbFSSolid && right - left >= 2 && bottom - top >= 2) {
        tellFilled(left + 1, top + 1, right - 1, bottom - 1, fillColor_);
        raster::FillBox(drawing, left + 1, top + 1, right - 1, bottom - 1, fillColor_, drawMode_);
    }
    // Only the part of the outline near the image is listed.
    const QRect clip = drawing.rect().adjusted(-drawWidth_, -drawWidth_, drawWidth_, drawWidth_);
    PixelList outline;
    for (int x = std::max(left, clip.left()); x <= std::min(right, clip.right()); ++x) {
        outline.emplace_back(x, top);
        outline.emplace_back(x, bottom);
    }
    for (int y = std::max(top, clip.top()); y <= std::min(bottom, clip.bottom()); ++y) {
        outline.emplace_back(left, y);
        outline.emplace_back(right, y);
    }
    // The loops limit only the direction they run in. A top edge far above the image, say, is
    // still in the list and goes out here.
    std::erase_if(outline, [&](const QPoint &p) { return !clip.contains(p); });
    const PixelList edge = raster::WidenPen(outline, drawWidth_);
    tellDrawn(edge, pen);
    raster::Apply(drawing, edge, pen, drawMode_);
    update();
}

void PictureBox::Circle(double x, double y, double radius, std::optional<int32_t> colour,
                        std::optional<double> start, std::optional<double> end, double aspect)
{
    QImage &drawing = image();
    const QPoint centre(PixelX(x), PixelY(y));
    // The radius is measured in horizontal units and belongs to the longer axis.
    const double r = std::fabs(radius / unitsPerPixelX());
    // An aspect up to 1 shortens the height, a larger one the width: with r = 100, 0.5 gives rx
    // 100 and ry 50, and 2 gives rx 50 and ry 100. Dividing only when it is above 1 also keeps an
    // aspect of 0 from being a divisor.
    const double a = std::fabs(aspect);
    const int rx = CLng(a <= 1.0 ? r : r / a);
    const int ry = CLng(a <= 1.0 ? r * a : r);
    currentX_ = x;
    currentY_ = y;

    // One angle is enough to make an arc: a missing start is 0, and a missing end is a full turn,
    // which NormalAngle makes 0. So 0 to 2 pi comes out as equal ends and counts as whole. A pie,
    // which can be filled, needs both angles negative.
    const bool arc = start.has_value() || end.has_value();
    const double from = arc ? NormalAngle(start.value_or(0.0)) : 0.0;
    const double to = arc ? NormalAngle(end.value_or(kTwoPi)) : 0.0;
    const bool whole = from == to; // an arc that ends where it starts goes all the way round
    const bool pie = arc && start.value_or(0.0) < 0 && end.value_or(0.0) < 0;
    auto onArc = [&](const QPoint &p) {
        if (whole)
            return true;
        // The angle is taken as if the ellipse were a circle: dx is weighted by ry and dy by rx,
        // and dy is turned round because pixel rows grow downwards. With rx 100 and ry 50, the
        // point 50 right and 25 up gives 2500 and 2500, so pi/4. The floor of 1 keeps a flat
        // ellipse from losing a direction.
        const double dx = p.x() - centre.x();
        const double dy = centre.y() - p.y();
        double t = std::atan2(dy * std::max(rx, 1), dx * std::max(ry, 1));
        if (t < 0)
            t += kTwoPi;
        // An arc may pass through angle 0: from 3 pi/2 to pi/2 it holds what is at or after the
        // one or at or before the other.
        return from <= to ? (t >= from && t <= to) : (t >= from || t <= to);
    };

    // The whole outline of the rows in view, so that each row's span is known for the fill.
    const QRect rows(centre.x() - rx - 1, -drawWidth_, 2 * rx + 3,
                     drawing.height() + 2 * drawWidth_);
    const PixelList ring = raster::EllipsePixels(centre, rx, ry, rows);

    // The loop relies on the ring being ordered by row and, within a row, by rising x. An open arc
    // is not filled.
    if (fillStyle_ == vbFSSolid && (!arc || whole || pie)) {
        PixelList inside;
        for (size_t i = 0; i < ring.size();) {
            size_t j = i;
            while (j + 1 < ring.size() && ring[j + 1].y() == ring[i].y())
                ++j;
            // Between the two runs of outline pixels of this row.
            size_t leftEnd = i;
            while (leftEnd < j && ring[leftEnd + 1].x() == ring[leftEnd].x() + 1)
                ++leftEnd;
            // A row with outline pixels at 3, 4, 5, 20 and 21 is filled from 6 to 19. A single
            // unbroken run, as at the top of a circle, makes rightStart meet leftEnd, and nothing
            // is filled.
            size_t rightStart = j;
            while (rightStart > leftEnd && ring[rightStart - 1].x() == ring[rightStart].x() - 1)
                --rightStart;
            const int yRow = ring[i].y();
            // Cut to the image's columns, so that a huge circle costs no more than the visible
            // part of each row.
            const int fromX = std::max(ring[leftEnd].x() + 1, 0);
            const int toX = std::min(ring[rightStart].x() - 1, drawing.width() - 1);
            for (int px = fromX; px <= toX && rightStart > leftEnd; ++px) {
                const QPoint p(px, yRow);
                if (onArc(p))
                    inside.push_back(p);
            }
            i = j + 1;
        }
        // The observer comes first because the next line moves the list away. The fill goes down
        // before the outline, so that the outline lies over it.
        tellDrawn(inside, fillColor_);
        raster::Apply(drawing, std::move(inside), fillColor_, drawMode_);
    }

    PixelList outline;
    for (const QPoint &p : ring) {
        if (onArc(p))
            outline.push_back(p);
    }
    const QRect clip = drawing.rect().adjusted(-drawWidth_, -drawWidth_, drawWidth_, drawWidth_);
    // A negative angle draws a line from the centre to the rim, even if the other angle is
    // positive or missing. -pi/2 gives the line straight up.
    for (const std::optional<double> &angle : {start, end}) {
        if (!angle || *angle >= 0)
            continue;
        const double t = NormalAngle(*angle);
        const QPoint rim(centre.x() + CLng(rx * std::cos(t)), centre.y() - CLng(ry * std::sin(t)));
        const PixelList spoke = raster::LinePixels(centre, rim, true, clip);
        // The lines join the outline's list, so that all of it is widened and applied in one go.
        outline.insert(outline.end(), spoke.begin(), spoke.end());
    }
    const PixelList ringPen = raster::WidenPen(outline, drawWidth_);
    tellDrawn(ringPen, penColour(colour));
    raster::Apply(drawing, ringPen, penColour(colour), drawMode_);
    update();
}

namespace
{
// One observer serves all the picture boxes; null means that nobody listens.
PictureBox::DrawObserver gDrawObserver = nullptr;
}

void PictureBox::setDrawObserver(DrawObserver observer)
{
    gDrawObserver = observer;
}

void PictureBox::tellDrawn(const std::vector<QPoint> &pixels, int32_t colour)
{
    // Checked before the list is built, so that drawing without an observer pays nothing for it.
    if (gDrawObserver == nullptr || pixels.empty())
        return;
    // Each pixel is told as a rectangle of its own, with false as the last argument; tellFilled
    // sends one whole box with true.
    std::vector<QRect> rects;
    rects.reserve(pixels.size());
    for (const QPoint &p : pixels)
        rects.emplace_back(p, QSize(1, 1));
    gDrawObserver(*this, rects, colour, false);
}

void PictureBox::tellFilled(int left, int top, int right, int bottom, int32_t colour)
{
    // QRect made from two points includes both, which fits the inclusive edges LineBox passes.
    if (gDrawObserver != nullptr)
        gDrawObserver(*this, {QRect(QPoint(left, top), QPoint(right, bottom))}, colour, true);
}

void PictureBox::Refresh()
{
    // repaint() draws at once, where the update() of the drawing methods waits for the event loop.
    if (isVisible())
        repaint();
}

// --- Scale ------------------------------------------------------------------------------------

void PictureBox::setScaleMode(int mode)
{
    if (mode < vbUser || mode > vbCentimeters)
        InvalidPropertyValue();
    if (mode == vbUser && scaleMode_ != vbUser) {
        // A user scale starts from the scale in force.
        const double left = ScaleLeft();
        const double top = ScaleTop();
        const double w = ScaleWidth();
        const double h = ScaleHeight();
        userLeft_ = left;
        userTop_ = top;
        // A user width or height is never left at 0, as PixelX and PixelY would then divide by
        // zero. An empty client area therefore starts with 1.
        userWidth_ = w != 0 ? w : 1;
        userHeight_ = h != 0 ? h : 1;
    }
    // Changed last: once the mode is vbUser, the getters above would answer from the user fields
    // instead of the scale being left.
    scaleMode_ = mode;
}

void PictureBox::Scale(double x1, double y1, double x2, double y2)
{
    // Equal edges would make a unit of size zero, but reversed ones are allowed. Scale(0, 100,
    // 200, 0) has y grow upwards: over 50 pixels a pixel is -2 units, so y = 100 is row 0 and y =
    // 0 is row 50.
    if (x1 == x2 || y1 == y2)
        InvalidPropertyValue();
    scaleMode_ = vbUser;
    userLeft_ = x1;
    userTop_ = y1;
    userWidth_ = x2 - x1;
    userHeight_ = y2 - y1;
}

double PictureBox::ScaleLeft() const
{
    return scaleMode_ == vbUser ? userLeft_ : 0.0;
}
double PictureBox::ScaleTop() const
{
    return scaleMode_ == vbUser ? userTop_ : 0.0;
}

double PictureBox::ScaleWidth() const
{
    // A user width stays the same when the widget is resized; in the other modes it follows the
    // client area.
    return scaleMode_ == vbUser ? userWidth_ : clientWidth() * unitsPerPixelX();
}

double PictureBox::ScaleHeight() const
{
    return scaleMode_ == vbUser ? userHeight_ : clientHeight() * unitsPerPixelY();
}

void PictureBox::setScaleLeft(double value)
{
    // The mode comes first: a switch from a fixed mode fills all four user fields from the scale
    // in force and would overwrite the new value. The other three setters keep this order too.
    setScaleMode(vbUser);
    userLeft_ = value;
}

void PictureBox::setScaleTop(double value)
{
    setScaleMode(vbUser);
    userTop_ = value;
}

void PictureBox::setScaleWidth(double value)
{
    if (value == 0)
        InvalidPropertyValue();
    setScaleMode(vbUser);
    userWidth_ = value;
}

void PictureBox::setScaleHeight(double value)
{
    if (value == 0)
        InvalidPropertyValue();
    setScaleMode(vbUser);
    userHeight_ = value;
}

double PictureBox::unitsPerPixelX() const
{
    // A user scale is stretched over the client area, so resizing changes how large a unit is
    // drawn. The floor of 1 avoids a division by zero when there is no client area.
    if (scaleMode_ == vbUser)
        return userWidth_ / std::max(clientWidth(), 1);
    return kTwipsPerPixel / TwipsPerUnit(scaleMode_, false);
}

double PictureBox::unitsPerPixelY() const
{
    if (scaleMode_ == vbUser)
        return userHeight_ / std::max(clientHeight(), 1);
    return kTwipsPerPixel / TwipsPerUnit(scaleMode_, true);
}

int PictureBox::PixelX(double x) const
{
    // With a left edge of 100 and a width of 200 over 400 pixels, a pixel is 0.5 units and x = 150
    // is pixel 100. UnitX is the way back.
    return CLng((x - ScaleLeft()) / unitsPerPixelX());
}
int PictureBox::PixelY(double y) const
{
    return CLng((y - ScaleTop()) / unitsPerPixelY());
}
double PictureBox::UnitX(int pixelX) const
{
    return ScaleLeft() + pixelX * unitsPerPixelX();
}
double PictureBox::UnitY(int pixelY) const
{
    return ScaleTop() + pixelY * unitsPerPixelY();
}

// --- Appearance, picture and placement --------------------------------------------------------

void PictureBox::setBorderStyle(int style)
{
    if (style != 0 && style != 1)
        InvalidPropertyValue();
    borderStyle_ = style;
    // The border takes its room from the client area, so the image changes size with it.
    syncImageSize();
    update();
}

void PictureBox::setAutoSize(bool autoSize)
{
    autoSize_ = autoSize;
    if (autoSize_ && !picture_.isNull()) {
        // Both borders are added, so that the client area comes out exactly as large as the
        // picture.
        const int border = borderStyle_ ? 2 * kBorderPixels : 0;
        resize(picture_.width() + border, picture_.height() + border);
        // Qt puts off the resize event of a widget not yet shown, so the image is not left to wait
        // for it.
        syncImageSize();
    }
}

void PictureBox::setPicture(const QImage &picture)
{
    picture_ = picture.isNull() ? QImage() : picture.convertToFormat(raster::kFormat);
    // Called with the value it already has, for its effect: the widget takes the new picture's
    // size before the drawing is cleared.
    setAutoSize(autoSize_);
    syncImageSize();
    clearDrawing();
    update();
}

void PictureBox::Move(double left, std::optional<double> top, std::optional<double> width,
                      std::optional<double> height)
{
    // The measures are twips in every scale mode, and an omitted one keeps its present value.
    setGeometry(Pixels(left), top ? Pixels(*top) : y(), width ? Pixels(*width) : this->width(),
                height ? Pixels(*height) : this->height());
    syncImageSize();
}

bool PictureBox::Visible() const
{
    // Asked relative to the parent, so a picture that is not hidden itself counts as visible even
    // before its window is shown.
    return parentWidget() ? isVisibleTo(parentWidget()) : isVisible();
}

int PictureBox::clientWidth() const
{
    return std::max(0, width() - (borderStyle_ ? 2 * kBorderPixels : 0));
}

int PictureBox::clientHeight() const
{
    return std::max(0, height() - (borderStyle_ ? 2 * kBorderPixels : 0));
}

QImage &PictureBox::image()
{
    syncImageSize();
    return image_;
}

const QImage &PictureBox::image() const
{
    syncImageSize();
    return image_;
}

void PictureBox::syncImageSize() const
{
    // Const, so that reading can bring the image up to date too. Shrinking loses what is cut off
    // for good, and an empty client area leaves a null image and so drops the whole drawing.
    const QSize size(clientWidth(), clientHeight());
    if (image_.size() == size && !(image_.isNull() && !size.isEmpty()))
        return;
    // The drawing keeps its top-left part; new room shows the back colour (and the picture).
    QImage grown(size, raster::kFormat);
    if (!grown.isNull()) {
        // Back colour, picture, old drawing, in this order: each covers the one before, so that
        // what was drawn over the picture stays.
        grown.fill(ToQRgb(backColor_));
        if (!picture_.isNull())
            BitBlt(grown, 0, 0, picture_.width(), picture_.height(), picture_, 0, 0, SRCCOPY);
        if (!image_.isNull())
            BitBlt(grown, 0, 0, image_.width(), image_.height(), image_, 0, 0, SRCCOPY);
    }
    image_ = grown;
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int b = borderStyle_ ? kBorderPixels : 0;
    if (b) {
        // A sunken edge: dark above and to the left, light below and to the right.
        const int w = width();
        const int h = height();
        painter.fillRect(0, 0, w, 1, QColor(160, 160, 160));
        painter.fillRect(0, 0, 1, h, QColor(160, 160, 160));
        // The light edges come after the dark ones and so take the corners they share, in both
        // rings.
        painter.fillRect(0, h - 1, w, 1, QColor(255, 255, 255));
        painter.fillRect(w - 1, 0, 1, h, QColor(255, 255, 255));
        painter.fillRect(1, 1, w - 2, 1, QColor(105, 105, 105));
        painter.fillRect(1, 1, 1, h - 2, QColor(105, 105, 105));
        painter.fillRect(1, h - 2, w - 2, 1, QColor(227, 227, 227));
        painter.fillRect(w - 2, 1, 1, h - 2, QColor(227, 227, 227));
    }
    painter.drawImage(b, b, image());
}

void PictureBox::resizeEvent(QResizeEvent *event)
{
    syncImageSize();
    QWidget::resizeEvent(event);
}

// --- Mouse and keys ---------------------------------------------------------------------------

namespace
{

int ButtonCode(Qt::MouseButtons buttons)
{
    // Each button is a value of its own in the sum, so a move with two buttons down reports both;
    // none gives 0.
    int code = 0;
    if (buttons & Qt::LeftButton)
        code |= vbLeftButton;
    if (buttons & Qt::RightButton)
        code |= vbRightButton;
    if (buttons & Qt::MiddleButton)
        code |= vbMiddleButton;
    return code;
}

} // namespace

void PictureBox::emitMouse(QMouseEvent *event, int which)
{
    // Positions count from inside the border, so one on the border or dragged outside can lie
    // beyond the scale's edges.
    const int b = borderStyle_ ? kBorderPixels : 0;
    const QPoint p = event->position().toPoint() - QPoint(b, b);
    const double ux = UnitX(p.x());
    const double uy = UnitY(p.y());
    switch (which) {
    case 0:
        Q_EMIT mouseDown(ButtonCode(event->button()), ux, uy);
        break;
    case 1:
        Q_EMIT mouseUp(ButtonCode(event->button()), ux, uy);
        break;
    default:
        // A move has no button of its own, so the buttons held down are sent; a press or release
        // sends the one that changed.
        Q_EMIT mouseMove(ButtonCode(event->buttons()), ux, uy);
        break;
    }
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        pressInside_ = true;
    emitMouse(event, 0);
}

void PictureBox::mouseReleaseEvent(QMouseEvent *event)
{
    emitMouse(event, 1);
    // A click needs the left button pressed here and let go within the widget, border included,
    // and follows the mouseUp. The mark is cleared even when the release is outside.
    if (event->button() == Qt::LeftButton && pressInside_) {
        pressInside_ = false;
        if (rect().contains(event->position().toPoint())) {
            const int b = borderStyle_ ? kBorderPixels : 0;
            const QPoint p = event->position().toPoint() - QPoint(b, b);
            Q_EMIT clicked(UnitX(p.x()), UnitY(p.y()));
        }
    }
}

void PictureBox::mouseMoveEvent(QMouseEvent *event)
{
    emitMouse(event, 2);
}

void PictureBox::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    // Keys without text, such as the arrows, go on to QWidget's own handling. Of the others the
    // first UTF-16 unit is sent.
    if (text.isEmpty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    Q_EMIT keyPress(text.at(0).unicode());
}

} // namespace pf
