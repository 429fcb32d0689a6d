/*
 * Checks the fixed-width lines of the session results list, the form that shows them, and the life
 * of the hints window. Sample entries go straight through SessionResultsLine and also through the
 * global session records into the form, so the two results can be compared. The fixture sets the
 * titles, records and student name they read, then empties the records and name. The hints tests
 * follow a global window pointer, which must be null again once the window is closed or unloaded.
 */
#include "lesson/frm_pr.h"
#include "lesson/frm_rules_and_hints.h"
#include "lesson/frm_session_results.h"
#include "lesson/header.h"
#include "lesson/lesson_state.h"
#include "lesson/print_using_field.h"
#include "platform/clock.h"
#include "records/records_state.h"
#include "support/test_paths.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include "platform/surface.h"

namespace
{

TEST(PrintUsingFieldTest, FitsTheTextIntoTheMarkedField)
{
    struct Case {
        const char *templateText;
        const char *text;
        const char *expected;
    };
    const Case cases[] = {
        {"\\ \\", "5", "  5"},
        {"\\ \\", "71", " 71"},
        {"\\ \\", "100", "100"},
        {"\\ \\", "1000", "100"}, // cut, not widened
        {"\\ \\", "", "   "},
        {"ab\\  \\cd", "x", "     x  "}, // characters outside the field
                                         // become blanks
        {"\\\\", "abc", "ab"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PrintUsingField(QString::fromLatin1(c.templateText), QString::fromLatin1(c.text)),
                  QString::fromLatin1(c.expected))
            << c.templateText << " / " << c.text;
    }
}

TEST(PrintUsingFieldDeathTest, ATemplateWithoutTwoBackslashesEndsTheProgram)
{
    // The statement runs in a child process, so its exit with code 3 does not end the test run.
    EXPECT_EXIT(PrintUsingField(QStringLiteral("\\  "), QStringLiteral("1")),
                ::testing::ExitedWithCode(3), "");
}

// A session entry as the record writers build it: code, class, student, date, unit, lesson,
// attempted, correct, minutes, then the kind and a time stamp.
QString Entry(int unit, int lesson, int attempted, int correct, char kind)
{
    // Pads with zeros but does not cut: 7 attempted becomes "007", while a value wider than its
    // field would push the later fields to the right.
    const auto digits = [](int value, int width) {
        return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
    };
    return QStringLiteral("K60101121526") + digits(unit, 2) + digits(lesson, 2) +
           digits(attempted, 3) + digits(correct, 3) + QStringLiteral("005") + QLatin1Char(kind) +
           QStringLiteral("12345");
}

class SessionResultsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        gLessonShortTitle(3, 2) = QStringLiteral("Higher Order Differentiation");
        gLessonShortTitle(1, 4) = QStringLiteral("The Slope of a Line");
        gLessonShortTitle(2, 6) = QStringLiteral("Unit Test");
        gLessonShortTitle(4, 1) = QStringLiteral("A short title far longer than the column is");
        gSessionRecords.clear();
        gRecordKeepingEnabled = 1;
        gStudentName = QStringLiteral("Ada");
    }
    void TearDown() override
    {
        gSessionRecords.clear();
        gRecordKeepingEnabled = 0;
        gStudentName.clear();
    }
};

TEST_F(SessionResultsTest, LinesCarryTheTitleTheTestMarkAndTheThreeCounts)
{
    // Two blanks, the title padded to 35, eight columns for the test mark and 17 for the numbers
    // make 62. This title has 28 characters, so 7 blanks fill it up and 8 more stand for the
    // absent mark. The last number is the percentage: 5 of 7 gives 71.
    EXPECT_EQ(SessionResultsLine(Entry(3, 2, 7, 5, 'P')),
              QStringLiteral("  Higher Order Differentiation") + QString(7 + 8, u' ') +
                  QStringLiteral("  7      5     71"));
    // A lesson test carries 50 on the lesson, a unit test 50 on the unit.
    EXPECT_EQ(SessionResultsLine(Entry(1, 54, 5, 5, 'T')),
              QStringLiteral("  The Slope of a Line") + QString(16, u' ') +
                  QStringLiteral(" Yes      5      5    100"));
    // Unit 52 is looked up as unit 2, so the title set for (2, 6) appears.
    EXPECT_EQ(SessionResultsLine(Entry(52, 6, 12, 7, 'T')).left(45),
              QStringLiteral("  Unit Test") + QString(26, u' ') + QStringLiteral(" Yes    "));
    EXPECT_EQ(SessionResultsLine(Entry(52, 6, 12, 7, 'T')).mid(45),
              QStringLiteral(" 12      7     58"));
    // A title longer than 34 characters is cut to 35.
    const QString cut = SessionResultsLine(Entry(4, 1, 1, 0, 'P'));
    EXPECT_EQ(cut.mid(2, 35), QStringLiteral("A short title far longer than the c"));
    EXPECT_EQ(cut.size(), 62);
    EXPECT_EQ(cut.mid(45), QStringLiteral("  1      0      0"));
}

