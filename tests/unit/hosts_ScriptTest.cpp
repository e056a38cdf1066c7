/*
 * Feeds script text to zv::parseScript and compares the outcome with what a script author should
 * get: the commands, or one error with its line and message. One long script covers the accepted
 * spellings, and shorter tests cover key names, values at their limits and scripts without
 * commands. A parameterized test then runs a table of faulty scripts through the same parser. Line
 * numbers count from 1 and include blank and comment lines, so a command keeps the number a text
 * editor shows for it.
 */
#include "platform/hosts/Script.h"
#include "platform/ui/TextInput.h"

#include <gtest/gtest.h>

#include "TestNames.h"

#include <string>
#include <vector>

namespace {

using Kind = zv::ScriptCommand::Kind;

// Builds an expected command to set against a parsed one. Commands without text leave the last
// argument out and get an empty string, so a parsed command carrying stray text would not compare
// equal.
zv::ScriptCommand command(Kind kind, int line, std::vector<double> numbers, std::string text = {}) {
    zv::ScriptCommand c;
    c.kind = kind;
    c.line = line;
    c.numbers = std::move(numbers);
    c.text = std::move(text);
    return c;
}

TEST(HostScript, ParsesEveryCommand) {
    const std::string script =
        "# the intro, then the gallery\n"
        "tap 160 400\n"
        "\n"
        "   down 10.5 20   # pressed\n"
        "move 11 21\n"
        "up\t12 22\n"
        "drag 300 240 20 240\n"
        "drag 0 0 1 1 2\n"
        "pinch 160 240 2.5\n"
        "pinch 160 240 0.5 1e-1\n"
        "type Hello # not a comment\n"
        "type  two spaces\r\n"
        "key Return\n"
        "wait 0\n"
        "wait 1.25\n"
        "location -33.8568 151.2153\n"
        "pick photos/ruin one.jpg  # a file name with a space\n"
        "cancel-picker\n"
        "shot gallery_1-a.png\n"
        "dump";
    const zv::ParsedScript parsed = zv::parseScript(script);
    // The message dereferences parsed.error, which works because googletest evaluates the streamed
    // part only when the assertion fails, and here that means an error is present.
    ASSERT_FALSE(parsed.error) << parsed.error->line << ": " << parsed.error->message;
    // Omitted seconds come back filled in: 0.3 for drag and 0.5 for pinch, so a reader of the
    // commands finds the same count of numbers either way. Text after type is taken literally past
    // one separator: '#' stays, and of two spaces the second belongs to the text. For pick, '#'
    // after a space starts a comment, and the spaces before it are dropped.
    const std::vector<zv::ScriptCommand> expected{
        command(Kind::Tap, 2, {160, 400}),
        command(Kind::Down, 4, {10.5, 20}),
        command(Kind::Move, 5, {11, 21}),
        command(Kind::Up, 6, {12, 22}),
        command(Kind::Drag, 7, {300, 240, 20, 240, 0.3}),
        command(Kind::Drag, 8, {0, 0, 1, 1, 2}),
        command(Kind::Pinch, 9, {160, 240, 2.5, 0.5}),
        command(Kind::Pinch, 10, {160, 240, 0.5, 0.1}),
        command(Kind::Type, 11, {}, "Hello # not a comment"),
        command(Kind::Type, 12, {}, " two spaces"),
        command(Kind::Key, 13, {}, "Return"),
        command(Kind::Wait, 14, {0}),
        command(Kind::Wait, 15, {1.25}),
        command(Kind::Location, 16, {-33.8568, 151.2153}),
        command(Kind::Pick, 17, {}, "photos/ruin one.jpg"),
        command(Kind::CancelPicker, 18, {}),
        command(Kind::Shot, 19, {}, "gallery_1-a.png"),
        command(Kind::Dump, 20, {}),
    };
    EXPECT_EQ(parsed.commands, expected);
}

TEST(HostScript, AcceptsEveryKeyName) {
    for (const char* key :
         {"Return", "Backspace", "Tab", "Escape", "Left", "Right", "Up", "Down", "Delete", "Home", "End", "Paste"}) {
        const zv::ParsedScript parsed = zv::parseScript(std::string("key ") + key);
        ASSERT_FALSE(parsed.error) << key;
        // Stops here on a wrong count, because the next line indexes the first command.
        ASSERT_EQ(parsed.commands.size(), 1u);
        EXPECT_EQ(parsed.commands[0].text, key);
        // Accepting a name and turning it into a key are separate steps. A name known to the
        // parser but not to keyNamed would pass the checks above and still press nothing.
        zv::Key named;
        EXPECT_TRUE(zv::keyNamed(key, named)) << key << " parses but reaches no key";
    }
}

TEST(HostScript, AcceptsValuesAtTheirBounds) {
    // The limits are inclusive: coordinates of 100000 either way, 60 seconds for drag and pinch, a
    // scale of 1000 and a wait of 1000000. The error table holds values just past several of them,
    // such as 100001, 60.5 and 1001.
    const zv::ParsedScript parsed =
        zv::parseScript("tap -100000 100000\ndrag 0 0 100000 -100000 60\npinch 160 240 1000 60\nwait 1000000\nwait 0");
    ASSERT_FALSE(parsed.error) << parsed.error->line << ": " << parsed.error->message;
    EXPECT_EQ(parsed.commands.size(), 5u);
}

TEST(HostScript, EmptyAndCommentOnlyScriptsHaveNoCommands) {
    // A script with nothing to do is valid, not an error. The last text covers an indented
    // comment, a carriage return and a line holding just a tab.
    for (const char* text : {"", "\n\n", "# only a comment\n   # another\r\n\t\n"}) {
        const zv::ParsedScript parsed = zv::parseScript(text);
        EXPECT_FALSE(parsed.error);
        EXPECT_TRUE(parsed.commands.empty());
    }
}

// One faulty script with the line the error must name and the exact message, compared in full, so
// rewording a message in the parser means changing it here too.
struct ErrorCase {
    std::string script;
    int line;
    std::string message;
};

// googletest finds this function through the type's namespace and prints the script for a
// parameter instead of its raw bytes. It has to stay in the same namespace as ErrorCase.
void PrintTo(const ErrorCase& c, std::ostream* out) { *out << '"' << zvtest::escapedForName(c.script) << '"'; }

class HostScriptErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(HostScriptErrors, NamesTheLineAndTheProblem) {
    const ErrorCase& c = GetParam();
    const zv::ParsedScript parsed = zv::parseScript(c.script);
    ASSERT_TRUE(parsed.error) << c.script;
    EXPECT_EQ(parsed.error->line, c.line);
    EXPECT_EQ(parsed.error->message, c.message);
    // Parsing stops at the error; what came before is kept.
    for (const zv::ScriptCommand& command : parsed.commands) EXPECT_LT(command.line, c.line);
}

// Neighbouring cases fix the order of the checks. 1e999 overflows a double and is a bad number,
// while 1e300 is a number and fails the range check. "../a.png" breaks two rules and gets the
// message about characters, so that check comes before the one for '..'; "..png" has permitted
// characters and reaches the second. '#' starts a comment at the start of a word, as in "pick #
// none", but not inside one, as in "2#3".
INSTANTIATE_TEST_SUITE_P(
    HostScript, HostScriptErrors,
    ::testing::Values(
        ErrorCase{"tapp 1 2", 1, "unknown command 'tapp'"},
        ErrorCase{"tap 1 2\n\n# c\nTap 1 2\ntap 3 4", 4, "unknown command 'Tap'"},
        ErrorCase{"tap 1", 1, "tap needs X Y"}, ErrorCase{"tap", 1, "tap needs X Y"},
        ErrorCase{"tap 1 2 3", 1, "too many values for tap (expected tap X Y)"},
        ErrorCase{"tap x1 2", 1, "bad number 'x1'"}, ErrorCase{"tap 1 2#3", 1, "bad number '2#3'"},
        ErrorCase{"tap 1 inf", 1, "bad number 'inf'"}, ErrorCase{"tap nan 1", 1, "bad number 'nan'"},
        ErrorCase{"tap 1 1e999", 1, "bad number '1e999'"}, ErrorCase{"tap 0x10 1", 1, "bad number '0x10'"},
        ErrorCase{"tap 1,5 1", 1, "bad number '1,5'"}, ErrorCase{"drag 1 2 3", 1, "drag needs X1 Y1 X2 Y2 [SECONDS]"},
        ErrorCase{"drag 1 2 3 4 5 6", 1, "too many values for drag (expected drag X1 Y1 X2 Y2 [SECONDS])"},
        ErrorCase{"drag 1 2 3 4 -1", 1, "drag SECONDS must not be negative"},
        ErrorCase{"pinch 1 2 0", 1, "pinch SCALE must be greater than 0"},
        ErrorCase{"pinch 1 2 -2 1", 1, "pinch SCALE must be greater than 0"},
        ErrorCase{"pinch 1 2 2 -0.1", 1, "pinch SECONDS must not be negative"},
        ErrorCase{"wait -1", 1, "wait SECONDS must not be negative"}, ErrorCase{"wait", 1, "wait needs SECONDS"},
        // Bounds: each line stays short and its numbers stay where the app's arithmetic is exact.
        ErrorCase{"drag 0 0 10 10 100000", 1, "drag SECONDS must be at most 60"},
        ErrorCase{"drag 0 0 10 10 1e300", 1, "drag SECONDS must be at most 60"},
        ErrorCase{"pinch 160 240 2 60.5", 1, "pinch SECONDS must be at most 60"},
        ErrorCase{"pinch 160 240 1001", 1, "pinch SCALE must be at most 1000"},
        ErrorCase{"wait 4e17", 1, "wait SECONDS must be at most 1000000"},
        ErrorCase{"wait 1e308\nwait 1e308", 1, "wait SECONDS must be at most 1000000"},
        ErrorCase{"tap 100001 0", 1, "tap X must be between -100000 and 100000"},
        ErrorCase{"up 0 -1e300", 1, "up Y must be between -100000 and 100000"},
        ErrorCase{"drag 0 0 -1e308 0", 1, "drag X2 must be between -100000 and 100000"},
        ErrorCase{"pinch 0 1e6 2", 1, "pinch Y must be between -100000 and 100000"},
        ErrorCase{"location 91 0", 1, "latitude must be between -90 and 90"},
        ErrorCase{"location -90.5 0", 1, "latitude must be between -90 and 90"},
        ErrorCase{"location 0 180.01", 1, "longitude must be between -180 and 180"},
        ErrorCase{"type", 1, "type needs TEXT"}, ErrorCase{"type \r\n", 1, "type needs TEXT"},
        ErrorCase{"key", 1, "key needs NAME"}, ErrorCase{"key Return Tab", 1, "key needs NAME"},
        ErrorCase{
            "key return", 1,
            "unknown key 'return' (known: Return, Backspace, Tab, Escape, Left, Right, Up, Down, Delete, Home, "
            "End, Paste, Shift+Left, Shift+Right, Shift+Up, Shift+Down, Shift+Home, Shift+End, SelectAll, Copy, Cut)"},
        ErrorCase{"pick", 1, "pick needs FILE"}, ErrorCase{"pick # none", 1, "pick needs FILE"},
        ErrorCase{"cancel-picker now", 1, "cancel-picker takes no values"},
        ErrorCase{"dump 1", 1, "dump takes no values"}, ErrorCase{"shot", 1, "shot needs NAME.png"},
        ErrorCase{"shot a.png b.png", 1, "shot needs NAME.png"},
        ErrorCase{"shot a.jpg", 1, "shot name 'a.jpg' must end in .png"},
        ErrorCase{"shot .png", 1, "shot name '.png' needs a name before .png"},
        ErrorCase{"shot a.PNG", 1, "shot name 'a.PNG' must end in .png"},
        ErrorCase{"shot ../a.png", 1, "shot name '../a.png' may use only letters, digits, '.', '-' and '_'"},
        ErrorCase{"shot dir/a.png", 1, "shot name 'dir/a.png' may use only letters, digits, '.', '-' and '_'"},
        ErrorCase{"shot ..png", 1, "shot name '..png' must not contain '..'"},
        ErrorCase{"shot a\\b.png", 1, "shot name 'a\\b.png' may use only letters, digits, '.', '-' and '_'"}));

}  // namespace
