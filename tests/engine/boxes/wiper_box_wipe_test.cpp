// The wipe: a black bar slides down the wiper box one pixel per step at the chosen animation
// speed and leaves the back colour behind; and the pixel animation beneath it.

#include "wiper_box_fixture.h"

#include "engine/text/transcript.h"
#include "lesson/lesson_state.h"
#include "platform/clock.h"
#include "platform/forms.h"

#include <QGroupBox>
#include <QTimer>
#include <map>
#include <memory>

namespace
{

class WiperBoxWipeTest : public WiperBoxTest
{
  protected:
    void SetUp() override
    {
        WiperBoxTest::SetUp();
        clock_ = std::make_unique<pf::VirtualClock>();
        gAnimDelay = 0.005;
        gAnimActive = 0;
    }
    void TearDown() override
    {
        clock_.reset();
        gAnimDelay = 0.005;
        WiperBoxTest::TearDown();
    }

    // Whether any pixel of the box other than its back colour remains.
    static bool anyInk(int32_t back = pf::vbWhite)
    {
        for (int y = 0; y < image().height(); ++y)
            for (int x = 0; x < image().width(); ++x)
                if (pixel(x, y) != back)
                    return true;
        return false;
    }
    // Fills the box with text on all five rows.
    static void fillWithText()
    {
        for (int r = 1; r <= 5; ++r) {
            wbLocate(r, 1);
            wbkbPrints(QString(38, QChar('W')));
        }
    }
    // The columns of a box row that show black anywhere in their cell.
    static std::vector<int> blackColumns(int row, int cols = 38)
    {
        std::vector<int> v;
        for (int c = 1; c <= cols; ++c)
            if (cellHas(cell(row, c).x(), cell(row, c).y(), pf::vbBlack))
                v.push_back(c);
        return v;
    }

    std::unique_ptr<pf::VirtualClock> clock_;
};

TEST_F(WiperBoxWipeTest, AFiveRowWipeTakes137StepsAtTheChosenSpeed)
{
    struct Case {
        double animDelay;
        std::optional<double> speed;
        double perStep;
    };
    const Case cases[] = {
        {0.005, std::nullopt, 0.010}, // "Slower", the default speed 50: about 1.4 s
        {0.002, std::nullopt, 0.004}, // "Faster"
        {0, std::nullopt, 0.002},     // "Turbo" still waits the least delay
        {0.005, 0, 0.005},            // one unit of the animation delay per pixel
        {0.005, 100, 0.015},          // three
        {0, 100, 0.002},
    };
    for (const Case &c : cases) {
        fillWithText();
        ASSERT_TRUE(anyInk());
        gAnimDelay = c.animDelay;
        const double start = pf::VirtualClock::Elapsed();
        wbWipe(c.speed);
        const double took = pf::VirtualClock::Elapsed() - start;
        // Each wait may overshoot by one turn of the event loop.
        EXPECT_GE(took, 137 * c.perStep - 1e-9) << c.animDelay << " " << c.speed.value_or(-1);
        EXPECT_LE(took, 137 * (c.perStep + pf::kVirtualDoEventsQuantum) + 1e-9);
        EXPECT_FALSE(anyInk()) << "the box is left in its back colour";
        EXPECT_EQ(gwbPrintX, 16);
        EXPECT_EQ(gwbPrintY, 5);
        EXPECT_EQ(gAnimActive, 0);
        EXPECT_TRUE(frmPR->fraAnimSpeed->isEnabled());
    }
}

TEST_F(WiperBoxWipeTest, WhileTheBarSlidesTheWindowIsBusy)
{
    fillWithText();
    int16_t active = -1;
    bool speedEnabled = true;
    bool hourglass = false;
    int barTop = -1;
    QTimer::singleShot(0, [&] {
        active = gAnimActive;
        speedEnabled = frmPR->fraAnimSpeed->isEnabled();
        hourglass = pf::IsHourglass();
        // After the first step the bar (pixel rows 3 to 5, from x 6) is one pixel lower.
        for (int y = 0; y < 12 && barTop < 0; ++y)
            if (pixel(20, y) == pf::vbBlack && pixel(200, y) == pf::vbBlack)
                barTop = y;
    });
    wbWipe();
    EXPECT_EQ(active, 1);
    EXPECT_FALSE(speedEnabled);
    EXPECT_TRUE(hourglass);
    EXPECT_EQ(barTop, 4);
    EXPECT_FALSE(pf::IsHourglass());
}

TEST_F(WiperBoxWipeTest, WipeFromClearsOnlyTheBandBelowItsRow)
{
    fillWithText();
    // The bar on row 2 from column 1, 25 columns long: columns 0 to 26 are swept from there.
    wbWipeFrom(2, 1, 25);
    std::vector<int> expectedBelow;
    for (int c = 27; c <= 38; ++c)
        expectedBelow.push_back(c);
    std::vector<int> all;
    for (int c = 1; c <= 38; ++c)
        all.push_back(c);
    EXPECT_EQ(blackColumns(1), all) << "row 1 lies above the bar";
    for (int r = 2; r <= 4; ++r) // row 5's cells reach below the box
        EXPECT_EQ(blackColumns(r), expectedBelow) << r;
    EXPECT_EQ(gwbPrintX, 16);
    EXPECT_EQ(gwbPrintY, 5);
    EXPECT_EQ(gAnimActive, 0);
}

// The transcript loses what the band swept and keeps the rest: the row above the bar and the
// text right of the band.
TEST_F(WiperBoxWipeTest, WipeFromTakesWhatItSweptOutOfTheTranscript)
{
    Transcript transcript;
    for (int r = 1; r <= 5; ++r) {
        wbLocate(r, 1);
        wbkbPrints(QStringLiteral("left %1").arg(r));
        wbLocate(r, 28);
        wbkbPrints(QStringLiteral("right"));
    }
    wbWipeFrom(2, 1, 25);
    std::map<int, QString> expected{{1, QStringLiteral("left 1") + QString(21, ' ') + "right"}};
    for (int r = 2; r <= 5; ++r)
        expected[r] = QString(27, ' ') + "right";
    EXPECT_EQ(transcript.rows(box()), expected);
}

TEST_F(WiperBoxWipeTest, TheBarTravelsHalfARowPastTheBoxsRows)
{
    // A box tall enough to watch the bar to its end, told it has fewer rows: the bar's black
    // rows 3 to 5 end 25 x (rows + 0.5) pixels lower, one pixel per step.
    int16_t ncols = 38;
    float ht = 10;
    wbPrepare(10, ncols, ht, pf::vbWhite, pf::vbBlack);
    gAnimDelay = 0;
    const std::pair<int16_t, int> cases[] = {{5, 137}, {4, 112}, {6, 162}};
    for (const auto &[rows, steps] : cases) {
        gwbRows = rows;
        int lowest = -1;
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (int y = image().height() - 1; y > lowest; --y)
                if (pixel(200, y) == pf::vbBlack) {
                    lowest = y;
                    break;
                }
        });
        watch.start();
        wbWipe();
        watch.stop();
        EXPECT_EQ(lowest, 5 + steps) << rows;
        EXPECT_FALSE(anyInk());
    }
}

