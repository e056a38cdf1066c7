#pragma once
// A frame and its baseline measured in one loop, taking turns (which goes first alternates, so that
// neither finds the pixels warm in the caches more often). The iteration's time is the frame's; the
// baseline's mean and the ratio of the two are counters. `prepare` (untimed) runs before each pair,
// for what both must see alike (a new scroll offset).
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

namespace zvbench {

// The same for a frame and a baseline that time themselves (a frame whose timing leaves out its set-up),
// each returning its seconds.
inline void inTimedTurns(benchmark::State& state, const std::function<double()>& frame,
                         const std::function<double()>& baseline, const std::function<void()>& prepare = {}) {
    double frames = 0, baselines = 0;
    bool frameFirst = true;
    for (auto _ : state) {
        if (prepare) prepare();
        double f = 0;
        if (frameFirst) {
            f = frame();
            baselines += baseline();
        } else {
            baselines += baseline();
            f = frame();
        }
        frameFirst = !frameFirst;
        frames += f;
        state.SetIterationTime(f);
    }
    if (state.iterations() == 0) return;
    state.counters["baseline_us"] = benchmark::Counter(baselines * 1e6 / double(state.iterations()));
    state.counters["ratio"] = frames / baselines;
}

inline void inTurns(benchmark::State& state, const std::function<void()>& frame, const std::function<void()>& baseline,
                    const std::function<void()>& prepare = {}) {
    auto timed = [](const std::function<void()>& work) {
        return [&work] {
            auto t0 = std::chrono::steady_clock::now();
            work();
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        };
    };
    inTimedTurns(state, timed(frame), timed(baseline), prepare);
}

}  // namespace zvbench
