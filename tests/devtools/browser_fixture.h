#pragma once
// The documentation browser, opened as a developer opens it: the hidden key on the main menu.
// It runs in the real lesson window, offscreen on the virtual clock; its input boxes and modal
// forms are answered by a question handler that also records what the window showed when each
// question came.

#include "lesson/lesson_fixture.h"
#include "platform/dialogs.h"

#include <QDialog>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

// Where a test's picture named `name` goes: the test output folder, as name.png.
QString BrowserPicturePath(const QString &name);

// The pixels of the lesson grid's cells (row1, col1) to (row2, col2) on the lesson panel; rows
// and columns may be fractional (each cell is 16 x 25 pixels from its top-left corner).
QRect GridCells(double row1, double col1, double row2, double col2);
// The bounding rectangle of the pixels of colour c inside area of the image (null when none).
QRect ColourBounds(const QImage &image, const QRect &area, QRgb c);
// Where a control over the lesson window stands, in the lesson panel's pixels.
QRect PanelGeometry(const QWidget &control);

// Answers the browser's input boxes from a list and its modal forms with an action, and notes
// for every question what the lesson window showed.
class BrowserQuestions final : public pf::QuestionHandler
{
  public:
    struct Seen {
        QString prompt;
        QString caption;
        bool menuShown = false;
        QPoint place;  // in twips; (-1, -1) for a box the toolkit places
        QPoint window; // the lesson window's top left corner then, in twips

        // Where the box stands from the lesson window's top left corner, in twips.
        QPoint placeInWindow() const { return place - window; }
    };

    BrowserQuestions();
    ~BrowserQuestions() override;

    std::deque<QString> inputs;
    std::function<void(QDialog &)> onForm;
    // Called at each input box before it is answered, with its place in twips.
    std::function<void(const QString &prompt, QPoint twips)> onInput;
    std::vector<Seen> seen;
    int forms = 0;
    int messages = 0;
    QString firstScreenshot; // saved at the first question, when set

    QString input(const QString &prompt, const QString &, const QString &) override;
    QString inputAt(const QString &prompt, const QString &, const QString &, QPoint twips) override;
    int message(const QString &prompt, int, const QString &) override;
    int modalForm(QDialog *dialog) override;
    void beep() override {}

  private:
    QString answer(const QString &prompt, QPoint twips);
    pf::QuestionHandler *previous_;
};

class DocumentationBrowserTest : public LessonRunTest
{
  protected:
    // The hidden key, pressed on the main menu; returns when the browser has been left.
    void PressDocumentationKey();

    // What one run of a topic showed.
    struct TopicRun {
        int waits = 0;          // CONTINUE waits of the topic
        QStringList screens;    // the lesson window's transcript at each wait
        bool menuAgain = false; // the topic menu came back after the topic
        bool backAtMainMenu = false;
    };
    // Opens the browser, chooses the topic by `entry` and walks its pages with CONTINUE. At
    // each wait n (from 0) it calls atWait(n) when given (which may look at the window or click
    // something itself), saves the lesson window as picturePrefix-NN.png and clicks CONTINUE;
    // when the menu comes back it leaves with 16. With leaveAtWait >= 0 it clicks Return to
    // Menu at that wait instead of CONTINUE.
    TopicRun RunTopic(const QString &entry, const QString &picturePrefix,
                      const std::function<void(int n)> &atWait = {}, int leaveAtWait = -1);

    // The cells of row 3 (the page title's row) shown inverted, white behind blue, counted
    // from column 1; -1 when column 1 is not inverted or the white run does not end on a
    // cell's edge.
    static int InvertedTitleCells();
};
