#pragma once
// The picture box: a widget whose drawing persists in an image and is copied to the screen when
// the widget paints. It keeps the drawing state of the toolkit the program was written for:
// back, fore and fill colours, pen width and mode, a print position and font, and a scale that
// maps the program's coordinates to pixels (pixels unless told otherwise). Every conversion of a
// coordinate to a pixel rounds to the nearest pixel, a half to the even neighbour.
//
// Positions and sizes of the widget itself are in twips, 15 to a pixel, as the forms use them.

#include "platform/colors.h"
#include "platform/forms.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

namespace pf
{

// Mouse buttons as the mouse signals report them.
inline constexpr int vbLeftButton = 1;
inline constexpr int vbRightButton = 2;
inline constexpr int vbMiddleButton = 4;

// Scale modes.
inline constexpr int vbUser = 0;
inline constexpr int vbTwips = 1;
inline constexpr int vbPoints = 2;
inline constexpr int vbPixels = 3;
inline constexpr int vbCharacters = 4;
inline constexpr int vbInches = 5;
inline constexpr int vbMillimeters = 6;
inline constexpr int vbCentimeters = 7;

// Fill styles: the interior of boxes and circles is painted in FillColor, or left alone.
inline constexpr int vbFSSolid = 0;
inline constexpr int vbFSTransparent = 1;

class PictureBox : public QWidget
{
    Q_OBJECT

  public:
    explicit PictureBox(QWidget *parent = nullptr);

    // --- Colours and pen -------------------------------------------------------------------
    int32_t BackColor() const { return backColor_; }
    void setBackColor(int32_t colour); // also clears the drawing to the new colour
    int32_t ForeColor() const { return foreColor_; }
    void setForeColor(int32_t colour) { foreColor_ = colour; }
    int32_t FillColor() const { return fillColor_; }
    void setFillColor(int32_t colour) { fillColor_ = colour; }
    int FillStyle() const { return fillStyle_; }
    void setFillStyle(int style); // vbFSSolid or vbFSTransparent
    int DrawWidth() const { return drawWidth_; }
    void setDrawWidth(int pixels); // at least 1
    int DrawMode() const { return drawMode_; }
    void setDrawMode(int mode); // 1 to 16: vbCopyPen, vbXorPen, vbNotXorPen, ...

    // --- Print position and font -----------------------------------------------------------
    double CurrentX() const { return currentX_; }
    void setCurrentX(double x) { currentX_ = x; }
    double CurrentY() const { return currentY_; }
    void setCurrentY(double y) { currentY_ = y; }

    QString FontName() const { return fontName_; }
    void setFontName(const QString &name);
    double FontSize() const { return fontSize_; }
    void setFontSize(double points);
    bool FontBold() const { return fontBold_; }
    void setFontBold(bool bold);
    bool FontItalic() const { return fontItalic_; }
    void setFontItalic(bool italic);
    bool FontUnderline() const { return fontUnderline_; }
    void setFontUnderline(bool underline);
    bool FontStrikethru() const { return fontStrikethru_; }
    void setFontStrikethru(bool strikethru);
    // The font the text is drawn in (fonts.h), built from the properties above.
    const QFont &textFont() const { return textFont_; }

    // Width and height of a text in the current font, in scale units; lines split at Chr(13)
    // (with or without Chr(10)) stack.
    double TextWidth(const QString &text) const;
    double TextHeight(const QString &text) const;

    // Draws the text with its top-left corner at (CurrentX, CurrentY) in ForeColor on a
    // transparent background. Then, with stayOnLine, CurrentX moves past the text; otherwise
    // CurrentX goes to ScaleLeft and CurrentY one text height down.
    void Print(const QString &text, bool stayOnLine = false);

    // --- Drawing ---------------------------------------------------------------------------
    // Clears to BackColor (and the picture, if there is one); CurrentX and CurrentY go to
    // ScaleLeft and ScaleTop.
    void Cls();
    // A point of DrawWidth in the colour (ForeColor if none); the print position moves there.
    void PSet(double x, double y, std::optional<int32_t> colour = {});
    // The colour of the pixel under (x, y), or -1 outside the drawing.
    int32_t Point(double x, double y) const;
    // A line from (x1, y1) to (x2, y2) that leaves out its end point (a pen wider than one
    // pixel covers both ends); the print position moves to (x2, y2).
    void Line(double x1, double y1, double x2, double y2, std::optional<int32_t> colour = {});
    // A box with corners (x1, y1) and (x2, y2), both included: filled in the colour, or an
    // outline in the colour around an interior in FillColor when FillStyle is solid.
    void LineBox(double x1, double y1, double x2, double y2, std::optional<int32_t> colour = {},
                 bool filled = false);
    // A circle or ellipse about (x, y), the radius in horizontal scale units; aspect is the
    // vertical over the horizontal radius (the radius belongs to the longer one). With start
    // and end angles (radians, anticlockwise from 3 o'clock) only that arc is drawn; a
    // negative angle also draws the radius to that end of the arc, and two make a pie.
    // Circles and pies are filled in FillColor when FillStyle is solid.
    void Circle(double x, double y, double radius, std::optional<int32_t> colour = {},
                std::optional<double> start = {}, std::optional<double> end = {},
                double aspect = 1.0);

