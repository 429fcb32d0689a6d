// Rectangle moves on the lesson window: the picture they leave, the number of one-pixel steps,
// the wait of each step at every speed option, and the busy state around them. Runs on the
// virtual clock, so the waits take no wall time and are measured exactly (to one DoEvents
// quantum).

#include "engine/graphics/animation.h"
#include "engine/graphics/drawing_fixture.h"
#include "engine/text/text_state.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_state.h"
#include "platform/clock.h"
#include "platform/forms.h"
#include "support/param_names.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QPaintEvent>
#include <QPainter>
#include <functional>
#include <vector>

namespace
{

// A wait measured on the virtual clock overshoots by at most one DoEvents quantum.
constexpr double kSlack = 1.5 * pf::kVirtualDoEventsQuantum;

// What the lesson window looked like at each repaint during a move.
struct StepRecord {
    double time;
    QRect area;
    int16_t animActive;
    bool hourglass;
    bool speedOptionsEnabled;
};

class PaintRecorder : public QObject
{
  public:
    std::vector<StepRecord> steps;

  protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            steps.push_back({pf::VirtualClock::Elapsed(), static_cast<QPaintEvent *>(event)->rect(),
                             gAnimActive, pf::IsHourglass(), frmPR->fraAnimSpeed->isEnabled()});
        return false;
    }
};

class AnimationTest : public DrawingTest
{
  protected:
    // Row 10, column 5, 3 columns by 2 rows: Anim's rectangle is 48 x 50 pixels at (80, 209).
    static constexpr int kRow = 10;
    static constexpr int kCol = 5;
    static constexpr int kX = 80;
    static constexpr int kY = 209;
    static constexpr int kW = 48;
    static constexpr int kH = 50;

    void SetUp() override
    {
        DrawingTest::SetUp();
        gEraseColor = pf::vbBlue;
        frmPR->optAnimSpeed_Click(3);
        frmPR->show();
        Flush();
    }
    void TearDown() override
    {
        frmPR->optAnimSpeed_Click(1);
        DrawingTest::TearDown();
    }

    // Paints still waiting are done before a move starts, so every repaint during the move is a
    // step's own.
    static void Flush()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // Fills the area with a picture whose every pixel is its own colour. The last column and the
    // last row stay blue, as the edges of the glyph cells usually are.
    static void PaintPicture(const QRect &area)
    {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const bool edge = x == area.right() || y == area.bottom();
                panel().image().setPixel(x, y,
                                         edge ? pf::ToQRgb(pf::vbBlue)
                                              : qRgb(x - area.left(), y - area.top(), 77));
            }
    }

    // Runs a move and records its repaints, its virtual duration and what it left.
    struct Run {
        std::vector<StepRecord> steps;
        double start;
        double duration;
    };
    static Run Record(const std::function<void()> &move)
    {
        Flush();
        PaintRecorder recorder;
        panel().installEventFilter(&recorder);
        const double start = pf::VirtualClock::Elapsed();
        move();
        const double duration = pf::VirtualClock::Elapsed() - start;
        panel().removeEventFilter(&recorder);
        return {recorder.steps, start, duration};
    }

    // Every step waited the same time: the gap to the next repaint, and after the last one the
    // rest of the move.
    static void ExpectEachStepWaits(const Run &run, double seconds)
    {
        ASSERT_FALSE(run.steps.empty());
        // The first step paints before anything waits.
        EXPECT_EQ(run.steps.front().time, run.start);
        std::vector<double> ends;
        for (size_t i = 1; i < run.steps.size(); ++i)
            ends.push_back(run.steps[i].time);
        ends.push_back(run.start + run.duration);
        for (size_t i = 0; i < ends.size(); ++i) {
            const double gap = ends[i] - run.steps[i].time;
            EXPECT_GE(gap, seconds - 1e-9) << "step " << i + 1;
            EXPECT_LE(gap, seconds + kSlack) << "step " << i + 1;
        }
    }

    pf::VirtualClock clock_;
};

// The picture a move should leave: the path (old and new rectangle together) in the erase
// colour, then the moved picture at its new place and, for a copying move, the source picture
// where it was.
QImage Expected(const QImage &before, const QRect &from, QPoint to, bool copying)
{
    QImage after = before.copy();
    const QRect dest(to, from.size());
    QPainter painter(&after);
    painter.fillRect(from.united(dest), QColor(pf::ToQRgb(pf::vbBlue)));
    if (copying)
        painter.drawImage(from.topLeft(), before, from);
    painter.drawImage(dest.topLeft(), before, from);
    return after;
}

} // namespace

