#include "shell_fixture.h"
#include "support/test_paths.h"

#include "platform/clock.h"
#include "platform/colors.h"
#include "platform/surface.h"
#include "resources/tour_pictures.h"
#include "shell/frm_tour.h"

#include <QAction>
#include <QDir>
#include <QListWidget>
#include <QPushButton>

namespace
{

QString OutputFile(const QString &name)
{
    return QDir(pf::test::OutputDir()).filePath(name);
}

// The arrow of step 2 stands at row 18, column 20 of the lesson grid: pixel (320, 405).
constexpr int kArrowLeft = 320;
constexpr int kArrowTop = 405;

struct Expected {
    int step;
    QRect outer;
    int screen;
    bool restartEnabled;
};

class TourTest : public ShellTest
{
  protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        startUp();
        pf::WaitForEvents(20);
        frmMenu->lstChapter->setCurrentRow(2);
        frmMenu->lstLesson->setCurrentRow(1);
        frmMenu->mnuHelpProgramTour->trigger();
        ASSERT_NE(frmTour, nullptr);
        pf::WaitForEvents(20);
    }
    void TearDown() override
    {
        delete frmTour;
        frmTour = nullptr;
        ShellTest::TearDown();
    }

    void expectStep(const Expected &e)
    {
        SCOPED_TRACE(e.step);
        FrmTour &tour = *frmTour;
        EXPECT_EQ(tour.picTourBkgd->picture(), TourScreenPicture(e.screen));
        EXPECT_EQ(tour.picTourNavBoxOuter->geometry(), e.outer);
        EXPECT_EQ(tour.picTourNavBoxOuter->BackColor(), pf::Rgb(49, 173, 206));
        EXPECT_EQ(tour.picTourNavBoxInner->BackColor(), pf::Rgb(192, 255, 255));
        // The inner box 16 pixels into the outer box's drawing, 35 pixels smaller.
        const int border = pf::PictureBox::kBorderPixels;
        const QRect inner(border + 16, border + 16, e.outer.width() - 35, e.outer.height() - 35);
        EXPECT_EQ(tour.picTourNavBoxInner->geometry(), inner);
        // It keeps the welcome card, cut to its size.
        EXPECT_EQ(tour.picTourNavBoxInner->picture(), TourTextPicture(1));
        // One row of buttons 48 pixels above the inner box's bottom, 8-pixel margins, equal gaps.
        const int top = inner.height() - 48;
        const int width = tour.cmdNav(1)->width();
        const int gap = (inner.width() - 16 - 3 * width) / 2;
        EXPECT_EQ(tour.cmdNav(1)->geometry(), QRect(8, top, width, 33));
        EXPECT_EQ(tour.cmdNav(2)->pos(), QPoint(8 + width + gap, top));
        EXPECT_EQ(tour.cmdNav(3)->pos(), QPoint(8 + 2 * (width + gap), top));
        EXPECT_EQ(tour.cmdNav(3)->geometry().right() + 1, inner.width() - 8);
        EXPECT_EQ(tour.cmdNav(1)->isEnabled(), e.restartEnabled);
    }