    // One observer of every box's drawing (a screen transcript keeps track of the ink that is
    // not text): PSet, Line, LineBox and Circle tell it the pixels they drew in (a box filled
    // whole as its rectangle), the colour, and whether it was such a filled box. No observer:
    // nothing is told.
    using DrawObserver = void (*)(PictureBox &box, const std::vector<QRect> &pixels, int32_t colour,
                                  bool filled);
    static void setDrawObserver(DrawObserver observer);

    // Forces the box to show its drawing now (a running lesson draws without returning to the
    // event loop).
    void Refresh();

    // --- Scale -----------------------------------------------------------------------------
    int ScaleMode() const { return scaleMode_; }
    void setScaleMode(int mode); // vbUser keeps the current scale, the others set their own
    // A user scale: (x1, y1) is the top-left corner and (x2, y2) the bottom-right corner of
    // the drawing; y grows upwards when y1 > y2.
    void Scale(double x1, double y1, double x2, double y2);
    double ScaleLeft() const;
    double ScaleTop() const;
    double ScaleWidth() const;
    double ScaleHeight() const;
    void setScaleLeft(double value); // these four switch to a user scale
    void setScaleTop(double value);
    void setScaleWidth(double value);
    void setScaleHeight(double value);

    // Conversions between scale units and pixels of the drawing.
    int PixelX(double x) const;
    int PixelY(double y) const;
    double UnitX(int pixelX) const;
    double UnitY(int pixelY) const;

    // --- Appearance, picture and placement -------------------------------------------------
    int BorderStyle() const { return borderStyle_; }
    void setBorderStyle(int style); // 0 none, 1 a sunken border of kBorderPixels
    static constexpr int kBorderPixels = 2;

    bool AutoSize() const { return autoSize_; }
    void setAutoSize(bool autoSize);
    // The picture shown under the drawing: it replaces the drawing (BackColor around it) and
    // stays under it after Cls. A null image removes it. With AutoSize the box takes its size.
    const QImage &picture() const { return picture_; }
    void setPicture(const QImage &picture);

    // The box's own settings, whatever its parents are (QWidget's setVisible and setEnabled
    // change them).
    bool Visible() const;
    bool Enabled() const { return !testAttribute(Qt::WA_ForceDisabled); }

    // Place and size in twips, like the forms; a missing value stays as it is. Pixels are
    // twips / 15, a half to even.
    void Move(double left, std::optional<double> top = {}, std::optional<double> width = {},
              std::optional<double> height = {});
    double Left() const { return double(x()) * kTwipsPerPixel; }
    double Top() const { return double(y()) * kTwipsPerPixel; }
    double Width() const { return double(width()) * kTwipsPerPixel; }
    double Height() const { return double(height()) * kTwipsPerPixel; }
    void setLeft(double twips) { Move(twips); }
    void setTop(double twips) { Move(Left(), twips); }
    void setWidth(double twips) { Move(Left(), Top(), twips); }
    void setHeight(double twips) { Move(Left(), Top(), Width(), twips); }
    int pixelLeft() const { return x(); }
    int pixelTop() const { return y(); }
    int pixelWidth() const { return width(); }
    int pixelHeight() const { return height(); }
    // Size of the drawing: the widget less its border.
    int clientWidth() const;
    int clientHeight() const;

    // The persistent drawing, for the drawing calls of gdi.h. Whoever draws into it directly
    // calls update() afterwards.
    QImage &image();
    const QImage &image() const;

  Q_SIGNALS:
    // Cls has cleared the drawing.
    void cleared();
    void clicked(double x, double y);
    void mouseDown(int button, double x, double y);
    void mouseUp(int button, double x, double y);
    void mouseMove(int button, double x, double y);
    void keyPress(int keyAscii);

  protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

  private:
    void syncImageSize() const;
    void clearDrawing();
    void rebuildFont();
    double unitsPerPixelX() const;
    double unitsPerPixelY() const;
    int32_t penColour(std::optional<int32_t> colour) const;
    // Tells the draw observer of pixels drawn one by one, and of a box filled whole.
    void tellDrawn(const std::vector<QPoint> &pixels, int32_t colour);
    void tellFilled(int left, int top, int right, int bottom, int32_t colour);
    void drawTextAt(int x, int y, const QString &text);
    void emitMouse(QMouseEvent *event, int which);

    mutable QImage image_;
    QImage picture_;
    int32_t backColor_ = Rgb(240, 240, 240);
    int32_t foreColor_ = vbBlack;
    int32_t fillColor_ = vbBlack;
    int fillStyle_ = vbFSTransparent;
    int drawWidth_ = 1;
    int drawMode_ = 13;
    double currentX_ = 0;
    double currentY_ = 0;
    QString fontName_ = QStringLiteral("MS Sans Serif");
    double fontSize_ = 8.25;
    bool fontBold_ = false;
    bool fontItalic_ = false;
    bool fontUnderline_ = false;
    bool fontStrikethru_ = false;
    QFont textFont_;
    int scaleMode_ = vbPixels;
    double userLeft_ = 0;
    double userTop_ = 0;
    double userWidth_ = 1;
    double userHeight_ = 1;
    int borderStyle_ = 1;
    bool autoSize_ = false;
    bool pressInside_ = false;
};

} // namespace pf
