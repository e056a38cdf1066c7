#include "platform/app/Application.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/core/LinkDetector.h"
#include "platform/map/MapServices.h"
#include "platform/map/TileLibrary.h"

namespace zv {

Application::Application(PlatformServices services)
    : clock_(services.clock ? std::move(services.clock) : std::make_unique<VirtualClock>()),
      log_(*clock_, services.logStream),
      bundle_(services.bundle, services.scale, &log_),
      documents_(services.documents),
      photos_(services.photos),
      dateAtStart_(std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count() -
                   clock_->now()),
      compositor_(services.screen, services.scale),
      sound_(services.sound ? std::move(services.sound) : std::make_unique<SilentSoundOutput>()),
      opener_(std::move(services.opener)),
      clipboard_(services.clipboard ? std::move(services.clipboard) : std::make_unique<MemoryClipboard>()),
      camera_(services.camera ? services.camera(runLoop_, log_) : nullptr),
      location_(std::make_unique<LocationService>(
          services.locationSource ? services.locationSource(runLoop_, *clock_, log_) : nullptr, *clock_, log_)),
      tiles_(std::make_shared<TileLibrary>(services.tiles, runLoop_, log_)),
      window_(std::make_shared<Window>(Rect{0, 0, services.screen.width, services.screen.height})) {
    window_->setName("window");
    window_->setViewHost(this);
}

Application::~Application() {
    delegate_.reset();
    committed_.clear();
    window_->setViewHost(nullptr);
    // The worker's thread ends while the loop it posts to still exists.
    tiles_->stop();
}

void Application::playSound(const std::string& path) {
    std::filesystem::path p(path);
    std::string file = p.filename().string();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(p, ec)) {
        log_.write("sound", file + " missing");
        return;
    }
    log_.write("sound", file);
    sound_->play(p);
}

void Application::sleepFor(double seconds) {
    log_.write("sleep", EventLog::seconds(seconds));
    clock_->sleepFor(seconds);
}

bool Application::isSourceTypeAvailable(ImageSource source) const {
    return source == ImageSource::PhotoLibrary || camera_ != nullptr;
}

void Application::launch(std::shared_ptr<ApplicationDelegate> delegate) {
    delegate_ = std::move(delegate);
    delegate_->setWindow(window_);
    delegate_->applicationDidFinishLaunching(*this);
    commit();
}

void Application::touchDown(int id, Point location, std::optional<double> time) {
    window_->touches().down(stamped(id, location, time));
    commit();
}

void Application::touchMove(int id, Point location, std::optional<double> time) {
    window_->touches().move(stamped(id, location, time));
    commit();
}

void Application::touchUp(int id, Point location, std::optional<double> time) {
    window_->touches().up(stamped(id, location, time));
    commit();
}

void Application::scrollWheel(Point location, double points) {
    for (View* v = window_->hitTest(location); v; v = v->superview()) {
        if (v->scrollWheel(points)) break;
    }
    commit();
}

void Application::typeText(std::string_view text) {
    if (TextInputClient* client = window_->keyboardTarget()) client->insertText(text);
    commit();
}

void Application::pressKey(Key key) {
    if (TextInputClient* client = window_->keyboardTarget()) {
        if (key == Key::Paste) {
            if (auto text = clipboard_->text(); text && !text->empty()) client->insertText(*text);
        } else if (key == Key::Copy || key == Key::Cut) {
            // Nothing selected leaves the clipboard as it was.
            std::string taken = key == Key::Copy ? client->selectedText() : client->cutSelection();
            if (!taken.empty()) clipboard_->setText(taken);
        } else {
            client->pressKey(key);
        }
    }
    commit();
}

void Application::setMarkedText(std::string_view text, int cursor) {
    if (TextInputClient* client = window_->keyboardTarget()) client->setMarkedText(text, cursor);
    commit();
}

std::optional<Rect> Application::textInputRect() const {
    if (!window_->keyboardTarget()) return std::nullopt;
    View* focused = window_->firstResponder();
    return focused->convertToWindow(focused->bounds());
}

void Application::runDueTimers() {
    // Timers scheduled by a callback for the current time run in this same pass, after it.
    while (runLoop_.runOneDue(clock_->now())) commit();
}

void Application::advanceTo(double time, const std::function<void()>& frameShown) {
    // Taken once, at the start: a headless run sees posts at the same step however threads are timed.
    runLoop_.takeForeignPosts();
    auto presentFrame = [&] {
        if (present() && frameShown) frameShown();
    };
    // Each timer runs at its own time, after a frame of the look at that time: a transition it adds
    // starts from what was on screen then. Frames in between that only animate are not drawn here;
    // a display host asks for them itself, at its own frame rate, so a long wait costs nothing.
    while (auto due = runLoop_.nextDue()) {
        if (*due > time) break;
        clock_->advanceTo(*due);
        presentFrame();
        runDueTimers();
    }
    clock_->advanceTo(time);
    runDueTimers();
    presentFrame();
    // A loop that waits for work (the headless host's) counts work on other threads as taking no
    // time: what the step's frames asked for (tiles) shows in this same step. A few rounds cover a
    // chain (a tile set opening, then its tiles, then their ancestors).
    for (int round = 0; round < 8 && runLoop_.takeWorkResults(); ++round) {
        runDueTimers();
        presentFrame();
    }
}

void Application::commit() {
    compositor_.commit(*window_, blocks_.takeCommitted(), clock_->now(), log_);
    // A callback may wait for the next commit in turn; that one runs next time.
    auto waiting = std::exchange(committed_, {});
    for (auto& callback : waiting) callback();
}

MapServices Application::maps() { return {tiles_, location_.get()}; }

bool Application::present() { return compositor_.present(*window_, clock_->now()); }

void Application::openUrl(const std::string& url) {
    if (!isOpenableUrl(url)) {
        log_.log("not opening " + url);
        return;
    }
    log_.write("open", url);
    if (opener_) opener_->open(url);
}

}  // namespace zv
