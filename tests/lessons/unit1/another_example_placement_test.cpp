// "Would you like to see another example?" stands clear of the example it follows, over every
// example of every lesson: each lesson with examples is started from the main menu, its example
// is shown for a few seeds (Yes each time, with the next seed), and at each question the real
// message box's frame must cover no pixel the lesson panel shows drawn and no control over it.
// Under a window manager, the box also keeps clear when the lesson window moves after the box
// was placed.
#include "lesson/dispatcher.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_fixture.h"
#include "lesson/lesson_state.h"
#include "lesson/test_forms.h"
#include "platform/colors.h"
#include "platform/dialogs.h"
#include "platform/surface.h"
#include "resources/catalogue.h"
#include "support/hang_limit.h"
#include "support/menu_fixture.h"
#include "support/return_on_next_box.h"
#include "support/test_paths.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

namespace
{

// The seeds each lesson's example is shown with.
const std::vector<int16_t> kSeeds = {1, 2, 3, 4, 5, 6};

// How far from the frame a drawn pixel must be: a frame touching the ink of an exponent hides
// as much of it as the eye needs.
constexpr int kMargin = 4;

// What the lesson window shows in the screen rectangle `frame`: the panel's pixels in another
// colour than its background, and the visible controls over the panel.
struct Hidden {
    int pixels = 0;
    QStringList controls;
};

// Where the lesson panel's drawing begins on the screen.
QPoint DrawingOrigin()
{
    const pf::PictureBox &panel = *frmPR->pnlLesson;
    return panel.mapToGlobal(QPoint(0, 0)) + QPoint((panel.width() - panel.clientWidth()) / 2,
                                                    (panel.height() - panel.clientHeight()) / 2);
}

Hidden HiddenUnder(const QRect &frame)
{
    Hidden hidden;
    const pf::PictureBox &panel = *frmPR->pnlLesson;
    for (const QWidget *child :
         panel.parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child != &panel && child->isVisible() &&
            child->geometry().intersects(panel.geometry()) &&
            QRect(child->mapToGlobal(QPoint(0, 0)), child->size()).intersects(frame))
            hidden.controls << child->objectName();
    const QImage &image = panel.image();
    const QRgb back = pf::ToQRgb(panel.BackColor()) & 0xFFFFFF;
    const QRect over = frame.translated(-DrawingOrigin()) & image.rect();
    for (int y = over.top(); y <= over.bottom(); ++y)
        for (int x = over.left(); x <= over.right(); ++x)
            hidden.pixels += (image.pixel(x, y) & 0xFFFFFF) != back;
    return hidden;
}

std::string Describe(const QRect &r)
{
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" +
           std::to_string(r.x()) + "+" + std::to_string(r.y());
}

// What a tool run on the test's display printed; empty when it failed.
QString Run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(pf::test::kHangLimitMs) || process.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// A window's inside as the X server holds it (the test's display).
QRect HeldByTheServer(const QWidget &window)
{
    const QString info =
        Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window.winId())});
    const auto value = [&](const char *name) {
        return QRegularExpression(QStringLiteral("%1:\\s*(-?\\d+)").arg(name))
            .match(info)
            .captured(1)
            .toInt();
    };
    return QRect(value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"),
                 value("Height"));
}

