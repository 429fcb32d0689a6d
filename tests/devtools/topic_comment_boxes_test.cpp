// Topic 6 of the documentation browser: the comment boxes, walked page by page in the real lesson
// window. The boxes' text is read from their pixels: their lines are closer together than the
// lesson window's rows.

#include "devtools/browser_fixture.h"
#include "lesson/frm_pr.h"
#include "platform/colors.h"
#include "platform/surface.h"
#include "support/image_ink.h"

#include <QEvent>
#include <QImage>
#include <QRect>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace
{

using pf::test::AllOf;

constexpr int32_t kLightYellow = pf::Rgb(255, 255, 224);

// The first wait of each page; page 7 starts at wait 25 and the topic has 28 waits.
constexpr int kPageStarts[] = {0, 5, 10, 12, 17, 21, 25};
constexpr int kWaits = 28;

// Top and left pixel of a lesson-window cell.
int RowTop(double row)
{
    return static_cast<int>(5 + 25 * (row - 2));
}
int ColLeft(double col)
{
    return static_cast<int>(16 + 16 * (col - 1));
}

int32_t PanelPixel(int x, int y)
{
    return pf::FromQRgb(frmPR->pnlLesson->image().pixel(x, y));
}

pf::PictureBox &Box(int indx)
{
    return *frmPR->picCommentBox(indx);
}

// Where a box stands over the lesson window, in the window's pixels.
QRect PlaceOnPanel(const QWidget &box)
{
    EXPECT_EQ(box.parentWidget(), frmPR->pnlLesson->parentWidget());
    return box.geometry().translated(-frmPR->pnlLesson->pos());
}

// The smallest rectangle holding every pixel of another colour than the background.
QRect InkBounds(const QImage &image, int32_t background, QRect area = {})
{
    if (area.isNull())
        area = image.rect();
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (pf::FromQRgb(image.pixel(x, y)) != background)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// Every place a widget moves to, and its size when it is shown.
class WidgetLog : public QObject
{
  public:
    explicit WidgetLog(QWidget &w) : widget_(w) { w.installEventFilter(this); }
    ~WidgetLog() override { widget_.removeEventFilter(this); }
    std::vector<QPoint> places;
    std::optional<QSize> sizeWhenShown;

  protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Move)
            places.push_back(widget_.pos());
        else if (e->type() == QEvent::Show && !sizeWhenShown)
            sizeWhenShown = widget_.size();
        return false;
    }

  private:
    QWidget &widget_;
};

TEST_F(DocumentationBrowserTest, Topic6WalksItsSevenPagesWithFullWidthTitlesBackToTheMenu)
{
    const int titleRight = ColLeft(40) + 14; // inside column 40, clear of the last letter
    std::vector<int> titled;
    std::map<int, QString> lastPage; // the rows at the first wait of page 7
    const TopicRun run = RunTopic(QStringLiteral("6"), QStringLiteral("topic6"), [&](int n) {
        if (n == 25)
            lastPage = transcript.rows(*frmPR->pnlLesson);
        if (std::find(std::begin(kPageStarts), std::end(kPageStarts), n) == std::end(kPageStarts))
            return;
        titled.push_back(n);
        // The inverted title covers all 40 columns and ends there: row 3 on pages 1 to 6,
        // half a row higher on page 7.
        const int top = n == 25 ? RowTop(2.5) : RowTop(3);
        EXPECT_EQ(PanelPixel(titleRight, top + 5), pf::vbWhite) << "wait " << n;
        EXPECT_EQ(PanelPixel(ColLeft(41) + 4, top + 5), pf::vbBlue) << "wait " << n;
        EXPECT_EQ(PanelPixel(titleRight, RowTop(3) + 22), n == 25 ? pf::vbBlue : pf::vbWhite)
            << "wait " << n;
    });

    EXPECT_EQ(run.waits, kWaits);
    EXPECT_TRUE(run.menuAgain);
    EXPECT_TRUE(run.backAtMainMenu);
    EXPECT_EQ(titled.size(), std::size(kPageStarts));
    ASSERT_EQ(run.screens.size(), kWaits);
    const struct {
        int wait;
        const char *text;
    } shown[] = {
        {0, "One of the controls we can use to show\ncomments is picCommentBox()."},
        {2, "Here's one of the ways i originally used\npicCommentBox():"},
        {3, "It took quite a bit of\ncode to do it."},
        {7, "One is for creating a nice looking one\nline heading, with or without shadows,"},
        {9, "We covered this use of picCommentBox()\nin a previous topic."},
        {11, "Here's the code that produced the\ncomment box:"},
        {12, "The SUBs that allow me to do multi-line\nprinting to picCommentBox() have these"},
        {17, "Extra! Extra!\nThis just in!"},
        {20, "The second one looks better because i've"},
        {24, "Use picCommentBoxWordWrap0 instead of\npicCommentBoxWordWrap to achieve the"},
        {27, "- picCommentBoxWordWrap0 <-- to resize\n- picCommentBoxWordWrapIndent"},
        {27, "- picCommentBoxWordWrapIndentNarrow\n- picCommentBoxWordWrapIndentNarrows"},
    };
    for (const auto &s : shown)
        EXPECT_TRUE(run.screens[s.wait].contains(QString::fromUtf8(s.text)))
            << "wait " << s.wait << ":\n"
            << run.screens[s.wait].toStdString();
    // Page 7's title half a row up and the text from half a row under it: each line on a row of
    // its own, in the order the screen shows them.
    EXPECT_EQ(lastPage, (std::map<int, QString>{
                            {3, "Using picCommentBox() - to show comments"},
                            {4, "The primary routine for printing in a"},
                            {5, "comment box is SUB"},
                            {6, "picCommentBoxWordWrap.  This SUB is"},
                            {7, "similar to SUB WordWrap: it wraps lines"},
                            {8, "between words, and it allows embedded"},
                            {9, "color codes and embedded CHR$(13)."},
                        }));
}

