// The lesson window's controls that no screen shows: their places, captions and colours, what
// their handlers set, and every new screen hiding them again.

#include "engine/text/text_state.h"
#include "lesson/frm_pr.h"
#include "lesson/frm_rules_and_hints.h"
#include "lesson/header.h"
#include "lesson/lesson_state.h"
#include "platform/clock.h"
#include "platform/fonts.h"
#include "platform/surface.h"
#include "support/button_captions.h"
#include "support/test_paths.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// Gives each test a newly loaded, visible lesson window and known values in the globals its
// handlers read and write. The globals outlive the window, so they are set before a test and the
// handlers' results are cleared after it.
class HiddenControls : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        LoadFrmPR()->show();
        gDelayActive = 0;
        gAnimActive = 0;
        gContinue = 0;
        gRunLessonAgain = 0;
        gRetryProblem = 0;
        gShowRules = 0;
        gOptionChoice = 0;
        gProblemMode = 9;
        gScreenNum = 1;
        gScreenCount = 1;
        gHideNav = 0;
    }
    void TearDown() override
    {
        UnloadFrmPR();
        // What the handlers set must not reach the next test's lesson.
        gContinue = 0;
        gRunLessonAgain = 0;
        gRetryProblem = 0;
        gShowRules = 0;
        gOptionChoice = 0;
    }

    // Sends a real press and release, which also works on labels, as they have no click() of their
    // own. The point lies just inside the top left corner; without one, QTest would aim at the
    // centre.
    static void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(3, 3)); }

    // The controls a new screen hides, with the ones that are never shown.
    static std::vector<QWidget *> newControls()
    {
        // The rules list and the geometry choices are not listed because they are children of
        // picRules1 and picGeoProofOptions, and so appear and vanish with them.
        FrmPR &w = *frmPR;
        std::vector<QWidget *> all{w.cmdShowRulesandReminders,
                                   w.picRules1,
                                   w.cmdShowRulesAndHints,
                                   w.picGeoProofOptions,
                                   w.picGeoProof1,
                                   w.picPreviousScreenImage1,
                                   w.picPreviousScreenImage2,
                                   w.picRestartScreenImage1,
                                   w.picRestartScreenImage2};
        for (int i = 0; i <= 6; ++i)
            all.push_back(w.lblProblemOptions(i));
        return all;
    }
};

TEST_F(HiddenControls, StandInTheirPlacesWithTheirCaptionsAndColours)
{
    FrmPR &w = *frmPR;
    // Twips to pixels, 15 to a pixel, halves to even.
    EXPECT_EQ(w.cmdShowRulesandReminders->geometry(), QRect(5, 485, 87, 105));
    EXPECT_EQ(w.cmdShowRulesandReminders->text(), QStringLiteral("Show Rules and Reminders"));
    EXPECT_EQ(w.cmdShowRulesAndHints->geometry(), QRect(0, 432, 60, 33));
    EXPECT_EQ(w.cmdShowRulesAndHints->text(), QStringLiteral("    Show         Hints"));
    for (int i = 0; i <= 6; ++i) {
        QLabel *option = w.lblProblemOptions(i);
        EXPECT_EQ(option->parentWidget(), w.pnlLesson);
        // Index 0 gives "A" and index 6 gives "G".
        EXPECT_EQ(option->text(), QString(QChar('A' + i)));
        EXPECT_EQ(option->palette().color(QPalette::Window), QColor(0x80, 0xFF, 0xFF));
        EXPECT_EQ(option->font(), pf::MakeFont(QStringLiteral("MS Sans Serif"), 13.5, true));
    }
    const QLabel *heading = w.picRules1->findChild<QLabel *>();
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text(), QStringLiteral("RULES AND REMINDERS (Scroll to see full list)"));
    EXPECT_EQ(w.lstRules1->parentWidget(), w.picRules1);
    EXPECT_EQ(w.lblGeoProofChoices(1)->parentWidget(), w.picGeoProofOptions);
    EXPECT_EQ(w.lblGeoProofChoices(2)->parentWidget(), w.picGeoProofOptions);
    for (pf::PictureBox *grey : {w.picPreviousScreenImage1, w.picPreviousScreenImage2,
                                 w.picRestartScreenImage1, w.picRestartScreenImage2}) {
        EXPECT_EQ(grey->size(), QSize(95, 40));
        // One sample inside the picture; equal red, green and blue parts make it a grey.
        const QColor face = grey->picture().pixelColor(10, 5);
        EXPECT_EQ(face.red(), face.green());
        EXPECT_EQ(face.green(), face.blue()) << "grey";
    }
    // The grey check would also pass if the same picture stood in both places, so the two kinds
    // are compared with each other.
    EXPECT_NE(w.picPreviousScreenImage1->picture(), w.picRestartScreenImage1->picture());
    // isVisible() is also false for a child of a hidden window, so this says something only
    // because SetUp shows the window.
    for (QWidget *control : newControls())
        EXPECT_FALSE(control->isVisible()) << control->objectName().toStdString();

    // Shown, the hidden buttons show their whole captions.
    w.cmdShowRulesAndHints->show();
    w.cmdShowRulesandReminders->show();
    pf::test::ExpectCaptionsFit(w);
    // Saving does not create folders, so the output folder has to exist first. The picture is not
    // compared with anything.
    QDir().mkpath(pf::test::OutputDir());
    w.grab().save(pf::test::OutputDir(u"/lesson_window_hidden_buttons.png"));
}

