// Start-up: from nothing to the intro's first frame, and the History button's tap to the panel's first
// frame (the budget is one frame at 60 Hz, 16.7 ms), with the pictures decoded ahead as the app asks
// and, for comparison, decoded only when first drawn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "BenchApp.h"

using namespace zv;
using zvbench::BenchApp;

namespace {

using Steady = std::chrono::steady_clock;

double since(Steady::time_point t0) { return std::chrono::duration<double>(Steady::now() - t0).count(); }

int emblemFramesDecoded(PictureBundle& bundle) {
    auto names = bundle.decodedImageNames();
    return int(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.rfind("gl_", 0) == 0; }));
}

void BM_StartToIntroFrame(benchmark::State& state) {
    double scale = double(state.range(0));
    int emblem = 0;
    for (auto _ : state) {
        auto t0 = Steady::now();
        BenchApp screen(scale);  // launch and the first present()
        double took = since(t0);
        // Counted before the decode threads can add any: what the loop decoded for the first frame.
        emblem = emblemFramesDecoded(screen.app->bundle());
        state.SetIterationTime(took);
        state.PauseTiming();
        screen.settle();
        state.ResumeTiming();
    }
    state.counters["emblem_frames_decoded"] = emblem;
}

// Opens the History panel again and again; each time the tap's frames are timed, the closing is not.
void historyTaps(benchmark::State& state, BenchApp& screen, bool freshEachTime, bool decodeAhead) {
    double scale = double(state.range(0));
    std::unique_ptr<BenchApp> fresh;
    BenchApp* s = &screen;
    double worst = 0;
    for (auto _ : state) {
        if (freshEachTime) {
            fresh =
                std::make_unique<BenchApp>(scale, decodeAhead ? nullptr : std::make_shared<zvbench::NoDecodeAhead>());
            s = fresh.get();
            s->tap(BenchApp::kAgree);
            s->wait(2);
            if (decodeAhead) s->settle();
        }
        // The finger goes down (the button lights up), then lifts: from the lift to the panel's first
        // frame, which builds the panel, snapshots it and starts its transition.
        s->app->touchDown(0, BenchApp::kHistory);
        s->app->present();
        auto t0 = Steady::now();
        s->app->touchUp(0, BenchApp::kHistory);
        s->app->present();
        double took = since(t0);
        worst = std::max(worst, took);
        state.SetIterationTime(took);
        if (!freshEachTime) {
            s->wait(1);
            s->tap(BenchApp::kBack);
            s->wait(1);
        }
    }
    state.counters["worst_ms"] = worst * 1e3;
    state.counters["of_60Hz_frame"] = worst / (1.0 / 60);
}

// The first opening after start-up, with the panel's pictures decoded ahead (as the app asks).
void BM_HistoryFirstTap(benchmark::State& state) {
    BenchApp unused(1);
    historyTaps(state, unused, true, true);
}

// The same with nothing decoded ahead: the picture decoding falls into the tap.
void BM_HistoryFirstTapDecodingAtTap(benchmark::State& state) {
    BenchApp unused(1);
    historyTaps(state, unused, true, false);
}

// Later openings: every picture is decoded by then; the panel is built and laid out anew each time.
void BM_HistoryLaterTaps(benchmark::State& state) {
    BenchApp screen(double(state.range(0)));
    screen.tap(BenchApp::kAgree);
    screen.wait(2);
    screen.settle();
    historyTaps(state, screen, false, true);
}

}  // namespace

BENCHMARK(BM_StartToIntroFrame)->ArgName("scale")->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryFirstTap)
    ->ArgName("scale")
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryFirstTapDecodingAtTap)
    ->ArgName("scale")
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryLaterTaps)->ArgName("scale")->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);
