#include "platform/hosts/WindowHost.h"

#include <algorithm>
#include <cmath>

#include "platform/app/Application.h"

namespace zv {
namespace {

constexpr double kWheelLine = 40;      // points a wheel notch scrolls
constexpr double kLongestWait = 3600;  // seconds; a timer further away is waited for in steps
constexpr double kMarkerRadius = 9;    // points, of the rings that mark two fingers

// The modifier that adds the mirrored finger.
bool mirrorHeld() { return (SDL_GetModState() & (KMOD_ALT | KMOD_CTRL)) != 0; }

// The keys the text views take but paste; Shift makes a move select, Ctrl (or the command key)
// gives copy, cut and select-all, as desktops have them.
std::optional<Key> keyFor(const SDL_Keysym& key) {
    bool command = (key.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
    bool shift = (key.mod & KMOD_SHIFT) != 0;
    switch (key.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Return;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_TAB: return Key::Tab;
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_LEFT: return shift ? Key::SelectLeft : Key::Left;
        case SDLK_RIGHT: return shift ? Key::SelectRight : Key::Right;
        case SDLK_UP: return shift ? Key::SelectUp : Key::Up;
        case SDLK_DOWN: return shift ? Key::SelectDown : Key::Down;
        case SDLK_DELETE: return shift ? Key::Cut : Key::Delete;
        case SDLK_HOME: return shift ? Key::SelectHome : Key::Home;
        case SDLK_END: return shift ? Key::SelectEnd : Key::End;
        case SDLK_INSERT: return command ? std::optional(Key::Copy) : std::nullopt;
        case SDLK_COPY: return Key::Copy;
        case SDLK_CUT: return Key::Cut;
        case SDLK_c: return command ? std::optional(Key::Copy) : std::nullopt;
        case SDLK_x: return command ? std::optional(Key::Cut) : std::nullopt;
        case SDLK_a: return command ? std::optional(Key::SelectAll) : std::nullopt;
        default: return std::nullopt;
    }
}

bool isPaste(const SDL_Keysym& key) {
    bool command = (key.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
    return (command && key.sym == SDLK_v) || ((key.mod & KMOD_SHIFT) && key.sym == SDLK_INSERT) ||
           key.sym == SDLK_PASTE;
}

// SDL counts an input method's cursor in characters; the text views count bytes.
int byteOffset(const char* utf8, int characters) {
    int bytes = 0;
    for (int seen = 0; utf8[bytes] && seen < characters; ++seen) {
        ++bytes;
        while ((static_cast<unsigned char>(utf8[bytes]) & 0xC0) == 0x80) ++bytes;
    }
    return bytes;
}

}  // namespace

std::unique_ptr<WindowHost> WindowHost::open(const std::string& title, Size screen, std::optional<double> scale,
                                             std::string& error) {
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // Long compositions arrive whole (SDL_TEXTEDITING_EXT) instead of cut at 32 bytes.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    // Without a given scale the window is phone-sized in the display's own points.
    double windowScale = scale ? *scale : 1;
    int w = static_cast<int>(std::lround(screen.width * windowScale));
    int h = static_cast<int>(std::lround(screen.height * windowScale));
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    int pw = w, ph = h;
    SDL_GetRendererOutputSize(renderer, &pw, &ph);
    double drawScale = scale ? *scale * (static_cast<double>(pw) / w) : static_cast<double>(pw) / w;
    return std::unique_ptr<WindowHost>(new WindowHost(window, renderer, screen, std::max(1.0, drawScale)));
}

WindowHost::WindowHost(SDL_Window* window, SDL_Renderer* renderer, Size screen, double scale)
    : window_(window), renderer_(renderer), screen_(screen), scale_(scale), wakeEvent_(SDL_RegisterEvents(1)) {
    if (wakeEvent_ == static_cast<Uint32>(-1)) wakeEvent_ = SDL_USEREVENT;
    // SDL starts with text input on; the system's keyboard and input method run only while a view
    // takes the keyboard (syncTextInput).
    SDL_StopTextInput();
}

WindowHost::~WindowHost() {
    if (texture_) SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Point WindowHost::toPoints(int x, int y) const {
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    return {x * screen_.width / w, y * screen_.height / h};
}

void WindowHost::show(Application& app) {
    cairo_surface_t* fb = app.compositor().framebuffer();
    int w = cairo_image_surface_get_width(fb), h = cairo_image_surface_get_height(fb);
    if (!texture_) {
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
    }
    SDL_UpdateTexture(texture_, nullptr, cairo_image_surface_get_data(fb), cairo_image_surface_get_stride(fb));
    render();
    ++framesShown_;
}

void WindowHost::render() {
    SDL_RenderClear(renderer_);
    if (texture_) SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    auto fingers = fingers_.fingers();
    if (fingers.size() == 2) {
        // Two rings, light inside dark, so they show on any picture.
        int w = 1, h = 1;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        float sx = static_cast<float>(w / screen_.width), sy = static_cast<float>(h / screen_.height);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        for (Point f : fingers) {
            for (auto [radius, shade] : {std::pair{kMarkerRadius, 40}, std::pair{kMarkerRadius - 1.5, 240}}) {
                SDL_FPoint ring[25];
                for (int i = 0; i < 25; ++i) {
                    double a = i * 2 * M_PI / 24;
                    ring[i] = {static_cast<float>((f.x + radius * std::cos(a)) * sx),
                               static_cast<float>((f.y + radius * std::sin(a)) * sy)};
                }
                SDL_SetRenderDrawColor(renderer_, shade, shade, shade, 200);
                SDL_RenderDrawLinesF(renderer_, ring, 25);
            }
        }
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    }
    SDL_RenderPresent(renderer_);
    fingersMoved_ = false;
}

void WindowHost::apply(Application& app, const std::vector<FingerEvent>& events) {
    for (const auto& e : events) {
        switch (e.phase) {
            case FingerEvent::Phase::Down: app.touchDown(e.id, e.location); break;
            case FingerEvent::Phase::Move: app.touchMove(e.id, e.location); break;
            case FingerEvent::Phase::Up: app.touchUp(e.id, e.location); break;
        }
    }
    // The rings follow the fingers even when the app draws nothing new.
    bool pinchChanged = std::any_of(events.begin(), events.end(),
                                    [](const FingerEvent& e) { return e.id == MouseFingers::kMirrorFinger; });
    if (pinchChanged) fingersMoved_ = true;
}

void WindowHost::handle(Application& app, const SDL_Event& e, bool& quit) {
    switch (e.type) {
        case SDL_QUIT: quit = true; break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT)
                apply(app, fingers_.press(toPoints(e.button.x, e.button.y), mirrorHeld()));
            break;
        case SDL_MOUSEMOTION:
            if (!fingers_.down()) break;
            // A button let go where the window could not see it (another window took the grab).
            if (!(e.motion.state & SDL_BUTTON_LMASK))
                apply(app, fingers_.release(toPoints(e.motion.x, e.motion.y)));
            else
                apply(app, fingers_.move(toPoints(e.motion.x, e.motion.y), mirrorHeld()));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) apply(app, fingers_.release(toPoints(e.button.x, e.button.y)));
            break;
        case SDL_MOUSEWHEEL: {
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            auto p = toPoints(x, y);
            double lines = e.wheel.preciseY != 0 ? e.wheel.preciseY : e.wheel.y;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) lines = -lines;
            app.scrollWheel({p.x, p.y}, -lines * kWheelLine);
            break;
        }
        case SDL_TEXTINPUT: app.typeText(e.text.text); break;
        case SDL_TEXTEDITING: app.setMarkedText(e.edit.text, byteOffset(e.edit.text, e.edit.start)); break;
        case SDL_TEXTEDITING_EXT:
            if (e.editExt.text) {
                app.setMarkedText(e.editExt.text, byteOffset(e.editExt.text, e.editExt.start));
                SDL_free(e.editExt.text);
            }
            break;
        case SDL_KEYDOWN:
            if (isPaste(e.key.keysym))
                app.pressKey(Key::Paste);
            else if (auto key = keyFor(e.key.keysym))
                app.pressKey(*key);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) show(app);
            break;
        default: break;
    }
}

