#pragma once
// The platform object: every service the app reaches, and the one loop's bookkeeping.
// A host builds it with the services it wants and drives it.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/animation/AnimationBlocks.h"
#include "platform/app/ApplicationDelegate.h"
#include "platform/app/UrlOpener.h"
#include "platform/core/Bundle.h"
#include "platform/core/Clock.h"
#include "platform/core/EventLog.h"
#include "platform/core/RunLoop.h"
#include "platform/map/TileLibrary.h"
#include "platform/render/Compositor.h"
#include "platform/sound/SoundOutput.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/ViewHost.h"
#include "platform/ui/Window.h"

namespace zv {

enum class ImageSource { PhotoLibrary = 0, Camera = 1 };

struct PlatformServices {
    std::unique_ptr<Clock> clock;
    std::ostream* logStream = nullptr;
    std::filesystem::path bundle;
    std::filesystem::path documents;
    double scale = 2;
    std::unique_ptr<SoundOutput> sound;
    std::unique_ptr<UrlOpener> opener;  // nullptr: links are logged only
    std::filesystem::path tiles;        // the map tile sets; empty: maps show their grid
    bool cameraAvailable = false;
};

class Application final : public ViewHost {
public:
    explicit Application(PlatformServices services);
    ~Application() override;

    Clock& clock() { return *clock_; }
    EventLog& log() { return log_; }
    Bundle& bundle() { return bundle_; }
    DocumentsFolder& documents() { return documents_; }
    AnimationBlocks& animations() { return blocks_; }
    Compositor& compositor() { return compositor_; }
    Window& window() { return *window_; }
    double scale() const { return compositor_.scale(); }
    // The map tiles, shared by every map view.
    const std::shared_ptr<TileLibrary>& mapTiles() { return tiles_; }

    // A sound file by path; plays at once and overlaps others; a missing one is logged and stays silent.
    void playSound(const std::string& path);
    // Blocks the main thread.
    void sleepFor(double seconds);
    bool isSourceTypeAvailable(ImageSource source) const;

    // Start-up: window, delegate, first commit.
    void launch(std::shared_ptr<ApplicationDelegate> delegate);

    // Input; each runs its handlers to the end, then commits.
    void touchDown(int id, Point location);
    void touchMove(int id, Point location);
    void touchUp(int id, Point location);
    // A mouse wheel at a point goes to the deepest view there that scrolls.
    void scrollWheel(Point location, double points);
    void typeText(std::string_view text);
    void pressKey(Key key);
    // The view that takes the keyboard; nullptr for none.
    void setTextFocus(std::weak_ptr<TextInputClient> client) { focus_ = std::move(client); }
    std::shared_ptr<TextInputClient> textFocus() const { return focus_.lock(); }
    // The one step of the loop that every host, test and benchmark takes. It takes what other threads
    // posted (in post order, to run first), then lets the clock move on to `time`: each timer runs at its
    // own due time, in order, followed by a commit, and a frame is presented after each change and at each
    // frame time an animation asks for, as a display would; `frameShown` runs after each presented frame.
    // A real clock sleeps until a `time` still to come, so a window host passes its clock's now.
    void advanceTo(double time, const std::function<void()>& frameShown = {});
    // Ends an iteration: starts the transitions and animations it set up.
    void commit();
    // Draws a frame if something changed or animates; true when it drew.
    bool present();

    // ViewHost
    void viewNeedsDisplay(View&) override { compositor_.setNeedsDisplay(); }
    bool animationBlockOpen() const override { return blocks_.open(); }
    void viewWillAnimate(View& view) override { blocks_.viewWillAnimate(view); }
    double now() const override { return clock_->now(); }
    RunLoop& runLoop() override { return runLoop_; }
    void openUrl(const std::string& url) override;

private:
    // Runs the callbacks due by now, each followed by a commit.
    void runDueTimers();

    std::unique_ptr<Clock> clock_;
    EventLog log_;
    RunLoop runLoop_;
    Bundle bundle_;
    DocumentsFolder documents_;
    AnimationBlocks blocks_;
    Compositor compositor_;
    std::unique_ptr<SoundOutput> sound_;
    std::unique_ptr<UrlOpener> opener_;
    std::shared_ptr<TileLibrary> tiles_;  // after the loop and log it uses, before the views that use it
    bool cameraAvailable_;
    std::shared_ptr<Window> window_;
    std::shared_ptr<ApplicationDelegate> delegate_;
    // A touch belongs to the view it went down on until it lifts, or until an enclosing view that
    // watches it (a scroll view) claims it.
    struct TouchRoute {
        std::weak_ptr<View> owner;
        std::vector<std::weak_ptr<View>> watchers;  // innermost first; empty once claimed
        Touch last;
    };
    Touch stamped(int id, Point location) const { return {id, location, clock_->now()}; }
    void settleClaims();
    std::map<int, TouchRoute> touches_;
    std::weak_ptr<TextInputClient> focus_;
};

}  // namespace zv