// Where the box really stands with its frame. Under a window manager (the ctest entry
// UnderWindowManager.AnotherExampleQuestion), once it has framed the box and the box was
// checked against its frame and against the lesson window's place: the box's inside as the X
// server holds it and the frame the window manager says it drew round it (_NET_FRAME_EXTENTS),
// not what the program foresaw. Elsewhere no window system frames it: the frame FrameOnScreen
// foresees, as one would frame it.
QRect StandingFrame(const QMessageBox &box)
{
    if (qEnvironmentVariableIsEmpty("PEMBERIC_UNDER_WINDOW_MANAGER"))
        return FrameOnScreen(&box);
    const QString id = QString::number(box.winId());
    // Framed, checked against its frame, and the box and the lesson window where the program
    // holds them, twice in a row (a window manager still taking the box in may report an old
    // place after a new one; the program places the box from where it holds the lesson window).
    QRect inside;
    int agreed = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            if (AwaitsItsFrame(&box)) {
                agreed = 0;
                return false;
            }
            inside = HeldByTheServer(box);
            const bool held =
                inside == box.geometry() && HeldByTheServer(*frmPR) == frmPR->geometry();
            agreed = held ? agreed + 1 : 0;
            return agreed >= 2;
        },
        pf::test::kHangLimitMs))
        << "the box was never framed where it stands: " << Describe(inside) << " on the screen, "
        << Describe(box.geometry()) << " for the program";
    const QString extents = Run(QStringLiteral("xprop"),
                                {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")});
    const QStringList edges = extents.section(QLatin1Char('='), 1).split(QLatin1Char(','));
    EXPECT_EQ(edges.size(), 4) << extents.toStdString();
    if (edges.size() != 4)
        return inside;
    // Left, right, top, bottom.
    return inside.adjusted(-edges[0].trimmed().toInt(), -edges[2].trimmed().toInt(),
                           edges[1].trimmed().toInt(), edges[3].trimmed().toInt());
}

// Where the X server holds a window, under a window manager; nothing elsewhere.
std::string WhereTheServerHolds(const QWidget &window)
{
    if (qEnvironmentVariableIsEmpty("PEMBERIC_UNDER_WINDOW_MANAGER"))
        return std::string();
    return " (" + Describe(HeldByTheServer(window)) + " on the X server)";
}

class AnotherExampleQuestion : public LessonRunTest, public testing::WithParamInterface<int>
{
};

TEST_P(AnotherExampleQuestion, StandsClearOfEveryExample)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    if (area.width() < 1024 || area.height() < 768)
        GTEST_SKIP() << "the screen (" << area.width() << "x" << area.height()
                     << ") is smaller than the program asks for; "
                        "AnotherExampleQuestion.At1024x768 runs this on one of 1024 x 768";
    const int chapter = GetParam();
    unit = static_cast<int16_t>(chapter);
    int lessons = 0;
    for (int entry = 1; entry <= gNumLessons(chapter); ++entry) {
        const QString title = gLessonFullTitle(chapter, entry);
        if (title == QLatin1String("Unit Test") || gNotInChapterTest(chapter, entry) == 1)
            continue; // no examples
        SCOPED_TRACE(title.toStdString());
        ++lessons;
        if (lessons > 1) { // each lesson from a fresh menu
            TearDown();
            SetUp();
        }
        pf::test::SelectLesson(title, chapter);
        std::size_t asked = 0;
        const auto showExample = [&] {
            gProblemSeed = kSeeds[asked];
            gReplayExample = 1;
        };
        driver.onContinue = [&](int) {
            if (gProblemMode == 9) {
                showExample();
                LessonDriver::clickSection(2);
            } else {
                LessonDriver::clickContinue();
            }
        };
        driver.onAnswer = [&](int) { LessonDriver::clickNavigate(3); };
        std::function<void(QMessageBox &)> answer = [&](QMessageBox &box) {
            SCOPED_TRACE("seed " + std::to_string(kSeeds[asked]));
            EXPECT_TRUE(box.text().contains(QStringLiteral("another example")))
                << box.text().toStdString();
            // Judged as the student sees it: shown, placed and framed where a window system
            // frames it.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&box));
            const QRect frame = StandingFrame(box);
            EXPECT_TRUE(area.contains(frame)) << "the frame " << Describe(frame)
                                              << " leaves the screen's area " << Describe(area);
            const Hidden hidden = HiddenUnder(frame.adjusted(-kMargin, -kMargin, kMargin, kMargin));
            EXPECT_EQ(hidden.pixels, 0)
                << "the frame " << Describe(frame) << " round the box at "
                << Describe(box.geometry()) << ", the lesson window at "
                << Describe(frmPR->geometry()) << WhereTheServerHolds(*frmPR);
            EXPECT_TRUE(hidden.controls.isEmpty()) << hidden.controls.join(' ').toStdString();
            if (hidden.pixels > 0 || !hidden.controls.isEmpty()) {
                QImage picture = frmPR->grab().toImage();
                QPainter painter(&picture);
                const QPoint at = box.geometry().topLeft() - frmPR->mapToGlobal(QPoint(0, 0));
                painter.drawPixmap(at, box.grab());
                painter.setPen(Qt::red);
                painter.drawRect(frame.translated(-frmPR->mapToGlobal(QPoint(0, 0))));
                painter.end();
                picture.save(pf::test::OutputDir(u"/another_example_%1_%2.png")
                                 .arg(QString(title).replace(QRegularExpression("\\W+"), "_"))
                                 .arg(kSeeds[asked]));
            }
            ++asked;
            if (asked < kSeeds.size()) {
                showExample();
                pf::test::OnTheNextBox(answer);
                box.button(QMessageBox::Yes)->click();
            } else {
                box.button(QMessageBox::No)->click();
            }
        };
        pf::test::OnTheNextBox(answer);
        pf::QuestionHandler *const unexpected = pf::CurrentQuestionHandler();
        pf::SetQuestionHandler(nullptr); // the real box
        DispatchLesson();
        pf::SetQuestionHandler(unexpected);
        EXPECT_EQ(asked, kSeeds.size());
    }
    EXPECT_GT(lessons, 0);
}

