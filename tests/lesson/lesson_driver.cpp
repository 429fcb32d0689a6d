#include "lesson/lesson_driver.h"

#include "engine/text/transcript.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_state.h"
#include "platform/clock.h"
#include "platform/surface.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QTimer>

LessonDriver::LessonDriver() : timer_(new QTimer(this))
{
    lastWaitStart_ = gWaitStartTime;
    onContinue = [](int) { clickContinue(); };
    connect(timer_, &QTimer::timeout, this, [this] { poll(); });
    timer_->start(1);
}

LessonDriver::~LessonDriver() = default;

void LessonDriver::poll()
{
    if (inHandler_ || !frmPR)
        return;
    // The prompt hides after every answer, however quickly the next problem shows it again.
    if (watchedPrompt_ != frmPR->lblSelect) {
        watchedPrompt_ = frmPR->lblSelect;
        watchedPrompt_->installEventFilter(this);
    }
    inHandler_ = true;
    if (gWaitStartTime != lastWaitStart_ && gContinue == 0) {
        lastWaitStart_ = gWaitStartTime;
        onContinue(continueWaits_++);
    } else {
        const bool waitingForAnswer = frmPR->lblSelect->isVisible() && gChoiceCount != 0 &&
                                      gAnswerChoice == 0 && gReturnToMenu == 0 &&
                                      gRunLessonAgain == 0;
        if (waitingForAnswer && !answerPending_) {
            answerPending_ = true;
            if (onAnswer)
                onAnswer(answerWaits_);
            ++answerWaits_;
        }
    }
    inHandler_ = false;
}

bool LessonDriver::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == watchedPrompt_ && event->type() == QEvent::Hide)
        answerPending_ = false;
    return QObject::eventFilter(watched, event);
}

void LessonDriver::clickContinue()
{
    frmPR->pnlLesson_Click();
}

void LessonDriver::clickAnswerBox(int box)
{
    frmPR->picAnswer_Click(box);
}

void LessonDriver::clickNavigate(int index)
{
    if (pf::VirtualClock::IsEnabled())
        pf::VirtualClock::Advance(0.11);
    frmPR->cmdNavigate_Click(index);
}

void LessonDriver::pressKey(int key)
{
    if (pf::VirtualClock::IsEnabled())
        pf::VirtualClock::Advance(0.11);
    QWidget *focus = frmPR->focusWidget();
    QWidget *target = focus ? focus : static_cast<QWidget *>(frmPR);
    QString text;
    if (key == Qt::Key_Space)
        text = QStringLiteral(" ");
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        text = QStringLiteral("\r");
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

void LessonDriver::clickListEntry(QListWidget &list, int row)
{
    QListWidgetItem *item = list.item(row);
    if (!item)
        return;
    list.scrollToItem(item);
    QWidget *viewport = list.viewport();
    const QPointF at = list.visualItemRect(item).center();
    const QPointF global = viewport->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
}

void LessonDriver::clickSection(int section)
{
    frmPR->picNav_Click(section);
}

int LessonDriver::boxShowing(const Transcript &transcript, const QString &text)
{
    for (int i = 1; i <= 5; ++i)
        if (frmPR->picAnswer(i)->isVisible() && transcript.text(*frmPR->picAnswer(i)) == text)
            return i;
    return 0;
}