    // Whether the arrow is drawn on the background: its red where the arrow is red, and the
    // screen picture where the arrow is white.
    bool arrowShown() const
    {
        const QImage arrow = TourArrowPicture(2);
        const QImage &drawing = frmTour->picTourBkgd->image();
        const QImage screen = frmTour->picTourBkgd->picture();
        bool red = true;
        for (int y = 0; y < arrow.height(); ++y)
            for (int x = 0; x < arrow.width(); ++x) {
                const QRgb shown = drawing.pixel(kArrowLeft + x, kArrowTop + y) & 0xFFFFFF;
                const QRgb wanted = (arrow.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF
                                        ? screen.pixel(kArrowLeft + x, kArrowTop + y)
                                        : arrow.pixel(x, y);
                if (shown != (wanted & 0xFFFFFF))
                    red = false;
            }
        return red;
    }
};

const Expected kStep1{1, QRect(230, 125, 400, 450), 1, false};
const Expected kStep2{2, QRect(10, 200, 330, 385), 2, true};
const Expected kStep3{3, QRect(10, 200, 330, 385), 5, true};

TEST_F(TourTest, TheTourReplacesTheMenuAndWalksThroughItsThreeSteps)
{
    EXPECT_FALSE(frmMenu->isVisible());
    EXPECT_TRUE(frmTour->isVisible());
    EXPECT_EQ(frmTour->windowTitle(), QStringLiteral("Program Tour - Pemberic"));
    EXPECT_EQ(frmTour->picTourBkgd->geometry(), QRect(0, 0, 867, 668));
    EXPECT_EQ(frmTour->cmdNav(1)->text(), QStringLiteral("Restart Tour"));
    EXPECT_EQ(frmTour->cmdNav(2)->text(), QStringLiteral("Next"));
    EXPECT_EQ(frmTour->cmdNav(3)->text(), QStringLiteral("End Tour"));

    expectStep(kStep1);
    EXPECT_FALSE(arrowShown());
    frmTour->grab().save(OutputFile(QStringLiteral("tour_step1.png")));

    frmTour->cmdNav(2)->click();
    expectStep(kStep2);
    EXPECT_TRUE(arrowShown());
    frmTour->grab().save(OutputFile(QStringLiteral("tour_step2.png")));

    frmTour->cmdNav(2)->click();
    expectStep(kStep3);
    EXPECT_FALSE(arrowShown()) << "the new picture replaces the arrow";
    frmTour->grab().save(OutputFile(QStringLiteral("tour_step3.png")));

    // Next after the last step changes nothing.
    frmTour->cmdNav(2)->click();
    expectStep(kStep3);

    // Restart Tour from step 2 returns to step 1 without the arrow.
    frmTour->cmdNav(1)->click();
    expectStep(kStep1);
    frmTour->cmdNav(2)->click();
    frmTour->cmdNav(1)->click();
    expectStep(kStep1);
    EXPECT_FALSE(arrowShown());
}

TEST_F(TourTest, EndTourBringsBackTheMenuAsItWas)
{
    frmTour->cmdNav(2)->click();
    frmTour->cmdNav(3)->click();
    EXPECT_EQ(frmTour, nullptr);
    EXPECT_TRUE(frmMenu->isVisible());
    EXPECT_EQ(frmMenu->lstChapter->currentRow(), 2);
    EXPECT_EQ(frmMenu->lstLesson->currentRow(), 1);
    pf::DoEvents();

    // Each opening starts at step 1.
    frmMenu->mnuHelpProgramTour_Click();
    ASSERT_NE(frmTour, nullptr);
    expectStep(kStep1);
}

TEST_F(TourTest, ClosingTheWindowFromItsTitleBarEndsTheTour)
{
    frmTour->cmdNav(2)->click();
    EXPECT_TRUE(frmTour->close());
    EXPECT_EQ(frmTour, nullptr);
    EXPECT_TRUE(frmMenu->isVisible());
    pf::DoEvents();
}

TEST(TourPicturesTest, TheStoredPicturesAreDrawnAndTheOtherBoxesEmpty)
{
    EXPECT_EQ(TourScreenPicture(1).size(), QSize(863, 669));
    EXPECT_EQ(TourScreenPicture(2).size(), QSize(865, 671));
    EXPECT_EQ(TourScreenPicture(5).size(), QSize(867, 672));
    EXPECT_EQ(TourTextPicture(1).size(), QSize(300, 200));
    EXPECT_EQ(TourTextPicture(1).pixelColor(2, 2), QColor(192, 255, 255));
    const QImage arrow = TourArrowPicture(2);
    EXPECT_EQ(arrow.size(), QSize(106, 38));
    EXPECT_EQ(arrow.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(arrow.pixelColor(100, 5), QColor(255, 0, 0)) << "the head, upper right";
    EXPECT_EQ(arrow.pixelColor(8, 33), QColor(255, 0, 0)) << "the tail, lower left";
    for (int i : {0, 3, 4, 6, 10})
        EXPECT_TRUE(TourScreenPicture(i).isNull()) << i;
    for (int i : {0, 2, 4})
        EXPECT_TRUE(TourTextPicture(i).isNull()) << i;
    // The arrows the tour does not show are stored as well; the last box is empty.
    EXPECT_EQ(TourArrowPicture(1), arrow.mirrored(true, false));
    const QImage down = TourArrowPicture(3);
    EXPECT_EQ(down.size(), QSize(38, 106));
    EXPECT_EQ(down.pixelColor(19, 100), QColor(255, 0, 0)) << "the head, at the bottom";
    EXPECT_EQ(down.pixelColor(19, 8), QColor(255, 0, 0)) << "the tail, at the top";
    EXPECT_EQ(down.pixelColor(2, 2), QColor(Qt::white));
    EXPECT_TRUE(TourArrowPicture(4).isNull());
}

} // namespace
