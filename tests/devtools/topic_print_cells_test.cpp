// Topic 8 of the documentation browser: the print-cell table, its controls, the walk down the
// list of its SUBs and the code that fills and moves a table, run beside its listing.

#include "devtools/browser_fixture.h"
#include "engine/text/transcript.h"
#include "lesson/frm_pr.h"
#include "platform/surface.h"

#include <QImage>
#include <QLabel>
#include <QRect>
#include <gtest/gtest.h>
#include <map>

namespace
{

const QString kEntry = QStringLiteral("8");

constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kYellow = qRgb(255, 255, 0);
constexpr QRgb kCyan = qRgb(0, 255, 255);

// The waits of page 3: the list alone, then one wait per step of the walk.
constexpr int kListWait = 5;

// The ink of a text row of the lesson window: its glyphs stand 4 pixels below the row's top.
QRect TextRow(double row, double col1, double col2)
{
    return GridCells(row, col1, row, col2).translated(0, 4);
}

const QImage &Panel()
{
    return frmPR->pnlLesson->image();
}

TEST_F(DocumentationBrowserTest, PrintCellsRunsFourPagesWithTheTitleInvertedOnEach)
{
    std::vector<int> titleCells;
    const TopicRun run = RunTopic(kEntry, QStringLiteral("topic8"),
                                  [&](int) { titleCells.push_back(InvertedTitleCells()); });
    // Two waits on page 1, three on page 2, six on page 3 and two on page 4.
    EXPECT_EQ(run.waits, 13);
    EXPECT_TRUE(run.menuAgain);
    EXPECT_TRUE(run.backAtMainMenu);
    EXPECT_EQ(titleCells, std::vector<int>(13, 17)); // "Using Print Cells"
    ASSERT_EQ(run.screens.size(), 13);
    EXPECT_TRUE(run.screens[4].endsWith(QStringLiteral("lblPrintCell(1-6)")))
        << run.screens[4].toStdString();
}

TEST_F(DocumentationBrowserTest, PrintCellsShowsTheEmptyTableBelowItsIntroduction)
{
    QRect table;
    int cellsShown = 0;
    bool tableGoneOnPageTwo = false;
    RunTopic(kEntry, QStringLiteral("topic8-table"), [&](int n) {
        if (n == 1) {
            ASSERT_TRUE(frmPR->picPrintCellBox->isVisible());
            table = PanelGeometry(*frmPR->picPrintCellBox);
            for (int i = 1; i <= 12; ++i)
                cellsShown += frmPR->picPrintCell(i)->isVisible() ? 1 : 0;
        } else if (n == 2) {
            tableGoneOnPageTwo = !frmPR->picPrintCellBox->isVisible();
        }
    });
    // From the left edge of column 2, the top of row 14: 38 columns by 7 rows.
    EXPECT_EQ(table, QRect(32, 5 + 25 * 12, 38 * 16, 7 * 25));
    EXPECT_EQ(cellsShown, 9);
    EXPECT_TRUE(tableGoneOnPageTwo);
}

// Page 3 highlights the entries each explanation names and wipes only the explanations.
TEST_F(DocumentationBrowserTest, PrintCellsWalksDownTheListOfSubsWithoutTouchingIt)
{
    // The entries (1 to 7, on rows 9 to 15) shown in cyan at each wait of page 3.
    const std::vector<std::vector<int>> highlighted = {{}, {1}, {2, 3}, {4, 5}, {6}, {7}};
    std::map<int, QImage> seen;
    QString listRows;
    RunTopic(kEntry, QStringLiteral("topic8-walk"), [&](int n) {
        if (n >= kListWait && n < kListWait + 6)
            seen[n] = Panel().copy();
        if (n == kListWait)
            for (int row = 9; row <= 15; ++row)
                listRows += transcript.row(*frmPR->pnlLesson, row) + QLatin1Char('|');
    });

    // The heading wraps to three rows, so the list starts on row 9.
    EXPECT_EQ(listRows, QStringLiteral("- picPrintCellBoxPrepare1|- picPrintCellBoxPrepare2|"
                                       "- picPrintCellBoxPrepare3|- picPrintCellBoxShow|"
                                       "- picPrintCellBoxHide|- picPrintCellBoxPrint|"
                                       "- picPrintCellBoxMove|"));
    ASSERT_EQ(seen.size(), 6u);
    for (int step = 0; step < 6; ++step) {
        const QImage &image = seen[kListWait + step];
        for (int entry = 1; entry <= 7; ++entry) {
            const QRect cells = TextRow(8 + entry, 1, 26);
            const bool cyan = !ColourBounds(image, cells, kCyan).isNull();
            const bool white = !ColourBounds(image, cells, kWhite).isNull();
            const bool wanted = std::find(highlighted[step].begin(), highlighted[step].end(),
                                          entry) != highlighted[step].end();
            EXPECT_EQ(cyan, wanted) << "step " << step << " entry " << entry;
            EXPECT_EQ(white, !wanted) << "step " << step << " entry " << entry;
        }
        // The rule under the list stays whole from the first explanation on.
        const QRect rule =
            ColourBounds(image, GridCells(16, 1, 16, 40).adjusted(0, 6, 0, -5), kWhite);
        if (step == 0) {
            EXPECT_TRUE(rule.isNull());
        } else {
            EXPECT_EQ(rule.left(), 16) << "step " << step;
            EXPECT_EQ(rule.right(), 16 * 41 - 1) << "step " << step;
            EXPECT_EQ(rule.height(), 2) << "step " << step;
        }
    }

    // The fourth explanation ends with the yellow call at row 22.5, from column 1.5...
    const QRect call = ColourBounds(seen[kListWait + 4], TextRow(22.5, 1, 40), kYellow);
    ASSERT_FALSE(call.isNull());
    EXPECT_GE(call.left(), 24);
    EXPECT_LT(call.left(), 24 + 16);
    // ...and the last one finds nothing of it, nor of the longer explanation, below its own
    // four rows.
    const QImage &last = seen[kListWait + 5];
    for (const QRgb c : {kWhite, kYellow, kCyan})
        EXPECT_TRUE(
            ColourBounds(last, GridCells(21, 0.5, 24, 40.5).adjusted(0, 8, 0, 0), c).isNull());
    EXPECT_FALSE(ColourBounds(last, TextRow(20, 1, 40), kWhite).isNull());
}

TEST_F(DocumentationBrowserTest, PrintCellsFillsTwoCellsAndSlidesTheTableDown62Pixels)
{
    QRect tableBefore, tableAfter, cellBefore, cellAfter, labelBefore, labelAfter;
    QRect ink[2];
    QRect cellArea[2];
    QString listing;
    RunTopic(kEntry, QStringLiteral("topic8-live"), [&](int n) {
        if (n == 11) {
            tableBefore = PanelGeometry(*frmPR->picPrintCellBox);
            cellBefore = PanelGeometry(*frmPR->picPrintCell(5));
            labelBefore = PanelGeometry(*frmPR->lblPrintCell(4));
            for (int i = 0; i < 2; ++i) {
                const QImage &cell = frmPR->picPrintCell(i + 1)->image();
                ink[i] = ColourBounds(cell, cell.rect(), kBlack);
                cellArea[i] = cell.rect();
            }
            listing = Flat(transcript.text(*frmPR->picCommentBox(1)));
        } else if (n == 12) {
            tableAfter = PanelGeometry(*frmPR->picPrintCellBox);
            cellAfter = PanelGeometry(*frmPR->picPrintCell(5));
            labelAfter = PanelGeometry(*frmPR->lblPrintCell(4));
        }
    });

    // "3.45" and "4.56" in black, centred in cells 1 and 2.
    for (int i = 0; i < 2; ++i) {
        ASSERT_FALSE(ink[i].isNull()) << "cell " << i + 1;
        EXPECT_NEAR(ink[i].center().x(), cellArea[i].center().x(), 2) << "cell " << i + 1;
        EXPECT_NEAR(ink[i].center().y(), cellArea[i].center().y(), 3) << "cell " << i + 1;
    }
    // 2.5 rows are 62.5 pixels, a half that goes to the even 62; cells and labels ride along.
    EXPECT_EQ(tableBefore.top(), 5 + 25 * 12);
    EXPECT_EQ(tableAfter, tableBefore.translated(0, 62));
    EXPECT_EQ(cellAfter, cellBefore.translated(0, 62));
    EXPECT_EQ(labelAfter, labelBefore.translated(0, 62));
    // The listing quotes its string arguments.
    for (const char *line :
         {"picPrintCellBoxPrepare1 14 picPrintCellBoxShow",
          "picPrintCellPrint 1, \"3.45\", vbBlack", "picPrintCellPrint 2, \"4.56\", vbBlack",
          "picPrintCellBoxMove 2.5, 0, \"\", 100"})
        EXPECT_TRUE(listing.contains(QString::fromLatin1(line))) << line << "\n"
                                                                 << listing.toStdString();
    EXPECT_EQ(listing.count(QStringLiteral("GoSub 1900")), 2);
}

} // namespace
