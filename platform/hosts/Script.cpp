/*
 * Turns script text into range-checked commands and stops at the first bad line. parseScript cuts
 * the text at line feeds and passes each piece to parseLine, while parseScriptLine does the same
 * for a single line its caller already holds. Commands that take only numbers come from a table
 * and share one path for counting, parsing, defaults and range checks; the others are handled by
 * branches of their own. Problems travel back as message strings, empty when there is none, and
 * the two public functions put the line number on them.
 */
#include "platform/hosts/Script.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>
#include <utility>

namespace zv {

namespace {

using Kind = ScriptCommand::Kind;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Cuts the comment off: from a '#' at the start or after a blank.
std::string_view withoutComment(std::string_view s) {
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '#' && (i == 0 || isBlank(s[i - 1]))) return s.substr(0, i);
    }
    return s;
}

// A run of blanks counts as one gap, so no word is empty. The words are views into the text behind
// `s` and must not outlive it.
std::vector<std::string_view> splitWords(std::string_view s) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isBlank(s[i])) ++i;
        const size_t start = i;
        while (i < s.size() && !isBlank(s[i])) ++i;
        if (i > start) words.push_back(s.substr(start, i - start));
    }
    return words;
}

// The whole word has to be used up: "12x" fails on the leftover "x", and "+5" fails because
// from_chars takes no plus sign. It does accept "inf" and "nan", which the isfinite test turns
// away.
std::optional<double> parseNumber(std::string_view word) {
    double value = 0;
    const char* end = word.data() + word.size();
    const auto result = std::from_chars(word.data(), end, value, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Commands whose arguments are all numbers.
struct NumericCommand {
    std::string_view name;
    Kind kind;
    std::string_view usage;  // the arguments, as error messages show them
    size_t required;
    std::optional<double> optionalDefault;  // one optional last number
};

constexpr std::array numericCommands{
    NumericCommand{"tap", Kind::Tap, "X Y", 2, std::nullopt},
    NumericCommand{"down", Kind::Down, "X Y", 2, std::nullopt},
    NumericCommand{"move", Kind::Move, "X Y", 2, std::nullopt},
    NumericCommand{"up", Kind::Up, "X Y", 2, std::nullopt},
    NumericCommand{"drag", Kind::Drag, "X1 Y1 X2 Y2 [SECONDS]", 4, 0.3},
    NumericCommand{"pinch", Kind::Pinch, "X Y SCALE [SECONDS]", 3, 0.5},
    NumericCommand{"wait", Kind::Wait, "SECONDS", 1, std::nullopt},
    NumericCommand{"location", Kind::Location, "LAT LON", 2, std::nullopt},
};

// Matched exactly, case included, and listed in this order by the "unknown key" message. The
// array's size must grow or shrink with the list: too few names would leave empty entries at its
// end.
constexpr std::array<std::string_view, 21> keyNames{
    "Return",   "Backspace",  "Tab",        "Escape",    "Left",      "Right",      "Up",
    "Down",     "Delete",     "Home",       "End",       "Paste",     "Shift+Left", "Shift+Right",
    "Shift+Up", "Shift+Down", "Shift+Home", "Shift+End", "SelectAll", "Copy",       "Cut"};

// Writes a limit without decimals or exponent, so that 1e6 reads "1000000" in a message.
std::string bound(double value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", value);
    return buf;
}

std::string checkSeconds(const std::string& name, double seconds, double most) {
    if (seconds < 0) return name + " SECONDS must not be negative";
    if (seconds > most) return name + " SECONDS must be at most " + bound(most);
    return {};
}

// Range checks of the numbers, by kind; empty when they are fine.
std::string checkRanges(const NumericCommand& command, const std::vector<double>& n) {
    const std::string name(command.name);
    // Touch positions: every command but wait and location starts with X Y pairs.
    if (command.kind != Kind::Wait && command.kind != Kind::Location) {
        // Drag's fifth number and pinch's last two are no positions; the switch below checks
        // those.
        const size_t coordinates = command.kind == Kind::Drag ? 4 : 2;
        for (size_t i = 0; i < coordinates; ++i) {
            if (std::abs(n[i]) > kScriptMaxCoordinate) {
                static constexpr std::array<std::string_view, 4> names{"X1", "Y1", "X2", "Y2"};
                const std::string_view what = command.kind == Kind::Drag ? names[i] : (i == 0 ? "X" : "Y");
                return name + " " + std::string(what) + " must be between " + bound(-kScriptMaxCoordinate) + " and " +
                       bound(kScriptMaxCoordinate);
            }
        }
    }
    // The indexes follow the table's argument order, and n[4] and n[3] exist even when SECONDS was
    // left out, because parseLine adds the default before it calls this. A change to a row's
    // arguments has to be made here as well.
    switch (command.kind) {
        case Kind::Drag: return checkSeconds(name, n[4], kScriptMaxGestureSeconds);
        case Kind::Pinch:
            if (n[2] <= 0) return name + " SCALE must be greater than 0";
            if (n[2] > kScriptMaxScale) return name + " SCALE must be at most " + bound(kScriptMaxScale);
            return checkSeconds(name, n[3], kScriptMaxGestureSeconds);
        case Kind::Wait: return checkSeconds(name, n[0], kScriptMaxWaitSeconds);
        case Kind::Location:
            if (n[0] < -90 || n[0] > 90) return "latitude must be between -90 and 90";
            if (n[1] < -180 || n[1] > 180) return "longitude must be between -180 and 180";
            break;
        default: break;
    }
    return {};
}

bool isShotNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_';
}

// The first failing test decides the message, so "a..png" is refused for its dots although it ends
// in .png. The length is tested before substr, since size() - 4 would wrap round for a shorter
// name and substr would throw.
std::string checkShotName(std::string_view name) {
    const std::string quoted = "'" + std::string(name) + "'";
    for (char c : name) {
        if (!isShotNameChar(c)) return "shot name " + quoted + " may use only letters, digits, '.', '-' and '_'";
    }
    if (name.find("..") != std::string_view::npos) return "shot name " + quoted + " must not contain '..'";
    if (name.size() < 4 || name.substr(name.size() - 4) != ".png") return "shot name " + quoted + " must end in .png";
    if (name.size() == 4) return "shot name " + quoted + " needs a name before .png";
    return {};
}

// At most one of the two is filled.
struct LineResult {
    std::optional<ScriptCommand> command;  // none for a blank or comment line
    std::string error;
};

LineResult parseLine(std::string_view line, int lineNumber) {
    // Has to go before the text of `type` is taken, which runs to the end of the line and would
    // include it.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Only leading blanks are skipped, as trailing ones may belong to the text of `type`.
    size_t start = 0;
    while (start < line.size() && isBlank(line[start])) ++start;
    line.remove_prefix(start);
    if (line.empty() || line.front() == '#') return {};

    size_t nameEnd = 0;
    while (nameEnd < line.size() && !isBlank(line[nameEnd])) ++nameEnd;
    const std::string_view name = line.substr(0, nameEnd);

    ScriptCommand command;
    command.line = lineNumber;

    // Comes before comments are cut and words split, because this text keeps both its '#' and its
    // blanks: with two spaces after the word, "type  a #b" gives " a #b".
    if (name == "type") {
        const std::string_view text = nameEnd < line.size() ? line.substr(nameEnd + 1) : std::string_view{};
        if (text.empty()) return {std::nullopt, "type needs TEXT"};
        command.kind = Kind::Type;
        command.text = std::string(text);
        return {command, {}};
    }

    const std::string_view rest = withoutComment(line.substr(nameEnd));
    const std::vector<std::string_view> words = splitWords(rest);

    for (const NumericCommand& numeric : numericCommands) {
        if (name != numeric.name) continue;
        const size_t most = numeric.required + (numeric.optionalDefault ? 1 : 0);
        const std::string usage = std::string(numeric.name) + " " + std::string(numeric.usage);
        if (words.size() < numeric.required)
            return {std::nullopt, std::string(numeric.name) + " needs " + std::string(numeric.usage)};
        if (words.size() > most)
            return {std::nullopt, "too many values for " + std::string(numeric.name) + " (expected " + usage + ")"};
        for (std::string_view word : words) {
            const auto value = parseNumber(word);
            if (!value) return {std::nullopt, "bad number '" + std::string(word) + "'"};
            command.numbers.push_back(*value);
        }
        // Falls short of `most` only when the optional number was left out, so there is a default
        // to read: "drag 0 0 10 10" becomes 0, 0, 10, 10, 0.3.
        if (command.numbers.size() < most) command.numbers.push_back(*numeric.optionalDefault);
        if (std::string problem = checkRanges(numeric, command.numbers); !problem.empty())
            return {std::nullopt, problem};
        command.kind = numeric.kind;
        return {command, {}};
    }

    if (name == "key") {
        if (words.size() != 1) return {std::nullopt, "key needs NAME"};
        for (std::string_view key : keyNames) {
            if (words[0] == key) {
                command.kind = Kind::Key;
                command.text = std::string(key);
                return {command, {}};
            }
        }
        std::string known;
        for (std::string_view key : keyNames) known += (known.empty() ? "" : ", ") + std::string(key);
        return {std::nullopt, "unknown key '" + std::string(words[0]) + "' (known: " + known + ")"};
    }
    if (name == "pick") {
        // Taken from the uncut rest, not from the words, so blanks inside a file name survive:
        // "pick my cat.jpg # x" gives "my cat.jpg".
        const std::string_view file = trimBlanks(rest);
        if (file.empty()) return {std::nullopt, "pick needs FILE"};
        command.kind = Kind::Pick;
        command.text = std::string(file);
        return {command, {}};
    }
    if (name == "shot") {
        if (words.size() != 1) return {std::nullopt, "shot needs NAME.png"};
        if (std::string problem = checkShotName(words[0]); !problem.empty()) return {std::nullopt, problem};
        command.kind = Kind::Shot;
        command.text = std::string(words[0]);
        return {command, {}};
    }
    if (name == "cancel-picker" || name == "dump") {
        if (!words.empty()) return {std::nullopt, std::string(name) + " takes no values"};
        command.kind = name == "dump" ? Kind::Dump : Kind::CancelPicker;
        return {command, {}};
    }
    return {std::nullopt, "unknown command '" + std::string(name) + "'"};
}

}  // namespace

ScriptLine parseScriptLine(std::string_view line, int lineNumber) {
    LineResult result = parseLine(line, lineNumber);
    if (!result.error.empty()) return {std::nullopt, ScriptError{lineNumber, std::move(result.error)}};
    return {std::move(result.command), std::nullopt};
}

ParsedScript parseScript(std::string_view text) {
    ParsedScript parsed;
    int lineNumber = 0;
    size_t start = 0;
    // The <= lets the piece after the last line feed through even when it is empty. For "dump\n"
    // the second pass starts at 5, the text's size, and parses an empty line that adds no command;
    // start then becomes 6 and the loop ends.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        ++lineNumber;
        LineResult result = parseLine(text.substr(start, end - start), lineNumber);
        if (!result.error.empty()) {
            parsed.error = ScriptError{lineNumber, std::move(result.error)};
            return parsed;
        }
        if (result.command) parsed.commands.push_back(std::move(*result.command));
        start = end + 1;
    }
    return parsed;
}

}  // namespace zv
