// The whole road: a lesson started from the main menu writes a marked-up explanation into the
// wiper box, and the box shows it on the lesson window.

#include "support/test_paths.h"
#include "wiper_box_fixture.h"

#include "engine/text/grid.h"
#include "lesson/dispatcher.h"
#include "lesson/header.h"
#include "lesson/lesson_state.h"
#include "platform/clock.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "resources/catalogue.h"
#include "shell/frm_menu.h"
#include "support/menu_fixture.h"

#include <QDir>
#include <QListWidget>

namespace
{

using pf::Chr;

// The explanation: three paragraphs with colour codes, exponents, a text macro, a quote and
// special characters.
QString explanation()
{
    const QChar cr(13);
    return QStringLiteral("The derivative of \\rx^n^\\z is \\bnx^n-1^\\z, so the derivative "
                          "of x^3^ is 3x^2^.") +
           cr + QStringLiteral("A circle of radius r has area ") + Chr(249) +
           QStringLiteral("r^2^ ") + Chr(226) + QStringLiteral(" 3.14r^2^; an angle ") + Chr(230) +
           QStringLiteral(" of 30") + Chr(216) + QStringLiteral(" has \\ST\\ ") + Chr(221) +
           QStringLiteral(" 0.") + cr +
           QStringLiteral("\\gIn short:\\z ~d/dx~ x^n^ = nx^n-1^ for n ") + Chr(221) +
           QStringLiteral(" 0, and \\r") + Chr(230) + QStringLiteral(" ") + Chr(136) +
           QStringLiteral(" ") + Chr(218) + QStringLiteral(" turns black.");
}

class WiperBoxLessonTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        pf::test::OpenMenuForLessons();
        pf::test::SelectLesson(kTitle);
    }
    void TearDown() override
    {
        RegisterLessonProcedure(kTitle, nullptr);
        WiperBox().setTextOutObserver(nullptr);
        pf::test::CloseMenu();
    }

    static inline const QString kTitle = QStringLiteral("Wiper Box Lesson");
};

