#include "platform/hosts/ScriptStream.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "TestPlatform.h"
#include "platform/core/TextFile.h"
#include "platform/hosts/HeadlessHost.h"

namespace {

std::vector<zv::ScriptCommand> all(zv::ScriptStream& stream) {
    std::vector<zv::ScriptCommand> commands;
    while (auto c = stream.next()) commands.push_back(*c);
    return commands;
}

// The stream gives what the whole script would, line numbers and first error included, in UTF-8
// with or without its mark, in UTF-16 of either order, and with CR LF lines.
TEST(ScriptStream, GivesWhatTheWholeScriptGives) {
    const std::string script = "# intro\r\ntap 150 328\r\n\r\nwait 1.5 # then\r\ntype Caf\xC3\xA9\r\nshot a.png\r\nbogus\r\ndump\r\n";
    const zv::ParsedScript whole = zv::parseScript(script);
    auto utf16 = [&](bool bigEndian) {
        std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (unsigned char c : std::string("# intro\r\ntap 150 328\r\n\r\nwait 1.5 # then\r\ntype Caf")) {
            out += bigEndian ? std::string{'\0', static_cast<char>(c)} : std::string{static_cast<char>(c), '\0'};
        }
        out += bigEndian ? std::string("\x00\xE9", 2) : std::string("\xE9\x00", 2);
        for (unsigned char c : std::string("\r\nshot a.png\r\nbogus\r\ndump\r\n"))
            out += bigEndian ? std::string{'\0', static_cast<char>(c)} : std::string{static_cast<char>(c), '\0'};
        return out;
    };
    for (const std::string& bytes : {script, "\xEF\xBB\xBF" + script, utf16(false), utf16(true)}) {
        std::istringstream in(bytes);
        zv::ScriptStream stream(in);
        EXPECT_EQ(all(stream), whole.commands);
        EXPECT_EQ(stream.error(), whole.error);
    }
    ASSERT_TRUE(whole.error);
    EXPECT_EQ(whole.error->line, 7);
}

TEST(ScriptStream, LineLongerThanATextFileIsABadLine) {
    std::istringstream in("wait 1\ntype " + std::string(zv::kTextFileLimit, 'x') + "\nwait 2\n");
    zv::ScriptStream stream(in);
    EXPECT_EQ(all(stream).size(), 1u);
    ASSERT_TRUE(stream.error());
    EXPECT_EQ(stream.error()->line, 2);
    EXPECT_EQ(stream.error()->message, "the line is longer than 4194304 bytes");
}

// Input that arrives only when asked for, as a pipe's does: each line is read after the one before
// it has run and its events are in the log, so a driver can answer what it reads.
class AnsweringInput final : public std::streambuf {
public:
    AnsweringInput(const std::ostringstream& log, std::vector<std::string> lines) : log_(log), lines_(std::move(lines)) {}
    std::vector<std::string> logSeen;

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        if (next_ == lines_.size()) return traits_type::eof();
        logSeen.push_back(log_.str());
        current_ = lines_[next_++] + "\n";
        setg(current_.data(), current_.data(), current_.data() + current_.size());
        return traits_type::to_int_type(*gptr());
    }

private:
    const std::ostringstream& log_;
    std::vector<std::string> lines_;
    std::string current_;
    size_t next_ = 0;
};

TEST(ScriptStream, EachLineIsReadAfterTheOneBeforeHasRun) {
    zvtest::TestPlatform platform;
    std::ostringstream out, err;
    AnsweringInput input(out, {"dump", "dump"});
    std::istream in(&input);
    zv::ScriptStream stream(in);
    zv::HeadlessHost host(*platform.app, platform.documents.path / "shots", out, err, "zarvello");
    EXPECT_EQ(host.run(stream), 0) << err.str();
    ASSERT_EQ(input.logSeen.size(), 2u);
    EXPECT_EQ(input.logSeen[0].find("Window window"), std::string::npos);
    EXPECT_NE(input.logSeen[1].find("Window window"), std::string::npos) << "the first dump ran before the second line";
}

}  // namespace
