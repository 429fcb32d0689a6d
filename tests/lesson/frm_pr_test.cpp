#include "lesson/frm_pr.h"
#include "support/test_paths.h"

#include "engine/text/text_state.h"
#include "engine/text/utilities.h"
#include "lesson/lesson_state.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/settings.h"
#include "platform/surface.h"
#include "support/hang_limit.h"
#include "support/scripted_questions.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace
{

// The real lesson window, shown offscreen, with a lesson that has just begun to wait.
class LessonWindowProtocol : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        LoadFrmPR()->show();
        ClearTestState();
        gInDiagTest = 0;
        gDelayActive = 0;
        gAnimActive = 0;
        gHideNav = 0;
        gScreenNum = 3;
        gLessonPart = 1;
        beginWait();
    }
    void TearDown() override { UnloadFrmPR(); }

    // What the lesson does when it begins a wait.
    void beginWait()
    {
        gContinue = 0;
        gReturnToMenu = 0;
        gRunLessonAgain = 0;
        gWaitStartTime = pf::HighResCounterSeconds();
    }
    static void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5)); }
    static void clickButton(int index)
    {
        frmPR->cmdNavigate(index)->show();
        click(frmPR->cmdNavigate(index));
    }
    static void pressEscape() { QTest::keyClick(frmPR->pnlLesson, Qt::Key_Escape); }

    pf::VirtualClock clock_;
};

TEST_F(LessonWindowProtocol, ContinueRightAfterTheWaitBeganIsIgnoredButThePanelIsNot)
{
    clickButton(2);
    EXPECT_EQ(gContinue, 0);
    click(frmPR->pnlLesson);
    EXPECT_EQ(gContinue, 1);

    beginWait();
    pf::VirtualClock::Advance(0.09);
    clickButton(2);
    EXPECT_EQ(gContinue, 0);
    pf::VirtualClock::Advance(0.02);
    clickButton(2);
    EXPECT_EQ(gContinue, 1);
}

// The keyboard presses CONTINUE through its focus, under the same guards as a click.
TEST_F(LessonWindowProtocol, ContinueTakesTheFocusAndKeysPressItAsClicksDo)
{
    QPushButton *continueButton = frmPR->cmdNavigate(2);
    continueButton->show();
    EXPECT_EQ(frmPR->focusWidget(), continueButton);

    struct Case {
        Qt::Key key;
        const char *text;
    };
    for (const Case &c : {Case{Qt::Key_Space, " "}, Case{Qt::Key_Return, "\r"},
                          Case{Qt::Key_Enter, "\r"}, Case{Qt::Key_Right, ""}}) {
        SCOPED_TRACE(c.key);
        beginWait();
        QTest::keyClick(continueButton, c.key); // within 0.1 s of the wait: ignored
        EXPECT_EQ(gContinue, 0);
        pf::VirtualClock::Advance(0.11);
        gDelayActive = 1;
        QTest::keyClick(continueButton, c.key); // busy: ignored
        EXPECT_EQ(gContinue, 0);
        gDelayActive = 0;
        QTest::keyClick(continueButton, c.key);
        EXPECT_EQ(gContinue, 1);
    }

    // A held key steps once: its repeats are ignored.
    beginWait();
    pf::VirtualClock::Advance(0.11);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    QApplication::sendEvent(continueButton, &repeat);
    EXPECT_EQ(gContinue, 0);

    // The other arrows, and clicks on the panel, an answer box or a speed option, leave the
    // focus on CONTINUE.
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Down})
        QTest::keyClick(continueButton, key);
    frmPR->picAnswer(1)->show();
    click(frmPR->pnlLesson);
    click(frmPR->picAnswer(1));
    click(frmPR->optAnimSpeed(1));
    EXPECT_EQ(frmPR->focusWidget(), continueButton);
    EXPECT_EQ(gReturnToMenu, 0);
    gAnswerChoice = 0;

    // Hidden (a problem waits for its answer), it hands the focus to the button outside the
    // window: the keys then press nothing, least of all Return to Menu.
    continueButton->hide();
    EXPECT_EQ(frmPR->focusWidget(), frmPR->cmdHidden);
    beginWait();
    pf::VirtualClock::Advance(0.11);
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Right})
        QTest::keyClick(frmPR->focusWidget(), key);
    EXPECT_EQ(gContinue, 0);
    EXPECT_EQ(gReturnToMenu, 0);
    EXPECT_EQ(gAnswerChoice, 0);

    continueButton->show();
    EXPECT_EQ(frmPR->focusWidget(), continueButton);
}

