#pragma once
// Small helpers the records windows lay out their controls with: places in twips, fonts by
// their design names, colours as the program writes them (&H00BBGGRR).

#include <QListWidget>
#include <QString>
#include <cstdint>

class QAbstractButton;
class QLabel;
class QWidget;

namespace records_look
{

// Places a control at left, top with width x height, all in twips of its parent.
void Place(QWidget *widget, int left, int top, int width, int height);
// Sets the widget's font by design name and size in points.
void SetFont(QWidget *widget, const QString &name, double points, bool bold);
// Fills the widget's background with a colour given as &H00BBGGRR.
void SetBackColour(QWidget *widget, int32_t colour);
void SetForeColour(QWidget *widget, int32_t colour);
// A plain-text label (no markup from any file).
QLabel *MakeLabel(QWidget *parent, const QString &text);

// A list of students to pick from. What shows highlighted is what is selected: the list makes no
// row current when it takes the focus (a list would make its first row current, drawn with the
// focus on it as if chosen, while nothing is selected); the teacher picks a row with the mouse or
// with the arrow keys, which start at the first row; End goes to the last row whether or not a
// row was current.
class StudentPickList : public QListWidget
{
  public:
    using QListWidget::QListWidget;

  protected:
    void focusInEvent(QFocusEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
};

// The design's colours.
inline constexpr int32_t kRecordsBlue = 0x00CEAD31;
inline constexpr int32_t kLightYellow = 0x00C0FFFF;
inline constexpr int32_t kLightCyan = 0x00FFFFC0;
inline constexpr int32_t kLightRed = 0x00C0C0FF;
inline constexpr int32_t kRed = 0x000000FF;
inline constexpr int32_t kWhite = 0x00FFFFFF;
inline constexpr int32_t kBlack = 0x00000000;
inline constexpr int32_t kGrey = 0x00C0C0C0;

} // namespace records_look
