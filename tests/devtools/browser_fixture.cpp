/*
 * Runs the documentation browser from inside one blocking key press: the press returns only when
 * the browser has been left, so what a test does meanwhile happens in callbacks. BrowserQuestions
 * takes over as the question handler, notes the window's state and answers from its list, while
 * the lesson driver's callback deals with the CONTINUE waits. Answers and callbacks must therefore
 * be in place before the key is pressed.
 */
#include "devtools/browser_fixture.h"
#include "support/test_paths.h"

#include "engine/text/transcript.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_driver.h"
#include "lesson/lesson_state.h"
#include "platform/settings.h"
#include "platform/surface.h"
#include "shell/frm_menu.h"

#include <QDir>
#include <QLabel>
#include <algorithm>
#include <climits>
#include <gtest/gtest.h>

QString BrowserPicturePath(const QString &name)
{
    return QDir(pf::test::OutputDir()).filePath(name + QStringLiteral(".png"));
}

// Row 2 starts at y = 5 and column 1 at x = 16. Cell (3, 1) alone gives x 16 to 31 and y 30 to 54;
// 1 is taken off because QRect's corners are both inclusive.
QRect GridCells(double row1, double col1, double row2, double col2)
{
    const QPoint topLeft(qRound(16 + 16 * (col1 - 1)), qRound(5 + 25 * (row1 - 2)));
    const QPoint bottomRight(qRound(16 + 16 * col2) - 1, qRound(5 + 25 * (row2 - 1)) - 1);
    return QRect(topLeft, bottomRight);
}

QRect ColourBounds(const QImage &image, const QRect &area, QRgb c)
{
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    // Clipping keeps pixel() inside the image when area hangs over its edge.
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QRect PanelGeometry(const QWidget &control)
{
    const QPoint origin = frmPR->pnlLesson->mapTo(frmPR, QPoint());
    return QRect(control.mapTo(frmPR, QPoint()) - origin, control.size());
}

// Handlers nest: each object puts back the one it found, so the last made must go first.
BrowserQuestions::BrowserQuestions() : previous_(pf::CurrentQuestionHandler())
{
    pf::SetQuestionHandler(this);
}

BrowserQuestions::~BrowserQuestions()
{
    pf::SetQuestionHandler(previous_);
}

QString BrowserQuestions::input(const QString &prompt, const QString &, const QString &)
{
    return answer(prompt, QPoint(-1, -1));
}

QString BrowserQuestions::inputAt(const QString &prompt, const QString &, const QString &,
                                  QPoint twips)
{
    return answer(prompt, twips);
}

QString BrowserQuestions::answer(const QString &prompt, QPoint twips)
{
    // A pixel counts as 15 twips: a window at (194, 162) is noted at (2910, 2430).
    Seen s{prompt, frmPR->windowTitle(),
           frmPR->lblNotes(1)->isVisible() &&
               frmPR->lblNotes(1)->text().contains(QStringLiteral("Pick the documentation")),
           twips, frmPR->frameGeometry().topLeft() * 15};
    // Noted before onInput runs, so that seen.size() in the callback already counts the current
    // question.
    seen.push_back(s);
    if (onInput)
        onInput(prompt, twips);
    if (!firstScreenshot.isEmpty() && seen.size() == 1)
        frmPR->grab().save(BrowserPicturePath(firstScreenshot));
    // With the list used up, 16 leaves the topic menu, so the test fails and ends instead of being
    // asked again and again.
    if (inputs.empty()) {
        ADD_FAILURE() << "unexpected input box: " << prompt.toStdString();
        return QStringLiteral("16");
    }
    const QString answer = inputs.front();
    inputs.pop_front();
    return answer;
}

int BrowserQuestions::message(const QString &prompt, int, const QString &)
{
    ++messages;
    ADD_FAILURE() << "unexpected message: " << prompt.toStdString();
    return pf::vbOK;
}

int BrowserQuestions::modalForm(QDialog *dialog)
{
    ++forms;
    if (!onForm) {
        ADD_FAILURE() << "unexpected form " << dialog->objectName().toStdString();
        return 0;
    }
    // No event loop of its own: onForm clicks directly, and the browser goes on once it returns.
    dialog->show();
    onForm(*dialog);
    dialog->hide();
    return dialog->result();
}

void DocumentationBrowserTest::PressDocumentationKey()
{
    // The menu as a developer finds it: a unit and a lesson selected.
    SelectInMenu(gLessonFullTitle(1, 1));
    int key = pf::kDefaultDocumentationKeyCode;
    frmMenu->Form_KeyPress(key);
    EXPECT_EQ(key, 0);
}

DocumentationBrowserTest::TopicRun
DocumentationBrowserTest::RunTopic(const QString &entry, const QString &picturePrefix,
                                   const std::function<void(int n)> &atWait, int leaveAtWait)
{
    TopicRun run;
    BrowserQuestions questions;
    questions.inputs = {entry, QStringLiteral("16")};
    driver.onContinue = [&](int n) {
        run.waits = n + 1;
        EXPECT_EQ(frmPR->windowTitle(), QStringLiteral("Scientific Notation")) << "wait " << n;
        // The transcript is taken before atWait and the screenshot after it, so only the picture
        // shows what atWait changed.
        run.screens << transcript.text(*frmPR->pnlLesson);
        if (atWait)
            atWait(n);
        SaveScreenshot(picturePrefix + QStringLiteral("-%1").arg(n, 2, 10, QChar('0')));
        if (n == leaveAtWait)
            LessonDriver::clickNavigate(3); // Return to Menu
        else if (gContinue == 0)
            LessonDriver::clickContinue();
    };
    PressDocumentationKey();
    run.menuAgain = questions.seen.size() == 2 && questions.seen[1].menuShown;
    run.backAtMainMenu = frmMenu->isVisible() && !(frmPR && frmPR->isVisible());
    EXPECT_EQ(questions.messages, 0);
    return run;
}

int DocumentationBrowserTest::InvertedTitleCells()
{
    // The inverted band starts 4 pixels below the row's top edge, above any glyph's ink, and
    // runs one pixel past its last cell.
    const QImage &panel = frmPR->pnlLesson->image();
    const int y = 5 + 25 + 4;
    const QRgb white = qRgb(255, 255, 255);
    if (panel.pixel(15, y) == white || panel.pixel(16, y) != white)
        return -1;
    // x stops on the last white pixel. For 40 cells that is 656, one past the last cell, and (656
    // - 16) / 16 gives 40.
    int x = 16;
    while (x + 1 < panel.width() && panel.pixel(x + 1, y) == white)
        ++x;
    return (x - 16) % 16 == 0 ? (x - 16) / 16 : -1;
}