TEST_F(DocumentationBrowserTest, Topic6HandDrawnBoxGlidesUpThenRightAfterTheWipeLeavingNothing)
{
    std::unique_ptr<WidgetLog> moves;
    const TopicRun run = RunTopic(
        QStringLiteral("6"), QStringLiteral("topic6-hand-drawn"),
        [&](int n) {
            if (n == 2) {
                // The box as drawn by hand, below the text, 11.5 x 3.5 cells from column 2.
                EXPECT_EQ(PlaceOnPanel(Box(1)), QRect(32, RowTop(15), 184, 88));
                EXPECT_TRUE(Box(1).isVisible());
                const QImage &drawn = Box(1).image();
                // Two red bars with a white gap and a red stroke through it: a not-equal sign.
                EXPECT_EQ(pf::FromQRgb(drawn.pixel(21, 10)), pf::vbRed);
                EXPECT_EQ(pf::FromQRgb(drawn.pixel(34, 15)), pf::vbRed);
                EXPECT_EQ(pf::FromQRgb(drawn.pixel(21, 12)), pf::vbWhite);
                EXPECT_FALSE(AllOf(drawn, QRect(26, 12, 4, 2), pf::vbWhite));
                // "means" to its right, the quoted words below it.
                EXPECT_FALSE(InkBounds(drawn, pf::vbWhite, QRect(45, 5, 60, 18)).isNull());
                EXPECT_FALSE(InkBounds(drawn, pf::vbWhite, QRect(2, 30, 140, 18)).isNull());
                moves = std::make_unique<WidgetLog>(Box(1));
            } else if (n == 3) {
                // 10 rows up and 25 columns right: up first, then right, a pixel a step.
                EXPECT_EQ(PlaceOnPanel(Box(1)), QRect(32 + 400, RowTop(5), 184, 88));
                ASSERT_EQ(moves->places.size(), 250u + 400u);
                size_t wrongStep = 0;
                for (size_t i = 1; i < moves->places.size() && wrongStep == 0; ++i) {
                    const QPoint step = moves->places[i] - moves->places[i - 1];
                    if (step != (i < 250 ? QPoint(0, -1) : QPoint(1, 0)))
                        wrongStep = i;
                }
                EXPECT_EQ(wrongStep, 0u);
                moves.reset();
                // The wipe cleared rows 4 to 14 of the first paragraphs; only the narrow
                // sentence stands left of the moved box.
                const QImage &panel = frmPR->pnlLesson->image();
                EXPECT_TRUE(AllOf(panel, QRect(ColLeft(1), RowTop(8), 640, RowTop(15) - RowTop(8)),
                                  pf::vbBlue));
                const QRect rightOfText(ColLeft(24), RowTop(4) + 4, 16 * 17,
                                        RowTop(15) - RowTop(4) - 4);
                EXPECT_TRUE(InkBounds(panel, pf::vbBlue, rightOfText).isNull());
                EXPECT_LT(
                    InkBounds(panel, pf::vbBlue, QRect(ColLeft(1), RowTop(5), 640, 75)).right(),
                    ColLeft(23));
                // Where the box stood before it moved, the window shows blue again.
                const QImage seen = frmPR->pnlLesson->parentWidget()->grab().toImage();
                const QRect before =
                    QRect(32, RowTop(15), 184, 88).translated(frmPR->pnlLesson->pos());
                EXPECT_TRUE(AllOf(seen, before, pf::vbBlue));
                EXPECT_EQ(pf::FromQRgb(seen.pixel(before.topLeft() + QPoint(400 + 150, -250 + 80))),
                          pf::vbWhite);
            } else if (n == 4) {
                // The listing box below the sentence, 40 columns from column 0.5, 12 rows.
                EXPECT_EQ(PlaceOnPanel(Box(2)), QRect(8, RowTop(10), 640, 300));
                // Fourteen statements, the first on two lines: the ink ends on line 15 of 13
                // pixels, well inside the box.
                const QRect ink = InkBounds(Box(2).image(), pf::vbCyan);
                EXPECT_GE(ink.bottom(), 2 + 14 * 13);
                EXPECT_LT(ink.bottom(), 2 + 15 * 13 + 4);
            }
        },
        /*leaveAtWait=*/4);
    EXPECT_EQ(run.waits, 5);
    EXPECT_TRUE(run.backAtMainMenu);
}

