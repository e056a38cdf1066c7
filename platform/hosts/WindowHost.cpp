#include "platform/hosts/WindowHost.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/app/Application.h"
#include "platform/hosts/DisplayDensity.h"

namespace zv {
namespace {

constexpr double kWheelLine = 40;              // points a wheel notch scrolls
constexpr double kLongestWait = 3600;          // seconds; a timer further away is waited for in steps
constexpr Uint32 kLongestQueueWaitMs = 60000;  // an older event time is taken as a clock gone wrong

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

// Ctrl+Q and Ctrl+W, as desktop programs quit and close.
bool isQuit(const SDL_Keysym& key) {
    bool command = (key.mod & (KMOD_CTRL | KMOD_GUI)) != 0 && !(key.mod & (KMOD_ALT | KMOD_SHIFT));
    return command && (key.sym == SDLK_q || key.sym == SDLK_w);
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

// SDL falls back to a driver that shows nothing when no display answers; one asked for by name
// (SDL_VIDEODRIVER, as tests do) is meant.
bool showsNothing(const char* driver) {
    if (!driver) return true;
    std::string name = driver;
    if (name != "offscreen" && name != "dummy") return false;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return !asked || name != asked;
}

std::string noDisplayMessage() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::string why;
    if ((!x11 || !*x11) && (!wayland || !*wayland))
        why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    else if (x11 && *x11)
        why = std::string("the display '") + x11 + "' does not answer";
    else
        why = std::string("the display '") + wayland + "' does not answer";
    return "no display to open a window on (" + why + "); --headless runs without one";
}

}  // namespace

std::unique_ptr<WindowHost> WindowHost::open(const std::string& title, Size screen, std::optional<double> scale,
                                             std::string& error) {
    WindowFailure failure;
    auto host = open(title, screen, WindowSettings{scale, false}, failure);
    if (!host) error = failure.message;
    return host;
}

std::unique_ptr<WindowHost> WindowHost::open(const std::string& title, Size screen, const WindowSettings& settings,
                                             WindowFailure& failure) {
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // Long compositions arrive whole (SDL_TEXTEDITING_EXT) instead of cut at 32 bytes.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    // The mouse stays a mouse: touches come from touch screens only.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Wayland needs XDG_RUNTIME_DIR, and without it only prints its own complaint; the drivers that
    // show nothing are never a fallback.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!std::getenv("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, runtime && *runtime ? "x11,wayland,kmsdrm" : "x11,kmsdrm");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        failure = {noDisplayMessage(), true};
        return nullptr;
    }
    if (showsNothing(SDL_GetCurrentVideoDriver())) {
        failure = {noDisplayMessage(), true};
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // X11's own window image takes the changed rectangles alone; SDL's stand-in for it, a GL texture,
    // is drawn and swapped whole for any change.
    if (std::string(SDL_GetCurrentVideoDriver()) == "x11") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    double windowScale = settings.scale ? *settings.scale : 1;
    int w = static_cast<int>(std::lround(screen.width * windowScale));
    int h = static_cast<int>(std::lround(screen.height * windowScale));
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    SDL_Rect bounds{0, 0, 0, 0};
    if (settings.fullscreen && SDL_GetDisplayBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) {
        // Borderless over the whole display first, which is full screen where no window manager
        // runs (a kiosk); then full screen as the window manager, where there is one, knows it.
        flags |= SDL_WINDOW_BORDERLESS;
        x = bounds.x, y = bounds.y, w = bounds.w, h = bounds.h;
    }
    SDL_Window* window = SDL_CreateWindow(title.c_str(), x, y, w, h, flags);
    if (!window) {
        failure = {std::string("cannot open a window: ") + SDL_GetError(), false};
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    if (settings.fullscreen) SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_SetWindowMinimumSize(window, static_cast<int>(screen.width / 2), static_cast<int>(screen.height / 2));
    if (!settings.scale && !settings.fullscreen) {
        // As large as the display's pixel density asks, as long as it fits.
        windowScale = scaleForDensity(displayDensity(window));
        SDL_Rect usable{0, 0, 0, 0};
        int display = std::max(0, SDL_GetWindowDisplayIndex(window));
        if (SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0) {
            double fits = std::floor(std::min(usable.w / screen.width, usable.h / screen.height) * 4) / 4;
            windowScale = std::max(1.0, std::min(windowScale, fits));
        }
        if (windowScale != 1) {
            w = static_cast<int>(std::lround(screen.width * windowScale));
            h = static_cast<int>(std::lround(screen.height * windowScale));
            SDL_SetWindowSize(window, w, h);
            SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                                  SDL_WINDOWPOS_CENTERED_DISPLAY(display));
        }
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) {
        failure = {std::string("cannot draw in the window: ") + SDL_GetError(), false};
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    int ww = w, wh = h, pw = surface->w;
    SDL_GetWindowSize(window, &ww, &wh);
    double density = static_cast<double>(pw) / std::max(ww, 1);
    // Where the system already gives a window more pixels than coordinates, it has scaled it for the
    // display: the density is not counted twice.
    if (!settings.scale && !settings.fullscreen && density > 1.01 && windowScale > 1) {
        SDL_SetWindowSize(window, static_cast<int>(screen.width), static_cast<int>(screen.height));
        windowScale = 1;
    }
    double drawScale = windowScale * density;
    if (settings.fullscreen && !settings.scale) {
        // Drawn at the size it is shown, so the display's pixels are the framebuffer's.
        SDL_Rect bounds{0, 0, 0, 0};
        int display = std::max(0, SDL_GetWindowDisplayIndex(window));
        if (SDL_GetDisplayBounds(display, &bounds) == 0 && bounds.w > 0 && bounds.h > 0)
            drawScale = Letterbox::fit(screen, static_cast<int>(std::lround(bounds.w * density)),
                                       static_cast<int>(std::lround(bounds.h * density)))
                            .scale;
    }
    return std::unique_ptr<WindowHost>(new WindowHost(window, screen, std::max(1.0, drawScale)));
}

WindowHost::WindowHost(SDL_Window* window, Size screen, double scale)
    : window_(window), presenter_(window, screen), screen_(screen), scale_(scale), wakeEvent_(SDL_RegisterEvents(1)) {
    if (wakeEvent_ == static_cast<Uint32>(-1)) wakeEvent_ = SDL_USEREVENT;
    // SDL starts with text input on; the system's keyboard and input method run only while a view
    // takes the keyboard (syncTextInput).
    SDL_StopTextInput();
}

WindowHost::~WindowHost() {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowHost::setIcon(cairo_surface_t* picture) {
    if (!picture || cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) return;
    cairo_surface_flush(picture);
    int w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
    bool alpha = cairo_image_surface_get_format(picture) == CAIRO_FORMAT_ARGB32;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    const unsigned char* data = cairo_image_surface_get_data(picture);
    int stride = cairo_image_surface_get_stride(picture);
    for (int y = 0; y < h; ++y) {
        auto* from = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        auto* to = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(icon->pixels) + y * icon->pitch);
        for (int x = 0; x < w; ++x) {
            // SDL takes straight alpha; cairo keeps it premultiplied.
            std::uint32_t p = from[x];
            std::uint32_t a = alpha ? p >> 24 : 255;
            auto straight = [a](std::uint32_t c) {
                return a ? std::min<std::uint32_t>(255, (c * 255 + a / 2) / a) : 0;
            };
            to[x] = a << 24 | straight((p >> 16) & 255) << 16 | straight((p >> 8) & 255) << 8 | straight(p & 255);
        }
    }
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

double WindowHost::pixelDensity() const {
    int w = 1, h = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(window_, &w, &h);
    presenter_.outputSize(pw, ph);
    return static_cast<double>(pw) / std::max(w, 1);
}

Letterbox WindowHost::letterbox() const { return presenter_.letterbox(); }

Point WindowHost::toPoints(double x, double y) const {
    double density = pixelDensity();
    return letterbox().toPoints(x * density, y * density);
}

void WindowHost::show(Application& app) {
    render(app);
    ++framesShown_;
}

void WindowHost::render(Application& app) {
    FrameDamage damage = app.compositor().takeDamage();
    auto fingers = fingers_.fingers();
    if (fingers.size() == 2)
        presenter_.show(app.compositor().framebuffer(), damage, fingers);
    else
        presenter_.show(app.compositor().framebuffer(), damage);
    fingersMoved_ = false;
}

void WindowHost::apply(Application& app, const std::vector<FingerEvent>& events) {
    for (const auto& e : events) {
        switch (e.phase) {
            case FingerEvent::Phase::Down: app.touchDown(e.id, e.location, eventTime_); break;
            case FingerEvent::Phase::Move: app.touchMove(e.id, e.location, eventTime_); break;
            case FingerEvent::Phase::Up: app.touchUp(e.id, e.location, eventTime_); break;
        }
    }
    // The rings follow the fingers even when the app draws nothing new.
    bool pinchChanged = std::any_of(events.begin(), events.end(),
                                    [](const FingerEvent& e) { return e.id == MouseFingers::kMirrorFinger; });
    if (pinchChanged) fingersMoved_ = true;
}

void WindowHost::touch(Application& app, const SDL_TouchFingerEvent& f) {
    // Fingers come in the window's own fractions, 0 to 1 across and down.
    if (f.touchId == SDL_MOUSE_TOUCHID) return;
    int w = 1, h = 1;
    presenter_.outputSize(w, h);
    Point p = letterbox().toPoints(f.x * w, f.y * h);
    std::optional<FingerEvent> event;
    if (f.type == SDL_FINGERDOWN)
        event = touches_.down(f.touchId, f.fingerId, p);
    else if (f.type == SDL_FINGERMOTION)
        event = touches_.move(f.touchId, f.fingerId, p);
    else
        event = touches_.up(f.touchId, f.fingerId, p);
    if (event) apply(app, {*event});
}

void WindowHost::handle(Application& app, const SDL_Event& e, bool& quit) {
    // What SDL makes up from touches came as fingers already.
    bool fromTouch = (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP)
                         ? e.button.which == SDL_TOUCH_MOUSEID
                     : e.type == SDL_MOUSEMOTION ? e.motion.which == SDL_TOUCH_MOUSEID
                     : e.type == SDL_MOUSEWHEEL  ? e.wheel.which == SDL_TOUCH_MOUSEID
                                                 : false;
    if (fromTouch) return;
    // An event may have waited in the queue while the app was busy (a pause blocks the loop): its
    // fingers were there when it was made, which is what a finger's speed is measured by.
    Uint32 age = SDL_GetTicks() - e.common.timestamp;
    eventTime_ = app.clock().now() - (age <= kLongestQueueWaitMs ? age / 1000.0 : 0);
    switch (e.type) {
        case SDL_QUIT: quit = true; break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: touch(app, e.tfinger); break;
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
            if (isQuit(e.key.keysym))
                quit = true;
            else if (isPaste(e.key.keysym))
                app.pressKey(Key::Paste);
            else if (auto key = keyFor(e.key.keysym))
                app.pressKey(*key);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit = true;
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                presenter_.invalidate();
                show(app);
            }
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
    Letterbox box = letterbox();
    double density = pixelDensity();
    double left = box.pixelX(field->x) / density, top = box.pixelY(field->y) / density;
    double across = field->width * box.scale / density, down = field->height * box.scale / density;
    SDL_Rect r{static_cast<int>(std::floor(left)), static_cast<int>(std::floor(top)),
               static_cast<int>(std::ceil(across)), static_cast<int>(std::ceil(down))};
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
        if (fingersMoved_) render(app);
    }
    app.runLoop().setWakeHook(nullptr);
    return 0;
}

}  // namespace zv
