// What a real window manager does with the program's windows: openbox, with its default theme, on
// a display of the test's own (tests/scripts/under_window_manager.sh starts both, and the ctest
// entry UnderWindowManager.Openbox runs these tests there). Run anywhere else they skip.
//
// - The review boxes of the lessons with the longest titles show their titles whole in openbox's
//   title bar: the title's pixels as openbox draws them on the box are those it draws on a window
//   wide enough for any title.
// - The lesson window asks for no minimise, and minimised all the same (its title bar's button,
//   xdotool windowminimize, wmctrl -b add,hidden) comes straight back.

#include "lesson/frm_pr.h"
#include "lesson/lesson_state.h"
#include "lesson/test_forms.h"
#include "resources/catalogue.h"
#include "support/hang_limit.h"
#include "support/test_paths.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace
{

class UnderWindowManager : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("PEMBERIC_UNDER_WINDOW_MANAGER") ||
            QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "reads what a real window manager draws: the ctest entry "
                            "UnderWindowManager.Openbox runs it under Xvfb and openbox";
    }
};

QImage Screen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

// What a tool run on the test's display printed; empty when it failed.
QString RunTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(pf::test::kHangLimitMs) || process.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

bool Installed(const QString &tool)
{
    return !QStandardPaths::findExecutable(tool).isEmpty();
}

// The title bar of a decorated window: its frame above the client area.
QRect TitleBar(const QWidget &window)
{
    const QRect frame = window.frameGeometry();
    return QRect(frame.left(), frame.top(), frame.width(), window.geometry().top() - frame.top());
}

// The pixels of the title as the window manager draws it on an active window (white, in its
// default theme), each counted from the leftmost of them and from the top of the bar.
std::vector<QPoint> TitlePixels(const QImage &screen, const QRect &bar)
{
    std::vector<QPoint> pixels;
    int left = bar.right();
    for (int y = bar.top(); y <= bar.bottom(); ++y)
        for (int x = bar.left(); x <= bar.right(); ++x)
            if (screen.pixel(x, y) == qRgb(255, 255, 255)) {
                pixels.emplace_back(x, y - bar.top());
                left = std::min(left, x);
            }
    for (QPoint &p : pixels)
        p.rx() -= left;
    std::sort(pixels.begin(), pixels.end(), [](const QPoint &a, const QPoint &b) {
        return std::pair(a.y(), a.x()) < std::pair(b.y(), b.x());
    });
    return pixels;
}

// Waits until the window is active and decorated and its title bar reads the same twice in a row
// (the window manager has drawn it); the title's pixels then.
std::vector<QPoint> SettledTitle(QWidget &window)
{
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window, pf::test::kHangLimitMs));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return TitleBar(window).height() > 0; }, pf::test::kHangLimitMs));
    std::vector<QPoint> last;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QTest::qWait(100);
            std::vector<QPoint> now = TitlePixels(Screen(), TitleBar(window));
            const bool settled = !now.empty() && now == last;
            last = std::move(now);
            return settled;
        },
        pf::test::kHangLimitMs))
        << "the title bar never settled";
    return last;
}

// The lesson titles that need the widest title bar, in the window manager's title font, and the
// two that were cut before.
QStringList LongestTitles()
{
    SetPackageData();
    QFont sans(QStringLiteral("Sans"));
    sans.setBold(true);
    const QFontMetrics metrics(sans);
    QStringList titles;
    for (int unit = 1; unit <= gNumChapters; ++unit)
        for (int lesson = 1; lesson <= gNumLessons(unit); ++lesson)
            titles << gLessonFullTitle(unit, lesson);
    std::sort(titles.begin(), titles.end(), [&](const QString &a, const QString &b) {
        return metrics.horizontalAdvance(a) > metrics.horizontalAdvance(b);
    });
    titles = titles.mid(0, 3);
    titles << QStringLiteral("The Slope of a Line") << QStringLiteral("Evaluating Functions");
    return titles;
}

TEST_F(UnderWindowManager, ReviewBoxesOfTheLongestTitlesShowTheirTitlesWhole)
{
    for (const QString &title : LongestTitles()) {
        SCOPED_TRACE(title.toStdString());
        // The title drawn whole: on a window wider than any title bar needs.
        QWidget wide;
        wide.setWindowTitle(title);
        wide.setFixedSize(900, 100);
        wide.show();
        const std::vector<QPoint> whole = SettledTitle(wide);
        wide.hide();
        ASSERT_FALSE(whole.empty()) << "openbox drew no title";

        for (int16_t *test : {&gInLessonTest, &gInChapterTest}) {
            gInLessonTest = test == &gInLessonTest ? 1 : 0;
            gInChapterTest = test == &gInChapterTest ? 1 : 0;
            gLessonTestReviewNum = 1;
            gChapterTestReviewNum = 1;
            gLessonName = title;
            FrmTestProbReview box;
            box.show();
            const std::vector<QPoint> shown = SettledTitle(box);
            if (shown != whole) {
                const QString name =
                    QStringLiteral("openbox-title-%1.png")
                        .arg(QString(title).replace(QLatin1Char(' '), QLatin1Char('_')));
                Screen().copy(TitleBar(box)).save(QDir(pf::test::OutputDir()).filePath(name));
                ADD_FAILURE() << "the title is cut in a box " << box.width() << " px wide (see "
                              << name.toStdString() << ")";
            }
            box.hide();
        }
    }
    gInLessonTest = 0;
    gInChapterTest = 0;
    gLessonTestReviewNum = 0;
    gChapterTestReviewNum = 0;
    gLessonName.clear();
}