TEST_F(DocumentationBrowserTest, Topic6ListingsHangTheirContinuationLinesFromColumnThree)
{
    // The listing of page 3 (Courier New 11: 9-pixel characters, 13-pixel lines from y = 2,
    // text from x = 4). The first and third statements wrap; their second lines start at
    // column 3, and so does every statement after an indented one.
    const auto leftInk = [](const QImage &image, int line) {
        const int top = 2 + 13 * (line - 1);
        return InkBounds(image, pf::vbCyan, QRect(0, top + 3, image.width(), 7)).left();
    };
    const TopicRun run = RunTopic(
        QStringLiteral("6"), QStringLiteral("topic6-listing"),
        [&](int n) {
            if (n == 10) {
                EXPECT_EQ(PlaceOnPanel(Box(1)), QRect(ColLeft(25), RowTop(5), 240, 150));
                EXPECT_EQ(Box(1).BackColor(), kLightYellow);
            }
            if (n != 11)
                return;
            EXPECT_EQ(PlaceOnPanel(Box(2)), QRect(8, RowTop(15), 640, 175));
            const QImage &listing = Box(2).image();
            const struct {
                int line;
                int column;
            } starts[] = {{1, 1}, {2, 3}, {3, 3}, {4, 1}, {5, 3}, {6, 3}};
            for (const auto &s : starts) {
                const int cellLeft = 4 + 9 * (s.column - 1);
                const int left = leftInk(listing, s.line);
                EXPECT_GE(left, cellLeft) << "line " << s.line;
                EXPECT_LT(left, cellLeft + 9) << "line " << s.line;
            }
            EXPECT_TRUE(transcript.text(Box(2)).contains(QStringLiteral(
                "picCommentBoxPrepare2 1, 5, 25, 15, 6, RGB(255, 255, 224), vbBlue,")));
        },
        /*leaveAtWait=*/11);
    EXPECT_EQ(run.waits, 12);
}

TEST_F(DocumentationBrowserTest, Topic6BulletsAreCyanThenYellowAndTheirTextHangsFromColumnThree)
{
    const struct {
        int wait;
        double row;
        int32_t colour;
    } bullets[] = {{13, 10, pf::vbCyan},
                   {14, 14.5, pf::vbCyan},
                   {15, 18, pf::vbCyan},
                   {16, 21.5, pf::vbYellow}};
    std::map<int, QString> rows;
    const TopicRun run = RunTopic(
        QStringLiteral("6"), QStringLiteral("topic6-bullets"),
        [&](int n) {
            for (const auto &b : bullets) {
                if (b.wait != n)
                    continue;
                // The disc is centred in the glyph cell of column 1.
                EXPECT_EQ(PanelPixel(ColLeft(1) + 8, RowTop(b.row) + 12), b.colour)
                    << "row " << b.row;
            }
            if (n == 16)
                rows = transcript.rows(*frmPR->pnlLesson);
        },
        /*leaveAtWait=*/16);
    EXPECT_EQ(run.waits, 17);
    // Every line of the first and third points, first and continuation lines alike.
    for (int row : {10, 11, 12, 13, 18, 19, 20}) {
        EXPECT_TRUE(rows[row].startsWith(QStringLiteral("  ")) && rows[row].at(2) != QChar(' '))
            << row << ": " << rows[row].toStdString();
    }
}

