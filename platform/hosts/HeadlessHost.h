#pragma once
// Runs the app without a window: a script drives it on a virtual clock, screenshots go to PNG files.
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Geometry.h"

#include "platform/hosts/Script.h"
#include "platform/hosts/ScriptStream.h"

namespace zv {

class Application;

class HeadlessHost {
public:
    // What the clipboard holds in a headless run, so a script's "key Paste" has text (with a line
    // break) to paste.
    static constexpr const char* kClipboardText = "Pasted text\nsecond line";

    // `program` names the program in messages on `err`.
    HeadlessHost(Application& app, std::filesystem::path shots, std::ostream& out, std::ostream& err,
                 std::string program);
    // Exit status: 0 when the whole script ran; 2 at the first bad line (one the parser refused, or one
    // the app cannot run, such as a wait past the clock's end); 1 as soon as the event log, the view
    // dump or a screenshot cannot be written. Every failure writes one line to `err` that says why.
    int run(const ParsedScript& script);
    // The same, a command at a time as the stream gives them (ScriptStream.h).
    int run(ScriptStream& script);

    static constexpr int kBadLine = 2;
    static constexpr int kWriteFailed = 1;

private:
    // Runs what `next` gives until it gives nothing; then `error`, if any, fails the run.
    int runAll(const std::function<std::optional<ScriptCommand>()>& next, const std::optional<ScriptError>& error);
    // False when the run must end; status_ then holds the exit status.
    bool runCommand(const ScriptCommand& command);
    bool outputFailed();
    void advanceBy(double seconds);
    void touchPath(const std::vector<std::pair<int, Point>>& from, const std::vector<std::pair<int, Point>>& to,
                   double seconds);
    bool fail(int line, const std::string& message, int status = kBadLine);
    std::string noKeyboardTarget();

    Application& app_;
    std::filesystem::path shots_;
    std::ostream& out_;
    std::ostream& err_;
    std::string program_;
    int status_ = 0;
};

// One line a view, indented by depth: kind, name, frame, alpha, interaction, content; printable
// (Printable.h) whatever the views' names and texts hold.
void dumpViewTree(const class View& root, std::ostream& out);

}  // namespace zv
