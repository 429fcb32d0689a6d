// Documentation topics 1 to 3: note labels, gallery pictures and transparent pictures, walked
// through their pages in the real lesson window. The waits are counted from 0 in the order the
// pages reach them.

#include "devtools/browser_fixture.h"
#include "engine/text/transcript.h"
#include "lesson/frm_pr.h"
#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/surface.h"
#include "resources/gallery_pictures.h"
#include "support/param_names.h"

#include <QLabel>
#include <QRect>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <utility>

namespace
{

const QRgb kBlue = pf::ToQRgb(pf::vbBlue);

// Where a widget over the lesson window stands, in pixels from the window's top left.
QPoint OverPanel(const QWidget &w)
{
    return w.mapTo(frmPR, QPoint()) - frmPR->pnlLesson->mapTo(frmPR, QPoint());
}

const QImage &Panel()
{
    return frmPR->pnlLesson->image();
}

// The pixels of r that are not blue.
int Ink(const QImage &image, const QRect &r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += image.pixel(x, y) != kBlue;
    return n;
}

bool SameInside(const QImage &a, const QImage &b, const QRect &r)
{
    return a.copy(r) == b.copy(r);
}

// The pixels where a and b differ, outside `except`.
int DifferencesOutside(const QImage &a, const QImage &b, const QRect &except)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += !except.contains(x, y) && a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// Cells of the lesson grid as pixel rectangles: rows r1 to r2, columns c1 to c2, whole cells.
QRect Cells(double r1, double c1, double r2, double c2)
{
    return QRect(QPoint(int(16 * c1), int(5 + 25 * (r1 - 2))),
                 QPoint(int(16 * (c2 + 1)) - 1, int(5 + 25 * (r2 - 1)) - 1));
}

class NotesAndImagesTopicsTest : public DocumentationBrowserTest
{
  protected:
    QString Row(int row) const { return transcript.row(*frmPR->pnlLesson, row); }

