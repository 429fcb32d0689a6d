// The heading box, sized to its text, and the slide of a comment box across the lesson window.

#include "comment_box_fixture.h"

#include "engine/text/utilities.h"
#include "lesson/lesson_state.h"
#include "platform/clock.h"
#include "platform/fonts.h"

#include <QEvent>
#include <QStringList>
#include <vector>

namespace
{

// Text and padding that make a heading box of exactly `total` pixels: a heading whose width in
// Times New Roman bold 18 has the parity of total, with the rest split into two pads.
struct SizedHeading {
    // Heading whose measured width is a whole number of pixels.
    QString text;
    // Blank pixels on each side, so that textWidth + 2 * hPad equals the requested total.
    int16_t hPad;
    double textWidth;
};

// Tries the candidates in order and returns the first that is narrower than total, has a
// whole-pixel width and leaves an even remainder. For total 174, a text 140 wide would leave 34
// and get pads of 17. The font stays set on the measured box afterwards.
SizedHeading headingOfWidth(pf::PictureBox &measure, int total)
{
    // These settings must match the font the heading is later prepared with, or the measured width
    // and the pads no longer add up to total.
    measure.setFontName(QStringLiteral("Times New Roman"));
    measure.setFontBold(true);
    measure.setFontItalic(false);
    measure.setFontSize(18);
    for (const QString &t : {QStringLiteral("The Chain Rule"), QStringLiteral("The Chain Rules"),
                             QStringLiteral("Product Rule"), QStringLiteral("Quotient Rule")}) {
        const double w = measure.TextWidth(t);
        // An odd remainder could not be split into two equal whole pads, and the box would come
        // out one pixel off.
        if (w == int(w) && (total - int(w)) % 2 == 0 && w < total)
            return {t, static_cast<int16_t>((total - int(w)) / 2), w};
    }
    // Records a failure without stopping the caller, which goes on with an empty text and zero
    // pads.
    ADD_FAILURE() << "no heading of the right parity";
    return {};
}

// Records every place a widget moves to.
class MoveLog : public QObject
{
  public:
    // Only a reference is kept and the destructor uses it, so the widget must outlive the log.
    explicit MoveLog(QWidget &w) : widget_(w) { w.installEventFilter(this); }
    ~MoveLog() override { widget_.removeEventFilter(this); }
    std::vector<QPoint> places;

  protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        // Qt delivers the move event after the position has changed, so pos() is already the new
        // place.
        if (e->type() == QEvent::Move)
            places.push_back(widget_.pos());
        // False lets the event go on to the widget; the log only watches.
        return false;
    }

  private:
    QWidget &widget_;
};

class CommentBoxMoveTest : public CommentBoxTest
{
  protected:
    void SetUp() override
    {
        // The base class loads the lesson window first, since the lines below use frmPR and its
        // boxes.
        CommentBoxTest::SetUp();
        pf::VirtualClock::Enable();
        savedDelay = gAnimDelay;
        gAnimDelay = 0;
        frmPR->show(); // a hidden widget's moves are not reported one by one
        picCommentBoxPrepare2(2, 12, 10, 10, 3, pf::vbYellow, pf::vbBlack, 15, 0);
        picCommentBoxShow(2);
    }
    void TearDown() override
    {
        // The delay is a global, so it is put back for the tests that follow, whatever value a
        // test left in it.
        gAnimDelay = savedDelay;
        pf::VirtualClock::Disable();
        CommentBoxTest::TearDown();
    }
    double savedDelay = 0;
};