TEST_F(WiperBoxLessonTest, ALessonExplainsInTheWiperBox)
{
    std::vector<DrawnPiece> pieces;
    QImage screen;
    QPoint boxOrigin;
    QPoint boxOffset;
    bool ran = false;
    RegisterLessonProcedure(kTitle, [&] {
        while (gLessonWindowReady != 1)
            pf::WaitForEvents();
        Header(QStringLiteral("Derivatives"));
        Locate(3, 1);
        WordWrap(QStringLiteral("Powers, circles and angles"));

        WiperBox().setTextOutObserver([&](const BoxTextEngine &e, const QString &s) {
            pieces.push_back({gwbPrintX, gwbPrintY, s, e.box().ForeColor(), e.box().FontSize()});
        });
        wbRestorePelkoFont();
        int16_t ncols = 38;
        float ht = 0;
        wbPrepare(16, ncols, ht, pf::vbWhite, pf::vbBlack);
        wbShow();
        wbWordWrap(explanation());
        WiperBox().setTextOutObserver(nullptr);

        QDir().mkpath(pf::test::OutputDir());
        screen = frmPR->grab().toImage();
        screen.save(pf::test::OutputDir(u"/wiper_box_explanation.png"));
        boxOrigin = frmPR->picWiperBox->mapTo(frmPR, QPoint(0, 0));
        boxOffset = frmPR->picWiperBox->pos() - frmPR->pnlLesson->pos();
        ran = true;
    });
    DispatchLesson();
    ASSERT_TRUE(ran);

    // The transcript: the runs of each wrapped line in order, exponents at 14 points.
    // T stands for theta, P for pi, ~ for approximately equal, A for alpha, D for degree,
    // # for not equal, > for the right arrow and 8 for infinity.
    QStringList drawn;
    for (const DrawnPiece &p : pieces) {
        QString text = p.text;
        const std::pair<int, QChar> names[] = {{129, 'T'}, {249, 'P'}, {226, '~'}, {230, 'A'},
                                               {216, 'D'}, {221, '#'}, {136, '>'}, {218, '8'}};
        for (const auto &[code, name] : names)
            text.replace(Chr(code), QString(name));
        drawn << QStringLiteral("%1,%2%3:%4")
                     .arg(p.x)
                     .arg(p.y)
                     .arg(p.size == 20 ? QString() : QStringLiteral("@%1").arg(p.size))
                     .arg(text);
    }
    EXPECT_EQ(drawn, QStringList({
                         // paragraph 1
                         "16,5:The derivative of ",
                         "304,5:x",
                         "320,5@14:n",
                         "336,5: is ",
                         "400,5:nx",
                         "432,5@14:n",
                         "448,5@14:-",
                         "464,5@14:1",
                         "480,5:, so the",
                         "16,30:derivative of x",
                         "256,30@14:3",
                         "272,30: is 3x",
                         "368,30@14:2",
                         "384,30:.",
                         // paragraph 2: the macro \\ST\\ became "sin T"
                         "16,55:A circle of radius r has area Pr",
                         "528,55@14:2",
                         "544,55: ~",
                         "16,80:3.14r",
                         "96,80@14:2",
                         "112,80:; an angle A of 30D has sin T #",
                         "16,105:0.",
                         // paragraph 3
                         "16,130:In short:",
                         "160,130: \"d/dx\" x",
                         "304,130@14:n",
                         "320,130: = nx",
                         "400,130@14:n",
                         "416,130@14:-",
                         "432,130@14:1",
                         "448,130: for n # 0,",
                         "16,155:and ",
                         "80,155:A > 8 turns black.",
                     }));
    // Key pixels, read from the screenshot: the box's client area starts inside its border.
    const QPoint client =
        boxOrigin + QPoint(pf::PictureBox::kBorderPixels, pf::PictureBox::kBorderPixels);
    auto cell = [](int row, int col) { return QPoint(16 + 16 * (col - 1), 5 + 25 * (row - 1)); };
    auto cellShows = [&](int row, int col, int32_t colour) {
        const QPoint c = client + cell(row, col);
        for (int dy = 4; dy < 29; ++dy)
            for (int dx = 0; dx < 16; ++dx)
                if (pf::FromQRgb(screen.pixel(c.x() + dx, c.y() + dy)) == colour)
                    return true;
        return false;
    };
    // The last pixel row of the cell that shows the colour: where its letter stands.
    auto inkBottom = [&](int row, int col, int32_t colour) {
        const QPoint c = client + cell(row, col);
        for (int dy = 24; dy >= 0; --dy) // the row below starts printing at y + 25
            for (int dx = 0; dx < 16; ++dx)
                if (pf::FromQRgb(screen.pixel(c.x() + dx, c.y() + dy)) == colour)
                    return dy;
        return -1;
    };
    EXPECT_EQ(pf::FromQRgb(screen.pixel(client.x() + 2, client.y() + 2)), pf::vbWhite);
    EXPECT_TRUE(cellShows(1, 1, pf::vbBlack));
    EXPECT_TRUE(cellShows(1, 19, pf::vbRed)); // x^n in red
    EXPECT_TRUE(cellShows(1, 20, pf::vbRed));
    EXPECT_TRUE(cellShows(1, 25, pf::vbBlue));  // nx^n-1 in blue; the raised n-1 is drawn
    EXPECT_TRUE(cellShows(1, 28, pf::vbBlue));  // close together, its 1 in the cell of its -
    EXPECT_FALSE(cellShows(1, 31, pf::vbBlue)); // back to black after \z
    EXPECT_TRUE(cellShows(6, 1, pf::vbGreen));  // "In short:"
    EXPECT_TRUE(cellShows(7, 7, pf::vbRed));    // the right arrow, in the red of its segment
    EXPECT_FALSE(cellShows(7, 11, pf::vbRed));  // after it the box is black again
    EXPECT_TRUE(cellShows(7, 11, pf::vbBlack));
    EXPECT_TRUE(cellShows(4, 12, pf::vbBlack)); // alpha, from the black-on-white glyph block
    // The 14-point exponent stands higher than the letter it raises.
    EXPECT_LT(inkBottom(1, 20, pf::vbRed), inkBottom(1, 19, pf::vbRed) - 4);
    EXPECT_LT(inkBottom(2, 16, pf::vbBlack), inkBottom(2, 15, pf::vbBlack) - 4);
    // The box lies over the lower part of the panel, 40 columns wide from the left edge of
    // lesson column 1, its top on lesson row 16.
    EXPECT_EQ(boxOffset, QPoint(16, 5 + 25 * 14));
    EXPECT_EQ(frmPR, nullptr); // the visit has ended and the window is unloaded
}

} // namespace
