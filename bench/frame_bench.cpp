// Steady frames of the real screens, each beside its baseline measured in the same run, frame and
// baseline taking turns: plain cairo painting exactly the pixels the frame paints, with the frame
// plan's clips and the pictures' tiles (FrameBaseline). Target: every steady frame at most 1.0x.
#include <benchmark/benchmark.h>

#include "BenchApp.h"
#include "FrameBaseline.h"
#include "Turns.h"

using namespace zv;
using zvbench::BenchApp;

namespace {

void measureSteadyFrame(benchmark::State& state, BenchApp& screen) {
    screen.settle();
    screen.app->present();
    zvbench::FrameBaseline baseline(*screen.app);
    Compositor& compositor = screen.app->compositor();
    CairoSurface target = CairoSurface::image(CAIRO_FORMAT_ARGB32, compositor.pixelWidth(), compositor.pixelHeight());
    auto frame = [&] {
        compositor.setNeedsRedraw();
        benchmark::DoNotOptimize(screen.app->present());
    };
    auto paintBaseline = [&] {
        {
            CairoContext cr = makeContext(target);
            baseline.paint(cr.get());
        }
        cairo_surface_flush(target.get());
    };
    zvbench::inTurns(state, frame, paintBaseline);
    state.counters["paints"] = static_cast<double>(baseline.paints());
    // 0 when the baseline paints the frame's very bytes.
    state.counters["pixels_differ"] =
        static_cast<double>(zvbench::differingPixels(compositor.framebuffer(), target.get()));
}

void BM_IntroFrame(benchmark::State& state) {
    BenchApp screen(static_cast<double>(state.range(0)));
    measureSteadyFrame(state, screen);
}

void BM_MainMenuFrame(benchmark::State& state) {
    BenchApp screen(static_cast<double>(state.range(0)));
    screen.tap(BenchApp::kAgree);
    screen.wait(2);
    measureSteadyFrame(state, screen);
}

void BM_HistoryPanelFrame(benchmark::State& state) {
    BenchApp screen(static_cast<double>(state.range(0)));
    screen.tap(BenchApp::kAgree);
    screen.wait(2);
    screen.tap(BenchApp::kHistory);
    screen.wait(1);
    measureSteadyFrame(state, screen);
}

// Nothing changed since the last frame: present() draws nothing.
void BM_UnchangedFrame(benchmark::State& state) {
    BenchApp screen(static_cast<double>(state.range(0)));
    screen.tap(BenchApp::kAgree);
    screen.wait(2);
    unsigned before = screen.app->compositor().framesDrawn();
    for (auto _ : state) benchmark::DoNotOptimize(screen.app->present());
    state.counters["frames_drawn"] = screen.app->compositor().framesDrawn() - before;
}

}  // namespace

BENCHMARK(BM_IntroFrame)->ArgName("scale")->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MainMenuFrame)->ArgName("scale")->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HistoryPanelFrame)->ArgName("scale")->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnchangedFrame)->ArgName("scale")->Arg(2)->Unit(benchmark::kNanosecond);
