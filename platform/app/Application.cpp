#include "platform/app/Application.h"

#include <system_error>

#include "platform/app/Screen.h"
#include "platform/core/LinkDetector.h"

namespace zv {

Application::Application(PlatformServices services)
    : clock_(services.clock ? std::move(services.clock) : std::make_unique<VirtualClock>()),
      log_(*clock_, services.logStream),
      bundle_(services.bundle, services.scale),
      documents_(services.documents),
      compositor_({kScreenWidth, kScreenHeight}, services.scale),
      sound_(services.sound ? std::move(services.sound) : std::make_unique<SilentSoundOutput>()),
      opener_(std::move(services.opener)),
      tiles_(std::make_shared<TileLibrary>(services.tiles, runLoop_, log_)),
      cameraAvailable_(services.cameraAvailable),
      window_(std::make_shared<Window>(Rect{0, 0, kScreenWidth, kScreenHeight})) {
    window_->setName("window");
    window_->setViewHost(this);
}

Application::~Application() {
    delegate_.reset();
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
    return source == ImageSource::PhotoLibrary || cameraAvailable_;
}

void Application::launch(std::shared_ptr<ApplicationDelegate> delegate) {
    delegate_ = std::move(delegate);
    delegate_->setWindow(window_);
    delegate_->applicationDidFinishLaunching(*this);
    commit();
}

void Application::touchDown(int id, Point location) {
    std::shared_ptr<View> target;
    if (View* hit = window_->hitTest(location)) target = hit->shared_from_this();
    touches_[id] = target;
    if (target) target->touchBegan({id, location});
    commit();
}

void Application::touchMove(int id, Point location) {
    auto found = touches_.find(id);
    if (found != touches_.end()) {
        if (auto target = found->second.lock()) target->touchMoved({id, location});
    }
    commit();
}

void Application::touchUp(int id, Point location) {
    auto found = touches_.find(id);
    if (found != touches_.end()) {
        auto target = found->second.lock();
        touches_.erase(found);
        if (target) target->touchEnded({id, location});
    }
    commit();
}

void Application::scrollWheel(Point location, double points) {
    for (View* v = window_->hitTest(location); v; v = v->superview()) {
        if (v->scrollWheel(points)) break;
    }
    commit();
}

void Application::typeText(std::string_view text) {
    if (auto client = focus_.lock()) client->insertText(text);
    commit();
}

void Application::pressKey(Key key) {
    if (auto client = focus_.lock()) client->pressKey(key);
    commit();
}

bool Application::runDueTimers() {
    runLoop_.takeForeignPosts();
    bool ran = false;
    while (runLoop_.runOneDue(clock_->now())) {
        ran = true;
        commit();
    }
    return ran;
}

void Application::commit() { compositor_.commit(*window_, blocks_.takeCommitted(), clock_->now(), log_); }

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