TEST_F(CommentBoxTest, HeadingBoxIsSizedToItsTextAndCentred)
{
    const SizedHeading h = headingOfWidth(box(3), 174);
    picCommentBoxWithNiceHeadingPrepare(3, pf::vbCyan, h.text, 4, -1, QString(), true, false, 18,
                                        pf::vbBlack, pf::vbBlack, 0, h.hPad, 6);
    EXPECT_EQ(box(3).width(), 174);
    // 174 pixels are 10.875 cells, and 16 * ((41 - 10.875) / 2 + 1) = 257.
    EXPECT_EQ(offset(box(3)).x(), 257); // half a cell right of the middle of the 40 columns
    EXPECT_EQ(offset(box(3)).y(), 55);  // the top of row 4
    EXPECT_EQ(box(3).FontName(), QStringLiteral("Times New Roman"));
    EXPECT_FALSE(box(3).isVisible());

    // The text stands hPad pixels in and vPad - 5 down.
    const QRect ink = extent(box(3).image(), pf::vbBlack);
    // The tolerance leaves room for the blank edge of the first letter.
    EXPECT_NEAR(ink.left(), h.hPad, 3);
    EXPECT_GE(ink.top(), 1);

    frmPR->show();
    picCommentBoxWithNiceHeadingShow(3);
    EXPECT_TRUE(box(3).isVisible());

    // At a column: its left edge lies on column cp + 1.
    picCommentBoxWithNiceHeadingPrepare(3, pf::vbCyan, h.text, 4, 0, QString(), true, false, 18,
                                        pf::vbBlack, pf::vbBlack, 0, h.hPad, 6);
    EXPECT_EQ(offset(box(3)).x(), 16);
    picCommentBoxWithNiceHeadingPrepare(3, pf::vbCyan, h.text, 4, 40, QString(), true, false, 18,
                                        pf::vbBlack, pf::vbBlack, 0, h.hPad, 6);
    EXPECT_EQ(offset(box(3)).x(), 656);
}

TEST_F(CommentBoxTest, HeadingBoxShadowCopiesLieUpAndRightOfTheFrontCopy)
{
    // Each copy alone, to compare with the thick heading.
    auto inkOf = [&](int16_t thick, int32_t front, int32_t shadow) {
        // Both calls draw in box 4, so the lambda returns a copy that the next preparation cannot
        // change.
        picCommentBoxWithNiceHeadingPrepare(4, pf::vbWhite, QStringLiteral("I"), 3, 5,
                                            QStringLiteral("Arial"), true, false, 20, front, shadow,
                                            thick, 10, 8, 2);
        return box(4).image().copy();
    };
    const QImage single = inkOf(0, pf::vbBlue, pf::vbRed);
    const QRect front0 = extent(single, pf::vbBlue);
    EXPECT_TRUE(extent(single, pf::vbRed).isNull());

    const QImage thick = inkOf(2, pf::vbBlue, pf::vbRed);
    const QRect front2 = extent(thick, pf::vbBlue);
    // The thickness moves the front copy 2 pixels left and 2 down, while the furthest shadow copy
    // stays where the front of a plain heading stands. That is why the shadow's right and top
    // edges are compared with front0.
    EXPECT_EQ(front2, front0.translated(-2, 2));
    const QRect shadow = extent(thick, pf::vbRed);
    EXPECT_EQ(shadow.right(), front0.right());
    EXPECT_EQ(shadow.top(), front0.top());
}

TEST_F(CommentBoxTest, HeadingBoxColumnAndThicknessOutsideTheirRangesEndTheProgram)
{
    auto prepare = [](float cp, int16_t thick) {
        picCommentBoxWithNiceHeadingPrepare(1, pf::vbWhite, QStringLiteral("T"), 3, cp, QString(),
                                            true, false, 18, pf::vbBlack, pf::vbBlack, thick, 4, 4);
    };
    // Column 40 is still accepted in the sizing test, so 40.5 lies just past the end. Each death
    // test runs in a child process, and the window here lives on.
    EXPECT_EXIT(prepare(40.5, 0), ::testing::ExitedWithCode(pf::kFatalExitCode), "");
    EXPECT_EXIT(prepare(-2, 0), ::testing::ExitedWithCode(pf::kFatalExitCode), "");
    EXPECT_EXIT(prepare(3, 4), ::testing::ExitedWithCode(pf::kFatalExitCode), "");
}

TEST_F(CommentBoxMoveTest, MovingNineRowsUpTakes225OnePixelSteps)
{
    const QPoint start = box(2).pos();
    MoveLog log(box(2));
    picCommentBoxMove(2, -9, 0, QStringLiteral("H"), 50);
    // 9 rows of 25 pixels are 225 steps, and the first logged place is already one pixel up.
    ASSERT_EQ(log.places.size(), 225u);
    for (size_t k = 0; k < log.places.size(); ++k)
        EXPECT_EQ(log.places[k], start - QPoint(0, int(k) + 1)) << k;
    EXPECT_TRUE(box(2).isVisible());
    EXPECT_EQ(info(2, 6), 4); // the print position is the box's own
}