    // The topic went through all its waits and came back to the menu; each of `texts` was in
    // the window at its wait.
    static void ExpectWholeTopic(const TopicRun &run, int waits,
                                 const std::map<int, QString> &texts)
    {
        EXPECT_EQ(run.waits, waits);
        EXPECT_TRUE(run.menuAgain);
        EXPECT_TRUE(run.backAtMainMenu);
        ASSERT_EQ(run.screens.size(), waits);
        for (const auto &[wait, text] : texts)
            EXPECT_TRUE(run.screens[wait].contains(text)) << wait << ": " << text.toStdString();
    }
};

TEST_F(NotesAndImagesTopicsTest, NoteLabelsShowTheirListingsAndStayStillWhileTheWindowAnimates)
{
    std::map<int, QImage> at;
    QPoint helloNote;
    const TopicRun run = RunTopic(QStringLiteral("1"), QStringLiteral("topic1"), [&](int n) {
        at[n] = Panel();
        QLabel &note = *frmPR->lblNotes(1);
        const pf::PictureBox &holder = *frmPR->picNotes(1);
        switch (n) {
        case 3: // page 3: the listing, its notes at column 20 and the live note
            EXPECT_TRUE(Row(8).startsWith(QStringLiteral("lblNotesPrepare 1,")));
            EXPECT_EQ(Row(9).mid(19), QStringLiteral("r,c upr lft corner"));
            EXPECT_EQ(Row(10).left(19).trimmed(), QStringLiteral("\" Hello \","));
            EXPECT_EQ(Row(16).mid(19), QStringLiteral("font size"));
            EXPECT_EQ(Row(16).left(19).trimmed(), QStringLiteral("12"));
            EXPECT_TRUE(holder.isVisible());
            EXPECT_EQ(note.text(), QStringLiteral(" Hello "));
            helloNote = OverPanel(holder);
            EXPECT_EQ(helloNote, QPoint(16 * 31, 142)); // row 7.5: 142.5 rounds to even
            EXPECT_EQ(note.palette().color(QPalette::Window), QColor(Qt::white));
            EXPECT_EQ(note.palette().color(QPalette::WindowText), QColor(Qt::blue));
            break;
        case 6: // after the formula went down 4 rows and back: the note has not moved and the
                // window is as it was before the move, nothing left on rows 19 to 22
            EXPECT_TRUE(holder.isVisible());
            EXPECT_EQ(OverPanel(holder), helloNote);
            EXPECT_EQ(DifferencesOutside(at[5], at[6], QRect()), 0);
            EXPECT_EQ(Ink(at[6], Cells(19, 27, 22, 38)), 0);
            EXPECT_GT(Ink(at[6], Cells(18, 27, 18, 38)), 0);
            break;
        case 7: // page 4: another font and other colours at row 7
            EXPECT_EQ(OverPanel(holder), QPoint(16 * 31, 130));
            EXPECT_EQ(note.font().family(),
                      pf::MakeFont(QStringLiteral("Times New Roman"), 14, true).family());
            EXPECT_EQ(note.palette().color(QPalette::Window), QColor(Qt::yellow));
            EXPECT_EQ(note.palette().color(QPalette::WindowText), QColor(Qt::red));
            EXPECT_EQ(Row(16).mid(19), QStringLiteral("font size"));
            break;
        case 8: // page 5: the listing says chr$(145), the label shows the superscript two
            EXPECT_TRUE(Row(10).contains(QStringLiteral("\" A = \"+chr$(249)+\"r\"+chr$(145),")));
            EXPECT_EQ(Row(9).trimmed(), QStringLiteral("7, 30,")); // no notes on this page
            EXPECT_EQ(note.text(),
                      QStringLiteral(" A = ") + QChar(0xF9) + QChar('r') + QChar(0xB2));
            EXPECT_EQ(note.font().family(),
                      pf::MakeFont(QStringLiteral("Courier New"), 15, true).family());
            break;
        case 9: { // the drawbacks paragraph turned blue on white
            const QRect box = Cells(19.7, 1, 22.7, 40);
            EXPECT_GT(Ink(at[9], box), box.width() * box.height() / 2);
            // Right of the last line's text, and just above the box.
            EXPECT_EQ(at[9].pixel(box.right() - 2, box.bottom() - 12), qRgb(255, 255, 255));
            EXPECT_EQ(at[9].pixel(box.right() - 2, box.top() - 3), kBlue);
            break;
        }
        case 10: // page 6: the menu-like note at row 8, column 1
            EXPECT_EQ(OverPanel(holder), QPoint(32, 155));
            EXPECT_TRUE(note.text().startsWith(QStringLiteral(" Select a section to see\n\n")));
            EXPECT_TRUE(note.text().endsWith(QStringLiteral("\n  3. Leave lesson")));
            break;
        case 13: // the formula went down 10 rows and back at speed 25
            EXPECT_EQ(DifferencesOutside(at[12], at[13], QRect()), 0);
            EXPECT_EQ(Ink(at[13], Cells(9, 27, 18, 38)), 0);
            break;
        case 14: { // page 7: the note half a row above the row its listing gives
            EXPECT_EQ(OverPanel(holder), QPoint(16 * 21, 18)); // 17.5 rounds to 18
            const QString text = transcript.text(*frmPR->pnlLesson);
            EXPECT_TRUE(text.contains(QStringLiteral("3, 20,")));
            EXPECT_TRUE(text.contains(QStringLiteral("ps$=ps$+\" 3. Leave lesson\"+Chr$(13)")));
            {
                // The listing, printed about half a row down with its notes a pixel or two lower,
                // reads a screen line to a row: each argument with its note beside it, at
                // column 20, and no row left out or doubled.
                const char *lines[][2] = {
                    {"ps$=ps$+\" 3. Leave lesson\"+Chr$(13)", ""},
                    {"lblNotesPrepare 1,", ""},
                    {"3, 20,", "r,c upr lft corner"},
                    {"ps$,", "text to display"},
                    {"vbWhite, vbBlue,", "backcolr, forecolr"},
                    {"\"\",", "font;Def=MS San Serif"},
                    {"True,", "bold?"},
                    {"False,", "italic?"},
                    {"10", "font size"},
                };
                const std::map<int, QString> rows = transcript.rows(*frmPR->pnlLesson);
                const auto first = std::find_if(rows.begin(), rows.end(), [&](const auto &row) {
                    return row.second.startsWith(QString::fromUtf8(lines[0][0]));
                });
                ASSERT_NE(first, rows.end());
                int row = first->first;
                for (const auto &[code, note] : lines) {
                    SCOPED_TRACE(code);
                    const QString read = Row(row);
                    const bool noted = *note != '\0';
                    EXPECT_EQ((noted ? read.left(19) : read).trimmed(), QString::fromUtf8(code))
                        << row;
                    EXPECT_EQ(noted ? read.mid(19) : QString(), QString::fromUtf8(note)) << row;
                    ++row;
                }
                EXPECT_EQ(rows.rbegin()->first, row - 1);
            }
            EXPECT_EQ(at[14].pixel(12, Cells(7.4, 1, 7.4, 1).top() + 12),
                      pf::ToQRgb(pf::Rgb(128, 255, 255)));
            int red = 0;
            const QRect notes = Cells(16.5, 20, 22.5, 40);
            for (int y = notes.top(); y <= notes.bottom(); ++y)
                for (int x = notes.left(); x <= notes.right(); ++x)
                    red += at[14].pixel(x, y) == qRgb(255, 0, 0);
            EXPECT_GT(red, 100);
            break;
        }
        default:
            break;
        }
    });
    ExpectWholeTopic(run, 18,
                     {{0, QStringLiteral("We have a control array: lblNotes(1-5)")},
                      {2, QStringLiteral("- lblNotesHide")},
                      {17, QStringLiteral("A Technical Comment")}});
}

TEST_F(NotesAndImagesTopicsTest, StoredImagesShowOnePictureInTwoElementsAndWipeOnlyTheText)
{
    const TopicRun run = RunTopic(QStringLiteral("2"), QStringLiteral("topic2"), [&](int n) {
        pf::PictureBox &first = *frmPR->picGalleryImage(1);
        pf::PictureBox &second = *frmPR->picGalleryImage(2);
        if (n == 4) {
            EXPECT_EQ(Row(8), QStringLiteral("picGalleryImagePrepare"));
            EXPECT_EQ(Row(9).mid(17), QStringLiteral("image # on frmPR"));
            EXPECT_EQ(Row(12).mid(17), QStringLiteral("SHOWBORDER/NOBORDER"));
            EXPECT_EQ(Row(12).left(17).trimmed(), QStringLiteral("SHOWBORDER"));
            EXPECT_FALSE(first.isVisible());
        }
        if (n == 6) {
            EXPECT_TRUE(first.isVisible());
            EXPECT_FALSE(second.isVisible());
        }
        if (n >= 6 && n <= 11) { // the bordered copy at row 15, column 25
            EXPECT_EQ(OverPanel(first), QPoint(16 * 26, 330));
            EXPECT_EQ(first.BorderStyle(), 1);
            EXPECT_EQ(first.picture(), GalleryPicture(1));
        }
        if (n >= 8 && n <= 11) { // the same stored picture again, without a border, at row 19
            EXPECT_TRUE(second.isVisible());
            EXPECT_EQ(OverPanel(second), QPoint(16 * 26, 430));
            EXPECT_EQ(second.BorderStyle(), 0);
            EXPECT_EQ(second.picture(), GalleryPicture(1));
            EXPECT_EQ(second.size(), GalleryPicture(1).size());
        }
        if (n >= 9 && n <= 11) { // each wipe clears rows 18 to 22 before the next text
            EXPECT_EQ(Ink(Panel(), Cells(18, 1, 18, 40)), 0);
            EXPECT_EQ(Ink(Panel(), Cells(19, 23, 22, 40)), 0);
        }
    });
    ExpectWholeTopic(run, 15,
                     {{1, QStringLiteral("Up to 5 images")},
                      {3, QStringLiteral("- picGalleryImageHide")},
                      {9, QStringLiteral("funny border.")},
                      {14, QStringLiteral("displaying.")}});
}

TEST_F(NotesAndImagesTopicsTest, TransparentImageCoversItsRectangleUntilTheWindowIsRestored)
{
    // Stored picture 2 at row 7, column 12: x 192 to 341, y 130 to 279.
    const QRect rect(192, 130, 150, 150);
    std::map<int, QImage> at;
    const TopicRun run = RunTopic(QStringLiteral("3"), QStringLiteral("topic3"), [&](int n) {
        at[n] = Panel();
        pf::PictureBox &regular = *frmPR->picGalleryImage(1);
        switch (n) {
        case 0:
            EXPECT_GT(Ink(at[0], Cells(9, 12, 9, 21)), 0); // the text under the picture
            break;
        case 1: { // white pixels of the picture leave the window as it was
            const QImage &picture = GalleryPicture(2);
            ASSERT_EQ(picture.size(), rect.size());
            int mismatches = 0, white = 0;
            for (int y = 0; y < 150; ++y)
                for (int x = 0; x < 150; ++x) {
                    const QRgb p = picture.pixel(x, y) | 0xFF000000u;
                    const bool isWhite = p == qRgb(255, 255, 255);
                    white += isWhite;
                    const QRgb expected = isWhite ? at[0].pixel(192 + x, 130 + y) : p;
                    mismatches += at[1].pixel(192 + x, 130 + y) != expected;
                }
            EXPECT_EQ(mismatches, 0);
            EXPECT_GT(white, 0);
            EXPECT_EQ(DifferencesOutside(at[0], at[1], rect), 0);
            break;
        }
        case 8: // the same picture as a regular image, border and all, at row 7, column 28
            EXPECT_TRUE(regular.isVisible());
            EXPECT_EQ(OverPanel(regular), QPoint(16 * 29, 130));
            EXPECT_EQ(regular.BorderStyle(), 1);
            EXPECT_EQ(regular.picture(), GalleryPicture(2));
            break;
        case 10: // restored: exactly the rectangle comes back, "Hello" below it stays
            EXPECT_TRUE(SameInside(at[10], at[0], rect));
            EXPECT_EQ(DifferencesOutside(at[9], at[10], rect), 0);
            EXPECT_GT(Ink(at[10], Cells(14, 15, 14, 19)), 0);
            EXPECT_TRUE(SameInside(at[10], at[9], Cells(14, 1, 14, 40)));
            EXPECT_TRUE(regular.isVisible());
            EXPECT_EQ(OverPanel(regular), QPoint(16 * 29, 130));
            break;
        case 12: // page 2: the listing and its notes at column 25
            EXPECT_EQ(Row(8), QStringLiteral("DisplayTransparentImage"));
            EXPECT_EQ(Row(9).mid(24), QStringLiteral("img # on hdn frm"));
            EXPECT_EQ(Row(10).left(24).trimmed(), QStringLiteral("7, 12"));
            EXPECT_EQ(Row(11).mid(24), QStringLiteral("upper lft corner"));
            EXPECT_FALSE(regular.isVisible());
            break;
        default:
            break;
        }
    });
    ExpectWholeTopic(run, 15, {{14, QStringLiteral("one transparent image at a time.")}});
}

// Return to Menu at a wait where a note, a gallery element or a transparent picture shows.
class NotesAndImagesLeaveTest : public NotesAndImagesTopicsTest,
                                public ::testing::WithParamInterface<std::pair<int, int>>
{
};

TEST_P(NotesAndImagesLeaveTest, ReturnToMenuDuringADemonstrationLeavesTheBrowser)
{
    const auto [topic, wait] = GetParam();
    const TopicRun run =
        RunTopic(QString::number(topic), QStringLiteral("topic%1-leave").arg(topic), {}, wait);
    EXPECT_EQ(run.waits, wait + 1);
    EXPECT_FALSE(run.menuAgain);
    EXPECT_TRUE(run.backAtMainMenu);
}

INSTANTIATE_TEST_SUITE_P(Demonstrations, NotesAndImagesLeaveTest,
                         ::testing::Values(std::pair{1, 5}, std::pair{2, 8}, std::pair{3, 1}),
                         pf::test::NamedBy([](const std::pair<int, int> &c) {
                             return "topic " + std::to_string(c.first) + " wait " +
                                    std::to_string(c.second);
                         }));

} // namespace
