// Topic 0 of the documentation browser: a bench of printing experiments over two pages, each
// experiment a live call of the engine followed by a CONTINUE wait. The checks read the lesson
// window's panel, its boxes and its transcript at the waits where an experiment shows its result,
// or shows that it stays out of sight (a hidden panel, labels printed away from their boxes).

#include "devtools/browser_fixture.h"
#include "engine/text/draw_target.h"
#include "engine/text/transcript.h"
#include "lesson/frm_pr.h"
#include "platform/colors.h"
#include "platform/dialogs.h"
#include "platform/surface.h"
#include "support/image_ink.h"

#include <QImage>
#include <QRect>
#include <gtest/gtest.h>

namespace
{

using pf::test::AllOf;
using pf::test::InkExtent;

constexpr int32_t kWhite = pf::vbWhite;
constexpr int32_t kBlack = pf::vbBlack;
constexpr int32_t kBlue = pf::vbBlue;
constexpr int32_t kRed = pf::vbRed;
constexpr int32_t kCyan = pf::vbCyan;
constexpr int32_t kYellow = pf::vbYellow;
constexpr int32_t kPaleCyan = pf::Rgb(192, 255, 255);
constexpr int32_t kGrey = pf::Rgb(128, 128, 128);
constexpr int32_t kLightGrey = pf::Rgb(192, 192, 192);
constexpr int32_t kPaleGrey = pf::Rgb(224, 224, 224);

// Lesson-window pixels: column c starts at x = 16c, row r at y = 5 + 25 (r - 2); filled boxes
// cover the glyph cells, 4 pixels lower.
constexpr int ColLeft(int col)
{
    return 16 * col;
}
constexpr int RowTop(int row)
{
    return 5 + 25 * (row - 2);
}

QImage Panel()
{
    return frmPR->pnlLesson->image();
}

int32_t PixelAt(const QImage &img, int x, int y)
{
    return pf::FromQRgb(img.pixel(x, y));
}

// A box's place over the lesson panel, in panel pixels.
QRect OverPanel(const QWidget &box)
{
    return box.geometry().translated(-frmPR->pnlLesson->geometry().topLeft());
}

// Forwards every question to the handler it replaced, first keeping the lesson panel as it was
// when the question came.
class PanelAtQuestion final : public pf::QuestionHandler
{
  public:
    PanelAtQuestion() : next_(pf::CurrentQuestionHandler()) { pf::SetQuestionHandler(this); }

    QImage panel;

    QString input(const QString &prompt, const QString &title, const QString &def) override
    {
        if (panel.isNull())
            panel = Panel();
        pf::SetQuestionHandler(next_);
        return next_->input(prompt, title, def);
    }
    int message(const QString &prompt, int buttons, const QString &title) override
    {
        return next_->message(prompt, buttons, title);
    }
    int modalForm(QDialog *dialog) override { return next_->modalForm(dialog); }
    void beep() override { next_->beep(); }

