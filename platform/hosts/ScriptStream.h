#pragma once
// A script read as it runs, a line at a time (standard input): a program driving the headless host
// through a pipe can write the next line once it has read what the last one did, and a long run
// needs no file of its own. Each line is bounded by kTextFileLimit, as a whole script file is.
// A stream that starts with a UTF-16 byte-order mark is read whole within that bound instead, so
// it decodes as a script file would.
#include <istream>
#include <memory>
#include <optional>
#include <sstream>

#include "platform/hosts/Script.h"

namespace zv {

class ScriptStream {
public:
    explicit ScriptStream(std::istream& in);

    // The next command; nothing at the end of the stream or at a bad line, which error() then says.
    std::optional<ScriptCommand> next();
    const std::optional<ScriptError>& error() const { return error_; }

private:
    // One line without its line feed; false at the end of the stream or past the bound.
    bool readLine(std::string& line);

    std::istream* in_;
    std::unique_ptr<std::istringstream> whole_;  // a UTF-16 stream, decoded
    std::optional<ScriptError> error_;
    int lineNumber_ = 0;
};

}  // namespace zv
