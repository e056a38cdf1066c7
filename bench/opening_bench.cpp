// Tap to first frame for every panel and screen of the main menu, at both scales: cold, the first
// opening in a fresh app (the menu's pictures and those it names ahead decoded off the loop while the
// visitor looks at the menu, as the app asks), and warm, a later opening in the same app. The budget
// is one frame at 60 Hz, 16.7 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "BenchApp.h"
#include "platform/nav/NavigationController.h"
#include "platform/ui/Button.h"

using namespace zv;
using zvbench::BenchApp;

namespace {

struct Screen {
    const char* name;
    Point button;
    bool panel;  // laid over the main screen, closed through backAction; else a screen pushed
};

const Screen kScreens[] = {
    {"history", {80, 319}, true},   {"map", {240, 377}, true},     {"gallery", {160, 150}, true},
    {"layout", {240, 319}, false},  {"camera", {80, 377}, false},  {"album", {80, 435}, false},
    {"guide", {240, 435}, false},
};

MainViewController& topMain(BenchApp& s) {
    return dynamic_cast<MainViewController&>(*s.delegate->navigationController()->topViewController());
}

// From the finger's lift to the first frame drawn after it.
double tapToFirstFrame(BenchApp& s, Point at) {
    s.app->touchDown(0, at);
    s.app->present();
    auto t0 = std::chrono::steady_clock::now();
    s.app->touchUp(0, at);
    s.app->present();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Back to a main menu at rest, as the screen's own back button would leave it.
void backToMenu(BenchApp& s, const Screen& screen) {
    s.wait(2);
    if (screen.panel) {
        Button sender;
        topMain(s).backAction(sender);
        s.app->commit();
    } else {
        MainViewController::pushFresh(*s.delegate->navigationController());
        s.app->commit();
    }
    s.wait(2);
    s.settle();
}

void BM_FirstOpening(benchmark::State& state, const Screen& screen) {
    double scale = double(state.range(0));
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<BenchApp>(scale);
        s->tap(BenchApp::kAgree);
        s->wait(2);
        s->settle();
        state.ResumeTiming();
        double took = tapToFirstFrame(*s, screen.button);
        worst = std::max(worst, took);
        state.SetIterationTime(took);
        state.PauseTiming();
        s->wait(2);
        s.reset();
        state.ResumeTiming();
    }
    state.counters["worst_ms"] = worst * 1e3;
}

void BM_LaterOpening(benchmark::State& state, const Screen& screen) {
    BenchApp s(double(state.range(0)));
    s.tap(BenchApp::kAgree);
    s.wait(2);
    s.settle();
    tapToFirstFrame(s, screen.button);
    backToMenu(s, screen);
    double worst = 0;
    for (auto _ : state) {
        double took = tapToFirstFrame(s, screen.button);
        worst = std::max(worst, took);
        state.SetIterationTime(took);
        backToMenu(s, screen);
    }
    state.counters["worst_ms"] = worst * 1e3;
}

const int registered = [] {
    const struct {
        const char* name;
        void (*run)(benchmark::State&, const Screen&);
    } openings[] = {{"BM_FirstOpening/", BM_FirstOpening}, {"BM_LaterOpening/", BM_LaterOpening}};
    for (const Screen& screen : kScreens)
        for (const auto& opening : openings)
            benchmark::RegisterBenchmark((std::string(opening.name) + screen.name).c_str(), opening.run, screen)
                ->ArgName("scale")
                ->Arg(1)
                ->Arg(2)
                ->UseManualTime()
                ->Iterations(8)
                ->Unit(benchmark::kMillisecond);
    return 0;
}();

}  // namespace
