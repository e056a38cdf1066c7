// Putting the app's frames up in the window under a private Xvfb: what the compositor says changed,
// against the whole frame, the two taking turns in one loop in the same window, both showing the
// same frame. A small change is the main menu's
// History button pressed, then let go as the finger slides off; a screen-wide one is the main menu
// and the History panel in turn. The window is the screen's own size at scale 2 (640 × 960), or
// resized larger, the screen scaled to fit with bars. Beside them, for reference, the way frames went
// up before: the whole frame into an SDL texture, drawn and presented through SDL's renderer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

#include "BenchApp.h"
#include "VirtualDisplay.h"
#include "platform/hosts/WindowHost.h"
#include "platform/hosts/WindowPresenter.h"

using namespace zv;
using zvbench::BenchApp;

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

constexpr Size kScreen{320, 480};
constexpr double kScale = 2;
constexpr const char* kXvfbScreen = "1280x1024x24";

// A window of `width` × `height` pixels on a private Xvfb.
struct BenchWindow {
    zvtest::VirtualDisplay display{zvtest::VirtualDisplay::Kind::Xvfb, kXvfbScreen};
    std::string error;
    std::unique_ptr<WindowHost> host;
    BenchWindow(int width, int height) {
        if (display.kind() != zvtest::VirtualDisplay::Kind::Xvfb) {
            error = "no Xvfb";
            return;
        }
        host = WindowHost::open("bench", kScreen, kScale, error);
        if (!host) return;
        SDL_SetWindowSize(host->window(), width, height);
        SDL_SetWindowPosition(host->window(), 0, 0);
        SDL_PumpEvents();
    }
};

// `step` changes the app and draws its frame; each frame is then shown both ways.
void measure(benchmark::State& state, BenchApp& screen, const std::function<void(bool)>& step) {
    int width = state.range(0) ? 760 : 640, height = state.range(0) ? 1000 : 960;
    BenchWindow window(width, height);
    if (!window.host) {
        state.SkipWithError(window.error.c_str());
        return;
    }
    Compositor& compositor = screen.app->compositor();
    // Both put the frame up in the same window, one after the other: either finds there the frame
    // before, or the same frame (when the other went first), and sends what it sends all the same.
    WindowPresenter changed(window.host->window(), kScreen), whole(window.host->window(), kScreen);
    changed.show(compositor.framebuffer(), compositor.takeDamage());
    whole.show(compositor.framebuffer(), FrameDamage{});
    double changedTime = 0, wholeTime = 0, sent = 0;
    bool odd = false, changedFirst = true;
    auto showChanged = [&] {
        auto t0 = Clock::now();
        changed.show(compositor.framebuffer(), compositor.takeDamage());
        double t = since(t0);
        for (const SDL_Rect& r : changed.lastSent()) sent += static_cast<double>(r.w) * r.h;
        return t;
    };
    auto showWhole = [&] {
        auto t0 = Clock::now();
        whole.show(compositor.framebuffer(), FrameDamage{});
        return since(t0);
    };
    for (auto _ : state) {
        step(odd);
        odd = !odd;
        double t = 0;
        if (changedFirst) {
            t = showChanged();
            wholeTime += showWhole();
        } else {
            wholeTime += showWhole();
            t = showChanged();
        }
        changedFirst = !changedFirst;
        changedTime += t;
        state.SetIterationTime(t);
    }
    Letterbox box = changed.letterbox();
    state.counters["whole_us"] = benchmark::Counter(wholeTime * 1e6 / state.iterations());
    state.counters["ratio"] = changedTime / wholeTime;
    state.counters["sent_pixels"] = benchmark::Counter(sent / state.iterations());
    state.counters["screen_pixels"] = static_cast<double>(box.width) * box.height;
}

void BM_WindowShowsAButtonPress(benchmark::State& state) {
    BenchApp screen(kScale);
    screen.tap(BenchApp::kAgree);
    screen.wait(2);
    screen.settle();
    constexpr Point kAway{160, 470};
    measure(state, screen, [&](bool odd) {
        if (!odd) {
            screen.app->touchDown(0, BenchApp::kHistory);
        } else {
            screen.app->touchMove(0, kAway);  // slid off: not a tap
            screen.app->touchUp(0, kAway);
        }
        screen.app->present();
    });
}

void BM_WindowShowsANewScreen(benchmark::State& state) {
    BenchApp screen(kScale);
    screen.tap(BenchApp::kAgree);
    screen.wait(2);
    screen.settle();
    measure(state, screen, [&](bool odd) {
        screen.tap(odd ? BenchApp::kBack : BenchApp::kHistory);
        screen.wait(2);
    });
}

// The former way, for reference: the whole frame into a streaming texture, drawn and presented.
void BM_WindowShowsAButtonPressThroughATexture(benchmark::State& state) {
    zvtest::VirtualDisplay display{zvtest::VirtualDisplay::Kind::Xvfb, kXvfbScreen};
    if (display.kind() != zvtest::VirtualDisplay::Kind::Xvfb || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no Xvfb");
        return;
    }
    BenchApp screen(kScale);
    screen.tap(BenchApp::kAgree);
    screen.wait(2);
    screen.settle();
    SDL_Window* window = SDL_CreateWindow("texture", 0, 0, 640, 960, SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    SDL_Texture* texture =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 640, 960)
                 : nullptr;
    if (!texture) {
        state.SkipWithError(SDL_GetError());
    } else {
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        bool odd = false;
        for (auto _ : state) {
            state.PauseTiming();
            if (!odd) {
                screen.app->touchDown(0, BenchApp::kHistory);
            } else {
                screen.app->touchMove(0, {160, 470});
                screen.app->touchUp(0, {160, 470});
            }
            screen.app->present();
            odd = !odd;
            state.ResumeTiming();
            cairo_surface_t* f = screen.app->compositor().framebuffer();
            SDL_UpdateTexture(texture, nullptr, cairo_image_surface_get_data(f), cairo_image_surface_get_stride(f));
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            SDL_Rect area{0, 0, 640, 960};
            SDL_RenderCopy(renderer, texture, nullptr, &area);
            SDL_RenderPresent(renderer);
        }
    }
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

BENCHMARK(BM_WindowShowsAButtonPress)
    ->ArgName("resized")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowShowsANewScreen)->ArgName("resized")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowShowsAButtonPressThroughATexture)->Unit(benchmark::kMicrosecond);
