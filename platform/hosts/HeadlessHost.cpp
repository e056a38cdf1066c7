#include "platform/hosts/HeadlessHost.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <system_error>

#include "platform/app/Application.h"
#include "platform/ui/TextInput.h"

namespace zv {
namespace {

constexpr double kStep = 1.0 / 60;
constexpr double kPinchHalfSpan = 50;

std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

void dumpView(const View& view, int depth, std::ostream& out) {
    Rect f = view.frame();
    std::string line(depth * 2, ' ');
    line += view.kind();
    if (!view.name().empty()) line += " " + view.name();
    line += " (" + number(f.x) + ", " + number(f.y) + ", " + number(f.width) + ", " + number(f.height) + ")";
    line += " alpha=" + number(view.alpha());
    line += view.userInteractionEnabled() ? " touch=on" : " touch=off";
    if (view.hidden()) line += " hidden";
    if (!view.transform().isIdentity()) {
        line += " rotation=" + number(std::atan2(view.transform().b, view.transform().a) * 180 / M_PI);
    }
    std::string content = view.describeContent();
    if (!content.empty()) line += " " + content;
    out << line << '\n';
    for (const auto& child : view.subviews()) dumpView(*child, depth + 1, out);
}

}  // namespace

void dumpViewTree(const View& root, std::ostream& out) {
    dumpView(root, 0, out);
    out.flush();
}

HeadlessHost::HeadlessHost(Application& app, std::filesystem::path shots, std::ostream& out, std::ostream& err)
    : app_(app), shots_(std::move(shots)), out_(out), err_(err) {
    // Work off the loop (tile decoding) finishes before each step takes its posts.
    app_.runLoop().setSettlesForeignWork(true);
}

int HeadlessHost::run(const ParsedScript& script) {
    app_.present();
    for (const auto& command : script.commands) {
        if (!runCommand(command)) return 2;
        app_.present();
    }
    if (script.error) {
        fail(script.error->line, script.error->message);
        return 2;
    }
    return 0;
}

bool HeadlessHost::fail(int line, const std::string& message) {
    err_ << "zarvello: script line " << line << ": " << message << std::endl;
    return false;
}

void HeadlessHost::advanceBy(double seconds) { app_.advanceTo(app_.clock().now() + seconds); }

void HeadlessHost::touchPath(const std::vector<std::pair<int, Point>>& from,
                             const std::vector<std::pair<int, Point>>& to, double seconds) {
    for (const auto& [id, p] : from) app_.touchDown(id, p);
    app_.present();
    int steps = std::max(1, static_cast<int>(std::lround(seconds / kStep)));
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

bool HeadlessHost::runCommand(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    const auto& n = c.numbers;
    switch (c.kind) {
        case K::Tap:
            app_.touchDown(0, {n[0], n[1]});
            app_.present();
            app_.touchUp(0, {n[0], n[1]});
            return true;
        case K::Down: app_.touchDown(0, {n[0], n[1]}); return true;
        case K::Move: app_.touchMove(0, {n[0], n[1]}); return true;
        case K::Up: app_.touchUp(0, {n[0], n[1]}); return true;
        case K::Drag: touchPath({{0, {n[0], n[1]}}}, {{0, {n[2], n[3]}}}, n[4]); return true;
        case K::Pinch: {
            double x = n[0], y = n[1], scale = n[2], d = kPinchHalfSpan;
            touchPath({{1, {x - d, y}}, {2, {x + d, y}}}, {{1, {x - d * scale, y}}, {2, {x + d * scale, y}}}, n[3]);
            return true;
        }
        case K::Type:
            if (!app_.textFocus()) return fail(c.line, "no text field has the keyboard focus");
            app_.typeText(c.text);
            return true;
        case K::Key: {
            Key key;
            if (!keyNamed(c.text, key)) return fail(c.line, "unknown key '" + c.text + "'");
            if (!app_.textFocus()) return fail(c.line, "no text field has the keyboard focus");
            app_.pressKey(key);
            return true;
        }
        case K::Wait: advanceBy(n[0]); return true;
        case K::Location: return fail(c.line, "no location service is running");
        case K::Pick:
        case K::CancelPicker: return fail(c.line, "no image picker is showing");
        case K::Shot: {
            app_.present();
            std::error_code ec;
            std::filesystem::create_directories(shots_, ec);
            auto path = shots_ / c.text;
            if (cairo_surface_write_to_png(app_.compositor().framebuffer(), path.c_str()) != CAIRO_STATUS_SUCCESS)
                return fail(c.line, "cannot write " + path.string());
            app_.log().write("shot", path.string());
            return true;
        }
        case K::Dump: dumpViewTree(app_.window(), out_); return true;
    }
    return true;
}

}  // namespace zv
