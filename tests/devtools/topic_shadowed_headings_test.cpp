// Topic 4 of the documentation browser: shadowed headings in a heading box, on the lesson
// window, on a rounded rectangle and in a comment box, with their listings.

#include "devtools/browser_fixture.h"
#include "lesson/frm_pr.h"
#include "platform/surface.h"

#include <QImage>
#include <QRect>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace
{

const QString kEntry = QStringLiteral("4");

constexpr QRgb kBlue = qRgb(0, 0, 255);
constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kYellow = qRgb(255, 255, 0);
constexpr QRgb kCyan = qRgb(0, 255, 255);
constexpr QRgb kLightCyan = qRgb(128, 255, 255);

// The panel's centre line, where a heading centred on the lesson window stands.
constexpr int kPanelCentreX = 336;

const QImage &Panel()
{
    return frmPR->pnlLesson->image();
}

int CentreX(const QRect &r)
{
    return (r.left() + r.right() + 1) / 2;
}

TEST_F(DocumentationBrowserTest, ShadowedHeadingsRunsSixPagesWithTheTitleInvertedOnEach)
{
    std::vector<int> titleCells;
    const TopicRun run = RunTopic(kEntry, QStringLiteral("topic4"),
                                  [&](int) { titleCells.push_back(InvertedTitleCells()); });
    // Four waits on page 1, three on page 2, one on page 3, three on page 4, two on page 5 and
    // three on page 6.
    EXPECT_EQ(run.waits, 16);
    EXPECT_TRUE(run.menuAgain);
    EXPECT_TRUE(run.backAtMainMenu);
    EXPECT_EQ(titleCells, std::vector<int>(16, 27)); // "Printing a shadowed heading"
    ASSERT_EQ(run.screens.size(), 16);
    EXPECT_TRUE(run.screens[0].startsWith(
        QStringLiteral("Printing a shadowed heading\nThere are 2 ways.\nInside a comment box:")));
    EXPECT_TRUE(run.screens[6].endsWith(QStringLiteral("(2) To erase the heading call this "
                                                       "SUB:\npicCommentBoxWithNiceHeadingHide")));
}

TEST_F(DocumentationBrowserTest, ShadowedHeadingsPageOneShowsABoxAPlainAndARoundedHeading)
{
    QRect box, boxInk, plainInk, roundedFill, roundedBorder, roundedInk;
    QString paragraphRow;
    RunTopic(kEntry, QStringLiteral("topic4-page1"), [&](int n) {
        if (n == 0) {
            ASSERT_TRUE(frmPR->picCommentBox(1)->isVisible());
            box = PanelGeometry(*frmPR->picCommentBox(1));
            const QImage &image = frmPR->picCommentBox(1)->image();
            EXPECT_EQ(image.pixel(1, 1), kCyan);
            boxInk = ColourBounds(image, image.rect(), kBlack);
        } else if (n == 1) {
            const QRect band = GridCells(14, 1, 15, 40);
            plainInk = ColourBounds(Panel(), band, kWhite) | ColourBounds(Panel(), band, kRed);
        } else if (n == 2) {
            const QRect area = GridCells(17.5, 1, 20.5, 40);
            roundedFill = ColourBounds(Panel(), area, kCyan);
            roundedBorder = ColourBounds(Panel(), area, kWhite);
            roundedInk = ColourBounds(Panel(), area, kBlack);
        } else if (n == 3) {
            paragraphRow = transcript.row(*frmPR->pnlLesson, 21);
        }
    });

    // The box is sized to the heading, its top on row 9, centred as heading boxes are: its
    // middle in the middle of column 21, half a column right of the window's middle.
    EXPECT_EQ(box.top(), 5 + 25 * 7);
    EXPECT_NEAR(CentreX(box), 16 * 21 + 8, 1);
    EXPECT_LT(box.width(), 40 * 16);
    EXPECT_FALSE(boxInk.isNull());

    // With no box: white over red, centred on the window.
    ASSERT_FALSE(plainInk.isNull());
    EXPECT_NEAR(CentreX(plainInk), kPanelCentreX, 3);
    EXPECT_GE(plainInk.top(), GridCells(14, 1, 14, 1).top());

    // The rounded rectangle covers rows 18 to 20, columns 5 to 35, with the heading on it.
    const QRect cells = GridCells(18, 5, 20, 35);
    EXPECT_NEAR(roundedBorder.left(), cells.left(), 2);
    EXPECT_NEAR(roundedBorder.right(), cells.right(), 2);
    EXPECT_TRUE(cells.contains(roundedFill));
    ASSERT_FALSE(roundedInk.isNull());
    EXPECT_TRUE(roundedFill.contains(roundedInk));

    EXPECT_TRUE(paragraphRow.startsWith(QStringLiteral("There are SUBs")))
        << paragraphRow.toStdString();
}

// The listings of pages 3 and 5 print one argument per row with its note beside it.
TEST_F(DocumentationBrowserTest, ShadowedHeadingsListingsStandOnTheRowsOfTheirNotes)
{
    struct Listing {
        int wait;
        double headRow;  // the routine's name, without a note
        double firstRow; // the first argument line and its note
        double lastRow;
    };
    const Listing listings[] = {{7, 11.5, 12.5, 22.5}, {11, 10.5, 11.5, 18.5}};
    std::map<int, QImage> seen;
    std::map<int, std::map<int, QString>> read;
    RunTopic(kEntry, QStringLiteral("topic4-listings"), [&](int n) {
        seen[n] = Panel().copy();
        read[n] = transcript.rows(*frmPR->pnlLesson);
    });

    // The transcript reads each listing a screen line to a row, as it shows: the routine's name,
    // then each argument line with its note beside it from column 21, no row left out or
    // doubled (the listing stands about half a row down, its notes a pixel or two lower).
    const struct {
        int wait;
        const char *name;
        int arguments;
    } readings[] = {{7, "picCommentBoxWithNiceHeadingPrepare", 11},
                    {11, "PrintNiceHeading 0,", 8},
                    {12, "PrintNiceHeading 0,", 8}};
    for (const auto &r : readings) {
        SCOPED_TRACE("wait " + std::to_string(r.wait));
        const std::map<int, QString> &rows = read[r.wait];
        const auto name = std::find_if(rows.begin(), rows.end(), [&](const auto &row) {
            return row.second == QString::fromUtf8(r.name);
        });
        ASSERT_NE(name, rows.end());
        bool centred = false;
        for (int row = name->first + 1; row <= name->first + r.arguments; ++row) {
            const auto it = rows.find(row);
            ASSERT_NE(it, rows.end()) << row;
            EXPECT_FALSE(it->second.left(20).trimmed().isEmpty()) << row;
            EXPECT_FALSE(it->second.mid(20).isEmpty()) << row << ": " << it->second.toStdString();
            centred = centred || it->second == QStringLiteral(" 5, -1,") + QString(14, u' ') +
                                                   QStringLiteral("r,c; -1 = centered");
        }
        EXPECT_TRUE(centred);
    }

    for (const Listing &l : listings) {
        ASSERT_TRUE(seen.count(l.wait)) << l.wait;
        const QImage &image = seen[l.wait];
        EXPECT_TRUE(ColourBounds(image, GridCells(l.headRow, 1, l.headRow, 40), kYellow).isNull())
            << "wait " << l.wait;
        EXPECT_FALSE(ColourBounds(image, GridCells(l.headRow, 1, l.headRow, 21), kWhite).isNull());
        for (double row = l.firstRow; row <= l.lastRow; ++row) {
            const QRect code = ColourBounds(image, GridCells(row, 1, row, 21), kWhite);
            const QRect note = ColourBounds(image, GridCells(row, 22, row, 40), kYellow);
            EXPECT_FALSE(code.isNull()) << "wait " << l.wait << " row " << row;
            ASSERT_FALSE(note.isNull()) << "wait " << l.wait << " row " << row;
            EXPECT_GE(note.left(), GridCells(row, 22, row, 22).left());
        }
        // No note strays above the first argument line or below the last.
        const QRect notes =
            ColourBounds(image, GridCells(l.headRow - 1, 1, l.lastRow + 2, 40), kYellow);
        EXPECT_GE(notes.top(), GridCells(l.firstRow, 1, l.firstRow, 1).top());
        EXPECT_LE(notes.bottom(), GridCells(l.lastRow, 1, l.lastRow, 1).bottom() + 8)
            << "wait " << l.wait;
    }
}

TEST_F(DocumentationBrowserTest, ShadowedHeadingsPageFourCentresTwoHeadingsAndStartsOneAtColumnOne)
{
    QRect plain, small, large;
    std::map<int, QString> rows;
    RunTopic(kEntry, QStringLiteral("topic4-page4"), [&](int n) {
        if (n != 8)
            return;
        rows = transcript.rows(*frmPR->pnlLesson);
        plain = ColourBounds(Panel(), GridCells(5, 1, 6, 40), kYellow);
        small = ColourBounds(Panel(), GridCells(7.5, 1, 8.4, 40), kCyan);
        const QRect band = GridCells(9, 1, 13, 40);
        large = ColourBounds(Panel(), band, kWhite) | ColourBounds(Panel(), band, kRed);
    });
    ASSERT_FALSE(plain.isNull());
    ASSERT_FALSE(small.isNull());
    ASSERT_FALSE(large.isNull());
    EXPECT_NEAR(CentreX(plain), kPanelCentreX, 3);
    EXPECT_NEAR(CentreX(large), kPanelCentreX, 3);
    EXPECT_NEAR(small.left(), GridCells(7.5, 1, 7.5, 1).left(), 3);
    EXPECT_LT(small.right(), kPanelCentreX);

    // Each heading reads from the column its ink begins in (the column whose edge is nearest),
    // a centred one as much as one set at column 1.
    const auto columnOf = [](const QRect &ink) { return qRound((ink.left() - 16) / 16.0) + 1; };
    const struct {
        int row;
        const char *text;
        QRect ink;
    } headings[] = {
        {5, "Solving Equations", plain}, {7, "Solving Equations", small}, {10, "1 + 1 = 2", large}};
    for (const auto &h : headings) {
        SCOPED_TRACE(h.text);
        const QString row = rows[h.row];
        EXPECT_EQ(row.trimmed(), QString::fromUtf8(h.text));
        EXPECT_EQ(row.indexOf(row.trimmed()) + 1, columnOf(h.ink)) << row.toStdString();
    }
}

TEST_F(DocumentationBrowserTest, ShadowedHeadingsPageSixMovesTheExampleUpBesideItsListing)
{
    QRect exampleBefore, exampleAfter, listingBox, redNote, lessonLeftovers;
    int ruleY = -1;
    QString listing;
    RunTopic(kEntry, QStringLiteral("topic4-page6"), [&](int n) {
        if (n == 14) {
            exampleBefore = PanelGeometry(*frmPR->picCommentBox(1));
            EXPECT_EQ(frmPR->picCommentBox(1)->image().pixel(2, 2), kLightCyan);
            EXPECT_FALSE(frmPR->picCommentBox(2)->isVisible());
        } else if (n == 15) {
            exampleAfter = PanelGeometry(*frmPR->picCommentBox(1));
            ASSERT_TRUE(frmPR->picCommentBox(2)->isVisible());
            listingBox = PanelGeometry(*frmPR->picCommentBox(2));
            // Under the title (its inverted band ends 3 pixels into row 4) nothing is left
            // down to the new line at row 11.5.
            const QRect wiped = GridCells(4.2, 0.5, 10.4, 40.5);
            for (const QRgb c : {kWhite, kYellow, kCyan, kBlack})
                lessonLeftovers |= ColourBounds(Panel(), wiped, c);
            const QImage &image = frmPR->picCommentBox(2)->image();
            for (int y = 0; y < image.height() && ruleY < 0; ++y)
                if (ColourBounds(image, QRect(0, y, image.width(), 1), kBlack).width() ==
                    image.width())
                    ruleY = y;
            redNote = ColourBounds(image, image.rect(), kRed);
            listing = Flat(transcript.text(*frmPR->picCommentBox(2)));
        }
    });

    // The example as the calls drew it: row 14, centred, 36 columns by 5.7 rows.
    EXPECT_EQ(exampleBefore.topLeft(), QPoint(16 * 3, 5 + 25 * 12));
    EXPECT_EQ(exampleBefore.width(), 36 * 16);
    EXPECT_NEAR(exampleBefore.height(), 5.7 * 25, 1);
    // Then 9 rows up, its top on row 5.
    EXPECT_EQ(exampleAfter, exampleBefore.translated(0, -9 * 25));
    EXPECT_TRUE(lessonLeftovers.isNull()) << lessonLeftovers.top();
    // The listing box: rows 13 to 23.5, 40 columns from column 0.5.
    EXPECT_EQ(listingBox.topLeft(), QPoint(8, 5 + 25 * 11));
    EXPECT_EQ(listingBox.width(), 40 * 16);
    EXPECT_NEAR(listingBox.height(), 10.5 * 25, 1);
    // The rule at row 11.3 of the box's 12-pixel lines, the red note from row 12 below it.
    EXPECT_EQ(ruleY, 126);
    ASSERT_FALSE(redNote.isNull());
    EXPECT_GE(redNote.top(), 11 * 12 + 2);
    // The listing keeps its own numbers, not those of the calls that drew the example.
    for (const char *call :
         {"picCommentBoxPrepare2 1, 15, -1, 36, 6.7, RGB(128, 255, 255), vbRed, 15, 0",
          "picCommentBoxLocate 1, 4.2, 13", "\"Rule For Multiplying Powers\", 1.7, -1, \"\"",
          "\"a@m@\" + Chr$(248) + \"a@n@", "'@ is really carat",
          "\"for all positive integers m and n\", 7, -1, \"\""})
        EXPECT_TRUE(listing.contains(QString::fromLatin1(call))) << call << "\n"
                                                                 << listing.toStdString();
}

} // namespace
