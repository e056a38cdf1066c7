#pragma once
// The headless host's script: the touches, keys, waits and screenshots that
// drive one run of the program without a window.
//
// One command a line; blank lines are ignored. '#' starts a comment that runs
// to the end of the line when it is the line's first non-blank character or
// follows a space or tab; a '#' inside a word (as in "shot a#1.png") is part
// of it. `type` is the exception: its text is the rest of the line after the
// one space or tab that follows the word, taken verbatim, '#' included.
// A carriage return ending a line is dropped.
//
//   tap X Y            down X Y          move X Y          up X Y
//   drag X1 Y1 X2 Y2 [SECONDS]           (SECONDS defaults to 0.3)
//   pinch X Y SCALE [SECONDS]            (SECONDS defaults to 0.5)
//   type TEXT          key NAME          wait SECONDS
//   location LAT LON   pick FILE         cancel-picker
//   shot NAME.png      dump
//
// Numbers are decimal and finite. Every number is bounded, so that no line can
// hold the run for long or carry a value that the app's arithmetic cannot take:
// X and Y within [-100000, 100000] points (the screen is 320 x 480); drag and
// pinch SECONDS within [0, 60] (each 1/60 s is one step of the gesture); wait
// SECONDS within [0, 1000000] (the clock itself ends at kClockEnd, Clock.h);
// SCALE within (0, 1000]; LAT within [-90, 90], LON within [-180, 180]. A value
// outside its bounds is a bad line. Key names: Return, Backspace, Tab,
// Escape, Left, Right, Up, Down, Delete, Home, End, Paste (the headless
// clipboard holds a fixed two-line text until a copy or cut), the selecting
// moves Shift+Left, Shift+Right, Shift+Up, Shift+Down, Shift+Home, Shift+End,
// and SelectAll, Copy, Cut. `type` and `key` need a view with
// the keyboard focus (a tapped text field) and no alert up. FILE is the rest of the
// line, trimmed; `pick` and `cancel-picker` act on the image picker on screen (ImagePicker.h). A shot name ends in ".png" and uses only letters, digits,
// '.', '-' and '_', never "..", since it names a file in the shots folder.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

inline constexpr double kScriptMaxCoordinate = 100000;
inline constexpr double kScriptMaxGestureSeconds = 60;
inline constexpr double kScriptMaxWaitSeconds = 1e6;
inline constexpr double kScriptMaxScale = 1000;

struct ScriptCommand {
    enum class Kind { Tap, Down, Move, Up, Drag, Pinch, Type, Key, Wait, Location, Pick, CancelPicker, Shot, Dump };
    Kind kind = Kind::Tap;
    int line = 0;                 // 1-based line in the script
    std::vector<double> numbers;  // every number of the command, defaults filled in
    std::string text;             // type's text, key's name, pick's file, shot's name

    bool operator==(const ScriptCommand&) const = default;
};

struct ScriptError {
    int line = 0;
    std::string message;  // without the line number, e.g. "unknown command 'tapp'"

    bool operator==(const ScriptError&) const = default;
};

struct ParsedScript {
    std::vector<ScriptCommand> commands;  // the commands before the first error
    std::optional<ScriptError> error;     // the first error, if any
};

ParsedScript parseScript(std::string_view text);

// One line (without its line feed): a command, nothing (a blank or comment line), or an error.
struct ScriptLine {
    std::optional<ScriptCommand> command;
    std::optional<ScriptError> error;
};
ScriptLine parseScriptLine(std::string_view line, int lineNumber);

}  // namespace zv
