#include "platform/fonts.h"
#include "platform/forms.h"
#include "support/desktop_close.h"
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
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
        // Wider than the screen: centred, the left edge would go off it (6000 - 6690 = -690
        // twips); the window is moved in to the screen's left edge.
        {892, 709, {0, 46}},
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

// A form whose Cancel or Close answers the desktop's close: the title bar has a close button and
// no minimise; the desktop's close (a spontaneous close event on the window, as the window system
// delivers WM_DELETE_WINDOW) clicks the button, or does nothing while the button is disabled;
// Escape clicks it too with SetCancelButton, and is left to the form with SetCloseButton.
TEST(FormsTest, TheDesktopsCloseClicksTheFormsCancellingButton)
{
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "SetCancelButton" : "SetCloseButton");
        QDialog form;
        pf::IgnoreCloseFromTitleBar(&form);
        auto *button = new QPushButton(QStringLiteral("Cancel"), &form);
        int clicks = 0;
        QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
        if (cancel)
            pf::SetCancelButton(&form, button);
        else
            pf::SetCloseButton(&form, button);
        EXPECT_TRUE(form.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(form.windowFlags() &
                     (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        form.show();

        pf::test::CloseFromTheDesktop(&form);
        EXPECT_EQ(clicks, 1);
        EXPECT_TRUE(form.isVisible()); // the button's own handler decides; this one closes nothing

        button->setEnabled(false);
        pf::test::CloseFromTheDesktop(&form);
        EXPECT_EQ(clicks, 1);
        button->setEnabled(true);

        QTest::keyClick(&form, Qt::Key_Escape);
        EXPECT_EQ(clicks, cancel ? 2 : 1);

        form.close(); // the program's own close still closes it
        EXPECT_FALSE(form.isVisible());
    }
}

// The focus shows on every control of a form from the moment it has it, before any key was
// pressed, plainly: many pixels change between the control with and without the focus.
TEST(FormsTest, TheFocusShowsOnEveryControlFromTheStart)
{
    QDialog form;
    auto *field = new QLineEdit(&form);
    auto *list = new QListWidget(&form);
    list->addItem(QStringLiteral("Ann Lee"));
    list->setCurrentRow(0);
    auto *option = new QRadioButton(QStringLiteral("75 %"), &form);
    auto *button = new QPushButton(QStringLiteral("OK"), &form);
    auto *face = new pf::CommandButton(QStringLiteral("Return"), &form);
    face->setFaceColour(QColor(192, 255, 255));
    QWidget *controls[] = {field, list, option, button, face};
    int top = 0;
    for (QWidget *control : controls) {
        control->setGeometry(10, top, 160, 40);
        top += 50;
    }
    form.resize(200, top);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_FALSE(form.testAttribute(Qt::WA_KeyboardFocusChange)) << "a key moved the focus";
    for (QWidget *control : controls) {
        SCOPED_TRACE(control->metaObject()->className());
        control->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(control->hasFocus());
        const QImage focused = control->grab().toImage();
        control->clearFocus();
        const QImage unfocused = control->grab().toImage();
        int changed = 0;
        for (int y = 0; y < focused.height(); ++y)
            for (int x = 0; x < focused.width(); ++x)
                changed += focused.pixel(x, y) != unfocused.pixel(x, y) ? 1 : 0;
        EXPECT_GE(changed, 40);
    }
}

// A window is moved onto the screen's available area: inside where it fits, with its top left
// corner (title and menu bar) inside where it is larger.
TEST(FormsTest, KeepOnScreenMovesAWindowIn)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        QPoint place; // from the area's top left
        QSize size;
        QPoint kept;
    } cases[] = {
        {{10, 20}, {300, 200}, {10, 20}}, // inside: stays
        {{-40, -30}, {300, 200}, {0, 0}}, // off the top left
        {{area.width() - 100, area.height() - 50},
         {300, 200},
         {area.width() - 300, area.height() - 200}},
        {{-33, -46}, area.size() + QSize(67, 93), {0, 0}},   // larger than the area
        {{50, 60}, area.size() + QSize(67, 93), {0, 0}},     // larger, placed low
        {{-33, 10}, QSize(area.width() + 67, 100), {0, 10}}, // only wider
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.place.x() << "," << c.place.y() << " "
                                        << c.size.width() << " x " << c.size.height());
        QWidget window;
        window.resize(c.size);
        window.move(area.topLeft() + c.place);
        pf::KeepOnScreen(&window);
        EXPECT_EQ(window.frameGeometry().topLeft(), area.topLeft() + c.kept);
    }
    // A control inside a window is the window's business.
    QWidget parent;
    QWidget child(&parent);
    child.move(-40, -30);
    pf::KeepOnScreen(&child);
    EXPECT_EQ(child.pos(), QPoint(-40, -30));
}