TEST_F(SessionResultsTest, TheFormListsTheSessionOrSaysThereAreNone)
{
    FrmSessionResults form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Pemberic"));
    form.show();
    pf::DoEvents();
    // Called directly, so the check does not depend on the window system activating the form. A
    // call must rebuild the list: the second one below replaces the "no records" line instead of
    // adding to it.
    form.Form_Activate();
    EXPECT_EQ(form.Label3->text(), QStringLiteral("Student: Ada"));
    ASSERT_EQ(form.lstSessionResults->count(), 1);
    EXPECT_EQ(form.lstSessionResults->item(0)->text(), QStringLiteral("There are no records"));

    // Without record keeping the student line is empty, yet the session is listed.
    gRecordKeepingEnabled = 0;
    gSessionRecords.add(Entry(3, 2, 7, 5, 'P'));
    gSessionRecords.add(Entry(1, 54, 5, 5, 'T'));
    form.Form_Activate();
    EXPECT_EQ(form.Label3->text(), QString());
    ASSERT_EQ(form.lstSessionResults->count(), 2);
    EXPECT_EQ(form.lstSessionResults->item(1)->text(), SessionResultsLine(Entry(1, 54, 5, 5, 'T')));
    form.grab().save(QDir(pf::test::OutputDir()).filePath(QStringLiteral("frmSessionResults.png")));

    // Esc presses Return to Main Menu, which unloads the form.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the form can be checked at once.
    QApplication::sendEvent(&form, &escape);
    EXPECT_FALSE(form.isVisible());
}

TEST(RulesAndHintsTest, ShowHintsSizesTheWindowToThePictureAndCloseEnablesTheButtonAgain)
{
    QWidget owner;
    QPushButton button(QStringLiteral("Show Hints"), &owner);
    owner.show();
    ShowRulesAndHints(&owner, &button);
    ASSERT_NE(frmRulesAndHints, nullptr);
    EXPECT_FALSE(button.isEnabled());
    EXPECT_TRUE(frmRulesAndHints->isVisible());
    EXPECT_FALSE(frmRulesAndHints->isModal());
    pf::PictureBox *picture = frmRulesAndHints->picRulesAndHints;
    EXPECT_EQ(picture->pos(), QPoint(0, 0));
    EXPECT_EQ(picture->size(), QSize(120, 60));
    // 1800 twips wide, 900 + 900 high; Close 800 twips above the bottom, centred.
    EXPECT_EQ(frmRulesAndHints->size(), QSize(120, 120));
    // At 15 twips a pixel, 1800 twips are 120 pixels and the button's top is (1800 - 800) / 15,
    // about 67. Its left edge is (120 - 73) / 2, cut to 23.
    EXPECT_EQ(frmRulesAndHints->cmdClose->geometry(), QRect(23, 67, 73, 20));
    // The red heading and the blue formula line of hint 1.
    const QImage shot = picture->grab().toImage();
    bool red = false, blue = false;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // Only the exact colour counts, so blended edge pixels are passed over; row 30 parts
            // the heading from the formula.
            red |= (y < 30 && c == QColor(255, 0, 0));
            blue |= (y >= 30 && c == QColor(0, 0, 255));
        }
    EXPECT_TRUE(red);
    EXPECT_TRUE(blue);
    frmRulesAndHints->grab().save(
        QDir(pf::test::OutputDir()).filePath(QStringLiteral("frmRulesAndHints.png")));

    frmRulesAndHints->cmdClose->click();
    EXPECT_EQ(frmRulesAndHints, nullptr);
    EXPECT_TRUE(button.isEnabled());
    pf::DoEvents();
}

TEST(RulesAndHintsTest, EveryNewLessonScreenUnloadsTheHintsWindow)
{
    FrmPR *window = LoadFrmPR();
    // The window owns the button as its parent, so the test does not delete it.
    auto *button = new QPushButton(QStringLiteral("Show Hints"), window);
    ShowRulesAndHints(window, button);
    ASSERT_NE(frmRulesAndHints, nullptr);
    gProblemMode = 9;
    Header(QStringLiteral("Next screen"));
    EXPECT_EQ(frmRulesAndHints, nullptr);

    // Unloading the lesson window with the hints window open leaves no hints window behind.
    ShowRulesAndHints(window, button);
    ASSERT_NE(frmRulesAndHints, nullptr);
    UnloadFrmPR();
    EXPECT_EQ(frmRulesAndHints, nullptr);
    pf::DoEvents();
}

TEST(RulesAndHintsDeathTest, ABorderOtherThanNoneOrSingleStopsTheProgram)
{
    int16_t border = 2;
    EXPECT_EXIT(ShowRulesAndHintsImage(1, border), ::testing::ExitedWithCode(3), "");
}

} // namespace
