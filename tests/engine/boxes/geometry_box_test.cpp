#include "engine/boxes/geometry_box.h"
#include "support/test_paths.h"

#include "engine/text/lesson_window_fixture.h"
#include "lesson/header.h"
#include "platform/colors.h"
#include "platform/fatal.h"
#include "support/image_ink.h"

#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace
{

class GeometryBoxTest : public LessonWindowTest
{
  protected:
    void SetUp() override
    {
        LessonWindowTest::SetUp();
        gGeoStatementNum.reset();
        gGeoReason.clear();
        Header(QStringLiteral("Proofs"));
    }
    void TearDown() override
    {
        UnloadFrmGeoUtility();
        LessonWindowTest::TearDown();
    }

    static const QImage &box() { return frmGeoUtility->picUtility->image(); }
    static QRect ink(int32_t colour, QRect area = QRect())
    {
        return pf::test::InkExtent(box(), colour, area);
    }
    // Shows the form as the student would see it and lets it draw.
    static void showForm()
    {
        frmGeoUtility->show();
        frmGeoUtility->activateWindow();
        frmGeoUtility->Form_Activate();
    }
    static void save(const QString &name)
    {
        QDir().mkpath(pf::test::OutputDir());
        frmGeoUtility->grab().save(pf::test::OutputDir(u"/") + name);
    }
};

TEST_F(GeometryBoxTest, TheFirstScreenLoadsTheFormHiddenWithTheBoxFillingIt)
{
    ASSERT_NE(frmGeoUtility, nullptr);
    EXPECT_FALSE(frmGeoUtility->isVisible());
    EXPECT_EQ(frmGeoUtility->windowTitle(), QStringLiteral("Reasons - Explanations"));
    EXPECT_EQ(frmGeoUtility->picUtility->geometry(), frmGeoUtility->rect());
    EXPECT_EQ(frmGeoUtility->size(), QSize(533, 253));
    EXPECT_EQ(gpicUtilityBackColor, pf::vbWhite);
    EXPECT_EQ(gpicUtilityLeftMargin, 16);
    EXPECT_EQ(gpicUtilityTopMargin, 5);
    // Centred on the screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_NEAR(frmGeoUtility->frameGeometry().center().x(), screen.center().x(), 2);

    // Header resets the box at every screen.
    gpicUtilityExtraLineSpacing = 7;
    gpicUtilityDontEraseBackground = 1;
    picUtilitySetFontSize(12);
    Header(QStringLiteral("Next"));
    EXPECT_EQ(gpicUtilityExtraLineSpacing, 0);
    EXPECT_EQ(gpicUtilityDontEraseBackground, 0);
    EXPECT_EQ(frmGeoUtility->picUtility->FontSize(), 20);
    EXPECT_EQ(gpicUtilityForeColor, 0);

    // Close unloads it; the next screen loads it again, hidden.
    frmGeoUtility->cmdClose->click();
    EXPECT_EQ(frmGeoUtility, nullptr);
    Header(QStringLiteral("After"));
    ASSERT_NE(frmGeoUtility, nullptr);
    EXPECT_FALSE(frmGeoUtility->isVisible());
}

TEST_F(GeometryBoxTest, ShowingItWithNothingAssignedDrawsTheHeadingAndTheRuleOnly)
{
    showForm();
    save(QStringLiteral("geometry_box_empty.png"));
    EXPECT_EQ(gpicUtilityCols, 533 / 16 - 2);
    // The red rule from (16, 36) to (511, 37); the heading in red above it.
    EXPECT_EQ(ink(pf::vbRed, QRect(0, 30, 533, 10)), QRect(QPoint(16, 36), QPoint(511, 37)));
    const QRect heading = ink(pf::vbRed, QRect(0, 0, 533, 34));
    ASSERT_FALSE(heading.isNull());
    EXPECT_GE(heading.left(), 16);
    // "Statement # - Reason" is 20 cells.
    EXPECT_LE(heading.right(), 16 + 20 * 16);
    EXPECT_GT(heading.right(), 16 + 19 * 16);
    EXPECT_TRUE(ink(pf::vbBlack, QRect(0, 40, 533, 200)).isNull());
}

TEST_F(GeometryBoxTest, TheStatementNumberAndTheReasonWithItsMarkup)
{
    gGeoStatementNum = 3;
    gGeoReason = QStringLiteral("~SAS~ and `this` \\rcongruent\\z x^2^");
    showForm();
    save(QStringLiteral("geometry_box_reason.png"));
    // One more cell in the heading: "Statement #3 - Reason".
    const QRect heading = ink(pf::vbRed, QRect(0, 0, 533, 34));
    EXPECT_GT(heading.right(), 16 + 20 * 16);
    EXPECT_LE(heading.right(), 16 + 21 * 16);
    // The reason below the rule from y = 42: black text with a red word.
    const QRect reason = ink(pf::vbBlack, QRect(0, 42, 533, 60));
    ASSERT_FALSE(reason.isNull());
    EXPECT_GE(reason.top(), 42);
    EXPECT_FALSE(ink(pf::vbRed, QRect(0, 42, 533, 60)).isNull());
}

TEST_F(GeometryBoxTest, ATextMacroEndsTheProgram)
{
    gGeoReason = QStringLiteral("\\ST\\ is not read here");
    EXPECT_EXIT(showForm(), testing::ExitedWithCode(pf::kFatalExitCode), "");
}

TEST_F(GeometryBoxTest, TheRendererDrawsTheDotAndCopiesGlyphsWithoutMovingThePrintPosition)
{
    frmGeoUtility->picUtility->Cls();
    picUtilityLocate(1, 1);
    picUtilitykbTextOut(QStringLiteral("a") + QChar(248) + QStringLiteral("b"));
    EXPECT_EQ(gpicUtilityPrintX, 16);
    EXPECT_EQ(gpicUtilityPrintY, 5);
    // The dot: four lines from x + 5 to x + 8 at y + 14 to y + 17 of the middle cell (x = 32).
    EXPECT_EQ(ink(pf::vbBlack, QRect(32, 5, 16, 29)), QRect(QPoint(37, 19), QPoint(40, 22)));

    // Pi and infinity from the sheet, black on white, in the box itself; the colour stays.
    picUtilitySetColor(pf::vbRed);
    picUtilityLocate(3, 1);
    picUtilitykbTextOut(QString(QChar(249)) + QChar(218) + QStringLiteral("x"));
    EXPECT_FALSE(ink(pf::vbBlack, QRect(16, 55, 32, 29)).isNull());
    EXPECT_FALSE(ink(pf::vbRed, QRect(48, 55, 16, 29)).isNull());
    // The arrow codes are the font's own characters.
    picUtilityLocate(5, 1);
    picUtilitykbTextOut(QString(QChar(135)) + QChar(136));
    EXPECT_FALSE(ink(pf::vbRed, QRect(16, 105, 32, 29)).isNull());
}

} // namespace