// The focus frame inverts every other pixel along the edge of its rectangle, on any colour, and
// leaves the rest as it was.
TEST(FormsTest, FocusFrameInvertsADottedEdge)
{
    for (const QColor colour : {QColor(0, 0, 128), QColor(255, 192, 192), QColor(128, 128, 128)}) {
        SCOPED_TRACE(colour.name().toStdString());
        QImage image(20, 12, QImage::Format_RGB32);
        image.fill(colour);
        {
            QPainter painter(&image);
            pf::DrawFocusFrame(painter, QRect(2, 2, 15, 7));
        }
        const QRgb inverted = qRgb(255 - colour.red(), 255 - colour.green(), 255 - colour.blue());
        int dots = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const bool edge =
                    QRect(2, 2, 15, 7).contains(x, y) && !QRect(3, 3, 13, 5).contains(x, y);
                const QRgb pixel = image.pixel(x, y) | 0xFF000000;
                if (!edge) {
                    EXPECT_EQ(pixel, colour.rgb()) << x << "," << y;
                    continue;
                }
                // On the edge: inverted or kept, never two inverted side by side along it.
                EXPECT_TRUE(pixel == inverted || pixel == colour.rgb()) << x << "," << y;
                if (pixel == inverted) {
                    ++dots;
                    if (y == 2 || y == 8) {
                        EXPECT_NE(image.pixel(x + 1, y) | 0xFF000000, inverted) << x << "," << y;
                    }
                }
            }
        EXPECT_GE(dots, 18); // half of the 40 edge pixels, near enough
    }
}

// Esc presses a form's cancel button where the focus is in a text field, also on a form without
// a close box (which drops Esc otherwise); a disabled button is not pressed.
TEST(FormsTest, EscapePressesTheCancelButton)
{
    for (const bool enabled : {true, false}) {
        QDialog dialog;
        pf::IgnoreCloseFromTitleBar(&dialog);
        auto *field = new QLineEdit(&dialog);
        auto *cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
        int pressed = 0;
        QObject::connect(cancel, &QPushButton::clicked, [&] { ++pressed; });
        pf::SetCancelButton(&dialog, cancel);
        cancel->setEnabled(enabled);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Escape);
        EXPECT_EQ(pressed, enabled ? 1 : 0);
        EXPECT_TRUE(dialog.isVisible()); // the button's own handler closes the form
    }
}

// Alt and a character no access key takes types nothing into a text field; the characters of
// AltGr (Ctrl+Alt on some systems) and of the plain keys still type.
TEST(FormsTest, AnAccessKeyNeverTypesIntoAField)
{
    QDialog dialog;
    auto *line = new QLineEdit(&dialog);
    auto *text = new QPlainTextEdit(&dialog);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    for (QWidget *field : {static_cast<QWidget *>(line), static_cast<QWidget *>(text)}) {
        SCOPED_TRACE(field->metaObject()->className());
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::AltModifier);
        QTest::keyClick(field, Qt::Key_B, Qt::AltModifier);
        QTest::keyClick(field, Qt::Key_Q, Qt::AltModifier | Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_X);
        QTest::keyClicks(field, QStringLiteral("@"), Qt::GroupSwitchModifier);
    }
    EXPECT_EQ(line->text(), QStringLiteral("qx@"));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("qx@"));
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