// The lesson window moves after the box was placed, as a window manager on a busy machine moves
// it when it frames it only then (by its title bar's height): the box is placed again, clear of
// the example where it now stands. Once the box stands, the panel is drawn over but for a band
// across it round the box's frame, a few rows more above and below it; the lesson window is then
// moved up by more than those few rows, which brings the drawing under the box where it stood.
class QuestionClearOfTheExample : public LessonRunTest
{
};

TEST_F(QuestionClearOfTheExample, IsPlacedAgainWhenTheLessonWindowMoves)
{
    if (qEnvironmentVariableIsEmpty("PEMBERIC_UNDER_WINDOW_MANAGER"))
        GTEST_SKIP() << "only a window manager moves a window the box was placed beside: the "
                        "ctest entry UnderWindowManager.AnotherExampleQuestion runs it under Xvfb "
                        "and openbox";
    FrmPR *window = LoadFrmPR();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    pf::PictureBox &panel = *window->pnlLesson;
    panel.setScaleMode(pf::vbPixels);
    constexpr int kRoom = 12; // the band's rows above and below the frame
    constexpr int kRise = 40; // how far up the lesson window moves
    int asked = 0;
    pf::test::OnTheNextBox([&](QMessageBox &box) {
        ++asked;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&box));
        const QRect before = StandingFrame(box);
        const int top = before.top() - kRoom - DrawingOrigin().y();
        const int bottom = before.bottom() + kRoom - DrawingOrigin().y();
        panel.LineBox(0, 0, panel.ScaleWidth(), panel.ScaleHeight(), pf::vbBlack, true);
        panel.LineBox(0, top, panel.ScaleWidth(), bottom, panel.BackColor(), true);
        panel.Refresh();
        EXPECT_EQ(HiddenUnder(before.adjusted(-kMargin, -kMargin, kMargin, kMargin)).pixels, 0);

        const QRect moved = window->geometry().translated(0, -kRise);
        window->move(window->pos() - QPoint(0, kRise));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return window->geometry() == moved && HeldByTheServer(*window) == moved; },
            pf::test::kHangLimitMs))
            << "the lesson window never stood at " << Describe(moved);
        const QRect after = StandingFrame(box);
        const Hidden hidden = HiddenUnder(after.adjusted(-kMargin, -kMargin, kMargin, kMargin));
        EXPECT_EQ(hidden.pixels, 0)
            << "the frame " << Describe(after) << ", placed at " << Describe(before)
            << " before the lesson window moved to " << Describe(moved);
        EXPECT_TRUE(hidden.controls.isEmpty()) << hidden.controls.join(' ').toStdString();
        box.button(QMessageBox::No)->click();
    });
    pf::QuestionHandler *const unexpected = pf::CurrentQuestionHandler();
    pf::SetQuestionHandler(nullptr); // the real box, placed as the lesson places it
    pf::MsgBox(QStringLiteral("Would you like to see another example?"), pf::vbYesNo, QString(),
               [](QWidget *box) { PlaceClearOfTheProblem(box); });
    pf::SetQuestionHandler(unexpected);
    EXPECT_EQ(asked, 1);
}

INSTANTIATE_TEST_SUITE_P(AnotherExampleQuestion, AnotherExampleQuestion,
                         testing::Values(1, 2, 3, 4, 5, 6, 7),
                         [](const testing::TestParamInfo<int> &info) {
                             return "Unit" + std::to_string(info.param);
                         });

} // namespace