void WindowHost::syncTextInput(Application& app) {
    std::optional<Rect> field = app.textInputRect();
    if (!field) {
        if (textInput_) SDL_StopTextInput();
        textInput_.reset();
        return;
    }
    // The input method's window goes by the field, in window coordinates.
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    double sx = w / screen_.width, sy = h / screen_.height;
    SDL_Rect r{static_cast<int>(std::floor(field->x * sx)), static_cast<int>(std::floor(field->y * sy)),
               static_cast<int>(std::ceil(field->width * sx)), static_cast<int>(std::ceil(field->height * sy))};
    bool moved =
        !textInput_ || r.x != textInput_->x || r.y != textInput_->y || r.w != textInput_->w || r.h != textInput_->h;
    if (moved) SDL_SetTextInputRect(&r);
    if (!textInput_) SDL_StartTextInput();
    textInput_ = r;
}

int WindowHost::run(Application& app) {
    syncTextInput(app);
    // Captures no host: a worker that posts while run() ends only pushes an event nobody reads.
    app.runLoop().setWakeHook([type = wakeEvent_] {
        SDL_Event wake{};
        wake.type = type;
        SDL_PushEvent(&wake);
    });
    auto shown = [&] { show(app); };
    bool quit = false;
    double started = app.clock().now();
    app.advanceTo(started, shown);
    while (!quit) {
        double now = app.clock().now();
        std::optional<double> due = app.runLoop().nextDue();
        if (auto frame = app.compositor().nextFrameTime()) due = due ? std::min(*due, *frame) : *frame;
        if (runLimit_ >= 0) {
            double end = started + runLimit_;
            if (now >= end) break;
            due = due ? std::min(*due, end) : end;
        }
        SDL_Event event;
        int got = 0;
        if (!due) {
            got = SDL_WaitEvent(&event);  // idle: sleep until something happens (a wake is an event)
        } else {
            double wait = std::clamp(*due - now, 0.0, kLongestWait);
            got = SDL_WaitEventTimeout(&event, static_cast<int>(std::ceil(wait * 1000)));
        }
        if (got) {
            handle(app, event, quit);
            while (!quit && SDL_PollEvent(&event)) handle(app, event, quit);
        }
        app.advanceTo(app.clock().now(), shown);
        syncTextInput(app);
        if (fingersMoved_) render();
    }
    app.runLoop().setWakeHook(nullptr);
    return 0;
}

}  // namespace zv