TEST_F(HiddenControls, EveryScreenHidesThemAndClosesTheHintsWindow)
{
    FrmPR &w = *frmPR;
    // The modes differ in what Header shows: 9 has the screen number and the animation speed, 3
    // only the animation speed, 2 neither.
    for (double mode : {9.0, 2.0, 3.0}) {
        SCOPED_TRACE(mode);
        gProblemMode = mode;
        for (QWidget *control : newControls())
            control->show();
        // click() does nothing on a disabled button, and opening the hints window disables this
        // one. The second and third pass therefore rely on Header having enabled it again.
        w.cmdShowRulesAndHints->click();
        ASSERT_NE(frmRulesAndHints, nullptr);
        Header(QStringLiteral("Next screen"));
        for (QWidget *control :
             {static_cast<QWidget *>(w.cmdShowRulesAndHints), static_cast<QWidget *>(w.picRules1),
              static_cast<QWidget *>(w.picGeoProof1),
              static_cast<QWidget *>(w.cmdShowRulesandReminders)})
            EXPECT_FALSE(control->isVisible()) << control->objectName().toStdString();
        EXPECT_EQ(frmRulesAndHints, nullptr);
        EXPECT_TRUE(w.cmdShowRulesAndHints->isEnabled());
        // Puts every control away, so that the next pass starts from the same state.
        for (QWidget *control : newControls())
            control->hide();
    }
    // Header with the hints window closed leaves it closed.
    Header(QStringLiteral("Another screen"));
    EXPECT_EQ(frmRulesAndHints, nullptr);
}

TEST_F(HiddenControls, ShowHintsOpensTheHintsWindowUntilClose)
{
    FrmPR &w = *frmPR;
    w.cmdShowRulesAndHints->show();
    click(w.cmdShowRulesAndHints);
    ASSERT_NE(frmRulesAndHints, nullptr);
    EXPECT_TRUE(frmRulesAndHints->isVisible());
    // Not modal, so the lesson window still takes input while the hints are open.
    EXPECT_FALSE(frmRulesAndHints->isModal());
    EXPECT_EQ(frmRulesAndHints->parentWidget(), &w);
    // While disabled, the button cannot open a second hints window.
    EXPECT_FALSE(w.cmdShowRulesAndHints->isEnabled());
    // Hint picture 1 at the window's top left, Close below it.
    EXPECT_EQ(frmRulesAndHints->picRulesAndHints->pos(), QPoint(0, 0));
    EXPECT_EQ(frmRulesAndHints->picRulesAndHints->size(), QSize(120, 60));
    frmRulesAndHints->cmdClose->click();
    // The handler runs inside click(), so the pointer must be null at once, without a turn of the
    // event loop.
    EXPECT_EQ(frmRulesAndHints, nullptr);
    EXPECT_TRUE(w.cmdShowRulesAndHints->isEnabled());
}

TEST_F(HiddenControls, HandlersSetTheirFlags)
{
    FrmPR &w = *frmPR;
    for (QWidget *control : newControls())
        control->show();

    // The option labels give 1 to 7, but not during a delay.
    for (int i = 0; i <= 6; ++i) {
        click(w.lblProblemOptions(i));
        // Label 0 ("A") gives 1 and label 6 ("G") gives 7, which leaves 0 to mean that nothing was
        // chosen.
        EXPECT_EQ(gOptionChoice, i + 1);
    }
    // The loop left 7 here. Starting from 0 shows that the click during the delay stores nothing,
    // where it would otherwise give 3.
    gOptionChoice = 0;
    gDelayActive = 1;
    click(w.lblProblemOptions(2));
    EXPECT_EQ(gOptionChoice, 0);
    gDelayActive = 0;

    // Show/Hide Rules and Reminders toggles, and asks for the problem again.
    click(w.cmdShowRulesandReminders);
    // The flag is -1 when on, not 1, and the caption names what the next click will do.
    EXPECT_EQ(gShowRules, -1);
    EXPECT_EQ(w.cmdShowRulesandReminders->text(), QStringLiteral("Hide Rules and Reminders"));
    EXPECT_EQ(gContinue, 1);
    EXPECT_EQ(gRunLessonAgain, 1);
    EXPECT_EQ(gRetryProblem, 1);
    click(w.cmdShowRulesandReminders);
    EXPECT_EQ(gShowRules, 0);
    EXPECT_EQ(w.cmdShowRulesandReminders->text(), QStringLiteral("Show Rules and Reminders"));

    // The rules list keeps neither a selection nor the focus.
    w.lstRules1->addItems({QStringLiteral("Rule one"), QStringLiteral("Rule two")});
    // visualItemRect() is in the viewport's coordinates, so the click goes to the viewport and not
    // to the list itself.
    const QRect second = w.lstRules1->visualItemRect(w.lstRules1->item(1));
    QTest::mouseClick(w.lstRules1->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_TRUE(w.lstRules1->selectedItems().isEmpty());
    EXPECT_FALSE(w.lstRules1->hasFocus());
    // Qt sends focus events only within the active window, so without this the list's reaction to
    // gaining the focus would not run.
    QApplication::setActiveWindow(&w);
    w.lstRules1->setFocus();
    EXPECT_NE(w.focusWidget(), w.lstRules1);
    // The focus is handed on to cmdHidden, not just dropped.
    EXPECT_EQ(w.focusWidget(), w.cmdHidden);

    // The geometry proof's figure and choices continue; the choices not during an animation.
    gContinue = 0;
    // With an animation running, the choice leaves gContinue at 0 while the figure still sets it
    // to 1.
    gAnimActive = 1;
    click(w.lblGeoProofChoices(1));
    EXPECT_EQ(gContinue, 0);
    click(w.picGeoProof1);
    EXPECT_EQ(gContinue, 1);
    gAnimActive = 0;
    // Clears the 1 set by the figure, so that the last check can pass only through the choice's
    // own click.
    gContinue = 0;
    click(w.lblGeoProofChoices(2));
    EXPECT_EQ(gContinue, 1);
}

} // namespace