struct MoveCase {
    const char *what;
    int dr;
    int ds;
    int er;
    int dx; // where the picture ends, in pixels; both 0 when nothing moves
    int dy;
    bool copying;
};
void PrintTo(const MoveCase &c, std::ostream *os)
{
    *os << c.what;
}

class AnimMoveTest : public AnimationTest, public ::testing::WithParamInterface<MoveCase>
{
};

TEST_P(AnimMoveTest, LeavesThePictureOfItsKindOfMove)
{
    const MoveCase c = GetParam();
    const QRect rect(kX, kY, kW, kH);
    PaintPicture(rect);
    const QImage before = image().copy();

    const Run run = Record([&] { Anim(kRow, kCol, 3, 2, c.dr, c.ds, 0, c.er); });

    const bool moves = c.dx != 0 || c.dy != 0;
    const QImage expected =
        moves ? Expected(before, rect, rect.topLeft() + QPoint(c.dx, c.dy), c.copying) : before;
    EXPECT_TRUE(image() == expected) << c.what;
    EXPECT_EQ(run.steps.size(), size_t(std::abs(c.dx) + std::abs(c.dy))) << c.what;
    if (!moves) {
        EXPECT_EQ(run.duration, 0) << c.what << ": a move that does nothing waits nothing";
    }
    EXPECT_EQ(gAnimActive, 0);
    EXPECT_FALSE(pf::IsHourglass());
    EXPECT_TRUE(frmPR->fraAnimSpeed->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    EraseModes, AnimMoveTest,
    ::testing::Values(MoveCase{"erasing down, overlapping", 2, 1, 1, 0, 25, false},
                      MoveCase{"erasing up, past its own height", 1, 3, 1, 0, -75, false},
                      MoveCase{"copying up, overlapping", 1, 1, 0, 0, -25, true},
                      MoveCase{"copying down, past its own height", 2, 3, 0, 0, 75, true},
                      MoveCase{"er 0 sideways erases", 3, 2, 0, -32, 0, false},
                      MoveCase{"er -1 sideways copies, overlapping", 3, 1, -1, -16, 0, true},
                      MoveCase{"er -1 sideways copies, past its own width", 4, 4, -1, 64, 0, true},
                      MoveCase{"erasing right", 4, 1, 1, 16, 0, false},
                      MoveCase{"er -1 up or down does nothing", 1, 2, -1, 0, 0, false},
                      MoveCase{"er 2 does nothing", 2, 1, 2, 0, 0, false},
                      MoveCase{"direction 5 does nothing", 5, 1, 1, 0, 0, false},
                      MoveCase{"distance 0", 2, 0, 1, 0, 0, false},
                      MoveCase{"negative distance", 2, -1, 1, 0, 0, false}),
    pf::test::NamedBy([](const MoveCase &c) { return std::string(c.what); }));

TEST_F(AnimationTest, TheEraseStripIsAPlainLineThatLeavesItsEndPixel)
{
    // A solid white rectangle erased downwards: every row it uncovers is painted blue up to,
    // not including, its last pixel, which keeps the white of the rectangle's edge.
    panel().LineBox(kX, kY, kX + kW - 1, kY + kH - 1, pf::vbWhite, true);
    Anim(kRow, kCol, 3, 2, 2, 1, 0, 1);
    EXPECT_EQ(Count(image(), pf::vbWhite, Box(kX, kY, kX + kW - 2, kY + 24)), 0);
    EXPECT_EQ(Count(image(), pf::vbWhite, Box(kX + kW - 1, kY, kX + kW - 1, kY + 24)), 25);
    EXPECT_EQ(Extent(image(), pf::vbWhite), Box(kX, kY, kX + kW - 1, kY + 25 + kH - 1));
}

TEST_F(AnimationTest, MovesTheLessonWindowWhateverTheDrawingTarget)
{
    PaintPicture(QRect(kX, kY, kW, kH));
    const QImage before = image().copy();
    const QImage wiperBefore = wiper->image().copy();
    gDrawTarget = kCommentBox;
    Anim(kRow, kCol, 3, 2, 4, 1, 0, 1);
    EXPECT_EQ(gDrawTarget, kCommentBox);
    EXPECT_TRUE(image() == Expected(before, QRect(kX, kY, kW, kH), QPoint(kX + 16, kY), false));
    EXPECT_TRUE(wiper->image() == wiperBefore);
}

// ---- Step counts and waits ------------------------------------------------------------------

struct SpeedCase {
    int option; // 1 Slower, 2 Faster, 3 Turbo
    double sp;
    double wait;
};
void PrintTo(const SpeedCase &c, std::ostream *os)
{
    *os << "option " << c.option << ", sp " << c.sp;
}

class AnimSpeedTest : public AnimationTest, public ::testing::WithParamInterface<SpeedCase>
{
};

TEST_P(AnimSpeedTest, EachStepWaitsTheOptionsDelayTimesTheSpeedFactor)
{
    const SpeedCase c = GetParam();
    frmPR->optAnimSpeed_Click(c.option);
    // One row down: 25 steps.
    const Run run = Record([&] { Anim(kRow, kCol, 3, 2, 2, 1, c.sp, 1); });
    ASSERT_EQ(run.steps.size(), 25u);
    ExpectEachStepWaits(run, c.wait);
}

INSTANTIATE_TEST_SUITE_P(
    SlowerFasterTurbo, AnimSpeedTest,
    ::testing::Values(SpeedCase{1, 0, 0.005}, SpeedCase{1, 49, 0.005}, SpeedCase{1, 50, 0.010},
                      SpeedCase{1, 100, 0.015}, SpeedCase{1, 300, 0.035},
                      SpeedCase{1, -50, 0.002}, // 0 s is raised to the shortest wait
                      SpeedCase{2, 0, 0.002}, SpeedCase{2, 100, 0.006}, SpeedCase{3, 0, 0.002},
                      SpeedCase{3, 300, 0.002}),
    pf::test::NamedBy([](const SpeedCase &c) {
        return "option " + std::to_string(c.option) + " speed " + std::to_string(int(c.sp));
    }));

TEST_F(AnimationTest, EveryStepRunsBusyUnderTheHourglassWithTheSpeedOptionsDisabled)
{
    frmPR->optAnimSpeed_Click(1);
    const Run run = Record([&] { Anim(kRow, kCol, 3, 2, 3, 1, 0, 1); });
    ASSERT_EQ(run.steps.size(), 16u);
    for (const StepRecord &step : run.steps) {
        EXPECT_EQ(step.animActive, 1);
        EXPECT_TRUE(step.hourglass);
        EXPECT_FALSE(step.speedOptionsEnabled);
    }
    EXPECT_EQ(gAnimActive, 0);
    EXPECT_FALSE(pf::IsHourglass());
    EXPECT_TRUE(frmPR->fraAnimSpeed->isEnabled());
}

TEST_F(AnimationTest, EachStepRepaintsOnlyTheAreaItChanged)
{
    const Run run = Record([&] { Anim(kRow, kCol, 3, 2, 1, 1, 0, 1); });
    ASSERT_EQ(run.steps.size(), 25u);
    for (size_t k = 0; k < run.steps.size(); ++k)
        EXPECT_EQ(run.steps[k].area, QRect(kX, kY - 1 - int(k), kW, kH + 1)) << "step " << k + 1;
}

TEST_F(AnimationTest, FractionalMovesRoundThePixelsAndTakeEveryWholeStep)
{
    // Row 18.5: the 48 x 25 rectangle at (16, 422), down 0.5 row = 12 steps.
    const Run half = Record([&] { Anim2(18.5, 1, 3, 1, 2, 0.5, 0, 1); });
    ASSERT_EQ(half.steps.size(), 12u);
    EXPECT_EQ(half.steps.front().area, QRect(16, 422, 48, 26));
    EXPECT_EQ(half.steps.back().area, QRect(16, 433, 48, 26));

    // 1.5 rows is 37 steps (37.5 cut down); a column fraction rounds the left edge.
    EXPECT_EQ(Record([&] { Anim2(5, 2.25, 1, 1, 1, 1.5, 0, 1); }).steps.size(), 37u);
    // The bound is the single-precision product: 3.8 rows are 95 steps and 3.6 rows 90, so a
    // copy moved 3.8 rows lines up with what is drawn 3.8 rows lower.
    EXPECT_EQ(Record([&] { Anim2(3.2, 4, 2, 1, 2, 3.8, 0, 0); }).steps.size(), 95u);
    EXPECT_EQ(Record([&] { Anim2(3.2, 4, 2, 1, 2, 3.6, 0, 0); }).steps.size(), 90u);
    const Run sideways = Record([&] { Anim2(5, 2.25, 1.5, 1, 4, 0.25, 0, -1); });
    ASSERT_EQ(sideways.steps.size(), 4u);
    EXPECT_EQ(sideways.steps.front().area, QRect(36, 84, 25, 25));
}

TEST_F(AnimationTest, FractionalAnimMoveEndsTheProgramBeforeItStarts)
{
    EXPECT_DEATH(
        {
            pf::test::ScriptedQuestions questions;
            questions.expectMessage(QStringLiteral("A Call to SUB Anim used non-integer values"));
            Anim(18.5, 1, 3, 1, 2, 1, 0, 1);
        },
        "A Call to SUB Anim used non-integer values");
}

// ---- Two boxes together ---------------------------------------------------------------------

TEST_F(AnimationTest, TwoBoxesTakeTurnsOnePixelEachAndWaitTwicePerCycle)
{
    frmPR->optAnimSpeed_Click(2);
    // Box 1 at row 4 moving right, box 2 at row 8 moving left, 4 columns: 64 cycles.
    const QRect box1(16, 61, 32, 25); // top 6 below the print position
    const QRect box2(336, 161, 32, 25);
    PaintPicture(box1);
    PaintPicture(box2);
    const QImage before = image().copy();

    const Run run = Record([&] { Anim3(4, 1, 2, 1, 4, 8, 21, 2, 1, 3, 4, 0, 1); });

    ASSERT_EQ(run.steps.size(), 128u);
    for (size_t i = 0; i < run.steps.size(); i += 2) {
        EXPECT_EQ(run.steps[i].area.height(), 25) << i;
        EXPECT_EQ(run.steps[i].area.top(), 61) << i;
        EXPECT_EQ(run.steps[i + 1].area.top(), 161) << i;
    }
    ExpectEachStepWaits(run, 0.002);
    QImage expected = Expected(before, box1, box1.topLeft() + QPoint(64, 0), false);
    expected = Expected(expected, box2, box2.topLeft() - QPoint(64, 0), false);
    EXPECT_TRUE(image() == expected);
}

TEST_F(AnimationTest, TwoBoxesRoundTheirDistanceToTheNearestStep)
{
    // 1.5 rows: 38 cycles (37.5 to the even 38), where Anim2 takes 37.
    const Run run = Record([&] { Anim3(4, 1, 2, 1, 2, 4, 10, 2, 1, 1, 1.5, 0, 1); });
    EXPECT_EQ(run.steps.size(), 76u);
}

TEST_F(AnimationTest, ASecondBoxWithAMultiplierTravelsThatManyPixelsPerCycle)
{
    const Run run = Record([&] { Anim3(4, 1, 2, 1, 4, 8, 1, 2, 1, 4, 1, 0, 1, 3.0); });
    ASSERT_EQ(run.steps.size(), 16u * 4);
    // Box 2 ends 48 pixels right of where it started, box 1 16.
    EXPECT_EQ(run.steps.back().area, QRect(16 + 47, 161, 33, 25));
    EXPECT_EQ(run.steps[run.steps.size() - 4].area, QRect(16 + 15, 61, 33, 25));

    const Run still = Record([&] { Anim3(4, 1, 2, 1, 4, 8, 1, 2, 1, 4, 1, 0, 1, 0.0); });
    EXPECT_EQ(still.steps.size(), 16u) << "a multiplier of 0 leaves box 2 in place";
}

TEST_F(AnimationTest, ABoxWhoseEraseModeRulesItOutNeitherMovesNorWaits)
{
    // er -1 on a vertical pair: no box moves and no step waits.
    const Run run = Record([&] { Anim3(4, 1, 2, 1, 1, 8, 1, 2, 1, 2, 1, 0, -1); });
    EXPECT_TRUE(run.steps.empty());
    EXPECT_EQ(run.duration, 0);
}

TEST_F(AnimationTest, TwoBoxesOnDifferentAxesOrABrokenMultiplierEndTheProgram)
{
    EXPECT_EXIT(Anim3(4, 1, 2, 1, 1, 8, 1, 2, 1, 3, 1, 0, 1), ::testing::ExitedWithCode(3), "");
    EXPECT_EXIT(Anim3(4, 1, 2, 1, 3, 8, 1, 2, 1, 7, 1, 0, 1), ::testing::ExitedWithCode(3), "");
    EXPECT_DEATH(
        {
            pf::test::ScriptedQuestions questions;
            questions.expectMessage(QStringLiteral("Invalid parameter: dsMult"));
            Anim3(4, 1, 2, 1, 4, 8, 1, 2, 1, 4, 1, 0, 1, 1.5);
        },
        "Invalid parameter: dsMult");
}