TEST_F(DocumentationBrowserTest, Topic6FittedBoxIsShownOnlyOnceShrunkToItsText)
{
    std::unique_ptr<WidgetLog> fitted;
    QSize fittedSize;
    const TopicRun run = RunTopic(QStringLiteral("6"), QStringLiteral("topic6-fitted"), [&](int n) {
        if (n == 17) {
            fitted = std::make_unique<WidgetLog>(Box(2));
        } else if (n == 18) {
            // The first box keeps its 15 x 4.5 cells, with room to spare below the text.
            EXPECT_EQ(PlaceOnPanel(Box(1)), QRect(ColLeft(25), 218, 240, 112));
            const QImage &first = Box(1).image();
            EXPECT_GT(first.height() - InkBounds(first, kLightYellow).bottom(), 40);
            // A yellow arrow along row 10.7 from column 17.5 points right at the box.
            const QImage &panel = frmPR->pnlLesson->image();
            const auto yellowAt = [&](int x) {
                return !pf::test::InkExtent(panel.copy(x, RowTop(10.7), 1, 25), pf::vbYellow)
                            .isNull();
            };
            for (int x : {ColLeft(17.5) + 12, ColLeft(20.5), ColLeft(23.5) + 4})
                EXPECT_TRUE(yellowAt(x)) << x;
            EXPECT_FALSE(yellowAt(ColLeft(17.5) - 4));
            EXPECT_FALSE(yellowAt(ColLeft(24.5)));
        } else if (n == 19) {
            // The second box is smaller than prepared (15 x 6 cells), ends a few pixels
            // right of and below its text, and was that size when it appeared.
            const QRect place = PlaceOnPanel(Box(2));
            EXPECT_EQ(place.topLeft(), QPoint(ColLeft(25), RowTop(16)));
            EXPECT_LT(place.width(), 240);
            EXPECT_LT(place.height(), 150);
            const QImage &text = Box(2).image(); // inside the box's border
            const QRect ink = InkBounds(text, kLightYellow);
            EXPECT_GE(text.width() - 1 - ink.right(), 2);
            EXPECT_LE(text.width() - 1 - ink.right(), 12);
            EXPECT_GE(text.height() - 1 - ink.bottom(), 2);
            EXPECT_LE(text.height() - 1 - ink.bottom(), 12);
            ASSERT_TRUE(fitted->sizeWhenShown.has_value());
            EXPECT_EQ(*fitted->sizeWhenShown, place.size());
            fitted.reset();
            fittedSize = place.size();
        } else if (n == 21) {
            // Page 6 stands the two boxes side by side at row 4.7 with the same text: the
            // fitted one is the other one's top-left corner.
            EXPECT_EQ(PlaceOnPanel(Box(1)), QRect(ColLeft(1), 72, 240, 112));
            EXPECT_EQ(PlaceOnPanel(Box(2)), QRect(QPoint(ColLeft(20), 72), fittedSize));
            const QImage &fitted = Box(2).image();
            EXPECT_EQ(fitted, Box(1).image().copy(fitted.rect()));
        } else if (n == 23) {
            // The listings say row 5 where the boxes stand at 4.7; only the second names
            // its routine in red.
            EXPECT_EQ(PlaceOnPanel(Box(3)), QRect(8, 215, 640, 115));
            EXPECT_EQ(PlaceOnPanel(Box(4)), QRect(8, 358, 640, 115));
            EXPECT_TRUE(transcript.text(Box(3)).contains(
                QStringLiteral("picCommentBoxPrepare2 1, 5, 1, 15, 4.5, RGB(255, 255, 224)")));
            EXPECT_TRUE(transcript.text(Box(4)).contains(
                QStringLiteral("picCommentBoxPrepare2 2, 5, 20, 15, 6, RGB(255, 255, 224)")));
            EXPECT_TRUE(pf::test::InkExtent(Box(3).image(), pf::vbRed).isNull());
            // Courier New 10: 8-pixel characters on 12-pixel lines; the red name is the
            // first word of line 4, at column 3, 22 characters long.
            const QRect red = pf::test::InkExtent(Box(4).image(), pf::vbRed);
            EXPECT_GE(red.top(), 2 + 12 * 3);
            EXPECT_LT(red.bottom(), 2 + 12 * 4 + 3);
            EXPECT_GE(red.left(), 4 + 8 * 2);
            EXPECT_LE(red.right(), 4 + 8 * 24);
            EXPECT_GT(red.right(), 4 + 8 * 23);
        }
    });
    EXPECT_EQ(run.waits, kWaits);
    EXPECT_TRUE(run.menuAgain);
}

} // namespace
