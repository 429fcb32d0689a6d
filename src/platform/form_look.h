#pragma once
// Small helpers the program's forms use to lay out their controls as designed: places and sizes in
// twips, fonts by their design names and sizes in points, back and fore colours.

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QWidget;

namespace forms
{

// A rectangle given in twips, in whole pixels (each value converted on its own).
QRect TwipsRect(int left, int top, int width, int height);
int TwipsToPixels(int twips);

// A font by its design family name, size in points and style.
QFont DesignFont(const QString &family, double points, bool bold = false, bool italic = false);

// Paints the widget's background in `colour` (also the colour its children inherit).
void SetBackColour(QWidget *widget, const QColor &colour);
void SetForeColour(QWidget *widget, const QColor &colour);

// A label at `place` (pixels) with its text shown as plain text, so that no text from a file
// can turn into markup. Like the toolkit's labels it wraps long text at word breaks within its
// width and lets its container's background show through.
QLabel *MakeLabel(QWidget *parent, const QRect &place, const QFont &font, const QString &text,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);

// A small fixed form: fixed size, no close box, closed only through its own
// button (neither the window system nor Esc closes it). `size` is the design size in pixels.
// A form narrower than its title bar needs to show its title whole (pf::WidthForTitle) is made
// that wide, its controls kept in the middle of it.
class FixedForm : public QDialog
{
  public:
    FixedForm(QWidget *parent, const QString &caption, QSize size);

    // Closes the form as its button does.
    void unload() { QDialog::accept(); }

  protected:
    bool event(QEvent *event) override;

  private:
    void fitTitle();

    int designWidth_;
    int shifted_ = 0; // how far the controls stand right of their design places
};

// Sizes a window to `width` x `height` twips, its frame included, and centres it on the screen.
void SizeAndCenterForm(QWidget *form, int width, int height);

// Centres the form on the screen, then moves it down by `extraTopTwips`.
void CenterForm(QWidget *form, int extraTopTwips = 0);

} // namespace forms