TEST_F(LessonWindowProtocol, ScreenBoxesSettleLikeTheButtons)
{
    frmPR->picScreenBox->show();
    frmPR->picScreenNum(5)->show();
    click(frmPR->picScreenNum(5));
    EXPECT_EQ(gContinue, 0);
    EXPECT_EQ(gScreenNum, 3);
    pf::VirtualClock::Advance(0.2);
    click(frmPR->picScreenNum(5));
    EXPECT_EQ(gContinue, 1);
    EXPECT_EQ(gRunLessonAgain, 1);
    EXPECT_EQ(gLessonPart, 1);
    EXPECT_EQ(gScreenNum, 5);
}

TEST(LessonWindowSettle, ContinueStillWorksAcrossMidnight)
{
    // A wait that begins just before midnight: seconds since midnight would run backwards.
    pf::VirtualClock clock(QDateTime(QDate(2024, 3, 1), QTime(23, 59, 59, 950)));
    LoadFrmPR()->show();
    gDelayActive = 0;
    gAnimActive = 0;
    gContinue = 0;
    gWaitStartTime = pf::HighResCounterSeconds();
    pf::VirtualClock::Advance(0.2);
    frmPR->cmdNavigate(2)->show();
    QTest::mouseClick(frmPR->cmdNavigate(2), Qt::LeftButton);
    EXPECT_EQ(gContinue, 1);
    UnloadFrmPR();
}

TEST_F(LessonWindowProtocol, ClicksDuringADelayAreDropped)
{
    pf::VirtualClock::Advance(1);
    frmPR->picAnswer(2)->show();
    frmPR->cmdNavigate(2)->show();
    QMetaObject::invokeMethod(
        qApp,
        [] {
            QTest::mouseClick(frmPR->pnlLesson, Qt::LeftButton, {}, QPoint(5, 5));
            QTest::mouseClick(frmPR->cmdNavigate(2), Qt::LeftButton);
            QTest::mouseClick(frmPR->picAnswer(2), Qt::LeftButton, {}, QPoint(2, 2));
            frmPR->picNav_Click(4);
            frmPR->mnuFileReturn->trigger();
        },
        Qt::QueuedConnection);
    Delay(0.05);
    EXPECT_EQ(gContinue, 0);
    EXPECT_EQ(gAnswerChoice, 0);
    EXPECT_EQ(gInLessonTest, 0);
    EXPECT_EQ(gReturnToMenu, 0);
    // Once the delay is over the same clicks count.
    click(frmPR->pnlLesson);
    EXPECT_EQ(gContinue, 1);
}

TEST_F(LessonWindowProtocol, EscapeDuringAnAnimationLeavesTheLesson)
{
    gAnimActive = 1;
    click(frmPR->pnlLesson);
    EXPECT_EQ(gContinue, 0);
    pressEscape();
    EXPECT_EQ(gContinue, 1);
    EXPECT_EQ(gReturnToMenu, 1);
}

// Esc is pressed where a student presses it: on a button nested in the window, which does not
// take the key, so it travels up through every parent. It must ask once, and No changes nothing.
TEST_F(LessonWindowProtocol, EscapeAsksOnceAndNoChangesNothing)
{
    struct Case {
        const char *question;
        int16_t *flag;
    };
    const Case cases[] = {{"You are doing a Lesson Test.", &gInLessonTest},
                          {"You are doing a Unit Test.", &gInChapterTest},
                          {"You are doing a Diagnostic Test.", &gInDiagTest}};
    QPushButton *nested = frmPR->cmdNavigate(2);
    nested->show();
    nested->setFocus();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.question);
        ClearTestState();
        gInDiagTest = 0;
        *c.flag = 1;
        gLessonTestProbNum = 3;
        beginWait();
        pf::test::ScriptedQuestions questions;
        questions.expectMessage(QString::fromLatin1(c.question), pf::vbNo);
        QTest::keyClick(nested, Qt::Key_Escape);
        EXPECT_EQ(questions.unanswered(), 0);
        ASSERT_EQ(questions.asked().size(), 1u);
        EXPECT_EQ(questions.asked()[0].prompt,
                  QString::fromLatin1(c.question) +
                      QStringLiteral("\r\n\r\nDo you want to end the test?"));
        EXPECT_EQ(questions.asked()[0].buttons,
                  pf::vbYesNo + pf::vbExclamation + pf::vbDefaultButton2);
        EXPECT_EQ(gContinue, 0);
        EXPECT_EQ(gReturnToMenu, 0);
        EXPECT_EQ(*c.flag, 1);
        EXPECT_EQ(gLessonTestProbNum, 3);
        EXPECT_EQ(gDiagTestAborted, 0);
    }
    gInDiagTest = 0;
}

