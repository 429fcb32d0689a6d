// One step of a rectangle move on the shown lesson window: the one-pixel self-copy of a
// 300 x 200 rectangle, the strip it uncovers (erased, or rebuilt from the copy) and the repaint
// of the changed area. A step must cost far less than the shortest step wait (0.002 s), so that
// "Turbo" moves at its nominal pace.
//
//   build/bench/animation_bench [--benchmark_...]
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "engine/graphics/animation.h"
#include "lesson/frm_pr.h"
#include "platform/surface.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

namespace
{

constexpr int kLeft = 100;
constexpr int kTop = 150;
constexpr int kWidth = 300;
constexpr int kHeight = 200;

void PaintRectangle()
{
    QImage &image = frmPR->pnlLesson->image();
    for (int y = kTop; y < kTop + kHeight; ++y)
        for (int x = kLeft; x < kLeft + kWidth; ++x)
            image.setPixel(x, y, qRgb(x & 255, y & 255, (x ^ y) & 255));
    frmPR->pnlLesson->Refresh();
    QApplication::processEvents();
}

// One step per iteration, alternately one way and back, so every step moves the same picture
// over the same place.
void StepBackAndForth(benchmark::State &state, int there, int back, bool copying)
{
    PaintRectangle();
    int x = kLeft;
    int y = kTop;
    bool forth = true;
    for (auto _ : state) {
        AnimPixelStep(1, x, y, kWidth, kHeight, forth ? there : back, copying);
        forth = !forth;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_StepVerticalErasing(benchmark::State &state)
{
    StepBackAndForth(state, 2, 1, false);
}
void BM_StepVerticalCopying(benchmark::State &state)
{
    StepBackAndForth(state, 2, 1, true);
}
void BM_StepSidewaysErasing(benchmark::State &state)
{
    StepBackAndForth(state, 4, 3, false);
}
void BM_StepSidewaysCopying(benchmark::State &state)
{
    StepBackAndForth(state, 4, 3, true);
}
BENCHMARK(BM_StepVerticalErasing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepVerticalCopying)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepSidewaysErasing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepSidewaysCopying)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    LoadFrmPR()->show();
    QApplication::processEvents();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    UnloadFrmPR();
    return 0;
}
