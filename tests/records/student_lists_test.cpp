// The lists of students of the records windows show highlighted only what is selected.

#include "login_fixture.h"

#include "records/frm_records.h"
#include "records/frm_students.h"

#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

namespace
{

using records_test::LoginTest;
using records_test::RosterRecord;

using StudentLists = LoginTest;

// Whether any pixel of the rectangle of the picture differs from the colour.
bool AnyPixelBut(const QImage &image, const QRect &rect, QRgb colour)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != (colour & 0xFFFFFF))
                return true;
    return false;
}

// The two lists of students open with nothing selected and nothing highlighted: the first row
// shows the list's background even while the list holds the focus, and the Selected Student
// buttons stay disabled. A click, or the Down key, selects a row; it then shows highlighted and
// the buttons come on.
TEST_F(StudentLists, ShowHighlightedOnlyWhatIsSelected)
{
    WriteData("STUDENTS.DAT", RosterRecord("Ann Lee", 1) + RosterRecord("Bob Ray", 2));
    const struct {
        const char *name;
        std::function<std::unique_ptr<QDialog>()> make;
        std::function<QListWidget *(QDialog &)> list;
        std::function<QPushButton *(QDialog &)> selectedButton;
    } cases[] = {
        {"Managing Student Names", [] { return std::make_unique<FrmStudents>(); },
         [](QDialog &form) { return static_cast<FrmStudents &>(form).lstStudents; },
         [](QDialog &form) { return static_cast<FrmStudents &>(form).cmdStudent[3]; }},
        {"Managing Student Records", [] { return std::make_unique<FrmRecords>(); },
         [](QDialog &form) { return static_cast<FrmRecords &>(form).lstStudents; },
         [](QDialog &form) { return static_cast<FrmRecords &>(form).cmdSelected[1]; }},
    };
    for (const auto &c : cases) {
        for (const bool byKey : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (byKey ? ", Down key" : ", click"));
            std::unique_ptr<QDialog> form = c.make();
            QListWidget *list = c.list(*form);
            form->show();
            QApplication::setActiveWindow(form.get());
            ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
            list->setFocus(Qt::TabFocusReason);
            ASSERT_EQ(list->count(), 2);
            const QRect first = list->visualItemRect(list->item(0)).adjusted(2, 1, -2, -1);
            const QRgb background = list->palette().color(QPalette::Base).rgb();

            EXPECT_TRUE(list->selectedItems().isEmpty());
            EXPECT_FALSE(c.selectedButton(*form)->isEnabled());
            // Where the name's letters are not, the first row is the list's background.
            const QImage opened = list->viewport()->grab().toImage();
            EXPECT_EQ(opened.pixel(first.right() - 1, first.center().y()) & 0xFFFFFF,
                      background & 0xFFFFFF)
                << "the first row shows highlighted with nothing selected";
            EXPECT_FALSE(
                AnyPixelBut(opened, QRect(first.right() - 10, first.top() + 1, 8, 2), background));

            if (byKey)
                QTest::keyClick(list, Qt::Key_Down);
            else
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
            ASSERT_EQ(list->selectedItems().size(), 1);
            EXPECT_EQ(list->selectedItems().front(), list->item(0));
            EXPECT_TRUE(c.selectedButton(*form)->isEnabled());
            const QImage picked = list->viewport()->grab().toImage();
            // Beside the name, inside the row's focus frame: the highlight.
            EXPECT_NE(picked.pixel(first.right() - 10, first.center().y()) & 0xFFFFFF,
                      background & 0xFFFFFF)
                << "the selected row does not show highlighted";
            form->reject();
            QApplication::setActiveWindow(nullptr);
        }
    }
}

// The lists of students answer End with the last name whether or not a row is current, and a
// list that holds the focus shows its frame again when a box over its window closes.
TEST_F(StudentLists, EndPicksTheLastNameAndTheFocusShowsAfterABox)
{
    WriteData("STUDENTS.DAT",
              RosterRecord("Ann Lee", 1) + RosterRecord("Bob Ray", 2) + RosterRecord("Cy Do", 3));
    const struct {
        const char *name;
        std::function<std::unique_ptr<QDialog>()> make;
        std::function<QListWidget *(QDialog &)> list;
    } cases[] = {
        {"Managing Student Names", [] { return std::make_unique<FrmStudents>(); },
         [](QDialog &form) { return static_cast<FrmStudents &>(form).lstStudents; }},
        {"Managing Student Records", [] { return std::make_unique<FrmRecords>(); },
         [](QDialog &form) { return static_cast<FrmRecords &>(form).lstStudents; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QDialog> form = c.make();
        QListWidget *list = c.list(*form);
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        list->setFocus(Qt::TabFocusReason);
        ASSERT_FALSE(list->currentIndex().isValid());
        QTest::keyClick(list, Qt::Key_End);
        ASSERT_EQ(list->selectedItems().size(), 1);
        EXPECT_EQ(list->selectedItems().front(), list->item(list->count() - 1));

        // A box over the window, closed: the list has the focus again and shows it.
        const QRgb ring = list->palette().color(QPalette::Text).rgb() & 0xFFFFFF;
        const auto framed = [&] {
            const QImage image = list->grab().toImage();
            const QRect rows = list->viewport()->geometry();
            const int middle = rows.center().y();
            return (image.pixel(rows.left(), middle) & 0xFFFFFF) == ring &&
                   (image.pixel(rows.left() + 1, middle) & 0xFFFFFF) == ring &&
                   (image.pixel(rows.right(), middle) & 0xFFFFFF) == ring;
        };
        EXPECT_TRUE(framed()) << "the focused list shows no frame";
        {
            QDialog box(form.get());
            box.show();
            QApplication::setActiveWindow(&box);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
            EXPECT_FALSE(framed()) << "the list shows the focus under a box";
        }
        // The window system hands the activation back once the box is gone.
        QApplication::processEvents();
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        EXPECT_TRUE(list->hasFocus());
        EXPECT_TRUE(framed()) << "the list has the focus again but shows no frame";
        form->reject();
        QApplication::setActiveWindow(nullptr);
    }
}

} // namespace