TEST_F(LessonWindowProtocol, ReturnToMenuAsksForEachRunningTest)
{
    pf::VirtualClock::Advance(0.5);
    gInChapterTest = 1;
    gChapterTestStatus = 2;
    gInDiagTest = 1;
    gHideNav = -1;
    pf::test::ScriptedQuestions questions;
    questions.expectMessage(QStringLiteral("You are doing a Unit Test."), pf::vbYes)
        .expectMessage(QStringLiteral("You are doing a Diagnostic Test."), pf::vbYes);
    clickButton(3);
    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_EQ(gDiagTestAborted, 1);
    EXPECT_EQ(gContinue, 1);
    EXPECT_EQ(gReturnToMenu, 1);
    EXPECT_EQ(gInChapterTest, 0);
    EXPECT_EQ(gChapterTestStatus, 0);
    EXPECT_EQ(gInDiagTest, 1); // the main menu ends the diagnostic visit
    EXPECT_EQ(gHideNav, 0);
    gInDiagTest = 0;
    gDiagTestAborted = 0;
}

TEST_F(LessonWindowProtocol, FileReturnToMenuNeverAsks)
{
    gInLessonTest = 1;
    pf::test::ScriptedQuestions questions;
    frmPR->mnuFileReturn->trigger();
    EXPECT_TRUE(questions.asked().empty());
    EXPECT_EQ(gReturnToMenu, 1);
    EXPECT_EQ(gInLessonTest, 0);
}

TEST_F(LessonWindowProtocol, LessonTestStartsWithFiveDifferentSeeds)
{
    click(frmPR->picNav(4));
    EXPECT_EQ(gInLessonTest, 1);
    EXPECT_EQ(gLessonTestProbNum, 1);
    EXPECT_EQ(gLessonPart, 4);
    EXPECT_EQ(gScreenNum, 1);
    EXPECT_EQ(gContinue, 1);
    EXPECT_EQ(gRunLessonAgain, 1);
    auto expectAllDifferent = [] {
        for (int i = 1; i <= 5; ++i) {
            EXPECT_GE(gLessonTestSeeds(i), 0);
            EXPECT_LT(gLessonTestSeeds(i), 32767);
        }
        EXPECT_TRUE(AllDifferent(5, gLessonTestSeeds));
    };
    expectAllDifferent();

    // LESSON TEST again during the test asks, and with Yes starts a new test.
    beginWait();
    gLessonTestProbNum = 4;
    pf::VirtualClock::Advance(3);
    pf::test::ScriptedQuestions questions;
    questions.expectMessage(QStringLiteral("You are doing a Lesson Test."), pf::vbYes);
    click(frmPR->picNav(4));
    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_EQ(gInLessonTest, 1);
    EXPECT_EQ(gLessonTestProbNum, 1);
    expectAllDifferent();
}

TEST_F(LessonWindowProtocol, SectionBarHidesTheScreenBoxesOutsideTheConcept)
{
    frmPR->picScreenBox->show();
    click(frmPR->picNav(1));
    EXPECT_TRUE(frmPR->picScreenBox->isVisible());
    EXPECT_EQ(gLessonPart, 1);
    click(frmPR->picNav(2));
    EXPECT_FALSE(frmPR->picScreenBox->isVisible());
    EXPECT_EQ(gLessonPart, 2);
    EXPECT_EQ(gHideNav, 0);
}

TEST_F(LessonWindowProtocol, SkipAndReplayButtonsSetTheirRequests)
{
    pf::VirtualClock::Advance(0.5);
    const struct {
        int index;
        int16_t *flag;
    } cases[] = {{5, &gEndExample},   {6, &gEndExplanation},   {7, &gEndTestExplanation},
                 {8, &gBeginExample}, {9, &gBeginExplanation}, {10, &gBeginTestExplanation}};
    for (const auto &c : cases) {
        *c.flag = 0;
        gContinue = 0;
        clickButton(c.index);
        EXPECT_EQ(gContinue, 1) << c.index;
        EXPECT_EQ(*c.flag, -1) << c.index;
        *c.flag = 0;
    }
}

