/*
 * Runs scripts through HeadlessHost and checks the exit status, the messages and the state the
 * application is left in. A bad script line ends a run with status 2, and output that cannot be
 * written ends it with status 1. The host borrows the application and both streams, so a test can
 * read the clock and the text after the run. The virtual clock is also tested by itself at its
 * limits.
 */
#include "platform/hosts/HeadlessHost.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <limits>
#include <sstream>
#include <streambuf>
#include <string>

#include "TestPlatform.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

namespace {

// Output to a disk with no room left: every write fails as write(2) would.
class FullDisk final : public std::streambuf {
protected:
    // With no buffer set, each character written arrives here. The eof result puts the stream in a
    // failed state, and errno holds the reason that the message later spells out.
    int_type overflow(int_type) override {
        errno = ENOSPC;
        return traits_type::eof();
    }
};

bool hasControlBytes(const std::string& text) {
    // Reading bytes as unsigned keeps those from 0x80 up, as in UTF-8 text, from looking negative
    // and so below 0x20.
    for (unsigned char c : text)
        if ((c < 0x20 && c != '\n') || c == 0x7F) return true;
    return false;
}

struct HostRun {
    zvtest::TestPlatform platform;
    std::ostringstream out, err;

    int run(const std::string& script, std::filesystem::path shots = {}) {
        if (shots.empty()) shots = platform.documents.path / "shots";
        zv::HeadlessHost host(*platform.app, shots, out, err, "zarvello");
        return host.run(zv::parseScript(script));
    }
};

TEST(HeadlessClock, StaysFiniteWhateverItIsAsked) {
    zv::VirtualClock clock;
    // Two sleeps of 1e308 add up to more than a double can hold, so a plain sum would be infinite.
    clock.sleepFor(1e308);
    clock.sleepFor(1e308);
    EXPECT_EQ(clock.now(), zv::kClockEnd);
    zv::VirtualClock jumped;
    jumped.advanceTo(std::numeric_limits<double>::infinity());
    EXPECT_EQ(jumped.now(), zv::kClockEnd);
    zv::VirtualClock untouched;
    untouched.sleepFor(std::numeric_limits<double>::quiet_NaN());
    untouched.advanceTo(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(untouched.now(), 0);
}

// Waits within their bound, but as many as it takes to reach the clock's end.
TEST(HeadlessHost, LineThatWouldPassTheClocksEndIsABadLine) {
    std::string script;
    for (int i = 0; i < 1001; ++i) script += "wait 1000000\n";
    HostRun host;
    EXPECT_EQ(host.run(script), 2);
    EXPECT_EQ(host.err.str(),
              "zarvello: script line 1001: the clock would run past its end at 1000000000.000 seconds\n");
    EXPECT_EQ(host.platform.app->clock().now(), zv::kClockEnd);
}

TEST(HeadlessHost, DumpAndMessagesShowControlBytesEscaped) {
    HostRun host;
    auto label = std::make_shared<zv::Label>(zv::Rect{0, 0, 100, 20});
    label->setName("title\x1b[2J");
    label->setText("Quorin\x1b]0;owned\x07 Castle\tKeep");
    host.platform.app->window().addSubview(label);
    EXPECT_EQ(host.run("dump\ntap\x1b[31m 1 2\n"), 2);
    EXPECT_NE(host.out.str().find("Label title\\x1B[2J (0, 0, 100, 20)"), std::string::npos) << host.out.str();
    EXPECT_NE(host.out.str().find("text=\"Quorin\\x1B]0;owned\\x07 Castle\\tKeep\""), std::string::npos)
        << host.out.str();
    EXPECT_EQ(host.err.str(), "zarvello: script line 2: unknown command 'tap\\x1B[31m'\n");
    EXPECT_FALSE(hasControlBytes(host.out.str()));
}

TEST(HeadlessHost, LostEventLogEndsTheRunWithStatusOne) {
    // The stream and its buffer are declared before the application that logs to them, so they are
    // destroyed after it.
    FullDisk disk;
    std::ostream full(&disk);
    zv::PlatformServices services;
    services.logStream = &full;
    zv::Application app(std::move(services));
    std::ostringstream out, err;
    zv::HeadlessHost host(app, {}, out, err, "zarvello");
    // The log has already failed when `run` starts, which is why the message names no script line.
    app.sleepFor(0.38);  // writes a log line, which cannot reach the disk
    EXPECT_EQ(host.run(zv::parseScript("wait 1\ndump\n")), 1);
    EXPECT_EQ(err.str(), "zarvello: cannot write the event log: No space left on device\n");
    EXPECT_EQ(out.str(), "") << "the run ends before its first line";
}

TEST(HeadlessHost, ScreenshotThatCannotBeWrittenEndsTheRunAndSaysWhy) {
    HostRun host;
    // A regular file stands where a parent folder is needed, so the shots folder cannot be created
    // below it.
    const auto notAFolder = host.platform.documents.path / "file";
    host.platform.documents.writeText("file", "x");
    EXPECT_EQ(host.run("shot a.png\nwait 1\n", notAFolder / "shots"), 1);
    EXPECT_NE(host.err.str().find("zarvello: script line 1: cannot make the shots folder "), std::string::npos);
    EXPECT_NE(host.err.str().find(": Not a directory\n"), std::string::npos) << host.err.str();
    EXPECT_EQ(host.platform.app->clock().now(), 0) << "the wait after the failed shot did not run";

    HostRun taken;
    const auto shots = taken.platform.documents.path / "shots";
    std::filesystem::create_directories(shots / "menu.png");  // the file's place is taken by a folder
    EXPECT_EQ(taken.run("shot menu.png\n", shots), 1);
    EXPECT_EQ(taken.err.str(), "zarvello: script line 1: cannot write the screenshot " + (shots / "menu.png").string() +
                                   ": Is a directory\n");
}

}  // namespace
