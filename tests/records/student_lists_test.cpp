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

} // namespace
