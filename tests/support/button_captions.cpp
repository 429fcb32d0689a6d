#include "support/button_captions.h"

#include "platform/forms.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QPushButton>
#include <gtest/gtest.h>

namespace pf::test
{

void ExpectCaptionsFit(const QWidget &form)
{
    SCOPED_TRACE(form.metaObject()->className());
    for (const QAbstractButton *button : form.findChildren<QAbstractButton *>()) {
        if (button->text().isEmpty() || !button->isVisibleTo(&form))
            continue;
        SCOPED_TRACE(button->text().toStdString());
        // Nothing of the button is cut off by the control it stands in.
        const QWidget *holder = button->parentWidget();
        EXPECT_TRUE(holder->rect().contains(button->geometry()))
            << button->geometry().x() << ", " << button->geometry().y() << " " << button->width()
            << " x " << button->height() << " in " << holder->width() << " x " << holder->height();
    }
    for (const QPushButton *button : form.findChildren<QPushButton *>()) {
        if (button->text().isEmpty() || !button->isVisibleTo(&form))
            continue;
        SCOPED_TRACE(button->text().toStdString());
        const QFontMetrics metrics(button->font());
        if (const auto *command = dynamic_cast<const CommandButton *>(button)) {
            const QRect area = command->captionArea();
            const QRect ink =
                metrics.boundingRect(area, CommandButton::kCaptionFlags, button->text());
            EXPECT_LE(ink.width(), area.width());
            EXPECT_LE(ink.height(), area.height());
        } else {
            // A button that does not wrap: one line, with a margin for the frame on each side.
            EXPECT_LE(metrics.boundingRect(QRect(), Qt::TextShowMnemonic, button->text()).width(),
                      button->width() - 8);
        }
    }
}

} // namespace pf::test
