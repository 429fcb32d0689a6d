#include "lesson/lesson_driver.h"

#include "engine/text/transcript.h"
#include "lesson/answer_cycle.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_state.h"
#include "platform/clock.h"
#include "platform/surface.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QTimer>

LessonDriver::LessonDriver()
    : timer_(new QTimer(this)), lastWaitStart_(gWaitStartTime), lastAnswerWait_(AnswerWaitsBegun())
{
    onContinue = [](int) { clickContinue(); };
    connect(timer_, &QTimer::timeout, this, [this] { poll(); });
    timer_->start(1);
}

LessonDriver::~LessonDriver() = default;

void LessonDriver::poll()
{
    // The timer also fires while the lesson draws (a delay or an animation yields to the event
    // loop): what the screen shows then is half a step. Only a wait for the student has the
    // screen its step drew.
    if (inHandler_ || !frmPR || !pf::WaitingForEvents())
        return;
    inHandler_ = true;
    // A wait is told by what began it, never by a state that may be left over from before: a
    // wait for CONTINUE by the moment it began, a wait for an answer by its number.
    if (gWaitStartTime != lastWaitStart_ && gContinue == 0) {
        lastWaitStart_ = gWaitStartTime;
        onContinue(continueWaits_++);
    } else if (AnswerWaitsBegun() != lastAnswerWait_ && gAnswerChoice == 0 && gReturnToMenu == 0 &&
               gRunLessonAgain == 0) {
        lastAnswerWait_ = AnswerWaitsBegun();
        if (onAnswer)
            onAnswer(answerWaits_);
        ++answerWaits_;
    }
    inHandler_ = false;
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