TEST_F(LessonWindowProtocol, SpeedOptionsSetTheAnimationDelay)
{
    click(frmPR->optAnimSpeed(3));
    EXPECT_EQ(gAnimSpeedOption, 3);
    EXPECT_EQ(gAnimDelay, 0);
    click(frmPR->optAnimSpeed(2));
    EXPECT_EQ(gAnimDelay, 0.002);
    // The choice is selected again when the window is loaded next.
    UnloadFrmPR();
    LoadFrmPR()->show();
    EXPECT_TRUE(frmPR->optAnimSpeed(2)->isChecked());
    click(frmPR->optAnimSpeed(1));
    EXPECT_EQ(gAnimDelay, 0.005);
}

TEST_F(LessonWindowProtocol, RestartGoesBackToTheConcept)
{
    gInLessonTest = 1;
    gLessonPart = 4;
    frmPR->mnuFileRestart->trigger();
    EXPECT_EQ(gContinue, 1);
    EXPECT_EQ(gRunLessonAgain, 1);
    EXPECT_EQ(gLessonPart, 1);
    EXPECT_EQ(gInLessonTest, 0);
}

// With the menu hidden the lesson window is the only one shown: it asks for no minimise, and a
// desktop that minimises it all the same (the window system reports the new state) gets it back.
TEST_F(LessonWindowProtocol, AWindowMinimisedFromOutsideComesBack)
{
    EXPECT_FALSE(frmPR->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(frmPR->windowFlags() & Qt::WindowMaximizeButtonHint);
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        frmPR->setWindowState(frmPR->windowState() | Qt::WindowMinimized);
        ASSERT_TRUE(frmPR->isMinimized());
        EXPECT_TRUE(QTest::qWaitFor([] { return !frmPR->isMinimized(); }, pf::test::kHangLimitMs));
        EXPECT_TRUE(frmPR->isVisible());
    }
}

TEST_F(LessonWindowProtocol, WindowIsLaidOutInPixels)
{
    EXPECT_EQ(frmPR->pnlLesson->geometry(), QRect(100, 4, 672, 589));
    EXPECT_EQ(frmPR->pnlLesson->BackColor(), pf::vbBlue);
    EXPECT_EQ(frmPR->cmdNavigate(2)->size(), QSize(95, 40));
    EXPECT_EQ(frmPR->cmdNavigate(3)->geometry(), QRect(779, 595, 98, 57));
    EXPECT_EQ(frmPR->picScreenNum(9)->geometry(), QRect(253, 18, 26, 26));
    EXPECT_EQ(frmPR->picScreenBox->size(), QSize(296, 58));
    EXPECT_EQ(frmPR->picNav(4)->size(), QSize(100, 100));
    EXPECT_EQ(gLessonWindowReady, 1);
    EXPECT_EQ(frmPR->lblSelect->text(),
              QStringLiteral("\r\nClick\r\nthe box\r\ncontaining\r\nthe best\r\nanswer"));
}

// Return to Menu's face is flat pink, its back colour, from top to bottom: no shading.
TEST_F(LessonWindowProtocol, ReturnToMenuHasAFlatPinkFace)
{
    QWidget *button = frmPR->cmdNavigate(3);
    const QImage image = button->grab().toImage();
    QDir().mkpath(pf::test::OutputDir());
    image.save(pf::test::OutputDir(u"/return_to_menu_button.png"));
    const QColor pink(255, 192, 192);
    for (int y = 2; y < image.height() - 2; ++y) {
        EXPECT_EQ(image.pixelColor(3, y), pink) << "left column, y " << y;
        EXPECT_EQ(image.pixelColor(image.width() - 4, y), pink) << "right column, y " << y;
    }
    for (int x = 2; x < image.width() - 2; ++x)
        EXPECT_EQ(image.pixelColor(x, 2), pink) << "top row, x " << x;
    // The raised edge: white at the top left, black at the bottom right.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(255, 255, 255));
    EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), QColor(0, 0, 0));
}

