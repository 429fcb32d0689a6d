#include "platform/fonts.h"
#include "platform/forms.h"
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

namespace
{

TEST(FormsTest, TwipsBecomeWholePixelsHalvesToEven)
{
    const struct {
        double twips;
        int pixels;
    } cases[] = {
        {0, 0},       {7.5, 0},     {22.5, 2},   {37.5, 2}, {52.5, 4}, {15, 1},  {14, 1},
        {13380, 892}, {10635, 709}, {-22.5, -2}, {600, 40}, {7.4, 0},  {7.6, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pf::TwipsToPixels(c.twips), c.pixels) << c.twips << " twips";
}

TEST(FormsTest, MoveTwipsPlacesEachValueOnItsOwn)
{
    QWidget parent;
    QWidget child(&parent);
    pf::MoveTwips(&child, 2160, 3840, 9300, 3810);
    EXPECT_EQ(child.geometry(), QRect(144, 256, 620, 254));
    // 37.5 twips = 2.5 pixels, 22.5 = 1.5: rounded each on its own, halves to even.
    pf::MoveTwips(&child, 37.5, 22.5, 37.5, 22.5);
    EXPECT_EQ(child.geometry(), QRect(2, 2, 2, 2));
}

TEST(FormsTest, CenterFormHalvesWholeTwips)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    if (area.size() != QSize(800, 800))
        GTEST_SKIP() << "expects the offscreen screen of 800 x 800 pixels, not " << area.width()
                     << " x " << area.height();
    const struct {
        int width, height;
        QPoint topLeft;
    } cases[] = {
        // (12000 \ 2 - 4515 \ 2) twips = 3743 = 249.53 pixels; (12000 \ 2 - 6015 \ 2) = 2993.
        {301, 401, {250, 200}},
        {300, 400, {250, 200}},
        // Wider than the screen: the left edge goes off it, 6000 - 6690 = -690 twips.
        {892, 709, {-46, 46}},
    };
    for (const auto &c : cases) {
        QWidget form;
        form.resize(c.width, c.height);
        pf::CenterForm(&form);
        EXPECT_EQ(form.pos(), area.topLeft() + c.topLeft) << c.width << " x " << c.height;
    }
}

TEST(FormsTest, FormWithoutCloseBoxIgnoresTheTitleBarButNotTheProgram)
{
    QWidget form;
    pf::IgnoreCloseFromTitleBar(&form);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(form.windowFlags() & Qt::CustomizeWindowHint);
    form.show();

    // A close from the window system arrives as a spontaneous close event.
    QCloseEvent fromTitleBar;
    QSpontaneKeyEvent::setSpontaneous(&fromTitleBar);
    QApplication::instance()->notify(&form, &fromTitleBar);
    EXPECT_FALSE(fromTitleBar.isAccepted());
    EXPECT_TRUE(form.isVisible());

    EXPECT_TRUE(form.close());
    EXPECT_FALSE(form.isVisible());
}

TEST(FormsTest, DialogWithoutCloseBoxIgnoresEscapeButNotReject)
{
    QDialog dialog;
    pf::IgnoreCloseFromTitleBar(&dialog);
    dialog.show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &escape);
    EXPECT_TRUE(dialog.isVisible());
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());
}

TEST(FormsTest, HourglassIsOneSettingAndWaitCursorRestoresIt)
{
    ASSERT_FALSE(pf::IsHourglass());
    pf::SetHourglass(true);
    pf::SetHourglass(true);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    pf::SetHourglass(false);
    EXPECT_FALSE(pf::IsHourglass());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    {
        pf::WaitCursor outer;
        EXPECT_TRUE(pf::IsHourglass());
        {
            pf::WaitCursor inner;
            EXPECT_TRUE(pf::IsHourglass());
        }
        EXPECT_TRUE(pf::IsHourglass()); // the inner one found the hourglass and leaves it
    }
    EXPECT_FALSE(pf::IsHourglass());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace

// A caption too wide for one line goes onto two, with nothing cut off at the sides.
TEST(CommandButtonTest, ALongCaptionWrapsInsteadOfBeingCut)
{
    pf::CommandButton button(QStringLiteral("Return to Menu"));
    button.setFont(pf::MakeFont(QStringLiteral("MS Sans Serif"), 9.75, true));
    button.resize(98, 57);
    ASSERT_GT(button.fontMetrics().horizontalAdvance(button.text()), 90);
    const QImage image = button.grab().toImage();
    const QColor text = button.palette().color(QPalette::ButtonText);
    QList<int> inkRows;
    bool inkAtTheSides = false;
    for (int y = 4; y < image.height() - 4; ++y) {
        for (int x = 4; x < image.width() - 4; ++x) {
            if (image.pixelColor(x, y) != text)
                continue;
            if (inkRows.isEmpty() || inkRows.last() != y)
                inkRows << y;
            inkAtTheSides = inkAtTheSides || x < 7 || x > image.width() - 8;
        }
    }
    ASSERT_FALSE(inkRows.isEmpty());
    EXPECT_FALSE(inkAtTheSides);
    // Two lines of text: a gap of blank rows between the first and the last inked row.
    bool gap = false;
    for (int i = 1; i < inkRows.size(); ++i)
        gap = gap || inkRows[i] - inkRows[i - 1] > 1;
    EXPECT_TRUE(gap);
}