// A marker square and where wbAnim leaves it and its copies.
class WiperBoxAnimTest : public WiperBoxWipeTest
{
  protected:
    void SetUp() override
    {
        WiperBoxWipeTest::SetUp();
        int16_t ncols = 38;
        float ht = 10;
        wbPrepare(10, ncols, ht, pf::vbWhite, pf::vbBlack);
        gAnimDelay = 0;
        // Red fills the cell (1, 1) from its glyph top: pixels 16..31 x 9..33.
        box().LineBox(16, 9, 31, 33, pf::vbRed, true);
    }
    void anim(float rp, float cp, float wd, float ht, int16_t dr, float ds, int16_t er)
    {
        int16_t sp = 0;
        wbAnim(rp, cp, wd, ht, dr, ds, er, sp);
    }
    static bool red(int x, int y) { return pixel(x, y) == pf::vbRed; }
};

TEST_F(WiperBoxAnimTest, ModeOneCarriesTheRectangleAway)
{
    anim(1, 1, 1, 1, 2, 5.5f, 1); // 137 pixels down
    EXPECT_FALSE(red(20, 9));
    EXPECT_FALSE(red(20, 9 + 136));
    EXPECT_TRUE(red(20, 9 + 137));
    EXPECT_TRUE(red(20, 33 + 137));
    EXPECT_FALSE(red(20, 34 + 137));

    anim(1, 1, 1, 7, 4, 2, 1); // 32 pixels right, with everything in the cells below it
    EXPECT_FALSE(red(16, 9 + 137));
    EXPECT_TRUE(red(16 + 32, 9 + 137));
}

TEST_F(WiperBoxAnimTest, CopyModesLeaveTheSourceAndMoveACopy)
{
    anim(1, 1, 1, 1, 2, 2, 0); // a copy 50 pixels lower, the source whole
    EXPECT_TRUE(red(20, 9));
    EXPECT_TRUE(red(20, 33));
    EXPECT_FALSE(red(20, 34)) << "the path between them is left in the back colour";
    EXPECT_TRUE(red(20, 59));
    EXPECT_TRUE(red(20, 83));
    EXPECT_FALSE(red(20, 84));

    anim(1, 1, 1, 1, 4, 3, -1); // a copy 48 pixels right
    EXPECT_TRUE(red(16, 20));
    EXPECT_TRUE(red(31, 20));
    EXPECT_FALSE(red(40, 20));
    EXPECT_TRUE(red(64, 20));
    EXPECT_TRUE(red(79, 20));
}

TEST_F(WiperBoxAnimTest, OtherModesMoveNothing)
{
    const QImage before = image().copy();
    anim(1, 1, 1, 1, 2, 2, -1); // a sideways copy mode on a vertical move
    anim(1, 1, 1, 1, 3, 1, 2);
    anim(1, 1, 1, 1, 5, 1, 1);
    EXPECT_EQ(image(), before);
    EXPECT_FALSE(pf::IsHourglass());

    // Mode 0 sideways erases like mode 1.
    anim(1, 1, 1, 1, 4, 1, 0);
    EXPECT_FALSE(red(16, 20));
    EXPECT_TRUE(red(32, 20));
}

} // namespace
