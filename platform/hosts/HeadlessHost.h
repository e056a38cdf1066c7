#pragma once
// Runs the app without a window: a script drives it on a virtual clock, screenshots go to PNG files.
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Geometry.h"

#include "platform/hosts/Script.h"

namespace zv {

class Application;

class HeadlessHost {
public:
    // `program` names the program in messages on `err`.
    HeadlessHost(Application& app, std::filesystem::path shots, std::ostream& out, std::ostream& err,
                 std::string program);
    // Exit status: 0 when the whole script ran, 2 at the first bad line.
    int run(const ParsedScript& script);

private:
    bool runCommand(const ScriptCommand& command);
    void advanceBy(double seconds);
    void touchPath(const std::vector<std::pair<int, Point>>& from, const std::vector<std::pair<int, Point>>& to,
                   double seconds);
    bool fail(int line, const std::string& message);

    Application& app_;
    std::filesystem::path shots_;
    std::ostream& out_;
    std::ostream& err_;
    std::string program_;
};

// One line a view, indented by depth: kind, name, frame, alpha, interaction, content.
void dumpViewTree(const class View& root, std::ostream& out);

}  // namespace zv