struct MoveCase {
    float rows;
    float cols;
    const char *first;
    int firstDx; // the first leg
    int firstDy;
    int secondDx; // the second leg (0, 0 when there is none)
    int secondDy;
};

TEST_F(CommentBoxMoveTest, LegsFollowTheOrderAndRoundToWholePixels)
{
    // A row is 25 pixels and a column 16, so half a row, 12.5, becomes 12. The order letter works
    // in either case, and "x" or an empty order passes when only one direction moves.
    const MoveCase cases[] = {
        {1, 2, "v", 0, 25, 32, 0}, {0.5, 0.5, "H", 8, 0, 0, 12},  {0, 0.5, "x", 8, 0, 0, 0},
        {0.5, 0, "", 0, 12, 0, 0}, {-1, -1, "h", -16, 0, 0, -25},
    };
    for (const MoveCase &c : cases) {
        // Preparing again puts the box back at its start and leaves it shown. The log is created
        // afterwards, so this jump is not counted.
        picCommentBoxPrepare2(2, 12, 10, 10, 3, pf::vbYellow, pf::vbBlack, 15, 0);
        const QPoint start = box(2).pos();
        MoveLog log(box(2));
        picCommentBoxMove(2, c.rows, c.cols, QString::fromLatin1(c.first), 50);
        const int firstSteps = std::abs(c.firstDx) + std::abs(c.firstDy);
        const int secondSteps = std::abs(c.secondDx) + std::abs(c.secondDy);
        // Each leg runs along one axis at a pixel a step, so the distances add up to the step
        // count. The assertion also protects the index below.
        ASSERT_EQ(int(log.places.size()), firstSteps + secondSteps) << c.rows << "," << c.cols;
        const QPoint corner = start + QPoint(c.firstDx, c.firstDy);
        EXPECT_EQ(log.places[firstSteps - 1], corner) << c.rows << "," << c.cols;
        EXPECT_EQ(box(2).pos(), corner + QPoint(c.secondDx, c.secondDy)) << c.rows << "," << c.cols;
    }
}

TEST_F(CommentBoxMoveTest, EveryStepWaitsTheAnimationSpeedTimesTheSlowing)
{
    struct WaitCase {
        double animDelay;
        double speed;
        double perStep;
    };
    // Speeds 49, 50 and 100 multiply the delay by 1, 2 and 3. A zero delay or a speed of -60 still
    // waits 0.002 a step.
    const WaitCase cases[] = {
        {0.005, 50, 0.01},   {0.005, 100, 0.015}, {0.005, 49, 0.005},
        {0.005, -60, 0.002}, {0, 100, 0.002},
    };
    for (const WaitCase &c : cases) {
        gAnimDelay = c.animDelay;
        const double before = pf::VirtualClock::Elapsed();
        // The box is not put back between cases and drifts 8 pixels right each time, which does
        // not matter because only the time is measured.
        picCommentBoxMove(2, 0, 0.5, QString(), c.speed); // 8 steps
        const double took = pf::VirtualClock::Elapsed() - before;
        EXPECT_GE(took, 8 * c.perStep - 1e-9) << c.animDelay << " " << c.speed;
        EXPECT_LT(took, 8 * (c.perStep + 0.0005)) << c.animDelay << " " << c.speed;
    }
}

TEST_F(CommentBoxMoveTest, NoMovementOrAnUnknownOrderEndsTheProgram)
{
    EXPECT_EXIT(picCommentBoxMove(2, 0, 0, QStringLiteral("H"), 50),
                ::testing::ExitedWithCode(pf::kFatalExitCode), "");
    // With movement in both directions the order letter decides the first leg, so an unknown one
    // is fatal here, unlike "x" above.
    EXPECT_EXIT(picCommentBoxMove(2, 1, 1, QStringLiteral("D"), 50),
                ::testing::ExitedWithCode(pf::kFatalExitCode), "");
    // Number 0 stands for the lesson window itself, which cannot be slid.
    EXPECT_EXIT(picCommentBoxMove(0, 1, 0, QStringLiteral("H"), 50),
                ::testing::ExitedWithCode(pf::kFatalExitCode), "");
}

} // namespace
