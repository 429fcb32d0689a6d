// Documentation topic 5, "Explorations in Printing": colour in the lesson window, its
// demonstrations, and text printed inside a box drawn on the window with and without its
// background kept.

#include "devtools/browser_fixture.h"
#include "lesson/frm_pr.h"
#include "platform/colors.h"
#include "platform/surface.h"
#include "support/image_ink.h"

#include <QImage>
#include <QRect>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace
{

using pf::test::InkExtent;

constexpr int32_t kLightCyan = pf::Rgb(128, 255, 255);

// The waits at which each page's demonstrations are complete.
constexpr int kPage4LastEntry = 13; // the last of the six colour routines
constexpr int kPage5Output = 15;    // the demonstration's output and its listing
constexpr int kPage7Box = 18;       // the drawn box with the text erased to blue
constexpr int kPage7Listing = 19;
constexpr int kPage8Box = 22; // the drawn box with its colour kept behind the text
constexpr int kPage8Listing = 23;
constexpr int kWaits = 27;

// Cells as the boxes drawn on the grid cover them: 4 pixels lower than the cells, where the
// glyphs are.
QRect GlyphCells(double row1, double col1, double row2, double col2)
{
    return GridCells(row1, col1, row2, col2).translated(0, 4);
}

std::set<int32_t> ColoursIn(const QImage &img, const QRect &area)
{
    std::set<int32_t> colours;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            colours.insert(pf::FromQRgb(img.pixel(x, y)));
    return colours;
}

class ExplorationsInPrintingTest : public DocumentationBrowserTest
{
  protected:
    QImage Panel() const { return frmPR->pnlLesson->image(); }
    // Texts as std::string, which a failing check prints readably.
    std::string Row(int row) const { return transcript.row(*frmPR->pnlLesson, row).toStdString(); }
    std::string Listing() const { return transcript.text(*frmPR->picCommentBox(1)).toStdString(); }
};

TEST_F(ExplorationsInPrintingTest, RunsItsNinePagesAndComesBackToTheMenu)
{
    int titled = 0;
    const TopicRun run = RunTopic(QStringLiteral("5"), QStringLiteral("topic5"), [&](int) {
        // The title, blue on white over exactly its 24 cells of row 3.
        // (The inverted box takes one pixel more on the right than the cells.)
        const QImage panel = Panel();
        EXPECT_EQ(Row(3), "Explorations in Printing");
        EXPECT_EQ(InkExtent(panel, pf::vbWhite, GlyphCells(3, 1, 3, 40).adjusted(-16, -4, 16, 0)),
                  GlyphCells(3, 1, 3, 24).adjusted(0, 0, 1, 0));
        EXPECT_EQ(ColoursIn(panel, GlyphCells(3, 25, 3, 40).adjusted(1, 0, 0, 0)),
                  std::set<int32_t>{pf::vbBlue});
        ++titled;
    });
    EXPECT_EQ(run.waits, kWaits);
    EXPECT_EQ(titled, kWaits);
    EXPECT_TRUE(run.menuAgain);
    EXPECT_TRUE(run.backAtMainMenu);

    ASSERT_EQ(run.screens.size(), kWaits);
    // The six colour routines arrive one per wait, each on its own rows.
    EXPECT_TRUE(run.screens[kPage4LastEntry - 5].contains(QStringLiteral("Sub Header - Called")));
    EXPECT_FALSE(run.screens[kPage4LastEntry - 5].contains(QStringLiteral("Sub RestorePelkoFont")));
    EXPECT_TRUE(Flat(run.screens[kPage4LastEntry])
                    .contains(QStringLiteral("Sub WordWrap s$ - Allows embedded color codes;")));
    // The last page is the wiper box's.
    EXPECT_TRUE(Flat(run.screens.last())
                    .contains(QStringLiteral("The backcolor of the Wiper Box is WHITE.")));
    EXPECT_TRUE(
        Flat(run.screens.last()).contains(QStringLiteral("we can't draw boxes in the Wiper Box")));
}

// The centred heading over the colour pages reads from the column its ink begins in, at every
// wait that shows it.
TEST_F(ExplorationsInPrintingTest, TheCentredHeadingReadsFromTheColumnItStandsIn)
{
    const QString heading = QStringLiteral("Lesson Screen - frmPR.pnlLesson");
    int seen = 0;
    RunTopic(QStringLiteral("5"), QStringLiteral("topic5-heading"), [&](int n) {
        const QImage panel = Panel();
        for (const auto &[row, text] : transcript.rows(*frmPR->pnlLesson)) {
            if (text.trimmed() != heading)
                continue;
            const QRect ink =
                InkExtent(panel, pf::vbYellow, GridCells(row - 0.5, 1, row + 0.5, 40));
            ASSERT_FALSE(ink.isNull()) << "wait " << n;
            // The column whose left edge is nearest the ink's.
            EXPECT_EQ(text.indexOf(heading) + 1, qRound((ink.left() - 16) / 16.0) + 1)
                << "wait " << n;
            ++seen;
        }
    });
    EXPECT_GE(seen, 2);
}

TEST_F(ExplorationsInPrintingTest, ColourDemonstrationPrintsEachLineInItsColourOverItsListing)
{
    const struct {
        const char *text;
        std::set<int32_t> colours;
    } lines[] = {
        {"(new screen)", {pf::vbWhite}},
        {"Forecolor is white", {pf::vbWhite}},
        {"Forecolor is cyan", {pf::vbCyan}},
        {"i'm red just for this line", {pf::vbRed}},
        {"Forecolor is still cyan", {pf::vbCyan}},
        {"But embedded color codes are OK", {pf::vbCyan, pf::vbYellow}},
        {"(new screen)", {pf::vbWhite}},
        {"Forecolor is white", {pf::vbWhite}},
    };
    bool checked = false;
    RunTopic(QStringLiteral("5"), QStringLiteral("topic5-colours"), [&](int n) {
        const QImage panel = Panel();
        if (n == kPage5Output - 1) {
            // The rule under the sentence: 2 pixels thick across all 40 columns of row 7.
            const QRect rule =
                InkExtent(panel, pf::vbWhite, GlyphCells(7, 1, 7, 40).adjusted(-16, 0, 16, 0));
            EXPECT_EQ(rule.left(), 16);
            EXPECT_EQ(rule.right(), 16 + 40 * 16 - 1);
            EXPECT_EQ(rule.height(), 2);
            EXPECT_EQ(Row(8), "");
            EXPECT_FALSE(frmPR->picCommentBox(1)->isVisible());
        }
        if (n != kPage5Output)
            return;
        checked = true;
        for (int i = 0; i < 8; ++i) {
            const int row = 8 + i;
            EXPECT_EQ(Row(row), lines[i].text) << row;
            std::set<int32_t> ink = ColoursIn(panel, GlyphCells(row, 1, row, 40));
            ink.erase(pf::vbBlue);
            EXPECT_EQ(ink, lines[i].colours) << row;
        }
        // "embedded color codes" in yellow, the words around it in cyan.
        EXPECT_EQ(ColoursIn(panel, GlyphCells(13, 5, 13, 24)).count(pf::vbCyan), 0u);
        EXPECT_EQ(ColoursIn(panel, GlyphCells(13, 1, 13, 3)).count(pf::vbYellow), 0u);

        pf::PictureBox &box = *frmPR->picCommentBox(1);
        EXPECT_TRUE(box.isVisible());
        EXPECT_EQ(box.BackColor(), pf::vbCyan);
        EXPECT_EQ(box.y(), frmPR->pnlLesson->y() + 5 + 25 * 15);
        EXPECT_EQ(Listing(), std::string("GoSub 1600\n"
                                         "kbPrint \"Forecolor is white\"\n"
                                         "SetColor vbCyan\n"
                                         "kbPrint \"Forecolor is cyan\"\n"
                                         "kbColorPrint \"i'm red just for this line\", vbRed\n"
                                         "kbPrint \"Forecolor is still cyan\"\n"
                                         "WordWrap \"But /yembedded color codes/z are OK\"\n"
                                         "GoSub 1600\n"
                                         "kbPrint \"Forecolor is white\""));
        // The whole listing shows inside the box.
        EXPECT_LE(box.image().height(),
                  frmPR->pnlLesson->height() - (box.y() - frmPR->pnlLesson->y()));
    });
    EXPECT_TRUE(checked);
}

TEST_F(ExplorationsInPrintingTest, TextInADrawnBoxStandsOnBlueUntilTheBackgroundIsKept)
{
    int checked = 0;
    RunTopic(QStringLiteral("5"), QStringLiteral("topic5-boxes"), [&](int n) {
        const QImage panel = Panel();
        if (n == kPage7Box) {
            ++checked;
            // The box fills rows 8 to 11, columns 5 to 35; the text's cells are erased to blue.
            EXPECT_EQ(InkExtent(panel, kLightCyan, GridCells(7, 1, 12, 40)),
                      GlyphCells(8, 5, 11, 35));
            EXPECT_EQ(Row(9), "     Don't forget to simplify");
            EXPECT_EQ(Row(10), "     before solving!");
            const std::set<int32_t> words = ColoursIn(panel, GlyphCells(9, 6, 9, 10));
            EXPECT_TRUE(words.count(pf::vbBlue));
            EXPECT_TRUE(words.count(pf::vbBlack));
            EXPECT_FALSE(words.count(kLightCyan));
        }
        if (n == kPage7Listing) {
            ++checked;
            EXPECT_TRUE(Listing().starts_with(
                std::string("kbDrawBoxFilled 8, 5, 11, 35, RGB(128, 255, 255)\n"
                            "SetColor vbBlack\nLocate 9, 6\n")));
        }
        if (n == kPage8Box) {
            ++checked;
            // Three rows lower than on the page before; the words stand on the box's colour.
            EXPECT_EQ(InkExtent(panel, kLightCyan, GridCells(10, 1, 15, 40)),
                      GlyphCells(11, 5, 14, 35));
            EXPECT_EQ(Row(12), "     Don't forget to simplify");
            EXPECT_EQ(Row(13), "     before solving!");
            EXPECT_EQ(ColoursIn(panel, GlyphCells(11, 5, 14, 35)),
                      (std::set<int32_t>{pf::vbBlack, kLightCyan}));
        }
        if (n == kPage8Listing) {
            ++checked;
            // The listing keeps its own numbers, those of the page before.
            EXPECT_EQ(Listing(), std::string("kbDrawBoxFilled 8, 5, 11, 35, RGB(128, 255, 255)\n"
                                             "SetDontEraseBackground\nSetColor vbBlack\n"
                                             "Locate 9, 6\n"
                                             "WordWrapIndentNarrow \"Don't forget to simplify "
                                             "before solving!\", 6, 34"));
            EXPECT_EQ(frmPR->picCommentBox(1)->y(), frmPR->pnlLesson->y() + 5 + 25 * 16);
        }
    });
    EXPECT_EQ(checked, 4);
}

TEST_F(ExplorationsInPrintingTest, ReturnToMenuWhileTheBackgroundIsKeptLeavesTheBrowser)
{
    const TopicRun run =
        RunTopic(QStringLiteral("5"), QStringLiteral("topic5-leave"), {}, kPage8Box);
    EXPECT_EQ(run.waits, kPage8Box + 1);
    EXPECT_FALSE(run.menuAgain);
    EXPECT_TRUE(run.backAtMainMenu);
}

} // namespace
