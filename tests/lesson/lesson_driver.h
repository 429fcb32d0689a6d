#pragma once
// Drives a running lesson as a student would: a timer in the event loop notices each wait of the
// lesson (a wait for CONTINUE, a wait for an answer) once the lesson waits for the student, and
// hands it to the test's handler, which clicks what the student clicks. The handler runs once per
// wait, on the screen that wait shows.

#include <QObject>
#include <functional>

class QListWidget;
class QTimer;
class Transcript;

class LessonDriver : public QObject
{
  public:
    LessonDriver();
    ~LessonDriver() override;

    // The n-th wait for CONTINUE (from 0); by default CONTINUE is clicked.
    std::function<void(int n)> onContinue;
    // The n-th wait for an answer (from 0); the handler must answer or leave.
    std::function<void(int n)> onAnswer;

    int continueWaits() const { return continueWaits_; }
    int answerWaits() const { return answerWaits_; }

    // What the student clicks. Buttons and screen boxes ignore clicks in the first 0.1 s of a
    // wait: clickNavigate lets that much virtual time pass first.
    static void clickContinue();
    static void clickAnswerBox(int box);
    static void clickNavigate(int index);
    static void clickSection(int section);
    // A click on entry `row` (from 0) of a list box: the list scrolls it into view, and the
    // mouse presses and releases over it, so that the list chooses it and reports the click as
    // it does for the student's mouse.
    static void clickListEntry(QListWidget &list, int row);
    // A key pressed and released where the lesson window's keyboard focus is, after the first
    // 0.1 s of the wait, as clickNavigate does.
    static void pressKey(int key);
    // The answer box whose transcript reads text (0 when none).
    static int boxShowing(const Transcript &transcript, const QString &text);

  private:
    void poll();

    QTimer *timer_;
    double lastWaitStart_; // the start of the last wait for CONTINUE handed on
    int lastAnswerWait_;   // the number of the last wait for an answer handed on
    bool inHandler_ = false;
    int continueWaits_ = 0;
    int answerWaits_ = 0;
};