  private:
    pf::QuestionHandler *next_;
};

TEST_F(DocumentationBrowserTest, ExperimentalPrintingRunsBothPagesAndTheMenusScreenClearsTheGrid)
{
    std::unique_ptr<PanelAtQuestion> menuAgain;
    bool boxesHiddenOnPage2 = false;
    const TopicRun run =
        RunTopic(QStringLiteral("0"), QStringLiteral("documentation-topic0"), [&](int n) {
            EXPECT_EQ(gDrawTarget, 0) << "wait " << n;
            if (n == 14) {
                boxesHiddenOnPage2 = !frmPR->picWiperBox->isVisible();
                for (int b = 1; b <= 5; ++b)
                    boxesHiddenOnPage2 &= !frmPR->picCommentBox(b)->isVisible();
            }
            // After this wait the grid is drawn, then the menu comes with its new screen.
            if (n == 31)
                menuAgain = std::make_unique<PanelAtQuestion>();
        });
    EXPECT_EQ(run.waits, 32);
    EXPECT_TRUE(run.menuAgain);
    EXPECT_TRUE(run.backAtMainMenu);

    // The second page starts on a new screen: page 1's boxes and texts are gone.
    ASSERT_GE(run.screens.size(), 15);
    EXPECT_EQ(run.screens[14], QStringLiteral("Exponents\nExponents\nExponents"));
    EXPECT_TRUE(boxesHiddenOnPage2);

    // No cell outline is left when the menu asks again.
    ASSERT_TRUE(menuAgain && !menuAgain->panel.isNull());
    EXPECT_TRUE(InkExtent(menuAgain->panel, kYellow).isNull());
    EXPECT_TRUE(AllOf(menuAgain->panel, menuAgain->panel.rect(), kBlue));
}

TEST_F(DocumentationBrowserTest, ExperimentalPrintingFirstPageDrawsWhereItsCallsSay)
{
    QImage before;
    const TopicRun run =
        RunTopic(QStringLiteral("0"), QStringLiteral("documentation-topic0-p1"), [&](int n) {
            const QImage img = Panel();
            const std::map<int, QString> rows = transcript.rows(*frmPR->pnlLesson);
            switch (n) {
            case 0: {
                // "123.45" ends at the right edge of column 30 (x = 496), 3 pixels below the top
                // of row 10; the per cent sign follows.
                const QRect row10(0, RowTop(10) - 5, 672, 40);
                const QRect number = InkExtent(img, kWhite, row10 & QRect(0, 0, 496, 589));
                const QRect percent = InkExtent(img, kWhite, row10 & QRect(496, 0, 176, 589));
                ASSERT_FALSE(number.isNull());
                ASSERT_FALSE(percent.isNull());
                EXPECT_GE(number.right(), 492); // the 5's own right bearing
                EXPECT_LT(number.left(), 450);
                EXPECT_LE(percent.left(), 499);
                EXPECT_GE(number.top(), RowTop(10) + 3);
                EXPECT_LE(number.top(), RowTop(10) + 8);
                EXPECT_EQ(InkExtent(img, kWhite), number | percent);
                EXPECT_TRUE(InkExtent(frmPR->picGraph2D(1)->image(), kBlack).isNull());
                break;
            }
            case 1:
                // Drawn into the hidden graph panel: the window shows nothing new.
                EXPECT_EQ(img, before);
                EXPECT_FALSE(frmPR->picGraph2D(1)->isVisible());
                EXPECT_FALSE(InkExtent(frmPR->picGraph2D(1)->image(), kBlack).isNull());
                break;
            case 2: {
                // The proportional wrap from row 6 at the 16-pixel margin: "welcome" in yellow on
                // the first line, and a second line below.
                const QRect welcome = InkExtent(img, kYellow);
                ASSERT_FALSE(welcome.isNull());
                EXPECT_GE(welcome.top(), RowTop(6));
                EXPECT_LT(welcome.bottom(), RowTop(7) + 10);
                EXPECT_GT(welcome.left(), 16);
                const QRect text = InkExtent(img, kWhite, QRect(0, RowTop(6), 672, 80));
                EXPECT_GE(text.left(), 16);
                EXPECT_LE(text.left(), 18);
                EXPECT_LE(text.right(), 656);
                EXPECT_GT(text.bottom(), RowTop(7) + 25);
                break;
            }
            case 3: {
                const QRect box = OverPanel(*frmPR->picCommentBox(1));
                EXPECT_TRUE(frmPR->picCommentBox(1)->isVisible());
                EXPECT_EQ(box.left(), ColLeft(2) + 8); // column 2.5
                EXPECT_EQ(box.size(), QSize(36 * 16, 6 * 25));
                break;
            }
            case 4: {
                // Prepared again: centred on the 40 columns at row 5.
                const QRect box = OverPanel(*frmPR->picCommentBox(1));
                EXPECT_EQ(box.topLeft(), QPoint(ColLeft(3), RowTop(5)));
                EXPECT_EQ(box.width(), 36 * 16);
                EXPECT_EQ(PixelAt(frmPR->picCommentBox(1)->image(), 2, 60), pf::Rgb(128, 255, 255));
                break;
            }
            case 6: {
                // The line went into comment box 2, on the middle of its row 5 from its left edge
                // to the end of column 10; the window itself is unchanged.
                const QImage box2 = frmPR->picCommentBox(2)->image();
                EXPECT_TRUE(AllOf(box2, QRect(0, 112, 160, 2), kBlack));
                EXPECT_NE(PixelAt(box2, 80, 111), kBlack);
                EXPECT_NE(PixelAt(box2, 80, 114), kBlack);
                EXPECT_EQ(img, before);
                break;
            }
            case 7:
                // Pale cyan over a grey shadow 0.15 column right and 0.1 row lower; the blue
                // label keeps the box behind it.
                EXPECT_EQ(PixelAt(img, 575, RowTop(9)), kPaleCyan);
                EXPECT_EQ(PixelAt(img, 577, RowTop(9)), kGrey);
                EXPECT_EQ(PixelAt(img, 578, RowTop(9)), kBlue);
                EXPECT_EQ(PixelAt(img, 400, 250), kPaleCyan);
                EXPECT_EQ(PixelAt(img, 400, 253), kGrey);
                EXPECT_EQ(rows.at(8), QString(23, ' ') + QStringLiteral("Exponents"));
                EXPECT_FALSE(
                    InkExtent(img, kBlue, QRect(ColLeft(24), RowTop(8), 144, 29)).isNull());
                EXPECT_EQ(PixelAt(img, ColLeft(24) + 1, RowTop(8) + 5), kPaleCyan);
                break;
            case 9:
            case 10: {
                // The boxes at rows 16 to 20.7 get their labels on row 8, not inside: at column 4
                // on the window's blue, and at column 23 over the second box's label (from column
                // 24), drawn without clearing it: both labels show, one column apart, and both
                // read, each cell's letters in the order they were printed.
                EXPECT_EQ(rows.at(8), QStringLiteral("   Exponents          EExxppoonneennttss"));
                EXPECT_FALSE(
                    InkExtent(img, kBlack, QRect(ColLeft(4), RowTop(8) + 12, 144, 16)).isNull());
                EXPECT_EQ(PixelAt(img, ColLeft(4) + 1, RowTop(8) + 24), kBlue);
                for (int r = 16; r <= 21; ++r)
                    EXPECT_FALSE(rows.count(r)) << r;
                const QRect leftBox(ColLeft(1), RowTop(16) + 4, 15 * 16, 4 * 25);
                EXPECT_TRUE(AllOf(img, leftBox, kPaleGrey));
                if (n == 10) {
                    const QRect rightBox(ColLeft(20), RowTop(16) + 4, 16 * 16, 4 * 25);
                    EXPECT_TRUE(AllOf(img, rightBox, kCyan));
                    EXPECT_EQ(PixelAt(img, ColLeft(23) + 1, RowTop(8) + 5), kCyan);
                }
                break;
            }
            case 13:
                // The font's own glyphs at (12, 20) pixels, then the engine's on row 5.
                EXPECT_EQ(rows.at(5), QStringLiteral("⁻ × · π"));
                EXPECT_FALSE(AllOf(img, QRect(12, 20, 80, 25), kBlue));
                break;
            default:
                break;
            }
            before = img;
        });
    EXPECT_EQ(run.waits, 32);
}

TEST_F(DocumentationBrowserTest, ExperimentalPrintingSecondPageDrawsWhereItsCallsSay)
{
    const TopicRun run =
        RunTopic(QStringLiteral("0"), QStringLiteral("documentation-topic0-p2"), [&](int n) {
            const QImage img = Panel();
            const std::map<int, QString> rows = transcript.rows(*frmPR->pnlLesson);
            switch (n) {
            case 13:
                // A target left on a comment box must not carry over to the next screen.
                gDrawTarget = 2;
                break;
            case 14: {
                // The light grey panel (5, 10)-(12, 30) on the window, the labels on it without
                // erasing it, in red, blue and black.
                EXPECT_EQ(PixelAt(img, ColLeft(10), RowTop(5) + 4), kLightGrey);
                EXPECT_EQ(PixelAt(img, ColLeft(10) - 1, RowTop(5) + 4), kBlue);
                EXPECT_EQ(PixelAt(img, ColLeft(31) - 1, RowTop(12) + 28), kLightGrey);
                EXPECT_EQ(PixelAt(img, ColLeft(31), RowTop(12) + 28), kBlue);
                const int32_t colours[] = {kRed, kBlue, kBlack};
                for (int i = 0; i < 3; ++i) {
                    const int row = 6 + 2 * i;
                    EXPECT_EQ(rows.at(row), QString(14, ' ') + QStringLiteral("Exponents"));
                    const QRect label(ColLeft(15), RowTop(row), 9 * 16, 29);
                    EXPECT_FALSE(InkExtent(img, colours[i], label).isNull()) << row;
                    EXPECT_EQ(PixelAt(img, label.left() + 1, label.top() + 5), kLightGrey) << row;
                }
                break;
            }
            case 23:
                // A plain sentence of 60 characters wraps at the 40 columns.
                EXPECT_EQ(rows.at(5), QStringLiteral("This plain sentence of sixty characters"));
                // It is printed over the labels, drawn without clearing their cells: the label's
                // letters still show under it and read before the sentence's in each cell (a space
                // prints nothing over the label's E), and the label's end still shows after it.
                EXPECT_EQ(rows.at(6), QStringLiteral("wraps to a newExlpionnee.nts"));
                break;
            case 31: {
                // The wiper box: 31 columns plus its margins, centred, from row 18, the formula in
                // red on its row 3 from column 10.
                const QRect wb = OverPanel(*frmPR->picWiperBox);
                EXPECT_TRUE(frmPR->picWiperBox->isVisible());
                EXPECT_EQ(wb.topLeft(), QPoint((672 - 33 * 16) / 2, RowTop(18)));
                EXPECT_EQ(wb.size(), QSize(33 * 16, 4 * 25));
                const QRect red = InkExtent(frmPR->picWiperBox->image(), kRed);
                EXPECT_GE(red.left(), 16 + 9 * 16);
                EXPECT_GE(red.top(), 5 + 2 * 25 - 12); // exponents stand above the row
                EXPECT_LE(red.bottom(), 5 + 3 * 25);
                EXPECT_TRUE(
                    transcript.row(*frmPR->picWiperBox, 3).startsWith(QString(9, ' ') + 'x'));
                // The shadowed panel: pale grey over light grey.
                EXPECT_EQ(PixelAt(img, ColLeft(15), RowTop(6)), kPaleGrey);
                EXPECT_EQ(PixelAt(img, ColLeft(31) + 3, RowTop(6)), kLightGrey);
                break;
            }
            default:
                break;
            }
        });
    EXPECT_EQ(run.waits, 32);
}

} // namespace
