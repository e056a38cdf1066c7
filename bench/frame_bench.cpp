// Steady frames of the real screens, each beside its baseline measured in the same run, frame and
// baseline taking turns: the bare cairo paint of the same pictures and fills at their own sizes and in
// their own pixel formats (FrameBaseline). Target: every steady frame at most 1.0x its baseline.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

#include "BenchApp.h"
#include "FrameBaseline.h"

using namespace zv;
using zvbench::BenchApp;

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

void measureSteadyFrame(benchmark::State& state, BenchApp& screen) {
    screen.settle();
    screen.app->present();
    zvbench::FrameBaseline baseline(*screen.app);
    Compositor& compositor = screen.app->compositor();
    CairoSurface target = CairoSurface::image(CAIRO_FORMAT_ARGB32, compositor.pixelWidth(), compositor.pixelHeight());
    double frames = 0, baselines = 0;
    auto drawFrame = [&] {
        auto t0 = Clock::now();
        compositor.setNeedsRedraw();
        benchmark::DoNotOptimize(screen.app->present());
        return since(t0);
    };
    auto drawBaseline = [&] {
        auto t0 = Clock::now();
        {
            CairoContext cr = makeContext(target);
            baseline.paint(cr.get());
        }
        cairo_surface_flush(target.get());
        return since(t0);
    };
    bool frameFirst = true;
    for (auto _ : state) {
        // Turn about, so that neither finds the pictures warm in the cache more often.
        double frame = 0;
        if (frameFirst) {
            frame = drawFrame();
            baselines += drawBaseline();
        } else {
            baselines += drawBaseline();
            frame = drawFrame();
        }
        frameFirst = !frameFirst;
        frames += frame;
        state.SetIterationTime(frame);
    }
    state.counters["baseline_us"] = benchmark::Counter(baselines * 1e6 / state.iterations());
    state.counters["ratio"] = frames / baselines;
    state.counters["paints"] = static_cast<double>(baseline.paints());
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
