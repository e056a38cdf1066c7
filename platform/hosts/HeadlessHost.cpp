/*
 * Drives the app from script commands and turns the outcome into an exit status. Both run
 * overloads feed one loop, which takes a command, carries it out through the app's touch, key,
 * clock and picker calls, presents, and checks that the log and the output stream still work. A
 * failure prints its message and leaves its status in status_, which the loop returns at once. The
 * script's own error is reported after the commands before it have run. The rest of the code
 * writes the view tree as text.
 */
#include "platform/hosts/HeadlessHost.h"

#include <cairo.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/app/Application.h"
#include "platform/core/Printable.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageEncoder.h"
#include "platform/picker/ImagePicker.h"
#include "platform/ui/TextInput.h"

namespace zv {
namespace {

constexpr double kStep = 1.0 / 60;
// Half the distance between a pinch's fingers at its start, in points: they begin 100 apart.
constexpr double kPinchHalfSpan = 50;

std::string number(double v) {
    // A quarter turn's cosine is not quite 0: no "-2.8e-14" for a view at the screen's edge.
    if (std::abs(v) < 1e-9) v = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Writes a view before its subviews, each level two spaces deeper. A hidden view is marked but
// still listed, and so are its subviews.
void dumpView(const View& view, int depth, std::ostream& out) {
    Rect f = view.frame();
    std::string line(depth * 2, ' ');
    line += view.kind();
    if (!view.name().empty()) line += " " + view.name();
    line += " (" + number(f.x) + ", " + number(f.y) + ", " + number(f.width) + ", " + number(f.height) + ")";
    line += " alpha=" + number(view.alpha());
    line += view.userInteractionEnabled() ? " touch=on" : " touch=off";
    if (view.hidden()) line += " hidden";
    // With a = 0 and b = 2 the line gets rotation=90 and scale=2. Both come from a and b alone, so
    // a transform that only moves the view adds nothing here.
    if (const Transform& t = view.transform(); !t.isIdentity()) {
        double degrees = std::atan2(t.b, t.a) * 180 / M_PI;
        double scale = std::hypot(t.a, t.b);
        if (std::abs(degrees) > 1e-9) line += " rotation=" + number(degrees);
        if (std::abs(scale - 1) > 1e-9) line += " scale=" + number(scale);
    }
    std::string content = view.describeContent();
    if (!content.empty()) line += " " + content;
    if (const auto& pattern = view.backgroundColor().pattern)
        line += " background=" + (pattern->name().empty() ? std::string("picture") : pattern->name());
    out << printable(line) << '\n';
    for (const auto& child : view.subviews()) dumpView(*child, depth + 1, out);
}

}  // namespace

// The flush brings a write error out in the stream's state, where outputFailed looks for it after
// the command.
void dumpViewTree(const View& root, std::ostream& out) {
    dumpView(root, 0, out);
    out.flush();
}

// The app and both streams are held by reference, so they must outlive the host.
HeadlessHost::HeadlessHost(Application& app, std::filesystem::path shots, std::ostream& out, std::ostream& err,
                           std::string program)
    : app_(app), shots_(std::move(shots)), out_(out), err_(err), program_(std::move(program)) {
    // Runs repeat exactly: each step sees every post of finite background work.
    app_.runLoop().setWaitsForWork(true);
}

int HeadlessHost::run(const ParsedScript& script) {
    size_t at = 0;
    return runAll([&]() -> std::optional<ScriptCommand> {
        if (at == script.commands.size()) return std::nullopt;
        return script.commands[at++];
    }, script.error);
}

int HeadlessHost::run(ScriptStream& script) {
    return runAll([&] { return script.next(); }, script.error());
}

// Presents once before the first command and again after each one that succeeds. The output is
// checked every time, so a run stops at the command whose log or dump was lost instead of at the
// script's end.
int HeadlessHost::runAll(const std::function<std::optional<ScriptCommand>()>& next,
                         const std::optional<ScriptError>& error) {
    app_.present();
    if (outputFailed()) return status_;
    while (auto command = next()) {
        if (!runCommand(*command)) return status_;
        app_.present();
        if (outputFailed()) return status_;
    }
    if (error) {
        fail(error->line, error->message);
        return status_;
    }
    return 0;
}

// Meant for when the app has no keyboard target: a first responder under an alert means that the
// alert is what keeps the keys away.
std::string HeadlessHost::noKeyboardTarget() {
    if (app_.window().firstResponder() && app_.window().alertShowing()) return "an alert holds the keyboard";
    return "no text field has the keyboard focus";
}

// The result is always false, so that runCommand can report a problem and end the run in one
// return statement.
bool HeadlessHost::fail(int line, const std::string& message, int status) {
    err_ << program_ << ": script line " << line << ": " << printable(message) << std::endl;
    status_ = status;
    return false;
}

// A run whose log is lost is not a run that passed: a test reading the log would judge a part of it.
bool HeadlessHost::outputFailed() {
    std::string what;
    if (app_.log().failed())
        what = "cannot write the event log: " + app_.log().failure();
    else if (!out_)
        what = "cannot write the view dump to the output";
    else
        return false;
    err_ << program_ << ": " << printable(what) << std::endl;
    status_ = kWriteFailed;
    return true;
}

// Capped at the clock's end, since the fractional steps of a drag that finishes right there may
// add up to slightly more.
void HeadlessHost::advanceBy(double seconds) { app_.advanceTo(std::min(app_.clock().now() + seconds, kClockEnd)); }

// Moves the fingers together in straight lines, the clock advancing before each move. The two
// lists must be equally long and name the same fingers in the same order, because they are paired
// by index.
void HeadlessHost::touchPath(const std::vector<std::pair<int, Point>>& from,
                             const std::vector<std::pair<int, Point>>& to, double seconds) {
    for (const auto& [id, p] : from) app_.touchDown(id, p);
    app_.present();
    // Half a second gives 30 steps; 0.04 seconds give 2.4, rounded to 2 steps of 0.02 each. A
    // duration of 0 still gets one step, so the fingers reach their ends and nothing is divided by
    // zero.
    int steps = std::max(1, static_cast<int>(std::lround(seconds / kStep)));
    // Counting from 1 makes t exactly 1 in the last step, so the last move lands on the end point
    // before the finger lifts there.
    for (int k = 1; k <= steps; ++k) {
        advanceBy(seconds / steps);
        double t = static_cast<double>(k) / steps;
        for (size_t i = 0; i < from.size(); ++i) {
            Point a = from[i].second, b = to[i].second;
            app_.touchMove(from[i].first, {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
        app_.present();
    }
    for (const auto& [id, p] : to) app_.touchUp(id, p);
}

// Returns false only through fail, which has then set status_.
bool HeadlessHost::runCommand(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    const auto& n = c.numbers;
    // Each line is bounded; this bounds the run: the clock stops at its end, and a line that would
    // need time beyond it cannot do what it says.
    const double needs = c.kind == K::Wait ? n[0] : c.kind == K::Drag ? n[4] : c.kind == K::Pinch ? n[3] : 0;
    // Checked before anything is touched, so a drag or pinch that is too long is refused whole
    // instead of stopping halfway with its fingers down.
    if (needs > 0 && app_.clock().now() + needs > kClockEnd)
        return fail(c.line, "the clock would run past its end at " + EventLog::seconds(kClockEnd) + " seconds");
    switch (c.kind) {
        case K::Tap:
            // The clock stands still during a tap, but the present in between lets the pressed
            // state be drawn.
            app_.touchDown(0, {n[0], n[1]});
            app_.present();
            app_.touchUp(0, {n[0], n[1]});
            return true;
        // Down, Move and Up share finger 0 and leave it as it is between commands, so a script can
        // hold it through a wait or a shot.
        case K::Down: app_.touchDown(0, {n[0], n[1]}); return true;
        case K::Move: app_.touchMove(0, {n[0], n[1]}); return true;
        case K::Up: app_.touchUp(0, {n[0], n[1]}); return true;
        case K::Drag: touchPath({{0, {n[0], n[1]}}}, {{0, {n[2], n[3]}}}, n[4]); return true;
        case K::Pinch: {
            double x = n[0], y = n[1], scale = n[2], d = kPinchHalfSpan;
            // At x = 100 with a scale of 2 the fingers start at 50 and 150 and end at 0 and 200.
            // Their ids differ from the 0 of the other touches.
            touchPath({{1, {x - d, y}}, {2, {x + d, y}}}, {{1, {x - d * scale, y}}, {2, {x + d * scale, y}}}, n[3]);
            return true;
        }
        case K::Type:
            if (!app_.hasKeyboardTarget()) return fail(c.line, noKeyboardTarget());
            app_.typeText(c.text);
            return true;
        case K::Key: {
            Key key;
            // The name is checked before the focus, so a misspelt key is reported as such even
            // when no field is focused.
            if (!keyNamed(c.text, key)) return fail(c.line, "unknown key '" + c.text + "'");
            if (!app_.hasKeyboardTarget()) return fail(c.line, noKeyboardTarget());
            app_.pressKey(key);
            return true;
        }
        case K::Wait: advanceBy(n[0]); return true;
        case K::Location: app_.location().inject({n[0], n[1]}); return true;
        case K::Pick:
        case K::CancelPicker: {
            // As the visitor would on the picker's own controls, whatever lies over them.
            ImagePicker* picker = ImagePicker::onScreen(app_.window());
            if (!picker) return fail(c.line, "no image picker is showing");
            // The picker is called directly and not through touches, so an alert lying over it has
            // to be ruled out here.
            if (app_.window().alertShowing()) return fail(c.line, "an alert covers the image picker");
            std::string error;
            if (c.kind == K::CancelPicker)
                picker->cancel();
            else if (!picker->pickFile(c.text, error))
                return fail(c.line, error);
            app_.commit();
            return true;
        }
        case K::Shot: {
            app_.present();
            std::error_code ec;
            // A folder that already exists is no error, so every shot can ask for it.
            std::filesystem::create_directories(shots_, ec);
            if (ec)
                return fail(c.line, "cannot make the shots folder " + shots_.string() + ": " + ec.message(),
                            kWriteFailed);
            auto path = shots_ / c.text;
            // The encoder says only that it failed; errno, set by the failed call, says why.
            errno = 0;
            if (!writePng(app_.compositor().framebuffer(), path)) {
                const std::string why = errno != 0 ? std::strerror(errno) : "the picture could not be encoded";
                return fail(c.line, "cannot write the screenshot " + path.string() + ": " + why, kWriteFailed);
            }
            // Logged only once the picture is written, so an entry stands for a finished
            // screenshot.
            app_.log().write("shot", path.string());
            return true;
        }
        case K::Dump: dumpViewTree(app_.window(), out_); return true;
    }
    return true;
}

}  // namespace zv
