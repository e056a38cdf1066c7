#pragma once
// Runs the app without a window: a script drives it on a virtual clock, screenshots go to PNG files.
#include <filesystem>
#include <ostream>
#include <utility>
#include <vector>

#include "platform/core/Geometry.h"

#include "platform/hosts/Script.h"

namespace zv {

class Application;

class HeadlessHost {
public:
    // What the clipboard holds in a headless run, so a script's "key Paste" has text (with a line
    // break) to paste.
    static constexpr const char* kClipboardText = "Pasted text\nsecond line";

    HeadlessHost(Application& app, std::filesystem::path shots, std::ostream& out, std::ostream& err);
    // Exit status: 0 when the whole script ran, 2 at the first bad line.
    int run(const ParsedScript& script);

private:
    bool runCommand(const ScriptCommand& command);
    void advanceBy(double seconds);
    void touchPath(const std::vector<std::pair<int, Point>>& from, const std::vector<std::pair<int, Point>>& to,
                   double seconds);
    bool fail(int line, const std::string& message);
    std::string noKeyboardTarget();

    Application& app_;
    std::filesystem::path shots_;
    std::ostream& out_;
    std::ostream& err_;
};

// One line a view, indented by depth: kind, name, frame, alpha, interaction, content.
void dumpViewTree(const class View& root, std::ostream& out);

}  // namespace zv
