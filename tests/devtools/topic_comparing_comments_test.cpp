// Documentation topic 7, "Comparing Ways of Showing Comments": one example each of a note, a
// gallery picture and a comment box, a page on each, and the conclusion.

#include "devtools/browser_fixture.h"
#include "lesson/frm_pr.h"
#include "platform/colors.h"
#include "platform/surface.h"
#include "resources/gallery_pictures.h"
#include "support/image_ink.h"
#include "support/param_names.h"

#include <QImage>
#include <QLabel>
#include <QRect>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace
{

using pf::test::InkExtent;

// The waits at which each step of the pages is complete.
constexpr int kSubMenuNote = 4;       // page 2: the second note and the first rule
constexpr int kGalleryExample = 5;    // page 2: the gallery picture
constexpr int kCommentExample = 6;    // page 2: the comment box fitted to its text
constexpr int kPowerOfFive = 8;       // page 3: 5 to the fourth power
constexpr int kPointingNotes = 9;     // page 3: the notes and arrows pointing at it
constexpr int kSecondPicture = 12;    // page 4: both gallery pictures
constexpr int kSecondCommentBox = 18; // page 5: both comment boxes
constexpr int kConclusion = 20;
constexpr int kWaits = 22;

constexpr int32_t kLightYellow = pf::Rgb(255, 255, 224);

// Where an overlay at lesson-grid row rp, column cp has its top-left corner, from the panel's
// (rounded to the pixel, a half to the even one).
QPoint OverlayCorner(double rp, double cp)
{
    return QPoint(static_cast<int>(std::nearbyint(16 * (cp + 1))),
                  static_cast<int>(std::nearbyint(5 + 25 * (rp - 2))));
}

class ComparingCommentsTest : public DocumentationBrowserTest
{
  protected:
    QImage Panel() const { return frmPR->pnlLesson->image(); }
    // Texts as std::string, which a failing check prints readably.
    std::string Row(int row) const { return transcript.row(*frmPR->pnlLesson, row).toStdString(); }
    std::string Window() const { return Flat(transcript.text(*frmPR->pnlLesson)).toStdString(); }
    static QPoint Offset(const QWidget &w) { return PanelGeometry(w).topLeft(); }
};

TEST_F(ComparingCommentsTest, RunsItsSixPagesAndComesBackToTheMenu)
{
    const QString title = QStringLiteral("Comparing Ways of Showing Comments");
    int titled = 0;
    const TopicRun run = RunTopic(QStringLiteral("7"), QStringLiteral("topic7"), [&](int) {
        // Blue on white over exactly the title's 34 glyph cells (and the one pixel more on the
        // right that the inverted box takes).
        EXPECT_EQ(Row(3), title.toStdString());
        EXPECT_EQ(InkExtent(Panel(), pf::vbWhite, QRect(0, 30, 672, 29)),
                  QRect(QPoint(16, 34), QPoint(16 + 34 * 16, 58)));
        ++titled;
    });
    EXPECT_EQ(run.waits, kWaits);
    EXPECT_EQ(titled, kWaits);
    EXPECT_TRUE(run.menuAgain);
    EXPECT_TRUE(run.backAtMainMenu);
    ASSERT_EQ(run.screens.size(), kWaits);

    // Page 1 grows by one paragraph a wait; every page starts afresh.
    EXPECT_TRUE(run.screens[0].contains(QStringLiteral("- picCommentBox() control")));
    EXPECT_FALSE(run.screens[0].contains(QStringLiteral("previous topic")));
    EXPECT_TRUE(Flat(run.screens[1]).contains(QStringLiteral("previous topic")));
    EXPECT_FALSE(run.screens[3].contains(QStringLiteral("picCommentBox() control")));
    // The conclusion's heading and its two paragraphs.
    EXPECT_TRUE(run.screens[kConclusion].contains(QStringLiteral("Conclusion:")));
    EXPECT_TRUE(Flat(run.screens.last()).contains(QStringLiteral("all three ways are available")));
}

TEST_F(ComparingCommentsTest, ExamplesOfANoteAPictureAndAFittedCommentBox)
{
    int checked = 0;
    RunTopic(QStringLiteral("7"), QStringLiteral("topic7-examples"), [&](int n) {
        if (n == kSubMenuNote) {
            ++checked;
            EXPECT_TRUE(frmPR->picNotes(1)->isVisible());
            EXPECT_EQ(frmPR->lblNotes(1)->text(), QStringLiteral(" Hello "));
            EXPECT_EQ(Offset(*frmPR->picNotes(1)), OverlayCorner(5, 18));
            // The sub-menu keeps its empty second line.
            ASSERT_TRUE(frmPR->picNotes(2)->isVisible());
            EXPECT_EQ(Offset(*frmPR->picNotes(2)), OverlayCorner(5, 25));
            const QStringList lines = frmPR->lblNotes(2)->text().split(QChar('\n'));
            EXPECT_EQ(lines, QStringList({QStringLiteral(" Select a section to see"), QString(),
                                          QStringLiteral("  1. Use of lblNotes"),
                                          QStringLiteral("  2. Displaying images"),
                                          QStringLiteral("  3. Leave lesson")}));
            EXPECT_EQ(Row(5), "lblNotes()");
            EXPECT_EQ(Row(6), "examples");
        }
        if (n == kGalleryExample) {
            ++checked;
            pf::PictureBox &picture = *frmPR->picGalleryImage(1);
            EXPECT_TRUE(picture.isVisible());
            EXPECT_EQ(picture.picture(), GalleryPicture(4));
            EXPECT_EQ(Offset(picture), OverlayCorner(11, 20));
        }
        if (n == kCommentExample) {
            ++checked;
            pf::PictureBox &box = *frmPR->picCommentBox(2);
            ASSERT_TRUE(box.isVisible());
            EXPECT_EQ(box.BackColor(), kLightYellow);
            // Fitted to its text: its corner where it was prepared, smaller than 15 x 6 cells.
            EXPECT_EQ(Offset(box), QPoint(16 + 16 * 19, 5 + 25 * 16));
            EXPECT_LT(box.width(), 15 * 16);
            EXPECT_LT(box.height(), 6 * 25);
            EXPECT_GT(box.height(), 3 * 14);
            EXPECT_TRUE(
                Flat(transcript.text(box)).startsWith(QStringLiteral("The Pythagorean Theorem")));
            // "Pythagorean Theorem" in red, the rest in blue, all inside the fitted box.
            const QImage img = box.image();
            EXPECT_TRUE(InkExtent(img, pf::vbRed, img.rect()).isValid());
            EXPECT_TRUE(InkExtent(img, pf::vbBlue, img.rect()).isValid());
            EXPECT_EQ(Row(18), "picCommentBox()");
        }
    });
    EXPECT_EQ(checked, 3);
}

TEST_F(ComparingCommentsTest, PowerOfFiveIsRaisedAndTheArrowsPointAtItsParts)
{
    QRect five, exponent;
    int checked = 0;
    RunTopic(QStringLiteral("7"), QStringLiteral("topic7-power"), [&](int n) {
        const QImage panel = Panel();
        if (n == kPowerOfFive) {
            ++checked;
            EXPECT_EQ(Row(22), "               5^(4)");
            // The 5 in its cell from x = 250, y = 505 (row 22, column 15.6), the 4 in the next,
            // smaller and higher.
            five = InkExtent(panel, pf::vbWhite, QRect(250, 505, 16, 30));
            exponent = InkExtent(panel, pf::vbWhite, QRect(266, 485, 16, 50));
            ASSERT_TRUE(five.isValid());
            ASSERT_TRUE(exponent.isValid());
            EXPECT_LT(exponent.top(), five.top());
            EXPECT_LT(exponent.bottom(), five.bottom());
            EXPECT_LT(exponent.height(), five.height());
        }
        if (n == kPointingNotes) {
            ++checked;
            // Both arrows lie in the band of rows 21 to 22, one ending left of the 5 and the
            // other starting right of the 4, with nothing cyan between them.
            const QRect band(0, 5 + 25 * 19, 672, 50);
            const QRect left =
                InkExtent(panel, pf::vbCyan, QRect(0, band.top(), five.left(), band.height()));
            const QRect right = InkExtent(
                panel, pf::vbCyan, QRect(exponent.right() + 1, band.top(), 200, band.height()));
            ASSERT_TRUE(left.isValid());
            ASSERT_TRUE(right.isValid());
            EXPECT_GE(left.width(), 3 * 16);
            EXPECT_GE(right.width(), 3 * 16);
            EXPECT_FALSE(InkExtent(panel, pf::vbCyan,
                                   QRect(QPoint(five.left(), band.top()),
                                         QPoint(exponent.right(), band.bottom())))
                             .isValid());
            // The left arrow's head points right, at the 5: it is the arrow's right end.
            const QRect head =
                InkExtent(panel, pf::vbCyan, QRect(left.right() - 6, band.top(), 7, band.height()));
            const QRect tail =
                InkExtent(panel, pf::vbCyan, QRect(left.left(), band.top(), 7, band.height()));
            EXPECT_GT(head.height(), tail.height());
            const QRect rightHead =
                InkExtent(panel, pf::vbCyan, QRect(right.left(), band.top(), 7, band.height()));
            const QRect rightTail = InkExtent(
                panel, pf::vbCyan, QRect(right.right() - 6, band.top(), 7, band.height()));
            EXPECT_GT(rightHead.height(), rightTail.height());

            // The three notes: the example's note stays while the two labels are added.
            for (int i : {1, 2, 3})
                EXPECT_TRUE(frmPR->picNotes(i)->isVisible()) << i;
            EXPECT_EQ(frmPR->lblNotes(3)->text(), QStringLiteral("The repeated factor"));
            EXPECT_EQ(frmPR->lblNotes(2)->text(),
                      QStringLiteral("The number of times the factor appears"));
            EXPECT_EQ(Offset(*frmPR->picNotes(3)), OverlayCorner(22.12, 2));
            EXPECT_EQ(Offset(*frmPR->picNotes(1)), OverlayCorner(13.6, 13));
        }
    });
    EXPECT_EQ(checked, 2);
}

TEST_F(ComparingCommentsTest, PicturesAndCommentBoxesStandSideBySide)
{
    int checked = 0;
    RunTopic(QStringLiteral("7"), QStringLiteral("topic7-side"), [&](int n) {
        if (n == kSecondPicture) {
            ++checked;
            EXPECT_EQ(frmPR->picGalleryImage(1)->picture(), GalleryPicture(4));
            EXPECT_EQ(frmPR->picGalleryImage(2)->picture(), GalleryPicture(5));
            EXPECT_EQ(Offset(*frmPR->picGalleryImage(1)), OverlayCorner(11, 2.5));
            EXPECT_EQ(Offset(*frmPR->picGalleryImage(2)), OverlayCorner(10.5, 24));
            // The two pictures do not overlap.
            EXPECT_FALSE(frmPR->picGalleryImage(1)->geometry().intersects(
                frmPR->picGalleryImage(2)->geometry()));
        }
        if (n == kSecondCommentBox) {
            ++checked;
            pf::PictureBox &first = *frmPR->picCommentBox(1);
            pf::PictureBox &second = *frmPR->picCommentBox(2);
            ASSERT_TRUE(first.isVisible());
            ASSERT_TRUE(second.isVisible());
            EXPECT_EQ(Offset(first).x(), 16);
            EXPECT_EQ(Offset(second).x(), 16 + 16 * 20);
            EXPECT_EQ(Offset(first).y(), Offset(second).y());
            EXPECT_LT(first.width(), 19 * 16);
            EXPECT_LT(Offset(first).x() + first.width(), Offset(second).x());
            EXPECT_EQ(Flat(transcript.text(first)),
                      QStringLiteral("Don't forget: do multiplication before addition."));
            EXPECT_EQ(Flat(transcript.text(second)),
                      QStringLiteral("Don't forget: do division before addition."));
        }
    });
    EXPECT_EQ(checked, 2);
}

class ComparingCommentsLeaveTest : public ComparingCommentsTest,
                                   public ::testing::WithParamInterface<int>
{
};

TEST_P(ComparingCommentsLeaveTest, ReturnToMenuAtAWaitLeavesTheBrowser)
{
    const TopicRun run =
        RunTopic(QStringLiteral("7"), QStringLiteral("topic7-leave"), {}, GetParam());
    EXPECT_EQ(run.waits, GetParam() + 1);
    EXPECT_FALSE(run.menuAgain);
    EXPECT_TRUE(run.backAtMainMenu);
}

// The first wait, one with notes, arrows and a label on the screen, and the last.
INSTANTIATE_TEST_SUITE_P(Waits, ComparingCommentsLeaveTest,
                         ::testing::Values(0, kPointingNotes, kWaits - 1),
                         pf::test::NamedBy([](int wait) {
                             return "wait " + std::to_string(wait);
                         }));

} // namespace
