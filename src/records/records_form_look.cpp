/*
 * Turns design measures, font names and colours into Qt settings on a widget, and keeps a student
 * list from marking a row nobody has picked. The colour setters change a copy of the widget's
 * palette and set it back, so the roles they leave out keep their colours. Background and text use
 * different roles, so the two can be set in either order.
 */
#include "records/records_form_look.h"

#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/forms.h"

#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace records_look
{

void Place(QWidget *widget, int left, int top, int width, int height)
{
    pf::MoveTwips(widget, left, top, width, height);
}

void SetFont(QWidget *widget, const QString &name, double points, bool bold)
{
    QFont font(pf::FontFamilyFor(name));
    font.setPixelSize(pf::FontPixelSize(points));
    font.setBold(bold);
    widget->setFont(font);
}

void SetBackColour(QWidget *widget, int32_t colour)
{
    QPalette palette = widget->palette();
    const QColor qt = QColor::fromRgb(pf::ToQRgb(colour));
    palette.setColor(QPalette::Window, qt);
    palette.setColor(QPalette::Button, qt);
    palette.setColor(QPalette::Base, qt);
    widget->setPalette(palette);
    // Without this a plain child widget would leave its Window colour unpainted.
    widget->setAutoFillBackground(true);
}

void SetForeColour(QWidget *widget, int32_t colour)
{
    QPalette palette = widget->palette();
    const QColor qt = QColor::fromRgb(pf::ToQRgb(colour));
    palette.setColor(QPalette::WindowText, qt);
    palette.setColor(QPalette::ButtonText, qt);
    palette.setColor(QPalette::Text, qt);
    widget->setPalette(palette);
}

QLabel *MakeLabel(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    // By default a QLabel guesses from the text whether to read it as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

void StudentPickList::focusInEvent(QFocusEvent *event)
{
    // Read before the base call, which may itself make a row current.
    const bool hadCurrent = currentIndex().isValid();
    QListWidget::focusInEvent(event);
    // NoUpdate drops the current row without touching the selection.
    if (!hadCurrent && selectedItems().isEmpty())
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

QModelIndex StudentPickList::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // A list with no current row would start every move at its first row.
    if (!currentIndex().isValid() && count() > 0 && cursorAction == MoveEnd)
        return model()->index(count() - 1, 0, rootIndex());
    return QListWidget::moveCursor(cursorAction, modifiers);
}

} // namespace records_look
