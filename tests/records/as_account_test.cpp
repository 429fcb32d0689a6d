// The children the records tests run their parts in.

#include "as_account.h"

#include <QElapsedTimer>
#include <QImage>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace records_test
{
namespace
{

// A child that leaves a process of its own running (which holds a copy of the pipe the child
// reports through) is done when it ends: the test goes on at once, with what the child said,
// rather than waiting until the process left behind is taken for hung.
TEST(RunInChildTest, AChildIsDoneWhenItEndsWhateverItLeftRunning)
{
    pid_t leftRunning = -1;
    int handOver[2];
    ASSERT_EQ(::pipe2(handOver, O_CLOEXEC), 0);
    constexpr int kSilentMs = 2 * 60 * 1000;
    QElapsedTimer timer;
    timer.start();
    const ChildReport report = RunInChild(
        [&] {
            const pid_t grandchild = ::fork();
            if (grandchild == 0) {
                for (;;)
                    ::pause();
            }
            (void)!::write(handOver[1], &grandchild, sizeof grandchild);
            pf::MsgBox(QStringLiteral("left one running"));
            return grandchild > 0;
        },
        {}, kSilentMs);
    const qint64 waited = timer.elapsed();
    ::close(handOver[1]);
    (void)!::read(handOver[0], &leftRunning, sizeof leftRunning);
    ::close(handOver[0]);
    if (leftRunning > 0)
        ::kill(leftRunning, SIGKILL);
    EXPECT_TRUE(report.finished);
    EXPECT_EQ(report.output.toStdString(), "message:left one running\nresult:done\n");
    EXPECT_LT(waited, kSilentMs / 2);
}

// Qt paints a large area in parts on the threads of its pool. A child forked while the pool's
// threads of an earlier paint idle here has none of them: its own large paint ends all the same,
// however recently this process painted.
TEST(RunInChildTest, AChildPaintsALargeAreaRightAfterThisProcessDid)
{
    const auto paintLarge = [] {
        // A scroll bar the style paints with a gradient, drawn large.
        QScrollBar bar(Qt::Vertical);
        bar.resize(1500, 1500);
        const QImage image = bar.grab().toImage();
        return image.width() == 1500;
    };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(paintLarge());
        const ChildReport report = RunInChild(paintLarge);
        EXPECT_TRUE(report.finished);
        EXPECT_EQ(report.output.toStdString(), "result:done\n");
    }
}

} // namespace
} // namespace records_test
