#pragma once
// The platform object: every service the app reaches, and the one loop's bookkeeping.
// A host builds it with the services it wants and drives it.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/app/ApplicationDelegate.h"
#include "platform/app/UrlOpener.h"
#include "platform/core/Clock.h"
#include "platform/core/EventLog.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WorkerThread.h"
#include "platform/graphics/PictureBundle.h"
#include "platform/location/LocationService.h"
#include "platform/media/CameraDevice.h"
#include "platform/render/Compositor.h"
#include "platform/sound/SoundOutput.h"
#include "platform/ui/AnimationBlocks.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/ViewHost.h"
#include "platform/ui/Window.h"

namespace zv {

struct MapServices;
class TileLibrary;

enum class ImageSource { PhotoLibrary = 0, Camera = 1 };

struct PlatformServices {
    std::unique_ptr<Clock> clock;
    std::ostream* logStream = nullptr;
    std::filesystem::path bundle;
    std::filesystem::path documents;
    // The photo library's folder; a folder that is missing or empty offers no pictures.
    std::filesystem::path photos;
    double scale = 2;
    // The phone's screen in points; the window takes this size and everything else reads the window.
    Size screen{320, 480};
    std::unique_ptr<SoundOutput> sound;
    std::unique_ptr<UrlOpener> opener;  // nullptr: links are logged only
    std::filesystem::path tiles;        // the map tile sets; empty: maps show their grid
    // Opens the camera once the loop and log exist; nothing, or a factory that opens none: no camera.
    std::function<std::unique_ptr<CameraDevice>(RunLoop&, EventLog&)> camera;
    // Makes the positioning source once the loop, clock and log exist; nothing: no positioning.
    std::function<std::unique_ptr<LocationSource>(RunLoop&, const Clock&, EventLog&)> locationSource;
    std::unique_ptr<Clipboard> clipboard;  // nullptr: an empty clipboard in memory
};

class Application final : public ViewHost {
public:
    explicit Application(PlatformServices services);
    ~Application() override;

    Clock& clock() { return *clock_; }
    EventLog& log() override { return log_; }
    PictureBundle& bundle() { return bundle_; }
    DocumentsFolder& documents() { return documents_; }
    const std::filesystem::path& photosFolder() const { return photos_; }
    LocationService& location() { return *location_; }
    AnimationBlocks& animations() { return blocks_; }
    Compositor& compositor() { return compositor_; }
    Window& window() { return *window_; }
    Clipboard& clipboard() { return *clipboard_; }
    double scale() const { return compositor_.scale(); }
    // The map tiles, shared by every map view.
    const std::shared_ptr<TileLibrary>& mapTiles() { return tiles_; }
    // What a map view is made with: the tiles and the positioning (platform/map/MapServices.h, which
    // only the screens that show a map include).
    MapServices maps();

    // A sound file by path; plays at once and overlaps others; a missing one is logged and stays silent.
    void playSound(const std::string& path);
    // Blocks the main thread.
    void sleepFor(double seconds);
    // The wall-clock date now, in seconds since 1970 (UTC): the date at start plus the platform
    // clock, so a virtual clock's waits move the date too.
    double currentDate() const { return dateAtStart_ + clock_->now(); }
    // A camera source exactly when a camera opened at start.
    bool isSourceTypeAvailable(ImageSource source) const;
    CameraDevice* camera() const { return camera_.get(); }

    // Start-up: window, delegate, first commit.
    void launch(std::shared_ptr<ApplicationDelegate> delegate);

    // Input; each runs its handlers to the end, then commits. Touches go through the window's router.
    // `time` is when the finger was there, on the platform clock: a window host passes the system's
    // time of the event, which may have waited in its queue; by default, now.
    void touchDown(int id, Point location, std::optional<double> time = std::nullopt);
    void touchMove(int id, Point location, std::optional<double> time = std::nullopt);
    void touchUp(int id, Point location, std::optional<double> time = std::nullopt);
    // A mouse wheel at a point goes to the deepest view there that scrolls.
    void scrollWheel(Point location, double points);
    // Keys go to the window's focused view (its first responder) unless an alert is up; with no
    // such view they are dropped. Paste types the clipboard's text; copy and cut put the selection there.
    void typeText(std::string_view text);
    void pressKey(Key key);
    // An input method's composition in progress (see TextInputClient::setMarkedText).
    void setMarkedText(std::string_view text, int cursor);
    bool hasKeyboardTarget() const { return window_->keyboardTarget() != nullptr; }
    // Where the view that takes the keyboard lies, in window points; nothing when none does.
    // A window host runs the system's text input (and its input method) only while there is one.
    std::optional<Rect> textInputRect() const;
    // The one step of the loop that every host, test and benchmark takes. It takes what other threads
    // posted (in post order, to run first), then lets the clock move on to `time`: each timer runs at its
    // own due time, in order, followed by a commit, after a frame of the look at that time (so a
    // transition it adds starts from what was on screen); a last frame shows the state at `time`.
    // Frames that only animate in between are left to the host: a window host steps at its display's
    // rate. `frameShown` runs after each presented frame. A real clock sleeps until a `time` still to
    // come, so a window host passes its clock's now.
    void advanceTo(double time, const std::function<void()>& frameShown = {});
    // Ends an iteration: starts the transitions and animations it set up, then runs what waited for it.
    void commit();
    // Runs `callback` once, right after the current iteration's commit, when the transitions added
    // in this iteration have started (so a caller can learn when they end). Controllers taken off a
    // stack are also let go here, once the action that took them off has returned.
    void whenCommitted(std::function<void()> callback) { committed_.push_back(std::move(callback)); }
    // Draws a frame if something changed or animates; true when it drew.
    bool present();

    // ViewHost
    void viewNeedsDisplay(View& view) override { compositor_.setNeedsDisplay(view); }
    bool animationBlockOpen() const override { return blocks_.open(); }
    void viewWillAnimate(View& view) override { blocks_.viewWillAnimate(view); }
    double now() const override { return clock_->now(); }
    RunLoop& runLoop() override { return runLoop_; }
    void openUrl(const std::string& url) override;
    EventLog& eventLog() override { return log_; }
    void runOffLoop(std::function<RunLoop::Callback()> job) override { viewWork_.submit(std::move(job)); }

private:
    // Runs the callbacks due by now, each followed by a commit.
    void runDueTimers();
    Touch stamped(int id, Point location, std::optional<double> time) const {
        double now = clock_->now();
        return {id, location, time ? std::min(*time, now) : now};
    }

    std::unique_ptr<Clock> clock_;
    EventLog log_;
    RunLoop runLoop_;
    PictureBundle bundle_;
    DocumentsFolder documents_;
    std::filesystem::path photos_;
    double dateAtStart_;
    AnimationBlocks blocks_;
    Compositor compositor_;
    std::unique_ptr<SoundOutput> sound_;
    std::unique_ptr<UrlOpener> opener_;
    std::unique_ptr<Clipboard> clipboard_;
    std::unique_ptr<CameraDevice> camera_;
    // After the loop and the log: its reader threads post to the one and write to the other.
    std::unique_ptr<LocationService> location_;
    std::shared_ptr<TileLibrary> tiles_;  // after the loop and log it uses, before the views that use it
    WorkerThread viewWork_{runLoop_};     // likewise: views that go first cancel what they asked of it
    std::shared_ptr<Window> window_;
    std::shared_ptr<ApplicationDelegate> delegate_;
    std::vector<std::function<void()>> committed_;
};

}  // namespace zv
