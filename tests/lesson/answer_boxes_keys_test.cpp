// The boxes the lesson window opens after an answer, a test or a review, driven by the keyboard
// the moment they open: the focus is on a choice of the box and shows on it, the button drawn as
// the default is the one Return presses, and Tab moves the focus to another choice, where it
// shows.

#include "lesson/frm_correct.h"
#include "lesson/frm_session_results.h"
#include "lesson/lesson_state.h"
#include "lesson/test_forms.h"
#include "support/desktop_close.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// Shows the box as the lesson does and gives it the keyboard.
void Open(QDialog &form)
{
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
}

// How many pixels of the widget's picture change when it loses the focus.
int FocusPixels(QWidget *widget)
{
    const QImage focused = widget->grab().toImage();
    widget->clearFocus();
    const QImage unfocused = widget->grab().toImage();
    widget->setFocus(Qt::OtherFocusReason);
    int changed = 0;
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x)
            if (focused.pixel(x, y) != unfocused.pixel(x, y))
                ++changed;
    return changed;
}

// The feedback box after an answer: "Try problem again" is the default from the moment it opens,
// and Return, Enter or Space there presses it; after one Tab, the next choice holds the focus and
// is what Return presses.
TEST(AnswerBoxesKeys, TheFeedbackBoxAnswersTheKeyboardFromTheMomentItOpens)
{
    const struct {
        Qt::Key key;
        int tabs;
        int16_t mode; // the choice pressed, as gProblemMode
    } cases[] = {
        {Qt::Key_Return, 0, 1}, {Qt::Key_Enter, 0, 1}, {Qt::Key_Space, 0, 1},
        {Qt::Key_Return, 1, 2}, {Qt::Key_Space, 1, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " after " << c.tabs << " Tab");
        gProblemMode = 0;
        FrmCorrect form;
        Open(form);
        ASSERT_EQ(QApplication::focusWidget(), form.cmdOption(0));
        EXPECT_TRUE(form.cmdOption(0)->isDefault());
        EXPECT_GT(FocusPixels(form.cmdOption(0)), 20) << "the focus does not show when it opens";
        for (int i = 0; i < c.tabs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        ASSERT_EQ(focus, form.cmdOption(c.tabs)) << "Tab moved the focus nowhere visible";
        EXPECT_TRUE(form.cmdOption(c.tabs)->isDefault());
        EXPECT_GT(FocusPixels(focus), 20);
        QTest::keyClick(focus, c.key);
        EXPECT_EQ(gProblemMode, c.mode);
        EXPECT_FALSE(form.isVisible());
    }
}

// Every other box of an answer, a test or a review: the focus is on one of its controls and shows
// there when it opens; the button drawn as the default is the focused one; and the desktop's
// close does what the box's Continue or Return to Main Menu (the button Escape presses) does.
TEST(AnswerBoxesKeys, TheTestAndReviewBoxesShowTheirFocusAndDefault)
{
    gLessonName = QStringLiteral("Review of Powers and Exponents");
    const struct {
        const char *name;
        std::function<std::unique_ptr<forms::FixedForm>()> make;
        std::function<QPushButton *(forms::FixedForm &)> escapeButton;
    } cases[] = {
        {"Lesson Test results", [] { return std::make_unique<FrmLessonTestResults>(); },
         [](forms::FixedForm &f) { return static_cast<FrmLessonTestResults &>(f).cmdContinue; }},
        {"Test problem review", [] { return std::make_unique<FrmTestProbReview>(); },
         [](forms::FixedForm &f) { return static_cast<FrmTestProbReview &>(f).cmdContinue; }},
        {"Session results", [] { return std::make_unique<FrmSessionResults>(); },
         [](forms::FixedForm &f) { return static_cast<FrmSessionResults &>(f).cmdMainMenu; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gInLessonTest = 1; // a test under review (Continue on the results ends it)
        gLessonTestReviewNum = 1;
        std::unique_ptr<forms::FixedForm> form = c.make();
        Open(*form);
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "the focus is on no control of the box";
        EXPECT_EQ(focus->window(), form.get());
        EXPECT_TRUE(focus->isVisible());
        EXPECT_GT(FocusPixels(focus), 20) << "the focus does not show when it opens";
        // Return presses the button drawn as the default: the focused one where it takes Return
        // (as every button of these boxes does), and only one is drawn so.
        int defaults = 0;
        for (QPushButton *button : form->findChildren<QPushButton *>())
            defaults += button->isDefault() ? 1 : 0;
        EXPECT_LE(defaults, 1);
        if (auto *button = qobject_cast<QPushButton *>(focus); button && button->autoDefault()) {
            EXPECT_TRUE(button->isDefault());
        }
        QSignalSpy escaped(c.escapeButton(*form), &QPushButton::clicked);
        pf::test::CloseFromTheDesktop(form.get());
        EXPECT_EQ(escaped.count(), 1);
        EXPECT_FALSE(form->isVisible());
    }
    gInLessonTest = 0;
    gLessonTestReviewNum = 0;
    gLessonName.clear();
}

} // namespace
