/*
 * A 10 ms timer on the event loop looks for a visible modal message box, so the wait must be armed
 * before the call that opens the box. That call's own event loop then delivers the timeout that
 * acts on it. Pressing Return is one such action, which reads the box before the key closes it.
 */
#include "support/return_on_next_box.h"

#include "support/hang_limit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace pf::test
{

void OnTheNextBox(std::function<void(QMessageBox &)> act)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    QElapsedTimer waited;
    waited.start();
    QObject::connect(poll, &QTimer::timeout, [poll, waited, act = std::move(act)] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            if (waited.elapsed() > kHangLimitMs) {
                ADD_FAILURE() << "no message box came";
                poll->deleteLater();
                poll->stop();
            }
            return;
        }
        // Stopped before act runs, so an event loop inside act cannot bring a second timeout for
        // the same box. deleteLater keeps the timer alive while its own handler is still running.
        poll->stop();
        poll->deleteLater();
        act(*box);
        if (box->isVisible()) {
            ADD_FAILURE() << "the box was left open";
            box->reject();
        }
    });
    poll->start();
}

void PressReturnOnTheNextBox(AnsweredByReturn &answered)
{
    OnTheNextBox([&answered](QMessageBox &box) {
        answered.prompt = box.text();
        answered.defaultButton = box.defaultButton() ? box.defaultButton()->text() : QString();
        answered.defaultButton.remove(QLatin1Char('&'));
        QWidget *focus = box.focusWidget() ? box.focusWidget() : &box;
        QTest::keyClick(focus, Qt::Key_Return);
    });
}

} // namespace pf::test