// Pixels of `place` that differ between two pictures by more than a faint shade: the change a
// student sees.
int PlainlyChangedPixels(const QImage &before, const QImage &after, const QRect &place)
{
    int changed = 0;
    for (int y = place.top(); y <= place.bottom(); ++y)
        for (int x = place.left(); x <= place.right(); ++x) {
            const QRgb a = before.pixel(x, y), b = after.pixel(x, y);
            const int difference = std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                                   std::abs(qBlue(a) - qBlue(b));
            if (difference >= 150)
                ++changed;
        }
    return changed;
}

// Tab walks the window's controls, and each one it lands on shows the focus plainly: Tab never
// lands on a control that cannot be seen, and what Space or an arrow then changes is the control
// the student sees framed.
TEST_F(LessonWindowProtocol, TabShowsWhereTheFocusIsAndTheKeysActThere)
{
    frmPR->cmdNavigate(2)->show(); // CONTINUE, as on a concept screen
    QApplication::setActiveWindow(frmPR);
    pf::VirtualClock::Advance(0.11);
    const auto picture = [] { return frmPR->grab().toImage(); };
    const auto place = [](const QWidget *w) { return QRect(w->mapTo(frmPR, QPoint()), w->size()); };

    QImage before = picture();
    std::vector<QWidget *> stops;
    ASSERT_EQ(QApplication::focusWidget(), frmPR->cmdNavigate(2));
    for (int step = 0; step < 10; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        if (std::find(stops.begin(), stops.end(), focus) != stops.end())
            break; // once round
        stops.push_back(focus);
        SCOPED_TRACE(focus->objectName().toStdString());
        EXPECT_TRUE(focus->isVisible());
        EXPECT_TRUE(frmPR->rect().contains(place(focus)));
        const QImage now = picture();
        EXPECT_GE(PlainlyChangedPixels(before, now, place(focus)), 20);
        before = now;
    }
    QDir().mkpath(pf::test::OutputDir());
    before.save(pf::test::OutputDir(u"/lesson_window_tab_focus.png"));
    EXPECT_EQ(stops, (std::vector<QWidget *>{frmPR->cmdNavigate(3), frmPR->optAnimSpeed(1),
                                             frmPR->cmdNavigate(2)}));

    // On Slower, Down moves to Faster and chooses it: the frame goes with it.
    frmPR->optAnimSpeed(1)->setFocus(Qt::TabFocusReason);
    before = picture();
    QTest::keyClick(frmPR->optAnimSpeed(1), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), frmPR->optAnimSpeed(2));
    EXPECT_EQ(gAnimSpeedOption, 2);
    EXPECT_GE(PlainlyChangedPixels(before, picture(), place(frmPR->optAnimSpeed(2))), 20);

    // Space on the framed Return to Menu leaves the lesson.
    frmPR->cmdNavigate(3)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(frmPR->cmdNavigate(3), Qt::Key_Space);
    EXPECT_EQ(gReturnToMenu, 1);
    EXPECT_EQ(gContinue, 1);
    frmPR->optAnimSpeed(1)->click();
}

TEST(LessonWindowExit, RecordsTheVisitAndStartsTheLauncherFromTheParentFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QDir(root.path()).mkpath(QStringLiteral("program/inner"));
    const QString marker = root.filePath(QStringLiteral("launched"));
    QFile launcher(root.filePath(QStringLiteral("OrvantaMenu.exe")));
    ASSERT_TRUE(launcher.open(QIODevice::WriteOnly));
    launcher.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(marker).toUtf8());
    launcher.close();
    launcher.setPermissions(launcher.permissions() | QFileDevice::ExeOwner);
    pf::SetSettingsPath(root.filePath(QStringLiteral("settings.ini")));

    LoadFrmPR();
    gDelayActive = 0;
    gAnimActive = 0;
    // Without a launcher next to it the program simply ends.
    pf::SetProgramFolderForTest(root.filePath(QStringLiteral("program/inner")));
    EXPECT_EXIT(frmPR->mnuFileExit_Click(), ::testing::ExitedWithCode(0), "");
    pf::SetProgramFolderForTest(root.filePath(QStringLiteral("program")));
    EXPECT_EXIT(frmPR->mnuFileExit_Click(), ::testing::ExitedWithCode(0), "");
    for (int i = 0; i < 200 && !QFile::exists(marker); ++i)
        QThread::msleep(10);
    EXPECT_TRUE(QFile::exists(marker));
    UnloadFrmPR();
    pf::SetProgramFolderForTest(QString());
    pf::SetSettingsPath(QString());
}

} // namespace
