#include "platform/fonts.h"
#include "platform/forms.h"
#include "support/desktop_close.h"
#include "support/test_paths.h"
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>
#include <algorithm>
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

// The pixels that differ between two pictures of a widget.
QRegion PixelsThatDiffer(const QImage &a, const QImage &b)
{
    QRegion out;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                out += QRect(x, y, 1, 1);
    return out;
}

// The region grown by a pixel each way: what touches it.
QRegion Grown(const QRegion &region)
{
    QRegion out;
    for (const QRect &r : region)
        out += r.adjusted(-1, -1, 1, 1);
    return out;
}

void SaveForLooking(const QImage &image, const QString &name)
{
    QDir().mkpath(pf::test::OutputDir());
    image.save(pf::test::OutputDir(u"/") + name + QStringLiteral(".png"));
}

// A widget's picture with the focus on `focused` and without it, in a window that is active.
struct FocusPictures {
    QImage withFocus;
    QImage without;
};
FocusPictures PicturesOfFocus(QWidget *widget, QWidget *focused)
{
    focused->setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(focused->hasFocus());
    FocusPictures out{widget->grab().toImage(), {}};
    focused->clearFocus();
    out.without = widget->grab().toImage();
    return out;
}

// The focus shows plainly and clear of the text on a tab, on a list and on the list's current
// row: a focused tab bar frames the current tab's caption with the dotted focus frame, a focused
// list wears a solid frame two pixels wide along its edge inside its border (where a list whose
// border its holder hides still shows it), and the current row a solid frame inside its
// highlight, with no glyph of any caption touching a frame. Each is read from the pixels that
// change with the focus, against the pixels of the captions.
TEST(FormsTest, TheFocusFramesOfATabAListAndARowAreSolidAndClearOfTheText)
{
    QDialog form;
    form.setFont(pf::MakeFont(QStringLiteral("MS Sans Serif"), 8.25, true));
    auto *tabs = new QTabWidget(&form);
    tabs->addTab(new QWidget, QStringLiteral("&Overview"));
    tabs->addTab(new QWidget, QStringLiteral("Using the &Menu"));
    tabs->setGeometry(4, 4, 300, 80);
    form.resize(620, 420);
    // The lists as the program makes them: the records windows' pick lists, the login's, and
    // the main menu's, whose rows are 20 pixels high and whose border its holder hides.
    struct ListCase {
        const char *name;
        QFont font;
        int rowHeight; // 0: the list's own
        bool edgeHidden;
    };
    const ListCase lists[] = {
        {"records list", pf::MakeFont(QStringLiteral("Courier New"), 12, true), 0, false},
        {"login list", pf::MakeFont(QStringLiteral("MS Sans Serif"), 9.75, false), 0, false},
        {"menu list", pf::MakeFont(QStringLiteral("MS Sans Serif"), 12, true), 20, true},
    };
    std::vector<QListWidget *> made;
    int left = 4;
    for (const ListCase &c : lists) {
        auto *holder = new QWidget(&form);
        holder->setGeometry(left, 100, 196, 140);
        auto *list = new QListWidget(holder);
        list->setFont(c.font);
        if (c.edgeHidden) {
            list->setFrameStyle(QFrame::Box | QFrame::Plain);
            list->setLineWidth(1);
            list->setGeometry(-1, -1, 198, 142);
        } else {
            list->setGeometry(0, 0, 196, 140);
        }
        for (const char *name : {"Ann Lee", "Bob Jigg", "Quy Pham"}) {
            auto *item = new QListWidgetItem(QString::fromLatin1(name), list);
            if (c.rowHeight > 0)
                item->setSizeHint(QSize(0, c.rowHeight));
        }
        list->setCurrentRow(0);
        made.push_back(list);
        left += 204;
    }
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    for (const int current : {0, 1}) {
        QTabBar *bar = tabs->tabBar();
        bar->setCurrentIndex(current);
        SCOPED_TRACE(bar->tabText(current).toStdString());
        const FocusPictures pictures = PicturesOfFocus(bar, bar);
        SaveForLooking(pictures.withFocus, QStringLiteral("focus_tab_%1").arg(current + 1));
        const QRegion frame = PixelsThatDiffer(pictures.withFocus, pictures.without);
        const QRect tab = bar->tabRect(current);
        EXPECT_GE(frame.intersected(tab).boundingRect().width(), tab.width() / 2);
        EXPECT_TRUE(frame.subtracted(tab).isEmpty()) << "the frame strays off the current tab";
        // The caption: the dark pixels inside the tab's edge (taking the text away would change
        // the tabs' widths).
        QRegion caption;
        for (int y = tab.top() + 2; y <= tab.bottom() - 2; ++y)
            for (int x = tab.left() + 2; x <= tab.right() - 2; ++x)
                if (qGray(pictures.without.pixel(x, y)) < 80)
                    caption += QRect(x, y, 1, 1);
        ASSERT_FALSE(caption.isEmpty());
        const QRect touch = frame.intersected(Grown(caption)).boundingRect();
        EXPECT_TRUE(touch.isEmpty()) << "the frame touches the caption at " << touch.x() << ","
                                     << touch.y() << " " << touch.width() << "x" << touch.height();
    }

    for (std::size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(lists[i].name);
        QListWidget *list = made[i];
        QWidget *holder = list->parentWidget();
        const FocusPictures pictures = PicturesOfFocus(holder, list);
        const QImage &image = pictures.withFocus;
        // The list's frame: two pixels of the text's colour side by side at each edge of what
        // shows, inside the list's border where it shows, and the list's inside within them.
        const QRgb frameColour = list->palette().color(QPalette::Text).rgb();
        const int w = image.width(), h = image.height();
        const struct {
            QPoint edge;
            QPoint inward;
        } edges[] = {{{w / 2, 0}, {0, 1}},
                     {{w / 2, h - 1}, {0, -1}},
                     {{0, h / 2}, {1, 0}},
                     {{w - 1, h / 2}, {-1, 0}}};
        for (const auto &e : edges) {
            QString seen; // from the edge inward: F for the frame's colour
            for (int d = 0; d < 4; ++d)
                seen += (image.pixel(e.edge + d * e.inward) | 0xFF000000) == frameColour
                            ? QLatin1Char('F')
                            : QLatin1Char('-');
            EXPECT_TRUE(seen == QLatin1String(lists[i].edgeHidden ? "FF--" : "-FF-"))
                << "at " << e.edge.x() << "," << e.edge.y() << ": " << seen.toStdString();
        }
        // The current row's frame along the row's edge, clear of its caption's glyphs: a row
        // of capitals and one with descenders.
        for (const int current : {0, 1}) {
            SCOPED_TRACE(list->item(current)->text().toStdString());
            list->setCurrentRow(current);
            const FocusPictures row = PicturesOfFocus(holder, list);
            const QRect place = list->visualItemRect(list->item(current))
                                    .translated(list->viewport()->mapTo(holder, QPoint(0, 0)));
            SaveForLooking(row.withFocus,
                           QStringLiteral("focus_%1_row_%2")
                               .arg(QString::fromLatin1(lists[i].name).replace(' ', '_'))
                               .arg(current + 1));
            const QRegion changed = PixelsThatDiffer(row.withFocus, row.without);
            // Its top and bottom edges run along the row (the top under the list's frame on
            // the first row).
            EXPECT_TRUE(changed.contains(QPoint(place.center().x(), place.top())));
            EXPECT_TRUE(changed.contains(QPoint(place.center().x(), place.bottom())));
            const QString text = list->item(current)->text();
            list->item(current)->setText(QString());
            const QImage captionless = holder->grab().toImage();
            list->item(current)->setText(text);
            const QRegion caption = PixelsThatDiffer(row.without, captionless);
            ASSERT_FALSE(caption.isEmpty());
            EXPECT_TRUE(changed.intersected(Grown(caption)).isEmpty())
                << "a frame touches the caption";
        }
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