// Where openbox draws the title bar's minimise button: of the three buttons at the right end of
// the bar (minimise, maximise, close), the one furthest left. The buttons' edges are drawn in a
// colour of their own: the first colour met from the bar's right end inwards that is not the
// bar's.
QPoint MinimiseButton(const QImage &screen, const QRect &bar)
{
    const int y = bar.top() + bar.height() / 2;
    // Inside the frame's border and its highlight.
    const QRgb barColour = screen.pixel(bar.right() - 2, y);
    int x = bar.right() - 2;
    while (x > bar.left() && screen.pixel(x, y) == barColour)
        --x;
    const QRgb edge = screen.pixel(x, y);
    std::vector<int> edges; // each button's right and left edge, from the right
    for (; x > bar.left() && edges.size() < 6; --x)
        if (screen.pixel(x, y) == edge && (edges.empty() || edges.back() != x + 1))
            edges.push_back(x);
        else if (screen.pixel(x, y) == edge)
            edges.back() = x;
    if (edges.size() < 6)
        return QPoint();
    return QPoint((edges[4] + edges[5]) / 2, y);
}

// Counts the times the window system reported the window minimised.
class MinimiseCounter final : public QObject
{
  public:
    int count = 0;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowStateChange &&
            static_cast<QWidget *>(watched)->isMinimized())
            ++count;
        return false;
    }
};

TEST_F(UnderWindowManager, TheLessonWindowMinimisedComesBack)
{
    FrmPR *window = LoadFrmPR();
    window->show();
    SettledTitle(*window);
    const QString id = QString::number(window->winId());

    // The window asks for no minimise and no maximise: its functions are given, without either.
    const QString hints =
        RunTool(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("-notype"),
                                          QStringLiteral("_MOTIF_WM_HINTS")});
    const QStringList values = hints.section(QLatin1Char('='), 1).split(QLatin1Char(','));
    ASSERT_GE(values.size(), 2) << hints.toStdString();
    const uint flags = values[0].trimmed().toUInt(nullptr, 0);
    const uint functions = values[1].trimmed().toUInt(nullptr, 0);
    EXPECT_TRUE(flags & 1u) << hints.toStdString();
    EXPECT_EQ(functions & (1u | 8u | 16u), 0u) << hints.toStdString();

    MinimiseCounter minimised;
    window->installEventFilter(&minimised);
    const struct {
        const char *way;
        const char *tool;
        std::function<void()> minimise;
    } ways[] = {
        {"the title bar's minimise button", "xdotool",
         [&] {
             const QImage screen = Screen();
             const QPoint button = MinimiseButton(screen, TitleBar(*window));
             screen.copy(TitleBar(*window))
                 .save(QDir(pf::test::OutputDir())
                           .filePath(QStringLiteral("openbox-lesson-window-title-bar.png")));
             ASSERT_FALSE(button.isNull()) << "no minimise button found on the title bar";
             RunTool(QStringLiteral("xdotool"),
                     {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                      QString::number(button.x()), QString::number(button.y()),
                      QStringLiteral("click"), QStringLiteral("1")});
         }},
        {"xdotool windowminimize", "xdotool",
         [&] {
             RunTool(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), id});
         }},
        {"wmctrl -b add,hidden", "wmctrl",
         [&] {
             RunTool(QStringLiteral("wmctrl"),
                     {QStringLiteral("-i"), QStringLiteral("-r"), id, QStringLiteral("-b"),
                      QStringLiteral("add,hidden")});
         }},
    };
    for (const auto &w : ways) {
        SCOPED_TRACE(w.way);
        if (!Installed(QString::fromLatin1(w.tool)))
            GTEST_SKIP() << w.tool << " is not installed (scripts/install-deps.sh installs it)";
        const int before = minimised.count;
        w.minimise();
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return minimised.count > before; }, pf::test::kHangLimitMs))
            << "the window was never minimised";
        // Back: shown, not minimised, and the window manager holds it as a normal window again.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return window->isVisible() && !window->isMinimized() &&
                       RunTool(QStringLiteral("xprop"),
                               {QStringLiteral("-id"), id, QStringLiteral("WM_STATE")})
                           .contains(QStringLiteral("Normal")) &&
                       !RunTool(QStringLiteral("xprop"),
                                {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_STATE")})
                            .contains(QStringLiteral("_NET_WM_STATE_HIDDEN"));
            },
            pf::test::kHangLimitMs))
            << "the lesson window stayed minimised";
        SettledTitle(*window);
    }
    window->removeEventFilter(&minimised);
    UnloadFrmPR();
}

} // namespace
