/*
 * Hands out a script's commands one at a time, reading bytes from a stream buffer up to each line
 * feed and skipping lines that hold no command. The constructor settles which stream is read: the
 * caller's own, or a decoded copy of it. An error stays once set, so later calls of next() give
 * nothing.
 */
#include "platform/hosts/ScriptStream.h"

#include <string>

#include "platform/core/TextFile.h"

namespace zv {
namespace {

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

ScriptStream::ScriptStream(std::istream& in) : in_(&in) {
    std::streambuf* buffer = in.rdbuf();
    // sgetc looks at the first byte without taking it, so readLine still finds it there.
    const int first = buffer ? buffer->sgetc() : std::char_traits<char>::eof();
    if (first != 0xFF && first != 0xFE) return;
    std::string bytes;
    char chunk[16384];
    while (bytes.size() <= kTextFileLimit && (in.read(chunk, sizeof chunk) || in.gcount() > 0))
        bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > kTextFileLimit) {
        error_ = ScriptError{1, "the script is longer than " + std::to_string(kTextFileLimit) + " bytes"};
        return;
    }
    whole_ = std::make_unique<std::istringstream>(decodeText(bytes));
    in_ = whole_.get();
}

bool ScriptStream::readLine(std::string& line) {
    line.clear();
    std::streambuf* buffer = in_->rdbuf();
    if (!buffer) return false;
    for (;;) {
        const int c = buffer->sbumpc();
        // A last line without a line feed still counts.
        if (c == std::char_traits<char>::eof()) return !line.empty();
        if (c == '\n') return true;
        if (line.size() == kTextFileLimit) {
            error_ = ScriptError{lineNumber_, "the line is longer than " + std::to_string(kTextFileLimit) + " bytes"};
            return false;
        }
        line += static_cast<char>(c);
    }
}

std::optional<ScriptCommand> ScriptStream::next() {
    std::string line;
    while (!error_) {
        ++lineNumber_;
        if (!readLine(line)) return std::nullopt;
        // Left in place, the UTF-8 mark would become part of the first command's name.
        if (lineNumber_ == 1 && startsWith(line, "\xEF\xBB\xBF")) line.erase(0, 3);
        ScriptLine parsed = parseScriptLine(toValidUtf8(line), lineNumber_);
        if (parsed.error) {
            error_ = std::move(parsed.error);
            return std::nullopt;
        }
        if (parsed.command) return std::move(parsed.command);
    }
    return std::nullopt;
}

}  // namespace zv
